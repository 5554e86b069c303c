// A split zone's flat outline: the zone developed as one panel, the panel's
// outline brought into the sail's frame and given the zone's corners, so
// the layout inside the zone works on the shape that will be cut.
#include "zones/mesh/kv_zonesRefendue.h"
#include "zones/tree/kv_zones.h"

#include "geometry/vectors/VectorMath.h"
#include "panels/curves/qb_laizes_bezier.h"
#include "panels/panel/qb_laizes.h"
#include "seams/flatten/kv_Mizaplat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr float kCoutInfini = 1000000.0f;
constexpr float kPointsConfondus = 1e-5f;

// Within pi of p_reference.
float ramenerAngle(float p_angle, float p_reference) {
  constexpr float deuxPi = 2.0f * kPi;
  while (p_angle < p_reference - kPi) p_angle += deuxPi;
  while (p_angle > p_reference + kPi) p_angle -= deuxPi;
  return p_angle;
}

struct t_signature {
  float rotation = 0.0f;  // turning angle at the point
  float polaire = 0.0f;   // polar angle of the sum of the unit vectors to its neighbours
};

// The signature of point i of the closed polygon P (closing point skipped):
// its previous and next points that do not coincide with it. Reference
// angles a and b for the rotation and the polar angle.
t_signature signatureAngulaire(const t_polygone_2d& P, int i, float a, float b) {
  const int n = P.Count() - 1;
  int avant = i;
  int apres = i;
  for (int k = 1; k < n; ++k) {
    avant = (i - k + n) % n;
    if (distance2d(P[avant], P[i]) > kPointsConfondus) break;
  }
  for (int k = 1; k < n; ++k) {
    apres = (i + k) % n;
    if (distance2d(P[apres], P[i]) > kPointsConfondus) break;
  }
  const t_vect2 versAvant = unitaire(difference2d(P[i], P[avant]));
  const t_vect2 versApres = unitaire(difference2d(P[i], P[apres]));
  const t_vect2 somme{versAvant.x + versApres.x, versAvant.y + versApres.y};
  t_signature s;
  s.rotation = ramenerAngle(angleDeviation2d(P[avant], P[i], P[apres]), a);
  s.polaire = ramenerAngle(std::atan2(somme.y, somme.x), b);
  return s;
}

// The point of P (closing point skipped) nearest in signature and place to
// the target T of reference angles (a, b), within the squared distance L.
int meilleurPoint(const t_polygone_2d& P, const t_vect2& T, float a, float b, float L) {
  int meilleur = 0;
  float coutMin = std::numeric_limits<float>::infinity();
  for (int i = 0; i + 1 < P.Count(); ++i) {
    const float d2 = distance2dCarre(P[i], T);
    float cout = kCoutInfini;
    if (d2 < L) {
      const t_signature s = signatureAngulaire(P, i, a, b);
      cout = std::fabs(s.rotation - a) + d2 / L + std::fabs(s.polaire - b);
    }
    if (cout < coutMin) {
      coutMin = cout;
      meilleur = i;
    }
  }
  return meilleur;
}

void deplacer(t_polygone_2d& P, const t_vect2& d) {
  t_polygone_2d r;
  for (int i = 0; i < P.Count(); ++i) r.Ajouter({P[i].x + d.x, P[i].y + d.y});
  P = std::move(r);
}

t_polygone_3d en3d(const t_polygone_2d& P) {
  t_polygone_3d r;
  for (int i = 0; i < P.Count(); ++i) r.ajouter({P[i].x, P[i].y, 0.0f});
  return r;
}

// A new polygon of F's points in reverse order (fresh caches).
t_polygone_2d inverse(const t_polygone_2d& F) {
  t_polygone_2d r;
  for (int i = F.Count() - 1; i >= 0; --i) r.Ajouter(F[i]);
  return r;
}

}  // namespace

// The points kept are filed in square cells as wide as the tolerance, so
// that a point is compared only with those of the nine cells around it: a
// developed outline holds thousands of points, and comparing each with
// every one kept before took most of a zone tree's loading.
t_polygone_2d contourSansDoublons(const t_polygone_2d& F) {
  using t_cellule = std::pair<std::int64_t, std::int64_t>;
  struct t_hachage {
    std::size_t operator()(const t_cellule& c) const {
      const auto x = static_cast<std::uint64_t>(c.first), y = static_cast<std::uint64_t>(c.second);
      return static_cast<std::size_t>(x * 0x9E3779B97F4A7C15ULL ^ y);
    }
  };
  // Far out, cells share an index; the distance still decides.
  const auto indice = [](float v) {
    return static_cast<std::int64_t>(std::clamp(std::floor(double{v} / kPointsConfondus), -4e18, 4e18));
  };
  std::unordered_map<t_cellule, std::vector<int>, t_hachage> cellules;
  t_polygone_2d r;
  for (int i = 0; i < F.Count(); ++i) {
    const t_vect2 p = F[i];
    // A point that is not finite is at no distance below the tolerance.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      r.Ajouter(p);
      continue;
    }
    const std::int64_t cx = indice(p.x), cy = indice(p.y);
    bool double_ = false;
    for (std::int64_t dx = -1; dx <= 1 && !double_; ++dx) {
      for (std::int64_t dy = -1; dy <= 1 && !double_; ++dy) {
        const auto c = cellules.find({cx + dx, cy + dy});
        if (c == cellules.end()) continue;
        for (const int j : c->second) {
          if (distance2d(p, r[j]) < kPointsConfondus) {
            double_ = true;
            break;
          }
        }
      }
    }
    if (double_) continue;
    cellules[{cx, cy}].push_back(r.Count());
    r.Ajouter(p);
  }
  if (r.Count() > 0) r.Ajouter(r[0]);
  return r;
}

std::unique_ptr<t_ImageBase> t_arbre_zones::CalculerPanneauZoneRefendue(bool p_AddElementsInternes) {
  std::unique_ptr<t_arbre_zones> layer = CreateNewLayerHorsListe();
  std::unique_ptr<t_polygone_2d> polyDev;
  std::unique_ptr<t_polygone_3d> polyDev3D;
  return layer->PanneauDeveloppe(0, polyDev, polyDev3D, false, false, true, true, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, p_AddElementsInternes, nullptr, kSeuilAngleExtremitesCoutures, false);
}

void t_arbre_zones::calculer_contour_zone_refendue() {
  f_contour_zone_refendue.reset();
  // Without a sail there is no mould to develop.
  std::unique_ptr<t_ImageBase> panneau = voile() != nullptr ? CalculerPanneauZoneRefendue(false) : nullptr;
  if (!panneau) {
    f_contour_zone_refendue = std::make_unique<t_contour_zone>(*f_contour_zone);
    return;
  }
  t_ImageBase_canvas courbes(*panneau);
  courbes.LireFromTypePoint();
  courbes.RotationAngleRefOrigine(panneau->angle_RepVoile());
  courbes.Translation(-panneau->origine_RepVoile().x, -panneau->origine_RepVoile().y);
  const t_polygone_2d& Z = f_contour_zone->Getpolygone_projete();
  t_polygone_2d F = courbes.contour() != nullptr ? contourSansDoublons(courbes.contour()->Polygone()) : t_polygone_2d{};
  if (F.Count() < 4 || Z.Count() < 4) {
    f_contour_zone_refendue = std::make_unique<t_contour_zone>(*f_contour_zone);
    return;
  }
  if (F.SensRotationIsTrigo() != Z.SensRotationIsTrigo()) F = inverse(F);

  const t_vect2 decalage = difference2d(F.BaryCentre(), Z.BaryCentre());
  deplacer(F, decalage);

  // Corners matched first on the zone's own outline, then on the flat one.
  const t_cadre cadre = F.cadre();
  const float diagonale2 = cadre.hauteur * cadre.hauteur + cadre.largeur * cadre.largeur;
  const t_polygone_2d& coinsZ = f_contour_zone->Getcoins_projete();
  std::vector<int> indices;
  for (int k = 0; k + 1 < coinsZ.Count(); ++k) {
    const t_signature sc = signatureAngulaire(coinsZ, k, 0.0f, 0.0f);
    const int iz = meilleurPoint(Z, coinsZ[k], sc.rotation, sc.polaire, diagonale2 / 8.0f);
    const t_signature sz = signatureAngulaire(Z, iz, 0.0f, 0.0f);
    indices.push_back(meilleurPoint(F, Z[iz], sz.rotation, sz.polaire, diagonale2 / 4.0f));
  }
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());

  // Renumbered from its first corner.
  const int n = F.Count() - 1;
  const int premier = indices.empty() ? 0 : indices.front();
  t_polygone_2d G;
  for (int i = 0; i < n; ++i) G.Ajouter(F[(premier + i) % n]);
  G.Ajouter(G[0]);
  t_liste_indice indicesCoins;
  t_polygone_2d coins;
  for (const int i : indices) {
    indicesCoins.ajouter(i - premier);
    coins.Ajouter(G[i - premier]);
  }
  coins.Ajouter(G[0]);
  indicesCoins.ajouter(n);

  deplacer(G, {-decalage.x, -decalage.y});
  deplacer(coins, {-decalage.x, -decalage.y});
  f_contour_zone_refendue = std::make_unique<t_contour_zone>(en3d(coins), en3d(G), indicesCoins);
}
