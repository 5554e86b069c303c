// The list of loose drawing entities and their joining into paths.

#include "panels/dxf/qb_dxf.h"

#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <span>
#include <tuple>
#include <unordered_map>

namespace {

using F = t_fonction;

bool touche(const t_vect2& a, const t_vect2& b, float eps) { return distance2d(a, b) < eps; }

std::string cle(std::string_view s) {
  std::string r(trimmer(s));
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// A piece of a path being joined: the geometry of an entity, run
// backwards or not (a line pt2 -> pt1, an arc from pt3 clockwise to pt2).
// A copy: the path is built in its own order, the entities lie in the
// file's, all over memory.
struct t_morceau {
  F fonction;
  t_vect2 pt1, pt2, pt3;
  bool inverse;
};

// What the joining reads of an entity, kept side by side in file order:
// a path visits its entities in its own order, and the records themselves
// are large and lie all over memory.
struct t_trait {
  F fonction;
  bool apresLevee;
  int calque;  // a number of the layer
  t_vect2 pt1, pt2, pt3;
};

t_trait trait(const t_element_dxf& e, int p_calque) { return {e.fonction, e.apresLevee, p_calque, e.pt1, e.pt2, e.pt3}; }

template <class E>
t_morceau morceau(const E& e, bool p_inverse) {
  return {e.fonction, e.pt1, e.pt2, e.pt3, p_inverse};
}

// A path being joined: its pieces in order, start S, end E. The pieces
// become Bezier elements once the path is whole, so that growing at the
// start costs no more than growing at the end.
struct t_chaine {
  std::deque<t_morceau> morceaux;
  t_vect2 S;
  t_vect2 E;
  // The file places of the entities at its start and its end, when known.
  int iS = -1;
  int iE = -1;
};

// Adds a line or an arc that touches an end of the chain (its end first,
// or only the end p_seul when given); says which end grew, or none.
enum class t_bout { Aucun, Fin, Debut };
template <class E>
t_bout joindre(const E& c, t_chaine& ch, float eps, t_bout p_seul = t_bout::Aucun) {
  t_vect2 a;
  t_vect2 b;
  if (c.fonction == F::F_LINE) {
    a = c.pt1;
    b = c.pt2;
  } else if (c.fonction == F::F_ARC) {
    a = c.pt2;
    b = c.pt3;
  } else {
    return t_bout::Aucun;
  }
  const bool fin = p_seul != t_bout::Debut;
  const bool debut = p_seul != t_bout::Fin;
  if (fin && touche(ch.E, a, eps)) {
    ch.morceaux.push_back(morceau(c, false));
    ch.E = b;
    return t_bout::Fin;
  }
  if (fin && touche(ch.E, b, eps)) {
    ch.morceaux.push_back(morceau(c, true));
    ch.E = a;
    return t_bout::Fin;
  }
  if (debut && touche(ch.S, a, eps)) {
    ch.morceaux.push_front(morceau(c, true));
    ch.S = b;
    return t_bout::Debut;
  }
  if (debut && touche(ch.S, b, eps)) {
    ch.morceaux.push_front(morceau(c, false));
    ch.S = a;
    return t_bout::Debut;
  }
  return t_bout::Aucun;
}

// The entity alone as a chain: a line pt1 -> pt2, a full circle, an arc
// (forwards unless p_arcInverse), a point as a degenerate straight element.
// Returns whether the chain can grow.
bool commencer(const t_element_dxf& e, t_chaine& ch, bool p_arcInverse = false) {
  if (e.fonction == F::F_TEXT) return false;
  ch.morceaux.push_back(morceau(e, e.fonction == F::F_ARC && p_arcInverse));
  switch (e.fonction) {
    case F::F_LINE:
      ch.S = e.pt1;
      ch.E = e.pt2;
      return true;
    case F::F_ARC:
      ch.S = p_arcInverse ? e.pt3 : e.pt2;
      ch.E = p_arcInverse ? e.pt2 : e.pt3;
      return true;
    case F::F_CIRCLE:
    case F::F_POINT:
      return false;
    case F::F_TEXT:
      return false;
  }
  return false;
}

// Each element of the path from the second on starts exactly where the
// one before ends: pieces joined within the tolerance leave gaps, and a
// writer puts one point at a joint, which reads back without the gap.
void raccorder(t_bezier& b, int p_depuis) {
  for (int k = std::max(1, p_depuis); k < b.Count(); ++k) {
    const t_vect2 P = b.GET_element(k - 1)->GetPoint(3);
    t_element_bezier& e = *b.GET_element(k);
    const t_vect2 A = e.GetPoint(0);
    if (A.x == P.x && A.y == P.y) continue;
    if (!e.Segment()) {
      // The handle moves with its end, so that the curve keeps its shape.
      const t_vect2 h = e.GetPoint(1);
      e.SetPoint(1, {h.x + (P.x - A.x), h.y + (P.y - A.y)});
    }
    e.SetPoint(0, P);
  }
  b.invalider();
}

// The joints made, then, with p_eps, the straight elements from p_depuis
// on that they leave shorter than p_eps taken out (a path keeps its first):
// read again, such a stroke would be a lone point, and the path would lose
// a vertex on every save. Each is measured from the end of the last one
// kept, where it will start: one taken out moves the start of the next.
void sansEcarts(t_bezier& b, float p_eps = 0, int p_depuis = 1) {
  raccorder(b, p_depuis);
  if (!(p_eps > 0) || b.Count() == 0) return;
  const int depuis = std::max(1, p_depuis);
  std::vector<bool> court(static_cast<std::size_t>(b.Count()), false);
  int gardes = b.Count();
  t_vect2 fin = b.GET_element(std::min(depuis, b.Count()) - 1)->GetPoint(3);
  for (int k = depuis; k < b.Count(); ++k) {
    const t_element_bezier& e = *b.GET_element(k);
    if (e.Segment() && touche(fin, e.GetPoint(3), p_eps)) {
      court[static_cast<std::size_t>(k)] = true;
      --gardes;
    } else {
      fin = e.GetPoint(3);
    }
  }
  if (gardes == b.Count()) return;
  std::vector<std::unique_ptr<t_element_bezier>> elements;
  for (int k = 0; k < b.Count(); ++k) {
    if (!court[static_cast<std::size_t>(k)]) elements.push_back(std::make_unique<t_element_bezier>(*b.GET_element(k)));
  }
  for (std::size_t k = 0; k < elements.size(); ++k) b.SET_element(static_cast<int>(k), std::move(elements[k]));
  while (b.Count() > gardes) b.supprimer_point(1);
  raccorder(b, p_depuis);
}

// The chain's pieces appended to the path as Bezier elements.
void materialiser(const t_chaine& ch, t_bezier& b, float p_eps = 0) {
  const int premier = b.Count();
  for (const t_morceau& m : ch.morceaux) {
    const t_morceau& e = m;
    switch (e.fonction) {
      case F::F_LINE:
        if (m.inverse) {
          ajouterSegmentBezier(e.pt2, e.pt1, b);
        } else {
          ajouterSegmentBezier(e.pt1, e.pt2, b);
        }
        break;
      case F::F_ARC:
        ajouterArcBezier(e.pt1, e.pt2, e.pt3, !m.inverse, true, b);
        break;
      case F::F_CIRCLE:
        ajouterCercleBezier(e.pt1, e.pt2, b);
        break;
      case F::F_POINT:
        ajouterSegmentBezier(e.pt1, e.pt1, b);
        break;
      case F::F_TEXT:
        break;
    }
  }
  sansEcarts(b, p_eps, premier + 1);
}

// Numbers filed by the cells of the two ends of what they name (a piece,
// a path, a point), cells twice eps wide: a point less than eps from
// another lies in one of the nine cells around it. Each filing keeps the
// two ends, so that what lies near is found without going to the things
// themselves. Numbers come in rising order, so each cell stays sorted; a
// cell skips the filings at its front once they are spent.
//
// The cells are kept sorted by column, then row, in one array: a path
// followed from cell to cell looks at cells that lie side by side in
// memory, so that a drawing of any size is joined at the pace of one that
// fits in the cache (a hash of the cells would send every look to a far
// place). What is filed after a look waits in a small table of its own,
// merged into the array once it holds as much.
class t_grille {
 public:
  struct t_fiche {
    int n;
    t_vect2 a;
    t_vect2 b;
    int calque = 0;  // a number of the layer, so that a look need not read the entity
  };
  // A cell's filings, and how many at its front are spent.
  struct t_case {
    std::span<const t_fiche> fiches;
    std::size_t& debut;
  };

  explicit t_grille(float p_eps) : f_pas(2.0 * static_cast<double>(p_eps)), f_active(p_eps > 0 && std::isfinite(p_eps)) {}

  void reserver(std::size_t n) { f_attente.reserve(2 * n); }

  // Files n under the cells of a and of b (once when they share one); an
  // end that is not finite touches nothing and is not filed.
  void ajouter(int n, const t_vect2& a, const t_vect2& b, int p_calque = 0) {
    if (!f_active) return;
    const t_fiche f{n, a, b, p_calque};
    std::optional<t_cle> premiere;
    for (const t_vect2& p : {a, b}) {
      if (!fini(p)) continue;
      const t_cle c{cellule(p.x), cellule(p.y)};
      if (premiere == c) continue;
      premiere = c;
      f_attente.push_back({c, f});
    }
  }

  // Where a search of the cells starts: the place the last search from
  // the same place ended. A look that follows one end of a path keeps its
  // own, so that the looks at its two ends do not send each other across
  // the array.
  using t_doigt = std::size_t;

  // f(cell) for the nine cells around the point.
  template <class Fn>
  void autour(const t_vect2& p, Fn&& f) {
    autour(p, std::forward<Fn>(f), f_doigt);
  }
  template <class Fn>
  void autour(const t_vect2& p, Fn&& f, t_doigt& p_doigt) {
    if (!f_active || !fini(p)) return;
    ranger();
    const std::int64_t x = cellule(p.x);
    const std::int64_t y = cellule(p.y);
    for (std::int64_t dx = -1; dx <= 1; ++dx) {
      // The three cells of a column lie in a row of the array.
      auto it = f_cases.begin() + static_cast<std::ptrdiff_t>(premiereCase({x + dx, y - 1}, p_doigt));
      for (; it != f_cases.end() && it->cle.x == x + dx && it->cle.y <= y + 1; ++it) {
        t_case c{std::span<const t_fiche>(f_fiches).subspan(it->premiere, it->nombre), it->debut};
        f(c);
      }
    }
    if (f_recents.empty()) return;
    for (std::int64_t dx = -1; dx <= 1; ++dx) {
      for (std::int64_t dy = -1; dy <= 1; ++dy) {
        const auto it = f_recents.find({x + dx, y + dy});
        if (it == f_recents.end()) continue;
        t_case c{it->second.fiches, it->second.debut};
        f(c);
      }
    }
  }

 private:
  struct t_cle {
    std::int64_t x;
    std::int64_t y;
    bool operator==(const t_cle&) const = default;
    auto operator<=>(const t_cle&) const = default;
  };
  struct t_hache {
    std::size_t operator()(const t_cle& k) const {
      return std::hash<std::int64_t>()(k.x) ^ (std::hash<std::int64_t>()(k.y) * 0x9E3779B97F4A7C15ull);
    }
  };
  struct t_entree {
    t_cle cle;
    t_fiche fiche;
  };
  // A cell of the array: its filings are f_fiches[premiere, premiere + nombre).
  struct t_caseRangee {
    t_cle cle;
    std::size_t premiere;
    std::size_t nombre;
    std::size_t debut = 0;
  };
  struct t_caseRecente {
    std::vector<t_fiche> fiches;
    std::size_t debut = 0;
  };

  // The first cell of the array not before k. The search starts from where
  // the last one ended and widens by doubling steps: the looks of a path
  // go from cell to nearby cell, so each costs a few steps among entries
  // already in the cache, where a search of the whole array would cost its
  // logarithm in far reads.
  std::size_t premiereCase(const t_cle& k, t_doigt& p_doigt) {
    const std::size_t n = f_cases.size();
    if (n == 0) return 0;
    const auto avant = [&](std::size_t i) { return f_cases[i].cle < k; };
    const std::size_t d = std::min(p_doigt, n - 1);
    std::size_t bas = 0;  // the answer lies in [bas, haut]
    std::size_t haut = n;
    if (avant(d)) {
      bas = d + 1;
      for (std::size_t pas = 1;; pas *= 2) {
        if (pas >= n - d) break;
        if (!avant(d + pas)) {
          haut = d + pas;
          break;
        }
        bas = d + pas + 1;
      }
    } else {
      haut = d;
      for (std::size_t pas = 1;; pas *= 2) {
        if (pas > d) break;
        if (avant(d - pas)) {
          bas = d - pas + 1;
          break;
        }
        haut = d - pas;
      }
    }
    const auto it = std::lower_bound(f_cases.begin() + static_cast<std::ptrdiff_t>(bas),
                                     f_cases.begin() + static_cast<std::ptrdiff_t>(haut), k,
                                     [](const t_caseRangee& c, const t_cle& v) { return c.cle < v; });
    p_doigt = static_cast<std::size_t>(it - f_cases.begin());
    return p_doigt;
  }

  // What was filed since the last look goes to the recent cells, or, once
  // they would hold as much as the array, everything into the array.
  void ranger() {
    if (f_attente.empty()) return;
    if (f_nombreRecents + f_attente.size() <= f_fiches.size()) {
      for (const t_entree& e : f_attente) f_recents[e.cle].fiches.push_back(e.fiche);
      f_nombreRecents += f_attente.size();
      f_attente.clear();
      return;
    }
    std::vector<t_entree> tout = std::move(f_attente);
    f_attente.clear();
    for (const t_caseRangee& c : f_cases) {
      for (std::size_t k = 0; k < c.nombre; ++k) tout.push_back({c.cle, f_fiches[c.premiere + k]});
    }
    for (const auto& [cle, c] : f_recents) {
      for (const t_fiche& f : c.fiches) tout.push_back({cle, f});
    }
    f_recents.clear();
    f_nombreRecents = 0;
    trier(tout);
    f_cases.clear();
    f_fiches.clear();
    f_fiches.reserve(tout.size());
    for (const t_entree& e : tout) {
      if (f_cases.empty() || f_cases.back().cle != e.cle) f_cases.push_back({e.cle, f_fiches.size(), 0});
      f_fiches.push_back(e.fiche);
      ++f_cases.back().nombre;
    }
  }

  // By cell, then number, stable: the filings of one number keep their
  // order. The columns span the drawing's width in cells of the joining
  // distance, a fixed share of it: they are counted out in one pass, and
  // only the few filings of each column are sorted. Columns too many for
  // the filings (a drawing with far outliers, or a few strokes across many
  // cells) go to a plain sort: counting them out costs their number.
  static void trier(std::vector<t_entree>& p_tout) {
    const auto avant = [](const t_entree& u, const t_entree& v) {
      return std::tie(u.cle, u.fiche.n) < std::tie(v.cle, v.fiche.n);
    };
    if (p_tout.empty()) return;
    const auto [pmin, pmax] = std::minmax_element(
        p_tout.begin(), p_tout.end(), [](const t_entree& u, const t_entree& v) { return u.cle.x < v.cle.x; });
    const std::int64_t x0 = pmin->cle.x;
    const std::uint64_t etendue = static_cast<std::uint64_t>(pmax->cle.x) - static_cast<std::uint64_t>(x0);
    if (etendue >= 4 * p_tout.size()) {
      std::stable_sort(p_tout.begin(), p_tout.end(), avant);
      return;
    }
    std::vector<std::size_t> debuts(static_cast<std::size_t>(etendue) + 2, 0);
    const auto colonne = [&](const t_entree& e) {
      return static_cast<std::size_t>(static_cast<std::uint64_t>(e.cle.x) - static_cast<std::uint64_t>(x0));
    };
    for (const t_entree& e : p_tout) ++debuts[colonne(e) + 1];
    for (std::size_t k = 1; k < debuts.size(); ++k) debuts[k] += debuts[k - 1];
    std::vector<t_entree> trie(p_tout.size());
    std::vector<std::size_t> places(debuts.begin(), debuts.end() - 1);
    for (const t_entree& e : p_tout) trie[places[colonne(e)]++] = e;
    for (std::size_t k = 0; k + 1 < debuts.size(); ++k) {
      if (debuts[k + 1] - debuts[k] > 1) {
        std::stable_sort(trie.begin() + static_cast<std::ptrdiff_t>(debuts[k]),
                         trie.begin() + static_cast<std::ptrdiff_t>(debuts[k + 1]), avant);
      }
    }
    p_tout = std::move(trie);
  }

  // Far coordinates share the outermost cells: only equal points touch there.
  std::int64_t cellule(float v) const {
    return static_cast<std::int64_t>(std::clamp(std::floor(static_cast<double>(v) / f_pas), -4e18, 4e18));
  }

  double f_pas;
  bool f_active;
  std::vector<t_entree> f_attente;
  std::vector<t_caseRangee> f_cases;
  std::vector<t_fiche> f_fiches;
  std::unordered_map<t_cle, t_caseRecente, t_hache> f_recents;
  std::size_t f_nombreRecents = 0;
  t_doigt f_doigt = 0;  // that of the looks that keep none of their own
};

// The ends by which an entity joins others: a line's two ends, an arc's
// start and end; none for the other kinds.
template <class E>
bool bouts(const E& e, t_vect2& a, t_vect2& b) {
  if (e.fonction == F::F_LINE) {
    a = e.pt1;
    b = e.pt2;
    return true;
  }
  if (e.fonction == F::F_ARC) {
    a = e.pt2;
    b = e.pt3;
    return true;
  }
  return false;
}

// The entities still free, found by their ends: a chain grows by the first
// free entity in file order that touches one of its ends.
class t_joigneur {
 public:
  t_joigneur(const std::vector<std::unique_ptr<t_element_dxf>>& p_items, float p_eps)
      : f_eps(p_eps), f_grille(p_eps), f_libre(p_items.size(), true) {
    f_grille.reserver(p_items.size());
    f_traits.reserve(p_items.size());
    std::unordered_map<std::string, int> numeros;
    for (std::size_t i = 0; i < p_items.size(); ++i) {
      f_items.push_back(p_items[i].get());
      const int calque = numeros.try_emplace(p_items[i]->layer, static_cast<int>(numeros.size())).first->second;
      f_traits.push_back(trait(*p_items[i], calque));
      t_vect2 a;
      t_vect2 b;
      if (bouts(*p_items[i], a, b)) f_grille.ajouter(static_cast<int>(i), a, b, calque);
      f_courses = f_courses || p_items[i]->apresLevee;
    }
    repererCoursesFermees();
  }

  const t_element_dxf& element(int i) const { return *f_items[static_cast<std::size_t>(i)]; }
  const t_trait& geometrie(int i) const { return f_traits[static_cast<std::size_t>(i)]; }
  void prendre(int i) { f_libre[static_cast<std::size_t>(i)] = false; }
  // The first free entity in file order; -1 when none is left.
  int premierLibre() {
    while (f_premier < f_libre.size() && !f_libre[f_premier]) ++f_premier;
    return f_premier < f_libre.size() ? static_cast<int>(f_premier) : -1;
  }

  // Grows the chain started by entity p_depart until it closes or nothing
  // touches it (of the start's layer only, with p_memeCalque).
  // A chain that closes in the middle of a pen run (a pen file's outline
  // through its start vertex, then on) keeps the rest of the run: split
  // there, the run's pieces would join again by other ends on the next read.
  void grandir(t_chaine& ch, int p_depart, bool p_memeCalque) {
    ch.iS = ch.iE = p_depart;
    f_courseChaine = f_courseFermee[static_cast<std::size_t>(p_depart)];
    const int calque = p_memeCalque ? geometrie(p_depart).calque : -1;
    for (bool ferme = false;;) {
      t_bout cote = t_bout::Aucun;
      const int c = ferme ? suiteDeCourse(ch, calque, cote) : suivant(ch, calque, cote);
      if (c < 0) return;
      const t_bout bout = joindre(geometrie(c), ch, f_eps, cote);
      if (bout != t_bout::Aucun) (bout == t_bout::Fin ? ch.iE : ch.iS) = c;
      prendre(c);
      ferme = touche(ch.E, ch.S, f_eps);
    }
  }

 private:
  // The pen runs (strokes drawn one from the end of the other, without a
  // lift) of three strokes or more that end where they start: an outline
  // as the writers and the cutters draw it. Such a run is a path of its
  // own: another run from one of its vertices (a trace from a corner, or
  // along a whole side) neither takes its strokes nor is taken by it, which
  // way round the chains were started.
  void repererCoursesFermees() {
    f_courseFermee.assign(f_items.size(), -1);
    if (!f_courses) return;
    const auto ligne = [&](std::size_t i) { return f_items[i]->fonction == F::F_LINE; };
    for (std::size_t debut = 0; debut < f_items.size();) {
      std::size_t fin = debut + 1;
      while (fin < f_items.size() && ligne(fin - 1) && ligne(fin) && !f_items[fin]->apresLevee &&
             f_items[fin]->layer == f_items[debut]->layer && touche(f_items[fin - 1]->pt2, f_items[fin]->pt1, f_eps)) {
        ++fin;
      }
      if (fin - debut >= 3 && ligne(debut) && touche(f_items[debut]->pt1, f_items[fin - 1]->pt2, f_eps)) {
        for (std::size_t i = debut; i < fin; ++i) f_courseFermee[i] = static_cast<int>(debut);
      }
      debut = fin;
    }
  }

  // The entity may join the chain as far as the closed runs go.
  bool memeCourse(int i) const { return f_courseFermee[static_cast<std::size_t>(i)] == f_courseChaine; }

  // The stroke written next to an end of the chain, drawn on from it as
  // the file draws it: where a vertex has several free strokes (an outline
  // through one point twice, a stroke drawn back over), the file's own
  // order decides, so that a path read back as written is the same path.
  int voisin(const t_chaine& ch, int p_calque, t_bout& p_cote) const {
    const auto libre = [&](int i) {
      return i >= 0 && static_cast<std::size_t>(i) < f_items.size() && f_libre[static_cast<std::size_t>(i)] &&
             (p_calque < 0 || geometrie(i).calque == p_calque) && memeCourse(i);
    };
    t_vect2 a;
    t_vect2 b;
    if (ch.iE >= 0 && libre(ch.iE + 1) && bouts(geometrie(ch.iE + 1), a, b) && touche(ch.E, a, f_eps)) {
      p_cote = t_bout::Fin;
      return ch.iE + 1;
    }
    if (ch.iS >= 0 && libre(ch.iS - 1) && bouts(geometrie(ch.iS - 1), a, b) && touche(ch.S, b, f_eps)) {
      p_cote = t_bout::Debut;
      return ch.iS - 1;
    }
    return -1;
  }

  // The stroke that goes on with the chain's pen run: the next one in the
  // file drawn without a lift, or the one before its first stroke when
  // that was drawn without a lift (a drawing's polyline is one run). With
  // no lift marked at all, none.
  int suiteDeCourse(const t_chaine& ch, int p_calque, t_bout& p_cote) const {
    if (!f_courses) return -1;
    t_bout cote = t_bout::Aucun;
    const int v = voisin(ch, p_calque, cote);
    if (v < 0) return -1;
    const bool sansLevee = cote == t_bout::Fin ? !geometrie(v).apresLevee : !geometrie(ch.iS).apresLevee;
    if (!sansLevee) return -1;
    p_cote = cote;
    return v;
  }

  // The next entity to join (of layer p_calque unless it is negative), and
  // the end it joins when that is decided.
  int suivant(const t_chaine& ch, int p_calque, t_bout& p_cote) {
    if (const int v = voisin(ch, p_calque, p_cote); v >= 0) return v;
    int meilleur = -1;
    const auto chercher = [&](t_grille::t_case& c) {
      while (c.debut < c.fiches.size() && !f_libre[static_cast<std::size_t>(c.fiches[c.debut].n)]) ++c.debut;
      for (std::size_t k = c.debut; k < c.fiches.size(); ++k) {
        const t_grille::t_fiche& f = c.fiches[k];
        if (meilleur >= 0 && f.n >= meilleur) return;
        if (f_libre[static_cast<std::size_t>(f.n)] && (p_calque < 0 || f.calque == p_calque) && memeCourse(f.n) &&
            touchePar(f, ch)) {
          meilleur = f.n;
          return;
        }
      }
    };
    f_grille.autour(ch.E, chercher, f_doigtE);
    f_grille.autour(ch.S, chercher, f_doigtS);
    return meilleur;
  }

  // Whether the filed entity would join the chain, by the ends filed with
  // it: the entities themselves lie all over memory.
  bool touchePar(const t_grille::t_fiche& f, const t_chaine& ch) const {
    return touche(ch.E, f.a, f_eps) || touche(ch.E, f.b, f_eps) || touche(ch.S, f.a, f_eps) ||
           touche(ch.S, f.b, f_eps);
  }

  float f_eps;
  t_grille f_grille;
  t_grille::t_doigt f_doigtE = 0;  // the searches from the chain's end and from its start
  t_grille::t_doigt f_doigtS = 0;
  std::vector<const t_element_dxf*> f_items;
  std::vector<t_trait> f_traits;
  std::vector<bool> f_libre;
  std::size_t f_premier = 0;
  bool f_courses = false;  // the entities come from a pen file, its lifts marked
  std::vector<int> f_courseFermee;  // by entity: the first entity of its closed run, or -1
  int f_courseChaine = -1;          // that of the chain growing
};

// Left and right x of one entity; points and texts take the previous ones.
void etendue(const t_element_dxf& e, float& g, float& d) {
  switch (e.fonction) {
    case F::F_LINE:
      g = std::min(e.pt1.x, e.pt2.x);
      d = std::max(e.pt1.x, e.pt2.x);
      break;
    case F::F_CIRCLE:
      g = e.pt2.x;
      d = e.pt3.x;
      break;
    case F::F_ARC: {
      const float r = distance2d(e.pt1, e.pt2);
      if (e.pt2.x < e.pt3.x) {
        g = e.pt2.y - e.pt1.y < 0 ? e.pt2.x : e.pt1.x - r;
        d = e.pt3.y - e.pt1.y < 0 ? e.pt3.x : e.pt1.x + r;
      } else {
        g = e.pt3.y - e.pt1.y > 0 ? e.pt3.x : e.pt1.x - r;
        d = e.pt2.y - e.pt1.y > 0 ? e.pt2.x : e.pt1.x + r;
      }
      break;
    }
    case F::F_POINT:
    case F::F_TEXT:
      break;
  }
}

bool aEtendue(const t_element_dxf& e) {
  return e.fonction == F::F_LINE || e.fonction == F::F_CIRCLE || e.fonction == F::F_ARC;
}

// The width of the drawing, or its height when it has no width (one
// vertical line, points on a vertical), so that its pieces still join.
float largeurOuHauteur(const std::vector<std::unique_ptr<t_element_dxf>>& p_items, float p_largeur) {
  float bas = 1e10f;
  float haut = -1e10f;
  for (const auto& e : p_items) {
    if (!aEtendue(*e)) continue;
    const float r = e->fonction == F::F_LINE ? 0.0f : distance2d(e->pt1, e->pt2);
    const float y0 = e->fonction == F::F_LINE ? std::min(e->pt1.y, e->pt2.y) : e->pt1.y - r;
    const float y1 = e->fonction == F::F_LINE ? std::max(e->pt1.y, e->pt2.y) : e->pt1.y + r;
    bas = std::min(bas, y0);
    haut = std::max(haut, y1);
  }
  const float hauteur = haut > bas ? haut - bas : 0.0f;
  return p_largeur > 0 ? p_largeur : hauteur;
}

// The least distance the drawing's coordinates keep apart for sure: 2^-23
// of the largest of them, one to two steps of a float there. A small
// drawing far from the origin has a tolerance of its own below one step:
// what lies on an outline's side would then be in or out by the rounding.
float pasDesCoordonnees(const std::vector<std::unique_ptr<t_element_dxf>>& p_items) {
  float m = 0;
  const auto prendre = [&m](float v) {
    if (std::isfinite(v)) m = std::max(m, std::fabs(v));
  };
  for (const auto& e : p_items) {
    if (!aEtendue(*e)) continue;
    const bool ligne = e->fonction == F::F_LINE;
    const float r = ligne ? 0.0f : distance2d(e->pt1, e->pt2);
    for (const t_vect2& p : {e->pt1, e->pt2, ligne ? e->pt1 : e->pt3}) {
      prendre(std::fabs(p.x) + r);
      prendre(std::fabs(p.y) + r);
    }
  }
  return std::ldexp(m, -23);
}

// The joining distance d, or the smallest one when d is none: a drawing
// with no extent at all (every end on one point) still joins its ends, all
// equal, where with none each piece would come back as a path of its own.
float distanceDeJonction(float d) { return d > 0 ? d : std::numeric_limits<float>::min(); }

}  // namespace

// ---------------------------------------------------------------------------
// List

void t_liste_dxf::GET_element(int p_indice, t_element_dxf& p_element) const {
  if (p_indice < 0 || p_indice >= Count()) {
    dialogs().showMessage("plantage lecture, indice hors limite!");
    return;
  }
  p_element = *f_items[static_cast<std::size_t>(p_indice)];
}

void t_liste_dxf::SET_element(int p_indice, const t_element_dxf& p_element) {
  if (p_indice >= 0 && p_indice < Count()) {
    *f_items[static_cast<std::size_t>(p_indice)] = p_element;
  } else {
    ajoute(p_element);
  }
}

void t_liste_dxf::insere(int p_indice, const t_element_dxf& p_element) {
  if (p_indice < 0 || p_indice >= Count()) {
    dialogs().showMessage("plantage insertion, indice hors limite!");
    return;
  }
  f_items.insert(f_items.begin() + p_indice, std::make_unique<t_element_dxf>(p_element));
}

void t_liste_dxf::ajoute(const t_element_dxf& p_element) {
  f_items.push_back(std::make_unique<t_element_dxf>(p_element));
}

void t_liste_dxf::supprime(int p_indice) {
  if (p_indice < 0 || p_indice >= Count()) {
    dialogs().showMessage("plantage suppression, indice hors limite!");
    return;
  }
  f_items.erase(f_items.begin() + p_indice);
}

void t_liste_dxf::ConvertColorToLayerIfNoLayer() {
  if (f_items.empty()) return;
  const std::string layer0 = cle(f_items[0]->layer);
  const std::string couleur0 = cle(f_items[0]->couleur);
  bool autreLayer = false;
  bool autreCouleur = false;
  for (std::size_t i = 1; i < f_items.size() && !(autreLayer && autreCouleur); ++i) {
    autreLayer = autreLayer || cle(f_items[i]->layer) != layer0;
    autreCouleur = autreCouleur || cle(f_items[i]->couleur) != couleur0;
  }
  if (autreLayer || !autreCouleur) return;
  for (auto& e : f_items) e->layer = e->couleur;
}

void t_liste_dxf::DeplacerTextALaFin() {
  std::vector<std::size_t> textes;
  for (std::size_t i = 0; i < f_items.size(); ++i) {
    if (f_items[i]->fonction == F::F_TEXT) textes.push_back(i);
  }
  for (auto it = textes.rbegin(); it != textes.rend(); ++it) {
    auto e = std::move(f_items[*it]);
    f_items.erase(f_items.begin() + static_cast<std::ptrdiff_t>(*it));
    f_items.push_back(std::move(e));
  }
}

void t_liste_dxf::etendues(std::vector<float>& p_gauche, std::vector<float>& p_droite) const {
  float g = 1e10f;
  float d = -1e10f;
  p_gauche.clear();
  p_droite.clear();
  for (const auto& e : f_items) {
    etendue(*e, g, d);
    p_gauche.push_back(g);
    p_droite.push_back(d);
  }
}

int t_liste_dxf::abscisseMin(float& p_valeur) const {
  std::vector<float> g;
  std::vector<float> d;
  etendues(g, d);
  p_valeur = 1e10f;
  int r = -1;
  for (int i = 0; i < Count(); ++i) {
    const float v = g[static_cast<std::size_t>(i)];
    if (v <= p_valeur && v < 1e10f) {
      p_valeur = v;
      r = i;
    }
  }
  return r;
}

int t_liste_dxf::abscisseMax(float& p_valeur) const {
  std::vector<float> g;
  std::vector<float> d;
  etendues(g, d);
  p_valeur = -1e10f;
  int r = -1;
  for (int i = 0; i < Count(); ++i) {
    if (d[static_cast<std::size_t>(i)] > p_valeur) {
      p_valeur = d[static_cast<std::size_t>(i)];
      r = i;
    }
  }
  return r;
}

float t_liste_dxf::epsilon2() const {
  float mi = 0;
  float ma = 0;
  abscisseMin(mi);
  abscisseMax(ma);
  // A drawing of no extent keeps none: its ends, all equal, join anyway.
  const float etendue = largeurOuHauteur(f_items, ma - mi);
  return etendue > 0 ? std::max(etendue / 8000.0f / 50.0f, pasDesCoordonnees(f_items)) : 0.0f;
}

int t_liste_dxf::indiceElementDepart() const {
  std::vector<float> g;
  std::vector<float> dr;
  etendues(g, dr);
  float mi = 0;
  float ma = 0;
  abscisseMin(mi);
  abscisseMax(ma);
  const float d = (ma - mi) / 8000.0f;
  // Among the entities whose left lies within d of the leftmost: the
  // steepest line that is not vertical, else any; equals by their points.
  // The choice depends on the drawing only, not on the order of the file,
  // so a path that a writer starts there starts there again when read.
  const auto pente = [](const t_element_dxf& l) {
    return l.fonction == F::F_LINE && l.pt1.x != l.pt2.x ? std::fabs((l.pt2.y - l.pt1.y) / (l.pt2.x - l.pt1.x))
                                                         : -1.0f;
  };
  const auto avant = [&](const t_element_dxf& a, const t_element_dxf& b) {
    const float pa = pente(a);
    const float pb = pente(b);
    if (pa != pb) return pa > pb;
    const auto cle = [](const t_element_dxf& e) {
      return std::tuple(e.pt1.x, e.pt1.y, e.pt2.x, e.pt2.y, e.pt3.x, e.pt3.y, static_cast<int>(e.fonction));
    };
    return cle(a) < cle(b);
  };
  // A point (a line of no length) starts nothing while something else is
  // there.
  const auto point = [](const t_element_dxf& e) {
    return e.fonction == F::F_LINE && e.pt1.x == e.pt2.x && e.pt1.y == e.pt2.y;
  };
  int choix = -1;
  for (const bool points : {false, true}) {
    float gauche = 1e10f;
    for (int i = 0; i < Count(); ++i) {
      const t_element_dxf& e = *f_items[static_cast<std::size_t>(i)];
      if (aEtendue(e) && (points || !point(e))) gauche = std::min(gauche, g[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < Count(); ++i) {
      const t_element_dxf& e = *f_items[static_cast<std::size_t>(i)];
      if (!aEtendue(e) || (!points && point(e)) || !(g[static_cast<std::size_t>(i)] <= gauche + d)) continue;
      if (choix < 0 || avant(e, *f_items[static_cast<std::size_t>(choix)])) choix = i;
    }
    if (choix >= 0) break;
  }
  return choix;
}

void t_liste_dxf::ecritureDepuisElement(const t_element_dxf& p_element, t_ecriture& p_ecriture) {
  p_ecriture = t_ecriture();
  if (p_element.fonction != F::F_TEXT) return;
  p_ecriture.texte = p_element.texte;
  p_ecriture.position = p_element.pt1;
  p_ecriture.angleRad = static_cast<float>(p_element.angle / 180.0 * std::numbers::pi);
  p_ecriture.hauteur = p_element.taille;
  p_ecriture.facteur_largeur = 0.5f;
}

// ---------------------------------------------------------------------------
// Extraction

namespace {

// A text entity goes to the caller's texts, when it asked for them.
void garderEcriture(const t_element_dxf& p_element, t_liste_ecriture* p_liste_ecriture) {
  if (p_liste_ecriture == nullptr) return;
  t_ecriture t;
  t_liste_dxf::ecritureDepuisElement(p_element, t);
  p_liste_ecriture->Ajouter(t);
}

}  // namespace

void t_liste_dxf::extraire(std::unique_ptr<t_bezier>& p_contour, std::unique_ptr<t_liste_bezier>& p_decoupes_internes,
                           std::unique_ptr<t_liste_bezier>& p_traces_internes, int p_facteur_eps,
                           t_liste_ecriture* p_liste_ecriture, bool p_sortPolyPoints) {
  if (f_items.empty()) {
    p_contour = std::make_unique<t_bezier>();
    p_contour->ajoute(std::make_unique<t_element_bezier>());
    p_decoupes_internes = std::make_unique<t_liste_bezier>();
    p_traces_internes = std::make_unique<t_liste_bezier>();
    dialogs().showMessage("Erreur de lecture du fichier...");
    return;
  }
  if (p_liste_ecriture != nullptr) p_liste_ecriture->vider();
  ConvertColorToLayerIfNoLayer();
  auto contour = std::make_unique<t_bezier>();
  auto decoupes = std::make_unique<t_liste_bezier>();
  auto traces = std::make_unique<t_liste_bezier>();
  float mi = 0;
  float ma = 0;
  abscisseMin(mi);
  abscisseMax(ma);
  const float etendue = largeurOuHauteur(f_items, ma - mi);
  const float eps = distanceDeJonction(etendue / 1000000.0f * static_cast<float>(p_facteur_eps));
  t_joigneur joigneur(f_items, eps);

  int depart = p_sortPolyPoints ? indiceElementDepart() : 0;
  if (depart < 0) depart = 0;
  {
    const t_element_dxf& e = joigneur.element(depart);
    joigneur.prendre(depart);
    if (e.fonction == F::F_TEXT) {
      garderEcriture(e, p_liste_ecriture);
    } else {
      t_chaine ch;
      if (commencer(e, ch)) joigneur.grandir(ch, depart, true);
      materialiser(ch, *contour);
    }
  }
  for (int i; (i = joigneur.premierLibre()) >= 0;) {
    const t_element_dxf& e = joigneur.element(i);
    joigneur.prendre(i);
    if (e.fonction == F::F_TEXT) {
      garderEcriture(e, p_liste_ecriture);
      continue;
    }
    auto b = std::make_unique<t_bezier>();
    t_chaine ch;
    if (commencer(e, ch)) joigneur.grandir(ch, i, false);
    materialiser(ch, *b);
    (e.layer == "11" ? *decoupes : *traces).ajouter_element(std::move(b));
  }
  p_contour = std::move(contour);
  p_decoupes_internes = std::move(decoupes);
  p_traces_internes = std::move(traces);
}

namespace {

// The ends of the elements of paths, to find what a short piece lies on.
struct t_sommets {
  explicit t_sommets(float p_eps) : eps(p_eps), grille(p_eps) {}
  // Files every element of the path by its ends, under the path's number.
  void ajouter(const t_bezier& b, int p_chemin) {
    for (int n = 0; n < b.Count(); ++n) grille.ajouter(p_chemin, b.GET_element(n)->GetPoint(0), b.GET_element(n)->GetPoint(3));
  }
  // Whether an end of a path p_accepte(path number) takes touches q.
  template <class A>
  bool touche(const t_vect2& q, A&& p_accepte) {
    bool r = false;
    grille.autour(q, [&](t_grille::t_case& c) {
      for (std::size_t k = 0; k < c.fiches.size() && !r; ++k) {
        const t_grille::t_fiche& f = c.fiches[k];
        r = (::touche(f.a, q, eps) || ::touche(f.b, q, eps)) && p_accepte(f.n);
      }
    });
    return r;
  }
  float eps;
  t_grille grille;
};

}  // namespace

void t_liste_dxf::extraire2(t_liste_bezier& p_liste_bezier, float& p_eps, std::vector<std::string>& p_liste_layer,
                            t_liste_ecriture* p_liste_ecriture) {
  if (f_items.empty()) return;
  if (p_liste_ecriture != nullptr) p_liste_ecriture->vider();
  ConvertColorToLayerIfNoLayer();
  p_eps = epsilon2();
  const float eps = distanceDeJonction(p_eps);
  t_joigneur joigneur(f_items, eps);
  // Lines shorter than eps are set aside: joined where they fall, they
  // would split a path depending on the way it is followed.
  std::vector<int> courts;
  for (int i = 0; i < Count(); ++i) {
    const t_element_dxf& e = *f_items[static_cast<std::size_t>(i)];
    if (e.fonction == F::F_LINE && touche(e.pt1, e.pt2, eps)) {
      joigneur.prendre(i);
      courts.push_back(i);
    }
  }
  const int premierChemin = p_liste_bezier.Count();
  int prochain = indiceElementDepart();
  if (prochain < 0 || std::find(courts.begin(), courts.end(), prochain) != courts.end()) {
    prochain = joigneur.premierLibre();
  }
  for (int i = prochain; i >= 0; i = joigneur.premierLibre()) {
    const t_element_dxf& e = joigneur.element(i);
    joigneur.prendre(i);
    if (e.fonction == F::F_TEXT) {
      garderEcriture(e, p_liste_ecriture);
      continue;
    }
    auto b = std::make_unique<t_bezier>();
    t_chaine ch;
    if (commencer(e, ch)) joigneur.grandir(ch, i, true);
    // No straight piece the joints leave shorter than eps: written back,
    // it would be a short line set aside, and the path would split there.
    materialiser(ch, *b, eps);
    p_liste_bezier.ajouter_element(std::move(b));
    p_liste_layer.push_back(e.layer);
  }
  // A short line on the end of an element of a path of its layer is that
  // path's; one alone is a mark of its own.
  if (courts.empty()) return;
  t_sommets sommets(eps);
  for (int k = premierChemin; k < p_liste_bezier.Count(); ++k) sommets.ajouter(*p_liste_bezier.GET_element(k), k);
  for (const int i : courts) {
    const t_element_dxf& e = *f_items[static_cast<std::size_t>(i)];
    const auto memeLayer = [&](int k) { return p_liste_layer[static_cast<std::size_t>(k)] == e.layer; };
    if (sommets.touche(e.pt1, memeLayer) || sommets.touche(e.pt2, memeLayer)) continue;
    auto b = std::make_unique<t_bezier>();
    ajouterSegmentBezier(e.pt1, e.pt2, *b);
    sommets.ajouter(*b, p_liste_bezier.Count());
    p_liste_bezier.ajouter_element(std::move(b));
    p_liste_layer.push_back(e.layer);
  }
}

namespace {

// The path k takes the free paths that touch its ends, the first first,
// until none does or its ends touch; says whether it took any.
bool prolonger(std::vector<std::unique_ptr<t_bezier>>& p_chemins, std::vector<bool>& libre, t_grille& bouts, int k,
               float eps) {
  t_bezier& a = *p_chemins[static_cast<std::size_t>(k)];
  t_vect2 S = a.GetPoint(0);
  t_vect2 E = a.GetPoint(1);
  std::vector<std::pair<int, bool>> avant;  // prepended, nearest first; true: reversed
  std::vector<std::pair<int, bool>> apres;  // appended, in order
  for (;;) {
    int meilleur = -1;
    const auto chercher = [&](t_grille::t_case& c) {
      // Paths up to k and those taken are spent for the later paths too
      // (they come in rising order): a stack of copies is looked over once.
      const auto depense = [&](const t_grille::t_fiche& f) {
        return f.n <= k || !libre[static_cast<std::size_t>(f.n)];
      };
      while (c.debut < c.fiches.size() && depense(c.fiches[c.debut])) ++c.debut;
      // A free path's ends are those it was filed with.
      for (const t_grille::t_fiche& f : c.fiches.subspan(c.debut)) {
        const int j = f.n;
        if (meilleur >= 0 && j >= meilleur) return;
        if (depense(f)) continue;
        if (touche(E, f.a, eps) || touche(E, f.b, eps) || touche(S, f.a, eps) || touche(S, f.b, eps)) {
          meilleur = j;
          return;
        }
      }
    };
    bouts.autour(E, chercher);
    bouts.autour(S, chercher);
    if (meilleur < 0) break;
    const t_bezier& b = *p_chemins[static_cast<std::size_t>(meilleur)];
    libre[static_cast<std::size_t>(meilleur)] = false;
    if (touche(E, b.GetPoint(0), eps)) {
      apres.push_back({meilleur, false});
      E = b.GetPoint(1);
    } else if (touche(E, b.GetPoint(1), eps)) {
      apres.push_back({meilleur, true});
      E = b.GetPoint(0);
    } else if (touche(S, b.GetPoint(0), eps)) {
      avant.push_back({meilleur, true});
      S = b.GetPoint(1);
    } else {
      avant.push_back({meilleur, false});
      S = b.GetPoint(0);
    }
    if (touche(E, S, eps)) break;
  }
  if (apres.empty() && avant.empty()) return false;
  const auto morceau = [&](const std::pair<int, bool>& m) {
    t_bezier& b = *p_chemins[static_cast<std::size_t>(m.first)];
    if (m.second) b.inverser();
    return std::ref(b);
  };
  for (const auto& m : apres) a.AjouteBezier(morceau(m));
  if (!avant.empty()) {
    t_bezier debut;
    for (auto it = avant.rbegin(); it != avant.rend(); ++it) debut.AjouteBezier(morceau(*it));
    a.InsereBezierAuDebut(debut);
  }
  sansEcarts(a, eps);
  for (const auto& m : apres) p_chemins[static_cast<std::size_t>(m.first)].reset();
  for (const auto& m : avant) p_chemins[static_cast<std::size_t>(m.first)].reset();
  return true;
}

// Open paths merged end to end: each open path, in order, takes the first
// later open path that touches one of its ends, until none does or it
// closes. Closed paths take no part, so that a path read back as written
// is merged with nothing.
std::vector<std::unique_ptr<t_bezier>> fusionner(std::vector<std::unique_ptr<t_bezier>> p_chemins, float eps) {
  const int n = static_cast<int>(p_chemins.size());
  const auto ouvert = [&](const t_bezier& b) { return b.Count() > 0 && !touche(b.GetPoint(1), b.GetPoint(0), eps); };
  std::vector<bool> libre(static_cast<std::size_t>(n));
  t_grille bouts(eps);
  for (int k = 0; k < n; ++k) {
    const t_bezier& b = *p_chemins[static_cast<std::size_t>(k)];
    libre[static_cast<std::size_t>(k)] = ouvert(b);
    if (!libre[static_cast<std::size_t>(k)]) continue;
    bouts.ajouter(k, b.GetPoint(0), b.GetPoint(1));
  }
  for (int k = 0; k < n; ++k) {
    if (!libre[static_cast<std::size_t>(k)]) continue;
    libre[static_cast<std::size_t>(k)] = false;
    t_bezier& a = *p_chemins[static_cast<std::size_t>(k)];
    // Closed by a piece that the joints then leave shorter than eps and
    // take out, the path is open again: it goes on taking paths.
    for (bool pris = true; pris && ouvert(a);) pris = prolonger(p_chemins, libre, bouts, k, eps);
  }
  std::erase(p_chemins, nullptr);
  return p_chemins;
}

}  // namespace

void t_liste_dxf::extraire3(t_liste_bezier& p_liste_bezier, float& p_eps, float p_distance) {
  ConvertColorToLayerIfNoLayer();
  p_eps = p_distance > 0 ? p_distance : epsilon2();
  const float eps = distanceDeJonction(p_eps);
  const int n = Count();
  // The entities not yet taken, in file order; a cursor at kFin stands past
  // the last one.
  constexpr int kFin = -1;
  std::vector<int> suivant(static_cast<std::size_t>(n));
  std::vector<int> precedent(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    suivant[static_cast<std::size_t>(k)] = k + 1 < n ? k + 1 : kFin;
    precedent[static_cast<std::size_t>(k)] = k - 1;
  }
  int tete = n > 0 ? 0 : kFin;
  int reste = n;
  int pris = kFin;  // the entity taken last
  std::vector<bool> libre(static_cast<std::size_t>(n), true);
  // Takes the entity under the cursor; the cursor moves to the next one.
  const auto prendre = [&](int& curseur) -> const t_element_dxf& {
    const int k = curseur;
    pris = k;
    libre[static_cast<std::size_t>(k)] = false;
    const int s = suivant[static_cast<std::size_t>(k)];
    const int p = precedent[static_cast<std::size_t>(k)];
    if (p == kFin) {
      tete = s;
    } else {
      suivant[static_cast<std::size_t>(p)] = s;
    }
    if (s != kFin) precedent[static_cast<std::size_t>(s)] = p;
    --reste;
    curseur = s;
    return *f_items[static_cast<std::size_t>(k)];
  };
  const auto degenere = [&](const t_element_dxf& e) {
    return e.fonction != F::F_POINT && e.fonction != F::F_TEXT && touche(e.pt1, e.pt2, eps);
  };

  // A run of strokes (a lift to the next) that draws nothing but points is
  // a dot the pen was put down for: a mark even where a path or another
  // dot lies. A short stroke in a run that draws is the pen settling: it
  // comes back only where nothing else lies.
  constexpr int kDessine = -1;
  std::vector<int> course(static_cast<std::size_t>(n), kDessine);  // the dot's run, by its first stroke
  for (int debut = 0; debut < n;) {
    int fin = debut + 1;
    while (fin < n && !f_items[static_cast<std::size_t>(fin)]->apresLevee) ++fin;
    bool dessine = false;
    for (int k = debut; k < fin && !dessine; ++k) {
      const t_element_dxf& e = *f_items[static_cast<std::size_t>(k)];
      dessine = e.fonction != F::F_LINE || !degenere(e);
    }
    if (!dessine) std::fill(course.begin() + debut, course.begin() + fin, debut);
    debut = fin;
  }
  struct t_isole {
    t_vect2 p;
    int course;
  };
  std::vector<t_isole> isoles;
  const auto isoler = [&](const t_element_dxf& e, int k) {
    isoles.push_back({e.pt1, course[static_cast<std::size_t>(k)]});
  };

  int i = n > 0 ? std::max(0, indiceElementDepart()) : kFin;
  std::vector<std::unique_ptr<t_bezier>> chemins;
  // Every entity is taken: a chain that stops at the end of the list, past
  // entities it started after, goes on from the start.
  while (reste > 0) {
    if (i == kFin) i = tete;
    const t_element_dxf* e = &prendre(i);
    if (e->fonction == F::F_TEXT) continue;
    while (degenere(*e) && i != kFin) {
      isoler(*e, pris);
      e = &prendre(i);
    }
    if (degenere(*e)) {
      // The last entity was short too: it is only a point.
      isoler(*e, pris);
      continue;
    }
    if (e->fonction == F::F_TEXT) continue;
    if (e->fonction == F::F_POINT) {
      isoles.push_back({e->pt1, kDessine});
      continue;
    }
    t_chaine ch;
    const bool chaine = commencer(*e, ch);
    bool peutGrandir = chaine;
    const std::string& layer = e->layer;
    const int premier = pris;
    int dernier = pris;
    // A chain goes on with the next line of its layer that starts where it
    // ends: the strokes of one pen-down run, as a pen file gives them. What
    // the pen reached after a lift joins later, if at all, by its ends.
    // Next in the file, not next of those left: with the middle of a run
    // taken, the line after the gap is another run's even when it starts
    // there (an outline through one vertex twice, a retraced stroke).
    while (peutGrandir && i != kFin) {
      const t_element_dxf& c = *f_items[static_cast<std::size_t>(i)];
      if (i != dernier + 1 || c.layer != layer || c.fonction != F::F_LINE || c.apresLevee) {
        peutGrandir = false;
      } else if (degenere(c)) {
        isoler(c, i);
        prendre(i);
        dernier = pris;
      } else if (!touche(ch.E, c.pt1, eps)) {
        peutGrandir = false;
      } else {
        ch.morceaux.push_back(morceau(c, false));
        ch.E = c.pt2;
        prendre(i);
        dernier = pris;
      }
    }
    // And back from where it started, over the lines of its run before
    // it: a chain started in the middle of a run (the leftmost line) keeps
    // the run whole, so that no end of its own is left there for another
    // path to join by.
    for (int k = premier - 1; chaine && k >= 0 && libre[static_cast<std::size_t>(k)];) {
      if (f_items[static_cast<std::size_t>(k + 1)]->apresLevee) break;
      const t_element_dxf& c = *f_items[static_cast<std::size_t>(k)];
      if (c.layer != layer || c.fonction != F::F_LINE) break;
      if (degenere(c)) {
        isoler(c, k);
      } else if (!touche(ch.S, c.pt2, eps)) {
        break;
      } else {
        ch.morceaux.push_front(morceau(c, false));
        ch.S = c.pt1;
      }
      int curseur = k--;
      prendre(curseur);
    }
    chemins.push_back(std::make_unique<t_bezier>());
    materialiser(ch, *chemins.back(), eps);
    i = tete;
  }

  // The leftmost path first.
  const auto minX = [](const t_bezier& b) {
    float m = 1e30f;
    const t_polygone_2d& p = b.Polygone();
    for (int k = 0; k < p.Count(); ++k) m = std::min(m, p.GET_element(k).x);
    return m;
  };
  std::size_t gauche = 0;
  float mGauche = 0;
  for (std::size_t k = 0; k < chemins.size(); ++k) {
    const float m = minX(*chemins[k]);
    if (k == 0 || m < mGauche) {
      gauche = k;
      mGauche = m;
    }
  }
  if (gauche > 0) std::swap(chemins[0], chemins[gauche]);

  const int premierChemin = p_liste_bezier.Count();
  for (auto& c : fusionner(std::move(chemins), eps)) p_liste_bezier.ajouter_element(std::move(c));

  // The dots come back as marks, one a place of their run; then the
  // isolated points that no path ends on and no mark lies on.
  if (isoles.empty()) {
    f_items.clear();
    return;
  }
  t_sommets sommets(eps);
  for (int k = premierChemin; k < p_liste_bezier.Count(); ++k) sommets.ajouter(*p_liste_bezier.GET_element(k), k);
  const int premiereMarque = p_liste_bezier.Count();
  std::vector<int> coursesDesMarques;
  const auto marquer = [&](const t_isole& d) {
    auto m = std::make_unique<t_bezier>();
    ajouterSegmentBezier(d.p, d.p, *m);
    sommets.ajouter(*m, p_liste_bezier.Count());
    p_liste_bezier.ajouter_element(std::move(m));
    coursesDesMarques.push_back(d.course);
  };
  for (const t_isole& d : isoles) {
    const auto memeCourse = [&](int k) {
      return k >= premiereMarque && coursesDesMarques[static_cast<std::size_t>(k - premiereMarque)] == d.course;
    };
    if (d.course != kDessine && !sommets.touche(d.p, memeCourse)) marquer(d);
  }
  for (const t_isole& d : isoles) {
    if (d.course == kDessine && !sommets.touche(d.p, [](int) { return true; })) marquer(d);
  }
  f_items.clear();
}

void t_liste_dxf::extraireEclate(t_liste_bezier& p_liste_bezier, float) const {
  for (const auto& e : f_items) {
    if (e->fonction == F::F_TEXT) continue;
    auto b = std::make_unique<t_bezier>();
    t_chaine ch;
    commencer(*e, ch, true);
    materialiser(ch, *b);
    p_liste_bezier.ajouter_element(std::move(b));
  }
}

void t_liste_dxf::extraireDebug(t_liste_bezier& p_liste_bezier, float& p_eps) {
  if (f_items.empty()) return;
  ConvertColorToLayerIfNoLayer();
  p_eps = epsilon2();
  std::vector<const t_element_dxf*> ordre;
  for (const auto& e : f_items) ordre.push_back(e.get());
  const int depart = indiceElementDepart();
  if (depart > 0) std::rotate(ordre.begin(), ordre.begin() + depart, ordre.begin() + depart + 1);
  for (const t_element_dxf* e : ordre) {
    auto b = std::make_unique<t_bezier>();
    t_chaine ch;
    commencer(*e, ch);
    materialiser(ch, *b);
    p_liste_bezier.ajouter_element(std::move(b));
  }
}
