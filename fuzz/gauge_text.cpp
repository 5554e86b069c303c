// The gauge's "#Version 1.2" text, read into a gauge without sail; what it
// read, written by our writer and read again, must write the same lines.
#include "fuzz/FuzzInput.h"
#include "fuzz/Trip.h"
#include "sail/gauge/UnitGaugeParameters.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  std::istringstream flux{std::string(in.rest())};
  t_gaugeParameters g(nullptr, nullptr);
  if (!g.LoadGaugeFromStream(flux)) return 0;
  for (int k = 0; k < g.actions().Count(); ++k) (void)g.actions().getActionInfo(k);
  (void)g.supprimer_action(0, true);
  std::ostringstream ecrit;
  g.saveGaugeToStream(ecrit);
  std::istringstream relu(ecrit.str());
  t_gaugeParameters h(nullptr, nullptr);
  const t_resultatLecture r = h.LoadGaugeFromStream(relu);
  if (!r.ok) tripFail("the gauge into a text our reader refuses: " + r.description);
  tripSame(h.saveGaugeToStringList() == g.saveGaugeToStringList(), "the gauge's lines");
  return 0;
}
