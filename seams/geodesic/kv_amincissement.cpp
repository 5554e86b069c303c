/*
 * Thins a polyline by first choosing the indices to keep and only then rebuilding points and
 * triangles from them. Both public functions build a rising index list and hand it to
 * garderIndices. In the curvature version, t_ecarts works on the caller's own index list by
 * reference and keeps its deviations in step as it inserts. The passes after refinement edit that
 * list directly, so the deviations are stale from there on.
 */
#include "seams/geodesic/kv_amincissement.h"

#include "geometry/vectors/VectorMath.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace {

// The polyline and its triangles rebuilt from the kept indices.
void garderIndices(t_polygone_3d& p_polygone, std::vector<ptr_triangleSurface>& p_triangles,
                   const std::vector<int>& p_indices) {
  t_polygone_3d points;
  std::vector<ptr_triangleSurface> triangles;
  for (const int i : p_indices) {
    points.ajouter(p_polygone[i]);
    // A kept index past the end of the triangle list adds no triangle. As indices rise, the
    // triangles still match the first points of the result.
    if (static_cast<std::size_t>(i) < p_triangles.size()) triangles.push_back(p_triangles[static_cast<std::size_t>(i)]);
  }
  p_polygone = std::move(points);
  p_triangles = std::move(triangles);
}

// The middle of two indices, a half going to the even neighbour.
int milieu(int a, int b) { return static_cast<int>(std::nearbyint((a + b) / 2.0)); }

// Deviations of the kept indices from the chords of their kept neighbours.
class t_ecarts {
 public:
  t_ecarts(const t_polygone_3d& p_polygone, std::vector<int>& p_gardes) : P(p_polygone), K(p_gardes) {
    ecart.assign(K.size(), 0.0f);
    for (std::size_t j = 1; j + 1 < K.size(); ++j) recalculer(j);
  }

  void recalculer(std::size_t j) {
    // The ends have no chord to be measured against, and raffiner may ask for them.
    if (j == 0 || j + 1 >= K.size()) {
      ecart[j] = 0.0f;
      return;
    }
    ecart[j] = distancePointDroite3d(P[K[j]], P[K[j - 1]], P[K[j + 1]]);
  }

  bool aUnEcartAvecVoisin(std::size_t j) const { return K[j] - K[j - 1] > 1 || K[j + 1] - K[j] > 1; }

  // The inner index farthest beyond p_tolerance that can still be
  // refined; K.size() when none.
  std::size_t pire(float p_tolerance) const {
    std::size_t pire = K.size();
    float max = p_tolerance;
    for (std::size_t j = 1; j + 1 < K.size(); ++j) {
      // A point with no index left to insert beside it is passed over however far it lies;
      // otherwise the refining loop would pick it forever.
      if (ecart[j] > max && aUnEcartAvecVoisin(j)) {
        max = ecart[j];
        pire = j;
      }
    }
    return pire;
  }

  // Splits the gaps on both sides of kept index j; the deviations of every
  // index whose neighbours changed are computed again.
  void raffiner(std::size_t j) {
    std::size_t centre = j;
    // The right gap is split first so that j still names the same point when the left one is
    // handled.
    if (K[j + 1] - K[j] > 1) {
      K.insert(K.begin() + static_cast<std::ptrdiff_t>(j + 1), milieu(K[j], K[j + 1]));
      ecart.insert(ecart.begin() + static_cast<std::ptrdiff_t>(j + 1), 0.0f);
    }
    if (K[j] - K[j - 1] > 1) {
      K.insert(K.begin() + static_cast<std::ptrdiff_t>(j), milieu(K[j - 1], K[j]));
      ecart.insert(ecart.begin() + static_cast<std::ptrdiff_t>(j), 0.0f);
      ++centre;
    }
    // With j = 3 and both gaps split, the point moves to 4 and the new ones sit at 3 and 5, so
    // chords change for 2 to 6.
    const std::size_t debut = centre >= 2 ? centre - 2 : 0;
    for (std::size_t k = debut; k <= centre + 2 && k < K.size(); ++k) recalculer(k);
  }

 private:
  const t_polygone_3d& P;
  std::vector<int>& K;
  std::vector<float> ecart;
};

}  // namespace

void supprimerPointsTropProches(t_polygone_3d& p_polygone, std::vector<ptr_triangleSurface>& p_triangles,
                                float p_distance) {
  const float seuil = p_distance * p_distance;
  std::vector<int> gardes;
  for (int i = 0; i < p_polygone.Count(); ++i) {
    // The distance runs from the last kept point: with positions 0, 0.6, 1.2 and a distance of 1,
    // only 0.6 goes. The last point can go too.
    if (!gardes.empty() && distance3dCarre(p_polygone[i], p_polygone[gardes.back()]) < seuil) continue;
    gardes.push_back(i);
  }
  garderIndices(p_polygone, p_triangles, gardes);
}

void sousEchantillonnerSelonCourbure(t_polygone_3d& p_polygone, std::vector<ptr_triangleSurface>& p_triangles,
                                     float p_distanceMax, float p_tolerance) {
  const int n = p_polygone.Count();
  if (n < 3) return;
  const t_polygone_3d& P = p_polygone;
  std::vector<int> K;
  if (n > 8) {
    K.push_back(0);
    // Ten points give 0, 1, 2, 3, 4, 6, 7, 8, 9: 4.5 rounds to 4 and 5.625 to 6.
    for (int k = 1; k <= 7; ++k) K.push_back(static_cast<int>(std::nearbyint(k * (n - 1) / 8.0)));
    K.push_back(n - 1);
  } else {
    for (int i = 0; i < n; ++i) K.push_back(i);
  }

  t_ecarts ecarts(P, K);
  for (std::size_t j = ecarts.pire(p_tolerance); j < K.size(); j = ecarts.pire(p_tolerance)) ecarts.raffiner(j);

  // Kept points that nearly coincide: one of them goes, never the first.
  if (K.size() > 5) {
    std::size_t j = 0;
    while (j + 1 < K.size()) {
      if (distance3d(P[K[j + 1]], P[K[j]]) >= p_tolerance) {
        ++j;
      } else if (j + 2 < K.size()) {
        K.erase(K.begin() + static_cast<std::ptrdiff_t>(j + 1));
      } else if (j > 0) {
        // The close neighbour is the end, so the point before it goes instead.
        K.erase(K.begin() + static_cast<std::ptrdiff_t>(j));
      } else {
        break;
      }
    }
  }

  if (p_distanceMax > 0.0f) {
    std::size_t j = 0;
    while (j + 1 < K.size()) {
      if (K[j + 1] - K[j] > 1 && distance3d(P[K[j + 1]], P[K[j]]) > p_distanceMax) {
        // j stays put, so the left half is measured again before moving on.
        K.insert(K.begin() + static_cast<std::ptrdiff_t>(j + 1), milieu(K[j], K[j + 1]));
      } else {
        ++j;
      }
    }
  }
  garderIndices(p_polygone, p_triangles, K);
}
