/*
 * Fits sails onto triangulations through t_bateau and checks the triangle a sail ends with and
 * where its display group stands in the scene. A test puts entries made by entree() into a boat
 * read from rig text, calls a fitting method, then compares the sail's corners or matrix with a
 * placement worked out apart from the fitting. The sails start on one common triangle that matches
 * no triangulation, so a sail that was not fitted shows at once. Dialogs are scripted: a refused
 * fitting is seen as a recorded message, an accepted one as none.
 */
#include "sail/boat/kv_bateau.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/vectors/VectEtendu.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "rig/triangulation/kv_cordesTriangu.h"
#include "sail/boat/kv_placementAttaches.h"
#include "sail/voile/kv_partiesVoileSk.h"
#include "sail/voile/kv_voileSk.h"
#include "seams/ports/InterfacePlanDeCoupe.h"
#include "surface/shape/kv_skeleton.h"
#include "surface/tests/SqueletteEssai.h"

#include <gtest/gtest.h>

#include <sstream>

namespace Unit_AjustementVoileTest {

// Rig text gives angles in degrees while records and matriceRotationEuler take radians, so 30 in
// the text is compared with 30 * kDeg, about 0.5236.
constexpr float kDeg = kPi / 180;

// The sail's own shape before any fitting: not any triangulation's.
const t_triangle kTriangleInitial{{0, 0, 0}, {0, 0, 10}, {4, 0, 0}, {0.2f, 0, 10}};

// A part writing what no plan's reader takes.
class PartieIllisible final : public t_partieVoile {
 public:
  void ecrire_sur_stream(std::ostream& p_stream, const t_chaine8&) const override { p_stream.write("abc", 3); }
};

// A real plan that reports the reefs it is given; unreadable, it writes a
// record its reader refuses.
class PlanAvecRis final : public t_planVoile {
 public:
  // Takes ownership of p_reel, which must not be null: the forwarding methods below call through
  // it without a test.
  PlanAvecRis(std::unique_ptr<t_planVoile> p_reel, std::vector<std::pair<t_vect3, t_vect3>> p_ris,
              bool p_illisible = false)
      : f_reel(std::move(p_reel)), f_ris(std::move(p_ris)), f_illisible(p_illisible) {}
  int Type_Plan() const override { return f_reel->Type_Plan(); }
  void invalider() override { f_reel->invalider(); }
  void reconstruire() override { f_reel->reconstruire(); }
  void invaliderRepresentation3d(bool p) override { f_reel->invaliderRepresentation3d(p); }
  void invaliderCouleurMaillageCheckPanel() override { f_reel->invaliderCouleurMaillageCheckPanel(); }
  void Raffraichir_identification_globale(int& p, int& z) override { f_reel->Raffraichir_identification_globale(p, z); }
  void viderArbre(bool p) override { f_reel->viderArbre(p); }
  std::vector<std::pair<t_vect3, t_vect3>> ris() override { return f_ris; }
  t_interfacePlanDeCoupe* plan() override { return f_reel->plan(); }
  // Only the part is swapped. The rest still goes to the real plan, so an unreadable plan is built
  // and invalidated like another and differs just when it is written. The pointer is to a member
  // and lives no longer than this plan.
  t_partieVoile* partie() override { return f_illisible ? &f_partieIllisible : f_reel->partie(); }

 private:
  std::unique_ptr<t_planVoile> f_reel;
  std::vector<std::pair<t_vect3, t_vect3>> f_ris;
  bool f_illisible;
  PartieIllisible f_partieIllisible;
};

// The trim plan reports p_ris; the plan of kind p_illisible (none: -1) is
// written unreadable.
class PartiesAvecRis final : public t_fabriquePartiesVoile {
 public:
  explicit PartiesAvecRis(std::vector<std::pair<t_vect3, t_vect3>> p_ris, int p_illisible = -1)
      : f_ris(std::move(p_ris)), f_illisible(p_illisible) {}
  std::unique_ptr<t_planVoile> creerPlan(t_interfaceVoile* p_voile, int p_type) override {
    // The real plan is made in each case, since the wrapper needs it to forward to.
    auto plan = f_reelles->creerPlan(p_voile, p_type);
    if (p_type != kPlanHabillage && p_type != f_illisible) return plan;
    // The reefs go to the trim plan alone; another kind wrapped for being unreadable reports none.
    // The conditional yields a copy and leaves f_ris whole, so the factory can be asked for the
    // trim plan again.
    return std::make_unique<PlanAvecRis>(std::move(plan), p_type == kPlanHabillage ? f_ris : decltype(f_ris){},
                                         p_type == f_illisible);
  }
  std::unique_ptr<t_fourreauVoile> creerFourreau(t_interfaceVoile* p_voile) override {
    return f_reelles->creerFourreau(p_voile);
  }

 private:
  std::unique_ptr<t_fabriquePartiesVoile> f_reelles = partiesVoileReelles();
  std::vector<std::pair<t_vect3, t_vect3>> f_ris;
  int f_illisible;
};

std::unique_ptr<t_VoileSk> voile(const std::string& p_ident, std::unique_ptr<t_fabriquePartiesVoile> p_parties = nullptr) {
  auto v = t_VoileSk::createMoule(
      essai_squelette::squelette(kTriangleInitial, essai_squelette::kP, essai_squelette::kPlat), nullptr,
      std::move(p_parties));
  // The plans have to exist before a test reads planCoupe() or planLattes() to see whether a
  // fitting replaced them.
  v->InitPlans();
  v->set_identificateur(p_ident);
  v->setFilename("/projets/boat/" + p_ident + ".sl");
  return v;
}

// A chord triangulation without margins: tack at the origin, clew on the
// negative x axis, head above, placed by posi and angles (degrees).
std::unique_ptr<t_tri_Cordes> native(float p_gu, float p_ch, float p_bo, const t_vect3& p_posi = {},
                                     const t_vect3& p_anglesDeg = {}) {
  auto r = std::make_unique<t_ptri_cordes>();
  r->nom = "NATIVE";
  r->f_Gu = p_gu;
  r->f_Ch = p_ch;
  r->f_Bo = p_bo;
  r->posi = p_posi;
  // Callers write degrees and the record holds radians: {10, 20, 30} is stored as about {0.175,
  // 0.349, 0.524}.
  r->angles = multScalaire3d(p_anglesDeg, kDeg);
  return std::make_unique<t_tri_Cordes>(std::move(r));
}

// p_indice is the sail's place in liste_triangu(), -1 for no association, in which case the native
// triangulation places the sail. p_F and p_O are the fixed and the orientation corner: 0 the tack,
// 1 the head, 2 the clew.
std::unique_ptr<t_elt_listeVoiles> entree(const std::string& p_ident, int p_indice, int p_mode, int p_F, int p_O,
                                          std::unique_ptr<t_tri_Cordes> p_native,
                                          std::unique_ptr<t_fabriquePartiesVoile> p_parties = nullptr) {
  return std::make_unique<t_elt_listeVoiles>(voile(p_ident, std::move(p_parties)), std::move(p_native), p_indice,
                                             "model", p_mode, p_F, p_O);
}

// The display group's placement, read without building the meshes.
t_mat44 placement(t_VoileSk& p_v) {
  p_v.Setmaillage_3D_actif(false);
  // Held by value, so the matrix returned does not depend on the group once meshing is switched on
  // again.
  const t_mat44 m = p_v.Maillage_3D().position();
  // Set to true and not to what it was: a sail whose meshing was off leaves here with it on.
  p_v.Setmaillage_3D_actif(true);
  return m;
}

// Serves both sides of a comparison: the sail's triangle under its display placement, and the
// boat's triangle under the placement expected for it.
t_triangle placer(const t_mat44& p_m, const t_triangle& p_t) {
  return {transformerPoint3d(p_m, p_t.amure), transformerPoint3d(p_m, p_t.drisse),
          transformerPoint3d(p_m, p_t.ecoute), transformerPoint3d(p_m, p_t.corne)};
}

// The sail's corners in the scene.
t_triangle coinsMonde(t_VoileSk& p_v) { return placer(placement(p_v), p_v.skeleton()->triangle()); }

// The tolerance holds on each axis apart, not on the distance: a point off by 5e-4 on all three
// passes though it lies about 8.7e-4 away.
void proche(const t_vect3& p_a, const t_vect3& p_b, float p_tol = 5e-4f) {
  EXPECT_NEAR(p_a.x, p_b.x, p_tol);
  EXPECT_NEAR(p_a.y, p_b.y, p_tol);
  EXPECT_NEAR(p_a.z, p_b.z, p_tol);
}

void procheTriangle(const t_triangle& p_a, const t_triangle& p_b, float p_tol = 5e-4f) {
  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    proche(coinTriangle(p_a, c), coinTriangle(p_b, c), p_tol);
  }
}

void procheMatrice(const t_mat44& p_a, const t_mat44& p_b, float p_tol = 1e-5f) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(p_a[i][j], p_b[i][j], p_tol) << i << "," << j;
  }
}

// The distance of p from the plane of a, b, c.
float horsDuPlan(const t_vect3& p, const t_vect3& a, const t_vect3& b, const t_vect3& c) {
  // The points a, b and c must not lie in line, or there is no normal to measure along. The
  // absolute value taken below drops the side on which p lies.
  const t_vect3 n = unitaire(produitVectoriel3d(difference3d(a, b), difference3d(a, c)));
  return std::fabs(produitScalaire3d(difference3d(a, p), n));
}

// A jib in a turned frame (not placed globally) and a mainsail stood up at
// the root, beside a mast.
const std::vector<std::string> kRig{
    "[MAT", "nom=mast", "sections=(0.1,0.05,0)(0.05,0.03,10)", "]",
    "{", "nom=frame", "translation=(1,2,0)", "rotation=(0,0,30)",
    "[GEOCHORD", "nom=jib", "position=(0.5,0,0)", "angles=(0,0,10)", "description=(10,9.5,3.4)", "]",
    "}",
    "[GEOCHORD", "nom=main", "position=(2,1,0)", "angles=(90,0,20)", "description=(12,11,4)", "]",
};

// Where the rig above puts each triangulation, worked out by hand.
t_mat44 placementJib() {
  // The frame's placement comes first and the jib's own second: a jib point is moved by its own
  // angles and position, then by the frame's. Swapping the two would turn the jib's 0.5 shift
  // wrongly.
  return produitMat44(matriceRotationEuler({0, 0, 30 * kDeg}, {1, 2, 0}),
                      matriceRotationEuler({0, 0, 10 * kDeg}, {0.5f, 0, 0}));
}
// No frame stands above the mainsail, so its own angles and position are the whole placement.
t_mat44 placementMain() { return matriceRotationEuler({90 * kDeg, 0, 20 * kDeg}, {2, 1, 0}); }

// Gives each test a fresh boat read from kRig. SetUp stops the test when the rig does not read,
// since the helpers below look its triangulations up by name.
struct Bateau : testing::Test {
  void SetUp() override {
    ASSERT_TRUE(bateau.InitialiserWithStringList(&kRig, "boat", ""));
    // The mast and the frame are elements of the rig but no triangulations, so they are not
    // counted.
    ASSERT_EQ(bateau.liste_triangu().size(), 2u);
  }
  // Names are compared exactly, and reading the rig has put them in upper case: ask for "JIB", not
  // "jib".
  int indiceTriangu(const std::string& p_ident) const {
    for (std::size_t k = 0; k < bateau.liste_triangu().size(); ++k) {
      if (bateau.liste_triangu()[k]->identificateur() == p_ident) return static_cast<int>(k);
    }
    return -1;
  }
  // p_ident must be in the rig: a miss gives -1, which the cast turns into a huge subscript.
  t_triangulation& triangu(const std::string& p_ident) const {
    return *bateau.liste_triangu()[static_cast<std::size_t>(indiceTriangu(p_ident))];
  }
  t_VoileSk& voileN(int i) const { return *bateau.liste_voiles().GetVoile(i); }

  // The order of these members matters: installes refers to dialogues, and the boat comes last, so
  // it is destroyed first and can still speak to the scripted dialogs until then.
  ScriptedDialogs dialogues;
  ScopedDialogs installes{dialogues};
  t_bateau bateau;
};

// In mode 0 the sail takes the boat's triangle itself. The triangulation stands in a frame, so the
// expected placement is the product of the frame's and its own.
TEST_F(Bateau, Mode0TakesTheTriangleAndTheGlobalPlacementThroughTheRig) {
  bateau.AjouterVoile(entree("JIB", indiceTriangu("JIB"), 0, 0, 1, native(10, 9.5f, 3.4f)));
  t_triangulation& jib = triangu("JIB");
  ASSERT_FALSE(jib.positionnementGlobal());
  bateau.AjusterVoileSurTriangu(0, true, true);
  EXPECT_EQ(voileN(0).skeleton()->triangle(), jib.get_Triangle());
  procheMatrice(placement(voileN(0)), placementJib());

  // Placed globally, its own placement is taken as it is.
  jib.set_positionnementGlobal(true);
  // Passed by pointer this time, not by index. The frame's 30 degrees and (1,2,0) must now be gone
  // from the placement, leaving the jib's own 10 degrees and 0.5 shift.
  bateau.AjusterVoileSurTriangu(&voileN(0), true, true);
  procheMatrice(placement(voileN(0)), jib.position());
  EXPECT_TRUE(dialogues.calls().empty());
}

// Mode 1 keeps the sail's own triangle and moves it rigidly.
TEST_F(Bateau, Mode1LaysTheFixedCornerOnTheBoatsAndTurnsTowardTheOrientationCorner) {
  // The triangles differ, 10, 9.5 and 3.4 for the sail against 12, 11 and 4 for the boat, so just
  // one corner can be laid exactly. The second must lie on the line toward the boat's corner, the
  // third in the boat's plane.
  struct Cas {
    // T is the corner that is neither F nor O; it can only be tested against the plane.
    int F, O, T;
    float longueur;  // the sail's own distance from F to O
  };
  for (const Cas& c : {Cas{0, 1, 2, 10.0f}, Cas{2, 0, 1, 3.4f}}) {
    SCOPED_TRACE(testing::Message() << "F " << c.F << " O " << c.O);
    t_bateau& b = bateau;
    // Empties the list so that the entry added next is sail 0 again.
    b.ViderVoiles();
    b.AjouterVoile(entree("MAIN", indiceTriangu("MAIN"), 1, c.F, c.O, native(10, 9.5f, 3.4f)));
    b.AjusterToutesVoilesSurPropreTriangu();
    EXPECT_EQ(voileN(0).skeleton()->triangle(), b.liste_voiles().GetTriNative(0)->get_Triangle());
    const t_triangle boat = placer(placementMain(), triangu("MAIN").get_Triangle());
    const t_triangle s = coinsMonde(voileN(0));
    const t_vect3 Pf = coinTriangle(boat, c.F);
    proche(coinTriangle(s, c.F), Pf);
    // With F 0 and O 1 the head is expected 10 from the tack along the boat's luff of 12, so 2
    // short of the boat's own head.
    proche(coinTriangle(s, c.O), pointSurDroite3d(Pf, difference3d(Pf, coinTriangle(boat, c.O)), c.longueur));
    EXPECT_LT(horsDuPlan(coinTriangle(s, c.T), boat.amure, boat.drisse, boat.ecoute), 5e-4f);
  }
  EXPECT_TRUE(dialogues.calls().empty());
}

// The reef's tack and clew, not the sail's corners, have to land on the boat's triangle, while the
// sail keeps its full shape.
TEST_F(Bateau, ReefModeLaysTheReefTackAndClewOnTheBoats) {
  // The reef a quarter up the luff and the leech of the sail's own triangle.
  auto nat = native(10, 9.5f, 3.4f);
  // Copied here because nat is moved into the entry further down.
  const t_triangle N = nat->get_Triangle();
  // A quarter of the way up both edges leaves three quarters of each side: the luff goes from 10
  // to 7.5, the leech from 9.5 to 7.125 and the foot from 3.4 to 2.55.
  const t_vect3 risAmure = interpolerEtendu(N.amure, N.drisse, 0.25L);
  const t_vect3 risEcoute = interpolerEtendu(N.ecoute, N.drisse, 0.25L);
  // A boat triangle the reefed sail fits exactly.
  std::ostringstream description;
  // The stream prints six significant digits, so the boat's lengths are rounded a little; the
  // tolerance of proche() is far wider than that.
  description << "description=(" << distance3d(risAmure, N.drisse) << "," << distance3d(risEcoute, N.drisse) << ","
              << distance3d(risAmure, risEcoute) << ")";
  const std::vector<std::string> rig{"[GEOCHORD", "nom=reefed", "position=(3,0,1)", "angles=(80,5,-30)",
                                     description.str(), "]"};
  // Reading this rig replaces the one SetUp read, so index 0 is the reefed triangulation.
  ASSERT_TRUE(bateau.InitialiserWithStringList(&rig, "boat", ""));
  // The reef pair goes clew first, tack second, while F 0 and O 2 name the tack as fixed and the
  // clew as orientation. A pair read the other way round would land the corners crossed.
  bateau.AjouterVoile(entree("MAIN", 0, 2, 0, 2, std::move(nat),
                             std::make_unique<PartiesAvecRis>(std::vector<std::pair<t_vect3, t_vect3>>{
                                 {risEcoute, risAmure}})));
  bateau.AjusterVoileSurTriangu(0, true, true);
  EXPECT_TRUE(dialogues.calls().empty());
  // Exact equality: the reef changes where the sail stands and leaves its triangle the native one.
  EXPECT_EQ(voileN(0).skeleton()->triangle(), N);
  t_triangulation& B = *bateau.liste_triangu()[0];
  const t_triangle boat = placer(B.position(), B.get_Triangle());
  const t_mat44 M = placement(voileN(0));
  proche(transformerPoint3d(M, risAmure), boat.amure);
  proche(transformerPoint3d(M, risEcoute), boat.ecoute);
  // The head coincides too, because the boat's triangle was given the reefed sail's own three
  // sides.
  proche(transformerPoint3d(M, N.drisse), boat.drisse);
}

// Asking for the layouts reloads the panel plan and the batten plan; asking for the battens alone
// reloads that one; asking for neither keeps both objects.
TEST_F(Bateau, WithoutAssociationTheNativeTriangulationPlacesTheSailAndTheLayoutsAreReloaded) {
  struct Cas {
    bool layouts, lattes;
    bool coupeRechargee, lattesRechargees;
  };
  for (const Cas& c : {Cas{true, false, true, true}, Cas{false, true, false, true}, Cas{false, false, false, false}}) {
    SCOPED_TRACE(testing::Message() << c.layouts << c.lattes);
    bateau.ViderVoiles();
    bateau.AjouterVoile(entree("N", -1, 0, 0, 1, native(9, 8.5f, 3, {1, 2, 3}, {10, 20, 30})));
    // Kept to compare addresses only: after a reload these may no longer point to a plan, so they
    // must not be followed.
    const t_planVoile* coupe = voileN(0).planCoupe();
    const t_planVoile* lattes = voileN(0).planLattes();
    bateau.AjusterVoileSurTriangu(0, c.layouts, c.lattes);
    t_tri_Cordes& nat = *bateau.liste_voiles().GetTriNative(0);
    EXPECT_EQ(voileN(0).skeleton()->triangle(), nat.get_Triangle());
    procheMatrice(placement(voileN(0)), matriceRotationEuler(multScalaire3d({10, 20, 30}, kDeg), {1, 2, 3}));
    EXPECT_EQ(voileN(0).planCoupe() != coupe, c.coupeRechargee);
    EXPECT_EQ(voileN(0).planLattes() != lattes, c.lattesRechargees);
    ASSERT_NE(voileN(0).planCoupe(), nullptr);
  }
  // Out of range, or a sail not in the boat: nothing.
  bateau.AjusterVoileSurTriangu(1, true, true);
  bateau.AjusterVoileSurTriangu(-1, true, true);
  auto ailleurs = voile("ELSEWHERE");
  bateau.AjusterVoileSurTriangu(ailleurs.get(), true, true);
  EXPECT_EQ(ailleurs->skeleton()->triangle(), kTriangleInitial);
  EXPECT_TRUE(dialogues.calls().empty());
}

// Layouts that do not read back are told once, with the reason, as layouts
// not laid again on the new shape (no file was loaded); the sail keeps its
// own, rebuilt on the new shape.
TEST_F(Bateau, LayoutsThatDoNotReadBackAreToldWhy) {
  // The batten plan is the unreadable one, and both passes of the loop ask for it: the first with
  // the whole layouts, the second by itself.
  bateau.AjouterVoile(entree("N", -1, 0, 0, 1, native(9, 8.5f, 3), std::make_unique<PartiesAvecRis>(
                                                                         std::vector<std::pair<t_vect3, t_vect3>>{},
                                                                         kPlanLattes)));
  const t_planVoile* lattes = voileN(0).planLattes();
  for (const bool layouts : {true, false}) {
    SCOPED_TRACE(layouts);
    const std::size_t messages = dialogues.calls().size();
    bateau.AjusterVoileSurTriangu(0, layouts, !layouts);
    EXPECT_EQ(voileN(0).skeleton()->triangle(), bateau.liste_voiles().GetTriNative(0)->get_Triangle());
    // The same address as before shows that the old plan was kept, although the triangle just
    // above is already the new one.
    EXPECT_EQ(voileN(0).planLattes(), lattes);
    ASSERT_EQ(dialogues.calls().size(), messages + 1);
    const std::string& texte = dialogues.calls().back().text;
    // Searching backward from position 0 tests that the text starts so. The 9.00 and 3.00 are the
    // luff and the foot given to native(); what follows depends on the earlier shape and is left
    // out.
    EXPECT_EQ(texte.rfind("The layout of sail \"N\" could not be laid again on its new shape (luff 9.00 m, foot "
                          "3.00 m; it was luff ", 0), 0u) << texte;
    EXPECT_EQ(texte.find(kMessageVoileIllisible), std::string::npos) << texte;
    EXPECT_NE(texte.find(", its batten plan (block 2): "), std::string::npos) << texte;
  }
}

// Whatever the reason, a refused fitting warns and leaves the sail as it
// was: its triangle, its placement, its layouts.
TEST_F(Bateau, UndefinedGeometryWarnsAndLeavesTheSailUnfitted) {
  // Three times the same anchor spans no triangle, so this triangulation reads but is not valid.
  const std::vector<std::string> rig{"[ANCRAGE", "nom=P", "position=(1,1,1)", "]",
                                     "[GEOATTACH", "nom=bad", "description=(P,P,P)", "]",
                                     "[GEOCHORD", "nom=good", "description=(12,11,4)", "]"};
  ASSERT_TRUE(bateau.InitialiserWithStringList(&rig, "boat", ""));
  const int bad = indiceTriangu("BAD");
  const int good = indiceTriangu("GOOD");
  ASSERT_GE(bad, 0);
  ASSERT_FALSE(triangu("BAD").get_Valide());
  // The foot of 6 equals the luff of 4 plus the leech of 2: the sides fall flat on one line and
  // the triangle has no height.
  const auto sansHauteur = [] { return native(4, 2, 6); };  // closes no triangle
  const auto risNul = [] {
    // Both ends of the reef are one point, so its foot gives no direction to turn the sail by.
    return std::make_unique<PartiesAvecRis>(std::vector<std::pair<t_vect3, t_vect3>>{{{1, 1, 0}, {1, 1, 0}}});
  };
  struct Cas {
    const char* quoi;
    int indice, mode, F, O;
    bool ris;
  };
  const Cas kCas[] = {
      {"invalid triangulation", bad, 0, 0, 1, false},   {"fixed corner equal to orientation", good, 1, 1, 1, false},
      {"corner code past 3", good, 1, 0, 5, false},     {"negative corner code", good, 3, -1, 0, false},
      {"reef of no foot", good, 2, 0, 2, true},         {"native without height", good, 1, 0, 1, false},
      {"negative mode", good, -1, 0, 1, false},
  };
  for (const Cas& c : kCas) {
    SCOPED_TRACE(c.quoi);
    bateau.ViderVoiles();
    // The case is picked out by its label: changing the text in the table means changing it here,
    // or the case would run on a sound native triangulation.
    const bool plate = std::string(c.quoi) == "native without height";
    bateau.AjouterVoile(entree("S", c.indice, c.mode, c.F, c.O, plate ? sansHauteur() : native(10, 9.5f, 3.4f),
                               c.ris ? risNul() : nullptr));
    t_VoileSk& v = voileN(0);
    const t_mat44 avant = placement(v);
    const t_planVoile* lattes = v.planLattes();
    const std::size_t messages = dialogues.calls().size();
    bateau.AjusterVoileSurTriangu(0, true, true);
    // The refusal may come after other messages, so the count only has to grow and the last
    // message is the one compared.
    ASSERT_GT(dialogues.calls().size(), messages);
    EXPECT_EQ(dialogues.calls().back().text, kMessageGeometrieInvalide);
    EXPECT_EQ(v.skeleton()->triangle(), kTriangleInitial);
    // Compared exactly, without tolerance: a refusal must not have written a placement at all, not
    // even a nearly equal one.
    EXPECT_EQ(placement(v), avant);
    if (!c.ris) {
      EXPECT_EQ(v.planLattes(), lattes);
    }
  }
}

// The removal refits by itself: nothing here asks for a fitting between it and the checks.
TEST_F(Bateau, RemovedTriangulationRefitsItsSailOnTheNativeOne) {
  bateau.AjouterVoile(entree("JIB", indiceTriangu("JIB"), 0, 0, 1, native(9, 8.5f, 3, {0, 0, 5})));
  bateau.AjouterVoile(entree("MAIN", indiceTriangu("MAIN"), 0, 0, 1, native(10, 9.5f, 3.4f)));
  bateau.AjusterToutesVoilesSurPropreTriangu();
  t_triangulation* jib = &triangu("JIB");
  // The mainsail's scene corners are kept because the list of triangulations shifts under its
  // index when the jib's goes.
  const t_triangle mainAvant = coinsMonde(voileN(1));
  bateau.RemoveElementFromRigAndReturnParent(jib);
  EXPECT_EQ(bateau.liste_voiles().GetIndiceTriBateau(0), -1);
  EXPECT_EQ(voileN(0).skeleton()->triangle(), bateau.liste_voiles().GetTriNative(0)->get_Triangle());
  // The native triangulation has no angles and stands at (0,0,5), so the placement is a plain
  // translation.
  procheMatrice(placement(voileN(0)), matriceTranslation({0, 0, 5}));
  procheTriangle(coinsMonde(voileN(1)), mainAvant);
}

// The call says whether a sail was fitted and adds the indices of those sails to the list given;
// an element that carries none, or a null one, gives false and leaves the list alone.
TEST_F(Bateau, RefitOnOneElementFitsOnlyTheSailsOnIt) {
  bateau.AjouterVoile(entree("JIB", indiceTriangu("JIB"), 0, 0, 1, native(9, 8.5f, 3)));
  bateau.AjouterVoile(entree("MAIN", indiceTriangu("MAIN"), 0, 0, 1, native(10, 9.5f, 3.4f)));
  t_liste_indice modifiees;
  EXPECT_FALSE(bateau.AjusterToutesVoilesSurPropreTriangu(bateau.Rig().trouve_element("mast"), &modifiees));
  EXPECT_FALSE(bateau.AjusterToutesVoilesSurPropreTriangu(nullptr, &modifiees));
  EXPECT_EQ(modifiees.Count(), 0);

  EXPECT_TRUE(bateau.AjusterToutesVoilesSurPropreTriangu(&triangu("MAIN"), &modifiees));
  ASSERT_EQ(modifiees.Count(), 1);
  EXPECT_EQ(modifiees.GET_element(0), 1);
  EXPECT_EQ(voileN(0).skeleton()->triangle(), kTriangleInitial);
  EXPECT_EQ(voileN(1).skeleton()->triangle(), triangu("MAIN").get_Triangle());

  // The jib's native triangulation refits the jib too.
  EXPECT_TRUE(bateau.AjusterToutesVoilesSurPropreTriangu(bateau.liste_voiles().GetTriNative(0), &modifiees));
  // The list is not emptied between calls, so index 0 is added behind the 1 already there.
  ASSERT_EQ(modifiees.Count(), 2);
  EXPECT_EQ(modifiees.GET_element(1), 0);
  // The native triangulation only picks the sail. It is still fitted on its boat triangulation,
  // with a luff of 10 and not the native 9.
  EXPECT_EQ(voileN(0).skeleton()->triangle(), triangu("JIB").get_Triangle());
}

TEST_F(Bateau, TheBoatTriangulationBecomesTheNativeOne) {
  bateau.AjouterVoile(entree("MAIN", indiceTriangu("MAIN"), 0, 0, 1, native(10, 9.5f, 3.4f)));
  bateau.AjusterToutesVoilesSurPropreTriangu();
  const t_triangle avant = coinsMonde(voileN(0));
  bateau.SetCurrentTrianguAsDefaultTriangu(&voileN(0));
  // Read again after UpdateNativeSupportOfSail() further down, so that call has to change this
  // object and not put another in its place.
  t_tri_Cordes& nat = *bateau.liste_voiles().GetTriNative(0);
  EXPECT_NEAR(nat.CordeGu(), 12, 1e-4f);
  EXPECT_NEAR(nat.CordeCh(), 11, 1e-4f);
  EXPECT_NEAR(nat.CordeBo(), 4, 1e-4f);
  procheMatrice(nat.position(), triangu("MAIN").position());
  proche(nat.record().posi, {2, 1, 0});
  // The record must hold the angles as well as the matrix, in radians, since the placement is
  // built from it when the sail is next fitted.
  proche(nat.record().angles, multScalaire3d({90, 0, 20}, kDeg), 1e-5f);
  // Without its association the sail stands where it stood.
  bateau.liste_voiles().SetIndiceTriBateau(0, -1);
  bateau.AjusterVoileSurTriangu(0, true, true);
  procheTriangle(coinsMonde(voileN(0)), avant);

  // And the other way: the native triangulation takes the sail's triangle.
  voileN(0).skeleton()->Settriangle({{0, 0, 0}, {0, 8, 0}, {-3, 0, 0}, {0, 8, 0}});
  bateau.UpdateNativeSupportOfSail(0);
  EXPECT_NEAR(nat.CordeGu(), 8, 1e-5f);
  // The triangle set has its right angle at the tack, with sides of 8 and 3, so the leech is the
  // root of 64 + 9, about 8.544.
  EXPECT_NEAR(nat.CordeCh(), std::sqrt(73.0f), 1e-5f);
  EXPECT_NEAR(nat.CordeBo(), 3, 1e-5f);
  bateau.UpdateNativeSupportOfSail(5);  // out of range: nothing
  EXPECT_TRUE(dialogues.calls().empty());
}

TEST(t_bateau, BoatReadFromItsStreamFitsEachSailOnItsTriangulation) {
  ScriptedDialogs dialogues;
  ScopedDialogs installes(dialogues);
  std::string octets;
  {
    // The writing boat ends with this block, so what is checked afterwards comes from the bytes
    // alone.
    t_bateau b;
    ASSERT_TRUE(b.InitialiserWithStringList(&kRig, "boat", ""));
    for (const char* nom : {"JIB", "MAIN"}) {
      // The search has no end test: each name must be in kRig.
      int k = 0;
      while (b.liste_triangu()[static_cast<std::size_t>(k)]->identificateur() != nom) ++k;
      b.AjouterVoile(entree(nom, k, 0, 0, 1, native(9, 8.5f, 3)));
    }
    std::ostringstream o;
    b.WriteToStream(o, t_chaine8::depuis("06062012"), "");
    octets = o.str();
  }
  t_bateau lu;
  std::istringstream in(octets);
  ASSERT_TRUE(lu.LoadBoatFromStream(in, t_chaine8::depuis("06062012"), nullptr, ""));
  ASSERT_EQ(lu.liste_voiles().Count(), 2);
  lu.AjusterToutesVoilesSurPropreTriangu();
  // In the order of the sails added above, the jib first.
  const t_mat44 attendus[] = {placementJib(), placementMain()};
  for (int i = 0; i < 2; ++i) {
    t_VoileSk& v = *lu.liste_voiles().GetVoile(i);
    SCOPED_TRACE(v.identificateur());
    t_triangulation* t = lu.GetSupportVoile(&v);
    ASSERT_NE(t, nullptr);
    // Sail and triangulation bear the same name here, so equal names show that the association
    // came through the stream.
    EXPECT_EQ(t->identificateur(), v.identificateur());
    procheTriangle(coinsMonde(v), placer(attendus[i], t->get_Triangle()));
  }
  EXPECT_TRUE(dialogues.calls().empty());
}

}  // namespace Unit_AjustementVoileTest
