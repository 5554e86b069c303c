// Positions, nearest points and measures of t_polygone_2d.

#include "geometry/polylines/kv_polygones2d.h"

#include "geometry/vectors/VectEtendu.h"
#include "geometry/vectors/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

// Signed area between the segment a b and the x axis.
ext aireSegment(const t_vect2& a, const t_vect2& b) { return (ext(b.x) - a.x) * (ext(a.y) + b.y) / 2; }

}  // namespace

// ---------------------------------------------------------------------------
// Nearest, farthest, leftmost

int t_polygone_2d::trouveIndicePointPlusProche(const t_vect2& p_point) const {
  // -1 stands for no point found: it is what an empty polyline returns, and also one whose squared
  // distances all reach 1e20. The strict comparison below keeps the lowest index on ties.
  int resultat = -1;
  float meilleure = 1e20f;
  for (int i = 0; i < Count(); ++i) {
    const float d = distance2dCarre(pt(i), p_point);
    if (d < meilleure) {
      meilleure = d;
      resultat = i;
    }
  }
  return resultat;
}

int t_polygone_2d::trouveIndicePointPlusLoin(const t_vect2& p_point) const {
  int resultat = -1;
  // Starting from zero with a strict comparison means that a point lying exactly on p_point cannot
  // win. If every vertex coincides with it, the result is -1, as for an empty polyline.
  float meilleure = 0.0f;
  for (int i = 0; i < Count(); ++i) {
    const float d = distance2dCarre(pt(i), p_point);
    if (d > meilleure) {
      meilleure = d;
      resultat = i;
    }
  }
  return resultat;
}

int t_polygone_2d::trouveIndicePointPlusAGauche() const {
  int resultat = -1;
  float meilleur = 1e20f;
  for (int i = 0; i < Count(); ++i) {
    if (pt(i).x < meilleur) {
      meilleur = pt(i).x;
      resultat = i;
    }
  }
  return resultat;
}

// ---------------------------------------------------------------------------
// Positions along the developed length

t_vect2 t_polygone_2d::PointaAbs(float p_pos, int& p_indicePointAvt) const {
  exigerPoints(2, "PointaAbs");
  p_indicePointAvt = -1;
  ext parcouru = 0;
  for (int i = 0; i + 1 < Count(); ++i) {
    const ext a = distance2d(pt(i), pt(i + 1));
    // With segments of 3 and 4 and p_pos 5, the second segment covers 3 to 7, so the index is 1
    // and the fraction (5 - 3) / 4 = 0.5. A position exactly on a vertex belongs to the segment
    // ending there; a negative one gives a negative fraction on the first segment.
    if (p_pos <= parcouru + a) {
      p_indicePointAvt = i;
      // Guards the division below. It can only happen on the first segment with p_pos at or below
      // zero, since a later empty segment starts at a length already matched by the one before.
      if (a == 0) return pt(i);
      return interpolerEtendu(pt(i), pt(i + 1), (p_pos - parcouru) / a);
    }
    parcouru += a;
  }
  // Past the end the index is that of the last vertex, which starts no segment.
  p_indicePointAvt = Count() - 1;
  return pt(Count() - 1);
}

t_vect2 t_polygone_2d::trouvePtDistantPtEnLongueurDev(int p_indiceStart, float p_dist, bool p_polyOuvert, bool p_sens,
                                                      bool& p_polyTropCourt) const {
  // Cleared only when the distance is reached, so an empty polyline and a walk that runs out both
  // report too short.
  p_polyTropCourt = true;
  if (Count() == 0) return {0.0f, 0.0f};
  verifierIndice(p_indiceStart);
  const int dernierIndice = Count() - 1;
  int courant = p_indiceStart;
  int bouts = 0;
  ext somme = 0;
  // Each step moves one index or meets an end; the second end met stops
  // the walk, so it never runs more than about twice round.
  for (;;) {
    int suivant = p_sens ? courant + 1 : courant - 1;
    if (suivant < 0 || suivant > dernierIndice) {
      if (++bouts >= 2) return pt(courant);
      // On an open polyline the walk stays put for one step of zero length, then meets the end a
      // second time and returns that vertex. On a closed one it jumps to the other end, and the
      // gap between the ends counts as a step.
      suivant = p_polyOuvert ? courant : (p_sens ? 0 : dernierIndice);
    }
    const ext pas = distance2d(pt(courant), pt(suivant));
    somme += pas;
    if (somme >= p_dist) {
      p_polyTropCourt = false;
      if (pas == 0) return pt(suivant);
      // Back from the point reached towards the previous one by the excess.
      return interpolerEtendu(pt(suivant), pt(courant), (somme - p_dist) / pas);
    }
    courant = suivant;
  }
}

int t_polygone_2d::trouveIndicePtDistantPtEnLongueurDev(int p_indiceStart, float p_distMin, bool p_sens) const {
  if (Count() == 0) return -1;
  verifierIndice(p_indiceStart);
  if (p_distMin <= 0) return p_indiceStart;
  const int fin = p_sens ? Count() - 1 : 0;
  ext somme = 0;
  int i = p_indiceStart;
  // Reaching the end index stops the walk whether or not the distance was covered, so a returned
  // end does not prove that p_distMin was reached.
  while (i != fin) {
    const int suivant = p_sens ? i + 1 : i - 1;
    somme += distance2d(pt(i), pt(suivant));
    i = suivant;
    if (somme >= p_distMin) return i;
  }
  return fin;
}

int t_polygone_2d::trouveIndicePtDistantPt(int p_indiceStart, const t_vect2& p_pointRef, float p_distMin,
                                           bool p_sens) const {
  if (Count() == 0) return -1;
  verifierIndice(p_indiceStart);
  int i = p_indiceStart;
  for (int pas = 0; pas < Count(); ++pas) {
    // The move comes before the test, so the start vertex is examined last, once the walk has come
    // back round to it.
    i = p_sens ? IndiceSuivant(i, false, true) : IndicePrecedent(i, false, true);
    if (distance2d(pt(i), p_pointRef) >= p_distMin) return i;
    if (i == p_indiceStart) break;
  }
  return -1;
}

// ---------------------------------------------------------------------------
// Relative coordinates and areas

t_vect2 t_polygone_2d::PosAdim(int p_indice, const t_vect2& p_Deb, const t_vect2& p_Fin) const {
  t_vect2 u = difference2d(p_Deb, p_Fin);
  const float l = normerVect2(u);
  // Written as a negated comparison so that a NaN length is refused too. This exit comes before
  // the index check.
  if (Count() <= 1 || !(l > 1e-8f)) return {0.0f, 0.0f};
  verifierIndice(p_indice);
  const t_vect2 v = difference2d(p_Deb, pt(p_indice));
  // Both coordinates are in units of the length from p_Deb to p_Fin: on a base of 10, a point 5
  // along and 2 aside gives 0.5 and an offset of size 0.2.
  return {produitScalaire2d(u, v) / l, produitVectoriel2d(u, v) / l};
}

float t_polygone_2d::SurfaceOrigine() const {
  ext s = 0;
  // Segments running towards smaller x count negatively. Once the last point repeats the first,
  // the sum is the enclosed area, positive when turned clockwise with y upwards.
  for (int i = 0; i + 1 < Count(); ++i) s += aireSegment(pt(i), pt(i + 1));
  return static_cast<float>(s);
}

t_vect2 t_polygone_2d::PointASurf(float p_Surf, int& p_indicePtAvt, float& p_SurfAv) const {
  exigerPoints(2, "PointASurf");
  // p_indicePtAvt and p_SurfAv are read as well as written: the segment to start from and the area
  // covered before it. Both come back updated, so a following call with a larger target can resume
  // there.
  if (p_indicePtAvt < 0 || p_indicePtAvt > Count() - 2) {
    throw std::out_of_range("PointASurf: no segment " + std::to_string(p_indicePtAvt) + " in a polyline of " +
                            std::to_string(Count()) + " points");
  }
  int i = p_indicePtAvt;
  ext couvert = p_SurfAv;
  ext a = aireSegment(pt(i), pt(i + 1));
  while (!(couvert + a > p_Surf) && i < Count() - 2) {
    couvert += a;
    ++i;
    a = aireSegment(pt(i), pt(i + 1));
  }
  p_indicePtAvt = i;
  p_SurfAv = static_cast<float>(couvert);
  // The loop stops on the last segment without adding it, so a target at or beyond the total area
  // is caught here, and p_SurfAv remains the area before that segment.
  if (!(couvert + a > p_Surf)) return pt(Count() - 1);

  const t_vect2& P = pt(i);
  const ext largeur = ext(pt(i + 1).x) - P.x;
  const ext reste = ext(p_Surf) - couvert;
  if (largeur == 0) return P;
  const ext pente = (ext(pt(i + 1).y) - P.y) / largeur;
  ext r = 0;
  if (pente == 0) {
    // No slope: the area grows linearly with the width.
    if (P.y == 0.0f) return P;
    r = reste / P.y;
  } else {
    float x1 = 0.0f;
    float x2 = 0.0f;
    // The area over a width r is P.y r + pente r² / 2, set equal to reste. From (0, 0) to (2, 2)
    // with reste 0.5 the roots are -1 and 1; only 1 lies within the width, giving (1, 1).
    if (!racinesTrinome(static_cast<float>(pente / 2), P.y, static_cast<float>(-reste), x1, x2)) return P;
    const float r1 = std::min(x1, x2);
    const float r2 = std::max(x1, x2);
    const bool r1Dedans = largeur > 0 ? (0 <= r1 && r1 < largeur) : (largeur < r1 && r1 <= 0);
    r = r1Dedans ? r1 : r2;
  }
  return reduire(P.x + r, P.y + pente * r);
}

float t_polygone_2d::DistPointsMax() const {
  float d = 0.0f;
  for (int i = 0; i + 1 < Count(); ++i) d = std::fmax(d, distance2d(pt(i), pt(i + 1)));
  return d;
}

// ---------------------------------------------------------------------------
// Shape tests and frames

bool t_polygone_2d::estBijectif() const {
  const int n = Count();
  if (n < 3) return true;
  const t_vect2& A = pt(0);
  const t_vect2& B = pt(n - 1);
  for (int i = 1; i < n - 1; ++i) {
    const t_vect2& P = pt(i);
    // A negative product means an angle above a right angle at that end, so the point projects
    // outside the chord. Order along the chord is not compared.
    if (produitScalaire2d(difference2d(A, P), difference2d(A, B)) < 0.0f) return false;
    if (produitScalaire2d(difference2d(B, P), difference2d(B, A)) < 0.0f) return false;
  }
  return true;
}

bool t_polygone_2d::IsFerme(float p_seuil) const {
  if (Count() < 2) return true;
  // The comparison is strict: a threshold of zero gives false even when the ends coincide.
  return distance2dCarre(pt(Count() - 1), pt(0)) < p_seuil * p_seuil;
}

void t_polygone_2d::UpdateCadre(t_cadre& pv_cadre) const {
  // An empty polyline has no frame: its zero frame would pull in the origin.
  if (Count() == 0) return;
  const t_cadre c = cadre();
  if (c.minX < pv_cadre.minX) pv_cadre.minX = c.minX;
  if (c.minY < pv_cadre.minY) pv_cadre.minY = c.minY;
  if (c.MaxX > pv_cadre.MaxX) pv_cadre.MaxX = c.MaxX;
  if (c.MaxY > pv_cadre.MaxY) pv_cadre.MaxY = c.MaxY;
  // The sizes follow from the merged bounds and must be computed after all four.
  pv_cadre.largeur = pv_cadre.MaxX - pv_cadre.minX;
  pv_cadre.hauteur = pv_cadre.MaxY - pv_cadre.minY;
}
