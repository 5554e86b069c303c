/*
 * Answers point and line queries on one triangle and turns from neighbour to neighbour around its
 * corners. triangleVoisin makes a single step of such a turn; the search for a triangle outside
 * the margins and the gathering of a corner's ring both repeat it, and normaleLissee averages the
 * normals of the rings so gathered. Nothing is kept between calls and the mesh is only read, so
 * its corners and neighbour links must be in place beforehand.
 */
#include "surface/triangles/UnitTriangleSurface.h"

#include "geometry/vectors/VectorMath.h"
#include "surface/triangles/VecteursDouble.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

bool intersectionDroiteTriangle(const t_vect3& P, const t_vect3& u, const t_vect3& A, t_vect3& X,
                                const t_vect3& B, const t_vect3& C) {
  using namespace vd;
  const V3 a = d3(A);
  const V3 e1 = d3(C) - a;
  const V3 e2 = d3(B) - a;
  const V3 ud = d3(u);
  const V3 s = d3(P) - a;
  const V3 p = cross(ud, e2);
  // J / det and T / det are the crossing's weights on C and B. Comparing J and T with det itself
  // puts off any division until a hit is certain.
  const double det = dot(e1, p);
  const double J = dot(s, p);
  const double T = dot(ud, cross(s, e1));
  bool touche = false;
  // The sign of det tells which face the line meets, and the inequalities flip with it. With A
  // (0,0,0), C (1,0,0), B (0,1,0), u (0,0,1) and P (0.25,0.25,-1), det is -1 and J and T are
  // -0.25: a hit by the second branch, at lambda 1. A NaN det fails both tests and misses.
  if (det > 1e-7) {
    touche = J >= -1e-9 && J <= det && T >= -1e-9 && J + T <= det;
  } else if (det < -1e-7) {
    touche = J <= 1e-9 && J >= det && T <= 1e-9 && J + T >= det;
  }
  if (!touche) return false;
  // n . u = -det, away from 0 here.
  const V3 n = cross(e1, e2);
  const double lambda = -(dot(n, d3(P)) - dot(n, a)) / dot(n, ud);
  X = f3(d3(P) + lambda * ud);
  return true;
}

namespace {

const t_vect3& sommet(const t_triangleSurface& p_triangle, int i) {
  return *p_triangle.vertex.at(static_cast<std::size_t>(i));
}

void verifierIndice(int p_indice) {
  if (p_indice < 0 || p_indice > 2) {
    throw std::out_of_range("A triangle has no corner or edge " + std::to_string(p_indice));
  }
}

}  // namespace

double distanceCarrePointTriangle(const t_triangleSurface& p_triangle, const t_vect3& p_point) {
  using namespace vd;
  // The nearest point by the region of the plane the point falls in:
  // a corner, an edge, or the inside.
  const V3 a = d3(sommet(p_triangle, 0)), b = d3(sommet(p_triangle, 1)), c = d3(sommet(p_triangle, 2));
  const V3 p = d3(p_point);
  const V3 ab = b - a, ac = c - a, ap = p - a;
  const auto plusProche = [&]() -> V3 {
    const double d1 = dot(ab, ap), d2 = dot(ac, ap);
    // The order of the tests matters: corners and edges are ruled out one after another, and the
    // final formula holds only for a point over the inside.
    if (d1 <= 0 && d2 <= 0) return a;
    const V3 bp = p - b;
    const double d3b = dot(ab, bp), d4 = dot(ac, bp);
    if (d3b >= 0 && d4 <= d3b) return b;
    const double vc = d1 * d4 - d3b * d2;
    // d1 - d3b is the squared length of ab, so the quotient is the fraction along it. For a (0,0),
    // b (4,0), c (0,4) and p (1,-1): d1 = 4, d3b = -12, hence 0.25 and the point (1,0).
    if (vc <= 0 && d1 >= 0 && d3b <= 0) return a + (d1 / (d1 - d3b)) * ab;
    const V3 cp = p - c;
    const double d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + (d2 / (d2 - d6)) * ac;
    const double va = d3b * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3b) >= 0 && (d5 - d6) >= 0) return b + ((d4 - d3b) / ((d4 - d3b) + (d5 - d6))) * (c - b);
    // Equals the squared length of ab x ac, which is zero for a flat triangle.
    const double somme = va + vb + vc;
    return a + (vb / somme) * ab + (vc / somme) * ac;
  };
  return norm2(p - plusProche());
}

int sommetLePlusProcheTriangle(const t_triangleSurface& p_triangle, const t_vect3& p_point, float p_borneCarre) {
  int resultat = -1;
  for (int i = 0; i < 3; ++i) {
    const float d = distance3dCarre(sommet(p_triangle, i), p_point);
    // The bound, a local copy, drops to each better distance and so doubles as the best so far.
    if (d < p_borneCarre) {
      p_borneCarre = d;
      resultat = i;
    }
  }
  return resultat;
}

int areteLaPlusProcheTriangle(const t_triangleSurface& p_triangle, const t_vect3& p_point, float p_borneCarre) {
  int resultat = -1;
  for (int i = 0; i < 3; ++i) {
    const float d = distancePointSegment3dCarre(p_point, sommet(p_triangle, i), sommet(p_triangle, (i + 1) % 3));
    if (d < p_borneCarre) {
      p_borneCarre = d;
      resultat = i;
    }
  }
  return resultat;
}

void projeterSurAreteTriangle(const t_triangleSurface& p_triangle, const t_vect3& p_point, int p_indice,
                              t_vect3& p_resultat) {
  verifierIndice(p_indice);
  p_resultat =
      pointLePlusProcheSegment3d(p_point, sommet(p_triangle, p_indice), sommet(p_triangle, (p_indice + 1) % 3));
}

void triangleVoisin(const t_triangleSurface& p_triangle, int p_indice, bool p_sensDirect, int& p_suivant,
                    ptr_triangleSurface& p_voisin) {
  verifierIndice(p_indice);
  if (p_sensDirect) {
    p_voisin = p_triangle.neighbours[static_cast<std::size_t>(p_indice)];
    p_suivant = (p_indice + 1) % 3;
  } else {
    // Going backward, the edge crossed and the corner's index in the neighbour are the same
    // number, so it is computed first: from corner 0, edge 2 and index 2.
    p_suivant = (p_indice + 2) % 3;
    p_voisin = p_triangle.neighbours[static_cast<std::size_t>(p_suivant)];
  }
}

t_triangleAutourSommet triangleNonMargeAutourSommet(ptr_triangleSurface p_triangle, int p_indice) {
  if (p_triangle == nullptr) throw std::invalid_argument("No triangle to turn around a corner of");
  verifierIndice(p_indice);
  const t_triangleAutourSommet echec{p_triangle, false};
  t_triangleSurface* courant = p_triangle;
  int indice = p_indice;
  for (;;) {
    ptr_triangleSurface voisin = nullptr;
    // indice is both input and output here; this works because triangleVoisin takes the input by
    // value.
    triangleVoisin(*courant, indice, true, indice, voisin);
    if (voisin == nullptr) return echec;
    // Tested before the return to the start, so a start outside the margins is still found once
    // the ring closes.
    if (!voisin->isTriangleMarge) return {voisin, true};
    // Every triangle around the corner lies in the margins.
    if (voisin == p_triangle) return echec;
    courant = voisin;
  }
}

t_voisinsCoin trianglesAutourCoin(const t_triangleSurface& p_triangle, int p_coin) {
  verifierIndice(p_coin);
  t_voisinsCoin autour;
  const auto tourner = [&](bool p_sensDirect, std::size_t p_jusqua) {
    const t_triangleSurface* t = &p_triangle;
    int indice = p_coin;
    while (autour.nombre < p_jusqua) {
      int suivant = 0;
      ptr_triangleSurface voisin = nullptr;
      triangleVoisin(*t, indice, p_sensDirect, suivant, voisin);
      if (voisin == nullptr) break;
      autour.voisins[autour.nombre++] = {voisin, p_sensDirect ? indice : suivant};
      t = voisin;
      indice = suivant;
    }
  };
  // The limits are totals, not steps per direction: if the border stops the forward turn after one
  // triangle, the backward turn may add four. A ring of fewer than six yields repeats, which
  // normaleLissee filters out.
  tourner(true, 3);
  tourner(false, 5);
  return autour;
}

t_vect3 normaleLissee(const t_triangleSurface& p_triangle, const t_vect3& p_point) {
  const vd::V3 n0 = vd::d3(p_triangle.normal);
  if (!(vd::norm2(n0) > 0)) return p_triangle.normal;
  const vd::V3 A = vd::d3(*p_triangle.vertex[0]), B = vd::d3(*p_triangle.vertex[1]), C = vd::d3(*p_triangle.vertex[2]);
  // Barycentric coordinates of the point seen along the normal, clamped.
  const vd::V3 X = vd::d3(p_point);
  const double aire = vd::dot(vd::cross(B - A, C - A), n0);
  if (!(std::abs(aire) > 0)) return p_triangle.normal;
  // Each weight comes from the edge opposite its corner; dividing by the signed area cancels the
  // orientation of the normal.
  double l[3] = {vd::dot(vd::cross(C - B, X - B), n0) / aire, vd::dot(vd::cross(A - C, X - C), n0) / aire,
                 vd::dot(vd::cross(B - A, X - A), n0) / aire};
  double somme = 0;
  // Weights 1.2, -0.2 and 0 become 1.2, 0 and 0, then 1, 0 and 0 once divided by the sum.
  for (double& k : l) somme += (k = std::max(k, 0.0));
  // A NaN weight passes through std::max into the sum and ends here.
  if (!(somme > 0)) return p_triangle.normal;
  vd::V3 n{};
  for (int c = 0; c < 3; ++c) {
    vd::V3 coin = n0;
    std::array<const t_triangleSurface*, 6> vus{&p_triangle};
    std::size_t nbVus = 1;
    for (const t_voisinCoin& v : trianglesAutourCoin(p_triangle, c)) {
      // A ring of fewer than six comes round again.
      if (std::find(vus.begin(), vus.begin() + nbVus, v.triangle) != vus.begin() + nbVus) continue;
      vus[nbVus++] = v.triangle;
      const vd::V3 m = vd::d3(v.triangle->normal);
      // Turning opposed normals round keeps the sum from cancelling: its component along n0 stays
      // positive.
      coin = coin + (vd::dot(m, n0) < 0 ? -1.0 : 1.0) * m;
    }
    // Made unit first, so a corner with more triangles weighs no more than another.
    n = n + (l[c] / somme) * vd::unit(coin);
  }
  return vd::f3(vd::unit(n));
}
