#include "scene/objects/kv_triangu.h"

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

// ---------------------------------------------------------------------------
// Placement base

class PlacementEssai : public t_triangulation {
 public:
  explicit PlacementEssai(t_triangle p_tri = {{0, 0, 0}, {0, 10, 0}, {4, 0, 0}, {0, 10, 0}}) : f_calcule(p_tri) {
    f_pTri = std::make_unique<RecordEssai>();
  }
  PlacementEssai(const PlacementEssai&) = default;
  std::unique_ptr<t_element3D> get_copy() const override { return std::make_unique<PlacementEssai>(*this); }
  void calculer_triangulation() override {
    ++calculs;
    AffecterTriangle(f_calcule.amure, f_calcule.drisse, f_calcule.corne, f_calcule.ecoute);
    AffecterAncragesTriangle(f_calcule.amure, f_calcule.drisse, f_calcule.corne, f_calcule.ecoute);
    f_valide = f_calcule.ecoute.x > 0;
    f_calcul_ok = true;
  }
  bool PositionnerSurSupport() override { return false; }
  void UpdateAngleTetiere(float) override {}
  void GetInfosTetieres(float& l, float& a, float& t) override { l = a = t = 0; }
  void retirerParametres() { f_pTri.reset(); }

  struct RecordEssai : public t_pElt {
    RecordEssai() = default;
    RecordEssai(const RecordEssai&) = default;
    std::unique_ptr<t_pElt> get_copy() const override { return std::make_unique<RecordEssai>(*this); }
  };
  t_triangle f_calcule;
  int calculs = 0;
  static inline int detruits = 0;
  ~PlacementEssai() override { ++detruits; }
};

TEST(Triangulation, CornersAreComputedLazily) {
  PlacementEssai p;
  EXPECT_EQ(p.genre(), "Triangulation");
  EXPECT_TRUE(p.positionnementGlobal());
  EXPECT_FALSE(p.initOk());
  EXPECT_EQ(p.get_Ecoute(), (t_vect3{4, 0, 0}));
  EXPECT_EQ(p.get_Corne(), (t_vect3{0, 10, 0}));
  EXPECT_EQ(p.get_AncrageEcoute(), (t_vect3{4, 0, 0}));
  EXPECT_TRUE(p.get_Valide());
  EXPECT_EQ(p.calculs, 1);
  p.invalider();
  EXPECT_FALSE(p.initOk());
  p.f_calcule.ecoute = {-1, 0, 0};
  EXPECT_FALSE(p.get_Valide());
  EXPECT_EQ(p.calculs, 2);

  // A copy is not computed and has its own parameters; without parameters
  // it copies and places without them.
  auto copie = p.get_copy();
  auto* c = static_cast<PlacementEssai*>(copie.get());
  EXPECT_FALSE(c->initOk());
  ASSERT_NE(c->get_pTri(), nullptr);
  EXPECT_NE(c->get_pTri(), p.get_pTri());
  p.retirerParametres();
  auto sansParametres = p.get_copy();
  EXPECT_EQ(sansParametres->get_pElt(), nullptr);
  auto* s = static_cast<PlacementEssai*>(sansParametres.get());
  s->initPosition();
  EXPECT_EQ(translationDeMat44(s->position()), (t_vect3{0, 0, 0}));
}

TEST(Triangulation, InitPositionPlacesAndTurnsAboutTheLuff) {
  PlacementEssai p;
  p.get_pTri()->posi = {1, 2, 3};
  p.get_pTri()->angles = {0, 0.3f, 0};
  p.initPosition();
  const t_mat44 sansBordure = p.position();
  const t_mat44 attendu = matriceRotationEuler({0, 0.3f, 0}, {1, 2, 3});
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(sansBordure[i][j], attendu[i][j], 1e-6);
  }
  p.set_angleBo(0.4f);
  p.initPosition();
  // The luff is y: a point of the luff stays, a point off it turns about y.
  const t_vect3 surGuindant = transformerPoint3d(p.position(), {0, 5, 0});
  EXPECT_NEAR(distance3d(surGuindant, transformerPoint3d(sansBordure, {0, 5, 0})), 0, 1e-5);
  const t_vect3 tourne = transformerPoint3d(p.position(), {4, 0, 0});
  const t_vect3 attenduTourne = transformerPoint3d(sansBordure, transformerPoint3d(matriceRotationAxe({0, 1, 0}, 0.4f), {4, 0, 0}));
  EXPECT_NEAR(distance3d(tourne, attenduTourne), 0, 1e-5);
  EXPECT_GT(distance3d(tourne, transformerPoint3d(sansBordure, {4, 0, 0})), 1);
}

TEST(Triangulation, IsSymmetrical) {
  PlacementEssai p;
  p.AffecterTriangle({0, 0, 0}, {0, 10, 0}, {0, 10, 0}, {4, 0, 0});  // peak on the head
  EXPECT_FALSE(p.IsSymmetrical(0.01f));
  // A symmetric quadrilateral: luff and leech 10, foot and gaff parallel.
  p.AffecterTriangle({0, 0, 0}, {1, 10, 0}, {3, 10, 0}, {4, 0, 0});
  EXPECT_TRUE(p.IsSymmetrical(0.01f));
  EXPECT_EQ(p.calculs, 0);  // on the stored corners
  // A gaff not parallel to the foot, and one shifted along.
  p.AffecterTriangle({0, 0, 0}, {1, 10, 0}, {3, 10.5f, 0}, {4, 0, 0});
  EXPECT_FALSE(p.IsSymmetrical(0.01f));
  p.AffecterTriangle({0, 0, 0}, {0, 10, 0}, {2, 10, 0}, {4, 0, 0});
  EXPECT_FALSE(p.IsSymmetrical(0.01f));
}

TEST(Triangulation, ListOwnsItsPlacements) {
  PlacementEssai::detruits = 0;
  t_liste_triangu l;
  for (const char* nom : {"Genois", "Foc"}) {
    auto p = std::make_unique<PlacementEssai>();
    p->set_identificateur(nom);
    l.mettre_triangu(99, std::move(p));
  }
  ASSERT_EQ(l.Count(), 2);
  EXPECT_EQ(l.IndexNomTriangu("FOC"), 1);
  EXPECT_EQ(l.IndexNomTriangu("genois"), 0);
  EXPECT_EQ(l.IndexNomTriangu("GV"), -1);
  EXPECT_THROW(l.lire_triangu(2), std::out_of_range);

  auto remplacant = std::make_unique<PlacementEssai>();
  remplacant->set_identificateur("Spi");
  l.mettre_triangu(0, std::move(remplacant));
  EXPECT_EQ(PlacementEssai::detruits, 1);
  EXPECT_EQ(l.IndexNomTriangu("spi"), 0);

  std::unique_ptr<t_triangulation> repris = l.SetElemToNil(1);
  EXPECT_EQ(PlacementEssai::detruits, 1);
  ASSERT_NE(repris, nullptr);
  EXPECT_EQ(l.lire_triangu(1), nullptr);
  EXPECT_EQ(l.SetElemToNil(5), nullptr);
  EXPECT_EQ(l.IndexNomTriangu("FOC"), -1);  // the emptied entry is skipped

  const auto copie = t_liste_triangu::copie(l);
  ASSERT_EQ(copie->Count(), 2);
  EXPECT_EQ(copie->lire_triangu(1), nullptr);
  ASSERT_NE(copie->lire_triangu(0), nullptr);
  EXPECT_NE(copie->lire_triangu(0), l.lire_triangu(0));
  EXPECT_EQ(copie->lire_triangu(0)->identificateur(), "Spi");

  auto rendus = l.vider_sans_detruire();
  EXPECT_EQ(l.Count(), 0);
  EXPECT_EQ(rendus.size(), 2u);
  const int avant = PlacementEssai::detruits;
  l.mettre_triangu(0, std::move(rendus[0]));
  l.vider();
  EXPECT_EQ(PlacementEssai::detruits, avant + 1);
}

}  // namespace
