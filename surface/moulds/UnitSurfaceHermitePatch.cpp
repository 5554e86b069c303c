// The Hermite patch: corner data, coefficients, evaluation, normals, and
// its cuts by planes and lines. The Hermite surface is in
// UnitSurfaceHermite.cpp.
#include "surface/moulds/UnitSurfaceHermite.h"

#include "geometry/vectors/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace {

using ld = long double;

// The start derivatives of a new patch, per corner: along t, along s, twist.
constexpr ld kDerivees[4][3][3] = {
    {{11, 12, 14}, {10, 23, 0}, {12, 13, 0}},
    {{11, 12, 17}, {-23, 14, 0}, {34, 12, 0}},
    {{23, 12, 0}, {13, 5, 0}, {9, 34, 0}},
    {{43, 6, 0}, {34, 64, 0}, {2, 5, 0}},
};

// Rows go with u^3, u^2, u and 1; columns with the value at 0, the value at 1, the slope at 0 and
// the slope at 1. At u = 1 the columns sum to 0, 1, 0, 0, so the curve ends exactly on its second
// value.
constexpr float kM[4][4] = {{2, -2, 1, 1}, {-3, 3, -2, -1}, {0, 0, 1, 0}, {1, 0, 0, 0}};

// Roots of the plane cuts of the sides in the line searches.
constexpr ld kToleranceRacines = 1e-5L;
// Bounds the halvings of both ranges together. Shared evenly, 30 steps halve each range 15 times,
// which takes a width of 1 down to about 0.00003.
constexpr int kIterationsMax = 30;

int signeExtended(ld x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

// sign(w) |w|^(1/3), w = sigma sqrt(D) - q / 2.
ld termeCardan(ld sigma, ld D, ld q) {
  // D must not be negative here; resoudreCubique comes this way only with D above 0 or snapped to
  // 0. The sign is taken out before the logarithm, so a negative w still gives its real cube root.
  const ld w = sigma * std::sqrt(D) - q / 2;
  if (w == 0) return 0;
  return signeExtended(w) * std::exp(std::log(std::fabs(w)) * (1.0L / 3.0L));
}

// Coefficients run from the highest power down, the same order as the columns of the coefficient
// matrices.
ld horner(ld k3, ld k2, ld k1, ld k0, ld u) { return ((k3 * u + k2) * u + k1) * u + k0; }

// Newton steps on the cubic while they lower its residual. Cardano's form
// loses digits when the leading coefficient is small beside the others (the
// arc cosine of a value near 1), and the snaps of p and D move roots; this
// brings the root back onto the polynomial without moving a good one.
ld affiner(ld k3, ld k2, ld k1, ld k0, ld u) {
  if (!std::isfinite(u)) return u;
  ld f = horner(k3, k2, k1, k0, u);
  for (int i = 0; i < 64 && f != 0; ++i) {
    const ld fp = (3 * k3 * u + 2 * k2) * u + k1;
    // At a repeated root the slope can vanish, and the step would divide by zero.
    if (fp == 0) break;
    const ld v = u - f / fp;
    const ld fv = horner(k3, k2, k1, k0, v);
    // Written as a negated "less than" so that a NaN residual also stops the loop and the last
    // good u is kept.
    if (!(std::fabs(fv) < std::fabs(f))) break;
    u = v;
    f = fv;
  }
  return u;
}

// k2 u^2 + k1 u + k0 = 0, then the linear equation.
void resoudreDegreInferieur(ld k2, ld k1, ld k0, t_liste_extended& p_racines) {
  // With k2 and k1 both zero no root is added, even when k0 is zero too and every u would satisfy
  // the equation. A curve lying wholly in the cutting plane therefore reports no crossing.
  if (k2 == 0) {
    if (k1 != 0) p_racines.Ajouter(-k0 / k1);
    return;
  }
  const ld delta = k1 * k1 - 4 * k2 * k0;
  if (delta < 0) return;
  // The double root is listed twice, so the count keeps its multiplicity.
  if (delta == 0) {
    p_racines.Ajouter(-k1 / (2 * k2));
    p_racines.Ajouter(-k1 / (2 * k2));
    return;
  }
  // The form without cancellation: q and k1 have the same sign.
  const ld q = -(k1 + (k1 < 0 ? -1 : 1) * std::sqrt(delta)) / 2;
  // delta > 0 keeps q away from zero, so k0 / q is defined. For u^2 - 3u + 2, delta is 1 and q is
  // 2, giving 2 / 1 = 2 and 2 / 2 = 1, which the swap puts in rising order.
  ld r1 = q / k2;
  ld r2 = k0 / q;
  if (r2 < r1) std::swap(r1, r2);
  p_racines.Ajouter(r1);
  p_racines.Ajouter(r2);
}

}  // namespace

// Solves by degree, then polishes each root on the original polynomial. The order of the list
// matters, because the line search takes the first root within range: a quadratic gives rising
// roots, but three cubic roots come out as largest, smallest, middle. For u^3 - 6u^2 + 11u - 6,
// shift is 2, p is -1 and q is 0, and the roots appear as 3, 1, 2.
t_liste_extended resoudreCubique(ld k3, ld k2, ld k1, ld k0) {
  t_liste_extended racines;
  if (k3 == 0) {
    resoudreDegreInferieur(k2, k1, k0, racines);
  } else {
    // Substituting u = x + shift removes the square term and leaves x^3 + p x + q = 0; shift is
    // added back to each root.
    const ld shift = -k2 / 3 / k3;
    ld p = k1 / k3 - k2 * k2 / 3 / k3 / k3;
    const ld q = k2 * k2 * k2 / (k3 * k3 * k3) / 13.5L + k0 / k3 - k1 * k2 / 3 / k3 / k3;
    ld D = q * q / 4 + p * p * p / 27;
    if (std::fabs(p) < 1e-12L) p = 0;
    if (std::fabs(D) < 1e-12L) D = 0;
    if (D > 0 || p > 0) {
      // p > 0 only after D was snapped to 0: one real root, and the
      // trigonometric form would take the root of a negative number.
      racines.Ajouter(termeCardan(1, D, q) + termeCardan(-1, D, q) + shift);
    } else {
      // Stays 0 when p is 0. D has then been snapped to 0 as well, r is 0, and the loop gives
      // shift three times.
      ld gamma = 0;
      if (p != 0) {
        gamma = (-q / 2) / std::sqrt(-p * p * p / 27);
        // Rounding can carry the ratio just past 1 in size, where the arc cosine is NaN.
        if (std::fabs(gamma) > 1) gamma = signeExtended(gamma);
      }
      // At the two ends the angle is written out directly: gamma = 1 gives 0 and gamma = -1 gives
      // pi.
      const ld phi = std::fabs(gamma) != 1 ? std::acos(gamma) : -std::numbers::pi_v<ld> * (gamma - 1) / 2;
      const ld r = std::sqrt(-p / 3);
      for (int k = 0; k < 3; ++k) {
        racines.Ajouter(2 * r * std::cos((phi + 2 * std::numbers::pi_v<ld> * k) / 3) + shift);
      }
    }
  }
  for (int i = 0; i < racines.Count(); ++i) racines.SET_element(i, affiner(k3, k2, k1, k0, racines[i]));
  return racines;
}

// Distance as |AP| sin(angle), with the angle between AP and u taken from the cross and dot
// products, so u need not have unit length. For AP = (3, 4, 0) and u = (1, 0, 0), the angle is
// atan(4 / 3), its sine 0.8, and the distance 5 * 0.8 = 4.
ld distancePointLigneExt(const t_vect3_extended& P, const t_vect3_extended& A, const t_vect3_extended& u) {
  const t_vect3_extended AP = P - A;
  const ld produit = produitScalaireEtendu(AP, u);
  // Kept when the dot product is zero: AP is then perpendicular to u, or P is A itself and the
  // zero length makes the result 0.
  ld angle = std::numbers::pi_v<ld> / 2;
  if (produit != 0) {
    angle = std::atan(normeEtendue(produitVectorielEtendu(AP, u)) / produit);
    // An obtuse angle has a negative dot product, and atan returns it below zero; adding pi
    // restores the angle and keeps the sine positive.
    if (angle < 0) angle += std::numbers::pi_v<ld>;
  }
  return normeEtendue(AP) * std::sin(angle);
}

// ---------------------------------------------------------------------------
// Corner points

const t_ctrlPoint& t_PatchSurf4::ctrPoint(int p_k) const {
  // Corners count from 1 here, while t_patch_hermite counts them from 0.
  if (p_k < 1 || p_k > 4) throw std::out_of_range("t_PatchSurf4: control point " + std::to_string(p_k));
  return f_ctrPoints[static_cast<std::size_t>(p_k - 1)];
}

// ---------------------------------------------------------------------------
// Patch: life cycle and corner data

t_patch_hermite::t_patch_hermite(int p_id) : t_patch(p_id) {
  // Sizes must be set before anything is written: the 4 x 4 matrices hold corner data and bicubic
  // coefficients, the 1 x 4 ones a single cubic curve per coordinate.
  for (t_matrice* m : {&gx, &gy, &gz, &hermiteM, &hermiteMT, &f_const_matx, &f_const_maty, &f_const_matz,
                       &f_const_mat2x, &f_const_mat2y, &f_const_mat2z}) {
    m->remplir(4, 4, 0.0f);
  }
  for (t_matrice* m : {&f_const_mat3x, &f_const_mat3y, &f_const_mat3z, &f_Ix, &f_Iy, &f_Iz}) m->remplir(1, 4, 0.0f);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      hermiteM.SET_valeur(i, j, kM[i][j]);
      hermiteMT.SET_valeur(j, i, kM[i][j]);
    }
  }
  // This fills only the corner records. gx, gy, gz and the coefficient matrices are derived later
  // by recalculer, which the setControlPoint overloads run, so the surface has no shape until one
  // of them is called.
  initialiserGeometrie();
  setEchantillonnage(100, 20, 20);
}

t_patch_hermite::t_patch_hermite(int p_id, int p_n, int p_ns, int p_nt) : t_patch_hermite(p_id) {
  setEchantillonnage(p_n, p_ns, p_nt);
}

// The contour lists and their flags are not named here, so the copy does not take them over from
// the source. f_current_s records the s for which the f_const_mat3 rows were computed, so it must
// be copied along with them.
t_patch_hermite::t_patch_hermite(const t_patch_hermite& p_source)
    : t_patch(p_source.f_id),
      geometryMatrix(p_source.geometryMatrix),
      gx(p_source.gx),
      gy(p_source.gy),
      gz(p_source.gz),
      hermiteM(p_source.hermiteM),
      hermiteMT(p_source.hermiteMT),
      f_const_matx(p_source.f_const_matx),
      f_const_maty(p_source.f_const_maty),
      f_const_matz(p_source.f_const_matz),
      f_const_mat2x(p_source.f_const_mat2x),
      f_const_mat2y(p_source.f_const_mat2y),
      f_const_mat2z(p_source.f_const_mat2z),
      f_const_mat3x(p_source.f_const_mat3x),
      f_const_mat3y(p_source.f_const_mat3y),
      f_const_mat3z(p_source.f_const_mat3z),
      f_Ix(p_source.f_Ix),
      f_Iy(p_source.f_Iy),
      f_Iz(p_source.f_Iz),
      f_current_s(p_source.f_current_s) {
  setEchantillonnage(p_source.f_n, p_source.f_ns, p_source.f_nt);
}

std::unique_ptr<t_patch_hermite> t_patch_hermite::copie(const t_patch_hermite& p_source) {
  return std::unique_ptr<t_patch_hermite>(new t_patch_hermite(p_source));
}

// The four points coincide at the origin; only the derivatives differ from corner to corner.
void t_patch_hermite::initialiserGeometrie() {
  for (int k = 0; k < 4; ++k) {
    geometryMatrix[k][POINT] = {0, 0, 0};
    geometryMatrix[k][DT] = {kDerivees[k][0][0], kDerivees[k][0][1], kDerivees[k][0][2]};
    geometryMatrix[k][DS] = {kDerivees[k][1][0], kDerivees[k][1][1], kDerivees[k][1][2]};
    geometryMatrix[k][DDS] = {kDerivees[k][2][0], kDerivees[k][2][1], kDerivees[k][2][2]};
  }
}

// Corner k sits at s = k / 2 (integer division) and t = k % 2, so 0 to 3 are (0,0), (0,1), (1,0)
// and (1,1) in (s, t). remplirG relies on this numbering.
void t_patch_hermite::verifierCoin(int p_noOfCtlPoint) const {
  if (p_noOfCtlPoint < 0 || p_noOfCtlPoint > 3) {
    throw std::out_of_range("t_patch_hermite: corner " + std::to_string(p_noOfCtlPoint) + " (0 to 3)");
  }
}

// Moves only the point; the corner keeps its tangents and twist, so the sides meeting there bend
// to follow.
void t_patch_hermite::setControlPoint(int p_noOfCtlPoint, const t_point_controle_surface_hermite& p_point_controle) {
  verifierCoin(p_noOfCtlPoint);
  geometryMatrix[p_noOfCtlPoint][POINT] = vect3VersExtended(p_point_controle.coord);
  recalculer();
}

void t_patch_hermite::setControlPoint(const t_point_controle_surface_hermite& p_point_controle1,
                                      const t_point_controle_surface_hermite& p_point_controle2,
                                      const t_point_controle_surface_hermite& p_point_controle3,
                                      const t_point_controle_surface_hermite& p_point_controle4) {
  // Per corner: the record, its tangent along t (negated when it points
  // backwards), along s (negated when it points down) and its twist.
  struct t_lien {
    const t_point_controle_surface_hermite* record;
    int dt;
    bool dtInverse;
    int ds;
    bool dsInverse;
    int dds;
  };
  // Each corner uses the tangents that point into the patch: 0 runs towards growing t and 4 back,
  // 2 towards growing s and 6 back. The inverse flags turn 4 and 6 round so that the stored
  // derivatives follow growing t and s. Each twist comes from the odd index lying between the two
  // directions used.
  const t_lien liens[4] = {{&p_point_controle1, 0, false, 2, false, 1},
                           {&p_point_controle2, 4, true, 2, false, 3},
                           {&p_point_controle3, 0, false, 6, true, 7},
                           {&p_point_controle4, 4, true, 6, true, 5}};
  for (int k = 0; k < 4; ++k) {
    const t_lien& l = liens[k];
    const t_point_controle_surface_hermite& r = *l.record;
    geometryMatrix[k][POINT] = vect3VersExtended(r.coord);
    geometryMatrix[k][DT] = (l.dtInverse ? -1.0L : 1.0L) * vect3VersExtended(r.tangente[l.dt]);
    geometryMatrix[k][DS] = (l.dsInverse ? -1.0L : 1.0L) * vect3VersExtended(r.tangente[l.ds]);
    // Only the twist depends on its tangent being marked as used; the t and s tangents are read in
    // either case.
    geometryMatrix[k][DDS] = r.tangente_utilisee[l.dds] ? vect3VersExtended(r.tangente[l.dds]) : t_vect3_extended{};
  }
  recalculer();
}

void t_patch_hermite::setControlPoint(const t_PatchSurf4& p_patch4) {
  for (int k = 0; k < 4; ++k) {
    // The shift by one passes from this loop's corner numbers to the 1 to 4 that ctrPoint accepts.
    const t_ctrlPoint& c = p_patch4.ctrPoint(k + 1);
    geometryMatrix[k][POINT] = c.point();
    geometryMatrix[k][DT] = c.dt();
    geometryMatrix[k][DS] = c.ds();
    geometryMatrix[k][DDS] = c.dds();
  }
  recalculer();
}

t_vect3_extended t_patch_hermite::getControlPoint(int p_noOfCtlPoint) const {
  verifierCoin(p_noOfCtlPoint);
  return geometryMatrix[p_noOfCtlPoint][POINT];
}

// ---------------------------------------------------------------------------
// Coefficients

void t_patch_hermite::recalculer() {
  // The three geometry matrices must be filled before calculerCoefficients, which reads them
  // rather than the corner records.
  remplirGx();
  remplirGy();
  remplirGz();
  calculerCoefficients();
  // Corners moved: the contours follow.
  f_CoinsContour_is_ok = false;
  f_Contour_is_ok = false;
}

void t_patch_hermite::remplirGx() { remplirG(gx, &t_vect3_extended::x); }
void t_patch_hermite::remplirGy() { remplirG(gy, &t_vect3_extended::y); }
void t_patch_hermite::remplirGz() { remplirG(gz, &t_vect3_extended::z); }

// Rows 0 and 1 hold the points and t-derivatives of the corners at s = 0
// and s = 1, rows 2 and 3 their s-derivatives and twists; columns 0 and 1
// the corners at t = 0 and t = 1.
void t_patch_hermite::remplirG(t_matrice& p_g, long double t_vect3_extended::*p_coord) {
  // Example: i = 3, j = 2 gives coin = 2, the pair DS and DDS, and c = 2, so the cell takes the
  // twist of corner 2, at s = 1 and t = 0.
  for (int i = 0; i < 4; ++i) {
    const int coin = 2 * (i % 2);
    const int valeur = i < 2 ? POINT : DS;
    const int derivee = i < 2 ? DT : DDS;
    for (int j = 0; j < 4; ++j) {
      const int c = coin + j % 2;
      const int quoi = j < 2 ? valeur : derivee;
      // Corner data is kept in long double but narrowed to float here, so the coefficients built
      // from it carry single precision.
      p_g.SET_valeur(i, j, static_cast<float>(geometryMatrix[c][quoi].*p_coord));
    }
  }
}

// Computes M G M^T for each coordinate, where M is hermiteM. The first loop forms G M^T with the
// products written out, turning each row into a cubic in t; the second multiplies by M on the
// left. Cell (i, j) of the result is the factor of s^(3-i) t^(3-j), the layout that evaluer and
// the plane cuts read.
void t_patch_hermite::calculerCoefficients() {
  const t_matrice* G[3] = {&gx, &gy, &gz};
  t_matrice* F[3] = {&f_const_matx, &f_const_maty, &f_const_matz};
  t_matrice* C[3] = {&f_const_mat2x, &f_const_mat2y, &f_const_mat2z};
  for (int c = 0; c < 3; ++c) {
    const t_matrice& g = *G[c];
    t_matrice& f = *F[c];
    for (int i = 0; i < 4; ++i) {
      const ld g0 = g.GET_valeur(i, 0), g1 = g.GET_valeur(i, 1), g2 = g.GET_valeur(i, 2), g3 = g.GET_valeur(i, 3);
      // A row (0, 1, 0, 0) becomes (-2, 3, 0, 0), that is 3t^2 - 2t^3, which climbs from 0 to 1
      // with flat ends.
      f.SET_valeur(i, 0, static_cast<float>(2 * g0 - 2 * g1 + g2 + g3));
      f.SET_valeur(i, 1, static_cast<float>(-3 * g0 + 3 * g1 - 2 * g2 - g3));
      f.SET_valeur(i, 2, static_cast<float>(g2));
      f.SET_valeur(i, 3, static_cast<float>(g0));
    }
    t_matrice& m = *C[c];
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        m.SET_valeur(i, j, 0.0f);
        for (int k = 0; k < 4; ++k) {
          // The running sum lives in the matrix cell and is rounded to float after each term;
          // summing in long double first could change the last digits of the coefficients.
          m.SET_valeur(i, j, static_cast<float>(static_cast<ld>(m.GET_valeur(i, j)) +
                                                static_cast<ld>(hermiteM.GET_valeur(i, k)) * f.GET_valeur(k, j)));
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Evaluation

namespace {

ld evaluer(const t_matrice& C, ld s, ld t) {
  // Squares and cubes are rounded to float while s and t themselves stay in long double. At 0 and
  // 1 the rounding changes nothing, so the borders are unaffected by it.
  const ld s2 = static_cast<float>(s * s), s3 = static_cast<float>(s * s * s);
  const ld t2 = static_cast<float>(t * t), t3 = static_cast<float>(t * t * t);
  ld r[4];
  for (int i = 0; i < 4; ++i) {
    // Each row is reduced in t first, leaving the four coefficients of a cubic in s.
    r[i] = C.GET_valeur(i, 0) * t3 + C.GET_valeur(i, 1) * t2 + C.GET_valeur(i, 2) * t + C.GET_valeur(i, 3);
  }
  return r[0] * s3 + r[1] * s2 + r[2] * s + r[3];
}

}  // namespace

ld t_patch_hermite::evaluerX(ld s, ld t) const { return evaluer(f_const_mat2x, s, t); }
ld t_patch_hermite::evaluerY(ld s, ld t) const { return evaluer(f_const_mat2y, s, t); }
ld t_patch_hermite::evaluerZ(ld s, ld t) const { return evaluer(f_const_mat2z, s, t); }

t_vect3_extended t_patch_hermite::SurfaceExtended(ld s, ld t) const {
  return {evaluerX(s, t), evaluerY(s, t), evaluerZ(s, t)};
}

t_vect3 t_patch_hermite::Surface(ld s, ld t) const { return extendedVersVect3(SurfaceExtended(s, t)); }

// Approximates the normal by the cross product of two short chords, one along s and one along t,
// and turns it so that z is not negative.
t_vect3 t_patch_hermite::calculNormale(float p_s, float p_t) const {
  const float delta = 0.01f;
  const t_vect3 P = Surface(p_s, p_t);
  // The step goes towards the middle of the range, so a parameter within 0 to 1 never samples
  // outside the patch: s = 0 uses 0.01 and s = 1 uses 0.99.
  const t_vect3 A = p_s >= 0.5f ? Surface(p_s - delta, p_t) : Surface(p_s + delta, p_t);
  const t_vect3 B = p_t >= 0.5f ? Surface(p_s, p_t - delta) : Surface(p_s, p_t + delta);
  t_vect3 n = produitVectoriel3d(difference3d(A, P), difference3d(B, P));
  normerVect3(n);
  // The cross product changes sign with the side each chord was taken on; this flip removes that
  // dependence, except when z is exactly 0.
  if (n.z < 0) n = multScalaire3d(n, -1.0f);
  return n;
}

// Appends nine points: each corner followed by the middle of the straight chord to the next, then
// the first corner again to close the loop. The middles lie on the chords, not on the curved
// sides. The list is not emptied first.
void t_patch_hermite::construireCoinsContour() {
  const t_vect3 c[4] = {Surface(0, 0), Surface(0, 1), Surface(1, 1), Surface(1, 0)};
  for (int k = 0; k < 4; ++k) {
    f_CoinsContour->ajouter(c[k]);
    f_CoinsContour->ajouter(milieu3d(c[k], c[(k + 1) % 4]));
  }
  f_CoinsContour->ajouter(c[0]);
}

void t_patch_hermite::construireContour() {
  for (int k : {0, 1, 2, 3, 0}) f_Contour->ajouter(extendedVersVect3(geometryMatrix[k][POINT]));
}

// ---------------------------------------------------------------------------
// Plane cuts

t_liste_extended t_patch_hermite::racinesCourbeI(ld a, ld b, ld c, ld d, ld p_eps) const {
  // Expects f_Ix, f_Iy and f_Iz to hold the curve being cut, as racinesPlanIsoT and
  // racinesPlanIsoS leave them. Putting that curve into a x + b y + c z + d = 0 gives one cubic in
  // its parameter.
  ld k[4];
  for (int n = 0; n < 4; ++n) {
    k[n] = a * f_Ix.GET_valeur(0, n) + b * f_Iy.GET_valeur(0, n) + c * f_Iz.GET_valeur(0, n);
  }
  // The plane's offset has no parameter in it, so it joins the constant term alone.
  k[3] += d;
  const t_liste_extended toutes = resoudreCubique(k[0], k[1], k[2], k[3]);
  t_liste_extended racines;
  for (ld u : toutes) {
    // Roots slightly outside the patch are kept, so that a crossing at a corner is not lost to
    // rounding. They are returned unclamped: with a tolerance of 0.00001, -0.000005 stays as it
    // is. NaN fails the test.
    if (-p_eps <= u && u <= 1 + p_eps) racines.Ajouter(u);
  }
  return racines;
}

// Cuts the curve of constant t = p_v, so the values returned are s. Collapsing each matrix row
// over the powers of t leaves the coefficients in s. The result passes through the shared f_Ix,
// f_Iy and f_Iz, so each call overwrites the previous curve.
t_liste_extended t_patch_hermite::racinesPlanIsoT(ld a, ld b, ld c, ld d, ld p_v, ld p_eps) {
  const t_matrice* C[3] = {&f_const_mat2x, &f_const_mat2y, &f_const_mat2z};
  t_matrice* I[3] = {&f_Ix, &f_Iy, &f_Iz};
  const ld v2 = p_v * p_v, v3 = p_v * p_v * p_v;
  for (int n = 0; n < 3; ++n) {
    const t_matrice& m = *C[n];
    for (int i = 0; i < 4; ++i) {
      I[n]->SET_valeur(0, i, static_cast<float>(m.GET_valeur(i, 0) * v3 + m.GET_valeur(i, 1) * v2 +
                                                m.GET_valeur(i, 2) * p_v + m.GET_valeur(i, 3)));
    }
  }
  return racinesCourbeI(a, b, c, d, p_eps);
}

// The counterpart with s = p_v held constant: columns are collapsed over the powers of s, and the
// values returned are t.
t_liste_extended t_patch_hermite::racinesPlanIsoS(ld a, ld b, ld c, ld d, ld p_v, ld p_eps) {
  const t_matrice* C[3] = {&f_const_mat2x, &f_const_mat2y, &f_const_mat2z};
  t_matrice* I[3] = {&f_Ix, &f_Iy, &f_Iz};
  const ld v3 = puissanceReelle(static_cast<float>(p_v), 3.0f);
  const ld v2 = puissanceReelle(static_cast<float>(p_v), 2.0f);
  for (int n = 0; n < 3; ++n) {
    const t_matrice& m = *C[n];
    for (int j = 0; j < 4; ++j) {
      I[n]->SET_valeur(0, j, static_cast<float>(m.GET_valeur(0, j) * v3 + m.GET_valeur(1, j) * v2 +
                                                m.GET_valeur(2, j) * p_v + m.GET_valeur(3, j)));
    }
  }
  return racinesCourbeI(a, b, c, d, p_eps);
}

// Cuts only the four border curves, in the order t = 0, t = 1, s = 0, s = 1, so a plane meeting
// just the interior gives an empty list. A corner lying on the plane can appear twice, once for
// each side that ends there.
t_liste_vect3_extended t_patch_hermite::intersectionWithPlan(ld a, ld b, ld c, ld d) {
  t_liste_vect3_extended points;
  for (ld t : {0.0L, 1.0L}) {
    for (ld s : racinesPlanIsoT(a, b, c, d, t, kToleranceRacines)) points.ajouter(SurfaceExtended(s, t));
  }
  for (ld s : {0.0L, 1.0L}) {
    for (ld t : racinesPlanIsoS(a, b, c, d, s, kToleranceRacines)) points.ajouter(SurfaceExtended(s, t));
  }
  return points;
}

// ---------------------------------------------------------------------------
// Line cuts

t_vect3_extended t_patch_hermite::intersectWithLine(const t_vect3_extended& p_A, const t_vect3_extended& p_u,
                                                    ld p_eps, bool& p_error, int& p_nbIteration, float& p_s,
                                                    float& p_t) {
  // The product is perpendicular to the line, so it serves as the normal of a plane holding it. A
  // vertical line, for instance, gets a plane x - y = constant. A line parallel to (1, 1, 1) gives
  // a zero product and is refused below.
  const t_vect3 n = produitVectoriel3d(extendedVersVect3(p_u), {-100.0f, -100.0f, -100.0f});
  if (!(std::isfinite(normeVect3Carre(n)) && normeVect3Carre(n) > 0)) {
    p_error = true;
    p_nbIteration = 0;
    return {0, 0, 0};
  }
  // Chosen so that p_A satisfies the plane's equation; with the normal perpendicular to p_u, the
  // whole line then lies in the plane.
  const ld d = -produitScalaireEtendu(vect3VersExtended(n), p_A);
  return intersectWithLineWithGivenPlan(n.x, n.y, n.z, static_cast<float>(d), p_A, p_u, p_eps, p_error,
                                        p_nbIteration, p_s, p_t);
}

namespace {

// A parameter range of the search and whether it may still be halved.
struct t_intervalle {
  ld bas;
  ld haut;
  // Set when halving can no longer narrow the range or its middle curve misses the plane.
  bool epuise = false;

  // An exhausted range reports -1, less than the width of a range still in use, so the search
  // turns to the other one.
  ld longueur() const { return epuise ? -1 : haut - bas; }
};

}  // namespace

// Finds where the line meets the patch, given a plane that must contain the line. The plane cuts
// the patch along a trace, and the crossing lies on it. Border cuts give a starting box in s and
// t; each step then cuts the middle iso-curve with the plane and measures how far that point is
// from the line, until it is under p_eps. On failure p_error is true, the zero vector is returned,
// and p_s and p_t are untouched.
t_vect3_extended t_patch_hermite::intersectWithLineWithGivenPlan(float p_aPlan, float p_bPlan, float p_cPlan,
                                                                 float p_dPlan, const t_vect3_extended& p_A,
                                                                 const t_vect3_extended& p_u, ld p_eps,
                                                                 bool& p_error, int& p_nbIteration, float& p_s,
                                                                 float& p_t) {
  // Failure is assumed from the start, so the early returns need not report it; only reponse
  // clears the flag.
  p_error = true;
  p_nbIteration = 0;
  if (!(normeEtendue(p_u) > 0)) return {0, 0, 0};
  const ld a = p_aPlan, b = p_bPlan, c = p_cPlan, d = p_dPlan;
  // Takes the first root in the order resoudreCubique lists them, which is not necessarily the
  // smallest, and leaves x alone when there is none.
  auto premiere = [](const t_liste_extended& r, ld& x) {
    if (r.Count() == 0) return false;
    x = r[0];
    return true;
  };
  // Named by the side that is cut: sT0 is the s of the cut on side t = 0, and tS1 the t of the cut
  // on side s = 1.
  ld sT0 = 0, sT1 = 0, tS0 = 0, tS1 = 0;
  const bool aT0 = premiere(racinesPlanIsoT(a, b, c, d, 0, kToleranceRacines), sT0);
  const bool aT1 = premiere(racinesPlanIsoT(a, b, c, d, 1, kToleranceRacines), sT1);
  const bool aS0 = premiere(racinesPlanIsoS(a, b, c, d, 0, kToleranceRacines), tS0);
  const bool aS1 = premiere(racinesPlanIsoS(a, b, c, d, 1, kToleranceRacines), tS1);

  t_intervalle S, T;
  // The box spans the cuts on two sides. If side s = 1 is cut at t = 0.6 and side t = 1 at s =
  // 0.3, S is 0.3 to 1 and T is 0.6 to 1. When more than two sides are cut, the order of these
  // tests decides which pair is used.
  if (aS1 && aT1) {
    S = {sT1, 1};
    T = {tS1, 1};
  } else if (aS1 && aS0) {
    S = {0, 1};
    T = {std::min(tS0, tS1), std::max(tS0, tS1)};
  } else if (aS1 && aT0) {
    S = {sT0, 1};
    T = {0, tS1};
  } else if (aT0 && aT1) {
    S = {std::min(sT0, sT1), std::max(sT0, sT1)};
    T = {0, 1};
  } else if (aT0 && aS0) {
    S = {0, sT0};
    T = {0, tS0};
  } else if (aS0 && aT1) {
    S = {0, sT1};
    T = {tS0, 1};
  } else {
    // Fewer than two sides are cut, so there is no box to search.
    return {0, 0, 0};
  }

  auto distance = [&](ld s, ld t) { return distancePointLigneExt(SurfaceExtended(s, t), p_A, p_u); };
  auto reponse = [&](ld s, ld t) {
    p_error = false;
    p_s = static_cast<float>(s);
    p_t = static_cast<float>(t);
    return SurfaceExtended(s, t);
  };

  // The halving only looks at middles, so a crossing on a corner of the box is tested beforehand;
  // the iteration count then stays 0.
  for (ld s : {S.bas, S.haut}) {
    for (ld t : {T.bas, T.haut}) {
      if (distance(s, t) < p_eps) return reponse(s, t);
    }
  }

  // Halves the range at its middle m, keeping the side on which the
  // surface comes nearer the line; p_dist(x) is the distance at parameter
  // x along the iso-curve through the crossing.
  auto reduire = [](t_intervalle& r, ld m, const auto& p_dist) {
    // The middle equals an end once the range has no width left, and halving again would change
    // nothing.
    if (m == r.bas || m == r.haut) {
      r.epuise = true;
      return;
    }
    // The probes sit 0.001 either side of the middle, held within the range. On 0 to 1, distances
    // of 0.2 at 0.499 and 0.3 at 0.501 set haut to 0.5; equal distances keep the upper half.
    const ld dBas = p_dist(std::max(m - 0.001L, r.bas));
    const ld dHaut = p_dist(std::min(m + 0.001L, r.haut));
    if (dHaut > dBas) {
      r.haut = m;
    } else {
      r.bas = m;
    }
  };

  int i = 0;
  while (i < kIterationsMax) {
    ++i;
    // The wider range is halved first, so the box shrinks evenly; a tie goes to T.
    if (T.longueur() >= S.longueur()) {
      const ld tm = (T.bas + T.haut) / 2;
      ld sEtoile = 0;
      // Without a root there is no point to compare, so T is given up and the search goes on with
      // S alone.
      if (!premiere(racinesPlanIsoT(a, b, c, d, tm, kToleranceRacines), sEtoile)) {
        T.epuise = true;
      } else if (distance(sEtoile, tm) < p_eps) {
        p_nbIteration = i;
        return reponse(sEtoile, tm);
      } else {
        // The probes hold s at the root just found and move only t, so they need no further plane
        // cuts.
        reduire(T, tm, [&](ld t) { return distance(sEtoile, t); });
      }
    } else {
      const ld sm = (S.bas + S.haut) / 2;
      ld tEtoile = 0;
      if (!premiere(racinesPlanIsoS(a, b, c, d, sm, kToleranceRacines), tEtoile)) {
        S.epuise = true;
      } else if (distance(sm, tEtoile) < p_eps) {
        p_nbIteration = i;
        return reponse(sm, tEtoile);
      } else {
        reduire(S, sm, [&](ld s) { return distance(s, tEtoile); });
      }
    }
    if (S.epuise && T.epuise) break;
  }
  p_nbIteration = i;
  return {0, 0, 0};
}

// Suits patches whose section at the line's height is a curve of constant s. That curve is found
// first, then the crossing is solved in plan as a cubic in t. The height comes from p_A alone and
// p_u.z is never read, so the line is treated as horizontal. p_eps is here a margin on t, not a
// distance.
t_vect3_extended t_patch_hermite::intersectWithLineForHorizontalProfils(const t_vect3_extended& p_A,
                                                                        const t_vect3_extended& p_u, ld p_eps,
                                                                        bool& p_error) {
  p_error = true;
  // The profile at the line's height: both sides must cross it at one s.
  const ld d = -p_A.z;
  const t_liste_extended r0 = racinesPlanIsoT(0, 0, 1, d, 0, kToleranceRacines);
  const t_liste_extended r1 = racinesPlanIsoT(0, 0, 1, d, 1, kToleranceRacines);
  // A side without a cut takes a default end, 0 or 1. A cut on one side alone is therefore
  // accepted only when it falls exactly on the other's default, such as s0 = 1 with no cut at t =
  // 1.
  const ld s0 = r0.Count() > 0 ? r0[0] : 0;
  const ld s1 = r1.Count() > 0 ? r1[0] : 1;
  if ((r0.Count() == 0 && r1.Count() == 0) || s0 != s1) return {0, 0, 0};
  // A line with no direction in plan defines no single vertical plane, and the divisions below
  // would be by zero.
  if (p_u.x == 0 && p_u.y == 0) return {0, 0, 0};

  if (f_current_s != s0) {
    f_current_s = s0;
    const ld s2 = s0 * s0, s3 = s0 * s0 * s0;
    const t_matrice* C[3] = {&f_const_mat2x, &f_const_mat2y, &f_const_mat2z};
    t_matrice* P[3] = {&f_const_mat3x, &f_const_mat3y, &f_const_mat3z};
    for (int n = 0; n < 3; ++n) {
      for (int j = 0; j < 4; ++j) {
        P[n]->SET_valeur(0, j, static_cast<float>(C[n]->GET_valeur(0, j) * s3 + C[n]->GET_valeur(1, j) * s2 +
                                                  C[n]->GET_valeur(2, j) * s0 + C[n]->GET_valeur(3, j)));
      }
    }
  }

  // The vertical plane through the line, on the profile x(t), y(t).
  ld k[4];
  const auto X = [&](int j) -> ld { return f_const_mat3x.GET_valeur(0, j); };
  const auto Y = [&](int j) -> ld { return f_const_mat3y.GET_valeur(0, j); };
  // Dividing by the larger component keeps the slope at most 1 in size and the divisor away from
  // zero. With p_u = (2, 1, 0) and p_A = (1, 3, z), pente is 0.5 and the cubic is 0.5 (x(t) - 1) -
  // y(t) + 3.
  if (std::fabs(p_u.x) > std::fabs(p_u.y)) {
    const ld pente = p_u.y / p_u.x;
    for (int j = 0; j < 3; ++j) k[j] = pente * X(j) - Y(j);
    k[3] = (X(3) - p_A.x) * pente - Y(3) + p_A.y;
  } else {
    for (int j = 0; j < 3; ++j) k[j] = (Y(j) * p_u.x - X(j) * p_u.y) / p_u.y;
    k[3] = (Y(3) * p_u.x - X(3) * p_u.y - p_u.x * p_A.y) / p_u.y + p_A.x;
  }
  // The first root within the margin wins, in resoudreCubique's order, even if the line crosses
  // the profile again.
  for (ld t : resoudreCubique(k[0], k[1], k[2], k[3])) {
    if (-p_eps <= t && t <= 1 + p_eps) {
      p_error = false;
      return SurfaceExtended(s0, t);
    }
  }
  return {0, 0, 0};
}
