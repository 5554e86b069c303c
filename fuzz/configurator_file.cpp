// The sail-specification configurator file, read whole; a model read is
// asked for a file as the order records ask it, then written at the current
// tag with its pictures and workbooks from memory, read and written again:
// both writes the same.
#include "fuzz/FuzzInput.h"
#include "fuzz/Trip.h"
#include "sail/configurator/UnitAgentConfiguratorModel.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

std::string ecrire(t_ListeSailSpec& m) {
  std::ostringstream o;
  m.SaveListeSailSpecToStream(o, t_chaine8::depuis(t_ListeSailSpec::kVersionCourante), true, "", 0);
  return o.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  std::istringstream flux{std::string(in.rest())};
  t_ListeSailSpec m(true);
  if (!m.LoadListeSailSpecFromStream(flux)) return 0;
  for (const auto& s : m) {
    std::vector<std::string> valeurs;
    for (const auto& p : s->f_listeParams) valeurs.push_back(p->f_Options.empty() ? "" : p->f_Options.front());
    for (const auto& r : s->f_listeSailElemLoadingRule) (void)r->GetFilenameFromValues(s->f_listeParams, valeurs);
  }
  const std::string premier = ecrire(m);
  std::istringstream relu(premier);
  t_ListeSailSpec n(true);
  const t_resultatLecture r = n.LoadListeSailSpecFromStream(relu);
  if (!r.ok) tripFail("our own write into one that does not read: " + r.description);
  tripSame(ecrire(n) == premier, "the bytes a second write gives");
  return 0;
}
