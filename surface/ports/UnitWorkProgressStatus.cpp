/*
 * Holds the range, position and texts of a progress bar and hands out new progress objects through
 * one replaceable maker. Methods that alter what a window shows store the new state first and then
 * call changed(), so an override reads current values. The time estimate counts from construction
 * or the last Start; initialize does not restart it.
 */
#include "surface/ports/UnitWorkProgressStatus.h"

#include "geometry/text/TextTools.h"

#include <algorithm>
#include <utility>

namespace {

// Built on first call, so a maker can be installed even while other statics are being initialised.
t_fabriqueWorkProgress& fabriqueInstallee() {
  static t_fabriqueWorkProgress fabrique;
  return fabrique;
}

}  // namespace

t_WorkProgressStatus::t_WorkProgressStatus(t_horloge p_horloge) : f_horloge(std::move(p_horloge)) {
  if (!f_horloge) f_horloge = [] { return std::chrono::steady_clock::now(); };
  f_start = f_horloge();
}

void t_WorkProgressStatus::initialize(int p_min, int p_max, const std::string& p_title) {
  f_min = p_min;
  f_max = p_max;
  f_position = p_min;
  f_title = p_title;
  changed();
}

void t_WorkProgressStatus::garderPositionDansBornes() {
  // std::clamp needs ordered limits. Moving 0..100 to 200..300 from position 50, setMin(200)
  // leaves 50 alone and setMax(300) then lifts it to 200.
  if (f_min <= f_max) f_position = std::clamp(f_position, f_min, f_max);
}

void t_WorkProgressStatus::setMin(int p_value) {
  f_min = p_value;
  garderPositionDansBornes();
  changed();
}

void t_WorkProgressStatus::setMax(int p_value) {
  f_max = p_value;
  garderPositionDansBornes();
  changed();
}

void t_WorkProgressStatus::setPosition(int p_value) {
  if (p_value < f_min || p_value > f_max) return;
  f_position = p_value;
  // At the minimum no step is done: this avoids a division by zero and keeps the previous status
  // text. With range 0..10, position 4 after 8000 ms gives 6 * 8000 / 4 = 12000 ms left.
  if (f_show_remaining_time && p_value - f_min > 0) {
    using std::chrono::milliseconds;
    const auto ecoule = std::chrono::duration_cast<milliseconds>(f_horloge() - f_start);
    // In long long: a long run times many steps overflows an int of
    // milliseconds.
    const long long restant =
        static_cast<long long>(f_max - f_position) * ecoule.count() / static_cast<long long>(p_value - f_min);
    f_statusText = texteTempsRestant(milliseconds(restant));
  }
  changed();
}

bool t_WorkProgressStatus::incr() {
  if (f_position >= f_max) return false;
  ++f_position;
  changed();
  return true;
}

bool t_WorkProgressStatus::decr() {
  if (f_position <= 0 || f_position <= f_min) return false;
  --f_position;
  changed();
  return true;
}

void t_WorkProgressStatus::setTextInfo(const std::string& p_text) {
  f_textInfo = p_text;
  changed();
}

void t_WorkProgressStatus::setTitle(const std::string& p_text) {
  f_title = p_text;
  changed();
}

void t_WorkProgressStatus::Start() { f_start = f_horloge(); }

void t_WorkProgressStatus::setShowRemainingTime(bool p_value) { f_show_remaining_time = p_value; }

std::string texteTempsRestant(std::chrono::milliseconds p_restant) {
  // A negative time counts as 0 and part seconds are dropped: 125900 ms gives 2 minutes 5
  // secondes.
  const long long secondesTotales = std::max<long long>(p_restant.count(), 0) / 1000;
  const auto minutes = static_cast<std::int32_t>((secondesTotales / 60) % 60);
  const auto secondes = static_cast<std::int32_t>(secondesTotales % 60);
  std::string texte;
  if (minutes != 0) texte += " " + entierVersChaine(minutes) + " minutes";
  texte += " " + entierVersChaine(secondes) + " secondes";
  return "Remaining Time : " + texte;
}

std::unique_ptr<t_WorkProgressStatus> creerWorkProgressStatus() {
  const t_fabriqueWorkProgress& fabrique = fabriqueInstallee();
  if (fabrique) {
    // A maker that returns null falls through to the window-less progress.
    if (auto progression = fabrique()) return progression;
  }
  return std::make_unique<t_WorkProgressStatus>();
}

void setWorkProgressFactory(t_fabriqueWorkProgress p_fabrique) { fabriqueInstallee() = std::move(p_fabrique); }

ScopedWorkProgressFactory::ScopedWorkProgressFactory(t_fabriqueWorkProgress p_fabrique)
    : f_precedente(std::exchange(fabriqueInstallee(), std::move(p_fabrique))) {}

// Nested scopes must end in reverse order; a maker installed meanwhile is replaced here.
ScopedWorkProgressFactory::~ScopedWorkProgressFactory() { fabriqueInstallee() = std::move(f_precedente); }
