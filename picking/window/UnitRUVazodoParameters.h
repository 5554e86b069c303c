#pragma once
// The dialog "Global parameters list": the user edits the names of the global
// parameters, one per line, and confirms with the toolbar item "OK". Closing
// it any other way (the close box, Escape) changes nothing. The rules that
// turn the text into names are ParameterNamesFromMemoText
// (picking/study/UnitRUVazodoParametersFile.h).

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QPlainTextEdit;
class QShowEvent;
class QToolBar;

// A sizeable tool window, centred on its owner. The controls belong to the
// dialog (Qt parent ownership); the pointers stay valid while it lives.
class TFormRUVazodoParameters : public QDialog {
 public:
  explicit TFormRUVazodoParameters(QWidget* p_owner);

  QLabel* LabelParameters;          // "Enter one parameter per line"
  QPlainTextEdit* MemoParameters;   // one name per line; vertical scroll bar, no word wrap
  QToolBar* ToolBarOk;              // bottom right
  QAction* TBXItemOk;               // "    &OK    "

  // Fills the memo with the names, one per line.
  void SetParameterNames(const std::vector<std::string>& p_names);
  // The memo's lines with the dialog's cleaning rules applied.
  std::vector<std::string> ParameterNames() const;

  // Closes the dialog with the result OK.
  void TBXItemOkClick();

 protected:
  // FormShow: the modal result is cleared each time the dialog shows.
  void showEvent(QShowEvent* p_event) override;
};

// The command "Edit parameters list": shows the dialog modally over p_owner
// with the names and gives the new names when the user confirms with OK,
// nothing otherwise. The caller then saves the names and refills the editor.
std::optional<std::vector<std::string>> EditGlobalParameterNames(QWidget* p_owner,
                                                                 const std::vector<std::string>& p_names);
