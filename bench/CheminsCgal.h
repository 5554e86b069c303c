#pragma once
// The anchor of the geodesic benchmarks: a mould's triangles as one CGAL
// surface mesh (adjoining patches repeat their border points exactly, so
// they share vertices), with its exact shortest-path structure and the
// search tree that locates points on it.

#include "surface/patch/UnitInterfaceSurface.h"

#include <CGAL/AABB_face_graph_triangle_primitive.h>
#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/Surface_mesh_shortest_path.h>

#include <array>
#include <map>
#include <memory>

namespace banc {

struct CheminsCgal {
  using K = CGAL::Exact_predicates_inexact_constructions_kernel;
  using Maillage = CGAL::Surface_mesh<K::Point_3>;
  using Traits = CGAL::Surface_mesh_shortest_path_traits<K, Maillage>;
  using Chemins = CGAL::Surface_mesh_shortest_path<Traits>;
  using Primitive = CGAL::AABB_face_graph_triangle_primitive<Maillage>;
  using ArbreAabb = CGAL::AABB_tree<CGAL::AABB_traits<K, Primitive>>;

  Maillage maillage;
  std::unique_ptr<Chemins> chemins;
  ArbreAabb arbre;

  // The surface must be built.
  explicit CheminsCgal(t_surface_trov& p_surface) {
    std::map<std::array<float, 3>, Maillage::Vertex_index> sommets;
    const auto sommet = [&](const t_vect3& p) {
      const std::array<float, 3> cle{p.x, p.y, p.z};
      const auto it = sommets.find(cle);
      if (it != sommets.end()) return it->second;
      return sommets[cle] = maillage.add_vertex(K::Point_3(p.x, p.y, p.z));
    };
    for (int i = 0; i < p_surface.nbPatchs(); ++i) {
      for (const t_triangleSurface& t : p_surface.GetPatch(i).triangles()) {
        maillage.add_face(sommet(*t.vertex[0]), sommet(*t.vertex[1]), sommet(*t.vertex[2]));
      }
    }
    chemins = std::make_unique<Chemins>(maillage);
    chemins->build_aabb_tree(arbre);
  }

  // The only source of the next distances.
  void source(const t_vect3& a) {
    chemins->remove_all_source_points();
    const auto s = chemins->locate(K::Point_3(a.x, a.y, a.z), arbre);
    chemins->add_source_point(s.first, s.second);
  }
  double distance(const t_vect3& b) {
    const auto cible = chemins->locate(K::Point_3(b.x, b.y, b.z), arbre);
    return chemins->shortest_distance_to_source_points(cible.first, cible.second).first;
  }
};

}  // namespace banc
