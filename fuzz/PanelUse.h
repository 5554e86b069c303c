#pragma once
// What the cutting plan does first with a panel it has read: its frame, area
// and unit, so that a reader letting through points the panel cannot hold
// shows here.
#include "fuzz/SilentDialogs.h"
#include "panels/panel/qb_laizes.h"

#include <stdexcept>

inline void usePanel(t_ImageBase& panel) {
  panel.InitDessin();
  try {
    panel.Calcul_Unite();
  } catch (const std::invalid_argument&) {
    // A point that is not finite: the writers refuse it the same way.
  }
}

// Every panel of a list a multi-panel reader filled.
template <class List>
void usePanels(List& list) {
  for (int i = 0; i < list.Count(); ++i) usePanel(list.get_laize(i));
}
