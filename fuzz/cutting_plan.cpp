// A cutting-plan block: a selector byte (the plan's kind, in the order a
// sail makes them), a date tag, then the payload, read on fake zone trees
// (whose record is a length and a text) for a sail on a flat mould with its
// battens plan. A record accepted is written back at its tag and read
// again: the same outline flag, tree record and panel identities as read;
// written again it gives the first write's bytes.
#include "fuzz/FuzzInput.h"
#include "fuzz/SilentDialogs.h"
#include "fuzz/Trip.h"
#include "seams/plan/kv_PlanDeCoupe.h"
#include "seams/tests/PlanDeCoupeEssai.h"

#include <sstream>

namespace {

std::unique_ptr<t_plan_de_coupe> lire(essai_plans::VoileLattes& p_voile, int p_type, const std::string& p_octets,
                                      const t_chaine8& p_tag) {
  std::istringstream in(p_octets);
  return t_plan_de_coupe::LoadFromStream(&p_voile.voile, p_type, in, p_tag, p_voile.fabrique);
}

// What a plan read holds: its outline flag, its tree's record, the
// identities of its earlier panels.
void memePlan(const t_plan_de_coupe& a, const t_plan_de_coupe& b) {
  tripSame(a.useOutlineWithNegatives() == b.useOutlineWithNegatives(), "the outline-with-negatives flag");
  const auto texte = [](const t_plan_de_coupe& p) {
    return dynamic_cast<const essai_plans::ArbreEssai&>(*p.arbre_zones()).texte;
  };
  tripSame(texte(a) == texte(b), "the zone tree's record");
  const t_liste_InfopanneauxOld& x = a.infoPanneauxOld();
  const t_liste_InfopanneauxOld& y = b.infoPanneauxOld();
  tripSame(x.Count() == y.Count(), "the panel identity count");
  for (int i = 0; i < x.Count(); ++i) tripSame(x.GetInfo(i) == y.GetInfo(i), "panel identity " + std::to_string(i));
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
  const auto relu = lire(voile, type, premier, tag);
  memePlan(*plan, *relu);
  tripSame(ecrire(*relu, tag) == premier, "the bytes of a second write");
  return 0;
}
