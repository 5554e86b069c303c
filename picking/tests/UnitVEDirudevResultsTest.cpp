#include "picking/study/UnitVEDirudevResults.h"

#include <gtest/gtest.h>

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

}  // namespace
