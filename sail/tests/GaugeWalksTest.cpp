// Dependency roles and the walks over them: deletion of a group, selection
// for display, and the actions behind one measurement.
#include "platform/system/Dialogs.h"
#include "sail/gauge/UnitGaugeParameters.h"
#include "sail/tests/GaugeTestSupport.h"

#include <gtest/gtest.h>

namespace Unit_GaugeWalksTest {

using namespace GaugeTestSupport;
using Noms = std::vector<std::string>;

// A gauge on the flat sail whose actions were run by the recording
// computations, so that every output exists as a mark.
struct Jauge {
  // The journal and the sail must be declared before g, because members are built in this order
  // and g's initialiser uses both.
  std::shared_ptr<t_journalCalculs> journal = std::make_shared<t_journalCalculs>();
  t_voilePlane voile;
  t_gaugeParameters g{&voile, calculs(journal)};
  explicit Jauge(const std::vector<t_actionGauge>& actions) {
    // Runs each action in turn, so the recorder appends it to the list and marks its outputs
    // before the next one is run.
    for (const auto& a : actions) g.executerAction(a);
  }
  Noms courbes() const {
    Noms n;
    for (int i = 0; i < g.markagesCourbes().Count(); ++i) n.push_back(g.markagesCourbes().GET_element(i).Nom);
    return n;
  }
  Noms points() const {
    Noms n;
    for (int i = 0; i < g.markagesPoints().Count(); ++i) n.push_back(g.markagesPoints().GET_element(i).Nom);
    return n;
  }
  // The actions as text: kind, inputs, outputs, with "<" between names, as in
  // "0{Tack<Clew}{alone}".
  Noms actions() const {
    Noms n;
    for (int k = 0; k < g.actions().Count(); ++k) n.push_back(g.actions().formatAction(k));
    return n;
  }
};

TEST(GaugeWalks, RolesOfEachKind) {
  Jauge j(uneActionParType());
  // The recorder marks only "[SMW]" for that kind, so this curve is added by hand. The table below
  // expects it among the outputs of action 4.
  j.g.markagesCourbes().SET_element(j.g.markagesCourbes().Count(), [] {
    t_markageCourbe c;
    c.Nom = "[Tack SMW1]";
    return c;
  }());
  struct Roles {
    Noms pointsSortie, pointsEntree, courbesSortie, courbesEntree;
  };
  // Row k belongs to action k of uneActionParType. Numbers and units have no role, and a point
  // used twice is listed twice, as Tack is for the angle.
  const Roles attendu[] = {
      {{}, {"Tack", "HeadAft"}, {"geo1"}, {}},
      {{"P1"}, {}, {"L1", "L2"}, {"[Luff]"}},
      {{"P2"}, {"P1"}, {"g2", "C1", "C2"}, {"[Leech]"}},
      {{"P3"}, {"P2"}, {"s3", "F1", "F2"}, {"[Foot]", "[Leech]"}},
      {{"SMW1", "SMW2"}, {}, {"[SMW]", "[Tack SMW1]", "[SMW1 HeadFwd]"}, {}},
      {{}, {}, {"f1"}, {"geo1"}},  // "[Area]" names no curve
      {{"P4"}, {"P1"}, {}, {"[Foot]"}},
      {{"A7", "B7"}, {}, {"lg"}, {"[Luff]", "[Leech]"}},
      {{}, {"Tack", "Clew", "Tack", "HeadFwd"}, {"ang"}, {}},
  };
  ASSERT_EQ(j.g.actions().Count(), 9);
  for (int k = 0; k < 9; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(j.g.getPointsSortie(k), attendu[k].pointsSortie);
    EXPECT_EQ(j.g.getPointsEntree(k), attendu[k].pointsEntree);
    EXPECT_EQ(j.g.getCourbesSortie(k), attendu[k].courbesSortie);
    EXPECT_EQ(j.g.getCourbesEntree(k), attendu[k].courbesEntree);
  }
  // P1 is an output of action 1 and an input of action 6, so only the latter uses it.
  EXPECT_TRUE(j.g.actionProduitCourbe("L2", 1));
  EXPECT_TRUE(j.g.actionUtilisePoint("P1", 6));
  EXPECT_FALSE(j.g.actionUtilisePoint("P1", 1));

  // An action short of texts takes no part in any walk.
  j.g.actions().AddAction(ANGLE, {"Tack"}, {"a"});
  // Index 9 is the action just added. An angle takes five inputs and this one has a single text,
  // so even its output is not reported.
  EXPECT_TRUE(j.g.getPointsEntree(9).empty());
  EXPECT_TRUE(j.g.getCourbesSortie(9).empty());
}

TEST(GaugeWalks, DeletionTakesTheGroupConnectedToTheResults) {
  const std::vector<t_actionGauge> actions{
      {GEODESIC_BETWEEN_POINT, {"Tack", "HeadAft"}, {"g0"}},                        // 0
      {POSITION_POINT_ON_CURVE, {"g0", "50", "0", "TU_M", "TU_M"}, {"P1", "a", "b"}},  // 1 uses g0
      {POSITION_POINT_ON_CURVE, {"[Foot]", "50", "0", "TU_M", "TU_M"}, {"Q", "f1", "f2"}},  // 2
      {GEODESIC_BETWEEN_POINT, {"P1", "Q"}, {"link"}},                              // 3 uses P1 and Q
      {GEODESIC_BETWEEN_POINT, {"Tack", "Clew"}, {"alone"}},                        // 4 only fixed marks
      {FORMULA, {"[alone]+1"}, {"sum"}},                                            // 5 uses alone
  };
  // Empty lists of remaining names mean that the gauge must be left as it was.
  struct Cas {
    const char* nom;
    int indice;
    bool effective;
    Noms actionsRestantes, courbesRestantes, pointsRestants;
  };
  const Noms fixes{"[Luff]", "[Leech]", "[LeechMould]", "[LeechFinal]", "[Foot]", "[Head]"};
  const Noms pointsFixes{"Tack", "Clew", "HeadFwd", "HeadAft"};
  auto avec = [](Noms a, const Noms& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Index 6 is one past the last action. In the last case, 4 makes alone, which formula 5 reads,
  // so both go and 0 to 3 stay. The trailing "<" in "sum<" comes from the empty unit that the
  // recorder writes after the name.
  const Cas cas[] = {
      {"an index outside the list", 6, true, {}, {}, {}},
      {"a deletion not effective", 0, false, {}, {}, {}},
      // 0 -> g0 -> 1 -> P1 -> 3 -> (link, and Q used by 3) -> 2 through Q's producer.
      {"a group through produced and used marks", 0, true,
       {"0{Tack<Clew}{alone}", "5{[alone]+1}{sum<}"}, avec(fixes, {"alone", "sum"}), pointsFixes},
      // A fixed mark links nothing: 4 and 0 share Tack.
      {"a group through a curve a formula names", 4, true,
       {"0{Tack<HeadAft}{g0}", "1{g0<50<0<TU_M<TU_M}{P1<a<b}", "1{[Foot]<50<0<TU_M<TU_M}{Q<f1<f2}",
        "0{P1<Q}{link}"},
       avec(fixes, {"g0", "a", "b", "f1", "f2", "link"}), avec(pointsFixes, {"P1", "Q"})},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    Jauge j(actions);
    // The published names include duplicates, a fixed point and marks from both groups, so each
    // effective deletion has some to remove.
    j.g.setNomsPolygoneUsedForGauge({"sum", "link", "alone", "sum", "g0"});
    j.g.setNomsPointsUsedForGauge({"Q", "Tack", "P1", "Q"});
    // Taken after the run and before the deletion, as the reference for the cases that change
    // nothing.
    const Noms actionsAvant = j.actions(), courbesAvant = j.courbes(), pointsAvant = j.points();
    (void)j.g.supprimer_action(c.indice, c.effective);
    EXPECT_EQ(j.actions(), c.actionsRestantes.empty() && c.courbesRestantes.empty() ? actionsAvant : c.actionsRestantes);
    EXPECT_EQ(j.courbes(), c.courbesRestantes.empty() ? courbesAvant : c.courbesRestantes);
    EXPECT_EQ(j.points(), c.pointsRestants.empty() ? pointsAvant : c.pointsRestants);
    if (c.courbesRestantes.empty()) continue;
    // Checks that no published name outlives its mark. It does not check that the names of
    // surviving marks are kept.
    for (const auto& n : j.g.nomsPolygoneUsedForGauge())
      EXPECT_NE(std::find(c.courbesRestantes.begin(), c.courbesRestantes.end(), n), c.courbesRestantes.end()) << n;
    for (const auto& n : j.g.nomsPointsUsedForGauge())
      EXPECT_NE(std::find(c.pointsRestants.begin(), c.pointsRestants.end(), n), c.pointsRestants.end()) << n;
  }
}

TEST(GaugeWalks, AChainOfTenThousandActionsIsDeleted) {
  Jauge j({});
  const int n = 10000;
  std::vector<t_actionGauge> chaine{{POSITION_POINT_ON_CURVE, {"[Luff]", "1", "0", "TU_M", "TU_M"}, {"p0", "c0", "d0"}}};
  for (int k = 1; k < n; ++k) {
    const std::string s = std::to_string(k);
    // Each action reads the curve made by the one before, so deleting the first must reach the
    // last. A walk that called itself for each link would nest ten thousand calls deep.
    const std::string prec = "c" + std::to_string(k - 1);
    chaine.push_back({POSITION_POINT_ON_CURVE, {prec, "50", "0", "TU_M", "TU_M"}, {"p" + s, "c" + s, "d" + s}});
  }
  for (const auto& a : chaine) j.g.executerAction(a);
  ASSERT_EQ(j.g.actions().Count(), n);
  const std::vector<int> marquees = j.g.supprimer_action(0, true);
  // Each action must be reported exactly once for the size to match.
  EXPECT_EQ(marquees.size(), static_cast<std::size_t>(n));
  EXPECT_EQ(j.g.actions().Count(), 0);
  // What is left is the fixed marks, which belong to the sail and not to an action.
  EXPECT_EQ(j.g.markagesCourbes().Count(), kGaugeNbCourbesFixes);
  EXPECT_EQ(j.g.markagesPoints().Count(), kGaugeNbPointsFixes);
}

TEST(GaugeWalks, SelectionForDisplay) {
  const std::vector<t_actionGauge> actions{
      {POSITION_POINT_ON_CURVE, {"[Luff]", "50", "0", "TU_M", "TU_M"}, {"P", "L1", "L2"}},  // 0
      {GEODESIC_BETWEEN_POINT, {"P", "Clew"}, {"g"}},                                     // 1 uses P
      {GEODESIC_BETWEEN_POINT, {"Tack", "HeadAft"}, {"h"}},                                // 2
      {FORMULA, {"[g]+[h]"}, {"sum"}},                                                    // 3 uses g and h
      {GEODESIC_BETWEEN_POINT, {"Tack", "Clew"}, {"other"}},                               // 4
  };
  Jauge j(actions);
  const int sum = j.g.markagesCourbes().Get_indexCourbe("sum");
  // With true, the walk goes back from sum to action 3, then through g and h to 1 and 2, and
  // through P to 0. Action 4 feeds none of them, and the unknown name is passed over.
  j.g.makeDisplayMarkeFromSelectedList({"sum", "nothing"}, true);
  const std::vector<int> actionsSel(j.g.indicesActionsSelectionnes().begin(), j.g.indicesActionsSelectionnes().end());
  EXPECT_EQ(actionsSel, (std::vector<int>{0, 1, 2, 3}));
  Noms courbes;
  for (const int i : j.g.indicesCourbesSelectionnes()) courbes.push_back(j.g.markagesCourbes().GET_element(i).Nom);
  // The curve sum appears twice, being both the name asked for and an output of action 3, so the
  // size of this list is not a number of distinct curves.
  EXPECT_EQ(courbes, (Noms{"[Luff]", "L1", "L2", "g", "h", "sum", "sum"}));
  Noms points;
  for (const int i : j.g.indicesPointsSelectionnes()) points.push_back(j.g.markagesPoints().GET_element(i).Nom);
  EXPECT_EQ(points, (Noms{"Tack", "Clew", "HeadAft", "P"}));

  // With false, just the named curves are selected, in the order asked for: other has index 11 and
  // sum 10, yet other comes first. The actions selected before are cleared.
  j.g.makeDisplayMarkeFromSelectedList({"other", "nothing", "sum"}, false);
  EXPECT_EQ(std::vector<int>(j.g.indicesCourbesSelectionnes().begin(), j.g.indicesCourbesSelectionnes().end()),
            (std::vector<int>{j.g.markagesCourbes().Get_indexCourbe("other"), sum}));
  EXPECT_EQ(j.g.indicesActionsSelectionnes().Count(), 0);

  j.g.setNomsPolygoneUsedForGauge({"other", "sum"});
  t_liste_indice l;
  // These are positions in the published names: 1 is sum, and 7 is past the end and ignored. The
  // four actions behind sum are selected again.
  l.ajouter(1);
  l.ajouter(7);
  j.g.setListIndexJaugeSelectedForView(l, true);
  EXPECT_EQ(j.g.indicesActionsSelectionnes().Count(), 4);

  // The copy holds the action that makes g and the one that makes P, in the order of the gauge's
  // list.
  const t_liste_actions copie = j.g.GetActionsListeCopyForAMRU("g");
  ASSERT_EQ(copie.Count(), 2);
  EXPECT_EQ(copie.formatAction(0), j.g.actions().formatAction(0));
  EXPECT_EQ(copie.formatAction(1), j.g.actions().formatAction(1));
}

TEST(GaugeWalks, AMeasurementRunsOnlyItsActionsAndTheListComesBack) {
  const std::vector<t_actionGauge> actions{
      {GEODESIC_BETWEEN_POINT, {"Tack", "HeadAft"}, {"h"}},
      {GEODESIC_BETWEEN_POINT, {"Tack", "Clew"}, {"other"}},
  };
  Jauge j(actions);
  ScriptedDialogs dialogues;
  // Installed before the measurements, as getMRUValue shows a dialog on each of the two calls
  // below.
  ScopedDialogs installes(dialogues);
  const Noms avant = j.actions();
  // Building the gauge has already logged both actions, so the journal is emptied to leave only
  // what the measurement runs.
  j.journal->appels.clear();
  // The value is the length of the recorder's unit segment, not the real distance from Tack to
  // HeadAft, which is about 10.05.
  EXPECT_NEAR(j.g.getMRUValue("h"), 1.0f, 1e-6);
  // Only the action behind h is run, and as a new one, hence the -1. The next check shows that
  // this leaves no extra action in the list.
  EXPECT_EQ(j.journal->appels, Noms{"0|Tack|HeadAft|h|-1"});
  EXPECT_EQ(j.actions(), avant);
  // An unknown name gives -1 rather than a length.
  EXPECT_EQ(j.g.getMRUValue("nothing"), -1.0f);
  ASSERT_EQ(dialogues.calls().size(), 2u);
  EXPECT_EQ(dialogues.calls()[0].text, "t_gaugeParameters.getMRUValue -> On ne doit plus passer ici mainteant");
}

}  // namespace Unit_GaugeWalksTest
