/*
 * Checks the sail geometry t_tri_ancrages, whose corners hang from named anchors of other scene
 * elements at given margins. The Rig fixture builds a small scene and geometrie makes a sail
 * referring to it; asking for the triangle triggers the computation, and coins brings the result
 * back to scene coordinates. Further tests run the inverse way, from wanted corners or chords to
 * margins, and cover failures, the text block and its reader. The Structure fixture adds a sail
 * point list and checks the cables, points and sliders written for a structural model.
 */
#include "rig/triangulation/kv_ancragesTriangu.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/vectors/VectorMath.h"
#include "rig/tests/MesuresTestSupport.h"
#include "scene/elements/UnitCSTFile.h"
#include "scene/objects/Unit_ElementRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace mesures_test;

namespace kv_ancragesTrianguTest {

// A rig element with fixed named anchors, placed by a translation.
class t_rigTest : public t_ElementRig {
 public:
  // Anchor names with positions in the element's own frame; the element's placement is applied on
  // top.
  std::vector<std::pair<std::string, t_vect3>> ancres;
  std::unique_ptr<t_element3D> get_copy() const override { return std::make_unique<t_rigTest>(*this); }
  void CalculerMaillage() override {
    // The list is emptied first so that a second computation replaces the anchors instead of
    // doubling them.
    ViderAncragesInduits();
    for (const auto& [nom, p] : ancres) AjouterAncrageInduit(nom, p, {0, 0, 0});
  }
};

t_vect3 mul(const t_vect3& v, float k) { return multScalaire3d(v, k); }
t_vect3 add(const t_vect3& a, const t_vect3& b) { return somme3d(a, b); }
// The arguments are swapped because difference3d subtracts its first from its second; sub(a, b) is
// a - b.
t_vect3 sub(const t_vect3& a, const t_vect3& b) { return difference3d(b, a); }

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The test rig: a mast (anchors "Tack" at its foot, "Hal" 10 up) standing
// at (1, 0, 0), a boom end "End" at (-3, 1, 0.5) of its own element, and a
// gaff "Peak".
struct Rig : AvecDialogues {
  t_elt3d_complexe scene;
  // Scene positions of the anchors, equal to element position plus local anchor: the halyard is
  // (1, 0, 0) + (0, 10, 0) and the clew (-3, 1, 0) + (0, 0, 0.5). They must be kept in step with
  // the constructor.
  const t_vect3 A{1, 0, 0};
  const t_vect3 H{1, 10, 0};
  const t_vect3 C{-3, 1, 0.5f};
  const t_vect3 K{-0.5f, 10.2f, 0.3f};

  Rig() {
    ajouterRig("MAST", {1, 0, 0}, {{"Tack", {0, 0, 0}}, {"Hal", {0, 10, 0}}});
    ajouterRig("BOOM", {-3, 1, 0}, {{"End", {0, 0, 0.5f}}});
    // GAFF stands at the scene origin, so its local anchors are scene positions. "Mid" lies
    // exactly on the line from A to H, which gives a clew that spans no plane with the luff.
    ajouterRig("GAFF", {0, 0, 0}, {{"Peak", K}, {"Mid", {1, 5, 0}}});
  }

  void ajouterRig(const std::string& nom, const t_vect3& position, std::vector<std::pair<std::string, t_vect3>> a) {
    auto e = std::make_unique<t_rigTest>();
    e->set_identificateur(nom);
    e->set_position(matriceTranslation(position));
    e->ancres = std::move(a);
    // The element needs its scene before ownership passes to that scene, as e is empty after the
    // move.
    e->reassigne_scene(&scene);
    scene.ajouter_element(std::move(e));
  }

  std::unique_ptr<t_tri_ancrages> geometrie(const std::function<void(t_ptri_ancrages&)>& regler = {}) {
    auto p = std::make_unique<t_ptri_ancrages>();
    // The references are in upper case while the rig names its anchors "Tack", "Hal" and "End", so
    // the lookup has to ignore case.
    p->f_RefAm = "MAST";
    p->f_RefInterneAm = "TACK";
    p->f_RefDr = "MAST";
    p->f_RefInterneDr = "HAL";
    p->f_RefEc = "BOOM";
    p->f_RefInterneEc = "END";
    // The callback runs after the defaults, so a test can replace or clear a reference.
    if (regler) regler(*p);
    auto t = std::make_unique<t_tri_ancrages>(std::move(p));
    // The sail keeps pointing at the fixture's scene and must not outlive it. Nothing is computed
    // here yet.
    t->reassigne_scene(&scene);
    return t;
  }
};

// The corners in scene coordinates.
struct Coins {
  // T, Hd, Q and P are the sail's tack, head, clew and peak; A, H, C and K are the anchors they
  // hang from; T0 and H0 are the luff ends before the sliders offset.
  t_vect3 T, Hd, Q, P, A, H, C, K, T0, H0;
};

Coins coins(t_tri_ancrages& t) {
  // The triangle is requested first because the computation also sets the placement that w reads.
  // Transforming beforehand would use a stale one.
  const t_triangle tri = t.get_Triangle();
  const auto w = [&](const t_vect3& p) { return transformerPoint3d(t.position(), p); };
  return {w(tri.amure),
          w(tri.drisse),
          w(tri.ecoute),
          w(tri.corne),
          w(t.get_AncrageAmure()),
          w(t.get_AncrageDrisse()),
          w(t.get_AncrageEcoute()),
          w(t.get_AncrageCorne()),
          w(t.f_AmureAvantSlidersOffset),
          w(t.f_DrisseAvantSlidersOffset)};
}

void pres(const t_vect3& a, const t_vect3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

using AttachmentGeometry = Rig;

TEST_F(AttachmentGeometry, ZeroMarginsPutTheCornersOnTheAnchors) {
  auto t = geometrie();
  EXPECT_EQ(t->genre(), "GEOATTACH");
  EXPECT_EQ(t->NomTypeTriangulation(), "Attachment geometry");
  EXPECT_EQ(t->identificateur(), "NewAnchorageGeometry");
  const Coins c = coins(*t);
  pres(c.A, A);
  pres(c.H, H);
  pres(c.C, C);
  pres(c.T, A);
  pres(c.Hd, H);
  pres(c.Q, C);
  // The peak 0.01 from the head, square to the luff, in the sail plane, on
  // the clew side.
  const t_vect3 u = unitaire(sub(H, A));
  const t_vect3 n = unitaire(produitVectoriel3d(u, sub(C, A)));
  EXPECT_NEAR(distance3d(c.P, c.Hd), 0.01f, 1e-5f);
  EXPECT_NEAR(produitScalaire3d(sub(c.P, c.Hd), u), 0, 1e-5f);
  EXPECT_NEAR(produitScalaire3d(sub(c.P, c.Hd), n), 0, 1e-5f);
  EXPECT_GT(produitScalaire3d(sub(c.P, c.Hd), sub(C, A)), 0);
  // The sail frame: clew at the origin, tack on +x, head above in xy.
  const t_triangle tri = t->get_Triangle();
  pres(tri.ecoute, {0, 0, 0});
  EXPECT_GT(tri.amure.x, 0);
  EXPECT_NEAR(tri.amure.y, 0, 1e-5f);
  EXPECT_NEAR(tri.amure.z, 0, 1e-5f);
  EXPECT_GT(tri.drisse.y, 0);
  EXPECT_NEAR(tri.drisse.z, 0, 1e-5f);
  EXPECT_TRUE(t->get_Valide());
  // Nine points, three margin lines, six corner marks and two more without
  // a peak anchor; the four corner anchors in the scene.
  EXPECT_EQ(t->get_Noeuds().Count(), 17);
  EXPECT_EQ(polylignes(*t)[1], (std::vector<int>{2, 8, 5}));
  const auto& noms = t->get_NomAncragesInduits();
  ASSERT_EQ(noms, (std::vector<std::string>{"Clew", "Tack", "HeadFwd", "HeadAft"}));
  pres(t->get_AncragesInduits()[0], C);
  pres(t->get_AncragesInduits()[3], c.P);
  EXPECT_TRUE(dialogues.calls().empty());
}

TEST_F(AttachmentGeometry, MarginsMoveTheCorners) {
  // The luff is vertical, so u is (0, 1, 0): a tack margin of 1 puts the tack at (1, 1, 0) and a
  // halyard margin of 1 lowers the head to (1, 9, 0).
  const t_vect3 u = unitaire(sub(H, A));
  struct Cas {
    const char* nom;
    float amure, drisse, ecoute, dir;
    t_vect3 T, Hd, Q;
  };
  // One margin is set at a time. The sheet direction is a fraction, 0 pulling the clew toward the
  // tack and 1 toward the head: with 0, the unit vector along (4, -1, -0.5) takes it from (-3, 1,
  // 0.5) to about (-2.04, 0.76, 0.38).
  const Cas cas[] = {
      {"tack", 1, 0, 0, 0.5f, add(A, u), H, C},
      {"halyard", 0, 1, 0, 0.5f, A, sub(H, u), C},
      {"clew toward the tack", 0, 0, 1, 0, A, H, add(C, unitaire(sub(A, C)))},
      {"clew toward the head", 0, 0, 1, 1, A, H, add(C, unitaire(sub(H, C)))},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    auto t = geometrie([&](t_ptri_ancrages& r) {
      r.f_marge_Amure = k.amure;
      r.f_marge_Drisse = k.drisse;
      r.f_marge_Ecoute = k.ecoute;
      r.f_dirEcoute = k.dir;
    });
    const Coins c = coins(*t);
    pres(c.T, k.T);
    pres(c.Hd, k.Hd);
    pres(c.Q, k.Q);
  }
}

TEST_F(AttachmentGeometry, SlidersOffsetMovesTheLuffTowardTheClew) {
  auto t = geometrie([](t_ptri_ancrages& r) { r.f_SlidersOffset = 0.2f; });
  const Coins c = coins(*t);
  const t_vect3 u = unitaire(sub(H, A));
  const t_vect3 vers = sub(C, A);
  // Removing the part of the clew direction that runs along the luff leaves the shift square to
  // it. Here (-4, 1, 0.5) becomes (-4, 0, 0.5), and an offset of 0.2 moves the luff by about
  // (-0.198, 0, 0.025).
  const t_vect3 m = unitaire(sub(vers, mul(u, produitScalaire3d(vers, u))));
  pres(c.T, add(A, mul(m, 0.2f)));
  pres(c.Hd, add(H, mul(m, 0.2f)));
  // The points before the offset are kept apart and stay on the anchors.
  pres(c.T0, A);
  pres(c.H0, H);
  EXPECT_EQ(t->get_Noeuds().Count(), 17);
}

TEST_F(AttachmentGeometry, CoincidingAnchorsAreInvalidWithoutMessage) {
  auto t = geometrie([](t_ptri_ancrages& r) {
    // Clew and tack share one anchor, so the three corners span no plane.
    r.f_RefEc = "MAST";
    r.f_RefInterneEc = "TACK";
  });
  EXPECT_FALSE(t->get_Valide());
  // The computation did run and its outcome is "invalid", which differs from a missing reference,
  // where initOk stays false.
  EXPECT_TRUE(t->initOk());
  EXPECT_EQ(t->get_Noeuds().Count(), 0);
  EXPECT_TRUE(t->get_NomAncragesInduits().empty());
  EXPECT_TRUE(dialogues.calls().empty());
}

TEST_F(AttachmentGeometry, MissingReferenceLeavesItUncomputed) {
  auto t = geometrie([](t_ptri_ancrages& r) { r.f_RefDr.clear(); });
  t->calculer_triangulation();
  EXPECT_FALSE(t->initOk());
  // With no halyard reference the triangle stays at its initial value, even after an explicit
  // request to compute.
  EXPECT_EQ(t->get_Triangle(), t_triangle{});
  EXPECT_TRUE(dialogues.calls().empty());
}

TEST_F(AttachmentGeometry, HeadLengthZeroBecomesTwoMillimetres) {
  // Tried without and with a peak anchor, since the minimum must reach the record on both paths.
  for (const char* corne : {"", "GAFF"}) {
    SCOPED_TRACE(corne);
    auto t = geometrie([&](t_ptri_ancrages& r) {
      r.f_longueur_corne = 0;
      r.f_RefCo = corne;
      r.f_RefInterneCo = "PEAK";
    });
    // The result is not needed; the call triggers the computation, which writes the corrected
    // length back to the record.
    t->get_Triangle();
    EXPECT_FLOAT_EQ(t->record().f_longueur_corne, 0.002f);
  }
}

TEST_F(AttachmentGeometry, PeakAnchorGivesThePeakAndItsMarks) {
  auto t = geometrie([](t_ptri_ancrages& r) {
    r.f_RefCo = "GAFF";
    r.f_RefInterneCo = "PEAK";
  });
  const Coins c = coins(*t);
  pres(c.K, K);
  pres(c.P, K);  // no peak margin
  // The peak anchor adds three nodes to the usual 17.
  EXPECT_EQ(t->get_Noeuds().Count(), 20);
  pres(t->get_Noeuds()[15], K);
  float longueur = 0, angle = 0, twist = 0;
  t->GetInfosTetieres(longueur, angle, twist);
  // The head length reported is the distance between the halyard and peak anchors, about 1.54
  // here, not the length held in the record.
  EXPECT_NEAR(longueur, distance3d(H, K), 1e-4f);
  std::vector<std::string> refs;
  t->GetRefElementDependants(refs, false);
  // References come in the order tack, head, clew, peak, and an element used twice is listed
  // twice.
  EXPECT_EQ(refs, (std::vector<std::string>{"MAST", "MAST", "BOOM", "GAFF"}));
}

// A geometry hangs from another's corner anchors; one that names itself
// computes once, from its former corners, and builds one mesh.
TEST_F(AttachmentGeometry, AnchorsOfAnotherGeometry) {
  auto premiere = geometrie([](t_ptri_ancrages& r) { r.f_marge_Ecoute = 0.5f; });
  premiere->set_identificateur("FIRST");
  // The raw pointer is taken before the move; the scene owns the sail from then on.
  t_tri_ancrages* p = premiere.get();
  scene.ajouter_element(std::move(premiere));
  auto seconde = geometrie([](t_ptri_ancrages& r) {
    r.f_RefEc = "FIRST";
    r.f_RefInterneEc = "CLEW";
  });
  // The second sail hangs from the first one's finished clew, margin included, and not from the
  // boom anchor behind it.
  pres(coins(*seconde).C, coins(*p).Q);
  EXPECT_EQ(seconde->get_Noeuds().Count(), 17);

  // Its clew refers to its own tack, so looking up the anchor leads back into the computation
  // already under way. That must end with one set of 17 nodes and four anchors, not two.
  auto soi = geometrie([](t_ptri_ancrages& r) {
    r.f_RefEc = "SELF";
    r.f_RefInterneEc = "TACK";
  });
  soi->set_identificateur("SELF");
  t_tri_ancrages* s = soi.get();
  scene.ajouter_element(std::move(soi));
  EXPECT_TRUE(toutFini(*s));
  EXPECT_EQ(s->get_Noeuds().Count(), 17);
  EXPECT_EQ(s->get_NomAncragesInduits().size(), 4u);
}

TEST_F(AttachmentGeometry, PropertiesAndReferences) {
  auto t = geometrie();
  t->get_Triangle();
  for (int i = 1; i <= 16; ++i) {
    // Multiples of 0.25 are exact in binary and differ from index to index.
    t->SetParamIndice(i, 0.25f * static_cast<float>(i));
    EXPECT_FALSE(t->initOk());
    EXPECT_FLOAT_EQ(t->GetParamIndice(i), 0.25f * static_cast<float>(i)) << i;
    // Computing again before the next write makes sure that it is that write which invalidates.
    t->get_Triangle();
  }
  EXPECT_FLOAT_EQ(t->record().f_SlidersOffset, 4.0f);
  EXPECT_FLOAT_EQ(t->record().f_marge_Corne, 13 * 0.25f);
  const t_ptri_ancrages avant(t->record());
  // Index 17 is past the end: the record's text stays identical, yet the geometry is invalidated.
  t->SetParamIndice(17, 5);
  EXPECT_FALSE(t->initOk());
  EXPECT_EQ(t->GetParamIndice(17), 0);
  EXPECT_EQ(t->GetParamIndice(0), 0);
  EXPECT_EQ(t->record().GetLigneDescription(), avant.GetLigneDescription());

  t->UpdateAngleTetiere(10);
  EXPECT_FLOAT_EQ(t->record().f_twist_corne, 10 * kDeg);
  t->UpdateAngleBordure(10);
  EXPECT_FLOAT_EQ(t->record().f_incidence, 10 * kDeg);
  EXPECT_FLOAT_EQ(t->angleBo(), 10 * kDeg);

  std::vector<std::string> refs, internes;
  t->GetRefElementDependants(refs, true);
  t->GetRefInterneElementDependants(internes, true);
  // The empty peak reference is left out of the element names, while the inner names keep an empty
  // fourth entry, so the two lists do not match by position beyond the clew.
  EXPECT_EQ(refs, (std::vector<std::string>{"MAST", "MAST", "BOOM"}));
  EXPECT_EQ(internes, (std::vector<std::string>{"TACK", "HAL", "END", ""}));
  // These indices start at 0, with 0 for the tack and 3 for the peak; 4 is ignored. Names are
  // stored with the case given.
  t->SetNomRefElementDependant(3, "Gaff");
  t->SetNomRefElementDependant(4, "X");
  t->SetNomRefElementDependant(0, "Hull");
  EXPECT_EQ(t->record().f_RefCo, "Gaff");
  EXPECT_EQ(t->record().f_RefAm, "Hull");
}

TEST(AttachmentGeometryRoutines, ClewMeasureInvertsTheSheet) {
  const t_vect3 T{0, 0, 0};
  const t_vect3 Hd{0.3f, 9, 0.1f};
  const t_vect3 C{-4, 0.5f, 0.4f};
  // The luff direction is not parallel to T-Hd, so a routine that confused the two would not
  // recover the values.
  const t_vect3 u = unitaire(t_vect3{0.02f, 1, 0});
  // Rows are margin, direction fraction and twist in radians. The margins stay above zero, because
  // a clew lying on its anchor holds no trace of the sheet's direction.
  const float table[][3] = {{1, 0.5f, 0}, {0.3f, 0, 0.4f}, {2, 1, -0.7f}, {0.5f, 0.2f, 1.2f}, {1.5f, 0.8f, -0.05f}};
  for (const auto& [marge, dir, twist] : table) {
    SCOPED_TRACE(testing::Message() << marge << " " << dir << " " << twist);
    const t_vect3 Q = CalculerPointEcouteAncrages(C, T, Hd, twist, marge, dir, u);
    float m = 0, d = 0, tw = 0;
    MesurerPointEcoute(T, Hd, Q, C, u, m, d, tw);
    EXPECT_NEAR(m, marge, 1e-4f);
    EXPECT_NEAR(d, dir, 1e-4f);
    EXPECT_NEAR(tw, twist, 1e-4f);
  }
}

TEST_F(AttachmentGeometry, CalculateMarginsInvertsTheComputation) {
  struct Cas {
    float amure, drisse, ecoute, dir, twistEc;
    float botAngle, botTwist, topAngle, topTwist;
    float corne, angleCorne, twistCorne;
  };
  const Cas table[] = {
      {0, 0, 0.5f, 0.5f, 0, 0, 0, 0, 0, 0.3f, 0.1f, 0},
      {0.4f, 0.3f, 0.8f, 0.2f, 0.3f, 0.2f, 0.1f, 0.15f, -0.2f, 0.5f, -0.2f, 0.3f},
      {1, 0.6f, 1.2f, 0.9f, -0.4f, 0.05f, -0.3f, 0.3f, 0.25f, 0.2f, 0.4f, -0.1f},
  };
  for (const Cas& k : table) {
    SCOPED_TRACE(k.amure);
    auto t = geometrie([&](t_ptri_ancrages& r) {
      r.f_RefCo = "GAFF";
      r.f_RefInterneCo = "PEAK";
      r.f_marge_Amure = k.amure;
      r.f_marge_Drisse = k.drisse;
      r.f_marge_Ecoute = k.ecoute;
      r.f_dirEcoute = k.dir;
      r.f_twistEcoute = k.twistEc;
      r.f_ForestayBottomAngle = k.botAngle;
      r.f_ForestayBottomTwist = k.botTwist;
      r.f_ForestayTopAngle = k.topAngle;
      r.f_ForestayTopTwist = k.topTwist;
      r.f_marge_Corne = k.corne;
      r.f_angle_marge_corne = k.angleCorne;
      r.f_twist_marge_corne = k.twistCorne;
    });
    const Coins c = coins(*t);
    // A second geometry with default margins receives the measures, so matching values cannot be
    // left over from the first. The call takes the four anchors, then the four corners, both in
    // the order tack, head, peak, clew.
    auto mesure = geometrie();
    mesure->CalculateMargins(c.A, c.H, c.K, c.C, c.T, c.Hd, c.P, c.Q);
    const t_ptri_ancrages& r = mesure->record();
    const float attendu[] = {k.amure, k.drisse, k.ecoute, k.dir, k.twistEc, k.botAngle, k.botTwist,
                             k.topAngle, k.topTwist, k.corne, k.angleCorne, k.twistCorne};
    const float lu[] = {r.f_marge_Amure, r.f_marge_Drisse, r.f_marge_Ecoute, r.f_dirEcoute,
                        r.f_twistEcoute, r.f_ForestayBottomAngle, r.f_ForestayBottomTwist, r.f_ForestayTopAngle,
                        r.f_ForestayTopTwist, r.f_marge_Corne, r.f_angle_marge_corne, r.f_twist_marge_corne};
    for (std::size_t i = 0; i < std::size(attendu); ++i) EXPECT_NEAR(lu[i], attendu[i], 1e-4f) << i;
  }
}

TEST_F(AttachmentGeometry, MarginSolveGivesTheChordsBack) {
  struct Cas {
    float foot, luff, leech, twistTete, sliders;
  };
  // The clew circles stay nearer the luff than the clew anchor: a clew
  // beyond its anchor is no sheet's.
  for (const Cas& k : {Cas{4, 9, 9.5f, 0, 0}, Cas{3.5f, 8.5f, 8.8f, 0, 0.05f}, Cas{3.5f, 9.6f, 9.8f, 0.2f, 0.04f}}) {
    SCOPED_TRACE(k.foot);
    auto t = geometrie([&](t_ptri_ancrages& r) {
      r.f_twistEcoute = 0.1f;
      r.f_SlidersOffset = k.sliders;
      r.f_twist_corne = k.twistTete;
    });
    // The solve starts from a computed geometry.
    t->get_Triangle();
    t->UpdateMargeDrisseEtEcoutePourObtenirTriangu(k.foot, k.luff, k.leech, k.twistTete);
    // 0.001 is the floor that a failed solve leaves behind, so a larger value shows that a
    // solution was found.
    EXPECT_GT(t->record().f_marge_Drisse, 0.001f);
    const Coins c = coins(*t);
    EXPECT_NEAR(distance3d(c.T, c.Hd), k.luff, 1e-3f);
    EXPECT_NEAR(distance3d(c.T, c.Q), k.foot, 1e-3f);
    EXPECT_NEAR(distance3d(c.Hd, c.Q), k.leech, 1e-3f);
  }
}

TEST_F(AttachmentGeometry, MarginSolveWithoutCrossingKeepsItsMinimums) {
  // A sheet twisted far from the luff: no sheet plane comes near enough to
  // the small clew circle. A foot that is not a number meets nothing either.
  for (float pied : {1.0f, kNaN}) {
    SCOPED_TRACE(pied);
    auto t = geometrie([](t_ptri_ancrages& r) {
      // About 86 degrees, which turns the sheet almost square to its untwisted direction.
      r.f_twistEcoute = 1.5f;
      r.f_dirEcoute = 0.3f;
    });
    t->get_Triangle();
    t->UpdateMargeDrisseEtEcoutePourObtenirTriangu(pied, 9.8f, 9.8f, 0);
    const t_ptri_ancrages& r = t->record();
    // Both margins fall to the floor of 0.001, while twist and direction keep what the caller had
    // set.
    EXPECT_FLOAT_EQ(r.f_marge_Drisse, 0.001f);
    EXPECT_FLOAT_EQ(r.f_marge_Ecoute, 0.001f);
    EXPECT_FLOAT_EQ(r.f_twistEcoute, 1.5f);
    EXPECT_FLOAT_EQ(r.f_dirEcoute, 0.3f);
  }
}

TEST_F(AttachmentGeometry, NonFiniteResultKeepsTheFormerPointsAndRecord) {
  struct Cas {
    const char* nom;
    std::function<void(t_tri_ancrages&)> gacher;
  };
  const Cas cas[] = {
      {"margin not a number", [](t_tri_ancrages& t) { t.SetParamIndice(4, kNaN); }},
      {"sheet direction overflowing", [](t_tri_ancrages& t) { t.SetParamIndice(7, 3e38f); }},
      {"clew anchor on the luff line",
       [](t_tri_ancrages& t) {
         t.record().f_RefEc = "GAFF";
         t.record().f_RefInterneEc = "MID";
         // Writing to the record directly does not trigger a new computation, unlike
         // SetParamIndice, so the result is invalidated by hand.
         t.invalider();
       }},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    auto t = geometrie([](t_ptri_ancrages& r) { r.f_longueur_corne = 0; });
    const t_triangle avant = t->get_Triangle();
    const t_mat44 placement = t->position();
    // The first computation raised the length to 0.002. Setting it back to 0 shows whether the
    // failed one leaves its correction in the record.
    t->record().f_longueur_corne = 0;
    k.gacher(*t);
    const int messagesAvant = messages(kMessageErreurAncrages);
    // This getter runs the failing computation, which must report once and hand back the earlier
    // triangle.
    EXPECT_EQ(t->get_Triangle(), avant);
    EXPECT_EQ(messages(kMessageErreurAncrages), messagesAvant + 1);
    EXPECT_FALSE(t->initOk());
    EXPECT_EQ(t->record().f_longueur_corne, 0);
    EXPECT_EQ(t->position(), placement);
    EXPECT_TRUE(toutFini(*t));
  }
}

TEST_F(AttachmentGeometry, TrimmingSetsTheClew) {
  const t_vect3 avAr{-1, 0, 0};  // the foot runs aft
  // Mode 1: the clew at the foot chord from the tack, turned by the
  // sheeting angle; the sheet measured back from it.
  auto t = geometrie();
  // The two flags decide whether the values after them, a head twist of 0.1 and a head length of
  // 0.3, go into the record. 4 is the foot chord, 1 the mode and 0.2 the sheeting angle.
  t->RegleTriangulation(avAr, {0, 1, 0}, 4, true, 0.1f, true, 0.3f, 1, "", "", "", 0.2f, 0, false);
  Coins c = coins(*t);
  EXPECT_NEAR(distance3d(c.T, c.Q), 4, 1e-3f);
  // The induced clew anchor follows the trimmed clew, so whatever hangs from it moves too.
  pres(t->get_AncragesInduits()[0], c.Q);
  EXPECT_FLOAT_EQ(t->record().f_twist_corne, 0.1f);
  EXPECT_FLOAT_EQ(t->record().f_longueur_corne, 0.3f);
  // With the leech chord the clew also lies that far from the peak.
  t->RegleTriangulation(avAr, {0, 1, 0}, 4, false, 0, false, 0, 2, "", "", "", 0.2f, 9.8f, true);
  c = coins(*t);
  pres(t->get_AncragesInduits()[0], c.Q);
  EXPECT_NEAR(distance3d(c.T, c.Q), 4, 1e-3f);
  EXPECT_NEAR(distance3d(c.P, c.Q), 9.8f, 1e-3f);
  // Mode 3 takes another clew anchor first.
  t->RegleTriangulation(avAr, {0, 1, 0}, 4, false, 0, false, 0, 3, "", "GAFF", "PEAK", 0.2f, 0, false);
  EXPECT_EQ(t->record().f_RefEc, "GAFF");
  pres(coins(*t).C, K);
  EXPECT_TRUE(dialogues.calls().empty());
}

TEST_F(AttachmentGeometry, TrimmingTurnsTheBoomFrame) {
  auto bome = std::make_unique<t_repere_cplx>();
  bome->set_identificateur("BOOMREF");
  bome->set_Rotation({0.1f, 0.5f, 0.2f});
  // Kept to read the frame's rotation once the scene owns it.
  t_repere_cplx* b = bome.get();
  scene.ajouter_element(std::move(bome));
  auto t = geometrie();
  t->RegleTriangulation({1, 0, 0}, {0, 1, 0}, 4, false, 0, false, 0, -1, "BOOMREF", "", "", 0.3f, 0, false);
  // Mode -1 turns the named boom frame: the sheeting angle 0.3 replaces the y rotation with its
  // sign reversed, and x and z are untouched.
  EXPECT_EQ(b->Rotation(), (t_vect3{0.1f, -0.3f, 0.2f}));
  // The sheet values are set to 0.01 instead of being measured back from a clew.
  EXPECT_FLOAT_EQ(t->record().f_marge_Ecoute, 0.01f);
  EXPECT_FLOAT_EQ(t->record().f_twistEcoute, 0.01f);
  EXPECT_FLOAT_EQ(t->record().f_dirEcoute, 0.01f);
}

TEST_F(AttachmentGeometry, TrimmingErrorChangesNothing) {
  auto t = geometrie();
  const t_triangle avant = t->get_Triangle();
  const std::string record = t->record().GetLigneDescription();
  // The twist of 0.5 is flagged for writing while the sheeting angle is not a number, so a twist
  // stored before the failure is noticed would show in the record's text.
  t->RegleTriangulation({1, 0, 0}, {0, 1, 0}, 4, true, 0.5f, false, 0, 1, "", "", "", kNaN, 0, false);
  EXPECT_EQ(messages(kMessageErreurReglageAncrages), 1);
  EXPECT_EQ(t->record().GetLigneDescription(), record);
  EXPECT_EQ(t->get_Triangle(), avant);
}

TEST_F(AttachmentGeometry, BlockKeepsItsTwentySixValues) {
  auto t = geometrie([](t_ptri_ancrages& r) {
    // Mixed case on purpose: reading the block turns the names into upper case.
    r.f_RefAm = "Mast";
    r.f_RefCo = "Gaff";
    r.f_RefInterneCo = "Peak";
    r.f_RefSupport = "support";
    r.f_longueur_corne = 0.12f;
    r.f_angle_corne = 0.1f;
    r.f_twist_corne = -0.2f;
    r.f_marge_Amure = 0.3f;
    r.f_marge_Drisse = 0.4f;
    r.f_marge_Ecoute = 0.5f;
    r.f_dirEcoute = 0.6f;
    r.f_twistEcoute = 0.7f;
    r.f_incidence = 0.05f;
    r.f_ForestayTopAngle = 0.11f;
    r.f_ForestayTopTwist = 0.12f;
    r.f_ForestayBottomAngle = -0.13f;
    r.f_ForestayBottomTwist = 0.14f;
    r.f_marge_Corne = 0.8f;
    r.f_angle_marge_corne = 0.15f;
    r.f_twist_marge_corne = 0.16f;
    r.f_SlidersOffset = 0.025f;
  });
  const std::vector<std::string> l = lignes(*t);
  ASSERT_EQ(l.front(), "[GEOATTACH");
  // The last line is the closing bracket, so the description is the one before it.
  const std::string& description = l[l.size() - 2];
  // "," alone after the third to sixth items, ", " elsewhere.
  EXPECT_EQ(description.rfind("description=(Mast, MAST, BOOM,0.1", 0), 0u) << description;
  // Angles are written in degrees: -0.2 rad is -11.4591... The margin 0.3 is printed with the
  // digits of its float value, so the text loses nothing.
  EXPECT_NE(description.find(",-11.4591"), std::string::npos) << description;
  EXPECT_NE(description.find(",0.300000011920929, 0.4"), std::string::npos) << description;
  t_elt3d_complexe autre;
  t_tri_ancrages* lu = relire<t_tri_ancrages>(autre, l);
  ASSERT_NE(lu, nullptr);
  const t_ptri_ancrages& a = t->record();
  const t_ptri_ancrages& b = lu->record();
  const std::string textes[][2] = {{b.f_RefAm, "MAST"}, {b.f_RefDr, a.f_RefDr}, {b.f_RefEc, a.f_RefEc},
                                   {b.f_RefInterneAm, a.f_RefInterneAm}, {b.f_RefInterneDr, a.f_RefInterneDr},
                                   {b.f_RefInterneEc, a.f_RefInterneEc}, {b.f_RefSupport, "SUPPORT"},
                                   {b.f_RefCo, "GAFF"}, {b.f_RefInterneCo, "PEAK"}};
  for (const auto& [lu_, attendu] : textes) EXPECT_EQ(lu_, attendu);
  const float reels[][2] = {
      {b.f_longueur_corne, a.f_longueur_corne}, {b.f_angle_corne, a.f_angle_corne},
      {b.f_twist_corne, a.f_twist_corne},       {b.f_marge_Amure, a.f_marge_Amure},
      {b.f_marge_Drisse, a.f_marge_Drisse},     {b.f_marge_Ecoute, a.f_marge_Ecoute},
      {b.f_dirEcoute, a.f_dirEcoute},           {b.f_twistEcoute, a.f_twistEcoute},
      {b.f_incidence, a.f_incidence},           {b.f_ForestayTopAngle, a.f_ForestayTopAngle},
      {b.f_ForestayTopTwist, a.f_ForestayTopTwist}, {b.f_ForestayBottomAngle, a.f_ForestayBottomAngle},
      {b.f_ForestayBottomTwist, a.f_ForestayBottomTwist}, {b.f_marge_Corne, a.f_marge_Corne},
      {b.f_angle_marge_corne, a.f_angle_marge_corne}, {b.f_twist_marge_corne, a.f_twist_marge_corne},
      {b.f_SlidersOffset, a.f_SlidersOffset}};
  for (std::size_t i = 0; i < std::size(reels); ++i) EXPECT_NEAR(reels[i][0], reels[i][1], 1e-6f) << i;
  // Items missing at the end read as empty texts and zeros.
  t_ptri_ancrages court;
  // Fourteen of the 26 items. The eleventh, 30, is the sheet twist in degrees, and the last, E, is
  // the clew's inner name.
  std::string ligne = "description=(A, B, C,0.5,10,0,0, 0, 0.2, 0.3, 30, T, H, E)";
  court.DES_InitFromLigneDescription(ligne);
  EXPECT_EQ(court.f_RefInterneEc, "E");
  EXPECT_NEAR(court.f_twistEcoute, 30 * kDeg, 1e-6f);
  EXPECT_TRUE(court.f_RefSupport.empty() && court.f_RefCo.empty());
  EXPECT_EQ(court.f_SlidersOffset, 0);
  EXPECT_EQ(court.f_ForestayTopAngle, 0);
}

TEST_F(AttachmentGeometry, ReaderComputesTheBlockAtItsClose) {
  // The three anchor blocks come first, so they already exist when the sail's block closes and its
  // references are looked up.
  std::vector<std::string> texte = {"[ANCRAGE", "nom=TACKPT", "position=(1,0,0)", "]",
                                    "[ANCRAGE", "nom=HALPT",  "position=(1,10,0)", "]",
                                    "[ANCRAGE", "nom=CLEWPT", "position=(-3,1,0.5)", "]"};
  auto t = geometrie([](t_ptri_ancrages& r) {
    r.nom = "SAILGEO";
    // The inner names set by geometrie stay in place, and the references must still resolve to
    // these plain anchors.
    r.f_RefAm = "TACKPT";
    r.f_RefDr = "HALPT";
    r.f_RefEc = "CLEWPT";
    r.f_marge_Amure = 0.5f;
  });
  t->Ecrire_DansStringList(texte, "");
  t_elt3d_complexe lue;
  t_cibleLectureDES cible;
  cible.scene = &lue;
  ASSERT_TRUE(CompilerDescriptionDES("", &texte, cible));
  ASSERT_EQ(lue.elements().Count(), 4);
  auto* g = dynamic_cast<t_tri_ancrages*>(lue.elements().lire_element(3));
  ASSERT_NE(g, nullptr);
  // Checked before any getter could start the computation, so it is the reader that ran it.
  EXPECT_TRUE(g->initOk());
  EXPECT_EQ(g->genre(), "GEOATTACH");
  const Coins c = coins(*g);
  pres(c.T, add(A, mul(unitaire(sub(H, A)), 0.5f)));
  pres(c.Q, C);
}

// ---------------------------------------------------------------------------
// Structural model

struct Structure : Rig {
  t_CST_listeObject courante;
  t_CST_listeObject voile;  // the sail's points
  t_suiviCST suivi;
  // These pointers and those in guindant are borrowed; the list voile owns the points.
  t_CST_PTS* amure = nullptr;
  t_CST_PTS* drisse = nullptr;
  t_CST_PTS* ecoute = nullptr;
  std::vector<t_CST_PTS*> guindant;

  t_CST_PTS* pointVoile(t_CST_listeObject& l, const t_vect3& pos, std::int32_t code, const std::string& nom = "") {
    auto p = std::make_unique<t_CST_PTS>();
    p->Pos = pos;
    p->typePoint = code;
    p->nom = nom;
    // Taken before the list receives the point, since p is empty afterwards.
    t_CST_PTS* r = p.get();
    l.AjouterCST(std::move(p));
    return r;
  }

  Structure() {
    // The point type marks the role: -5 tack, -2 head, -4 clew, 2 a point along the luff. The luff
    // points go in from the tack upward.
    amure = pointVoile(voile, A, -5);
    guindant.push_back(pointVoile(voile, {1, 3, 0}, 2));
    guindant.push_back(pointVoile(voile, {1, 6, 0}, 2));
    drisse = pointVoile(voile, H, -2);
    ecoute = pointVoile(voile, C, -4);
  }

  std::unique_ptr<t_tri_ancrages> genois(float margeAmure) {
    // Adds an element to the shared scene, so a test should call it once.
    ajouterRig("TRACK", {0, 0, 0}, {{"Track1_Traveler", C}});
    auto t = geometrie([&](t_ptri_ancrages& r) {
      r.nom = "GENOA";
      r.f_RefEc = "TRACK";
      r.f_RefInterneEc = "TRACK1_TRAVELER";
      r.f_marge_Amure = margeAmure;
      r.f_marge_Drisse = 0.1f;
      r.f_marge_Ecoute = 0.1f;
    });
    t->set_identificateur("GENOA");
    return t;
  }
};

std::vector<std::string> noms(t_CST_listeObject& l) {
  std::vector<std::string> n;
  for (const auto& e : l.elements()) {
    // An object of a class not tested here leaves no entry, so the names can be fewer than the
    // objects.
    if (auto* p = dynamic_cast<t_CST_PTS*>(e.get())) n.push_back("PTS:" + p->nom);
    else if (auto* s = dynamic_cast<t_CST_SFT*>(e.get())) n.push_back("SFT:" + s->nom);
    else if (auto* f = dynamic_cast<t_CST_TFL*>(e.get())) n.push_back("TFL:" + f->nom);
    else if (auto* b = dynamic_cast<t_CST_BLSEG*>(e.get())) n.push_back("BLSEG:" + b->nom);
    else if (auto* g = dynamic_cast<t_CST_GLD*>(e.get())) n.push_back("GLD:" + g->nom);
  }
  return n;
}

TEST_F(Structure, GenoaOnATrackTraveller) {
  auto t = genois(0);
  // The forestay runs down from its top: the head comes first.
  auto etai = std::make_unique<t_CST_SFT>();
  etai->nom = "FORESTAY";
  // Above the head at y = 10, so the stay's first end is nearest the head and sets the order of
  // the luff points.
  t_CST_PTS* haut = pointVoile(courante, {1, 11, 0}, 99, "STAY TOP");
  etai->lienP1 = haut;
  t_CST_SFT* forestay = etai.get();
  courante.AjouterCST(std::move(etai));
  t_CST_PTS* traveller = pointVoile(courante, C, 99, "TRACK - TRACK1_TRAVELER");
  suivi.identSupportGuindantGenois = "FORESTAY";
  suivi.identSupportGuindantGrandVoile = "MAINLUFF";
  suivi.placement = matriceTranslation({0, 0, 2});
  // Objects put in by hand come before this position, and what the call writes comes after.
  const std::size_t avant = courante.elements().Count();

  t->CompleterListeElementCSTFile2(matriceTranslation({}), suivi, courante, voile, true);

  ASSERT_EQ(suivi.listeObjPropre, (std::vector<t_element3D*>{forestay}));
  // The stay receives the sail's luff points from its first end onward, y = 10, 6, 3, 0, the
  // reverse of their order in the sail list.
  EXPECT_EQ(forestay->PtsIntermediaires,
            (std::vector<t_element3D*>{drisse, guindant[1], guindant[0], amure}));
  std::vector<std::string> n = noms(courante);
  n.erase(n.begin(), n.begin() + static_cast<long>(avant));
  // Per corner: a rig point, the unnamed point linked to it, then a TFL and an SFT under the
  // trimmer's name. On a track the clew's rig point is the track end, not the traveller.
  EXPECT_EQ(n, (std::vector<std::string>{"PTS:MAST - TACK", "PTS:", "TFL:GENOA_Tack_Trimmer",
                                         "SFT:GENOA_Tack_Trimmer", "PTS:MAST - HAL", "PTS:",
                                         "TFL:GENOA_Head_Trimmer", "SFT:GENOA_Head_Trimmer",
                                         "PTS:TRACK - TRACKEND", "PTS:", "TFL:GENOA_Clew_Trimmer",
                                         "SFT:GENOA_Clew_Trimmer"}));
  auto* tack = courante.RechercheSFTByIdent("GENOA_Tack_Trimmer", false, false);
  auto* clew = courante.RechercheSFTByIdent("GENOA_Clew_Trimmer", false, false);
  ASSERT_TRUE(tack && clew);
  auto* rigTack = dynamic_cast<t_CST_PTS*>(tack->lienP1);
  ASSERT_NE(rigTack, nullptr);
  // (1, 0, 0) moved by the context's placement becomes (1, 0, 2).
  pres(rigTack->Pos, add(A, {0, 0, 2}));  // placed by the context
  EXPECT_EQ(rigTack->Liberte, 0);
  ASSERT_NE(rigTack->lienPAssoc, nullptr);
  EXPECT_EQ(rigTack->lienPAssoc->Nature, 1);
  EXPECT_EQ(tack->lienP2, amure);
  EXPECT_EQ(clew->lienP2, ecoute);
  // The sheet passes through the existing traveller point on its way from the track end to the
  // clew.
  EXPECT_EQ(clew->PtsIntermediaires, (std::vector<t_element3D*>{traveller}));
  // The zero tack margin warns once, the objects written all the same.
  EXPECT_EQ(messages("Warning! The margins of the geometry \"GENOA\" have to be greater than 0!"), 1);
  EXPECT_EQ(dialogues.calls().size(), 1u);
}

TEST_F(Structure, MainsailFindsItsRigPointsAndSkipsAMissingCorner) {
  auto t = geometrie([](t_ptri_ancrages& r) {
    r.f_marge_Amure = 0.1f;
    r.f_marge_Drisse = 0.1f;
    r.f_marge_Ecoute = 0.1f;
  });
  t->set_identificateur("MAIN");
  // Put far from the real halyard anchor, so finding it on the trimmer proves that it was matched
  // by name and that no new point was made.
  t_CST_PTS* existant = pointVoile(courante, {5, 5, 5}, 99, "MAST - HAL");
  // A luff cable whose first end is at the tack; the sail has no head point.
  auto luff = std::make_unique<t_CST_SFT>();
  luff->nom = "MAINLUFF";
  // Below the tack, so the luff points are expected from the tack upward this time.
  luff->lienP1 = pointVoile(courante, {1, -1, 0}, 99, "LUFF FOOT");
  t_CST_SFT* l = luff.get();
  courante.AjouterCST(std::move(luff));
  (void)voile.retirer_element(drisse);
  suivi.identSupportGuindantGrandVoile = "MAINLUFF";
  t->CompleterListeElementCSTFile2(matriceTranslation({}), suivi, courante, voile, false);
  EXPECT_EQ(l->PtsIntermediaires, (std::vector<t_element3D*>{amure, guindant[0], guindant[1]}));
  auto* head = courante.RechercheSFTByIdent("MAIN_Head_Trimmer", false, false);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->lienP1, existant);
  // The head trimmer is still written, with its sail end left null.
  EXPECT_EQ(head->lienP2, nullptr);
  // Not a genoa: the clew hangs from its own anchor name.
  EXPECT_NE(courante.RecherchePTDPTSByIdent("BOOM - END", false, false), nullptr);
  EXPECT_TRUE(dialogues.calls().empty());
}

TEST_F(Structure, BoatAndSailModels) {
  auto t = genois(0.1f);
  t_CST_listeObject bateau;
  t_suiviCST suiviVoile;
  // Boat objects go to bateau and the sliders to courante, with a separate context for each model.
  t->CompleterListeElementCSTFileQuorin(matriceTranslation({}), suivi, bateau, voile, true, suiviVoile, courante);
  auto* clew = bateau.RechercheSFTByIdent("GENOA_Clew_Trimmer", false, false);
  ASSERT_NE(clew, nullptr);
  // The trimmer ends at a point of its own in the boat model, placed at the clew, because the
  // sail's point belongs to the other model.
  auto* attache = dynamic_cast<t_CST_PTS*>(clew->lienP2);
  ASSERT_NE(attache, nullptr);
  EXPECT_EQ(attache->nom, "GENOA_Clew_Trimmer_SailAttachment");
  EXPECT_EQ(attache->Liberte, 1);
  pres(attache->Pos, C);
  auto* segments = dynamic_cast<t_CST_BLSEG*>(bateau.RechercheRLSorBLSEGByIdent("GENOA_Clew_Trimmer", false, false));
  ASSERT_NE(segments, nullptr);
  EXPECT_EQ(segments->liste, (std::vector<t_element3D*>{attache}));
  // The sail model gets one slider per corner, in the order tack, head, clew, so index 2 below is
  // the clew.
  EXPECT_EQ(noms(courante), (std::vector<std::string>{"GLD:GENOA_Tack_Trimmer", "GLD:GENOA_Head_Trimmer",
                                                      "GLD:GENOA_Clew_Trimmer"}));
  auto* glisseur = dynamic_cast<t_CST_GLD*>(courante.elements().lire_element(2));
  // The slider ties the models together: its rail is the boat's segment list and the point it
  // carries is the sail's clew.
  EXPECT_EQ(glisseur->Rail, segments);
  EXPECT_EQ(glisseur->liste, (std::vector<t_element3D*>{ecoute}));
  EXPECT_TRUE(dialogues.calls().empty());

  // The two halves: the boat's rig attachments, then the sail's trimmers.
  t_CST_listeObject bateau2, voile2;
  suivi.mode = 1;
  // The boat half has to run first, because the sail half looks up these segment lists by name in
  // bateau2.
  t->CompleterListeElementCSTFileQuorin_M2A(matriceTranslation({}), suivi, bateau2);
  EXPECT_EQ(noms(bateau2), (std::vector<std::string>{
                               "PTS:GENOA>Tack_Trimmer_RigAttachment", "PTS:",
                               "BLSEG:GENOA>Tack_Trimmer_RigAttachment", "PTS:GENOA>Head_Trimmer_RigAttachment",
                               "PTS:", "BLSEG:GENOA>Head_Trimmer_RigAttachment",
                               "PTS:GENOA>Clew_Trimmer_RigAttachment", "PTS:",
                               "BLSEG:GENOA>Clew_Trimmer_RigAttachment"}));
  // The head's segment list missing: that trimmer is skipped.
  (void)bateau2.retirer_element(bateau2.RechercheRLSorBLSEGByIdent("GENOA>Head_Trimmer_RigAttachment", false, false));
  t->CompleterListeElementCSTFileQuorin_M2B(matriceTranslation({}), suiviVoile, voile2, voile, true, suivi, bateau2);
  // With the head's segment list gone, none of its four objects is written; tack and clew are
  // unaffected.
  EXPECT_EQ(noms(voile2), (std::vector<std::string>{
                              "TFL:GENOA>Tack_Trimmer", "SFT:GENOA>Tack_Trimmer",
                              "PTS:GENOA>Tack_Trimmer_SailAttachment", "GLD:GENOA>Tack_Trimmer",
                              "TFL:GENOA>Clew_Trimmer", "SFT:GENOA>Clew_Trimmer",
                              "PTS:GENOA>Clew_Trimmer_SailAttachment", "GLD:GENOA>Clew_Trimmer"}));
  auto* tack = voile2.RechercheSFTByIdent("GENOA>Tack_Trimmer", false, false);
  ASSERT_NE(tack, nullptr);
  // Here the cable starts at the sail point and its second end is the attachment, the reverse of
  // the single model, where the sail point is lienP2.
  EXPECT_EQ(tack->lienP1, amure);
  pres(PositionAbsoluePointCST(tack->lienP2), A);
}

}  // namespace kv_ancragesTrianguTest
