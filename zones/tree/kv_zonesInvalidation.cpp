// Invalidation of a node's caches and its propagation through the tree.
#include "zones/tree/kv_zones.h"

namespace {

// Every node of the tree under p_noeud: itself, its branches, its layers.
template <class F>
void pourChaqueNoeud(t_arbre_zones& p_noeud, F&& p_f) {
  // The node is visited before its branches and layers, which are read after p_f returns. The same
  // functor object serves the whole walk, so any state it holds carries over from node to node.
  p_f(p_noeud);
  // Branches come in pairs: a first one implies the second, which is used without a test here and
  // in the other walks below.
  if (p_noeud.branche_a() != nullptr) {
    pourChaqueNoeud(*p_noeud.branche_a(), p_f);
    pourChaqueNoeud(*p_noeud.branche_b(), p_f);
  }
  for (int k = 0; k < p_noeud.Layers().Count(); ++k) pourChaqueNoeud(p_noeud.Layers().GetArbre(k), p_f);
}

}  // namespace

// Lowers the flags of this node alone and leaves its seams, patches and outlines as they are. The
// overall 3D invalidation below applies it to a whole subtree.
void t_arbre_zones::invaliderCaches3d() {
  t_validitesCaches& v = f_validites;
  v.f_liste_3dAdevelopperCoutures_ok = false;
  v.f_3dAdevelopperCoutures_ok = false;
  v.f_elt3d_complexe_panneaux_finaux_ok = false;
  v.f_elt3d_complexe_diff_moule_panneaux_finaux_ok = false;
  v.f_elt3d_complexe_patchesInternes_finaux_ok = false;
  v.f_elt3d_complexe_coutures_ok = false;
  v.f_elt3d_complexe_ContoursInternesLoc_ok = false;
  v.f_liste_3dAdevelopperPatchesInternes_ok = false;
  v.f_3dAdevelopperPatchesInternes_ok = false;
}

void t_arbre_zones::invaliderRepresentation3d() {
  invaliderCaches3d();
  if (f_brancheA) {
    f_brancheA->invaliderRepresentation3d();
    f_brancheB->invaliderRepresentation3d();
  }
  for (int k = 0; k < f_layers.Count(); ++k) f_layers.GetArbre(k).invaliderRepresentation3d();
}

void t_arbre_zones::invaliderPinces() { f_pinces.invaliderTout(); }

void t_arbre_zones::InvaliderRecurseRealStringSails() {
  // The walk has to start at the top, since a change in one node also makes the recursive string
  // sail paths of its ancestors and siblings stale. Without a root above, this node is taken as
  // the root.
  t_arbre_zones* racine = racineArbreZones(f_parent);
  if (racine == nullptr) racine = this;
  // Cleared directly as well, so that this node is covered even if the walk from the root does not
  // reach it.
  f_validites.f_RecurseRealStringSailsPathsValid = false;
  pourChaqueNoeud(*racine, [](t_arbre_zones& n) { n.validites().f_RecurseRealStringSailsPathsValid = false; });
}

void t_arbre_zones::invaliderLocal(t_type_invalidation p_type, const t_couture* p_element) {
  // A partial invalidation spares the seams, the string sail curves and the mesher and daughter
  // seams; the outline and internal patch caches go in both cases.
  const bool partiel = p_type == t_type_invalidation::INVALIDE_PATCHES_INTERNES;
  t_validitesCaches& v = f_validites;
  if (!partiel) {
    v.f_liste_3dAdevelopperCoutures_ok = false;
    v.f_3dAdevelopperCoutures_ok = false;
    v.f_elt3d_complexe_panneaux_finaux_ok = false;
    v.f_elt3d_complexe_diff_moule_panneaux_finaux_ok = false;
    v.f_elt3d_complexe_coutures_ok = false;
    f_coutures.invalider(p_element);
    f_courbesStringSail.invalider(nullptr);
    v.f_RealStringSailsPathsValid = false;
    // The rest of the tree's are cleared once for the whole invalidation.
    v.f_RecurseRealStringSailsPathsValid = false;
  }
  v.f_elt3d_complexe_ContoursInternesLoc_ok = false;
  v.f_liste_3dAdevelopperPatchesInternes_ok = false;
  v.f_3dAdevelopperPatchesInternes_ok = false;
  v.f_elt3d_complexe_patchesInternes_finaux_ok = false;
  f_patchesInternes.invalider(nullptr);
  // Used without a test, unlike the two optional seams at the end: a node must have its outline
  // before it is invalidated.
  f_contour_zone->invalider();
  f_contour_zone_refendue.reset();
  f_coutures_modifs_contour.invalider();
  v.f_Polygone_Contour_modifie_ok = false;
  v.f_ListeNoeudPourModifContour_ok = false;
  if (!partiel) {
    if (f_couture_mailleur) f_couture_mailleur->invalider();
    if (f_couture_fille) f_couture_fille->invalider();
  }
}

void t_arbre_zones::invalider(t_type_invalidation p_typeInvalidation, const t_couture* p_elementModifie,
                              t_propagation_invalidation p_propagationInvalidation) {
  invaliderNoeuds(p_typeInvalidation, p_elementModifie, p_propagationInvalidation);
  // A walk of the whole tree: once, not at each node invalidated.
  if (p_typeInvalidation != t_type_invalidation::INVALIDE_PATCHES_INTERNES) InvaliderRecurseRealStringSails();
}

void t_arbre_zones::invaliderApresCoutures(t_type_invalidation p_typeInvalidation,
                                           t_propagation_invalidation p_propagationInvalidation) {
  std::unique_ptr<t_contour_zone> plat;
  // invaliderLocal destroys the re-cut outline, so it is moved out of reach and put back
  // afterwards. With any outline modification it stays in place and is lost. Only this node's is
  // kept; branches reached by the propagation lose theirs.
  if (NbModifsContour() == 0) plat = std::move(f_contour_zone_refendue);
  invalider(p_typeInvalidation, nullptr, p_propagationInvalidation);
  if (plat) f_contour_zone_refendue = std::move(plat);
}

void t_arbre_zones::invaliderNoeuds(t_type_invalidation p_typeInvalidation, const t_couture* p_elementModifie,
                                    t_propagation_invalidation p_propagationInvalidation) {
  const bool partiel = p_typeInvalidation == t_type_invalidation::INVALIDE_PATCHES_INTERNES;
  invaliderLocal(p_typeInvalidation, p_elementModifie);
  if (p_propagationInvalidation != t_propagation_invalidation::PI_LOCAL && f_brancheA) {
    // Below this node, whatever is not partial becomes a full invalidation, and p_elementModifie
    // is dropped because it concerns this node's seams. Branches get PI_ALL even when this node
    // was given less, so their own layers are reached too.
    const auto type = partiel ? t_type_invalidation::INVALIDE_PATCHES_INTERNES : t_type_invalidation::INVALIDE_ALL;
    f_brancheA->invaliderNoeuds(type, nullptr, t_propagation_invalidation::PI_ALL);
    f_brancheB->invaliderNoeuds(type, nullptr, t_propagation_invalidation::PI_ALL);
  }
  if (!partiel) {
    f_panneaux.invaliderTout();
    invaliderPinces();
  }
  f_patches.invaliderTout();
  // This is the overload taking a bool, distinct from the one above that goes down through
  // branches and layers.
  if (f_parent != nullptr) f_parent->invaliderRepresentation3d(false);
  // Lowered for a partial invalidation too; the batten, reef and visual-band lists are then
  // recomputed at their next access.
  f_validites.f_ListeInfosLatte_ok = false;
  f_validites.f_ListeInfosRis_ok = false;
  f_validites.f_ListeInfosBandeVisu_ok = false;
  // Narrower than the test for the branches: they are reached by anything but PI_LOCAL, the layers
  // by PI_ALL alone. Layers receive the type as given.
  if (p_propagationInvalidation == t_propagation_invalidation::PI_ALL) {
    for (int k = 0; k < f_layers.Count(); ++k) {
      f_layers.GetArbre(k).invaliderNoeuds(p_typeInvalidation, nullptr, t_propagation_invalidation::PI_ALL);
    }
  }
}
