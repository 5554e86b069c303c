/*
 * Finds the monitor nearest to a screen point and holds the monitor source that callers share. One
 * plain pointer names the installed source, and screens() falls back to a fixed single monitor
 * while it is null. ScopedScreens saves that pointer and puts it back, so nested scopes must end
 * in reverse order.
 */
#include "platform/system/Screens.h"

#include <cstdint>
#include <utility>

namespace {

constexpr MonitorBounds defaultMonitor{0, 0, 1920, 1080};

const Screens* installedScreens = nullptr;

// Distance along one axis from v to the span [start, start + size).
std::int64_t gap(std::int64_t v, std::int64_t start, std::int64_t size) {
  if (v < start) return start - v;
  // The last pixel inside: start 0 and size 1920 give 1919, so v = 1920 is 1 away. A size of zero
  // or less counts as one pixel.
  const std::int64_t last = start + (size > 0 ? size - 1 : 0);
  return v > last ? v - last : 0;
}

}  // namespace

FixedScreens::FixedScreens() : monitors_{defaultMonitor} {}

FixedScreens::FixedScreens(std::vector<MonitorBounds> monitors) : monitors_(std::move(monitors)) {
  if (monitors_.empty()) monitors_.push_back(defaultMonitor);
}

const Screens& screens() {
  static const FixedScreens fixed;
  return installedScreens != nullptr ? *installedScreens : fixed;
}

void setScreens(const Screens* installed) { installedScreens = installed; }

ScopedScreens::ScopedScreens(const Screens& installed) : previous_(installedScreens) {
  installedScreens = &installed;
}

ScopedScreens::~ScopedScreens() { installedScreens = previous_; }

MonitorBounds nearestMonitor(const Screens& from, int x, int y) {
  // Kept in a local because best points into it until the return copies the monitor out.
  const std::vector<MonitorBounds> monitors = from.monitors();
  if (monitors.empty()) return defaultMonitor;
  const MonitorBounds* best = nullptr;
  long double bestDistance = 0;  // squared; gaps reach 2^32, past a 64-bit square
  for (const MonitorBounds& m : monitors) {
    const auto dx = static_cast<long double>(gap(x, m.left, m.width));
    const auto dy = static_cast<long double>(gap(y, m.top, m.height));
    const long double distance = dx * dx + dy * dy;
    if (best == nullptr || distance < bestDistance) {
      best = &m;
      bestDistance = distance;
    }
  }
  return *best;
}
