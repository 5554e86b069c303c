#pragma once
// A bounding-volume tree over the triangles of a surface's patches, so
// that a search for the triangles a line crosses looks at the few whose
// boxes it meets instead of every triangle.
//
// Built from the patches as they stand: each patch's mesh has a generation
// (t_patch::generation), and the index is out of date as soon as a patch
// is meshed again or the list of patches changes (aJour). Each triangle's
// box is grown beyond the triangle by what the line tests accept on their
// edges, so that a triangle a test can hit is never left out. Holds no
// pointer into the patches; a copy costs its nodes.

#include "geometry/vectors/Kv_decla.h"

#include <cstdint>
#include <memory>
#include <vector>

class t_patch;

class t_indexTriangles {
 public:
  explicit t_indexTriangles(const std::vector<std::unique_ptr<t_patch>>& p_patchs);

  // The patches are those it was built from, with the same meshes.
  bool aJour(const std::vector<std::unique_ptr<t_patch>>& p_patchs) const;

  // Every triangle whose box the line A + l u (l of any sign) meets, as
  // (patch index, triangle index), in no order, into pv_triangles (emptied
  // first).
  struct t_entree {
    int patch;
    int triangle;
  };
  void chercherLigne(const t_vect3& p_A, const t_vect3& p_u, std::vector<t_entree>& pv_triangles) const {
    chercherPresDeLigne(p_A, p_u, 0.0, pv_triangles);
  }
  // The same with every box grown by p_marge on each side: every triangle
  // with a point within p_marge of the line, and others.
  void chercherPresDeLigne(const t_vect3& p_A, const t_vect3& p_u, double p_marge,
                           std::vector<t_entree>& pv_triangles) const;
  // Every triangle whose box meets the cube of half side p_rayon around
  // p_P, in no order, into pv_triangles (emptied first).
  void chercherBoite(const t_vect3& p_P, float p_rayon, std::vector<t_entree>& pv_triangles) const;
  // How many triangles it holds, and the length of its frame's diagonal.
  std::size_t nombre() const { return f_entrees.size(); }
  double diagonale() const;

 private:
  struct t_boite {
    float min[3];
    float max[3];
  };
  struct t_noeud {
    t_boite boite;
    std::uint32_t premier;  // a leaf: its first entry; else: its second child
    std::uint32_t nombre;   // entries of a leaf, 0 for an inner node
  };
  // Depth first through the nodes whose box p_rencontre accepts; the
  // entries of the leaves reached go to pv_triangles.
  template <class Rencontre>
  void parcourir(const Rencontre& p_rencontre, std::vector<t_entree>& pv_triangles) const {
    std::uint32_t pile[64];
    int hauteur = 0;
    pile[hauteur++] = 0;
    while (hauteur > 0) {
      const t_noeud& n = f_noeuds[pile[--hauteur]];
      if (!p_rencontre(n.boite)) continue;
      if (n.nombre > 0) {
        for (std::uint32_t i = n.premier; i < n.premier + n.nombre; ++i) pv_triangles.push_back(f_entrees[i]);
        continue;
      }
      const auto ici = static_cast<std::uint32_t>(&n - f_noeuds.data());
      pile[hauteur++] = n.premier;
      pile[hauteur++] = ici + 1;
    }
  }
  struct t_element {
    t_boite boite;
    t_entree entree;
  };
  std::uint32_t construire(std::uint32_t p_debut, std::uint32_t p_fin, std::vector<t_element>& p_elements);

  std::vector<t_noeud> f_noeuds;
  std::vector<t_entree> f_entrees;
  std::vector<const t_patch*> f_patchs;
  std::vector<std::uint64_t> f_generations;
};
