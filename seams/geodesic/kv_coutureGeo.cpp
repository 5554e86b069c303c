/*
 * Computes the 3D polyline of a seam on the mould, with the triangle of each point beside it,
 * either from the zone's geodesic or by marching over the surface in steps. The geodesic route
 * completes the end, thins, pulls stray points back to the outline and fixes the end on the
 * surface, in that order. Points and triangles travel as two parallel lists, so each insertion or
 * removal is made in both. Either route hands its result to poserPolygone3d.
 */
#include "seams/geodesic/kv_coutureGeo.h"

#include "geometry/segments/PolyIndexe.h"
#include "geometry/vectors/VectorMath.h"
#include "seams/geodesic/kv_amincissement.h"

#include <utility>

namespace {

// The zone's geodesic: how close counts as reached, and how long it tries.
constexpr float kPrecisionGeodesique = 0.0002f;
constexpr int kNbIterationsGeodesique = 100;
// Thinning: points closer than this are one point in a cosmetic-seam plan;
// elsewhere the polyline keeps its shape within the tolerance.
constexpr float kDistancePointsConfondus = 0.00001f;
// sousEchantillonnerSelonCourbure uses this one value both as the greatest deviation from a chord
// and as the least spacing of kept points.
constexpr float kToleranceAmincissement = 0.0008f;
// A point pulled back onto the outline may not turn the polyline back more
// than this.
constexpr float kAngleMaxRetourContour = 2.51f;
// A last-but-one point doubling the end goes at a turn sharper than these.
constexpr float kAngleFinPassageFil = 0.0139f;
constexpr float kAngleFin = 0.78539f;
// Most steps of a march (a guard against a step far too short for its zone).
constexpr int kNbPasMax = 100000;

}  // namespace

t_couture_Geo::t_couture_Geo(t_interfaceNoeudZone* p_parent, const t_res_idpoly& p_res_idpoly, float p_recou,
                             const t_dispoContraintes& p_dispoContraintes, bool p_creeFromScript,
                             bool p_hautePrecision, bool p_ancragePossibleSurContourEtendu,
                             int p_precision_polygone_specifique)
    : t_couture(p_parent, p_res_idpoly, p_recou, 0, p_dispoContraintes, p_creeFromScript, false,
                p_ancragePossibleSurContourEtendu, p_precision_polygone_specifique),
      f_hautePrecision(p_hautePrecision) {}

// Accepts any kind of seam. The high-precision flag and the geodesic calculation data come over
// only when the source is itself geodesic; otherwise high precision is off.
t_couture_Geo::t_couture_Geo(const t_couture& p_couture) : t_couture(p_couture), f_hautePrecision(false) {
  if (const auto* geo = dynamic_cast<const t_couture_Geo*>(&p_couture)) {
    f_hautePrecision = geo->f_hautePrecision;
    f_methodUsedForGeodCalculation = geo->f_methodUsedForGeodCalculation;
    f_infoGeodCalc = geo->f_infoGeodCalc;
  }
}

t_couture_Geo::t_couture_Geo(t_avantLecture, t_interfaceNoeudZone* p_parent, bool p_ContourNonFlatZone,
                             bool p_ancragePossibleSurContourEtendu, int p_precision_polygone_specifique)
    : t_couture(t_avantLecture{}, p_parent, p_ContourNonFlatZone, p_ancragePossibleSurContourEtendu,
                p_precision_polygone_specifique),
      f_hautePrecision(false) {}

t_lectureCouture t_couture_Geo::loadfromStream(t_interfaceNoeudZone* p_parent, std::istream& p_stream,
                                               const t_chaine8& p_version, bool p_ContourNonFlatZone,
                                               bool p_ancragePossibleSurContourEtendu,
                                               int p_precision_polygone_specifique) {
  // Refused before anything is read from the stream.
  if (p_parent == nullptr) throw std::invalid_argument("A seam record is read for a zone");
  return lireDans(std::make_unique<t_couture_Geo>(t_avantLecture{}, p_parent, p_ContourNonFlatZone,
                                                  p_ancragePossibleSurContourEtendu,
                                                  p_precision_polygone_specifique),
                  p_stream, p_version);
}

std::unique_ptr<t_couture> t_couture_Geo::get_copie() const { return std::make_unique<t_couture_Geo>(*this); }

// The flag decides whether calculerPolygone3d thins, so a polyline computed under the other value
// no longer fits. invalider is called even when the value is unchanged.
void t_couture_Geo::SetCoutureHautePrecision(bool p_value) {
  f_hautePrecision = p_value;
  invalider();
}

// Returns null for a seam without a zone, with the triangle list already emptied;
// calculerPolygone3d turns a null result into an empty polyline.
std::unique_ptr<t_polygone_3d> t_couture_Geo::calculerGeodesiqueCouture(
    std::vector<ptr_triangleSurface>& p_triangles) {
  p_triangles.clear();
  if (Parent() == nullptr) return nullptr;
  return Parent()->geodesic(*this, p_triangles, kPrecisionGeodesique, kNbIterationsGeodesique,
                            f_methodUsedForGeodCalculation, f_infoGeodCalc, true, -1);
}

void t_couture_Geo::calculerPolygone3d() {
  std::vector<ptr_triangleSurface> triangles;
  std::unique_ptr<t_polygone_3d> geodesique = calculerGeodesiqueCouture(triangles);
  if (geodesique == nullptr) {
    poserPolygone3d({}, {});
    return;
  }
  // A geodesic was returned, so Parent() is not null from here on; the later stages use it without
  // testing.
  t_polygone_3d V = std::move(*geodesique);
  // One entry per point, so that the triangles follow their points.
  triangles.resize(static_cast<std::size_t>(V.Count()), nullptr);

  // The geodesic may stop short of the end: the end is added when it lies
  // ahead.
  const int n = V.Count();
  if (n > 1) {
    const t_vect3 fin = GetPFin();
    const t_vect3 L = V[n - 1];
    // The end must be more than 1e-5 away and on the forward side of the last segment. If that
    // segment runs along +x, an end at (0.5, 0.1, 0) from it is added, while one at (-0.5, 0.1, 0)
    // would fold the polyline back and is not.
    if (distance3dCarre(L, fin) > 1e-10f &&
        produitScalaire3d(difference3d(V[n - 2], L), difference3d(L, fin)) > 0.0f) {
      bool hors = true;
      ptr_triangleSurface triangle = nullptr;
      Parent()->Point3d_To_Surface(fin, hors, triangle);
      V.ajouter(fin);
      // An end without a triangle of its own borrows that of the point before, which keeps the
      // lists equally long.
      triangles.push_back(hors || triangle == nullptr ? triangles.back() : triangle);
    }
  }

  if (!f_hautePrecision) {
    const t_interfacePlanDeCoupe* plan = Parent()->parent();
    if (plan != nullptr && plan->Type_Plan() == kPlanKosmetik) {
      supprimerPointsTropProches(V, triangles, kDistancePointsConfondus);
    } else {
      // The 0 turns off the splitting of long gaps; only shape and spacing count.
      sousEchantillonnerSelonCourbure(V, triangles, 0.0f, kToleranceAmincissement);
    }
  }
  if (!Parent()->estRacine()) ramenerDansContour(V, triangles);
  // Comes last because thinning of close points may have dropped the end; whichever point is now
  // last is moved onto the projected end.
  accrocherFin(V, triangles);
  poserPolygone3d(std::move(V), std::move(triangles));
}

// Moves each inner point lying outside the zone's outline onto it, or removes the point when no
// acceptable place is found. The first and last points are never touched.
void t_couture_Geo::ramenerDansContour(t_polygone_3d& V, std::vector<ptr_triangleSurface>& T) {
  t_contour_zone* contour = Get_ContourParent();
  if (contour == nullptr) return;
  const t_polygone_2d& contourProjete = contour->Getpolygone_projete();
  if (V.Count() < 3) return;
  // Each point is tested against the whole outline, and a point outside
  // asks it two lines: through its index.
  const t_polyIndexe contourIndexe(contourProjete);
  const auto projete = [&](const t_vect3& P) { return contour->Projeter_Point3d_Sur_PlanRef(P); };
  const auto retirer = [&](int i) {
    V.supprimer_element(i);
    T.erase(T.begin() + i);
  };
  // Holds the previous point as it was before any correction, even if it has since been moved or
  // removed, so that the local direction follows the original path.
  t_vect3 precedent = V.Count() > 0 ? V[0] : t_vect3{};
  int i = 1;
  while (i < V.Count() - 1) {
    const t_vect3 avant = V[i];
    const t_vect2 p = projete(avant);
    if (contourIndexe.est_interieur(p)) {
      precedent = avant;
      ++i;
      continue;
    }
    const t_vect2 direction = difference2d(projete(precedent), projete(V[i + 1]));
    precedent = avant;
    t_res_idpoly travers;
    contourIndexe.intersectionDroite(p, perpendiculaire2d(direction, true), travers);
    if (travers.nombre < 2) {
      // i is not advanced after a removal: the next point has taken its place.
      retirer(i);
      continue;
    }
    // Of the two crossings of the perpendicular, the nearer one is the first candidate.
    t_vect2 candidat = distance2dCarre(p, travers.point[0]) <= distance2dCarre(p, travers.point[1])
                           ? travers.point[0]
                           : travers.point[1];
    t_res_idpoly long_;
    contourIndexe.intersectionDroite(p, direction, long_);
    if (long_.nombre >= 1) {
      const t_vect2 q = long_.nombre == 1 || distance2dCarre(p, long_.point[0]) <= distance2dCarre(p, long_.point[1])
                            ? long_.point[0]
                            : long_.point[1];
      // The line along the path only wins when it meets the outline nearer: at 0.3 against 0.4,
      // 0.09 < 0.16 and it replaces the candidate.
      if (distance2dCarre(p, q) < distance2dCarre(p, candidat)) candidat = q;
    }
    bool hors = true;
    ptr_triangleSurface triangle = nullptr;
    const t_vect3 X = Parent()->Point_PlanRef_To_Surface(candidat, hors, triangle);
    // The turn is measured at V[i - 1], with the positions already corrected, and needs two points
    // before i; the first inner point is therefore accepted on the surface test alone.
    if (hors ||
        (i > 1 && angleVecteurs3d(difference3d(V[i - 2], V[i - 1]), difference3d(V[i - 1], X)) >
                      kAngleMaxRetourContour)) {
      retirer(i);
      continue;
    }
    V.SET_element(i, X);
    T[static_cast<std::size_t>(i)] = triangle;
    ++i;
  }
}

// Puts the last point on the surface at the seam's end; if the projection falls outside, the point
// stays as it was. A last-but-one point less than 0.001 from it is then removed if the polyline
// turns too sharply there, since so short a segment can point anywhere.
void t_couture_Geo::accrocherFin(t_polygone_3d& V, std::vector<ptr_triangleSurface>& T) {
  if (V.Count() < 2) return;
  bool hors = true;
  ptr_triangleSurface triangle = nullptr;
  const t_vect3 fin = Parent()->Point3d_To_Surface_WithLocalNormalVect(GetPFin(), hors, triangle);
  if (!hors) {
    V.SET_element(V.Count() - 1, fin);
    T.back() = triangle;
  }
  const int n = V.Count();
  // With fewer than three points there is no turn to measure.
  if (n < 3 || distance3dCarre(V[n - 1], V[n - 2]) >= 1e-6f) return;
  const float seuil = reglages().f_NeedCheckAngleExtremiteYarnPassGeo ? kAngleFinPassageFil : kAngleFin;
  if (angleVecteurs3d(difference3d(V[n - 3], V[n - 2]), difference3d(V[n - 2], V[n - 1])) > seuil) {
    V.supprimer_element(n - 2);
    T.erase(T.begin() + (n - 2));
  }
}

// Advances the march by one step. On false the point and triangle are unchanged, but the direction
// and normal have already been updated, so the caller should stop there.
bool t_couture_Geo::pasCheminSurface(t_vect3& p_point, ptr_triangleSurface& p_triangle, t_vect3& p_direction,
                                     t_vect3& p_normalePrecedente, float p_pas, const t_polygone_2d& p_contour) {
  const t_vect3 n = p_triangle != nullptr ? p_triangle->normal : p_normalePrecedente;
  const t_vect3 m = unitaire(somme3d(p_normalePrecedente, n));
  // Carries the direction across the fold between two triangles and lays it in the new one's
  // plane. From normal (0, 0, 1) to (0.707, 0, 0.707), direction (1, 0, 0) becomes (0.707, 0,
  // -0.707); on a flat stretch it is unchanged.
  p_direction = unitaire(produitVectoriel3d(produitVectoriel3d(m, p_direction), n));
  p_normalePrecedente = n;
  const t_vect3 suivant = somme3d(p_point, multScalaire3d(p_direction, p_pas));
  // The step leaves along the tangent, then passes through the reference plane back to the
  // surface, so the distance really covered can differ from p_pas.
  const t_vect2 q = Get_ContourParent()->Projeter_Point3d_Sur_PlanRef(suivant);
  if (!p_contour.est_interieur(q)) return false;
  bool hors = true;
  ptr_triangleSurface triangle = nullptr;
  const t_vect3 X = Parent()->Point_PlanRef_To_Surface(q, hors, triangle);
  if (hors) return false;
  p_point = X;
  p_triangle = triangle;
  return true;
}

const t_polygone_3d& t_couture_Geo::tracerCheminSurface(const t_vect2& p_depart, const t_vect2& p_direction,
                                                        float p_pas, const t_polygone_2d& p_contour) {
  t_polygone_3d V;
  std::vector<ptr_triangleSurface> T;
  t_contour_zone* contour = Get_ContourParent();
  bool hors = true;
  ptr_triangleSurface triangle = nullptr;
  t_vect3 X;
  if (contour != nullptr && p_pas > 0.0f) X = Parent()->Point_PlanRef_To_Surface(p_depart, hors, triangle);
  // hors starts true, so a missing outline or a step that is not positive ends here too, with an
  // empty polyline.
  if (hors) {
    poserPolygone3d({}, {});
    return Getpolygone3d();
  }
  V.ajouter(X);
  T.push_back(triangle);
  t_vect3 d = unitaire(t_vect3{p_direction.x, p_direction.y, 0.0f});
  // Starting with the triangle's own normal makes the first step merely bring the flat direction
  // into that triangle's plane.
  t_vect3 normale = triangle != nullptr ? triangle->normal : contour->GetPlanRef_Normale();
  // X, the triangle, the direction and the normal are carried from step to step by reference.
  for (int k = 0; k < kNbPasMax && pasCheminSurface(X, triangle, d, normale, p_pas, p_contour); ++k) {
    V.ajouter(X);
    T.push_back(triangle);
  }
  // The last step is cut at the outline.
  if (V.Count() >= 2) {
    // The march stops at the last point inside, so the line through the last two points is crossed
    // with the outline and the crossing is added as a new end. No point already there moves, and a
    // crossing that falls off the surface is left out.
    const t_vect2 a = contour->Projeter_Point3d_Sur_PlanRef(V[V.Count() - 2]);
    const t_vect2 b = contour->Projeter_Point3d_Sur_PlanRef(V[V.Count() - 1]);
    t_res_idpoly res;
    intersectionDroitePoly(p_contour, b, difference2d(a, b), res);
    if (res.nombre >= 2) {
      const t_vect3 Y = Parent()->Point_PlanRef_To_Surface(res.point[1], hors, triangle);
      if (!hors) {
        V.ajouter(Y);
        T.push_back(triangle);
      }
    }
  }
  poserPolygone3d(std::move(V), std::move(T));
  return Getpolygone3d();
}
