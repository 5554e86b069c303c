// The trimmer cables of an attachment geometry in a structural model.

#include "rig/triangulation/kv_ancragesTriangu.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "scene/elements/UnitCSTFile.h"

#include <algorithm>
#include <memory>

namespace {

// Sail corner codes of the structural points.
constexpr std::int32_t kCodeAmure = -5;
constexpr std::int32_t kCodeDrisse = -2;
constexpr std::int32_t kCodeEcoute = -4;
// Several points may carry this code and their order matters, while for the corner codes only the
// first match is used.
constexpr std::int32_t kCodeGuindant = 2;

// One corner: its trimmer's name ending, its anchor, its sail point code.
struct t_coinTrimmer {
  // Appended to the element's identifier to name the cable and, in the two-model variants, its
  // attachment points and segment list.
  const char* nom;
  // A reference into the record, like ancrage below: a t_coinTrimmer is valid only while the
  // record it was built from lives and keeps these strings.
  const std::string& element;
  const std::string& ancrage;
  // In the element's stored sail frame; it has to go through the context's R before it is a
  // position in the model.
  t_vect3 point;
  std::int32_t code;
};

// Null when no point has the code. Callers either test for it or store the null as the cable's
// end.
t_CST_PTS* premierPointSelonType(t_CST_listeObject& p_liste, std::int32_t p_code) {
  const std::vector<t_CST_PTS*> points = p_liste.RecherchePTSListeSelonType(p_code);
  return points.empty() ? nullptr : points.front();
}

// The rig point of that name already in the model, or a new fixed point
// at R applied to the anchor, with its rotation point.
t_element3D* PointRigCST(const std::string& p_nom, const t_vect3& p_ancrage, const t_mat44& R,
                         const std::string& p_source, t_CST_listeObject& p_liste) {
  // A point found by name is returned as it stands: p_ancrage and R are then ignored. Trimmers
  // hanging from the same named anchor thus share one rig point.
  if (t_element3D* existant = p_liste.RecherchePTDPTSByIdent(p_nom, true, true)) return existant;
  auto point = std::make_unique<t_CST_PTS>();
  point->source = p_source;
  point->nom = p_nom;
  point->Nature = 0;
  point->Liberte = 0;
  point->Pos = transformerPoint3d(R, p_ancrage);
  auto rotation = std::make_unique<t_CST_PTS>();
  rotation->source = p_source;
  rotation->Nature = 1;
  rotation->Pos = {0, 0, 0};
  // The link is a plain pointer taken before the moves below. Moving a unique_ptr leaves the
  // object at its address, so the link and the returned pointer stay good once the list has taken
  // both points.
  point->lienPAssoc = rotation.get();
  t_CST_PTS* p = point.get();
  p_liste.AjouterCST(std::move(point));
  p_liste.AjouterCST(std::move(rotation));
  return p;
}

// A cable type and a cable of that name, appended to p_liste.
t_CST_SFT* AjouterCable(const std::string& p_nom, const std::string& p_source, t_CST_listeObject& p_liste) {
  // Each cable gets a type of its own under the same name. The ends are left to the caller, who
  // sets lienP1 and lienP2 on the returned cable.
  auto type = std::make_unique<t_CST_TFL>();
  type->source = p_source;
  type->nom = p_nom;
  auto cable = std::make_unique<t_CST_SFT>();
  cable->source = p_source;
  cable->nom = p_nom;
  cable->lienTFL = type.get();
  t_CST_SFT* c = cable.get();
  p_liste.AjouterCST(std::move(type));
  p_liste.AjouterCST(std::move(cable));
  return c;
}

// A free point where the sail is attached, at p_pos.
t_CST_PTS* PointAttache(const std::string& p_nom, const t_vect3& p_pos, const std::string& p_source,
                        t_CST_listeObject& p_liste) {
  // Unlike PointRigCST, this makes no lookup by name and adds no rotation point, so each call
  // appends a new point.
  auto point = std::make_unique<t_CST_PTS>();
  point->source = p_source;
  point->nom = p_nom;
  point->Nature = 0;
  point->Liberte = 1;
  point->Pos = p_pos;
  t_CST_PTS* p = point.get();
  p_liste.AjouterCST(std::move(point));
  return p;
}

// The list holds a single point, p_point, and serves as the rail of a slider.
t_CST_BLSEG* AjouterSegments(const std::string& p_nom, t_element3D* p_point, const std::string& p_source,
                             t_CST_listeObject& p_liste) {
  auto segments = std::make_unique<t_CST_BLSEG>();
  segments->source = p_source;
  segments->nom = p_nom;
  segments->liste.push_back(p_point);
  t_CST_BLSEG* s = segments.get();
  p_liste.AjouterCST(std::move(segments));
  return s;
}

// The slider goes into p_liste, but its rail may belong to another list: this is how a sail's
// model is tied to segments kept in the boat's.
void AjouterGlisseur(const std::string& p_nom, t_element3D* p_point, t_element3D* p_rail, const std::string& p_source,
                     t_CST_listeObject& p_liste) {
  auto glisseur = std::make_unique<t_CST_GLD>();
  glisseur->source = p_source;
  glisseur->nom = p_nom;
  glisseur->liste.push_back(p_point);
  glisseur->Rail = p_rail;
  p_liste.AjouterCST(std::move(glisseur));
}

// The sail's luff points as intermediate points of the luff cable: the
// corner nearer the cable's first end, the luff points running away from
// it, the other corner. A missing corner is left out.
void CompleterCableGuindantCST(t_CST_SFT& p_cable, t_CST_listeObject& p_ListeObjAncrage) {
  // The cable's first end is the reference for all the ordering below. Squared distances are
  // enough, since they are only compared with each other.
  const t_vect3 debut = PositionAbsoluePointCST(p_cable.lienP1);
  const auto dist = [&](const t_element3D* p) { return distance3dCarre(PositionAbsoluePointCST(p), debut); };
  t_CST_PTS* amure = premierPointSelonType(p_ListeObjAncrage, kCodeAmure);
  t_CST_PTS* drisse = premierPointSelonType(p_ListeObjAncrage, kCodeDrisse);
  t_CST_PTS* premier = drisse;
  t_CST_PTS* dernier = amure;
  // The head leads by default. With squared distances of 4 for the tack and 400 for the head, the
  // swap puts the tack first and the head last; on a tie the head stays first.
  if (amure && drisse && dist(amure) < dist(drisse)) std::swap(premier, dernier);
  // With no head, premier is null here and the first swap cannot have run, so this one moves the
  // tack to the front and leaves dernier null.
  if (!drisse) std::swap(premier, dernier);
  std::vector<t_CST_PTS*> guindant = p_ListeObjAncrage.RecherchePTSListeSelonType(kCodeGuindant);
  // The points are only reversed as a whole, not sorted, so the search must already give them in
  // order along the luff, one way or the other. The size test also keeps front() and back() off an
  // empty list.
  if (guindant.size() >= 2 && dist(guindant.back()) < dist(guindant.front())) {
    std::reverse(guindant.begin(), guindant.end());
  }
  if (premier) p_cable.PtsIntermediaires.push_back(premier);
  p_cable.PtsIntermediaires.insert(p_cable.PtsIntermediaires.end(), guindant.begin(), guindant.end());
  if (dernier) p_cable.PtsIntermediaires.push_back(dernier);
}

// Case does not matter and the text may stand anywhere in the name: "Genoa_Traveler1" matches,
// "Traveler1" does not, for want of the underscore.
bool estTraveller(const std::string& p_nomAncrage) {
  return majusculesAscii(p_nomAncrage).find("_TRAVELER") != std::string::npos;
}

}  // namespace

namespace {

// What the three ways of writing trimmers share.
struct t_contexteTrimmers {
  t_mat44 R;
  std::string id;
  std::vector<t_coinTrimmer> coins;
};

// R carries an anchor from the sail frame through the element's placement, p_repere and the
// structural context's placement into the model. The corners keep references to strings of r, so r
// must outlive the result.
t_contexteTrimmers contexte(const t_mat44& p_suivi, const t_mat44& p_repere, const t_mat44& p_position,
                            const std::string& p_id, const t_ptri_ancrages& r, const t_triangle& ancrages) {
  return {produitMat44(p_suivi, produitMat44(p_repere, p_position)),
          p_id,
          {{"Tack_Trimmer", r.f_RefAm, r.f_RefInterneAm, ancrages.amure, kCodeAmure},
           {"Head_Trimmer", r.f_RefDr, r.f_RefInterneDr, ancrages.drisse, kCodeDrisse},
           {"Clew_Trimmer", r.f_RefEc, r.f_RefInterneEc, ancrages.ecoute, kCodeEcoute}}};
}

// The rig end of a trimmer: for a genoa's clew on a track traveller the
// track's end, the traveller point then becoming the cable's intermediate
// point.
t_element3D* extremiteRig(const t_contexteTrimmers& c, const t_coinTrimmer& coin, bool p_isGenoa,
                          t_CST_listeObject& p_liste, t_element3D*& pv_intermediaire) {
  // Cleared first, so that the caller sees null for every corner that is not a genoa's clew on a
  // traveller.
  pv_intermediaire = nullptr;
  if (p_isGenoa && coin.code == kCodeEcoute && estTraveller(coin.ancrage)) {
    // This is only a lookup: null comes back when the model has no such point, and the callers
    // then add no intermediate point.
    pv_intermediaire = p_liste.RecherchePTDPTSByIdent(NomPointCST(coin.element, coin.ancrage), true, true);
    return PointRigCST(NomPointCST(coin.element, "TRACKEND"), coin.point, c.R, c.id, p_liste);
  }
  return PointRigCST(NomPointCST(coin.element, coin.ancrage), coin.point, c.R, c.id, p_liste);
}

}  // namespace

void t_tri_ancrages::CompleterListeElementCSTFile2(const t_mat44& p_repere, t_suiviCST& p_suiviCST,
                                                   t_CST_listeObject& p_CurrentListeObj,
                                                   t_CST_listeObject& p_ListeObjAncrage, bool p_isGenoa) {
  // Called for its effect, its result being dropped. It must stay ahead of the reads of f_position
  // and f_ancragesTri below.
  get_Triangle();
  const t_ptri_ancrages& r = record();
  const std::string& support =
      p_isGenoa ? p_suiviCST.identSupportGuindantGenois : p_suiviCST.identSupportGuindantGrandVoile;
  if (!support.empty()) {
    // When the model has no cable of that name the luff is skipped quietly, and the three corner
    // trimmers are still written.
    if (t_CST_SFT* cable = p_CurrentListeObj.RechercheSFTByIdent(support, true, true)) {
      p_suiviCST.listeObjPropre.push_back(cable);
      CompleterCableGuindantCST(*cable, p_ListeObjAncrage);
    }
  }
  const t_contexteTrimmers c = contexte(p_suiviCST.placement, p_repere, f_position, f_identificateur, r, f_ancragesTri);
  for (const t_coinTrimmer& coin : c.coins) {
    t_element3D* intermediaire = nullptr;
    t_element3D* rig = extremiteRig(c, coin, p_isGenoa, p_CurrentListeObj, intermediaire);
    t_CST_SFT* cable = AjouterCable(c.id + "_" + coin.nom, c.id, p_CurrentListeObj);
    // The first end is on the rig and the second on the sail; the second is null when the sail's
    // list has no point with the corner's code.
    cable->lienP1 = rig;
    cable->lienP2 = premierPointSelonType(p_ListeObjAncrage, coin.code);
    if (intermediaire) cable->PtsIntermediaires.push_back(intermediaire);
  }
  // One message covers all three margins, and it comes after the cables are in the list. A margin
  // of 0 or a negative one triggers it, 0.001 does not.
  if (r.f_marge_Amure < 1e-6f || r.f_marge_Drisse < 1e-6f || r.f_marge_Ecoute < 1e-6f) {
    dialogs().showMessage("Warning! The margins of the geometry \"" + f_identificateur +
                          "\" have to be greater than 0!");
  }
}

void t_tri_ancrages::CompleterListeElementCSTFileQuorin(const t_mat44& p_repere, t_suiviCST& p_suiviCSTBoat,
                                                        t_CST_listeObject& p_CurrentListeObjBoat,
                                                        t_CST_listeObject& p_ListeObjAncrage, bool p_isGenoa,
                                                        t_suiviCST& /*p_suiviCSTVoile*/,
                                                        t_CST_listeObject& p_CurrentListeObjVoile) {
  get_Triangle();
  const t_contexteTrimmers c =
      contexte(p_suiviCSTBoat.placement, p_repere, f_position, f_identificateur, record(), f_ancragesTri);
  for (const t_coinTrimmer& coin : c.coins) {
    const std::string nom = c.id + "_" + coin.nom;
    t_element3D* intermediaire = nullptr;
    t_element3D* rig = extremiteRig(c, coin, p_isGenoa, p_CurrentListeObjBoat, intermediaire);
    t_CST_SFT* cable = AjouterCable(nom, c.id, p_CurrentListeObjBoat);
    cable->lienP1 = rig;
    if (intermediaire) cable->PtsIntermediaires.push_back(intermediaire);
    t_CST_PTS* voile = premierPointSelonType(p_ListeObjAncrage, coin.code);
    // Without a sail point for this corner there is nothing to attach, so the attachment, segments
    // and slider are skipped; the cable is already in the boat's list with its rig end.
    if (!voile) continue;
    t_CST_PTS* attache = PointAttache(nom + "_SailAttachment", voile->Pos, c.id, p_CurrentListeObjBoat);
    cable->lienP2 = attache;
    t_CST_BLSEG* segments = AjouterSegments(nom, attache, c.id, p_CurrentListeObjBoat);
    // The sail's own corner is what slides, and its rail is the segment list just put in the
    // boat's model. The slider itself goes into the sail's model.
    AjouterGlisseur(nom, voile, segments, c.id, p_CurrentListeObjVoile);
  }
}

void t_tri_ancrages::CompleterListeElementCSTFileQuorin_M2A(const t_mat44& p_repere, t_suiviCST& p_suiviCSTBoat,
                                                            t_CST_listeObject& p_CurrentListeObjBoat) {
  get_Triangle();
  const t_contexteTrimmers c =
      contexte(p_suiviCSTBoat.placement, p_repere, f_position, f_identificateur, record(), f_ancragesTri);
  // The separator comes from the boat's mode, and the M2B half derives it from the same context,
  // so that both build identical names.
  const std::string separateur = SeparateurNomPoint(p_suiviCSTBoat.mode);
  for (const t_coinTrimmer& coin : c.coins) {
    // M2B finds its segments by this exact name, so the two must change together. Being built from
    // the trimmer and not from the anchor, it gives each corner its own rig point even when two
    // corners share an anchor.
    const std::string nom = c.id + separateur + coin.nom + "_RigAttachment";
    t_element3D* rig = PointRigCST(nom, coin.point, c.R, c.id, p_CurrentListeObjBoat);
    AjouterSegments(nom, rig, c.id, p_CurrentListeObjBoat);
  }
}

// Nothing is computed from the geometry here: positions come from the points already in the two
// models. CompleterListeElementCSTFileQuorin_M2A must have filled the same boat list first, or
// every corner is skipped.
void t_tri_ancrages::CompleterListeElementCSTFileQuorin_M2B(const t_mat44& /*p_repere*/,
                                                            t_suiviCST& /*p_suiviCSTVoile*/,
                                                            t_CST_listeObject& p_CurrentListeObjVoile,
                                                            t_CST_listeObject& p_ListeObjAncrage, bool /*p_isGenoa*/,
                                                            t_suiviCST& p_suiviCSTBoat,
                                                            t_CST_listeObject& p_CurrentListeObjBoat) {
  const std::string& id = f_identificateur;
  const std::string separateur = SeparateurNomPoint(p_suiviCSTBoat.mode);
  for (const auto& [suffixe, code] : {std::pair{"Tack_Trimmer", kCodeAmure}, std::pair{"Head_Trimmer", kCodeDrisse},
                                      std::pair{"Clew_Trimmer", kCodeEcoute}}) {
    const std::string nom = id + separateur + suffixe;
    // Without the boat's rig attachment there is nothing to hang from.
    auto* segments = dynamic_cast<t_CST_BLSEG*>(
        p_CurrentListeObjBoat.RechercheRLSorBLSEGByIdent(nom + "_RigAttachment", true, true));
    // The cast gives null when nothing is found or the object is of another kind, and the empty
    // test protects the front() call below.
    if (!segments || segments->liste.empty()) continue;
    t_CST_SFT* cable = AjouterCable(nom, id, p_CurrentListeObjVoile);
    // The ends are the other way round from the other variants: the sail's corner is first and the
    // attachment second.
    cable->lienP1 = premierPointSelonType(p_ListeObjAncrage, code);
    t_CST_PTS* attache =
        PointAttache(nom + "_SailAttachment", PositionAbsoluePointCST(segments->liste.front()), id, p_CurrentListeObjVoile);
    cable->lienP2 = attache;
    // What slides here is the new attachment, not the sail's corner as in
    // CompleterListeElementCSTFileQuorin. It starts at the position of the boat's rig point, and
    // its rail stays in the boat's list.
    AjouterGlisseur(nom, attache, segments, id, p_CurrentListeObjVoile);
  }
}
