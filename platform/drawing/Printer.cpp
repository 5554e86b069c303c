/*
 * Keeps one unowned pointer to the current printer, lent out by reference and swapped directly or
 * for a scope.
 */
#include "platform/drawing/Printer.h"

#include <stdexcept>

namespace {

TPrinter* installedPrinter = nullptr;

}  // namespace

TPrinter& Printer() {
  if (installedPrinter == nullptr) throw std::runtime_error("No printer is installed");
  return *installedPrinter;
}

bool PrinterInstalled() { return installedPrinter != nullptr; }

void setPrinter(TPrinter* installed) { installedPrinter = installed; }

ScopedPrinter::ScopedPrinter(TPrinter& installed) : previous_(installedPrinter) { installedPrinter = &installed; }

// Puts back even a null predecessor, discarding any setPrinter call made inside the scope.
ScopedPrinter::~ScopedPrinter() { installedPrinter = previous_; }
