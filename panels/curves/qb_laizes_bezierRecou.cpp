// Overlaps along an edge stretch of the outline and the overlap trace.
#include "panels/curves/qb_laizes_bezier.h"

#include "geometry/segments/PolyIndexe.h"
#include "geometry/vectors/HxDroite2d.h"
#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The unit normal of the handle vector H - P, +90 or -90 degrees.
t_vect2 normale(const t_vect2& P, const t_vect2& H, bool plus90) {
  return unitaire(perpendiculaire2d(difference2d(P, H), plus90));
}

// The stretch: from code a to code b, elements d .. c - 1 going round, on
// side s (+1 left of a -> b, -1 right).
struct t_troncon {
  int a = 0, b = 1, s = 1, d = 0, c = 0, m = 0;
};

t_troncon choisirTroncon(int p_i1, int p_i2, int p_param, int n) {
  if (p_param < 1 || p_param > 4) throw t_erreurParametre("An overlap side is 1 to 4");
  t_troncon t;
  if ((p_i2 < p_i1 && p_i2 != 1) || p_i1 == 1) {
    t.a = p_i2;
    t.b = p_i1;
  } else {
    t.a = p_i1;
    t.b = p_i2;
  }
  if ((p_i1 == 0 && p_i2 == 0) || (p_i1 == 1 && p_i2 == 1)) {
    t.a = 0;
    t.b = 1;
  }
  const auto bouts = [&] {
    if (t.a == 1) t.a = 0;
    if (t.b == 0) t.b = 1;
  };
  bouts();
  t.s = p_param <= 2 ? 1 : -1;
  if (p_param == 2 || p_param == 4) std::swap(t.a, t.b);
  if (t.a == 1 && t.b == 0) std::swap(t.a, t.b);
  bouts();
  t.d = t.a / 10;
  t.c = t.b / 10 == 0 ? n : t.b / 10;
  t.m = ((t.c - t.d) % n + n) % n;
  if (t.m == 0) t.m = n;
  return t;
}

// The stretch chosen (a side parameter outside 1 to 4 throws first) and a
// copy of its elements, where it passes the outline's start the junction
// being the outline's start point; null for an outline without elements.
std::unique_ptr<t_bezier> copieTroncon(const t_bezier& p_contour, int p_i1, int p_i2, int p_param, t_troncon& t) {
  const int n = p_contour.Count();
  t = choisirTroncon(p_i1, p_i2, p_param, std::max(1, n));
  if (n == 0) return nullptr;
  auto copie = std::make_unique<t_bezier>();
  for (int j = 0; j < t.m; ++j) {
    copie->ajoute(std::make_unique<t_element_bezier>(*p_contour.GET_element((t.d + j) % n)));
  }
  for (int j = 1; j < t.m; ++j) {
    if ((t.d + j) % n == 0) copie->SetPoint(10 * j + 5, p_contour.GetPoint(0));
  }
  return copie;
}

// Where junction code p_code moves, Recou away on side s: the crossing of
// its two offset tangent lines, or the incoming one's point when they are
// parallel.
t_vect2 pointCoin(const t_bezier& b, int p_code, float s, float R) {
  const t_vect2 P = b.GetPoint(p_code);
  const t_vect2 vi = difference2d(P, b.GetPoint(p_code + 1));
  const t_vect2 vo = difference2d(P, b.GetPoint(p_code + 2));
  const t_vect2 Pi = P + (s * R) * normale(P, b.GetPoint(p_code + 1), false);
  const t_vect2 Po = P + (s * R) * normale(P, b.GetPoint(p_code + 2), true);
  if (std::fabs(vi.x * vo.y - vi.y * vo.x) < 1e-5f) return Pi;
  try {
    return intersecterDroites2d(Pi, vi, Po, vo);
  } catch (const Eintersection_droites_paralleles&) {
    return Pi;
  }
}

// Divides the path a hair past the parameter of X and drops what lies
// before (p_avant) or after the new junction.
void rogner(t_bezier& b, const t_vect2& X, bool p_avant) {
  const float t = b.temps_correspondant(X);
  const int code = b.diviser(std::fmin(1.0f, std::fmax(0.0f, p_avant ? t + 0.001f : t - 0.001f)));
  const int k = code / 10;
  if (p_avant) {
    for (int i = 0; i < k; ++i) b.supprimer_point(0);
  } else {
    for (int i = b.Count() - k; i > 0; --i) b.supprimer_point(1);
  }
}

}  // namespace

void t_ImageBase_canvas::PoserTraceRecou(float Recou, int p_i1, int p_i2, bool, int p_param) {
  exigerCourbes("Laying an overlap trace");
  t_troncon t;
  std::unique_ptr<t_bezier> copie = copieTroncon(*f_contour, p_i1, p_i2, p_param, t);
  if (!copie) return;
  const int n = f_contour->Count();
  const float R = Recou;
  const float s = static_cast<float>(t.s);
  const t_bezier& C = *f_contour;
  {
    const int P = t.d == 0 ? 0 : 10 * t.d;
    const int H = t.d == 0 ? 3 : 10 * t.d + 2;
    copie->SetPoint(0, C.GetPoint(P) + (s * R) * normale(C.GetPoint(P), C.GetPoint(H), true));
  }
  {
    const int P = t.c == n ? 1 : 10 * t.c;
    const int H = t.c == n ? 4 : 10 * t.c + 1;
    copie->SetPoint(1, C.GetPoint(P) + (s * R) * normale(C.GetPoint(P), C.GetPoint(H), false));
  }
  if (copie->Count() > 1) {
    for (int j = 1; j < copie->Count(); ++j) copie->SetPoint(10 * j, pointCoin(*copie, 10 * j, s, R));
    for (int j = 0; j < copie->Count(); ++j) {
      copie->GET_element(j)->SetSegment(C.GET_element((t.d + j) % n)->Segment());
    }
    copie->invalider();
  }
  t_liste_indice indicesContour;
  t_liste_vect2 points;
  t_liste_indice indicesCopie;
  intersectionsPolyPolyIndexees(C.Polygone(), copie->Polygone(), indicesContour, points, indicesCopie);
  std::vector<std::pair<int, t_vect2>> croisements;
  for (int i = 0; i < points.Count(); ++i) croisements.emplace_back(indicesCopie[i], points[i]);
  for (int passe = 0; passe < 2 && !croisements.empty(); ++passe) {
    auto choisi = croisements.begin();
    for (auto it = croisements.begin(); it != croisements.end(); ++it) {
      if (passe == 0 ? it->first < choisi->first : it->first > choisi->first) choisi = it;
    }
    const t_vect2 X = choisi->second;
    const t_polygone_2d& poly = copie->Polygone();
    const bool avant = distance2dCarre(X, poly.GET_element(0)) < distance2dCarre(X, poly.GET_element(poly.Count() - 1));
    rogner(*copie, X, avant);
    croisements.erase(choisi);
  }
  f_traces_internes->ajouter_element(std::move(copie));
}

void t_ImageBase_canvas::PoserRecou(float Recou, int p_i1, int p_i2, bool, int p_param, bool p_ajoutTrace,
                                    bool p_conserveAlignementCoteAdjacent) {
  exigerCourbes("Laying an overlap");
  t_troncon t;
  std::unique_ptr<t_bezier> copie = copieTroncon(*f_contour, p_i1, p_i2, p_param, t);
  if (!copie) return;
  const int n = f_contour->Count();
  const float R = Recou;
  const float s = static_cast<float>(t.s);
  t_bezier& C = *f_contour;
  // The inner junctions' new places, from the stretch as it was.
  std::vector<t_vect2> coins;
  for (int j = 1; j < t.m; ++j) coins.push_back(pointCoin(*copie, 10 * j, s, R));

  const bool enAvant = t.d < t.c;
  if (enAvant) {
    C.insere(t.c, std::make_unique<t_element_bezier>());
    C.insere(t.d, std::make_unique<t_element_bezier>());
  } else {
    C.insere(t.d, std::make_unique<t_element_bezier>());
    C.insere(t.c, std::make_unique<t_element_bezier>());
  }
  const int debut = enAvant ? 10 * (t.d + 1) : 10 * (t.d + 2);
  int fin = enAvant ? 10 * (t.c + 1) : 10 * t.c;
  // The final index of stretch element j.
  const auto indiceElement = [&](int j) {
    const int e = (t.d + j) % n;
    if (enAvant) return e + 1;
    return e >= t.d ? e + 2 : e;
  };

  const auto decalage = [&](int P, const t_vect2& v0, int p_pasArriere) {
    t_vect2 v = v0;
    if (p_conserveAlignementCoteAdjacent) {
      const auto pas = [&](int code) {
        return p_pasArriere ? C.IndicePtPrecedent(code, true) : C.IndicePtSuivant(code, true);
      };
      int Q = pas(pas(P));
      if (distance2d(C.GetPoint(Q), C.GetPoint(P)) < 1e-8f) Q = pas(Q);
      const t_vect2 e = unitaire(difference2d(C.GetPoint(Q), C.GetPoint(P)));
      const float angle = angleVecteurs2d(v, e);
      if (std::fabs(angle) < 1.0471975511965977f) v = (1 / std::cos(angle)) * e;
    }
    return C.GetPoint(P) + R * v;
  };
  const t_vect2 nouveauDebut =
      decalage(debut, s * normale(C.GetPoint(debut), C.GetPoint(debut + 2), true), true);
  const t_vect2 nouvelleFin =
      decalage(fin, s * normale(C.GetPoint(fin), C.GetPoint(fin + 1), false), false);
  C.SetPoint(debut, nouveauDebut);
  C.SetPoint(fin, nouvelleFin);
  for (int j = 1; j < t.m; ++j) {
    const int e = indiceElement(j);
    if (e == 0) {
      C.SetPoint(0, coins[static_cast<std::size_t>(j - 1)]);
      C.SetPoint(1, coins[static_cast<std::size_t>(j - 1)]);
    } else {
      C.SetPoint(10 * e, coins[static_cast<std::size_t>(j - 1)]);
    }
  }
  // Folds: the moved stretch's first and last elements turning back
  // against its way. Only where the stretch does not pass the outline's
  // start, whose junction numbers wrap.
  if (p_conserveAlignementCoteAdjacent && t.m > 1 && enAvant) {
    const t_vect2 k = difference2d(copie->GetPoint(0), copie->GetPoint(1));
    int interieures = t.m - 1;
    while (interieures > 0 &&
           produitScalaire2d(difference2d(C.GetPoint(debut), C.GetPoint(debut + 10)), k) < 0) {
      C.supprimer_point(debut + 10);
      fin -= 10;
      --interieures;
    }
    while (interieures > 0 && produitScalaire2d(difference2d(C.GetPoint(fin - 10), C.GetPoint(fin)), k) < 0) {
      C.supprimer_point(fin - 10);
      fin -= 10;
      --interieures;
    }
  }
  if (p_ajoutTrace) f_traces_internes->ajouter_element(std::move(copie));
}
