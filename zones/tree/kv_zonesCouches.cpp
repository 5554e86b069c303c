// Layers of a node and the identifiers of a tree; the global numbering of
// zones, panels and patches, panel names and their searches, number labels
// and the projected seam polylines other zones draw.
#include "zones/tree/kv_zones.h"

#include "geometry/vectors/VectorMath.h"
#include "platform/files/TextCase.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

// Builds and removes layers, then names, numbers and searches what the zone tree contains.
// Identifiers are derived from the parent's, so changes to the layer list are followed by
// MAJIdentificateurs. The numbering passes thread running counters through the tree and leave each
// zone its first index and its count; the label methods read those, so numbering has to run before
// them. The searches and the collecting methods share one walk: the zone itself, its two branches,
// then its layers. The collecting methods append to the caller's lists and project on one
// reference outline, so results from different zones share a plane.
std::unique_ptr<t_arbre_zones> t_arbre_zones::CreateNewLayerHorsListe() {
  const t_contour_zone& c = *f_contour_zone;
  auto layer = std::make_unique<t_arbre_zones>(c.coins(), c.indices_coins(), c.polygone(), f_parent,
                                               c.coinsAvecRecou(), c.indices_coinsAvecRecou());
  // The link upward is set even though the layer is in no list yet; putting it in one is up to the
  // caller.
  layer->f_LayerReference = this;
  layer->f_racineEnLecture = f_racineEnLecture;
  // A root must have a parent object here, since f_parent is dereferenced unchecked.
  if (estRacine()) layer->f_useOutlineWithNegatives = f_parent->useOutlineWithNegatives();
  std::unique_ptr<t_couture> mailleur;
  if (f_couture_mailleur) {
    mailleur = f_couture_mailleur->get_copie();
    // The copied seam has to belong to the new layer, not to the zone it was copied from.
    mailleur->SetParent(layer.get());
  }
  layer->Setcouture_mailleur(std::move(mailleur));
  layer->f_angle_decalage_generatrice = f_angle_decalage_generatrice;
  layer->SetMethodeMailleur(f_methodeMailleur);
  return layer;
}

t_arbre_zones& t_arbre_zones::CreateNewLayer() {
  // Checked first, so that a refusal throws before a layer is built or listed.
  verifierProfondeur(1, "A layer of this zone");
  f_layers.ajouter(CreateNewLayerHorsListe());
  // The new layer gets its identifier here, from its rank in the list.
  MAJIdentificateurs();
  return f_layers.GetArbre(f_layers.Count() - 1);
}

// A zone with nothing above it has depth 0.
int t_arbre_zones::Profondeur() const {
  int n = 0;
  for (const t_arbre_zones* z = auDessus(); z != nullptr; z = z->auDessus()) ++n;
  return n;
}

// A zone without branches or layers has height 0; a zone whose layer is split in two has height 2.
// With p_layers false only the branches count.
int t_arbre_zones::HauteurSousArbre(bool p_layers) const {
  // Walked with a list of its own: the height is asked of a tree before it
  // is known to fit.
  int hauteur = 0;
  std::vector<std::pair<const t_arbre_zones*, int>> aVoir{{this, 0}};
  while (!aVoir.empty()) {
    // Taken by value: a reference to the last entry would dangle after pop_back.
    const auto [z, niveau] = aVoir.back();
    aVoir.pop_back();
    hauteur = std::max(hauteur, niveau);
    // The branches exist as a pair, so testing the first is enough for both.
    if (z->f_brancheA) {
      aVoir.emplace_back(z->f_brancheA.get(), niveau + 1);
      aVoir.emplace_back(z->f_brancheB.get(), niveau + 1);
    }
    for (int k = 0; p_layers && k < z->f_layers.Count(); ++k) {
      aVoir.emplace_back(&z->f_layers.GetArbre(k), niveau + 1);
    }
  }
  return hauteur;
}

void t_arbre_zones::verifierProfondeur(int p_niveaux, const std::string& p_quoi) const {
  // The limit itself is allowed: a depth plus added levels equal to kProfondeurMax passes.
  if (Profondeur() + p_niveaux <= kProfondeurMax) return;
  throw ErreurArbreZones(p_quoi + " would nest the zone tree deeper than " + std::to_string(kProfondeurMax) +
                         " levels, more than a sail file reads back");
}

void t_arbre_zones::accueillirLayer(t_arbre_zones& p_layer) {
  // The layer takes one level and its subtree the rest: a layer of height 2 under a zone of depth
  // 3 reaches 3 + 1 + 2 = 6. The check comes before the link, so a refused layer keeps its old
  // reference.
  verifierProfondeur(1 + p_layer.HauteurSousArbre(), "This layer here");
  p_layer.f_LayerReference = this;
}

// An index out of range does nothing. With p_keepSubLayers the sub-layers move up to this zone in
// place of the deleted layer; otherwise they go with it.
void t_arbre_zones::DeleteLayer(int p_idLayer, bool p_keepSubLayers) {
  if (p_idLayer < 0 || p_idLayer >= f_layers.Count()) return;
  t_arbre_zones& L = f_layers.GetArbre(p_idLayer);
  // Taken from the last, each sub-layer lands right after L, so they keep
  // their order.
  while (p_keepSubLayers && L.f_layers.Count() > 0) {
    auto sousLayer = L.f_layers.supprimerSansDetruire(L.f_layers.Count() - 1);
    sousLayer->f_LayerReference = this;
    // Inserting after L leaves L at p_idLayer, so the removal below hits the right layer. For L at
    // 1 with sub-layers x and y, y lands at 2, then x at 2 pushes y to 3; once L is gone they
    // stand at 1 and 2.
    f_layers.inserer(std::move(sousLayer), p_idLayer + 1);
  }
  f_layers.supprimer(p_idLayer);
  // The layers after the removed one have changed rank, and the rank is part of their identifier.
  MAJIdentificateurs();
  // The plan's tree caches of fibre paths may point into the freed layer.
  InvaliderRecurseRealStringSails();
}

// Counts the layers of this zone and of its branches at every split, but not the layers that those
// layers carry.
int t_arbre_zones::GetNbSubLayers() const {
  int nb = f_layers.Count();
  if (f_brancheA) nb += f_brancheA->GetNbSubLayers() + f_brancheB->GetNbSubLayers();
  return nb;
}

// Needs this zone's own identifier to be right already. A zone "Z" names its branches "Z_A" and
// "Z_B" and its layers "Z0", "Z1"; each child is named before the call goes down into it, since
// its own children build on that name.
void t_arbre_zones::MAJIdentificateurs() {
  if (f_brancheA) {
    f_brancheA->f_identificateur = f_identificateur + "_A";
    f_brancheA->MAJIdentificateurs();
    f_brancheB->f_identificateur = f_identificateur + "_B";
    f_brancheB->MAJIdentificateurs();
  }
  for (int k = 0; k < f_layers.Count(); ++k) {
    t_arbre_zones& layer = f_layers.GetArbre(k);
    layer.f_identificateur = f_identificateur + std::to_string(k);
    layer.MAJIdentificateurs();
  }
}

// ---------------------------------------------------------------------------
// Global numbering, names and number labels

namespace {

// A zone has content of its own when it carries seams or a cutting script; the seam that splits it
// is held apart from these.
bool aContenu(const t_arbre_zones& z) { return z.NbCoutures() > 0 || z.scriptDecoupe().Count() > 0; }

// The alias a label starts with: a "_" keeps "T2" and the rank apart.
std::string prefixeEtiquette(const std::string& p_alias) {
  // The cast matters for accented letters: isdigit is undefined for a negative char.
  if (!p_alias.empty() && std::isdigit(static_cast<unsigned char>(p_alias.back())) != 0) return p_alias + "_";
  return p_alias;
}

t_vect3 moyenne(const t_polygone_3d& p) {
  t_vect3 m{0.0f, 0.0f, 0.0f};
  for (int i = 0; i < p.Count(); ++i) m = somme3d(m, p[i]);
  // An outline without points gives the origin and avoids a division by zero. A repeated closing
  // point counts twice in the mean.
  return p.Count() > 0 ? multScalaire3d(m, 1.0f / static_cast<float>(p.Count())) : m;
}

// The label point of a panel: between the middles of its two ends (the
// sides a-d and b-c), nearer the shorter end.
t_vect3 pointEtiquettePanneau(const t_polygone_3d& C, const t_liste_entiers& S, const t_liste_entiers& V) {
  int a = 0, b = 0, c = 0, d = 0;
  // The four corners come from the seam positions first, then from the virtual seams.
  if (S.Count() == 4) {
    a = S[0], b = S[1], c = S[2], d = S[3];
  } else if (S.Count() == 2) {
    a = S[0], b = S[1];
    if (V.Count() >= 2) {
      c = V[0], d = V[1];
    } else {
      // With a single seam both ends shrink to a point, M = C[a] and N = C[b], and f becomes 1/2:
      // the label goes to the middle of the line from a to b.
      c = b, d = a;
    }
  } else if (V.Count() >= 2) {
    a = V[0], b = V[1];
    if (V.Count() >= 4) {
      c = V[2], d = V[3];
    } else {
      c = b, d = a;
    }
  } else {
    // Nothing to place it by: the mean of the outline.
    return moyenne(C);
  }
  for (int i : {a, b, c, d}) {
    // A position that does not fit the outline falls back to the mean instead of reading out of
    // range.
    if (i < 0 || i >= C.Count()) return moyenne(C);
  }
  const t_vect3 M = milieu3d(C[a], C[d]);
  const t_vect3 N = milieu3d(C[b], C[c]);
  const float l = distance3d(C[a], C[d]);
  const float m = distance3d(C[b], C[c]);
  float f = 0.0f;
  // An end under 0.01 counts as a point and gets a fixed share, 2/3 or 1/3, or 1/2 when both are
  // that short.
  if (l < 0.01f) {
    f = m >= 0.01f ? 2.0f / 3.0f : 0.5f;
  } else {
    // f is the share of the way from M to N and grows with m. With l = 1 and m = 3 it is 3/4 * 2/3
    // + 1/6 = 2/3, with equal ends 1/2. It stays between 1/6 and 5/6, which keeps the label off
    // both ends.
    f = m >= 0.01f ? m / (l + m) * 2.0f / 3.0f + 1.0f / 6.0f : 1.0f / 3.0f;
  }
  return somme3d(M, multScalaire3d(difference3d(M, N), f));
}

// Tries each type in turn, so kNbTypesCouture has to cover the whole enumeration.
bool ensembleVide(const t_setTypeCouture& p_types) {
  for (int t = 0; t < kNbTypesCouture; ++t) {
    if (p_types.contient(static_cast<t_TypeCouture>(t))) return false;
  }
  return true;
}

}  // namespace

// Both counters are carried by reference through the recursion, each zone taking the next free
// numbers. On a plan without patches, a split zone without content or patches, whose leaves have 3
// and 2 panels, gives from 0: leaf A zone 0 and panels 0 to 2, leaf B zone 1 and panels 3 and 4.
// The counters end at 5 panels and 2 zones.
void t_arbre_zones::Raffraichir_identification_globale_Coutures(int& p_indicePanneau, int& p_indiceZone) {
  // Reset first, so a zone that gets no number this time does not keep one from an earlier pass.
  f_nbPanneauxProduits = 0;
  f_indiceZoneDansVoile = -1;
  const bool contenu = aContenu(*this);
  const bool planPatches = Type_Plan() == kPlanPatches;
  const auto numeroterZone = [&] { f_indiceZoneDansVoile = p_indiceZone++; };
  const auto numeroterPanneaux = [&] {
    f_indicePanneau0DansVoile = p_indicePanneau;
    f_nbPanneauxProduits = NbPanneaux();
    p_indicePanneau += f_nbPanneauxProduits;
  };
  if (f_couture_fille) {
    // A split zone takes a zone number for its patches alone, but panel numbers only for content
    // of its own.
    if (contenu || NbPatchesInternesInduits() > 0) numeroterZone();
    if (contenu) numeroterPanneaux();
    f_brancheA->Raffraichir_identification_globale_Coutures(p_indicePanneau, p_indiceZone);
    f_brancheB->Raffraichir_identification_globale_Coutures(p_indicePanneau, p_indiceZone);
  } else {
    // On a patches plan a leaf must have something in it to be numbered; on other plans each leaf
    // is numbered.
    if (!planPatches || contenu || NbPatchesInternesInduits() > 0) numeroterZone();
    if (!planPatches || contenu) numeroterPanneaux();
  }
  for (int k = 0; k < f_layers.Count(); ++k) {
    f_layers.GetArbre(k).Raffraichir_identification_globale_Coutures(p_indicePanneau, p_indiceZone);
  }
}

// Draws on the panel counter it is given, so patches and panels share one series when the caller
// passes on the counter of the panel pass. p_indiceZone is handed down unchanged.
void t_arbre_zones::Raffraichir_identification_globale_PatchesInternes(int& p_indicePanneau, int& p_indiceZone) {
  f_nbPatchesInternesProduits = 0;
  const int n = NbPatchesInternesInduits();
  if (n > 0) {
    f_indicePatchInterne0DansVoile = p_indicePanneau;
    f_nbPatchesInternesProduits = n;
    p_indicePanneau += n;
  }
  if (f_couture_fille) {
    f_brancheA->Raffraichir_identification_globale_PatchesInternes(p_indicePanneau, p_indiceZone);
    f_brancheB->Raffraichir_identification_globale_PatchesInternes(p_indicePanneau, p_indiceZone);
  }
}

// For a zone "Z", panel 3 is "Z_3" and sub-patch 0 of patch 1 is "PZ_1_0". A negative
// p_idSousPatch leaves out the last part; for a panel it is ignored.
std::string t_arbre_zones::GetNomPanneau(int p_idPanneauInterne, int p_idSousPatch, bool p_patchInterne) const {
  std::string nom = identificateurZoneGlobal() + "_" + std::to_string(p_idPanneauInterne);
  if (!p_patchInterne) return nom;
  nom = "P" + nom;
  if (p_idSousPatch >= 0) nom += "_" + std::to_string(p_idSousPatch);
  return nom;
}

// Rebuilds each name with GetNomPanneau and compares it exactly, case included. The output
// parameters are written only on a match, so after false they hold what the caller put there.
bool t_arbre_zones::FindPanneauByName(const std::string& p_name, t_arbre_zones*& p_arbre, int& p_idPanneauInterne,
                                      int& p_idSousPatch, bool& p_patchInterne) {
  const auto trouve = [&](int p_id, int p_sous, bool p_patch) {
    p_arbre = this;
    p_idPanneauInterne = p_id;
    p_idSousPatch = p_sous;
    p_patchInterne = p_patch;
    return true;
  };
  for (int i = 0; i < NbPanneaux(); ++i) {
    if (GetNomPanneau(i, -1, false) == p_name) return trouve(i, -1, false);
  }
  for (int j = 0; j < NbPatchesInternes(); ++j) {
    const bool sansSousPatch = GetPatchInterne(j).reglages().f_type_couture_patch_interne == 0;
    const int nb = GetNbSousPatchesInternes(j);
    for (int k = 0; k < nb; ++k) {
      // With patch seam type 0 the name has no sub-patch part, and the caller gets -1 as the
      // sub-patch.
      const int s = sansSousPatch ? -1 : k;
      if (GetNomPanneau(j, s, true) == p_name) return trouve(j, s, true);
    }
  }
  if (f_couture_fille) {
    if (f_brancheA->FindPanneauByName(p_name, p_arbre, p_idPanneauInterne, p_idSousPatch, p_patchInterne) ||
        f_brancheB->FindPanneauByName(p_name, p_arbre, p_idPanneauInterne, p_idSousPatch, p_patchInterne)) {
      return true;
    }
  }
  for (int k = 0; k < f_layers.Count(); ++k) {
    if (f_layers.GetArbre(k).FindPanneauByName(p_name, p_arbre, p_idPanneauInterne, p_idSousPatch,
                                               p_patchInterne)) {
      return true;
    }
  }
  return false;
}

// Looks through the stored panel and patch information, ignoring case, and returns a pointer into
// these lists, or null. The lists keep ownership.
t_infoPanneau* t_arbre_zones::RechercheInfoPanneauOuPatchInterne(const std::string& p_nom) {
  const std::string zone = identificateurZoneGlobal();
  t_infoPanneau* info = nullptr;
  t_listeInfoPanneau& panneaux = f_panneaux.f_liste_infosPanneaux;
  for (int i = 0; i < panneaux.Count() && info == nullptr; ++i) {
    if (SameTextNoCase(zone + "_" + std::to_string(i), p_nom)) info = &panneaux.GetInfo(i);
  }
  const int nbInduits = info == nullptr ? NbPatchesInternesInduits() : 0;
  t_listeInfoPanneau& patches = f_patches.f_liste_infosPatchesInternes;
  // Bounded by the stored list too, which may be shorter than the number of induced patches.
  for (int n = 0; n < nbInduits && n < patches.Count() && info == nullptr; ++n) {
    int j = -1;
    int k = -1;
    // n runs over sub-patches of all patches in a row; this turns it into patch j and sub-patch k,
    // the parts of the name.
    IndicesCorrespondantPatchInterneInduit(n, j, k);
    std::string nom = "P" + zone + "_" + std::to_string(j);
    if (GetNbSousPatchesInternes(j) >= 2) nom += "_" + std::to_string(k);
    if (SameTextNoCase(nom, p_nom)) info = &patches.GetInfo(n);
  }
  if (info != nullptr) {
    // Set by the zone that holds the entry; the zones above return the pointer as it is, so it
    // names the real holder.
    info->f_zoneSource = this;
    return info;
  }
  if (f_couture_fille) {
    if ((info = f_brancheA->RechercheInfoPanneauOuPatchInterne(p_nom)) != nullptr) return info;
    if ((info = f_brancheB->RechercheInfoPanneauOuPatchInterne(p_nom)) != nullptr) return info;
  }
  for (int k = 0; k < f_layers.Count(); ++k) {
    if ((info = f_layers.GetArbre(k).RechercheInfoPanneauOuPatchInterne(p_nom)) != nullptr) return info;
  }
  return nullptr;
}

void t_arbre_zones::AjouteNumeroPanneauDansVoileDansListe(t_liste_vect2& p_liste_pos, t_liste_entiers& p_listeNumeros,
                                                          const t_arbre_zones* p_exclude, t_contour_zone& p_contourRef,
                                                          std::vector<std::string>& p_listePanelIds) {
  // p_exclude holds back only the labels of that zone; its branches and layers still add theirs.
  // On a patches plan the zones with content contribute, split or not; on other plans the leaves
  // do.
  const bool contribue =
      this != p_exclude && (Type_Plan() == kPlanPatches ? aContenu(*this) : f_couture_fille == nullptr);
  if (contribue) {
    const std::string prefixe = prefixeEtiquette(f_reglages.f_alias_utilisateur);
    for (int i = 0; i < NbPanneaux(); ++i) {
      const t_vect3 P = pointEtiquettePanneau(GetcontoursInternes3D(i), GetindicesPositionsCoutureSurContourInterne(i),
                                              GetindicesPositionCoutureVirtuelleSurContourInterne(i));
      p_liste_pos.Ajouter(p_contourRef.Projeter_Point3d_Sur_PlanRef(P));
      // The number is global and the text is local, counted from 1: with alias "T2" and first
      // index 5, panel 1 gets number 6 and label "T2_2". Position, number and text are appended
      // together, so the three lists stay matched by index.
      p_listeNumeros.ajouter(f_indicePanneau0DansVoile + i);
      p_listePanelIds.push_back(prefixe + std::to_string(i + 1));
    }
  }
  if (f_couture_fille) {
    f_brancheA->AjouteNumeroPanneauDansVoileDansListe(p_liste_pos, p_listeNumeros, p_exclude, p_contourRef,
                                                      p_listePanelIds);
    f_brancheB->AjouteNumeroPanneauDansVoileDansListe(p_liste_pos, p_listeNumeros, p_exclude, p_contourRef,
                                                      p_listePanelIds);
  }
  for (int k = 0; k < f_layers.Count(); ++k) {
    f_layers.GetArbre(k).AjouteNumeroPanneauDansVoileDansListe(p_liste_pos, p_listeNumeros, p_exclude, p_contourRef,
                                                               p_listePanelIds);
  }
}

void t_arbre_zones::AjouteNumeroPatchInterneDansVoileDansListe(t_liste_vect2& p_liste_pos,
                                                               t_liste_entiers& p_listeNumeros,
                                                               const t_arbre_zones* p_exclude,
                                                               t_contour_zone& p_contourRef,
                                                               std::vector<std::string>& p_listePanelIds) {
  if (this != p_exclude && NbPatchesInternes() > 0) {
    const std::string prefixe = prefixeEtiquette(f_reglages.f_alias_utilisateur);
    const int nb = NbPatchesInternesInduits();
    for (int n = 0; n < nb; ++n) {
      int j = -1;
      int k = -1;
      IndicesCorrespondantPatchInterneInduit(n, j, k);
      // A patch label sits at the mean of its outline, with no search for ends as for panels. For
      // alias "A", patch 0 and sub-patch 1, the text is "A1_2".
      p_liste_pos.Ajouter(p_contourRef.Projeter_Point3d_Sur_PlanRef(moyenne(GetcontoursPatchesInternes3D(j, k))));
      p_listeNumeros.ajouter(f_indicePatchInterne0DansVoile + n);
      p_listePanelIds.push_back(prefixe + std::to_string(j + 1) + "_" + std::to_string(k + 1));
    }
  }
  if (f_couture_fille) {
    f_brancheA->AjouteNumeroPatchInterneDansVoileDansListe(p_liste_pos, p_listeNumeros, p_exclude, p_contourRef,
                                                           p_listePanelIds);
    f_brancheB->AjouteNumeroPatchInterneDansVoileDansListe(p_liste_pos, p_listeNumeros, p_exclude, p_contourRef,
                                                           p_listePanelIds);
  }
  for (int k = 0; k < f_layers.Count(); ++k) {
    f_layers.GetArbre(k).AjouteNumeroPatchInterneDansVoileDansListe(p_liste_pos, p_listeNumeros, p_exclude,
                                                                    p_contourRef, p_listePanelIds);
  }
}

// ---------------------------------------------------------------------------
// Projected seam polylines

void t_arbre_zones::AjouteProjectionCouturesDansListe(t_liste_polygone_2d& p_listePoly2d,
                                                      const t_arbre_zones* p_exclude, t_contour_zone& p_contourRef,
                                                      const t_setTypeCouture& p_typeCouture) {
  // An empty set of types means no filter, so every type is kept.
  const bool tous = ensembleVide(p_typeCouture);
  const auto retenue = [&](t_couture& c) { return tous || p_typeCouture.contient(c.TypeCouture()); };
  const auto ajouter = [&](t_couture& c) {
    p_listePoly2d.Ajouter(std::make_unique<t_polygone_2d>(p_contourRef.Projeter_Poly3d_Sur_PlanRef(c.Getpolygone3d())));
  };
  if (this != p_exclude) {
    for (int i = 0; i < NbCoutures(); ++i) {
      t_couture& c = GetCouture(i);
      // Slides among the zone's own seams are left out even when the set asks for them.
      if (c.TypeCouture() != t_TypeCouture::H_Slide && retenue(c)) ajouter(c);
    }
  }
  if (f_couture_fille) {
    // The splitting seam is drawn by the zone it splits, so the two branches do not add it again.
    // Excluding the zone drops it as well.
    if (this != p_exclude && retenue(*f_couture_fille)) ajouter(*f_couture_fille);
    f_brancheA->AjouteProjectionCouturesDansListe(p_listePoly2d, p_exclude, p_contourRef, p_typeCouture);
    f_brancheB->AjouteProjectionCouturesDansListe(p_listePoly2d, p_exclude, p_contourRef, p_typeCouture);
  }
  for (int k = 0; k < f_layers.Count(); ++k) {
    f_layers.GetArbre(k).AjouteProjectionCouturesDansListe(p_listePoly2d, p_exclude, p_contourRef, p_typeCouture);
  }
}

void t_arbre_zones::AjouteProjectionPatchInterneDansListe(t_liste_polygone_2d& p_listePoly2d,
                                                          const t_arbre_zones* p_exclude,
                                                          t_contour_zone& p_contourRef) {
  // Excludes only this zone's own patches; the walk goes on below it.
  if (this != p_exclude) {
    for (int j = 0; j < NbPatchesInternes(); ++j) {
      p_listePoly2d.Ajouter(std::make_unique<t_polygone_2d>(
          p_contourRef.Projeter_Poly3d_Sur_PlanRef(GetPatchInterne(j).Getpolygone3d())));
    }
  }
  if (f_couture_fille) {
    f_brancheA->AjouteProjectionPatchInterneDansListe(p_listePoly2d, p_exclude, p_contourRef);
    f_brancheB->AjouteProjectionPatchInterneDansListe(p_listePoly2d, p_exclude, p_contourRef);
  }
  for (int k = 0; k < f_layers.Count(); ++k) {
    f_layers.GetArbre(k).AjouteProjectionPatchInterneDansListe(p_listePoly2d, p_exclude, p_contourRef);
  }
}
