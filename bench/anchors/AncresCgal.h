#pragma once
// The CGAL anchors of the benchmarks behind plain types. CGAL's templates
// are instantiated in AncresCgal.cpp alone, once, rather than in every
// benchmark file that compares with them; what each anchor does, and what
// of it is timed, stays as it was in its benchmark.

#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/vectors/Kv_decla.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace ancre {

using Triangle3 = std::array<t_vect3, 3>;
using Point2d = std::array<double, 2>;

// A Surface_mesh built from a triangle soup, then its border half-edges.
class BordsSoupe {
 public:
  BordsSoupe(const std::vector<std::array<double, 3>>& p_points,
             const std::vector<std::array<std::size_t, 3>>& p_triangles);
  ~BordsSoupe();
  // The border edges as vertex index pairs, smaller index first, sorted.
  std::vector<std::pair<int, int>> aretes() const;
  // The timed work: the mesh from the soup and its border; the count.
  std::size_t compter() const;

 private:
  struct Soupe;
  std::unique_ptr<Soupe> f_soupe;
};

// Jet fitting (degree 2) at each site over it and its p_voisins nearest
// vertices, found in a kd-tree of the vertices.
class JetFitting {
 public:
  JetFitting(const std::vector<t_vect3>& p_sommets, const std::vector<t_vect3>& p_sites, unsigned p_voisins);
  ~JetFitting();
  // The timed work: the tree, the neighbours, the fits. Fills the largest
  // principal curvature of each site (absolute); returns their sum.
  double ajuster(std::vector<double>& p_kMax) const;

 private:
  struct Donnees;
  std::unique_ptr<Donnees> f_donnees;
};

// Ray casts along -z in an AABB tree of triangles, built once.
class RayonsAabb {
 public:
  explicit RayonsAabb(const std::vector<Triangle3>& p_triangles);
  ~RayonsAabb();
  // The first hit below each point; (-1, -1, -1) where there is none.
  void projeter(const std::vector<t_vect3>& p_points, std::vector<t_vect3>& p_impacts) const;
  std::size_t nbTriangles() const;

 private:
  struct Arbre;
  std::unique_ptr<Arbre> f_arbre;
};

// Exact geodesic distances on triangles whose equal corners are one vertex.
class GeodesiquesExactes {
 public:
  explicit GeodesiquesExactes(const std::vector<Triangle3>& p_triangles);
  ~GeodesiquesExactes();
  // From every start to every end, starts outermost.
  void distances(const std::vector<t_vect3>& p_departs, const std::vector<t_vect3>& p_arrivees,
                 std::vector<double>& p_longueurs) const;

 private:
  struct Chemins;
  std::unique_ptr<Chemins> f_chemins;
};

// ARAP parameterization of the strips between consecutive lines of nodes.
class ArapBandes {
 public:
  ArapBandes(const std::vector<std::vector<t_vect3>>& p_lignes, unsigned p_iterations);
  ~ArapBandes();
  // Every strip; false when one fails. With p_uv, each strip's flat nodes
  // in the order a0, b0, a1, b1, ...
  bool parametrer(std::vector<std::vector<Point2d>>* p_uv);

 private:
  struct Bandes;
  std::unique_ptr<Bandes> f_bandes;
};

// A triangulation's figures: count, area and smallest squared sine of an angle.
struct MesureMaillage {
  std::size_t triangles = 0;
  double aire = 0.0;
  double pireSinus2 = 1.0;
};

inline double sinus2Minimal(const t_vect2& a, const t_vect2& b, const t_vect2& c) {
  const double ab = std::pow(double(b.x) - a.x, 2) + std::pow(double(b.y) - a.y, 2);
  const double bc = std::pow(double(c.x) - b.x, 2) + std::pow(double(c.y) - b.y, 2);
  const double ca = std::pow(double(a.x) - c.x, 2) + std::pow(double(a.y) - c.y, 2);
  const double deuxAires = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y);
  const double longueurs[] = {ab, bc, ca};
  const double plusCourte = std::min({ab, bc, ca});
  double produit = 1.0;
  bool sautee = false;
  for (const double l : longueurs) {
    if (!sautee && l == plusCourte) sautee = true;
    else produit *= l;
  }
  return deuxAires * deuxAires / produit;
}

inline void compter(MesureMaillage& m, const t_vect2& a, const t_vect2& b, const t_vect2& c) {
  ++m.triangles;
  m.aire += 0.5 * ((double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y));
  m.pireSinus2 = std::min(m.pireSinus2, sinus2Minimal(a, b, c));
}

// The constrained Delaunay triangulation of an outline with holes, nodes
// inserted in Hilbert order, then meshed without new nodes on the
// segments; with p_qualite, refined to a smallest squared sine of
// p_borneSinus2.
MesureMaillage delaunay(const t_liste_vect2& p_contour, const std::vector<t_liste_vect2>& p_trous,
                        const std::vector<t_vect2>& p_centres, bool p_qualite, double p_borneSinus2);

// Exact intersections of p_N cross lines with an outline, the extreme two
// along each line (entry, exit): the lines across the seams at
// p_positions, through points evenly spread between the outline's extremes.
std::vector<std::array<t_vect2, 2>> traversesExactes(const t_polygone_2d& p_contour,
                                                     const t_liste_entiers& p_positions, int p_N);
// The same crossings constructed in double precision (exact predicates).
std::vector<std::array<t_vect2, 2>> traversesDouble(const t_polygone_2d& p_contour,
                                                    const t_liste_entiers& p_positions, int p_N);

// The crossings of plane polylines (segments from point to point) found by
// CGAL's sweep (compute_intersection_points, exact constructions), shared
// segment ends not reported: the count of distinct points.
std::size_t croisementsPolylignes(const std::vector<t_liste_vect2>& p_lignes);

// A constrained triangulation of a developed panel's triangles (every
// three points one triangle, equal corners one vertex, every side a
// constraint), so that its faces inside the panel are those triangles.
class LocalisationTriangles {
 public:
  explicit LocalisationTriangles(const t_liste_vect2& p_points);
  ~LocalisationTriangles();
  // The timed work: each point located, from the face of the one before;
  // the first point of its triangle in p_points, -1 outside them all.
  void localiser(const std::vector<t_vect2>& p_points, std::vector<int>& p_triangles) const;
  std::size_t nbFaces() const;

 private:
  struct Triangulation;
  std::unique_ptr<Triangulation> f_triangulation;
};

}  // namespace ancre
