#pragma once
// The bend of a spar, shared by the mast and the rigid wing: a parabolic
// curve standing along the y axis, and the walk along it by arc length.

#include "geometry/curves/kv_CourbeParabole.h"

#include <memory>

// The bend from (0, p_bas) up the y axis to a height that makes the
// developed length of the unit bend (depth p_va at p_po) the span's: the
// chord runs to p_haut divided by that length.
std::unique_ptr<t_courbe_parabolik> cintreEspar(float p_va, float p_po, float p_bas, float p_haut);

// The parameter of p_courbe at arc length p_longueur from its start, by a
// walk of 200 chords: 0 up to 0 (and for NaN), 1 beyond the curve's end.
float parametreALongueur(const t_courbe& p_courbe, float p_longueur);
