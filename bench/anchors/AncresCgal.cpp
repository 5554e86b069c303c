// Every CGAL anchor in one file: the kernels, Surface_mesh and the AABB
// tree several of them share are instantiated once.

// ARAP solves with Eigen.
#ifndef CGAL_EIGEN3_ENABLED
#define CGAL_EIGEN3_ENABLED
#endif

#include "bench/anchors/AncresCgal.h"

#include "geometry/vectors/VectorMath.h"

#include <CGAL/AABB_face_graph_triangle_primitive.h>
#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/AABB_triangle_primitive.h>
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Constrained_triangulation_2.h>
#include <CGAL/Constrained_triangulation_face_base_2.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <CGAL/Delaunay_mesh_criteria_2.h>
#include <CGAL/Delaunay_mesh_face_base_2.h>
#include <CGAL/Delaunay_mesh_vertex_base_2.h>
#include <CGAL/Delaunay_mesher_no_edge_refinement_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Monge_via_jet_fitting.h>
#include <CGAL/Orthogonal_k_neighbor_search.h>
#include <CGAL/Polygon_mesh_processing/border.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Search_traits_3.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Spatial_sort_traits_adapter_2.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/Surface_mesh_parameterization/ARAP_parameterizer_3.h>
#include <CGAL/Surface_mesh_parameterization/parameterize.h>
#include <CGAL/Surface_mesh_shortest_path.h>
#include <CGAL/Surface_sweep_2_algorithms.h>
#include <CGAL/intersections.h>
#include <CGAL/property_map.h>
#include <CGAL/spatial_sort.h>

#include <iterator>
#include <map>
#include <optional>

namespace ancre {

namespace {

using KC = CGAL::Simple_cartesian<double>;
using EPIC = CGAL::Exact_predicates_inexact_constructions_kernel;
using EK = CGAL::Exact_predicates_exact_constructions_kernel;

// The float coordinates widen to double without rounding, so the CGAL structures built through
// this start from exactly the values given.
KC::Point_3 pk(const t_vect3& v) { return {v.x, v.y, v.z}; }

}  // namespace

// ---- Border edges of a soup

struct BordsSoupe::Soupe {
  using Maillage = CGAL::Surface_mesh<EPIC::Point_3>;
  // Vertex i of the mesh stands for points[i]; aretes() relies on this when it returns mesh
  // indices as point numbers.
  std::vector<EPIC::Point_3> points;
  std::vector<std::array<std::size_t, 3>> triangles;

  // Builds a new mesh on each call, so aretes() and compter() both pay for the conversion. The
  // triangles must form a manifold, consistently oriented surface, which the conversion takes as a
  // precondition.
  Maillage maillage() const {
    Maillage m;
    CGAL::Polygon_mesh_processing::polygon_soup_to_polygon_mesh(points, triangles, m);
    return m;
  }
  // With all the faces passed as the patch, the halfedges returned are those with no face on their
  // own side: one per border edge, so the size of the list is the number of border edges.
  static std::vector<Maillage::Halfedge_index> bords(const Maillage& m) {
    std::vector<Maillage::Halfedge_index> b;
    CGAL::Polygon_mesh_processing::border_halfedges(faces(m), m, std::back_inserter(b));
    return b;
  }
};

BordsSoupe::BordsSoupe(const std::vector<std::array<double, 3>>& p_points,
                       const std::vector<std::array<std::size_t, 3>>& p_triangles)
    : f_soupe(std::make_unique<Soupe>()) {
  for (const auto& p : p_points) f_soupe->points.emplace_back(p[0], p[1], p[2]);
  f_soupe->triangles = p_triangles;
}

// Defaulted here, where Soupe is complete: unique_ptr cannot delete an incomplete type. The same
// holds for the other destructors below.
BordsSoupe::~BordsSoupe() = default;

std::vector<std::pair<int, int>> BordsSoupe::aretes() const {
  const Soupe::Maillage m = f_soupe->maillage();
  std::vector<std::pair<int, int>> a;
  for (const auto h : Soupe::bords(m)) {
    const int s = static_cast<int>(m.source(h)), t = static_cast<int>(m.target(h));
    // The smaller index goes first and the list is sorted afterwards, so the result depends
    // neither on halfedge direction nor on mesh traversal: a halfedge from 7 to 3 gives (3, 7).
    a.push_back(s < t ? std::pair{s, t} : std::pair{t, s});
  }
  std::sort(a.begin(), a.end());
  return a;
}

std::size_t BordsSoupe::compter() const { return Soupe::bords(f_soupe->maillage()).size(); }

// ---- Jet fitting

struct JetFitting::Donnees {
  using Monge = CGAL::Monge_via_jet_fitting<KC>;
  using Voisins = CGAL::Orthogonal_k_neighbor_search<CGAL::Search_traits_3<KC>>;
  // The neighbours are searched among sommets; the curvature is fitted at each of the sites.
  std::vector<KC::Point_3> sommets, sites;
  unsigned voisins = 0;
};

JetFitting::JetFitting(const std::vector<t_vect3>& p_sommets, const std::vector<t_vect3>& p_sites,
                       unsigned p_voisins)
    : f_donnees(std::make_unique<Donnees>()) {
  for (const t_vect3& s : p_sommets) f_donnees->sommets.push_back(pk(s));
  for (const t_vect3& s : p_sites) f_donnees->sites.push_back(pk(s));
  f_donnees->voisins = p_voisins;
}

JetFitting::~JetFitting() = default;

// Fits a surface at each site and writes its largest absolute principal curvature to p_kMax,
// returning their sum. p_kMax is written by index, so it must already hold at least as many
// elements as there are sites. The search tree is rebuilt on each call and is part of its cost.
double JetFitting::ajuster(std::vector<double>& p_kMax) const {
  using Monge = Donnees::Monge;
  using Voisins = Donnees::Voisins;
  const Donnees& d = *f_donnees;
  Voisins::Tree arbre(d.sommets.begin(), d.sommets.end());
  arbre.build();
  Monge monge;
  std::vector<KC::Point_3> points;
  double somme = 0;
  for (std::size_t i = 0; i < d.sites.size(); ++i) {
    // The site must come first: the fitting computes the Monge form at the first point of the
    // range. The neighbours follow it. A fit of degree 2 has 6 coefficients, so at least 5
    // neighbours are needed.
    points.assign(1, d.sites[i]);
    const Voisins voisins(arbre, d.sites[i], d.voisins);
    for (const auto& v : voisins) points.push_back(v.first);
    const Monge::Monge_form forme = monge(points.begin(), points.end(), 2, 2);
    // The two curvatures are signed, so the stronger bend can be either one: 0.2 and -0.5 give
    // 0.5.
    p_kMax[i] = std::max(std::abs(forme.principal_curvatures(0)), std::abs(forme.principal_curvatures(1)));
    somme += p_kMax[i];
  }
  return somme;
}

// ---- Ray casts

struct RayonsAabb::Arbre {
  using Triangles = std::vector<KC::Triangle_3>;
  using Primitive = CGAL::AABB_triangle_primitive<KC, Triangles::const_iterator>;
  // The tree's primitives hold iterators into this vector, so it must not grow or move its
  // elements once they are inserted. Declared before the tree, it is also destroyed after it.
  Triangles triangles;
  CGAL::AABB_tree<CGAL::AABB_traits<KC, Primitive>> arbre;
};

RayonsAabb::RayonsAabb(const std::vector<Triangle3>& p_triangles) : f_arbre(std::make_unique<Arbre>()) {
  for (const Triangle3& t : p_triangles) f_arbre->triangles.emplace_back(pk(t[0]), pk(t[1]), pk(t[2]));
  f_arbre->arbre.insert(f_arbre->triangles.begin(), f_arbre->triangles.end());
  // Built here rather than at the first query, so that projeter() does not carry the cost of
  // construction.
  f_arbre->arbre.build();
}

RayonsAabb::~RayonsAabb() = default;

// Casts a ray straight down (-z) from each point and writes the first hit at the same index.
// p_impacts must already have the size of p_points; a miss is written as (-1, -1, -1).
void RayonsAabb::projeter(const std::vector<t_vect3>& p_points, std::vector<t_vect3>& p_impacts) const {
  for (std::size_t i = 0; i < p_points.size(); ++i) {
    const t_vect3& p = p_points[i];
    const KC::Ray_3 rayon(KC::Point_3(p.x, p.y, p.z), KC::Direction_3(0, 0, -1));
    const auto impact = f_arbre->arbre.first_intersection(rayon);
    // The hit is a variant: a ray running in the plane of a vertical triangle meets it along a
    // segment, not at a point. The pointer is then null and the result is the same as for a miss.
    const KC::Point_3* q = impact ? boost::get<KC::Point_3>(&impact->first) : nullptr;
    p_impacts[i] = q != nullptr
                       ? t_vect3{static_cast<float>(q->x()), static_cast<float>(q->y()), static_cast<float>(q->z())}
                       : t_vect3{-1, -1, -1};
  }
}

std::size_t RayonsAabb::nbTriangles() const { return f_arbre->triangles.size(); }

// ---- Exact geodesics

struct GeodesiquesExactes::Chemins {
  using Maillage = CGAL::Surface_mesh<EPIC::Point_3>;
  using Traits = CGAL::Surface_mesh_shortest_path_traits<EPIC, Maillage>;
  using Plus = CGAL::Surface_mesh_shortest_path<Traits>;
  using Primitive = CGAL::AABB_face_graph_triangle_primitive<Maillage>;
  // The shortest path object refers to this mesh, so the mesh is declared first and outlives it.
  // That object sits behind a pointer because it can only be made once the mesh is filled.
  Maillage maillage;
  std::unique_ptr<Plus> chemins;
  CGAL::AABB_tree<CGAL::AABB_traits<EPIC, Primitive>> arbre;
};

GeodesiquesExactes::GeodesiquesExactes(const std::vector<Triangle3>& p_triangles)
    : f_chemins(std::make_unique<Chemins>()) {
  Chemins& c = *f_chemins;
  // Corners with equal coordinates become one vertex, which joins the loose triangles into a
  // surface: two triangles sharing an edge give 4 vertices, not 6. Without this no path could pass
  // from one triangle to the next.
  std::map<std::array<float, 3>, Chemins::Maillage::Vertex_index> sommets;
  const auto sommet = [&](const t_vect3& p) {
    const std::array<float, 3> cle{p.x, p.y, p.z};
    const auto it = sommets.find(cle);
    if (it != sommets.end()) return it->second;
    return sommets[cle] = c.maillage.add_vertex(EPIC::Point_3(p.x, p.y, p.z));
  };
  for (const Triangle3& t : p_triangles) c.maillage.add_face(sommet(t[0]), sommet(t[1]), sommet(t[2]));
  c.chemins = std::make_unique<Chemins::Plus>(c.maillage);
  // The tree is built once, after the last face, and serves each locate() call in distances().
  c.chemins->build_aabb_tree(c.arbre);
}

GeodesiquesExactes::~GeodesiquesExactes() = default;

// Writes the lengths departure by departure: with 3 arrivals, the length from departure 1 to
// arrival 2 is at 1 * 3 + 2 = 5. Although const, it changes the source points held behind the
// pointer, so calls on one object must not overlap.
void GeodesiquesExactes::distances(const std::vector<t_vect3>& p_departs, const std::vector<t_vect3>& p_arrivees,
                                   std::vector<double>& p_longueurs) const {
  Chemins& c = *f_chemins;
  p_longueurs.clear();
  for (const t_vect3& a : p_departs) {
    // Without this the earlier departures would stay as sources, and each length would be that to
    // the nearest of them.
    c.chemins->remove_all_source_points();
    // locate() gives a face and barycentric coordinates for the nearest point of the mesh, so a
    // point slightly off the surface is brought onto it.
    const auto source = c.chemins->locate(EPIC::Point_3(a.x, a.y, a.z), c.arbre);
    c.chemins->add_source_point(source.first, source.second);
    for (const t_vect3& b : p_arrivees) {
      const auto cible = c.chemins->locate(EPIC::Point_3(b.x, b.y, b.z), c.arbre);
      // The first query after a change of source builds the sequence tree that the following
      // arrivals reuse. The distance is negative when the source cannot be reached.
      p_longueurs.push_back(c.chemins->shortest_distance_to_source_points(cible.first, cible.second).first);
    }
  }
}

// ---- ARAP of strips

struct ArapBandes::Bandes {
  using Maillage = CGAL::Surface_mesh<KC::Point_3>;
  using Sommet = Maillage::Vertex_index;
  std::vector<Maillage> bandes;
  unsigned iterations = 0;
};

// The triangles the development lays: per cell (line i, line i + 1,
// position j) the triangles (i+1, j-1), (i, j-1), (i, j) and (i+1, j-1),
// (i, j), (i+1, j).
ArapBandes::ArapBandes(const std::vector<std::vector<t_vect3>>& p_lignes, unsigned p_iterations)
    : f_bandes(std::make_unique<Bandes>()) {
  f_bandes->iterations = p_iterations;
  // One strip per pair of neighbouring lines: 4 lines give 3 strips, and fewer than 2 lines give
  // none. Line k + 1 must have at least as many points as line k, whose size drives the loops.
  for (std::size_t k = 0; k + 1 < p_lignes.size(); ++k) {
    const std::vector<t_vect3>& A = p_lignes[k];
    const std::vector<t_vect3>& B = p_lignes[k + 1];
    Bandes::Maillage m;
    std::vector<Bandes::Sommet> a, b;
    // The vertices alternate between the lines: position j has index 2j on line k and 2j + 1 on
    // line k + 1. parametrer() returns its coordinates in this order.
    for (std::size_t j = 0; j < A.size(); ++j) {
      a.push_back(m.add_vertex(KC::Point_3(A[j].x, A[j].y, A[j].z)));
      b.push_back(m.add_vertex(KC::Point_3(B[j].x, B[j].y, B[j].z)));
    }
    for (std::size_t j = 1; j < A.size(); ++j) {
      m.add_face(b[j - 1], a[j - 1], a[j]);
      m.add_face(b[j - 1], a[j], b[j]);
    }
    f_bandes->bandes.push_back(std::move(m));
  }
}

ArapBandes::~ArapBandes() = default;

// Flattens each strip and returns whether all succeeded. With p_uv non-null, one list of
// coordinates per strip is appended to it without clearing what it held.
bool ArapBandes::parametrer(std::vector<std::vector<Point2d>>* p_uv) {
  namespace SMP = CGAL::Surface_mesh_parameterization;
  using Maillage = Bandes::Maillage;
  using Sommet = Bandes::Sommet;
  using Arap = SMP::ARAP_parameterizer_3<Maillage>;
  bool ok = true;
  for (Maillage& m : f_bandes->bandes) {
    auto uv = m.add_property_map<Sommet, KC::Point_2>("v:uv").first;
    const auto bord = CGAL::Polygon_mesh_processing::longest_border(m).first;
    const Arap arap(Arap::Border_parameterizer(), Arap::Solver_traits(), 1000.0, f_bandes->iterations);
    // The call stands left of && so that it runs even after a strip has failed; the other way
    // round, the remaining strips would be skipped.
    ok = SMP::parameterize(m, arap, bord, uv) == SMP::OK && ok;
    if (p_uv) {
      std::vector<Point2d> v;
      for (const Sommet s : m.vertices()) v.push_back({uv[s].x(), uv[s].y()});
      p_uv->push_back(std::move(v));
    }
    // Removed so that the next call starts from a new map; otherwise add_property_map would hand
    // back this one with its old values.
    m.remove_property_map(uv);
  }
  return ok;
}

// ---- Constrained Delaunay mesh

MesureMaillage delaunay(const t_liste_vect2& p_contour, const std::vector<t_liste_vect2>& p_trous,
                        const std::vector<t_vect2>& p_centres, bool p_qualite, double p_borneSinus2) {
  using K = EPIC;
  using CDT = CGAL::Constrained_Delaunay_triangulation_2<
      K, CGAL::Triangulation_data_structure_2<CGAL::Delaunay_mesh_vertex_base_2<K>, CGAL::Delaunay_mesh_face_base_2<K>>,
      CGAL::Exact_predicates_tag>;
  using Criteria = CGAL::Delaunay_mesh_criteria_2<CDT>;
  // The driver asks for quality without new nodes on segments ("-pqYY").
  using Mesher = CGAL::Delaunay_mesher_no_edge_refinement_2<CDT, Criteria>;
  CDT cdt;
  // All nodes first, in Hilbert order, then the segments, as the generator
  // does.
  std::vector<std::pair<K::Point_2, std::size_t>> ordre;
  // Where each loop starts in the numbering, closed by the total: an outline of 4 points and a
  // hole of 3 give 0, 4, 7.
  std::vector<std::size_t> debuts;
  const auto noeuds = [&](const t_liste_vect2& points) {
    debuts.push_back(ordre.size());
    for (const t_vect2& p : points) ordre.emplace_back(K::Point_2(p.x, p.y), ordre.size());
  };
  noeuds(p_contour);
  for (const t_liste_vect2& trou : p_trous) noeuds(trou);
  debuts.push_back(ordre.size());
  // Indexed by the original number, since the sort below reorders the pairs. The segments can then
  // still follow the loops.
  std::vector<CDT::Vertex_handle> sommets(ordre.size());
  CGAL::spatial_sort(ordre.begin(), ordre.end(),
                     CGAL::Spatial_sort_traits_adapter_2<K, CGAL::First_of_pair_property_map<std::pair<K::Point_2, std::size_t>>>());
  CDT::Face_handle indice;
  // Points next to each other in Hilbert order are close in the plane, so starting each search
  // from a face of the last inserted vertex keeps the walk short.
  for (const auto& [p, i] : ordre) {
    sommets[i] = cdt.insert(p, indice);
    indice = sommets[i]->face();
  }
  for (std::size_t c = 0; c + 1 < debuts.size(); ++c) {
    const std::size_t n = debuts[c + 1] - debuts[c];
    // The modulo closes the loop: with n = 4, the last segment runs from 3 to 0. Loops are
    // therefore given without a repeated closing point.
    for (std::size_t i = 0; i < n; ++i) cdt.insert_constraint(sommets[debuts[c] + i], sommets[debuts[c] + (i + 1) % n]);
  }
  std::vector<K::Point_2> graines;
  for (const t_vect2& c : p_centres) graines.emplace_back(c.x, c.y);
  // The bound is the squared sine of the smallest angle wanted: 0.25 asks for 30 degrees. Zero
  // sets no angle condition.
  Mesher mesher(cdt, Criteria(p_qualite ? p_borneSinus2 : 0.0));
  // False marks the regions holding a seed as outside the domain, so each hole needs a centre
  // inside it. True applies the marks at once: without refinement nothing else would set them
  // before is_in_domain() is read below.
  mesher.set_seeds(graines.begin(), graines.end(), false, true);
  if (p_qualite) mesher.refine_mesh();
  MesureMaillage m;
  for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
    if (!f->is_in_domain()) continue;
    const auto point = [&f](int k) {
      const K::Point_2& p = f->vertex(k)->point();
      return t_vect2{static_cast<float>(p.x()), static_cast<float>(p.y())};
    };
    compter(m, point(0), point(1), point(2));
  }
  return m;
}

// ---- Exact cross lines

namespace {

// The cross lines cut in kernel K: exact constructions (EK) or double (EPIC).
template <class K>
std::vector<std::array<t_vect2, 2>> traversesDans(const t_polygone_2d& V, const t_liste_entiers& s, int N) {
  // One seam, or two (the second running the other way round).
  t_vect2 direction = difference2d(V[s[0]], V[s[1]]);
  // The second seam is taken from its last point to its first so that both add up. With seams
  // (0,0)-(0,4) and (6,4)-(6,0), the swapped order gives two equal vectors; the plain order would
  // cancel them.
  if (s.Count() >= 4) direction = somme2d(direction, difference2d(V[s[3]], V[s[2]]));
  const t_vect2 D = perpendiculaire2d(unitaire(direction), true);
  const t_vect2 P = V.BaryCentre();
  const t_vect2 Q = somme2d(P, D);
  // Finds the two vertices farthest on either side of the line through the barycentre along D,
  // that is the extent of the panel across the cross lines. The last vertex is skipped because it
  // repeats the first.
  int iMin = 0, iMax = 0;
  float dMin = distanceSigneePointDroite2d(V[0], P, Q), dMax = dMin;
  for (int i = 1; i + 1 < V.Count(); ++i) {
    const float d = distanceSigneePointDroite2d(V[i], P, Q);
    if (d < dMin) dMin = d, iMin = i;
    if (d > dMax) dMax = d, iMax = i;
  }
  const t_vect2 ecart = difference2d(V[iMin], V[iMax]);
  const typename K::Vector_2 dir(D.x, D.y);
  std::vector<std::array<t_vect2, 2>> r;
  for (int k = 1; k <= N; ++k) {
    // Dividing by N + 1 keeps the lines off the two extreme vertices: N = 3 places them at 1/4,
    // 1/2 and 3/4 of the way. M and D are computed in float for both kernels, so their results
    // differ only through the intersections.
    const t_vect2 M = somme2d(V[iMin], multScalaire2d(ecart, static_cast<float>(k) / static_cast<float>(N + 1)));
    const typename K::Line_2 ligne(typename K::Point_2(M.x, M.y), dir);
    std::optional<typename K::Point_2> premier, dernier;
    for (int i = 0; i + 1 < V.Count(); ++i) {
      const typename K::Segment_2 seg(typename K::Point_2(V[i].x, V[i].y), typename K::Point_2(V[i + 1].x, V[i + 1].y));
      const auto x = CGAL::intersection(ligne, seg);
      // An edge lying along the line gives a segment and is passed over; neighbouring edges that
      // leave the line supply its end points.
      const typename K::Point_2* q = x ? boost::get<typename K::Point_2>(&*x) : nullptr;
      if (!q) continue;
      // The position along the line, used only for comparison. Keeping the lowest and highest
      // makes one cross line even where a concave outline is crossed four times.
      const typename K::FT t = (*q - CGAL::ORIGIN) * dir;
      if (!premier || t < (*premier - CGAL::ORIGIN) * dir) premier = *q;
      if (!dernier || t > (*dernier - CGAL::ORIGIN) * dir) dernier = *q;
    }
    // A line that misses the outline or touches it at a single point gives nothing, so the result
    // can have fewer than N entries.
    if (!premier || *premier == *dernier) continue;
    r.push_back({t_vect2{static_cast<float>(CGAL::to_double(premier->x())), static_cast<float>(CGAL::to_double(premier->y()))},
                 t_vect2{static_cast<float>(CGAL::to_double(dernier->x())), static_cast<float>(CGAL::to_double(dernier->y()))}});
  }
  return r;
}

}  // namespace

std::vector<std::array<t_vect2, 2>> traversesExactes(const t_polygone_2d& V, const t_liste_entiers& s, int N) {
  return traversesDans<EK>(V, s, N);
}

std::vector<std::array<t_vect2, 2>> traversesDouble(const t_polygone_2d& V, const t_liste_entiers& s, int N) {
  return traversesDans<EPIC>(V, s, N);
}

// Counts distinct points, so three segments crossing at one place count once. The sweep compares
// points it has constructed, hence the exact kernel.
std::size_t croisementsPolylignes(const std::vector<t_liste_vect2>& p_lignes) {
  std::vector<EK::Segment_2> segments;
  for (const t_liste_vect2& l : p_lignes) {
    for (int i = 0; i + 1 < l.Count(); ++i) {
      const EK::Point_2 a(l[i].x, l[i].y), b(l[i + 1].x, l[i + 1].y);
      // Repeated points would give segments of no length, which the sweep does not accept as
      // curves.
      if (a != b) segments.emplace_back(a, b);
    }
  }
  std::vector<EK::Point_2> points;
  CGAL::compute_intersection_points(segments.begin(), segments.end(), std::back_inserter(points), false);
  return points.size();
}

// ---- Locating points in a developed panel's triangles

struct LocalisationTriangles::Triangulation {
  using Vb = CGAL::Triangulation_vertex_base_with_info_2<int, EPIC>;
  using Fb0 = CGAL::Constrained_triangulation_face_base_2<EPIC>;
  using Fb = CGAL::Triangulation_face_base_with_info_2<int, EPIC, Fb0>;
  using CT = CGAL::Constrained_triangulation_2<EPIC, CGAL::Triangulation_data_structure_2<Vb, Fb>,
                                               CGAL::Exact_predicates_tag>;
  CT ct;
};

LocalisationTriangles::LocalisationTriangles(const t_liste_vect2& p_points)
    : f_triangulation(std::make_unique<Triangulation>()) {
  using CT = Triangulation::CT;
  CT& ct = f_triangulation->ct;
  // Corners with equal coordinates share one vertex, so neighbouring triangles share their edges
  // too.
  std::map<std::pair<double, double>, CT::Vertex_handle> sommets;
  const auto sommet = [&](const t_vect2& q) {
    auto [it, nouveau] = sommets.try_emplace({q.x, q.y});
    if (nouveau) it->second = ct.insert(EPIC::Point_2(q.x, q.y));
    return it->second;
  };
  // A triangle is recognised by the sorted addresses of its vertices, whatever corner it starts
  // from and whichever way it turns. The value is the index of its first point in the list: 0, 3,
  // 6 and so on.
  std::map<std::array<const void*, 3>, int> parTriangle;
  for (int i = 0; i + 2 < p_points.Count(); i += 3) {
    CT::Vertex_handle v[3] = {sommet(p_points[i]), sommet(p_points[i + 1]), sommet(p_points[i + 2])};
    // Constraining the three edges keeps them in the triangulation, so the panel's own triangles
    // reappear as faces.
    for (int k = 0; k < 3; ++k) ct.insert_constraint(v[k], v[(k + 1) % 3]);
    std::array<const void*, 3> cle{&*v[0], &*v[1], &*v[2]};
    std::sort(cle.begin(), cle.end());
    parTriangle[cle] = i;
  }
  // The labels are set only after the last insertion, since each insertion can replace faces. The
  // triangulation also fills the convex hull: faces there that match no given triangle get -1.
  for (auto f = ct.finite_faces_begin(); f != ct.finite_faces_end(); ++f) {
    std::array<const void*, 3> cle{&*f->vertex(0), &*f->vertex(1), &*f->vertex(2)};
    std::sort(cle.begin(), cle.end());
    const auto it = parTriangle.find(cle);
    f->info() = it == parTriangle.end() ? -1 : it->second;
  }
}

LocalisationTriangles::~LocalisationTriangles() = default;

// Gives one entry per point, in order: the label of the face found, or -1 outside the hull and in
// the faces that match no triangle.
void LocalisationTriangles::localiser(const std::vector<t_vect2>& p_points, std::vector<int>& p_triangles) const {
  using CT = Triangulation::CT;
  const CT& ct = f_triangulation->ct;
  p_triangles.clear();
  p_triangles.reserve(p_points.size());
  CT::Face_handle indice;
  for (const t_vect2& q : p_points) {
    const CT::Face_handle f = ct.locate(EPIC::Point_2(q.x, q.y), indice);
    p_triangles.push_back(f == CT::Face_handle() || ct.is_infinite(f) ? -1 : f->info());
    // Each search starts from the last finite face found, which is quick when successive points
    // are close. A point outside the hull leaves that start unchanged.
    if (f != CT::Face_handle() && !ct.is_infinite(f)) indice = f;
  }
}

// Counts the finite faces, including those labelled -1 that fill the hull between the triangles.
std::size_t LocalisationTriangles::nbFaces() const { return f_triangulation->ct.number_of_faces(); }

}  // namespace ancre
