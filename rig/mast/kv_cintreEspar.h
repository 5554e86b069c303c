#pragma once
// The bend of a spar, shared by the mast and the rigid wing: a parabolic
// curve standing along the y axis, the walk along it by arc length, and
// what the spar keeps of it.

#include "geometry/curves/kv_CourbeParabole.h"

#include "geometry/vectors/Kv_decla.h"

#include <memory>

// The bend from (0, p_bas) up the y axis to a height that makes the
// developed length of the unit bend (depth p_va at p_po) the span's: the
// chord runs to p_haut divided by that length.
std::unique_ptr<t_courbe_parabolik> cintreEspar(float p_va, float p_po, float p_bas, float p_haut);

// The parameter of p_courbe at arc length p_longueur from its start, by a
// walk of 200 chords: 0 up to 0 (and for NaN), 1 beyond the curve's end.
float parametreALongueur(const t_courbe& p_courbe, float p_longueur);

// What a spar builds from its bend and keeps through a copy: the curve
// (owned, copied deep), its end connection points and the spar's turn.
class t_cintreConnexions {
 public:
  t_cintreConnexions() = default;
  t_cintreConnexions(const t_cintreConnexions& p_autre);
  t_cintreConnexions& operator=(const t_cintreConnexions& p_autre);

  const t_courbe_parabolik& cintre() const { return *f_cintre; }
  const t_vect3& PLowerCon() const { return f_PLowerCon; }
  const t_vect3& PUpperCon() const { return f_PUpperCon; }
  float Orientation() const { return f_Orientation; }

 protected:
  ~t_cintreConnexions() = default;

  std::unique_ptr<t_courbe_parabolik> f_cintre;
  t_vect3 f_PLowerCon;
  t_vect3 f_PUpperCon;
  float f_Orientation = 0.0f;
};
