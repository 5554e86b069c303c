// The patch's line searches, probes and areas.
#include "surface/patch/UnitInterfaceSurface.h"

#include "geometry/vectors/VectorMath.h"
#include "surface/triangles/VecteursDouble.h"

#include <algorithm>
#include <cmath>

using vd::V3;

namespace {

// Triangles a walk tests at most on a coarse grid.
constexpr int kPasMarcheMin = 51;

// A possible point in space, so it says nothing by itself: callers must read p_error or the null
// triangle that echecRecherche sets along with it.
const t_vect3 kEchec{-1.0f, -1.0f, -1.0f};

// Points closer than 1e-5 are one.
constexpr double kConfonduCarre = 1e-10;

}  // namespace

// Tests the whole line, both ways from p_A, against one triangle. The scaled coordinates a and b
// are compared with det rather than divided by it, so a miss costs no division. The formula takes
// edges[0] and edges2inversee as the two sides leaving vertex 0. p_point is written only on a hit.
bool intersectionTriangleMarche(const t_triangleSurface& p_triangle, const t_vect3& p_A, const t_vect3& p_u,
                                t_vect3& p_point) {
  const V3 K0 = vd::d3(*p_triangle.vertex[0]);
  const V3 E0 = vd::d3(p_triangle.edges[0]);
  const V3 E2 = vd::d3(p_triangle.edges2inversee);
  const V3 u = vd::d3(p_u);
  const V3 A = vd::d3(p_A);
  const V3 p = vd::cross(u, E2);
  const double det = vd::dot(E0, p);
  // A line parallel to the triangle, or a null p_u, gives a det near 0. det also grows with the
  // triangle's size and the length of p_u, so the limit is not a pure angle.
  if (std::abs(det) <= 1e-7) return false;
  const V3 tv = A - K0;
  const double a = vd::dot(tv, p);
  const double b = vd::dot(u, vd::cross(tv, E0));
  if (det > 0) {
    // The lower bounds have a little slack, so that a line through an edge at vertex 0 is not lost
    // to rounding.
    if (a < -1e-9 || a > det || b < -1e-9 || a + b > det) return false;
  } else {
    // With a negative det every comparison turns round: det = -2, a = -0.5, b = -1 is a hit, since
    // a + b = -1.5 is still above -2.
    if (a > 1e-9 || a < det || b > 1e-9 || a + b < det) return false;
  }
  const V3 n = vd::d3(p_triangle.normal);
  const double nu = vd::dot(n, u);
  // A triangle without area keeps a null normal: nothing to place the
  // point on.
  if (nu == 0) return false;
  const double tau = -(vd::dot(n, A) - vd::dot(n, K0)) / nu;
  p_point = vd::f3(A + tau * u);
  return true;
}

float superficieTriangle(const t_triangleSurface& p_triangle) {
  const V3 K0 = vd::d3(*p_triangle.vertex[0]);
  const V3 e = vd::d3(*p_triangle.vertex[1]) - K0;
  if (vd::norm2(e) == 0) return 0.0f;
  // |e| times the distance from K2 to the line of e, halved.
  const V3 f = vd::d3(*p_triangle.vertex[2]) - K0;
  // Sides of 3 and 4 at a right angle give a cross product of length 12 and an area of 6.
  return static_cast<float>(vd::norm(vd::cross(e, f)) / 2);
}

bool triangleAuDessusDe(const t_triangleSurface& p_triangle, const t_polygone_3d& p_polyBordure,
                        const t_polygone_3d& p_tangentes2) {
  // The index found on the border is used again in p_tangentes2, so the two lines must match point
  // for point. Only the centre of gravity is judged, and one exactly on the limit counts as above.
  const int i = p_polyBordure.trouveIndicePointPlusProche(p_triangle.centreGravite);
  const V3 d = vd::d3(p_triangle.centreGravite) - vd::d3(p_polyBordure.GET_element(i));
  return vd::dot(d, vd::d3(p_tangentes2.GET_element(i))) <= 0;
}

// Solves v + lambda e + d n = A + mu u for lambda, the place on the edge nearest the line, with 0
// at p_v and 1 at its other end. Coordinate k serves to eliminate mu, and one of the other two
// then gives lambda. p_d must be the distance between the two lines, not its square.
float parametreAretePlusProche(const t_vect3& p_v, const t_vect3& p_e, const t_vect3& p_A, float p_d,
                               const t_vect3& p_u) {
  const V3 v = vd::d3(p_v), e = vd::d3(p_e), A = vd::d3(p_A), u = vd::d3(p_u);
  // n points from the edge's line to the line: unit(e x u) taken as it
  // comes puts the nearest point on the wrong side half of the time and
  // lets an edge whose nearest point lies off its segment pass for one
  // that holds it.
  V3 n = vd::unit(vd::cross(e, u));
  if (vd::dot(A - v, n) < 0) n = -1.0 * n;
  const double d = p_d;
  auto c = [](const V3& w, int i) { return i == 0 ? w.x : (i == 1 ? w.y : w.z); };
  const double ax = std::abs(u.x), ay = std::abs(u.y), az = std::abs(u.z);
  int k = 2;
  if (ax > ay && ax > az) k = 0;
  else if (ax < ay && ay > az) k = 1;
  const int j1 = k == 0 ? 1 : 0;
  const int j2 = k == 2 ? 1 : 2;
  const double r1 = c(u, j1) / c(u, k), r2 = c(u, j2) / c(u, k);
  const double c1 = c(e, j1) - r1 * c(e, k);
  const double c2 = c(e, j2) - r2 * c(e, k);
  // On a tie the later coordinate: z beside x or y, y beside z.
  const bool premier = std::abs(c1) > std::abs(c2);
  // Dividing by the larger of the two coefficients keeps rounding low. If both are 0, lambda is
  // infinite or NaN, and the range test in approcherAretes rejects it.
  const int j = premier ? j1 : j2;
  const double r = premier ? r1 : r2;
  const double cj = premier ? c1 : c2;
  // With v at the origin, e = (4, 0, 0), A = (1, 5, 2), u = (0, 1, 0) and d = 2, k is y, j is x
  // and lambda = 1 / 4.
  const double lambda =
      (c(A, j) - c(v, j) - d * c(n, j) + r * (c(v, k) - c(A, k) + d * c(n, k))) / cj;
  return static_cast<float>(lambda);
}

// ---------------------------------------------------------------------------
// Searches

t_vect3 t_patch::echecRecherche(bool& p_error, ptr_triangleSurface& p_triangleIntersection) const {
  p_error = true;
  p_triangleIntersection = nullptr;
  return kEchec;
}

// Walks from triangle to triangle in two stages: first to the neighbour whose centre is nearest
// the line, then, once that stalls, straight across the mesh in the plane holding the line. Each
// triangle visited is tested for a hit first. p_triangleIntersection is read as the starting
// triangle and then overwritten with the result.
t_vect3 t_patch::intersectWithLine2(const t_vect3& p_A, const t_vect3& p_u, float /*p_eps*/, bool& p_error,
                                    int& p_nbIteration, ptr_triangleSurface& p_triangleIntersection) {
  if (p_triangleIntersection != nullptr) f_currentTriangle = p_triangleIntersection;
  const V3 A = vd::d3(p_A), u = vd::d3(p_u);
  const double uu = vd::norm2(u);
  ptr_triangleSurface courant = f_currentTriangle;
  bool approche = true;
  int precedent = -1;
  int areteEntree = -1;
  t_vect3 P{};
  t_polygone_3d contour;
  int testes = 0;
  t_vect3 point{};
  bool touche = false;
  const int pasMax = pasMarcheMax();
  while (courant != nullptr && testes < pasMax) {
    ++testes;
    if (intersectionTriangleMarche(*courant, p_A, p_u, point)) {
      touche = true;
      break;
    }
    if (approche) {
      // A squared distance: a neighbour whose centre is 1000 or more from the line is not chosen.
      double meilleure = 1e6;
      int choisi = -1;
      for (int k = 0; k < 3; ++k) {
        const t_triangleSurface* voisin = courant->neighbours[k];
        if (voisin == nullptr) continue;
        const double dd = vd::distanceDroiteCarre(vd::d3(voisin->centreGravite), A, u);
        if (dd < meilleure) {
          meilleure = dd;
          choisi = k;
        }
      }
      // The nearest neighbour being the triangle just left means the walk would swing between the
      // two, so the second stage takes over from this triangle's centre.
      if (choisi >= 0 && courant->neighbours[choisi]->numero != precedent) {
        precedent = courant->numero;
        areteEntree = choisi;
        courant = courant->neighbours[choisi];
        continue;
      }
      approche = false;
      P = courant->centreGravite;
    }
    // Across the triangle along the plane through P and the line.
    const V3 Pd = vd::d3(P);
    // The foot of the perpendicular from P on the line. Dividing by uu lets p_u have any length: A
    // = 0, u = (0, 0, 2), P = (3, 0, 5) gives 10 / 4 = 2.5 and F = (0, 0, 5).
    const V3 F = uu > 0 ? A + (vd::dot(Pd - A, u) / uu) * u : A;
    // P on the line: the line crosses this triangle's edge there, though
    // rounding kept the triangle tests of both sides from seeing it, and
    // the plane through P and the line is no longer defined.
    if (vd::norm2(F - Pd) < kConfonduCarre) {
      point = P;
      touche = true;
      break;
    }
    contour.vider();
    // Vertex 0 is repeated to close the contour, so its segments 0 to 2 carry the same indices as
    // the triangle's edges and neighbours.
    for (int k = 0; k < 4; ++k) contour.ajouter(*courant->vertex[k % 3]);
    t_res_idpoly3d res;
    contour.IntersectionPlanVecteurs(P, vd::f3(F - Pd), p_u, res);
    if (res.nombre != 2) break;
    // Leaves by the crossing that is not the entry edge. This relies on a shared edge having the
    // same index in both triangles, as areteEntree was numbered in the previous one.
    const int sortie = res.indice[1] == areteEntree ? 0 : 1;
    areteEntree = res.indice[sortie];
    P = res.point[sortie];
    courant = courant->neighbours[areteEntree];
  }
  p_nbIteration += testes;
  if (!touche) {
    // courant is null here if the walk ran off the border, and f_currentTriangle takes that null.
    f_currentTriangle = courant;
    return echecRecherche(p_error, p_triangleIntersection);
  }
  f_currentTriangle = courant;
  p_error = false;
  p_triangleIntersection = courant;
  return point;
}

int t_patch::pasMarcheMax() const {
  // A 10 by 20 mesh allows 60 triangles; a 10 by 10 one would give 40 and gets 51.
  return std::max(kPasMarcheMin, 2 * (f_tailleMaillageForS + f_tailleMaillageForT));
}

// Returns the first hit in list order, not the one nearest p_A. The triangle handed back points
// into p_liste and is good only while that vector keeps its storage. f_currentTriangle is left on
// the last triangle tested, which is where a later walk without a starting triangle begins.
t_vect3 t_patch::rechercheExhaustive(std::vector<t_triangleSurface>& p_liste, const t_vect3& p_A, const t_vect3& p_u,
                                     bool& p_error, int& p_nbIteration,
                                     ptr_triangleSurface& p_triangleIntersection) {
  for (t_triangleSurface& t : p_liste) {
    f_currentTriangle = &t;
    ++p_nbIteration;
    t_vect3 point;
    if (intersectionDroiteTriangle(p_A, p_u, *t.vertex[0], point, *t.vertex[2], *t.vertex[1])) {
      p_error = false;
      p_triangleIntersection = &t;
      return point;
    }
  }
  return echecRecherche(p_error, p_triangleIntersection);
}

t_vect3 t_patch::intersectWithLine2_all(const t_vect3& p_A, const t_vect3& p_u, float /*p_eps*/, bool& p_error,
                                        int& p_nbIteration, ptr_triangleSurface& p_triangleIntersection) {
  return rechercheExhaustive(f_triangles, p_A, p_u, p_error, p_nbIteration, p_triangleIntersection);
}

t_vect3 t_patch::intersectWithLine2_all_inverse(const t_vect3& p_A, const t_vect3& p_u, float /*p_eps*/,
                                                bool& p_error, int& p_nbIteration,
                                                ptr_triangleSurface& p_triangleIntersection) {
  return rechercheExhaustive(f_trianglesInverse, p_A, p_u, p_error, p_nbIteration, p_triangleIntersection);
}

// pv_distance and pv_meilleurCarre are the same limit, plain and squared, and must change
// together. An edge counts only if its nearest point lies within the segment; corners are not
// measured on their own.
void approcherAretes(t_triangleSurface& p_triangle, const t_vect3& p_A, const t_vect3& p_u, float& pv_meilleurCarre,
                     float& pv_distance, ptr_triangleSurface& pv_triangle) {
  t_triangleSurface& t = p_triangle;
  for (int k = 0; k < 3; ++k) {
    const float dd = distanceDroites3dCarre(*t.vertex[k], t.edges[k], p_A, p_u);
    if (!(dd < pv_meilleurCarre)) continue;
    const float d = std::sqrt(dd);
    const float lambda = parametreAretePlusProche(*t.vertex[k], t.edges[k], p_A, d, p_u);
    if (lambda >= 0 && lambda <= 1) {
      pv_distance = d;
      pv_triangle = &t;
      pv_meilleurCarre = dd;
    }
  }
}

// p_distMinFound is the limit on entry and the distance found on return. With nothing nearer, both
// outputs stay as they were, so calls can be chained over several patches.
void t_patch::findNearestTriangle(const t_vect3& p_A, const t_vect3& p_u, float& p_distMinFound,
                                  ptr_triangleSurface& p_triangleIntersection) {
  float meilleur = p_distMinFound * p_distMinFound;
  for (t_triangleSurface& t : f_triangles) approcherAretes(t, p_A, p_u, meilleur, p_distMinFound, p_triangleIntersection);
}

ptr_triangleSurface t_patch::sonde() {
  if (f_triangles.empty()) return nullptr;
  // The middle triangle: half the count, truncated.
  f_currentTriangle = &f_triangles[f_triangles.size() / 2];
  return f_currentTriangle;
}

// A rough ranking by one vertex of the middle triangle, not a true distance to the patch.
// p_distCarre is lowered only on true, so over a series of patches the last to answer true is the
// nearest. Through sonde it also moves f_currentTriangle.
bool t_patch::ImAmTheNearestOfLine(const t_vect3& p_A, const t_vect3& p_u, float& p_distCarre) {
  const ptr_triangleSurface t = sonde();
  if (t == nullptr) return false;
  const auto dd = static_cast<float>(vd::distanceDroiteCarre(vd::d3(*t->vertex[0]), vd::d3(p_A), vd::d3(p_u)));
  if (!(dd < p_distCarre)) return false;
  p_distCarre = dd;
  return true;
}

bool t_patch::ImAmTheNearestOfLineAndPoint(const t_vect3& p_A, const t_vect3& p_u, float& p_distCarreLine,
                                           float p_seuilDistPointCarre) {
  const ptr_triangleSurface t = sonde();
  if (t == nullptr) return false;
  // The line has no ends, so a patch far along it could still score well; this keeps only those
  // near p_A.
  if (!(distance3dCarre(*t->vertex[0], p_A) < p_seuilDistPointCarre)) return false;
  const auto dd = static_cast<float>(vd::distanceDroiteCarre(vd::d3(*t->vertex[0]), vd::d3(p_A), vd::d3(p_u)));
  if (!(dd < p_distCarreLine)) return false;
  p_distCarreLine = dd;
  return true;
}

float t_patch::distanceCarreAuCentre(const t_vect3& p_point) {
  const t_polygone_3d& coins = CoinsContour();
  V3 somme;
  // Takes every other point of the contour, which must hold at least seven.
  for (int i : {0, 2, 4, 6}) somme = somme + vd::d3(coins.GET_element(i));
  return static_cast<float>(vd::norm2(vd::d3(p_point) - 0.25 * somme));
}

// ---------------------------------------------------------------------------
// Areas

float t_patch::superficie(bool p_avecRecouvrement) const {
  double somme = 0;
  const int C = f_tailleMaillageForT;
  for (std::size_t i = 0; i < f_triangles.size(); ++i) {
    // Two successive triangles make a cell, and a row has C - 1 cells: with C = 5, triangle 13 is
    // in cell 6, row 1, column 2. C must be at least 2 when margins are left out.
    const int k = static_cast<int>(i / 2);
    if (!p_avecRecouvrement && celluleMarge(k / (C - 1), k % (C - 1), f_infoRecouvrementBas, f_infoRecouvrementHaut,
                                            f_infoRecouvrementGauche, f_infoRecouvrementDroite)) {
      continue;
    }
    somme += superficieTriangle(f_triangles[i]);
  }
  return static_cast<float>(somme);
}

float t_patch::superficieAuDessusDe(const t_polygone_3d& p_polyBordure, const t_polygone_3d& /*p_tangentes*/,
                                    const t_polygone_3d& /*p_normales*/, const t_polygone_3d& p_tangentes2) const {
  double somme = 0;
  for (const t_triangleSurface& t : f_triangles) {
    // Triangles are counted whole or not at all, so the area changes in steps as the border moves.
    if (t.isTriangleMarge || !triangleAuDessusDe(t, p_polyBordure, p_tangentes2)) continue;
    somme += superficieTriangle(t);
  }
  return static_cast<float>(somme);
}
