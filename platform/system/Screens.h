#pragma once
// Monitor geometry as the rest of the system sees it: the bounds of each
// monitor of the desktop, in screen pixels (y down, the primary monitor's
// top-left corner at 0, 0). The program installs the toolkit's screens once;
// until then, and in tests unless they install their own, one monitor of a
// fixed size stands in.

#include <vector>

// One monitor's bounds in screen pixels.
struct MonitorBounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const MonitorBounds&, const MonitorBounds&) = default;
};

class Screens {
 public:
  virtual ~Screens() = default;
  // The monitors, the primary one first.
  virtual std::vector<MonitorBounds> monitors() const = 0;
};

// A fixed set of monitors; by default one 1920 x 1080 monitor at 0, 0.
class FixedScreens final : public Screens {
 public:
  FixedScreens();
  // An empty list stands for the default monitor.
  explicit FixedScreens(std::vector<MonitorBounds> monitors);
  std::vector<MonitorBounds> monitors() const override { return monitors_; }

 private:
  std::vector<MonitorBounds> monitors_;
};

// The installed screens; a FixedScreens() when none is installed.
const Screens& screens();

// Installs screens (not owned; must outlive their use); nullptr goes back to
// the fixed default.
void setScreens(const Screens* installed);

// Installs screens for one scope and puts back the previous ones after it.
class ScopedScreens {
 public:
  explicit ScopedScreens(const Screens& installed);
  ~ScopedScreens();
  ScopedScreens(const ScopedScreens&) = delete;
  ScopedScreens& operator=(const ScopedScreens&) = delete;

 private:
  const Screens* previous_;
};

// The monitor that holds the point, or else the one nearest to it (the
// first of equally near ones); the fixed default monitor when the list is
// empty.
MonitorBounds nearestMonitor(const Screens& from, int x, int y);
