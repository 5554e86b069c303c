// Plane geometry of the grain line: corner chords, the stand-in side of a
// first or last panel, sides square to a reference, longest sides.
#include "zones/mesh/kv_droitFil.h"

#include "geometry/vectors/VectorMath.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Distinct corners of a closed corner polygon.
int nbCoins(const t_polygone_2d& p_coins) { return std::max(0, p_coins.Count() - 1); }

// The repeated closing point is never a candidate, so the index can be compared with side numbers
// taken modulo the corner count. On a tie the lower index stays. A polygon with no corners also
// gives 0, which is why the caller checks the count first.
int indiceCoinLePlusProche(const t_polygone_2d& p_coins, const t_vect2& p_point) {
  int meilleur = 0;
  for (int i = 1; i < nbCoins(p_coins); ++i) {
    if (distance2dCarre(p_coins[i], p_point) < distance2dCarre(p_coins[meilleur], p_point)) meilleur = i;
  }
  return meilleur;
}

// Squared, so enough for ranking; a ratio of lengths needs the root first. The modulo lets k run
// past the last corner, but needs at least one distinct corner.
float longueurCarre(const t_polygone_2d& p_coins, int k) {
  const int m = nbCoins(p_coins);
  return distance2dCarre(p_coins[k % m], p_coins[(k + 1) % m]);
}

bool touche(int k, int p_coin, int m) { return k % m == p_coin || (k + 1) % m == p_coin; }

// The sides k on the shorter way from F to G (forward on a tie).
std::vector<bool> surCheminCourt(const t_polygone_2d& p_coins, int F, int G) {
  const int m = nbCoins(p_coins);
  std::vector<bool> avant(static_cast<std::size_t>(m), false);
  float longueurAvant = 0.0f, longueurArriere = 0.0f;
  // k passes the end of the polygon and wraps: with 4 corners, F = 3 and G = 1 mark sides 3 and 0.
  // When F equals G neither walk takes a step, so no side is marked.
  for (int k = F; k % m != G; ++k) {
    avant[static_cast<std::size_t>(k % m)] = true;
    longueurAvant += std::sqrt(longueurCarre(p_coins, k));
  }
  // Walking on from G back to F covers exactly the sides the first walk left out.
  for (int k = G; k % m != F; ++k) longueurArriere += std::sqrt(longueurCarre(p_coins, k));
  if (longueurAvant <= longueurArriere) return avant;
  std::vector<bool> arriere(static_cast<std::size_t>(m), false);
  for (int k = G; k % m != F; ++k) arriere[static_cast<std::size_t>(k % m)] = true;
  return arriere;
}

}  // namespace

std::optional<std::pair<t_vect3, t_vect3>> coinsDirectionDroitFil(const t_triangle& T, int p_direction) {
  if (p_direction < 0 || p_direction > 11) return std::nullopt;
  const std::array<t_vect3, 4> coins{T.ecoute, T.drisse, T.amure, T.corne};
  const int de = p_direction / 3;
  int vers = p_direction % 3;
  // Skips the starting corner. Direction 4 gives de = 1 and vers = 1, moved to 2: drisse to amure.
  // Direction 3 keeps vers = 0: drisse to ecoute.
  if (vers >= de) ++vers;  // the three others, in the same order
  return std::pair{coins[static_cast<std::size_t>(de)], coins[static_cast<std::size_t>(vers)]};
}

// The EXTREMITE positions put a first panel on its lower line and a last one on its upper line;
// the NOEXTREMITE ones do the reverse. A panel that is both first and last follows the flag tested
// in its case.
bool droitFilSurLigneHaute(t_positionDroitFil p_position, bool p_premier, bool p_dernier) {
  switch (p_position) {
    case t_positionDroitFil::PDF_FIN:
      return true;
    case t_positionDroitFil::PDF_DEBUT_OU_EXTREMITE:
      return p_dernier;
    case t_positionDroitFil::PDF_FIN_OU_EXTREMITE:
      return !p_premier;
    case t_positionDroitFil::PDF_DEBUT_OU_NOEXTREMITE:
      return p_premier;
    case t_positionDroitFil::PDF_FIN_OU_NOEXTREMITE:
      return !p_dernier;
    default:
      return false;
  }
}

// Depends on the position alone: for a first panel, PDF_FIN_OU_EXTREMITE is true here although
// droitFilSurLigneHaute gives the lower line.
bool estPositionFin(t_positionDroitFil p_position) {
  return p_position == t_positionDroitFil::PDF_FIN || p_position == t_positionDroitFil::PDF_FIN_OU_EXTREMITE ||
         p_position == t_positionDroitFil::PDF_FIN_OU_NOEXTREMITE;
}

std::optional<t_coteCoins> coteLigneManquante(const t_polygone_2d& p_coins, const t_vect2& S, const t_vect2& E) {
  const int m = nbCoins(p_coins);
  if (m < 2) return std::nullopt;
  const int F = indiceCoinLePlusProche(p_coins, S);
  const int G = indiceCoinLePlusProche(p_coins, E);
  const std::vector<bool> exclus = surCheminCourt(p_coins, F, G);

  // The three longest free sides, polygon order on ties.
  std::vector<int> libres;
  for (int k = 0; k < m; ++k) {
    if (!exclus[static_cast<std::size_t>(k)]) libres.push_back(k);
  }
  if (libres.empty()) return std::nullopt;
  std::stable_sort(libres.begin(), libres.end(),
                   [&](int a, int b) { return longueurCarre(p_coins, a) > longueurCarre(p_coins, b); });
  // A missing rank reads as length 0, so the test below stops before toucheFG can index past the
  // end of libres. With fewer than three free sides of some length, the longest is kept.
  const auto L = [&](std::size_t r) { return r < libres.size() ? longueurCarre(p_coins, libres[r]) : 0.0f; };
  const auto toucheFG = [&](std::size_t r) { return touche(libres[r], F, m) || touche(libres[r], G, m); };

  int choisi = libres[0];
  if (L(0) > 0.0f && L(1) > 0.0f && L(2) > 0.0f && toucheFG(0)) {
    // A side running from a seam end is most often a short stub of the
    // zone's edge: a clear side away from them takes its place.
    const float cinquieme = std::sqrt(L(0)) / 5.0f;
    // With lengths 10, 3 and 1 the threshold is 2: the second side may replace the first, the
    // third may not.
    const bool candidat2 = !toucheFG(1) && std::sqrt(L(1)) > cinquieme;
    const bool candidat3 = !toucheFG(2) && std::sqrt(L(2)) > cinquieme;
    if (candidat2 && candidat3) {
      // The sides are sorted, so the third is taken here only when both are equally long.
      choisi = L(1) > L(2) ? libres[1] : libres[2];
    } else if (candidat2) {
      choisi = libres[1];
    } else if (candidat3) {
      choisi = libres[2];
    }
  }
  t_coteCoins cote{choisi, (choisi + 1) % m};
  // Only the reading order changes; when both ends are equally far from S the polygon order stays.
  if (distance2dCarre(p_coins[cote.fin], S) < distance2dCarre(p_coins[cote.debut], S)) std::swap(cote.debut, cote.fin);
  return cote;
}

t_cotesEquerre cotesEquerre(const t_polygone_2d& p_coins, const t_vect2& d) {
  const int m = nbCoins(p_coins);
  const float nd = normeVect2(d);
  // Cosine of the angle to d, sign dropped: 0 is square, 1 parallel. It divides by both lengths,
  // so the loops below skip sides of no length before calling it.
  const auto cosAbs = [&](int k) {
    const t_vect2 u = difference2d(p_coins[k], p_coins[(k + 1) % m]);
    return std::fabs(produitScalaire2d(u, d)) / (normeVect2(u) * nd);
  };
  const auto oriente = [&](int k) {
    t_coteCoins c{k, (k + 1) % m};
    // A side exactly square to d has a zero product and keeps its polygon order.
    if (produitScalaire2d(difference2d(p_coins[c.debut], p_coins[c.fin]), d) < 0.0f) std::swap(c.debut, c.fin);
    return c;
  };
  t_cotesEquerre r;
  if (m < 2 || nd <= 0.0f) return r;
  int F = -1;
  for (int k = 0; k < m; ++k) {
    if (longueurCarre(p_coins, k) <= 0.0f) continue;
    if (F < 0 || cosAbs(k) < cosAbs(F)) F = k;
  }
  if (F < 0) return r;
  const float quart = std::sqrt(longueurCarre(p_coins, F)) / 4.0f;
  int P = -1;
  for (int k = 0; k < m; ++k) {
    // The quarter keeps short stubs from winning on angle alone: if F is 8 long, a side of 2 is
    // passed over. Sides of no length fall out here too.
    if (k == F || std::sqrt(longueurCarre(p_coins, k)) <= quart) continue;
    if (P < 0 || cosAbs(k) < cosAbs(P)) P = k;
  }
  r.F = oriente(F);
  r.P = oriente(P < 0 ? F : P);
  return r;
}

// Unlike the 2D functions, fin is not wrapped to 0: a closed triangle of 4 points gives a last
// side from 2 to 3, the closing point. Both indices are therefore valid only in the closed
// polygon.
std::vector<t_coteCoins> cotesParLongueur(const t_polygone_3d& p_coins) {
  const int m = std::max(0, p_coins.Count() - 1);
  std::vector<t_coteCoins> cotes;
  for (int k = 0; k < m; ++k) {
    if (distance3dCarre(p_coins[k], p_coins[k + 1]) > 0.0f) cotes.push_back({k, k + 1});
  }
  std::stable_sort(cotes.begin(), cotes.end(), [&](const t_coteCoins& a, const t_coteCoins& b) {
    return distance3dCarre(p_coins[a.debut], p_coins[a.fin]) > distance3dCarre(p_coins[b.debut], p_coins[b.fin]);
  });
  return cotes;
}
