/*
 * Solves a genoa's side view from the boat's rig dimensions, the luff's fittings and measured
 * distances to the track. The record is read from a description line, and the element writes the
 * items back in the same order. calculerPoints puts the tack fitting's origin at zero, lays
 * everything on the luff out as distances along the stay, and finds the track and the clew from
 * there. The mesh and the sheet lead accessor start the computation when f_calcul_ok is not set,
 * so writing a parameter has to invalidate the element. The mesh then refers to its points by
 * their order of allocation.
 */
#include "rig/triangulation/kv_Ge4Triangu.h"

#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "rig/triangulation/PlanTriangu.h"

#include <cmath>
#include <numbers>

using namespace triangu;

// ---------------------------------------------------------------------------
// Record

t_ptri_genois4::t_ptri_genois4(const t_ptri_genois4& p_pElt) : t_ptri_mesures(p_pElt) { copie(p_pElt); }

// The cast decides how much is taken: a source of another record type gives its shared part, and
// the fields assigned below keep their values.
void t_ptri_genois4::copie(const t_pElt& p_pElt) {
  if (&p_pElt == this) return;
  t_ptri_mesures::copie(p_pElt);
  const auto* r = dynamic_cast<const t_ptri_genois4*>(&p_pElt);
  if (!r) return;
  f_I = r->f_I;
  f_J = r->f_J;
  f_SheerlineHeightDiff = r->f_SheerlineHeightDiff;
  f_LuffMax = r->f_LuffMax;
  f_MargeLuff = r->f_MargeLuff;
  f_Sangle = r->f_Sangle;
  f_Estrope = r->f_Estrope;
  f_TackSet = r->f_TackSet;
  f_R1 = r->f_R1;
  f_R2 = r->f_R2;
  f_D1 = r->f_D1;
  f_D2 = r->f_D2;
  f_HeightClewPt = r->f_HeightClewPt;
  f_LP = r->f_LP;
  f_AngleTire = r->f_AngleTire;
  f_Quete = r->f_Quete;
  f_incidence = r->f_incidence;
  f_RefSupport = r->f_RefSupport;
  f_angleTireMode = r->f_angleTireMode;
  f_refMesureTrackIsDeck = r->f_refMesureTrackIsDeck;
  f_trackExt = r->f_trackExt;
}

std::unique_ptr<t_pElt> t_ptri_genois4::get_copy() const { return std::make_unique<t_ptri_genois4>(*this); }

// The items are positional, so this order has to stay that of itemsDescription. The luff margin
// and the sheet aim are percentages in the text and fractions in the record: 2 stands for a margin
// of 0.02. The angles are degrees in the text.
void t_ptri_genois4::DES_InitFromLigneDescription(std::string& p_ligne) {
  sauterParenthese(p_ligne);
  f_I = lireItemReel(p_ligne);
  f_J = lireItemReel(p_ligne);
  f_LuffMax = lireItemReel(p_ligne);
  f_MargeLuff = lireItemPourcentage(p_ligne);
  f_Sangle = lireItemReel(p_ligne);
  f_Estrope = lireItemReel(p_ligne);
  f_TackSet = lireItemReel(p_ligne);
  f_R1 = lireItemReel(p_ligne);
  f_R2 = lireItemReel(p_ligne);
  f_D1 = lireItemReel(p_ligne);
  f_D2 = lireItemReel(p_ligne);
  f_HeightClewPt = lireItemReel(p_ligne);
  f_LP = lireItemReel(p_ligne);
  f_AngleTire = lireItemPourcentage(p_ligne);
  f_Quete = lireItemDegres(p_ligne);
  f_longueur_corne = lireItemReel(p_ligne);
  f_angle_corne = lireItemDegres(p_ligne);
  f_twist_corne = lireItemDegres(p_ligne);
  f_incidence = lireItemDegres(p_ligne);
  f_RefSupport = lireItemTexte(p_ligne);
  f_SheerlineHeightDiff = lireItemReel(p_ligne);
  f_refMesureTrackIsDeck = lireItemEntier(p_ligne);
  f_trackExt = lireItemReel(p_ligne);
  f_angleTireMode = lireItemEntier(p_ligne);
  f_ModeCalculCorne = lireItemEntier(p_ligne);
  f_LuffTapeOffset = lireItemReel(p_ligne);
}

// ---------------------------------------------------------------------------
// Element

t_tri_genois4::t_tri_genois4(std::unique_ptr<t_ptri_genois4> p_pTri) {
  // Hands the record over first, because ReInitFromParams dereferences it for the foot angle.
  initialiser(std::move(p_pTri), codeType());
  ReInitFromParams(true);
}

std::unique_ptr<t_element3D> t_tri_genois4::get_copy() const { return std::make_unique<t_tri_genois4>(*this); }

std::string t_tri_genois4::itemsDescription() const {
  const t_ptri_genois4& r = record();
  return joindreItems({itemReel(r.f_I), itemReel(r.f_J), itemReel(r.f_LuffMax), itemReel(r.f_MargeLuff * 100),
                       itemReel(r.f_Sangle), itemReel(r.f_Estrope), itemReel(r.f_TackSet), itemReel(r.f_R1),
                       itemReel(r.f_R2), itemReel(r.f_D1), itemReel(r.f_D2), itemReel(r.f_HeightClewPt),
                       itemReel(r.f_LP), itemReel(r.f_AngleTire * 100), itemDegres(r.f_Quete),
                       itemReel(r.f_longueur_corne), itemDegres(r.f_angle_corne), itemDegres(r.f_twist_corne),
                       itemDegres(r.f_incidence), r.f_RefSupport, itemReel(r.f_SheerlineHeightDiff),
                       itemEntier(r.f_refMesureTrackIsDeck), itemReel(r.f_trackExt), itemEntier(r.f_angleTireMode),
                       itemEntier(r.f_ModeCalculCorne), itemReel(r.f_LuffTapeOffset)});
}

void t_tri_genois4::ReInitFromParams(bool p_recurse) {
  // Set ahead of the base's call, so that the base works with the current foot angle.
  f_angleBo = record().f_incidence;
  t_tri_mesures::ReInitFromParams(p_recurse);
}

// Works along w, the unit direction of the stay from the origin to the mast head, and pw, square
// to it and pointing aft. Positions on the luff are plain distances along w, which keeps the
// allowances for fittings simple sums. All plan fields are filled here, and the returned head is
// the twisted one.
t_coinsMesures t_tri_genois4::calculerPoints() {
  const t_ptri_genois4& r = record();
  const double TS = r.f_TackSet;
  const double LM = r.f_LuffMax;
  const double ML = r.f_MargeLuff;
  const double S = r.f_Sangle;
  const double E = r.f_Estrope;

  f_origine = {};
  // x runs toward the bow, so the mast foot is J behind the origin; a positive sheer difference
  // puts it below.
  f_MastFoot = {-r.f_J, -r.f_SheerlineHeightDiff};
  f_MastHead = somme2d(f_MastFoot, {-std::tan(r.f_Quete) * r.f_I, r.f_I});
  const t_vect2 w = unitaire(difference2d(f_origine, f_MastHead));
  const t_vect2 pw = perp(w);

  // An example for these five points: a tack set of 0.1, a luff of 10, a margin of 0.02, S = 0.05
  // and E = 0.05 put the raw tack at 0.1, the tack at 0.2, the raw halyard point at 10.1, the net
  // one at 9.9 and the head at 9.85.
  f_amureBrute = multDouble2d(w, TS);
  t_vect2 Ta = multDouble2d(w, TS + S + E);
  f_DrisseBrute = multDouble2d(w, TS + LM);
  f_DrisseNet = multDouble2d(w, (1 - ML) * LM + TS);
  t_vect2 Ha = multDouble2d(w, (1 - ML) * LM + TS - S);

  // Track points from their distances to the base's ends; a base of no
  // length or distances that close no triangle give points that are not
  // numbers.
  const bool depuisPont = r.f_refMesureTrackIsDeck != 0;
  // The base ends at the raw halyard point in both cases. Measured from the deck it starts at the
  // origin and is longer by the tack set; otherwise it starts at the raw tack.
  const t_vect2 B = depuisPont ? f_origine : f_amureBrute;
  const double t = depuisPont ? LM + TS : LM;
  // R is the distance from the start of the base, D the one from the raw halyard point. x is the
  // foot of the height on the base and y the height, taken aft of the stay: t = 10, R = 6 and D =
  // 8 give x = (100 + 36 - 64) / 20 = 3.6 and y = 4.8.
  auto pointRail = [&](double R, double D) {
    const double x = (t * t + R * R - D * D) / (2 * t);
    const double y = std::sqrt(R * R - x * x);
    return somme2d(B, somme2d(multDouble2d(w, x), multDouble2d(pw, y)));
  };
  f_posRav = pointRail(r.f_R1, r.f_D1);
  f_posRap = pointRail(r.f_R2, r.f_D2);

  t_vect2 d = difference2d(f_posRav, f_posRap);
  float Lt = normeVect2(d);
  // Track points that coincide give no direction; the line from the raw tack to the aft point
  // replaces it.
  if (Lt < kRailMin) {
    d = difference2d(f_amureBrute, f_posRap);
    Lt = normeVect2(d);
  }
  d = unitaire(d);

  // The clew where the LP line meets the track raised by the clew height;
  // parallel lines leave it at the origin.
  t_vect2 C{};
  (void)intersectionDroites2d(multDouble2d(pw, r.f_LP), w, somme2d(f_posRav, multDouble2d(perpR(d), r.f_HeightClewPt)), d, C);

  // Distance of the sheet aim from the origin. Mode 0 takes a fraction of the full luff from the
  // raw tack, the other modes a fraction of the stretch between tack and head. With the example
  // values above and an aim of 0.4, that is 0.1 + 4 = 4.1 against 0.2 + 0.4 * 9.65 = 4.06.
  const double k = r.f_angleTireMode == 0 ? TS + LM * r.f_AngleTire
                                           : TS + S + E + ((1 - ML) * LM - 2 * S - E) * r.f_AngleTire;
  f_clewDirSurLuff = multDouble2d(w, k);
  (void)intersectionDroites2d(f_clewDirSurLuff, difference2d(f_clewDirSurLuff, C), f_posRav, d, f_posClewSurRail);
  const float longueurRail = distance2d(f_posRav, f_posRap);
  // The extension counts as track: with 2 between the points, an extension of 0.5 and the lead 1
  // behind the front point, the result is 1 / 2.5 = 0.4. The value is not clamped to the track.
  f_PosEcouteSurRail = Lt < kRailMin ? 0.0f
                                     : produitScalaire2d(d, difference2d(f_posRav, f_posClewSurRail)) /
                                           (longueurRail + r.f_trackExt);

  // The points on the stay are kept before the offset moves Ta and Ha, because the mesh draws a
  // line from each to its corner.
  f_AmureAvantLuffTapeOffset = Ta;
  f_DrisseAvantLuffTapeOffset = Ha;
  // A positive offset moves the tack and head aft, square to the stay. The clew keeps its place,
  // since the LP is measured from the stay itself.
  Ta = somme2d(Ta, multDouble2d(pw, r.f_LuffTapeOffset));
  Ha = somme2d(Ha, multDouble2d(pw, r.f_LuffTapeOffset));
  const t_vect3 luff = unitaire(difference3d(espace(f_amureBrute), espace(f_DrisseBrute)));
  // The axis runs through the raw tack and raw halyard points, and Ha was on it before the offset.
  // The twist therefore swings just the offset part out of the plane; with no offset the head
  // stays where it is.
  const t_vect3 Hd = rotationAutourAxe3d(espace(f_amureBrute), luff, espace(Ha), r.f_twist_corne);

  // The water line, a tenth longer at both ends than the boat's points.
  const float xb = std::min({f_MastFoot.x, f_MastHead.x, f_posRap.x});
  // The line is level at the height of the mast foot and reaches from the aftmost of the three
  // points to the origin. If that is -10 to 0, the extended line runs from -11 to 1.
  const t_vect2 arriere{xb, f_MastFoot.y};
  const t_vect2 avant{f_origine.x, f_MastFoot.y};
  const t_vect2 v = difference2d(arriere, avant);
  f_WaterLineBack = somme2d(arriere, multDouble2d(v, -0.1));
  f_WaterLineFront = somme2d(avant, multDouble2d(v, 0.1));

  return {espace(Ta), Hd, espace(C), espace(f_origine), espace(f_DrisseBrute), espace(f_posClewSurRail)};
}

// Returns true when something had to be reset. The list names every plan point that calculerPoints
// writes, so a new one has to be added here.
bool t_tri_genois4::remettreNonFinisAOrigine() {
  bool remis = false;
  for (t_vect2* p : {&f_origine, &f_MastFoot, &f_MastHead, &f_amureBrute, &f_DrisseBrute, &f_DrisseNet, &f_posRav,
                     &f_posRap, &f_posClewSurRail, &f_clewDirSurLuff, &f_AmureAvantLuffTapeOffset,
                     &f_DrisseAvantLuffTapeOffset, &f_WaterLineBack, &f_WaterLineFront}) {
    // origineSiNonFini is called before remis is looked at; otherwise the || would leave the
    // points after the first reset untouched.
    remis = origineSiNonFini(*p) || remis;
  }
  if (!std::isfinite(f_PosEcouteSurRail)) {
    f_PosEcouteSurRail = 0.0f;
    remis = true;
  }
  return remis;
}

void t_tri_genois4::CalculerMaillage() {
  f_positionnementGlobal = false;
  if (!f_calcul_ok) calculer_triangulation();
  ViderAncragesInduits();
  noeudsCoins();
  // The corners hold nodes 0 to 3, and these points take 4 to 13 in this order.
  for (const t_vect2& p : {f_origine, f_MastFoot, f_MastHead, f_amureBrute, f_DrisseBrute, f_DrisseNet, f_posRav,
                           f_posRap, f_posClewSurRail, f_clewDirSurLuff}) {
    Allouer_Noeud(espace(p));
  }
  // The polylines below expect the corner marks at nodes 14 to 17 and the next four points at 18
  // to 21, so this call has to stay between the two loops.
  noeudsMarquesCoins();
  for (const t_vect2& p : {f_WaterLineBack, f_WaterLineFront, f_AmureAvantLuffTapeOffset,
                           f_DrisseAvantLuffTapeOffset}) {
    Allouer_Noeud(espace(p));
  }
  for (const std::vector<std::int32_t>& ligne : std::vector<std::vector<std::int32_t>>{
           {4, 8}, {4, 5}, {5, 6}, {10, 11}, {12, 0}, {3, 17}, {0, 16}, {2, 15}, {0, 14}, {18, 19}, {3, 20}, {2, 21}}) {
    Allouer_maille(ligne);
  }
  const t_vect2 q = difference2d(f_posRav, f_posRap);
  // The extension is drawn only when it is positive and the track has a direction to follow. Its
  // nodes, 22 to 24, come last, so leaving them out shifts no other number.
  if (record().f_trackExt > 0.0f && normeVect2(q) > kRailMin) {
    // q is not normalised, so the bar across the track's aft point scales with the track: a track
    // of 2 gives 0.1 on each side. The difference below yields the point opposite the first one.
    const t_vect2 arret = multDouble2d(perp(q), 0.05);
    Allouer_Noeud(espace(somme2d(f_posRap, arret)));
    Allouer_Noeud(espace(difference2d(arret, f_posRap)));
    Allouer_Noeud(espace(somme2d(f_posRap, multDouble2d(unitaire(q), record().f_trackExt))));
    Allouer_maille({22, 23});
    Allouer_maille({11, 24});
  }
}

void t_tri_genois4::UpdateAngleTetiere(float p_AngleTetiereDegre) { SetParamIndice(18, p_AngleTetiereDegre * kDegre); }

void t_tri_genois4::UpdateAngleBordure(float p_AngleBordureDegre) {
  SetParamIndice(19, p_AngleBordureDegre * kDegre);
  // f_angleBo is a copy of the record's foot angle and has to be renewed after the write.
  f_angleBo = record().f_incidence;
}

// Looks up a single-precision property by number, null if there is none. 21 and 23 are left out
// because they are integers and belong to champIndiceEntier. The angle updates rely on 18 and 19.
float* t_tri_genois4::champIndice(int p_index) {
  t_ptri_genois4& r = record();
  switch (p_index) {
    case 1: return &r.f_I;
    case 2: return &r.f_J;
    case 3: return &r.f_LuffMax;
    case 4: return &r.f_MargeLuff;
    case 5: return &r.f_Sangle;
    case 6: return &r.f_Estrope;
    case 7: return &r.f_TackSet;
    case 8: return &r.f_R1;
    case 9: return &r.f_R2;
    case 10: return &r.f_D1;
    case 11: return &r.f_D2;
    case 12: return &r.f_HeightClewPt;
    case 13: return &r.f_LP;
    case 14: return &r.f_AngleTire;
    case 15: return &r.f_Quete;
    case 16: return &r.f_longueur_corne;
    case 17: return &r.f_angle_corne;
    case 18: return &r.f_twist_corne;
    case 19: return &r.f_incidence;
    case 20: return &r.f_SheerlineHeightDiff;
    case 22: return &r.f_trackExt;
    case 24: return &r.f_LuffTapeOffset;
    default: return nullptr;
  }
}

std::int32_t* t_tri_genois4::champIndiceEntier(int p_index) {
  switch (p_index) {
    case 21: return &record().f_refMesureTrackIsDeck;
    case 23: return &record().f_angleTireMode;
    default: return nullptr;
  }
}

std::int32_t t_tri_genois4::GetParamIndiceEntier(int p_index) const {
  const std::int32_t* champ = const_cast<t_tri_genois4*>(this)->champIndiceEntier(p_index);
  return champ ? *champ : 0;
}

// An unknown number writes nothing but still invalidates, so the next reader computes again.
void t_tri_genois4::SetParamIndiceEntier(int p_index, std::int32_t p_valeur) {
  if (std::int32_t* champ = champIndiceEntier(p_index)) *champ = p_valeur;
  invalider();
}

float t_tri_genois4::PosEcouteSurRail() {
  if (!f_calcul_ok) calculer_triangulation();
  return f_PosEcouteSurRail;
}
