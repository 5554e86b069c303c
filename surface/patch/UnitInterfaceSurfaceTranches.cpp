// Sections of the surface by planes, walked over the triangles.
#include "surface/patch/UnitInterfaceSurface.h"

#include "geometry/vectors/VectorMath.h"
#include "surface/ports/InterfaceVoile.h"
#include "surface/triangles/VecteursDouble.h"

#include <cmath>
#include <utility>

using vd::V3;

namespace {

// Crossings of a triangle by the plane m . X + w = 0, the second one ahead
// along r.
struct t_coupe {
  int nombre = 0;
  V3 point[2];
  int arete[2] = {-1, -1};
  double tau[2] = {0, 0};
};

t_coupe couper(const t_triangleSurface& T, const V3& m, double w, const V3& r) {
  t_coupe c;
  for (int k = 0; k < 3 && c.nombre < 2; ++k) {
    const V3 V = vd::d3(*T.vertex[static_cast<std::size_t>(k)]);
    const V3 E = vd::d3(T.edges[static_cast<std::size_t>(k)]);
    const double me = vd::dot(m, E);
    if (me == 0) continue;
    const double tau = -(vd::dot(m, V) + w) / me;
    if (!(tau > 0 && tau <= 1)) continue;
    c.point[c.nombre] = V + tau * E;
    c.arete[c.nombre] = k;
    c.tau[c.nombre] = tau;
    ++c.nombre;
  }
  if (c.nombre == 2) {
    const V3 d = c.point[1] - c.point[0];
    if (std::abs(d.x) <= 1e-10 && std::abs(d.y) <= 1e-10 && std::abs(d.z) <= 1e-10) {
      c.point[0] = c.point[1];
      c.arete[0] = c.arete[1];
      c.tau[0] = c.tau[1];
      c.nombre = 1;
    }
  }
  if (c.nombre == 0) {
    // Grazing the triangle: the crossing of the edge line nearest its segment.
    double meilleur = 1e11;
    for (int k = 0; k < 3; ++k) {
      const V3 V = vd::d3(*T.vertex[static_cast<std::size_t>(k)]);
      const V3 E = vd::d3(T.edges[static_cast<std::size_t>(k)]);
      const double me = vd::dot(m, E);
      if (me == 0) continue;
      const double tau = -(vd::dot(m, V) + w) / me;
      const double ecart = std::min(std::abs(tau), std::abs(1 - tau));
      if (ecart < meilleur) {
        meilleur = ecart;
        c.point[0] = V + tau * E;
        c.arete[0] = k;
        c.tau[0] = tau;
        c.nombre = 1;
      }
    }
  }
  if (c.nombre == 2 && vd::dot(vd::unit(c.point[1] - c.point[0]), r) < 0) {
    std::swap(c.point[0], c.point[1]);
    std::swap(c.arete[0], c.arete[1]);
    std::swap(c.tau[0], c.tau[1]);
  }
  return c;
}

// Equal within p_tol on every coordinate.
bool egaux(const V3& a, const V3& b, double p_tol) {
  return std::abs(a.x - b.x) <= p_tol && std::abs(a.y - b.y) <= p_tol && std::abs(a.z - b.z) <= p_tol;
}

}  // namespace

std::unique_ptr<t_polygone_3d> t_surface_trov::getSlice(const t_vect3& p_pointDeb, const t_vect3& p_pointFin,
                                                        const t_vect3& p_v, ptr_triangleSurface p_ptr_triangleDeb,
                                                        ptr_triangleSurface p_ptr_triangleFin) {
  std::vector<ptr_triangleSurface> triangles;
  return getSlice(p_pointDeb, p_pointFin, p_v, p_ptr_triangleDeb, p_ptr_triangleFin, triangles);
}

std::unique_ptr<t_polygone_3d> t_surface_trov::getSlice(const t_vect3& p_pointDeb, const t_vect3& p_pointFin,
                                                        const t_vect3& p_v, ptr_triangleSurface p_ptr_triangleDeb,
                                                        ptr_triangleSurface p_ptr_triangleFin,
                                                        std::vector<ptr_triangleSurface>& p_trianglesList) {
  const V3 Deb = vd::d3(p_pointDeb), Fin = vd::d3(p_pointFin);
  const double tol = vd::norm(Fin - Deb) / 100000;
  p_trianglesList.clear();
  auto resultat = std::make_unique<t_polygone_3d>();
  std::vector<V3> points{Deb};
  p_trianglesList.push_back(p_ptr_triangleDeb);

  const V3 c = Fin - Deb;
  const V3 m = vd::cross(c, vd::d3(p_v));
  const double w = -vd::dot(m, Deb);
  const V3 mUnit = vd::unit(m);

  ptr_triangleSurface T = p_ptr_triangleDeb;
  // Deb already in Fin's triangle: nothing to walk.
  if (T != nullptr && T != p_ptr_triangleFin) {
    V3 r = c;
    bool dehors = true;
    const t_vect3 milieu = vd::f3(0.5 * (Deb + Fin));
    const V3 M = vd::d3(Point_SurfaceLePlusProche(milieu, vd::f3(vd::cross(mUnit, c)), dehors, f_seuilDistanceCarre));
    const bool avecMilieu = !dehors;
    if (avecMilieu) r = M - Deb;
    bool milieuPasse = false;
    V3 P = Deb;
    int areteEntree = -1;
    int pas = 0;
    do {
      if (avecMilieu && !milieuPasse && vd::dot(P - M, Deb - M) < 0) {
        milieuPasse = true;
        r = M - P;
      }
      const t_coupe coupe = couper(*T, m, w, r);
      ptr_triangleSurface suivant = nullptr;
      int areteSuivante = -1;
      if (coupe.nombre == 2) {
        const int i = coupe.arete[1] == areteEntree ? 0 : 1;
        P = coupe.point[i];
        areteSuivante = coupe.arete[i];
        suivant = T->neighbours[static_cast<std::size_t>(areteSuivante)];
      } else if (coupe.nombre == 1) {
        P = coupe.point[0];
        const int k = coupe.arete[0];
        const int coin = std::abs(coupe.tau[0]) >= std::abs(1 - coupe.tau[0]) ? (k + 1) % 3 : k;
        // The triangles around that corner: up to three one way, then the
        // others the other way, five at most, each with the edge it is
        // entered by.
        std::vector<std::pair<ptr_triangleSurface, int>> autour;
        ptr_triangleSurface t = T;
        for (int i = 0; i < 3; ++i) {
          const int arete = (coin + i) % 3;
          t = t->neighbours[static_cast<std::size_t>(arete)];
          if (t == nullptr) break;
          autour.emplace_back(t, arete);
        }
        t = T;
        for (int i = 0; autour.size() < 5; ++i) {
          const int arete = ((coin - 1 - i) % 3 + 3) % 3;
          t = t->neighbours[static_cast<std::size_t>(arete)];
          if (t == nullptr) break;
          autour.emplace_back(t, arete);
        }
        double meilleur = -1;
        for (const auto& [candidat, arete] : autour) {
          const t_coupe cc = couper(*candidat, m, w, r);
          if (cc.nombre == 0) continue;
          const double score = vd::dot(cc.point[cc.nombre - 1] - P, c);
          if (score > meilleur) {
            meilleur = score;
            suivant = candidat;
            areteSuivante = arete;
          }
        }
      }
      // Recording: ahead of the last point, never turning back.
      bool arret = coupe.nombre == 0;
      if (!arret) {
        const V3 dernier = points.back();
        bool enregistrer = false;
        if (points.size() < 2) {
          enregistrer = egaux(P, dernier, tol) || vd::dot(P - dernier, r) > 0;
        } else if (vd::dot(P - dernier, dernier - points[points.size() - 2]) >= 0) {
          enregistrer = true;
        } else {
          arret = true;
        }
        if (enregistrer) {
          if (egaux(P, dernier, tol)) {
            points.back() = P;
            p_trianglesList.back() = T;
          } else {
            points.push_back(P);
            p_trianglesList.push_back(T);
          }
        }
      }
      T = arret ? nullptr : suivant;
      areteEntree = areteSuivante;
      if (++pas > 2000) T = nullptr;
    } while (T != nullptr && T != p_ptr_triangleFin);
  }
  points.push_back(Fin);
  p_trianglesList.push_back(T);
  for (const V3& p : points) resultat->ajouter(vd::f3(p));
  return resultat;
}

std::unique_ptr<t_liste_polygone_3d> t_surface_trov::getSlices(const t_vect3& p_pointMinPlan,
                                                               const t_vect3& p_pointMaxPlan,
                                                               const t_vect3& p_normalPlan,
                                                               const t_liste_reels& p_fonctionRepartion,
                                                               int p_nbTranches) {
  if (p_nbTranches < 2) {
    throw std::invalid_argument("t_surface_trov::getSlices: at least 2 planes (given " + std::to_string(p_nbTranches) +
                                ")");
  }
  t_interfaceVoile* voile = f_definition_surface != nullptr ? f_definition_surface->parent() : nullptr;
  if (voile == nullptr) throw std::logic_error("t_surface_trov::getSlices: the surface has no sail to orient by");
  const V3 N = vd::d3(p_normalPlan);
  const V3 nUnit = vd::unit(N);
  // The tack-to-clew direction in the slicing planes, and across it.
  V3 o = vd::d3(voile->ecoute()) - vd::d3(voile->amure());
  o = vd::unit(o - vd::dot(o, nUnit) * nUnit);
  const V3 q = vd::unit(vd::cross(N, o));

  auto liste = std::make_unique<t_liste_polygone_3d>();
  const V3 Min = vd::d3(p_pointMinPlan), Max = vd::d3(p_pointMaxPlan);
  for (int i = 0; i < p_nbTranches; ++i) {
    const V3 C = Min + (static_cast<double>(i) / (p_nbTranches - 1)) * (Max - Min);
    t_res_idpoly3d res;
    GetContour3D().IntersectionPlan(vd::f3(o), res, static_cast<float>(N.x), static_cast<float>(N.y),
                                    static_cast<float>(N.z), static_cast<float>(-vd::dot(N, C)));
    auto tranche = std::make_unique<t_polygone_3d>();
    if (res.nombre == 1) {
      tranche->ajouter(res.point[0]);
    } else if (res.nombre == 2) {
      const t_vect3 A = res.point[0], B = res.point[1];
      V3 g = vd::d3(B) - vd::d3(A);
      if (vd::dot(g, o) < 0) g = -1.0 * g;
      V3 k = q;
      if (vd::norm(g) > 1e-5) {
        const V3 gUnit = vd::unit(g);
        k = vd::cross(vd::cross(gUnit, q), gUnit);
      }
      t_vect3 A2, B2;
      ptr_triangleSurface tA = nullptr, tB = nullptr;
      if (intersection(A, vd::f3(k), A2, tA) && intersection(B, vd::f3(k), B2, tB)) {
        tranche = getSlice(A2, B2, vd::f3(k), tA, tB);
        tranche->SET_element(0, A);
        tranche->SET_element(tranche->Count() - 1, B);
      }
    }
    if (tranche->Count() > 1) tranche->ReEchantillonerSuivantCorde(p_fonctionRepartion, false);
    liste->ajouter(std::move(tranche));
  }
  return liste;
}
