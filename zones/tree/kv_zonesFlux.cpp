// The zone tree record: a node with its content, zone seam, branches and
// layers, read and written for a date tag.
#include "zones/tree/kv_zones.h"

#include "platform/files/TextCase.h"
#include "platform/system/Dialogs.h"
#include "seams/geodesic/kv_coutureGeo.h"
#include "surface/blocks/kv_fourreauFlux.h"
#include "zones/tree/kv_parcoursArbre.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <sstream>
#include <utility>

namespace {

using namespace fourreau_flux;
using t_lecteurArbre = lecture_bloc::t_lecteur<ErreurFluxArbreZones>;

// Gates of the node record.
constexpr std::string_view kDateAlias = "02052004";
constexpr std::string_view kDateReserve = "170799";
constexpr std::string_view kDateOurlets = "30112005";
constexpr std::string_view kDateMarquesOurlets = "26042011";
constexpr std::string_view kDateLongueurMinOurlets = "22032010";
constexpr std::string_view kDateTaillesBords = "26072007";
constexpr std::string_view kDateSansLaizes = "01052005";
constexpr std::string_view kDateRefendue = "29042008";
constexpr std::string_view kDateNegatifs = "13082008";
constexpr std::string_view kDateInverserNumeros = "08062009";
constexpr std::string_view kDateAjustement = "31052006";
constexpr std::string_view kDatePrecisionMaillage = "05062007";
constexpr std::string_view kDateContenuNoeudCoupe = "09012003";
constexpr std::string_view kDateTagsClasse = "03022003";
constexpr std::string_view kDateLayers = "14042003";
// Gates of the content record.
constexpr std::string_view kDateSliders = "21062006";
constexpr std::string_view kDateContenu = "29122002";
constexpr std::string_view kDateMethodeMailleur = "24032003";
constexpr std::string_view kDateDelimitation = "18032003";
constexpr std::string_view kDatePointReference = "06052012";
constexpr std::string_view kDateModifsContour = "07012003";
constexpr std::string_view kDate3DL = "23022003";
constexpr std::string_view kDateStringSail = "16052004";
constexpr std::string_view kDateTagsStringSail = "08122005";
constexpr std::string_view kDatePatches = "18032003";
constexpr std::string_view kDateNbInfosPatch = "26062003";
// Records written on or before this date would not read back (their
// readers take fields written for later versions): seams up to 25/06/2006,
// and the string-sail script list every node holds up to this date.
constexpr std::string_view kDateEcrivable = kDateStringSailDenier;

// A node record holds at least the reserved bytes, overlap, orientation and
// the zone-seam flag.
constexpr std::int64_t kTailleNoeudMin = 12 + 4 + 4 + 1;
// Branches and layers nest no deeper than this: a real tree is cut a few
// dozen times at most, and a damaged count must not exhaust the stack.
constexpr int kProfondeurMax = 200;
constexpr int kTagGeodesique = 1;

bool present(std::string_view p_date, const t_chaine8& p_version) {
  return lecture_bloc::present<ErreurFluxArbreZones>(p_date, p_version, "zone tree");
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

int tagClasse(const t_couture& c) { return dynamic_cast<const t_couture_Geo*>(&c) != nullptr ? kTagGeodesique : 0; }

void ecrireCoutureEn(std::string& o, t_couture& c, const t_chaine8& v) {
  std::ostringstream s;
  c.ecrire_sur_stream(s, v);
  o += s.str();
}

template <class T>
void ecrireSous(std::string& o, const T& p_objet, const t_chaine8& v) {
  std::ostringstream s;
  p_objet.ecrire_sur_stream(s, v);
  o += s.str();
}

}  // namespace

bool t_arbre_zones::versionEcrivable(const t_chaine8& p_version) {
  try {
    return dateVersionAnterieure(kDateEcrivable, p_version.texte());
  } catch (const ErreurConversion&) {
    return false;
  }
}

t_arbre_zones* t_arbre_zones::arbreFibresVoile() {
  if (f_racineEnLecture != nullptr && Type_Plan() == kPlanKosmetik) {
    // The zones read since the cache was made may hold passes.
    f_racineEnLecture->f_validites.f_RecurseRealStringSailsPathsValid = false;
    return f_racineEnLecture;
  }
  t_interfaceVoile* v = voile();
  return v != nullptr ? racineArbreZones(v->PlanKosmetik()) : nullptr;
}

// ---------------------------------------------------------------------------
// Writing

void t_arbre_zones::ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const {
  if (!versionEcrivable(p_version)) {
    throw ErreurFluxArbreZones("zone tree cannot be written for the version \"" + p_version.texte() +
                                   "\": on or before 16/01/2007 its reader would take the wrong bytes",
                               -1);
  }
  std::string o;
  try {
    ecrireNoeud(o, p_version);
  } catch (const ErreurFluxArbreZones&) {
    throw;
  } catch (const std::exception& e) {
    throw ErreurFluxArbreZones(std::string("zone tree cannot be written: ") + e.what(), -1);
  }
  // The record goes out whole or not at all.
  if (!p_stream) throw ErreurFluxArbreZones("zone tree write error: the stream is not writable", -1);
  p_stream.write(o.data(), static_cast<std::streamsize>(o.size()));
  if (!p_stream) throw ErreurFluxArbreZones("zone tree write error", -1);
}

void t_arbre_zones::ecrireNoeud(std::string& o, const t_chaine8& v) const {
  const t_reglagesZone& r = f_reglages;
  ecrireChaine255(o, r.f_alias_utilisateur);
  o.append(12, '\0');
  for (float h : {r.f_LeechHemming, r.f_HeadHemming, r.f_LuffHemming, r.f_FootHemming}) ecrireReel(o, h);
  if (present(kDateMarquesOurlets, v)) {
    for (bool m : {r.f_MarkLeechHemming, r.f_MarkHeadHemming, r.f_MarkLuffHemming, r.f_MarkFootHemming}) {
      ecrireBooleen(o, m);
    }
  }
  if (present(kDateLongueurMinOurlets, v)) {
    ecrireReel(o, r.f_HemmingsMinimumPanelEdgeLength);
    ecrireEntier(o, r.f_HemmingsMinimumPanelEdgeLengthUnit);
  }
  if (present(kDateTaillesBords, v)) {
    for (float t : {r.f_LeechEdgeDrawingSize, r.f_HeadEdgeDrawingSize, r.f_LuffEdgeDrawingSize,
                    r.f_FootEdgeDrawingSize}) {
      ecrireReel(o, t);
    }
  }
  ecrireReel(o, f_contour_zone->recou_zone());
  ecrireReel(o, r.f_orientation);
  ecrireBooleen(o, f_RemoveBroadseams);
  if (present(kDateRefendue, v)) ecrireBooleen(o, f_ZoneRefendue);
  if (present(kDateNegatifs, v)) ecrireBooleen(o, f_useOutlineWithNegatives);
  if (present(kDateInverserNumeros, v)) ecrireBooleen(o, r.f_InvertNumberPos);
  ecrireBooleen(o, r.f_adjustSeamEnd);
  ecrireBooleen(o, r.f_adjustSeamStart);
  ecrireReel(o, r.f_SeamAdjustementThreshold);
  if (present(kDatePrecisionMaillage, v)) ecrireReel(o, r.f_facteur_precision_maillage);
  if (present(kDateOutilsDPI, v)) {
    std::ostringstream s;
    f_listeDPITools.EcrireSurStream(s, v);
    o += s.str();
  }
  ecrireBooleen(o, f_couture_fille != nullptr);
  ecrire_sur_stream_ContenuZone(o, v);
  if (f_couture_fille) {
    ecrireEntier(o, tagClasse(*f_couture_fille));
    ecrireCoutureEn(o, *f_couture_fille, v);
    f_brancheA->ecrireNoeud(o, v);
    f_brancheB->ecrireNoeud(o, v);
  }
  ecrireEntier(o, f_layers.Count());
  for (int k = 0; k < f_layers.Count(); ++k) f_layers.GetArbre(k).ecrireNoeud(o, v);
}

void t_arbre_zones::ecrire_sur_stream_ContenuZone(std::string& o, const t_chaine8& v) const {
  ecrireBooleen(o, f_scriptSlidersActifs);
  for (const T_ScriptSliders* s : {&f_scriptSlidersHead, &f_scriptSlidersLuff, &f_scriptSlidersFoot}) {
    std::ostringstream flux;
    s->ecrire_sur_stream(flux);
    o += flux.str();
  }
  ecrireCoutureEn(o, *f_couture_mailleur, v);
  ecrireReel(o, f_angle_decalage_generatrice);
  ecrireEntier(o, static_cast<std::int32_t>(f_methodeMailleur));
  ecrireEntier(o, TypeDelimitationPanneau());
  if (present(kDatePointReference, v)) {
    ecrireReel(o, f_PointDansContourProjetePourReferencePanneauPourPose.x);
    ecrireReel(o, f_PointDansContourProjetePourReferencePanneauPourPose.y);
  }
  ecrireSous(o, f_scriptDecoupe, v);
  if (f_scriptDecoupe.Count() == 0) {
    // String-sail scripts make their seams again on reading.
    const int n = f_ListeScriptStringSail.Count() > 0 ? 0 : NbCoutures();
    ecrireEntier(o, n);
    for (int i = 0; i < n; ++i) {
      ecrireEntier(o, tagClasse(GetCouture(i)));
      ecrireCoutureEn(o, GetCouture(i), v);
    }
  }
  ecrireEntier(o, f_coutures_modifs_contour.Count());
  for (int i = 0; i < f_coutures_modifs_contour.Count(); ++i) {
    ecrireSous(o, f_coutures_modifs_contour.GetModifContour(i), v);
  }
  ecrireEntier(o, f_coutures3DL.Count());
  for (int i = 0; i < f_coutures3DL.Count(); ++i) {
    std::ostringstream s;
    f_coutures3DL.GetCouture3DL(i).ecrire_sur_stream(s, v);
    o += s.str();
  }
  ecrireEntier(o, NbCourbeStringSail());
  for (int i = 0; i < NbCourbeStringSail(); ++i) {
    ecrireEntier(o, tagClasse(GetCourbeStringSail(i)));
    ecrireCoutureEn(o, GetCourbeStringSail(i), v);
  }
  ecrireSous(o, f_ListeScriptStringSail, v);
  ecrireEntier(o, NbPatchesInternes());
  for (int i = 0; i < NbPatchesInternes(); ++i) {
    ecrireEntier(o, tagClasse(GetPatchInterne(i)));
    ecrireCoutureEn(o, GetPatchInterne(i), v);
  }
  const t_liste_indice& nb = f_patches.f_liste_nbInfosPatch_par_CoutPatchInterne;
  ecrireEntier(o, nb.Count());
  for (int i = 0; i < nb.Count(); ++i) ecrireEntier(o, nb[i]);
  for (const t_listeInfoPanneau* l : {&f_panneaux.f_liste_infosPanneaux, &f_patches.f_liste_infosPatchesInternes}) {
    std::ostringstream s;
    l->EcrireSurStream(s, v);
    o += s.str();
  }
}

// ---------------------------------------------------------------------------
// Reading

void t_arbre_zones::Lire_Stream(std::istream& p_stream, const t_chaine8& p_version,
                                t_interfaceNoeudZone* p_arbreParentPourAjoutLayers) {
  t_arbre_zones* pourLayers = arbreZones(p_arbreParentPourAjoutLayers);
  if (p_arbreParentPourAjoutLayers != nullptr && pourLayers == nullptr) {
    throw std::invalid_argument("Layers are added to zone tree nodes only");
  }
  (void)present(kDateAlias, p_version);  // a tag that is not a date is refused before anything
  // The record is read into a node made like this one; this node takes its
  // content only once the whole record was read.
  std::unique_ptr<t_arbre_zones> neuf = nouveauNoeudComme();
  std::vector<std::unique_ptr<t_arbre_zones>> layersAilleurs;
  // A plan's whole tree read: its zones find the passes read so far in it.
  if (estRacine() && (pourLayers == nullptr || pourLayers == this)) neuf->f_racineEnLecture = neuf.get();
  lecture_bloc::t_lecteur<ErreurFluxArbreZones> l(p_stream, "zone tree record");
  try {
    neuf->lireNoeud(l, p_stream, p_version, pourLayers == this ? nullptr : pourLayers,
                    pourLayers == this ? nullptr : &layersAilleurs, 0);
  } catch (...) {
    l.revenir();
    throw;
  }
  const bool negatifs = f_useOutlineWithNegatives;
  prendreContenu(*neuf);
  parcourirArbre(*this, [](t_arbre_zones& z) { z.f_racineEnLecture = nullptr; });
  if (pourLayers != nullptr && pourLayers != this) {
    for (auto& layer : layersAilleurs) {
      layer->f_LayerReference = pourLayers;
      pourLayers->f_layers.ajouter(std::move(layer));
    }
    pourLayers->MAJIdentificateurs();
  } else {
    MAJIdentificateurs();
  }
  if (negatifs != f_useOutlineWithNegatives) reinitialiserContourLayer();
  if (estRacine()) AdjustSeamLimitsRecurse(false, 0.0001f, nullptr);
}

std::unique_ptr<t_arbre_zones> t_arbre_zones::nouveauNoeudComme() const {
  const t_contour_zone& c = *f_contour_zone;
  auto neuf = std::make_unique<t_arbre_zones>(c.coins(), c.indices_coins(), c.polygone(), f_parent,
                                              c.coinsAvecRecou(), c.indices_coinsAvecRecou());
  neuf->f_identificateur = f_identificateur;
  neuf->f_LayerReference = f_LayerReference;
  neuf->f_ParentZoneRefendue = f_ParentZoneRefendue;
  neuf->f_RefParentZoneRefendue = f_RefParentZoneRefendue;
  neuf->f_useOutlineWithNegatives = f_useOutlineWithNegatives;
  neuf->f_coutures_modifs_contour.vider();
  return neuf;
}

// Replaces every reference to p_ancien by p_nouveau in the split ancestors
// of the subtree.
void t_arbre_zones::remplacerReference(t_arbre_zones& p_zone, const t_arbre_zones* p_ancien,
                                       t_arbre_zones* p_nouveau) {
  if (p_zone.f_RefParentZoneRefendue == p_ancien) p_zone.f_RefParentZoneRefendue = p_nouveau;
  if (p_zone.f_brancheA) {
    remplacerReference(*p_zone.f_brancheA, p_ancien, p_nouveau);
    remplacerReference(*p_zone.f_brancheB, p_ancien, p_nouveau);
  }
  for (int k = 0; k < p_zone.f_layers.Count(); ++k) {
    remplacerReference(p_zone.f_layers.GetArbre(k), p_ancien, p_nouveau);
  }
}

void t_arbre_zones::prendreContenu(t_arbre_zones& S) {
  using std::swap;
  swap(f_contour_zone, S.f_contour_zone);
  swap(f_contour_zone_refendue, S.f_contour_zone_refendue);
  swap(f_couture_fille, S.f_couture_fille);
  swap(f_brancheA, S.f_brancheA);
  swap(f_brancheB, S.f_brancheB);
  swap(f_coutures, S.f_coutures);
  swap(f_patchesInternes, S.f_patchesInternes);
  swap(f_scriptDecoupe, S.f_scriptDecoupe);
  f_layers.echanger(S.f_layers);
  std::vector<std::unique_ptr<t_couture3DL>> groupes;
  while (S.f_coutures3DL.Count() > 0) groupes.push_back(S.f_coutures3DL.extraire(0));
  f_coutures3DL.vider();
  for (auto& g : groupes) f_coutures3DL.ajouter(std::move(g));
  swap(f_courbesStringSail, S.f_courbesStringSail);
  swap(f_ListeScriptStringSail, S.f_ListeScriptStringSail);
  swap(f_coutures_modifs_contour, S.f_coutures_modifs_contour);
  swap(f_couture_mailleur, S.f_couture_mailleur);
  swap(f_angle_decalage_generatrice, S.f_angle_decalage_generatrice);
  swap(f_methodeMailleur, S.f_methodeMailleur);
  swap(f_ZoneRefendue, S.f_ZoneRefendue);
  swap(f_RemoveBroadseams, S.f_RemoveBroadseams);
  swap(f_panneaux, S.f_panneaux);
  swap(f_patches, S.f_patches);
  swap(f_TypeDelimitationPanneauPourPose, S.f_TypeDelimitationPanneauPourPose);
  swap(f_IndicePointDansContourProjetePourReferencePanneauPourPose,
       S.f_IndicePointDansContourProjetePourReferencePanneauPourPose);
  swap(f_PointDansContourProjetePourReferencePanneauPourPose, S.f_PointDansContourProjetePourReferencePanneauPourPose);
  swap(f_pinces, S.f_pinces);
  swap(f_splinePinceCoutureFille, S.f_splinePinceCoutureFille);
  swap(f_splinePinceCoutureFilleIsApprox, S.f_splinePinceCoutureFilleIsApprox);
  swap(f_scriptSlidersActifs, S.f_scriptSlidersActifs);
  swap(f_scriptSlidersHead, S.f_scriptSlidersHead);
  swap(f_scriptSlidersLuff, S.f_scriptSlidersLuff);
  swap(f_scriptSlidersFoot, S.f_scriptSlidersFoot);
  swap(f_listeDPITools, S.f_listeDPITools);
  swap(f_useOutlineWithNegatives, S.f_useOutlineWithNegatives);
  swap(f_reglages, S.f_reglages);
  rattacherCoutures();
  S.rattacherCoutures();
  for (int k = 0; k < f_layers.Count(); ++k) f_layers.GetArbre(k).f_LayerReference = this;
  remplacerReference(*this, &S, this);
  for (t_listeInfoPanneau* l : {&f_panneaux.f_liste_infosPanneaux, &f_patches.f_liste_infosPatchesInternes}) {
    for (int i = 0; i < l->Count(); ++i) {
      if (l->GetInfo(i).f_zoneSource == &S) l->GetInfo(i).f_zoneSource = this;
    }
  }
  invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
}

void t_arbre_zones::lireNoeud(t_lecteurArbre& l, std::istream& p_stream, const t_chaine8& v,
                              t_arbre_zones* p_pourLayers, std::vector<std::unique_ptr<t_arbre_zones>>* p_ailleurs,
                              int p_profondeur) {
  if (p_profondeur > kProfondeurMax) {
    l.refuser("the tree nests deeper than " + std::to_string(kProfondeurMax) + " levels");
  }
  invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
  t_reglagesZone& r = f_reglages;
  if (present(kDateAlias, v)) r.f_alias_utilisateur = l.chaine255("the user's alias");
  if (present(kDateReserve, v)) l.sauter(12, "the reserved bytes");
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
  f_contour_zone->Setrecou_zone(l.reel("the zone overlap"));
  r.f_orientation = l.reel("the orientation");
  if (present(kDateSansLaizes, v)) f_RemoveBroadseams = l.booleen("the broadseam removal flag");
  if (present(kDateRefendue, v)) f_ZoneRefendue = l.booleen("the split-zone flag");
  if (present(kDateNegatifs, v)) SetuseOutlineWithNegatives(l.booleen("the outline-with-negatives flag"));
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
  if (present(kDateOutilsDPI, v)) sousEnregistrement(l, [&] { f_listeDPITools.LoadFromStream(p_stream, v); });

  if (l.booleen("the zone-seam flag")) {
    if (present(kDateContenuNoeudCoupe, v)) Lire_Stream_ContenuZone(l, p_stream, v);
    const int tag = present(kDateTagsClasse, v) ? l.entier("the zone seam's class tag") : 0;
    int code = 0;
    auto couture = lireCouture(l, *this, p_stream, v, tag, false, false, 0, &code);
    if (code != 0) {
      dialogs().showMessage(
          "The constraints used in your layout are may be incompatible with the size of the sail.\r\n"
          "Please check the seams or zone-seams constraints (edit pos).\r\n(See zone seam in zone \"" +
          r.f_alias_utilisateur + "\" [" + f_identificateur + "])");
    }
    const float recou = couture->Getrecouvrement();
    sousEnregistrement(l, [&] { Couper_Zone(std::move(couture), recou); });
    f_brancheA->f_racineEnLecture = f_racineEnLecture;
    f_brancheB->f_racineEnLecture = f_racineEnLecture;
    f_brancheA->lireNoeud(l, p_stream, v, nullptr, nullptr, p_profondeur + 1);
    f_brancheB->lireNoeud(l, p_stream, v, nullptr, nullptr, p_profondeur + 1);
  } else {
    Lire_Stream_ContenuZone(l, p_stream, v);
  }
  if (present(kDateLayers, v)) {
    const int n = l.compte("the layer count", kTailleNoeudMin);
    for (int k = 0; k < n; ++k) {
      t_arbre_zones* layer = nullptr;
      if (p_ailleurs != nullptr && p_pourLayers != nullptr) {
        p_ailleurs->push_back(p_pourLayers->CreateNewLayerHorsListe());
        layer = p_ailleurs->back().get();
      } else {
        layer = &CreateNewLayer();
      }
      layer->f_racineEnLecture = f_racineEnLecture;
      layer->lireNoeud(l, p_stream, v, nullptr, nullptr, p_profondeur + 1);
    }
  }
}

void t_arbre_zones::Lire_Stream_ContenuZone(t_lecteurArbre& l, std::istream& p_stream, const t_chaine8& v) {
  if (present(kDateSliders, v)) {
    f_scriptSlidersActifs = l.booleen("the slider scripts flag");
    for (T_ScriptSliders* s : {&f_scriptSlidersHead, &f_scriptSlidersLuff, &f_scriptSlidersFoot}) {
      *s = sousEnregistrement(l, [&] { return T_ScriptSliders::LoadFromStream(p_stream, v); });
    }
  } else {
    f_scriptSlidersActifs = false;
    for (T_ScriptSliders* s : {&f_scriptSlidersHead, &f_scriptSlidersLuff, &f_scriptSlidersFoot}) s->Clear();
  }
  if (!present(kDateContenu, v)) {
    const int n = l.compte("the seam count", 1);
    for (int i = 0; i < n; ++i) ajouter_couture(lireCouture(l, *this, p_stream, v, 0, false, false, 0));
    return;
  }
  Setcouture_mailleur(lireCouture(l, *this, p_stream, v, 0, true, false, 0));
  f_angle_decalage_generatrice = l.reel("the mesher offset angle");
  f_methodeMailleur = t_methode_maillage::MAILLAGE_ORTHOGONAL;
  if (present(kDateMethodeMailleur, v)) {
    const std::uint32_t m = l.mot("the mesher method") & 0xFFu;
    if (m > static_cast<std::uint32_t>(t_methode_maillage::MAILLAGE_COUTURE_PLUS)) {
      l.refuserChamp("the mesher method " + std::to_string(m) + " is not one of 0 to 4");
    }
    f_methodeMailleur = static_cast<t_methode_maillage>(m);
  }
  f_TypeDelimitationPanneauPourPose = present(kDateDelimitation, v) ? l.entier("the panel delimitation type") : 0;
  f_PointDansContourProjetePourReferencePanneauPourPose = {0.0f, 0.0f};
  if (present(kDatePointReference, v)) {
    const float x = l.reel("the panel reference point");
    const float y = l.reel("the panel reference point");
    f_PointDansContourProjetePourReferencePanneauPourPose = {x, y};
    f_IndicePointDansContourProjetePourReferencePanneauPourPose = -1;
  }
  std::unique_ptr<T_ScriptDecoupe> script =
      sousEnregistrement(l, [&] { return T_ScriptDecoupe::LoadFromStream(p_stream, v); });
  f_scriptDecoupe = std::move(*script);
  if (f_scriptDecoupe.Count() > 0) {
    Script_reconstruire_selon_script(false);
  } else {
    const int n = l.compte("the seam count", 4);
    for (int i = 0; i < n; ++i) {
      const int tag = present(kDateTagsClasse, v) ? l.entier("a seam's class tag") : 0;
      ajouter_couture(lireCouture(l, *this, p_stream, v, tag, false, false, 0));
    }
  }
  if (present(kDateModifsContour, v)) {
    const int n = l.compte("the outline-modification count", 1);
    f_coutures_modifs_contour.vider();
    for (int i = 0; i < n; ++i) {
      f_coutures_modifs_contour.ajouter(
          sousEnregistrement(l, [&] { return t_modifContour::loadfromStream(f_parent, p_stream, v); }));
    }
  }
  if (present(kDate3DL, v)) {
    const int n = l.compte("the 3DL group count", 1);
    while (f_coutures3DL.Count() > 0) retirer_couture3DL(&f_coutures3DL.GetCouture3DL(f_coutures3DL.Count() - 1));
    std::int64_t entre = 0;  // the zone's rebuild lays them all
    for (int i = 0; i < n; ++i) {
      t_lectureCouture3DL r = t_couture3DL::loadfromStream(this, p_stream, v, false);
      if (!r.ok || !r.couture3DL) l.refuser("3DL group record refused: " + r.description);
      entre += std::max(0, r.couture3DL->NbCouturesEntre());
      if (entre > t_couture3DL::kNbCouturesEntreMax) {
        l.refuser("the 3DL groups lay " + std::to_string(entre) + " seams, more than the " +
                  std::to_string(t_couture3DL::kNbCouturesEntreMax) + " a sail holds");
      }
      ajouter_couture3DL(std::move(r.couture3DL));
    }
  }
  if (present(kDateStringSail, v)) {
    const int n = l.compte("the string-sail curve count", 1);
    for (int i = 0; i < n; ++i) {
      const int tag = present(kDateTagsStringSail, v) ? l.entier("a string-sail curve's class tag") : 0;
      ajouter_courbeStringSail(lireCouture(l, *this, p_stream, v, tag, false, true, 150));
    }
    sousEnregistrement(l, [&] { f_ListeScriptStringSail.Lire_Stream(p_stream, v); });
    if (f_ListeScriptStringSail.Count() > 0) Reconstruire_StringSail();
  }
  if (present(kDatePatches, v)) {
    const int n = l.compte("the patch-seam count", 4);
    for (int i = 0; i < n; ++i) {
      const int tag = l.entier("a patch seam's class tag");
      auto patch = lireCouture(l, *this, p_stream, v, tag, false, false, 150);
      const bool plusieurs = patch->reglages().f_type_couture_patch_interne != 0;
      ajouter_couture_patchInterne(std::move(patch));
      if (!present(kDateNbInfosPatch, v) && plusieurs) {
        dialogs().showMessage("Danger, prévenir le support, lui envoyer la voile et ne plus l'utiliser");
      }
    }
  }
  if (present(kDateNbInfosPatch, v)) {
    const int n = l.compte("the patch setting counts", 4);
    t_liste_indice& nb = f_patches.f_liste_nbInfosPatch_par_CoutPatchInterne;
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
    fusionnerReglagesLus(P, Q);
  }
}

void t_arbre_zones::fusionnerReglagesLus(const t_listeInfoPanneau& P, const t_listeInfoPanneau& Q) {
  t_listeInfoPanneau& courants = f_panneaux.f_liste_infosPanneaux;
  const bool script = f_scriptDecoupe.Count() > 0;
  const bool tout = P.Count() == courants.Count() && !script;
  for (int i = 0; i < courants.Count() && i < P.Count(); ++i) {
    t_infoPanneau& c = courants.GetInfo(i);
    const t_infoPanneau& p = P.GetInfo(i);
    c.f_GroupeTissuFromScript = script && c.f_GroupeTissu == p.f_GroupeTissu;
    c.f_GroupeTissu = p.f_GroupeTissu;
    if (tout) {
      c.f_positionDroitFil = p.f_positionDroitFil;
      c.f_directionDroitFil = p.f_directionDroitFil;
      c.f_offsetAngleDroitFil = p.f_offsetAngleDroitFil;
      c.f_FlipPanel = p.f_FlipPanel;
      c.f_QtyPanel = p.f_QtyPanel;
    }
  }
  t_listeInfoPanneau& patches = f_patches.f_liste_infosPatchesInternes;
  const t_liste_indice& nb = f_patches.f_liste_nbInfosPatch_par_CoutPatchInterne;
  int x = 0;
  for (int j = 0; j < NbPatchesInternes() && j < nb.Count(); ++j) {
    for (int k = 0; k < nb[j]; ++k) {
      if (k > 0) patches.inserer(x, t_infoPanneau{});
      if (x < Q.Count()) patches.SetInfo(x, [&] {
          t_infoPanneau s = x < patches.Count() ? patches.GetInfo(x) : t_infoPanneau{};
          s.f_GroupeTissu = Q.GetInfo(x).f_GroupeTissu;
          return s;
        }());
      ++x;
    }
  }
}

// ---------------------------------------------------------------------------
// Material groups in use

namespace {

bool contribue(const t_arbre_zones& z) {
  const int type = z.Type_Plan();
  return type == kPlanPanneaux ||
         (type == kPlanPatches && (z.NbPanneaux() > 1 || z.scriptDecoupe().Count() > 0));
}

bool groupeCorrespond(const std::string& p_groupe, const std::string& p_old, bool p_all) {
  return p_all || majusculesAscii(trimmer(p_groupe)) == p_old;
}

}  // namespace

void t_arbre_zones::RemplirListeMaterialGroups(std::vector<std::string>* p_stringList) const {
  if (p_stringList == nullptr) return;
  const auto ajouter = [p_stringList](const std::string& p_groupe) {
    const std::string g = majusculesAscii(p_groupe);
    for (const std::string& e : *p_stringList) {
      if (SameTextNoCase(e, g)) return;
    }
    p_stringList->push_back(g);
  };
  if (contribue(*this)) {
    if (Type_Plan() != kPlanPanneaux || f_couture_fille == nullptr) {
      for (int i = 0; i < f_panneaux.f_liste_infosPanneaux.Count(); ++i) {
        ajouter(f_panneaux.f_liste_infosPanneaux.GetInfo(i).f_GroupeTissu);
      }
    }
    for (int i = 0; i < f_patches.f_liste_infosPatchesInternes.Count(); ++i) {
      ajouter(f_patches.f_liste_infosPatchesInternes.GetInfo(i).f_GroupeTissu);
    }
  }
  for (int k = 0; k < f_layers.Count(); ++k) f_layers.GetArbre(k).RemplirListeMaterialGroups(p_stringList);
  if (f_couture_fille) {
    f_brancheA->RemplirListeMaterialGroups(p_stringList);
    f_brancheB->RemplirListeMaterialGroups(p_stringList);
  }
}

void t_arbre_zones::RemplacerMaterialGroups(const std::string& p_old, const std::string& p_new, bool p_all,
                                            bool p_Panels, bool p_InternalPatches) {
  if (contribue(*this)) {
    if (p_Panels) {
      for (int i = 0; i < f_panneaux.f_liste_infosPanneaux.Count(); ++i) {
        t_infoPanneau& info = f_panneaux.f_liste_infosPanneaux.GetInfo(i);
        if (groupeCorrespond(info.f_GroupeTissu, p_old, p_all)) info.f_GroupeTissu = p_new;
      }
    }
    if (p_InternalPatches) {
      for (int i = 0; i < f_patches.f_liste_infosPatchesInternes.Count(); ++i) {
        t_infoPanneau& info = f_patches.f_liste_infosPatchesInternes.GetInfo(i);
        if (groupeCorrespond(info.f_GroupeTissu, p_old, p_all)) info.f_GroupeTissu = p_new;
      }
    }
  }
  if (p_Panels) {
    for (int i = 0; i < f_scriptDecoupe.Count(); ++i) {
      T_BlocScriptDecoupe& bloc = *f_scriptDecoupe.GetBloc(i);
      if (groupeCorrespond(bloc.f_groupeTissu, p_old, p_all)) bloc.f_groupeTissu = p_new;
    }
  }
  for (int k = 0; k < f_layers.Count(); ++k) {
    f_layers.GetArbre(k).RemplacerMaterialGroups(p_old, p_new, p_all, p_Panels, p_InternalPatches);
  }
  if (f_couture_fille) {
    f_brancheA->RemplacerMaterialGroups(p_old, p_new, p_all, p_Panels, p_InternalPatches);
    f_brancheB->RemplacerMaterialGroups(p_old, p_new, p_all, p_Panels, p_InternalPatches);
  }
}
