#pragma once
// What the mould surface, its definition and the sail outline ask of the
// sail that owns them. The sail object implements it; tests use a fake. Not
// owned by its users: the sail outlives its definition, its surface and its
// shape definition.

#include "geometry/vectors/Kv_decla.h"

#include <optional>
#include <string>

class t_skeleton;
class t_surface_trov;
class t_interfaceDeveloppement;
class t_fourreau;
class t_liste_GroupeLaize;
// A cutting plan as its zones see it (seams/ports/InterfacePlanDeCoupe.h).
class t_interfacePlanDeCoupe;

class t_interfaceVoile {
 public:
  virtual ~t_interfaceVoile() = default;

  // Tack and clew of the corner triangle of the sail's shape definition.
  virtual t_vect3 amure() const = 0;
  virtual t_vect3 ecoute() const = 0;
  // The sail's mould surface; null while the sail has none.
  virtual t_surface_trov* surface() const = 0;
  // The sail's shape definition, whose outline and profile modes the Coons
  // mould's outline follows; null while the sail has none.
  virtual t_skeleton* skeleton() const { return nullptr; }
  // The barycentre of the corners of the zone outline of the sail's batten
  // plan, where the shape definition's cut lines start from; empty while
  // the sail has no batten plan (its shape definition then cuts nothing).
  virtual std::optional<t_vect3> BarycentreCoinsPlanDeLattes() const { return std::nullopt; }
  // The colour of the sail's fabric group of that name (compared without
  // regard to case); none when the sail has no fabric groups or none of
  // that name.
  virtual std::optional<t_coulRGB> couleurGroupeTissu(const std::string& /*p_nom*/) const { return std::nullopt; }
  // The flattening the luff sleeve develops its strip with; null while
  // there is none.
  virtual t_interfaceDeveloppement* developpement() const { return nullptr; }

  // ---- What the seams and zones of the sail's cutting plans read of it.
  // The luff sleeve; null when the sail has none.
  virtual t_fourreau* fourreau() const { return nullptr; }
  // The sail file's name; empty while the sail has none.
  virtual std::string filename() const { return {}; }
  // Calibrated batten lengths; null or empty when there are none.
  virtual const t_liste_reels* listeLongueurLatteCalibree() const { return nullptr; }
  // The mesher method a new zone starts with, as an ordinal of the zone
  // tree's mesher methods: for seam layouts (2, along the seams) and for
  // patch layouts (3, automatic).
  virtual int MethodeMailleurDefaultSeamLayout() const { return 2; }
  virtual int MethodeMailleurDefaultPatchLayout() const { return 3; }
  // Percentage of a string-sail script's real passes drawn on screen.
  virtual float ratio_fibreRepresentation() const { return 100.0f; }
  // Cap on the passes drawn per script; below 1 no cap.
  virtual int maxNumberDisplayedPasses() const { return 0; }
  // The five cutting plans (battens, panels, patches, cosmetic seams,
  // trim); null while the sail has not made them.
  virtual t_interfacePlanDeCoupe* PlanDeLattes() const { return nullptr; }
  virtual t_interfacePlanDeCoupe* PlanDeCoupe() const { return nullptr; }
  virtual t_interfacePlanDeCoupe* PlanDePatches() const { return nullptr; }
  virtual t_interfacePlanDeCoupe* PlanKosmetik() const { return nullptr; }
  virtual t_interfacePlanDeCoupe* PlanHabillage() const { return nullptr; }
  // The sail's material groups, completed with a default group for every
  // group name its panels use; null while the sail has none.
  virtual t_liste_GroupeLaize* ListeGroupeTissu() { return nullptr; }
};
