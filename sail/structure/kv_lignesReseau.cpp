/*
 * Resamples the lines of a network and inserts into them the points where they meet other lines or
 * battens. A line is three parallel lists, points, normals and junction flags, which have to stay
 * the same length, so single insertions and removals pass through two helpers that touch all
 * three. Resampling works on the bare points, after which normals and flags have to be renewed.
 * Insertions mark their points as junctions, and the merging of close points then prefers to keep
 * those.
 */
#include "sail/structure/kv_lignesReseau.h"

#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/segments/PolyIndexe.h"
#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"
#include "seams/outline/kv_contourzones.h"
#include "surface/shape/UnitNaturalSpline3d.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Bounds the recursion where halving a span never brings the curve within tolerance.
constexpr int kProfondeurMax = 25;

// b - a

float distanceDroiteCarre(const t_vect3& P, const t_vect3& A, const t_vect3& D) {
  const float dd = normeVect3Carre(D);
  const t_vect3 AP = P - A;
  // Without a direction there is no line, so the distance to A stands in and the division by zero
  // is avoided.
  if (dd <= 0.0f) return normeVect3Carre(AP);
  const t_vect3 c = produitVectoriel3d(AP, D);
  return normeVect3Carre(c) / dd;
}

float distanceSegment(const t_vect3& P, const t_vect3& A, const t_vect3& B) {
  const t_vect3 AB = B - A;
  const float ll = normeVect3Carre(AB);
  float t = ll > 0.0f ? produitScalaire3d(P - A, AB) / ll : 0.0f;
  // Clamping keeps the foot of the perpendicular on the segment; beyond either end the distance is
  // to that end.
  t = std::fmax(0.0f, std::fmin(1.0f, t));
  return distance3d(P, A + multScalaire3d(AB, t));
}

// Unsigned angle between two vectors; 0 when one has no length.
float angleEntre(const t_vect3& u, const t_vect3& v) {
  const float nu = normeVect3(u), nv = normeVect3(v);
  if (nu <= 0.0f || nv <= 0.0f) return 0.0f;
  const float c = produitScalaire3d(u, v) / (nu * nv);
  return std::acos(std::fmax(-1.0f, std::fmin(1.0f, c)));
}

// An inserted point is always flagged as a junction, which protects it when close points are
// merged.
void insererPoint(t_ligneReseau& p_ligne, int p_indice, const t_vect3& p_point, const t_vect3& p_normale) {
  p_ligne.points.inserer(p_point, p_indice);
  p_ligne.normales.inserer(p_normale, p_indice);
  p_ligne.jonctions.inserer(true, p_indice);
}

void retirerPoint(t_ligneReseau& p_ligne, int p_indice) {
  p_ligne.points.supprimer_element(p_indice);
  p_ligne.normales.supprimer_element(p_indice);
  p_ligne.jonctions.supprime(p_indice);
}

// Halves a span of the spline until its middle lies within tolerance of the chord. The first half
// is emitted before M and the second after it, so points reach sortie in line order.
struct t_raffinement {
  const T_NaturalSpline3d& spline;
  float toleranceCarre;
  t_polygone_3d& sortie;

  // Appends the points strictly between (t0, P0) and (t1, P1).
  void raffiner(float t0, const t_vect3& P0, float t1, const t_vect3& P1, int p_profondeur) const {
    if (p_profondeur >= kProfondeurMax) return;
    const float tm = 0.5f * (t0 + t1);
    const t_vect3 M = spline.Point_a(tm);
    // Written as a negated comparison so that a NaN distance also ends the recursion.
    if (!(distanceDroiteCarre(M, P0, P1 - P0) > toleranceCarre)) return;
    raffiner(t0, P0, tm, M, p_profondeur + 1);
    sortie.ajouter(M);
    raffiner(tm, M, t1, P1, p_profondeur + 1);
  }
};

}  // namespace

t_ligneReseau ligneFraiche(t_polygone_3d p_points, const t_normaleMoule& p_normale) {
  t_ligneReseau l;
  l.points = std::move(p_points);
  renouvelerNormalesEtJonctions(l, p_normale);
  return l;
}

// Rebuilds both lists from the points, flagging the two ends alone; junctions marked earlier on
// inner points are lost, so this belongs before the insertions.
void renouvelerNormalesEtJonctions(t_ligneReseau& p_ligne, const t_normaleMoule& p_normale) {
  p_ligne.normales.vider();
  p_ligne.jonctions.vider();
  const int n = p_ligne.points.Count();
  for (int i = 0; i < n; ++i) {
    p_ligne.normales.ajouter(p_normale(p_ligne.points[i]));
    p_ligne.jonctions.ajouter(i == 0 || i == n - 1);
  }
}

// Replaces the line by points on a natural spline through it: N spans of equal parameter, each
// then refined where the curve leaves its chord.
void ReechantillonnerPolyligne(t_polygone_3d& p_ligne, float p_pas) {
  if (p_ligne.Count() < 2) return;
  const float D = p_ligne.longueur_dev();
  const float C = p_ligne.longueur_corde();
  float n = p_pas > 0.0f ? D / p_pas : 1.0f;
  // Also catches NaN, so at least one span remains. A length of 10 with a step of 3 gives 3.33,
  // hence 3 spans.
  if (!(n >= 1.0f)) n = 1.0f;
  n = std::fmin(n, 1e7f);  // an int holds it
  const int N = std::max(1, static_cast<int>(std::nearbyint(n)));  // halves to even
  // A closed or nearly closed line has a chord too short to set a tolerance, so its developed
  // length is used. Otherwise a chord of 3 allows a deviation of 0.01.
  const float reference = C < p_pas ? D : C;
  const float tolerance = reference / 300.0f;

  T_NaturalSpline3d spline(BoundaryNaturalSplineType::BT_FREE);
  spline.RemplirAvec(p_ligne);
  // The original ends are copied rather than evaluated on the spline, so they stay exactly where
  // other lines may share them.
  const t_vect3 premier = p_ligne[0];
  const t_vect3 dernier = p_ligne[p_ligne.Count() - 1];

  std::vector<float> parametres{0.0f};
  t_polygone_3d base;
  base.ajouter(premier);
  for (int b = 1; b < N; ++b) {
    const float t = static_cast<float>(b) / static_cast<float>(N);
    base.ajouter(spline.Point_a(t));
    parametres.push_back(t);
  }
  parametres.push_back(1.0f);
  base.ajouter(dernier);

  t_polygone_3d sortie;
  const t_raffinement r{spline, tolerance * tolerance, sortie};
  for (int i = 0; i + 1 < base.Count(); ++i) {
    sortie.ajouter(base[i]);
    r.raffiner(parametres[static_cast<std::size_t>(i)], base[i], parametres[static_cast<std::size_t>(i) + 1],
               base[i + 1], 0);
  }
  sortie.ajouter(dernier);
  p_ligne = sortie;
}

// Inserts the point next to the nearest vertex B if it lies close to the line, and returns false
// with the line untouched otherwise. The side is chosen by the line's direction at B, an inner
// vertex using the sum of the unit directions of its two segments.
bool InsererPointSurLigne(t_ligneReseau& p_ligne, const t_vect3& p_normale, const t_vect3& p_point) {
  const t_polygone_3d& L = p_ligne.points;
  const int n = L.Count();
  if (n < 2) return false;
  const int k = L.trouveIndicePointPlusProche(p_point);
  const t_vect3 B = L[k];
  t_vect3 g;
  if (k == 0) {
    g = unitaire(L[1] - L[0]);
  } else {
    g = unitaire(B - L[k - 1]);
    if (k != n - 1) g = g + unitaire(L[k + 1] - B);
  }
  int autre = 0, indice = 0;
  if (produitScalaire3d(g, p_point - B) > 0.0f) {
    // The point lies past the end of the line, where no segment could receive it.
    if (k == n - 1) return false;
    autre = k + 1;
    indice = k + 1;
  } else {
    if (k == 0) return false;
    autre = k - 1;
    indice = k;
  }
  const float c = L.longueur_corde() / 300.0f;
  if (distanceSegment(p_point, B, L[autre]) >= c) return false;
  float r = angleEntre(B - p_point, L[autre] - p_point);
  if (r > 2.0f * kPi) r -= 2.0f * kPi;
  // Seen from a point between B and its neighbour, the two lie in nearly opposite directions, so
  // an angle above 150 degrees is accepted. Very near B that angle means little, so a distance
  // under c / 10 suffices: for a chord of 3, c is 0.01 and that limit 0.001.
  const bool aligne = std::fabs(r - kPi) < kPi / 6.0f;
  if (!aligne && !(distance3d(p_point, B) < c / 10.0f)) return false;
  insererPoint(p_ligne, indice, p_point, p_normale);
  return true;
}

void InsererExtremitesSurLigne(t_ligneReseau& p_ligne, const t_ligneReseau& p_autre) {
  const int n = p_autre.Count();
  if (n < 2) return;
  // The results are ignored on purpose of the test itself: an end that is not on this line simply
  // adds nothing.
  InsererPointSurLigne(p_ligne, p_autre.normales[0], p_autre.points[0]);
  InsererPointSurLigne(p_ligne, p_autre.normales[n - 1], p_autre.points[n - 1]);
}

// Removes neighbours closer than the threshold, given squared, and never goes below two points.
// After a removal i stays put, so the remaining point is compared with its new neighbour.
void FusionnerPointsProches(t_ligneReseau& p_ligne, float p_seuilCarre) {
  int i = 0;
  while (i < p_ligne.Count() - 1 && p_ligne.Count() > 2) {
    const float d = distance3dCarre(p_ligne.points[i], p_ligne.points[i + 1]);
    if (d >= p_seuilCarre) {
      ++i;
      continue;
    }
    const bool fi = p_ligne.jonctions[i], fs = p_ligne.jonctions[i + 1];
    if (fi && fs) {
      // Two junctions are merged only when practically coincident, within about 3.2e-4; otherwise
      // both stay, however large the threshold.
      if (d < 1e-7f) retirerPoint(p_ligne, i + 1);
      else ++i;
    } else if (!fi && fs) {
      retirerPoint(p_ligne, i);
    } else {
      retirerPoint(p_ligne, i + 1);
    }
  }
}

// Returns the first line, in list order, that has every batten point within tolerance, which need
// not be the closest one; -1 when none does.
int TrouverLigneSupportLatte(const t_polygone_3d& p_latte, const std::vector<t_ligneReseau>& p_lignes,
                             float p_tolerance) {
  for (std::size_t l = 0; l < p_lignes.size(); ++l) {
    float ecart = 0.0f;
    for (const t_vect3& P : p_latte) {
      ecart = std::fmax(ecart, p_lignes[l].points.calculerDistanceMinPtPoly(P));
      if (ecart >= p_tolerance) break;
    }
    if (ecart < p_tolerance) return static_cast<int>(l);
  }
  return -1;
}

void InsererExtremiteLatteSurLigne(t_ligneReseau& p_ligne, int p_indiceExtremite, t_ligneReseau& p_latte,
                                   const t_normaleMoule& p_normale) {
  const t_polygone_3d& L = p_ligne.points;
  const int n = L.Count();
  if (n < 1 || p_indiceExtremite < 0 || p_indiceExtremite >= p_latte.Count()) return;
  const t_vect3 P = p_latte.points[p_indiceExtremite];
  // An end within 1e-5 of either end of the line needs no new vertex.
  if (distance3dCarre(P, L[0]) <= 1e-10f || distance3dCarre(P, L[n - 1]) <= 1e-10f) return;
  const int k = L.trouveIndicePointPlusProche(P);
  if (distance3d(P, L[k]) < 1e-6f) {
    // The batten's end takes the vertex's exact position instead of adding a near duplicate to the
    // line.
    p_latte.points.SET_element(p_indiceExtremite, L[k]);
    return;
  }
  if (n < 2) return;
  const t_vect3 v = k == 0 ? L[1] - L[0] : L[k] - L[k - 1];
  // On a line with x = 0, 1, 2, a point at 1.4 has nearest vertex 1 and goes in at index 2; one at
  // 0.8 lies behind that vertex and goes in at index 1.
  const int indice = produitScalaire3d(v, P - L[k]) < 0.0f ? k : k + 1;
  insererPoint(p_ligne, indice, P, p_normale(P));
}

// Replaces the batten by the stretch of the line between its two ends, so that both share the same
// points and normals.
void ReporterLatteSurLigne(t_ligneReseau& p_ligne, t_ligneReseau& p_latte, const t_normaleMoule& p_normale) {
  if (p_latte.Count() < 1 || p_ligne.Count() < 1) return;
  InsererExtremiteLatteSurLigne(p_ligne, 0, p_latte, p_normale);
  InsererExtremiteLatteSurLigne(p_ligne, p_latte.Count() - 1, p_latte, p_normale);
  // Both indices are searched after both insertions, since the second can shift the position of
  // the first.
  const int a = p_ligne.points.trouveIndicePointPlusProche(p_latte.points[0]);
  const int b = p_ligne.points.trouveIndicePointPlusProche(p_latte.points[p_latte.Count() - 1]);
  t_ligneReseau latte;
  // The copy keeps the batten's own direction, walking backwards when it runs against the line. If
  // both ends meet the same vertex, the loop copies that one point and stops.
  const int pas = a >= b ? -1 : 1;
  for (int i = a;; i += pas) {
    latte.points.ajouter(p_ligne.points[i]);
    latte.normales.ajouter(p_ligne.normales[i]);
    latte.jonctions.ajouter(false);
    if (i == b) break;
  }
  latte.jonctions.SET_element(0, true);
  latte.jonctions.SET_element(latte.jonctions.Count() - 1, true);
  p_latte = std::move(latte);
}

// Carries a crossing found in the plane back to 3D. The fraction of the plane segment reached by X
// is applied to each 3D segment and the two results are averaged: (1, 0, 0.2) and (1, 0, 0.4) give
// (1, 0, 0.3). A segment with almost no plane length gives no usable fraction, so the other one
// decides.
t_vect3 PointCroisement3d(const t_polygone_3d& A, const t_polygone_2d& A2, int i, const t_polygone_3d& B,
                          const t_polygone_2d& B2, int j, const t_vect2& X) {
  const float la = distance2d(A2[i], A2[i + 1]);
  const float lb = distance2d(B2[j], B2[j + 1]);
  const bool courtA = la < 1e-10f, courtB = lb < 1e-10f;
  if (courtA && courtB) return milieu3d(A[i], B[j]);
  const auto surSegment = [&](const t_polygone_3d& P, const t_polygone_2d& P2, int s, float l) {
    const float f = distance2d(X, P2[s]) / l;
    return P[s] + multScalaire3d(P[s + 1] - P[s], f);
  };
  if (courtB) return surSegment(A, A2, i, la);
  if (courtA) return surSegment(B, B2, j, lb);
  return milieu3d(surSegment(A, A2, i, la), surSegment(B, B2, j, lb));
}

// Inserts the same point and normal into both lines at each crossing of their projections, and
// returns how many were inserted. The projections receive the crossings too, so that their indices
// keep matching those of the 3D lines.
int InsererCroisements(t_ligneReseau& A, t_ligneReseau& B, t_contour_zone& p_contour,
                       const t_normaleMoule& p_normale) {
  if (A.Count() < 2 || B.Count() < 2) return 0;
  t_polygone_2d A2 = p_contour.Projeter_Poly3d_Sur_PlanRef(A.points);
  t_polygone_2d B2 = p_contour.Projeter_Poly3d_Sur_PlanRef(B.points);
  t_liste_indice indicesA, indicesB;
  t_liste_vect2 points;
  intersectionsPolyPolyIndexees(A2, B2, indicesA, points, indicesB);
  std::vector<int> ia(indicesA.begin(), indicesA.end()), ib(indicesB.begin(), indicesB.end());
  const t_vect2 extremites[] = {A2[0], A2[A2.Count() - 1], B2[0], B2[B2.Count() - 1]};
  int inseres = 0;
  for (int c = 0; c < points.Count(); ++c) {
    const t_vect2 X = points[c];
    bool pres = false;
    // Crossings within 0.001 of an end of either line, measured in the plane, are skipped.
    for (const t_vect2& E : extremites) pres = pres || distance2dCarre(X, E) <= 1e-6f;
    if (pres) continue;
    const int i = ia[static_cast<std::size_t>(c)], j = ib[static_cast<std::size_t>(c)];
    const t_vect3 P = PointCroisement3d(A.points, A2, i, B.points, B2, j, X);
    const t_vect3 N = p_normale(P);
    // A pending crossing on the same segment beyond X now lies on the
    // segment that starts at X, whatever order the search gave.
    const float avantA = distance2dCarre(X, A2[i]), avantB = distance2dCarre(X, B2[j]);
    // With crossings 0.3 and 0.7 along segment 2, inserting the nearer first moves the other to
    // segment 3; inserting the farther first leaves the nearer on segment 2. Crossings on later
    // segments move up by one. The distances are taken before the insertion, while i and j still
    // denote the old segments.
    for (int d = c + 1; d < points.Count(); ++d) {
      const auto s = static_cast<std::size_t>(d);
      if (ia[s] > i || (ia[s] == i && distance2dCarre(points[d], A2[i]) > avantA)) ++ia[s];
      if (ib[s] > j || (ib[s] == j && distance2dCarre(points[d], B2[j]) > avantB)) ++ib[s];
    }
    A2.inserer(X, i + 1);
    B2.inserer(X, j + 1);
    insererPoint(A, i + 1, P, N);
    insererPoint(B, j + 1, P, N);
    ++inseres;
  }
  return inseres;
}
