// Measurement-rule adjustments: text form, checks, display text.
#include "sail/gauge/UnitGaugeParameters.h"
#include "sail/gauge/UnitMRulesAjustement.h"
#include "sail/tests/GaugeTestSupport.h"
#include "settings/config/UnitZovuzareDediroru.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Unit_MRulesAjustementTest {

using Lignes = std::vector<std::string>;

// Builds one adjustment from the four values most tests vary. The mode and the symmetry flag keep
// their defaults, so a test that needs them sets them on the result. It is returned as a
// unique_ptr because the list takes adjustments by move.
std::unique_ptr<t_MRulesAjustement> ajustement(const std::string& cible, float valeur, const std::string& objet,
                                               const std::string& parametre) {
  auto a = std::make_unique<t_MRulesAjustement>();
  a->f_targetParam = cible;
  a->f_targetValue = valeur;
  a->f_param1 = objet;
  a->f_param2 = parametre;
  return a;
}

// Fixes the seven header lines. An empty name still takes its own line, so the lines after it keep
// their positions.
TEST(MRulesAjustement, ANewListWritesItsHeader) {
  Lignes l;
  t_MRulesAjustementList().SaveToStringList(l);
  EXPECT_EQ(l, (Lignes{"#ConfigName", "", "#NbLoops", "1", "#AdjustementsCount", "0", "#Adjustements"}));
}

TEST(MRulesAjustement, ListRoundTripAndAppend) {
  t_MRulesAjustementList l;
  l.f_nom = "IRC";
  l.f_NbLoops = 3;
  l.ajouter(ajustement("Luff length", 12.5f, "[Luff] 1", "Bottom camber"));
  auto b = ajustement("SMW", -0.25f, "[Leech]", "");
  b->f_mode = 1;
  b->f_symetricalModification = true;
  l.ajouter(std::move(b));
  // Saving appends to the lines already there. With "before" at index 0 and the header at 1 to 7,
  // the first adjustment takes indices 8 to 14, and its target 12.5 is written as 12500000.
  Lignes texte{"before"};
  l.SaveToStringList(texte);
  EXPECT_EQ(Lignes(texte.begin() + 8, texte.begin() + 15),
            (Lignes{"#Adjustment", "0", "Luff length", "12500000", "[Luff] 1", "Bottom camber", "0"}));

  t_MRulesAjustementList relu;
  relu.ajouter(ajustement("kept", 1, "", ""));
  // Reading starts after the "before" line and must leave the position just past the last line it
  // used, so a caller can go on reading from there.
  std::size_t pos = 1;
  ASSERT_TRUE(relu.LoadFromStringList(texte, pos).ok);
  EXPECT_EQ(pos, texte.size());
  EXPECT_EQ(relu.f_nom, "IRC");
  EXPECT_EQ(relu.f_NbLoops, 3);
  // The name and the loop count are replaced, but the adjustments are appended: one kept plus two
  // read.
  ASSERT_EQ(relu.Count(), 3) << "what is read is added to what was there";
  EXPECT_EQ(relu.GET_element(0).f_targetParam, "kept");
  EXPECT_EQ(relu.GET_element(2).f_targetValue, -0.25f);
  EXPECT_TRUE(relu.GET_element(2).f_symetricalModification);
  EXPECT_TRUE(relu.ContainsGeometryModification());
  EXPECT_EQ(relu.GetIndexMeasurement("SMW"), 2);
  // The lookup is case-sensitive, and -1 means not found.
  EXPECT_EQ(relu.GetIndexMeasurement("smw"), -1);
}

TEST(MRulesAjustement, TargetsAreStoredAsMillionths) {
  // Values round to the nearest millionth: 4e-7 is 0.4 millionths and gives 0, while 6e-7 is 0.6
  // and gives 1. The last value gives about 1.1e18, still inside the 64-bit range.
  const std::pair<float, std::int64_t> cas[] = {
      {1.25f, 1250000}, {-1.25f, -1250000}, {4e-7f, 0}, {0.0f, 0}, {6e-7f, 1}, {1099511627776.0f, 1099511627776000000}};
  for (const auto& [valeur, attendu] : cas) EXPECT_EQ(t_MRulesAjustement::cibleEnMillioniemes(valeur), attendu) << valeur;
  // 1e13 would need 1e19 millionths, above the 64-bit limit of about 9.22e18. NaN and infinity
  // have no integer form at all.
  for (const float mauvais : {1e13f, -1e13f, std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity()}) {
    Lignes l{"x"};
    EXPECT_THROW(ajustement("t", mauvais, "", "")->SaveToStringList(l), ErreurAjustement) << mauvais;
    EXPECT_EQ(l, Lignes{"x"}) << "nothing written";
  }
  // The ends of the 64-bit range read as floats that write back.
  for (const char* cible : {"9223372036854775807", "-9223372036854775808"}) {
    t_MRulesAjustement a;
    std::size_t pos = 0;
    ASSERT_TRUE(a.LoadFromStringList({"#Adjustment", "0", "t", cible, "", "", "0"}, pos).ok) << cible;
    Lignes l;
    // Only the absence of a throw is checked, not equal digits: a float holds 24 significant bits
    // and cannot keep all 19 digits.
    EXPECT_NO_THROW(a.SaveToStringList(l)) << cible;
  }
  // A line break would shift every later line of the file.
  for (const char* texte : {"two\nlines", "cr\r"}) {
    Lignes l;
    EXPECT_THROW(ajustement(texte, 1, "", "")->SaveToStringList(l), ErreurAjustement);
    EXPECT_THROW(ajustement("t", 1, "", texte)->SaveToStringList(l), ErreurAjustement);
    t_MRulesAjustementList liste;
    liste.f_nom = texte;
    EXPECT_THROW(liste.SaveToStringList(l), ErreurAjustement);
    EXPECT_TRUE(l.empty());
  }
}

TEST(MRulesAjustement, ReadingCases) {
  const Lignes tete{"#ConfigName", "n", "#NbLoops", "2", "#AdjustementsCount"};
  auto avec = [&](Lignes suite) {
    Lignes l = tete;
    l.insert(l.end(), suite.begin(), suite.end());
    return l;
  };
  // "Front" on a "[Luff]" object is an outdated name. The case that reads it back expects "Bottom
  // camber", which shows that loading also converts old names.
  const Lignes un{"#Adjustment", "0", "t", "1500000", "[Luff]", "Front", "0"};
  struct Cas {
    const char* nom;
    Lignes texte;
    int nombre;
    std::string parametre;  // of the last adjustment
  };
  const Cas cas[] = {
      {"no adjustment", avec({"0", "#Adjustements"}), 0, ""},
      {"one adjustment, checked", avec([&] {
         Lignes l{"1", "#Adjustements"};
         l.insert(l.end(), un.begin(), un.end());
         return l;
       }()),
       1, "Bottom camber"},
      {"a negative count", avec({"-3", "#Adjustements", "#Adjustment"}), 0, ""},
  };
  // The negative count reads as an empty list, not as an error, and the "#Adjustment" line after
  // it adds nothing.
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_MRulesAjustementList l;
    std::size_t pos = 0;
    ASSERT_TRUE(l.LoadFromStringList(c.texte, pos).ok);
    EXPECT_EQ(l.f_nom, "n");
    EXPECT_EQ(l.f_NbLoops, 2);
    ASSERT_EQ(l.Count(), c.nombre);
    if (c.nombre > 0) {
      EXPECT_EQ(l.GET_element(c.nombre - 1).f_param2, c.parametre);
    }
  }

  // A count the lines left cannot hold, or a text cut short anywhere, is
  // refused at its count or at the first missing line.
  const std::pair<Lignes, std::int64_t> refus[] = {
      {avec({"3", "#Adjustements"}), 6},
      {avec([&] {
         Lignes l{"1000000000", "#Adjustements"};
         l.insert(l.end(), un.begin(), un.end());
         return l;
       }()),
       6},
      {avec({"1", "#Adjustements", "#Adjustment", "1", "cut", "1", "a", "b"}), 6},
      {{"#ConfigName", "n", "#NbLoops"}, 4},
      {avec({"0"}), 7},
      {avec({"x", "#Adjustements"}), 6},
      {{"#ConfigName", "n", "#NbLoops", "two"}, 4},
      {avec({"1", "#Adjustements", "#Adjustment", "zero", "t", "1", "a", "b", "0"}), 9},
      {avec({"1", "#Adjustements", "#Adjustment", "0", "t", "9223372036854775808", "a", "b", "0"}), 11},
      {avec({"1", "#Adjustements", "#Adjustment", "0", "t", "1.5", "a", "b", "0"}), 11},
  };
  for (const auto& [texte, ligne] : refus) {
    t_MRulesAjustementList l;
    l.f_nom = "before";
    l.ajouter(ajustement("kept", 1, "", ""));
    std::size_t pos = 0;
    const t_resultatLecture r = l.LoadFromStringList(texte, pos);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.position, ligne) << r.description;
    // A refused read changes nothing: the name and the adjustment set beforehand are still there,
    // even when the error comes after a valid header.
    EXPECT_EQ(l.f_nom, "before");
    EXPECT_EQ(l.Count(), 1);
  }
}

TEST(MRulesAjustement, OutdatedParameterNamesOfLuffAndLeech) {
  // A name is converted only when the object starts with "[Luff]" or "[Leech]", brackets included.
  // Text after the bracket does not matter, so "[Leech]x" converts and "Luff" does not. Names
  // outside the four old ones, such as "Camber", stay as they are.
  const std::tuple<const char*, const char*, const char*> cas[] = {
      {"[Luff] 2", "Front", "Bottom camber"},  {"[Leech]", "Back", "Upper camber"},
      {"[Leech]x", "Fwd tgt", "Bottom tgt"},  {"[Luff]", "Aft tgt", "Upper tgt"},
      {"[Luff]", "Camber", "Camber"},          {"[Foot]", "Front", "Front"},
      {"Luff", "Front", "Front"},
  };
  for (const auto& [objet, avant, apres] : cas) {
    auto a = ajustement("t", 0, objet, avant);
    a->CheckParams();
    EXPECT_EQ(a->f_param2, apres) << objet << " " << avant;
  }
}

TEST(MRulesAjustement, MovesAtTheEndsChangeNothing) {
  t_MRulesAjustementList l;
  for (const char* n : {"a", "b", "c"}) l.ajouter(ajustement(n, 0, "", ""));
  auto ordre = [&] {
    std::string s;
    for (int i = 0; i < l.Count(); ++i) s += l.GET_element(i).f_targetParam;
    return s;
  };
  // Index 0 cannot go up and index 2 cannot go down; 3 and -1 are outside the list. All four calls
  // must be ignored.
  l.MoveUp(0);
  l.MoveDown(2);
  l.MoveUp(3);
  l.MoveDown(-1);
  EXPECT_EQ(ordre(), "abc");
  // Each move swaps two neighbours: c passes b to give "acb", then a passes c to give "cab".
  l.MoveUp(2);
  EXPECT_EQ(ordre(), "acb");
  l.MoveDown(0);
  EXPECT_EQ(ordre(), "cab");
  t_MRulesAjustementList copie = l;
  l.supprimer(0);
  EXPECT_EQ(copie.Count(), 3) << "a copy owns its own adjustments";
}

TEST(MRulesAjustement, DisplayText) {
  t_ZovuzareDediroru app;
  app.ConfigTrov2004().f_config.Units.Large = TU_M;
  app.ConfigTrov2004().f_config.Units.Angle = TU_DEGRE;
  auto a = ajustement("ang", 0.5f, "[Luff] 1", "Front");
  // Without gauge parameters the target is shown as a length, in the chosen length unit.
  EXPECT_EQ(a->toString(nullptr, app), "ang = 0.500m Adjusting: [Luff] 1/Front");

  GaugeTestSupport::t_voilePlane voile;
  t_gaugeParameters g(&voile, nullptr);
  t_markageCourbe angle;
  angle.Nom = "ang";
  angle.FormulaTypeMesure = TM_ANGLE;
  g.markagesCourbes().SET_element(g.markagesCourbes().Count(), angle);
  EXPECT_EQ(a->toString(&g, app), "ang = 0.500m Adjusting: [Luff] 1/Front") << "not a gauge curve: a length";
  // The angle format needs both the TM_ANGLE type and the curve's name in this list. The target is
  // then taken as radians: 0.5 × 180 / π = 28.648 degrees.
  g.setNomsPolygoneUsedForGauge({"ang"});
  // With no parameter name, the slash after the object goes too.
  a->f_param2.clear();
  a->f_symetricalModification = true;
  EXPECT_EQ(a->toString(&g, app), "ang = 28.648\xC2\xB0 Adjusting: [Luff] 1 [Symetrical mod.]");
  // Mode 1 drops the symmetry mention although the flag is still set.
  a->f_mode = 1;
  EXPECT_EQ(a->toString(&g, app), "ang = 28.648\xC2\xB0 Adjusting: [Luff] 1");
}

}  // namespace Unit_MRulesAjustementTest
