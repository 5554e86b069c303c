/*
 * Flattens a sail into developed strips and reads the shape of its edges from them, before and
 * after broadseaming. The first calculation slices the root zone with geodesic seams, rebuilds it,
 * develops the strips and chains them flat; the two side edges are then collected, cleaned,
 * straightened onto an axis and measured at regular stations. The second lays one seam near each
 * of the four edges and develops the band between seam and edge. Both work on a cutting plan they
 * create, whose zone tree holds the seams. In the first, seams must all be added before the
 * rebuild, and the rebuild must come before strips are read.
 */
#include "seams/plan/UnitCalcPincesAPlat.h"

#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"
#include "platform/system/Dialogs.h"
#include "geometry/curves/kv_Courbe.h"
#include "seams/devlists/kv_BandeEntrePolylignes.h"
#include "seams/geodesic/kv_coutureGeo.h"
#include "seams/plan/kv_PlanDeCoupe.h"
#include "seams/ports/InterfaceFabriqueArbreZones.h"
#include "seams/ports/InterfaceTranchesZone.h"
#include "surface/ports/InterfaceVoile.h"
#include "surface/shape/kv_elements_shape.h"
#include "surface/shape/kv_skeleton.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

namespace {

t_vect2 pointBande(const t_ImageBase& p_bande, int p_indice) { return p_bande.get_XY(p_indice); }

// The seam indices lie on the strip's outline run.
bool indicesValides(const t_ImageBase& p_bande) {
  // These are the five indices collecterBord reads. A strip without points gives n = 0 and fails
  // on the first of them, so the modulo by n in rang is not reached with zero.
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
  // Coincident seam ends give no direction to turn, so the strip keeps its orientation.
  if (distance2dCarre(h1, h2) <= 0.0f) return;
  // The target lies one unit from the first upper end along x, to the left for horizontal strips
  // and to the right for vertical ones; from h1 = (5, 2) that is (4, 2) or (6, 2).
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
  // The lower ends are read again because the translation has moved the strip; the indices in pc
  // stay good, the coordinates do not.
  const t_vect2 b1 = pointBande(pv_bande, pc.point1_bas);
  const t_vect2 b2 = pointBande(pv_bande, pc.point2_bas);
  // The turn needs two directions from b1, one to b2 and one to h2. If either point coincides with
  // b1 the turn is skipped and the strip is placed by translation alone.
  if (distance2dCarre(b1, b2) > 0.0f && distance2dCarre(b1, h2) > 0.0f) pv_bande.Rotation3pts(b1, b2, h2);
  // The two seams can differ in flat length, so the final shift is taken from their middles, which
  // shares the difference between both ends. It must follow the turn, which changes the lower
  // middle.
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

// Follows one side of the chained strips from the lower seam to the upper one, strip after strip.
// The flag tells which lower end the first strip starts from; after that, the upper end reached
// decides the lower end at which the next strip is entered.
t_polygone_2d collecterBord(const std::vector<const t_ImageBase*>& p_bandes, bool p_depuisPoint2) {
  t_polygone_2d bord;
  bool depuis2 = p_depuisPoint2;
  for (const t_ImageBase* b : p_bandes) {
    // A strip that cannot be walked ends the edge, since later strips would have nothing to join;
    // what was collected so far is returned.
    if (b == nullptr || !indicesValides(*b)) break;
    const t_indice_points_coutures pc = b->points_coutures();
    const int n = b->DerPtContour() + 1;
    const int s = depuis2 ? pc.point2_bas : pc.point1_bas;
    // The walk leaves the lower seam: it goes the way that does not reach
    // the seam's middle before an upper end.
    const int premierHaut = std::min(rang(pc.point1_haut, s, 1, n), rang(pc.point2_haut, s, 1, n));
    // Take n = 8 with lower seam 0, 1, 2 and upper ends point2 = 4, point1 = 6. From 0, the middle
    // has rank 1 and the first upper end rank 4, so the walk goes backwards: 0, 7, 6. From 2, the
    // middle has rank 7 and the first upper end rank 2, so it goes forwards: 2, 3, 4.
    const int pas = (pc.pointmid_bas != s && rang(pc.pointmid_bas, s, 1, n) < premierHaut) ? -1 : 1;
    // Strips are placed by their seam middles, so their corners need not meet. The whole side is
    // shifted to start where the edge ended: corner (3, 5) after an edge ending at (2.8, 5) gives
    // (-0.2, 0). The joint point is thus entered twice, and nettoyerBord removes the double.
    const t_vect2 decalage =
        bord.Count() == 0 ? t_vect2{} : difference2d(pointBande(*b, s), bord.dernier());
    int i = s;
    for (int k = 0; k <= n; ++k) {
      bord.Ajouter(somme2d(pointBande(*b, i), decalage));
      // The start does not stop the walk even when it is itself an upper end. The upper indices
      // are valid, so one is met after a full turn at the latest, and i still holds it when the
      // loop is left.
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
    // The comparison is with the last point kept, not the last point read, so many tiny steps
    // cannot vanish together: at 0, 0.6 and 1.2 times the limit distance, the second is dropped
    // and the third kept. The constant is a squared distance, like the value compared.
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

// Moves the first point to the origin and turns the edge so that its chord lies along the
// direction, without changing its shape or size.
t_polygone_2d redresserBord(const t_polygone_2d& p_bord, const t_vect2& p_direction) {
  if (p_bord.Count() == 0) return p_bord;
  const t_vect2 o = p_bord.GET_element(0);
  const t_vect2 corde = difference2d(o, p_bord.dernier());
  float c = 1.0f, s = 0.0f;
  // Without a chord, as for a single point or an edge ending where it starts, the angle is
  // undefined; cosine 1 and sine 0 then leave the translation alone.
  if (normeVect2(corde) > 0.0f) {
    // Angle from the chord to the direction.
    const float a = std::atan2(produitVectoriel2d(corde, p_direction), produitScalaire2d(corde, p_direction));
    // For a chord (1, 0) and direction (0, 1) the angle is a quarter turn, so c = 0 and s = 1, and
    // the point (1, 0) goes to (0, 1). Neither vector has to be of unit length, because atan2 uses
    // just their ratio.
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
  // A perpendicular or null vector counts as positive, so the result is never 0 and can be used
  // directly as a sign.
  return produitScalaire2d(p_vecteur, p_reference) < 0.0f ? -1 : 1;
}

// Mirrors the edge in place, axis 0 being x and 1 being y. On a straightened edge the callers
// negate the axis across the chord, so both ends stay where they are and only the side of the
// bulge changes.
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
  // Fewer than two points give no chord, and fewer than two slices no inner station; both return
  // an empty list.
  if (p_bord.Count() < 2 || p_nbTranches < 2) return r;
  const t_vect2 a = p_bord.GET_element(0);
  const t_vect2 corde = difference2d(a, p_bord.dernier());
  for (int k = 1; k < p_nbTranches; ++k) {
    // Stations divide the chord, not the curve: a chord from (0, 0) to (0, 8) with 4 slices has
    // them at y = 2, 4 and 6. Both ends are left out, as the edge meets its chord there.
    const t_vect2 station = somme2d(a, multScalaire2d(corde, static_cast<float>(k) / static_cast<float>(p_nbTranches)));
    t_res_idpoly res;
    intersectionDroitePoly(p_bord, station, p_direction, res);
    if (p_avantPinces) {
      // In this mode every station yields a segment, of zero length when nothing is crossed, so
      // entry k - 1 belongs to station k. In the other mode a station without exactly one crossing
      // is left out, and the position in the list no longer tells the station.
      const t_vect2 fin = res.nombre >= 1 ? res.point[0] : station;
      r.Ajouter(std::make_unique<t_polygone_2d>(std::vector<t_vect2>{station, fin}));
    } else if (res.nombre == 1) {
      r.Ajouter(std::make_unique<t_polygone_2d>(std::vector<t_vect2>{station, res.point[0]}));
    }
  }
  return r;
}

namespace {

void signaler(const std::string& p_message) { dialogs().showMessage(p_message); }

// The crossings of the plane line through a and b with the zone's
// projected outline, ordered from a towards b, when there are exactly two.
std::optional<t_res_idpoly> croisementDouble(t_interfaceNoeudZone& p_zone, const t_vect2& a, const t_vect2& b) {
  t_res_idpoly res;
  intersectionDroitePoly(p_zone.Getcontour().Getpolygone_projete(), a, difference2d(a, b), res);
  // The line is not limited to the stretch between a and b. One that crosses a hollow outline four
  // times is refused like one that misses it, because a seam needs one unambiguous pair of ends.
  if (res.nombre != 2 || !res.inter_Ok) return std::nullopt;
  return res;
}

// Adds to the zone a geodesic seam along the plane line through the
// projections of A and B when it crosses the zone's outline twice.
bool ajouterCoutureGeo(t_interfaceNoeudZone& p_zone, t_interfaceTranchesZone& p_tranches, const t_vect3& A,
                       const t_vect3& B) {
  t_contour_zone& c = p_zone.Getcontour();
  const std::optional<t_res_idpoly> res =
      croisementDouble(p_zone, c.Projeter_Point3d_Sur_PlanRef(A), c.Projeter_Point3d_Sur_PlanRef(B));
  // The zone is left untouched here. The callers ignore the result and go on, so the slicing has
  // one seam fewer instead of failing.
  if (!res) return false;
  auto couture = std::make_unique<t_couture_Geo>(&p_zone, *res, 0.0f, t_dispoContraintes{}, false, false, false, 0);
  // The rebuild places the ends by their constraints: they keep these ends.
  couture->MAJDispoContraintesSelonPositionCourante();
  p_tranches.ajouter_couture(p_zone, std::move(couture));
  return true;
}

// Call it once after the last seam has been added: everything is invalidated first, then rebuilt,
// and strips are counted and developed from the rebuilt zone.
void reconstruire(t_interfaceNoeudZone& p_zone) {
  p_zone.invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
  p_zone.reconstruireZone(t_type_invalidation::INVALIDE_ALL, false, t_mode_reconstruction::MR_ALL, nullptr);
}

t_polygone_3d inverse3d(const t_polygone_3d& p) {
  t_polygone_3d r;
  for (int i = p.Count() - 1; i >= 0; --i) r.ajouter(p[i]);
  return r;
}

// The zone's strips developed along their seams and chained; the chain
// stops at the first strip that does not develop (said once).
std::vector<std::unique_ptr<t_ImageBase>> bandesChainees(t_interfaceNoeudZone& p_zone,
                                                         t_interfaceTranchesZone& p_tranches, bool p_horizontal,
                                                         const t_polygone_3d* p_polyPremiere,
                                                         const t_polygone_3d* p_polyDerniere) {
  std::vector<std::unique_ptr<t_ImageBase>> bandes;
  const int n = p_tranches.NbPanneaux(p_zone);
  // The outer edge lines go to the first and the last strip; a zone with a single strip receives
  // both.
  for (int v = 0; v < n; ++v) {
    std::unique_ptr<t_ImageBase> L = p_tranches.PanneauDeveloppeSelonCoutures(
        p_zone, v, v == 0 ? p_polyPremiere : nullptr, v == n - 1 ? p_polyDerniere : nullptr);
    if (!L) {
      signaler("Slice flattening: strip " + std::to_string(v + 1) + " of " + std::to_string(n) +
               " does not develop; the edges stop below it");
      // Each strip is placed against the one before it, so a missing one leaves its followers
      // without a seam to rest on.
      break;
    }
    if (v == 0) {
      orienterPremiereBande(*L, p_horizontal);
    } else {
      // bandes cannot be empty here: a later strip is reached when every earlier one was developed
      // and stored.
      placerBandeSurPrecedente(*L, *bandes.back());
    }
    bandes.push_back(std::move(L));
  }
  return bandes;
}

// Borrowed pointers for collecterBord, good as long as the owning vector keeps its strips.
std::vector<const t_ImageBase*> vue(const std::vector<std::unique_ptr<t_ImageBase>>& p_bandes) {
  std::vector<const t_ImageBase*> r;
  for (const auto& b : p_bandes) r.push_back(b.get());
  return r;
}


// The piece of the closed outline between the points nearest to A and B,
// the shorter way round, cleaned of coincident points; A and B themselves
// when fewer than two remain.
t_polygone_3d morceauContour(const t_polygone_3d& p_contour, const t_vect3& A, const t_vect3& B) {
  // The repeated closing point is left out of the count, otherwise the walk round the outline
  // would meet the same place at two indices.
  const int n = p_contour.Count() > 1 && egaliteVect3(p_contour[0], p_contour[p_contour.Count() - 1])
                    ? p_contour.Count() - 1
                    : p_contour.Count();
  t_polygone_3d r;
  if (n >= 2) {
    const auto proche = [&](const t_vect3& P) {
      int iMin = 0;
      for (int i = 1; i < n; ++i) {
        if (distance3dCarre(p_contour[i], P) < distance3dCarre(p_contour[iMin], P)) iMin = i;
      }
      return iMin;
    };
    const int a = proche(A), b = proche(B);
    // Shorter is counted in points, not in length. With n = 10, a = 8 and b = 1, the forward count
    // is 3 against 7, so the walk is 8, 9, 0, 1; from 1 to 8 it is 7 against 3 and runs 1, 0, 9,
    // 8. A tie goes forwards.
    const int avant = ((b - a) % n + n) % n;
    const int pas = avant <= n - avant ? 1 : -1;
    for (int i = a;; i = ((i + pas) % n + n) % n) {
      if (r.Count() == 0 || !egaliteVect3(r[r.Count() - 1], p_contour[i])) r.ajouter(p_contour[i]);
      if (i == b) break;
    }
  }
  // Reached when both points have the same nearest outline point, for instance. The exact A and B
  // are then used, so the strip still gets a bounding line of two points.
  if (r.Count() < 2) {
    r = t_polygone_3d();
    r.ajouter(A);
    r.ajouter(B);
  }
  return r;
}

// Edge 2 of a symmetric sail, from the half beside its centre seam: a
// second plan cut by a parabolic seam along the vertical through the middle
// of the zone's corners, its branch B sliced from the centre seam to the
// leech and chained. Empty when the centre seam cannot be laid.
t_polygone_2d bordDemiVoile(t_interfaceVoile* p_voile, t_interfaceFabriqueArbreZones& p_fabrique,
                            t_interfaceTranchesZone& p_tranches, bool p_horizontal, int p_nbTranches,
                            const t_Contour& p_bords) {
  // This plan belongs to the function and goes with it on return, so the centre cut and its slices
  // do not appear in the plan handed to the caller.
  auto plan = std::make_unique<t_plan_de_coupe>(p_voile, kPlanPanneaux, p_fabrique);
  t_interfaceNoeudZone* racine = plan->arbre_zones();
  if (racine == nullptr) return {};
  t_contour_zone& c = racine->Getcontour();
  const t_cadre f = c.Getcoins_projete().cadre();
  t_res_idpoly res;
  intersectionDroitePoly(c.Getpolygone_projete(), {(f.minX + f.MaxX) / 2, (f.minY + f.MaxY) / 2}, {0, 1}, res);
  if (!res.inter_Ok) return {};
  auto centre = std::make_unique<t_couture>(racine, res, 0.0f, 0, t_dispoContraintes{}, false, false, false, 0);
  centre->MAJDispoContraintesSelonPositionCourante();
  // The seam is needed again after it is handed over, so a plain pointer is kept. The overlap is
  // also read beforehand, because the arguments of one call have no fixed order of evaluation and
  // centre may already be emptied.
  t_couture* coutureCentre = centre.get();
  const float recou = centre->Getrecouvrement();
  p_tranches.Couper_Zone(*racine, std::move(centre), recou);
  racine->invalider(t_type_invalidation::INVALIDE_COUTURES, nullptr, t_propagation_invalidation::PI_ALL);
  racine->reconstruireZone(t_type_invalidation::INVALIDE_COUTURES, false, t_mode_reconstruction::MR_ALL, nullptr);
  // The branch is looked up after the cut and the rebuild. A null branch passes through the cast
  // as null and ends the calculation with an empty edge.
  auto* branche = dynamic_cast<t_interfaceNoeudZone*>(racine->f_branche_b());
  if (branche == nullptr) return {};
  p_tranches.SetidMaillageUtilisePourCalculPince(*branche, 1);
  // A copy, so the centre line used for the slices and for the outer pieces stays the same while
  // branch B is sliced and rebuilt.
  const t_polygone_3d centre3d = coutureCentre->Getpolygone3d();
  if (centre3d.Count() < 2) return {};
  for (int k = 1; k < p_nbTranches; ++k) {
    const float t = static_cast<float>(k) / static_cast<float>(p_nbTranches);
    // Each slice joins the same fraction of the centre seam and of the leech: with 4 slices, 0.25,
    // 0.5 and 0.75.
    ajouterCoutureGeo(*branche, p_tranches, centre3d.PointaRel(t), p_bords.Pt_Chute_a(t));
  }
  reconstruire(*branche);

  const t_polygone_3d& contour = branche->contour_Non_Flat_zone().polygone();
  // Taken from the centre seam to the leech, the way the strip's seams run.
  const t_polygone_3d bas = morceauContour(contour, centre3d[0], p_bords.Pt_Chute_a(0));
  const t_polygone_3d haut = morceauContour(contour, centre3d[centre3d.Count() - 1], p_bords.Pt_Chute_a(1));
  std::vector<std::unique_ptr<t_ImageBase>> bandes = bandesChainees(*branche, p_tranches, p_horizontal, &bas, &haut);
  if (bandes.empty()) return {};
  // The first strip's upper seam on the X axis, keeping its sense; the
  // others follow it.
  t_ImageBase& premiere = *bandes.front();
  const t_indice_points_coutures pc = premiere.points_coutures();
  const t_vect2 h1 = premiere.get_XY(pc.point1_haut), h2 = premiere.get_XY(pc.point2_haut);
  if (distance2dCarre(h1, h2) > 0.0f) {
    premiere.Rotation3pts(h1, h2, somme2d(h1, t_vect2{h2.x < h1.x ? -1.0f : 1.0f, 0.0f}));
    // Turning the first strip breaks the chain, so every other strip is placed again, in order,
    // each on the one already corrected.
    for (std::size_t i = 1; i < bandes.size(); ++i) placerBandeSurPrecedente(*bandes[i], *bandes[i - 1]);
  }
  return nettoyerBord(collecterBord(vue(bandes), true));
}

}  // namespace

void calculerPlanDePinceBeforeBroadseaming(t_interfaceVoile* p_voile, t_interfaceFabriqueArbreZones& p_fabrique,
                                           t_interfaceTranchesZone& p_tranches,
                                           std::unique_ptr<t_plan_de_coupe>& pv_plan, t_polygone_2d& pv_bord1,
                                           bool p_horizontal, int p_nbTranches, t_liste_polygone_2d& pv_coutures,
                                           t_liste_polygone_2d& pv_contours, t_liste_polygone_2d& pv_profondeurs2,
                                           t_liste_polygone_2d& pv_profondeurs1, t_polygone_2d& pv_bord2) {
  // The plan and both depth lists are emptied even without a sail. The edges, seams and outlines
  // are cleared after that test, so with a null sail they keep what the caller passed.
  pv_plan.reset();
  pv_profondeurs1.vider();
  pv_profondeurs2.vider();
  if (p_voile == nullptr) return;
  pv_bord1.vider();
  pv_bord2.vider();
  pv_coutures.vider();
  pv_contours.vider();
  const t_skeleton* squelette = p_voile->skeleton();
  auto plan = std::make_unique<t_plan_de_coupe>(p_voile, kPlanPanneaux, p_fabrique);
  t_interfaceNoeudZone* racine = plan->arbre_zones();
  // Without a zone tree or skeleton the caller still receives the plan, with all the result lists
  // empty.
  if (racine == nullptr || squelette == nullptr) {
    pv_plan = std::move(plan);
    return;
  }
  p_tranches.SetidMaillageUtilisePourCalculPince(*racine, 1);

  const t_Contour& bords = squelette->contour();
  for (int k = 1; k < p_nbTranches; ++k) {
    const float t = static_cast<float>(k) / static_cast<float>(p_nbTranches);
    if (p_horizontal) {
      ajouterCoutureGeo(*racine, p_tranches, bords.Pt_Guindant_a(t), bords.Pt_Chute_a(t));
    } else {
      // Vertical strips are cut by seams from the head to the foot, horizontal ones by seams from
      // the luff to the leech, at the same fraction of both edges.
      ajouterCoutureGeo(*racine, p_tranches, bords.Pt_Corne_a(t), bords.Pt_Bordure_a(t));
    }
  }
  reconstruire(*racine);

  // Vertical strips run from the luff to the leech: the outer ones are
  // bounded by those edges, taken from head to foot as the seams run.
  std::optional<t_polygone_3d> guindant, chute;
  if (!p_horizontal) {
    guindant = inverse3d(bords.Polygone_guindant());
    chute = inverse3d(bords.Polygone_chute());
  }
  const std::vector<std::unique_ptr<t_ImageBase>> bandes =
      bandesChainees(*racine, p_tranches, p_horizontal, guindant ? &*guindant : nullptr, chute ? &*chute : nullptr);
  // Strip v puts its upper seam at 2v and its lower seam at 2v + 1 in pv_coutures, and its outline
  // at v in pv_contours, where the two edges follow after the last strip.
  for (const auto& b : bandes) {
    pv_contours.Ajouter(std::make_unique<t_polygone_2d>(b->GetPolyContourType1Mode1(nullptr)));
    pv_coutures.Ajouter(std::make_unique<t_polygone_2d>(coutureHautePlate(*b)));
    pv_coutures.Ajouter(std::make_unique<t_polygone_2d>(coutureBassePlate(*b)));
  }
  const t_polygone_2d bord1 = nettoyerBord(collecterBord(vue(bandes), false));
  // The far edge of a symmetric sail comes from a separate half-sail chain, so it is laid out in
  // that chain's coordinates and not in those of the strips above.
  const t_polygone_2d bord2 = squelette->Symetrique()
                                  ? bordDemiVoile(p_voile, p_fabrique, p_tranches, p_horizontal, p_nbTranches, bords)
                                  : nettoyerBord(collecterBord(vue(bandes), true));
  // The outlines get the edges as collected; the straightened and possibly mirrored versions go to
  // pv_bord1 and pv_bord2.
  pv_contours.Ajouter(std::make_unique<t_polygone_2d>(bord1));
  pv_contours.Ajouter(std::make_unique<t_polygone_2d>(bord2));

  const t_vect2 axe = p_horizontal ? t_vect2{0, 1} : t_vect2{-1, 0};
  const t_vect2 reference = p_horizontal ? t_vect2{1, 0} : t_vect2{-1, 0};
  int s = 1;
  if (!bandes.empty()) {
    const t_polygone_2d h = coutureHautePlate(*bandes.front());
    // The first strip's upper seam tells which way round the flat layout lies. For horizontal
    // strips, a seam from (0, 3) to (-4, 3) has product -4 with (1, 0), giving -1, and both edges
    // are mirrored below.
    s = signeBande(difference2d(h.GET_element(0), h.GET_element(2)), reference);
  }
  pv_bord1 = redresserBord(bord1, axe);
  pv_bord2 = redresserBord(bord2, axe);
  if (s < 0) {
    negerAxe(pv_bord1, p_horizontal ? 0 : 1);
    negerAxe(pv_bord2, p_horizontal ? 0 : 1);
  }
  // Depths are measured across the chord, which lies along y for horizontal strips and along x for
  // vertical ones. This comes after the mirroring, so the segments lie on the same side as the
  // edges returned.
  const t_vect2 mesure = p_horizontal ? t_vect2{1, 0} : t_vect2{0, 1};
  pv_profondeurs1 = segmentsProfondeur(pv_bord1, p_nbTranches, mesure, true);
  pv_profondeurs2 = segmentsProfondeur(pv_bord2, p_nbTranches, mesure, true);
  // Handed over last: if a step above throws, the caller's plan pointer is still empty.
  pv_plan = std::move(plan);
}

namespace {

// The temporary cross seams carrying the luff and leech lines up the sail,
// and the samples of every strip line.
constexpr int kNbCouturesTraverses = 7;
// 51 samples make 50 equal steps of 0.02. The seam and edge lines of a band must share this count,
// because bordDeBande refuses lines of different lengths.
constexpr int kNbEchantillonsBande = 51;
constexpr int kCourbeSpline = 3;

// These values index kNomsBords and the arrays of edges, depth lists and seams in
// calculerPlanDePinceAfterBroadseaming. A new edge must take the same place in each, before BA_NB,
// which is the size.
enum t_bordApres { BA_CHUTE, BA_GUINDANT, BA_BORDURE, BA_TETIERE, BA_NB };
constexpr std::array<const char*, BA_NB> kNomsBords{"leech", "luff", "foot", "head"};

void signalerBordManquant(t_bordApres p_bord, const std::string& p_cause) {
  signaler(std::string("Flat edges after broadseaming: ") + p_cause + "; the " + kNomsBords[p_bord] +
           " is left empty");
}

// The foot's developed length between two fractions, as ten segments.
float longueurBordure(const t_Contour& p_bords, float p_debut, float p_fin) {
  // Eleven points measure the stretch: from 0 to 0.2 they lie 0.02 apart. On a curved foot the sum
  // of chords comes out slightly below the true length.
  t_polygone_3d p;
  for (int i = 0; i <= 10; ++i) {
    p.ajouter(p_bords.Pt_Bordure_a(p_debut + (p_fin - p_debut) * static_cast<float>(i) / 10.0f));
  }
  return p.longueur_dev();
}

// The polyline run from its end nearer to p_depuis.
t_polygone_3d depuis(const t_polygone_3d& p, const t_vect3& p_depuis) {
  // Makes the direction of a line certain before distances are measured from its start. With equal
  // distances, as for a closed line, the order is kept.
  if (p.Count() < 2 || distance3dCarre(p[0], p_depuis) <= distance3dCarre(p[p.Count() - 1], p_depuis)) return p;
  return inverse3d(p);
}

// The lines parallel to the luff and the leech (and a symmetric sail's
// centre line), in 3D, from the foot up.
struct t_lignesParalleles {
  // Each line gets one point from the foot, one per usable cross seam and one from the head, so at
  // most nine; centre stays empty when the sail is not symmetric.
  t_polygone_3d guindant, chute, centre;
};

// On a cross line run from the luff to the leech: the luff line's point at
// p_Lguindant from the luff end (beyond the middle for a symmetric sail,
// whose centre line takes the middle), the leech line's at p_Lchute from
// the leech end.
void prendrePointsTraverse(const t_polygone_3d& p_traverse, float p_Lguindant, float p_Lchute, bool p_symetrique,
                           t_lignesParalleles& pv_lignes) {
  if (p_traverse.Count() < 2) return;
  const float L = p_traverse.longueur_dev();
  // On a cross line of length 10 with widths 1 and 2, the luff point is at 1 and the leech point
  // at 8. For a symmetric sail the luff point moves to 6 and the centre line takes 5.
  const float debut = p_symetrique ? L / 2.0f : 0.0f;
  pv_lignes.guindant.ajouter(p_traverse.PointaDev(debut + p_Lguindant, true, true));
  pv_lignes.chute.ajouter(p_traverse.PointaDev(L - p_Lchute, true, true));
  if (p_symetrique) pv_lignes.centre.ajouter(p_traverse.PointaDev(debut, true, true));
}

t_lignesParalleles lignesParalleles(t_interfaceNoeudZone& p_zone, const t_Contour& p_bords, float p_fractionGuindant,
                                    float p_fractionChute, bool p_symetrique) {
  const float debutGuindant = p_symetrique ? 0.5f : 0.0f;
  // The fractions are turned into lengths once, on the foot, and those lengths are reused at every
  // height. This keeps the bands equally wide where the sail narrows; applying the fractions to
  // each cross line would taper them.
  const float Lguindant = longueurBordure(p_bords, debutGuindant, debutGuindant + p_fractionGuindant);
  const float Lchute = longueurBordure(p_bords, 1.0f - p_fractionChute, 1.0f);
  t_lignesParalleles l;
  l.guindant.ajouter(p_bords.Pt_Bordure_a(debutGuindant + p_fractionGuindant));
  l.chute.ajouter(p_bords.Pt_Bordure_a(1.0f - p_fractionChute));
  if (p_symetrique) l.centre.ajouter(p_bords.Pt_Bordure_a(0.5f));
  t_contour_zone& c = p_zone.Getcontour();
  for (int w = 1; w <= kNbCouturesTraverses; ++w) {
    // Seven cross lines at 1/8 to 7/8 of the height; the foot and the head supply the two ends of
    // the parallel lines themselves.
    const float t = static_cast<float>(w) / static_cast<float>(kNbCouturesTraverses + 1);
    const t_vect3 G = p_bords.Pt_Guindant_a(t);
    const t_vect2 g = c.Projeter_Point3d_Sur_PlanRef(G);
    const t_vect2 d = c.Projeter_Point3d_Sur_PlanRef(p_bords.Pt_Chute_a(t));
    const std::optional<t_res_idpoly> res = croisementDouble(p_zone, g, d);
    // A height whose line does not cross twice is skipped for all the parallel lines alike, which
    // then have one point fewer there.
    if (!res) continue;
    // Never added to the zone: it only carries the lengths across.
    t_couture traverse(&p_zone, *res, 0.0f, kCourbeSpline, t_dispoContraintes{}, false, false, false, 0);
    prendrePointsTraverse(depuis(traverse.Getpolygone3d(), G), Lguindant, Lchute, p_symetrique, l);
  }
  prendrePointsTraverse(depuis(p_bords.Polygone_corne(), p_bords.Pt_Guindant_a(1.0f)), Lguindant, Lchute,
                        p_symetrique, l);
  return l;
}

// The plane line as a seam of the zone, when the line through its ends
// crosses the outline twice: geodesic, or a spline seam fitted through the
// line's inner points. The zone keeps it; null when none is made.
t_couture* poserCouture(t_interfaceNoeudZone& p_zone, t_interfaceTranchesZone& p_tranches,
                        const t_polygone_2d& p_ligne, bool p_ajustee) {
  if (p_ligne.Count() < 2) return nullptr;
  // Just the two ends of the line fix where the seam meets the outline. The inner points count for
  // a fitted seam and are ignored by a geodesic one.
  const std::optional<t_res_idpoly> res = croisementDouble(p_zone, p_ligne.GET_element(0), p_ligne.dernier());
  if (!res) return nullptr;
  std::unique_ptr<t_couture> couture;
  if (p_ajustee) {
    couture = std::make_unique<t_couture>(&p_zone, *res, 0.0f, kCourbeSpline, t_dispoContraintes{}, false, false,
                                          false, 0);
    const int m = p_ligne.Count();
    // With the nine points of a complete line, k runs from 1 to 7: the curve is divided at 1/9 to
    // 7/9, then control points 10 to 70 are moved to inner points 1 to 7. All divisions come
    // first, so none is made on a curve already bent by a move. A line of two points skips both
    // loops.
    for (int k = 1; k <= m - 2; ++k) couture->courbe().diviser(static_cast<float>(k) / static_cast<float>(m));
    for (int k = 1; k <= m - 2; ++k) couture->courbe().Depl_PointControle(10 * k, p_ligne.GET_element(k));
    // The control points have just moved, so the seam is invalidated before its constraints are
    // taken from its current position.
    couture->invalider();
  } else {
    couture = std::make_unique<t_couture_Geo>(&p_zone, *res, 0.0f, t_dispoContraintes{}, false, false, false, 0);
  }
  couture->MAJDispoContraintesSelonPositionCourante();
  // Taken before ownership passes on, since couture is emptied by the move. The pointer depends on
  // the plan that holds the zone.
  t_couture* r = couture.get();
  p_tranches.ajouter_couture(p_zone, std::move(couture));
  return r;
}

float fractionEchantillon(int k) { return static_cast<float>(k) / static_cast<float>(kNbEchantillonsBande - 1); }

// The seam's curve sampled and lifted onto the mould; a sample that misses
// keeps its plane position and the user is told once.
t_polygone_3d courbeSurMoule(t_interfaceNoeudZone& p_zone, const t_couture& p_couture) {
  t_polygone_3d r;
  bool signale = false;
  for (int k = 0; k < kNbEchantillonsBande; ++k) {
    const t_vect2 p = vect3VersVect2(p_couture.Point_a_courbe(fractionEchantillon(k)));
    bool hors = false;
    t_vect3 P = p_zone.Point_PlanRef_To_Surface(p, hors);
    if (hors) {
      // The missed sample is replaced, not dropped, so the line keeps its 51 points and still
      // pairs with the edge line.
      P = p_zone.Getcontour().Coord3D_PointProjete(p);
      if (!signale) signaler("Error: point outside of the surface");
      signale = true;
    }
    r.ajouter(P);
  }
  return r;
}

t_polygone_3d polygoneEchantillonne(t_couture& p_couture) {
  const t_polygone_3d& p = p_couture.Getpolygone3d();
  t_polygone_3d r;
  // An empty seam polyline gives an empty line; its count then differs from the edge's, and the
  // band is reported as not developing.
  if (p.Count() == 0) return r;
  for (int k = 0; k < kNbEchantillonsBande; ++k) r.ajouter(p.PointaRel(fractionEchantillon(k)));
  return r;
}

template <class F>
t_polygone_3d bordEchantillonne(F p_point) {
  t_polygone_3d r;
  for (int k = 0; k < kNbEchantillonsBande; ++k) r.ajouter(p_point(fractionEchantillon(k)));
  return r;
}

// The flat image of the edge (line 1) from the strip between it and line
// 0, line 0 run the way the edge runs; empty when the strip does not give
// one panel.
t_polygone_2d bordDeBande(const t_polygone_3d& p_ligne0, const t_polygone_3d& p_ligne1) {
  t_polygone_2d r;
  if (p_ligne0.Count() != p_ligne1.Count() || p_ligne1.Count() < 2) return r;
  developperBandeEntreDeuxPolylignes(p_ligne1, depuis(p_ligne0, p_ligne1[0]), r, false);
  return r;
}

}  // namespace

void calculerPlanDePinceAfterBroadseaming(t_interfaceVoile* p_voile, t_interfaceFabriqueArbreZones& p_fabrique,
                                          t_interfaceTranchesZone& p_tranches,
                                          std::unique_ptr<t_plan_de_coupe>& pv_plan, t_polygone_2d& pv_chute,
                                          bool p_modeBandeParallele, float p_fractionTetiere,
                                          float p_fractionBordure, float p_fractionChute, float p_fractionGuindant,
                                          int p_nbTranches, t_liste_polygone_2d& pv_profondeursTetiere,
                                          t_liste_polygone_2d& pv_profondeursBordure,
                                          t_liste_polygone_2d& pv_profondeursGuindant,
                                          t_liste_polygone_2d& pv_profondeursChute, t_polygone_2d& pv_tetiere,
                                          t_polygone_2d& pv_bordure, t_polygone_2d& pv_guindant) {
  // Both arrays follow the order of t_bordApres, not that of the parameters, so the loop below can
  // reach every output by its edge number.
  const std::array<t_polygone_2d*, BA_NB> bords{&pv_chute, &pv_guindant, &pv_bordure, &pv_tetiere};
  const std::array<t_liste_polygone_2d*, BA_NB> profondeurs{&pv_profondeursChute, &pv_profondeursGuindant,
                                                            &pv_profondeursBordure, &pv_profondeursTetiere};
  pv_plan.reset();
  for (t_polygone_2d* b : bords) b->vider();
  for (t_liste_polygone_2d* l : profondeurs) l->vider();
  if (p_voile == nullptr) return;
  // The plan goes to the caller at once and stays there on the early returns below. It must remain
  // alive while the seam pointers taken from its zone are in use.
  pv_plan = std::make_unique<t_plan_de_coupe>(p_voile, kPlanPanneaux, p_fabrique);
  t_interfaceNoeudZone* racine = pv_plan->arbre_zones();
  const t_skeleton* squelette = p_voile->skeleton();
  if (racine == nullptr || squelette == nullptr) return;
  const t_Contour& contour = squelette->contour();
  const bool symetrique = squelette->Symetrique();

  const t_lignesParalleles lignes =
      lignesParalleles(*racine, contour, p_fractionGuindant, p_fractionChute, symetrique);
  t_contour_zone& c = racine->Getcontour();
  const auto plane = [&](const t_polygone_3d& p) { return c.Projeter_Poly3d_Sur_PlanRef(p); };
  // The straight line from luff to leech at height t, as two points. A foot fraction of 0.1 puts
  // it at 0.1, a head fraction of 0.1 at 0.9.
  const auto droite = [&](float t) {
    t_polygone_3d p;
    p.ajouter(contour.Pt_Guindant_a(t));
    p.ajouter(contour.Pt_Chute_a(t));
    return p;
  };
  std::array<t_couture*, BA_NB> coutures{};
  // The parallel-band mode fits the seam through all the points of the line; otherwise a geodesic
  // joins its ends. The centre line is fitted in both modes, the foot and head lines in neither.
  coutures[BA_GUINDANT] = poserCouture(*racine, p_tranches, plane(lignes.guindant), p_modeBandeParallele);
  coutures[BA_CHUTE] = poserCouture(*racine, p_tranches, plane(lignes.chute), p_modeBandeParallele);
  t_couture* centre = symetrique ? poserCouture(*racine, p_tranches, plane(lignes.centre), true) : nullptr;
  coutures[BA_BORDURE] = poserCouture(*racine, p_tranches, plane(droite(p_fractionBordure)), false);
  coutures[BA_TETIERE] = poserCouture(*racine, p_tranches, plane(droite(1.0f - p_fractionTetiere)), false);

  for (int i = 0; i < BA_NB; ++i) {
    const auto b = static_cast<t_bordApres>(i);
    // For a symmetric sail the luff band is bounded by the centre line, so it needs both seams. If
    // its own seam exists, the centre is the one missing, and the message names it.
    if (coutures[i] == nullptr || (b == BA_GUINDANT && symetrique && centre == nullptr)) {
      const bool parCentre = coutures[i] != nullptr;
      signalerBordManquant(b, std::string("the ") + (parCentre ? "centre" : kNomsBords[i]) +
                                  " line does not cross the sail's outline twice");
      // The edges do not depend on one another, so a missing one leaves its outputs empty and the
      // rest are still calculated.
      continue;
    }
    t_polygone_3d ligne0, ligne1;
    switch (b) {
      case BA_CHUTE:
        ligne0 = courbeSurMoule(*racine, *coutures[i]);
        ligne1 = bordEchantillonne([&](float t) { return contour.Pt_Chute_a(t); });
        break;
      case BA_GUINDANT:
        ligne0 = courbeSurMoule(*racine, *coutures[i]);
        ligne1 = symetrique ? courbeSurMoule(*racine, *centre)
                            : bordEchantillonne([&](float t) { return contour.Pt_Guindant_a(t); });
        break;
      case BA_BORDURE:
        // The foot and head seams are sampled along their own 3D polyline, while the side seams
        // above are sampled on their plane curve and lifted onto the mould.
        ligne0 = polygoneEchantillonne(*coutures[i]);
        ligne1 = bordEchantillonne([&](float t) { return contour.Pt_Bordure_a(t); });
        break;
      default:
        ligne0 = polygoneEchantillonne(*coutures[i]);
        ligne1 = bordEchantillonne([&](float t) { return contour.Pt_Corne_a(t); });
        break;
    }
    const t_polygone_2d plat = bordDeBande(ligne0, ligne1);
    // An edge needs two points to have a chord; with fewer it is reported, and neither edge nor
    // depths are stored.
    if (plat.Count() < 2) {
      signalerBordManquant(b, std::string("the ") + kNomsBords[i] + " strip does not develop into one panel");
      continue;
    }
    // Side edges are stood along y and their depths measured along x; foot and head lie along x
    // with depths along y.
    const bool lateral = b == BA_CHUTE || b == BA_GUINDANT;
    *bords[i] = redresserBord(plat, lateral ? t_vect2{0, 1} : t_vect2{1, 0});
    // The luff is mirrored in x and the head in y, each across its own chord, so the ends do not
    // move. It is done before the depth segments are cut, which are thus taken from the final
    // shape.
    if (b == BA_GUINDANT) negerAxe(*bords[i], 0);
    if (b == BA_TETIERE) negerAxe(*bords[i], 1);
    *profondeurs[i] = segmentsProfondeur(*bords[i], p_nbTranches, lateral ? t_vect2{1, 0} : t_vect2{0, 1}, false);
  }
}
