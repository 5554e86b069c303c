#pragma once
// The computations of the gauge's action kinds on the sail's mould: marks
// and actions are recorded through the shared conventions
// (UnitGaugeConventions.h). Missing names never stop a computation: its
// marks get the zero vector, no polyline or the value 0, and its action is
// recorded all the same.

#include "sail/gauge/UnitGaugeParameters.h"

#include <string>

class t_calculsGaugeMoule final : public t_calculsGauge {
 public:
  // The shortest of the geodesic and the piece of a mould curve that both
  // points lie on (the piece only when strictly shorter), with a warning
  // when the geodesic may leave the sail.
  void calculGeodesicCurveBetweenPoints(t_gaugeParameters& g, const std::string& p_nomPointDep,
                                        const std::string& p_nomPointArr, const std::string& p_nomNouvelleCourbe,
                                        int p_idActionToUpdate) override;
  // Mode "0": a percentage of the length (negative from the end); any other
  // mode: a length read in one unit and given in the other (negative from
  // the end). A value that does not read, lies beyond the curve, or a unit
  // that is no unit puts the point at the zero vector.
  void positionnerPointSurCourbe(t_gaugeParameters& g, const std::string& p_nomCourbeRef,
                                 const std::string& p_valueStr, const std::string& p_modeStr,
                                 const std::string& p_uniteRefStr, const std::string& p_uniteDestStr,
                                 const std::string& p_nomNouveauPoint, const std::string& p_nomNouvelleCourbeSub1,
                                 const std::string& p_nomNouvelleCourbeSub2, int p_idActionToUpdate) override;
  void positionnerMinimumGeoSurCourbe(t_gaugeParameters& g, const std::string& p_nomCourbeRef,
                                      const std::string& p_nomPointDep, const std::string& p_HighAccuracy,
                                      const std::string& p_nomNouvelleCourbe,
                                      const std::string& p_nomNouveauPointArrivee,
                                      const std::string& p_nomNouvelleCourbeSub1,
                                      const std::string& p_nomNouvelleCourbeSub2, int p_idActionToUpdate) override;
  // Across the reference curve at the point, to the curve to join: the
  // zero vector unless the plane cuts it exactly once.
  void projeterPointSurCourbe(t_gaugeParameters& g, const std::string& p_nomCourbeToJoin,
                              const std::string& p_nomPointRef, const std::string& p_nomCourbeRef,
                              const std::string& p_nomNouveauPoint, const std::string& p_nomNouvelleCourbe,
                              const std::string& p_nomNouvelleCourbeSub1, const std::string& p_nomNouvelleCourbeSub2,
                              int p_idActionToUpdate) override;
  void getSMW(t_gaugeParameters& g, const std::string& p_nomCourbeSMW, const std::string& p_nomPointLuff,
              const std::string& p_nomPointLeech, const std::string& p_nomNouvelleCourbeSub1Luff,
              const std::string& p_nomNouvelleCourbeSub2Luff, const std::string& p_nomNouvelleCourbeSub1Leech,
              const std::string& p_nomNouvelleCourbeSub2Leech) override;
  // The value of an arithmetic expression over the gauge's values (see
  // substituerValeursFormule), by the design parameters' own evaluator. One
  // that does not evaluate keeps 0, is flagged as an error and carries the
  // evaluator's message as its warning.
  void AjouterFormule(t_gaugeParameters& g, const std::string& p_nomFormule, const std::string& p_formule,
                      const std::string& p_outputUnit, int p_idActionToUpdate) override;
  // The point of the curve whose geodesic distance from the reference point
  // (signed by the side of the curve's mean point) is the value.
  void positionnerPointSurCourbeDistantAutrePoint(t_gaugeParameters& g, const std::string& p_nomCourbeRef,
                                                  const std::string& p_valueStr, const std::string& p_nomPointRef,
                                                  const std::string& p_uniteRefStr, const std::string& p_uniteDestStr,
                                                  const std::string& p_nomNouveauPoint,
                                                  int p_idActionToUpdate) override;
  void calculLongestGeodesic(t_gaugeParameters& g, const std::string& p_nomCourbeStart,
                             const std::string& p_nomCourbeDest, const std::string& p_nomNouvelleGeo,
                             const std::string& p_NomPointFrom, const std::string& p_NomPointDest,
                             int p_idActionToUpdate) override;
  // The angle between U1U2 and V1V2 in radians; developed ("1"): the angle
  // of the triangle whose third side is the geodesic from U2 to V2.
  void calculAngle(t_gaugeParameters& g, const std::string& p_nomU1, const std::string& p_nomU2,
                   const std::string& p_nomV1, const std::string& p_nomV2, const std::string& p_developped,
                   const std::string& p_nomAngle, int p_idActionToUpdate) override;
};

// The formula with the gauge's values put for their tags: "[Area]" and
// "[Ratio]", then every curve in list order, tagged by its name in brackets
// (as it is when it begins with "["); tags match in any letter case and
// values are written with 8 decimals and "." whatever the locale. False
// when a tag that occurs names a value that has none (a formula that did
// not evaluate).
bool substituerValeursFormule(const t_gaugeParameters& g, const std::string& p_formule, std::string& p_expression);

// "TempFormulaName", with "0" appended as long as the expression holds it.
std::string nomVariableFormule(const std::string& p_expression);
