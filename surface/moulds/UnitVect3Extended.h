#pragma once
// Extended-precision (long double) points and the two owned lists the
// Hermite surface computes with, and the conversions to and from the
// single-precision t_vect3.
//
// t_vect3_extended is the geometry folder's long-double vector: its
// arithmetic (difference, sum, scaling, dot and cross products) serves here
// as it is. Both lists hold their items by value, index from 0 and copy
// deeply; a checked read outside the list throws std::out_of_range, the
// typed lists' index error.

#include "geometry/vectors/Kv_decla.h"
#include "geometry/vectors/Vect3Etendu.h"

// x, y, z in long double. Aggregate: `t_vect3_extended v{}` is the zero
// vector, a bare declaration leaves it unset.
using t_vect3_extended = t_vect3_etendu;

// List of long doubles.
class t_liste_extended : public kv_detail::ListeValeurs<long double> {
 public:
  using ListeValeurs::GET_element;
  using ListeValeurs::SET_element;  // past the last item: appends

  // Appends; returns the new item's index.
  int Ajouter(long double p_value) { return ajouterValeur(p_value); }
  // Removes item p_indice; any other index is ignored.
  void supprime(int p_indice);

  // The first value, replaced by each later one that is not <= it (so a
  // NaN after the first value wins); 0 for an empty list.
  long double Get_Max() const;
  // The first value, replaced by each later one that is < it; 0 for an
  // empty list.
  long double Get_Min() const;
  // Sum over count: NaN for an empty list (0 / 0), which callers test.
  long double Get_Moyenne() const;
  void Div_scalaire(long double p_Divisor);
  void Mult_Scalaire(long double p_Scalaire);
  void Add_Scalaire(long double p_Scalaire);
};

// List of extended points.
class t_liste_vect3_extended : public kv_detail::ListeValeurs<t_vect3_extended> {
 public:
  using ListeValeurs::GET_element;  // a copy of the point
  using ListeValeurs::SET_element;  // past the last item: appends
  using ListeValeurs::vider;

  int ajouter(const t_vect3_extended& p_point) { return ajouterValeur(p_point); }
};

// Each float widened.
inline t_vect3_extended vect3VersExtended(const t_vect3& p_v) { return etendre3d(p_v); }
// Each component rounded to the nearest float.
inline t_vect3 extendedVersVect3(const t_vect3_extended& p_v) {
  return {static_cast<float>(p_v.x), static_cast<float>(p_v.y), static_cast<float>(p_v.z)};
}
// sqrt(x^2 + y^2 + z^2) in long double.
inline long double normeVect3Extended(const t_vect3_extended& p_v) { return normeEtendue(p_v); }
