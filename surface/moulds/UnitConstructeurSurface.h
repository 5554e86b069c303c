#pragma once
// The surface builder: turns a shape definition, its induced sections
// computed, into the Coons definition the mould surface is made from.
//
// The definition owns the splines made here (the bottom and top profiles in
// the profile modes, the five inner verticals) and borrows the outline's
// curves and the induced sections: the shape definition must outlive it,
// and it must be built again after the induced sections are recomputed.

#include <memory>

class t_courbe;
class t_definition_surface_coons;
class t_definition_surface_hermite;
class t_skeleton;

// Horizontal profiles: the bottom edge (or none when the lowest control
// section lies below the foot), every induced section, the top edge;
// vertical profiles: the luff side, five inner splines, the leech side.
// Contour precision 150; overlaps the edges' deviation plus 0.05.
std::unique_ptr<t_definition_surface_coons> creerDefinitionSurfaceCoons(t_skeleton& p_skeleton);

// Control-point curves of a Hermite surface: the foot, every control
// section, the head; five points each (the ends, the depth position and the
// middles of both sides), with their tangents along the curve and across
// the curves, a third of the distance to the neighbour each.
std::unique_ptr<t_definition_surface_hermite> creerDefinitionSurfaceHermite(t_skeleton& p_skeleton);

// Largest distance of the samples i / 30 (i = 1 .. 29) from the chord line
// joining the points at 0 and 1.
float flecheMaxCourbe(const t_courbe& p_courbe);
