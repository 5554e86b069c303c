// Builders and checks shared by the polyline tests.
#pragma once

#include "geometry/kv_polygones.h"

#include <gtest/gtest.h>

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

}  // namespace polytest
