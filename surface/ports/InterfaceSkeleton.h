#pragma once
// What the sail outline asks of the shape definition that owns it: its
// corner triangle, whether the foot is laid on the mould, and its sail. The
// shape definition implements it; tests use a fake. Not owned by the
// outline: the shape definition creates, owns and outlives it.

#include "scene/objects/kv_triangu.h"

class t_interfaceVoile;

class t_interfaceSkeleton {
 public:
  virtual ~t_interfaceSkeleton() = default;

  // The sail's corner triangle.
  virtual t_triangle triangle() const = 0;
  // The lowest section lies below the foot: the foot is laid on the mould.
  virtual bool ProfileBasEnDessousBordure() const = 0;
  // The sail that owns the shape definition; null while it has none.
  virtual t_interfaceVoile* parent() const = 0;
};
