#include "sail/boat/kv_placementAttaches.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/vectors/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace Unit_PlacementAttachesTest {

// A sail's own triangle: tack at the origin, clew on the negative x axis,
// head above; the aft head a little aft of the head and twisted out of the
// plane.
const t_triangle kSail{{0, 0, 0}, {0.3f, 10, 0}, {-4, 0, 0}, {-0.2f, 9.9f, 0.05f}};
// A boat triangle of another shape, not flat.
const t_triangle kBoat{{0, 0, 0}, {0.6f, 11.5f, 0.4f}, {-4.6f, 0.3f, 0.2f}, {0.1f, 11.3f, 0.6f}};

t_mat44 mouvementAleatoire(std::mt19937& p_g) {
  std::normal_distribution<float> n;
  std::uniform_real_distribution<float> t(-20, 20);
  std::array<float, 4> q{n(p_g), n(p_g), n(p_g), n(p_g)};
  const float l = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  for (float& c : q) c /= l;
  return produitMat44(matriceTranslation({t(p_g), t(p_g), t(p_g)}), quaternionVersMat44(q));
}

void proche(const t_vect3& p_a, const t_vect3& p_b, float p_tol = 2e-4f) {
  EXPECT_NEAR(p_a.x, p_b.x, p_tol);
  EXPECT_NEAR(p_a.y, p_b.y, p_tol);
  EXPECT_NEAR(p_a.z, p_b.z, p_tol);
}

// The 3x3 part is a rotation: orthonormal columns, determinant +1.
void rigide(const t_mat44& p_m) {
  const t_vect3 a{p_m[0][0], p_m[1][0], p_m[2][0]};
  const t_vect3 b{p_m[0][1], p_m[1][1], p_m[2][1]};
  const t_vect3 c{p_m[0][2], p_m[1][2], p_m[2][2]};
  EXPECT_NEAR(normeVect3(a), 1, 1e-5f);
  EXPECT_NEAR(normeVect3(b), 1, 1e-5f);
  EXPECT_NEAR(produitScalaire3d(a, b), 0, 1e-5f);
  proche(produitVectoriel3d(a, b), c, 1e-5f);
  EXPECT_EQ(p_m[3][3], 1.0f);
}

TEST(reconstruireQuatriemeCoin, RigidMotionsOfFourCornersGiveTheFourthBack) {
  std::mt19937 g(105);
  std::uniform_real_distribution<float> u(-10, 10);
  // The three orders the fitting rebuilds a corner in: tack from head, aft
  // head and clew; clew from head, aft head and tack; head from tack, aft
  // head and clew.
  const int kOrdres[3][4] = {{1, 3, 2, 0}, {1, 3, 0, 2}, {0, 3, 2, 1}};
  for (int essai = 0; essai < 200; ++essai) {
    t_triangle s{{u(g), u(g), u(g)}, {u(g), u(g), u(g)}, {u(g), u(g), u(g)}, {u(g), u(g), u(g)}};
    const t_mat44 M = mouvementAleatoire(g);
    t_triangle t;
    for (int c = 0; c < 4; ++c) coinTriangle(t, c) = transformerPoint3d(M, coinTriangle(s, c));
    for (const auto& o : kOrdres) {
      const auto r = reconstruireQuatriemeCoin(coinTriangle(s, o[0]), coinTriangle(s, o[1]), coinTriangle(s, o[2]),
                                               coinTriangle(s, o[3]), coinTriangle(t, o[0]), coinTriangle(t, o[1]),
                                               coinTriangle(t, o[2]));
      // Three random corners almost in a line give no frame; none here.
      ASSERT_TRUE(r.has_value()) << essai;
      proche(*r, coinTriangle(t, o[3]), 2e-3f);
    }
  }
}

TEST(reconstruireQuatriemeCoin, CornersWithoutAPlaneGiveNothing) {
  const t_vect3 o{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0}, m{1, 1, 1};
  EXPECT_FALSE(reconstruireQuatriemeCoin(o, o, y, m, o, x, y));                    // s1 on s2
  EXPECT_FALSE(reconstruireQuatriemeCoin(o, x, {2, 0, 0}, m, o, x, y));            // reference in a line
  EXPECT_FALSE(reconstruireQuatriemeCoin(o, x, y, m, o, {3, 0, 0}, {6, 0, 0}));    // target in a line
  EXPECT_FALSE(reconstruireQuatriemeCoin(o, x, y, {NAN, 0, 0}, o, x, y));
  EXPECT_TRUE(reconstruireQuatriemeCoin(o, x, y, m, o, x, y));
}

// For every valid pair: the sail's fixed corner on the boat's, its
// orientation corner on the way to the boat's at the sail's own distance,
// its third corner in the plane of the boat's three, on the side of the
// boat's third corner; the placement a rigid motion.
TEST(calculerPlacementSurAttaches, EveryPairLaysTheSailOnTheBoatsCorners) {
  struct Cas {
    int F, O, T;
  };
  // Tack/head and clew/tack are the usual rigs.
  const Cas kCas[] = {{0, 1, 2}, {2, 0, 1}, {0, 2, 1}, {0, 3, 2}, {1, 0, 2}, {1, 2, 0},
                      {1, 3, 2}, {2, 1, 0}, {2, 3, 0}, {3, 0, 2}, {3, 1, 2}, {3, 2, 0}};
  std::mt19937 g(10);
  for (const Cas& c : kCas) {
    SCOPED_TRACE(testing::Message() << "F " << c.F << " O " << c.O);
    ASSERT_EQ(troisiemeCoinAttaches(c.F, c.O), c.T);
    const t_mat44 P = mouvementAleatoire(g);
    const auto Q = calculerPlacementSurAttaches(P, kBoat, kSail, c.F, c.O);
    ASSERT_TRUE(Q.has_value());
    rigide(*Q);
    const auto monde = [&](int k) { return transformerPoint3d(P, coinTriangle(kBoat, k)); };
    const auto place = [&](int k) { return transformerPoint3d(*Q, coinTriangle(kSail, k)); };
    const t_vect3 Pf = monde(c.F), Po = monde(c.O), Pt = monde(c.T);
    proche(place(c.F), Pf);
    const float d = distance3d(coinTriangle(kSail, c.F), coinTriangle(kSail, c.O));
    proche(place(c.O), pointSurDroite3d(Pf, difference3d(Pf, Po), d));
    const t_vect3 n = unitaire(produitVectoriel3d(difference3d(Pf, Po), difference3d(Pf, Pt)));
    EXPECT_NEAR(produitScalaire3d(difference3d(Pf, place(c.T)), n), 0, 2e-4f);
    // Same side of the fixed-to-orientation line as the boat's third corner.
    const t_vect3 cote = produitVectoriel3d(difference3d(Pf, Po), difference3d(Pf, place(c.T)));
    EXPECT_GT(produitScalaire3d(cote, n), 0);
    // The sail keeps its own shape: its third corner at its own distance.
    EXPECT_NEAR(distance3d(place(c.T), Pf), distance3d(coinTriangle(kSail, c.T), coinTriangle(kSail, c.F)), 2e-4f);
  }
}

TEST(calculerPlacementSurAttaches, UndefinedAttachmentsGiveNoPlacement) {
  const t_mat44 I = matriceTranslation({});
  t_triangle boatSansGuindant = kBoat;
  boatSansGuindant.drisse = boatSansGuindant.amure;
  t_triangle voileSansGuindant = kSail;
  voileSansGuindant.drisse = voileSansGuindant.amure;
  t_triangle boatEnLigne = kBoat;
  boatEnLigne.ecoute = multScalaire3d(kBoat.drisse, -0.5f);  // on the luff line
  t_mat44 nonFini = I;
  nonFini[0][3] = std::numeric_limits<float>::infinity();
  struct Cas {
    const char* quoi;
    t_mat44 P;
    t_triangle K, R;
    int F, O;
  };
  const Cas kCas[] = {
      {"F equal to O", I, kBoat, kSail, 1, 1},
      {"code past 3", I, kBoat, kSail, 0, 4},
      {"negative code", I, kBoat, kSail, -1, 2},
      {"boat tack on boat head", I, boatSansGuindant, kSail, 0, 1},
      {"sail tack on sail head", I, kBoat, voileSansGuindant, 0, 1},
      {"boat corners in a line", I, boatEnLigne, kSail, 0, 1},
      {"placement not finite", nonFini, kBoat, kSail, 0, 1},
  };
  for (const Cas& c : kCas) {
    EXPECT_FALSE(calculerPlacementSurAttaches(c.P, c.K, c.R, c.F, c.O).has_value()) << c.quoi;
  }
}

TEST(calculerRepereRis, TakesTheReefIntoItsOwnFrame) {
  std::mt19937 g(3);
  const t_triangle reefPlat{{0, 2, 0}, {0.3f, 10, 0}, {-3.2f, 2, 0}, {-0.2f, 9.9f, 0}};
  for (int essai = 0; essai < 20; ++essai) {
    const t_mat44 M = mouvementAleatoire(g);
    t_triangle R;
    for (int c = 0; c < 4; ++c) coinTriangle(R, c) = transformerPoint3d(M, coinTriangle(reefPlat, c));
    const auto G = calculerRepereRis(R, kSail);
    ASSERT_TRUE(G.has_value());
    rigide(*G);
    proche(transformerPoint3d(*G, R.amure), {0, 0, 0});
    proche(transformerPoint3d(*G, R.ecoute), {-3.2f, 0, 0});
    // The head as in the flat reef, measured from its tack.
    proche(transformerPoint3d(*G, R.drisse), {0.3f, 8, 0});
  }
  t_triangle sansHauteur = kSail;
  sansHauteur.drisse = {-8, 0, 0};  // on the foot line
  EXPECT_FALSE(calculerRepereRis(reefPlat, sansHauteur).has_value());
  t_triangle reefSansPied = reefPlat;
  reefSansPied.ecoute = reefSansPied.amure;
  EXPECT_FALSE(calculerRepereRis(reefSansPied, kSail).has_value());
}

}  // namespace Unit_PlacementAttachesTest
