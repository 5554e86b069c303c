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
};
