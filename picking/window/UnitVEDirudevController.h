#pragma once
// The picking window without its widgets: every rule of the window that
// shows a sail photograph in the picture editor, lets the user digitize
// profiles and place measuring tools, and lists the results.
//
// The controller owns the two copies of the study (the one being edited and
// the one last loaded or saved), the shown and loaded pictures, the picture
// history and the picking state; it drives a picture editor owned by the
// window (not owned here; it must outlive the controller) and rebuilds the
// editor's elements from the study at every redraw. The window passes its
// mouse, key and control events to the handlers below, named after the
// window's own events, and shows the public state `Controls` after
// each call. Files, colours, texts and answers are asked through the
// installed dialogs (platform/system/Dialogs.h). Nothing here uses a widget toolkit.
//
// Coordinates: mouse positions are the editor's canvas pixels (y down);
// points of the study are the editor's world coordinates, in which the
// reference picture spans (0, 0) to (width, height), y up.
//
// The window sets f_interfaceConnected to false while it fills its own
// controls (SetInterfaceConnected); the change handlers then do nothing.
//
// Not copyable; everything runs on the user-interface thread.

#include "platform/drawing/Bitmap32.h"
#include "platform/drawing/PictureFile.h"
#include "picking/editor/GraphicEditor32.h"
#include "picking/study/UnitRUVazodoParametersFile.h"
#include "picking/study/UnitVEDirudevProject.h"
#include "picking/study/UnitVEDirudevResults.h"
#include "picking/picture/UnitZVLinePickingTools.h"
#include "picking/picture/UnitZVLinePickingToolsStripe.h"

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class t_ZovuzareDediroru;

// Kinds of the editor's elements, written into Tag1 (Tag2 is the index in
// the study's list).
inline constexpr int kElementOther = -1;          // outline, annotations, positioning points
inline constexpr int kElementProfileSpline = 2;   // a profile's sampled spline
inline constexpr int kElementProfilePoints = 3;   // a profile's picked points
inline constexpr int kElementLayer = 5;           // a picture layer
inline constexpr int kElementToolReference = 6;   // a tool's reference polyline
inline constexpr int kElementToolMeasure = 7;     // a tool's measured polyline

// The sizes of the point markers the "Set point size" box offers, in
// pixels; a stored size outside is brought back within.
inline constexpr int kPointSizeMin = 1;
inline constexpr int kPointSizeMax = 50;

// The registry key of the window's settings, after the configuration's path.
inline constexpr const char* kVEDirudevSettingsKey = "VEDirudev";
// The configuration record of the window's placement.
inline constexpr const char* kVEDirudevWindowConfig = "confFormVEDirudev";

// One menu or toolbar item as the window shows it.
struct t_itemState {
  t_itemState() = default;
  explicit t_itemState(std::string p_caption, std::string p_hint = {}, bool p_visible = true)
      : caption(std::move(p_caption)), hint(std::move(p_hint)), visible(p_visible) {}

  std::string caption;
  std::string hint;
  bool visible = true;
  bool enabled = true;
  bool checked = false;
  int imageIndex = -1;  // index in the window's image list; -1 none
};

enum class t_mouseButton { None, Left, Right, Middle };

// One mouse event on the picture editor.
struct t_mouseEvent {
  int X = 0;  // canvas pixels
  int Y = 0;
  t_mouseButton button = t_mouseButton::None;  // the button pressed or released
  bool leftHeld = false;                       // buttons held down (moves)
  bool rightHeld = false;
  bool middleHeld = false;
  bool shift = false;
  bool ctrl = false;
};

// The keys the window previews.
enum class t_pickingKey { Space, Escape, N, Delete, Other };

// The window's placement in screen pixels.
struct t_windowBounds {
  bool stored = false;  // false: first start, keep the form's size at left 300, top 100
  int left = 300;
  int top = 100;
  int width = -1;
  int height = -1;
};

// The popup menu over the picture and the results list, items in order.
struct t_popupMenuState {
  t_itemState DeleteAll{"Delete all profiles"};
  t_itemState DeleteElem{"Delete"};
  t_itemState Separator1;
  t_itemState TwistRef{"TwistRef"};
  t_itemState Separator2;
  t_itemState NotStripe{"Not a stripe"};
  t_itemState SetCustomHeight{"Custom height"};
  t_itemState Bitmap4PtPosition{"Set position with 4 points"};
  t_itemState FixedPos{"Fixed position"};
  t_itemState BringToFront{"Bring to front"};
  t_itemState SendToBack{"Send to back"};
  t_itemState RenameTool{"Rename"};
  t_itemState Perpendicular{"Perpendicular"};
  t_itemState BluePtOnRef{"Attach blue point to ref"};
  t_itemState ToolRefLength{"Ref length"};
  // The proposed heights of the last popup of a profile; item i has tag i + 1.
  std::vector<t_itemState> ProposedHeights;
};

// The editable box that edits a result row's export name.
struct t_exportBoxState {
  bool visible = false;
  int row = -1;  // index in Controls.ResultsRows
  std::string text;
};

// Everything the window shows, as plain state.
struct t_VEDirudevControls {
  std::string Caption;     // the window's caption
  std::string StatusText;  // the status line

  // Toolbar "Main tools".
  t_itemState TBXItemWeb{"Web", "", false};
  t_itemState TBXItemLoadImage{"Load image", "Load an image"};
  t_itemState TBXItemSelect{"Select", "", false};
  t_itemState TBXItemNewProfile{"New profile", "Digitize a new profile"};
  t_itemState TBXItemAddOutilMesure{"Add measurer tool", "Add a new measurer tool"};
  t_itemState TBXColorItem{"", "Tools default color"};
  TColor ToolsColor = 0x000000;  // 0x00BBGGRR
  t_itemState TBXItemLockPicking{"Lock", "", false};  // image 15, 14 when checked
  t_itemState TBXItemLoadStudy{"Load", "Load study config"};
  t_itemState TBXItemSaveStudy{"Save", "Save study config"};
  t_itemState TBXItemExportHtml{"Html export", "HTML export"};
  t_itemState TBXItemExcelOneSail{"Excel export", "Excel export"};
  // "Setup" submenu.
  t_itemState TBXItemAutoscale{"Autoscale on Mouse-Release"};
  t_itemState TBXSubmenuImageDefinition{"Image definition", "", false};
  t_itemState TBXItemBlackAndWhite{"Black & White"};
  t_itemState TBXItemColor{"Color"};
  t_itemState TBXItemSetPointSize{"Set point size"};
  t_itemState TBXItemParametersList{"Edit parameters list"};
  // Checked while the program's setting sends every Excel export through
  // LibreOffice Calc.
  t_itemState TBXItemExcelThroughLibreOffice{"Excel export through LibreOffice"};
  t_itemState TBXItemSwapResults{"Swap results : invert tack"};
  t_itemState TBXSeparatorUpdateTwist;
  t_itemState TBXItemUpdateTwist{"Update twist"};
  t_itemState TBXItemManageVariables{"Manage variables"};
  t_itemState TBXSubmenuAdvanced{"Advanced", "", false};
  t_itemState TBXItemFilterImage{"Filter image"};
  t_itemState TBXSubmenuUpdateMould{"Update mould", "", false};
  t_itemState TBXItemModifyMouldCopy{"Create a copy of the mould and update it"};
  t_itemState TBXItemNewVersionAvailable{"New version available...", "", false};
  // Toolbar "About".
  bool ToolbarAboutVisible = false;
  t_itemState TBXItemHelp{"Help"};
  t_itemState TBXItemAbout{"About"};

  // The top panel of view point and tack, shown for the design suite.
  bool PanelImageParamsVisible = false;
  bool RadioFromDeck = true;
  bool RadioFromTop = false;
  bool RadioStarboardTack = true;
  bool RadioPortTack = false;

  // The pick toolbar over the picture.
  bool PanelNewProfileToolsVisible = false;
  t_itemState TBXItemPickStart{"Pick start", "Pick the starting point of the stripe/profile (Usually on the luff)"};
  t_itemState TBXItemPickMid{"Pick mid", "Pick an intermediate point on the stripe/profile"};
  t_itemState TBXItemPickEnd{"Pick end", "Pick the ending point of the stripe/profile (Usually on the leech)"};
  t_itemState TBXItemFindStripe{"Find stripe", "Adjust the stripe control points to the image stripe/profile"};
  t_itemState TBXSubmenuStripesOrder{"Stripes order (in the image)", "Stripes order in the image"};
  t_itemState TBXItemWhiteAboveBlackUnder{"White above, black under"};
  t_itemState TBXItemBlackAboveWhiteUnder{"Black above, white under"};

  // The right-hand panel.
  bool PanelToolsVisible = false;
  bool PanelImagePropertiesVisible = false;
  int Transparency = 255;           // track bar "Transparency", 0..255
  std::string FileNameLabel;        // the selected layer's file, without folder
  std::string FileNameHint;         // its full path
  bool PanelResultsVisible = false;
  std::vector<t_resultRow> ResultsRows;  // the list "Measurements"
  t_exportBoxState ExportBox;
  std::vector<std::string> Comments;     // the memo "Comments"
  std::vector<t_ParameterRow> ParameterRows;  // the value list "Parameters"
  int CommentsHeight = 84;                // pixels
  int CommentsAndParametersHeight = 250;  // pixels

  t_popupMenuState Popup;

  // The filters toolbox (the history part is read from the controller).
  t_filterToolbox FilterToolbox;
  int FilterSize = 0;
  std::string FilterTimeText = "Time :";
};

class TVEDirudevController {
 public:
  // FormCreate: the placement from the configuration record, the settings
  // from the registry, the editor's fixed ranges and form settings, empty
  // studies, pick mode 0 and step 0. p_editor and p_app must outlive it.
  TVEDirudevController(TGraphicEditor32& p_editor, t_ZovuzareDediroru& p_app);
  ~TVEDirudevController();
  TVEDirudevController(const TVEDirudevController&) = delete;
  TVEDirudevController& operator=(const TVEDirudevController&) = delete;

  t_VEDirudevControls Controls;

  // --- Life cycle ------------------------------------------------------------
  // The placement read at creation.
  const t_windowBounds& InitialBounds() const { return f_initialBounds; }
  void FormShow();
  // Offers to save a changed study, then fires OnKillSplashAsked. False,
  // nothing fired, when the user cancelled: the window stays open.
  bool FormClose();
  // Stores the placement and the settings and empties the history.
  void FormDestroy(const t_windowBounds& p_bounds, bool p_visible);
  void SetInterfaceConnected(bool p_connected) { f_interfaceConnected = p_connected; }
  bool InterfaceConnected() const { return f_interfaceConnected; }

  // --- Host interface --------------------------------------------------------
  // Called once before the window shows (see the program shell).
  void SetPickingMode(bool p_interfacedWithTavoreth, const std::string& p_applicationFolder,
                      const std::string& p_caption, bool p_showSplashAndEditor, const std::string& p_WebAddress,
                      int p_IconIndex, int p_FondIndex, int p_logoFondIndex, bool p_SaveTextFile,
                      bool p_SaveCompressedFile, int p_PrivacyTag);
  // The window's picture list (background pictures and logos).
  void SetPictureList(std::vector<TBitmap32> p_pictures) { f_pictureList = std::move(p_pictures); }
  void SetBackgroundFromList(int p_index);
  void SetLogoFromList(int p_index);
  // The version check found a newer version.
  void SetNewVersionAvailable(bool p_available) { Controls.TBXItemNewVersionAvailable.visible = p_available; }

  std::function<void()> OnNewVersionClick;
  std::function<void()> OnShowSplashAsked;
  std::function<void()> OnKillSplashAsked;
  std::function<void()> OnShowAboutAsked;
  std::function<void()> OnUpdateMoule;
  // The host fills the list with proposed profile heights (fractions).
  std::function<void(t_liste_reels& p_list)> OnFillListProfileHeight;
  // The exports of the "Html export" and "Excel export" commands.
  std::function<void()> OnExportHtml;
  std::function<void()> OnExportExcel;

  // Requests to the window.
  std::function<void()> OnShowPopup;             // open the popup menu at the mouse
  std::function<void()> OnShowManageVariables;   // show the tool window "Manage variables"
  std::function<void()> OnShowFiltersToolbox;    // show the tool window "Filters toolbox"

  // Properties.
  int ModeSortie() const { return f_ModeSortie; }
  void SetModeSortie(int p_mode) { f_ModeSortie = p_mode; }
  const t_outilMesureList& Liste_profil() const { return f_VIZProject.f_liste_profil; }
  float twistRef() const { return f_VIZProject.f_twistRef; }
  void SettwistRef(float p_value) { f_VIZProject.f_twistRef = p_value; }
  int indexProfileTwistRef() const { return f_VIZProject.f_indexProfileTwistRef; }
  bool VIZFileSaved() const { return f_VIZFileSaved; }
  void SetVIZFileSaved(bool p_saved) { f_VIZFileSaved = p_saved; }
  std::vector<std::string>& listeGlobaleNomsExport() { return f_listeGlobaleNomsExport; }

  // --- Pictures and studies --------------------------------------------------
  // Opens a picture (and, when asked, its study file ".qxvk", else ".viz").
  // Nothing happens when the file does not exist. Throws std::runtime_error
  // ("Error during file loading", then the file and the reason) when the
  // picture or its study cannot be read; nothing is changed then, nor when
  // the question about the current tools is cancelled.
  void LoadImage(const std::filesystem::path& p_filename, bool p_LoadAssociatedVIZ);
  void TBXItemLoadImageClick();
  void GraphicEditor32PictureDblClick() { TBXItemLoadImageClick(); }
  // Dropped files: pictures (".bmp", ".jpg", ".jpeg") are opened in order;
  // a failure shows "Error during file loading" and the next is tried.
  void WMDropFiles(const std::vector<std::filesystem::path>& p_files);
  void TBXItemLoadStudyClick();
  void TBXItemSaveStudyClick();
  // Writes the study under p_vizName (".viz", when p_plain) and/or under
  // the same name with the extension ".qxvk" (when p_enciphered), each
  // dated like the picture; throws std::runtime_error when a file cannot be
  // written (the saved copy then stays as it was).
  void SaveStudy(const std::filesystem::path& p_vizName, bool p_updateIni, bool p_enciphered, bool p_plain);
  // Offers to save a changed study before the picture closes. False when the
  // user cancels the question (Escape, its close button): the caller then
  // goes no further. Throws when "Save" fails.
  bool AskToSaveMeasurements();
  // Recomputes the results and rebuilds and redraws the picture.
  void RefreshDisplay(bool p_autoscale);

  const std::filesystem::path& ImageFileName() const { return f_imageFileName; }
  // Where the file dialogs start: the shown photograph's folder, where its
  // study lies; without one, the folder of the last file used.
  std::filesystem::path DialogFolder() const;
  const TBitmap32& ShownBitmap() const { return f_Bitmap; }
  const TBitmap32& LoadedBitmap() const { return f_LoadedBitmap; }
  const t_VIZProject& Study() const { return f_VIZProject; }
  t_VIZProject& Study() { return f_VIZProject; }
  const t_VIZProject& SavedStudy() const { return f_VIZProjectIni; }

  // --- Picking ---------------------------------------------------------------
  void SetPickStep(int p_step);
  void SetPickMode(int p_mode);
  void UpdatePickStatus();
  int PickStep() const { return f_PickStep; }
  int PickMode() const { return f_PickMode; }
  int PointSize() const { return f_PointSize; }
  int SelectedProfile() const { return f_indiceSelectedProfile; }
  const t_selectionGraphicEditor& PermanentSelection() const { return f_selectionPermanente; }
  const t_liste_vect2& PositioningPoints() const { return f_listePointsPourPositionnementBitmap; }

  // The pick items ("Select", "New profile", "Pick start", "Pick mid",
  // "Pick end") with the item's tag and its check mark after the click.
  void TBXItemPickPointClick(int p_tag, bool p_checked);
  void TBXItemAddOutilMesureClick();
  void TBXItemFindStripeClick();
  void AddNewProfile();
  void AddMeasuringTool();
  // The profile nearest the point, or -1; p_segment gets its segment.
  int FindNearestProfile(const t_vect2& p_point, int& p_segment, bool p_useSpline, float p_maxDist) const;
  void InsertPointInNearestProfile(const t_vect2& p_point);
  void DeleteSelected();
  void ClearSelection();
  void ClearPermanentSelection();
  // The selected profile's picked points, spline and sampled spline; null
  // without a selected profile.
  t_polygone_2d* GetSelectedPoly();
  T_Spolaire* GetSelectedSpline();
  t_polygone_2d* GetSelectedPolySpline();

  void GraphicEditor32PictureMouseDown(const t_mouseEvent& p_event);
  void GraphicEditor32PictureMouseMove(const t_mouseEvent& p_event);
  void GraphicEditor32PictureMouseUp(const t_mouseEvent& p_event);
  // Wheel over the editor (canvas pixels): zooms and returns true; false
  // when the mouse is outside the editor.
  bool FormMouseWheel(int p_X, int p_Y, bool p_wheelDown);
  // True when the key was handled.
  bool FormKeyDown(t_pickingKey p_key);

  void TBXItemWhiteAboveBlackUnderClick();
  void TBXItemBlackAboveWhiteUnderClick();
  void UpdateStripeOrderIcon();

  // --- Setup and settings ----------------------------------------------------
  void TBXColorItemClick();
  void TBXItemLockPickingClick();
  void TBXItemSetPointSizeClick();
  void TBXItemAutoscaleClick(bool p_checked);
  void TBXItemSwapResultsClick(bool p_checked);
  void TBXItemUpdateTwistClick(bool p_checked);
  // Stores the choice in the program's settings, saved with them at the end.
  void TBXItemExcelThroughLibreOfficeClick(bool p_checked);
  void RadioViewPointClick(bool p_fromDeck);
  void RadioTackClick(bool p_starboard);
  // The heights of the comments panels, before the settings are written.
  void SetPanelHeights(int p_commentsHeight, int p_commentsAndParametersHeight);
  void LoadSettings();
  void SaveSettings() const;
  // "Software\qtd\Trov2K\VEDirudev" (the configuration's path, then "VEDirudev").
  std::string SettingsKey() const;

  // --- Popup menu ------------------------------------------------------------
  void ShowPopupMenu();
  void FillProfilePopupItems();
  void TBXItemDeleteAllClick();
  void TBXItemDeleteElemClick() { DeleteSelected(); }
  void TBXItemTwistRefClick();
  void TBXItemNotStripeClick();
  void TBXItemSetCustomHeightClick();
  void TBXItemSetHeightClick(int p_tag);
  void TBXItemBitmap4PtPositionClick();
  void TBXItemFixedPosClick();
  void TBXItemBringToFrontClick();
  void TBXItemSendToBackClick();
  void TBXItemRenameToolClick();
  void TBXItemPerpendicularClick();
  void TBXItemBluePtOnRefClick();
  void TBXItemToolRefLengthClick();
  void ApplyLayer4PointPosition();

  // --- Right-hand panel ------------------------------------------------------
  void UpdatePropertyPanels();
  void FillResultsList();
  // A press on the results list: the row under (10, Y) (-1 for none), the
  // press's X and button, and the three column widths.
  void ListViewPropertiesMouseDown(int p_row, int p_X, t_mouseButton p_button, int p_width0, int p_width1,
                                   int p_width2);
  // The export-name box: a chosen name or Enter stores it; Esc hides it.
  void ApplyExportName(const std::string& p_text);
  void HideExportBox() { Controls.ExportBox.visible = false; }
  void TrackBarTransparencyChange(int p_value);
  void MemoCommentsChange(const std::vector<std::string>& p_lines);

  // --- Global parameters -----------------------------------------------------
  void LoadGlobalParameterNames();
  void SaveGlobalParameterNames();
  void FillParametersEditor();
  // Adds the study's parameter names; returns why the names could not be
  // written, empty when they were (or nothing was added).
  std::string MergeStudyParameters(const t_VIZProject& p_study);
  // A parameter row's edited value was left (p_row indexes ParameterRows).
  void ValueListEditorParametersValidate(int p_row, const std::string& p_value);
  // The names confirmed in the dialog "Global parameters list".
  void SetGlobalParameterNames(std::vector<std::string> p_names);
  const std::vector<std::string>& GlobalParameterNames() const { return f_listeGlobaleParameters; }
  const std::string& ApplicationFolder() const { return f_applicationFolder; }

  // --- Tool windows ----------------------------------------------------------
  void TBXItemManageVariablesClick();
  // "Delete variable" and a double click: removes the name at p_index from
  // the window's list; an index outside the list does nothing.
  void DeleteVariable(int p_index);
  void TBXItemFilterImageClick();
  void ComboBoxFilterTypeChange(int p_kind);
  void TBXItemTestFilterClick();
  const t_pictureHistory& History() const { return f_history; }
  void PushHistory(const TBitmap32& p_bitmap, const std::string& p_action);
  void PushHistoryAfter(const TBitmap32& p_bitmap, int p_pos, const std::string& p_action);
  void TruncateHistory(int p_pos);
  void ClearHistory();
  void ShowHistoryState();
  void TBXItemPrevClick();
  void TBXItemNextClick();
  void ListBoxActionsClick(int p_index);

  // --- Other commands --------------------------------------------------------
  void TBXItemWebClick();
  // The address the web command opens: "http://" put in front unless it
  // already names a scheme.
  std::string WebAddressToOpen() const;
  void TBXItemHelpClick();
  // The help file: the executable's name with the extension ".pdf".
  static std::filesystem::path HelpFileName();
  void TBXItemAboutClick();
  void TBXItemNewVersionAvailableClick();
  void TBXItemExportHtmlClick();
  void TBXItemExcelOneSailClick();
  void TBXItemModifyMouldClick();
  void TBXItemModifyMouldCopyClick();
  bool ProfileHeightsDistinct() const;
  bool HasTwistReference() const;

 private:
  bool Autoscale() const { return Controls.TBXItemAutoscale.checked; }
  t_stripeOrder StripeOrder() const;
  void AddToolElements(const t_outilMesureList& p_list, int p_pointSize, TColor p_color, float p_twistValue,
                       int p_twistRefIndex, bool p_profiles);
  t_GraphicElement LayerElement(int p_index) const;
  void AfterRemoval();
  t_VIZProject ReadStudyFile(const std::filesystem::path& p_file, std::int32_t& p_color) const;
  // The picture, turned as `p_turn` says of its stored tag while it is
  // decoded; throws with the load error message when it cannot be read.
  static t_pictureResult ReadPictureFile(const std::filesystem::path& p_file, const std::function<int(int)>& p_turn);
  void ShowPicture(const std::filesystem::path& p_filename, t_pictureResult p_picture, int p_orientation);
  void ReplaceStudy(t_VIZProject p_study, std::int32_t p_color, std::vector<std::string>& p_notices);
  static void ShowNotices(const std::vector<std::string>& p_notices);
  // A number typed into the box p_field: p_apply gives it to the study
  // when the study, with every result computed from it, can still be saved.
  // False when the text is no number (nothing said) or, with a message
  // naming the field and the reason, when it cannot be kept.
  bool AcceptStudyNumber(const std::string& p_text, const std::string& p_field,
                         const std::function<void(t_VIZProject&, float)>& p_apply);
  // Writes the global parameter names; returns why they could not be
  // written, empty when they were.
  std::string WriteGlobalParameterNames() const;
  void FitSelectedProfile(bool p_findStripe);
  t_polygone_2d* DraggedPolyline(const t_GraphicElement& p_element);
  void ReleaseInPicking(const t_mouseEvent& p_event, const t_vect2& p_point,
                        const t_selectionGraphicEditor& p_pressHit);
  void MoveLayer(int p_from, int p_to);
  void AskMouldUpdate(int p_mode);
  t_outilMesure* SelectedTool();
  t_LayerBitmap* SelectedLayer();
  std::vector<std::filesystem::path> PrepareDialog();
  void UnprepareDialog();
  TGraphicEditor32& f_editor;
  t_ZovuzareDediroru& f_app;
  t_windowBounds f_initialBounds;

  bool f_interfaceConnected = true;
  int f_oldX = 0;
  int f_oldY = 0;
  int f_oldMouseDownX = 0;
  int f_oldMouseDownY = 0;
  bool f_MouseAtAlmostSamePlace = false;
  bool f_oldFixedRanges = false;
  bool f_viewFrozen = false;  // a press froze the view for a drag
  t_selectionGraphicEditor f_selection;
  t_selectionGraphicEditor f_selectionPermanente;
  std::filesystem::path f_imageFileName;
  t_liste_vect2 f_cadre;
  TBitmap32 f_Bitmap;
  TBitmap32 f_BitmapLogoFond;
  bool f_BitmapLogoFondOk = false;
  TBitmap32 f_LoadedBitmap;
  int f_PickStep = 0;
  int f_PointSize = 3;
  int f_ModeSortie = -1;
  int f_indiceSelectedProfile = -1;
  std::vector<std::string> f_filterNames;
  t_VIZProject f_VIZProject;
  t_VIZProject f_VIZProjectIni;
  t_liste_reels f_liste_hauteurs_profils_proposes;
  bool f_VIZFileSaved = false;
  int f_PickMode = 0;
  t_liste_vect2 f_listePointsPourPositionnementBitmap;
  std::vector<std::string> f_listeGlobaleNomsExport;
  std::vector<std::string> f_listeGlobaleParameters;
  t_pictureHistory f_history;
  std::string f_applicationFolder = "Tavoreth";
  std::string f_WebAddress;
  std::string f_Caption = "QX Picking";
  bool f_SaveTextFile = true;
  bool f_SaveCompressedFile = false;
  int f_PrivacyTag = -1;
  bool f_interfacedWithTavoreth = false;
  std::vector<TBitmap32> f_pictureList;
};
