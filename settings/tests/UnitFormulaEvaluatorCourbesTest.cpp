/*
 * Checks the operations that reset, copy, clamp and mirror the eight shape parameters of a cubic
 * curve, then the function that reads a numbered variable off a curve. Types 0 to 5, 8 and 9 come
 * from the curve's own parameters, and some depend on its mode and chord length. Types 6 and 7 are
 * twist angles in degrees and also need a reference curve, a head point and, for type 7, a second
 * section. Small builders supply curves with known chords, so expected values can be worked out by
 * hand.
 */
#include "settings/formulas/UnitFormulaEvaluatorCourbes.h"

#include "geometry/curves/kv_CourbeCubik.h"
#include "geometry/curves/kv_CourbeParabole.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace {

struct Parametres {
  float va, po, c1, c2, tav, tar, potav, potar;
};

Parametres lire(const t_courbe_cubik& c) {
  return {c.GetVa(), c.GetPo(), c.GetC1(), c.GetC2(), c.GetTav(), c.GetTar(), c.GetPoTav(), c.GetPoTar()};
}

// Uses EXPECT rather than ASSERT, so one call reports each parameter that differs; quoi tells
// which table row was running.
void expectParametres(const t_courbe_cubik& c, const Parametres& p, const std::string& quoi = "") {
  const Parametres l = lire(c);
  EXPECT_FLOAT_EQ(l.va, p.va) << quoi << " Va";
  EXPECT_FLOAT_EQ(l.po, p.po) << quoi << " Po";
  EXPECT_FLOAT_EQ(l.c1, p.c1) << quoi << " C1";
  EXPECT_FLOAT_EQ(l.c2, p.c2) << quoi << " C2";
  EXPECT_FLOAT_EQ(l.tav, p.tav) << quoi << " Tav";
  EXPECT_FLOAT_EQ(l.tar, p.tar) << quoi << " Tar";
  EXPECT_FLOAT_EQ(l.potav, p.potav) << quoi << " PoTav";
  EXPECT_FLOAT_EQ(l.potar, p.potar) << quoi << " PoTar";
}

// Chord (0, 0, 0) -> (2, 0, 0): Lc = 2.
t_courbe_cubik cubique(const Parametres& p, int mode = 0) {
  t_courbe_cubik c({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
  c.set_VaPoC1C2TavTarPotavPotar(p.va, p.po, p.c1, p.c2, p.tav, p.tar, p.potav, p.potar);
  c.SetMode(mode);
  return c;
}

t_courbe_parabolik parabolique() {
  t_courbe_parabolik p({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
  p.set_vapo(0.2f, 0.3f);
  return p;
}

// The eight values all differ, so two swapped parameters show up as a mismatch. They also lie
// within the clamping bounds, which is why clamping or copying this shape must give it back
// unchanged.
const Parametres kForme{0.1f, 0.4f, 0.8f, 0.6f, 1.2f, 0.9f, 1.5f, 0.5f};

TEST(CourbeCubikParametres, InitialiserSetsTheDesignDefaultsAndKeepsTheMode) {
  t_courbe_cubik c = cubique(kForme, 2);
  InitialiserCourbeCubik(c);
  expectParametres(c, {0, 0.5f, 0.75f, 0.75f, 1, 1, 1, 1});
  EXPECT_EQ(c.Mode(), 2);
}

TEST(CourbeCubikParametres, CopierCopiesTheEightParametersButNotTheMode) {
  const t_courbe_cubik source = cubique(kForme, 3);
  t_courbe_cubik cible = cubique({0, 0.5f, 0.75f, 0.75f, 1.2f, 1.2f, 1, 1}, 1);
  CopierParametresCourbeCubik(source, cible);
  expectParametres(cible, kForme);
  EXPECT_EQ(cible.Mode(), 1);
}

TEST(CourbeCubikParametres, BornerClampsDepthPositionAndShapeOnly) {
  struct Cas {
    Parametres avant, apres;
  };
  // Va is held to -1.5..1.5, Po to 0.05..0.95, and C1 and C2 to -5..5. In the first row Va 2
  // becomes 1.5, Po 0.01 becomes 0.05, C1 -7 becomes -5 and C2 6 becomes 5.
  const Cas cas[] = {
      // Tangent factors and positions are not bounded.
      {{2, 0.01f, -7, 6, 8, -3, 9, -2}, {1.5f, 0.05f, -5, 5, 8, -3, 9, -2}},
      {{-2, 0.99f, 5.5f, -5.5f, 1, 1, 1, 1}, {-1.5f, 0.95f, 5, -5, 1, 1, 1, 1}},
      // On the bounds or inside: unchanged.
      {{1.5f, 0.95f, 5, -5, 1, 1, 1, 1}, {1.5f, 0.95f, 5, -5, 1, 1, 1, 1}},
      {{-1.5f, 0.05f, -5, 5, 1, 1, 1, 1}, {-1.5f, 0.05f, -5, 5, 1, 1, 1, 1}},
      {kForme, kForme},
  };
  for (const Cas& c : cas) {
    t_courbe_cubik courbe = cubique(c.avant);
    BornerCourbeCubik(courbe);
    expectParametres(courbe, c.apres, "Va " + std::to_string(c.avant.va));
  }
}

TEST(CourbeCubikParametres, SymetriserMirrorsTheFrontThenClamps) {
  // C1, Tav and PoTav overwrite C2, Tar and PoTar, and Po moves to 0.5. Here C2 loses its -1,
  // takes 9 from C1 and ends at the bound 5, while Va 3 ends at 1.5.
  t_courbe_cubik c = cubique({3, 0.2f, 9, -1, 1.4f, 0.7f, 0.8f, 1.3f}, 2);
  SymetriserCourbeCubik(c);
  expectParametres(c, {1.5f, 0.5f, 5, 5, 1.4f, 1.4f, 0.8f, 0.8f});
  EXPECT_EQ(c.Mode(), 2);

  t_courbe_cubik d = cubique(kForme);
  SymetriserCourbeCubik(d);
  expectParametres(d, {0.1f, 0.5f, 0.8f, 0.8f, 1.2f, 1.2f, 1.5f, 1.5f});
}

TEST(CourbeCubikParametres, OtherCurveKindsAreLeftAlone) {
  t_courbe_parabolik p = parabolique();
  t_courbe_cubik c = cubique(kForme, 1);
  InitialiserCourbeCubik(p);
  SymetriserCourbeCubik(p);
  BornerCourbeCubik(p);
  // A mixed pair is ignored in both directions: the cubic keeps kForme and the parabola keeps its
  // 0.2 and 0.3.
  CopierParametresCourbeCubik(p, c);
  CopierParametresCourbeCubik(c, p);
  EXPECT_FLOAT_EQ(p.GetVa(), 0.2f);
  EXPECT_FLOAT_EQ(p.GetPo(), 0.3f);
  expectParametres(c, kForme);
  // A non-cubic curve gives 0 for each type. The reference, head and second curve are all supplied
  // because types 6 and 7 refuse a missing one.
  for (int type = 0; type <= 9; ++type) EXPECT_EQ(ValeurVariableCourbe(type, p, &p, true, {0, 0, 10}, &p), 0) << type;
}

// ---- Edge-curve variables of the curve's own parameters

double deg(double radians) { return radians * 180 / std::numbers::pi; }

TEST(ValeurVariableCourbe, ParameterValuesRelativeAndAbsolute) {
  // kForme on a chord of length 2: Va 0.1, Po 0.4, C1 0.8, C2 0.6, Tav 1.2,
  // Tar 0.9, PoTav 1.5, PoTar 0.5.
  struct Cas {
    int mode, type;
    double relatif, absolu;
  };
  // Depths scale with the chord and positions do not: Va gives 0.1 * 2 = 0.2, C1 gives 0.8 * 0.1 *
  // 2 = 0.16, and Po stays 0.4. An angle is the arctangent of the two legs listed for the matching
  // length: in mode 0, 0.032 / (0.4 / 6) = 0.48. A mode or type outside the handled ones yields 0.
  const Cas cas[] = {
      {0, 0, 0.1, 0.2},
      {0, 1, 0.4, 0.4},
      {0, 2, 0.8, 0.16},
      {0, 3, 0.6, 0.12},
      // Entry and exit angles do not scale.
      {0, 4, deg(std::atan(0.48)), deg(std::atan(0.48))},
      {1, 4, deg(std::atan(0.48)), deg(std::atan(0.48))},
      {2, 4, deg(std::atan(0.32)), deg(std::atan(0.32))},
      {3, 4, deg(std::atan(0.2)), deg(std::atan(0.2))},
      {0, 5, deg(std::atan(0.18)), deg(std::atan(0.18))},
      {2, 5, deg(std::atan(0.36)), deg(std::atan(0.36))},
      {3, 5, deg(std::atan(0.3)), deg(std::atan(0.3))},
      {7, 4, 0, 0},
      // Tangent lengths: Po (or 1 - Po) and Va both scale with Lc.
      {0, 8, std::hypot(0.4 / 6, 0.032), 2 * std::hypot(0.4 / 6, 0.032)},
      {2, 8, std::hypot(0.1, 0.032), 2 * std::hypot(0.1, 0.032)},
      {3, 8, std::hypot(0.6, 0.12), 2 * std::hypot(0.6, 0.12)},
      {1, 8, 0, 0},
      {0, 9, std::hypot(0.1, 0.018), 2 * std::hypot(0.1, 0.018)},
      {2, 9, std::hypot(0.05, 0.018), 2 * std::hypot(0.05, 0.018)},
      {3, 9, std::hypot(0.3, 0.09), 2 * std::hypot(0.3, 0.09)},
      {1, 9, 0, 0},
      {5, 8, 0, 0},
      {0, -1, 0, 0},
      {0, 10, 0, 0},
  };
  for (const Cas& c : cas) {
    const t_courbe_cubik courbe = cubique(kForme, c.mode);
    const std::string quoi = "mode " + std::to_string(c.mode) + " type " + std::to_string(c.type);
    // These types work without a reference, head or second section, hence the null pointers and
    // the empty point.
    EXPECT_NEAR(ValeurVariableCourbe(c.type, courbe, nullptr, false, {}, nullptr), c.relatif, 1e-5) << quoi;
    EXPECT_NEAR(ValeurVariableCourbe(c.type, courbe, nullptr, true, {}, nullptr), c.absolu, 1e-5) << quoi;
  }
}

// ---- Twist against a reference curve and a corner

// Foot from the tack (0, 0, 0) to the clew (5, 0, 0), head at (0, 0, 10):
// the edge runs up z, the in-plane direction square to it is +x.
const t_vect3 kTete{0, 0, 10};

t_courbe_parabolik pied() { return t_courbe_parabolik({0, 0, 0}, {5, 0, 0}, {0, 5, 0}); }

t_courbe_cubik section(const t_vect3& p1, const t_vect3& p2) { return t_courbe_cubik(p1, p2, {0, 0, 1}); }

// A section at height h whose chord of length L is turned by a degrees
// about the edge from +x, climbing dz along it.
t_courbe_cubik sectionTournee(float h, float a, float L = 3, float dz = 0) {
  const double r = a * std::numbers::pi / 180;
  return section({1, 1, h}, {static_cast<float>(1 + L * std::cos(r)), static_cast<float>(1 + L * std::sin(r)), h + dz});
}

TEST(ValeurVariableCourbe, TwistOfASectionAboutTheEdge) {
  const t_courbe_parabolik ref = pied();
  struct Cas {
    float angle, longueur, montee;
  };
  const Cas cas[] = {{0, 3, 0}, {12, 3, 0}, {-25, 3, 0}, {90, 2, 0}, {170, 4, 0}, {-135, 1, 0},
                     // A chord climbing along the edge keeps its twist.
                     {30, 3, 1.5f}, {-8, 0.5f, -2}};
  for (const Cas& c : cas) {
    const t_courbe_cubik s = sectionTournee(4, c.angle, c.longueur, c.montee);
    EXPECT_NEAR(ValeurVariableCourbe(6, s, &ref, false, kTete, nullptr), c.angle, 1e-4) << c.angle;
    EXPECT_NEAR(ValeurVariableCourbe(6, s, &ref, true, kTete, nullptr), c.angle, 1e-4) << c.angle;
  }
  // The chord taken the other way round turns by half a turn.
  const t_courbe_cubik aller = section({1, 1, 4}, {2, 0, 4});
  const t_courbe_cubik retour = section({2, 0, 4}, {1, 1, 4});
  // The chord (1, -1, 0) lies at -45 degrees from +x and its reverse (-1, 1, 0) at 135, so the
  // order of a section's end points matters.
  EXPECT_NEAR(ValeurVariableCourbe(6, aller, &ref, false, kTete, nullptr), -45, 1e-4);
  EXPECT_NEAR(ValeurVariableCourbe(6, retour, &ref, false, kTete, nullptr), 135, 1e-4);
}

TEST(ValeurVariableCourbe, TwistInATiltedFrame) {
  // Tack (1, 1, 0), head (1, 1, 8), clew (1, 6, 0): across the edge is +y,
  // and a positive twist turns towards -x (counter-clockwise seen from the
  // head).
  const t_courbe_parabolik ref({1, 1, 0}, {1, 6, 0}, {-5, 0, 0});
  const t_courbe_cubik s = section({1, 1, 3}, {0, 2, 3});
  // The head is a point, not a direction: the edge is (1, 1, 8) minus the tack (1, 1, 0), which is
  // straight up. The chord (-1, 1, 0) then lies halfway between +y and -x, giving 45.
  EXPECT_NEAR(ValeurVariableCourbe(6, s, &ref, false, {1, 1, 8}, nullptr), 45, 1e-4);
}

TEST(ValeurVariableCourbe, RelativeTwistIsTheDifference) {
  const t_courbe_parabolik ref = pied();
  const t_courbe_cubik haut = sectionTournee(8, 30);
  const t_courbe_cubik bas = sectionTournee(2, -10);
  // The second section's twist is subtracted from the measured one: 30 - (-10) = 40, and
  // exchanging the two flips the sign.
  EXPECT_NEAR(ValeurVariableCourbe(7, haut, &ref, false, kTete, &bas), 40, 1e-4);
  EXPECT_NEAR(ValeurVariableCourbe(7, bas, &ref, true, kTete, &haut), -40, 1e-4);
  EXPECT_NEAR(ValeurVariableCourbe(7, haut, &ref, false, kTete, &haut), 0, 1e-6);
}

TEST(ValeurVariableCourbe, TwistWithoutMeaningIsZeroNeverNaN) {
  const t_courbe_parabolik ref = pied();
  const t_courbe_cubik bonne = sectionTournee(4, 20);
  struct Cas {
    const char* quoi;
    t_vect3 s1, s2;  // the measured chord
    t_vect3 r1, r2;  // the reference's end points
    t_vect3 tete;
  };
  // The first three rows spoil the measured chord and the last three the frame, which needs a
  // nonzero edge and a clew off its line. In the rounding row the chord strays about 1e-6 over a
  // climb of 5, a ratio of 2e-7 that is close to float precision, so its direction carries no
  // meaning.
  const Cas cas[] = {
      {"chord of zero length", {1, 1, 4}, {1, 1, 4}, {0, 0, 0}, {5, 0, 0}, kTete},
      {"chord along the edge", {1, 1, 4}, {1, 1, 7}, {0, 0, 0}, {5, 0, 0}, kTete},
      {"chord within rounding of the edge", {1, 1, 4}, {1.000001f, 1, 9}, {0, 0, 0}, {5, 0, 0}, kTete},
      {"head on the tack", {1, 1, 4}, {3, 1, 4}, {0, 0, 0}, {5, 0, 0}, {0, 0, 0}},
      {"clew on the luff line", {1, 1, 4}, {3, 1, 4}, {0, 0, 0}, {0, 0, 5}, kTete},
      {"clew on the tack", {1, 1, 4}, {3, 1, 4}, {0, 0, 0}, {0, 0, 0}, kTete},
  };
  for (const Cas& c : cas) {
    const t_courbe_cubik s = section(c.s1, c.s2);
    const t_courbe_parabolik r(c.r1, c.r2, {0, 1, 0});
    EXPECT_EQ(ValeurVariableCourbe(6, s, &r, false, c.tete, nullptr), 0) << c.quoi;
    // With type 7, one undefined twist makes the whole difference 0; the 20 degrees of the good
    // section must not come through. Exact equality also rejects NaN, which compares unequal to
    // everything.
    EXPECT_EQ(ValeurVariableCourbe(7, s, &r, false, c.tete, &bonne), 0) << c.quoi;
    EXPECT_EQ(ValeurVariableCourbe(7, bonne, &r, false, c.tete, &s), 0) << c.quoi;
  }
}

TEST(ValeurVariableCourbe, TwistRefusesMissingOrNonFiniteInput) {
  const t_courbe_parabolik ref = pied();
  const t_courbe_cubik s = sectionTournee(4, 20);
  // Missing or non-finite input is a caller error and throws, unlike the degenerate geometry that
  // gives 0.
  EXPECT_THROW((void)ValeurVariableCourbe(6, s, nullptr, false, kTete, nullptr), std::invalid_argument);
  EXPECT_THROW((void)ValeurVariableCourbe(7, s, &ref, false, kTete, nullptr), std::invalid_argument);
  EXPECT_THROW((void)ValeurVariableCourbe(6, s, &ref, false, {0, NAN, 10}, nullptr), std::invalid_argument);
  EXPECT_THROW((void)ValeurVariableCourbe(7, s, &ref, false, {INFINITY, 0, 10}, &s), std::invalid_argument);
  // The other types need none of them.
  EXPECT_FLOAT_EQ(ValeurVariableCourbe(1, s, nullptr, false, {NAN, 0, 0}, nullptr), 0.5f);
}

}  // namespace
