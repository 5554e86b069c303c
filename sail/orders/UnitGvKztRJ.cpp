/*
 * Keeps one mainsail measurement record and turns it into rig text. Two tables pairing names with
 * members serve the document and the spreadsheet access. CalculateAncPoints derives the corners,
 * crane and backstay from either the boat or the sail lengths, and SaveToDES writes them out;
 * nothing computed is kept in the record. Both depend on the boom height, rake and mast width that
 * MAJInfoPositionnementGeometry stores, which are zero until it runs and again after raz. In the
 * centre plane x points forward and y up.
 */
#include "sail/orders/UnitGvKztRJ.h"

#include "geometry/vectors/VectorMath.h"
#include "sail/orders/ChampsRJ.h"
#include "sail/rigtext/BlocsDES.h"

#include <array>
#include <cmath>

namespace {

using R = t_GvKztRJ;
using C = t_champRJ<R>;
// Cast from the base class's pointer-to-member type, because the identifier is inherited and the
// rows take members of this record.
const auto kIdent = static_cast<std::string R::*>(&R::f_identificateur);

// The document keys in the order the writer writes them.
const std::array kCles{
    C{"ISBOATMEASUREMENT", &R::f_ISBOATMEASUREMENT},
    C{"ISMEASUREDSAIL", &R::f_ISMEASUREDSAIL},
    C{"COMMENT", &R::f_COMMENT},
    C{"ModeIJPE", &R::f_ModeIJPE},
    C{"identificateur", kIdent},
    C{"B_P", &R::f_B_P},
    C{"B_E", &R::f_B_E},
    C{"B_MAXLEECH", &R::f_B_MAXLEECH},
    C{"B_BOOMANGLE", &R::f_B_BOOMANGLE},
    C{"B_CLEWMARGIN", &R::f_B_CLEWMARGIN},
    C{"B_HEADMARGIN", &R::f_B_HEADMARGIN},
    C{"B_CRANE", &R::f_B_CRANE},
    C{"B_TACKBACKSTAY", &R::f_B_TACKBACKSTAY},
    C{"B_DISTPTOTOPMAST", &R::f_B_DISTPTOTOPMAST},
    C{"B_HEAD", &R::f_B_HEAD},
    C{"B_SHEETINGANGLE", &R::f_B_SHEETINGANGLE},
    C{"S_LUFF", &R::f_S_LUFF},
    C{"S_LEECH", &R::f_S_LEECH},
    C{"S_FOOT", &R::f_S_FOOT},
    C{"S_HEAD", &R::f_S_HEAD},
    C{"S_LEECHROACHCAMBER", &R::f_S_LEECHROACHCAMBER},
    C{"S_LEECHROACHCAMBERPOS", &R::f_S_LEECHROACHCAMBERPOS},
    C{"M_88", &R::f_M_88},
    C{"M_78", &R::f_M_78},
    C{"M_34", &R::f_M_34},
    C{"M_12", &R::f_M_12},
    C{"M_14", &R::f_M_14},
    C{"NomJauge", &R::f_NomJauge},
};

// The spreadsheet variables, in their own order.
const std::array kVariables{
    C{"Comment", &R::f_COMMENT},
    C{"IsBoatMeasurement", &R::f_ISBOATMEASUREMENT},
    C{"IsSailMeasurement", &R::f_ISMEASUREDSAIL},
    C{"BoatMeasurement_P", &R::f_B_P},
    C{"BoatMeasurement_E", &R::f_B_E},
    C{"BoatMeasurement_MaxLeech", &R::f_B_MAXLEECH},
    C{"BoatMeasurement_BoomAngle", &R::f_B_BOOMANGLE},
    C{"BoatMeasurement_ClewMargin", &R::f_B_CLEWMARGIN},
    C{"BoatMeasurement_HeadMargin", &R::f_B_HEADMARGIN},
    C{"BoatMeasurement_CraneLength", &R::f_B_CRANE},
    C{"BoatMeasurement_DistanceTackBackStay", &R::f_B_TACKBACKSTAY},
    C{"BoatMeasurement_DistancePMarkToTopMast", &R::f_B_DISTPTOTOPMAST},
    C{"BoatMeasurement_HeadLength", &R::f_B_HEAD},
    C{"BoatMeasurement_Sheetingangle", &R::f_B_SHEETINGANGLE},
    C{"SailMeasurement_Luff", &R::f_S_LUFF},
    C{"SailMeasurement_Leech", &R::f_S_LEECH},
    C{"SailMeasurement_Foot", &R::f_S_FOOT},
    C{"SailMeasurement_Head", &R::f_S_HEAD},
    C{"SailMeasurement_LeechRoachCamber", &R::f_S_LEECHROACHCAMBER},
    C{"SailMeasurement_LeechRoachCamberPos", &R::f_S_LEECHROACHCAMBERPOS},
    C{"MeasurementRules_Type", &R::f_NomJauge},
    C{"MeasurementRules_Head", &R::f_M_88},
    C{"MeasurementRules_Girth7/8", &R::f_M_78},
    C{"MeasurementRules_Girth3/4", &R::f_M_34},
    C{"MeasurementRules_Girth1/2", &R::f_M_12},
    C{"MeasurementRules_Girth1/4", &R::f_M_14},
    C{"ModeIJPE", &R::f_ModeIJPE},
    C{"MeasurementID", kIdent},
};

}  // namespace

// The virtual call to raz runs this class's version, even when a derived object is being built.
t_GvKztRJ::t_GvKztRJ() {
  f_typeVoile = "Mainsail";
  raz();
}

// Fields outside the table, such as the boom height and rake, survive loading because the working
// object begins as a copy of this one.
void t_GvKztRJ::LoadFromNodeXML(const pugi::xml_node& p_Node) {
  t_GvKztRJ lu(*this);  // taken over only when every value converted
  lireInfosRJ<R>(lu, p_Node, kCles);
  *this = std::move(lu);
}

void t_GvKztRJ::SaveToNodeXML(pugi::xml_node p_Node) const {
  ecrireInfosRJ<R>(*this, p_Node, kCles);
  SaveSailSpecValuesToNodeXML(p_Node);
}

void t_GvKztRJ::SaveInfoComplementaires(std::vector<std::string>& p_dest) const {
  p_dest.clear();
  p_dest.push_back("Comment: " + f_COMMENT);
  p_dest.push_back("ModeIJPE: " + entierVersChaine(f_ModeIJPE));
  p_dest.push_back("identificateur: " + f_identificateur);
  // The shared helper receives the values by position: luff, leech, foot, head, then the widths
  // from the head down. Swapping two would put a length under the wrong label.
  lignesMesuresGrandVoileRJ(p_dest, f_ISBOATMEASUREMENT, f_ISMEASUREDSAIL, {f_S_LUFF, f_S_LEECH, f_S_FOOT, f_S_HEAD},
                            {f_M_88, f_M_78, f_M_34, f_M_12, f_M_14});
}

t_sailEdgesMeasurements t_GvKztRJ::getSailEdgesMeasurements() const {
  // Boat measurements hold no sail edges, so the defaults are returned.
  if (f_ISBOATMEASUREMENT != 0) return aretesParDefautRJ();
  t_sailEdgesMeasurements a = aretesMesureesRJ(f_S_LUFF, f_S_LEECH, f_S_FOOT);
  a.headLength = f_S_HEAD;
  a.leechMode = 2;
  // The position decides whether there is a roach: below 0.001 it counts as undefined, even with a
  // camber entered.
  a.leechRoachCamberDefined = f_S_LEECHROACHCAMBERPOS >= 0.001f;
  a.leechRoachCamber = f_S_LEECHROACHCAMBER;
  a.leechRoachCamberPosition = f_S_LEECHROACHCAMBERPOS;
  return a;
}

void t_GvKztRJ::MAJInfoPositionnementGeometry(float p_BAS, float p_MastRake, float, float, float p_MastWidth, float,
                                              float, const t_polygone_3d*) {
  f_BAS = p_BAS;
  f_MastRake = p_MastRake;
  f_MastWidth = p_MastWidth;
}

// The positioning values go back to zero too, so they must be supplied again before the next
// output.
void t_GvKztRJ::raz() {
  f_COMMENT.clear();
  f_ISBOATMEASUREMENT = 1;
  f_ISMEASUREDSAIL = 0;
  f_ModeIJPE = 0;
  f_identificateur.clear();
  f_NomJauge.clear();
  for (float R::*m : {&R::f_B_P, &R::f_B_E, &R::f_B_CLEWMARGIN, &R::f_B_HEADMARGIN, &R::f_B_CRANE,
                      &R::f_B_TACKBACKSTAY, &R::f_B_DISTPTOTOPMAST, &R::f_B_HEAD, &R::f_B_SHEETINGANGLE,
                      &R::f_S_LUFF, &R::f_S_LEECH, &R::f_S_FOOT, &R::f_S_HEAD, &R::f_S_LEECHROACHCAMBER,
                      &R::f_S_LEECHROACHCAMBERPOS, &R::f_M_88, &R::f_M_78, &R::f_M_34, &R::f_M_12, &R::f_M_14,
                      &R::f_BAS, &R::f_MastRake, &R::f_MastWidth})
    this->*m = 0;
  // A negative leech asks for one computed from P, E and the boom angle, which starts square to
  // the mast.
  f_B_MAXLEECH = -1;
  f_B_BOOMANGLE = 90;
}

bool t_GvKztRJ::IsValid(std::string& p_errors) const {
  t_reglesRJ regle{p_errors};
  if (f_ISBOATMEASUREMENT == 1) {
    regle(f_B_P < 0.1f, "P");
    regle(f_B_E < 0.1f, "E");
    // Leaves a gap between the two accepted meanings: -1 passes as a request to compute the leech
    // and 12 as a length, while -0.2 and 0.05 are refused.
    regle(-0.5f < f_B_MAXLEECH && f_B_MAXLEECH < 0.1f, "Max leech");
    regle(f_B_HEAD < 0.0005f, "Head");
  } else {
    regle(f_S_LUFF < 0.1f, "Luff");
    regle(f_S_LEECH < 0.1f, "Leech");
    regle(f_S_FOOT < 0.1f, "Foot");
    regle(f_S_HEAD < 0.0005f, "Head");
    // The roach may be at most half as deep as the leech is long, and its position may not lie
    // beyond the leech: a leech of 12 allows a camber of 6 and a position of 12.
    regle(f_S_LEECHROACHCAMBER > f_S_LEECH / 2, "Leech roach camber");
    regle(f_S_LEECHROACHCAMBERPOS > f_S_LEECH, "Leech roach camber pos.");
  }
  // Specification errors are gathered only when the measurements themselves pass.
  return regle.valide && SailSpecValuesValid(p_errors);
}

void t_GvKztRJ::FillListeExcelVarsPriseCotes(std::vector<std::string>& p_stringList) const {
  nomsVariablesRJ<R>(kVariables, p_stringList);
}

// Uses the row order of kVariables, as the list of names does, so the two stay in step as long as
// both read the same table.
t_valeurVarRJ t_GvKztRJ::GetExcelVarsPriseCotesValue(int p_indexVar) const {
  return valeurVariableRJ<R>(*this, kVariables, p_indexVar);
}

// ---------------------------------------------------------------------------
// Rig output

void t_GvKztRJ::CalculateAncPoints(t_vect3& p_AncAmure, t_vect3& p_AncDrisse, t_vect3& p_AncEcoute,
                                   t_vect3& p_BasePotence, t_vect3& p_Extpotence, t_vect3& p_BasePataras) const {
  const float r = f_MastRake * kPi / 180;
  // Made unit length because distances are multiplied along it below.
  const t_vect2 m = unitaire(directionMatDES(f_MastRake));
  const t_vect2 n = perpendiculaire2d(m, true);  // aft of the mast
  // Rake carries the mast aft at boom height, and its width carries the tack further aft. Boom
  // height 2, rake 3 degrees and width 0.2 give x = -0.105 - 0.2 = -0.305.
  const t_vect2 amure{static_cast<float>(std::sin(-r) * f_BAS - f_MastWidth), f_BAS};
  const auto le = [&](const t_vect2& p, float k, const t_vect2& v) { return somme2d(p, multScalaire2d(v, k)); };
  const auto en3d = [](const t_vect2& v) { return t_vect3{v.x, v.y, 0}; };
  // The clew from the triangle luff, foot, leech: h off the luff, a down it
  // from the head.
  const auto ecoute = [&](const t_vect2& tetiere, float guindant, float bordure, float chute) {
    // With luff 12, foot 5 and leech 13, h is 5 and a is 12: the clew comes down the whole luff
    // and sits level with the tack, square to the mast.
    const float h = hauteurTriangle(guindant, bordure, chute, guindant);
    const float a = catheteDES(h, chute);
    return le(le(tetiere, -a, m), h, n);
  };
  p_AncAmure = en3d(amure);
  if (f_ISBOATMEASUREMENT == 1) {
    float chute = f_B_MAXLEECH;
    if (chute < 0) {
      // Law of cosines for the side facing the boom angle: P 12 and E 5 at 90 degrees give the
      // root of 169, so 13. A smaller angle shortens the leech. The test on the next step keeps a
      // root that is zero, negative or not a number from reaching the triangle.
      const double sousRacine = double(f_B_P) * f_B_P + double(f_B_E) * f_B_E -
                                2.0 * f_B_P * f_B_E * std::cos(f_B_BOOMANGLE * kPiDouble / 180);
      chute = sousRacine > 0 ? static_cast<float>(std::sqrt(sousRacine)) : 0.0f;
    }
    const t_vect2 tetiere = le(amure, f_B_P, m);
    const t_vect2 sommet = le(amure, f_B_P + f_B_DISTPTOTOPMAST, m);
    const t_vect2 clew = ecoute(tetiere, f_B_P, f_B_E, chute);
    // Sheeted out about the luff from the tack to the head less its margin.
    const t_vect3 axe = unitaire(difference3d(en3d(amure), en3d(le(tetiere, -f_B_HEADMARGIN, m))));
    // The axis runs along the luff, so the turn leaves the clew's distances to tack and head as
    // they were; only its sideways position and its reach aft change. An angle of 0 keeps it in
    // the centre plane.
    p_AncEcoute = rotationAutourAxe3d(en3d(amure), axe, en3d(clew), f_B_SHEETINGANGLE * kPi / 180);
    // The full hoist, without the head margin, which SaveToDES passes on separately; taking it off
    // here would count it twice.
    p_AncDrisse = en3d(tetiere);
    p_BasePotence = en3d(sommet);
    p_Extpotence = en3d(le(sommet, f_B_CRANE, n));
    // Measured level from the tack, not square to the raked mast.
    p_BasePataras = en3d(le(amure, f_B_TACKBACKSTAY, {-1, 0}));
  } else {
    const t_vect2 tetiere = le(amure, f_S_LUFF, m);
    p_AncDrisse = en3d(tetiere);
    p_AncEcoute = en3d(ecoute(tetiere, f_S_LUFF, f_S_FOOT, f_S_LEECH));
    // No crane is measured on a sail, so both its points fall on the head, and SaveToDES does not
    // write them in this case.
    p_BasePotence = p_AncDrisse;
    p_Extpotence = p_AncDrisse;
    p_BasePataras = en3d(le(amure, 1.3f * f_S_FOOT, m));
  }
}

// Opens two nested blocks: the inner one holds the anchors and cables, and the attachment geometry
// follows it inside the outer one. Each needs its own close, in that order.
void t_GvKztRJ::SaveToDES(const std::string& p_ident, std::vector<std::string>& p_stringList) {
  t_lignesDES& l = p_stringList;
  ouvrirRepereDES(l, "REF_mainsail_" + p_ident);
  ouvrirRepereDES(l, "REF_mainsail_elements");
  t_vect3 amure, drisse, ecoute, basePotence, extPotence, basePataras;
  CalculateAncPoints(amure, drisse, ecoute, basePotence, extPotence, basePataras);
  const bool bateau = f_ISBOATMEASUREMENT == 1;
  ancrageDES(l, "TackAnc", amure);
  ancrageDES(l, "HeadAnc", drisse);
  ancrageDES(l, "Clew", ecoute);
  // The cables refer to anchors by name, so the crane and backstay anchors come first, under
  // exactly those names.
  if (bateau) {
    ancrageDES(l, "CraneFwd", basePotence);
    ancrageDES(l, "CraneAft", extPotence);
    ancrageDES(l, "BackstayAnc", basePataras);
    cableDES(l, "BACKSTAY", "255,0,255", "CraneAft", "BackstayAnc");
    cableDES(l, "CRANE", "255,0,255", "CraneFwd", "CraneAft");
  }
  fermerRepereDES(l);
  // The head length comes from whichever set of measurements is in use. Margins apply to boat
  // measurements only, since a measured sail already has its real edges.
  trianguDES(l, p_ident,
             descriptionTrianguDES("TackAnc, HeadAnc, Clew,", {bateau ? f_B_HEAD : f_S_HEAD, 0, 10, 0,
                                                                bateau ? f_B_HEADMARGIN : 0.0f,
                                                                bateau ? f_B_CLEWMARGIN : 0.0f, 0, 0}));
  fermerRepereDES(l);
}
