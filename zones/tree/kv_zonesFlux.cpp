// The zone tree record: a node with its content, zone seam, branches and
// layers, written for a date tag; what its reader (zones/rebuild/) needs of
// the node.
#include "zones/tree/kv_zones.h"

#include "platform/files/TextCase.h"
#include "seams/geodesic/kv_coutureGeo.h"
#include "surface/blocks/kv_fourreauFlux.h"
#include "surface/ports/InterfaceVoile.h"
#include "zones/tree/kv_zonesFluxDates.h"

#include <cstdint>
#include <sstream>
#include <utility>

namespace {

using namespace fourreau_flux;
using namespace flux_arbre_zones;

// Records written on or before this date would not read back (their
// readers take fields written for later versions): seams up to 25/06/2006,
// and the string-sail script list every node holds up to this date.
constexpr std::string_view kDateEcrivable = kDateStringSailDenier;

// The tag is written just before the seam, so that a reader knows which class to make before it
// takes the seam's bytes. Any seam that is not geodesic gets 0.
int tagClasse(const t_couture& c) { return dynamic_cast<const t_couture_Geo*>(&c) != nullptr ? kTagGeodesique : 0; }

// Seams write to a stream while the record grows in a string, so each one passes through a
// temporary stream.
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

// The last date that cannot be written is itself refused: the version must be later than it. A tag
// that cannot be read as a date also counts as not writable, so callers get an answer and no
// exception.
bool t_arbre_zones::versionEcrivable(const t_chaine8& p_version) {
  try {
    return dateVersionAnterieure(kDateEcrivable, p_version.texte());
  } catch (const ErreurConversion&) {
    return false;
  }
}

// While a Kosmetik plan is being read, the root being read is returned in place of the one held by
// the sail's plan. Otherwise the result is null when there is no sail.
t_arbre_zones* t_arbre_zones::arbreFibresVoile() {
  if (f_racineEnLecture != nullptr && Type_Plan() == kPlanKosmetik) {
    // The zones read since the cache was made may hold passes.
    f_racineEnLecture->f_validites.f_RecurseRealStringSailsPathsValid = false;
    return f_racineEnLecture;
  }
  t_interfaceVoile* v = voile();
  return v != nullptr ? racineArbreZones(v->PlanKosmetik()) : nullptr;
}

// The root being read goes before the plan's own, so that nodes see the tree they are being read
// into.
t_arbre_zones* t_arbre_zones::racineArbre() const {
  if (f_racineEnLecture != nullptr) return f_racineEnLecture;
  return racineArbreZones(f_parent);
}

// ---------------------------------------------------------------------------
// Writing

void t_arbre_zones::ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const {
  if (!versionEcrivable(p_version)) {
    throw ErreurFluxArbreZones("zone tree cannot be written for the version \"" + p_version.texte() +
                                   "\": on or before 16/01/2007 its reader would take the wrong bytes",
                               -1);
  }
  // A value the zones are laid by, set since they were laid, is laid first:
  // what is written reads back as held.
  if (sommetArbre().f_poseDue) t_editionArbre::poserDue(const_cast<t_arbre_zones&>(sommetArbre()));
  // A layout a rebuild left unable to read back is not written: the file
  // would open as another layout, or not at all.
  if (const std::string& raison = nonRelisible(); !raison.empty()) {
    throw ErreurFluxArbreZones("This layout cannot be saved: " + raison, -1);
  }
  std::string o;
  try {
    ecrireNoeud(o, p_version);
  } catch (const ErreurFluxArbreZones&) {
    // Errors of this kind already carry their own message and pass unchanged; other standard
    // exceptions are wrapped below, so that callers have one type to catch.
    throw;
  } catch (const std::exception& e) {
    throw ErreurFluxArbreZones(std::string("zone tree cannot be written: ") + e.what(), -1);
  }
  // The record goes out whole or not at all.
  if (!p_stream) throw ErreurFluxArbreZones("zone tree write error: the stream is not writable", -1);
  p_stream.write(o.data(), static_cast<std::streamsize>(o.size()));
  if (!p_stream) throw ErreurFluxArbreZones("zone tree write error", -1);
}

// Fields follow one another with nothing to mark those left out, so a reader must make the same
// date tests in the same order. Adding, moving or dropping a write shifts all that comes after it.
// Branches and layers are written by the same method, each as a full node record.
void t_arbre_zones::ecrireNoeud(std::string& o, const t_chaine8& v) const {
  const t_reglagesZone& r = f_reglages;
  ecrireChaine255(o, r.f_alias_utilisateur);
  ecrireOctetsReserves(o, f_reglesPose);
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
  // This flag comes before the content, but the zone seam it announces comes after, followed by
  // branch A and then branch B.
  ecrireBooleen(o, f_couture_fille != nullptr);
  ecrire_sur_stream_ContenuZone(o, v);
  if (f_couture_fille) {
    ecrireEntier(o, tagClasse(*f_couture_fille));
    ecrireCoutureEn(o, *f_couture_fille, v);
    f_brancheA->ecrireNoeud(o, v);
    f_brancheB->ecrireNoeud(o, v);
  }
  // The count is written even when it is 0, since a reader has no other sign that no layer
  // follows.
  ecrireEntier(o, f_layers.Count());
  for (int k = 0; k < f_layers.Count(); ++k) f_layers.GetArbre(k).ecrireNoeud(o, v);
}

// Writes what the node itself holds, without its zone seam, branches and layers, which ecrireNoeud
// adds afterwards. The three slider scripts are written even when f_scriptSlidersActifs is false,
// so the size of that part does not depend on the flag.
void t_arbre_zones::ecrire_sur_stream_ContenuZone(std::string& o, const t_chaine8& v) const {
  ecrireBooleen(o, f_scriptSlidersActifs);
  for (const T_ScriptSliders* s : {&f_scriptSlidersHead, &f_scriptSlidersLuff, &f_scriptSlidersFoot}) {
    std::ostringstream flux;
    s->ecrire_sur_stream(flux);
    o += flux.str();
  }
  // A record without it would not read back.
  if (!f_couture_mailleur) {
    throw ErreurFluxArbreZones("zone tree cannot be written: zone \"" + f_identificateur + "\" has no mesher seam",
                               -1);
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
  // With a cutting script neither a count nor a seam is written, so a reader must look at the
  // script's block count before it expects one. Without it, 5 seams give the count 5 and five
  // tagged seams, but if there are string-sail scripts the same 5 seams give only the count 0.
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
  // The infos of the patches are stored in one flat list, and these counts tell how to share it
  // out: with counts 2 and 1, the first two infos belong to patch seam 0 and the third to seam 1.
  const t_liste_indice& nb = f_patches.f_liste_nbInfosPatch_par_CoutPatchInterne;
  ecrireEntier(o, nb.Count());
  for (int i = 0; i < nb.Count(); ++i) ecrireEntier(o, nb[i]);
  // The order matters, panels before patches: nothing in the record says which list is which.
  for (const t_listeInfoPanneau* l : {&f_panneaux.f_liste_infosPanneaux, &f_patches.f_liste_infosPatchesInternes}) {
    std::ostringstream s;
    l->EcrireSurStream(s, v);
    o += s.str();
  }
}

// ---------------------------------------------------------------------------
// Reading: the node the record is read into, taken over once whole, and the
// settings read merged with those the rebuild made.

std::unique_ptr<t_arbre_zones> t_arbre_zones::nouveauNoeudComme() const {
  // The new node has this node's outline and points to the same plan, mother and layer reference,
  // but none of these is made to point back to it here. The caller is its sole owner and can drop
  // it if reading fails.
  const t_contour_zone& c = *f_contour_zone;
  auto neuf = std::make_unique<t_arbre_zones>(c.coins(), c.indices_coins(), c.polygone(), f_parent,
                                              c.coinsAvecRecou(), c.indices_coinsAvecRecou());
  neuf->f_identificateur = f_identificateur;
  // At this node's depth, so that the record read is bounded where it goes.
  neuf->f_LayerReference = f_LayerReference;
  neuf->f_zoneMere = f_zoneMere;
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
  // p_ancien is only compared by address and never read, and the node given is examined as well as
  // those below it.
  if (p_zone.f_RefParentZoneRefendue == p_ancien) p_zone.f_RefParentZoneRefendue = p_nouveau;
  if (p_zone.f_brancheA) {
    remplacerReference(*p_zone.f_brancheA, p_ancien, p_nouveau);
    remplacerReference(*p_zone.f_brancheB, p_ancien, p_nouveau);
  }
  for (int k = 0; k < p_zone.f_layers.Count(); ++k) {
    remplacerReference(p_zone.f_layers.GetArbre(k), p_ancien, p_nouveau);
  }
}

// Exchanges what the nodes hold, not where they stand: name, plan, mother and layer reference stay
// put. The zone seam is exchanged but the branches are not, so a caller must also exchange those,
// as prendreContenu does, to keep seam and branches together.
void t_arbre_zones::echangerContenu(t_arbre_zones& S) {
  using std::swap;
  swap(f_contour_zone, S.f_contour_zone);
  swap(f_contour_zone_refendue, S.f_contour_zone_refendue);
  swap(f_couture_fille, S.f_couture_fille);
  swap(f_coutures, S.f_coutures);
  swap(f_patchesInternes, S.f_patchesInternes);
  swap(f_scriptDecoupe, S.f_scriptDecoupe);
  swap(f_scriptPose, S.f_scriptPose);
  // The 3DL groups are moved one at a time through a local list, so that those of S are out before
  // this node's own are cleared. They go one way only: the groups this node held are not given to
  // S.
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
  swap(f_reglesPose, S.f_reglesPose);
  // The seams have changed nodes, so each node must claim again those it now holds.
  rattacherCoutures();
  S.rattacherCoutures();
  for (t_listeInfoPanneau* l : {&f_panneaux.f_liste_infosPanneaux, &f_patches.f_liste_infosPatchesInternes}) {
    for (int i = 0; i < l->Count(); ++i) {
      // Infos that came from S may name S as their source zone. They are turned to this node, or
      // they would point to S after its end.
      if (l->GetInfo(i).f_zoneSource == &S) l->GetInfo(i).f_zoneSource = this;
    }
  }
}

// Completes the exchange with the branches and layers, then mends the links that lead upwards: a
// moved subtree still names S as its mother, layer reference or split ancestor, and would keep
// those pointers when S is destroyed.
void t_arbre_zones::prendreContenu(t_arbre_zones& S) {
  using std::swap;
  echangerContenu(S);
  swap(f_brancheA, S.f_brancheA);
  swap(f_brancheB, S.f_brancheB);
  f_layers.echanger(S.f_layers);
  for (int k = 0; k < f_layers.Count(); ++k) f_layers.GetArbre(k).f_LayerReference = this;
  for (auto* b : {f_brancheA.get(), f_brancheB.get()}) {
    if (b != nullptr) b->f_zoneMere = this;
  }
  for (auto* b : {S.f_brancheA.get(), S.f_brancheB.get()}) {
    if (b != nullptr) b->f_zoneMere = &S;
  }
  // Must come after the branches and layers have moved, because the walk starts from this node and
  // goes through what it now holds.
  remplacerReference(*this, &S, this);
  invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
}

// P holds the panel settings read and Q those of the patches; the lists in the node are those the
// rebuild made. What was read is laid over them by index, and surplus entries on either side are
// ignored.
void t_arbre_zones::fusionnerReglagesLus(const t_listeInfoPanneau& P, const t_listeInfoPanneau& Q) {
  t_listeInfoPanneau& courants = f_panneaux.f_liste_infosPanneaux;
  const bool script = f_scriptDecoupe.Count() > 0;
  // Grain, flip and quantity are taken only if both lists have the same length and no script made
  // the panels. With 4 panels read and 5 rebuilt, the first 4 get their material group back and
  // nothing else, and the fifth stays as rebuilt.
  const bool tout = P.Count() == courants.Count() && !script;
  for (int i = 0; i < courants.Count() && i < P.Count(); ++i) {
    t_infoPanneau& c = courants.GetInfo(i);
    const t_infoPanneau& p = P.GetInfo(i);
    // The comparison has to precede the assignment on the next line, which would make the two
    // groups equal every time. The group counts as the script's only if what was read agrees with
    // what the script gave.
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
      // A patch seam is taken to have one info already, so only its further sub-patches need a new
      // one. With counts 2 and 1, a list of two infos becomes three: x = 1 is inserted, and the
      // info of seam 1 moves to x = 2.
      if (k > 0) patches.inserer(x, t_infoPanneau{});
      // Only the material group comes from Q; the other fields stay as the rebuild left them. Past
      // the end of Q the info is left alone, but x still advances.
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

// A panels plan always counts, a patches plan only when it has more than one panel or a cutting
// script, and any other type not at all. This decides for the node's own lists alone: layers and
// branches are visited whatever the answer.
bool contribue(const t_arbre_zones& z) {
  const int type = z.Type_Plan();
  return type == kPlanPanneaux ||
         (type == kPlanPatches && (z.NbPanneaux() > 1 || z.scriptDecoupe().Count() > 0));
}

bool groupeCorrespond(const std::string& p_groupe, const std::string& p_old, bool p_all) {
  // Only the group held is trimmed and put in upper case, so p_old must arrive in that form: "
  // Main " matches "MAIN" but not "main".
  return p_all || majusculesAscii(trimmer(p_groupe)) == p_old;
}

}  // namespace

void t_arbre_zones::RemplirListeMaterialGroups(std::vector<std::string>* p_stringList) const {
  if (p_stringList == nullptr) return;
  const auto ajouter = [p_stringList](const std::string& p_groupe) {
    const std::string g = majusculesAscii(p_groupe);
    // Names are compared without regard to case and kept in upper case, in the order first met:
    // "main" and then "Main" leave one entry "MAIN". The list is not emptied first, so entries
    // already in it take part in the comparison.
    for (const std::string& e : *p_stringList) {
      if (SameTextNoCase(e, g)) return;
    }
    p_stringList->push_back(g);
  };
  if (contribue(*this)) {
    // In a panels plan a cut zone has its panels in its branches, visited below, so its own list
    // is passed over. Its patches are still listed.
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

// p_new is stored exactly as given, without trimming or change of case. Unlike the listing above,
// the panel infos of a cut zone are changed too.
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
  // The blocks of the cutting script carry a group of their own and are changed even where
  // contribue says no; otherwise replaying the script could bring the old group back. They follow
  // p_Panels, so a change limited to patches leaves them as they are.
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
