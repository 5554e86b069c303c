/*
 * Adapts a concrete cutting plan and a concrete sleeve to the abstract parts the sail calls. Each
 * adapter owns its object and mostly forwards to it; what needs the zone tree goes through
 * racineArbre(), and a plan without a tree gives an empty result or does nothing. The factory
 * builds the object first and then wraps it with the same functions that wrap a loaded one. The
 * meshes and plan pointers handed out are borrowed from the adapter.
 */
#include "sail/voile/kv_partiesVoileSk.h"

#include "scene/elements/kv_Elements_3D.h"
#include "seams/outline/kv_contourzones.h"
#include "seams/plan/kv_PlanDeCoupe.h"
#include "seams/seam/kv_couture.h"
#include "surface/sleeve/kv_fourreau.h"
#include "zones/outputs/kv_zonesSorties.h"
#include "zones/outputs/kv_zonesVariables.h"
#include "zones/tree/kv_zones.h"
#include "zones/tree/kv_zonesFabrique.h"

namespace {

// Seam ends closer than this to an outline snap to it after the variables
// changed the tree.
constexpr float kSeuilAjustementVariables = 0.0001f;

// The constructor takes the plan over and does not test it. A null plan would fail at the first
// forwarded call, so callers must pass a real one.
class t_planReel final : public t_planVoile {
 public:
  explicit t_planReel(std::unique_ptr<t_plan_de_coupe> p_plan) : f_plan(std::move(p_plan)) {}
  int Type_Plan() const override { return f_plan->Type_Plan(); }
  void invalider() override { f_plan->invalider(); }
  void reconstruire() override { f_plan->reconstruire(); }
  void invaliderRepresentation3d(bool p_childs) override { f_plan->invaliderRepresentation3d(p_childs); }
  void invaliderCouleurMaillageCheckPanel() override { f_plan->invaliderCouleurMaillageCheckPanel(); }
  void Raffraichir_identification_globale(int& p_panneau, int& p_zone) override {
    f_plan->Raffraichir_identification_globale(p_panneau, p_zone);
  }
  void viderArbre(bool p_invalidateAndRebuild) override {
    if (t_arbre_zones* arbre = racineArbre()) arbre->viderTout(p_invalidateAndRebuild);
  }
  std::vector<std::pair<t_vect3, t_vect3>> ris() override {
    std::vector<std::pair<t_vect3, t_vect3>> resultat;
    t_arbre_zones* racine = racineArbre();
    if (racine == nullptr) return resultat;
    std::vector<t_couture*> reefs;
    // The list receives bare pointers to seams that are not freed here; only their end points are
    // copied out, so the result does not depend on the seams afterwards.
    racine->FillReefList(reefs);
    for (t_couture* c : reefs) resultat.emplace_back(c->GetPDebut(), c->GetPFin());
    return resultat;
  }
  t_interfacePlanDeCoupe* plan() override { return f_plan.get(); }
  t_plan_de_coupe* planDeCoupe() override { return f_plan.get(); }
  t_partieVoile* partie() override { return f_plan.get(); }

  void FillVariableList(t_listesVariablesScript& p_listes) override {
    // The leading :: is needed here and in the two methods below: inside the class the member's
    // name hides the free function of the same name.
    if (t_arbre_zones* racine = racineArbre()) {
      ::FillVariableList(*racine, p_listes.noms, p_listes.valeurs, p_listes.textes, p_listes.types, p_listes.unites,
                         p_listes.grandesUnites);
    }
  }
  void RenameVariable(const std::string& p_oldName, const std::string& p_newName) override {
    if (t_arbre_zones* racine = racineArbre()) ::RenameVariable(*racine, p_oldName, p_newName);
  }
  void UpdateVariables(const std::vector<std::string>& p_noms, const t_liste_reels& p_valeurs,
                       const std::vector<std::string>& p_textes) override {
    t_arbre_zones* racine = racineArbre();
    if (racine == nullptr) return;
    ::UpdateVariables(*racine, p_noms, p_valeurs, p_textes);
    // The order matters. The tree must hold the new values before it is rebuilt, or the zones
    // would be computed from the old ones. The seam ends come last because they snap to outlines
    // that the rebuild has just produced.
    f_plan->invalider();
    racine->reconstruireZone(t_type_invalidation::INVALIDE_ALL, false, t_mode_reconstruction::MR_ALL, nullptr);
    racine->AdjustSeamLimitsRecurse(false, kSeuilAjustementVariables, nullptr);
  }

  t_element3D* maillageOutline() override { return f_plan->maillage_outline(); }
  t_element3D* maillageCheckPanel() override { return f_plan->maillage_check_panel(); }
  t_element3D* maillagePanneaux() override { return f_plan->maillage_panneaux(); }
  t_element3D* maillagePatchesInternes() override { return f_plan->maillage_patchesInternes(); }
  t_element3D* maillageCoutures() override { return f_plan->maillage_coutures(); }
  // Every panel of the tree, internal outlines without their corners, in
  // the colours of the sail's material groups.
  t_element3D* maillageContoursPanneaux() override {
    t_arbre_zones* racine = racineArbre();
    // Assigning the new group frees the one returned by the previous call, so a caller must not
    // keep that pointer. Without a tree the old group is freed as well and the answer is null.
    f_contoursPanneaux = racine ? TestContoursInternes(*racine, true, -1, true, false) : nullptr;
    return f_contoursPanneaux.get();
  }
  std::optional<t_planReferenceContour> planReferenceRacine() override {
    // Asks the plan for its root through the node interface, not through racineArbre(), since only
    // the outline is needed.
    t_interfaceNoeudZone* racine = f_plan->arbre_zones();
    if (racine == nullptr) return std::nullopt;
    t_contour_zone& contour = racine->Getcontour();
    return t_planReferenceContour{contour.GetPlanRef_Normale(), contour.GetBarycentre_coins(),
                                  contour.GetPlanRef_U(), contour.GetPlanRef_V()};
  }
  std::vector<std::pair<t_vect3, t_vect3>> extremites(t_genreExtremites p_genre) override {
    std::vector<std::pair<t_vect3, t_vect3>> resultat;
    t_arbre_zones* racine = racineArbre();
    if (racine == nullptr) return resultat;
    // Picks the record list by kind; whatever is neither battens nor visual bands falls through to
    // the reefs, so a new kind added to the enum would be answered with reefs until it gets its
    // own branch.
    const t_liste_infosLatte& infos = p_genre == t_genreExtremites::lattes       ? racine->ListeInfosLatte()
                                      : p_genre == t_genreExtremites::bandesVisu ? racine->ListeInfoBandeVisu()
                                                                                 : racine->ListeInfoRis();
    for (int i = 0; i < infos.Count(); ++i) {
      // A record holds the index of its seam, not the seam, so the index is resolved against the
      // same root zone that gave the list.
      t_couture& couture = racine->GetCouture(infos.GetInfo(i).indiceCouture);
      if (p_genre == t_genreExtremites::lattes) {
        const t_polygone_3d latte = couture.get_polygone_3d_latte();
        // A batten with no points has no first or last one to read, so it is skipped. The result
        // can then be shorter than the record list: of three battens with the second empty, two
        // pairs come back, and position 1 is the third batten.
        if (latte.Count() == 0) continue;
        resultat.emplace_back(latte[0], latte.dernier());
      } else {
        resultat.emplace_back(couture.GetPDebut(), couture.GetPFin());
      }
    }
    return resultat;
  }

 private:
  t_arbre_zones* racineArbre() const { return racineArbreZones(f_plan.get()); }

  // Declared before the wire group, so it is destroyed after it.
  std::unique_ptr<t_plan_de_coupe> f_plan;
  std::unique_ptr<t_elt3d_complexe> f_contoursPanneaux;
};

// Same ownership rule as the plan adapter: the sleeve is taken over untested and must not be null.
class t_fourreauReel final : public t_fourreauVoile {
 public:
  explicit t_fourreauReel(std::unique_ptr<t_fourreau> p_fourreau) : f_fourreau(std::move(p_fourreau)) {}
  void invalider() override { f_fourreau->invalider(); }
  bool carenageUtilise() const override { return f_fourreau->carenage().est_utilise(); }
  void invaliderCarenage() override { f_fourreau->carenage().invalider(); }
  t_fourreau* fourreau() override { return f_fourreau.get(); }
  t_element3D* maillageMat() override { return f_fourreau->Maillage_mat(); }
  t_element3D* maillageFourreau() override { return f_fourreau->Maillage_fourreau(); }
  t_element3D* maillageLigneCams() override {
    // The use flag is tested first, so the cam line's mesh is not even requested when the line is
    // out of use.
    return f_fourreau->cams().est_utilise() ? f_fourreau->Maillage_ligneCams() : nullptr;
  }

 private:
  std::unique_ptr<t_fourreau> f_fourreau;
};

class t_fabriqueReelle final : public t_fabriquePartiesVoile {
 public:
  std::unique_ptr<t_planVoile> creerPlan(t_interfaceVoile* p_voile, int p_type) override {
    // p_voile is passed on as a plain pointer, and the adapter itself keeps no link to the sail.
    return planVoileReel(std::make_unique<t_plan_de_coupe>(p_voile, p_type, fabriqueArbres()));
  }
  std::unique_ptr<t_fourreauVoile> creerFourreau(t_interfaceVoile* p_voile) override {
    return fourreauVoileReel(std::make_unique<t_fourreau>(p_voile));
  }
};

}  // namespace

t_fabriqueArbreZones& fabriqueArbres() {
  // Built at the first call, which the language makes safe between threads, and destroyed at
  // program exit. Plans keep a reference to it, so a plan held in another static object could
  // outlive it if that object was built earlier.
  static t_fabriqueArbreZones fabrique;
  return fabrique;
}

std::unique_ptr<t_fabriquePartiesVoile> partiesVoileReelles() { return std::make_unique<t_fabriqueReelle>(); }

std::unique_ptr<t_planVoile> planVoileReel(std::unique_ptr<t_plan_de_coupe> p_plan) {
  return std::make_unique<t_planReel>(std::move(p_plan));
}

std::unique_ptr<t_fourreauVoile> fourreauVoileReel(std::unique_ptr<t_fourreau> p_fourreau) {
  return std::make_unique<t_fourreauReel>(std::move(p_fourreau));
}
