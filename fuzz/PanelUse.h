#pragma once
// What the cutting plan does first with a panel it has read: its frame, area
// and unit, so that a reader letting through points the panel cannot hold
// shows here; and with a list a cutting file is read into.
#include "fuzz/SilentDialogs.h"
#include "panels/list/qb_ListeLaizes.h"
#include "panels/marking/qb_config_export.h"
#include "panels/panel/qb_laizes.h"

#include <cstdio>
#include <cstdlib>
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

// A cutting file read by a multi-panel reader into a new list, then every
// panel used. A file refused (one holding no panel, lines and points only;
// an HPGL scaling of no size) is an outcome, not a finding, but it must
// leave the list as it was: empty.
template <class Read>
void readAndUsePanels(Read read) {
  t_ListeImageBaseCanvas list;
  try {
    read(list);
  } catch (const t_erreurFichierLaizes&) {
    if (list.Count() == 0) return;
    std::fprintf(stderr, "a refused file left %d in the list\n", list.Count());
    std::abort();
  }
  usePanels(list);
}

// The export settings a multi-panel reader is given (HPGL, DXF), chosen by
// two bits of a selector: none, the default, "ISO gen", or one whose cuts
// have a tool of their own.
inline const t_config_export* settingsOfChoice(unsigned choice) {
  static const t_config_export ownCutTool = [] {
    t_config_export c = configExportISOgen;
    c.outilDecoupe = 3;
    return c;
  }();
  const t_config_export* const settings[] = {nullptr, &configExportDefaut, &configExportISOgen, &ownCutTool};
  return settings[choice % 4];
}
