// The display of the distance of a zone's final panels to the mould, and
// the geometry and colours it is made of.
#include "zones/display/kv_distancesMoule.h"

#include "geometry/vectors/VectorMath.h"
#include "surface/patch/UnitInterfaceSurface.h"
#include "surface/ports/InterfaceVoile.h"
#include "surface/shape/kv_skeleton.h"
#include "zones/tree/kv_zones.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Builds the display of how far a zone's final panels stand from the mould and keeps it until it
// goes stale. The accessor either measures everything again or, when only the full scale has
// changed, repaints from the stored distances. Measuring walks the panel group, cuts each wire
// into bands and follows each facet's normal from its centre to the sail surface. The distance
// table and the children of the display group share one order, wire by wire and facet by facet,
// and repainting relies on it. The scale last painted is stored beside them to detect a change.
const t_coul4 kSansDistance{1, 1, 1, 0};
const t_coul4 kNoirVoile{0, 0, 0, 0.7f};
// A normal closer than this to zero on every axis has no direction.
constexpr float kNormaleNulle = 1e-5f;
// Rows are 1 % of the head to the clew apart.
constexpr float kFractionEspacement = 0.01f;

std::vector<std::int32_t> ligne(const t_Mat_entiers& p_mailles, int i) {
  const t_liste_entiers& l = p_mailles.GET_liste(i);
  return std::vector<std::int32_t>(l.begin(), l.end());
}

// Without a plan the scale is -1, which couleurDistance treats as no scale: a facet with a
// measured distance is then painted full red. As -1 equals itself on the next call, the accessor
// does not repaint for it.
float pleineEchelle(const t_interfacePlanDeCoupe* p_plan) {
  return p_plan != nullptr ? p_plan->distMouldPanelMax() : -1.0f;
}

// Facet f's ambient and diffuse from its stored distance.
void colorerFacette(t_3dFilaire& p_fil, int f, float p_distance, float p_pleineEchelle) {
  const t_coul4 c = couleurDistance(p_distance, p_pleineEchelle);
  p_fil.ListeCoulAmbiantesFacettes().mettre_couleur(f, c);
  p_fil.ListeCoulDiffusesFacettes().mettre_couleur(f, c);
}

// The distances of every facet of a banded wire along its normal, its
// facets coloured; -1 where the normal is zero or misses the mould.
std::vector<float> mesurerFil(t_3dFilaire& p_fil, t_surface_trov* p_surface, float p_pleineEchelle) {
  const t_Mat_entiers& facettes = p_fil.get_facettes();
  const t_liste_vect3& noeuds = p_fil.get_Noeuds();
  const t_liste_vect3& normales = p_fil.get_Normales();
  std::vector<float> distances;
  for (int f = 0; f < facettes.Count(); ++f) {
    // One entry per facet goes into each colour list first, because colorerFacette overwrites
    // entry f and does not append. The lists must be empty on arrival, or f would no longer point
    // at its own facet.
    p_fil.ListeCoulAmbiantesFacettes().ajouter(kSansDistance);
    p_fil.ListeCoulDiffusesFacettes().ajouter(kSansDistance);
    p_fil.ListeCoulSpeculairesFacettes().ajouter(kNoirVoile);
    p_fil.ListeCoulEmissionsFacettes().ajouter(kNoirVoile);
    float delta = -1.0f;
    const t_liste_entiers& row = facettes.GET_liste(f);
    // Entry 0 of a facet row is read as the index of its normal, entries 1, 3 and 5 as its corner
    // nodes. A shorter row, a normal index out of range or a missing surface leaves the distance
    // at -1.
    if (p_surface != nullptr && row.Count() >= 6 && row[0] >= 0 && row[0] < normales.Count()) {
      const t_vect3 n = normales[row[0]];
      t_vect3 c{0, 0, 0};
      // The centre sums a third of each corner: (0,0,0), (3,0,0) and (0,3,0) give (1,1,0).
      for (int j = 1; j < 6; j += 2) c = somme3d(c, multScalaire3d(noeuds[row[j]], 1.0f / 3.0f));
      const bool nulle =
          std::fabs(n.x) < kNormaleNulle && std::fabs(n.y) < kNormaleNulle && std::fabs(n.z) < kNormaleNulle;
      t_vect3 impact;
      ptr_triangleSurface triangle = nullptr;
      if (!nulle && p_surface->intersection(c, n, impact, triangle)) delta = distance3d(impact, c);
    }
    // Misses are stored too, as -1, so that position f in the table stays facet f.
    distances.push_back(delta);
    colorerFacette(p_fil, f, delta, p_pleineEchelle);
  }
  return distances;
}

}  // namespace

int nbRangsIntermediaires(float p_L, float p_espacement) {
  // Written as a negation so that a NaN spacing is refused along with zero and negative ones.
  if (!(p_espacement > 0.0f) || !std::isfinite(p_L)) return 0;
  // A gap of 3.5 with a spacing of 1 gives trunc(2.5) = 2 rows, so three steps of about 1.17; a
  // gap of 1.5 gives none.
  const float r = std::trunc(p_L / p_espacement - 1.0f);
  return r > 0.0f ? static_cast<int>(r) : 0;
}

std::unique_ptr<t_3dFilaire> fil_en_bandes(t_3dFilaire& p_fil, float p_espacement) {
  auto bandes = std::make_unique<t_3dFilaire>();
  const t_Mat_entiers& mailles = p_fil.get_Mailles();
  if (mailles.Count() < 2) return bandes;
  const t_liste_vect3& noeuds = p_fil.get_Noeuds();
  const std::vector<std::int32_t> a = ligne(mailles, 0), b = ligne(mailles, 1);
  const std::size_t n = std::min(a.size(), b.size());
  std::vector<t_vect3> A, D;
  float L = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    // A pair with an index out of range is dropped from both sides at once, which keeps A and D
    // the same length.
    if (a[i] < 0 || a[i] >= noeuds.Count() || b[i] < 0 || b[i] >= noeuds.Count()) continue;
    A.push_back(noeuds[a[i]]);
    D.push_back(difference3d(noeuds[a[i]], noeuds[b[i]]));
    L = std::max(L, normeVect3(D.back()));
  }
  const int r = nbRangsIntermediaires(L, p_espacement);
  std::int32_t k = 0;
  // Rows 0 and r + 1 are the two lines themselves; with r = 1 the rows lie at u = 0, 0.5 and 1.
  // Each row gets nodes of its own, numbered on by k.
  for (int t = 0; t <= r + 1; ++t) {
    std::vector<std::int32_t> rangee;
    const float u = static_cast<float>(t) / static_cast<float>(r + 1);
    for (std::size_t i = 0; i < A.size(); ++i) {
      bandes->Allouer_Noeud(t == r + 1 ? somme3d(A[i], D[i]) : somme3d(A[i], multScalaire3d(D[i], u)));
      rangee.push_back(k++);
    }
    const int m = bandes->Allouer_maille(rangee);
    if (t > 0) bandes->faireFacettes_entreMailles(m - 1, m);
  }
  return bandes;
}

t_coul4 couleurDistance(float p_distance, float p_pleineEchelle) {
  if (p_distance < 0.0f) return kSansDistance;
  // A distance of 2 on a scale of 5 gives a = 0.4 and the colour {0.4, 0, 0.6, 0.7}; a distance of
  // 8 is cut to 5 and gives pure red.
  const float a = p_pleineEchelle > 0.0f ? std::min(p_distance, p_pleineEchelle) / p_pleineEchelle : 1.0f;
  return {a, 0.0f, 1.0f - a, 0.7f};
}

t_elt3d_complexe& t_arbre_zones::elt3d_complexe_diff_moule_panneaux_finaux() {
  if (f_validites.f_elt3d_complexe_diff_moule_panneaux_finaux_ok && f_elt3d_complexe_diff_moule_panneaux_finaux) {
    if (pleineEchelle(f_parent) != f_LastdistMouldPanelMax) recolorerDistancesMoule();
  } else {
    calculerDistancesMoule();
  }
  return *f_elt3d_complexe_diff_moule_panneaux_finaux;
}

void t_arbre_zones::calculerDistancesMoule() {
  f_tabDistancesPanelsMould.clear();
  if (!estDivisee()) f_tabDistancesPanelsMould.resize(static_cast<std::size_t>(f_panneaux.f_contoursInternes.Count()));
  t_interfaceVoile* v = voile();
  // Stays 0 without a sail or a skeleton, and the panels then get no intermediate rows. A head to
  // clew length of 20 gives a spacing of 0.2.
  float espacement = 0.0f;
  if (v != nullptr && v->skeleton() != nullptr) {
    const t_triangle T = v->skeleton()->triangle();
    espacement = kFractionEspacement * distance3d(T.drisse, T.ecoute);
  }
  t_surface_trov* surface = v != nullptr ? v->surface() : nullptr;
  const float M = pleineEchelle(f_parent);

  f_elt3d_complexe_diff_moule_panneaux_finaux.reset();
  auto groupe = std::make_unique<t_elt3d_complexe>();
  // Counts the wires met, which is also their position among the children of groupe. Elements that
  // are not wires use up no rank.
  std::size_t rang = 0;
  const auto parcourir = [&](auto&& self, t_element3D& p_element) -> void {
    if (estExactement<t_elt3d_complexe>(&p_element)) {
      const t_liste_elements_3d& enfants = static_cast<t_elt3d_complexe&>(p_element).elements();
      for (int i = 0; i < enfants.Count(); ++i) self(self, *enfants.lire_element(i));
      return;
    }
    auto* fil = dynamic_cast<t_3dFilaire*>(&p_element);
    if (fil == nullptr) return;
    std::unique_ptr<t_3dFilaire> bandes = fil_en_bandes(*fil, espacement);
    bandes->set_couleur({255, 255, 255});
    bandes->SetMatiere(1, 1, 1, 0, 0, 0, 0, 0.7f, 0, 0, 0, 0.7f, 0, 0, 0, 0.7f);
    std::vector<float> distances = mesurerFil(*bandes, surface, M);
    if (rang >= f_tabDistancesPanelsMould.size()) f_tabDistancesPanelsMould.resize(rang + 1);
    f_tabDistancesPanelsMould[rang++] = std::move(distances);
    groupe->ajouter_element(std::move(bandes));
  };
  parcourir(parcourir, elt3d_complexe_panneaux_finaux());
  groupe->set_identificateur("DiffPanel_" + f_identificateur);
  f_elt3d_complexe_diff_moule_panneaux_finaux = std::move(groupe);
  f_validites.f_elt3d_complexe_diff_moule_panneaux_finaux_ok = true;
  f_LastdistMouldPanelMax = M;
}

void t_arbre_zones::recolorerDistancesMoule() {
  const float M = pleineEchelle(f_parent);
  const t_liste_elements_3d& fils = f_elt3d_complexe_diff_moule_panneaux_finaux->elements();
  // The table can be longer than the group, since slots are reserved per inner contour before the
  // walk, so both lengths bound the loop.
  for (std::size_t r = 0; r < f_tabDistancesPanelsMould.size() && static_cast<int>(r) < fils.Count(); ++r) {
    auto* fil = dynamic_cast<t_3dFilaire*>(fils.lire_element(static_cast<int>(r)));
    if (fil == nullptr) continue;
    const std::vector<float>& distances = f_tabDistancesPanelsMould[r];
    const int n = std::min({static_cast<int>(distances.size()), fil->ListeCoulAmbiantesFacettes().Count(),
                            fil->ListeCoulDiffusesFacettes().Count()});
    for (int f = 0; f < n; ++f) colorerFacette(*fil, f, distances[static_cast<std::size_t>(f)], M);
  }
  f_LastdistMouldPanelMax = M;
}

// An undivided zone hands out a copy, so the caller owns the result while the zone keeps its
// cached group. A divided zone only groups what its two branches return.
std::unique_ptr<t_elt3d_complexe> t_arbre_zones::Getelt3d_complexe_diff_moule_panneaux() {
  if (!estDivisee()) {
    std::unique_ptr<t_element3D> copie = elt3d_complexe_diff_moule_panneaux_finaux().get_copy();
    return std::unique_ptr<t_elt3d_complexe>(static_cast<t_elt3d_complexe*>(copie.release()));
  }
  auto groupe = std::make_unique<t_elt3d_complexe>();
  groupe->ajouter_element(f_brancheA->Getelt3d_complexe_diff_moule_panneaux());
  groupe->ajouter_element(f_brancheB->Getelt3d_complexe_diff_moule_panneaux());
  return groupe;
}
