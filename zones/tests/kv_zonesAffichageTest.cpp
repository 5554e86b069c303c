// The zone's flattening meshes and display groups on the sails of the zone
// tests: colours by material group, sinking by plan kind, copies for the
// caller, the lists of a cut tree with a layer, the marks by marking code,
// the display wires, the distance of the panels to the plane and cylinder
// moulds, and the panels drawn offscreen in their colours.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "geometry/matrices/Transform44.h"
#include "geometry/tests/GLDessinTestSupport.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "seams/devlists/kv_ListesADevelopper.h"
#include "surface/patch/UnitInterfaceSurface.h"
#include "surface/shape/kv_skeleton.h"
#include "zones/display/kv_distancesMoule.h"
#include "zones/tests/VoileZonesEssai.h"
#include "zones/tree/kv_zones.h"

namespace Unit_kv_zonesAffichageTest {

using essai_coutures::t_moule;
using essai_voile_zones::VoileZones;

constexpr t_coulRGB kRouge{200, 30, 40};

// The zone tests' sail with material groups: "RED" only.
class VoileGroupes : public VoileZones {
 public:
  using VoileZones::VoileZones;
  std::optional<t_coulRGB> couleurGroupeTissu(const std::string& p_nom) const override {
    std::string n = p_nom;
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::toupper(c); });
    if (n == "RED") return kRouge;
    return std::nullopt;
  }
};

// A seam of the zone through the two 3D points, carried onto the mould.
void poser(t_arbre_zones& z, const t_vect3& a, const t_vect3& b) {
  t_contour_zone& c = z.Getcontour();
  const t_vect2 pa = c.Projeter_Point3d_Sur_PlanRef(a);
  z.ajouter_couture(
      essai_voile_zones::coutureLe(z, pa, difference2d(pa, c.Projeter_Point3d_Sur_PlanRef(b)), 0.0f, true));
}

void attendreCouleur(const t_coul4& c, float r, float g, float b, float a) {
  EXPECT_NEAR(c[0], r, 1e-6f);
  EXPECT_NEAR(c[1], g, 1e-6f);
  EXPECT_NEAR(c[2], b, 1e-6f);
  EXPECT_NEAR(c[3], a, 1e-6f);
}

t_3dFilaire& fil(const t_elt3d_complexe& g, int i) {
  return dynamic_cast<t_3dFilaire&>(*g.elements().lire_element(i));
}

// The plane sail's panels plan: a seam at y = 1 across the 3 x 2 sail,
// panel 0 above it in "RED", panel 1 below in a group the sail lacks.
class Affichage : public ::testing::Test {
 protected:
  explicit Affichage(t_moule p_moule = t_moule::plan) : voile(p_moule), z(voile.racine(kPlanPanneaux)) {}
  void deuxPanneaux() {
    poser(z, {0, 1, 0}, {3, 1, 0});
    ASSERT_EQ(z.NbPanneaux(), 2);
    t_listeInfoPanneau& infos = z.panneaux().f_liste_infosPanneaux;
    ASSERT_EQ(infos.Count(), 2);
    infos.GetInfo(0).f_GroupeTissu = "red";
    infos.GetInfo(1).f_GroupeTissu = "NOSUCHGROUP";
  }

  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  VoileGroupes voile;
  t_arbre_zones& z;
};

TEST_F(Affichage, PanelsInTheirGroupColourOrTheDefault) {
  deuxPanneaux();
  t_elt3d_complexe& g = z.elt3d_complexe_panneaux_finaux();
  EXPECT_EQ(g.identificateur(), "Panel_" + z.identificateur());
  ASSERT_EQ(g.elements().Count(), 2);
  const t_3dFilaire& p0 = fil(g, 0);
  const t_3dFilaire& p1 = fil(g, 1);
  attendreCouleur(p0.CouleurAmbiante(), 200 / 255.0f, 30 / 255.0f, 40 / 255.0f, 0.8f);
  attendreCouleur(p0.CouleurDiffuse(), 200 / 255.0f, 30 / 255.0f, 40 / 255.0f, 0.8f);
  attendreCouleur(p1.CouleurAmbiante(), 89 / 255.0f, 89 / 255.0f, 127 / 255.0f, 0.8f);
  attendreCouleur(p1.CouleurDiffuse(), 89 / 255.0f, 89 / 255.0f, 127 / 255.0f, 0.8f);
  for (const t_3dFilaire* p : {&p0, &p1}) {
    attendreCouleur(p->CouleurSpeculaire(), 0.95f, 0.95f, 0.95f, 0.99f);
    attendreCouleur(p->CouleurEmission(), 0, 0, 0, 0);
    EXPECT_EQ(p->ZOffset(), 0.0f);
  }
  EXPECT_EQ(p0.couleur(), kRouge);
  // Built once: the same group until the zone is invalidated.
  EXPECT_EQ(&z.elt3d_complexe_panneaux_finaux(), &g);
  EXPECT_TRUE(dialogues.calls().empty());
}

TEST_F(Affichage, PatchesInTheirGroupColourOrTheDefault) {
  t_contour_zone& c = z.Getcontour();
  for (const float y : {0.6f, 1.4f}) {
    const t_vect2 a = c.Projeter_Point3d_Sur_PlanRef({3, y, 0});
    auto patch = essai_voile_zones::coutureLe(z, a, difference2d(a, c.Projeter_Point3d_Sur_PlanRef({2, 0, 0})), 0.0f);
    patch->reglages().f_type_couture_patch_interne = 0;
    z.ajouter_couture_patchInterne(std::move(patch));
  }
  ASSERT_EQ(z.NbPatchesInternesInduits(), 2);
  t_listeInfoPanneau& infos = z.patches().f_liste_infosPatchesInternes;
  ASSERT_EQ(infos.Count(), 2);
  infos.GetInfo(0).f_GroupeTissu = "Red";
  infos.GetInfo(1).f_GroupeTissu = "other";
  t_elt3d_complexe& g = z.elt3d_complexe_patchesInternes_finaux();
  EXPECT_EQ(g.identificateur(), "Patch_" + z.identificateur());
  ASSERT_EQ(g.elements().Count(), 2);
  attendreCouleur(fil(g, 0).CouleurAmbiante(), 200 / 255.0f, 30 / 255.0f, 40 / 255.0f, 1.0f);
  attendreCouleur(fil(g, 1).CouleurAmbiante(), 0.35f, 0.35f, 0.5f, 1.0f);
  attendreCouleur(fil(g, 1).CouleurDiffuse(), 0.35f, 0.35f, 0.5f, 1.0f);
  attendreCouleur(fil(g, 1).CouleurSpeculaire(), 0.95f, 0.95f, 0.95f, 0.99f);
  EXPECT_EQ(fil(g, 0).ZOffset(), 0.0f);
}

// The panel group sinks by the plan's kind.
TEST_F(Affichage, PanelGroupSinksByPlanKind) {
  const std::map<int, float> attendu{{kPlanPanneaux, 0.0f}, {kPlanLattes, 0.0f},   {kPlanPatches, -30.0f},
                                     {kPlanKosmetik, -20.0f}, {kPlanHabillage, -20.0f}};
  for (const auto& [type, decalage] : attendu) {
    SCOPED_TRACE(type);
    // A seam: a patches-plan zone of one panel and no script meshes nothing.
    poser(voile.racine(type), {0, 1, 0}, {3, 1, 0});
    t_elt3d_complexe& g = voile.racine(type).elt3d_complexe_panneaux_finaux();
    ASSERT_GE(g.elements().Count(), 1);
    for (int i = 0; i < g.elements().Count(); ++i) EXPECT_EQ(fil(g, i).ZOffset(), decalage);
  }
}

// A root cut by a zone seam, a seam in each branch, and one layer.
class AffichageArbre : public Affichage {
 protected:
  void SetUp() override {
    z.Couper_Zone(essai_voile_zones::coutureLe(z, z.Getcontour().Projeter_Point3d_Sur_PlanRef({1.5f, 0, 0}),
                                               {0.0f, 1.0f}, 0.0f, true),
                  0.0f);
    ASSERT_TRUE(z.estDivisee());
    for (t_arbre_zones* b : {z.branche_a(), z.branche_b()}) {
      const t_vect2 centre = b->Getcontour().Projeter_Point3d_Sur_PlanRef(b->Getcontour().GetBarycentre_coins());
      b->ajouter_couture(essai_voile_zones::coutureLe(*b, centre, {1.0f, 0.0f}, 0.0f, true));
    }
    layer = &z.CreateNewLayer();
  }
  t_arbre_zones* layer = nullptr;
};

TEST_F(AffichageArbre, MeshListHoldsTheRootThenBranchesThenLayers) {
  t_liste_3dAdevelopper& l = z.liste_3dAdevelopperCoutures();
  ASSERT_EQ(l.Count(), 4);
  EXPECT_EQ(&l.GetMaillage(0), &z.M3dAdevelopperCoutures());
  EXPECT_EQ(l.GetMaillage(0).Noeuds_coutures().Count(), 0);
  EXPECT_EQ(&l.GetMaillage(1), &z.branche_a()->M3dAdevelopperCoutures());
  EXPECT_EQ(&l.GetMaillage(2), &z.branche_b()->M3dAdevelopperCoutures());
  EXPECT_EQ(&l.GetMaillage(3), &layer->M3dAdevelopperCoutures());
  EXPECT_EQ(l.GetMaillage(1).info_Panneaux().size(), 2u);
  EXPECT_GT(l.GetMaillage(3).Noeuds_coutures().Count(), 0);
  // The patch list leaves the layers out.
  EXPECT_EQ(z.liste_3dAdevelopperPatchesInternes().Count(), 3);
  // A new list at each read over the same meshes.
  t_liste_3dAdevelopper& l2 = z.liste_3dAdevelopperCoutures();
  ASSERT_EQ(l2.Count(), 4);
  EXPECT_EQ(&l2.GetMaillage(1), &z.branche_a()->M3dAdevelopperCoutures());
}

TEST_F(AffichageArbre, SubtreeGroupsAreTheCallersCopies) {
  std::unique_ptr<t_elt3d_complexe> g1 = z.elt3d_complexe_panneaux();
  std::unique_ptr<t_elt3d_complexe> g2 = z.Getelt3d_complexe_panneaux();
  ASSERT_TRUE(g1 && g2);
  EXPECT_NE(g1.get(), g2.get());
  // Root group, branch A's subtree, branch B's subtree, the layer's.
  ASSERT_EQ(g1->elements().Count(), 4);
  ASSERT_EQ(g2->elements().Count(), 4);
  const std::vector<const t_element3D*> propres{&z.elt3d_complexe_panneaux_finaux(),
                                                &z.branche_a()->elt3d_complexe_panneaux_finaux(),
                                                &z.branche_b()->elt3d_complexe_panneaux_finaux(),
                                                &layer->elt3d_complexe_panneaux_finaux()};
  t_liste_polygone_3d p1, p2;
  g1->FillListePoly(p1, nullptr, matriceTranslation({}));
  g2->FillListePoly(p2, nullptr, matriceTranslation({}));
  ASSERT_EQ(p1.Count(), p2.Count());
  EXPECT_GT(p1.Count(), 0);
  for (int i = 0; i < p1.Count(); ++i) {
    ASSERT_EQ(p1.GET_element(i).Count(), p2.GET_element(i).Count());
    for (int j = 0; j < p1.GET_element(i).Count(); ++j) {
      EXPECT_EQ(p1.GET_element(i)[j], p2.GET_element(i)[j]);
    }
  }
  // No element of either is a node's own group.
  const auto aucunPropre = [&](const t_elt3d_complexe& g, const auto& self) -> void {
    for (int i = 0; i < g.elements().Count(); ++i) {
      const t_element3D* e = g.elements().lire_element(i);
      EXPECT_EQ(std::find(propres.begin(), propres.end(), e), propres.end());
      if (const auto* sous = dynamic_cast<const t_elt3d_complexe*>(e)) self(*sous, self);
    }
  };
  aucunPropre(*g1, aucunPropre);
  aucunPropre(*g2, aucunPropre);
  EXPECT_EQ(g1->elements().lire_element(0)->identificateur(), "Panel_" + z.identificateur());
  EXPECT_EQ(z.elt3d_complexe_coutures(), nullptr);
  EXPECT_TRUE(z.validites().f_elt3d_complexe_coutures_ok);
}

// The mark lines each code puts on one mesh: the seams of the branches, the
// zone seam, and a patch seam in the layer each add one stripe when they
// mark.
TEST_F(AffichageArbre, MarksByCode) {
  // A patch seam cutting the clew corner of the layer (which has no seams).
  t_contour_zone& c = layer->Getcontour();
  const t_vect2 a = c.Projeter_Point3d_Sur_PlanRef({3, 0.6f, 0});
  layer->ajouter_couture_patchInterne(
      essai_voile_zones::coutureLe(*layer, a, difference2d(a, c.Projeter_Point3d_Sur_PlanRef({2, 0, 0})), 0.0f));
  struct t_cas {
    int code;
    int lignes;
  };
  // Codes 1 and 7 (trim marks nothing of plain seams), 2 (zone seam: the
  // branches have seams), 3 (no zone seam), 8 (only the patch seam).
  for (const t_cas cas : {t_cas{1, 3}, t_cas{2, 1}, t_cas{3, 2}, t_cas{8, 1}, t_cas{7, 0}}) {
    SCOPED_TRACE(cas.code);
    t_3dAdevelopper M;
    t_liste_3dAdevelopper l;
    l.Ajouter(&M);
    z.Ajouter_points_marquage(l, false, cas.code, true, true, false, false, false, 0.01f);
    EXPECT_EQ(static_cast<int>(M.Ident_Mailles_internes().size()), cas.lignes);
  }
}

TEST_F(AffichageArbre, CodeTwoMarksTheZoneSeamOnlyWhenABranchIsDivided) {
  for (t_arbre_zones* b : {z.branche_a(), z.branche_b()}) {
    while (b->NbCoutures() > 0) b->retirer_couture(&b->GetCouture(0), true);
  }
  t_3dAdevelopper M;
  t_liste_3dAdevelopper l;
  l.Ajouter(&M);
  z.Ajouter_points_marquage(l, false, 2, true, true, false, false, false, 0.01f);
  EXPECT_TRUE(M.Ident_Mailles_internes().empty());
}

TEST_F(AffichageArbre, DisplayWires) {
  t_elt3d_complexe normales;
  z.calculer_maillage_normales(normales);
  // One a leaf: the layer is not visited.
  ASSERT_EQ(normales.elements().Count(), 2);
  for (int i = 0; i < 2; ++i) {
    const t_3dFilaire& n = fil(normales, i);
    EXPECT_EQ(n.genre(), "Normal_Vect");
    attendreCouleur(n.CouleurAmbiante(), 1, 0, 1, 0.7f);
    attendreCouleur(n.CouleurSpeculaire(), 1, 0, 1, 0.2f);
    t_3dFilaire copie(n);
    ASSERT_EQ(copie.get_Noeuds().Count(), 2);
    const t_vect3 d = difference3d(copie.get_Noeuds()[1], copie.get_Noeuds()[0]);
    EXPECT_NEAR(std::fabs(d.z), 1.0f, 1e-5f);
    ASSERT_EQ(copie.get_Mailles().Count(), 1);
  }
  EXPECT_EQ(fil(normales, 0).identificateur(), z.branche_a()->identificateur());

  t_elt3d_complexe outline;
  voile.skeleton()->Setcouleur_Squelette({10, 20, 30});
  z.calculer_maillage_outline(outline);
  ASSERT_EQ(outline.elements().Count(), 1);
  t_3dFilaire o(fil(outline, 0));
  EXPECT_EQ(o.get_Noeuds().Count(), z.Get_Polygone_Contour_modifie()->Count());
  ASSERT_EQ(o.get_Mailles().Count(), 1);
  EXPECT_EQ(o.get_Mailles().GET_count(0), o.get_Noeuds().Count());
  attendreCouleur(o.CouleurAmbiante(), 10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1);
  attendreCouleur(o.CouleurSpeculaire(), 0, 0, 0, 1);

  // Zone seams: the root's alone (the branches are leaves); seams: in the
  // panels plan the zone seam and the branches' seams.
  t_elt3d_complexe filles, coutures;
  z.calculer_maillage_couturesFilles(filles, kPlanPanneaux);
  z.calculer_maillage_coutures(coutures, kPlanPanneaux);
  EXPECT_GT(filles.elements().Count(), 0);
  EXPECT_GT(coutures.elements().Count(), filles.elements().Count());
}

// ---- Distances

TEST(AffichageDistances, RowsBetweenTwoLines) {
  struct t_cas {
    float L, d;
    int rangs;
  };
  // Closer than twice the spacing: none; a spacing of 0 (head on clew):
  // none instead of an unbounded count.
  for (const t_cas c : {t_cas{0.0f, 0.01f, 0}, t_cas{0.019f, 0.01f, 0}, t_cas{0.025f, 0.01f, 1},
                        t_cas{0.055f, 0.01f, 4}, t_cas{1.0f, 0.0f, 0}, t_cas{1.0f, -1.0f, 0}}) {
    EXPECT_EQ(nbRangsIntermediaires(c.L, c.d), c.rangs) << c.L << " " << c.d;
  }
  // A wire of two lines 0.055 apart at most, rows 0.01 apart.
  t_3dFilaire w;
  w.Allouer_Noeud({0, 0, 0});
  w.Allouer_Noeud({1, 0, 0});
  w.Allouer_Noeud({0, 0.05f, 0});
  w.Allouer_Noeud({1, 0.055f, 0});
  w.Allouer_maille({0, 1});
  w.Allouer_maille({2, 3});
  std::unique_ptr<t_3dFilaire> b = fil_en_bandes(w, 0.01f);
  ASSERT_EQ(b->get_Mailles().Count(), 6);
  EXPECT_EQ(b->get_Noeuds().Count(), 12);
  EXPECT_NEAR(b->get_Noeuds()[2 * 2 + 1].y, 0.055f * 2 / 5, 1e-6f);
  EXPECT_EQ(b->get_facettes().Count(), 5 * 2);
  EXPECT_EQ(fil_en_bandes(w, 0.03f)->get_Mailles().Count(), 2);
  EXPECT_EQ(fil_en_bandes(w, 0.0f)->get_Mailles().Count(), 2);
}

TEST(AffichageDistances, ColoursFromBlueToRed) {
  attendreCouleur(couleurDistance(0, 0.1f), 0, 0, 1, 0.7f);
  attendreCouleur(couleurDistance(0.05f, 0.1f), 0.5f, 0, 0.5f, 0.7f);
  attendreCouleur(couleurDistance(0.3f, 0.1f), 1, 0, 0, 0.7f);
  attendreCouleur(couleurDistance(-1, 0.1f), 1, 1, 1, 0);
  // A full scale of 0 colours at full scale rather than dividing by it.
  attendreCouleur(couleurDistance(0.02f, 0.0f), 1, 0, 0, 0.7f);
  attendreCouleur(couleurDistance(0.0f, 0.0f), 1, 0, 0, 0.7f);
}

TEST_F(Affichage, OnAPlaneMouldEveryFacetIsZeroAndBlue) {
  deuxPanneaux();
  voile.plan(kPlanPanneaux).SetdistMouldPanelMax(0.05f);
  t_elt3d_complexe& d = z.elt3d_complexe_diff_moule_panneaux_finaux();
  EXPECT_EQ(d.identificateur(), "DiffPanel_" + z.identificateur());
  ASSERT_EQ(d.elements().Count(), 2);
  ASSERT_EQ(z.tabDistancesPanelsMould().size(), 2u);
  for (int p = 0; p < 2; ++p) {
    t_3dFilaire& w = fil(d, p);
    const std::vector<float>& row = z.tabDistancesPanelsMould()[static_cast<std::size_t>(p)];
    // Rows 1 % of head to clew apart between the seam lines, 1 apart.
    const float espacement = 0.01f * distance3d(voile.skeleton()->triangle().drisse, voile.skeleton()->triangle().ecoute);
    EXPECT_GE(w.get_Mailles().Count(), static_cast<int>(1.0f / espacement) - 2);
    ASSERT_EQ(static_cast<int>(row.size()), w.get_facettes().Count());
    ASSERT_GT(row.size(), 0u);
    for (std::size_t f = 0; f < row.size(); ++f) {
      EXPECT_NEAR(row[f], 0.0f, 1e-4f);
      attendreCouleur(w.ListeCoulAmbiantesFacettes()[static_cast<int>(f)], row[f] / 0.05f, 0, 1 - row[f] / 0.05f, 0.7f);
      attendreCouleur(w.ListeCoulSpeculairesFacettes()[static_cast<int>(f)], 0, 0, 0, 0.7f);
    }
    EXPECT_EQ(w.couleur(), (t_coulRGB{255, 255, 255}));
  }
  EXPECT_EQ(z.LastdistMouldPanelMax(), 0.05f);
}

TEST_F(Affichage, NewFullScaleRecoloursOnly) {
  deuxPanneaux();
  voile.plan(kPlanPanneaux).SetdistMouldPanelMax(0.05f);
  t_elt3d_complexe* d = &z.elt3d_complexe_diff_moule_panneaux_finaux();
  const auto distances = z.tabDistancesPanelsMould();
  t_3dFilaire& w = fil(*d, 0);
  // Reading again with the same full scale recolours nothing.
  w.ListeCoulAmbiantesFacettes().mettre_couleur(0, {0.25f, 0.5f, 0.75f, 1});
  EXPECT_EQ(&z.elt3d_complexe_diff_moule_panneaux_finaux(), d);
  attendreCouleur(w.ListeCoulAmbiantesFacettes()[0], 0.25f, 0.5f, 0.75f, 1);
  // A new full scale recolours the same wires from the stored distances.
  voile.plan(kPlanPanneaux).SetdistMouldPanelMax(0.02f);
  EXPECT_EQ(&z.elt3d_complexe_diff_moule_panneaux_finaux(), d);
  EXPECT_EQ(&fil(*d, 0), &w);
  const t_coul4 attendu = couleurDistance(distances[0][0], 0.02f);
  attendreCouleur(w.ListeCoulAmbiantesFacettes()[0], attendu[0], attendu[1], attendu[2], attendu[3]);
  attendreCouleur(w.ListeCoulDiffusesFacettes()[0], attendu[0], attendu[1], attendu[2], attendu[3]);
  EXPECT_EQ(z.tabDistancesPanelsMould(), distances);
  EXPECT_EQ(z.LastdistMouldPanelMax(), 0.02f);
  // An invalidation computes it again.
  z.invaliderRepresentation3d();
  z.elt3d_complexe_diff_moule_panneaux_finaux();
  EXPECT_EQ(z.tabDistancesPanelsMould(), distances);
}

TEST_F(Affichage, TreeGroupOfDistanceCopies) {
  z.Couper_Zone(essai_voile_zones::coutureLe(z, z.Getcontour().Projeter_Point3d_Sur_PlanRef({1.5f, 0, 0}),
                                             {0.0f, 1.0f}, 0.0f, true),
                0.0f);
  z.CreateNewLayer();
  std::unique_ptr<t_elt3d_complexe> g = z.Getelt3d_complexe_diff_moule_panneaux();
  ASSERT_EQ(g->elements().Count(), 2);
  EXPECT_EQ(g->elements().lire_element(0)->identificateur(), "DiffPanel_" + z.branche_a()->identificateur());
  EXPECT_NE(g->elements().lire_element(0), &z.branche_a()->elt3d_complexe_diff_moule_panneaux_finaux());
  EXPECT_TRUE(z.tabDistancesPanelsMould().empty());
}

// The gap from c along the unit n to the cylinder x^2 + z^2 = R^2 nearest
// c.
double ecartCylindre(const t_vect3& c, const t_vect3& n) {
  const double R = essai_coutures::kCylR;
  const double a = double(n.x) * n.x + double(n.z) * n.z;
  const double b = 2 * (double(c.x) * n.x + double(c.z) * n.z);
  const double k = double(c.x) * c.x + double(c.z) * c.z - R * R;
  const double disc = std::sqrt(std::max(0.0, b * b - 4 * a * k));
  const double t1 = (-b - disc) / (2 * a), t2 = (-b + disc) / (2 * a);
  return std::min(std::fabs(t1), std::fabs(t2)) * std::sqrt(double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z);
}

class AffichageMouleCylindre : public Affichage {
 protected:
  AffichageMouleCylindre() : Affichage(t_moule::cylindre) {}
};

// A seam up the middle of the arc: each panel spans 0.6 radians, its rows
// are chords across the arc, well inside the cylinder in the middle.
TEST_F(AffichageMouleCylindre, EachFacetsGapIsTheAnalyticOne) {
  poser(z, essai::f3(voile.F(0, 0.5)), essai::f3(voile.F(1, 0.5)));
  ASSERT_EQ(z.NbPanneaux(), 2);
  voile.plan(kPlanPanneaux).SetdistMouldPanelMax(0.1f);
  t_elt3d_complexe& d = z.elt3d_complexe_diff_moule_panneaux_finaux();
  ASSERT_EQ(d.elements().Count(), 2);
  float plusGrand = 0.0f;
  for (int p = 0; p < 2; ++p) {
    t_3dFilaire& w = fil(d, p);
    const std::vector<float>& row = z.tabDistancesPanelsMould()[static_cast<std::size_t>(p)];
    ASSERT_EQ(static_cast<int>(row.size()), w.get_facettes().Count());
    for (int f = 0; f < w.get_facettes().Count(); ++f) {
      const t_liste_entiers& r = w.get_facettes().GET_liste(f);
      t_vect3 c{0, 0, 0};
      for (int j = 1; j < 6; j += 2) c = somme3d(c, multScalaire3d(w.get_Noeuds()[r[j]], 1.0f / 3.0f));
      const double attendu = ecartCylindre(c, w.get_Normales()[r[0]]);
      // The mould is a mesh of the cylinder: its chords' sag.
      EXPECT_NEAR(row[static_cast<std::size_t>(f)], attendu, 2e-3) << p << " " << f;
      plusGrand = std::max(plusGrand, row[static_cast<std::size_t>(f)]);
    }
  }
  EXPECT_GT(plusGrand, 0.03f);
}

// ---- Drawn offscreen

TEST_F(Affichage, PanelsDrawInTheirGroupColour) {
  deuxPanneaux();
  t_elt3d_complexe& g = z.elt3d_complexe_panneaux_finaux();
  OffscreenGLContext gl(60, 40);
  gl.setOrthographic(0, 3, 0, 2, -10, 10);
  const auto dessiner = [&] {
    gl.clear(0, 0, 0);
    g.glDessiner3d_Tout(matriceTranslation({}), t_ensemble_a_dessiner::tout(), false, false, true, false, false,
                        true, false, 0);
    return gl.readPixels();
  };
  const auto rgb = [](const gltest::Rgba& p) { return std::array<int, 3>{p[0], p[1], p[2]}; };
  // Unlit, in the element's colour; lit by an ambient light alone, in its
  // material's.
  for (const bool eclaire : {false, true}) {
    SCOPED_TRACE(eclaire);
    if (eclaire) {
      glEnable(GL_LIGHTING);
      const GLfloat blanc[4] = {1, 1, 1, 1};
      glLightModelfv(GL_LIGHT_MODEL_AMBIENT, blanc);
    }
    const GLPixels px = dessiner();
    // Panel 0 above the seam at y = 1, panel 1 below it.
    const std::array<int, 3> haut = rgb(gltest::pixel(px, {30, 30}));
    const std::array<int, 3> bas = rgb(gltest::pixel(px, {30, 10}));
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(haut[static_cast<std::size_t>(k)], (std::array<int, 3>{200, 30, 40})[static_cast<std::size_t>(k)], 1);
      EXPECT_NEAR(bas[static_cast<std::size_t>(k)], (std::array<int, 3>{89, 89, 127})[static_cast<std::size_t>(k)], 1);
    }
  }
  glDisable(GL_LIGHTING);
}

}  // namespace Unit_kv_zonesAffichageTest

namespace Unit_kv_zonesAffichageTest {

// The mould's distance meshes walk the real tree: a stale leaf has its
// final panels built, and the mould hits them.
TEST_F(Affichage, MouldDistanceMeshesReachTheFinalPanels) {
  deuxPanneaux();
  EXPECT_FALSE(z.f_elt3d_complexe_panneaux_finaux_ok());
  voile.moule().setDistanceMaxPourDiffPanelMoule(0.05f);
  std::unique_ptr<t_elt3d_complexe> g = voile.moule().GetMaillageDistancesMouldPanels(z);
  ASSERT_TRUE(g);
  EXPECT_TRUE(z.f_elt3d_complexe_panneaux_finaux_ok());
  EXPECT_GT(g->elements().Count(), 0);
}

}  // namespace Unit_kv_zonesAffichageTest

namespace Unit_kv_zonesAffichageTest {

// A line from (0.1, 0.2) to (2.9, 1.2) crosses the zone seam (x = 1.5) and
// one branch seam (y = 1, right of the zone seam); the layer's seam at
// y = 0.5 would be crossed too, but layers are not visited. Three nodes a
// crossing.
TEST_F(AffichageArbre, SeamCrossingsOfTheZoneSeamAndBranches) {
  poser(*layer, {0, 0.5f, 0}, {3, 0.5f, 0});
  t_polygone_3d ligne;
  ligne.ajouter({0.1f, 0.2f, 0});
  ligne.ajouter({2.9f, 1.2f, 0});
  t_3dAdevelopper M;
  z.Ajouter_interCoutPoly(ligne, M, false);
  EXPECT_EQ(M.Getnoeuds_internes_count(), 2 * 3);
}

}  // namespace Unit_kv_zonesAffichageTest
