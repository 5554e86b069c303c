/*
 * Models a section curve as a list of poles in the chord frame, each with three points, of which
 * the middle one, the node, shapes the curve. The nodes feed a smoothing spline that gives depth
 * over chord position or, when f_CourbeParametree is set, a natural spline that gives both
 * coordinates from a parameter. Both splines are built on first use and kept until
 * invalider_courbe clears their flags, so a write to f_listepoles must be followed by an
 * invalidation. Edits arrive by control point id or by pole index, and plan positions are
 * converted to the chord frame before they are stored.
 */
#include "geometry/curves/kv_CourbePolaire.h"

#include "geometry/vectors/VectorMath.h"
#include "geometry/curves/kv_CourbeCubik.h"
#include "geometry/curves/kv_CourbeParabole.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace {

bool fini(const t_pole& p) {
  return std::all_of(p.P.begin(), p.P.end(), [](float v) { return std::isfinite(v); });
}

void exigerFini(const t_pole& p) {
  if (!fini(p)) throw std::invalid_argument("t_courbe_spolaire: every value of a pole must be finite");
}

// A pole whose three points all lie at p.
t_pole poleEn(const t_vect2& p) { return {{p.x, p.y, p.x, p.y, p.x, p.y}}; }

t_vect2 noeud(const t_pole& p) { return {p.P[2], p.P[3]}; }

t_vect2 plan(const t_vect3& p) { return {p.x, p.y}; }

// The plan perpendicular of the chord p1 -> p2 (turned by +90 degrees), z = 0.
t_vect3 perpendiculaire(const t_vect3& p1, const t_vect3& p2) { return {p1.y - p2.y, p2.x - p1.x, 0.0f}; }

}  // namespace

// ---------------------------------------------------------------------------
// Construction

t_courbe_spolaire::t_courbe_spolaire(const t_vect3& p_pt1, const t_vect3& p_pt2, const t_vect3& p_vecDir)
    : t_courbe(p_pt1, p_pt2, p_vecDir), f_listepoles{t_pole{}, poleEn({1.0f, 0.0f})} {}

// The smoothing coefficients are copied together with their flag, but the natural spline object is
// not: the copy builds its own when assurerNaturelle first finds none.
t_courbe_spolaire::t_courbe_spolaire(const t_courbe_spolaire& p_source)
    : t_courbe(p_source),
      f_listepoles(p_source.f_listepoles),
      f_ListeCoefs(p_source.f_ListeCoefs),
      f_abscisses(p_source.f_abscisses),
      f_ListeCoefs_ok(p_source.f_ListeCoefs_ok),
      f_Rho(p_source.f_Rho) {}

t_courbe_spolaire::~t_courbe_spolaire() = default;

std::unique_ptr<t_courbe_spolaire> t_courbe_spolaire::convertir(const t_courbe& p_courbe) {
  const t_type_courbe type = p_courbe.Gettype_courbe();
  if (type == t_type_courbe::spolaire) {
    if (const auto* s = dynamic_cast<const t_courbe_spolaire*>(&p_courbe)) {
      return std::make_unique<t_courbe_spolaire>(*s);
    }
  }
  auto r = std::make_unique<t_courbe_spolaire>(p_courbe.Point1(), p_courbe.Point2(), p_courbe.vectdir());
  // (Po, Va) of the two kinds with a top point.
  std::optional<t_vect2> sommet;
  if (const auto* p = dynamic_cast<const t_courbe_parabolik*>(&p_courbe); p && type == t_type_courbe::parabolik) {
    sommet = t_vect2{p->GetPo(), p->GetVa()};
  } else if (const auto* c = dynamic_cast<const t_courbe_cubik*>(&p_courbe); c && type == t_type_courbe::cubik) {
    sommet = t_vect2{c->GetPo(), c->GetVa()};
  }
  if (sommet) {
    // The new curve is flat with nodes at 0 and 1, so diviser gives rank 1 for any position:
    // either node 1 lies beyond it, or the fallback before the last pole is also rank 1. The depth
    // it stores is then replaced by that of the top.
    r->diviser(sommet->x);
    // The new pole is the middle one of three (the flat curve's depth is 0).
    assert(r->GetNbPointsControle() == 3);
    t_pole& milieu = r->f_listepoles[1];
    milieu.P[1] = milieu.P[3] = milieu.P[5] = sommet->y;
    r->invalider_courbe();
    return r;
  }
  if (type == t_type_courbe::bezier) {
    const int n = p_courbe.GetNbPointsControle();
    // Without inner control points, Creux_max supplies the single inner pole. Otherwise the inner
    // points are read by id 10 * k: with n = 4, ids 10 and 20 go in at ranks 1 and 2, and the end
    // pole is pushed to rank 3.
    if (n < 3) {
      r->Insert_pole(1, poleEn(p_courbe.Creux_max()));
    } else {
      for (int k = 1; k <= n - 2; ++k) {
        t_vect2 p;
        p_courbe.Posi_PointControle_adim(10 * k, p);
        r->Insert_pole(k, poleEn(p));
      }
    }
    return r;
  }
  throw std::invalid_argument("t_courbe_spolaire: a curve of kind " + std::to_string(static_cast<int>(type)) +
                              " cannot be converted");
}

std::unique_ptr<t_courbe> t_courbe_spolaire::get_copy() const { return std::make_unique<t_courbe_spolaire>(*this); }

// ---------------------------------------------------------------------------
// Poles and parameters

void t_courbe_spolaire::SetListePoles(std::vector<t_pole> p_poles) {
  if (p_poles.size() < 2) {
    throw std::invalid_argument("t_courbe_spolaire: a curve needs at least two poles, not " +
                                std::to_string(p_poles.size()));
  }
  // The checks run before the assignment, so a refused list leaves the present poles in place.
  for (const t_pole& p : p_poles) exigerFini(p);
  f_listepoles = std::move(p_poles);
  invalider_courbe();
}

const t_liste_reels& t_courbe_spolaire::ListeCoefs() const {
  assurerLissage();
  return f_ListeCoefs;
}

void t_courbe_spolaire::SetRho(float p_value) {
  if (!std::isfinite(p_value)) throw std::invalid_argument("t_courbe_spolaire: Rho must be finite");
  f_Rho = p_value;
  invalider_courbe();
}

void t_courbe_spolaire::Creer_pole(const t_pole& p_pole) {
  exigerFini(p_pole);
  f_listepoles.push_back(p_pole);
  invalider_courbe();
}

void t_courbe_spolaire::Insert_pole(int p_rang, const t_pole& p_pole) {
  const int n = GetNbPointsControle();
  if (p_rang < 0 || p_rang > n) {
    throw std::out_of_range("t_courbe_spolaire: a pole cannot be inserted at " + std::to_string(p_rang) +
                            " in a list of " + std::to_string(n));
  }
  exigerFini(p_pole);
  f_listepoles.insert(f_listepoles.begin() + p_rang, p_pole);
  invalider_courbe();
}

void t_courbe_spolaire::Supprimer_pole(int p_indice) {
  const int n = GetNbPointsControle();
  if (p_indice < 0 || p_indice >= n) {
    throw std::out_of_range("t_courbe_spolaire: no pole " + std::to_string(p_indice) + " in a list of " +
                            std::to_string(n));
  }
  if (n <= 2) throw std::invalid_argument("t_courbe_spolaire: a curve keeps at least two poles");
  f_listepoles.erase(f_listepoles.begin() + p_indice);
  invalider_courbe();
}

void t_courbe_spolaire::verifierPoint(int p_ind_Pole, int p_ind_Nd) const {
  const int n = GetNbPointsControle();
  if (p_ind_Pole < 0 || p_ind_Pole >= n || p_ind_Nd < 0 || p_ind_Nd > 2) {
    throw std::out_of_range("t_courbe_spolaire: no point " + std::to_string(p_ind_Nd) + " of pole " +
                            std::to_string(p_ind_Pole) + " in a list of " + std::to_string(n));
  }
}

// Pole k has the id 10 * k: with four poles, 30 gives pole 3, while 40 and 25 give -1. Ids 1 and 2
// are not multiples of 10, so the active point and the second end never clash with a pole.
int t_courbe_spolaire::poleDeId(int id) const {
  if (id < 0 || id % 10 != 0) return -1;
  const int k = id / 10;
  return k < GetNbPointsControle() ? k : -1;
}

t_vect2 t_courbe_spolaire::pointPole(int k, int p_ind_Nd) const {
  const t_pole& p = f_listepoles[static_cast<std::size_t>(k)];
  return {p.P[2 * p_ind_Nd], p.P[2 * p_ind_Nd + 1]};
}

// ---------------------------------------------------------------------------
// Evaluation

void t_courbe_spolaire::invalider_courbe() {
  t_courbe::invalider_courbe();
  // Both flags fall together, because the two splines are built from the same nodes and either
  // mode may be evaluated next.
  f_ListeCoefs_ok = false;
  f_NaturalSpline_ok = false;
}

void t_courbe_spolaire::assurerLissage() const {
  if (!f_ListeCoefs_ok) {
    t_liste_reels xs;
    t_liste_reels ys;
    for (const t_pole& p : f_listepoles) {
      xs.Ajouter(p.P[2]);
      ys.Ajouter(p.P[3]);
    }
    // Kept unpadded for the evaluations.
    f_abscisses = xs;
    f_ListeCoefs = coefficientsSplineLissage(xs, ys, f_Rho);
    f_ListeCoefs_ok = true;
  }
  // This stands outside the cache test, so the flag is raised even when the coefficients were
  // already there. In parametric mode it is left to assurerNaturelle.
  if (!f_CourbeParametree) f_equation_calcule = true;
}

void t_courbe_spolaire::assurerNaturelle() const {
  if (!f_NaturalSpline_ok || !f_NaturalSpline) {
    t_liste_vect2 noeuds;
    for (const t_pole& p : f_listepoles) noeuds.Ajouter(noeud(p));
    auto spline = std::make_unique<T_NaturalSpline2d>(BoundaryNaturalSplineType2::BT2_FREE);
    spline->RemplirAvec(noeuds);
    f_NaturalSpline = std::move(spline);
    f_NaturalSpline_ok = true;
  }
  if (f_CourbeParametree) f_equation_calcule = true;
}

void t_courbe_spolaire::Calc_Coeff_SPolaire() const {
  if (f_CourbeParametree) {
    f_NaturalSpline_ok = false;
    assurerNaturelle();
  } else {
    f_ListeCoefs_ok = false;
    assurerLissage();
  }
}

float t_courbe_spolaire::SPolaire_Admin(float p_t) const {
  assurerLissage();
  return valeurSplineLissage(f_abscisses, f_ListeCoefs, p_t);
}

t_vect2 t_courbe_spolaire::SPolaire_Admin2(float p_t) const {
  assurerNaturelle();
  return f_NaturalSpline->Point_a(p_t);
}

// Point_a_adim and Creux_a call each other, but both test the same flag, so the calls end: in
// parametric mode Creux_a reaches the natural spline through Point_a_adim, otherwise Point_a_adim
// takes its depth from Creux_a.
t_vect2 t_courbe_spolaire::Point_a_adim(float p_t) const {
  if (f_CourbeParametree) return SPolaire_Admin2(p_t);
  return {p_t, Creux_a(p_t)};
}

float t_courbe_spolaire::Creux_a(float p_t) const {
  if (f_CourbeParametree) return Point_a_adim(p_t).y;
  return SPolaire_Admin(p_t);
}

float t_courbe_spolaire::Pos_a(float p_t) const { return f_CourbeParametree ? Point_a_adim(p_t).x : p_t; }

t_vect3 t_courbe_spolaire::Point_a(float p_t) const {
  if (!f_CourbeParametree) return t_courbe::Point_a(p_t);
  const t_vect2 p = Point_a_adim(p_t);
  return Creux_to_point(p.x, p.y);
}

// ---------------------------------------------------------------------------
// Point moves

void t_courbe_spolaire::Posi_Indep_adim(int p_ind_Pole, int p_ind_Nd, float p_x, float p_y) {
  verifierPoint(p_ind_Pole, p_ind_Nd);
  if (!std::isfinite(p_x) || !std::isfinite(p_y)) return;
  const bool extremite = p_ind_Pole == 0 || p_ind_Pole == GetNbPointsControle() - 1;
  // An end node stands for an end of the chord and stays put in this frame; Posi_Indep moves it by
  // moving the chord. Points 0 and 2 of an end pole can still be moved here.
  if (p_ind_Nd == 1 && extremite) return;
  t_pole& p = f_listepoles[static_cast<std::size_t>(p_ind_Pole)];
  p.P[2 * p_ind_Nd] = p_x;
  p.P[2 * p_ind_Nd + 1] = p_y;
  invalider_courbe();
}

void t_courbe_spolaire::Depl_Indep_adim(int p_ind_Pole, int p_ind_Nd, float p_vx, float p_vy) {
  verifierPoint(p_ind_Pole, p_ind_Nd);
  const t_vect2 p = pointPole(p_ind_Pole, p_ind_Nd);
  Posi_Indep_adim(p_ind_Pole, p_ind_Nd, p.x + p_vx, p.y + p_vy);
}

void t_courbe_spolaire::Posi_Indep(int p_ind_Pole, int p_ind_Nd, float p_x, float p_y) {
  verifierPoint(p_ind_Pole, p_ind_Nd);
  if (!std::isfinite(p_x) || !std::isfinite(p_y)) return;
  const int dernier = GetNbPointsControle() - 1;
  // Moving an end node moves the chord's end point, with z set to 0, and rebuilds vectdir. The
  // poles are not rewritten: they are held in the chord frame and follow the new chord.
  if (p_ind_Nd == 1 && (p_ind_Pole == 0 || p_ind_Pole == dernier)) {
    t_vect3 p1 = f_point1;
    t_vect3 p2 = f_point2;
    (p_ind_Pole == 0 ? p1 : p2) = {p_x, p_y, 0.0f};
    set_p1p2vectDir(p1, p2, perpendiculaire(p1, p2));
    return;
  }
  const std::optional<t_vect2> adim = PlanVersAdim({p_x, p_y});
  if (!adim) return;
  t_pole& p = f_listepoles[static_cast<std::size_t>(p_ind_Pole)];
  p.P[2 * p_ind_Nd] = adim->x;
  p.P[2 * p_ind_Nd + 1] = adim->y;
  invalider_courbe();
}

void t_courbe_spolaire::Depl_Indep(int p_ind_Pole, int p_ind_Nd, float p_vx, float p_vy) {
  verifierPoint(p_ind_Pole, p_ind_Nd);
  const t_vect2 p = AdimVersPlan(pointPole(p_ind_Pole, p_ind_Nd));
  Posi_Indep(p_ind_Pole, p_ind_Nd, p.x + p_vx, p.y + p_vy);
}

// The _Dep moves forward to the _Indep ones, so the other two points of the pole are not adjusted.
void t_courbe_spolaire::Posi_Dep_adim(int p_ind_Pole, int p_ind_Nd, float p_x, float p_y) {
  Posi_Indep_adim(p_ind_Pole, p_ind_Nd, p_x, p_y);
}

void t_courbe_spolaire::Depl_Dep_adim(int p_ind_Pole, int p_ind_Nd, float p_vx, float p_vy) {
  Depl_Indep_adim(p_ind_Pole, p_ind_Nd, p_vx, p_vy);
}

void t_courbe_spolaire::Posi_Dep(int p_ind_Pole, int p_ind_Nd, float p_x, float p_y) {
  Posi_Indep(p_ind_Pole, p_ind_Nd, p_x, p_y);
}

void t_courbe_spolaire::Depl_Dep(int p_ind_Pole, int p_ind_Nd, float p_vx, float p_vy) {
  Depl_Indep(p_ind_Pole, p_ind_Nd, p_vx, p_vy);
}

// ---------------------------------------------------------------------------
// Control points

void t_courbe_spolaire::Depl_PointControle(int id, const t_vect2& p_position) {
  if (!fini(p_position)) return;
  if (deplacerExtremitePlan(id, p_position)) return;
  if (id == 1) {
    const t_vect2 p1 = plan(f_point1);
    t_vect2 u = difference2d(p1, plan(f_point2));
    const float s = normerVect2(u);
    if (!(s > 0.0f)) return;
    // The active point takes the foot of p_position on the chord; u is the unit direction and s
    // the chord length. With a chord from (0, 0) to (4, 0), the position (1, 3) gives 1 / 4 =
    // 0.25. The result is not clamped, so it may lie beyond the ends.
    const float t = static_cast<float>(ext(produitScalaire2d(u, difference2d(p1, p_position))) / s);
    if (std::isfinite(t)) f_temps_actif = t;
    return;
  }
  if (const int k = poleDeId(id); k >= 0) Posi_Dep(k, 1, p_position.x, p_position.y);
}

void t_courbe_spolaire::Posi_PointControle(int id, t_vect2& p_position) const {
  switch (id) {
    case 0:
      p_position = plan(f_point1);
      return;
    case 1:
      p_position = plan(Point_a(f_temps_actif));
      return;
    case 2:
      p_position = plan(f_point2);
      return;
    default:
      if (const int k = poleDeId(id); k >= 0) p_position = AdimVersPlan(pointPole(k, 1));
      return;
  }
}

void t_courbe_spolaire::Depl_PointControle_adim(int id, const t_vect2& p_position) {
  if (!fini(p_position)) return;
  if (id == 1) {
    f_temps_actif = p_position.x;
    return;
  }
  // Ids 0 and 2 change nothing here: 0 reaches pole 0, whose node Posi_Indep_adim holds in place,
  // and 2 gives -1.
  if (const int k = poleDeId(id); k >= 0) Posi_Dep_adim(k, 1, p_position.x, p_position.y);
}

void t_courbe_spolaire::Posi_PointControle_adim(int id, t_vect2& p_position) const {
  switch (id) {
    case 0:
      p_position = {0.0f, 0.0f};
      return;
    case 1:
      p_position = Point_a_adim(f_temps_actif);
      return;
    case 2:
      p_position = {1.0f, 0.0f};
      return;
    default:
      if (const int k = poleDeId(id); k >= 0) p_position = pointPole(k, 1);
      return;
  }
}

bool t_courbe_spolaire::IsIdPointControleValide(int p_idPoint) const {
  return p_idPoint == 0 || p_idPoint == 1 || p_idPoint == 2 || poleDeId(p_idPoint) >= 0;
}

// ---------------------------------------------------------------------------
// Editing

void t_courbe_spolaire::suppression_point(int p_indice) {
  // p_indice is a control point id, not a pole index: 20 removes pole 2. End poles and other ids
  // are ignored, so the exceptions of Supprimer_pole are not reached from here.
  if (p_indice % 10 != 0) return;
  const int k = p_indice / 10;
  if (k >= 1 && k <= GetNbPointsControle() - 2) Supprimer_pole(k);
}

void t_courbe_spolaire::diviser(float p_Temps) {
  if (!std::isfinite(p_Temps)) return;
  const float c = Creux_a(p_Temps);
  if (!std::isfinite(c)) return;
  const int n = GetNbPointsControle();
  // The new pole goes before the first node after pole 0 that lies beyond p_Temps, else before the
  // last pole, so it is always an inner one. With nodes at 0, 0.5 and 1, a position of 0.7 gets
  // rank 2; 0.5 also gets rank 2, behind its equal.
  int rang = n - 1;
  for (int k = 1; k < n; ++k) {
    if (f_listepoles[static_cast<std::size_t>(k)].P[2] > p_Temps) {
      rang = k;
      break;
    }
  }
  Insert_pole(rang, poleEn({p_Temps, c}));
}

void t_courbe_spolaire::InsererPoint(const t_vect2& p_point, int p_indice) {
  if (p_indice <= 0) return;
  const int n = GetNbPointsControle();
  // Rank n is refused here, although Insert_pole accepts it, so that the last pole stays last. A
  // rank of 0 or less has already returned without an error.
  if (p_indice >= n) {
    throw std::out_of_range("t_courbe_spolaire: a point cannot be inserted at " + std::to_string(p_indice) +
                            ", after the last of " + std::to_string(n) + " poles");
  }
  if (!fini(p_point)) return;
  const std::optional<t_vect2> adim = PlanVersAdim(p_point);
  if (!adim) return;
  Insert_pole(p_indice, poleEn(*adim));
}

void t_courbe_spolaire::etirer(const t_vect3& p_point1, const t_vect3& p_point2) {
  // The factor must be computed before etirerRepere installs the new end points.
  const float k = facteurEtirement(p_point1, p_point2);
  etirerRepere(p_point1, p_point2, k);
  for (t_pole& p : f_listepoles) {
    // Values 1, 3 and 5 are the depths of the pole's three points; with k = 2 a depth of 0.2
    // becomes 0.1. The chord positions are fractions of the chord and need no change.
    for (const int i : {1, 3, 5}) p.P[i] = static_cast<float>(ext(p.P[i]) / k);
  }
  invalider_courbe();
}

void t_courbe_spolaire::inverser() {
  // The copy is needed because pole k is filled from pole n - 1 - k, which the loop may already
  // have overwritten.
  const std::vector<t_pole> anciens = f_listepoles;
  const int n = GetNbPointsControle();
  for (int k = 1; k <= n - 2; ++k) {
    const t_pole& a = anciens[static_cast<std::size_t>(n - 1 - k)];
    t_pole& p = f_listepoles[static_cast<std::size_t>(k)];
    for (int j = 0; j < 3; ++j) {
      // A point at (0.7, 0.2) becomes (0.3, -0.2): its position now counts from the other end, and
      // its depth changes sign because the perpendicular of the reversed chord points the other
      // way.
      p.P[2 * j] = std::clamp(1.0f - a.P[2 * j], 0.0f, 1.0f);
      p.P[2 * j + 1] = -a.P[2 * j + 1];
    }
  }
  // The end points change places with their z; vectdir turns with the chord.
  const t_vect3 p1 = f_point2;
  const t_vect3 p2 = f_point1;
  set_p1p2vectDir(p1, p2, perpendiculaire(p1, p2));
}

void t_courbe_spolaire::recopierValeurs(const t_courbe& p_courbe) {
  t_courbe::recopierValeurs(p_courbe);
  if (&p_courbe == this) return;
  if (const auto* s = dynamic_cast<const t_courbe_spolaire*>(&p_courbe)) {
    f_listepoles = s->f_listepoles;
    invalider_courbe();
  }
}

void t_courbe_spolaire::AjusterPointsTropProchesLimites(float p_facteur) {
  const int n = GetNbPointsControle();
  // Each call needs two inner poles, a near one and its neighbour: with n = 4 they use ids 10, 20
  // and then 20, 10. The second call sees the pole as the first one left it.
  if (n <= 3) return;
  ajusterExtremite(0, 10, 20, p_facteur);
  ajusterExtremite(2, 10 * (n - 2), 10 * (n - 3), p_facteur);
}

void t_courbe_spolaire::ajusterExtremite(int idFin, int idProche, int idSuivant, float p_facteur) {
  t_vect2 q;
  t_vect2 r;
  t_vect2 s;
  Posi_PointControle(idFin, q);
  Posi_PointControle(idProche, r);
  Posi_PointControle(idSuivant, s);
  const float d1 = distance2d(q, r);
  const float d2 = distance2d(r, s);
  // The near pole moves only when its share of the way from the end to the next pole is below
  // p_facteur: distances 1 and 9 with a factor of 0.2 give 1 < 2, so it moves. The negated test
  // also returns for a NaN.
  if (!(d1 < p_facteur * (d1 + d2))) return;
  const t_vect2 D = difference2d(q, s);
  const t_vect2 N = perpendiculaire2d(D, true);
  if (N == t_vect2{}) return;
  // The cutting line is perpendicular to D at the fraction p_facteur of the way from the end. The
  // pole's new place is where that line crosses the present curve; of two crossings the one nearer
  // to p is taken.
  const t_vect2 p = somme2d(q, multScalaire2d(D, p_facteur));
  t_res_idpoly res;
  intersectionDroitePoly(GetPolygone2d(), p, N, res);
  if (res.nombre == 1) {
    r = res.point[0];
  } else if (res.nombre == 2) {
    r = distance2dCarre(p, res.point[0]) < distance2dCarre(p, res.point[1]) ? res.point[0] : res.point[1];
  } else {
    return;  // no crossing: the pole stays where it is
  }
  Depl_PointControle(idProche, r);
}

// ---------------------------------------------------------------------------
// Drawing of the control points

std::vector<t_courbe::t_pointDessin> t_courbe_spolaire::pointsDessin(const t_polygone_2d& p_poly,
                                                                    bool p_plan) const {
  // Inner poles carry the id 10 * k, the same numbering that poleDeId decodes, so a picked name
  // less p_indice_dessin can be passed to Depl_PointControle.
  std::vector<t_pointDessin> points{{0, p_poly[0]}, {2, p_poly[p_poly.Count() - 1]}};
  const int n = GetNbPointsControle();
  for (int k = 1; k <= n - 2; ++k) {
    const t_vect2 p = pointPole(k, 1);
    points.push_back({10 * k, p_plan ? AdimVersPlan(p) : p});
  }
  return points;
}

void t_courbe_spolaire::glDessinerPoints_vuePlan(const t_mat44& p_MatMiseEnPlace, int p_indice_dessin,
                                                 t_dessin p_dessin, int p_pt_select) const {
  glDessinerPointsControle(pointsDessin(GetPolygone2d(), true), &p_MatMiseEnPlace, p_indice_dessin, p_dessin,
                           p_pt_select);
}

void t_courbe_spolaire::glDessinerPoints_vuePlan_adim(int p_indice_dessin, t_dessin p_dessin,
                                                      int p_pt_select) const {
  glDessinerPointsControle(pointsDessin(GetPolygone2d_adim(), false), nullptr, p_indice_dessin, p_dessin,
                           p_pt_select);
}

// ---------------------------------------------------------------------------
// Streams

void t_courbe_spolaire::ecrire_sur_disque(std::ostream& p_fichier) const {
  t_ecritureCharge e;
  e.entier(static_cast<std::int32_t>(f_listepoles.size()));
  for (const t_pole& p : f_listepoles) {
    for (const float v : p.P) e.reel(v);
  }
  e.envoyer(p_fichier);
}

void t_courbe_spolaire::ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const {
  // The version tag decides which fields are written. loadfromStream_pse makes the same tests in
  // the same order, so the two must change together.
  const bool poles = champPresent(kDatePolesSpolaire, p_version);
  const bool parametree = champPresent(kDateCourbeParametree, p_version);
  t_ecritureCharge e;
  if (poles) {
    e.entier(static_cast<std::int32_t>(f_listepoles.size()));
    for (const t_pole& p : f_listepoles) {
      for (const float v : p.P) e.reel(v);
    }
  }
  if (parametree) e.booleen(f_CourbeParametree);
  e.envoyer(p_stream);
}

t_lectureCourbe<t_courbe_spolaire> t_courbe_spolaire::loadfromStream_pse(std::istream& p_stream, const t_vect3& p_p1,
                                                                        const t_vect3& p_p2,
                                                                        const t_chaine8& p_version) {
  auto courbe = std::make_unique<t_courbe_spolaire>(p_p1, p_p2, vectdirDepuisCorde(p_p1, p_p2));
  return lireCharge<t_courbe_spolaire>(p_stream, p_version, "polar-spline", [&](t_lectureCharge& l) {
    std::vector<t_pole> poles;
    // With a tag that predates the poles the list stays empty, and the curve keeps the two end
    // poles of its constructor.
    if (l.present(kDatePolesSpolaire)) {
      const std::int32_t n = l.entier("the pole count");
      if (n < 2) l.refuser("a curve needs at least two poles, the stream holds " + std::to_string(n));
      // A pole is six 4-byte reals, so 3 poles need 72 bytes. The product is formed in 64 bits so
      // that a large count cannot overflow it.
      l.exigerOctets(std::int64_t{n} * 24, "the poles");
      // The reservation is capped at 1024 poles; a longer list still loads, as push_back grows the
      // vector.
      poles.reserve(static_cast<std::size_t>(std::min<std::int32_t>(n, 1024)));
      for (std::int32_t i = 0; i < n; ++i) {
        t_pole p;
        for (float& v : p.P) v = l.reel("a pole value");
        poles.push_back(p);
      }
    }
    const bool parametree = l.present(kDateCourbeParametree) && l.booleen("CourbeParametree");
    if (!poles.empty()) courbe->SetListePoles(std::move(poles));
    courbe->SetCourbeParametree(parametree);
    return std::move(courbe);
  });
}
