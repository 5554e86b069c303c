/*
 * Turns canvas calls into QPainter drawing on one paint device. Drawing goes through painter(),
 * which opens the painter on first use, and takes its colours, pen and font from the current Pen,
 * Brush and Font. The painter stays open between calls, so state set by one call reaches the next
 * until Terminer ends it.
 */
#include "panels/qt/CanvasQt.h"

#include <QFont>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPen>
#include <QString>

#include <algorithm>

namespace {

// Qt accepts only point sizes above 0, so a Size of 0 or less becomes 1.
QFont policeQt(const TFont& p_font) {
  QFont f;
  f.setPointSize(std::max(1, p_font.Size));
  return f;
}

}  // namespace

// The low byte is red: 0x00FF8000 gives red 0, green 128, blue 255.
QColor couleurQt(TColor p_couleur) {
  return QColor(p_couleur & 0xFF, (p_couleur >> 8) & 0xFF, (p_couleur >> 16) & 0xFF);
}

TCanvasQt::TCanvasQt(QPaintDevice& p_device) : device_(&p_device) {}

TCanvasQt::~TCanvasQt() { Terminer(); }

void TCanvasQt::Terminer() {
  if (painter_.isActive()) painter_.end();
}

QPainter& TCanvasQt::painter() {
  if (!painter_.isActive()) {
    painter_.begin(device_);
    // Beginning a painter resets its hints, so they are set at each opening.
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, false);
  }
  return painter_;
}

void TCanvasQt::appliquerPlume(QPainter& p) {
  QPen plume(couleurQt(Pen.Color));
  plume.setWidth(std::max(0, Pen.Width));
  plume.setStyle(Pen.Style == TPenStyle::psDot ? Qt::DotLine : Qt::SolidLine);
  // A thin line leaves out its last pixel, so that lines drawn end to end
  // (and an inverting outline) touch each pixel once; thick ones are round.
  const bool fin = Pen.Width <= 1;
  plume.setCapStyle(fin ? Qt::FlatCap : Qt::RoundCap);
  plume.setJoinStyle(fin ? Qt::MiterJoin : Qt::RoundJoin);
  p.setPen(plume);
  // The mode stays on the painter afterwards, which is why FillRect and TextOut set SourceOver
  // again before they fill.
  p.setCompositionMode(Pen.Mode == TPenMode::pmNot ? QPainter::RasterOp_NotDestination
                                                   : QPainter::CompositionMode_SourceOver);
}

void TCanvasQt::DrawLine(TPoint p_from, TPoint p_to) {
  QPainter& p = painter();
  appliquerPlume(p);
  p.drawLine(p_from.X, p_from.Y, p_to.X, p_to.Y);
}

void TCanvasQt::Ellipse(int X1, int Y1, int X2, int Y2) {
  if (X2 < X1) std::swap(X1, X2);
  if (Y2 < Y1) std::swap(Y1, Y2);
  // An empty box draws nothing; one from 0 to 10 passes a width of 9 below and covers pixels 0 to
  // 9.
  if (X2 - X1 < 1 || Y2 - Y1 < 1) return;
  QPainter& p = painter();
  appliquerPlume(p);
  p.setBrush(couleurQt(Brush.Color));
  // Qt's outline covers one pixel more than the box it is given.
  p.drawEllipse(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1));
  p.setBrush(Qt::NoBrush);
}

void TCanvasQt::FillRect(const TRect& p_rect) {
  // Held to the device first: a rectangle of any extent fills what shows.
  const int left = std::max(p_rect.Left, 0);
  const int top = std::max(p_rect.Top, 0);
  const int right = std::min(p_rect.Right, device_->width());
  const int bottom = std::min(p_rect.Bottom, device_->height());
  if (right <= left || bottom <= top) return;
  const QRect r(left, top, right - left, bottom - top);
  QPainter& p = painter();
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.fillRect(r, couleurQt(Brush.Color));
}

void TCanvasQt::TextOut(int X, int Y, const std::string& p_text) {
  QPainter& p = painter();
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setFont(policeQt(Font));
  const QString texte = QString::fromStdString(p_text);
  // Measured with the same font and device as TextWidth, so the filled box is as wide as that
  // reports.
  const QFontMetrics m(p.font(), device_);
  p.fillRect(QRect(X, Y, m.horizontalAdvance(texte), m.height()), couleurQt(Brush.Color));
  p.setPen(couleurQt(Font.Color));
  // drawText takes the baseline, while Y is the top of the text, hence the ascent.
  p.drawText(X, Y + m.ascent(), texte);
}

int TCanvasQt::TextWidth(const std::string& p_text) {
  return QFontMetrics(policeQt(Font), device_).horizontalAdvance(QString::fromStdString(p_text));
}

int TCanvasQt::TextHeight(const std::string& p_text) {
  (void)p_text;
  return QFontMetrics(policeQt(Font), device_).height();
}
