#pragma once
// The thinning of a mast's drawn outline done the plain way, the whole
// outline scanned for each point removed: the rule ContourSectionAjuste
// keeps, for its tests and as its benchmark's anchor (how the outline was
// thinned before).

#include "geometry/vectors/Kv_decla.h"
#include "geometry/vectors/Vect2d3d.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace amincissement_test {

// Removes, until p_n are left, the interior point where the outline turns
// least, the first of equal ones; the last point when no turn is below the
// largest float.
inline std::vector<t_vect2> amincirUnParUn(std::vector<t_vect2> p, std::size_t p_n) {
  while (p.size() > p_n) {
    std::size_t retrait = p.size() - 1;
    float aMin = std::numeric_limits<float>::max();
    for (std::size_t i = 1; i + 1 < p.size(); ++i) {
      const float a = std::fabs(angleOrienteVecteurs2d(vecteur2d(p[i - 1], p[i]), vecteur2d(p[i], p[i + 1])));
      if (a < aMin) {
        aMin = a;
        retrait = i;
      }
    }
    p.erase(p.begin() + static_cast<std::ptrdiff_t>(retrait));
  }
  return p;
}

}  // namespace amincissement_test
