/*
 * Common behaviour of curves drawn over a chord: a point is an abscissa t along Point1 to Point2
 * plus a depth counted in lengths of vectdir. Each kind of curve supplies the depth and its
 * control points by overriding virtual operations; points, polygons, the deepest point and the
 * segment mesh are derived here from the depth. The setters refuse bad values and drop the cached
 * results, which the getters rebuild on demand. The file ends with the owning list of curves and a
 * smoothing spline that uses nothing of the class.
 */
#include "geometry/curves/kv_Courbe.h"

#include "geometry/matrices/Kv_decla_matrice.h"
#include "geometry/vectors/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace {

// Called before the first assignment in the setters, so a refused value leaves the curve as it
// was.
void exigerFini(const t_vect3& v, const char* p_quoi) {
  if (!fini(v)) throw std::invalid_argument(std::string("t_courbe: ") + p_quoi + " must be finite");
}

// i / n in extended precision, rounded to a float.
float parametre(int i, int n) { return static_cast<float>(ext(i) / n); }

// s ln s of the squared distance s, rounded to a float; the logarithm in
// double gives the same floats as in long double.
float noyau(float s) { return static_cast<float>(double(s) * std::log(double(s))); }

// The difference is taken and squared in extended precision and rounded once, so close abscissas
// lose less.
float carre(float a, float b) {
  const ext d = ext(a) - b;
  return static_cast<float>(d * d);
}

t_segmentProfil segmentEntre(const t_vect2& p_debut, const t_vect2& p_fin) {
  t_segmentProfil s;
  s.start = p_debut;
  s.end = p_fin;
  s.midpoint = milieu2d(p_debut, p_fin);
  t_vect2 n = perpendiculaire2d(difference2d(p_debut, p_fin), true);
  normerVect2(n);
  s.normal = n;
  s.length = distance2d(p_debut, p_fin);
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

t_courbe::t_courbe(const t_vect3& p_pt1, const t_vect3& p_pt2, const t_vect3& p_vecDir)
    : f_point1(p_pt1), f_point2(p_pt2), f_vectdir(p_vecDir) {
  exigerFini(p_pt1, "Point1");
  exigerFini(p_pt2, "Point2");
  exigerFini(p_vecDir, "vectdir");
}

// Only the frame and the parametrisation flag are taken over: the precision, the active abscissa
// and the cached results are not, and the copy builds its own polygons when asked.
t_courbe::t_courbe(const t_courbe& p_source)
    : f_point1(p_source.f_point1),
      f_point2(p_source.f_point2),
      f_vectdir(p_source.f_vectdir),
      f_CourbeParametree(p_source.f_CourbeParametree) {}

t_courbe::~t_courbe() = default;

// It throws on every path, which is why the operations below that have a result need no return
// after it.
void t_courbe::abstraite(const char* p_operation) const {
  throw ECourbeOperationAbstraite(std::string("t_courbe: this curve kind does not provide ") + p_operation);
}

// ---------------------------------------------------------------------------
// Virtual operations: base behaviours

t_type_courbe t_courbe::Gettype_courbe() const { abstraite("Gettype_courbe"); }
void t_courbe::Depl_PointControle(int, const t_vect2&) { abstraite("Depl_PointControle"); }
void t_courbe::Posi_PointControle(int, t_vect2&) const { abstraite("Posi_PointControle"); }
void t_courbe::Depl_PointControle_adim(int, const t_vect2&) { abstraite("Depl_PointControle_adim"); }
void t_courbe::Posi_PointControle_adim(int, t_vect2&) const { abstraite("Posi_PointControle_adim"); }
bool t_courbe::GetIsPolyline() const { return false; }
void t_courbe::SetIsPolyline(bool) {}
// With no control points the symmetry operations change nothing and FillPolyPtsControles gives an
// empty polygon.
int t_courbe::GetNbPointsControle() const { return 0; }
std::unique_ptr<t_courbe> t_courbe::get_copy() const { abstraite("get_copy"); }
float t_courbe::Creux_a(float) const { abstraite("Creux_a"); }
void t_courbe::suppression_point(int) { abstraite("suppression_point"); }
void t_courbe::diviser(float) { abstraite("diviser"); }
void t_courbe::etirer(const t_vect3&, const t_vect3&) { abstraite("etirer"); }
void t_courbe::inverser() { abstraite("inverser"); }
void t_courbe::InsererPoint(const t_vect2&, int) {}
void t_courbe::glDessinerPoints_vuePlan(const t_mat44&, int, t_dessin, int) const {
  abstraite("glDessinerPoints_vuePlan");
}
void t_courbe::glDessinerPoints_vuePlan_adim(int, t_dessin, int) const { abstraite("glDessinerPoints_vuePlan_adim"); }

// To be called after any change to the frame, the shape or the precision. It also destroys the
// polygons and the mesh, so a reference obtained from a getter must not be kept across a setter.
void t_courbe::invalider_courbe() {
  f_Polygone3d.reset();
  f_Polygone3d_ok = false;
  f_Polygone2d.reset();
  f_Polygone2d_ok = false;
  f_Polygone2d_adim.reset();
  f_Polygone2d_adim_ok = false;
  f_Maillage_Gauss.reset();
  f_Maillage_Gauss_ok = false;
  f_lc_ok = false;
  f_equation_calcule = false;
}

t_vect3 t_courbe::Point_a(float p_t) const { return Creux_to_point(p_t, Creux_a(p_t)); }

// Takes over the parametrisation flag alone; the ends and vectdir stay, and a kind with values of
// its own has to copy them itself.
void t_courbe::recopierValeurs(const t_courbe& p_courbe) { SetCourbeParametree(p_courbe.CourbeParametree()); }

// Mirrors the curve across its chord by negating the depth of the interior control points. An
// interior point has ten times its index as id, so k runs from 1 to n - 2 and the two ends are
// left alone.
void t_courbe::SymAxis() {
  const int n = GetNbPointsControle();
  if (n < 3) return;
  for (int k = 1; k <= n - 2; ++k) {
    t_vect2 p;
    Posi_PointControle_adim(10 * k, p);
    Depl_PointControle_adim(10 * k, {p.x, -p.y});
  }
}

// Mirrors the curve about the middle of the chord by exchanging control points a and n - 1 - a.
// With n = 5, points 10 and 30 change places and point 20 is mirrored by itself.
void t_courbe::SymPerpAxis() {
  const int n = GetNbPointsControle();
  const int h = n / 2;
  for (int a = 1; a <= h - 1; ++a) {
    const int idA = 10 * a;
    const int idB = 10 * (n - 1 - a);
    t_vect2 p;
    t_vect2 q;
    // Both points are read before either is written, since each one receives the mirror image of
    // the other.
    Posi_PointControle_adim(idA, p);
    Posi_PointControle_adim(idB, q);
    Depl_PointControle_adim(idA, {1.0f - q.x, q.y});
    Depl_PointControle_adim(idB, {1.0f - p.x, p.y});
  }
  if (n % 2 == 1) {
    t_vect2 m;
    Posi_PointControle_adim(10 * h, m);
    Depl_PointControle_adim(10 * h, {1.0f - m.x, m.y});
  }
}

// Imposes the first half on the second instead of exchanging them: with n = 5, point 10 at (0.2,
// 0.1) sends point 30 to (0.8, 0.1), and point 20 keeps its depth but moves to the middle.
void t_courbe::SetSymmetrical() {
  const int n = GetNbPointsControle();
  const int h = n / 2;
  for (int a = 1; a <= h - 1; ++a) {
    t_vect2 p;
    Posi_PointControle_adim(10 * a, p);
    Depl_PointControle_adim(10 * (n - 1 - a), {1.0f - p.x, p.y});
  }
  if (n % 2 == 1) {
    t_vect2 m;
    Posi_PointControle_adim(10 * h, m);
    Depl_PointControle_adim(10 * h, {0.5f, m.y});
  }
}

bool t_courbe::IsIdPointControleValide(int) const { return false; }

// ---------------------------------------------------------------------------
// Setters

void t_courbe::SetPoint1(const t_vect3& p_point) {
  exigerFini(p_point, "Point1");
  f_point1 = p_point;
  invalider_courbe();
}

void t_courbe::SetPoint2(const t_vect3& p_point) {
  exigerFini(p_point, "Point2");
  f_point2 = p_point;
  invalider_courbe();
}

void t_courbe::Setvectdir(const t_vect3& p_vect) {
  exigerFini(p_vect, "vectdir");
  f_vectdir = p_vect;
  invalider_courbe();
}

// All three values are checked before any is stored, so the frame changes as a whole or not at
// all.
void t_courbe::set_p1p2vectDir(const t_vect3& p_p1, const t_vect3& p_p2, const t_vect3& p_vectDir) {
  exigerFini(p_p1, "Point1");
  exigerFini(p_p2, "Point2");
  exigerFini(p_vectDir, "vectdir");
  f_point1 = p_p1;
  f_point2 = p_p2;
  f_vectdir = p_vectDir;
  invalider_courbe();
}

void t_courbe::Setprecision(int p_value) {
  // 0 intervals would sample at 0 / 0; the curve always needs one.
  if (p_value < 1) {
    throw std::invalid_argument("t_courbe: precision must be at least 1, not " + std::to_string(p_value));
  }
  f_precision = p_value;
  invalider_courbe();
}

void t_courbe::SetCourbeParametree(bool p_value) {
  // An unchanged flag keeps the cached polygons.
  if (p_value == f_CourbeParametree) return;
  f_CourbeParametree = p_value;
  invalider_courbe();
}

// ---------------------------------------------------------------------------
// Chord and frame

void t_courbe::assurerCorde() const {
  if (f_lc_ok) return;
  f_VectCordeAdim = difference3d(f_point1, f_point2);
  // normerVect3 scales the vector to unit length in place and returns the length it had, so this
  // one call completes both cached values.
  f_lc = normerVect3(f_VectCordeAdim);
  f_lc_ok = true;
}

float t_courbe::GetLc() const {
  assurerCorde();
  return f_lc;
}

t_vect3 t_courbe::GetVectCordeAdim() const {
  assurerCorde();
  return f_VectCordeAdim;
}

// Computes Point1 + t (Point2 - Point1) + c vectdir. With Point1 at the origin, Point2 (4, 0, 0)
// and vectdir (0, 4, 0), t = 0.25 and c = 0.1 give (1, 0.4, 0). Each coordinate is rounded to a
// float only at the end.
t_vect3 t_courbe::Creux_to_point(float p_t, float p_c) const {
  const ext t = p_t;
  const ext c = p_c;
  auto coord = [&](float a, float b, float v) { return static_cast<float>(a + t * (ext(b) - a) + c * v); };
  return {coord(f_point1.x, f_point2.x, f_vectdir.x), coord(f_point1.y, f_point2.y, f_vectdir.y),
          coord(f_point1.z, f_point2.z, f_vectdir.z)};
}

t_vect2 t_courbe::AdimVersPlan(const t_vect2& p_adim) const {
  const t_vect3 p = Creux_to_point(p_adim.x, p_adim.y);
  return {p.x, p.y};
}

// Inverse of AdimVersPlan: solves the two plane equations for t and c by determinants. In the
// frame of Creux_to_point's example, (1, 0.4) gives det = 16, t = 4 / 16 = 0.25 and c = 0.4 / 4 =
// 0.1. There is no answer when the chord and vectdir are parallel or one of them is zero in the
// plane.
std::optional<t_vect2> t_courbe::PlanVersAdim(const t_vect2& p_plan) const {
  const ext dx = ext(f_point2.x) - f_point1.x;
  const ext dy = ext(f_point2.y) - f_point1.y;
  const ext vx = f_vectdir.x;
  const ext vy = f_vectdir.y;
  const ext px = ext(p_plan.x) - f_point1.x;
  const ext py = ext(p_plan.y) - f_point1.y;
  const ext det = dx * vy - dy * vx;
  if (det == 0) return std::nullopt;
  const ext t = (px * vy - py * vx) / det;
  // Dividing by the larger component of vectdir limits rounding and cannot divide by zero: a
  // nonzero det means that at least one component is nonzero.
  const ext c = std::abs(vy) >= std::abs(vx) ? (py - t * dy) / vy : (px - t * dx) / vx;
  const t_vect2 r{static_cast<float>(t), static_cast<float>(c)};
  if (!std::isfinite(r.x) || !std::isfinite(r.y)) return std::nullopt;
  return r;
}

t_vect3 t_courbe::Position3DPointControle(int p_idPointControle) const {
  t_vect2 p;
  Posi_PointControle_adim(p_idPointControle, p);
  return Creux_to_point(p.x, p.y);
}

// The chord turned a quarter turn counterclockwise, with the chord's own length. Used as vectdir,
// it makes a depth a fraction of the chord.
t_vect3 t_courbe::perpendiculairePlan() const {
  return {f_point1.y - f_point2.y, f_point2.x - f_point1.x, 0.0f};
}

// Accepts only the ids of the two ends, 0 and 2. The moved end gets z = 0, and any former
// direction or scale of vectdir is replaced.
bool t_courbe::deplacerExtremitePlan(int id, const t_vect2& p_position) {
  if (id != 0 && id != 2) return false;
  const t_vect3 p{p_position.x, p_position.y, 0.0f};
  if (id == 0) {
    SetPoint1(p);
  } else {
    SetPoint2(p);
  }
  // Must follow the move, because the perpendicular is computed from the stored ends.
  Setvectdir(perpendiculairePlan());
  return true;
}

// Handles the points common to the curve kinds: the two ends and the active point, which lies on
// the curve at f_temps_actif. On false p_position is untouched and the caller has to place the
// point itself.
bool t_courbe::positionPointCommunPlan(int id, int p_idActif, t_vect2& p_position) const {
  if (id == 0) {
    p_position = {f_point1.x, f_point1.y};
  } else if (id == 2) {
    p_position = {f_point2.x, f_point2.y};
  } else if (id == p_idActif) {
    const t_vect3 p = Point_a(f_temps_actif);
    p_position = {p.x, p.y};
  } else {
    return false;
  }
  return true;
}

// Same cases as positionPointCommunPlan in chord coordinates, where the ends are (0, 0) and (1, 0)
// whatever the frame.
bool t_courbe::positionPointCommunAdim(int id, int p_idActif, t_vect2& p_position) const {
  if (id == 0) {
    p_position = {0.0f, 0.0f};
  } else if (id == 2) {
    p_position = {1.0f, 0.0f};
  } else if (id == p_idActif) {
    p_position = {f_temps_actif, Creux_a(f_temps_actif)};
  } else {
    return false;
  }
  return true;
}

std::optional<t_vect2> t_courbe::planVersAdimCorde(const t_vect2& p_plan) const {
  const t_vect2 p1{f_point1.x, f_point1.y};
  t_vect2 u = difference2d(p1, {f_point2.x, f_point2.y});
  const float s = normerVect2(u);
  const float det = produitVectoriel2d(u, {f_vectdir.x, f_vectdir.y});
  if (!(s > 0.0f) || det == 0.0f || !std::isfinite(det)) return std::nullopt;
  const float g = det > 0.0f ? 1.0f : -1.0f;
  const t_vect2 d = difference2d(p1, p_plan);
  const t_vect2 r{static_cast<float>(ext(produitScalaire2d(u, d)) / s),
                  static_cast<float>(g * ext(produitVectoriel2d(u, d)) / s)};
  if (!std::isfinite(r.x) || !std::isfinite(r.y)) return std::nullopt;
  return r;
}

// Ratio of the new chord length to the present one. A zero length on either side gives 0, an
// infinity or NaN, and 1 is returned so that callers can divide by it.
float t_courbe::facteurEtirement(const t_vect3& p_point1, const t_vect3& p_point2) const {
  const float k = static_cast<float>(ext(distance3d(p_point1, p_point2)) / GetLc());
  return std::isfinite(k) && k > 0.0f ? k : 1.0f;
}

void t_courbe::etirerCreux(const t_vect3& p_point1, const t_vect3& p_point2, float& p_va) {
  // Taken before etirerRepere moves the ends, since it needs the old chord length.
  const float k = facteurEtirement(p_point1, p_point2);
  // The depth is divided by the factor that multiplies vectdir, so the real depth is kept: for a
  // chord going from 4 to 8, 0.1 of a vectdir of 4 becomes 0.05 of one of 8, still 0.4.
  p_va = p_va / k;
  etirerRepere(p_point1, p_point2, k);
}

// Reverses the direction of travel without moving the curve: vectdir and the depth both change
// sign, so their product stays. A position of 0.3 becomes 0.7, clamped so that rounding cannot
// take it out of 0..1.
void t_courbe::inverserCreux(float& p_va, float& p_po) {
  std::swap(f_point1, f_point2);
  f_vectdir = multScalaire3d(f_vectdir, -1.0f);
  p_va = -p_va;
  p_po = std::clamp(1.0f - p_po, 0.0f, 1.0f);
}

void t_courbe::etirerRepere(const t_vect3& p_point1, const t_vect3& p_point2, float p_k) {
  exigerFini(p_point1, "Point1");
  exigerFini(p_point2, "Point2");
  f_vectdir = multScalaire3d(f_vectdir, p_k);
  const t_vect2 nouvelle{p_point2.x - p_point1.x, p_point2.y - p_point1.y};
  const t_vect2 actuelle{f_point2.x - f_point1.x, f_point2.y - f_point1.y};
  // The new ends may come in either order; they are stored so that the chord keeps its sense in
  // the plane. If it runs from (0, 0) to (4, 0) and the call gives (8, 0) then (0, 0), the product
  // is -32 and the ends are exchanged.
  if (produitScalaire2d(nouvelle, actuelle) >= 0.0f) {
    SetPoint1(p_point1);
    SetPoint2(p_point2);
  } else {
    SetPoint1(p_point2);
    SetPoint2(p_point1);
  }
}

// ---------------------------------------------------------------------------
// Evaluation

std::optional<t_vect3> t_courbe::Point_a_pos(float p_pos) const {
  if (!f_CourbeParametree) return Point_a(p_pos);
  const t_vect3 q = Creux_to_point(p_pos, 0.0f);
  const t_vect3 normale = GetVectCordeAdim();
  if (normale == t_vect3{}) return std::nullopt;
  t_res_idpoly3d res;
  GetPolygone3d().IntersectionPlanNormale(q, normale, res);
  if (res.nombre < 1) return std::nullopt;
  return res.point[0];
}

// Searches t in steps of 0.01 for the largest depth in absolute value and returns it with its
// sign; of equal depths the first wins.
t_vect2 t_courbe::Creux_max() const {
  // A NaN depth never compares greater, so it never leads.
  float meilleur = -1.0f;
  float position = 0.0f;
  for (int i = 0; i <= 100; ++i) {
    const float t = parametre(i, 100);
    const float c = std::abs(Creux_a(t));
    if (c > meilleur) {
      meilleur = c;
      position = t;
    }
  }
  const float creux = meilleur >= 0.0f ? Creux_a(position) : 0.0f;
  // A flat curve, or one whose largest depth is at an end, is reported as depth 0 at the middle.
  if (creux == 0.0f || position == 0.0f || position == 1.0f || !std::isfinite(creux)) return {0.5f, 0.0f};
  return {position, creux};
}

// Angle in radians of the line from the start of the chord to the curve at t = 0.1, taking the
// depth at the start as zero: a depth of 0.05 gives atan(0.5), about 0.464.
float t_courbe::AngleTgAv() const { return static_cast<float>(std::atan(ext(Creux_a(0.1f)) / 0.1L)); }

// The same over the last tenth, where the curve comes back to the chord; hence the minus sign, and
// a negative angle for a positive depth.
float t_courbe::AngleTgArr() const { return static_cast<float>(-std::atan(ext(Creux_a(0.9f)) / 0.1L)); }

// ---------------------------------------------------------------------------
// Cached discretisations

const t_polygone_3d& t_courbe::GetPolygone3d() const {
  if (!f_Polygone3d_ok || !f_Polygone3d) {
    auto poly = std::make_unique<t_polygone_3d>();
    for (int i = 0; i <= f_precision; ++i) poly->ajouter(Point_a(parametre(i, f_precision)));
    f_Polygone3d = std::move(poly);
    f_Polygone3d_ok = true;
  }
  return *f_Polygone3d;
}

const t_polygone_2d& t_courbe::GetPolygone2d() const {
  if (!f_Polygone2d_ok || !f_Polygone2d) {
    auto poly = std::make_unique<t_polygone_2d>();
    for (int i = 0; i <= f_precision; ++i) {
      const t_vect3 p = Point_a(parametre(i, f_precision));
      poly->Ajouter({p.x, p.y});
    }
    f_Polygone2d = std::move(poly);
    f_Polygone2d_ok = true;
  }
  return *f_Polygone2d;
}

const t_polygone_2d& t_courbe::GetPolygone2d_adim() const {
  if (!f_Polygone2d_adim_ok || !f_Polygone2d_adim) {
    auto poly = std::make_unique<t_polygone_2d>();
    for (int i = 0; i <= f_precision; ++i) {
      const float t = parametre(i, f_precision);
      poly->Ajouter({t, Creux_a(t)});
    }
    f_Polygone2d_adim = std::move(poly);
    f_Polygone2d_adim_ok = true;
  }
  return *f_Polygone2d_adim;
}

const t_liste_segments& t_courbe::GetMaillage_Gauss() const {
  if (f_Maillage_Gauss_ok && f_Maillage_Gauss) return *f_Maillage_Gauss;

  // The step is at least 0.01, so about a hundred abscissas at most.
  std::vector<float> abscisses;
  float x = 0.0f;
  // Abscissas advance by a step that depends on where they are, until one passes 1.
  do {
    abscisses.push_back(x);
    x += pasRepartition(x);
  } while (!(x > 1.0f));
  abscisses.push_back(x);
  const float derniere = abscisses.back();
  // Dividing by the last abscissa brings it to exactly 1 and keeps the proportions: 0, 0.4, 0.8,
  // 1.2 become 0, 0.333, 0.667, 1.
  for (float& a : abscisses) a = static_cast<float>(ext(a) / derniere);

  auto maillage = std::make_unique<t_liste_segments>();
  t_segmentProfil dernier;
  for (std::size_t i = 0; i + 1 < abscisses.size(); ++i) {
    const float a = abscisses[i];
    const float b = abscisses[i + 1];
    dernier = segmentEntre({a, Creux_a(a)}, {b, Creux_a(b)});
    maillage->Add(dernier);
  }
  // One more segment prolongs the curve past t = 1 by a tenth of the last.
  t_segmentProfil prolonge;
  prolonge.start = dernier.end;
  prolonge.end = somme2d(dernier.end, multScalaire2d(difference2d(dernier.start, dernier.end), 0.1f));
  prolonge.length = static_cast<float>(0.1L * dernier.length);
  prolonge.midpoint = milieu2d(prolonge.start, prolonge.end);
  prolonge.normal = dernier.normal;
  maillage->Add(prolonge);

  f_Maillage_Gauss = std::move(maillage);
  f_Maillage_Gauss_ok = true;
  return *f_Maillage_Gauss;
}

// ---------------------------------------------------------------------------
// Editing helpers and output

void t_courbe::FillPolyPtsControles(t_polygone_2d& p_poly) const {
  p_poly.vider();
  const int n = GetNbPointsControle();
  t_vect2 p;
  for (int i = 0; i < n; ++i) {
    // The last point has id 2 whatever the count, the others ten times their index: 0, 10, 20, 30,
    // 2 for five points.
    Posi_PointControle(i == n - 1 ? 2 : 10 * i, p);
    p_poly.Ajouter(p);
  }
}

void t_courbe::EcrireDansFichierDXF(const std::filesystem::path& p_nomFichier, int p_mode) const {
  GetPolygone3d().EcrireDansFichierDXF(p_nomFichier, p_mode, false);
}

// ---------------------------------------------------------------------------
// t_ListeCourbes

t_ListeCourbes::~t_ListeCourbes() { vider(); }

// Takes ownership. Refusing null here lets GET_element dereference without a test.
void t_ListeCourbes::ajouter(std::unique_ptr<t_courbe> p_courbe) {
  if (!p_courbe) throw std::invalid_argument("t_ListeCourbes: a null curve cannot be added");
  f_courbes.push_back(std::move(p_courbe));
}

namespace {
void verifierIndice(int i, int count) {
  if (i < 0 || i >= count) {
    throw std::out_of_range("t_ListeCourbes: curve " + std::to_string(i) + " outside a list of " +
                            std::to_string(count));
  }
}
}  // namespace

t_courbe& t_ListeCourbes::GET_element(int i) {
  verifierIndice(i, Count());
  return *f_courbes[static_cast<std::size_t>(i)];
}

const t_courbe& t_ListeCourbes::GET_element(int i) const {
  verifierIndice(i, Count());
  return *f_courbes[static_cast<std::size_t>(i)];
}

// Destroys the curve and moves the following ones down by one index.
void t_ListeCourbes::supprimer(int p_indice) {
  verifierIndice(p_indice, Count());
  f_courbes.erase(f_courbes.begin() + p_indice);
}

// Destroys the curves one by one from the last to the first.
void t_ListeCourbes::vider() {
  while (!f_courbes.empty()) f_courbes.pop_back();
}

// ---------------------------------------------------------------------------
// Smoothing spline

t_liste_reels coefficientsSplineLissage(t_liste_reels& xs, t_liste_reels& ys, float rho) {
  const int n = xs.Count();
  if (ys.Count() != n) {
    throw std::invalid_argument("coefficientsSplineLissage: " + std::to_string(n) + " abscissas but " +
                                std::to_string(ys.Count()) + " values");
  }
  t_matrice m;
  m.remplir(n + 2, n + 2, 0.0f);
  while (ys.Count() < n + 2) ys.Ajouter(0.0f);
  while (xs.Count() < n + 2) xs.Ajouter(0.0f);
  for (int i = 0; i < n; ++i) {
    m.SET_valeur(i, i, rho);
    for (int j = 0; j < n; ++j) {
      if (j == i) continue;
      const float s = carre(xs[i], xs[j]);
      // s ln s tends to 0 with s, and the logarithm of 0 must not be taken; abscissas closer than
      // about 1e-5 count as coincident.
      m.SET_valeur(i, j, s >= 1e-10f ? noyau(s) : 0.0f);
    }
    // The last two columns carry the line's constant and slope; the last two rows require the
    // weights, and the weights times their abscissas, to sum to zero.
    m.SET_valeur(i, n, 1.0f);
    m.SET_valeur(n, i, 1.0f);
    m.SET_valeur(i, n + 1, xs[i]);
    m.SET_valeur(n + 1, i, xs[i]);
  }
  std::uint8_t erreur = 0;
  const t_matrice inverse = m.Inverse(erreur);
  std::vector<float> second(ys.begin(), ys.end());
  std::vector<float> coefs = inverse.Mul_Vecteur(second);
  bool valides = erreur == 0;
  for (const float c : coefs) valides = valides && std::isfinite(c);
  t_liste_reels resultat;
  // If the inversion reports an error or one coefficient is not finite, all become zero and the
  // spline is 0 everywhere, instead of being partly usable.
  for (const float c : coefs) resultat.Ajouter(valides ? c : 0.0f);
  return resultat;
}

float valeurSplineLissage(const t_liste_reels& xs, const t_liste_reels& coefs, float x) {
  const int n = xs.Count();
  if (coefs.Count() < n + 2) {
    throw std::invalid_argument("valeurSplineLissage: " + std::to_string(coefs.Count()) +
                                " coefficients for " + std::to_string(n) + " abscissas");
  }
  float somme = 0.0f;
  for (int i = 0; i < n; ++i) {
    const float s = carre(xs[i], x);
    // Skips an abscissa at x itself, where the kernel is 0 but its logarithm is not finite.
    if (s > 1e-10f) somme = static_cast<float>(somme + double(coefs[i]) * s * std::log(double(s)));
  }
  return static_cast<float>(ext(coefs[n + 1]) * x + coefs[n] + somme);
}
