#include "geometry/vectors/PlacementCoin.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/vectors/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct Triangle {
  t_vect3 A, B, C;
};

// The corner frame, worked out independently of the unit under test.
struct Repere {
  t_vect3 u, n, w;
};

Repere repere(const Triangle& t) {
  t_vect3 u = difference3d(t.A, t.B);
  normerVect3(u);
  t_vect3 v = difference3d(t.A, t.C);
  normerVect3(v);
  t_vect3 n = produitVectoriel3d(u, v);
  normerVect3(n);
  t_vect3 w = produitVectoriel3d(n, u);
  normerVect3(w);
  return {u, n, w};
}

// The point at distance d from B, turned in the plane by +alpha (mode 1) or
// -alpha (mode 2) about n, then by tau about the edge.
t_vect3 placer(const Triangle& t, float d, float alpha, float tau, int mode) {
  const Repere r = repere(t);
  const t_vect3 q0 = somme3d(t.B, multScalaire3d(r.w, d));
  const t_vect3 q1 = rotationAutourAxe3d(t.B, r.n, q0, mode == 2 ? -alpha : alpha);
  return rotationAutourAxe3d(t.B, r.u, q1, tau);
}

struct Angles {
  float alpha = -99, tau = -99;
};

Angles mesurer(const Triangle& t, const t_vect3& X, const t_vect3& Q) {
  Angles a;
  MesurerAnglesPointCoin(t.A, t.B, t.C, X, Q, a.alpha, a.tau);
  return a;
}

const Triangle kDroit{{0, 0, 0}, {0, 0, 10}, {5, 0, 0}};
const Triangle kQuelconque{{1, 2, 3}, {2, 5, 11}, {7, 1, 2}};

TEST(MesurerAnglesPointCoin, PointsAtTheCornerOfARightTriangle) {
  // u = (0, 0, 1), n = (0, 1, 0), w = (1, 0, 0).
  const float r2 = std::sqrt(0.5f);
  struct Cas {
    t_vect3 decalage;
    float alpha, tau;
  };
  const Cas cas[] = {
      {{1, 0, 0}, 0, 0},                 // the peak placed straight across the edge
      {{0, 1, 0}, 0, kPi / 2},           // twisted a quarter turn towards n
      {{0, -1, 0}, 0, -kPi / 2},         // and the other way
      {{-1, 0, 0}, 0, kPi},              // opposite vectors count as +pi
      {{r2, 0, r2}, -kPi / 4, 0},        // leaning towards the tip of the edge
      {{r2, 0, -r2}, kPi / 4, 0},        // leaning back towards the base
      {{0, r2, r2}, -kPi / 4, kPi / 2},  // both
  };
  for (const Cas& c : cas) {
    const t_vect3 Q = somme3d(kDroit.B, c.decalage);
    const Angles a = mesurer(kDroit, kDroit.B, Q);
    EXPECT_NEAR(a.alpha, c.alpha, 1e-6) << Q.x << " " << Q.y << " " << Q.z;
    EXPECT_NEAR(a.tau, c.tau, 1e-6) << Q.x << " " << Q.y << " " << Q.z;
  }
}

TEST(MesurerAnglesPointCoin, MeasuresBackWhatWasPlaced) {
  const float valeurs[][2] = {{0, 0}, {0.3f, 0.2f}, {-0.7f, 0.5f}, {1.4f, -2.9f}, {-1.2f, 3.0f}, {0.01f, -0.02f}};
  for (const Triangle& t : {kDroit, kQuelconque}) {
    for (const auto& v : valeurs) {
      const float alpha = v[0], tau = v[1];
      // Mode 1 measures back as it was given, mode 2 with the angle negated.
      const Angles m1 = mesurer(t, t.B, placer(t, 2.5f, alpha, tau, 1));
      EXPECT_NEAR(m1.alpha, alpha, 2e-6) << alpha << " " << tau;
      EXPECT_NEAR(m1.tau, tau, 2e-6) << alpha << " " << tau;
      const Angles m2 = mesurer(t, t.B, placer(t, 2.5f, alpha, tau, 2));
      EXPECT_NEAR(m2.alpha, -alpha, 2e-6) << alpha << " " << tau;
      EXPECT_NEAR(m2.tau, tau, 2e-6) << alpha << " " << tau;
    }
  }
}

TEST(MesurerAnglesPointCoin, TwistDependsOnlyOnTheOffsetFromX) {
  // A chord from X to Q anywhere in space: only its part square to the edge
  // counts, so sliding it along the edge or off the edge line changes nothing.
  const t_vect3 corde = {0.3f, 0.8f, 2.0f};
  const Angles ref = mesurer(kDroit, kDroit.B, somme3d(kDroit.B, corde));
  for (const t_vect3& X : {t_vect3{0, 0, 0}, t_vect3{0, 0, 4}, t_vect3{7, -3, 2}, t_vect3{-1, 5, 30}}) {
    const Angles a = mesurer(kDroit, X, somme3d(X, corde));
    EXPECT_NEAR(a.tau, ref.tau, 1e-6);
  }
  EXPECT_NEAR(ref.tau, std::atan2(0.8f, 0.3f), 1e-6);
}

TEST(MesurerAnglesPointCoin, DegenerateInputGivesHalfPiWithoutNaN) {
  const t_vect3 Q{3, 1, 7};
  const Triangle degeneres[] = {
      {{0, 0, 0}, {0, 0, 10}, {0, 0, 5}},   // C on the edge
      {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}},  // C on the edge line beyond B
      {{0, 0, 0}, {0, 0, 10}, {0, 0, 0}},   // C on A
      {{2, 2, 2}, {2, 2, 2}, {5, 0, 0}},    // A on B
  };
  for (const Triangle& t : degeneres) {
    const Angles a = mesurer(t, t.B, Q);
    EXPECT_NEAR(a.alpha, kPi / 2, 1e-6);
    EXPECT_NEAR(a.tau, kPi / 2, 1e-6);
  }
  // A point on the edge line has no offset to twist: pi/2, while its angle
  // in the plane is still that of the edge's direction.
  const Angles surArete = mesurer(kDroit, kDroit.B, {0, 0, 12});
  EXPECT_NEAR(surArete.tau, kPi / 2, 1e-6);
  EXPECT_NEAR(surArete.alpha, -kPi / 2, 1e-6);
  const Angles surB = mesurer(kDroit, kDroit.B, kDroit.B);
  EXPECT_NEAR(surB.tau, kPi / 2, 1e-6);
  EXPECT_NEAR(surB.alpha, kPi / 2, 1e-6);
}

TEST(MesurerAnglesPointCoin, HugeCoordinatesStayFinite) {
  // Differences of such coordinates overflow a float.
  const float g = 3e38f;
  const Triangle t{{-g, 0, 0}, {g, 0, 0}, {0, g, 0}};
  const Angles a = mesurer(t, t.B, {g, g, 0});
  EXPECT_NEAR(a.alpha, 0, 1e-6);
  EXPECT_NEAR(a.tau, 0, 1e-6);
}

TEST(MesurerAnglesPointCoin, RefusesPointsThatAreNotFinite) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const t_vect3 ok{1, 0, 10};
  const t_vect3 mauvais[] = {{nan, 0, 0}, {0, inf, 0}, {0, 0, -inf}};
  for (const t_vect3& m : mauvais) {
    float alpha = 7, tau = 8;
    EXPECT_THROW(MesurerAnglesPointCoin(m, kDroit.B, kDroit.C, kDroit.B, ok, alpha, tau), std::invalid_argument);
    EXPECT_THROW(MesurerAnglesPointCoin(kDroit.A, kDroit.B, kDroit.C, kDroit.B, m, alpha, tau),
                 std::invalid_argument);
    EXPECT_EQ(alpha, 7);
    EXPECT_EQ(tau, 8);
  }
}

// ---------------------------------------------------------------------------
// Placing a point beside a corner

TEST(DecalerPointCoin, ZeroDistanceAndZeroAngles) {
  for (int mode : {0, 1, 2, 7}) {
    for (const Triangle& t : {kDroit, kQuelconque}) {
      const t_vect3 q = DecalerPointCoin(t.A, t.B, t.C, 0, 0.8f, -1.1f, mode);
      EXPECT_NEAR(distance3d(q, t.B), 0, 1e-5) << mode;
      const Repere r = repere(t);
      const t_vect3 droit = DecalerPointCoin(t.A, t.B, t.C, 2, 0, 0, mode);
      EXPECT_NEAR(distance3d(droit, somme3d(t.B, multScalaire3d(r.w, 2))), 0, 1e-5) << mode;
    }
    const t_vect3 corne = DecalerPointCoin(kDroit.A, kDroit.B, kDroit.C, 1, 0, 0, mode);
    EXPECT_NEAR(corne.x, 1, 1e-6);
    EXPECT_NEAR(corne.y, 0, 1e-6);
    EXPECT_NEAR(corne.z, 10, 1e-6);
  }
}

TEST(DecalerPointCoin, ModesMatchTheirConventionsAndMeasureBack) {
  const float valeurs[][2] = {{0.3f, 0.2f}, {-0.7f, 0.5f}, {1.4f, -2.9f}, {-1.2f, 3.0f}, {0.01f, -0.02f}, {0, 1}};
  for (const Triangle& t : {kDroit, kQuelconque}) {
    for (const auto& v : valeurs) {
      const float alpha = v[0], tau = v[1];
      const t_vect3 q1 = DecalerPointCoin(t.A, t.B, t.C, 2.5f, alpha, tau, 1);
      const t_vect3 q2 = DecalerPointCoin(t.A, t.B, t.C, 2.5f, alpha, tau, 2);
      EXPECT_NEAR(distance3d(q1, placer(t, 2.5f, alpha, tau, 1)), 0, 1e-5);
      EXPECT_NEAR(distance3d(q2, placer(t, 2.5f, alpha, tau, 2)), 0, 1e-5);
      const Angles m1 = mesurer(t, t.B, q1);
      const Angles m2 = mesurer(t, t.B, q2);
      EXPECT_NEAR(m1.alpha, alpha, 2e-5) << alpha << " " << tau;
      EXPECT_NEAR(m1.tau, tau, 2e-5) << alpha << " " << tau;
      EXPECT_NEAR(m2.alpha, -alpha, 2e-5) << alpha << " " << tau;
      EXPECT_NEAR(m2.tau, tau, 2e-5) << alpha << " " << tau;
      float a = 0, b = 0;
      DecalerEtMesurerCoinSurArete(t.A, t.B, t.C, 2.5f, alpha, tau, a, b);
      EXPECT_NEAR(a, -alpha, 2e-5);
      EXPECT_NEAR(b, tau, 2e-5);
      // Mode 0 converted once: mode 1 with the measured angles puts the
      // point at the same place.
      DecalerEtMesurerCoin(t.A, t.B, t.C, 2.5f, alpha, tau, a, b);
      EXPECT_NEAR(distance3d(DecalerPointCoin(t.A, t.B, t.C, 2.5f, a, b, 1),
                             DecalerPointCoin(t.A, t.B, t.C, 2.5f, alpha, tau, 0)),
                  0, 1e-4)
          << alpha << " " << tau;
    }
  }
  // In the plane of the right triangle: mode 1 turns towards the head's
  // side, mode 2 away from it.
  const t_vect3 q1 = DecalerPointCoin(kDroit.A, kDroit.B, kDroit.C, 1, 0.5f, 0, 1);
  const t_vect3 q2 = DecalerPointCoin(kDroit.A, kDroit.B, kDroit.C, 1, 0.5f, 0, 2);
  EXPECT_LT((q1.z - 10) * (q2.z - 10), 0);
  EXPECT_NEAR(q1.x, q2.x, 1e-6);
}

TEST(DecalerPointCoin, DegenerateTriangleGivesTheCorner) {
  const Triangle t{{0, 0, 0}, {0, 0, 10}, {0, 0, 5}};
  for (int mode : {0, 1, 2}) {
    const t_vect3 q = DecalerPointCoin(t.A, t.B, t.C, 3, 0.4f, 0.2f, mode);
    EXPECT_EQ(q, t.B);
  }
  float a = 0, b = 0;
  DecalerEtMesurerCoin(t.A, t.B, t.C, 3, 0.4f, 0.2f, a, b);
  EXPECT_NEAR(a, kPi / 2, 1e-6);
  EXPECT_NEAR(b, kPi / 2, 1e-6);
}

}  // namespace
