/*
 * Evaluates and edits a section curve whose depth along its chord follows from eight floats and a
 * mode number. Setters, drags, fitting and stream reading store parameters and invalidate; the
 * next evaluation calls construireEquation, which fills the mutable data of the current mode, and
 * Creux_a reads that data back. Positions are in the chord frame: abscissa 0 at Point1, 1 at
 * Point2, depth as a fraction of the chord length. Drags invert the formulas that place the
 * control points, so positionAdim, deplacerAdim and the builders must change together. The stream
 * writer and reader rely on the same field order and the same version tests.
 */
#include "geometry/curves/kv_CourbeCubik.h"

#include "geometry/vectors/VectorMath.h"
#include "geometry/curves/kv_CourbeParabole.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

namespace {

void exigerFini(float v, const char* p_quoi) {
  if (!std::isfinite(v)) throw std::invalid_argument(std::string("t_courbe_cubik: ") + p_quoi + " must be finite");
}

// A chord position clamped to [0, 1].
float bornerPosition(float p) { return std::clamp(p, 0.0f, 1.0f); }

// (u)+ cubed.
ext cubePositif(ext u) { return u > 0 ? u * u * u : 0; }

}  // namespace

// ---------------------------------------------------------------------------
// Construction

t_courbe_cubik::t_courbe_cubik(const t_vect3& p_pt1, const t_vect3& p_pt2, const t_vect3& p_vecDir)
    : t_courbe(p_pt1, p_pt2, p_vecDir) {
  // Po already holds its member default of 0.5 here, so the knots start as 0, 0.25, 0.5, 0.75, 1.
  // Building mode 0 recomputes them from the Po of that moment.
  f_Xsup = {0.0f, f_Po / 2, f_Po, (f_Po + 1) / 2, 1.0f};
}

t_courbe_cubik::t_courbe_cubik(const t_courbe_cubik& p_source)
    : t_courbe(p_source),
      f_Xsup(p_source.f_Xsup),
      f_Va(p_source.f_Va),
      f_Po(p_source.f_Po),
      f_c1(p_source.f_c1),
      f_c2(p_source.f_c2),
      f_tav(p_source.f_tav),
      f_tar(p_source.f_tar),
      f_mode(p_source.f_mode),
      f_PoTav(p_source.f_PoTav),
      f_PoTar(p_source.f_PoTar) {}

t_courbe_cubik::~t_courbe_cubik() = default;

std::unique_ptr<t_courbe_cubik> t_courbe_cubik::convertir(const t_courbe& p_courbe) {
  const t_type_courbe type = p_courbe.Gettype_courbe();
  if (type == t_type_courbe::cubik) {
    // Only this route keeps the mode and the shape and tangent factors of the source. The others
    // start from a new mode-0 curve and replace just Va and Po.
    if (const auto* c = dynamic_cast<const t_courbe_cubik*>(&p_courbe)) return std::make_unique<t_courbe_cubik>(*c);
  }
  auto r = std::make_unique<t_courbe_cubik>(p_courbe.Point1(), p_courbe.Point2(), p_courbe.vectdir());
  if (type == t_type_courbe::parabolik) {
    if (const auto* p = dynamic_cast<const t_courbe_parabolik*>(&p_courbe)) {
      r->set_vapo(p->GetVa(), p->GetPo());
      return r;
    }
  } else if (type == t_type_courbe::bezier || type == t_type_courbe::spolaire) {
    const t_vect2 sommet = p_courbe.Creux_max();
    // The deepest point carries the position in x and the depth in y, while set_vapo takes the
    // depth first, hence the crossed order.
    r->set_vapo(sommet.y, sommet.x);
    return r;
  }
  // A type tag whose dynamic_cast fails also ends here, so a curve is returned only when its tag
  // and its class agree.
  throw std::invalid_argument("t_courbe_cubik: a curve of kind " + std::to_string(static_cast<int>(type)) +
                              " cannot be converted");
}

std::unique_ptr<t_courbe_cubik> t_courbe_cubik::createFromPoly3d(const t_polygone_3d& p_poly) {
  if (p_poly.Count() < 2) {
    throw std::invalid_argument("t_courbe_cubik: fitting needs at least two points, not " +
                                std::to_string(p_poly.Count()));
  }
  const t_vect3 P1 = p_poly[0];
  const t_vect3 P2 = p_poly[p_poly.Count() - 1];
  const t_vect3 M = p_poly[p_poly.iPointCreuxMax()];
  // The sign of z tells on which side of the chord the deepest point lies. With P1 (0, 0), P2 (1,
  // 0) and M (0.3, 0.1), z is 0.1, so Va is positive, in line with vectdir (0, 1, 0) passed below.
  const bool cote = produitVectoriel3d(difference3d(P1, P2), difference3d(P1, M)).z > 0.0f;
  auto r = std::make_unique<t_courbe_cubik>(P1, P2, t_vect3{P1.y - P2.y, P2.x - P1.x, 0.0f});
  const float lc = r->GetLc();
  // Written as a negated comparison so that a NaN length is refused as well as a zero one. The
  // divisions by lc further down rely on it.
  if (!(lc > 0.0f)) throw std::invalid_argument("t_courbe_cubik: fitting needs a polyline whose ends differ");

  const t_vect3 u = r->GetVectCordeAdim();
  // Distance from the chord line and abscissa along it.
  const auto ecart = [&](const t_vect3& Q) { return normeVect3(produitVectoriel3d(u, difference3d(P1, Q))); };
  const float d = ecart(M);
  const float c = produitScalaire3d(u, difference3d(P1, M));
  // Leaving here keeps d out of the denominators of C1 and C2. The curve returned still has its
  // creation parameters, Va 0 among them.
  if (!(d > 0.0f)) return r;  // no depth: the flat curve

  // Samples at the middle of each side of the top, the same abscissas as the inner knots of mode
  // 0. For a chord of 10 with the top at 4, they lie at 2 and 7.
  const float d1 = ecart(p_poly.PointaPos(c / 2, false));
  const float d2 = ecart(p_poly.PointaPos((lc + c) / 2, false));
  const int n = p_poly.Count();
  const ext e1 = angleVecteurs3d(u, difference3d(p_poly[0], p_poly[1]));
  const ext e2 = angleVecteurs3d(u, difference3d(p_poly[n - 2], p_poly[n - 1]));

  const t_parametres defaut = r->parametres();
  const auto ou = [](ext v, float p_defaut) {
    // The test comes after the narrowing, so a value too large for float falls back to the default
    // just like a division by a zero d1 or d2.
    return std::isfinite(static_cast<float>(v)) ? static_cast<float>(v) : p_defaut;
  };
  t_parametres p;
  // Inverts the entry slope of mode 0, which is C1 Va / (Po / 2) times Tav. For c = 4, d1 = 1.5
  // and a first segment of slope 0.9, Tav is 0.9 * 2 / 1.5 = 1.2.
  p.tav = ou(std::tan(e1) * (ext(c) / 2) / d1, defaut.tav);
  p.tar = ou(std::tan(e2) * ((ext(lc) - c) / 2) / d2, defaut.tar);
  p.c1 = ou(ext(d1) / d, defaut.c1);
  p.c2 = ou(ext(d2) / d, defaut.c2);
  p.va = static_cast<float>(ext(d) / lc) * (cote ? 1.0f : -1.0f);
  p.po = static_cast<float>(ext(c) / lc);
  p.potav = 1.0f;
  p.potar = 1.0f;
  r->appliquer(p);
  return r;
}

// ---------------------------------------------------------------------------
// Parameters

t_courbe_cubik::t_parametres t_courbe_cubik::parametres() const {
  // The initialiser is positional and must follow the member order of t_parametres. All fields are
  // floats, so a swapped pair would compile without complaint.
  return {f_Va, f_Po, f_c1, f_c2, f_tav, f_tar, f_PoTav, f_PoTar};
}

// Callers treat a refusal differently: set_VaPoC1C2TavTarPotavPotar turns it into an exception,
// whereas a drag drops the move silently. Every value is tested before the first store, so no
// half-updated curve can result.
bool t_courbe_cubik::appliquer(const t_parametres& p) {
  for (const float v : {p.va, p.po, p.c1, p.c2, p.tav, p.tar, p.potav, p.potar}) {
    if (!std::isfinite(v)) return false;
  }
  f_Va = p.va;
  f_Po = p.po;
  f_c1 = p.c1;
  f_c2 = p.c2;
  f_tav = p.tav;
  f_tar = p.tar;
  f_PoTav = p.potav;
  f_PoTar = p.potar;
  invalider_courbe();
  return true;
}

void t_courbe_cubik::set_VaPoC1C2TavTarPotavPotar(float p_va, float p_po, float p_c1, float p_c2, float p_tav,
                                                  float p_tar, float p_potav, float p_potar) {
  if (!appliquer({p_va, p_po, p_c1, p_c2, p_tav, p_tar, p_potav, p_potar})) {
    throw std::invalid_argument("t_courbe_cubik: every parameter must be finite");
  }
}

void t_courbe_cubik::set_vapo(float p_va, float p_po) {
  // Both checks precede both stores, so a bad Po does not leave a new Va behind.
  exigerFini(p_va, "Va");
  exigerFini(p_po, "Po");
  f_Va = p_va;
  f_Po = p_po;
  invalider_courbe();
}

// p_champ must refer to a parameter of this same curve, because the invalidation applies to this
// object. The check throws before the store.
void t_courbe_cubik::changer(float& p_champ, float p_value, const char* p_nom) {
  exigerFini(p_value, p_nom);
  p_champ = p_value;
  invalider_courbe();
}

void t_courbe_cubik::SetVa(float p_value) { changer(f_Va, p_value, "Va"); }
void t_courbe_cubik::SetPo(float p_value) { changer(f_Po, p_value, "Po"); }
void t_courbe_cubik::SetC1(float p_value) { changer(f_c1, p_value, "C1"); }
void t_courbe_cubik::SetC2(float p_value) { changer(f_c2, p_value, "C2"); }
void t_courbe_cubik::SetTav(float p_value) { changer(f_tav, p_value, "Tav"); }
void t_courbe_cubik::SetTar(float p_value) { changer(f_tar, p_value, "Tar"); }
void t_courbe_cubik::SetPoTav(float p_value) { changer(f_PoTav, p_value, "PoTav"); }
void t_courbe_cubik::SetPoTar(float p_value) { changer(f_PoTar, p_value, "PoTar"); }

void t_courbe_cubik::SetMode(int p_mode) {
  // The value is not checked: an unknown mode is kept and evaluates as depth 0. The parameters are
  // untouched, but mode 3 reads C1, C2, Tav and Tar differently from the others, so the shape can
  // change greatly.
  f_mode = p_mode;
  invalider_courbe();
}

// ---------------------------------------------------------------------------
// Depth

void t_courbe_cubik::construireEquation() const {
  // Runs from const evaluations and writes mutable members, so the first evaluation after a change
  // is a write and needs the same exclusion as one.
  switch (f_mode) {
    case 0:
      construireMode0();
      break;
    case 1:
      construireMode1();
      break;
    case 2:
      construireMode2();
      break;
    case 3:
      construireMode3();
      break;
    // Nothing is built for an unknown mode, yet the flag below is still set, so evaluations do not
    // come back here each time.
    default:
      break;
  }
  f_equation_calcule = true;
}

void t_courbe_cubik::construireMode0() const {
  // Keeps the five knots apart. With Po at 0 the first three would coincide, giving equal rows in
  // the system and a zero divisor in the entry slope; at 0.001 they are 0, 0.0005 and 0.001.
  f_Po = std::clamp(f_Po, 0.001f, 0.999f);
  f_Xsup = {0.0f, f_Po / 2, f_Po, (f_Po + 1) / 2, 1.0f};
  const std::array<ext, 5> X{f_Xsup[0], f_Xsup[1], f_Xsup[2], f_Xsup[3], f_Xsup[4]};
  const ext va = f_Va;
  const std::array<ext, 5> y{0, f_c1 * va, va, f_c2 * va, 0};

  // Seven unknowns: the coefficients of 1, x, x squared and of one truncated cubic starting at
  // each of the first four knots. Five rows impose the depths at the knots and two the end slopes.
  // Truncated cubics keep the second derivative continuous across the knots. M is filled row by
  // row.
  std::array<float, 49> M{};
  t_vect7 b{};
  const auto ligne = [&](int r, std::array<ext, 7> valeurs, ext second) {
    for (int j = 0; j < 7; ++j) M[static_cast<std::size_t>(7 * r + j)] = static_cast<float>(valeurs[j]);
    b[static_cast<std::size_t>(r)] = static_cast<float>(second);
  };
  for (int i = 0; i < 5; ++i) {
    const ext x = X[i];
    ligne(i, {1, x, x * x, cubePositif(x - X[0]), cubePositif(x - X[1]), cubePositif(x - X[2]), cubePositif(x - X[3])},
          y[i]);
  }
  // Slope at x = 0, where the truncated cubics have a zero derivative. With Va 0.1, Po 0.5, C1
  // 0.75 and Tav 1.2 the right side is 0.075 / 0.25 * 1.2 = 0.36.
  ligne(5, {0, 1, 2 * X[0], 0, 0, 0, 0}, f_c1 * va / (X[1] - X[0]) * f_tav);
  const auto carre3 = [&](int k) { return 3 * (X[4] - X[k]) * (X[4] - X[k]); };
  // Slope at x = 1, the derivative of each cubic being 3 (1 - knot) squared. X[3] - X[4] is
  // negative, so a positive Va gives a falling exit: -0.36 for the mirrored values of the example
  // above.
  ligne(6, {0, 1, 2 * X[4], carre3(0), carre3(1), carre3(2), carre3(3)}, f_c2 * va / (X[3] - X[4]) * f_tar);

  // The knots are distinct, so the system is regular; a flat curve stands in
  // should it ever fail.
  f_cdf = resoudreSysteme7x7(M, b).value_or(t_vect7{});
}

void t_courbe_cubik::construireMode1() const {
  const ext po = f_Po;
  const ext va = f_Va;
  // The second and sixth poles set the end tangents. With Po 0.5, Va 0.1, C1 0.75, Tav 1.2 and
  // PoTav 1 the second is (0.0833, 0.0225). The order runs from entry to exit, matching the
  // abscissas handed to the spline.
  const std::array<std::pair<ext, ext>, 7> poles{{
      {0, 0},
      {po * 0.5L * f_PoTav / 3, va * f_c1 * f_tav * 0.25L},
      {po * 0.5L, va * f_c1},
      {po, va},
      {1 - (1 - po) * 0.5L, va * f_c2},
      {1 - (1 - po) * 0.5L * f_PoTar / 3, va * f_c2 * f_tar * 0.25L},
      {1, 0},
  }};
  // Both member lists outlive a build, so they are emptied first; otherwise a rebuild would append
  // seven more poles to the old ones.
  f_listePoles.vider();
  t_liste_reels xs;
  t_liste_reels ys;
  f_abscissesPoles.vider();
  for (const auto& [t, c] : poles) {
    const t_vect2 p{static_cast<float>(t), static_cast<float>(c)};
    f_listePoles.Ajouter(p);
    xs.Ajouter(p.x);
    ys.Ajouter(p.y);
    // Stores the very float given to the spline fit, so evaluation locates its interval on the
    // same abscissas as the coefficients.
    f_abscissesPoles.Ajouter(p.x);
  }
  f_ListeCoefs = coefficientsSplineLissage(xs, ys, 0.0f);
}

namespace {

// A path of n elements with every control point at (0, 0).
t_bezier cheminVide(int n) {
  t_bezier b;
  for (int i = 0; i < n; ++i) b.ajoute(std::make_unique<t_element_bezier>());
  return b;
}

// Sets a point of the path; a point that the parameters leave undefined
// (a zero Po, say) is not written, the point staying where the moves before
// it put it.
void poser(t_bezier& b, int code, const t_vect2& p) {
  if (std::isfinite(p.x) && std::isfinite(p.y)) b.SetPoint(code, p);
}

// The two handles of junction k (anchor A, towards the top T) from the
// path's precise sampling at chord abscissa p_abscisse: the outgoing one
// (code 10k + 7) when p_sortante, the incoming one (10k + 6) otherwise, of
// length p_longueur, the other handle opposite at 0.87 of it.
void poignees(t_bezier& b, int k, const t_vect2& A, const t_vect2& T, ext p_angle, ext p_abscisse,
              float p_longueur, bool p_sortante) {
  // The direction from A to T, turned by p_angle, is doubled and the unit vector from A to the
  // nearby sample B is taken away from it. The handle therefore leaves A on the side away from B,
  // and B must be sampled on the side opposite to the handle wanted.
  const t_vect2 w = tournerVect2(unitaire(difference2d(A, T)), static_cast<float>(p_angle));
  const t_vect2 V = multScalaire2d(w, 2.0f);
  // Samples the path as it stands now, so the anchors and the other handles must already be
  // placed.
  const t_vect2 B = b.Polygone_precis().PointaPos(static_cast<float>(p_abscisse), false);
  const t_vect2 q = unitaire(difference2d(A, B));
  const t_vect2 r = unitaire(difference2d(q, V));
  const t_vect2 H = somme2d(A, multScalaire2d(r, p_longueur));
  const t_vect2 oppose = somme2d(A, multScalaire2d(difference2d(H, A), 0.87f));
  poser(b, 10 * k + (p_sortante ? 7 : 6), H);
  poser(b, 10 * k + (p_sortante ? 6 : 7), oppose);
}

}  // namespace

void t_courbe_cubik::construireMode2() const {
  const ext po = f_Po;
  const ext va = f_Va;
  const auto v2 = [](ext x, ext y) { return t_vect2{static_cast<float>(x), static_cast<float>(y)}; };
  // Point codes as used here: 0 and 1 are the path ends, 3 and 4 the handles next to them, 10k the
  // junction k, 10k + 6 and 10k + 7 its incoming and outgoing handles.
  t_bezier b = cheminVide(4);
  poser(b, 0, {0, 0});
  poser(b, 1, {1, 0});
  const t_vect2 A1 = v2(po / 2, va * f_c1);
  const t_vect2 T = v2(po, va);
  const t_vect2 A3 = v2(1 - (1 - po) / 2, va * f_c2);
  poser(b, 10, A1);
  poser(b, 20, T);
  poser(b, 30, A3);
  // A third of the way to A1 when PoTav and Tav are 1. The entry slope is C1 Va Tav / (Po PoTav /
  // 2): for Po 0.5, Va 0.1, C1 0.75, Tav 1.2 and PoTav 1 the handle is (0.0833, 0.03), slope 0.36
  // as in mode 0.
  poser(b, 3, v2(po / 2 * f_PoTav / 3, va * f_c1 * f_tav / 3));
  poser(b, 4, v2(1 - (1 - po) / 2 * f_PoTar / 3, va * f_c2 * f_tar / 3));
  // Both handles of the top share its depth, which makes the tangent there parallel to the chord.
  poser(b, 26, v2(po - po / 7.5L, va));
  poser(b, 27, v2(po + (1 - po) / 7.5L, va));
  // Comes after the other points because poignees samples the path. For Po 0.5, A1 is at 0.25 and
  // the sample just before it at 0.245; the outgoing handle has length 0.0933 and the opposite one
  // 0.87 of that.
  poignees(b, 1, A1, T, std::atan((va - va * f_c1) / (po / 2)), po / 2 - po / 100,
           static_cast<float>(po / 7.5L * 1.4L), true);
  // Mirror image of the call above: the sample lies just past A3 (0.755 for Po 0.5), the computed
  // handle is the incoming one, and the angle changes sign because the top is now on the other
  // side. It sees the path with junction 1 already shaped.
  poignees(b, 3, A3, T, -std::atan((va - va * f_c2) / ((1 - po) / 2)), 1 - (1 - po) / 2 + (1 - po) / 100,
           static_cast<float>((1 - po) / 7.5L * 1.4L), false);
  f_bezier = std::move(b);
}

void t_courbe_cubik::construireMode3() const {
  const ext po = f_Po;
  const ext va = f_Va;
  const auto v2 = [](ext x, ext y) { return t_vect2{static_cast<float>(x), static_cast<float>(y)}; };
  t_bezier b = cheminVide(2);
  poser(b, 0, {0, 0});
  poser(b, 1, {1, 0});
  poser(b, 10, v2(po, va));
  // Here Tav is a fraction of Va and PoTav a fraction of Po, without C1, unlike the other modes.
  poser(b, 3, v2(po * f_PoTav, va * f_tav));
  poser(b, 4, v2(1 - (1 - po) * f_PoTar, va * f_tar));
  // C1 and C2 act as handle lengths at the top, not as depths: with Po 0.5 and both at 0.75 the
  // handles lie at 0.125 and 0.875.
  poser(b, 16, v2(po - po * f_c1, va));
  poser(b, 17, v2(po + (1 - po) * f_c2, va));
  f_bezier = std::move(b);
}

float t_courbe_cubik::Creux_a(float p_t) const {
  if (!f_equation_calcule) construireEquation();
  switch (f_mode) {
    case 0: {
      const ext t = p_t;
      // p_t is not clamped. Below 0 the truncated cubics vanish and the quadratic part alone
      // continues.
      ext y = f_cdf[0] + f_cdf[1] * t + f_cdf[2] * t * t;
      for (int k = 0; k < 4; ++k) y += f_cdf[static_cast<std::size_t>(3 + k)] * cubePositif(t - f_Xsup[static_cast<std::size_t>(k)]);
      return static_cast<float>(y);
    }
    case 1:
      // The optional is dereferenced without a test. This holds because SetMode invalidates, so
      // construireMode1 has run before mode 1 is evaluated.
      return valeurSplineLissage(f_abscissesPoles, *f_ListeCoefs, p_t);
    case 2:
    case 3:
      return std::isfinite(p_t) ? f_bezier.Creux_at(p_t) : NAN;
    default:
      return 0.0f;
  }
}

t_vect3 t_courbe_cubik::Point_a(float p_t) const {
  // Tested before any build, so the base handles every case where p_t is not a path parameter.
  if (!f_CourbeParametree || f_mode != 2 || !std::isfinite(p_t)) return t_courbe::Point_a(p_t);
  if (!f_equation_calcule) construireEquation();
  // p_t is not an abscissa here: with four elements of equal share, 0.5 gives the top (Po, Va)
  // whatever Po is.
  const t_vect2 p = f_bezier.coordonnees(std::clamp(p_t, 0.0f, 1.0f));
  return Creux_to_point(p.x, p.y);
}

// ---------------------------------------------------------------------------
// Control points

bool t_courbe_cubik::positionAdim(int id, int p_mode, t_vect2& p_position) const {
  const float po = f_Po;
  const float va = f_Va;
  switch (id) {
    case 1:
      p_position = {po, va};
      return true;
    case 3:
      // In mode 3 this is the handle beside the top, so the point slides along the depth Va; in
      // the other modes it slides in depth at a fixed abscissa.
      p_position = p_mode == 3 ? t_vect2{po - f_c1 * po, va} : t_vect2{po / 2, f_c1 * va};
      return true;
    case 4:
      p_position = p_mode == 3 ? t_vect2{po + f_c2 * (1 - po), va} : t_vect2{1 - (1 - po) / 2, f_c2 * va};
      return true;
    case 5:
      if (p_mode == 0) {
        // Mode 0 ignores PoTav, so the point stays at a third of the front half-side. It lies on
        // the entry tangent: (0.0833, 0.03) for a slope of 0.36.
        p_position = {po / 2 / 3, f_c1 * va * f_tav / 3};
      } else if (p_mode == 1 || p_mode == 2) {
        p_position = {po / 2 * f_PoTav / 3, f_c1 * va * f_tav / 3};
      } else if (p_mode == 3) {
        p_position = {f_PoTav * po, f_tav * va};
      } else {
        return false;
      }
      return true;
    case 6:
      if (p_mode == 0) {
        p_position = {1 - (1 - po) / 2 / 3, f_c2 * va * f_tar / 3};
      } else if (p_mode == 1 || p_mode == 2) {
        p_position = {1 - (1 - po) / 2 * f_PoTar / 3, f_c2 * va * f_tar / 3};
      } else if (p_mode == 3) {
        p_position = {1 - (1 - po) * f_PoTar, f_tar * va};
      } else {
        return false;
      }
      return true;
    default:
      return false;
  }
}

void t_courbe_cubik::Posi_PointControle_adim(int id, t_vect2& p_position) const {
  // The base is asked first for the end points and the active point, whose id is the 7 passed. An
  // id known to neither leaves p_position as it was.
  if (!positionPointCommunAdim(id, 7, p_position)) positionAdim(id, f_mode, p_position);
}

void t_courbe_cubik::Posi_PointControle(int id, t_vect2& p_position) const {
  if (positionPointCommunPlan(id, 7, p_position)) return;
  t_vect2 tc;
  if (positionAdim(id, f_mode, tc)) p_position = AdimVersPlan(tc);
}

void t_courbe_cubik::Depl_PointControle_adim(int id, const t_vect2& p_position) {
  deplacerAdim(id, p_position, false);
}

void t_courbe_cubik::Depl_PointControle(int id, const t_vect2& p_position) {
  // End points are handled in the plan because moving one changes the chord that the conversion
  // below depends on.
  if (deplacerExtremitePlan(id, p_position)) return;
  if (const auto tc = planVersAdimCorde(p_position)) deplacerAdim(id, *tc, true);
}

// Inverse of positionAdim: each case solves that method's formula for the parameter. Work is done
// on a copy of the parameters, so an abandoned move changes nothing.
void t_courbe_cubik::deplacerAdim(int id, const t_vect2& p_position, bool p_depuisPlan) {
  const float x = p_position.x;
  const float y = p_position.y;
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  const ext X = x;
  const ext Y = y;
  const ext po = f_Po;
  const ext va = f_Va;
  t_parametres p = parametres();
  // Ids 3 to 6 solve for a parameter divided by Va; the moves from the plan
  // need it in every mode.
  const bool vaNul = f_Va == 0.0f;
  switch (id) {
    case 1:
      // Only the position is clamped; the depth may take any finite value, either side of the
      // chord.
      p.po = bornerPosition(x);
      p.va = y;
      break;
    case 3:
      if (vaNul && (p_depuisPlan || f_mode != 3)) return;
      // In mode 3 with Po 0.5, a drag to X 0.125 gives C1 = 0.375 / 0.5 = 0.75. Elsewhere X is
      // ignored and C1 is the depth relative to Va.
      p.c1 = static_cast<float>(f_mode == 3 ? (po - X) / po : Y / va);
      break;
    case 4:
      if (vaNul && (p_depuisPlan || f_mode != 3)) return;
      p.c2 = static_cast<float>(f_mode == 3 ? (X - po) / (1 - po) : Y / va);
      break;
    case 5:
      if (vaNul || (!p_depuisPlan && f_c1 == 0.0f)) return;
      if (f_mode == 0 || f_mode == 1 || f_mode == 2) {
        // With Va 0.1 and C1 0.75, Y 0.03 gives Tav = 0.09 / 0.075 = 1.2.
        p.tav = static_cast<float>(3 * Y / (va * f_c1));
        // Mode 0 has no use for PoTav, so a drag resets it to 1 and X has no effect. In modes 1
        // and 2 with Po 0.5, X 0.0833 gives back 1.
        p.potav = f_mode == 0 ? 1.0f : static_cast<float>(3 * X / (po / 2));
      } else if (f_mode == 3) {
        p.tav = static_cast<float>(Y / va);
        p.potav = static_cast<float>(X / po);
      } else {
        return;
      }
      break;
    case 6:
      if (vaNul || (!p_depuisPlan && f_c2 == 0.0f)) return;
      if (f_mode == 0 || f_mode == 1 || f_mode == 2) {
        p.tar = static_cast<float>(3 * Y / (va * f_c2));
        p.potar = f_mode == 0 ? 1.0f : static_cast<float>(3 * (1 - X) / ((1 - po) / 2));
      } else if (f_mode == 3) {
        p.tar = static_cast<float>(Y / va);
        p.potar = static_cast<float>((1 - X) / (1 - po));
      } else {
        return;
      }
      break;
    case 7:
      // The active position is not one of the eight parameters: it is stored unclamped and returns
      // before appliquer, so the built data stay valid.
      f_temps_actif = x;
      return;
    default:
      return;
  }
  // A quotient by a zero Po, 1 - Po, C1 or C2 leaves the curve as it was.
  appliquer(p);
}

std::vector<t_courbe::t_pointDessin> t_courbe_cubik::pointsDessin(const t_polygone_2d& p_poly, bool p_plan) const {
  // p_poly must hold at least one point, since its first and last are read directly.
  std::vector<t_pointDessin> points{{0, p_poly[0]}, {2, p_poly[p_poly.Count() - 1]}};
  for (const int id : {1, 3, 4, 5, 6}) {
    t_vect2 p;
    // Mode 0 defines each of these ids, so the result needs no test even when the curve's own mode
    // is unknown.
    positionAdim(id, id == 1 ? f_mode : 0, p);
    points.push_back({id, p_plan ? AdimVersPlan(p) : p});
  }
  return points;
}

void t_courbe_cubik::glDessinerPoints_vuePlan(const t_mat44& p_MatMiseEnPlace, int p_indice_dessin, t_dessin p_dessin,
                                              int p_pt_select) const {
  glDessinerPointsControle(pointsDessin(GetPolygone2d(), true), &p_MatMiseEnPlace, p_indice_dessin, p_dessin,
                           p_pt_select);
}

void t_courbe_cubik::glDessinerPoints_vuePlan_adim(int p_indice_dessin, t_dessin p_dessin, int p_pt_select) const {
  glDessinerPointsControle(pointsDessin(GetPolygone2d_adim(), false), nullptr, p_indice_dessin, p_dessin,
                           p_pt_select);
}

bool t_courbe_cubik::IsIdPointControleValide(int p_idPoint) const { return p_idPoint >= 0 && p_idPoint <= 7; }

// ---------------------------------------------------------------------------
// Editing

std::unique_ptr<t_courbe> t_courbe_cubik::get_copy() const { return std::make_unique<t_courbe_cubik>(*this); }

void t_courbe_cubik::suppression_point(int) {}

void t_courbe_cubik::diviser(float) {}

void t_courbe_cubik::etirer(const t_vect3& p_point1, const t_vect3& p_point2) {
  etirerCreux(p_point1, p_point2, f_Va);
}

void t_courbe_cubik::inverser() {
  inverserCreux(f_Va, f_Po);
  // The helper above takes only Va and Po. Without these swaps the front shape would stay at the
  // front after the direction of travel is reversed.
  std::swap(f_c1, f_c2);
  std::swap(f_tav, f_tar);
  std::swap(f_PoTav, f_PoTar);
  invalider_courbe();
}

void t_courbe_cubik::recopierValeurs(const t_courbe& p_courbe) {
  t_courbe::recopierValeurs(p_courbe);
  if (const auto* c = dynamic_cast<const t_courbe_cubik*>(&p_courbe)) {
    set_VaPoC1C2TavTarPotavPotar(c->f_Va, c->f_Po, c->f_c1, c->f_c2, c->f_tav, c->f_tar, c->f_PoTav, c->f_PoTar);
    SetMode(c->f_mode);
  }
}

void t_courbe_cubik::SymAxis() { SetVa(-f_Va); }

void t_courbe_cubik::SymPerpAxis() {
  // Positional, in the member order of t_parametres, with the back values in the front slots. The
  // list is complete before appliquer stores anything, so no temporary is needed.
  appliquer({f_Va, 1.0f - f_Po, f_c2, f_c1, f_tar, f_tav, f_PoTar, f_PoTav});
}

void t_courbe_cubik::SetSymmetrical() { appliquer({f_Va, 0.5f, f_c1, f_c1, f_tav, f_tav, f_PoTav, f_PoTav}); }

// ---------------------------------------------------------------------------

float angleDegresParametres(int p_mode, float T, float V, float P, float C, float PT) {
  // Guards the divisors that contain P. PT is not guarded: a zero PT with a non-zero numerator
  // gives an infinite quotient, hence 90 degrees in absolute value.
  if (std::abs(P) <= 1e-7f) return 0.0f;
  ext q;
  switch (p_mode) {
    case 0:
    case 1:
      // With T 1.2, C 0.75, V 0.1 and P 0.5 the quotient is 0.36, about 19.8 degrees.
      q = ext(T) * C * V / (ext(P) / 2);
      break;
    case 2:
      q = ext(T) * C * V / (ext(P) * PT / 2);
      break;
    case 3:
      q = ext(T) * V / (ext(PT) * P);
      break;
    default:
      return 0.0f;
  }
  if (std::isnan(q)) return 0.0f;
  return static_cast<float>(std::atan(q) * 180 / std::numbers::pi_v<long double>);
}

// ---------------------------------------------------------------------------
// Streams

namespace {

// Mode-2 tangents of the formats up to "10022011" were stored times 4/3.
float tangenteStockee(float p_valeur) { return static_cast<float>(ext(p_valeur) / 3 * 4); }
// Undoes tangenteStockee up to float rounding: 1.2 is stored as 1.6 and read back as 1.2.
float tangenteLue(float p_stockee) { return static_cast<float>(ext(p_stockee) / 4 * 3); }

}  // namespace

void t_courbe_cubik::ecrire_sur_disque(std::ostream& p_fichier) const {
  t_ecritureCharge e;
  // Neither the mode nor the position factors are written, and mode-2 tangents are not rescaled,
  // since no version tag is involved.
  for (const float v : {f_Va, f_Po, f_c1, f_c2, f_tav, f_tar}) e.reel(v);
  e.envoyer(p_fichier);
}

void t_courbe_cubik::ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const {
  // The tag decides both which fields exist and how tangents are scaled. loadfromStream_pse
  // repeats the same tests, so a change to a condition or to the field order must be made in both.
  const bool quatreTiers = f_mode == 2 && !champPresent(kDateTangentesMode2, p_version);
  const bool positions = champPresent(kDatePoTavPoTarMode, p_version);
  const bool parametree = champPresent(kDateCourbeParametree, p_version);
  t_ecritureCharge e;
  for (const float v : {f_Va, f_Po, f_c1, f_c2}) e.reel(v);
  e.reel(quatreTiers ? tangenteStockee(f_tav) : f_tav);
  e.reel(quatreTiers ? tangenteStockee(f_tar) : f_tar);
  if (positions) {
    e.reel(f_PoTav);
    e.reel(f_PoTar);
    e.entier(f_mode);
  }
  if (parametree) e.booleen(f_CourbeParametree);
  e.envoyer(p_stream);
}

t_lectureCourbe<t_courbe_cubik> t_courbe_cubik::loadfromStream_pse(std::istream& p_stream, const t_vect3& p_p1,
                                                                  const t_vect3& p_p2, const t_chaine8& p_version) {
  auto courbe = std::make_unique<t_courbe_cubik>(p_p1, p_p2, vectdirDepuisCorde(p_p1, p_p2));
  return lireCharge<t_courbe_cubik>(p_stream, p_version, "cubic", [&](t_lectureCharge& l) {
    t_parametres p{};
    p.va = l.reel("Va");
    p.po = l.reel("Po");
    p.c1 = l.reel("C1");
    p.c2 = l.reel("C2");
    p.tav = l.reel("Tav");
    p.tar = l.reel("Tar");
    p.potav = 1.0f;
    p.potar = 1.0f;
    std::int32_t mode = 0;
    if (l.present(kDatePoTavPoTarMode)) {
      p.potav = l.reel("PoTav");
      p.potar = l.reel("PoTar");
      mode = l.entier("Mode");
    }
    // The presence test must come first: for an older tag the short circuit avoids consuming a
    // field that was never written.
    const bool parametree = l.present(kDateCourbeParametree) && l.booleen("CourbeParametree");
    // Has to follow the reading of the mode, because the scaling applies to mode 2 alone.
    if (mode == 2 && !l.present(kDateTangentesMode2)) {
      p.tav = tangenteLue(p.tav);
      p.tar = tangenteLue(p.tar);
    }
    courbe->set_VaPoC1C2TavTarPotavPotar(p.va, p.po, p.c1, p.c2, p.tav, p.tar, p.potav, p.potar);
    // The number is taken as read; one outside 0 to 3 loads as a flat curve.
    courbe->SetMode(mode);
    courbe->SetCourbeParametree(parametree);
    // courbe is captured by reference, not local to the lambda, so the move must be explicit. It
    // empties the captured pointer, so the lambda can deliver a curve only once.
    return std::move(courbe);
  });
}
