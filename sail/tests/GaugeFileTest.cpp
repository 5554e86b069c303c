// The gauge's "#Version 1.2" text: what a new gauge writes, round trips,
// the reader's cases and the texts the format cannot hold.
#include "sail/gauge/UnitGaugeParameters.h"
#include "sail/tests/GaugeTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace Unit_GaugeFileTest {

using namespace GaugeTestSupport;
using Lignes = std::vector<std::string>;

// The adjustment part of a gauge text with no adjustment in it. The reader refuses a text that
// ends before this part, so cases about the earlier parts append it to be complete.
const Lignes kAjustementsVides{"#ConfigName", "", "#NbLoops", "1", "#AdjustementsCount", "0", "#Adjustements"};

// Takes the lines by value, so the caller's list is left alone and a braced list can be passed
// directly.
Lignes avecAjustementsVides(Lignes l) {
  l.insert(l.end(), kAjustementsVides.begin(), kAjustementsVides.end());
  return l;
}

// Copies the actions into a plain vector, so that two gauges can be compared with one equality and
// a failure shows the whole list.
std::vector<t_actionGauge> actionsDe(const t_gaugeParameters& g) {
  std::vector<t_actionGauge> l;
  for (int k = 0; k < g.actions().Count(); ++k) l.push_back(g.actions()[k]);
  return l;
}

TEST(GaugeFile, NewGaugeWritesTheSevenLinesThenItsAdjustments) {
  t_voilePlane voile;
  t_gaugeParameters g(&voile, nullptr);
  // An empty list of names still takes a line of its own after its heading, which keeps the line
  // positions of the text regular.
  const Lignes attendu =
      avecAjustementsVides({"#Version 1.2", "#Number of actions", "0", "#Gauge curves", "", "#Displayed Points", ""});
  EXPECT_EQ(g.saveGaugeToStringList(), attendu);

  t_gaugeParameters relu(&voile, nullptr);
  // The gauge read into starts with an action, so a count of 0 afterwards shows that loading
  // removed it and did not merely add nothing.
  ajouter(relu, {{FORMULA, {"1"}, {"x"}}});
  ASSERT_TRUE(relu.LoadGaugeFromStringList(attendu).ok);
  EXPECT_EQ(relu.actions().Count(), 0);
}

TEST(GaugeFile, OneActionOfEachKindRoundTripsThroughAFile) {
  t_gaugeParameters g(nullptr, nullptr);
  ajouter(g, uneActionParType());
  g.actions().AddAction(GEODESIC_BETWEEN_POINT_AND_CURVE, {"[Luff]", "P1"}, {"a", "b", "c", "d"});  // older list
  // Names are UTF-8 in memory: the two bytes C3 A9 of the accented letter become the single byte
  // E9 in the file, and reading has to convert them back.
  g.setNomsPolygoneUsedForGauge({"geo1", "f1", "Caf\xC3\xA9"});
  g.setNomsPointsUsedForGauge({"P1", "P2"});
  auto a = std::make_unique<t_MRulesAjustement>();
  a->f_mode = 1;
  a->f_targetParam = "geo1";
  a->f_targetValue = 1.25f;
  a->f_param1 = "[Luff] 1";
  a->f_param2 = "Bottom camber";
  // The adjustment list takes ownership of the entry, so its fields are set before it is moved in.
  g.defaultMRulesAjustementList().f_nom = "IRC";
  g.defaultMRulesAjustementList().ajouter(std::move(a));

  const std::filesystem::path dossier = std::filesystem::temp_directory_path() / "gauge_file_test";
  std::filesystem::create_directories(dossier);
  const auto fichier = dossier / "rule.txt";
  g.saveGaugeToFile(fichier);
  // Binary mode keeps the line ends as they are on disk, so the check below sees the CR LF pairs
  // themselves.
  std::ifstream f(fichier, std::ios::binary);
  const std::string octets{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  // Searching backwards from position 0 can match at the very start alone, so this tests what the
  // file begins with. The count of 10 is the actions of uneActionParType plus the one added by
  // hand.
  EXPECT_EQ(octets.rfind("#Version 1.2\r\n#Number of actions\r\n10\r\n#Action 1\r\n0{Tack<HeadAft}{geo1}\r\n", 0), 0u);
  EXPECT_NE(octets.find("Caf\xE9"), std::string::npos) << "names are written in Windows-1252";

  t_gaugeParameters relu(nullptr, nullptr);
  ASSERT_TRUE(relu.LoadGaugeFromFile(fichier).ok);
  EXPECT_EQ(actionsDe(relu), actionsDe(g));
  EXPECT_EQ(relu.nomsPolygoneUsedForGauge(), g.nomsPolygoneUsedForGauge());
  EXPECT_EQ(relu.nomsPointsUsedForGauge(), g.nomsPointsUsedForGauge());
  ASSERT_EQ(relu.defaultMRulesAjustementList().Count(), 1);
  // 1.25 has an exact binary form, so it can be compared without a tolerance after its trip
  // through text.
  EXPECT_EQ(relu.defaultMRulesAjustementList().GET_element(0).f_targetValue, 1.25f);
  // Writing the reloaded gauge again compares the parts that the checks above do not look at one
  // by one, such as the other fields of the adjustment.
  EXPECT_EQ(relu.saveGaugeToStringList(), g.saveGaugeToStringList());
  std::filesystem::remove_all(dossier);
}

TEST(GaugeFile, ReaderCases) {
  struct Cas {
    const char* nom;
    Lignes lignes;
    std::vector<t_actionGauge> actions;
    Lignes courbes;
    Lignes points;
  };
  // Braces with nothing between them hold no item, but a separator makes items on both sides:
  // "{a<<b}" holds three, and "<" alone gives two empty names. An action that cannot be read ends
  // the list without an error, and the reader carries on at the names. With kind 9 as second of
  // three announced actions, the first one is kept.
  const Cas cas[] = {
      {"empty braces give no inputs and no outputs",
       {"#Version 1.2", "#Number of actions", "1", "#Action 1", "4{}{}", "#Gauge curves", "", "#Displayed Points", ""},
       {{SMW, {}, {}}}, {}, {}},
      {"kind 9 ends the actions and the file goes on with its names",
       {"#Version 1.2", "#Number of actions", "3", "#Action 1", "5{1+1}{two}", "#Action 2", "9{a}{b}",
        "#Gauge curves", "two<[Luff]", "#Displayed Points", "Tack"},
       {{FORMULA, {"1+1"}, {"two"}}}, {"two", "[Luff]"}, {"Tack"}},
      {"a line without braces ends the actions",
       {"#Version 1.2", "#Number of actions", "1", "#Action 1", "0", "#Gauge curves", "g", "#Displayed Points", ""},
       {}, {"g"}, {}},
      {"a negative count reads no action",
       {"#Version 1.2", "#Number of actions", "-4", "#Gauge curves", "g", "#Displayed Points", "p"}, {}, {"g"}, {"p"}},
      {"empty items between separators are kept",
       {"#Version 1.2", "#Number of actions", "1", "#Action 1", "8{a<<b}{c<}", "#Gauge curves", "<",
        "#Displayed Points", ""},
       {{ANGLE, {"a", "", "b"}, {"c", ""}}}, {"", ""}, {}},
      {"an unclosed brace runs to the end of the line",
       {"#Version 1.2", "#Number of actions", "1", "#Action 1", "0{A<B", "#Gauge curves", "", "#Displayed Points",
        ""},
       {{GEODESIC_BETWEEN_POINT, {"A", "B"}, {}}}, {}, {}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_gaugeParameters g(nullptr, nullptr);
    // Loading succeeds in all these cases; what is odd in the text shows in the lists and not in
    // the result.
    ASSERT_TRUE(g.LoadGaugeFromStringList(avecAjustementsVides(c.lignes)).ok);
    EXPECT_EQ(actionsDe(g), c.actions);
    EXPECT_EQ(g.nomsPolygoneUsedForGauge(), c.courbes);
    EXPECT_EQ(g.nomsPointsUsedForGauge(), c.points);
  }
}

TEST(GaugeFile, ARefusedTextLeavesTheGaugeAsItWas) {
  struct Cas {
    const char* nom;
    Lignes lignes;
    std::int64_t ligne;
  };
  const Cas cas[] = {
      {"a count that is no integer", {"#Version 1.2", "#Number of actions", "x", "#Action 1", "0{A<B}{g}"}, 3},
      {"a missing count", {"#Version 1.2"}, 2},
      {"a count beyond the lines left",
       {"#Version 1.2", "#Number of actions", "2000000000", "#Action 1", "0{A<B}{g}"}, 3},
      {"an action cut short", {"#Version 1.2", "#Number of actions", "1", "#Action 1"}, 3},
      {"the gauge curves cut short",
       {"#Version 1.2", "#Number of actions", "2", "#Action 1", "0{}{}", "#Action 2", "0{}{}"}, 8},
      {"the names cut short",
       {"#Version 1.2", "#Number of actions", "1", "#Action 1", "0{A<B}{g}", "#Gauge curves", "g",
        "#Displayed Points"},
       9},
      {"an adjustment count beyond the lines left",
       {"#Version 1.2", "#Number of actions", "0", "#Gauge curves", "", "#Displayed Points", "", "#ConfigName", "n",
        "#NbLoops", "1", "#AdjustementsCount", "2000000000", "#Adjustements"},
       13},
      {"no adjustment part after the displayed points",
       {"#Version 1.2", "#Number of actions", "0", "#Gauge curves", "", "#Displayed Points", ""}, 8},
      {"the displayed points cut, no adjustment part",
       {"#Version 1.2", "#Number of actions", "1", "#Action 1", "0{A<B}{g}", "#Gauge curves", "g",
        "#Displayed Points", "P1<SM"},
       10},
      {"the adjustment header cut short",
       {"#Version 1.2", "#Number of actions", "0", "#Gauge curves", "", "#Displayed Points", "", "#ConfigName"}, 9},
      {"a name holding a brace", {"#Version 1.2", "#Number of actions", "1", "#Action 1", "0{A{B}{g}"}, 5},
      {"a bad adjustment count",
       {"#Version 1.2", "#Number of actions", "0", "#Gauge curves", "", "#Displayed Points", "", "#ConfigName", "n",
        "#NbLoops", "1", "#AdjustementsCount", "many"},
       13},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_gaugeParameters g(nullptr, nullptr);
    // Something is put in the actions, both name lists and the configuration name, so that a load
    // which changed one of them before failing would show in the text written afterwards.
    ajouter(g, {{FORMULA, {"1"}, {"x"}}});
    g.setNomsPolygoneUsedForGauge({"x"});
    g.setNomsPointsUsedForGauge({"Tack"});
    g.defaultMRulesAjustementList().f_nom = "kept";
    const Lignes avant = g.saveGaugeToStringList();
    const t_resultatLecture r = g.LoadGaugeFromStringList(c.lignes);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.position, c.ligne);
    EXPECT_FALSE(r.description.empty());
    // Comparing the whole written text covers the entire gauge, adjustments included.
    EXPECT_EQ(g.saveGaugeToStringList(), avant);
  }
}

// Read in binary so that the line ends stay as they are; the cuts made later are counted in bytes.
std::string octetsDe(const std::filesystem::path& p_fichier) {
  std::ifstream f(p_fichier, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// A gauge, with adjustments, written by our writer; then every committed
// seed of the gauge text's fuzz target.
std::vector<std::pair<std::string, std::string>> textesEntiers() {
  t_gaugeParameters g(nullptr, nullptr);
  ajouter(g, uneActionParType());
  g.setNomsPolygoneUsedForGauge({"geo1", "f1"});
  g.setNomsPointsUsedForGauge({"P1", "P2"});
  g.defaultMRulesAjustementList().f_nom = "IRC";
  // Two adjustments are written, so cuts also fall between one entry and the next and not just
  // inside a single one.
  for (const char* cible : {"geo1", "f1"}) {
    auto a = std::make_unique<t_MRulesAjustement>();
    a->f_targetParam = cible;
    a->f_targetValue = 1.5f;
    a->f_param1 = "[Leech]";
    g.defaultMRulesAjustementList().ajouter(std::move(a));
  }
  std::ostringstream ecrit;
  g.saveGaugeToStream(ecrit);
  std::vector<std::pair<std::string, std::string>> textes{{"written", ecrit.str()}};
  // The seeds are found from the path of this source file, so the test needs the source tree in
  // place when it runs. Iterating over a directory that does not exist throws.
  const auto graines = std::filesystem::path(__FILE__).parent_path() / "../../fuzz/corpus/gauge_text";
  for (const auto& f : std::filesystem::directory_iterator(graines)) {
    textes.emplace_back(f.path().filename().string(), octetsDe(f.path()));
  }
  return textes;
}

// Cut at any byte, a whole gauge text is refused, the gauge
// kept, or reads the gauge the whole text gives. Only a cut inside the last
// line (a heading or a one-character flag) can read: a text cut before its
// adjustment part is not taken for a gauge without one.
TEST(GaugeFile, EveryCutOfAWholeTextIsRefusedOrReadsTheSameGauge) {
  const auto textes = textesEntiers();
  ASSERT_GE(textes.size(), 3u) << "the seeds every_kind and new are committed";
  // Builds the same small gauge afresh for each cut, so the outcome of one cut cannot affect the
  // next.
  const auto ancien = [] {
    auto a = std::make_unique<t_gaugeParameters>(nullptr, nullptr);
    ajouter(*a, {{FORMULA, {"1"}, {"x"}}});
    a->setNomsPointsUsedForGauge({"Tack"});
    a->defaultMRulesAjustementList().f_nom = "kept";
    return a;
  };
  const Lignes avant = ancien()->saveGaugeToStringList();
  for (const auto& [nom, octets] : textes) {
    SCOPED_TRACE(nom);
    // The reference also starts from the old gauge and not from an empty one. Loading adds point
    // names to those present, so "Tack" remains in both and the texts can be equal.
    const auto attendu = ancien();
    std::istringstream tout(octets);
    ASSERT_TRUE(attendu->LoadGaugeFromStream(tout).ok);
    // If the whole text gave the gauge already there, a refused cut and a successful one could not
    // be told apart.
    ASSERT_NE(attendu->saveGaugeToStringList(), avant);
    // The search starts before the final newline and finds the one that ends the line before. For
    // "a\r\nbc\r\n", 7 bytes long, it starts at 5, finds the newline at 2, and the last line
    // begins at 3.
    const std::size_t derniereLigne = octets.rfind('\n', octets.size() - 2) + 1;
    for (std::size_t n = 0; n < octets.size(); ++n) {
      SCOPED_TRACE(n);
      const auto lu = ancien();
      std::istringstream in(octets.substr(0, n));
      if (!lu->LoadGaugeFromStream(in).ok) {
        // A refusal must leave no trace, however far the reader had got before the text ran out.
        EXPECT_EQ(lu->saveGaugeToStringList(), avant);
        continue;
      }
      // A cut up to and including the start of the last line has lost that line entirely, so
      // reading it without error would mean a missing part went unnoticed.
      EXPECT_GT(n, derniereLigne);
      EXPECT_EQ(lu->saveGaugeToStringList(), attendu->saveGaugeToStringList());
    }
  }
}

TEST(GaugeFile, LoadingReplacesActionsAndCurveNamesAndAddsPointNames) {
  t_gaugeParameters g(nullptr, nullptr);
  ajouter(g, {{FORMULA, {"1"}, {"x"}}});
  g.setNomsPolygoneUsedForGauge({"x"});
  g.setNomsPointsUsedForGauge({"Tack"});
  ASSERT_TRUE(g.LoadGaugeFromStringList(avecAjustementsVides({"#Version 1.2", "#Number of actions", "1", "#Action 1",
                                                               "5{2}{y}", "#Gauge curves", "y", "#Displayed Points",
                                                               "Clew"}))
                  .ok);
  EXPECT_EQ(actionsDe(g), (std::vector<t_actionGauge>{{FORMULA, {"2"}, {"y"}}}));
  EXPECT_EQ(g.nomsPolygoneUsedForGauge(), Lignes{"y"});
  // Point names behave differently from the rest: the loaded ones are appended to those already
  // shown, while actions and curve names are replaced.
  EXPECT_EQ(g.nomsPointsUsedForGauge(), (Lignes{"Tack", "Clew"}));

  // An empty list of lines is accepted as an empty gauge. Actions and curve names are cleared, and
  // the two point names stay because loading only adds to them.
  ASSERT_TRUE(g.LoadGaugeFromStringList({}).ok);
  EXPECT_EQ(g.actions().Count(), 0);
  EXPECT_TRUE(g.nomsPolygoneUsedForGauge().empty());
  EXPECT_EQ(g.nomsPointsUsedForGauge().size(), 2u);

  const t_resultatLecture absent = g.LoadGaugeFromFile(std::filesystem::temp_directory_path() / "no_such_gauge.txt");
  // A file that does not exist is no error either, so a caller cannot learn from ok whether a
  // gauge was read.
  EXPECT_TRUE(absent.ok);
}

TEST(GaugeFile, TextsTheFormatCannotHoldAreRefusedWhenRecorded) {
  t_gaugeParameters g(nullptr, nullptr);
  // These characters carry the format: "<" separates items, braces enclose them and a line break
  // ends the action. None can be escaped, so a name that holds one is refused when recorded,
  // before it could spoil a written file.
  for (const std::string mauvais : {"a<b", "a{", "}", "two\nlines", "cr\r"}) {
    SCOPED_TRACE(mauvais);
    EXPECT_THROW(g.actions().AddAction(GEODESIC_BETWEEN_POINT, {"Tack", mauvais}, {"g"}), ErreurGauge);
    EXPECT_THROW(g.actions().AddAction(GEODESIC_BETWEEN_POINT, {"Tack", "Clew"}, {mauvais}), ErreurGauge);
    // One bad name refuses the whole list: "ok" comes first here, and yet the list is still empty
    // when checked below.
    EXPECT_THROW(g.setNomsPolygoneUsedForGauge({"ok", mauvais}), ErreurGauge);
    EXPECT_THROW(g.setNomsPointsUsedForGauge({mauvais}), ErreurGauge);
  }
  EXPECT_EQ(g.actions().Count(), 0);
  EXPECT_TRUE(g.nomsPolygoneUsedForGauge().empty());
  // The kind is checked as well as the texts; 9 is the number at which the reader ends the
  // actions.
  EXPECT_THROW(g.actions().AddAction(static_cast<t_typeActionGauge>(9), {}, {}), ErreurGauge);

  g.actions().AddAction(FORMULA, {"1"}, {"x"});
  // The new texts are checked before anything is overwritten, so after the refusal the action
  // still has its old output.
  EXPECT_THROW(g.actions().ReplaceAction(0, FORMULA, {"1"}, {"x}"}), ErreurGauge);
  EXPECT_EQ(g.actions().formatAction(0), "5{1}{x}");
}

}  // namespace Unit_GaugeFileTest
