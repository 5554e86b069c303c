// Positions, nearest points and measures of t_polygone_3d.

#include "geometry/polylines3d/kv_polygones3d.h"

#include "geometry/vectors/VectEtendu.h"
#include "geometry/vectors/Vect2d3d.h"
#include "geometry/vectors/VectorMath.h"

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

// a + f * (b - a), in extended precision.
}  // namespace

// ---------------------------------------------------------------------------
// Nearest and farthest

int t_polygone_3d::trouveIndicePointPlusProche(const t_vect3& p_point) const {
  // Stays -1 for an empty polyline, or when no squared distance is below 1e20. The strict
  // comparison keeps the first of equally near points.
  int resultat = -1;
  float meilleure = 1e20f;
  for (int i = 0; i < Count(); ++i) {
    const float d = distance3dCarre(items_[static_cast<std::size_t>(i)], p_point);
    if (d < meilleure) {
      meilleure = d;
      resultat = i;
    }
  }
  return resultat;
}

// Returns -1 when there are no points or when each one coincides with p_point, a case GetPlanMoyen
// checks before using the index.
int t_polygone_3d::trouveIndicePointPlusLoin(const t_vect3& p_point) const {
  int resultat = -1;
  float meilleure = 0.0f;
  for (int i = 0; i < Count(); ++i) {
    const float d = distance3dCarre(items_[static_cast<std::size_t>(i)], p_point);
    if (d > meilleure) {
      meilleure = d;
      resultat = i;
    }
  }
  return resultat;
}

// ---------------------------------------------------------------------------
// Positions and distances

t_vect3 t_polygone_3d::TrouvePointAPos(float p_pos, int p_indiceStart, int p_indiceStop, int& p_indiceAv) const {
  verifier(p_indiceStart);
  verifier(p_indiceStop);
  // Length covered up to point a. With segments of 3 and 4 and p_pos = 5, the first segment is
  // passed, then the point lies (5 - 3) / 4 = 0.5 along the second. A position exactly on a vertex
  // belongs to the segment ending there.
  ext parcouru = 0;
  int a = p_indiceStart;
  while (a + 1 <= p_indiceStop) {
    const t_vect3& A = items_[static_cast<std::size_t>(a)];
    const t_vect3& B = items_[static_cast<std::size_t>(a + 1)];
    const ext d = distance3d(A, B);
    if (parcouru + d < p_pos) {
      parcouru += d;
      ++a;
      continue;
    }
    p_indiceAv = a;
    if (d == 0) return A;
    return interpolerEtendu(A, B, (p_pos - parcouru) / d);
  }
  // The position lies beyond the range: the stop point is returned without extrapolation.
  p_indiceAv = a;
  return items_[static_cast<std::size_t>(p_indiceStop)];
}

// Direction from the point to the first later one at least p_seuil away. Near the end, where none
// is left, the start is moved backwards instead. The vector is not normalised, and the x axis is
// returned if both indices coincide.
t_vect3 t_polygone_3d::TrouveTgteAtIndice(int p_indice, float p_seuil) const {
  verifier(p_indice);
  const float seuil2 = p_seuil * p_seuil;
  const t_vect3& P = items_[static_cast<std::size_t>(p_indice)];
  const auto proche = [&](int k) { return distance3dCarre(items_[static_cast<std::size_t>(k)], P) < seuil2; };
  int j = p_indice;
  while (proche(j) && j < Count() - 1) ++j;
  int h = p_indice;
  // Only when the end came before a point far enough: look backwards.
  if (proche(j)) {
    while (h > 0 && proche(h)) --h;
  }
  if (j == h) return {1.0f, 0.0f, 0.0f};
  return vecteur3d(items_[static_cast<std::size_t>(h)], items_[static_cast<std::size_t>(j)]);
}

// p_indexOnPoly and p_currentDist carry the walk from one call to the next: the vertex reached and
// the length covered up to it. Calls with growing distances thus resume instead of restarting, but
// the caller must keep the two values together.
t_vect3 t_polygone_3d::calculerPointIntermediaireSurPoly(int& p_indexOnPoly, int p_incr, float p_distance,
                                                         float& p_currentDist) const {
  if (p_incr != 1 && p_incr != -1) {
    throw std::invalid_argument("calculerPointIntermediaireSurPoly: the step must be 1 or -1");
  }
  if (Count() == 0) throw std::invalid_argument("calculerPointIntermediaireSurPoly: empty polyline");
  verifier(p_indexOnPoly);
  // This early return leaves the index and the distance carried in unchanged.
  if (!(longueur_dev() > p_distance)) return p_incr == 1 ? items_.back() : items_.front();
  // The walk is the caller's; it ends at an end of the polyline whatever
  // the distance carried in says.
  for (;;) {
    const int i = p_indexOnPoly;
    const int suivant = i + p_incr;
    if (suivant < 0 || suivant >= Count()) return items_[static_cast<std::size_t>(i)];
    const t_vect3& A = items_[static_cast<std::size_t>(i)];
    const t_vect3& B = items_[static_cast<std::size_t>(suivant)];
    const ext d = distance3d(A, B);
    if (p_distance <= d + p_currentDist) {
      // A zero-length segment has no fraction to compute, and the division below would fail.
      if (d == 0) return A;
      return interpolerEtendu(A, B, (p_distance - ext(p_currentDist)) / d);
    }
    p_indexOnPoly = suivant;
    p_currentDist = static_cast<float>(p_currentDist + d);
  }
}

float t_polygone_3d::calculerDistanceMinPtPoly(const t_vect3& p_Pt) const {
  // Without a segment there is no distance; 1e10 stands for far away. It matches the root of the
  // 1e20 start value below, returned when no segment compares.
  if (Count() < 2) return 1e10f;
  float meilleure = 1e20f;
  for (int i = 0; i + 1 < Count(); ++i) {
    const float d = distancePointSegment3dCarre(p_Pt, items_[static_cast<std::size_t>(i)],
                                                items_[static_cast<std::size_t>(i + 1)]);
    if (d < meilleure) meilleure = d;
  }
  return std::sqrt(meilleure);
}

// ---------------------------------------------------------------------------
// Pieces between two points

t_polygone_3d t_polygone_3d::fragmentPoint(const t_vect3& p_Deb, const t_vect3& p_Fin) const {
  if (Count() == 0) return {};
  int i = trouveIndicePointPlusProche(p_Deb);
  int j = trouveIndicePointPlusProche(p_Fin);
  // On a closed polyline the first and last points coincide and the search returns the first. An
  // end at 0 is moved to the last index and a start at the last index to 0, so the fragment can
  // run forwards.
  if (j == 0) j = Count() - 1;
  if (i == Count() - 1) i = 0;
  return fragment(i, j);
}

void t_polygone_3d::FillPolyFragmentPoint(const t_vect3& p_Deb, const t_vect3& p_Fin, const t_vect3& p_PtAEviter,
                                          t_liste_vect3& p_polyToFill) const {
  // Treats the polyline as closed, its last point repeating the first: the closing index is folded
  // onto 0 so that both ends of the loop count as one vertex.
  const int n = Count();
  const auto plusProche = [&](const t_vect3& P) {
    const int k = trouveIndicePointPlusProche(P);
    return k == n - 1 ? 0 : k;
  };
  // Gathered first: the list to fill may be this polyline.
  std::vector<t_vect3> points{p_Deb};
  const int i = plusProche(p_Deb);
  const int j = plusProche(p_Fin);
  if (i != j) {
    const bool avant = indiceDansIntervalleCyclique(i, j, plusProche(p_PtAEviter));
    // The walk skips the closing point: indices 0 .. n - 2.
    int k = i;
    for (int pas = 0; pas < n; ++pas) {
      // With n = 5 the ring is 0 to 3: forwards, 3 is followed by 0; backwards, 0 is followed by
      // 3.
      k = avant ? (k + 1 > n - 2 ? 0 : k + 1) : (k - 1 < 0 ? n - 2 : k - 1);
      if (k == j) break;
      points.push_back(items_[static_cast<std::size_t>(k)]);
    }
  }
  // The vertices nearest to the two ends are replaced by p_Deb and p_Fin themselves. If both ends
  // share one vertex, only these two points are added.
  points.push_back(p_Fin);
  for (const t_vect3& p : points) p_polyToFill.ajouter(p);
}

// Only widens the bounds passed in, so the caller must set them first. This lets one pair of
// bounds gather several polylines.
void t_polygone_3d::GetCadre(t_vect3& p_min, t_vect3& p_max) const {
  for (const t_vect3& p : items_) {
    for (int c = 0; c < 3; ++c) {
      if (p[c] < p_min[c]) p_min[c] = p[c];
      if (p[c] > p_max[c]) p_max[c] = p[c];
    }
  }
}
