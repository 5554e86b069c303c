#include "picking/study/UnitVEDirudevResults.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ExportNames, TheListStaysSortedAndUniqueWithoutRegardToCase) {
  std::vector<std::string> names;
  for (const char* name : {"twist", " Camber ", "draft", "CAMBER", "", "  ", "Écart", "écart", "beta"}) {
    AddExportName(names, name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"beta", "Camber", "draft", "twist", "Écart"}));
  EXPECT_FALSE(AddExportName(names, "TWIST"));
  EXPECT_TRUE(SameTextNoCase("Gîte", "GÎTE"));
  EXPECT_LT(CompareTextNoCase("abc", "ABCD"), 0);
  EXPECT_EQ(TrimText("\t a b \r\n"), "a b");
}

TEST(ExportNames, ATypedNameGoesToTheResultOfTheRowsCaption) {
  t_VIZProject study;
  auto tool = std::make_unique<t_outilMesure>();
  tool->AjouterValeur("Length", "%", 12.0f, true, "");
  tool->AjouterValeur("Angle", "°", 3.0f, false, "old");
  study.f_liste_outils.ajouter(std::move(tool));

  const std::vector<t_resultRow> rows = BuildResultsRows(study);
  ASSERT_EQ(rows.size(), 2u);  // the invalid angle has no row
  EXPECT_EQ(rows[0], (t_resultRow{"tool_1", "", "", true, false, 0}));
  EXPECT_EQ(rows[1], (t_resultRow{"Length", "12.00 %", "", false, false, 0}));

  std::vector<std::string> names;
  t_resultRow row = rows[1];
  row.caption = "LENGTH";
  EXPECT_TRUE(ApplyResultExportName(study, row, " L1 ", names));
  EXPECT_EQ(study.f_liste_outils.GetOutil(0)->f_listeNomExport[0], "L1");
  EXPECT_EQ(names, std::vector<std::string>{"L1"});
  EXPECT_FALSE(ApplyResultExportName(study, rows[0], "x", names));  // a title row
  row.index = 3;
  EXPECT_FALSE(ApplyResultExportName(study, row, "x", names));  // no such tool
  EXPECT_EQ(names, std::vector<std::string>{"L1"});

  MergeStudyExportNames(names, study);
  EXPECT_EQ(names, (std::vector<std::string>{"L1", "old"}));
}

// A profile without results says why in the list, instead of an empty block.
TEST(ResultsRows, AProfileThatCannotBeMeasuredSaysWhy) {
  const struct {
    std::vector<t_vect2> points;
    const char* reason;  // null: measured
  } cases[] = {
      {{{0, 0}, {50, 10}, {100, 0}}, nullptr},
      {{}, "Not measured: pick at least two points"},
      {{{10, 10}}, "Not measured: pick at least two points"},
      {{{10, 10}, {50, 30}, {10, 10}}, "Not measured: both ends at the same place"},
      {{{0, 0}, {50, 10}, {50, 10}, {100, 0}}, "Not measured: two points at the same place"},
      {{{0, 0}, {50, 10}, {50, 20}, {100, 0}}, "Not measured: two points at one chord position"},
      // Start and middle clicked on one pixel, the view's conversions
      // rounding them a step apart: one place, as for every profile, never
      // a flat profile turned round.
      {{{120, 150}, {std::nextafter(120.0f, 0.0f), 150}}, "Not measured: both ends at the same place"},
      {{{120, 150}, {120.004f, 150.003f}}, "Not measured: both ends at the same place"},
      {{{120, 150}, {std::nextafter(120.0f, 0.0f), 150}, {300, 150}}, "Not measured: two points at the same place"},
      // Two pixels apart at a high zoom is a profile.
      {{{120, 150}, {120.05f, 150.01f}, {120.1f, 150}}, nullptr},
  };
  for (const auto& c : cases) {
    t_VIZProject study;
    auto profile = std::make_unique<t_outilMesure>();
    profile->f_typeOutil = 1;
    for (const t_vect2& p : c.points) profile->f_poly.Ajouter(p);
    study.f_liste_profil.ajouter(std::move(profile));
    study.UpdateAllTools();
    const std::vector<t_resultRow> rows = BuildResultsRows(study);
    ASSERT_GE(rows.size(), 2u) << c.points.size() << " points";
    EXPECT_TRUE(rows[0].title);
    if (c.reason == nullptr) {
      EXPECT_EQ(rows[1].caption, "Camber");
      EXPECT_FALSE(rows[1].note);
    } else {
      ASSERT_EQ(rows.size(), 2u) << c.reason;
      EXPECT_EQ(rows[1], (t_resultRow{c.reason, "", "", false, true, 0, true}));
      // A note takes no export name.
      std::vector<std::string> names;
      EXPECT_FALSE(ApplyResultExportName(study, rows[1], "x", names));
    }
  }
}

}  // namespace
