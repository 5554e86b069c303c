// The flattening mesh exchanged with the wire meshes of the 3D scene: a
// wire mesh read as seam lines, and the mesh drawn as one wire mesh or as a
// group of one wire mesh per zone.

#include "seams/flatten/kv_Mizaplat.h"
#include "seams/flatten/kv_MizaplatInterne.h"

#include "scene/elements/kv_Elements_3D.h"

#include <cmath>
#include <vector>

namespace {

// Coordinates this close count as one node.
constexpr float kConfondus = 1e-5f;

// Compares axis by axis, so the tolerance is a small box rather than a sphere, and a gap of
// exactly kConfondus on one axis already separates the points.
bool confondus(const t_vect3& a, const t_vect3& b) {
  return std::fabs(a.x - b.x) < kConfondus && std::fabs(a.y - b.y) < kConfondus && std::fabs(a.z - b.z) < kConfondus;
}

// A new wire mesh, marked built, holding the seam nodes and, as its inner
// points, the internal nodes.
std::unique_ptr<t_3dFilaire> filaire(const t_3dAdevelopper& m) {
  auto f = std::make_unique<t_3dFilaire>();
  (void)f->get_Noeuds();  // a plain wire mesh builds nothing: it is now marked built
  // Seam nodes go in first and in their own order, so a seam node number is also its index in the
  // wire mesh. Nodes added later come after them and leave those indices valid.
  f->set_Noeuds(m.Noeuds_coutures());
  f->set_PointsInt(m.noeuds_internes());
  return f;
}

// Keeps only the node number of each reference, which can index the wire mesh directly because
// filaire copies the seam nodes in order.
std::vector<std::int32_t> rangee(const t_liste_Infopoint& p_ligne) {
  std::vector<std::int32_t> r;
  for (const t_infoPoint& ref : p_ligne) r.push_back(ref.num);
  return r;
}

// Appends the row and its drawing flag together. The flags follow the rows by rank, so a mesh that
// uses them must get its rows through here.
int ajouterRangee(t_3dFilaire& f, const std::vector<std::int32_t>& p_indices, bool p_dessinee) {
  const int r = f.Allouer_maille(p_indices);
  f.Mailles_a_dessiner().ajouter(p_dessinee);
  return r;
}

// The count read before the append is the index of the new node.
int ajouterNoeud(t_3dFilaire& f, const t_vect3& p) {
  const int i = f.get_Noeuds().Count();
  f.Allouer_Noeud(p);
  return i;
}

}  // namespace

// Turns each row of the wire mesh into one seam line. p_infosZones gives the number of consecutive
// lines in each zone, in line order, which is how both exports consume it.
std::unique_ptr<t_3dAdevelopper> t_3dAdevelopper::importer_depuis_3dFilaire(t_3dFilaire& p_elt,
                                                                            const std::vector<int>& p_infosZones) {
  auto m = std::make_unique<t_3dAdevelopper>();
  for (const t_vect3& p : p_elt.get_Noeuds()) m->Ajouter_Noeud_coutures(p);
  const t_Mat_entiers& rangees = p_elt.get_Mailles();
  for (int r = 0; r < rangees.Count(); ++r) {
    auto ligne = std::make_unique<t_liste_Infopoint>();
    // Indices are kept unchanged, which holds because the nodes were just added in the same order
    // to an empty mesh.
    for (const std::int32_t i : rangees.GET_liste(r)) ligne->Ajouter_element(i, kTipeContour, kModeSimple, 0.0f, 0.0f);
    m->Ajouter_Maille_coutures(std::move(ligne));
  }
  for (const int z : p_infosZones) m->ajout_infozones(z);
  return m;
}

// Builds a single mesh in two passes: first the seam lines with facets between neighbours, zone
// borders included, then, zone by zone, the links across each strip and the internal nodes.
std::unique_ptr<t_3dFilaire> t_3dAdevelopper::export_3dFilaire() const {
  std::unique_ptr<t_3dFilaire> f = filaire(*this);
  for (int k = 0; k < f_Mailles_coutures.Count(); ++k) {
    const int r = f->Allouer_maille(rangee(f_Mailles_coutures.ligne(k)));
    if (k > 0) f->faireFacettes_entreMailles(r - 1, r);
  }
  int k0 = 0;
  for (const std::int32_t nbLignes : f_info_zones) {
    for (int k = k0; k + 1 < k0 + nbLignes && k + 1 < f_Mailles_coutures.Count(); ++k) {
      const t_liste_Infopoint& a = f_Mailles_coutures.ligne(k);
      const t_liste_Infopoint& b = f_Mailles_coutures.ligne(k + 1);
      // Nodes are linked by rank along the two lines, not by distance.
      for (int j = 0; j < a.Count(); ++j) f->Allouer_maille({b.GetInfopoint(j).num, a[j].num});
    }
    for (int k = k0; k + 1 < k0 + nbLignes && k + 1 < f_Mailles_coutures.Count(); ++k) {
      // No strip is built, nor its nodes looked up, without a node to test.
      if (f_noeuds_internes.Count() == 0) break;
      const t_bandeVue bande = bandeEntreMailles(*this, k, k + 1);
      for (const t_vect3& p : f_noeuds_internes) {
        if (!bande.contient(p)) continue;
        float da = 0.0f, db = 0.0f;
        const int ja = iNoeud_plus_proche(p, k, da);
        const int jb = iNoeud_plus_proche(p, k + 1, db);
        // On equal distances the second line of the strip wins.
        const bool seconde = db <= da;
        const t_liste_Infopoint& ligne = f_Mailles_coutures.ligne(seconde ? k + 1 : k);
        const int q = seconde ? jb : ja;
        // The neighbour is the next node, or the previous one when q ends the line. On a line of 5
        // nodes, q = 4 gives e = 3, or e = 2 if node 3 lies at the same place as node 4, which
        // would fold the two spokes onto each other.
        const int pas = q == ligne.Count() - 1 ? -1 : 1;
        int e = q + pas;
        if (confondus(noeud(ligne.GetInfopoint(e).num, kNoeudCouture), noeud(ligne.GetInfopoint(q).num, kNoeudCouture))) {
          e = q + 2 * pas;
        }
        const int nouveau = ajouterNoeud(*f, p);
        f->Allouer_maille({ligne.GetInfopoint(e).num, nouveau, ligne.GetInfopoint(q).num});
      }
    }
    k0 += nbLignes;
  }
  return f;
}

// Makes one wire mesh per zone. Each holds a copy of all the seam nodes, so the same numbers work
// in every zone, but only the rows of its own zone.
std::unique_ptr<t_elt3d_complexe> t_3dAdevelopper::export_3dComplexe() const {
  auto groupe = std::make_unique<t_elt3d_complexe>();
  int k0 = 0;
  for (int z = 0; z < f_info_zones.Count(); ++z) {
    const int nbLignes = f_info_zones[z];
    std::unique_ptr<t_3dFilaire> f = filaire(*this);
    f->set_identificateur(z < static_cast<int>(f_info_Panneaux.size()) ? f_info_Panneaux[static_cast<std::size_t>(z)]
                                                                       : std::string());
    f->set_DessinerFacettesCompletement(false);
    for (int k = k0; k < k0 + nbLignes && k < f_Mailles_coutures.Count(); ++k) {
      const int r = ajouterRangee(*f, rangee(f_Mailles_coutures.ligne(k)), true);
      if (k > k0) f->faireFacettes_entreMailles(r - 1, r);
    }
    for (int i = k0; i + 1 < k0 + nbLignes && i + 1 < f_Mailles_coutures.Count(); ++i) {
      // Strip number over the whole panel set: each earlier zone has one strip fewer than lines,
      // hence the - z. With zones of 3 and 2 lines, i = 3 in zone 1 gives p = 2, whose extremity
      // rows are 4 and 5. This relies on every zone having at least one line.
      const int p = i - z;
      const t_liste_Infopoint& l0 = f_Mailles_coutures.ligne(i);
      const t_liste_Infopoint& l1 = f_Mailles_coutures.ligne(i + 1);
      // One side of the panel: the drawn row through its extremity nodes
      // and the straight undrawn row across, facets between them.
      const auto fermer = [&](int e, bool p_fin) {
        if (e >= f_mailles_extremites.Count() || f_mailles_extremites.ligne(e).Count() == 0) return;
        const t_liste_Infopoint& ext = f_mailles_extremites.ligne(e);
        const int m = ext.Count();
        const auto bout = [&](const t_liste_Infopoint& l) { return p_fin ? l[l.Count() - 1].num : l[0].num; };
        std::vector<std::int32_t> dessinee;
        if (l1.Count() > 0) dessinee.push_back(bout(l1));
        for (int k = 0; k < m; ++k) {
          // Both sides must run from l1 to l0; the extremity row at the end side is stored the
          // other way round and is read backwards.
          const t_infoPoint ref = ext[p_fin ? m - 1 - k : k];
          dessinee.push_back(ajouterNoeud(*f, noeud(ref.num, kNoeudExtremite)));
        }
        if (l0.Count() > 0) dessinee.push_back(bout(l0));
        const int rd = ajouterRangee(*f, dessinee, true);
        // The drawn row stays even when one seam line is empty, but no straight row can be laid
        // without both ends.
        if (l0.Count() == 0 || l1.Count() == 0) return;
        const t_vect3 A = noeud(bout(l1), kNoeudCouture);
        const t_vect3 B = noeud(bout(l0), kNoeudCouture);
        std::vector<std::int32_t> droite{bout(l1)};
        for (int k = 1; k <= m; ++k) {
          // The m inner nodes give the straight row m + 2 nodes, as many as the drawn one. With m
          // = 3 they fall at 0.25, 0.5 and 0.75 of the way.
          const float t = static_cast<float>(k) / static_cast<float>(m + 1);
          droite.push_back(ajouterNoeud(*f, {A.x + t * (B.x - A.x), A.y + t * (B.y - A.y), A.z + t * (B.z - A.z)}));
        }
        droite.push_back(bout(l0));
        const int ru = ajouterRangee(*f, droite, false);
        // Going from the start of the seam lines to their end, the drawn row comes first on the
        // start side and last on the end side, so the arguments swap.
        if (p_fin) {
          f->faireFacettes_entreMailles(ru, rd);
        } else {
          f->faireFacettes_entreMailles(rd, ru);
        }
      };
      fermer(2 * p, false);
      fermer(2 * p + 1, true);
    }
    groupe->ajouter_element(std::move(f));
    k0 += nbLignes;
  }
  return groupe;
}
