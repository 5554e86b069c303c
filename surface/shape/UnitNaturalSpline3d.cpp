/*
 * Fits a cubic through a list of 3D points, one coordinate at a time, and evaluates it at a
 * parameter. remplir drops the previous fit, stores the knots and their parameters, then adds the
 * coefficients only if all three coordinates were solved. Point_a works from whatever remplir
 * left: nothing, one point, a line, a polyline after a refused solve, or the cubic pieces.
 */
#include "surface/shape/UnitNaturalSpline3d.h"
#include "geometry/vectors/VectorMath.h"

#include "geometry/splines/UnitNaturalSpline2d.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

// Sums are carried in ext and rounded to float once, here.
t_vect3 arrondi(ext x, ext y, ext z) {
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

// An absent list is reported in the same way as an index outside it.
const t_vect3& element(const std::optional<t_liste_vect3>& l, int i) {
  if (!l || i < 0 || i >= l->Count()) throw std::out_of_range("T_NaturalSpline3d: no such coefficient");
  return (*l)[i];
}

}  // namespace

T_NaturalSpline3d::T_NaturalSpline3d(BoundaryNaturalSplineType eType)
    : t_courbe({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), f_boundaryType(eType) {
  if (eType == BoundaryNaturalSplineType::BT_CLOSED)
    throw std::invalid_argument("T_NaturalSpline3d: closed ends are not supported");
}

T_NaturalSpline3d::~T_NaturalSpline3d() = default;

void T_NaturalSpline3d::viderListes() {
  m_akA.reset();
  m_akB.reset();
  m_akC.reset();
  m_akD.reset();
  m_afTime.reset();
  m_afLength.reset();
  m_afAccumLength.reset();
  m_iSegments = 0;
  m_fTMin = 0.0f;
  m_fTMax = 0.0f;
}

void T_NaturalSpline3d::RemplirAvec(const t_liste_vect3& p_listePoints) { remplir(t_liste_vect3(p_listePoints)); }

void T_NaturalSpline3d::RemplirAvec(const t_liste_vect2& p_listePoints) {
  t_liste_vect3 points;
  for (int k = 0; k < p_listePoints.Count(); ++k) points.ajouter({p_listePoints[k].x, p_listePoints[k].y, 0.0f});
  remplir(std::move(points));
}

void T_NaturalSpline3d::remplir(t_liste_vect3 p_points) {
  viderListes();
  invalider_courbe();
  // Set back to true only where the fit succeeds, so an empty list or a refused solve leaves it
  // false.
  f_isOk = false;
  const int N = p_points.Count();
  if (N == 0) return;

  const std::vector<float> t = parametresSplineNaturelle(N);
  m_afTime = t_liste_reels();
  for (const float tk : t) m_afTime->Ajouter(tk);
  m_fTMin = t.front();
  m_fTMax = t.back();
  m_iSegments = N - 1;
  // Stored before the solve, so that a refused fit still has its knots for the polyline in
  // Point_a.
  m_akA = std::move(p_points);
  if (N == 1) {
    f_isOk = true;
    return;
  }

  const t_boutsSplineNaturelle bouts = f_boundaryType == BoundaryNaturalSplineType::BT_CLAMPED
                                           ? t_boutsSplineNaturelle::encastres
                                           : t_boutsSplineNaturelle::libres;
  std::vector<float> coord[3];
  for (int k = 0; k < N; ++k) {
    const t_vect3& p = (*m_akA)[k];
    coord[0].push_back(p.x);
    coord[1].push_back(p.y);
    coord[2].push_back(p.z);
  }
  std::optional<t_coefsSplineNaturelle> k[3];
  for (int c = 0; c < 3; ++c) {
    k[c] = resoudreSplineNaturelle(t, coord[c], bouts);
    // One refused coordinate drops all three: B, C and D are still absent here, so a fit leaves
    // them either all present or all absent.
    if (!k[c]) return;
  }
  // Gathers one coefficient field of the three solutions into 3D vectors; the x list sets the
  // count, so those of y and z must be as long.
  const auto liste = [&](std::vector<float> t_coefsSplineNaturelle::*champ) {
    t_liste_vect3 l;
    const std::vector<float>& x = (*k[0]).*champ;
    for (std::size_t i = 0; i < x.size(); ++i) l.ajouter({x[i], ((*k[1]).*champ)[i], ((*k[2]).*champ)[i]});
    return l;
  };
  m_akB = liste(&t_coefsSplineNaturelle::B);
  m_akC = liste(&t_coefsSplineNaturelle::C);
  m_akD = liste(&t_coefsSplineNaturelle::D);
  f_isOk = true;
}

t_vect3 T_NaturalSpline3d::Point_a(float p_t) const {
  if (!m_akA || m_akA->Count() == 0) return {0.0f, 0.0f, 0.0f};
  const t_liste_vect3& A = *m_akA;
  const int N = A.Count();
  if (N == 1) return A[0];
  if (N == 2) {
    const ext u = p_t;
    return arrondi(A[0].x + u * (ext(A[1].x) - A[0].x), A[0].y + u * (ext(A[1].y) - A[0].y),
                   A[0].z + u * (ext(A[1].z) - A[0].z));
  }
  const t_liste_reels& t = *m_afTime;
  const int n = N - 1;
  if (p_t <= t[0]) return A[0];
  // Default for t at or past the last knot, and for NaN, which fails both comparisons: the last
  // segment at its full width.
  int k = n - 1;
  ext u = ext(t[n]) - t[n - 1];
  // With five knots (0, 0.25, 0.5, 0.75, 1), t = 0.6 finds 0.75 as the first knot above it, so k =
  // 2 and u = 0.1.
  if (p_t < t[n]) {
    // First segment i with p_t < t_i+1.
    k = static_cast<int>(std::upper_bound(t.begin() + 1, t.end(), p_t) - (t.begin() + 1));
    u = ext(p_t) - t[k];
  }
  if (!m_akB || !m_akC || !m_akD) {
    // Weighted so that the knots come out exactly, however far apart.
    const ext f = u / (ext(t[k + 1]) - t[k]);
    const ext g = 1 - f;
    return arrondi(g * A[k].x + f * A[k + 1].x, g * A[k].y + f * A[k + 1].y, g * A[k].z + f * A[k + 1].z);
  }
  const t_vect3 B = (*m_akB)[k];
  const t_vect3 C = (*m_akC)[k];
  const t_vect3 D = (*m_akD)[k];
  return arrondi(((D.x * u + C.x) * u + B.x) * u + A[k].x, ((D.y * u + C.y) * u + B.y) * u + A[k].y,
                 ((D.z * u + C.z) * u + B.z) * u + A[k].z);
}

t_vect3 T_NaturalSpline3d::B(int i) const { return element(m_akB, i); }
t_vect3 T_NaturalSpline3d::C(int i) const { return element(m_akC, i); }
t_vect3 T_NaturalSpline3d::D(int i) const { return element(m_akD, i); }
