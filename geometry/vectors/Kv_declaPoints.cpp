// The 2D point list's comparisons and searches, on the vector functions.

#include "geometry/vectors/Kv_decla.h"

#include "geometry/vectors/Vect2d3d.h"
#include "geometry/vectors/VectorMath.h"

#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

// Compares the lists position by position, so the same points in another order do not match. Two
// empty lists are similar.
bool t_liste_vect2::IsSimilar(const t_liste_vect2& p_listeCompare, float p_seuil) const {
  if (Count() != p_listeCompare.Count()) return false;
  for (int i = 0; i < Count(); ++i) {
    const t_vect2& a = items_[i];
    const t_vect2& b = p_listeCompare.items_[i];
    if (!pointsProches2d(a, b, p_seuil)) return false;
  }
  return true;
}

// Selection sort on each point's dot product with the direction from point 0 to point 1. For x =
// 2, 5, 0 on one axis the keys are 0, 9, -6, so the points become 0, 2, 5 and indices 7, 8, 9
// become 9, 7, 8. If the first two points coincide, every key is 0 and the order stays.
void t_liste_vect2::trierPointsAlignes(t_liste_indice& p_indices) {
  const int n = Count();
  if (n < 2) return;
  if (p_indices.Count() < n) {
    throw std::invalid_argument("trierPointsAlignes: " + std::to_string(p_indices.Count()) + " indices for " +
                                std::to_string(n) + " points");
  }
  // Both are copies taken before the loop, because the swaps move points 0 and 1 and the keys must
  // keep one reference.
  const t_vect2 origine = items_[0];
  const t_vect2 direction = soustraireVecteurs2d(items_[1], origine);
  const auto abscisse = [&](int j) { return produitScalaire2d(direction, soustraireVecteurs2d(items_[j], origine)); };
  for (int i = 0; i < n - 1; ++i) {
    int jMin = i;
    float meilleure = abscisse(i);
    for (int j = i + 1; j < n; ++j) {
      const float a = abscisse(j);
      if (a < meilleure) {
        meilleure = a;
        jMin = j;
      }
    }
    std::swap(items_[i], items_[jMin]);
    const std::int32_t indice = p_indices.GET_element(i);
    p_indices.SET_element(i, p_indices.GET_element(jMin));
    p_indices.SET_element(jMin, indice);
  }
  invalider();
}

// Returns -1 for an empty list. With a single point and the last one excluded, the loop does not
// run and 0 is returned.
int t_liste_vect2::Rechercher_indice_point_le_plus_proche(const t_vect2& p_point,
                                                           bool p_compareDernierPoint) const {
  if (items_.empty()) return -1;
  const int dernierExamine = p_compareDernierPoint ? Count() - 1 : Count() - 2;
  int resultat = 0;
  float meilleure = std::numeric_limits<float>::infinity();
  for (int i = dernierExamine; i >= 0; --i) {
    const float d = carreDistance2d(items_[i], p_point);
    // The scan runs downwards, so accepting equality gives a tie to the lowest index.
    if (d <= meilleure) {
      meilleure = d;
      resultat = i;
    }
  }
  return resultat;
}

t_vect2 t_liste_vect2::CoordPointLePlusProcheProjete(const t_vect2& p_point) const {
  if (items_.empty()) return {0.0f, 0.0f};
  int a = 0;
  float meilleure = carreDistance2d(items_[0], p_point);
  for (int i = 1; i < Count(); ++i) {
    const float d = carreDistance2d(items_[i], p_point);
    if (d < meilleure) {
      meilleure = d;
      a = i;
    }
  }
  // The nearest vertex stands unless a foot on one of its adjoining segments is strictly closer.
  // For (0,0), (10,0) and the point (4,3), the squared distance drops from 25 to 9 at (4,0).
  t_vect2 candidat = items_[a];
  const auto essayerSegment = [&](const t_vect2& debut, const t_vect2& fin) {
    // Skips segments too short to give a direction; the negated form also rejects NaN.
    if (!(carreDistance2d(fin, debut) > 1e-15)) return;
    const t_vect2 pied = projectionPointDroite2d(p_point, debut, difference2d(debut, fin));
    // The vectors from the foot to the two ends point in opposite directions only when it lies
    // strictly between them.
    if (!(produitScalaire2d(soustraireVecteurs2d(debut, pied), soustraireVecteurs2d(fin, pied)) < 0.0f)) return;
    const float d = carreDistance2d(pied, p_point);
    if (d < meilleure) {
      meilleure = d;
      candidat = pied;
    }
  };
  if (a < Count() - 1) essayerSegment(items_[a], items_[a + 1]);
  if (a > 0) essayerSegment(items_[a - 1], items_[a]);
  return candidat;
}
