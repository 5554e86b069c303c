/*
 * Exercises the triangulation base and the list that owns placements through a small concrete
 * subclass whose corners each test chooses. The subclass counts its computations per object and
 * its destructions in a static shared by the whole program, so the tests can tell a reused result
 * from a new one and a handover of ownership from a deletion. Because that static carries over
 * from test to test, a check on it starts from a value the test has just reset or read.
 */
#include "scene/objects/kv_triangu.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/vectors/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace {

// ---------------------------------------------------------------------------
// Placement base

class PlacementEssai : public t_triangulation {
 public:
  // The braces fill the clew third and the peak fourth, whereas AffecterTriangle takes the peak
  // third and the clew fourth. The default is thus a three-cornered sail: clew at (4, 0, 0), peak
  // on the head at (0, 10, 0).
  explicit PlacementEssai(t_triangle p_tri = {{0, 0, 0}, {0, 10, 0}, {4, 0, 0}, {0, 10, 0}}) : f_calcule(p_tri) {
    f_pTri = std::make_unique<RecordEssai>();
  }
  PlacementEssai(const PlacementEssai&) = default;
  std::unique_ptr<t_element3D> get_copy() const override { return std::make_unique<PlacementEssai>(*this); }
  // Corners and anchors receive the same four points. The result is valid only while the clew lies
  // at positive x: 4 passes, -1 does not. Setting f_calcul_ok marks the result as current, on
  // which the count of one computation after several getters depends.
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
  // Static, because the count has to outlive the objects it counts; copies add to it too.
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
  // Changing the source corners shows only because invalider() came first; the next getter then
  // computes a second time.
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
  // The sheeting turn is applied first, in the sail's own axes, and the placement after it;
  // swapping the two would turn about the wrong axis.
  const t_vect3 attenduTourne = transformerPoint3d(sansBordure, transformerPoint3d(matriceRotationAxe({0, 1, 0}, 0.4f), {4, 0, 0}));
  EXPECT_NEAR(distance3d(tourne, attenduTourne), 0, 1e-5);
  // A point 4 from the luff turned by 0.4 rad moves along a chord of 2 * 4 * sin(0.2), about 1.59,
  // so a bound of 1 proves the turn took place.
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
  // The gaff is centred on x = 1 and the foot on x = 2, which makes the luff 10 and the leech
  // about 10.2, a difference far above the tolerance of 0.01.
  p.AffecterTriangle({0, 0, 0}, {0, 10, 0}, {2, 10, 0}, {4, 0, 0});
  EXPECT_FALSE(p.IsSymmetrical(0.01f));
}

TEST(Triangulation, ListOwnsItsPlacements) {
  PlacementEssai::detruits = 0;
  t_liste_triangu l;
  for (const char* nom : {"Genois", "Foc"}) {
    auto p = std::make_unique<PlacementEssai>();
    p->set_identificateur(nom);
    // An index past the end appends, so the two placements land at 0 and 1 although both ask for
    // 99.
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

  // The entry is emptied but keeps its place, and its placement passes to the caller undestroyed.
  // An index out of range gives null here, where lire_triangu throws.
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
  // The removed "Foc" and the copied list are still alive, so the only destruction after this
  // reading is that of the entry put back and then cleared by vider().
  const int avant = PlacementEssai::detruits;
  l.mettre_triangu(0, std::move(rendus[0]));
  l.vider();
  EXPECT_EQ(PlacementEssai::detruits, avant + 1);
}

}  // namespace
