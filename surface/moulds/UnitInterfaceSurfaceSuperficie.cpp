// Area of the mould and the panel-to-mould distance meshes.
#include "surface/patch/UnitInterfaceSurface.h"

#include "scene/elements/kv_Elements_3D.h"
#include "surface/ports/InterfaceArbreZones.h"
#include "surface/ports/InterfaceVoile.h"
#include "surface/triangles/VecteursDouble.h"
#include "surface/shape/kv_skeleton.h"

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

// A leaf of the tree below p_noeud has an outdated final-panel display.
bool feuillePerimee(t_interfaceArbreZones& p_noeud) {
  if (!p_noeud.estDivisee()) return !p_noeud.f_elt3d_complexe_panneaux_finaux_ok();
  t_interfaceArbreZones* a = p_noeud.f_branche_a();
  t_interfaceArbreZones* b = p_noeud.f_branche_b();
  // A null branch counts as up to date, and the first outdated leaf ends the walk without looking
  // at the rest.
  if (a != nullptr && feuillePerimee(*a)) return true;
  return b != nullptr && feuillePerimee(*b);
}

// Only the diagonal is written, so this relies on a new t_mat44 starting out filled with zeros.
t_mat44 identite() {
  t_mat44 m;
  for (int i = 0; i < 4; ++i) m[i][i] = 1.0f;
  return m;
}

// One mesh per facet of p_maillage: its normal, its three corners, the
// closed outline and the facet.
void ajouterFacettesMaillage(t_3dFilaire& p_maillage, t_elt3d_complexe& p_groupe) {
  t_Mat_entiers& facettes = p_maillage.get_facettes();
  const t_liste_vect3& noeuds = p_maillage.get_Noeuds();
  const t_liste_vect3& normales = p_maillage.get_Normales();
  for (int i = 0; i < facettes.Count(); ++i) {
    // A facet lists normal and node indices in pairs, (n0, k0, n1, k1, n2, k2), hence the minimum
    // of six. Only the first normal is read, which makes the copy flat, and corners after the
    // third are left out.
    if (facettes.GET_count(i) < 6) continue;
    const int n = facettes.GET_element(i, 0);
    const int k[3] = {facettes.GET_element(i, 1), facettes.GET_element(i, 3), facettes.GET_element(i, 5)};
    if (n < 0 || n >= normales.Count()) continue;
    bool dedans = true;
    for (int j : k) dedans = dedans && j >= 0 && j < noeuds.Count();
    // One index outside its list drops the whole facet, before either list is read with it.
    if (!dedans) continue;
    auto facette = std::make_unique<t_3dFilaire>();
    facette->Allouer_Normale(normales[n]);
    for (int j : k) facette->Allouer_Noeud(noeuds[j]);
    // The indices restart at 0 because each small mesh has its own three nodes and one normal. The
    // outline repeats node 0 to close, and the facet pairs normal 0 with each corner in the layout
    // read above.
    facette->Allouer_maille({0, 1, 2, 0});
    facette->Allouer_facette({0, 0, 0, 1, 0, 2});
    p_groupe.ajouter_element(std::move(facette));
  }
}

void ajouterFacettes(t_element3D& p_element, t_elt3d_complexe& p_groupe) {
  // Plain groups entered depth first in child order, on a stack of its own.
  std::vector<t_element3D*> pile{&p_element};
  while (!pile.empty()) {
    t_element3D* e = pile.back();
    pile.pop_back();
    // The type tests are exact: an element of a derived class is passed over, together with
    // whatever it holds. Positions set on inner groups are not applied, so corners keep the
    // coordinates stored in their mesh.
    if (estExactement<t_elt3d_complexe>(e)) {
      const t_liste_elements_3d& enfants = static_cast<t_elt3d_complexe*>(e)->elements();
      // Pushed from last to first, so that the first child is popped first and the facets come out
      // in child order.
      for (int i = enfants.Count() - 1; i >= 0; --i) pile.push_back(enfants.lire_element(i));
    } else if (estExactement<t_3dFilaire>(e)) {
      ajouterFacettesMaillage(static_cast<t_3dFilaire&>(*e), p_groupe);
    }
  }
}

}  // namespace

float t_surface_trov::superficie(bool p_avecRecouvrement) {
  t_interfaceVoile* voile = f_definition_surface != nullptr ? f_definition_surface->parent() : nullptr;
  t_skeleton* squelette = voile != nullptr ? voile->skeleton() : nullptr;
  construireSiNecessaire();
  float somme = 0.0f;
  // Without a skeleton, or when its foot does not run below the border, the area is the plain sum
  // over the patches. Otherwise each patch counts just its part above the foot line, and
  // p_avecRecouvrement plays no part.
  if (squelette == nullptr || !squelette->ProfileBasEnDessousBordure()) {
    for (const auto& patch : f_patch_liste) somme += patch->superficie(p_avecRecouvrement);
    return somme;
  }
  const t_polygone_3d& pied = squelette->contour().Polygone_bordure();
  const int m = pied.Count();
  if (m < 2) throw std::logic_error("t_surface_trov::superficie: the foot line has fewer than two points");
  t_polygone_3d tangentes, normales, cotes;
  for (int i = 0; i < m; ++i) {
    const vd::V3 N = vd::d3(CalculNormaleLocaleApprox(pied[i]));
    // The first point has no segment before it and takes the one after; this is why two points are
    // required. Tangents keep the length of their segment. For N = (0, 0, 1) and T = (2, 0, 0), N
    // x T is (0, 2, 0).
    const vd::V3 T = i == 0 ? vd::d3(pied[1]) - vd::d3(pied[0]) : vd::d3(pied[i]) - vd::d3(pied[i - 1]);
    tangentes.ajouter(vd::f3(T));
    normales.ajouter(vd::f3(N));
    cotes.ajouter(vd::f3(vd::cross(N, T)));
  }
  // The side of the foot is judged by N x T, the direction across the foot
  // in the surface.
  for (const auto& patch : f_patch_liste) somme += patch->superficieAuDessusDe(pied, tangentes, normales, cotes);
  return somme;
}

std::unique_ptr<t_elt3d_complexe> t_surface_trov::GetMaillageDistancesMouldPanels(t_interfaceArbreZones& p_arbreZones) {
  auto groupe = std::make_unique<t_elt3d_complexe>();
  // One outdated leaf anywhere in the tree sets this flag for all the patches.
  const bool toutReconstruire = feuillePerimee(p_arbreZones);
  std::unique_ptr<t_elt3d_complexe> panneaux = p_arbreZones.Getelt3d_complexe_panneaux();
  // The patches take the panels by reference, so a missing group is replaced by an empty one.
  if (panneaux == nullptr) panneaux = std::make_unique<t_elt3d_complexe>();
  t_3dFilaire* maillageSortie = nullptr;
  for (const auto& patch : f_patch_liste) {
    t_3dFilaire* maillage = patch->getMaillageIntersections(*panneaux, maillageSortie,
                                                            f_distanceMaxPourDiffPanelMoule, toutReconstruire);
    // The patch keeps its mesh: the group holds a copy of its own.
    if (maillage != nullptr) groupe->ajouter_element(maillage->get_copy());
  }
  return groupe;
}

std::unique_ptr<t_elt3d_complexe> t_surface_trov::calculDiffEntrePanneauxEtMoule(t_elt3d_complexe& p_maillagePanneaux,
                                                                                 float) {
  auto groupe = std::make_unique<t_elt3d_complexe>();
  ajouterFacettes(p_maillagePanneaux, *groupe);
  groupe->SetMatiere(0.2f, 0.2f, 0.8f, 0.5f, 0.2f, 0.2f, 0.8f, 0.5f, 0.8f, 0.8f, 0.2f, 0.8f, 0, 0, 0, 0);
  groupe->set_identificateur("Maillage Diff Moule Panneaux");
  groupe->set_genre("");
  // With the identity position and a zero centre, the facets stand where their copied coordinates
  // put them.
  groupe->set_position(identite());
  groupe->set_centre_local({0, 0, 0});
  return groupe;
}
