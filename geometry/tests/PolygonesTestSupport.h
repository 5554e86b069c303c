// Builders and checks shared by the polyline tests.
#pragma once

#include "geometry/polylists/kv_polygones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace polytest {

inline t_polygone_2d poly(std::vector<t_vect2> points) { return t_polygone_2d(std::move(points)); }

inline t_polygone_3d poly3(const std::vector<t_vect3>& points) {
  t_polygone_3d p;
  for (const t_vect3& v : points) p.ajouter(v);
  return p;
}

inline void attendrePoints(const t_liste_vect2& obtenu, const std::vector<t_vect2>& attendu, float tol = 1e-4f) {
  ASSERT_EQ(obtenu.Count(), static_cast<int>(attendu.size()));
  for (int i = 0; i < obtenu.Count(); ++i) {
    EXPECT_NEAR(obtenu[i].x, attendu[static_cast<std::size_t>(i)].x, tol) << "point " << i;
    EXPECT_NEAR(obtenu[i].y, attendu[static_cast<std::size_t>(i)].y, tol) << "point " << i;
  }
}

// Closed square of side 4 with a point every unit: corners at 0, 4, 8, 12.
inline t_polygone_2d carreSubdivise() {
  std::vector<t_vect2> p;
  for (int i = 0; i < 4; ++i) p.push_back({float(i), 0});
  for (int i = 0; i < 4; ++i) p.push_back({4, float(i)});
  for (int i = 0; i < 4; ++i) p.push_back({4.0f - float(i), 4});
  for (int i = 0; i < 4; ++i) p.push_back({0, 4.0f - float(i)});
  p.push_back({0, 0});
  return poly(p);
}

// The nearest distance between the edges of `marge` (closed) and those of
// `source` (closed by its chord when `ferme`, else open), in double: 0 when
// they cross. A margin keeps at least its width from its outline.
inline double ecartMargeContour(const t_polygone_2d& source, const t_polygone_2d& marge, bool ferme = true) {
  struct P {
    double x, y;
  };
  const auto points = [](const t_polygone_2d& p) {
    std::vector<P> v;
    for (int i = 0; i < p.Count(); ++i) v.push_back({p[i].x, p[i].y});
    return v;
  };
  const auto pointSegment = [](P p, P a, P b) {
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
  };
  const auto cote = [](P o, P a, P b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
  const auto segments = [&](P a, P b, P c, P d) {
    if ((cote(c, d, a) > 0) != (cote(c, d, b) > 0) && (cote(a, b, c) > 0) != (cote(a, b, d) > 0)) return 0.0;
    return std::min({pointSegment(a, c, d), pointSegment(b, c, d), pointSegment(c, a, b), pointSegment(d, a, b)});
  };
  const std::vector<P> s = points(source);
  const std::vector<P> m = points(marge);
  const std::size_t nS = ferme ? s.size() : s.size() - 1;
  double ecart = 1e300;
  for (std::size_t i = 0; i < m.size(); ++i) {
    for (std::size_t j = 0; j < nS; ++j) {
      ecart = std::min(ecart, segments(m[i], m[(i + 1) % m.size()], s[j], s[(j + 1) % s.size()]));
    }
  }
  return ecart;
}

}  // namespace polytest
