/*
 * Evaluates the curves a sail outline is built from and lays the outline's corner triangle flat.
 * An edge curve with a role does not compute its points itself: Point_a hands the request to its
 * outline, which comes back through pointRondDevers for the sum of round and cant. The prolonged
 * and the joined curve only remap the parameter and pass it on to curves they borrow, and their
 * setters drop this curve's own caches when a borrowed curve is replaced. calculerTrianglePlan
 * stands apart from the curves: it works in double precision from the side lengths and returns
 * single-precision corners.
 */
#include "surface/shape/kv_elements_shape.h"

#include "geometry/vectors/VectorMath.h"
#include "surface/triangles/VecteursDouble.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------
// Edge curve

t_bicourbe::t_bicourbe(t_type_bicourbe p_typeBiCourbe, const t_courbe& p_rond, const t_courbe& p_devers)
    : t_courbe(p_rond.Point1(), p_rond.Point2(), p_rond.vectdir()),
      f_type(p_typeBiCourbe),
      f_rond(p_rond.get_copy()),
      f_devers(p_devers.get_copy()) {}

t_bicourbe::~t_bicourbe() = default;

// The outline's edge methods must call this and not Point_a, which for an edge with a role would
// call them again without end.
t_vect3 t_bicourbe::pointRondDevers(float p_t) const {
  return somme3d(f_rond->Point_a(p_t), multScalaire3d(f_devers->vectdir(), f_devers->Creux_a(p_t)));
}

t_vect3 t_bicourbe::Point_a(float p_t) const {
  if (f_type == t_type_bicourbe::BICOURBE_DEFAUT) return pointRondDevers(p_t);
  // Tested once here because each role below dereferences f_parent.
  if (f_parent == nullptr) throw std::logic_error("t_bicourbe: an outline edge gives its points through its outline, and it has none");
  switch (f_type) {
    case t_type_bicourbe::BICOURBE_CHUTE:
      return f_parent->Pt_Chute_a(p_t);
    case t_type_bicourbe::BICOURBE_CORNE:
      return f_parent->Pt_Corne_a(p_t);
    case t_type_bicourbe::BICOURBE_GUINDANT:
      return f_parent->Pt_Guindant_a(p_t);
    case t_type_bicourbe::BICOURBE_BORDURE:
      return f_parent->Pt_Bordure_a(p_t);
    case t_type_bicourbe::BICOURBE_DEFAUT:
      break;
  }
  return pointRondDevers(p_t);
}

namespace {

std::unique_ptr<t_courbe> echanger(std::unique_ptr<t_courbe>& p_champ, std::unique_ptr<t_courbe> p_nouvelle) {
  // Refused before the swap, so an edge keeps its two curves and rond() and devers() can
  // dereference them without a test.
  if (!p_nouvelle) throw std::invalid_argument("t_bicourbe: an edge needs a round curve and a cant curve");
  std::swap(p_champ, p_nouvelle);
  return p_nouvelle;
}

}  // namespace

std::unique_ptr<t_courbe> t_bicourbe::Setrond(std::unique_ptr<t_courbe> p_rond) {
  return echanger(f_rond, std::move(p_rond));
}

std::unique_ptr<t_courbe> t_bicourbe::Setdevers(std::unique_ptr<t_courbe> p_devers) {
  return echanger(f_devers, std::move(p_devers));
}

// ---------------------------------------------------------------------------
// Prolonged curve

t_courbeProlongee::t_courbeProlongee(const t_courbe& p_CourbeAppui)
    : t_courbe(p_CourbeAppui.Point1(), p_CourbeAppui.Point2(), p_CourbeAppui.vectdir()),
      f_courbeAppui(&p_CourbeAppui) {}

t_vect3 t_courbeProlongee::Point_a(float p_t) const {
  const float f = f_FacteurProlongationDebut;
  // With f = 0.25, t = 0 gives -0.25 on the support, t = 0.2 gives its start (1.25 * 0.2 - 0.25 =
  // 0) and t = 1 its end.
  return f_courbeAppui->Point_a((f + 1) * p_t - f);
}

void t_courbeProlongee::SetCourbeAppui(const t_courbe& p_courbe) {
  f_courbeAppui = &p_courbe;
  invalider_courbe();
}

void t_courbeProlongee::SetFacteurProlongationDebut(float p_facteur) {
  // Tested before the store: a refused factor leaves the old one and the caches as they were.
  if (!std::isfinite(p_facteur)) throw std::invalid_argument("t_courbeProlongee: the prolongation factor is not finite");
  f_FacteurProlongationDebut = p_facteur;
  invalider_courbe();
}

// ---------------------------------------------------------------------------
// Joined curve

t_courbe_jointe::t_courbe_jointe(const t_courbe& p_Courbe1, const t_courbe& p_Courbe2)
    : t_courbe(p_Courbe1.Point1(), p_Courbe2.Point2(), p_Courbe1.vectdir()),
      f_courbe1(&p_Courbe1),
      f_courbe2(&p_Courbe2) {}

float t_courbe_jointe::partage() const {
  const float L1 = f_courbe1->GetPolygone3d().longueur_dev();
  const float L2 = f_courbe2->GetPolygone3d().longueur_dev();
  // Two pieces without length have no split of their own: halves.
  if (L1 + L2 == 0) return 0.5f;
  // Lengths 3 and 1 give r = 0.75: t = 0.375 is then the middle of the first piece, and t = 0.9
  // the second piece at 0.15 / 0.25 = 0.6.
  return L1 / (L1 + L2);
}

t_vect3 t_courbe_jointe::Point_a(float p_t) const {
  const float r = partage();
  if (p_t >= r) {
    // A second piece without length has no parameter range: its start.
    const float reste = 1 - r;
    return f_courbe2->Point_a(reste > 0 ? (p_t - r) / reste : 0.0f);
  }
  // With a first piece without length r is 0, and only a negative parameter gets here: it gives
  // that piece's start.
  return f_courbe1->Point_a(r > 0 ? p_t / r : 0.0f);
}

void t_courbe_jointe::SetCourbe1(const t_courbe& p_courbe) {
  f_courbe1 = &p_courbe;
  invalider_courbe();
}

void t_courbe_jointe::SetCourbe2(const t_courbe& p_courbe) {
  f_courbe2 = &p_courbe;
  invalider_courbe();
}

// ---------------------------------------------------------------------------
// Plan corner triangle

namespace {

using vd::V3;

bool fini(const t_vect3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Height on the base a of the triangle with sides a, b, c (Heron). A flat
// triangle's product can come out a rounding error below 0: its height is 0.
double hauteurSurBase(double a, double b, double c) {
  // s is half the perimeter. Sides a = 5, b = 4, c = 3 give s = 6, a product of 36 and a height of
  // 2 * 6 / 5 = 2.4. The base a must not be 0.
  const double s = (a + b + c) / 2;
  return 2 * std::sqrt(std::max(0.0, s * (s - a) * (s - b) * (s - c))) / a;
}

struct P2 {
  double x = 0, y = 0;
};

t_vect2 f2(const P2& p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }

}  // namespace

t_resultatTrianglePlan calculerTrianglePlan(const t_triangle& p_triangle, bool p_garderEnPlace) {
  // Corners are tested first because a NaN distance would pass the a == 0 test below.
  if (!fini(p_triangle.amure) || !fini(p_triangle.drisse) || !fini(p_triangle.ecoute) || !fini(p_triangle.corne)) {
    throw ETrianglePlanIndefini("The sail outline cannot be laid flat: a corner of its triangle is not finite");
  }
  const V3 A = vd::d3(p_triangle.amure), D = vd::d3(p_triangle.drisse), E = vd::d3(p_triangle.ecoute),
           C = vd::d3(p_triangle.corne);
  const double a = vd::norm(E - D), b = vd::norm(A - D), c = vd::norm(E - A);
  if (a == 0) throw ETrianglePlanIndefini("The sail outline cannot be laid flat: its clew lies on its head");

  const double hA = hauteurSurBase(a, b, c);
  // Pythagoras in the triangle clew, tack and foot of the height. Rounding can make hA slightly
  // longer than c, and the root's argument would then be negative.
  double yA = hA > c ? 0.0 : std::sqrt(c * c - hA * hA);
  const double sens = vd::dot(D - E, A - E);
  // The root has lost the side: a tack that projects below the clew on the clew-head line needs a
  // negative yA. Clew (0, 0, 0), head (0, 0, 10) and tack (3, 0, -1) give hA = 3, sens = -10 and
  // yA = -1. Near a right angle the sign is rounding noise and yA stays positive.
  if (std::fabs(sens) > 1e-6) yA = std::copysign(yA, sens);

  const double a2 = vd::norm(C - D), e2 = vd::norm(E - C);
  const double hC = hauteurSurBase(a, a2, e2);
  const double yC = std::sqrt(std::max(0.0, e2 * e2 - hC * hC));

  const P2 ecoute{0, 0}, drisse{0, a}, amure{hA, yA};
  // u = unit(head - clew) = (0, 1); n its +90 degree turn, or -90 when the
  // tack lies on that side.
  P2 n{-1, 0};
  const bool orientation = (ecoute.x - amure.x) * n.x + (ecoute.y - amure.y) * n.y < 0;
  if (orientation) n = {1, 0};
  // hC is counted along n, so with n = (-1, 0) the peak lands at x = -hC, across the clew-head
  // line from the tack.
  P2 corne{ecoute.x + hC * n.x, ecoute.y + yC + hC * n.y};

  t_resultatTrianglePlan r;
  r.orientation = orientation;
  if (p_garderEnPlace) {
    r.triangle = {f2(amure), f2(drisse), f2(ecoute), f2(corne)};
    return r;
  }
  // Clew on the clew's (x, y), the clew -> tack direction the 3D one seen
  // from above.
  const double angle = angleVecteurs2d(f2(amure), {static_cast<float>(A.x - E.x), static_cast<float>(A.y - E.y)});
  const double co = std::cos(angle), si = std::sin(angle);
  // Turns about the origin, then moves to E. The plan clew is the origin, so the turn leaves it
  // alone and it lands exactly on the clew's (x, y).
  auto placer = [&](const P2& p) {
    return f2({E.x + co * p.x - si * p.y, E.y + si * p.x + co * p.y});
  };
  r.triangle = {placer(amure), placer(drisse), placer(ecoute), placer(corne)};
  return r;
}
