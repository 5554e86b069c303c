#include "picking/export/UnitVEDirudevExcelExport.h"

#include "picking/export/UnitTableur.h"
#include "platform/Dialogs.h"
#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using ExcelExportFile = testsupport::WithTempFolder;

std::unique_ptr<t_outilMesure> profile(float p_height, float p_camber, float p_angle) {
  auto outil = std::make_unique<t_outilMesure>();
  outil->f_typeOutil = 1;
  outil->AjouterValeur("Height", "%", p_height, true, "");
  outil->AjouterValeur("Camber", "%", p_camber, true, "");
  outil->AjouterValeur("Angle", "deg", p_angle, false, "");
  return outil;
}

t_VIZProject study(float p_camber, float p_length, const std::string& p_sail) {
  t_VIZProject s;
  s.f_liste_profil.ajouter(profile(25.0f, p_camber, 3.5f));
  auto tool = std::make_unique<t_outilMesure>();
  tool->AjouterValeur("Length", "m", p_length, true, "Luff");
  tool->AjouterValeur("Angle", "deg", 90.0f, true, "");  // no export name: not exported
  s.f_liste_outils.ajouter(std::move(tool));
  s.f_GlobalParameters = {"Sail", "Wind"};
  s.f_GlobalParametersValues = {p_sail, ""};
  return s;
}

// A workbook whose titles sit in row 1 and whose column A stays empty.
void makeWorkbook(const std::filesystem::path& p_file) {
  t_Tableur sheet(p_file.string(), 0, false);
  sheet.setValue("B1", "camber 25");
  sheet.setValue("C1", "Twist 25");
  sheet.setValue("D1", "LUFF");
  sheet.setValue("E1", "Sail");
  sheet.setValue("F1", "Unrelated");
  sheet.saveAs(p_file);
}

}  // namespace

TEST(VEDirudevExcelExportTest, ValueTextsAreGeneralWithFifteenDigits) {
  EXPECT_EQ(ExcelValueText(25.0f), "25");
  EXPECT_EQ(ExcelValueText(12.5f), "12.5");
  EXPECT_EQ(ExcelValueText(0.1f), "0.100000001490116");
  EXPECT_EQ(ExcelValueText(-3.0f), "-3");
}

TEST(VEDirudevExcelExportTest, ValuesTakeProfileHeightTwistNamesAndSkipEmptyOnes) {
  const std::vector<t_excelExportValue> expected = {
      {"Camber 25", "12.5"}, {"Twist 25", "3.5"}, {"Luff", "4.25"}, {"Sail", "main"}};
  EXPECT_EQ(ExcelExportValues(study(12.5f, 4.25f, "main")), expected);

  t_VIZProject noHeight;
  auto outil = std::make_unique<t_outilMesure>();
  outil->AjouterValeur("Camber", "%", 10.0f, true, "");
  noHeight.f_liste_profil.ajouter(std::move(outil));
  EXPECT_EQ(ExcelExportValues(noHeight), (std::vector<t_excelExportValue>{{"Camber ", "10"}}));
}

TEST_F(ExcelExportFile, OfTwoStudiesKeepsBothRows) {
  const std::filesystem::path file = dir / "results.xlsx";
  makeWorkbook(file);
  ScriptedDialogs scripted;
  ScopedDialogs installed(scripted);
  for (const auto& [camber, luff, sail] : {std::tuple{12.5f, 4.25f, "main"}, std::tuple{8.0f, 6.5f, "jib"}}) {
    t_Tableur sheet(file.string(), 0, false);
    EXPECT_GT(WriteExcelExportRow(sheet, study(camber, luff, sail)), 0);
    sheet.save();
  }

  t_Tableur back(file.string(), 0, false);
  EXPECT_EQ(back.getValue("A2"), "");
  EXPECT_EQ(back.getValue("B2"), "12.5");
  EXPECT_EQ(back.getValue("C2"), "3.5");
  EXPECT_EQ(back.getValue("D2"), "4.25");
  EXPECT_EQ(back.getValue("E2"), "main");
  EXPECT_EQ(back.getValue("F2"), "");
  EXPECT_EQ(back.getValue("B3"), "8");
  EXPECT_EQ(back.getValue("D3"), "6.5");
  EXPECT_EQ(back.getValue("E3"), "jib");
  EXPECT_EQ(back.getValue("B4"), "");
  EXPECT_TRUE(scripted.calls().empty());
}

TEST_F(ExcelExportFile, SkipsRowsUsedInColumnAAndWritesNothingWithoutTitles) {
  const std::filesystem::path file = dir / "results.ods";
  {
    t_Tableur sheet(file.string(), 0, false);
    sheet.setValue("A1", "Name");
    sheet.setValue("B1", "Luff");
    sheet.setValue("A2", "first");
    EXPECT_EQ(WriteExcelExportRow(sheet, study(1.0f, 2.0f, "x")), 3);
    EXPECT_EQ(sheet.getValue("B3"), "2");
  }
  t_Tableur empty((dir / "new.xlsx").string(), 0, false);
  EXPECT_EQ(WriteExcelExportRow(empty, study(1.0f, 2.0f, "x")), 0);
  EXPECT_EQ(empty.getValue("B2"), "");
}

TEST_F(ExcelExportFile, CancelledTwiceDoesNothing) {
  ScriptedDialogs scripted;
  ScopedDialogs installed(scripted);
  scripted.answerFile(std::nullopt);
  scripted.answerFile(std::nullopt);
  EXPECT_FALSE(ExportExcelOneSail(study(1.0f, 2.0f, "x"), dir));
  ASSERT_EQ(scripted.calls().size(), 2u);
  EXPECT_EQ(scripted.calls()[0].file.filter, kExcelExportFilter);
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}
