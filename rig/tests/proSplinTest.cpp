#include "rig/elements/proSplin.h"

#include <gtest/gtest.h>

#include <cmath>

namespace proSplin_test {

t_proSpline profil(float lc, float va, float po, float cav, float car) {
  t_proSpline p;
  p.Init("ProSpline", lc, va, po, cav, car, {0, 0, 0}, {lc, 0, 0}, {0, lc, 0}, 180);
  return p;
}

// Length of a quadratic Bezier arc by Simpson's rule on its speed, in
// double: an independent measure of the exact arc length.
double longueurArc(t_vect2 a, t_vect2 b, t_vect2 c) {
  const auto vitesse = [&](double u) {
    const double dx = 2 * ((1 - u) * (b.x - a.x) + u * (c.x - b.x));
    const double dy = 2 * ((1 - u) * (b.y - a.y) + u * (c.y - b.y));
    return std::hypot(dx, dy);
  };
  const int n = 2000;
  double s = vitesse(0) + vitesse(1);
  for (int i = 1; i < n; ++i) s += (i % 2 ? 4 : 2) * vitesse(static_cast<double>(i) / n);
  return s / (3.0 * n);
}


TEST(proSplin, ControlPointsAndDepthAtTheDraft) {
  const t_proSpline p = profil(1, 10, 40, 50, 50);
  EXPECT_NEAR(p.Q(1).x, 0.2f, 1e-6f);
  EXPECT_NEAR(p.Q(1).y, 0.1f, 1e-6f);
  EXPECT_NEAR(p.Q(2).x, 0.4f, 1e-6f);
  EXPECT_NEAR(p.Q(2).y, 0.1f, 1e-6f);
  EXPECT_NEAR(p.Q(3).x, 0.7f, 1e-6f);
  EXPECT_NEAR(p.Q(3).y, 0.1f, 1e-6f);
  EXPECT_NEAR(p.Tav, std::atan(0.1f / 0.2f), 1e-6f);
  EXPECT_NEAR(p.Tar, std::atan(0.1f / 0.3f), 1e-6f);
  EXPECT_NEAR(p.Ordo(0.4f), 0.1f, 1e-3f);
  EXPECT_EQ(p.Ordo(0.0f), 0.0f);
  EXPECT_EQ(p.Ordo(1.0f), 0.0f);
}

TEST(proSplin, OrdoFollowsTheCurveAtItsAbscissa) {
  // The depth found for an abscissa is the curve's depth where the curve
  // passes that abscissa, whatever the parameter there.
  const t_proSpline p = profil(2.5f, 12, 35, 80, 20);
  for (float t : {0.05f, 0.2f, 0.5f, 0.8f, 0.97f}) {
    float meilleur = 1e9f, y = 0;
    for (int i = 0; i <= 20000; ++i) {
      t_vect2 P;
      p.EquaParam(i / 20000.0f, P);
      if (std::fabs(P.x / p.lc - t) < meilleur) {
        meilleur = std::fabs(P.x / p.lc - t);
        y = P.y / p.lc;
      }
    }
    EXPECT_NEAR(p.Ordo(t), y, 2e-3f) << t;
  }
}

TEST(proSplin, LdevIsTheArcLength) {
  EXPECT_NEAR(profil(3, 0, 40, 50, 50).Ldev(), 3.0f, 1e-5f);
  for (const auto& c : {std::array<float, 4>{10, 40, 50, 50}, {15, 30, 90, 10}, {5, 60, 20, 70}}) {
    const t_proSpline p = profil(2, c[0], c[1], c[2], c[3]);
    const double exact = 2 * (longueurArc(p.Q(0), p.Q(1), p.Q(2)) + longueurArc(p.Q(2), p.Q(3), p.Q(4)));
    EXPECT_NEAR(p.Ldev(), exact, 1e-3 * exact) << c[0] << " " << c[1];
  }
}

TEST(proSplin, SupportPlacesTheDepthAlongVectdir) {
  t_proSpline p;
  p.Init("ProSpline", 4, 10, 40, 50, 50, {1, 2, 3}, {1, 2, 7}, {0, 4, 0}, 180);
  t_vect3 q;
  p.support(0.4f, q);
  EXPECT_NEAR(q.x, 1, 1e-5f);
  EXPECT_NEAR(q.y, 2 + 0.4f, 4e-3f);
  EXPECT_NEAR(q.z, 3 + 1.6f, 1e-5f);
}

TEST(proSplin, UndefinedProfilesAreStraightAndFinite) {
  // A zero chord (both corners on one point), a draft position outside the
  // chord and values that are not finite: no endless search, no NaN.
  struct Cas {
    float lc, va, po;
  };
  for (const Cas c : {Cas{0, 10, 40}, Cas{1, 10, 0}, Cas{1, 10, 100}, Cas{1, 10, -5}, Cas{1, 10, 140},
                      Cas{NAN, 10, 40}, Cas{1, NAN, 40}, Cas{1, 10, NAN}}) {
    t_proSpline p;
    p.Init("ProSpline", c.lc, c.va, c.po, 50, 50, {1, 1, 1}, {1, 1, 1}, {0, 1, 0}, 180);
    for (float t : {0.0f, 0.3f, 0.5f, 1.0f}) {
      EXPECT_EQ(p.Ordo(t), 0.0f) << c.lc << " " << c.po;
      t_vect3 q;
      p.support(t, q);
      EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
    }
    EXPECT_TRUE(std::isfinite(p.Ldev()));
  }
}

}  // namespace proSplin_test
