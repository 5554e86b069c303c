// Seams, patch seams, 3DL groups and string-sail curves of a node, with the
// per-panel and per-patch data kept in step.
#include "zones/tree/kv_zones.h"

#include <string>
#include <utility>

namespace {

// Being [[noreturn]], this and refuserIndice let the callers use an index after the test without
// another branch: past the test it is known to be valid.
[[noreturn]] void refuser(const std::string& p_quoi, const std::string& p_zone) {
  throw ErreurArbreZones(p_quoi + " is not held by zone \"" + p_zone + "\"");
}

[[noreturn]] void refuserIndice(const std::string& p_quoi, int p_indice, const std::string& p_zone) {
  throw ErreurArbreZones("No " + p_quoi + " " + std::to_string(p_indice) + " in zone \"" + p_zone + "\"");
}

}  // namespace

void t_arbre_zones::ajouterCasePanneau(int p_indiceInfo, const t_infoPanneau& p_info) {
  f_panneaux.ajouterCase(p_indiceInfo, p_info);
}

// Must be called before the seam enters f_coutures: it copies the node list as it stands, then
// marks that list out of date. An empty optional means that there is nothing to compare with,
// either because the plan is not a battens plan or because the seam makes no nodes.
std::optional<t_liste_NoeudModifContour> t_arbre_zones::noeudsAvantAjout(bool p_noeuds) {
  std::optional<t_liste_NoeudModifContour> reference;
  if (Type_Plan() == kPlanLattes && p_noeuds) reference = ListeNoeudPourModifContour();
  f_validites.f_ListeNoeudPourModifContour_ok = false;
  return reference;
}

void t_arbre_zones::ajouter_couture(std::unique_ptr<t_couture> p_couture) {
  if (!p_couture) throw ErreurArbreZones("A null seam cannot be added to a zone");
  // The seam is examined here, before the next line moves it away.
  const std::optional<t_liste_NoeudModifContour> reference = noeudsAvantAjout(faitNoeudsModifContour(*p_couture));
  f_coutures.ajouter(std::move(p_couture));
  if (gerePanneaux()) {
    const int delimitation = TypeDelimitationPanneau();
    // The last panel is the one the new seam splits.
    f_panneaux.invaliderCase(f_panneaux.NbCases() - 1);
    // With delimitation 1 a panel is added for every second seam: going from 1 seam to 2 adds a
    // case, from 2 to 3 adds none, from 3 to 4 adds one. With any other delimitation each seam
    // adds its own. The count tested already includes the new seam.
    if (delimitation != 1 || NbCoutures() % 2 == 0) {
      t_infoPanneau info;
      info.f_positionDroitFil = t_positionDroitFil::PDF_DEBUT;
      info.f_offsetAngleDroitFil = 0.0f;
      ajouterCasePanneau(f_panneaux.NbCases(), info);
    }
    if (delimitation != 1) {
      // The entry that was last now has a new neighbour, so it loses its validity before the entry
      // for the new seam is appended.
      if (f_pinces.f_pince_ok.Count() > 0) f_pinces.f_pince_ok.SET_element(f_pinces.f_pince_ok.Count() - 1, false);
      f_pinces.ajouter();
    }
  }
  if (Type_Plan() == kPlanLattes) ajusterModifsApresAjout(reference);
}

void t_arbre_zones::inserer_couture(std::unique_ptr<t_couture> p_couture, int p_pos) {
  if (!p_couture) throw ErreurArbreZones("A null seam cannot be added to a zone");
  // A position equal to the number of seams is accepted and puts the seam at the end. With 3 seams
  // the positions 0 to 3 are valid.
  if (p_pos < 0 || p_pos > NbCoutures()) {
    throw ErreurArbreZones("Seam position " + std::to_string(p_pos) + " outside zone \"" + f_identificateur +
                           "\" of " + std::to_string(NbCoutures()) + " seams");
  }
  const std::optional<t_liste_NoeudModifContour> reference = noeudsAvantAjout(faitNoeudsModifContour(*p_couture));
  f_coutures.inserer(p_pos, std::move(p_couture));
  if (gerePanneaux()) {
    const int delimitation = TypeDelimitationPanneau();
    // Every panel after the new seam moves by one: none is in its place.
    f_panneaux.invaliderTout();
    if (delimitation != 1 || NbCoutures() % 2 == 0) ajouterCasePanneau(p_pos, t_infoPanneau{});
    if (delimitation != 1) {
      // All entries are invalidated first, which is why the new one can simply be appended instead
      // of being put in at p_pos.
      invaliderPinces();
      f_pinces.ajouter();
    }
  }
  if (Type_Plan() == kPlanLattes) ajusterModifsApresAjout(reference);
}

// The seam is found by its address, and its panel case, f_pinces entry and outline changes follow
// it out. With p_DestroyCouture true the seam is destroyed on return and p_couture must not be
// used again; otherwise the caller becomes its owner.
std::unique_ptr<t_couture> t_arbre_zones::retirer_couture(t_couture* p_couture, bool p_DestroyCouture) {
  const int i = f_coutures.indice(p_couture);
  if (i < 0) refuser("The seam to remove", f_identificateur);
  // The nodes of its ends, in the list as it is before the seam goes. A
  // seam that makes none has none between battens; between zone seams the
  // nodes of their ends carry the index 0, which names seam 0.
  const bool lattes = Type_Plan() == kPlanLattes;
  int noeudA = -1;
  int noeudB = -1;
  if (lattes && (faitNoeudsModifContour(*p_couture) ||
                 f_mode_modif_contour != t_mode_modif_contour::MODIF_CONTOUR_ENTRE_LATTES)) {
    const t_liste_NoeudModifContour& noeuds = ListeNoeudPourModifContour();
    noeudA = noeuds.RetourneIndiceNoeudModifContour(i, 0, 0);
    noeudB = noeuds.RetourneIndiceNoeudModifContour(i, 1, 0);
  }
  auto couture = f_coutures.extraire(i);
  if (gerePanneaux()) {
    const int delimitation = TypeDelimitationPanneau();
    // The seam is already out, so an odd count means that there was an even one before, the case
    // in which adding had made a panel. Going from 4 seams to 3 drops a case, from 3 to 2 drops
    // none.
    if (delimitation != 1 || NbCoutures() % 2 == 1) {
      const int j = delimitation == 1 ? (i + 1) / 2 : i;
      f_panneaux.invaliderCase(j);
      // The panels on both sides of the seam become one. Removing seam 1 of three, with panels 0
      // to 3, invalidates panels 1 and 2 and deletes 1; the former panel 2 then stands at 1,
      // already marked. Deleting first would shift the indices.
      if (delimitation != 1 && j + 1 < f_panneaux.NbCases()) f_panneaux.invaliderCase(j + 1);
      f_panneaux.supprimerCase(j);
    }
    if (delimitation != 1) {
      f_pinces.supprimer(i);
      // The entries before and after the removed seam have become neighbours. The one that
      // followed now stands at i, and at either end of the list one of the two does not exist.
      if (i > 0) f_pinces.f_pince_ok.SET_element(i - 1, false);
      if (i < f_pinces.f_pince_ok.Count()) f_pinces.f_pince_ok.SET_element(i, false);
    }
  }
  if (lattes) ajusterModifsAvantRetrait(noeudA, noeudB);
  // In every plan: a list kept would name the seam gone.
  f_validites.f_ListeNoeudPourModifContour_ok = false;
  if (p_DestroyCouture) return nullptr;
  return couture;
}

// ---------------------------------------------------------------------------
// Internal patches

int t_arbre_zones::NbPatchesInternesInduits() {
  int n = 0;
  for (int j = 0; j < NbPatchesInternes(); ++j) n += GetNbSousPatchesInternes(j);
  return n;
}

// Sums the sub-patches of the patch seams before the given one. With 2, 3 and 1 sub-patches, seam
// 1 starts at 2 and seam 2 at 5; an index past the last seam gives the total, 6.
int t_arbre_zones::indicePremierInduit(int p_indiceCoutPatch) {
  int n = 0;
  for (int j = 0; j < p_indiceCoutPatch && j < NbPatchesInternes(); ++j) n += GetNbSousPatchesInternes(j);
  return n;
}

void t_arbre_zones::IndicesCorrespondantPatchInterneInduit(int p_idPatchInterneInduit, int& p_idCouturePatchInterne,
                                                           int& p_idSousPatch) {
  // Both results stay at -1 when the induced index is negative or past the last sub-patch. With 2
  // and 3 sub-patches, index 3 lies in the range 2 to 4 of seam 1 and gives seam 1, sub-patch 1.
  p_idCouturePatchInterne = -1;
  p_idSousPatch = -1;
  int premier = 0;
  for (int j = 0; j < NbPatchesInternes(); ++j) {
    const int nb = GetNbSousPatchesInternes(j);
    if (p_idPatchInterneInduit >= premier && p_idPatchInterneInduit < premier + nb) {
      p_idCouturePatchInterne = j;
      p_idSousPatch = p_idPatchInterneInduit - premier;
      return;
    }
    premier += nb;
  }
}

int t_arbre_zones::Get_IndicePatchInterneInduit_With_IndiceCoutPatch_IndiceSousPatch(int p_indiceCoutPatch,
                                                                                       int p_indiceSousPatch) {
  // The reverse of the search above, with no check of the sub-index: it must be below the seam's
  // own count, or the result falls in the range of the next seam.
  return indicePremierInduit(p_indiceCoutPatch) + p_indiceSousPatch;
}

void t_arbre_zones::ajouter_couture_patchInterne(std::unique_ptr<t_couture> p_couture) {
  if (!p_couture) throw ErreurArbreZones("A null patch seam cannot be added to a zone");
  f_patchesInternes.ajouter(std::move(p_couture));
  f_patches.ajouterCase();
}

void t_arbre_zones::retirer_couture_patchInterne(t_couture* p_couture) {
  const int j = f_patchesInternes.indice(p_couture);
  if (j < 0) refuser("The patch seam to remove", f_identificateur);
  // The count and the first index are taken while the seam is still in the lists, since both are
  // worked out from what is about to be deleted.
  const int nb = GetNbSousPatchesInternes(j);
  const int premier = indicePremierInduit(j);
  f_patchesInternes.supprimerCouture(j);
  f_patches.supprimerCase(j);
  for (int k = 0; k < nb && premier < f_patches.f_liste_infosPatchesInternes.Count(); ++k) {
    // The index does not advance, because each deletion brings the next entry down to it. With
    // counts 2, 3 and 1, removing seam 1 deletes three times at index 2.
    f_patches.f_liste_infosPatchesInternes.supprimer(premier);
  }
}

// ---------------------------------------------------------------------------
// 3DL groups and string-sail curves

void t_arbre_zones::ajouter_couture3DL(std::unique_ptr<t_couture3DL> p_couture3DL) {
  if (!p_couture3DL) throw ErreurArbreZones("A null 3DL group cannot be added to a zone");
  f_coutures3DL.ajouter(std::move(p_couture3DL));
}

void t_arbre_zones::retirer_couture3DL(t_couture3DL* p_couture3DL) {
  const int i = f_coutures3DL.indice(p_couture3DL);
  if (i < 0) refuser("The 3DL group to remove", f_identificateur);
  f_coutures3DL.Supprimer(i);
}

void t_arbre_zones::ajouter_courbeStringSail(std::unique_ptr<t_couture> p_courbeStringSail) {
  if (!p_courbeStringSail) throw ErreurArbreZones("A null string-sail curve cannot be added to a zone");
  f_courbesStringSail.ajouter(std::move(p_courbeStringSail));
}

void t_arbre_zones::retirer_courbeStringSail(t_couture* p_courbeStringSail) {
  const int i = f_courbesStringSail.indice(p_courbeStringSail);
  if (i < 0) refuser("The string-sail curve to remove", f_identificateur);
  f_courbesStringSail.supprimerCouture(i);
}

std::unique_ptr<t_couture> t_arbre_zones::RemplacerCouture(const t_couture* p_OldCouture,
                                                          std::unique_ptr<t_couture> p_NewCouture) {
  if (!p_NewCouture) throw ErreurArbreZones("A null seam cannot replace a seam");
  // The new seam takes the position of the old one, so the number of seams is unchanged and no
  // panel case has to be added or removed.
  const int i = f_coutures.indice(p_OldCouture);
  if (i < 0) refuser("The seam to replace", f_identificateur);
  return f_coutures.SetCouture(i, std::move(p_NewCouture));
}

std::unique_ptr<t_couture> t_arbre_zones::RemplacerPatchInterne(const t_couture* p_OldPatch,
                                                               std::unique_ptr<t_couture> p_NewPatch) {
  if (!p_NewPatch) throw ErreurArbreZones("A null patch seam cannot replace a patch seam");
  const int i = f_patchesInternes.indice(p_OldPatch);
  if (i < 0) refuser("The patch seam to replace", f_identificateur);
  return f_patchesInternes.SetCouture(i, std::move(p_NewPatch));
}

std::unique_ptr<t_couture> t_arbre_zones::RemplacerCouture(int p_indice, std::unique_ptr<t_couture> p_NewCouture) {
  if (p_indice < 0 || p_indice >= NbCoutures()) refuserIndice("seam", p_indice, f_identificateur);
  return p_NewCouture;
}

std::unique_ptr<t_couture> t_arbre_zones::RemplacerPatchInterne(int p_indice, std::unique_ptr<t_couture> p_NewPatch) {
  if (p_indice < 0 || p_indice >= NbPatchesInternes()) refuserIndice("patch seam", p_indice, f_identificateur);
  return p_NewPatch;
}

// Appends to p_liste without emptying it, so the recursion gathers the whole subtree into one
// list: the node's own seams, its zone seam, the branches, then the layers. A point shared by two
// seams appears once for each.
void t_arbre_zones::FillListeExtremitesCoutures(t_liste_vect3& p_liste) {
  const auto extremites = [&p_liste](t_couture& c) {
    const t_polygone_3d& P = c.Getpolygone3d();
    // An empty polygon gives nothing, and a single point is added once rather than as both start
    // and end.
    if (P.Count() >= 1) p_liste.ajouter(P[0]);
    if (P.Count() >= 2) p_liste.ajouter(P[P.Count() - 1]);
  };
  for (int i = 0; i < NbCoutures(); ++i) extremites(GetCouture(i));
  if (f_couture_fille) {
    extremites(*f_couture_fille);
    if (f_brancheA) f_brancheA->FillListeExtremitesCoutures(p_liste);
    if (f_brancheB) f_brancheB->FillListeExtremitesCoutures(p_liste);
  }
  for (int k = 0; k < f_layers.Count(); ++k) f_layers.GetArbre(k).FillListeExtremitesCoutures(p_liste);
}
