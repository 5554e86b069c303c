/*
 * Updates the four raw corners in place, either stretching them to take in a point or another
 * rectangle or shifting them all. ajouter reads its argument through the ordered bounds, so that
 * rectangle's own corner order does not matter.
 */
#include "panels/view/HxRectangle.h"

void t_rectangle_entier::inclure(std::int32_t p_x, std::int32_t p_y) {
  if (p_x < f_xmin) {
    f_xmin = p_x;
  } else if (p_x > f_xmax) {
    f_xmax = p_x;
  }
  if (p_y < f_ymin) {
    f_ymin = p_y;
  } else if (p_y > f_ymax) {
    f_ymax = p_y;
  }
}

void t_rectangle_entier::ajouter(const t_rectangle_entier& p_rectangle) {
  if (p_rectangle.xmin() < f_xmin) f_xmin = p_rectangle.xmin();
  if (p_rectangle.xmax() > f_xmax) f_xmax = p_rectangle.xmax();
  if (p_rectangle.ymin() < f_ymin) f_ymin = p_rectangle.ymin();
  if (p_rectangle.ymax() > f_ymax) f_ymax = p_rectangle.ymax();
}

void t_rectangle_entier::translater(std::int32_t p_x, std::int32_t p_y) {
  f_xmin += p_x;
  f_xmax += p_x;
  f_ymin += p_y;
  f_ymax += p_y;
}
