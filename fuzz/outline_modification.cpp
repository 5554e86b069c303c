// One outline modification of a zone: eight bytes of date tag, then the
// record (curve kind, curve payload, mode, flag). The depth curve is
// sampled as the modified outline does; the record is written back at the
// tag, and a second reading and writing must give the same bytes.
#include "fuzz/FuzzInput.h"
#include "seams/outline/qb_modifContour.h"

#include <cstdlib>
#include <sstream>

namespace {

std::string ecrire(const t_modifContour& m, const t_chaine8& tag) {
  std::ostringstream out(std::ios::binary);
  m.ecrire_sur_stream(out, tag);
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const t_chaine8 tag = t_chaine8::depuis(std::string(in.take(8)));
  std::istringstream record(std::string(in.rest()), std::ios::binary);
  std::unique_ptr<t_modifContour> m;
  try {
    m = t_modifContour::loadfromStream(nullptr, record, tag);
  } catch (const ErreurModifContour&) {
    return 0;  // a damaged record: the zone tree refuses the load
  }
  for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) (void)m->courbe().Creux_a(t);
  try {
    const std::string premier = ecrire(*m, tag);
    std::istringstream relu(premier, std::ios::binary);
    if (ecrire(*t_modifContour::loadfromStream(nullptr, relu, tag), tag) != premier) std::abort();
  } catch (const ErreurModifContour&) {
    // Tags too old to be written: the program saves at the current one.
  }
  return 0;
}
