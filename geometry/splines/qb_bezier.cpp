/*
 * Implements cubic Bezier elements and the paths made of them: editing, transforms, splitting,
 * sampling and measures. An element holds four control points and derives its polynomial
 * coefficients and two sampled polylines from them on demand. A path owns its elements and joins
 * their polylines into its own, from which length, area, centre and hit tests are taken. A
 * junction is stored twice, as the last point of one element and the first of the next, so edits
 * have to write both. Writing to an element clears only that element's caches, which is why path
 * methods also call their own invalider after a change.
 */
#include "geometry/splines/qb_bezier.h"

#include "geometry/vectors/VectEtendu.h"
#include "geometry/vectors/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// Cubic Bezier basis: rows a (t^3), b (t^2), c (t), d (1) against P0..P3.
constexpr double kBaseBezier[4][4] = {
    {-1, 3, -3, 1},
    {3, -6, 3, 0},
    {-3, 3, 0, 0},
    {1, 0, 0, 0},
};

// Slack on a parameter's range: float rounding of u * Count - k.
constexpr double kToleranceParametre = 1e-10;
// Steps of the nearest-parameter search of a whole path.
constexpr int kPasRecherchePath = precisionBezierDefaut * 500;
// Starting value of the distance searches and cap of the distances returned: a candidate at 1e10
// or beyond never wins.
constexpr float kDistanceInfinie = 1e10f;

void exigerFini(const t_vect2& p, const char* operation) {
  if (!fini(p)) throw std::invalid_argument(std::string(operation) + ": point is not finite");
}

// (1 - t) a + t b
t_vect2 interpoler(const t_vect2& a, const t_vect2& b, ext t) {
  return reduire((1 - t) * a.x + t * b.x, (1 - t) * a.y + t * b.y);
}

// Distance from P to the segment [A, B]: to the line where the foot falls
// inside, else to the nearer end. A zero-length segment is its point (the
// angle form has no direction to measure from there).
float distanceSegment(const t_vect2& P, const t_vect2& A, const t_vect2& B) {
  const float L = distance2d(A, B);
  // Written as a negated test so that a NaN length also takes this branch.
  if (!(L > 0.0f)) return distance2d(P, A);
  t_vect2 u = difference2d(A, B);
  normerVect2(u);
  // s is how far along AB the foot of P falls, counted from A. With A (0, 0) and B (10, 0), P (3,
  // 4) gives s = 3 and the line distance 4; P (13, 4) gives s = 13, past L, so the nearer end
  // answers with 5.
  const float s = produitScalaire2d(difference2d(A, P), u);
  if (s >= 0.0f && s <= L) return distancePointDroiteAngles2d(A, B, P);
  return std::min(distance2d(P, A), distance2d(P, B));
}

// The division is done in double and rounded once, and i == n gives exactly 1, so the last sample
// of a curve is its end point itself.
float parametreEchantillon(int i, int n) { return static_cast<float>(static_cast<double>(i) / n); }

// The negated range test also refuses NaN, for which both comparisons are false.
void exigerParametreChemin(float u, const char* operation) {
  if (!(u >= -kToleranceParametre && u <= 1.0 + kToleranceParametre)) {
    throw std::out_of_range(std::string(operation) + ": path parameter outside 0..1");
  }
}

// Hands ownership straight through, so a caller can check the pointer inside the call that stores
// it, before its container changes.
std::unique_ptr<t_element_bezier> exigerElement(std::unique_ptr<t_element_bezier> e, const char* operation) {
  if (!e) throw std::invalid_argument(std::string(operation) + ": null Bezier element");
  return e;
}

// The segment flag is set before the ends because SetPoint then places both handles itself; set
// afterwards, it would run redresse and put them at the thirds instead.
std::unique_ptr<t_element_bezier> segmentDroit(const t_vect2& A, const t_vect2& B) {
  auto e = std::make_unique<t_element_bezier>();
  e->SetSegment(true);
  e->SetPoint(0, A);
  e->SetPoint(3, B);
  return e;
}

// One pending write of a control point; a path edit gathers them all and
// checks them before the first write, so a refused edit changes nothing.
struct t_ecriture {
  t_element_bezier* element;
  int indice;
  t_vect2 point;
};

void appliquer(std::initializer_list<t_ecriture> ecritures) {
  for (const t_ecriture& w : ecritures) exigerFini(w.point, "SetPoint");
  // The points were all computed when the list was built, so a write cannot disturb a later one.
  // On a segment element the writes to handles 1 and 2 have no effect.
  for (const t_ecriture& w : ecritures) w.element->SetPoint(w.indice, w.point);
}

// The handle that follows a moved one: the moved handle w turned by `angle`
// and scaled by lAutre / lSuivi. None when the followed handle had no length
// or the result would not be finite.
std::optional<t_vect2> poigneeSuivante(const t_vect2& w, float angle, ext lAutre, ext lSuivi) {
  if (!(lSuivi > 0)) return std::nullopt;
  // If the followed handle was 3 long and the other 6, the ratio is 2, and a moved handle of
  // length 5 gives the other a length of 10.
  const ext rapport = lAutre / lSuivi;
  // A very short followed handle can push the ratio past the float range, which the cast below
  // could not hold.
  if (!(rapport <= std::numeric_limits<float>::max())) return std::nullopt;
  const t_vect2 r = multScalaire2d(tournerVect2(w, angle), static_cast<float>(rapport));
  if (!fini(r)) return std::nullopt;
  return r;
}

}  // namespace

// ===========================================================================
// t_element_bezier

t_element_bezier::t_element_bezier(const t_element_bezier& p_source) { copierDepuis(p_source); }

t_element_bezier& t_element_bezier::operator=(const t_element_bezier& p_source) {
  transferer(p_source);
  return *this;
}

// Copies only what defines the element. The caches and their flags are left out, so an element
// that already has caches must drop them afterwards, as transferer does.
void t_element_bezier::copierDepuis(const t_element_bezier& p_source) {
  f_P = p_source.f_P;
  f_segment = p_source.f_segment;
  f_precision = p_source.f_precision;
  f_DensiteP0Av = p_source.f_DensiteP0Av;
  f_DensiteP0Ap = p_source.f_DensiteP0Ap;
  f_DensiteP3Av = p_source.f_DensiteP3Av;
  f_DensiteP3Ap = p_source.f_DensiteP3Ap;
}

// Passing the element itself skips the copy but still drops the caches.
void t_element_bezier::transferer(const t_element_bezier& p_source) {
  if (&p_source != this) copierDepuis(p_source);
  invalider();
}

// Only the flags are cleared; the old coefficients and polylines stay in memory until the next
// read rebuilds them.
void t_element_bezier::invalider() {
  f_element_calcule_ok = false;
  f_Polygone_ok = false;
  f_Polygone_precis_ok = false;
}

t_vect2 t_element_bezier::GetPoint(int i) const {
  if (i < 0 || i > 3) kv_detail::erreurIndice(i, 4);
  return f_P[static_cast<std::size_t>(i)];
}

// In segment mode the handles are not free: indices 1 and 2 are accepted but store nothing, and
// moving an end puts both handles at the middle of the chord.
void t_element_bezier::SetPoint(int i, const t_vect2& P) {
  if (i < 0 || i > 3) kv_detail::erreurIndice(i, 4);
  exigerFini(P, "t_element_bezier::SetPoint");
  if (!f_segment) {
    f_P[static_cast<std::size_t>(i)] = P;
  } else if (i == 0 || i == 3) {
    f_P[static_cast<std::size_t>(i)] = P;
    // For ends at x = 0 and 6 both handles go to 3. The curve stays on the chord but does not run
    // evenly: t = 0.25 gives x = 1.78, where handles at the thirds would give 1.5.
    const t_vect2 m = milieu2d(f_P[0], f_P[3]);
    f_P[1] = m;
    f_P[2] = m;
  }
  invalider();
}

// The handles are straightened whichever value is passed, so clearing the flag also loses their
// former positions and leaves a straight curve whose handles can be edited again.
void t_element_bezier::SetSegment(bool Value) {
  f_segment = Value;
  redresse();
}

// Handles at one and two thirds of the chord make the cubic reduce to P0 + t (P3 - P0), so equal
// steps of t cover equal lengths.
void t_element_bezier::redresse() {
  f_P[1] = interpoler(f_P[0], f_P[3], ext(1) / 3);
  f_P[2] = interpoler(f_P[0], f_P[3], ext(2) / 3);
  invalider();
}

// Reversing the four points keeps the same curve, with t now counted from the other end. The
// cached samples are in the old order and have to go.
void t_element_bezier::inverser() {
  std::swap(f_P[0], f_P[3]);
  std::swap(f_P[1], f_P[2]);
  std::swap(f_DensiteP0Av, f_DensiteP3Av);
  std::swap(f_DensiteP0Ap, f_DensiteP3Ap);
  invalider();
}

// The precision is the divisor in parametreEchantillon and the number of edges of a sampled
// polyline, so it cannot go below 1.
void t_element_bezier::SetPrecision(int p_precision) {
  if (p_precision < 1 || p_precision > precisionBezierMax) {
    throw std::invalid_argument("t_element_bezier: precision outside 1.." + std::to_string(precisionBezierMax));
  }
  f_precision = p_precision;
}

// No cache is dropped here, because neither the coefficients nor the polylines read the densities.
void t_element_bezier::SetDensites(float p_DensiteP0Av, float p_DensiteP0Ap, float p_DensiteP3Av,
                                   float p_DensiteP3Ap) {
  f_DensiteP0Av = p_DensiteP0Av;
  f_DensiteP0Ap = p_DensiteP0Ap;
  f_DensiteP3Av = p_DensiteP3Av;
  f_DensiteP3Ap = p_DensiteP3Ap;
}

// Row r of the basis gives the coefficient of t to the power 3 - r, summed in double before it is
// stored as float. For x values 0, 1, 2, 3 the rows give 0, 0, 3, 0, that is x = 3t.
void t_element_bezier::calculerMatrice() const {
  for (int r = 0; r < 4; ++r) {
    double x = 0.0;
    double y = 0.0;
    for (int j = 0; j < 4; ++j) {
      x += kBaseBezier[r][j] * f_P[static_cast<std::size_t>(j)].x;
      y += kBaseBezier[r][j] * f_P[static_cast<std::size_t>(j)].y;
    }
    f_matrice_bezier[static_cast<std::size_t>(r)] = {static_cast<float>(x), static_cast<float>(y)};
  }
  f_element_calcule_ok = true;
}

// Values a hair outside 0..1 pass the range test and land on P0 or P3, so the polynomial is
// evaluated only strictly inside the range. NaN is refused. The coefficients are computed at the
// first inner evaluation after a change.
t_vect2 t_element_bezier::coordonnees(float p_param) const {
  if (!(p_param >= -kToleranceParametre && p_param <= 1.0 + kToleranceParametre)) {
    throw std::out_of_range("t_element_bezier::coordonnees: parameter outside 0..1");
  }
  // The ends exactly: the float coefficients do not sum back to P3.
  if (p_param <= 0.0f) return f_P[0];
  if (p_param >= 1.0f) return f_P[3];
  if (!f_element_calcule_ok) calculerMatrice();
  const ext t = p_param;
  const auto& m = f_matrice_bezier;
  return reduire(((m[0].x * t + m[1].x) * t + m[2].x) * t + m[3].x, ((m[0].y * t + m[1].y) * t + m[2].y) * t + m[3].y);
}

// A segment needs only its two ends; other elements give f_precision + 1 points.
void t_element_bezier::calculerPolygone() const {
  f_Polygone.vider();
  if (f_segment) {
    f_Polygone.Ajouter(f_P[0]);
    f_Polygone.Ajouter(f_P[3]);
  } else {
    for (int i = 0; i <= f_precision; ++i) f_Polygone.Ajouter(coordonnees(parametreEchantillon(i, f_precision)));
  }
  f_Polygone_ok = true;
}

// Unlike calculerPolygone, this samples segments too, so the result has f_precision + 1 points
// whatever the kind of element.
void t_element_bezier::calculerPolygonePrecis() const {
  f_Polygone_precis.vider();
  for (int i = 0; i <= f_precision; ++i) {
    f_Polygone_precis.Ajouter(coordonnees(parametreEchantillon(i, f_precision)));
  }
  f_Polygone_precis_ok = true;
}

// Returns the cache itself, not a copy: after an edit, the next call rewrites the polyline behind
// a reference obtained earlier.
const t_polygone_2d& t_element_bezier::Polygone() const {
  if (!f_Polygone_ok) calculerPolygone();
  return f_Polygone;
}

const t_polygone_2d& t_element_bezier::Polygone_precis() const {
  if (!f_Polygone_precis_ok) calculerPolygonePrecis();
  return f_Polygone_precis;
}

// Compares samples only, so the answer is a multiple of 1 / f_precision: with a precision of 10,
// one of 0, 0.1, up to 1. The strict comparison keeps the first of equally near samples, and a
// point 1e10 or more away gives 0.
float t_element_bezier::temps_correspondant(const t_vect2& p_point) const {
  exigerFini(p_point, "t_element_bezier::temps_correspondant");
  float meilleure = kDistanceInfinie;
  int indice = 0;
  for (int i = 0; i <= f_precision; ++i) {
    const float d = distance2d(p_point, coordonnees(parametreEchantillon(i, f_precision)));
    if (d < meilleure) {
      meilleure = d;
      indice = i;
    }
  }
  return parametreEchantillon(indice, f_precision);
}

// Measures to the chords between samples rather than to the samples, which keeps the error small
// with few of them. The number of chords is fixed and does not follow f_precision.
float t_element_bezier::distanceP(const t_vect2& p_point) const {
  exigerFini(p_point, "t_element_bezier::distanceP");
  if (f_segment) return std::min(distanceSegment(p_point, f_P[0], f_P[3]), kDistanceInfinie);
  float d = kDistanceInfinie;
  t_vect2 a = coordonnees(0.0f);
  for (int j = 0; j < precisionBezierDefaut; ++j) {
    const t_vect2 b = coordonnees(parametreEchantillon(j + 1, precisionBezierDefaut));
    d = std::min(d, distanceSegment(p_point, a, b));
    a = b;
  }
  return d;
}

// This is the mean of the four control points, so the handles count as much as the ends and the
// result need not lie on the curve.
t_vect2 t_element_bezier::get_centre() const {
  ext x = 0;
  ext y = 0;
  for (const t_vect2& p : f_P) {
    x += p.x;
    y += p.y;
  }
  return reduire(x / 4, y / 4);
}

// Each product is the handle's offset from the chord times the chord's length, so the tolerance
// tightens as the chord grows: with a chord of 10, a handle may stray by less than 0.0001.
bool t_element_bezier::estRectiligne() const {
  if (f_segment) return true;
  const t_vect2 corde = difference2d(f_P[0], f_P[3]);
  return std::fabs(produitVectoriel2d(difference2d(f_P[0], f_P[1]), corde)) < 0.001f &&
         std::fabs(produitVectoriel2d(difference2d(f_P[0], f_P[2]), corde)) < 0.001f;
}

// Only the two ends are read. The test is on the slope: a rise of 0.005 over 100 gives 0.00005,
// under the limit, and passes. With almost no run the slope has no meaning, so the rise must
// vanish as well.
bool t_element_bezier::estRectiligneEtHorizontal() const {
  const ext dx = ext(f_P[3].x) - f_P[0].x;
  const ext dy = ext(f_P[3].y) - f_P[0].y;
  if (std::fabs(dx) < 1e-8L) return std::fabs(dy) < 1e-8L;
  return std::fabs(dy / dx) < 1e-4L;
}

// The threshold is compared with a squared distance, so callers have to pass the square of their
// tolerance.
bool t_element_bezier::IsPoint(float p_seuilCarre) const {
  return f_segment && distance2dCarre(f_P[0], f_P[3]) < p_seuilCarre;
}

// What is measured is the first handle, from P0 to P1; P3 plays no part.
float t_element_bezier::distanceCorde() const { return distance2d(f_P[0], f_P[1]); }

// Rebuilds one handle as the mirror image of the other across the perpendicular bisector of the
// chord. With P0 (0, 0), P1 (1, 1) and P3 (4, 0), h = (1, 1) reflects to (1, -1), and P3 minus
// that puts P2 at (3, 1). On a segment element the final SetPoint stores nothing.
void t_element_bezier::Symetrise(bool p_refIsFirstTangent) {
  const t_vect2 R = p_refIsFirstTangent ? f_P[0] : f_P[3];
  const t_vect2 O = p_refIsFirstTangent ? f_P[3] : f_P[0];
  const t_vect2 c = difference2d(R, O);
  const t_vect2 h = difference2d(R, p_refIsFirstTangent ? f_P[1] : f_P[2]);
  // h reflected across the chord direction.
  const t_vect2 hReflechi = rotation2d(h, -2.0f * angleVecteurs2d(c, h));
  SetPoint(p_refIsFirstTangent ? 2 : 1, O - hReflechi);
}

// ===========================================================================
// t_bezier

t_bezier::t_bezier(const t_bezier& p_source)
    : f_ferme(p_source.f_ferme),
      f_LayerIdent(p_source.f_LayerIdent),
      f_width(p_source.f_width),
      f_couleur(p_source.f_couleur) {
  // Elements are cloned, so the two paths never share one. The selection is not taken over.
  f_elements.reserve(p_source.f_elements.size());
  for (const auto& e : p_source.f_elements) f_elements.push_back(std::make_unique<t_element_bezier>(*e));
}

t_bezier& t_bezier::operator=(const t_bezier& p_source) {
  transferer(p_source);
  return *this;
}

// Overwrites the elements both paths have in place, so pointers to them stay valid, then removes
// the surplus or clones the missing ones. Going from 5 elements to 3 rewrites three and drops two.
// The selection of this path is left alone.
void t_bezier::transferer(const t_bezier& p_source) {
  if (&p_source == this) {
    invalider();
    return;
  }
  const std::size_t m = p_source.f_elements.size();
  const std::size_t communs = std::min(m, f_elements.size());
  for (std::size_t i = 0; i < communs; ++i) f_elements[i]->transferer(*p_source.f_elements[i]);
  while (f_elements.size() > m) f_elements.pop_back();
  for (std::size_t i = f_elements.size(); i < m; ++i) {
    f_elements.push_back(std::make_unique<t_element_bezier>(*p_source.f_elements[i]));
  }
  f_ferme = p_source.f_ferme;
  f_LayerIdent = p_source.f_LayerIdent;
  f_width = p_source.f_width;
  f_couleur = p_source.f_couleur;
  invalider();
}

// Length and area come from the polyline, so they go stale with it. The elements keep their own
// caches, which their setters clear.
void t_bezier::invalider() {
  f_polygone_precis_ok = false;
  f_Polygone_ok = false;
  f_Ldev_ok = false;
  f_surface_ok = false;
}

t_element_bezier& t_bezier::element(int i) {
  if (i < 0 || i >= Count()) kv_detail::erreurIndice(i, Count());
  return *f_elements[static_cast<std::size_t>(i)];
}

const t_element_bezier& t_bezier::element(int i) const {
  if (i < 0 || i >= Count()) kv_detail::erreurIndice(i, Count());
  return *f_elements[static_cast<std::size_t>(i)];
}

void t_bezier::exigerElements(const char* p_operation) const {
  if (f_elements.empty()) throw std::out_of_range(std::string(p_operation) + ": the Bezier path has no element");
}

// ---------------------------------------------------------------------------
// Elements

t_element_bezier* t_bezier::GET_element(int i) {
  // On an empty path any index gives null; otherwise the index must be in range, as element
  // checks.
  if (f_elements.empty()) return nullptr;
  return &element(i);
}

const t_element_bezier* t_bezier::GET_element(int i) const {
  if (f_elements.empty()) return nullptr;
  return &element(i);
}

// Returns the replaced element to the caller, who then owns it. Any index at or past the end
// appends instead and returns null. Neighbouring points are not adjusted, so joining the ends is
// up to the caller.
std::unique_ptr<t_element_bezier> t_bezier::SET_element(int i, std::unique_ptr<t_element_bezier> e) {
  e = exigerElement(std::move(e), "t_bezier::SET_element");
  if (i < 0) kv_detail::erreurIndice(i, Count());
  invalider();
  if (i >= Count()) {
    f_elements.push_back(std::move(e));
    return nullptr;
  }
  std::swap(f_elements[static_cast<std::size_t>(i)], e);
  return e;
}

// The element goes in with its points unchanged, even if its start does not meet the current end
// of the path.
void t_bezier::ajoute(std::unique_ptr<t_element_bezier> p_element) {
  f_elements.push_back(exigerElement(std::move(p_element), "t_bezier::ajoute"));
  invalider();
}

void t_bezier::insere_au_debut(std::unique_ptr<t_element_bezier> p_element) {
  f_elements.insert(f_elements.begin(), exigerElement(std::move(p_element), "t_bezier::insere_au_debut"));
  invalider();
}

// The new element is the one that adapts: its end is moved onto the start of the path. In an empty
// path there is nothing to meet, so only its handles are straightened.
void t_bezier::insere_au_debut_sans_modifier(std::unique_ptr<t_element_bezier> p_element) {
  p_element = exigerElement(std::move(p_element), "t_bezier::insere_au_debut_sans_modifier");
  if (f_elements.empty()) {
    p_element->redresse();
    f_elements.push_back(std::move(p_element));
  } else {
    p_element->SetPoint(3, premierElement().GetPoint(0));
    f_elements.insert(f_elements.begin(), std::move(p_element));
  }
  invalider();
}

// Inserts an element collapsed to zero length at the junction, so the existing outline does not
// change. In a path of 3, index 1 gives a new element 1 with all its points at the start of the
// old one, which becomes element 2.
void t_bezier::insere(int p_indice, std::unique_ptr<t_element_bezier> p_element) {
  p_element = exigerElement(std::move(p_element), "t_bezier::insere");
  if (p_indice < 0) kv_detail::erreurIndice(p_indice, Count());
  // The reference is taken before the pointer is moved into the vector; it stays valid because
  // only ownership moves, not the element.
  t_element_bezier& e = *p_element;
  if (p_indice > Count() - 1) {
    // No element before it in an empty path: its points stay.
    if (!f_elements.empty()) {
      const t_vect2 fin = dernierElement().GetPoint(3);
      e.SetPoint(0, fin);
      e.SetPoint(3, fin);
    }
    f_elements.push_back(std::move(p_element));
  } else {
    const t_vect2 debut = element(p_indice).GetPoint(0);
    e.SetPoint(3, debut);
    e.SetPoint(0, debut);
    f_elements.insert(f_elements.begin() + p_indice, std::move(p_element));
  }
  // The handles are set last, once both ends have their final place.
  e.redresse();
  invalider();
}

// The copies are made in a separate vector first, so p_bezier may be this very path: its elements
// are all read before the insertion shifts them.
void t_bezier::InsereBezierAuDebut(const t_bezier& p_bezier) {
  std::vector<std::unique_ptr<t_element_bezier>> copies;
  copies.reserve(p_bezier.f_elements.size());
  for (const auto& e : p_bezier.f_elements) copies.push_back(std::make_unique<t_element_bezier>(*e));
  f_elements.insert(f_elements.begin(), std::make_move_iterator(copies.begin()),
                    std::make_move_iterator(copies.end()));
  invalider();
}

void t_bezier::AjouteBezier(const t_bezier& p_bezier) {
  const std::size_t n = p_bezier.f_elements.size();  // p_bezier may be this path
  f_elements.reserve(f_elements.size() + n);
  for (std::size_t i = 0; i < n; ++i) {
    f_elements.push_back(std::make_unique<t_element_bezier>(*p_bezier.f_elements[i]));
  }
  invalider();
}

// n points give n - 1 straight elements, and none or one point empties the path. The new list is
// built aside, so a point that is not finite leaves the old path in place.
void t_bezier::initialise_from_poly(const t_liste_vect2& p_source) {
  for (const t_vect2& p : p_source) exigerFini(p, "t_bezier::initialise_from_poly");
  std::vector<std::unique_ptr<t_element_bezier>> elements;
  for (int i = 0; i + 1 < p_source.Count(); ++i) elements.push_back(segmentDroit(p_source[i], p_source[i + 1]));
  f_elements = std::move(elements);
  invalider();
}

// ---------------------------------------------------------------------------
// Points by code

t_vect2 t_bezier::GetPoint(int code) const {
  // Below 10, codes 0 and 5 are the path's start, 1 and 8 its end, 3 the first handle and 4 the
  // last. From 10 on, the tens give the junction and the units the point: 0 or 5 the anchor, 1 or
  // 6 the handle before it, 2 or 7 the handle after it. Code 21 is thus P2 of element 1. An empty
  // path or an unassigned code gives a default point.
  if (f_elements.empty() || code < 0) return {};
  const t_element_bezier& premier = *f_elements.front();
  const t_element_bezier& dernier = *f_elements.back();
  switch (code) {
    case 0:
    case 5:
      return premier.GetPoint(0);
    case 1:
    case 8:
      return dernier.GetPoint(3);
    case 3:
      return premier.GetPoint(1);
    case 4:
      return dernier.GetPoint(2);
    default:
      if (code < 10) return {};
  }
  const int k = code / 10;
  const int r = code % 10;
  // From the element count up, the junction is read as the one that closes the path: with 3
  // elements, 30 is the end point, 31 the last handle and 32 the first handle.
  if (k >= Count()) {
    if (r == 0 || r == 5) return dernier.GetPoint(3);
    if (r == 1 || r == 6) return dernier.GetPoint(2);
    if (r == 2 || r == 7) return premier.GetPoint(1);
    return {};
  }
  if (r == 0 || r == 5) return element(k).GetPoint(0);
  if (r == 1 || r == 6) return element(k - 1).GetPoint(2);
  if (r == 2 || r == 7) return element(k).GetPoint(1);
  return {};
}

// Uses the codes of GetPoint, but the units also choose what follows: 0 and 1 carry the
// neighbouring handle along with the end point, while 5 and 8 move the end point alone.
void t_bezier::SetPoint(int code, const t_vect2& Q) {
  exigerFini(Q, "t_bezier::SetPoint");
  if (f_elements.empty()) return;
  if (code < 0) throw std::out_of_range("t_bezier::SetPoint: negative point code " + std::to_string(code));
  t_element_bezier& premier = premierElement();
  t_element_bezier& dernier = dernierElement();
  if (code < 10) {
    switch (code) {
      case 0:
        appliquer({{&premier, 0, Q}, {&premier, 1, premier.GetPoint(1) + (Q - premier.GetPoint(0))}});
        break;
      case 5:
        premier.SetPoint(0, Q);
        break;
      case 1:
        appliquer({{&dernier, 2, dernier.GetPoint(2) + (Q - dernier.GetPoint(3))}, {&dernier, 3, Q}});
        break;
      case 8:
        dernier.SetPoint(3, Q);
        break;
      case 3:
        premier.SetPoint(1, Q);
        break;
      case 4:
        dernier.SetPoint(2, Q);
        break;
      default:
        return;
    }
    invalider();
    return;
  }
  const int k = code / 10;
  const int r = code % 10;
  // Stricter than GetPoint, which reads junctions above the count as the closing one.
  if (k > Count()) {
    throw std::out_of_range("t_bezier::SetPoint: junction " + std::to_string(k) + " above the element count " +
                            std::to_string(Count()));
  }
  if (k == Count()) {
    // The end junction: its anchor is the end point, its handles the last
    // and the first handle.
    constexpr int kCodeFin[10] = {1, 4, 3, -1, -1, 8, 4, 3, -1, -1};
    // Units 0, 1, 2, 5, 6 and 7 are redirected to single-digit codes, so this recursion goes one
    // level deep and the inner call does the invalidating. The other units change nothing.
    if (kCodeFin[r] >= 0) SetPoint(kCodeFin[r], Q);
    return;
  }
  DeplacerJonction(k, r, Q);
  invalider();
}

// Needs k from 1 to Count() - 1, because it edits the elements on both sides. Units 0 moves the
// anchor with both handles, 5 the anchor alone, 6 and 7 one handle alone, and 1 and 2 one handle
// with the other following.
void t_bezier::DeplacerJonction(int k, int r, const t_vect2& Q) {
  t_element_bezier& A = element(k - 1);
  t_element_bezier& B = element(k);
  const t_vect2 A2 = A.GetPoint(2);
  const t_vect2 A3 = A.GetPoint(3);
  const t_vect2 B0 = B.GetPoint(0);
  const t_vect2 B1 = B.GetPoint(1);
  switch (r) {
    case 0: {
      // Both handles shift by the displacement of A3, and both copies of the anchor receive Q, so
      // a gap between the two elements closes here.
      const t_vect2 d = Q - A3;
      appliquer({{&A, 2, A2 + d}, {&A, 3, Q}, {&B, 0, Q}, {&B, 1, B1 + d}});
      return;
    }
    case 5:
      appliquer({{&A, 3, Q}, {&B, 0, Q}});
      return;
    case 6:
      A.SetPoint(2, Q);
      return;
    case 7:
      B.SetPoint(1, Q);
      return;
    case 1:
    case 2: {
      // The moved handle keeps the angle to the other one and the ratio of
      // their lengths. A followed handle of no length gives neither: the
      // handle then moves alone.
      const t_vect2 u = difference2d(A3, A2);
      const t_vect2 v = difference2d(B0, B1);
      const ext lu = normeVect2(u);
      const ext lv = normeVect2(v);
      // With the anchor at (0, 0), A2 at (-2, 0) and B1 at (4, 0), the angle is half a turn and
      // the ratio 2. Dragging A2 to (0, 3) therefore sends B1 to (0, -6).
      if (r == 1) {
        const t_vect2 u2 = difference2d(B0, Q);
        const auto v2 = poigneeSuivante(u2, angleVecteurs2d(u, v), lv, lu);
        if (v2) {
          appliquer({{&A, 2, A3 + u2}, {&B, 1, B0 + *v2}});
        } else {
          appliquer({{&A, 2, A3 + u2}});
        }
      } else {
        const t_vect2 v2 = difference2d(A3, Q);
        const auto u2 = poigneeSuivante(v2, angleVecteurs2d(v, u), lu, lv);
        if (u2) {
          appliquer({{&A, 2, A3 + *u2}, {&B, 1, B0 + v2}});
        } else {
          appliquer({{&B, 1, B0 + v2}});
        }
      }
      return;
    }
    default:
      return;
  }
}

// Considers only the ends of the elements, not the curve between them. If no end is nearer than
// 1e10, or the path is empty, the result is the point (1e10, 1e10).
t_vect2 t_bezier::pointLePlusProche(const t_vect2& p_point) const {
  t_vect2 resultat{kDistanceInfinie, kDistanceInfinie};
  float meilleure = kDistanceInfinie;
  for (const auto& e : f_elements) {
    for (const int i : {0, 3}) {
      const t_vect2 p = e->GetPoint(i);
      const float d = distance2d(p_point, p);
      if (d < meilleure) {
        meilleure = d;
        resultat = p;
      }
    }
  }
  return resultat;
}

// Compares the start of each element by squared distance, so the limit of 1e15 stands for about
// 3.2e7 in length. The result is a code for GetPoint: 0 for element 0, 20 for element 2.
int t_bezier::indicePointLePlusProche(const t_vect2& p_point) const {
  float meilleure = 1e15f;
  int code = 0;
  for (int a = 0; a < Count(); ++a) {
    const float d = distance2dCarre(p_point, element(a).GetPoint(0));
    if (d < meilleure) {
      meilleure = d;
      code = 10 * a;
    }
  }
  return code;
}

// Walks the anchors by code. With 3 elements the order is 0, 10, 20, 1; after 1 an open path
// restarts at 0, while a closed one goes to 10, because its end and start are the same place.
int t_bezier::IndicePtSuivant(int p_indice, bool p_bezierFerme) const {
  if (p_indice == 1) return p_bezierFerme ? 10 : 0;
  const int k = std::max(0, p_indice / 10);
  return k + 1 < Count() ? 10 * (k + 1) : 1;
}

// The same walk backwards: with 3 elements 1, 20, 10, 0, and from 0 to 20 on a closed path or to 1
// on an open one.
int t_bezier::IndicePtPrecedent(int p_indice, bool p_bezierFerme) const {
  if (f_elements.empty()) return 0;
  const int dernierAncre = 10 * (Count() - 1);
  if (p_indice == 1 || p_indice == 8) return dernierAncre;
  if (p_indice < 10) return p_bezierFerme ? dernierAncre : 1;
  return 10 * (p_indice / 10 - 1);
}

// ---------------------------------------------------------------------------
// Transforms

template <class F>
void t_bezier::transformerPoints(F f) {
  // All new points are computed and checked before the first is written, so a transform that
  // overflows leaves the whole path unchanged.
  std::vector<t_4_points> nouveaux;
  nouveaux.reserve(f_elements.size());
  for (const auto& e : f_elements) {
    t_4_points p;
    for (int i = 0; i < 4; ++i) {
      p[static_cast<std::size_t>(i)] = f(e->GetPoint(i));
      exigerFini(p[static_cast<std::size_t>(i)], "t_bezier transform");
    }
    nouveaux.push_back(p);
  }
  // Every point of every element moves, so a path whose elements do not
  // join keeps its gaps.
  for (std::size_t k = 0; k < f_elements.size(); ++k) {
    // On a segment element only the two ends are stored; SetPoint then puts the handles at the
    // middle of the chord.
    for (int i = 0; i < 4; ++i) f_elements[k]->SetPoint(i, nouveaux[k][static_cast<std::size_t>(i)]);
  }
  invalider();
}

// The offsets are subtracted: X = 2 takes a point at x = 5 to x = 3.
void t_bezier::Translation(float X, float Y) {
  transformerPoints([&](const t_vect2& p) { return reduire(ext(p.x) - X, ext(p.y) - Y); });
}

// Turns about the origin, with the angle in radians: a quarter turn takes (1, 0) to (0, 1).
void t_bezier::Pivote(float p_Angle) {
  const ext c = std::cos(ext(p_Angle));
  const ext s = std::sin(ext(p_Angle));
  transformerPoints([&](const t_vect2& p) { return reduire(p.x * c - p.y * s, p.x * s + p.y * c); });
}

void t_bezier::RotationAngleRefOrigine(float p_angle) {
  transformerPoints([&](const t_vect2& p) { return tournerVect2(p, p_angle); });
}

namespace {

// P turned about p1 by a, in polar form about p1.
t_vect2 tournerPolaire(const t_vect2& P, const t_vect2& p1, float a) {
  const ext r = distance2d(p1, P);
  const ext f = angleVecteurs2d({1.0f, 0.0f}, difference2d(p1, P));
  return reduire(p1.x + r * std::cos(f + a), p1.y + r * std::sin(f + a));
}

}  // namespace

// Turns about p1 until p2 lies level with it on the right: with p1 (0, 0) and p2 (0, 5), p2 ends
// at (5, 0).
void t_bezier::RotationHoriz(const t_vect2& p1, const t_vect2& p2) {
  const float a = angleVecteurs2d(difference2d(p1, p2), {distance2d(p1, p2), 0.0f});
  transformerPoints([&](const t_vect2& p) { return tournerPolaire(p, p1, a); });
}

// Turns about p1 by the angle from p2 to p3, so p2 lands on the ray towards p3 at its old
// distance: with p1 (0, 0), p2 (2, 0) and p3 (0, 5), it goes to (0, 2).
void t_bezier::Rotation3pts(const t_vect2& p1, const t_vect2& p2, const t_vect2& p3) {
  const float a = angleVecteurs2d(difference2d(p1, p2), difference2d(p1, p3));
  transformerPoints([&](const t_vect2& p) { return tournerPolaire(p, p1, a); });
}

// Mirrors across the horizontal line y = p_y: with p_y = 3, a point at y = 1 goes to 5.
void t_bezier::SymetrieX(float p_y) {
  transformerPoints([&](const t_vect2& p) { return reduire(p.x, 2 * ext(p_y) - p.y); });
}

void t_bezier::SymetrieY(float p_x) {
  transformerPoints([&](const t_vect2& p) { return reduire(2 * ext(p_x) - p.x, p.y); });
}

// Scales from the origin along one axis. Only 'X' selects x; any other character scales y.
void t_bezier::ChangeEchelle(char p_Axe, float p_Coeff) {
  if (!std::isfinite(p_Coeff)) throw std::invalid_argument("t_bezier::ChangeEchelle: coefficient is not finite");
  if (p_Axe == 'X') {
    transformerPoints([&](const t_vect2& p) { return reduire(ext(p.x) * p_Coeff, p.y); });
  } else {
    transformerPoints([&](const t_vect2& p) { return reduire(p.x, ext(p.y) * p_Coeff); });
  }
  // Comes after the transform, which throws before writing, so a refused scaling leaves the width
  // as it was.
  f_width *= p_Coeff;
}

// Both steps are needed: reversing only the elements or only their order would break every join
// between neighbours.
void t_bezier::inverser() {
  for (auto& e : f_elements) e->inverser();
  std::reverse(f_elements.begin(), f_elements.end());
  invalider();
}

// ---------------------------------------------------------------------------
// Path parameter

t_vect2 t_bezier::coordonnees(float p_param) const {
  exigerElements("t_bezier::coordonnees");
  exigerParametreChemin(p_param, "t_bezier::coordonnees");
  if (std::fabs(static_cast<double>(p_param)) < kToleranceParametre) return element(0).coordonnees(0.0f);
  if (std::fabs(static_cast<double>(p_param) - 1.0) < kToleranceParametre) {
    return element(Count() - 1).coordonnees(1.0f);
  }
  // Each element takes an equal share of 0..1 whatever its length. With 4 elements, 0.6 gives x =
  // 2.4, hence element 2 at local parameter 0.4.
  const double x = static_cast<double>(p_param) * Count();
  const int k = static_cast<int>(std::clamp<std::int64_t>(troncatureTolerante(x), 0, Count() - 1));
  // The clamp covers a tolerant truncation that came out slightly above x, which would make x - k
  // negative.
  return element(k).coordonnees(static_cast<float>(std::clamp(x - k, 0.0, 1.0)));
}

int t_bezier::IndiceEtTempsElementCorrespondant(float p_param, float& p_tcorresp) const {
  exigerElements("t_bezier::IndiceEtTempsElementCorrespondant");
  exigerParametreChemin(p_param, "t_bezier::IndiceEtTempsElementCorrespondant");
  const double x = static_cast<double>(p_param) * Count();
  const std::int64_t k = std::max<std::int64_t>(troncatureTolerante(x), 0);
  if (k < Count()) {
    p_tcorresp = static_cast<float>(std::clamp(x - static_cast<double>(k), 0.0, 1.0));
    return static_cast<int>(k);
  }
  // The end of the path is reported as just before the end of the last element, so diviser at 1
  // cuts off a short piece rather than an empty one.
  p_tcorresp = 0.999f;
  return Count() - 1;
}

// Tries evenly spaced parameters over the whole path. Their number is fixed, so a path with more
// elements gets fewer tries on each. The first of equally near samples wins.
float t_bezier::temps_correspondant(const t_vect2& p_point) const {
  exigerElements("t_bezier::temps_correspondant");
  exigerFini(p_point, "t_bezier::temps_correspondant");
  float meilleure = kDistanceInfinie;
  int indice = 0;
  for (int j = 0; j <= kPasRecherchePath; ++j) {
    const float d = distance2d(p_point, coordonnees(parametreEchantillon(j, kPasRecherchePath)));
    if (d < meilleure) {
      meilleure = d;
      indice = j;
    }
  }
  return parametreEchantillon(indice, kPasRecherchePath);
}

// Splits the element at p_param into two that together trace the same curve, by repeated
// interpolation of its control points. Returns the code of the new junction: cutting element 0
// gives 10.
int t_bezier::diviser(float p_param) {
  float t = 0.0f;
  const int k = IndiceEtTempsElementCorrespondant(p_param, t);
  const t_element_bezier& avant = element(k);
  const bool droit = avant.Segment();
  // The points are copied out first, since both elements are rewritten below from these values.
  const t_vect2 P0 = avant.GetPoint(0);
  const t_vect2 P1 = avant.GetPoint(1);
  const t_vect2 P2 = avant.GetPoint(2);
  const t_vect2 P3 = avant.GetPoint(3);
  insere(k + 1, std::make_unique<t_element_bezier>());

  // With x values 0, 0, 4, 4 and t = 0.5, the Q are 0, 2, 4, the R are 1, 3 and S is 2, so the
  // halves are 0, 0, 1, 2 and 2, 3, 4, 4. S ends one and starts the other, which keeps them
  // joined.
  const t_vect2 Q0 = interpoler(P0, P1, t);
  const t_vect2 Q1 = interpoler(P1, P2, t);
  const t_vect2 Q2 = interpoler(P2, P3, t);
  const t_vect2 R0 = interpoler(Q0, Q1, t);
  const t_vect2 R1 = interpoler(Q1, Q2, t);
  const t_vect2 S = interpoler(R0, R1, t);
  t_element_bezier& premier = element(k);
  t_element_bezier& second = element(k + 1);
  const t_4_points moitie1{P0, Q0, R0, S};
  const t_4_points moitie2{S, R1, Q2, P3};
  for (int i = 0; i < 4; ++i) {
    premier.SetPoint(i, moitie1[static_cast<std::size_t>(i)]);
    second.SetPoint(i, moitie2[static_cast<std::size_t>(i)]);
  }
  // The flag goes on last so that both halves are straightened between their final ends.
  if (droit) {
    premier.SetSegment(true);
    second.SetSegment(true);
  }
  invalider();
  return 10 * (k + 1);
}

// The last remaining element is never removed. Codes 0 and 1 drop the first or last element; an
// inner anchor code merges the two elements around it, and other codes change no element.
void t_bezier::supprimer_point(int p_indice) {
  if (Count() < 2) return;
  if (p_indice == 0) {
    f_elements.erase(f_elements.begin());
  } else if (p_indice == 1) {
    f_elements.pop_back();
  } else if (p_indice >= 10) {
    const int k = p_indice / 10;
    const int r = p_indice % 10;
    if ((r == 0 || r == 5) && k < Count()) {
      t_element_bezier& A = element(k - 1);
      const t_element_bezier& B = element(k);
      // The merged element keeps its own start and first handle and takes the end and last handle
      // of B: x values 0, 1, 2, 3 and 3, 4, 5, 6 become 0, 1, 5, 6. The outline generally changes.
      A.SetPoint(3, B.GetPoint(3));
      A.SetPoint(2, B.GetPoint(2));
      f_elements.erase(f_elements.begin() + k);
    }
  }
  invalider();
}

// ---------------------------------------------------------------------------
// Measures and samplings

float t_bezier::distanceP(const t_vect2& p_point) const {
  exigerFini(p_point, "t_bezier::distanceP");
  float d = kDistanceInfinie;
  for (const auto& e : f_elements) d = std::min(d, e->distanceP(p_point));
  return d;
}

// The first point is added once and every element then gives its points from index 1, because its
// point 0 repeats the previous end. Two curves of precision 10 give 21 points, not 22.
void t_bezier::calculerPolygone() const {
  f_Polygone.vider();
  if (!f_elements.empty()) {
    f_Polygone.Ajouter(f_elements.front()->Polygone()[0]);
    for (const auto& e : f_elements) {
      const t_polygone_2d& p = e->Polygone();
      for (int i = 1; i < p.Count(); ++i) f_Polygone.Ajouter(p[i]);
    }
  }
  f_Polygone_ok = true;
}

void t_bezier::calculerPolygonePrecis() const {
  f_polygone_precis.vider();
  if (!f_elements.empty()) {
    f_polygone_precis.Ajouter(f_elements.front()->Polygone_precis()[0]);
    for (const auto& e : f_elements) {
      const t_polygone_2d& p = e->Polygone_precis();
      for (int i = 1; i < p.Count(); ++i) f_polygone_precis.Ajouter(p[i]);
    }
  }
  f_polygone_precis_ok = true;
}

const t_polygone_2d& t_bezier::Polygone() const {
  if (!f_Polygone_ok) calculerPolygone();
  return f_Polygone;
}

const t_polygone_2d& t_bezier::Polygone_precis() const {
  if (!f_polygone_precis_ok) calculerPolygonePrecis();
  return f_polygone_precis;
}

// Sums the edges of the polyline, so a curve comes out slightly short. No closing edge is added,
// and an empty path measures 0.
float t_bezier::Ldev() const {
  if (!f_Ldev_ok) {
    const t_polygone_2d& p = Polygone();
    ext somme = 0;
    for (int i = 0; i + 1 < p.Count(); ++i) somme += distance2d(p[i], p[i + 1]);
    f_Ldev = static_cast<float>(somme);
    f_Ldev_ok = true;
  }
  return f_Ldev;
}

float t_bezier::surface() const {
  if (!f_surface_ok) {
    const t_polygone_2d& p = Polygone();
    ext s = 0;
    // Cross products of successive vertices add up to twice the signed area; the unit square gives
    // 2, hence 1. The edge from last to first vertex is not added, and it would contribute nothing
    // when the two coincide.
    for (int i = 0; i + 1 < p.Count(); ++i) s += ext(p[i].x) * p[i + 1].y - ext(p[i].y) * p[i + 1].x;
    f_surface = static_cast<float>(std::fabs(s / 2));
    f_surface_ok = true;
  }
  return f_surface;
}

t_vect2 t_bezier::centre() const {
  const t_polygone_2d& p = Polygone();
  const int n = p.Count();
  if (n < 2) return {};
  ext x = 0;
  ext y = 0;
  // The last vertex is left out because on a closed path it repeats the first, which would count
  // twice.
  for (int i = 0; i < n - 1; ++i) {
    x += p[i].x;
    y += p[i].y;
  }
  return reduire(x / (n - 1), y / (n - 1));
}

bool t_bezier::EstInterieur(const t_vect2& p_point) const { return Polygone().est_interieur(p_point); }

// Squares the tolerance because the element compares squared distances.
bool t_bezier::IsPoint(float p_eps) const {
  return Count() == 1 && element(0).IsPoint(static_cast<float>(ext(p_eps) * p_eps));
}

// Gives the turn between the straight lines joining neighbouring anchors, so handles have no
// influence and aligned anchors give 0. The two ends have an angle only when the path is taken as
// closed.
float t_bezier::AngleAuPoint(int p_idPtControle, bool p_bezierClosed) const {
  const int n = Count();
  if (n == 0 || p_idPtControle < 0) return 0.0f;
  const int k = p_idPtControle == 1 ? n : p_idPtControle / 10;
  if (k > n) return 0.0f;
  if ((k <= 0 || k >= n) && !p_bezierClosed) return 0.0f;
  // Neighbours wrap around on a closed path. With 3 elements, junction 0 has 20 before and 10
  // after; the end, k = 3, also has 20 and 10, since its next anchor skips the start it coincides
  // with.
  const int precedent = k > 0 ? 10 * (k - 1) : 10 * (n - 1);
  const int courant = k == n ? 1 : 10 * k;
  const int suivant = k + 1 == n ? 1 : (k == n ? 10 : 10 * (k + 1));
  const t_vect2 P = GetPoint(precedent);
  const t_vect2 C = GetPoint(courant);
  const t_vect2 S = GetPoint(suivant);
  return angleVecteurs2d(difference2d(P, C), difference2d(C, S));
}

// Gives the signed offset of a point of the curve from the chord, as a fraction of the chord's
// length, positive to the left of it. With a chord from (0, 0) to (10, 0), a point at (5, 1) gives
// 0.1. A chord of no length or a result that is not finite gives 0.
float t_bezier::Creux_at(float p_t) const {
  if (!std::isfinite(p_t)) throw std::invalid_argument("t_bezier::Creux_at: position is not finite");
  const t_polygone_2d& p = Polygone_precis();
  if (p.Count() < 2) return 0.0f;
  const t_vect2 premier = p[0];
  const t_vect2 c = difference2d(premier, p[p.Count() - 1]);
  const ext L = normeVect2(c);
  if (!(L > 0)) return 0.0f;
  const t_vect2 F = p.PointaPos(p_t, true);
  // Left normal of the chord, unit length.
  const ext nx = -c.y / L;
  const ext ny = c.x / L;
  const ext creux = ((ext(F.x) - premier.x) * nx + (ext(F.y) - premier.y) * ny) / L;
  return std::isfinite(static_cast<float>(creux)) ? static_cast<float>(creux) : 0.0f;
}

// ---------------------------------------------------------------------------
// Closing and selection

void t_bezier::fermer() {
  // A straight element is added only if the ends are apart, so a second call adds nothing. The
  // closed flag is set in every case, even on an empty path.
  if (!f_elements.empty()) {
    const t_vect2 fin = dernierElement().GetPoint(3);
    const t_vect2 debut = premierElement().GetPoint(0);
    if (distance2d(fin, debut) > 1e-9f) ajoute(segmentDroit(fin, debut));
  }
  f_ferme = true;
}

// Selects the two ends, the first and last handles, then three codes for each inner junction. An
// empty path returns before the old selection is cleared.
void t_bezier::tout_select() {
  if (f_elements.empty()) return;
  f_ind_pt_select.vider();
  for (const int code : {0, 1, 3, 4}) f_ind_pt_select.ajouter(code);
  for (int k = 1; k < Count(); ++k) {
    f_ind_pt_select.ajouter(10 * k);
    f_ind_pt_select.ajouter(10 * k + 1);
    f_ind_pt_select.ajouter(10 * k + 2);
  }
}

// Compares the number of codes, not the codes themselves: 4 plus 3 for each inner junction is 3n +
// 1, so 10 for a path of 3 elements.
bool t_bezier::tout_est_select() const { return f_ind_pt_select.Count() == 3 * Count() + 1; }
