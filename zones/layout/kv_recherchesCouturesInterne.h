#pragma once
// What the seam searches of the layout kinds share (internal to the
// room): the seam made with a block's values and small plane helpers.

#include "geometry/vectors/VectorMath.h"
#include "zones/tree/kv_zones.h"

#include <memory>
#include <vector>

namespace recherches_coutures {

// A geodesic seam between the two ends of p_res, made from a script with
// the zone's precision: the given overlap, the block's grain flags and,
// when p_avecVariable, its overlap variable.
std::unique_ptr<t_couture> coutureScript(t_arbre_zones& z, const t_res_idpoly& p_res, const T_BlocScriptDecoupe& B,
                                         float p_recouvrement, bool p_avecVariable);

// The block's settings into the zone's per-panel info k, when the zone
// has that panel.
void remplirInfoDepuisBloc(t_arbre_zones& z, int k, T_BlocScriptDecoupe& B);

// p moved by d along u.
t_vect2 le_long(const t_vect2& p, const t_vect2& u, float d);
// The first of k widths growing by e that together make W (W / k when e
// is 1).
float premierTermeSerie(float W, int k, float e);
// The height of two flat outlines nested along y: the first slid by
// steps of a tenth of its height (upward when p_versLeHaut) until they
// part, back by a tenth of that until they touch, on by a hundredth until
// they part. Each phase is bounded, and an outline with no height does
// not slide.
float hauteurEmboitee(t_polygone_2d P1, const t_polygone_2d& P2, bool p_versLeHaut);
// The fibre paths of the sail's cosmetic plan whose string-sail script
// the block lists, in the plan's order, projected on the zone's plane and
// lengthened by 0.003 at both ends, each with its crossings of the zone's
// outline (points and outline segments). Empty without a cosmetic plan.
struct t_cheminFibre {
  t_polygone_2d chemin;
  t_liste_vect2 points;
  t_liste_indice indices;
};
std::vector<t_cheminFibre> cheminsFibres(t_arbre_zones& z, const T_BlocScriptDecoupe& B, int p_depuis,
                                         std::vector<int>* p_rangs);
inline t_vect2 premier(const t_polygone_2d& p) { return p[0]; }
inline t_vect2 dernier(const t_polygone_2d& p) { return p[p.Count() - 1]; }

}  // namespace recherches_coutures
