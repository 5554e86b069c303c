/*
 * Holds a zone's outline in space, with its corners and their indices, and works out from it a
 * flat reference plane and the projections on that plane. The values build on each other and are
 * computed on first use: the mean normal gives the plane's axes, the barycentre its origin, and
 * both serve the projections. Each is cached behind a flag, and the setters for corners and
 * outline replace the data without lowering these flags, so invalider has to follow a change. The
 * rest places points along the outline between two corners, prolongs edges beyond sharp corners,
 * and tells on which side of a segment a point lies.
 */
#include "seams/outline/kv_contourzones.h"

#include "geometry/vectors/VectorMath.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// A turn at a corner up to this is no corner to run past.
constexpr float kAngleExtension = static_cast<float>(std::numbers::pi / 5.0);
// Below this length the projected x axis gives no direction: the normal lies
// along x.
constexpr float kAxeNul = 1e-5f;

}  // namespace

// Overlap corners and indices that are not given are copied from the plain ones. They are copied
// from the members because the parameters have been moved from, so the class must declare f_coins
// and f_indices_coins before their overlap counterparts.
t_contour_zone::t_contour_zone(t_polygone_3d p_coins, t_polygone_3d p_polygone, t_liste_indice p_indices_coins,
                               std::optional<t_polygone_3d> p_coinsAvecRecou,
                               std::optional<t_liste_indice> p_indices_coinsAvecRecou)
    : f_coins(std::move(p_coins)),
      f_polygone(std::move(p_polygone)),
      f_indices_coins(std::move(p_indices_coins)),
      f_indices_coinsAvecRecou(p_indices_coinsAvecRecou ? std::move(*p_indices_coinsAvecRecou) : f_indices_coins),
      f_coinsAvecRecou(p_coinsAvecRecou ? std::move(*p_coinsAvecRecou) : f_coins) {}

// The source's overlap corners and indices are not passed on, so the copy starts with its plain
// ones in their place. The mean normal and barycentre travel with their flags; the reference plane
// and the projections are not carried over.
t_contour_zone::t_contour_zone(const t_contour_zone& p_source)
    : t_contour_zone(p_source.f_coins, p_source.f_polygone, p_source.f_indices_coins) {
  f_mode_projection = p_source.f_mode_projection;
  f_recou_zone = p_source.f_recou_zone;
  f_normale_moyenne = p_source.f_normale_moyenne;
  f_normale_moyenne_ok = p_source.f_normale_moyenne_ok;
  f_barycentre_coins = p_source.f_barycentre_coins;
  f_barycentre_coins_ok = p_source.f_barycentre_coins_ok;
}

// ---------------------------------------------------------------------------
// Properties

void t_contour_zone::Setcoins(t_polygone_3d p_coins) { f_coins = std::move(p_coins); }

void t_contour_zone::Setpolygone(t_polygone_3d p_polygone) { f_polygone = std::move(p_polygone); }

void t_contour_zone::SetcoinsAvecRecou(t_polygone_3d p_coinsAvecRecou) {
  f_coinsAvecRecou = std::move(p_coinsAvecRecou);
}

void t_contour_zone::Setindices_coins(t_liste_indice p_indices_coins) {
  f_indices_coins = std::move(p_indices_coins);
  reinitIndicesCoinsAvecRecou();
}

void t_contour_zone::Setindices_coinsAvecRecou(t_liste_indice p_indices_coinsAvecRecou) {
  f_indices_coinsAvecRecou = std::move(p_indices_coinsAvecRecou);
}

// ---------------------------------------------------------------------------
// Cached values

const t_polygone_2d& t_contour_zone::Getcoins_projete() {
  // One flag covers the three projections, so the first read of one builds them all. The reference
  // returned is to the cached member, which invalider empties.
  if (!f_projections_ok) calculerProjections();
  return f_coins_projete;
}

const t_polygone_2d& t_contour_zone::Getpolygone_projete() {
  if (!f_projections_ok) calculerProjections();
  return f_polygone_projete;
}

const t_polygone_2d& t_contour_zone::GetcoinsAvecRecou_projete() {
  if (!f_projections_ok) calculerProjections();
  return f_coinsAvecRecou_projete;
}

// Takes the three projections out and leaves the cache marked as not computed, or returns nothing
// when there was none. With reposerProjections it lets a caller set them aside and put them back.
std::optional<t_contour_zone::t_projections> t_contour_zone::retirerProjections() {
  if (!f_projections_ok) return std::nullopt;
  f_projections_ok = false;
  return t_projections{std::exchange(f_coins_projete, {}), std::exchange(f_polygone_projete, {}),
                       std::exchange(f_coinsAvecRecou_projete, {})};
}

// Nothing is compared with the present outline: the projections put back are served as current, so
// they must belong to the same geometry.
void t_contour_zone::reposerProjections(t_projections p_projections) {
  f_coins_projete = std::move(p_projections.coins);
  f_polygone_projete = std::move(p_projections.polygone);
  f_coinsAvecRecou_projete = std::move(p_projections.coinsAvecRecou);
  f_projections_ok = true;
}

void t_contour_zone::calculerProjections() {
  // The flag is raised for the empty case too, so an outline without corners is not tried again at
  // each read. Its three projections stay empty even if the polyline has points.
  f_projections_ok = true;
  if (f_coins.Count() == 0) {
    f_coins_projete.vider();
    f_polygone_projete.vider();
    f_coinsAvecRecou_projete.vider();
    return;
  }
  f_coins_projete = Projeter_Poly3d_Sur_PlanRef(f_coins);
  f_polygone_projete = Projeter_Poly3d_Sur_PlanRef(f_polygone);
  f_coinsAvecRecou_projete = Projeter_Poly3d_Sur_PlanRef(f_coinsAvecRecou);
}

t_vect3 t_contour_zone::GetNormale_Moyenne() {
  if (!f_normale_moyenne_ok) {
    // With fewer than four corner points the normal is taken from the full polyline instead.
    f_normale_moyenne = f_coins.Count() >= 4 ? f_coins.GetNormaleMoyenne() : f_polygone.GetNormaleMoyenne();
    f_normale_moyenne_ok = true;
  }
  return f_normale_moyenne;
}

t_vect3 t_contour_zone::GetBarycentre_coins() {
  if (f_barycentre_coins_ok) return f_barycentre_coins;
  // Midpoints of the corner segments are weighted by segment length, so a doubled corner has no
  // pull. Corners (0,0,0), (4,0,0), (4,2,0) give lengths 4 and 2 and midpoints (2,0,0) and
  // (4,1,0), hence (16,2,0) / 6, about (2.67, 0.33, 0). Only consecutive points are joined: a
  // closing segment counts only if the list repeats its first corner.
  t_vect3 somme{};
  float longueur = 0.0f;
  for (int k = 0; k + 1 < f_coins.Count(); ++k) {
    const float l = distance3d(f_coins[k], f_coins[k + 1]);
    somme = somme3d(somme, multScalaire3d(milieu3d(f_coins[k], f_coins[k + 1]), l));
    longueur += l;
  }
  // Corners that add up to no length (one corner, or all at one place) have
  // that place as their barycentre.
  if (longueur > 0.0f) {
    f_barycentre_coins = multScalaire3d(somme, 1.0f / longueur);
  } else {
    f_barycentre_coins = f_coins.Count() > 0 ? f_coins[0] : t_vect3{};
  }
  f_barycentre_coins_ok = true;
  return f_barycentre_coins;
}

t_vect3 t_contour_zone::GetPlanRef_U() {
  if (!f_PlanRef_ok) calculerPlanRef();
  return f_PlanRef_U;
}

t_vect3 t_contour_zone::GetPlanRef_V() {
  if (!f_PlanRef_ok) calculerPlanRef();
  return f_PlanRef_V;
}

t_vect3 t_contour_zone::GetPlanRef_Normale() {
  if (!f_PlanRef_ok) calculerPlanRef();
  return f_PlanRef_Norm;
}

void t_contour_zone::calculerPlanRef() {
  const t_vect3 N = GetNormale_Moyenne();
  // The axis projected on the plane through the origin: the direction of
  // B + axis projected on the plane through B, without rounding at B.
  const auto axeProjete = [&](const t_vect3& axe) { return projectionPointPlan(t_vect3{}, N, axe); };
  // A zone facing along z gets U = (1,0,0) and V = (0,1,0). One facing along x has its x axis
  // projected to nothing, falls back on y, and gets U = (0,1,0) and V = (0,0,1).
  t_vect3 U = axeProjete({1.0f, 0.0f, 0.0f});
  // A zone facing along x has no x direction in its plane; without another
  // axis every point would project to the origin and the layout be lost.
  if (normeVect3(U) < kAxeNul) U = axeProjete({0.0f, 1.0f, 0.0f});
  f_PlanRef_U = unitaire(U);
  // V is not normalised here, so it has unit length only if the mean normal has.
  f_PlanRef_V = produitVectoriel3d(N, f_PlanRef_U);
  f_PlanRef_Norm = N;
  f_PlanRef_ok = true;
}

// ---------------------------------------------------------------------------
// Life cycle

void t_contour_zone::invalider() {
  // All the flags drop together because the projections rest on the plane and the barycentre, and
  // the plane on the normal; keeping one would mix old and new geometry. The outline and corners
  // themselves are kept.
  f_coins_projete.vider();
  f_polygone_projete.vider();
  f_coinsAvecRecou_projete.vider();
  f_projections_ok = false;
  f_normale_moyenne_ok = false;
  f_barycentre_coins_ok = false;
  f_PlanRef_ok = false;
}

void t_contour_zone::FreeAndNilPolyAndIndices() {
  f_coins.vider();
  f_polygone.vider();
  f_indices_coins.vider();
  FreeAndNilCoinAndIndiceAvecRecou();
}

void t_contour_zone::FreeAndNilCoinAndIndiceAvecRecou() {
  f_coinsAvecRecou.vider();
  f_indices_coinsAvecRecou.vider();
}

// ---------------------------------------------------------------------------
// Plane

t_vect2 t_contour_zone::Projeter_Point3d_Sur_PlanRef(const t_vect3& p_Point) {
  // The point is dropped onto the plane through the barycentre and its offset from there is read
  // along U and V. With a plane facing z and the barycentre at (2,1,0), the point (5,3,7) becomes
  // (3,2).
  const t_vect3 B = GetBarycentre_coins();
  const t_vect3 d = difference3d(B, projectionPointPlan(B, GetPlanRef_Normale(), p_Point));
  return {produitScalaire3d(d, GetPlanRef_U()), produitScalaire3d(d, GetPlanRef_V())};
}

t_polygone_2d t_contour_zone::Projeter_Poly3d_Sur_PlanRef(const t_polygone_3d& p_poly3d) {
  std::vector<t_vect2> points;
  points.reserve(static_cast<std::size_t>(p_poly3d.Count()));
  // Points keep their count and order, which lets the corner indices of the outline in space be
  // used on its projection.
  for (const t_vect3& P : p_poly3d) points.push_back(Projeter_Point3d_Sur_PlanRef(P));
  return t_polygone_2d(std::move(points));
}

t_vect3 t_contour_zone::Coord3D_PointProjete(const t_vect2& p_point) {
  // This undoes Projeter_Point3d_Sur_PlanRef only within the plane, as the distance from it is
  // lost: in the example there, (3,2) comes back as (5,3,0).
  return somme3d(GetBarycentre_coins(),
                 somme3d(multScalaire3d(GetPlanRef_U(), p_point.x), multScalaire3d(GetPlanRef_V(), p_point.y)));
}

// The reference surface is a plane, so the normal is the same at every height and the argument is
// ignored.
t_vect3 t_contour_zone::Get_Normale_z(float /*p_z*/) { return GetPlanRef_Normale(); }

t_vect3 t_contour_zone::Get_Vect_Haut() { return GetPlanRef_V(); }

// ---------------------------------------------------------------------------
// Corners

void t_contour_zone::get_indiceCoinAvantEtApres(int p_indicePtSurContour, int& p_idCoinAv, int& p_idCoinAp) const {
  const int nb = f_indices_coins.Count();
  p_idCoinAv = 0;
  // The last entry can only be the corner after, so the loop stops one short of it. With indices
  // 0, 10, 25, 40, point 12 lies between corners 1 and 2, and point 40 between 2 and 3. The wrap
  // below gives 0 for a list of a single corner.
  for (int k = 0; k <= nb - 2; ++k) {
    if (f_indices_coins[k] <= p_indicePtSurContour) p_idCoinAv = k;
  }
  p_idCoinAp = p_idCoinAv + 1;
  if (p_idCoinAp >= nb) p_idCoinAp -= nb;
}

// Gives in p_ldev the outline's length from corner p_indAv to corner p_indAp, and in p_ldevAv how
// far along it p_Pt lies. p_idPt is the index where the segment carrying p_Pt starts, which the
// caller must already know.
void t_contour_zone::get_PositionPointParRapportAuxCoinsDonnes(const t_vect3& p_Pt, int p_idPt, int p_indAv,
                                                               int p_indAp, bool p_AncreeSurContourEtendu,
                                                               bool p_CoutureDansPlanProjection, float& p_ldev,
                                                               float& p_ldevAv) {
  const int s = f_indices_coins.GET_element(p_indAv);
  const int e = f_indices_coins.GET_element(p_indAp);
  const int dernier = f_polygone.Count() - 1;
  // Besides the bad reads, an end index outside the outline would never be met by the walk below,
  // which would then not stop.
  if (s < 0 || s > dernier || e < 0 || e > dernier) {
    throw std::out_of_range("Corner outline index outside the outline: " + std::to_string(s) + ", " +
                            std::to_string(e));
  }
  const t_vect3 V0 = f_polygone.GET_element(p_idPt);
  const t_vect3 V1 = f_polygone.GET_element(p_idPt + 1);

  // Forward along the outline from corner s to corner e; the last point is
  // the first one again, so the walk goes on from it at point 1 and a walk
  // to corner 0 ends on that last point (going on to point 1 would count
  // the first segment too). Every index from 1 up is met, so it ends.
  float total = 0.0f;
  float longueurAvant = 0.0f;
  // With nine points, 8 repeating 0, going from 6 to 2 visits 7, 8, 1, 2, and going from 6 to 0
  // stops at 8. Equal corners give a length of 0.
  for (int i = s; i != e && !(e == 0 && i == dernier);) {
    const int suivant = i + 1 > dernier ? 1 : i + 1;
    total += distance3d(f_polygone[i], f_polygone[suivant]);
    i = suivant;
    // The starting corner is not met by this test, so a point on the first segment keeps a length
    // of 0 before it.
    if (i == p_idPt) longueurAvant = total;
  }

  float l = 0.0f;
  if (p_AncreeSurContourEtendu || p_CoutureDansPlanProjection) {
    const t_vect3 B = GetBarycentre_coins();
    const t_vect3 N = GetPlanRef_Normale();
    const t_vect3 A = projectionPointPlan(B, N, V0);
    const t_vect3 C = projectionPointPlan(B, N, V1);
    if (p_AncreeSurContourEtendu) {
      // On an extended outline the point may lie beyond either corner, and the result is signed. A
      // point 3 before the first corner gives -3; with a total of 10, a point 2 past the end of
      // the last segment gives 12.
      const t_vect3 d = unitaire(difference3d(A, C));
      l = p_idPt == s ? produitScalaire3d(difference3d(A, p_Pt), d)
                      : total + produitScalaire3d(difference3d(C, p_Pt), d);
    } else {
      const t_vect3 AC = difference3d(A, C);
      const float m = normeVect3(AC);
      // The point's share of the projected segment is applied to the segment's length in space. A
      // point 0.5 along a projected length of 2 gives t = 0.25, which on a true length of 2.5 adds
      // 0.625. A segment seen end on has no projected length, and t is then 0.
      const float t = m <= 1e-10f ? 0.0f : produitScalaire3d(difference3d(A, p_Pt), AC) / m / m;
      l = longueurAvant + t * distance3d(V0, V1);
    }
  } else {
    l = longueurAvant + produitScalaire3d(difference3d(V0, p_Pt), unitaire(difference3d(V0, V1)));
  }
  p_ldev = total;
  p_ldevAv = l;
}

void t_contour_zone::get_ExtensionsPolyContour(t_liste_polygone_2d* p_listeExtensionsPolysContour,
                                               t_liste_indice* p_listeIndiceExtensionsPolysContour) {
  if (p_listeExtensionsPolysContour == nullptr && p_listeIndiceExtensionsPolysContour == nullptr) return;
  const t_polygone_2d& contour = Getpolygone_projete();
  const t_cadre cadre = GetcoinsAvecRecou_projete().cadre();
  // The extensions are scaled to the zone: a frame 6 wide and 4 high gives a length of 5.
  const float L = (cadre.hauteur + cadre.largeur) / 2.0f;
  const auto ajouter = [&](const t_vect2& P, const t_vect2& Q, int indice) {
    // The direction runs from Q to P, so the new segment leaves P on the side away from Q. When
    // both lists are given, each call adds one entry to each, keeping them parallel.
    const t_vect2 fin = somme2d(P, multScalaire2d(unitaire(difference2d(Q, P)), L));
    if (p_listeExtensionsPolysContour != nullptr)
      p_listeExtensionsPolysContour->Ajouter(std::make_unique<t_polygone_2d>(std::vector<t_vect2>{P, fin}));
    if (p_listeIndiceExtensionsPolysContour != nullptr) p_listeIndiceExtensionsPolysContour->ajouter(indice);
  };
  for (const int k : f_indices_coinsAvecRecou) {
    // The limit is 36 degrees, whichever way the outline turns: a turn of 20 is skipped, one of 90
    // gets its two extensions.
    if (std::fabs(contour.AngleAuPoint(k, true, true)) <= kAngleExtension) continue;
    const t_vect2 P = contour.GET_element(k);
    // The incoming edge prolonged beyond the corner, then the outgoing one
    // prolonged backwards.
    ajouter(P, contour.PointPrecedentNonConfondu(k, true, true), contour.IndicePrecedent(k, true, true));
    // The index stored is where the prolonged edge starts: the preceding point for the incoming
    // edge, the corner itself for this one. Coincident neighbours are skipped because they would
    // give no direction.
    ajouter(P, contour.PointSuivantNonConfondu(k, true, true), k);
  }
}

// ---------------------------------------------------------------------------
// Orientation predicates

namespace {

// Twice the signed area of triangle p, q, r: with p (0,0), q (1,0) and r (0,1) it is 1, so r is on
// the left.
float orientation(const t_vect2& p, const t_vect2& q, const t_vect2& r) {
  return (q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y);
}

}  // namespace

// The comparison is strict and has no tolerance: a point exactly on the line, or a segment of no
// length, is neither left nor right.
bool pointAGaucheDeSegment(const t_vect2& p, const t_vect2& q, const t_vect2& r) { return orientation(p, q, r) > 0.0f; }

bool pointADroiteDeSegment(const t_vect2& p, const t_vect2& q, const t_vect2& r) { return orientation(p, q, r) < 0.0f; }
