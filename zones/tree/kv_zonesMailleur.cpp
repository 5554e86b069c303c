// The mesher seam: a straight reference line across the zone; the
// precision factors the mesher accepts.
#include "zones/tree/kv_zones.h"

#include "geometry/vectors/kv_polygonesIntersections.h"
#include "surface/ports/InterfaceVoile.h"

#include <cmath>
#include <utility>

namespace {

// Curve kind of the mesher seam: cubic.
constexpr int kCourbeCubik = 1;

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
  intersectionDroitePoly(f_contour_zone->Getpolygone_projete(), t_vect2{0.0f, 0.0f},
                         t_vect2{std::cos(p_angleRad), std::sin(p_angleRad)}, res);
  if (!res.inter_Ok) return;
  f_couture_mailleur = std::make_unique<t_couture>(this, res, 0.0f, kCourbeCubik, t_dispoContraintes{}, false, true,
                                                   false, 0);
}

void t_arbre_zones::Setcouture_mailleur(std::unique_ptr<t_couture> p_couture) {
  f_couture_mailleur = std::move(p_couture);
}
