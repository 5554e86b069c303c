// The zone's panel drivers on the plane sail (tack (0, 0), clew (3, 0),
// peak (3, 2), head (0, 2)) cut by two straight seams: one record of each
// kind per panel, the seam information against the seams' ends, a failed
// mesh reported once, and a patches-plan zone with nothing to mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "seams/flatten/kv_Mizaplat.h"
#include "zones/mesh/kv_postTraitement.h"
#include "zones/tests/VoileZonesEssai.h"
#include "zones/tree/kv_zones.h"

namespace Unit_kv_zonesPanneauxTest {

using essai_coutures::t_moule;
using essai_voile_zones::VoileZones;

t_vect3 v3(float x, float y) { return {x, y, 0.0f}; }

void poser(t_arbre_zones& z, const t_vect3& a, const t_vect3& b, float p_recou) {
  t_contour_zone& c = z.Getcontour();
  const t_vect2 pa = c.Projeter_Point3d_Sur_PlanRef(a);
  z.ajouter_couture(
      essai_voile_zones::coutureLe(z, pa, difference2d(pa, c.Projeter_Point3d_Sur_PlanRef(b)), p_recou));
}

struct t_compteurs {
  std::int32_t noeuds = 0, extremites = 0, panneaux = 0;
};

// Panel 0 under the head, panel 1 between the seams, panel 2 over the foot.
class DriversPanneaux : public ::testing::Test {
 protected:
  DriversPanneaux() : voile(t_moule::plan), z(voile.racine(kPlanPanneaux)) {
    poser(z, v3(0, 1.3f), v3(3, 1.5f), 0.02f);
    poser(z, v3(0, 0.7f), v3(3, 0.7f), 0.01f);
  }
  void calculer() { z.calculer_panneaux(M, c.noeuds, c.extremites, c.panneaux, false); }
  t_vect3 noeud(int p_indice, int p_type) const {
    return p_type == kNoeudCouture ? M.Noeuds_coutures().GET_element(p_indice)
                                   : M.noeuds_extremites().GET_element(p_indice);
  }
  // The node lies at one end of the line (a, b), within tol.
  bool aUnBout(int p_indice, int p_type, const t_vect3& a, const t_vect3& b, float tol = 0.1f) const {
    if (p_type < 0) return false;
    const t_vect3 n = noeud(p_indice, p_type);
    return distance3d(n, a) < tol || distance3d(n, b) < tol;
  }

  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  VoileZones voile;
  t_arbre_zones& z;
  t_3dAdevelopper M;
  t_compteurs c;
};

TEST_F(DriversPanneaux, EveryPanelGetsOneRecordOfEachKind) {
  ASSERT_EQ(z.NbPanneaux(), 3);
  calculer();
  EXPECT_TRUE(dialogues.calls().empty());
  EXPECT_EQ(c.panneaux, 3);
  EXPECT_EQ(c.noeuds, M.Noeuds_coutures().Count());
  EXPECT_EQ(c.extremites, M.noeuds_extremites().Count());
  EXPECT_GT(c.noeuds, 0);
  ASSERT_EQ(M.info_Panneaux().size(), 3u);
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(M.info_Panneaux()[static_cast<std::size_t>(p)], z.GetNomPanneau(p, -1, false));
  }
  EXPECT_EQ(M.info_indiceNoeudDroitFil().Count(), 2 * 3);
  ASSERT_EQ(M.info_coutures().Count(), 3);

  // Presence and widths: panel i lies between seam i - 1 and seam i.
  const t_infoCouture& i0 = M.info_coutures().GetInfoCouture(0);
  const t_infoCouture& i1 = M.info_coutures().GetInfoCouture(1);
  const t_infoCouture& i2 = M.info_coutures().GetInfoCouture(2);
  EXPECT_FALSE(i0.couture1Presente);
  EXPECT_TRUE(i0.couture2Presente);
  EXPECT_FLOAT_EQ(i0.recouvrement2, 0.02f);
  EXPECT_TRUE(i1.couture1Presente && i1.couture2Presente);
  EXPECT_FLOAT_EQ(i1.recouvrement1, 0.02f);
  EXPECT_FLOAT_EQ(i1.recouvrement2, 0.01f);
  EXPECT_TRUE(i2.couture1Presente);
  EXPECT_FALSE(i2.couture2Presente);

  // The middle panel's seam ends are its own nodes at the seams' ends.
  EXPECT_TRUE(aUnBout(i1.indiceDeb1, i1.typeDeb1, v3(0, 1.3f), v3(3, 1.5f)));
  EXPECT_TRUE(aUnBout(i1.indiceFin1, i1.typeFin1, v3(0, 1.3f), v3(3, 1.5f)));
  EXPECT_TRUE(aUnBout(i1.indiceDeb2, i1.typeDeb2, v3(0, 0.7f), v3(3, 0.7f)));
  EXPECT_TRUE(aUnBout(i1.indiceFin2, i1.typeFin2, v3(0, 0.7f), v3(3, 0.7f)));
  EXPECT_FALSE(i1.indiceDeb1 == i1.indiceFin1 && i1.typeDeb1 == i1.typeFin1);
  const t_vect3 mid = noeud(i1.indiceMid2, i1.typeMid2);
  EXPECT_NEAR(mid.y, 0.7f, 0.05f);
  EXPECT_NEAR(mid.x, 1.5f, 0.2f);
  // Panel 2's nodes come after panel 1's: its seam node is not one of them.
  EXPECT_TRUE(aUnBout(i2.indiceDeb1, i2.typeDeb1, v3(0, 0.7f), v3(3, 0.7f)));
  if (i2.typeDeb1 == i1.typeDeb2) {
    EXPECT_NE(i2.indiceDeb1, i1.indiceDeb2);
  }

  // A missing side whose sail corners lie off the panel takes its longest
  // side facing the present seam: the head edge for panel 0, the foot for
  // panel 2.
  EXPECT_TRUE(aUnBout(i0.indiceDeb1, i0.typeDeb1, v3(0, 2), v3(3, 2)));
  EXPECT_TRUE(aUnBout(i0.indiceFin1, i0.typeFin1, v3(0, 2), v3(3, 2)));
  EXPECT_TRUE(aUnBout(i2.indiceDeb2, i2.typeDeb2, v3(0, 0), v3(3, 0)));
  EXPECT_TRUE(aUnBout(i2.indiceFin2, i2.typeFin2, v3(0, 0), v3(3, 0)));

  // The mesh records of the zone.
  EXPECT_FALSE(M.ZoneRefendue());
  EXPECT_EQ(M.RefZoneRefendue(), z.GetRefZoneRefendue());
}

// A refused mesh stops the meshing, not the records; one message.
TEST_F(DriversPanneaux, AFailedMeshStillRecordsEveryPanelAndWarnsOnce) {
  z.reglages().f_facteur_precision_maillage = std::numeric_limits<float>::quiet_NaN();
  calculer();
  EXPECT_EQ(M.Noeuds_coutures().Count(), 0);
  EXPECT_EQ(M.info_Panneaux().size(), 3u);
  EXPECT_EQ(M.info_coutures().Count(), 3);
  EXPECT_EQ(M.info_indiceNoeudDroitFil().Count(), 2 * 3);
  ASSERT_EQ(dialogues.calls().size(), 1u);
  EXPECT_EQ(dialogues.calls()[0].text, "Panel calc. error. (-0)");
  // The zone keeps what it told, for a caller that shows no dialog.
  EXPECT_FALSE(z.dernierEchec().ok);
  EXPECT_EQ(z.dernierEchec().description, "Panel calc. error. (-0)");
}

TEST_F(DriversPanneaux, DoubleOverlapLengthOfTheUpperSeam) {
  struct Cas {
    int unite;
    float valeur;
    float facteurLongueur;  // of the seam's developed length; metres when < 0
  };
  t_couture& haute = z.GetCouture(0);
  const float L = haute.Getpolygone3d().longueur_dev();
  ASSERT_NEAR(L, std::sqrt(9.04f), 0.01f);
  for (const Cas k : {Cas{0, 0.3f, -1}, Cas{1, 0.5f, 0.5f}, Cas{1, 1.0f, 2.0f}, Cas{1, 0.9999f, 2 * 0.9999f},
                      Cas{2, 0.5f, 0.0f}}) {
    SCOPED_TRACE(k.unite * 10 + k.valeur);
    haute.reglages().f_doubleRecou = true;
    haute.reglages().f_doubleRecouLongueurUnit = k.unite;
    haute.reglages().f_doubleRecouLongueur = k.valeur;
    t_3dAdevelopper m;
    z.InfoCouturesPanneau(m, 0, nullptr, nullptr, 0, 0);
    const t_infoCouture& r = m.info_coutures().GetInfoCouture(0);
    EXPECT_TRUE(r.doubleRecou2);
    EXPECT_FALSE(r.doubleRecou1);
    EXPECT_NEAR(r.doubleRecouLongueur, k.facteurLongueur < 0 ? k.valeur : L * k.facteurLongueur, 1e-4f);
  }
}

// A side without a seam takes the ends of a given polyline.
TEST_F(DriversPanneaux, AMissingSideTakesTheGivenPolyline) {
  calculer();
  t_polygone_3d avant;
  avant.ajouter(v3(0, 2));
  avant.ajouter(v3(3, 2));
  t_3dAdevelopper& m = M;
  const int n = m.info_coutures().Count();
  z.InfoCouturesPanneau(m, 0, &avant, nullptr, 0, 0);
  const t_infoCouture& r = m.info_coutures().GetInfoCouture(n);
  EXPECT_FALSE(r.couture1Presente);
  EXPECT_LT(distance3d(noeud(r.indiceDeb1, r.typeDeb1), v3(0, 2)), 0.1f);
  EXPECT_LT(distance3d(noeud(r.indiceFin1, r.typeFin1), v3(3, 2)), 0.1f);
}

TEST(DriversPanneauxPatches, AZoneOfOneOutlineWithoutScriptAddsNothing) {
  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPatches);
  ASSERT_EQ(z.panneaux().NbCases(), 1);
  ASSERT_EQ(z.scriptDecoupe().Count(), 0);
  t_3dAdevelopper M;
  t_compteurs c;
  z.calculer_panneaux(M, c.noeuds, c.extremites, c.panneaux, false);
  EXPECT_EQ(M.Noeuds_coutures().Count(), 0);
  EXPECT_TRUE(M.info_Panneaux().empty());
  EXPECT_EQ(M.info_coutures().Count(), 0);
  EXPECT_EQ(c.panneaux, 0);
  EXPECT_TRUE(dialogues.calls().empty());
}

}  // namespace Unit_kv_zonesPanneauxTest

// ---------------------------------------------------------------------------
// Post-processing

namespace Unit_kv_zonesPanneauxTest {

// A 4 by 4 square from the origin, one point a unit along its sides.
t_polygone_2d carre() {
  t_polygone_2d P;
  for (int i = 0; i < 4; ++i) P.Ajouter({static_cast<float>(i), 0});
  for (int i = 0; i < 4; ++i) P.Ajouter({4, static_cast<float>(i)});
  for (int i = 4; i > 0; --i) P.Ajouter({static_cast<float>(i), 4});
  for (int i = 4; i > 0; --i) P.Ajouter({0, static_cast<float>(i)});
  P.Ajouter({0, 0});
  return P;
}

t_polygone_2d ligne(float y, int n) {
  t_polygone_2d S;
  for (int i = 0; i < n; ++i) S.Ajouter({-0.5f + 5.0f * static_cast<float>(i) / static_cast<float>(n - 1), y});
  return S;
}

TEST(PostTraitementPlan, OverlapAcrossAnOutline) {
  const t_polygone_2d P = carre();
  struct Cas {
    const char* nom;
    t_polygone_2d S;
    int debut, milieu, fin;
  };
  // y = 2.5 crosses the right side on segment 6 and the left on 13; the
  // seam's middle (2, 2.5) is nearest (2, 4), index 10.
  const Cas cas[] = {
      {"many points", ligne(2.5f, 11), 7, 10, 13},
      {"under five points", ligne(2.5f, 3), 7, 7, 13},
      // y = 1.5: the middle is nearest (2, 0), outside the crossings'
      // stretch: the overlap runs from the left crossing round the bottom.
      {"other side", ligne(1.5f, 11), 15, 2, 5},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    const auto r = recouvrementSurContour(P, c.S, 0.05f);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->indiceDebut, c.debut);
    EXPECT_EQ(r->indiceMilieu, c.milieu);
    EXPECT_EQ(r->indiceFin, c.fin);
    EXPECT_FLOAT_EQ(r->Valeur, 0.05f);
  }
  // A seam that misses the outline gives nothing.
  EXPECT_FALSE(recouvrementSurContour(P, ligne(5.0f, 11), 0.05f).has_value());
}

TEST(PostTraitementPlan, SidesOnAnEdgeAndTheMinimumLength) {
  // Five corners of the square, two of its sides along the edge (a line of
  // several segments under its bottom): one run from corner 0 to corner 2.
  t_polygone_2d Q;
  for (const t_vect2 q : {t_vect2{0, 0}, t_vect2{2, 0}, t_vect2{4, 0}, t_vect2{4, 4}, t_vect2{0, 4}, t_vect2{0, 0}}) {
    Q.Ajouter(q);
  }
  const t_polygone_2d P = carre();
  t_polygone_2d B;
  for (const t_vect2 q : {t_vect2{-1, 0}, t_vect2{1, 0}, t_vect2{2.5f, 0}, t_vect2{5, 0}}) B.Ajouter(q);
  struct Cas {
    float Lmin;
    int n;
  };
  for (const Cas c : {Cas{-1.0f, 1}, Cas{3.9f, 1}, Cas{4.0f, 0}}) {
    t_liste_postModifPanneau r;
    ajouterCotesSurBord(P, Q, B, 0.004f, c.Lmin, 2, 0.1f, r);
    ASSERT_EQ(r.Count(), c.n) << c.Lmin;
    if (c.n == 0) continue;
    const t_postModifPanneau m = r.GetPostModif(0);
    EXPECT_EQ(m.indiceDeb, 0);
    EXPECT_EQ(m.indiceFin, 4);
    EXPECT_EQ(m.indiceMid, 2);
    EXPECT_EQ(m.action, 2);
    EXPECT_FLOAT_EQ(m.param1, 0.1f);
  }
  // An edge the sides cross at a steep angle holds none of them.
  t_polygone_2d raide;
  for (const t_vect2 q : {t_vect2{0, 0}, t_vect2{4, 1.8f}}) raide.Ajouter(q);
  t_liste_postModifPanneau r;
  ajouterCotesSurBord(P, Q, raide, 0.004f, -1.0f, 2, 0.1f, r);
  EXPECT_EQ(r.Count(), 0);
}

// The plane sail's panels: which gets a seam's overlap, its hems.
TEST_F(DriversPanneaux, AnOverlapGoesToThePanelOnItsSideOnly) {
  std::vector<t_coutureProjetee> P;
  z.collecterCouturesPanneau(1, P, true);  // seam 1 alone
  ASSERT_EQ(P.size(), 1u);
  // The sum of the panel numbers that get it: exactly one, and the other
  // when the overlap side flips.
  std::array<int, 2> avec{};
  for (int k = 0; k < 2; ++k) {
    P[0].aDroite = k == 0;
    for (int p = 1; p <= 2; ++p) {
      t_liste_recouvrement r;
      z.RecouvrementsCoutures(z.GetcontoursInternes(p), P, true, r);
      avec[static_cast<std::size_t>(k)] += r.Count() > 0 ? p : 0;
    }
  }
  EXPECT_TRUE(avec[0] == 1 || avec[0] == 2) << avec[0];
  EXPECT_EQ(avec[0] + avec[1], 3);
  // Too narrow: no overlap, no seam yarn extension.
  P[0].largeur = 0.0001f;
  voile.plan(kPlanPanneaux).SetYarnsExtSeams(0.05f);
  for (int p = 1; p <= 2; ++p) {
    t_liste_recouvrement r;
    z.RecouvrementsCoutures(z.GetcontoursInternes(p), P, false, r);
    EXPECT_EQ(r.Count(), 0);
    t_liste_postModifPanneau m;
    z.PostModifsYarnsCoutures(p, P, 3, m);
    EXPECT_EQ(m.Count(), 0);
  }
  P[0].largeur = 0.01f;
  t_liste_postModifPanneau m;
  z.PostModifsYarnsCoutures(2, P, 3, m);
  EXPECT_EQ(m.Count(), 1);
}

TEST_F(DriversPanneaux, HemsOfThePanelSidesOnTheSailEdges) {
  t_reglagesZone& R = z.reglages();
  R.f_LeechHemming = 0.03f, R.f_HeadHemming = 0.04f, R.f_LuffHemming = 0.05f, R.f_FootHemming = 0.06f;
  R.f_MarkLuffHemming = false;
  const t_liste_polygone_2d E = z.DecouperContourVoileEnCotes();
  ASSERT_EQ(E.Count(), 4);
  for (int e = 0; e < 4; ++e) EXPECT_GE(E.GET_element(e).Count(), 2) << e;

  // Panel 0 (under the head): its leech side is 0.5 long, its luff side
  // 0.7, its head edge 3; the foot is 3 long.
  struct Cas {
    float Lmin;
    int unite;
    std::vector<std::pair<int, float>> attendus;  // kind, value
  };
  const Cas cas[] = {
      {0.2f, 0, {{0, 0.03f}, {0, 0.04f}, {4, 0.05f}}},
      {0.2f, 1, {{0, 0.04f}, {4, 0.05f}}},  // 0.6 m: the leech side goes
      {0.9f, 0, {{0, 0.04f}}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Lmin + c.unite);
    R.f_HemmingsMinimumPanelEdgeLength = c.Lmin;
    R.f_HemmingsMinimumPanelEdgeLengthUnit = c.unite;
    t_liste_postModifPanneau r;
    z.PostModifsCotesVoile(0, E, true, 0, r);
    std::vector<std::pair<int, float>> obtenus;
    for (int i = 0; i < r.Count(); ++i) obtenus.emplace_back(r.GetPostModif(i).action, r.GetPostModif(i).param1);
    std::sort(obtenus.begin(), obtenus.end(), [](auto a, auto b) { return a.second < b.second; });
    EXPECT_EQ(obtenus, c.attendus);
    // Without the minimum length every side on an edge counts.
    t_liste_postModifPanneau tous;
    z.PostModifsCotesVoile(0, E, false, 0, tous);
    EXPECT_EQ(tous.Count(), 3);
  }
}

TEST_F(DriversPanneaux, TheMiddlePanelsRecordsPointAtItsOwnNodes) {
  z.reglages().f_FootHemming = 0.05f;
  z.reglages().f_LeechHemming = 0.05f;
  z.reglages().f_HemmingsMinimumPanelEdgeLength = 0.0f;
  calculer();
  const t_liste_liste_recouvrement& L = M.liste_liste_recouvrement();
  ASSERT_GE(L.Count(), 2);
  const t_liste_recouvrement& r1 = L.GetListeRecouvrement(1);
  ASSERT_GE(r1.Count(), 1);
  for (int i = 0; i < r1.Count(); ++i) {
    const t_recouvrement r = r1.GetRecouvrement(i);
    EXPECT_EQ(r.Vect2Debut.x, -999.0f);
    ASSERT_GE(r.TypeNoeudDebut, 0);
    ASSERT_GE(r.TypeNoeudFin, 0);
    const t_vect3 a = noeud(r.indiceDebut, r.TypeNoeudDebut), b = noeud(r.indiceFin, r.TypeNoeudFin);
    // On one of the panel's seams, at its two ends.
    const bool surCouture0 = std::abs(a.y - (1.3f + 0.2f * a.x / 3)) < 0.05f;
    const bool surCouture1 = std::abs(a.y - 0.7f) < 0.05f;
    EXPECT_TRUE(surCouture0 || surCouture1) << a.x << "," << a.y;
    EXPECT_GT(std::abs(a.x - b.x), 2.5f);
  }
  // Panel 1 lies on the leech only: one hem there, at its side's end nodes.
  const t_liste_postModifPanneau& m1 = M.liste_liste_PostModifPanneau().GetListePostModif(1);
  ASSERT_EQ(m1.Count(), 1);
  const t_postModifPanneau h = m1.GetPostModif(0);
  ASSERT_GE(h.typeDeb, 0);
  ASSERT_GE(h.typeFin, 0);
  EXPECT_NEAR(noeud(h.indiceDeb, h.typeDeb).x, 3.0f, 0.05f);
  EXPECT_NEAR(noeud(h.indiceFin, h.typeFin).x, 3.0f, 0.05f);
  // Panel 2 on the leech and the foot (merged into one run or two).
  EXPECT_GE(M.liste_liste_PostModifPanneau().GetListePostModif(2).Count(), 1);
}

}  // namespace Unit_kv_zonesPanneauxTest

namespace Unit_kv_zonesPanneauxTest {

// A straight patch seam from the leech up to the head edge, over panels 0
// and 1: kind 0 names its sub-patches without their index and takes no
// overlaps, another kind names them with it and lists the overlaps.
TEST_F(DriversPanneaux, InternalPatchesByKind) {
  for (const int type : {0, 1}) {
    SCOPED_TRACE(type);
    while (z.NbPatchesInternes() > 0) z.retirer_couture_patchInterne(&z.GetPatchInterne(0));
    t_contour_zone& plan = z.Getcontour();
    const t_vect2 a = plan.Projeter_Point3d_Sur_PlanRef(v3(3, 1.0f));
    auto c = essai_voile_zones::coutureLe(z, a, difference2d(a, plan.Projeter_Point3d_Sur_PlanRef(v3(2, 2))), 0.0f);
    c->reglages().f_type_couture_patch_interne = type;
    z.ajouter_couture_patchInterne(std::move(c));
    const int n = z.GetNbSousPatchesInternes(0);
    ASSERT_GE(n, 1);

    t_3dAdevelopper m;
    t_compteurs k;
    z.calculer_patchInterne(m, k.noeuds, k.extremites, k.panneaux, false);
    EXPECT_EQ(k.panneaux, n);
    ASSERT_EQ(static_cast<int>(m.info_Panneaux().size()), n);
    for (int s = 0; s < n; ++s) {
      EXPECT_EQ(m.info_Panneaux()[static_cast<std::size_t>(s)], z.GetNomPanneau(0, type == 0 ? -1 : s, true));
    }
    EXPECT_EQ(m.info_coutures().Count(), n);
    EXPECT_EQ(m.info_indiceNoeudDroitFil().Count(), 2 * n);
    EXPECT_EQ(m.liste_liste_recouvrement().Count(), type == 0 ? 0 : n);
    EXPECT_LE(dialogues.calls().size(), 1u);
  }
}

}  // namespace Unit_kv_zonesPanneauxTest
