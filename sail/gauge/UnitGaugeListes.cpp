// The records' lists and the table of action kinds.
#include "geometry/text/TextTools.h"
#include "sail/gauge/TableTypesActions.h"
#include "sail/gauge/UnitGaugeParameters.h"

#include <algorithm>
#include <unordered_set>

namespace {

// Describes the nine action kinds in one table and runs, checks, formats and explains recorded
// actions from it. An action is a kind with two lists of texts, and a row of the table holds the
// minimum sizes of those lists, the positions of point and curve names in them, and a function
// that hands the texts to the computations. Actions enter the list through a check of kind and
// texts, because the gauge file joins names with "<" between braces and could not read back a name
// holding those marks. Replay and description test that an action is complete before they index
// its lists.
const std::string& in(const t_actionGauge& a, int k) { return a.Liste_input[static_cast<std::size_t>(k)]; }
const std::string& out(const t_actionGauge& a, int k) { return a.Liste_output[static_cast<std::size_t>(k)]; }

// Rows are in kind order, since the kind itself is the index. The two numbers are minimum input
// and output counts. The four position lists are, in order, output points, input points, output
// curves and input curves: in row 3, output 0 is a point, input 1 a point, outputs 1 to 3 curves,
// inputs 0 and 2 curves. Values, units and flags appear in none of them. A change to an argument
// order must be made in the row, its function and getActionInfo together.
const t_ligneTypeAction kTable[kNbTypesActionGauge] = {
    // 0 geodesic between two points
    {2, 1, {}, {0, 1}, {0}, {},
     [](t_calculsGauge& c, t_gaugeParameters& g, const t_actionGauge& a) {
       // The closing -1 stands where callers can give the index of an action to update; a replay
       // has none to give.
       c.calculGeodesicCurveBetweenPoints(g, in(a, 0), in(a, 1), out(a, 0), -1);
     }},
    // 1 point at a position along a curve
    {5, 3, {0}, {}, {1, 2}, {0},
     [](t_calculsGauge& c, t_gaugeParameters& g, const t_actionGauge& a) {
       c.positionnerPointSurCourbe(g, in(a, 0), in(a, 1), in(a, 2), in(a, 3), in(a, 4), out(a, 0), out(a, 1),
                                   out(a, 2), -1);
     }},
    // 2 shortest geodesic from a point to a curve; older lists lack the
    // accuracy flag
    {2, 4, {1}, {1}, {0, 2, 3}, {0},
     [](t_calculsGauge& c, t_gaugeParameters& g, const t_actionGauge& a) {
       // The minimum for this kind is two inputs, so the third must be tested before it is read.
       const std::string precision = a.Liste_input.size() > 2 ? in(a, 2) : "0";
       c.positionnerMinimumGeoSurCourbe(g, in(a, 0), in(a, 1), precision, out(a, 0), out(a, 1), out(a, 2),
                                        out(a, 3), -1);
     }},
    // 3 projection of a point across to another curve
    {3, 4, {0}, {1}, {1, 2, 3}, {0, 2},
     [](t_calculsGauge& c, t_gaugeParameters& g, const t_actionGauge& a) {
       c.projeterPointSurCourbe(g, in(a, 0), in(a, 1), in(a, 2), out(a, 0), out(a, 1), out(a, 2), out(a, 3), -1);
     }},
    // 4 SMW: fixed names, the recorded outputs are not used
    {0, 0, {}, {}, {}, {},
     [](t_calculsGauge& c, t_gaugeParameters& g, const t_actionGauge&) {
       c.getSMW(g, kGaugeSMW, kGaugeSMW1, kGaugeSMW2, nomSousCourbeSMW(kGaugeTack, kGaugeSMW1),
                nomSousCourbeSMW(kGaugeSMW1, kGaugeHeadFwd), nomSousCourbeSMW(kGaugeClew, kGaugeSMW2),
                nomSousCourbeSMW(kGaugeSMW2, kGaugeHeadAft));
     }},
    // 5 formula; the output unit may be missing
    {1, 1, {}, {}, {0}, {},
     [](t_calculsGauge& c, t_gaugeParameters& g, const t_actionGauge& a) {
       // Output 1 lies beyond this row's minimum of one output, so its presence is tested here and
       // not by actionComplete.
       const std::string unite = a.Liste_output.size() > 1 ? out(a, 1) : std::string();
       c.AjouterFormule(g, out(a, 0), in(a, 0), unite, -1);
     }},
    // 6 point at a geodesic distance from another point
    {5, 1, {0}, {2}, {}, {0},
     [](t_calculsGauge& c, t_gaugeParameters& g, const t_actionGauge& a) {
       c.positionnerPointSurCourbeDistantAutrePoint(g, in(a, 0), in(a, 1), in(a, 2), in(a, 3), in(a, 4), out(a, 0),
                                                    -1);
     }},
    // 7 longest geodesic between two curves
    {2, 3, {1, 2}, {}, {0}, {0, 1},
     [](t_calculsGauge& c, t_gaugeParameters& g, const t_actionGauge& a) {
       c.calculLongestGeodesic(g, in(a, 0), in(a, 1), out(a, 0), out(a, 1), out(a, 2), -1);
     }},
    // 8 angle between two point pairs
    {5, 1, {}, {0, 1, 2, 3}, {0}, {},
     [](t_calculsGauge& c, t_gaugeParameters& g, const t_actionGauge& a) {
       c.calculAngle(g, in(a, 0), in(a, 1), in(a, 2), in(a, 3), in(a, 4), out(a, 0), -1);
     }},
};

std::string entreGuillemets(const std::string& s) { return "\"" + s + "\""; }

// The unit abbreviation of a length identifier; empty when it names no unit.
std::string abreviationLongueur(const std::string& identifiant) {
  t_Unite u{};
  // The identifier may come straight from a recorded action, so an unknown one yields an empty
  // text instead of an error.
  if (!identifiantVersUnite(identifiant, u)) return {};
  return abreviationUnite(u, TM_LONGUEUR);
}

std::string valeur2(double v) { return formaterReelFixe(v, 2); }

// Throws ErreurGauge at the first problem and changes nothing, so callers run it before they touch
// the list.
void verifierTextes(t_typeActionGauge p_type, const t_array_strings& p_inputs, const t_array_strings& p_outputs) {
  if (static_cast<int>(p_type) >= kNbTypesActionGauge) {
    throw ErreurGauge("Unknown gauge action kind " + std::to_string(static_cast<int>(p_type)));
  }
  for (const auto* liste : {&p_inputs, &p_outputs}) {
    for (const auto& s : *liste) {
      const std::string interdit = texteInterditGauge(s);
      if (!interdit.empty()) {
        throw ErreurGauge("The gauge text \"" + s + "\" holds " + interdit + ", which the gauge file cannot hold");
      }
    }
  }
}

}  // namespace

// No range check: the caller must have ruled out an unknown kind, as executerAction does through
// actionComplete.
const t_ligneTypeAction& ligneTypeAction(t_typeActionGauge p_type) { return kTable[p_type]; }

// Sizes are compared with "at least", so optional trailing texts do not make an action incomplete.
// The kind is tested first because it indexes the table.
bool actionComplete(const t_actionGauge& p_action) {
  if (static_cast<int>(p_action.TypesAction) >= kNbTypesActionGauge) return false;
  const auto& l = kTable[p_action.TypesAction];
  return static_cast<int>(p_action.Liste_input.size()) >= l.nbInputs &&
         static_cast<int>(p_action.Liste_output.size()) >= l.nbOutputs;
}

// Returns the offending mark as words ready for an error message, or an empty text when the name
// can be stored. The first mark found decides.
std::string texteInterditGauge(const std::string& p_nom) {
  for (const char c : p_nom) {
    switch (c) {
      case '<': return "\"<\"";
      case '{': return "\"{\"";
      case '}': return "\"}\"";
      case '\r':
      case '\n': return "a line break";
      default: break;
    }
  }
  return {};
}

// {"A", "B"} gives "A<B". An empty list and a list holding one empty name both give an empty text,
// which reads back as an empty list.
std::string joindreNomsGauge(const std::vector<std::string>& p_noms) {
  std::string s;
  for (std::size_t i = 0; i < p_noms.size(); ++i) {
    if (i > 0) s += '<';
    s += p_noms[i];
  }
  return s;
}

// Empty names between or after separators are kept, so positions survive: "A<<B" gives three items
// and "A<" gives two.
std::vector<std::string> decouperNomsGauge(std::string_view p_texte) {
  std::vector<std::string> items;
  if (p_texte.empty()) return items;
  std::size_t debut = 0;
  for (;;) {
    const std::size_t fin = p_texte.find('<', debut);
    items.emplace_back(p_texte.substr(debut, fin == std::string_view::npos ? std::string_view::npos : fin - debut));
    if (fin == std::string_view::npos) return items;
    debut = fin + 1;
  }
}

std::string nomSousCourbeSMW(const std::string& p_premier, const std::string& p_second) {
  return "[" + p_premier + " " + p_second + "]";
}

// ---------------------------------------------------------------------------
// Curves

std::string t_liste_markagesCourbes::getNomCourbeParent(const std::string& p_nomCourbe) const {
  // Climbs from parent to parent and returns the topmost name, or the curve's own name if it has
  // no parent. An unknown start gives an empty text, but a parent missing from the list is still
  // returned by name.
  int i = Get_indexCourbe(p_nomCourbe);
  if (i < 0) return {};
  std::string nom = p_nomCourbe;
  // Indices already visited stop a loop of parents: with A under B and B under A, a start at A
  // goes to B, then to A again, and returns "A".
  std::unordered_set<int> vus{i};
  while (!f_items[static_cast<std::size_t>(i)].NomCourbeParent.empty()) {
    nom = f_items[static_cast<std::size_t>(i)].NomCourbeParent;
    i = Get_indexCourbe(nom);
    if (i < 0 || !vus.insert(i).second) break;
  }
  return nom;
}

std::vector<std::string> t_liste_markagesCourbes::getListNomCourbeAssociesAuPoint(const std::string& p_nomPoint) const {
  std::vector<std::string> noms;
  for (const auto& c : f_items) {
    if (!c.NomsPointsAssocies) continue;
    const auto& a = *c.NomsPointsAssocies;
    if (std::find(a.begin(), a.end(), p_nomPoint) == a.end()) continue;
    // Names come out in list order, and curves sharing a name are reported once.
    if (std::find(noms.begin(), noms.end(), c.Nom) == noms.end()) noms.push_back(c.Nom);
  }
  return noms;
}

// ---------------------------------------------------------------------------
// Actions

const t_actionGauge& t_liste_actions::action(int p_index) const {
  // The common bounds check: copying, replacing, deleting and describing go through it and throw
  // on a bad index.
  if (p_index < 0 || p_index >= Count()) throw std::out_of_range("No gauge action at index " + std::to_string(p_index));
  return f_items[static_cast<std::size_t>(p_index)];
}

void t_liste_actions::AddAction(t_typeActionGauge p_type, const t_array_strings& p_inputs,
                                const t_array_strings& p_outputs) {
  verifierTextes(p_type, p_inputs, p_outputs);
  f_items.push_back({p_type, p_inputs, p_outputs});
}

void t_liste_actions::ReplaceAction(int p_index, t_typeActionGauge p_type, const t_array_strings& p_inputs,
                                    const t_array_strings& p_outputs) {
  (void)action(p_index);
  // Index and texts are both checked before the assignment, so a refused replacement leaves the
  // old action in place.
  verifierTextes(p_type, p_inputs, p_outputs);
  f_items[static_cast<std::size_t>(p_index)] = {p_type, p_inputs, p_outputs};
}

std::unique_ptr<t_actionGauge> t_liste_actions::GetActionCopy(int p_indexAction) const {
  return std::make_unique<t_actionGauge>(action(p_indexAction));
}

void t_liste_actions::supprimer_action(int p_indexAction) {
  (void)action(p_indexAction);
  // Later actions move down by one, so indices held elsewhere beyond this one no longer match.
  f_items.erase(f_items.begin() + p_indexAction);
}

// Inverse of the file reader's action line: kind 0 with inputs A, B and output C gives
// "0{A<B}{C}".
std::string t_liste_actions::formatAction(int p_indexAction) const {
  const t_actionGauge& a = action(p_indexAction);
  return std::to_string(static_cast<int>(a.TypesAction)) + "{" + joindreNomsGauge(a.Liste_input) + "}{" +
         joindreNomsGauge(a.Liste_output) + "}";
}

std::string t_liste_actions::getActionInfo(int p_indexAction) const {
  const t_actionGauge& a = action(p_indexAction);
  // Past this test the fixed positions read below exist; ANGLE, for example, reads input 4 and its
  // row demands five inputs.
  if (!actionComplete(a)) return {};
  const auto Q = entreGuillemets;
  switch (a.TypesAction) {
    case GEODESIC_BETWEEN_POINT:
      return "computation of geodesic " + Q(out(a, 0)) + " between point " + Q(in(a, 0)) + " and point " +
             Q(in(a, 1));
    case POSITION_POINT_ON_CURVE: {
      // The direction is taken from the text, not the number, so "-0" still counts from the end.
      const bool depuisFin = in(a, 1).find('-') != std::string::npos;
      const double v = texteVersReelOuZero(in(a, 1));
      std::string s = "positioning of point " + Q(out(a, 0)) + " on curve " + Q(in(a, 0)) + " at ";
      if (in(a, 2) == "0") {
        s += valeur2(v) + "%";
      } else {
        // The minus sign only marks the direction, which the suffix spells out: "-120" reads as
        // 120.00 from end.
        s += valeur2(depuisFin ? -v : v) + " " + abreviationLongueur(in(a, 3));
      }
      return s + (depuisFin ? " from end" : " from start");
    }
    case GEODESIC_BETWEEN_POINT_AND_CURVE:
      return "positioning of minimal geodesic " + Q(out(a, 0)) + " between point " + Q(in(a, 1)) + " and curve " +
             Q(in(a, 0));
    case PROJECTION_POINT_ON_CURVE:
      return "projection of point " + Q(in(a, 1)) + " from curve " + Q(in(a, 2)) + " to curve " + Q(in(a, 0));
    case SMW: return "Computation of max length between luff and leech (SMW)";
    case FORMULA: return out(a, 0) + " = " + in(a, 0);
    case POSITION_POINT_ON_CURVE_DIST_POINT:
      return "positioning of point " + Q(out(a, 0)) + " on curve " + Q(in(a, 0)) + " at " +
             valeur2(texteVersReelOuZero(in(a, 1))) + " " + abreviationLongueur(in(a, 3)) + " from pt " + in(a, 2);
    case LONGEST_GEODESIK:
      return "Longest geodesik " + Q(out(a, 0)) + " between " + Q(in(a, 0)) + " and " + Q(in(a, 1));
    case ANGLE:
      return out(a, 0) + " = angle between U(" + in(a, 0) + "," + in(a, 1) + ") and V(" + in(a, 2) + "," +
             in(a, 3) + ")" + (in(a, 4) == "1" ? " (developped)" : "");
  }
  return {};
}
