#pragma once
// Internal to the panel mesher's files: cross-line records and the laying
// of cross lines by the orthogonal, parallel and automatic methods.

#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/vectors/VectorMath.h"
#include "seams/flatten/kv_Mizaplat.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

class t_arbre_zones;

namespace kv_maillage {

// A seam node of a line being built: its number and point.
struct t_noeudMaille {
  std::int32_t num = 0;
  t_vect3 p{};
};

// A new seam node of the mesh, numbered by the running counter.
t_noeudMaille nouveauNoeudCouture(t_3dAdevelopper& p_maillage, std::int32_t& pv_compteur, const t_vect3& p);
// The mesh line of the nodes (point type 1, mode 1, no spacing).
std::unique_ptr<t_liste_Infopoint> ligneMaille(const std::vector<t_noeudMaille>& p_noeuds);

// A cross line on the outline: it enters on segment i0 -> i0s at ratio r0
// and leaves on segment i1 -> i1s at ratio r1.
struct t_traverse {
  int i0 = 0, i0s = 1, i1 = 0, i1s = 1;
  float r0 = 0.0f, r1 = 0.0f;
};

// Where a line crosses the outline: entry and across vector (exit - entry).
struct t_coupe {
  t_traverse traverse;
  t_vect2 entree{}, travers{};
};

// The line through P along D cut with the outline; none unless it cuts it
// in exactly two distinct points.
std::optional<t_coupe> couper(const t_polygone_2d& p_contour, const t_vect2& P, const t_vect2& D);

// What laying the cross lines needs of the panel.
struct t_panneau {
  t_arbre_zones& zone;
  const t_polygone_2d& contour;
  int N;
};

// The cross lines of each method, in order from the panel's start. False
// when the method has no mesher seam to follow (nothing laid).
bool traversesOrthogonales(const t_panneau& p, std::deque<t_traverse>& pv_traverses);
bool traversesParalleles(const t_panneau& p, std::deque<t_traverse>& pv_traverses);
void traversesAuto(const t_panneau& p, const t_polygone_2d& p_coins2d, const t_liste_entiers& p_positionsCoutures,
                   std::deque<t_traverse>& pv_traverses);
// Lines along D, appended, through the points at the given fractions from
// the outline point of least to the one of greatest signed distance from
// the line through P along D (all but the closing point; the first of
// equal extremes).
void traversesEtagees(const t_polygone_2d& p_contour, const t_vect2& P, const t_vect2& D,
                      const std::vector<float>& p_fractions, std::deque<t_traverse>& pv_traverses);

}  // namespace kv_maillage
