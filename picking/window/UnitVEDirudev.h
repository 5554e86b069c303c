#pragma once
// The picking window: the program's main window, showing a sail photograph
// in the picture editor with the tools to digitize profiles and place
// measuring tools, and the results beside it. Every rule lives in the
// controller (picking/window/UnitVEDirudevController.h); this class builds the
// widgets, passes their events to the controller and shows its state after
// each call.
//
// Widgets belong to the window (Qt parent ownership); the public pointers
// stay valid while it lives. Dialogs are asked through the installed
// dialogs (platform/system/Dialogs.h): the program installs TQtDialogs.

#include "picking/window/UnitVEDirudevController.h"

#include <QMainWindow>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QRadioButton;
class QSlider;
class QSpinBox;
class QSplitter;
class QTableWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QWidget;
class TGraphicEditor32Widget;
class t_ZovuzareDediroru;

class TFormVEDirudev : public QMainWindow {
 public:
  // FormCreate: the placement and settings come from p_app's configuration
  // and the registry; p_app must outlive the window.
  explicit TFormVEDirudev(t_ZovuzareDediroru& p_app, QWidget* p_parent = nullptr);
  // FormDestroy: stores the placement and the settings.
  ~TFormVEDirudev() override;

  TVEDirudevController& Controller() { return *f_controller; }

  // --- Host interface (see TVEDirudevController) ----------------------------
  void SetPickingMode(bool p_interfacedWithTavoreth, const std::string& p_applicationFolder,
                      const std::string& p_caption, bool p_showSplashAndEditor, const std::string& p_WebAddress,
                      int p_IconIndex, int p_FondIndex, int p_logoFondIndex, bool p_SaveTextFile,
                      bool p_SaveCompressedFile, int p_PrivacyTag);
  // Opens a picture with (or without) its study; errors propagate.
  void LoadImage(const std::filesystem::path& p_filename, bool p_LoadAssociatedVIZ);
  void SetNewVersionAvailable(bool p_available);
  // The window's picture list: free pictures for the background (4) and the
  // logo (5) of the edition.
  static std::vector<TBitmap32> DefaultPictureList();
  // Shows the controller's state in the widgets.
  void SyncFromController();

  // --- Widgets ----------------------------------------------------------------
  QToolBar* ToolBarMain = nullptr;    // "Main tools"
  QToolBar* ToolBarAbout = nullptr;   // "About"
  QAction* TBXItemWeb = nullptr;
  QAction* TBXItemLoadImage = nullptr;
  QAction* TBXItemSelect = nullptr;
  QAction* TBXItemNewProfile = nullptr;
  QAction* TBXItemAddOutilMesure = nullptr;
  QAction* TBXColorItem = nullptr;
  QAction* TBXItemLockPicking = nullptr;
  QAction* TBXItemLoadStudy = nullptr;
  QAction* TBXItemSaveStudy = nullptr;
  QAction* TBXItemExportHtml = nullptr;
  QAction* TBXItemExcelOneSail = nullptr;
  QMenu* TBXSubmenuSetup = nullptr;
  QAction* TBXItemAutoscale = nullptr;
  QMenu* TBXSubmenuImageDefinition = nullptr;
  QAction* TBXItemSetPointSize = nullptr;
  QAction* TBXItemParametersList = nullptr;
  QAction* TBXItemExcelThroughLibreOffice = nullptr;
  QAction* TBXItemSwapResults = nullptr;
  QAction* TBXSeparatorUpdateTwist = nullptr;
  QAction* TBXItemUpdateTwist = nullptr;
  QAction* TBXItemManageVariables = nullptr;
  QMenu* TBXSubmenuAdvanced = nullptr;
  QAction* TBXItemFilterImage = nullptr;
  QToolButton* TBXSubmenuUpdateMould = nullptr;
  QAction* TBXSubmenuUpdateMouldAction = nullptr;
  QAction* TBXItemModifyMouldCopy = nullptr;
  QAction* TBXItemNewVersionAvailable = nullptr;
  QAction* TBXItemHelp = nullptr;
  QAction* TBXItemAbout = nullptr;

  QWidget* TBXAlignmentPanelImageParams = nullptr;
  QRadioButton* RadioFromDeck = nullptr;
  QRadioButton* RadioFromTop = nullptr;
  QRadioButton* RadioStarboardTack = nullptr;
  QRadioButton* RadioPortTack = nullptr;
  TGraphicEditor32Widget* GraphicEditor32Picture = nullptr;
  QToolBar* TBXAlignmentPanelNewProfileTools = nullptr;
  QAction* TBXItemPickStart = nullptr;
  QAction* TBXItemPickMid = nullptr;
  QAction* TBXItemPickEnd = nullptr;
  QAction* TBXItemFindStripe = nullptr;
  QToolButton* TBXSubmenuStripesOrder = nullptr;
  QAction* TBXItemWhiteAboveBlackUnder = nullptr;
  QAction* TBXItemBlackAboveWhiteUnder = nullptr;

  QSplitter* SplitterMain = nullptr;
  QSplitter* TBXAlignmentPanelTools = nullptr;  // the right-hand panel
  QSplitter* PanelCommentsAndParameters = nullptr;
  QWidget* PanelComments = nullptr;
  QPlainTextEdit* MemoComments = nullptr;
  QWidget* PanelParameters = nullptr;
  QTableWidget* ValueListEditorParameters = nullptr;
  QToolButton* SpeedButtonEditParameters = nullptr;
  QWidget* PanelImageProperties = nullptr;
  QSlider* TrackBarTransparency = nullptr;
  QLabel* LabelFileName = nullptr;
  QWidget* PanelResults = nullptr;
  QTreeWidget* ListViewProperties = nullptr;  // "Measurements"
  QComboBox* ComboBoxExportAs = nullptr;
  QMenu* PopupMenu = nullptr;

  QDialog* ToolWindowManageVariables = nullptr;
  QListWidget* ListBoxVariables = nullptr;
  QDialog* ToolWindowFilters = nullptr;
  QComboBox* ComboBoxFilterType = nullptr;
  QSpinBox* SpinEditFilterSize = nullptr;
  QCheckBox* CheckBoxNormalizedFilter = nullptr;
  QCheckBox* CheckBoxUseInitialImage = nullptr;
  QLineEdit* EditParam = nullptr;
  QLabel* LabelTime = nullptr;
  QAction* TBXItemPrev = nullptr;
  QLabel* TBXLabelItemPos = nullptr;
  QAction* TBXItemNext = nullptr;
  QListWidget* ListBoxActions = nullptr;

 protected:
  void showEvent(QShowEvent* p_event) override;
  void closeEvent(QCloseEvent* p_event) override;
  void keyPressEvent(QKeyEvent* p_event) override;
  void dragEnterEvent(QDragEnterEvent* p_event) override;
  void dropEvent(QDropEvent* p_event) override;
  bool eventFilter(QObject* p_watched, QEvent* p_event) override;

 private:
  void BuildToolBars();
  void BuildCentre();
  void BuildRightPanel();
  void BuildToolWindows();
  // Runs a handler of the controller, shows an error as the platform's
  // default error display does, then shows the new state.
  void Run(const std::function<void()>& p_handler);
  void SyncActions();
  void SyncResults();
  void SyncToolWindows();
  void ShowPopup();
  void ShowExportBox();
  void FillManageVariables();

  std::unique_ptr<TVEDirudevController> f_controller;
  std::vector<t_resultRow> f_shownRows;
  bool f_shown = false;
  bool f_visibleAtClose = true;
};
