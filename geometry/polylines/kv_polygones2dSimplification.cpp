// Simplification and in-place cleaning of t_polygone_2d.

#include "geometry/polylines/kv_polygones2d.h"

#include "geometry/vectors/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// A polygon whose ends are this close (squared) counts as closed.
constexpr float kFermeCarre = 1e-15f;
// Bound of the spike passes, per point.
constexpr long long kPassesParPoint = 20;
// A flank corner of a spike turns by pi/4 or more, within this many
// further points.
constexpr float kAngleCoinFlanc = kPi / 4;
constexpr int kPasFlancMax = 8;

// Squared distance from P to the segment A + s V, s in [0, 1], V . V = L2.
// The distinct neighbours (A, B) of point i (over the ends of a closed
// line) when i makes a spike, seen from them under an angle below
// p_angleRadMin; empty otherwise. An arm of no length (every point alike)
// makes no spike.
std::optional<std::pair<t_vect2, t_vect2>> voisinsDePointe(const t_polygone_2d& p, int i, float p_angleRadMin) {
  const t_vect2 P = p[i];
  const t_vect2 A = p.PointPrecedentNonConfondu(i, true, true);
  const t_vect2 B = p.PointSuivantNonConfondu(i, true, true);
  if (A == P || B == P || std::fabs(angleVecteurs2d(difference2d(P, A), difference2d(P, B))) >= p_angleRadMin) {
    return std::nullopt;
  }
  return std::pair{A, B};
}

ext distanceSegmentCarre(const t_vect2& P, const t_vect2& A, const t_vect2& B, ext Vx, ext Vy, ext L2) {
  const ext px = ext(P.x) - A.x;
  const ext py = ext(P.y) - A.y;
  const ext s = px * Vx + py * Vy;
  if (s <= 0) return px * px + py * py;
  if (s > L2) {
    const ext bx = ext(P.x) - B.x;
    const ext by = ext(P.y) - B.y;
    return bx * bx + by * by;
  }
  const ext hx = px - s / L2 * Vx;
  const ext hy = py - s / L2 * Vy;
  return hx * hx + hy * hy;
}

}  // namespace

// ---------------------------------------------------------------------------
// Douglas-Peucker

int t_polygone_2d::SimplifierDouglasPeucker(t_polygone_2d& p_dest, float p_seuilDistance, float p_seuilAngle) const {
  (void)p_seuilAngle;
  if (std::isnan(p_seuilDistance)) throw std::invalid_argument("SimplifierDouglasPeucker: the tolerance is NaN");
  const int n = Count();
  if (n <= 2) {
    p_dest.transfererFrom(*this);
    return 0;
  }
  const ext tolerance = ext(p_seuilDistance) * p_seuilDistance;
  std::vector<char> garde(static_cast<std::size_t>(n), 0);
  garde.front() = garde.back() = 1;
  // The spans still to split; a stack instead of recursion, so that a long
  // polyline cannot exhaust the call stack.
  std::vector<std::pair<int, int>> spans{{0, n - 1}};
  while (!spans.empty()) {
    const auto [i, j] = spans.back();
    spans.pop_back();
    if (i + 1 >= j) continue;
    const t_vect2& A = pt(i);
    const t_vect2& B = pt(j);
    const ext Vx = ext(B.x) - A.x;
    const ext Vy = ext(B.y) - A.y;
    const ext L2 = Vx * Vx + Vy * Vy;
    ext plusLoin = 0;
    int m = -1;
    for (int k = i + 1; k < j; ++k) {
      const ext e = distanceSegmentCarre(pt(k), A, B, Vx, Vy, L2);
      if (e > plusLoin) {
        plusLoin = e;
        m = k;
      }
    }
    if (m >= 0 && plusLoin > tolerance) {
      garde[static_cast<std::size_t>(m)] = 1;
      spans.emplace_back(m, j);
      spans.emplace_back(i, m);
    }
  }
  std::vector<t_vect2> gardes;
  for (int k = 0; k < n; ++k) {
    if (garde[static_cast<std::size_t>(k)]) gardes.push_back(pt(k));
  }
  const int nombre = static_cast<int>(gardes.size());
  p_dest.transfererFrom(t_polygone_2d(std::move(gardes)));
  return nombre;
}

void t_polygone_2d::OptimiserNombrePtsMethodeDouglasPeuckers(float p_seuilDistance, float p_seuilAngle) {
  t_polygone_2d simplifie;
  SimplifierDouglasPeucker(simplifie, p_seuilDistance, p_seuilAngle);
  transfererFrom(simplifie);
}

// ---------------------------------------------------------------------------
// Reduction to a number of points

void t_polygone_2d::reduireNbPoints(int p_nb) {
  // The two ends are never removed.
  const int cible = std::max(p_nb, 2);
  if (cible >= Count()) return;
  // An open polyline is weighed without wrapping past its last point.
  const bool ferme = IsFerme(1e-8f);
  const auto poids = [&](int i) {
    return (i == 0 || i == Count() - 1) ? 1e8f : std::fabs(AngleAuPoint(i, ferme, true));
  };
  std::vector<float> p(static_cast<std::size_t>(Count()));
  for (int i = 0; i < Count(); ++i) p[static_cast<std::size_t>(i)] = poids(i);
  while (Count() > cible) {
    // Count() > 2 here: there is an interior point to take.
    int m = 1;
    for (int i = 2; i < Count() - 1; ++i) {
      if (p[static_cast<std::size_t>(i)] < p[static_cast<std::size_t>(m)]) m = i;
    }
    p.erase(p.begin() + m);
    items_.erase(items_.begin() + m);
    if (m > 1) p[static_cast<std::size_t>(m - 1)] = poids(m - 1);
    if (m < Count() - 1) p[static_cast<std::size_t>(m)] = poids(m);
  }
  invalider();
}

// ---------------------------------------------------------------------------
// Points too close to the ends

void t_polygone_2d::RetirerPointsTropProchesLimites(float p_facteur) {
  const float corde = longueur_corde();
  if (Count() > 2 && distance2d(pt(1), pt(0)) < corde * p_facteur) supprimer_element(1);
  if (Count() >= 3 && distance2d(pt(Count() - 1), pt(Count() - 2)) < corde * p_facteur) {
    supprimer_element(Count() - 2);
  }
}

void t_polygone_2d::RetirerPointsTropProchesLimitesMethode2(float p_facteur) {
  if (Count() > 3 && p_facteur * distance2d(pt(2), pt(1)) > distance2d(pt(1), pt(0))) supprimer_element(1);
  const int n = Count();
  if (n >= 4 && p_facteur * distance2d(pt(n - 3), pt(n - 2)) > distance2d(pt(n - 2), pt(n - 1))) {
    supprimer_element(n - 2);
  }
}

// ---------------------------------------------------------------------------
// Spikes and loops

void t_polygone_2d::retirerPointesSansSupprimerPoints(float p_angleRadMin) {
  const int n = Count();
  if (n < 4) return;
  const bool ferme = distance2dCarre(pt(n - 1), pt(0)) < kFermeCarre;
  int i = 0;
  // Moving a point to the middle of its neighbours can make a new spike
  // behind it; the passes are bounded so that no shape cycles for ever.
  for (long long passe = 0; i < n && passe < kPassesParPoint * n; ++passe) {
    const auto voisins = voisinsDePointe(*this, i, p_angleRadMin);
    if (!voisins) {
      ++i;
      continue;
    }
    items_[static_cast<std::size_t>(i)] = milieu2d(voisins->first, voisins->second);
    if (i > 0) --i;
  }
  if (ferme) items_.back() = items_.front();
  invalider();
}

void t_polygone_2d::retirerPointesSansSupprimerPointsV2(float p_angleRadMin) {
  const int n = Count();
  if (n < 4) return;
  const bool ferme = distance2dCarre(pt(n - 1), pt(0)) < kFermeCarre;
  // Points after `apres` up to and including `jusqua`, walking forward over
  // every index, move to X.
  const auto ramener = [&](int apres, int jusqua, const t_vect2& X) {
    int k = apres;
    for (int pas = 0; pas < n; ++pas) {
      k = IndiceSuivant(k, false, true);
      items_[static_cast<std::size_t>(k)] = X;
      if (k == jusqua) break;
    }
  };
  // The corner of a flank: the first distinct point turning by pi/4 or
  // more, at most kPasFlancMax further steps away; the steps taken.
  const auto coinFlanc = [&](int i, bool avant, int& pas) {
    const auto voisin = [&](int k) {
      return avant ? IndicePointSuivantNonConfondu(k, true, true) : IndicePointPrecedentNonConfondu(k, true, true);
    };
    int e = voisin(i);
    pas = 0;
    while (std::fabs(AngleAuPoint(e, ferme, true)) < kAngleCoinFlanc && e != i && pas < kPasFlancMax) {
      e = voisin(e);
      ++pas;
    }
    return e;
  };

  int i = 0;
  for (long long passe = 0; i < n && passe < kPassesParPoint * n; ++passe) {
    if (!voisinsDePointe(*this, i, p_angleRadMin)) {
      ++i;
      continue;
    }
    const t_vect2 P = pt(i);
    int k = 0;
    int l = 0;
    const int e = coinFlanc(i, false, k);
    const int f = coinFlanc(i, true, l);
    const t_vect2 E = pt(e);
    const t_vect2 F = pt(f);
    const float dE = distance2d(P, E);
    const float dF = distance2d(P, F);
    t_vect2 X;
    if (k >= kPasFlancMax || dE >= dF) {
      if (l >= kPasFlancMax || dE <= dF) {
        ++i;
        continue;
      }
      // The forward corner is nearer: prolong its flank back across the
      // spike.
      const t_vect2 G = PointSuivantNonConfondu(f, true, true);
      const t_vect2 u = multScalaire2d(unitaire(difference2d(G, F)), dF);
      const int c = SegmentIntersectePortionPoly(F, u, IndiceDistantIncr(i, -6, true), 6, true, X);
      if (c >= 0) {
        ramener(c, f, X);
        i = f + 1;
      } else {
        ++i;
      }
    } else {
      const t_vect2 G = PointPrecedentNonConfondu(e, true, true);
      const t_vect2 u = multScalaire2d(unitaire(difference2d(G, E)), dE);
      const int c = SegmentIntersectePortionPoly(E, u, i, 6, true, X);
      if (c >= 0) {
        ramener(e, c, X);
        i = c + 1;
      } else {
        ++i;
      }
    }
  }
  if (ferme) items_.back() = items_.front();
  invalider();
}

int t_polygone_2d::SegmentIntersectePortionPoly(const t_vect2& p_A, const t_vect2& p_uA, int p_indiceSegDeb,
                                                int p_nbSeg, bool p_sauteFin, t_vect2& p_inter) const {
  verifierIndice(p_indiceSegDeb);
  // Past one turn the segments only come round again: one more than the
  // cycle covers a start outside it.
  const long long nombre = std::min<long long>(static_cast<long long>(p_nbSeg) + 1, Count() + 1);
  int c = p_indiceSegDeb;
  for (long long k = 0; k < nombre; ++k) {
    const int suivant = IndiceSuivant(c, p_sauteFin, true);
    t_vect2 X;
    if (intersectionSegments2d(p_A, p_uA, pt(c), difference2d(pt(c), pt(suivant)), X)) {
      p_inter = X;
      return c;
    }
    c = suivant;
  }
  return -1;
}

void t_polygone_2d::retirerBouclesSansSupprimerPoints() {
  const int n = Count();
  if (n < 4) return;
  const auto croisent = [&](int i, int j, t_vect2& X) {
    return intersectionSegments2d(pt(i), difference2d(pt(i), pt(i + 1)), pt(j), difference2d(pt(j), pt(j + 1)), X);
  };
  // The anchor: the longest segment that crosses no other one.
  int a = -1;
  float plusLong = -1.0f;
  for (int i = 0; i <= n - 2; ++i) {
    bool croise = false;
    t_vect2 X;
    for (int j = 0; j <= n - 2 && !croise; ++j) {
      if (j == i || j + 1 == i || j == i + 1) continue;
      croise = croisent(i, j, X);
    }
    const float longueur = distance2d(pt(i), pt(i + 1));
    if (!croise && longueur > plusLong) {
      plusLong = longueur;
      a = i;
    }
  }
  if (a < 0) return;

  // Positions counted forward from the anchor round the cycle 0 .. n - 2:
  // the walk only moves on, and never past the anchor.
  const int m = n - 1;
  const auto position = [&](int x) { return ((x - a) % m + m) % m; };
  int b = IndicePointSuivantNonConfondu(a, true, true);
  for (int pas = 0; pas < n && b != a && IndiceSuivant(b, true, true) != a; ++pas) {
    const int c = IndicePointSuivantNonConfondu(b, true, true);
    if (c == a || position(c) <= position(b)) break;
    const t_vect2 S = pt(b);
    const t_vect2 dS = difference2d(S, pt(c));
    for (int d = IndiceSuivant(c, true, true); d != a && position(d) > position(c); d = IndiceSuivant(d, true, true)) {
      t_vect2 X;
      if (!intersectionSegments2d(S, dS, pt(d), difference2d(pt(d), pt(IndiceSuivant(d, true, true))), X)) continue;
      // The loop from b to d closes at X: all its points move there.
      int k = b;
      for (int q = 0; q < n; ++q) {
        k = IndiceSuivant(k, false, true);
        items_[static_cast<std::size_t>(k)] = X;
        if (k == d) break;
      }
      b = d;
      break;
    }
    b = IndiceSuivant(b, true, true);
  }
  invalider();
}
