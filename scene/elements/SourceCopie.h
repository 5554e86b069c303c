#pragma once
// The source of an element's copy (copie) seen as the kind that copies it.

#include "scene/elements/kv_Elements_3D.h"

#include <stdexcept>
#include <string>

// p_elt as a T. A source of another kind is the caller's mistake: a copy
// would take the common part and leave the rest as it was, so it throws
// std::invalid_argument, before anything is copied.
template <class T>
const T& sourceDeCopie(const t_element3D& p_elt, const char* p_genre) {
  const auto* source = dynamic_cast<const T*>(&p_elt);
  if (source == nullptr) throw std::invalid_argument(std::string(p_genre) + ": copied from an element of another kind");
  return *source;
}
