/*
 * Builds a PDF in memory: the canvas paints on the writer, which fills the buffer, and only EndDoc
 * saves the bytes to the file.
 */
#include "panels/qt/PrinterPdf.h"

#include "platform/files/SafeSave.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>

#include <stdexcept>
#include <string_view>

TPrinterPdf::TPrinterPdf(std::filesystem::path p_fichier, int p_pixelsParPouce)
    : fichier_(std::move(p_fichier)), tampon_(&octets_) {
  if (p_pixelsParPouce < 1) throw std::invalid_argument("A printer needs a positive resolution");
  tampon_.open(QIODevice::WriteOnly);
  pdf_ = std::make_unique<QPdfWriter>(&tampon_);
  pdf_->setResolution(p_pixelsParPouce);
  // Without margins the page is the whole sheet: at 600 pixels per inch, about 4960 wide.
  pdf_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  canevas_ = std::make_unique<TCanvasQt>(*pdf_);
}

TPrinterPdf::~TPrinterPdf() {
  // The painter must end before the writer and its buffer go.
  canevas_.reset();
}

int TPrinterPdf::PageWidth() const { return pdf_->width(); }

int TPrinterPdf::PageHeight() const { return pdf_->height(); }

void TPrinterPdf::NewPage() {
  if (termine_) throw std::logic_error("The printed document is already ended");
  canevas_->Commencer();
  pdf_->newPage();
}

void TPrinterPdf::EndDoc() {
  if (termine_) throw std::logic_error("The printed document is already ended");
  // Set before saving, so a second call throws even after a failed write.
  termine_ = true;
  // Ending the painter completes the PDF in the buffer, so it must come before the bytes are read.
  canevas_->Terminer();
  tampon_.close();
  saveFileSafely(fichier_, std::string_view(octets_.constData(), static_cast<std::size_t>(octets_.size())));
}
