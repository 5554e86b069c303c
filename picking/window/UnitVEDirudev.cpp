/*
 * Builds the main picking window and ties its widgets to a TVEDirudevController, which holds the
 * state to display. A user event is turned into plain values and handed to the controller, mostly
 * through Run, which reports an exception and then calls SyncFromController. That method copies
 * the controller's Controls into the widgets. Writing to a widget can emit its change signal, so
 * the sync runs under a t_filling guard and leaves several texts and lists alone when they are
 * already right. The controller must exist before the tool bars, the right panel and the tool
 * windows are built.
 */
#include "picking/window/UnitVEDirudev.h"

#include "picking/editor/GraphicEditor32Widget.h"
#include "picking/window/UnitRUVazodoParameters.h"
#include "platform/system/Dialogs.h"
#include "settings/system/SystemTools.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace fs = std::filesystem;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Copies one item's state to its action. An empty caption or hint means no change, so the text
// given in BuildToolBars stays. setChecked does not emit triggered, the signal the commands are
// connected to, so a sync does not run a command again.
void apply(QAction* p_action, const t_itemState& p_state) {
  p_action->setVisible(p_state.visible);
  p_action->setEnabled(p_state.enabled);
  if (p_action->isCheckable()) p_action->setChecked(p_state.checked);
  if (!p_state.caption.empty()) p_action->setText(qs(p_state.caption));
  if (!p_state.hint.empty()) p_action->setToolTip(qs(p_state.hint));
}

t_mouseButton button(Qt::MouseButton p_button) {
  switch (p_button) {
    case Qt::LeftButton: return t_mouseButton::Left;
    case Qt::RightButton: return t_mouseButton::Right;
    case Qt::MiddleButton: return t_mouseButton::Middle;
    default: return t_mouseButton::None;
  }
}

t_mouseEvent mouseEvent(const TGraphicEditor32Widget::t_souris& s) {
  t_mouseEvent e;
  e.X = s.X;
  e.Y = s.Y;
  e.button = button(s.bouton);
  e.leftHeld = s.boutons.testFlag(Qt::LeftButton);
  e.rightHeld = s.boutons.testFlag(Qt::RightButton);
  e.middleHeld = s.boutons.testFlag(Qt::MiddleButton);
  e.shift = s.modificateurs.testFlag(Qt::ShiftModifier);
  e.ctrl = s.modificateurs.testFlag(Qt::ControlModifier);
  return e;
}

// The lowest byte is red: 0x336699 gives red 0x99, green 0x66 and blue 0x33.
QColor fromBgr(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The controller's change handlers do nothing while the window fills its
// controls.
class t_filling {
 public:
  explicit t_filling(TVEDirudevController& p_c) : c_(p_c), old_(p_c.InterfaceConnected()) {
    c_.SetInterfaceConnected(false);
  }
  // Puts back the value found, not simply true. A guard made inside another one finds false and
  // leaves false, so the outer filling stays protected until it ends.
  ~t_filling() { c_.SetInterfaceConnected(old_); }
  t_filling(const t_filling&) = delete;
  t_filling& operator=(const t_filling&) = delete;

 private:
  TVEDirudevController& c_;
  bool old_;
};

// The layout takes p_widget over as a child of the new panel, so callers may create it without a
// parent. The panel is returned, so label and widget can be shown and hidden together.
QWidget* labelled(const QString& p_label, QWidget* p_widget, QWidget* p_parent) {
  auto* panel = new QWidget(p_parent);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(new QLabel(p_label, panel));
  layout->addWidget(p_widget, 1);
  return panel;
}

}  // namespace

// ---------------------------------------------------------------------------
// Creation

TFormVEDirudev::TFormVEDirudev(t_ZovuzareDediroru& p_app, QWidget* p_parent) : QMainWindow(p_parent) {
  setAcceptDrops(true);
  // The order matters. The controller needs the editor of the picture widget from BuildCentre;
  // BuildToolBars needs the controller and the floating tool bar that BuildCentre makes;
  // BuildRightPanel connects its "..." button to an action from BuildToolBars.
  BuildCentre();
  f_controller = std::make_unique<TVEDirudevController>(GraphicEditor32Picture->Editeur(), p_app);
  f_controller->SetPictureList(DefaultPictureList());
  BuildToolBars();
  BuildRightPanel();
  BuildToolWindows();
  statusBar();

  TVEDirudevController& c = *f_controller;
  c.OnShowPopup = [this] { ShowPopup(); };
  // The list is filled just before it shows, because SyncFromController does not touch it.
  c.OnShowManageVariables = [this] {
    FillManageVariables();
    ToolWindowManageVariables->show();
  };
  c.OnShowFiltersToolbox = [this] { ToolWindowFilters->show(); };
  // The help and the exports hand their file to the desktop without
  // waiting; an opener that fails is told from here.
  auto* openings = new QTimer(this);
  connect(openings, &QTimer::timeout, this, [] { PollShellOpenings(); });
  openings->start(250);

  // Without stored bounds the size falls back to 1000 by 700, but the position still comes from
  // the controller.
  const t_windowBounds& bounds = c.InitialBounds();
  if (bounds.stored) {
    setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
  } else {
    resize(1000, 700);
    move(bounds.left, bounds.top);
  }
  // QSplitter treats these numbers as weights when they do not add up to its real size, so the
  // heights are a starting proportion.
  PanelCommentsAndParameters->setSizes({c.Controls.CommentsHeight, c.Controls.CommentsAndParametersHeight});
  TBXAlignmentPanelTools->setSizes({c.Controls.CommentsAndParametersHeight, 120, 300});
  SyncFromController();
}

// Hands the layout to the controller while the child widgets still exist: Qt deletes them in the
// base class destructor, after this body. A closed window is no longer visible by then, which is
// why the visibility recorded in closeEvent is passed instead of isVisible().
TFormVEDirudev::~TFormVEDirudev() {
  f_controller->SetPanelHeights(PanelComments->height(), PanelCommentsAndParameters->height());
  const QRect g = geometry();
  f_controller->FormDestroy({true, g.x(), g.y(), g.width(), g.height()}, f_visibleAtClose);
}

// Six pictures, addressed by index: 0 to 3 are single white pixels, 4 is a pale gradient of 640 by
// 480, and 5 is a 48 by 48 square with a diagonal cross on it.
std::vector<TBitmap32> TFormVEDirudev::DefaultPictureList() {
  std::vector<TBitmap32> pictures(6, TBitmap32(1, 1, Color32(255, 255, 255)));
  TBitmap32 background(640, 480);
  for (int y = 0; y < background.height(); ++y) {
    for (int x = 0; x < background.width(); ++x) {
      // Multiplying before dividing keeps the integer steps: 25 / 640 alone would be 0. Red runs
      // from 225 at x = 0 to 249 at x = 639 (639 * 25 / 640 = 24), green from 232 to 251.
      background.row(y)[x] = Color32(225 + x * 25 / 640, 232 + y * 20 / 480, 245);
    }
  }
  pictures[4] = background;
  TBitmap32 logo(48, 48, Color32(250, 250, 252));
  for (int i = 0; i < 48; ++i) {
    // The two diagonals: row 0 colours columns 0 and 47, row 23 columns 23 and 24. As the side is
    // even, they share no pixel.
    logo.row(i)[i] = Color32(230, 232, 240);
    logo.row(i)[47 - i] = Color32(230, 232, 240);
  }
  pictures[5] = logo;
  return pictures;
}

void TFormVEDirudev::BuildToolBars() {
  // Handlers below capture the controller itself by reference and outlive this method, so
  // f_controller must keep the same object for as long as the actions can fire.
  TVEDirudevController& c = *f_controller;
  const auto command = [this](QAction* p_action, std::function<void()> p_handler) {
    connect(p_action, &QAction::triggered, this, [this, p_handler] { Run(p_handler); });
  };
  // Pick actions also pass the new check state, since a click can switch a mode off as well as on.
  // Tag 1 is used twice, by New profile and Pick start, so the controller cannot tell these two
  // apart from the arguments.
  const auto pick = [this, &c](QAction* p_action, int p_tag) {
    p_action->setCheckable(true);
    connect(p_action, &QAction::triggered, this,
            [this, &c, p_tag](bool p_checked) { Run([&c, p_tag, p_checked] { c.TBXItemPickPointClick(p_tag, p_checked); }); });
  };

  ToolBarMain = addToolBar(QStringLiteral("Main tools"));
  ToolBarMain->setObjectName(QStringLiteral("Main tools"));
  TBXItemWeb = ToolBarMain->addAction(QStringLiteral("Web"));
  command(TBXItemWeb, [&c] { c.TBXItemWebClick(); });
  TBXItemLoadImage = ToolBarMain->addAction(QStringLiteral("Load image"));
  command(TBXItemLoadImage, [&c] { c.TBXItemLoadImageClick(); });
  TBXItemSelect = ToolBarMain->addAction(QStringLiteral("Select"));
  pick(TBXItemSelect, 0);
  TBXItemNewProfile = ToolBarMain->addAction(QStringLiteral("New profile"));
  pick(TBXItemNewProfile, 1);
  TBXItemAddOutilMesure = ToolBarMain->addAction(QStringLiteral("Add measurer tool"));
  command(TBXItemAddOutilMesure, [&c] { c.TBXItemAddOutilMesureClick(); });
  // No text here: SyncActions paints the current tools colour as its icon.
  TBXColorItem = ToolBarMain->addAction(QString());
  command(TBXColorItem, [&c] { c.TBXColorItemClick(); });
  TBXItemLockPicking = ToolBarMain->addAction(QStringLiteral("Lock"));
  TBXItemLockPicking->setCheckable(true);
  command(TBXItemLockPicking, [&c] { c.TBXItemLockPickingClick(); });
  TBXItemLoadStudy = ToolBarMain->addAction(QStringLiteral("Load"));
  command(TBXItemLoadStudy, [&c] { c.TBXItemLoadStudyClick(); });
  TBXItemSaveStudy = ToolBarMain->addAction(QStringLiteral("Save"));
  command(TBXItemSaveStudy, [&c] { c.TBXItemSaveStudyClick(); });
  TBXItemExportHtml = ToolBarMain->addAction(QStringLiteral("Html export"));
  command(TBXItemExportHtml, [&c] { c.TBXItemExportHtmlClick(); });
  TBXItemExcelOneSail = ToolBarMain->addAction(QStringLiteral("Excel export"));
  command(TBXItemExcelOneSail, [&c] { c.TBXItemExcelOneSailClick(); });

  TBXSubmenuSetup = new QMenu(QStringLiteral("Setup"), this);
  TBXItemAutoscale = TBXSubmenuSetup->addAction(QStringLiteral("Autoscale on Mouse-Release"));
  TBXItemAutoscale->setCheckable(true);
  connect(TBXItemAutoscale, &QAction::triggered, this,
          [this, &c](bool p_checked) { Run([&c, p_checked] { c.TBXItemAutoscaleClick(p_checked); }); });
  TBXSubmenuImageDefinition = TBXSubmenuSetup->addMenu(QStringLiteral("Image definition"));
  TBXSubmenuImageDefinition->addAction(QStringLiteral("Black & White"));
  TBXSubmenuImageDefinition->addAction(QStringLiteral("Color"));
  TBXItemSetPointSize = TBXSubmenuSetup->addAction(QStringLiteral("Set point size"));
  command(TBXItemSetPointSize, [&c] { c.TBXItemSetPointSizeClick(); });
  TBXItemParametersList = TBXSubmenuSetup->addAction(QStringLiteral("Edit parameters list"));
  // The dialog runs outside Run, so cancelling it leaves the controller alone and causes no
  // refresh. Only a confirmed list goes on to the controller.
  connect(TBXItemParametersList, &QAction::triggered, this, [this] {
    const std::optional<std::vector<std::string>> names = EditGlobalParameterNames(this, f_controller->GlobalParameterNames());
    if (names) Run([this, names] { f_controller->SetGlobalParameterNames(*names); });
  });
  TBXItemExcelThroughLibreOffice = TBXSubmenuSetup->addAction(QStringLiteral("Excel export through LibreOffice"));
  TBXItemExcelThroughLibreOffice->setCheckable(true);
  connect(TBXItemExcelThroughLibreOffice, &QAction::triggered, this, [this, &c](bool p_checked) {
    Run([&c, p_checked] { c.TBXItemExcelThroughLibreOfficeClick(p_checked); });
  });
  TBXItemSwapResults = TBXSubmenuSetup->addAction(QStringLiteral("Swap results : invert tack"));
  TBXItemSwapResults->setCheckable(true);
  connect(TBXItemSwapResults, &QAction::triggered, this,
          [this, &c](bool p_checked) { Run([&c, p_checked] { c.TBXItemSwapResultsClick(p_checked); }); });
  TBXSeparatorUpdateTwist = TBXSubmenuSetup->addSeparator();
  TBXItemUpdateTwist = TBXSubmenuSetup->addAction(QStringLiteral("Update twist"));
  TBXItemUpdateTwist->setCheckable(true);
  connect(TBXItemUpdateTwist, &QAction::triggered, this,
          [this, &c](bool p_checked) { Run([&c, p_checked] { c.TBXItemUpdateTwistClick(p_checked); }); });
  TBXItemManageVariables = TBXSubmenuSetup->addAction(QStringLiteral("Manage variables"));
  command(TBXItemManageVariables, [&c] { c.TBXItemManageVariablesClick(); });
  TBXSubmenuAdvanced = TBXSubmenuSetup->addMenu(QStringLiteral("Advanced"));
  TBXItemFilterImage = TBXSubmenuAdvanced->addAction(QStringLiteral("Filter image"));
  command(TBXItemFilterImage, [&c] { c.TBXItemFilterImageClick(); });
  auto* setupButton = new QToolButton(ToolBarMain);
  setupButton->setText(QStringLiteral("Setup"));
  setupButton->setMenu(TBXSubmenuSetup);
  setupButton->setPopupMode(QToolButton::InstantPopup);
  ToolBarMain->addWidget(setupButton);

  // The mould-update commands: never shown in this system (no mould hook).
  TBXSubmenuUpdateMould = new QToolButton(ToolBarMain);
  TBXSubmenuUpdateMould->setText(QStringLiteral("Update mould"));
  auto* mouldMenu = new QMenu(TBXSubmenuUpdateMould);
  TBXItemModifyMouldCopy = mouldMenu->addAction(QStringLiteral("Create a copy of the mould and update it"));
  command(TBXItemModifyMouldCopy, [&c] { c.TBXItemModifyMouldCopyClick(); });
  TBXSubmenuUpdateMould->setMenu(mouldMenu);
  // The button part runs TBXItemModifyMouldClick, while its arrow opens the menu with the copy
  // command.
  TBXSubmenuUpdateMould->setPopupMode(QToolButton::MenuButtonPopup);
  connect(TBXSubmenuUpdateMould, &QToolButton::clicked, this, [this, &c] { Run([&c] { c.TBXItemModifyMouldClick(); }); });
  // A widget in a tool bar is shown and hidden through the action that addWidget returns, so
  // SyncActions works on this action and not on the button.
  TBXSubmenuUpdateMouldAction = ToolBarMain->addWidget(TBXSubmenuUpdateMould);

  TBXItemNewVersionAvailable = ToolBarMain->addAction(QStringLiteral("New version available..."));
  command(TBXItemNewVersionAvailable, [&c] { c.TBXItemNewVersionAvailableClick(); });

  ToolBarAbout = addToolBar(QStringLiteral("About"));
  ToolBarAbout->setObjectName(QStringLiteral("About"));
  auto* helpMenu = new QMenu(QStringLiteral("Help"), this);
  TBXItemHelp = helpMenu->addAction(QStringLiteral("Help"));
  command(TBXItemHelp, [&c] { c.TBXItemHelpClick(); });
  TBXItemAbout = helpMenu->addAction(QStringLiteral("About"));
  command(TBXItemAbout, [&c] { c.TBXItemAboutClick(); });
  auto* helpButton = new QToolButton(ToolBarAbout);
  helpButton->setText(QStringLiteral("Help"));
  helpButton->setMenu(helpMenu);
  helpButton->setPopupMode(QToolButton::InstantPopup);
  ToolBarAbout->addWidget(helpButton);

  // The pick toolbar floats over the picture.
  TBXItemPickStart = TBXAlignmentPanelNewProfileTools->addAction(QStringLiteral("Pick start"));
  pick(TBXItemPickStart, 1);
  TBXItemPickMid = TBXAlignmentPanelNewProfileTools->addAction(QStringLiteral("Pick mid"));
  pick(TBXItemPickMid, 2);
  TBXItemPickEnd = TBXAlignmentPanelNewProfileTools->addAction(QStringLiteral("Pick end"));
  pick(TBXItemPickEnd, 3);
  TBXItemFindStripe = TBXAlignmentPanelNewProfileTools->addAction(QStringLiteral("Find stripe"));
  command(TBXItemFindStripe, [&c] { c.TBXItemFindStripeClick(); });
  auto* orderMenu = new QMenu(TBXAlignmentPanelNewProfileTools);
  TBXItemWhiteAboveBlackUnder = orderMenu->addAction(QStringLiteral("White above, black under"));
  TBXItemWhiteAboveBlackUnder->setCheckable(true);
  command(TBXItemWhiteAboveBlackUnder, [&c] { c.TBXItemWhiteAboveBlackUnderClick(); });
  TBXItemBlackAboveWhiteUnder = orderMenu->addAction(QStringLiteral("Black above, white under"));
  TBXItemBlackAboveWhiteUnder->setCheckable(true);
  command(TBXItemBlackAboveWhiteUnder, [&c] { c.TBXItemBlackAboveWhiteUnderClick(); });
  TBXSubmenuStripesOrder = new QToolButton(TBXAlignmentPanelNewProfileTools);
  TBXSubmenuStripesOrder->setText(QStringLiteral("Stripes order (in the image)"));
  TBXSubmenuStripesOrder->setMenu(orderMenu);
  TBXSubmenuStripesOrder->setPopupMode(QToolButton::InstantPopup);
  TBXAlignmentPanelNewProfileTools->addWidget(TBXSubmenuStripesOrder);
  // This tool bar lies in no layout, so it has to take the size of its contents itself.
  TBXAlignmentPanelNewProfileTools->adjustSize();
}

// Runs before the controller exists. Its handlers therefore capture this and read f_controller
// when the event comes, unlike those in BuildToolBars, which hold a reference to the controller.
void TFormVEDirudev::BuildCentre() {
  SplitterMain = new QSplitter(Qt::Horizontal, this);
  auto* picturePanel = new QWidget(SplitterMain);
  auto* layout = new QVBoxLayout(picturePanel);
  layout->setContentsMargins(0, 0, 0, 0);

  TBXAlignmentPanelImageParams = new QWidget(picturePanel);
  auto* params = new QHBoxLayout(TBXAlignmentPanelImageParams);
  RadioFromDeck = new QRadioButton(QStringLiteral("From deck"));
  RadioFromTop = new QRadioButton(QStringLiteral("From top"));
  RadioStarboardTack = new QRadioButton(QStringLiteral("Starboard tack"));
  RadioPortTack = new QRadioButton(QStringLiteral("Port tack"));
  // Qt makes radio buttons with the same parent exclude one another. The two group boxes keep the
  // pairs apart, so choosing a tack does not clear the view point.
  auto* viewPoint = new QGroupBox(QStringLiteral("View point"));
  auto* viewLayout = new QHBoxLayout(viewPoint);
  viewLayout->addWidget(RadioFromDeck);
  viewLayout->addWidget(RadioFromTop);
  auto* tack = new QGroupBox(QStringLiteral("Tack"));
  auto* tackLayout = new QHBoxLayout(tack);
  tackLayout->addWidget(RadioStarboardTack);
  tackLayout->addWidget(RadioPortTack);
  params->addWidget(viewPoint);
  params->addWidget(tack);
  params->addStretch(1);
  layout->addWidget(TBXAlignmentPanelImageParams);

  GraphicEditor32Picture = new TGraphicEditor32Widget(picturePanel);
  GraphicEditor32Picture->setObjectName(QStringLiteral("GraphicEditor32Picture"));
  GraphicEditor32Picture->setFocusPolicy(Qt::StrongFocus);
  layout->addWidget(GraphicEditor32Picture, 1);
  // A child of the picture outside any layout: it floats at (4, 4) and stays hidden until the
  // controller's state asks for it.
  TBXAlignmentPanelNewProfileTools = new QToolBar(GraphicEditor32Picture);
  TBXAlignmentPanelNewProfileTools->move(4, 4);
  TBXAlignmentPanelNewProfileTools->hide();
  setCentralWidget(SplitterMain);

  // clicked answers a user's click, and setChecked in SyncFromController does not emit it, so a
  // refresh does not set the view point or the tack again.
  connect(RadioFromDeck, &QRadioButton::clicked, this, [this] { Run([this] { f_controller->RadioViewPointClick(true); }); });
  connect(RadioFromTop, &QRadioButton::clicked, this, [this] { Run([this] { f_controller->RadioViewPointClick(false); }); });
  connect(RadioStarboardTack, &QRadioButton::clicked, this, [this] { Run([this] { f_controller->RadioTackClick(true); }); });
  connect(RadioPortTack, &QRadioButton::clicked, this, [this] { Run([this] { f_controller->RadioTackClick(false); }); });

  TGraphicEditor32Widget* canvas = GraphicEditor32Picture;
  canvas->OnMouseDown = [this](const TGraphicEditor32Widget::t_souris& s) {
    Run([this, e = mouseEvent(s)] { f_controller->GraphicEditor32PictureMouseDown(e); });
  };
  canvas->OnMouseMove = [this](const TGraphicEditor32Widget::t_souris& s) {
    // Each reported move ends in a full SyncFromController, so whatever that method does runs at
    // the pace of the mouse. Keep needless rebuilding out of it.
    Run([this, e = mouseEvent(s)] { f_controller->GraphicEditor32PictureMouseMove(e); });
  };
  canvas->OnMouseUp = [this](const TGraphicEditor32Widget::t_souris& s) {
    Run([this, e = mouseEvent(s)] { f_controller->GraphicEditor32PictureMouseUp(e); });
  };
  // A click on the picture takes the keyboard focus from the side panels.
  canvas->OnClick = [canvas](const TGraphicEditor32Widget::t_souris&) { canvas->setFocus(); };
  canvas->OnDblClick = [this](const TGraphicEditor32Widget::t_souris&) {
    Run([this] { f_controller->GraphicEditor32PictureDblClick(); });
  };
  canvas->OnMouseWheel = [this](const TGraphicEditor32Widget::t_souris& s) {
    // Only the direction of the wheel is passed on: a negative value gives true, and its size is
    // lost.
    Run([this, s] { f_controller->FormMouseWheel(s.X, s.Y, s.molette < 0); });
  };
}

void TFormVEDirudev::BuildRightPanel() {
  TBXAlignmentPanelTools = new QSplitter(Qt::Vertical, SplitterMain);
  TBXAlignmentPanelTools->setObjectName(QStringLiteral("TBXAlignmentPanelTools"));
  PanelCommentsAndParameters = new QSplitter(Qt::Vertical, TBXAlignmentPanelTools);

  MemoComments = new QPlainTextEdit;
  MemoComments->setObjectName(QStringLiteral("MemoComments"));
  PanelComments = labelled(QStringLiteral("Comments"), MemoComments, PanelCommentsAndParameters);
  // Calls the controller directly and not through Run, so typing does not refresh the whole window
  // at each key. setPlainText in SyncFromController emits this signal too; the t_filling guard is
  // what makes the controller ignore it. An empty memo gives one empty line, not an empty list,
  // since split keeps empty parts.
  connect(MemoComments, &QPlainTextEdit::textChanged, this, [this] {
    std::vector<std::string> lines;
    for (const QString& line : MemoComments->toPlainText().split(QLatin1Char('\n'))) lines.push_back(line.toStdString());
    f_controller->MemoCommentsChange(lines);
  });

  PanelParameters = new QWidget(PanelCommentsAndParameters);
  auto* parameters = new QVBoxLayout(PanelParameters);
  parameters->setContentsMargins(2, 2, 2, 2);
  auto* header = new QHBoxLayout;
  header->addWidget(new QLabel(QStringLiteral("Parameters")));
  header->addStretch(1);
  SpeedButtonEditParameters = new QToolButton;
  SpeedButtonEditParameters->setText(QStringLiteral("..."));
  header->addWidget(SpeedButtonEditParameters);
  parameters->addLayout(header);
  ValueListEditorParameters = new QTableWidget(0, 2);
  ValueListEditorParameters->setObjectName(QStringLiteral("ValueListEditorParameters"));
  ValueListEditorParameters->setHorizontalHeaderLabels({QStringLiteral("Key"), QStringLiteral("Value")});
  ValueListEditorParameters->verticalHeader()->hide();
  ValueListEditorParameters->horizontalHeader()->setStretchLastSection(true);
  parameters->addWidget(ValueListEditorParameters, 1);
  // The button goes through the menu action, so it shares its handler and does nothing while that
  // action is disabled.
  connect(SpeedButtonEditParameters, &QToolButton::clicked, TBXItemParametersList, &QAction::trigger);
  connect(ValueListEditorParameters, &QTableWidget::cellChanged, this, [this](int p_row, int p_column) {
    if (p_column != 1) return;
    const QTableWidgetItem* item = ValueListEditorParameters->item(p_row, 1);
    // The text is copied out first, since the refresh at the end of Run may replace the table's
    // items.
    const std::string value = item != nullptr ? item->text().toStdString() : std::string();
    Run([this, p_row, value] { f_controller->ValueListEditorParametersValidate(p_row, value); });
  });

  PanelImageProperties = new QGroupBox(QStringLiteral("Image properties"), TBXAlignmentPanelTools);
  auto* properties = new QVBoxLayout(PanelImageProperties);
  properties->addWidget(new QLabel(QStringLiteral("Transparency")));
  TrackBarTransparency = new QSlider(Qt::Horizontal);
  TrackBarTransparency->setRange(0, 255);
  TrackBarTransparency->setTickInterval(20);
  TrackBarTransparency->setTickPosition(QSlider::TicksBelow);
  // Set before the connection below, so this first value does not reach the controller.
  TrackBarTransparency->setValue(255);
  properties->addWidget(TrackBarTransparency);
  properties->addWidget(new QLabel(QStringLiteral("Filename")));
  LabelFileName = new QLabel;
  properties->addWidget(LabelFileName);
  properties->addStretch(1);
  // valueChanged also fires when SyncFromController moves the slider. That starts a second Run and
  // a nested sync, during which the controller ignores the change; the nested setValue finds the
  // value already there and emits nothing, so the recursion ends.
  connect(TrackBarTransparency, &QSlider::valueChanged, this,
          [this](int p_value) { Run([this, p_value] { f_controller->TrackBarTransparencyChange(p_value); }); });

  ListViewProperties = new QTreeWidget;
  ListViewProperties->setObjectName(QStringLiteral("ListViewProperties"));
  ListViewProperties->setColumnCount(3);
  ListViewProperties->setHeaderLabels({QStringLiteral("Parameter"), QStringLiteral("Value"), QStringLiteral("Export as")});
  ListViewProperties->setRootIsDecorated(false);
  ListViewProperties->setColumnWidth(0, 80);
  ListViewProperties->setColumnWidth(1, 60);
  ListViewProperties->setColumnWidth(2, 56);
  // Mouse presses on the rows go to the viewport and not to the list itself, so the filter is
  // installed there.
  ListViewProperties->viewport()->installEventFilter(this);
  PanelResults = labelled(QStringLiteral("Measurements"), ListViewProperties, TBXAlignmentPanelTools);

  // A child of the viewport, so the row rectangles from visualItemRect can place it without
  // conversion.
  ComboBoxExportAs = new QComboBox(ListViewProperties->viewport());
  ComboBoxExportAs->setEditable(true);
  ComboBoxExportAs->setInsertPolicy(QComboBox::NoInsert);
  ComboBoxExportAs->hide();
  // lineEdit() exists only once the box is editable, so setEditable has to come before this.
  ComboBoxExportAs->lineEdit()->installEventFilter(this);
  // activated is emitted for a user's choice, not when ShowExportBox refills the box.
  connect(ComboBoxExportAs, &QComboBox::activated, this, [this](int p_index) {
    const std::string text = ComboBoxExportAs->itemText(p_index).toStdString();
    Run([this, text] { f_controller->ApplyExportName(text); });
  });

  PopupMenu = new QMenu(this);
  SplitterMain->setStretchFactor(0, 1);
  SplitterMain->setStretchFactor(1, 0);
  SplitterMain->setSizes({700, 300});
}

void TFormVEDirudev::BuildToolWindows() {
  TVEDirudevController& c = *f_controller;
  // Both tool windows are built once and stay hidden until the callbacks set in the constructor
  // show them. They are not modal, so the picture stays usable meanwhile.
  ToolWindowManageVariables = new QDialog(this, Qt::Tool);
  ToolWindowManageVariables->setWindowTitle(QStringLiteral("Manage variables"));
  auto* variables = new QVBoxLayout(ToolWindowManageVariables);
  ListBoxVariables = new QListWidget;
  variables->addWidget(ListBoxVariables, 1);
  auto* buttons = new QHBoxLayout;
  auto* update = new QPushButton(QStringLiteral("Update list"));
  auto* remove = new QPushButton(QStringLiteral("Delete variable"));
  buttons->addWidget(update);
  buttons->addWidget(remove);
  variables->addLayout(buttons);
  connect(update, &QPushButton::clicked, this, [this] { FillManageVariables(); });
  // Shared by the button and a double-click. The list is refilled by hand because the sync does
  // not cover it. With no current row, currentRow gives -1 and DeleteVariable receives that.
  const auto deleteVariable = [this, &c] {
    const int row = ListBoxVariables->currentRow();
    Run([&c, row] { c.DeleteVariable(row); });
    FillManageVariables();
  };
  connect(remove, &QPushButton::clicked, this, deleteVariable);
  connect(ListBoxVariables, &QListWidget::itemDoubleClicked, this, deleteVariable);

  ToolWindowFilters = new QDialog(this, Qt::Tool);
  ToolWindowFilters->setWindowTitle(QStringLiteral("Filters toolbox"));
  auto* filters = new QVBoxLayout(ToolWindowFilters);
  ComboBoxFilterType = new QComboBox;
  std::vector<std::string> names;
  FillImageFilterNames(names);
  // The position in this box is the filter kind: it is passed to ComboBoxFilterTypeChange and set
  // again from FilterToolbox.kind, so the order given by FillImageFilterNames must be kept.
  for (const std::string& name : names) ComboBoxFilterType->addItem(qs(name));
  filters->addWidget(ComboBoxFilterType);
  auto* size = new QHBoxLayout;
  size->addWidget(new QLabel(QStringLiteral("Filter size")));
  SpinEditFilterSize = new QSpinBox;
  SpinEditFilterSize->setReadOnly(true);
  size->addWidget(SpinEditFilterSize);
  filters->addLayout(size);
  CheckBoxNormalizedFilter = new QCheckBox(QStringLiteral("Normalized filter"));
  CheckBoxUseInitialImage = new QCheckBox(QStringLiteral("Use initial image"));
  filters->addWidget(CheckBoxNormalizedFilter);
  filters->addWidget(CheckBoxUseInitialImage);
  auto* param = new QHBoxLayout;
  param->addWidget(new QLabel(QStringLiteral("Param")));
  EditParam = new QLineEdit(QStringLiteral("0"));
  param->addWidget(EditParam);
  filters->addLayout(param);
  LabelTime = new QLabel(QStringLiteral("Time :"));
  filters->addWidget(LabelTime);
  auto* bar = new QToolBar;
  QAction* filter = bar->addAction(QStringLiteral("Filter"));
  TBXItemPrev = bar->addAction(QStringLiteral("<<"));
  TBXLabelItemPos = new QLabel(QStringLiteral("0 / 0"));
  bar->addWidget(TBXLabelItemPos);
  TBXItemNext = bar->addAction(QStringLiteral(">>"));
  filters->addWidget(bar);
  ListBoxActions = new QListWidget;
  filters->addWidget(ListBoxActions, 1);

  connect(ComboBoxFilterType, &QComboBox::activated, this,
          [this, &c](int p_kind) { Run([&c, p_kind] { c.ComboBoxFilterTypeChange(p_kind); }); });
  // This box, the next one and the Param field write straight into the controller's state without
  // Run, so no refresh follows. Their signals come from user input and not from the setChecked and
  // setText calls of the sync.
  connect(CheckBoxNormalizedFilter, &QCheckBox::clicked, this,
          [&c](bool p_checked) { c.Controls.FilterToolbox.normalised = p_checked; });
  connect(CheckBoxUseInitialImage, &QCheckBox::clicked, this,
          [&c](bool p_checked) { c.Controls.FilterToolbox.useInitialImage = p_checked; });
  connect(EditParam, &QLineEdit::textEdited, this,
          [&c](const QString& p_text) { c.Controls.FilterToolbox.param = p_text.toStdString(); });
  connect(filter, &QAction::triggered, this, [this, &c] { Run([&c] { c.TBXItemTestFilterClick(); }); });
  connect(TBXItemPrev, &QAction::triggered, this, [this, &c] { Run([&c] { c.TBXItemPrevClick(); }); });
  connect(TBXItemNext, &QAction::triggered, this, [this, &c] { Run([&c] { c.TBXItemNextClick(); }); });
  connect(ListBoxActions, &QListWidget::itemClicked, this, [this, &c](QListWidgetItem* p_item) {
    // The row number is taken before Run, because the refresh may delete the clicked item.
    const int row = ListBoxActions->row(p_item);
    Run([&c, row] { c.ListBoxActionsClick(row); });
  });
}

// ---------------------------------------------------------------------------
// Host interface

void TFormVEDirudev::SetPickingMode(bool p_interfacedWithTavoreth, const std::string& p_applicationFolder,
                                    const std::string& p_caption, bool p_showSplashAndEditor,
                                    const std::string& p_WebAddress, int p_IconIndex, int p_FondIndex,
                                    int p_logoFondIndex, bool p_SaveTextFile, bool p_SaveCompressedFile,
                                    int p_PrivacyTag) {
  // The host calls bypass Run: an exception goes on to the host, and the refresh below is then
  // skipped.
  f_controller->SetPickingMode(p_interfacedWithTavoreth, p_applicationFolder, p_caption, p_showSplashAndEditor,
                               p_WebAddress, p_IconIndex, p_FondIndex, p_logoFondIndex, p_SaveTextFile,
                               p_SaveCompressedFile, p_PrivacyTag);
  SyncFromController();
}

void TFormVEDirudev::LoadImage(const fs::path& p_filename, bool p_LoadAssociatedVIZ) {
  f_controller->LoadImage(p_filename, p_LoadAssociatedVIZ);
  SyncFromController();
}

void TFormVEDirudev::SetNewVersionAvailable(bool p_available) {
  f_controller->SetNewVersionAvailable(p_available);
  SyncFromController();
}

// ---------------------------------------------------------------------------
// Events

void TFormVEDirudev::Run(const std::function<void()>& p_handler) {
  // Exceptions must not leave a Qt event handler, so they end here as a message. p_handler may
  // have changed part of the state before it failed; the refresh after the try block runs in both
  // cases and shows what the controller really holds.
  try {
    p_handler();
  } catch (const std::exception& e) {
    try {
      dialogs().showMessage(e.what());
    } catch (const std::exception&) {
      // No dialogs installed: nothing can show the error.
    }
  }
  SyncFromController();
}

void TFormVEDirudev::showEvent(QShowEvent* p_event) {
  QMainWindow::showEvent(p_event);
  // Qt sends this event at each showing, but FormShow belongs to the first one. The flag is set
  // before Run so that a further show event during FormShow does not start it again.
  if (f_shown) return;
  f_shown = true;
  Run([this] { f_controller->FormShow(); });
}

void TFormVEDirudev::closeEvent(QCloseEvent* p_event) {
  // Pending edits of the side panels are committed before the study is checked.
  if (TBXAlignmentPanelTools->isVisible() && PanelCommentsAndParameters->isVisible() && PanelComments->isVisible() &&
      MemoComments->isVisible()) {
    // Taking the focus makes an open cell editor in the parameter table close and commit its text,
    // which reaches the controller through cellChanged. The visibility tests avoid focusing a
    // widget that cannot take it.
    MemoComments->setFocus();
  }
  bool closing = false;
  try {
    closing = f_controller->FormClose();
  } catch (const std::exception& e) {
    // The study could not be saved: stay open rather than lose it.
    dialogs().showMessage(e.what());
  }
  if (!closing) {
    p_event->ignore();
    // FormClose may have changed the state before it refused, so the widgets are refreshed; an
    // accepted close needs no refresh.
    SyncFromController();
    return;
  }
  // Recorded now because the window is hidden once the event is accepted; the destructor reads it.
  f_visibleAtClose = isVisible();
  p_event->accept();
}

// A key arrives here when the focused child did not use it, so Space or N typed in a text field
// stays text.
void TFormVEDirudev::keyPressEvent(QKeyEvent* p_event) {
  t_pickingKey key = t_pickingKey::Other;
  switch (p_event->key()) {
    case Qt::Key_Space: key = t_pickingKey::Space; break;
    case Qt::Key_Escape: key = t_pickingKey::Escape; break;
    case Qt::Key_N: key = t_pickingKey::N; break;
    case Qt::Key_Delete: key = t_pickingKey::Delete; break;
    default: break;
  }
  bool handled = false;
  // Capturing by reference works because Run calls the handler before it returns. If FormKeyDown
  // throws, handled stays false and the key goes to the base class.
  Run([&] { handled = f_controller->FormKeyDown(key); });
  if (handled) {
    p_event->accept();
  } else {
    QMainWindow::keyPressEvent(p_event);
  }
}

void TFormVEDirudev::dragEnterEvent(QDragEnterEvent* p_event) {
  if (p_event->mimeData()->hasUrls()) p_event->acceptProposedAction();
}

void TFormVEDirudev::dropEvent(QDropEvent* p_event) {
  std::vector<fs::path> files;
  for (const QUrl& url : p_event->mimeData()->urls()) {
    if (url.isLocalFile()) files.emplace_back(url.toLocalFile().toStdString());
  }
  // The list is empty when none of the dropped addresses is a local file; WMDropFiles is called
  // all the same.
  Run([this, files] { f_controller->WMDropFiles(files); });
  p_event->acceptProposedAction();
}

bool TFormVEDirudev::eventFilter(QObject* p_watched, QEvent* p_event) {
  // BuildRightPanel installs the first filter before it creates the combo box, so an event in
  // between would find no box to compare with.
  if (ListViewProperties == nullptr || ComboBoxExportAs == nullptr) return QMainWindow::eventFilter(p_watched, p_event);
  if (p_watched == ListViewProperties->viewport() && p_event->type() == QEvent::MouseButtonPress) {
    const auto* e = static_cast<QMouseEvent*>(p_event);
    const QPoint p = e->position().toPoint();
    // The fixed x of 10 finds the row by height alone, so a press in an outer column counts for
    // its row too. A press below the last row gives no item and row -1.
    QTreeWidgetItem* item = ListViewProperties->itemAt(QPoint(10, p.y()));
    const int row = item != nullptr ? ListViewProperties->indexOfTopLevelItem(item) : -1;
    if (item != nullptr) ListViewProperties->setCurrentItem(item);
    const t_mouseButton b = button(e->button());
    const int w0 = ListViewProperties->columnWidth(0);
    const int w1 = ListViewProperties->columnWidth(1);
    const int w2 = ListViewProperties->columnWidth(2);
    // The widths go along because the user can drag the columns; with widths 80 and 60, x = 100
    // lies in the second one.
    Run([this, row, p, b, w0, w1, w2] { f_controller->ListViewPropertiesMouseDown(row, p.x(), b, w0, w1, w2); });
    // false lets the list handle the press as well.
    return false;
  }
  if (p_watched == ComboBoxExportAs->lineEdit() && p_event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(p_event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      const std::string text = ComboBoxExportAs->currentText().toStdString();
      Run([this, text] { f_controller->ApplyExportName(text); });
      // true consumes the key. Otherwise the combo box would react to Enter too, and could apply
      // the name a second time.
      return true;
    }
    if (key == Qt::Key_Escape) {
      Run([this] { f_controller->HideExportBox(); });
      // Consumed as well, so that Escape closes the box and cannot also reach keyPressEvent and
      // FormKeyDown.
      return true;
    }
  }
  return QMainWindow::eventFilter(p_watched, p_event);
}

// ---------------------------------------------------------------------------
// Showing the controller's state

void TFormVEDirudev::SyncFromController() {
  TVEDirudevController& c = *f_controller;
  // Lives to the end of the method, so it also covers SyncActions, SyncResults and
  // SyncToolWindows. Change signals set off meanwhile reach a controller that ignores them.
  const t_filling filling(c);
  const t_VEDirudevControls& s = c.Controls;
  setWindowTitle(qs(s.Caption));
  statusBar()->showMessage(qs(s.StatusText));
  SyncActions();

  TBXAlignmentPanelImageParams->setVisible(s.PanelImageParamsVisible);
  // Qt ignores setChecked(false) on the checked button of an exclusive pair; setting the other one
  // to true clears it. The two calls therefore work in either order.
  RadioFromDeck->setChecked(s.RadioFromDeck);
  RadioFromTop->setChecked(s.RadioFromTop);
  RadioStarboardTack->setChecked(s.RadioStarboardTack);
  RadioPortTack->setChecked(s.RadioPortTack);
  // SyncActions may have changed which pick actions show, and their captions, so the floating bar
  // is measured again before it appears.
  if (s.PanelNewProfileToolsVisible) TBXAlignmentPanelNewProfileTools->adjustSize();
  TBXAlignmentPanelNewProfileTools->setVisible(s.PanelNewProfileToolsVisible);
  if (s.PanelNewProfileToolsVisible) TBXAlignmentPanelNewProfileTools->raise();

  TBXAlignmentPanelTools->setVisible(s.PanelToolsVisible);
  PanelImageProperties->setVisible(s.PanelImagePropertiesVisible);
  TrackBarTransparency->setValue(s.Transparency);
  LabelFileName->setText(qs(s.FileNameLabel));
  LabelFileName->setToolTip(qs(s.FileNameHint));
  PanelResults->setVisible(s.PanelResultsVisible);
  SyncResults();

  std::string comments;
  // Lines are joined with a break between them and none at the end. This mirrors the split in the
  // MemoComments handler, so an unchanged text compares equal.
  for (std::size_t i = 0; i < s.Comments.size(); ++i) comments += (i > 0 ? "\n" : "") + s.Comments[i];
  // setPlainText would move the cursor to the start and drop the undo history, so it runs only for
  // a real difference.
  if (MemoComments->toPlainText() != qs(comments)) MemoComments->setPlainText(qs(comments));

  // Row count and names decide whether the table is rebuilt; a changed value alone is handled
  // below by updating its cell, which keeps the selection.
  bool same = ValueListEditorParameters->rowCount() == static_cast<int>(s.ParameterRows.size());
  for (int i = 0; same && i < ValueListEditorParameters->rowCount(); ++i) {
    const QTableWidgetItem* key = ValueListEditorParameters->item(i, 0);
    same = key != nullptr && key->text() == qs(s.ParameterRows[static_cast<std::size_t>(i)].name);
  }
  // Filling the table is no user edit: its change signals would validate
  // half-built rows and sync again without end.
  const QSignalBlocker quiet(ValueListEditorParameters);
  if (!same) {
    ValueListEditorParameters->setRowCount(static_cast<int>(s.ParameterRows.size()));
    for (int i = 0; i < static_cast<int>(s.ParameterRows.size()); ++i) {
      auto* key = new QTableWidgetItem(qs(s.ParameterRows[static_cast<std::size_t>(i)].name));
      // Names are read-only here; they change through the parameters dialog.
      key->setFlags(key->flags() & ~Qt::ItemIsEditable);
      ValueListEditorParameters->setItem(i, 0, key);
      ValueListEditorParameters->setItem(i, 1, new QTableWidgetItem(qs(s.ParameterRows[static_cast<std::size_t>(i)].value)));
    }
  } else {
    for (int i = 0; i < ValueListEditorParameters->rowCount(); ++i) {
      QTableWidgetItem* value = ValueListEditorParameters->item(i, 1);
      const QString wanted = qs(s.ParameterRows[static_cast<std::size_t>(i)].value);
      // A cell without an item is left alone. The blocker silences the table widget but not its
      // model, so the new text is still painted.
      if (value != nullptr && value->text() != wanted) value->setText(wanted);
    }
  }
  SyncToolWindows();
}

void TFormVEDirudev::SyncActions() {
  const t_VEDirudevControls& s = f_controller->Controls;
  apply(TBXItemWeb, s.TBXItemWeb);
  apply(TBXItemLoadImage, s.TBXItemLoadImage);
  apply(TBXItemSelect, s.TBXItemSelect);
  apply(TBXItemNewProfile, s.TBXItemNewProfile);
  apply(TBXItemAddOutilMesure, s.TBXItemAddOutilMesure);
  apply(TBXColorItem, s.TBXColorItem);
  QPixmap swatch(16, 16);
  swatch.fill(fromBgr(s.ToolsColor));
  TBXColorItem->setIcon(QIcon(swatch));
  apply(TBXItemLockPicking, s.TBXItemLockPicking);
  apply(TBXItemLoadStudy, s.TBXItemLoadStudy);
  apply(TBXItemSaveStudy, s.TBXItemSaveStudy);
  apply(TBXItemExportHtml, s.TBXItemExportHtml);
  apply(TBXItemExcelOneSail, s.TBXItemExcelOneSail);
  apply(TBXItemAutoscale, s.TBXItemAutoscale);
  // A submenu is shown and hidden through menuAction, the entry that stands for it in the parent
  // menu.
  TBXSubmenuImageDefinition->menuAction()->setVisible(s.TBXSubmenuImageDefinition.visible);
  apply(TBXItemSetPointSize, s.TBXItemSetPointSize);
  apply(TBXItemParametersList, s.TBXItemParametersList);
  apply(TBXItemExcelThroughLibreOffice, s.TBXItemExcelThroughLibreOffice);
  apply(TBXItemSwapResults, s.TBXItemSwapResults);
  TBXSeparatorUpdateTwist->setVisible(s.TBXSeparatorUpdateTwist.visible);
  apply(TBXItemUpdateTwist, s.TBXItemUpdateTwist);
  apply(TBXItemManageVariables, s.TBXItemManageVariables);
  TBXSubmenuAdvanced->menuAction()->setVisible(s.TBXSubmenuAdvanced.visible);
  apply(TBXItemFilterImage, s.TBXItemFilterImage);
  TBXSubmenuUpdateMouldAction->setVisible(s.TBXSubmenuUpdateMould.visible);
  apply(TBXItemModifyMouldCopy, s.TBXItemModifyMouldCopy);
  apply(TBXItemNewVersionAvailable, s.TBXItemNewVersionAvailable);
  ToolBarAbout->setVisible(s.ToolbarAboutVisible);
  apply(TBXItemHelp, s.TBXItemHelp);
  apply(TBXItemAbout, s.TBXItemAbout);
  apply(TBXItemPickStart, s.TBXItemPickStart);
  apply(TBXItemPickMid, s.TBXItemPickMid);
  apply(TBXItemPickEnd, s.TBXItemPickEnd);
  apply(TBXItemFindStripe, s.TBXItemFindStripe);
  // Set without the empty test of apply, so an empty hint clears the tooltip.
  TBXSubmenuStripesOrder->setToolTip(qs(s.TBXSubmenuStripesOrder.hint));
  apply(TBXItemWhiteAboveBlackUnder, s.TBXItemWhiteAboveBlackUnder);
  apply(TBXItemBlackAboveWhiteUnder, s.TBXItemBlackAboveWhiteUnder);
}

void TFormVEDirudev::SyncResults() {
  const t_VEDirudevControls& s = f_controller->Controls;
  // f_shownRows remembers what the list displays. Comparing first avoids clearing the list, which
  // would lose the selection and the scroll position, on syncs that change no result.
  if (s.ResultsRows != f_shownRows) {
    f_shownRows = s.ResultsRows;
    ListViewProperties->clear();
    for (const t_resultRow& row : f_shownRows) {
      auto* item = new QTreeWidgetItem(ListViewProperties, {qs(row.caption), qs(row.value), qs(row.exportAs)});
      const QColor back = row.title ? QColor(0x80, 0x80, 0x80) : QColor(Qt::white);
      const QColor text = row.title ? QColor(Qt::white) : QColor(Qt::black);
      for (int k = 0; k < 3; ++k) {
        item->setBackground(k, back);
        item->setForeground(k, text);
      }
      if (row.note) {
        // A reason is longer than a result's name: it runs across the row.
        item->setFirstColumnSpanned(true);
        item->setToolTip(0, qs(row.caption));
      }
    }
  }
  // Comes after the rows are rebuilt, because ShowExportBox looks up its row by index in the list.
  if (s.ExportBox.visible) {
    ShowExportBox();
  } else {
    ComboBoxExportAs->hide();
  }
}

void TFormVEDirudev::ShowExportBox() {
  const t_exportBoxState& box = f_controller->Controls.ExportBox;
  QTreeWidgetItem* item = ListViewProperties->topLevelItem(box.row);
  if (item == nullptr) return;
  // Already open on this row: the user may be typing in it.
  if (ComboBoxExportAs->isVisible() && ComboBoxExportAs->property("row").toInt() == box.row) return;
  // Remembers the row for the test above, which spares the typed text while the box stays on the
  // same row.
  ComboBoxExportAs->setProperty("row", box.row);
  const QRect r = ListViewProperties->visualItemRect(item);
  ComboBoxExportAs->clear();
  for (const std::string& name : f_controller->listeGlobaleNomsExport()) ComboBoxExportAs->addItem(qs(name));
  // Comes after the names are added: the first addItem into an empty box makes that entry current
  // and puts its name in the edit field.
  ComboBoxExportAs->setEditText(qs(box.text));
  // Covers the second and third columns: with widths 80, 60 and 56 it starts at x = 80 and is 116
  // wide.
  ComboBoxExportAs->setGeometry(ListViewProperties->columnWidth(0), r.top() - 3,
                                ListViewProperties->columnWidth(1) + ListViewProperties->columnWidth(2),
                                ComboBoxExportAs->sizeHint().height());
  ComboBoxExportAs->show();
  ComboBoxExportAs->setFocus();
}

void TFormVEDirudev::SyncToolWindows() {
  const TVEDirudevController& c = *f_controller;
  const t_VEDirudevControls& s = c.Controls;
  // setCurrentIndex and setChecked do not emit activated or clicked, so these lines do not call
  // the handlers from BuildToolWindows.
  ComboBoxFilterType->setCurrentIndex(s.FilterToolbox.kind);
  SpinEditFilterSize->setValue(s.FilterSize);
  CheckBoxNormalizedFilter->setChecked(s.FilterToolbox.normalised);
  CheckBoxUseInitialImage->setChecked(s.FilterToolbox.useInitialImage);
  // Rewriting an equal text would move the cursor to the end while the user types.
  if (EditParam->text() != qs(s.FilterToolbox.param)) EditParam->setText(qs(s.FilterToolbox.param));
  LabelTime->setText(qs(s.FilterTimeText));
  const t_pictureHistory& history = c.History();
  TBXItemPrev->setEnabled(history.CanGoBack());
  TBXItemNext->setEnabled(history.CanGoForward());
  TBXLabelItemPos->setText(qs(history.PositionText()));
  const std::vector<std::string> actions = history.Actions();
  // The history list is refilled only when the number of actions or one of their texts differs.
  bool same = ListBoxActions->count() == static_cast<int>(actions.size());
  for (int i = 0; same && i < ListBoxActions->count(); ++i) {
    same = ListBoxActions->item(i)->text() == qs(actions[static_cast<std::size_t>(i)]);
  }
  if (!same) {
    ListBoxActions->clear();
    for (const std::string& action : actions) ListBoxActions->addItem(qs(action));
  }
  // The current row follows the history's position; itemClicked is not emitted, so
  // ListBoxActionsClick is not called.
  ListBoxActions->setCurrentRow(history.Position());
}

// Rows keep the order of listeGlobaleNomsExport, so the row given to DeleteVariable is the index
// in that list as last filled.
void TFormVEDirudev::FillManageVariables() {
  ListBoxVariables->clear();
  for (const std::string& name : f_controller->listeGlobaleNomsExport()) ListBoxVariables->addItem(qs(name));
}

void TFormVEDirudev::ShowPopup() {
  const t_popupMenuState& m = f_controller->Controls.Popup;
  TVEDirudevController& c = *f_controller;
  // The menu object is reused; clear deletes the actions it owns from the last time, with their
  // connections.
  PopupMenu->clear();
  bool any = false;
  const auto item = [&](const t_itemState& p_state, std::function<void()> p_handler) {
    if (!p_state.visible) return;
    QAction* action = PopupMenu->addAction(qs(p_state.caption));
    // Only a checked entry is made checkable, so an unchecked one appears as a plain command.
    action->setCheckable(p_state.checked);
    action->setChecked(p_state.checked);
    // popup returns at once and the choice comes later, so p_handler is copied into the
    // connection; the local lambdas are gone by then.
    connect(action, &QAction::triggered, this, [this, p_handler] { Run(p_handler); });
    any = true;
  };
  const auto separator = [&](const t_itemState& p_state) {
    if (p_state.visible) PopupMenu->addSeparator();
  };
  item(m.DeleteAll, [&c] { c.TBXItemDeleteAllClick(); });
  item(m.DeleteElem, [&c] { c.TBXItemDeleteElemClick(); });
  separator(m.Separator1);
  item(m.TwistRef, [&c] { c.TBXItemTwistRefClick(); });
  separator(m.Separator2);
  item(m.NotStripe, [&c] { c.TBXItemNotStripeClick(); });
  item(m.SetCustomHeight, [&c] { c.TBXItemSetCustomHeightClick(); });
  item(m.Bitmap4PtPosition, [&c] { c.TBXItemBitmap4PtPositionClick(); });
  item(m.FixedPos, [&c] { c.TBXItemFixedPosClick(); });
  item(m.BringToFront, [&c] { c.TBXItemBringToFrontClick(); });
  item(m.SendToBack, [&c] { c.TBXItemSendToBackClick(); });
  item(m.RenameTool, [&c] { c.TBXItemRenameToolClick(); });
  item(m.Perpendicular, [&c] { c.TBXItemPerpendicularClick(); });
  item(m.BluePtOnRef, [&c] { c.TBXItemBluePtOnRefClick(); });
  item(m.ToolRefLength, [&c] { c.TBXItemToolRefLengthClick(); });
  for (std::size_t i = 0; i < m.ProposedHeights.size(); ++i) {
    // Tags start at 1: the first proposed height sends 1. The handler keeps its own copy of the
    // tag, since it runs after the loop has ended.
    const int tag = static_cast<int>(i) + 1;
    item(m.ProposedHeights[i], [&c, tag] { c.TBXItemSetHeightClick(tag); });
  }
  // A menu of separators only would show as an empty box.
  if (any) PopupMenu->popup(QCursor::pos());
}
