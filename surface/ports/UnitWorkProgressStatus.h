#pragma once
// The progress window of long computations, without its window: the bar's
// range and position, the title, the information line and the status line
// with the remaining-time estimate. A computation creates one through
// creerWorkProgressStatus, which the program points at its dialog; with
// nothing installed the computation gets this window-less one. Tests install
// a recorder.
//
// The computation runs on the user-interface thread and refreshes the
// window itself after each update: the window repaints but pumps no events.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class t_WorkProgressStatus {
 public:
  using t_horloge = std::function<std::chrono::steady_clock::time_point()>;

  // The caption a window shows until a title is set.
  static constexpr const char* kTitreInitial = "FormWorkProgressStatus";

  // p_horloge gives the current time (the steady clock when empty).
  explicit t_WorkProgressStatus(t_horloge p_horloge = {});
  virtual ~t_WorkProgressStatus() = default;
  t_WorkProgressStatus(const t_WorkProgressStatus&) = delete;
  t_WorkProgressStatus& operator=(const t_WorkProgressStatus&) = delete;

  // Range [p_min, p_max], position p_min, caption p_title.
  virtual void initialize(int p_min, int p_max, const std::string& p_title);
  // The bar's limits; the position is kept within them, as a bar does.
  virtual void setMin(int p_value);
  virtual void setMax(int p_value);
  // A value outside [min, max] is ignored. Otherwise the bar takes it and,
  // when the remaining time is shown and a step is done, the status line
  // tells the time left at the pace since Start.
  virtual void setPosition(int p_value);
  // One step up while below the maximum, one down while above 0 (and the
  // minimum); true when the position moved.
  virtual bool incr();
  virtual bool decr();
  virtual void setTextInfo(const std::string& p_text);
  virtual void setTitle(const std::string& p_text);
  // The timing of the estimate starts now.
  virtual void Start();
  virtual void setShowRemainingTime(bool p_value);

  // The window's life; a window-less progress has nothing to show.
  virtual void Show() {}
  virtual void Refresh() {}
  virtual void Close() {}

  int min() const { return f_min; }
  int max() const { return f_max; }
  int position() const { return f_position; }
  bool ShowRemainingTime() const { return f_show_remaining_time; }
  const std::string& title() const { return f_title; }
  const std::string& textInfo() const { return f_textInfo; }
  const std::string& statusText() const { return f_statusText; }

 protected:
  // Called after every change of what the window shows.
  virtual void changed() {}

 private:
  void garderPositionDansBornes();

  t_horloge f_horloge;
  int f_min = 0;
  int f_max = 100;
  int f_position = 0;
  bool f_show_remaining_time = false;
  std::chrono::steady_clock::time_point f_start;
  std::string f_title = kTitreInitial;
  std::string f_textInfo = "--";
  std::string f_statusText;
};

// The status line for a remaining time: "Remaining Time : " then
// " M minutes" when M is not 0, then " S secondes"; hours are not shown.
std::string texteTempsRestant(std::chrono::milliseconds p_restant);

using t_fabriqueWorkProgress = std::function<std::unique_ptr<t_WorkProgressStatus>()>;

// A new progress from the installed maker, or a window-less one.
std::unique_ptr<t_WorkProgressStatus> creerWorkProgressStatus();
// Installs the maker (empty: none).
void setWorkProgressFactory(t_fabriqueWorkProgress p_fabrique);

// Installs a maker for one scope and puts back the previous one after it.
class ScopedWorkProgressFactory {
 public:
  explicit ScopedWorkProgressFactory(t_fabriqueWorkProgress p_fabrique);
  ~ScopedWorkProgressFactory();
  ScopedWorkProgressFactory(const ScopedWorkProgressFactory&) = delete;
  ScopedWorkProgressFactory& operator=(const ScopedWorkProgressFactory&) = delete;

 private:
  t_fabriqueWorkProgress f_precedente;
};
