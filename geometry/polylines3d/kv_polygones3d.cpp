/*
 * Measures, samples, cleans, cuts, transforms, resamples and exports a polyline of 3D points, and
 * finds where it crosses a plane. Most computations widen the points to ext and round back once
 * through reduire or interpolerEtendu. The position methods walk the segments while adding up
 * lengths, or projections on the chord, and interpolate in the segment that holds the target.
 * Fragments by fraction rest on PointaRel, and the two resamplings by developed length share
 * pointsADeveloppes. The centre of area is kept in f_Barycentre, with f_Barycentre_ok telling
 * whether it has been computed.
 */
#include "geometry/polylines3d/kv_polygones3d.h"

#include "geometry/text/TextTools.h"
#include "geometry/matrices/Transform44.h"
#include "geometry/vectors/VectEtendu.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/files/SafeSave.h"

#include <cmath>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using E3 = t_vect3_etendu;

E3 vers(const t_vect3& a, const t_vect3& b) { return etendre(b) - etendre(a); }

// P + d*unit(Q - P): a zero-length segment gives P.
t_vect3 avancer(const t_vect3& P, const t_vect3& Q, ext d) {
  return reduire(etendre(P) + d * normerEtendu(vers(P, Q)));
}

// Nearest point, the first on ties; -1 for no point.
int indicePlusProche(const std::vector<t_vect3>& pts, const t_vect3& P) {
  int meilleur = -1;
  ext dMin = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const ext d = produitScalaireEtendu(vers(P, pts[i]), vers(P, pts[i]));
    // The first point is taken whatever its distance, so a list that is not empty gives a valid
    // index without any starting bound.
    if (meilleur < 0 || d < dMin) dMin = d, meilleur = static_cast<int>(i);
  }
  return meilleur;
}

// Points at the developed lengths `cibles` (increasing) along pts, walking
// forward once. A target beyond the end gives nothing when `rienApresFin`,
// the last point otherwise.
void pointsADeveloppes(const std::vector<t_vect3>& pts, const std::vector<float>& cibles, bool rienApresFin,
                       std::vector<t_vect3>& sortie) {
  const int n = static_cast<int>(pts.size());
  int j = 0;
  // s is the developed length at pts[j]. Neither is rewound between targets, which is why these
  // must increase. With segments of 3 and 4, target 2 stays on the first segment; target 5 moves
  // on to s = 3 and advances 2 along the second.
  float s = 0.0f;
  for (const float cible : cibles) {
    while (j < n - 1) {
      const float a = distance3d(pts[j], pts[j + 1]);
      if (s + a >= cible) break;
      s += a;
      ++j;
    }
    // j reaches the last point when the summed lengths fall short of the target, which float
    // rounding can cause even for a target meant to be the end itself.
    if (j < n - 1) {
      sortie.push_back(avancer(pts[j], pts[j + 1], ext(cible) - s));
    } else if (!rienApresFin) {
      sortie.push_back(pts.back());
    }
  }
}

std::string texte3dp(const std::vector<t_vect3>& pts) {
  std::string texte;
  for (const t_vect3& p : pts) {
    texte += formaterReelScientifiqueDefaut(p.x);
    texte += '\t';
    texte += formaterReelScientifiqueDefaut(p.y);
    texte += '\t';
    texte += formaterReelScientifiqueDefaut(p.z);
    texte += "\r\n";
  }
  return texte;
}

// The numbers 1 to n on one line, with no space after the last: 3 gives "1 2 3".
std::string texte3dm(int n) {
  std::string texte;
  for (int i = 1; i <= n; ++i) {
    if (i > 1) texte += ' ';
    texte += std::to_string(i);
  }
  return texte;
}

std::filesystem::path avecExtension(const std::filesystem::path& racine, const char* extension) {
  std::filesystem::path p = racine;
  // Appends to the whole name instead of replacing an extension, so a root such as "part.a"
  // becomes "part.a.3dp".
  p += extension;
  return p;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

t_polygone_3d::t_polygone_3d(const t_polygone_3d& p_source) : t_liste_vect3(p_source) {}

t_polygone_3d::t_polygone_3d(const t_liste_vect3& p_source) : t_liste_vect3(p_source) {}

t_polygone_3d& t_polygone_3d::operator=(const t_polygone_3d& p_source) {
  if (this != &p_source) {
    transfererFrom(p_source);
    // The cached centre belongs to the former points; if kept, BaryCentre would go on returning it
    // for the new ones.
    f_Barycentre = {};
    f_Barycentre_ok = false;
  }
  return *this;
}

// ---------------------------------------------------------------------------
// Measures

t_vect3 t_polygone_3d::BaryCentre() const {
  if (f_Barycentre_ok) return f_Barycentre;
  ext total = 0;
  E3 somme;
  // A fan of triangles from the first point, each centre weighted by its area. The areas come from
  // the three side lengths by Heron's formula, so they carry no sign.
  for (int k = 1; k + 1 < Count(); ++k) {
    const t_vect3& A = items_[0];
    const t_vect3& B = items_[k];
    const t_vect3& C = items_[k + 1];
    const ext a = normeEtendue(vers(A, B));
    const ext b = normeEtendue(vers(B, C));
    const ext c = normeEtendue(vers(C, A));
    const ext s = (a + b + c) / 2;
    // Rounding can make a flat triangle's product slightly negative.
    const ext produit = s * (s - a) * (s - b) * (s - c);
    const ext aire = produit > 0 ? std::sqrt(produit) : 0;
    const E3 centre = (ext(1) / 3) * (etendre(A) + etendre(B) + etendre(C));
    somme = somme + aire * centre;
    total += aire;
  }
  if (total > 0) {
    const t_vect3 g = reduire((1 / total) * somme);
    if (fini(g)) f_Barycentre = g;
  }
  // Set even when there is no area or the centre is not finite, so such a polygon is not computed
  // again at each call.
  f_Barycentre_ok = true;
  return f_Barycentre;
}

t_vect3 t_polygone_3d::BaryPoints() const {
  if (items_.empty()) return {};
  E3 somme;
  for (const t_vect3& p : items_) somme = somme + etendre(p);
  return reduire((ext(1) / Count()) * somme);
}

float t_polygone_3d::longueur_dev() const {
  float s = 0.0f;
  // No segment is added from the last point back to the first: a closed outline counts in full
  // only if its first point is repeated at the end.
  for (int i = 0; i + 1 < Count(); ++i) s += distance3d(items_[i], items_[i + 1]);
  return s;
}

float t_polygone_3d::longueur_corde() const {
  return Count() < 2 ? 0.0f : distance3d(items_.front(), items_.back());
}

float t_polygone_3d::Longueur_Dev_jusqua_Point(const t_vect3& p_Pt) const {
  const int n = Count();
  if (n < 2) return 0.0f;
  // The length is summed up to the nearest vertex, then corrected by the projection of p_Pt on the
  // segment leaving it. For vertices at x = 0, 3 and 7 and a point at x = 2, the nearest is 3 and
  // the projection -1, giving 2.
  const int b = indicePlusProche(items_, p_Pt);
  float D = 0.0f;
  for (int i = 0; i < b; ++i) D += distance3d(items_[i], items_[i + 1]);
  int depart = b;
  if (b == n - 1) {
    depart = b - 1;
    // No segment leaves the last vertex, so the projection is measured from the start of the last
    // segment, whose length must come off the sum.
    D -= distance3d(items_[b - 1], items_[b]);
  }
  const E3 u = normerEtendu(vers(items_[depart], items_[depart + 1]));
  return static_cast<float>(D + produitScalaireEtendu(vers(items_[depart], p_Pt), u));
}

int t_polygone_3d::iPointCreuxMax() const {
  const int n = Count();
  if (n < 3) return 0;
  const E3 c = vers(items_.front(), items_.back());
  int resultat = 0;
  ext meilleure = 0;
  for (int k = 1; k <= n - 2; ++k) {
    const E3 v = vers(items_.front(), items_[k]);
    // The cross product's length is the distance to the chord line times the chord length. That
    // factor is the same for every point, so comparing squares finds the farthest one without
    // dividing. When all points are aligned or the ends coincide, the result stays 0.
    const E3 x{c.y * v.z - c.z * v.y, c.z * v.x - c.x * v.z, c.x * v.y - c.y * v.x};
    const ext d = produitScalaireEtendu(x, x);
    if (d > meilleure) meilleure = d, resultat = k;
  }
  return resultat;
}

// ---------------------------------------------------------------------------
// Positions

t_vect3 t_polygone_3d::PointaPos(float p_pos, bool p_posRelative) const {
  const int n = Count();
  if (n == 0) return {};
  const t_vect3& P0 = items_.front();
  const E3 c = vers(P0, items_.back());
  const ext L = normeEtendue(c);
  if (n == 1 || !(L > 0)) return P0;
  const E3 u = (1 / L) * c;
  const ext t = p_posRelative ? ext(p_pos) * L : ext(p_pos);
  // Position of vertex i projected on the chord, measured from the first point.
  const auto q = [&](int i) { return produitScalaireEtendu(u, vers(P0, items_[i])); };

  // i stops at the first vertex projecting beyond t, or at the last. For projections 0, 3, 8 and
  // 10 and t = 4, that is the vertex at 8, with fraction (4 - 3) / (8 - 3) = 0.2. A target past
  // the chord uses the last segment with a fraction above 1.
  int i = 1;
  while (i < n - 1 && !(q(i) > t)) ++i;
  if (q(i) == q(i - 1)) {
    // The segment adds nothing along the chord: take the nearest one that
    // does (after it when the target lies before the start, else before it).
    // The chord has a length, so one exists.
    int j = i;
    if (i == 1 && q(1) > t) {
      while (j < n - 1 && q(j) == q(j - 1)) ++j;
    } else {
      while (j > 1 && q(j) == q(j - 1)) --j;
    }
    // Keeps the division below from having a zero divisor.
    if (q(j) == q(j - 1)) return P0;
    i = j;
  }
  const ext f = (t - q(i - 1)) / (q(i) - q(i - 1));
  return interpolerEtendu(items_[i - 1], items_[i], f);
}

t_vect3 t_polygone_3d::PointaDev(float p_distDev, int& pv_idPtAv, bool p_limitMin, bool p_limitMax) const {
  const int n = Count();
  pv_idPtAv = 0;
  if (n == 0) return {};
  if (n == 1 || (p_distDev <= 0.0f && p_limitMin)) return items_.front();
  float s = 0.0f;
  for (int i = 0; i < n - 1; ++i) {
    const float a = distance3d(items_[i], items_[i + 1]);
    // A segment of no length gets fraction 0 instead of a division by zero.
    const ext f = a > 0.0f ? (ext(p_distDev) - s) / a : 0;
    if (s + a >= p_distDev) {
      pv_idPtAv = i;
      return interpolerEtendu(items_[i], items_[i + 1], f);
    }
    if (i == n - 2) {
      pv_idPtAv = n - 2;
      // Without the limit, the last segment receives a fraction above 1: with lengths 3 and 4 and
      // a distance of 9, it is (9 - 3) / 4 = 1.5. Likewise, a negative distance without p_limitMin
      // gives a negative fraction on the first segment.
      return p_limitMax ? items_.back() : interpolerEtendu(items_[i], items_[i + 1], f);
    }
    s += a;
  }
  return items_.back();  // not reached: the last segment returns
}

t_vect3 t_polygone_3d::PointaDev(float p_distDev, bool p_limitMin, bool p_limitMax) const {
  int indice = 0;
  return PointaDev(p_distDev, indice, p_limitMin, p_limitMax);
}

t_vect3 t_polygone_3d::PointaRel(float p_pourcent, int& p_indicePointAvt) const {
  p_indicePointAvt = -1;
  const int n = Count();
  if (n == 0) return {};
  if (n == 1) return items_.front();
  // p_pourcent is a fraction of the whole length: 0.5 is halfway, not 50.
  const float cible = longueur_dev() * p_pourcent;
  float s = 0.0f;
  for (int i = 0; i < n - 1; ++i) {
    const float a = distance3d(items_[i], items_[i + 1]);
    if (s + a >= cible) {
      p_indicePointAvt = i;
      return interpolerEtendu(items_[i], items_[i + 1], a > 0.0f ? (ext(cible) - s) / a : 0);
    }
    s += a;
  }
  // Reached when the fraction exceeds 1 or rounding leaves the sum short of the target. The index
  // is then the last vertex, not a segment start.
  p_indicePointAvt = n - 1;
  return items_.back();
}

t_vect3 t_polygone_3d::PointaRel(float p_pourcent) const {
  int indice = -1;
  return PointaRel(p_pourcent, indice);
}

// Steps round the list: after the last index comes 0, and passing -1 starts at the first point.
// The index is written after the element is read, so a read that throws leaves it unchanged.
t_vect3 t_polygone_3d::Point_suivant(int& pv_indice) const {
  int i = pv_indice + 1;
  if (i > Count() - 1) i = 0;
  const t_vect3 p = GET_element(i);
  pv_indice = i;
  return p;
}

t_vect3 t_polygone_3d::Point_precedent(int& pv_indice) const {
  int i = pv_indice - 1;
  // Stepping back from index 0 leads to the last point.
  if (i < 0) i = Count() - 1;
  const t_vect3 p = GET_element(i);
  pv_indice = i;
  return p;
}

t_vect3 t_polygone_3d::calculTengente(int p_indice) const {
  const int n = Count();
  if (p_indice < 0 || p_indice >= n) kv_detail::erreurIndice(p_indice, n);
  if (n == 1) return {};
  // The vector joins the two neighbours; at the ends, where one is missing, it uses the end point
  // itself. It is not normalised, so its length depends on the spacing of the points.
  int a = p_indice - 1, b = p_indice + 1;
  if (p_indice == 0) {
    a = 0;
    b = 1;
  } else if (p_indice == n - 1) {
    b = p_indice;
  }
  return reduire(vers(items_[a], items_[b]));
}

// ---------------------------------------------------------------------------
// Inside test

bool t_polygone_3d::est_interieur(const t_vect3& p_M) const {
  bool dedans = false;
  const int n = Count();
  // Counts the edges crossed to the right of p_M in the xy plane; z plays no part. j trails i and
  // starts on the last point, so the closing edge is included without a repeated first point.
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const t_vect3& Pi = items_[i];
    const t_vect3& Pj = items_[j];
    // Each edge holds its lower y but not its upper one, so a crossing at a shared vertex is not
    // counted twice. Horizontal edges fail both tests, which keeps the divisor below from being
    // zero.
    if (!((Pi.y <= p_M.y && p_M.y < Pj.y) || (Pj.y <= p_M.y && p_M.y < Pi.y))) continue;
    const ext x = Pi.x + (ext(p_M.y) - Pi.y) * (ext(Pj.x) - Pi.x) / (ext(Pj.y) - Pi.y);
    if (x > p_M.x) dedans = !dedans;
  }
  return dedans;
}

// ---------------------------------------------------------------------------
// Cleaning and closing

void t_polygone_3d::retirer_doublons() {
  // The first point is not compared, so a closing point equal to it survives. Copies of later
  // points are removed wherever they lie, not just side by side.
  for (int r = 1; r < Count() - 1; ++r) {
    // Going backwards, an erasure shifts only points already examined.
    for (int k = Count() - 1; k > r; --k) {
      if (egaliteVect3(items_[k], items_[r])) items_.erase(items_.begin() + k);
    }
  }
}

void t_polygone_3d::retirer_doublons_seuil(float p_seuilCarre) {
  int i = 0;
  while (i < Count() - 1) {
    // After an erasure i stays, so the next point is compared with the one kept. With a threshold
    // of 1 and points at 0, 0.6 and 1.2, the second goes (0.36) and the third stays (1.44).
    if (distance3dCarre(items_[i], items_[i + 1]) < p_seuilCarre) {
      items_.erase(items_.begin() + i + 1);
    } else {
      ++i;
    }
  }
}

void t_polygone_3d::fermer() {
  if (Count() > 1) items_.push_back(items_.front());
}

// ---------------------------------------------------------------------------
// Fragments

t_polygone_3d t_polygone_3d::fragment(int p_indiceDeb, int p_indiceFin) const {
  const int n = Count();
  t_polygone_3d resultat;
  if (p_indiceFin >= p_indiceDeb) {
    if (p_indiceDeb < 0) kv_detail::erreurIndice(p_indiceDeb, n);
    if (p_indiceFin >= n) kv_detail::erreurIndice(p_indiceFin, n);
    // Both ends are included here, hence the + 1.
    resultat.items_.assign(items_.begin() + p_indiceDeb, items_.begin() + p_indiceFin + 1);
    return resultat;
  }
  // Round a closed polygon, skipping its closing point: the end must be one
  // of the points walked, or the walk would never stop.
  if (p_indiceDeb < 0) kv_detail::erreurIndice(p_indiceDeb, n);
  if (p_indiceFin < 0 || p_indiceFin >= n - 1) kv_detail::erreurIndice(p_indiceFin, n);
  // On a closed polygon the closing point is the same place as point 0, so a start there begins at
  // 0.
  int i = p_indiceDeb >= n - 1 ? 0 : p_indiceDeb;
  do {
    resultat.items_.push_back(items_[i]);
    if (++i >= n - 1) i = 0;
  } while (i != p_indiceFin);
  return resultat;
}

t_polygone_3d t_polygone_3d::fragmentPourcentage(float l_pourcentDeb, float l_pourcentFin) const {
  if (Count() < 2) return *this;
  int ia = -1, ib = -1;
  const t_vect3 A = PointaRel(l_pourcentDeb, ia);
  const t_vect3 B = PointaRel(l_pourcentFin, ib);
  t_polygone_3d resultat;
  resultat.items_.push_back(A);
  // Vertices ia + 1 to ib lie between the two cut points. For points at x = 0, 4 and 10, fractions
  // 0.2 and 0.7 cut at 2 and 7, giving 2, 4, 7.
  for (int k = ia + 1; k <= ib; ++k) {
    // A cut exactly on a vertex is reported on the segment ending there, so that vertex comes next
    // and would double A.
    if (k == ia + 1 && egaliteVect3(items_[k], A)) continue;
    resultat.items_.push_back(items_[k]);
  }
  if (!egaliteVect3(items_[ib], B)) resultat.items_.push_back(B);
  return resultat;
}

// ---------------------------------------------------------------------------
// Transforms

void t_polygone_3d::translate(const t_vect3& p_vect) {
  for (t_vect3& p : items_) p = reduire(etendre(p) + etendre(p_vect));
}

void t_polygone_3d::rotate(float p_angle, const t_vect3& p_axe) {
  if (!std::isfinite(p_angle)) throw std::invalid_argument("rotate: the angle is not a finite number");
  // Copied because normerVect3 normalises its argument in place.
  t_vect3 axe = p_axe;
  // A null axis would give a matrix that shrinks every point.
  if (!(normerVect3(axe) > 0.0f) || !fini(axe)) throw std::invalid_argument("rotate: the axis has no direction");
  const t_mat44 m = matriceRotationAxe(axe, p_angle);
  for (t_vect3& p : items_) p = transformerPoint3d(m, p);
}

void t_polygone_3d::rotation_90(bool p_sens) {
  // Fewer than two points give a zero chord, so they end in the same exception as a polyline whose
  // ends coincide.
  const t_vect3 corde = Count() < 2 ? t_vect3{} : difference3d(items_.front(), items_.back());
  if (!(normeVect3(corde) > 0.0f)) throw std::invalid_argument("rotation_90: the chord has no length");
  rotate(p_sens ? 1.5707964f : -1.5707964f, corde);
}

// ---------------------------------------------------------------------------
// Files

void t_polygone_3d::exportTo3dp3dmFiles(const std::filesystem::path& p_RacineFileName) const {
  // Every point is checked before the first save, so a point that is not finite leaves both files
  // untouched.
  for (int i = 0; i < Count(); ++i) {
    if (!fini(items_[i])) {
      throw std::invalid_argument("exportTo3dp3dmFiles: point " + std::to_string(i) + " is not finite");
    }
  }
  saveFileSafely(avecExtension(p_RacineFileName, ".3dp"), texte3dp(items_));
  saveFileSafely(avecExtension(p_RacineFileName, ".3dm"), texte3dm(Count()));
}

// ---------------------------------------------------------------------------
// Resampling

void t_polygone_3d::ReEchantillonerSuivantCorde(const t_liste_reels& p_repartition, bool p_ExtendOutOfCurve) {
  // Checked before the points are emptied below, so a refused fraction leaves the polyline as it
  // was.
  for (const float r : p_repartition) {
    if (!std::isfinite(r)) throw std::invalid_argument("ReEchantillonerSuivantCorde: a fraction is not finite");
  }
  const std::vector<t_vect3> copie = items_;
  vider();
  const int n = static_cast<int>(copie.size());
  if (n == 0) return;
  if (n == 1) {
    items_.assign(static_cast<std::size_t>(p_repartition.Count()), copie[0]);
    return;
  }
  const t_vect3 c = difference3d(copie.front(), copie.back());
  const float L = normeVect3(c);
  const auto abscisse = [&](int k) {
    return distance3d(copie.front(), projectionPointDroite3d(copie[k], copie.front(), c));
  };

  int i = 1;
  float qPrec = 0.0f;
  for (const float r : p_repartition) {
    float t = r * L;
    // Without extension the targets are held between the two ends of the chord.
    if (!p_ExtendOutOfCurve) t = t < 0.0f ? 0.0f : (t > L ? L : t);
    float q = 0.0f;
    for (;;) {
      q = abscisse(i);
      ++i;
      // Leaving before qPrec is updated keeps it at the vertex before the segment found. For
      // positions 0, 4 and 10 and a target of 7, the loop ends with qPrec 4 and q 10, so f is 0.5.
      if (q > t || i > n - 1) break;
      qPrec = q;
    }
    const int b = i - 1;
    // When the segment hardly advances along the chord, or goes back, its end vertex is taken
    // instead of dividing by a tiny or negative gap.
    ext f = q - qPrec < 1e-7f ? 1 : (ext(t) - qPrec) / (ext(q) - qPrec);
    if (!p_ExtendOutOfCurve && t > q) f = 1;
    items_.push_back(interpolerEtendu(copie[b - 1], copie[b], f));
    i = b;  // the next target starts on the same segment
  }
}

void t_polygone_3d::ReEchantillonerSuivantLongueurDev(int p_nbPts, t_polygone_3d& p_dest) const {
  // p_dest is left as it stands here; otherwise the new points are added after those it already
  // holds.
  if (Count() < 2 || p_nbPts < 1) return;
  std::vector<t_vect3> nouveaux;
  // One point has no interval, and the step below would divide by zero.
  if (p_nbPts == 1) {
    nouveaux.push_back(items_.front());
  } else {
    const float pas = longueur_dev() / static_cast<float>(p_nbPts - 1);
    std::vector<float> cibles;
    for (int k = 0; k < p_nbPts; ++k) cibles.push_back(pas * static_cast<float>(k));
    // With false, a last target pushed past the end by rounding still yields the last point, so
    // exactly p_nbPts points come out.
    pointsADeveloppes(items_, cibles, false, nouveaux);
  }
  // Computed first, so p_dest may be this polyline.
  for (const t_vect3& p : nouveaux) p_dest.ajouter(p);
}

void t_polygone_3d::RepartirPoints(int n) {
  if (Count() == 0) return;
  if (Count() == 1) {
    if (n > 1) items_.resize(static_cast<std::size_t>(n), items_.front());
    return;
  }
  const float dev = longueur_dev();
  std::vector<float> cibles;
  // Interior targets only, since both ends are copied exactly: 5 points over a length of 8 give 2,
  // 4 and 6. With n of 2 or less there are none, and just the two ends remain.
  for (int k = 1; k <= n - 2; ++k) cibles.push_back(static_cast<float>(k) * dev / static_cast<float>(n - 1));
  std::vector<t_vect3> nouveaux{items_.front()};
  // With true, a target rounded past the end adds nothing, because the last point is appended
  // next.
  pointsADeveloppes(items_, cibles, true, nouveaux);
  nouveaux.push_back(items_.back());
  vider();
  items_ = std::move(nouveaux);
}

// ---------------------------------------------------------------------------
// Plane intersections

bool t_polygone_3d::IntersectionPlan(const t_vect3& p_ref, t_res_idpoly3d& res, float a, float b, float c,
                                     float d) const {
  const E3 normale{a, b, c};
  res.nombre = 0;
  // Stops once two distinct crossings are held; later ones are not looked for.
  for (int i = 1; i < Count() && res.nombre < 2; ++i) {
    const E3 f = vers(items_[i - 1], items_[i]);
    const ext den = produitScalaireEtendu(normale, f);
    if (std::abs(den) <= 1e-5L) continue;  // parallel to the plane
    // For the plane x = 2, that is a = 1 and d = -2, and a segment from x = 0 to x = 8, this gives
    // 2 / 8 = 0.25.
    const ext t = -(produitScalaireEtendu(normale, etendre(items_[i - 1])) + d) / den;
    if (!(t >= 0 && t <= 1)) continue;
    const auto k = static_cast<std::size_t>(res.nombre);
    res.point[k] = interpolerEtendu(items_[i - 1], items_[i], t);
    res.indice[k] = i - 1;
    ++res.nombre;
    res.position = 0.0f;
    // A crossing at a vertex is met again by the next segment.
    if (res.nombre == 2 && egaliteVect3(res.point[1], res.point[0])) --res.nombre;
  }
  // A single crossing still stays in res, with nombre at 1, though the result is false.
  if (res.nombre != 2) {
    res.inter_Ok = false;
    return false;
  }
  // Orders the crossings so that going from the first to the second does not run against p_ref;
  // the indices must be swapped with their points.
  if (produitScalaireEtendu(normerEtendu(vers(res.point[0], res.point[1])), normerEtendu(etendre(p_ref))) < 0) {
    std::swap(res.point[0], res.point[1]);
    std::swap(res.indice[0], res.indice[1]);
  }
  res.inter_Ok = !egaliteVect3(res.point[0], res.point[1]);
  return res.inter_Ok;
}

bool t_polygone_3d::IntersectionPlanVecteurs(const t_vect3& P, const t_vect3& U, const t_vect3& V,
                                             t_res_idpoly3d& res) const {
  t_vect3 u = U, v = V;
  normerVect3(u);
  normerVect3(v);
  // The plane holds P and both directions, so its normal is their cross product and its constant
  // is minus the normal's product with P. The crossings are ordered along U.
  const t_vect3 n = produitVectoriel3d(u, v);
  return IntersectionPlan(u, res, n.x, n.y, n.z, -produitScalaire3d(n, P));
}

bool t_polygone_3d::IntersectionPlanNormale(const t_vect3& P, const t_vect3& N, t_res_idpoly3d& res) const {
  t_vect3 n = N;
  normerVect3(n);
  // With no direction in the plane to follow, the crossings are ordered towards increasing z.
  return IntersectionPlan({0.0f, 0.0f, 1.0f}, res, n.x, n.y, n.z, -produitScalaire3d(n, P));
}

// ---------------------------------------------------------------------------
// Free functions

void pointsExtremesSelonPlan(const t_liste_vect3& p_points, t_vect3& p_ptMin, t_vect3& p_ptMax, float& p_max,
                             float& p_min, float a, float b, float c, float d) {
  const E3 normale{a, b, c};
  const ext longueur = normeEtendue(normale);
  // Thrown before any output is written, as the division below needs a usable length.
  if (!(longueur > 0) || !std::isfinite(longueur)) {
    throw std::invalid_argument("pointsExtremesSelonPlan: the plane has no normal");
  }
  for (const t_vect3& p : p_points) {
    const float dist = static_cast<float>((produitScalaireEtendu(normale, etendre(p)) + d) / longueur);
    // p_min and p_max are starting bounds set by the caller: a point is kept only if it lies
    // strictly beyond them, so several lists can be scanned in turn. Distances are signed: normal
    // (0, 0, 2), d = -4 and z = 5 give (10 - 4) / 2 = 3.
    if (dist < p_min) {
      p_min = dist;
      p_ptMin = p;
    }
    if (dist > p_max) {
      p_max = dist;
      p_ptMax = p;
    }
  }
}

int intersectionDroitePolygone3d(const t_polygone_3d& polygon, const t_vect2& D, const t_vect2& A, t_vect3& first,
                                 t_vect3& second) {
  // The span views the polygon's own points, so none are copied.
  return intersectionDroitePolygone3d(std::span<const t_vect3>(polygon.begin(), polygon.end()), D, A, first, second);
}
