/*
 * Places a genoa from tape measures taken on a boat: the record reads, copies and writes the
 * measures, and the element turns them into points, sail corners and a wire sketch.
 * calculerPoints() solves triangles in the centre plane in a fixed order, since the track ends
 * need the highest head position and the clew needs the track, tack and head. Measures that fit no
 * triangle are not tested there; they give values that are not finite, which
 * remettreNonFinisAOrigine() replaces in the stored points. CalculerMaillage() computes first when
 * needed, then joins nodes by number.
 */
#include "rig/triangulation/kv_Ge5Triangu.h"

#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "rig/triangulation/PlanTriangu.h"

#include <cmath>
#include <numbers>

using namespace triangu;

namespace {

// Used both to find the normal of the track and as the axis the clew turns about.
const t_vect3 kVerticale{0.0f, 1.0f, 0.0f};
// Below this the sheet runs along the track's plane.
constexpr float kCosMin = 1e-6f;

// The apex of the triangle on the base from b along the unit w, with the
// side `cote` from b and `oppose` from the far end of a base `base` long:
// its distance along the base and its height over it (Heron). Sides that
// close no triangle give a height that is not a number.
void apex(double base, double cote, double oppose, double& p_long, double& p_haut) {
  // Law of cosines, then twice the area over the base. With a base of 5, a side of 3 from b and 4
  // from the far end, the distance along is (9 + 25 - 16) / 10 = 1.8, the half perimeter 6, the
  // area 6 and the height 12 / 5 = 2.4.
  p_long = (cote * cote + base * base - oppose * oppose) / (2 * base);
  const double s = (base + cote + oppose) / 2;
  p_haut = 2 * std::sqrt(s * (s - oppose) * (s - cote) * (s - base)) / base;
}

// Turns the two results of apex() into a point. Here `cote` is a sign, 1 or -1, that picks the
// side of the base line; in apex() the same name is a length. w must have length 1, or both
// distances are scaled.
t_vect2 pointApex(const t_vect2& b, const t_vect2& w, double a, double h, double cote) {
  const t_vect2 n = perp(w);
  return {static_cast<float>(b.x + a * w.x + cote * h * n.x), static_cast<float>(b.y + a * w.y + cote * h * n.y)};
}

double carre(double x) { return x * x; }

}  // namespace

// ---------------------------------------------------------------------------
// Record

t_ptri_genois5::t_ptri_genois5(const t_ptri_genois5& p_pElt) : t_ptri_mesures(p_pElt) { copie(p_pElt); }

// The copy constructor, and so get_copy(), relies on this list: a field left out of it would
// silently keep its default in the copy. A source of another record type passes on only what the
// base copies.
void t_ptri_genois5::copie(const t_pElt& p_pElt) {
  if (&p_pElt == this) return;
  t_ptri_mesures::copie(p_pElt);
  const auto* r = dynamic_cast<const t_ptri_genois5*>(&p_pElt);
  if (!r) return;
  c1_MaxHoist = r->c1_MaxHoist;
  c2_MaxHoistToFrontGenoaTrack = r->c2_MaxHoistToFrontGenoaTrack;
  c3_MaxHoistToAftGenoaTrack = r->c3_MaxHoistToAftGenoaTrack;
  c4_MaxHoistToChainplatesAtDeckLevel = r->c4_MaxHoistToChainplatesAtDeckLevel;
  c5_Spreader1ToChainplatesAtDeckLevel = r->c5_Spreader1ToChainplatesAtDeckLevel;
  c6_Spreader2ToChainplatesAtDeckLevel = r->c6_Spreader2ToChainplatesAtDeckLevel;
  c7_Spreader3ToChainplatesAtDeckLevel = r->c7_Spreader3ToChainplatesAtDeckLevel;
  c8_Spreader4ToChainplatesAtDeckLevel = r->c8_Spreader4ToChainplatesAtDeckLevel;
  c9_ForedeckLength = r->c9_ForedeckLength;
  c10_ForestayToChainplates = r->c10_ForestayToChainplates;
  c11_ForestayToFrontGenoaTrack = r->c11_ForestayToFrontGenoaTrack;
  c12_ForestayToAftGenoaTrack = r->c12_ForestayToAftGenoaTrack;
  c13_ForestayToBackstayAtDeckLevel = r->c13_ForestayToBackstayAtDeckLevel;
  c14_ChainplatesOffCenterLine = r->c14_ChainplatesOffCenterLine;
  c15_FrontGenoaTrackOffCenterLine = r->c15_FrontGenoaTrackOffCenterLine;
  c16_AftGenoaTrackOffCenterLine = r->c16_AftGenoaTrackOffCenterLine;
  c17_TackOffset = r->c17_TackOffset;
  c18_ClewHeightAboveDeck = r->c18_ClewHeightAboveDeck;
  c19_SheerAtBow = r->c19_SheerAtBow;
  c20_SheerAtMast = r->c20_SheerAtMast;
  c21_SheerAtAftTrack = r->c21_SheerAtAftTrack;
  c22_LuffReduc = r->c22_LuffReduc;
  c23_TrackPos = r->c23_TrackPos;
  c24_SheetDirVert = r->c24_SheetDirVert;
  c25_SheetDirLat = r->c25_SheetDirLat;
}

std::unique_ptr<t_pElt> t_ptri_genois5::get_copy() const { return std::make_unique<t_ptri_genois5>(*this); }

// Items carry no names, so the reads must follow the order in which itemsDescription() writes
// them. A new item has to go in at the same place in both.
void t_ptri_genois5::DES_InitFromLigneDescription(std::string& p_ligne) {
  sauterParenthese(p_ligne);
  for (float* c : {&c1_MaxHoist, &c2_MaxHoistToFrontGenoaTrack, &c3_MaxHoistToAftGenoaTrack,
                   &c4_MaxHoistToChainplatesAtDeckLevel, &c5_Spreader1ToChainplatesAtDeckLevel,
                   &c6_Spreader2ToChainplatesAtDeckLevel, &c7_Spreader3ToChainplatesAtDeckLevel,
                   &c8_Spreader4ToChainplatesAtDeckLevel, &c9_ForedeckLength, &c10_ForestayToChainplates,
                   &c11_ForestayToFrontGenoaTrack, &c12_ForestayToAftGenoaTrack, &c13_ForestayToBackstayAtDeckLevel,
                   &c14_ChainplatesOffCenterLine, &c15_FrontGenoaTrackOffCenterLine, &c16_AftGenoaTrackOffCenterLine,
                   &c17_TackOffset, &c18_ClewHeightAboveDeck, &c19_SheerAtBow, &c20_SheerAtMast,
                   &c21_SheerAtAftTrack}) {
    *c = lireItemReel(p_ligne);
  }
  // Units differ from item to item: c22 and c24 are percentages in the text and fractions in
  // memory, c25 is degrees in the text and radians in memory, and c23 stays a plain length.
  c22_LuffReduc = lireItemPourcentage(p_ligne);
  c23_TrackPos = lireItemReel(p_ligne);
  c24_SheetDirVert = lireItemPourcentage(p_ligne);
  c25_SheetDirLat = lireItemDegres(p_ligne);
  f_longueur_corne = lireItemReel(p_ligne);
  f_angle_corne = lireItemDegres(p_ligne);
  f_twist_corne = lireItemDegres(p_ligne);
  f_ModeCalculCorne = lireItemEntier(p_ligne);
  f_LuffTapeOffset = lireItemReel(p_ligne);
}

// ---------------------------------------------------------------------------
// Element

t_tri_genois5::t_tri_genois5(std::unique_ptr<t_ptri_genois5> p_pTri) {
  // Inside a constructor codeType() resolves to this class's own value, 71. The record is handed
  // over here, so p_pTri must not be used afterwards.
  initialiser(std::move(p_pTri), codeType());
  ReInitFromParams(true);
}

std::unique_ptr<t_element3D> t_tri_genois5::get_copy() const { return std::make_unique<t_tri_genois5>(*this); }

// The inverse of DES_InitFromLigneDescription(): fractions go back to percentages (0.015 is
// written as 1.5) and radians to degrees.
std::string t_tri_genois5::itemsDescription() const {
  const t_ptri_genois5& r = record();
  std::vector<std::string> items;
  for (float c : {r.c1_MaxHoist, r.c2_MaxHoistToFrontGenoaTrack, r.c3_MaxHoistToAftGenoaTrack,
                  r.c4_MaxHoistToChainplatesAtDeckLevel, r.c5_Spreader1ToChainplatesAtDeckLevel,
                  r.c6_Spreader2ToChainplatesAtDeckLevel, r.c7_Spreader3ToChainplatesAtDeckLevel,
                  r.c8_Spreader4ToChainplatesAtDeckLevel, r.c9_ForedeckLength, r.c10_ForestayToChainplates,
                  r.c11_ForestayToFrontGenoaTrack, r.c12_ForestayToAftGenoaTrack,
                  r.c13_ForestayToBackstayAtDeckLevel, r.c14_ChainplatesOffCenterLine,
                  r.c15_FrontGenoaTrackOffCenterLine, r.c16_AftGenoaTrackOffCenterLine, r.c17_TackOffset,
                  r.c18_ClewHeightAboveDeck, r.c19_SheerAtBow, r.c20_SheerAtMast, r.c21_SheerAtAftTrack}) {
    items.push_back(itemReel(c));
  }
  items.push_back(itemReel(r.c22_LuffReduc * 100));
  items.push_back(itemReel(r.c23_TrackPos));
  items.push_back(itemReel(r.c24_SheetDirVert * 100));
  items.push_back(itemDegres(r.c25_SheetDirLat));
  items.push_back(itemReel(r.f_longueur_corne));
  items.push_back(itemDegres(r.f_angle_corne));
  items.push_back(itemDegres(r.f_twist_corne));
  items.push_back(itemEntier(r.f_ModeCalculCorne));
  items.push_back(itemReel(r.f_LuffTapeOffset));
  return joindreItems(items);
}

// Finds the fixed points of the boat first and the sail last. Distances are taped in space, so the
// offset from the centre line is removed by Pythagoras before a length enters a triangle in the
// plane.
t_coinsMesures t_tri_genois5::calculerPoints() {
  const t_ptri_genois5& r = record();
  const double c10 = r.c10_ForestayToChainplates;
  const double c14 = r.c14_ChainplatesOffCenterLine;

  f_origine = {};
  f_BottomForestay = {0.0f, r.c19_SheerAtBow, 0.0f};
  const t_vect3& BF = f_BottomForestay;
  // Removing the sideways and the height parts of c10 leaves the part along x. With the defaults,
  // 13.69 - 0.81 - 0.01 = 12.87, so the chainplates lie about 3.59 aft of the forestay base.
  f_ChainPlates = {static_cast<float>(-std::sqrt(carre(c10) - carre(c14) - carre(r.c19_SheerAtBow - r.c20_SheerAtMast))),
                   r.c20_SheerAtMast, r.c14_ChainplatesOffCenterLine};

  // The highest head position over the plan base from the forestay base to
  // the chainplates, on the upper side.
  const t_vect2 b = plan(BF);
  // difference2d(a, b) runs from a to b, so w points aft, from the forestay base to the
  // chainplates.
  const t_vect2 w = unitaire(difference2d(b, plan(f_ChainPlates)));
  // c1 is taped from the tack, so the tack offset is added to get the length from the forestay
  // base: 9.2 + 0.3 = 9.5 with the defaults. The same length is the base of both track triangles
  // below.
  const double o = static_cast<double>(r.c1_MaxHoist) + r.c17_TackOffset;
  double a = 0;
  double h = 0;
  apex(std::sqrt(carre(c10) - carre(c14)), o, std::sqrt(carre(r.c4_MaxHoistToChainplatesAtDeckLevel) - carre(c14)), a,
       h);
  // The sign -1 takes the upper side because w points aft; the track ends use 1 because their line
  // runs up the forestay.
  const t_vect2 mh = pointApex(b, w, a, h, -1);
  f_MaxHoistPos = {mh.x, mh.y, 0.0f};

  // The track ends over the forestay, aft of it.
  const t_vect2 w2 = unitaire(difference2d(b, plan(f_MaxHoistPos)));
  // Solves one track end from its distances to the forestay base and to the highest head position.
  // It overwrites a and h, which the head position no longer needs by then.
  auto boutRail = [&](float depuisEtai, float depuisTete, float horsAxe) {
    // With the aft defaults the plane lengths are about 4.91 and 9.15 on a base of 9.5. The point
    // then lies about 1.61 up the forestay line and 4.64 square to it.
    apex(o, std::sqrt(carre(depuisEtai) - carre(horsAxe)), std::sqrt(carre(depuisTete) - carre(horsAxe)), a, h);
    const t_vect2 p = pointApex(b, w2, a, h, 1);
    return t_vect3{p.x, p.y, horsAxe};
  };
  f_AftGenoaTrack =
      boutRail(r.c12_ForestayToAftGenoaTrack, r.c3_MaxHoistToAftGenoaTrack, r.c16_AftGenoaTrackOffCenterLine);
  f_FrontGenoaTrack =
      boutRail(r.c11_ForestayToFrontGenoaTrack, r.c2_MaxHoistToFrontGenoaTrack, r.c15_FrontGenoaTrackOffCenterLine);
  // Taken level with the forestay base: c20 sets the height of the chainplates only, not of the
  // mast foot.
  f_MastFoot = {BF.x - r.c9_ForedeckLength, BF.y, 0.0f};
  f_BackStayBase = {BF.x - r.c13_ForestayToBackstayAtDeckLevel, r.c21_SheerAtAftTrack, 0.0f};

  // Tack up the forestay, head lowered from the highest position.
  const t_vect2 t2 = somme2d(b, multScalaire2d(w2, r.c17_TackOffset));
  t_vect3 T{t2.x, t2.y, 0.0f};
  // Moves the head from its highest position toward the tack by a share of the distance between
  // them: 0.015 of 9.2 lowers it by about 0.14.
  t_vect3 Hd = somme3d(f_MaxHoistPos, multScalaire3d(difference3d(f_MaxHoistPos, T), r.c22_LuffReduc));
  Hd.z = 0.0f;

  // Clew on the sheet line from the lead, c18 above the track, turned about
  // the vertical through the lead.
  const t_vect3 rail = difference3d(f_FrontGenoaTrack, f_AftGenoaTrack);
  // c23 is a length along the unit vector from the front end aft, not a fraction of the track, and
  // nothing here limits it to the track's length.
  f_TrackPos = somme3d(f_FrontGenoaTrack, multScalaire3d(unitaire(rail), r.c23_TrackPos));
  const t_vect3 vise = somme3d(T, multScalaire3d(difference3d(T, Hd), r.c24_SheetDirVert));
  const t_vect3 e = unitaire(difference3d(f_TrackPos, vise));
  // The double product keeps the part of the vertical that is square to the track, so R is the
  // track's upward normal even when the track slopes.
  const t_vect3 R = unitaire(produitVectoriel3d(produitVectoriel3d(rail, kVerticale), rail));
  // cos of the angle between the track normal and the sheet; a sheet
  // square to the normal never reaches the height.
  float cosTheta = produitScalaire3d(R, e);
  // Setting a tiny cosine to exactly zero makes the division below give a value that is not
  // finite, instead of a clew that is finite but absurdly far away.
  if (std::fabs(cosTheta) < kCosMin) cosTheta = 0.0f;
  // Going c18 / cosTheta along the sheet rises c18 along the normal: for a height of 0.1 and a
  // cosine of 0.5, the clew is 0.2 from the lead.
  const t_vect3 Q0 = somme3d(f_TrackPos, multScalaire3d(e, r.c18_ClewHeightAboveDeck / cosTheta));
  // Turning about the vertical through the lead keeps the clew's y and its distance from the lead.
  const t_vect3 Q = rotationAutourAxe3d(f_TrackPos, kVerticale, Q0, -r.c25_SheetDirLat);

  // Saved before the shift and the twist, since the sketch joins these points to the final
  // corners.
  f_AmureAvantLuffTapeOffset = T;
  f_DrisseAvantLuffTapeOffset = Hd;
  const t_vect3 u = unitaire(difference3d(T, Hd));
  // The part of the line from tack to clew that is square to the luff, so a positive tape offset
  // moves tack and head toward the clew.
  const t_vect3 n = unitaire(produitVectoriel3d(produitVectoriel3d(u, difference3d(T, Q)), u));
  T = somme3d(T, multScalaire3d(n, r.f_LuffTapeOffset));
  Hd = somme3d(Hd, multScalaire3d(n, r.f_LuffTapeOffset));
  // The axis is the luff before the offset. With a zero offset the head lies on that axis and the
  // twist does not move it.
  Hd = rotationAutourAxe3d(f_AmureAvantLuffTapeOffset, u, Hd, r.f_twist_corne);

  // The sail's tack, head and clew come first, then the boat's points in the same order: forestay
  // base, highest head position, sheet lead.
  return {T, Hd, Q, BF, f_MaxHoistPos, f_TrackPos};
}

bool t_tri_genois5::remettreNonFinisAOrigine() {
  bool remis = false;
  for (t_vect3* p : {&f_origine, &f_TrackPos, &f_BackStayBase, &f_MastFoot, &f_FrontGenoaTrack, &f_AftGenoaTrack,
                     &f_MaxHoistPos, &f_ChainPlates, &f_BottomForestay, &f_AmureAvantLuffTapeOffset,
                     &f_DrisseAvantLuffTapeOffset}) {
    // The call must stand before the `||`: the other way round, the first point put back would
    // stop the rest from being tested.
    remis = origineSiNonFini(*p) || remis;
  }
  return remis;
}

// The lines below refer to nodes by number, so adding or moving an allocation means renumbering
// them and the list in the header.
void t_tri_genois5::CalculerMaillage() {
  f_positionnementGlobal = false;
  if (!f_calcul_ok) calculer_triangulation();
  ViderAncragesInduits();
  noeudsCoins();
  for (const t_vect3& p : {f_origine, f_MastFoot, f_MaxHoistPos, f_BottomForestay, f_FrontGenoaTrack,
                           f_AftGenoaTrack, f_TrackPos}) {
    Allouer_Noeud(p);
  }
  noeudsMarquesCoins();
  const t_vect3& CP = f_ChainPlates;
  const t_vect3& AGT = f_AftGenoaTrack;
  // Node 15 is the backstay base brought down to the level of the origin; f_origine.x serves as
  // the zero.
  for (const t_vect3& p : {t_vect3{f_BackStayBase.x, f_origine.x, f_origine.x}, f_BackStayBase, CP,
                           t_vect3{CP.x, CP.y, 0.0f}, t_vect3{AGT.x, AGT.y, 0.0f}, f_AmureAvantLuffTapeOffset,
                           f_DrisseAvantLuffTapeOffset}) {
    Allouer_Noeud(p);
  }
  // In order: both luff tape offsets, forestay, foredeck, track, sheet, the four corner marks, the
  // base level, and the line from the highest head position to the chainplates.
  for (const std::vector<std::int32_t>& ligne : std::vector<std::vector<std::int32_t>>{
           {3, 20}, {2, 21}, {7, 6}, {7, 5}, {8, 9}, {10, 0}, {3, 14}, {0, 13}, {2, 12}, {0, 11}, {4, 15}, {6, 17}}) {
    Allouer_maille(ligne);
  }
  // The sheer line visits the chainplates and the aft track end from the
  // bow aft.
  const bool railDerriere =
      produitScalaire3d(difference3d(CP, AGT), difference3d(CP, f_BottomForestay)) < 0.0f;
  // A negative product puts the aft track end on the far side of the chainplates from the bow.
  // With the defaults they lie near x = -4.91 and -3.59, so the chainplates (18) come before the
  // track end (19).
  Allouer_maille(railDerriere ? std::vector<std::int32_t>{7, 18, 19, 16} : std::vector<std::int32_t>{7, 19, 18, 16});
}

// 28 must stay the place of f_twist_corne in champIndice().
void t_tri_genois5::UpdateAngleTetiere(float p_AngleTetiereDegre) { SetParamIndice(28, p_AngleTetiereDegre * kDegre); }

// The angle is kept in the element only, so itemsDescription() does not write it.
void t_tri_genois5::UpdateAngleBordure(float p_AngleBordureDegre) { f_angleBo = p_AngleBordureDegre * kDegre; }

// Numbers start at 1 and values are in memory units, fractions and radians. f_ModeCalculCorne is
// an integer and has no number here, so the tape offset is property 29 although it is the 30th
// item of the text.
float* t_tri_genois5::champIndice(int p_index) {
  t_ptri_genois5& r = record();
  float* champs[kNbProprietes] = {
      &r.c1_MaxHoist, &r.c2_MaxHoistToFrontGenoaTrack, &r.c3_MaxHoistToAftGenoaTrack,
      &r.c4_MaxHoistToChainplatesAtDeckLevel, &r.c5_Spreader1ToChainplatesAtDeckLevel,
      &r.c6_Spreader2ToChainplatesAtDeckLevel, &r.c7_Spreader3ToChainplatesAtDeckLevel,
      &r.c8_Spreader4ToChainplatesAtDeckLevel, &r.c9_ForedeckLength, &r.c10_ForestayToChainplates,
      &r.c11_ForestayToFrontGenoaTrack, &r.c12_ForestayToAftGenoaTrack, &r.c13_ForestayToBackstayAtDeckLevel,
      &r.c14_ChainplatesOffCenterLine, &r.c15_FrontGenoaTrackOffCenterLine, &r.c16_AftGenoaTrackOffCenterLine,
      &r.c17_TackOffset, &r.c18_ClewHeightAboveDeck, &r.c19_SheerAtBow, &r.c20_SheerAtMast,
      &r.c21_SheerAtAftTrack, &r.c22_LuffReduc, &r.c23_TrackPos, &r.c24_SheetDirVert, &r.c25_SheetDirLat,
      &r.f_longueur_corne, &r.f_angle_corne, &r.f_twist_corne, &r.f_LuffTapeOffset};
  // Null tells the caller that the number names no property.
  return p_index >= 1 && p_index <= kNbProprietes ? champs[p_index - 1] : nullptr;
}
