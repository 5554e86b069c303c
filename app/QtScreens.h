#pragma once
// The monitors of the desktop as Qt sees them, for platform/system/Screens.h.
#include "platform/system/Screens.h"

class TQtScreens final : public Screens {
 public:
  // Needs the application object; the primary screen comes first.
  std::vector<MonitorBounds> monitors() const override;
};
