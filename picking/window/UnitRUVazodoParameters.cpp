/*
 * Shows a small modal dialog holding a plain-text memo and an OK toolbar item, and gives back the
 * list of names typed in it. EditGlobalParameterNames drives one round: it fills the memo, runs
 * the dialog, and reads the memo only after an accepted result. The conversion between names and
 * text is left to two helper functions, so the dialog keeps no list besides the memo's text.
 */
#include "picking/window/UnitRUVazodoParameters.h"

#include "picking/study/UnitRUVazodoParametersFile.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QToolBar>
#include <QVBoxLayout>

TFormRUVazodoParameters::TFormRUVazodoParameters(QWidget* p_owner)
    : QDialog(p_owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(QStringLiteral("Global parameters list"));
  setSizeGripEnabled(true);
  resize(260, 320);

  LabelParameters = new QLabel(QStringLiteral("Enter one parameter per line"), this);

  MemoParameters = new QPlainTextEdit(this);
  MemoParameters->setObjectName(QStringLiteral("MemoParameters"));
  MemoParameters->setLineWrapMode(QPlainTextEdit::NoWrap);
  MemoParameters->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  ToolBarOk = new QToolBar(this);
  ToolBarOk->setToolButtonStyle(Qt::ToolButtonTextOnly);
  const QString okCaption = QStringLiteral("    &OK    ");
  TBXItemOk = ToolBarOk->addAction(okCaption);
  // The tool button shows the icon text, which would otherwise lose the spaces.
  TBXItemOk->setIconText(okCaption);
  TBXItemOk->setObjectName(QStringLiteral("TBXItemOk"));
  connect(TBXItemOk, &QAction::triggered, this, [this] { TBXItemOkClick(); });

  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(ToolBarOk);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LabelParameters);
  // The stretch of 1 gives the memo the extra height when the dialog is resized.
  layout->addWidget(MemoParameters, 1);
  layout->addLayout(bottom);
}

void TFormRUVazodoParameters::SetParameterNames(const std::vector<std::string>& p_names) {
  MemoParameters->setPlainText(QString::fromStdString(ParameterNamesToMemoText(p_names)));
}

std::vector<std::string> TFormRUVazodoParameters::ParameterNames() const {
  return ParameterNamesFromMemoText(MemoParameters->toPlainText().toStdString());
}

// done hides the dialog and ends exec with Accepted, the one result that EditGlobalParameterNames
// takes as a confirmation.
void TFormRUVazodoParameters::TBXItemOkClick() { done(QDialog::Accepted); }

void TFormRUVazodoParameters::showEvent(QShowEvent* p_event) {
  setResult(0);
  QDialog::showEvent(p_event);
}

std::optional<std::vector<std::string>> EditGlobalParameterNames(QWidget* p_owner,
                                                                 const std::vector<std::string>& p_names) {
  TFormRUVazodoParameters dialog(p_owner);
  dialog.SetParameterNames(p_names);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // The dialog is hidden by now but still alive, so its memo can be read.
  return dialog.ParameterNames();
}
