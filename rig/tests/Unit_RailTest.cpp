/*
 * Checks a rail element from its anchor records to what is derived from them: named anchors along
 * a straight or curved path, the text block it writes and reads, and the structural objects it
 * adds to a list. Each test builds records with droit, hands them to rail for an element of its
 * own, then compares derived values with positions worked out by hand. Nothing is shared between
 * tests, so they can run in any order.
 */
#include "rig/mast/Unit_Rail.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/vectors/Vect2d3d.h"
#include "rig/reader/kv_compilDES.h"
#include "scene/elements/UnitCSTFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace unit_railtest_ns {

void attendPoint(const t_vect3& a, const t_vect3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// The path runs from x = 0 to x = 2. The traveller position is a length from the start, not a
// fraction: 0.5 gives x = 0.5 on this path of length 2. The intermediate point lies on the chord,
// so mode 2 gives the same straight path until a test moves that point.
t_param_ancrage_induit droit(const std::string& nom, int mode, int nb, float traveler = 0.5f) {
  t_param_ancrage_induit p;
  p.nom = nom;
  p.modeAncrageInduit = mode;
  p.nb = nb;
  p.PtRail1 = {0, 0, 0};
  p.PtRail2 = {2, 0, 0};
  p.PtRailInter = {1, 0, 0};  // on the chord
  p.TravelerPosition = traveler;
  return p;
}

// Index -1 appends, so the records keep the order of params, which the read-back test relies on.
// The record is filled before it is moved into the element; later access has to go through
// record().
std::unique_ptr<t_Rail> rail(const std::vector<t_param_ancrage_induit>& params) {
  auto r = std::make_unique<t_pRail>();
  r->nom = "TRACK";
  for (const auto& p : params) r->listeParamsAncragesInduits.mettre_param(-1, p);
  auto t = std::make_unique<t_Rail>(std::move(r));
  t->set_identificateur("TRACK");
  return t;
}

// The pointers are borrowed from the list and are valid only while it lives. The order of the list
// is kept, and objects of other types are skipped.
template <class T>
std::vector<T*> objets(t_CST_listeObject& l) {
  std::vector<T*> r;
  for (const auto& e : l.elements()) {
    if (auto* o = dynamic_cast<T*>(e.get())) r.push_back(o);
  }
  return r;
}


TEST(Unit_Rail, AnchorsAlongThePaths) {
  struct Cas {
    t_param_ancrage_induit p;
    std::vector<std::string> noms;
    std::vector<t_vect3> positions;
  };
  const std::vector<Cas> cas = {
      {droit("NAME", 1, 3), {"NAME0", "NAME1", "NAME2", "NAME_Traveler"}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0.5f, 0, 0}}},
      // An intermediate point on the chord: the straight path.
      {droit("C", 2, 2), {"C0", "C1", "C_Traveler"}, {{0, 0, 0}, {2, 0, 0}, {0.5f, 0, 0}}},
      // The traveller before the start, on the first segment's extension.
      {droit("T", 1, 2, -0.5f), {"T0", "T1", "T_Traveler"}, {{0, 0, 0}, {2, 0, 0}, {-0.5f, 0, 0}}},
      // Mode 0 with a blank name: one anchor named after the track.
      {droit(" ", 0, 5), {"TRACK"}, {{0, 0, 0}}},
  };
  for (const Cas& c : cas) {
    auto t = rail({c.p});
    // The names are compared first and stop the test on a mismatch, because the loop below indexes
    // the anchors by the expected positions. The traveller comes last, after the numbered anchors.
    ASSERT_EQ(t->get_NomAncragesInduits(), c.noms);
    for (std::size_t i = 0; i < c.positions.size(); ++i) attendPoint(t->get_AncragesInduits()[static_cast<int>(i)], c.positions[i]);
  }
  // Two segments between three points.
  auto t = rail({droit("NAME", 1, 3)});
  int segments = 0;
  // Adds 1 for each mesh entry that joins exactly two points, so three anchors at x = 0, 1 and 2
  // must give two.
  for (int i = 0; i < t->get_Mailles().Count(); ++i) segments += t->get_Mailles().GET_liste(i).Count() == 2;
  EXPECT_EQ(segments, 2);
  // A curved path passes through its intermediate point.
  auto p = droit("K", 2, 3);
  p.PtRailInter = {1, 0.3f, 0};
  const t_polygone_3d chemin = t_Rail::CalculerPolygoneRail(p);
  float dMin = 1;
  // The path is a list of sampled points, so none has to fall exactly on (1, 0.3); the nearest one
  // must come within 0.02. Starting dMin at 1 makes an empty path fail.
  for (int i = 0; i < chemin.Count(); ++i) dMin = std::min(dMin, normeVecteur3d({chemin[i].x - 1, chemin[i].y - 0.3f, 0}));
  EXPECT_LT(dMin, 0.02f);
  // Points so far apart that the bend's products overflow: a straight path,
  // not a curve on infinities.
  auto loin = droit("F", 2, 3);
  // Squaring 7e27 gives about 5e55, far beyond the largest float of about 3.4e38. The intermediate
  // point is slightly off the chord, so the bend calculation cannot be skipped for lying exactly
  // on it.
  loin.PtRail2 = {7e27f, 0, 0};
  loin.PtRailInter = {3.7f, 1e-6f, 0};
  const t_polygone_3d droite = t_Rail::CalculerPolygoneRail(loin);
  ASSERT_EQ(droite.Count(), 2);
  attendPoint(droite[1], loin.PtRail2);
}

TEST(Unit_Rail, BlockReadsBackAndWritesNothingWithoutRecords) {
  // The second record is blank, with mode 0 and a count of 0. It must survive the round trip too,
  // hence the expected count of 2 below.
  auto t = rail({droit("NAME", 1, 3), droit("", 0, 0)});
  t->record().f_ExcludedFromTrimmingPreProcess = true;
  std::vector<std::string> lignes;
  t->Ecrire_DansStringList(lignes, "");
  t_elt3d_complexe scene;
  t_cibleLectureDES c;
  c.scene = &scene;
  ASSERT_TRUE(CompilerDescriptionDES("", &lignes, c));
  ASSERT_EQ(scene.elements().Count(), 1);
  auto* lu = dynamic_cast<t_Rail*>(scene.elements().lire_element(0));
  ASSERT_NE(lu, nullptr);
  ASSERT_EQ(lu->record().listeParamsAncragesInduits.Count(), 2);
  EXPECT_EQ(lu->record().listeParamsAncragesInduits.lire_param(0), droit("NAME", 1, 3));
  EXPECT_TRUE(lu->record().f_ExcludedFromTrimmingPreProcess);

  std::vector<std::string> vide;
  // With an empty record list neither key may appear, not even with an empty value.
  rail({})->Ecrire_DansStringList(vide, "");
  for (const std::string& l : vide) {
    EXPECT_EQ(l.find("ancragesinduits"), std::string::npos);
    EXPECT_EQ(l.find("description"), std::string::npos);
  }
  // Values that are not finite read as 0.
  t_pRail nonFini;
  // The fields are name, mode, count, then the two end points. The nan is the x of the first point
  // and the inf the x of the second, so both points must come back as the origin.
  std::string ligne = "ancragesinduits=(N,1,2,nan,0,0,inf,0,0)";
  bool suite = false;
  nonFini.LireParamValueFromLigneFichierDES(t_parametre::pa_ancragesinduits, ligne, suite);
  ASSERT_EQ(nonFini.listeParamsAncragesInduits.Count(), 1);
  attendPoint(nonFini.listeParamsAncragesInduits.lire_param(0).PtRail1, {});
  attendPoint(nonFini.listeParamsAncragesInduits.lire_param(0).PtRail2, {});
  // A mode beyond the integers is held at the largest the record writes.
  for (const auto& [texte, mode] : {std::pair{"1e30", 2000000000}, std::pair{"-1e30", -2000000000}}) {
    t_pRail r;
    std::string l = std::string("ancragesinduits=(N,") + texte + ",2,0,0,0,1,0,0)";
    r.LireParamValueFromLigneFichierDES(t_parametre::pa_ancragesinduits, l, suite);
    ASSERT_EQ(r.listeParamsAncragesInduits.Count(), 1);
    EXPECT_EQ(r.listeParamsAncragesInduits.lire_param(0).modeAncrageInduit, mode);
  }
  // A count from text is bounded.
  auto grand = rail({droit("G", 1, 2000000000)});
  // The extra name is the traveller's, which comes on top of the bounded number of anchors.
  EXPECT_EQ(grand->get_NomAncragesInduits().size(), static_cast<std::size_t>(kMaxAncragesRail) + 1);
}

TEST(Unit_Rail, StructuralChain) {
  for (int mode : {0, 1}) {
    // The traveller lies before the start, at -0.5. The plain anchors accept that position, but
    // the structural chain has to bring it onto the path.
    auto t = rail({droit("NAME", 1, 3, -0.5f)});
    t_suiviCST suivi;
    suivi.mode = mode;
    t_CST_listeObject liste;
    t->CompleterListeElementCSTFile(matriceTranslation(t_vect3{}), &suivi, &liste, true);
    SCOPED_TRACE(mode);
    // Three anchors give three point objects and a beam between each consecutive pair, so two
    // beams.
    EXPECT_EQ(objets<t_CST_PRL>(liste).size(), 2u);
    EXPECT_EQ(objets<t_CST_SCM>(liste).size(), 3u);
    const auto glisseurs = objets<t_CST_GLD>(liste);
    ASSERT_EQ(glisseurs.size(), 1u);
    // The traveller clamped to 0.001 from the start.
    attendPoint(PositionAbsoluePointCST(glisseurs[0]->liste[0]), {0.001f, 0, 0});
    // Exactly one of the two kinds is present: mode 0 yields the RLS object and mode 1 the BLSEG
    // object in its place.
    EXPECT_EQ(objets<t_CST_RLS>(liste).size(), mode == 1 ? 0u : 1u);
    EXPECT_EQ(objets<t_CST_BLSEG>(liste).size(), mode == 1 ? 1u : 0u);
    if (mode == 0) {
      EXPECT_EQ(objets<t_CST_RLS>(liste)[0]->nSection, -1);
    }
    const auto cables = objets<t_CST_SFT>(liste);
    ASSERT_EQ(cables.size(), 1u);
    EXPECT_EQ(cables[0]->nom, "TRACK - TRIMMER");
    // Records that the named point was found; without it the position check inside the loop could
    // be skipped and the test still pass.
    bool milieu = false;
    for (t_CST_PTD* p : objets<t_CST_PTD>(liste)) {
      if (p->nom == "TRACK - NAME1") {
        milieu = true;
        attendPoint(PositionAbsoluePointCST(p), {1, 0, 0});
      }
    }
    EXPECT_TRUE(milieu);
  }
  // A path along z still frames its beams.
  auto p = droit("Z", 1, 2);
  p.PtRail2 = {0, 0, 3};
  auto t = rail({p});
  t_suiviCST suivi;
  t_CST_listeObject liste;
  t->CompleterListeElementCSTFile(matriceTranslation(t_vect3{}), &suivi, &liste, true);
  const auto poutres = objets<t_CST_PRL>(liste);
  ASSERT_EQ(poutres.size(), 1u);
  const t_vect4 q = poutres[0]->quaternion;
  // A frame built from parallel vectors would give a zero or NaN quaternion. Both fail this check
  // for unit length, since NaN is not near anything.
  EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-4f);
  // No records: nothing beyond the base objects.
  t_CST_listeObject rien;
  rail({})->CompleterListeElementCSTFile(matriceTranslation(t_vect3{}), &suivi, &rien, true);
  EXPECT_EQ(rien.elements().Count(), 0);
}

TEST(Unit_Rail, ScaleAndCopy) {
  auto t = rail({droit("NAME", 1, 3)});
  t->record().posi = {1, 0, 0};
  // With no fixed element given, the position is scaled along with the sizes: x goes from 1 to 2.
  // The traveller position is a length, so 0.5 becomes 1.
  t->Scale(2, nullptr);
  // Taken by value after scaling, so it also serves below as the record the copy must hold.
  const t_param_ancrage_induit p = t->record().listeParamsAncragesInduits.lire_param(0);
  attendPoint(p.PtRail2, {4, 0, 0});
  EXPECT_FLOAT_EQ(p.TravelerPosition, 1);
  EXPECT_FLOAT_EQ(t->record().diago, 0.02f);
  attendPoint(t->record().posi, {2, 0, 0});
  auto copie = t->get_copy();
  auto* c = dynamic_cast<t_Rail*>(copie.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->record().listeParamsAncragesInduits.lire_param(0), p);
  EXPECT_EQ(c->GetInfosZones(), (t_infosZones{2, 2}));
}

}  // namespace unit_railtest_ns
