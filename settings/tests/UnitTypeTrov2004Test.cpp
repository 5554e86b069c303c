/*
 * Drives the program's configuration through its whole cycle: load into a t_configRecord, change
 * it, save it and load it again, from an XML file, a packed file or the registry. Most tests
 * prepare a store by writing raw keys, load it and look at the record; others save a record and
 * read single stored values back, which pins key names and encodings. The fixture gives each test
 * its own registry, documents folder, program folder, monitor and scripted dialogs, since loading
 * consults these. Further tests cover window placements, recent lists, registry exports and the
 * folder in which file dialogs open.
 */
#include "settings/config/UnitTypeTrov2004.h"

#include "platform/system/Dialogs.h"
#include "platform/files/Registry.h"
#include "platform/system/Screens.h"
#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>

namespace fs = std::filesystem;

namespace {

using testsupport::readAll;
using testsupport::writeAll;

// Ends with a backslash, so a section name can be appended directly.
const std::string root = "Software\\qtd\\Trov2K\\";

// A private home for each test: the registry file, the documents folder and
// the program's folder all lie under a fresh temporary folder.
struct ConfigTest : testsupport::WithTempFolder {
  // Uses dir from the base class, which is built before this member. The variable has to point
  // into the temporary folder before a test opens the registry, or the test would work on the
  // user's own settings.
  testsupport::ScopedEnv setConfig{"XDG_CONFIG_HOME", (dir / "config").string()};
  ScriptedDialogs answerer;
  // The scopes are optional so that SetUp can install them late and TearDown can remove them
  // early. The dialogs and the monitor are declared before their scopes and so outlive them.
  std::optional<ScopedDialogs> dialogsScope;
  FixedScreens monitor{{{0, 0, 1920, 1080}}};
  std::optional<ScopedScreens> screensScope;

  void SetUp() override {
    fs::create_directories(dir / "config");
    fs::create_directories(dir / "docs");
    fs::create_directories(dir / "prog");
    // The documents folder is looked up in this file of the XDG user folders, so it must exist
    // before the first load asks for a default temporary folder.
    writeAll(dir / "config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + (dir / "docs").string() + "\"\n");
    SetProgramFolder((dir / "prog").string());
    dialogsScope.emplace(answerer);
    screensScope.emplace(monitor);
  }
  void TearDown() override {
    screensScope.reset();
    dialogsScope.reset();
    // An empty name drops the override, and the program folder is again that of the executable.
    // Left set, it would name a deleted folder in the tests that follow.
    SetProgramFolder("");
  }

  std::string path(const char* name) const { return (dir / name).string(); }
  std::string prog() const { return (dir / "prog").string() + "/"; }
  std::string docs() const { return (dir / "docs").string() + "/"; }

  // An XML settings file made of the given writes.
  void makeFile(const std::string& file, const std::function<void(t_KztXMLIniFile&)>& fill) const {
    t_KztXMLIniFile ini(file);
    fill(ini);
    ini.SaveData();
  }

  // Loads from a file, not from the registry. A file that does not exist counts as success and
  // gives the defaults, which many tests use as their starting record. A failed load is reported,
  // but the record is still returned.
  t_configTrov2004 loaded(const std::string& file, bool viewer = false) const {
    t_configTrov2004 config;
    const t_KztLoadResult result = config.LoadConfig(root, true, file, viewer);
    EXPECT_TRUE(result.ok) << result.description;
    return config;
  }

  // The text of a stored value of an XML settings file; nullopt when missing.
  static std::optional<std::string> stored(const std::string& file, const std::string& section,
                                           const std::string& sub, const std::string& name) {
    t_KztXMLIniFile ini(file);
    EXPECT_TRUE(ini.LoadData().ok);
    // The second argument keeps a missing key from being created, so looking at a file cannot
    // change the answer.
    if (!ini.OpenKey(root + section, false)) return std::nullopt;
    // Passed as the default value, this text tells a missing value from an empty one: an empty
    // SailLoftEmail comes back as "", not as nullopt. Its control character keeps it apart from
    // real values, as the settings files leave such characters out.
    const std::string missing = "\x01missing";
    const std::string text = ini.ReadString(sub, name, missing);
    if (text == missing) return std::nullopt;
    return text;
  }
};

// Per section, so that a failure names the section.
void expectSameRecord(const t_configRecord& a, const t_configRecord& b) {
// A macro, because the field name serves both as a member and as the text of the message.
#define SAME(field) EXPECT_TRUE(a.field == b.field) << #field
  SAME(BroadseamsWindow);
  SAME(PanelExportConfigArray);
  SAME(PanelExportConfigPanelExportEnCours);
  SAME(PanelExportShowCalculationTime);
  SAME(PanelExport);
  SAME(Units);
  SAME(Misc);
  SAME(ThumbNail);
  SAME(FormCoupe);
  SAME(View3D);
  SAME(EvolutionRulesCreator);
  SAME(StringSails);
  SAME(StringSail2D);
  SAME(Admin);
  SAME(PanelLayout);
  SAME(TavorethRemoteDataBase);
  SAME(QXWizard);
  SAME(Paths);
  SAME(FabrikSheet);
  SAME(Recent);
  SAME(ExcelSettings);
  SAME(Zephorin);
  SAME(FormRig);
  SAME(GPSScene);
  SAME(FSI);
  SAME(VUVO);
  SAME(SunPosParams);
  SAME(PersonalInformation);
  SAME(OstrelConnection);
  SAME(QXActions);
  SAME(confWindows);
  SAME(listConfWindows);
  SAME(confVisu);
#undef SAME
  // Catches a difference in a member that the list above does not name. A new section should be
  // added above too, or its failure will not say where it lies.
  EXPECT_TRUE(a == b);
}

// Character k sets flag k, and any character but "1" counts as off. Shorter texts leave the
// remaining flags off, and characters past the thirtieth are ignored.
std::array<bool, 30> flagsOf(const std::string& text) {
  std::array<bool, 30> flags{};
  for (std::size_t k = 0; k < text.size() && k < 30; ++k) flags[k] = text[k] == '1';
  return flags;
}

// A configuration that differs from the defaults in every section and
// survives a load unchanged (named entries in name order, as the registry
// lists them; placements on the monitor; folders ending with "/").
t_configRecord richRecord(t_configRecord r, const std::string& tempFolder) {
  r.BroadseamsWindow.SlicesNumber = 12;
  r.BroadseamsWindow.LeechPanelSize = 2.5f;
  r.BroadseamsWindow.UnitIsPercentage = true;

  t_configPanelExport cutter;
  cutter.nom = "Cutter";
  cutter.FileFormat = 2;
  cutter.UnderlineChars = true;
  cutter.CrossSize = 0.01f;
  t_configPanelExport plotter;
  plotter.nom = "Plotter";
  plotter.FileFormat = 6;
  // This and the next line go against what a named entry of format 6 gets when the values are
  // missing, namely numbers not vectorised and characters underlined. If a save dropped either
  // one, the reload would show it.
  plotter.VectoriseNumbers = true;
  plotter.UnderlineChars = false;
  plotter.DefaultEmail = "loft@example.org";
  plotter.MinimumYarnLength = 0.125f;
  r.PanelExportConfigArray = {cutter, plotter};
  r.PanelExportConfigPanelExportEnCours = 1;
  r.PanelExportShowCalculationTime = true;
  r.PanelExport.FileFormat = 7;
  // Format 7 would give false here if the value were not stored, so true proves that it was.
  r.PanelExport.VectoriseNumbers = true;
  r.PanelExport.UnderlineChars = true;
  r.PanelExport.NumberHeight = 0.012f;
  r.PanelExport.RotatePanels = 3;
  r.PanelExport.YarnsExtSeams = -0.25f;
  r.PanelExport.LaunchPanelEditor = false;

  r.Units.Small = TU_INCH;
  r.Units.DigitsSmall = 2;
  r.Misc.AutoSave = false;
  r.Misc.RecentFilesNumber = 5;
  r.Misc.DXFExportScaleFactor = 0.001f;
  r.Misc.MouldEditorAlwaysUseLuffPosAsAbscissa = true;
  r.ThumbNail.View3DBackGroundColor = 0x00FF00;
  r.FormCoupe.UseGlobalIDsForPanels = false;

  r.View3D.LineWidth = 1.5f;
  r.View3D.BackgroundPicture = "/pics/sky.jpg";
  r.View3D.DisplayCamberMaxPosOnProfiles = true;
  t_visuViewPoint bow;
  bow.nom = "Bow";
  bow.viewPoint.modeProjection = t_modeProjection::MPOrtho;
  bow.viewPoint.posOeil = creerVect3(12.5f, -3.25f, 7.0f);
  bow.viewPoint.posHaut = creerVect3(0.0f, 0.0f, 1.0f);
  bow.viewPoint.largeurChampOrtho = 20.0f;
  t_visuViewPoint top;
  top.nom = "Top";
  // Reals are stored as whole millionths, so test values need at most six decimals to come back
  // equal: 0.785398 is stored as 785398. A seventh decimal would be lost and the comparison would
  // fail.
  top.viewPoint.anglePerspectiveY = 0.785398f;
  top.viewPoint.posVisee = creerVect3(1.0f, 2.0f, 3.0f);
  r.View3D.viewPointsArray = {bow, top};

  r.EvolutionRulesCreator.ArrayOfSignificantValues[3] = 0.25f;
  // Index 23 is the last significant value that is stored. A value set at 24 or above would not
  // survive the round trip.
  r.EvolutionRulesCreator.ArrayOfSignificantValues[23] = -7.5f;
  r.StringSails.MaxDisplayedPasses = 40;

  r.StringSail2D.PanelMargin = 0.75f;
  r.StringSail2D.DefaultSettings.TableLength = 12.0f;
  r.StringSail2D.LoopModePanelByPanelSettings.MachineHeadWidth = 0.15f;
  r.StringSail2D.LoopModeOnePieceSettings.LoopType = 2;
  t_loopSettings custom;
  custom.Name = "Custom";
  custom.PathExtDueToHeadWidth = false;
  custom.LoopMode = 1;
  custom.PathLimitsOnBottomEdge = true;
  // One stored entry is enough to keep the two built-in loop modes from being filled in.
  r.StringSail2D.LoopSettingsArray = {custom};

  r.Admin.MouldSurfaceMode = 2;
  r.PanelLayout.DisplayBroadseamsOnZoneSeams = true;
  r.TavorethRemoteDataBase.DefaultAlias = "loft";
  r.QXWizard.ViewStyle = 2;

  r.Paths.LastOpenedFile = "/work/a.trv";
  r.Paths.ExportPath = "/exports/";
  r.Paths.VivirodEderuFile = "/opt/v/ed";
  // The folder must exist when the record is loaded, or the load puts the default temporary folder
  // in its place.
  r.Paths.TempFolder = tempFolder;

  r.FabrikSheet.DesignersName = "Ann";
  r.FabrikSheet.DrawZoneSeamWidth = false;
  t_configFabrikSheet a4;
  a4.nom = "A4";
  a4.PenWidth = 2;
  a4.CV_Options = "x;y";
  a4.PageCustom = true;
  r.FabrikSheet.configArray = {a4};
  r.FabrikSheet.FabrikSheetConfigEnCour = 0;

  r.Recent.RecentTrvFiles = {"/d/one.trv", "/d/two.trv"};
  r.Recent.RecentDesFiles = {"/d/scene.des"};
  r.Recent.RecentProjectFolders = {"/d/projects/p1", "/d/projects/p2", "/d/projects/p3"};

  r.ExcelSettings.DefaultExcelFile = "/x/book.xlsx";
  r.ExcelSettings.VariableNames = {"Luff", "Leech"};
  r.ExcelSettings.ExcelFields = {"B2", "C3"};
  r.ExcelSettings.Settings = {{"Main", "/x/main.xlsx", {"Foot"}, {"D4"}}};

  r.Zephorin.GenoaSheetingAngleDefinedValue = 11.5f;
  r.Zephorin.HullReferential = "hull";
  r.FormRig.RightPanelWidth = 500;
  r.GPSScene.BoatTimeOffset = "01:00:00";
  r.FSI.GenoaClewTrack = "TRACK";
  r.VUVO.TCPPort = "1234";
  r.SunPosParams.ObsUTCOffsetIndex = 3;
  // The characters between the last two spaces are markup in XML and need escaping, and the euro
  // sign is not part of iso-8859-1, the encoding the file declares. The name must still come back
  // unchanged.
  r.PersonalInformation.AgentName = "Zo\xC3\xA9 \xE2\x82\xAC <&>";
  r.OstrelConnection.DefaultModeIsOnline = true;
  r.QXActions.ActiveSteps = "1,2";

  r.confWindows.confFormVEDirudev = {false, 800, 600, 10, 20, 0};
  // Lies within the 1920 by 1080 monitor, because a load moves the main window when it is beyond
  // an edge. The placement of other windows is not checked.
  r.confWindows.confFormMainTrov2004 = {true, 1000, 700, 50, 60, 0};
  t_confWindows laptop;
  laptop.nom = "Laptop";
  laptop.confFormCoupe = {true, 300, 200, 5, 6, 0};
  r.listConfWindows = {laptop};

  t_configVisu mine;
  mine.nom = "Mine";
  mine.configFlags = flagsOf("101010101010101010101010101010");
  // Keeps the built-in "Final" and puts "Mine" after it, which is name order. Index 1 below
  // therefore selects "Mine" before and after the round trip.
  r.confVisu.configArray = {r.confVisu.configArray.front(), mine};
  r.confVisu.visuConfigEnCour = 1;
  return r;
}

}  // namespace

// --- Defaults --------------------------------------------------------------------------

TEST_F(ConfigTest, EmptyStoreGivesEveryDefault) {
  const t_configTrov2004 config = loaded(path("missing.xml"));
  const t_configRecord& c = config.f_config;

  EXPECT_EQ(c.BroadseamsWindow.SlicesNumber, 8);
  EXPECT_EQ(c.PanelExportConfigPanelExportEnCours, -1);
  EXPECT_TRUE(c.PanelExportConfigArray.empty());
  EXPECT_FALSE(c.PanelExport.UnderlineChars);
  EXPECT_TRUE(c.PanelExport.VectoriseNumbers);
  EXPECT_EQ(c.Units.Angle, TU_DEGRE);
  EXPECT_EQ(c.Misc.QXO, 1);
  EXPECT_EQ(c.ThumbNail.View3DBackGroundColor, 12290133);
  EXPECT_EQ(c.View3D.ReferencePlanColor, 12268305);
  EXPECT_NEAR(c.View3D.NearClipPlanDist, 0.02f, 1e-7f);
  EXPECT_NEAR(c.EvolutionRulesCreator.ArrayOfSignificantValues[VS_HEADCHORD], 0.001f, 1e-9f);
  EXPECT_NEAR(c.EvolutionRulesCreator.ArrayOfSignificantValues[VS_HEADTWIST], 1.0f, 1e-9f);
  EXPECT_NEAR(c.EvolutionRulesCreator.ArrayOfSignificantValues[VS_PROFILESEXIT], 0.01f, 1e-9f);
  EXPECT_EQ(c.EvolutionRulesCreator.ArrayOfSignificantValues[VS_PROFILESENTRYPOS], 0.0f);
  EXPECT_NEAR(c.StringSails.DPIMeasurerDefaultAngle, 0.436332f, 1e-7f);
  EXPECT_EQ(c.FabrikSheet.FabrikSheetConfigEnCour, -1);
  EXPECT_EQ(c.Zephorin.MainsailId, 1);
  EXPECT_EQ(c.FSI.GenoaLuffTrack, "CABLE_FORESTAY");
  EXPECT_EQ(c.VUVO.TCPHost, "127.0.0.1");
  EXPECT_EQ(c.SunPosParams.ObsUTCOffsetIndex, -1);
  // The first member is the visible flag and the last the screen. The -1 in the four between
  // stands for a size or position not stored yet.
  EXPECT_EQ(c.confWindows.confFormWorldPosition, (t_configWindow{true, -1, -1, -1, -1, 0}));
  EXPECT_EQ(c.confVisu.visuConfigEnCour, -1);

  // The two loop modes stand in for a missing list.
  const auto& loops = c.StringSail2D.LoopSettingsArray;
  // Asserted, not expected, because the lines below index into the list.
  ASSERT_EQ(loops.size(), 2u);
  EXPECT_EQ(loops[0].Name, "Panel by panel");
  EXPECT_EQ(loops[0].LoopMode, 0);
  EXPECT_EQ(loops[1].Name, "One piece");
  EXPECT_EQ(loops[1].LoopMode, 1);
  EXPECT_EQ(c.StringSail2D.DefaultSettings.Name, "Default");

  // Five built-in 3D view configurations.
  const std::vector<std::pair<std::string, std::string>> visu = {
      {"Final", "110010000000010111000111101011"},
      {"Mesh", "101100001000000100000001100010"},
      {"Mould", "101010001100000000000111101010"},
      {"Panel check", "000010000000000000000001110010"},
      {"Skeleton", "101010001000000000000111101010"}};
  ASSERT_EQ(c.confVisu.configArray.size(), visu.size());
  for (std::size_t i = 0; i < visu.size(); ++i) {
    EXPECT_EQ(c.confVisu.configArray[i].nom, visu[i].first);
    EXPECT_EQ(c.confVisu.configArray[i].configFlags, flagsOf(visu[i].second)) << visu[i].first;
  }

  // Paths under the program's folder; the temporary folder under the
  // documents folder, made and written to.
  const t_configPaths& p = c.Paths;
  // Relative here; PanelEditorLiesBesideTheProgramFolder shows the program folder for which it
  // becomes a full path.
  EXPECT_EQ(p.PanelEditor, "Kov2000/Kov2000.exe");
  EXPECT_EQ(p.MaterialsFile, prog() + "Elements/Materials.csv");
  EXPECT_EQ(p.StringerHeadFibresMixFile, prog() + "Elements/StringerHeadFibresMix.csv");
  EXPECT_EQ(p.MRulesPath, prog() + "Measurement Rules/");
  EXPECT_EQ(p.SeamsLayoutPath, prog() + "Layouts/Panels/");
  EXPECT_EQ(p.ExportedFilesPath, prog() + "Output/");
  EXPECT_EQ(p.ExportPath, "");
  EXPECT_EQ(p.ZVXMLFile, "");
  EXPECT_EQ(p.LastVEDirudevFile, "");
  // Built from the documents folder named in user-dirs.dirs. The load creates the folder itself,
  // as SetUp makes only "docs".
  EXPECT_EQ(p.TempFolder, docs() + "Tavoreth/Temp/");
  EXPECT_TRUE(fs::is_directory(p.TempFolder));
}

TEST_F(ConfigTest, ViewerGetsItsOwnTemporaryFolderAndThreeViews) {
  const t_configTrov2004 config = loaded(path("missing.xml"), true);
  EXPECT_EQ(config.f_config.Paths.TempFolder, docs() + "TavorethViewer/Temp/");
  ASSERT_EQ(config.f_config.confVisu.configArray.size(), 3u);
  // The full program has "Mesh" in second place, so the viewer's list is a selection and an index
  // into one list does not fit the other.
  EXPECT_EQ(config.f_config.confVisu.configArray[1].nom, "Mould");
}

// Keys, encodings and defaults as stored, across every section.
TEST_F(ConfigTest, SavedDefaultsUseTheStoreKeys) {
  t_configTrov2004 config = loaded(path("missing.xml"));
  // The lists are empty by default and would leave no keys to look at, so each gets one entry. The
  // names are needed because an entry without one is not written.
  config.f_config.View3D.viewPointsArray = {t_visuViewPoint{{}, "Side"}};
  config.f_config.PanelExportConfigArray = {t_configPanelExport{}};
  config.f_config.PanelExportConfigArray[0].nom = "Named";
  config.f_config.FabrikSheet.configArray = {t_configFabrikSheet{}};
  config.f_config.FabrikSheet.configArray[0].nom = "Sheet";
  config.f_config.Recent.RecentTrvFiles = {"/a.trv"};
  config.SaveConfig(root, true, path("cnf.xml"));
  const std::string file = path("cnf.xml");
  const std::string materials = prog() + "Elements/Materials.csv";

  // Each row names a section under the root, a key in it, a value and its text. True is stored as
  // -1 and false as 0, and enumerations as their number. Reals are counted in millionths, so a
  // 0.005 becomes 5000; MeasurementSizeMinDefTetiere is an exception, kept as the text 0.1. An
  // empty key name means that the value lies in the section itself. Changing a text here means
  // that settings already saved would be read differently.
  const struct {
    const char* section;
    const char* sub;
    const char* name;
    const char* text;
  } table[] = {
      {"BroadseamsWindow", "SlicesNumber", "Value", "8"},
      {"BroadseamsWindow", "LeechPanelSize", "Value", "10000000"},
      {"BroadseamsWindow", "UnitIsPercentage", "Value", "0"},
      {"PanelExport", "configs", "ConfigPanelExportEnCours", "-1"},
      {"PanelExport", "params", "ShowCalculationTime", "0"},
      {"PanelExport", "LaunchPanelEditor", "active", "-1"},
      {"PanelExport", "CrossSize", "size", "5000"},
      {"PanelExport", "NumberDensity", "density", "800000"},
      {"PanelExport", "CoeffLissageYarns1", "val", "5000"},
      {"PanelExport", "MinimumYarnLength", "val", "-1000000"},
      {"PanelExport", "DefaultEmail", "val", "support@example.com"},
      {"PanelExport", "UnderlineChars", "val", "0"},
      {"PanelExport\\configs", "Named", "FileFormatIndex", "0"},
      {"PanelExport\\configs", "Named", "AllowFiberPathToStopInTheMiddleOfAPanel", "0"},
      {"PanelExport\\configs", "Named", "BreakPolylinesAtCorner", "0"},
      {"Units", "Small", "Unit", "0"},
      {"Units", "Angle", "Unit", "7"},
      {"Units", "Large", "Digits", "3"},
      {"Misc", "Autosave", "TimeInterval", "10"},
      {"Misc", "RecentFiles", "Number", "10"},
      {"Misc", "TavorethOnline", "Active", "-1"},
      {"Misc", "OutlineEditorUnits", "OutlineEditorUnitAngleIsPercentage", "-1"},
      {"Misc", "MouldEditorUnits", "MouldEditorUnitAngle", "1"},
      {"Misc", "DXFExportScaleFactor", "val", "1000000"},
      {"ThumbNail", "3DView", "BackGroundColor", "12290133"},
      {"ThumbNail", "3DView", "LineWidth", "1000000"},
      {"FormCoupe", "GenParams", "UseGlobalIDsForPatches", "-1"},
      {"View3D", "Color", "BackGround", "12290133"},
      {"View3D", "LineWidth", "Width", "750000"},
      {"View3D", "VerticalsEnd", "Value", "100000000"},
      {"View3D", "SleepingMode", "Speed", "5"},
      {"View3D", "NearClipPlanDist", "Value", "20000"},
      {"View3D\\ViewPoints", "Side", "modeProjection", "0"},
      {"View3D\\ViewPoints", "Side", "anglePerspectiveY", "0"},
      {"EvolutionRulesCreator", "SignificantValues", "Value0", "1000"},
      {"EvolutionRulesCreator", "SignificantValues", "Value5", "1000000"},
      {"EvolutionRulesCreator", "SignificantValues", "Value23", "10000"},
      {"StringSails", "DPIMeasurer", "DPIMeasurerDefaultAngle", "436332"},
      {"StringSails", "DPIMeasurer", "DPIMeasurerDefaultRadiusFactor", "166667"},
      {"StringSails2D", "Panel", "Hemming", "60000"},
      {"StringSails2D", "Scrim", "Space", "150000"},
      {"StringSails2D", "Loop", "ArcLoopsAccuracy", "17453"},
      {"StringSails2D", "Machine", "PathExtDueToHeadWidth", "-1"},
      {"StringSails2D", "LoopModeOnePiece", "LoopMode", "1"},
      {"StringSails2D", "LoopModeOnePiece", "MachinePathExtDueToHeadWidth", "-1"},
      {"StringSails2D\\Settings", "Panel by panel", "TableLength", "15000000"},
      {"Admin", "ReportMemoryLeaks", "value", "-1"},
      {"PanelLayout", "DefaultMeshingMethod", "value", "3"},
      {"PanelLayout", "DefaultMeshingMethodPatchLayout", "value", "2"},
      {"TavorethRemoteDataBase", "Active", "Value", "0"},
      {"QXBatch3", "ShowIntro", "Value", "-1"},
      {"Path", "ConfigFiles", "Materials", materials.c_str()},
      {"FabrikSheet", "DrawZoneSeamWidth", "Value", "-1"},
      {"FabrikSheet", "FabrikSheetConfig", "indexFabrikSheetConfEnCour", "-1"},
      {"FabrikSheet\\FabrikSheetConfig", "Sheet", "PanelGeometryNbPointParPince", "5"},
      {"FabrikSheet\\FabrikSheetConfig", "Sheet", "MeasurementSizeMinDefTetiere", "0.1"},
      {"FabrikSheet\\FabrikSheetConfig", "Sheet", "DisplayZoneID", "0"},
      {"Recent\\RecentTrvFiles", "", "TrvFile0", "/a.trv"},
      {"Zephorin", "GenoaSheetingAngleDefinedValue", "Value", "13000000"},
      {"Zephorin", "ShowDialogForEachImportedZephorinSituation", "Value", "-1"},
      {"FormRig", "PanelSailCommentsHeight", "Value", "72"},
      {"GPSScene", "CameraTimeOffset", "Value", "00:00:00"},
      {"FSI", "MainClewTrack", "Value", "BOOM"},
      {"VUVO", "DBODBC", "Value", "qrofvxxxgd"},
      {"VUVO", "TCPPort", "Value", "61291"},
      {"SunPosParams", "ObsUTCOffsetIndex", "Value", "-1"},
      {"PersonalInformation", "SailLoftEmail", "Value", ""},
      {"OstrelConnection", "DefaultModeIsOnline", "Value", "0"},
      {"QXActions", "RestoreActiveSteps", "Value", "0"},
      {"Windows", "Misc", "ResetPositions", "0"},
      {"Windows", "confFormQXBatch3", "top", "-1"},
      {"Windows", "confFormQXO", "visible", "-1"},
      {"Windows", "confFormWorldPosition", "screen", "0"},
      {"VisuConfig", "", "indexVisuConfEnCour", "-1"},
      {"VisuConfig", "Mesh", "CheckBoxesFlags", "101100001000000100000001100010"},
      {"VisuConfigBackup1", "Panel check", "CheckBoxesFlags", "000010000000000000000001110010"},
  };
  for (const auto& row : table) {
    // The expected text is wrapped in an optional so that a missing value fails even where the
    // expected text is empty.
    EXPECT_EQ(stored(file, row.section, row.sub, row.name), std::optional<std::string>(row.text))
        << row.section << " " << row.sub << "\\" << row.name;
  }
  // Read only, never written.
  EXPECT_EQ(stored(file, "Misc", "QXO", "Con"), std::nullopt);
  EXPECT_FALSE(stored(file, "StarterTrov", "Path", "Install"));
  // Entries 24 to 29 of the significant values are not stored.
  EXPECT_FALSE(stored(file, "EvolutionRulesCreator", "SignificantValues", "Value24"));
  // The current panel-export settings have no name, and the named ones no
  // short keys.
  EXPECT_FALSE(stored(file, "PanelExport\\configs", "Named", "nom"));
  EXPECT_FALSE(stored(file, "PanelExport\\configs\\Named", "FileFormat", "Index"));
}

TEST_F(ConfigTest, LoadFromEmptyThenSaveThenReloadGivesTheSameRecord) {
  const t_configTrov2004 first = loaded(path("missing.xml"));
  // Works only if each default survives its stored form, as 0.436332 does through 436332, and if a
  // save writes nothing that a load would then alter.
  first.SaveConfig(root, true, path("cnf.xml"));
  const t_configTrov2004 second = loaded(path("cnf.xml"));
  expectSameRecord(second.f_config, first.f_config);
}

// --- Round trips through every back end ----------------------------------------------------

TEST_F(ConfigTest, RichConfigurationComesBackFromEachBackEnd) {
  const std::string temp = (dir / "temp").string() + "/";
  // Must come before the loads below, or each of them would replace the folder and the records
  // would differ in Paths.
  fs::create_directories(temp);
  t_configTrov2004 config = loaded(path("missing.xml"));
  config.f_config = richRecord(config.f_config, temp);

  // The file's extension chooses the packed form, and capitals are accepted as well. The last pair
  // goes through the registry.
  for (const auto& [fromFile, name] : {std::pair{true, "cnf.xml"}, std::pair{true, "cnf.ZIP"}, std::pair{false, ""}}) {
    SCOPED_TRACE(fromFile ? name : "registry");
    config.SaveConfig(root, fromFile, path(name));
    // A new object for each back end, so that nothing left from the former round can hide a value
    // that was not read.
    t_configTrov2004 back;
    ASSERT_TRUE(back.LoadConfig(root, fromFile, path(name), false).ok);
    expectSameRecord(back.f_config, config.f_config);
  }
  // The packed file is a zlib stream, not XML text.
  EXPECT_NE(readAll(path("cnf.ZIP")).substr(0, 5), "<?xml");
  // The write test leaves its file in a temporary folder that is kept.
  EXPECT_EQ(readAll(dir / "temp" / "QXTestWrite.txt").substr(0, 3), "QX ");
}

TEST_F(ConfigTest, SavedXmlHasTheStoreLayout) {
  t_configTrov2004 config = loaded(path("missing.xml"));
  config.f_config.BroadseamsWindow.SlicesNumber = 6;
  config.f_config.BroadseamsWindow.HeadPanelSize = 0.75f;
  config.f_config.BroadseamsWindow.DisplayAllSails = true;
  config.SaveConfig(root, true, path("cnf.xml"));
  // Covers the file from its header to the opening of the second section. Lines end with CR LF,
  // each level is indented by two spaces, and keys keep the order in which they were written:
  // SlicesNumber comes before DisplayAllSails. The 0.75 shows as 750000 and the true flag as -1.
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"
      "<QXCnf>\r\n"
      "  <Key Name=\"Software\">\r\n"
      "    <Key Name=\"qtd\">\r\n"
      "      <Key Name=\"Trov2K\">\r\n"
      "        <Key Name=\"BroadseamsWindow\">\r\n"
      "          <Key Name=\"SlicesNumber\">\r\n"
      "            <Value Name=\"Value\" Val=\"6\"/>\r\n"
      "          </Key>\r\n"
      "          <Key Name=\"LeechPanelSize\">\r\n"
      "            <Value Name=\"Value\" Val=\"10000000\"/>\r\n"
      "          </Key>\r\n"
      "          <Key Name=\"LuffPanelSize\">\r\n"
      "            <Value Name=\"Value\" Val=\"10000000\"/>\r\n"
      "          </Key>\r\n"
      "          <Key Name=\"FootPanelSize\">\r\n"
      "            <Value Name=\"Value\" Val=\"10000000\"/>\r\n"
      "          </Key>\r\n"
      "          <Key Name=\"HeadPanelSize\">\r\n"
      "            <Value Name=\"Value\" Val=\"750000\"/>\r\n"
      "          </Key>\r\n"
      "          <Key Name=\"UnitIsPercentage\">\r\n"
      "            <Value Name=\"Value\" Val=\"0\"/>\r\n"
      "          </Key>\r\n"
      "          <Key Name=\"DisplayAllSails\">\r\n"
      "            <Value Name=\"Value\" Val=\"-1\"/>\r\n"
      "          </Key>\r\n"
      "        </Key>\r\n"
      "        <Key Name=\"PanelExport\">\r\n";
  // Compares just the beginning, so that later sections can change without touching this text.
  EXPECT_EQ(readAll(path("cnf.xml")).substr(0, expected.size()), expected);
}

// --- Bad input ---------------------------------------------------------------------------

TEST_F(ConfigTest, UnreadableSettingsFileFailsAndIsKeptAside) {
  // Four ways to be unreadable: no markup at all, XML cut off inside a tag, a packed file with a
  // damaged body, and an empty packed file. An empty file is an error, while a missing one is not.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"text.xml", "just some words, no markup"},
      {"cut.xml", "<?xml version=\"1.0\"?>\r\n<QXCnf>\r\n  <Key Name=\"Software\">\r\n    <Key Na"},
      {"bad.zip", std::string("\x78\x9c\x01\x02\x03garbage", 10)},
      {"empty.zip", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeAll(path(c.name), c.bytes);
    t_configTrov2004 config;
    // Differs from the default of 8, so a load that reset the record before failing would be
    // noticed as well as one that filled in part of it.
    config.f_config.BroadseamsWindow.SlicesNumber = 99;
    const t_KztLoadResult result = config.LoadConfig(root, true, path(c.name), false);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.description.empty());
    EXPECT_EQ(config.f_config.BroadseamsWindow.SlicesNumber, 99);  // untouched
    EXPECT_FALSE(result.keptAside.empty());
    // The file is moved, not copied. The path is free for the next save, and that save cannot
    // write over the user's bytes, which are found unchanged under the name in keptAside.
    EXPECT_FALSE(fs::exists(path(c.name)));
    EXPECT_EQ(readAll(result.keptAside), c.bytes);
  }
}

// --- Values --------------------------------------------------------------------------------

TEST_F(ConfigTest, RealsAreStoredAsMillionths) {
  makeFile(path("in.xml"), [](t_KztXMLIniFile& ini) {
    ini.OpenKey(root + "View3D", true);
    ini.WriteInteger("LineWidth", "Width", 750000);
    ini.WriteInteger("FactMouvement", "Value", -1000000);
  });
  t_configTrov2004 config = loaded(path("in.xml"));
  // Exact comparison is sound because 0.75 and -1 have an exact binary form.
  EXPECT_EQ(config.f_config.View3D.LineWidth, 0.75f);
  EXPECT_EQ(config.f_config.View3D.FactMouvement, -1.0f);

  // Beyond the encoding: the nearest count; a NaN: not written, so it reads
  // as its default again.
  config.f_config.View3D.PointSize = 3000.0f;
  config.f_config.View3D.VerticalsEnd = -std::numeric_limits<float>::infinity();
  config.f_config.View3D.SectionsScale = std::numeric_limits<float>::quiet_NaN();
  config.SaveConfig(root, true, path("out.xml"));
  EXPECT_EQ(stored(path("out.xml"), "View3D", "PointSize", "Size"), "2147483647");
  EXPECT_EQ(stored(path("out.xml"), "View3D", "VerticalsEnd", "Value"), "-2147483648");
  EXPECT_EQ(stored(path("out.xml"), "View3D", "SectionsScale", "Value"), std::nullopt);
  EXPECT_EQ(loaded(path("out.xml")).f_config.View3D.SectionsScale, 0.0f);
}

TEST_F(ConfigTest, NamedPanelExportDefaultsDependOnFormAndFormat) {
  makeFile(path("in.xml"), [](t_KztXMLIniFile& ini) {
    ini.OpenKey(root + "PanelExport\\configs", true);
    // These three store nothing but their format, so whatever else they hold after the load is a
    // default.
    for (const auto& [name, format] : {std::pair{"F5", 5}, std::pair{"F6", 6}, std::pair{"F7", 7}}) {
      ini.WriteInteger(name, "FileFormatIndex", format);
    }
    // The same format as F6, but with the value stored: a stored value wins over the default that
    // depends on the format.
    ini.WriteBool("F6b", "VectoriseNumbers", true);
    ini.WriteInteger("F6b", "FileFormatIndex", 6);
    ini.WriteInteger("F6b", "CoeffLissageYarns1", 900000);
    ini.OpenKey(root + "PanelExport", true);
    // The current settings, as opposed to the named ones, keep the format under a different key
    // and have defaults of their own.
    ini.WriteInteger("FileFormat", "Index", 7);
  });
  const t_configRecord c = loaded(path("in.xml")).f_config;
  ASSERT_EQ(c.PanelExportConfigArray.size(), 4u);
  const struct {
    const char* nom;
    int format;
    bool vectorise;
  } expected[] = {{"F5", 5, true}, {"F6", 6, false}, {"F7", 7, false}, {"F6b", 6, true}};
  // Entries come in the order they have in the file, with F6b last. Without a stored value, format
  // 5 vectorises its numbers, while 6 and 7 do not. The underline default is true for each named
  // entry but false for the current settings, checked after the loop.
  for (std::size_t i = 0; i < 4; ++i) {
    const t_configPanelExport& e = c.PanelExportConfigArray[i];
    EXPECT_EQ(e.nom, expected[i].nom);
    EXPECT_EQ(e.FileFormat, expected[i].format);
    EXPECT_EQ(e.VectoriseNumbers, expected[i].vectorise) << e.nom;
    EXPECT_TRUE(e.UnderlineChars) << e.nom;
    // The file holds 900000 for F6b, which would read as 0.9; the default of 0.005 shows that the
    // stored number is passed over.
    EXPECT_EQ(e.CoeffLissageYarns1, 0.005f) << "never read";
  }
  EXPECT_FALSE(c.PanelExport.UnderlineChars);
  EXPECT_FALSE(c.PanelExport.VectoriseNumbers);
}

TEST_F(ConfigTest, LoopSettingsKeepTheirLayoutAndModes) {
  makeFile(path("in.xml"), [](t_KztXMLIniFile& ini) {
    ini.OpenKey(root + "StringSails2D", true);
    ini.WriteInteger("LoopModeOnePiece", "LoopMode", 0);  // forced back to 1
    ini.WriteBool("LoopModeOnePiece", "LoopPathLimitsOnBottomEdge", true);
    ini.WriteInteger("LoopModeOnePiece", "TableWidth", 3000000);
    // A backslash in the first argument goes down a level below the open key, so this makes the
    // named entry "Wide".
    ini.WriteBool("Settings\\Wide", "MachinePathExtDueToHeadWidth", false);
    ini.WriteBool("Settings\\Wide", "LoopPathLimitsOnBottomEdge", true);
  });
  t_configTrov2004 config = loaded(path("in.xml"));
  const t_configStringSail2D& s = config.f_config.StringSail2D;
  EXPECT_EQ(s.LoopModeOnePieceSettings.LoopMode, 1);
  // The bottom-edge flag was stored as true for both, yet it is read for a named entry and not for
  // the one-piece settings. Their table width, in contrast, is taken from the store: 3000000 gives
  // 3.
  EXPECT_FALSE(s.LoopModeOnePieceSettings.PathLimitsOnBottomEdge);
  EXPECT_EQ(s.LoopModeOnePieceSettings.TableWidth, 3.0f);
  // One stored entry replaces both built-in loop modes; they are not merged.
  ASSERT_EQ(s.LoopSettingsArray.size(), 1u);
  EXPECT_EQ(s.LoopSettingsArray[0].Name, "Wide");
  EXPECT_FALSE(s.LoopSettingsArray[0].PathExtDueToHeadWidth);
  EXPECT_TRUE(s.LoopSettingsArray[0].PathLimitsOnBottomEdge);

  config.SaveConfig(root, true, path("out.xml"));
  EXPECT_EQ(stored(path("out.xml"), "StringSails2D\\Settings", "Wide", "MachinePathExtDueToHeadWidth"), "0");
  // A second trip, because the flag has to be written under the key from which it is read.
  EXPECT_FALSE(loaded(path("out.xml")).f_config.StringSail2D.LoopSettingsArray[0].PathExtDueToHeadWidth);
}

TEST_F(ConfigTest, ShortViewFlagsAreCompletedOrReadFromTheBackup) {
  const std::string flags28 = "1000000000000000010000000000";  // flag 17 set
  const std::string flags29 = flags28 + "0";
  makeFile(path("in29.xml"), [&](t_KztXMLIniFile& ini) {
    ini.OpenKey(root + "VisuConfig", true);
    ini.WriteString("A", "CheckBoxesFlags", flags29);
    ini.WriteString("B", "CheckBoxesFlags", "111111111111111111111111111111");
  });
  // A has 29 flags, one short. The missing flag 29 takes the value of flag 17, which is on, while
  // B has all 30 and is used as stored.
  const t_confVisu v29 = loaded(path("in29.xml")).f_config.confVisu;
  ASSERT_EQ(v29.configArray.size(), 2u);
  EXPECT_FALSE(v29.configArray[0].configFlags[28]);  // present in the text
  EXPECT_TRUE(v29.configArray[0].configFlags[29]);   // copied from flag 17
  EXPECT_TRUE(v29.configArray[1].configFlags[29]);

  // With 28 flags in one entry, the whole list is taken from the backup section: "A" disappears
  // and "Old" and "Older" take its place. The current index still comes from the main section.
  makeFile(path("in28.xml"), [&](t_KztXMLIniFile& ini) {
    ini.OpenKey(root + "VisuConfig", true);
    ini.WriteInteger("", "indexVisuConfEnCour", 0);
    ini.WriteString("A", "CheckBoxesFlags", flags28);
    ini.OpenKey(root + "VisuConfigBackup1", true);
    ini.WriteString("Old", "CheckBoxesFlags", "000000000000000000000000000000");
    ini.WriteString("Older", "CheckBoxesFlags", "00000000000000000100");
  });
  const t_confVisu v28 = loaded(path("in28.xml")).f_config.confVisu;
  EXPECT_EQ(v28.visuConfigEnCour, 0);
  ASSERT_EQ(v28.configArray.size(), 2u);
  EXPECT_EQ(v28.configArray[0].nom, "Old");
  // "Old" stores 30 zeros, yet flag 28 is on after the load: entries from the backup have it
  // switched on and flag 29 copied from flag 17. "Older" has 20 characters with flag 17 on, so
  // both of its last flags are on.
  EXPECT_TRUE(v28.configArray[0].configFlags[28]);   // set whatever the length
  EXPECT_FALSE(v28.configArray[0].configFlags[29]);  // flag 17
  EXPECT_TRUE(v28.configArray[1].configFlags[28]);
  EXPECT_TRUE(v28.configArray[1].configFlags[29]);
}

// --- Paths ---------------------------------------------------------------------------------

TEST_F(ConfigTest, PanelEditorLiesBesideTheProgramFolder) {
  SetProgramFolder((dir / "apps" / "Tavoreth" / "bin").string());
  // Two levels up from "bin" lies "apps", where the editor has its own folder. None of these
  // folders is created here, so the path is worked out without looking for the file.
  EXPECT_EQ(loaded(path("missing.xml")).f_config.Paths.PanelEditor, (dir / "apps").string() + "/Kov2000/Kov2000.exe");
}

TEST_F(ConfigTest, StoredPathsUseSlashesAndFoldersEndWithOne) {
  const std::string temp = (dir / "temp").string();
  fs::create_directories(temp);
  makeFile(path("in.xml"), [&](t_KztXMLIniFile& ini) {
    ini.OpenKey(root + "Path", true);
    // Tests both changes at once: backslashes turn into slashes and a final one is added. The next
    // value already ends with a slash and must not get a second.
    ini.WriteString("Folders", "Projects", "D:\\Sails\\Projects");
    ini.WriteString("Folders", "Export", "/exp/");
    ini.WriteString("ConfigFiles", "Materials", "C:\\Data\\Mat.csv");
    ini.WriteString("Folders", "TempFolder", temp);
    ini.OpenKey(root + "StarterTrov", true);
    // No file for the fibres is stored, so its default is built on this install folder and not on
    // the program folder. The stored materials file is not affected by it.
    ini.WriteString("Path", "Install", "\\opt\\trov");
    ini.OpenKey(root + "Recent\\RecentTrvFiles", true);
    // Recent files get the same treatment of backslashes, but no final slash, as they are not
    // folders.
    ini.WriteString("", "x", "C:\\a\\b.trv");
  });
  const t_configRecord c = loaded(path("in.xml")).f_config;
  EXPECT_EQ(c.Paths.ProjectsPath, "D:/Sails/Projects/");
  EXPECT_EQ(c.Paths.ExportPath, "/exp/");
  EXPECT_EQ(c.Paths.MaterialsFile, "C:/Data/Mat.csv");
  EXPECT_EQ(c.Paths.FibresFile, "/opt/trov/Elements/Fibers.csv");  // under the install folder
  EXPECT_EQ(c.Paths.TempFolder, temp + "/");
  EXPECT_EQ(c.Recent.RecentTrvFiles, std::vector<std::string>{"C:/a/b.trv"});
  // A usable temporary folder passes the write test, which leaves its file.
  const std::string test = readAll(dir / "temp" / "QXTestWrite.txt");
  EXPECT_EQ(test.substr(0, 3), "QX ");
  EXPECT_EQ(test.substr(test.size() - 2), "\r\n");
}

TEST_F(ConfigTest, MissingTemporaryFolderIsReplaced) {
  makeFile(path("in.xml"), [&](t_KztXMLIniFile& ini) {
    ini.OpenKey(root + "Path", true);
    ini.WriteString("Folders", "TempFolder", (dir / "gone").string());
  });
  EXPECT_EQ(loaded(path("in.xml")).f_config.Paths.TempFolder, docs() + "Tavoreth/Temp/");
  // The stored folder is not recreated; the load turns to the default one under the documents
  // folder.
  EXPECT_FALSE(fs::exists(dir / "gone"));
}

// --- Named configurations ------------------------------------------------------------------

TEST_F(ConfigTest, SettingNamedConfigurationsKeepsTheIndexOfAnEmptyList) {
  t_configTrov2004 config;
  config.SetConfigVisu({t_configVisu{"One", {}}, t_configVisu{"Two", {}}}, 1);
  EXPECT_EQ(config.f_config.confVisu.configArray.size(), 2u);
  EXPECT_EQ(config.f_config.confVisu.visuConfigEnCour, 1);
  config.SetConfigVisu({}, 0);
  EXPECT_TRUE(config.f_config.confVisu.configArray.empty());
  // An empty list clears the entries but leaves the index alone: it stays 1 although 0 was passed.
  // Callers must not take the index as valid without looking at the list.
  EXPECT_EQ(config.f_config.confVisu.visuConfigEnCour, 1);

  config.SetConfigPanelExport({t_configPanelExport{}}, 0);
  config.SetConfigPanelExport({}, 5);
  EXPECT_TRUE(config.f_config.PanelExportConfigArray.empty());
  EXPECT_EQ(config.f_config.PanelExportConfigPanelExportEnCours, 0);

  config.SetConfigFabrikSheet({t_configFabrikSheet{}, t_configFabrikSheet{}}, 1);
  EXPECT_EQ(config.f_config.FabrikSheet.configArray.size(), 2u);
  EXPECT_EQ(config.f_config.FabrikSheet.FabrikSheetConfigEnCour, 1);
}

// Named entries without a usable key name would land in the parent key; a
// name of control characters only is as empty (the settings files leave
// them out), and in the registry it names no key at all.
TEST_F(ConfigTest, EntriesWithoutUsableNamesAreNotWritten) {
  t_configTrov2004 config = loaded(path("missing.xml"));
  t_confWindows unnamed;
  unnamed.confFormCoupe.top = 7;
  t_confWindows nested = unnamed;
  // A backslash separates keys, so this name would make two nested keys instead of one entry.
  nested.nom = "a\\b";
  t_confWindows controles = unnamed;
  controles.nom = "\x01\x1F";
  config.f_config.listConfWindows = {unnamed, nested, controles};
  config.f_config.PanelExportConfigArray = {t_configPanelExport{}};
  config.f_config.PanelExportConfigArray[0].nom = "\x02";
  config.f_config.confVisu.configArray.push_back(t_configVisu{});
  config.SaveConfig(root, true, path("out.xml"));
  const t_configRecord back = loaded(path("out.xml")).f_config;
  EXPECT_TRUE(back.listConfWindows.empty());
  EXPECT_TRUE(back.PanelExportConfigArray.empty());
  // The five built-in views are there and the sixth, which has no name, was skipped without
  // disturbing them.
  EXPECT_EQ(back.confVisu.configArray.size(), 5u);
  // The registry gets the same unusable names, and there too the entries must be skipped and not
  // cause an error.
  EXPECT_NO_THROW(config.SaveConfig(root, false, ""));
}

// The registry keeps what a save does not erase: lists are erased first,
// the backup of the view configurations is not.
TEST_F(ConfigTest, RegistrySaveRewritesListsWhole) {
  t_configTrov2004 config = loaded(path("missing.xml"));
  config.f_config.PanelExportConfigArray = {t_configPanelExport{}, t_configPanelExport{}};
  config.f_config.PanelExportConfigArray[0].nom = "A";
  config.f_config.PanelExportConfigArray[1].nom = "B";
  config.f_config.ExcelSettings.VariableNames = {"v1", "v2"};
  // Names and fields are paired by position, the variable name being the value's name and the
  // field its data.
  config.f_config.ExcelSettings.ExcelFields = {"f1"};  // shorter: the missing field is empty
  config.SaveConfig(root, false, "");

  config.f_config.PanelExportConfigArray.pop_back();
  config.f_config.ExcelSettings.VariableNames = {"v3"};
  // Keeps "Final" alone. The backup section was filled by the first save and still lists five
  // views after the second, as checked below.
  config.f_config.confVisu.configArray.resize(1);
  config.SaveConfig(root, false, "");

  const Registry reg;
  // The second save erased the list before writing it, so "B", "v1" and "v2" are gone. Writing
  // over the old keys alone would have left them to come back at the next load.
  EXPECT_EQ(reg.keyNames(root + "PanelExport\\configs"), std::vector<std::string>{"A"});
  EXPECT_EQ(reg.valueNames(root + "ExcelSettings"), std::vector<std::string>{"v3"});
  EXPECT_EQ(reg.keyNames(root + "VisuConfig"), std::vector<std::string>{"Final"});
  EXPECT_EQ(reg.keyNames(root + "VisuConfigBackup1").size(), 5u);

  config.f_config.ExcelSettings.VariableNames = {"v1", "v2"};
  config.SaveConfig(root, false, "");
  t_configTrov2004 back;
  ASSERT_TRUE(back.LoadConfig(root, false, "", false).ok);
  // The names outnumber the fields, so after the round trip both lists have the same length, the
  // second field being empty.
  EXPECT_EQ(back.f_config.ExcelSettings.ExcelFields, (std::vector<std::string>{"f1", ""}));
  EXPECT_EQ(back.f_config.confVisu.configArray.size(), 1u);
}

// --- Registry exports ------------------------------------------------------------------------

TEST_F(ConfigTest, RegistryTextExport) {
  {
    // Closed at the end of this block and flushed before that, so that the export below finds the
    // values in the store.
    Registry reg;
    reg.writeValue("Software\\qtd\\Trov2K", "Name", RegValue::ofString("a \"b\""));
    reg.writeValue("Software\\qtd\\Trov2K", "Count", RegValue::ofInteger(-12));
    reg.writeValue("Software\\qtd\\Trov2K\\Zeta", "Raw", RegValue::ofBinary({1, 2}));
    reg.writeValue("Software\\qtd\\Trov2K\\Alpha\\Deep", "Path", RegValue::ofExpandString("%HOME%\\x"));
    // Lies beside the exported key, not under it, and so must not turn up in the text.
    reg.writeValue("Software\\qtd\\Other", "Not", RegValue::ofString("exported"));
    reg.flush();
  }
  const t_configTrov2004 config;
  // Subkeys follow in name order, Alpha before Zeta although Zeta was written first, while values
  // keep the order of writing. Alpha holds no values but gets its heading, because a key below it
  // does. Numbers appear as quoted text and binary data as the word Binary, so the types cannot be
  // recovered from this form.
  EXPECT_EQ(config.GetRegistryConfigString(root),
            "Windows Registry Editor Version 5.00\r\n"
            "\r\n[HKEY_CURRENT_USER\\Software\\qtd\\Trov2K]\r\n"
            "\"Name\"=\"a \"b\"\"\r\n"
            "\"Count\"=\"-12\"\r\n"
            "\r\n[HKEY_CURRENT_USER\\Software\\qtd\\Trov2K\\Alpha]\r\n"
            "\r\n[HKEY_CURRENT_USER\\Software\\qtd\\Trov2K\\Alpha\\Deep]\r\n"
            "\"Path\"=\"%HOME%\\x\"\r\n"
            "\r\n[HKEY_CURRENT_USER\\Software\\qtd\\Trov2K\\Zeta]\r\n"
            "\"Raw\"=\"Binary\"\r\n");
  // For a key that does not exist the text is the header line alone, not an empty string.
  EXPECT_EQ(config.GetRegistryConfigString("Software\\Nothing\\"), "Windows Registry Editor Version 5.00\r\n");

  // The key file: the exported key's content at the root of a tree of ours.
  ASSERT_TRUE(config.ExportRegistryConfig(root, path("export.xml")));
  ASSERT_TRUE(config.ExportRegistryConfig(root, path("export.xml")));  // replaced whole
  const Registry copy(dir / "export.xml");
  // This export keeps the type of each value, unlike the text above. Paths start at the exported
  // key, so "Zeta" is found without the root in front.
  EXPECT_EQ(copy.readValue("", "Count"), RegValue::ofInteger(-12));
  EXPECT_EQ(copy.readValue("Zeta", "Raw"), RegValue::ofBinary({1, 2}));
  EXPECT_EQ(copy.readValue("Alpha\\Deep", "Path"), RegValue::ofExpandString("%HOME%\\x"));
  EXPECT_EQ(copy.keyNames(""), (std::vector<std::string>{"Alpha", "Zeta"}));
  EXPECT_FALSE(config.ExportRegistryConfig("Software\\Nothing\\", path("none.xml")));
  // A failed export must not leave an empty file behind.
  EXPECT_FALSE(fs::exists(path("none.xml")));
}

// --- Window placements -------------------------------------------------------------------------

TEST_F(ConfigTest, SetConfigWindowFindsWindowsByKeyName) {
  t_configTrov2004 config;
  config.SetConfigWindow("confFormVEDirudev", 800, 600, 10, 20, true);
  EXPECT_EQ(config.f_config.confWindows.confFormVEDirudev, (t_configWindow{true, 800, 600, 10, 20, 0}));
  // Windows are found by the name of their key in the store, which here differs from the member
  // that holds the placement: confFormQXBatch3 fills confFormQXWizard.
  config.SetConfigWindow("confFormQXBatch3", 1, 2, 3, 4, false);
  EXPECT_EQ(config.f_config.confWindows.confFormQXWizard, (t_configWindow{false, 1, 2, 3, 4, 0}));

  const t_configRecord before = config.f_config;
  // The first name has the wrong case and the second is that of the member, not of the key. Both
  // bring up a message and change nothing.
  for (const char* unknown : {"confformvedirudev", "confFormQXWizard"}) {
    config.SetConfigWindow(unknown, 5, 5, 5, 5, true);
    ASSERT_FALSE(answerer.calls().empty());
    EXPECT_EQ(answerer.calls().back().text, std::string("Error set config window : ") + unknown + " doesn't exists");
  }
  EXPECT_TRUE(config.f_config == before);

  std::int32_t w = 1, h = 2, t = 3, l = 4, s = 5;
  bool visible = true;
  config.GetConfigWindow("confFormVEDirudev", w, h, t, l, s, visible);
  EXPECT_EQ(answerer.calls().back().text, "Procedure non valide");
  EXPECT_EQ(std::tie(w, h, t, l, s, visible), std::make_tuple(1, 2, 3, 4, 5, true));
}

TEST_F(ConfigTest, MainWindowIsBroughtBackOntoItsMonitor) {
  // The monitor is 1920 by 1080. A window past the far edge is moved so that it just fits: 1080 -
  // 700 = 380 from the top, 1920 - 900 = 1020 from the left. One beyond the near edge goes to -1.
  // Each direction is corrected by itself.
  const struct {
    int top, left, height, width;
    int expectedTop, expectedLeft;
  } cases[] = {
      {5000, 100, 700, 900, 380, 100},
      {-300, 100, 700, 900, -1, 100},
      {100, -300, 700, 900, 100, -1},
      {100, 2500, 700, 900, 100, 1020},
      {1080, 1920, 700, 900, 1080, 1920},  // on the edge: left as it is
  };
  for (const auto& c : cases) {
    makeFile(path("in.xml"), [&](t_KztXMLIniFile& ini) {
      ini.OpenKey(root + "Windows", true);
      // The same placement goes to a second window, to show that the main window alone is moved.
      for (const char* window : {"confFormMainTrov2004", "confFormCoupe"}) {
        ini.WriteInteger(window, "top", c.top);
        ini.WriteInteger(window, "left", c.left);
        ini.WriteInteger(window, "height", c.height);
        ini.WriteInteger(window, "width", c.width);
      }
    });
    const t_confWindows w = loaded(path("in.xml")).f_config.confWindows;
    EXPECT_EQ(w.confFormMainTrov2004.top, c.expectedTop) << c.top << ", " << c.left;
    EXPECT_EQ(w.confFormMainTrov2004.left, c.expectedLeft) << c.top << ", " << c.left;
    EXPECT_EQ(w.confFormCoupe.top, c.top);  // other windows are not checked
  }

  // The nearest of two monitors.
  const FixedScreens two({{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}});
  // Takes the place of the fixture's monitor until the end of the test. The second screen spans
  // 1920 to 3200, so a window 200 wide that starts at 6000 is moved to 3000.
  const ScopedScreens scope(two);
  makeFile(path("in.xml"), [&](t_KztXMLIniFile& ini) {
    ini.OpenKey(root + "Windows", true);
    ini.WriteInteger("confFormMainTrov2004", "left", 6000);
    ini.WriteInteger("confFormMainTrov2004", "width", 200);
  });
  EXPECT_EQ(loaded(path("in.xml")).f_config.confWindows.confFormMainTrov2004.left, 1920 + 1280 - 200);
}

TEST_F(ConfigTest, ResetPositionsIsAOneShotRequest) {
  makeFile(path("in.xml"), [&](t_KztXMLIniFile& ini) {
    ini.OpenKey(root + "Windows", true);
    ini.WriteBool("Misc", "ResetPositions", true);
    ini.WriteInteger("confFormRig", "top", 50);
    ini.WriteBool("confFormRig", "visible", false);
    ini.WriteInteger("confFormRig", "screen", 2);
  });
  const t_configTrov2004 config = loaded(path("in.xml"));
  const t_confWindows& w = config.f_config.confWindows;
  // The request is turned into a note that it was carried out. The flag that goes back to the
  // store is off, so the next load does not throw away the placements again.
  EXPECT_TRUE(w.isreset);
  EXPECT_FALSE(w.reset);
  // Position, visibility and screen stored for this window are all ignored in favour of the
  // defaults.
  EXPECT_EQ(w.confFormRig, (t_configWindow{true, -1, -1, -1, -1, 0}));
  config.SaveConfig(root, true, path("out.xml"));
  EXPECT_EQ(stored(path("out.xml"), "Windows", "Misc", "ResetPositions"), "0");
  EXPECT_FALSE(loaded(path("out.xml")).f_config.confWindows.isreset);
}

TEST_F(ConfigTest, StoredPlacementSetsAreLoadedAndSavedByName) {
  makeFile(path("in.xml"), [&](t_KztXMLIniFile& ini) {
    ini.OpenKey(root + "Windows", true);
    // The set is called "Desk": blanks around the name and differences of case do not matter when
    // it is looked up.
    ini.WriteString("Misc", "loadConfigFrom", "  desk ");
    ini.WriteInteger("confFormRig", "top", 1);
    ini.OpenKey(root + "WindowsConfigs\\Desk", true);
    ini.WriteInteger("confFormRig", "top", 2);
  });
  t_configTrov2004 config = loaded(path("in.xml"));
  const t_configRecord& c = config.f_config;
  ASSERT_EQ(c.listConfWindows.size(), 1u);
  EXPECT_EQ(c.listConfWindows[0].nom, "Desk");
  EXPECT_EQ(c.confWindows.confFormRig.top, 2);  // taken from the stored set
  // The request is cleared once served. Otherwise each later load would put the stored set over
  // the placements the user has made since.
  EXPECT_TRUE(c.confWindows.loadConfigFrom.empty());

  // Saving into a stored set replaces it with the current one.
  config.f_config.confWindows.confFormRig.top = 3;
  // Asks the save to copy the current placements into the set. The reload finds one set, not two,
  // because the entry of that name is replaced.
  config.f_config.confWindows.saveConfigInto = "Desk";
  config.f_config.confWindows.loadConfigFrom = "Desk";
  config.SaveConfig(root, false, "");
  t_configTrov2004 back;
  ASSERT_TRUE(back.LoadConfig(root, false, "", false).ok);
  ASSERT_EQ(back.f_config.listConfWindows.size(), 1u);
  EXPECT_EQ(back.f_config.listConfWindows[0].confFormRig.top, 3);
  EXPECT_EQ(back.f_config.confWindows.confFormRig.top, 3);
  EXPECT_TRUE(back.f_config.confWindows.saveConfigInto.empty());
}

// --- Recent lists -------------------------------------------------------------------------------

TEST(RecentListTest, MostRecentFirstWithinTheLimit) {
  using List = std::vector<std::string>;
  // Entries are compared without regard to case, accented letters included. A match further down
  // is removed and the new spelling goes to the front, so "b" gives b, A; when the match is
  // already first, the old spelling stays, as "a" shows. The limit cuts from the end, and a limit
  // of zero or less empties the list.
  const struct {
    List before;
    const char* entry;
    int limit;
    List after;
  } cases[] = {
      {{"A", "B", "C"}, "B", 10, {"B", "A", "C"}},
      {{"A", "B"}, "a", 10, {"A", "B"}},
      {{"A", "B"}, "b", 10, {"b", "A"}},
      {{"A", "B", "C"}, "D", 3, {"D", "A", "B"}},
      {{"A", "B", "C"}, "D", 0, {}},
      {{"A", "B", "C"}, "D", -1, {}},
      {{}, "\xC3\xA9t\xC3\xA9", 2, {"\xC3\xA9t\xC3\xA9"}},
      {{"x", "\xC3\x89T\xC3\x89"}, "\xC3\xA9t\xC3\xA9", 2, {"\xC3\xA9t\xC3\xA9", "x"}},
  };
  for (const auto& c : cases) {
    t_configRecord r;
    r.Recent.RecentTrvFiles = c.before;
    r.Recent.RecentDesFiles = c.before;
    // The three lists follow the same rule, so one table serves them all.
    r.Recent.RecentProjectFolders = c.before;
    AddRecentTrvFile(r, c.entry, c.limit);
    AddRecentDesFile(r, c.entry, c.limit);
    AddRecentProjectFolder(r, c.entry, c.limit);
    EXPECT_EQ(r.Recent.RecentTrvFiles, c.after) << c.entry << " " << c.limit;
    EXPECT_EQ(r.Recent.RecentDesFiles, c.after);
    EXPECT_EQ(r.Recent.RecentProjectFolders, c.after);
  }
}

TEST_F(ConfigTest, RecentListsReadAtMostTheLimitAndAreRenumbered) {
  {
    t_KztRegistryIniFile ini;
    ASSERT_TRUE(ini.OpenKey(root + "Recent\\RecentTrvFiles", true));
    // Written from 14 down to 0, so that the order of the store differs from that of the numbers
    // in the names.
    for (int i = 14; i >= 0; --i) {
      const std::string n = std::to_string(i);
      ini.WriteString("", std::string("f").append(n), std::string("/p/").append(n));
    }
    ini.CloseKey();
  }
  t_configTrov2004 config;
  ASSERT_TRUE(config.LoadConfig(root, false, "", false).ok);
  const auto& files = config.f_config.Recent.RecentTrvFiles;
  // Fifteen were stored and ten are read: the first ten in the order of the store, 14 down to 5.
  ASSERT_EQ(files.size(), 10u);
  EXPECT_EQ(files.front(), "/p/14");  // the store's order, names not interpreted
  EXPECT_EQ(files.back(), "/p/5");

  config.SaveConfig(root, false, "");
  const Registry reg;
  const auto names = reg.valueNames(root + "Recent\\RecentTrvFiles");
  // The save removed the fifteen old values before writing its own. Numbering starts at 0, so the
  // tenth file is TrvFile9.
  ASSERT_EQ(names.size(), 10u);
  EXPECT_EQ(names.front(), "TrvFile0");
  EXPECT_EQ(names.back(), "TrvFile9");
  EXPECT_EQ(reg.readValue(root + "Recent\\RecentTrvFiles", "TrvFile9")->text, "/p/5");
}

// --- Last files ----------------------------------------------------------------------------------

TEST_F(ConfigTest, DialogFolderFallsBackToTheProgramFolder) {
  fs::create_directories(dir / "pics");
  t_configTrov2004 config;
  const struct {
    std::string file;
    std::string folder;
  } cases[] = {
      {"", prog()},
      {(dir / "deleted" / "a.jpg").string(), prog()},
      {"a.jpg", prog()},
      {(dir / "pics" / "a.jpg").string(), (dir / "pics").string() + "/"},
  };
  // Only the folder has to exist: "a.jpg" is never created in "pics", yet that folder is accepted.
  // An empty name, a deleted folder and a name without a folder all lead to the program folder.
  for (const auto& c : cases) {
    config.SaveLastVEDirudevFileName(c.file);
    config.SaveOpenedFileName(c.file);
    config.SaveSavedFileName(c.file);
    // The name is kept as given even when its folder is gone; the fallback is worked out when the
    // folder is asked for.
    EXPECT_EQ(config.f_config.Paths.LastVEDirudevFile, c.file);
    EXPECT_EQ(config.ExtractLastVEDirudevFilePath(), c.folder) << c.file;
    EXPECT_EQ(config.ExtractOpenedFilePath(), c.folder);
    EXPECT_EQ(config.ExtractSavedFilePath(), c.folder);
  }
}

TEST(ProgramFolderTest, IsTheExecutablesFolderUnlessSet) {
  // The override is shared by the whole process, so it is cleared first in case an earlier test
  // left one.
  SetProgramFolder("");
  const std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(fs::is_directory(folder));
  SetProgramFolder("/opt/x");
  // The final slash is added, and the folder need not exist.
  EXPECT_EQ(ProgramFolder(), "/opt/x/");
  // Returns to the executable's folder, which shows that an override is not remembered and leaves
  // the process as it was for other tests.
  SetProgramFolder("");
  EXPECT_EQ(ProgramFolder(), folder);
}
