#include "app/QtCanvasDelaunay.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

TEST(QtCanvasDelaunayTest, LinesAndOpenEllipsesInTheGivenColour) {
  QImage image(40, 40, QImage::Format_ARGB32);
  image.fill(Qt::black);
  {
    QPainter painter(&image);
    TQtCanvasDelaunay canvas(painter);
    canvas.Line(2, 5, 30, 5, 0x0000FF);       // red
    canvas.Ellipse(10, 10, 31, 31, 0xFF0000);  // blue
  }
  EXPECT_EQ(image.pixelColor(16, 5), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(16, 6), QColor(0, 0, 0));
  // The outline crosses the middle row at its left edge; the inside stays.
  EXPECT_EQ(image.pixelColor(10, 20), QColor(0, 0, 255));
  EXPECT_EQ(image.pixelColor(20, 20), QColor(0, 0, 0));
}
