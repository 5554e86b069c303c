/*
 * Makes the sail's block-stored parts, either new or read from a stream, and hands each one back
 * as an owned base pointer. Both routes to a cutting plan pass it the shared tree maker of
 * fabriqueArbres(). The plan borrows that maker, which stays alive as a static for the rest of the
 * program.
 */
#include "sail/voile/kv_blocsVoileSk.h"

#include "sail/voile/kv_partiesVoileSk.h"
#include "sail/voile/kv_proprietesVoile.h"
#include "seams/plan/kv_PlanDeCoupe.h"
#include "zones/tree/kv_groupeTissu.h"
#include "zones/tree/kv_zonesFabrique.h"

std::unique_ptr<t_partieVoile> t_blocsVoileSk::creerPlanDeCoupe(t_interfaceVoile* p_parent, int p_type) {
  return std::make_unique<t_plan_de_coupe>(p_parent, p_type, fabriqueArbres());
}

std::unique_ptr<t_partieVoile> t_blocsVoileSk::LoadPlanDeCoupe(t_interfaceVoile* p_parent, int p_type,
                                                               std::istream& p_stream, const t_chaine8& p_version) {
  return t_plan_de_coupe::LoadFromStream(p_parent, p_type, p_stream, p_version, fabriqueArbres());
}

std::unique_ptr<t_partieVoile> t_blocsVoileSk::creerListeGroupTissu() { return std::make_unique<t_listeGroupTissu>(); }

std::unique_ptr<t_partieVoile> t_blocsVoileSk::LoadListeGroupTissu(std::istream& p_stream,
                                                                   const t_chaine8& p_version) {
  return t_listeGroupTissu::LoadFromStream(p_stream, p_version);
}

std::unique_ptr<t_partieVoile> t_blocsVoileSk::creerProprietesVoile() { return std::make_unique<t_proprietesVoile>(); }

// The version tag is passed on as it came; the record's own reader decides from it which fields
// the stream holds.
std::unique_ptr<t_partieVoile> t_blocsVoileSk::LoadPropFromStream(std::istream& p_stream, const t_chaine8& p_version) {
  return t_proprietesVoile::LoadPropFromStream(p_stream, p_version);
}
