#pragma once
// A polyline asked many questions: the crossings of segments with it, and
// inside or outside of points when it is closed. Each answer is that of
// the function named on the same points; the grid of its segments
// (GrilleSegments.h) keeps the work to the segments near the question.
// Holds a reference to the points, which must outlive it unchanged. Not
// for two threads at once.

#include "geometry/offsets/GrilleSegments.h"
#include "geometry/vectors/Kv_decla.h"
#include "geometry/vectors/kv_polygonesIntersections.h"

#include <limits>
#include <optional>
#include <vector>

class t_polyIndexe {
 public:
  explicit t_polyIndexe(const t_liste_vect2& p_poly);

  // intersectionsPolyPolyListes(poly, {A, B}): the segments of poly that
  // the segment A B crosses and the crossings, the nearest to A first
  // (poly's order on equal distances).
  void croisements(const t_vect2& A, const t_vect2& B, std::vector<int>& indices,
                   std::vector<t_vect2>& points) const;
  // croisementsSegmentPoly(poly, A, B, 0).
  std::vector<t_croisementSegment> croisementsSegment(const t_vect2& A, const t_vect2& B) const;
  // t_polygone_2d::est_interieur and est_interieur_eps of the points.
  bool est_interieur(const t_vect2& M) const;
  bool est_interieur_eps(const t_vect2& M, float eps) const;

 private:
  void chercher(const t_boite2d& p_boite) const;
  // The segments the segment A B crosses and the crossings, in poly's order.
  std::vector<t_croisementSegment> croisementsEnOrdre(const t_vect2& A, const t_vect2& B) const;

  const t_liste_vect2& poly_;
  std::optional<t_grilleSegments> grille_;
  float marge_ = 0.0f;
  float minX_ = std::numeric_limits<float>::max();
  float maxX_ = std::numeric_limits<float>::lowest();
  bool finis_ = true;
  mutable std::vector<int> candidats_;
};
