#include "platform/system/Dialogs.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The standard dialog with Yes, No and Cancel: 75-pixel buttons 8 apart,
// starting 20 pixels from the left of a 300-pixel client area.
MessageDialogLayout yesNoCancel() {
  return {300, {{20, 80, 75, 25, "Yes"}, {103, 80, 75, 25, "No"}, {186, 80, 75, 25, "Cancel"}}};
}

}  // namespace

TEST(DialogsTest, TwoCaptionsRelabelAndMoveOnlyTheFirstTwoButtons) {
  const MessageDialogLayout out = relabelMessageButtons(yesNoCancel(), {80, 150}, {"Save", "Close without saving"});
  ASSERT_EQ(out.buttons.size(), 3u);
  EXPECT_EQ(out.buttons[0].caption, "Save");
  EXPECT_EQ(out.buttons[0].left, 20);  // the first keeps its place
  EXPECT_EQ(out.buttons[0].width, 80);
  EXPECT_EQ(out.buttons[1].caption, "Close without saving");
  EXPECT_EQ(out.buttons[1].left, 110);  // 10 right of 20 + 80
  EXPECT_EQ(out.buttons[1].width, 150);
  EXPECT_EQ(out.buttons[1].top, 80);
  // The third is left exactly as the standard dialog placed it.
  EXPECT_EQ(out.buttons[2].caption, "Cancel");
  EXPECT_EQ(out.buttons[2].left, 186);
  EXPECT_EQ(out.buttons[2].width, 75);
  // 110 + 150 + a right margin of 20 fits in 300: no widening.
  EXPECT_EQ(out.clientWidth, 300);
}

TEST(DialogsTest, ZeroOrMissingWidthKeepsTheStandardWidth) {
  const MessageDialogLayout out = relabelMessageButtons(yesNoCancel(), {0}, {"Replace", "Add", "Later"});
  EXPECT_EQ(out.buttons[0].width, 75);
  EXPECT_EQ(out.buttons[1].width, 75);
  EXPECT_EQ(out.buttons[1].left, 105);
  EXPECT_EQ(out.buttons[2].width, 75);
  EXPECT_EQ(out.buttons[2].left, 190);
  EXPECT_EQ(out.buttons[2].caption, "Later");
  // Right edge 265 plus the left offset 20 is 285: still fits.
  EXPECT_EQ(out.clientWidth, 300);
}

TEST(DialogsTest, ClientWidensToAMarginEqualToTheLeftOne) {
  const MessageDialogLayout out = relabelMessageButtons(yesNoCancel(), {100, 200}, {"A", "B"});
  // Last relabelled button: 130 + 200 = 330; plus 20.
  EXPECT_EQ(out.clientWidth, 350);
  const MessageDialogLayout none = relabelMessageButtons(yesNoCancel(), {500}, {});
  EXPECT_EQ(none.clientWidth, 300);
  EXPECT_EQ(none.buttons[0].width, 75);
}

TEST(DialogsTest, ScriptedAnswersComeInOrderAndRequestsAreKept) {
  ScriptedDialogs script;
  script.answerMessage(ModalResult::No);
  script.answerInput(std::nullopt);
  script.answerFile(std::filesystem::path("/tmp/a.viz"));
  ScopedDialogs installed(script);

  dialogs().showMessage("Done");
  EXPECT_EQ(dialogs().messageDialog({"Load?", MsgDlgType::Confirmation, {MsgDlgBtn::Yes, MsgDlgBtn::No}, {}, {}}),
            ModalResult::No);
  EXPECT_EQ(dialogs().inputBox({"Point size", "Enter the size of the points", "3"}), "3");
  EXPECT_EQ(dialogs().saveFile({"", "/tmp", "a.viz", "*.viz|*.viz", {}}), std::filesystem::path("/tmp/a.viz"));
  EXPECT_EQ(script.pendingAnswers(), 0u);

  ASSERT_EQ(script.calls().size(), 4u);
  EXPECT_EQ(script.calls()[0].kind, ScriptedDialogs::Kind::Message);
  EXPECT_EQ(script.calls()[0].text, "Done");
  EXPECT_EQ(script.calls()[1].message.text, "Load?");
  EXPECT_EQ(script.calls()[2].input.prompt, "Enter the size of the points");
  EXPECT_EQ(script.calls()[3].kind, ScriptedDialogs::Kind::SaveFile);
  EXPECT_EQ(script.calls()[3].file.fileName, "a.viz");
}

TEST(DialogsTest, UnscriptedOrImpossibleAnswersThrow) {
  ScriptedDialogs script;
  EXPECT_THROW(dialogs(), std::logic_error);  // nothing installed
  ScopedDialogs installed(script);
  const MessageDialogRequest yesNo{"?", MsgDlgType::Confirmation, {MsgDlgBtn::Yes, MsgDlgBtn::No}, {}, {}};
  EXPECT_THROW(dialogs().messageDialog(yesNo), std::logic_error);
  script.answerFile(std::nullopt);
  EXPECT_THROW(dialogs().messageDialog(yesNo), std::logic_error);  // next answer is for a file dialog
  EXPECT_EQ(dialogs().openFile({}), std::nullopt);
  script.answerMessage(ModalResult::Ok);
  EXPECT_THROW(dialogs().messageDialog(yesNo), std::logic_error);  // no OK button
  // Escape dismisses any question: Cancel needs no Cancel button.
  script.answerMessage(ModalResult::Cancel);
  EXPECT_EQ(dialogs().messageDialog(yesNo), ModalResult::Cancel);
}

TEST(DialogsTest, WhileAskingRunsWithTheDialogOpenBeforeItsAnswer) {
  ScriptedDialogs script;
  ScopedDialogs installed(script);
  std::vector<std::string> seen;
  script.whileAsking = [&](const ScriptedDialogs::Call& p_call) {
    seen.push_back(p_call.kind == ScriptedDialogs::Kind::Message ? p_call.text : p_call.message.text);
    EXPECT_EQ(script.pendingAnswers(), p_call.kind == ScriptedDialogs::Kind::Message ? 0u : 1u);
  };
  script.answerMessage(ModalResult::Yes);
  dialogs().messageDialog({"Sure?", MsgDlgType::Confirmation, {MsgDlgBtn::Yes, MsgDlgBtn::No}, {}, {}});
  dialogs().showMessage("Done");
  EXPECT_EQ(seen, (std::vector<std::string>{"Sure?", "Done"}));
}

TEST(DialogsTest, ColourDialogsAreScriptedLikeTheOthers) {
  ScriptedDialogs script;
  script.answerColor(0x0000FFu);
  script.answerColor(std::nullopt);
  ScopedDialogs installed(script);
  EXPECT_EQ(dialogs().chooseColor({0x123456u}), std::optional<std::uint32_t>(0x0000FFu));
  EXPECT_EQ(dialogs().chooseColor({}), std::nullopt);
  ASSERT_EQ(script.calls().size(), 2u);
  EXPECT_EQ(script.calls()[0].kind, ScriptedDialogs::Kind::Color);
  EXPECT_EQ(script.calls()[0].color.initial, 0x123456u);
  EXPECT_THROW(dialogs().chooseColor({}), std::logic_error);  // nothing scripted
}

TEST(DialogsTest, ButtonsAnswerTheStoredModalResults) {
  EXPECT_EQ(static_cast<int>(modalResultOf(MsgDlgBtn::Yes)), 6);
  EXPECT_EQ(static_cast<int>(modalResultOf(MsgDlgBtn::No)), 7);
  EXPECT_EQ(static_cast<int>(modalResultOf(MsgDlgBtn::Cancel)), 2);
  EXPECT_EQ(static_cast<int>(modalResultOf(MsgDlgBtn::OK)), 1);
  EXPECT_EQ(modalResultOf(MsgDlgBtn::Help), ModalResult::None);
  // A set lays its buttons out in the standard order whatever the listing.
  const MsgDlgButtons set{MsgDlgBtn::Cancel, MsgDlgBtn::Yes, MsgDlgBtn::No};
  EXPECT_EQ(*set.begin(), MsgDlgBtn::Yes);
  EXPECT_EQ(*set.rbegin(), MsgDlgBtn::Cancel);
}

// Dialogs that only count the busy cursor's depth.
class CurseurOccupe final : public QuietDialogs {
 public:
  void showBusy(bool busy) override { profondeur += busy ? 1 : -1; }
  int profondeur = 0;
};

TEST(DialogsTest, TheBusyCursorNestsAndNeedsNoDialogs) {
  { BusyCursor sansDialogues; }  // nothing installed: nothing to show, no throw
  CurseurOccupe curseur;
  ScopedDialogs installes(curseur);
  {
    BusyCursor externe;
    EXPECT_EQ(curseur.profondeur, 1);
    {
      BusyCursor interne;
      EXPECT_EQ(curseur.profondeur, 2);
    }
    EXPECT_EQ(curseur.profondeur, 1);
  }
  EXPECT_EQ(curseur.profondeur, 0);
  // The scripted answerer shows none and records nothing for it.
  ScriptedDialogs scripte;
  ScopedDialogs scripteInstalle(scripte);
  { BusyCursor occupe; }
  EXPECT_TRUE(scripte.calls().empty());
}

// One action says each message once, all together at its end; a question
// asked meanwhile comes after what was told before it, and an action
// within another leaves the telling to the outer one.
TEST(DialogsTest, GatheredMessagesSayEachTextOnceWhenTheActionEnds) {
  { GatheredMessages sansDialogues; }  // nothing installed: nothing to gather, no throw
  ScriptedDialogs scripte;
  ScopedDialogs installes(scripte);
  {
    GatheredMessages action;
    dialogs().showMessage("A");
    {
      GatheredMessages interne;
      dialogs().showMessage("B");
      dialogs().showMessage("A");
    }
    EXPECT_TRUE(scripte.calls().empty()) << "told before the action ended";
    dialogs().showMessage("B");
  }
  ASSERT_EQ(scripte.calls().size(), 1u);
  EXPECT_EQ(scripte.calls()[0].text, "A\n\nB");

  scripte.answerMessage(ModalResult::Yes);
  {
    GatheredMessages action;
    dialogs().showMessage("C");
    EXPECT_EQ(dialogs().messageDialog({"Go on?", MsgDlgType::Confirmation, {MsgDlgBtn::Yes, MsgDlgBtn::No}, {}, {}}),
              ModalResult::Yes);
    dialogs().showMessage("C");  // told already in this action
    dialogs().showMessage("D");
  }
  ASSERT_EQ(scripte.calls().size(), 4u);
  EXPECT_EQ(scripte.calls()[1].text, "C");
  EXPECT_EQ(scripte.calls()[2].kind, ScriptedDialogs::Kind::MessageDialog);
  EXPECT_EQ(scripte.calls()[3].text, "D");
  EXPECT_EQ(&dialogs(), &scripte) << "the dialogs put back";

  // Each action says it again; a message told while the action unwinds
  // from an error is still shown.
  try {
    GatheredMessages action;
    dialogs().showMessage("D");
    throw std::runtime_error("refused");
  } catch (const std::runtime_error&) {
  }
  ASSERT_EQ(scripte.calls().size(), 5u);
  EXPECT_EQ(scripte.calls()[4].text, "D");

  // A part of the action undone drops what it told, unless shown already.
  EXPECT_EQ(GatheredMessages::told(), 0u);
  scripte.answerMessage(ModalResult::Yes);
  {
    GatheredMessages action;
    dialogs().showMessage("E");
    const std::size_t avant = GatheredMessages::told();
    EXPECT_EQ(avant, 1u);
    dialogs().showMessage("F");
    (void)dialogs().messageDialog({"Go on?", MsgDlgType::Confirmation, {MsgDlgBtn::Yes, MsgDlgBtn::No}, {}, {}});
    dialogs().showMessage("G");
    dialogs().showMessage("E");  // told before the mark: kept
    GatheredMessages::forgetSince(avant);
    dialogs().showMessage("G");  // forgotten: may be told again
  }
  ASSERT_EQ(scripte.calls().size(), 8u);
  EXPECT_EQ(scripte.calls()[5].text, "E\n\nF");
  EXPECT_EQ(scripte.calls()[7].text, "G");
}
