// The Coons patch over curves with known answers, and the Coons surface
// over a net of straight profiles.

#include "surface/moulds/UnitSurfaceCoons.h"

#include "geometry/vectors/VectorMath.h"
#include "geometry/matrices/Transform44.h"
#include "geometry/curves/kv_Courbe.h"
#include "geometry/tests/GLDessinTestSupport.h"
#include "platform/system/Dialogs.h"
#include "platform/system/Shell.h"
#include "scene/elements/kv_Elements_3D.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <locale>
#include <numbers>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace unit_surface_coons_test {

namespace {

// A curve given by its point function.
class CourbeFn : public t_courbe {
 public:
  // The base is initialised before the member, so both calls of p_f come before it is moved from.
  explicit CourbeFn(std::function<t_vect3(float)> p_f)
      : t_courbe(p_f(0.0f), p_f(1.0f), {0, 0, 1}), f(std::move(p_f)) {}
  // The parameter goes through unclamped, so the function given must accept whatever value the
  // patch asks for.
  t_vect3 Point_a(float p_t) const override { return f(p_t); }

 private:
  std::function<t_vect3(float)> f;
};

// A + u (B - A): the length grows evenly with u, so such a side needs no remapping. The points are
// captured by value and the curve does not depend on the caller's variables.
std::unique_ptr<CourbeFn> segment(t_vect3 A, t_vect3 B) {
  return std::make_unique<CourbeFn>([=](float u) { return somme3d(A, multScalaire3d(difference3d(A, B), u)); });
}

// An arc of radius R about the y axis at height y, angle (t - 0.5) theta.
std::unique_ptr<CourbeFn> arc(double R, double theta, double y) {
  // Centred on the +z direction: with R = 2 and theta = 1.2, u = 0 is at -0.6 rad, x = -1.13 and z
  // = 1.65. The angle is worked out in double and narrowed only for the result.
  return std::make_unique<CourbeFn>([=](float u) {
    const double a = (u - 0.5) * theta;
    return t_vect3{static_cast<float>(R * std::sin(a)), static_cast<float>(y), static_cast<float>(R * std::cos(a))};
  });
}

// A tolerance of 0 asks for equality, which is how the failure point (-1, -1, -1) is checked
// further down.
void expectNear(const t_vect3& a, const t_vect3& b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// A patch over four curves, parameters 0..1 everywhere.
struct PatchQuatreCotes {
  // The patch is handed bare pointers to these curves. They are declared before it, so they are
  // destroyed after it.
  std::unique_ptr<t_courbe> gauche, droite, bas, haut;
  t_patch_coons patch{0};
  // Call it once all four sides are set, and again if one is replaced, since replacing a side
  // frees the curve the patch was given.
  void monter() {
    patch.setCourbes(gauche.get(), droite.get(), bas.get(), haut.get());
    patch.setBorne(0, 1, 0, 1, 0, 1, 0, 1);
  }
};

TEST(t_patch_coons, StraightSidesGiveTheBilinearPatch) {
  const t_vect3 P00{0, 0, 0}, P10{2, 0, 0}, P01{0, 3, 0}, P11{2, 3, 1};
  PatchQuatreCotes p;
  p.gauche = segment(P00, P01);
  p.droite = segment(P10, P11);
  p.bas = segment(P00, P10);
  p.haut = segment(P01, P11);
  p.monter();
  // Points evenly spread along a side give the exponent 1, which leaves s as it is; the bilinear
  // formula below relies on that.
  EXPECT_FLOAT_EQ(p.patch.puissanceSGauche(), 1.0f);
  EXPECT_FLOAT_EQ(p.patch.puissanceSDroite(), 1.0f);
  // The centre is the mean of the four corners: x = 4 / 4, y = 6 / 4, z = 1 / 4.
  expectNear(p.patch.Surface(0.5, 0.5), {1.0f, 1.5f, 0.25f}, 1e-5f);
  for (const auto& [s, t] : std::vector<std::pair<float, float>>{{0.2f, 0.7f}, {0.9f, 0.1f}, {0.35f, 0.35f}}) {
    t_vect3 attendu;
    for (int k = 0; k < 3; ++k) {
      // s runs up the left and right sides, t across from left to right; P10 is therefore the
      // bottom right corner, at s = 0 and t = 1.
      attendu[k] = (1 - s) * ((1 - t) * P00[k] + t * P10[k]) + s * ((1 - t) * P01[k] + t * P11[k]);
    }
    expectNear(p.patch.Surface(s, t), attendu, 1e-5f);
    expectNear(p.patch.SurfaceDbl(s, t), attendu, 1e-5f);
  }
}

TEST(t_patch_coons, ArcsJoinedByStraightGeneratorsGiveTheCylinderAndTheCone) {
  struct Cas {
    double R1, R2;
  };
  const double theta = 1.2, h = 4.0;
  for (const Cas c : {Cas{2.0, 2.0}, Cas{3.0, 1.5}}) {
    SCOPED_TRACE(c.R2);
    PatchQuatreCotes p;
    p.bas = arc(c.R1, theta, 0);
    p.haut = arc(c.R2, theta, h);
    p.gauche = segment(p.bas->Point_a(0), p.haut->Point_a(0));
    p.droite = segment(p.bas->Point_a(1), p.haut->Point_a(1));
    p.monter();
    for (float s : {0.0f, 0.3f, 0.7f, 1.0f}) {
      for (float t : {0.0f, 0.25f, 0.6f, 1.0f}) {
        const t_vect3 P = p.patch.Surface(s, t);
        // The radius varies linearly with height: on the cone, s = 0.3 gives y = 1.2 and R = 3 -
        // 1.5 * 0.3 = 2.55.
        const double R = c.R1 + (c.R2 - c.R1) * P.y / h;
        EXPECT_NEAR(std::hypot(P.x, P.z), R, 1e-4);
        EXPECT_NEAR(P.y, s * h, 1e-4);
        const t_vect3 N = p.patch.calculNormale(s, t);
        // The arcs stay within 0.6 rad of +z, so the outward normal has a positive z all over the
        // patch.
        EXPECT_GE(N.z, 0.0f);
        EXPECT_NEAR(normeVect3(N), 1.0f, 1e-5f);
        // Only the cylinder has a purely radial normal; on the cone it also leans along y.
        if (c.R1 == c.R2) {
          // Radial on the cylinder (one-sided differences: first order).
          EXPECT_NEAR(N.x, P.x / R, 1e-2);
          EXPECT_NEAR(N.y, 0.0f, 1e-2);
        }
      }
    }
  }
}

TEST(t_patch_coons, PowerLawTurnsTheParameterIntoArcLength) {
  const t_vect3 A{0, 0, 0}, B{0, 4, 0};
  PatchQuatreCotes p;
  // Points crowd at the start: u^2.
  p.gauche = std::make_unique<CourbeFn>([=](float u) { return t_vect3{0, 4 * u * u, 0}; });
  p.droite = segment({1, 0, 0}, {1, 4, 0});
  p.bas = segment(A, {1, 0, 0});
  p.haut = segment(B, {1, 4, 0});
  p.monter();
  // Half the parameter covers only a quarter of the length, and s^0.5 undoes the square.
  EXPECT_NEAR(p.patch.puissanceSGauche(), 0.5f, 1e-3f);
  // The curve is read at 0.5^0.5 = 0.707, where y = 4 * 0.5 = 2, half the length of the side.
  EXPECT_NEAR(p.patch.Surface(0.5, 0).y, 2.0f, 1e-3f);
  // SurfaceDbl remaps the right side with the left exponent as well.
  EXPECT_NEAR(p.patch.Surface(0.25, 1).y, 1.0f, 1e-4f);
  // With the left exponent, s = 0.25 becomes 0.5 on the straight right side, so y is 2 where
  // Surface gives 1.
  EXPECT_NEAR(p.patch.SurfaceDbl(0.25, 1).y, 2.0f, 1e-3f);
  expectNear(p.patch.SurfaceDbl(0.25, 0), p.patch.Surface(0.25, 0), 1e-5f);
}

// The mesh grid works each side out once per row or column: the same
// points as Surface, to the bit, with both sides remapped by their own
// powers over part of their curves; a patch without its curves is refused.
TEST(t_patch_coons, TheGridIsSurfaceAtEachGridPoint) {
  // These sides do not meet at the corners and need not: the test compares two evaluations of the
  // same patch, not a patch with a known shape.
  PatchQuatreCotes p;
  p.gauche = std::make_unique<CourbeFn>([](float u) { return t_vect3{0, 4 * u * u, 0.1f * u}; });
  p.droite = std::make_unique<CourbeFn>([](float u) { return t_vect3{1 + 0.2f * u, 4 * std::sqrt(u), 0}; });
  p.bas = arc(2.0, 0.7, 0);
  p.haut = std::make_unique<CourbeFn>([](float u) { return t_vect3{u, 4, 0.3f * u * (1 - u)}; });
  p.patch.setCourbes(p.gauche.get(), p.droite.get(), p.bas.get(), p.haut.get());
  p.patch.setBorne(0.1f, 0.8f, 0.2f, 0.9f, 0.05f, 0.95f, 0.1f, 1.0f);
  // With equal exponents, a grid that used the wrong side's exponent would go unnoticed.
  ASSERT_NE(p.patch.puissanceSGauche(), p.patch.puissanceSDroite());
  for (const auto& [nS, nT] : std::vector<std::pair<int, int>>{{2, 2}, {15, 15}, {7, 3}}) {
    const std::vector<t_vect3> g = p.patch.grille(nS, nT);
    ASSERT_EQ(g.size(), static_cast<std::size_t>(nS * nT));
    for (int i = 0; i < nS; ++i) {
      for (int j = 0; j < nT; ++j) {
        // Both ends are included, so each count must be at least 2. The quotient is formed in long
        // double because the comparison is exact and another rounding of s or t could change the
        // last bit.
        const t_vect3 attendu =
            p.patch.Surface(static_cast<long double>(i) / (nS - 1), static_cast<long double>(j) / (nT - 1));
        // The grid is stored row by row: s is constant over nT consecutive points.
        const t_vect3& P = g[static_cast<std::size_t>(i * nT + j)];
        EXPECT_TRUE(P.x == attendu.x && P.y == attendu.y && P.z == attendu.z)
            << nS << "x" << nT << " " << i << " " << j;
      }
    }
  }
  t_patch_coons vide(1);
  EXPECT_THROW(vide.grille(3, 3), std::logic_error);
}

TEST(t_patch_coons, DegenerateSidesKeepTheLinearRemap) {
  const std::vector<std::function<t_vect3(float)>> cotes = {
      [](float) { return t_vect3{0, 0, 0}; },                          // no length
      [](float u) { return t_vect3{0, 4 * std::min(2 * u, 1.0f), 0}; }  // all length in the first half
  };
  for (const auto& f : cotes) {
    CourbeFn c(f);
    EXPECT_FLOAT_EQ(puissanceRemapCote(&c, 0, 1), 1.0f);
  }
  // A missing curve gets the same neutral exponent instead of an error.
  EXPECT_FLOAT_EQ(puissanceRemapCote(nullptr, 0, 1), 1.0f);
  CourbeFn droite([](float u) { return t_vect3{0, u * u, 0}; });
  // The bounds are reversed here. Taken from 0 to 0.3, this u^2 curve would call for about 0.5, so
  // 1 shows that the fallback was used.
  EXPECT_FLOAT_EQ(puissanceRemapCote(&droite, 0.3f, 0), 1.0f);
}

TEST(t_patch_coons, CornersAreTheEndsOfTheHorizontalRanges) {
  PatchQuatreCotes p;
  p.bas = arc(2, 2, 0);
  p.haut = arc(1.5, 2, 3);
  // Only this part of the arcs belongs to the patch. A curve parameter of 0.3 is then (0.3 - 0.2)
  // / 0.25 = 0.4 in the patch's own t, which the last comparison uses.
  const float tb0 = 0.2f, tb1 = 0.45f;
  // The vertical sides are built between the points at tb0 and tb1, so the four curves meet at the
  // corners of the restricted ranges.
  p.gauche = segment(p.bas->Point_a(tb0), p.haut->Point_a(tb0));
  p.droite = segment(p.bas->Point_a(tb1), p.haut->Point_a(tb1));
  p.patch.setCourbes(p.gauche.get(), p.droite.get(), p.bas.get(), p.haut.get());
  // The bounds of the two horizontal curves come first, then those of the two vertical ones, which
  // are used over their whole length.
  p.patch.setBorne(tb0, tb1, tb0, tb1, 0, 1, 0, 1);
  expectNear(p.patch.Surface(0, 0), p.bas->Point_a(tb0), 1e-6f);
  expectNear(p.patch.Surface(0, 1), p.bas->Point_a(tb1), 1e-6f);
  expectNear(p.patch.Surface(1, 0), p.haut->Point_a(tb0), 1e-6f);
  expectNear(p.patch.Surface(1, 1), p.haut->Point_a(tb1), 1e-6f);
  // In the curves' own t the patch is the same surface.
  expectNear(p.patch.surfaceSansChangement_t_de_Repere(0.4, 0.3), p.patch.Surface(0.4, (0.3 - tb0) / (tb1 - tb0)),
             1e-5f);
  t_patch_coons vide(3);
  EXPECT_THROW(vide.Surface(0, 0), std::logic_error);
}

TEST(parametreLePlusProche, FindsTheParameterOfAPointOfTheCurve) {
  auto c = arc(2, 1.5, 0);
  // The arc is 2 * 1.5 = 3 long, so 2e-4 in the parameter is about 6e-4 in distance. Both ends are
  // among the values searched for.
  for (float u : {0.0f, 0.1234f, 0.5f, 0.87f, 1.0f}) EXPECT_NEAR(parametreLePlusProche(*c, c->Point_a(u)), u, 2e-4f);
}

TEST(facteurCoteBande, MiddleBandOneEndsQuarterSingleBandOne) {
  // The second argument is the index of the middle band: 5 for bands 0 to 10.
  EXPECT_FLOAT_EQ(facteurCoteBande(5, 5.0f), 1.0f);
  EXPECT_FLOAT_EQ(facteurCoteBande(0, 5.0f), 0.25f);
  EXPECT_FLOAT_EQ(facteurCoteBande(10, 5.0f), 0.25f);
  // A single band is its own middle, with index 0; a distance taken relative to that middle would
  // be 0 / 0.
  EXPECT_FLOAT_EQ(facteurCoteBande(0, 0.0f), 1.0f);
}

// ---------------------------------------------------------------------------
// Surface over a plane net: W wide (x, luff at x = 0), Ht high (y), with a
// bulge b * sin(pi x / W) in z when asked.

struct NetPlan {
  static constexpr float W = 4.0f, Ht = 6.0f;
  // Declared before the surface, which is given its address, so that it is destroyed after it.
  t_definition_surface_coons def;
  t_surface_coons surface;
  // fait_main: the outline precision left as a definition made by hand
  // has it.
  NetPlan(int H, int V, float b = 0.0f, bool fait_main = false) {
    // Both families of profiles take z from this one function of x, so a horizontal and a vertical
    // profile really cross at each node of the net.
    auto z = [=](float x) { return b * std::sin(std::numbers::pi_v<float> * x / W); };
    for (int i = 0; i < H; ++i) {
      // A single profile is put at y = 0, as H - 1 would otherwise divide by zero.
      const float y = H > 1 ? Ht * i / (H - 1) : 0.0f;
      def.Ajouter_element_horiz(std::make_unique<CourbeFn>([=](float u) { return t_vect3{W * u, y, z(W * u)}; }));
    }
    for (int j = 0; j < V; ++j) {
      // V has to be at least 2, since the spacing divides by V - 1.
      const float x = W * j / (V - 1);
      def.Ajouter_element_vert(std::make_unique<CourbeFn>([=](float u) { return t_vect3{x, Ht * u, z(x)}; }));
    }
    if (!fait_main) def.setPrecisionContour3d(150);
    // These overlaps widen the mesh beyond the luff and the leech. Tests that compare areas or
    // outlines have to leave the margins out.
    def.setValeurRecouvrementGuindant(0.05f);
    def.setValeurRecouvrementChute(0.05f);
    surface.setDefinition_surface(&def);
  }
};

TEST(t_surface_coons, LaysOutThePatchesBandAfterBand) {
  NetPlan n(4, 5);
  n.surface.construireSurface();
  // Four horizontal profiles bound 3 bands and five vertical ones 4 columns, hence 12 patches.
  ASSERT_EQ(n.surface.nbPatchs(), 12);
  EXPECT_EQ(n.surface.nbPatchHorizontaux(), 4);
  EXPECT_TRUE(n.surface.surfaceIsOk());
  // Index = band * 4 + column: patch 6 is band 1, column 2. It covers x from 2 to 3 and y from 2
  // to 4, so its centre is (2.5, 3).
  const t_patch_coons& p = n.surface.GetPatchCoons(1 * 4 + 2);
  EXPECT_EQ(p.id(), 6);
  EXPECT_NEAR(p.sDebutGauche(), 1.0f / 3, 1e-4f);
  EXPECT_NEAR(p.sFinGauche(), 2.0f / 3, 1e-4f);
  EXPECT_FLOAT_EQ(p.tDebutBas(), 0.5f);
  expectNear(n.surface.Coord3D(6, 0.5f, 0.5f), {2.5f, 3.0f, 0.0f}, 1e-3f);
  expectNear(n.surface.CoMoule(), {4, 6, 0}, 1e-6f);
  // 12 is the first index past the end.
  EXPECT_THROW(n.surface.Coord3D(12, 0, 0), EIndicePatchCoons);
  EXPECT_THROW(n.surface.calculNormale(-1, 0, 0), EIndicePatchCoons);
  EXPECT_EQ(n.surface.intersectionContourPlan({1, 0, 0}, {0, 1, 0}, {0, 0, 0}), nullptr);
  bool dehors = false;
  t_bicubicSurfPoint sp;
  EXPECT_THROW(n.surface.copie(n.surface), EOperationAbstraite);
  EXPECT_THROW(n.surface.intersection({0, 0, 1}, {0, 0, 1}, sp), EOperationAbstraite);
  EXPECT_THROW(n.surface.cote_z(1, 1, dehors), EOperationAbstraite);
}

TEST(t_surface_coons, PatchAreasWithoutMarginsAddUpToThePlanArea) {
  for (int H : {2, 5, 12}) {
    SCOPED_TRACE(H);
    NetPlan n(H, 7);
    n.surface.construireSurface();
    float aire = 0.0f;
    // Without margins the patches tile the 4 x 6 rectangle; with them, the overlaps would push the
    // sum above 24.
    for (int k = 0; k < n.surface.nbPatchs(); ++k) aire += n.surface.GetPatch(k).superficie(false);
    EXPECT_NEAR(aire, NetPlan::W * NetPlan::Ht, 0.005f * NetPlan::W * NetPlan::Ht);
    // The vertices are checked with the margins included, where the curves are used nearest to or
    // past their ends.
    for (int k = 0; k < n.surface.nbPatchs(); ++k) {
      for (const t_vect3& v : n.surface.GetPatch(k).vertex()) ASSERT_TRUE(fini(v));
    }
  }
}

TEST(t_surface_coons, FewerThanTwoProfilesGiveNoPatch) {
  NetPlan n(1, 5);
  n.surface.construireSurface();
  EXPECT_EQ(n.surface.nbPatchs(), 0);
  // An empty net still counts as built: it has no patch, and it is the access by index that
  // throws.
  EXPECT_TRUE(n.surface.surfaceBasicForDisplayIsOk());
  EXPECT_THROW(n.surface.Coord3D(0, 0, 0), EIndicePatchCoons);
}

TEST(t_surface_coons, LuffPointHeldByAPatchOfTheFirstColumn) {
  NetPlan n(4, 5);
  struct Cas {
    float t;
    int patch;
  };
  // With bands of a third, t = 0.5 falls in band 1, whose first patch is 1 * 4 = 4. Just past an
  // inner border the lower band still answers, but past the top of the luff there is no such
  // tolerance.
  for (const Cas c : {Cas{0.0f, 0}, Cas{0.5f, 4}, Cas{1.0f / 3 + 0.00005f, 0}, Cas{1.0f, 8}, Cas{1.00005f, -1},
                      Cas{-0.1f, -1}}) {
    SCOPED_TRACE(c.t);
    // No explicit build comes first: the query has to build the patches itself.
    const t_bicubicSurfPoint p = n.surface.Surf_Pt_Guindant_a(c.t);
    EXPECT_EQ(p.indice, c.patch);
    if (c.patch < 0) {
      EXPECT_EQ(p.s, -1.0f);
      expectNear(p.coord, {-1, -1, -1}, 0);
    } else {
      // The point keeps the parameter along the whole luff, not the one local to its band.
      EXPECT_EQ(p.s, c.t);
      expectNear(p.coord, {0, NetPlan::Ht * c.t, 0}, 1e-5f);
    }
    EXPECT_EQ(p.t, 0.0f);
  }
}

TEST(t_surface_coons, PointSquareToTheLuffAtADistance) {
  NetPlan n(4, 5);
  const t_bicubicSurfPoint depart = n.surface.Surf_Pt_Guindant_a(0.5f);
  // Starting from (0, 3), 2.3 across the row crosses two column borders and ends in column 2.
  const t_vect3 p = n.surface.point_aCondition_perpGu(depart, 2.3f);
  expectNear(p, {2.3f, 3.0f, 0.0f}, 2e-3f);
  // Farther than the row reaches: it ends on the row's last patch.
  const t_vect3 loin = n.surface.pointADistanceIsoS(depart, 50.0f);
  ASSERT_TRUE(fini(loin));
  expectNear(loin, {4.0f, 3.0f, 0.0f}, 1e-3f);
}

TEST(t_surface_coons, Distributions) {
  NetPlan n(3, 3);
  const t_liste_reels& v = n.surface.GetrepartitionVerticale();
  const t_liste_reels& h = n.surface.GetrepartitionHorizontale();
  const t_liste_reels& r = n.surface.GetrepartitionHorizontaleReg();
  // The expected counts of 41, 28 and 101 come back in the display tests, as numbers of rows,
  // columns and lines.
  ASSERT_EQ(v.Count(), 41);
  ASSERT_EQ(h.Count(), 28);
  ASSERT_EQ(r.Count(), 101);
  for (const t_liste_reels* l : {&v, &h, &r}) {
    EXPECT_EQ(l->GET_element(0), 0.0f);
    EXPECT_EQ(l->GET_element(l->Count() - 1), 1.0f);
    // The values must rise strictly: a repeated one would give a strip of no width.
    for (int k = 1; k < l->Count(); ++k) EXPECT_LT(l->GET_element(k - 1), l->GET_element(k));
  }
  // The steps are finer near the two edges: 6 up to 0.1, 16 from there to 0.9 and 5 for the rest,
  // or about 0.017, 0.05 and 0.02 each.
  EXPECT_FLOAT_EQ(h.GET_element(6), 0.1f);
  EXPECT_FLOAT_EQ(h.GET_element(22), 0.9f);
}

TEST(t_surface_coons, IsoTPolylines) {
  NetPlan n(4, 5, 0.5f);
  n.surface.construireSurface();
  int debut = 0;
  t_liste_vect3 normales;
  // debut goes in as the column where the search starts and comes back as the one found; t = 1
  // lies in the last of the four columns, 3. Thirty intervals give 31 points.
  const auto bord = n.surface.polygoneIsoT(30, debut, &normales, 1.0f);
  EXPECT_EQ(debut, 3);
  ASSERT_EQ(bord->Count(), 31);
  ASSERT_EQ(normales.Count(), 31);
  for (int i = 0; i < bord->Count(); ++i) {
    EXPECT_NEAR((*bord)[i].x, NetPlan::W, 1e-4f);
    EXPECT_NEAR((*bord)[i].y, NetPlan::Ht * i / 30, 1e-3f);
    ASSERT_TRUE(fini(normales[i]));
  }
  // The column start never moves back: a sweep that goes down in t starts
  // again from column 0.
  n.surface.polygoneIsoT(30, debut, nullptr, 0.1f);
  EXPECT_EQ(debut, 3);
  // Set back by hand, the search finds t = 0.1 in column 0, at x = 0.1 * 4 = 0.4.
  debut = 0;
  const auto retour = n.surface.polygoneIsoT(30, debut, nullptr, 0.1f);
  EXPECT_EQ(debut, 0);
  EXPECT_NEAR((*retour)[5].x, 0.4f, 1e-3f);
}

TEST(t_surface_coons, PointGridColumns) {
  NetPlan n(4, 5, 0.5f);
  // Stands in for the real dialogs while the test runs, so that a message would be recorded
  // instead of shown; the last check expects none.
  ScriptedDialogs dialogues;
  ScopedDialogs installe(dialogues);
  struct Cas {
    int nbCol;
    bool progressif;
    std::vector<float> x;
  };
  for (const Cas& c : {Cas{3, true, {0, 2, 4}}, Cas{5, false, {0, 1, 2, 3, 4}}, Cas{1, false, {0}}}) {
    // Both counts are passed by reference. nbRow comes back as 13, and the size and offsets below
    // use that new value.
    int nbCol = c.nbCol, nbRow = 12;
    t_liste_vect3 points;
    n.surface.FillListPointSurface(nbCol, nbRow, points, c.progressif);
    EXPECT_EQ(nbRow, 13);
    ASSERT_EQ(points.Count(), nbRow * nbCol);
    for (int k = 0; k < nbCol; ++k) {
      for (int i = 0; i < nbRow; ++i) {
        // The points are stored column after column: nbRow points at one x, then the next column.
        ASSERT_TRUE(fini(points[k * nbRow + i]));
        EXPECT_NEAR(points[k * nbRow + i].x, c.x[static_cast<std::size_t>(k)], 1e-3f);
      }
    }
  }
  EXPECT_TRUE(dialogues.calls().empty());
}

// A scratch folder of this process: test programs may run side by side.
std::filesystem::path dossierTemporaire(const std::string& p_nom) {
  // The process number keeps two simultaneous runs from writing to, or removing, the same folder.
  return std::filesystem::temp_directory_path() / (p_nom + "_" + std::to_string(::getpid()));
}

// Reads both export files back.
struct MaillageLu {
  std::vector<t_vect3> noeuds;
  std::vector<std::array<int, 3>> triangles;
};

std::vector<std::string> lignesCRLF(const std::filesystem::path& f) {
  // Binary mode keeps the CR characters, which a text stream may drop on some platforms.
  std::ifstream in(f, std::ios::binary);
  std::string tout((std::istreambuf_iterator<char>(in)), {});
  std::vector<std::string> lignes;
  std::size_t debut = 0;
  // Each pass cuts one line and steps over its two end characters: "a\r\nb\r\n" gives two lines
  // and leaves debut at 6, the size of the text.
  for (std::size_t p; (p = tout.find("\r\n", debut)) != std::string::npos; debut = p + 2) {
    lignes.push_back(tout.substr(debut, p - debut));
  }
  // Anything after the last CR LF is not returned as a line, so it is reported here.
  EXPECT_EQ(debut, tout.size()) << "every line ends in CR LF";
  return lignes;
}

TEST(t_surface_coons, BothExportsReadBackWithTheSameNodes) {
  NetPlan n(3, 3, 0.5f);
  const auto dossier = dossierTemporaire("coons_export_test");
  std::filesystem::create_directories(dossier);
  const auto f1 = dossier / "noeuds.txt", f2 = dossier / "zone.dat";
  n.surface.ExportSurfaceTriangle(f1.string());
  n.surface.ExportSurfaceTriangle2(f2.string());

  std::vector<t_vect3> noeuds1;
  for (const std::string& l : lignesCRLF(f1)) {
    std::istringstream in(l);
    in.imbue(std::locale::classic());
    t_vect3 p;
    // Whitespace skipping is switched off for each separator; otherwise the tab would be skipped
    // and the next character of the number read in its place.
    char tab1 = 0, tab2 = 0;
    in >> p.x >> std::noskipws >> tab1 >> std::skipws >> p.y >> std::noskipws >> tab2 >> std::skipws >> p.z;
    ASSERT_TRUE(in && tab1 == '\t' && tab2 == '\t') << l;
    noeuds1.push_back(p);
  }
  const auto l2 = lignesCRLF(f2);
  ASSERT_GE(l2.size(), 4u);
  EXPECT_EQ(l2[0], "TITLE = Mould Mesh");
  EXPECT_EQ(l2[1], "");
  EXPECT_EQ(l2[2], "VARIABLES = \"X\", \"Y\", \"Z\"");
  int N = 0, E = 0;
  ASSERT_EQ(std::sscanf(l2[3].c_str(), "ZONE T= Mould, F=FEPOINT, N= %d, E= %d, ET=TRIANGLE", &N, &E), 2);
  // Four header lines, then one line per node and one per triangle.
  ASSERT_EQ(static_cast<int>(l2.size()), 4 + N + E);
  ASSERT_EQ(static_cast<std::size_t>(N), noeuds1.size());
  // Triangles share no nodes in the file: each one writes its own three.
  EXPECT_EQ(E * 3, N);
  for (int i = 0; i < N; ++i) {
    std::istringstream in(l2[4 + i]);
    in.imbue(std::locale::classic());
    t_vect3 p;
    in >> p.x >> p.y >> p.z;
    expectNear(p, noeuds1[static_cast<std::size_t>(i)], 2e-6f);
  }
  for (int e = 0; e < E; ++e) {
    const std::string& l = l2[4 + N + e];
    int a = 0, b = 0, c = 0;
    ASSERT_EQ(std::sscanf(l.c_str(), "%d %d %d ", &a, &b, &c), 3);
    EXPECT_EQ(l.back(), ' ');
    // Node numbers start at 1, not 0.
    EXPECT_GE(std::min({a, b, c}), 1);
    EXPECT_LE(std::max({a, b, c}), N);
  }
  std::filesystem::remove_all(dossier);
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// Outline and displays over the plane net (no sail: the outer profiles are
// the edges).

TEST(t_surface_coons, OutlineRunsClewPeakHeadTackClew) {
  NetPlan n(4, 5, 0.5f);
  const t_polygone_3d& c = n.surface.GetContour3D();
  const t_liste_indice& coins = n.surface.Getindices_coins();
  // 149 intervals per edge: leech with both ends, head and foot without
  // one, luff without both, the clew again.
  ASSERT_EQ(c.Count(), 150 + 149 + 148 + 149 + 1);
  ASSERT_EQ(coins.Count(), 5);
  const std::vector<t_vect3> attendus{{4, 0, 0}, {4, 6, 0}, {0, 6, 0}, {0, 0, 0}, {4, 0, 0}};
  // The starting corner comes again at the end, so five indices describe four corners.
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    expectNear(c[coins.GET_element(k)], attendus[static_cast<std::size_t>(k)], 1e-5f);
  }
  // The leech takes points 0 to 149, the head 150 to 298 and the luff 299 to 446, which puts the
  // tack at 447.
  EXPECT_EQ(coins.GET_element(3), 150 + 149 + 148);
  // Points are on the edges, none repeated.
  for (int i = 1; i < c.Count(); ++i) EXPECT_GT(distance3d(c[i - 1], c[i]), 1e-3f) << i;
  // A second read is the cached one.
  EXPECT_EQ(&n.surface.GetContour3D(), &c);
}

// A definition made by hand outlines the mould as the builder's do, not as
// a single point.
TEST(t_surface_coons, AHandMadeDefinitionOutlinesWithTheBuildersPrecision) {
  NetPlan n(4, 5, 0.5f, true);
  EXPECT_EQ(n.surface.GetContour3D().Count(), 150 + 149 + 148 + 149 + 1);
  EXPECT_EQ(n.surface.Getindices_coins().Count(), 5);
}

TEST(t_surface_coons, OutlineWithoutTheLuffIsAppended) {
  NetPlan n(4, 5);
  t_polygone_3d p;
  p.ajouter({9, 9, 9});
  n.surface.remplir_Poly3D_avec_contour_sans_guindant(p);
  // The point already there is kept; foot, leech and head follow with 149 points each, every edge
  // leaving out its last point, which begins the next one.
  ASSERT_EQ(p.Count(), 1 + 3 * 149);
  expectNear(p[0], {9, 9, 9}, 0);
  expectNear(p[1], {0, 0, 0}, 1e-6f);        // from the tack along the foot
  expectNear(p[1 + 149], {4, 0, 0}, 1e-6f);  // the clew, up the leech
  // One step short of the head: 149 intervals over a width of 4 leave x = 4 / 149, about 0.027.
  expectNear(p[p.Count() - 1], {4.0f / 149, 6, 0}, 1e-5f);  // the head left out
  // Starts at 2 because the tack, at index 1, is the one appended point with x = 0. A larger x
  // everywhere else shows that no luff point was added.
  for (int i = 2; i < p.Count(); ++i) EXPECT_GT(p[i].x, 1e-3f) << i;
}

TEST(t_surface_coons, SkeletonMeshIsTheOutlineAndTheHorizontalProfiles) {
  NetPlan n(4, 5);
  t_elt3d_complexe* g = n.surface.GetMaillage_skelette();
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->elements().Count(), 1);
  // Casting to a reference throws std::bad_cast if the element is of another type, so the test
  // fails there instead of going on with a null pointer.
  auto& m = dynamic_cast<t_3dFilaire&>(*g->elements().lire_element(0));
  ASSERT_EQ(m.get_Mailles().Count(), 1 + 4);
  EXPECT_EQ(m.get_Mailles().GET_liste(0).Count(), n.surface.GetContour3D().Count());
  // 150 intervals per profile, both ends included.
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(m.get_Mailles().GET_liste(i).Count(), 151);
  EXPECT_EQ(n.surface.GetMaillage_skelette(), g);
}

// The reference is to the element inside the group, not to a copy, so it must not be used once the
// group is gone.
t_3dFilaire& seulMaillage(t_elt3d_complexe& g) {
  EXPECT_EQ(g.elements().Count(), 1);
  return dynamic_cast<t_3dFilaire&>(*g.elements().lire_element(0));
}

TEST(t_surface_coons, DisplayGroupFollowsTheSurfaceMode) {
  struct Cas {
    int mode;
    int lignes;        // -1: not checked
    int noeudsLigne;   // nodes of the first line, -1: not checked
  };
  // In the table below, 28 and 101 are the sizes of the two horizontal distributions, and H or V
  // is added for the profiles drawn with them.
  const int H = 4, V = 5;
  // Iso-t lines of n = 50 over three bands: 17 points a band and the head.
  for (const Cas c : {Cas{1, 28 + H, 52}, Cas{3, H + V, 100}, Cas{4, 101 + H, 52}, Cas{2, -1, -1}}) {
    SCOPED_TRACE(c.mode);
    NetPlan n(H, V, 0.5f);
    n.surface.setSurfaceMode(c.mode);
    t_elt3d_complexe* g = n.surface.GetMaillage3D();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->identificateur(), "Surf");
    EXPECT_EQ(g->genre(), "COONS_SURFACE");
    EXPECT_EQ(g->couleur(), creerCoulRGB(255, 120, 255));
    t_3dFilaire& m = seulMaillage(*g);
    if (c.lignes >= 0) {
      ASSERT_EQ(m.get_Mailles().Count(), c.lignes);
      EXPECT_EQ(m.get_Mailles().GET_liste(0).Count(), c.noeudsLigne);
    } else {
      // Each patch triangle a closed line, margins included.
      ASSERT_GT(m.get_Mailles().Count(), 4 * 3 * 14 * 14 * 2);
      // A closed triangle repeats its first corner: four nodes for three corners.
      EXPECT_EQ(m.get_Mailles().GET_liste(0).Count(), 4);
    }
    for (int i = 0; i < m.get_Noeuds().Count(); ++i) ASSERT_TRUE(fini(m.get_Noeuds()[i])) << i;
    if (c.mode == 4) {
      // Pushed out by a third of the unit normal, off the surface.
      EXPECT_EQ(m.get_Normales().Count(), 101 * 52);
      EXPECT_TRUE(m.ensemble_a_dessiner().contient(t_partieDessin::DNORMALE));
      // t = 0 lies at z = 0, where the normal leans by the slope 0.5 pi / W.
      const t_vect3 P = m.get_Noeuds()[20];
      // The slope at x = 0 is 0.5 * pi / 4 = 0.393, so |N.z| = 1 / hypot(1, 0.393), about 0.93.
      // Node 20 is on the first line, where the surface has z = 0, so its own z is the push alone:
      // N.z / 3, with either sign of the normal.
      const t_vect3 N = m.get_Normales()[20];
      EXPECT_NEAR(normeVect3(N), 1.0f, 1e-4f);
      EXPECT_NEAR(std::fabs(N.z), 1.0f / std::hypot(1.0f, 0.5f * std::numbers::pi_v<float> / NetPlan::W), 2e-3f);
      EXPECT_NEAR(P.z, N.z / 3.0f, 1e-4f);
    }
  }
  NetPlan vide(H, V);
  vide.surface.setSurfaceMode(-1);
  // The group is still made in this mode; it just holds nothing.
  EXPECT_EQ(vide.surface.GetMaillage3D()->elements().Count(), 0);
}

TEST(t_surface_coons, DefaultNetLiesOnTheSurfaceInRowsSquareToTheLuff) {
  // Both values must lead to the same default net.
  for (int mode : {0, 7}) {
    SCOPED_TRACE(mode);
    NetPlan n(4, 5, 0.5f);
    n.surface.setSurfaceMode(mode);
    t_3dFilaire& m = seulMaillage(*n.surface.GetMaillage3D());
    EXPECT_FALSE(m.DessinerFacettesCompletement());
    // One column at each edge around the 28 of the horizontal distribution, 30 nodes a row.
    const int M = 1 + 28 + 1;
    const t_liste_vect3& noeuds = m.get_Noeuds();
    ASSERT_EQ(m.get_Mailles().Count(), M);
    ASSERT_EQ(noeuds.Count() % M, 0);
    // Nodes are stored row by row, so node (r, c) is at r * M + c. The 46 rows expected here make
    // 1380 nodes.
    const int R = noeuds.Count() / M;
    // First row, three rows laid back on the surface, the 41 cuts, the last.
    EXPECT_EQ(R, 1 + 3 + 41 + 1);
    EXPECT_GT(m.get_facettes().Count(), 0);
    for (int r = 0; r < R; ++r) {
      for (int c = 0; c < M; ++c) {
        const t_vect3 P = noeuds[r * M + c];
        ASSERT_TRUE(fini(P));
        EXPECT_NEAR(P.z, 0.5f * std::sin(std::numbers::pi_v<float> * P.x / NetPlan::W), 2e-3f) << r << " " << c;
        // The luff is straight up y: every cut is a plane y = const.
        EXPECT_NEAR(P.y, noeuds[r * M].y, 1e-3f) << r << " " << c;
      }
    }
    // The last row is the head itself and its last node the peak, hence a tighter tolerance than
    // for the rows in between.
    EXPECT_NEAR(noeuds[(R - 1) * M].y, NetPlan::Ht, 1e-5f);
    EXPECT_NEAR(noeuds[(R - 1) * M + M - 1].x, NetPlan::W, 1e-5f);
  }
}

TEST(t_surface_coons, VerticalLinesAtTheGivenPositions) {
  NetPlan n(4, 5, 0.5f);
  // Nothing is drawn before positions have been given.
  EXPECT_EQ(n.surface.get_maillageVerticales(), nullptr);
  t_liste_reels positions;
  positions.Ajouter(0.25f);
  positions.Ajouter(0.75f);
  struct Cas {
    bool volume;
    int noeudsLigne;
  };
  for (const Cas c : {Cas{false, 151}, Cas{true, 102}}) {
    SCOPED_TRACE(c.volume);
    // The list is passed by address, so it is declared outside the loop and outlives each use by
    // the surface.
    n.surface.SetProprietesVerticales(&positions, 1.0f, c.volume);
    // Built again after each change of settings, so that the lines are made with the new ones.
    n.surface.construireSurface();
    t_elt3d_complexe* g = n.surface.get_maillageVerticales();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->couleur(), creerCoulRGB(255, 255, 255));
    t_3dFilaire& m = seulMaillage(*g);
    ASSERT_EQ(m.get_Mailles().Count(), 2);
    EXPECT_EQ(m.get_Mailles().GET_liste(1).Count(), c.noeudsLigne);
    // Facets belong to the volume form only; the thin form is made of lines alone.
    EXPECT_EQ(m.get_facettes().Count() > 0, c.volume);
    // Node 5 of the second line, after all the nodes of the first. That line is at 0.75 of the
    // width, x = 3.
    const t_vect3 P = m.get_Noeuds()[c.noeudsLigne + 5];
    EXPECT_NEAR(P.x, 3.0f, 1e-3f);
    // Resampled by length: evenly spaced up the straight line.
    if (c.volume) {
      // 102 nodes make 101 equal steps: y = 6 * 5 / 101, about 0.297.
      EXPECT_NEAR(P.y, NetPlan::Ht * 5 / 101, 1e-3f);
    }
  }
}

}  // namespace

namespace {

TEST(t_surface_coons, DisplayGroupDrawsInTheSailColour) {
  OffscreenGLContext gl(64, 64);
  // Leaves one unit free on each side of the 4 x 6 sail.
  gl.setOrthographic(-1, 5, -1, 7);
  gl.clear(0, 0, 0);
  NetPlan n(4, 5);
  t_elt3d_complexe* g = n.surface.GetMaillage3D();
  g->glDessiner3d_Tout(matriceTranslation({}), t_ensemble_a_dessiner::tout(), false, false, true, true, false, true,
                       false, 0);
  const GLPixels px = gl.readPixels();
  const int sail = gltest::compterCouleur(px, {255, 120, 255, 255});
  // The net covers the 4 x 6 sail: most of its 43 x 55 pixels.
  EXPECT_GT(sail, 43 * 55 / 2);
  // This pixel lies in the free border, about 0.77 left of the luff, so it must keep the clear
  // colour.
  EXPECT_EQ(gltest::pixel(px, {2, 2}), gltest::kNoir);
}

// Switches the C and C++ locales to one with a decimal comma for a scope.
struct LocaleVirgule {
  // Copied into a string at once: a later setlocale call may overwrite the buffer it returns.
  std::string avant = std::setlocale(LC_ALL, nullptr);
  std::locale avantCpp;
  bool ok = false;
  LocaleVirgule() {
    // Systems spell the encoding in either way. If neither is accepted, ok stays false and the
    // global locales are left alone.
    ok = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr || std::setlocale(LC_ALL, "de_DE.utf8") != nullptr;
    if (ok) std::locale::global(std::locale(std::setlocale(LC_ALL, nullptr)));
  }
  ~LocaleVirgule() {
    // Setting a named C++ global locale also sets the C one, so the C locale is put back last,
    // from its own saved name.
    std::locale::global(avantCpp);
    std::setlocale(LC_ALL, avant.c_str());
  }
};

TEST(t_surface_coons, ExportsWriteDecimalPointsWhateverTheLocale) {
  NetPlan n(3, 3, 0.5f);
  const auto dossier = dossierTemporaire("coons_export_locale");
  std::filesystem::create_directories(dossier);
  const auto f1 = dossier / "noeuds.txt", f2 = dossier / "zone.dat";
  {
    // The inner scope ends before the files are read back, so only the two exports run under the
    // decimal comma. The destructor also restores the locale if the assertion below leaves the
    // test early.
    LocaleVirgule virgule;
    ASSERT_TRUE(virgule.ok) << "the de_DE locale is missing (scripts/setup makes it)";
    n.surface.ExportSurfaceTriangle(f1.string());
    n.surface.ExportSurfaceTriangle2(f2.string());
  }
  // Every number line of both files (the point-zone header has its own
  // commas).
  const auto noeuds = lignesCRLF(f1);
  const auto zoneLignes = lignesCRLF(f2);
  ASSERT_GT(zoneLignes.size(), 4u);
  // The first four lines of the zone file are its header, so only the lines after them are added.
  std::vector<std::string> nombres(noeuds);
  nombres.insert(nombres.end(), zoneLignes.begin() + 4, zoneLignes.end());
  for (const std::string& l : nombres) ASSERT_EQ(l.find(','), std::string::npos) << l;
  // Makes sure that fractions were written at all; with whole numbers only, finding no comma would
  // prove nothing.
  EXPECT_NE(noeuds[0].find('.'), std::string::npos);

  // An outside reader takes the point-zone file with the same counts.
  const auto zone = lignesCRLF(f2);
  int N = 0, E = 0;
  ASSERT_EQ(std::sscanf(zone[3].c_str(), "ZONE T= Mould, F=FEPOINT, N= %d, E= %d, ET=TRIANGLE", &N, &E), 2);
  const auto script = dossier / "lire.py";
  {
    std::ofstream py(script);
    // The exit code carries the result: 3 if the module is missing, 0 if the counts of points and
    // triangles match the two arguments, 1 if they do not.
    py << "import sys\n"
          "try:\n"
          "    import meshio\n"
          "except ImportError:\n"
          "    sys.exit(3)\n"
          // This reader stops at the first blank line, which the format
          // allows after the title: it reads the text without it.
          "import io\n"
          "from meshio.tecplot._tecplot import read_buffer\n"
          "texte = open(sys.argv[1], newline='').read()\n"
          "assert '\\r\\n' in texte\n"
          "m = read_buffer(io.StringIO('\\n'.join(l for l in texte.splitlines() if l.strip())))\n"
          "n = len(m.points)\n"
          "e = sum(len(c.data) for c in m.cells if c.type == 'triangle')\n"
          "sys.exit(0 if (n, e) == (int(sys.argv[2]), int(sys.argv[3])) else 1)\n";
  }
  // They reach the script as sys.argv[1] to [3]: the file, then the counts read from its header.
  const std::vector<std::string> arguments{script.string(), f2.string(), std::to_string(N), std::to_string(E)};
  const ProgramRun run = runAndWait("/usr/bin/python3", arguments, dossier, std::chrono::seconds(60), false);
  // Checked before the exit code is read, since a program that did not start or did not end in
  // time has none to compare.
  ASSERT_TRUE(run.started && run.ended);
  ASSERT_TRUE(run.exitCode.has_value());
  if (*run.exitCode == 3) GTEST_SKIP() << "python3-meshio is not installed (scripts/setup installs it)";
  EXPECT_EQ(*run.exitCode, 0);
  std::filesystem::remove_all(dossier);
}

}  // namespace

}  // namespace unit_surface_coons_test
