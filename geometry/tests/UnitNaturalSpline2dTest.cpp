#include "geometry/splines/UnitNaturalSpline2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Type = BoundaryNaturalSplineType2;

t_liste_vect2 points(const std::vector<t_vect2>& v) {
  t_liste_vect2 l;
  for (const t_vect2& p : v) l.Ajouter(p);
  return l;
}

T_NaturalSpline2d ajuste(Type type, const std::vector<t_vect2>& v) {
  T_NaturalSpline2d s(type);
  s.RemplirAvec(points(v));
  return s;
}

// The parameter of point k of m + 1, as the fit stores it.
float parametre(int k, int m) { return static_cast<float>(static_cast<long double>(k) / m); }

void attendrePoint(const t_vect2& obtenu, const t_vect2& attendu, float tol = 1e-5f) {
  EXPECT_NEAR(obtenu.x, attendu.x, tol);
  EXPECT_NEAR(obtenu.y, attendu.y, tol);
}

bool fini(const t_vect2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

const std::vector<t_vect2> kArc = {{0, 0}, {1, 1}, {2, 0}};

}  // namespace

// ---------------------------------------------------------------------------
// Fitting and evaluation

// Hand-solved three-point splines: free ends give B_0 = (2, 3), C_0 = 0,
// D_0 = (0, -4) on the first half (y = 3u - 4u^3); clamped ends start with
// the tangent A_1 - A_0 = (1, 1).
TEST(NaturalSpline2d, ThreePointsKnownValues) {
  struct Cas {
    Type type;
    float t;
    t_vect2 attendu;
  };
  const Cas cas[] = {
      {Type::BT2_FREE, 0.0f, {0, 0}},          {Type::BT2_FREE, 0.1f, {0.2f, 0.296f}},
      {Type::BT2_FREE, 0.25f, {0.5f, 0.6875f}}, {Type::BT2_FREE, 0.4f, {0.8f, 0.944f}},
      {Type::BT2_FREE, 0.5f, {1, 1}},           {Type::BT2_FREE, 0.75f, {1.5f, 0.6875f}},
      {Type::BT2_FREE, 0.9f, {1.8f, 0.296f}},   {Type::BT2_FREE, 1.0f, {2, 0}},
      {Type::BT2_CLAMPED, 0.25f, {0.40625f, 0.5625f}}, {Type::BT2_CLAMPED, 0.5f, {1, 1}},
      {Type::BT2_CLAMPED, 0.75f, {1.59375f, 0.5625f}},
  };
  const T_NaturalSpline2d libre = ajuste(Type::BT2_FREE, kArc);
  const T_NaturalSpline2d encastree = ajuste(Type::BT2_CLAMPED, kArc);
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " t=" + std::to_string(c.t));
    const T_NaturalSpline2d& s = c.type == Type::BT2_FREE ? libre : encastree;
    EXPECT_TRUE(s.EstOk());
    attendrePoint(s.Point_a(c.t), c.attendu);
  }
  EXPECT_EQ(libre.nbPoles(), 3);
  EXPECT_FLOAT_EQ(libre.GetLc(), 2.0f);
}

// Zero second derivative at the free ends; the clamped start follows the
// first chord per unit of parameter.
TEST(NaturalSpline2d, EndConditions) {
  const T_NaturalSpline2d libre = ajuste(Type::BT2_FREE, {{0, 0}, {1, 3}, {2, -1}, {4, 0}, {5, 2}});
  // One-sided second derivative from four samples of the end segment, exact
  // for a cubic; the interior second derivatives run in the hundreds.
  const float h = 0.02f;
  for (const float signe : {1.0f, -1.0f}) {
    const float bout = signe > 0 ? 0.0f : 1.0f;
    t_vect2 f[4];
    for (int k = 0; k < 4; ++k) f[k] = libre.Point_a(bout + signe * static_cast<float>(k) * h);
    for (int c = 0; c < 2; ++c) {
      EXPECT_NEAR((2 * f[0][c] - 5 * f[1][c] + 4 * f[2][c] - f[3][c]) / (h * h), 0.0f, 0.5f);
    }
  }
  const float yMilieu = libre.Point_a(0.5f).y;
  const float courbureMilieu = (libre.Point_a(0.5f - h).y - 2 * yMilieu + libre.Point_a(0.5f + h).y) / (h * h);
  EXPECT_GT(std::fabs(courbureMilieu), 20.0f);
  const T_NaturalSpline2d encastree = ajuste(Type::BT2_CLAMPED, {{0, 0}, {1, 3}, {2, -1}, {4, 0}, {5, 2}});
  // First derivative from four samples, exact for a cubic: A_1 - A_0 at the
  // start, A_m - A_m-1 at the end.
  for (const float signe : {1.0f, -1.0f}) {
    const float bout = signe > 0 ? 0.0f : 1.0f;
    t_vect2 f[4];
    for (int k = 0; k < 4; ++k) f[k] = encastree.Point_a(bout + signe * static_cast<float>(k) * h);
    const t_vect2 tangente{signe * (-11 * f[0].x + 18 * f[1].x - 9 * f[2].x + 2 * f[3].x) / (6 * h),
                           signe * (-11 * f[0].y + 18 * f[1].y - 9 * f[2].y + 2 * f[3].y) / (6 * h)};
    attendrePoint(tangente, signe > 0 ? t_vect2{1, 3} : t_vect2{1, 2}, 2e-3f);
  }
}

TEST(NaturalSpline2d, PassesExactlyThroughItsPoints) {
  const std::vector<std::vector<t_vect2>> jeux = {
      {{0, 0}, {5, 0}},
      kArc,
      {{0, 0}, {0.3f, 0.2f}, {1.7f, 0.21f}, {2, -0.4f}, {10, 3}, {11, 3.5f}},
      {{1, 1}, {1, 1}, {2, 5}, {2, 5}, {3, 0}},  // repeated points
      {{-3, 2}, {4, 4}, {-3, 2}},                // ends at its start
      {{1e4f, -2e4f}, {1.5e4f, -2.1e4f}, {1.7e4f, -1.9e4f}, {2e4f, -2e4f}},
  };
  for (const Type type : {Type::BT2_FREE, Type::BT2_CLAMPED, Type::BT2_CLOSED}) {
    for (const auto& jeu : jeux) {
      SCOPED_TRACE("type " + std::to_string(static_cast<int>(type)) + ", " + std::to_string(jeu.size()) +
                   " points");
      const T_NaturalSpline2d s = ajuste(type, jeu);
      const int m = static_cast<int>(jeu.size()) - 1;
      for (int k = 0; k <= m; ++k) {
        EXPECT_EQ(s.Point_a(parametre(k, m)), jeu[static_cast<std::size_t>(k)]) << "point " << k;
        EXPECT_EQ(s.ListePoints(k), jeu[static_cast<std::size_t>(k)]);
      }
      for (int k = 0; k <= 100; ++k) EXPECT_TRUE(fini(s.Point_a(parametre(k, 100))));
    }
  }
}

TEST(NaturalSpline2d, StraightLinesStayStraight) {
  struct Cas {
    std::vector<t_vect2> points;
    bool uniforme;  // evenly spaced: the curve is the line at uniform speed
  };
  const Cas cas[] = {
      {{{0, 0}, {1, 2}, {2, 4}, {3, 6}}, true},
      {{{0, 0}, {1, 2}, {3, 6}, {3.5f, 7}, {10, 20}}, false},
      {{{2, -1}, {2, 0}, {2, 5}}, false},  // vertical
      {{{-1, -1}, {-2, -2}, {-2.5f, -2.5f}, {-4, -4}}, false},
  };
  for (const Type type : {Type::BT2_FREE, Type::BT2_CLAMPED}) {
    for (const Cas& c : cas) {
      SCOPED_TRACE("type " + std::to_string(static_cast<int>(type)) + ", " + std::to_string(c.points.size()) +
                   " points");
      const T_NaturalSpline2d s = ajuste(type, c.points);
      const t_vect2 A = c.points.front();
      const t_vect2 Z = c.points.back();
      const float L = std::hypot(Z.x - A.x, Z.y - A.y);
      for (int k = 0; k <= 200; ++k) {
        const float t = parametre(k, 200);
        const t_vect2 P = s.Point_a(t);
        const float ecart = ((Z.x - A.x) * (P.y - A.y) - (Z.y - A.y) * (P.x - A.x)) / L;
        EXPECT_NEAR(ecart, 0.0f, 1e-5f * L) << "t = " << t;
        EXPECT_NEAR(s.Creux_a_t(t), 0.0f, 1e-6f);
        if (c.uniforme && type == Type::BT2_FREE) attendrePoint(P, {A.x + t * (Z.x - A.x), A.y + t * (Z.y - A.y)});
      }
    }
  }
}

TEST(NaturalSpline2d, EvaluationIsClampedToTheParameterRange) {
  for (const Type type : {Type::BT2_FREE, Type::BT2_CLAMPED, Type::BT2_CLOSED}) {
    const T_NaturalSpline2d s = ajuste(type, kArc);
    for (const float t : {-1.0f, -1e-7f, 0.0f}) EXPECT_EQ(s.Point_a(t), (t_vect2{0, 0}));
    for (const float t : {1.0f, 1.0000001f, 2.0f, 1e30f, std::numeric_limits<float>::infinity()}) {
      EXPECT_EQ(s.Point_a(t), (t_vect2{2, 0}));
    }
    EXPECT_EQ(s.Point_a(-std::numeric_limits<float>::infinity()), (t_vect2{0, 0}));
  }
}

// Two points: the straight segment between them, clamped beyond.
TEST(NaturalSpline2d, TwoPointsGiveTheSegment) {
  for (const Type type : {Type::BT2_FREE, Type::BT2_CLAMPED}) {
    const T_NaturalSpline2d s = ajuste(type, {{1, 1}, {3, 5}});
    EXPECT_TRUE(s.EstOk());
    attendrePoint(s.Point_a(0.25f), {1.5f, 2.0f});
    attendrePoint(s.Point_a(0.5f), {2.0f, 3.0f});
    EXPECT_EQ(s.Point_a(2.0f), (t_vect2{3, 5}));
  }
}

TEST(NaturalSpline2d, DepthAgainstTheChord) {
  const T_NaturalSpline2d s = ajuste(Type::BT2_FREE, kArc);
  EXPECT_NEAR(s.Creux_a_t(0.5f), 0.5f, 1e-6f);  // left of the chord: positive
  EXPECT_NEAR(s.Creux_a_t(0.25f), 0.6875f / 2, 1e-6f);
  EXPECT_EQ(s.Creux_a_t(0.0f), 0.0f);
  EXPECT_EQ(s.Creux_a_t(1.0f), 0.0f);
  const T_NaturalSpline2d inverse = ajuste(Type::BT2_FREE, {{2, 0}, {1, 1}, {0, 0}});
  EXPECT_NEAR(inverse.Creux_a_t(0.5f), -0.5f, 1e-6f);
  // A tilted chord of length 5: the same shape scaled and turned.
  const T_NaturalSpline2d incline = ajuste(Type::BT2_FREE, {{0, 0}, {0.5f, 3.5f}, {3, 4}});
  EXPECT_NEAR(incline.Creux_a_t(0.5f), (3 * 3.5f - 4 * 0.5f) / 25, 1e-6f);
}

// ---------------------------------------------------------------------------
// Degenerate input: a defined result, and EstOk says whether it is a curve.

TEST(NaturalSpline2d, DegenerateInput) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Cas {
    const char* nom;
    Type type;
    std::vector<t_vect2> points;
    bool ok;
    int nbPoles;
    t_vect2 milieu;  // Point_a(0.5)
    float creux;     // Creux_a_t(0.5)
  };
  const Cas cas[] = {
      {"no point", Type::BT2_FREE, {}, false, -1, {0, 0}, 0},
      {"one point", Type::BT2_FREE, {{3, 4}}, false, 1, {3, 4}, 0},
      {"one point clamped", Type::BT2_CLAMPED, {{3, 4}}, false, 1, {3, 4}, 0},
      {"two equal points", Type::BT2_FREE, {{3, 4}, {3, 4}}, true, 2, {3, 4}, 0},
      {"equal ends", Type::BT2_FREE, {{0, 0}, {1, 0}, {2, 2}, {1, 3}, {0, 0}}, true, 5, {2, 2}, 0},
      {"all equal", Type::BT2_CLAMPED, {{1, 1}, {1, 1}, {1, 1}}, true, 3, {1, 1}, 0},
      // Closed ends are not settled: refused, drawn as the polyline.
      {"closed", Type::BT2_CLOSED, {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}}, false, 5, {2, 0}, 0},
      {"closed between points", Type::BT2_CLOSED, {{0, 0}, {2, 2}, {4, 0}}, false, 3, {2, 2}, 0.5f},
      // The solve overflows: refused, drawn as the polyline.
      {"overflow", Type::BT2_FREE, {{0, 0}, {3e38f, 3e38f}, {0, 0}}, false, 3, {3e38f, 3e38f}, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    const T_NaturalSpline2d s = ajuste(c.type, c.points);
    EXPECT_EQ(s.EstOk(), c.ok);
    EXPECT_EQ(s.nbPoles(), c.nbPoles);
    const t_vect2 P = s.Point_a(0.5f);
    ASSERT_TRUE(fini(P));
    attendrePoint(P, c.milieu);
    EXPECT_NEAR(s.Creux_a_t(0.5f), c.creux, 1e-6f);
    for (const float t : {-1.0f, 0.0f, 0.3f, 0.77f, 1.0f, 2.0f}) {
      EXPECT_TRUE(fini(s.Point_a(t)));
      EXPECT_TRUE(std::isfinite(s.Creux_a_t(t)));
    }
  }
  // Points that are not finite are refused.
  for (const float v : {nan, inf}) {
    const T_NaturalSpline2d s = ajuste(Type::BT2_FREE, {{0, 0}, {1, v}, {2, 0}});
    EXPECT_FALSE(s.EstOk());
    EXPECT_EQ(s.Point_a(0.0f), (t_vect2{0, 0}));
  }
  // Between two tabulated points of the closed spline: on its chord.
  attendrePoint(ajuste(Type::BT2_CLOSED, {{0, 0}, {2, 2}, {4, 0}}).Point_a(0.25f), {1, 1});
}

// A refused fit never lets the base measures run on it.
TEST(NaturalSpline2d, BaseMeasuresRunOnlyOnAUsableFit) {
  const T_NaturalSpline2d arc = ajuste(Type::BT2_FREE, {{0, 0}, {2.5f, 0.8f}, {5, 1}, {7.5f, 0.8f}, {10, 0}});
  float front = -9, draft = -9, camber = -9, back = -9, entry = -9, exit = -9, camber50 = -9;
  ASSERT_TRUE(arc.SortirValeur(front, draft, camber, back, entry, exit, camber50));
  EXPECT_NEAR(camber, 0.1f, 1e-3f);
  EXPECT_NEAR(draft, 0.5f, 1e-2f);
  EXPECT_NEAR(entry, exit, 1e-2f);
  EXPECT_GT(arc.GetLDev(), 10.0f);
  EXPECT_NEAR(ajuste(Type::BT2_FREE, {{0, 0}, {3, 4}}).GetLDev(), 5.0f, 1e-5f);

  for (const T_NaturalSpline2d& s :
       {T_NaturalSpline2d(Type::BT2_FREE), ajuste(Type::BT2_FREE, {{3, 4}}), ajuste(Type::BT2_CLOSED, kArc),
        ajuste(Type::BT2_FREE, {{0, 0}, {3e38f, 3e38f}, {0, 0}})}) {
    float v[7] = {-9, -9, -9, -9, -9, -9, -9};
    EXPECT_FALSE(s.SortirValeur(v[0], v[1], v[2], v[3], v[4], v[5], v[6]));
    for (const float x : v) EXPECT_EQ(x, -9.0f);
    EXPECT_EQ(s.GetLDev(), 0.0f);
  }
}

// ---------------------------------------------------------------------------
// State, emptying and copies

TEST(NaturalSpline2d, LifeCycle) {
  T_NaturalSpline2d s(Type::BT2_FREE);
  EXPECT_EQ(s.nbPoles(), -1);
  EXPECT_FALSE(s.EstOk());
  EXPECT_EQ(s.Point_a(0.5f), (t_vect2{0, 0}));
  EXPECT_EQ(s.ListePoints(0), (t_vect2{0, 0}));
  EXPECT_EQ(s.GetLc(), 0.0f);
  EXPECT_EQ(s.Creux_a_t(0.5f), 0.0f);

  s.RemplirAvec(points(kArc));
  EXPECT_TRUE(s.EstOk());
  EXPECT_THROW(s.ListePoints(3), std::out_of_range);
  EXPECT_THROW(s.ListePoints(-1), std::out_of_range);

  // Emptied: the lists stay (0 points) and the spline is no longer usable.
  s.vider();
  EXPECT_EQ(s.nbPoles(), 0);
  EXPECT_FALSE(s.EstOk());
  EXPECT_EQ(s.Point_a(0.5f), (t_vect2{0, 0}));
  EXPECT_EQ(s.GetLc(), 0.0f);
  EXPECT_THROW(s.ListePoints(0), std::out_of_range);

  // A refit replaces everything, and a refit with fewer points too.
  s.RemplirAvec(points({{0, 0}, {1, 2}, {2, 0}, {3, 2}}));
  EXPECT_TRUE(s.EstOk());
  EXPECT_EQ(s.Point_a(parametre(1, 3)), (t_vect2{1, 2}));
  s.RemplirAvec(points({{5, 5}, {6, 5}}));
  EXPECT_EQ(s.nbPoles(), 2);
  attendrePoint(s.Point_a(0.5f), {5.5f, 5});
  s.RemplirAvec(t_liste_vect2());
  EXPECT_EQ(s.nbPoles(), 0);
  EXPECT_FALSE(s.EstOk());
}

TEST(NaturalSpline2d, CopiesAreWholeAndIndependent) {
  const std::vector<t_vect2> jeu = {{0, 0}, {1, 3}, {2, -1}, {4, 0}};
  T_NaturalSpline2d encastree = ajuste(Type::BT2_CLAMPED, jeu);
  const T_NaturalSpline2d reference = ajuste(Type::BT2_CLAMPED, jeu);

  const std::unique_ptr<t_Spline> copie = encastree.GetCopie();
  ASSERT_NE(dynamic_cast<T_NaturalSpline2d*>(copie.get()), nullptr);
  T_NaturalSpline2d transferee(Type::BT2_FREE);
  transferee.TransfererFrom(encastree);
  encastree.RemplirAvec(points({{9, 9}, {8, 8}}));
  for (const t_Spline* s : {static_cast<const t_Spline*>(copie.get()), static_cast<const t_Spline*>(&transferee)}) {
    EXPECT_TRUE(s->EstOk());
    EXPECT_EQ(s->nbPoles(), 4);
    for (const float t : {0.1f, 0.45f, 0.8f}) EXPECT_EQ(s->Point_a(t), reference.Point_a(t));
  }
  // The boundary type came along: a refit of the transferred spline is
  // clamped.
  transferee.RemplirAvec(points(jeu));
  EXPECT_EQ(transferee.Point_a(0.2f), reference.Point_a(0.2f));

  // From a spline without lists: the lists go.
  transferee.TransfererFrom(T_NaturalSpline2d(Type::BT2_FREE));
  EXPECT_EQ(transferee.nbPoles(), -1);
  EXPECT_FALSE(transferee.EstOk());

  // Assignment and self-transfer.
  T_NaturalSpline2d affectee(Type::BT2_FREE);
  affectee = reference;
  EXPECT_EQ(affectee.Point_a(0.3f), reference.Point_a(0.3f));
  affectee.TransfererFrom(affectee);
  EXPECT_EQ(affectee.Point_a(0.3f), reference.Point_a(0.3f));
}

TEST(NaturalSpline2d, TransferFromAPolarSplineChangesNothing) {
  T_NaturalSpline2d s = ajuste(Type::BT2_FREE, kArc);
  T_Spolaire polaire;
  polaire.RemplirAvec(points({{0, 0}, {5, 1}, {10, 0}}));
  s.TransfererFrom(polaire);
  EXPECT_EQ(s.nbPoles(), 3);
  EXPECT_TRUE(s.EstOk());
  attendrePoint(s.Point_a(0.25f), {0.5f, 0.6875f});

  // Held through the base, in the owned list of splines.
  T_ListeSpline liste;
  liste.Ajouter(s.GetCopie());
  const T_ListeSpline copieListe(liste);
  attendrePoint(copieListe.GET_element(0).Point_a(0.75f), {1.5f, 0.6875f});
}
