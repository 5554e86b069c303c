#pragma once
// What the mould surface and its definition ask of the sail that owns them.
// The sail object implements it; tests use a fake. Not owned by its users:
// the sail outlives its definition and its surface.

#include "geometry/Kv_decla.h"

class t_interfaceVoile {
 public:
  virtual ~t_interfaceVoile() = default;

  // Tack and clew of the corner triangle of the sail's shape definition.
  virtual t_vect3 amure() const = 0;
  virtual t_vect3 ecoute() const = 0;
};
