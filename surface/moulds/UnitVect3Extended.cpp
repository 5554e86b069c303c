/*
 * Removes items from a list of long doubles, finds its extremes and mean, and applies scalar
 * arithmetic in place.
 */
#include "surface/moulds/UnitVect3Extended.h"

void t_liste_extended::supprime(int p_indice) {
  if (p_indice >= 0 && p_indice < Count()) supprimer_element(p_indice);
}

long double t_liste_extended::Get_Max() const {
  if (items_.empty()) return 0;
  long double m = items_.front();
  for (std::size_t i = 1; i < items_.size(); ++i) {
    // After a NaN, the next value replaces it, since the comparison fails again: 1, NaN, 3 gives
    // 3, but 1, 3, NaN gives NaN.
    if (!(items_[i] <= m)) m = items_[i];
  }
  return m;
}

long double t_liste_extended::Get_Min() const {
  if (items_.empty()) return 0;
  long double m = items_.front();
  for (std::size_t i = 1; i < items_.size(); ++i) {
    // A later NaN is passed over, but one in first place is never replaced.
    if (items_[i] < m) m = items_[i];
  }
  return m;
}

long double t_liste_extended::Get_Moyenne() const {
  long double somme = 0;
  for (long double v : items_) somme += v;
  return somme / static_cast<long double>(items_.size());
}

void t_liste_extended::Div_scalaire(long double p_Divisor) {
  for (long double& v : items_) v /= p_Divisor;
}

void t_liste_extended::Mult_Scalaire(long double p_Scalaire) {
  for (long double& v : items_) v *= p_Scalaire;
}

void t_liste_extended::Add_Scalaire(long double p_Scalaire) {
  for (long double& v : items_) v += p_Scalaire;
}
