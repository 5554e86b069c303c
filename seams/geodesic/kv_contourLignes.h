#pragma once
// An outline asked the crossings of many lines, each answered as
// intersectionDroitePoly answers it on the same points, bit for bit. The
// outline is cut into runs of segments, each with the frame of its points;
// a run whose frame lies wholly on one side of the line (by a margin far
// above the rounding of the side test) holds no crossing, and the other
// runs are asked segment by segment as the whole outline would be. A seam
// lying along its zone's outline asks two lines for each of its points,
// and a split zone's flat outline has thousands of points.
//
// Holds a reference to the points, which must outlive it unchanged. Not
// for two threads at once (it keeps working lists).

#include "geometry/vectors/Kv_decla.h"
#include "geometry/vectors/kv_polygonesIntersections.h"

#include <vector>

class t_contourLignes {
 public:
  explicit t_contourLignes(const t_liste_vect2& p_poly);

  // intersectionDroitePoly(poly, M, D, res).
  void intersection(const t_vect2& M, const t_vect2& D, t_res_idpoly& res);

 private:
  struct t_troncon {
    int debut, fin;  // its points, the last included
    float x0, x1, y0, y1;
  };
  static bool dUnCote(const t_troncon& t, const t_vect2& M, const t_vect2& D);

  const t_liste_vect2& f_poly;
  std::vector<t_troncon> f_troncons;
  bool f_finis = true;  // a point that is not finite: every segment is asked
  t_liste_vect2 f_morceau;
  t_liste_indice f_indicesMorceau;
  t_liste_vect2 f_pointsMorceau;
  std::vector<t_vect2> f_points;
  std::vector<int> f_indices;
};
