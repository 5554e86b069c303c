// The patch: abstract slots, contours, grid with margins and the two
// triangle lists. Searches and areas are in UnitInterfaceSurfaceRecherche.cpp,
// the distance mesh and the displays in UnitInterfaceSurfaceDessin.cpp.
#include "surface/patch/UnitInterfaceSurface.h"

#include "geometry/vectors/VectorMath.h"
#include "scene/elements/kv_Elements_3D.h"
#include "surface/triangles/VecteursDouble.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

using vd::V3;

namespace {

// Being marked as not returning, it lets the slots below that have a result type consist of this
// call alone.
[[noreturn]] void abstraite(const char* p_operation) {
  throw EOperationAbstraite(std::string("t_patch: this patch kind does not provide ") + p_operation);
}

// Converts to float for the shared angle function; the results are compared with limits in
// radians.
float angle(const V3& a, const V3& b) { return angleVecteurs3d(vd::f3(a), vd::f3(b)); }

}  // namespace

// Orders by y alone; x plays no part, and equal y gives 0.
int comparerDistancesPatch(const t_vect2& a, const t_vect2& b) {
  if (a.y < b.y) return -1;
  if (a.y > b.y) return 1;
  return 0;
}

t_patch::t_patch(int p_id) : f_id(p_id) {}

t_patch::~t_patch() = default;

// Default bodies for the operations a concrete patch supplies: a kind that lacks one can still be
// created, and fails only when that operation is called.
void t_patch::construireCoinsContour() { abstraite("construireCoinsContour"); }
void t_patch::construireContour() { abstraite("construireContour"); }
t_vect3 t_patch::Surface(long double, long double) const { abstraite("Surface"); }
t_vect3Dbl t_patch::SurfaceDbl(long double, long double) const { abstraite("SurfaceDbl"); }
t_vect3 t_patch::calculNormale(float, float) const { abstraite("calculNormale"); }

// Row by row, s outermost, so point (i, j) is at i * p_nT + j. Dividing by the count less one puts
// the ends exactly on 0 and 1: 5 points give 0, 0.25, 0.5, 0.75 and 1. Both counts must be at
// least 2, which genererMaillageVariante checks before calling.
std::vector<t_vect3> t_patch::grille(int p_nS, int p_nT) const {
  std::vector<t_vect3> points;
  points.reserve(static_cast<std::size_t>(p_nS) * static_cast<std::size_t>(p_nT));
  for (int i = 0; i < p_nS; ++i) {
    for (int j = 0; j < p_nT; ++j) {
      points.push_back(Surface(static_cast<long double>(i) / (p_nS - 1), static_cast<long double>(j) / (p_nT - 1)));
    }
  }
  return points;
}

// Built at the first request and then reused. The flag is set only after the build has finished,
// so one that throws is tried again at the next call, starting from a new empty polyline.
const t_polygone_3d& t_patch::CoinsContour() {
  if (!f_CoinsContour_is_ok) {
    f_CoinsContour = std::make_unique<t_polygone_3d>();
    construireCoinsContour();
    f_CoinsContour_is_ok = true;
  }
  return *f_CoinsContour;
}

const t_polygone_3d& t_patch::Contour() {
  if (!f_Contour_is_ok) {
    f_Contour = std::make_unique<t_polygone_3d>();
    construireContour();
    f_Contour_is_ok = true;
  }
  return *f_Contour;
}

const t_vect3& t_patch::pointGrille(int p_ligne, int p_colonne) const {
  if (p_ligne < 0 || p_ligne >= f_tailleMaillageForS || p_colonne < 0 || p_colonne >= f_tailleMaillageForT) {
    throw std::out_of_range("t_patch: grid point (" + std::to_string(p_ligne) + ", " + std::to_string(p_colonne) +
                            ") outside a grid of " + std::to_string(f_tailleMaillageForS) + " x " +
                            std::to_string(f_tailleMaillageForT));
  }
  // Rows and columns include the margins: with a foot margin, the first row of the surface itself
  // is row 1. The reference holds until the patch is meshed again.
  return f_vertex[static_cast<std::size_t>(p_ligne * f_tailleMaillageForT + p_colonne)];
}

// ---------------------------------------------------------------------------
// Grid

void t_patch::genererMaillage(int p_nbPointsForS, int p_nbPointsForT,
                              const t_info_recouvrement_patch& p_infoRecouvrementBas,
                              const t_info_recouvrement_patch& p_infoRecouvrementHaut,
                              const t_info_recouvrement_patch& p_infoRecouvrementGauche,
                              const t_info_recouvrement_patch& p_infoRecouvrementDroite,
                              bool p_useSameVectorForHeadMargin, const t_vect3& p_VectorForHeadMargin) {
  // Shares all its work with genererMaillageOld; the two differ only in the four switches, each
  // set the opposite way.
  genererMaillageVariante(p_nbPointsForS, p_nbPointsForT, p_infoRecouvrementBas, p_infoRecouvrementHaut,
                          p_infoRecouvrementGauche, p_infoRecouvrementDroite, p_useSameVectorForHeadMargin,
                          p_VectorForHeadMargin, {true, true, false, true});
}

void t_patch::genererMaillageOld(int p_nbPointsForS, int p_nbPointsForT,
                                 const t_info_recouvrement_patch& p_infoRecouvrementBas,
                                 const t_info_recouvrement_patch& p_infoRecouvrementHaut,
                                 const t_info_recouvrement_patch& p_infoRecouvrementGauche,
                                 const t_info_recouvrement_patch& p_infoRecouvrementDroite,
                                 bool p_useSameVectorForHeadMargin, const t_vect3& p_VectorForHeadMargin) {
  genererMaillageVariante(p_nbPointsForS, p_nbPointsForT, p_infoRecouvrementBas, p_infoRecouvrementHaut,
                          p_infoRecouvrementGauche, p_infoRecouvrementDroite, p_useSameVectorForHeadMargin,
                          p_VectorForHeadMargin, {false, false, true, false});
}

void t_patch::genererMaillageVariante(int nS, int nT, const t_info_recouvrement_patch& bas,
                                      const t_info_recouvrement_patch& haut,
                                      const t_info_recouvrement_patch& gauche,
                                      const t_info_recouvrement_patch& droite, bool useSameVectorForHeadMargin,
                                      const t_vect3& vectorForHeadMargin, const t_variante& variante) {
  // Each margin takes its direction from an edge point and its neighbour inwards, and grille
  // divides by the counts less one, so one point per direction is not enough.
  if (nS < 2 || nT < 2) {
    throw std::invalid_argument("t_patch::genererMaillage: at least 2 points in s and in t (given " +
                                std::to_string(nS) + " x " + std::to_string(nT) + ")");
  }
  const bool B = bas.appliquer_recouvrement, H = haut.appliquer_recouvrement;
  const bool G = gauche.appliquer_recouvrement, D = droite.appliquer_recouvrement;
  // Each applied margin adds one row or column. A 10 x 8 grid with foot, left and right margins
  // becomes 11 x 10, and its own points start at row 1, column 1.
  const int R = nS + B + H;
  const int C = nT + G + D;
  const int r0 = B, c0 = G;

  // The new grid is built aside: a concrete Surface that throws leaves the
  // patch as it was.
  std::vector<V3> g(static_cast<std::size_t>(R * C));
  // at addresses the whole grid, margins included; V addresses the surface's points alone, shifted
  // past the foot and left margins.
  auto at = [&](int r, int c) -> V3& { return g[static_cast<std::size_t>(r * C + c)]; };
  auto V = [&](int i, int j) -> V3& { return at(r0 + i, c0 + j); };

  const std::vector<t_vect3> points = grille(nS, nT);
  for (int i = 0; i < nS; ++i) {
    for (int j = 0; j < nT; ++j) V(i, j) = vd::d3(points[static_cast<std::size_t>(i * nT + j)]);
  }

  if (B) {
    const V3 corde = V(0, nT - 1) - V(0, 0);
    const bool degenere = variante.piedDegenere && vd::norm2(corde) < 1e-6;
    const V3 q = vd::unit(corde);
    for (int j = 0; j < nT; ++j) {
      // h runs down the column from head to foot. The search takes the nearest row k whose
      // direction to the foot is within 60 degrees (1.0471976 rad) of h, so that a local fold near
      // the foot does not turn the margin. It stops at nS - 3 at the latest, and with nS of 4 or
      // less it keeps row 1.
      const V3 h = V(0, j) - V(nS - 1, j);
      int k = 1;
      while (!(k >= nS - 3 || angle(h, V(0, j) - V(k, j)) < 1.0471976f)) ++k;
      V3 d = vd::unit(V(0, j) - V(k, j));
      // Keeps only the part of d at right angles to the foot chord q.
      if (degenere) d = vd::unit(vd::cross(q, vd::cross(d, q)));
      at(0, c0 + j) = V(0, j) + static_cast<double>(bas.valeur_recouvrement) * d;
    }
  }

  if (H) {
    for (int j = 0; j < nT; ++j) {
      // Direction of the head edge at this point. Its sign differs between column 0 and the
      // others, which is harmless: e enters the product below twice.
      V3 e = j == 0 ? V(nS - 1, 0) - V(nS - 1, 1) : V(nS - 1, j) - V(nS - 1, j - 1);
      if (variante.vecteurTeteCommun && useSameVectorForHeadMargin) e = vd::d3(vectorForHeadMargin);
      // Measured before e is normalised, so that a head shrunk to a point, or a given vector of no
      // length, is recognised and replaced by the chord of the row below.
      const double longueur = vd::norm(e);
      e = vd::unit(e);
      if (longueur < 1e-8) e = vd::unit(V(nS - 2, nT - 1) - V(nS - 2, 0));
      const V3 d = vd::unit(V(nS - 1, j) - V(nS - 2, j));
      // The part of d at right angles to e, so the margin leaves the head edge squarely. With e =
      // (1, 0, 0) and d = (0.6, 0.8, 0) the product is (0, 0.8, 0), and m is (0, 1, 0).
      V3 m = vd::unit(vd::cross(e, vd::cross(d, e)));
      // Keeps the margin on the outer side of the head.
      if (vd::dot(m, d) < 0) m = -1.0 * m;
      at(R - 1, c0 + j) = V(nS - 1, j) + static_cast<double>(haut.valeur_recouvrement) * m;
    }
  }

  // A side margin: jInt the interior column on the side, jVoisin the next
  // one inwards, cMarge the grid column of the margin.
  auto marge = [&](int jInt, int jVoisin, int cMarge, float largeur) {
    const double w = largeur;
    std::vector<V3> M(static_cast<std::size_t>(nS));
    // Each margin point continues its row outwards by the margin's width; the corrections below
    // work on this column before it enters the grid.
    for (int i = 0; i < nS; ++i) M[i] = V(i, jInt) + w * vd::unit(V(i, jInt) - V(i, jVoisin));
    // Near the head the rows can converge and make the margin line double back. A step against the
    // last good one is replaced by that step: heights 6, 7, 6.5, 9 become 6, 7, 8, 9.
    if (nS > 5 && (H || variante.redresserSansTete)) {
      V3 p = M[nS - 3] - M[nS - 4];
      for (int k = nS - 2; k <= nS - 1; ++k) {
        const V3 c = M[k] - M[k - 1];
        if (vd::dot(c, p) >= 0) p = c;
        else M[k] = M[k - 1] + p;
      }
      p = M[nS - 2] - M[nS - 3];
      const V3 c = M[nS - 1] - M[nS - 2];
      // The last step is also replaced when it both turns by more than 30 degrees and is over five
      // times longer than the one before; either alone is accepted.
      if (angle(p, c) > std::numbers::pi / 6 && vd::norm(c) > 5 * vd::norm(p)) M[nS - 1] = M[nS - 2] + p;
    }
    if (variante.reorienter && nS > 5 && B) {
      const V3 a = M[nS - 1] - V(nS - 1, jInt);
      const V3 b = V(nS - 2, jInt) - V(nS - 1, jInt);
      // dir is the part of the side edge's last segment at right angles to the margin's offset at
      // the head, a single direction used for the whole side.
      const V3 n = vd::cross(b, a);
      const V3 dir = vd::unit(vd::cross(a, n));
      for (int i = 0; i < nS; ++i) {
        // Removes from each offset its part along dir and scales the rest to w. The offsets thus
        // share one plane direction, and points moved by the straightening above get the full
        // width back.
        const V3 d = vd::unit(vd::cross(vd::cross(dir, M[i] - V(i, jInt)), dir));
        M[i] = V(i, jInt) + w * d;
      }
    }
    for (int i = 0; i < nS; ++i) at(r0 + i, cMarge) = M[i];
  };
  // Both calls read only the surface's own points, so the foot and head margins do not influence
  // them; the corners below do need all the margins in place.
  if (G) marge(0, 1, 0, gauche.valeur_recouvrement);
  if (D) marge(nT - 1, nT - 2, C - 1, droite.valeur_recouvrement);

  // Each corner completes a parallelogram with the three grid points next to it: neighbours (1, 0)
  // and (0, 1) with inner point (1, 1) give (0, 0).
  if (B && G) at(0, 0) = at(0, 1) + at(1, 0) - at(1, 1);
  if (B && D) at(0, C - 1) = at(0, C - 2) + at(1, C - 1) - at(1, C - 2);
  if (H && G) at(R - 1, 0) = at(R - 2, 0) + at(R - 1, 1) - at(R - 2, 1);
  if (H && D) at(R - 1, C - 1) = at(R - 2, C - 1) + at(R - 1, C - 2) - at(R - 2, C - 2);

  f_infoRecouvrementBas = bas;
  f_infoRecouvrementHaut = haut;
  f_infoRecouvrementGauche = gauche;
  f_infoRecouvrementDroite = droite;
  f_tailleMaillageForS = R;
  f_tailleMaillageForT = C;
  // The points and both sizes must be final before updateTrianglesList, whose triangles point into
  // f_vertex and whose loops use the sizes.
  f_vertex.resize(g.size());
  for (std::size_t k = 0; k < g.size(); ++k) f_vertex[k] = vd::f3(g[k]);
  // In the default rounding mode halves go to the even number: 11 rows give 6, 9 rows give 4.
  f_indexMiddle_s = static_cast<int>(std::nearbyint(R / 2.0));
  f_indexMiddle_t = static_cast<int>(std::nearbyint(C / 2.0));
  updateTrianglesList(bas, haut, gauche, droite);
}

// ---------------------------------------------------------------------------
// Triangle lists

bool t_patch::celluleMarge(int r, int c, const t_info_recouvrement_patch& bas, const t_info_recouvrement_patch& haut,
                           const t_info_recouvrement_patch& gauche,
                           const t_info_recouvrement_patch& droite) const {
  // A cell spans rows r to r + 1, so the last row of cells is the row count less 2: with 11 rows,
  // the head margin is the cells of r = 9.
  return (r == 0 && bas.appliquer_recouvrement) || (r == f_tailleMaillageForS - 2 && haut.appliquer_recouvrement) ||
         (c == 0 && gauche.appliquer_recouvrement) || (c == f_tailleMaillageForT - 2 && droite.appliquer_recouvrement);
}

void t_patch::updateTrianglesList(const t_info_recouvrement_patch& p_infoRecouvrementBas,
                                  const t_info_recouvrement_patch& p_infoRecouvrementHaut,
                                  const t_info_recouvrement_patch& p_infoRecouvrementGauche,
                                  const t_info_recouvrement_patch& p_infoRecouvrementDroite) {
  // Every triangle pointer into the old lists dies here.
  static std::atomic<std::uint64_t> generations{0};
  // The counter is common to all patches, so no two meshings share a number, even across threads.
  // It advances even when the grid is too small for triangles, so an index built earlier is seen
  // as out of date.
  f_generation = ++generations;
  f_currentTriangle = nullptr;
  f_triangles.clear();
  f_trianglesInverse.clear();
  const int R = f_tailleMaillageForS, C = f_tailleMaillageForT;
  if (R < 2 || C < 2) return;
  const std::size_t n = static_cast<std::size_t>(2 * (R - 1) * (C - 1));
  // Sized in full before filling: neighbours are linked by address, often to triangles not yet
  // filled, so neither the list nor f_vertex may grow afterwards.
  f_triangles.resize(n);
  f_trianglesInverse.resize(n);
  auto P = [&](int r, int c) -> const t_vect3* { return &f_vertex[static_cast<std::size_t>(r * C + c)]; };
  auto T = [&](int i) { return &f_triangles[static_cast<std::size_t>(i)]; };
  auto remplir = [&](t_triangleSurface& t, int numero) {
    // Needs the three vertices set first. The geometry is computed in double and stored in float;
    // edge i runs from vertex i to the next one.
    const V3 K0 = vd::d3(*t.vertex[0]), K1 = vd::d3(*t.vertex[1]), K2 = vd::d3(*t.vertex[2]);
    t.edges = {vd::f3(K1 - K0), vd::f3(K2 - K1), vd::f3(K0 - K2)};
    t.edges2inversee = vd::f3(K2 - K0);
    t.normal = vd::f3(vd::unit(vd::cross(K1 - K0, K2 - K0)));
    t.centreGravite = vd::f3((1.0 / 3.0) * (K0 + K1 + K2));
    t.numero = numero;
    t.idPatch = f_id;
  };
  for (int r = 0; r < R - 1; ++r) {
    for (int c = 0; c < C - 1; ++c) {
      // Cell k owns triangles 2k and 2k + 1, separated by the diagonal from (r + 1, c) to (r, c +
      // 1).
      const int k = r * (C - 1) + c;
      const bool marge = celluleMarge(r, c, p_infoRecouvrementBas, p_infoRecouvrementHaut, p_infoRecouvrementGauche,
                                      p_infoRecouvrementDroite);
      t_triangleSurface& a = *T(2 * k);
      a.vertex = {P(r, c), P(r + 1, c), P(r, c + 1)};
      // Neighbour i lies across edge i, null at the rim of the grid. With C = 4, cell 4 (r = 1, c
      // = 1) has triangle 8 with neighbours 7, 9 and 3.
      a.neighbours = {c > 0 ? T(2 * k - 1) : nullptr, T(2 * k + 1), r > 0 ? T(2 * (k - (C - 1)) + 1) : nullptr};
      remplir(a, 2 * k);
      a.isTriangleMarge = marge;
      t_triangleSurface& b = *T(2 * k + 1);
      // Starts from the opposite corner, so its normal falls on the same side as that of the first
      // triangle. In the example above, triangle 9 has neighbours 10, 8 and 14, the last only if
      // another row of cells follows.
      b.vertex = {P(r + 1, c + 1), P(r, c + 1), P(r + 1, c)};
      b.neighbours = {c < C - 2 ? T(2 * k + 2) : nullptr, T(2 * k), r < R - 2 ? T(2 * (k + (C - 1))) : nullptr};
      remplir(b, 2 * k + 1);
      b.isTriangleMarge = marge;

      // The same cell cut along its other diagonal, from (r, c) to (r + 1, c + 1). Only the
      // vertices and the margin flag are set in this list; edges, normals, numbers and neighbours
      // are to be read from f_triangles.
      t_triangleSurface& ia = f_trianglesInverse[static_cast<std::size_t>(2 * k)];
      ia.vertex = {P(r, c), P(r + 1, c), P(r + 1, c + 1)};
      ia.isTriangleMarge = marge;
      t_triangleSurface& ib = f_trianglesInverse[static_cast<std::size_t>(2 * k + 1)];
      ib.vertex = {P(r + 1, c + 1), P(r, c + 1), P(r, c)};
      ib.isTriangleMarge = marge;
    }
  }
}
