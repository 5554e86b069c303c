/*
 * Checks a surface patch defined by four corners, and a cubic root solver, against values known
 * from algebra or geometry. Corner data is written as Coin tables, passed through ctrl and poser
 * into the patch, and read back by evaluation, normals, contours, plane cuts and line searches.
 * Two inputs recur: kCoins, with unrelated vectors at the corners, and a quarter cylinder whose
 * radius and height give the expected answers. The searches report through output arguments, so
 * their tests preset these to values that a correct run has to overwrite.
 */
#include "HermiteEssai.h"
#include "surface/moulds/UnitSurfaceHermite.h"

#include <gtest/gtest.h>
#include <unsupported/Eigen/Polynomials>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

namespace {

using namespace essai_hermite;
using ld = long double;
using E3 = t_vect3_extended;

// Point, derivative along t, along s, twist of one corner.
struct Coin {
  E3 P, dt, ds, dds;
};

// Coin stores the t derivative before the s derivative, while t_ctrlPoint is given s first, so the
// swap here is needed. All are vectors of one type, and a wrong order would still compile.
t_ctrlPoint ctrl(const Coin& c) { return t_ctrlPoint(c.P, c.ds, c.dt, c.dds); }

void poser(t_patch_hermite& p, const std::array<Coin, 4>& c) {
  p.setControlPoint(t_PatchSurf4(ctrl(c[0]), ctrl(c[1]), ctrl(c[2]), ctrl(c[3])));
}

// (s, t) of corners 0 to 3.
constexpr ld kS[4] = {0, 0, 1, 1};
// Corner k sits at s = k / 2 (whole division) and t = k % 2, so corner 1 is (0, 1) and corner 2 is
// (1, 0). Corners 0 and 2 bound the side t = 0, corners 0 and 1 the side s = 0. The Coin tables
// below depend on this order.
constexpr ld kT[4] = {0, 1, 0, 1};


void attendreProche(const E3& a, const E3& b, ld tol, const char* quoi, int coin) {
  EXPECT_NEAR(a.x, b.x, tol) << quoi << " corner " << coin;
  EXPECT_NEAR(a.y, b.y, tol) << quoi << " corner " << coin;
  EXPECT_NEAR(a.z, b.z, tol) << quoi << " corner " << coin;
}

// The patch interpolates every corner's point, derivatives and twist.
void verifierCoins(const t_patch_hermite& p, const std::array<Coin, 4>& c, ld tol) {
  for (int k = 0; k < 4; ++k) {
    attendreProche(p.SurfaceExtended(kS[k], kT[k]), c[k].P, tol, "point", k);
    attendreProche(dQdt(p, kS[k], kT[k]), c[k].dt, tol, "d/dt", k);
    attendreProche(dQds(p, kS[k], kT[k]), c[k].ds, tol, "d/ds", k);
    // The mixed derivative gets a wider margin than the rest: with tol = 2e-5 it may be off by
    // 1e-4.
    attendreProche(d2Qdsdt(p, kS[k], kT[k]), c[k].dds, 5 * tol, "twist", k);
  }
}

// No vector is repeated between corners or between the fields of one corner, so exchanged corners
// or exchanged derivatives show up as a mismatch.
const std::array<Coin, 4> kCoins = {{
    {{1, 2, 3}, {4, -1, 0.5L}, {0.5L, 3, 1}, {0.25L, -0.5L, 1}},
    {{5, 2.5L, 3.5L}, {3, 1, -0.5L}, {-0.5L, 2.5L, 0.75L}, {1, 0, -0.5L}},
    {{1.5L, 6, 4}, {4.5L, -0.5L, 1}, {0.25L, 3.5L, -1}, {0, 0.5L, 0.25L}},
    {{6, 6.5L, 2}, {3.5L, 0.5L, -1}, {1, 3, 0.5L}, {-0.5L, 1, 0}},
}};

// A quarter of the cylinder of radius R about the z axis, height H: s up
// the axis, t along the arc from +x to +y, the arc's end derivatives of the
// length that best fits a cubic to it.
constexpr ld kR = 2;
constexpr ld kH = 3;

void poserCylindre(t_patch_hermite& p) {
  // With R = 2 this is about 3.314. At t = 0.5 the cubic's x is (2 + 0) / 2 + L / 8 = 1.4142, and
  // y is the same, so the middle of the arc lies on the circle exactly. Elsewhere the radius is
  // off by at most about 2.7e-4 R, which is why the tests allow 3e-4 R.
  const ld L = 4 * std::tan(std::numbers::pi_v<ld> / 8) * kR;
  // The s derivative at both ends equals the whole rise, which reduces the cubic in s to a
  // straight line: z = kH * s exactly. The tests use this to turn a height into an s, for example
  // z = 1.2 into s = 0.4.
  const E3 montee{0, 0, kH};
  poser(p, {{
               {{kR, 0, 0}, {0, L, 0}, montee, {}},
               {{0, kR, 0}, {-L, 0, 0}, montee, {}},
               {{kR, 0, kH}, {0, L, 0}, montee, {}},
               {{0, kR, kH}, {-L, 0, 0}, montee, {}},
           }});
}

ld rayon(const E3& P) { return std::hypot(P.x, P.y); }

// Distance from P to the line A + l u, in double.
double distanceLigne(const E3& P, const E3& A, const E3& u) {
  const double ax = static_cast<double>(P.x - A.x), ay = static_cast<double>(P.y - A.y),
               az = static_cast<double>(P.z - A.z);
  const double ux = static_cast<double>(u.x), uy = static_cast<double>(u.y), uz = static_cast<double>(u.z);
  const double cx = ay * uz - az * uy, cy = az * ux - ax * uz, cz = ax * uy - ay * ux;
  // The length of the cross product divided by the length of u is the distance, so u need not be a
  // unit vector. A null u would give 0 / 0, a NaN, and an EXPECT_LT on it fails.
  return std::sqrt(cx * cx + cy * cy + cz * cz) / std::sqrt(ux * ux + uy * uy + uz * uz);
}

// ---------------------------------------------------------------------------
// Evaluation

TEST(t_patch_hermite, InterpolatesCornerPointsDerivativesAndTwists) {
  t_patch_hermite p(0);
  poser(p, kCoins);
  verifierCoins(p, kCoins, 2e-5L);
  // Surface is the same point in floats.
  EXPECT_EQ(p.Surface(0.3L, 0.6L), extendedVersVect3(p.SurfaceExtended(0.3L, 0.6L)));
}

TEST(t_patch_hermite, WithoutDerivativesTheMiddleIsTheMeanOfTheCornersAndAFlatPatchPointsUp) {
  t_patch_hermite p(0);
  // Four corners at z = 2, all derivatives and twists zero.
  poser(p, {{{{0, 0, 2}, {}, {}, {}}, {{4, 0, 2}, {}, {}, {}}, {{1, 3, 2}, {}, {}, {}}, {{5, 5, 2}, {}, {}, {}}}});
  // With no derivatives, each corner weighs 1/2 * 1/2 = 1/4 at the middle: x = (0 + 4 + 1 + 5) / 4
  // = 2.5 and y = (0 + 0 + 3 + 5) / 4 = 2.
  const t_vect3 m = p.Surface(0.5L, 0.5L);
  EXPECT_FLOAT_EQ(m.x, 2.5f);
  EXPECT_FLOAT_EQ(m.y, 2.0f);
  EXPECT_FLOAT_EQ(m.z, 2.0f);
  // Every branch of the one-sided differences.
  for (float s : {0.0f, 0.3f, 0.5f, 1.0f}) {
    for (float t : {0.0f, 0.7f, 1.0f}) {
      // On the borders at least one exact partial derivative is zero here, so the cross product of
      // the two would be null and have no direction. Only differences over a finite step can give
      // the expected normal there.
      const t_vect3 n = p.calculNormale(s, t);
      EXPECT_NEAR(n.x, 0, 1e-6) << s << " " << t;
      EXPECT_NEAR(n.y, 0, 1e-6) << s << " " << t;
      // Going up in t moves towards +x and going up in s mainly towards +y, so +1 fixes the
      // orientation as d/dt cross d/ds. The opposite order would give -1.
      EXPECT_NEAR(n.z, 1, 1e-6) << s << " " << t;
    }
  }
}

TEST(t_patch_hermite, ANewPatchIsTheOriginUntilACornerIsSetThenUsesItsStartDerivatives) {
  t_patch_hermite p(3);
  EXPECT_EQ(p.n(), 100);
  EXPECT_EQ(p.ns(), 20);
  EXPECT_EQ(p.nt(), 20);
  // -1 lies outside the range 0 to 1 of s, so it cannot be mistaken for the position of a real
  // profile.
  EXPECT_EQ(p.current_s(), -1);
  for (ld s : {0.0L, 0.4L, 1.0L}) {
    for (ld t : {0.0L, 0.9L}) EXPECT_EQ(p.Surface(s, t), (t_vect3{0, 0, 0}));
  }
  t_point_controle_surface_hermite r;
  r.coord = {1, 2, 3};
  // Setting one corner brings the whole patch into effect: the other three stay at the origin, but
  // their non-zero start derivatives now shape the surface, which was flat zero until this call.
  p.setControlPoint(0, r);
  const std::array<Coin, 4> debut = {{
      {{1, 2, 3}, {11, 12, 14}, {10, 23, 0}, {12, 13, 0}},
      {{0, 0, 0}, {11, 12, 17}, {-23, 14, 0}, {34, 12, 0}},
      {{0, 0, 0}, {23, 12, 0}, {13, 5, 0}, {9, 34, 0}},
      {{0, 0, 0}, {43, 6, 0}, {34, 64, 0}, {2, 5, 0}},
  }};
  verifierCoins(p, debut, 1e-4L);
  EXPECT_EQ(p.getControlPoint(0).y, 2);
  // Valid corner indices are 0 to 3. The two calls try the first index past each end.
  EXPECT_THROW(p.setControlPoint(4, r), std::out_of_range);
  EXPECT_THROW(p.getControlPoint(-1), std::out_of_range);
}

TEST(t_patch_hermite, DefinitionRecordsMapTheirTangentsOntoTheCorners) {
  // Record k: coord and eight tangents, each distinct; the twist flag set
  // on records 1 and 4 only.
  std::array<t_point_controle_surface_hermite, 4> r;
  for (int k = 0; k < 4; ++k) {
    r[k].coord = {float(k), float(2 * k), 1};
    // The x component gives the slot i, and y then gives the record k, so a tangent taken from the
    // wrong slot or the wrong record is noticed. Record 3, slot 4 holds (5, -1, 2).
    for (int i = 0; i < 8; ++i) r[k].tangente[i] = {float(i + 1), float(k - i), float(0.5 * i)};
  }
  // The tangents of all slots are filled, so a flag alone decides whether a twist is used: slot 1
  // for corner 0, slot 5 for corner 3. No flag is set here for slots 0, 2, 4 and 6, yet they are
  // expected to supply the first derivatives.
  r[0].tangente_utilisee[1] = true;
  r[3].tangente_utilisee[5] = true;
  r[1].tangente_utilisee[1] = true;  // not the twist of corner 1
  t_patch_hermite p(0);
  p.setControlPoint(r[0], r[1], r[2], r[3]);
  // Where a parameter is 0, its derivative is slot 0 (t) or slot 2 (s) as it stands; where it is
  // 1, it is slot 4 or slot 6 negated. Corner 3 thus expects d/dt = -(5, -1, 2) = (-5, 1, -2).
  const auto v = [&](int k, int i, ld signe = 1) { return signe * vect3VersExtended(r[k].tangente[i]); };
  const std::array<Coin, 4> attendus = {{
      {vect3VersExtended(r[0].coord), v(0, 0), v(0, 2), v(0, 1)},
      {vect3VersExtended(r[1].coord), v(1, 4, -1), v(1, 2), {}},
      {vect3VersExtended(r[2].coord), v(2, 0), v(2, 6, -1), {}},
      {vect3VersExtended(r[3].coord), v(3, 4, -1), v(3, 6, -1), v(3, 5)},
  }};
  verifierCoins(p, attendus, 2e-5L);
}

TEST(t_patch_hermite, ReproducesABilinearPatchExactly) {
  const E3 P00{0, 0, 0}, P01{4, 0, 1}, P10{0, 2, 0.5L}, P11{4, 3, 2};
  // The mixed derivative of a bilinear patch is the same everywhere, here (0, 1, 0.5). It is not
  // null, so leaving the twists out would bend the surface away from the expected points.
  const E3 twist = (P11 - P10) - (P01 - P00);
  t_patch_hermite p(0);
  poser(p, {{{P00, P01 - P00, P10 - P00, twist},
             {P01, P01 - P00, P11 - P01, twist},
             {P10, P11 - P10, P10 - P00, twist},
             {P11, P11 - P10, P11 - P01, twist}}});
  for (int i = 0; i <= 8; ++i) {
    for (int j = 0; j <= 8; ++j) {
      // Eighths are exact in binary, and so are the cubic weights formed from them. That makes an
      // exact comparison possible after rounding to float; steps of 0.1 would not allow it.
      const ld s = i / 8.0L, t = j / 8.0L;
      const E3 b = (1 - s) * ((1 - t) * P00 + t * P01) + s * ((1 - t) * P10 + t * P11);
      EXPECT_EQ(p.Surface(s, t), extendedVersVect3(b)) << s << " " << t;
    }
  }
}

TEST(t_patch_hermite, QuarterCylinderStaysOnTheCylinder) {
  t_patch_hermite p(7);
  poserCylindre(p);
  for (int i = 0; i <= 10; ++i) {
    for (int j = 0; j <= 40; ++j) {
      const ld s = i / 10.0L, t = j / 40.0L;
      const E3 P = p.SurfaceExtended(s, t);
      EXPECT_NEAR(rayon(P), kR, 3e-4L * kR) << s << " " << t;
      EXPECT_NEAR(P.z, kH * s, 1e-6L);
      // The normal is radial.
      const t_vect3 n = p.calculNormale(float(s), float(t));
      // The dot product with the outward unit radius reaches 1 in size only if the normal is both
      // radial and of unit length. The absolute value leaves open which side it points to.
      EXPECT_NEAR(std::fabs(n.x * P.x + n.y * P.y) / rayon(P), 1, 1e-3) << s << " " << t;
    }
  }
}

TEST(t_patch_hermite, CopyKeepsIdentifierCountsGeometryAndProfileCache) {
  t_patch_hermite p(12, 30, 8, 9);
  poser(p, kCoins);
  bool erreur = true;
  // Called for its effect on current_s, which the copy has to carry over; the point and the error
  // flag are not examined.
  p.intersectWithLineForHorizontalProfils({3, 4, 3}, {1, 0, 0}, 1e-5L, erreur);
  const auto c = t_patch_hermite::copie(p);
  EXPECT_EQ(c->id(), 12);
  EXPECT_EQ(c->n(), 30);
  EXPECT_EQ(c->ns(), 8);
  EXPECT_EQ(c->nt(), 9);
  EXPECT_EQ(c->current_s(), p.current_s());
  EXPECT_EQ(c->Surface(0.2L, 0.7L), p.Surface(0.2L, 0.7L));
  // Separate corner data.
  t_point_controle_surface_hermite r;
  r.coord = {-9, -9, -9};
  // Corner 3 is moved on the copy only. The original must still return its own corner at (1, 1),
  // which would fail if the two shared their corner data.
  c->setControlPoint(3, r);
  EXPECT_EQ(p.Surface(1, 1), extendedVersVect3(kCoins[3].P));
  EXPECT_EQ(c->Surface(1, 1), (t_vect3{-9, -9, -9}));
  EXPECT_THROW(c->SurfaceDbl(0, 0), EOperationAbstraite);
}

TEST(t_patch_hermite, CornerContourServesTheSurfacesPatchSort) {
  t_patch_hermite p(0);
  poser(p, kCoins);
  const t_polygone_3d& coins = p.CoinsContour();
  ASSERT_EQ(coins.Count(), 9);
  E3 moyenne{};
  for (const Coin& c : kCoins) moyenne = moyenne + 0.25L * c.P;
  // Only the even points 0 to 6 are compared, and they may match the corners in any order. The
  // other five points are left unchecked.
  for (int k : {0, 2, 4, 6}) {
    const E3 P = vect3VersExtended(coins.GET_element(k));
    EXPECT_TRUE(std::any_of(kCoins.begin(), kCoins.end(), [&](const Coin& c) { return normeEtendue(c.P - P) < 1e-6L; }))
        << k;
  }
  const t_vect3 q{2, 1, 0};
  // The centre is the mean of the corners, (3.375, 4.25, 3.125), and the result is a squared
  // distance: 1.375² + 3.25² + 3.125² = 22.21875.
  EXPECT_NEAR(p.distanceCarreAuCentre(q), std::pow(normeEtendue(vect3VersExtended(q) - moyenne), 2), 1e-4);
  // The contour: the corners in their numbering, closed.
  const t_polygone_3d& contour = p.Contour();
  ASSERT_EQ(contour.Count(), 5);
  for (int k : {0, 1, 2, 3}) EXPECT_EQ(contour.GET_element(k), extendedVersVect3(kCoins[k].P));
  EXPECT_EQ(contour.GET_element(4), contour.GET_element(0));
}

// ---------------------------------------------------------------------------
// Cubic solver

void attendreRacines(t_liste_extended r, std::vector<ld> attendues, ld tol) {
  // Both lists are sorted because the solver promises no order here. Repeated roots count: a
  // double root has to appear twice on each side.
  std::vector<ld> v(r.begin(), r.end());
  std::sort(v.begin(), v.end());
  std::sort(attendues.begin(), attendues.end());
  // The sizes must agree before the loop indexes both vectors. This ASSERT leaves only the helper,
  // so the calling test goes on with its next case.
  ASSERT_EQ(v.size(), attendues.size());
  for (std::size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], attendues[i], tol) << i;
}

TEST(resoudreCubique, KnownRoots) {
  struct Cas {
    const char* nom;
    ld k3, k2, k1, k0;
    std::vector<ld> racines;
    // A double root shifts by about the square root of the rounding error in the coefficients, so
    // 1e-19 grows to some 3e-10. The "double" case has coefficients that are not exact in binary
    // and gets 1e-9, while those of "triple" are exact and allow 1e-12.
    ld tol;
  };
  // Leading zeros lower the degree to a quadratic, a line or a constant. The all-zero equation
  // holds for any u but is expected to give an empty list, so callers cannot tell it from an
  // equation without roots.
  const Cas cas[] = {
      // (u - 1)(u - 2)(u - 3)
      {"three", 1, -6, 11, -6, {1, 2, 3}, 1e-15L},
      {"three scaled", -2, 12, -22, 12, {1, 2, 3}, 1e-15L},
      // (u - 0.5)^2 (u - 0.2): a double root, twice
      {"double", 1, -1.2L, 0.45L, -0.05L, {0.2L, 0.5L, 0.5L}, 1e-9L},
      {"triple", 1, -1.5L, 0.75L, -0.125L, {0.5L, 0.5L, 0.5L}, 1e-12L},
      // (u - 1)(u^2 + 1)
      {"one", 1, -1, 1, -1, {1}, 1e-15L},
      // u^3 + 1e-4 u + 1e-8: the snapped discriminant leaves one root
      {"near-zero discriminant", 1, 0, 1e-4L, 1e-8L, {-9.99900029988005e-5L}, 1e-15L},
      // two roots 1e-7 apart
      {"close pair", 1, -1.3000001L, 0.55000008L, -0.075000015L, {0.3L, 0.5L, 0.5000001L}, 1e-6L},
      {"quadratic", 0, 2, -3, 1, {0.5L, 1}, 1e-15L},
      {"quadratic double", 0, 1, -1, 0.25L, {0.5L, 0.5L}, 1e-15L},
      {"quadratic none", 0, 1, 0, 1, {}, 0},
      {"linear", 0, 0, 4, -1, {0.25L}, 1e-15L},
      {"constant", 0, 0, 0, 3, {}, 0},
      {"zero", 0, 0, 0, 0, {}, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    attendreRacines(resoudreCubique(c.k3, c.k2, c.k1, c.k0), c.racines, c.tol);
  }
}

TEST(resoudreCubique, SmallLeadingCoefficientKeepsTheNearRoots) {
  // e (u - 0.25)(u - 0.75)(u - 1/e) - the cubic term of a nearly straight
  // boundary curve: Cardano's form alone misses the near roots by 1e-4 at
  // e = 1e-8.
  for (ld e : {1e-3L, 1e-6L, 1e-8L, 1e-10L}) {
    SCOPED_TRACE(static_cast<double>(e));
    // The tolerance follows the far root 1 / e: at e = 1e-8 it is 1e-4 for a root of 1e8. That is
    // far too wide for the roots 0.25 and 0.75, so the counts below check these two again to
    // 1e-15.
    attendreRacines(resoudreCubique(e, -1 - e, 1 + 0.1875L * e, -0.1875L), {0.25L, 0.75L, 1 / e}, 1e-12L / e);
    const t_liste_extended r = resoudreCubique(e, -1 - e, 1 + 0.1875L * e, -0.1875L);
    EXPECT_EQ(std::count_if(r.begin(), r.end(), [](ld u) { return std::fabs(u - 0.25L) < 1e-15L; }), 1);
    EXPECT_EQ(std::count_if(r.begin(), r.end(), [](ld u) { return std::fabs(u - 0.75L) < 1e-15L; }), 1);
  }
}

TEST(resoudreCubique, AgreesWithEigensSolverOnRandomCubics) {
  std::mt19937 alea(40);
  std::uniform_real_distribution<double> racine(-5, 5), echelle(0.1, 10);
  int essais = 0;
  while (essais < 500) {
    double r[3] = {racine(alea), racine(alea), racine(alea)};
    std::sort(r, r + 3);
    // Roots closer than 0.05 are drawn again, because nearly double roots lose digits and could be
    // taken for complex ones. The skip comes before the counter, so 500 accepted cubics are
    // compared.
    if (r[1] - r[0] < 0.05 || r[2] - r[1] < 0.05) continue;
    ++essais;
    const double a = echelle(alea) * (alea() % 2 ? 1 : -1);
    // The coefficients come from expanding a(u - r0)(u - r1)(u - r2). For roots 1, 2, 3 and a = 1
    // they are k2 = -6, k1 = 11, k0 = -6.
    const double k2 = -a * (r[0] + r[1] + r[2]), k1 = a * (r[0] * r[1] + r[0] * r[2] + r[1] * r[2]),
                 k0 = -a * r[0] * r[1] * r[2];
    // Eigen expects the constant term first, the reverse of the argument order of resoudreCubique.
    Eigen::Vector4d coeffs(k0, k1, k2, a);
    Eigen::PolynomialSolver<double, 3> solveur(coeffs);
    std::vector<double> eigen;
    solveur.realRoots(eigen);
    const t_liste_extended nous = resoudreCubique(a, k2, k1, k0);
    ASSERT_EQ(nous.Count(), 3);
    ASSERT_EQ(eigen.size(), 3u);
    std::vector<ld> v(nous.begin(), nous.end());
    std::sort(v.begin(), v.end());
    std::sort(eigen.begin(), eigen.end());
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(static_cast<double>(v[i]), eigen[i], 1e-9) << essais;
  }
}

// ---------------------------------------------------------------------------
// Plane cuts

TEST(t_patch_hermite, PlaneRootsAreKeptWithinTheTolerance) {
  // The side t = 0 is x(s) = (s - r1)(s - r2); the other corners at 0.
  struct Cas {
    ld r1, r2;
    std::vector<ld> gardees;
  };
  const Cas cas[] = {
      {-0.000005L, 1.000004L, {-0.000005L, 1.000004L}},
      {-0.00002L, 0.5L, {0.5L}},
      {0.25L, 1.00002L, {0.25L}},
      {-0.5L, 1.5L, {}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(static_cast<double>(c.r1));
    const ld somme = c.r1 + c.r2, produit = c.r1 * c.r2;
    t_patch_hermite p(0);
    // The side is s² - somme s + produit, whose slope is -somme at s = 0 and 2 - somme at s = 1. A
    // cubic with these end values and slopes is that parabola itself, so its crossings of the
    // plane x = 0 are r1 and r2.
    poser(p, {{{{produit, 0, 0}, {}, {-somme, 0, 0}, {}},
               {},
               {{1 - somme + produit, 0, 0}, {}, {2 - somme, 0, 0}, {}},
               {}}});
    // A root up to 1e-5 outside the range 0 to 1 is kept as it is, not moved to the border:
    // -0.000005 clamped to 0 would miss the 1e-6 margin. A root at -0.00002 is dropped.
    attendreRacines(p.racinesPlanIsoT(1, 0, 0, 0, 0, 1e-5L), c.gardees, 1e-6L);
  }
}

TEST(t_patch_hermite, PlaneThroughACornerListsItOncePerSide) {
  t_patch_hermite p(7);
  poserCylindre(p);
  // 2x + y + z = 2R passes through corner 0 only, meets the side t = 1 at
  // s = R/H and the foot arc once more.
  const t_liste_vect3_extended points = p.intersectionWithPlan(2, 1, 1, -2 * kR);
  // Corner 0 counts for the side t = 0 and again for s = 0. The side t = 1 gives 2 + 3s = 4, so s
  // = 2/3, and the foot arc is met again near (1.2, 1.6, 0). The head arc is not crossed.
  ASSERT_EQ(points.Count(), 4);
  const E3 coin0{kR, 0, 0};
  int fois = 0;
  for (const E3& P : points) {
    EXPECT_NEAR(2 * P.x + P.y + P.z - 2 * kR, 0, 1e-5L);
    if (normeEtendue(P - coin0) < 1e-6L) ++fois;
  }
  EXPECT_EQ(fois, 2);
  EXPECT_NEAR(points.GET_element(1).z, kR, 1e-5L);  // on t = 1 at s = R/H
  // Together with the check above, this fixes the order: the point on t = 0 comes first, then the
  // one on t = 1.
  EXPECT_LT(normeEtendue(points.GET_element(0) - coin0), 1e-6L);
  EXPECT_EQ(p.intersectionWithPlan(0, 0, 1, -10).Count(), 0);
}

// ---------------------------------------------------------------------------
// Line cuts

struct Ligne {
  E3 A, u;
};

// Lines across the quarter cylinder: radial and horizontal, slanting, and
// from outside towards the axis.
std::vector<Ligne> lignesCylindre() {
  std::vector<Ligne> l;
  for (ld phi : {0.1L, 0.5L, 0.8L, 1.2L, 1.5L}) {
    for (ld z : {0.2L, 1.5L, 2.9L}) {
      l.push_back({{0, 0, z}, {std::cos(phi), std::sin(phi), 0}});
      // Rising from low lines, falling from the high one: all meet the patch.
      l.push_back({{0, 0, z}, {std::cos(phi), std::sin(phi), z < 2 ? 0.2L : -0.2L}});
    }
  }
  l.push_back({{3, 3, 1}, {-1, -1.2L, 0.1L}});
  return l;
}

TEST(t_patch_hermite, LineIntersectionsLandOnTheLineAndTheCylinder) {
  t_patch_hermite p(7);
  poserCylindre(p);
  const ld eps = 1e-4L;
  for (const Ligne& l : lignesCylindre()) {
    SCOPED_TRACE(testing::Message() << double(l.A.z) << " " << double(l.u.x) << " " << double(l.u.z));
    // The flag starts as true so that a search that never writes it fails the test. The failure
    // tests start it as false for the same reason.
    bool erreur = true;
    int iterations = -1;
    float s = -1, t = -1;
    const E3 P = p.intersectWithLine(l.A, l.u, eps, erreur, iterations, s, t);
    ASSERT_FALSE(erreur);
    EXPECT_LE(iterations, 30);
    EXPECT_LT(distanceLigne(P, l.A, l.u), eps);
    EXPECT_NEAR(rayon(P), kR, 3e-4L * kR + eps);
    // The parameters come back as floats, so evaluating the patch at them can only come close to
    // the point P.
    EXPECT_LT(normeEtendue(vect3VersExtended(p.Surface(s, t)) - P), 1e-5L);
  }
}

TEST(t_patch_hermite, LineSearchFailures) {
  t_patch_hermite p(7);
  poserCylindre(p);
  bool erreur = false;
  int iterations = -1;
  float s = 0, t = 0;
  // Along (1, 1, 1): no plane through the line contains that direction.
  for (const E3 u : {E3{1, 1, 1}, E3{-2, -2, -2}, E3{0, 0, 0}}) {
    erreur = false;
    const E3 P = p.intersectWithLine({1, 1, 1}, u, 1e-4L, erreur, iterations, s, t);
    EXPECT_TRUE(erreur);
    EXPECT_EQ(iterations, 0);
    // A failed search returns the origin, which is also a possible point in space, so callers must
    // look at the error flag.
    EXPECT_EQ(normeEtendue(P), 0);
  }
  // A line that misses the patch: the plane crosses no side.
  erreur = false;
  p.intersectWithLine({0, 0, 10}, {1, 0, 0}, 1e-4L, erreur, iterations, s, t);
  EXPECT_TRUE(erreur);
  // No tolerance can be met: the search gives up.
  erreur = false;
  // The line does meet the patch, but no distance is below 0. This reaches the limit on halvings,
  // not the case without a crossing.
  const E3 P = p.intersectWithLine({0, 0, 1}, {1, 1, 0}, 0, erreur, iterations, s, t);
  EXPECT_TRUE(erreur);
  EXPECT_GT(iterations, 0);
  EXPECT_LE(iterations, 30);
  EXPECT_EQ(normeEtendue(P), 0);
}

TEST(t_patch_hermite, ALineThroughACornerOfTheStartRectangleNeedsNoIteration) {
  t_patch_hermite p(7);
  poserCylindre(p);
  // The plane z = H holds the line and the head side; the rectangle is the
  // head side itself, whose corner (1, 1) is on the line.
  bool erreur = true;
  int iterations = -1;
  float s = -1, t = -1;
  // The caller supplies the plane as coefficients of ax + by + cz + d = 0. The line y = 2, z = 3
  // lies in it and meets the head arc only at its end t = 1, since y is below 2 before that.
  const E3 P = p.intersectWithLineWithGivenPlan(0, 0, 1, -kH, {-1, kR, kH}, {1, 0, 0}, 1e-5L, erreur, iterations, s, t);
  EXPECT_FALSE(erreur);
  EXPECT_EQ(iterations, 0);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(t, 1);
  EXPECT_LT(normeEtendue(P - E3{0, kR, kH}), 1e-6L);
}

TEST(t_patch_hermite, APointFoundOnTheLastHalvingIsASuccess) {
  t_patch_hermite p(7);
  poserCylindre(p);
  const Ligne l{{0, 0, 1.3L}, {std::cos(1.5L), std::sin(1.5L), -0.1L}};
  // Tolerances that the search meets at the thirtieth halving exactly.
  int trouves = 0;
  for (ld eps = 1e-3L; eps > 1e-7L; eps *= 0.99L) {
    bool erreur = true;
    int iterations = -1;
    float s = 0, t = 0;
    const E3 P = p.intersectWithLine(l.A, l.u, eps, erreur, iterations, s, t);
    // Success is recognised by the point, not by the flag: a failed search returns the origin, and
    // no point of this patch is near it. Filtering on erreur would make the check below
    // meaningless.
    if (iterations != 30 || normeEtendue(P) == 0) continue;
    ++trouves;
    EXPECT_FALSE(erreur);
    EXPECT_LT(distanceLigne(P, l.A, l.u), eps);
  }
  // Without this, the test would pass even if no tolerance of the sweep ended at exactly thirty
  // halvings.
  EXPECT_GT(trouves, 0);
}

TEST(t_patch_hermite, HorizontalProfileSearchReusesTheProfileOfOneHeight) {
  t_patch_hermite p(7);
  poserCylindre(p);
  bool erreur = true;
  ld premier = -1;
  for (ld phi : {0.2L, 0.9L, 1.4L}) {
    // Leftward and rightward lines, steep and shallow: both slope forms.
    for (ld signe : {1.0L, -1.0L}) {
      // Reversing the direction gives the same line, and the point on the quarter cylinder must
      // still be found, so the search works on both sides of A.
      const E3 u{signe * std::cos(phi), signe * std::sin(phi), 0};
      const E3 P = p.intersectWithLineForHorizontalProfils({0, 0, 1.2L}, u, 1e-5L, erreur);
      ASSERT_FALSE(erreur) << double(phi);
      EXPECT_LT(distanceLigne(P, {0, 0, 1.2L}, u), 1e-5);
      EXPECT_NEAR(rayon(P), kR, 3e-4L * kR);
      // The first search records the s of its profile. The later ones at the same height must give
      // exactly this value, not merely a close one.
      if (premier < 0) premier = p.current_s();
      EXPECT_EQ(p.current_s(), premier);
    }
  }
  EXPECT_NEAR(premier, 0.4L, 1e-6L);
  p.intersectWithLineForHorizontalProfils({1, 1, 2.4L}, {1, 0.5L, 0}, 1e-5L, erreur);
  EXPECT_FALSE(erreur);
  // A new height replaces the kept profile: 2.4 / 3 = 0.8.
  EXPECT_NEAR(p.current_s(), 0.8L, 1e-6L);
}

TEST(t_patch_hermite, HorizontalProfileSearchFailures) {
  t_patch_hermite p(7);
  poserCylindre(p);
  struct Cas {
    const char* nom;
    E3 A, u;
  };
  // Each case fails at a different point: a vertical direction has no horizontal part, z = 5 lies
  // above the height of 3, and the line x + y = 10 passes far outside an arc where x + y stays
  // below 3.
  const Cas cas[] = {
      {"vertical line", {1, 1, 1}, {0, 0, 1}},
      {"above the patch", {0, 0, 5}, {1, 1, 0}},
      {"misses the profile", {5, 5, 1}, {1, -1, 0}},
  };
  for (const Cas& c : cas) {
    bool erreur = false;
    const E3 P = p.intersectWithLineForHorizontalProfils(c.A, c.u, 1e-5L, erreur);
    EXPECT_TRUE(erreur) << c.nom;
    EXPECT_EQ(normeEtendue(P), 0) << c.nom;
  }
}

}  // namespace
