// Cleaning, resampling and union of t_polygone_2d (its smoothing along a
// spline is in splines/kv_polygones2dLissage.cpp).

#include "geometry/polylines/kv_polygones2d.h"

#include "geometry/segments/PolyIndexe.h"
#include "geometry/vectors/VectEtendu.h"
#include "geometry/vectors/HxDroite2d.h"
#include "geometry/vectors/Vect2d3d.h"
#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr float kTolerance = 1e-5f;
// Turn of sommePoly's step away from the line between the polygons' mean
// points: no common edge direction, so the step leaves every edge line.
constexpr float kAngleDecalage = 0.25f;

bool tousFinis(const t_liste_vect2& l) {
  return std::all_of(l.begin(), l.end(), [](const t_vect2& p) { return fini(p); });
}

// A closed polygon with at least three distinct corners' worth of points.
bool fermeUtilisable(const t_polygone_2d& p) {
  return p.Count() >= 4 && egaliteTolerante2d(p[0], p[p.Count() - 1], kTolerance) && tousFinis(p);
}

// Both segments have a length, lie on one line and share more than an end.
bool segmentsAdjacents(const t_vect2& A, const t_vect2& B, const t_vect2& C, const t_vect2& D) {
  const t_vect2 AB = difference2d(A, B);
  const t_vect2 CD = difference2d(C, D);
  const auto court = [](const t_vect2& v) { return std::fabs(v.x) < kTolerance && std::fabs(v.y) < kTolerance; };
  if (court(AB) || court(CD)) return false;
  if (!droitesConfondues2d(A, normerVecteur2d(AB), C, normerVecteur2d(CD))) return false;
  const float d1 = distancePointSegment2d(A, C, D);
  const float d2 = distancePointSegment2d(B, C, D);
  const float d3 = distancePointSegment2d(C, A, B);
  const float d4 = distancePointSegment2d(D, A, B);
  if (d1 > kTolerance && d2 > kTolerance && d3 > kTolerance && d4 > kTolerance) return false;
  if (std::min(std::max(d1, d2), std::max(d3, d4)) < kTolerance) return true;
  const auto egal = [](const t_vect2& p, const t_vect2& q) { return egaliteTolerante2d(p, q, kTolerance); };
  return !(egal(A, C) || egal(A, D) || egal(B, C) || egal(B, D));
}

// Length of the step by which sommePoly moves the other polygon: 1e-6, or
// 16 float steps of the largest coordinate where 1e-6 would be lost in
// rounding (from coordinates of about 4 on) and a vertex could stay exactly
// on an edge.
float pasDecalage(const t_polygone_2d& a, const t_polygone_2d& b) {
  float m = 0.0f;
  for (const t_polygone_2d* p : {&a, &b}) {
    for (const t_vect2& v : *p) m = std::max({m, std::fabs(v.x), std::fabs(v.y)});
  }
  const float ulp = std::nextafter(m, std::numeric_limits<float>::infinity()) - m;
  return std::max(1e-6f, 16.0f * ulp);
}

// Position of X on segment `indice` of a polyline: the index plus the
// fraction of the segment from its start.
ext positionSurSegment(const t_liste_vect2& poly, int indice, const t_vect2& X) {
  const float longueur = distance2d(poly[indice], poly[indice + 1]);
  if (!(longueur > 0.0f)) return indice;
  return indice + std::clamp(ext(distance2d(poly[indice], X)) / longueur, ext(0), ext(1));
}

struct Croisement {
  t_vect2 point;
  int t = 0;      // segment of this polygon
  int q = 0;      // segment of the other polygon
  ext posT = 0;   // position along this polygon
  ext posQ = 0;   // position along the other polygon
};

// Indices 0..n-1 sorted by a key, ties kept in order; rang gives each
// index's place in that order.
template <class Cle>
std::vector<int> ordonner(int n, Cle cle, std::vector<int>& rang) {
  std::vector<int> ordre(static_cast<std::size_t>(n));
  std::iota(ordre.begin(), ordre.end(), 0);
  std::stable_sort(ordre.begin(), ordre.end(), [&](int a, int b) { return cle(a) < cle(b); });
  rang.assign(static_cast<std::size_t>(n), 0);
  for (int r = 0; r < n; ++r) rang[static_cast<std::size_t>(ordre[static_cast<std::size_t>(r)])] = r;
  return ordre;
}

int modulo(int a, int n) { return ((a % n) + n) % n; }

ext croix(const t_vect2& a, const t_vect2& b) { return ext(a.x) * b.y - ext(a.y) * b.x; }

// Twice the signed area (positive counter-clockwise) of a closed polygon.
ext aireSigneeDouble(const t_liste_vect2& p) {
  ext a = 0;
  for (int i = 0; i + 1 < p.Count(); ++i) a += croix(p[i], p[i + 1]);
  return a;
}

}  // namespace

// ---------------------------------------------------------------------------
// Duplicates

namespace {

// The points of 0 .. n - 2 (the last one stays) that equal, within the
// threshold on both axes, a point kept before them: each compared only with
// the points kept in its cell and the eight around it. Cells at least two
// thresholds wide, so that equal points lie in neighbouring cells, and wide
// enough that their numbers stay exact integers. A point that is not finite
// equals nothing.
std::vector<bool> doublonsParCellules(const std::vector<t_vect2>& P, float p_seuil) {
  const std::size_t n = P.size();
  std::vector<bool> retire(n, false);
  if (n < 3 || !(p_seuil > 0)) return retire;
  const std::size_t m = n - 1;
  const auto fini = [&](std::size_t i) { return std::isfinite(P[i].x) && std::isfinite(P[i].y); };
  double etendue = 0;
  for (std::size_t i = 0; i < m; ++i) {
    if (fini(i)) etendue = std::max({etendue, std::fabs(double(P[i].x)), std::fabs(double(P[i].y))});
  }
  const double cote = std::max(2.0 * p_seuil, std::ldexp(etendue, -40));
  struct Case {
    std::int64_t cx, cy;
    auto operator<=>(const Case&) const = default;
  };
  const auto caseDe = [&](std::size_t i) {
    return Case{static_cast<std::int64_t>(std::floor(P[i].x / cote)), static_cast<std::int64_t>(std::floor(P[i].y / cote))};
  };
  std::vector<std::pair<Case, std::size_t>> rangees;
  for (std::size_t i = 0; i < m; ++i) {
    if (fini(i)) rangees.emplace_back(caseDe(i), i);
  }
  std::sort(rangees.begin(), rangees.end());
  std::vector<Case> cases;
  std::vector<std::size_t> caseDuPoint(n);
  for (const auto& [c, i] : rangees) {
    if (cases.empty() || cases.back() != c) cases.push_back(c);
    caseDuPoint[i] = cases.size() - 1;
  }
  constexpr std::size_t kAucun = std::numeric_limits<std::size_t>::max();
  std::vector<std::size_t> dernierGarde(cases.size(), kAucun);  // a cell's last kept point
  std::vector<std::size_t> gardeAvant(n, kAucun);                // the one kept before it there
  std::vector<std::size_t> voisines;
  for (std::size_t i = 0; i < m; ++i) {
    if (!fini(i)) continue;
    const Case c = caseDe(i);
    voisines.clear();
    for (std::int64_t dx = -1; dx <= 1; ++dx) {
      for (std::int64_t dy = -1; dy <= 1; ++dy) {
        const Case v{c.cx + dx, c.cy + dy};
        const auto it = std::lower_bound(cases.begin(), cases.end(), v);
        if (it != cases.end() && *it == v) voisines.push_back(static_cast<std::size_t>(it - cases.begin()));
      }
    }
    bool double_ = false;
    for (const std::size_t v : voisines) {
      for (std::size_t j = dernierGarde[v]; j != kAucun && !double_; j = gardeAvant[j]) {
        double_ = egaliteTolerante2d(P[i], P[j], p_seuil);
      }
      if (double_) break;
    }
    if (double_) {
      retire[i] = true;
      continue;
    }
    const std::size_t propre = caseDuPoint[i];
    gardeAvant[i] = dernierGarde[propre];
    dernierGarde[propre] = i;
  }
  return retire;
}

}  // namespace

// A point goes when it equals a point kept before it (a removed point is no
// reference); the points are filed in cells rather than compared in pairs.
void t_polygone_2d::retirer_doublons(float p_seuil) {
  const std::vector<bool> retire = doublonsParCellules(items_, p_seuil);
  std::vector<t_vect2> gardes;
  gardes.reserve(items_.size());
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (!retire[i]) gardes.push_back(items_[i]);
  }
  items_ = std::move(gardes);
  invalider();
}

void t_polygone_2d::retirer_doublons_consecutif(float p_seuil) {
  std::vector<t_vect2> gardes;
  gardes.reserve(items_.size());
  for (const t_vect2& p : items_) {
    if (gardes.empty() || !egaliteTolerante2d(gardes.back(), p, p_seuil)) gardes.push_back(p);
  }
  items_ = std::move(gardes);
  invalider();
}

// ---------------------------------------------------------------------------
// Loops

void t_polygone_2d::RetirerBoucles(int p_indicePtValideDeDepart) {
  if (Count() < 4) return;
  verifierIndice(p_indicePtValideDeDepart);
  // The closing point is point 0; from it the walk would never come back.
  int s = p_indicePtValideDeDepart == Count() - 1 ? 0 : p_indicePtValideDeDepart;
  const auto suivant = [this](int k) { return k == Count() - 2 ? 0 : (k == Count() - 1 ? 1 : k + 1); };
  const auto precedent = [this](int k) { return k == 0 ? Count() - 2 : k - 1; };

  // Every step moves on to a point that is still there and every cut removes
  // points, so the walk ends within Count() steps; the cap only guards
  // against inconsistent float answers.
  const int pasMax = 2 * Count() + 4;
  int i = s;
  int pas = 0;
  do {
    if (i != precedent(s) && i != precedent(precedent(s))) {
      const int ni = suivant(i);
      for (int j = precedent(precedent(s)); j != ni; j = precedent(j)) {
        t_vect2 X;
        if (!intersectionSegments2d(pt(i), difference2d(pt(i), pt(ni)), pt(j), difference2d(pt(j), pt(suivant(j))),
                                    X)) {
          continue;
        }
        if (i < j) {
          // Points i + 1 .. j form the loop: they give way to X.
          for (int r = 0; r < j - i; ++r) {
            items_.erase(items_.begin() + (i + 1));
            if (i + 1 < s) --s;
          }
          items_.insert(items_.begin() + (i + 1), X);
          if (s >= i + 1) ++s;
        } else {
          // The loop runs through the closing point: keep j + 1 .. i and close
          // the polygon at X.
          items_.erase(items_.begin() + (i + 1), items_.end() - 1);
          items_.erase(items_.begin(), items_.begin() + j);
          s -= j;
          i -= j;  // point i moved down with the others
          items_.front() = X;
          items_.back() = X;
        }
        break;
      }
    }
    i = suivant(i);
  } while (i != s && ++pas < pasMax);
  invalider();
}

// ---------------------------------------------------------------------------
// Spikes, subdivision, reduction, corners

void t_polygone_2d::retirerPointes(float p_angleRadMin) {
  const int n = Count();
  if (n < 3) return;
  std::vector<bool> pointe(static_cast<std::size_t>(n), false);
  // Where the two sides open by a right angle or more (b.a <= 0, both
  // sides of some length) the angle is at least pi / 2: no needle for a
  // threshold below that, and no arc tangent to work out.
  const auto court = [](const t_vect2& v) { return std::fabs(ext(v.x)) < 1e-12L && std::fabs(ext(v.y)) < 1e-12L; };
  for (int i = 1; i < n - 1; ++i) {
    const t_vect2 a = difference2d(pt(i), pt(i + 1));
    const t_vect2 b = difference2d(pt(i), pt(i - 1));
    if (p_angleRadMin < 1.5f && ext(b.x) * a.x + ext(b.y) * a.y <= 0 && !court(a) && !court(b)) continue;
    pointe[static_cast<std::size_t>(i)] = std::fabs(angleVecteurs2d(b, a)) < p_angleRadMin;
  }
  std::vector<t_vect2> gardes;
  gardes.reserve(items_.size());
  for (int i = 0; i < n; ++i) {
    if (!pointe[static_cast<std::size_t>(i)]) gardes.push_back(pt(i));
  }
  items_ = std::move(gardes);
  invalider();
}

void t_polygone_2d::discretiser(float p_longueur_max) {
  if (!(p_longueur_max > 0.0f)) {
    throw std::invalid_argument("discretiser: the longest segment allowed must be a positive length, not " +
                                std::to_string(p_longueur_max));
  }
  const int n = Count();
  if (n < 2) return;
  std::vector<t_vect2> points;
  points.reserve(items_.size());
  for (int i = 0; i + 1 < n; ++i) {
    points.push_back(pt(i));
    const float longueur = distance2d(pt(i), pt(i + 1));
    if (!(longueur > p_longueur_max)) continue;
    const ext ajouts = std::nearbyint(ext(longueur) / p_longueur_max);
    if (!(ajouts <= ext(INT_MAX - n) - ext(points.size()))) {
      throw std::invalid_argument("discretiser: segment " + std::to_string(i) + " would need too many points");
    }
    const int m = static_cast<int>(ajouts);
    for (int k = 1; k <= m; ++k) points.push_back(interpolerEtendu(pt(i), pt(i + 1), ext(k) / (m + 1)));
  }
  points.push_back(pt(n - 1));
  items_ = std::move(points);
  invalider();
}

void t_polygone_2d::OptimiserNombrePts(float p_seuilDistance, float p_seuilAngle, t_liste_reels* p_liste_angle,
                                       bool /*p_UsePtDistanceCriteria*/) {
  if (Count() < 3) return;
  const float s2 = p_seuilDistance * p_seuilDistance;
  int i = 1;
  while (i < Count() - 1) {
    const t_vect2& P = pt(i);
    const float d1 = distance2dCarre(P, pt(i - 1));
    const float d2 = distance2dCarre(P, pt(i + 1));
    const bool tresProche = d1 * 1000000.0f < s2 || d2 * 1000000.0f < s2;
    const bool presqueDroit =
        std::fabs(angleVecteurs2d(difference2d(pt(i - 1), P), difference2d(P, pt(i + 1)))) < p_seuilAngle &&
        d1 < s2 && d2 < s2;
    if (tresProche || presqueDroit) {
      items_.erase(items_.begin() + i);
      if (p_liste_angle != nullptr) p_liste_angle->supprime(i);
    } else {
      ++i;
    }
  }
  invalider();
}

void t_polygone_2d::RechercherCoinsPoly(t_polygone_2d* p_coins, t_liste_indice* p_liste_indice_coins,
                                        float p_seuilAngulaire, bool p_contourFerme) const {
  // Found first, written last: p_coins may be this polyline.
  std::vector<t_vect2> coins;
  std::vector<int> indices;
  const int n = Count();
  const int L = p_contourFerme ? n - 2 : n - 1;
  for (int i = 0; i <= L; ++i) {
    const t_vect2& precedent = pt(i == 0 ? L : i - 1);
    const t_vect2& suivant = pt(i + 1 < n ? i + 1 : 0);
    const float angle = angleVecteurs2d(difference2d(precedent, pt(i)), difference2d(pt(i), suivant));
    if (std::fabs(angle) > p_seuilAngulaire) {
      coins.push_back(pt(i));
      indices.push_back(i);
    }
  }
  if (p_coins != nullptr) {
    p_coins->vider();
    for (const t_vect2& c : coins) p_coins->Ajouter(c);
  }
  if (p_liste_indice_coins != nullptr) {
    p_liste_indice_coins->vider();
    for (const int i : indices) p_liste_indice_coins->ajouter(i);
  }
}

// ---------------------------------------------------------------------------
// Ends and smoothing

void t_polygone_2d::prolongerLegerement() {
  const int n = Count();
  if (n < 2) return;
  const t_vect2 p0 = pt(0);
  const t_vect2 p1 = pt(1);
  const t_vect2 avantDernier = pt(n - 2);
  const t_vect2 dernier = pt(n - 1);
  items_.front() = interpolerEtendu(p1, p0, 1.1L);
  items_.back() = interpolerEtendu(avantDernier, dernier, 1.1L);
  invalider();
}

void t_polygone_2d::LisserMethode2(float /*p_coefLissage*/, bool /*p_extremitesFixes*/) {}

// ---------------------------------------------------------------------------
// Overlap and union

bool t_polygone_2d::ChevauchePoly(const t_polygone_2d& p_poly) const {
  if (Count() < 3 || p_poly.Count() < 3) return false;
  const t_cadre a = cadre();
  const t_cadre b = p_poly.cadre();
  if (a.minX > b.MaxX || b.minX > a.MaxX || a.minY > b.MaxY || b.minY > a.MaxY) return false;
  for (const t_vect2& p : items_) {
    if (p_poly.est_interieur(p)) return true;
  }
  for (int i = 0; i + 1 < Count(); ++i) {
    for (int j = 0; j + 1 < p_poly.Count(); ++j) {
      t_vect2 X;
      if (intersectionSegmentsPentes2d(pt(i), pt(i + 1), p_poly[j], p_poly[j + 1], X)) return true;
    }
  }
  return false;
}

bool t_polygone_2d::polygoneEstAdjacent(const t_polygone_2d& p_poly2) const {
  for (int i = 0; i + 1 < Count(); ++i) {
    for (int j = 0; j + 1 < p_poly2.Count(); ++j) {
      if (segmentsAdjacents(pt(i), pt(i + 1), p_poly2[j], p_poly2[j + 1])) return true;
    }
  }
  return false;
}

std::unique_ptr<t_polygone_2d> t_polygone_2d::sommePoly(const t_polygone_2d& p_poly2) const {
  if (!fermeUtilisable(*this) || !fermeUtilisable(p_poly2)) return nullptr;
  const int nd = Count() - 1;          // distinct points of this polygon
  const int md = p_poly2.Count() - 1;  // and of the other

  // The other polygon, moved a tiny step towards this one. Straight towards
  // it, a vertex on the line of an edge parallel to the step (two squares
  // side by side) would stay on that edge; turned a little, it leaves it.
  t_vect2 u = normerVecteur2d(difference2d(p_poly2.BaryPoints(), BaryPoints()));
  if (u.x == 0.0f && u.y == 0.0f) u = {1.0f, 0.0f};
  u = rotation2d(u, kAngleDecalage);
  t_polygone_2d Q(p_poly2);
  Q.Deplacer(multScalaire2d(u, pasDecalage(*this, p_poly2)));

  t_liste_indice indicesQ;
  t_liste_indice indicesT;
  t_liste_vect2 points;
  intersectionsPolyPolyIndexees(Q, *this, indicesQ, points, indicesT);
  const int N = points.Count();
  if (N < 2) return nullptr;

  const ext orientation = aireSigneeDouble(*this);
  if (orientation == 0) return nullptr;

  auto R = std::make_unique<t_polygone_2d>();
  int j = -1;
  for (int i = 0; i < nd && j < 0; ++i) {
    if (!Q.est_interieur(pt(i))) j = i;
  }
  if (j < 0) return R;

  std::vector<Croisement> X(static_cast<std::size_t>(N));
  for (int c = 0; c < N; ++c) {
    Croisement& x = X[static_cast<std::size_t>(c)];
    x.point = points[c];
    x.t = indicesT[c];
    x.q = indicesQ[c];
    x.posT = positionSurSegment(*this, x.t, x.point);
    x.posQ = positionSurSegment(Q, x.q, x.point);
  }
  const auto cr = [&X](int c) -> const Croisement& { return X[static_cast<std::size_t>(c)]; };
  std::vector<int> rangT;
  std::vector<int> rangQ;
  const std::vector<int> ordreT = ordonner(N, [&](int c) { return cr(c).posT; }, rangT);
  const std::vector<int> ordreQ = ordonner(N, [&](int c) { return cr(c).posQ; }, rangQ);
  const auto aRang = [N](const std::vector<int>& ordre, int r) { return ordre[static_cast<std::size_t>(modulo(r, N))]; };

  // The first crossing met walking forward from point j: the first on a
  // segment at or after j, else (round the closing point) the first of all.
  int c0 = ordreT.front();
  for (const int c : ordreT) {
    if (cr(c).t >= j) {
      c0 = c;
      break;
    }
  }

  // `nombre` vertices of a polygon from `premier`, stepping by pasIndice,
  // indices taken modulo its count of distinct points.
  const auto ajouterSommets = [&R](const t_polygone_2d& p, int premier, int nombre, int pasIndice, int distincts) {
    for (int k = 0; k < nombre; ++k) R->Ajouter(p[modulo(premier + k * pasIndice, distincts)]);
  };

  ajouterSommets(*this, j, modulo(cr(c0).t - j, nd) + 1, 1, nd);
  R->Ajouter(cr(c0).point);

  // Outer outline: out along the other polygon, back along this one, one
  // excursion per crossing at most.
  bool ferme = false;
  int c = c0;
  for (int excursion = 0; excursion < N && !ferme; ++excursion) {
    const Croisement& depart = cr(c);
    // Walking this polygon forward the outline enters the other at X: go on
    // along the other on the side outside this polygon, which the turn from
    // this segment to the other's tells (the far ends of the other's segment
    // may both lie outside when it crosses twice).
    const ext tour = croix(difference2d(pt(depart.t), pt(depart.t + 1)), difference2d(Q[depart.q], Q[depart.q + 1]));
    const bool avant = tour * orientation < 0;
    const int d = aRang(ordreQ, rangQ[static_cast<std::size_t>(c)] + (avant ? 1 : -1));
    const Croisement& arrivee = cr(d);
    if (avant) {
      int nombre = modulo(arrivee.q - depart.q, md);
      if (nombre == 0 && arrivee.posQ <= depart.posQ) nombre = md;
      ajouterSommets(p_poly2, depart.q + 1, nombre, 1, md);
    } else {
      int nombre = modulo(depart.q - arrivee.q, md);
      if (nombre == 0 && arrivee.posQ >= depart.posQ) nombre = md;
      ajouterSommets(p_poly2, depart.q, nombre, -1, md);
    }
    R->Ajouter(arrivee.point);

    const int e = aRang(ordreT, rangT[static_cast<std::size_t>(d)] + 1);
    if (e == c0) {
      ajouterSommets(*this, arrivee.t + 1, modulo(j - 1 - arrivee.t, nd), 1, nd);
      ferme = true;
    } else {
      int nombre = modulo(cr(e).t - arrivee.t, nd);
      if (nombre == 0 && cr(e).posT < arrivee.posT) nombre = nd;
      ajouterSommets(*this, arrivee.t + 1, nombre, 1, nd);
      R->Ajouter(cr(e).point);
      c = e;
    }
  }
  if (!ferme) return nullptr;
  R->fermer();
  R->retirer_doublons(kTolerance);
  return R;
}

std::unique_ptr<t_polygone_2d> t_polygone_2d::sommePolyAdjacents(const t_polygone_2d& p_poly2) const {
  if (!fermeUtilisable(*this) || !fermeUtilisable(p_poly2)) return nullptr;
  const int n = Count();
  const int m = p_poly2.Count();

  // For each segment start, the other polygon's segment of its first pair.
  std::vector<int> pairI(static_cast<std::size_t>(n), -1);
  std::vector<int> pairJ(static_cast<std::size_t>(m), -1);
  std::vector<bool> surSegmentListe(static_cast<std::size_t>(n), false);
  bool paire = false;
  for (int i = 0; i + 1 < n; ++i) {
    for (int j = 0; j + 1 < m; ++j) {
      if (!segmentsAdjacents(pt(i), pt(i + 1), p_poly2[j], p_poly2[j + 1])) continue;
      paire = true;
      if (pairI[static_cast<std::size_t>(i)] < 0) pairI[static_cast<std::size_t>(i)] = j;
      if (pairJ[static_cast<std::size_t>(j)] < 0) pairJ[static_cast<std::size_t>(j)] = i;
      surSegmentListe[static_cast<std::size_t>(i)] = true;
      surSegmentListe[static_cast<std::size_t>(i + 1)] = true;
    }
  }
  if (!paire) return nullptr;
  int k = -1;
  for (int i = 0; i < n - 1 && k < 0; ++i) {
    if (!surSegmentListe[static_cast<std::size_t>(i)]) k = i;
  }
  if (k < 0) return nullptr;

  const auto suivant = [](int id, int count) { return id + 1 > count - 1 ? 0 : id + 1; };
  const auto precedent = [](int id, int count) { return id - 1 < 0 ? count - 2 : id - 1; };
  const int pasMax = n + m + 10;
  std::vector<t_vect2> contour;
  bool surCe = true;  // walking this polygon (else p_poly2)
  bool avant = true;  // direction on p_poly2
  int i = k;
  int j = 0;
  for (int pas = 0;; ++pas) {
    if (pas > pasMax) return nullptr;
    if (surCe) {
      if (pas > 0 && i == k) break;
      const int jp = pairI[static_cast<std::size_t>(i)];
      if (jp < 0) {
        contour.push_back(pt(i));
        i = suivant(i, n);
        continue;
      }
      const t_vect2& A = pt(i);
      const t_vect2& B = pt(i + 1);
      const t_vect2& C = p_poly2[jp];
      const t_vect2& D = p_poly2[jp + 1];
      const bool surCD = distancePointSegment2d(A, C, D) < kTolerance || distancePointSegment2d(B, C, D) < kTolerance;
      avant = surCD ? produitScalaire2d(difference2d(A, B), difference2d(C, D)) < 0.0f
                    : distance2dCarre(D, A) < distance2dCarre(C, A);
      contour.push_back(A);
      j = avant ? suivant(jp, m) : precedent(jp, m);
      surCe = false;
    } else {
      const int ip = j + 1 < m ? pairJ[static_cast<std::size_t>(j)] : -1;
      contour.push_back(avant ? p_poly2[j] : p_poly2[j + 1]);
      if (ip >= 0) {
        i = ip + 1;
        surCe = true;
      } else {
        j = avant ? suivant(j, m) : precedent(j, m);
      }
    }
  }
  contour.push_back(contour.front());
  auto R = std::make_unique<t_polygone_2d>(std::move(contour));
  R->retirer_doublons(kTolerance);
  return R;
}
