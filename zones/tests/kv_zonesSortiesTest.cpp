// What the zone tree hands on, on the plane sail (tack (0, 0), clew (3, 0),
// peak (3, 2), head (0, 2)): outline and seam polylines with their groups
// and labels, seam totals against their closed-form lengths, the panel
// outline display, the string-sail outputs and lookups.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/vectors/VectorMath.h"
#include "scene/elements/kv_Elements_3D.h"
#include "zones/outputs/kv_zonesSorties.h"
#include "zones/tests/VoileZonesEssai.h"
#include "zones/tree/kv_zones.h"

namespace Unit_kv_zonesSortiesTest {

using essai_coutures::t_moule;
using essai_voile_zones::VoileZones;
using P = t_positionDroitFil;

t_vect3 v3(float x, float y) { return {x, y, 0.0f}; }

t_couture& poser(t_arbre_zones& z, const t_vect3& a, const t_vect3& b) {
  return essai_voile_zones::poserDroite(z, a, b);
}

void regler(t_arbre_zones& z, int p, P p_position, const std::string& p_groupe) {
  t_infoPanneau& info = z.panneaux().f_liste_infosPanneaux.GetInfo(p);
  info.f_positionDroitFil = p_position;
  info.f_GroupeTissu = p_groupe;
}

// Two horizontal seams from the luff to the leech, at 1.3 and 0.7: panel 0
// under the head ("H"), panel 1 between them ("M"), panel 2 over the foot
// ("F").
class SortiesDeuxCoutures : public ::testing::Test {
 protected:
  SortiesDeuxCoutures() : voile(t_moule::plan), z(voile.racine(kPlanPanneaux)) {
    poser(z, v3(0, 1.3f), v3(3, 1.3f));
    poser(z, v3(0, 0.7f), v3(3, 0.7f));
    positions(P::PDF_MILIEU);
  }
  void positions(P p) {
    regler(z, 0, p, "H");
    regler(z, 1, p, "M");
    regler(z, 2, p, "F");
  }
  std::vector<std::string> etiquettes(std::vector<std::string> p_liste = {}) {
    RemplirListePolysCoutures(z, nullptr, nullptr, p_liste, nullptr, nullptr, {});
    return p_liste;
  }
  // Seen along a seam drawn from the luff to the leech, the panel above it
  // lies on the side that gives the zone's normal a negative product.
  bool avantAGauche() { return z.Getcontour().GetNormale_Moyenne().z < 0.0f; }

  VoileZones voile;
  t_arbre_zones& z;
};

// ---------------------------------------------------------------------------
// Outlines of laid-out zones and panels

TEST(SortiesContours, AnEmptyRootAddsNothingButItsLayersAreVisited) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  t_liste_polygone_3d contours;
  std::vector<std::string> tissus;
  t_liste_vect3 droitsFil;
  RemplirListePolysContourZoneNonVide(z, contours, tissus);
  RemplirListePolysContourPanneau(z, contours, tissus, droitsFil);
  EXPECT_EQ(contours.Count(), 0);
  EXPECT_TRUE(tissus.empty());
  EXPECT_EQ(droitsFil.Count(), 0);

  t_arbre_zones& couche = z.CreateNewLayer();
  poser(couche, v3(0, 1), v3(3, 1));
  regler(couche, 0, P::PDF_DEBUT, "TOP");
  regler(couche, 1, P::PDF_DEBUT, "BOTTOM");
  RemplirListePolysContourZoneNonVide(z, contours, tissus);
  ASSERT_EQ(contours.Count(), 1);
  EXPECT_EQ(contours.GET_element(0).Count(), couche.Getcontour().polygone().Count());
  EXPECT_EQ(tissus, std::vector<std::string>{"TOP"});

  contours.vider();
  tissus.clear();
  RemplirListePolysContourPanneau(z, contours, tissus, droitsFil);
  ASSERT_EQ(contours.Count(), 2);
  EXPECT_EQ(tissus, (std::vector<std::string>{"TOP", "BOTTOM"}));
  ASSERT_EQ(droitsFil.Count(), 2);
  // Grain along the seams: unit and horizontal.
  for (int p = 0; p < 2; ++p) {
    EXPECT_NEAR(std::abs(droitsFil[p].x), 1.0f, 1e-4f) << p;
    EXPECT_NEAR(droitsFil[p].y, 0.0f, 1e-4f) << p;
  }
}

TEST_F(SortiesDeuxCoutures, GrainAtTheMiddleRunsBetweenTheMidpointsOfBothLines) {
  // A tilted upper seam: the middle panel's grain at PDF_DEBUT follows it,
  // at PDF_MILIEU it runs half way between it and the lower seam.
  VoileZones v(t_moule::plan);
  t_arbre_zones& r = v.racine(kPlanPanneaux);
  poser(r, v3(0, 1.2f), v3(3, 1.8f));
  poser(r, v3(0, 0.6f), v3(3, 0.6f));
  const auto direction = [&](P p) {
    regler(r, 1, p, "M");
    t_liste_polygone_3d contours;
    std::vector<std::string> tissus;
    t_liste_vect3 d;
    RemplirListePolysContourPanneau(r, contours, tissus, d);
    EXPECT_EQ(d.Count(), 3);
    return d[1];
  };
  const t_vect3 debut = direction(P::PDF_DEBUT);
  const t_vect3 milieu = direction(P::PDF_MILIEU);
  const auto pente = [](const t_vect3& d) { return d.y / d.x; };
  EXPECT_NEAR(pente(debut), 0.2f, 1e-3f);
  EXPECT_NEAR(pente(milieu), 0.1f, 1e-3f);
  EXPECT_NEAR(std::hypot(milieu.x, milieu.y), 1.0f, 1e-5f);
}

// A kind-0 patch cutting the clew corner: the triangle with legs 0.6 up the
// leech and 1 along the foot.
void patchCoin(t_arbre_zones& z) {
  t_contour_zone& c = z.Getcontour();
  const t_vect2 a = c.Projeter_Point3d_Sur_PlanRef(v3(3, 0.6f));
  auto patch = essai_voile_zones::coutureLe(z, a, difference2d(a, c.Projeter_Point3d_Sur_PlanRef(v3(2, 0))), 0.0f);
  patch->reglages().f_type_couture_patch_interne = 0;
  z.ajouter_couture_patchInterne(std::move(patch));
}

TEST(SortiesContours, InternalPatchesOfTheZoneButNotOfItsLayers) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  patchCoin(z);
  ASSERT_EQ(z.GetNbSousPatchesInternes(0), 1);
  z.patches().f_liste_infosPatchesInternes.GetInfo(0).f_GroupeTissu = "PATCH";
  patchCoin(z.CreateNewLayer());

  t_liste_polygone_3d contours, coutures, normales;
  std::vector<std::string> tissus;
  t_liste_vect3 droitsFil;
  RemplirListePolysContourPatchesInternesFinaux(z, contours, tissus, droitsFil);
  ASSERT_EQ(contours.Count(), 1);
  EXPECT_EQ(tissus, std::vector<std::string>{"PATCH"});
  ASSERT_EQ(droitsFil.Count(), 1);
  EXPECT_EQ(droitsFil[0], (t_vect3{0.0f, 0.0f, 0.0f}));
  // The triangle's outline: 1 + 0.6 + its hypotenuse.
  EXPECT_NEAR(contours.GET_element(0).longueur_dev(), 1.6f + std::hypot(1.0f, 0.6f), 1e-3f);
  RemplirListePolysContourPatchesInternes(z, contours, tissus);
  EXPECT_EQ(contours.Count(), 2);

  RemplirListePolysCouturesPatchesInternes(z, &coutures, nullptr);
  RemplirListePolysCouturesPatchesInternes(z, nullptr, &normales);
  ASSERT_EQ(coutures.Count(), 1);
  ASSERT_EQ(normales.Count(), 1);
  EXPECT_NEAR(coutures.GET_element(0).longueur_dev(), std::hypot(1.0f, 0.6f), 1e-4f);
}

// ---------------------------------------------------------------------------
// Seam labels

TEST_F(SortiesDeuxCoutures, LabelsNumberOnFromTheListAndCarryBothGroups) {
  const bool g = avantAGauche();
  const std::string m0 = g ? "($mat1 = H)($mat2 = M)" : "($mat1 = M)($mat2 = H)";
  const std::string m1 = g ? "($mat1 = M)($mat2 = F)" : "($mat1 = F)($mat2 = M)";
  EXPECT_EQ(etiquettes(), (std::vector<std::string>{"Seam0 " + m0, "Seam1 " + m1}));
  // Two labels already there: the next ones are Seam2 and Seam3.
  const std::vector<std::string> suite = etiquettes({"x", "y"});
  ASSERT_EQ(suite.size(), 4u);
  EXPECT_EQ(suite[2], "Seam2 " + m0);
  EXPECT_EQ(suite[3], "Seam3 " + m1);
}

TEST(SortiesEtiquettes, GroupsFollowThePanelsWhicheverWayTheSeamIsDrawn) {
  // One seam between the panel before it (group B) and the one after it
  // (group A), drawn both ways, after two labels.
  for (int sens = 0; sens < 2; ++sens) {
    VoileZones voile(t_moule::plan);
    t_arbre_zones& z = voile.racine(kPlanPanneaux);
    if (sens == 0) {
      poser(z, v3(0, 1), v3(3, 1));
    } else {
      poser(z, v3(3, 1), v3(0, 1));
    }
    regler(z, 0, P::PDF_MILIEU, "B");
    regler(z, 1, P::PDF_MILIEU, "A");
    std::vector<std::string> l{"a", "b"};
    RemplirListePolysCoutures(z, nullptr, nullptr, l, nullptr, nullptr, {});
    EXPECT_EQ(l, (std::vector<std::string>{"a", "b", "Seam2 ($mat1 = A)($mat2 = B)"})) << sens;
  }
}

TEST_F(SortiesDeuxCoutures, ZeroAngleMarksFollowTheGrainPositions) {
  // Per position of every panel: the mark of the panel before (b) and after
  // (a) seam 0, then seam 1 (the last).
  struct Cas {
    P position;
    bool b0, a0, b1, a1;
  };
  const Cas cas[] = {
      {P::PDF_MILIEU, false, false, false, false},
      {P::PDF_DIRECTION, false, false, false, false},
      {P::PDF_FIN, true, false, true, false},
      {P::PDF_DEBUT, false, true, false, true},
      {P::PDF_FIN_OU_EXTREMITE, false, false, true, false},
      {P::PDF_DEBUT_OU_EXTREMITE, false, true, false, false},
      {P::PDF_DEBUT_OU_NOEXTREMITE, true, true, false, true},
      {P::PDF_FIN_OU_NOEXTREMITE, true, false, true, true},
  };
  const bool g = avantAGauche();
  const auto marques = [&](bool b, bool a) {
    const bool gauche = g ? b : a, droite = g ? a : b;
    return std::string(gauche ? "($left = 0.0)" : "") + (droite ? "($right = 0.0)" : "");
  };
  const std::string m0 = g ? "($mat1 = H)($mat2 = M)" : "($mat1 = M)($mat2 = H)";
  const std::string m1 = g ? "($mat1 = M)($mat2 = F)" : "($mat1 = F)($mat2 = M)";
  for (const Cas& c : cas) {
    positions(c.position);
    EXPECT_EQ(etiquettes(), (std::vector<std::string>{"Seam0 " + m0 + marques(c.b0, c.a0),
                                                      "Seam1 " + m1 + marques(c.b1, c.a1)}))
        << static_cast<int>(c.position);
  }
}

TEST_F(SortiesDeuxCoutures, SeamPolylinesAndNormalsGoOnlyWhereAListIsGiven) {
  t_liste_polygone_3d polys, normales;
  std::vector<std::string> l;
  RemplirListePolysCoutures(z, nullptr, &polys, l, nullptr, &normales, {});
  ASSERT_EQ(polys.Count(), 2);
  ASSERT_EQ(normales.Count(), 2);
  EXPECT_EQ(normales.GET_element(0).Count(), polys.GET_element(0).Count());
  EXPECT_NEAR(polys.GET_element(1).longueur_dev(), 3.0f, 1e-4f);
}

TEST_F(SortiesDeuxCoutures, ABattenKindSetGivesOnlyThoseBattensByTheirIndex) {
  poser(z, v3(0, 0.3f), v3(3, 0.3f));
  z.GetCouture(0).SetTypeCouture(t_TypeCouture::H_Batten);
  z.GetCouture(1).SetTypeCouture(t_TypeCouture::H_FullBatten);
  z.GetCouture(2).SetTypeCouture(t_TypeCouture::H_Batten);
  t_liste_polygone_3d polys, normales;
  std::vector<std::string> l;
  RemplirListePolysCoutures(z, nullptr, &polys, l, nullptr, &normales, {t_TypeCouture::H_Batten});
  EXPECT_EQ(l, (std::vector<std::string>{"Batten 0", "Batten 2"}));
  EXPECT_EQ(polys.Count(), 2);
  EXPECT_EQ(normales.Count(), 2);
  // A set without a batten kind adds nothing.
  l.clear();
  RemplirListePolysCoutures(z, nullptr, &polys, l, nullptr, &normales, {t_TypeCouture::H_Ris});
  EXPECT_TRUE(l.empty());
  EXPECT_EQ(polys.Count(), 2);
}

// ---------------------------------------------------------------------------
// A cut root: zone seam x = 1 from the foot to the head, one horizontal
// seam in each branch at y = 1, a layer with a seam at y = 0.5.

class SortiesZoneCoupee : public ::testing::Test {
 protected:
  SortiesZoneCoupee() : voile(t_moule::plan), z(voile.racine(kPlanPanneaux)) {
    t_contour_zone& c = z.Getcontour();
    const t_vect2 pa = c.Projeter_Point3d_Sur_PlanRef(v3(1, 0));
    z.Couper_Zone(essai_voile_zones::coutureLe(z, pa, difference2d(pa, c.Projeter_Point3d_Sur_PlanRef(v3(1, 2))), 0.0f),
                  0.0f);
    for (t_arbre_zones* b : {z.branche_a(), z.branche_b()}) {
      float xMin = 1e9f, xMax = -1e9f;
      const t_polygone_3d& p = b->Getcontour().polygone();
      for (int i = 0; i < p.Count(); ++i) {
        xMin = std::min(xMin, p[i].x);
        xMax = std::max(xMax, p[i].x);
      }
      poser(*b, v3(xMin, 1), v3(xMax, 1));
    }
    poser(z.CreateNewLayer(), v3(0, 0.5f), v3(3, 0.5f));
  }
  VoileZones voile;
  t_arbre_zones& z;
};

TEST_F(SortiesZoneCoupee, TotalSeamLengthsMatchTheStraightSeams) {
  struct Cas {
    bool seams, zoneSeams, recurse;
    float attendu;
  };
  // Branch seams 1 + 2, the layer's 3, the zone seam 2.
  const Cas cas[] = {
      {true, false, false, 0.0f}, {false, true, false, 2.0f}, {true, true, false, 2.0f},
      {true, false, true, 6.0f},  {false, true, true, 2.0f},  {true, true, true, 8.0f},
      {false, false, true, 0.0f},
  };
  for (const Cas& c : cas) {
    EXPECT_NEAR(GetTotalSeamLength(z, c.seams, c.zoneSeams, c.recurse), c.attendu, 1e-4f)
        << c.seams << c.zoneSeams << c.recurse;
  }
  // A leaf alone: its seam.
  EXPECT_NEAR(GetTotalSeamLength(*z.branche_a(), true, true, false) + GetTotalSeamLength(*z.branche_b(), true, true, false),
              3.0f, 1e-4f);
}

TEST_F(SortiesZoneCoupee, ZoneSeamsComeFirstThenTheBranchesThenTheLayers) {
  t_liste_polygone_3d filles, fillesNormales, coutures;
  std::vector<std::string> l;
  RemplirListePolysCoutures(z, &filles, &coutures, l, &fillesNormales, nullptr, {});
  ASSERT_EQ(filles.Count(), 1);
  EXPECT_NEAR(filles.GET_element(0).longueur_dev(), 2.0f, 1e-4f);
  EXPECT_EQ(fillesNormales.Count(), 1);
  ASSERT_EQ(l.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(l[static_cast<std::size_t>(i)].rfind("Seam" + std::to_string(i) + " ", 0), 0u);
  ASSERT_EQ(coutures.Count(), 3);
  EXPECT_NEAR(coutures.GET_element(2).longueur_dev(), 3.0f, 1e-4f);  // the layer's, last
  // Battens only: no zone seam.
  filles.vider();
  l.clear();
  RemplirListePolysCoutures(z, &filles, nullptr, l, nullptr, nullptr, {t_TypeCouture::H_Batten});
  EXPECT_EQ(filles.Count(), 0);
  EXPECT_TRUE(l.empty());
}

// ---------------------------------------------------------------------------
// Panel outlines on display

int nbFilaires(const t_element3D& e) {
  const auto* g = dynamic_cast<const t_elt3d_complexe*>(&e);
  if (g == nullptr) return dynamic_cast<const t_3dFilaire*>(&e) != nullptr ? 1 : 0;
  int n = 0;
  for (int i = 0; i < g->elements().Count(); ++i) n += nbFilaires(*g->elements().lire_element(i));
  return n;
}

const t_3dFilaire& premierFilaire(const t_element3D& e) {
  const auto* g = dynamic_cast<const t_elt3d_complexe*>(&e);
  if (g == nullptr) return dynamic_cast<const t_3dFilaire&>(e);
  return premierFilaire(*g->elements().lire_element(0));
}

TEST_F(SortiesDeuxCoutures, DisplayGroupHoldsAWirePerPanelOutlineAndCorners) {
  const auto e = TestContoursInternes(z, true, -1, true, false);
  EXPECT_EQ(e->identificateur(), "ee");
  EXPECT_EQ(e->genre(), "tt");
  EXPECT_EQ(e->ensemble_a_dessiner(), (t_ensemble_a_dessiner{t_partieDessin::DMAILLAGE}));
  EXPECT_EQ(nbFilaires(*e), 3);
  // The sail gives no colours: the default one.
  const t_3dFilaire& f = premierFilaire(*e);
  EXPECT_EQ(f.couleur(), (t_coulRGB{89, 89, 127}));
  EXPECT_FLOAT_EQ(f.CouleurDiffuse()[3], 0.8f);
  EXPECT_FLOAT_EQ(f.CouleurSpeculaire()[0], 0.95f);
  EXPECT_FLOAT_EQ(f.CouleurSpeculaire()[3], 0.99f);

  // The leaf keeps its group until invalidated; then outlines and corners
  // of one panel, in its group's colour from the list.
  EXPECT_EQ(nbFilaires(*TestContoursInternes(z, true, 1, true, true)), 3);
  z.invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
  t_listeGroupTissu groupes;
  groupes.Ajouter({"m", "Dacron", "Red", 0x00302010});
  t_elt3d_complexe g;
  maillageContoursInternesGraphique(z, g, true, 1, true, true, &groupes);
  EXPECT_EQ(nbFilaires(g), 2);
  EXPECT_EQ(premierFilaire(g).couleur(), (t_coulRGB{0x10, 0x20, 0x30}));
}

TEST_F(SortiesZoneCoupee, DisplayRecursesIntoBranchesOnlyWhenAsked) {
  EXPECT_EQ(nbFilaires(*TestContoursInternes(z, true, -1, true, false)), 4);
  EXPECT_EQ(nbFilaires(*TestContoursInternes(z, false, -1, true, false)), 0);
}

}  // namespace Unit_kv_zonesSortiesTest
