/*
 * Drives the picking window and the Qt dialogs with synthetic mouse, key and drop events, then
 * checks the widgets and the study behind them. The window tests run on a fixture whose scripted
 * answerer replies to questions, so no real dialog opens there. The dialog tests open real modal
 * dialogs instead. Those calls block, so a timer must be armed beforehand to act from inside the
 * dialog's own event loop. Settings travel between windows either through a shared application
 * object or through a registry save and reload.
 */
#include "picking/window/UnitVEDirudev.h"

#include "picking/editor/GraphicEditor32Widget.h"
#include "picking/export/UnitVEDirudevExcelExport.h"
#include "picking/window/QtDialogs.h"
#include "picking/tests/UnitVEDirudevTestSupport.h"
#include "settings/config/UnitZovuzareDediroru.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <optional>

namespace fs = std::filesystem;

namespace {

// The base is built before app, so the temporary settings folders, the scripted dialogs and the Qt
// application already exist when app is constructed. Members die before the base, so app also goes
// while that environment still stands.
struct WindowTest : vedirudev_test::WithPickingEnvironment {
  t_ZovuzareDediroru app;

  // Clicks at a world position by sending press and release straight to the canvas. The position
  // goes through the editor's current conversion, so the picture must be loaded and the window
  // laid out first.
  static void clickCanvas(TFormVEDirudev& w, const t_vect2& p_world) {
    TGraphicEditor32Widget* canvas = w.GraphicEditor32Picture;
    const t_vect2 p = canvas->Editeur().ReelToCanvas(p_world);
    // Whole pixels, as a mouse reports them. The picked point can therefore lie up to half a
    // canvas pixel from p_world along each axis, and checks on measured values need a tolerance.
    const QPointF at(std::nearbyint(p.x), std::nearbyint(p.y));
    QMouseEvent press(QEvent::MouseButtonPress, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &press);
    // The buttons still held are NoButton here, because Qt describes the state after the release.
    QMouseEvent release(QEvent::MouseButtonRelease, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &release);
  }

  // Looks at top-level rows only, with the whole caption in the first column, and gives the first
  // match or null. The pointer is good only while that item lives, so look the row up again after
  // anything that may refill the list.
  static QTreeWidgetItem* row(TFormVEDirudev& w, const QString& p_caption) {
    const QList<QTreeWidgetItem*> found = w.ListViewProperties->findItems(p_caption, Qt::MatchExactly, 0);
    return found.isEmpty() ? nullptr : found.front();
  }
};

TEST_F(WindowTest, AProfilePickedOnTheCanvasListsItsCamberAndDraft) {
  const fs::path picture = dir / "sail.bmp";
  saveBmp(vedirudev_test::stripePicture(), picture);

  // Declared outside the block so that it outlives the first window, which must be destroyed
  // before the second one is built.
  QRect bounds;
  {
    TFormVEDirudev w(app);
    w.resize(1000, 700);
    w.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("QX Picking"));
    EXPECT_FALSE(w.TBXAlignmentPanelTools->isVisible());  // hidden until there is something to show
    EXPECT_FALSE(w.TBXSubmenuUpdateMouldAction->isVisible());
    EXPECT_FALSE(w.TBXItemSelect->isVisible());

    // Dropping a text file and the picture opens the picture.
    std::ofstream(dir / "notes.txt") << "text";
    QMimeData mime;
    // The text file comes first, so a handler that took just the first URL would fail here.
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString((dir / "notes.txt").string())),
                  QUrl::fromLocalFile(QString::fromStdString(picture.string()))});
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Straight to the window's event handler: the application routes drops
    // only while a drag of the platform runs.
    static_cast<QObject&>(w).event(&drop);
    EXPECT_EQ(w.windowTitle().toStdString(), "QX Picking / " + picture.string());
    EXPECT_TRUE(w.TBXAlignmentPanelTools->isVisible());

    // "New profile", then a click with each pick item of the floating toolbar.
    w.TBXItemNewProfile->trigger();
    EXPECT_TRUE(w.TBXAlignmentPanelNewProfileTools->isVisible());
    // The start item is already checked, so the first click needs no trigger of its own.
    EXPECT_TRUE(w.TBXItemPickStart->isChecked());
    clickCanvas(w, creerVect2(100, 150));
    w.TBXItemPickMid->trigger();
    clickCanvas(w, creerVect2(200, 180));
    w.TBXItemPickEnd->trigger();
    clickCanvas(w, creerVect2(300, 150));
    EXPECT_EQ(w.Controller().Study().f_liste_profil.GetOutil(0)->f_poly.Count(), 3);

    QTreeWidgetItem* title = row(w, QStringLiteral("stripe_1"));
    QTreeWidgetItem* camber = row(w, QStringLiteral("Camber"));
    QTreeWidgetItem* draft = row(w, QStringLiteral("Draft"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(camber, nullptr);
    ASSERT_NE(draft, nullptr);
    EXPECT_TRUE(title->text(1).isEmpty());
    EXPECT_TRUE(camber->text(1).endsWith(QStringLiteral(" %")));
    // The chord runs from x 100 to 300 and the middle point lies 30 off it, so the camber is about
    // 30 / 200 = 15 %. The middle point is halfway along, hence a draft near 50 %. The text is a
    // number, a space and the unit, so the part before the space is the number.
    EXPECT_GT(camber->text(1).split(' ').front().toDouble(), 10.0);
    EXPECT_NEAR(draft->text(1).split(' ').front().toDouble(), 50.0, 5.0);
    EXPECT_EQ(w.ListViewProperties->headerItem()->text(2), QStringLiteral("Export as"));

    // Esc ends the picking; a setting to keep for the next start.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &escape);
    EXPECT_FALSE(w.TBXAlignmentPanelNewProfileTools->isVisible());
    w.TBXItemAutoscale->trigger();
    w.MemoComments->setPlainText(QStringLiteral("gusty"));
    // The comment reaches the study as soon as the text changes, with no save or focus change in
    // between.
    EXPECT_EQ(w.Controller().Study().f_Comments, std::vector<std::string>{"gusty"});

    // Closing asks to save the changed study; Escape on that question
    // keeps the window open, and only "Close without saving" closes it.
    w.move(40, 50);
    // Queued before close(), because close() asks its question and needs the answer before it
    // returns.
    script.answerMessage(ModalResult::Cancel);
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Controller().Study().f_Comments, std::vector<std::string>{"gusty"});
    script.answerMessage(ModalResult::No);
    // Read after the move and before the close that succeeds: this is the rectangle the next
    // window must come up with.
    bounds = w.geometry();
    EXPECT_TRUE(w.close());
    EXPECT_EQ(askedTexts().back(), "Closing image... Do you want to save the associated measurements?");
  }

  // Built from the same app and never shown, so the geometry and the check mark must already be
  // restored by the constructor.
  TFormVEDirudev again(app);
  EXPECT_EQ(again.geometry(), bounds);
  EXPECT_TRUE(again.TBXItemAutoscale->isChecked());
}

TEST_F(WindowTest, TheExportNameBoxOpensOverTheThirdColumnAndEnterStoresTheName) {
  const fs::path picture = dir / "sail.bmp";
  saveBmp(vedirudev_test::stripePicture(), picture);
  TFormVEDirudev w(app);
  w.resize(1000, 700);
  w.show();
  w.LoadImage(picture, true);
  w.TBXItemAddOutilMesure->trigger();
  // Delivers the pending show and layout events before item positions are read.
  QCoreApplication::processEvents();
  QTreeWidgetItem* length = row(w, QStringLiteral("Length"));
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(length->text(1), QStringLiteral("25.00 %"));

  const QPointF at(150, w.ListViewProperties->visualItemRect(length).center().y());
  // An item view gets its mouse events on the viewport, and visualItemRect gives viewport
  // coordinates too.
  QWidget* viewport = w.ListViewProperties->viewport();
  QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &press);
  ASSERT_TRUE(w.ComboBoxExportAs->isVisible());
  EXPECT_EQ(w.ComboBoxExportAs->x(), w.ListViewProperties->columnWidth(0));

  w.ComboBoxExportAs->setEditText(QStringLiteral("Len"));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // The key goes to the inner line edit, which is where typing lands in an editable combo box.
  QCoreApplication::sendEvent(w.ComboBoxExportAs->lineEdit(), &enter);
  EXPECT_FALSE(w.ComboBoxExportAs->isVisible());
  EXPECT_EQ(w.Controller().Study().f_liste_outils.GetOutil(0)->f_listeNomExport[0], "Len");
  // Looked up afresh rather than through length, since storing a name may rebuild the rows.
  EXPECT_EQ(row(w, QStringLiteral("Length"))->text(2), QStringLiteral("Len"));
}

TEST_F(WindowTest, TheLibreOfficeExportEntryTogglesTheSettingThatTheEndOfTheProgramSaves) {
  const std::string root = "Software\\qtd\\Trov2K\\";
  {
    TFormVEDirudev w(app);
    ASSERT_TRUE(w.TBXItemExcelThroughLibreOffice->isCheckable());
    EXPECT_EQ(w.TBXItemExcelThroughLibreOffice->text(), QStringLiteral("Excel export through LibreOffice"));
    EXPECT_FALSE(w.TBXItemExcelThroughLibreOffice->isChecked());
    w.TBXItemExcelThroughLibreOffice->trigger();
    EXPECT_TRUE(w.TBXItemExcelThroughLibreOffice->isChecked());
    // The trigger changes the configuration in memory; SaveToRegistre below is what makes it last.
    EXPECT_TRUE(app.ConfigTrov2004().f_config.Misc.ExcelExportThroughLibreOffice);
    const t_ConfigSaveResult saved = app.SaveToRegistre(root);
    EXPECT_TRUE(saved) << saved.registryError << saved.fileError;
  }
  // The next start reads it back and the entry shows it; unchecking clears it.
  t_ZovuzareDediroru next;
  // next is a separate object, so a true flag can reach it only through the saved registry. It
  // must be loaded before the window is built, as the entry is checked right after construction.
  ASSERT_TRUE(next.InitFromRegistre(root));
  EXPECT_TRUE(next.ConfigTrov2004().f_config.Misc.ExcelExportThroughLibreOffice);
  TFormVEDirudev w(next);
  EXPECT_TRUE(w.TBXItemExcelThroughLibreOffice->isChecked());
  w.TBXItemExcelThroughLibreOffice->trigger();
  EXPECT_FALSE(next.ConfigTrov2004().f_config.Misc.ExcelExportThroughLibreOffice);
  EXPECT_FALSE(w.TBXItemExcelThroughLibreOffice->isChecked());
}

// Runs p_act on the next modal dialog once it is open.
void onNextDialog(const std::function<void(QWidget*)>& p_act) {
  // Call this before the blocking dialog call; the timer then fires inside the dialog's event
  // loop. It lives on the heap because this function returns first, and p_act is captured by value
  // for the same reason. If no modal dialog opens, the timer keeps polling and acts on a later
  // one.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [poll, p_act] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr) return;
    // Stopped before acting, so the action runs once even if the dialog takes a while to close.
    // Deletion is deferred because this code is running inside the timer's own signal.
    poll->stop();
    poll->deleteLater();
    p_act(dialog);
  });
  poll->start(10);
}

// sendEvent delivers at once and does not take ownership, so the event can live on the stack.
void pressKey(QWidget* p_widget, Qt::Key p_key) {
  QKeyEvent press(QEvent::KeyPress, p_key, Qt::NoModifier);
  QCoreApplication::sendEvent(p_widget, &press);
}

// Dismissing a question never picks one of its choices: on "Save" / "Close
// without saving", Escape once meant "Close without saving".
TEST(QtDialogsTest, EscapeAndTheCloseButtonCancelEveryQuestion) {
  // These tests have no fixture, so each starts the Qt application itself before creating widgets.
  demarrerApplicationQt();
  TQtDialogs qt;
  // Captions pair with buttons by position: "Save" answers Yes and "Close without saving" answers
  // No. Cancel is not among the buttons, yet Escape and the close button must still return it.
  const MessageDialogRequest closing{"Closing image... Do you want to save the associated measurements?",
                                     MsgDlgType::Confirmation, {MsgDlgBtn::Yes, MsgDlgBtn::No}, {80, 150},
                                     {"Save", "Close without saving"}};
  const MessageDialogRequest layer{"Replace the reference image or add this image as a superimposed layer?",
                                   MsgDlgType::Confirmation, {MsgDlgBtn::Yes, MsgDlgBtn::No}, {100, 80},
                                   {"Replace", "Add"}};
  const MessageDialogRequest picture{"Do you want to load the associated picture?", MsgDlgType::Confirmation,
                                     {MsgDlgBtn::Yes, MsgDlgBtn::No, MsgDlgBtn::Cancel}, {}, {}};
  const auto escape = [](QWidget* p_dialog) { pressKey(p_dialog, Qt::Key_Escape); };
  const auto close = [](QWidget* p_dialog) { p_dialog->close(); };
  // A caption that matches no button clicks nothing, which leaves the dialog open and the test
  // waiting.
  const auto choose = [](const QString& p_caption) {
    return [p_caption](QWidget* p_dialog) {
      for (QPushButton* button : p_dialog->findChildren<QPushButton*>()) {
        if (button->text() == p_caption) button->click();
      }
    };
  };
  const struct {
    const MessageDialogRequest* request;
    std::function<void(QWidget*)> act;
    ModalResult answer;
  } cases[] = {
      {&closing, escape, ModalResult::Cancel},
      {&closing, close, ModalResult::Cancel},
      {&closing, choose(QStringLiteral("Close without saving")), ModalResult::No},
      {&closing, choose(QStringLiteral("Save")), ModalResult::Yes},
      {&layer, escape, ModalResult::Cancel},
      {&layer, choose(QStringLiteral("Add")), ModalResult::No},
      {&picture, escape, ModalResult::Cancel},
      {&picture, close, ModalResult::Cancel},
  };
  for (const auto& k : cases) {
    onNextDialog(k.act);
    EXPECT_EQ(qt.messageDialog(*k.request), k.answer) << k.request->text;
  }

  // The point size's box is a spin box within the range asked.
  onNextDialog([](QWidget* p_dialog) {
    auto* spin = p_dialog->findChild<QSpinBox*>();
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->minimum(), 1);
    EXPECT_EQ(spin->maximum(), 50);
    // The spin box clamps 1000 to its maximum of 50, so Enter returns "50".
    spin->setValue(1000);
    pressKey(p_dialog, Qt::Key_Return);
  });
  EXPECT_EQ(qt.inputQuery({"Point size", "Enter the size of the points", "3", std::pair{1, 50}}),
            std::optional<std::string>("50"));
}

TEST(QtDialogsTest, FiltersBecomeQtNameFilters) {
  EXPECT_EQ(QtFileFilter("Image (*.bmp;*.jpg)|*.bmp;*.jpg"), QStringLiteral("Image (*.bmp;*.jpg) (*.bmp *.jpg)"));
  EXPECT_EQ(QtFileFilter("*.qxvk|*.qxvk"), QStringLiteral("*.qxvk (*.qxvk)"));
  // Labels and patterns alternate between bars; each pair becomes one Qt filter, and pairs are
  // joined by two semicolons. A label without a pattern, as in the last case, gives an empty
  // filter.
  EXPECT_EQ(QtFileFilter("A|*.a|B|*.b"), QStringLiteral("A (*.a);;B (*.b)"));
  EXPECT_EQ(QtFileFilter(""), QString());
  EXPECT_EQ(QtFileFilter("lonely"), QString());
}

// The new workbook that "Excel export" offers in the toolkit's own save
// dialog keeps its name, and Enter makes that very workbook.
TEST(QtDialogsTest, TheNewWorkbookOfferedIsTheOneWritten) {
  demarrerApplicationQt();
  testsupport::TempFolder folder;
  const fs::path dir = folder.path();
  // A stand-in for the desktop's opener, and no LibreOffice along PATH.
  testsupport::writeAll(dir / "bin" / "xdg-open", "#!/bin/sh\nexit 0\n");
  fs::permissions(dir / "bin" / "xdg-open", fs::perms::owner_all);
  // Replaces PATH entirely, so programs installed on the machine are not found through it.
  const testsupport::ScopedEnv path("PATH", (dir / "bin").string());
  TQtDialogs qt;
  ScopedDialogs installed(qt);

  // Escape at "choose a workbook", Enter at "New workbook"; any message
  // box is noted and closed.
  std::vector<QString> offered;
  std::vector<QString> said;
  // Unlike onNextDialog this timer keeps running, because one export opens several dialogs in
  // turn.
  QTimer answerer;
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      if (dialog->acceptMode() == QFileDialog::AcceptOpen) {
        pressKey(dialog, Qt::Key_Escape);
        return;
      }
      // This is the object name of the name field in Qt's own file dialog; a native dialog would
      // have no such child.
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(name, nullptr);
      offered.push_back(name->text());
      pressKey(name, Qt::Key_Return);
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      said.push_back(box->text());
      box->close();
    }
  });
  answerer.start(10);

  t_VIZProject study;
  auto profile = std::make_unique<t_outilMesure>();
  profile->f_typeOutil = 1;
  profile->AjouterValeur("Height", "%", 25.0f, true, "");
  profile->AjouterValeur("Camber", "%", 12.5f, true, "");
  study.f_liste_profil.ajouter(std::move(profile));
  EXPECT_TRUE(ExportExcelOneSail(study, dir));
  answerer.stop();

  EXPECT_EQ(offered, std::vector<QString>{QStringLiteral("export.xlsx")});
  // The streamed text is evaluated only when the check fails, that is when there is a first
  // message.
  EXPECT_TRUE(said.empty()) << said.front().toStdString();
  EXPECT_FALSE(fs::exists(dir / "export.xls"));
  ASSERT_TRUE(fs::exists(dir / "export.xlsx"));
  t_Tableur back((dir / "export.xlsx").string(), 0, false);
  // The heading joins the caption Camber with the profile's height of 25, and the camber of 12.5
  // stands in the cell below it.
  EXPECT_EQ(back.getValue("B1"), "Camber 25");
  EXPECT_EQ(back.getValue("B2"), "12.5");
}

}  // namespace
