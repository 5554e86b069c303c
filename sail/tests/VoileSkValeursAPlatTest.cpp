// The sail's flat values: the lazily computed flat data and the rounds of
// its edges, the corner angles on a plane and on a cylinder-shaped mould,
// the completed material groups and the panel descriptions, and what the
// design variables read of them. The sails are read from their file, as a
// sail is: their shape then reaches the mould.

#include "sail/voile/kv_variablesVoileSk.h"
#include "sail/voile/kv_voileSk.h"

#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "seams/tests/BandesEssai.h"
#include "seams/tests/PlanDeCoupeEssai.h"
#include "seams/plan/kv_PlanDeCoupe.h"
#include "settings/config/UnitZovuzareDediroru.h"
#include "surface/blocks/kv_infoPanneau.h"
#include "surface/sailfile/kv_streamFlux.h"
#include "surface/shape/kv_skeleton.h"
#include "surface/tests/SqueletteEssai.h"
#include "zones/plan/kv_descriptionsPanneaux.h"
#include "zones/tree/kv_groupeTissu.h"
#include "zones/tree/kv_zones.h"

#include "sail/tests/ValeursVariablesEssai.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace Unit_VoileSkValeursAPlatTest {

// A sail with its five plans and one material group "BODY", written and
// read back.
std::unique_ptr<t_VoileSk> voileLue(const t_triangle& p_triangle, const essai_squelette::t_params& p_pied,
                                    const essai_squelette::t_params& p_tete) {
  auto nue = t_VoileSk::createMoule(essai_squelette::squelette(p_triangle, p_pied, p_tete), nullptr);
  nue->InitPlans();
  nue->listeGroupeTissu().Ajouter({"BODY", "DACRON", "WHITE", 0xFFFFFF});
  t_fluxKVMemoire fichier;
  nue->Ecrire_StreamVoile(fichier, "");
  t_fluxKVMemoire flux(fichier.octets());
  auto v = std::make_unique<t_VoileSk>();
  EXPECT_TRUE(v->Charger_Voile(flux, {OCV_ALL}, false, true, true, true));
  return v;
}

std::unique_ptr<t_VoileSk> rectanglePlat() {
  return voileLue(essai_squelette::kRectangle, essai_squelette::kPlat, essai_squelette::kPlat);
}

t_arbre_zones& racineDe(t_planVoile* p_plan) { return racineArbreZones(*p_plan->plan()); }

t_liste_polygone_2d segments(std::initializer_list<std::pair<t_vect2, t_vect2>> p_segments) {
  t_liste_polygone_2d liste;
  for (const auto& [a, b] : p_segments) liste.Ajouter(std::make_unique<t_polygone_2d>(std::vector<t_vect2>{a, b}));
  return liste;
}

TEST(t_VoileSkValeursAPlat, RoundDescriptionSignsAndChord) {
  const t_polygone_2d bord({{0, 0}, {0.1f, 5}, {0, 10}});  // chord 10
  const t_polygone_2d sansCorde({{0, 0}, {1, 1}, {0, 0}});
  struct Cas {
    const char* nom;
    const t_polygone_2d* bord;
    int signe;
    std::pair<t_vect2, t_vect2> creux;
    t_vect2 attendu;
  };
  const Cas cas[] = {
      {"depth along +x, sign -1", &bord, -1, {{0, 5}, {0.3f, 5}}, {-3, -0.3f}},
      {"depth along +x, sign +1", &bord, 1, {{0, 5}, {0.3f, 5}}, {3, 0.3f}},
      {"depth along -x, sign +1", &bord, 1, {{0, 5}, {-0.3f, 5}}, {-3, -0.3f}},
      {"no x component counts as +1", &bord, -1, {{0, 5}, {0, 5.3f}}, {3, 0.3f}},
      {"edge without chord", &sansCorde, -1, {{0, 5}, {0.3f, 5}}, {0, -0.3f}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_liste_vect2 sortie;
    sortie.Ajouter({7, 7});  // replaced, not added to
    t_VoileSk::calculerDescriptionRond(segments({c.creux, c.creux}), *c.bord, c.signe, sortie);
    ASSERT_EQ(sortie.Count(), 2);
    for (int k = 0; k < 2; ++k) {
      EXPECT_NEAR(sortie[k].x, c.attendu.x, 1e-5f);
      EXPECT_NEAR(sortie[k].y, c.attendu.y, 1e-6f);
    }
  }
}

TEST(t_VoileSkValeursAPlat, FlatDataIsComputedOnceAtFirstReadAndAgainAfterANewSliceCount) {
  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  std::unique_ptr<t_VoileSk> v = rectanglePlat();
  v->SetslicesNumber(4);
  ASSERT_FALSE(v->plans_a_plat_ok());

  // The first read computes every value.
  const t_polygone_2d& tetiere = v->GetTetiereAfterBroadseaming();
  EXPECT_TRUE(v->plans_a_plat_ok());
  EXPECT_NEAR(tetiere.longueur_dev(), 4.0f, 5e-3f);
  t_plan_de_coupe* horiz = v->GetplanDePinceHorizBeforeBroadseaming();
  t_plan_de_coupe* vert = v->GetplanDePinceVertBeforeBroadseaming();
  t_plan_de_coupe* apres = v->GetplanDePinceAfterBroadseaming();
  ASSERT_TRUE(horiz && vert && apres);
  for (const t_liste_polygone_2d* creux :
       {&v->GetlistePolyCreuxChuteBefore(), &v->GetlistePolyCreuxGuindantBefore(), &v->GetlistePolyCreuxBordureBefore(),
        &v->GetlistePolyCreuxTetiereBefore(), &v->GetlistePolyCreuxChuteAfter(), &v->GetlistePolyCreuxGuindantAfter(),
        &v->GetlistePolyCreuxBordureAfter(), &v->GetlistePolyCreuxTetiereAfter()})
    EXPECT_EQ(creux->Count(), 3);
  for (const t_liste_vect2* rond :
       {&v->GetDescriptionRondChuteBeforeBroadseaming(), &v->GetDescriptionRondGuindantBeforeBroadseaming(),
        &v->GetDescriptionRondBordureBeforeBroadseaming(), &v->GetDescriptionRondTetiereBeforeBroadseaming(),
        &v->GetDescriptionRondChuteAfterBroadseaming(), &v->GetDescriptionRondGuindantAfterBroadseaming(),
        &v->GetDescriptionRondBordureAfterBroadseaming(), &v->GetDescriptionRondTetiereAfterBroadseaming()}) {
    ASSERT_EQ(rond->Count(), 3);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR((*rond)[k].y, 0.0f, 5e-3f);  // a flat sail has no round
  }
  for (const t_polygone_2d* bord :
       {&v->GetchuteBeforeBroadseaming(), &v->GetguindantBeforeBroadSeaming(), &v->GetChuteAfterBroadseaming(),
        &v->GetGuindantAfterBroadseaming()})
    EXPECT_NEAR(bord->longueur_dev(), 10.0f, 5e-3f);
  for (const t_polygone_2d* bord : {&v->GetBordureBeforeBroadseaming(), &v->GetTetiereBeforeBroadseaming(),
                                    &v->GetBordureAfterBroadseaming()})
    EXPECT_NEAR(bord->longueur_dev(), 4.0f, 5e-3f);
  EXPECT_EQ(v->Getliste_couturesDevBeforeHoriz().Count(), 8);
  EXPECT_GT(v->Getliste_couturesDevBeforeVert().Count(), 0);
  EXPECT_EQ(v->Getliste_polyResultBeforeVert().Count(), 6);
  EXPECT_GT(v->Getliste_polyResultBeforeHoriz().Count(), 0);

  // Later reads compute nothing: a new computation would make new plans
  // while the old ones still stand.
  EXPECT_EQ(v->GetplanDePinceHorizBeforeBroadseaming(), horiz);
  EXPECT_EQ(v->GetplanDePinceVertBeforeBroadseaming(), vert);
  EXPECT_EQ(v->GetplanDePinceAfterBroadseaming(), apres);
  EXPECT_EQ(&v->GetTetiereAfterBroadseaming(), &tetiere);

  // A new slice count drops it all; the next read computes it for 3.
  v->SetslicesNumber(3);
  EXPECT_FALSE(v->plans_a_plat_ok());
  EXPECT_NEAR(v->GetchuteBeforeBroadseaming().longueur_dev(), 10.0f, 5e-3f);
  EXPECT_TRUE(v->plans_a_plat_ok());
  EXPECT_EQ(v->GetlistePolyCreuxChuteBefore().Count(), 2);
  EXPECT_EQ(v->GetDescriptionRondTetiereAfterBroadseaming().Count(), 2);
  EXPECT_TRUE(dialogues.calls().empty());
}

// The angle at b between a and c.
float angleEn(const t_vect3& a, const t_vect3& b, const t_vect3& c) {
  return angleVecteurs3d(difference3d(b, a), difference3d(b, c));
}

TEST(t_VoileSkValeursAPlat, CornerAnglesOnAPlaneAreTheOutlinesAngles) {
  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  // Tack, head, clew, peak of a trapezoid in the plane y = 0.
  const t_triangle T{{0, 0, 0}, {0.5f, 0, 10}, {4, 0, 0}, {2.5f, 0, 10}};
  std::unique_ptr<t_VoileSk> v = voileLue(T, essai_squelette::kPlat, essai_squelette::kPlat);
  constexpr float kTol = 2e-3f;
  EXPECT_NEAR(v->GetTackAngle(), angleEn(T.ecoute, T.amure, T.drisse), kTol);
  EXPECT_NEAR(v->GetClewAngle(), angleEn(T.amure, T.ecoute, T.corne), kTol);
  EXPECT_NEAR(v->GetHeadFwdAngle(), angleEn(T.amure, T.drisse, T.corne), kTol);
  EXPECT_NEAR(v->GetHeadAftAngle(), angleEn(T.drisse, T.corne, T.ecoute), kTol);
  // Across the head: the angle between luff and leech.
  const float entreGuindantEtChute = angleVecteurs3d(difference3d(T.amure, T.drisse), difference3d(T.ecoute, T.corne));
  EXPECT_NEAR(v->GetHeadAngle(), entreGuindantEtChute, kTol);
  EXPECT_TRUE(dialogues.calls().empty());
}

TEST(t_VoileSkValeursAPlat, CornerAnglesOnACylinderAreCloseToTheUnrolledOutlines) {
  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  // The same curve at foot and head over straight luff and leech: the mould
  // is a cylinder, unrolled a rectangle with parallel luff and leech.
  std::unique_ptr<t_VoileSk> v = voileLue(essai_squelette::kRectangle, essai_squelette::kP, essai_squelette::kP);
  constexpr float kTol = 0.02f;
  for (const float angle : {v->GetTackAngle(), v->GetClewAngle(), v->GetHeadFwdAngle(), v->GetHeadAftAngle()})
    EXPECT_NEAR(angle, kPi / 2, kTol);
  EXPECT_NEAR(v->GetHeadAngle(), 0.0f, kTol);
}

TEST(t_VoileSkValeursAPlat, NoGeodesicNoAngle) {
  t_VoileSk sansForme;
  std::unique_ptr<t_VoileSk> sansPlans = t_VoileSk::createMoule(
      essai_squelette::squelette(essai_squelette::kRectangle, essai_squelette::kPlat, essai_squelette::kPlat),
      nullptr);
  for (t_VoileSk* v : {&sansForme, sansPlans.get()}) {
    for (const float angle :
         {v->GetTackAngle(), v->GetClewAngle(), v->GetHeadFwdAngle(), v->GetHeadAftAngle(), v->GetHeadAngle()})
      EXPECT_EQ(angle, -1.0f);
  }
}

TEST(t_VoileSkValeursAPlat, GroupsInUseCompleteTheListWithADefaultGroup) {
  std::unique_ptr<t_VoileSk> v = rectanglePlat();
  t_listeInfoPanneau& infos = racineDe(v->planCoupe()).panneaux().f_liste_infosPanneaux;
  ASSERT_GT(infos.Count(), 0);
  infos.GetInfo(0).f_GroupeTissu = "Spinnaker";
  const t_listeGroupTissu& liste = v->GetListeGroupeTissu();
  ASSERT_EQ(liste.Count(), 2);
  EXPECT_EQ(liste.GetGroupe(0).nom, "BODY");
  const t_groupTissu ajoute = liste.GetGroupe(1);
  EXPECT_EQ(ajoute.nom, "SPINNAKER");
  EXPECT_EQ(ajoute.tissu, "Default");
  EXPECT_EQ(ajoute.nomCouleur, "");
  EXPECT_EQ(ajoute.couleur, 89 | (89 << 8) | (127 << 16));
  // A name the list holds in another case adds nothing.
  infos.GetInfo(0).f_GroupeTissu = "body";
  EXPECT_EQ(v->GetListeGroupeTissu().Count(), 2);
}

TEST(t_VoileSkValeursAPlat, MergeAppendsUnderANewNameWhatClashesAndReportsIt) {
  t_VoileSk v;
  v.listeGroupeTissu().Ajouter({"BODY", "DACRON", "WHITE", 0xFFFFFF});
  t_listeGroupTissu fichier;
  fichier.Ajouter({"body", "DACRON", "WHITE", 0x000000});  // another colour
  fichier.Ajouter({"Body", "dacron ", "white", 0xFFFFFF});  // the same group
  fichier.Ajouter({"LEECH", "MYLAR", "", 0x0000FF});
  std::vector<std::string> anciens, nouveaux;
  v.MergeListeGroupTissu(fichier, anciens, nouveaux);
  EXPECT_EQ(anciens, std::vector<std::string>{"body"});
  EXPECT_EQ(nouveaux, std::vector<std::string>{"body_"});
  const t_listeGroupTissu& liste = v.listeGroupeTissu();
  ASSERT_EQ(liste.Count(), 3);
  EXPECT_EQ(liste.GetGroupe(1), (t_groupTissu{"body_", "DACRON", "WHITE", 0x000000}));
  EXPECT_EQ(liste.GetGroupe(2).nom, "LEECH");
}

// The sail's plans on fake zone trees whose root holds the meshes the test
// gives it: their panels develop, and carry no per-panel information.
struct PartiesEssai : t_fabriquePartiesVoile {
  explicit PartiesEssai(essai_plans::FabriqueEssai& p_fabrique) : fabrique(p_fabrique) {}
  std::unique_ptr<t_planVoile> creerPlan(t_interfaceVoile* p_voile, int p_type) override {
    return planVoileReel(std::make_unique<t_plan_de_coupe>(p_voile, p_type, fabrique));
  }
  std::unique_ptr<t_fourreauVoile> creerFourreau(t_interfaceVoile* p_voile) override {
    return partiesVoileReelles()->creerFourreau(p_voile);
  }
  essai_plans::FabriqueEssai& fabrique;
};

// The rectangle 1 wide and 0.5 high at (x0, 0) on a flat mould, one panel.
std::unique_ptr<t_3dAdevelopper> rectangle(float x0) {
  using essai_bandes::segment;
  return essai_bandes::maillage(
      {{segment({x0, 0, 0}, {x0 + 1, 0, 0}, 11), segment({x0, 0.5f, 0}, {x0 + 1, 0.5f, 0}, 11)}});
}

std::unique_ptr<t_VoileSk> voileEssai(essai_plans::FabriqueEssai& p_fabrique) {
  auto v = t_VoileSk::createMoule(
      essai_squelette::squelette(essai_squelette::kRectangle, essai_squelette::kPlat, essai_squelette::kPlat),
      nullptr, std::make_unique<PartiesEssai>(p_fabrique));
  v->InitPlans();
  return v;
}

TEST(t_VoileSkValeursAPlat, PanelDescriptionsAndTheHoldersList) {
  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  essai_plans::FabriqueEssai fabrique;
  const std::unique_ptr<t_VoileSk> voile = voileEssai(fabrique);
  t_VoileSk& v = *voile;
  essai_plans::racine(*v.PlanDeCoupe()).ajouterMaillage(rectangle(0), false);
  essai_plans::racine(*v.PlanDeCoupe()).ajouterMaillage(rectangle(2), false);

  const std::shared_ptr<const t_ListeDescriptionsPanneaux> premiere = v.GetListeDescriptionsPanneaux();
  for (const auto& c : dialogues.calls()) ADD_FAILURE() << c.text << c.message.text;
  ASSERT_EQ(premiere->Count(), 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    // Panels without information: no group, one piece, not turned over.
    const t_descriptionPanneau& d = premiere->GetDescription(i);
    EXPECT_EQ(d.groupTissu, "");
    EXPECT_EQ(d.quantite, 1);
    EXPECT_FALSE(d.flip);
    EXPECT_NEAR(d.Surface, 0.5f, 1e-3f);
    EXPECT_NEAR(std::max(d.Largeur, d.Hauteur), 1.0f, 1e-3f);
    EXPECT_NEAR(std::min(d.Largeur, d.Hauteur), 0.5f, 1e-3f);
    EXPECT_EQ(d.coins.Count(), 4);
  }
  // The plans are asked without internal elements, and the flag comes back.
  EXPECT_FALSE(v.planCoupe()->planDeCoupe()->calculPanneauSansElementsInternes());

  // The next read builds a new list; the one handed out before stays its
  // holder's.
  const std::shared_ptr<const t_ListeDescriptionsPanneaux> seconde = v.GetListeDescriptionsPanneaux();
  EXPECT_NE(seconde, premiere);
  ASSERT_EQ(seconde->Count(), 2);
  EXPECT_NEAR(premiere->SurfaceTotale(false), 1.0f, 2e-3f);
  EXPECT_EQ(premiere->GetDescription(1).nomPanneau, seconde->GetDescription(1).nomPanneau);
}

TEST(t_VoileSkValeursAPlat, APlanThatDoesNotDevelopGivesNoDescriptionAndItsFlagBack) {
  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  essai_plans::FabriqueEssai fabrique;
  const std::unique_ptr<t_VoileSk> voile = voileEssai(fabrique);
  t_VoileSk& v = *voile;
  essai_plans::racine(*v.PlanDeCoupe()).ajouterMaillage(rectangle(0), false);
  // Lines of different lengths do not develop.
  essai_plans::racine(*v.PlanDeCoupe())
      .ajouterMaillage(essai_bandes::maillage({{essai_bandes::segment({0, 0, 0}, {1, 0, 0}, 3),
                                                essai_bandes::segment({0, 1, 0}, {1, 1, 0}, 4)}}),
                       true);
  const auto liste = v.GetListeDescriptionsPanneaux();
  EXPECT_FALSE(v.planCoupe()->planDeCoupe()->calculPanneauSansElementsInternes());
  EXPECT_EQ(liste->Count(), 0);
  EXPECT_EQ(dialogues.calls().size(), 1u);  // the failure is shown once
}

using essai_variables::reelDe;

TEST(t_VoileSkValeursAPlat, DesignVariablesReadTheFlatValues) {
  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  std::unique_ptr<t_VoileSk> v = rectanglePlat();
  v->SetslicesNumber(4);
  racineDe(v->planCoupe()).panneaux().f_liste_infosPanneaux.GetInfo(0).f_GroupeTissu = "BODY";
  t_variablesVoileSk vue{*v};
  t_ZovuzareDediroru app;
  app.f_OnGetSelectedVoileVariables = [&vue] { return &vue; };
  const auto valeur = [&app](const std::string& p_nom) { return essai_variables::valeurDe(app, p_nom); };
  EXPECT_NEAR(reelDe(valeur("TackAngle")), 90.0, 0.1);
  EXPECT_NEAR(reelDe(valeur("HeadAngle")), 0.0, 0.1);
  EXPECT_EQ(std::get<std::int32_t>(valeur("MaterialsNumber")), 1);
  EXPECT_EQ(std::get<std::string>(valeur("Material0Id")), "BODY");
  EXPECT_EQ(std::get<std::string>(valeur("Material1Id")), "");
  for (const char* nom : {"LuffBeforeBroadseamingRefLength", "LuffAfterBroadseamingRefLength",
                          "LeechBeforeBroadseamingRefLength", "LeechAfterBroadseamingRefLength"})
    EXPECT_NEAR(reelDe(valeur(nom)), 10.0, 5e-3) << nom;
  EXPECT_NEAR(reelDe(valeur("FootAfterBroadseamingRefLength")), 4.0, 5e-3);
  // A flat sail: no broadseaming on any of its three slices.
  for (const char* nom : {"LuffBeforeBroadseamingValue0", "LeechAfterBroadseamingValue2"})
    EXPECT_NEAR(reelDe(valeur(nom)), 0.0, 5e-3) << nom;
  EXPECT_EQ(std::get<std::string>(valeur("LuffBeforeBroadseamingValue3")), "");

  // Pointers handed out are the sail's own.
  EXPECT_EQ(vue.BordAPlat(t_bordAPlatVariables::ChuteApres), &v->GetChuteAfterBroadseaming());
  EXPECT_EQ(vue.PolyCreux(t_bordAPlatVariables::BordureApres, 1), &v->GetlistePolyCreuxBordureAfter().GET_element(1));
  EXPECT_EQ(vue.PolyCreux(t_bordAPlatVariables::BordureApres, 3), nullptr);
}

}  // namespace Unit_VoileSkValeursAPlatTest
