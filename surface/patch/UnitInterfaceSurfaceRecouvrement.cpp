// The walk of a given length on the surface and the seam overlap line laid
// with it.
#include "surface/patch/UnitInterfaceSurface.h"

#include "geometry/vectors/VectorMath.h"
#include "surface/ports/InterfaceCouture.h"
#include "surface/triangles/VecteursDouble.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using vd::V3;

namespace {

// Where the normal section leaves a triangle.
struct t_sortie {
  bool existe = false;
  V3 X;
  int arete = -1;
  int coin = -1;  // the corner it passes through, or -1
};

V3 sommet(const t_triangleSurface& T, int k) { return vd::d3(*T.vertex[static_cast<std::size_t>(k % 3)]); }

// The exit from T of the plane m . X + w = 0 through P, the crossing
// furthest along u, never behind P.
t_sortie traverser(const t_triangleSurface& T, const V3& P, const V3& m, const V3& u) {
  const double w = -vd::dot(m, P);
  const double mm = vd::norm2(m);
  t_sortie s;
  for (int k = 0; k < 3; ++k) {
    const V3 A = sommet(T, k), B = sommet(T, k + 1);
    const V3 AB = B - A;
    const double mb = vd::dot(m, AB);
    const double fa = vd::dot(m, A) + w;
    V3 X;
    int coin = -1;
    if (std::abs(mb) <= 1e-8) {
      // Parallel: only an edge lying in the plane counts, by its front end.
      if (fa * fa / mm >= 1e-10) continue;
      const bool versB = vd::dot(AB, u) > 0;
      X = versB ? B : A;
      coin = versB ? (k + 1) % 3 : k;
    } else {
      const double tau = -fa / mb;
      if (!(tau >= 0 && tau < 1)) continue;
      X = A + tau * AB;
      if (tau < 1e-8) coin = k;
      else if (tau > 1 - 1e-8) coin = (k + 1) % 3;
    }
    bool prendre = !s.existe;
    if (s.existe) {
      const double avance = vd::dot(X - s.X, u);
      if (X.x == s.X.x && X.y == s.X.y && X.z == s.X.z) {
        const V3 milieu = 0.5 * (A + B);
        const V3 milieuAvant = 0.5 * (sommet(T, s.arete) + sommet(T, s.arete + 1));
        prendre = vd::dot(milieu - milieuAvant, u) > 0;
      } else {
        prendre = avance > 0;
      }
    }
    if (prendre) {
      s.existe = true;
      s.X = X;
      s.arete = k;
      s.coin = coin;
    }
  }
  if (s.existe && vd::dot(s.X - P, u) < 0) s.X = P;
  return s;
}

// The triangle reached from T by p_pas steps turning about corner c: across
// the edges c - 1, c - 2, ... (p_sensDirect false) or c, c + 1, ... (true);
// null when a step meets the border.
ptr_triangleSurface tourner(ptr_triangleSurface T, int c, int p_pas, bool p_sensDirect) {
  for (int pas = 0; pas < p_pas && T != nullptr; ++pas) {
    const int arete = p_sensDirect ? (c + pas) % 3 : ((c - 1 - pas) % 3 + 3) % 3;
    T = T->neighbours[static_cast<std::size_t>(arete)];
  }
  return T;
}

// The way d, crossing edge AB at P into triangle p_suivant, as the two
// triangles unfolded into one plane carry it: the same part along the
// edge, the rest square to it in the next triangle's plane, away from the
// edge.
V3 deplier(const V3& d, const V3& A, const V3& B, const t_triangleSurface& p_suivant, const V3& P) {
  const V3 e = vd::unit(B - A);
  V3 q = vd::unit(vd::cross(vd::unit(vd::d3(p_suivant.normal)), e));
  const V3 G = (1.0 / 3.0) * (sommet(p_suivant, 0) + sommet(p_suivant, 1) + sommet(p_suivant, 2));
  if (vd::dot(q, G - P) < 0) q = -1.0 * q;
  const double a = vd::dot(d, e);
  return vd::unit(a * e + std::sqrt(std::max(0.0, 1 - a * a)) * q);
}

}  // namespace

bool t_surface_trov::decalerPolygoneSurSurface(ptr_triangleSurface p_triangleDeb, const t_vect3& p_pointDeb,
                                               ptr_triangleSurface& p_triangleFin, t_vect3& p_pointFin,
                                               const t_vect3& p_normale, const t_vect3& p_direction,
                                               float p_longueur, bool p_droite, t_vect3* p_voieFin) {
  if (p_triangleDeb == nullptr) return false;
  V3 u = vd::unit(vd::d3(p_direction));
  const V3 n = vd::unit(vd::d3(p_normale));
  V3 m = vd::cross(u, n);
  // A direction along the normal spans no section plane.
  if (vd::norm2(m) < 1e-20) return false;
  const double L = p_longueur;

  double e2 = 1e300;
  for (int k = 0; k < 3; ++k) e2 = std::min(e2, vd::norm2(sommet(*p_triangleDeb, k + 1) - sommet(*p_triangleDeb, k)));
  const double e = std::max(std::sqrt(e2), 1e-6);
  const long long N = std::clamp(static_cast<long long>(std::nearbyint(std::min(3 * L / e, 1e9))), 30LL, 1000LL);

  V3 P = vd::d3(p_pointDeb);
  ptr_triangleSurface T = p_triangleDeb;
  if (!traverser(*T, P, m, u).existe) {
    // Off the triangle by rounding: from the nearest point of its border,
    // a thousandth of the way to its centre; straightest, the nearest point
    // in doubles and a hair in (a thousandth of the way moved the start,
    // and the walk's end, by up to a tenth of a millimetre).
    V3 Q;
    if (p_droite) {
      const V3 X = vd::d3(p_pointDeb);
      for (int k = 0; k < 3; ++k) {
        const V3 A = sommet(*T, k), B = sommet(*T, k + 1);
        const V3 q = A + vd::plusProcheSurSegment(X, A, B) * (B - A);
        if (k == 0 || vd::norm2(q - X) < vd::norm2(Q - X)) Q = q;
      }
    } else {
      t_vect3 meilleur = *T->vertex[0];
      float d2 = 1e30f;
      for (int k = 0; k < 3; ++k) {
        const t_vect3 q = pointLePlusProcheSegment3d(p_pointDeb, *T->vertex[k], *T->vertex[(k + 1) % 3]);
        const float d = distance3dCarre(q, p_pointDeb);
        if (d < d2) {
          d2 = d;
          meilleur = q;
        }
      }
      Q = vd::d3(meilleur);
    }
    const V3 G = (1.0 / 3.0) * (sommet(*T, 0) + sommet(*T, 1) + sommet(*T, 2));
    P = Q + (p_droite ? 1e-6 : 0.001) * (G - Q);
  }

  double W = 0;
  for (long long i = 1;; ++i) {
    if (i > N) return false;
    const t_sortie s = traverser(*T, P, m, u);
    if (!s.existe) return false;
    const double h = vd::norm(s.X - P);
    if (L <= W + h) {
      p_pointFin = vd::f3(h > 0 ? P + ((L - W) / h) * (s.X - P) : P);
      p_triangleFin = T;
      if (p_voieFin != nullptr) *p_voieFin = vd::f3(u);
      return true;
    }
    P = s.X;
    W += h;
    ptr_triangleSurface suivant = nullptr;
    if (s.coin < 0) {
      p_triangleFin = T;
      suivant = T->neighbours[static_cast<std::size_t>(s.arete)];
    } else {
      // Around the corner, the last triangle that leads on.
      for (int j = 0; j < 5; ++j) {
        ptr_triangleSurface candidat = tourner(T, s.coin, j + 1, false);
        if (candidat == nullptr) candidat = tourner(T, s.coin, 5 - j, true);
        if (candidat == nullptr) continue;
        const t_sortie c = traverser(*candidat, P, m, u);
        if (c.existe && vd::dot(c.X - P, u) > 0) suivant = candidat;
      }
    }
    if (suivant == nullptr) {
      // The border: the walk ends here, shorter.
      p_pointFin = vd::f3(P);
      p_triangleFin = T;
      if (p_voieFin != nullptr) *p_voieFin = vd::f3(u);
      return true;
    }
    if (p_droite) {
      // The way carried into the next triangle as the two unfolded into one
      // plane give it: over a curved mould's facets the walk stays square
      // to a seam at a slant, where one plane's section turns off it.
      const V3 n2 = vd::unit(vd::d3(suivant->normal));
      if (s.coin < 0) {
        u = deplier(u, sommet(*T, s.arete), sommet(*T, s.arete + 1), *suivant, P);
      } else {
        u = vd::unit(u - vd::dot(u, n2) * n2);
      }
      const V3 m2 = vd::cross(u, n2);
      if (vd::norm2(m2) > 1e-20) m = m2;
    }
    T = suivant;
  }
}

t_polygone_3d t_surface_trov::prolongerSurSurface(ptr_triangleSurface T, const t_vect3& p_point,
                                                  const t_vect3& p_direction, float p_longueur,
                                                  t_finProlongement* p_fin) {
  t_polygone_3d ligne;
  if (T == nullptr) return ligne;
  V3 n = vd::unit(vd::d3(T->normal));
  V3 d = vd::d3(p_direction);
  d = vd::unit(d - vd::dot(d, n) * n);
  if (vd::norm2(d) == 0) return ligne;
  // Onto the triangle's plane: the walk stays on the mesh.
  V3 P = vd::d3(p_point);
  P = P - vd::dot(P - sommet(*T, 0), n) * n;
  double reste = p_longueur;
  int arriere = -1;  // the edge just crossed
  for (int pas = 0; pas < 100000 && reste > 0; ++pas) {
    // The edge the way leaves by: the nearest ahead.
    int sortie = -1;
    double t = 0, s = 0;
    for (int k = 0; k < 3; ++k) {
      if (k == arriere) continue;
      const V3 A = sommet(*T, k), AB = sommet(*T, k + 1) - A;
      // Only an edge the way goes out by.
      V3 dehors = vd::cross(AB, n);
      if (vd::dot(dehors, sommet(*T, k + 2) - A) > 0) dehors = -1.0 * dehors;
      if (!(vd::dot(d, dehors) > 0)) continue;
      const double den = vd::dot(vd::cross(d, AB), n);
      if (std::abs(den) < 1e-15) continue;
      const double tk = vd::dot(vd::cross(A - P, AB), n) / den;
      const double sk = vd::dot(vd::cross(A - P, d), n) / den;
      if (tk < -1e-12 || sk < -1e-9 || sk > 1 + 1e-9) continue;
      if (sortie < 0 || tk < t) sortie = k, t = tk, s = sk;
    }
    if (sortie < 0) break;
    if (t >= reste) {
      P = P + reste * d;
      reste = 0;
      break;
    }
    reste -= std::max(t, 0.0);
    const V3 A = sommet(*T, sortie), B = sommet(*T, sortie + 1);
    P = A + std::clamp(s, 0.0, 1.0) * (B - A);
    const ptr_triangleSurface suivant = T->neighbours[static_cast<std::size_t>(sortie)];
    if (suivant == nullptr) break;
    ligne.ajouter(vd::f3(P));
    d = deplier(d, A, B, *suivant, P);
    arriere = -1;
    for (int k = 0; k < 3; ++k) {
      if (suivant->neighbours[static_cast<std::size_t>(k)] == T) arriere = k;
    }
    T = suivant;
    n = vd::unit(vd::d3(suivant->normal));
  }
  ligne.ajouter(vd::f3(P));
  if (p_fin != nullptr) *p_fin = {T, vd::f3(d), static_cast<float>(std::max(reste, 0.0))};
  return ligne;
}

t_vect3 t_surface_trov::voieSurSurface(ptr_triangleSurface T, const t_vect3& p_point, const t_vect3& p_cible) {
  const V3 n = vd::unit(vd::d3(T->normal));
  const V3 C = vd::d3(p_cible);
  V3 d = C - vd::d3(p_point);
  const double L = vd::norm(d);
  d = d - vd::dot(d, n) * n;
  // Onto itself or straight off the facet: no way.
  if (!(vd::norm2(d) > 1e-24)) return {0.0f, 0.0f, 0.0f};
  d = vd::unit(d);
  const V3 gauche0 = vd::cross(n, d);
  const auto tourne = [&](double a) { return vd::unit(std::cos(a) * d + std::sin(a) * gauche0); };
  // Aimed by the chord, then turned by the angle the line misses the
  // target by, seen from the start: on a mesh unfolded flat the miss is
  // that angle times the way walked, and one turn mends it.
  t_polygone_3d l = prolongerSurSurface(T, p_point, vd::f3(d), static_cast<float>(1.1 * L));
  l.inserer(p_point, 0);
  // Where the line passes nearest the target, and its way there.
  V3 X = vd::d3(p_point), u = d;
  double marche = 0, marcheX = 0;
  for (int i = 0; i + 1 < l.Count(); ++i) {
    const V3 A = vd::d3(l[i]), B = vd::d3(l[i + 1]);
    const double ab = vd::norm(B - A);
    if (!(ab > 0)) continue;
    const double t = vd::plusProcheSurSegment(C, A, B);
    const V3 Y = A + t * (B - A);
    if (vd::norm2(C - Y) < vd::norm2(C - X)) X = Y, u = vd::unit(B - A), marcheX = marche + t * ab;
    marche += ab;
  }
  V3 rate = C - X;
  rate = rate - vd::dot(rate, u) * u;
  // Short of half the way (the border stopped it): nothing to aim by. The
  // facets turn the chord by milliradians: more is no miss to mend.
  const double ecart = marcheX > 0 ? std::sqrt(vd::norm2(rate)) / marcheX : 0.0;
  const double angle = marcheX > 0.5 * L && ecart <= 0.05 ? (vd::dot(rate, gauche0) >= 0 ? ecart : -ecart) : 0.0;
  return vd::f3(tourne(angle));
}

std::unique_ptr<t_polygone_3d> t_surface_trov::PoserRecouvrementCouture(t_interfaceCouture& p_couture,
                                                                        bool p_sensNormal,
                                                                        bool p_sensNormalParcourCoutour,
                                                                        bool p_droite,
                                                                        std::array<t_boutRecouvrement, 2>* p_bouts) {
  auto resultat = std::make_unique<t_polygone_3d>();
  const t_polygone_3d& Q = p_couture.Getpolygone3d();
  const float h = p_couture.Getrecouvrement() / 2;
  const int m = Q.Count();
  if (m < 2) return resultat;
  // Straightest walks: points within kBoutSansDirection of an end give no
  // direction and lay no point, the ends themselves but from the seam's
  // point past that (an end put on the outline turns its last step by a
  // tenth of a millimetre, and the line with it).
  std::vector<bool> garde(static_cast<std::size_t>(m), true);
  if (p_droite && distance3d(Q[0], Q[m - 1]) > 2.0f * kBoutSansDirection) {
    for (int i = 1; i + 1 < m; ++i) {
      garde[static_cast<std::size_t>(i)] = distance3d(Q[i], Q[0]) >= kBoutSansDirection &&
                                           distance3d(Q[i], Q[m - 1]) >= kBoutSansDirection;
    }
  }
  const auto voisin = [&](int i, int d) {
    int j = i + d;
    while (j > 0 && j < m - 1 && !garde[static_cast<std::size_t>(j)]) j += d;
    return std::clamp(j, 0, m - 1);
  };
  std::array<t_boutRecouvrement, 2> bouts{};
  for (int i = 0; i < m; ++i) {
    if (!garde[static_cast<std::size_t>(i)]) continue;
    const ptr_triangleSurface T = p_couture.refTriangleSurface(i);
    if (T == nullptr) continue;
    V3 t;
    if (i == 0) t = vd::d3(Q[voisin(0, 1)]) - vd::d3(Q[0]);
    else if (i == m - 1) t = vd::d3(Q[m - 1]) - vd::d3(Q[voisin(m - 1, -1)]);
    else t = vd::unit(vd::d3(Q[voisin(i, 1)]) - vd::d3(Q[voisin(i, -1)]));
    // An end's way on the mesh when asked, rather than its chord's.
    bool bout = false;
    if (p_bouts != nullptr && (i == 0 || i == m - 1) && Q[0] != Q[m - 1]) {
      const V3 v = i == 0 ? vd::d3(voieSurSurface(T, Q[0], Q[voisin(0, 1)]))
                          : -1.0 * vd::d3(voieSurSurface(T, Q[m - 1], Q[voisin(m - 1, -1)]));
      bout = vd::norm2(v) > 0;
      if (bout) t = v;
    }
    V3 cote = vd::unit(vd::cross(t, vd::d3(T->normal)));
    if (!p_sensNormal) cote = -1.0 * cote;
    ptr_triangleSurface fin = nullptr;
    t_vect3 point, voie;
    if (decalerPolygoneSurSurface(T, Q[i], fin, point, T->normal, vd::f3(cote), h, p_droite, &voie)) {
      resultat->ajouter(point);
      if (bout && fin != nullptr) {
        // The seam's way, square to the walk, carried with it: outwards
        // beyond the seam's end.
        const V3 dehors = i == 0 ? -1.0 * t : t;
        V3 w = vd::unit(vd::cross(vd::d3(fin->normal), vd::d3(voie)));
        if (vd::dot(w, dehors) < 0) w = -1.0 * w;
        bouts[i == 0 ? 0 : 1] = {point, vd::f3(w), fin};
      }
    }
  }
  if (!p_sensNormalParcourCoutour) {
    resultat->inverser();
    std::swap(bouts[0], bouts[1]);
  }
  if (p_bouts != nullptr) *p_bouts = bouts;
  return resultat;
}
