/*
 * Builds the parabolic bend of a spar, finds the curve parameter at a given developed length, and
 * copies the bend with its connection points.
 */
#include "rig/mast/kv_cintreEspar.h"

#include "geometry/vectors/Vect2d3d.h"
#include "geometry/vectors/VectorMath.h"

#include <algorithm>
#include <cmath>

std::unique_ptr<t_courbe_parabolik> cintreEspar(float p_va, float p_po, float p_bas, float p_haut) {
  // The unit curve gives the developed length of the bend at this depth;
  // scaling the chord by it makes the developed length the section span.
  t_courbe_parabolik unite({0, 0, 0}, {0, 1, 0}, {1, 0, 0});
  unite.SetVa(p_va);
  unite.SetPo(p_po);
  const float D = unite.GetPolygone2d().longueur_dev();
  const t_vect3 A{0, p_bas, 0};
  // If the unit curve develops to 1.25 and p_haut is 10, the chord ends at 8. A length that is not
  // positive is not divided by.
  const t_vect3 B{0, D > 0 ? p_haut / D : p_haut, 0};
  // The third point lies one chord length along x, as (1,0,0) does for the unit curve, which keeps
  // the proportions.
  auto cintre = std::make_unique<t_courbe_parabolik>(A, B, t_vect3{std::hypot(B.x - A.x, B.y - A.y), 0, 0});
  cintre->SetVa(p_va);
  cintre->SetPo(p_po);
  return cintre;
}

float parametreALongueur(const t_courbe& p_courbe, float p_longueur) {
  // Written as a negation so that NaN is caught as well.
  if (!(p_longueur > 0)) return 0.0f;
  constexpr int kPasMarche = 200;  // steps of 0.005
  float somme = 0;
  t_vect3 precedent = p_courbe.Point_a(0);
  for (int k = 1; k <= kPasMarche; ++k) {
    const float t0 = static_cast<float>(k - 1) / kPasMarche;
    const float t1 = static_cast<float>(k) / kPasMarche;
    const t_vect3 p = p_courbe.Point_a(t1);
    const float corde = normeVecteur3d(difference3d(precedent, p));
    if (somme + corde >= p_longueur && corde > 0) {
      // Interpolates inside the chord that reaches the length. With chords of 0.05 and a length of
      // 0.12, two chords give 0.10 and the third gives 0.010 + 0.005 * 0.02 / 0.05 = 0.012.
      return std::min(1.0f, t0 + (t1 - t0) * (p_longueur - somme) / corde);
    }
    somme += corde;
    precedent = p;
  }
  return 1.0f;
}

t_cintreConnexions::t_cintreConnexions(const t_cintreConnexions& p_autre)
    : f_cintre(p_autre.f_cintre ? std::make_unique<t_courbe_parabolik>(*p_autre.f_cintre) : nullptr),
      f_PLowerCon(p_autre.f_PLowerCon),
      f_PUpperCon(p_autre.f_PUpperCon),
      f_Orientation(p_autre.f_Orientation) {}

t_cintreConnexions& t_cintreConnexions::operator=(const t_cintreConnexions& p_autre) {
  if (&p_autre == this) return *this;
  // A source without a curve gives null, and cintre() may not be called then.
  f_cintre = p_autre.f_cintre ? std::make_unique<t_courbe_parabolik>(*p_autre.f_cintre) : nullptr;
  f_PLowerCon = p_autre.f_PLowerCon;
  f_PUpperCon = p_autre.f_PUpperCon;
  f_Orientation = p_autre.f_Orientation;
  return *this;
}
