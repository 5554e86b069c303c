#pragma once
// The triangulation's drawings (scene/exchange/UnitDelaunay.h) on a Qt painter.
#include "scene/exchange/UnitDelaunay.h"

class QPainter;

class TQtCanvasDelaunay final : public t_canvasDelaunay {
 public:
  // Draws with the painter (not owned; must outlive this object).
  explicit TQtCanvasDelaunay(QPainter& painter) : painter_(painter) {}
  void Ellipse(int x1, int y1, int x2, int y2, TColor color) override;
  void Line(int x1, int y1, int x2, int y2, TColor color) override;

 private:
  QPainter& painter_;
};
