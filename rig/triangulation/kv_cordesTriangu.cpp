/*
 * Builds a flat sail triangle from three side lengths, a head offset and margins, then places it
 * in the scene or against a mast support. The record holds the measures and reads them from a
 * description line; the element writes them back and computes corners and anchors on demand for
 * the mesh and the support placement. While f_calcul_ok is set the computation returns at once, so
 * a changed measure shows only after invalider. Outside an update bracket invalider re-places the
 * element immediately; inside one, EndUpdate does so once for the whole group of changes.
 */
#include "rig/triangulation/kv_cordesTriangu.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/PlacementCoin.h"
#include "geometry/vectors/Vect2d3d.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "rig/triangulation/PlanTriangu.h"
#include "scene/objects/Unit_SupportTriangu.h"
#include "scene/objects/kv_objetsBase.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

using namespace triangu;

namespace {

float versDegres(float r) { return r / kDegre; }

// v / |v|; a null vector stays null.
bool fini(const t_triangle& t) { return fini(t.amure) && fini(t.drisse) && fini(t.ecoute) && fini(t.corne); }

// Normal of the plane the triangle is built in; turning about it keeps the points of that plane in
// it.
const t_vect3 kAxeZ{0.0f, 0.0f, 1.0f};

}  // namespace

// ---------------------------------------------------------------------------
// Record

t_ptri_cordes::t_ptri_cordes() { nom = "NewChordGeometry"; }

t_ptri_cordes::t_ptri_cordes(const t_ptri_cordes& p_pElt) : t_pElt(p_pElt) { copie(p_pElt); }

// The copy constructor and get_copy both rely on this list: a field added to the record but not
// here comes out of a copy with its default value. A source of another record type passes on only
// the base part.
void t_ptri_cordes::copie(const t_pElt& p_pElt) {
  if (&p_pElt == this) return;
  t_pElt::copie(p_pElt);
  const auto* r = dynamic_cast<const t_ptri_cordes*>(&p_pElt);
  if (!r) return;
  f_longueur_corne = r->f_longueur_corne;
  f_angle_corne = r->f_angle_corne;
  f_twist_corne = r->f_twist_corne;
  f_Gu = r->f_Gu;
  f_Ch = r->f_Ch;
  f_Bo = r->f_Bo;
  f_marge_Amure = r->f_marge_Amure;
  f_marge_Drisse = r->f_marge_Drisse;
  f_marge_Ecoute = r->f_marge_Ecoute;
  f_dirEcoute = r->f_dirEcoute;
  f_twistEcoute = r->f_twistEcoute;
  f_incidence = r->f_incidence;
  f_RefSupport = r->f_RefSupport;
  f_RefTypeVoile = r->f_RefTypeVoile;
  f_ModeCalculCorne = r->f_ModeCalculCorne;
}

std::unique_ptr<t_pElt> t_ptri_cordes::get_copy() const { return std::make_unique<t_ptri_cordes>(*this); }

// The order of the reads is the format: it has to match, item for item, the description written by
// Ecrire_DansStringList. Angles are converted on the way in, so 90 in the text is held as about
// 1.5708, while f_dirEcoute stays a plain fraction.
void t_ptri_cordes::DES_InitFromLigneDescription(std::string& p_ligne) {
  sauterParenthese(p_ligne);
  auto nombre = [&] { return lireReelApresEgal(p_ligne, 0.0f); };
  auto angle = [&] { return lireReelApresEgal(p_ligne, 0.0f) * kDegre; };
  f_Gu = nombre();
  f_Ch = nombre();
  f_Bo = nombre();
  f_longueur_corne = nombre();
  f_angle_corne = angle();
  f_twist_corne = angle();
  f_incidence = angle();
  f_RefSupport = majusculesAscii(extraireJeton(p_ligne));
  f_RefTypeVoile = majusculesAscii(extraireJeton(p_ligne));
  f_marge_Amure = nombre();
  f_marge_Drisse = nombre();
  f_marge_Ecoute = nombre();
  f_dirEcoute = nombre();
  f_twistEcoute = angle();
  f_ModeCalculCorne = lireEntierApresEgalTrim(p_ligne, false);
}

// The head angle and twist are printed as the record holds them, in radians, unlike the degrees of
// the description line.
std::string MessageErreurCordes(const t_ptri_cordes& p) {
  auto f = [](float x) { return formaterReelFixe(x, 5); };
  return "Chord geometry calculation error; invalid input.\r\n(Lu=" + f(p.f_Gu) + ", Le=" + f(p.f_Ch) +
         ", F=" + f(p.f_Bo) + ")\r\n(Tm=" + f(p.f_marge_Amure) + ", Hm=" + f(p.f_marge_Drisse) +
         ", Cm=" + f(p.f_marge_Ecoute) + ", Cd=" + f(p.f_dirEcoute) + ")\r\n(Ha=" + f(p.f_angle_corne) +
         ", Hl=" + f(p.f_longueur_corne) + ", Ht=" + f(p.f_twist_corne) + ")";
}

// ---------------------------------------------------------------------------
// Element

t_tri_Cordes::t_tri_Cordes(std::unique_ptr<t_ptri_cordes> p_pTri) {
  // Tested before the move because everything after it dereferences f_pTri through record().
  if (!p_pTri) throw std::invalid_argument("A chord geometry needs its parameter record");
  f_pTri = std::move(p_pTri);
  DemarrerDepuisRecord(GetNomTypeElement(39));
  f_angleBo = record().f_incidence;
  f_NomTypeTriangulation = "Chord geometry";
}

std::unique_ptr<t_element3D> t_tri_Cordes::get_copy() const { return std::make_unique<t_tri_Cordes>(*this); }

// The block is the keyword, the common lines, the placement, one description line and the closing
// bracket. A new item has to be added here and in DES_InitFromLigneDescription at the same
// position, or the items after it are read into the wrong fields.
void t_tri_Cordes::Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) {
  const t_ptri_cordes& r = record();
  p_StringList.push_back("[" + GetNomTypeElement(39));
  t_element3D::Ecrire_DansStringList(p_StringList, p_destPath);
  lignesPlacement(r, p_StringList);
  p_StringList.push_back(
      "description=(" + reelVersChaine(r.f_Gu) + "," + reelVersChaine(r.f_Ch) + "," + reelVersChaine(r.f_Bo) + "," +
      reelVersChaine(r.f_longueur_corne) + "," + reelVersChaine(versDegres(r.f_angle_corne)) + "," +
      reelVersChaine(versDegres(r.f_twist_corne)) + "," + reelVersChaine(versDegres(r.f_incidence)) + "," +
      r.f_RefSupport + "," + r.f_RefTypeVoile + "," + reelVersChaine(r.f_marge_Amure) + "," +
      reelVersChaine(r.f_marge_Drisse) + "," + reelVersChaine(r.f_marge_Ecoute) + "," + reelVersChaine(r.f_dirEcoute) +
      "," + reelVersChaine(versDegres(r.f_twistEcoute)) + "," + entierVersChaine(r.f_ModeCalculCorne) + ")");
  p_StringList.emplace_back("]");
}

void t_tri_Cordes::Ecrire_DansfichierDes(std::ostream& p_fichier) {
  std::vector<std::string> lignes;
  Ecrire_DansStringList(lignes, "");
  EcrireLignesFichierDes(p_fichier, lignes);
}

void t_tri_Cordes::ReInitFromParams(bool p_recurse) {
  // Refreshed before the base call, because the placement that call starts turns the sail by
  // f_angleBo and not by the record's field.
  f_angleBo = record().f_incidence;
  t_triangulation::ReInitFromParams(p_recurse);
}

// The base drops the computed corners first, so the placement started by ReInitFromParams works
// from the new measures.
void t_tri_Cordes::invalider() {
  t_triangulation::invalider();
  if (!get_IsInUpdate()) ReInitFromParams(false);
}

void t_tri_Cordes::CalculerMaillage() {
  f_positionnementGlobal = true;
  const t_mat44 M = f_position;
  if (!f_calcul_ok) calculer_triangulation();
  ViderAncragesInduits();
  // The order fixes the node numbers used by the lines below: 0 to 3 are the corners, 4 to 6 the
  // anchors. Changing it means renumbering each Allouer_maille call.
  for (const t_vect3& p : {f_tri.ecoute, f_tri.corne, f_tri.drisse, f_tri.amure, f_ancragesTri.amure,
                           f_ancragesTri.drisse, f_ancragesTri.ecoute}) {
    Allouer_Noeud(transformerPoint3d(M, p));
  }
  // Node 0 is repeated at the end to close the outline; the two-node lines after it join the clew,
  // head and tack to their anchors.
  Allouer_maille({0, 1, 2, 3, 0});
  Allouer_maille({0, 6});
  Allouer_maille({2, 5});
  Allouer_maille({3, 4});
}

// The base closes the bracket first, so that invalider can find the element out of update and
// place it.
void t_tri_Cordes::EndUpdate() {
  t_triangulation::EndUpdate();
  invalider();
}

// Finds the head from the side lengths, adds the margins, moves the figure into the element's
// frame and sets the peak beside the head. Results stay in locals until they are checked, so a
// failure leaves both the stored corners and the record as they were.
void t_tri_Cordes::calculer_triangulation() {
  if (f_calcul_ok) return;
  t_ptri_cordes& r = record();
  const float Gu = r.f_Gu;
  const float Ch = r.f_Ch;
  const float Bo = r.f_Bo;
  // Heron. Lengths that close no triangle make the product negative; a
  // foot of no length leaves the head's height undefined.
  const float s = (Gu + Ch + Bo) / 2;
  const float produit = s * (s - Gu) * (s - Ch) * (s - Bo);
  // The comparisons are negated so that a product that is not a number fails too. Sides 10, 4 and
  // 3 give s = 8.5 and s - Gu = -1.5, hence a negative product and an error; the last test catches
  // a product that overflows.
  bool erreur = !(produit >= 0.0f) || !(Bo != 0.0f) || !std::isfinite(produit);
  t_triangle tri = f_tri;
  t_triangle ancrages = f_ancragesTri;
  float angleCorne = r.f_angle_corne;
  float twistCorne = r.f_twist_corne;
  if (!erreur) try {
    const float aire = std::sqrt(produit);
    const float hB = 2 * aire / Bo;
    const float q = Gu * Gu - hB * hB;
    // With a right angle at the tack, Gu equals the height and rounding can push q slightly below
    // zero; clamping keeps the square root defined.
    const float d = q < 1e-8f ? 0.0f : std::sqrt(q);
    const t_vect2 T{0, 0};
    const t_vect2 Q{-Bo, 0};
    const t_vect2 candidatA{-d, hB};
    const t_vect2 candidatB{d, hB};
    // The luff and the height leave two mirrored heads, and the leech length picks one. With the
    // default sides 10, 9.5 and 3.4 the height is about 9.50 and d about 3.13: the head at -3.13
    // lies 9.50 from the clew, the one at 3.13 about 11.53, so candidatA wins. A tie also keeps
    // candidatA.
    const t_vect2 Hd = std::fabs(distance2d(candidatB, Q) - Ch) < std::fabs(distance2d(candidatA, Q) - Ch)
                           ? candidatB
                           : candidatA;
    const t_vect2 u = unitaire(Hd);
    t_vect2 points[6];  // T, Q, Hd, A, H, C
    points[0] = T;
    points[1] = Q;
    points[2] = Hd;
    // u points from the tack to the head, so a positive margin puts the tack anchor below the tack
    // and the halyard anchor above the head, both on the luff line.
    points[3] = somme2d(T, multScalaire2d(u, -r.f_marge_Amure));
    points[4] = somme2d(Hd, multScalaire2d(u, r.f_marge_Drisse));
    // L is the point of the luff that the sheet line passes through: a fraction of 0 gives the
    // tack, 0.5 the middle of the luff. The clew anchor lies on the line through L and the clew.
    const t_vect2 L = somme2d(T, multScalaire2d(u, r.f_dirEcoute * Gu));
    points[5] = somme2d(Q, multScalaire2d(unitaire(difference2d(Q, L)), r.f_marge_Ecoute));
    // Shifting the six points together keeps the shape and brings the tack anchor to the origin,
    // which the placements on a support rely on.
    const t_vect2 versOrigine = difference2d(points[3], T);
    for (t_vect2& p : points) p = somme2d(p, versOrigine);
    const t_vect2 A = points[3];
    // The angle that brings the direction from tack anchor to clew anchor onto the negative x
    // axis; turning about A leaves the tack anchor at the origin.
    const float beta = angleOrienteVecteurs2d(difference2d(A, points[5]), {-1, 0});
    for (t_vect2& p : points) p = rotation2dAutourPoint(A, p, beta);
    const t_vect3 T3 = espace(points[0]);
    const t_vect3 Q3 = espace(points[1]);
    const t_vect3 H3 = espace(points[2]);
    // The older angles are measured again into the locals, so the peak below is always set with
    // convention 1.
    if (r.f_ModeCalculCorne == 0) {
      DecalerEtMesurerCoin(T3, H3, Q3, r.f_longueur_corne, r.f_angle_corne, r.f_twist_corne, angleCorne, twistCorne);
    }
    const t_vect3 P = DecalerPointCoin(T3, H3, Q3, r.f_longueur_corne, angleCorne, twistCorne, 1);
    tri = {T3, H3, Q3, P};
    ancrages = {espace(points[3]), espace(points[4]), espace(points[5]), P};
    erreur = !fini(tri) || !fini(ancrages) || !std::isfinite(angleCorne) || !std::isfinite(twistCorne);
  } catch (const std::invalid_argument&) {
    erreur = true;  // a corner measured on points that are not finite
  }
  if (erreur) {
    dialogs().showMessage(MessageErreurCordes(r));
  } else {
    // Angles and mode change together and only after success. With the mode left at 0 the
    // converted angles would be converted again at the next computation.
    if (r.f_ModeCalculCorne == 0) {
      r.f_angle_corne = angleCorne;
      r.f_twist_corne = twistCorne;
      r.f_ModeCalculCorne = 1;
    }
    f_tri = tri;
    f_ancragesTri = ancrages;
  }
  // Set after a failure as well, so the message is not shown again until the element is
  // invalidated.
  f_calcul_ok = true;
}

t_SupportTriangu* t_tri_Cordes::support() { return SupportQualifie(*this); }

// Takes the first element p_elt depends on, without comparing any name. That element is recomputed
// before its frame is asked for; the frame itself is discarded, as only the success of the call
// counts.
t_SupportTriangu* SupportQualifie(t_element3D& p_elt) {
  t_element3D* e = p_elt.GetPremierElementDependant();
  if (!e) return nullptr;
  e->RecalculerSiNecessaire();
  t_mat44 propre;
  if (!e->trouve_chgt_repere_elem(e, matriceTranslation({}), propre)) return nullptr;
  return dynamic_cast<t_SupportTriangu*>(e);
}

// The global flag is cleared first and set only once a support is found, so both early returns
// leave it false. The corners are computed even when there is no support.
bool t_tri_Cordes::PositionnerSurSupport() {
  f_positionnementGlobal = false;
  if (!f_calcul_ok) calculer_triangulation();
  const t_ptri_cordes& r = record();
  if (r.f_RefSupport.empty()) return false;
  t_SupportTriangu* s = support();
  if (!s) return false;
  f_positionnementGlobal = true;
  // This zero translation is the identity, and it remains the support's frame when the element has
  // no scene.
  t_mat44 repere = matriceTranslation({});
  if (f_scene) f_scene->trouve_chgt_repere_elem(s, f_scene->position(), repere);
  const t_vect2 A = plan(f_ancragesTri.amure);
  const t_vect2 H = plan(f_ancragesTri.drisse);
  // Upper-cased again because the field can be set in code without passing through the description
  // reader. For any other type the position is left alone and the result is still true.
  const std::string type = majusculesAscii(r.f_RefTypeVoile);
  if (type == "MAINSAIL") {
    const t_mat44 M = PlacementGrandVoileSurSupport(*s, repere, A, H);
    // The axis runs through the element's origin, where the tack anchor sits, and along the luff
    // line that also carries the halyard anchor, so the foot angle swings the clew without moving
    // either anchor.
    set_position(produitMat44(M, matriceRotationAxe(unitaire(espace(difference2d(A, H))), f_angleBo)));
  } else if (type == "GENOA") {
    // The full distance between the two anchors: a luff of 10 with margins of 0.1 and 0.2 gives
    // 10.3.
    const float S = r.f_Gu + r.f_marge_Amure + r.f_marge_Drisse;
    const t_mat44 M = PlacementGenoisSurSupport(*s, repere, A, H, S);
    set_position(produitMat44(M, matriceRotationAxe(unitaire(difference3d(f_tri.amure, f_tri.drisse)), f_angleBo)));
  }
  return true;
}

t_mat44 PlacementGrandVoileSurSupport(t_SupportTriangu& p_support, const t_mat44& p_repereSupport, const t_vect2& p_A,
                                      const t_vect2& p_H) {
  const t_polygone_2d arriere = p_support.get_polygoneArriereMat();
  int avant = 0;
  const t_vect2 P0 = arriere.PointaAbs(p_support.record().cotes.BAS, avant);
  t_vect2 P1;
  if (!arriere.IntersectionCercle(P0, P1, distance2d(p_A, p_H))) P1 = arriere[arriere.Count() - 1];
  // Both angles are measured from the vertical, one for the anchors in the sail's plane and one
  // for the chord P0 to P1 on the mast. Their difference is the turn needed: 10 degrees in the
  // sail and 4 on the mast give -6.
  const float alpha1 = angleOrienteVecteurs2d({0, 1}, difference2d(p_A, p_H));
  const float alpha2 = angleOrienteVecteurs2d({0, 1}, difference2d(P0, P1));
  t_mat44 M = produitMat44(p_repereSupport, matriceTranslation(espace(P0)));
  return produitMat44(M, matriceRotationAxe(kAxeZ, alpha2 - alpha1));
}

t_mat44 PlacementGenoisSurSupport(t_SupportTriangu& p_support, const t_mat44& p_repereSupport, const t_vect2& p_A,
                                  const t_vect2& p_H, float p_longueur) {
  const t_cotesSupportTriangu& c = p_support.record().cotes;
  const float q = c.quete;
  const float J = c.J;
  const float S = p_longueur;
  // The larger root of x² + 2 J sin(q) x + J² - S² = 0: the point x up the raked
  // mast line, standing J behind the stay's anchor, that lies S from it.
  const float disc = J * J * std::sin(q) * std::sin(q) - (J * J - S * S);
  // With q = 0, J = 3 and S = 5, disc is 16 and x is 4, so the point is (-3, 4), 5 from the
  // origin. A negative disc means S is too short to reach the mast line; the huge x then makes the
  // direction nearly parallel to that line.
  const float x = disc < 0 ? 100000.0f : -J * std::sin(q) + std::sqrt(disc);
  const t_polygone_2d avantMat = p_support.get_polygoneAvantMat();
  t_vect2 Pf;
  if (!avantMat.IntersectionCercle(p_A, Pf, S)) Pf = {-J - x * std::sin(q), x * std::cos(q)};
  const float alpha = angleOrienteVecteurs2d(difference2d(p_A, p_H), difference2d(p_A, Pf));
  // No translation is needed, since the tack anchor is already at the element's origin and stays
  // at that of the support's frame.
  return produitMat44(p_repereSupport, matriceRotationAxe(kAxeZ, alpha));
}

float* t_tri_Cordes::champIndice(int p_index) {
  t_ptri_cordes& r = record();
  switch (p_index) {
    case 1: return &r.f_Gu;
    case 2: return &r.f_Ch;
    case 3: return &r.f_Bo;
    case 4: return &r.f_longueur_corne;
    case 5: return &r.f_angle_corne;
    case 6: return &r.f_twist_corne;
    case 7: return &r.f_incidence;
    default: return nullptr;
  }
}

float t_tri_Cordes::GetParamIndice(int p_index) const {
  // champIndice is not const because SetParamIndice writes through its pointer; here the pointer
  // is only read.
  const float* champ = const_cast<t_tri_Cordes*>(this)->champIndice(p_index);
  return champ ? *champ : 0.0f;
}

void t_tri_Cordes::SetParamIndice(int p_index, float p_valeur) {
  if (float* champ = champIndice(p_index)) *champ = p_valeur;
  // Comes after the store, because outside an update bracket it recomputes at once and has to see
  // the new value.
  invalider();
}

namespace {

// The fields reached by name, as valeurParam and modifParam spell them.
float* champNomme(t_ptri_cordes& r, const std::string& p_nom) {
  if (p_nom == "LONGUEUR_CORNE") return &r.f_longueur_corne;
  if (p_nom == "ANGLE_CORNE") return &r.f_angle_corne;
  if (p_nom == "TWIST_CORNE") return &r.f_twist_corne;
  if (p_nom == "GU") return &r.f_Gu;
  if (p_nom == "CH") return &r.f_Ch;
  if (p_nom == "BO") return &r.f_Bo;
  if (p_nom == "INCIDENCE") return &r.f_incidence;
  return nullptr;
}

}  // namespace

float t_tri_Cordes::valeurParam(const std::string& p_param) {
  const float* champ = champNomme(record(), p_param);
  return champ ? *champ : 0.0f;
}

void t_tri_Cordes::modifParam(const std::string& p_param, float p_val) {
  // The stored corners do not follow this write by themselves; the caller has to invalidate the
  // element once its changes are made.
  if (float* champ = champNomme(record(), p_param)) *champ = p_val;
}

void t_tri_Cordes::UpdateAngleTetiere(float p_AngleTetiereDegre) { SetParamIndice(6, p_AngleTetiereDegre * kDegre); }

void t_tri_Cordes::UpdateAngleBordure(float p_AngleBordureDegre) {
  record().f_incidence = p_AngleBordureDegre * kDegre;
  invalider();
  // Inside an update bracket invalider skips ReInitFromParams, which would otherwise copy the
  // angle, so it is copied here too.
  f_angleBo = record().f_incidence;
}

void t_tri_Cordes::GetInfosTetieres(float& pv_longueurCorne, float& pv_angleCorne, float& pv_twistCorne) {
  pv_longueurCorne = record().f_longueur_corne;
  pv_angleCorne = record().f_angle_corne;
  pv_twistCorne = record().f_twist_corne;
}

void t_tri_Cordes::SetParams(float p_Gu, float p_Ch, float p_Bo, float p_longueurCorne, float p_angleCorne,
                             float p_twistCorne, float p_incidence) {
  t_ptri_cordes& r = record();
  r.f_Gu = p_Gu;
  r.f_Ch = p_Ch;
  r.f_Bo = p_Bo;
  r.f_longueur_corne = p_longueurCorne;
  r.f_angle_corne = p_angleCorne;
  r.f_twist_corne = p_twistCorne;
  r.f_incidence = p_incidence;
  // One invalidation after all seven fields, so no placement is attempted from a mixture of old
  // and new lengths.
  invalider();
}

// Turns a triangle given by points into measures. A tack at (0, 0, 0), head at (0, 4, 0) and clew
// at (-3, 0, 0) give luff 4, leech 5 and foot 3. Margins, support and sail type keep their values.
void t_tri_Cordes::Adapte(const t_triangle& p_triangle) {
  const t_triangle& t = p_triangle;
  float angle = 0.0f;
  float twist = 0.0f;
  MesurerAnglesPointCoin(t.amure, t.drisse, t.ecoute, t.drisse, t.corne, angle, twist);
  SetParams(distance3d(t.amure, t.drisse), distance3d(t.ecoute, t.drisse), distance3d(t.amure, t.ecoute),
            distance3d(t.corne, t.drisse), angle, twist, 0.0f);
}
