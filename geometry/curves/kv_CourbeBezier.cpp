/*
 * Evaluates and edits a curve made of cubic Bezier sub-curves joined at poles, all held in the (t,
 * c) plane. Two neighbouring poles bound one sub-curve, whose polynomial matrix is computed at the
 * first read after a change and kept until a move marks it stale. An evaluation picks the
 * sub-curve, then finds its parameter by bisection on the abscissa or, for a parametrised curve,
 * takes it straight from t. Plan moves are converted to (t, c) and end in the same writer as the
 * non-dimensional ones, except moves of the end nodes, which change the chord itself. In polyline
 * mode each full invalidation puts the handles back on the straight segments between nodes.
 */
#include "geometry/curves/kv_CourbeBezier.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// Cubic Bezier matrix: power-basis rows (u^3, u^2, u, 1) from the control
// points (start, start handle, end handle, end).
constexpr float kBezier[4][4] = {{-1, 3, -3, 1}, {3, -6, 3, 0}, {-3, 3, 0, 0}, {1, 0, 0, 0}};

// The bisection halves [0, 1]; past 64 halvings the interval is below any
// float step, so an abscissa outside the sub-curve's range stops there.
constexpr int kBissectionsMax = 64;
// The tolerance applies to the abscissa x, not to the parameter u.
constexpr ext kToleranceBissection = 1e-6L;

// The node (0, 1 or 2) of pole id / 10 that the id's last digit r names:
// 0 names node 1, 1 node 0, 2 node 2.
int noeudDuChiffre(int r) { return r == 0 ? 1 : (r == 1 ? 0 : 2); }

// Coordinate 0 (x) or 1 (y) of the sub-curve at parameter u.
ext valeurMP(const t_mat42& mp, int coord, ext u) {
  // Horner's scheme, highest power first. Widening the first coefficient makes the whole
  // evaluation run in extended precision.
  return ((ext(mp[0][coord]) * u + mp[1][coord]) * u + mp[2][coord]) * u + mp[3][coord];
}

// The parameter where x(u) = x, by bisection on [0, 1].
ext bissection(const t_mat42& mp, float x) {
  // Relies on x(u) not decreasing over [0, 1]. An abscissa below the sub-curve drives u towards 0,
  // one above it drives u towards 1, and no failure is reported.
  ext lo = 0;
  ext hi = 1;
  ext m = 0.5L;
  for (int i = 0; i < kBissectionsMax; ++i) {
    m = (lo + hi) / 2;
    const ext xm = valeurMP(mp, 0, m);
    if (x < xm) {
      hi = m;
    } else {
      lo = m;
    }
    if (std::abs(xm - x) < kToleranceBissection) break;
  }
  return m;
}

// Mirrors one point about t = 0.5 and keeps its depth. A mirrored pole also has its handles
// exchanged, since the incoming side becomes the outgoing one; that is left to the callers.
t_vect2 miroir(const t_vect2& p) { return {1.0f - p.x, p.y}; }

// Weighted mean of a and b: a at u = 0, b at u = 1. The sums are made in extended precision and
// rounded once per coordinate.
t_vect2 lerp(const t_vect2& a, const t_vect2& b, ext u) {
  const ext s = 1 - u;
  return {static_cast<float>(s * a.x + u * b.x), static_cast<float>(s * a.y + u * b.y)};
}

// Node index 0 is the incoming handle, 1 the node and 2 the outgoing handle, so the pair starts at
// P[2 * index]. Nothing is marked stale here: the caller must invalidate the sub-curves concerned.
void poserPoint(t_pole& p, int p_ind_Nd, const t_vect2& v) {
  p.P[2 * p_ind_Nd] = v.x;
  p.P[2 * p_ind_Nd + 1] = v.y;
}

// How the other handle O follows when handle H of node N moves by v: it
// stretches by the change of H's length along H, and swings by H's move
// across it, both scaled by the ratio of the handles' lengths. A handle on
// its node has no direction and carries nothing.
t_vect2 deplacementSuiveur(const t_vect2& N, const t_vect2& H, const t_vect2& O, const t_vect2& v) {
  const ext Lm = distance2d(N, H);
  // The negated test also turns away a NaN length.
  if (!(Lm > 0)) return {};
  const ext Lo = distance2d(N, O);
  const t_vect2 Q = somme2d(H, v);
  const t_vect2 F = piedPerpendiculaire2d(Q, N, H);
  const ext dlong = ext(distance2d(F, N)) - Lm;
  const float croix = produitVectoriel2d(difference2d(N, H), difference2d(N, Q));
  const ext dperp = croix == 0.0f ? 0 : (croix > 0.0f ? 1 : -1) * ext(distance2d(F, Q));
  t_vect2 d = difference2d(N, O);
  normerVect2(d);
  const t_vect2 e = perpendiculaire2d(d, true);
  // The ratio makes the follower move in proportion to its own length. With H at length 1 pulled
  // out to 1.5 and O at length 2, the move along O is 0.5 * 2 = 1.
  const ext r = Lo / Lm;
  const t_vect2 w{static_cast<float>(dlong * r * d.x + dperp * r * e.x),
                  static_cast<float>(dlong * r * d.y + dperp * r * e.y)};
  // A follower lying on the node has Lo = 0, hence a null ratio. Should its undefined direction or
  // an overflow still give a non-finite move, the null move is returned and the follower stays in
  // place.
  return fini(w) ? w : t_vect2{};
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

t_courbe_bezier::t_courbe_bezier(const t_vect3& p_pt1, const t_vect3& p_pt2, const t_vect3& p_vecDir)
    : t_courbe(p_pt1, p_pt2, p_vecDir),
      f_listepoles{t_pole{{0, 0, 0, 0, 0.3f, 0}}, t_pole{{0.7f, 0, 1, 0, 1, 0}}},
      f_ListeCourbes(1) {}

// The matrices are copied along with their up-to-date flags, which remain right because the poles
// they were computed from are copied too.
t_courbe_bezier::t_courbe_bezier(const t_courbe_bezier& p_source)
    : t_courbe(p_source),
      f_listepoles(p_source.f_listepoles),
      f_ListeCourbes(p_source.f_ListeCourbes),
      f_IsPolyLine(p_source.f_IsPolyLine) {}

// A Bezier source is copied whole. Parabolic, cubic and polar-spline sources give only their end
// points, direction and top: the result is a single sub-curve through that top, not parametrised,
// and elsewhere it may differ from the source. Other kinds throw.
std::unique_ptr<t_courbe_bezier> t_courbe_bezier::convertir(const t_courbe& p_courbe) {
  const t_type_courbe type = p_courbe.Gettype_courbe();
  const auto* source = dynamic_cast<const t_courbe_bezier*>(&p_courbe);
  if (type == t_type_courbe::bezier && source) return std::make_unique<t_courbe_bezier>(*source);
  t_vect2 sommet{0.5f, 0.0f};
  if (type == t_type_courbe::parabolik || type == t_type_courbe::cubik) {
    // Both kinds give their top (Po, Va) as control point 1.
    p_courbe.Posi_PointControle_adim(1, sommet);
  } else if (type == t_type_courbe::spolaire) {
    sommet = p_courbe.Creux_max();
  } else {
    throw std::invalid_argument("t_courbe_bezier: a curve of kind " + std::to_string(static_cast<int>(type)) +
                                " cannot be converted");
  }
  auto r = std::make_unique<t_courbe_bezier>(p_courbe.Point1(), p_courbe.Point2(), p_courbe.vectdir());
  // One sub-curve whose point at u = 0.5 is (p, v).
  const ext p = sommet.x;
  const ext v = sommet.y;
  // With end nodes (0, 0) and (1, 0) and handles (d, h) and (a + d, h), the point at u = 0.5 is
  // ((6d + 3a + 1) / 8, 3h / 4). Solving for (p, v) gives h and d. For p = 0.3 and v = 0.12: a =
  // 0.3, d = 0.0833, h = 0.16, so the handles stand at t = 0.0833 and 0.3833.
  const ext h = v * 4 / 3;
  const ext a = p > 0.5L ? 1 - p : p;
  const ext d = (p - (3 * a + 1) / 8) * 4 / 3;
  poserPoint(r->f_listepoles[0], 2, {static_cast<float>(d), static_cast<float>(h)});
  poserPoint(r->f_listepoles[1], 0, {static_cast<float>(a + d), static_cast<float>(h)});
  r->invalider_courbe();
  return r;
}

std::unique_ptr<t_courbe> t_courbe_bezier::get_copy() const { return std::make_unique<t_courbe_bezier>(*this); }

// ---------------------------------------------------------------------------
// Poles and sub-curves

void t_courbe_bezier::SetListePoles(std::vector<t_pole> p_poles) {
  // Both checks come before any store, so a refused list leaves the curve as it was.
  if (p_poles.size() < 2) {
    throw std::invalid_argument("t_courbe_bezier: a curve needs at least two poles, not " +
                                std::to_string(p_poles.size()));
  }
  for (const t_pole& p : p_poles) {
    for (const float v : p.P) {
      if (!std::isfinite(v)) throw std::invalid_argument("t_courbe_bezier: pole values must be finite");
    }
  }
  f_listepoles = std::move(p_poles);
  f_ListeCourbes.assign(f_listepoles.size() - 1, t_Element{});
  invalider_courbe();
}

// Brings all the matrices up to date before handing out the list, whereas evaluation computes just
// the one it needs. The reference shows the list itself, so a later change of the poles alters
// what it shows.
const std::vector<t_Element>& t_courbe_bezier::ListeCourbes() const {
  accorderSousCourbes();
  for (int i = 0; i < static_cast<int>(f_ListeCourbes.size()); ++i) sousCourbe(i);
  return f_ListeCourbes;
}

// Appends a zero pole for the caller to fill through the reference. Fill it before the curve is
// read: a read caches matrices built on the zeros, and a write through the reference marks nothing
// stale. The next insertion may move the poles in memory and end the reference.
t_pole& t_courbe_bezier::Creer_pole() {
  f_listepoles.emplace_back();
  toutMarquer();
  return f_listepoles.back();
}

// A rank equal to the pole count appends. The sub-curve list is left one short, to be completed by
// Insert_courbe or refitted at the next read.
t_pole& t_courbe_bezier::Insert_pole(int p_rang) {
  if (p_rang < 0 || p_rang > static_cast<int>(f_listepoles.size())) {
    throw std::out_of_range("t_courbe_bezier: no pole place " + std::to_string(p_rang));
  }
  const auto it = f_listepoles.insert(f_listepoles.begin() + p_rang, t_pole{});
  toutMarquer();
  return *it;
}

// Counterpart of Insert_pole for the sub-curve list. The counts are not compared here, so the two
// calls may come in either order; a mismatch left behind is settled by accorderSousCourbes.
void t_courbe_bezier::Insert_courbe(int p_rang) {
  if (p_rang < 0 || p_rang > static_cast<int>(f_ListeCourbes.size())) {
    throw std::out_of_range("t_courbe_bezier: no sub-curve place " + std::to_string(p_rang));
  }
  f_ListeCourbes.insert(f_ListeCourbes.begin() + p_rang, t_Element{});
  toutMarquer();
}

void t_courbe_bezier::Supprimer_pole(int p_indice) {
  if (p_indice < 1 || p_indice > dernier() - 1) {
    throw std::out_of_range("t_courbe_bezier: pole " + std::to_string(p_indice) + " is not an inner pole of " +
                            std::to_string(f_listepoles.size()));
  }
  // The lists must agree before the paired erasure, otherwise p_indice might not exist among the
  // sub-curves. Removing pole 2 of 4 also removes sub-curve 2 of 3, and sub-curve 1 then runs from
  // pole 1 to the former pole 3.
  accorderSousCourbes();
  f_listepoles.erase(f_listepoles.begin() + p_indice);
  f_ListeCourbes.erase(f_ListeCourbes.begin() + p_indice);
  invalider_courbe();
}

// Leaves a curve without poles, whose depth reads as 0 until at least two are added. The polyline
// flag is kept.
void t_courbe_bezier::vider() {
  f_listepoles.clear();
  f_ListeCourbes.clear();
  t_courbe::invalider_courbe();
}

// Appends the source's poles to those already there; a replacement needs vider first, as
// recopierValeurs does. The source's polyline flag is not taken over.
void t_courbe_bezier::remplir(const t_courbe_bezier& p_courbe) {
  const std::vector<t_pole> poles = p_courbe.f_listepoles;  // the source may be this curve
  f_listepoles.insert(f_listepoles.end(), poles.begin(), poles.end());
  SetCourbeParametree(p_courbe.CourbeParametree());
  // Needed even after SetCourbeParametree, which invalidates nothing when the flag already has
  // that value.
  invalider_courbe();
}

// Keeps one sub-curve per pair of neighbouring poles, and none below two poles. When the counts
// differ all the matrices are dropped, because an index no longer tells which poles its matrix
// came from; when they agree nothing is touched.
void t_courbe_bezier::accorderSousCourbes() const {
  const std::size_t voulu = f_listepoles.size() >= 2 ? f_listepoles.size() - 1 : 0;
  if (f_ListeCourbes.size() != voulu) f_ListeCourbes.assign(voulu, t_Element{});
}

// Row r of MP holds the x and y coefficients of u to the power 3 - r. For the poles of a new curve
// the x column is -0.2, 0.3, 0.9, 0, which gives x(0.5) = -0.025 + 0.075 + 0.45 = 0.5.
void t_courbe_bezier::CalculerMP(int i) const {
  const t_pole& a = f_listepoles[i];
  const t_pole& b = f_listepoles[i + 1];
  const t_vect2 Q[4] = {pointPole(a, 1), pointPole(a, 2), pointPole(b, 0), pointPole(b, 1)};
  t_Element& e = f_ListeCourbes[i];
  bool nan = false;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 2; ++c) {
      // Single sums, term by term, as the coefficients are stored.
      float s = 0.0f;
      for (int k = 0; k < 4; ++k) {
        s = s + kBezier[r][k] * Q[k][c];
        nan = nan || std::isnan(s);
      }
      e.MP[r][c] = s;
    }
  }
  // Set even when a term is NaN, so that later evaluations reuse the matrix and the message does
  // not come back until the sub-curve is marked stale again.
  e.MP_calcule = true;
  // One message for the sub-curve, however many terms went wrong.
  if (nan) dialogs().showMessage("Bezier curve error");
}

// Matrices are computed here on demand. The index is not checked: callers make sure that there are
// at least two poles and that i is below the sub-curve count.
const t_Element& t_courbe_bezier::sousCourbe(int i) const {
  accorderSousCourbes();
  if (!f_ListeCourbes[i].MP_calcule) CalculerMP(i);
  return f_ListeCourbes[i];
}

// Pole k starts sub-curve k and ends sub-curve k - 1, so only these two matrices go stale. The
// base invalidation is called by name because this class's own override would drop all the
// matrices.
void t_courbe_bezier::marquerPole(int k) {
  accorderSousCourbes();
  const int m = static_cast<int>(f_ListeCourbes.size());
  if (k < m) f_ListeCourbes[k].MP_calcule = false;
  if (k > 0 && k - 1 < m) f_ListeCourbes[k - 1].MP_calcule = false;
  t_courbe::invalider_courbe();
}

// Unlike invalider_courbe, this neither refits the sub-curve list nor straightens handles, so a
// pole and its sub-curve can be inserted in two calls.
void t_courbe_bezier::toutMarquer() {
  for (t_Element& e : f_ListeCourbes) e.MP_calcule = false;
  t_courbe::invalider_courbe();
}

// Also reached from the base setters, through the virtual call. The list is fitted before the
// handles are straightened, since redresserSegment marks entries in it.
void t_courbe_bezier::invalider_courbe() {
  t_courbe::invalider_courbe();
  accorderSousCourbes();
  for (t_Element& e : f_ListeCourbes) e.MP_calcule = false;
  if (f_IsPolyLine) {
    for (int i = 0; i <= dernier(); ++i) RedresserPoignees(i);
  }
}

// Places the two facing handles at one and three quarters of the segment. Between (0, 0) and (0.4,
// 0.2) they go to (0.1, 0.05) and (0.3, 0.15). The sub-curve is then straight, but u does not run
// evenly along it, as it would with handles at the thirds.
void t_courbe_bezier::redresserSegment(int j) {
  t_pole& a = f_listepoles[j];
  t_pole& b = f_listepoles[j + 1];
  const t_vect2 A = pointPole(a, 1);
  const t_vect2 B = pointPole(b, 1);
  poserPoint(a, 2, lerp(A, B, 0.25L));
  poserPoint(b, 0, lerp(A, B, 0.75L));
  accorderSousCourbes();
  f_ListeCourbes[j].MP_calcule = false;
}

// An end pole touches one segment, an inner pole two. With fewer than two poles, or an index
// outside the list, nothing happens.
void t_courbe_bezier::RedresserPoignees(int i) {
  const int d = dernier();
  if (d < 1 || i < 0 || i > d) return;
  if (i == 0) {
    redresserSegment(0);
  } else if (i == d) {
    redresserSegment(d - 1);
  } else {
    redresserSegment(i - 1);
    redresserSegment(i);
  }
}

// Switching the mode on straightens the handles at once and loses their former positions.
// Switching it off leaves them where the straightening put them.
void t_courbe_bezier::SetIsPolyline(bool p_value) {
  f_IsPolyLine = p_value;
  invalider_courbe();
}

// ---------------------------------------------------------------------------
// Evaluation

t_courbe_bezier::t_position t_courbe_bezier::TrouverSousCourbe(float p_x) const {
  // The meaning of the local value depends on the mode: a Bezier parameter in [0, 1] for a
  // parametrised curve, otherwise the abscissa itself, still to be inverted by bisection.
  const int m = dernier();
  if (m < 1) return {0, p_x};
  if (f_CourbeParametree) {
    // Each sub-curve gets an equal share of the parameter range. With four of them, 0.6 / 0.25 =
    // 2.4 gives index 2 and local value (0.6 - 0.5) / 0.25 = 0.4. The clamp keeps t = 1 in the
    // last sub-curve, with local value 1.
    const ext b = ext(1) / m;
    int index = 0;
    if (std::isfinite(p_x)) {
      const std::int64_t brut = troncatureTolerante(static_cast<double>(p_x / b));
      index = static_cast<int>(std::clamp<std::int64_t>(brut, 0, m - 1));
    }
    return {index, static_cast<float>((p_x - b * index) / b)};
  }
  // The last interval that contains p_x wins, so an abscissa on a shared node belongs to the
  // sub-curve that starts there: with nodes at 0, 0.4 and 1, 0.4 gives index 1. An abscissa in no
  // interval falls back to 0.
  int index = 0;
  for (int i = 0; i < m; ++i) {
    if (f_listepoles[i].P[2] <= p_x && p_x <= f_listepoles[i + 1].P[2]) index = i;
  }
  return {index, p_x};
}

// Parameters within 0.001 of an end are snapped to it, so that samples taken at a joint land on
// the node in spite of rounding in the local value.
t_vect2 t_courbe_bezier::PointSousCourbe(const t_Element& p_sousCourbe, float p_u) {
  ext u = p_u;
  if (p_u < 0.001f) u = 0;
  if (p_u > 0.999f) u = 1;
  return {static_cast<float>(valeurMP(p_sousCourbe.MP, 0, u)), static_cast<float>(valeurMP(p_sousCourbe.MP, 1, u))};
}

// Here the 0.001 margins are measured on the chord abscissa, not on the parameter, and within them
// the bisection is skipped.
float t_courbe_bezier::CreuxSousCourbe(const t_Element& p_sousCourbe, float p_x) {
  ext u = 0;
  if (p_x < 0.001f) {
    u = 0;
  } else if (p_x > 0.999f) {
    u = 1;
  } else {
    u = bissection(p_sousCourbe.MP, p_x);
  }
  return static_cast<float>(valeurMP(p_sousCourbe.MP, 1, u));
}

float t_courbe_bezier::Creux_a(float p_t) const {
  // Tested before the clamp, which would let a NaN through.
  if (std::isnan(p_t)) return std::numeric_limits<float>::quiet_NaN();
  if (f_listepoles.size() < 2) return 0.0f;
  const float t = std::clamp(p_t, 0.0f, 1.0f);
  return CreuxSousCourbe(sousCourbe(TrouverSousCourbe(t).index), t);
}

// A parametrised curve takes t and c from the same parameter, so it may turn back along the chord,
// which a depth function cannot do. The remaining cases go to the base, which builds the point on
// Creux_a.
t_vect3 t_courbe_bezier::Point_a(float p_t) const {
  if (!f_CourbeParametree || f_listepoles.size() < 2 || std::isnan(p_t)) return t_courbe::Point_a(p_t);
  const float t = std::clamp(p_t, 0.0f, 1.0f);
  const t_position pos = TrouverSousCourbe(t);
  const t_vect2 p = PointSousCourbe(sousCourbe(pos.index), pos.local);
  return Creux_to_point(p.x, p.y);
}

// ---------------------------------------------------------------------------
// Control points

bool t_courbe_bezier::positionPole(int id, t_vect2& p_position) const {
  // Ids 3 and 4 are the handles of the end poles that face the curve: the outgoing one of the
  // first and the incoming one of the last. For inner poles id 21 means pole 2, digit 1, hence its
  // incoming handle. The digits 5 to 7 are not answered here, just in moves.
  if (f_listepoles.empty()) return false;
  if (id == 3) {
    p_position = pointAdim(0, 2);
    return true;
  }
  if (id == 4) {
    p_position = pointAdim(dernier(), 0);
    return true;
  }
  if (id < 10) return false;
  const int k = id / 10;
  const int r = id % 10;
  if (!poleExiste(k) || r > 2) return false;
  p_position = pointAdim(k, noeudDuChiffre(r));
  return true;
}

void t_courbe_bezier::Posi_PointControle_adim(int id, t_vect2& p_position) const {
  if (!positionPointCommunAdim(id, 1, p_position)) positionPole(id, p_position);
}

void t_courbe_bezier::Posi_PointControle(int id, t_vect2& p_position) const {
  if (positionPointCommunPlan(id, 1, p_position)) return;
  t_vect2 q;
  // Poles are stored in (t, c), so their plan position depends on the current chord and direction.
  if (positionPole(id, q)) p_position = AdimVersPlan(q);
}

// Splits the id into pole and node, then calls the plan or non-dimensional move. Id 21 moves the
// incoming handle of pole 2 with its opposite following, while id 26 moves the same handle alone.
// True means that the form of the id is known, not that anything moved: the move itself ignores a
// missing pole.
bool t_courbe_bezier::deplacerPole(int id, const t_vect2& p_position, bool p_plan) {
  const float x = p_position.x;
  const float y = p_position.y;
  auto dependant = [&](int k, int nd) {
    if (p_plan) {
      Posi_Dep(k, nd, x, y);
    } else {
      Posi_Dep_adim(k, nd, x, y);
    }
  };
  auto independant = [&](int k, int nd) {
    if (p_plan) {
      Posi_Indep(k, nd, x, y);
    } else {
      Posi_Indep_adim(k, nd, x, y);
    }
  };
  if (id == 3) {
    dependant(0, 2);
    return true;
  }
  if (id == 4) {
    dependant(dernier(), 0);
    return true;
  }
  if (id < 5) return false;
  const int k = id / 10;
  const int r = id % 10;
  // Digits 5 to 7 name the same nodes as 0 to 2, moved on their own.
  if (r <= 2) {
    dependant(k, noeudDuChiffre(r));
  } else if (r >= 5 && r <= 7) {
    independant(k, noeudDuChiffre(r - 5));
  } else {
    return false;
  }
  return true;
}

void t_courbe_bezier::Depl_PointControle(int id, const t_vect2& p_position) {
  if (!fini(p_position)) return;
  if (deplacerExtremitePlan(id, p_position)) return;
  if (id == 1) {
    // The chord abscissa of the plan point.
    const ext ux = ext(f_point2.x) - f_point1.x;
    const ext uy = ext(f_point2.y) - f_point1.y;
    const ext s2 = ux * ux + uy * uy;
    if (!(s2 > 0)) return;
    // Projection on the plan chord, not clamped to it. With the chord from (0, 0) to (4, 0), the
    // point (1, 3) gives t = 4 / 16 = 0.25. No cache is dropped, as the active abscissa does not
    // shape the curve.
    const ext t = (ux * (ext(p_position.x) - f_point1.x) + uy * (ext(p_position.y) - f_point1.y)) / s2;
    if (std::isfinite(static_cast<float>(t))) f_temps_actif = static_cast<float>(t);
    return;
  }
  deplacerPole(id, p_position, true);
}

void t_courbe_bezier::Depl_PointControle_adim(int id, const t_vect2& p_position) {
  if (!fini(p_position)) return;
  // The end points are (0, 0) and (1, 0) by definition in this plane, so they cannot move in it.
  if (id == 0 || id == 2) return;
  if (id == 1) {
    f_temps_actif = p_position.x;
    return;
  }
  deplacerPole(id, p_position, false);
}

// Ids 0 to 4 are accepted without looking at the poles. Beyond them the last digit must name a
// node, 0 to 2 or 5 to 7, and the pole must exist.
bool t_courbe_bezier::IsIdPointControleValide(int p_idPoint) const {
  if (p_idPoint >= 0 && p_idPoint <= 4) return true;
  if (p_idPoint < 0) return false;
  const int r = p_idPoint % 10;
  const bool connu = r == 0 || r == 1 || r == 2 || r == 5 || r == 6 || r == 7;
  return connu && poleExiste(p_idPoint / 10);
}

// ---------------------------------------------------------------------------
// Point moves

void t_courbe_bezier::Posi_Indep_adim(int p_ind_Pole, int p_ind_Nd, float p_x, float p_y) {
  // The other pole moves end here, apart from those of the end nodes in the plan. Nodes of the end
  // poles are refused, since the curve must start at (0, 0) and finish at (1, 0). In polyline mode
  // the straightening runs after the write, so a handle moved on a segment goes straight back to
  // its place.
  if (!noeudExiste(p_ind_Pole, p_ind_Nd) || !fini(t_vect2{p_x, p_y})) return;
  if (p_ind_Nd == 1 && (p_ind_Pole == 0 || p_ind_Pole == dernier())) return;
  poserPoint(f_listepoles[p_ind_Pole], p_ind_Nd, {p_x, p_y});
  if (f_IsPolyLine) RedresserPoignees(p_ind_Pole);
  marquerPole(p_ind_Pole);
}

void t_courbe_bezier::Depl_Indep_adim(int p_ind_Pole, int p_ind_Nd, float p_vx, float p_vy) {
  if (!noeudExiste(p_ind_Pole, p_ind_Nd)) return;
  const t_vect2 p = pointAdim(p_ind_Pole, p_ind_Nd);
  Posi_Indep_adim(p_ind_Pole, p_ind_Nd, p.x + p_vx, p.y + p_vy);
}

void t_courbe_bezier::Posi_Dep_adim(int p_ind_Pole, int p_ind_Nd, float p_x, float p_y) {
  if (!noeudExiste(p_ind_Pole, p_ind_Nd) || !fini(t_vect2{p_x, p_y})) return;
  // End poles have a single handle that shapes the curve, so there is no opposite one to carry
  // along.
  if (p_ind_Pole == 0 || p_ind_Pole == dernier()) {
    if (p_ind_Nd != 1) Posi_Indep_adim(p_ind_Pole, p_ind_Nd, p_x, p_y);
    return;
  }
  const t_vect2 p = pointAdim(p_ind_Pole, p_ind_Nd);
  Depl_Dep_adim(p_ind_Pole, p_ind_Nd, p_x - p.x, p_y - p.y);
}

void t_courbe_bezier::Depl_Dep_adim(int p_ind_Pole, int p_ind_Nd, float p_vx, float p_vy) {
  if (!noeudExiste(p_ind_Pole, p_ind_Nd) || !fini(t_vect2{p_vx, p_vy})) return;
  const int k = p_ind_Pole;
  if (p_ind_Nd == 1) {
    for (const int nd : {0, 1, 2}) Depl_Indep_adim(k, nd, p_vx, p_vy);
  } else {
    // Exchanges 0 and 2. The follower's move is worked out before either handle is written,
    // because it needs the length and direction that the handle had before the move.
    const int autre = 2 - p_ind_Nd;
    const t_vect2 w = deplacementSuiveur(pointAdim(k, 1), pointAdim(k, p_ind_Nd), pointAdim(k, autre), {p_vx, p_vy});
    Depl_Indep_adim(k, p_ind_Nd, p_vx, p_vy);
    Depl_Indep_adim(k, autre, w.x, w.y);
  }
  marquerPole(k);
}

// The poles keep their (t, c) values while the chord and vectdir change, so the whole curve turns
// and scales with its end point. The point is set at z = 0.
void t_courbe_bezier::deplacerExtremite(bool p_premier, const t_vect2& p_position) {
  const t_vect3 p{p_position.x, p_position.y, 0.0f};
  if (p_premier) {
    set_p1p2vectDir(p, f_point2, vectdirDepuisCorde(p, f_point2));
  } else {
    set_p1p2vectDir(f_point1, p, vectdirDepuisCorde(f_point1, p));
  }
}

void t_courbe_bezier::Posi_Indep(int p_ind_Pole, int p_ind_Nd, float p_x, float p_y) {
  if (!noeudExiste(p_ind_Pole, p_ind_Nd) || !fini(t_vect2{p_x, p_y})) return;
  // In the plan an end node is a real end point of the curve, so moving it changes the chord
  // instead of a pole value.
  if (p_ind_Nd == 1 && (p_ind_Pole == 0 || p_ind_Pole == dernier())) {
    deplacerExtremite(p_ind_Pole == 0, {p_x, p_y});
    return;
  }
  // When the plan has no inverse mapping, the move is dropped.
  if (const auto tc = PlanVersAdim({p_x, p_y})) Posi_Indep_adim(p_ind_Pole, p_ind_Nd, tc->x, tc->y);
}

void t_courbe_bezier::Depl_Indep(int p_ind_Pole, int p_ind_Nd, float p_vx, float p_vy) {
  if (!noeudExiste(p_ind_Pole, p_ind_Nd)) return;
  const t_vect2 p = pointPlan(p_ind_Pole, p_ind_Nd);
  Posi_Indep(p_ind_Pole, p_ind_Nd, p.x + p_vx, p.y + p_vy);
}

void t_courbe_bezier::Posi_Dep(int p_ind_Pole, int p_ind_Nd, float p_x, float p_y) {
  if (!noeudExiste(p_ind_Pole, p_ind_Nd) || !fini(t_vect2{p_x, p_y})) return;
  if (p_ind_Pole == 0 || p_ind_Pole == dernier()) {
    Posi_Indep(p_ind_Pole, p_ind_Nd, p_x, p_y);
    return;
  }
  const t_vect2 p = pointPlan(p_ind_Pole, p_ind_Nd);
  Depl_Dep(p_ind_Pole, p_ind_Nd, p_x - p.x, p_y - p.y);
}

void t_courbe_bezier::Depl_Dep(int p_ind_Pole, int p_ind_Nd, float p_vx, float p_vy) {
  if (!noeudExiste(p_ind_Pole, p_ind_Nd) || !fini(t_vect2{p_vx, p_vy})) return;
  const int k = p_ind_Pole;
  if (p_ind_Nd == 1) {
    for (const int nd : {0, 1, 2}) Depl_Indep(k, nd, p_vx, p_vy);
    return;
  }
  // The follower is computed on plan positions, so lengths and angles are those seen in the plan.
  // They match the (t, c) ones up to scale only while vectdir is square to the chord and of the
  // same length.
  const int autre = 2 - p_ind_Nd;
  const t_vect2 w = deplacementSuiveur(pointPlan(k, 1), pointPlan(k, p_ind_Nd), pointPlan(k, autre), {p_vx, p_vy});
  Depl_Indep(k, p_ind_Nd, p_vx, p_vy);
  Depl_Indep(k, autre, w.x, w.y);
}

// ---------------------------------------------------------------------------
// Editing

void t_courbe_bezier::suppression_point(int p_indice) {
  // Accepts node ids of inner poles: 20 removes pole 2, while 0, 21 or the id of the last pole do
  // nothing. Filtering here avoids the exception of Supprimer_pole.
  if (p_indice < 0 || p_indice % 10 != 0) return;
  const int k = p_indice / 10;
  if (k <= 0 || k >= dernier()) return;
  Supprimer_pole(k);
}

// Adds a pole without changing the shape. On a new curve split at u = 0.5, the outer handles
// shrink to t = 0.15 and 0.85, and the new pole gets t = 0.325, 0.5 and 0.675.
void t_courbe_bezier::diviser(float p_Temps) {
  if (!std::isfinite(p_Temps) || f_listepoles.size() < 2) return;
  const int i = TrouverSousCourbe(p_Temps).index;
  const t_mat42 mp = sousCourbe(i).MP;
  const t_vect2 Q0 = pointAdim(i, 1);
  const t_vect2 Q1 = pointAdim(i, 2);
  const t_vect2 Q2 = pointAdim(i + 1, 0);
  const t_vect2 Q3 = pointAdim(i + 1, 1);
  // An abscissa outside the chosen sub-curve brings u against 0 or 1, and the new pole then falls
  // practically on an existing node.
  const ext u = bissection(mp, p_Temps);
  // de Casteljau at u.
  const t_vect2 R1 = lerp(Q0, Q1, u);
  const t_vect2 S = lerp(Q1, Q2, u);
  const t_vect2 R2 = lerp(Q2, Q3, u);
  const t_vect2 T1 = lerp(R1, S, u);
  const t_vect2 T2 = lerp(S, R2, u);
  const t_vect2 M = lerp(T1, T2, u);
  t_pole nouveau;
  poserPoint(nouveau, 0, T1);
  poserPoint(nouveau, 1, M);
  poserPoint(nouveau, 2, T2);
  // The neighbours' handles are shortened before the insertion, while i + 1 still designates the
  // end pole of the sub-curve.
  poserPoint(f_listepoles[i], 2, R1);
  poserPoint(f_listepoles[i + 1], 0, R2);
  f_listepoles.insert(f_listepoles.begin() + i + 1, nouveau);
  f_ListeCourbes.insert(f_ListeCourbes.begin() + i + 1, t_Element{});
  invalider_courbe();
}

void t_courbe_bezier::etirer(const t_vect3& p_point1, const t_vect3& p_point2) {
  // Taken before the frame changes, since it compares the new length with the current chord.
  const float k = facteurEtirement(p_point1, p_point2);
  etirerRepere(p_point1, p_point2, k);
  for (t_pole& p : f_listepoles) {
    // Indices 1, 3 and 5 are the depths. As vectdir is multiplied by k, dividing them by k keeps
    // the offset from the chord: for k = 2 a depth of 0.2 becomes 0.1 along a vector twice as
    // long.
    for (const int j : {1, 3, 5}) p.P[j] = static_cast<float>(ext(p.P[j]) / k);
  }
  invalider_courbe();
}

void t_courbe_bezier::inverser() {
  const int n = static_cast<int>(f_listepoles.size());
  t_vect2 h3;
  t_vect2 h4;
  // The end handles are read in the plan before the chord is reversed and written back exchanged
  // afterwards, which keeps their plan positions.
  Posi_PointControle(3, h3);
  Posi_PointControle(4, h4);
  // The end points keep their heights; vectdir turns over with the chord.
  const t_vect3 a = f_point1;
  const t_vect3 b = f_point2;
  set_p1p2vectDir(b, a, vectdirDepuisCorde(b, a));
  if (n >= 2) {
    Depl_PointControle(3, h4);
    Depl_PointControle(4, h3);
  }
  // A copy is needed because the loop would otherwise read poles it has already overwritten.
  const std::vector<t_pole> anciens = f_listepoles;
  for (int k = 1; k <= n - 2; ++k) {
    const t_pole& source = anciens[n - 1 - k];
    t_pole& cible = f_listepoles[k];
    for (int j = 0; j < 3; ++j) {
      // Pole k takes pole n - 1 - k with its handles exchanged. A node at (0.3, 0.1) becomes (0.7,
      // -0.1): the sign turns over with vectdir, so the depth stays on the same side. Abscissas
      // are held within the chord, so a handle at t = -0.1 ends at 1.
      cible.P[2 * j] = std::clamp(1.0f - source.P[4 - 2 * j], 0.0f, 1.0f);
      cible.P[2 * j + 1] = -source.P[5 - 2 * j];
    }
  }
  invalider_courbe();
}

void t_courbe_bezier::InsererPoint(const t_vect2& p_point, int p_indice) { t_courbe::InsererPoint(p_point, p_indice); }

void t_courbe_bezier::recopierValeurs(const t_courbe& p_courbe) {
  t_courbe::recopierValeurs(p_courbe);
  // Without this test, vider would empty the source before remplir could copy it.
  if (&p_courbe == this) return;
  if (const auto* b = dynamic_cast<const t_courbe_bezier*>(&p_courbe)) {
    vider();
    remplir(*b);
  }
}

// ---------------------------------------------------------------------------
// Symmetry

void t_courbe_bezier::poserSeul(int k, int p_ind_Nd, const t_vect2& p_position) {
  // Going through the independent move makes the symmetries respect the fixed end nodes and mark
  // the sub-curves, without one handle dragging the other.
  Posi_Indep_adim(k, p_ind_Nd, p_position.x, p_position.y);
}

void t_courbe_bezier::SymAxis() {
  // The base mirrors the nodes alone, which is enough here because the handles are put back on the
  // segments after each move.
  if (f_IsPolyLine) {
    t_courbe::SymAxis();
    return;
  }
  const int n = static_cast<int>(f_listepoles.size());
  for (int k = 1; k <= n - 2; ++k) {
    for (const int nd : {1, 0, 2}) {
      const t_vect2 p = pointAdim(k, nd);
      poserSeul(k, nd, {p.x, -p.y});
    }
  }
  for (const int id : {3, 4}) {
    t_vect2 p;
    Posi_PointControle_adim(id, p);
    Depl_PointControle_adim(id, {p.x, -p.y});
  }
}

void t_courbe_bezier::SymPerpAxis() {
  if (f_IsPolyLine) {
    t_courbe::SymPerpAxis();
    return;
  }
  const int n = static_cast<int>(f_listepoles.size());
  const int h = n / 2;
  // Pairs inner pole a with pole n - 1 - a: for five poles 1 goes with 3 and pole 2 is treated
  // alone below; for four, 1 goes with 2. Both are copied first, as each is written from the
  // other.
  for (int a = 1; a <= h - 1; ++a) {
    const int b = n - 1 - a;
    const t_pole A = f_listepoles[a];
    const t_pole B = f_listepoles[b];
    poserSeul(a, 1, miroir(pointPole(B, 1)));
    poserSeul(b, 1, miroir(pointPole(A, 1)));
    poserSeul(a, 0, miroir(pointPole(B, 2)));
    poserSeul(a, 2, miroir(pointPole(B, 0)));
    poserSeul(b, 0, miroir(pointPole(A, 2)));
    poserSeul(b, 2, miroir(pointPole(A, 0)));
  }
  if (n % 2 == 1 && n >= 3) {
    // The middle pole is its own mirror image, so its handles change places. The copy keeps the
    // incoming handle readable after it has been overwritten.
    const t_pole M = f_listepoles[h];
    poserSeul(h, 1, miroir(pointPole(M, 1)));
    poserSeul(h, 0, miroir(pointPole(M, 2)));
    poserSeul(h, 2, miroir(pointPole(M, 0)));
  }
  t_vect2 p3;
  t_vect2 p4;
  Posi_PointControle_adim(3, p3);
  Posi_PointControle_adim(4, p4);
  Depl_PointControle_adim(3, miroir(p4));
  Depl_PointControle_adim(4, miroir(p3));
}

void t_courbe_bezier::SetSymmetrical() {
  if (f_IsPolyLine) {
    t_courbe::SetSymmetrical();
    return;
  }
  const int n = static_cast<int>(f_listepoles.size());
  const int h = n / 2;
  // Only the second half is written: a node at (0.2, 0.1) in the first half puts its partner at
  // (0.8, 0.1).
  for (int a = 1; a <= h - 1; ++a) {
    const int b = n - 1 - a;
    const t_pole A = f_listepoles[a];
    poserSeul(b, 1, miroir(pointPole(A, 1)));
    poserSeul(b, 0, miroir(pointPole(A, 2)));
    poserSeul(b, 2, miroir(pointPole(A, 0)));
  }
  if (n % 2 == 1 && n >= 3) {
    const t_vect2 noeud = pointAdim(h, 1);
    // The middle node keeps its depth and moves to t = 0.5. Its incoming handle stays where it is
    // and serves as the model for the outgoing one.
    poserSeul(h, 1, {0.5f, noeud.y});
    poserSeul(h, 2, miroir(pointAdim(h, 0)));
  }
  t_vect2 p3;
  Posi_PointControle_adim(3, p3);
  Depl_PointControle_adim(4, miroir(p3));
}

// ---------------------------------------------------------------------------
// Drawing of the control points

void t_courbe_bezier::dessinerPoints(bool p_plan, const t_mat44* p_mat, int p_indice_dessin, t_dessin p_dessin,
                                     int p_pt_select) const {
  if (p_dessin == t_dessin::pas_points) return;
  const t_polygone_2d& poly = p_plan ? GetPolygone2d() : GetPolygone2d_adim();
  const int n = static_cast<int>(f_listepoles.size());
  const auto place = [&](int k, int nd) {
    const t_vect2 p = p_plan ? pointPlan(k, nd) : pointAdim(k, nd);
    return p_mat ? transformerPoint2d(*p_mat, p) : p;
  };
  const auto ecran = [&](const t_vect2& p) { return p_mat ? transformerPoint2d(*p_mat, p) : p; };
  // The end markers and the outer ends of their handle lines come from the sampled polygon, while
  // the other points come from the poles.
  const t_vect2 debut = ecran(poly[0]);
  const t_vect2 fin = ecran(poly[poly.Count() - 1]);

  struct Point {
    int id;
    t_vect2 position;
  };
  std::vector<Point> points{{0, debut}, {2, fin}};
  if (n >= 2) {
    points.push_back({3, place(0, 2)});
    points.push_back({4, place(n - 1, 0)});
  }
  for (int k = 1; k <= n - 2; ++k) {
    points.push_back({10 * k + 1, place(k, 0)});
    points.push_back({10 * k, place(k, 1)});
    points.push_back({10 * k + 2, place(k, 2)});
  }
  // An end point keeps its own colour even when selected; the highlight applies to handles and
  // nodes.
  for (const Point& p : points) {
    const int nom = p_indice_dessin + p.id;
    if (p.id == 0) {
      if (p_dessin == t_dessin::pas_ext) continue;
      glColor3f(1, 1, 1);
    } else if (p.id == 2) {
      if (p_dessin == t_dessin::pas_ext || p_dessin == t_dessin::pas_ext_2) continue;
      glColor3f(0, 0, 1);
    } else if (nom == p_pt_select) {
      glColor3f(0, 1, 1);
    } else if (p.id >= 10 && p.id % 10 == 0) {
      glColor3f(1, 0, 1);  // a node
    } else {
      glColor3f(0, 0, 1);
    }
    // OpenGL rejects a name change between glBegin and glEnd, so each point is a primitive of its
    // own.
    glLoadName(static_cast<GLuint>(nom));
    glBegin(GL_POINTS);
    glVertex2f(p.position.x, p.position.y);
    glEnd();
  }

  // The handle lines, under one fixed name.
  glColor3f(0.5f, 0.5f, 1);
  glLoadName(9);
  // These lines are drawn for pas_ext too, although the end markers are then left out.
  if (n >= 2) {
    const t_vect2 h3 = place(0, 2);
    const t_vect2 h4 = place(n - 1, 0);
    glBegin(GL_LINES);
    glVertex2f(debut.x, debut.y);
    glVertex2f(h3.x, h3.y);
    glVertex2f(fin.x, fin.y);
    glVertex2f(h4.x, h4.y);
    glEnd();
  }
  for (int k = 1; k <= n - 2; ++k) {
    glBegin(GL_LINE_STRIP);
    for (const int nd : {0, 1, 2}) {
      const t_vect2 p = place(k, nd);
      glVertex2f(p.x, p.y);
    }
    glEnd();
  }
  // Leaves blue as the current colour for the caller.
  glColor3f(0, 0, 1);
}

void t_courbe_bezier::glDessinerPoints_vuePlan(const t_mat44& p_MatMiseEnPlace, int p_indice_dessin,
                                               t_dessin p_dessin, int p_pt_select) const {
  dessinerPoints(true, &p_MatMiseEnPlace, p_indice_dessin, p_dessin, p_pt_select);
}

void t_courbe_bezier::glDessinerPoints_vuePlan_adim(int p_indice_dessin, t_dessin p_dessin, int p_pt_select) const {
  dessinerPoints(false, nullptr, p_indice_dessin, p_dessin, p_pt_select);
}

// ---------------------------------------------------------------------------
// Streams

void t_courbe_bezier::ecrire_sur_disque(std::ostream& p_fichier) const {
  t_ecritureCharge e;
  e.entier(static_cast<std::int32_t>(f_listepoles.size()));
  for (const t_pole& p : f_listepoles) {
    for (const float v : p.P) e.reel(v);
  }
  e.envoyer(p_fichier);
}

void t_courbe_bezier::ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const {
  // Both dates are compared before anything is sent, so a tag that is not a date throws with the
  // stream untouched.
  const bool polyline = champPresent(kDateIsPolyline, p_version);
  const bool parametree = champPresent(kDateCourbeParametree, p_version);
  t_ecritureCharge e;
  e.entier(static_cast<std::int32_t>(f_listepoles.size()));
  for (const t_pole& p : f_listepoles) {
    for (const float v : p.P) e.reel(v);
  }
  // The optional fields follow the poles in this order, under the same date tests as in
  // loadfromStream_pse. A change on one side must be made on the other.
  if (polyline) e.booleen(f_IsPolyLine);
  if (parametree) e.booleen(f_CourbeParametree);
  e.envoyer(p_stream);
}

t_lectureCourbe<t_courbe_bezier> t_courbe_bezier::loadfromStream_pse(std::istream& p_stream, const t_vect3& p_p1,
                                                                    const t_vect3& p_p2,
                                                                    const t_chaine8& p_version) {
  // The payload holds neither end points nor direction: the caller gives the points and vectdir is
  // rebuilt from them.
  auto courbe = std::make_unique<t_courbe_bezier>(p_p1, p_p2, vectdirDepuisCorde(p_p1, p_p2));
  return lireCharge<t_courbe_bezier>(p_stream, p_version, "Bezier", [&](t_lectureCharge& l) {
    const std::int32_t n = l.entier("the pole count");
    if (n < 2) l.refuser("a curve needs at least two poles, the stream holds " + std::to_string(n));
    // A pole takes six 4-byte reals, 24 bytes. The product is made in 64 bits because a large
    // count, such as 100 million, would overflow 32 bits.
    l.exigerOctets(std::int64_t{n} * 24, "the poles");
    std::vector<t_pole> poles;
    // The count comes from the stream, so the memory reserved in advance is capped and longer
    // lists grow as poles are read.
    poles.reserve(static_cast<std::size_t>(std::min<std::int32_t>(n, 1024)));
    for (std::int32_t i = 0; i < n; ++i) {
      t_pole p;
      for (float& v : p.P) v = l.reel("a pole value");
      poles.push_back(p);
    }
    // When the version lacks a field, the && skips the read, so no byte is consumed and the flag
    // is false.
    const bool polyline = l.present(kDateIsPolyline) && l.booleen("IsPolyline");
    const bool parametree = l.present(kDateCourbeParametree) && l.booleen("CourbeParametree");
    courbe->f_listepoles = std::move(poles);
    courbe->f_ListeCourbes.assign(courbe->f_listepoles.size() - 1, t_Element{});
    courbe->f_IsPolyLine = polyline;
    courbe->f_CourbeParametree = parametree;
    // Called after the flags are set, so that a polyline gets its handles straightened on loading.
    courbe->invalider_courbe();
    // The explicit move is needed because courbe is captured by reference, and a captured variable
    // is not moved implicitly on return.
    return std::move(courbe);
  });
}
