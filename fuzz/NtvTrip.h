#pragma once
// The panels of an NTV file (its header line, then panels up to the file's
// end record), as the cutting plan reads them.
#include "panels/panel/qb_laizes.h"

#include <istream>
#include <memory>
#include <string>
#include <vector>

template <class Panel>
std::vector<std::unique_ptr<Panel>> tripReadNtv(std::istream& text, bool crossedMarks) {
  std::vector<std::unique_ptr<Panel>> panels;
  std::string header;
  std::getline(text, header);
  for (int n = 0; n < 1000; ++n) {
    auto panel = std::make_unique<Panel>();
    bool end = false;
    if (!panel->lire_Laizes_ntv(text, 0, crossedMarks, end, false)) return {};
    if (end) break;
    panels.push_back(std::move(panel));
  }
  return panels;
}
