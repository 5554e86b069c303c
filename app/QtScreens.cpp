/*
 * Lists the position and size of each screen, asking Qt anew at every call.
 */
#include "app/QtScreens.h"

#include <QGuiApplication>
#include <QScreen>

std::vector<MonitorBounds> TQtScreens::monitors() const {
  std::vector<MonitorBounds> result;
  const QScreen* primary = QGuiApplication::primaryScreen();
  const auto add = [&result](const QScreen* p_screen) {
    const QRect g = p_screen->geometry();
    result.push_back({g.left(), g.top(), g.width(), g.height()});
  };
  if (primary) add(primary);
  // The primary screen, if any, is already in the list; skipping it avoids a duplicate.
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen != primary) add(screen);
  return result;
}
