#pragma once
// The progress window of long computations on screen: a small dialog with
// the information line, the bar and the status line of the window-less
// progress it extends. The program installs it as the maker of
// creerWorkProgressStatus.
#include "surface/ports/UnitWorkProgressStatus.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QStatusBar;

class TFormWorkProgressStatus final : public QDialog, public t_WorkProgressStatus {
 public:
  explicit TFormWorkProgressStatus(QWidget* p_parent = nullptr, t_horloge p_horloge = {});

  // Shown without blocking; Refresh repaints at once, since the computation
  // holds the thread and no event is pumped.
  void Show() override;
  void Refresh() override;
  void Close() override;

  QLabel* StaticTextInfo() const { return f_staticTextInfo; }
  QProgressBar* ProgressBar() const { return f_progressBar; }
  QStatusBar* StatusBar1() const { return f_statusBar; }

 protected:
  void changed() override;

 private:
  QLabel* f_staticTextInfo;
  QProgressBar* f_progressBar;
  QStatusBar* f_statusBar;
};

// Installs the dialog as the maker of the computations' progress windows
// for one scope.
class ScopedQtWorkProgress {
 public:
  ScopedQtWorkProgress();

 private:
  ScopedWorkProgressFactory f_installee;
};
