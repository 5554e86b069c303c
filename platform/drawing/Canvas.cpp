/*
 * Breaks connected lines into single DrawLine calls; fewer than two Polyline points draw nothing.
 */
#include "platform/drawing/Canvas.h"

void TCanvas::LineTo(int X, int Y) {
  const TPoint to{X, Y};
  DrawLine(penPos_, to);
  penPos_ = to;
}

void TCanvas::Polyline(std::span<const TPoint> p_points) {
  for (std::size_t i = 1; i < p_points.size(); ++i) DrawLine(p_points[i - 1], p_points[i]);
}
