// Lines asked of an outline through its runs of segments: the answers of
// intersectionDroitePoly on the same points, bit for bit.
#include "seams/geodesic/kv_contourLignes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace kv_contourLignes_test {

namespace {

// Every field of the result, bits of the points included.
std::vector<std::uint64_t> champs(const t_res_idpoly& r) {
  std::vector<std::uint64_t> c;
  for (const t_vect2& p : r.point) {
    c.push_back(std::bit_cast<std::uint32_t>(p.x));
    c.push_back(std::bit_cast<std::uint32_t>(p.y));
  }
  for (const int i : r.indice) c.push_back(static_cast<std::uint64_t>(static_cast<std::int64_t>(i)));
  c.push_back(static_cast<std::uint64_t>(r.nombre));
  c.push_back(r.inter_Ok ? 1 : 0);
  c.push_back(std::bit_cast<std::uint32_t>(r.position));
  return c;
}

// An outline of a few thousand points: a wavy rectangle whose straight
// sides carry a float step of noise across them, a spike and a stretch
// walked back along itself, as split outlines and fuzzed ones have.
t_polygone_2d contour() {
  t_polygone_2d p;
  const float pas = std::nextafter(1.0f, 2.0f) - 1.0f;
  for (int i = 0; i < 800; ++i) p.Ajouter({4.0f * static_cast<float>(i) / 800.0f, i % 2 == 0 ? 0.0f : pas});
  for (int i = 0; i < 600; ++i) {
    const float y = 3.0f * static_cast<float>(i) / 600.0f;
    p.Ajouter({4.0f + 0.05f * std::sin(7.0f * y), y});
  }
  p.Ajouter({2.5f, 6.0f});  // a spike
  for (int i = 0; i < 800; ++i) p.Ajouter({4.0f - 4.0f * static_cast<float>(i) / 800.0f, 3.0f + (i % 2 == 0 ? 0.0f : pas)});
  for (int i = 0; i < 100; ++i) p.Ajouter({0.0f, 3.0f - 0.01f * static_cast<float>(i)});
  for (int i = 0; i < 100; ++i) p.Ajouter({0.0f, 2.0f + 0.01f * static_cast<float>(i)});  // back along itself
  for (int i = 0; i < 300; ++i) p.Ajouter({0.0f, 3.0f - 0.01f * static_cast<float>(i)});
  p.Ajouter(p[0]);
  return p;
}

void memeReponse(t_contourLignes& d, const t_polygone_2d& p, const t_vect2& M, const t_vect2& D,
                 const std::string& p_quoi) {
  t_res_idpoly attendu, obtenu;
  intersectionDroitePoly(p, M, D, attendu);
  d.intersection(M, D, obtenu);
  EXPECT_EQ(champs(obtenu), champs(attendu)) << p_quoi << " M (" << M.x << ", " << M.y << ") D (" << D.x << ", "
                                             << D.y << ")";
}

}  // namespace

// Lines in every direction through points inside, outside and on the
// outline, through its vertices, along its sides and its spike, and of
// no direction.
TEST(ContourLignes, EveryLineIsAnsweredAsTheWholeOutlineAnswersIt) {
  const t_polygone_2d p = contour();
  t_contourLignes d(p);
  std::uint32_t graine = 11;
  const auto hasard = [&graine](float a, float b) {
    graine = graine * 1664525u + 1013904223u;
    return a + (b - a) * static_cast<float>(graine >> 8) / 16777216.0f;
  };
  for (int k = 0; k < 400; ++k) {
    const t_vect2 M{hasard(-1.0f, 5.0f), hasard(-1.0f, 7.0f)};
    const float a = hasard(0.0f, 6.2831853f);
    memeReponse(d, p, M, {std::cos(a), std::sin(a)}, "anywhere");
  }
  for (int i = 0; i + 1 < p.Count(); i += 7) {
    const t_vect2 cote{p[i + 1].x - p[i].x, p[i + 1].y - p[i].y};
    memeReponse(d, p, p[i], cote, "along a side from its vertex");
    memeReponse(d, p, p[i], {-cote.y, cote.x}, "square to a side at its vertex");
    memeReponse(d, p, p[i], {1.0f, 0.0f}, "along x through a vertex");
    memeReponse(d, p, p[i], {0.0f, -1.0f}, "along -y through a vertex");
  }
  memeReponse(d, p, {2.0f, 1.0f}, {0.0f, 0.0f}, "no direction");
  memeReponse(d, p, {2.0f, 0.0f}, {-1.0f, 0.0f}, "along the noisy foot");
  memeReponse(d, p, {0.0f, 2.5f}, {0.0f, 1.0f}, "along the side walked back");
  memeReponse(d, p, {1e30f, 0.0f}, {1.0f, 1e-30f}, "far away");
}

// Outlines too small for a run, and one with a point that is not finite,
// answer as the whole outline does.
TEST(ContourLignes, SmallAndNotFiniteOutlinesAnswerAsTheWholeOutline) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const std::vector<t_vect2>& points :
       {std::vector<t_vect2>{}, std::vector<t_vect2>{{0, 0}}, std::vector<t_vect2>{{0, 0}, {1, 0}, {1, 1}, {0, 0}},
        std::vector<t_vect2>{{0, 0}, {1, 0}, {nan, 1}, {0, 1}, {0, 0}}}) {
    t_polygone_2d p;
    for (const t_vect2& q : points) p.Ajouter(q);
    t_contourLignes d(p);
    for (const t_vect2& D : {t_vect2{1, 0}, t_vect2{0, 1}, t_vect2{1, 1}}) {
      memeReponse(d, p, {0.5f, 0.25f}, D, std::to_string(points.size()) + " points");
    }
  }
}

}  // namespace kv_contourLignes_test
