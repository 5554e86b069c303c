/*
 * Builds and runs a small borderless dialog that serves either as a start-up splash or as a modal
 * about box. ShowSplash and ShowAbout set f_modal, which later decides whether a press on the
 * picture accepts the dialog or merely hides it. The splash ends through its timer, whose handler
 * goes to CloseSplash.
 */
#include "picking/shell/UnitMainTavorethVisionSplash.h"

#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kPictureWidth = 400;
constexpr int kPictureHeight = 134;
constexpr int kSplashMs = 2000;

}  // namespace

TFormSplashRUVazodo* TFormSplashRUVazodo::Create(QWidget* p_centreOn) {
  return new TFormSplashRUVazodo(p_centreOn);  // freed by CloseSplash
}

TFormSplashRUVazodo::TFormSplashRUVazodo(QWidget* p_centreOn)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  ImageSplashOstrel = new QLabel(this);
  ImageSplashOstrel->setFixedSize(kPictureWidth, kPictureHeight);
  ImageSplashOstrel->setAlignment(Qt::AlignCenter);
  ImageSplashOstrel->setText(QStringLiteral("Tavoreth-Vision"));
  QFont titleFont = ImageSplashOstrel->font();
  titleFont.setPointSize(24);
  titleFont.setBold(true);
  ImageSplashOstrel->setFont(titleFont);
  ImageSplashOstrel->setStyleSheet(QStringLiteral("background-color:#1c3f6e;color:white;"));
  // A QLabel has no click signal, so its mouse presses are caught in eventFilter.
  ImageSplashOstrel->installEventFilter(this);
  layout->addWidget(ImageSplashOstrel);

  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("PanelWhite"));
  panel->setStyleSheet(QStringLiteral("#PanelWhite{background-color:white;} QLabel{color:black;}"));
  auto* panelLayout = new QVBoxLayout(panel);
  LabelVersion = new QLabel(panel);
  LabelDate = new QLabel(panel);
  panelLayout->addWidget(LabelVersion);
  panelLayout->addWidget(LabelDate);
  layout->addWidget(panel);

  TimerClose = new QTimer(this);
  TimerClose->setInterval(kSplashMs);
  connect(TimerClose, &QTimer::timeout, this, [this] { TimerCloseTimer(); });

  adjustSize();
  centreOn(p_centreOn);
}

TFormSplashRUVazodo::~TFormSplashRUVazodo() {
  // The child widgets are deleted later, in the base destructors, so the labels still exist during
  // this call.
  if (f_OnDestroySplash) f_OnDestroySplash();
}

void TFormSplashRUVazodo::centreOn(QWidget* p_window) {
  QRect area;
  if (p_window != nullptr) area = p_window->frameGeometry();
  else if (const QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
  // A default QRect is invalid, so without a window or screen the dialog is not moved. With an
  // area 1000 wide from x = 0, center() gives 499 and a 400-wide dialog lands at x = 299.
  if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
}

void TFormSplashRUVazodo::ShowSplash() {
  f_modal = false;
  TimerClose->start();
  show();
}

void TFormSplashRUVazodo::ShowAbout() {
  f_modal = true;
  exec();
}

void TFormSplashRUVazodo::CloseSplash() {
  TimerClose->stop();
  close();
  // Deletion waits for the event loop, because the caller can be the timeout of TimerClose, a
  // child of this window.
  deleteLater();
}

void TFormSplashRUVazodo::TimerCloseTimer() {
  if (TimerClose->isActive()) CloseSplash();
}

void TFormSplashRUVazodo::ImageSplashOstrelMouseDown() {
  // hide() leaves the timer running, which is what later frees the splash.
  if (f_modal) accept();
  else hide();
}

bool TFormSplashRUVazodo::eventFilter(QObject* p_watched, QEvent* p_event) {
  if (p_watched == ImageSplashOstrel && p_event->type() == QEvent::MouseButtonPress) {
    ImageSplashOstrelMouseDown();
    return true;
  }
  return QDialog::eventFilter(p_watched, p_event);
}
