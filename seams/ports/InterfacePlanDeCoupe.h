#pragma once
// What a zone and its seams ask of the cutting plan that owns the zone
// tree: the plan's kind and the sail whose part it lays out. The cutting
// plan implements it; tests use a fake. Borrowed: the plan outlives every
// zone of its tree.

class t_interfaceVoile;
class t_interfaceNoeudZone;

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
};
