/*
 * Shows the state of a long computation in a fixed-size dialog. The base class holds the title,
 * text, range and position, and changed() copies them all into the widgets, which keep no state of
 * their own that matters. ScopedQtWorkProgress makes creerWorkProgressStatus build this dialog
 * while it lives.
 */
#include "app/UnitFormWorkProgressStatus.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>

#include <memory>
#include <utility>

namespace {

constexpr int kLargeur = 517;
constexpr int kHauteur = 130;
constexpr int kHauteurStatusBar = 19;

}  // namespace

TFormWorkProgressStatus::TFormWorkProgressStatus(QWidget* p_parent, t_horloge p_horloge)
    : QDialog(p_parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      t_WorkProgressStatus(std::move(p_horloge)),
      f_staticTextInfo(new QLabel(this)),
      f_progressBar(new QProgressBar(this)),
      f_statusBar(new QStatusBar(this)) {
  setFixedSize(kLargeur, kHauteur);
  f_staticTextInfo->move(32, 13);
  QFont police = f_staticTextInfo->font();
  police.setPixelSize(13);
  f_staticTextInfo->setFont(police);
  f_progressBar->setGeometry(16, 47, 473, 17);
  // A smooth bar: no text over it.
  f_progressBar->setTextVisible(false);
  f_statusBar->setSizeGripEnabled(false);
  // The status bar fills the bottom edge: its top is at 130 - 19 = 111.
  f_statusBar->setGeometry(0, kHauteur - kHauteurStatusBar, kLargeur, kHauteurStatusBar);
  // Without a primary screen the dialog keeps its default place.
  if (const QScreen* ecran = QGuiApplication::primaryScreen()) {
    move(ecran->availableGeometry().center() - rect().center());
  }
  // Fills the widgets from the base's initial state, so they are right before the first change.
  changed();
}

void TFormWorkProgressStatus::changed() {
  setWindowTitle(QString::fromStdString(title()));
  f_staticTextInfo->setText(QString::fromStdString(textInfo()));
  f_staticTextInfo->adjustSize();
  // The range first: the bar drops a value outside its current range.
  f_progressBar->setRange(min(), max());
  f_progressBar->setValue(position());
  f_statusBar->showMessage(QString::fromStdString(statusText()));
}

void TFormWorkProgressStatus::Show() { show(); }

void TFormWorkProgressStatus::Refresh() { repaint(); }

void TFormWorkProgressStatus::Close() { close(); }

ScopedQtWorkProgress::ScopedQtWorkProgress()
    : f_installee([]() -> std::unique_ptr<t_WorkProgressStatus> { return std::make_unique<TFormWorkProgressStatus>(); }) {}
