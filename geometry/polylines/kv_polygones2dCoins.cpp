// Corners, orientation and index walking of t_polygone_2d.

#include "geometry/polylines/kv_polygones2d.h"

#include "geometry/vectors/VectorMath.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Legs this short carry no direction for the orientation sum.
constexpr float kJambeMin = 1e-6f;

// The turns corner searches worked out, kept for the next search of the
// same points (an outline's virtual seams are searched in turn, each
// walking the stretches its neighbours walk). Any other points, or the
// same ones changed, start afresh; kept per thread.
class t_toursGardes {
 public:
  // Hands out one thread-local object, not a copy: a later call on the same thread for other
  // points refills it in place, so a reference taken earlier then speaks of the new points. The
  // turns are emptied together with the points, which keeps both vectors the same length.
  static t_toursGardes& pour(const t_polygone_2d& p_poly) {
    thread_local t_toursGardes gardes;
    if (!gardes.memesPoints(p_poly)) {
      gardes.points_.assign(p_poly.begin(), p_poly.end());
      gardes.tours_.assign(gardes.points_.size(), std::nullopt);
    }
    return gardes;
  }
  // No range check here, so the caller must keep i between 0 and the point count less one.
  std::optional<float>& tour(int i) { return tours_[static_cast<std::size_t>(i)]; }

 private:
  // Compared bit for bit: a sign of zero or a NaN kept is a change.
  bool memesPoints(const t_polygone_2d& p_poly) const {
    // The sizes are compared first so that memcmp below reads no further than either array
    // reaches.
    if (points_.size() != static_cast<std::size_t>(p_poly.Count())) return false;
    // Two empty polylines match without reaching &*p_poly.begin(), which may not be dereferenced
    // when there are no points.
    return points_.empty() ||
           std::memcmp(points_.data(), &*p_poly.begin(), points_.size() * sizeof(t_vect2)) == 0;
  }
  std::vector<t_vect2> points_;
  std::vector<std::optional<float>> tours_;
};

// The reach of a corner search from one point: its steps (past one turn of
// the cycle a side only meets its own points again), the size of the turn at
// a point, and whether a point lies near enough the start (any point when
// the distance limit is negative).
class t_porteeRecherche {
 public:
  // p_idIni must already be a valid index; both searches call verifierIndice before building this.
  // With 10 points and p_NbIncr = 50, kMax is 9.
  t_porteeRecherche(const t_polygone_2d& p_poly, int p_idIni, float p_SeuilDistanceMax, int p_NbIncr)
      : kMax(std::min(p_NbIncr, p_poly.Count() - 1)),
        poly_(p_poly),
        ferme_(p_poly.IsFerme(1e-8f)),
        P0_(p_poly[p_idIni]),
        seuil_(p_SeuilDistanceMax),
        D2_(p_SeuilDistanceMax * p_SeuilDistanceMax),
        tours_(t_toursGardes::pour(p_poly)) {}

  float angle(int i) const {
    // An index outside the points has no slot in the kept turns, so it goes straight to
    // AngleAuPoint.
    if (i < 0 || i >= poly_.Count()) return std::fabs(poly_.AngleAuPoint(i, ferme_, true));
    std::optional<float>& a = tours_.tour(i);
    // The kept value is the unsigned turn. It can be shared between searches because ferme_ is
    // worked out from the same points with a fixed tolerance.
    if (!a) a = std::fabs(poly_.AngleAuPoint(i, ferme_, true));
    return *a;
  }
  // Squared lengths are compared to spare a square root. The test is strict, so a limit of exactly
  // 0 lets no point through, not even the start.
  bool proche(int i) const { return seuil_ < 0 || distance2dCarre(poly_[i], P0_) < D2_; }

  const int kMax;

 private:
  const t_polygone_2d& poly_;
  const bool ferme_;
  const t_vect2 P0_;
  const float seuil_;
  const float D2_;
  t_toursGardes& tours_;
};

// Calls f(k) for the steps of a corner search, in the order asked.
template <class F>
void pourChaqueEtape(int p_kMax, bool p_enSeRapprochant, F&& f) {
  // Approaching runs from the farthest step down to 0, otherwise from 0 outwards. Either way f
  // ends the walk by returning false.
  if (p_enSeRapprochant) {
    for (int k = p_kMax; k >= 0; --k) {
      if (!f(k)) return;
    }
  } else {
    for (int k = 0; k <= p_kMax; ++k) {
      if (!f(k)) return;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Index arithmetic

int t_polygone_2d::IndiceDistantIncr(int p_id, int p_Incr, bool p_sauteFin) const {
  // A zero step returns before the check for an empty cycle, so it never throws and hands back
  // even an index outside the polyline.
  if (p_Incr == 0) return p_id;
  // Leaving out the last point makes a cycle of Count() - 1 indices: 5 points give m = 4, walked
  // as 0, 1, 2, 3, 0.
  const long long m = p_sauteFin ? Count() - 1 : Count();
  if (m < 1) {
    throw std::invalid_argument("IndiceDistantIncr: no point to walk round in a polyline of " +
                                std::to_string(Count()) + " points");
  }
  // Widened before taking the absolute value, since the opposite of INT_MIN does not fit in an
  // int.
  long long pas = std::llabs(static_cast<long long>(p_Incr));
  long long id = p_id;
  // An index outside the cycle moves one step at a time (or jumps in) as
  // IndiceSuivant / IndicePrecedent move it; inside, the walk is modular.
  if (p_Incr > 0) {
    // Past the end, the first step lands on 0 and is paid for. With m = 4, id = 4 and p_Incr = 3,
    // id becomes 0 with two steps left, giving 2.
    if (id >= m) {
      id = 0;
      --pas;
    } else if (id < 0) {
      // Below zero, the walk climbs one index per step up to 0 at most. With m = 4, id = -2 and
      // p_Incr = 5, two steps reach 0 and the other three give 3.
      const long long d = std::min(pas, -id);
      id += d;
      pas -= d;
    }
    if (pas > 0) id = (id + pas) % m;
  } else {
    if (id < 0) {
      id = m - 1;
      --pas;
    } else if (id >= m) {
      const long long d = std::min(pas, id - (m - 1));
      id -= d;
      pas -= d;
    }
    // The remainder of a negative number is negative in C++, hence the added m. With m = 4, id = 1
    // and pas = 3, -2 % 4 is -2, which becomes 2.
    if (pas > 0) id = ((id - pas) % m + m) % m;
  }
  return static_cast<int>(id);
}

// Counts the points strictly between the two indices, going upwards and wrapping when p_ind2 is
// lower. With 10 points, from 8 to 2 there are three (9, 0, 1), or two when the closing point 9 is
// not counted. Equal indices give -1.
int t_polygone_2d::NbPointsEntreIndices(int p_ind1, int p_ind2, bool p_compteDernierPoint) const {
  if (p_ind2 >= p_ind1) return p_ind2 - p_ind1 - 1;
  const int n = p_ind2 + Count() - p_ind1 - 1;
  return p_compteDernierPoint ? n : n - 1;
}

// Tells whether going up from p_indDeb meets p_indMid before p_indFin. From 8 to 2 across the
// wrap, a middle of 9 or 1 answers true and a middle of 5 false.
bool t_polygone_2d::SensParcoursIsIndicesCroissant(int p_indDeb, int p_indMid, int p_indFin) const {
  if (p_indDeb != p_indMid && p_indMid != p_indFin) {
    if (p_indDeb == p_indFin) return true;
    if (p_indDeb < p_indFin) return p_indDeb < p_indMid && p_indMid < p_indFin;
    return p_indDeb < p_indMid || p_indMid < p_indFin;
  }
  // A middle point equal to an end says nothing about the direction, so the way with fewer points
  // between wins. A tie answers false.
  return NbPointsEntreIndices(p_indDeb, p_indFin, false) < NbPointsEntreIndices(p_indFin, p_indDeb, false);
}

bool t_polygone_2d::SensParcoursPlusCourtIsIndicesCroissant(int p_i1, int p_i2) const {
  // Negative or equal indices answer true before verifierIndice is reached, so only indices too
  // large are left for it to refuse.
  if (p_i1 < 0 || p_i2 < 0 || p_i1 == p_i2) return true;
  const int n = Count();
  verifierIndice(p_i1);
  verifierIndice(p_i2);
  // The walk skips the closing point, which would never be reached.
  const int debut = p_i1 == n - 1 ? 0 : p_i1;
  const int fin = p_i2 == n - 1 ? 0 : p_i2;
  if (debut == fin) return true;
  const auto longueur = [&](bool avant) {
    ext somme = 0;
    int id = debut;
    // The count of steps bounds the loop, so it ends even if the walk never lands on fin.
    for (int pas = 0; id != fin && pas < n; ++pas) {
      const int suivant = avant ? IndiceSuivant(id, true, true) : IndicePrecedent(id, true, true);
      somme += distance2d(pt(id), pt(suivant));
      id = suivant;
    }
    return somme;
  };
  // Strictly shorter: two ways of equal length answer false.
  return longueur(true) < longueur(false);
}

// Both ends count as inside. With p_i1 = 2 and p_i2 = 8, the rising way accepts 2 to 8, while the
// falling way accepts 2 and below or 8 and above.
bool t_polygone_2d::IsEntreIndice(int p_indice, int p_i1, int p_i2, bool p_sensParcours) const {
  if (p_sensParcours) {
    if (p_i2 >= p_i1) return p_i1 <= p_indice && p_indice <= p_i2;
    return p_indice >= p_i1 || p_indice <= p_i2;
  }
  if (p_i2 >= p_i1) return p_indice <= p_i1 || p_indice >= p_i2;
  return p_i2 <= p_indice && p_indice <= p_i1;
}

// ---------------------------------------------------------------------------
// Orientation

bool t_polygone_2d::SensRotationIsTrigo() const {
  // Sums the signed turns at inner points and keeps only the sign. Fewer than three points have no
  // turn and answer false.
  const int n = Count();
  if (n < 3) return false;
  ext somme = 0;
  const auto ajouter = [&](int a, int b, int c) {
    const t_vect2 u = difference2d(pt(a), pt(b));
    const t_vect2 v = difference2d(pt(b), pt(c));
    if (normeVect2(u) <= kJambeMin || normeVect2(v) <= kJambeMin) return;
    somme += angleVecteurs2d(u, v);
  };
  if (n < 21) {
    for (int i = 0; i <= n - 3; ++i) ajouter(i, i + 1, i + 2);
  } else {
    // Long polylines are sampled at every fourth point. With n = 21, b runs from 0 to 3 and the
    // last corner uses points 12, 16 and 20, so the bound keeps 4 * b + 8 within the points.
    for (int b = 0; b <= (n - 1) / 4 - 2; ++b) ajouter(4 * b, 4 * b + 4, 4 * b + 8);
  }
  return somme > 0;
}

// ---------------------------------------------------------------------------
// Corner searches

bool t_polygone_2d::TestLimitPosition(int p_indice, float p_angleSeuil, float p_angleAuPoint, float& p_angleMax,
                                      int& p_idfound) const {
  // A turn over the threshold is taken at once, even if smaller than the best so far, and true
  // tells the caller to stop. Below it, the point only becomes the fallback if it beats
  // p_angleMax, so a tie keeps the earlier one.
  if (p_angleAuPoint > p_angleSeuil) {
    p_idfound = p_indice;
    p_angleMax = std::max(p_angleMax, p_angleAuPoint);
    return true;
  }
  if (p_angleAuPoint > p_angleMax) {
    p_angleMax = p_angleAuPoint;
    p_idfound = p_indice;
  }
  return false;
}

// Works in two passes over the same steps: the first finds the smallest turn within reach, the
// second looks for a turn that stands out from it. If none passes the threshold, the largest turn
// met is returned, or p_idIni if nothing turns.
int t_polygone_2d::FindPositionPointAnguleuxPlusProche(int p_idIni, float p_angleSeuil, float p_SeuilDistanceMax,
                                                       int p_NbIncr, bool p_SensEnSeRapprochant, bool p_testAvant,
                                                       bool p_testApres, int p_StopSiRencontreIndice,
                                                       const t_liste_indice* p_StopSiRencontreIndiceListe) const {
  if (p_NbIncr < 0) return p_idIni;
  exigerPoints(2, "FindPositionPointAnguleuxPlusProche");
  verifierIndice(p_idIni);
  const t_porteeRecherche portee(*this, p_idIni, p_SeuilDistanceMax, p_NbIncr);
  const int kMax = portee.kMax;
  const auto angle = [&](int i) { return portee.angle(i); };
  const auto proche = [&](int i) { return portee.proche(i); };
  const auto candidat = [&](int k, bool avant) { return IndiceDistantIncr(p_idIni, avant ? -k : k, true); };
  const auto estArret = [&](int i) {
    return i == p_StopSiRencontreIndice ||
           (p_StopSiRencontreIndiceListe != nullptr && p_StopSiRencontreIndiceListe->indice(i) >= 0);
  };
  // First step at which each side meets a stop index: that point and those
  // beyond it are out of reach, whichever way the steps run.
  const auto premierArret = [&](bool avant) {
    // Starts at step 1, so a start point that is itself a stop index does not block the search.
    for (int k = 1; k <= kMax; ++k) {
      if (estArret(candidat(k, avant))) return k;
    }
    return INT_MAX;
  };
  // A side not asked for gets 0, which makes k < arretAvant false at each step and shuts that side
  // out of both passes.
  const int arretAvant = p_testAvant ? premierArret(true) : 0;
  const int arretApres = p_testApres ? premierArret(false) : 0;

  // The distance limit plays no part in this pass: points too far to be chosen still lower the
  // minimum.
  float aMin = 1e10f;
  pourChaqueEtape(kMax, p_SensEnSeRapprochant, [&](int k) {
    if (k == 0) {
      aMin = std::min(aMin, angle(p_idIni));
    } else {
      if (k < arretAvant) aMin = std::min(aMin, angle(candidat(k, true)));
      if (k < arretApres) aMin = std::min(aMin, angle(candidat(k, false)));
    }
    return true;
  });
  // The smallest turn stands for the ordinary bend of the line. With p_angleSeuil = 0.3 on a curve
  // turning 0.1 at each point, a corner must exceed 0.5.
  const float seuil = p_angleSeuil + 2.0f * aMin;

  int resultat = p_idIni;
  float aMax = 0.0f;
  bool trouve = false;
  pourChaqueEtape(kMax, p_SensEnSeRapprochant, [&](int k) {
    if (k == 0) {
      if (proche(p_idIni)) trouve = TestLimitPosition(p_idIni, seuil, angle(p_idIni), aMax, resultat);
      return !trouve;
    }
    if (k < arretAvant) {
      const int i = candidat(k, true);
      if (proche(i)) trouve = TestLimitPosition(i, seuil, angle(i), aMax, resultat);
    }
    if (k < arretApres) {
      const int i = candidat(k, false);
      // An after-side point counts only when it turns more than the best so
      // far: on a tie the point before wins.
      if (proche(i)) {
        const float a = angle(i);
        // This can replace a point accepted just before in the same step. With a threshold of 0.5,
        // turns of 0.6 before and 0.8 after give the point after.
        if (a > aMax) trouve = TestLimitPosition(i, seuil, a, aMax, resultat);
      }
    }
    return !trouve;
  });
  return resultat;
}

// Judges each point against its neighbour on the same side rather than against the smallest turn:
// the threshold rises to five times the turn seen one step earlier. With p_angleSeuil = 0.1 and a
// previous turn of 0.05, the next must exceed 0.25.
int t_polygone_2d::FindPositionPointAnguleuxPlusProche_methode_comparative(int p_idIni, float p_angleSeuil,
                                                                           float p_SeuilDistanceMax, int p_NbIncr,
                                                                           bool p_SensEnSeRapprochant,
                                                                           bool p_testAvant, bool p_testApres) const {
  if (p_NbIncr < 0) return p_idIni;
  exigerPoints(2, "FindPositionPointAnguleuxPlusProche_methode_comparative");
  verifierIndice(p_idIni);
  const t_porteeRecherche portee(*this, p_idIni, p_SeuilDistanceMax, p_NbIncr);
  const int kMax = portee.kMax;
  const auto angle = [&](int i) { return portee.angle(i); };
  const auto proche = [&](int i) { return portee.proche(i); };

  int resultat = p_idIni;
  float aMax = 0.0f;
  bool trouve = false;
  float precedentAvant = 0.0f;
  float precedentApres = 0.0f;
  bool premiereEtape = true;
  pourChaqueEtape(kMax, p_SensEnSeRapprochant, [&](int k) {
    const float seuilAvant = premiereEtape ? p_angleSeuil : std::max(p_angleSeuil, 5.0f * precedentAvant);
    const float seuilApres = premiereEtape ? p_angleSeuil : std::max(p_angleSeuil, 5.0f * precedentApres);
    premiereEtape = false;
    if (k == 0) {
      if (proche(p_idIni)) trouve = TestLimitPosition(p_idIni, p_angleSeuil, angle(p_idIni), aMax, resultat);
      return !trouve;
    }
    if (p_testAvant) {
      const int i = IndiceDistantIncr(p_idIni, -k, true);
      // The turn is read even when the point is too far to be chosen, because it sets the
      // threshold of the next step on this side.
      const float a = angle(i);
      if (proche(i)) trouve = TestLimitPosition(i, seuilAvant, a, aMax, resultat);
      precedentAvant = a;
    }
    if (p_testApres) {
      const int i = IndiceDistantIncr(p_idIni, k, true);
      const float a = angle(i);
      if (proche(i) && a > aMax) trouve = TestLimitPosition(i, seuilApres, a, aMax, resultat);
      precedentApres = a;
    }
    return !trouve;
  });
  return resultat;
}

// ---------------------------------------------------------------------------
// Smallest and largest turns

int t_polygone_2d::trouveIndicePointAnglePlusFaible() const {
  // The two end points are not examined. Index 0 therefore means that no inner point was found,
  // and on equal turns the lowest index stays.
  int resultat = 0;
  float plusFaible = 1e10f;
  for (int i = 1; i <= Count() - 2; ++i) {
    const float a = std::fabs(AngleAuPoint(i, true, true));
    if (a < plusFaible) {
      plusFaible = a;
      resultat = i;
    }
  }
  return resultat;
}

// Looks strictly between the two bounds, a negative bound meaning that end of the polyline. Turns
// are compared by size but returned with their sign; p_idPt stays 0 when nothing turns.
float t_polygone_2d::AngleAuPointMax(int& p_idPt, int p_idStart, int p_idEnd, bool p_polyFerme) const {
  const int debut = p_idStart < 0 ? 0 : p_idStart;
  const int fin = p_idEnd < 0 ? Count() - 1 : p_idEnd;
  p_idPt = 0;
  float resultat = 0.0f;
  // With no point between the bounds, the answer is 0 before the bounds themselves are checked.
  if (debut + 1 > fin - 1) return resultat;
  verifierIndice(debut);
  verifierIndice(fin);
  float plusGrand = 0.0f;
  for (int i = debut + 1; i <= fin - 1; ++i) {
    const float a = AngleAuPoint(i, false, p_polyFerme);
    if (std::fabs(a) > plusGrand) {
      plusGrand = std::fabs(a);
      p_idPt = i;
      resultat = a;
    }
  }
  return resultat;
}

float t_polygone_2d::AngleAuPointMax(bool p_polyFerme) const {
  int indice = 0;
  return AngleAuPointMax(indice, 0, Count() - 1, p_polyFerme);
}

// Follows the running sum of signed turns. Turns of 0.5, -0.8 and 0.1 give sums 0.5, -0.3 and
// -0.2: pv_min is -0.3, pv_max 0.5 and the result -0.2. Both extremes start from 0, so pv_min is
// never positive and pv_max never negative.
float t_polygone_2d::GetChgtAngle(float& pv_min, float& pv_max) const {
  pv_min = 0.0f;
  pv_max = 0.0f;
  float somme = 0.0f;
  for (int i = 1; i <= Count() - 2; ++i) {
    somme += AngleAuPoint(i, false, true);
    pv_min = std::min(pv_min, somme);
    pv_max = std::max(pv_max, somme);
  }
  return somme;
}

float t_polygone_2d::GetChgtAngle() const {
  float mini = 0.0f;
  float maxi = 0.0f;
  return GetChgtAngle(mini, maxi);
}

// Returns the lower point index of the segment closest in direction to p_dir, the first one on a
// tie, or 0 if no segment has a length.
int t_polygone_2d::IndiceCoteParallele(const t_vect2& p_dir) const {
  int resultat = 0;
  float meilleur = 1e10f;
  for (int i = 0; i + 1 < Count(); ++i) {
    t_vect2 u = difference2d(pt(i), pt(i + 1));
    // A segment of no length has no direction to compare.
    if (normeVect2Carre(u) < 1e-12f) continue;
    // Turning the segment round when it points against p_dir makes both senses count as parallel.
    if (produitScalaire2d(u, p_dir) < 0.0f) u = -u;
    const float a = std::fabs(angleVecteurs2d(u, p_dir));
    if (a < meilleur) {
      meilleur = a;
      resultat = i;
    }
  }
  return resultat;
}

// ---------------------------------------------------------------------------
// Tangents and bisector

t_vect2 t_polygone_2d::GetTangenteAp(int p_idPoint) const {
  verifierIndice(p_idPoint);
  // Coincident neighbours are skipped so that the difference has a length to normalise.
  return unitaire(difference2d(pt(p_idPoint), PointSuivantNonConfondu(p_idPoint, true, true)));
}

t_vect2 t_polygone_2d::GetTangenteLocale(int p_idPoint) const {
  verifierIndice(p_idPoint);
  const t_vect2& P = pt(p_idPoint);
  const t_vect2 u1 = unitaire(difference2d(PointPrecedentNonConfondu(p_idPoint, true, true), P));
  const t_vect2 u2 = unitaire(difference2d(P, PointSuivantNonConfondu(p_idPoint, true, true)));
  // Both legs are unit vectors, so their sum halves the angle between them whatever their lengths.
  const t_vect2 t = somme2d(u1, u2);
  // When the line doubles back, the legs cancel out and the sum has no direction, so a
  // perpendicular to the incoming leg stands in.
  if (normeVect2Carre(t) < 1e-10f) return perpendiculaire2d(u1, true);
  return unitaire(t);
}

t_vect2 t_polygone_2d::GetVecteurBissectriceExterieur(int p_idPoint) const {
  verifierIndice(p_idPoint);
  const bool trigo = SensRotationIsTrigo();
  const t_vect2& P = pt(p_idPoint);
  const t_vect2 a = unitaire(difference2d(PointPrecedentNonConfondu(p_idPoint, true, true), P));
  const t_vect2 b = unitaire(difference2d(P, PointSuivantNonConfondu(p_idPoint, true, true)));
  const float x = std::fabs(angleVecteurs2d(a, b));
  // The side depends on the orientation of the whole polyline, not on the turn at this point, so
  // hollow and projecting corners get the same side.
  const t_vect2 normale = perpendiculaire2d(a, !trigo);
  // On a straight run the legs are equal and their difference below would be close to zero, with
  // no direction to normalise.
  if (x < 1e-6f) return normale;
  // On a full reversal the difference lies along the leg, square to normale, so the sign test
  // below could not choose a side. The incoming direction, which points out past the tip, is used.
  if (std::fabs(x - kPi) < 1e-6f) return a;
  t_vect2 w = unitaire(difference2d(b, a));
  // The difference of the legs lies on the bisector but may point to either side. With a = (1, 0),
  // b = (0, 1) and normale = (0, -1), the result is (1, -1) scaled to length one.
  if (produitScalaire2d(w, normale) < 0.0f) w = -w;
  return w;
}
