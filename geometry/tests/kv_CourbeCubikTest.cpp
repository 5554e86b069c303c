/*
 * Checks the cubic curve, which is described by eight shape parameters and a mode that decides how
 * they become depths. Each test sets parameters on a fixed chord, then evaluates depths, reads or
 * moves control points, or transforms the curve, and compares with the formulas written out. The
 * modes share the parameters, so a switch of mode recomputes the shape without losing them. Later
 * tests cover conversion from other curves, fitting to a 3D polyline, the end angles and the
 * refusal of non-finite values.
 */
#include "geometry/curves/kv_CourbeCubik.h"

#include "geometry/curves/kv_CourbeParabole.h"
#include "geometry/tests/CourbeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

using courbetest::CourbeAutre;
using courbetest::expectNear;

// The fields follow the argument order of set_VaPoC1C2TavTarPotavPotar, so brace lists read like
// that call. va and po place the top; c1, tav, potav shape the side before it, and c2, tar, potar
// the side after it.
struct Parametres {
  float va, po, c1, c2, tav, tar, potav, potar;
};

// Chord (0, 0, 0) -> (2, 0, 0), vectdir its plan perpendicular (0, 2, 0).
t_courbe_cubik cubique(int mode, const Parametres& p) {
  t_courbe_cubik c({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
  c.set_VaPoC1C2TavTarPotavPotar(p.va, p.po, p.c1, p.c2, p.tav, p.tar, p.potav, p.potar);
  c.SetMode(mode);
  return c;
}

// An uneven shape, so that swapped sides show: the top is at (0.4, 0.12), with 0.084 at abscissa
// 0.2 and 0.096 at 0.7.
const Parametres kForme{0.12f, 0.4f, 0.7f, 0.8f, 1.3f, 1.1f, 1.0f, 1.0f};

// Reads the stored values as they are now. In mode 0 an evaluation may already have changed Po.
Parametres lire(const t_courbe_cubik& c) {
  return {c.GetVa(), c.GetPo(), c.GetC1(), c.GetC2(), c.GetTav(), c.GetTar(), c.GetPoTav(), c.GetPoTar()};
}

// A tol of 0 checks that the parameters are untouched; quoi tells which case of a loop failed.
void expectParametres(const t_courbe_cubik& c, const Parametres& p, float tol, const std::string& quoi = "") {
  const Parametres l = lire(c);
  EXPECT_NEAR(l.va, p.va, tol) << quoi << " Va";
  EXPECT_NEAR(l.po, p.po, tol) << quoi << " Po";
  EXPECT_NEAR(l.c1, p.c1, tol) << quoi << " C1";
  EXPECT_NEAR(l.c2, p.c2, tol) << quoi << " C2";
  EXPECT_NEAR(l.tav, p.tav, tol) << quoi << " Tav";
  EXPECT_NEAR(l.tar, p.tar, tol) << quoi << " Tar";
  EXPECT_NEAR(l.potav, p.potav, tol) << quoi << " PoTav";
  EXPECT_NEAR(l.potar, p.potar, tol) << quoi << " PoTar";
}

}  // namespace

TEST(CourbeCubik, NewCurveIsFlatModeZero) {
  const t_courbe_cubik c({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  EXPECT_EQ(c.Gettype_courbe(), t_type_courbe::cubik);
  EXPECT_EQ(c.Mode(), 0);
  expectParametres(c, {0, 0.5f, 0.75f, 0.75f, 1.2f, 1.2f, 1, 1}, 0);
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(c.Creux_a(i / 10.0f), 0.0f);
  // The count is 7 while ids 0 to 7 are valid: id 7 is the active point, which slides along the
  // curve and does not shape it.
  EXPECT_EQ(c.GetNbPointsControle(), 7);
  EXPECT_TRUE(c.IsIdPointControleValide(0));
  EXPECT_TRUE(c.IsIdPointControleValide(7));
  EXPECT_FALSE(c.IsIdPointControleValide(8));
  EXPECT_FALSE(c.IsIdPointControleValide(-1));
}

TEST(CourbeCubik, ModeZeroThroughItsFiveKnots) {
  const t_courbe_cubik c = cubique(0, kForme);
  const float po = kForme.po;
  const float va = kForme.va;
  // The middle knots lie halfway between the top and each end, at abscissas 0.2 and 0.7, and C1
  // and C2 give their depths as fractions of Va.
  const t_vect2 noeuds[] = {{0, 0}, {po / 2, kForme.c1 * va}, {po, va}, {(1 + po) / 2, kForme.c2 * va}, {1, 0}};
  for (const t_vect2& n : noeuds) EXPECT_NEAR(c.Creux_a(n.x), n.y, 2e-6) << n.x;
  // End slopes: C1 Va / (Po/2) Tav at 0, -C2 Va / ((1 - Po)/2) Tar at 1.
  const float h = 1e-3f;
  // The expected slope is 0.084 / 0.2 * 1.3 = 0.546. The tolerance is wide because the difference
  // over h only approaches the slope at the end.
  EXPECT_NEAR(c.Creux_a(h) / h, kForme.c1 * va / (po / 2) * kForme.tav, 2e-3);
  EXPECT_NEAR(-c.Creux_a(1 - h) / h, -kForme.c2 * va / ((1 - po) / 2) * kForme.tar, 2e-3);
  // The 3D point: chord point plus depth times vectdir.
  expectNear(c.Point_a(po), {2 * po, 2 * va, 0}, 1e-5);
}

TEST(CourbeCubik, ModeZeroClampsTheTopPositionOnEvaluation) {
  for (const auto& [po, attendu] : {std::pair{0.0f, 0.001f}, {-0.3f, 0.001f}, {1.0f, 0.999f}, {0.5f, 0.5f}}) {
    t_courbe_cubik c = cubique(0, kForme);
    c.SetPo(po);
    // The setter stores Po as given; the first evaluation then writes the limited value back. The
    // getter is therefore read both before and after Creux_a, and the order matters.
    EXPECT_EQ(c.GetPo(), po);
    const float d = c.Creux_a(0.3f);
    EXPECT_TRUE(std::isfinite(d));
    // Limits of 0.001 and 0.999 keep the knot spacings Po/2 and (1 - Po)/2 above zero.
    EXPECT_FLOAT_EQ(c.GetPo(), attendu);
  }
  // Other modes keep it.
  t_courbe_cubik c = cubique(1, kForme);
  c.SetPo(0.0f);
  c.Creux_a(0.3f);
  EXPECT_EQ(c.GetPo(), 0.0f);
}

TEST(CourbeCubik, ModeOneThroughItsSevenPoles) {
  const t_courbe_cubik c = cubique(1, kForme);
  const float po = kForme.po;
  const float va = kForme.va;
  // The two extra poles bend the curve near the ends. The first is at abscissa 0.2 * 1 / 3 = 0.067
  // and depth 0.12 * 0.7 * 1.3 / 4 = 0.0273.
  const t_vect2 poles[] = {
      {0, 0},
      {po * 0.5f * kForme.potav / 3, va * kForme.c1 * kForme.tav * 0.25f},
      {po * 0.5f, va * kForme.c1},
      {po, va},
      {1 - (1 - po) * 0.5f, va * kForme.c2},
      {1 - (1 - po) * 0.5f * kForme.potar / 3, va * kForme.c2 * kForme.tar * 0.25f},
      {1, 0},
  };
  for (const t_vect2& p : poles) EXPECT_NEAR(c.Creux_a(p.x), p.y, 1e-5) << p.x;
  // Between the poles it is smooth and differs from mode 0.
  const t_courbe_cubik zero = cubique(0, kForme);
  // Without this check, a mode 1 that fell back to the mode 0 formula could pass at the poles both
  // modes share.
  EXPECT_GT(std::abs(c.Creux_a(0.05f) - zero.Creux_a(0.05f)), 1e-4);

  // Coincident poles make the system singular: a flat curve.
  t_courbe_cubik s = cubique(1, kForme);
  // With Po = 0 the first four poles all have abscissa 0, so no single interpolating polynomial
  // exists.
  s.SetPo(0.0f);
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(s.Creux_a(i / 10.0f), 0.0f);
}

TEST(CourbeCubik, BezierModesThroughTheirAnchors) {
  const float po = kForme.po;
  const float va = kForme.va;
  struct Cas {
    int mode;
    std::vector<t_vect2> ancres;
  };
  // Mode 2 passes through the halfway points as well, while mode 3 only meets the ends and the
  // top; there C1 and C2 place handles instead.
  const Cas cas[] = {
      {2, {{0, 0}, {po / 2, kForme.c1 * va}, {po, va}, {(1 + po) / 2, kForme.c2 * va}, {1, 0}}},
      {3, {{0, 0}, {po, va}, {1, 0}}},
  };
  for (const Cas& k : cas) {
    const t_courbe_cubik c = cubique(k.mode, kForme);
    for (const t_vect2& a : k.ancres) EXPECT_NEAR(c.Creux_a(a.x), a.y, 1e-6) << k.mode << " " << a.x;
    // The entry and exit slopes are the ones the parameters announce.
    const float h = 1e-3f;
    // Depth over h is the tangent of the end angle, turned into degrees to match
    // angleDegresParametres.
    const float entree = std::atan(c.Creux_a(h) / h) * 180 / std::numbers::pi_v<float>;
    const float sortie = std::atan(c.Creux_a(1 - h) / h) * 180 / std::numbers::pi_v<float>;
    EXPECT_NEAR(entree, angleDegresParametres(k.mode, kForme.tav, va, po, kForme.c1, kForme.potav), 0.5) << k.mode;
    // The exit is treated as an entry seen from the far end, so it takes 1 - po with C2, Tar and
    // PoTar.
    EXPECT_NEAR(sortie, angleDegresParametres(k.mode, kForme.tar, va, 1 - po, kForme.c2, kForme.potar), 0.5)
        << k.mode;
    // A smooth line: no step between neighbouring samples.
    for (int i = 0; i < 100; ++i) {
      // The samples are 0.01 apart and the steepest announced slope is 0.546, a step of about
      // 0.0055. A jump between two elements would go past the limit.
      EXPECT_LT(std::abs(c.Creux_a((i + 1) / 100.0f) - c.Creux_a(i / 100.0f)), 0.01f) << k.mode << " " << i;
    }
  }
}

TEST(CourbeCubik, BezierModesWithDegenerateParameters) {
  Parametres plat = kForme;
  plat.va = 0;
  Parametres enTete = kForme;
  enTete.po = 0;
  Parametres enQueue = kForme;
  enQueue.po = 1;
  Parametres c1Un = kForme;
  // With C1 = 1 the halfway anchor is as deep as the top, so the line between them is level.
  c1Un.c1 = 1;
  for (const int mode : {2, 3}) {
    // Po at 0 or 1 leaves one side with no width. Each of these shapes must still give finite
    // depths, and Va = 0 exactly zero ones.
    for (const Parametres& p : {plat, enTete, enQueue, c1Un}) {
      const t_courbe_cubik c = cubique(mode, p);
      for (int i = 0; i <= 20; ++i) {
        const float d = c.Creux_a(i / 20.0f);
        EXPECT_TRUE(std::isfinite(d)) << mode << " " << i;
        if (p.va == 0) {
          EXPECT_EQ(d, 0.0f);
        }
      }
    }
  }
}

TEST(CourbeCubik, ParametrisedModeTwoRunsAlongThePath) {
  t_courbe_cubik c = cubique(2, kForme);
  const float po = kForme.po;
  const float va = kForme.va;
  // Taken before the flag is set, this point is at chord abscissa 0.25. With the flag the same
  // argument gives abscissa 0.2, the end of the first element.
  const t_vect3 horsParametre = c.Point_a(0.25f);
  c.SetCourbeParametree(true);
  // Each of the four elements takes a quarter of the parameter.
  expectNear(c.Point_a(0.0f), c.Point1(), 1e-6, "start");
  expectNear(c.Point_a(0.25f), c.Creux_to_point(po / 2, kForme.c1 * va), 1e-6, "A1");
  expectNear(c.Point_a(0.5f), c.Creux_to_point(po, va), 1e-6, "top");
  expectNear(c.Point_a(0.75f), c.Creux_to_point((1 + po) / 2, kForme.c2 * va), 1e-6, "A3");
  expectNear(c.Point_a(1.0f), c.Point2(), 1e-6, "end");
  EXPECT_NEAR(horsParametre.x, 0.5f, 1e-6);  // chord abscissa 0.25 on a chord of 2
  // Past the ends the parameter is held at them.
  expectNear(c.Point_a(1.001f), c.Point2(), 1e-6, "past the end");
  // Other modes keep the chord abscissa.
  c.SetMode(3);
  expectNear(c.Point_a(0.25f), c.Creux_to_point(0.25f, c.Creux_a(0.25f)), 1e-6, "mode 3");
}

TEST(CourbeCubik, UnknownModeIsFlat) {
  t_courbe_cubik c = cubique(7, kForme);
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(c.Creux_a(i / 10.0f), 0.0f);
  // In an unknown mode the slope points have no position, so the 9s must survive.
  for (const int id : {5, 6}) {
    t_vect2 a{9, 9};
    t_vect2 p{9, 9};
    c.Posi_PointControle_adim(id, a);
    c.Posi_PointControle(id, p);
    EXPECT_EQ(a, (t_vect2{9, 9}));
    EXPECT_EQ(p, (t_vect2{9, 9}));
  }
  // The modes' data follow the mode.
  c.SetMode(0);
  // The parameters were kept all along, so the curve has its top again once the mode is known.
  EXPECT_NEAR(c.Creux_a(kForme.po), kForme.va, 1e-6);
}

TEST(CourbeCubik, ControlPointPositionsByMode) {
  const Parametres p{0.1f, 0.4f, 0.5f, 0.6f, 1.5f, 2.0f, 0.9f, 1.2f};
  struct Cas {
    int mode, id;
    t_vect2 attendu;
  };
  // In modes 0 to 2, ids 3 and 4 are the halfway points and ids 5 and 6 sit a third of the way
  // towards them: 0.4 / 6 = 0.067 in mode 0, and 0.06 in mode 1 through PoTav 0.9. In mode 3, ids
  // 3 and 4 slide along the depth of the top: 0.4 - 0.5 * 0.4 = 0.2.
  const Cas cas[] = {
      {0, 1, {0.4f, 0.1f}},
      {0, 3, {0.2f, 0.05f}},
      {0, 4, {0.7f, 0.06f}},
      {0, 5, {0.4f / 6, 0.05f * 1.5f / 3}},
      {0, 6, {1 - 0.6f / 6, 0.06f * 2.0f / 3}},
      {1, 5, {0.2f * 0.9f / 3, 0.05f * 1.5f / 3}},
      {2, 6, {1 - 0.3f * 1.2f / 3, 0.06f * 2.0f / 3}},
      {3, 3, {0.4f - 0.5f * 0.4f, 0.1f}},
      {3, 4, {0.4f + 0.6f * 0.6f, 0.1f}},
      {3, 5, {0.9f * 0.4f, 0.15f}},
      {3, 6, {1 - 0.6f * 1.2f, 0.2f}},
      {2, 0, {0, 0}},
      {2, 2, {1, 0}},
  };
  for (const Cas& k : cas) {
    const t_courbe_cubik c = cubique(k.mode, p);
    t_vect2 a{9, 9};
    t_vect2 plan{9, 9};
    c.Posi_PointControle_adim(k.id, a);
    c.Posi_PointControle(k.id, plan);
    const std::string quoi = "mode " + std::to_string(k.mode) + " id " + std::to_string(k.id);
    EXPECT_NEAR(a.x, k.attendu.x, 1e-6) << quoi;
    EXPECT_NEAR(a.y, k.attendu.y, 1e-6) << quoi;
    // The chord and vectdir are both 2 long, so plan coordinates are twice the relative ones.
    EXPECT_NEAR(plan.x, 2 * k.attendu.x, 1e-6) << quoi;
    EXPECT_NEAR(plan.y, 2 * k.attendu.y, 1e-6) << quoi;
  }
  // The active point.
  t_courbe_cubik c = cubique(0, p);
  c.Settemps_actif(0.3f);
  t_vect2 a;
  t_vect2 plan;
  c.Posi_PointControle_adim(7, a);
  c.Posi_PointControle(7, plan);
  // Id 7 takes its depth from the evaluated curve, not from a parameter.
  EXPECT_NEAR(a.y, c.Creux_a(0.3f), 1e-7);
  EXPECT_NEAR(plan.y, c.Point_a(0.3f).y, 1e-7);
}

TEST(CourbeCubik, MovesSolveForTheParameters) {
  // Moving a point of one curve to where that point lies on another curve
  // with the same top gives it the other curve's parameters.
  const Parametres depart{0.1f, 0.4f, 0.5f, 0.6f, 1.5f, 2.0f, 1.0f, 1.0f};
  const Parametres cible{0.1f, 0.4f, 0.8f, 0.7f, 0.9f, 1.4f, 1.1f, 0.8f};
  for (int mode = 0; mode <= 3; ++mode) {
    for (const bool plan : {false, true}) {
      const t_courbe_cubik modele = cubique(mode, cible);
      t_courbe_cubik c = cubique(mode, depart);
      // In modes 0 to 2, C1 and C2 must be solved before the slopes. Id 5 of the target is at
      // depth 0.8 * 0.1 * 0.9 / 3 = 0.024; read with C1 still at 0.5, it would give Tav 1.44
      // instead of 0.9.
      for (const int id : {3, 4, 5, 6}) {
        t_vect2 p;
        if (plan) {
          modele.Posi_PointControle(id, p);
          c.Depl_PointControle(id, p);
        } else {
          modele.Posi_PointControle_adim(id, p);
          c.Depl_PointControle_adim(id, p);
        }
      }
      Parametres attendu = cible;
      if (mode == 0) attendu.potav = attendu.potar = 1.0f;  // mode 0 resets them
      expectParametres(c, attendu, 2e-5f, "mode " + std::to_string(mode) + (plan ? " plan" : " adim"));
    }
  }
}

TEST(CourbeCubik, MovingThePointToItselfChangesNothing) {
  for (const bool plan : {false, true}) {
    // A slanted chord (3, 4) makes the plan conversion mix x and y, so an error in projecting the
    // point back would shift PoTar or Tar.
    t_courbe_cubik c({1, 1, 0}, {4, 5, 0}, {-4, 3, 0});
    c.set_VaPoC1C2TavTarPotavPotar(0.1f, 0.35f, 0.6f, 0.7f, 1.3f, 0.9f, 0.8f, 1.1f);
    c.SetMode(3);
    t_vect2 p;
    if (plan) {
      c.Posi_PointControle(6, p);
      c.Depl_PointControle(6, p);
    } else {
      c.Posi_PointControle_adim(6, p);
      c.Depl_PointControle_adim(6, p);
    }
    EXPECT_NEAR(c.GetPoTar(), 1.1f, 1e-5) << plan;
    EXPECT_NEAR(c.GetTar(), 0.9f, 1e-5) << plan;
  }
}

TEST(CourbeCubik, TopMoveClampsItsPosition) {
  struct Cas {
    t_vect2 cible;
    float po, va;
  };
  // Po is held between 0 and 1 while Va is taken as given, negative values included. The narrower
  // limits of mode 0 belong to evaluation, not to the move.
  const Cas cas[] = {{{1.3f, 0.2f}, 1.0f, 0.2f}, {{-0.2f, 0.05f}, 0.0f, 0.05f}, {{0.6f, -0.1f}, 0.6f, -0.1f}};
  for (const Cas& k : cas) {
    t_courbe_cubik c = cubique(1, kForme);
    c.Depl_PointControle_adim(1, k.cible);
    EXPECT_FLOAT_EQ(c.GetPo(), k.po);
    EXPECT_FLOAT_EQ(c.GetVa(), k.va);
  }
  t_courbe_cubik c = cubique(0, kForme);
  // Moving the active point uses its abscissa and ignores the depth 3; the shape parameters must
  // stay exactly equal.
  c.Depl_PointControle_adim(7, {0.45f, 3});
  EXPECT_FLOAT_EQ(c.temps_actif(), 0.45f);
  expectParametres(c, kForme, 0);
}

TEST(CourbeCubik, MovesThatWouldDivideByZeroAreIgnored) {
  struct Cas {
    const char* nom;
    int mode;
    Parametres p;
    int id;
    bool plan;
  };
  Parametres plat = kForme;
  plat.va = 0;
  Parametres sansC1 = kForme;
  sansC1.c1 = 0;
  Parametres sansC2 = kForme;
  sansC2.c2 = 0;
  Parametres enTete = kForme;
  enTete.po = 0;
  Parametres enQueue = kForme;
  enQueue.po = 1;
  // Each case makes the divisor of the solved parameter zero. C1 is a depth over Va, Tav a depth
  // over C1 * Va, and in mode 3 C1 is a distance over Po. The move must then leave all eight
  // parameters alone, not just the one it solves for.
  const Cas cas[] = {
      {"Va 0, id 3", 0, plat, 3, false}, {"Va 0, id 4", 1, plat, 4, false},
      {"Va 0, id 5", 2, plat, 5, false}, {"Va 0, id 6", 0, plat, 6, false},
      {"Va 0, id 3 plan", 3, plat, 3, true}, {"Va 0, id 4 plan", 3, plat, 4, true},
      {"Va 0, id 6 plan", 3, plat, 6, true}, {"C1 0, id 5", 0, sansC1, 5, false},
      {"C2 0, id 6", 1, sansC2, 6, false},  {"C1 0, id 5 plan", 1, sansC1, 5, true},
      {"C2 0, id 6 plan", 0, sansC2, 6, true}, {"Po 0, id 3", 3, enTete, 3, false},
      {"Po 1, id 4", 3, enQueue, 4, false}, {"Po 0, id 5", 3, enTete, 5, false},
      {"Po 1, id 6", 1, enQueue, 6, false},
  };
  for (const Cas& k : cas) {
    t_courbe_cubik c = cubique(k.mode, k.p);
    const t_vect2 cible{0.3f, 0.05f};
    if (k.plan) {
      // Doubling the target turns it into plan coordinates, so both branches aim at the same
      // point.
      c.Depl_PointControle(k.id, {2 * cible.x, 2 * cible.y});
    } else {
      c.Depl_PointControle_adim(k.id, cible);
    }
    expectParametres(c, k.p, 0, k.nom);
  }
  // In the non-dimensional plane the mode-3 shape points need no depth.
  t_courbe_cubik c = cubique(3, plat);
  c.Depl_PointControle_adim(3, {0.1f, 0});
  // Along the chord, C1 = (0.4 - 0.1) / 0.4 = 0.75, and Va does not enter.
  EXPECT_NEAR(c.GetC1(), 0.75f, 1e-6);
}

TEST(CourbeCubik, ReversalRunsTheSameCurveBackwards) {
  for (const int mode : {0, 1, 2, 3}) {
    t_courbe_cubik c({1, 2, 0}, {5, 4, 0}, {-2, 4, 0});
    c.set_VaPoC1C2TavTarPotavPotar(0.12f, 0.35f, 0.6f, 0.8f, 1.3f, 0.9f, 0.8f, 1.1f);
    c.SetMode(mode);
    t_courbe_cubik r(c);
    r.inverser();
    // Reversal negates Va, because vectdir is negated too, turns Po 0.35 into 0.65, and swaps C1
    // with C2, Tav with Tar and PoTav with PoTar.
    expectParametres(r, {-0.12f, 0.65f, 0.8f, 0.6f, 0.9f, 1.3f, 1.1f, 0.8f}, 1e-7f);
    EXPECT_EQ(r.Point1(), c.Point2());
    EXPECT_EQ(r.vectdir(), (t_vect3{2, -4, 0}));
    for (int i = 0; i <= 10; ++i) {
      const float t = i / 10.0f;
      // Mode 2 shapes its handles one side after the other: near, not exact.
      expectNear(r.Point_a(t), c.Point_a(1 - t), mode == 2 ? 2e-3f : 5e-6f, "mode " + std::to_string(mode));
    }
    r.inverser();
    // Two reversals must bring back the same curve, mode included.
    expectParametres(r, lire(c), 1e-7f);
    EXPECT_EQ(r.Point1(), c.Point1());
    EXPECT_EQ(r.vectdir(), c.vectdir());
    EXPECT_EQ(r.Mode(), mode);
  }
}

TEST(CourbeCubik, StretchKeepsAbsoluteDepthAndOrientation) {
  const t_courbe_cubik c = cubique(0, kForme);
  for (const bool ordre : {true, false}) {
    t_courbe_cubik e(c);
    if (ordre) {
      e.etirer({0, 0, 0}, {4, 0, 0});
    } else {
      e.etirer({4, 0, 0}, {0, 0, 0});
    }
    // Whichever order the two points come in, the curve keeps its direction from first to second
    // end.
    EXPECT_EQ(e.Point1(), (t_vect3{0, 0, 0}));
    EXPECT_EQ(e.Point2(), (t_vect3{4, 0, 0}));
    // The chord doubles and the depth unit with it, so Va drops from 0.12 to 0.06 and the absolute
    // depth stays 0.24.
    EXPECT_FLOAT_EQ(e.GetVa(), kForme.va / 2);
    EXPECT_NEAR(e.Point_a(kForme.po).y, c.Point_a(kForme.po).y, 1e-6);
  }
}

TEST(CourbeCubik, SymmetryCopiesAndConversions) {
  t_courbe_cubik c = cubique(1, kForme);
  c.SymAxis();
  EXPECT_FLOAT_EQ(c.GetVa(), -kForme.va);
  c.SymPerpAxis();
  expectParametres(c, {-kForme.va, 0.6f, 0.8f, 0.7f, 1.1f, 1.3f, 1.0f, 1.0f}, 1e-7f);
  // PoTav is made different from PoTar first, so the next check shows which side is copied.
  c.SetPoTav(0.9f);
  c.SetSymmetrical();
  // The side before the top wins: C2, Tar and PoTar take the values of C1, Tav and PoTav, and the
  // top moves to the middle with its depth kept.
  expectParametres(c, {-kForme.va, 0.5f, 0.8f, 0.8f, 1.1f, 1.1f, 0.9f, 0.9f}, 1e-7f);

  c.SetCourbeParametree(true);
  const auto copie = c.get_copy();
  // The copy comes back through the base type. The cast to a reference throws if its real type
  // differs, which fails the test.
  const auto& k = dynamic_cast<const t_courbe_cubik&>(*copie);
  expectParametres(k, lire(c), 0);
  EXPECT_EQ(k.Mode(), 1);
  EXPECT_TRUE(k.CourbeParametree());

  t_courbe_cubik d({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  d.recopierValeurs(c);
  expectParametres(d, lire(c), 0);
  EXPECT_EQ(d.Mode(), 1);
  EXPECT_TRUE(d.CourbeParametree());

  t_courbe_parabolik p({1, 0, 0}, {1, 2, 0}, {-2, 0, 0});
  p.set_vapo(0.15f, 0.35f);
  const auto depuisP = t_courbe_cubik::convertir(p);
  EXPECT_EQ(depuisP->Point1(), p.Point1());
  EXPECT_EQ(depuisP->vectdir(), p.vectdir());
  // A parabola supplies only the top and the frame; the other six parameters take the values of a
  // new curve.
  expectParametres(*depuisP, {0.15f, 0.35f, 0.75f, 0.75f, 1.2f, 1.2f, 1, 1}, 0);
  EXPECT_EQ(depuisP->Mode(), 0);

  const auto depuisC = t_courbe_cubik::convertir(c);
  expectParametres(*depuisC, lire(c), 0);
  // A cubic source is copied whole, so mode 1 survives, whereas the other sources give mode 0.
  EXPECT_EQ(depuisC->Mode(), 1);

  const CourbeAutre bezier(t_type_courbe::bezier, [](float t) { return 0.4f * t * (1 - t); });
  const auto depuisB = t_courbe_cubik::convertir(bezier);
  // The depth 0.4 t (1 - t) is greatest at t = 0.5, where it is 0.1, and that point becomes the
  // top.
  EXPECT_NEAR(depuisB->GetPo(), 0.5f, 1e-6);
  EXPECT_NEAR(depuisB->GetVa(), 0.1f, 1e-6);
  EXPECT_THROW(t_courbe_cubik::convertir(CourbeAutre(t_type_courbe::cubiksp, [](float) { return 0.0f; })),
               std::invalid_argument);

  // And back to a parabolic curve: the cubic's top.
  const auto parab = t_courbe_parabolik::convertir(c);
  EXPECT_FLOAT_EQ(parab->GetPo(), c.GetPo());
  EXPECT_FLOAT_EQ(parab->GetVa(), c.GetVa());
}

TEST(CourbeCubik, FitToA3dPolyline) {
  // A mode-0 curve sampled, then fitted back: the fit passes through the
  // farthest point and follows the shape.
  for (const float signe : {1.0f, -1.0f}) {
    t_courbe_cubik modele({1, 1, 0}, {3, 1, 0}, {0, 2, 0});
    modele.set_VaPoC1C2TavTarPotavPotar(signe * 0.1f, 0.4f, 0.7f, 0.8f, 1.0f, 1.0f, 1, 1);
    // The finer sampling puts a polygon point close to the true top, since the fit takes its top
    // from the polygon's deepest point.
    modele.Setprecision(200);
    const t_polygone_3d& poly = modele.GetPolygone3d();
    const auto c = t_courbe_cubik::createFromPoly3d(poly);
    EXPECT_EQ(c->Point1(), modele.Point1());
    expectNear(c->Point2(), modele.Point2(), 1e-6);
    // The fit has no vectdir to start from and takes the chord's plan perpendicular, as long as
    // the chord itself.
    expectNear(c->vectdir(), {0, 2, 0}, 1e-6);
    EXPECT_EQ(c->Mode(), 0);
    EXPECT_EQ(c->GetPoTav(), 1.0f);
    EXPECT_EQ(c->GetPoTar(), 1.0f);
    expectNear(c->Point_a(c->GetPo()), poly[poly.iPointCreuxMax()], 1e-5, "top");
    // The side of the chord has to survive the fit: with signe at -1 the fitted Va must be
    // negative.
    EXPECT_GT(signe * c->GetVa(), 0.09f);
    for (int i = 0; i <= 20; ++i) {
      const float t = i / 20.0f;
      EXPECT_NEAR(c->Creux_a(t), modele.Creux_a(t), 2e-3) << t;
    }
  }
}

TEST(CourbeCubik, FitDegeneratePolylines) {
  t_polygone_3d droite;
  for (int i = 0; i <= 4; ++i) droite.ajouter({static_cast<float>(i), 0, 0});
  t_polygone_3d deux;
  deux.ajouter({0, 0, 0});
  deux.ajouter({2, 1, 0});
  for (const t_polygone_3d* p : {&droite, &deux}) {
    const auto c = t_courbe_cubik::createFromPoly3d(*p);
    // With no depth anywhere there is no top to find, so the new-curve values are expected
    // exactly.
    expectParametres(*c, {0, 0.5f, 0.75f, 0.75f, 1.2f, 1.2f, 1, 1}, 0);
    EXPECT_EQ(c->Point2(), (*p)[p->Count() - 1]);
  }
  // A depth on one side only: the other side's factors stay defined.
  t_polygone_3d coin;
  for (const t_vect3& q : {t_vect3{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {4, 0, 0}}) coin.ajouter(q);
  const auto c = t_courbe_cubik::createFromPoly3d(coin);
  // The deepest point (1, 1) on a chord of 4 gives Po = 1/4 and Va = 1/4.
  EXPECT_NEAR(c->GetPo(), 0.25f, 1e-6);
  EXPECT_NEAR(c->GetVa(), 0.25f, 1e-6);
  // Halfway between the top and the end is abscissa 0.625, x = 2.5, where the polyline already
  // lies on the chord; hence C2 is 0 and Tar keeps its starting value.
  EXPECT_NEAR(c->GetC2(), 0.0f, 1e-6);
  EXPECT_FLOAT_EQ(c->GetTar(), 1.2f);  // tan(0) * ... / 0 is undefined
  for (int i = 0; i <= 10; ++i) EXPECT_TRUE(std::isfinite(c->Creux_a(i / 10.0f)));

  t_polygone_3d un;
  un.ajouter({1, 1, 1});
  // One point gives no chord, and in the loop below the first and last points coincide, so the
  // chord has no length. Both are refused.
  EXPECT_THROW(t_courbe_cubik::createFromPoly3d(un), std::invalid_argument);
  t_polygone_3d boucle;
  for (const t_vect3& q : {t_vect3{0, 0, 0}, {1, 1, 0}, {0, 0, 0}}) boucle.ajouter(q);
  EXPECT_THROW(t_courbe_cubik::createFromPoly3d(boucle), std::invalid_argument);
}

TEST(CourbeCubik, AngleDegresParametres) {
  struct Cas {
    int mode;
    float T, V, P, C, PT;
    float attendu;
  };
  const float deg = 180 / std::numbers::pi_v<float>;
  // The tangent is T C V / (P / 2) in the first rows, divided by PT in mode 2, and T V / (P PT) in
  // mode 3, where the C of 9 has no effect. A zero or tiny P, an unknown mode and 0 / 0 give 0
  // degrees, not NaN.
  const Cas cas[] = {
      {0, 1, 0.1f, 0.4f, 1, 1, std::atan(0.5f) * deg},
      {1, 1, 0.1f, 0.4f, 1, 1, std::atan(0.5f) * deg},
      {2, 1, 0.1f, 0.4f, 1, 0.5f, std::atan(1.0f) * deg},
      {3, 2, 0.1f, 0.4f, 9, 0.5f, std::atan(1.0f) * deg},
      {0, 1, 0.1f, 0.0f, 1, 1, 0},
      {0, 1, 0.1f, 1e-8f, 1, 1, 0},
      {4, 1, 0.1f, 0.4f, 1, 1, 0},
      {-1, 1, 0.1f, 0.4f, 1, 1, 0},
      {3, 1, 0.1f, 0.4f, 1, 0, 90},  // a vertical tangent
      {3, 1, 0.0f, 0.4f, 1, 0, 0},   // 0 / 0
  };
  for (const Cas& k : cas) {
    EXPECT_NEAR(angleDegresParametres(k.mode, k.T, k.V, k.P, k.C, k.PT), k.attendu, 1e-4) << k.mode;
  }
  // A literal angle, so that the expected value does not rest on the same arctangent as the table.
  EXPECT_NEAR(angleDegresParametres(0, 1, 0.1f, 0.4f, 1, 1), 26.565f, 1e-3);
}

TEST(CourbeCubik, SettersRefuseNonFiniteValues) {
  t_courbe_cubik c = cubique(0, kForme);
  EXPECT_THROW(c.SetVa(NAN), std::invalid_argument);
  EXPECT_THROW(c.SetTar(INFINITY), std::invalid_argument);
  EXPECT_THROW(c.set_vapo(0.1f, NAN), std::invalid_argument);
  // The values before the NaN are finite and differ from the current ones. They must not be stored
  // either, so all eight have to be checked before the first is written.
  EXPECT_THROW(c.set_VaPoC1C2TavTarPotavPotar(0, 0.5f, 1, 1, 1, 1, NAN, 1), std::invalid_argument);
  expectParametres(c, kForme, 0);
}
