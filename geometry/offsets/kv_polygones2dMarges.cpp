// Margin polygons of t_polygone_2d: the offset walk with mitred corners.

#include "geometry/offsets/kv_polygones2dMarges.h"

#include "geometry/offsets/BouclesContour.h"
#include "geometry/offsets/ContourReunion.h"
#include "geometry/offsets/GrilleSegments.h"
#include "geometry/offsets/PolygonOffset.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <stdexcept>
#include <vector>

namespace {

constexpr float kTol = toleranceGeometrique;
// Each sweep looks at this many following segments at most.
constexpr int kSegmentsParBalayage = 51;

bool vecteurNul(const t_vect2& v) { return egaliteTolerante2d(v, t_vect2{0.0f, 0.0f}, kTol); }

// The walk works on its own copy of the outline (with the start point
// inserted), so the source is never touched, even when a step throws.
class MargeVive {
 public:
  MargeVive(const t_polygone_2d& p_source, float p_marge, bool p_polyFerme, t_rechercheContacts p_recherche,
            bool p_carres = true)
      : s_(p_source), m_(p_marge), r_(std::fabs(p_marge)), ferme_(p_polyFerme),
        accelere_(p_recherche == t_rechercheContacts::Accelere), carres_(p_carres) {
    for (int i = 0; i < s_.Count(); ++i) {
      pts_.push_back(s_[i]);
      echelle_ = std::max({echelle_, std::fabs(s_[i].x), std::fabs(s_[i].y)});
    }
    jeu_ = jeuContact(r_, echelle_ + r_);
    cote_ = p_polyFerme ? gaucheEstInterieur() : true;
  }

  std::unique_ptr<t_polygone_2d> construire() {
    auto resultat = std::make_unique<t_polygone_2d>();
    calculerTroncons();
    const int f = insererDepart();
    if (f < 0) return resultat;
    calculerTroncons();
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
  // The same, kept once the pieces are worked out.
  const t_vect2& dir(int i) const { return directions_[static_cast<std::size_t>(i)]; }
  bool segmentNul(int i) const { return vecteurNul(difference2d(P(i), P(suivant(i)))); }
  // Offset vector of a segment of unit direction d.
  t_vect2 decalage(const t_vect2& d) const { return multScalaire2d(perpendiculaire2d(d, !cote_), m_); }

  // Whether the left side of the closed source is its inside: the ring runs
  // counter-clockwise. Taken from the signed area, not from a probe beside
  // an edge, which rounds onto the edge once the outline lies far from the
  // origin.
  bool gaucheEstInterieur() const { return aireSignee2d(pts_) > 0.0; }

  t_vect2 milieuSegment(int i) const { return milieu2d(P(i), P(suivant(i))); }

  // No segment but i comes near X (coincident points skipped).
  bool milieuDegage(int i, const t_vect2& X) const {
    const t_boite2d autour = boiteSegment(X, X, r_ + jeu_);
    for (int j = suivant(i), pas = 0; j != i && pas < n(); j = suivant(j), ++pas) {
      if (segmentNul(j)) continue;
      if (accelere_ && !autour.recouvre(boiteSegment(P(j), P(suivant(j))))) continue;
      if (segmentProcheDuPoint2d(X, P(j), P(suivant(j)), r_, 0.001f)) return false;
    }
    return true;
  }

  // Inserts the middle of the first segment whose offset middle is clear;
  // returns its index, -1 when none is. On a closed outline the last
  // segments count too: they may be the only ones clear. When no middle is,
  // other points along the segments are tried.
  int insererDepart() {
    const int dernier = ferme_ ? n() - 1 : n() - 3;
    for (const float f : {0.5f, 0.25f, 0.75f, 0.125f, 0.375f, 0.625f, 0.875f}) {
      for (int i = 0; i <= dernier; ++i) {
        if (!departPossible(i, f)) continue;
        const t_vect2 X = pointSegment(i, f);
        pts_.insert(pts_.begin() + i + 1, X);
        return i + 1;
      }
    }
    return -1;
  }

  // The point a fraction f of the way along segment i.
  t_vect2 pointSegment(int i, float f) const {
    return f == 0.5f ? milieuSegment(i)
                     : somme2d(P(i), multScalaire2d(difference2d(P(i), P(suivant(i))), f));
  }

  // The offset of that point is clear of the other segments, and lies on
  // the segment's own piece of the margin, not past the crossing with a
  // neighbour's offset.
  bool departPossible(int i, float f) const {
    if (segmentNul(i) || !troncon(i).vivant) return false;
    const float a = distance2d(P(i), P(suivant(i))) * f;
    if (!(troncon(i).debut < a && a < troncon(i).fin)) return false;
    const t_vect2 cote = unitaire(perpendiculaire2d(direction(i), (m_ > 0.0f) != cote_));
    return milieuDegage(i, somme2d(pointSegment(i, f), multScalaire2d(cote, r_)));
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

  // The mitred margin follows the offset line of each segment from its
  // crossing with the offset line of the segment before to its crossing
  // with that of the segment after: past the segment's ends at a corner
  // that turns away from the margin (the mitre), short of them at one that
  // turns towards it. A segment whose two crossings come in the wrong order
  // (a short segment between two that turn towards the margin) has no piece
  // of the margin: it is left out, and its neighbours meet each other.
  struct Troncon {
    bool vivant = false;
    // Where the outline runs straight back at the segment's end, the margin
    // goes square round it, at the margin's distance past the point: the
    // end of this piece (pointFin), then the start of the next (pointCarre).
    bool carre = false;
    int precedent = -1;
    int suivant = -1;
    float debut = 0.0f;  // abscissae of the two crossings along the segment
    float fin = 0.0f;
    t_vect2 pointFin;    // the crossing at the end
    t_vect2 A;           // the points of the segment's line whose offsets are the piece's ends
    t_vect2 B;
  };

  // The crossing of the offset lines of the pieces a and b, b following a.
  bool croisement(int a, int b, t_vect2& X) const {
    if (suivant(a) == b || (segmentNulsEntre(a, b))) {
      X = pointMitre(b);
      return true;
    }
    const t_vect2& da = dir(a);
    const t_vect2& db = dir(b);
    return intersectionDroites2d(somme2d(P(a), decalage(da)), da, somme2d(P(b), decalage(db)), db, X) && fini(X);
  }

  // Only null segments lie between a and b.
  bool segmentNulsEntre(int a, int b) const {
    for (int j = suivant(a), pas = 0; pas < n(); j = suivant(j), ++pas) {
      if (j == b) return true;
      if (!segmentNul(j)) return false;
    }
    return false;
  }

  // b follows a (over null segments at most) and runs straight back along
  // it: the test of a reversed corner of pointMitre.
  bool demiTour(int a, int b) const {
    if (!(suivant(a) == b || segmentNulsEntre(a, b))) return false;
    const t_vect2& da = dir(a);
    const t_vect2& db = dir(b);
    const double produit = double(da.x) * db.x + double(da.y) * db.y;
    return produit < 0 && std::fabs(double(da.x) * db.y - double(da.y) * db.x) < 1e-6;
  }

  void relier(int a, int b) {
    Troncon& ta = troncons_[static_cast<std::size_t>(a)];
    Troncon& tb = troncons_[static_cast<std::size_t>(b)];
    ta.suivant = b;
    tb.precedent = a;
    ta.carre = carres_ && demiTour(a, b);
    t_vect2 X{};
    if (ta.carre) {
      X = somme2d(somme2d(P(b), multScalaire2d(dir(a), r_)), decalage(dir(a)));
    } else if (!croisement(a, b, X)) {
      X = somme2d(P(b), decalage(dir(a)));
    }
    ta.pointFin = X;
    ta.fin = produitScalaire2d(difference2d(P(a), X), dir(a));
    tb.debut = produitScalaire2d(difference2d(P(b), ta.carre ? pointCarre(a) : X), dir(b));
  }

  // The second corner of the square round the tip at the end of piece a.
  t_vect2 pointCarre(int a) const {
    const int b = troncon(a).suivant;
    return somme2d(somme2d(P(b), multScalaire2d(dir(a), r_)), decalage(dir(b)));
  }

  void calculerTroncons() {
    troncons_.assign(pts_.size(), Troncon{});
    directions_.resize(pts_.size());
    for (int i = 0; i < n(); ++i) directions_[static_cast<std::size_t>(i)] = direction(i);
    std::vector<int> vivants;
    for (int i = 0; i < n(); ++i) {
      if (!segmentNul(i)) vivants.push_back(i);
    }
    if (vivants.empty()) return;
    for (const int i : vivants) troncons_[static_cast<std::size_t>(i)].vivant = true;
    for (std::size_t k = 0; k < vivants.size(); ++k) relier(vivants[k], vivants[(k + 1) % vivants.size()]);
    int nbVivants = static_cast<int>(vivants.size());
    // The pieces' ends, and the slack of the quick rejections for the
    // largest coordinate met: a sharp corner's mitre may lie far out.
    const auto fermer = [&]() {
      float echelle = echelle_;
      for (Troncon& t : troncons_) {
        if (!t.vivant) continue;
        const int i = static_cast<int>(&t - troncons_.data());
        const t_vect2& d = dir(i);
        t.A = somme2d(P(i), multScalaire2d(d, t.debut));
        t.B = somme2d(P(i), multScalaire2d(d, t.fin));
        echelle = std::max({echelle, std::fabs(t.A.x), std::fabs(t.A.y), std::fabs(t.B.x), std::fabs(t.B.y)});
      }
      jeu_ = jeuContact(r_, echelle + r_);
    };
    std::vector<int> aVoir(vivants.rbegin(), vivants.rend());
    while (!aVoir.empty() && nbVivants > 3) {
      const int j = aVoir.back();
      aVoir.pop_back();
      Troncon& t = troncons_[static_cast<std::size_t>(j)];
      if (!t.vivant || t.debut < t.fin) continue;
      const int a = t.precedent;
      const int b = t.suivant;
      t_vect2 X{};
      if (a == j || b == j || !croisement(a, b, X)) continue;
      // The neighbours' crossing must keep its distance from the segment
      // left out.
      if (distancePointSegment2dCarre(X, P(j), P(suivant(j))) < r_ * r_ * (1.0f - 1e-3f)) continue;
      t.vivant = false;
      --nbVivants;
      relier(a, b);
      aVoir.push_back(a);
      aVoir.push_back(b);
    }
    fermer();
  }

  const Troncon& troncon(int i) const { return troncons_[static_cast<std::size_t>(i)]; }

  // The run along the offset of segment c from abscissa `debut` to `fin`
  // against the pieces of the following segments: the first place where the
  // rolling circle touches one of them, within its piece and from the
  // margin's side of its segment. The pieces before and after c meet the
  // run at its ends only.
  Touche balayageSegment(int c, float debut, float fin) const {
    Touche meilleur;
    if (!(debut < fin)) return meilleur;
    const t_vect2& A = P(c);
    const t_vect2 d = dir(c);
    const float recul = std::min(debut, 0.0f);
    const std::array<t_vect2, 2> s1{somme2d(A, multScalaire2d(d, recul)), somme2d(A, multScalaire2d(d, fin))};
    const float g = debut - recul;
    const t_vect2 nc = decalage(d);
    const bool cote = (m_ > 0.0f) ? !cote_ : cote_;
    const Troncon& tc = troncon(c);
    // The centres of the run.
    const t_trajetDroit trajet(somme2d(somme2d(s1[0], multScalaire2d(d, g)), nc), somme2d(s1[1], nc), r_, jeu_);
    const int debutBalayage = suivant(c);
    int j = debutBalayage;
    for (int pas = 0; pas < kSegmentsParBalayage; ++pas) {
      const Troncon& tj = troncon(j);
      if (j != c && tj.vivant && j != tc.precedent && j != tc.suivant && tj.debut < tj.fin &&
          (!accelere_ || trajet.peutToucher(tj.A, tj.B))) {
        float a1 = 0.0f;
        float a2 = 0.0f;
        bool hors = false;
        if (contactCercleSegmentSegment(s1, {tj.A, tj.B}, g, r_, cote, false, a1, a2, hors) &&
            a2 >= 0.0f && a2 <= tj.fin - tj.debut &&
            produitScalaire2d(difference2d(P(j), somme2d(somme2d(s1[0], multScalaire2d(d, a1)), nc)),
                              decalage(dir(j))) > 0.0f) {
          retenir(meilleur, j, a1 + recul, a2 + tj.debut);
        }
      }
      j = suivant(j);
      if (j == debutBalayage) break;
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
    // In double, without trigonometry: with b and a the unit vectors to the
    // neighbours and w the angle between them, m / tan(w / 2) = m (1 + b.a)
    // / |b x a|.
    const t_vect2& Pp = P(iPrev);
    const t_vect2& Pn = P(iNext);
    double bx = double(Pp.x) - B.x, by = double(Pp.y) - B.y;
    double ax = double(Pn.x) - B.x, ay = double(Pn.y) - B.y;
    const double lb = std::hypot(bx, by), la = std::hypot(ax, ay);
    bx /= lb;
    by /= lb;
    ax /= la;
    ay /= la;
    const double sinus = std::fabs(bx * ay - by * ax);
    // A straight or fully reversed corner: the offset of the incoming side.
    if (!(sinus >= 1e-6)) return somme2d(B, decalage(t_vect2{static_cast<float>(-bx), static_cast<float>(-by)}));
    const bool h = (double(B.x) - Pp.x) * (double(Pn.y) - Pp.y) - (double(B.y) - Pp.y) * (double(Pn.x) - Pp.x) >= 0;
    const double m = m_;
    const double cotan = (1 + bx * ax + by * ay) / sinus;
    // perpendiculaire2d(b, !h): (y, -x) when h, (-y, x) otherwise.
    double qx = h ? by : -by, qy = h ? -bx : bx;
    qx = qx * m + bx * m * cotan;
    qy = qy * m + by * m * cotan;
    if ((!cote_) != h) {
      qx = -qx;
      qy = -qy;
    }
    return {static_cast<float>(B.x + qx), static_cast<float>(B.y + qy)};
  }

  void ajouterPoint(t_polygone_2d& R, const t_vect2& p) const {
    if (fini(p)) R.Ajouter(p);
  }

  void marcher(int f, t_polygone_2d& R) {
    std::vector<bool> vu(static_cast<std::size_t>(n()), false);
    int c = f;
    float J = 0.0f;
    // Each turn visits a new index, so n() turns bound the walk.
    for (int tour = 0; tour <= n(); ++tour) {
      vu[static_cast<std::size_t>(c)] = true;
      const Troncon& t = troncon(c);
      if (!t.vivant) {
        c = suivant(c);
      } else {
        const t_vect2 A = P(c);
        const t_vect2 d = dir(c);
        // The run goes on from where the margin drawn so far ends on this
        // offset (before the segment after a mitre) to the end of its piece.
        const float debut = R.Count() > 0 ? produitScalaire2d(difference2d(A, R[R.Count() - 1]), d) : J;
        const Touche touche = balayageSegment(c, debut, t.fin);
        if (touche.segment >= 0) {
          ajouterPoint(R, somme2d(somme2d(A, multScalaire2d(d, touche.distance)), decalage(d)));
          c = touche.segment;
          J = touche.valeur;
        } else {
          ajouterPoint(R, t.pointFin);
          if (t.carre) ajouterPoint(R, pointCarre(c));
          J = 0.0f;
          c = t.suivant;
        }
      }
      if (c == f || vu[static_cast<std::size_t>(c)]) return;
    }
  }

  const t_polygone_2d& s_;
  std::vector<t_vect2> pts_;
  float m_;
  float r_;
  bool ferme_;
  bool accelere_;
  bool carres_;  // square round a point where the outline turns straight back
  float echelle_ = 0.0f;  // the largest coordinate of the outline
  float jeu_ = 0.0f;
  bool cote_ = true;
  std::vector<Troncon> troncons_;
  std::vector<t_vect2> directions_;
};

// ---------------------------------------------------------------------------
// Outlines that cross, touch or run back over themselves

// The ring of a closed outline: its points without the closing one, and
// without a point equal to the one before it. The source's own points when
// it has no such point; otherwise a copy in pv_copie.
std::span<const t_vect2> anneauContour(const t_polygone_2d& p_source, std::vector<t_vect2>& pv_copie) {
  std::span<const t_vect2> a(p_source.begin(), p_source.end());
  const auto egaux = [](const t_vect2& p, const t_vect2& q) { return p.x == q.x && p.y == q.y; };
  while (a.size() > 1 && egaux(a.back(), a.front())) a = a.first(a.size() - 1);
  if (std::adjacent_find(a.begin(), a.end(), egaux) == a.end()) return a;
  for (const t_vect2& p : a) {
    if (pv_copie.empty() || !egaux(p, pv_copie.back())) pv_copie.push_back(p);
  }
  while (pv_copie.size() > 1 && egaux(pv_copie.back(), pv_copie.front())) pv_copie.pop_back();
  return pv_copie;
}

// B continues straight on from A to C: the walk's test of a straight corner.
bool droit(const t_vect2& A, const t_vect2& B, const t_vect2& C) {
  return toutDroit2d(double(B.x) - A.x, double(B.y) - A.y, double(C.x) - B.x, double(C.y) - B.y);
}

// The ring without null segments and without points where it runs straight
// on: a spike drawn in several steps out and back turns back at its tip
// alone.
std::vector<t_vect2> nettoyerAnneau(const std::vector<t_vect2>& p_anneau) {
  std::vector<t_vect2> a;
  for (const t_vect2& p : p_anneau) {
    if (!a.empty() && vecteurNul(difference2d(a.back(), p))) continue;
    while (a.size() >= 2 && droit(a[a.size() - 2], a.back(), p)) a.pop_back();
    a.push_back(p);
  }
  for (bool change = true; change && a.size() >= 3;) {
    change = true;
    if (vecteurNul(difference2d(a.back(), a.front())) || droit(a[a.size() - 2], a.back(), a.front())) {
      a.pop_back();
    } else if (droit(a.back(), a.front(), a[1])) {
      a.erase(a.begin());
    } else {
      change = false;
    }
  }
  // Where it turns straight back at B, from A to C, and comes back a length
  // other than it went, the point where the way back passes A (or where the
  // way out passed C) is set down: the spike then goes out and back the
  // same length, and the outline meets itself there.
  if (a.size() < 3) return a;
  std::vector<t_vect2> b;
  const std::size_t n = a.size();
  for (std::size_t i = 0; i < n; ++i) {
    const t_vect2& A = a[(i + n - 1) % n];
    const t_vect2& B = a[i];
    const t_vect2& C = a[(i + 1) % n];
    const double ux = double(B.x) - A.x, uy = double(B.y) - A.y, vx = double(C.x) - B.x, vy = double(C.y) - B.y;
    const double aller = std::hypot(ux, uy), retour = std::hypot(vx, vy);
    const bool demiTour = demiTour2d(ux, uy, vx, vy);
    if (demiTour && retour < aller - kTol) b.push_back(C);
    b.push_back(B);
    if (demiTour && retour > aller + kTol) b.push_back(A);
  }
  return b;
}

std::string lieuTexte(const t_vect2& p) {
  return "(" + formaterReelFixe(p.x, 3) + ", " + formaterReelFixe(p.y, 3) + ")";
}

// The margin keeps at least its width, less rounding, from every segment of
// the ring, and lies round it (outside) or clear of it (inside). With no
// segment of the ring crossing the margin, the ring, all of a piece, lies
// wholly inside or wholly outside it: one point tells which.
bool margeTientAnneau(const std::vector<t_vect2>& p_anneau, const t_polygone_2d& p_marge, float p_rayon,
                      bool p_dehors) {
  if (p_marge.Count() < 4 || p_anneau.empty()) return false;
  float echelle = 0.0f;
  for (const t_vect2& p : p_anneau) echelle = std::max({echelle, std::fabs(p.x), std::fabs(p.y)});
  const double ecart = double(p_rayon) * (1.0 - 1e-3) - 4.0 * jeuContact(0.0f, echelle);
  const std::span<const t_vect2> marge(p_marge.begin(), p_marge.end());
  const t_grilleSegments grille(marge, p_rayon);
  std::vector<int> proches;
  const std::size_t n = p_anneau.size();
  for (std::size_t k = 0; k < n; ++k) {
    const t_vect2& A = p_anneau[k];
    const t_vect2& B = p_anneau[(k + 1) % n];
    grille.chercher(boiteSegment(A, B, p_rayon), proches);
    for (const int j : proches) {
      const std::size_t i = static_cast<std::size_t>(j);
      if (distanceSegmentsCarre(A, B, marge[i], marge[i + 1]) < ecart * ecart) return false;
    }
  }
  if (p_marge.est_interieur(p_anneau.front()) != p_dehors) return false;
  if (p_dehors) return true;
  // Inside: the margin lies inside the outline too, not round it.
  return t_polygone_2d(p_anneau).est_interieur(p_marge[0]);
}

t_resultatMarge margeNonSimple(const std::vector<t_vect2>& p_anneau, const t_analyseContour& p_analyse, float p_marge,
                               t_rechercheContacts p_recherche) {
  t_resultatMarge r;
  r.polygone = std::make_unique<t_polygone_2d>();
  const bool dehors = p_marge > 0.0f;
  const float rayon = std::fabs(p_marge);
  const std::string lieu = lieuTexte(p_analyse.lieu);
  // The loops, each cut again where it still meets itself (a loop may hold
  // a place the outline passed twice, its two passages both inside it).
  // Inside, only where it crosses itself: where it only touches itself, as
  // at the foot of a slit into the panel, the walk goes round the slit.
  std::vector<std::vector<t_vect2>> aCouper{nettoyerAnneau(p_anneau)};
  std::vector<std::vector<t_vect2>> boucles;
  for (std::size_t budget = 4 * p_anneau.size() + 16; !aCouper.empty();) {
    std::vector<t_vect2> anneau = std::move(aCouper.back());
    aCouper.pop_back();
    if (anneau.size() < 2) continue;
    std::vector<t_croisementContour> coupes = analyserContour(anneau).croisements;
    if (!dehors) std::erase_if(coupes, [](const t_croisementContour& c) { return c.touche; });
    if (!coupes.empty() && budget > 0) {
      --budget;
      std::vector<std::vector<t_vect2>> parties = bouclesContour(anneau, coupes);
      if (parties.size() > 1) {
        for (std::vector<t_vect2>& partie : parties) {
          partie.pop_back();
          aCouper.push_back(nettoyerAnneau(partie));
        }
        continue;
      }
    }
    anneau.push_back(anneau.front());
    boucles.push_back(std::move(anneau));
  }
  std::vector<std::unique_ptr<t_polygone_2d>> marges;
  // The margin turns the way the largest loop does, as the walk's margin
  // of a simple outline turns the way the outline does.
  double aireMax = 0.0;
  bool trigo = true;
  for (std::vector<t_vect2>& boucle : boucles) {
    const double aire = aireSignee2d(boucle);
    // A loop without area has no inside to hold a margin.
    if (!dehors && aire == 0.0) continue;
    if (std::fabs(aire) > aireMax) {
      aireMax = std::fabs(aire);
      trigo = aire > 0.0;
    }
    const t_polygone_2d morceau(std::move(boucle));
    std::unique_ptr<t_polygone_2d> m = MargeVive(morceau, p_marge, true, p_recherche).construire();
    if (m->Count() >= 4) marges.push_back(std::move(m));
  }
  if (marges.empty()) return r;
  std::unique_ptr<t_polygone_2d> marge;
  if (dehors) {
    // The outline of the union, even of one margin: a margin that loops
    // over itself round a spike comes out as one simple outline.
    std::vector<const t_polygone_2d*> morceaux;
    for (const auto& m : marges) morceaux.push_back(m.get());
    marge = std::make_unique<t_polygone_2d>(contourReunion(morceaux));
    if (!trigo) marge->inverser();
  } else if (marges.size() == 1) {
    marge = std::move(marges.front());
  } else {
    r.refus = "the outline crosses itself near " + lieu +
              ": its inside falls into several parts, which no one margin inside can hold";
    return r;
  }
  if (!margeTientAnneau(p_anneau, *marge, rayon, dehors)) {
    r.refus = std::string("the outline crosses, touches or runs back over itself near ") + lieu + ": no margin " +
              (dehors ? "round it" : "inside it") + " keeps the margin's distance from all of it";
    return r;
  }
  r.polygone = std::move(marge);
  return r;
}

}  // namespace

std::unique_ptr<t_polygone_2d> t_polygone_2d::get_polygone_marge(float p_marge, bool p_interieur,
                                                                 bool p_polyFerme) const {
  return margeViveOuRefus(*this, p_marge, p_interieur, p_polyFerme).polygone;
}

std::unique_ptr<t_polygone_2d> margeVive(const t_polygone_2d& p_source, float p_marge, bool p_interieur,
                                         bool p_polyFerme, t_rechercheContacts p_recherche) {
  return margeViveOuRefus(p_source, p_marge, p_interieur, p_polyFerme, p_recherche).polygone;
}

namespace {

// The margin's checks of its input; the signed margin (negative inside),
// or nullopt with the result already known.
std::optional<float> margeSignee(const t_polygone_2d& p_source, float p_marge, bool p_interieur,
                                 std::unique_ptr<t_polygone_2d>& pv_resultat) {
  if (!std::isfinite(p_marge)) throw std::invalid_argument("get_polygone_marge: the margin must be finite");
  // Refused here, not by whichever contact test first meets the point.
  for (int i = 0; i < p_source.Count(); ++i) {
    if (!fini(p_source[i])) throw std::invalid_argument("get_polygone_marge: a point is not finite");
  }
  if (p_marge == 0.0f) {
    pv_resultat = std::make_unique<t_polygone_2d>(p_source);
    return std::nullopt;
  }
  if (p_source.Count() < 2) {
    pv_resultat = std::make_unique<t_polygone_2d>();
    return std::nullopt;
  }
  return p_interieur ? -std::fabs(p_marge) : std::fabs(p_marge);
}

}  // namespace

std::unique_ptr<t_polygone_2d> margeViveSansBoucles(const t_polygone_2d& p_source, float p_marge, bool p_interieur,
                                                    bool p_polyFerme) {
  std::unique_ptr<t_polygone_2d> r;
  const std::optional<float> m = margeSignee(p_source, p_marge, p_interieur, r);
  if (!m) return r;
  return MargeVive(p_source, *m, p_polyFerme, t_rechercheContacts::Accelere, false).construire();
}

t_resultatMarge margeViveOuRefus(const t_polygone_2d& p_source, float p_marge, bool p_interieur, bool p_polyFerme,
                                 t_rechercheContacts p_recherche) {
  t_resultatMarge r;
  const std::optional<float> signee = margeSignee(p_source, p_marge, p_interieur, r.polygone);
  if (!signee) return r;
  const float m = *signee;
  if (p_polyFerme) {
    std::vector<t_vect2> copie;
    const std::span<const t_vect2> anneau = anneauContour(p_source, copie);
    const t_analyseContour analyse = analyserContour(anneau);
    if (!analyse.simple()) {
      return margeNonSimple(std::vector<t_vect2>(anneau.begin(), anneau.end()), analyse, m, p_recherche);
    }
  }
  MargeVive marge(p_source, m, p_polyFerme, p_recherche);
  return {marge.construire(), {}};
}

// Runs out and back go from the stack's top as they close, then round the
// ring's join, where its last points meet its first.
t_polygone_2d anneauSansAllersRetours(const t_polygone_2d& p_contour) {
  const auto egaux = [](const t_vect2& a, const t_vect2& b) { return a.x == b.x && a.y == b.y; };
  // The way turns back at b: from b, c lies back along the line from a.
  const auto retour = [](const t_vect2& a, const t_vect2& b, const t_vect2& c) {
    return demiTour2d(double(b.x) - a.x, double(b.y) - a.y, double(c.x) - b.x, double(c.y) - b.y);
  };
  bool retire = false;
  std::deque<t_vect2> r;
  // The last point goes while it repeats the one before; the one before
  // goes while the way turns back there.
  const auto reduire = [&]() {
    for (;;) {
      const std::size_t n = r.size();
      if (n >= 2 && egaux(r[n - 1], r[n - 2])) {
        r.pop_back();
      } else if (n >= 3 && retour(r[n - 3], r[n - 2], r[n - 1])) {
        r.erase(r.end() - 2);
        retire = true;
      } else {
        return;
      }
    }
  };
  for (const t_vect2& q : p_contour) {
    r.push_back(q);
    reduire();
  }
  if (r.size() >= 2 && egaux(r.front(), r.back())) r.pop_back();
  for (std::size_t tour = 0; r.size() >= 3 && tour < static_cast<std::size_t>(p_contour.Count()); ++tour) {
    const std::size_t n = r.size();
    if (retour(r[n - 1], r[0], r[1])) {
      r.pop_front();
    } else if (retour(r[n - 2], r[n - 1], r[0])) {
      r.pop_back();
    } else {
      break;
    }
    retire = true;
    if (r.size() >= 2 && egaux(r.front(), r.back())) r.pop_back();
  }
  if (!retire || r.size() < 3) return p_contour;
  r.push_back(r.front());
  return t_polygone_2d(std::vector<t_vect2>(r.begin(), r.end()));
}
