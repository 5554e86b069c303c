#pragma once
// What a zone and its seams ask of the cutting plan that owns the zone
// tree: the plan's kind and the sail whose part it lays out. The cutting
// plan implements it; tests use a fake. Borrowed: the plan outlives every
// zone of its tree.

#include "geometry/polylines3d/kv_polygones3d.h"
#include "geometry/vectors/Kv_decla.h"

#include <stdexcept>

class t_interfaceVoile;
class t_interfaceNoeudZone;
class t_liste_3dAdevelopper;

// Kinds of cutting plan, fixed when the plan is made (Type_Plan).
inline constexpr int kPlanPanneaux = 0;
inline constexpr int kPlanLattes = 1;
inline constexpr int kPlanPatches = 2;
inline constexpr int kPlanKosmetik = 3;
inline constexpr int kPlanHabillage = 7;

class t_interfacePlanDeCoupe {
 public:
  virtual ~t_interfacePlanDeCoupe() = default;

  // One of the kinds above.
  virtual int Type_Plan() const = 0;
  // The sail (its mould, shape definition and settings); null while the
  // plan has none.
  virtual t_interfaceVoile* voile() const = 0;
  // The root of the plan's zone tree; null while the plan has none.
  virtual t_interfaceNoeudZone* arbre_zones() const { return nullptr; }
  // The root outline follows the batten pockets cut out of the sail.
  virtual bool useOutlineWithNegatives() const { return true; }
  // Drops the plan's display groups and flat panels; with p_invalider_childs
  // the tree's displays too.
  virtual void invaliderRepresentation3d(bool /*p_invalider_childs*/) {}
  // The part outline, with the batten pockets cut out or without them, and
  // the outline indices of its corners (the first-level layers of the root
  // are laid over it). A plan without one throws std::logic_error.
  virtual const t_polygone_3d& PolygoneContourAvecNegatifLatte() { sansContour(); }
  virtual const t_liste_indice& IndicesCoinsContourAvecNegatifLatte() { sansContour(); }
  virtual const t_polygone_3d& PolygoneContourSansNegatifLatte() { sansContour(); }
  virtual const t_liste_indice& IndicesCoinsContourSansNegatifLatte() { sansContour(); }

  // What the zones read of the plan's options when they develop and colour
  // their panels; a plan without options answers as one with none set.
  // The yarn extensions past each edge and past the seams, in metres.
  virtual float YarnsExtLeech() const { return 0.0f; }
  virtual float YarnsExtHead() const { return 0.0f; }
  virtual float YarnsExtLuff() const { return 0.0f; }
  virtual float YarnsExtFoot() const { return 0.0f; }
  virtual float YarnsExtSeams() const { return 0.0f; }
  // Full-scale distance of the check colouring; -1 while none is set.
  virtual float distMouldPanelMax() const { return -1.0f; }
  // Prepares meshes of the tree for development with the plan's marks and
  // options (a plan without them leaves the meshes as they are).
  virtual void ConfigurerListeMaillagePourTracesInternes(t_liste_3dAdevelopper& /*p_liste_maillage*/,
                                                         bool /*p_ajoutElemInternes*/) {}

 private:
  [[noreturn]] static void sansContour() { throw std::logic_error("This cutting plan has no part outline"); }
};
