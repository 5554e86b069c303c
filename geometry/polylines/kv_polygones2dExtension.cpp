// Extension, joining and reshaping of t_polygone_2d.

#include "geometry/polylines/kv_polygones2d.h"

#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Points this close (squared) count as one.
constexpr float kConfondu2 = 1e-12f;
// A corner worth matching when reshaping after a model: 5 degrees.
constexpr float kAngleCoinModele = 0.0872665f;
// Matched corners may sit at most 4 indices apart. The raw indices are compared, so reshaping
// pairs corners only where both polylines are numbered alike.
constexpr int kEcartCoinsMax = 5;

bool fini(const t_vect2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Takes its vector by value, so the caller's stays unnormalised.
t_vect2 unitaire(t_vect2 v) {
  normerVect2(v);
  return v;
}

}  // namespace

// ---------------------------------------------------------------------------
// Lengthening and shortening

void t_polygone_2d::prolongerDe(float p_distance, bool p_start, bool p_end) {
  if (!std::isfinite(p_distance)) throw std::invalid_argument("prolongerDe: the distance is not finite");
  if (Count() < 2) return;
  const float recul = std::fabs(p_distance);
  if (p_start) {
    if (p_distance > 0) {
      // Only the end point moves, along its own segment: (0,0), (10,0) lengthened by 2 at the
      // start begins at (-2,0).
      items_.front() = somme2d(pt(0), multScalaire2d(unitaire(difference2d(pt(1), pt(0))), p_distance));
    } else if (const float L = longueur_dev(); L > 1e-8f) {
      int k = -1;
      const t_vect2 Q = PointaRel(recul / L, k);
      // Points 0 to k lie on the part cut off; Q replaces them as the new start.
      if (k >= 0) items_.erase(items_.begin(), items_.begin() + k + 1);
      items_.insert(items_.begin(), Q);
      // A cut landing on a vertex would leave Q and that vertex as a zero-length segment. The
      // count test keeps at least two points.
      if (Count() > 2 && distance2dCarre(pt(1), pt(0)) < kConfondu2) items_.erase(items_.begin() + 1);
    }
  }
  // The start may have left a single point: no end segment then.
  if (p_end && Count() >= 2) {
    const int n = Count();
    if (p_distance > 0) {
      items_.back() = somme2d(pt(n - 1), multScalaire2d(unitaire(difference2d(pt(n - 2), pt(n - 1))), p_distance));
    } else if (const float L = longueur_dev(); L > 1e-8f) {
      // The cut is measured from the start: with L = 10 and recul = 3, the new end lies at
      // fraction 0.7.
      const float fraction = 1.0f - recul / L;
      if (fraction <= 0.0f) {
        // The whole length cut back: not a point beyond the start.
        items_.erase(items_.begin() + 1, items_.end());
      } else {
        int k = -1;
        const t_vect2 Q = PointaRel(fraction, k);
        items_.erase(items_.begin() + k + 1, items_.end());
        items_.push_back(Q);
        const int m = Count();
        // Q stays as the exact end; it is the old vertex beside it that goes.
        if (m >= 3 && distance2dCarre(pt(m - 1), pt(m - 2)) < kConfondu2) items_.erase(items_.begin() + (m - 2));
      }
    }
  }
  invalider();
}

// ---------------------------------------------------------------------------
// Joining

bool t_polygone_2d::AjouterPolySiJointif(const t_polygone_2d& p_polyToAdd) {
  // A copy: the polyline to add may be this one.
  const std::vector<t_vect2> q(p_polyToAdd.begin(), p_polyToAdd.end());
  // The tolerance scales with the longer end-to-end chord: a chord of 100 gives a = 10000 and a
  // squared tolerance of 1e-4, so ends closer than 0.01 join. If both polylines are closed, a is 0
  // and the strict comparison joins nothing.
  float a = 0.0f;
  if (Count() > 0) a = std::max(a, distance2dCarre(pt(Count() - 1), pt(0)));
  if (!q.empty()) a = std::max(a, distance2dCarre(q.back(), q.front()));
  const float tolerance = a / 1e8f;
  if (q.empty()) return true;
  if (Count() == 0) {
    items_ = q;
    invalider();
    return true;
  }
  const auto joint = [&](const t_vect2& u, const t_vect2& v) { return distance2dCarre(u, v) < tolerance; };
  const std::size_t nq = q.size();
  // In all four cases the shared point is kept from this polyline and skipped in q. Start to start
  // needs q reversed, which inserting its points one by one at the front does: A B with A C D
  // becomes D C A B.
  if (joint(pt(0), q.front())) {
    for (std::size_t k = 1; k < nq; ++k) items_.insert(items_.begin(), q[k]);
  } else if (joint(pt(0), q.back())) {
    items_.insert(items_.begin(), q.begin(), q.end() - 1);
  } else if (joint(pt(Count() - 1), q.front())) {
    items_.insert(items_.end(), q.begin() + 1, q.end());
  } else if (joint(pt(Count() - 1), q.back())) {
    items_.insert(items_.end(), q.rbegin() + 1, q.rend());
  } else {
    // Nothing has been modified at this point.
    return false;
  }
  invalider();
  return true;
}

// Appends without any test of the ends, so a shared end point appears twice. The copy keeps the
// insertion valid when a polyline is added to itself.
bool t_polygone_2d::AjouterPoly(const t_polygone_2d& p_polyToAdd) {
  const std::vector<t_vect2> q(p_polyToAdd.begin(), p_polyToAdd.end());
  items_.insert(items_.end(), q.begin(), q.end());
  invalider();
  return true;
}

// ---------------------------------------------------------------------------
// Fitting, parallel line, reshaping

void t_polygone_2d::AccrochePolyOuvertSurPoints(const t_vect2& p_Start, const t_vect2& p_End) {
  if (!fini(p_Start) || !fini(p_End)) {
    throw std::invalid_argument("AccrochePolyOuvertSurPoints: a target point is not finite");
  }
  const float corde = longueur_corde();
  // A zero chord would need an infinite scale.
  if (Count() < 2 || !(corde * corde >= kConfondu2)) {
    throw std::invalid_argument("AccrochePolyOuvertSurPoints: the polyline's ends coincide");
  }
  // The order matters: scaling is about the origin and moves the ends, so A and B are read after
  // it, and rotating about A leaves A where the translation expects it. Ends (1,0), (3,0) fitted
  // to (0,0), (0,4): k = 2 gives (2,0), (6,0), the quarter turn gives (2,0), (2,4), and the shift
  // by (-2,0) lands on the targets.
  const float k = distance2d(p_Start, p_End) / corde;
  Scale({k, k});
  const t_vect2 A = pt(0);
  const t_vect2 B = pt(Count() - 1);
  Rotate(A, angleVecteurs2d(difference2d(A, B), difference2d(p_Start, p_End)));
  Translate(difference2d(A, p_Start));
}

void t_polygone_2d::RecupererPolyRecouvrement(float p_dist, bool p_onLeft, t_polygone_2d* p_destPoly) const {
  if (p_destPoly == nullptr) return;
  const int n = Count();
  std::vector<t_vect2> decales;
  if (n <= 1) {
    decales = items_;
  } else {
    // Nearest later point distinct from i, so that repeated points do not give a side without
    // direction; it stops at the last point even if that one coincides.
    const auto apres = [&](int i) {
      int c = i + 1;
      while (c < n - 1 && distance2dCarre(pt(c), pt(i)) <= kConfondu2) ++c;
      return c;
    };
    const auto avant = [&](int i) {
      int a = i - 1;
      while (a > 0 && distance2dCarre(pt(a), pt(i)) <= kConfondu2) --a;
      return a;
    };
    // The end points have one side only: the point itself stands in for the missing neighbour, and
    // the flags mark start or end.
    decales.push_back(pointDecale2d(pt(0), pt(0), pt(apres(0)), p_onLeft, true, false, p_dist));
    for (int i = 1; i <= n - 2; ++i) {
      decales.push_back(pointDecale2d(pt(avant(i)), pt(i), pt(apres(i)), p_onLeft, false, false, p_dist));
    }
    decales.push_back(pointDecale2d(pt(avant(n - 1)), pt(n - 1), pt(n - 1), p_onLeft, false, true, p_dist));
  }
  // The result is complete before the destination is touched, so p_destPoly may be this polyline.
  p_destPoly->transfererFrom(t_polygone_2d(std::move(decales)));
}

void t_polygone_2d::ProjetePolySurModele(int p_idStart, int p_idEnd, const t_polygone_2d& p_polyModele,
                                         int p_idStartModele, int p_idEndModele) {
  // All four indices are checked before any point moves, so a bad one leaves the polyline
  // unchanged.
  verifierIndice(p_idStart);
  verifierIndice(p_idEnd);
  p_polyModele.verifierIndice(p_idStartModele);
  p_polyModele.verifierIndice(p_idEndModele);
  // A copy: the model may be this polygon.
  const t_polygone_2d modele(p_polyModele);
  struct Troncon {
    int s, e, sM, eM;
  };
  // The pieces still to reshape; each split leaves two strictly shorter
  // ones, processed first to last.
  std::vector<Troncon> pile{{p_idStart, p_idEnd, p_idStartModele, p_idEndModele}};
  while (!pile.empty()) {
    const Troncon t = pile.back();
    pile.pop_back();
    int cS = 0;
    int cM = 0;
    bool coupe = false;
    // Both ranges need an interior point to offer a corner.
    if (t.s + 1 < t.e && t.sM + 1 < t.eM) {
      const float aM = modele.AngleAuPointMax(cM, t.sM, t.eM, false);
      if (std::fabs(aM) > kAngleCoinModele) {
        const float aS = AngleAuPointMax(cS, t.s, t.e, false);
        // The corners must also turn the same way, hence the positive product.
        coupe = std::fabs(aS) > kAngleCoinModele && aS * aM > 0.0f && std::abs(cM - cS) < kEcartCoinsMax;
      }
    }
    t_polygone_2d T1;
    t_polygone_2d T2;
    if (coupe) {
      T1 = t_polygone_2d(std::vector<t_vect2>(items_.begin() + t.s, items_.begin() + cS + 1));
      T2 = t_polygone_2d(std::vector<t_vect2>(items_.begin() + cS, items_.begin() + t.e + 1));
      // A piece whose ends coincide cannot be fitted between two points.
      const auto sansCorde = [](const t_polygone_2d& T) { return T.longueur_corde() * T.longueur_corde() < kConfondu2; };
      coupe = !sansCorde(T1) && !sansCorde(T2);
    }
    if (!coupe) {
      // Without a usable corner pair, the interior points are projected onto the whole model, not
      // just sM to eM; the ends s and e stay put.
      for (int i = t.s + 1; i <= t.e - 1; ++i) {
        t_vect2 X;
        projectionPointSurPoly(pt(i), modele, X);
        items_[static_cast<std::size_t>(i)] = X;
      }
      continue;
    }
    T1.AccrochePolyOuvertSurPoints(pt(t.s), modele[cM]);
    T2.AccrochePolyOuvertSurPoints(modele[cM], pt(t.e));
    // Both pieces contain cS, and both were fitted to put it on modele[cM], so the overlapping
    // writes agree up to rounding.
    std::copy(T1.begin(), T1.end(), items_.begin() + t.s);
    std::copy(T2.begin(), T2.end(), items_.begin() + cS);
    // The second half is pushed first so that the first half is popped next.
    pile.push_back({cS, t.e, cM, t.eM});
    pile.push_back({t.s, cS, t.sM, cM});
  }
  invalider();
}

// ---------------------------------------------------------------------------
// Transforms

void t_polygone_2d::Scale(const t_vect2& p_scaleFactor) {
  for (t_vect2& p : items_) {
    p.x *= p_scaleFactor.x;
    p.y *= p_scaleFactor.y;
  }
  invalider();
}

void t_polygone_2d::Translate(const t_vect2& p_vector) {
  for (t_vect2& p : items_) p = somme2d(p, p_vector);
  invalider();
}

void t_polygone_2d::Rotate(const t_vect2& p_center, float p_angleRad) {
  for (t_vect2& p : items_) p = rotation2dAutourPoint(p_center, p, p_angleRad);
  invalider();
}

void t_polygone_2d::StartPolyFermeAtIndice(int p_indice) {
  // Index 0 and the closing point already are the start; an index out of range is ignored, not
  // reported.
  if (p_indice < 1 || p_indice >= Count() - 1) return;
  // The closing duplicate must go before the rotation, or it would end up inside the outline: A B
  // C D A started at 2 becomes C D A B, then is closed with C.
  items_.pop_back();
  std::rotate(items_.begin(), items_.begin() + p_indice, items_.end());
  fermer();
}
