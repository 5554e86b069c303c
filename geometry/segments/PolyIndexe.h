#pragma once
// A polyline asked many questions: the crossings of segments and lines
// with it, and inside or outside of points when it is closed. Each answer
// is that of the function named on the same points. A tree of boxes over
// runs of consecutive segments keeps the work to the segments near the
// question: along a polyline, neighbours in order are neighbours in the
// plane, so a question meets a few runs however long the polyline. (A grid
// would hold a fixed number of cells a segment over the polyline's frame:
// on an outline, whose points lie on a line rather than over an area, each
// cell would hold more segments as the outline grows.)
// Holds a reference to the points, which must outlive it unchanged. Not
// for two threads at once.

#include "geometry/segments/BoiteSegment.h"
#include "geometry/vectors/Kv_decla.h"
#include "geometry/vectors/kv_polygonesIntersections.h"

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
  // intersectionDroitePoly(poly, M, D, res), bit for bit: only the runs
  // whose boxes the line may reach are asked.
  void intersectionDroite(const t_vect2& M, const t_vect2& D, t_res_idpoly& res) const;
  // t_polygone_2d::est_interieur and est_interieur_eps of the points.
  bool est_interieur(const t_vect2& M) const;
  bool est_interieur_eps(const t_vect2& M, float eps) const;
  // The segments (by their first point) whose boxes meet the box, in
  // order; every segment when a point or the box is not finite. Valid
  // until the next question.
  const std::vector<int>& segmentsDans(const t_boite2d& p_boite) const {
    chercher(p_boite);
    return candidats_;
  }

 private:
  void chercher(const t_boite2d& p_boite) const;
  // The segments the segment A B crosses and the crossings, in poly's order.
  std::vector<t_croisementSegment> croisementsEnOrdre(const t_vect2& A, const t_vect2& B) const;

  // Segments debut .. fin - 1 and the box of their points; a node with
  // more than a few segments has two children over its halves.
  struct t_noeud {
    t_boite2d boite;
    int debut, fin;
    int gauche = -1, droite = -1;
  };
  int construire(int p_debut, int p_fin);
  template <class Garde, class Feuille>
  void parcourir(Garde&& p_garde, Feuille&& p_feuille) const;

  const t_liste_vect2& poly_;
  std::vector<t_noeud> arbre_;  // empty when a point is not finite: every segment is looked at
  float marge_ = 0.0f;
  mutable std::vector<int> candidats_;
  mutable std::vector<int> pile_;
  mutable std::vector<t_croisementSegment> croisementsLigne_;
};

// intersectionsPolyPolyListes(A, B, ...), the same lists in the same order:
// each segment of B asked of an index of A when the two are long enough
// for the index to pay (a few hundred pairs of segments); the plain walk
// of every pair otherwise.
void intersectionsPolyPolyIndexees(const t_liste_vect2& A, const t_liste_vect2& B, t_liste_indice& indicesA,
                                   t_liste_vect2& points, t_liste_indice& indicesB);
// The same, A asked through its index: for a polyline crossed by many.
void intersectionsPolyPolyIndexees(const t_polyIndexe& A, const t_liste_vect2& B, t_liste_indice& indicesA,
                                   t_liste_vect2& points, t_liste_indice& indicesB);
