// Bulk changes over a zone and its subtree: every script seam made a hand
// seam, every overlap set to 0. Each zone is rebuilt after its change, and
// the root snaps the seam ends of the whole tree once at the end.
#include "zones/tree/kv_zones.h"

namespace {

// The seams, branches and layers the change reaches, then the rebuild.
template <class F>
void appliquerEtReconstruire(t_arbre_zones& p_zone, bool p_recurse, bool p_root, bool p_invalideEtReconstruit,
                             const F& p_changer, void (t_arbre_zones::*p_memeChose)(bool, bool, bool)) {
  t_editionArbre edition(p_zone, t_editionArbre::t_sorte::edition);
  p_changer(p_zone);
  p_zone.invalider(t_type_invalidation::INVALIDE_COUTURES, nullptr, t_propagation_invalidation::PI_ALL);
  p_zone.reconstruireZone(t_type_invalidation::INVALIDE_COUTURES, true, t_mode_reconstruction::MR_CURRENTLAYER,
                          nullptr);
  if (p_recurse) {
    if (p_zone.branche_a() != nullptr) {
      (p_zone.branche_a()->*p_memeChose)(true, false, p_invalideEtReconstruit);
      (p_zone.branche_b()->*p_memeChose)(true, false, p_invalideEtReconstruit);
    }
    for (int k = 0; k < p_zone.Layers().Count(); ++k) {
      (p_zone.Layers().GetArbre(k).*p_memeChose)(true, false, p_invalideEtReconstruit);
    }
  }
  if (p_root && p_invalideEtReconstruit) p_zone.AdjustSeamLimitsRecurse(false, 0.0001f, nullptr);
  edition.finir();
}

void marquerManuelles(const t_liste_coutures& p_coutures) {
  for (const auto& c : p_coutures) c->SetCreeFromScript(false);
}

}  // namespace

void t_arbre_zones::SetAllScriptsToManual(bool p_recurse, bool p_root, bool p_invalideEtReconstruit) {
  const auto changer = [](t_arbre_zones& z) {
    const int type = z.Type_Plan();
    if (type == kPlanPanneaux || type == kPlanPatches) {
      marquerManuelles(z.f_coutures);
      z.f_scriptDecoupe.Vider();
      z.f_scriptPose = {};
      z.SetGroupeTissuFromScript(false);
    } else if (type == kPlanKosmetik) {
      marquerManuelles(z.f_coutures);
      z.f_ListeScriptStringSail.vider();
      z.SetGroupeTissuFromScript(false);
    }
  };
  appliquerEtReconstruire(*this, p_recurse, p_root, p_invalideEtReconstruit, changer,
                          &t_arbre_zones::SetAllScriptsToManual);
}

void t_arbre_zones::SetSeamWidthTo0(bool p_recurse, bool p_root, bool p_invalideEtReconstruit) {
  const auto changer = [](t_arbre_zones& z) {
    for (const auto& c : z.f_coutures) c->Setrecouvrement(0.0f);
    if (z.f_couture_fille) z.f_couture_fille->Setrecouvrement(0.0f);
  };
  appliquerEtReconstruire(*this, p_recurse, p_root, p_invalideEtReconstruit, changer,
                          &t_arbre_zones::SetSeamWidthTo0);
}
