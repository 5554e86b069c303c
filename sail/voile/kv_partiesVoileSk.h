#pragma once
// What the sail object asks of its cutting plans and its luff sleeve, and
// the maker that gives it them. The sail calls its parts only through these,
// so the order of its invalidations can be watched; partiesVoileReelles()
// makes the real plans (with real zone trees) and sleeve.

#include "geometry/text/UnitConversionUnite.h"
#include "geometry/vectors/Kv_decla.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class t_interfaceVoile;
class t_interfacePlanDeCoupe;
class t_partieVoile;
class t_fourreau;
class t_plan_de_coupe;
class t_fabriqueArbreZones;
class t_element3D;

// The reference plane of a plan's root zone outline: its normal and axes,
// and the barycentre of the outline's corners.
struct t_planReferenceContour {
  t_vect3 normale;
  t_vect3 barycentreCoins;
  t_vect3 U;
  t_vect3 V;
};

// The script variables of zone trees, six lists in step: name, default
// value, default text, measure type, unit, large-unit flag.
struct t_listesVariablesScript {
  std::vector<std::string> noms;
  t_liste_reels valeurs;
  std::vector<std::string> textes;
  std::vector<t_TypeMesure> types;
  std::vector<t_Unite> unites;
  t_liste_Boolean grandesUnites;
};

// The records of the root zone whose seam ends are named anchors.
enum class t_genreExtremites { lattes, bandesVisu, ris };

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
  // The real plan (its options and flat panels); null in a fake.
  virtual t_plan_de_coupe* planDeCoupe() { return nullptr; }
  virtual t_partieVoile* partie() = 0;

  // ---- Script variables of the root zone tree; a plan without a tree has
  // none. Appends the tree's variables not listed yet (case ignored).
  virtual void FillVariableList(t_listesVariablesScript&) {}
  virtual void RenameVariable(const std::string& /*p_oldName*/, const std::string& /*p_newName*/) {}
  // The values to the tree, the plan invalidated, the tree rebuilt whole,
  // then its seam ends snapped to the outlines they meet.
  virtual void UpdateVariables(const std::vector<std::string>& /*p_noms*/, const t_liste_reels& /*p_valeurs*/,
                               const std::vector<std::string>& /*p_textes*/) {}

  // ---- Display. The groups stay the plan's (null: none); a plan without
  // display answers nothing.
  virtual t_element3D* maillageOutline() { return nullptr; }
  virtual t_element3D* maillageCheckPanel() { return nullptr; }
  virtual t_element3D* maillagePanneaux() { return nullptr; }
  virtual t_element3D* maillagePatchesInternes() { return nullptr; }
  virtual t_element3D* maillageCoutures() { return nullptr; }
  // The panel outlines of the whole root zone tree: per leaf zone a group
  // of one wire per panel, in the colour of the panel's material group;
  // rebuilt at every call, valid until the next.
  virtual t_element3D* maillageContoursPanneaux() { return nullptr; }
  // The root zone outline's reference plane; none without a root.
  virtual std::optional<t_planReferenceContour> planReferenceRacine() { return std::nullopt; }
  // Per record of the root zone, in the records' order, the ends of its
  // seam: a batten's at real length, a visual band's or a reef's start and
  // end on the mould.
  virtual std::vector<std::pair<t_vect3, t_vect3>> extremites(t_genreExtremites) { return {}; }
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
  // Display meshes, the sleeve's (null: none). The cam line's only when
  // the line is in use.
  virtual t_element3D* maillageMat() { return nullptr; }
  virtual t_element3D* maillageFourreau() { return nullptr; }
  virtual t_element3D* maillageLigneCams() { return nullptr; }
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
