// Fitting each sail of a boat on its triangulation.

#include "sail/boat/kv_bateau.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "rig/triangulation/kv_cordesTriangu.h"
#include "sail/boat/kv_placementAttaches.h"
#include "sail/voile/kv_voileSk.h"
#include "surface/sailfile/kv_streamFlux.h"
#include "surface/shape/kv_skeleton.h"

#include <optional>

namespace {

t_triangle placerTriangle(const t_mat44& p_m, const t_triangle& p_t) {
  return {transformerPoint3d(p_m, p_t.amure), transformerPoint3d(p_m, p_t.drisse),
          transformerPoint3d(p_m, p_t.ecoute), transformerPoint3d(p_m, p_t.corne)};
}

// What a fitting gives the sail before its layouts are reloaded.
struct t_ajustement {
  t_triangle triangle;
  t_mat44 placement;
};

// A reading back of the sail's layouts that is refused is told; the sail
// keeps the plans it had.
void signalerRefus(const t_resultatChargementVoile& p_lu) {
  if (!p_lu) dialogs().showMessage(messageVoileIllisible(p_lu));
}

// The sail on its own triangle N, placed by reef p_ris: a reef is read on
// the sail rebuilt on N, so the sail is written into p_C first and, when
// no placement comes of it, put back as it was. What can be checked before
// is, so that a refusal seldom needs that.
std::optional<t_ajustement> ajustementSurRis(t_VoileSk& S, t_fluxKVMemoire& p_C, const t_mat44& P, const t_triangle& K,
                                             const t_triangle& N, int p_ris, int F, int O) {
  if (troisiemeCoinAttaches(F, O) < 0 || !calculerRepereRis(N, N)) return std::nullopt;
  const t_triangle avant = S.skeleton()->triangle();
  const bool modifiee = S.VoileModified();
  S.Ecrire_StreamVoile(p_C, "");
  S.skeleton()->Settriangle(N);
  S.invaliderVSk(true, false);
  const t_triangle R = S.GetTriangleRis(p_ris);
  const auto G = calculerRepereRis(R, N);
  std::optional<t_mat44> Q;
  if (G) Q = calculerPlacementSurAttaches(P, K, placerTriangle(*G, R), F, O);
  if (Q && matriceFinie(produitMat44(*Q, *G))) return t_ajustement{N, produitMat44(*Q, *G)};
  S.skeleton()->Settriangle(avant);
  S.invaliderVSk(false, false);
  signalerRefus(S.Charger_plans(p_C, false, true, true));
  S.SetVoileModified(modifiee);
  return std::nullopt;
}

}  // namespace

t_triangulation* t_bateau::triangulationBateau(int p_k) const {
  if (p_k < 0 || p_k >= static_cast<int>(f_liste_triangu.size())) return nullptr;
  return f_liste_triangu[static_cast<std::size_t>(p_k)];
}

t_mat44 t_bateau::placementTriangulation(t_triangulation& p_B) const {
  t_mat44 P = p_B.position();
  if (!p_B.positionnementGlobal()) {
    t_mat44 global;
    if (f_rig->trouve_chgt_repere_elem(&p_B, f_rig->position(), global)) P = global;
  }
  return P;
}

void t_bateau::AjusterVoileSurTriangu(int p_indice, bool p_reloadLayouts, bool p_reloadBattenLayout) {
  if (p_indice < 0 || p_indice >= f_liste_voiles->Count()) return;
  t_elt_listeVoiles& entree = *f_liste_voiles->GetElt(p_indice);
  t_VoileSk* S = entree.VoileSk();
  if (S == nullptr || S->skeleton() == nullptr) return;
  t_tri_Cordes* N = entree.TriNative();
  const int mode = entree.AttachmentsMode;
  const int F = entree.AttachmentsFixedPoint;
  const int O = entree.AttachmentsOrientationPoint;
  const auto refuser = [] { dialogs().showMessage(kMessageGeometrieInvalide); };

  // The sail as it is now: its layouts come back from it, rebuilt on the
  // new shape.
  t_fluxKVMemoire C;
  std::optional<t_ajustement> r;
  if (entree.indiceTriBateau < 0) {
    if (N == nullptr) return;
    r = t_ajustement{N->get_Triangle(), N->position()};
  } else {
    t_triangulation* B = triangulationBateau(entree.indiceTriBateau);
    if (B == nullptr || !B->get_Valide()) return refuser();
    const t_mat44 P = placementTriangulation(*B);
    const t_triangle K = B->get_Triangle();
    if (mode == 0) {
      r = t_ajustement{K, P};
    } else {
      if (N == nullptr || mode < 0) return refuser();
      const t_triangle triN = N->get_Triangle();
      if (mode == 1) {
        if (const auto Q = calculerPlacementSurAttaches(P, K, triN, F, O)) r = t_ajustement{triN, *Q};
      } else {
        r = ajustementSurRis(*S, C, P, K, triN, mode - 2, F, O);
      }
    }
  }
  if (!r || !triangleFini(r->triangle) || !matriceFinie(r->placement)) return refuser();

  if (C.taille() == 0) S->Ecrire_StreamVoile(C, "");
  S->skeleton()->Settriangle(r->triangle);
  S->SetPositionMaillage_3D_sansLeCalculer(r->placement);
  S->invaliderVSk(false, false);
  if (p_reloadLayouts) {
    signalerRefus(S->Charger_plans(C, false, true, true));
  } else if (p_reloadBattenLayout) {
    signalerRefus(S->Charger_SLplans(C, 1, true, false, true, true, false));
  }
}

void t_bateau::AjusterVoileSurTriangu(const t_VoileSk* p_voile, bool p_reloadLayouts, bool p_reloadBattenLayout) {
  if (p_voile == nullptr) return;
  AjusterVoileSurTriangu(f_liste_voiles->getIndiceVoile(p_voile), p_reloadLayouts, p_reloadBattenLayout);
}

void t_bateau::AjusterToutesVoilesSurPropreTriangu() {
  for (int i = 0; i < f_liste_voiles->Count(); ++i) AjusterVoileSurTriangu(i, true, true);
}

bool t_bateau::AjusterToutesVoilesSurPropreTriangu(const t_element3D* p_elem,
                                                   t_liste_indice* p_listeIndiceVoilesModifiees) {
  if (p_elem == nullptr) return false;
  bool une = false;
  for (int i = 0; i < f_liste_voiles->Count(); ++i) {
    bool refaite = false;
    if (triangulationBateau(f_liste_voiles->GetIndiceTriBateau(i)) == p_elem) {
      AjusterVoileSurTriangu(i, true, true);
      refaite = true;
    }
    if (f_liste_voiles->GetTriNative(i) == p_elem) {
      AjusterVoileSurTriangu(i, true, true);
      refaite = true;
    }
    if (refaite && p_listeIndiceVoilesModifiees != nullptr) p_listeIndiceVoilesModifiees->ajouter(i);
    une = une || refaite;
  }
  return une;
}
