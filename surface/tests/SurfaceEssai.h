#pragma once
// A mould surface for the tests and the benchmark: an analytic point
// function of (S, T) in [0, 1] x [0, 1] cut into rows x columns of linked
// patches, each meshed nS x nT without margins; and a sail that only knows
// its tack, its clew and, when given, its mould.

#include "PatchesEssai.h"
#include "surface/ports/InterfaceVoile.h"
#include "surface/patch/UnitInterfaceSurface.h"

#include <memory>

namespace essai {

class VoileEssai : public t_interfaceVoile {
 public:
  VoileEssai(t_vect3 p_amure, t_vect3 p_ecoute, t_surface_trov* p_surface = nullptr)
      : f_amure(p_amure), f_ecoute(p_ecoute), f_surface(p_surface) {}
  t_vect3 amure() const override { return f_amure; }
  t_vect3 ecoute() const override { return f_ecoute; }
  t_surface_trov* surface() const override { return f_surface; }

 private:
  t_vect3 f_amure, f_ecoute;
  t_surface_trov* f_surface;
};

// A 4-wide sail on a mould that also answers with its shape definition.
class VoileSquelette : public VoileEssai {
 public:
  VoileSquelette(t_surface_trov* s, t_skeleton* k) : VoileEssai({0, 0, 0}, {4, 0, 0}, s), f_k(k) {}
  t_skeleton* skeleton() const override { return f_k; }

 private:
  t_skeleton* f_k;
};

class SurfaceEssai : public t_surface_trov {
 public:
  SurfaceEssai(Fonction p_f, int p_lignes, int p_colonnes, int p_nS, int p_nT)
      : F(std::move(p_f)), lignes(p_lignes), colonnes(p_colonnes), nS(p_nS), nT(p_nT) {
    // The outline: foot, leech side, head, luff side, closed.
    const int k = 20;
    for (int i = 0; i < k; ++i) f_contour.ajouter(f3(F(0, static_cast<double>(i) / k)));
    for (int i = 0; i < k; ++i) f_contour.ajouter(f3(F(static_cast<double>(i) / k, 1)));
    for (int i = k; i > 0; --i) f_contour.ajouter(f3(F(1, static_cast<double>(i) / k)));
    for (int i = k; i >= 0; --i) f_contour.ajouter(f3(F(static_cast<double>(i) / k, 0)));
  }

  using t_surface_trov::intersection;
  using t_surface_trov::triangleAreteLaPlusProche;

  void construireSurface() override {
    t_surface_trov::construireSurface();
    ++constructions;
    f_patch_liste.clear();
    for (int r = 0; r < lignes; ++r) {
      for (int c = 0; c < colonnes; ++c) {
        const int id = r * colonnes + c;
        Fonction f = F;
        const double L = lignes, Co = colonnes;
        auto p = std::make_unique<PatchAnalytique>(
            id, [f, r, c, L, Co](double s, double t) { return f((r + s) / L, (c + t) / Co); });
        p->genererMaillage(nS, nT, kSansMarge, kSansMarge, kSansMarge, kSansMarge, false, {});
        f_patch_liste.push_back(std::move(p));
      }
    }
    f_nbPatchHorizontaux = colonnes;
    relierPatchsVoisins();
    f_surface_is_OK = true;
  }
  const t_polygone_3d& GetContour3D() override { return f_contour; }
  t_vect3 Coord3D(int p_idPatch, float p_s, float p_t) override { return GetPatch(p_idPatch).Surface(p_s, p_t); }
  t_vect3 calculNormale(int p_idPatch, float p_s, float p_t) override {
    return GetPatch(p_idPatch).calculNormale(p_s, p_t);
  }
  // The crossing with its patch parameters, interpolated over the triangle.
  bool intersection(const t_vect3& p_point, const t_vect3& p_vect, t_bicubicSurfPoint& p_pointSurf) override {
    t_vect3 X;
    ptr_triangleSurface t = nullptr;
    if (!t_surface_trov::intersection(p_point, p_vect, X, t)) return false;
    const t_patch& p = GetPatch(t->idPatch);
    const int C = p.tailleMaillageForT(), k = t->numero / 2, r = k / (C - 1), c = k % (C - 1);
    // Grid positions of the three corners.
    const double coins[2][3][2] = {{{0, 0}, {1, 0}, {0, 1}}, {{1, 1}, {0, 1}, {1, 0}}};
    const auto& g = coins[t->numero % 2];
    const D3 K0 = d3(*t->vertex[0]), e1 = d3(*t->vertex[1]) - K0, e2 = d3(*t->vertex[2]) - K0, q = d3(X) - K0;
    const D3 n = cross(e1, e2);
    const double b1 = dot(cross(q, e2), n) / dot(n, n), b2 = dot(cross(e1, q), n) / dot(n, n);
    const double rr = r + g[0][0] + b1 * (g[1][0] - g[0][0]) + b2 * (g[2][0] - g[0][0]);
    const double cc = c + g[0][1] + b1 * (g[1][1] - g[0][1]) + b2 * (g[2][1] - g[0][1]);
    p_pointSurf = {X, static_cast<float>(rr / (p.tailleMaillageForS() - 1)), static_cast<float>(cc / (C - 1)),
                   t->idPatch};
    return true;
  }

  // The global point and normal at (S, T).
  D3 point(double S, double T) const { return F(S, T); }
  D3 normale(double S, double T) const {
    const double h = 1e-6;
    return unit(cross(F(S + h, T) - F(S - h, T), F(S, T + h) - F(S, T - h)));
  }

  int constructions = 0;

 private:
  Fonction F;
  int lignes, colonnes, nS, nT;
  t_polygone_3d f_contour;
};

}  // namespace essai
