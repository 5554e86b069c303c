// Values typed in the user's units (feet and inches included) and unit
// identifiers. Two leading bytes choose the display unit and the kind of
// measure.
#include "fuzz/FuzzInput.h"
#include "geometry/text/UnitConversionUnite.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const auto unit = static_cast<t_Unite>(in.byte() % (TU_MS + 1));
  const auto kind = static_cast<t_TypeMesure>(in.byte() % (TM_TEXT + 1));
  int err = 0;
  const float v = texteVersValeurUnite(in.rest(), uniteInterneTypeMesure(kind), unit, kind, 0.0f, err);
  (void)v;
  t_Unite parsed = TU_MM;
  (void)identifiantVersUnite(in.rest(), parsed);
  return 0;
}
