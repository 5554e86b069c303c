// The mesher seam: a straight reference line across the zone; the
// precision factors the mesher accepts.
#include "zones/tree/kv_zones.h"

#include "geometry/vectors/kv_polygonesIntersections.h"
#include "surface/ports/InterfaceVoile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Curve kind of the mesher seam: cubic.
constexpr int kCourbeCubik = 1;

// Within this of a line, an outline point lies on it.
constexpr float kSurLaLigne = 1e-5f;

// Whether the line through M along the unit D runs along the segment of P
// from point i: both its ends on the line. Where it crosses that segment
// is float noise.
bool longeSegment(const t_polygone_2d& P, int i, const t_vect2& M, const t_vect2& D) {
  if (i < 0 || i + 1 >= P.Count()) return false;
  const auto ecart = [&](const t_vect2& p) { return std::fabs((p.x - M.x) * D.y - (p.y - M.y) * D.x); };
  return ecart(P[i]) < kSurLaLigne && ecart(P[i + 1]) < kSurLaLigne;
}

// The line through M along D crosses P at two distinct points, neither
// of them on a segment it runs along.
bool traverse(const t_polygone_2d& P, const t_vect2& M, const t_vect2& D, t_res_idpoly& res) {
  intersectionDroitePoly(P, M, D, res);
  return res.inter_Ok && !longeSegment(P, res.indice[0], M, D) && !longeSegment(P, res.indice[1], M, D);
}

// The line of a straight mesher seam across the projected outline P along
// the unit D. Through the plane origin first; when that one does not cross
// P (a zone whose only corners are its zone seam's ends has its origin on
// that seam, and the line may run along it), through the middle of P's
// extent across D, then through its quarters, eighths and so on.
bool ligneMailleur(const t_polygone_2d& P, const t_vect2& D, t_res_idpoly& res) {
  if (traverse(P, t_vect2{0.0f, 0.0f}, D, res)) return true;
  const t_vect2 n{-D.y, D.x};
  float bas = std::numeric_limits<float>::infinity(), haut = -bas;
  for (int i = 0; i < P.Count(); ++i) {
    const float h = P[i].x * n.x + P[i].y * n.y;
    bas = std::min(bas, h);
    haut = std::max(haut, h);
  }
  if (!std::isfinite(bas) || !std::isfinite(haut) || !(haut > bas)) return false;
  constexpr int kNiveaux = 6;
  for (int niveau = 1; niveau <= kNiveaux; ++niveau) {
    const int parts = 1 << niveau;
    for (int k = 1; k < parts; k += 2) {
      const float h = bas + (haut - bas) * static_cast<float>(k) / static_cast<float>(parts);
      if (traverse(P, t_vect2{n.x * h, n.y * h}, D, res)) return true;
    }
  }
  res.inter_Ok = false;
  return false;
}

// Where the end p, on segment ip of the projected outline, lies on the
// corner segment from corner k: the fraction of its developed length.
float ratioSurSegmentDeCoins(t_contour_zone& c, const t_vect2& p, int ip, int k) {
  float longueur = 0.0f, avant = 0.0f;
  c.get_PositionPointParRapportAuxCoinsDonnes(c.Coord3D_PointProjete(p), ip, k, k + 1, false, true, longueur, avant);
  return longueur > 0.0f ? avant / longueur : 0.5f;
}

t_vect2 directionMailleur(float p_angleRad) { return {std::cos(p_angleRad), std::sin(p_angleRad)}; }

t_methode_maillage methodeDepuisOrdinal(int p_ordinal, t_methode_maillage p_sinon) {
  if (p_ordinal < 0 || p_ordinal > static_cast<int>(t_methode_maillage::MAILLAGE_COUTURE_PLUS)) return p_sinon;
  return static_cast<t_methode_maillage>(p_ordinal);
}

}  // namespace

bool facteurPrecisionMaillageValide(float p_facteur) {
  return std::isfinite(p_facteur) && std::fabs(p_facteur) <= kFacteurPrecisionMaillageMax;
}

void t_arbre_zones::creerCoutureMailleurDefaut() {
  const bool patches = Type_Plan() == kPlanPatches;
  const t_methode_maillage sansVoile =
      patches ? t_methode_maillage::MAILLAGE_AUTO : t_methode_maillage::MAILLAGE_COUTURE;
  t_interfaceVoile* v = voile();
  if (v == nullptr) {
    f_methodeMailleur = sansVoile;
  } else {
    const int ordinal = patches ? v->MethodeMailleurDefaultPatchLayout() : v->MethodeMailleurDefaultSeamLayout();
    f_methodeMailleur = methodeDepuisOrdinal(ordinal, sansVoile);
  }
  creerCoutureMailleurDroite(0.0f);
  f_angle_decalage_generatrice = 0.0f;
}

void t_arbre_zones::creerCoutureMailleurDroite(float p_angleRad) {
  f_couture_mailleur.reset();
  t_res_idpoly res;
  // The plane's origin is the corner barycentre: (0, 0) in plane coordinates.
  if (!ligneMailleur(f_contour_zone->Getpolygone_projete(), directionMailleur(p_angleRad), res)) return;
  f_couture_mailleur = std::make_unique<t_couture>(this, res, 0.0f, kCourbeCubik, t_dispoContraintes{}, false, true,
                                                   false, 0);
  // Placed again from its constraints, each end goes to the middle of its
  // corner segment: two ends on one segment would meet at one point. They
  // keep where they cross it instead.
  t_couture& m = *f_couture_mailleur;
  const int k = m.indiceCoinAv1();
  if (k != m.indiceCoinAv2() || k < 0 || k + 1 >= f_contour_zone->indices_coins().Count()) return;
  t_dispoContraintes d = m.DispoContraintes();
  d.ratioP1 = ratioSurSegmentDeCoins(*f_contour_zone, res.point[0], res.indice[0], k);
  d.ratioP2 = ratioSurSegmentDeCoins(*f_contour_zone, res.point[1], res.indice[1], k);
  m.SetDispoContraintesSansMAJPosition(d);
}

void t_arbre_zones::verifierMailleurBranche(const t_contourFille& p_contour, t_couture& p_coutureZone,
                                            t_branche p_branche) {
  // The outline the new branch is made with, and so its plane.
  t_contour_zone contour(p_contour.coins, p_contour.polygone, p_contour.indices_coins);
  t_res_idpoly res;
  if (ligneMailleur(contour.Getpolygone_projete(), directionMailleur(0.0f), res)) return;
  // Its rebuild tries again once the zone seam's points close it.
  t_zoneRecou parent = zoneRecou();
  completerContourEnfant(contour, p_coutureZone, parent, 0.0f);
  if (ligneMailleur(contour.Getpolygone_projete(), directionMailleur(0.0f), res)) return;
  throw ErreurArbreZones("Zone \"" + f_identificateur + "\" cannot be cut there: its branch \"" +
                         IdentificateurBranche(p_branche) + "\" would have no width across its mesher seam");
}

void t_arbre_zones::Setcouture_mailleur(std::unique_ptr<t_couture> p_couture) {
  f_couture_mailleur = std::move(p_couture);
}
