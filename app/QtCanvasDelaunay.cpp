#include "app/QtCanvasDelaunay.h"

#include <QPainter>

namespace {

// A pen of the colour (0x00BBGGRR) that replaces what lies under it.
void preparer(QPainter& painter, TColor color) {
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.setPen(QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
  painter.setBrush(Qt::NoBrush);
}

}  // namespace

void TQtCanvasDelaunay::Ellipse(int x1, int y1, int x2, int y2, TColor color) {
  preparer(painter_, color);
  painter_.drawEllipse(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)));
}

void TQtCanvasDelaunay::Line(int x1, int y1, int x2, int y2, TColor color) {
  preparer(painter_, color);
  painter_.drawLine(x1, y1, x2, y2);
}
