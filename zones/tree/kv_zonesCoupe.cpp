// Cutting a zone by its zone seam, merging its branches, and the steps of a
// zone's rebuild over its outline (the rebuild itself replays the scripts
// and stands in zones/rebuild/).
#include "zones/tree/kv_zones.h"

#include <stdexcept>
#include <utility>

// ---------------------------------------------------------------------------
// Cut and merge

void t_arbre_zones::Couper_Zone(std::unique_ptr<t_couture> p_couture, float p_recou) {
  // Cut again, the branches are laid again on their new outlines.
  const auto sorte = f_brancheA ? t_editionArbre::t_sorte::pose : t_editionArbre::t_sorte::coupe;
  // The kind is chosen before the edit starts because the cut itself creates f_brancheA, and a
  // test made afterwards would take every first cut for a new laying. The lambda captures by
  // reference and moves the seam out, so it can run only once and only while this call lasts.
  editerArbre(*this, sorte, [&] { couperPar(std::move(p_couture), p_recou, true); });
}

// The checks come first and the work after: null seam, depth, both daughter outlines, then the
// mesher seams. A throw from any of them leaves the zone with its former zone seam and branches,
// while the seam handed in dies with the parameter. With p_mailleursExiges false the mesher test
// is left out, even for a first cut.
void t_arbre_zones::couperPar(std::unique_ptr<t_couture> p_couture, float p_recou, bool p_mailleursExiges) {
  if (!p_couture) throw ErreurArbreZones("Zone \"" + f_identificateur + "\" cannot be cut by a null seam");
  // Cutting a cut zone again only moves its branches.
  if (!f_brancheA) verifierProfondeur(1, "A cut of this zone");
  p_couture->SetParent(this);
  // Both outlines are tried before anything changes; new branches must get
  // their mesher seams.
  t_contour_zone& c = Getcontour();
  const t_contourFille a = construireContourFille(c.polygone(), c.indices_coins(), c.indices_coinsAvecRecou(),
                                                  p_couture->pointDeb(), p_couture->pointFin(), p_couture->ip1(),
                                                  p_couture->ip2());
  const t_contourFille b = construireContourFille(c.polygone(), c.indices_coins(), c.indices_coinsAvecRecou(),
                                                  p_couture->pointFin(), p_couture->pointDeb(), p_couture->ip2(),
                                                  p_couture->ip1());
  if (!f_brancheA && p_mailleursExiges) {
    verifierMailleurBranche(a, *p_couture, t_branche::A);
    verifierMailleurBranche(b, *p_couture, t_branche::B);
  }
  // On a second cut this destroys the former zone seam, so nothing may still refer to it when
  // couper runs. couper reads the new seam from this field.
  f_couture_fille = std::move(p_couture);
  couper(p_recou);
}

// Answers by trial: the outlines of both branches are built as couperPar would build them, then
// thrown away. Depth and mesher seams are not tried here, so a true answer does not promise that
// Couper_Zone will succeed.
bool t_arbre_zones::coupeLaZone(const t_couture& p_couture) {
  t_contour_zone& c = Getcontour();
  try {
    (void)construireContourFille(c.polygone(), c.indices_coins(), c.indices_coinsAvecRecou(), p_couture.pointDeb(),
                                 p_couture.pointFin(), p_couture.ip1(), p_couture.ip2());
    (void)construireContourFille(c.polygone(), c.indices_coins(), c.indices_coinsAvecRecou(), p_couture.pointFin(),
                                 p_couture.pointDeb(), p_couture.ip2(), p_couture.ip1());
  } catch (const std::out_of_range&) {
    // Only these two exception types mean that the seam does not cut the zone; any other one goes
    // on to the caller.
    return false;
  } catch (const std::invalid_argument&) {
    return false;
  }
  return true;
}

// Lays both branches for the zone seam already held in f_couture_fille, which must not be null.
void t_arbre_zones::couper(float p_recou) {
  t_couture& Z = *f_couture_fille;
  f_contour_zone->Setrecou_zone(p_recou);
  Z.Setrecouvrement(p_recou);
  t_contour_zone& c = Getcontour();
  // Branch A is built from the start of the seam to its end and branch B from the end to the
  // start, with ip1 and ip2 exchanged to match. Both outlines exist before either branch is
  // touched, so a throw from the second cannot leave one branch moved and the other not.
  t_contourFille a = construireContourFille(c.polygone(), c.indices_coins(), c.indices_coinsAvecRecou(),
                                            Z.pointDeb(), Z.pointFin(), Z.ip1(), Z.ip2());
  t_contourFille b = construireContourFille(c.polygone(), c.indices_coins(), c.indices_coinsAvecRecou(),
                                            Z.pointFin(), Z.pointDeb(), Z.ip2(), Z.ip1());
  poserBranche(f_brancheA, std::move(a));
  poserBranche(f_brancheB, std::move(b));

  // A reference to a split ancestor is inherited before this zone is considered. Under a split
  // zone R, a zone that is itself split still hands R to its branches, not itself; a split zone
  // with no split ancestor hands itself, and otherwise the branches get null.
  t_arbre_zones* ancetre = f_ParentZoneRefendue ? f_RefParentZoneRefendue : f_ZoneRefendue ? this : nullptr;
  for (t_arbre_zones* branche : {f_brancheA.get(), f_brancheB.get()}) {
    branche->f_ParentZoneRefendue = f_ParentZoneRefendue || f_ZoneRefendue;
    branche->f_RefParentZoneRefendue = ancetre;
  }
  f_brancheA->f_identificateur = IdentificateurBranche(t_branche::A);
  f_brancheB->f_identificateur = IdentificateurBranche(t_branche::B);
  t_zoneRecou reference = zoneRecou();
  // The overlap is shared between the two sides of the seam: for p_recou = 20 each branch outline
  // is completed with 10. Both calls use the same reference, taken once before either outline is
  // completed.
  completerContourEnfant(*f_brancheA->f_contour_zone, Z, reference, p_recou / 2.0f);
  completerContourEnfant(*f_brancheB->f_contour_zone, Z, reference, p_recou / 2.0f);
  // The branches are rebuilt through the zone node port (zones/rebuild/).
  for (t_arbre_zones* branche : {f_brancheA.get(), f_brancheB.get()}) {
    branche->invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
    branche->reconstruireZone(t_type_invalidation::INVALIDE_ALL, false, t_mode_reconstruction::MR_ALL, nullptr);
  }
}

// An existing branch keeps its node and only has its outline replaced, so its seams, layers and
// settings survive a second cut and pointers to the node stay good. A missing branch is made as a
// new node under the same plan, with this zone as its mother.
void t_arbre_zones::poserBranche(std::unique_ptr<t_arbre_zones>& p_branche, t_contourFille p_contour) {
  if (p_branche) {
    t_contour_zone& c = *p_branche->f_contour_zone;
    c.FreeAndNilPolyAndIndices();
    c.Setcoins(std::move(p_contour.coins));
    c.Setpolygone(std::move(p_contour.polygone));
    c.Setindices_coins(std::move(p_contour.indices_coins));
    c.SetcoinsAvecRecou(std::move(p_contour.coinsAvecRecou));
    c.Setindices_coinsAvecRecou(std::move(p_contour.indices_coinsAvecRecou));
    p_branche->invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
    return;
  }
  p_branche = std::make_unique<t_arbre_zones>(std::move(p_contour.coins), std::move(p_contour.indices_coins),
                                              std::move(p_contour.polygone), f_parent,
                                              std::move(p_contour.coinsAvecRecou),
                                              std::move(p_contour.indices_coinsAvecRecou));
  p_branche->f_zoneMere = this;
  // A new branch of a battens plan bends no outline yet.
  p_branche->f_coutures_modifs_contour.vider();
}

// Both branches go with everything below them, and the zone seam goes with them. They must leave
// together: other methods test only f_couture_fille, or only f_brancheA, before they use both
// branches.
void t_arbre_zones::Coller_Zones() {
  editerArbre(*this, t_editionArbre::t_sorte::coupe, [&] {
    f_brancheA.reset();
    f_brancheB.reset();
    f_couture_fille.reset();
    invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
  });
}

// ---------------------------------------------------------------------------
// Outline steps of the rebuild

void t_arbre_zones::reinitialiserContourLayer() {
  // Applies only to the top node of a layer that belongs to a plan. The root, a node without a
  // plan and the nodes below a layer's top keep the outline they have.
  if (f_parent == nullptr || estRacine() || GetTopLayerReference() != this) return;
  t_interfaceNoeudZone* racine = f_parent->arbre_zones();
  const bool negatifs = f_useOutlineWithNegatives;
  t_contour_zone& c = *f_contour_zone;
  c.FreeAndNilPolyAndIndices();
  c.Setpolygone(negatifs ? f_parent->PolygoneContourAvecNegatifLatte() : f_parent->PolygoneContourSansNegatifLatte());
  // The indices must come from the same variant of the outline as the polygon set above, since
  // they number the points of that polygon.
  const t_liste_indice& indices =
      negatifs ? f_parent->IndicesCoinsContourAvecNegatifLatte() : f_parent->IndicesCoinsContourSansNegatifLatte();
  c.Setindices_coins(indices);
  // The same indices, and below the same corners, serve with and without overlap: an outline taken
  // afresh from the plan has the two sets equal.
  c.Setindices_coinsAvecRecou(indices);
  const t_polygone_3d& coins = racine->contour_Non_Flat_zone().coins();
  c.Setcoins(coins);
  c.SetcoinsAvecRecou(coins);
  invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
}

// Hands over the outline alone: corners and their indices, with and without overlap, and the
// polygon. The overlap width, seams and settings of p_layer stay its own, and it is invalidated
// because whatever it had worked out rests on the former outline.
void t_arbre_zones::copierContourZone(t_arbre_zones& p_layer) const {
  const t_contour_zone& s = *f_contour_zone;
  t_contour_zone& d = *p_layer.f_contour_zone;
  d.Setcoins(s.coins());
  d.Setpolygone(s.polygone());
  d.Setindices_coins(s.indices_coins());
  d.Setindices_coinsAvecRecou(s.indices_coinsAvecRecou());
  d.SetcoinsAvecRecou(s.coinsAvecRecou());
  p_layer.invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
}
