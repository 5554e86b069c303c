// Crossings, contacts and turns back of a closed outline, and its loops.

#include "geometry/offsets/BouclesContour.h"

#include "geometry/offsets/GrilleSegments.h"
#include "geometry/vectors/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace boucles_contour {

struct Pt {
  double x;
  double y;
};

Pt pt(const t_vect2& v) { return {v.x, v.y}; }

double orient(const Pt& o, const Pt& a, const Pt& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// P, on the line of AB, lies within the segment's box.
bool dansBoite(const Pt& P, const Pt& A, const Pt& B) {
  return std::min(A.x, B.x) <= P.x && P.x <= std::max(A.x, B.x) && std::min(A.y, B.y) <= P.y &&
         P.y <= std::max(A.y, B.y);
}

int signe(double v) { return (v > 0) - (v < 0); }

// A run of consecutive segments along which x never goes back.
struct Chaine {
  int debut = 0;  // first and last segment
  int fin = 0;
  int sens = 0;  // +1 towards growing x, -1 the other way, 0 all upright
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  int taille() const { return fin - debut + 1; }
  // The k-th segment met going towards growing x.
  int segment(int k) const { return sens >= 0 ? debut + k : fin - k; }
};

class Analyse {
 public:
  explicit Analyse(std::span<const t_vect2> p_anneau) : a_(p_anneau), n_(static_cast<int>(p_anneau.size())) {
    // In double once, point n being point 0 again: segment k runs from
    // point k to point k + 1.
    p_.reserve(p_anneau.size() + 1);
    for (const t_vect2& v : p_anneau) p_.push_back(pt(v));
    if (!p_.empty()) p_.push_back(p_.front());
  }

  t_analyseContour executer() {
    if (n_ < 3) return r_;
    comparerChaines(decouper());
    return r_;
  }

 private:
  const Pt& P(int i) const { return p_[static_cast<std::size_t>(i)]; }

  void noter(const t_vect2& lieu) {
    if (!trouve_) r_.lieu = lieu;
    trouve_ = true;
  }

  // The runs, in one pass that also notes where the outline runs straight
  // back the way it came (the margin walk's own test of a reversed corner).
  // Runs of a few segments keep their boxes tight: two runs are merged only
  // where their boxes meet, the next run along the outline at least. An
  // upright stretch that goes back (up, then down at the same x) could meet
  // itself: it ends the run too.
  std::vector<Chaine> decouper() {
    std::vector<Chaine> chaines;
    chaines.reserve(static_cast<std::size_t>(n_ / kSegmentsParChaine + 8));
    Chaine c;
    const auto ouvrir = [&](int k) {
      c = Chaine{};
      c.debut = k;
      c.xmin = c.xmax = P(k).x;
      c.ymin = c.ymax = P(k).y;
    };
    ouvrir(0);
    int vertical = 0;
    double ux = P(0).x - P(n_ - 1).x, uy = P(0).y - P(n_ - 1).y;
    for (int k = 0; k < n_; ++k) {
      const Pt& B = P(k);
      const Pt& C = P(k + 1);
      const double vx = C.x - B.x, vy = C.y - B.y;
      if (demiTour2d(ux, uy, vx, vy)) {
        r_.retour = true;
        noter(a_[static_cast<std::size_t>(k)]);
      }
      ux = vx;
      uy = vy;
      const int s = signe(vx);
      const int v = s == 0 ? signe(vy) : 0;
      if ((s != 0 && c.sens != 0 && s != c.sens) || (v != 0 && vertical != 0 && v != vertical) ||
          k - c.debut >= kSegmentsParChaine) {
        c.fin = k - 1;
        chaines.push_back(c);
        ouvrir(k);
        vertical = 0;
      }
      if (c.sens == 0) c.sens = s;
      if (s != 0) vertical = 0;
      if (v != 0) vertical = v;
      c.xmin = std::min(c.xmin, C.x);
      c.xmax = std::max(c.xmax, C.x);
      c.ymin = std::min(c.ymin, C.y);
      c.ymax = std::max(c.ymax, C.y);
    }
    c.fin = n_ - 1;
    chaines.push_back(c);
    return chaines;
  }

  bool voisins(int k, int l) const {
    const int d = std::abs(k - l);
    return d <= 1 || d == n_ - 1;
  }

  // Each pair of runs whose boxes meet: every pair when they are few, else
  // those a grid of the boxes finds.
  void comparerChaines(const std::vector<Chaine>& chaines) {
    std::vector<t_boite2d> boites;
    boites.reserve(chaines.size());
    double cote = 0.0;
    for (const Chaine& c : chaines) {
      boites.push_back({static_cast<float>(c.xmin), static_cast<float>(c.ymin), static_cast<float>(c.xmax),
                        static_cast<float>(c.ymax)});
      cote += std::max(c.xmax - c.xmin, c.ymax - c.ymin);
    }
    const auto paire = [&](std::size_t i, std::size_t k) {
      if (k > i && boites[i].recouvre(boites[k])) fusionner(chaines[i], chaines[k]);
    };
    if (chaines.size() <= kChainesSansGrille) {
      for (std::size_t i = 0; i < chaines.size(); ++i) {
        for (std::size_t k = i + 1; k < chaines.size(); ++k) paire(i, k);
      }
      return;
    }
    const t_grilleSegments grille(boites, static_cast<float>(cote / static_cast<double>(chaines.size())));
    std::vector<int> proches;
    for (std::size_t i = 0; i < chaines.size(); ++i) {
      grille.chercher(boites[i], proches);
      for (const int j : proches) paire(i, static_cast<std::size_t>(j));
    }
  }

  // Segments k and l, when their boxes meet and they are not neighbours.
  void essayer(int k, int l) {
    const Pt A = P(k), B = P(k + 1), C = P(l), D = P(l + 1);
    if (std::max(A.y, B.y) < std::min(C.y, D.y) || std::max(C.y, D.y) < std::min(A.y, B.y) || voisins(k, l)) return;
    tester(k, l, A, B, C, D);
  }

  double xmin(int k) const { return std::min(P(k).x, P(k + 1).x); }
  double xmax(int k) const { return std::max(P(k).x, P(k + 1).x); }

  // The segments of two runs that share some x, in order along x.
  void fusionner(const Chaine& c, const Chaine& d) {
    int p = 0, q = 0;
    while (p < c.taille() && q < d.taille()) {
      const int k = c.segment(p), l = d.segment(q);
      const double hiK = xmax(k), hiL = xmax(l);
      if (hiK < xmin(l)) {
        ++p;
      } else if (hiL < xmin(k)) {
        ++q;
      } else {
        essayer(k, l);
        if (hiK < hiL) {
          ++p;
        } else if (hiL < hiK) {
          ++q;
        } else {
          // Both end at the same x: the next ones of d that start there
          // meet k at that x only, before k gives way.
          for (int q2 = q + 1; q2 < d.taille() && xmin(d.segment(q2)) <= hiK; ++q2) essayer(k, d.segment(q2));
          ++p;
        }
      }
    }
  }

  void ajouter(int k, double t, int l, double s, const t_vect2& X, bool p_touche) {
    r_.croisements.push_back({X, k, l, t, s, p_touche});
    noter(X);
  }

  // The fraction of AB at the foot of P.
  static double fraction(const Pt& P, const Pt& A, const Pt& B) {
    const double dx = B.x - A.x, dy = B.y - A.y, l2 = dx * dx + dy * dy;
    return l2 > 0 ? std::clamp(((P.x - A.x) * dx + (P.y - A.y) * dy) / l2, 0.0, 1.0) : 0.0;
  }

  void tester(int k, int l, const Pt& A, const Pt& B, const Pt& C, const Pt& D) {
    const double o1 = orient(C, D, A), o2 = orient(C, D, B), o3 = orient(A, B, C), o4 = orient(A, B, D);
    if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0))) {
      const double t = o1 / (o1 - o2), s = o3 / (o3 - o4);
      ajouter(k, t, l, s, {static_cast<float>(A.x + t * (B.x - A.x)), static_cast<float>(A.y + t * (B.y - A.y))},
              false);
      return;
    }
    // A point on the other segment, each place once: told by the segment
    // it starts (its end is the start of the next one, met with it).
    const auto egal = [](const Pt& p, const Pt& q) { return p.x == q.x && p.y == q.y; };
    if (o1 == 0 && dansBoite(A, C, D) && !egal(A, D)) {
      ajouter(k, 0.0, l, fraction(A, C, D), a_[static_cast<std::size_t>(k)], true);
    }
    if (o3 == 0 && dansBoite(C, A, B) && !egal(C, B) && !egal(C, A)) {
      ajouter(k, fraction(C, A, B), l, 0.0, a_[static_cast<std::size_t>(l)], true);
    }
  }

  static constexpr int kSegmentsParChaine = 32;
  static constexpr std::size_t kChainesSansGrille = 64;

  std::span<const t_vect2> a_;
  int n_;
  std::vector<Pt> p_;
  t_analyseContour r_;
  bool trouve_ = false;
};

}  // namespace boucles_contour

t_analyseContour analyserContour(std::span<const t_vect2> p_anneau) {
  return boucles_contour::Analyse(p_anneau).executer();
}

std::vector<std::vector<t_vect2>> bouclesContour(std::span<const t_vect2> p_anneau,
                                                 const std::vector<t_croisementContour>& p_croisements) {
  std::vector<std::vector<t_vect2>> boucles;
  if (p_anneau.empty()) return boucles;
  // Each crossing is met twice along the ring, once on each of its segments.
  struct Passage {
    int segment;
    double position;
    int croisement;
  };
  std::vector<Passage> passages;
  for (std::size_t c = 0; c < p_croisements.size(); ++c) {
    const t_croisementContour& x = p_croisements[c];
    passages.push_back({x.segment1, x.position1, static_cast<int>(c)});
    passages.push_back({x.segment2, x.position2, static_cast<int>(c)});
  }
  std::sort(passages.begin(), passages.end(), [](const Passage& a, const Passage& b) {
    return a.segment != b.segment ? a.segment < b.segment : a.position < b.position;
  });
  // The path walked so far; for each of its points the crossing it stands
  // for, while that crossing waits for the outline to come back to it.
  std::vector<t_vect2> chemin;
  std::vector<int> attente;
  std::vector<int> place(p_croisements.size(), -1);
  std::size_t suivant = 0;
  for (int k = 0; k < static_cast<int>(p_anneau.size()); ++k) {
    chemin.push_back(p_anneau[static_cast<std::size_t>(k)]);
    attente.push_back(-1);
    for (; suivant < passages.size() && passages[suivant].segment == k; ++suivant) {
      const int c = passages[suivant].croisement;
      const int i = place[static_cast<std::size_t>(c)];
      if (i >= 0 && i < static_cast<int>(chemin.size()) && attente[static_cast<std::size_t>(i)] == c) {
        // Back at the crossing: the way round since it is a loop.
        std::vector<t_vect2> boucle(chemin.begin() + i, chemin.end());
        boucle.push_back(chemin[static_cast<std::size_t>(i)]);
        boucles.push_back(std::move(boucle));
        chemin.resize(static_cast<std::size_t>(i) + 1);
        attente.resize(static_cast<std::size_t>(i) + 1);
        attente.back() = -1;
      } else {
        // First met, or its first passage went with a loop already cut
        // off: then it is a plain point of this path.
        place[static_cast<std::size_t>(c)] = i < 0 ? static_cast<int>(chemin.size()) : -2;
        chemin.push_back(p_croisements[static_cast<std::size_t>(c)].point);
        attente.push_back(i < 0 ? c : -1);
      }
    }
  }
  chemin.push_back(chemin.front());
  boucles.push_back(std::move(chemin));
  return boucles;
}
