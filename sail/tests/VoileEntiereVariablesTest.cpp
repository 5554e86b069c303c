// A whole sail through the design variables, on real zone trees: a flat
// triangle with two battens, a reef and panels of two material groups; the
// broadseam values of developable and of doubly curved moulds; the reef
// triangle from the trim plan's reef seams; the script variables of the
// five trees.

#include "sail/voile/kv_variablesVoileSk.h"
#include "sail/voile/kv_voileSk.h"

#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "seams/plan/kv_PlanDeCoupe.h"
#include "settings/config/UnitZovuzareDediroru.h"
#include "surface/blocks/kv_infoPanneau.h"
#include "surface/sailfile/kv_streamFlux.h"
#include "surface/shape/kv_skeleton.h"
#include "surface/tests/SqueletteEssai.h"
#include "zones/plan/kv_descriptionsPanneaux.h"
#include "zones/tests/VoileZonesEssai.h"
#include "zones/tree/kv_groupeTissu.h"
#include "zones/tree/kv_zones.h"

#include "sail/tests/ValeursVariablesEssai.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Unit_VoileEntiereVariablesTest {

// Tack, head, clew, peak of a flat triangle in the plane y = 0, the peak
// on the head: the head panel ends in a point.
const t_triangle kTriangle{{0, 0, 0}, {0, 0, 10}, {4, 0, 0}, {0, 0, 10}};
constexpr double kAireTriangle = 0.5 * 4 * 10;

// The leech at height z.
float xChute(float z) { return 4.0f - 0.4f * z; }

t_arbre_zones& racineDe(t_interfacePlanDeCoupe* p_plan) {
  return racineArbreZones(*p_plan);
}

// A seam across the root zone of a plan at height z, drawn from the luff
// (or from the leech), of the given kind.
t_couture& ajouterCouture(t_interfacePlanDeCoupe* p_plan, float z, bool p_depuisGuindant, t_TypeCouture p_type) {
  t_arbre_zones& zone = racineDe(p_plan);
  const t_vect2 g = zone.Getcontour().Projeter_Point3d_Sur_PlanRef({0, 0, z});
  const t_vect2 c = zone.Getcontour().Projeter_Point3d_Sur_PlanRef({1, 0, z});
  auto couture = p_depuisGuindant ? essai_voile_zones::coutureLe(zone, g, difference2d(g, c), 0.0f)
                                  : essai_voile_zones::coutureLe(zone, c, difference2d(c, g), 0.0f);
  couture->SetTypeCouture(p_type);
  // As drawn in the editor: a rebuild keeps its ends where they are.
  couture->MAJDispoContraintesSelonPositionCourante();
  zone.ajouter_couture(std::move(couture));
  return zone.GetCouture(zone.NbCoutures() - 1);
}

// The sail written to its file and read back, as a sail is opened.
std::unique_ptr<t_VoileSk> relue(const t_VoileSk& p_voile) {
  t_fluxKVMemoire fichier;
  p_voile.Ecrire_StreamVoile(fichier, "");
  t_fluxKVMemoire flux(fichier.octets());
  auto v = std::make_unique<t_VoileSk>();
  EXPECT_TRUE(v->Charger_Voile(flux, {OCV_ALL}, false, true, true, true));
  return v;
}

std::unique_ptr<t_VoileSk> voileVide(const t_triangle& p_triangle, const essai_squelette::t_params& p_pied,
                                     const essai_squelette::t_params& p_tete) {
  auto v = t_VoileSk::createMoule(essai_squelette::squelette(p_triangle, p_pied, p_tete), nullptr);
  v->InitPlans();
  return v;
}

using essai_variables::entierDe;
using essai_variables::reelDe;
using essai_variables::texte;

// The design variables of one sail, selected.
struct Variables {
  explicit Variables(t_VoileSk& p_voile) : vue(p_voile) {
    app.f_OnGetSelectedVoileVariables = [this] { return &vue; };
  }
  t_valeurVariable operator()(const std::string& p_nom) { return essai_variables::valeurDe(app, p_nom); }
  t_variablesVoileSk vue;
  t_ZovuzareDediroru app;
};

TEST(VoileEntiere, FlatTriangleWithBattensAReefAndTwoMaterials) {
  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  std::unique_ptr<t_VoileSk> dessin = voileVide(kTriangle, essai_squelette::kPlat, essai_squelette::kPlat);
  ajouterCouture(dessin->PlanDeCoupe(), 3, true, t_TypeCouture::H_Null);
  ajouterCouture(dessin->PlanDeCoupe(), 6, false, t_TypeCouture::H_Null);
  ajouterCouture(dessin->PlanDeLattes(), 4, true, t_TypeCouture::H_FullBatten);
  ajouterCouture(dessin->PlanDeLattes(), 7, false, t_TypeCouture::H_Batten);
  ajouterCouture(dessin->PlanHabillage(), 2, false, t_TypeCouture::H_Ris);
  dessin->listeGroupeTissu().Ajouter({"BODY", "DACRON", "WHITE", 0xFFFFFF});
  dessin->listeGroupeTissu().Ajouter({"HEAD", "MYLAR", "GREY", 0x808080});
  std::unique_ptr<t_VoileSk> voile = relue(*dessin);
  dessin.reset();

  // Panels from the foot up: two of BODY, the head panel of HEAD.
  t_listeInfoPanneau& infos = racineDe(voile->PlanDeCoupe()).panneaux().f_liste_infosPanneaux;
  ASSERT_EQ(infos.Count(), 3);
  for (int i = 0; i < infos.Count(); ++i) infos.GetInfo(i).f_GroupeTissu = i < 2 ? "BODY" : "HEAD";
  Variables valeur(*voile);

  EXPECT_NEAR(reelDe(valeur("MouldArea")), kAireTriangle, 1e-3);
  const auto descriptions = voile->GetListeDescriptionsPanneaux();
  ASSERT_EQ(descriptions->Count(), 3);
  double somme = 0;
  for (int i = 0; i < descriptions->Count(); ++i) somme += descriptions->GetDescription(i).Surface;
  EXPECT_NEAR(reelDe(valeur("ClothArea")), somme, 1e-3);
  EXPECT_NEAR(somme, kAireTriangle, 0.01 * kAireTriangle);

  EXPECT_NEAR(reelDe(valeur("TackAngle")), 90.0, 0.2);
  EXPECT_NEAR(reelDe(valeur("ClewAngle")), std::atan2(10.0, 4.0) * 180 / kPi, 0.2);

  EXPECT_EQ(entierDe(valeur("BattensNumber")), 2);
  EXPECT_EQ(texte(valeur("Batten0Type")), "Full");
  EXPECT_EQ(texte(valeur("Batten1Type")), "Short");
  EXPECT_EQ(entierDe(valeur("ReefsNumber")), 1);
  struct Position {
    const char* nom;
    float z;
  };
  for (const Position& p : {Position{"Batten0", 4}, Position{"Batten1", 7}, Position{"Reef0", 2}}) {
    SCOPED_TRACE(p.nom);
    const std::string nom = p.nom;
    EXPECT_NEAR(reelDe(valeur(nom + "LeechPos")), std::hypot(4.0 - xChute(p.z), p.z), 2e-3);
    EXPECT_NEAR(reelDe(valeur(nom + "LuffPos")), p.z, 2e-3);
  }
  EXPECT_NEAR(reelDe(valeur("Batten0Length")), xChute(4), 2e-3);
  EXPECT_EQ(texte(valeur("Reef1LuffPos")), "");

  EXPECT_EQ(entierDe(valeur("MaterialsNumber")), 2);
  EXPECT_EQ(texte(valeur("Material0Id")), "BODY");
  EXPECT_EQ(texte(valeur("Material1Id")), "HEAD");
  EXPECT_EQ(texte(valeur("Material1Ref")), "MYLAR");
  EXPECT_EQ(texte(valeur("Material2Id")), "");
  EXPECT_EQ(entierDe(valeur("Material0NbPanels")), 2);
  EXPECT_EQ(entierDe(valeur("Material1NbPanels")), 1);
  EXPECT_NEAR(reelDe(valeur("Material0Area")) + reelDe(valeur("Material1Area")), somme, 1e-3);
  // The head panel: the triangle above the seam at 6, its three corners
  // as far apart as its sides.
  EXPECT_NEAR(reelDe(valeur("Material1Area")), 0.5 * xChute(6) * 4, 0.01);
  int tetes = 0;
  for (int i = 0; i < descriptions->Count(); ++i) {
    const t_descriptionPanneau& d = descriptions->GetDescription(i);
    if (d.groupTissu != "HEAD") continue;
    ++tetes;
    ASSERT_EQ(d.distancesCoins.Count(), 3);
    std::vector<double> cotes(d.distancesCoins.begin(), d.distancesCoins.end());
    std::sort(cotes.begin(), cotes.end());
    EXPECT_NEAR(cotes[0], xChute(6), 2e-3);
    EXPECT_NEAR(cotes[1], 4.0, 2e-3);
    EXPECT_NEAR(cotes[2], std::hypot(xChute(6), 4.0), 2e-3);
  }
  EXPECT_EQ(tetes, 1);
  for (const auto& c : dialogues.calls()) ADD_FAILURE() << c.text << c.message.text;
}

// The length of the foot, from many points along it.
double longueurBordure(const t_skeleton& p_squelette) {
  constexpr int n = 2000;
  double l = 0;
  t_vect3 precedent = p_squelette.contour().Pt_Bordure_a(0);
  for (int i = 1; i <= n; ++i) {
    const t_vect3 p = p_squelette.contour().Pt_Bordure_a(static_cast<float>(i) / n);
    l += distance3d(precedent, p);
    precedent = p;
  }
  return l;
}

// A plane and a cylinder (the same curve at foot and head over straight
// luff and leech) are developable: no broadseam, and each seam's reference
// length is the length of the mould's horizontal section, the foot's.
TEST(VoileEntiere, DevelopableMouldsHaveNoBroadseam) {
  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  for (const auto& [nom, pied] : {std::pair{"plane", essai_squelette::kPlat}, std::pair{"cylinder", essai_squelette::kP}}) {
    SCOPED_TRACE(nom);
    std::unique_ptr<t_VoileSk> voile = relue(*voileVide(essai_squelette::kRectangle, pied, pied));
    voile->SetslicesNumber(4);
    Variables valeur(*voile);
    // Read before any computation: no value.
    EXPECT_EQ(texte(valeur("Broadseam0Max")), "");
    valeur.app.CalcVariableResults();
    const double section = longueurBordure(*voile->skeleton());
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const std::string b = "Broadseam" + std::to_string(i);
      EXPECT_NEAR(reelDe(valeur(b + "Max")), 0.0, 1e-5);
      EXPECT_NEAR(reelDe(valeur(b + "_RefLength")), section, 2e-4 * section);
    }
    EXPECT_EQ(texte(valeur("Broadseam3Max")), "");

    // The splines are those of the horizontal flat plan's seams.
    t_arbre_zones& arbre = racineDe(voile->GetplanDePinceHorizBeforeBroadseaming());
    ASSERT_EQ(arbre.NbCoutures(), 3);
    EXPECT_EQ(valeur.vue.SplinePince(1), &arbre.GetSplinePince(1));
    EXPECT_EQ(valeur.vue.SplinePince(3), nullptr);
    EXPECT_EQ(valeur.vue.SplinePince(-1), nullptr);
  }
  for (const auto& c : dialogues.calls()) ADD_FAILURE() << c.text << c.message.text;
}

// A curved foot under a straight head: the panels between the slices do
// not lie flat, their seams are broadseamed; each depth along the seam is
// a share of the deepest one.
TEST(VoileEntiere, ACurvedFootUnderAStraightHeadIsBroadseamed) {
  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  std::unique_ptr<t_VoileSk> voile =
      relue(*voileVide(essai_squelette::kRectangle, essai_squelette::kP, essai_squelette::kPlat));
  voile->SetslicesNumber(4);
  Variables valeur(*voile);
  valeur.app.CalcVariableResults();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const std::string b = "Broadseam" + std::to_string(i);
    // Developable moulds stay below 1e-6.
    EXPECT_GT(std::fabs(reelDe(valeur(b + "Max"))), 1e-4);
    const double pos = reelDe(valeur(b + "MaxPos"));
    EXPECT_GT(pos, 0.0);
    EXPECT_LT(pos, 1.0);
    for (const char* r : {"_20p", "_40p", "_60p", "_80p"}) {
      const double part = reelDe(valeur(b + r));
      EXPECT_GT(part, 0.0) << r;
      EXPECT_LE(part, 1.001) << r;
    }
  }
  for (const auto& c : dialogues.calls()) ADD_FAILURE() << c.text << c.message.text;
}

TEST(VoileEntiere, ReefTrianglesFollowTheTrimPlansReefsFromTheFootUp) {
  std::unique_ptr<t_VoileSk> voile = voileVide(kTriangle, essai_squelette::kPlat, essai_squelette::kPlat);
  ajouterCouture(voile->PlanHabillage(), 6, true, t_TypeCouture::H_Ris);
  ajouterCouture(voile->PlanHabillage(), 2, false, t_TypeCouture::H_Ris);
  ajouterCouture(voile->PlanHabillage(), 4, true, t_TypeCouture::H_BandeVisu);
  for (const auto& [ris, z] : {std::pair{0, 2.0f}, std::pair{1, 6.0f}}) {
    SCOPED_TRACE(ris);
    const t_triangle t = voile->GetTriangleRis(ris);
    // Tack at the luff end, clew at the leech end, however drawn.
    EXPECT_NEAR(distance3d(t.amure, {0, 0, z}), 0.0f, 1e-3f);
    EXPECT_NEAR(distance3d(t.ecoute, {xChute(z), 0, z}), 0.0f, 1e-3f);
    EXPECT_EQ(t.drisse, kTriangle.drisse);
    EXPECT_EQ(t.corne, kTriangle.corne);
  }
  // At the reef count: the sail's own triangle.
  const t_triangle t = voile->GetTriangleRis(2);
  EXPECT_EQ(t.amure, kTriangle.amure);
  EXPECT_EQ(t.ecoute, kTriangle.ecoute);
}

// The script variables of the five trees: overlaps of seams bound to
// names, one name in two cases in two plans.
struct ScriptsVoile : ::testing::Test {
  std::unique_ptr<t_VoileSk> voile = voileVide(kTriangle, essai_squelette::kPlat, essai_squelette::kPlat);
  t_couture* latte = nullptr;
  t_couture* panneau = nullptr;
  t_couture* ris = nullptr;

  void SetUp() override {
    latte = &ajouterCouture(voile->PlanDeLattes(), 4, true, t_TypeCouture::H_FullBatten);
    panneau = &ajouterCouture(voile->PlanDeCoupe(), 3, true, t_TypeCouture::H_Null);
    ris = &ajouterCouture(voile->PlanHabillage(), 2, true, t_TypeCouture::H_Ris);
    latte->reglages().f_VariableRecouvrement = "seam";
    latte->Setrecouvrement(0.015f);
    panneau->reglages().f_VariableRecouvrement = "SEAM";
    panneau->Setrecouvrement(0.02f);
    ris->reglages().f_VariableRecouvrement = "Reef";
    ris->Setrecouvrement(0.03f);
  }
};

TEST_F(ScriptsVoile, EachNameOnceSortedWithTheFirstTreesEntry) {
  t_listesVariablesScript l;
  l.noms = {"stale"};
  l.valeurs.Ajouter(9);  // the caller's other lists are appended to
  voile->FillVariableList(l.noms, l.valeurs, l.textes, l.types, l.unites, l.grandesUnites);
  EXPECT_EQ(l.noms, (std::vector<std::string>{"Reef", "seam"}));
  ASSERT_EQ(l.valeurs.Count(), 3);
  EXPECT_FLOAT_EQ(l.valeurs[1], 0.03f);
  EXPECT_FLOAT_EQ(l.valeurs[2], 0.015f);  // the batten plan's, visited first
  EXPECT_EQ(l.textes, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(l.types, (std::vector<t_TypeMesure>{TM_LONGUEUR, TM_LONGUEUR}));
  EXPECT_EQ(l.unites, (std::vector<t_Unite>{TU_MM, TU_MM}));
  EXPECT_EQ(l.grandesUnites.Count(), 2);
}

TEST_F(ScriptsVoile, RenamesAndUpdatesReachEveryTree) {
  voile->RenameVariable("SEAM", "OVERLAP");
  EXPECT_EQ(latte->reglages().f_VariableRecouvrement, "OVERLAP");
  EXPECT_EQ(panneau->reglages().f_VariableRecouvrement, "OVERLAP");
  EXPECT_EQ(ris->reglages().f_VariableRecouvrement, "Reef");

  voile->SetVoileModified(false);
  t_liste_reels valeurs;
  valeurs.Ajouter(0.01f);
  valeurs.Ajouter(0.04f);
  voile->UpdateVariables({"OVERLAP", "Reef"}, valeurs, {"", ""});
  EXPECT_TRUE(voile->VoileModified());
  EXPECT_FLOAT_EQ(racineDe(voile->PlanDeLattes()).GetCouture(0).Getrecouvrement(), 0.01f);
  EXPECT_FLOAT_EQ(racineDe(voile->PlanDeCoupe()).GetCouture(0).Getrecouvrement(), 0.01f);
  EXPECT_FLOAT_EQ(racineDe(voile->PlanHabillage()).GetCouture(0).Getrecouvrement(), 0.04f);
  // Rebuilt: the panel plan still cuts two panels at its seam.
  EXPECT_EQ(racineDe(voile->PlanDeCoupe()).NbPanneaux(), 2);
}

TEST(VoileEntiereScripts, ASailWithoutItsPlansRefusesThem) {
  t_VoileSk v;
  t_listesVariablesScript l;
  EXPECT_THROW(v.FillVariableList(l.noms, l.valeurs, l.textes, l.types, l.unites, l.grandesUnites), ErreurVoile);
  EXPECT_THROW(v.RenameVariable("A", "B"), ErreurVoile);
  v.SetVoileModified(false);
  EXPECT_THROW(v.UpdateVariables({}, l.valeurs, {}), ErreurVoile);
  EXPECT_FALSE(v.VoileModified());
}

}  // namespace Unit_VoileEntiereVariablesTest
