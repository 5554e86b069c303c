#pragma once
// Curve-view panels made of straight polylines, for the tests.

#include "panels/curves/qb_laizes_bezier.h"

#include <memory>
#include <vector>

inline std::unique_ptr<t_bezier> segments(const std::vector<t_vect2>& p_points) {
  auto b = std::make_unique<t_bezier>();
  for (std::size_t i = 0; i + 1 < p_points.size(); ++i) ajouterSegmentBezier(p_points[i], p_points[i + 1], *b);
  return b;
}

// A panel in curve form: the outline, cuts and traces, each a polyline.
inline t_ImageBase_canvas panneauPolylignes(const std::vector<t_vect2>& p_contour,
                                            const std::vector<std::vector<t_vect2>>& p_decoupes = {},
                                            const std::vector<std::vector<t_vect2>>& p_traces = {}) {
  t_ImageBase_canvas p;
  p.Setcontour(segments(p_contour));
  p.Setdecoupes_internes(std::make_unique<t_liste_bezier>());
  p.Settraces_internes(std::make_unique<t_liste_bezier>());
  for (const auto& d : p_decoupes) p.decoupes_internes()->ajouter_element(segments(d));
  for (const auto& t : p_traces) p.traces_internes()->ajouter_element(segments(t));
  return p;
}
