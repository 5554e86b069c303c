// Section-curve payloads of the design core's streams. The first byte
// chooses the kind, the next eight are the stream's date tag, the rest is
// the payload; a curve read is then evaluated along its length.
#include "fuzz/FuzzInput.h"
#include "fuzz/SilentDialogs.h"
#include "geometry/curves/kv_CourbeBezier.h"
#include "geometry/curves/kv_CourbeCubik.h"
#include "geometry/curves/kv_CourbeParabole.h"
#include "geometry/curves/kv_CourbePolaire.h"

#include <sstream>

namespace {

template <class Courbe>
void readAndEvaluate(std::istream& payload, const t_chaine8& tag) {
  const t_vect3 p1{0.0f, 0.0f, 0.0f}, p2{0.0f, 1.0f, 0.0f};
  auto read = Courbe::loadfromStream_pse(payload, p1, p2, tag);
  if (!read) return;
  for (int i = 0; i <= 8; ++i) (void)read.courbe->Point_a(static_cast<float>(i) / 8.0f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  FuzzInput in(data, size);
  const std::uint8_t kind = in.byte() % 4;
  const t_chaine8 tag = t_chaine8::depuis(std::string(in.take(8)));
  std::istringstream payload(std::string(in.rest()));
  switch (kind) {
    case 0: readAndEvaluate<t_courbe_parabolik>(payload, tag); break;
    case 1: readAndEvaluate<t_courbe_cubik>(payload, tag); break;
    case 2: readAndEvaluate<t_courbe_bezier>(payload, tag); break;
    default: readAndEvaluate<t_courbe_spolaire>(payload, tag); break;
  }
  return 0;
}
