/*
 * Checks the scene-description texts that the genoa, mainsail, gaff and spinnaker records write. A
 * record is filled with measurements and written as lines by SaveToDES; the lines are then
 * compared with a golden text or read back into a Scene, where anchors, track and sail corners are
 * measured against geometry worked out in the test. ecrire works on a copy unless it is asked for
 * a reference, which the genoa tests need to read the fields computed while writing. The last
 * tests pass awkward names and measurements that close no triangle through the same path.
 */
#include "geometry/matrices/Transform44.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "rig/mast/Unit_Mat.h"
#include "rig/mast/Unit_Rail.h"
#include "rig/mast/Unit_RepereMat.h"
#include "rig/reader/kv_compilDES.h"
#include "rig/triangulation/kv_ancragesTriangu.h"
#include "sail/orders/UnitAsyKztRJ.h"
#include "sail/orders/UnitGaffGenRJ.h"
#include "sail/orders/UnitGeKztRJ.h"
#include "sail/orders/UnitGvKztRJ.h"
#include "sail/orders/UnitSpiGenRJ.h"
#include "sail/rigtext/BlocsDES.h"
#include "scene/objects/kv_objetsBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace Unit_RigOutputRJTest {

using Lignes = std::vector<std::string>;

// Compares each coordinate on its own, so a failure names the axis; the distance between the
// points may therefore slightly exceed tol.
void pres(const t_vect3& a, const t_vect3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

float longueur(const t_vect3& v) { return distance3d({}, v); }
double radians(double degres) { return degres * kPiDouble / 180; }

// The lines compared with a golden text of tests/data, line for line. A
// text that differs is left in the test's temporary folder to look at.
void commeLeTexte(const Lignes& p_lignes, const std::string& p_fichier) {
  // A golden text that can't be opened gives no lines, so a record that wrote something fails and
  // its text is kept.
  std::ifstream f(std::filesystem::path(SAIL_TEST_DATA_DIR) / p_fichier);
  Lignes attendu;
  for (std::string l; std::getline(f, l);) attendu.push_back(l);
  if (p_lignes == attendu) return;
  const auto ecrit = std::filesystem::path(::testing::TempDir()) / p_fichier;
  std::ofstream o(ecrit);
  for (const auto& l : p_lignes) o << l << '\n';
  ADD_FAILURE() << p_fichier << " differs; the text written is in " << ecrit;
  for (std::size_t i = 0; i < std::max(p_lignes.size(), attendu.size()); ++i) {
    const std::string a = i < p_lignes.size() ? p_lignes[i] : "<none>";
    const std::string b = i < attendu.size() ? attendu[i] : "<none>";
    if (a != b) {
      ADD_FAILURE() << "line " << i + 1 << ": " << a << " instead of " << b;
      // Only the first difference is reported: after one inserted line, all that follows would
      // probably differ as well.
      break;
    }
  }
}

// A text read back through the scene-description reader, with the
// platform's dialogs scripted so that a message would be seen.
struct Scene {
  // Declared before installes, which refers to it: members are destroyed in reverse order, so the
  // scripted dialogs outlast their installation.
  ScriptedDialogs dialogues;
  ScopedDialogs installes{dialogues};
  t_elt3d_complexe scene;

  explicit Scene(const Lignes& p_lignes) {
    // The reader builds its elements into the scene member. A failed reading is only an
    // expectation, so the test goes on and later lookups add their own failures.
    t_cibleLectureDES cible;
    cible.scene = &scene;
    const t_resultatLecture r = CompilerDescriptionDES("", &p_lignes, cible);
    EXPECT_TRUE(r.ok) << r.description << " at line " << r.position;
  }
  // An element's origin, or its anchor, in the scene.
  t_vect3 point(const std::string& p_element, const std::string& p_ancrage = "") {
    EXPECT_NE(scene.trouve_element(p_element), nullptr) << p_element;
    // The frame is a translation by zero, so the point comes back in scene coordinates.
    return PointAncrageElement(p_element, p_ancrage, &scene, matriceTranslation({}));
  }
  template <class T>
  T* element(const std::string& p_nom) {
    // Null both for a missing element and for one of another type; either way the failure is
    // recorded here. Callers that use the pointer must still check it. The element stays in the
    // scene.
    auto* e = dynamic_cast<T*>(scene.trouve_element(p_nom));
    EXPECT_NE(e, nullptr) << p_nom;
    return e;
  }
  // The sail's corners (tack, head, clew) the attachment geometry computes.
  std::array<t_vect3, 3> coins(const std::string& p_nom) {
    auto* t = element<t_tri_ancrages>(p_nom);
    if (!t) return {};
    // Computed again now that the whole text is in the scene.
    t->invalider();
    const t_triangle tri = t->get_Triangle();
    EXPECT_TRUE(dialogues.calls().empty());
    // The triangle is in the element's own frame; its position carries the corners into the scene.
    const auto w = [&](const t_vect3& p) { return transformerPoint3d(t->position(), p); };
    return {w(tri.amure), w(tri.drisse), w(tri.ecoute)};
  }
};

// ---------------------------------------------------------------------------
// Records

t_GeKztRJ genoisBateau() {
  // The genoa most genoa tests start from. Its forestay is 0.3 + 11 + 0.4 = 11.7 long: foot to
  // tack reference, then to top reference, then to hound.
  t_GeKztRJ g;
  g.f_B_TackToForestayDeckInter = 0.3f;
  g.f_B_TopToTackRef = 11;
  g.f_B_HOUNDTOPDISTANCE = 0.4f;
  g.f_B_ForestayDeckAttachmentHeight = 0.2f;
  g.f_B_TACKROLLERFWD = 3.8f;
  g.f_B_TOPROLLERFWD = 10.6f;
  g.f_B_CENTERLINEROLLERFWD = 0.9f;
  g.f_B_TACKROLLERAFT = 5;
  g.f_B_TOPROLLERAFT = 10.7f;
  g.f_B_CENTERLINEROLLERAFT = 1.1f;
  g.f_B_TACKMARGIN = 0.05f;
  g.f_B_HEADMARGIN = 0.1f;
  // The clew modes are 0 for the traveller position as given, 1 for a foot length and 2 for an LP;
  // here the LP of 4 is sought.
  g.f_B_ClewDefMode = 2;
  g.f_B_ClewDefLP = 4;
  g.f_B_ClewDefClewHeight = 0.15f;
  g.f_B_ClewDefDistanceRollerToRollerFwd = 0.2f;
  g.f_B_ClewDefClewMargin = 0.3f;
  g.f_B_ClewDefSheetDir = 0.45f;
  g.MAJInfoPositionnementGeometry(1.2f, 2, 12, 3.5f, 0.15f, 0, 0, nullptr);
  return g;
}

// P of 12 plus 0.3 puts the mast top 12.3 up the mast from the tack.
t_GvKztRJ grandVoileBateau() {
  t_GvKztRJ gv;
  gv.f_B_P = 12;
  gv.f_B_E = 4.2f;
  gv.f_B_HEAD = 0.12f;
  gv.f_B_DISTPTOTOPMAST = 0.3f;
  gv.f_B_CRANE = 0.25f;
  gv.f_B_TACKBACKSTAY = 4.5f;
  gv.f_B_HEADMARGIN = 0.05f;
  gv.f_B_CLEWMARGIN = 0.08f;
  // The tack is 1 above the deck on a mast raked by 3 degrees, and the 0.15 sets it aft of the
  // mast line.
  gv.MAJInfoPositionnementGeometry(1, 3, 0, 0, 0.15f, 0, 0, nullptr);
  return gv;  // maximum leech -1 and boom angle 90: the defaults
}

t_GaffGenRJ gaff() {
  t_GaffGenRJ g;
  // Needed for any text at all: with sail measurements the gaff writes nothing. No position is
  // set, so its tack is at the origin.
  g.f_ISBOATMEASUREMENT = 1;
  g.f_B_P = 10;
  g.f_B_E = 4;
  g.f_B_MAXLEECH = 9;
  g.f_B_DISTPTOTOPMAST = 0.5f;
  g.f_B_CRANE = 0.3f;
  g.f_B_TACKBACKSTAY = 3.5f;
  g.f_B_HEADMARGIN = 0.02f;
  g.f_B_CLEWMARGIN = 0.04f;
  return g;
}

// The head comes from the 14 between tack and head, not from the 13 passed below, which counts
// only for sail measurements. The last number, 4.5, places the tack point ahead of the mast.
t_AsyKztRJ asyBateau() {
  t_AsyKztRJ a;
  a.f_distamuredrisse = 14;
  a.f_distpoulieamure = 7;
  a.f_distpouliedrisse = 13;
  a.f_distpoulieBoatCenterLine = 1.2f;
  a.f_MargeAmure = 0.1f;
  a.MAJInfoPositionnementGeometry(1, 2, 12, 3.5f, 0.2f, 13, 4.5f, nullptr);
  return a;
}

// The sheet block is 7 aft of the tack, which sits at the origin, and 13 from the head.
t_SpiGenRJ spi() {
  t_SpiGenRJ s;
  s.f_Spigen_distamuredrisse = 14;
  s.f_Spigen_distpoulieamure = 7;
  s.f_Spigen_distpouliedrisse = 13;
  s.f_Spigen_TetiereLongueur = 0.05f;
  s.f_Spigen_MargeEcoute = 0.2f;
  return s;
}

// R is deduced as a plain type, so the record is copied and what SaveToDES computes in it is lost.
// Writing ecrire<t_GeKztRJ&>(g) passes the record itself, and its fields can be read afterwards.
template <class R>
Lignes ecrire(R r, const std::string& p_ident = "SAIL1") {
  Lignes l;
  r.SaveToDES(p_ident, l);
  return l;
}

// ---------------------------------------------------------------------------
// Golden texts

TEST(RigOutputRJ, GoldenTexts) {
  // Each record is written under the default name SAIL1, which the golden texts must therefore
  // carry wherever a record uses its name.
  commeLeTexte(ecrire(genoisBateau()), "rig_genoa_boat.des");
  t_GeKztRJ voile;
  // The second genoa text covers the branch for sail measurements, where the luff length replaces
  // the boat's distances.
  voile.f_ISBOATMEASUREMENT = 0;
  voile.f_S_LUFF = 11.5f;
  voile.MAJInfoPositionnementGeometry(1, 2, 12, 3.5f, 0.15f, 0, 0, nullptr);
  commeLeTexte(ecrire(voile), "rig_genoa_sail.des");
  commeLeTexte(ecrire(grandVoileBateau()), "rig_mainsail_boat.des");
  commeLeTexte(ecrire(gaff()), "rig_gaff.des");
  commeLeTexte(ecrire(asyBateau()), "rig_asymmetric_boat.des");
  commeLeTexte(ecrire(spi()), "rig_symmetric.des");
}

// ---------------------------------------------------------------------------
// Genoa

TEST(RigOutputRJ, GenoaReadsBackOnItsTrackAndReachesTheLP) {
  t_GeKztRJ g = genoisBateau();
  // With any other value the position read from the track is the solver's plus this distance, and
  // x below could not go straight into LPForTraveler.
  g.f_B_ClewDefDistanceRollerToRollerFwd = 0;  // the traveller where the solver put it
  const Lignes l = ecrire<t_GeKztRJ&>(g);
  Scene s(l);
  EXPECT_NE(s.element<t_repere_mat>("REF_ge_SAIL1"), nullptr);
  EXPECT_NE(s.element<t_repere_mat>("REF_ge_elements"), nullptr);
  // The foot of the forestay: J ahead of the mast and 0.2 above the deck.
  const t_vect3 A{3.5f, 0.2f, 0};
  pres(s.point("TackAnc"), A);
  pres(s.point("TackRef"), g.f_AncAmure);
  pres(s.point("TopRef"), g.f_AncDrisse);
  const t_vect3 hound = s.point("Hound");
  // The hound on the raked mast line, the forestay's length from its foot.
  const double r = radians(2);
  // The raked mast runs along (-sin r, cos r), so a point on it gives zero against (cos r, sin r).
  EXPECT_NEAR(hound.x * std::cos(r) + hound.y * std::sin(r), 0, 1e-4);
  EXPECT_NEAR(longueur(hound - A), 11.7f, 1e-4);
  // The references up the forestay.
  const t_vect3 u = unitaire(hound - A);
  pres(g.f_AncAmure, somme3d(A, multScalaire3d(u, 0.3f)));
  // 0.3 from the foot to the tack reference, then 11 to the top reference: 11.3.
  pres(g.f_AncDrisse, somme3d(A, multScalaire3d(u, 11.3f)));
  EXPECT_NE(s.element<t_Cable>("FORESTAY"), nullptr);

  // Each track end lies at its measured distances from the tack and top
  // references, and off the centre line.
  EXPECT_NEAR(distance3d(g.f_AncRailAv, g.f_AncAmure), 3.8f, 1e-4);
  EXPECT_NEAR(distance3d(g.f_AncRailAv, g.f_AncDrisse), 10.6f, 1e-4);
  EXPECT_NEAR(g.f_AncRailAv.z, 0.9f, 1e-6);
  EXPECT_NEAR(distance3d(g.f_AncRailArr, g.f_AncAmure), 5, 1e-4);
  EXPECT_NEAR(distance3d(g.f_AncRailArr, g.f_AncDrisse), 10.7f, 1e-4);
  auto* rail = s.element<t_Rail>("TRACK");
  ASSERT_NE(rail, nullptr);
  const t_param_ancrage_induit p = rail->record().listeParamsAncragesInduits.lire_param(0);
  pres(p.PtRail1, g.f_AncRailAv);
  pres(p.PtRail2, g.f_AncRailArr);
  EXPECT_EQ(p.nb, 10);
  const float x = p.TravelerPosition;

  // The LP reached, the solver's lines, and the corners where the record
  // puts them.
  EXPECT_NEAR(g.LPForTraveler(x), 4, 1e-4);
  pres(g.f_dichoNorm1, u);
  // The luff line starts at the tack margin of 0.05 above the tack reference.
  pres(g.f_dichoP1, somme3d(g.f_AncAmure, multScalaire3d(u, 0.05f)));
  float c = 0;
  // The second argument is filled by the call with the clew margin, which isn't checked in this
  // test.
  const t_vect3 clew = g.CalculateClewForTraveler(x, c);
  const auto coins = s.coins("SAIL1");
  pres(coins[0], g.f_dichoP1);
  // The head margin is taken down the stay from the top reference, hence the minus sign.
  pres(coins[1], somme3d(g.f_AncDrisse, multScalaire3d(u, -0.1f)));
  pres(coins[2], clew, 1e-3f);
  // The clew the clew height above the track line.
  EXPECT_NEAR(distancePointDroite3d(clew, g.f_AncRailAv, g.f_AncRailArr), 0.15f, 1e-4);
  // The traveller position is a length along the track's polyline, so the anchor read back must be
  // the point at that length.
  pres(s.point("TRACK", "TRACK_Traveler"), t_Rail::CalculerPolygoneRail(p).PointaDev(p.TravelerPosition, false, false));
}

TEST(RigOutputRJ, GenoaHound) {
  // The forestay direction from the triangle of the front track end.
  const auto duTriangle = [](const t_GeKztRJ& g) {
    const double T = g.f_B_TopToTackRef, b = g.f_B_TACKROLLERFWD, o = g.f_B_TOPROLLERFWD;
    // Law of cosines in the triangle tack reference, top reference, track end, with the track end
    // taken as level with the tack reference. For 3.8, 11 and 10.6, a = (14.44 + 121 - 112.36) /
    // 7.6 = 3.037 aft and h = 10.572 up.
    const double a = (b * b + T * T - o * o) / (2 * b);
    const double h = std::sqrt(T * T - a * a);
    const double L = g.f_B_TackToForestayDeckInter + T + g.f_B_HOUNDTOPDISTANCE;
    // Scales that direction to the whole forestay: with L = 11.7 the hound is 3.230 aft of the
    // foot and 11.245 above it.
    return t_vect3{static_cast<float>(g.f_J - L * a / T), static_cast<float>(g.f_B_ForestayDeckAttachmentHeight + L * h / T), 0};
  };
  // A vertical front face 0.1 ahead of the mast line, tall enough to meet the circle of the
  // forestay. The record receives its address, so it must live until the text is written.
  t_polygone_3d face;
  face.ajouter({0.1f, 0, 0.05f});
  face.ajouter({0.1f, 15, 0.05f});
  struct Cas {
    const char* nom;
    std::function<void(t_GeKztRJ&)> regler;
    std::function<t_vect3(const t_GeKztRJ&)> hound;
  };
  const Cas cas[] = {
      {"without J", [](t_GeKztRJ& g) { g.f_J = 0; }, duTriangle},
      {"circle not reached",
       [](t_GeKztRJ& g) {
         // The forestay is now 0.3 + 2 + 0.4 = 2.7 long, less than the 3.5 to the mast, so the
         // triangle has to give the direction.
         g.f_B_TopToTackRef = 2;
         g.f_B_TOPROLLERFWD = 3;
       },
       duTriangle},
      {"front face wins",
       [&](t_GeKztRJ& g) { g.MAJInfoPositionnementGeometry(1, 2, 12, 3.5f, 0.15f, 0, 0, &face); },
       [](const t_GeKztRJ&) {
         // The foot is at 3.5 and the face at 0.1, so the stay covers 3.4 across and sqrt(11.7² -
         // 3.4²) = 11.195 up, from a foot at 0.2.
         return t_vect3{0.1f, static_cast<float>(0.2 + std::sqrt(11.7 * 11.7 - 3.4 * 3.4)), 0};
       }},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_GeKztRJ g = genoisBateau();
    // Mode 0 leaves the clew solver out, so only the hound is under test.
    g.f_B_ClewDefMode = 0;
    c.regler(g);
    Scene s(ecrire<t_GeKztRJ&>(g));
    pres(s.point("Hound"), c.hound(g), 2e-3f);
  }
}

TEST(RigOutputRJ, GenoaClewModes) {
  // An unlikely value, put in the solver's fields to show whether a mode writes them.
  const t_vect3 sentinelle{7, 7, 7};
  struct Cas {
    const char* nom;
    std::int32_t mode;
    float pied, lp;
  };
  for (const Cas& c : {Cas{"traveller", 0, -1, 0}, Cas{"foot out of reach", 1, 1000, 0},
                       Cas{"foot", 1, 4.2f, 0}, Cas{"LP", 2, -1, 3.9f}}) {
    SCOPED_TRACE(c.nom);
    t_GeKztRJ g = genoisBateau();
    g.f_B_ClewDefMode = c.mode;
    g.f_B_ClewDefFoot = c.pied;
    g.f_B_ClewDefLP = c.lp;
    g.f_dichoP1 = g.f_dichoNorm1 = g.f_dichoP2 = g.f_dichoNorm2 = sentinelle;
    // Passed by reference, since the solver's fields of g are checked below.
    Scene s(ecrire<t_GeKztRJ&>(g));
    auto* rail = s.element<t_Rail>("TRACK");
    ASSERT_NE(rail, nullptr);
    const float t = rail->record().listeParamsAncragesInduits.lire_param(0).TravelerPosition;
    auto* tri = s.element<t_tri_ancrages>("SAIL1");
    ASSERT_NE(tri, nullptr);
    if (c.mode == 0) {
      // Compared exactly: in this mode the record's traveller position and clew margin go to the
      // text as given, and the sentinels stay in place.
      EXPECT_EQ(t, 0.2f);
      EXPECT_EQ(tri->record().f_marge_Ecoute, 0.3f);
      pres(g.f_dichoP1, sentinelle);
      pres(g.f_dichoNorm2, sentinelle);
      continue;
    }
    // The clew's line is the track's, raised by the clew height of 0.15.
    pres(g.f_dichoP2, somme3d(g.f_AncRailAv, {0, 0.15f, 0}));
    pres(g.f_dichoNorm2, unitaire(g.f_AncRailArr - g.f_AncRailAv));
    if (c.pied > 100) {
      EXPECT_EQ(t, 0.2f);  // no bracket: the traveller at the given position
      continue;
    }
    // Takes off the 0.2 that was added to the solved position, giving back the position the solver
    // works with.
    const float x = t - 0.2f;
    if (c.mode == 1) {
      EXPECT_NEAR(g.FootForTraveler(x), c.pied, 1e-4);
    } else {
      EXPECT_NEAR(g.LPForTraveler(x), c.lp, 1e-4);
    }
    float marge = 0;
    (void)g.CalculateClewForTraveler(x, marge);
    // In the solved modes the margin comes from the clew found at x and replaces the record's 0.3.
    EXPECT_EQ(tri->record().f_marge_Ecoute, marge);
  }
}

TEST(RigOutputRJ, GenoaSailMeasurements) {
  struct Cas {
    float luff, margeAttendue;
  };
  // sqrt(12.25 + 144) = 12.5. A luff of 12 leaves 0.5 to share between the two ends, so the tack
  // margin is 0.25; a luff of 13 is longer than the stay and gives zero.
  const float etai = std::sqrt(3.5f * 3.5f + 12 * 12);  // upright mast
  for (const Cas& c : {Cas{12, (etai - 12) / 2}, Cas{13, 0}}) {  // a stay shorter than the luff: no margin
    t_GeKztRJ g;
    g.f_ISBOATMEASUREMENT = 0;
    g.f_S_LUFF = c.luff;
    g.MAJInfoPositionnementGeometry(1, 0, 12, 3.5f, 0.15f, 0, 0, nullptr);
    Scene s(ecrire(g));
    pres(s.point("TackAnc"), {3.5f, 0, 0});
    pres(s.point("Hound"), {0, 12, 0});
    // The clew stands beside the mast, 15 degrees off the centre line as seen from the tack: 3.5
    // tan 15 = 0.938.
    pres(s.point("Clew"), {0, 0, static_cast<float>(3.5 * std::tan(radians(15)))});
    auto* tri = s.element<t_tri_ancrages>("SAIL1");
    ASSERT_NE(tri, nullptr);
    EXPECT_NEAR(tri->record().f_marge_Amure, c.margeAttendue, 1e-5);
  }
  // Without I or J nothing is written.
  t_GeKztRJ sansI;
  sansI.f_ISBOATMEASUREMENT = 0;
  sansI.MAJInfoPositionnementGeometry(1, 0, 0, 3.5f, 0.15f, 0, 0, nullptr);
  EXPECT_TRUE(ecrire(sansI).empty());
}

// ---------------------------------------------------------------------------
// Mainsails

TEST(RigOutputRJ, MainsailWithTheBoomSquareToTheMast) {
  for (float sheeting : {0.0f, 10.0f}) {
    SCOPED_TRACE(sheeting);
    t_GvKztRJ gv = grandVoileBateau();
    gv.f_B_SHEETINGANGLE = sheeting;
    // No margin, so that the sail's clew corner can be compared with the clew anchor itself.
    gv.f_B_CLEWMARGIN = 0;
    Scene s(ecrire(gv));
    const double r = radians(3);
    const t_vect3 m{static_cast<float>(-std::sin(r)), static_cast<float>(std::cos(r)), 0};
    // m turned a quarter: it points aft and, with the rake, slightly down, as a boom square to the
    // mast does.
    const t_vect3 n{-m.y, m.x, 0};
    const t_vect3 amure{static_cast<float>(-std::sin(r) * 1 - 0.15), 1, 0};
    // One unit up the raked mast gives -0.052, and the offset of 0.15 brings x to -0.202.
    pres(s.point("TackAnc"), amure);
    pres(s.point("HeadAnc"), somme3d(amure, multScalaire3d(m, 12)));
    const t_vect3 sommet = somme3d(amure, multScalaire3d(m, 12.3f));
    pres(s.point("CraneFwd"), sommet);
    pres(s.point("CraneAft"), somme3d(sommet, multScalaire3d(n, 0.25f)));
    pres(s.point("BackstayAnc"), somme3d(amure, {-4.5f, 0, 0}));
    EXPECT_NE(s.element<t_Cable>("BACKSTAY"), nullptr);
    EXPECT_NE(s.element<t_Cable>("CRANE"), nullptr);
    // The clew E from the tack, square to the mast; turned out of the
    // centre plane by the sheeting angle about the luff.
    const t_vect3 clew = s.point("Clew");
    const t_vect3 pied = clew - amure;
    EXPECT_NEAR(longueur(pied), 4.2f, 1e-4);
    // For 10 degrees, 4.2 sin 10 = 0.729. The next check takes the absolute value, so it does not
    // fix the side the boom swings to.
    const float tourne = static_cast<float>(4.2 * std::sin(radians(sheeting)));
    EXPECT_NEAR(std::fabs(clew.z), tourne, 1e-3);
    if (sheeting == 0) pres(clew, somme3d(amure, multScalaire3d(n, 4.2f)));
    const auto coins = s.coins("SAIL1");
    pres(coins[0], amure);
    pres(coins[2], clew);
  }
}

TEST(RigOutputRJ, MainsailSailMeasurementsAndGaff) {
  t_GvKztRJ gv;
  gv.f_ISBOATMEASUREMENT = 0;
  gv.f_S_LUFF = 12;
  gv.f_S_FOOT = 4;
  gv.f_S_LEECH = 12.8f;
  gv.f_S_HEAD = 0.15f;
  gv.f_B_HEADMARGIN = 0.3f;  // boat values not used
  gv.MAJInfoPositionnementGeometry(1, 0, 0, 0, 0.1f, 0, 0, nullptr);
  const Lignes l = ecrire(gv);
  // Sail measurements write three anchors and no cable: the crane and the backstay come only with
  // boat measurements.
  EXPECT_EQ(std::count(l.begin(), l.end(), "[ANCRAGE"), 3);
  EXPECT_EQ(std::count(l.begin(), l.end(), "[CABLE"), 0);
  Scene s(l);
  auto* tri = s.element<t_tri_ancrages>("SAIL1");
  ASSERT_NE(tri, nullptr);
  // Zero although the head margin was set to 0.3 above.
  EXPECT_EQ(tri->record().f_marge_Drisse, 0);
  EXPECT_EQ(tri->record().f_marge_Ecoute, 0);
  EXPECT_EQ(tri->record().f_longueur_corne, 0.15f);
  // The triangle of the edges on the upright luff.
  const t_vect3 amure{-0.1f, 1, 0};
  pres(s.point("HeadAnc"), {-0.1f, 13, 0});
  const t_vect3 clew = s.point("Clew");
  // Two circles, 4 round the tack and 12.8 round the head, meet at two points; the check on x
  // below requires the aft one.
  EXPECT_NEAR(distance3d(clew, amure), 4, 1e-4);
  EXPECT_NEAR(distance3d(clew, {-0.1f, 13, 0}), 12.8f, 1e-4);
  EXPECT_LT(clew.x, amure.x);  // aft

  const Lignes lg = ecrire(gaff(), "GAFF7");
  // The reference keeps its fixed name whatever name the sail is given.
  EXPECT_EQ(lg[1], "nom=REF_mainsail");
  Scene sg(lg);
  EXPECT_NE(sg.element<t_tri_ancrages>("GAFF7"), nullptr);
  const t_vect3 c = sg.point("Clew");
  EXPECT_NEAR(distance3d(c, {}), 4, 1e-4);
  EXPECT_NEAR(distance3d(c, {0, 10, 0}), 9, 1e-4);
  EXPECT_LT(c.x, 0);
  // The mast top is at 10 + 0.5, and the crane goes 0.3 aft of it.
  pres(sg.point("CraneAft"), {-0.3f, 10.5f, 0});
  t_GaffGenRJ voile = gaff();
  voile.f_ISBOATMEASUREMENT = 0;
  EXPECT_TRUE(ecrire(voile).empty());
}

// ---------------------------------------------------------------------------
// Spinnakers

TEST(RigOutputRJ, AsymmetricSpinnaker) {
  for (float axe : {1.2f, 0.0f}) {
    SCOPED_TRACE(axe);
    t_AsyKztRJ a = asyBateau();
    // The second pass puts the sheet block on the centre line, where its side offset vanishes.
    a.f_distpoulieBoatCenterLine = axe;
    Scene s(ecrire(a));
    const t_vect3 amure{4.5f, 0, 0};
    pres(s.point("Tack"), amure);
    const t_vect3 tete = s.point("Head");
    EXPECT_NEAR(distance3d(tete, amure), 14, 1e-4);
    const double r = radians(2);
    EXPECT_NEAR(tete.x * std::cos(r) + tete.y * std::sin(r), 0, 1e-4);  // on the raked mast line
    // The sheet block at its measured distances, off the centre line.
    const t_vect3 clew = s.point("Clew");
    // Exact, because the offset is taken as given; only the other two coordinates are solved from
    // the distances.
    EXPECT_EQ(clew.z, axe);
    EXPECT_NEAR(distance3d(clew, amure), 7, 1e-4);
    EXPECT_NEAR(distance3d(clew, tete), 13, 1e-4);
    // The bowsprit from the stem to the tack point.
    auto* beaupre = s.element<t_Mat>("BowSprit");
    ASSERT_NE(beaupre, nullptr);
    // An eighth of the mast width of 0.2.
    EXPECT_EQ(beaupre->record().f_sectionsTube.at(0).x, 0.025f);
    pres(s.point("BowSprit", "Anc_0"), {3.5f, 0, 0}, 1e-3f);
    pres(s.point("BowSprit", "Anc_1"), {4.5f, 0, 0}, 1e-3f);
    // The tack its margin up the luff; the clew on its sheet from the block.
    const auto coins = s.coins("SAIL1");
    EXPECT_NEAR(distance3d(coins[0], amure), 0.1f, 1e-4);
    pres(coins[1], tete);
    EXPECT_NEAR(distance3d(coins[2], clew), 3.8f, 1e-3);
  }
  // The bowsprit's width: an eighth of the mast's, at least 0.01.
  for (auto [mat, tube] : {std::pair{0.05f, 0.01f}, std::pair{0.2f, 0.025f}}) {
    Lignes l;
    // Called directly to reach the lower limit: 0.05 / 8 = 0.00625 is raised to 0.01, while 0.2 /
    // 8 = 0.025 stands.
    beaupreDES(l, {3.5f, 0, 0}, {4.5f, 0, 0}, mat);
    Scene s(l);
    auto* b = s.element<t_Mat>("BowSprit");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->record().f_sectionsTube.at(1), (t_vect3{tube, tube, 1}));
  }
  // Sail measurements: the head up the mast, the clew on the deck beside it.
  t_AsyKztRJ v;
  v.f_ISBOATMEASUREMENT = 0;
  v.MAJInfoPositionnementGeometry(1, 0, 12, 3.5f, 0.2f, 14, 4.5f, nullptr);
  Scene s(ecrire(v));
  pres(s.point("Head"), {0, 14, 0});
  // Here the angle is 20 degrees from the tack point 4.5 ahead: 4.5 tan 20 = 1.638.
  pres(s.point("Clew"), {0, 0, static_cast<float>(4.5 * std::tan(radians(20)))});
  t_AsyKztRJ sansI2;
  // With sail measurements and no position given, there is nothing to place the head by, and no
  // text is written.
  sansI2.f_ISBOATMEASUREMENT = 0;
  EXPECT_TRUE(ecrire(sansI2).empty());
}

TEST(RigOutputRJ, SymmetricSpinnakerUnderItsFixedName) {
  const Lignes l = ecrire(spi(), "A");
  // The name passed in has no effect: the element is TRIANCRAGES_SpiGEN for both.
  EXPECT_EQ(l, ecrire(spi(), "B"));
  Scene s(l);
  const t_vect3 tete = s.point("Head");
  EXPECT_NEAR(distance3d(tete, {}), 14, 1e-4);
  EXPECT_NEAR(distance3d(tete, {-7, 0, 0}), 13, 1e-4);
  pres(s.point("Clew"), {-7, 0, 0});
  const auto coins = s.coins("TRIANCRAGES_SpiGEN");
  pres(coins[0], {});
  pres(coins[1], tete);
  // The clew stops short of the block by the clew margin of 0.2.
  EXPECT_NEAR(distance3d(coins[2], {-7, 0, 0}), 0.2f, 1e-4);
  auto* tri = s.element<t_tri_ancrages>("TRIANCRAGES_SpiGEN");
  ASSERT_NE(tri, nullptr);
  EXPECT_EQ(tri->record().f_marge_Ecoute, 0.2f);
}

// ---------------------------------------------------------------------------
// Sail names

// The element names a text reads back to, in the order built.
Lignes nomsLus(const Lignes& p_lignes, t_resultatLecture& pv_resultat) {
  // The scene lives only for this call; what leaves it is the list of names and, through
  // pv_resultat, the outcome of the reading.
  t_elt3d_complexe scene;
  Lignes noms;
  t_cibleLectureDES cible;
  cible.scene = &scene;
  cible.nomsElements = &noms;
  pv_resultat = CompilerDescriptionDES("", &p_lignes, cible);
  return noms;
}

TEST(RigOutputRJ, AwkwardSailNamesReadBackWithEveryElement) {
  t_GeKztRJ genoisVoile;
  genoisVoile.f_ISBOATMEASUREMENT = 0;
  genoisVoile.f_S_LUFF = 11.5f;
  genoisVoile.MAJInfoPositionnementGeometry(1, 2, 12, 3.5f, 0.15f, 0, 0, nullptr);
  // Each entry writes one kind of record under the name it is given. The genoa with sail
  // measurements is captured by reference and copied by ecrire, so it serves again for each name.
  const std::vector<std::pair<const char*, std::function<Lignes(const std::string&)>>> records = {
      {"genoa, boat", [](const std::string& n) { return ecrire(genoisBateau(), n); }},
      {"genoa, sail", [&](const std::string& n) { return ecrire(genoisVoile, n); }},
      {"mainsail", [](const std::string& n) { return ecrire(grandVoileBateau(), n); }},
      {"gaff", [](const std::string& n) { return ecrire(gaff(), n); }},
      {"asymmetric spinnaker", [](const std::string& n) { return ecrire(asyBateau(), n); }},
  };
  // The name given, and the name the reader gives back.
  const std::pair<const char*, const char*> noms[] = {
      {"Genoa [light]", "GENOA (LIGHT)"}, {"{y}", "(Y)"}, {" lead", "LEAD"}, {"two\nlines ", "TWO LINES"},
      {"Fok 2=a#b;c", "FOK 2=A#B;C"}};
  for (const auto& [genre, ecrireAvec] : records) {
    t_resultatLecture r;
    // The list read under a plain name is the model: an awkward name must give the same elements
    // in the same order.
    const Lignes attendu = nomsLus(ecrireAvec("SAIL1"), r);
    ASSERT_TRUE(r.ok) << genre;
    for (const auto& [nom, lu] : noms) {
      SCOPED_TRACE(std::string(genre) + ": " + nom);
      // Square brackets and braces mark blocks in the text, so they become round ones; a line
      // break becomes a space and outer spaces go, while = # and ; stay. "two\nlines " reads back
      // as TWO LINES.
      EXPECT_EQ(majusculesAscii(nomDES(nom)), lu);
      Lignes voulu = attendu;
      std::replace(voulu.begin(), voulu.end(), std::string("SAIL1"), std::string(lu));
      const Lignes l = ecrireAvec(nom);
      EXPECT_EQ(nomsLus(l, r), voulu);
      EXPECT_TRUE(r.ok) << r.description << " at line " << r.position;
      // Found under the name the text carries, in any case.
      Scene s(l);
      // The lookup uses the name as nomDES leaves it, not in the reader's capitals.
      EXPECT_NE(s.element<t_tri_ancrages>(nomDES(nom)), nullptr);
    }
  }
}

// ---------------------------------------------------------------------------
// Degenerate measurements

bool finis(std::initializer_list<t_vect3> p_points) {
  for (const t_vect3& p : p_points)
    if (!fini(p)) return false;
  return true;
}

// Every number of the text finite, every block closed and the attachment
// geometry written last.
void complet(const Lignes& l) {
  // The assertion leaves only this function; the calling test goes on with its next case.
  ASSERT_FALSE(l.empty());
  for (const std::string& ligne : l) {
    // Searches the whole line, names included, so a sail name containing these letters would fail
    // as well.
    EXPECT_EQ(ligne.find("nan"), std::string::npos) << ligne;
    EXPECT_EQ(ligne.find("inf"), std::string::npos) << ligne;
  }
  // Counts whole lines: each mast reference opened must have its own closing brace.
  EXPECT_EQ(std::count(l.begin(), l.end(), "{REPEREMAT"), std::count(l.begin(), l.end(), "}"));
  EXPECT_EQ(std::count(l.begin(), l.end(), "[GEOATTACH"), 1);
  Scene s(l);  // and reads back
}

TEST(RigOutputRJ, DegenerateMeasurementsWriteFiniteNumbers) {
  const std::vector<std::pair<const char*, std::function<void(t_GeKztRJ&)>>> genois = {
      {"all zero", [](t_GeKztRJ& g) { g = t_GeKztRJ(); }},
      {"no triangle at the front end", [](t_GeKztRJ& g) { g.f_B_TOPROLLERFWD = 30; }},
      {"centre line beyond the distances",
       [](t_GeKztRJ& g) {
         // 20 is more than the measured distances to the tack and top references, so no point at
         // that offset satisfies them.
         g.f_B_CENTERLINEROLLERFWD = 20;
         g.f_B_CENTERLINEROLLERAFT = 20;
       }},
      {"track of no length",
       [](t_GeKztRJ& g) {
         // Both ends become the same point, which leaves the track without a direction to
         // normalise.
         g.f_B_TACKROLLERAFT = g.f_B_TACKROLLERFWD;
         g.f_B_TOPROLLERAFT = g.f_B_TOPROLLERFWD;
         g.f_B_CENTERLINEROLLERAFT = g.f_B_CENTERLINEROLLERFWD;
       }},
      {"forestay of no length",
       [](t_GeKztRJ& g) {
         // Foot, references and hound coincide, so the forestay has no direction either.
         g.f_B_TopToTackRef = 0;
         g.f_B_TackToForestayDeckInter = 0;
         g.f_B_HOUNDTOPDISTANCE = 0;
       }},
      {"mast lying flat", [](t_GeKztRJ& g) { g.MAJInfoPositionnementGeometry(0, 90, 0, 3.5f, 0, 0, 0, nullptr); }},
  };
  for (const auto& [nom, regler] : genois) {
    for (std::int32_t mode : {0, 1, 2}) {
      SCOPED_TRACE(std::string(nom) + " mode " + std::to_string(mode));
      t_GeKztRJ g = genoisBateau();
      regler(g);
      // Set after regler, because the "all zero" case replaces the whole record and would wipe the
      // mode out.
      g.f_B_ClewDefMode = mode;
      g.f_B_ClewDefFoot = 4;
      Lignes l;
      // Called on g itself and not through ecrire, so that the points computed while writing can
      // be checked.
      g.SaveToDES("S", l);
      complet(l);
      EXPECT_TRUE(finis({g.f_AncAmure, g.f_AncDrisse, g.f_AncRailAv, g.f_AncRailArr, g.f_dichoP1, g.f_dichoNorm1,
                         g.f_dichoP2, g.f_dichoNorm2}));
      float c = 0;
      // Also asked directly at an arbitrary position, since the clew must stay finite even when
      // the track or the stay has no length.
      EXPECT_TRUE(finis({g.CalculateClewForTraveler(0.5f, c)}));
      EXPECT_TRUE(fini(c));
    }
  }

  // With P of 12 and E of 4.2, a triangle needs a leech between 7.8 and 16.2: 40 and 1 miss it on
  // either side. The sail edges 0, 3 and 9 close none either.
  const std::vector<std::pair<const char*, std::function<void(t_GvKztRJ&)>>> grandVoiles = {
      {"all zero", [](t_GvKztRJ& g) { g = t_GvKztRJ(); }},
      {"leech longer than the others", [](t_GvKztRJ& g) { g.f_B_MAXLEECH = 40; }},
      {"leech too short", [](t_GvKztRJ& g) { g.f_B_MAXLEECH = 1; }},
      {"boom along the mast", [](t_GvKztRJ& g) { g.f_B_BOOMANGLE = 0; g.f_B_E = g.f_B_P; }},
      {"sail edges that close no triangle",
       [](t_GvKztRJ& g) {
         g.f_ISBOATMEASUREMENT = 0;
         g.f_S_LUFF = 0;
         g.f_S_FOOT = 3;
         g.f_S_LEECH = 9;
       }},
  };
  for (const auto& [nom, regler] : grandVoiles) {
    SCOPED_TRACE(nom);
    t_GvKztRJ gv = grandVoileBateau();
    regler(gv);
    // Set after regler for the same reason as the clew mode, so even the zeroed record turns its
    // clew about the luff.
    gv.f_B_SHEETINGANGLE = 12;
    t_vect3 a, h, c, bp, ep, bb;
    // Fills the six points from the same record, so a bad number is caught at its source before
    // the text is examined.
    gv.CalculateAncPoints(a, h, c, bp, ep, bb);
    EXPECT_TRUE(finis({a, h, c, bp, ep, bb}));
    complet(ecrire(gv));
  }

  // An offset of 30 exceeds the block's distances of 7 and 13, and a distance of 40 exceeds 14 + 7
  // = 21: neither can be met.
  for (auto regler : std::vector<std::function<void(t_AsyKztRJ&)>>{
           [](t_AsyKztRJ& a) { a.f_distpoulieBoatCenterLine = 30; },
           [](t_AsyKztRJ& a) { a.f_distamuredrisse = 0; },
           [](t_AsyKztRJ& a) { a.f_distpouliedrisse = 40; },
           [](t_AsyKztRJ& a) { a.MAJInfoPositionnementGeometry(0, 0, 0, 0, 0, 0, 0, nullptr); }}) {
    t_AsyKztRJ a = asyBateau();
    regler(a);
    complet(ecrire(a));
  }
  t_SpiGenRJ s;
  // A default record first, then one where only the distance from block to head is set.
  complet(ecrire(s));
  s.f_Spigen_distpouliedrisse = 50;
  complet(ecrire(s));
  t_GaffGenRJ g;
  // Without this flag the gaff writes no lines and complet would fail on the empty text.
  g.f_ISBOATMEASUREMENT = 1;
  complet(ecrire(g));
}

}  // namespace Unit_RigOutputRJTest
