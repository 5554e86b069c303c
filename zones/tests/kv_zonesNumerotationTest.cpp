// Global numbering of zones, panels and patches over a tree, panel names
// and both searches by name, number labels and projected seam polylines, on
// the plane mould.
#include "zones/tests/VoileZonesEssai.h"

#include <string>
#include <vector>

namespace kv_zones_numerotation_test {

namespace {

using essai_coutures::t_moule;
using essai_voile_zones::coutureLe;
using essai_voile_zones::VoileZones;

std::unique_ptr<t_couture> horizontale(t_arbre_zones& z, float y) { return coutureLe(z, {0.0f, y}, {1.0f, 0.0f}, 0.0f); }

std::unique_ptr<t_couture> patchSeam(t_arbre_zones& z, t_vect2 M, t_vect2 D, int p_type) {
  auto c = coutureLe(z, M, D, 0.0f);
  c->reglages().f_type_couture_patch_interne = p_type;
  return c;
}

void numeroter(t_arbre_zones& racine, int& panneau, int& zone) {
  racine.Raffraichir_identification_globale_Coutures(panneau, zone);
  racine.Raffraichir_identification_globale_PatchesInternes(panneau, zone);
}

// Root cut once at plane height 0.3, two seams in each branch, a layer of
// the root with one seam, and a kind-0 patch in branch B.
TEST(Numerotation, ZonesPanelsAndPatchesInWalkOrder) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& r = voile.racine(kPlanPanneaux);
  r.Couper_Zone(horizontale(r, 0.3f), 0.0f);
  t_arbre_zones& A = *r.branche_a();
  t_arbre_zones& B = *r.branche_b();
  for (t_arbre_zones* z : {&A, &B}) {
    const float yc = z->Getcontour().Getpolygone_projete().BaryPoints().y;
    z->ajouter_couture(horizontale(*z, yc - 0.05f));
    z->ajouter_couture(horizontale(*z, yc + 0.05f));
  }
  t_arbre_zones& L = r.CreateNewLayer();
  L.ajouter_couture(horizontale(L, 0.0f));
  const t_vect2 coin = B.Getcontour().Getpolygone_projete()[0];
  B.ajouter_couture_patchInterne(patchSeam(B, {coin.x * 0.9f, coin.y * 0.9f}, {1.0f, -1.0f}, 0));

  int panneau = 0;
  int zone = 0;
  numeroter(r, panneau, zone);
  // The root has no content of its own: the branches, then the layer.
  const struct {
    const t_arbre_zones* z;
    int zone, panneau0, nb;
  } attendus[] = {{&r, -1, -1, 0}, {&A, 0, 0, 3}, {&B, 1, 3, 3}, {&L, 2, 6, 2}};
  for (const auto& a : attendus) {
    EXPECT_EQ(a.z->indiceZoneDansVoile(), a.zone) << a.z->identificateur();
    EXPECT_EQ(a.z->NbPanneauxProduits(), a.nb) << a.z->identificateur();
    if (a.nb > 0) {
      EXPECT_EQ(a.z->indicePanneau0DansVoile(), a.panneau0) << a.z->identificateur();
    }
  }
  EXPECT_EQ(B.GetNumeroPanneauDansVoile(2), 5);
  EXPECT_EQ(B.identificateurZoneGlobal(), "Z1");
  // The patch follows the last panel number.
  EXPECT_EQ(B.NbPatchesInternesProduits(), 1);
  EXPECT_EQ(B.indicePatchInterne0DansVoile(), 8);
  EXPECT_EQ(B.GetNumeroPatchInterneDansVoile(0), 8);
  EXPECT_EQ(panneau, 9);
  EXPECT_EQ(zone, 3);

  // Numbered again from other counters, the tree starts over.
  panneau = 10;
  zone = 5;
  numeroter(r, panneau, zone);
  EXPECT_EQ(A.indiceZoneDansVoile(), 5);
  EXPECT_EQ(L.indicePanneau0DansVoile(), 16);
  EXPECT_EQ(B.indicePatchInterne0DansVoile(), 18);
}

TEST(Numerotation, GlobalIdentifiersByPlanKindAndContent) {
  VoileZones voile(t_moule::plan);
  // Per plan: the zone number and identifier of an empty root, then of one
  // with a seam.
  const struct {
    int plan;
    int zoneVide;
    const char* idVide;
    int nbVide;
    const char* idAvecCouture;
  } cas[] = {
      {kPlanPanneaux, 0, "Z0", 1, "Z0"},
      {kPlanPatches, -1, "-", 0, "P0"},
      {kPlanKosmetik, 0, "-", 1, "-"},
      {kPlanHabillage, 0, "-", 1, "-"},
  };
  for (const auto& c : cas) {
    t_arbre_zones& r = voile.racine(c.plan);
    int panneau = 0;
    int zone = 0;
    r.Raffraichir_identification_globale_Coutures(panneau, zone);
    EXPECT_EQ(r.indiceZoneDansVoile(), c.zoneVide) << c.plan;
    EXPECT_EQ(r.NbPanneauxProduits(), c.nbVide) << c.plan;
    EXPECT_EQ(panneau, c.nbVide) << c.plan;
    EXPECT_EQ(r.identificateurZoneGlobal(), c.idVide) << c.plan;
    r.ajouter_couture(horizontale(r, 0.0f));
    panneau = 0;
    zone = 0;
    r.Raffraichir_identification_globale_Coutures(panneau, zone);
    EXPECT_EQ(r.identificateurZoneGlobal(), c.idAvecCouture) << c.plan;
    EXPECT_EQ(zone, 1) << c.plan;
  }
}

// A zone numbered Z3 with two seams (panels Z3_0 .. Z3_2) and three patch
// seams: 0 of kind 0, 1 of kind 1 under one panel only (a corner of the top
// panel), 2 of kind 1 across all three panels.
class NomsPanneaux : public ::testing::Test {
 protected:
  NomsPanneaux() : voile(t_moule::plan), z(voile.racine(kPlanPanneaux)) {
    z.ajouter_couture(horizontale(z, 0.3f));
    z.ajouter_couture(horizontale(z, -0.3f));
    const t_polygone_2d& c = z.Getcontour().Getpolygone_projete();
    t_vect2 hautDroit{-1e9f, -1e9f};
    t_vect2 basGauche{1e9f, 1e9f};
    for (int i = 0; i < c.Count(); ++i) {
      if (c[i].x + c[i].y > hautDroit.x + hautDroit.y) hautDroit = c[i];
      if (c[i].x + c[i].y < basGauche.x + basGauche.y) basGauche = c[i];
    }
    z.ajouter_couture_patchInterne(patchSeam(z, {basGauche.x + 0.05f, basGauche.y + 0.05f}, {1.0f, -1.0f}, 0));
    z.ajouter_couture_patchInterne(
        patchSeam(z, {hautDroit.x - 0.05f, hautDroit.y - 0.05f}, {-1.0f, 1.0f}, 1));
    z.ajouter_couture_patchInterne(patchSeam(z, {0.0f, 0.0f}, {0.0f, -1.0f}, 1));
    int panneau = 0;
    int zone = 3;
    numeroter(z, panneau, zone);
  }
  bool trouve(const std::string& p_nom, int& id, int& sous, bool& patch) {
    t_arbre_zones* a = nullptr;
    const bool ok = z.FindPanneauByName(p_nom, a, id, sous, patch);
    if (ok) {
      EXPECT_EQ(a, &z);
    }
    return ok;
  }

  VoileZones voile;
  t_arbre_zones& z;
};

TEST_F(NomsPanneaux, NamesAndBothSearches) {
  ASSERT_EQ(z.GetNbSousPatchesInternes(0), 1);
  ASSERT_EQ(z.GetNbSousPatchesInternes(1), 1);
  ASSERT_EQ(z.GetNbSousPatchesInternes(2), 3);
  EXPECT_EQ(z.GetNomPanneau(2, -1, false), "Z3_2");
  EXPECT_EQ(z.GetNomPanneau(1, -1, true), "PZ3_1");
  EXPECT_EQ(z.GetNomPanneau(1, 0, true), "PZ3_1_0");

  // name, found by FindPanneauByName (id, sub-patch, patch), and the
  // setting RechercheInfoPanneauOuPatchInterne gives (panel setting i, or
  // patch setting n as 100 + n; -1 none).
  const struct {
    const char* nom;
    bool trouve;
    int id, sous;
    bool patch;
    int reglage;
  } cas[] = {
      {"Z3_0", true, 0, -1, false, 0},   {"z3_0", false, 0, 0, false, 0},   {"Z3_2", true, 2, -1, false, 2},
      {"Z3_3", false, 0, 0, false, -1},  {"PZ3_0", true, 0, -1, true, 100}, {"PZ3_0_0", false, 0, 0, false, -1},
      {"PZ3_1", false, 0, 0, false, 101}, {"PZ3_1_0", true, 1, 0, true, -1}, {"PZ3_2_1", true, 2, 1, true, 103},
      {"pz3_2_2", false, 0, 0, false, 104}, {"PZ3_2", false, 0, 0, false, -1},
  };
  for (const auto& c : cas) {
    int id = -9;
    int sous = -9;
    bool patch = false;
    ASSERT_EQ(trouve(c.nom, id, sous, patch), c.trouve) << c.nom;
    if (c.trouve) {
      EXPECT_EQ(id, c.id) << c.nom;
      EXPECT_EQ(sous, c.sous) << c.nom;
      EXPECT_EQ(patch, c.patch) << c.nom;
    }
    t_infoPanneau* info = z.RechercheInfoPanneauOuPatchInterne(c.nom);
    if (c.reglage < 0) {
      EXPECT_EQ(info, nullptr) << c.nom;
      continue;
    }
    const t_infoPanneau* attendu = c.reglage >= 100 ? &z.patches().f_liste_infosPatchesInternes.GetInfo(c.reglage - 100)
                                                    : &z.panneaux().f_liste_infosPanneaux.GetInfo(c.reglage);
    EXPECT_EQ(info, attendu) << c.nom;
    if (info != nullptr) {
      EXPECT_EQ(info->f_zoneSource, &z) << c.nom;
    }
  }
}

TEST_F(NomsPanneaux, SearchesGoDownBranchesAndLayers) {
  t_arbre_zones& L = z.CreateNewLayer();
  int panneau = 0;
  int zone = 3;
  numeroter(z, panneau, zone);
  t_arbre_zones* a = nullptr;
  int id = 0;
  int sous = 0;
  bool patch = false;
  ASSERT_TRUE(z.FindPanneauByName("Z4_0", a, id, sous, patch));
  EXPECT_EQ(a, &L);
  EXPECT_EQ(z.RechercheInfoPanneauOuPatchInterne("Z4_0"), &L.panneaux().f_liste_infosPanneaux.GetInfo(0));
}

TEST_F(NomsPanneaux, NumberLabels) {
  z.reglages().f_alias_utilisateur = "T2";
  t_liste_vect2 positions;
  t_liste_entiers numeros;
  std::vector<std::string> etiquettes;
  z.AjouteNumeroPanneauDansVoileDansListe(positions, numeros, nullptr, z.Getcontour(), etiquettes);
  ASSERT_EQ(etiquettes.size(), 3u);
  EXPECT_EQ(etiquettes[0], "T2_1");
  EXPECT_EQ(etiquettes[2], "T2_3");
  ASSERT_EQ(numeros.Count(), 3);
  EXPECT_EQ(numeros[1], 1);
  ASSERT_EQ(positions.Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(z.GetcontoursInternes(i).est_interieur(positions[i])) << i;
  // The middle panel is a rectangle with ends of equal length: its label is
  // at its centre.
  const t_polygone_2d& coins = z.GetcoinsInternes(1);
  t_vect2 m{0.0f, 0.0f};
  for (int i = 0; i + 1 < coins.Count(); ++i) m = {m.x + coins[i].x / 4, m.y + coins[i].y / 4};
  EXPECT_NEAR(positions[1].x, m.x, 1e-4f);
  EXPECT_NEAR(positions[1].y, m.y, 1e-4f);

  z.reglages().f_alias_utilisateur = "TOP";
  etiquettes.clear();
  z.AjouteNumeroPanneauDansVoileDansListe(positions, numeros, nullptr, z.Getcontour(), etiquettes);
  EXPECT_EQ(etiquettes[0], "TOP1");
  etiquettes.clear();
  z.AjouteNumeroPanneauDansVoileDansListe(positions, numeros, &z, z.Getcontour(), etiquettes);
  EXPECT_TRUE(etiquettes.empty());

  // Patch labels: one per sub-patch, at the mean of its outline.
  t_liste_vect2 posPatches;
  t_liste_entiers numPatches;
  z.AjouteNumeroPatchInterneDansVoileDansListe(posPatches, numPatches, nullptr, z.Getcontour(), etiquettes);
  ASSERT_EQ(etiquettes.size(), 5u);
  EXPECT_EQ(etiquettes[0], "TOP1_1");
  EXPECT_EQ(etiquettes[4], "TOP3_3");
  EXPECT_EQ(numPatches[0], 3);
  EXPECT_EQ(numPatches[4], 7);
  EXPECT_TRUE(z.GetcontoursPatchesInternes(2, 2).est_interieur(posPatches[4]));
}

TEST_F(NomsPanneaux, ProjectedSeamPolylines) {
  t_arbre_zones& L = z.CreateNewLayer();
  L.ajouter_couture(horizontale(L, 0.1f));
  auto latte = horizontale(z, 0.2f);
  latte->SetTypeCouture(t_TypeCouture::H_Batten);
  z.ajouter_couture(std::move(latte));
  const struct {
    const t_arbre_zones* exclure;
    t_setTypeCouture types;
    int nb;
  } cas[] = {
      {nullptr, {}, 4},
      {&z, {}, 1},
      {&L, {}, 3},
      {nullptr, {t_TypeCouture::H_Batten}, 1},
      {nullptr, {t_TypeCouture::H_Slide}, 0},
  };
  for (const auto& c : cas) {
    t_liste_polygone_2d l;
    z.AjouteProjectionCouturesDansListe(l, c.exclure, z.Getcontour(), c.types);
    EXPECT_EQ(l.Count(), c.nb);
  }
  t_liste_polygone_2d l;
  z.AjouteProjectionCouturesDansListe(l, nullptr, z.Getcontour(), {});
  EXPECT_NEAR(l.GET_element(0).PointaRel(0.5f).y, 0.3f, 1e-4f);
  t_liste_polygone_2d patches;
  z.AjouteProjectionPatchInterneDansListe(patches, nullptr, z.Getcontour());
  EXPECT_EQ(patches.Count(), 3);
  z.AjouteProjectionPinceDansListe(patches, nullptr, z.Getcontour());
  EXPECT_EQ(patches.Count(), 3);
}

}  // namespace

}  // namespace kv_zones_numerotation_test
