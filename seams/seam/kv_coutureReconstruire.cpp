// Snapping a seam's ends to a changed outline: the curve keeps its shape
// and its ends go where its end tangents meet the new outline.
#include "seams/seam/kv_couture.h"

#include "geometry/vectors/VectorMath.h"

#include <cmath>

namespace {

// A tangent line closer than this to the outline's direction runs along it.
constexpr float kAngleLeLongDuContour = 1e-4f;

// The segment a vertex starts; the closing vertex is the first one.
int segmentDuSommet(const t_polygone_2d& p, int j) { return j >= p.Count() - 1 ? 0 : j; }

}  // namespace

int t_couture::sommetConfondu(const t_polygone_2d& p, const t_vect2& R) {
  const int j = p.trouveIndicePointPlusProche(R);
  return j >= 0 && distance2dCarre(p[j], R) < kCarreConfondus ? j : -1;
}

struct t_couture::t_intersectionExtremite {
  bool trouve = false;
  t_vect2 point;
  int indice = 0;
  t_vect2 autre;  // the other crossing of the same line
  int indiceAutre = 0;
  bool ancree = false;
};

t_couture::t_intersectionExtremite t_couture::intersecterContourDepuisExtremite(
    t_contour_zone& p_contour, const t_vect2& p_M, const t_vect2& p_D, const t_vect2& p_R,
    const t_liste_polygone_2d& p_extensions, const t_liste_indice& p_indicesExtensions) const {
  const t_polygone_2d& p = p_contour.Getpolygone_projete();
  t_intersectionExtremite r;
  t_res_idpoly res;
  if (f_reglages.f_AllowFibreOutsideOutline && f_TypeCouture != t_TypeCouture::H_Slide) {
    intersectionDroitePolygone(p, p_M, p_D, res);
  } else {
    intersectionDroitePolyPlusProches(p, p_M, p_D, res);
  }
  if (res.inter_Ok) choisirIntersectionPlusProche(p_R, res, r.point, r.indice, r.autre, r.indiceAutre, r.trouve);

  // A tangent running along the outline crosses it anywhere along that
  // stretch: an end already on a vertex keeps that vertex.
  if (r.trouve && r.indice >= 0 && r.indice + 1 < p.Count()) {
    t_vect2 direction = difference2d(p[r.indice], p[r.indice + 1]);
    if (produitScalaire2d(direction, p_D) < 0.0f) direction = multScalaire2d(direction, -1.0f);
    if (std::fabs(angleVecteurs2d(p_D, direction)) < kAngleLeLongDuContour) {
      if (const int j = sommetConfondu(p, p_R); j >= 0) {
        r.point = p[j];
        r.indice = segmentDuSommet(p, j);
      }
    }
  }

  for (int k = 0; k < p_extensions.Count(); ++k) {
    t_res_idpoly re;
    intersectionDroitePolyPlusProches(p_extensions.GET_element(k), p_M, p_D, re);
    if (re.nombre < 1) continue;
    t_vect2 point, autre;
    int indice = 0, indiceAutre = 0;
    bool deux = false;
    choisirIntersectionPlusProche(p_R, re, point, indice, autre, indiceAutre, deux);
    if (r.trouve && distance2dCarre(point, p_R) >= distance2dCarre(r.point, p_R)) continue;
    r.trouve = true;
    r.point = point;
    r.autre = autre;
    r.indice = r.indiceAutre = p_indicesExtensions.GET_element(k);
    r.ancree = true;
  }
  return r;
}

bool t_couture::reconstruire(t_contour_zone& p_contour_zone) {
  const t_polygone_2d& p = p_contour_zone.Getpolygone_projete();
  t_vect2 P1 = vect3VersVect2(f_courbe->Point1());
  t_vect2 P2 = vect3VersVect2(f_courbe->Point2());
  const float corde = distance2d(P1, P2);
  const float h = corde / 2.0f;
  int i1 = f_ip1;
  int i2 = f_ip2;
  bool ancre1 = false;
  bool ancre2 = false;

  t_liste_polygone_2d extensions;
  t_liste_indice indicesExtensions;
  if (f_AncragePossibleSurContourEtendu) p_contour_zone.get_ExtensionsPolyContour(&extensions, &indicesExtensions);

  const bool loinPermis = f_reglages.f_AllowFibreOutsideOutline && f_TypeCouture != t_TypeCouture::H_Slide;
  // A crossing farther than half the chord is taken again among the
  // crossings nearest the end, on the outline itself.
  const auto rapprocher = [&](t_intersectionExtremite& r, const t_vect2& M, const t_vect2& D, const t_vect2& R) {
    if (!loinPermis || distance2d(r.point, R) <= h) return;
    t_res_idpoly res;
    intersectionDroitePolyPlusProches(p, M, D, res);
    if (!res.inter_Ok) return;
    bool trouve = false;
    choisirIntersectionPlusProche(R, res, r.point, r.indice, r.autre, r.indiceAutre, trouve);
    r.ancree = false;
  };
  // An end on an outline vertex stays there.
  const auto surSommet = [&](t_vect2& P, int& i) {
    const int j = sommetConfondu(p, P);
    if (j < 0) return false;
    P = p[j];
    i = segmentDuSommet(p, j);
    return true;
  };

  const t_polygone_2d& courbe = f_courbe->GetPolygone2d();
  bool trouve = courbe.Count() >= 2;
  if (trouve) {
    const t_vect2 D1 = difference2d(P1, courbe[1]);
    t_intersectionExtremite r =
        intersecterContourDepuisExtremite(p_contour_zone, P1, D1, P1, extensions, indicesExtensions);
    if (r.trouve) {
      rapprocher(r, P1, D1, P1);
      P1 = r.point;
      i1 = r.indice;
      ancre1 = r.ancree;
    } else {
      trouve = surSommet(P1, i1);
    }
  }
  if (trouve) {
    t_intersectionExtremite r;
    t_vect2 M = P2;
    t_vect2 D2 = difference2d(P2, courbe[courbe.Count() - 2]);
    if (f_TypeCouture == t_TypeCouture::H_Slide) {
      // A slide sits square to the outline at its first end.
      M = P1;
      D2 = i1 >= 0 && i1 + 1 < p.Count() ? perpendiculaire2d(difference2d(p[i1], p[i1 + 1]), false) : t_vect2{};
    }
    r = intersecterContourDepuisExtremite(p_contour_zone, M, D2, P2, extensions, indicesExtensions);
    if (r.trouve) {
      rapprocher(r, M, D2, P2);
      if (distance2d(r.point, P1) < corde / 10000.0f) {
        r.point = r.autre;
        r.indice = r.indiceAutre;
        r.ancree = false;
      }
      P2 = r.point;
      i2 = r.indice;
      ancre2 = r.ancree;
    } else {
      trouve = surSommet(P2, i2);
    }
  }
  if (!trouve) {
    // Both ends where the chord's line crosses the outline.
    const t_vect2 D = difference2d(P1, P2);
    t_res_idpoly res;
    intersectionDroitePoly(p, P1, D, res);
    if (!res.inter_Ok) intersectionDroitePoly(p, p.BaryPoints(), D, res);
    if (res.inter_Ok) {
      P1 = res.point[0];
      i1 = res.indice[0];
      P2 = res.point[1];
      i2 = res.indice[1];
    }
    ancre1 = ancre2 = false;
  }

  set_p1_p2(P1, P2, i1, i2);
  f_PointDebAncreSurContourEtendu = ancre1;
  f_PointFinAncreSurContourEtendu = ancre2;
  const bool ok = calculerPointsExtremites3D();
  if (ok) {
    AssignerIndicesCoinsAvP1P2();
    MAJDispoContraintesSelonPositionCourante();
    MAJLongueurLatte();
  }
  return ok;
}
