// Geodesics: the straightest-line march, the shooting and the driver with
// its slicing-plane fallbacks.
#include "surface/moulds/UnitGeodesique.h"

#include "surface/ports/InterfaceArbreZones.h"
#include "surface/ports/InterfaceCouture.h"
#include "surface/ports/InterfaceVoile.h"
#include "surface/patch/UnitInterfaceSurface.h"
#include "surface/triangles/VecteursDouble.h"
#include "surface/shape/kv_skeleton.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

using vd::V3;

namespace {

// Straightest paths between two points of a triangulated surface are found here by trial shots,
// with plane slices as a fallback. The two geodesic methods prepare plane and space coordinates
// for calculerGeodesique, which tries geodesiqueParTir and slices the surface when the nearest
// shot is still too far off. A shot is one run of marcherGeodesique, which walks from triangle to
// triangle carrying its direction over the folds; where it lands steers the next shot, through
// t_correctionVisee, an angular scan or ever narrower fans. The triangles met along the returned
// curve come back in p_refTriangle.
constexpr double kPi = std::numbers::pi;
constexpr double kDegre = kPi / 180;

// Compares coordinate by coordinate, so the tolerance is a box around the point and not a
// distance.
bool egaux(const V3& a, const V3& b, double p_tol) {
  return std::abs(a.x - b.x) <= p_tol && std::abs(a.y - b.y) <= p_tol && std::abs(a.z - b.z) <= p_tol;
}

// The direction D carried from the plane of normal p_nAvant into that of
// normal p_n.
V3 porter(const V3& p_nAvant, const V3& p_n, const V3& D) {
  // The sum of the normals bisects the fold, which keeps the angle between the direction and the
  // folded edge. From normal (0,0,1) to (0,1,0), the direction (0,1,0) becomes (0,0,-1), while
  // (1,0,0), along the fold, is unchanged. With equal normals it just projects D into the plane
  // and normalises it.
  return vd::unit(vd::cross(vd::cross(vd::unit(p_nAvant + p_n), D), p_n));
}

// Points within this in every coordinate are one; a corner within this of
// the section plane lies on it.
constexpr double kEgal = 1e-5;
constexpr t_tolerancesCoupe kTolerancesMarche{1e-10, kEgal, kEgal};

// The section plane through P that holds the direction D and the section
// vector N, crossing T.
t_coupeTriangle couperSection(const t_triangleSurface& T, const V3& P, const V3& D, const V3& N) {
  // The plane is c.X - c.P = 0, so it contains P whatever D and N are. D must not be parallel to
  // N, or c is null and there is no plane.
  const V3 c = vd::cross(D, N);
  return couperTriangle(T, c, -vd::dot(c, P), D, kTolerancesMarche);
}

// The way on past a corner: the next triangle, the link crossed into it and
// the direction carried there.
struct t_passage {
  // A null triangle means that no way leads on, and the march stops there. arete is the entry edge
  // in the new triangle, not the exit edge of the old one.
  ptr_triangleSurface triangle = nullptr;
  int arete = -1;
  V3 direction;
};

// Among the triangles around the corner, the one whose section (in the
// plane through P of the direction carried into it) runs furthest forward
// of P; none when none leads forward.
t_passage passerCoin(const t_triangleSurface& T, int p_coin, const V3& P, const V3& D, const V3& N) {
  t_passage choix;
  // Starting from 0 with a strict comparison rejects sections that lead sideways or backwards.
  double meilleur = 0;
  const V3 n = vd::d3(T.normal);
  for (const t_voisinCoin& v : trianglesAutourCoin(T, p_coin)) {
    // Each neighbour gets its own carried direction, taken from the normal of T and not from the
    // neighbour before it, so the order of the triangles around the corner does not change the
    // directions.
    const V3 Dc = porter(n, vd::d3(v.triangle->normal), D);
    const t_coupeTriangle x = couperSection(*v.triangle, P, Dc, N);
    if (x.nombre < 1) continue;
    // The last crossing is taken as the far end of the section; one that falls on P means that the
    // plane merely touches this triangle at the corner.
    const V3 X = x.point[static_cast<std::size_t>(x.nombre - 1)];
    if (egaux(X, P, kEgal)) continue;
    const double score = vd::dot(X - P, Dc);
    if (score > meilleur) {
      meilleur = score;
      choix = {v.triangle, v.arete, Dc};
    }
  }
  return choix;
}

// Rodrigues' rotation, right-handed about axe, which need not be a unit vector. (1,0,0) turned by
// 90 degrees about (0,0,1) gives (0,1,0); the part of v along the axis is kept.
V3 tourner(const V3& v, const V3& axe, double angle) {
  const V3 u = vd::unit(axe);
  const double c = std::cos(angle), s = std::sin(angle);
  return c * v + s * vd::cross(u, v) + (vd::dot(u, v) * (1 - c)) * u;
}

// ---- Plane vectors.
struct P2 {
  double x = 0, y = 0;
};
P2 p2(const t_vect2& v) { return {v.x, v.y}; }
t_vect2 f2(const P2& v) { return {static_cast<float>(v.x), static_cast<float>(v.y)}; }
P2 operator-(const P2& a, const P2& b) { return {a.x - b.x, a.y - b.y}; }
P2 operator+(const P2& a, const P2& b) { return {a.x + b.x, a.y + b.y}; }
P2 operator*(double k, const P2& v) { return {k * v.x, k * v.y}; }
double dot(const P2& a, const P2& b) { return a.x * b.x + a.y * b.y; }
double norme(const P2& v) { return std::sqrt(dot(v, v)); }
// A null vector is returned as it is, which avoids a division by zero.
P2 unitaire(const P2& v) {
  const double n = norme(v);
  return n > 0 ? (1 / n) * v : v;
}
// Turned counter-clockwise.
P2 tourner(const P2& v, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// A point put on the surface.
struct t_pointPose {
  // dehors starts true, so a point counts as off the surface until a projection says otherwise.
  // The projections fill dehors and triangle by reference.
  V3 point;
  bool dehors = true;
  ptr_triangleSurface triangle = nullptr;
};

t_pointPose poserPlan(t_interfaceArbreZones& zone, const t_vect2& p) {
  t_pointPose r;
  r.point = vd::d3(zone.Point_PlanRef_To_Surface(p, r.dehors, r.triangle));
  return r;
}

t_pointPose poserNormaleLocale(t_interfaceArbreZones& zone, const t_vect3& p) {
  t_pointPose r;
  r.point = vd::d3(zone.Point3d_To_Surface_WithLocalNormalVect(p, r.dehors, r.triangle));
  return r;
}

std::unique_ptr<t_polygone_3d> polyligne(const std::vector<V3>& points) {
  auto r = std::make_unique<t_polygone_3d>();
  for (const V3& p : points) r->ajouter(vd::f3(p));
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------
// March

std::unique_ptr<t_polygone_3d> marcherGeodesique(const t_vect3& p_pointDep, const t_vect3& p_directionDep,
                                                 std::vector<ptr_triangleSurface>& p_triangles,
                                                 const t_vect3& p_vectSection, float a, float b, float c, float d,
                                                 ptr_triangleSurface p_triangleDep) {
  const V3 N = vd::d3(p_vectSection);
  // The march starts on the positive side of this plane and has gone past the target once the
  // value is negative.
  const auto cible = [&](const V3& X) { return a * X.x + b * X.y + c * X.z + d; };
  std::vector<V3> points{vd::d3(p_pointDep)};
  // Entries are appended, so the caller clears the list first. Points and triangles grow and
  // shrink together: entry i is the triangle entered at point i, the first being the start
  // triangle.
  p_triangles.push_back(p_triangleDep);
  if (p_triangleDep == nullptr) return polyligne(points);

  V3 P = points[0];
  V3 D = vd::d3(p_directionDep);
  // Starting from the triangle's own normal makes the first call to porter a plain projection of
  // the start direction into that triangle.
  V3 nAvant = vd::d3(p_triangleDep->normal);
  int areteEntree = -1;
  ptr_triangleSurface T = p_triangleDep;
  bool surBord = false;
  bool cibleDepassee = false;
  // The step limit ends a march that would circle on the surface without reaching the target plane
  // or the border.
  for (int pas = 0; T != nullptr && pas <= 2000; ++pas) {
    const V3 n = vd::d3(T->normal);
    D = porter(nAvant, n, D);
    nAvant = n;
    const t_coupeTriangle x = couperSection(*T, P, D, N);
    // Always forward: through an edge, or past a corner (the march may run
    // along edges lying in its section plane).
    const t_suiteMarche suite = suiteMarche(*T, x, P, D, areteEntree, kEgal);
    if (suite.genre == t_suiteMarche::t_genre::Arret) break;
    // When the next step is around a corner without any advance, the position stays at P and just
    // the triangle changes.
    const V3 sortie = suite.avance ? x.point[static_cast<std::size_t>(suite.croisement)] : P;
    ptr_triangleSurface suivant = nullptr;
    int areteSortie = -1;
    if (suite.genre == t_suiteMarche::t_genre::Arete) {
      areteSortie = suite.arete;
      suivant = T->neighbours[static_cast<std::size_t>(areteSortie)];
    } else {
      // passerCoin returns a direction already carried into the new triangle, but nAvant is still
      // the normal of the old one; porter is applied again at the top of the loop.
      const t_passage passage = passerCoin(*T, suite.coin, sortie, D, N);
      if (passage.triangle == nullptr) break;
      suivant = passage.triangle;
      areteSortie = passage.arete;
      D = passage.direction;
    }

    const std::size_t m = points.size();
    // A step that turns more than 90 degrees from the last segment is a march doubling back, so it
    // stops before the point is added.
    if (m >= 2 && vd::dot(points[m - 1] - points[m - 2], sortie - points[m - 1]) < 0) break;
    // A step that does not move adds neither a point nor a triangle, which keeps the two lists the
    // same length and leaves no zero-length segment.
    if (!egaux(sortie, points.back(), kEgal)) {
      points.push_back(sortie);
      p_triangles.push_back(suivant);
    }
    P = sortie;
    areteEntree = areteSortie;
    T = suivant;
    // The border is tested first: a march that leaves the surface ends at the border point and is
    // not cut back to the target plane.
    if (T == nullptr) {
      surBord = true;
    } else if (cible(sortie) < 0) {
      cibleDepassee = true;
      break;
    }
  }

  const std::size_t m = points.size();
  if (!surBord && m >= 2) {
    // The last segment's crossing with the target plane, when it lies on it.
    const V3 A = points[m - 2], B = points[m - 1];
    // The plane value varies linearly along the segment. fa = 3 and fb = -1 give t = 0.75, three
    // quarters of the way from A to B; equal values mean a segment parallel to the plane, with no
    // crossing to find.
    const double fa = cible(A), fb = cible(B);
    if (fa != fb) {
      const double t = fa / (fa - fb);
      if (cibleDepassee || (t >= 0 && t <= 1)) points[m - 1] = A + t * (B - A);
      // A march that met the target plane at a point (a corner) goes no
      // further than that point.
      if (m >= 3 && egaux(points[m - 1], A, kEgal)) {
        points.pop_back();
        p_triangles.pop_back();
      }
    }
  }
  // A border exit leaves a null last entry; it is replaced by the last triangle crossed, so that
  // callers find a real triangle there. The entry is already non-null if the last step added no
  // point.
  if (surBord && p_triangles.size() >= 2 && p_triangles.back() == nullptr) {
    p_triangles.back() = p_triangles[p_triangles.size() - 2];
  }
  return polyligne(points);
}

// ---------------------------------------------------------------------------
// Aim correction

t_correctionVisee::t_correctionVisee(float p_along, float p_across, float p_best)
    : f_cotePrecedent(p_across > 0), f_Pa(p_along), f_Pp(p_across), f_best(p_best) {
  // The first shot went straight at the target.
  f_visees.push_back({1, 0});
}

// Aims are compared as unit vectors with a squared gap of 1e-12, that is about 1e-6 in direction.
// The test uses the current f_Pa, which tir has already replaced with the new landing.
bool t_correctionVisee::dejaVisee(float p_Pp) const {
  const P2 v = unitaire({f_Pa, -p_Pp});
  return std::any_of(f_visees.begin(), f_visees.end(), [&](const t_vect2& w) {
    const P2 e = v - p2(w);
    return dot(e, e) <= 1e-12;
  });
}

// Takes the landing of the shot just fired and prepares the next aim. The fired aim must be
// recorded before f_Pa and f_Pp change, as it is rebuilt from them.
void t_correctionVisee::tir(float p_miss, float p_along, float p_across) {
  ++f_k;
  f_visees.push_back(f2(unitaire({f_Pa, -f_Pp})));
  f_Pa = p_along;
  const bool cote = p_across > 0;
  // A shot that beats the best caps the step factor at 0.75. Without progress, landing again on
  // the same side lengthens it by a third up to 16/9, so 0.75 goes to 1, 4/3 and 16/9. Changes of
  // side are counted, and the sixth shortens the step by a quarter.
  if (p_miss < f_best) {
    f_best = p_miss;
    f_derniereAmelioration = f_k;
    f_pas = std::min(f_pas, 0.75f);
  } else if (cote == f_cotePrecedent) {
    f_pas = std::min(f_pas * 4.0f / 3.0f, 16.0f / 9.0f);
  } else if (++f_changements == 6) {
    f_pas *= 0.75f;
    f_changements = 0;
  }
  // The correction accumulates: with f_Pp = 2, a landing 0.5 across and a factor of 0.75, the next
  // value is 2.375. The aim uses its negative, so it points to the side opposite the error.
  float Pp = p_across * f_pas + f_Pp;
  // The same aim would give the same landing, so the step is shortened once to get a different
  // one.
  if (dejaVisee(Pp)) {
    f_pas *= 0.75f;
    Pp = p_across * f_pas + f_Pp;
    f_changements = 0;
  }
  f_Pp = Pp;
  f_cotePrecedent = cote;
}

// ---------------------------------------------------------------------------
// Shooting

std::unique_ptr<t_polygone_3d> geodesiqueParTir(t_surface_trov& p_surface, const t_vect2& p_pointDep2d,
                                                const t_vect2& p_pointArr2d, t_interfaceArbreZones& p_arbreZone,
                                                std::vector<ptr_triangleSurface>& p_refTriangle, float p_precision,
                                                int p_nbIterationMax, int& p_methodUsed,
                                                std::string& p_DebugInfoCalc, bool p_useLocalNormalVect,
                                                const t_vect3& p_pointDep, const t_vect3& p_pointArr,
                                                float& p_ecart) {
  p_DebugInfoCalc.clear();
  p_refTriangle.clear();
  t_interfaceContourZone& contour = p_arbreZone.Getcontour();

  const auto poser = [&](const t_vect3& p3, const t_vect2& p) {
    // The local normal is tried first and the reference plane serves when that misses the surface.
    // The same helper in calculerGeodesique has no such second try.
    if (p_useLocalNormalVect) {
      const t_pointPose r = poserNormaleLocale(p_arbreZone, p3);
      if (!r.dehors) return r;
    }
    return poserPlan(p_arbreZone, p);
  };
  const t_pointPose S = poser(p_pointDep, p_pointDep2d);
  const t_pointPose E = poser(p_pointArr, p_pointArr2d);
  const t_pointPose M = poser(vd::f3(0.5 * (vd::d3(p_pointDep) + vd::d3(p_pointArr))),
                              f2(0.5 * (p2(p_pointDep2d) + p2(p_pointArr2d))));
  // The middle point M may be off the surface, as it has a replacement below; both ends may not.
  if (S.dehors || E.dehors) return nullptr;

  // The ends are projected back from the surface, so that distances and landings are measured in
  // the same plane coordinates.
  const P2 s = p2(contour.Projeter_Point3d_Sur_PlanRef(vd::f3(S.point)));
  const P2 e = p2(contour.Projeter_Point3d_Sur_PlanRef(vd::f3(E.point)));
  const double L = norme(e - s);
  if (!(L > 0)) {
    // No direction to aim along: the two surface points.
    p_refTriangle = {S.triangle, E.triangle};
    p_methodUsed = -1;
    p_ecart = 0;
    return polyligne({S.point, E.point});
  }
  const P2 dir = (1 / L) * (e - s);
  // perp is dir turned clockwise by 90 degrees: dir = (1,0) gives (0,-1). A positive across
  // therefore means a landing to the right of the line from start to end.
  const P2 perp{dir.y, -dir.x};
  p_surface.resetCurrentTriangle();
  const t_vect3 N = contour.GetNormale_Moyenne();
  // The target plane passes through E with its normal pointing back to the middle point, or to the
  // start if M is off the surface. With E = (0,0,10) and M = (0,0,5) its value is 50 - 5z:
  // positive before E, zero at E, negative past it.
  const V3 t = (M.dehors ? S.point : M.point) - E.point;
  const float pa = static_cast<float>(t.x), pb = static_cast<float>(t.y), pc = static_cast<float>(t.z);
  const float pd = static_cast<float>(-vd::dot(t, E.point));
  const V3 origine = vd::d3(contour.Coord3D_PointProjete({0, 0}));

  struct t_impact {
    double miss, along, across;
  };
  // Larger than a real miss, so the first shot becomes the best one. best is shared by the later
  // stages, which are skipped once it is within eps.
  double best = 1e10;
  std::unique_ptr<t_polygone_3d> meilleurePolyligne;
  std::vector<ptr_triangleSurface> meilleursTriangles;
  P2 meilleureDirection = dir;
  std::vector<ptr_triangleSurface> triangles;
  const auto tirer = [&](const P2& v) {
    const P2 u = unitaire(v);
    bool dehors = true;
    // The aim is a point one sixth of the way along the plane direction, lifted onto the surface,
    // so the start direction follows the local shape. If that point is off the surface, the plane
    // direction itself is used, with origine subtracted to leave a vector and not a position.
    const V3 visee = vd::d3(p_arbreZone.Point_PlanRef_To_Surface(f2(s + (L / 6) * u), dehors));
    const V3 D3 = dehors ? vd::d3(contour.Coord3D_PointProjete(f2(u))) - origine : visee - S.point;
    triangles.clear();
    auto poly = marcherGeodesique(vd::f3(S.point), vd::f3(D3), triangles, N, pa, pb, pc, pd, S.triangle);
    const P2 f = p2(contour.Projeter_Point3d_Sur_PlanRef(poly->dernier()));
    const t_impact r{norme(e - f), dot(f - s, dir), dot(f - s, perp)};
    // Each shot is compared with the best of all stages, so a later, worse shot cannot replace a
    // good one. poly is moved after its last point has been read.
    if (r.miss < best) {
      best = r.miss;
      meilleurePolyligne = std::move(poly);
      meilleursTriangles = triangles;
      meilleureDirection = v;
    }
    return r;
  };
  const auto plan = [&](double Pa, double Pp) { return Pa * dir - Pp * perp; };
  const double eps = p_precision;

  // First shot, straight at the target.
  p_methodUsed = -2;
  // p_methodUsed holds the last stage tried, not a proof of success: -1 for the straight shot, 0
  // for aim correction, 2 for the scan, 5 for the angle refinement. calculerGeodesique sets 6 or 7
  // for slices.
  const t_impact premier = tirer(dir);
  p_methodUsed = -1;

  // Aim correction.
  int derniereAmelioration = 0;
  if (best > eps) {
    t_correctionVisee correction(static_cast<float>(premier.along), static_cast<float>(premier.across),
                                 static_cast<float>(best));
    t_impact r{};
    do {
      const t_vect2 v = correction.visee();
      // visee gives components along dir and perp, not plane coordinates, so they are combined
      // here into a plane vector.
      r = tirer(v.x * dir + v.y * perp);
      correction.tir(static_cast<float>(r.miss), static_cast<float>(r.along), static_cast<float>(r.across));
    } while (!(r.miss < eps || correction.k() > p_nbIterationMax || correction.stagnation()));
    p_methodUsed = 0;
    p_DebugInfoCalc += "_" + std::to_string(correction.k());
    derniereAmelioration = correction.derniereAmelioration();
  }

  // Angular scan around the start, then a correction from its best shot.
  int k = 0;
  if (best > eps) {
    // The scan is for shots that went badly astray; a nearest landing within half the distance
    // goes straight to the angle refinement, marked _x in the debug text.
    if (best <= L / 2) {
      p_DebugInfoCalc += "_x";
    } else {
      double scanBest = 1e10, Pa = 0, Pp = 0, dernier = 0;
      do {
        ++k;
        // Steps of 11.25 degrees: k = 15 is at 168.75 degrees and k = 31 at 348.75.
        const t_impact r = tirer(tourner(dir, k * kPi / 16));
        if (r.miss < scanBest) {
          scanBest = r.miss;
          Pa = r.along;
          Pp = r.across;
        }
        dernier = r.miss;
        // A full turn brings the first direction back.
      } while ((k < 15 || dernier <= eps) && k < 31);
      if (dernier > eps) {
        t_impact r{};
        bool stagnation = false;
        do {
          ++k;
          const double bestAvant = best;
          // Same scheme as t_correctionVisee with a fixed factor of 0.75, started from the landing
          // of the best scan shot. k runs on from the scan, so those shots count towards
          // p_nbIterationMax.
          r = tirer(plan(Pa, Pp));
          Pa = r.along;
          Pp = r.across * 0.75 + Pp;
          if (r.miss < scanBest) {
            scanBest = r.miss;
            if (r.miss < bestAvant) derniereAmelioration = k;
          } else {
            stagnation = k - derniereAmelioration > 12;
          }
        } while (!(r.miss < eps || k > p_nbIterationMax || stagnation));
      }
      p_methodUsed = 2;
      p_DebugInfoCalc += "_" + std::to_string(k);
    }
  }

  // Angle refinement: a fan of directions, then narrower fans around the best.
  if (best > eps) {
    const P2 axe = unitaire(meilleureDirection);
    // The signed angle from dir to the best direction, counter-clockwise positive, so that
    // tourner(dir, angle) gives that direction back.
    const double angleMeilleur0 = std::atan2(dir.x * axe.y - dir.y * axe.x, dot(dir, axe));
    double debut, fin, pas, refBest, angleMeilleur;
    int n;
    // A miss of 1 % of the distance or more opens a wide fan of 39 shots, from -38 to 38 degrees
    // by 2. A smaller miss is refined within one degree of the best direction, by 0.2. The wide
    // fan ignores earlier shots when choosing its centre, hence refBest = 1e11.
    if (best / L >= 0.01) {
      debut = -40 * kDegre, fin = 40 * kDegre, pas = 2 * kDegre, n = 40, refBest = 1e11, angleMeilleur = 0;
    } else {
      angleMeilleur = angleMeilleur0;
      debut = angleMeilleur - kDegre, fin = angleMeilleur + kDegre, pas = 0.2 * kDegre, n = 10, refBest = best;
    }
    for (int tour = 0; tour < 21; ++tour) {
      double dernier = 1e11;
      int tirs = 0;
      // The ends of the range are not shot; the small margin stops rounding from letting the upper
      // end in.
      for (int i = 1; debut + i * pas < fin - 1e-9 * pas && refBest > eps && tirs < n + 1; ++i) {
        // After the first round the middle of the range is the best angle so far, already shot, so
        // a round costs two shots.
        if (tour > 0 && i == n / 2) continue;
        const double angle = debut + i * pas;
        ++k;
        ++tirs;
        dernier = tirer(tourner(dir, angle)).miss;
        if (dernier < refBest) {
          refBest = dernier;
          angleMeilleur = angle;
        }
      }
      // The new range spans one step either side of the best angle and the step halves: a best at
      // 6 degrees with a step of 2 leads to shots at 5 and 7.
      debut = angleMeilleur - pas;
      fin = angleMeilleur + pas;
      n = 4;
      pas = (fin - debut) / 4;
      if (dernier <= eps || refBest <= eps) break;
    }
    p_methodUsed = 5;
    p_DebugInfoCalc += "_" + std::to_string(k);
  }

  // The shot that came nearest, not merely the last one.
  p_refTriangle = std::move(meilleursTriangles);
  p_ecart = static_cast<float>(best);
  return meilleurePolyligne;
}

// ---------------------------------------------------------------------------
// Driver

std::unique_ptr<t_polygone_3d> calculerGeodesique(t_surface_trov& p_surface, const t_vect2& p_pointDep2d,
                                                  const t_vect2& p_pointArr2d, t_interfaceArbreZones& p_arbreZone,
                                                  std::vector<ptr_triangleSurface>& p_refTriangle, float p_precision,
                                                  int p_nbIterationMax, int& p_methodUsed,
                                                  std::string& p_DebugInfoCalc, bool p_useLocalNormalVect,
                                                  const t_vect3& p_pointDep, const t_vect3& p_pointArr) {
  p_refTriangle.clear();
  p_DebugInfoCalc.clear();
  t_interfaceContourZone& contour = p_arbreZone.Getcontour();
  t_vect3 pointDep = p_pointDep, pointArr = p_pointArr;
  t_vect2 pointDep2d = p_pointDep2d, pointArr2d = p_pointArr2d;

  // A symmetric sail: between the middles of its foot and head the geodesic
  // is the slice through the zone normal.
  bool symetrique = false;
  // The skeleton hangs from the surface's definition through its parent, and any link may be null;
  // the sail is then treated as not symmetric.
  const t_definition_surface* definition = p_surface.Definition_surface();
  t_interfaceVoile* voile = definition != nullptr ? definition->parent() : nullptr;
  const t_skeleton* squelette = voile != nullptr ? voile->skeleton() : nullptr;
  if (squelette != nullptr && squelette->Symetrique()) {
    const V3 pied = vd::d3(squelette->contour().bordure().Point_a(0.5f));
    const V3 tete = vd::d3(squelette->contour().corne().Point_a(0.5f));
    const V3 A = vd::d3(p_pointDep), B = vd::d3(p_pointArr);
    const auto proches = [](const V3& u, const V3& v) { return vd::norm2(u - v) < 1e-6; };
    if ((proches(A, pied) && proches(B, tete)) || (proches(A, tete) && proches(B, pied))) {
      symetrique = true;
      // Tells which way the caller goes, so that the exact middles replace the given points
      // without reversing the curve. The plane points are projected again to match.
      const bool depuisPied = vd::dot(tete - pied, B - A) > 0;
      pointDep = vd::f3(depuisPied ? pied : tete);
      pointArr = vd::f3(depuisPied ? tete : pied);
      pointDep2d = contour.Projeter_Point3d_Sur_PlanRef(pointDep);
      pointArr2d = contour.Projeter_Point3d_Sur_PlanRef(pointArr);
    }
  }

  std::unique_ptr<t_polygone_3d> resultat;
  if (!symetrique) {
    float ecart = 1e10f;
    resultat = geodesiqueParTir(p_surface, pointDep2d, pointArr2d, p_arbreZone, p_refTriangle, p_precision,
                                p_nbIterationMax, p_methodUsed, p_DebugInfoCalc, p_useLocalNormalVect, pointDep,
                                pointArr, ecart);
    // A miss under four times the precision is still better than slicing. With a precision of 0.5,
    // a miss of 0.3 is returned as it is, 1.5 is returned with a star in the debug text, and 2
    // goes on to the slices.
    if (resultat != nullptr && ecart < 4 * p_precision) {
      if (ecart > p_precision) p_DebugInfoCalc += "*";
      return resultat;
    }
  }

  // Fallback: slices by planes through the two surface points.
  p_surface.resetCurrentTriangle();
  const auto poser = [&](const t_vect3& p3, const t_vect2& p) {
    return p_useLocalNormalVect ? poserNormaleLocale(p_arbreZone, p3) : poserPlan(p_arbreZone, p);
  };
  const t_pointPose Deb = poser(pointDep, pointDep2d);
  const t_pointPose Fin = poser(pointArr, pointArr2d);
  if (Deb.dehors || Fin.dehors) return nullptr;
  // Planes turned about this axis still contain both points, so the angle is the one unknown left
  // to search.
  const V3 u = vd::unit(Fin.point - Deb.point);
  const V3 nz = vd::d3(contour.GetPlanRef_Normale());
  const V3 G = vd::d3(contour.GetBarycentre_coins());

  if (symetrique) {
    resultat = p_surface.getSlice(vd::f3(Deb.point), vd::f3(Fin.point), vd::f3(nz), Deb.triangle, Fin.triangle,
                                  p_refTriangle);
    p_methodUsed = 7;
    return resultat;
  }
  // Without a distance between the points there is no axis to turn about; p_methodUsed is left
  // untouched here.
  if (vd::norm(Fin.point - Deb.point) < 1e-6) {
    p_refTriangle = {Deb.triangle, Fin.triangle};
    return polyligne({Deb.point, Fin.point});
  }

  struct t_balayage {
    bool trouve = false;
    double angle = 0;
  };
  // getSlice refills p_refTriangle, so the list belongs to the latest slice cut and not to the
  // shortest.
  const auto trancher = [&](double angleDegres) {
    return p_surface.getSlice(vd::f3(Deb.point), vd::f3(Fin.point), vd::f3(tourner(nz, u, angleDegres * kDegre)),
                              Deb.triangle, Fin.triangle, p_refTriangle);
  };
  // Every slice replaces the previous result; the shortest that reaches
  // the end triangle gives the angle.
  const auto balayer = [&](double debut, double fin, double pas) {
    t_balayage r;
    double plusCourte = 1e11;
    // Counting whole steps includes both ends and avoids adding up rounding errors: -60 to 60 by 4
    // gives n = 30, so 31 slices.
    const int n = static_cast<int>(std::lround((fin - debut) / pas));
    for (int i = 0; i <= n; ++i) {
      const double angle = debut + i * pas;
      resultat = trancher(angle);
      // A slice counts when its last triangle is not null.
      if (!p_refTriangle.empty() && p_refTriangle.back() != nullptr) {
        const double longueur = resultat->longueur_dev();
        if (longueur < plusCourte) {
          plusCourte = longueur;
          r = {true, angle};
        }
      }
    }
    return r;
  };
  t_balayage final;
  const t_balayage grossier = balayer(-60, 60, 4);
  if (!grossier.trouve) {
    // Nothing was found within 60 degrees, so one steep side is swept. If the normal turned by +89
    // degrees leans towards the barycentre of the corners, the negative range is taken, otherwise
    // the positive one.
    const V3 v = tourner(nz, u, 89 * kDegre);
    final = vd::dot(v, G - Deb.point) >= 0 ? balayer(-89, -60, 0.5) : balayer(60, 89, 0.5);
  } else {
    // Each finer sweep is centred on the angle before it and cuts that angle again. A coarse best
    // of 8 degrees is refined from 2 to 14 by 0.4; if that gives 9.2, the last sweep runs from 7.7
    // to 10.7 by 0.1.
    const t_balayage moyen = balayer(grossier.angle - 6, grossier.angle + 6, 0.4);
    final = balayer(moyen.angle - 1.5, moyen.angle + 1.5, 0.1);
  }
  // The winning angle is cut again because resultat and p_refTriangle hold the last slice of the
  // sweep. If no slice reached the end triangle, that last slice is returned.
  if (final.trouve) resultat = trancher(final.angle);
  p_methodUsed = 6;
  return resultat;
}

// ---------------------------------------------------------------------------
// The surface's entry points

std::unique_ptr<t_polygone_3d> t_surface_trov::geodesic(const t_vect3& p_pointDep, const t_vect3& p_pointArr,
                                                        t_interfaceArbreZones& p_arbreZone,
                                                        std::vector<ptr_triangleSurface>& p_refTriangle,
                                                        float p_precision, int p_nbIterationMax, int& p_methodUsed,
                                                        std::string& p_DebugInfoCalc, bool p_useLocalNormalVect,
                                                        int) {
  t_interfaceContourZone& contour = p_arbreZone.Getcontour();
  // The plane points serve when p_useLocalNormalVect is false or the local normal misses in
  // geodesiqueParTir; the space points are passed along as well.
  const t_vect2 dep = contour.Projeter_Point3d_Sur_PlanRef(p_pointDep);
  const t_vect2 arr = contour.Projeter_Point3d_Sur_PlanRef(p_pointArr);
  return calculerGeodesique(*this, dep, arr, p_arbreZone, p_refTriangle, p_precision, p_nbIterationMax,
                            p_methodUsed, p_DebugInfoCalc, p_useLocalNormalVect, p_pointDep, p_pointArr);
}

std::unique_ptr<t_polygone_3d> t_surface_trov::geodesic(t_interfaceCouture& p_couture,
                                                        t_interfaceArbreZones& p_arbreZone,
                                                        std::vector<ptr_triangleSurface>& p_refTriangle,
                                                        float p_precision, int p_nbIterationMax, int& p_methodUsed,
                                                        std::string& p_DebugInfoCalc, bool p_useLocalNormalVect,
                                                        int) {
  // The seam curve is read in plane coordinates, so x and y are used directly and no projection is
  // needed; the space ends come from the seam itself.
  const t_vect3 a = p_couture.Point_a_courbe(0), b = p_couture.Point_a_courbe(1);
  return calculerGeodesique(*this, {a.x, a.y}, {b.x, b.y}, p_arbreZone, p_refTriangle, p_precision,
                            p_nbIterationMax, p_methodUsed, p_DebugInfoCalc, p_useLocalNormalVect,
                            p_couture.GetPDebut(), p_couture.GetPFin());
}
