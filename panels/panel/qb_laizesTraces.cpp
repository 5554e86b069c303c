// Internal lines of a flat panel: a polyline cleaned and extended to the
// outline, smoothed along a polar spline, cut to the outline and appended as
// pen traces or internal cuts, or replaced by a text written along it.

#include "panels/panel/qb_laizes.h"

#include "geometry/segments/PolyIndexe.h"
#include "geometry/splines/UnitSpline.h"
#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// End hooks: a turn above this on a segment shorter than the chord / 500.
constexpr float kAngleCrochet = 0.393f;
constexpr float kFractionCrochet = 1.0f / 500.0f;

// Smoothing.
constexpr int kCopiesExtremite = 20;    // copies of each end point in the spline's guide
constexpr float kPorteeGuide = 8.0f;    // the leading point lies 8 steps out
constexpr float kRetraitGuide = 0.75f;  // a leading point is pulled in to 3/4 of its distance
constexpr float kDistanceGuideMin = 0.001f;
constexpr int kEchantillonsHautePrecision[] = {51, 101, 251, 501, 1001};
constexpr int kEchantillons[] = {101, 251, 501, 1001};
constexpr float kAngleHautePrecision = 0.012217305f;  // 0.7 degrees
constexpr float kAngleNormal = 0.017453292f;          // 1 degree
constexpr float kLongueurBlend = 1e-8f;
constexpr float kFractionRectiligne = 1.0f / 50.0f;
constexpr float kSegmentCourt2 = 1e-4f;
constexpr float kAngleRectiligneCourt = 0.009f;
constexpr float kAngleRectiligne = 0.0009f;
constexpr float kConfondu2 = 1e-12f;
constexpr float kSegmentNul2 = 1e-10f;
constexpr int kToursAdoucissement = 10;

// Emission.
constexpr float kCroisementAuBout2 = 1e-8f;
constexpr float kSegmentSansPente = 1e-4f;

// The line being worked on with its densities before and after each point;
// a list that was not given stays absent and reads 0.
class t_ligneTravail {
 public:
  t_polygone_2d pts;
  std::optional<std::vector<float>> av;
  std::optional<std::vector<float>> ap;

  int n() const { return pts.Count(); }
  t_vect2 p(int i) const { return pts[i]; }
  float densiteAv(int i) const { return av ? (*av)[static_cast<std::size_t>(i)] : 0.0f; }
  float densiteAp(int i) const { return ap ? (*ap)[static_cast<std::size_t>(i)] : 0.0f; }

  void deplacer(int i, const t_vect2& q) { pts.SET_element(i, q); }
  void supprimer(int i) {
    pts.supprimer_element(i);
    for (auto* d : {&av, &ap}) {
      if (*d) (*d)->erase((*d)->begin() + i);
    }
  }
  // q at index i, with the densities given.
  void inserer(int i, const t_vect2& q, float p_av, float p_ap) {
    pts.inserer(q, i);
    if (av) av->insert(av->begin() + i, p_av);
    if (ap) ap->insert(ap->begin() + i, p_ap);
  }
  // q at index i, between the points now at i - 1 and i, with their mean
  // densities.
  void insererEntre(int i, const t_vect2& q) {
    inserer(i, q, (densiteAv(i - 1) + densiteAv(i)) / 2, (densiteAp(i - 1) + densiteAp(i)) / 2);
  }
  // Signed turn at an inner point.
  float tour(int i) const { return angleDeviation2d(p(i - 1), p(i), p(i + 1)); }
  float tourAbs(int i) const { return std::fabs(tour(i)); }
};

std::optional<std::vector<float>> copierDensites(const t_liste_reels* p_liste, int n, const char* p_nom) {
  if (p_liste == nullptr) return std::nullopt;
  if (p_liste->Count() < n) {
    throw std::invalid_argument(std::string("PoseTraceInterne: ") + p_nom + " holds " +
                                std::to_string(p_liste->Count()) + " values for a line of " + std::to_string(n) +
                                " points");
  }
  return std::vector<float>(p_liste->begin(), p_liste->begin() + n);
}

t_vect2 projeteSur(const t_polygone_2d& S, const t_vect2& P) {
  t_vect2 q;
  projectionPointSurPoly(P, S, q);
  return q;
}

// ---------------------------------------------------------------------------
// End cleaning and extension

// Small hooks at one end of a line of more than 10 points. p_seuil < 0: not
// measured yet.
void retirerCrochets(t_ligneTravail& L, bool p_debut, float& p_seuil) {
  if (L.n() <= 10) return;
  if (p_seuil < 0) p_seuil = distance2d(L.p(0), L.p(L.n() - 1)) * kFractionCrochet;
  for (int k = 3; k >= 1; --k) {
    if (p_debut) {
      if (L.tourAbs(k) > kAngleCrochet && distance2d(L.p(k - 1), L.p(k)) < p_seuil) L.supprimer(k - 1);
    } else {
      const int i = L.n() - 1 - k;
      if (L.tourAbs(i) > kAngleCrochet && distance2d(L.p(i), L.p(i + 1)) < p_seuil) L.supprimer(i + 1);
    }
  }
}

// The end carried straight out to the nearest crossing of the outline
// beyond it, along its end segment.
void prolongerAuContour(t_ligneTravail& L, bool p_debut, const t_polygone_2d& p_contour) {
  const int iE = p_debut ? 0 : L.n() - 1;
  const t_vect2 E = L.p(iE);
  const t_vect2 sortie = difference2d(L.p(p_debut ? 1 : L.n() - 2), E);  // out of the line at this end
  t_liste_indice indices;
  t_liste_vect2 points;
  intersectionsDroitePoly(p_contour, E, sortie, indices, points);
  std::optional<t_vect2> X;
  for (const t_vect2& q : points) {
    if (produitScalaire2d(difference2d(E, q), sortie) <= 0.0f) continue;
    if (!X || distance2dCarre(q, E) < distance2dCarre(*X, E)) X = q;
  }
  if (!X) return;
  if (p_debut) {
    L.inserer(0, *X, L.densiteAv(0), L.densiteAp(0));
  } else {
    L.inserer(L.n(), *X, L.densiteAv(iE), L.densiteAp(iE));
  }
}

// ---------------------------------------------------------------------------
// Smoothing

// The leading point that draws one end of the spline on: 8 steps out along
// the end segment, a step being the whole segment when the next one is
// under an eighth of it.
t_vect2 pointDeTete(const t_polygone_2d& L, bool p_debut) {
  const int n = L.Count();
  const t_vect2 a = L[p_debut ? 0 : n - 1];
  const t_vect2 b = L[p_debut ? 1 : n - 2];
  const t_vect2 c = L[p_debut ? 2 : n - 3];
  t_vect2 s = difference2d(b, a);
  if (!(distance2dCarre(b, c) < distance2dCarre(a, b) / 64)) s = multScalaire2d(s, 1.0f / 8);
  return somme2d(a, multScalaire2d(s, kPorteeGuide));
}

// The polyline the spline is fitted to: the line with each end held by 20
// copies of its point and drawn on by a leading point, pulled in until the
// whole stays single-valued along its chord.
t_polygone_2d guideSpline(const t_polygone_2d& L) {
  const int n = L.Count();
  t_vect2 teteDebut = pointDeTete(L, true);
  t_vect2 teteFin = pointDeTete(L, false);
  const float limiteDebut = std::max(kDistanceGuideMin, distance2d(L[1], L[2]));
  const float limiteFin = std::max(kDistanceGuideMin, distance2d(L[n - 2], L[n - 3]));
  const auto construire = [&] {
    t_polygone_2d G;
    G.Ajouter(teteDebut);
    for (int k = 0; k < kCopiesExtremite; ++k) G.Ajouter(L[0]);
    for (const t_vect2& q : L) G.Ajouter(q);
    for (int k = 0; k < kCopiesExtremite; ++k) G.Ajouter(L[n - 1]);
    G.Ajouter(teteFin);
    return G;
  };
  // Pulls a leading point in towards its end point; false when it is
  // already as near as allowed.
  const auto tirer = [](t_vect2& tete, const t_vect2& bout, float limite) {
    if (!(distance2d(tete, bout) > limite)) return false;
    tete = somme2d(bout, multScalaire2d(difference2d(bout, tete), kRetraitGuide));
    return true;
  };
  t_polygone_2d G = construire();
  while (!G.estBijectif()) {
    const bool debut = tirer(teteDebut, L[0], limiteDebut);
    const bool fin = tirer(teteFin, L[n - 1], limiteFin);
    if (!debut && !fin) break;
    G = construire();
  }
  return G;
}

// The spline sampled finely enough: more points while it still turns
// sharply between samples or leaves a gap wider than the spacing asked.
t_polygone_2d echantillonner(const T_Spolaire& p_spline, bool p_hautePrecision, float p_espacementMax) {
  t_polygone_2d S;
  const auto tropEspace = [&] { return p_espacementMax > 0 && !(S.DistPointsMax() < p_espacementMax); };
  if (p_hautePrecision) {
    for (int nb : kEchantillonsHautePrecision) {
      p_spline.FillPolyCourbe(nb, S);
      if (!(std::fabs(S.AngleAuPointMax(false)) > kAngleHautePrecision) && !tropEspace()) break;
    }
  } else {
    for (int nb : kEchantillons) {
      p_spline.FillPolyCourbe(nb, S);
      if (!tropEspace()) break;
    }
  }
  return S;
}

// Halves every segment longer than p_espacementMax (when positive) until
// none is; the indices given follow the points they name.
void diviserSegments(t_ligneTravail& L, float p_espacementMax, int* p_a, int* p_b) {
  if (!(p_espacementMax > 0)) return;
  int i = 0;
  while (i + 1 < L.n()) {
    if (distance2d(L.p(i), L.p(i + 1)) > p_espacementMax) {
      L.insererEntre(i + 1, milieu2d(L.p(i), L.p(i + 1)));
      for (int* k : {p_a, p_b}) {
        if (k != nullptr && i < *k) ++*k;
      }
    } else {
      ++i;
    }
  }
}

// Each point moves towards its nearest point on S by sin(t pi/2), t its
// position between the origin point and the point where full projection
// starts.
void fondre(t_ligneTravail& L, const t_polygone_2d& S, int p_origine, int p_plein, int p_de, int p_a) {
  t_vect2 d = difference2d(L.p(p_origine), L.p(p_plein));
  const float longueur = normerVect2(d);
  if (!(longueur > kLongueurBlend)) return;
  for (int i = p_de; i <= p_a; ++i) {
    const t_vect2 P = L.p(i);
    const float t = produitScalaire2d(difference2d(L.p(p_origine), P), d) / longueur;
    const t_vect2 Q = projeteSur(S, P);
    L.deplacer(i, somme2d(P, multScalaire2d(difference2d(P, Q), std::sin(t * kPi / 2))));
  }
}

// Points of nearly straight, short stretches go.
void retirerPointsRectilignes(t_ligneTravail& L) {
  const float L50 = L.pts.longueur_dev() * kFractionRectiligne;
  const float limite2 = L50 * L50;
  int i = 1;
  while (i <= L.n() - 2) {
    const float a2 = distance2dCarre(L.p(i - 1), L.p(i));
    const float b2 = distance2dCarre(L.p(i), L.p(i + 1));
    if (a2 < limite2 && b2 < limite2) {
      const float tour = L.tourAbs(i);
      if ((a2 < kSegmentCourt2 && b2 < kSegmentCourt2 && tour < kAngleRectiligneCourt) || tour < kAngleRectiligne) {
        L.supprimer(i);
        continue;
      }
    }
    ++i;
  }
}

// Point i back between its neighbours when the line doubles back there.
void replierSurSegment(t_ligneTravail& L, int i) {
  const t_vect2 A = L.p(i - 1);
  const t_vect2 B = L.p(i + 1);
  if (!(produitScalaire2d(difference2d(A, L.p(i)), difference2d(L.p(i), B)) < 0.0f)) return;
  t_vect2 q = pointLePlusProcheSegment2d(L.p(i), A, B);
  if (distance2dCarre(q, A) < kConfondu2 || distance2dCarre(q, B) < kConfondu2) q = milieu2d(A, B);
  L.deplacer(i, q);
}

void reparer(t_ligneTravail& L) {
  if (L.n() >= 3) {
    replierSurSegment(L, 1);
    replierSurSegment(L, L.n() - 2);
  }
  // A point that turns back against the line built so far takes its place
  // on it.
  t_ligneTravail R;
  if (L.av) R.av.emplace();
  if (L.ap) R.ap.emplace();
  for (int i = 0; i < L.n(); ++i) {
    const t_vect2 P = L.p(i);
    const int m = R.n();
    if (m >= 2) {
      const t_vect2 avant = difference2d(R.p(m - 2), R.p(m - 1));
      const t_vect2 apres = difference2d(R.p(m - 1), P);
      if (normeVect2Carre(avant) > kConfondu2 && normeVect2Carre(apres) > kConfondu2 &&
          produitScalaire2d(avant, apres) < 0.0f) {
        int segment = -1;
        t_vect2 q;
        projectionPointSurPolyIndice(P, R.pts, segment, q);
        if (segment >= 0) {
          R.inserer(segment + 1, q, L.densiteAv(i), L.densiteAp(i));
          continue;
        }
      }
    }
    R.inserer(m, P, L.densiteAv(i), L.densiteAp(i));
  }
  L = std::move(R);
  // Points that sit on a neighbour go between their neighbours.
  for (int i = 1; i + 1 < L.n(); ++i) {
    if (distance2dCarre(L.p(i - 1), L.p(i)) < kSegmentNul2 || distance2dCarre(L.p(i), L.p(i + 1)) < kSegmentNul2) {
      L.deplacer(i, milieu2d(L.p(i - 1), L.p(i + 1)));
    }
  }
}

// The turn at D if q were inserted before it (p_avant) or after it, and the
// turn at the neighbour on that side.
struct t_tourAvecPoint {
  float enD;
  float voisin;  // -1: no neighbour turn to compare
};

t_tourAvecPoint tourSiInsere(const t_ligneTravail& L, int D, const t_vect2& q, bool p_avant) {
  const int n = L.n();
  if (p_avant) {
    const float enD = std::fabs(angleDeviation2d(q, L.p(D), L.p(D + 1)));
    const float voisin = D >= 2 ? std::fabs(angleDeviation2d(L.p(D - 2), L.p(D - 1), q)) : -1.0f;
    return {enD, voisin};
  }
  const float enD = std::fabs(angleDeviation2d(L.p(D - 1), L.p(D), q));
  const float voisin = D + 2 < n ? std::fabs(angleDeviation2d(q, L.p(D + 1), L.p(D + 2))) : -1.0f;
  return {enD, voisin};
}

// Corners sharper than the spline itself get points of the spline beside
// them, as long as those make the corner and its neighbour milder.
void adoucirCoinsHautePrecision(t_ligneTravail& L, const t_polygone_2d& S) {
  const float seuil = std::max(kAngleHautePrecision, std::fabs(S.AngleAuPointMax(false)));
  std::vector<bool> marque(static_cast<std::size_t>(L.n()), false);
  bool unMarque = false;
  for (int i = 1; i + 1 < L.n(); ++i) {
    marque[static_cast<std::size_t>(i)] = L.tourAbs(i) > seuil;
    unMarque = unMarque || marque[static_cast<std::size_t>(i)];
  }
  bool change = true;
  for (int tour = 0; tour < kToursAdoucissement && unMarque && change; ++tour) {
    change = false;
    unMarque = false;
    for (int D = 1; D + 1 < L.n(); ++D) {
      if (!marque[static_cast<std::size_t>(D)]) continue;
      const float avant = L.tourAbs(D);
      const t_vect2 q1 = projeteSur(S, milieu2d(L.p(D - 1), L.p(D)));
      const t_tourAvecPoint t1 = tourSiInsere(L, D, q1, true);
      if (t1.enD < avant && (t1.voisin < 0 || t1.voisin < L.tourAbs(D - 1))) {
        L.insererEntre(D, q1);
        marque.insert(marque.begin() + D, false);
        ++D;
        change = true;
      }
      const t_vect2 q2 = projeteSur(S, milieu2d(L.p(D), L.p(D + 1)));
      const t_tourAvecPoint t2 = tourSiInsere(L, D, q2, false);
      if (t2.enD < L.tourAbs(D) && (t2.voisin < 0 || t2.voisin < L.tourAbs(D + 1))) {
        L.insererEntre(D + 1, q2);
        marque.insert(marque.begin() + D + 1, false);
        change = true;
      }
      const float apres = L.tourAbs(D);
      const bool reste = apres < avant && apres > seuil;
      marque[static_cast<std::size_t>(D)] = reste;
      unMarque = unMarque || reste;
    }
  }
}

void adoucirCoins(t_ligneTravail& L, const t_polygone_2d& S) {
  for (int i = 1; i + 1 < L.n(); ++i) {
    if (!(L.tourAbs(i) > kAngleNormal)) continue;
    const t_vect2 q1 = projeteSur(S, milieu2d(L.p(i - 1), L.p(i)));
    const t_vect2 q2 = projeteSur(S, milieu2d(L.p(i), L.p(i + 1)));
    L.insererEntre(i, q1);
    L.insererEntre(i + 2, q2);
    i += 2;
  }
}

void rogner(t_ligneTravail& L, float p_coeff, float p_espacementMax) {
  if (L.n() < 5) return;
  float c = L.pts.longueur_dev() * p_coeff;
  if (p_espacementMax > 0 && p_espacementMax < c) c = p_espacementMax;
  while (L.n() > 3 && distance2d(L.p(1), L.p(0)) < c) L.supprimer(1);
  while (L.n() > 3 && distance2d(L.p(L.n() - 2), L.p(L.n() - 1)) < c) L.supprimer(L.n() - 2);
}

void lisser(t_ligneTravail& L, float p_rho, float p_coeffRognage, bool p_hautePrecision, float p_espacementMax) {
  if (L.n() < 5 || !L.pts.estBijectif()) return;
  T_Spolaire spline;
  spline.RemplirAvec(guideSpline(L.pts));
  spline.SetRhoSpline(p_rho);
  // A spline that cannot be fitted would lay the whole line on its chord.
  if (!spline.EstOk()) return;
  const t_polygone_2d S = echantillonner(spline, p_hautePrecision, p_espacementMax);

  int a = 1;
  int b = L.n() - 2;
  diviserSegments(L, p_espacementMax, &a, &b);
  const int dernier = L.n() - 1;
  fondre(L, S, 0, a, 1, a - 1);
  for (int i = a; i <= b; ++i) L.deplacer(i, projeteSur(S, L.p(i)));
  fondre(L, S, dernier, b, b + 1, dernier - 1);

  retirerPointsRectilignes(L);
  reparer(L);
  if (p_hautePrecision) {
    adoucirCoinsHautePrecision(L, S);
  } else {
    adoucirCoins(L, S);
  }
  rogner(L, p_coeffRognage, p_espacementMax);
  // Moving points onto the spline, dropping nearly straight ones and
  // trimming the ends can open gaps again: the spacing asked holds for the
  // line as it leaves.
  diviserSegments(L, p_espacementMax, nullptr, nullptr);
}

// ---------------------------------------------------------------------------
// Cutting at the outline

// Every crossing of a segment with the outline becomes a point of the line,
// in order along the segment, with densities taken linearly by distance.
// The line is built anew rather than inserted into: a line running along the
// outline may gain a point at each of its segments.
void couperAuContour(t_ligneTravail& L, const t_polyIndexe& p_contour) {
  t_ligneTravail R;
  if (L.av) R.av.emplace();
  if (L.ap) R.ap.emplace();
  const auto ajouter = [&R](const t_vect2& q, float p_av, float p_ap) {
    R.pts.Ajouter(q);
    if (R.av) R.av->push_back(p_av);
    if (R.ap) R.ap->push_back(p_ap);
  };
  for (int i = 0; i < L.n(); ++i) {
    ajouter(L.p(i), L.densiteAv(i), L.densiteAp(i));
    if (i + 1 == L.n()) break;
    const t_vect2 A = L.p(i);
    const t_vect2 B = L.p(i + 1);
    const float longueur = distance2d(A, B);
    for (const t_croisementSegment& c : p_contour.croisementsSegment(A, B)) {
      if (distance2dCarre(c.point, A) < kCroisementAuBout2 || distance2dCarre(c.point, B) < kCroisementAuBout2 ||
          distance2dCarre(c.point, R.p(R.n() - 1)) < kCroisementAuBout2) {
        continue;
      }
      const float t = longueur < kSegmentSansPente ? 0.0f : distance2d(A, c.point) / longueur;
      const auto interpoler = [&](float da, float db) { return da + t * (db - da); };
      ajouter(c.point, interpoler(L.densiteAv(i), L.densiteAv(i + 1)), interpoler(L.densiteAp(i), L.densiteAp(i + 1)));
    }
  }
  L = std::move(R);
}

}  // namespace

void t_ImageBase::PoseTraceInterne(const t_polygone_2d& p_poly, const t_liste_reels* p_densiteAv,
                                   const t_liste_reels* p_densiteAp, float p_factProlongation,
                                   const std::string& p_layerIdent, const std::string& p_ElemIdent, bool p_lissage,
                                   float p_coeffLissage1, float p_coeffLissage2, const std::string& p_AssociatedText,
                                   bool p_cut, bool p_prolongeDebut, bool p_prolongeFin, float p_width,
                                   const t_coulRGB& p_couleur, const t_polygone_2d* p_contourLaize,
                                   const t_polygone_2d* p_contourLaizeAugmente, bool p_noPolyModification,
                                   bool p_LissageHautePrecision, float p_MaxNodeSpacingOnPasses,
                                   bool /*p_CheckAngleDebutEtFin*/) {
  const int n = p_poly.Count();
  if (n < 2) return;
  t_ligneTravail L;
  L.av = copierDensites(p_densiteAv, n, "the density list before the points");
  L.ap = copierDensites(p_densiteAp, n, "the density list after the points");
  L.pts = p_poly;

  std::optional<t_polygone_2d> contourCalcule;
  if (p_contourLaize == nullptr) contourCalcule = GetPolyContourType1Mode1(nullptr);
  const t_polygone_2d& contourLaize = p_contourLaize != nullptr ? *p_contourLaize : *contourCalcule;
  const t_polygone_2d& contour = p_contourLaizeAugmente != nullptr ? *p_contourLaizeAugmente : contourLaize;

  if (p_factProlongation > -9) {
    float seuilCrochet = -1.0f;
    for (const bool debut : {true, false}) {
      if (!(debut ? p_prolongeDebut : p_prolongeFin)) continue;
      retirerCrochets(L, debut, seuilCrochet);
      prolongerAuContour(L, debut, contour);
    }
  }
  if (p_lissage) lisser(L, p_coeffLissage1, p_coeffLissage2, p_LissageHautePrecision, p_MaxNodeSpacingOnPasses);

  if (!p_AssociatedText.empty()) {
    const t_vect2 u = difference2d(L.p(0), L.p(1));
    const t_vect2 normale = perpendiculaire2d(u, true);
    const float angle = std::atan2(u.y, u.x);
    for (const float decalage : {0.125f, -1.125f}) {
      const t_ecriture e{p_AssociatedText, somme2d(L.p(0), multScalaire2d(normale, decalage)), angle, normeVect2(u),
                         1.0f};
      if (contourLaize.poly_est_interieur(cadreEcriture(e))) f_liste_ecriture.Ajouter(e);
    }
    return;
  }

  const std::int32_t tipe = p_cut ? kTipeDecoupe : kTipeTrace;
  const auto emettre = [&](int p_de, int p_a) {
    for (int i = p_de; i <= p_a; ++i) {
      AjouteDetaille(tipe, i == p_a ? kModeFinLigne : kModeSimple, L.p(i).x, L.p(i).y, p_layerIdent, p_ElemIdent,
                     p_width, L.densiteAv(i), L.densiteAp(i), p_couleur);
    }
  };
  if (p_noPolyModification) {
    emettre(0, L.n() - 1);
    return;
  }
  const t_polyIndexe indexContour(contour);
  couperAuContour(L, indexContour);
  int debutRun = -1;
  for (int i = 0; i + 1 < L.n(); ++i) {
    const bool dedans = indexContour.est_interieur(milieu2d(L.p(i), L.p(i + 1)));
    if (dedans && debutRun < 0) debutRun = i;
    if (!dedans && debutRun >= 0) {
      emettre(debutRun, i);
      debutRun = -1;
    }
  }
  if (debutRun >= 0) emettre(debutRun, L.n() - 1);
}

void t_ImageBase::poserTraceSimple(const t_polygone_2d& p_poly, const std::string& p_ElemIdent) {
  PoseTraceInterne(p_poly, nullptr, nullptr, -10, "", p_ElemIdent, false, 0, 0, "", false, true, true, 0,
                   kCouleurLigneDefaut, nullptr, nullptr, false, true, -1, false);
}
