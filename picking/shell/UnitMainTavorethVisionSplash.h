#pragma once
// The splash window: a borderless window on top of the others, centred on the
// main window, showing the program's picture (400 x 134 pixels) above a white
// panel with the version and the build's date. Shown without blocking at
// start, it closes and frees itself 2000 ms later; a click on the picture
// hides it at once. The same window serves as the modal about box, closed
// by a click on its picture.

#include <QDialog>

#include <functional>

class QLabel;
class QTimer;
class QWidget;

class TFormSplashRUVazodo : public QDialog {
 public:
  // A splash without owner, centred on p_centreOn (the screen's centre when
  // null). It frees itself through CloseSplash (deleteLater); a caller that
  // keeps it watches it with a QPointer.
  static TFormSplashRUVazodo* Create(QWidget* p_centreOn);

  ~TFormSplashRUVazodo() override;

  QLabel* ImageSplashOstrel;  // the picture, 400 x 134
  QLabel* LabelVersion;
  QLabel* LabelDate;
  QTimer* TimerClose;         // 2000 ms, stopped until ShowSplash

  // Fired when the window is freed.
  std::function<void()> f_OnDestroySplash;

  // Starts the timer and shows the window without blocking.
  void ShowSplash();
  // Shows the window modally until its picture is clicked.
  void ShowAbout();
  // Stops the timer, closes the window and frees it.
  void CloseSplash();
  // The timer's handler: closes the splash when the timer still runs.
  void TimerCloseTimer();
  // A mouse press on the picture: the about box closes, the splash hides
  // (its timer still frees it).
  void ImageSplashOstrelMouseDown();

 protected:
  bool eventFilter(QObject* p_watched, QEvent* p_event) override;

 private:
  explicit TFormSplashRUVazodo(QWidget* p_centreOn);
  void centreOn(QWidget* p_window);

  bool f_modal = false;
};
