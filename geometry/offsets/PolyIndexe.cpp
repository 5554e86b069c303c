#include "geometry/offsets/PolyIndexe.h"

#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <utility>

namespace {

constexpr float kInfini = std::numeric_limits<float>::infinity();

// |b - a|^2 in long double, as intersectionsPolyPolyListes orders crossings.
ext carre(const t_vect2& a, const t_vect2& b) {
  const ext dx = ext(b.x) - a.x;
  const ext dy = ext(b.y) - a.y;
  return dx * dx + dy * dy;
}

}  // namespace

t_polyIndexe::t_polyIndexe(const t_liste_vect2& p_poly) : poly_(p_poly) {
  float etendue = 0.0f;
  double longueur = 0.0;
  for (int i = 0; i < p_poly.Count(); ++i) {
    const t_vect2& p = p_poly[i];
    finis_ = finis_ && std::isfinite(p.x) && std::isfinite(p.y);
    etendue = std::max({etendue, std::fabs(p.x), std::fabs(p.y)});
    minX_ = std::min(minX_, p.x);
    maxX_ = std::max(maxX_, p.x);
    if (i > 0) longueur += distance2d(p_poly[i - 1], p);
  }
  // A crossing is rounded to a float: it may stand an ulp or so off the
  // boxes of its segments.
  marge_ = 1e-5f * (1.0f + etendue);
  // Cells of about a segment's length; points that are not finite have no
  // place in a grid: every segment is then looked at.
  if (finis_ && p_poly.Count() >= 2) {
    const auto cote = static_cast<float>(longueur / (p_poly.Count() - 1));
    grille_.emplace(std::span<const t_vect2>(p_poly.begin(), p_poly.end()), cote);
  }
}

// The segments whose boxes meet the box, in order; every segment without
// a grid, or for a box that is not finite (a question with a point that is
// not finite has no cells, and may throw at any segment as the plain
// functions do).
void t_polyIndexe::chercher(const t_boite2d& p_boite) const {
  const bool fini = std::isfinite(p_boite.minX) && std::isfinite(p_boite.minY) && std::isfinite(p_boite.maxX) &&
                    std::isfinite(p_boite.maxY);
  if (grille_ && fini) {
    grille_->chercher(p_boite, candidats_);
    std::sort(candidats_.begin(), candidats_.end());
    return;
  }
  candidats_.clear();
  for (int k = 0; k + 1 < poly_.Count(); ++k) candidats_.push_back(k);
}

std::vector<t_croisementSegment> t_polyIndexe::croisementsEnOrdre(const t_vect2& A, const t_vect2& B) const {
  // The box of a segment would pass over an end that is not a number (as
  // min and max do): such a segment meets every segment, as in the plain
  // function.
  const bool finis = std::isfinite(A.x) && std::isfinite(A.y) && std::isfinite(B.x) && std::isfinite(B.y);
  chercher(finis ? boiteSegment(A, B, marge_) : t_boite2d{-kInfini, -kInfini, kInfini, kInfini});
  std::vector<t_croisementSegment> trouves;
  for (const int j : candidats_) {
    t_vect2 X;
    if (croisementDeuxSegments(poly_[j], poly_[j + 1], A, B, X)) trouves.push_back({X, j});
  }
  return trouves;
}

void t_polyIndexe::croisements(const t_vect2& A, const t_vect2& B, std::vector<int>& indices,
                               std::vector<t_vect2>& points) const {
  indices.clear();
  points.clear();
  std::vector<t_croisementSegment> trouves = croisementsEnOrdre(A, B);
  // By distance from A, as intersectionsPolyPolyListes orders them.
  std::stable_sort(trouves.begin(), trouves.end(), [&A](const auto& a, const auto& b) {
    return carre(A, a.point) < carre(A, b.point);
  });
  for (const t_croisementSegment& c : trouves) {
    indices.push_back(c.segment);
    points.push_back(c.point);
  }
}

std::vector<t_croisementSegment> t_polyIndexe::croisementsSegment(const t_vect2& A, const t_vect2& B) const {
  std::vector<t_croisementSegment> trouves = croisementsEnOrdre(A, B);
  // In the float distances croisementsSegmentPoly orders them by.
  std::stable_sort(trouves.begin(), trouves.end(), [&A](const auto& a, const auto& b) {
    return distance2dCarre(a.point, A) < distance2dCarre(b.point, A);
  });
  return trouves;
}

bool t_polyIndexe::est_interieur(const t_vect2& M) const {
  const int n = poly_.Count();
  if (n == 0) return false;
  // The crossings of the horizontal through M on one side: left of M as
  // the plain test counts them, or, nearer, right of it. A closed walk
  // crosses that line an even number of times, so both sides have the same
  // parity (which points that are not finite would break).
  const bool gauche = !finis_ || M.x - minX_ <= maxX_ - M.x || !std::isfinite(M.x);
  bool dedans = false;
  const auto compter = [&](const t_vect2& a, const t_vect2& b) {
    const bool traverse = (a.y < M.y && b.y >= M.y) || (b.y < M.y && a.y >= M.y);
    if (!traverse) return;
    bool aGauche = false;
    if (a.x <= M.x || b.x <= M.x) {
      const ext x = a.x + (ext(M.y) - a.y) / (ext(b.y) - a.y) * (ext(b.x) - a.x);
      aGauche = x < M.x;
    }
    if (aGauche == gauche) dedans = !dedans;
  };
  const t_boite2d rayon = gauche ? t_boite2d{minX_ - 1.0f, M.y, M.x, M.y}
                                 : t_boite2d{M.x - marge_, M.y, maxX_ + 1.0f, M.y};
  chercher(rayon);
  for (const int k : candidats_) compter(poly_[k + 1], poly_[k]);
  compter(poly_[0], poly_[n - 1]);
  return dedans;
}

bool t_polyIndexe::est_interieur_eps(const t_vect2& M, float eps) const {
  return unDesHuitVoisins(M, eps, [this](const t_vect2& v) { return est_interieur(v); });
}
