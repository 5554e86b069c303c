// NTV files of panels in typed-point form read, written by the typed-point
// writer and read again: every panel comes back with its points, codes and
// texts within the file's decimals (input as the reader target takes it:
// the crossed-marks byte, then the file). The file holds closed outlines: an
// open one comes back closed on its own first point, and a second trip
// changes nothing but within one unit of the file's last decimal.
#include "fuzz/FuzzInput.h"
#include "fuzz/NtvTrip.h"
#include "fuzz/PanelTrip.h"
#include "fuzz/SilentDialogs.h"
#include "panels/list/qb_ntv.h"
#include "panels/panel/qb_liste_ImageBase.h"

#include <cmath>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

// One unit of the file's last decimal (1e-5 inch), in metres.
constexpr double kUnitePouce = 1e-5 * 0.0254;

using Panels = std::vector<std::unique_ptr<t_ImageBase>>;

// The panels written to an NTV file and read back; false when the writer
// refuses them.
bool trip(const Panels& panels, bool crossedMarks, Panels& back) {
  t_liste_ImageBase list;
  for (const auto& p : panels) list.AjouterSansCopier(std::make_unique<t_ImageBase>(*p));
  const std::string file = (tripFolder() / "panels.ntv").string();
  try {
    ecrireNTVListeImageBase(file, list, 5, 2);
  } catch (const std::invalid_argument&) {
    return false;
  }
  std::istringstream again(tripReadFile(file));
  back = tripReadNtv<t_ImageBase>(again, crossedMarks);
  return true;
}

// The panel as the file holds it: an open outline (its run of outline
// points does not end where it starts, or is one point) closed by its
// first point after its last.
t_ImageBase closed(const t_ImageBase& p) {
  t_ImageBase c(p);
  int first = 0;
  while (first < c.Count() && !estTipeContour(c.get_point(first).Tipe)) ++first;
  if (first == c.Count()) return c;
  int last = first;
  while (last + 1 < c.Count() && estTipeContour(c.get_point(last + 1).Tipe)) ++last;
  const t_pointKov start = c.get_point(first);
  const t_pointKov end = c.get_point(last);
  if (last == first || std::fabs(end.X - start.X) > 1e-8f || std::fabs(end.Y - start.Y) > 1e-8f) {
    c.Insere(last + 1, pointKov(kTipeContour, kModeSimple, start.X, start.Y));
  }
  return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  FuzzInput in(data, size);
  const bool crossedMarks = (in.byte() & 1) != 0;
  std::istringstream text{std::string(in.rest())};
  const Panels first = tripReadNtv<t_ImageBase>(text, crossedMarks);
  if (first.empty()) return 0;
  Panels second;
  if (!trip(first, crossedMarks, second)) return 0;
  tripSame(first.size() == second.size(), "the panel count");
  for (std::size_t i = 0; i < first.size(); ++i) {
    tripSamePanels(closed(*first[i]), *second[i], {1e-6, 1e-6, true, false});
    // Angles in degrees to three decimals.
    tripSameTexts(first[i]->liste_ecriture(), second[i]->liste_ecriture(), 1e-6, 1e-5);
  }
  Panels third;
  tripSame(trip(second, crossedMarks, third), "panels read from our own file into ones the writer refuses");
  tripSame(second.size() == third.size(), "the panel count of the second trip");
  for (std::size_t i = 0; i < second.size(); ++i) {
    // Within the file's precision: five decimals of an inch do not fall
    // on a float in metres, so a value can move by one printed unit on a
    // trip (plus the float's own grain), never further.
    tripSamePanels(*second[i], *third[i], {kUnitePouce, 2.4e-7, true, false});
    tripSameTexts(second[i]->liste_ecriture(), third[i]->liste_ecriture(), 0, 0);
  }
  return 0;
}
