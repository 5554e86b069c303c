#include "sail/voile/kv_partiesVoileSk.h"

#include "seams/plan/kv_PlanDeCoupe.h"
#include "surface/sleeve/kv_fourreau.h"
#include "zones/tree/kv_zones.h"
#include "zones/tree/kv_zonesFabrique.h"

namespace {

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
    if (auto* arbre = dynamic_cast<t_arbre_zones*>(f_plan->arbre_zones())) arbre->viderTout(p_invalidateAndRebuild);
  }
  // The zone tree lists no reefs yet.
  std::vector<std::pair<t_vect3, t_vect3>> ris() override { return {}; }
  t_interfacePlanDeCoupe* plan() override { return f_plan.get(); }
  t_partieVoile* partie() override { return f_plan.get(); }

 private:
  std::unique_ptr<t_plan_de_coupe> f_plan;
};

class t_fourreauReel final : public t_fourreauVoile {
 public:
  explicit t_fourreauReel(std::unique_ptr<t_fourreau> p_fourreau) : f_fourreau(std::move(p_fourreau)) {}
  void invalider() override { f_fourreau->invalider(); }
  bool carenageUtilise() const override { return f_fourreau->carenage().est_utilise(); }
  void invaliderCarenage() override { f_fourreau->carenage().invalider(); }
  t_fourreau* fourreau() override { return f_fourreau.get(); }

 private:
  std::unique_ptr<t_fourreau> f_fourreau;
};

class t_fabriqueReelle final : public t_fabriquePartiesVoile {
 public:
  std::unique_ptr<t_planVoile> creerPlan(t_interfaceVoile* p_voile, int p_type) override {
    return planVoileReel(std::make_unique<t_plan_de_coupe>(p_voile, p_type, fabriqueArbres()));
  }
  std::unique_ptr<t_fourreauVoile> creerFourreau(t_interfaceVoile* p_voile) override {
    return fourreauVoileReel(std::make_unique<t_fourreau>(p_voile));
  }
};

}  // namespace

t_fabriqueArbreZones& fabriqueArbres() {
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
