#include "geometry/segments/PolyIndexe.h"

#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>

namespace {

constexpr float kInfini = std::numeric_limits<float>::infinity();

// |b - a|^2 in long double, as intersectionsPolyPolyListes orders crossings.
ext carre(const t_vect2& a, const t_vect2& b) {
  const ext dx = ext(b.x) - a.x;
  const ext dy = ext(b.y) - a.y;
  return dx * dx + dy * dy;
}

// No point of the box lies on the line through M along D or across it:
// its corners lie strictly on one side, by a margin far above the rounding
// of the side test (the cross product is affine in the point, so the
// corners bound it over the box).
bool dUnCoteDeLaDroite(const t_boite2d& b, const t_vect2& M, const t_vect2& D) {
  const ext dx = D.x, dy = D.y;
  ext cMin = 0, cMax = 0, echelle = 0;
  bool premier = true;
  for (const float x : {b.minX, b.maxX}) {
    for (const float y : {b.minY, b.maxY}) {
      const ext u = ext(x) - M.x, v = ext(y) - M.y;
      const ext c = u * dy - v * dx;
      echelle = std::max(echelle, std::fabs(u * dy) + std::fabs(v * dx));
      cMin = premier ? c : std::min(cMin, c);
      cMax = premier ? c : std::max(cMax, c);
      premier = false;
    }
  }
  const ext marge = 1e-9L * echelle;
  return cMin > marge || cMax < -marge;
}

}  // namespace

t_polyIndexe::t_polyIndexe(const t_liste_vect2& p_poly) : poly_(p_poly) {
  float etendue = 0.0f;
  bool finis = true;
  for (int i = 0; i < p_poly.Count(); ++i) {
    const t_vect2& p = p_poly[i];
    finis = finis && std::isfinite(p.x) && std::isfinite(p.y);
    etendue = std::max({etendue, std::fabs(p.x), std::fabs(p.y)});
  }
  // A crossing is rounded to a float: it may stand an ulp or so off the
  // boxes of its segments.
  marge_ = 1e-5f * (1.0f + etendue);
  // Points that are not finite have no place in a box.
  if (finis && p_poly.Count() >= 2) construire(0, p_poly.Count() - 1);
}

int t_polyIndexe::construire(int p_debut, int p_fin) {
  constexpr int kFeuille = 8;
  const int id = static_cast<int>(arbre_.size());
  arbre_.push_back({boiteSegment(poly_[p_debut], poly_[p_debut + 1]), p_debut, p_fin});
  if (p_fin - p_debut <= kFeuille) {
    t_boite2d& b = arbre_.back().boite;
    for (int k = p_debut + 2; k <= p_fin; ++k) b = reunion(b, boiteSegment(poly_[k], poly_[k]));
    return id;
  }
  const int milieu = p_debut + (p_fin - p_debut) / 2;
  const int g = construire(p_debut, milieu);
  const int d = construire(milieu, p_fin);
  t_noeud& n = arbre_[static_cast<std::size_t>(id)];
  n.gauche = g;
  n.droite = d;
  n.boite = reunion(arbre_[static_cast<std::size_t>(g)].boite, arbre_[static_cast<std::size_t>(d)].boite);
  return id;
}

// The runs of segments (first, past the last) under the nodes whose boxes
// pass p_garde, the left half first: in order along the polyline.
template <class Garde, class Feuille>
void t_polyIndexe::parcourir(Garde&& p_garde, Feuille&& p_feuille) const {
  pile_.assign(1, 0);
  while (!pile_.empty()) {
    const t_noeud& noeud = arbre_[static_cast<std::size_t>(pile_.back())];
    pile_.pop_back();
    if (!p_garde(noeud.boite)) continue;
    if (noeud.gauche >= 0) {
      pile_.push_back(noeud.droite);
      pile_.push_back(noeud.gauche);
    } else {
      p_feuille(noeud.debut, noeud.fin);
    }
  }
}

// The segments whose boxes meet the box, in order; every segment without
// a tree, or for a box that is not finite (a question with a point that is
// not finite may throw at any segment, as the plain functions do).
void t_polyIndexe::chercher(const t_boite2d& p_boite) const {
  candidats_.clear();
  const bool fini = std::isfinite(p_boite.minX) && std::isfinite(p_boite.minY) && std::isfinite(p_boite.maxX) &&
                    std::isfinite(p_boite.maxY);
  if (arbre_.empty() || !fini) {
    for (int k = 0; k + 1 < poly_.Count(); ++k) candidats_.push_back(k);
    return;
  }
  parcourir([&](const t_boite2d& b) { return b.recouvre(p_boite); },
            [&](int p_debut, int p_fin) {
              for (int k = p_debut; k < p_fin; ++k) {
                if (boiteSegment(poly_[k], poly_[k + 1]).recouvre(p_boite)) candidats_.push_back(k);
              }
            });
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

void t_polyIndexe::intersectionDroite(const t_vect2& M, const t_vect2& D, t_res_idpoly& res) const {
  const bool finis = std::isfinite(M.x) && std::isfinite(M.y) && std::isfinite(D.x) && std::isfinite(D.y);
  if (arbre_.empty() || !finis) return intersectionDroitePoly(poly_, M, D, res);
  croisementsLigne_.clear();
  // The left half first: the crossings come in segment order.
  parcourir([&](const t_boite2d& b) { return !dUnCoteDeLaDroite(b, M, D); },
            [&](int p_debut, int p_fin) { ajouterCroisementsDroite(poly_, p_debut, p_fin, M, D, croisementsLigne_); });
  intersectionDroiteDepuisCroisements(croisementsLigne_, D, res);
}

// The plain test's count of crossings left of M, over the segments that
// reach M's height and have a point at its left (no other one counts), in
// any order: only the parity counts.
bool t_polyIndexe::est_interieur(const t_vect2& M) const {
  const int n = poly_.Count();
  if (n == 0) return false;
  bool dedans = false;
  const auto compter = [&](const t_vect2& a, const t_vect2& b) {
    const bool traverse = (a.y < M.y && b.y >= M.y) || (b.y < M.y && a.y >= M.y);
    if (!traverse || !(a.x <= M.x || b.x <= M.x)) return;
    const ext x = a.x + (ext(M.y) - a.y) / (ext(b.y) - a.y) * (ext(b.x) - a.x);
    if (x < M.x) dedans = !dedans;
  };
  if (arbre_.empty()) {
    for (int k = 0; k + 1 < n; ++k) compter(poly_[k + 1], poly_[k]);
  } else {
    parcourir([&](const t_boite2d& b) { return b.minY <= M.y && M.y <= b.maxY && b.minX <= M.x; },
              [&](int p_debut, int p_fin) {
                for (int k = p_debut; k < p_fin; ++k) compter(poly_[k + 1], poly_[k]);
              });
  }
  compter(poly_[0], poly_[n - 1]);
  return dedans;
}

bool t_polyIndexe::est_interieur_eps(const t_vect2& M, float eps) const {
  return unDesHuitVoisins(M, eps, [this](const t_vect2& v) { return est_interieur(v); });
}

void intersectionsPolyPolyIndexees(const t_liste_vect2& A, const t_liste_vect2& B, t_liste_indice& indicesA,
                                   t_liste_vect2& points, t_liste_indice& indicesB) {
  constexpr long kPairesMin = 256;
  if (static_cast<long>(A.Count()) * B.Count() < kPairesMin) {
    intersectionsPolyPolyListes(A, B, indicesA, points, indicesB);
    return;
  }
  intersectionsPolyPolyIndexees(t_polyIndexe(A), B, indicesA, points, indicesB);
}

void intersectionsPolyPolyIndexees(const t_polyIndexe& A, const t_liste_vect2& B, t_liste_indice& indicesA,
                                   t_liste_vect2& points, t_liste_indice& indicesB) {
  indicesA.vider();
  points.vider();
  indicesB.vider();
  std::vector<int> indices;
  std::vector<t_vect2> croisements;
  for (int i = 0; i < B.Count() - 1; ++i) {
    A.croisements(B[i], B[i + 1], indices, croisements);
    for (std::size_t k = 0; k < indices.size(); ++k) {
      indicesA.ajouter(indices[k]);
      points.Ajouter(croisements[k]);
      indicesB.ajouter(i);
    }
  }
}
