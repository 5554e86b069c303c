/*
 * Resets, copies and limits the parameters of cubic curves, and computes the numbers derived from
 * them. The functions narrow their curve with cubique and do nothing, or give 0, when that fails.
 * Writes go through one setter with eight positional values, so a swapped pair compiles without
 * complaint: the order is Va, Po, C1, C2, Tav, Tar, PoTav, PoTar. ValeurVariableCourbe picks one
 * derived value by number and leaves twists and tangent lengths to the helpers here.
 */
#include "settings/formulas/UnitFormulaEvaluatorCourbes.h"

#include "geometry/vectors/VectEtendu.h"
#include "geometry/vectors/VectorMath.h"
#include "geometry/curves/kv_CourbeCubik.h"
#include "geometry/vectors/PlacementCoin.h"

#include <cmath>
#include <optional>
#include <stdexcept>

namespace {

t_courbe_cubik* cubique(t_courbe& c) { return dynamic_cast<t_courbe_cubik*>(&c); }
const t_courbe_cubik* cubique(const t_courbe& c) { return dynamic_cast<const t_courbe_cubik*>(&c); }

// The upper bound first; anything not at least the lower bound (NaN
// included) then becomes the lower bound.
float borner(float v, float bas, float haut) {
  if (v > haut) v = haut;
  if (!(v >= bas)) v = bas;
  return v;
}

// Twist in degrees of p_courbe's chord about the edge from p_ref's Point1 to
// p_point, or nothing where the angle has no meaning: without these tests
// the measure would give 90 degrees for a flat triangle or a chord along the
// edge, and an arbitrary angle for a chord within rounding of it.
std::optional<ext> twistDegres(const t_courbe& p_courbe, const t_courbe& p_ref, const t_vect3& p_point) {
  const t_vect3_etendu u = normerEtendu(etendre(p_point) - etendre(p_ref.Point1()));
  const t_vect3_etendu v = normerEtendu(etendre(p_ref.Point2()) - etendre(p_ref.Point1()));
  // u and v are unit vectors, so the length of their product is the sine of the angle between
  // them, and the test does not depend on the size of the triangle.
  if (normeEtendue(produitVectorielEtendu(u, v)) <= toleranceGeometrique) return std::nullopt;
  const t_vect3_etendu corde = etendre(p_courbe.Point2()) - etendre(p_courbe.Point1());
  // Takes out the part of the chord along the edge: with u = (1, 0, 0) a chord (3, 4, 0) leaves
  // (0, 4, 0).
  const t_vect3_etendu travers = corde - produitScalaireEtendu(corde, u) * u;
  // Measured against the chord's own length, so it holds at any scale; with "<=" a chord of zero
  // length is caught too.
  if (normeEtendue(travers) <= toleranceGeometrique * normeEtendue(corde)) return std::nullopt;

  float alpha = 0.0f, tau = 0.0f;
  MesurerAnglesPointCoin(p_ref.Point1(), p_point, p_ref.Point2(), p_courbe.Point1(), p_courbe.Point2(), alpha,
                         tau);
  return ext(tau) * 180 / kPiEtendu;
}

// Tangent length of one end: P the chord share of that side, C, T and PT
// its shape, tangent and position factors.
ext longueurTangente(int p_mode, ext Va, ext P, ext C, ext T, ext PT) {
  const auto hyp = [](ext a, ext b) { return std::sqrt(a * a + b * b); };
  switch (p_mode) {
    case 0: return hyp(P / 6, T * C * Va / 3);
    case 2: return hyp(PT * P / 6, T * C * Va / 3);
    case 3: return hyp(PT * P, T * Va);
    default: return 0;
  }
}

}  // namespace

void InitialiserCourbeCubik(t_courbe& p_courbe) {
  if (t_courbe_cubik* c = cubique(p_courbe)) c->set_VaPoC1C2TavTarPotavPotar(0.0f, 0.5f, 0.75f, 0.75f, 1, 1, 1, 1);
}

void CopierParametresCourbeCubik(const t_courbe& p_source, t_courbe& p_cible) {
  const t_courbe_cubik* s = cubique(p_source);
  t_courbe_cubik* c = cubique(p_cible);
  if (s == nullptr || c == nullptr) return;
  c->set_VaPoC1C2TavTarPotavPotar(s->GetVa(), s->GetPo(), s->GetC1(), s->GetC2(), s->GetTav(), s->GetTar(),
                                  s->GetPoTav(), s->GetPoTar());
}

void SymetriserCourbeCubik(t_courbe& p_courbe) {
  t_courbe_cubik* c = cubique(p_courbe);
  if (c == nullptr) return;
  // The front end decides: its C1, Tav and PoTav are written to both ends. Va is kept here and
  // limited by the call below.
  c->set_VaPoC1C2TavTarPotavPotar(c->GetVa(), 0.5f, c->GetC1(), c->GetC1(), c->GetTav(), c->GetTav(),
                                  c->GetPoTav(), c->GetPoTav());
  BornerCourbeCubik(*c);
}

void BornerCourbeCubik(t_courbe& p_courbe) {
  t_courbe_cubik* c = cubique(p_courbe);
  if (c == nullptr) return;
  c->set_VaPoC1C2TavTarPotavPotar(borner(c->GetVa(), kVaMinCourbe, kVaMaxCourbe),
                                  borner(c->GetPo(), kPoMinCourbe, kPoMaxCourbe),
                                  borner(c->GetC1(), kCMinCourbe, kCMaxCourbe),
                                  borner(c->GetC2(), kCMinCourbe, kCMaxCourbe), c->GetTav(), c->GetTar(),
                                  c->GetPoTav(), c->GetPoTar());
}

float ValeurVariableCourbe(int p_type, const t_courbe& p_courbe, const t_courbe* p_courbeRef, bool p_absolu,
                           const t_vect3& p_point, const t_courbe* p_autreCourbe) {
  // These checks come before the cubic test, so a missing reference throws even for a curve that
  // would give 0.
  if (p_type == 6 || p_type == 7) {
    if (p_courbeRef == nullptr) throw std::invalid_argument("ValeurVariableCourbe: the twist needs a reference curve");
    if (p_type == 7 && p_autreCourbe == nullptr)
      throw std::invalid_argument("ValeurVariableCourbe: the relative twist needs the other curve");
    if (!std::isfinite(p_point.x) || !std::isfinite(p_point.y) || !std::isfinite(p_point.z))
      throw std::invalid_argument("ValeurVariableCourbe: the edge end point is not finite");
  }
  const t_courbe_cubik* c = cubique(p_courbe);
  if (c == nullptr) return 0.0f;

  // With Lc set to 1 the same formulas give the relative values. Va 0.1 on a chord of 200 gives
  // 0.1 relative and 20 absolute; C1 0.75 then gives 0.75 and 15.
  const ext Lc = p_absolu ? ext(c->GetLc()) : 1;
  const ext Va = c->GetVa(), Po = c->GetPo();
  switch (p_type) {
    case 0: return static_cast<float>(Va * Lc);
    case 1: return c->GetPo();
    case 2: return p_absolu ? static_cast<float>(ext(c->GetC1()) * Va * Lc) : c->GetC1();
    case 3: return p_absolu ? static_cast<float>(ext(c->GetC2()) * Va * Lc) : c->GetC2();
    case 4: return angleDegresParametres(c->Mode(), c->GetTav(), c->GetVa(), c->GetPo(), c->GetC1(), c->GetPoTav());
    // Seen from the back end, the position is the remaining share: Po 0.3 becomes 0.7.
    case 5:
      return angleDegresParametres(c->Mode(), c->GetTar(), c->GetVa(), 1 - c->GetPo(), c->GetC2(), c->GetPoTar());
    case 6: return static_cast<float>(twistDegres(p_courbe, *p_courbeRef, p_point).value_or(0));
    case 7: {
      const std::optional<ext> t = twistDegres(p_courbe, *p_courbeRef, p_point);
      const std::optional<ext> autre = twistDegres(*p_autreCourbe, *p_courbeRef, p_point);
      // A twist that cannot be measured on either curve makes the difference meaningless, so it is
      // 0 instead of the other curve's twist alone.
      return t && autre ? static_cast<float>(*t - *autre) : 0.0f;
    }
    case 8:
      return static_cast<float>(longueurTangente(c->Mode(), Va * Lc, Po * Lc, c->GetC1(), c->GetTav(), c->GetPoTav()));
    case 9:
      return static_cast<float>(
          longueurTangente(c->Mode(), Va * Lc, (1 - Po) * Lc, c->GetC2(), c->GetTar(), c->GetPoTar()));
    default: return 0.0f;
  }
}
