#pragma once
// The canvas drawn with QPainter on any Qt paint device: a QImage on screen
// and in tests (headless), a PDF page or an SVG picture for printing and
// exports. No antialiasing, so that pixels come out as the canvas calls
// describe them. The pen mode that inverts needs a raster device (a QImage).
//
// The device is not owned and must outlive the canvas. A painter stays open
// on it between calls; Terminer closes it before the device is read,
// resized or replaced.

#include "platform/drawing/Canvas.h"

#include <QPainter>

class QColor;
class QPaintDevice;

class TCanvasQt final : public TCanvas {
 public:
  explicit TCanvasQt(QPaintDevice& p_device);
  ~TCanvasQt() override;
  TCanvasQt(const TCanvasQt&) = delete;
  TCanvasQt& operator=(const TCanvasQt&) = delete;

  void Ellipse(int X1, int Y1, int X2, int Y2) override;
  void FillRect(const TRect& p_rect) override;
  void TextOut(int X, int Y, const std::string& p_text) override;
  int TextWidth(const std::string& p_text) override;
  int TextHeight(const std::string& p_text) override;

  // Ends the painting so far; the next call starts a new painter.
  void Terminer();
  // Starts a painter now, when none is open (a PDF page that nothing was
  // drawn on yet exists only once painting has started).
  void Commencer() { painter(); }

 protected:
  void DrawLine(TPoint p_from, TPoint p_to) override;

 private:
  QPainter& painter();
  // The pen, and the mode of drawing with it, from Pen.
  void appliquerPlume(QPainter& p);

  QPaintDevice* device_;
  QPainter painter_;
};

// The platform's colour as Qt's (0x00BBGGRR to red, green, blue).
QColor couleurQt(TColor p_couleur);
