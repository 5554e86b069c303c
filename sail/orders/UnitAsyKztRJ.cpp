/*
 * Holds, loads, saves and draws the measurements of an asymmetric spinnaker. Two field tables
 * drive the document and spreadsheet access, so a field is read, written or listed through its
 * table entry. f_ISBOATMEASUREMENT splits the rest: a boat measurement places tack, head and clew
 * from measured distances, while a sail measurement supplies its own edge lengths and is drawn
 * from the rig's sizes. MAJInfoPositionnementGeometry has to run before SaveToDES, because the rig
 * values it stores are not in the document.
 */
#include "sail/orders/UnitAsyKztRJ.h"

#include "geometry/vectors/VectorMath.h"
#include "sail/orders/ChampsRJ.h"
#include "sail/rigtext/BlocsDES.h"

#include <array>
#include <cmath>

namespace {

using R = t_AsyKztRJ;
using C = t_champRJ<R>;
// The member is inherited, so its pointer has the base class's type; the cast gives it the R type
// that the field tables hold.
const auto kIdent = static_cast<std::string R::*>(&R::f_identificateur);

// The document keys in the order the writer writes them.
const std::array kCles{
    C{"ISBOATMEASUREMENT", &R::f_ISBOATMEASUREMENT},
    C{"ISMEASUREDSAIL", &R::f_ISMEASUREDSAIL},
    C{"COMMENT", &R::f_COMMENT},
    C{"ModeIJPE", &R::f_ModeIJPE},
    C{"identificateur", kIdent},
    C{"B_TACKHEADDIST", &R::f_distamuredrisse},
    C{"B_CLEWHEADDIST", &R::f_distpouliedrisse},
    C{"B_CLEWTACKDIST", &R::f_distpoulieamure},
    C{"B_CLEWBOATCENTERLINEDIST", &R::f_distpoulieBoatCenterLine},
    C{"B_HEADLENGTH", &R::f_TetiereLongueur},
    C{"B_HEADANGLE", &R::f_TetiereAngle},
    C{"B_HEADTWIST", &R::f_TetiereTwist},
    C{"B_TACKMARGIN", &R::f_MargeAmure},
    C{"B_HEADMARGIN", &R::f_MargeDrisse},
    C{"B_CLEWMARGIN", &R::f_MargeEcoute},
    C{"B_CLEWDEFINITIONMODE", &R::f_ClewDefinitionMode},
    C{"B_CLEWDEFINITIONSAILAREA", &R::f_ClewDefinitionSurface},
    C{"B_CLEWDEFINITIONFOOTLENGTH", &R::f_ClewDefinitionFootLength},
    C{"B_CLEWDIR", &R::f_directionEcoute},
    C{"B_CLEWANGLE", &R::f_angleEcoute},
    C{"LUFF", &R::f_S_LUFF},
    C{"LEECH", &R::f_S_LEECH},
    C{"FOOT", &R::f_S_FOOT},
};

// The spreadsheet variables, in their own order.
const std::array kVariables{
    C{"Comment", &R::f_COMMENT},
    C{"MeasurementID", kIdent},
    C{"IsBoatMeasurement", &R::f_ISBOATMEASUREMENT},
    C{"IsSailMeasurement", &R::f_ISMEASUREDSAIL},
    C{"BoatMeasurement_DistanceTackTop", &R::f_distamuredrisse},
    C{"BoatMeasurement_DistanceClewBlockTop", &R::f_distpouliedrisse},
    C{"BoatMeasurement_DistanceclewBlockTack", &R::f_distpoulieamure},
    C{"BoatMeasurement_DistanceclewBlockBoatCenterLine", &R::f_distpoulieBoatCenterLine},
    C{"BoatMeasurement_HeadLength", &R::f_TetiereLongueur},
    C{"BoatMeasurement_HeadAngle", &R::f_TetiereAngle},
    C{"BoatMeasurement_HeadTwist", &R::f_TetiereTwist},
    C{"BoatMeasurement_TackMargin", &R::f_MargeAmure},
    C{"BoatMeasurement_HeadMargin", &R::f_MargeDrisse},
    C{"BoatMeasurement_ClewMargin", &R::f_MargeEcoute},
    C{"BoatMeasurement_ClewDefinitionMode", &R::f_ClewDefinitionMode},
    C{"BoatMeasurement_ClewDefinitionSailArea", &R::f_ClewDefinitionSurface},
    C{"BoatMeasurement_ClewDefinitionFootLength", &R::f_ClewDefinitionFootLength},
    C{"BoatMeasurement_ClewVerticalDirection", &R::f_directionEcoute},
    C{"BoatMeasurement_ClewLateralAngle", &R::f_angleEcoute},
    C{"SailMeasurement_Luff", &R::f_S_LUFF},
    C{"SailMeasurement_Leech", &R::f_S_LEECH},
    C{"SailMeasurement_Foot", &R::f_S_FOOT},
    C{"ModeIJPE", &R::f_ModeIJPE},
};

}  // namespace

t_AsyKztRJ::t_AsyKztRJ() {
  f_typeVoile = "Asy";
  // The call resolves to this class's own raz, which leaves the type text set above untouched.
  raz();
}

float t_AsyKztRJ::GetTargetParameterValue() const {
  if (f_ClewDefinitionMode == 0) return f_ClewDefinitionSurface;
  if (f_ClewDefinitionMode == 1) return f_ClewDefinitionFootLength;
  // Any other mode has no target value.
  return 0;
}

void t_AsyKztRJ::LoadFromNodeXML(const pugi::xml_node& p_Node) {
  // The copy also means that a key absent from the document keeps the record's present value
  // instead of going back to a default. Call raz first when a fresh record is wanted.
  t_AsyKztRJ lu(*this);  // taken over only when every value converted
  lireInfosRJ<R>(lu, p_Node, kCles);
  *this = std::move(lu);
}

void t_AsyKztRJ::SaveToNodeXML(pugi::xml_node p_Node) const {
  // This empties the node first, so the sail-specification values must be added after it or they
  // would be removed.
  ecrireInfosRJ<R>(*this, p_Node, kCles);
  SaveSailSpecValuesToNodeXML(p_Node);
}

void t_AsyKztRJ::SaveInfoComplementaires(std::vector<std::string>& p_dest) const {
  p_dest.clear();
  p_dest.push_back("Commentaire : " + f_COMMENT);
  p_dest.push_back("ISBOATMEASUREMENT : " + entierVersChaine(f_ISBOATMEASUREMENT));
  p_dest.push_back("ISMEASUREDSAIL : " + entierVersChaine(f_ISMEASUREDSAIL));
  p_dest.push_back("ModeIJPE : " + entierVersChaine(f_ModeIJPE));
  p_dest.push_back("MeasurementID : " + f_identificateur);
}

// A boat measurement has no edges of its own yet, so it gives the default set; the three sail
// lengths count only when the flag is 0.
t_sailEdgesMeasurements t_AsyKztRJ::getSailEdgesMeasurements() const {
  if (f_ISBOATMEASUREMENT != 0) return aretesParDefautRJ();
  return aretesMesureesRJ(f_S_LUFF, f_S_LEECH, f_S_FOOT);
}

void t_AsyKztRJ::MAJInfoPositionnementGeometry(float, float p_MastRake, float p_I, float p_J, float p_MastWidth,
                                               float p_I2, float p_J2, const t_polygone_3d* p_poly3dFaceAvantMat) {
  f_MastRake = p_MastRake;
  f_MastWidth = p_MastWidth;
  f_J = p_J;
  // A spinnaker size under 0.001 counts as not given. With p_I2 = 0 and p_I = 12, f_I2 becomes 12;
  // if both are near zero, p_I2 is kept and SaveToDES may then have nothing to draw.
  f_I2 = (p_I2 < 0.001f && p_I > 0.001f) ? p_I : p_I2;
  f_J2 = (p_J2 < 0.001f && p_J > 0.001f) ? p_J : p_J2;
  // Cleared first, so a null pointer leaves no polyline from an earlier call. The emplace makes a
  // copy, and the caller's polyline need not live on.
  f_poly3dFaceAvantMat.reset();
  if (p_poly3dFaceAvantMat != nullptr) f_poly3dFaceAvantMat.emplace(*p_poly3dFaceAvantMat);
}

// Resets the measurements and also the rig values, so MAJInfoPositionnementGeometry has to be
// called again before drawing. A field added to the class must be added here too, since this does
// not go through the key table.
void t_AsyKztRJ::raz() {
  for (float R::*m : {&R::f_distamuredrisse, &R::f_distpouliedrisse, &R::f_distpoulieamure,
                      &R::f_distpoulieBoatCenterLine, &R::f_TetiereAngle, &R::f_TetiereTwist, &R::f_MargeAmure,
                      &R::f_MargeDrisse, &R::f_ClewDefinitionSurface, &R::f_ClewDefinitionFootLength, &R::f_S_LUFF,
                      &R::f_S_LEECH, &R::f_S_FOOT, &R::f_MastRake, &R::f_MastWidth, &R::f_J, &R::f_I2, &R::f_J2})
    this->*m = 0;
  f_TetiereLongueur = 0.03f;
  // The clew margin is the value the outer adjustment varies, so this is where its search starts
  // on a fresh record.
  f_MargeEcoute = 3.8f;
  f_ClewDefinitionMode = 0;
  f_directionEcoute = directionEcouteParDefautRJ();
  // 30 degrees in radians; SaveToDES converts it back to degrees.
  f_angleEcoute = 0.5235988f;
  f_COMMENT.clear();
  f_identificateur.clear();
  f_ISBOATMEASUREMENT = 1;
  f_ISMEASUREDSAIL = 1;
  f_ModeIJPE = 0;
  f_poly3dFaceAvantMat.reset();
}

bool t_AsyKztRJ::IsValid(std::string& p_errors) const { return SailSpecValuesValid(p_errors); }

void t_AsyKztRJ::FillListeExcelVarsPriseCotes(std::vector<std::string>& p_stringList) const {
  nomsVariablesRJ<R>(kVariables, p_stringList);
}

// An index outside the table gives an empty text, not an error.
t_valeurVarRJ t_AsyKztRJ::GetExcelVarsPriseCotesValue(int p_indexVar) const {
  return valeurVariableRJ<R>(*this, kVariables, p_indexVar);
}

void t_AsyKztRJ::SaveToDES(const std::string& p_ident, std::vector<std::string>& p_stringList) {
  t_lignesDES& l = p_stringList;
  const t_vect2 amure{f_J2, 0};
  const t_vect2 mat = directionMatDES(f_MastRake);
  const auto en3d = [](const t_vect2& v, float z = 0) { return t_vect3{v.x, v.y, z}; };
  // Shared by both kinds of measurement. The anchors and bowsprit go in an inner frame, closed
  // before the attachment geometry is written in the outer one, so the two closing calls must stay
  // paired with the two openings.
  const auto sortie = [&](const t_vect2& tetiere, const t_vect3& clew, const std::string& description) {
    ouvrirRepereDES(l, "REF_asygen" + p_ident);
    ouvrirRepereDES(l, "REF_asygen_elements");
    ancrageDES(l, "Tack", en3d(amure));
    ancrageDES(l, "Head", en3d(tetiere));
    ancrageDES(l, "Clew", clew);
    beaupreDES(l, {f_J, 0, 0}, {f_J2, 0, 0}, f_MastWidth);
    fermerRepereDES(l);
    trianguDES(l, p_ident, description);
    fermerRepereDES(l);
  };
  if (f_ISBOATMEASUREMENT == 1) {
    const float TH = f_distamuredrisse;
    const float axe = f_distpoulieBoatCenterLine;
    // The block's distances seen in the centre plane.
    const bool horsAxe = axe >= 1e-6f;
    // With the block 3 off the centreline and 5 from the tack, its distance in the centre plane is
    // 4. A block on the centreline keeps its measured distances.
    const float dA = horsAxe ? catheteDES(axe, f_distpoulieamure) : f_distpoulieamure;
    const float dD = horsAxe ? catheteDES(axe, f_distpouliedrisse) : f_distpouliedrisse;
    // First guess for the head, with the tack-to-clew side taken as level. For TH = 5, dA = 6 and
    // dD = 5 the height over dA is 4, so the head lies 3 behind the tack and 4 above it.
    const float h1 = hauteurTriangle(TH, dA, dD, dA);
    t_vect2 tetiere = somme2d(amure, {-catheteDES(h1, TH), h1});
    if (f_J2 > 0.001f)
      if (const auto p = droiteCercleHautDES(mat, amure, TH)) tetiere = *p;
    // Worked out after the head is final: moving the head onto the mast line turns the luff, and
    // the clew must turn with it.
    const t_vect2 lu = unitaire(difference2d(amure, tetiere));
    const t_vect2 q = perpendiculaire2d(lu, true);
    // The same triangle, now with the luff as base. For sides 5, 6 and 5 the height is 4.8, and
    // its foot lies 3.6 along the luff from the tack.
    const float h2 = hauteurTriangle(TH, dA, dD, TH);
    const t_vect2 poulie = somme2d(somme2d(amure, multScalaire2d(lu, catheteDES(h2, dA))), multScalaire2d(q, h2));
    sortie(tetiere, en3d(poulie, axe),
           descriptionTrianguDES("Tack, Head, Clew, ",
                                 {f_TetiereLongueur, f_TetiereAngle, f_TetiereTwist, f_MargeAmure, f_MargeDrisse,
                                  f_MargeEcoute, f_directionEcoute, f_angleEcoute * 180 / kPi}));
    return;
  }
  // Without both rig sizes nothing is appended, not even an empty frame.
  if (!(f_I2 > 0.001f && f_J2 > 0.001f)) return;
  t_vect2 tetiere = multScalaire2d(mat, f_I2);
  // The head goes on the mast's front face at distance f_I2 from the origin when such a point is
  // found; otherwise it stays on the raked straight line.
  if (const auto p = faceAvantCercleDES(f_poly3dFaceAvantMat, {0, 0}, f_I2)) tetiere = *p;
  // The clew is set beside the mast foot, 20 degrees off the centreline as seen from the tack:
  // f_J2 = 10 puts it 3.64 to the side.
  sortie(tetiere, {0, 0, static_cast<float>(f_J2 * std::tan(20 * kPiDouble / 180))},
         descriptionTrianguDES("Tack, Head, Clew, ", {0.01f, 0, 0, 0, 0, 0, 0, 20}));
}
