// Scene-description text, line by line as its reader walks it: frame and
// element lines give their codes, key lines go to an element record (the
// first byte chooses its kind), continued lines ("/" at the end) to the
// same key. A record read is then copied, as the scene copies it.
#include "fuzz/FuzzInput.h"
#include "scene/objects/Unit_SupportTriangu.h"
#include "scene/elements/kv_compiDecla.h"
#include "scene/objects/kv_objetsBase.h"

#include <memory>

namespace {

std::unique_ptr<t_pElt> recordOfKind(std::uint8_t kind) {
  switch (kind % 8) {
    case 0: return std::make_unique<t_pAncrage>();
    case 1: return std::make_unique<t_pCarre>();
    case 2: return std::make_unique<t_pCube>();
    case 3: return std::make_unique<t_pCone>();
    case 4: return std::make_unique<t_pTube>();
    case 5: return std::make_unique<t_pFichier>();
    case 6: return std::make_unique<t_pCable>();
    default: return std::make_unique<t_pSupportTriangu>();
  }
}

void readLines(FuzzInput& in, t_pElt& record) {
  t_parametre continued = t_parametre::pa_rien;
  bool more = false;
  while (!in.rest().empty()) {
    std::string line(in.takeUntil('\n'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (more) {
      more = false;
      (void)record.LireParamValueFromLigneFichierDES(continued, line, more);
      continue;
    }
    if (line.find('{') != std::string::npos) {
      (void)GetCodeTypeRepere(line);
      continue;
    }
    if (line.find('[') != std::string::npos) {
      (void)GetNomTypeElement(GetCodeTypeElement(line));
      continue;
    }
    continued = GetCodeParametre(line);
    if (continued != t_parametre::pa_rien) (void)record.LireParamValueFromLigneFichierDES(continued, line, more);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  std::unique_ptr<t_pElt> record = recordOfKind(in.byte());
  // A count past its kind's bound is refused by a typed error, which the
  // scene reader turns into the refusal of the description.
  try {
    readLines(in, *record);
  } catch (const ErreurCompteDES&) {
  }
  (void)record->get_copy();
  return 0;
}
