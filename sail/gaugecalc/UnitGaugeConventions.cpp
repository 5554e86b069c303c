/*
 * Holds the steps that the gauge computations share. A computation looks up its curves by name,
 * obtains geodesics and checks their ends, cuts curves at the points found, and hands the
 * resulting marks to one function that stores them with the action. Marks and stored action
 * outputs are matched by name and by position, so the order in which a caller fills its marks must
 * agree with the position lists it passes. The geometric helpers change nothing in the gauge
 * parameters; the recording function and the point association write to them.
 */
#include "sail/gaugecalc/UnitGaugeConventions.h"

#include "geometry/vectors/VectorMath.h"

#include <algorithm>
#include <cmath>

bool enregistrerCalcul(t_gaugeParameters& g, t_typeActionGauge p_type, const t_array_strings& p_inputs,
                       const t_array_strings& p_outputs, const t_marquesCalcul& p_marques,
                       const std::vector<int>& p_sortiesPoints, const std::vector<int>& p_sortiesCourbes,
                       int p_idActionToUpdate) {
  if (p_idActionToUpdate < 0) {
    // The action first: a name the file cannot hold refuses it before any
    // mark is appended.
    g.actions().AddAction(p_type, p_inputs, p_outputs);
    for (const auto& p : p_marques.points) g.markagesPoints().SET_element(g.markagesPoints().Count(), p);
    for (const auto& c : p_marques.courbes) g.markagesCourbes().SET_element(g.markagesCourbes().Count(), c);
    return true;
  }
  // Update path: an index past the last action is refused before its outputs are read.
  if (p_idActionToUpdate >= g.actions().Count()) return false;
  const t_array_strings stockees = g.actions().getOutputTab(p_idActionToUpdate);
  // Turns output positions into record indices through the stored names, not the new ones, since a
  // record still bears its old name until it is replaced. Both lists are resolved before the first
  // write, so a position past the outputs or a name that no longer exists leaves the action and
  // the marks as they were.
  auto localiser = [&stockees](const std::vector<int>& positions, auto&& indexDe, std::vector<int>& indices) {
    for (const int k : positions) {
      if (k >= static_cast<int>(stockees.size())) return false;
      const int i = indexDe(stockees[static_cast<std::size_t>(k)]);
      if (i < 0) return false;
      indices.push_back(i);
    }
    return true;
  };
  std::vector<int> indicesPoints;
  std::vector<int> indicesCourbes;
  if (!localiser(p_sortiesPoints, [&g](const std::string& n) { return g.markagesPoints().Get_indexPoint(n); },
                 indicesPoints) ||
      !localiser(p_sortiesCourbes, [&g](const std::string& n) { return g.markagesCourbes().Get_indexCourbe(n); },
                 indicesCourbes)) {
    return false;
  }
  g.actions().ReplaceAction(p_idActionToUpdate, p_type, p_inputs, p_outputs);
  // Index k pairs the k-th resolved record with the k-th new mark. The loop stops at the shorter
  // list, so a surplus on either side is ignored.
  for (std::size_t k = 0; k < indicesPoints.size() && k < p_marques.points.size(); ++k)
    g.markagesPoints().SET_element(indicesPoints[k], p_marques.points[k]);
  for (std::size_t k = 0; k < indicesCourbes.size() && k < p_marques.courbes.size(); ++k)
    g.markagesCourbes().SET_element(indicesCourbes[k], p_marques.courbes[k]);
  return true;
}

bool geodesiqueAcceptee(const t_polygone_3d* p_geo, const t_vect3& p_a, const t_vect3& p_b, float p_diviseur) {
  if (!p_geo || p_geo->Count() < 2) return false;
  // Squared distances are compared, which spares the roots, so the divisor is squared too. With
  // |AB| = 5 and a divisor of 100 the limit is 25 / 10000 = 0.0025, an end gap of 0.05. When A and
  // B coincide the limit is 0 and both ends must match exactly.
  const float seuil = distance3dCarre(p_a, p_b) / (p_diviseur * p_diviseur);
  return distance3dCarre((*p_geo)[0], p_a) <= seuil && distance3dCarre((*p_geo)[p_geo->Count() - 1], p_b) <= seuil;
}

std::unique_ptr<t_polygone_3d> geodesiqueGauge(t_gaugeParameters& g, const t_vect3& p_a, const t_vect3& p_b) {
  t_planTravailGauge* plan = g.planDeCoupeTempRef();
  if (!plan) return nullptr;
  auto geo = plan->nouvelleRecherche()->geodesic(p_a, p_b);
  if (!geodesiqueAcceptee(geo.get(), p_a, p_b)) return nullptr;
  return geo;
}

std::optional<std::pair<t_vect3, int>> couperEnTravers(const t_polygone_3d& p_polyligne, const t_vect3& p_point,
                                                       const t_vect3& p_t) {
  t_vect3 u{0, 0, 1};
  // The plane needs two directions at right angles to p_t, built from a helper axis. Z serves
  // unless p_t runs along it, where the cross product vanishes and could not be made unit; Y then
  // takes its place. For p_t = (0,0,1), q becomes (1,0,0) and u becomes (0,-1,0).
  if (normeVect3(produitVectoriel3d(u, p_t)) < 1e-6f) u = {0, 1, 0};
  const t_vect3 q = unitaire(produitVectoriel3d(u, p_t));
  u = unitaire(produitVectoriel3d(q, p_t));
  t_res_idpoly3d res;
  p_polyligne.IntersectionPlanVecteurs(p_point, u, q, res);
  // Several cuts give no way to tell which one is meant, so they count as none.
  if (res.nombre != 1) return std::nullopt;
  return std::make_pair(res.point[0], res.indice[0]);
}

std::optional<t_polygone_3d> sousCourbeEntrePoints(const t_polygone_3d* p_r, const t_vect3& p_a, const t_vect3& p_b) {
  if (!p_r || p_r->Count() < 2) return std::nullopt;
  const t_polygone_3d& r = *p_r;
  const int n = r.Count();
  int a = -1;
  int b = -1;
  bool insererA = false;
  bool insererB = false;
  // One walk places A first and B on a later segment. A point goes to the first segment at least
  // as long as its distance from that segment's start, which presumes the point lies on the
  // polyline. a is the vertex after A and b the vertex before B. With vertices at 0, 10, 20, 30 on
  // a line, A at 4 and B at 25, a = 1 and b = 2, and the piece is 4, 10, 20, 25.
  for (int i = 0; i + 1 < n && b < 0; ++i) {
    const float s = distance3dCarre(r[i], r[i + 1]);
    if (a < 0) {
      if (s >= distance3dCarre(p_a, r[i])) {
        a = i + 1;
        // A is added separately only when it is not already the vertex the piece starts with, so
        // that no point is doubled.
        insererA = !egaliteVect3(p_a, r[i + 1]);
      }
    } else if (s >= distance3dCarre(p_b, r[i])) {
      b = i;
      insererB = !egaliteVect3(p_b, r[i]);
    }
  }
  if (a < 0) {
    if (distance3dCarre(r[0], p_a) < 1e-9f) a = 0;
    else if (distance3dCarre(r[n - 1], p_a) < 1e-9f) a = n - 1;
  }
  // B can still be unplaced here, for instance when A took the last segment and the walk ended
  // before testing B. Only the two ends of the polyline are then tried, within a squared distance
  // of 1e-9.
  if (b < 0) {
    if (distance3dCarre(r[n - 1], p_b) < 1e-9f) b = n - 1;
    else if (distance3dCarre(r[0], p_b) < 1e-9f) b = 0;
  }
  if (a < 0 || b < 0) return std::nullopt;
  t_polygone_3d piece;
  if (insererA) piece.ajouter(p_a);
  if (b >= a) {
    for (int i = a; i <= b; ++i) piece.ajouter(r[i]);
  } else {
    // B at the start and A further on: from A back to the start. An A put
    // in before r[a] starts back from the point before it.
    for (int i = insererA ? a - 1 : a; i >= b; --i) piece.ajouter(r[i]);
  }
  if (insererB) piece.ajouter(p_b);
  return piece;
}

std::pair<t_markageCourbe, t_markageCourbe> piecesCourbe(const t_markageCourbe& p_r, const t_vect3& p_x,
                                                        int p_segment, const std::string& p_nomPoint,
                                                        const std::string& p_nom1, const std::string& p_nom2,
                                                        TColor p_couleur) {
  // Sets the fields common to both pieces. Each gets its own list of associated points, so adding
  // a name to one piece does not touch the other.
  auto piece = [&](const std::string& nom, const std::string& dep, const std::string& arr) {
    t_markageCourbe c;
    c.Nom = nom;
    c.NomPointDep = dep;
    c.NomPointArr = arr;
    c.NomsPointsAssocies = std::make_shared<std::vector<std::string>>(std::vector<std::string>{dep, arr});
    c.NomCourbeParent = p_r.Nom;
    c.Dessiner = false;
    c.AfficherNomCourbe = false;
    c.Color = p_couleur;
    c.IsCourbeSurMoule = p_r.IsCourbeSurMoule;
    return c;
  };
  std::pair<t_markageCourbe, t_markageCourbe> pieces{piece(p_nom1, p_r.NomPointDep, p_nomPoint),
                                                     piece(p_nom2, p_nomPoint, p_r.NomPointArr)};
  if (!p_r.Polygone || p_r.Polygone->Count() == 0) return pieces;
  const t_polygone_3d& r = *p_r.Polygone;
  const int n = r.Count();
  // The upper bound is the last segment, n - 2, or 0 for a single point, so r[i] exists. With four
  // vertices and segment 1 the pieces are r0, r1, X and X, r2, r3: both hold the cut point, so
  // they join without a gap.
  const int i = std::clamp(p_segment, 0, std::max(n - 2, 0));
  auto premiere = std::make_shared<t_polygone_3d>();
  for (int k = 0; k <= i; ++k) premiere->ajouter(r[k]);
  premiere->ajouter(p_x);
  auto seconde = std::make_shared<t_polygone_3d>();
  seconde->ajouter(p_x);
  for (int k = i + 1; k < n; ++k) seconde->ajouter(r[k]);
  pieces.first.Polygone = std::move(premiere);
  pieces.second.Polygone = std::move(seconde);
  return pieces;
}

namespace {

// One of the three checks of geodesiqueHorsVoile, at point p of direction
// t; e is the sail's reference direction.
bool pointHorsTranche(const t_voileGauge& p_voile, const t_polygone_3d& p_contour, const t_vect3& p,
                      const t_vect3& t, const t_vect3& e) {
  const t_vect3 v = produitVectoriel3d(t, e);
  // For a unit t this is the part of e at right angles to t, so q lies in the plane across the
  // geodesic and gives the section a constant sense.
  const t_vect3 q = unitaire(produitVectoriel3d(v, t));
  t_res_idpoly3d res;
  // The plane is passed by its coefficients: normal t, and constant -t.p so that it goes through
  // p.
  p_contour.IntersectionPlan(q, res, t.x, t.y, t.z, -produitScalaire3d(t, p));
  if (res.nombre < 2) return false;
  const t_vect3 e1 = res.point[0];
  const t_vect3 e2 = res.point[1];
  t_vect3 w = difference3d(e1, e2);
  // The two contour points may come in either order; w is turned to agree with q so that the
  // section's direction does not depend on it.
  if (produitScalaire3d(q, w) < 0) w = multScalaire3d(w, -1);
  // When both contour points coincide, w has no direction to make unit, and v stands in.
  const t_vect3 direction = normeVect3(w) > 1e-5f ? unitaire(produitVectoriel3d(t, w)) : v;
  const auto tranche = p_voile.trancheMoule(e1, e2, direction);
  if (!tranche || tranche->Count() < 2) return false;
  const t_polygone_3d& s = *tranche;
  const int m = s.trouveIndicePointPlusProche(p);
  t_vect3 ts = s.TrouveTgteAtIndice(m, 0.001f);
  const t_vect3 ecart = difference3d(s[m], p);
  const bool loin = distance3dCarre(s[m], p) > 1e-5f;
  // ecart runs from the section's nearest point to p. At the first point, going against the
  // tangent means p lies before the section's start; at the last point, going along it means p
  // lies past the end.
  if (m == 0) return loin && produitScalaire3d(ecart, ts) < 0;
  if (m == s.Count() - 1) return loin && produitScalaire3d(ecart, ts) > 0;
  // Inside the section the tangent's sense is irrelevant, so it is turned towards p. A gap within
  // 45 degrees of the tangent runs mainly along the section, as it can between two of its
  // vertices, and does not count as lying aside.
  if (produitScalaire3d(ecart, ts) < 0) ts = multScalaire3d(ts, -1);
  if (angleVecteurs3d(ecart, ts) <= kPi / 4) return false;
  return loin;
}

}  // namespace

bool geodesiqueHorsVoile(const t_voileGauge& p_voile, const t_polygone_3d& p_geo) {
  if (p_geo.Count() < 3) return false;
  const t_triangle tri = p_voile.triangle();
  t_vect3 e = difference3d(tri.amure, tri.ecoute);
  // A reference direction pointing the same way as the geodesic's first step would make the cross
  // product with the tangent vanish, so another side of the triangle is taken.
  if (std::abs(angleVecteurs3d(e, difference3d(p_geo[0], p_geo[1]))) < 1e-4f) e = difference3d(tri.amure, tri.drisse);
  e = unitaire(e);
  const t_polygone_3d contour = p_voile.contourMoule();
  for (int j = 1; j <= 3; ++j) {
    const t_vect3 p = p_geo.PointaRel(static_cast<float>(j) / 4);
    // The tangent is read at the vertex nearest p, since p itself generally falls between
    // vertices.
    const t_vect3 t = unitaire(p_geo.TrouveTgteAtIndice(p_geo.trouveIndicePointPlusProche(p), 0.001f));
    if (pointHorsTranche(p_voile, contour, p, t, e)) return true;
  }
  return false;
}

void associerPoint(t_gaugeParameters& g, const std::string& p_nomCourbe, const std::string& p_nomPoint) {
  const int i = g.markagesCourbes().Get_indexCourbe(p_nomCourbe);
  if (i < 0) return;
  t_markageCourbe c = g.markagesCourbes().GET_element(i);
  // The push at the end relies on this local record sharing its list with the stored one. Only a
  // list created here has to be written back.
  if (!c.NomsPointsAssocies) {
    c.NomsPointsAssocies = std::make_shared<std::vector<std::string>>();
    g.markagesCourbes().SET_element(i, c);
  }
  auto& noms = *c.NomsPointsAssocies;
  if (std::find(noms.begin(), noms.end(), p_nomPoint) == noms.end()) noms.push_back(p_nomPoint);
}

t_markageCourbe courbeNommee(const t_gaugeParameters& g, const std::string& p_nom, bool& p_manque) {
  t_markageCourbe c = g.markagesCourbes().GetMarkageCourbe(p_nom, p_manque);
  // Callers go on with a missing curve, and piecesCourbe copies this name as the parent of the
  // pieces, so the default record must bear it.
  if (p_manque) c.Nom = p_nom;
  return c;
}

t_markagePoint nouveauPoint(const std::string& p_nom, const t_vect3& p_position, bool p_dessiner, TColor p_couleur) {
  t_markagePoint p;
  p.Nom = p_nom;
  p.Position = p_position;
  p.Dessiner = p_dessiner;
  p.Color = p_couleur;
  return p;
}
