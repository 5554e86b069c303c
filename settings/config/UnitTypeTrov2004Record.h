#pragma once
// The configuration record: every persistent user setting of the design
// suite and of the picking tool, in 33 sections. Plain values throughout;
// copying a record copies every text and array.
//
// Member initializers are the defaults that a read gives when the setting is
// missing from the store, so a default-constructed record is what a load
// from an empty store reads (before the path defaults and built-in lists that
// the load adds). Where one record type serves in two places with different
// defaults (the current and the named panel-export settings), the member
// initializer is the first and the load applies the second.
//
// Reals are Single; the store keeps them as integer counts of millionths,
// so only values within about +-2147.48 survive a save.

#include "geometry/vectors/Kv_decla.h"
#include "geometry/text/UnitConversionUnite.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct t_configBroadseamsWindow {
  std::int32_t SlicesNumber = 8;
  float LeechPanelSize = 10.0f;
  float LuffPanelSize = 10.0f;
  float FootPanelSize = 10.0f;
  float HeadPanelSize = 10.0f;
  bool UnitIsPercentage = false;
  bool DisplayAllSails = false;
  friend bool operator==(const t_configBroadseamsWindow&, const t_configBroadseamsWindow&) = default;
};

// Panel-export settings: the current ones and each named configuration.
struct t_configPanelExport {
  std::string nom;  // name of a named configuration; not stored for the current settings
  std::int32_t FileFormat = 0;
  std::int32_t NTVMode = 0;
  bool OneGroupForOneMaterial = false;
  bool LaunchPanelEditor = true;
  bool FilenameRequest = false;
  bool FilenameIncludeRoot = true;
  bool FilenameIncludeZoneId = true;
  bool FilenameIncludeGeneralId = true;
  bool FilenameIncludeSeparator = true;
  bool IntegrateOverlapTracing = true;
  bool IntegrateTracingOnPatches = false;
  bool IntegrateBattenStripe = true;
  bool IntegrateReefStripe = false;
  bool DoubleMarksForReefEyelets = false;
  bool IncludeDetailMark = false;
  bool ConvertMarkToCross = false;
  float CrossSize = 0.005f;
  bool AddPanelsNumbers = true;
  float NumberHeight = 0.008f;
  float NumberDensity = 0.8f;
  float NumberOffset = 0.0f;
  bool NumberTrace = true;
  bool NumberOnlyOne = false;
  bool NumberRoot = false;
  bool NumberGlobalID = true;
  bool NumberZoneID = false;
  bool NumberZoneIDZ = true;
  float ScaleFactX = 1.0f;
  float ScaleFactY = 1.0f;
  float YarnDensityMin = 1.0f;
  float YarnDensityMax = 10.0f;
  bool FiberPathInTracingLayer = false;
  bool LissageYarns = true;
  bool LissageYarnsHautePrecision = false;
  float CoeffLissageYarns1 = 0.005f;  // written, never read: every load sets 0.005
  float CoeffLissageYarns2 = 0.025f;
  float MinimumYarnLength = -1.0f;
  float MaxNodeSpacingOnPasses = -1.0f;
  bool NumbersOnOneSeam = true;
  bool CompressExportedFiles = false;
  bool IncludePDFFabrikSheet = false;
  bool SendZipFileByEmail = false;
  std::string DefaultEmail = "support@example.com";
  bool GroupExportedFilesInNewFolder = false;
  bool YarnsLayout2D = false;
  bool YarnsLayout2D3DMix = false;
  bool UnderlineChars = false;   // a named configuration reads true when missing
  bool VectoriseNumbers = true;  // reads false when missing and FileFormat is 6 or 7
  bool AllowFiberPathToStopInTheMiddleOfAPanel = false;
  bool MarquerContourPatchs = false;
  bool SplitPanelsIfInternalCuttings = false;
  bool noThreadAlignment = false;
  bool PanelInBlock = false;
  bool NoRotationInSailView = false;
  std::int32_t FlipPanels = 0;
  std::int32_t FlipPatches = 0;
  std::int32_t RotatePanels = 0;
  std::int32_t RotatePatches = 0;
  float YarnsExtFoot = 0.0f;
  float YarnsExtLeech = 0.0f;
  float YarnsExtHead = 0.0f;
  float YarnsExtLuff = 0.0f;
  float YarnsExtSeams = 0.0f;
  bool UseSpecificToolForInternalDrawings = false;
  bool BreakPolylinesAtCorner = false;
  friend bool operator==(const t_configPanelExport&, const t_configPanelExport&) = default;
};

// Display units (ordinals of t_Unite in the store) and their decimals.
struct t_configUnits {
  t_Unite Small = TU_MM;
  t_Unite Large = TU_M;
  t_Unite Angle = TU_DEGRE;
  std::int32_t DigitsSmall = 1;
  std::int32_t DigitsLarge = 3;
  std::int32_t DigitsAngle = 1;
  friend bool operator==(const t_configUnits&, const t_configUnits&) = default;
};

struct t_configMisc {
  bool IsMultiTouchTablet = false;
  bool IsMultiTouchTabletDefined = false;
  bool AutoSave = true;
  std::int32_t AutoSaveTimeInterval = 10;
  std::int32_t RecentFilesNumber = 10;  // length limit of the recent lists
  std::int32_t QXO = 1;                 // read, never written
  bool ShowQXO = true;
  bool ShowFontSizeWarning = true;
  bool BackUpSettingsInRegistry = true;
  bool Undo = false;
  std::int32_t UndoLevel = 10;
  bool ExportDatDescriptionFile = false;
  bool VPNFileSaving = false;
  bool PrintoutDateIsPresentDay = false;
  bool PrintoutUseDefaultPrinterDefinition = true;
  bool ActivateExceptions = false;
  bool DisableLightOnDestroy = true;
  bool DefaultAutoApplyMouldEditor = false;
  bool DefaultAutoApplyOutlineEditor = false;
  float DXFExportScaleFactor = 1.0f;
  std::int32_t DefaultExportParamNbSlices = 50;
  std::int32_t DefaultExportParamNbPoints = 50;
  bool InvertMouseWheelZoom = false;
  // The picking window's "Excel export" writes every workbook through
  // LibreOffice Calc, not only those its file server does not take.
  bool ExcelExportThroughLibreOffice = false;
  bool ShowLabelsForNewOpenSaveButtons = true;
  bool ShowPanelLayoutButton = true;
  bool OpenedActionToolbar = false;
  bool OutlineEditorUnitAngleIsPercentage = true;
  bool OutlineEditorUnitMaxCamberIsMeter = false;
  bool OutlineEditorUnitFrontBackIsMeter = false;
  bool OutlineEditorDisplayAllSails = false;
  std::int32_t MouldEditorUnitAngle = 1;
  bool MouldEditorUnitMaxCamberIsMeter = false;
  bool MouldEditorDisplayAllSails = false;
  bool MouldEditorAlwaysUseLuffPosAsAbscissa = false;
  friend bool operator==(const t_configMisc&, const t_configMisc&) = default;
};

// Colours are the platform's 0x00BBGGRR values.
struct t_configThumbNail {
  TColor View3DBackGroundColor = 12290133;  // red 85, green 136, blue 187
  float View3DLineWidth = 1.0f;
  friend bool operator==(const t_configThumbNail&, const t_configThumbNail&) = default;
};

struct t_configFormCoupe {
  bool DisplayOnlyNonEmptyLayers = true;
  bool UseGlobalIDsForPanels = true;
  bool UseGlobalIDsForPatches = true;
  friend bool operator==(const t_configFormCoupe&, const t_configFormCoupe&) = default;
};

// A stored, named viewpoint of the 3D view.
struct t_visuViewPoint {
  t_viewPoint viewPoint;
  std::string nom;
  friend bool operator==(const t_visuViewPoint& a, const t_visuViewPoint& b);
};

struct t_configView3D {
  bool AutoScaleOnSailInDesign = false;
  TColor BackGroundColor = 12290133;  // red 85, green 136, blue 187
  bool BackGroundShadingOff = false;
  float ReferencePlanHeight = 0.0f;
  TColor ReferencePlanColor = 12268305;  // red 17, green 51, blue 187
  bool ReferencePlanShowGrid = true;
  bool ReferencePlanShowSubGrid = true;
  float ReferencePlanGridSize = 5.0f;
  bool ShowQuickBar = true;
  bool ShortcutUseTransp = false;
  bool ShortcutVisible = true;
  bool SoftViewpointMovement = true;
  std::int32_t SoftViewpointMovementSpeed = 10;
  float LineWidth = 0.75f;
  float PointSize = 5.0f;
  bool DrawMrulesPointsTwice = false;
  bool Selection3DActive = true;
  std::string BackgroundPicture;
  bool BackgroundPictureFlipVertAxis = false;
  bool Hint3DActive = true;
  std::int32_t PredefinedViewMode = 1;
  float FactMouvement = 1.0f;
  bool ReferencePlanShowHorizonCircles = false;
  std::int32_t DepthTestMode = 1;
  float SectionsAngle = 0.0f;
  std::int32_t SectionsNumber = 10;
  float SectionsScale = 0.0f;
  float VerticalsStart = 0.0f;
  float VerticalsEnd = 100.0f;
  float VerticalsScale = 0.0f;
  std::int32_t VerticalsNumber = 10;
  std::vector<t_visuViewPoint> viewPointsArray;
  std::int32_t SleepingModeSpeed = 5;
  float NearClipPlanDist = 0.02f;
  bool DisplayCamberMaxPosOnProfiles = false;
  friend bool operator==(const t_configView3D&, const t_configView3D&) = default;
};

// The significant values of the evolution rules, by position.
enum t_vsig : std::uint8_t {
  VS_FOOTCHORD, VS_LEECHCHORD, VS_LUFFCHORD, VS_HEADCHORD, VS_HEADANGLE, VS_HEADTWIST,
  VS_OUTLINEROACHCAMBER, VS_OUTLINEROACHDRAFT, VS_OUTLINEROACHFRONT, VS_OUTLINEROACHBACK,
  VS_OUTLINEROACHENTRY, VS_OUTLINEROACHEXIT,
  VS_OUTLINETWISTCAMBER, VS_OUTLINETWISTDRAFT, VS_OUTLINETWISTFRONT, VS_OUTLINETWISTBACK,
  VS_OUTLINETWISTENTRY, VS_OUTLINETWISTEXIT,
  VS_PROFILESCAMBER, VS_PROFILESDRAFT, VS_PROFILESFRONT, VS_PROFILESBACK, VS_PROFILESENTRY,
  VS_PROFILESEXIT, VS_PROFILESENTRYPOS, VS_PROFILESEXITPOS,
  VS_OUTLINEROACHENTRYPOS, VS_OUTLINEROACHEXITPOS, VS_OUTLINETWISTENTRYPOS, VS_OUTLINETWISTEXITPOS,
};
constexpr int t_vsigCount = 30;
// Entries stored in the settings: the first 24 (the rest are neither read
// nor written).
constexpr int t_vsigStored = 24;
using t_arrayVSig = std::array<float, t_vsigCount>;

// 0.001 for the four chords, 1.0 for the head angle and twist, 0.01 for
// the other stored entries, 0 for the rest.
t_arrayVSig defaultArrayVSig();

struct t_configEvolutionRulesCreator {
  t_arrayVSig ArrayOfSignificantValues = defaultArrayVSig();
  friend bool operator==(const t_configEvolutionRulesCreator&, const t_configEvolutionRulesCreator&) = default;
};

struct t_configStringSails {
  std::int32_t RatioDisplayedFibersToTracedFibers = 100;
  std::int32_t MaxDisplayedPasses = -1;
  float DPIMeasurerDefaultAngle = 0.436332f;  // 25 degrees in radians
  float DPIMeasurerDefaultRadiusFactor = 0.166667f;
  friend bool operator==(const t_configStringSails&, const t_configStringSails&) = default;
};

// Settings of the machine that lays the fibre loops of a string sail.
struct t_loopSettings {
  std::string Name;  // not stored: the entry's key name, or a fixed name
  float MachineHeadWidth = 0.1f;
  float MachineCurvRadius = 0.2f;
  float ArcLoopsAccuracy = 0.017453f;  // one degree in radians
  float MaxDistForConnection = 4.0f;
  bool PathExtDueToHeadWidth = true;
  bool MachineConstrainedHeadRotation = true;
  float PanelExtension = 0.25f;
  float TableLength = 15.0f;
  float TableWidth = 2.0f;
  std::int32_t LoopType = 0;
  std::int32_t LoopMode = 0;
  bool AddPathStartAndEndExtensions = true;
  bool PathLimitsOnBottomEdge = false;
  friend bool operator==(const t_loopSettings&, const t_loopSettings&) = default;
};

struct t_configStringSail2D {
  float PanelMargin = 0.5f;
  float PanelHemming = 0.06f;
  float PanelSeamWidth = 0.0f;
  float ScrimSpace = 0.15f;
  t_loopSettings DefaultSettings;
  t_loopSettings LoopModePanelByPanelSettings;
  t_loopSettings LoopModeOnePieceSettings;
  std::vector<t_loopSettings> LoopSettingsArray;
  friend bool operator==(const t_configStringSail2D&, const t_configStringSail2D&) = default;
};

struct t_configAdmin {
  std::int32_t MouldSurfaceMode = 0;
  bool ReportMemoryLeaks = true;
  friend bool operator==(const t_configAdmin&, const t_configAdmin&) = default;
};

struct t_configPanelLayout {
  std::int32_t DefaultMeshingMethodSeamLayout = 3;
  std::int32_t DefaultMeshingMethodPatchLayout = 2;
  bool DisplayBroadseamsOnZoneSeams = false;
  friend bool operator==(const t_configPanelLayout&, const t_configPanelLayout&) = default;
};

// The remote sail database connection.
struct t_configTavorethRemoteDataBase {
  bool Active = false;  // written, never read: every load sets false
  std::string DefaultAlias;
  std::string Driver;
  friend bool operator==(const t_configTavorethRemoteDataBase&, const t_configTavorethRemoteDataBase&) = default;
};

struct t_configQXWizard {
  std::int32_t ViewStyle = 0;
  bool ShowIntro = true;
  friend bool operator==(const t_configQXWizard&, const t_configQXWizard&) = default;
};

// Files and folders. Stored empty by default; the load puts defaults under
// the install folder in place of empty ones, and ends every non-empty folder
// with "/".
struct t_configPaths {
  std::string PanelEditor;       // executable of the external flat-panel editor
  std::string VivirodEderuFile;  // a second external editor
  std::string MaterialsFile;
  std::string BattenLengthsFile;
  std::string LastOpenedFile;
  std::string LastSavedFile;
  std::string LastVEDirudevFile;  // last picture or study of the picking tool
  std::string MRulesPath;
  std::string ERulesPath;
  std::string ModelsPath;
  std::string ProjectsPath;
  std::string ExportPath;
  std::string GlobalLayoutPath;
  std::string BattensLayoutPath;
  std::string SeamsLayoutPath;
  std::string PatchesLayoutPath;
  std::string ThreadsLayoutPath;
  std::string DetailsLayoutPath;
  std::string RigGroupsPath;
  std::string FibresFile;
  std::string StringerHeadFibresMixFile;
  std::string ZVXMLFile;
  std::string ZVPictureFile;
  std::string ExportedFilesPath;
  std::string TempFolder;
  friend bool operator==(const t_configPaths&, const t_configPaths&) = default;
};

// A named configuration of the printed fabric sheet.
struct t_configFabrikSheet {
  std::string nom;
  bool NoIdNumbersOnlyDrawings = false;
  bool UseZoneNumbering = false;
  std::int32_t PenWidth = 3;
  bool OneLineForOnePatchGroup = false;
  bool DrawSeamWidth = false;
  bool DrawZoneSeamWidth = false;
  bool DisplayPatchesNumber = false;
  bool DisplayZoneID = false;
  std::int32_t PanelGeometryNbPointParPince = 5;
  bool DispPanelMat = true;
  bool DispPatchMat = true;
  std::int32_t MeasurementUnit = 1;
  bool MeasurementHideLuffLeechRoachAfterBroadseamingValues = false;
  std::string MeasurementSizeMinDefTetiere = "0.1";
  std::int32_t CV_SailView = 0;
  std::int32_t CV_SailViewMode = 1;
  std::string CV_Options;
  std::string CV_TextOut;
  std::string CV_MaterialNamesOut;
  bool PagePanelLayout = true;
  bool PagePatchLayout = true;
  bool PageMeasurementCheckList = true;
  bool PageDesigner2 = true;
  bool PagePanelsNumber = false;
  bool PageStringSail = false;
  bool PageCustom = false;
  friend bool operator==(const t_configFabrikSheet&, const t_configFabrikSheet&) = default;
};

// The fabric-sheet section: current settings and the named configurations.
struct t_configFabrikSheetSettings {
  bool RegistrySaveValid = false;
  std::string DesignersName;
  std::string FabricsName;
  std::string LogoPath;
  bool UseMaterialName = false;
  bool OneLineForOnePatchGroup = true;
  bool DisplayPatchesNumbersOnDrawing = false;
  bool NoIdNumbersOnlyDrawings = false;
  bool HideLuffLeechRoachAfterBroadseamingValues = false;
  bool UseZoneNumbering = false;
  bool DisplayZoneID = true;
  bool DrawSeamWidth = false;
  bool DrawZoneSeamWidth = true;
  bool DispPanelMat = true;
  bool DispPatchMat = true;
  std::vector<t_configFabrikSheet> configArray;
  std::int32_t FabrikSheetConfigEnCour = -1;
  friend bool operator==(const t_configFabrikSheetSettings&, const t_configFabrikSheetSettings&) = default;
};

// Most recent first; at most Misc.RecentFilesNumber entries each.
struct t_configRecent {
  std::vector<std::string> RecentTrvFiles;        // design files
  std::vector<std::string> RecentDesFiles;        // scene-description files
  std::vector<std::string> RecentProjectFolders;  // project folders
  friend bool operator==(const t_configRecent&, const t_configRecent&) = default;
};

// A named spreadsheet export: pairs of a variable name and a spreadsheet
// field, in two parallel arrays.
struct t_ExcelSetting {
  std::string nom;
  std::string ExcelFile;
  std::vector<std::string> VariableNames;
  std::vector<std::string> ExcelFields;
  friend bool operator==(const t_ExcelSetting&, const t_ExcelSetting&) = default;
};

struct t_configExcelSettings {
  std::string DefaultExcelFile;
  std::vector<std::string> VariableNames;  // parallel to ExcelFields
  std::vector<std::string> ExcelFields;
  std::vector<t_ExcelSetting> Settings;
  friend bool operator==(const t_configExcelSettings&, const t_configExcelSettings&) = default;
};

// Import parameters of situations measured by the sail-shape vision product.
struct t_ZephorinImportParameters {
  bool ShowDialogForEachImportedZephorinSituation = true;
  bool FlipStarboardToPort = true;
  std::int32_t HeelValueUse = 0;
  std::string HullReferential;
  bool MainsailAdjustLuffShape = false;
  bool MainsailAdjustLeechRoach = false;
  bool MainsailAdjustProfilesNumbersAndHeight = true;
  bool MainsailAdjustSheetingAngle = false;
  std::string MainsailBoomReferential;
  std::int32_t MainsailAdjustHeadTwist = 0;
  float MainsailHeadTwistValue = 0.1f;
  bool MainsailAdjustHeadLength = false;
  float MainsailHeadLengthValue = 1.0f;
  bool GenoaAdjustLuffShape = false;
  bool GenoaAdjustLeechRoach = false;
  bool GenoaAdjustProfilesNumbersAndHeight = true;
  std::int32_t GenoaSheetingAngleUse = 0;
  float GenoaSheetingAngleDefinedValue = 13.0f;
  std::string GenoaClewElement;
  std::string GenoaClewInternalPoint;
  std::int32_t GenoaId = 0;
  std::int32_t MainsailId = 1;
  friend bool operator==(const t_ZephorinImportParameters&, const t_ZephorinImportParameters&) = default;
};

struct t_configFormRig {
  std::int32_t RightPanelWidth = 460;
  std::int32_t PanelSailCommentsHeight = 72;
  std::string DefaultSettingsGeometryGenoa3;
  std::string DefaultSettingsGeometryGenoa4;
  std::string DefaultSettingsGeometryGenoa5;
  std::string DefaultSettingsGeometryMain3;
  std::string DefaultSettingsGeometryAncrage;
  std::string DefaultSettingsGeometryCorde;
  friend bool operator==(const t_configFormRig&, const t_configFormRig&) = default;
};

struct t_configGPSScene {
  std::string BoatFile;
  std::string BoatReferential;
  std::string BoatDayOffset = "0";
  std::string BoatTimeOffset = "00:00:00";
  std::string CameraFile;
  std::string CameraReferential;
  std::string CameraDayOffset = "0";
  std::string CameraTimeOffset = "00:00:00";
  std::string PicturesFolder;
  bool RecomputeBoatHeading = false;
  friend bool operator==(const t_configGPSScene&, const t_configGPSScene&) = default;
};

// Rig elements that carry the sails' edges.
struct t_configFSI {
  std::string GenoaLuffTrack = "CABLE_FORESTAY";
  std::string GenoaClewTrack;
  std::string MainLuffTrack = "MAST";
  std::string MainClewTrack = "BOOM";
  friend bool operator==(const t_configFSI&, const t_configFSI&) = default;
};

// A database and TCP connection.
struct t_configVUVO {
  std::string DBODBC = "qrofvxxxgd";
  std::string DBUserID = "vuvo";
  std::string DBCatalog = "ofsidb";
  std::string TCPHost = "127.0.0.1";
  std::string TCPPort = "61291";
  friend bool operator==(const t_configVUVO&, const t_configVUVO&) = default;
};

struct t_configSunPosParams {
  std::string ObsLatitude;
  std::string ObsLongitude;
  std::string ObsDateTime;
  std::int32_t ObsUTCOffsetIndex = -1;
  friend bool operator==(const t_configSunPosParams&, const t_configSunPosParams&) = default;
};

struct t_configPersonalInformation {
  std::string AgentName;
  std::string AgentEmail;
  std::string SailLoftEmail;
  friend bool operator==(const t_configPersonalInformation&, const t_configPersonalInformation&) = default;
};

struct t_configOstrelConnection {
  std::string ServerURL;
  bool DefaultModeIsOnline = false;
  friend bool operator==(const t_configOstrelConnection&, const t_configOstrelConnection&) = default;
};

struct t_configQXActions {
  bool RestoreActiveSteps = false;
  std::string ActiveSteps;
  friend bool operator==(const t_configQXActions&, const t_configQXActions&) = default;
};

// Placement of one window, in screen pixels; -1 when never stored.
struct t_configWindow {
  bool visible = true;
  std::int32_t width = -1;
  std::int32_t height = -1;
  std::int32_t top = -1;
  std::int32_t left = -1;
  std::int32_t screen = 0;  // monitor number; always stored as 0
  friend bool operator==(const t_configWindow&, const t_configWindow&) = default;
};

// One set of window placements: the current set, or a stored, named one.
struct t_confWindows {
  std::string nom;             // the set's name; empty for the current set
  bool reset = false;          // reset all placements at the next start
  bool isreset = false;        // the placements were reset at this start
  std::string saveConfigInto;  // save the current set under this name at the next save
  std::string loadConfigFrom;  // take the stored set of this name at the next start
  t_configWindow confFormMainTrov2004;
  t_configWindow confFormCoupe;
  t_configWindow confFormActionsTrov2004;
  t_configWindow confFormMouldEditor;
  t_configWindow confFormVisuSkeleton;
  t_configWindow confFormVisuSection;
  t_configWindow confFormOutlineEditor;
  t_configWindow confFormMouldProductor;
  t_configWindow confFormMouldNumbers;
  t_configWindow confFormVoileAPlat;
  t_configWindow confFormCoupeDialog;
  t_configWindow confFormFabricSheet;
  t_configWindow confFormMaterials;
  t_configWindow confFormBattensNumbers;
  t_configWindow confFormMainBateau;
  t_configWindow confFormMainTriangu;
  t_configWindow confFormTrianguCorrectionFromMRU;
  t_configWindow confFormAero;
  t_configWindow confFormShortcut;
  t_configWindow confFormRig;
  t_configWindow ConfFormQXO;
  t_configWindow ConfFormSelectProject;
  t_configWindow confFormProducteurLoi;
  t_configWindow confFormStringSailScriptEditor;
  t_configWindow confFormQXBatch;
  t_configWindow confFormQXBatchOnlineDesign;
  t_configWindow confFormQXWizard;
  t_configWindow confFormHullDesigner;
  t_configWindow confFormAnalyse;
  t_configWindow confFormZVBOFFileEdition;
  t_configWindow confFormZVInterface;
  t_configWindow confFormZVSituationPublish;
  t_configWindow confFormStringSailInfo;
  t_configWindow confFormSlidersScriptEditor;
  t_configWindow confFormCutAwayProperties;
  t_configWindow confFormSailOutlineDrawingProperties;
  t_configWindow confFormPresentation;
  t_configWindow confFormVEDirudev;
  t_configWindow confFormMaterialLibrary;
  t_configWindow confFormEditNavadataProperties;
  t_configWindow confFormCamFourreau;
  t_configWindow confFormPreExport;
  t_configWindow confFormBroadseamsCheck;
  t_configWindow confFormDrawingImport;
  t_configWindow confFormSQLFileDialogSave;
  t_configWindow confFormSQLFileDialogOpen;
  t_configWindow confFormFibreMix;
  t_configWindow confFormCSTFileExportOptions;
  t_configWindow confFormFabricSheetPreview;
  t_configWindow confFormDefineSimpleGeometry;
  t_configWindow confFormSailVariables;
  t_configWindow confFormStringSail2DExport;
  t_configWindow confFormDhowSailShaper;
  t_configWindow confFormSunPosParams;
  t_configWindow confFormWorldPosition;
  friend bool operator==(const t_confWindows&, const t_confWindows&) = default;
};

// The windows of a set, in table order, with the key names under which they
// are stored (and by which SetConfigWindow finds them).
constexpr int t_confWindowsCount = 55;
struct t_confWindowEntry {
  const char* keyName;
  t_configWindow t_confWindows::*field;
};
extern const std::array<t_confWindowEntry, t_confWindowsCount> confWindowsTable;

// A named configuration of the 3D view's display switches.
constexpr int t_configVisuFlagCount = 30;
struct t_configVisu {
  std::string nom;
  std::array<bool, t_configVisuFlagCount> configFlags{};
  friend bool operator==(const t_configVisu&, const t_configVisu&) = default;
};

struct t_confVisu {
  std::vector<t_configVisu> configArray;
  std::int32_t visuConfigEnCour = -1;  // index of the current configuration
  friend bool operator==(const t_confVisu&, const t_confVisu&) = default;
};

struct t_configRecord {
  t_configBroadseamsWindow BroadseamsWindow;
  std::vector<t_configPanelExport> PanelExportConfigArray;
  std::int32_t PanelExportConfigPanelExportEnCours = -1;
  bool PanelExportShowCalculationTime = false;
  t_configPanelExport PanelExport;
  t_configUnits Units;
  t_configMisc Misc;
  t_configThumbNail ThumbNail;
  t_configFormCoupe FormCoupe;
  t_configView3D View3D;
  t_configEvolutionRulesCreator EvolutionRulesCreator;
  t_configStringSails StringSails;
  t_configStringSail2D StringSail2D;
  t_configAdmin Admin;
  t_configPanelLayout PanelLayout;
  t_configTavorethRemoteDataBase TavorethRemoteDataBase;
  t_configQXWizard QXWizard;
  t_configPaths Paths;
  t_configFabrikSheetSettings FabrikSheet;
  t_configRecent Recent;
  t_configExcelSettings ExcelSettings;
  t_ZephorinImportParameters Zephorin;
  t_configFormRig FormRig;
  t_configGPSScene GPSScene;
  t_configFSI FSI;
  t_configVUVO VUVO;
  t_configSunPosParams SunPosParams;
  t_configPersonalInformation PersonalInformation;
  t_configOstrelConnection OstrelConnection;
  t_configQXActions QXActions;
  t_confWindows confWindows;
  std::vector<t_confWindows> listConfWindows;
  t_confVisu confVisu;
  friend bool operator==(const t_configRecord&, const t_configRecord&) = default;
};
