/*
 * Keeps one genoa measurement record and turns it into rig text. Two tables pairing names with
 * members drive the document and the spreadsheet access, so a field takes part in either through
 * its table row. MAJInfoPositionnementGeometry supplies the rake, I, J and mast front face, which
 * SaveToDES needs first. SaveToDES then stores the tack, top and track points in members, and the
 * traveller methods read those members, so they depend on an earlier or running boat-measurement
 * output. Coordinates are x forward, y up and z off the centre line.
 */
#include "sail/orders/UnitGeKztRJ.h"

#include "geometry/vectors/VectorMath.h"
#include "rig/mast/Unit_Rail.h"
#include "rig/triangulation/kv_ancragesTriangu.h"
#include "sail/orders/ChampsRJ.h"
#include "sail/rigtext/BlocsDES.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using R = t_GeKztRJ;
using C = t_champRJ<R>;
// The identifier is inherited, so its address has the base class's pointer-to-member type; the
// cast gives it the type the table rows take.
const auto kIdent = static_cast<std::string R::*>(&R::f_identificateur);

// The document keys in the order the writer writes them.
const std::array kCles{
    C{"ISBOATMEASUREMENT", &R::f_ISBOATMEASUREMENT},
    C{"ISMEASUREDSAIL", &R::f_ISMEASUREDSAIL},
    C{"COMMENT", &R::f_COMMENT},
    C{"ModeIJPE", &R::f_ModeIJPE},
    C{"identificateur", kIdent},
    C{"B_DistanceMaxHoistToTackReference", &R::f_B_TopToTackRef},
    C{"B_DistanceTackToForestayDeckInt", &R::f_B_TackToForestayDeckInter},
    C{"B_TACKMARGIN", &R::f_B_TACKMARGIN},
    C{"B_HEADMARGIN", &R::f_B_HEADMARGIN},
    C{"B_TOPROLLERAFT", &R::f_B_TOPROLLERAFT},
    C{"B_TOPROLLERFWD", &R::f_B_TOPROLLERFWD},
    C{"B_TACKROLLERAFT", &R::f_B_TACKROLLERAFT},
    C{"B_TACKROLLERFWD", &R::f_B_TACKROLLERFWD},
    C{"B_CENTERLINEROLLERAFT", &R::f_B_CENTERLINEROLLERAFT},
    C{"B_CENTERLINEROLLERFWD", &R::f_B_CENTERLINEROLLERFWD},
    C{"B_HOUNDTOPDISTANCE", &R::f_B_HOUNDTOPDISTANCE},
    C{"B_SHEETINGANGLE", &R::f_B_SHEETINGANGLE},
    C{"B_ForestayDeckAttachmentHeight", &R::f_B_ForestayDeckAttachmentHeight},
    C{"B_ClewDefMode", &R::f_B_ClewDefMode},
    C{"B_ClewDefDistanceRollerToRollerFwd", &R::f_B_ClewDefDistanceRollerToRollerFwd},
    C{"B_ClewDefClewMargin", &R::f_B_ClewDefClewMargin},
    C{"B_ClewDefFoot", &R::f_B_ClewDefFoot},
    C{"B_ClewDefLP", &R::f_B_ClewDefLP},
    C{"B_ClewDefClewHeight", &R::f_B_ClewDefClewHeight},
    C{"B_ClewDefSheetDir", &R::f_B_ClewDefSheetDir},
    C{"LUFF", &R::f_S_LUFF},
    C{"LEECH", &R::f_S_LEECH},
    C{"FOOT", &R::f_S_FOOT},
    C{"LPSAIL", &R::f_S_LPSAIL},
    C{"M_LUFF", &R::f_M_LUFF},
    C{"M_LP", &R::f_M_LP},
    C{"M_HEAD_88", &R::f_M_HEAD_88},
    C{"M_78", &R::f_M_78},
    C{"M_34", &R::f_M_34},
    C{"M_12", &R::f_M_12},
    C{"M_14", &R::f_M_14},
};

// The spreadsheet variables, in their own order.
const std::array kVariables{
    C{"Comment", &R::f_COMMENT},
    C{"IsBoatMeasurement", &R::f_ISBOATMEASUREMENT},
    C{"IsSailMeasurement", &R::f_ISMEASUREDSAIL},
    C{"ModeIJPE", &R::f_ModeIJPE},
    C{"MeasurementID", kIdent},
    C{"BoatMeasurement_DistanceMaxHoistToTackReference", &R::f_B_TopToTackRef},
    C{"BoatMeasurement_DistanceTackToForestayDeckInt", &R::f_B_TackToForestayDeckInter},
    C{"BoatMeasurement_TackMargin", &R::f_B_TACKMARGIN},
    C{"BoatMeasurement_HeadMargin", &R::f_B_HEADMARGIN},
    C{"BoatMeasurement_DistanceTopFrontTrack", &R::f_B_TOPROLLERFWD},
    C{"BoatMeasurement_DistanceTopAftTrack", &R::f_B_TOPROLLERAFT},
    C{"BoatMeasurement_DistanceTackFrontTrack", &R::f_B_TACKROLLERFWD},
    C{"BoatMeasurement_DistanceTackAftTrack", &R::f_B_TACKROLLERAFT},
    C{"BoatMeasurement_DistanceBoatAxisFrontTrack", &R::f_B_CENTERLINEROLLERFWD},
    C{"BoatMeasurement_DistanceBoatAxisAftTrack", &R::f_B_CENTERLINEROLLERAFT},
    C{"BoatMeasurement_HoundTopDistance", &R::f_B_HOUNDTOPDISTANCE},
    C{"BoatMeasurement_SheetingAngle", &R::f_B_SHEETINGANGLE},
    C{"BoatMeasurement_ForestayDeckAttachmentHeight", &R::f_B_ForestayDeckAttachmentHeight},
    C{"BoatMeasurement_ClewDefinition_Mode", &R::f_B_ClewDefMode},
    C{"BoatMeasurement_ClewDefinition_DistanceRollerToFrontTrack", &R::f_B_ClewDefDistanceRollerToRollerFwd},
    C{"BoatMeasurement_ClewDefinition_ClewMargin", &R::f_B_ClewDefClewMargin},
    C{"BoatMeasurement_ClewDefinition_Foot", &R::f_B_ClewDefFoot},
    C{"BoatMeasurement_ClewDefinition_ClewHeight", &R::f_B_ClewDefClewHeight},
    C{"BoatMeasurement_ClewDefinition_SheetDir", &R::f_B_ClewDefSheetDir},
    C{"SailMeasurement_Luff", &R::f_S_LUFF},
    C{"SailMeasurement_Leech", &R::f_S_LEECH},
    C{"SailMeasurement_Foot", &R::f_S_FOOT},
    C{"SailMeasurement_LP", &R::f_S_LPSAIL},
};

}  // namespace

// The sail type is set here because raz leaves it alone. The values raz assigns, not the header's
// initialisers, are what a new record starts with.
t_GeKztRJ::t_GeKztRJ() {
  f_typeVoile = "Genoa";
  raz();
}

// Starting from a copy also carries over what the table does not name, such as the rake, I, J and
// the computed points, which the final move would otherwise wipe.
void t_GeKztRJ::LoadFromNodeXML(const pugi::xml_node& p_Node) {
  t_GeKztRJ lu(*this);  // taken over only when every value converted
  lireInfosRJ<R>(lu, p_Node, kCles);
  *this = std::move(lu);
}

void t_GeKztRJ::SaveToNodeXML(pugi::xml_node p_Node) const {
  ecrireInfosRJ<R>(*this, p_Node, kCles);
  SaveSailSpecValuesToNodeXML(p_Node);
}

// The two flags are independent: edges appear unless this is a boat measurement, rule widths only
// for a measured sail, so a record can list both, either or neither.
void t_GeKztRJ::SaveInfoComplementaires(std::vector<std::string>& p_dest) const {
  p_dest.clear();
  p_dest.push_back("Comment: " + f_COMMENT);
  p_dest.push_back("ModeIJPE: " + entierVersChaine(f_ModeIJPE));
  p_dest.push_back("identificateur: " + f_identificateur);
  if (f_ISBOATMEASUREMENT != 1) {
    p_dest.push_back("Sails measurements - Luff: " + fmtRJ(f_S_LUFF));
    p_dest.push_back("Sails measurements - Leech: " + fmtRJ(f_S_LEECH));
    p_dest.push_back("Sails measurements - Foot: " + fmtRJ(f_S_FOOT));
    p_dest.push_back("Sails measurements - Lp: " + fmtRJ(f_S_LPSAIL));
  }
  if (f_ISMEASUREDSAIL == 1) {
    p_dest.push_back("Measurement rules - Luff: " + fmtRJ(f_M_LUFF));
    p_dest.push_back("Measurement rules - Head: " + fmtRJ(f_M_HEAD_88));
    p_dest.push_back("Measurement rules - Width 7/8: " + fmtRJ(f_M_78));
    p_dest.push_back("Measurement rules - Width 3/4: " + fmtRJ(f_M_34));
    p_dest.push_back("Measurement rules - Width 1/2: " + fmtRJ(f_M_12));
    p_dest.push_back("Measurement rules - Width 1/4: " + fmtRJ(f_M_14));
  }
}

t_sailEdgesMeasurements t_GeKztRJ::getSailEdgesMeasurements() const {
  if (f_ISBOATMEASUREMENT != 0) return aretesParDefautRJ();
  t_sailEdgesMeasurements a = aretesMesureesRJ(f_S_LUFF, f_S_LEECH, f_S_FOOT);
  // A negative foot means it was not measured, so the LP takes its place and the mode says so:
  // foot -1 and LP 4.2 give mode 2 with length 4.2. A foot of exactly 0 stays a foot.
  if (f_S_FOOT < 0) {
    a.footMode = 2;
    a.footLength = f_S_LPSAIL;
  }
  return a;
}

void t_GeKztRJ::MAJInfoPositionnementGeometry(float, float p_MastRake, float p_I, float p_J, float, float, float,
                                              const t_polygone_3d* p_poly3dFaceAvantMat) {
  f_MastRake = p_MastRake;
  f_I = p_I;
  f_J = p_J;
  // Dropping the old polyline first means a null pointer leaves none, rather than the previous
  // mast's.
  f_poly3dFaceAvantMat.reset();
  if (p_poly3dFaceAvantMat != nullptr) f_poly3dFaceAvantMat.emplace(*p_poly3dFaceAvantMat);
}

// Also clears the rake, I, J and the polyline, so MAJInfoPositionnementGeometry has to run again
// before the next output. Fields whose default is not zero are set after the loop.
void t_GeKztRJ::raz() {
  f_COMMENT.clear();
  f_ISBOATMEASUREMENT = 1;
  f_ISMEASUREDSAIL = 0;
  f_ModeIJPE = 0;
  f_identificateur.clear();
  for (float R::*m : {&R::f_B_TopToTackRef, &R::f_B_TackToForestayDeckInter, &R::f_B_TOPROLLERFWD,
                      &R::f_B_TOPROLLERAFT, &R::f_B_TACKROLLERFWD, &R::f_B_TACKROLLERAFT,
                      &R::f_B_CENTERLINEROLLERFWD, &R::f_B_CENTERLINEROLLERAFT, &R::f_B_HOUNDTOPDISTANCE,
                      &R::f_B_TACKMARGIN, &R::f_B_HEADMARGIN, &R::f_B_ForestayDeckAttachmentHeight,
                      &R::f_B_SHEETINGANGLE, &R::f_B_ClewDefDistanceRollerToRollerFwd, &R::f_B_ClewDefClewMargin,
                      &R::f_B_ClewDefLP, &R::f_B_ClewDefClewHeight, &R::f_S_LUFF, &R::f_S_LEECH, &R::f_S_FOOT,
                      &R::f_S_LPSAIL, &R::f_M_LUFF, &R::f_M_LP, &R::f_M_HEAD_88, &R::f_M_78, &R::f_M_34,
                      &R::f_M_12, &R::f_M_14, &R::f_MastRake, &R::f_I, &R::f_J})
    this->*m = 0;
  f_B_ClewDefMode = 0;
  f_B_ClewDefFoot = -1;
  f_B_ClewDefSheetDir = directionEcouteParDefautRJ();
  f_poly3dFaceAvantMat.reset();
}

bool t_GeKztRJ::IsValid(std::string& p_errors) const {
  t_reglesRJ regle{p_errors};
  if (f_ISBOATMEASUREMENT == 1) {
    regle(f_B_TopToTackRef < 0.1f, "Max hoist to tack");
  } else {
    regle(f_S_LUFF < 0.1f, "Luff");
    regle(f_S_LEECH < 0.1f, "Leech");
    // One of the two is enough: foot -1 with LP 4.2 passes, while both under 0.1 fail.
    regle(f_S_FOOT < 0.1f && f_S_LPSAIL < 0.1f, "Foot/LP");
  }
  // The sail specification is checked only once the measurements pass, so its errors do not show
  // up alongside theirs.
  return regle.valide && SailSpecValuesValid(p_errors);
}

void t_GeKztRJ::FillListeExcelVarsPriseCotes(std::vector<std::string>& p_stringList) const {
  nomsVariablesRJ<R>(kVariables, p_stringList);
}

// The index counts rows of kVariables, the table that also gives the names, so reordering it
// changes what a given index returns.
t_valeurVarRJ t_GeKztRJ::GetExcelVarsPriseCotesValue(int p_indexVar) const {
  return valeurVariableRJ<R>(*this, kVariables, p_indexVar);
}

// ---------------------------------------------------------------------------
// Rig output

namespace {

t_vect3 plus3(const t_vect3& a, const t_vect3& b) { return somme3d(a, b); }
t_vect3 fois3(const t_vect3& v, float k) { return multScalaire3d(v, k); }
t_vect3 en3d(const t_vect2& v, float z = 0) { return {v.x, v.y, z}; }

constexpr float kTwistEcouteClew = 0.2617994f;  // 15 degrees
// Shared by the track computed here and the one written out, so both are divided alike.
constexpr int kNbAncragesRail = 10;
constexpr const char* kCouleurRig = "255,0,255";

}  // namespace

// Works in two passes. A first clew, with a trial margin, gives the direction of the sheet line
// from the traveller; the margin is then rescaled so that the clew stands the clew height off the
// track, and the clew is computed again. Needs the tack, top and both track ends already set by
// SaveToDES.
t_vect3 t_GeKztRJ::CalculateClewForTraveler(float p_x, float& pv_margeEcoute) const {
  t_param_ancrage_induit rail;
  rail.nom = "Track";
  rail.modeAncrageInduit = 1;
  rail.nb = kNbAncragesRail;
  rail.PtRail1 = f_AncRailAv;
  rail.PtRail2 = f_AncRailArr;
  rail.TravelerPosition = p_x;
  const t_vect3 P = t_Rail::CalculerPolygoneRail(rail).PointaDev(p_x, false, false);

  // Same values as in the attachment geometry SaveToDES writes, the twist being in radians here
  // and degrees there. Changing one side alone would make the solved clew differ from the written
  // one.
  t_ptri_ancrages r;
  r.f_longueur_corne = 0.01f;
  r.f_angle_corne = 0;
  r.f_twist_corne = 0;
  r.f_marge_Amure = f_B_TACKMARGIN;
  r.f_marge_Drisse = f_B_HEADMARGIN;
  r.f_marge_Ecoute = 0.1f;
  r.f_dirEcoute = f_B_ClewDefSheetDir;
  r.f_twistEcoute = kTwistEcouteClew;
  // Captures r by reference, so the second call sees the corrected margin.
  const auto clew = [&] {
    t_vect3 drisseAvant, amureAvant, u, drisse, amure;
    CalculerPointsGuindantAncrages(f_AncAmure, f_AncDrisse, P, {}, r, drisseAvant, amureAvant, u, drisse, amure);
    return CalculerPointEcouteAncrages(P, amure, drisse, r.f_twistEcoute, r.f_marge_Ecoute, r.f_dirEcoute, u);
  };
  const t_vect3 Q = clew();
  // The margin that lifts the clew the clew height off the track along the
  // same sheet line. A sheet along the track cannot: it keeps the clew
  // height as margin rather than dividing by zero.
  const float sinAlpha = std::sin(angleVecteurs3d(difference3d(f_AncRailArr, f_AncRailAv), difference3d(P, Q)));
  // The height is the side opposite the angle and the margin the hypotenuse: height 0.5 with the
  // sheet at 30 degrees to the track gives 0.5 / 0.5 = 1.
  float c = f_B_ClewDefClewHeight / sinAlpha;
  // The negated comparison also catches a sine that is not a number. Testing after the division is
  // fine because a float division by zero yields a non-finite value instead of stopping.
  if (!(std::fabs(sinAlpha) > 1e-6f) || !fini(c)) c = f_B_ClewDefClewHeight;
  r.f_marge_Ecoute = c;
  pv_margeEcoute = c;
  return clew();
}

// Straight distance from the clew to the tack raised by its margin. f_dichoP1 must be set first,
// as SaveToDES does before searching.
float t_GeKztRJ::FootForTraveler(float p_x) const {
  float c = 0;
  return distance3d(CalculateClewForTraveler(p_x, c), f_dichoP1);
}

// Perpendicular distance from the clew to the luff line, found by projecting the clew on it;
// f_dichoP1 and f_dichoNorm1 must describe that line beforehand.
float t_GeKztRJ::LPForTraveler(float p_x) const {
  float c = 0;
  const t_vect3 clew = CalculateClewForTraveler(p_x, c);
  return distance3d(clew, projectionPointDroite3d(clew, f_dichoP1, f_dichoNorm1));
}

void t_GeKztRJ::SaveToDES(const std::string& p_ident, std::vector<std::string>& p_stringList) {
  t_lignesDES& l = p_stringList;
  const t_vect2 mat = directionMatDES(f_MastRake);
  if (f_ISBOATMEASUREMENT != 1) {
    if (!(f_I > 0.001f && f_J > 0.001f)) return;
    const t_vect3 A{f_J, 0, 0};
    t_vect3 Hn = en3d(multScalaire2d(mat, f_I));
    if (const auto p = faceAvantCercleDES(f_poly3dFaceAvantMat, {0, 0}, f_I)) Hn = en3d(*p);
    // Half the forestay length the luff leaves free becomes the tack margin: a forestay of 12 and
    // a luff of 11 give 0.5. A luff longer than the forestay gives 0 instead of a negative margin.
    const float marge = std::max(0.0f, (distance3d(A, Hn) - f_S_LUFF) / 2);
    ouvrirRepereDES(l, "REF_ge_" + p_ident);
    ouvrirRepereDES(l, "REF_ge_elements");
    ancrageDES(l, "TackAnc", A);
    ancrageDES(l, "Hound", Hn);
    cableDES(l, "FORESTAY", kCouleurRig, "TackAnc", "Hound");
    // Seen from the tack at x = J, this point lies 15 degrees off the centre line: J = 4 puts it
    // about 1.07 to the side.
    ancrageDES(l, "Clew", {0, 0, static_cast<float>(f_J * std::tan(15 * kPiDouble / 180))});
    fermerRepereDES(l);
    trianguDES(l, p_ident, descriptionTrianguDES("TackAnc, Hound, Clew,", {0.01f, 0, 0, marge, 0, 0, 0, 15}));
    fermerRepereDES(l);
    return;
  }

  const float D = f_B_TackToForestayDeckInter;
  const float T = f_B_TopToTackRef;
  // Full forestay length, deck to hound: 0.3 below the tack, 12 of hoist and 0.2 above the top
  // give 12.5.
  const float L = D + T + f_B_HOUNDTOPDISTANCE;
  // The luff's first direction from the triangle tack, top, front of the track.
  float h = 0, a = 0;
  // The line from the tack to the track front is taken as level and running aft. Sides 5 to the
  // track, 12 to the top and 13 between those two give a = 0 and h = 12, a vertical luff.
  hauteurEtPiedDES(f_B_TACKROLLERFWD, T, f_B_TOPROLLERFWD, h, a);
  t_vect3 u = en3d(unitaire(t_vect2{-a, h}));
  const t_vect3 A{f_J, f_B_ForestayDeckAttachmentHeight, 0};
  t_vect3 Hn = plus3(A, fois3(u, L));
  // With J known, the mast decides where the hound is, at distance L from the deck attachment. The
  // mast line is tried first and the front face last, so the face wins when both meet the circle,
  // and the estimate above remains when neither does.
  if (f_J > 0.001f) {
    const t_vect2 centre{A.x, A.y};
    if (const auto p = droiteCercleHautDES(mat, centre, L)) Hn = en3d(*p);
    if (const auto p = faceAvantCercleDES(f_poly3dFaceAvantMat, centre, L)) Hn = en3d(*p);
  }
  // Taken again because the hound may have moved; the points below must lie on the final forestay.
  u = unitaire(difference3d(A, Hn));
  f_AncAmure = plus3(A, fois3(u, D));
  f_AncDrisse = plus3(A, fois3(u, D + T));
  const t_vect2 w = unitaire(t_vect2{u.x, u.y});
  const t_vect2 n = perpendiculaire2d(w, true);  // aft of the luff
  const t_vect3 amureMarge = plus3(f_AncAmure, fois3(u, f_B_TACKMARGIN));
  // Locates a track end from its measured distances to the tack and the top. Both are slanted, so
  // the offset from the centre line is removed first: 5 measured with an offset of 3 leaves 4 in
  // the centre plane. The triangle on the hoist T then gives the position along and aft of the
  // luff, and the offset returns as z.
  const auto bout = [&](float p_amure, float p_sommet, float p_axe) {
    float hb = 0, ab = 0;
    hauteurEtPiedDES(T, catheteDES(p_axe, p_amure), catheteDES(p_axe, p_sommet), hb, ab);
    const t_vect2 p = somme2d(somme2d({f_AncAmure.x, f_AncAmure.y}, multScalaire2d(w, ab)), multScalaire2d(n, hb));
    return en3d(p, p_axe);
  };
  f_AncRailAv = bout(f_B_TACKROLLERFWD, f_B_TOPROLLERFWD, f_B_CENTERLINEROLLERFWD);
  f_AncRailArr = bout(f_B_TACKROLLERAFT, f_B_TOPROLLERAFT, f_B_CENTERLINEROLLERAFT);

  float traveller = f_B_ClewDefDistanceRollerToRollerFwd;
  float margeEcoute = f_B_ClewDefClewMargin;
  // Mode 0 uses the entered traveller position and margin as they are. Mode 1 searches for the
  // foot length, and other non-zero modes for the LP.
  if (f_B_ClewDefMode != 0) {
    // The reference line has to be in place before the search, since each trial position is
    // measured against it.
    f_dichoP1 = amureMarge;
    f_dichoNorm1 = u;
    f_dichoP2 = plus3(f_AncRailAv, {0, f_B_ClewDefClewHeight, 0});
    f_dichoNorm2 = unitaire(difference3d(f_AncRailAv, f_AncRailArr));
    const bool parBordure = f_B_ClewDefMode == 1;
    const auto f = [&](float x) { return parBordure ? FootForTraveler(x) : LPForTraveler(x); };
    const float x = rechercherZero(false, true, 200, f, parBordure ? f_B_ClewDefFoot : f_B_ClewDefLP, 0.0001f, 0,
                                   0.5f).x;
    (void)CalculateClewForTraveler(x, margeEcoute);
    // The entered distance becomes an offset on the solved position, so SetTargetVarToModify still
    // shifts the traveller: 1.2 found plus 0.05 gives 1.25.
    traveller = x + f_B_ClewDefDistanceRollerToRollerFwd;
  }

  ouvrirRepereDES(l, "REF_ge_" + p_ident);
  ouvrirRepereDES(l, "REF_ge_elements");
  ancrageDES(l, "TackAnc", A);
  ancrageDES(l, "TackRef", f_AncAmure);
  ancrageDES(l, "TopRef", f_AncDrisse);
  ancrageDES(l, "Hound", Hn);
  cableDES(l, "FORESTAY", kCouleurRig, "TackAnc", "Hound");
  railDES(l, "TRACK", kCouleurRig, kNbAncragesRail, f_AncRailAv, f_AncRailArr, traveller);
  fermerRepereDES(l);
  // The reference names must match the anchors and track written above. The margin is the one from
  // the search, or the entered one in mode 0.
  trianguDES(l, p_ident,
             descriptionTrianguDES("TackRef, TopRef, TRACK,",
                                   {0.01f, 0, 0, f_B_TACKMARGIN, f_B_HEADMARGIN, margeEcoute, f_B_ClewDefSheetDir, 15},
                                   ", , ,TRACK_Traveler)"));
  fermerRepereDES(l);
}
