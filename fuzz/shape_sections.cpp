// Horizontal sections of the sail outline in a stream: the first byte
// chooses the record (0 the current one, 1 the legacy one), the next eight
// are the stream's date tag, the rest is the record.
#include "fuzz/FuzzInput.h"
#include "fuzz/SilentDialogs.h"
#include "surface/shape/kv_elements_shape.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  FuzzInput in(data, size);
  const bool legacy = (in.byte() & 1) != 0;
  const t_chaine8 tag = t_chaine8::depuis(std::string(in.take(8)));
  std::istringstream record(std::string(in.rest()));
  const t_vect3 p1{0.0f, 0.0f, 0.0f}, p2{1.0f, 0.0f, 0.0f};
  auto read = legacy ? t_Profil::loadfromFile_pse(record, p1, p2, tag) : t_Profil::loadfromStream_pse(record, p1, p2, tag);
  if (read) {
    for (int i = 0; i <= 8; ++i) (void)read.courbe->Point_a(static_cast<float>(i) / 8.0f);
  }
  return 0;
}
