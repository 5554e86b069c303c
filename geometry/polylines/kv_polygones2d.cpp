/*
 * Measures and transforms 2D polylines stored as a point list: areas, centroids, lengths, inside
 * and side tests, positions along the line, and the shape of a section relative to its chord.
 * Areas and the two area centroids are computed on first request and kept with a validity flag, so
 * code that alters the points must end with invalider(). The remaining measures are worked out
 * afresh at each call. A ring is closed by repeating its first point at the end, and the
 * p_sauteFin flags make a walk skip that copy. MesurerProfil builds on PointaPos, and AngleAuPoint
 * and fragment on the index walks.
 */
#include "geometry/polylines/kv_polygones2d.h"

#include "geometry/vectors/VectEtendu.h"
#include "geometry/vectors/Vect2d3d.h"
#include "geometry/vectors/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>
#include <string>

namespace {

// Squared distance, compared with distance2dCarre: two points count as one when less than 1e-6
// apart.
constexpr float kConfondu2 = 1e-12f;

// Area centroid of the fan of consecutive points through the origin.
t_vect2 barycentreDe(std::span<const t_vect2> p) {
  const std::size_t n = p.size();
  if (n == 0) return {0.0f, 0.0f};
  if (n == 1) return p[0];
  if (n == 2) return milieu2d(p[0], p[1]);
  t_vect2 g{0.0f, 0.0f};
  float total = 0.0f;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const float aire = produitVectoriel2d(p[i], p[i + 1]) / 2.0f;
    // The centroid of a triangle with one corner at the origin is (a + b) / 3, that is two thirds
    // of the midpoint of a and b. Areas are signed, so triangles swept backwards subtract from the
    // sum.
    const t_vect2 centre = multScalaire2d(milieu2d(p[i], p[i + 1]), 0.6666667f);
    g.x = static_cast<float>(g.x + ext(aire) * centre.x);
    g.y = static_cast<float>(g.y + ext(aire) * centre.y);
    total += aire;
  }
  // Signed areas can cancel out, or be zero when the points are aligned with the origin. Dividing
  // would then blow up, so the first point stands in.
  if (std::fabs(total) > 1e-20f) return multScalaire2d(g, 1.0f / total);
  return p[0];
}

// Extended-precision helpers for the profile measure.
ext produitScalaire(const t_vect2& a, const t_vect2& b) { return ext(a.x) * b.x + ext(a.y) * b.y; }

}  // namespace

// ---------------------------------------------------------------------------
// Frames

void englobeCadre(t_cadre& frame, const t_cadre& other) {
  // The extremes must be merged before hauteur and largeur, which are derived from them and not
  // merged themselves.
  frame.minX = minimumReel(frame.minX, other.minX);
  frame.minY = minimumReel(frame.minY, other.minY);
  frame.MaxX = maximumReel(frame.MaxX, other.MaxX);
  frame.MaxY = maximumReel(frame.MaxY, other.MaxY);
  frame.hauteur = frame.MaxY - frame.minY;
  frame.largeur = frame.MaxX - frame.minX;
}

// d is added on each of the four sides, so both dimensions grow by 2d: a width of 10 with d = 1
// becomes 12.
void elargirCadre(t_cadre& frame, float d) {
  frame.minX -= d;
  frame.minY -= d;
  frame.MaxX += d;
  frame.MaxY += d;
  frame.hauteur = frame.MaxY - frame.minY;
  frame.largeur = frame.MaxX - frame.minX;
}

// Points on the border count as inside.
bool pointDansCadre(const t_cadre& frame, const t_vect2& point) {
  return frame.minX <= point.x && point.x <= frame.MaxX && frame.minY <= point.y && point.y <= frame.MaxY;
}

// ---------------------------------------------------------------------------
// Construction, copies and caches

t_polygone_2d::t_polygone_2d(std::vector<t_vect2> p_points) { items_ = std::move(p_points); }

// Takes over only the base part. The cached results are not read from the source here, whereas
// assignment copies them through transfererFrom.
t_polygone_2d::t_polygone_2d(const t_polygone_2d& p_source) : t_liste_vect2(p_source) {}

t_polygone_2d& t_polygone_2d::operator=(const t_polygone_2d& p_source) {
  if (this != &p_source) transfererFrom(p_source);
  return *this;
}

// Clears the flags only; the old values stay in place but are not returned until recomputed. Any
// new cached result needs its flag reset here and copied in transfererFrom.
void t_polygone_2d::invalider() {
  t_liste_vect2::invalider();
  f_Barycentre_ok = false;
  f_BaryIntegrale_ok = false;
  f_surface_ok = false;
  f_integrale_ok = false;
}

void t_polygone_2d::transfererFrom(const t_liste_vect2& p_source) {
  if (this == &p_source) return;
  t_liste_vect2::transfererFrom(p_source);
  // Cached results are copied after the base transfer, so that an invalidation during that
  // transfer cannot wipe them. A source that is a plain list has none to give.
  if (const auto* poly = dynamic_cast<const t_polygone_2d*>(&p_source)) {
    f_Barycentre = poly->f_Barycentre;
    f_Barycentre_ok = poly->f_Barycentre_ok;
    f_BaryIntegrale = poly->f_BaryIntegrale;
    f_BaryIntegrale_ok = poly->f_BaryIntegrale_ok;
    f_surface = poly->f_surface;
    f_surface_ok = poly->f_surface_ok;
    f_integrale = poly->f_integrale;
    f_integrale_ok = poly->f_integrale_ok;
  }
}

void t_polygone_2d::vider() {
  invalider();
  t_liste_vect2::vider();
}

// Rejects every index when the polyline is empty, since Count() is then 0.
void t_polygone_2d::verifierIndice(int i) const {
  if (i < 0 || i >= Count()) {
    throw std::out_of_range("t_polygone_2d: point " + std::to_string(i) + " outside a polyline of " +
                            std::to_string(Count()) + " points");
  }
}

void t_polygone_2d::exigerPoints(int n, const char* operation) const {
  if (Count() < n) {
    throw std::invalid_argument(std::string(operation) + " needs " + std::to_string(n) +
                                " points, the polyline has " + std::to_string(Count()));
  }
}

// Shoelace sum over stored segments, without an implied edge from last point to first. The square
// (1,1), (2,1), (2,2), (1,2) gives (-1 + 2 + 2) / 2 = 1.5 as it stands, and 1 once fermer() has
// added the closing segment, worth -1. The absolute value drops the direction of travel.
float t_polygone_2d::surface() const {
  if (!f_surface_ok) {
    float s = 0.0f;
    for (int i = 0; i + 1 < Count(); ++i) {
      // Products are formed in ext and the running sum is rounded to float at each step; changing
      // either alters the last digits of the result.
      s = static_cast<float>(s + (ext(pt(i).x) * pt(i + 1).y - ext(pt(i + 1).x) * pt(i).y));
    }
    f_surface = std::fabs(s / 2.0f);
    f_surface_ok = true;
  }
  return f_surface;
}

// Sums the trapezoids between each segment and the x axis: (0,1) to (2,3) gives 2 * 4 / 2 = 4.
// Segments going back towards smaller x subtract, and so do parts below the axis; only the final
// total is made positive.
float t_polygone_2d::integrale() const {
  if (!f_integrale_ok) {
    float s = 0.0f;
    for (int i = 0; i + 1 < Count(); ++i) {
      s = static_cast<float>(s + (ext(pt(i + 1).x) - pt(i).x) * (ext(pt(i).y) + pt(i + 1).y));
    }
    f_integrale = std::fabs(s / 2.0f);
    f_integrale_ok = true;
  }
  return f_integrale;
}

t_vect2 t_polygone_2d::BaryCentre() const {
  // The method is const yet writes the cache on its first call, so even read access from several
  // threads needs outside locking.
  if (!f_Barycentre_ok) {
    f_Barycentre = barycentreDe(items_);
    f_Barycentre_ok = true;
  }
  return f_Barycentre;
}

t_vect2 t_polygone_2d::BaryIntegrale() const {
  if (!f_BaryIntegrale_ok) {
    std::vector<t_vect2> ferme(items_);
    ferme.reserve(2 * items_.size());
    for (int i = Count() - 1; i >= 0; --i) ferme.push_back({pt(i).x, 0.0f});
    f_BaryIntegrale = barycentreDe(ferme);
    f_BaryIntegrale_ok = true;
  }
  return f_BaryIntegrale;
}

// Plain mean of the points, not weighted by area or length; in a closed ring the repeated first
// point counts twice.
t_vect2 t_polygone_2d::BaryPoints() const {
  if (Count() == 0) return {0.0f, 0.0f};
  float sx = 0.0f;
  float sy = 0.0f;
  for (const t_vect2& p : items_) {
    sx += p.x;
    sy += p.y;
  }
  return {sx / static_cast<float>(Count()), sy / static_cast<float>(Count())};
}

// ---------------------------------------------------------------------------
// Frame and lengths

t_cadre t_polygone_2d::cadre() const {
  t_cadre c;
  if (Count() == 0) return c;
  // Starting from a real point rather than from zero keeps the origin out of the frame when the
  // points lie far from it.
  c.minX = c.MaxX = pt(0).x;
  c.minY = c.MaxY = pt(0).y;
  for (const t_vect2& p : items_) {
    if (p.x < c.minX) c.minX = p.x;
    if (p.x > c.MaxX) c.MaxX = p.x;
    if (p.y > c.MaxY) c.MaxY = p.y;
    if (p.y < c.minY) c.minY = p.y;
  }
  c.largeur = c.MaxX - c.minX;
  c.hauteur = c.MaxY - c.minY;
  return c;
}

float t_polygone_2d::longueur_dev() const {
  float s = 0.0f;
  for (int i = 0; i + 1 < Count(); ++i) s += distance2d(pt(i), pt(i + 1));
  return s;
}

// Straight distance from first point to last, hence 0 for a closed ring.
float t_polygone_2d::longueur_corde() const {
  if (Count() == 0) return 0.0f;
  return distance2d(pt(0), pt(Count() - 1));
}

// ---------------------------------------------------------------------------
// Walking indices

t_vect2 t_polygone_2d::Point_suivant(int& pv_indice, bool p_sauteFin) const {
  exigerPoints(1, "Point_suivant");
  ++pv_indice;
  if (p_sauteFin ? pv_indice >= Count() - 1 : pv_indice > Count() - 1) pv_indice = 0;
  verifierIndice(pv_indice);
  return pt(pv_indice);
}

t_vect2 t_polygone_2d::Point_precedent(int& pv_indice, bool p_sauteFin) const {
  exigerPoints(1, "Point_precedent");
  --pv_indice;
  // With p_sauteFin a single point leaves nothing to step back to: the index becomes -1 and the
  // check below throws.
  if (pv_indice < 0) pv_indice = p_sauteFin ? Count() - 2 : Count() - 1;
  verifierIndice(pv_indice);
  return pt(pv_indice);
}

// Works on indices alone and does not throw. On an open polyline it returns p_id unchanged at the
// end, which the searches for a distinct neighbour take as their signal to stop.
int t_polygone_2d::IndiceSuivant(int p_id, bool p_sauteFin, bool p_polyFerme) const {
  const int dernier = p_sauteFin ? Count() - 2 : Count() - 1;
  if (p_id < dernier) return p_id + 1;
  return p_polyFerme ? 0 : p_id;
}

int t_polygone_2d::IndicePrecedent(int p_id, bool p_sauteFin, bool p_polyFerme) const {
  const int dernier = p_sauteFin ? Count() - 2 : Count() - 1;
  if (p_id > 0) return p_id - 1;
  return p_polyFerme ? dernier : p_id;
}

int t_polygone_2d::IndicePointSuivantNonConfondu(int p_id, bool p_sauteFin, bool p_polyFerme) const {
  verifierIndice(p_id);
  const t_vect2 origine = pt(p_id);
  int id = p_id;
  // Distance is measured from the starting point, not from the previous step, so a run of tiny
  // steps ends once it has moved far enough overall. The step limit stops a closed walk after one
  // lap when all points coincide; the index returned may then still be a coincident point.
  for (int pas = 0; pas < Count(); ++pas) {
    const int suivant = IndiceSuivant(id, p_sauteFin, p_polyFerme);
    if (suivant == id) break;
    id = suivant;
    verifierIndice(id);
    if (distance2dCarre(pt(id), origine) >= kConfondu2) break;
  }
  return id;
}

int t_polygone_2d::IndicePointPrecedentNonConfondu(int p_id, bool p_sauteFin, bool p_polyFerme) const {
  verifierIndice(p_id);
  const t_vect2 origine = pt(p_id);
  int id = p_id;
  // Same search as IndicePointSuivantNonConfondu in the other direction, with the same limit of
  // one lap.
  for (int pas = 0; pas < Count(); ++pas) {
    const int precedent = IndicePrecedent(id, p_sauteFin, p_polyFerme);
    if (precedent == id) break;
    id = precedent;
    verifierIndice(id);
    if (distance2dCarre(pt(id), origine) >= kConfondu2) break;
  }
  return id;
}

t_vect2 t_polygone_2d::PointSuivantNonConfondu(int p_id, bool p_sauteFin, bool p_polyFerme) const {
  return pt(IndicePointSuivantNonConfondu(p_id, p_sauteFin, p_polyFerme));
}

t_vect2 t_polygone_2d::PointPrecedentNonConfondu(int p_id, bool p_sauteFin, bool p_polyFerme) const {
  return pt(IndicePointPrecedentNonConfondu(p_id, p_sauteFin, p_polyFerme));
}

// Skipping coincident neighbours avoids measuring an angle against a zero-length side. At the end
// of an open polyline the missing neighbour is the point itself.
float t_polygone_2d::AngleAuPoint(int p_idPoint, bool p_sauteFin, bool p_polyFerme) const {
  const t_vect2 A = PointPrecedentNonConfondu(p_idPoint, p_sauteFin, p_polyFerme);
  const t_vect2 C = PointSuivantNonConfondu(p_idPoint, p_sauteFin, p_polyFerme);
  return angleDeviation2d(A, pt(p_idPoint), C);
}

// ---------------------------------------------------------------------------
// Inside tests

bool t_polygone_2d::est_interieur(const t_vect2& p_M) const {
  bool dedans = false;
  const int n = Count();
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const t_vect2& a = pt(i);
    const t_vect2& b = pt(j);
    // One end must be strictly below and the other at or above, so a vertex level with p_M is not
    // counted twice where the outline passes through it. On the square from (0,0) to (2,2), this
    // and the strict test on x put the top and right sides inside, the bottom and left sides
    // outside.
    const bool traverse = (a.y < p_M.y && b.y >= p_M.y) || (b.y < p_M.y && a.y >= p_M.y);
    if (!traverse || !(a.x <= p_M.x || b.x <= p_M.x)) continue;
    // traverse implies a.y != b.y.
    const ext x = a.x + (ext(p_M.y) - a.y) / (ext(b.y) - a.y) * (ext(b.x) - a.x);
    if (x < p_M.x) dedans = !dedans;
  }
  return dedans;
}

bool t_polygone_2d::est_interieur_eps(const t_vect2& p_M, float p_eps) const {
  return unDesHuitVoisins(p_M, p_eps, [this](const t_vect2& v) { return est_interieur(v); });
}

// Tests the vertices of p_poly, not its edges; an empty p_poly counts as inside.
bool t_polygone_2d::poly_est_interieur(const t_polygone_2d& p_poly) const {
  for (const t_vect2& p : p_poly) {
    if (!est_interieur(p)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Positions

t_vect2 t_polygone_2d::PointaPos(float p_pos, bool p_posRelative) const {
  const int n = Count();
  if (n == 0) return {0.0f, 0.0f};
  if (n == 1) return pt(0);
  t_vect2 u = difference2d(pt(0), pt(n - 1));
  const float longueur = normerVect2(u);
  const float cible = p_posRelative ? p_pos * longueur : p_pos;
  float qAvant = 0.0f;
  float q = 0.0f;
  int i = 1;
  for (; i < n; ++i) {
    q = produitScalaire2d(u, difference2d(pt(0), pt(i)));
    // Stops at the first crossing of the target, which matters when the polyline doubles back.
    // Breaking on the last point keeps i valid for the interpolation.
    if (q > cible || i == n - 1) break;
    qAvant = q;
  }
  const ext ecart = ext(q) - qAvant;
  // A segment square to the chord: give its end on the target's side.
  const ext f = ecart != 0 ? (ext(cible) - qAvant) / ecart : (cible <= qAvant ? 0 : 1);
  return interpolerEtendu(pt(i - 1), pt(i), f);
}

t_vect2 t_polygone_2d::PointaRel(float p_pourcent) const {
  int indice = -1;
  return PointaRel(p_pourcent, indice);
}

// Here p_pourcent is a fraction (1 is the whole) of the developed length, not of the chord. For
// (0,0), (3,0), (3,1) and 0.5, the target is 2 out of 4, reached in segment 0 at f = 2/3: the
// result is (2,0) with p_indicePointAvt = 0.
t_vect2 t_polygone_2d::PointaRel(float p_pourcent, int& p_indicePointAvt) const {
  exigerPoints(2, "PointaRel");
  p_indicePointAvt = -1;
  const float cible = longueur_dev() * p_pourcent;
  float s = 0.0f;
  for (int i = 0; i + 1 < Count(); ++i) {
    const float a = distance2d(pt(i), pt(i + 1));
    const float fin = s + a;
    if (fin >= cible) {
      p_indicePointAvt = i;
      // A segment of no length can be chosen when the target falls exactly on it; f = 0 then
      // avoids dividing by zero.
      const ext f = a != 0.0f ? (ext(cible) - s) / a : 0;
      return interpolerEtendu(pt(i), pt(i + 1), f);
    }
    s = fin;
  }
  // The target lies beyond the summed length, so the last point is returned with its own index,
  // which starts no segment.
  p_indicePointAvt = Count() - 1;
  return dernier();
}

// ---------------------------------------------------------------------------
// Nearest and longest segment

int t_polygone_2d::trouveIndiceDepSegmentPlusProche(const t_vect2& p_point) const {
  float distance = 0.0f;
  return trouveIndiceDepSegmentPlusProche(p_point, distance);
}

// Returns -1 with fewer than two points, and p_distMin is then 1e10, the root of the starting
// value. The strict comparison keeps the earliest segment on a tie.
int t_polygone_2d::trouveIndiceDepSegmentPlusProche(const t_vect2& p_point, float& p_distMin) const {
  float meilleure = 1e20f;
  int resultat = -1;
  const auto essayer = [&](float d2, int segment) {
    if (d2 < meilleure) {
      meilleure = d2;
      resultat = segment;
    }
  };
  for (int i = 0; i + 1 < Count(); ++i) {
    const t_vect2& A = pt(i);
    const t_vect2& B = pt(i + 1);
    // A zero-length segment projects on its own point: its distance is the
    // distance to that point.
    const t_vect2 H = projectionPointDroite2d(p_point, A, difference2d(A, B));
    // The vectors from H to both ends point in opposite directions, or one is zero, exactly when H
    // lies on the segment. Otherwise the nearest place is an end.
    if (produitScalaire(difference2d(H, A), difference2d(H, B)) <= 0) {
      essayer(distance2dCarre(H, p_point), i);
    } else {
      // Only the first segment has to try its start: for later ones, the previous segment has
      // already offered that same point or a nearer one.
      if (i == 0) essayer(distance2dCarre(A, p_point), 0);
      essayer(distance2dCarre(B, p_point), i);
    }
  }
  p_distMin = std::sqrt(meilleure);
  return resultat;
}

int t_polygone_2d::trouveIndiceDepSegmentPlusLong() const {
  int resultat = -1;
  float plusLong = 0.0f;
  for (int i = 0; i + 1 < Count(); ++i) {
    const float l2 = distance2dCarre(pt(i), pt(i + 1));
    // Accepting segment 0 unconditionally gives a valid index even when all segments have zero
    // length; -1 is left for fewer than two points.
    if (i == 0 || l2 > plusLong) {
      plusLong = l2;
      resultat = i;
    }
  }
  return resultat;
}

t_vect2 t_polygone_2d::CoordPointLePlusProche(const t_vect2& p_point) const {
  exigerPoints(1, "CoordPointLePlusProche");
  float meilleure = 1e10f;
  int resultat = 0;
  for (int i = 0; i < Count(); ++i) {
    const float d2 = distance2dCarre(pt(i), p_point);
    if (d2 < meilleure) {
      meilleure = d2;
      resultat = i;
    }
  }
  return pt(resultat);
}

// ---------------------------------------------------------------------------
// Fragments, closing, transforms

t_polygone_2d t_polygone_2d::fragment(int p_indiceDeb, int p_indiceFin, bool p_sauteFin, bool p_sensCroissant) const {
  const int dernierIndice = Count() - 1;
  // The last point repeats the first and is skipped by the walk, so a request for it is redirected
  // to index 0.
  if (p_sauteFin) {
    if (p_indiceDeb == dernierIndice) p_indiceDeb = 0;
    if (p_indiceFin == dernierIndice) p_indiceFin = 0;
  }
  // The walk visits 0 .. Count() - 1 (Count() - 2 with p_sauteFin): an end
  // outside it would never be reached.
  const int limite = p_sauteFin ? std::max(dernierIndice - 1, 0) : dernierIndice;
  for (const int indice : {p_indiceDeb, p_indiceFin}) {
    if (indice < 0 || indice > limite) {
      throw std::out_of_range("fragment: index " + std::to_string(indice) + " is not a point of the walk over " +
                              std::to_string(Count()) + " points");
    }
  }
  std::vector<t_vect2> points;
  points.push_back(pt(p_indiceDeb));
  int courant = p_indiceDeb;
  for (int pas = 0; courant != p_indiceFin && pas < Count(); ++pas) {
    points.push_back(p_sensCroissant ? Point_suivant(courant, p_sauteFin) : Point_precedent(courant, p_sauteFin));
  }
  return t_polygone_2d(std::move(points));
}

// Adds the first point again without checking whether the ring is already closed, so call it once.
// A single point is left alone.
void t_polygone_2d::fermer() {
  if (Count() > 1) Ajouter(pt(0));
  invalider();
}

void t_polygone_2d::Deplacer(const t_vect2& p_vecteur) {
  for (t_vect2& p : items_) {
    p.x += p_vecteur.x;
    p.y += p_vecteur.y;
  }
  // Moving the points changes both centroids and the integral, which depends on the distance to
  // the x axis.
  invalider();
}

// Turns the points about p_centre by the angle from p_A to p_B as seen from it; how far those two
// lie from the centre does not matter. With centre (0,0), A (1,0) and B (0,1), the point (2,0) has
// r = 2 and phi = 90 degrees, and lands on (0,2).
void t_polygone_2d::PivoterVers(const t_vect2& p_centre, const t_vect2& p_A, const t_vect2& p_B) {
  if (Count() == 0) return;
  const ext w = angleVecteurs2d(difference2d(p_centre, p_A), difference2d(p_centre, p_B));
  for (t_vect2& p : items_) {
    const t_vect2 rayon = difference2d(p_centre, p);
    const ext r = normeVect2(rayon);
    const ext phi = angleVecteurs2d({1.0f, 0.0f}, rayon) + w;
    p = reduire(p_centre.x + r * std::cos(phi), p_centre.y + r * std::sin(phi));
  }
  invalider();
}

// ---------------------------------------------------------------------------
// Side and circle

bool t_polygone_2d::EstADroite(const t_vect2& p_point) const {
  exigerPoints(2, "EstADroite");
  const int dernierSegment = Count() - 2;
  if (dernierSegment == 0) return distanceSigneePointDroite2d(p_point, pt(0), pt(1)) >= 0.0f;
  struct Segment {
    float d, a, L;
  };
  const auto mesurer = [&](int s) {
    return Segment{distanceSigneePointDroite2d(p_point, pt(s), pt(s + 1)),
                   abscisseProjetee2d(p_point, pt(s), pt(s + 1)), distance2d(pt(s), pt(s + 1))};
  };
  const Segment premier = mesurer(0);
  Segment p = premier;
  for (int c = 1; c <= dernierSegment; ++c) {
    const Segment courant = mesurer(c);
    if (0.0f <= p.a && p.a <= p.L) return p.d >= 0.0f;
    if (0.0f <= courant.a && courant.a <= courant.L) return courant.d >= 0.0f;
    // The point lies in the wedge outside a corner, past one segment and before the next, so both
    // must agree. For (0,0), (2,0), (2,2), the point (3,-1) projects at 3 on a length of 2, then
    // at -1.
    if (p.a > p.L && courant.a <= 0.0f) return p.d >= 0.0f && courant.d >= 0.0f;
    p = courant;
  }
  // No span matched: a point before the start is judged by the first segment, otherwise p now
  // holds the last one.
  if (premier.a >= 0.0f) return p.d >= 0.0f;
  return premier.d >= 0.0f;
}

// Gives the first crossing in point order. p_point is (0,0) when the result is false, so test the
// result before using it.
bool t_polygone_2d::IntersectionCercle(const t_vect2& p_centre, t_vect2& p_point, float p_rayon) const {
  p_point = {0.0f, 0.0f};
  const ext r2 = ext(p_rayon) * p_rayon;
  for (int i = 0; i + 1 < Count(); ++i) {
    const t_vect2& A = pt(i);
    const t_vect2& B = pt(i + 1);
    const ext ax = ext(A.x) - p_centre.x, ay = ext(A.y) - p_centre.y;
    const ext bx = ext(B.x) - p_centre.x, by = ext(B.y) - p_centre.y;
    const ext da = ax * ax + ay * ay;
    const ext db = bx * bx + by * by;
    // Only a segment with its ends on different sides of the circle is solved; an end lying
    // exactly on it pairs with either side.
    if (!((da <= r2 && db > r2) || (da >= r2 && db < r2))) continue;
    // The ends differ (one inside, one outside), so k > 0.
    const ext dx = ext(B.x) - A.x, dy = ext(B.y) - A.y;
    const ext g = 2 * (ax * dx + ay * dy);
    const ext k = dx * dx + dy * dy;
    const ext disc = g * g - 4 * k * (da - r2);
    if (disc < 0) return false;
    const ext t1 = (-g - std::sqrt(disc)) / (2 * k);
    const ext t2 = (-g + std::sqrt(disc)) / (2 * k);
    // Coming from outside, the smaller root is the entry; going out, it is negative and the larger
    // one applies. For radius 5 about the origin, from (3,0) to (9,0): g = 36, k = 36, disc =
    // 3600, t1 = -4/3, t2 = 1/3, giving (5,0).
    const ext t = (0 <= t1 && t1 <= 1) ? t1 : t2;
    p_point = interpolerEtendu(A, B, t);
    return true;
  }
  return false;
}

// Samples the middle point, the second and the last but one, and checks that each projects between
// the ends of the chord. False is conclusive for the sampled point; true says nothing about the
// others.
bool t_polygone_2d::QuickTestPolyBijectif() const {
  const int n = Count();
  if (n <= 2) return true;
  const t_vect2 A = pt(0);
  const t_vect2 B = pt(n - 1);
  const auto passe = [&](const t_vect2& P) {
    return produitScalaire(difference2d(A, P), difference2d(A, B)) >= 0 &&
           produitScalaire(difference2d(B, P), difference2d(B, A)) >= 0;
  };
  // Under the default rounding mode halves go to the even index: 4 points give 1.5 and index 2, 6
  // points give 2.5 and index 2.
  const int milieu = static_cast<int>(std::nearbyint((n - 1) / 2.0));
  if (!passe(pt(milieu))) return false;
  if (n > 3) return passe(pt(1)) && passe(pt(n - 2));
  return true;
}

// ---------------------------------------------------------------------------
// Section profile

bool t_mesuresProfil::finies() const {
  for (const float v : {Front, Draft, Camber, Back, Entry, Exit, camber50}) {
    if (!fini(v)) return false;
  }
  return true;
}

void t_mesuresProfil::sortir(float& p_Front, float& p_Draft, float& p_Camber, float& p_Back, float& p_Entry,
                             float& p_Exit, float& p_camber50) const {
  p_Front = Front;
  p_Draft = Draft;
  p_Camber = Camber;
  p_Back = Back;
  p_Entry = Entry;
  p_Exit = Exit;
  p_camber50 = camber50;
}

// On failure the seven outputs are still written, with the values of a default t_mesuresProfil, so
// the return value alone tells whether they were measured.
bool t_polygone_2d::SortirValeurPrecise(float& p_Front, float& p_Draft, float& p_Camber, float& p_Back,
                                        float& p_Entry, float& p_Exit, float& p_camber50) const {
  const std::optional<t_mesuresProfil> m = MesurerProfil();
  m.value_or(t_mesuresProfil{}).sortir(p_Front, p_Draft, p_Camber, p_Back, p_Entry, p_Exit, p_camber50);
  return m.has_value();
}

// Measures depth and position as fractions of the chord. For (0,0), (4,2), (10,0): Draft is 0.4,
// Camber 0.2 in size, Front is read at 0.2 and Back at 0.7, both 0.5 of the Camber, and camber50
// is about 0.167 in size.
std::optional<t_mesuresProfil> t_polygone_2d::MesurerProfil() const {
  if (Count() == 0) return std::nullopt;
  const t_vect2 A = pt(0);
  const t_vect2 corde = difference2d(A, pt(Count() - 1));
  t_vect2 u = corde;
  const float L = normerVect2(u);
  // Also turns away a single point or a closed ring, whose chord is zero. Past this line there are
  // at least two points, which the reads of pt(1) and pt(Count() - 2) rely on.
  if (!fini(L) || L <= 1e-15f) return std::nullopt;

  const auto creux = [&](const t_vect2& P) { return determinant2d(u, difference2d(A, P)) / L; };
  const auto position = [&](const t_vect2& P) { return produitScalaire2d(u, difference2d(A, P)) / L; };

  int iCreux = 0;
  float creuxMax = std::fabs(creux(pt(0)));
  for (int i = 1; i < Count(); ++i) {
    const float k = std::fabs(creux(pt(i)));
    // Depths are compared by size, so either side of the chord will do, and the first of equal
    // depths wins. Camber is then read again with its sign.
    if (k > creuxMax) {
      creuxMax = k;
      iCreux = i;
    }
  }
  t_mesuresProfil m;
  m.Camber = creux(pt(iCreux));
  m.Draft = position(pt(iCreux));
  // Front and Back are ratios to Camber; on an almost flat section they would be mostly rounding
  // noise, so they keep their defaults.
  if (std::fabs(m.Camber) >= 1e-5f) {
    m.Front = creux(PointaPos(m.Draft / 2.0f, true)) / m.Camber;
    m.Back = creux(PointaPos(m.Draft + (1.0f - m.Draft) / 2.0f, true)) / m.Camber;
  }
  // Plus or minus 1, so that Entry and Exit do not change sign when the same section is mirrored
  // across its chord. A flat section takes 1 to avoid 0 / 0.
  const float signe = std::fabs(m.Camber) < 1e-10f ? 1.0f : m.Camber / std::fabs(m.Camber);
  const t_vect2 B = pt(Count() - 1);
  m.Entry = static_cast<float>(angleVecteurs2d(corde, difference2d(A, pt(1))) * kRadEnDeg / signe);
  m.Exit =
      static_cast<float>(angleVecteurs2d(difference2d(B, pt(Count() - 2)), difference2d(B, A)) * kRadEnDeg / signe);
  // At mid-chord, a fraction of the chord like every other position here.
  m.camber50 = creux(PointaPos(0.5f, true));

  // One infinite or undefined value discards the whole set, so a returned result has all seven
  // measures finite.
  if (!m.finies()) return std::nullopt;
  return m;
}
