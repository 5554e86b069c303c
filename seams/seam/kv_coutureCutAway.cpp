// Cut-aways: a line across a sail corner, from D on one edge to B on the
// other through an intermediate point C, placed from the corner's edges and
// fitted so that C lies at the asked distances.
#include <algorithm>
#include <cmath>
#include <optional>

#include "geometry/vectors/VectorMath.h"
#include "seams/seam/kv_couture.h"
#include "seams/seam/kv_elementsLigne.h"
#include "surface/ports/InterfaceVoile.h"
#include "surface/shape/kv_elements_shape.h"
#include "surface/shape/kv_skeleton.h"

namespace {

// The fit: first step, tolerance on both distances, most iterations.
constexpr float kPasInitial = 0.02f;
constexpr float kToleranceCutAway = 0.00001f;
constexpr int kIterationsMax = 151;

// The interior control point that carries C: a pole of a Bezier or
// polar-spline curve with more than two, the top of a parabolic or cubic
// curve; none otherwise.
std::optional<int> pointIntermediaire(const t_courbe& p_courbe) {
  switch (p_courbe.Gettype_courbe()) {
    case t_type_courbe::bezier:
    case t_type_courbe::spolaire:
      if (p_courbe.GetNbPointsControle() > 2) return 10;
      return std::nullopt;
    case t_type_courbe::parabolik:
    case t_type_courbe::cubik:
      return 1;
    default:
      return std::nullopt;
  }
}

// The point at developed position p_pos from the corner along an edge whose
// corner is its first point (p_coinAuDebut) or its last.
t_vect3 pointDepuisCoin(const t_polygone_3d& p_bord, bool p_coinAuDebut, float p_pos) {
  if (p_bord.Count() == 0) return {};
  const float pos = p_coinAuDebut ? p_pos : p_bord.longueur_dev() - p_pos;
  int indice = 0;
  return p_bord.TrouvePointAPos(pos, 0, p_bord.Count() - 1, indice);
}

struct t_coinCutAway {
  const t_polygone_3d* bordD;  // the edge of D: the foot, or the head edge
  bool coinAuDebutD;
  const t_polygone_3d* bordB;  // the edge of B: the leech, or the luff
  bool coinAuDebutB;
};

t_coinCutAway coinCutAway(const t_Contour& c, t_TypeCouture p_type) {
  switch (p_type) {
    case t_TypeCouture::H_CutAwayTack:
      return {&c.Polygone_bordure(), true, &c.Polygone_guindant(), true};
    case t_TypeCouture::H_CutAwayHead:
      return {&c.Polygone_corne(), true, &c.Polygone_guindant(), false};
    default:
      return {&c.Polygone_bordure(), false, &c.Polygone_chute(), true};
  }
}

}  // namespace

void t_couture::GetPositionPtCutAway(float& p_bc, float& p_dc, int& p_paramPositionnementPtIntermediaire) {
  p_bc = 0.0f;
  p_dc = 0.0f;
  p_paramPositionnementPtIntermediaire = 0;
  const std::optional<int> id = pointIntermediaire(*f_courbe);
  if (f_parent == nullptr || !id) return;
  t_vect2 C2;
  f_courbe->Posi_PointControle(*id, C2);
  bool manque = true;
  const t_vect3 C = f_parent->Point_PlanRef_To_Surface(C2, manque);
  if (manque) {
    t_vect2 debut, fin;
    f_courbe->Posi_PointControle(0, debut);
    f_courbe->Posi_PointControle(2, fin);
    p_bc = distance2d(C2, fin);
    p_dc = distance2d(C2, debut);
  } else if (f_reglages.f_CutAwayModeDefinition == 0) {
    p_bc = distance3d(C, GetPFin());
    p_dc = distance3d(C, GetPDebut());
  } else {
    t_vect3 P1, P2, v1, v2;
    get_PointsEtVecteursContourAuxExtremites(P1, P2, v1, v2);
    p_bc = distancePointDroite3d(C, P2, somme3d(P2, v2));
    p_dc = distancePointDroite3d(C, P1, somme3d(P1, v1));
  }
  t_vect2 adim;
  f_courbe->Posi_PointControle_adim(*id, adim);
  const bool tack = f_TypeCouture == t_TypeCouture::H_CutAwayTack;
  p_paramPositionnementPtIntermediaire = (tack ? adim.y < 0.0f : adim.y > 0.0f) ? 1 : 0;
}

void placerCutAway(t_couture& c, int p_paramPositionnementPtIntermediaire, int p_modeDefinition, float p_AB, float p_BC,
                   float p_AD, float p_DC, t_TypeCouture p_type, int p_modeTracage) {
  t_interfaceNoeudZone* zone = c.Parent();
  t_contour_zone* contour = c.Get_ContourParent();
  if (zone == nullptr || contour == nullptr || zone->parent() == nullptr) return;
  t_interfaceVoile* voile = zone->parent()->voile();
  if (voile == nullptr || voile->skeleton() == nullptr) return;
  const t_coinCutAway coin = coinCutAway(voile->skeleton()->contour(), p_type);
  const bool tack = p_type == t_TypeCouture::H_CutAwayTack;

  // The diagonal across the corner, through the two edges' points at half
  // the shorter edge's chord from the corner.
  const float h = std::min(coin.bordD->longueur_corde(), coin.bordB->longueur_corde()) / 2.0f;
  const t_vect2 pointD =
      contour->Projeter_Point3d_Sur_PlanRef(pointAChordeDepuisExtremite(*coin.bordD, coin.coinAuDebutD, h));
  const t_vect2 pointB =
      contour->Projeter_Point3d_Sur_PlanRef(pointAChordeDepuisExtremite(*coin.bordB, coin.coinAuDebutB, h));
  t_res_idpoly res;
  intersectionDroitePoly(contour->Getpolygone_projete(), pointD, difference2d(pointD, pointB), res);
  if (!res.inter_Ok) return;

  t_dispoContraintes d = c.DispoContraintes();
  d.AngleCstP1 = d.AngleCstP2 = false;
  d.RefAngleP1 = d.RefAngleP2 = 0;
  d.ratioP1 = d.ratioP2 = 0.5f;
  d.AngleP1 = d.AngleP2 = 0.0f;
  d.longDevToP1 = p_AD;
  d.longDevToP2 = p_AB;
  d.modeP1 = tack ? 1 : 2;
  d.modeP2 = tack ? 2 : 1;
  c.set_p1_p2(res.point[0], res.point[1], res.indice[0], res.indice[1]);
  c.courbe().SetIsPolyline(true);
  c.SetDispoContraintes(d);
  c.calculerPointsExtremites3D();
  c.SetTypeCouture(p_type);
  t_reglagesCouture& r = c.reglages();
  r.f_CutAwayModeTracage = p_modeTracage;
  r.f_CutAwayModeDefinition = p_modeDefinition;
  r.f_CutAwayAB = p_AB;
  r.f_CutAwayBC = p_BC;
  r.f_CutAwayAD = p_AD;
  r.f_CutAwayDC = p_DC;
  r.f_CutAwayParamPositionnementPtIntermediaire = p_paramPositionnementPtIntermediaire;

  t_courbe& courbe = c.courbe();
  int id = 1;
  if (courbe.Gettype_courbe() == t_type_courbe::bezier || courbe.Gettype_courbe() == t_type_courbe::spolaire) {
    while (courbe.GetNbPointsControle() > 2) {
      const int avant = courbe.GetNbPointsControle();
      courbe.suppression_point(10);
      if (courbe.GetNbPointsControle() == avant) break;
    }
    courbe.diviser(0.5f);
    id = 10;
  } else if (courbe.Gettype_courbe() != t_type_courbe::parabolik && courbe.Gettype_courbe() != t_type_courbe::cubik) {
    return;
  }

  // Starting place of C, as fractions of the chord along it and across it.
  float x = 0.0f, y = 0.0f;
  if (p_modeDefinition == 0) {
    const float f = distance3d(c.GetPDebut(), c.GetPFin());
    if (f <= 0.0f) return;
    const float m = (f * f + p_BC * p_BC - p_DC * p_DC) / (2.0f * f);
    if (!(m > 0.0f && f - m > 0.0f && p_BC * p_BC - m * m > 0.0f)) return;
    x = (f - m) / f;
    y = std::sqrt(p_BC * p_BC - m * m) / f;
  } else if (p_modeDefinition == 1) {
    const auto projete = [&](const t_vect3& P) { return contour->Projeter_Point3d_Sur_PlanRef(P); };
    const t_vect2 B0 = projete(pointDepuisCoin(*coin.bordB, coin.coinAuDebutB, p_AB));
    const t_vect2 B1 = projete(pointDepuisCoin(*coin.bordB, coin.coinAuDebutB, p_AB + 0.001f));
    const t_vect2 D0 = projete(pointDepuisCoin(*coin.bordD, coin.coinAuDebutD, p_AD));
    const t_vect2 D1 = projete(pointDepuisCoin(*coin.bordD, coin.coinAuDebutD, p_AD + 0.001f));
    t_vect2 uB = difference2d(B0, B1), uD = difference2d(D0, D1);
    normerVect2(uB);
    normerVect2(uD);
    // Each edge's parallel lies on the sail's side of it, towards the other
    // edge: which quarter turn that is depends on how the zone plane faces.
    const auto versAutreBord = [](const t_vect2& u, const t_vect2& origine, const t_vect2& autre) {
      const t_vect2 n = perpendiculaire2d(u, true);
      return produitScalaire2d(n, difference2d(origine, autre)) < 0.0f ? multScalaire2d(n, -1.0f) : n;
    };
    const t_vect2 decB = multScalaire2d(versAutreBord(uB, B0, D0), p_BC);
    const t_vect2 decD = multScalaire2d(versAutreBord(uD, D0, B0), p_DC);
    t_vect2 I;
    if (!intersectionDroites2d(somme2d(B0, decB), uB, somme2d(D0, decD), uD, I)) I = milieu2d(D0, B0);
    const float l = distance2d(D0, B0);
    if (l <= 0.0f) return;
    t_vect2 u = difference2d(D0, B0);
    normerVect2(u);
    x = produitScalaire2d(difference2d(D0, I), u) / l;
    y = distanceSigneePointDroite2d(I, D0, B0) / l;
    if (tack) y = -y;
  } else {
    return;
  }

  // Walk C until it lies at BC from B and DC from D, each step smaller.
  enum class t_pas { aucun, xPlus, xMoins, yPlus, yMoins } dernier = t_pas::aucun;
  const float s = p_paramPositionnementPtIntermediaire == 1 ? -1.0f : 1.0f;
  float pas = kPasInitial;
  for (int iteration = 0; iteration < kIterationsMax; ++iteration) {
    courbe.Depl_PointControle_adim(id, {x, tack ? y * s : -y * s});
    float bc = 0.0f, dc = 0.0f;
    int cote = 0;
    c.GetPositionPtCutAway(bc, dc, cote);
    if (std::fabs(bc - p_BC) < kToleranceCutAway && std::fabs(dc - p_DC) < kToleranceCutAway) break;
    if (p_BC < bc && p_DC < dc) {
      if (dernier == t_pas::yPlus) pas /= 2.0f;
      y -= pas;
      dernier = t_pas::yMoins;
    } else if (p_BC < bc) {
      if (dernier == t_pas::xMoins) pas /= 2.0f;
      x += pas;
      dernier = t_pas::xPlus;
    } else if (p_DC < dc) {
      if (dernier == t_pas::xPlus) pas /= 2.0f;
      x -= pas;
      dernier = t_pas::xMoins;
    } else {
      if (dernier == t_pas::yMoins) pas /= 2.0f;
      y += pas;
      dernier = t_pas::yPlus;
    }
    pas *= 0.95f;
  }
  c.invalider();
}
