#pragma once
// The printer of this system: a PDF document whose pages are drawn through
// the Qt canvas. Pages are A4 portrait without margins at the resolution
// given (printer pixels per inch). Drawing goes on the current page;
// NewPage starts the next one; EndDoc writes the document over the named
// file safely (a failed write keeps an older file whole).

#include "panels/qt/CanvasQt.h"
#include "platform/drawing/Printer.h"

#include <QBuffer>
#include <QByteArray>
#include <QPdfWriter>

#include <filesystem>
#include <memory>

class TPrinterPdf final : public TPrinter {
 public:
  // Throws std::invalid_argument for a resolution below 1.
  explicit TPrinterPdf(std::filesystem::path p_fichier, int p_pixelsParPouce = 600);
  ~TPrinterPdf() override;
  TPrinterPdf(const TPrinterPdf&) = delete;
  TPrinterPdf& operator=(const TPrinterPdf&) = delete;

  TCanvas& Canvas() override { return *canevas_; }
  int PageWidth() const override;
  int PageHeight() const override;

  void NewPage();
  // Ends the document and writes the file; nothing more can be drawn.
  // Throws std::runtime_error when the file cannot be written.
  void EndDoc();

 private:
  std::filesystem::path fichier_;
  QByteArray octets_;
  QBuffer tampon_;
  std::unique_ptr<QPdfWriter> pdf_;
  std::unique_ptr<TCanvasQt> canevas_;
  bool termine_ = false;
};
