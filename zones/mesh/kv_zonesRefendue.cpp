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
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <tuple>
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

namespace kv_zonesRefendue_detail {

// Cells 2.5 tolerances wide: a point within the tolerance of another lies in
// its cell or in the next ones on the side of the half it lies in (a quarter
// of a tolerance to spare for rounding), so four cells are looked at. At
// most 25 points a tolerance apart fit in a cell (one in each square of
// half a tolerance), so the points kept in one cell stay few, however many
// points crowd there.
constexpr double kParLargeur = 1.0 / (2.5 * double{kPointsConfondus});

// A coordinate's cell, and +1 in the upper half of it, -1 in the lower.
// Beyond 2^24 floats lie 2 or more apart: only equal coordinates can be
// within the tolerance, and their own bits number their cell.
inline std::pair<std::int64_t, std::int8_t> cellule(float v) {
  if (std::fabs(v) < 16777216.0f) {
    const double q = double{v} * kParLargeur, c = std::floor(q);
    return {static_cast<std::int64_t>(c), q - c < 0.5 ? -1 : 1};
  }
  const std::int64_t loin = std::int64_t{1} << 42;
  const auto bits = static_cast<std::int64_t>(std::bit_cast<std::uint32_t>(v));
  return {v > 0 ? loin + bits : -loin - bits, 1};
}

struct t_rangement {
  std::int64_t cx, cy;
  int i;
  std::int8_t sx, sy;
};

// The finite points of F in order of cell (cx, cy), then in their order. A
// comparison sort of them all would grow as n log n: they are counted out
// into about as many bands of columns as there are points first (each band
// in the points' order), then each band, a few points along an outline,
// sorted alone.
std::vector<t_rangement> rangement(const t_polygone_2d& F) {
  float xMin = std::numeric_limits<float>::infinity(), xMax = -xMin;
  int n = 0;
  for (int i = 0; i < F.Count(); ++i) {
    if (!fini(F[i])) continue;
    xMin = std::min(xMin, F[i].x);
    xMax = std::max(xMax, F[i].x);
    ++n;
  }
  if (n == 0) return {};
  const auto cxMin = static_cast<std::uint64_t>(cellule(xMin).first);
  // Bands of 2^decalage columns, fewer than n of them.
  const std::uint64_t etendue = static_cast<std::uint64_t>(cellule(xMax).first) - cxMin;
  int decalage = 0;
  while ((etendue >> decalage) >= static_cast<std::uint64_t>(n)) ++decalage;
  const auto bande = [&](std::int64_t cx) {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(cx) - cxMin) >> decalage);
  };
  std::vector<int> debut(static_cast<std::size_t>(n) + 2, 0);
  for (int i = 0; i < F.Count(); ++i) {
    if (fini(F[i])) ++debut[bande(cellule(F[i].x).first) + 2];
  }
  for (std::size_t b = 2; b < debut.size(); ++b) debut[b] += debut[b - 1];
  std::vector<t_rangement> R(static_cast<std::size_t>(n));
  for (int i = 0; i < F.Count(); ++i) {
    if (!fini(F[i])) continue;
    const auto [cx, sx] = cellule(F[i].x);
    const auto [cy, sy] = cellule(F[i].y);
    R[debut[bande(cx) + 1]++] = {cx, cy, i, sx, sy};
  }
  const auto avant = [](const t_rangement& u, const t_rangement& v) {
    return std::tie(u.cx, u.cy, u.i) < std::tie(v.cx, v.cy, v.i);
  };
  for (std::size_t b = 0; b + 1 < debut.size(); ++b) {
    if (debut[b + 1] - debut[b] > 1) std::sort(R.begin() + debut[b], R.begin() + debut[b + 1], avant);
  }
  return R;
}

// A finite point's cell and the three cells beside it on its side, each
// named by the first point of the outline that lies in it; -1 for an empty
// cell.
struct t_regard {
  std::array<int, 4> cellules;
};

// The cells of every finite point of F (those of the others left unset),
// found by one sweep of the points in order of cell, column by column, the
// columns on either side followed in step.
std::unique_ptr<t_regard[]> regards(const t_polygone_2d& F) {
  const std::vector<t_rangement> R = rangement(F);
  const int n = static_cast<int>(R.size());
  const auto memeCase = [&](int k, int e) { return R[e].cx == R[k].cx && R[e].cy == R[k].cy; };
  const auto finCase = [&](int k) {
    int e = k + 1;
    while (e < n && memeCase(k, e)) ++e;
    return e;
  };
  auto r = std::make_unique_for_overwrite<t_regard[]>(static_cast<std::size_t>(F.Count()));
  int colonne = 0, precedente = -1;  // where this column and the cell before in it start
  int g = -1, d = -1;                // where the columns cx - 1 and cx + 1 stand
  for (int k = 0, suivante = 0; k < n; precedente = k, k = suivante) {
    const t_rangement& c = R[k];
    suivante = finCase(k);
    if (k == 0 || c.cx != R[k - 1].cx) {
      g = k > 0 && R[k - 1].cx == c.cx - 1 ? colonne : -1;
      colonne = k;
      precedente = -1;
      d = k;
      while (d < n && R[d].cx == c.cx) ++d;
      if (d == n || R[d].cx != c.cx + 1) d = -1;
    }
    // The first points of the cells (cx + dx, cy + dy), dx and dy in -1..1.
    int voisins[3][3] = {{-1, -1, -1}, {-1, c.i, -1}, {-1, -1, -1}};
    if (precedente >= 0 && R[precedente].cy == c.cy - 1) voisins[1][0] = R[precedente].i;
    if (suivante < n && R[suivante].cx == c.cx && R[suivante].cy == c.cy + 1) voisins[1][2] = R[suivante].i;
    const auto cotoyer = [&](int& q, std::int64_t cx, int* v) {
      if (q < 0) return;
      while (q < n && R[q].cx == cx && R[q].cy < c.cy - 1) ++q;
      for (int e = q, dy = -1; dy <= 1 && e < n && R[e].cx == cx; ++dy) {
        if (R[e].cy != c.cy + dy) continue;
        v[dy + 1] = R[e].i;
        e = finCase(e);
      }
    };
    cotoyer(g, c.cx - 1, voisins[0]);
    cotoyer(d, c.cx + 1, voisins[2]);
    for (int m = k; m < suivante; ++m) {
      const int sx = R[m].sx + 1, sy = R[m].sy + 1;
      r[R[m].i].cellules = {c.i, voisins[sx][1], voisins[1][sy], voisins[sx][sy]};
    }
  }
  return r;
}

}  // namespace kv_zonesRefendue_detail

// Each point is compared only with the points kept in its cell and the three
// beside it. The cells are found by a sort rather than a hash table: on a
// developed outline of tens of thousands of points, looks at random in a
// table that outgrows the caches made the reading grow faster than the
// outline. Each cell is named by its first point, so that the points that
// follow each other along the outline look at cells kept near each other.
t_polygone_2d contourSansDoublons(const t_polygone_2d& F) {
  using namespace kv_zonesRefendue_detail;
  const std::unique_ptr<t_regard[]> regard = regards(F);
  const auto n = static_cast<std::size_t>(F.Count());
  std::vector<int> dernierGarde(n, -1);                           // a cell's last kept point
  const auto gardeAvant = std::make_unique_for_overwrite<int[]>(n);  // the one kept before it there
  t_polygone_2d r;
  for (int i = 0; i < F.Count(); ++i) {
    const t_vect2 p = F[i];
    // A point that is not finite is at no distance below the tolerance.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      r.Ajouter(p);
      continue;
    }
    const std::array<int, 4>& cellules = regard[i].cellules;
    bool double_ = false;
    for (const int c : cellules) {
      // A cell whose first point comes later holds none before this one.
      if (c < 0 || c > i) continue;
      for (int j = dernierGarde[c]; j >= 0 && !double_; j = gardeAvant[j]) {
        double_ = distance2d(p, F[j]) < kPointsConfondus;
      }
      if (double_) break;
    }
    if (double_) continue;
    gardeAvant[i] = dernierGarde[cellules[0]];
    dernierGarde[cellules[0]] = i;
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

// The split outline's computation over the node's private parts; only
// this file sees it.
class t_zoneRefendue {
 public:
  static void calculer_contour_zone_refendue(t_arbre_zones& z);
};

t_contour_zone& t_arbre_zones::Getcontour() {
  if (!f_ZoneRefendue) return *f_contour_zone;
  if (!f_contour_zone_refendue) t_zoneRefendue::calculer_contour_zone_refendue(*this);
  return *f_contour_zone_refendue;
}

void t_zoneRefendue::calculer_contour_zone_refendue(t_arbre_zones& z) {
  z.f_contour_zone_refendue.reset();
  // Without a sail there is no mould to develop.
  std::unique_ptr<t_ImageBase> panneau = z.voile() != nullptr ? z.CalculerPanneauZoneRefendue(false) : nullptr;
  if (!panneau) {
    z.f_contour_zone_refendue = std::make_unique<t_contour_zone>(*z.f_contour_zone);
    return;
  }
  t_ImageBase_canvas courbes(*panneau);
  courbes.LireFromTypePoint();
  courbes.RotationAngleRefOrigine(panneau->angle_RepVoile());
  courbes.Translation(-panneau->origine_RepVoile().x, -panneau->origine_RepVoile().y);
  const t_polygone_2d& Z = z.f_contour_zone->Getpolygone_projete();
  t_polygone_2d F = courbes.contour() != nullptr ? contourSansDoublons(courbes.contour()->Polygone()) : t_polygone_2d{};
  if (F.Count() < 4 || Z.Count() < 4) {
    z.f_contour_zone_refendue = std::make_unique<t_contour_zone>(*z.f_contour_zone);
    return;
  }
  if (F.SensRotationIsTrigo() != Z.SensRotationIsTrigo()) F = inverse(F);

  const t_vect2 decalage = difference2d(F.BaryCentre(), Z.BaryCentre());
  deplacer(F, decalage);

  // Corners matched first on the zone's own outline, then on the flat one.
  const t_cadre cadre = F.cadre();
  const float diagonale2 = cadre.hauteur * cadre.hauteur + cadre.largeur * cadre.largeur;
  const t_polygone_2d& coinsZ = z.f_contour_zone->Getcoins_projete();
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
  z.f_contour_zone_refendue = std::make_unique<t_contour_zone>(en3d(coins), en3d(G), indicesCoins);
}
