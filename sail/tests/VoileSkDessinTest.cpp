#include "sail/voile/kv_refElement3D.h"
#include "sail/voile/kv_voileSk.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/vectors/VectorMath.h"
#include "surface/shape/kv_skeleton.h"
#include "platform/system/Dialogs.h"
#include "surface/tests/SqueletteEssai.h"
#include "zones/tests/VoileZonesEssai.h"
#include "zones/tree/kv_groupeTissu.h"
#include "zones/tree/kv_zones.h"

#include <GL/gl.h>
#include "sail/tests/NomPlanEssai.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "geometry/tests/GLDessinTestSupport.h"

namespace Unit_VoileSkDessinTest {

using Noms = std::vector<std::string>;
using Extremites = std::vector<std::pair<t_vect3, t_vect3>>;

// Returns an empty group owned by the caller. The name is all the tests need from it, since they
// compare lists of names and never draw these groups.
std::unique_ptr<t_elt3d_complexe> groupeNomme(const std::string& p_nom) {
  auto g = std::make_unique<t_elt3d_complexe>();
  g->set_identificateur(p_nom);
  return g;
}

using essai_voile::nomPlan;

// A plan whose display groups are named after the plan and the group, and
// whose root zone gives the reference plane and seam ends a test sets.
class PlanAffiche final : public t_planVoile {
 public:
  explicit PlanAffiche(int p_type) : f_type(p_type) {
    // The keys must match the ones the accessors below use: operator[] on a missing key would
    // insert a null pointer and the accessor would return null. The coutures group of the panel
    // plan, for instance, is named "coupe.coutures".
    for (const char* g : {"outline", "checkPanel", "panneaux", "patchesInternes", "coutures", "contours"}) {
      groupes[g] = groupeNomme(nomPlan(p_type) + "." + g);
    }
  }
  int Type_Plan() const override { return f_type; }
  void invalider() override {}
  void reconstruire() override {}
  void invaliderRepresentation3d(bool) override {}
  void invaliderCouleurMaillageCheckPanel() override {}
  void Raffraichir_identification_globale(int&, int&) override {}
  void viderArbre(bool) override {}
  std::vector<std::pair<t_vect3, t_vect3>> ris() override { return {}; }
  // There is no zone tree behind this plan, so code that dereferences plan() needs the real parts
  // that VoileReelle sets up.
  t_interfacePlanDeCoupe* plan() override { return nullptr; }
  t_partieVoile* partie() override { return nullptr; }

  // The mesh accessors lend a pointer and the plan keeps ownership in groupes. A test can
  // therefore compare addresses to see that the display group refers to this very mesh.
  t_element3D* maillageOutline() override { return groupes["outline"].get(); }
  t_element3D* maillageCheckPanel() override { return groupes["checkPanel"].get(); }
  t_element3D* maillagePanneaux() override { return groupes["panneaux"].get(); }
  t_element3D* maillagePatchesInternes() override { return groupes["patchesInternes"].get(); }
  t_element3D* maillageCoutures() override { return groupes["coutures"].get(); }
  t_element3D* maillageContoursPanneaux() override { return groupes["contours"].get(); }
  // Empty unless a test fills it; voileAffichee does so for the panel plan alone.
  std::optional<t_planReferenceContour> planReferenceRacine() override { return reference; }
  // A kind the test has not set gets an empty list through operator[], so it contributes no
  // anchors.
  Extremites extremites(t_genreExtremites p_genre) override { return ends[p_genre]; }

  std::map<std::string, std::unique_ptr<t_elt3d_complexe>> groupes;
  std::optional<t_planReferenceContour> reference;
  std::map<t_genreExtremites, Extremites> ends;

 private:
  int f_type;
};

// Sleeve with three named meshes. The cam line's mesh exists from the start, but it is handed out
// only while camsUtilisee is true; otherwise the accessor gives null and the display group must
// leave that row out.
class FourreauAffiche final : public t_fourreauVoile {
 public:
  void invalider() override {}
  bool carenageUtilise() const override { return false; }
  void invaliderCarenage() override {}
  t_fourreau* fourreau() override { return nullptr; }
  t_element3D* maillageMat() override { return mat.get(); }
  t_element3D* maillageFourreau() override { return gaine.get(); }
  t_element3D* maillageLigneCams() override { return camsUtilisee ? cams.get() : nullptr; }

  std::unique_ptr<t_elt3d_complexe> mat = groupeNomme("fourreau.mat");
  std::unique_ptr<t_elt3d_complexe> gaine = groupeNomme("fourreau.fourreau");
  std::unique_ptr<t_elt3d_complexe> cams = groupeNomme("fourreau.cams");
  bool camsUtilisee = true;
};

// Makes the display plans; a kind listed in p_sans gets no plan.
class FabriqueAffichee final : public t_fabriquePartiesVoile {
 public:
  explicit FabriqueAffichee(std::vector<int> p_sans = {}) : f_sans(std::move(p_sans)) {}
  std::unique_ptr<t_planVoile> creerPlan(t_interfaceVoile*, int p_type) override {
    // A null plan is how a sail ends up without this kind of plan, which the tests on missing
    // plans rely on.
    if (std::find(f_sans.begin(), f_sans.end(), p_type) != f_sans.end()) return nullptr;
    return std::make_unique<PlanAffiche>(p_type);
  }
  std::unique_ptr<t_fourreauVoile> creerFourreau(t_interfaceVoile*) override {
    return std::make_unique<FourreauAffiche>();
  }

 private:
  std::vector<int> f_sans;
};

// The corners are given as tack, forward head, clew, aft head: the anchor test reads {4, 0, 0}
// back as "Clew" and {0.2, 0, 10} as "HeadAft". All have y = 0, so the sail lies in the xz plane
// with its height along z.
const t_triangle kTriangle{{0, 0, 0}, {0, 0, 10}, {4, 0, 0}, {0.2f, 0, 10}};
// The four vectors differ from one another, from the tack at the origin and from the {7, 8, 9}
// stored by the texture test, so a value taken from the wrong source or put in the wrong field
// shows up.
const t_planReferenceContour kReference{{0, 1, 0}, {1.5f, 0, 4}, {1, 0, 0}, {0, 0, 1}};

std::unique_ptr<t_VoileSk> voileAffichee(std::vector<int> p_sans = {}, const t_triangle& p_triangle = kTriangle) {
  auto v = t_VoileSk::createMoule(
      essai_squelette::squelette(p_triangle, essai_squelette::kPlat, essai_squelette::kPlat), nullptr,
      std::make_unique<FabriqueAffichee>(std::move(p_sans)));
  v->InitPlans();
  // With no panel plan the cast of a null pointer gives null, and the sail simply gets no
  // reference plane.
  if (auto* coupe = dynamic_cast<PlanAffiche*>(v->planCoupe())) coupe->reference = kReference;
  return v;
}

PlanAffiche& plan(t_planVoile* p_plan) { return dynamic_cast<PlanAffiche&>(*p_plan); }

// The elements the group stands in for, by name.
Noms nomsDuGroupe(t_elt3d_complexe& p_groupe) {
  Noms noms;
  for (const auto& e : p_groupe.elements()) noms.push_back(e->identificateur());
  return noms;
}

using Interrupteur = void (t_VoileSk::*)(bool);
// The order here has no bearing on the order of the meshes: the mould's switch comes first, yet
// its mesh is sixteenth in the group. A switch may also bring several meshes, which is why twenty
// switches give twenty-three of them.
const std::vector<Interrupteur> kTousLesInterrupteurs{
    &t_VoileSk::Setvisu_maillage_moule,         &t_VoileSk::Setvisu_maillage_triangle,
    &t_VoileSk::Setvisu_maillage_Squelette,     &t_VoileSk::Setvisu_maillage_SqueletteCMax,
    &t_VoileSk::Setvisu_maillage_verticales,    &t_VoileSk::Setvisu_maillage_ContourVoile,
    &t_VoileSk::Setvisu_maillage_mat,           &t_VoileSk::Setvisu_maillage_fourreau,
    &t_VoileSk::Setvisu_maillage_ligneCams,     &t_VoileSk::Setvisu_maillage_contour_aPlat,
    &t_VoileSk::Setvisu_maillage_lattes,        &t_VoileSk::Setvisu_maillage_coutures,
    &t_VoileSk::Setvisu_maillage_panneaux,      &t_VoileSk::Setvisu_maillage_patches,
    &t_VoileSk::Setvisu_maillage_kosmetik,      &t_VoileSk::Setvisu_maillage_habillage,
    &t_VoileSk::Setvisu_maillage_axe,           &t_VoileSk::Setvisu_maillage_courbure_principales,
    &t_VoileSk::Setvisu_maillage_coupes,        &t_VoileSk::Setvisu_maillage_panel_check};

void allumer(t_VoileSk& v, const std::vector<Interrupteur>& p_interrupteurs) {
  for (Interrupteur i : p_interrupteurs) (v.*i)(true);
}

TEST(t_VoileSkDessin, EverySwitchAddsItsMeshesInTheTablesOrder) {
  auto v = voileAffichee();
  allumer(*v, kTousLesInterrupteurs);
  t_surface_trov& moule = *v->surface();
  t_liste_reels repartition;  // the vertical lines' positions
  // Without a vertical line placed, the vertical lines' switch adds no mesh (see the last case of
  // the next test), so one is placed before the expected names are gathered.
  repartition.Ajouter(0.5f);
  moule.SetProprietesVerticales(&repartition, 1.0f, true);
  // The order is part of what is tested. Names that the mould gives its own meshes are read from
  // it, so this list depends on their place and not on their wording.
  const Noms attendus{"MaillageSquelette",
                      "MaillageSqueletteCMax",
                      "lattes.outline",
                      "coupe.checkPanel",
                      "fourreau.mat",
                      "coupe.panneaux",
                      "coupe.coutures",
                      "kosmetik.coutures",
                      "coupe.patchesInternes",
                      "patches.panneaux",
                      "patches.coutures",
                      "fourreau.cams",
                      "fourreau.fourreau",
                      "habillage.coutures",
                      "MaillageTriangle",
                      moule.GetMaillage3D()->identificateur(),
                      "MaillageCoupes",
                      moule.get_maillageVerticales()->identificateur(),
                      "MaillageContourAPlat",
                      "coupe.contours",
                      "lattes.coutures",
                      "",  // the axis has no name
                      moule.maillageCourburesPrincipales()->identificateur()};
  t_elt3d_complexe& groupe = v->Maillage_3D();
  EXPECT_EQ(nomsDuGroupe(groupe), attendus);
  // Stops the test on a wrong count, because the lines below look elements up by fixed index, up
  // to 21.
  ASSERT_EQ(groupe.elements().Count(), 23);
  // The group stands in for the owners' meshes, it holds no copies.
  const auto cible = [&](int i) { return &dynamic_cast<t_refElement3D&>(*groupe.elements().lire_element(i)).cible(); };
  EXPECT_EQ(cible(0), &v->skeleton()->Maillage_Squelette());
  EXPECT_EQ(cible(6), plan(v->planCoupe()).groupes["coutures"].get());
  EXPECT_EQ(cible(15), moule.GetMaillage3D());
  EXPECT_EQ(cible(21), v->Maillage_axe());
  // True because the panels' switch is among those turned on; the next test shows the same flag
  // false for other sets.
  EXPECT_TRUE(groupe.DessinGroupe());
  // A second read empties the group first and frees none of the meshes.
  EXPECT_EQ(nomsDuGroupe(v->Maillage_3D()), attendus);
  EXPECT_EQ(plan(v->planCoupe()).groupes["coutures"]->identificateur(), "coupe.coutures");
}

// Each case starts from a new sail, so switches left on by one case cannot add rows to the next.
// Expected names and the flag for drawing as one block are checked together, since the choice of
// switches decides both.
TEST(t_VoileSkDessin, SwitchSetsGiveTheirRows) {
  struct Cas {
    const char* nom;
    std::vector<Interrupteur> interrupteurs;
    Noms attendus;
    bool dessinGroupe;
    // Defaults to true so that a case mentions it only to take the cam line out of use.
    bool camsUtilisee = true;
  };
  const Cas cas[] = {
      {"none", {}, {}, false},
      {"seams and battens: rows 7, 18, 19",
       {&t_VoileSk::Setvisu_maillage_lattes, &t_VoileSk::Setvisu_maillage_coutures},
       {"coupe.coutures", "coupe.contours", "lattes.coutures"},
       false},
      {"patches: three meshes at row 9",
       {&t_VoileSk::Setvisu_maillage_patches},
       {"coupe.patchesInternes", "patches.panneaux", "patches.coutures"},
       false},
      {"panels draw the group as one block", {&t_VoileSk::Setvisu_maillage_panneaux}, {"coupe.panneaux"}, true},
      {"cam line not in use", {&t_VoileSk::Setvisu_maillage_ligneCams}, {}, false, false},
      {"no vertical lines placed", {&t_VoileSk::Setvisu_maillage_verticales}, {}, false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    auto v = voileAffichee();
    // Set before the group is read, as the fill asks the sleeve for its cam mesh at that moment.
    dynamic_cast<FourreauAffiche&>(*v->fourreauVoile()).camsUtilisee = c.camsUtilisee;
    allumer(*v, c.interrupteurs);
    t_elt3d_complexe& groupe = v->Maillage_3D();
    EXPECT_EQ(nomsDuGroupe(groupe), c.attendus);
    EXPECT_EQ(groupe.DessinGroupe(), c.dessinGroupe);
  }
  // Missing plans add nothing where they would stand.
  auto v = voileAffichee({kPlanLattes, kPlanKosmetik});
  // The battens' and cosmetic seams would give "lattes.coutures" and "kosmetik.coutures", but
  // their plans are absent. The seam switch still yields two meshes from the panel plan, its seams
  // and its panel outlines.
  allumer(*v, {&t_VoileSk::Setvisu_maillage_lattes, &t_VoileSk::Setvisu_maillage_kosmetik,
               &t_VoileSk::Setvisu_maillage_ContourVoile, &t_VoileSk::Setvisu_maillage_coutures});
  EXPECT_EQ(nomsDuGroupe(v->Maillage_3D()), (Noms{"coupe.coutures", "coupe.contours"}));
}

TEST(t_VoileSkDessin, InactiveGroupIsEmptyButCarriesTheSailsLook) {
  auto v = voileAffichee();
  allumer(*v, kTousLesInterrupteurs);
  // All the switches stay on, so the empty group below comes from this flag alone.
  v->Setmaillage_3D_actif(false);
  t_elt3d_complexe& groupe = v->Maillage_3D();
  EXPECT_EQ(groupe.elements().Count(), 0);
  EXPECT_EQ(groupe.couleur(), creerCoulRGB(120, 120, 120));
  EXPECT_EQ(groupe.CouleurAmbiante(), (t_coul4{0.9f, 0.2f, 0.8f, 0.9f}));
  EXPECT_EQ(groupe.CouleurDiffuse(), (t_coul4{0.9f, 0.2f, 0.8f, 0.9f}));
  EXPECT_EQ(groupe.CouleurSpeculaire(), (t_coul4{0.9f, 0.8f, 0.2f, 0.9f}));
  EXPECT_EQ(groupe.CouleurEmission(), (t_coul4{0, 0, 0, 0}));
  EXPECT_EQ(groupe.identificateur(), "Voile");
  EXPECT_EQ(groupe.genre(), "Voile");
  // The projection lives in the sail's properties, not in the group. The read above must have
  // refreshed it from the panel plan's reference plane even though it added no mesh.
  const t_projectionTexture& texture = v->ProprietesVoile().projectionTexture;
  EXPECT_EQ(texture.projection3DVector, kReference.normale);
  EXPECT_EQ(texture.projection3DCenter, kReference.barycentreCoins);
  EXPECT_EQ(texture.projection3DRefU, kReference.U);
  EXPECT_EQ(texture.projection3DRefV, kReference.V);
}

// Runs the four values of textureRef: 0 takes the centre from the reference plane, 1 takes the
// tack, 2 and 3 keep the centre already stored. With 1, the stored {7, 8, 9} becomes {0, 0, 0}.
// The normal is replaced in all four cases.
TEST(t_VoileSkDessin, TextureCentreFollowsTextureRef) {
  const t_vect3 stocke{7, 8, 9};
  const std::pair<int, t_vect3> cas[] = {
      {0, kReference.barycentreCoins}, {1, kTriangle.amure}, {2, stocke}, {3, stocke}};
  for (const auto& [ref, centre] : cas) {
    auto v = voileAffichee();
    t_projectionTexture& texture = v->ProprietesVoile().projectionTexture;
    texture.textureRef = ref;
    // Stored before the read, so that a centre which was kept can be told from one that was
    // computed.
    texture.projection3DCenter = stocke;
    v->Maillage_3D();
    EXPECT_EQ(texture.projection3DCenter, centre) << ref;
    EXPECT_EQ(texture.projection3DVector, kReference.normale) << ref;
  }
  // Without a panel plan there is no outline: the projection stays.
  auto v = voileAffichee({kPlanPanneaux});
  v->ProprietesVoile().projectionTexture.projection3DCenter = stocke;
  v->Maillage_3D();
  EXPECT_EQ(v->ProprietesVoile().projectionTexture.projection3DCenter, stocke);
  EXPECT_EQ(v->ProprietesVoile().projectionTexture.projection3DVector, ProjectionTextureParDefaut.projection3DVector);
}

TEST(t_VoileSkDessin, PanelMeshesGetTheSailsTexture) {
  auto v = voileAffichee();
  auto& coupe = plan(v->planCoupe());
  // The mesh now belongs to the panel plan's group, and it is this mesh, not a copy in the display
  // group, that the test looks at afterwards.
  coupe.groupes["panneaux"]->ajouter_element(std::make_unique<t_3dFilaire>());
  v->ProprietesVoile().projectionTexture.idTexture = 5;
  v->Setvisu_maillage_panneaux(true);
  v->Maillage_3D();
  const auto& maillage = dynamic_cast<t_3dFilaire&>(*coupe.groupes["panneaux"]->elements().lire_element(0));
  EXPECT_EQ(maillage.projectionTexture().idTexture, 5);
  // The mesh must carry the normal refreshed by the same read, along with the texture id set by
  // the test.
  EXPECT_EQ(maillage.projectionTexture().projection3DVector, kReference.normale);
}

TEST(t_VoileSkDessin, SettersOfDirectionPlacementAndTexture) {
  // The setter stores a unit vector: {3, 4, 0} has length 5 and becomes {0.6, 0.8, 0}. The zero
  // vector has no direction and must stay zero; a division by its length would give values that
  // fail the comparison.
  const std::pair<t_vect3, t_vect3> directions[] = {
      {{0, 0, 2}, {0, 0, 1}}, {{3, 4, 0}, {0.6f, 0.8f, 0}}, {{0, 0, 0}, {0, 0, 0}}};
  t_VoileSk v;
  for (const auto& [donnee, unitaireAttendue] : directions) {
    v.Setdirection_eclatement(donnee);
    EXPECT_NEAR(v.direction_eclatement().x, unitaireAttendue.x, 1e-6f);
    EXPECT_NEAR(v.direction_eclatement().y, unitaireAttendue.y, 1e-6f);
    EXPECT_NEAR(v.direction_eclatement().z, unitaireAttendue.z, 1e-6f);
  }

  t_projectionTexture donnee;
  donnee.idTexture = 3;
  donnee.ratioTexture = 2.5f;
  donnee.offsetTexture = {1, 2};
  donnee.sizeBitmap = {64, 32};
  donnee.textureRef = 2;
  donnee.textureIdent = "other";
  donnee.projection3DCenter = {1, 1, 1};
  // Starts from the sail's own texture and changes just the four fields that SetTextureProp takes
  // over: id, ratio, offset and bitmap size. The reference mode, the identifier and the centre
  // given in donnee differ from the sail's and must not come through.
  t_projectionTexture attendue = v.ProprietesVoile().projectionTexture;
  attendue.idTexture = 3;
  attendue.ratioTexture = 2.5f;
  attendue.offsetTexture = {1, 2};
  attendue.sizeBitmap = {64, 32};
  v.SetTextureProp(donnee);
  EXPECT_EQ(v.ProprietesVoile().projectionTexture, attendue);

  // Placed without being filled; the next read fills it at that place.
  auto voile = voileAffichee();
  voile->Setvisu_maillage_coutures(true);
  const t_mat44 place = matriceTranslation({100, 0, 0});
  voile->SetPositionMaillage_3D_sansLeCalculer(place);
  EXPECT_TRUE(voile->maillage_3D_actif());
  t_elt3d_complexe& groupe = voile->Maillage_3D();
  EXPECT_EQ(groupe.position(), place);
  EXPECT_EQ(nomsDuGroupe(groupe), (Noms{"coupe.coutures", "coupe.contours"}));
}

TEST(t_VoileSkDessin, AnchorsAreTheCornersThenTheSeamEndsPlaced) {
  // Two battens, no trim plan: eight anchors.
  auto v = voileAffichee({kPlanHabillage});
  // Each batten gives a start and an end, so two battens and the four corners make the eight
  // anchors.
  plan(v->planLattes()).ends[t_genreExtremites::lattes] = {{{0, 0, 3}, {3, 0, 3}}, {{0, 0, 6}, {2, 0, 6}}};
  // Anchor positions include the group's placement: the clew at {4, 0, 0} is expected at {104, 0,
  // 0}.
  v->SetPositionMaillage_3D_sansLeCalculer(matriceTranslation({100, 0, 0}));
  EXPECT_EQ(v->get_NomAncragesInduits(), (Noms{"Clew", "Tack", "HeadFwd", "HeadAft", "Batten_1_Start",
                                               "Batten_1_End", "Batten_2_Start", "Batten_2_End"}));
  const t_liste_vect3& positions = v->get_AncragesInduits();
  const std::vector<t_vect3> attendues{{104, 0, 0}, {100, 0, 0}, {100, 0, 10}, {100.2f, 0, 10},
                                       {100, 0, 3}, {103, 0, 3}, {100, 0, 6},  {102, 0, 6}};
  // Names and positions run in parallel, so the count has to be right before they are read by
  // index.
  ASSERT_EQ(positions.Count(), 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_NEAR(distance3d(positions[i], attendues[static_cast<std::size_t>(i)]), 0, 1e-4f) << i;
  }

  // A trim plan adds its shape stripes, then its reefs.
  auto w = voileAffichee();
  plan(w->planHabillage()).ends[t_genreExtremites::bandesVisu] = {{{0, 0, 2}, {1, 0, 2}}};
  plan(w->planHabillage()).ends[t_genreExtremites::ris] = {{{0, 0, 1}, {3, 0, 1}}, {{0, 0, 4}, {2, 0, 4}}};
  EXPECT_EQ(w->get_NomAncragesInduits(),
            (Noms{"Clew", "Tack", "HeadFwd", "HeadAft", "ShapeStripe_1_Start", "ShapeStripe_1_End", "Reef_1_Start",
                  "Reef_1_End", "Reef_2_Start", "Reef_2_End"}));
  EXPECT_EQ(w->get_AncragesInduits().Count(), 10);
  // Index 9 is the last anchor: four corners, two stripe ends, then the second end of the second
  // reef. This sail was never placed, so the point comes back exactly as it was set.
  EXPECT_EQ(w->get_AncragesInduits()[9], (t_vect3{2, 0, 4}));

  // No shape definition, no corners: no anchors.
  t_VoileSk vide;
  EXPECT_TRUE(vide.get_NomAncragesInduits().empty());
  EXPECT_EQ(vide.get_AncragesInduits().Count(), 0);
}

TEST(t_VoileSkDessin, RealPartsFillTheGroupAndTheCornerAnchors) {
  // Leaving out the factory argument gives the sail its real parts, so the meshes below come from
  // real zone trees.
  auto v = t_VoileSk::createMoule(essai_squelette::squelette(kTriangle, essai_squelette::kPlat, essai_squelette::kPlat),
                                  nullptr);
  v->InitPlans();
  // The switches whose meshes the zone trees build today.
  allumer(*v, {&t_VoileSk::Setvisu_maillage_moule, &t_VoileSk::Setvisu_maillage_triangle,
               &t_VoileSk::Setvisu_maillage_Squelette, &t_VoileSk::Setvisu_maillage_SqueletteCMax,
               &t_VoileSk::Setvisu_maillage_mat, &t_VoileSk::Setvisu_maillage_fourreau,
               &t_VoileSk::Setvisu_maillage_ligneCams, &t_VoileSk::Setvisu_maillage_contour_aPlat,
               &t_VoileSk::Setvisu_maillage_panneaux, &t_VoileSk::Setvisu_maillage_axe,
               &t_VoileSk::Setvisu_maillage_coupes});
  const Noms noms = nomsDuGroupe(v->Maillage_3D());
  EXPECT_EQ(noms.front(), "MaillageSquelette");
  // The axis closes the list because the principal curvatures, which follow it in the full order,
  // are not switched on here.
  EXPECT_EQ(noms.back(), "");  // the axis
  EXPECT_NE(std::find(noms.begin(), noms.end(), "MaillageContourAPlat"), noms.end());
  // The texture axes come from the panel plan's flat root outline: its
  // normal is the plane's.
  const t_vect3 n = v->ProprietesVoile().projectionTexture.projection3DVector;
  // The sail lies in y = 0, so its normal is along y; the absolute value accepts either side.
  EXPECT_NEAR(std::fabs(n.y), 1.0f, 1e-4f);
  // No batten, stripe or reef has been placed, which leaves the four corners.
  EXPECT_EQ(v->get_NomAncragesInduits().size(), 4u);
  EXPECT_EQ(v->get_AncragesInduits().Count(), 4);
  v->Maillage_3D();  // a second read frees only its stand-ins

  // The root zone, one panel: one outline mesh through its outline, in the
  // colour of a panel without material group.
  auto* contours = dynamic_cast<t_elt3d_complexe*>(v->planCoupe()->maillageContoursPanneaux());
  ASSERT_NE(contours, nullptr);
  ASSERT_EQ(contours->elements().Count(), 1);
  auto& feuille = dynamic_cast<t_elt3d_complexe&>(*contours->elements().lire_element(0));
  ASSERT_EQ(feuille.elements().Count(), 1);
  auto& contour = dynamic_cast<t_3dFilaire&>(*feuille.elements().lire_element(0));
  EXPECT_GE(contour.get_Noeuds().Count(), 4);
  EXPECT_EQ(contour.get_Mailles().Count(), 1);
  EXPECT_EQ(contour.couleur(), creerCoulRGB(89, 89, 127));
  EXPECT_TRUE(v->planLattes()->extremites(t_genreExtremites::lattes).empty());
}

// The axis on the canvas: a sail fitted again (its corner triangle moved)
// draws its axis at the new place.
struct AxeDessine : gltest::AvecToileGL {
  // Corners for a sail 30 high whose tack and clew lie at the given x, so a test can slide the
  // foot along the canvas row.
  static t_triangle triangle(float p_amure, float p_ecoute) {
    return {{p_amure, 0, 0}, {p_amure, 0, 30}, {p_ecoute, 0, 0}, {p_amure + 1, 0, 30}};
  }
  // Draws the sail as it now stands and counts the pixels that are not black on row 32, both end
  // columns included. Maillage_3D() is called on each use, which is what lets a corner moved since
  // the last call show in the picture.
  int allumesSurLaLigne(int p_x0, int p_x1) {
    v->Maillage_3D().glDessiner3d_Mailles(matriceTranslation({}), true);
    const GLPixels px = gl.readPixels();
    // Cleared after the pixels are read, so that the next call does not count what this one drew.
    gl.clear(0, 0, 0);
    int n = 0;
    for (int x = p_x0; x <= p_x1; ++x) n += gltest::pixel(px, {x, 32}) != gltest::kNoir;
    return n;
  }
  std::unique_ptr<t_VoileSk> v = voileAffichee({}, triangle(10.5f, 30.5f));
};

TEST_F(AxeDessine, RefittedSailDrawsItsAxisAtTheNewPlace) {
  v->Setvisu_maillage_axe(true);
  // Lifts the axis from y = 0 to 32.5, the middle of pixel row 32. The tack at x = 10.5 and the
  // clew at 30.5 put columns 12 to 28 between them; 15 lit pixels of those 17 are enough.
  v->SetPositionMaillage_3D_sansLeCalculer(matriceTranslation({0, 32.5f, 0}));
  EXPECT_GE(allumesSurLaLigne(12, 28), 15);
  EXPECT_EQ(allumesSurLaLigne(42, 58), 0);
  // Kept to compare after the refit: the axis mesh must be the same object with new points, so
  // pointers to it stay valid.
  t_3dFilaire* const axe = v->Maillage_axe();

  v->skeleton()->Settriangle(triangle(40.5f, 60.5f));
  EXPECT_EQ(allumesSurLaLigne(12, 28), 0);
  EXPECT_GE(allumesSurLaLigne(42, 58), 15);
  EXPECT_EQ(v->Maillage_axe(), axe);  // refilled in place
  // A search of the group finds the axis itself, placed by the group.
  t_mat44 repere;
  // Must succeed before repere is used. The frame found carries the placement alone, as the origin
  // goes to {0, 32.5, 0}, while the mesh's own first point stays in the sail's coordinates at the
  // tack, {40.5, 0, 0}.
  ASSERT_TRUE(v->Maillage_3D().trouve_chgt_repere_elem(axe, matriceTranslation({}), repere));
  EXPECT_EQ(transformerPoint3d(repere, {0, 0, 0}), (t_vect3{0, 32.5f, 0}));
  EXPECT_EQ(v->Maillage_axe()->get_Noeuds()[0], (t_vect3{40.5f, 0, 0}));

  // Hidden sail: nothing drawn.
  v->set_aDessiner(false);
  EXPECT_EQ(allumesSurLaLigne(0, 63), 0);
}

// ---- Real zone trees

// The flat sail with real parts, a seam across the panel plan at z = 5.05
// (panel above it "RED", below it "BLUE"), a batten and a seam in each of
// the other plans.
struct VoileReelle {
  VoileReelle() {
    v->InitPlans();
    // The lowest byte of the colour is red: 0x000000FF is drawn as (255, 0, 0) and 0x00FF0000 as
    // (0, 0, 255).
    v->listeGroupeTissu().Ajouter({"RED", "DACRON", "RED", 0x000000FF});
    v->listeGroupeTissu().Ajouter({"BLUE", "DACRON", "BLUE", 0x00FF0000});
    t_arbre_zones& coupe = racine(v->planCoupe());
    // At ten pixels per unit, 5.05 falls at 50.5, the middle of canvas row 50, rather than on the
    // border between two rows.
    essai_voile_zones::poserDroite(coupe, {0, 0, 5.05f}, {3, 0, 5.05f});
    for (int p = 0; p < 2; ++p) {
      // Which panel gets which index is not assumed. The upper panel's points all lie at 5.05 or
      // higher, while the foot pulls the lower one's mean below 5. The names are written in
      // another case than the groups', and the colour tests expect them to be matched all the
      // same.
      coupe.panneaux().f_liste_infosPanneaux.GetInfo(p).f_GroupeTissu = hauteur(coupe, p) > 5 ? "red" : "Blue";
    }
    // The seam type is what makes this line a batten; the anchors then count its two ends.
    essai_voile_zones::poserDroite(racine(v->planLattes()), {0, 0, 7}, {3, 0, 7})
        .SetTypeCouture(t_TypeCouture::H_Batten);
    essai_voile_zones::poserDroite(racine(v->planPatches()), {0, 0, 2}, {3, 0, 2});
    essai_voile_zones::poserDroite(racine(v->planKosmetik()), {0, 0, 3}, {3, 0, 3});
    essai_voile_zones::poserDroite(racine(v->planHabillage()), {0, 0, 8}, {3, 0, 8});
  }
  static t_arbre_zones& racine(t_planVoile* p_plan) {
    // Needs a plan with a real zone tree, because plan() is dereferenced.
    return racineArbreZones(*p_plan->plan());
  }
  // The mean height of a panel's outline.
  static float hauteur(t_arbre_zones& z, int p) {
    // The plain mean of the outline's points, not weighted by length, which is enough to tell the
    // upper panel from the lower. The outline must hold at least one point.
    const t_polygone_3d c = z.GetcontoursInternes3D(p);
    float s = 0;
    for (int i = 0; i < c.Count(); ++i) s += c[i].z;
    return s / static_cast<float>(c.Count());
  }

  // Declaration order matters: the scripted dialogs are installed before the sail is built and
  // removed after it is destroyed, so a message raised at either end reaches them.
  ScriptedDialogs dialogues;
  ScopedDialogs installes{dialogues};
  std::unique_ptr<t_VoileSk> v = t_VoileSk::createMoule(
      essai_squelette::squelette(kTriangle, essai_squelette::kPlat, essai_squelette::kPlat), nullptr);
};

TEST(t_VoileSkDessin, EveryRowOnRealZoneTrees) {
  VoileReelle r;
  t_VoileSk& v = *r.v;
  allumer(v, kTousLesInterrupteurs);
  const Noms noms = nomsDuGroupe(v.Maillage_3D());
  // Position of the first mesh with this name at or after p_depuis, or noms.size() when there is
  // none.
  const auto rang = [&](const std::string& p_nom, std::size_t p_depuis = 0) {
    const auto it = std::find(noms.begin() + static_cast<std::ptrdiff_t>(p_depuis), noms.end(), p_nom);
    return static_cast<std::size_t>(it - noms.begin());
  };
  // The plans' rows in the table's order: the batten plan's outline, the
  // panels, the panel plan's seams, the cosmetic seams, the patches (the
  // panel plan's internal ones, the patch plan's panels and seams), the
  // trim seams, the panel outlines and the battens.
  std::size_t r0 = rang("MaillageOutline");
  // Several plans use the same mesh name, so each search starts just past the previous hit. The
  // two "MaillageCoutures" in a row thus match two different rows, and other rows may lie between.
  const std::vector<std::string> suite{"MaillagePanneaux",        "MaillageCoutures", "MaillageCoutures",
                                       "MaillagePatchesInternes", "MaillagePanneaux", "MaillageCoutures",
                                       "MaillageCoutures",        "ee",               "MaillageLattes"};
  ASSERT_LT(r0, noms.size());
  for (const std::string& nom : suite) {
    SCOPED_TRACE(nom);
    const std::size_t r1 = rang(nom, r0 + 1);
    // Stops at a missing name; going on would start the next search past the end of the list.
    ASSERT_LT(r1, noms.size());
    r0 = r1;
  }
  // Building the meshes must not have raised a message to the user.
  EXPECT_TRUE(r.dialogues.calls().empty());

  // Row 18: a wire per panel in its group's colour.
  auto* contours = dynamic_cast<t_elt3d_complexe*>(v.planCoupe()->maillageContoursPanneaux());
  ASSERT_NE(contours, nullptr);
  // Colours are gathered first and then looked for, so the test does not depend on the order of
  // the panels.
  std::vector<t_coulRGB> couleurs;
  for (const auto& feuille : contours->elements()) {
    for (const auto& fil : dynamic_cast<t_elt3d_complexe&>(*feuille).elements()) couleurs.push_back(fil->couleur());
  }
  ASSERT_EQ(couleurs.size(), 2u);
  EXPECT_NE(std::find(couleurs.begin(), couleurs.end(), (t_coulRGB{255, 0, 0})), couleurs.end());
  EXPECT_NE(std::find(couleurs.begin(), couleurs.end(), (t_coulRGB{0, 0, 255})), couleurs.end());
  // The battens plan's seam is an anchor pair of its own.
  EXPECT_EQ(v.get_NomAncragesInduits().size(), 6u);
}

// The sail drawn upright (its x along the canvas, its height up), one
// canvas pixel a tenth of a unit, the luff on the first column's middle.
struct VoileReelleDessinee : ::testing::Test {
  VoileReelleDessinee() {
    // The sail's z goes to the canvas's y, and its y goes into the depth. The shift of 0.05 is
    // half a pixel, which brings the luff at x = 0 to the middle of column 0.
    r.v->SetPositionMaillage_3D_sansLeCalculer(matriceRepere({0.05f, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}));
    // Four units over 40 columns and ten over 100 rows give a tenth of a unit per pixel both ways.
    gl.setOrthographic(0, 4, 0, 10, -10, 10);
  }
  // Draws one element on a cleared canvas. An element taken from a plan knows nothing of the
  // group's placement, so its frame has to be passed in p_repere; the display group applies its
  // own.
  GLPixels dessiner(t_element3D& p_element, const t_mat44& p_repere = matriceTranslation({})) {
    gl.clear(0, 0, 0);
    // Green is neither panel's colour, so a panel drawn in the current colour would not pass for
    // red or blue.
    glColor3f(0, 1, 0);
    p_element.glDessiner3d_Tout(p_repere, t_ensemble_a_dessiner::tout(), false, false, true, true, false, true,
                                false, 0);
    return gl.readPixels();
  }
  static std::array<int, 3> rgb(const gltest::Rgba& p) { return {p[0], p[1], p[2]}; }
  // Lit pixels of canvas row p_y from column p_x0 to p_x1.
  static int allumes(const GLPixels& px, int p_y, int p_x0, int p_x1) {
    int n = 0;
    for (int x = p_x0; x <= p_x1; ++x) n += gltest::pixel(px, {x, p_y}) != gltest::kNoir;
    return n;
  }

  VoileReelle r;
  OffscreenGLContext gl{40, 100};
};

TEST_F(VoileReelleDessinee, PanelsCarryTheirGroupsColour) {
  r.v->Setvisu_maillage_panneaux(true);
  const GLPixels px = dessiner(r.v->Maillage_3D());
  // Pixel (5, 75) is x = 0.5, z = 7.55 on the sail, above the seam at 5.05; (15, 25) is z = 2.55,
  // below it. At z = 7.55 the straight line from clew to aft head is at about x = 1.1, so column
  // 35 lies well outside.
  EXPECT_EQ(rgb(gltest::pixel(px, {5, 75})), (std::array<int, 3>{255, 0, 0}));  // above the seam
  EXPECT_EQ(rgb(gltest::pixel(px, {15, 25})), (std::array<int, 3>{0, 0, 255}));  // below it
  EXPECT_EQ(rgb(gltest::pixel(px, {35, 75})), (std::array<int, 3>{0, 0, 0}));    // beyond the leech
}

TEST_F(VoileReelleDessinee, SeamRowDrawsWhereTheSeamsAre) {
  r.v->Setvisu_maillage_coutures(true);
  t_elt3d_complexe& groupe = r.v->Maillage_3D();
  // The panel plan's seam mesh alone, placed as the group places it.
  t_element3D* coutures = r.v->planCoupe()->maillageCoutures();
  // The pointer is dereferenced next, so a missing mesh ends the test here.
  ASSERT_NE(coutures, nullptr);
  const GLPixels seule = dessiner(*coutures, groupe.position());
  // At the seam's height the leech is near x = 2.1, about column 21, so columns 2 to 18 lie within
  // the sail. Rows 75 and 25 cross no seam and must be black over the full width.
  EXPECT_GE(allumes(seule, 50, 2, 18), 15);  // along z = 5
  EXPECT_EQ(allumes(seule, 75, 0, 39), 0);
  EXPECT_EQ(allumes(seule, 25, 0, 39), 0);
  // The whole group: the seam and the panel outlines, nothing inside the
  // panels.
  const GLPixels tout = dessiner(r.v->Maillage_3D());
  EXPECT_GE(allumes(tout, 50, 2, 18), 15);
  // The seam switch also brings the panel outlines, which light the luff and the leech. The
  // columns checked therefore stay between them: the leech is near column 11 on row 75 and near
  // column 30 on row 25.
  EXPECT_EQ(allumes(tout, 75, 3, 8), 0);
  EXPECT_EQ(allumes(tout, 25, 3, 20), 0);
  EXPECT_NE(gltest::pixel(tout, {0, 75}), gltest::kNoir);  // the luff, an outline's side
}

}  // namespace Unit_VoileSkDessinTest
