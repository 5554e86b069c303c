#pragma once
// The system printer as the design core's printing sees it: the canvas of
// the page being printed, in printer pixels, and the size of that page.
// Starting and ending print jobs and pages belongs to whoever installed the
// printer; drawing code only draws on the current page. No toolkit type
// appears here.

#include "platform/drawing/Canvas.h"

class TPrinter {
 public:
  virtual ~TPrinter() = default;
  // The canvas of the current page; lives as long as the printer.
  virtual TCanvas& Canvas() = 0;
  // The printable page in printer pixels.
  virtual int PageWidth() const = 0;
  virtual int PageHeight() const = 0;
};

// The installed printer. Throws std::runtime_error when none is installed.
TPrinter& Printer();
// Whether a printer is installed.
bool PrinterInstalled();

// Installs a printer (not owned; must outlive its use); nullptr removes it.
void setPrinter(TPrinter* installed);

// Installs a printer for one scope and puts back the previous one after it.
class ScopedPrinter {
 public:
  explicit ScopedPrinter(TPrinter& installed);
  ~ScopedPrinter();
  ScopedPrinter(const ScopedPrinter&) = delete;
  ScopedPrinter& operator=(const ScopedPrinter&) = delete;

 private:
  TPrinter* previous_;
};
