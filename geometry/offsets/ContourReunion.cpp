// The outline of a union of closed polygons.

#include "geometry/offsets/ContourReunion.h"

#include "geometry/offsets/GrilleSegments.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <numbers>
#include <set>
#include <utility>

namespace contour_reunion {

struct Pt {
  double x;
  double y;
};

double orient(const Pt& o, const Pt& a, const Pt& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// An edge and the points it is cut at, each with its fraction along it.
struct Arete {
  Pt a;
  Pt b;
  double longueur = 0.0;
  std::vector<std::pair<double, Pt>> coupes;
  double fraction(const Pt& p) const {
    const double dx = b.x - a.x, dy = b.y - a.y;
    return ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
  }
  // p lies on the edge, within the tolerance.
  bool porte(const Pt& p, double tolerance) const {
    if (std::fabs(orient(a, b, p)) > tolerance * longueur) return false;
    const double t = fraction(p);
    return t * longueur >= -tolerance && (t - 1.0) * longueur <= tolerance;
  }
};

// The same point goes to both edges, so that the cut edges join there. An
// end of one edge on the other (within the tolerance: the rounding of
// points worked out before) cuts the other there, as two edges along one
// line cut each other at their ends; otherwise edges that cross are cut
// at their crossing.
void couper(Arete& e, Arete& f, double tolerance) {
  bool touche = false;
  for (const Pt& p : {f.a, f.b}) {
    if (e.porte(p, tolerance)) {
      e.coupes.push_back({e.fraction(p), p});
      touche = true;
    }
  }
  for (const Pt& p : {e.a, e.b}) {
    if (f.porte(p, tolerance)) {
      f.coupes.push_back({f.fraction(p), p});
      touche = true;
    }
  }
  if (touche) return;
  const double o1 = orient(f.a, f.b, e.a), o2 = orient(f.a, f.b, e.b);
  const double o3 = orient(e.a, e.b, f.a), o4 = orient(e.a, e.b, f.b);
  if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0))) {
    const double t = o1 / (o1 - o2);
    const Pt X{e.a.x + t * (e.b.x - e.a.x), e.a.y + t * (e.b.y - e.a.y)};
    e.coupes.push_back({t, X});
    f.coupes.push_back({f.fraction(X), X});
  }
}

// Points numbered once, those within the tolerance of a point already
// numbered taking its number.
class Numeros {
 public:
  explicit Numeros(double p_tolerance) : tolerance_(p_tolerance) {}
  int numero(const Pt& p) {
    const long long cx = cle(p.x), cy = cle(p.y);
    for (long long i = cx - 1; i <= cx + 1; ++i) {
      for (long long j = cy - 1; j <= cy + 1; ++j) {
        const auto it = cellules_.find({i, j});
        if (it == cellules_.end()) continue;
        for (const int k : it->second) {
          const Pt& q = points_[static_cast<std::size_t>(k)];
          if (std::fabs(q.x - p.x) <= tolerance_ && std::fabs(q.y - p.y) <= tolerance_) return k;
        }
      }
    }
    const int k = static_cast<int>(points_.size());
    points_.push_back(p);
    cellules_[{cx, cy}].push_back(k);
    return k;
  }
  const std::vector<Pt>& points() const { return points_; }

 private:
  long long cle(double v) const { return static_cast<long long>(std::floor(v / tolerance_)); }
  double tolerance_;
  std::vector<Pt> points_;
  std::map<std::pair<long long, long long>, std::vector<int>> cellules_;
};

}  // namespace contour_reunion

t_polygone_2d contourReunion(const std::vector<const t_polygone_2d*>& p_polygones) {
  using namespace contour_reunion;
  std::vector<Arete> aretes;
  std::vector<t_boite2d> boites;
  double echelle = 0.0;
  double longueurs = 0.0;
  for (const t_polygone_2d* p : p_polygones) {
    const int n = p->Count();
    for (int i = 0; i < n; ++i) {
      // The closing edge too when the last point is not the first again.
      const t_vect2& a = (*p)[i];
      const t_vect2& b = (*p)[(i + 1) % n];
      if (a.x == b.x && a.y == b.y) continue;
      Arete e{{a.x, a.y}, {b.x, b.y}, 0.0, {}};
      e.longueur = std::hypot(e.b.x - e.a.x, e.b.y - e.a.y);
      longueurs += e.longueur;
      echelle = std::max({echelle, std::fabs(e.a.x), std::fabs(e.a.y)});
      aretes.push_back(std::move(e));
      boites.push_back(boiteSegment(a, b));
    }
  }
  if (aretes.empty()) return {};
  // Far below the float steps of the points, far above the rounding of the
  // crossings worked out in double.
  const double tolerance = 1e-10 * std::max(echelle, 1e-30);
  const t_grilleSegments grille(boites, static_cast<float>(longueurs / static_cast<double>(aretes.size())));
  std::vector<int> proches;
  for (std::size_t i = 0; i < aretes.size(); ++i) {
    grille.chercher(boites[i], proches);
    for (const int j : proches) {
      if (static_cast<std::size_t>(j) > i) couper(aretes[i], aretes[static_cast<std::size_t>(j)], tolerance);
    }
  }

  // The cut edges between numbered points, each once.
  Numeros numeros(tolerance);
  std::set<std::pair<int, int>> liens;
  for (Arete& e : aretes) {
    std::sort(e.coupes.begin(), e.coupes.end(), [](const auto& u, const auto& v) { return u.first < v.first; });
    int precedent = numeros.numero(e.a);
    for (const auto& [t, p] : e.coupes) {
      const int k = numeros.numero(p);
      if (k != precedent) liens.insert(std::minmax(precedent, k));
      precedent = k;
    }
    const int fin = numeros.numero(e.b);
    if (fin != precedent) liens.insert(std::minmax(precedent, fin));
  }
  const std::vector<Pt>& points = numeros.points();
  std::vector<std::vector<int>> voisins(points.size());
  for (const auto& [u, v] : liens) {
    voisins[static_cast<std::size_t>(u)].push_back(v);
    voisins[static_cast<std::size_t>(v)].push_back(u);
  }

  // From the lowest point (the leftmost of them), as if come from below;
  // at each point, the edge met first turning counter-clockwise from the
  // way back.
  int depart = 0;
  for (int k = 1; k < static_cast<int>(points.size()); ++k) {
    const Pt& p = points[static_cast<std::size_t>(k)];
    const Pt& d = points[static_cast<std::size_t>(depart)];
    if (p.y < d.y || (p.y == d.y && p.x < d.x)) depart = k;
  }
  const auto prochain = [&](int v, double rx, double ry) {
    int meilleur = -1;
    double angleMin = 0.0;
    for (const int w : voisins[static_cast<std::size_t>(v)]) {
      const double dx = points[static_cast<std::size_t>(w)].x - points[static_cast<std::size_t>(v)].x;
      const double dy = points[static_cast<std::size_t>(w)].y - points[static_cast<std::size_t>(v)].y;
      double a = std::atan2(rx * dy - ry * dx, rx * dx + ry * dy);
      if (a <= 0) a += 2 * std::numbers::pi;
      if (meilleur < 0 || a < angleMin) {
        meilleur = w;
        angleMin = a;
      }
    }
    return meilleur;
  };
  std::vector<t_vect2> contour;
  int v = depart;
  int w = prochain(v, 0.0, -1.0);
  if (w < 0) return {};
  const int premier = w;
  // Each edge is walked at most once each way.
  for (std::size_t pas = 0; pas <= 2 * liens.size(); ++pas) {
    contour.push_back({static_cast<float>(points[static_cast<std::size_t>(v)].x),
                       static_cast<float>(points[static_cast<std::size_t>(v)].y)});
    const Pt& pv = points[static_cast<std::size_t>(v)];
    const Pt& pw = points[static_cast<std::size_t>(w)];
    const int suivant = prochain(w, pv.x - pw.x, pv.y - pw.y);
    v = w;
    w = suivant;
    if (v == depart && w == premier) break;
  }
  // A walk that does not come back to its start is no outline.
  if (!(v == depart && w == premier)) return {};
  contour.push_back(contour.front());
  std::vector<t_vect2> net;
  for (const t_vect2& p : contour) {
    if (net.empty() || p.x != net.back().x || p.y != net.back().y) net.push_back(p);
  }
  return t_polygone_2d(std::move(net));
}
