/*
 * Places a sail by hanging its corners from anchor points on other scene elements, each corner
 * held off its anchor by a margin, an angle and a twist. The record carries those values in
 * radians and converts to degrees in its text line. calculer_triangulation reads the anchors,
 * derives the corners and stores them in a frame at the clew; CalculerMaillage brings them back to
 * scene coordinates to draw them and offer them as anchors. Setters only invalidate, so corners
 * are current after the next computation. The trimming and margin routines run the other way, from
 * wanted chords or corner positions to record values.
 */
#include "rig/triangulation/kv_ancragesTriangu.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/PlacementCoin.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "rig/triangulation/PlanTriangu.h"
#include "scene/objects/Unit_ElementRig.h"
#include "scene/objects/kv_objetsBase.h"
#include "scene/elements/kv_gardeConstruction.h"

#include <cmath>
#include <stdexcept>

using namespace triangu;

namespace {

// Angles leave the record in degrees; DES_InitFromLigneDescription multiplies by kDegre to undo
// this.
std::string degres(float r) { return reelVersChaine(r / kDegre); }

t_vect3 vect(const t_vect3& a, const t_vect3& b) { return produitVectoriel3d(a, b); }
float scal(const t_vect3& a, const t_vect3& b) { return produitScalaire3d(a, b); }
// X turned by theta about the axis through O along unit d.
t_vect3 rot(const t_vect3& X, const t_vect3& O, const t_vect3& d, float theta) {
  return rotationAutourAxe3d(O, d, X, theta);
}

// Degenerate directions can yield values that are not numbers, so results pass through here before
// they replace stored ones.
bool tousFinis(std::initializer_list<t_vect3> points) {
  for (const t_vect3& p : points) {
    if (!fini(p)) return false;
  }
  return true;
}

bool tousFinis(std::initializer_list<float> valeurs) {
  for (float v : valeurs) {
    if (!fini(v)) return false;
  }
  return true;
}

std::string texte(std::string& p_ligne) { return majusculesAscii(trimmer(extraireJeton(p_ligne))); }

// The twist and the turn of a point X hung at distance from the anchor O
// along c, in the plane of normal e: the twist about c first, then the
// turn about e once the twist is undone.
void mesurerTourEtTwist(const t_vect3& O, const t_vect3& c, const t_vect3& e, const t_vect3& X, float& pv_angle,
                        float& pv_twist) {
  // The direction g, c turned a quarter turn about e, is where a point of zero twist leans. Twist
  // absorbs the side, so the turn comes out between 0 and 180 degrees: a point hung at -30 degrees
  // with no twist is measured as +30 degrees with half a turn of twist, which is the same place.
  const t_vect3 g = rotationAutourAxe3d({}, e, c, kPi / 2);
  const t_vect3 f = projectionPointDroite3d(X, O, c);
  pv_twist = angleVecteurs3dSigne(g, X - f, c);
  const t_vect3 Xp = rot(X, O, c, -pv_twist);
  pv_angle = angleVecteurs3dSigne(c, Xp - O, e);
}

// The peak: hung from the peak anchor K by its margin, turned and twisted,
// when the record names one; otherwise placed beside the head at the head
// length, and K becomes the peak.
t_vect3 CalculerPointCorne(const t_ptri_ancrages& r, const t_vect3& T, const t_vect3& Hd, const t_vect3& Q,
                           const t_vect3& H, const t_vect3& C, float p_longueurCorne, t_vect3& pv_K) {
  // With no peak anchor the caller's K holds no anchor, so it receives the peak itself; the peak
  // and its anchor then coincide in the stored triangles.
  if (r.f_RefCo.empty()) {
    const t_vect3 P = DecalerPointCoin(T, Hd, Q, p_longueurCorne, r.f_angle_corne, r.f_twist_corne, 1);
    pv_K = P;
    return P;
  }
  // The margin is first laid beyond K on the line from H, then turned toward the clew anchor by a
  // quarter turn plus the recorded angle. An angle of 0 therefore hangs the peak square to that
  // line; the twist comes last, about the line itself. The head length plays no part here.
  const t_vect3 g = unitaire(pv_K - H);
  const t_vect3 h = unitaire(C - pv_K);
  const t_vect3 w = unitaire(vect(g, h));
  const t_vect3 P = rot(pv_K + g * r.f_marge_Corne, pv_K, w, kPi / 2 + r.f_angle_marge_corne);
  return rot(P, pv_K, g, r.f_twist_marge_corne);
}

}  // namespace

// ---------------------------------------------------------------------------
// Record

t_ptri_ancrages::t_ptri_ancrages() { nom = "NewAnchorageGeometry"; }

t_ptri_ancrages::t_ptri_ancrages(const t_ptri_ancrages& p_pElt) : t_pElt(p_pElt) { copie(p_pElt); }

void t_ptri_ancrages::copie(const t_pElt& p_pElt) {
  if (&p_pElt == this) return;
  t_pElt::copie(p_pElt);
  // A record of another kind passes on only what the base copied above; the fields below then keep
  // their values.
  const auto* r = dynamic_cast<const t_ptri_ancrages*>(&p_pElt);
  if (!r) return;
  f_RefEc = r->f_RefEc;
  f_RefDr = r->f_RefDr;
  f_RefAm = r->f_RefAm;
  f_RefCo = r->f_RefCo;
  f_RefInterneEc = r->f_RefInterneEc;
  f_RefInterneDr = r->f_RefInterneDr;
  f_RefInterneAm = r->f_RefInterneAm;
  f_RefInterneCo = r->f_RefInterneCo;
  f_longueur_corne = r->f_longueur_corne;
  f_angle_corne = r->f_angle_corne;
  f_twist_corne = r->f_twist_corne;
  f_marge_Amure = r->f_marge_Amure;
  f_marge_Drisse = r->f_marge_Drisse;
  f_marge_Ecoute = r->f_marge_Ecoute;
  f_dirEcoute = r->f_dirEcoute;
  f_twistEcoute = r->f_twistEcoute;
  f_marge_Corne = r->f_marge_Corne;
  f_angle_marge_corne = r->f_angle_marge_corne;
  f_twist_marge_corne = r->f_twist_marge_corne;
  f_RefSupport = r->f_RefSupport;
  f_incidence = r->f_incidence;
  f_SlidersOffset = r->f_SlidersOffset;
  f_ForestayTopAngle = r->f_ForestayTopAngle;
  f_ForestayTopTwist = r->f_ForestayTopTwist;
  f_ForestayBottomAngle = r->f_ForestayBottomAngle;
  f_ForestayBottomTwist = r->f_ForestayBottomTwist;
}

std::unique_ptr<t_pElt> t_ptri_ancrages::get_copy() const { return std::make_unique<t_ptri_ancrages>(*this); }

void t_ptri_ancrages::DES_InitFromLigneDescription(std::string& p_ligne) {
  // Each read takes the next item off the front of the line, so the order below is the format
  // itself and must stay that of GetLigneDescription.
  sauterParenthese(p_ligne);
  auto nombre = [&] { return lireReelApresEgal(p_ligne, 0.0f); };
  auto angle = [&] { return lireReelApresEgal(p_ligne, 0.0f) * kDegre; };
  f_RefAm = texte(p_ligne);
  f_RefDr = texte(p_ligne);
  f_RefEc = texte(p_ligne);
  f_longueur_corne = nombre();
  f_angle_corne = angle();
  f_twist_corne = angle();
  f_marge_Amure = nombre();
  f_marge_Drisse = nombre();
  f_marge_Ecoute = nombre();
  // A plain number, not an angle: CalculerPointEcouteAncrages uses it as a fraction of the tack to
  // head distance.
  f_dirEcoute = nombre();
  f_twistEcoute = angle();
  f_RefInterneAm = texte(p_ligne);
  f_RefInterneDr = texte(p_ligne);
  f_RefInterneEc = texte(p_ligne);
  f_RefSupport = texte(p_ligne);
  f_incidence = angle();
  f_ForestayTopAngle = angle();
  f_ForestayTopTwist = angle();
  f_ForestayBottomAngle = angle();
  f_ForestayBottomTwist = angle();
  f_RefCo = texte(p_ligne);
  f_RefInterneCo = texte(p_ligne);
  f_marge_Corne = nombre();
  f_angle_marge_corne = angle();
  f_twist_marge_corne = angle();
  f_SlidersOffset = nombre();
}

// Items go out in the order DES_InitFromLigneDescription reads them, without the enclosing
// parentheses, which Ecrire_DansStringList adds. A new item must be added at the same place in
// both.
std::string t_ptri_ancrages::GetLigneDescription() const {
  // The writer's separators: "," alone after the third to sixth items.
  return f_RefAm + ", " + f_RefDr + ", " + f_RefEc + "," + reelVersChaine(f_longueur_corne) + "," +
         degres(f_angle_corne) + "," + degres(f_twist_corne) + "," + reelVersChaine(f_marge_Amure) + ", " +
         reelVersChaine(f_marge_Drisse) + ", " + reelVersChaine(f_marge_Ecoute) + ", " + reelVersChaine(f_dirEcoute) +
         ", " + degres(f_twistEcoute) + ", " + f_RefInterneAm + ", " + f_RefInterneDr + ", " + f_RefInterneEc + ", " +
         f_RefSupport + ", " + degres(f_incidence) + ", " + degres(f_ForestayTopAngle) + ", " +
         degres(f_ForestayTopTwist) + ", " + degres(f_ForestayBottomAngle) + ", " + degres(f_ForestayBottomTwist) +
         ", " + f_RefCo + ", " + f_RefInterneCo + ", " + reelVersChaine(f_marge_Corne) + ", " +
         degres(f_angle_marge_corne) + ", " + degres(f_twist_marge_corne) + ", " + reelVersChaine(f_SlidersOffset);
}

// ---------------------------------------------------------------------------
// Corner routines

void DecalerSlidersAncrages(const t_vect3& p_amure, const t_vect3& p_drisse, const t_vect3& C, const t_vect3& K,
                            float p_offset, float p_twistCorne, const std::string& p_refCorne, t_vect3& pv_amure,
                            t_vect3& pv_drisse) {
  // The double product keeps the part of the tack to clew direction that is square to the luff,
  // pointing to the clew side. With the luff along y and the clew at (-4, 1) from the tack, m is
  // (-1, 0), and an offset of 0.05 moves the tack to x = -0.05.
  const t_vect3 l = unitaire(p_drisse - p_amure);
  const t_vect3 m = unitaire(vect(unitaire(vect(l, unitaire(C - p_amure))), l));
  pv_amure = p_amure + m * p_offset;
  if (!p_refCorne.empty()) {
    // A named peak anchor sets the direction of the head's offset, in the plane of the luff and K;
    // the twist argument is then ignored.
    const t_vect3 mc = unitaire(vect(unitaire(vect(l, unitaire(K - p_drisse))), l));
    pv_drisse = p_drisse + mc * p_offset;
  } else {
    // Without a peak anchor the head is offset like the tack, then swung about the luff by the
    // twist, so the head and tack offsets are no longer parallel unless the twist is zero.
    pv_drisse = rot(p_drisse + m * p_offset, p_drisse, l, p_twistCorne);
  }
}

void CalculerPointsGuindantAncrages(const t_vect3& A, const t_vect3& H, const t_vect3& C, const t_vect3& K,
                                    const t_ptri_ancrages& p, t_vect3& pv_drisseAvant, t_vect3& pv_amureAvant,
                                    t_vect3& pv_u, t_vect3& pv_drisse, t_vect3& pv_amure) {
  // Each end starts on the anchor line at its margin, is turned toward the clew anchor, then
  // twisted about the line. The order matters, since mesurerTourEtTwist undoes the twist before it
  // reads the turn. With a zero margin the point sits on its own rotation centre and the angles
  // have no effect.
  const t_vect3 u = unitaire(H - A);
  t_vect3 T0 = A + u * p.f_marge_Amure;
  t_vect3 H0 = H - u * p.f_marge_Drisse;
  const t_vect3 nA = unitaire(vect(u, unitaire(C - A)));
  T0 = rot(T0, A, nA, p.f_ForestayBottomAngle);
  T0 = rot(T0, A, u, p.f_ForestayBottomTwist);
  // The top end is measured from the line pointing down, so that a positive angle leans toward the
  // clew anchor at both ends.
  const t_vect3 moinsU = u * (-1.0f);
  const t_vect3 nH = unitaire(vect(moinsU, unitaire(C - H)));
  H0 = rot(H0, H, nH, p.f_ForestayTopAngle);
  H0 = rot(H0, H, moinsU, p.f_ForestayTopTwist);
  pv_u = u;
  pv_amureAvant = T0;
  pv_drisseAvant = H0;
  DecalerSlidersAncrages(T0, H0, C, K, p.f_SlidersOffset, p.f_twist_corne, p.f_RefCo, pv_amure, pv_drisse);
}

t_vect3 CalculerPointEcouteAncrages(const t_vect3& C, const t_vect3& T, const t_vect3& Hd, float p_twistEcoute,
                                    float p_marge, float p_dirEcoute, const t_vect3& u) {
  // The clew is pulled from its anchor toward a point L on the luff direction through the tack.
  // With 10 between tack and head and p_dirEcoute 0.5, L is 5 up from the tack; with 0 the pull is
  // straight to the tack. The twist then swings the clew about an axis through C parallel to u,
  // with the sign that MesurerPointEcoute reverses.
  const t_vect3 L = T + u * (distance3d(Hd, T) * p_dirEcoute);
  const t_vect3 Q0 = C + unitaire(L - C) * p_marge;
  return rot(Q0, C, u, -p_twistEcoute);
}

t_vect3 PointAncrageElement(const std::string& p_nomElement, const std::string& p_nomAncrage, t_element3D* p_scene,
                            const t_mat44& p_repere) {
  // An unnamed element gives the origin. An unknown element or inner anchor raises no error
  // either: the local point keeps its initial value and still goes through the frames.
  if (p_nomElement.empty()) return {};
  t_mat44 chgt = matriceTranslation({});
  t_element3D* e = nullptr;
  if (p_scene) {
    // After a failed search the frame change is set back to identity, so nothing the search may
    // have written is used.
    if (!p_scene->trouve_chgt_repere(p_nomElement, p_scene->position(), chgt)) chgt = matriceTranslation({});
    e = p_scene->trouve_element(p_nomElement);
  }
  t_vect3 local;
  if (auto* rig = dynamic_cast<t_ElementRig*>(e)) {
    if (const int k = rig->IndiceAncrageInduit(p_nomAncrage); k >= 0) local = rig->get_AncragesInduits()[k];
  }
  return transformerPoint3d(produitMat44(chgt, p_repere), local);
}

void MesurerPointEcoute(const t_vect3& T, const t_vect3& Hd, const t_vect3& Q, const t_vect3& C, const t_vect3& u,
                        float& pv_marge, float& pv_dirEcoute, float& pv_twistEcoute) {
  // Inverse of CalculerPointEcouteAncrages, for the same C, T, Hd and u. The twist is the angle
  // about u between the clew and the plane holding C and the luff direction through T, so it must
  // be removed before the pull direction can be read.
  pv_marge = distance3d(Q, C);
  const t_vect3 e = unitaire(vect(C - T, u));
  const t_vect3 m = projectionPointDroite3d(Q, C, u);
  const t_vect3 p = projectionPointPlan(C, e, Q);
  pv_twistEcoute = -angleVecteurs3dSigne(p - m, Q - m, u);
  const t_vect3 Qp = rot(Q, C, u, pv_twistEcoute);
  t_vect3 X;
  float t = 0.0f;
  intersectionDroitePlan(T, vect(u, C - T), u, C, Qp, X, t);
  const t_vect3 Xp = projectionPointDroite3d(X, T, u);
  // The line from C through the untwisted clew is followed to the luff, and the height reached
  // there is given as a fraction of the luff: 2 up on a luff of 10 gives 0.2. Coincident tack and
  // head give no finite result, which the trimming routines test for before storing.
  pv_dirEcoute = scal(Xp - T, u) / distance3d(Hd, T);
}

// ---------------------------------------------------------------------------
// Element

t_tri_ancrages::t_tri_ancrages(std::unique_ptr<t_ptri_ancrages> p_pTri) {
  // The test precedes the move because the lines after it already read the record.
  if (!p_pTri) throw std::invalid_argument("An attachment geometry needs its parameter record");
  f_pTri = std::move(p_pTri);
  DemarrerDepuisRecord(GetNomTypeElement(40));
  f_NomTypeTriangulation = "Attachment geometry";
  f_angleBo = record().f_incidence;
}

std::unique_ptr<t_element3D> t_tri_ancrages::get_copy() const { return std::make_unique<t_tri_ancrages>(*this); }

void t_tri_ancrages::Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) {
  p_StringList.push_back("[" + GetNomTypeElement(40));
  t_element3D::Ecrire_DansStringList(p_StringList, p_destPath);
  lignesPlacement(record(), p_StringList);
  // The parentheses belong to the format: the record's reader begins by skipping the opening one.
  p_StringList.push_back("description=(" + record().GetLigneDescription() + ")");
  p_StringList.emplace_back("]");
}

void t_tri_ancrages::Ecrire_DansfichierDes(std::ostream& p_fichier) {
  std::vector<std::string> lignes;
  Ecrire_DansStringList(lignes, "");
  EcrireLignesFichierDes(p_fichier, lignes);
}

void t_tri_ancrages::GetRefElementDependants(std::vector<std::string>& p_liste_refs, bool /*p_recurse*/) {
  // The first three names are pushed even when empty, so their places match the indices of
  // SetNomRefElementDependant; the peak comes last and only when named.
  const t_ptri_ancrages& r = record();
  p_liste_refs.push_back(r.f_RefAm);
  p_liste_refs.push_back(r.f_RefDr);
  p_liste_refs.push_back(r.f_RefEc);
  if (!r.f_RefCo.empty()) p_liste_refs.push_back(r.f_RefCo);
}

void t_tri_ancrages::GetRefInterneElementDependants(std::vector<std::string>& p_liste_refsInternes,
                                                    bool /*p_recurse*/) {
  // All four inner names are given, the peak's even when empty, so this list can be one longer
  // than that of GetRefElementDependants.
  const t_ptri_ancrages& r = record();
  p_liste_refsInternes.push_back(r.f_RefInterneAm);
  p_liste_refsInternes.push_back(r.f_RefInterneDr);
  p_liste_refsInternes.push_back(r.f_RefInterneEc);
  p_liste_refsInternes.push_back(r.f_RefInterneCo);
}

void t_tri_ancrages::SetNomRefElementDependant(int p_index, const std::string& p_nouveauNom) {
  // Only the record changes, and an index outside 0 to 3 is ignored. The computed corners are not
  // invalidated here.
  t_ptri_ancrages& r = record();
  switch (p_index) {
    case 0: r.f_RefAm = p_nouveauNom; break;
    case 1: r.f_RefDr = p_nouveauNom; break;
    case 2: r.f_RefEc = p_nouveauNom; break;
    case 3: r.f_RefCo = p_nouveauNom; break;
    default: break;
  }
}

void t_tri_ancrages::LirePointsAncrages(t_vect3& C, t_vect3& A, t_vect3& H, t_vect3& K) {
  const t_ptri_ancrages& r = record();
  // A successful computation leaves the sail frame in f_position. The record's own placement has
  // to be put back first, or the anchors would be read through the previous result.
  set_position(matriceRotationEuler(r.angles, r.posi));
  C = PointAncrageElement(r.f_RefEc, r.f_RefInterneEc, f_scene, f_position);
  A = PointAncrageElement(r.f_RefAm, r.f_RefInterneAm, f_scene, f_position);
  H = PointAncrageElement(r.f_RefDr, r.f_RefInterneDr, f_scene, f_position);
  K = PointAncrageElement(r.f_RefCo, r.f_RefInterneCo, f_scene, f_position);
}

void t_tri_ancrages::calculer_triangulation() {
  // The corners are computed once and kept until invalider; the second flag stops a nested call.
  if (f_calcul_ok || f_enCalcul) return;
  t_ptri_ancrages& r = record();
  // Without its three main anchors the element stays uncomputed, so a later call tries again once
  // they are named.
  if (r.f_RefEc.empty() || r.f_RefAm.empty() || r.f_RefDr.empty()) return;
  // Reading another element's anchors may build that element, which may
  // come back here (an anchor of this very element): one computation at a
  // time.
  const t_gardeConstruction garde(f_enCalcul);
  // Taken before LirePointsAncrages overwrites f_position, for the way out on failure.
  const t_mat44 ancienne = f_position;
  t_vect3 C, A, H, K;
  const bool maillageAvant = maillage_Ok();
  LirePointsAncrages(C, A, H, K);
  // A mesh built meanwhile (through an anchor of this element, or of one
  // hanging from it) is of the former corners: dropped.
  if (!maillageAvant && maillage_Ok()) t_3dFilaire::invalider();
  // The distances are squared, so two anchors closer than 1e-5 count as one and leave no direction
  // to build on.
  f_valide = distance3dCarre(C, A) > 1e-10f && distance3dCarre(C, H) > 1e-10f && distance3dCarre(A, H) > 1e-10f;
  if (!f_valide) {
    // Coincident anchors are a settled answer: nothing is computed again until the next
    // invalidation, and CalculerMaillage builds no mesh while f_valide is false.
    f_calcul_ok = true;
    return;
  }
  // The head length is put right in the record only once the rest holds.
  const float longueurCorne = r.f_longueur_corne < 1e-8f ? 0.002f : r.f_longueur_corne;
  bool erreur = false;
  t_mat44 repere;
  t_mat44 inverse;
  t_vect3 T0, H0, u, Hd, T, Q, P;
  try {
    CalculerPointsGuindantAncrages(A, H, C, K, r, H0, T0, u, Hd, T);
    Q = CalculerPointEcouteAncrages(C, T, Hd, r.f_twistEcoute, r.f_marge_Ecoute, r.f_dirEcoute, u);
    P = CalculerPointCorne(r, T, Hd, Q, H, C, longueurCorne, K);
    // The sail frame has its origin at the clew, x toward the tack, z normal to the plane of clew,
    // tack and head, and y in that plane on the head's side. The tack thus lies at (foot length,
    // 0, 0) and the head has a positive y.
    const t_vect3 x = unitaire(T - Q);
    const t_vect3 z = unitaire(vect(x, unitaire(Hd - Q)));
    const t_vect3 y = vect(z, x);
    repere = matriceRepere(Q, x, y, z);
    erreur = !tousFinis({A, H, C, K, T0, H0, T, Hd, Q, P});
    if (!erreur) inverse = inverserMat44(repere);
  } catch (const std::exception&) {
    erreur = true;  // a sail frame that cannot be inverted
  }
  const auto local = [&](const t_vect3& p) { return transformerPoint3d(inverse, p); };
  if (!erreur) {
    const t_triangle tri{local(T), local(Hd), local(Q), local(P)};
    const t_triangle ancrages{local(A), local(H), local(C), local(K)};
    const t_vect3 amureAvant = local(T0);
    const t_vect3 drisseAvant = local(H0);
    // Tested again in the sail frame, because the inversion and the products can themselves lose
    // finiteness. Record, frame and corners are then replaced together, so a failure leaves the
    // former set whole.
    erreur = !tousFinis({tri.amure, tri.drisse, tri.ecoute, tri.corne, ancrages.amure, ancrages.drisse,
                         ancrages.ecoute, ancrages.corne, amureAvant, drisseAvant});
    if (!erreur) {
      r.f_longueur_corne = longueurCorne;
      set_position(repere);
      f_tri = tri;
      f_ancragesTri = ancrages;
      f_AmureAvantSlidersOffset = amureAvant;
      f_DrisseAvantSlidersOffset = drisseAvant;
      f_calcul_ok = true;
      return;
    }
  }
  // The former frame goes back with the former corners. The flag stays false, so the next request
  // computes again and may show the message again.
  set_position(ancienne);
  f_calcul_ok = false;
  dialogs().showMessage(kMessageErreurAncrages);
}

void t_tri_ancrages::CalculerMaillage() {
  f_positionnementGlobal = true;
  if (!f_calcul_ok) calculer_triangulation();
  // Cleared before the validity test, so an invalid geometry does not keep offering the anchors of
  // earlier corners.
  ViderAncragesInduits();
  const t_mat44 M = f_position;
  const auto scene = [&](const t_vect3& p) { return transformerPoint3d(M, p); };
  const t_vect3 clew = scene(f_tri.ecoute);
  const t_vect3 peak = scene(f_tri.corne);
  const t_vect3 head = scene(f_tri.drisse);
  const t_vect3 tack = scene(f_tri.amure);
  const t_vect3 clewAnchor = scene(f_ancragesTri.ecoute);
  const t_vect3 halyardAnchor = scene(f_ancragesTri.drisse);
  const t_vect3 tackAnchor = scene(f_ancragesTri.amure);
  if (!f_valide) return;
  // This order fixes the node numbers used below: 0 clew, 1 peak, 2 head, 3 tack, 4 to 6 their
  // anchors (clew, halyard, tack), 7 and 8 the tack and head before the sliders offset.
  for (const t_vect3& p : {clew, peak, head, tack, clewAnchor, halyardAnchor, tackAnchor,
                           scene(f_AmureAvantSlidersOffset), scene(f_DrisseAvantSlidersOffset)}) {
    Allouer_Noeud(p);
  }
  Allouer_maille({0, 4});
  // The head joins its anchor by way of its place before the sliders offset, as the tack does on
  // the next line, so the offset shows as a separate segment.
  Allouer_maille({2, 8, 5});
  Allouer_maille({3, 7, 6});
  // Same order as nodes 0 to 6, since marque uses one index both for this array and for the mesh.
  const t_vect3 noeudsCoins[] = {clew, peak, head, tack, clewAnchor, halyardAnchor, tackAnchor};
  // Number of the next node, nine being allocated already. It must advance once for each node
  // added from here on.
  int suivant = 9;
  // A short mark at X toward Y.
  const auto marque = [&](int X, int Y) {
    const t_vect3& x = noeudsCoins[X];
    // One twentieth of the way: a side of 10 gets a mark of 0.5.
    Allouer_Noeud(x + (noeudsCoins[Y] - x) * 0.05f);
    Allouer_maille({X, suivant++});
  };
  marque(3, 0);
  marque(3, 2);
  marque(0, 3);
  marque(2, 3);
  marque(6, 5);
  Allouer_Noeud(halyardAnchor - (halyardAnchor - tackAnchor) * 0.05f);
  Allouer_maille({5, suivant++});
  if (!record().f_RefCo.empty()) {
    // The peak's own anchor exists only when named; the marks then follow the sides through the
    // peak instead of the straight line from clew to head.
    Allouer_Noeud(scene(f_ancragesTri.corne));
    Allouer_maille({1, suivant++});
    marque(1, 2);
    marque(1, 0);
    marque(0, 1);
    marque(2, 1);
  } else {
    marque(0, 2);
    marque(2, 0);
  }
  AjouterAncrageInduit("Clew", clew, {0, 0, 0});
  AjouterAncrageInduit("Tack", tack, {0, 0, 0});
  AjouterAncrageInduit("HeadFwd", head, {0, 0, 0});
  AjouterAncrageInduit("HeadAft", peak, {0, 0, 0});
}

// Index 3 is the head twist in champIndice.
void t_tri_ancrages::UpdateAngleTetiere(float p_AngleTetiereDegre) { SetParamIndice(3, p_AngleTetiereDegre * kDegre); }

void t_tri_ancrages::UpdateAngleBordure(float p_AngleBordureDegre) {
  // The foot angle has no index in champIndice, so it is written directly, with its own
  // invalidation, and copied to f_angleBo as the constructor does.
  record().f_incidence = p_AngleBordureDegre * kDegre;
  invalider();
  f_angleBo = record().f_incidence;
}

void t_tri_ancrages::GetInfosTetieres(float& pv_longueurCorne, float& pv_angleCorne, float& pv_twistCorne) {
  const t_ptri_ancrages& r = record();
  if (r.f_RefCo.empty()) {
    pv_longueurCorne = r.f_longueur_corne;
    pv_angleCorne = r.f_angle_corne;
    pv_twistCorne = r.f_twist_corne;
    return;
  }
  // With a peak anchor the recorded head values do not place the peak, so they are measured on the
  // computed corners. The sail frame serves as well as the scene for this, lengths and angles
  // being the same in both.
  calculer_triangulation();
  const t_triangle& t = f_tri;
  pv_longueurCorne = distance3d(t.drisse, t.corne);
  MesurerAnglesPointCoin(t.amure, t.drisse, t.ecoute, t.drisse, t.corne, pv_angleCorne, pv_twistCorne);
}

float* t_tri_ancrages::champIndice(int p_index) {
  t_ptri_ancrages& r = record();
  // Other methods here pass these indices as bare numbers (3, 5, 6, 7 and 8), so renumbering means
  // changing them too.
  switch (p_index) {
    case 1: return &r.f_longueur_corne;
    case 2: return &r.f_angle_corne;
    case 3: return &r.f_twist_corne;
    case 4: return &r.f_marge_Amure;
    case 5: return &r.f_marge_Drisse;
    case 6: return &r.f_marge_Ecoute;
    case 7: return &r.f_dirEcoute;
    case 8: return &r.f_twistEcoute;
    case 9: return &r.f_ForestayTopAngle;
    case 10: return &r.f_ForestayTopTwist;
    case 11: return &r.f_ForestayBottomAngle;
    case 12: return &r.f_ForestayBottomTwist;
    case 13: return &r.f_marge_Corne;
    case 14: return &r.f_angle_marge_corne;
    case 15: return &r.f_twist_marge_corne;
    case 16: return &r.f_SlidersOffset;
    default: return nullptr;
  }
}

float t_tri_ancrages::GetParamIndice(int p_index) const {
  // The cast only lets the setter's index table be shared; the field is read, not written.
  const float* champ = const_cast<t_tri_ancrages*>(this)->champIndice(p_index);
  return champ ? *champ : 0.0f;
}

void t_tri_ancrages::SetParamIndice(int p_index, float p_valeur) {
  if (float* champ = champIndice(p_index)) *champ = p_valeur;
  // Invalidates even when the index is unknown and nothing was written.
  invalider();
}

// ---------------------------------------------------------------------------
// Trimming and the inverse solves

void t_tri_ancrages::RegleTriangulation(const t_vect3& p_axeBateauAvAr, const t_vect3& /*p_axeBateauVertical*/,
                                        float p_FootChord, bool p_adjustTwistCorne, float p_twistCorne,
                                        bool p_adjustLongueurCorne, float p_LongueurCorne,
                                        int p_modeAjustementEcoute, const std::string& p_nom_BOOM_REF,
                                        const std::string& p_ClewPoint_Elem,
                                        const std::string& p_ClewPoint_PtInterne, float p_sheetingAngle,
                                        float p_LeechChord, bool p_adjustClewHeightWithLeechChord) {
  // The mesh and the corner anchors go with the corners they were built on.
  invalider();
  t_ptri_ancrages& r = record();
  // Mode 3 moves the clew to another anchor straight in the record, before the anchors are read; a
  // later failure does not undo it.
  if (p_modeAjustementEcoute == 3) {
    r.f_RefEc = p_ClewPoint_Elem;
    r.f_RefInterneEc = p_ClewPoint_PtInterne;
  }
  if (r.f_RefEc.empty() || r.f_RefAm.empty() || r.f_RefDr.empty()) return;
  t_vect3 C, A, H, K;
  LirePointsAncrages(C, A, H, K);
  f_valide = distance3dCarre(C, A) > 1e-10f && distance3dCarre(C, H) > 1e-10f && distance3dCarre(A, H) > 1e-10f;
  if (f_valide) {
    // Worked on a copy: the record changes only when the clew came out.
    auto essai = std::make_unique<t_ptri_ancrages>(r);
    bool erreur = false;
    try {
      const t_vect3& F = p_axeBateauAvAr;
      const t_vect3 u = unitaire(H - A);
      // The double product keeps the part of the luff direction square to the boat axis, so the
      // foot, laid along that axis, turns about g without leaving the plane square to g.
      const t_vect3 g = unitaire(vect(vect(F, u), F));
      const t_vect3 f = unitaire(F) * p_FootChord;
      t_vect3 T0, H0, uu, Hd, T;
      CalculerPointsGuindantAncrages(A, H, C, K, *essai, H0, T0, uu, Hd, T);
      t_vect3 Q = rot(T + f, T, g, p_sheetingAngle);
      if (p_adjustTwistCorne) essai->f_twist_corne = p_twistCorne;
      if (p_adjustLongueurCorne) essai->f_longueur_corne = p_LongueurCorne;
      if (essai->f_longueur_corne < 1e-8f) essai->f_longueur_corne = 0.002f;
      const t_vect3 P = CalculerPointCorne(*essai, T, Hd, Q, H, C, essai->f_longueur_corne, K);
      if (p_adjustClewHeightWithLeechChord) {
        t_vect3 centre, axe;
        float rayon = 0.0f;
        // The clew must lie at the foot chord from the tack and at the leech chord from the peak,
        // which is a circle. Cutting it by the plane of the foot and g keeps the sheeting angle.
        // With tack and peak 10 apart, foot 4 and leech 10, the circle lies (16 - 100 + 100) / 20
        // = 0.8 from the tack toward the peak. If the spheres do not meet, the clew stays where
        // the sheeting angle put it.
        if (intersectionSpheres(T, P, p_FootChord, p_LeechChord, centre, axe, rayon)) {
          t_vect3 q1, q2;
          const t_vect3 normale = unitaire(vect(Q - T, g));
          if (intersectionCerclePlan(centre, axe, T, rayon, normale, q1, q2)) Q = q2.x < q1.x ? q2 : q1;
        }
      }
      // Only these modes turn the clew found into a margin, direction and twist from its anchor;
      // in the others it is tested for finiteness but not stored.
      if (p_modeAjustementEcoute == 1 || p_modeAjustementEcoute == 2) {
        MesurerPointEcoute(T, Hd, Q, C, u, essai->f_marge_Ecoute, essai->f_dirEcoute, essai->f_twistEcoute);
      }
      erreur = !tousFinis({T, Hd, Q, P}) ||
               !tousFinis({essai->f_marge_Ecoute, essai->f_dirEcoute, essai->f_twistEcoute});
    } catch (const std::exception&) {
      erreur = true;
    }
    if (erreur) {
      dialogs().showMessage(kMessageErreurReglageAncrages);
      return;
    }
    r.copie(*essai);
    // In mode -1 the boom is turned instead of the clew. Small clew values then keep the sail
    // close to its anchor; they must follow the copy above, which would overwrite them.
    if (p_modeAjustementEcoute == -1) {
      auto* bome = f_scene ? dynamic_cast<t_repere_cplx*>(f_scene->trouve_element(p_nom_BOOM_REF)) : nullptr;
      if (bome) {
        t_vect3 rotation = bome->Rotation();
        rotation.y = -p_sheetingAngle;
        bome->set_Rotation(rotation);
        bome->ReInitFromParams(false);
        r.f_marge_Ecoute = 0.01f;
        r.f_twistEcoute = 0.01f;
        r.f_dirEcoute = 0.01f;
      }
    }
  }
  // Reads the anchors afresh, which matters when the boom has just turned or the clew anchor has
  // changed.
  calculer_triangulation();
}

void t_tri_ancrages::UpdateMargeDrisseEtEcoutePourObtenirTriangu(float p_FootChord, float p_LuffChord,
                                                                 float p_LeechChord, float p_twistCorne) {
  // The direction of the halyard margin is taken below from H to H0, which coincide when the
  // margin is zero; a small start value gives that direction.
  if (std::fabs(record().f_marge_Drisse) < 1e-6f) SetParamIndice(5, 0.001f);
  if (std::fabs(record().f_marge_Ecoute) < 1e-6f) SetParamIndice(6, 0.001f);
  // Chords that are not numbers meet nothing.
  if (!tousFinis({p_FootChord, p_LuffChord, p_LeechChord, p_twistCorne})) return;
  const t_ptri_ancrages& r = record();
  // Works on the anchors of the last successful computation, since none is started here. They are
  // in the sail frame, which does not matter for the margins, fractions and angles sent to the
  // record.
  const t_vect3 A = f_ancragesTri.amure;
  const t_vect3 H = f_ancragesTri.drisse;
  const t_vect3 C = f_ancragesTri.ecoute;
  const t_vect3 K = f_ancragesTri.corne;
  t_vect3 T0, H0, u, Hd, T;
  CalculerPointsGuindantAncrages(A, H, C, K, r, H0, T0, u, Hd, T);

  float lambda = p_LuffChord;
  const float s = r.f_SlidersOffset;
  if (std::fabs(s) > 1e-6f) {
    // The twist sets the two offset ends apart sideways by h, so the distance between the points
    // before offset is shorter than the luff chord. With s = 0.1 and a twist of 60 degrees, h is
    // 0.1, and a chord of 10 asks for the root of 99.99, about 9.9995.
    const float h = std::sqrt((1 - std::cos(p_twistCorne)) * 2 * s * s);
    lambda = std::sqrt(p_LuffChord * p_LuffChord - h * h);
  }
  const t_vect3 d = unitaire(H0 - H);
  t_vect3 n1, n2;
  if (!intersectionDroiteSphere(H, d, T0, lambda, n1, n2)) return;
  const float d1 = distance3dCarre(n1, H);
  const float d2 = distance3dCarre(n2, H);
  // Of the two points at the right distance from the tack, the one nearer the halyard anchor is
  // kept; on a tie, the one further along d. With the anchor 10 up, the tack at 0.1 and a chord of
  // 9.8, the head comes at 9.9 and the margin is 0.1, not 19.7.
  const t_vect3 N = d1 < d2 ? n1 : d2 < d1 ? n2 : (scal(n1 - H, d) >= scal(n2 - H, d) ? n1 : n2);
  const float margeDrisse = scal(N - H, d);
  if (!fini(margeDrisse)) return;

  t_vect3 Tn, Hn;
  // The empty corner name makes the head offset follow the requested twist, the case the shortened
  // chord above was worked out for.
  DecalerSlidersAncrages(T0, N, C, K, s, p_twistCorne, "", Tn, Hn);
  const t_vect3 a = unitaire(Hn - Tn);
  // The three chords fix the clew's distance ht from the luff and its foot F on it. Luff 10, leech
  // 8 and foot 6 give ht = 4.8 and m = 3.6, so the clew lies on a circle of radius 4.8 around the
  // luff, 3.6 from the tack.
  const float ht = hauteurTriangle(p_LuffChord, p_LeechChord, p_FootChord, p_LuffChord);
  const float m = p_FootChord > ht ? std::sqrt(p_FootChord * p_FootChord - ht * ht) : 0.0f;
  const t_vect3 F = Tn + a * m;

  const t_vect3 v = unitaire(H - A);
  float tw = r.f_twistEcoute;
  const float r2 = r.f_marge_Ecoute * r.f_marge_Ecoute;
  for (int essai = 0; essai < 11; ++essai, tw *= 0.9f) {
    // Two trial clews with the same twist but different pull heights span, with C, the plane that
    // this twist allows. Where the circle misses that plane, or the values are not finite, the
    // twist is cut by a tenth; the eleventh and last trial uses about 35 percent of the first.
    const t_vect3 S1 = CalculerPointEcouteAncrages(C, Tn, Hn, tw, 1, 0.2f, v);
    const t_vect3 S2 = CalculerPointEcouteAncrages(C, Tn, Hn, tw, 1, 0.5f, v);
    const t_vect3 normale = unitaire(vect(S1 - C, S2 - C));
    t_vect3 x1, x2;
    if (!intersectionCerclePlan(F, a, C, ht, normale, x1, x2)) continue;
    // Both crossings satisfy the chords; the one whose distance to the anchor is nearer the
    // present clew margin is kept, to avoid a jump to the far side.
    const float e1 = std::fabs(distance3dCarre(x1, C) - r2);
    const float e2 = std::fabs(distance3dCarre(x2, C) - r2);
    const t_vect3 X = e2 < e1 ? x2 : x1;
    float marge = 0.0f, dir = 0.0f, twist = 0.0f;
    MesurerPointEcoute(Tn, Hn, X, C, v, marge, dir, twist);
    if (!tousFinis({marge, dir, twist})) continue;
    // Written only once all values are known to be finite. When no trial succeeds, the record
    // keeps its margins, apart from the small start values set at the top.
    SetParamIndice(6, marge);
    SetParamIndice(7, dir);
    SetParamIndice(8, twist);
    SetParamIndice(5, margeDrisse);
    return;
  }
}

void t_tri_ancrages::CalculateMargins(const t_vect3& A, const t_vect3& H, const t_vect3& K, const t_vect3& C,
                                      const t_vect3& T, const t_vect3& Hd, const t_vect3& P, const t_vect3& Q) {
  // Inverse of the corner placement: from given anchors and corners it writes the margins and
  // angles into the record. It does not invalidate the computed corners itself.
  t_ptri_ancrages& r = record();
  r.f_marge_Amure = distance3d(A, T);
  // A corner on its anchor has no direction to measure, and its angles would have no effect, so
  // they are set to zero.
  if (r.f_marge_Amure <= 1e-6f) {
    r.f_ForestayBottomAngle = 0;
    r.f_ForestayBottomTwist = 0;
  } else {
    // These axes must stay those of CalculerPointsGuindantAncrages, or the angles would not give
    // the tack back; the halyard end below mirrors them from H.
    const t_vect3 c = unitaire(H - A);
    const t_vect3 e = unitaire(vect(c, unitaire(C - A)));
    mesurerTourEtTwist(A, c, e, T, r.f_ForestayBottomAngle, r.f_ForestayBottomTwist);
  }
  r.f_marge_Drisse = distance3d(H, Hd);
  if (r.f_marge_Drisse <= 1e-6f) {
    r.f_ForestayTopAngle = 0;
    r.f_ForestayTopTwist = 0;
  } else {
    const t_vect3 c = unitaire(A - H);
    const t_vect3 e = unitaire(vect(c, unitaire(C - H)));
    mesurerTourEtTwist(H, c, e, Hd, r.f_ForestayTopAngle, r.f_ForestayTopTwist);
  }
  MesurerPointEcoute(T, Hd, Q, C, unitaire(H - A), r.f_marge_Ecoute, r.f_dirEcoute, r.f_twistEcoute);
  r.f_marge_Corne = distance3d(K, P);
  if (r.f_marge_Corne <= 1e-6f) {
    r.f_angle_marge_corne = 0;
    r.f_twist_marge_corne = 0;
  } else {
    // Same line and normal as in CalculerPointCorne, for the same reason.
    const t_vect3 c = unitaire(K - H);
    const t_vect3 e = unitaire(vect(c, unitaire(C - K)));
    mesurerTourEtTwist(K, c, e, P, r.f_angle_marge_corne, r.f_twist_marge_corne);
    // CalculerPointCorne adds a quarter turn to the recorded angle, so it is taken off here: a
    // peak hung square to the line measures 90 degrees and is recorded as 0.
    r.f_angle_marge_corne -= kPi / 2;
  }
}
