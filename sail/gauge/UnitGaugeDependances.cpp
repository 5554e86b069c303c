// Dependency roles of the actions, and the walks built on them: deletion of
// an action with the group connected to its results, and the selection of
// what a set of gauge curves needs. The walks keep their own stack, so a
// chain of any length is walked.
#include "platform/system/Dialogs.h"
#include "sail/gauge/TableTypesActions.h"
#include "sail/gauge/UnitGaugeParameters.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

// Copies the texts found at the given positions of an action's recorded inputs or outputs.
// Positions are not range-checked here, which is why the callers return early when actionComplete
// fails: a recorded list shorter than the table row expects would be read past its end.
t_array_strings choisir(const std::vector<std::string>& textes, const std::vector<int>& positions) {
  t_array_strings noms;
  for (const int k : positions) noms.push_back(textes[static_cast<std::size_t>(k)]);
  return noms;
}

bool contient(const t_array_strings& noms, const std::string& nom) {
  return std::find(noms.begin(), noms.end(), nom) != noms.end();
}

// The roles of every action and, by name, the actions that produce and use
// each mark and the first mark of each name: built once per walk, so that a
// walk costs time in proportion to the links it follows.
struct t_roles {
  // Indexed by action: entry k holds the names for action k, so the four vectors must grow
  // together, one entry per action.
  std::vector<t_array_strings> pointsSortie, pointsEntree, courbesSortie, courbesEntree;
  std::unordered_map<std::string, std::vector<int>> producteursPoint, utilisateursPoint;
  std::unordered_map<std::string, std::vector<int>> producteursCourbe, utilisateursCourbe;
  std::unordered_map<std::string, int> premierPoint, premiereCourbe;

  // Takes a snapshot of the gauge by name. It is not updated afterwards, so it must be built again
  // once actions or marks have changed.
  explicit t_roles(const t_gaugeParameters& g) {
    const int n = g.actions().Count();
    for (int k = 0; k < n; ++k) {
      pointsSortie.push_back(g.getPointsSortie(k));
      pointsEntree.push_back(g.getPointsEntree(k));
      courbesSortie.push_back(g.getCourbesSortie(k));
      courbesEntree.push_back(g.getCourbesEntree(k));
      noter(producteursPoint, pointsSortie.back(), k);
      noter(utilisateursPoint, pointsEntree.back(), k);
      noter(producteursCourbe, courbesSortie.back(), k);
      noter(utilisateursCourbe, courbesEntree.back(), k);
    }
    // Runs from the last mark to the first so that the lowest index is written last and wins. With
    // two points named "A" at 12 and 15, 15 is stored first and then overwritten by 12.
    for (int i = g.markagesPoints().Count() - 1; i >= 0; --i) premierPoint[g.markagesPoints().GET_element(i).Nom] = i;
    for (int i = g.markagesCourbes().Count() - 1; i >= 0; --i) {
      premiereCourbe[g.markagesCourbes().GET_element(i).Nom] = i;
    }
  }

  // Records action k under each name. Since the constructor passes k in ascending order, comparing
  // with the last entry is enough to drop a name repeated within one action, and each list stays
  // sorted. liees needs that order for its union, and the selection walk needs it to find the
  // first producer at the front.
  static void noter(std::unordered_map<std::string, std::vector<int>>& m, const t_array_strings& noms, int k) {
    for (const auto& nom : noms) {
      auto& l = m[nom];
      if (l.empty() || l.back() != k) l.push_back(k);
    }
  }
  // Looks a name up without inserting it; an unknown name gives a shared empty list, so the
  // returned reference stays valid in both cases.
  static const std::vector<int>& actions(const std::unordered_map<std::string, std::vector<int>>& m,
                                         const std::string& nom) {
    static const std::vector<int> aucune;
    const auto it = m.find(nom);
    return it == m.end() ? aucune : it->second;
  }
  static int indice(const std::unordered_map<std::string, int>& m, const std::string& nom) {
    const auto it = m.find(nom);
    return it == m.end() ? -1 : it->second;
  }
  // The actions that produce or use the name, ascending, each once.
  static std::vector<int> liees(const std::vector<int>& a, const std::vector<int>& b) {
    // Merges two sorted lists: producers {1, 4} and users {4, 6} give {1, 4, 6}. Action 4 then
    // appears once, and the walk tests its two roles separately.
    std::vector<int> r;
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(r));
    r.erase(std::unique(r.begin(), r.end()), r.end());
    return r;
  }
};

// One flag per action, point and curve, all false at first. The positions are those of the gauge's
// lists at construction, so the flags must be used before those lists are rebuilt.
struct t_drapeaux {
  std::vector<bool> actions, points, courbes;
  explicit t_drapeaux(const t_gaugeParameters& g)
      : actions(static_cast<std::size_t>(g.actions().Count())),
        points(static_cast<std::size_t>(g.markagesPoints().Count())),
        courbes(static_cast<std::size_t>(g.markagesCourbes().Count())) {}
};

// The deletion walk, as the nested walks of actions, points and curves it
// stands for, with the frames on a stack of its own.
class t_parcoursSuppression {
 public:
  t_parcoursSuppression(const t_roles& r, t_drapeaux& d) : f_r(r), f_d(d) {}

  // The starting action is entered through its outputs only, while actions reached later are
  // entered through inputs and outputs alike. Say action 0 makes curve A, action 1 uses A and
  // point Q, and action 2 makes Q, none of these marks being fixed. Starting at 0 flags A, then
  // action 1, then Q, then action 2. Starting at 1 leaves 0 and 2 alone, because its inputs are
  // not followed.
  void depuisAction(int p_action) {
    entrerAction(p_action, true, false);
    while (!f_pile.empty()) avancer();
  }

 private:
  enum class t_genre { Action, Point, Courbe };
  struct t_cadre {
    t_genre genre;
    int indice;
    // Action: the marks to visit, points first ('P') then curves ('C').
    std::vector<std::pair<char, std::string>> marques;
    // Point or curve: the actions linked to its name.
    std::vector<int> liees;
    // Name of the mark, kept to test which role each linked action plays for it.
    std::string nom;
    // Next position in marques for an action, or current position in liees for a mark; this is
    // what lets a frame resume after a nested walk.
    std::size_t k = 0;
    // 0 while the action at k still has to be tried as producer, 1 once that is done and its role
    // as user remains.
    int sousEtape = 0;
    bool libre = false;  // the action at k was not flagged when reached
  };

  // Flags the action without testing whether it was flagged before; the caller decides whether a
  // second visit is wanted. Repeated visits still end, because a mark gets a frame just once, when
  // its flag is first set.
  void entrerAction(int a, bool sorties, bool entrees) {
    f_d.actions[static_cast<std::size_t>(a)] = true;
    t_cadre c{t_genre::Action, a, {}, {}, {}};
    const auto ajouter = [&](char genre, const t_array_strings& noms) {
      for (const auto& n : noms) c.marques.emplace_back(genre, n);
    };
    if (sorties) ajouter('P', f_r.pointsSortie[static_cast<std::size_t>(a)]);
    if (entrees) ajouter('P', f_r.pointsEntree[static_cast<std::size_t>(a)]);
    if (sorties) ajouter('C', f_r.courbesSortie[static_cast<std::size_t>(a)]);
    if (entrees) ajouter('C', f_r.courbesEntree[static_cast<std::size_t>(a)]);
    f_pile.push_back(std::move(c));
  }

  void entrerPoint(int i, const std::string& nom) {
    // Marks at the fixed positions at the head of the list are neither flagged nor walked through.
    // They therefore survive a deletion, and two actions that share nothing but a fixed point are
    // not treated as connected.
    if (i < kGaugeNbPointsFixes || f_d.points[static_cast<std::size_t>(i)]) return;
    f_d.points[static_cast<std::size_t>(i)] = true;
    f_pile.push_back({t_genre::Point, i, {},
                      t_roles::liees(t_roles::actions(f_r.producteursPoint, nom),
                                     t_roles::actions(f_r.utilisateursPoint, nom)),
                      nom});
  }

  // Same rule as for points: a fixed or already flagged curve pushes no frame, and the action
  // frame on top simply goes on with its next mark.
  void entrerCourbe(int i, const std::string& nom) {
    if (i < kGaugeNbCourbesFixes || f_d.courbes[static_cast<std::size_t>(i)]) return;
    f_d.courbes[static_cast<std::size_t>(i)] = true;
    f_pile.push_back({t_genre::Courbe, i, {},
                      t_roles::liees(t_roles::actions(f_r.producteursCourbe, nom),
                                     t_roles::actions(f_r.utilisateursCourbe, nom)),
                      nom});
  }

  // One step of the frame on top: it either starts a nested walk or ends.
  void avancer() {
    // This reference dies as soon as a push makes the stack grow. Every change to the frame is
    // therefore made before a nested walk is started, and the function returns right after
    // starting it.
    t_cadre& c = f_pile.back();
    if (c.genre == t_genre::Action) {
      while (c.k < c.marques.size()) {
        // Copies the pair and moves k on first, so the name outlives the push and the frame
        // resumes at the following mark.
        const auto [genre, nom] = c.marques[c.k++];
        if (genre == 'P') {
          const int i = t_roles::indice(f_r.premierPoint, nom);
          if (i >= 0 && !f_d.points[static_cast<std::size_t>(i)]) return entrerPoint(i, nom);
        } else {
          const int i = t_roles::indice(f_r.premiereCourbe, nom);
          if (i >= 0 && !f_d.courbes[static_cast<std::size_t>(i)]) return entrerCourbe(i, nom);
        }
      }
      f_pile.pop_back();
      return;
    }
    const bool point = c.genre == t_genre::Point;
    const auto& producteurs = point ? f_r.pointsSortie : f_r.courbesSortie;
    const auto& utilisateurs = point ? f_r.pointsEntree : f_r.courbesEntree;
    while (c.k < c.liees.size()) {
      const int a = c.liees[c.k];
      const auto ua = static_cast<std::size_t>(a);
      if (c.sousEtape == 0) {
        c.sousEtape = 1;
        // Remembered in the frame because walking the action as producer flags it. Without the
        // saved value, a point could not tell afterwards that the action had been free when
        // reached, and would skip its role as user.
        c.libre = !f_d.actions[ua];
        // A point links the actions that were not flagged when reached; a
        // curve walks its producer only when unflagged.
        if (c.libre && contient(producteurs[ua], c.nom)) return entrerAction(a, true, true);
      }
      // The position moves to the next linked action before the user walk starts; otherwise the
      // frame would come back to the same action and repeat it.
      c.sousEtape = 0;
      ++c.k;
      // A curve's users are walked again even when flagged, now both ways.
      if ((point ? c.libre : true) && contient(utilisateurs[ua], c.nom)) return entrerAction(a, true, true);
    }
    f_pile.pop_back();
  }

  const t_roles& f_r;
  t_drapeaux& f_d;
  std::vector<t_cadre> f_pile;
};

template <class Liste, class Element>
Liste sansMarques(const Liste& l, const std::vector<bool>& drapeaux, std::unordered_set<std::string>& noms) {
  // Builds a new list of the unflagged marks in their old order and collects the names of the
  // dropped ones. Later marks move down to fill the gaps, so indices taken before the call no
  // longer match the result.
  Liste gardes;
  for (int i = 0; i < l.Count(); ++i) {
    const Element e = l.GET_element(i);
    if (drapeaux[static_cast<std::size_t>(i)]) {
      noms.insert(e.Nom);
    } else {
      gardes.SET_element(gardes.Count(), e);
    }
  }
  return gardes;
}

}  // namespace

// ---------------------------------------------------------------------------
// Roles

t_array_strings t_gaugeParameters::getPointsSortie(int p_indexAction) const {
  const t_actionGauge& a = f_actions[p_indexAction];
  if (!actionComplete(a)) return {};
  if (a.TypesAction == SMW) {
    // The names come from the marks present in the gauge rather than from the recorded outputs, so
    // the answer changes when those marks are added or removed.
    t_array_strings noms;
    for (const char* n : {kGaugeSMW1, kGaugeSMW2})
      if (f_markagesPoints.Get_indexPoint(n) >= 0) noms.emplace_back(n);
    return noms;
  }
  return choisir(a.Liste_output, ligneTypeAction(a.TypesAction).pointsProduits);
}

t_array_strings t_gaugeParameters::getPointsEntree(int p_indexAction) const {
  const t_actionGauge& a = f_actions[p_indexAction];
  if (!actionComplete(a)) return {};
  return choisir(a.Liste_input, ligneTypeAction(a.TypesAction).pointsUtilises);
}

t_array_strings t_gaugeParameters::getCourbesSortie(int p_indexAction) const {
  const t_actionGauge& a = f_actions[p_indexAction];
  if (!actionComplete(a)) return {};
  if (a.TypesAction == SMW) {
    t_array_strings noms{kGaugeSMW};
    // Adds the two halves of a side split at a point. Only the first half is looked up, and its
    // presence stands for both; a name that has no mark is passed over by the walks, where its
    // index is -1.
    const auto pieces = [&](const char* coin1, const char* point, const char* coin2) {
      const std::string premiere = nomSousCourbeSMW(coin1, point);
      if (f_markagesCourbes.Get_indexCourbe(premiere) < 0) return;
      noms.push_back(premiere);
      noms.push_back(nomSousCourbeSMW(point, coin2));
    };
    pieces(kGaugeTack, kGaugeSMW1, kGaugeHeadFwd);
    pieces(kGaugeClew, kGaugeSMW2, kGaugeHeadAft);
    return noms;
  }
  return choisir(a.Liste_output, ligneTypeAction(a.TypesAction).courbesProduites);
}

t_array_strings t_gaugeParameters::getCourbesEntree(int p_indexAction) const {
  const t_actionGauge& a = f_actions[p_indexAction];
  if (!actionComplete(a)) return {};
  if (a.TypesAction == FORMULA) {
    // Every curve named in brackets in the formula text.
    t_array_strings noms;
    // Reading the first input relies on the completeness test above.
    const std::string& formule = a.Liste_input[0];
    for (int i = 0; i < f_markagesCourbes.Count(); ++i) {
      const std::string nom = f_markagesCourbes.GET_element(i).Nom;
      // The brackets are part of the search so that a name does not match inside a longer one:
      // curve "LP" is sought as "[LP]" and is not found in "[LP2]*2". A name that already starts
      // with a bracket is searched as it stands.
      const std::string etiquette = nom.rfind('[', 0) == 0 ? nom : "[" + nom + "]";
      if (formule.find(etiquette) != std::string::npos) noms.push_back(nom);
    }
    return noms;
  }
  return choisir(a.Liste_input, ligneTypeAction(a.TypesAction).courbesUtilisees);
}

bool t_gaugeParameters::actionProduitPoint(const std::string& p_nom, int p_indexAction) const {
  // Rebuilds the role list at each call, which suits a single question; walks over many actions
  // use t_roles instead.
  return contient(getPointsSortie(p_indexAction), p_nom);
}
bool t_gaugeParameters::actionUtilisePoint(const std::string& p_nom, int p_indexAction) const {
  return contient(getPointsEntree(p_indexAction), p_nom);
}
bool t_gaugeParameters::actionProduitCourbe(const std::string& p_nom, int p_indexAction) const {
  return contient(getCourbesSortie(p_indexAction), p_nom);
}
bool t_gaugeParameters::actionUtiliseCourbe(const std::string& p_nom, int p_indexAction) const {
  return contient(getCourbesEntree(p_indexAction), p_nom);
}

// ---------------------------------------------------------------------------
// Walks

std::vector<int> t_gaugeParameters::supprimer_action(int p_indexAction, bool p_suppressionEffective) {
  // An index outside the list gives an empty result and changes nothing. Otherwise the result
  // holds at least p_indexAction itself.
  if (p_indexAction < 0 || p_indexAction >= f_actions.Count()) return {};
  // Roles and flags are computed before any list is touched, because the roles of some kinds
  // depend on the marks still being in the gauge.
  const t_roles roles(*this);
  t_drapeaux d(*this);
  t_parcoursSuppression(roles, d).depuisAction(p_indexAction);
  std::vector<int> marquees;
  for (int k = 0; k < f_actions.Count(); ++k)
    if (d.actions[static_cast<std::size_t>(k)]) marquees.push_back(k);
  // Without p_suppressionEffective this is a dry run that tells which actions would go. In both
  // cases the indices are ascending and refer to the list as it was before the deletion.
  if (!p_suppressionEffective) return marquees;

  std::unordered_set<std::string> courbes, points;
  f_markagesCourbes = sansMarques<t_liste_markagesCourbes, t_markageCourbe>(f_markagesCourbes, d.courbes, courbes);
  // The list of curves used for the gauge holds names, so the names collected while filtering are
  // taken out of it as well; otherwise it would still name deleted curves. The points get the same
  // treatment below.
  std::erase_if(f_nomsPolygoneUsedForGauge, [&](const std::string& n) { return courbes.count(n) > 0; });
  f_markagesPoints = sansMarques<t_liste_markagesPoints, t_markagePoint>(f_markagesPoints, d.points, points);
  std::erase_if(f_nomsPointsUsedForGauge, [&](const std::string& n) { return points.count(n) > 0; });
  // Kept actions are added again in their old order, which replay depends on when one action uses
  // the result of an earlier one.
  t_liste_actions gardees;
  for (int k = 0; k < f_actions.Count(); ++k) {
    if (d.actions[static_cast<std::size_t>(k)]) continue;
    gardees.AddAction(f_actions[k].TypesAction, f_actions[k].Liste_input, f_actions[k].Liste_output);
  }
  f_actions = std::move(gardees);
  return marquees;
}

void t_gaugeParameters::makeDisplayMarkeFromSelectedList(const std::vector<std::string>& p_liste_name,
                                                         bool p_displaySubAction) {
  // Replaces the previous selection, even when no name is found. Without p_displaySubAction only
  // the named curves end up selected.
  f_indicesPointsSelectionnes.vider();
  f_indicesCourbesSelectionnes.vider();
  f_indicesActionsSelectionnes.vider();
  if (p_displaySubAction) {
    const t_roles r(*this);
    t_drapeaux d(*this);
    const auto marquer = [](std::vector<bool>& drapeaux, const std::unordered_map<std::string, int>& premiers,
                            const t_array_strings& noms) {
      for (const auto& n : noms) {
        const int i = t_roles::indice(premiers, n);
        if (i >= 0) drapeaux[static_cast<std::size_t>(i)] = true;
      }
    };
    // The lists are ascending, so the front is the producer with the lowest index; -1 means that
    // no action makes the mark.
    const auto premierProducteur = [](const std::unordered_map<std::string, std::vector<int>>& m,
                                      const std::string& n) {
      const auto& l = t_roles::actions(m, n);
      return l.empty() ? -1 : l.front();
    };
    for (const auto& nom : p_liste_name) {
      const int courbe = t_roles::indice(r.premiereCourbe, nom);
      if (courbe < 0) continue;
      d.courbes[static_cast<std::size_t>(courbe)] = true;
      const int depart = premierProducteur(r.producteursCourbe, nom);
      // A curve that no action makes is selected alone, with nothing upstream.
      if (depart < 0) continue;
      // Upstream: each action flags the marks it uses and makes, and the
      // first producer of each mark it uses is walked in turn.
      std::vector<int> pile{depart};
      while (!pile.empty()) {
        const auto a = static_cast<std::size_t>(pile.back());
        pile.pop_back();
        marquer(d.points, r.premierPoint, r.pointsEntree[a]);
        marquer(d.points, r.premierPoint, r.pointsSortie[a]);
        marquer(d.courbes, r.premiereCourbe, r.courbesEntree[a]);
        marquer(d.courbes, r.premiereCourbe, r.courbesSortie[a]);
        std::vector<int> notees;
        for (const auto& n : r.pointsEntree[a]) notees.push_back(premierProducteur(r.producteursPoint, n));
        for (const auto& n : r.courbesEntree[a]) notees.push_back(premierProducteur(r.producteursCourbe, n));
        // Pushed in reverse so that the producer of the first input is popped first: {2, 5} is
        // pushed as 5 then 2, and 2 is walked next.
        for (auto it = notees.rbegin(); it != notees.rend(); ++it) {
          if (*it < 0 || d.actions[static_cast<std::size_t>(*it)]) continue;
          // Flagged when pushed rather than when popped, so an action needed through several marks
          // enters the stack once and a loop of dependencies still ends.
          d.actions[static_cast<std::size_t>(*it)] = true;
          pile.push_back(*it);
        }
      }
      // The starting action is flagged after its walk, and the walk begins whether or not an
      // earlier name had already flagged it.
      d.actions[static_cast<std::size_t>(depart)] = true;
    }
    // Flags are read back by rising index, so the selected actions come out in the order of the
    // action list and not in the order they were walked. getMRUValue runs them in that order.
    for (std::size_t i = 0; i < d.courbes.size(); ++i)
      if (d.courbes[i]) f_indicesCourbesSelectionnes.ajouter(static_cast<int>(i));
    for (std::size_t i = 0; i < d.points.size(); ++i)
      if (d.points[i]) f_indicesPointsSelectionnes.ajouter(static_cast<int>(i));
    for (std::size_t i = 0; i < d.actions.size(); ++i)
      if (d.actions[i]) f_indicesActionsSelectionnes.ajouter(static_cast<int>(i));
  }
  for (const auto& nom : p_liste_name) {
    const int courbe = f_markagesCourbes.Get_indexCourbe(nom);
    if (courbe >= 0) f_indicesCourbesSelectionnes.ajouter(courbe);
  }
}

void t_gaugeParameters::setListIndexJaugeSelectedForView(const t_liste_indice& p_listeIndice,
                                                         bool p_selectInSubAction) {
  // Turns positions in the list of curves used for the gauge into names, dropping those out of
  // range; the selection itself works by name.
  std::vector<std::string> noms;
  for (const int i : p_listeIndice) {
    if (i >= 0 && i < static_cast<int>(f_nomsPolygoneUsedForGauge.size())) {
      noms.push_back(f_nomsPolygoneUsedForGauge[static_cast<std::size_t>(i)]);
    }
  }
  makeDisplayMarkeFromSelectedList(noms, p_selectInSubAction);
}

t_liste_actions t_gaugeParameters::GetActionsListeCopyForAMRU(const std::string& p_mruName) {
  // Goes through the selection, so the caller's current selection is replaced as a side effect.
  // The copy stays empty when the curve is unknown or no action makes it.
  makeDisplayMarkeFromSelectedList({p_mruName}, true);
  t_liste_actions copie;
  for (const int k : f_indicesActionsSelectionnes) {
    const t_actionGauge& a = f_actions[k];
    copie.AddAction(a.TypesAction, a.Liste_input, a.Liste_output);
  }
  return copie;
}

float t_gaugeParameters::getMRUValue(const std::string& p_mruName) {
  // Shows this message at each call, before computing anything.
  dialogs().showMessage("t_gaugeParameters.getMRUValue -> On ne doit plus passer ici mainteant");
  makeDisplayMarkeFromSelectedList({p_mruName}, true);
  // The full list comes back however the run ends.
  struct t_retour {
    t_liste_actions& actions;
    t_liste_actions copie;
    ~t_retour() { actions = std::move(copie); }
  } retour{f_actions, f_actions};
  // The action list is emptied for the partial run, so the selected indices, which refer to the
  // full list, are resolved in the saved copy.
  f_actions.vider();
  for (const int k : f_indicesActionsSelectionnes) executerAction(retour.copie[k]);
  bool erreur = false;
  const t_markageCourbe c = f_markagesCourbes.GetMarkageCourbe(p_mruName, erreur);
  // -1 means that the curve is not in the gauge, while 0 means that it is there without a polygon.
  // The selection made above remains in place afterwards.
  if (erreur) return -1.0f;
  return c.Polygone ? c.Polygone->longueur_dev() : 0.0f;
}
