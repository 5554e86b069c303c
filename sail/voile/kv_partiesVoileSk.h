#pragma once
// What the sail object asks of its cutting plans and its luff sleeve, and
// the maker that gives it them. The sail calls its parts only through these,
// so the order of its invalidations can be watched; partiesVoileReelles()
// makes the real plans (with real zone trees) and sleeve.

#include "geometry/vectors/Kv_decla.h"

#include <memory>
#include <utility>
#include <vector>

class t_interfaceVoile;
class t_interfacePlanDeCoupe;
class t_partieVoile;
class t_fourreau;
class t_plan_de_coupe;
class t_fabriqueArbreZones;

class t_planVoile {
 public:
  virtual ~t_planVoile() = default;
  virtual int Type_Plan() const = 0;
  virtual void invalider() = 0;
  virtual void reconstruire() = 0;
  virtual void invaliderRepresentation3d(bool p_invalider_childs) = 0;
  virtual void invaliderCouleurMaillageCheckPanel() = 0;
  virtual void Raffraichir_identification_globale(int& p_indicePanneau, int& p_indiceZone) = 0;
  // Empties the root zone tree.
  virtual void viderArbre(bool p_invalidateAndRebuild) = 0;
  // Start and end of each reef seam, sorted by the height of their middle.
  virtual std::vector<std::pair<t_vect3, t_vect3>> ris() = 0;
  // The plan as its zones and the sail file see it.
  virtual t_interfacePlanDeCoupe* plan() = 0;
  virtual t_partieVoile* partie() = 0;
};

class t_fourreauVoile {
 public:
  virtual ~t_fourreauVoile() = default;
  virtual void invalider() = 0;
  // The fairing (carenage) is in use; invalidates it.
  virtual bool carenageUtilise() const = 0;
  virtual void invaliderCarenage() = 0;
  // The real sleeve; null in a fake.
  virtual t_fourreau* fourreau() = 0;
};

class t_fabriquePartiesVoile {
 public:
  virtual ~t_fabriquePartiesVoile() = default;
  virtual std::unique_ptr<t_planVoile> creerPlan(t_interfaceVoile* p_voile, int p_type) = 0;
  virtual std::unique_ptr<t_fourreauVoile> creerFourreau(t_interfaceVoile* p_voile) = 0;
};

// The one maker of zone trees of every real plan: plans borrow it for their
// life.
t_fabriqueArbreZones& fabriqueArbres();
// Real plans and sleeve; the plans make real zone trees.
std::unique_ptr<t_fabriquePartiesVoile> partiesVoileReelles();
// A real plan or sleeve given to the sail (a loaded one).
std::unique_ptr<t_planVoile> planVoileReel(std::unique_ptr<t_plan_de_coupe> p_plan);
std::unique_ptr<t_fourreauVoile> fourreauVoileReel(std::unique_ptr<t_fourreau> p_fourreau);
