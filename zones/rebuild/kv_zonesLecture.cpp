// The zone tree record read: a node with its content, zone seam, branches
// and layers. Reading replays the cutting scripts and string-sail passes of
// zones/layout/ and cuts zones, so it stands above them.
#include "zones/tree/kv_zones.h"

#include "platform/system/Dialogs.h"
#include "seams/geodesic/kv_coutureGeo.h"
#include "surface/blocks/kv_fourreauFlux.h"
#include "zones/tree/kv_parcoursArbre.h"
#include "zones/tree/kv_zonesFluxDates.h"
#include "zones/rebuild/kv_zonesRelecture.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using namespace fourreau_flux;
using namespace flux_arbre_zones;
using t_lecteurArbre = lecture_bloc::t_lecteur<ErreurFluxArbreZones>;

// A node record holds at least the reserved bytes, overlap, orientation and
// the zone-seam flag.
constexpr std::int64_t kTailleNoeudMin = 12 + 4 + 4 + 1;
// Branches and layers nest no deeper than the node's bound (a damaged count
// must not exhaust the stack either), counted from the top of the tree the
// record joins.
constexpr int kProfondeurMax = t_arbre_zones::kProfondeurMax;

void verifierProfondeur(const t_lecteurArbre& l, int p_profondeur) {
  if (p_profondeur > kProfondeurMax) {
    l.refuser("the tree nests deeper than " + std::to_string(kProfondeurMax) + " levels");
  }
}

// A sub-record's refusal, at the byte of the tree record where it started.
template <class E>
[[noreturn]] void refuserSous(const t_lecteurArbre& l, const E& e) {
  l.refuser(e.what());
}

template <class Lire>
auto sousEnregistrement(t_lecteurArbre& l, Lire&& p_lire) {
  try {
    return p_lire();
  } catch (const ErreurFluxArbreZones&) {
    throw;
  } catch (const std::exception& e) {
    refuserSous(l, e);
  }
}

// What the zones of a tree lay when it is read and first rebuilt: every
// string-sail pass of their scripts, every seam between the guides of
// their 3DL groups, and the seams of the zones their cutting scripts lay
// (counted as the zones laying them count them). What a sail holds bounds
// their sums over the whole tree.
struct t_comptesArbre {
  std::int64_t passes = 0;
  std::int64_t couturesEntre = 0;
  std::int64_t couturesScripts = 0;

  void ajouterCouturesScripts(const t_arbre_zones& z) { couturesScripts += z.NbCouturesScript(); }

  void ajouterPasses(const t_liste_ScriptStringSail& p_scripts) {
    for (int i = 0; i < p_scripts.Count(); ++i) passes += std::max(0, p_scripts.GetScript(i).f_NbPassesReel);
  }

  void ajouterZone(t_arbre_zones& z) {
    ajouterPasses(z.ListeScriptStringSail());
    for (int i = 0; i < z.NbCoutures3DL(); ++i) couturesEntre += std::max(0, z.GetCouture3DL(i).NbCouturesEntre());
    ajouterCouturesScripts(z);
  }
};

// What the rest of the tree holding p_noeud lays: the record read into
// p_noeud replaces its content and joins that tree.
t_comptesArbre comptesHors(t_arbre_zones& p_noeud) {
  t_comptesArbre c;
  t_arbre_zones* racine = racineArbreZones(p_noeud.parent());
  if (racine == nullptr || racine == &p_noeud) return c;
  std::vector<const t_arbre_zones*> remplaces;
  parcourirArbre(p_noeud, [&](t_arbre_zones& z) { remplaces.push_back(&z); });
  std::sort(remplaces.begin(), remplaces.end(), std::less<>());
  parcourirArbre(*racine, [&](t_arbre_zones& z) {
    if (!std::binary_search(remplaces.begin(), remplaces.end(), &z, std::less<>())) c.ajouterZone(z);
  });
  return c;
}

std::unique_ptr<t_couture> lireCouture(t_lecteurArbre& l, t_arbre_zones& p_zone, std::istream& p_stream,
                                       const t_chaine8& v, int p_tag, bool p_nonFlat, bool p_etendu,
                                       int p_precision, int* p_code = nullptr) {
  t_lectureCouture r = p_tag == kTagGeodesique
                           ? t_couture_Geo::loadfromStream(&p_zone, p_stream, v, p_nonFlat, p_etendu, p_precision)
                           : t_couture::loadfromStream(&p_zone, p_stream, v, p_nonFlat, p_etendu, p_precision);
  if (!r.ok || !r.couture) l.refuser("seam record refused: " + r.description);
  if (p_code != nullptr) *p_code = r.ErrorCode;
  return std::move(r.couture);
}

}  // namespace

// The reader's steps over the node's private parts; only this file sees it.
class t_lectureArbreZones {
 public:
  static std::unique_ptr<t_arbre_zones> lireNeuf(t_arbre_zones& z, std::istream& p_stream,
                                                 const t_chaine8& p_version, t_arbre_zones* p_pourLayers,
                                                 std::vector<std::unique_ptr<t_arbre_zones>>& p_layersAilleurs);
  static void lireNoeud(t_arbre_zones& z, t_lecteurArbre& l, std::istream& p_stream, const t_chaine8& v,
                        t_arbre_zones* p_pourLayers, std::vector<std::unique_ptr<t_arbre_zones>>* p_ailleurs,
                        int p_profondeur, t_comptesArbre& p_comptes);
  static void Lire_Stream_ContenuZone(t_arbre_zones& z, t_lecteurArbre& l, std::istream& p_stream,
                                      const t_chaine8& v, t_comptesArbre& p_comptes);
};

void t_arbre_zones::Lire_Stream(std::istream& p_stream, const t_chaine8& p_version,
                                t_interfaceNoeudZone* p_arbreParentPourAjoutLayers) {
  t_arbre_zones* pourLayers = arbreZones(p_arbreParentPourAjoutLayers);
  if (p_arbreParentPourAjoutLayers != nullptr && pourLayers == nullptr) {
    throw std::invalid_argument("Layers are added to zone tree nodes only");
  }
  (void)present(kDateAlias, p_version);  // a tag that is not a date is refused before anything
  // A plan's whole tree read is the path; read into part of a tree, the
  // tree is laid again as a whole record of it would read.
  const bool entier = estRacine() && (pourLayers == nullptr || pourLayers == this);
  t_editionArbre edition(pourLayers != nullptr ? *pourLayers : *this,
                         entier ? t_editionArbre::t_sorte::lecture : t_editionArbre::t_sorte::edition);
  std::vector<std::unique_ptr<t_arbre_zones>> layersAilleurs;
  const std::streampos debut = p_stream.tellg();
  std::unique_ptr<t_arbre_zones> neuf =
      t_lectureArbreZones::lireNeuf(*this, p_stream, p_version, pourLayers, layersAilleurs);
  const bool negatifs = f_useOutlineWithNegatives;
  const bool ailleurs = pourLayers != nullptr && pourLayers != this;
  const int layersAvant = ailleurs ? pourLayers->f_layers.Count() : 0;
  prendreContenu(*neuf);
  parcourirArbre(*this, [](t_arbre_zones& z) { z.f_racineEnLecture = nullptr; });
  if (ailleurs) {
    for (auto& layer : layersAilleurs) {
      layer->f_LayerReference = pourLayers;
      pourLayers->f_layers.ajouter(std::move(layer));
    }
    pourLayers->MAJIdentificateurs();
  } else {
    MAJIdentificateurs();
  }
  if (negatifs != f_useOutlineWithNegatives) reinitialiserContourLayer();
  if (estRacine()) {
    // The ends every reading snaps may leave a zone seam, on the outline
    // its zone has once the zones above snapped theirs, cutting nothing:
    // the record is refused, the tree as it was.
    try {
      AdjustSeamLimitsRecurse(false, 0.0001f, nullptr);
    } catch (const std::logic_error& e) {
      while (ailleurs && pourLayers->f_layers.Count() > layersAvant) {
        pourLayers->f_layers.supprimer(pourLayers->f_layers.Count() - 1);
      }
      prendreContenu(*neuf);
      (ailleurs ? pourLayers : this)->MAJIdentificateurs();
      if (negatifs != neuf->f_useOutlineWithNegatives) reinitialiserContourLayer();
      const std::int64_t position = debut == std::streampos(-1) ? 0 : static_cast<std::int64_t>(debut);
      if (debut != std::streampos(-1)) {
        p_stream.clear();
        p_stream.seekg(debut);
      }
      throw ErreurFluxArbreZones("zone tree record at byte " + std::to_string(position) +
                                     ": its seam ends, snapped to their outlines, leave a zone it cannot lay (" +
                                     e.what() + ")",
                                 position);
    }
  }
  edition.finir();
}

void t_arbre_zones::relireEnPlace(const std::string& p_record, const t_chaine8& p_version) {
  std::istringstream flux(p_record);
  std::vector<std::unique_ptr<t_arbre_zones>> aucun;
  std::unique_ptr<t_arbre_zones> neuf = t_lectureArbreZones::lireNeuf(*this, flux, p_version, nullptr, aucun);
  const bool negatifs = f_useOutlineWithNegatives;
  t_relectureArbre::greffer(*this, *neuf);
  parcourirArbre(*this, [](t_arbre_zones& z) { z.f_racineEnLecture = nullptr; });
  MAJIdentificateurs();
  if (negatifs != f_useOutlineWithNegatives) reinitialiserContourLayer();
  if (estRacine()) AdjustSeamLimitsRecurse(false, 0.0001f, nullptr);
}

std::unique_ptr<t_arbre_zones> t_lectureArbreZones::lireNeuf(
    t_arbre_zones& z, std::istream& p_stream, const t_chaine8& p_version, t_arbre_zones* pourLayers,
    std::vector<std::unique_ptr<t_arbre_zones>>& p_layersAilleurs) {
  // The record is read into a node made like this one; this node takes its
  // content only once the whole record was read.
  std::unique_ptr<t_arbre_zones> neuf = z.nouveauNoeudComme();
  // A plan's whole tree read: its zones find the passes read so far in it.
  if (z.estRacine() && (pourLayers == nullptr || pourLayers == &z)) neuf->f_racineEnLecture = neuf.get();
  lecture_bloc::t_lecteur<ErreurFluxArbreZones> l(p_stream, "zone tree record");
  t_comptesArbre comptes = comptesHors(z);
  try {
    lireNoeud(*neuf, l, p_stream, p_version, pourLayers == &z ? nullptr : pourLayers,
              pourLayers == &z ? nullptr : &p_layersAilleurs, neuf->Profondeur(), comptes);
  } catch (...) {
    l.revenir();
    throw;
  }
  return neuf;
}

void t_lectureArbreZones::lireNoeud(t_arbre_zones& z, t_lecteurArbre& l, std::istream& p_stream,
                                    const t_chaine8& v, t_arbre_zones* p_pourLayers,
                                    std::vector<std::unique_ptr<t_arbre_zones>>* p_ailleurs, int p_profondeur,
                                    t_comptesArbre& p_comptes) {
  verifierProfondeur(l, p_profondeur);
  // The tree's fibre paths go stale when the whole record is taken over.
  z.invaliderNoeuds(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
  t_reglagesZone& r = z.f_reglages;
  if (present(kDateAlias, v)) r.f_alias_utilisateur = l.chaine255("the user's alias");
  z.f_reglesPose = present(kDateReserve, v) ? lireReglesPose(l.octets(kTailleReserve, "the reserved bytes"))
                                             : t_reglesPose::premieres;
  if (present(kDateOurlets, v)) {
    for (float* h : {&r.f_LeechHemming, &r.f_HeadHemming, &r.f_LuffHemming, &r.f_FootHemming}) {
      *h = l.reel("the hemmings");
    }
  }
  if (present(kDateMarquesOurlets, v)) {
    for (bool* m : {&r.f_MarkLeechHemming, &r.f_MarkHeadHemming, &r.f_MarkLuffHemming, &r.f_MarkFootHemming}) {
      *m = l.booleen("the hemming marks");
    }
  }
  if (present(kDateLongueurMinOurlets, v)) {
    r.f_HemmingsMinimumPanelEdgeLength = l.reel("the hemmings' minimum edge length");
    r.f_HemmingsMinimumPanelEdgeLengthUnit = l.entier("the hemmings' length unit");
  }
  if (present(kDateTaillesBords, v)) {
    for (float* t : {&r.f_LeechEdgeDrawingSize, &r.f_HeadEdgeDrawingSize, &r.f_LuffEdgeDrawingSize,
                     &r.f_FootEdgeDrawingSize}) {
      *t = l.reel("the edge drawing sizes");
    }
  }
  z.f_contour_zone->Setrecou_zone(l.reel("the zone overlap"));
  r.f_orientation = l.reel("the orientation");
  if (present(kDateSansLaizes, v)) z.f_RemoveBroadseams = l.booleen("the broadseam removal flag");
  if (present(kDateRefendue, v)) z.f_ZoneRefendue = l.booleen("the split-zone flag");
  if (present(kDateNegatifs, v)) z.SetuseOutlineWithNegatives(l.booleen("the outline-with-negatives flag"));
  if (present(kDateInverserNumeros, v)) r.f_InvertNumberPos = l.booleen("the number position flag");
  if (present(kDateAjustement, v)) {
    r.f_adjustSeamEnd = l.booleen("the seam-end adjustment flag");
    r.f_adjustSeamStart = l.booleen("the seam-start adjustment flag");
    r.f_SeamAdjustementThreshold = l.reel("the seam adjustment threshold");
  }
  r.f_facteur_precision_maillage = present(kDatePrecisionMaillage, v) ? l.reel("the mesh precision factor") : 1.0f;
  // A stored factor must not ask for an unbounded mesh.
  if (!facteurPrecisionMaillageValide(r.f_facteur_precision_maillage)) {
    l.refuserChamp("the mesh precision factor " + std::to_string(r.f_facteur_precision_maillage) +
                   " is not a finite number of at most 100");
  }
  if (present(kDateOutilsDPI, v)) sousEnregistrement(l, [&] { z.f_listeDPITools.LoadFromStream(p_stream, v); });

  if (l.booleen("the zone-seam flag")) {
    if (present(kDateContenuNoeudCoupe, v)) Lire_Stream_ContenuZone(z, l, p_stream, v, p_comptes);
    const int tag = present(kDateTagsClasse, v) ? l.entier("the zone seam's class tag") : 0;
    int code = 0;
    auto couture = lireCouture(l, z, p_stream, v, tag, false, false, 0, &code);
    if (code != 0) {
      dialogs().showMessage(
          "The constraints used in your layout are may be incompatible with the size of the sail.\r\n"
          "Please check the seams or zone-seams constraints (edit pos).\r\n(See zone seam in zone \"" +
          r.f_alias_utilisateur + "\" [" + z.f_identificateur + "])");
    }
    const float recou = couture->Getrecouvrement();
    verifierProfondeur(l, p_profondeur + 1);
    // Each branch reads its own mesher seam.
    sousEnregistrement(l, [&] { z.couperPar(std::move(couture), recou, false); });
    z.f_brancheA->f_racineEnLecture = z.f_racineEnLecture;
    z.f_brancheB->f_racineEnLecture = z.f_racineEnLecture;
    lireNoeud(*z.f_brancheA, l, p_stream, v, nullptr, nullptr, p_profondeur + 1, p_comptes);
    lireNoeud(*z.f_brancheB, l, p_stream, v, nullptr, nullptr, p_profondeur + 1, p_comptes);
  } else {
    Lire_Stream_ContenuZone(z, l, p_stream, v, p_comptes);
  }
  if (present(kDateLayers, v)) {
    const int n = l.compte("the layer count", kTailleNoeudMin);
    const bool ailleurs = p_ailleurs != nullptr && p_pourLayers != nullptr;
    const int profondeur = (ailleurs ? p_pourLayers->Profondeur() : p_profondeur) + 1;
    if (n > 0) verifierProfondeur(l, profondeur);
    for (int k = 0; k < n; ++k) {
      t_arbre_zones* layer = nullptr;
      if (ailleurs) {
        p_ailleurs->push_back(p_pourLayers->CreateNewLayerHorsListe());
        layer = p_ailleurs->back().get();
      } else {
        // Named once as it comes: the layers before it and everything below
        // them already bear the names a renaming of the node would give.
        z.f_layers.ajouter(z.CreateNewLayerHorsListe());
        const int indice = z.f_layers.Count() - 1;
        layer = &z.f_layers.GetArbre(indice);
        layer->f_identificateur = z.f_identificateur + std::to_string(indice);
      }
      layer->f_racineEnLecture = z.f_racineEnLecture;
      lireNoeud(*layer, l, p_stream, v, nullptr, nullptr, profondeur, p_comptes);
    }
  }
}

void t_lectureArbreZones::Lire_Stream_ContenuZone(t_arbre_zones& z, t_lecteurArbre& l, std::istream& p_stream,
                                                  const t_chaine8& v, t_comptesArbre& p_comptes) {
  if (present(kDateSliders, v)) {
    z.f_scriptSlidersActifs = l.booleen("the slider scripts flag");
    for (T_ScriptSliders* s : {&z.f_scriptSlidersHead, &z.f_scriptSlidersLuff, &z.f_scriptSlidersFoot}) {
      *s = sousEnregistrement(l, [&] { return T_ScriptSliders::LoadFromStream(p_stream, v); });
    }
  } else {
    z.f_scriptSlidersActifs = false;
    for (T_ScriptSliders* s : {&z.f_scriptSlidersHead, &z.f_scriptSlidersLuff, &z.f_scriptSlidersFoot}) s->Clear();
  }
  if (!present(kDateContenu, v)) {
    const int n = l.compte("the seam count", 1);
    for (int i = 0; i < n; ++i) z.ajouter_couture(lireCouture(l, z, p_stream, v, 0, false, false, 0));
    return;
  }
  z.Setcouture_mailleur(lireCouture(l, z, p_stream, v, 0, true, false, 0));
  z.f_angle_decalage_generatrice = l.reel("the mesher offset angle");
  z.f_methodeMailleur = t_methode_maillage::MAILLAGE_ORTHOGONAL;
  if (present(kDateMethodeMailleur, v)) {
    const std::uint32_t m = l.mot("the mesher method") & 0xFFu;
    if (m > static_cast<std::uint32_t>(t_methode_maillage::MAILLAGE_COUTURE_PLUS)) {
      l.refuserChamp("the mesher method " + std::to_string(m) + " is not one of 0 to 4");
    }
    z.f_methodeMailleur = static_cast<t_methode_maillage>(m);
  }
  z.f_TypeDelimitationPanneauPourPose = present(kDateDelimitation, v) ? l.entier("the panel delimitation type") : 0;
  z.f_PointDansContourProjetePourReferencePanneauPourPose = {0.0f, 0.0f};
  if (present(kDatePointReference, v)) {
    const float x = l.reel("the panel reference point");
    const float y = l.reel("the panel reference point");
    z.f_PointDansContourProjetePourReferencePanneauPourPose = {x, y};
    z.f_IndicePointDansContourProjetePourReferencePanneauPourPose = -1;
  }
  std::unique_ptr<T_ScriptDecoupe> script =
      sousEnregistrement(l, [&] { return T_ScriptDecoupe::LoadFromStream(p_stream, v); });
  z.f_scriptDecoupe = std::move(*script);
  if (z.f_scriptDecoupe.Count() > 0) {
    // Laid whole or the record refused: a tree read in this order keeps
    // the seams it held, whatever order its zones were laid in.
    if (auto refus = z.poserScript(false, p_comptes.couturesScripts)) {
      refus->autresAvant = true;
      throw ErreurBorneArbreZones(std::move(*refus), l.position());
    }
  } else {
    const int n = l.compte("the seam count", 4);
    for (int i = 0; i < n; ++i) {
      const int tag = present(kDateTagsClasse, v) ? l.entier("a seam's class tag") : 0;
      z.ajouter_couture(lireCouture(l, z, p_stream, v, tag, false, false, 0));
    }
  }
  if (present(kDateModifsContour, v)) {
    const int n = l.compte("the outline-modification count", 1);
    z.f_coutures_modifs_contour.vider();
    for (int i = 0; i < n; ++i) {
      z.f_coutures_modifs_contour.ajouter(
          sousEnregistrement(l, [&] { return t_modifContour::loadfromStream(z.f_parent, p_stream, v); }));
    }
  }
  if (present(kDate3DL, v)) {
    const int n = l.compte("the 3DL group count", 1);
    while (z.f_coutures3DL.Count() > 0) {
      z.retirer_couture3DL(&z.f_coutures3DL.GetCouture3DL(z.f_coutures3DL.Count() - 1));
    }
    for (int i = 0; i < n; ++i) {
      t_lectureCouture3DL r = t_couture3DL::loadfromStream(&z, p_stream, v, false);
      if (!r.ok || !r.couture3DL) l.refuser("3DL group record refused: " + r.description);
      // The zones' rebuilds lay them all.
      p_comptes.couturesEntre += std::max(0, r.couture3DL->NbCouturesEntre());
      if (p_comptes.couturesEntre > t_couture3DL::kNbCouturesEntreMax) {
        l.refuser("the 3DL groups of the tree lay " + std::to_string(p_comptes.couturesEntre) +
                  " seams, more than the " + std::to_string(t_couture3DL::kNbCouturesEntreMax) + " a sail holds");
      }
      z.ajouter_couture3DL(std::move(r.couture3DL));
    }
  }
  if (present(kDateStringSail, v)) {
    const int n = l.compte("the string-sail curve count", 1);
    for (int i = 0; i < n; ++i) {
      const int tag = present(kDateTagsStringSail, v) ? l.entier("a string-sail curve's class tag") : 0;
      z.ajouter_courbeStringSail(lireCouture(l, z, p_stream, v, tag, false, true, 150));
    }
    sousEnregistrement(l, [&] { z.f_ListeScriptStringSail.Lire_Stream(p_stream, v); });
    // Laid as they are read: counted before.
    p_comptes.ajouterPasses(z.f_ListeScriptStringSail);
    if (p_comptes.passes > kNbPassesReelMax) {
      l.refuser("the string-sail scripts of the tree lay " + std::to_string(p_comptes.passes) +
                " passes, more than the " + std::to_string(kNbPassesReelMax) + " a sail holds");
    }
    if (z.f_ListeScriptStringSail.Count() > 0) z.Reconstruire_StringSail();
  }
  if (present(kDatePatches, v)) {
    const int n = l.compte("the patch-seam count", 4);
    for (int i = 0; i < n; ++i) {
      const int tag = l.entier("a patch seam's class tag");
      auto patch = lireCouture(l, z, p_stream, v, tag, false, false, 150);
      const bool plusieurs = patch->reglages().f_type_couture_patch_interne != 0;
      z.ajouter_couture_patchInterne(std::move(patch));
      if (!present(kDateNbInfosPatch, v) && plusieurs) {
        dialogs().showMessage("Danger, prévenir le support, lui envoyer la voile et ne plus l'utiliser");
      }
    }
  }
  if (present(kDateNbInfosPatch, v)) {
    const int n = l.compte("the patch setting counts", 4);
    t_liste_indice& nb = z.f_patches.f_liste_nbInfosPatch_par_CoutPatchInterne;
    std::int64_t somme = 0;
    for (int i = 0; i < n; ++i) {
      const int valeur = l.entier("a patch setting count");
      if (valeur < 0) l.refuserChamp("a patch setting count is negative");
      somme += valeur;
      if (i < nb.Count()) {
        nb.SET_element(i, valeur);
      } else {
        nb.ajouter(valeur);
      }
    }
    // Those settings follow in the record: counts promising more than the
    // bytes left can hold are damage, and each one would be made.
    if (present(kDateInfoPanneau, v)) {
      l.exigerCompte(std::min<std::int64_t>(somme, std::numeric_limits<std::int32_t>::max()),
                     t_infoPanneau::tailleLue(v), "the patch settings");
    }
  }
  if (present(kDateInfoPanneau, v)) {
    t_listeInfoPanneau P = sousEnregistrement(l, [&] { return t_listeInfoPanneau::LoadFromStream(p_stream, v); });
    t_listeInfoPanneau Q = sousEnregistrement(l, [&] { return t_listeInfoPanneau::LoadFromStream(p_stream, v); });
    z.fusionnerReglagesLus(P, Q);
  }
  p_comptes.ajouterCouturesScripts(z);
}
