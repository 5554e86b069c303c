/*
 * Drives the dialog that edits the global parameter names, first as an object of its own and then
 * through the modal command. Names go in as one line each, the text is changed as a user would,
 * and OK gives the cleaned names back. All of it needs the one application object that the fixture
 * provides.
 */
#include "picking/window/UnitRUVazodoParameters.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>

namespace {

// One application object for the whole test program, whoever makes it first.
struct ParametersDialogTest : ::testing::Test {
  static void SetUpTestSuite() {
    if (QApplication::instance() == nullptr) {
      // QApplication keeps referring to argc and argv, so they are static like the application and
      // live as long as it does.
      static int argc = 1;
      static char name[] = "picking_tests";
      static char* argv[] = {name, nullptr};
      static QApplication application(argc, argv);
    }
  }

  // The toolbar makes the button for the action itself, so it has to be asked for it; clicking
  // that button takes the user's path.
  static QToolButton* okButton(TFormRUVazodoParameters& dialog) {
    return qobject_cast<QToolButton*>(dialog.ToolBarOk->widgetForAction(dialog.TBXItemOk));
  }
};

}  // namespace

TEST_F(ParametersDialogTest, HasTheCaptionsAndControls) {
  TFormRUVazodoParameters dialog(nullptr);
  EXPECT_EQ(dialog.windowTitle(), "Global parameters list");
  EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::Tool));
  EXPECT_EQ(dialog.LabelParameters->text(), "Enter one parameter per line");
  EXPECT_EQ(dialog.TBXItemOk->text(), "    &OK    ");
  QToolButton* ok = okButton(dialog);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->text(), "    &OK    ");
  EXPECT_EQ(dialog.MemoParameters->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(dialog.MemoParameters->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(ParametersDialogTest, OkGivesTheCleanedLines) {
  TFormRUVazodoParameters dialog(nullptr);
  dialog.SetParameterNames({"TWS", "TWA", "BS"});
  EXPECT_EQ(dialog.MemoParameters->toPlainText(), "TWS\nTWA\nBS");

  dialog.show();
  // 0 means neither accepted nor refused yet; QDialog::Accepted is 1.
  EXPECT_EQ(dialog.result(), 0);
  dialog.MemoParameters->setPlainText("TWS\nWind = 12\n\n   \nGîte\n");
  okButton(dialog)->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.isVisible());
  // The "=" becomes "_" and the blank lines are gone, as in the memo text functions.
  EXPECT_EQ(dialog.ParameterNames(), (std::vector<std::string>{"TWS", "Wind _ 12", "Gîte"}));

  // Showing it again clears the former answer.
  dialog.show();
  EXPECT_EQ(dialog.result(), 0);
  dialog.reject();
}

TEST_F(ParametersDialogTest, CommandGivesNamesOnlyWhenConfirmed) {
  QWidget owner;
  const std::vector<std::string> names = {"TWS", "TWA", "BS"};

  // The dialog is modal: act on it once its event loop runs.
  const auto whenShown = [](std::function<void(TFormRUVazodoParameters&)> act) {
    // A zero timer fires only once an event loop runs, which here is the dialog's own. The action
    // is captured by copy because it runs after whenShown has returned.
    QTimer::singleShot(0, [act] {
      auto* dialog = dynamic_cast<TFormRUVazodoParameters*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      act(*dialog);
    });
  };

  whenShown([&owner](TFormRUVazodoParameters& dialog) {
    EXPECT_EQ(dialog.parentWidget(), &owner);
    EXPECT_EQ(dialog.MemoParameters->toPlainText(), "TWS\nTWA\nBS");
    dialog.MemoParameters->setPlainText("BS\n = Heel = \n");
    dialog.TBXItemOk->trigger();
  });
  // This call blocks until the queued action closes the dialog, so whenShown has to come first.
  EXPECT_EQ(EditGlobalParameterNames(&owner, names), (std::vector<std::string>{"BS", "_ Heel _"}));

  whenShown([](TFormRUVazodoParameters& dialog) {
    dialog.MemoParameters->setPlainText("changed");
    dialog.reject();  // the close box or Escape
  });
  // nullopt marks a cancelled dialog, and the text changed before it is discarded.
  EXPECT_EQ(EditGlobalParameterNames(&owner, names), std::nullopt);
  // The dialog was freed with the command.
  EXPECT_TRUE(owner.findChildren<TFormRUVazodoParameters*>().isEmpty());
}
