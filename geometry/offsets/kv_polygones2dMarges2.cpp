// Margin polygons of t_polygone_2d: the offset walk with rounded corners.

#include "geometry/offsets/kv_polygones2dMarges.h"

#include "geometry/offsets/GrilleSegments.h"

#include "geometry/offsets/PolygonOffset.h"
#include "geometry/vectors/VectorMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr float kTol = toleranceGeometrique;
// A turn this close to a half turn is a reversal: the offset goes round the
// tip whichever sign the angle came out with.
constexpr float kDemiTour = 1e-3f;
// Below this angle (about one degree) and chord, an arc is one mitre point.
constexpr float kAngleArcMin = 0.0175f;
constexpr float kCordeArcMinCarre = 1e-6f;
// An arc is drawn in at most this many steps, whatever precision is asked,
// so that a tiny precision cannot exhaust memory.
constexpr double kPasArcMax = 100000;
// Tries of the start made by going through every segment before a grid of
// them is built.
constexpr int kEssaisSansGrille = 4;
// The side of the cells of the grid of segments, in margins.
constexpr float kCelluleParRayon = 1.0f;

// The turn from the direction a to the direction b, from their cross and
// dot products (no arc tangent): it goes left (counter-clockwise) when the
// cross product is positive, or when b reverses a exactly.
class Virage {
 public:
  Virage(const t_vect2& a, const t_vect2& b)
      : sinus_(static_cast<long double>(a.x) * b.y - static_cast<long double>(a.y) * b.x),
        cosinus_(static_cast<long double>(a.x) * b.x + static_cast<long double>(a.y) * b.y),
        normes_(std::sqrt((static_cast<long double>(a.x) * a.x + static_cast<long double>(a.y) * a.y) *
                          (static_cast<long double>(b.x) * b.x + static_cast<long double>(b.y) * b.y))) {}
  bool nul() const { return sinus_ == 0 && cosinus_ >= 0; }
  bool aGauche() const { return sinus_ > 0 || (sinus_ == 0 && cosinus_ < 0); }
  // Within kDemiTour of a half turn.
  bool demiTour() const { return cosinus_ < 0 && std::fabs(sinus_) < -cosinus_ * kTanDemiTour; }
  // tan(|turn| / 2).
  long double tangenteDemi() const {
    return normes_ + cosinus_ > 0 ? std::fabs(sinus_) / (normes_ + cosinus_) : 0.0L;
  }

 private:
  static constexpr long double kTanDemiTour = 1.0000003333334667e-3L;  // tan(kDemiTour)
  long double sinus_;
  long double cosinus_;
  long double normes_;
};

// The walk on W, a cleaned closed copy of the source (closing point stored).
// The offset lies on the left of the direction of travel when gauche_ is set,
// at the distance r_ > 0.
class MargeArrondie {
 public:
  MargeArrondie(t_polygone_2d W, float p_rayon, bool p_gauche, float p_precisionAngle, float p_precisionDistance,
                t_rechercheContacts p_recherche)
      : w_(std::move(W)), r_(p_rayon), gauche_(p_gauche), pasAngle_(p_precisionAngle),
        pasDistance_(p_precisionDistance), accelere_(p_recherche == t_rechercheContacts::Accelere) {
    const t_cadre c = w_.cadre();
    const float echelle = std::max({std::fabs(c.minX), std::fabs(c.MaxX), std::fabs(c.minY), std::fabs(c.MaxY)});
    jeu_ = jeuContact(r_, echelle + r_);
  }

  t_polygone_2d construire() {
    demarrer();
    t_polygone_2d R;
    marcher(R);
    return R;
  }

 private:
  int n() const { return w_.Count(); }
  const t_vect2& P(int i) const { return w_[i]; }
  // W is closed: the segment from the closing point is segment 0 again.
  int debutSegment(int k) const { return k >= n() - 1 ? 0 : k; }
  t_vect2 direction(int k) const {
    const int d = debutSegment(k);
    return unitaire(difference2d(P(d), P(d + 1)));
  }
  bool segmentNul(int k) const { return egaliteTolerante2d(P(k), P(k + 1), kTol); }
  t_vect2 decalage(int k) const { return multScalaire2d(perpendiculaire2d(direction(k), gauche_), r_); }

  void ajouter(t_polygone_2d& R, const t_vect2& p) const {
    if (fini(p)) R.Ajouter(p);
  }

  // Some segment but i comes within r of X.
  bool pointGene(int i, const t_vect2& X) const {
    const t_boite2d autour = boiteSegment(X, X, r_ + jeu_);
    candidats(0, n() - 2, autour, [&](int j) { return autour.recouvre(boiteSegment(P(j), P(j + 1))); });
    for (const int j : candidats_) {
      if (j == i || segmentNul(j)) continue;
      if (segmentProcheDuPoint2d(X, P(j), P(j + 1), r_, 0.0f)) return true;
    }
    return false;
  }

  // The grid of W's segments, once W is what the walk goes along.
  void indexer() {
    if (!accelere_) return;
    grille_.emplace(std::span<const t_vect2>(w_.begin(), w_.end()), kCelluleParRayon * r_);
    boiteCache_ = {1.0f, 1.0f, -1.0f, -1.0f};  // holds nothing
  }

  // The segments j from `debut` to `fin` to ask about, in increasing order:
  // all of them, or those whose boxes meet `boite` and that `peutToucher`
  // keeps.
  template <class Filtre>
  void candidats(int debut, int fin, const t_boite2d& boite, Filtre&& peutToucher) const {
    candidats_.clear();
    if (!accelere_) {
      for (int j = debut; j <= fin; ++j) candidats_.push_back(j);
      return;
    }
    if (!grille_) {
      for (int j = debut; j <= fin; ++j) {
        if (peutToucher(j)) candidats_.push_back(j);
      }
      return;
    }
    // The segments near the last place asked about serve while the new
    // place lies within it: a run and the corner at its end are asked
    // about together.
    if (!dansCache(boite)) {
      boiteCache_ = boite;
      grille_->chercher(boite, proches_);
    }
    for (const int j : proches_) {
      if (j >= debut && j <= fin && peutToucher(j)) candidats_.push_back(j);
    }
    std::sort(candidats_.begin(), candidats_.end());
  }

  bool dansCache(const t_boite2d& b) const {
    return b.minX >= boiteCache_.minX && b.minY >= boiteCache_.minY &&
           b.maxX <= boiteCache_.maxX && b.maxY <= boiteCache_.maxY;
  }

  // Restarts W at the middle of the first segment whose offset middle is
  // clear of the rest of the outline, so that the walk closes on a straight
  // run; the last segment is tried last, and may be the only one clear.
  // When no middle is clear, other points along the segments are tried;
  // when none is, the first segment is taken all the same: left at its
  // first point, the closing run would cut the corner there.
  void demarrer() {
    // Most starts are found at the first tries: the grid is built for the
    // search only when it goes on.
    grille_.reset();
    int essais = 0;
    const auto gene = [&](int i, const t_vect2& X) {
      if (++essais == kEssaisSansGrille) indexer();
      return pointGene(i, X);
    };
    int depart = -1;
    int premier = -1;
    float fraction = 0.5f;
    for (int i = 0; i <= n() - 2 && depart < 0; ++i) {
      if (segmentNul(i)) continue;
      if (premier < 0) premier = i;
      if (!gene(i, somme2d(pointSegment(i, 0.5f), decalage(i)))) depart = i;
    }
    for (const float f : {0.25f, 0.75f, 0.125f, 0.375f, 0.625f, 0.875f}) {
      for (int i = 0; i <= n() - 2 && depart < 0; ++i) {
        if (segmentNul(i)) continue;
        if (!gene(i, somme2d(pointSegment(i, f), decalage(i)))) {
          depart = i;
          fraction = f;
        }
      }
    }
    if (depart < 0) depart = premier;
    if (depart >= 0) {
      w_.inserer(pointSegment(depart, fraction), depart + 1);
      w_.StartPolyFermeAtIndice(depart + 1);
    }
    indexer();
  }

  // The point a fraction f of the way along segment i.
  t_vect2 pointSegment(int i, float f) const {
    return f == 0.5f ? milieu2d(P(i), P(i + 1)) : somme2d(P(i), multScalaire2d(difference2d(P(i), P(i + 1)), f));
  }

  struct Touche {
    int suite = -1;       // the segment where the walk resumes
    float parcours = 0;   // travel along the current segment (angle round a corner)
    float reprise = 0;    // abscissa where the walk resumes on it
  };

  // The first contact of the circle running along segment i (from abscissa
  // J) with a later segment.
  Touche chercherContact(int i, float J) const {
    Touche meilleur;
    float best = 1e10f;
    const std::array<t_vect2, 2> s1{P(i), P(i + 1)};
    const t_vect2 u = direction(i);
    const t_vect2 nI = decalage(i);
    const t_trajetDroit trajet(somme2d(somme2d(P(i), nI), multScalaire2d(u, J)), somme2d(P(i + 1), nI), r_, jeu_);
    const int jFin = i == 0 ? n() - 3 : n() - 2;
    // Asked with the place of the arc round the corner at the run's end,
    // which may come next.
    t_boite2d boite = trajet.boite();
    if (accelere_ && i + 2 < n() && coinArrondi(i + 1)) {
      const t_boite2d coin = arcCoin({P(i), P(i + 1), P(i + 2)}).boite();
      boite = {std::min(boite.minX, coin.minX), std::min(boite.minY, coin.minY), std::max(boite.maxX, coin.maxX),
               std::max(boite.maxY, coin.maxY)};
    }
    // A segment wholly behind segment i's line (away from the offset) lies
    // farther than r from every centre of the run: most of the outline
    // that follows is, and this costs two dot products.
    const t_vect2 cote = perpendiculaire2d(u, gauche_);
    const auto derriere = [&](const t_vect2& X) { return produitScalaire2d(difference2d(P(i), X), cote) < -jeu_; };
    candidats(i + 1, jFin, boite,
              [&](int j) { return !(derriere(P(j)) && derriere(P(j + 1))) && trajet.peutToucher(P(j), P(j + 1)); });
    for (const int j : candidats_) {
      if (j == i + 1) {
        // The next segment can only be met where the corner turns towards
        // the offset; a reversal turns away from both sides.
        const Virage v(difference2d(P(i), P(i + 1)), difference2d(P(j), P(j + 1)));
        if (v.aGauche() != gauche_ || v.demiTour()) continue;
      }
      float t = 0.0f;
      float position = 0.0f;
      int genre = kContactAucun;
      if (!contactCercleSegmentSegmentV2(s1, {P(j), P(j + 1)}, J, r_, gauche_, t, position, genre)) continue;
      if (t < best) {
        best = t;
        meilleur = genre == kContactFinSegment ? Touche{j + 1, t, 0.0f} : Touche{j, t, position};
      }
    }
    return meilleur;
  }

  // The first contact of the circle turning round the corner at i + 1 with
  // a later segment: parcours is then the angle turned, reprise the abscissa
  // of the touching point (0 for the segment's first point).
  Touche chercherContactCoin(int i) const { return chercherContactArc({P(i), P(i + 1), P(i + 2)}, i + 1); }

  // The same for the corner coin whose middle point is P(p).
  Touche chercherContactArc(const std::array<t_vect2, 3>& coin, int p) const {
    Touche meilleur;
    float best = 1e10f;
    const int jFin = p == 1 ? n() - 3 : n() - 2;
    const t_trajetArc trajet = arcCoin(coin);
    candidats(p + 1, jFin, trajet.boite(), [&](int j) { return trajet.peutToucher(P(j), P(j + 1)); });
    for (const int j : candidats_) {
      if (segmentNul(j)) continue;
      float angleCoin = 0.0f;
      float angleFin = 0.0f;
      float distance = 0.0f;
      bool intrusion = false;
      if (!contactCercleCoinSegment(coin, {P(j), P(j + 1)}, !gauche_, 0.0f, r_, angleCoin, angleFin, distance,
                                    intrusion)) {
        continue;
      }
      if (std::fabs(angleCoin) < best) {
        best = std::fabs(angleCoin);
        meilleur = Touche{j, angleCoin, distance};
      }
    }
    return meilleur;
  }

  // A corner that turns away from the offset (or reverses) is rounded; the
  // offsets cross at one that turns towards it.
  bool arrondi(const Virage& l) const { return l.demiTour() || (!l.nul() && l.aGauche() != gauche_); }
  bool coinArrondi(int p) const {
    return arrondi(Virage(difference2d(P(p - 1), P(p)), difference2d(P(p), P(p + 1))));
  }

  // The centres round the corner: from the end of the incoming offset to
  // the start of the outgoing one, turning the way of the corners' arcs.
  t_trajetArc arcCoin(const std::array<t_vect2, 3>& coin) const {
    // Asked twice for a corner (its place with the run before it, then its
    // contacts): made once.
    if (arcCache_ && coinCache_ == coin) return *arcCache_;
    coinCache_ = coin;
    arcCache_.emplace(faireArcCoin(coin));
    return *arcCache_;
  }

  t_trajetArc faireArcCoin(const std::array<t_vect2, 3>& coin) const {
    const t_vect2 e = unitaire(difference2d(coin[0], coin[1]));
    const t_vect2 g = unitaire(difference2d(coin[1], coin[2]));
    const t_vect2 C1 = somme2d(coin[1], multScalaire2d(perpendiculaire2d(e, gauche_), r_));
    const t_vect2 C2 = somme2d(coin[1], multScalaire2d(perpendiculaire2d(g, gauche_), r_));
    return t_trajetArc(coin[1], C1, C2, !gauche_, r_, jeu_);
  }

  // The arc about C from X to Y (by value: X may be a point of R).
  void arc(t_polygone_2d& R, const t_vect2 C, const t_vect2 X, const t_vect2 Y, bool avecPremier) const {
    const t_vect2 CX = difference2d(C, X);
    float a = angleVecteurs2d(CX, difference2d(C, Y));
    // Round a tip the outer way: clockwise for an offset on the left.
    if (std::fabs(a) > kPi - kDemiTour) a = gauche_ ? -std::fabs(a) : std::fabs(a);
    if (std::fabs(a) < kAngleArcMin && distance2dCarre(X, Y) < kCordeArcMinCarre) {
      ajouter(R, somme2d(X, multScalaire2d(perpendiculaire2d(CX, !gauche_), std::tan(std::fabs(a) / 2.0f))));
      return;
    }
    const double parAngle = std::nearbyint(std::fabs(a) / static_cast<double>(pasAngle_));
    const double parDistance = std::nearbyint(std::fabs(a) * static_cast<double>(r_) / pasDistance_);
    const int pas = static_cast<int>(std::clamp(std::min(parAngle, parDistance), 1.0, kPasArcMax));
    for (int k = avecPremier ? 0 : 1; k <= pas; ++k) ajouter(R, rotation2dAutourPoint(C, X, a * k / pas));
  }

  // The corner at point p = i + 1: an arc where it turns away from the
  // offset, the crossing of the two offset lines where it turns towards it.
  // Where the circle meets a later segment on the arc, the arc stops there
  // and the walk resumes on that segment, as after a contact on a straight
  // run: the touch found is returned.
  Touche coin(t_polygone_2d& R, int i) const {
    const int p = i + 1;
    const t_vect2 Pp = P(p);
    const t_vect2 e = unitaire(difference2d(P(p - 1), Pp));
    const t_vect2 g = unitaire(difference2d(Pp, P(p + 1)));
    const t_vect2 c1 = somme2d(Pp, multScalaire2d(perpendiculaire2d(e, gauche_), r_));
    const t_vect2 c2 = somme2d(Pp, multScalaire2d(perpendiculaire2d(g, gauche_), r_));
    const Virage l(e, g);
    if (!arrondi(l)) {
      ajouter(R, difference2d(multScalaire2d(e, static_cast<float>(l.tangenteDemi()) * r_), c1));
      return {};
    }
    const Touche touche = chercherContactCoin(i);
    if (touche.suite < 0) {
      arc(R, Pp, c1, c2, true);
      return {};
    }
    arc(R, Pp, c1, rotation2dAutourPoint(Pp, c1, -touche.parcours), true);
    return touche;
  }

  // The first contact of the circle turning about P(k) from the centre X
  // (at r from P(k)) to the start of the offset of segment k with a later
  // segment. The turn is that of a corner whose incoming direction leaves
  // its offset end at X.
  Touche chercherContactPivot(int k, const t_vect2& X) const {
    const t_vect2 Pk = P(k);
    const t_vect2 rayon = unitaire(difference2d(Pk, X));
    const t_vect2 entree = perpendiculaire2d(rayon, !gauche_);
    // Far back, so that the direction survives rounding of the point.
    const float recul = 1e3f * std::max({1.0f, r_, std::fabs(Pk.x), std::fabs(Pk.y)});
    return chercherContactArc({difference2d(multScalaire2d(entree, recul), Pk), Pk, P(k + 1)}, k);
  }

  // Goes on round the first point of segment k when the walk resumes there;
  // where the turning circle meets a later segment, the turn stops there and
  // the walk resumes on that one. Returns the segment and abscissa where the
  // walk goes on.
  std::pair<int, float> contourner(t_polygone_2d& R, int k, float reprise) const {
    // Each contact moves to a later segment, so the turns are bounded.
    while (reprise < kTol && R.Count() > 0 && k <= n() - 2) {
      const t_vect2 X = R[R.Count() - 1];
      const t_vect2 Y = somme2d(P(k), decalage(k));
      const Virage a(difference2d(P(k), X), difference2d(P(k), Y));
      // The circle rolls round P(k) only where the turn goes the way of the
      // corners' arcs (or reverses); a turn the other way is a few rounding
      // errors wide, met at a corner that turns towards the offset.
      if (a.aGauche() == gauche_ && !a.demiTour()) {
        arc(R, P(k), X, Y, false);
        break;
      }
      const Touche touche = chercherContactPivot(k, X);
      if (touche.suite < 0) {
        arc(R, P(k), X, Y, false);
        break;
      }
      arc(R, P(k), X, rotation2dAutourPoint(P(k), X, -touche.parcours), false);
      k = touche.suite;
      reprise = touche.reprise;
    }
    return {k, reprise};
  }

  void marcher(t_polygone_2d& R) {
    if (n() < 3) return;
    ajouter(R, somme2d(P(0), decalage(0)));
    float J = 0.0f;
    // i grows at each turn.
    for (int i = 0; i < n() - 2;) {
      const Touche touche = chercherContact(i, J);
      if (touche.suite >= 0) {
        ajouter(R, somme2d(somme2d(P(i), multScalaire2d(direction(i), touche.parcours)), decalage(i)));
        std::tie(i, J) = contourner(R, touche.suite, touche.reprise);
        continue;
      }
      const Touche toucheCoin = coin(R, i);
      if (toucheCoin.suite >= 0) {
        std::tie(i, J) = contourner(R, toucheCoin.suite, toucheCoin.reprise);
      } else {
        J = 0.0f;
        ++i;
      }
    }
  }

  t_polygone_2d w_;
  float r_;
  bool gauche_;
  float pasAngle_;
  float pasDistance_;
  bool accelere_;
  float jeu_ = 0.0f;
  std::optional<t_grilleSegments> grille_;
  mutable std::vector<int> proches_;
  mutable t_boite2d boiteCache_{1.0f, 1.0f, -1.0f, -1.0f};
  mutable std::optional<t_trajetArc> arcCache_;
  mutable std::array<t_vect2, 3> coinCache_{};
  mutable std::vector<int> candidats_;
};

void exigerFini(float valeur, const char* nom) {
  if (!std::isfinite(valeur)) {
    throw std::invalid_argument(std::string("get_polygone_marge2: ") + nom + " must be finite");
  }
}

void exigerPositif(float valeur, const char* nom) {
  if (!(valeur > 0.0f) || !std::isfinite(valeur)) {
    throw std::invalid_argument(std::string("get_polygone_marge2: ") + nom + " must be positive and finite");
  }
}

}  // namespace

std::unique_ptr<t_polygone_2d> t_polygone_2d::get_polygone_marge2(
    float p_marge, bool p_interieur, bool p_polyFerme, bool p_optimiserPolySource, bool p_optimiserPolyMarge,
    float p_optimisationDistance, float p_optimisationAngle, float p_precisionDistPtArc,
    float p_precisionAngulaireArc) const {
  return margeArrondie(*this, p_marge, p_interieur, p_polyFerme, p_optimiserPolySource, p_optimiserPolyMarge,
                       p_optimisationDistance, p_optimisationAngle, p_precisionDistPtArc, p_precisionAngulaireArc,
                       t_rechercheContacts::Accelere);
}

std::unique_ptr<t_polygone_2d> margeArrondie(const t_polygone_2d& p_source, float p_marge, bool p_interieur,
                                             bool p_polyFerme, bool p_optimiserPolySource,
                                             bool p_optimiserPolyMarge, float p_optimisationDistance,
                                             float p_optimisationAngle, float p_precisionDistPtArc,
                                             float p_precisionAngulaireArc, t_rechercheContacts p_recherche) {
  exigerFini(p_marge, "the margin");
  exigerPositif(p_precisionDistPtArc, "the arc step length");
  exigerPositif(p_precisionAngulaireArc, "the arc step angle");
  if (p_optimiserPolySource || p_optimiserPolyMarge) exigerFini(p_optimisationDistance, "the reduction distance");
  for (int i = 0; i < p_source.Count(); ++i) {
    if (!fini(p_source[i])) throw std::invalid_argument("get_polygone_marge2: a point is not finite");
  }
  if (p_marge == 0.0f) return std::make_unique<t_polygone_2d>(p_source);

  t_polygone_2d W(p_source);
  if (p_optimiserPolySource) W.OptimiserNombrePtsMethodeDouglasPeuckers(p_optimisationDistance, p_optimisationAngle);
  W.retirer_doublons_consecutif(kTol);
  // An open polyline is walked as the polygon closed by its chord.
  if (W.Count() >= 2 && !egaliteTolerante2d(W[0], W[W.Count() - 1], kTol)) W.fermer();
  if (W.Count() < 3) return std::make_unique<t_polygone_2d>();

  // The side follows the orientation; the distance is |p_marge| whatever
  // its sign, so that an inside margin really lies inside.
  const bool trigo = p_polyFerme ? W.SensRotationIsTrigo() : true;
  const bool gauche = p_interieur == trigo;
  MargeArrondie marge(std::move(W), std::fabs(p_marge), gauche, p_precisionAngulaireArc, p_precisionDistPtArc,
                      p_recherche);
  auto resultat = std::make_unique<t_polygone_2d>(marge.construire());
  if (p_optimiserPolyMarge) {
    resultat->OptimiserNombrePtsMethodeDouglasPeuckers(p_optimisationDistance, p_optimisationAngle);
  }
  if (resultat->Count() > 1 && !egaliteTolerante2d((*resultat)[0], (*resultat)[resultat->Count() - 1], kTol)) {
    resultat->fermer();
  }
  return resultat;
}
