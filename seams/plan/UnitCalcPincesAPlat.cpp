#include "seams/plan/UnitCalcPincesAPlat.h"

#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"

#include <algorithm>
#include <cmath>

namespace {

t_vect2 pointBande(const t_ImageBase& p_bande, int p_indice) { return p_bande.get_XY(p_indice); }

// The seam indices lie on the strip's outline run.
bool indicesValides(const t_ImageBase& p_bande) {
  const t_indice_points_coutures pc = p_bande.points_coutures();
  const int n = p_bande.DerPtContour() + 1;
  for (const int i : {pc.point1_bas, pc.point2_bas, pc.pointmid_bas, pc.point1_haut, pc.point2_haut}) {
    if (i < 0 || i >= n) return false;
  }
  return n >= 2;
}

// Rank of c walking from a with step p_pas round n indices.
int rang(int c, int a, int p_pas, int n) { return ((p_pas * (c - a)) % n + n) % n; }

}  // namespace

void orienterPremiereBande(t_ImageBase& pv_bande, bool p_horizontal) {
  const t_indice_points_coutures pc = pv_bande.points_coutures();
  const t_vect2 h1 = pointBande(pv_bande, pc.point1_haut);
  const t_vect2 h2 = pointBande(pv_bande, pc.point2_haut);
  if (distance2dCarre(h1, h2) <= 0.0f) return;
  const t_vect2 cible = somme2d(h1, t_vect2{p_horizontal ? -1.0f : 1.0f, 0.0f});
  pv_bande.Rotation3pts(h1, h2, cible);
}

void placerBandeSurPrecedente(t_ImageBase& pv_bande, const t_ImageBase& p_precedente) {
  const t_indice_points_coutures pc = pv_bande.points_coutures();
  const t_indice_points_coutures pp = p_precedente.points_coutures();
  const t_vect2 h1 = pointBande(p_precedente, pp.point1_haut);
  const t_vect2 h2 = pointBande(p_precedente, pp.point2_haut);
  const t_vect2 d = difference2d(h1, pointBande(pv_bande, pc.point1_bas));
  pv_bande.Translation(d.x, d.y);
  const t_vect2 b1 = pointBande(pv_bande, pc.point1_bas);
  const t_vect2 b2 = pointBande(pv_bande, pc.point2_bas);
  if (distance2dCarre(b1, b2) > 0.0f && distance2dCarre(b1, h2) > 0.0f) pv_bande.Rotation3pts(b1, b2, h2);
  const t_vect2 m =
      difference2d(milieu2d(h1, h2),
                   milieu2d(pointBande(pv_bande, pc.point1_bas), pointBande(pv_bande, pc.point2_bas)));
  pv_bande.Translation(m.x, m.y);
}

t_polygone_2d coutureHautePlate(const t_ImageBase& p_bande) {
  const t_indice_points_coutures pc = p_bande.points_coutures();
  return t_polygone_2d({pointBande(p_bande, pc.point1_haut), pointBande(p_bande, pc.pointmid_haut),
                        pointBande(p_bande, pc.point2_haut)});
}

t_polygone_2d coutureBassePlate(const t_ImageBase& p_bande) {
  const t_indice_points_coutures pc = p_bande.points_coutures();
  return t_polygone_2d({pointBande(p_bande, pc.point1_bas), pointBande(p_bande, pc.pointmid_bas),
                        pointBande(p_bande, pc.point2_bas)});
}

t_polygone_2d collecterBord(const std::vector<const t_ImageBase*>& p_bandes, bool p_depuisPoint2) {
  t_polygone_2d bord;
  bool depuis2 = p_depuisPoint2;
  for (const t_ImageBase* b : p_bandes) {
    if (b == nullptr || !indicesValides(*b)) break;
    const t_indice_points_coutures pc = b->points_coutures();
    const int n = b->DerPtContour() + 1;
    const int s = depuis2 ? pc.point2_bas : pc.point1_bas;
    // The walk leaves the lower seam: it goes the way that does not reach
    // the seam's middle before an upper end.
    const int premierHaut = std::min(rang(pc.point1_haut, s, 1, n), rang(pc.point2_haut, s, 1, n));
    const int pas = (pc.pointmid_bas != s && rang(pc.pointmid_bas, s, 1, n) < premierHaut) ? -1 : 1;
    const t_vect2 decalage =
        bord.Count() == 0 ? t_vect2{} : difference2d(pointBande(*b, s), bord.dernier());
    int i = s;
    for (int k = 0; k <= n; ++k) {
      bord.Ajouter(somme2d(pointBande(*b, i), decalage));
      if (k > 0 && (i == pc.point1_haut || i == pc.point2_haut)) break;
      i = ((i + pas) % n + n) % n;
    }
    depuis2 = (i == pc.point2_haut);
  }
  return bord;
}

t_polygone_2d nettoyerBord(const t_polygone_2d& p_bord) {
  std::vector<t_vect2> r;
  const int n = p_bord.Count();
  for (int i = 0; i < n; ++i) {
    const t_vect2 p = p_bord.GET_element(i);
    if (!r.empty() && distance2dCarre(r.back(), p) < kDistanceCarreeBordConfondus) {
      if (i != n - 1) continue;
      // The last point stays: the one before it goes, unless it is the first.
      if (r.size() > 1) r.pop_back();
      else continue;
    }
    r.push_back(p);
  }
  return t_polygone_2d(std::move(r));
}

t_polygone_2d redresserBord(const t_polygone_2d& p_bord, const t_vect2& p_direction) {
  if (p_bord.Count() == 0) return p_bord;
  const t_vect2 o = p_bord.GET_element(0);
  const t_vect2 corde = difference2d(o, p_bord.dernier());
  float c = 1.0f, s = 0.0f;
  if (normeVect2(corde) > 0.0f) {
    // Angle from the chord to the direction.
    const float a = std::atan2(produitVectoriel2d(corde, p_direction), produitScalaire2d(corde, p_direction));
    c = std::cos(a);
    s = std::sin(a);
  }
  std::vector<t_vect2> r;
  r.reserve(static_cast<std::size_t>(p_bord.Count()));
  for (int i = 0; i < p_bord.Count(); ++i) {
    const t_vect2 p = difference2d(o, p_bord.GET_element(i));
    r.push_back({c * p.x - s * p.y, s * p.x + c * p.y});
  }
  return t_polygone_2d(std::move(r));
}

int signeBande(const t_vect2& p_vecteur, const t_vect2& p_reference) {
  return produitScalaire2d(p_vecteur, p_reference) < 0.0f ? -1 : 1;
}

void negerAxe(t_polygone_2d& pv_bord, int p_axe) {
  for (int i = 0; i < pv_bord.Count(); ++i) {
    t_vect2 p = pv_bord.GET_element(i);
    p[p_axe] = -p[p_axe];
    pv_bord.SET_element(i, p);
  }
}

t_liste_polygone_2d segmentsProfondeur(const t_polygone_2d& p_bord, int p_nbTranches, const t_vect2& p_direction,
                                       bool p_avantPinces) {
  t_liste_polygone_2d r;
  if (p_bord.Count() < 2 || p_nbTranches < 2) return r;
  const t_vect2 a = p_bord.GET_element(0);
  const t_vect2 corde = difference2d(a, p_bord.dernier());
  for (int k = 1; k < p_nbTranches; ++k) {
    const t_vect2 station = somme2d(a, multScalaire2d(corde, static_cast<float>(k) / static_cast<float>(p_nbTranches)));
    t_res_idpoly res;
    intersectionDroitePoly(p_bord, station, p_direction, res);
    if (p_avantPinces) {
      const t_vect2 fin = res.nombre >= 1 ? res.point[0] : station;
      r.Ajouter(std::make_unique<t_polygone_2d>(std::vector<t_vect2>{station, fin}));
    } else if (res.nombre == 1) {
      r.Ajouter(std::make_unique<t_polygone_2d>(std::vector<t_vect2>{station, res.point[0]}));
    }
  }
  return r;
}
