// Ordering of points into a short open path between two ends: the exact
// search for a few points, the insertion on the mean plane for more.

#include "surface/triangles/UnitTriangleSurface.h"

#include "geometry/vectors/VectorMath.h"
#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/polylines3d/kv_polygones3d.h"
#include "surface/triangles/VecteursDouble.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

constexpr int kRechercheExacteMax = 10;

double distance(const t_vect3& a, const t_vect3& b) { return vd::norm(vd::d3(a) - vd::d3(b)); }

void remplir(t_liste_vect3& p_points, const std::vector<t_vect3>& p_source, const std::vector<int>& p_ordre,
             bool p_sensDirect) {
  p_points.vider();
  for (std::size_t k = 0; k < p_ordre.size(); ++k) {
    const std::size_t i = p_sensDirect ? k : p_ordre.size() - 1 - k;
    p_points.ajouter(p_source[static_cast<std::size_t>(p_ordre[i])]);
  }
}

// ---- Exact search

// Distances between the points and to both ends, computed once.
struct Distances {
  int n = 0;
  std::vector<double> entre;  // n x n
  std::vector<double> depuisDebut, versFin;

  Distances(const t_vect3& debut, const t_vect3& fin, const std::vector<t_vect3>& points)
      : n(static_cast<int>(points.size())), entre(points.size() * points.size()) {
    for (const t_vect3& p : points) {
      depuisDebut.push_back(distance(debut, p));
      versFin.push_back(distance(p, fin));
    }
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) entre[static_cast<std::size_t>(i * n + j)] = distance(points[i], points[j]);
    }
  }
  double d(int i, int j) const { return entre[static_cast<std::size_t>(i * n + j)]; }
};

struct Recherche {
  explicit Recherche(const Distances& d) : dist(d) {}
  const Distances& dist;
  double borneFin = 0;  // no path reaches the end for less than this last leg
  std::vector<int> meilleurOrdre;
  double meilleureLongueur = 1e11;
  std::vector<int> ordre;
  std::vector<bool> pris;
};

// From the start, the nearest point left each time (squared distances, the
// first of equal ones), then the end.
void cheminPlusProcheVoisin(const t_vect3& debut, const std::vector<t_vect3>& points, Recherche& r) {
  const std::size_t n = points.size();
  std::vector<bool> pris(n, false);
  std::vector<int> ordre;
  double longueur = 0;
  vd::V3 depuis = vd::d3(debut);
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t plusProche = n;
    double dMin = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (pris[i]) continue;
      const double d = vd::norm2(vd::d3(points[i]) - depuis);
      if (plusProche == n || d < dMin) {
        plusProche = i;
        dMin = d;
      }
    }
    longueur += std::sqrt(dMin);
    pris[plusProche] = true;
    ordre.push_back(static_cast<int>(plusProche));
    depuis = vd::d3(points[plusProche]);
  }
  longueur += r.dist.versFin[static_cast<std::size_t>(ordre.back())];
  r.meilleurOrdre = ordre;
  r.meilleureLongueur = longueur;
}

double distanceMinFin(const Distances& dist) {
  double b = dist.versFin.front();
  for (double d : dist.versFin) b = std::min(b, d);
  return b;
}

void explorerChemins(Recherche& r, double longueur) {
  const int n = r.dist.n;
  if (static_cast<int>(r.ordre.size()) == n) {
    const double total = longueur + r.dist.versFin[static_cast<std::size_t>(r.ordre.back())];
    if (total < r.meilleureLongueur) {
      r.meilleureLongueur = total;
      r.meilleurOrdre = r.ordre;
    }
    return;
  }
  for (int i = 0; i < n; ++i) {
    if (r.pris[static_cast<std::size_t>(i)]) continue;
    const double l =
        longueur + (r.ordre.empty() ? r.dist.depuisDebut[static_cast<std::size_t>(i)] : r.dist.d(r.ordre.back(), i));
    if (l + r.borneFin >= r.meilleureLongueur) continue;
    r.pris[static_cast<std::size_t>(i)] = true;
    r.ordre.push_back(i);
    explorerChemins(r, l);
    r.ordre.pop_back();
    r.pris[static_cast<std::size_t>(i)] = false;
  }
}

std::vector<int> ordreExact(const t_vect3& debut, const t_vect3& fin, const std::vector<t_vect3>& points) {
  const Distances dist(debut, fin, points);
  Recherche r(dist);
  cheminPlusProcheVoisin(debut, points, r);
  r.borneFin = distanceMinFin(dist);
  r.pris.assign(points.size(), false);
  explorerChemins(r, 0);
  return r.meilleurOrdre;
}

// ---- Insertion on the mean plane

// The start, the points and the end moved to their barycentre and scaled
// into the unit ball. The float sums and squares of the plane fit and of
// the nearest-point search would overflow for far points (a point beyond
// 1e10 is never anyone's nearest) and vanish for close ones; the order
// does not depend on the scale.
t_polygone_3d normaliserPoints(const t_vect3& debut, const t_vect3& fin, const std::vector<t_vect3>& points) {
  std::vector<vd::V3> tous{vd::d3(debut)};
  for (const t_vect3& p : points) tous.push_back(vd::d3(p));
  tous.push_back(vd::d3(fin));
  vd::V3 G{};
  for (const vd::V3& p : tous) G = G + p;
  G = (1.0 / static_cast<double>(tous.size())) * G;
  double rayon = 0;
  for (const vd::V3& p : tous) rayon = std::max(rayon, vd::norm(p - G));
  const double echelle = rayon > 0 ? 1 / rayon : 1;
  t_polygone_3d resultat;
  for (const vd::V3& p : tous) resultat.ajouter(vd::f3(echelle * (p - G)));
  return resultat;
}

// A frame for points whose mean plane fails: its plane holds them when they
// lie on one line (or at one point), along U.
void repereDeSecours(const t_polygone_3d& tous, const t_vect3& O, t_vect3& U, t_vect3& V, t_vect3& N) {
  vd::V3 u{1, 0, 0};
  double loin = 0;
  for (const t_vect3& p : tous) {
    const vd::V3 d = vd::d3(p) - vd::d3(O);
    if (vd::norm2(d) > loin) {
      loin = vd::norm2(d);
      u = d;
    }
  }
  u = vd::unit(u);
  // Any direction square to U: the axis least along it, made square.
  const vd::V3 axe = std::abs(u.x) <= std::abs(u.y) && std::abs(u.x) <= std::abs(u.z) ? vd::V3{1, 0, 0}
                     : std::abs(u.y) <= std::abs(u.z)                                 ? vd::V3{0, 1, 0}
                                                                                      : vd::V3{0, 0, 1};
  const vd::V3 n = vd::unit(vd::cross(u, axe));
  U = vd::f3(u);
  N = vd::f3(n);
  V = vd::f3(vd::cross(n, u));
}

struct V2 {
  double x = 0, y = 0;
};
V2 d2(const t_vect2& p) { return {p.x, p.y}; }
V2 operator-(const V2& a, const V2& b) { return {a.x - b.x, a.y - b.y}; }
double dot2(const V2& a, const V2& b) { return a.x * b.x + a.y * b.y; }
double cross2(const V2& a, const V2& b) { return a.x * b.y - a.y * b.x; }

// The path as indices into the plane points: 0 the start, 1..n the points,
// n + 1 the end.
struct Insertion {
  std::vector<t_vect2> plan;
  std::vector<int> chemin;
};

// Whether a path segment crosses the line from Q through F ahead of Q and
// nearer to Q than F by more than 1e-9. In double: a crossing rounded to
// float lands an ulp or so off F, more than that slack, and a segment
// would hide itself.
bool segmentCache(const Insertion& ins, const V2& Q, const V2& F) {
  const V2 D = F - Q;
  const double longueur = std::sqrt(dot2(D, D));
  for (std::size_t j = 0; j + 1 < ins.chemin.size(); ++j) {
    const V2 A = d2(ins.plan[static_cast<std::size_t>(ins.chemin[j])]);
    const V2 E = d2(ins.plan[static_cast<std::size_t>(ins.chemin[j + 1])]) - A;
    // Segments too short to cross anything, as for the polyline crossings.
    if (dot2(E, E) < 1e-12) continue;
    const double det = cross2(D, E);
    if (det == 0) continue;
    const double s = cross2(A - Q, E) / det;
    const double t = cross2(A - Q, D) / det;
    if (t < 0 || t > 1 || s <= 0) continue;
    if (s * longueur < longueur - 1e-9) return true;
  }
  return false;
}

// Segment k of the path on which Q is best inserted, -1 when none: the
// nearest of the segments that Q faces square on (its foot F on the
// segment) and sees.
int meilleurSegmentInsertion(const Insertion& ins, const t_vect2& q) {
  const V2 Q = d2(q);
  int meilleur = -1;
  float dMin = 0;
  for (std::size_t k = 0; k + 1 < ins.chemin.size(); ++k) {
    const t_vect2& a = ins.plan[static_cast<std::size_t>(ins.chemin[k])];
    const t_vect2& b = ins.plan[static_cast<std::size_t>(ins.chemin[k + 1])];
    const V2 A = d2(a);
    const V2 AB = d2(b) - A;
    const double l = std::sqrt(dot2(AB, AB));
    const double projection = l > 0 ? dot2(Q - A, AB) / l : 0;
    if (projection < 0 || projection > l) continue;
    const float d = distancePointSegment2d(q, a, b);
    if (meilleur >= 0 && d >= dMin) continue;
    const double f = l > 0 ? projection / l : 0;
    const V2 F{A.x + f * AB.x, A.y + f * AB.y};
    const V2 QF = F - Q;
    if (std::sqrt(dot2(QF, QF)) > 1e-9 && segmentCache(ins, Q, F)) continue;
    meilleur = static_cast<int>(k);
    dMin = d;
  }
  return meilleur;
}

// Q beside its nearest path point Pd, on the side of the neighbour segment
// that looks wider from Q.
void insererPresDuPlusProche(Insertion& ins, int point) {
  const t_vect2 q = ins.plan[static_cast<std::size_t>(point)];
  t_polygone_2d chemin;
  for (int i : ins.chemin) chemin.Ajouter(ins.plan[static_cast<std::size_t>(i)]);
  const int d = chemin.trouveIndicePointPlusProche(q);
  assert(d >= 0);  // the points are finite and in the unit ball
  const int dernier = chemin.Count() - 1;
  int position = d + 1;
  if (d == dernier) {
    position = d;
  } else if (d > 0) {
    const t_vect2 versPd = difference2d(q, chemin[d]);
    const float avant = std::abs(angleVecteurs2d(versPd, difference2d(q, chemin[d - 1])));
    const float apres = std::abs(angleVecteurs2d(versPd, difference2d(q, chemin[d + 1])));
    if (avant >= apres) position = d;
  }
  ins.chemin.insert(ins.chemin.begin() + position, point);
}

std::vector<int> ordreParInsertion(const t_vect3& debut, const t_vect3& fin, const std::vector<t_vect3>& points) {
  const int n = static_cast<int>(points.size());
  const t_polygone_3d tous = normaliserPoints(debut, fin, points);
  t_vect3 O, U, V, N;
  if (!tous.GetPlanMoyen(O, U, V, N)) repereDeSecours(tous, O, U, V, N);
  t_liste_vect2 plan;
  projeterPointsDansRepere2d(O, U, V, N, tous, plan);

  Insertion ins{{plan.begin(), plan.end()}, {0, n + 1}};
  std::vector<int> enAttente;
  for (int i = 1; i <= n; ++i) enAttente.push_back(i);
  while (!enAttente.empty()) {
    bool insere = false;
    for (auto it = enAttente.begin(); it != enAttente.end();) {
      const int k = meilleurSegmentInsertion(ins, ins.plan[static_cast<std::size_t>(*it)]);
      if (k < 0) {
        ++it;
        continue;
      }
      ins.chemin.insert(ins.chemin.begin() + k + 1, *it);
      it = enAttente.erase(it);
      insere = true;
    }
    if (!insere) {
      insererPresDuPlusProche(ins, enAttente.front());
      enAttente.erase(enAttente.begin());
    }
  }
  // Back to indices of the points, without the ends.
  std::vector<int> ordre;
  for (std::size_t k = 1; k + 1 < ins.chemin.size(); ++k) ordre.push_back(ins.chemin[k] - 1);
  return ordre;
}

}  // namespace

int ordonnerPointsPlusCourtChemin(const t_vect3& p_debut, const t_vect3& p_fin, t_liste_vect3& p_points,
                                  bool p_sensDirect) {
  const std::vector<t_vect3> points(p_points.begin(), p_points.end());
  if (!fini(p_debut) || !fini(p_fin)) return 0;
  for (const t_vect3& p : points) {
    if (!fini(p)) return 0;
  }
  if (points.empty()) return 1;
  const std::vector<int> ordre = static_cast<int>(points.size()) <= kRechercheExacteMax
                                     ? ordreExact(p_debut, p_fin, points)
                                     : ordreParInsertion(p_debut, p_fin, points);
  remplir(p_points, points, ordre, p_sensDirect);
  return 1;
}
