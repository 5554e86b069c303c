// The gauge: fixed marks, replay, values, and the computations' entry points.
#include "sail/gauge/UnitGaugeParameters.h"

#include "geometry/vectors/VectorMath.h"
#include "sail/gauge/TableTypesActions.h"

#include <algorithm>
#include <cmath>

namespace {

// Keeps a gauge in step with its sail: update drops the marks, builds the named corners and edges,
// then replays the recorded actions, which find those marks by name. The replay goes through the
// table of action kinds to the computations object, while the forwarding methods at the end give
// callers the same computations with an action index of their choice. The actions are the lasting
// recipe and the marks its result, so the marks can be rebuilt at any time. Values are then read
// back by name or from a curve, as sail area, side ratio, curve length or formula result.
t_markagePoint pointFixe(const char* nom, const t_vect3& position) {
  t_markagePoint p;
  p.Nom = nom;
  p.Position = position;
  p.Dessiner = false;
  return p;
}

// The two end names are stored twice, as departure and arrival and in the list of associated
// points. The second place is where getListNomCourbeAssociesAuPoint looks, so a corner finds its
// edges there.
t_markageCourbe courbeFixe(const char* nom, t_polygone_3d polygone, const char* dep, const char* arr) {
  t_markageCourbe c;
  c.Nom = nom;
  c.Polygone = std::make_shared<t_polygone_3d>(std::move(polygone));
  c.NomPointDep = dep;
  c.NomPointArr = arr;
  c.NomsPointsAssocies = std::make_shared<std::vector<std::string>>(std::vector<std::string>{dep, arr});
  c.Dessiner = true;
  c.IsCourbeSurMoule = true;
  return c;
}

// Accepts the bare name and the same name in square brackets.
bool nomValeurVoile(const std::string& nom, const char* valeur) {
  return nom == valeur || nom == std::string("[") + valeur + "]";
}

// The leech through the battens' leech points: geodesics from the clew to
// the first batten, between battens, and from the last one to the aft head
// corner. Each geodesic but the last leaves out its end point (the next one
// starts there); one that fails adds nothing.
t_polygone_3d chaineChute(const t_voileGauge& v, t_planTravailGauge& plan, const std::vector<float>& positions) {
  // The positions are followed in the order given and are not sorted here, so they must run from
  // the clew to the head for the chain to advance along the leech.
  const t_polygone_3d chute = v.Polygone_chute();
  std::vector<t_vect3> etapes{v.Pt_Chute_a(0)};
  // With an empty leech there is nothing to place battens on, and the chain is a single geodesic
  // from clew to aft head corner.
  if (chute.Count() > 0) {
    for (const float pos : positions) {
      int avant = 0;
      etapes.push_back(chute.TrouvePointAPos(pos, 0, chute.Count() - 1, avant));
    }
  }
  etapes.push_back(v.Pt_Chute_a(1));
  t_polygone_3d l;
  const auto recherche = plan.nouvelleRecherche();
  for (std::size_t k = 0; k + 1 < etapes.size(); ++k) {
    const auto geo = recherche->geodesic(etapes[k], etapes[k + 1]);
    if (!geo) continue;
    // With one batten there are three steps and two geodesics: k = 0 is not the last, k = 1 is, as
    // 1 + 2 equals 3.
    const bool derniere = k + 2 == etapes.size();
    // The batten point shared by two geodesics would otherwise appear twice in the chain.
    const int n = derniere ? geo->Count() : geo->Count() - 1;
    for (int i = 0; i < n; ++i) l.ajouter((*geo)[i]);
  }
  return l;
}

// The final leech: the root zone's outline from the point nearest the clew
// to the point nearest the aft head corner.
t_polygone_3d chuteFinale(const t_polygone_3d& contour, const t_triangle& tri) {
  t_polygone_3d f;
  int i1 = contour.trouveIndicePointPlusProche(tri.ecoute);
  const int i2 = contour.trouveIndicePointPlusProche(tri.corne);
  // A negative index means no nearest point was found, and the result stays empty.
  if (i1 < 0 || i2 < 0) return f;
  // The walk below only goes up in index, so a clew found on the outline's last point is taken at
  // index 0. With 10 points, 9 becomes 0; left at 9, the loop could add one point at most.
  if (i1 == contour.Count() - 1) i1 = 0;
  // Both end points are included. The outline is expected to run from clew to head in rising
  // index; a start beyond the end gives an empty curve.
  for (int i = i1; i <= i2; ++i) f.ajouter(contour[i]);
  return f;
}

}  // namespace

// The computations are stored before update runs, because update reads f_calculs to decide whether
// it can replay.
t_gaugeParameters::t_gaugeParameters(const t_voileGauge* p_voile, std::unique_ptr<t_calculsGauge> p_calculs)
    : f_calculs(std::move(p_calculs)) {
  update(p_voile);
}

t_gaugeParameters::t_gaugeParameters(const t_voileGauge* p_voile, std::unique_ptr<t_calculsGauge> p_calculs,
                                     t_liste_actions p_listeActions)
    : t_gaugeParameters(p_voile, std::move(p_calculs)) {
  // The delegated constructor has already run update, so these actions are stored but not yet
  // replayed. Their marks appear at the next update.
  f_actions = std::move(p_listeActions);
}

t_gaugeParameters::~t_gaugeParameters() = default;

// Starting point for a new or changed sail. The sail is kept as a plain pointer and read again
// later for area, ratio and head length, so it must outlive its use here or be replaced by another
// update. The recorded actions are kept even when the sail is null.
void t_gaugeParameters::update(const t_voileGauge* p_voileSk) {
  f_voileSk = p_voileSk;
  f_markagesPoints.vider();
  f_markagesCourbes.vider();
  f_planDeCoupeTempRef.reset();
  // Without a sail the gauge is left with no marks and no work plan, and nothing is replayed.
  if (!f_voileSk) return;
  // The order matters from here: the fixed marks need the work plan for the battened leech, and
  // the actions need the fixed marks.
  f_planDeCoupeTempRef = f_voileSk->creerPlanTravail();
  construireMarquesFixes();
  loadActionList();
}

void t_gaugeParameters::construireMarquesFixes() {
  const t_voileGauge& v = *f_voileSk;
  std::vector<float> lattes = v.positionsChuteLattes();
  // Negative positions are dropped before the test below, so a sail whose positions are all
  // negative is treated as one without battens.
  std::erase_if(lattes, [](float p) { return p < 0; });
  t_polygone_3d chute;
  t_polygone_3d finale;
  // Battens and a work plan are both needed for the geodesic chain. Otherwise the leech and the
  // final leech are both the sail's own leech curve.
  if (!lattes.empty() && f_planDeCoupeTempRef) {
    chute = chaineChute(v, *f_planDeCoupeTempRef, lattes);
    finale = chuteFinale(f_planDeCoupeTempRef->contourRacine(), v.triangle());
  } else {
    chute = v.Polygone_chute();
    finale = v.Polygone_chute();
  }
  // Writing at index Count() puts each mark after the last one. The corners use the same names
  // that the edges below give as their ends.
  f_markagesPoints.SET_element(f_markagesPoints.Count(), pointFixe(kGaugeTack, v.Pt_Guindant_a(0)));
  f_markagesPoints.SET_element(f_markagesPoints.Count(), pointFixe(kGaugeClew, v.Pt_Chute_a(0)));
  f_markagesPoints.SET_element(f_markagesPoints.Count(), pointFixe(kGaugeHeadFwd, v.Pt_Guindant_a(1)));
  f_markagesPoints.SET_element(f_markagesPoints.Count(), pointFixe(kGaugeHeadAft, v.Pt_Chute_a(1)));
  auto ajouter = [this](t_markageCourbe c) { f_markagesCourbes.SET_element(f_markagesCourbes.Count(), c); };
  ajouter(courbeFixe(kGaugeLuff, v.Polygone_guindant(), kGaugeTack, kGaugeHeadFwd));
  ajouter(courbeFixe(kGaugeLeech, std::move(chute), kGaugeClew, kGaugeHeadAft));
  // The mould leech is read afresh from the sail, so it keeps the plain curve even when the leech
  // above was chained through the battens.
  ajouter(courbeFixe(kGaugeLeechMould, v.Polygone_chute(), kGaugeClew, kGaugeHeadAft));
  ajouter(courbeFixe(kGaugeLeechFinal, std::move(finale), kGaugeClew, kGaugeHeadAft));
  ajouter(courbeFixe(kGaugeFoot, v.Polygone_bordure(), kGaugeTack, kGaugeClew));
  ajouter(courbeFixe(kGaugeHead, v.Polygone_corne(), kGaugeHeadFwd, kGaugeHeadAft));
}

void t_gaugeParameters::loadActionList() {
  // Without computations nothing can run: the actions stay as recorded.
  if (!f_calculs) return;
  // The loop must run over a copy, since f_actions is emptied and filled again while the actions
  // are executed.
  const t_liste_actions copie = f_actions;
  f_actions.vider();
  try {
    // Recorded order is kept because an action may use a point or curve that an earlier one made.
    for (int k = 0; k < copie.Count(); ++k) executerAction(copie[k]);
  } catch (...) {
    // A computation that fails must not cost the gauge its recipe.
    f_actions = copie;
    // The action list is whole again, but marks made before the failure remain, so the caller
    // learns of a partly built gauge through the exception.
    throw;
  }
}

// Runs one recorded action, or puts it back in the list unrun when it cannot be executed.
void t_gaugeParameters::executerAction(const t_actionGauge& p_action) {
  if (!f_calculs || !actionComplete(p_action)) {
    // Nothing to run it with, or only an edited file made it: it is kept as
    // recorded.
    f_actions.AddAction(p_action.TypesAction, p_action.Liste_input, p_action.Liste_output);
    return;
  }
  // actionComplete has already bounded the kind and the list sizes, which the table lookup and the
  // row's function rely on.
  ligneTypeAction(p_action.TypesAction).executer(calculs(), *this, p_action);
}

// Single access point to the computations. A gauge built without them can still load, save and
// keep actions, but a direct call to one of the computation methods below ends in this exception.
t_calculsGauge& t_gaugeParameters::calculs() {
  if (!f_calculs) throw std::logic_error("This gauge has no computations to run its actions");
  return *f_calculs;
}

// Clears the recipe, the marks, the chosen names, the adjustments and the selections. The sail,
// the work plan and the computations stay, so a later update brings the fixed marks back.
void t_gaugeParameters::viderGauge() {
  f_actions.vider();
  f_markagesPoints.vider();
  f_markagesCourbes.vider();
  f_nomsPolygoneUsedForGauge.clear();
  f_nomsPointsUsedForGauge.clear();
  f_defaultMRulesAjustementList.vider();
  f_indicesPointsSelectionnes.vider();
  f_indicesCourbesSelectionnes.vider();
  f_indicesActionsSelectionnes.vider();
}

// For callers with no use for the warning: same result, with the warning text dropped.
bool t_gaugeParameters::RetourneValeurGauge(const t_markageCourbe* p_courbe, const std::string& p_nomValeur,
                                            float& p_value, t_TypeMesure& p_TypeMesure,
                                            std::string& p_FormulaUnit) const {
  std::string warning;
  return RetourneValeurGauge(p_courbe, p_nomValeur, p_value, p_TypeMesure, p_FormulaUnit, warning);
}

// Tries area and ratio first, then the curve of that name, unless the caller supplies a curve. A
// curve with a polygon gives its length, one without gives its formula result. False means an
// unknown name or a formula in error, with a value of 0.
bool t_gaugeParameters::RetourneValeurGauge(const t_markageCourbe* p_courbe, const std::string& p_nomValeur,
                                            float& p_value, t_TypeMesure& p_TypeMesure, std::string& p_FormulaUnit,
                                            std::string& p_warning) const {
  // Length is the default kind of measure, and the polygon branch below relies on it without
  // setting it again.
  p_TypeMesure = TM_LONGUEUR;
  p_FormulaUnit.clear();
  p_warning.clear();
  // Tested before the curve lookup, so a curve with one of these names cannot hide the sail's own
  // value when asked for by name.
  if (!p_courbe && nomValeurVoile(p_nomValeur, kGaugeArea)) {
    // Without a sail the area is 0 and the call still succeeds; the return value does not tell the
    // two cases apart.
    p_value = f_voileSk ? f_voileSk->superficie() : 0;
    p_TypeMesure = TM_SURFACE;
    return true;
  }
  if (!p_courbe && nomValeurVoile(p_nomValeur, kGaugeRatio)) {
    p_value = 0;
    if (f_voileSk) {
      const t_triangle t = f_voileSk->triangle();
      // Distance from amure to drisse over distance from amure to ecoute: 20 and 5 give 4, with no
      // unit.
      p_value = distance3d(t.amure, t.drisse) / distance3d(t.amure, t.ecoute);
    }
    p_TypeMesure = TM_SANSUNITE;
    return true;
  }
  // Declared outside the block because p_courbe points to it until the end of the method.
  t_markageCourbe trouvee;
  if (!p_courbe) {
    bool erreur = false;
    trouvee = f_markagesCourbes.GetMarkageCourbe(p_nomValeur, erreur);
    if (erreur) {
      p_value = 0;
      p_TypeMesure = TM_SANSUNITE;
      return false;
    }
    p_courbe = &trouvee;
  }
  if (p_courbe->Polygone) {
    p_value = p_courbe->Polygone->longueur_dev();
    p_warning = p_courbe->Warning;
    // The name passed in decides, not the curve's own name, so a caller that supplies the head
    // curve must also pass its name to get the signed length.
    if (p_nomValeur == kGaugeHead && f_voileSk) {
      // Negative when the aft head corner lies forward of the head point.
      const t_triangle t = f_voileSk->triangle();
      const t_vect3 ah = difference3d(t.amure, t.drisse);
      // The normal n of the sail triangle, crossed with the luff direction, gives w, which lies in
      // the triangle's plane at right angles to the luff and on the clew's side. Take the tack at
      // (0,0), the head at (0,10) and the clew at (5,0): an aft head corner at (-0.1,10) lies
      // against w, the product is negative and the length changes sign.
      t_vect3 n = produitVectoriel3d(ah, difference3d(t.amure, t.ecoute));
      normerVect3(n);
      const t_vect3 w = produitVectoriel3d(n, ah);
      if (produitScalaire3d(w, difference3d(t.drisse, t.corne)) < 0) p_value = -p_value;
    }
    return true;
  }
  // On a formula error the value is 0, but its measure kind, unit and warning are still handed
  // back.
  p_value = p_courbe->FormulaErreur ? 0 : p_courbe->FormulaValue;
  p_TypeMesure = p_courbe->FormulaTypeMesure;
  p_FormulaUnit = p_courbe->FormulaUnit;
  p_warning = p_courbe->Warning;
  return !p_courbe->FormulaErreur;
}

// A given mark wins and its name is then ignored. When the lookup by name fails the result is the
// zero vector, which could also be a real position, so p_error must be read.
t_vect3 t_gaugeParameters::RetournePoint(const t_markagePoint* p_markagePoint, const std::string& p_nomPoint,
                                         bool& p_error) const {
  p_error = false;
  if (p_markagePoint) return p_markagePoint->Position;
  const t_markagePoint p = f_markagesPoints.GetMarkagePoint(p_nomPoint, p_error);
  return p_error ? t_vect3{} : p.Position;
}

namespace {

// Takes the names by value and returns them unchanged, so that a setter can check and store in one
// step.
std::vector<std::string> nomsVerifies(std::vector<std::string> p_noms) {
  for (const auto& n : p_noms) {
    const std::string interdit = texteInterditGauge(n);
    if (!interdit.empty()) {
      throw ErreurGauge("The gauge name \"" + n + "\" holds " + interdit + ", which the gauge file cannot hold");
    }
  }
  return p_noms;
}

}  // namespace

void t_gaugeParameters::setNomsPolygoneUsedForGauge(std::vector<std::string> p_noms) {
  // The check finishes before the assignment, so a refused name leaves the previous list
  // untouched. A name such as "A<B" would come back from the file as two names.
  f_nomsPolygoneUsedForGauge = nomsVerifies(std::move(p_noms));
}

void t_gaugeParameters::setNomsPointsUsedForGauge(std::vector<std::string> p_noms) {
  // Same check as for the curves, since both lists are written with the same separator.
  f_nomsPointsUsedForGauge = nomsVerifies(std::move(p_noms));
}

// ---------------------------------------------------------------------------
// The computations

void t_gaugeParameters::calculGeodesicCurveBetweenPoints(const std::string& p_nomPointDep,
                                                         const std::string& p_nomPointArr,
                                                         const std::string& p_nomNouvelleCourbe,
                                                         int p_idActionToUpdate) {
  // Like the methods that follow, this adds the gauge itself as first argument so that the
  // computation can work on its marks and actions. Replay does not pass here: the table calls the
  // computations directly.
  calculs().calculGeodesicCurveBetweenPoints(*this, p_nomPointDep, p_nomPointArr, p_nomNouvelleCourbe,
                                             p_idActionToUpdate);
}

// The position, mode and units are texts, in the form in which actions record them. Mode "0" is
// described as a percentage of the curve, other modes as a length in p_uniteRefStr, and a minus
// sign in p_valueStr means from the end.
void t_gaugeParameters::positionnerPointSurCourbe(const std::string& p_nomCourbeRef, const std::string& p_valueStr,
                                                  const std::string& p_modeStr, const std::string& p_uniteRefStr,
                                                  const std::string& p_uniteDestStr,
                                                  const std::string& p_nomNouveauPoint,
                                                  const std::string& p_nomNouvelleCourbeSub1,
                                                  const std::string& p_nomNouvelleCourbeSub2,
                                                  int p_idActionToUpdate) {
  calculs().positionnerPointSurCourbe(*this, p_nomCourbeRef, p_valueStr, p_modeStr, p_uniteRefStr, p_uniteDestStr,
                                      p_nomNouveauPoint, p_nomNouvelleCourbeSub1, p_nomNouvelleCourbeSub2,
                                      p_idActionToUpdate);
}

// The reference curve comes before the starting point, as in the recorded inputs. p_HighAccuracy
// is a text flag too; a replayed action that lacks it passes "0".
void t_gaugeParameters::positionnerMinimumGeoSurCourbe(const std::string& p_nomCourbeRef,
                                                       const std::string& p_nomPointDep,
                                                       const std::string& p_HighAccuracy,
                                                       const std::string& p_nomNouvelleCourbe,
                                                       const std::string& p_nomNouveauPointArrivee,
                                                       const std::string& p_nomNouvelleCourbeSub1,
                                                       const std::string& p_nomNouvelleCourbeSub2,
                                                       int p_idActionToUpdate) {
  calculs().positionnerMinimumGeoSurCourbe(*this, p_nomCourbeRef, p_nomPointDep, p_HighAccuracy, p_nomNouvelleCourbe,
                                           p_nomNouveauPointArrivee, p_nomNouvelleCourbeSub1, p_nomNouvelleCourbeSub2,
                                           p_idActionToUpdate);
}

// Two curves of different roles: p_nomCourbeToJoin receives the projection, and p_nomCourbeRef is
// the one the point is projected from. Swapping them still compiles, as both are plain texts.
void t_gaugeParameters::projeterPointSurCourbe(const std::string& p_nomCourbeToJoin, const std::string& p_nomPointRef,
                                               const std::string& p_nomCourbeRef, const std::string& p_nomNouveauPoint,
                                               const std::string& p_nomNouvelleCourbe,
                                               const std::string& p_nomNouvelleCourbeSub1,
                                               const std::string& p_nomNouvelleCourbeSub2, int p_idActionToUpdate) {
  calculs().projeterPointSurCourbe(*this, p_nomCourbeToJoin, p_nomPointRef, p_nomCourbeRef, p_nomNouveauPoint,
                                   p_nomNouvelleCourbe, p_nomNouvelleCourbeSub1, p_nomNouvelleCourbeSub2,
                                   p_idActionToUpdate);
}

// Takes no action index, unlike its neighbours. On replay the names come from constants, with
// sub-curves named after their two end points, and not from the recorded action.
void t_gaugeParameters::getSMW(const std::string& p_nomCourbeSMW, const std::string& p_nomPointLuff,
                               const std::string& p_nomPointLeech, const std::string& p_nomNouvelleCourbeSub1Luff,
                               const std::string& p_nomNouvelleCourbeSub2Luff,
                               const std::string& p_nomNouvelleCourbeSub1Leech,
                               const std::string& p_nomNouvelleCourbeSub2Leech) {
  calculs().getSMW(*this, p_nomCourbeSMW, p_nomPointLuff, p_nomPointLeech, p_nomNouvelleCourbeSub1Luff,
                   p_nomNouvelleCourbeSub2Luff, p_nomNouvelleCourbeSub1Leech, p_nomNouvelleCourbeSub2Leech);
}

// The formula name comes first here, while a recorded action holds the formula as its input and
// the name as its output. An empty unit is what replay passes when none was recorded.
void t_gaugeParameters::AjouterFormule(const std::string& p_nomFormule, const std::string& p_formule,
                                       const std::string& p_outputUnit, int p_idActionToUpdate) {
  calculs().AjouterFormule(*this, p_nomFormule, p_formule, p_outputUnit, p_idActionToUpdate);
}

// p_valueStr is a distance from p_nomPointRef, expressed in p_uniteRefStr, and not a position
// measured from an end of the curve.
void t_gaugeParameters::positionnerPointSurCourbeDistantAutrePoint(
    const std::string& p_nomCourbeRef, const std::string& p_valueStr, const std::string& p_nomPointRef,
    const std::string& p_uniteRefStr, const std::string& p_uniteDestStr, const std::string& p_nomNouveauPoint,
    int p_idActionToUpdate) {
  calculs().positionnerPointSurCourbeDistantAutrePoint(*this, p_nomCourbeRef, p_valueStr, p_nomPointRef,
                                                       p_uniteRefStr, p_uniteDestStr, p_nomNouveauPoint,
                                                       p_idActionToUpdate);
}

// The last three names are results: the new geodesic, then its end points, in the order of the
// recorded outputs.
void t_gaugeParameters::calculLongestGeodesic(const std::string& p_nomCourbeStart, const std::string& p_nomCourbeDest,
                                              const std::string& p_nomNouvelleGeo, const std::string& p_NomPointFrom,
                                              const std::string& p_NomPointDest, int p_idActionToUpdate) {
  calculs().calculLongestGeodesic(*this, p_nomCourbeStart, p_nomCourbeDest, p_nomNouvelleGeo, p_NomPointFrom,
                                  p_NomPointDest, p_idActionToUpdate);
}

// The angle lies between U, given by the first two points, and V, given by the next two.
// p_developped is a text flag, and "1" is the value shown as developed in the action's
// description.
void t_gaugeParameters::calculAngle(const std::string& p_nomU1, const std::string& p_nomU2,
                                    const std::string& p_nomV1, const std::string& p_nomV2,
                                    const std::string& p_developped, const std::string& p_nomAngle,
                                    int p_idActionToUpdate) {
  calculs().calculAngle(*this, p_nomU1, p_nomU2, p_nomV1, p_nomV2, p_developped, p_nomAngle, p_idActionToUpdate);
}
