// Seams placed from a zone's cutting script: the width search on its own
// (widths given by a model), then whole scripts on the sails of the plane
// and cylinder moulds.
#include "zones/layout/kv_rechercheLargeur.h"
#include "zones/tests/FluxArbreEssai.h"
#include "zones/tests/VoileZonesEssai.h"

#include "seams/geodesic/kv_coutureGeo.h"

#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Unit_kv_zonesPlacementTest {

using essai_coutures::t_moule;
using essai_voile_zones::coutureLe;
using essai_voile_zones::VoileZones;
using placement_largeur::t_rechercheLargeur;
using placement_largeur::t_suite;
using TD = T_TypeDecoupe;

constexpr float kLargeur = 1.37f;

// ---- The width search against a model of the panel width by correction.

struct Issue {
  t_suite suite;
  int essais;
  float c;  // the correction of the last seam placed
  float w;  // its width
};

Issue chercher(const std::function<float(float)>& p_largeur, float H = kLargeur) {
  t_rechercheLargeur r;
  for (int t = 1;; ++t) {
    const float c = r.correction();
    const float w = p_largeur(c);
    const t_suite s = r.apresCouture(H, w, t, true);
    if (s == t_suite::reessayer) continue;
    if (s == t_suite::dernierePlacement) {
      // Kept whatever it measures.
      return {s, t + 1, r.correction(), p_largeur(r.correction())};
    }
    return {s, t, c, w};
  }
}

TEST(RechercheLargeur, APanelIsDoneWithinToleranceAndNeverWider) {
  struct Cas {
    float w;
    t_suite suite;
    float cSuivante;
  };
  const Cas cas[] = {
      {1.3695f, t_suite::accepter, 0.0f},
      {1.37f, t_suite::accepter, 0.0f},
      {1.3705f, t_suite::reessayer, -kLargeur / 3.0f},  // wider: moved back
      {1.3685f, t_suite::reessayer, kLargeur / 3.0f},   // too narrow: moved on
      {0.5f, t_suite::reessayer, kLargeur / 3.0f},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.w);
    t_rechercheLargeur r;
    EXPECT_EQ(r.apresCouture(kLargeur, c.w, 1, true), c.suite);
    EXPECT_NEAR(r.correction(), c.cSuivante, 1e-6f);
  }
}

// Wide but at the third correction tried.
std::function<float(float)> unSeulEtroit() {
  return [essai = 0, etroit = 0.0f](float c) mutable {
    if (++essai == 3) etroit = c;
    return essai >= 3 && c == etroit ? 1.0f : 2.0f;
  };
}

TEST(RechercheLargeur, TheSecantFindsTheWidthAndTheSearchAlwaysEnds) {
  struct Cas {
    const char* nom;
    std::function<float(float)> largeur;
    t_suite suite;
    int essaisMax;
  };
  const Cas cas[] = {
      // Linear: the secant lands on it at the third seam.
      {"linear", [](float c) { return 1.5f + c; }, t_suite::accepter, 3},
      {"curved", [](float c) { return 1.5f + c + 0.8f * c * c; }, t_suite::accepter, 8},
      {"narrowing", [](float c) { return 1.2f + 0.5f * c; }, t_suite::accepter, 8},
      // A jump across the target: the bracket stops shrinking, the narrow
      // seam stays.
      {"jump", [](float c) { return c < -0.1f ? 1.0f : 1.6f; }, t_suite::accepter, 4},
      // Never narrow enough: no seam after 30 tries.
      {"always wide", [](float) { return 2.0f; }, t_suite::arreter, 30},
      // Never wide enough: the 30th seam stays.
      {"always narrow", [](float) { return 1.0f; }, t_suite::accepter, 30},
      // One narrow seam (the third) and wide ever after: one last seam at it.
      {"one narrow", unSeulEtroit(), t_suite::dernierePlacement, 31},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    const Issue i = chercher(c.largeur);
    EXPECT_EQ(i.suite, c.suite);
    EXPECT_LE(i.essais, c.essaisMax);
    if (i.suite == t_suite::arreter) continue;
    EXPECT_LE(i.w, kLargeur);
    if (std::string(c.nom) == "linear" || std::string(c.nom) == "curved" || std::string(c.nom) == "narrowing") {
      EXPECT_NEAR(i.w, kLargeur, 0.001f);
    }
  }
  EXPECT_NEAR(chercher(cas[0].largeur).c, -0.13f, 1e-4f);
  // The last placement goes to the narrow sample.
  EXPECT_NEAR(chercher(unSeulEtroit()).c, -2.0f * kLargeur / 3.0f, 1e-5f);
}

TEST(RechercheLargeur, AFirstStepThatLeavesNoWidthHalvesTheWayBack) {
  // H + c would reach 0 at the fourth step back: the way back halves.
  t_rechercheLargeur r;
  float c = 0.0f;
  for (int t = 1; t <= 6; ++t) {
    ASSERT_EQ(r.apresCouture(kLargeur, 2.0f, t, true), t_suite::reessayer);
    const float attendu = kLargeur + c - kLargeur / 3.0f < 1e-8f ? (kLargeur + c) / 2.0f - kLargeur : c - kLargeur / 3.0f;
    EXPECT_NEAR(r.correction(), attendu, 1e-6f);
    EXPECT_GT(kLargeur + r.correction(), 0.0f);
    c = r.correction();
  }
  // Without the halving (a cross-cut's only seam) the correction may pass it.
  t_rechercheLargeur crossCut;
  for (int t = 1; t <= 4; ++t) crossCut.apresCouture(kLargeur, 2.0f, t, false);
  EXPECT_NEAR(crossCut.correction(), -4.0f * kLargeur / 3.0f, 1e-5f);
}

TEST(RechercheLargeur, WhereNoSeamIsFoundTheBoundsDecide) {
  // Nothing known: stop.
  {
    t_rechercheLargeur r;
    EXPECT_EQ(r.sansCouture(kLargeur), t_suite::arreter);
  }
  // The panel left was wider than its target: back by sixths of the
  // target until the correction passes it.
  {
    t_rechercheLargeur r;
    r.premiereSansCouture(kLargeur);
    EXPECT_NEAR(r.correction(), -kLargeur / 2.0f, 1e-6f);
    int essais = 0;
    while (r.sansCouture(kLargeur) == t_suite::reessayer) {
      ++essais;
      EXPECT_NEAR(r.correction(), -kLargeur / 2.0f - essais * kLargeur / 6.0f, 1e-5f);
    }
    EXPECT_EQ(essais, 4);
    EXPECT_GT(std::fabs(r.correction()), kLargeur);
  }
  // A wide seam, then none: halfway back toward the seam.
  {
    t_rechercheLargeur r;
    r.apresCouture(kLargeur, 1.5f, 1, true);
    ASSERT_EQ(r.sansCouture(kLargeur), t_suite::reessayer);
    EXPECT_NEAR(r.correction(), -kLargeur / 6.0f, 1e-6f);
    ASSERT_TRUE(r.bas().has_value());
    EXPECT_FALSE(r.bas()->deCouture);
  }
  // A narrow seam, then none: halfway back toward it.
  {
    t_rechercheLargeur r;
    r.apresCouture(kLargeur, 1.0f, 1, true);
    ASSERT_EQ(r.sansCouture(kLargeur), t_suite::reessayer);
    EXPECT_NEAR(r.correction(), kLargeur / 6.0f, 1e-6f);
    ASSERT_TRUE(r.haut().has_value());
    EXPECT_FALSE(r.haut()->deCouture);
  }
  // Both bounds from seams: nothing between them gives one; stop.
  {
    t_rechercheLargeur r;
    r.apresCouture(kLargeur, 1.5f, 1, true);
    r.apresCouture(kLargeur, 1.0f, 2, true);
    EXPECT_EQ(r.sansCouture(kLargeur), t_suite::arreter);
  }
}

// ---- Whole scripts on a sail.

std::unique_ptr<T_BlocScriptDecoupe> bloc(TD p_kind, int p_mode = 1, float p_largeur = kLargeur) {
  auto b = std::make_unique<T_BlocScriptDecoupe>();
  b->f_typeDecoupe = p_kind;
  b->f_typeSeparationZone = p_mode;
  b->f_largeurPanneau = p_largeur;
  b->f_recouvrement = 0.0f;
  return b;
}

T_BlocScriptDecoupe& ajouterBloc(t_arbre_zones& z, std::unique_ptr<T_BlocScriptDecoupe> b) {
  T_BlocScriptDecoupe& r = *b;
  z.scriptDecoupe().Ajouter(std::move(b));
  return r;
}

t_vect2 bout(const t_couture& c, float t) { return vect3VersVect2(c.Point_a_courbe(t)); }

// The seams' first coordinates at their middles, in order.
std::vector<float> abscisses(const t_arbre_zones& z) {
  std::vector<float> x;
  for (int i = 0; i < z.NbCoutures(); ++i) x.push_back(milieu2d(bout(z.GetCouture(i), 0.0f), bout(z.GetCouture(i), 1.0f)).x);
  return x;
}

// The zone's outline's smallest first coordinate.
float gauche(t_arbre_zones& z) {
  const t_polygone_2d& p = z.Getcontour().Getpolygone_projete();
  float x = p[0].x;
  for (int i = 1; i < p.Count(); ++i) x = std::min(x, p[i].x);
  return x;
}

class Placement : public ::testing::Test {
 protected:
  ScriptedDialogs dialogues;
  ScopedDialogs installes{dialogues};
};

TEST_F(Placement, AnEmptyScriptRemovesEverySeam) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  z.ajouter_couture(coutureLe(z, {0.0f, 0.0f}, {0.0f, 1.0f}));
  z.ajouter_couture(coutureLe(z, {0.5f, 0.0f}, {0.0f, 1.0f}));
  z.Script_reconstruire_selon_script(false);
  EXPECT_EQ(z.NbCoutures(), 0);
  EXPECT_EQ(z.NbPanneaux(), 1);
}

TEST_F(Placement, ParallelPanelsOfTheBlocksWidthNeverWiderAndTheSameTwice) {
  // 10 wide by 4 high: seven panels of 1.37 and what is left.
  VoileZones voile(essai::rectangle(4.0, 10.0));
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  T_BlocScriptDecoupe& b = ajouterBloc(z, bloc(TD::TD_VerticalGD));
  b.f_groupeTissu = "DACRON";
  z.Script_reconstruire_selon_script(false);
  ASSERT_EQ(z.NbCoutures(), 7);
  const std::vector<float> x = abscisses(z);
  float avant = gauche(z);
  for (int i = 0; i < z.NbCoutures(); ++i) {
    SCOPED_TRACE(i);
    const t_couture& c = z.GetCouture(i);
    EXPECT_NEAR(bout(c, 0.0f).x, bout(c, 1.0f).x, 1e-4f);  // square to the foot
    EXPECT_NEAR(x[i] - avant, kLargeur, 0.001f);
    EXPECT_LE(x[i] - avant, kLargeur + 1e-4f);
    EXPECT_TRUE(c.CreeFromScript());
    avant = x[i];
  }
  for (int k = 0; k < z.NbPanneaux(); ++k) {
    const t_infoPanneau& i = z.panneaux().f_liste_infosPanneaux.GetInfo(k);
    EXPECT_EQ(i.f_GroupeTissu, "DACRON");
    EXPECT_TRUE(i.f_GroupeTissuFromScript);
    EXPECT_EQ(i.f_scriptSource, &b);
  }
  z.Script_reconstruire_selon_script(false);
  const std::vector<float> encore = abscisses(z);
  ASSERT_EQ(encore.size(), x.size());
  for (std::size_t i = 0; i < x.size(); ++i) EXPECT_EQ(encore[i], x[i]);
}

TEST_F(Placement, OnACylinderTheDevelopedWidthIsTheBlocksWidth) {
  // The arc is 2.4 long: one panel of 1.37 and what is left. A panel is
  // laid flat with the mould taken by its chord across it: the seam stands
  // where the chord from the luff is 1.37 (the arc is 1.398 there).
  constexpr double R = 2.0, theta = 1.2;
  VoileZones voile(essai::cylindre(R, theta, 3.0));
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  ajouterBloc(z, bloc(TD::TD_VerticalGD));
  z.Script_reconstruire_selon_script(false);
  ASSERT_EQ(z.NbCoutures(), 1);
  const t_couture& c = z.GetCouture(0);
  for (const float t : {0.0f, 0.5f, 1.0f}) {
    bool hors = false;
    const t_vect3 p = z.Point_PlanRef_To_Surface(bout(c, t), hors);
    const double angle = std::atan2(static_cast<double>(p.x), static_cast<double>(p.z)) + theta / 2.0;
    EXPECT_NEAR(2.0 * R * std::sin(angle / 2.0), kLargeur, 0.002);
  }
  const float w = z.LargeurPanneau(0, nullptr, 0, "");
  EXPECT_NEAR(w, kLargeur, 0.001f);
  EXPECT_LE(w, kLargeur + 1e-5f);
  EXPECT_TRUE(dialogues.calls().empty());
}

TEST_F(Placement, BlocksStopOnTheirCriteria) {
  struct Cas {
    const char* nom;
    std::function<void(T_BlocScriptDecoupe&)> regler;
    int coutures;
  };
  // On a zone 5 wide by 2 high (area 10).
  const Cas cas[] = {
      {"four panels by number", [](T_BlocScriptDecoupe& b) {
         b.f_typeDecoupe = TD::TD_RepartiG;
         b.f_typeSeparationZone = 2;
         b.f_nombrePanneauDansZone = 4;
       }, 3},
      {"half the area", [](T_BlocScriptDecoupe& b) {
         b.f_typeSeparationZone = 0;
         b.f_largeurPanneau = 1.1f;  // closed panels cover 2.2, 4.4, 6.6
         b.f_criterePanelsNumberRatioUtilise = true;
         b.f_criterePanelsNumberRatio = 0.5f;
       }, 3},
      {"at most three panels", [](T_BlocScriptDecoupe& b) {
         b.f_typeSeparationZone = 0;
         b.f_largeurPanneau = 0.5f;
         b.f_critereMaxNombrePanneauDansBlocUtilise = true;
         b.f_critereMaxNombrePanneauDansBloc = 3;
       }, 2},
      {"a hundred seams at most", [](T_BlocScriptDecoupe& b) {
         b.f_typeSeparationZone = 0;
         b.f_largeurPanneau = 5.0f / 150.0f;
       }, 100},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    VoileZones voile(essai::rectangle(2.0, 5.0));
    t_arbre_zones& z = voile.racine(kPlanPanneaux);
    T_BlocScriptDecoupe& b = ajouterBloc(z, bloc(TD::TD_VerticalGD));
    c.regler(b);
    z.Script_reconstruire_selon_script(false);
    EXPECT_EQ(z.NbCoutures(), c.coutures);
  }
}

TEST_F(Placement, TheStopConditionByCase) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  struct Cas {
    const char* nom;
    TD kind;
    int mode;
    int n;
    int out;
    bool fini;
  };
  const Cas cas[] = {
      {"placed, more to come", TD::TD_VerticalGD, 1, 3, 0, false},
      {"nothing placed", TD::TD_VerticalGD, 1, 3, 1, true},
      {"custom closed", TD::TD_Custom, 1, 3, 3, true},
      {"99 seams", TD::TD_VerticalGD, 1, 99, 0, false},
      {"100 seams", TD::TD_VerticalGD, 1, 100, 0, true},
      {"3 of 4 panels", TD::TD_RepartiB, 2, 3, 0, true},
      {"2 of 4 panels", TD::TD_RepartiB, 2, 2, 0, false},
      {"3 finger pairs of 4", TD::TD_PatchDoigtsBG, 1, 6, 0, false},
      // Fingers fitted by number are placed in one call.
      {"fingers by number", TD::TD_PatchDoigtsBG, 2, 0, 0, true},
      {"edge lists used up", TD::TD_RadialBG, 3, 2, 0, true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    T_BlocScriptDecoupe b;
    b.f_typeDecoupe = c.kind;
    b.f_typeSeparationZone = c.mode;
    b.f_nombrePanneauDansZone = 4;
    EXPECT_EQ(z.Script_ConditionArretBlocScriptRemplie(b, c.n, c.out, 1), c.fini);
  }
  // Finger seams come in pairs: the panel count halves them.
  T_BlocScriptDecoupe doigts;
  doigts.f_typeDecoupe = TD::TD_PatchDoigtsBG;
  doigts.f_critereMaxNombrePanneauDansBlocUtilise = true;
  doigts.f_critereMaxNombrePanneauDansBloc = 4;
  EXPECT_FALSE(z.Script_ConditionArretBlocScriptRemplie(doigts, 5, 0, 1));
  EXPECT_TRUE(z.Script_ConditionArretBlocScriptRemplie(doigts, 6, 0, 1));
  // Shape curves end with their cursor.
  T_BlocScriptDecoupe formes;
  formes.f_typeDecoupe = TD::TD_ShapeCurveScript;
  formes.f_idLastShapeCurve = 2;
  EXPECT_FALSE(z.Script_ConditionArretBlocScriptRemplie(formes, 2, 1, 1));
  formes.f_idLastShapeCurve = -1;
  EXPECT_TRUE(z.Script_ConditionArretBlocScriptRemplie(formes, 2, 0, 1));
}

TEST_F(Placement, ARadialBlockTooWideForTheZoneLeavesItToTheNextBlock) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  ajouterBloc(z, bloc(TD::TD_RadialBG, 1, 5.0f));
  T_BlocScriptDecoupe& suivant = ajouterBloc(z, bloc(TD::TD_VerticalGD, 0, 1.2f));
  z.Script_reconstruire_selon_script(false);
  ASSERT_EQ(z.NbCoutures(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(z.panneaux().f_liste_infosPanneaux.GetInfo(i + 1).f_scriptSource, &suivant);
    EXPECT_NEAR(abscisses(z)[static_cast<std::size_t>(i)] - gauche(z), (i + 1) * 1.2f, 1e-4f);
  }
}

TEST_F(Placement, ANarrowLastPanelIsEvenedOut) {
  // Four panels of 1.37 and 0.3 left: placed again at (4 x 1.37 + 0.3) / 5.
  const float L = 4.0f * kLargeur + 0.3f;
  VoileZones voile(essai::rectangle(2.0, L));
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  T_BlocScriptDecoupe& b = ajouterBloc(z, bloc(TD::TD_VerticalGD));
  b.f_RepartitionLargeurActive = true;
  b.f_SeuilRepartition_PourcentageLargeurPanneau = 0.4f;
  z.Script_reconstruire_selon_script(false);
  ASSERT_EQ(z.NbCoutures(), 4);
  const float attendu = L / 5.0f;
  EXPECT_NEAR(attendu, 1.156f, 1e-3f);
  const std::vector<float> x = abscisses(z);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(x[static_cast<std::size_t>(i)] - gauche(z), (i + 1) * attendu, 0.005f);
  // The script's block keeps its width and stays the panels' source.
  EXPECT_EQ(b.f_largeurPanneau, kLargeur);
  for (int k = 0; k < z.NbPanneaux(); ++k) EXPECT_EQ(z.panneaux().f_liste_infosPanneaux.GetInfo(k).f_scriptSource, &b);

  // Above the threshold the block stays as placed.
  b.f_SeuilRepartition_PourcentageLargeurPanneau = 0.2f;
  z.Script_reconstruire_selon_script(false);
  ASSERT_EQ(z.NbCoutures(), 4);
  EXPECT_NEAR(abscisses(z)[0] - gauche(z), kLargeur, 0.001f);
}

TEST_F(Placement, GroupsTypedByHandSurviveARebuild) {
  VoileZones voile(essai::rectangle(2.0, 5.0));
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  T_BlocScriptDecoupe& b = ajouterBloc(z, bloc(TD::TD_VerticalGD, 0, 1.2f));
  b.f_groupeTissu = "SCRIPT";
  z.Script_reconstruire_selon_script(false);
  ASSERT_EQ(z.NbPanneaux(), 5);
  t_infoPanneau& main = z.panneaux().f_liste_infosPanneaux.GetInfo(1);
  main.f_GroupeTissu = "HAND";
  main.f_GroupeTissuFromScript = false;

  z.Script_reconstruire_selon_script(true);
  ASSERT_EQ(z.NbPanneaux(), 5);
  for (int k = 0; k < 5; ++k) {
    const t_infoPanneau& i = z.panneaux().f_liste_infosPanneaux.GetInfo(k);
    EXPECT_EQ(i.f_GroupeTissu, k == 1 ? "HAND" : "SCRIPT") << k;
    EXPECT_EQ(i.f_GroupeTissuFromScript, k != 1) << k;
  }
  // Without keeping them, the script decides every group.
  z.Script_reconstruire_selon_script(false);
  EXPECT_EQ(z.panneaux().f_liste_infosPanneaux.GetInfo(1).f_GroupeTissu, "SCRIPT");

  // A panel past the old ones takes the old last panel's group typed by
  // hand; an empty group typed by hand leaves the script's.
  b.f_largeurPanneau = 0.9f;
  t_infoPanneau& dernier = z.panneaux().f_liste_infosPanneaux.GetInfo(4);
  dernier.f_GroupeTissu = "LAST";
  dernier.f_GroupeTissuFromScript = false;
  t_infoPanneau& vide = z.panneaux().f_liste_infosPanneaux.GetInfo(0);
  vide.f_GroupeTissu.clear();
  vide.f_GroupeTissuFromScript = false;
  z.Script_reconstruire_selon_script(true);
  ASSERT_EQ(z.NbPanneaux(), 6);
  EXPECT_EQ(z.panneaux().f_liste_infosPanneaux.GetInfo(0).f_GroupeTissu, "SCRIPT");
  EXPECT_EQ(z.panneaux().f_liste_infosPanneaux.GetInfo(4).f_GroupeTissu, "LAST");
  EXPECT_EQ(z.panneaux().f_liste_infosPanneaux.GetInfo(5).f_GroupeTissu, "LAST");
}

TEST_F(Placement, AStarBlockMeasuresItsLastPanelToStop) {
  // Star seams come in pairs: the width left is the zone's last panel's,
  // not a panel past it (which would measure nothing and stop the block
  // after its first seam).
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  T_BlocScriptDecoupe& b = ajouterBloc(z, bloc(TD::TD_PatchEtoileBG, 1, 0.5f));
  b.f_critereArretLargeurPanneauSuivantUtilise = true;
  b.f_critereArretLargeurPanneauSuivant = 0.05f;
  z.Script_reconstruire_selon_script(false);
  EXPECT_GE(z.NbCoutures(), 3);
  EXPECT_EQ(z.NbCoutures() % 2, 1);  // the zone's first seam alone, then pairs
  EXPECT_EQ(z.NbPanneaux(), z.NbCoutures() / 2 + 1);
  for (const ScriptedDialogs::Call& c : dialogues.calls()) EXPECT_NE(c.text, "Error : no developed panel");
}

// The seam's polyline on the mould against one computed afresh by a copy
// of the seam (a copy builds its own).
void memePolyligneQuUneCopie(t_couture& c) {
  const std::unique_ptr<t_couture> copie = c.get_copie();
  const t_polygone_3d& P = c.Getpolygone3d();
  const t_polygone_3d& Q = copie->Getpolygone3d();
  ASSERT_EQ(P.Count(), Q.Count());
  ASSERT_GT(P.Count(), 1);
  for (int i = 0; i < P.Count(); ++i) {
    EXPECT_EQ(P[i].x, Q[i].x) << i;
    EXPECT_EQ(P[i].y, Q[i].y) << i;
    EXPECT_EQ(P[i].z, Q[i].z) << i;
    EXPECT_EQ(c.refTriangleSurface(i), copie->refTriangleSurface(i)) << i;
  }
}

TEST_F(Placement, PolylinesKeptThroughTheReplayFollowEveryLaterMove) {
  // The replay keeps the polylines of the seams it does not move; each must
  // be the one the seam computes afresh, during the replay and after any
  // change that moves it.
  VoileZones voile(t_moule::cylindre);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  ajouterBloc(z, bloc(TD::TD_VerticalGD, 1, 0.5f));
  z.Script_reconstruire_selon_script(false);
  ASSERT_GE(z.NbCoutures(), 3);
  for (int k = 0; k < z.NbCoutures(); ++k) {
    SCOPED_TRACE(k);
    memePolyligneQuUneCopie(z.GetCouture(k));
  }

  struct Cas {
    const char* nom;
    std::function<void(t_couture&)> changer;
  };
  const Cas cas[] = {
      {"both ends moved along the outline",
       [](t_couture& c) {
         const t_vect2 decalage{0.1f, 0.0f};
         c.set_p1_p2(somme2d(bout(c, 0.0f), decalage), somme2d(bout(c, 1.0f), decalage), c.ip1(), c.ip2());
         ASSERT_TRUE(c.calculerPointsExtremites3D());
       }},
      {"every point of the geodesic kept",
       [](t_couture& c) { dynamic_cast<t_couture_Geo&>(c).SetCoutureHautePrecision(true); }},
  };
  for (const Cas& x : cas) {
    SCOPED_TRACE(x.nom);
    t_couture& c = z.GetCouture(1);
    ASSERT_NE(dynamic_cast<t_couture_Geo*>(&c), nullptr);
    const t_polygone_3d avant = c.Getpolygone3d();
    x.changer(c);
    z.invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
    memePolyligneQuUneCopie(c);
    const t_polygone_3d& apres = c.Getpolygone3d();
    bool change = apres.Count() != avant.Count();
    for (int i = 0; !change && i < apres.Count(); ++i) change = distance3d(apres[i], avant[i]) > 1e-4f;
    EXPECT_TRUE(change);
    // The panels it bounds are measured from the new polyline.
    EXPECT_NO_THROW((void)z.LargeurPanneau(1, nullptr, 0, ""));
  }
}

TEST_F(Placement, OutlineAndSidesKeptThroughTheReplayAreTheOnesComputedAfresh) {
  // The replay keeps the zone's outline projection and the sail's sides
  // through its measures; after it, nothing kept may differ from what the
  // zone computes once everything is dropped.
  VoileZones voile(t_moule::cylindre);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  z.reglages().f_LeechHemming = 0.03f;
  z.reglages().f_FootHemming = 0.04f;
  ajouterBloc(z, bloc(TD::TD_VerticalGD, 1, 0.5f));
  z.Script_reconstruire_selon_script(false);
  ASSERT_GE(z.NbCoutures(), 3);
  const t_polygone_2d garde = z.Getcontour().Getpolygone_projete();
  std::vector<float> largeurs;
  for (int p = 0; p < z.NbPanneaux(); ++p) largeurs.push_back(z.LargeurPanneau(p, nullptr, 0, ""));

  z.invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
  const t_polygone_2d& frais = z.Getcontour().Getpolygone_projete();
  ASSERT_EQ(frais.Count(), garde.Count());
  for (int i = 0; i < frais.Count(); ++i) {
    EXPECT_EQ(frais[i].x, garde[i].x) << i;
    EXPECT_EQ(frais[i].y, garde[i].y) << i;
  }
  for (int p = 0; p < z.NbPanneaux(); ++p) EXPECT_EQ(z.LargeurPanneau(p, nullptr, 0, ""), largeurs[p]) << p;
}

TEST_F(Placement, BlockSettingsGoIntoThePanels) {
  T_BlocScriptDecoupe b;
  b.f_positionDroitFil = t_positionDroitFil::PDF_MILIEU;
  b.f_directionDroitFil = 2;
  b.f_offsetAngleDroitFil = 0.1f;
  b.f_groupeTissu = "G";
  b.f_QtyDecoupe = 3;
  b.f_typeDecoupe = TD::TD_BrannvikDkCrossCut;
  b.f_FilmWidth = 1.5f;
  t_infoPanneau i;
  t_arbre_zones::RemplirInfoPanneauDepuisBloc(i, b);
  EXPECT_EQ(i.f_positionDroitFil, t_positionDroitFil::PDF_MILIEU);
  EXPECT_EQ(i.f_directionDroitFil, 2);
  EXPECT_EQ(i.f_offsetAngleDroitFil, 0.1f);
  EXPECT_EQ(i.f_GroupeTissu, "G");
  EXPECT_TRUE(i.f_GroupeTissuFromScript);
  EXPECT_TRUE(i.f_InBrannvikXCutScript);
  EXPECT_EQ(i.f_FilmWidth, 1.5f);
  EXPECT_EQ(i.f_NumberOfFilmPanelsPerSection, b.f_NumberOfFilmPanelsPerSection);
  EXPECT_EQ(i.f_scriptSource, &b);
  EXPECT_EQ(i.f_QtyPanel, 3);
  b.f_typeDecoupe = TD::TD_CrossCut;
  t_arbre_zones::RemplirInfoPanneauDepuisBloc(i, b);
  EXPECT_FALSE(i.f_InBrannvikXCutScript);
  EXPECT_EQ(i.f_FilmWidth, -1.0f);
}

// The cutting scripts of a tree lay at most kNbCouturesScriptsMax seams in
// all, each script whole or not at all, whatever order the zones are laid
// in: two branches laid up to the bound, either first, read back from a
// save as they were held; a block more, which would take the tree past
// the bound, is refused, the zone saying so and the tree unchanged (its
// record, the zone's script and seams). Blocks of a hundred seams 4 mm
// apart.
TEST_F(Placement, ScriptsAreLaidWholeOrRefusedAtTheTreesBoundInEitherOrderAndReadBackAsHeld) {
  constexpr int kMax = t_arbre_zones::kNbCouturesScriptsMax;
  const auto blocs = [](t_arbre_zones& z, int p_nombre) {
    for (int k = 0; k < p_nombre; ++k) ajouterBloc(z, bloc(TD::TD_VerticalGD, 0, 0.004f));
    z.Script_reconstruire_selon_script(false);
  };
  using Bouts = std::vector<std::pair<t_vect3, t_vect3>>;
  const auto bouts = [](const t_arbre_zones& z) {
    Bouts b;
    for (int i = 0; i < z.NbCoutures(); ++i) b.emplace_back(z.GetCouture(i).pointDeb(), z.GetCouture(i).pointFin());
    return b;
  };
  for (const bool aDAbord : {true, false}) {
    SCOPED_TRACE(aDAbord ? "branch A laid first" : "branch B laid first");
    VoileZones voile(t_moule::plan);
    t_arbre_zones& r = voile.racine(kPlanPanneaux);
    r.Couper_Zone(essai_flux_arbre::verticale(r, 1.5f), 0.0f);
    t_arbre_zones& premiere = aDAbord ? *r.branche_a() : *r.branche_b();
    t_arbre_zones& seconde = aDAbord ? *r.branche_b() : *r.branche_a();
    blocs(premiere, 2);
    blocs(seconde, 2);
    ASSERT_EQ(premiere.NbCoutures() + seconde.NbCoutures(), kMax);
    EXPECT_EQ(seconde.NbCoutures(), 200);
    EXPECT_TRUE(seconde.dernierEchec().ok);

    const std::string tenu = essai_flux_arbre::ecrire(r);
    const Bouts avant = bouts(seconde);
    const std::size_t dits = dialogues.calls().size();
    blocs(seconde, 1);
    // What was refused, the seams asked (the third block too), and what to
    // change; told once.
    const std::string message = "The cutting script of zone \"" + seconde.identificateur() +
                                "\" asks for 300 seams and the other zones of the layout hold 200: 500 in all, more "
                                "than the 400 a layout holds. The zone is kept as it was: give its blocks wider "
                                "panels, or fewer panels.";
    EXPECT_EQ(seconde.dernierEchec().description, message);
    ASSERT_EQ(dialogues.calls().size(), dits + 1);
    EXPECT_EQ(dialogues.calls().back().text, message);
    EXPECT_EQ(seconde.scriptDecoupe().Count(), 2);
    EXPECT_EQ(bouts(seconde), avant);
    EXPECT_TRUE(essai_flux_arbre::memesOctets(essai_flux_arbre::ecrire(r), tenu));

    VoileZones cible(t_moule::plan);
    t_arbre_zones& lu = cible.racine(kPlanPanneaux);
    essai_flux_arbre::lire(lu, essai_flux_arbre::ecrire(r));
    for (const auto& [tenue, relue] : {std::pair{r.branche_a(), lu.branche_a()}, std::pair{r.branche_b(), lu.branche_b()}}) {
      ASSERT_EQ(relue->NbCoutures(), tenue->NbCoutures());
      const Bouts a = bouts(*tenue), b = bouts(*relue);
      for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_LT(distance3d(b[i].first, a[i].first), 1e-5f) << i;
        EXPECT_LT(distance3d(b[i].second, a[i].second), 1e-5f) << i;
      }
    }
  }
}

// Panels of 0.10 under a 75 mm luff hem, seams overlapping 30 mm: the
// first seam stands 10 mm from the luff, nearer than its half overlap, so
// that the next panel reaches the luff and takes its hem; it is its
// block's width only where its seam lies on the first. The block stops
// there and the zone says why, in numbers, and what to change, once for
// each action that lays it (laid, rebuilt, read back), and reads back so;
// the seams were stacked at the first one's place, a hundred of them, 99
// panels of no width.
TEST_F(Placement, APanelThatCannotGetItsWidthSaysSoAndNoSeamIsStacked) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  z.SetLuffHemming(0.075f);
  ajouterBloc(z, bloc(TD::TD_VerticalGD, 1, 0.10f)).f_recouvrement = 0.03f;
  const std::string message =
      "Panel 2 of zone \"A\" cannot get its block's width: a 75 mm luff hem and a 30 mm seam overlap do not fit in "
      "a 100 mm panel, so its seam would lie on the seam before it. The block stops there, after 1 seam: give the "
      "luff a narrower hem, or the block wider panels.";
  const auto uneFois = [&](const char* p_action, t_arbre_zones& p_zone, const std::function<void()>& p_faire) {
    SCOPED_TRACE(p_action);
    const std::size_t avant = dialogues.calls().size();
    p_faire();
    ASSERT_EQ(p_zone.NbCoutures(), 1);
    ASSERT_EQ(dialogues.calls().size(), avant + 1);
    EXPECT_EQ(dialogues.calls().back().text, message);
  };
  uneFois("laid", z, [&] { z.Script_reconstruire_selon_script(false); });
  EXPECT_EQ(z.dernierEchec().description, message);
  EXPECT_NEAR(z.LargeurPanneau(0, nullptr, 0, ""), 0.10f, 0.001f);
  uneFois("rebuilt", z, [&] {
    z.invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
    z.reconstruireZone(t_type_invalidation::INVALIDE_ALL, true, t_mode_reconstruction::MR_ALL, nullptr);
  });

  // Read back, it is laid as it was held.
  VoileZones cible(t_moule::plan);
  t_arbre_zones& lu = cible.racine(kPlanPanneaux);
  uneFois("read", lu, [&] { essai_flux_arbre::lire(lu, essai_flux_arbre::ecrire(z)); });
  EXPECT_LT(distance3d(lu.GetCouture(0).pointDeb(), z.GetCouture(0).pointDeb()), 1e-5f);
}

}  // namespace Unit_kv_zonesPlacementTest
