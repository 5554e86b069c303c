#include "sail/orders/UnitGvKztRJ.h"

#include "sail/orders/ChampsRJ.h"

#include <array>

namespace {

using R = t_GvKztRJ;
using C = t_champRJ<R>;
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

t_GvKztRJ::t_GvKztRJ() {
  f_typeVoile = "Mainsail";
  raz();
}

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
  lignesMesuresGrandVoileRJ(p_dest, f_ISBOATMEASUREMENT, f_ISMEASUREDSAIL, {f_S_LUFF, f_S_LEECH, f_S_FOOT, f_S_HEAD},
                            {f_M_88, f_M_78, f_M_34, f_M_12, f_M_14});
}

t_sailEdgesMeasurements t_GvKztRJ::getSailEdgesMeasurements() const {
  if (f_ISBOATMEASUREMENT != 0) return aretesParDefautRJ();
  t_sailEdgesMeasurements a = aretesMesureesRJ(f_S_LUFF, f_S_LEECH, f_S_FOOT);
  a.headLength = f_S_HEAD;
  a.leechMode = 2;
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
  f_B_MAXLEECH = -1;
  f_B_BOOMANGLE = 90;
}

bool t_GvKztRJ::IsValid(std::string& p_errors) const {
  t_reglesRJ regle{p_errors};
  if (f_ISBOATMEASUREMENT == 1) {
    regle(f_B_P < 0.1f, "P");
    regle(f_B_E < 0.1f, "E");
    regle(-0.5f < f_B_MAXLEECH && f_B_MAXLEECH < 0.1f, "Max leech");
    regle(f_B_HEAD < 0.0005f, "Head");
  } else {
    regle(f_S_LUFF < 0.1f, "Luff");
    regle(f_S_LEECH < 0.1f, "Leech");
    regle(f_S_FOOT < 0.1f, "Foot");
    regle(f_S_HEAD < 0.0005f, "Head");
    regle(f_S_LEECHROACHCAMBER > f_S_LEECH / 2, "Leech roach camber");
    regle(f_S_LEECHROACHCAMBERPOS > f_S_LEECH, "Leech roach camber pos.");
  }
  return regle.valide && SailSpecValuesValid(p_errors);
}

void t_GvKztRJ::FillListeExcelVarsPriseCotes(std::vector<std::string>& p_stringList) const {
  nomsVariablesRJ<R>(kVariables, p_stringList);
}

t_valeurVarRJ t_GvKztRJ::GetExcelVarsPriseCotesValue(int p_indexVar) const {
  return valeurVariableRJ<R>(*this, kVariables, p_indexVar);
}
