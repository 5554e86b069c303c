// Fitting each sail of a boat on its triangulation.

#include "sail/boat/kv_bateau.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "rig/triangulation/kv_cordesTriangu.h"
#include "sail/boat/kv_placementAttaches.h"
#include "sail/voile/kv_voileSk.h"
#include "surface/sailfile/kv_streamFlux.h"
#include "surface/shape/kv_skeleton.h"

#include <optional>
#include <string>
#include <vector>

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

// In metres, to the centimetre.
std::string metres(float p_longueur) { return formaterReelFixe(p_longueur, 2) + " m"; }

std::string cotes(const t_triangle& p_t) {
  return "luff " + metres(distance3d(p_t.amure, p_t.drisse)) + ", foot " + metres(distance3d(p_t.amure, p_t.ecoute));
}

}  // namespace

std::string messageLayoutsNonReposes(const t_VoileSk& p_voile, const t_triangle& p_avant,
                                     const std::vector<std::string>& p_raisons) {
  std::string m = "The layout of sail \"" + p_voile.identificateur() +
                  "\" could not be laid again on its new shape (" + cotes(p_voile.skeleton()->triangle()) +
                  "; it was " + cotes(p_avant) + "):";
  for (const std::string& r : p_raisons) m += "\n" + r;
  return m + "\nThe layout is kept as far as it could be laid, and neither the sail nor its boat can be saved "
             "until it is laid again: give its panels more width, or the sail its former shape.";
}

namespace {

// The sail's layouts on its new shape (p_avant: the corners it had): read
// back from p_C, the sail as it was just before, as far as the fitting
// asks; unless all of them were, the plans are then laid again on the new
// shape as a rebuild lays them. Where a layout
// cannot be laid again there (a larger sail laid densely asks for more
// seams than a layout holds), the trees are flagged, so that neither the
// sail nor a boat holding it is saved, and the user is told so once.
void reposerLayouts(t_VoileSk& S, t_fluxKV& p_C, const t_triangle& p_avant, bool p_reloadLayouts,
                    bool p_reloadBattenLayout) {
  t_resultatChargementVoile lu;
  if (p_reloadLayouts) {
    lu = S.Charger_plans(p_C, false, true, true);
    if (lu) return;
  } else if (p_reloadBattenLayout) {
    lu = S.Charger_SLplans(p_C, 1, true, false, true, true, false);
  }
  std::vector<std::string> raisons;
  {
    // The fitting's own message says it once.
    QuietDialogs muets;
    ScopedDialogs installes(muets);
    S.reposerPlans();
    raisons = S.plansNonRelisibles();
  }
  if (!lu && raisons.empty()) raisons.push_back(lu.description);
  if (!raisons.empty()) dialogs().showMessage(messageLayoutsNonReposes(S, p_avant, raisons));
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
  {
    // A working step: what the fitting ends with is told.
    QuietDialogs muets;
    ScopedDialogs installes(muets);
    S.invaliderVSk(true, false);
  }
  const t_triangle R = S.GetTriangleRis(p_ris);
  const auto G = calculerRepereRis(R, N);
  std::optional<t_mat44> Q;
  if (G) Q = calculerPlacementSurAttaches(P, K, placerTriangle(*G, R), F, O);
  if (Q && matriceFinie(produitMat44(*Q, *G))) return t_ajustement{N, produitMat44(*Q, *G)};
  S.skeleton()->Settriangle(avant);
  S.invaliderVSk(false, false);
  reposerLayouts(S, p_C, N, true, true);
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
  const t_triangle avant = S->skeleton()->triangle();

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
  reposerLayouts(*S, C, avant, p_reloadLayouts, p_reloadBattenLayout);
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
