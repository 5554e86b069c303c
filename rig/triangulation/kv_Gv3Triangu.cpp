/*
 * Places a mainsail from its luff, foot and leech lengths, the mast rake and the backstay
 * measures, and draws the rig around it. The record carries the measures to and from text;
 * calculerPoints() solves the foot triangle in the centre plane, then turns the boom and the sail
 * about the mast line by the foot angle. CalculerMaillage() and the three query methods at the end
 * compute first when no result is ready. When the result is valid, the sketch also publishes
 * anchors for other elements, and PositionnerSurSupport() can set the whole on a named support.
 */
#include "rig/triangulation/kv_Gv3Triangu.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "rig/triangulation/PlanTriangu.h"
#include "rig/triangulation/kv_cordesTriangu.h"
#include "scene/objects/Unit_SupportTriangu.h"

#include <cmath>
#include <numbers>

using namespace triangu;

namespace {

// A clearance fraction at or below this draws no clearance line.
constexpr float kFractionMin = 1e-4f;

// a + k (b - a)
t_vect2 entre(const t_vect2& a, const t_vect2& b, double k) { return somme2d(a, multDouble2d(difference2d(a, b), k)); }
// k is not limited: 0 gives a, 1 gives b, and a value outside that range gives a point beyond them
// on the same line.
t_vect3 entre(const t_vect3& a, const t_vect3& b, double k) { return somme3d(a, difference3d(a, b) * static_cast<float>(k)); }

}  // namespace

// ---------------------------------------------------------------------------
// Record

t_ptri_gV3::t_ptri_gV3() {
  // Both members belong to the base, so their values for a mainsail are set in the body.
  nom = "NewMainsailGeometry";
  f_longueur_corne = 0.15f;
}

t_ptri_gV3::t_ptri_gV3(const t_ptri_gV3& p_pElt) : t_ptri_mesures(p_pElt) { copie(p_pElt); }

// The copy constructor and get_copy() depend on this list, so each new field must be added to it.
// When the source is another record type, only the base's part is copied.
void t_ptri_gV3::copie(const t_pElt& p_pElt) {
  if (&p_pElt == this) return;
  t_ptri_mesures::copie(p_pElt);
  const auto* r = dynamic_cast<const t_ptri_gV3*>(&p_pElt);
  if (!r) return;
  f_P = r->f_P;
  f_E = r->f_E;
  f_Dist_Amu_Pata = r->f_Dist_Amu_Pata;
  f_Dist_PtoTopMast = r->f_Dist_PtoTopMast;
  f_Long_potence = r->f_Long_potence;
  f_haut_potence = r->f_haut_potence;
  f_long_chute = r->f_long_chute;
  f_marge_Ecoute = r->f_marge_Ecoute;
  f_marge_Drisse = r->f_marge_Drisse;
  f_quete = r->f_quete;
  f_bome90deg = r->f_bome90deg;
  f_incidence = r->f_incidence;
  f_SlidersOffset = r->f_SlidersOffset;
  f_TackVertOffset = r->f_TackVertOffset;
  f_NbLattes = r->f_NbLattes;
  f_RefSupport = r->f_RefSupport;
  f_LuffBackStayEval_LuffPercent = r->f_LuffBackStayEval_LuffPercent;
  f_LuffBackStayEval_BackstayPercent = r->f_LuffBackStayEval_BackstayPercent;
}

std::unique_ptr<t_pElt> t_ptri_gV3::get_copy() const { return std::make_unique<t_ptri_gV3>(*this); }

// Items are told apart by position alone, so this order must match itemsDescription(). Angles are
// degrees in the text and radians in memory; the two clearance fractions and the margins are read
// as they stand.
void t_ptri_gV3::DES_InitFromLigneDescription(std::string& p_ligne) {
  sauterParenthese(p_ligne);
  f_P = lireItemReel(p_ligne);
  f_E = lireItemReel(p_ligne);
  f_Dist_Amu_Pata = lireItemReel(p_ligne);
  f_Long_potence = lireItemReel(p_ligne);
  f_haut_potence = lireItemReel(p_ligne);
  f_long_chute = lireItemReel(p_ligne);
  f_marge_Ecoute = lireItemReel(p_ligne);
  f_marge_Drisse = lireItemReel(p_ligne);
  f_quete = lireItemDegres(p_ligne);
  f_NbLattes = lireItemEntier(p_ligne);
  f_longueur_corne = lireItemReel(p_ligne);
  f_angle_corne = lireItemDegres(p_ligne);
  f_twist_corne = lireItemDegres(p_ligne);
  // Held as a float but brought to a whole number on reading; 0.8 becomes 1.
  f_bome90deg = std::nearbyint(lireItemReel(p_ligne));
  f_incidence = lireItemDegres(p_ligne);
  f_RefSupport = lireItemTexte(p_ligne);
  f_ModeCalculCorne = lireItemEntier(p_ligne);
  f_LuffBackStayEval_LuffPercent = lireItemReel(p_ligne);
  f_LuffBackStayEval_BackstayPercent = lireItemReel(p_ligne);
  f_Dist_PtoTopMast = lireItemReel(p_ligne);
  f_SlidersOffset = lireItemReel(p_ligne);
  f_TackVertOffset = lireItemReel(p_ligne);
}

// ---------------------------------------------------------------------------
// Element

t_tri_gv3::t_tri_gv3(std::unique_ptr<t_ptri_gV3> p_pTri) {
  initialiser(std::move(p_pTri), codeType());
  f_NomTypeTriangulation = "Mainsail geometry";
  ReInitFromParams(true);
  // Has to follow ReInitFromParams(), which clears f_angleBo.
  f_angleBo = record().f_incidence;
}

std::unique_ptr<t_element3D> t_tri_gv3::get_copy() const { return std::make_unique<t_tri_gv3>(*this); }

// Writes the items in the order in which DES_InitFromLigneDescription() reads them, with angles
// turned back to degrees.
std::string t_tri_gv3::itemsDescription() const {
  const t_ptri_gV3& r = record();
  return joindreItems({itemReel(r.f_P), itemReel(r.f_E), itemReel(r.f_Dist_Amu_Pata), itemReel(r.f_Long_potence),
                       itemReel(r.f_haut_potence), itemReel(r.f_long_chute), itemReel(r.f_marge_Ecoute),
                       itemReel(r.f_marge_Drisse), itemDegres(r.f_quete), itemEntier(r.f_NbLattes),
                       itemReel(r.f_longueur_corne), itemDegres(r.f_angle_corne), itemDegres(r.f_twist_corne),
                       itemReel(r.f_bome90deg), itemDegres(r.f_incidence), r.f_RefSupport,
                       itemEntier(r.f_ModeCalculCorne), itemReel(r.f_LuffBackStayEval_LuffPercent),
                       itemReel(r.f_LuffBackStayEval_BackstayPercent), itemReel(r.f_Dist_PtoTopMast),
                       itemReel(r.f_SlidersOffset), itemReel(r.f_TackVertOffset)});
}

void t_tri_gv3::ReInitFromParams(bool p_recurse) {
  // The computation turns the boom and the sail by the foot angle itself.
  f_angleBo = 0.0f;
  // Runs after the angle is cleared, so that the base does not start from an old foot angle.
  t_tri_mesures::ReInitFromParams(p_recurse);
}

// Works with the tack at the origin and the mast line through it. Points are found flat in the
// centre plane first; the foot angle and the twist are applied last, as turns about the mast line.
t_coinsMesures t_tri_gv3::calculerPoints() {
  const t_ptri_gV3& r = record();
  const double P = r.f_P;
  const double E = r.f_E;
  const double L = r.f_long_chute;

  // Foot triangle: a zero P or sides that close no triangle give values
  // that are not numbers.
  const double s = (P + E + L) / 2;
  // Distance of the boom end from the mast line, by Heron's formula. For P = 4, E = 3 and L = 5,
  // the half perimeter is 6, the area 6 and the distance 2 * 6 / 4 = 3.
  const double hE = 2 * std::sqrt(s * (s - P) * (s - E) * (s - L)) / P;
  // How far below the head the boom end lies, measured along the mast: with the same lengths, the
  // root of 25 - 9, which is 4, level with the tack.
  const double dL = std::sqrt(L * L - hE * hE);

  // m runs up the raked mast and n is square to it on the boom's side. The lengths below are laid
  // off along these two, so they follow the rake.
  const t_vect2 m = unitaire(rotation2d({0.0f, 1.0f}, -r.f_quete));
  const t_vect2 n = perp(m);

  const t_vect2 T{};
  const t_vect2 Hd = multDouble2d(m, P);
  // The far end of a short tick, 0.02 long, that marks the top of P in the sketch.
  f_PMark = somme2d(Hd, multDouble2d(n, 0.02));
  f_basePotence = multDouble2d(m, P + r.f_Dist_PtoTopMast);
  // The sail's head sits below the top of P by the halyard margin, whereas f_PMark and the boom
  // triangle keep the full P.
  const t_vect2 Wd = somme2d(Hd, multDouble2d(m, -r.f_marge_Drisse));
  f_extPotence = somme2d(f_basePotence, multDouble2d(n, r.f_Long_potence));
  const t_vect2 B0 = somme2d(somme2d(Hd, multDouble2d(m, -dL)), multDouble2d(n, hE));
  f_basePataras = {-r.f_Dist_Amu_Pata, 0.0f};
  // The fraction counts from the backstay's lower end up to the crane's tip, and the one on the
  // luff from the tack up to the lowered head; 0.5 is halfway on either.
  f_BackPt = entre(f_basePataras, f_extPotence, r.f_LuffBackStayEval_BackstayPercent);
  f_LuffPt = entre(T, Wd, r.f_LuffBackStayEval_LuffPercent);

  const t_vect3 T3 = espace(T);
  const t_vect3 e = unitaire(difference3d(T3, espace(Hd)));
  // The axis is the mast line through the tack, so the turn keeps the boom end's height along the
  // mast and its distance from it.
  f_extBome3D = rotationAutourAxe3d(T3, e, espace(B0), r.f_incidence);
  // Steps back from the boom end toward the tack: with a boom of 3 and a margin of 0.1, the clew
  // is 2.9 from the tack.
  const t_vect3 Q = somme3d(f_extBome3D, unitaire(difference3d(T3, f_extBome3D)) * -r.f_marge_Ecoute);

  // Tack and head on the mast line itself, kept before the slider offset for the sketch and the
  // query methods.
  f_AmureAvOffset = T3;
  f_DrisseAvOffset = espace(Wd);
  // The offset is applied before the turn, so it swings with the boom. With no offset, tack and
  // head lie on the axis, and neither the foot angle nor the twist moves them.
  t_vect3 T2 = rotationAutourAxe3d(T3, e, espace(somme2d(T, multDouble2d(n, r.f_SlidersOffset))), r.f_incidence);
  const t_vect3 Hd2 =
      rotationAutourAxe3d(T3, e, espace(somme2d(Wd, multDouble2d(n, r.f_SlidersOffset))), r.f_incidence + r.f_twist_corne);
  // Slides the tack along the final luff, so it needs the head already turned; the head stays
  // where it is.
  T2 = somme3d(T2, unitaire(difference3d(T2, Hd2)) * r.f_TackVertOffset);

  // The sail's tack, head and clew, then the rig's points in the same order: mast-line tack, top
  // of P, boom end.
  return {T2, Hd2, Q, T3, espace(Hd), f_extBome3D};
}

bool t_tri_gv3::remettreNonFinisAOrigine() {
  bool remis = false;
  for (t_vect2* p : {&f_basePotence, &f_extPotence, &f_basePataras, &f_LuffPt, &f_BackPt, &f_PMark}) {
    // The test comes before `||` so that a point already put back does not keep the next ones from
    // being checked.
    remis = origineSiNonFini(*p) || remis;
  }
  for (t_vect3* p : {&f_extBome3D, &f_AmureAvOffset, &f_DrisseAvOffset}) remis = origineSiNonFini(*p) || remis;
  return remis;
}

// Nodes are numbered in the order they are allocated, starting with the clew as 0, and the lines
// below use those numbers. Inserting a point anywhere but at the end shifts them.
void t_tri_gv3::CalculerMaillage() {
  if (!f_calcul_ok) calculer_triangulation();
  ViderAncragesInduits();
  const t_vect3 tack = f_tri.amure;
  for (const t_vect3& p : {f_tri.ecoute, f_tri.drisse, espace(f_basePotence), espace(f_extPotence),
                           espace(f_basePataras), f_extBome3D, tack, entre(tack, f_tri.ecoute, 0.1),
                           entre(tack, f_tri.drisse, 0.1), espace(f_LuffPt), espace(f_BackPt), f_ancragesTri.drisse,
                           espace(f_PMark), f_AmureAvOffset, f_DrisseAvOffset,
                           entre(f_AmureAvOffset, f_DrisseAvOffset, 0.1),
                           entre(f_DrisseAvOffset, f_AmureAvOffset, 0.1)}) {
    Allouer_Noeud(p);
  }
  // In order: clew to boom end; upper luff, masthead, crane and backstay; head to the mast line; a
  // corner mark at the tack; tack to the mast line; the tick at the top of P.
  for (const std::vector<std::int32_t>& ligne : std::vector<std::vector<std::int32_t>>{
           {0, 5}, {16, 14, 2, 3, 4}, {1, 14}, {7, 6, 8}, {6, 13, 15}, {11, 12}}) {
    Allouer_maille(ligne);
  }
  const t_ptri_gV3& r = record();
  // One fraction above the threshold is enough, since the other end may rightly lie at the tack or
  // at the foot of the backstay.
  if (r.f_LuffBackStayEval_LuffPercent > kFractionMin || r.f_LuffBackStayEval_BackstayPercent > kFractionMin) {
    Allouer_maille({9, 10});
  }
  // The sketch is drawn even for an invalid result, but its anchors are not: the old ones were
  // cleared above, so none of these five is offered.
  if (!f_valide) return;
  const t_vect3 sansRotation{};
  AjouterAncrageInduit("Clew", f_tri.ecoute, sansRotation);
  AjouterAncrageInduit("Tack", f_tri.amure, sansRotation);
  AjouterAncrageInduit("HeadFwd", f_tri.drisse, sansRotation);
  AjouterAncrageInduit("HeadAft", f_tri.corne, sansRotation);
  AjouterAncrageInduit("BackStayPt", espace(f_BackPt), sansRotation);
}

// Returns false, without setting a position, when no support is found under the record's name. The
// placement uses the tack and head in f_ancragesTri, not the sail corners in f_tri.
bool t_tri_gv3::PositionnerSurSupport() {
  t_mat44 repere;
  t_SupportTriangu* s = supportDePlacement(record().f_RefSupport, repere);
  if (!s) return false;
  set_position(PlacementGrandVoileSurSupport(*s, repere, plan(f_ancragesTri.amure), plan(f_ancragesTri.drisse)));
  return true;
}

void t_tri_gv3::UpdateAngleTetiere(float p_AngleTetiereDegre) { SetParamIndice(12, p_AngleTetiereDegre * kDegre); }

// Stores the angle in the record, which the computation and the text use, then reads it back so
// that f_angleBo agrees with it.
void t_tri_gv3::UpdateAngleBordure(float p_AngleBordureDegre) {
  SetParamIndice(14, p_AngleBordureDegre * kDegre);
  f_angleBo = record().f_incidence;
}

// These numbers are not the positions in the text: property 10 is f_longueur_corne, while the 10th
// item is f_NbLattes. Integers and the support name have no number, and values are in memory
// units, so angles are radians. The two Update methods above depend on 12 and 14.
float* t_tri_gv3::champIndice(int p_index) {
  t_ptri_gV3& r = record();
  switch (p_index) {
    case 1: return &r.f_P;
    case 2: return &r.f_E;
    case 3: return &r.f_Dist_Amu_Pata;
    case 4: return &r.f_Long_potence;
    case 5: return &r.f_haut_potence;
    case 6: return &r.f_long_chute;
    case 7: return &r.f_marge_Ecoute;
    case 8: return &r.f_marge_Drisse;
    case 9: return &r.f_quete;
    case 10: return &r.f_longueur_corne;
    case 11: return &r.f_angle_corne;
    case 12: return &r.f_twist_corne;
    case 13: return &r.f_bome90deg;
    case 14: return &r.f_incidence;
    case 15: return &r.f_LuffBackStayEval_LuffPercent;
    case 16: return &r.f_LuffBackStayEval_BackstayPercent;
    case 17: return &r.f_Dist_PtoTopMast;
    case 18: return &r.f_SlidersOffset;
    case 19: return &r.f_TackVertOffset;
    default: return nullptr;
  }
}

float t_tri_gv3::DistLuffBackStay() {
  if (!f_calcul_ok) calculer_triangulation();
  // Measured flat in the centre plane, between points that neither the foot angle, the twist nor
  // the slider offset moves.
  return distance2d(f_LuffPt, f_BackPt);
}

t_vect3 t_tri_gv3::AmureAvSlidersOffset() {
  if (!f_calcul_ok) calculer_triangulation();
  // The tack on the mast line, before the slider and vertical offsets.
  return f_AmureAvOffset;
}

t_vect3 t_tri_gv3::DrisseAvSlidersOffset() {
  if (!f_calcul_ok) calculer_triangulation();
  // The head already lowered by the halyard margin, but without the slider offset, foot angle or
  // twist.
  return f_DrisseAvOffset;
}
