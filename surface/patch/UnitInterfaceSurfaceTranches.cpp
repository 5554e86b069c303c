// Sections of the surface by planes, walked over the triangles.
#include "surface/patch/UnitInterfaceSurface.h"

#include "geometry/vectors/VectorMath.h"
#include "surface/ports/InterfaceVoile.h"
#include "surface/triangles/VecteursDouble.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

using vd::V3;

namespace {

// Equal within p_tol on every coordinate.
bool egaux(const V3& a, const V3& b, double p_tol) {
  // Compares coordinate by coordinate, so two points may be up to 1.73 p_tol apart and still be
  // equal.
  return std::abs(a.x - b.x) <= p_tol && std::abs(a.y - b.y) <= p_tol && std::abs(a.z - b.z) <= p_tol;
}

// The squared distance from X to the segment [A, B].
double distanceSegmentCarre(const V3& X, const V3& A, const V3& B) {
  const V3 u = B - A;
  const double uu = vd::norm2(u);
  // Clamping holds the nearest point on the segment: from (5, 3, 0) to the segment from the origin
  // to (4, 0, 0), 20 / 16 becomes 1 and the result is 1 + 9 = 10. A segment without length is
  // measured from A.
  const double t = uu > 0 ? std::clamp(vd::dot(X - A, u) / uu, 0.0, 1.0) : 0.0;
  return vd::norm2(X - (A + t * u));
}

}  // namespace

std::unique_ptr<t_polygone_3d> t_surface_trov::getSlice(const t_vect3& p_pointDeb, const t_vect3& p_pointFin,
                                                        const t_vect3& p_v, ptr_triangleSurface p_ptr_triangleDeb,
                                                        ptr_triangleSurface p_ptr_triangleFin) {
  std::vector<ptr_triangleSurface> triangles;
  return getSlice(p_pointDeb, p_pointFin, p_v, p_ptr_triangleDeb, p_ptr_triangleFin, triangles);
}

// Follows the cut of the mesh by the plane through p_pointDeb that holds the chord and p_v, which
// must not be parallel. p_trianglesList keeps one entry for each point of the line. p_pointFin is
// appended even if the walk stops early, so the last stretch may then be a straight jump; a null
// last entry tells of it.
std::unique_ptr<t_polygone_3d> t_surface_trov::getSlice(const t_vect3& p_pointDeb, const t_vect3& p_pointFin,
                                                        const t_vect3& p_v, ptr_triangleSurface p_ptr_triangleDeb,
                                                        ptr_triangleSurface p_ptr_triangleFin,
                                                        std::vector<ptr_triangleSurface>& p_trianglesList) {
  const V3 Deb = vd::d3(p_pointDeb), Fin = vd::d3(p_pointFin);
  // Scales with the chord: 2000 long gives 0.02.
  const double tol = vd::norm(Fin - Deb) / 100000;
  p_trianglesList.clear();
  auto resultat = std::make_unique<t_polygone_3d>();
  std::vector<V3> points{Deb};
  p_trianglesList.push_back(p_ptr_triangleDeb);

  const V3 c = Fin - Deb;
  const V3 m = vd::cross(c, vd::d3(p_v));
  const double w = -vd::dot(m, Deb);
  const V3 mUnit = vd::unit(m);

  // Crossings within 1e-10 are one; a corner within tol of the plane lies
  // on it, so that a slice along a line of edges finds the corner ahead.
  const t_tolerancesCoupe tolerances{0, tol, 1e-10};
  // The end is reached when a step passes it (float coordinates, whichever
  // triangle holds it).
  const double tolArrivee =
      std::max(tol, 4 * std::numeric_limits<float>::epsilon() *
                        std::max({std::abs(Fin.x), std::abs(Fin.y), std::abs(Fin.z), 1.0}));
  ptr_triangleSurface T = p_ptr_triangleDeb;
  bool arrive = false;
  // Deb already in Fin's triangle: nothing to walk.
  if (T != nullptr && T != p_ptr_triangleFin) {
    // Heading first for the middle of the section (found across the chord),
    // then along the last step.
    V3 r = c;
    bool dehors = true;
    const t_vect3 milieu = vd::f3(0.5 * (Deb + Fin));
    // The cross product of the plane's normal and the chord lies in the section plane, square to
    // the chord, so the point found is on the side where the surface bulges. If it falls outside,
    // r stays the chord.
    const V3 M = vd::d3(Point_SurfaceLePlusProche(milieu, vd::f3(vd::cross(mUnit, c)), dehors, f_seuilDistanceCarre));
    if (!dehors) r = M - Deb;
    V3 P = Deb;
    int areteEntree = -1;
    int pas = 0;
    do {
      const std::size_t n = points.size();
      // Until a second point is recorded there is no last step, and r gives the heading.
      const V3 avant = n >= 2 ? points[n - 1] - points[n - 2] : r;
      const t_coupeTriangle coupe = couperTriangle(*T, m, w, avant, tolerances);
      const t_suiteMarche suite = suiteMarche(*T, coupe, P, avant, areteEntree, tol);
      ptr_triangleSurface suivant = nullptr;
      int areteSuivante = -1;
      bool arret = suite.genre == t_suiteMarche::t_genre::Arret;
      V3 sortie = P;
      if (!arret) {
        if (suite.avance) sortie = coupe.point[static_cast<std::size_t>(suite.croisement)];
        // Tests the whole step, not just its end, since Fin may lie in the middle of it. Leaving
        // before the recording keeps the point beyond Fin out of the line.
        if (distanceSegmentCarre(Fin, P, sortie) <= tolArrivee * tolArrivee) {
          arrive = true;
          break;
        }
      }
      if (!arret && suite.genre == t_suiteMarche::t_genre::Arete) {
        areteSuivante = suite.arete;
        suivant = T->neighbours[static_cast<std::size_t>(areteSuivante)];
      } else if (!arret) {
        // Past the corner: the triangle around it whose section runs
        // furthest forward.
        double meilleur = 0;
        for (const t_voisinCoin& v : trianglesAutourCoin(*T, suite.coin)) {
          const t_coupeTriangle cc = couperTriangle(*v.triangle, m, w, avant, tolerances);
          if (cc.nombre == 0) continue;
          // The last crossing is taken as the furthest along avant, the direction given to
          // couperTriangle.
          const V3 X = cc.point[static_cast<std::size_t>(cc.nombre - 1)];
          // A triangle the plane touches only at this corner brings no progress.
          if (egaux(X, sortie, tol)) continue;
          const double score = vd::dot(X - sortie, avant);
          if (score > meilleur) {
            meilleur = score;
            suivant = v.triangle;
            areteSuivante = v.arete;
          }
        }
        // None: the walk ends here, its last point recorded.
      }
      // Recording: ahead of the last point, never turning back.
      if (!arret) {
        P = sortie;
        const V3 dernier = points.back();
        bool enregistrer = false;
        // With only Deb recorded, a point behind r is skipped but the walk goes on. Later, a step
        // making more than a right angle with the last one ends it: (1, 0, 0) followed by (-0.2,
        // 1, 0) gives -0.2.
        if (points.size() < 2) {
          enregistrer = egaux(P, dernier, tol) || vd::dot(P - dernier, r) > 0;
        } else if (vd::dot(P - dernier, dernier - points[points.size() - 2]) >= 0) {
          enregistrer = true;
        } else {
          arret = true;
        }
        if (enregistrer) {
          // A point within tol replaces the last one, together with its triangle, so both lists
          // stay the same length. Deb itself can be shifted this way.
          if (egaux(P, dernier, tol)) {
            points.back() = P;
            p_trianglesList.back() = T;
          } else {
            points.push_back(P);
            p_trianglesList.push_back(T);
          }
        }
      }
      T = arret ? nullptr : suivant;
      areteEntree = areteSuivante;
      // Bounds a walk that would circle; the null triangle then marks the end as not reached.
      if (++pas > 2000) T = nullptr;
    } while (T != nullptr && T != p_ptr_triangleFin);
  }
  // The break left T on the triangle before the end, though Fin belongs to its own.
  if (arrive) T = p_ptr_triangleFin;
  points.push_back(Fin);
  p_trianglesList.push_back(T);
  for (const V3& p : points) resultat->ajouter(vd::f3(p));
  return resultat;
}

// Returns one line for each plane, in order from p_pointMinPlan to p_pointMaxPlan. A plane that
// gives no usable section still adds an empty line, so index i always means plane i.
std::unique_ptr<t_liste_polygone_3d> t_surface_trov::getSlices(const t_vect3& p_pointMinPlan,
                                                               const t_vect3& p_pointMaxPlan,
                                                               const t_vect3& p_normalPlan,
                                                               const t_liste_reels& p_fonctionRepartion,
                                                               int p_nbTranches) {
  // The spacing divides by p_nbTranches - 1: five planes stand at 0, 0.25, 0.5, 0.75 and 1 of the
  // way.
  if (p_nbTranches < 2) {
    throw std::invalid_argument("t_surface_trov::getSlices: at least 2 planes (given " + std::to_string(p_nbTranches) +
                                ")");
  }
  t_interfaceVoile* voile = f_definition_surface != nullptr ? f_definition_surface->parent() : nullptr;
  if (voile == nullptr) throw std::logic_error("t_surface_trov::getSlices: the surface has no sail to orient by");
  const V3 N = vd::d3(p_normalPlan);
  const V3 nUnit = vd::unit(N);
  // The tack-to-clew direction in the slicing planes, and across it.
  V3 o = vd::d3(voile->ecoute()) - vd::d3(voile->amure());
  // Removing the part along the normal brings the direction into the planes; it must not be
  // parallel to p_normalPlan.
  o = vd::unit(o - vd::dot(o, nUnit) * nUnit);
  const V3 q = vd::unit(vd::cross(N, o));

  auto liste = std::make_unique<t_liste_polygone_3d>();
  const V3 Min = vd::d3(p_pointMinPlan), Max = vd::d3(p_pointMaxPlan);
  for (int i = 0; i < p_nbTranches; ++i) {
    const V3 C = Min + (static_cast<double>(i) / (p_nbTranches - 1)) * (Max - Min);
    t_res_idpoly3d res;
    // The plane is N . X - N . C = 0; N needs no unit length, as both terms scale alike.
    GetContour3D().IntersectionPlan(vd::f3(o), res, static_cast<float>(N.x), static_cast<float>(N.y),
                                    static_cast<float>(N.z), static_cast<float>(-vd::dot(N, C)));
    auto tranche = std::make_unique<t_polygone_3d>();
    // A plane that only touches the outline gives a single point; more than two crossings leave
    // the slice empty.
    if (res.nombre == 1) {
      tranche->ajouter(res.point[0]);
    } else if (res.nombre == 2) {
      const t_vect3 A = res.point[0], B = res.point[1];
      V3 g = vd::d3(B) - vd::d3(A);
      if (vd::dot(g, o) < 0) g = -1.0 * g;
      V3 k = q;
      if (vd::norm(g) > 1e-5) {
        const V3 gUnit = vd::unit(g);
        // Takes from q its part along the chord: gUnit = (1, 0, 0) and q = (0.6, 0.8, 0) give (0,
        // 0.8, 0). getSlice needs a direction that is not along the chord.
        k = vd::cross(vd::cross(gUnit, q), gUnit);
      }
      t_vect3 A2, B2;
      ptr_triangleSurface tA = nullptr, tB = nullptr;
      // The outline's points need not lie on the mesh, so both are carried onto it along k to get
      // starting and ending triangles. If either misses, the slice stays empty.
      if (intersection(A, vd::f3(k), A2, tA) && intersection(B, vd::f3(k), B2, tB)) {
        tranche = getSlice(A2, B2, vd::f3(k), tA, tB);
        // Puts the exact outline points back at the ends; getSlice returns at least two points, so
        // these are two different elements.
        tranche->SET_element(0, A);
        tranche->SET_element(tranche->Count() - 1, B);
      }
    }
    if (tranche->Count() > 1) tranche->ReEchantillonerSuivantCorde(p_fonctionRepartion, false);
    liste->ajouter(std::move(tranche));
  }
  return liste;
}
