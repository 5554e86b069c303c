// Rebuilding a zone after a change: its part outline, mesher seam, seams
// (or the cutting script's), patch seams, 3DL groups, string-sail curves,
// slides, zone seam and cut, layers. The script replays are zones/layout/'s,
// so the rebuild stands above them; the rooms below reach it through the
// zone node port.
#include "zones/tree/kv_zones.h"

// The rebuild's step over the node's private parts; only this file sees it.
class t_reconstructionZone {
 public:
  static void reconstruireContenuZone(t_arbre_zones& z, t_type_invalidation p_typeInvalidation,
                                      bool p_IsZoneModified, const t_couture* p_elementModifie);
};

void t_arbre_zones::reconstruireZone(t_type_invalidation p_typeInvalidation, bool p_IsZoneModified,
                                     t_mode_reconstruction p_ModeReconstruction, const t_couture* p_elementModifie) {
  // Asked for from outside the tree (its mould or outline changed, or the
  // cut of a zone above it): what it lays is kept even when it would not
  // read back.
  t_editionArbre edition(*this, t_editionArbre::t_sorte::reconstruction);
  reinitialiserContourLayer();
  t_reconstructionZone::reconstruireContenuZone(*this, p_typeInvalidation, p_IsZoneModified, p_elementModifie);
  if (f_couture_fille && p_typeInvalidation != t_type_invalidation::INVALIDE_PATCHES_INTERNES) {
    if (p_IsZoneModified) {
      f_couture_fille->reconstruire(Getcontour());
    } else {
      f_couture_fille->reconstruireSelonContraintes(Getcontour());
    }
    couper(f_couture_fille->Getrecouvrement());
  }
  if (p_ModeReconstruction == t_mode_reconstruction::MR_ALL) {
    for (int k = 0; k < f_layers.Count(); ++k) {
      t_arbre_zones& layer = f_layers.GetArbre(k);
      copierContourZone(layer);
      layer.reconstruireZone(p_typeInvalidation, p_IsZoneModified, t_mode_reconstruction::MR_ALL, nullptr);
    }
  }
  edition.finir();
}

void t_reconstructionZone::reconstruireContenuZone(t_arbre_zones& z, t_type_invalidation p_typeInvalidation,
                                                   bool p_IsZoneModified,
                                                   [[maybe_unused]] const t_couture* p_elementModifie) {
  if (!z.f_couture_mailleur) z.creerCoutureMailleurDefaut();
  if (z.f_ListeScriptStringSail.Count() > 0) {
    // The string-sail scripts lay their seams again below.
    while (z.NbCoutures() > 0) z.retirer_couture(&z.GetCouture(z.NbCoutures() - 1), true);
  }
  const auto placer = [p_IsZoneModified](t_liste_coutures& p_liste, t_contour_zone& p_contour) {
    if (p_IsZoneModified) {
      p_liste.reconstruire(p_contour);
    } else {
      p_liste.reconstruireSelonContraintes(p_contour);
    }
  };
  if (p_typeInvalidation != t_type_invalidation::INVALIDE_PATCHES_INTERNES) {
    const bool aPlacer = !p_IsZoneModified || z.Type_Plan() < kPlanKosmetik;
    if (aPlacer && !z.f_couture_mailleur) {
      z.signalerEchec("Be careful, can not create mesh seam (Err code:MSE_Z" + z.f_identificateur + ")");
    } else if (aPlacer && p_IsZoneModified) {
      z.f_couture_mailleur->reconstruire(*z.f_contour_zone);
    } else if (aPlacer) {
      z.f_couture_mailleur->reconstruireSelonContraintes(*z.f_contour_zone);
    }
    if (z.f_scriptDecoupe.Count() == 0) {
      placer(z.f_coutures, z.Getcontour());
    } else {
      z.Script_reconstruire_selon_script(true);
    }
  }
  placer(z.f_patchesInternes, z.Getcontour());
  z.f_coutures3DL.reconstruire(z.Getcontour());
  if (z.f_coutures3DL.Count() > 0) z.OLD_reconstruire_3DL();
  placer(z.f_courbesStringSail, z.Getcontour());
  if (z.f_ListeScriptStringSail.Count() > 0) z.Reconstruire_StringSail();
  if (z.f_scriptSlidersActifs) z.Script_reconstruire_Sliders();
}
