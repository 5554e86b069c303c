#pragma once
// An integer pixel rectangle given by two raw corners that need not be
// ordered: the rubber band of the 2D editors keeps one corner at the press
// point and lets the other follow the mouse. The ordered bounds are read
// through xmin .. ymax. A value of four integers.

#include "platform/drawing/Canvas.h"

#include <cstdint>

class t_rectangle_entier {
 public:
  t_rectangle_entier() = default;
  // The four corners stored unchanged.
  t_rectangle_entier(std::int32_t p_xmin, std::int32_t p_xmax, std::int32_t p_ymin, std::int32_t p_ymax)
      : f_xmin(p_xmin), f_xmax(p_xmax), f_ymin(p_ymin), f_ymax(p_ymax) {}

  std::int32_t xmin() const { return f_xmin < f_xmax ? f_xmin : f_xmax; }
  std::int32_t xmax() const { return f_xmin < f_xmax ? f_xmax : f_xmin; }
  std::int32_t ymin() const { return f_ymin < f_ymax ? f_ymin : f_ymax; }
  std::int32_t ymax() const { return f_ymin < f_ymax ? f_ymax : f_ymin; }
  std::int32_t largeur() const { return xmax() - xmin(); }
  std::int32_t hauteur() const { return ymax() - ymin(); }

  // False only when both the width and the height are above 0.
  bool est_vide() const { return !(largeur() > 0 && hauteur() > 0); }
  // Grows the raw corners to take in the point.
  void inclure(std::int32_t p_x, std::int32_t p_y);
  // Grows the raw corners to take in the ordered bounds of the rectangle.
  void ajouter(const t_rectangle_entier& p_rectangle);
  void translater(std::int32_t p_x, std::int32_t p_y);
  // The ordered bounds: Left xmin, Top ymin, Right xmax, Bottom ymax.
  TRect Rect() const { return {xmin(), ymin(), xmax(), ymax()}; }

  // The raw corners.
  std::int32_t f_xmin = 0;
  std::int32_t f_xmax = 0;
  std::int32_t f_ymin = 0;
  std::int32_t f_ymax = 0;
};
