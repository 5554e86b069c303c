#pragma once
// A gauge: how a sail maker checks a design against a measurement rule. It
// holds marked points and curves on (or near) the sail's mould, and the
// ordered actions that made every one of them past the fixed marks of the
// outline, so that replaying the actions on a changed sail gives the new
// measurements. Only the actions, the published curve names, the displayed
// point names and the default adjustments are stored ("#Version 1.2" text).
//
// Names are compared case-sensitively; lookups take the first match.
// Positions are model coordinates, in metres.
//
// The computations of the nine action kinds belong to a t_calculsGauge that
// the gauge is given: replay calls them through the table of kinds.

#include "geometry/polylines3d/kv_polygones3d.h"
#include "geometry/text/ResultatLecture.h"
#include "geometry/text/UnitConversionUnite.h"
#include "geometry/vectors/Kv_decla.h"
#include "sail/gauge/UnitMRulesAjustement.h"
#include "sail/gaugeview/VoileGauge.h"

#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Fixed names.
inline constexpr const char* kGaugeTack = "Tack";
inline constexpr const char* kGaugeClew = "Clew";
inline constexpr const char* kGaugeHeadFwd = "HeadFwd";
inline constexpr const char* kGaugeHeadAft = "HeadAft";
inline constexpr const char* kGaugeLuff = "[Luff]";
inline constexpr const char* kGaugeLeech = "[Leech]";
inline constexpr const char* kGaugeLeechMould = "[LeechMould]";
inline constexpr const char* kGaugeLeechFinal = "[LeechFinal]";
inline constexpr const char* kGaugeFoot = "[Foot]";
inline constexpr const char* kGaugeHead = "[Head]";
inline constexpr const char* kGaugeSMW = "[SMW]";
inline constexpr const char* kGaugeSMW1 = "SMW1";
inline constexpr const char* kGaugeSMW2 = "SMW2";
inline constexpr const char* kGaugeArea = "Area";
inline constexpr const char* kGaugeRatio = "Ratio";
// Parameter names of the adjustments: on a luff or leech object the first
// four are replaced by the last four.
inline constexpr const char* kGaugeFront = "Front";
inline constexpr const char* kGaugeBack = "Back";
inline constexpr const char* kGaugeFwdTgt = "Fwd tgt";
inline constexpr const char* kGaugeAftTgt = "Aft tgt";
inline constexpr const char* kGaugeBottomCamber = "Bottom camber";
inline constexpr const char* kGaugeUpperCamber = "Upper camber";
inline constexpr const char* kGaugeBottomTgt = "Bottom tgt";
inline constexpr const char* kGaugeUpperTgt = "Upper tgt";

// The fixed marks come first: points 0 to 3, curves 0 to 5.
inline constexpr int kGaugeNbPointsFixes = 4;
inline constexpr int kGaugeNbCourbesFixes = 6;

enum t_typeActionGauge : std::uint8_t {
  GEODESIC_BETWEEN_POINT = 0,
  POSITION_POINT_ON_CURVE = 1,
  GEODESIC_BETWEEN_POINT_AND_CURVE = 2,
  PROJECTION_POINT_ON_CURVE = 3,
  SMW = 4,
  FORMULA = 5,
  POSITION_POINT_ON_CURVE_DIST_POINT = 6,
  LONGEST_GEODESIK = 7,
  ANGLE = 8,
};
inline constexpr int kNbTypesActionGauge = 9;

using t_array_strings = std::vector<std::string>;

// A name or text that the gauge file cannot hold ("<", "{", "}" or a line
// break), or a kind outside 0 to 8: the caller's error, nothing recorded.
class ErreurGauge : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

struct t_markagePoint {
  t_vect3 Position{};
  std::string Nom;
  bool Dessiner = true;
  TColor Color = 0x00808080;
};
using ptr_markagePoint = t_markagePoint*;

// A marked curve, or a value holder (no polyline) for formulas and angles.
// The polyline and the associated point names are shared between the stored
// record and its copies: a change to a copy's names changes the stored
// curve, and a copy stays valid after the stored record is replaced or
// deleted.
struct t_markageCourbe {
  std::shared_ptr<t_polygone_3d> Polygone;  // null for a value holder
  float FormulaValue = 0;
  std::string FormulaUnit;
  t_TypeMesure FormulaTypeMesure = TM_SANSUNITE;
  std::string Nom;
  std::string NomPointDep;
  std::string NomPointArr;
  std::shared_ptr<std::vector<std::string>> NomsPointsAssocies;  // null: no list
  std::string NomCourbeParent;  // empty for a curve that is no piece
  bool Dessiner = true;
  bool AfficherNomCourbe = true;
  TColor Color = 0x00808080;
  std::string Comment;  // a formula keeps its text here
  // A formula that did not evaluate: its value 0 is no measurement.
  bool FormulaErreur = false;
  std::string Warning;
  bool IsCourbeSurMoule = false;
};
using ptr_markageCourbe = t_markageCourbe*;

struct t_actionGauge {
  t_typeActionGauge TypesAction = GEODESIC_BETWEEN_POINT;
  std::vector<std::string> Liste_input;
  std::vector<std::string> Liste_output;
  friend bool operator==(const t_actionGauge&, const t_actionGauge&) = default;
};
using ptr_actionGauge = t_actionGauge*;

// The shared verbs of the two lists of marks: records held by value, found
// by name (first match).
template <class T>
class t_listeMarquesGauge {
 public:
  int Count() const { return static_cast<int>(f_items.size()); }
  // Throws std::out_of_range outside the list.
  T GET_element(int p_indice) const { return f_items.at(indice(p_indice)); }
  // Replaces the record at the index, or appends past the end.
  void SET_element(int p_indice, const T& p_marque) {
    if (p_indice >= Count()) {
      f_items.push_back(p_marque);
      return;
    }
    f_items.at(indice(p_indice)) = p_marque;
  }
  void supprimer_element(int p_indice) {
    (void)f_items.at(indice(p_indice));
    f_items.erase(f_items.begin() + p_indice);
  }
  void vider() { f_items.clear(); }

 protected:
  // A negative index maps past the end, so that at() refuses it.
  std::size_t indice(int p_indice) const {
    return p_indice < 0 ? f_items.size() : static_cast<std::size_t>(p_indice);
  }
  int indexDe(const std::string& p_nom) const {
    for (int i = 0; i < Count(); ++i)
      if (f_items[static_cast<std::size_t>(i)].Nom == p_nom) return i;
    return -1;
  }
  // A copy of the first record of that name, or the default record with
  // p_error set.
  T marque(const std::string& p_nom, bool& p_error) const {
    const int i = indexDe(p_nom);
    p_error = i < 0;
    return i < 0 ? T{} : f_items[static_cast<std::size_t>(i)];
  }
  std::vector<T> f_items;
};

class t_liste_markagesPoints : public t_listeMarquesGauge<t_markagePoint> {
 public:
  t_markagePoint GetMarkagePoint(const std::string& p_nomPoint, bool& p_error) const {
    return marque(p_nomPoint, p_error);
  }
  int Get_indexPoint(const std::string& p_nomPoint) const { return indexDe(p_nomPoint); }
};

class t_liste_markagesCourbes : public t_listeMarquesGauge<t_markageCourbe> {
 public:
  // The polyline and the associated points are shared with the stored curve.
  t_markageCourbe GetMarkageCourbe(const std::string& p_nomCourbe, bool& p_error) const {
    return marque(p_nomCourbe, p_error);
  }
  int Get_indexCourbe(const std::string& p_nomCourbe) const { return indexDe(p_nomCourbe); }
  // The last name met going up the parents from the curve (its own name when
  // it has none); empty for a missing curve. A parent that names no curve,
  // or a chain that loops, ends the walk at the name reached.
  std::string getNomCourbeParent(const std::string& p_nomCourbe) const;
  // Names of the curves whose associated points hold the point, in order,
  // each once.
  std::vector<std::string> getListNomCourbeAssociesAuPoint(const std::string& p_nomPoint) const;
};

class t_liste_actions {
 public:
  int Count() const { return static_cast<int>(f_items.size()); }
  const t_actionGauge& operator[](int p_index) const { return action(p_index); }

  // Appends an action. Throws ErreurGauge, nothing appended, for a kind
  // outside 0 to 8 or a text the file cannot hold.
  void AddAction(t_typeActionGauge p_type, const t_array_strings& p_inputs, const t_array_strings& p_outputs);
  void ReplaceAction(int p_index, t_typeActionGauge p_type, const t_array_strings& p_inputs,
                     const t_array_strings& p_outputs);
  std::unique_ptr<t_actionGauge> GetActionCopy(int p_indexAction) const;
  t_array_strings getInputTab(int p_indexAction) const { return action(p_indexAction).Liste_input; }
  t_array_strings getOutputTab(int p_indexAction) const { return action(p_indexAction).Liste_output; }
  t_typeActionGauge getType(int p_indexAction) const { return action(p_indexAction).TypesAction; }
  void supprimer_action(int p_indexAction);
  void vider() { f_items.clear(); }
  // "<kind>{<inputs joined by "<">}{<outputs joined by "<">}".
  std::string formatAction(int p_indexAction) const;
  // The action in words; empty for an action with fewer inputs or outputs
  // than its kind needs.
  std::string getActionInfo(int p_indexAction) const;

 private:
  const t_actionGauge& action(int p_index) const;
  std::vector<t_actionGauge> f_items;
};

// The action has the inputs and outputs its kind needs; an action short of
// them (only an edited file makes one) is never run, described or followed.
bool actionComplete(const t_actionGauge& p_action);

// The text a gauge file cannot hold, or empty.
std::string texteInterditGauge(const std::string& p_nom);

// A name list as the gauge file writes it: the items joined by "<"; and
// back (an empty text has no item).
std::string joindreNomsGauge(const std::vector<std::string>& p_noms);
std::vector<std::string> decouperNomsGauge(std::string_view p_texte);

class t_gaugeParameters;

// The computations of the nine kinds. Each appends its marks to the gauge
// and records its action (p_idActionToUpdate negative), or replaces the
// marks and the action at that index.
class t_calculsGauge {
 public:
  virtual ~t_calculsGauge() = default;
  virtual void calculGeodesicCurveBetweenPoints(t_gaugeParameters& g, const std::string& p_nomPointDep,
                                                const std::string& p_nomPointArr,
                                                const std::string& p_nomNouvelleCourbe, int p_idActionToUpdate) = 0;
  virtual void positionnerPointSurCourbe(t_gaugeParameters& g, const std::string& p_nomCourbeRef,
                                         const std::string& p_valueStr, const std::string& p_modeStr,
                                         const std::string& p_uniteRefStr, const std::string& p_uniteDestStr,
                                         const std::string& p_nomNouveauPoint,
                                         const std::string& p_nomNouvelleCourbeSub1,
                                         const std::string& p_nomNouvelleCourbeSub2, int p_idActionToUpdate) = 0;
  virtual void positionnerMinimumGeoSurCourbe(t_gaugeParameters& g, const std::string& p_nomCourbeRef,
                                              const std::string& p_nomPointDep, const std::string& p_HighAccuracy,
                                              const std::string& p_nomNouvelleCourbe,
                                              const std::string& p_nomNouveauPointArrivee,
                                              const std::string& p_nomNouvelleCourbeSub1,
                                              const std::string& p_nomNouvelleCourbeSub2, int p_idActionToUpdate) = 0;
  virtual void projeterPointSurCourbe(t_gaugeParameters& g, const std::string& p_nomCourbeToJoin,
                                      const std::string& p_nomPointRef, const std::string& p_nomCourbeRef,
                                      const std::string& p_nomNouveauPoint, const std::string& p_nomNouvelleCourbe,
                                      const std::string& p_nomNouvelleCourbeSub1,
                                      const std::string& p_nomNouvelleCourbeSub2, int p_idActionToUpdate) = 0;
  virtual void getSMW(t_gaugeParameters& g, const std::string& p_nomCourbeSMW, const std::string& p_nomPointLuff,
                      const std::string& p_nomPointLeech, const std::string& p_nomNouvelleCourbeSub1Luff,
                      const std::string& p_nomNouvelleCourbeSub2Luff, const std::string& p_nomNouvelleCourbeSub1Leech,
                      const std::string& p_nomNouvelleCourbeSub2Leech) = 0;
  virtual void AjouterFormule(t_gaugeParameters& g, const std::string& p_nomFormule, const std::string& p_formule,
                              const std::string& p_outputUnit, int p_idActionToUpdate) = 0;
  virtual void positionnerPointSurCourbeDistantAutrePoint(t_gaugeParameters& g, const std::string& p_nomCourbeRef,
                                                          const std::string& p_valueStr,
                                                          const std::string& p_nomPointRef,
                                                          const std::string& p_uniteRefStr,
                                                          const std::string& p_uniteDestStr,
                                                          const std::string& p_nomNouveauPoint,
                                                          int p_idActionToUpdate) = 0;
  virtual void calculLongestGeodesic(t_gaugeParameters& g, const std::string& p_nomCourbeStart,
                                     const std::string& p_nomCourbeDest, const std::string& p_nomNouvelleGeo,
                                     const std::string& p_NomPointFrom, const std::string& p_NomPointDest,
                                     int p_idActionToUpdate) = 0;
  virtual void calculAngle(t_gaugeParameters& g, const std::string& p_nomU1, const std::string& p_nomU2,
                           const std::string& p_nomV1, const std::string& p_nomV2, const std::string& p_developped,
                           const std::string& p_nomAngle, int p_idActionToUpdate) = 0;
};

// "[" + first + " " + second + "]": the names of the SMW's luff and leech
// pieces.
std::string nomSousCourbeSMW(const std::string& p_premier, const std::string& p_second);

class t_gaugeParameters {
 public:
  // create: empty lists, then update with the sail (null: no sail). The
  // computations (null: none yet) run the actions; without them a replay
  // keeps the actions as recorded.
  t_gaugeParameters(const t_voileGauge* p_voile, std::unique_ptr<t_calculsGauge> p_calculs);
  // The second constructor: takes the actions without running them.
  t_gaugeParameters(const t_voileGauge* p_voile, std::unique_ptr<t_calculsGauge> p_calculs,
                    t_liste_actions p_listeActions);
  t_gaugeParameters(const t_gaugeParameters&) = delete;
  t_gaugeParameters& operator=(const t_gaugeParameters&) = delete;
  ~t_gaugeParameters();

  // Rebuilds the fixed marks for the sail and replays the actions; without
  // sail the marks stay empty and the actions are not replayed.
  void update(const t_voileGauge* p_voileSk);
  // Replays the recorded actions in order through the table of kinds.
  void loadActionList();
  void executerAction(const t_actionGauge& p_action);
  void viderActionsList() { f_actions.vider(); }
  // Empties the actions, marks, gauge curve and displayed point names, the
  // default adjustments and the selections; the fixed marks are not rebuilt.
  void viderGauge();

  // Value of a named measurement: "Area" and "Ratio" (alone or in brackets)
  // from the sail without a record; else the given curve or the first of
  // that name: its developed length ("[Head]" signed), or a value holder's
  // value. False, 0 and TM_SANSUNITE for a name that matches nothing; false
  // and 0 (with its type, unit and warning) for a formula that did not
  // evaluate.
  bool RetourneValeurGauge(const t_markageCourbe* p_courbe, const std::string& p_nomValeur, float& p_value,
                           t_TypeMesure& p_TypeMesure, std::string& p_FormulaUnit) const;
  bool RetourneValeurGauge(const t_markageCourbe* p_courbe, const std::string& p_nomValeur, float& p_value,
                           t_TypeMesure& p_TypeMesure, std::string& p_FormulaUnit, std::string& p_warning) const;
  t_vect3 RetournePoint(const t_markagePoint* p_markagePoint, const std::string& p_nomPoint, bool& p_error) const;

  // ---- The "#Version 1.2" text
  std::vector<std::string> saveGaugeToStringList() const;
  // Windows-1252 text, CR LF line ends.
  void saveGaugeToStream(std::ostream& p_stream) const;
  // Through the platform's safe save. Throws std::runtime_error when the
  // file cannot be written (the old file is kept).
  void saveGaugeToFile(const std::filesystem::path& p_fileName) const;
  // Reads the text into local lists and changes the gauge only when it all
  // read: the actions and gauge curve names are replaced, the displayed
  // point names and default adjustments appended to. A refusal (a count that
  // is no integer or more than the lines left hold, a text cut short inside
  // its actions, names or adjustments, or before its adjustment part, a name
  // the format cannot hold, a bad adjustment) leaves the gauge as it was. An
  // action of no known kind ends the actions. The actions are not run.
  t_resultatLecture LoadGaugeFromStringList(const std::vector<std::string>& p_stringList);
  t_resultatLecture LoadGaugeFromStream(std::istream& p_stream);
  // Nothing happens, and the result is ok, when the file does not exist.
  t_resultatLecture LoadGaugeFromFile(const std::filesystem::path& p_fileName);

  // ---- The computations (through the t_calculsGauge given)
  void calculGeodesicCurveBetweenPoints(const std::string& p_nomPointDep, const std::string& p_nomPointArr,
                                        const std::string& p_nomNouvelleCourbe, int p_idActionToUpdate);
  void positionnerPointSurCourbe(const std::string& p_nomCourbeRef, const std::string& p_valueStr,
                                 const std::string& p_modeStr, const std::string& p_uniteRefStr,
                                 const std::string& p_uniteDestStr, const std::string& p_nomNouveauPoint,
                                 const std::string& p_nomNouvelleCourbeSub1, const std::string& p_nomNouvelleCourbeSub2,
                                 int p_idActionToUpdate);
  void positionnerMinimumGeoSurCourbe(const std::string& p_nomCourbeRef, const std::string& p_nomPointDep,
                                      const std::string& p_HighAccuracy, const std::string& p_nomNouvelleCourbe,
                                      const std::string& p_nomNouveauPointArrivee,
                                      const std::string& p_nomNouvelleCourbeSub1,
                                      const std::string& p_nomNouvelleCourbeSub2, int p_idActionToUpdate);
  void projeterPointSurCourbe(const std::string& p_nomCourbeToJoin, const std::string& p_nomPointRef,
                              const std::string& p_nomCourbeRef, const std::string& p_nomNouveauPoint,
                              const std::string& p_nomNouvelleCourbe, const std::string& p_nomNouvelleCourbeSub1,
                              const std::string& p_nomNouvelleCourbeSub2, int p_idActionToUpdate);
  void getSMW(const std::string& p_nomCourbeSMW, const std::string& p_nomPointLuff,
              const std::string& p_nomPointLeech, const std::string& p_nomNouvelleCourbeSub1Luff,
              const std::string& p_nomNouvelleCourbeSub2Luff, const std::string& p_nomNouvelleCourbeSub1Leech,
              const std::string& p_nomNouvelleCourbeSub2Leech);
  void AjouterFormule(const std::string& p_nomFormule, const std::string& p_formule, const std::string& p_outputUnit,
                      int p_idActionToUpdate);
  void positionnerPointSurCourbeDistantAutrePoint(const std::string& p_nomCourbeRef, const std::string& p_valueStr,
                                                  const std::string& p_nomPointRef, const std::string& p_uniteRefStr,
                                                  const std::string& p_uniteDestStr,
                                                  const std::string& p_nomNouveauPoint, int p_idActionToUpdate);
  void calculLongestGeodesic(const std::string& p_nomCourbeStart, const std::string& p_nomCourbeDest,
                             const std::string& p_nomNouvelleGeo, const std::string& p_NomPointFrom,
                             const std::string& p_NomPointDest, int p_idActionToUpdate);
  void calculAngle(const std::string& p_nomU1, const std::string& p_nomU2, const std::string& p_nomV1,
                   const std::string& p_nomV2, const std::string& p_developped, const std::string& p_nomAngle,
                   int p_idActionToUpdate);

  // ---- Dependency roles of an action (none for an incomplete action)
  bool actionProduitPoint(const std::string& p_nom, int p_indexAction) const;
  bool actionUtilisePoint(const std::string& p_nom, int p_indexAction) const;
  bool actionProduitCourbe(const std::string& p_nom, int p_indexAction) const;
  bool actionUtiliseCourbe(const std::string& p_nom, int p_indexAction) const;
  t_array_strings getPointsSortie(int p_indexAction) const;
  t_array_strings getPointsEntree(int p_indexAction) const;
  t_array_strings getCourbesSortie(int p_indexAction) const;
  t_array_strings getCourbesEntree(int p_indexAction) const;

  // ---- Walks (each keeps its own stack: chains of any length)
  // Deletes the action with every action, point and curve connected to its
  // results (fixed marks excepted, and never a link), when
  // p_suppressionEffective; the deleted names leave the gauge curve and
  // displayed point names. Returns the indices of the flagged actions
  // (empty for an index outside the list).
  std::vector<int> supprimer_action(int p_indexAction, bool p_suppressionEffective);
  void makeDisplayMarkeFromSelectedList(const std::vector<std::string>& p_liste_name, bool p_displaySubAction);
  void setListIndexJaugeSelectedForView(const t_liste_indice& p_listeIndice, bool p_selectInSubAction);
  t_liste_actions GetActionsListeCopyForAMRU(const std::string& p_mruName);
  // Length of the named curve after running only its actions (-1 when there
  // is no such curve); shows its warning first; the full action list comes
  // back on every path.
  float getMRUValue(const std::string& p_mruName);

  // ---- Fields
  const t_voileGauge* voile() const { return f_voileSk; }
  t_planTravailGauge* planDeCoupeTempRef() const { return f_planDeCoupeTempRef.get(); }
  const std::string& filePathGauge() const { return f_filePathGauge; }
  void setFilePathGauge(const std::string& p_v) { f_filePathGauge = p_v; }
  std::string FCurrentVariableName;
  t_MRulesAjustementList& defaultMRulesAjustementList() { return f_defaultMRulesAjustementList; }
  const t_MRulesAjustementList& defaultMRulesAjustementList() const { return f_defaultMRulesAjustementList; }
  t_liste_actions& actions() { return f_actions; }
  const t_liste_actions& actions() const { return f_actions; }
  t_liste_markagesPoints& markagesPoints() { return f_markagesPoints; }
  const t_liste_markagesPoints& markagesPoints() const { return f_markagesPoints; }
  t_liste_markagesCourbes& markagesCourbes() { return f_markagesCourbes; }
  const t_liste_markagesCourbes& markagesCourbes() const { return f_markagesCourbes; }
  const t_liste_indice& indicesPointsSelectionnes() const { return f_indicesPointsSelectionnes; }
  const t_liste_indice& indicesCourbesSelectionnes() const { return f_indicesCourbesSelectionnes; }
  const t_liste_indice& indicesActionsSelectionnes() const { return f_indicesActionsSelectionnes; }
  const std::vector<std::string>& nomsPolygoneUsedForGauge() const { return f_nomsPolygoneUsedForGauge; }
  const std::vector<std::string>& nomsPointsUsedForGauge() const { return f_nomsPointsUsedForGauge; }
  // Throw ErreurGauge, nothing changed, for a name the file cannot hold.
  void setNomsPolygoneUsedForGauge(std::vector<std::string> p_noms);
  void setNomsPointsUsedForGauge(std::vector<std::string> p_noms);

 private:
  t_calculsGauge& calculs();
  void construireMarquesFixes();

  const t_voileGauge* f_voileSk = nullptr;  // not owned
  std::unique_ptr<t_planTravailGauge> f_planDeCoupeTempRef;
  std::unique_ptr<t_calculsGauge> f_calculs;
  std::string f_filePathGauge;
  t_MRulesAjustementList f_defaultMRulesAjustementList;
  t_liste_actions f_actions;
  t_liste_markagesPoints f_markagesPoints;
  t_liste_markagesCourbes f_markagesCourbes;
  t_liste_indice f_indicesPointsSelectionnes;
  t_liste_indice f_indicesCourbesSelectionnes;
  t_liste_indice f_indicesActionsSelectionnes;
  std::vector<std::string> f_nomsPolygoneUsedForGauge;
  std::vector<std::string> f_nomsPointsUsedForGauge;
};
