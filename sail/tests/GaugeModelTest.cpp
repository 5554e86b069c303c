// The gauge model: fixed marks from the sail, replay through the table of
// kinds, values of measurements, the lists and the action descriptions.
#include "sail/gauge/UnitGaugeParameters.h"
#include "geometry/vectors/VectorMath.h"
#include "sail/tests/GaugeTestSupport.h"

#include <gtest/gtest.h>

namespace Unit_GaugeModelTest {

using namespace GaugeTestSupport;

// The count check is an ASSERT because the loop indexes both polylines by the first one's count.
// It returns from this helper only, so the calling test carries on after a failure.
void attendreMeme(const t_polygone_3d& a, const t_polygone_3d& b) {
  ASSERT_EQ(a.Count(), b.Count());
  for (int i = 0; i < a.Count(); ++i) {
    EXPECT_NEAR(a[i].x, b[i].x, 1e-5);
    EXPECT_NEAR(a[i].y, b[i].y, 1e-5);
    EXPECT_NEAR(a[i].z, b[i].z, 1e-5);
  }
}

// Compares x with the vertices alone, coordinate by coordinate. A point lying between two vertices
// gives false, even though it is on the line.
bool surPolyligne(const t_polygone_3d& p, const t_vect3& x) {
  for (const auto& q : p)
    if (std::abs(q.x - x.x) < 1e-5 && std::abs(q.y - x.y) < 1e-5 && std::abs(q.z - x.z) < 1e-5) return true;
  return false;
}

// Looks a curve up by name and returns a copy of its polyline. A missing curve, or one without a
// polyline, gives an empty polyline, so callers must check the count before they index the result.
t_polygone_3d polyligne(const t_gaugeParameters& g, const char* nom) {
  // Starts true so that the expectation below passes only if the lookup itself clears the flag.
  bool erreur = true;
  const t_markageCourbe c = g.markagesCourbes().GetMarkageCourbe(nom, erreur);
  EXPECT_FALSE(erreur) << nom;
  return c.Polygone ? *c.Polygone : t_polygone_3d();
}

TEST(GaugeModel, WithoutSailThereAreNoMarksAndNoReplay) {
  auto journal = std::make_shared<t_journalCalculs>();
  t_liste_actions actions;
  actions.AddAction(FORMULA, {"1"}, {"x"});
  t_gaugeParameters g(nullptr, calculs(journal), actions);
  // Updating with a null sail must neither drop the recorded action nor dispatch it, although
  // computations are supplied: the list keeps its one entry and the journal stays empty.
  g.update(nullptr);
  EXPECT_EQ(g.markagesPoints().Count(), 0);
  EXPECT_EQ(g.markagesCourbes().Count(), 0);
  EXPECT_EQ(g.actions().Count(), 1);
  EXPECT_TRUE(journal->appels.empty());
  EXPECT_EQ(g.planDeCoupeTempRef(), nullptr);
}

TEST(GaugeModel, FixedMarksLieOnTheOutlineOfAFlatSail) {
  t_voilePlane voile;
  // No update call follows, so the marks checked below must already be placed by the constructor.
  t_gaugeParameters g(&voile, nullptr);
  const std::pair<const char*, t_vect3> points[] = {
      {"Tack", {0, 0, 0}}, {"Clew", {4, 0, 0}}, {"HeadFwd", {0, 10, 0}}, {"HeadAft", {1, 10, 0}}};
  // Asserted before the loop, which reads indexes 0 to 3. The order counts too, as each mark is
  // compared with the table row of the same index.
  ASSERT_EQ(g.markagesPoints().Count(), 4);
  for (int i = 0; i < 4; ++i) {
    const t_markagePoint p = g.markagesPoints().GET_element(i);
    EXPECT_EQ(p.Nom, points[i].first);
    EXPECT_FALSE(p.Dessiner);
    EXPECT_NEAR(distance3d(p.Position, points[i].second), 0, 1e-5) << p.Nom;
  }
  // Rows stand in the order the curves are stored. With no battens the three leech curves share
  // one expected polyline, the sail's own leech.
  const struct {
    const char* nom;
    t_polygone_3d polyligne;
    const char* dep;
    const char* arr;
  } courbes[] = {
      {"[Luff]", voile.Polygone_guindant(), "Tack", "HeadFwd"},
      {"[Leech]", voile.Polygone_chute(), "Clew", "HeadAft"},
      {"[LeechMould]", voile.Polygone_chute(), "Clew", "HeadAft"},
      {"[LeechFinal]", voile.Polygone_chute(), "Clew", "HeadAft"},
      {"[Foot]", voile.Polygone_bordure(), "Tack", "Clew"},
      {"[Head]", voile.Polygone_corne(), "HeadFwd", "HeadAft"},
  };
  ASSERT_EQ(g.markagesCourbes().Count(), 6);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(courbes[i].nom);
    const t_markageCourbe c = g.markagesCourbes().GET_element(i);
    EXPECT_EQ(c.Nom, courbes[i].nom);
    attendreMeme(*c.Polygone, courbes[i].polyligne);
    EXPECT_EQ(c.NomPointDep, courbes[i].dep);
    EXPECT_EQ(c.NomPointArr, courbes[i].arr);
    // The associated names start out as exactly the two end points, departure first.
    EXPECT_EQ(*c.NomsPointsAssocies, (std::vector<std::string>{courbes[i].dep, courbes[i].arr}));
    EXPECT_TRUE(c.IsCourbeSurMoule);
    EXPECT_TRUE(c.NomCourbeParent.empty());
  }
  EXPECT_TRUE(voile.geodesiques->demandes.empty()) << "no batten, no geodesic";
}

TEST(GaugeModel, TheLeechRunsThroughTheLeechPointsOfItsBattens) {
  t_voilePlane voile;
  const float longueur = voile.Polygone_chute().longueur_dev();
  // Batten positions are lengths measured along the leech from the clew, here 30% and 70% of its
  // developed length. A negative one stands for no point on the leech.
  voile.lattes = {0.3f * longueur, -1.0f, 0.7f * longueur};  // the middle batten ends off the leech
  t_gaugeParameters g(&voile, nullptr);
  const t_polygone_3d chute = voile.Polygone_chute();
  int avant = 0;
  // Gives the expected batten point independently of the model, by walking the same length along
  // the leech polyline. The last argument is an output that this test does not use.
  const t_vect3 l1 = chute.TrouvePointAPos(0.3f * longueur, 0, chute.Count() - 1, avant);
  const t_vect3 l2 = chute.TrouvePointAPos(0.7f * longueur, 0, chute.Count() - 1, avant);

  // Two usable battens cut the leech into three stretches: clew to l1, l1 to l2, l2 to the head
  // corner. The batten at -1 must not cause a request.
  ASSERT_EQ(voile.geodesiques->demandes.size(), 3u);
  const t_polygone_3d leech = polyligne(g, "[Leech]");
  // Three geodesics of three points each, the two shared ends once.
  EXPECT_EQ(leech.Count(), 7);
  EXPECT_NEAR(distance3d(leech[0], voile.tri.ecoute), 0, 1e-5);
  EXPECT_TRUE(surPolyligne(leech, l1));
  EXPECT_TRUE(surPolyligne(leech, l2));
  EXPECT_NEAR(distance3d(leech[leech.Count() - 1], voile.tri.corne), 0, 1e-5);

  // The final leech: the root outline from the clew to the aft head corner.
  const t_polygone_3d contour = voile.contour();
  t_polygone_3d attendu;
  // Takes outline points 1 to 11 inclusive, so the final leech must have eleven points. Point 0
  // comes before the clew and is left out.
  for (int i = 1; i <= 11; ++i) attendu.ajouter(contour[i]);
  attendreMeme(polyligne(g, "[LeechFinal]"), attendu);
  attendreMeme(polyligne(g, "[LeechMould]"), chute);
}

TEST(GaugeModel, AGeodesicThatFailsAddsNothingToTheLeech) {
  t_voilePlane voile;
  voile.lattes = {2.0f};
  // Makes the first geodesic request fail. One batten needs two geodesics, which would give 3 + 3
  // - 1 = 5 points. With the first missing, only the second one's three points remain, ending at
  // the head corner.
  voile.geodesiques->echec = 0;
  t_gaugeParameters g(&voile, nullptr);
  const t_polygone_3d leech = polyligne(g, "[Leech]");
  ASSERT_EQ(leech.Count(), 3);
  EXPECT_NEAR(distance3d(leech[2], voile.tri.corne), 0, 1e-5);
}

TEST(GaugeModel, ReplayCallsEachKindWithItsRecordedTexts) {
  auto journal = std::make_shared<t_journalCalculs>();
  t_voilePlane voile;
  t_liste_actions actions;
  for (const auto& a : uneActionParType()) actions.AddAction(a.TypesAction, a.Liste_input, a.Liste_output);
  // Gives two inputs and leaves out the accuracy flag. Replay must fill in 0, as the expected line
  // "2|[Foot]|P1|0|g9|..." shows.
  actions.AddAction(GEODESIC_BETWEEN_POINT_AND_CURVE, {"[Foot]", "P1"}, {"g9", "P9", "a9", "b9"});
  // Has no unit text, so replay passes an empty one: the two adjacent bars in "5|2|f2||-1".
  actions.AddAction(FORMULA, {"2"}, {"f2"});
  actions.AddAction(PROJECTION_POINT_ON_CURVE, {"[Foot]"}, {"short"});  // too few texts: kept, never run
  t_gaugeParameters g(&voile, calculs(journal), actions);
  EXPECT_TRUE(journal->appels.empty()) << "the second constructor does not run the actions";
  g.update(&voile);
  // Each line is the number of the kind followed by the call's arguments, separated by bars. Every
  // call but the SMW one ends with -1.
  const std::vector<std::string> attendu{
      "0|Tack|HeadAft|geo1|-1",
      "1|[Luff]|-25|0|TU_M|TU_M|P1|L1|L2|-1",
      "2|[Leech]|P1|1|g2|P2|C1|C2|-1",
      "3|[Foot]|P2|[Leech]|P3|s3|F1|F2|-1",
      "4|[SMW]|SMW1|SMW2|[Tack SMW1]|[SMW1 HeadFwd]|[Clew SMW2]|[SMW2 HeadAft]",
      "5|[geo1]*2 + [Area]|f1|TU_M|-1",
      "6|[Foot]|1.5|P1|TU_M|TU_MM|P4|-1",
      "7|[Luff]|[Leech]|lg|A7|B7|-1",
      "8|Tack|Clew|Tack|HeadFwd|1|ang|-1",
      "2|[Foot]|P1|0|g9|P9|a9|b9|-1",
      "5|2|f2||-1",
  };
  EXPECT_EQ(journal->appels, attendu);
  // Nine actions, one per kind, plus the three added above make 12, against 11 calls: the short
  // projection stays in the list at index 11 without being run.
  ASSERT_EQ(g.actions().Count(), 12);
  EXPECT_EQ(g.actions().formatAction(11), "3{[Foot]}{short}");
  EXPECT_EQ(g.markagesPoints().GET_element(4).Nom, "P1") << "marks follow the fixed ones";

  // A search that finds nothing records nothing: the SMW drops out.
  journal->appels.clear();
  journal->smwTrouve = false;
  // Replays the whole list again. The SMW search is still called, so the journal again holds 11
  // lines, but its action is not recorded anew and the list shrinks from 12 to 11. The short
  // projection survives this replay as well.
  g.loadActionList();
  EXPECT_EQ(journal->appels.size(), attendu.size());
  EXPECT_EQ(g.actions().Count(), 11);
  for (int k = 0; k < g.actions().Count(); ++k) EXPECT_NE(g.actions().getType(k), SMW);
}

TEST(GaugeModel, WithoutComputationsReplayKeepsTheActions) {
  t_voilePlane voile;
  t_liste_actions actions;
  actions.AddAction(FORMULA, {"1"}, {"x"});
  t_gaugeParameters g(&voile, nullptr, actions);
  g.update(&voile);
  ASSERT_EQ(g.actions().Count(), 1);
  // The format is the number of the kind, then the inputs and the outputs in braces.
  EXPECT_EQ(g.actions().formatAction(0), "5{1}{x}");
}

TEST(GaugeModel, ValuesOfMeasurements) {
  t_voilePlane voile;
  t_gaugeParameters g(&voile, nullptr);
  // Has no polyline: its value, type and unit must come from the formula fields rather than from a
  // length.
  t_markageCourbe formule;
  formule.Nom = "f";
  formule.FormulaValue = 2.5f;
  formule.FormulaTypeMesure = TM_ANGLE;
  formule.FormulaUnit = "TU_RADIAN";
  // Setting the element at index Count() appends it.
  g.markagesCourbes().SET_element(g.markagesCourbes().Count(), formule);
  t_markageCourbe avertie;
  avertie.Nom = "w";
  // A 3-4-5 triangle gives the length of 5 expected for "w".
  avertie.Polygone = std::make_shared<t_polygone_3d>(segment({0, 0, 0}, {0, 3, 4}, 2));
  avertie.Warning = "Warning, the geodesik measurement may be out of the sail.";
  g.markagesCourbes().SET_element(g.markagesCourbes().Count(), avertie);

  struct Cas {
    std::string nom;
    bool trouve;
    float valeur;
    t_TypeMesure type;
    std::string unite;
    std::string avertissement;
  };
  // Area and Ratio answer with or without brackets, although neither is in the list of curves.
  // Curves with a polyline give their length, and a stored warning is handed back with the value.
  const Cas cas[] = {
      {"Area", true, 23.5f, TM_SURFACE, "", ""},
      {"[Area]", true, 23.5f, TM_SURFACE, "", ""},
      {"Ratio", true, 2.5f, TM_SANSUNITE, "", ""},
      {"[Ratio]", true, 2.5f, TM_SANSUNITE, "", ""},
      {"[Luff]", true, 10.0f, TM_LONGUEUR, "", ""},
      {"[Head]", true, 1.0f, TM_LONGUEUR, "", ""},
      {"f", true, 2.5f, TM_ANGLE, "TU_RADIAN", ""},
      {"w", true, 5.0f, TM_LONGUEUR, "", avertie.Warning},
      {"nothing", false, 0.0f, TM_SANSUNITE, "", ""},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    // The outputs start at values that no case expects, so the "nothing" case also proves that a
    // failed lookup resets all four of them.
    float valeur = -7;
    t_TypeMesure type = TM_TEXT;
    std::string unite = "x", avertissement = "x";
    EXPECT_EQ(g.RetourneValeurGauge(nullptr, c.nom, valeur, type, unite, avertissement), c.trouve);
    EXPECT_NEAR(valeur, c.valeur, 1e-5);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(unite, c.unite);
    EXPECT_EQ(avertissement, c.avertissement);
  }

  // The head is negative when the aft corner lies forward of the head point.
  voile.tri.corne = {-1, 10, 0};
  // The marks are computed from the sail, so moving the corner shows only after an update.
  g.update(&voile);
  float valeur = 0;
  t_TypeMesure type{};
  std::string unite;
  ASSERT_TRUE(g.RetourneValeurGauge(nullptr, "[Head]", valeur, type, unite));
  EXPECT_NEAR(valeur, -1.0f, 1e-5);

  // A given record is measured whatever the name says.
  const t_markageCourbe luff = g.markagesCourbes().GET_element(0);
  // The record wins over the name: the luff's length of 10 comes back, not the area of 23.5.
  ASSERT_TRUE(g.RetourneValeurGauge(&luff, "Area", valeur, type, unite));
  EXPECT_NEAR(valeur, 10.0f, 1e-5);

  t_gaugeParameters sansVoile(nullptr, nullptr);
  // Without a sail these two names still count as found, with the value 0.
  ASSERT_TRUE(sansVoile.RetourneValeurGauge(nullptr, "Area", valeur, type, unite));
  EXPECT_EQ(valeur, 0.0f);
  ASSERT_TRUE(sansVoile.RetourneValeurGauge(nullptr, "Ratio", valeur, type, unite));
  EXPECT_EQ(valeur, 0.0f);
}

TEST(GaugeModel, Points) {
  t_voilePlane voile;
  t_gaugeParameters g(&voile, nullptr);
  bool erreur = true;
  EXPECT_NEAR(g.RetournePoint(nullptr, "Clew", erreur).x, 4.0f, 1e-6);
  EXPECT_FALSE(erreur);
  const t_vect3 absent = g.RetournePoint(nullptr, "clew", erreur);
  EXPECT_TRUE(erreur) << "names are compared with their case";
  EXPECT_EQ(absent.x, 0.0f);
  t_markagePoint propre{{1, 2, 3}, "own"};
  // The given point is returned though it is in no list: z is 3, while the clew's is 0.
  EXPECT_EQ(g.RetournePoint(&propre, "Clew", erreur).z, 3.0f);
  EXPECT_FALSE(erreur);
}

TEST(GaugeModel, ACopiedCurveSharesItsPolylineAndNamesSafely) {
  t_liste_markagesCourbes l;
  t_markageCourbe c;
  c.Nom = "c";
  c.Polygone = std::make_shared<t_polygone_3d>(segment({0, 0, 0}, {1, 0, 0}, 1));
  c.NomsPointsAssocies = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"A", "B"});
  l.SET_element(0, c);
  bool erreur = true;
  t_markageCourbe copie = l.GetMarkageCourbe("c", erreur);
  // The record is copied but the names are held by shared pointer, so adding to the copy also
  // grows the stored curve's list from 2 to 3, and the search by point finds "X".
  copie.NomsPointsAssocies->push_back("X");
  EXPECT_EQ(l.GET_element(0).NomsPointsAssocies->size(), 3u) << "a copy's names are the stored curve's";
  EXPECT_EQ(l.getListNomCourbeAssociesAuPoint("X"), std::vector<std::string>{"c"});

  t_markageCourbe autre;
  autre.Nom = "other";
  // Index 0 exists, so this replaces the record. With the removal that follows, the list lets go
  // of the polyline and names, and the copy's shared pointers alone keep them alive.
  l.SET_element(0, autre);
  l.supprimer_element(0);
  // The copy outlives the stored record it came from.
  EXPECT_NEAR(copie.Polygone->longueur_dev(), 1.0f, 1e-6);
  EXPECT_EQ(copie.NomsPointsAssocies->back(), "X");
}

TEST(GaugeModel, ParentsAndNames) {
  t_liste_markagesCourbes l;
  const std::pair<const char*, const char*> courbes[] = {
      {"root", ""}, {"piece", "root"}, {"bit", "piece"}, {"orphan", "gone"}, {"loopA", "loopB"},
      {"loopB", "loopA"}, {"self", "self"}, {"root", "ignored"}};
  for (const auto& [nom, parent] : courbes) {
    t_markageCourbe c;
    c.Nom = nom;
    c.NomCourbeParent = parent;
    l.SET_element(l.Count(), c);
  }
  // The search climbs to the topmost name: bit, piece, root. A parent that is not in the list is
  // still returned, as "gone" is, and an unknown curve gives an empty name. Loops must end: loopA
  // goes to loopB and stops back at loopA.
  const std::pair<const char*, const char*> cas[] = {
      {"root", "root"}, {"bit", "root"}, {"orphan", "gone"}, {"missing", ""}, {"loopA", "loopA"}, {"self", "self"}};
  for (const auto& [nom, attendu] : cas) EXPECT_EQ(l.getNomCourbeParent(nom), attendu) << nom;
  EXPECT_EQ(l.Get_indexCourbe("root"), 0) << "the first of two curves of one name";
  EXPECT_THROW((void)l.GET_element(99), std::out_of_range);
}

TEST(GaugeModel, DescriptionsOfTheActions) {
  t_liste_actions l;
  // For a position on a curve, the third input selects a percentage (0) or a length (1), and a
  // negative value counts from the end. The percentage keeps its sign, "-25.00%", while the length
  // loses it, "1.50 mm". An unknown unit prints as nothing, leaving two spaces. An angle with four
  // inputs instead of five gives an empty text.
  const std::pair<t_actionGauge, std::string> cas[] = {
      {{GEODESIC_BETWEEN_POINT, {"A", "B"}, {"g"}}, "computation of geodesic \"g\" between point \"A\" and point \"B\""},
      {{POSITION_POINT_ON_CURVE, {"[Luff]", "-25", "0", "TU_M", "TU_M"}, {"P", "a", "b"}},
       "positioning of point \"P\" on curve \"[Luff]\" at -25.00% from end"},
      {{POSITION_POINT_ON_CURVE, {"[Luff]", "-1.5", "1", "TU_MM", "TU_M"}, {"P", "a", "b"}},
       "positioning of point \"P\" on curve \"[Luff]\" at 1.50 mm from end"},
      {{POSITION_POINT_ON_CURVE, {"[Luff]", "2", "1", "bad", "TU_M"}, {"P", "a", "b"}},
       "positioning of point \"P\" on curve \"[Luff]\" at 2.00  from start"},
      {{GEODESIC_BETWEEN_POINT_AND_CURVE, {"C", "P"}, {"g", "e", "a", "b"}},
       "positioning of minimal geodesic \"g\" between point \"P\" and curve \"C\""},
      {{PROJECTION_POINT_ON_CURVE, {"J", "P", "R"}, {"X", "s", "a", "b"}},
       "projection of point \"P\" from curve \"R\" to curve \"J\""},
      {{SMW, {}, {}}, "Computation of max length between luff and leech (SMW)"},
      {{FORMULA, {"[a]+1"}, {"f"}}, "f = [a]+1"},
      {{POSITION_POINT_ON_CURVE_DIST_POINT, {"C", "0.5", "P", "TU_M", "TU_M"}, {"X"}},
       "positioning of point \"X\" on curve \"C\" at 0.50 m from pt P"},
      {{LONGEST_GEODESIK, {"C1", "C2"}, {"g", "a", "b"}}, "Longest geodesik \"g\" between \"C1\" and \"C2\""},
      {{ANGLE, {"a", "b", "c", "d", "1"}, {"t"}}, "t = angle between U(a,b) and V(c,d) (developped)"},
      {{ANGLE, {"a", "b", "c", "d", "0"}, {"t"}}, "t = angle between U(a,b) and V(c,d)"},
      {{ANGLE, {"a", "b", "c", "d"}, {"t"}}, ""},
  };
  for (const auto& [action, texte] : cas) {
    l.AddAction(action.TypesAction, action.Liste_input, action.Liste_output);
    // Describes the action just added, since the list grows through all the cases.
    EXPECT_EQ(l.getActionInfo(l.Count() - 1), texte);
  }
}

}  // namespace Unit_GaugeModelTest
