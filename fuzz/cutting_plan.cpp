// A cutting-plan block: a selector byte (the plan's kind, in the order a
// sail makes them), a date tag, then the payload, read on fake zone trees
// (whose record is a length and a text) for a sail on a flat mould with its
// battens plan. A record accepted is written back at its tag, read again
// and written again: both writes are the same.
#include "fuzz/FuzzInput.h"
#include "fuzz/SilentDialogs.h"
#include "seams/plan/kv_PlanDeCoupe.h"
#include "seams/tests/PlanDeCoupeEssai.h"

#include <cstdlib>
#include <sstream>

namespace {

std::unique_ptr<t_plan_de_coupe> lire(essai_plans::VoileLattes& p_voile, int p_type, const std::string& p_octets,
                                      const t_chaine8& p_tag) {
  std::istringstream in(p_octets);
  return t_plan_de_coupe::LoadFromStream(&p_voile.voile, p_type, in, p_tag, p_voile.fabrique);
}

std::string ecrire(const t_plan_de_coupe& p_plan, const t_chaine8& p_tag) {
  std::ostringstream out;
  p_plan.ecrire_sur_stream(out, p_tag);
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  static essai_plans::VoileLattes voile;
  voile.fabrique.journal.clear();
  FuzzInput in(data, size);
  const int type = essai_plans::kOrdrePlans[in.byte() % 5];
  const t_chaine8 tag = t_chaine8::depuis(std::string(in.take(8)));
  std::unique_ptr<t_plan_de_coupe> plan;
  try {
    plan = lire(voile, type, std::string(in.rest()), tag);
  } catch (const ErreurBlocPlanDeCoupe&) {
    return 0;  // a damaged block is refused: the sail file reports it
  } catch (const essai_plans::ErreurArbreEssai&) {
    return 0;
  }
  const std::string premier = ecrire(*plan, tag);
  const std::string second = ecrire(*lire(voile, type, premier, tag), tag);
  if (second != premier) std::abort();
  return 0;
}
