#include "geometry/polylists/kv_polygones.h"

#include "geometry/tests/PolygonesTestSupport.h"
#include "geometry/vectors/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using polytest::poly;

void attendrePoints(const t_liste_vect2& obtenu, const std::vector<t_vect2>& attendu, float tol = 1e-5f) {
  ASSERT_EQ(obtenu.Count(), static_cast<int>(attendu.size()));
  for (int i = 0; i < obtenu.Count(); ++i) {
    EXPECT_NEAR(obtenu[i].x, attendu[static_cast<std::size_t>(i)].x, tol) << "point " << i;
    EXPECT_NEAR(obtenu[i].y, attendu[static_cast<std::size_t>(i)].y, tol) << "point " << i;
  }
}

// Closed axis-aligned rectangle, counter-clockwise from its lower left corner.
t_polygone_2d rectangle(float x0, float y0, float x1, float y1) {
  return poly({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
}

// The same closed polygon started at point k (closing point moved along).
t_polygone_2d demarreA(const t_polygone_2d& p, int k) {
  std::vector<t_vect2> points;
  for (int i = 0; i < p.Count() - 1; ++i) points.push_back(p[(k + i) % (p.Count() - 1)]);
  points.push_back(points.front());
  return poly(points);
}

// The result is a closed outline made of exactly these corners (in any
// order and from any start), apart from points lying on the segment
// between two of them.
void attendreContour(const t_polygone_2d* resultat, const std::vector<t_vect2>& coins, float tol = 1e-4f) {
  ASSERT_NE(resultat, nullptr);
  const t_polygone_2d& r = *resultat;
  ASSERT_GE(r.Count(), 4);
  EXPECT_EQ(r[0], r[r.Count() - 1]) << "not closed";
  for (const t_vect2& c : coins) {
    bool trouve = false;
    for (const t_vect2& p : r) trouve = trouve || (std::fabs(p.x - c.x) < tol && std::fabs(p.y - c.y) < tol);
    EXPECT_TRUE(trouve) << "corner (" << c.x << ", " << c.y << ") missing";
  }
}

// Area of the polygon closed implicitly, signed positive counter-clockwise.
double aireSignee(const t_liste_vect2& p) {
  double a = 0;
  for (int i = 0; i < p.Count(); ++i) {
    const t_vect2& u = p[i];
    const t_vect2& v = p[(i + 1) % p.Count()];
    a += double(u.x) * v.y - double(v.x) * u.y;
  }
  return a / 2;
}

}  // namespace

// ---------------------------------------------------------------------------
// Duplicates

TEST(Polygone2dNettoyage, RetirerDoublonsKeepsTheClosingPoint) {
  // The second point comes back later; the closing point equals point 0.
  t_polygone_2d p = poly({{0, 0}, {1, 0}, {1, 1}, {1.000001f, 0}, {0, 1}, {0, 0}});
  EXPECT_NEAR(p.surface(), 0.5f, 1e-5f);  // fills the cache that must go
  p.retirer_doublons(1e-5f);
  attendrePoints(p, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
  EXPECT_NEAR(p.surface(), 1.0f, 1e-5f);

  // Equal within the threshold means strictly below it on both axes.
  t_polygone_2d q = poly({{0, 0}, {0.5f, 0}, {0.1f, 0}, {0.3f, 0}});
  q.retirer_doublons(0.1f);
  attendrePoints(q, {{0, 0}, {0.5f, 0}, {0.1f, 0}, {0.3f, 0}});
  q.retirer_doublons(0.21f);
  attendrePoints(q, {{0, 0}, {0.5f, 0}, {0.3f, 0}});
}

namespace {

// The rule the cells must keep: a point (not the last) goes when it equals
// a point kept before it; every pair compared.
std::vector<t_vect2> doublonsRetiresParPaires(const std::vector<t_vect2>& P, float seuil) {
  std::vector<t_vect2> gardes;
  for (std::size_t i = 0; i < P.size(); ++i) {
    bool double_ = false;
    for (std::size_t j = 0; j < gardes.size() && i + 1 < P.size() && !double_; ++j) {
      double_ = egaliteTolerante2d(P[i], gardes[j], seuil);
    }
    if (!double_) gardes.push_back(P[i]);
  }
  return gardes;
}

}  // namespace

TEST(Polygone2dNettoyage, RetirerDoublonsKeepsWhatComparingEveryPairKeeps) {
  std::uint32_t graine = 99;
  const auto hasard = [&graine] {  // in [0, 1)
    graine = graine * 1664525u + 1013904223u;
    return static_cast<float>(graine >> 8) / 16777216.0f;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<std::vector<t_vect2>> formes(6);
  for (int i = 0; i < 500; ++i) formes[0].push_back({1.5f, -2.5f});  // one point, again and again
  for (int i = 0; i < 2000; ++i) formes[1].push_back({1e-3f * hasard(), 1e-3f * hasard()});  // a crowd
  for (int i = -300; i < 300; ++i) {  // points a threshold apart, on the cells' edges and just off them
    const float x = 1e-4f * static_cast<float>(i);
    formes[2].push_back({x, 0.0f});
    formes[2].push_back({std::nextafter(x, inf), 1e-4f});
    formes[2].push_back({std::nextafter(x, -inf), 2e-4f});
  }
  for (int i = 0; i < 400; ++i) {  // a line out and back over itself, a little off
    const float t = static_cast<float>(i < 200 ? i : 399 - i) * 7e-5f;
    formes[3].push_back({t + (i < 200 ? 0.0f : 3e-5f), 0.5f * t});
  }
  const float grands[] = {16777216.0f, 16777218.0f, -1e30f, 3e38f, -3.4e38f, 1e-40f, 0.0f};
  for (int i = 0; i < 300; ++i) {  // far apart, far out, not finite
    formes[4].push_back({grands[i % 7], grands[(i / 7) % 7]});
    if (i % 9 == 0) formes[4].push_back({nan, 1.0f});
    if (i % 11 == 0) formes[4].push_back({inf, -inf});
  }
  for (int i = 0; i < 50; ++i) formes[5].push_back({static_cast<float>(i % 5), 0.0f});  // ends on a repeat
  for (std::size_t f = 0; f < formes.size(); ++f) {
    for (const float seuil : {1e-4f, 1e-5f, 0.1f, 2.0f, 1e-44f, 0.0f, -1.0f, inf, nan}) {
      SCOPED_TRACE(testing::Message() << "shape " << f << ", threshold " << seuil);
      t_polygone_2d p = poly(formes[f]);
      p.retirer_doublons(seuil);
      const std::vector<t_vect2> attendu = doublonsRetiresParPaires(formes[f], seuil);
      ASSERT_EQ(p.Count(), static_cast<int>(attendu.size()));
      for (int i = 0; i < p.Count(); ++i) {
        ASSERT_EQ(std::memcmp(&p[i], &attendu[static_cast<std::size_t>(i)], sizeof(t_vect2)), 0) << i;
      }
    }
  }
}

TEST(Polygone2dNettoyage, RetirerDoublonsConsecutifComparesWithThePointKept) {
  t_polygone_2d p = poly({{2, 2}, {2, 2}, {2, 2}});
  p.retirer_doublons_consecutif(1e-5f);
  attendrePoints(p, {{2, 2}});

  // Each point is compared with the one kept before it, not with its removed
  // neighbour: a slow drift is cut where it reaches the threshold.
  t_polygone_2d derive = poly({{0, 0}, {0.6f, 0}, {1.2f, 0}, {1.8f, 0}, {5, 0}, {0, 0}});
  derive.retirer_doublons_consecutif(1.0f);
  attendrePoints(derive, {{0, 0}, {1.2f, 0}, {5, 0}, {0, 0}});
}

// ---------------------------------------------------------------------------
// Loops

TEST(Polygone2dNettoyage, RetirerBouclesKeepsTheLobeOfTheStartPoint) {
  // A figure eight crossing itself at (2, 1): a large lobe on the left, a
  // small one on the right.
  const t_polygone_2d huit = poly({{0, 1}, {0, 0}, {3, 1.5f}, {3, 0.5f}, {0, 2}, {0, 1}});
  const std::vector<t_vect2> grandLobe = {{0, 1}, {0, 0}, {2, 1}, {0, 2}, {0, 1}};

  t_polygone_2d p = huit;
  p.RetirerBoucles(0);
  attendrePoints(p, grandLobe);
  EXPECT_NEAR(p.surface(), 2.0f, 1e-5f);

  // The closing point as start stands for point 0.
  p = huit;
  p.RetirerBoucles(p.Count() - 1);
  attendrePoints(p, grandLobe);

  // Started so that the small lobe runs through the closing point: the lobe
  // is cut there and the polygon closes at the crossing.
  t_polygone_2d q = poly({{3, 1.5f}, {3, 0.5f}, {0, 2}, {0, 1}, {0, 0}, {3, 1.5f}});
  q.RetirerBoucles(3);
  attendrePoints(q, {{2, 1}, {0, 2}, {0, 1}, {0, 0}, {2, 1}});

  // Same, with two points of the small lobe before the crossing segment.
  t_polygone_2d r = poly({{3.5f, 1}, {3, 0.5f}, {0, 2}, {0, 1}, {0, 0}, {3, 1.5f}, {3.5f, 1}});
  r.RetirerBoucles(3);
  attendrePoints(r, {{2, 1}, {0, 2}, {0, 1}, {0, 0}, {2, 1}});
}

TEST(Polygone2dNettoyage, RetirerBouclesLeavesSimplePolygonsAndRefusesABadStart) {
  t_polygone_2d carre = rectangle(0, 0, 1, 1);
  for (int s = 0; s < carre.Count(); ++s) {
    t_polygone_2d p = carre;
    p.RetirerBoucles(s);
    attendrePoints(p, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
  }
  EXPECT_THROW(carre.RetirerBoucles(5), std::out_of_range);
  EXPECT_THROW(carre.RetirerBoucles(-1), std::out_of_range);
  t_polygone_2d petit = poly({{0, 0}, {1, 0}, {0, 0}});
  petit.RetirerBoucles(7);  // too few points to hold a loop
  EXPECT_EQ(petit.Count(), 3);
}

// ---------------------------------------------------------------------------
// Spikes, subdivision, reduction

TEST(Polygone2dNettoyage, RetirerPointesRemovesNeedlesFoundBeforeAnyRemoval) {
  // (5, 0.01) is a needle; (1.1, 0.05) turns by about 90 degrees.
  t_polygone_2d p = poly({{0, 0}, {1, 0}, {5, 0.01f}, {1.1f, 0.05f}, {1, 3}});
  p.retirerPointes(0.1f);
  attendrePoints(p, {{0, 0}, {1, 0}, {1.1f, 0.05f}, {1, 3}});

  // Two needles side by side: each is judged on the original neighbours.
  t_polygone_2d q = poly({{0, 0}, {4, 0}, {0, 0.01f}, {4, 0.02f}, {0, 0.03f}});
  q.retirerPointes(0.1f);
  attendrePoints(q, {{0, 0}, {0, 0.03f}});

  t_polygone_2d deux = poly({{0, 0}, {0, 0}});
  deux.retirerPointes(1.0f);
  EXPECT_EQ(deux.Count(), 2);
}

TEST(Polygone2dNettoyage, DiscretiserInsertsRoundedCountsOfEvenPoints) {
  struct Cas {
    float longueur;
    int ajoutes;
  };
  // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
  for (const Cas c : {Cas{0.9f, 0}, Cas{1.0f, 0}, Cas{1.2f, 1}, Cas{2.4f, 2}, Cas{2.5f, 2}, Cas{3.5f, 4}}) {
    t_polygone_2d p = poly({{0, 0}, {c.longueur, 0}});
    p.discretiser(1.0f);
    ASSERT_EQ(p.Count(), 2 + c.ajoutes) << c.longueur;
    for (int k = 0; k < p.Count(); ++k) {
      EXPECT_NEAR(p[k].x, c.longueur * k / (c.ajoutes + 1), 1e-6f) << c.longueur;
    }
  }
  // Each segment on its own; the walk goes on after the inserted points.
  t_polygone_2d p = poly({{0, 0}, {0, 2.5f}, {1.2f, 2.5f}, {1.2f, 3}});
  p.discretiser(1.0f);
  attendrePoints(p, {{0, 0}, {0, 2.5f / 3}, {0, 5.0f / 3}, {0, 2.5f}, {0.6f, 2.5f}, {1.2f, 2.5f}, {1.2f, 3}});
}

TEST(Polygone2dNettoyage, DiscretiserRefusesLimitsThatCannotWork) {
  t_polygone_2d p = poly({{0, 0}, {1, 0}});
  for (const float limite : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 1e-30f}) {
    EXPECT_THROW(p.discretiser(limite), std::invalid_argument) << limite;
    EXPECT_EQ(p.Count(), 2);
  }
  p.discretiser(std::numeric_limits<float>::infinity());  // no segment is longer
  EXPECT_EQ(p.Count(), 2);
}

TEST(Polygone2dNettoyage, OptimiserNombrePtsKeepsCornersAndDropsCrowdedPoints) {
  // Threshold 1: (0.5, 0) is nearly straight and closer than 1 to both
  // neighbours; (1, 0) is a corner whose next neighbour is farther.
  t_polygone_2d p = poly({{0, 0}, {0.5f, 0.001f}, {1, 0}, {1, 2}});
  t_liste_reels valeurs;
  for (int i = 0; i < p.Count(); ++i) valeurs.Ajouter(static_cast<float>(i));
  p.OptimiserNombrePts(1.0f, 0.1f, &valeurs, true);
  attendrePoints(p, {{0, 0}, {1, 0}, {1, 2}});
  ASSERT_EQ(valeurs.Count(), 3);
  EXPECT_EQ(valeurs[0], 0.0f);
  EXPECT_EQ(valeurs[1], 2.0f);
  EXPECT_EQ(valeurs[2], 3.0f);

  // A sharp corner whose neighbours are close stays; a point within a
  // thousandth of the threshold of its neighbour goes whatever its turn.
  t_polygone_2d q = poly({{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0.5f, 0.5004f}, {3, 3}});
  q.OptimiserNombrePts(1.0f, 0.1f, nullptr, false);
  attendrePoints(q, {{0, 0}, {0.5f, 0}, {0.5f, 0.5004f}, {3, 3}});
}

TEST(Polygone2dNettoyage, RechercherCoinsPolyOnClosedAndOpenOutlines) {
  const t_polygone_2d rect = rectangle(0, 0, 3, 1);
  t_polygone_2d coins;
  t_liste_indice indices;
  indices.ajouter(42);
  rect.RechercherCoinsPoly(&coins, &indices, 0.5f, true);
  attendrePoints(coins, {{0, 0}, {3, 0}, {3, 1}, {0, 1}});
  ASSERT_EQ(indices.Count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(indices[i], i);

  // A point on a straight side is no corner; either output may be left out.
  t_polygone_2d cote = poly({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}, {0, 0}});
  cote.RechercherCoinsPoly(nullptr, &indices, 0.5f, true);
  ASSERT_EQ(indices.Count(), 4);
  EXPECT_EQ(indices[1], 2);

  // Open: the list reads as a contour closed implicitly, so both ends are
  // tested, the last one against point 0.
  t_polygone_2d ouvert = poly({{0, 0}, {2, 0}, {2, 2}});
  ouvert.RechercherCoinsPoly(&coins, nullptr, 0.5f, false);
  attendrePoints(coins, {{0, 0}, {2, 0}, {2, 2}});
  t_polygone_2d droit = poly({{0, 0}, {1, 0}, {2, 0}});
  droit.RechercherCoinsPoly(&coins, nullptr, 0.5f, false);
  attendrePoints(coins, {{0, 0}, {2, 0}});

  // The polygon may receive its own corners.
  cote.RechercherCoinsPoly(&cote, nullptr, 0.5f, true);
  attendrePoints(cote, {{0, 0}, {2, 0}, {2, 1}, {0, 1}});
  t_polygone_2d unPoint = poly({{1, 1}});
  unPoint.RechercherCoinsPoly(&coins, &indices, 0.5f, false);
  EXPECT_EQ(coins.Count(), 0);
  EXPECT_EQ(indices.Count(), 0);
}

// ---------------------------------------------------------------------------
// Ends and smoothing

TEST(Polygone2dNettoyage, ProlongerLegerementLengthensEachEndByATenth) {
  t_polygone_2d p = poly({{0, 0}, {1, 0}, {1, 2}});
  p.prolongerLegerement();
  attendrePoints(p, {{-0.1f, 0}, {1, 0}, {1, 2.2f}});
  // A single segment grows by a tenth at each end, from the original points.
  t_polygone_2d s = poly({{0, 0}, {1, 0}});
  s.prolongerLegerement();
  attendrePoints(s, {{-0.1f, 0}, {1.1f, 0}});
  t_polygone_2d un = poly({{3, 3}});
  un.prolongerLegerement();
  attendrePoints(un, {{3, 3}});
}

TEST(Polygone2dNettoyage, LisserPullsPointsOntoTheSmoothedProfile) {
  // A profile of depth 0.1 over a chord of 1 with alternating noise.
  std::vector<t_vect2> bruite;
  for (int i = 0; i <= 20; ++i) {
    const float x = i / 20.0f;
    const float bruit = (i % 2 == 0 ? 1.0f : -1.0f) * 0.004f * static_cast<float>(i > 0 && i < 20);
    bruite.push_back({x, 0.4f * x * (1 - x) + bruit});
  }
  t_polygone_2d p = poly(bruite);
  p.Lisser(0.01f, true);
  EXPECT_EQ(p[0], bruite.front());
  EXPECT_EQ(p[20], bruite.back());
  float ecartAvant = 0;
  float ecartApres = 0;
  for (int i = 1; i < 20; ++i) {
    const float lisse = 0.4f * p[i].x * (1 - p[i].x);
    const t_vect2& b = bruite[static_cast<std::size_t>(i)];
    ecartAvant = std::max(ecartAvant, std::fabs(b.y - 0.4f * b.x * (1 - b.x)));
    ecartApres = std::max(ecartApres, std::fabs(p[i].y - lisse));
  }
  EXPECT_NEAR(ecartAvant, 0.004f, 1e-6f);
  EXPECT_LT(ecartApres, 0.5f * ecartAvant);

  // Without fixed ends the ends move too.
  t_polygone_2d libre = poly(bruite);
  libre.Lisser(0.01f, false);
  EXPECT_EQ(libre.Count(), 21);
  for (const t_vect2& q : libre) EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));

  // LisserMethode2 changes nothing; four points are too few.
  t_polygone_2d court = poly({{0, 0}, {1, 1}, {2, 0.5f}, {3, 0}});
  court.Lisser(0.01f, false);
  court.LisserMethode2(0.5f, false);
  attendrePoints(court, {{0, 0}, {1, 1}, {2, 0.5f}, {3, 0}});
}

TEST(Polygone2dNettoyage, LisserRefusesWhatNoSplineFits) {
  const std::vector<t_vect2> profil = {{0, 0}, {0.25f, 0.05f}, {0.5f, 0.08f}, {0.75f, 0.05f}, {1, 0}};
  t_polygone_2d p = poly(profil);
  EXPECT_THROW(p.Lisser(std::numeric_limits<float>::quiet_NaN(), true), std::invalid_argument);
  attendrePoints(p, profil, 0);

  // A repeated point without smoothing makes the spline's system singular;
  // with smoothing it fits.
  const std::vector<t_vect2> double_ = {{0, 0}, {0.25f, 0.05f}, {0.25f, 0.05f}, {0.5f, 0.08f}, {0.75f, 0.05f}, {1, 0}};
  t_polygone_2d d = poly(double_);
  EXPECT_THROW(d.Lisser(0.0f, true), std::invalid_argument);
  attendrePoints(d, double_, 0);
  d.Lisser(0.01f, true);
  EXPECT_NEAR(d[3].y, 0.08f, 0.005f);

  // Non-finite points.
  t_polygone_2d nan = poly({{0, 0}, {0.25f, std::nanf("")}, {0.5f, 0.08f}, {0.75f, 0.05f}, {1, 0}});
  EXPECT_THROW(nan.Lisser(0.01f, true), std::invalid_argument);
  EXPECT_TRUE(std::isnan(nan[1].y));
}

// ---------------------------------------------------------------------------
// Overlap

TEST(Polygone2dNettoyage, ChevauchePolyCases) {
  const t_polygone_2d carre = rectangle(0, 0, 2, 2);
  struct Cas {
    const char* nom;
    t_polygone_2d autre;
    bool attendu;
  };
  const Cas cas[] = {
      {"overlapping squares", rectangle(1, 1, 3, 3), true},
      {"apart", rectangle(5, 5, 6, 6), false},
      {"frames overlap, shapes apart", poly({{2.5f, 0}, {4, 0}, {1.9f, 3}, {2.5f, 0}}), false},
      {"crossing without a vertex inside", rectangle(-1, 0.5f, 3, 1.5f), true},
      {"this polygon inside the other", rectangle(-1, -1, 3, 3), true},
      {"the other inside this one", rectangle(0.5f, 0.5f, 1.5f, 1.5f), false},
      {"two points", poly({{0, 0}, {1, 1}}), false},
  };
  for (const Cas& c : cas) EXPECT_EQ(carre.ChevauchePoly(c.autre), c.attendu) << c.nom;
  EXPECT_TRUE(rectangle(0.5f, 0.5f, 1.5f, 1.5f).ChevauchePoly(carre));
}

TEST(Polygone2dNettoyage, PolygoneEstAdjacentNeedsASharedStretch) {
  const t_polygone_2d carre = rectangle(0, 0, 1, 1);
  struct Cas {
    const char* nom;
    t_polygone_2d autre;
    bool attendu;
  };
  const Cas cas[] = {
      {"shared edge", rectangle(1, 0, 2, 1), true},
      {"edge shared in part", rectangle(1, 0.5f, 2, 1.5f), true},
      {"edge within the other's", rectangle(1, -1, 3, 3), true},
      {"common corner only", rectangle(1, 1, 2, 2), false},
      {"same line, stretches apart", rectangle(2, 0, 3, 1), false},
      {"parallel edge at a distance", rectangle(1.001f, 0, 2, 1), false},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(carre.polygoneEstAdjacent(c.autre), c.attendu) << c.nom;
    EXPECT_EQ(c.autre.polygoneEstAdjacent(carre), c.attendu) << c.nom;
  }
}

// ---------------------------------------------------------------------------
// Union of crossing polygons

TEST(Polygone2dNettoyage, SommePolyOfTwoOverlappingSquares) {
  const t_polygone_2d a = rectangle(0, 0, 2, 2);
  const t_polygone_2d b = rectangle(1, 1, 3, 3);
  const std::vector<t_vect2> coins = {{0, 0}, {2, 0}, {2, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 2}, {0, 2}};
  // Every start point of this polygon, inside the other one or not.
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE("start " + std::to_string(k));
    const std::unique_ptr<t_polygone_2d> u = demarreA(a, k).sommePoly(b);
    attendreContour(u.get(), coins);
    EXPECT_EQ(u->Count(), 9);
    EXPECT_NEAR(std::fabs(aireSignee(*u)), 7.0, 1e-4);
  }
  // Whatever the orientation of the other polygon.
  t_polygone_2d horaire = b;
  horaire.inverser();
  const std::unique_ptr<t_polygone_2d> u = a.sommePoly(horaire);
  attendreContour(u.get(), coins);
  EXPECT_NEAR(std::fabs(aireSignee(*u)), 7.0, 1e-4);
}

TEST(Polygone2dNettoyage, SommePolyOfATabThroughOneEdge) {
  // Both crossings lie on the bottom edge of the square.
  const t_polygone_2d carre = rectangle(0, 0, 10, 10);
  for (const bool horaire : {false, true}) {
    t_polygone_2d languette = rectangle(4, -1, 6, 1);
    if (horaire) languette.inverser();
    const std::unique_ptr<t_polygone_2d> u = carre.sommePoly(languette);
    attendreContour(u.get(), {{0, 0}, {4, 0}, {4, -1}, {6, -1}, {6, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_EQ(u->Count(), 9) << horaire;
    EXPECT_NEAR(aireSignee(*u), 102.0, 1e-3) << horaire;
  }
}

TEST(Polygone2dNettoyage, SommePolyOfACrossTracesTheOuterOutline) {
  // Four crossings: the union of a plus sign.
  const t_polygone_2d horizontal = rectangle(-3, -1, 3, 1);
  const t_polygone_2d vertical = rectangle(-1, -3, 1, 3);
  const std::unique_ptr<t_polygone_2d> u = horizontal.sommePoly(vertical);
  attendreContour(u.get(), {{-3, -1}, {-1, -1}, {-1, -3}, {1, -3}, {1, -1}, {3, -1}, {3, 1}, {1, 1}, {1, 3},
                            {-1, 3}, {-1, 1}, {-3, 1}});
  EXPECT_EQ(u->Count(), 13);
  EXPECT_NEAR(std::fabs(aireSignee(*u)), 20.0, 1e-3);
}

TEST(Polygone2dNettoyage, SommePolyOfAdjacentSquaresAtSeveralScales) {
  for (const float echelle : {1.0f, 100.0f, 1000.0f}) {
    SCOPED_TRACE("scale " + std::to_string(echelle));
    const t_polygone_2d a = rectangle(0, 0, echelle, echelle);
    const t_polygone_2d b = rectangle(echelle, 0, 2 * echelle, echelle);
    const std::unique_ptr<t_polygone_2d> u = a.sommePoly(b);
    const float tol = 1e-4f * echelle;
    attendreContour(u.get(), {{0, 0}, {2 * echelle, 0}, {2 * echelle, echelle}, {0, echelle}}, tol);
    EXPECT_NEAR(std::fabs(aireSignee(*u)), 2.0 * echelle * echelle, 1e-4 * echelle * echelle);
    // Nothing strays off the 2 by 1 rectangle.
    for (const t_vect2& p : *u) {
      EXPECT_TRUE(p.x > -tol && p.x < 2 * echelle + tol && p.y > -tol && p.y < echelle + tol);
    }
  }
}

TEST(Polygone2dNettoyage, SommePolyAnswersUnusableInput) {
  const t_polygone_2d carre = rectangle(0, 0, 4, 4);
  // No crossing: one inside the other, or apart.
  EXPECT_EQ(carre.sommePoly(rectangle(1, 1, 2, 2)), nullptr);
  EXPECT_EQ(rectangle(1, 1, 2, 2).sommePoly(carre), nullptr);
  EXPECT_EQ(carre.sommePoly(rectangle(5, 5, 6, 6)), nullptr);
  // Not closed, too few points, not finite.
  t_polygone_2d ouvert = rectangle(1, 1, 5, 5);
  ouvert.supprimer_element(ouvert.Count() - 1);
  EXPECT_EQ(carre.sommePoly(ouvert), nullptr);
  EXPECT_EQ(ouvert.sommePoly(carre), nullptr);
  EXPECT_EQ(carre.sommePoly(poly({{1, 1}, {5, 5}, {1, 1}})), nullptr);
  EXPECT_EQ(carre.sommePoly(poly({{1, 1}, {5, std::nanf("")}, {5, 5}, {1, 1}})), nullptr);

  // Every point of this polygon inside the other, whose notch it crosses:
  // an empty polygon.
  const t_polygone_2d u = poly({{0, 0}, {10, 0}, {10, 10}, {6, 10}, {6, 5}, {4, 5}, {4, 10}, {0, 10}, {0, 0}});
  const std::unique_ptr<t_polygone_2d> vide = rectangle(1, 6, 9, 7).sommePoly(u);
  ASSERT_NE(vide, nullptr);
  EXPECT_EQ(vide->Count(), 0);
}

// ---------------------------------------------------------------------------
// Union of adjacent polygons

TEST(Polygone2dNettoyage, SommePolyAdjacentsOfTwoSquaresSharingAnEdge) {
  const t_polygone_2d a = rectangle(0, 0, 1, 1);
  for (const bool horaire : {false, true}) {
    t_polygone_2d b = rectangle(1, 0, 2, 1);
    if (horaire) b.inverser();
    const std::unique_ptr<t_polygone_2d> u = a.sommePolyAdjacents(b);
    ASSERT_NE(u, nullptr);
    // The ends of the shared edge stay as points on the long sides.
    attendrePoints(*u, {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}, {0, 0}});
  }
}

TEST(Polygone2dNettoyage, SommePolyAdjacentsAlongPartOfALongerEdge) {
  const std::unique_ptr<t_polygone_2d> u = rectangle(0, 0, 1, 1).sommePolyAdjacents(rectangle(1, -0.5f, 3, 1.5f));
  ASSERT_NE(u, nullptr);
  attendrePoints(*u, {{0, 0}, {1, 0}, {1, -0.5f}, {3, -0.5f}, {3, 1.5f}, {1, 1.5f}, {1, 1}, {0, 1}, {0, 0}});
  EXPECT_NEAR(aireSignee(*u), 5.0, 1e-5);
}

TEST(Polygone2dNettoyage, SommePolyAdjacentsAnswersUnusableInput) {
  const t_polygone_2d a = rectangle(0, 0, 1, 1);
  t_polygone_2d ouvert = rectangle(1, 0, 2, 1);
  ouvert.supprimer_element(ouvert.Count() - 1);
  EXPECT_EQ(a.sommePolyAdjacents(ouvert), nullptr);
  EXPECT_EQ(a.sommePolyAdjacents(rectangle(1, 1, 2, 2)), nullptr);  // a corner only
  EXPECT_EQ(a.sommePolyAdjacents(rectangle(3, 0, 4, 1)), nullptr);  // apart
  // Every point of this polygon on a shared segment: no free start.
  EXPECT_EQ(a.sommePolyAdjacents(a), nullptr);
}
