// Margin polygons of t_polygone_2d: the offset walk with mitred corners.

#include "geometry/kv_polygones2d.h"

#include "geometry/PolygonOffset.h"
#include "geometry/VectorMath.h"

#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace {

constexpr float kTol = toleranceGeometrique;
// Each sweep looks at this many following segments at most.
constexpr int kSegmentsParBalayage = 51;

bool vecteurNul(const t_vect2& v) { return egaliteTolerante2d(v, t_vect2{0.0f, 0.0f}, kTol); }

t_vect2 unitaire(t_vect2 v) {
  normerVect2(v);
  return v;
}

bool finis(const t_vect2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The walk works on its own copy of the outline (with the start point
// inserted), so the source is never touched, even when a step throws.
class MargeVive {
 public:
  MargeVive(const t_polygone_2d& p_source, float p_marge, bool p_polyFerme)
      : s_(p_source), m_(p_marge), r_(std::fabs(p_marge)) {
    for (int i = 0; i < s_.Count(); ++i) pts_.push_back(s_[i]);
    cote_ = p_polyFerme ? gaucheEstInterieur() : true;
  }

  std::unique_ptr<t_polygone_2d> construire() {
    auto resultat = std::make_unique<t_polygone_2d>();
    const int f = insererDepart();
    if (f < 0) return resultat;
    marcher(f, *resultat);
    if (resultat->Count() == 0) return resultat;
    resultat->Ajouter((*resultat)[0]);
    resultat->retirerPointes(std::numbers::pi_v<float> / 180.0f);
    return resultat;
  }

 private:
  int n() const { return static_cast<int>(pts_.size()); }
  int suivant(int i) const { return (i + 1) % n(); }
  int precedent(int i) const { return (i + n() - 1) % n(); }
  const t_vect2& P(int i) const { return pts_[static_cast<std::size_t>(i)]; }
  t_vect2 direction(int i) const { return unitaire(difference2d(P(i), P(suivant(i)))); }
  bool segmentNul(int i) const { return vecteurNul(difference2d(P(i), P(suivant(i)))); }
  // Offset vector of a segment of unit direction d.
  t_vect2 decalage(const t_vect2& d) const { return multScalaire2d(perpendiculaire2d(d, !cote_), m_); }

  // Whether the left side of the closed source is its inside, from the first
  // non-null segment.
  bool gaucheEstInterieur() const {
    for (int i = 0; i <= n() - 3; ++i) {
      if (segmentNul(i)) continue;
      const t_vect2 milieu = milieuSegment(i);
      const t_vect2 sonde = somme2d(milieu, multScalaire2d(unitaire(perpendiculaire2d(direction(i), true)), kTol));
      return s_.est_interieur(sonde);
    }
    return false;
  }

  t_vect2 milieuSegment(int i) const { return milieu2d(P(i), P(suivant(i))); }

  // No segment but i comes near X (coincident points skipped).
  bool milieuDegage(int i, const t_vect2& X) const {
    for (int j = suivant(i), pas = 0; j != i && pas < n(); j = suivant(j), ++pas) {
      if (segmentNul(j)) continue;
      if (segmentProcheDuPoint2d(X, P(j), P(suivant(j)), r_, 0.001f)) return false;
    }
    return true;
  }

  // Inserts the middle of the first segment whose offset middle is clear;
  // returns its index, -1 when none is.
  int insererDepart() {
    for (int i = 0; i <= n() - 3; ++i) {
      if (segmentNul(i)) continue;
      const t_vect2 cote = unitaire(perpendiculaire2d(direction(i), (m_ > 0.0f) != cote_));
      const t_vect2 X = somme2d(milieuSegment(i), multScalaire2d(cote, r_));
      if (!milieuDegage(i, X)) continue;
      pts_.insert(pts_.begin() + i + 1, milieuSegment(i));
      return i + 1;
    }
    return -1;
  }

  struct Touche {
    int segment = -1;
    float distance = -1.0f;
    float valeur = 0.0f;
  };

  // The first contact wins; distances equal within the tolerance keep the
  // earlier one.
  static void retenir(Touche& meilleur, int k, float t, float v) {
    if (!std::isfinite(t) || !std::isfinite(v)) return;
    if (reelsEgaux(t, meilleur.distance)) return;
    if (meilleur.segment < 0 || t < meilleur.distance + kTol) meilleur = Touche{k, t, v};
  }

  Touche balayageSegment(int c, float J) const {
    Touche meilleur;
    const t_vect2& A = P(c);
    const std::array<t_vect2, 2> s1{A, P(suivant(c))};
    const bool cote = (m_ > 0.0f) ? !cote_ : cote_;
    const int debut = suivant(c);
    int j = debut;
    for (int pas = 0; pas < kSegmentsParBalayage; ++pas) {
      if (j != c && !egaliteTolerante2d(P(suivant(j)), A, kTol)) {
        float a1 = 0.0f;
        float a2 = 0.0f;
        bool hors = false;
        if (contactCercleSegmentSegment(s1, {P(j), P(suivant(j))}, J, r_, cote, true, a1, a2, hors))
          retenir(meilleur, j, a1, a2);
      }
      j = suivant(j);
      if (j == debut) break;
    }
    return meilleur;
  }

  // Only corners that turn towards the far side of the offset have an arc
  // the rolling circle follows.
  Touche balayageCoin(int c, int iE2, int f) const {
    Touche meilleur;
    const std::array<t_vect2, 3> coin{P(c), P(suivant(c)), P(iE2)};
    const bool cote = (m_ > 0.0f) ? cote_ : !cote_;
    const float virage = angleVecteurs2d(difference2d(coin[0], coin[1]), difference2d(coin[1], coin[2]));
    const bool convexe = cote ? virage > 0.0f : virage < 0.0f;
    const int fin = precedent(f);
    int j = suivant(iE2);
    if (!convexe || j == f) return meilleur;
    for (int pas = 0; pas < kSegmentsParBalayage; ++pas) {
      if (j != c && !segmentNul(j)) {
        float angleCoin = 0.0f;
        float angleFin = 0.0f;
        float distance = 0.0f;
        bool intrusion = false;
        if (contactCercleCoinSegment(coin, {P(j), P(suivant(j))}, cote, 0.0f, r_, angleCoin, angleFin, distance,
                                     intrusion))
          retenir(meilleur, j, std::fabs(angleCoin), distance);
      }
      if (j == fin) break;
      j = suivant(j);
    }
    return meilleur;
  }

  // Mitred offset point at B between its non-coincident neighbours.
  t_vect2 pointMitre(int iB) const {
    const t_vect2 B = P(iB);
    int iPrev = precedent(iB);
    for (int pas = 0; pas < n() && egaliteTolerante2d(P(iPrev), B, kTol); ++pas) iPrev = precedent(iPrev);
    int iNext = suivant(iB);
    for (int pas = 0; pas < n() && egaliteTolerante2d(P(iNext), B, kTol); ++pas) iNext = suivant(iNext);
    const t_vect2 b = unitaire(difference2d(B, P(iPrev)));
    const t_vect2 a = unitaire(difference2d(B, P(iNext)));
    const float w = std::fabs(angleVecteurs2d(b, a));
    // A straight or fully reversed corner: the offset of the incoming side.
    if (w < 1e-6f || std::fabs(std::numbers::pi_v<float> - w) < 1e-6f) {
      return somme2d(B, decalage(multScalaire2d(b, -1.0f)));
    }
    const bool h = pointADroite2d(P(iPrev), P(iNext), B);
    t_vect2 Q = somme2d(somme2d(B, multScalaire2d(perpendiculaire2d(b, !h), m_)),
                        multScalaire2d(b, m_ / std::tan(w / 2.0f)));
    if ((!cote_) != h) Q = t_vect2{2.0f * B.x - Q.x, 2.0f * B.y - Q.y};
    return Q;
  }

  void ajouterPoint(t_polygone_2d& R, const t_vect2& p) const {
    if (finis(p)) R.Ajouter(p);
  }

  // Joins the offset met after a contact on the corner at B, whose mitre
  // point L ends R; d and u are the unit directions into and out of B. The
  // circle touched segment k, or its first point (pointK): then the offset
  // met is that of the segment ending there, and the mitre at that point
  // follows. The offset met cuts the mitred path either after L (on the
  // outgoing offset: the crossing is added) or before it (on the incoming
  // offset: the crossing replaces L). Both pass within 2r of B, so a crossing
  // farther off comes from lines that nearly coincide: L then stays alone.
  void rejoindre(t_polygone_2d& R, const t_vect2& d, const t_vect2& u, const t_vect2& B, int k, bool pointK) const {
    int s = k;
    if (pointK) {
      s = precedent(k);
      for (int pas = 0; pas < n() && segmentNul(s); ++pas) s = precedent(s);
    }
    const t_vect2 L = R[R.Count() - 1];
    const t_vect2 origine = somme2d(P(s), decalage(direction(s)));
    const t_vect2 dir = difference2d(P(s), P(suivant(s)));
    const float portee = distance2d(B, L) + 2.0f * r_;
    t_vect2 X{};
    if (intersectionDroites2d(L, u, origine, dir, X) && finis(X) && distance2d(B, X) <= portee &&
        produitScalaire2d(difference2d(L, X), u) >= -kTol) {
      ajouterPoint(R, X);
    } else if (intersectionDroites2d(L, d, origine, dir, X) && finis(X) && distance2d(B, X) <= portee &&
               produitScalaire2d(difference2d(L, X), d) <= kTol) {
      R.SET_element(R.Count() - 1, X);
    }
    if (pointK) ajouterPoint(R, pointMitre(k));
  }

  void marcher(int f, t_polygone_2d& R) {
    std::vector<bool> vu(static_cast<std::size_t>(n()), false);
    int c = f;
    float J = 0.0f;
    // Each turn visits a new index, so n() turns bound the walk.
    for (int tour = 0; tour <= n(); ++tour) {
      vu[static_cast<std::size_t>(c)] = true;
      const t_vect2 A = P(c);
      if (segmentNul(c)) {
        c = suivant(c);
      } else {
        const t_vect2 d = direction(c);
        const t_vect2 nc = decalage(d);
        const Touche touche = balayageSegment(c, J);
        if (touche.segment >= 0) {
          ajouterPoint(R, somme2d(somme2d(A, multScalaire2d(d, touche.distance)), nc));
          c = touche.segment;
          J = touche.valeur;
        } else {
          const int iB = suivant(c);
          int iE2 = suivant(iB);
          for (int pas = 0; pas < n() && egaliteTolerante2d(P(iE2), P(iB), kTol); ++pas) iE2 = suivant(iE2);
          const Touche coin = balayageCoin(c, iE2, f);
          ajouterPoint(R, pointMitre(iB));
          if (coin.segment >= 0 && R.Count() > 0) {
            const int k = coin.segment;
            rejoindre(R, d, unitaire(difference2d(P(iB), P(iE2))), P(iB), k, coin.valeur < kTol);
            c = k;
            J = coin.valeur;
          } else {
            J = 0.0f;
            c = suivant(c);
          }
        }
      }
      if (c == f || vu[static_cast<std::size_t>(c)]) return;
    }
  }

  const t_polygone_2d& s_;
  std::vector<t_vect2> pts_;
  float m_;
  float r_;
  bool cote_ = true;
};

}  // namespace

std::unique_ptr<t_polygone_2d> t_polygone_2d::get_polygone_marge(float p_marge, bool p_interieur,
                                                                 bool p_polyFerme) const {
  if (!std::isfinite(p_marge)) throw std::invalid_argument("get_polygone_marge: the margin must be finite");
  // Refused here, not by whichever contact test first meets the point.
  for (int i = 0; i < Count(); ++i) {
    if (!finis(pt(i))) throw std::invalid_argument("get_polygone_marge: a point is not finite");
  }
  if (p_marge == 0.0f) return std::make_unique<t_polygone_2d>(*this);
  if (Count() < 2) return std::make_unique<t_polygone_2d>();
  const float m = p_interieur ? -std::fabs(p_marge) : std::fabs(p_marge);
  MargeVive marge(*this, m, p_polyFerme);
  return marge.construire();
}
