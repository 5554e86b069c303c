// Cutting a zone by its zone seam, merging its branches, and rebuilding a
// zone after a change.
#include "zones/tree/kv_zones.h"


#include <utility>

// ---------------------------------------------------------------------------
// Cut and merge

void t_arbre_zones::Couper_Zone(std::unique_ptr<t_couture> p_couture, float p_recou) {
  if (!p_couture) throw ErreurArbreZones("Zone \"" + f_identificateur + "\" cannot be cut by a null seam");
  p_couture->SetParent(this);
  // Both outlines are tried before anything changes.
  t_contour_zone& c = Getcontour();
  (void)construireContourFille(c.polygone(), c.indices_coins(), c.indices_coinsAvecRecou(), p_couture->pointDeb(),
                               p_couture->pointFin(), p_couture->ip1(), p_couture->ip2());
  f_couture_fille = std::move(p_couture);
  couper(p_recou);
}

void t_arbre_zones::couper(float p_recou) {
  t_couture& Z = *f_couture_fille;
  f_contour_zone->Setrecou_zone(p_recou);
  Z.Setrecouvrement(p_recou);
  t_contour_zone& c = Getcontour();
  t_contourFille a = construireContourFille(c.polygone(), c.indices_coins(), c.indices_coinsAvecRecou(),
                                            Z.pointDeb(), Z.pointFin(), Z.ip1(), Z.ip2());
  t_contourFille b = construireContourFille(c.polygone(), c.indices_coins(), c.indices_coinsAvecRecou(),
                                            Z.pointFin(), Z.pointDeb(), Z.ip2(), Z.ip1());
  poserBranche(f_brancheA, std::move(a));
  poserBranche(f_brancheB, std::move(b));

  t_arbre_zones* ancetre = f_ParentZoneRefendue ? f_RefParentZoneRefendue : f_ZoneRefendue ? this : nullptr;
  for (t_arbre_zones* branche : {f_brancheA.get(), f_brancheB.get()}) {
    branche->f_ParentZoneRefendue = f_ParentZoneRefendue || f_ZoneRefendue;
    branche->f_RefParentZoneRefendue = ancetre;
  }
  f_brancheA->f_identificateur = IdentificateurBranche(t_branche::A);
  f_brancheB->f_identificateur = IdentificateurBranche(t_branche::B);
  t_zoneRecou reference = zoneRecou();
  completerContourEnfant(*f_brancheA->f_contour_zone, Z, reference, p_recou / 2.0f);
  completerContourEnfant(*f_brancheB->f_contour_zone, Z, reference, p_recou / 2.0f);
  for (t_arbre_zones* branche : {f_brancheA.get(), f_brancheB.get()}) {
    branche->invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
    branche->reconstruireZone(t_type_invalidation::INVALIDE_ALL, false, t_mode_reconstruction::MR_ALL, nullptr);
  }
}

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
  // A new branch of a battens plan bends no outline yet.
  p_branche->f_coutures_modifs_contour.vider();
}

void t_arbre_zones::Coller_Zones() {
  f_brancheA.reset();
  f_brancheB.reset();
  f_couture_fille.reset();
  invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
}

// ---------------------------------------------------------------------------
// Rebuild

void t_arbre_zones::reconstruireZone(t_type_invalidation p_typeInvalidation, bool p_IsZoneModified,
                                     t_mode_reconstruction p_ModeReconstruction, const t_couture* p_elementModifie) {
  reinitialiserContourLayer();
  reconstruireContenuZone(p_typeInvalidation, p_IsZoneModified, p_elementModifie);
  if (f_couture_fille && p_typeInvalidation != t_type_invalidation::INVALIDE_PATCHES_INTERNES) {
    if (p_IsZoneModified) {
      f_couture_fille->reconstruire(Getcontour());
    } else {
      f_couture_fille->reconstruireSelonContraintes(Getcontour());
    }
    couper(f_couture_fille->Getrecouvrement());
  }
  if (p_ModeReconstruction != t_mode_reconstruction::MR_ALL) return;
  for (int k = 0; k < f_layers.Count(); ++k) {
    t_arbre_zones& layer = f_layers.GetArbre(k);
    copierContourZone(layer);
    layer.reconstruireZone(p_typeInvalidation, p_IsZoneModified, t_mode_reconstruction::MR_ALL, nullptr);
  }
}

void t_arbre_zones::reinitialiserContourLayer() {
  if (f_parent == nullptr || estRacine() || GetTopLayerReference() != this) return;
  t_interfaceNoeudZone* racine = f_parent->arbre_zones();
  const bool negatifs = f_useOutlineWithNegatives;
  t_contour_zone& c = *f_contour_zone;
  c.FreeAndNilPolyAndIndices();
  c.Setpolygone(negatifs ? f_parent->PolygoneContourAvecNegatifLatte() : f_parent->PolygoneContourSansNegatifLatte());
  const t_liste_indice& indices =
      negatifs ? f_parent->IndicesCoinsContourAvecNegatifLatte() : f_parent->IndicesCoinsContourSansNegatifLatte();
  c.Setindices_coins(indices);
  c.Setindices_coinsAvecRecou(indices);
  const t_polygone_3d& coins = racine->contour_Non_Flat_zone().coins();
  c.Setcoins(coins);
  c.SetcoinsAvecRecou(coins);
  invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
}

void t_arbre_zones::reconstruireContenuZone(t_type_invalidation p_typeInvalidation, bool p_IsZoneModified,
                                            [[maybe_unused]] const t_couture* p_elementModifie) {
  if (!f_couture_mailleur) creerCoutureMailleurDefaut();
  if (f_ListeScriptStringSail.Count() > 0) {
    // The string-sail scripts lay their seams again below.
    while (NbCoutures() > 0) retirer_couture(&GetCouture(NbCoutures() - 1), true);
  }
  const auto placer = [p_IsZoneModified](t_liste_coutures& p_liste, t_contour_zone& p_contour) {
    if (p_IsZoneModified) {
      p_liste.reconstruire(p_contour);
    } else {
      p_liste.reconstruireSelonContraintes(p_contour);
    }
  };
  if (p_typeInvalidation != t_type_invalidation::INVALIDE_PATCHES_INTERNES) {
    const bool aPlacer = !p_IsZoneModified || Type_Plan() < kPlanKosmetik;
    if (aPlacer && !f_couture_mailleur) {
      signalerEchec("Be careful, can not create mesh seam (Err code:MSE_Z" + f_identificateur + ")");
    } else if (aPlacer && p_IsZoneModified) {
      f_couture_mailleur->reconstruire(*f_contour_zone);
    } else if (aPlacer) {
      f_couture_mailleur->reconstruireSelonContraintes(*f_contour_zone);
    }
    if (f_scriptDecoupe.Count() == 0) {
      placer(f_coutures, Getcontour());
    } else {
      Script_reconstruire_selon_script(true);
    }
  }
  placer(f_patchesInternes, Getcontour());
  f_coutures3DL.reconstruire(Getcontour());
  if (f_coutures3DL.Count() > 0) OLD_reconstruire_3DL();
  placer(f_courbesStringSail, Getcontour());
  if (f_ListeScriptStringSail.Count() > 0) Reconstruire_StringSail();
  if (f_scriptSlidersActifs) Script_reconstruire_Sliders();
}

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
