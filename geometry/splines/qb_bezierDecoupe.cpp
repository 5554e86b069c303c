// Cutting a path along a straight line, splitting it into two closed pieces
// and splitting it with an overlap band.
//
// Every cut works on a copy and hands its result over only on success, so a
// cut that fails leaves the path as it was.

#include "geometry/splines/qb_bezier.h"

#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"
#include "geometry/splines/qb_liste_bezier.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Two points closer than this (in x and in y) are the same cut point.
constexpr float kTolerancePoint = 1e-5f;
// An anchor this close to a cut point is taken as lying on it; the end
// point of a path is compared more strictly.
constexpr float kToleranceAncre = 1e-5f;
constexpr float kToleranceFin = 1e-6f;
// Elements whose ends are this close are joined.
constexpr float kToleranceJoint = 1e-6f;

void exigerFini(const t_vect2& p, const char* operation) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
    throw std::invalid_argument(std::string(operation) + ": point is not finite");
  }
}

bool proches(const t_vect2& a, const t_vect2& b, float tol) { return pointDansCarre(a.x, a.y, b.x, b.y, tol); }

bool contient(const std::vector<t_vect2>& points, const t_vect2& q) {
  return std::any_of(points.begin(), points.end(),
                     [&](const t_vect2& p) { return egaliteTolerante2d(p, q, kTolerancePoint); });
}

// A straight element from A to B closing a gap, and whether it runs along
// the cut line (otherwise it is the chord that closes an open path).
struct t_fermeture {
  t_vect2 debut;
  t_vect2 fin;
  bool surDroite;
};

// The points where the infinite line p1 p2 meets the sampling of the path
// (vertices on the line, then crossings), each once, in order along p1 -> p2.
std::vector<t_vect2> pointsDeCoupe(const t_polygone_2d& poly, const t_vect2& p1, const t_vect2& p2) {
  std::vector<t_vect2> points;
  for (int i = 0; i + 1 < poly.Count(); ++i) {
    if (std::fabs(distanceSigneePointDroite2d(poly[i], p1, p2)) < kTolerancePoint) points.push_back(poly[i]);
  }
  t_liste_indice indices;
  t_liste_vect2 croisements;
  intersectionsDroitePoly(poly, p1, difference2d(p1, p2), indices, croisements);
  for (const t_vect2& q : croisements) {
    if (!contient(points, q)) points.push_back(q);
  }
  // Ordered along the line itself: two cut points only 1e-5 apart would give
  // a direction of no precision.
  std::stable_sort(points.begin(), points.end(), [&](const t_vect2& a, const t_vect2& b) {
    return abscisseProjetee2d(a, p1, p2) < abscisseProjetee2d(b, p1, p2);
  });
  return points;
}

// Where the chord between two consecutive cut points runs: the material
// just beside it on each side of the line p1 p2 (gauche: the left of p1 ->
// p2).
struct t_corde {
  bool aGauche;
  bool aDroite;
  bool interieure() const { return aGauche && aDroite; }
};

// A chord along an edge of the outline has the material on one side: the
// left of that edge when the outline turns counter-clockwise. Any other
// chord crosses the outline's inside or its outside whole. Decided from the
// outline's edges and orientation, not by probing beside the line, which
// rounds onto it once the path lies far from the origin.
t_corde sonderCorde(const t_polygone_2d& poly, bool trigo, const t_vect2& a, const t_vect2& b, const t_vect2& p1,
                    const t_vect2& p2) {
  const t_vect2 M = milieu2d(a, b);
  const float tM = abscisseProjetee2d(M, p1, p2);
  for (int i = 0; i + 1 < poly.Count(); ++i) {
    const t_vect2& E0 = poly[i];
    const t_vect2& E1 = poly[i + 1];
    if (std::fabs(distanceSigneePointDroite2d(E0, p1, p2)) >= kTolerancePoint ||
        std::fabs(distanceSigneePointDroite2d(E1, p1, p2)) >= kTolerancePoint) {
      continue;
    }
    const float t0 = abscisseProjetee2d(E0, p1, p2);
    const float t1 = abscisseProjetee2d(E1, p1, p2);
    if (std::min(t0, t1) < tM && tM < std::max(t0, t1)) {
      const bool gauche = (t1 > t0) == trigo;
      return {gauche, !gauche};
    }
  }
  const bool dedans = poly.est_interieur(M);
  return {dedans, dedans};
}

// Local parameter of the point of e nearest q: the nearest sample, refined
// between its two neighbours.
float parametreLePlusProche(const t_element_bezier& e, const t_vect2& q) {
  const float pas = 1.0f / static_cast<float>(e.precision());
  const float t0 = e.temps_correspondant(q);
  float a = std::max(0.0f, t0 - pas);
  float b = std::min(1.0f, t0 + pas);
  for (int i = 0; i < 64 && b - a > 1e-7f; ++i) {
    const float m1 = a + (b - a) / 3.0f;
    const float m2 = b - (b - a) / 3.0f;
    if (distance2d(q, e.coordonnees(m1)) < distance2d(q, e.coordonnees(m2))) {
      b = m2;
    } else {
      a = m1;
    }
  }
  return (a + b) / 2.0f;
}

// The path parameter of local parameter t on element k, kept on element k
// when rounding to float would carry it onto a neighbour.
float parametreChemin(const t_bezier& b, int k, float t) {
  float u = std::clamp(static_cast<float>((k + static_cast<double>(t)) / b.Count()), 0.0f, 1.0f);
  float tLocal = 0.0f;
  for (int i = 0; i < 64; ++i) {
    const int j = b.IndiceEtTempsElementCorrespondant(u, tLocal);
    if (j == k) break;
    u = std::nextafter(u, j > k ? 0.0f : 1.0f);
  }
  return u;
}

// Puts an anchor of the path exactly on q, splitting an element when no
// anchor (nor the end point) lies there already.
void ancrerSur(t_bezier& b, const t_vect2& q) {
  if (proches(q, b.GetPoint(1), kToleranceFin)) return;
  for (int j = 0; j < b.Count(); ++j) {
    if (proches(b.GetPoint(10 * j), q, kToleranceAncre)) return;
  }
  // The nearest of the path's samples may be a junction while q lies on the
  // element before it; splitting there would make the outline double back.
  // The element and the parameter are sought again about that sample.
  float t = 0.0f;
  const int k = b.IndiceEtTempsElementCorrespondant(b.temps_correspondant(q), t);
  int element = k;
  float tElement = t;
  float meilleure = distance2d(q, b.GET_element(k)->coordonnees(t));
  for (int c = std::max(0, k - 1); c <= std::min(b.Count() - 1, k + 1); ++c) {
    const float tc = parametreLePlusProche(*b.GET_element(c), q);
    const float d = distance2d(q, b.GET_element(c)->coordonnees(tc));
    if (d < meilleure) {
      meilleure = d;
      element = c;
      tElement = tc;
    }
  }
  const int code = b.diviser(parametreChemin(b, element, tElement));
  b.SetPoint(code, q);
}

// The junction number of the anchor on q (0 for the end point); -1 when
// none lies there.
int numeroJonction(const t_bezier& b, const t_vect2& q) {
  if (proches(q, b.GetPoint(1), kToleranceFin)) return 0;
  for (int j = 0; j < b.Count(); ++j) {
    if (proches(b.GetPoint(10 * j), q, kToleranceAncre)) return j;
  }
  return -1;
}

// An empty path with the attributes of the source.
t_bezier videAvecAttributs(const t_bezier& source) {
  t_bezier b(source);
  b.initialise_from_poly(t_liste_vect2{});
  return b;
}

// The cut of `source` along the line p1 p2 keeping its left side (gauche)
// or its right side, with the gaps it closed; nothing (and no gap) when it
// cannot be cut into one piece. The source is not changed.
std::optional<t_bezier> couper(const t_bezier& source, const t_vect2& p1, const t_vect2& p2, bool gauche,
                               std::vector<t_fermeture>& p_fermetures) {
  p_fermetures.clear();
  if (source.Count() == 0 || !(distance2d(p1, p2) > kToleranceJoint)) return std::nullopt;
  const t_polygone_2d& poly = source.Polygone();
  const std::vector<t_vect2> points = pointsDeCoupe(poly, p1, p2);
  const int nPoints = static_cast<int>(points.size());
  const bool trigo = aireSignee2d(std::span<const t_vect2>(poly.begin(), poly.end())) > 0.0;
  std::vector<t_corde> cordes;
  for (int k = 0; k + 1 < nPoints; ++k) cordes.push_back(sonderCorde(poly, trigo, points[k], points[k + 1], p1, p2));
  if (std::none_of(cordes.begin(), cordes.end(), [](const t_corde& c) { return c.interieure(); })) {
    return std::nullopt;
  }

  // Anchors at every cut point, not only at the ends of one chord: then no
  // element straddles the line, and a concave path keeps its other parts.
  t_bezier W(source);
  for (const t_vect2& q : points) ancrerSur(W, q);

  std::vector<const t_element_bezier*> gardes;
  for (int i = 0; i < W.Count(); ++i) {
    const float s = distanceSigneePointDroite2d(W.GET_element(i)->get_centre(), p1, p2);
    if (gauche ? s < 0.0f : s > 0.0f) gardes.push_back(W.GET_element(i));
  }
  if (gardes.empty()) return std::nullopt;

  // A closing element either runs along the line with material beside it
  // on the kept side all the way, or is the chord from the end of an open
  // path to its start. Anything else joins parts of the kept side that do
  // not touch.
  auto indicePoint = [&](const t_vect2& q) {
    for (int k = 0; k < nPoints; ++k) {
      if (proches(points[static_cast<std::size_t>(k)], q, kTolerancePoint)) return k;
    }
    return -1;
  };
  auto bordeLaMatiere = [&](const t_vect2& a, const t_vect2& b) {
    int ka = indicePoint(a);
    int kb = indicePoint(b);
    if (ka < 0 || kb < 0 || ka == kb) return false;
    if (ka > kb) std::swap(ka, kb);
    for (int k = ka; k < kb; ++k) {
      const t_corde& c = cordes[static_cast<std::size_t>(k)];
      if (!(gauche ? c.aGauche : c.aDroite)) return false;
    }
    return true;
  };
  const t_vect2 debutChemin = W.GetPoint(0);
  const t_vect2 finChemin = W.GetPoint(1);

  // Gaps are handed over only with a cut that succeeds: a refused cut
  // leaves no trace behind.
  std::vector<t_fermeture> fermetures;
  t_bezier resultat = videAvecAttributs(source);
  const t_element_bezier* precedent = gardes.back();
  for (const t_element_bezier* e : gardes) {
    const t_vect2 a = precedent->GetPoint(3);
    const t_vect2 b = e->GetPoint(0);
    if (distance2d(a, b) > kToleranceJoint) {
      const bool surDroite = bordeLaMatiere(a, b);
      const bool cordeOuverture = proches(a, finChemin, kToleranceJoint) && proches(b, debutChemin, kToleranceJoint);
      if (!surDroite && !cordeOuverture) return std::nullopt;
      ajouterSegmentBezier(a, b, resultat);
      fermetures.push_back({a, b, surDroite});
    }
    resultat.ajoute(std::make_unique<t_element_bezier>(*e));
    precedent = e;
  }
  p_fermetures = std::move(fermetures);
  return resultat;
}

// The whole path lies on the kept side of the line (points on the line
// allowed) and not wholly on the line.
bool entierementDuCote(const t_bezier& b, const t_vect2& p1, const t_vect2& p2, bool gauche) {
  bool strictement = false;
  for (const t_vect2& p : b.Polygone()) {
    const float s = distanceSigneePointDroite2d(p, p1, p2) * (gauche ? -1.0f : 1.0f);
    if (s < -kTolerancePoint) return false;
    strictement = strictement || s > kTolerancePoint;
  }
  return strictement;
}

std::unique_ptr<t_bezier> pieceRecouvrement(const t_bezier& source, const t_vect2& A, const t_vect2& B,
                                            bool gauche, std::vector<t_fermeture>& fermetures) {
  std::optional<t_bezier> coupe = couper(source, A, B, gauche, fermetures);
  if (coupe) return std::make_unique<t_bezier>(std::move(*coupe));
  if (entierementDuCote(source, A, B, gauche)) return std::make_unique<t_bezier>(source);
  return nullptr;
}

}  // namespace

bool t_bezier::DecoupeSelonDroite(const t_vect2& p1, const t_vect2& p2, bool p_recupere_gauche) {
  return DecoupeSelonDroiteEtRetourneSegmentsDecoupe(p1, p2, p_recupere_gauche, nullptr);
}

bool t_bezier::DecoupeSelonDroiteEtRetourneSegmentsDecoupe(const t_vect2& p1, const t_vect2& p2,
                                                           bool p_recupere_gauche,
                                                           t_liste_vect2* p_listePointsSegmentsDecoupes) {
  exigerFini(p1, "t_bezier::DecoupeSelonDroite");
  exigerFini(p2, "t_bezier::DecoupeSelonDroite");
  std::vector<t_fermeture> fermetures;
  std::optional<t_bezier> coupe = couper(*this, p1, p2, p_recupere_gauche, fermetures);
  invalider();
  if (!coupe) return false;
  f_elements = std::move(coupe->f_elements);
  if (p_listePointsSegmentsDecoupes != nullptr) {
    for (const t_fermeture& f : fermetures) {
      p_listePointsSegmentsDecoupes->Ajouter(f.debut);
      p_listePointsSegmentsDecoupes->Ajouter(f.fin);
    }
  }
  return true;
}

std::string t_bezier::Decoupe(const t_vect2& p1, const t_vect2& p2, t_liste_bezier& liste_bezier_extraite,
                              float p_Recouvrement, t_liste_bezier* p_liste_traces_recouvrement) {
  exigerFini(p1, "t_bezier::Decoupe");
  exigerFini(p2, "t_bezier::Decoupe");
  if (std::isnan(p_Recouvrement)) throw std::invalid_argument("t_bezier::Decoupe: overlap width is NaN");
  if (p_Recouvrement > 1e-6f) {
    DecoupeAvecRecou(p1, p2, liste_bezier_extraite, p_Recouvrement, p_liste_traces_recouvrement);
    return {};
  }
  // Two closed pieces need a closed outline.
  if (f_elements.empty() || !proches(GetPoint(1), GetPoint(0), kToleranceAncre)) return {};

  // Where the segment p1 p2 meets the outline: an outline vertex on p1 or p2
  // counts as itself; a vertex crossed inside the segment, met by the
  // segments before and after it, counts once.
  const t_polygone_2d& poly = Polygone();
  std::vector<t_vect2> points;
  for (int i = 0; i + 1 < poly.Count(); ++i) {
    const t_vect2 A = poly[i];
    const t_vect2 B = poly[i + 1];
    const bool AExtremite = proches(A, p1, 1e-6f) || proches(A, p2, 1e-6f);
    const bool BExtremite = proches(B, p1, 1e-6f) || proches(B, p2, 1e-6f);
    t_vect2 X{};
    if (AExtremite) {
      X = A;
    } else if (BExtremite || !intersectionSegmentsPentes2d(p1, p2, A, B, X)) {
      continue;
    }
    if (!contient(points, X)) points.push_back(X);
  }
  if (points.size() != 2) return {};

  // All splits first, then the numbering: a split renumbers the junctions
  // after it.
  t_bezier W(*this);
  for (const t_vect2& q : points) ancrerSur(W, q);
  const int j0 = numeroJonction(W, points[0]);
  const int j1 = numeroJonction(W, points[1]);
  if (j0 < 0 || j1 < 0 || j0 == j1) return {};

  const int n = W.Count();
  auto piece = [&](int de, int a) {
    auto p = std::make_unique<t_bezier>();
    for (int j = de; j != a; j = (j + 1) % n) p->ajoute(std::make_unique<t_element_bezier>(*W.GET_element(j)));
    ajouterSegmentBezier(p->GetPoint(1), p->GetPoint(0), *p);
    return p;
  };
  std::unique_ptr<t_bezier> premiere = piece(j0, j1);
  std::unique_ptr<t_bezier> seconde = piece(j1, j0);
  f_elements = std::move(W.f_elements);
  invalider();
  liste_bezier_extraite.ajouter_element(std::move(premiere));
  liste_bezier_extraite.ajouter_element(std::move(seconde));
  return {};
}

void t_bezier::DecoupeAvecRecou(const t_vect2& p1, const t_vect2& p2, t_liste_bezier& liste_bezier_extraite,
                                float p_Recouvrement, t_liste_bezier* p_liste_traces_recouvrement) {
  exigerFini(p1, "t_bezier::DecoupeAvecRecou");
  exigerFini(p2, "t_bezier::DecoupeAvecRecou");
  if (!std::isfinite(p_Recouvrement)) {
    throw std::invalid_argument("t_bezier::DecoupeAvecRecou: overlap width is not finite");
  }
  if (f_elements.empty() || !(distance2d(p1, p2) > kToleranceJoint)) return;
  // o: half the band, towards the left of p1 -> p2.
  t_vect2 n = perpendiculaire2d(difference2d(p1, p2), true);
  normerVect2(n);
  const t_vect2 o = multScalaire2d(n, p_Recouvrement / 2.0f);
  std::vector<t_fermeture> fermeturesDroite;
  std::vector<t_fermeture> fermeturesGauche;
  std::unique_ptr<t_bezier> droite = pieceRecouvrement(*this, somme2d(p1, o), somme2d(p2, o), false, fermeturesDroite);
  const t_vect2 A = difference2d(o, p1);
  const t_vect2 B = difference2d(o, p2);
  std::unique_ptr<t_bezier> gauche = pieceRecouvrement(*this, A, B, true, fermeturesGauche);

  if (droite) liste_bezier_extraite.ajouter_element(std::move(droite));
  if (gauche) liste_bezier_extraite.ajouter_element(std::move(gauche));
  if (p_liste_traces_recouvrement == nullptr) return;
  for (const t_fermeture& f : fermeturesGauche) {
    if (!f.surDroite) continue;
    const bool dansLeSens = abscisseProjetee2d(f.debut, A, B) <= abscisseProjetee2d(f.fin, A, B);
    auto trace = std::make_unique<t_bezier>();
    ajouterSegmentBezier(dansLeSens ? f.debut : f.fin, dansLeSens ? f.fin : f.debut, *trace);
    p_liste_traces_recouvrement->ajouter_element(std::move(trace));
  }
}
