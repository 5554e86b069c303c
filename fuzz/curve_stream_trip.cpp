// Section-curve payloads read, written at the same tag and read again: the
// payload written twice is the same, and the curve passes through the same
// points. Input as the reader target takes it: kind byte, tag, payload.
#include "fuzz/FuzzInput.h"
#include "fuzz/SilentDialogs.h"
#include "fuzz/Trip.h"
#include "geometry/curves/kv_CourbeBezier.h"
#include "geometry/curves/kv_CourbeCubik.h"
#include "geometry/curves/kv_CourbeParabole.h"
#include "geometry/curves/kv_CourbePolaire.h"

#include <sstream>

namespace {

template <class Courbe>
void trip(const std::string& payload, const t_chaine8& tag) {
  const t_vect3 p1{0.0f, 0.0f, 0.0f}, p2{0.0f, 1.0f, 0.0f};
  std::istringstream in(payload);
  auto first = Courbe::loadfromStream_pse(in, p1, p2, tag);
  if (!first) return;
  std::ostringstream once;
  first.courbe->ecrire_sur_stream(once, tag);
  std::istringstream again(once.str());
  auto second = Courbe::loadfromStream_pse(again, p1, p2, tag);
  tripSame(static_cast<bool>(second), "a readable payload into one refused");
  std::ostringstream twice;
  second.courbe->ecrire_sur_stream(twice, tag);
  tripSame(once.str() == twice.str(), "the payload written again");
  for (int i = 0; i <= 8; ++i) {
    const float t = static_cast<float>(i) / 8.0f;
    const t_vect3 a = first.courbe->Point_a(t);
    const t_vect3 b = second.courbe->Point_a(t);
    tripSame(tripNear(a.x, b.x, 0) && tripNear(a.y, b.y, 0) && tripNear(a.z, b.z, 0),
             "the point at " + std::to_string(t));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  FuzzInput in(data, size);
  const std::uint8_t kind = in.byte() % 4;
  const t_chaine8 tag = t_chaine8::depuis(std::string(in.take(8)));
  const std::string payload(in.rest());
  switch (kind) {
    case 0: trip<t_courbe_parabolik>(payload, tag); break;
    case 1: trip<t_courbe_cubik>(payload, tag); break;
    case 2: trip<t_courbe_bezier>(payload, tag); break;
    default: trip<t_courbe_spolaire>(payload, tag); break;
  }
  return 0;
}
