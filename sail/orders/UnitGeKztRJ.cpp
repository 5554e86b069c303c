#include "sail/orders/UnitGeKztRJ.h"

#include "sail/orders/ChampsRJ.h"

#include <array>

namespace {

using R = t_GeKztRJ;
using C = t_champRJ<R>;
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

t_GeKztRJ::t_GeKztRJ() {
  f_typeVoile = "Genoa";
  raz();
}

void t_GeKztRJ::LoadFromNodeXML(const pugi::xml_node& p_Node) {
  t_GeKztRJ lu(*this);  // taken over only when every value converted
  lireInfosRJ<R>(lu, p_Node, kCles);
  *this = std::move(lu);
}

void t_GeKztRJ::SaveToNodeXML(pugi::xml_node p_Node) const {
  ecrireInfosRJ<R>(*this, p_Node, kCles);
  SaveSailSpecValuesToNodeXML(p_Node);
}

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
  f_poly3dFaceAvantMat.reset();
  if (p_poly3dFaceAvantMat != nullptr) f_poly3dFaceAvantMat.emplace(*p_poly3dFaceAvantMat);
}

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
    regle(f_S_FOOT < 0.1f && f_S_LPSAIL < 0.1f, "Foot/LP");
  }
  return regle.valide && SailSpecValuesValid(p_errors);
}

void t_GeKztRJ::FillListeExcelVarsPriseCotes(std::vector<std::string>& p_stringList) const {
  nomsVariablesRJ<R>(kVariables, p_stringList);
}

t_valeurVarRJ t_GeKztRJ::GetExcelVarsPriseCotesValue(int p_indexVar) const {
  return valeurVariableRJ<R>(*this, kVariables, p_indexVar);
}
