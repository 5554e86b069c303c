// The internal-patch outlines of a zone, computed a whole patch at a time on
// demand, their settings kept in step with the sub-patch count; the
// sub-patch under a point and the batten ends on a sub-patch.
#include "zones/tree/kv_zones.h"

#include "geometry/vectors/VectorMath.h"
#include "surface/ports/InterfaceVoile.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace {

// Computes the sub-patches of one patch together and stores them as row q of several parallel
// lists, where one index s names the same sub-patch in each list. The getters read the validity
// flags of the row and run the computation first when they need it. The settings lie in one flat
// list shared by the patches and divided into runs by a count per patch, so each computation also
// resizes the run of its patch. A patch number out of range throws in the computation and in the
// getters, before its row is read.
[[noreturn]] void horsPatches(int q, int nb, const std::string& p_zone) {
  throw std::out_of_range("Patch " + std::to_string(q) + " of zone \"" + p_zone + "\" with " + std::to_string(nb) +
                          " patch seams");
}

}  // namespace

// Start of patch q's run in the flat settings list, found by adding the counts of the patches
// before it. With counts 2, 0, 3, patch 2 starts at 2, and q = 3 gives 5, the end of the last run.
int t_arbre_zones::premierInfoPatch(int q) const {
  const t_liste_indice& nb = f_patches.f_liste_nbInfosPatch_par_CoutPatchInterne;
  int n = 0;
  for (int j = 0; j < q && j < nb.Count(); ++j) n += nb[j];
  return n;
}

// Moves the outlines and position lists out of p_sous, so its elements must not be read
// afterwards; the vector keeps its size. The local lists grow together in one loop, which keeps
// index s aligned across them.
void t_arbre_zones::stockerSousPatches(int q, std::vector<t_sousPatch>& p_sous) {
  t_donneesPatches& d = f_patches;
  t_liste_polygone_2d contours, coins;
  t_liste_polygone_3d contours3d, coins3d;
  auto flags = std::make_unique<t_liste_Boolean>();
  t_Mat_entiers positions, virtuelles;
  t_liste_indice supports;
  for (t_sousPatch& s : p_sous) {
    contours.Ajouter(std::make_unique<t_polygone_2d>(std::move(s.contour)));
    coins.Ajouter(std::make_unique<t_polygone_2d>(std::move(s.coins)));
    contours3d.ajouter(std::make_unique<t_polygone_3d>(std::move(s.contour3d)));
    coins3d.ajouter(std::make_unique<t_polygone_3d>(std::move(s.coins3d)));
    flags->ajouter(true);
    positions.Add(std::make_unique<t_liste_entiers>(std::move(s.positions)));
    virtuelles.Add(std::make_unique<t_liste_entiers>(std::move(s.virtuelles)));
    supports.ajouter(s.support);
  }
  d.f_contoursPatchesInternes.GET_element(q) = std::move(contours);
  d.f_coinsPatchesInternes.GET_element(q) = std::move(coins);
  d.f_contoursPatchesInternes3D.GET_element(q) = std::move(contours3d);
  d.f_coinsPatchesInternes3D.GET_element(q) = std::move(coins3d);
  // The new flag list has one true entry per sub-patch, so a patch that yields none gets an empty
  // list.
  d.f_contoursEtCoinsPatchesInternes_ok.SET_liste(q, std::move(flags));
  d.f_indicesPositionsCoutureSurPatchInterne.GET_matrice(q) = std::move(positions);
  d.f_indicesPositionCoutureVirtuelleSurPatchInterne.GET_matrice(q) = std::move(virtuelles);
  d.f_indicesPanneauxSupport.GET_liste(q) = std::move(supports);
}

// Resizes patch q's run of settings to p_nb entries while keeping the settings already there. Runs
// of later patches shift with the insertions and removals, so the count of q has to follow in the
// same call.
void t_arbre_zones::synchroniserInfosPatch(int q, int p_nb) {
  t_listeInfoPanneau& infos = f_patches.f_liste_infosPatchesInternes;
  t_liste_indice& nb = f_patches.f_liste_nbInfosPatch_par_CoutPatchInterne;
  const int premier = premierInfoPatch(q);
  const int k = nb[q];
  if (p_nb > k) {
    // New sub-patches take the settings of the last one; a patch that had
    // none has nothing to copy and takes defaults.
    const int modele = premier + k - 1;
    // Held by value, since the insertions below change the list it was read from.
    const t_infoPanneau info = k > 0 && modele < infos.Count() ? infos.GetInfo(modele) : t_infoPanneau{};
    // With counts 2, 1 and patch 0 growing to 4, the entry at index 1 is copied twice to index 2,
    // and the entry of patch 1 moves from 2 to 4.
    for (int i = k; i < p_nb; ++i) infos.inserer(premier + k, info);
  } else {
    // The index stays fixed because each removal brings the next entry down to it. A run starting
    // at 2 that shrinks from 3 to 1 loses index 3 twice and keeps index 2.
    for (int i = p_nb; i < k && premier + p_nb < infos.Count(); ++i) infos.supprimer(premier + p_nb);
  }
  nb.SET_element(q, p_nb);
}

void t_arbre_zones::calculer_contoursPatchesInternes(int q) {
  if (q < 0 || q >= NbPatchesInternes()) horsPatches(q, NbPatchesInternes(), f_identificateur);
  t_couture& S = GetPatchInterne(q);
  t_contour_zone& plan = Getcontour();
  const t_polygone_3d& C3 = S.Getpolygone3d();
  const t_polygone_2d C2 = plan.Projeter_Poly3d_Sur_PlanRef(C3);
  std::vector<t_sousPatch> sous;
  // A nonzero type cuts the patch against each panel in turn and may give several sub-patches;
  // zero gives exactly one, taken against the whole zone outline.
  if (S.reglages().f_type_couture_patch_interne != 0) {
    for (int F = 0; F < f_panneaux.NbCases(); ++F) {
      const t_panneauPourPatch panneau{GetcontoursInternes(F),
                                       GetcontoursInternes3D(F),
                                       GetcoinsInternesAvecRecou(F),
                                       GetcoinsInternes3DAvecRecou(F),
                                       GetindicesPositionsCoutureSurContourInterne(F),
                                       GetindicesPositionCoutureVirtuelleSurContourInterne(F)};
      std::optional<t_sousPatch> s = sousPatchDansPanneau(C2, C3, panneau);
      // A panel without a result is skipped, so sub-patch numbers stay consecutive and differ from
      // panel numbers; the support field keeps the link to the panel.
      if (!s) continue;
      s->support = F;
      sous.push_back(std::move(*s));
    }
  } else {
    t_liste_indice coinsRecou = plan.indices_coinsAvecRecou();
    if (coinsRecou.Count() > 0) coinsRecou.supprimer_element(coinsRecou.Count() - 1);
    const t_contourReference zone{plan.Getpolygone_projete(), plan.polygone(), std::move(coinsRecou), {}};
    // The plane's origin is the zone's corner barycentre.
    sous.push_back(patchDansZone(C2, C3, S.ip1(), S.ip2(), zone, t_vect2{0.0f, 0.0f}));
  }
  const int nb = static_cast<int>(sous.size());
  stockerSousPatches(q, sous);
  // The run must have its new length before the loop below writes to it, otherwise the loop could
  // reach the settings of the next patch.
  synchroniserInfosPatch(q, nb);
  const int premier = premierInfoPatch(q);
  t_listeInfoPanneau& infos = f_patches.f_liste_infosPatchesInternes;
  for (int i = premier; i < premier + nb && i < infos.Count(); ++i) {
    // Written at each computation, so the quantity of the seam replaces the one copied from a
    // neighbouring entry.
    infos.GetInfo(i).f_QtyPanel = S.reglages().f_InternalPatchQuantity;
  }
}

int t_arbre_zones::GetNbSousPatchesInternes(int q) {
  if (q < 0 || q >= NbPatchesInternes()) horsPatches(q, NbPatchesInternes(), f_identificateur);
  const t_liste_Boolean& flags = f_patches.f_contoursEtCoinsPatchesInternes_ok.GET_liste(q);
  // The first flag answers for the whole row, since a computation fills the row at once. An empty
  // row also leads here, whether it was not computed yet or gave no sub-patch.
  if (flags.Count() == 0 || !flags[0]) calculer_contoursPatchesInternes(q);
  return f_patches.f_contoursPatchesInternes.GET_element(q).Count();
}

namespace {

// The zone's list of one result, patch q computed first when sub-patch s is
// not valid.
template <class Liste>
auto& sousPatchCalcule(t_arbre_zones& z, int q, int s, Liste t_donneesPatches::*p_liste) {
  if (q < 0 || q >= z.NbPatchesInternes()) horsPatches(q, z.NbPatchesInternes(), z.identificateur());
  // The computation installs another flag list for q, so this reference must not be read after it.
  const t_liste_Boolean& flags = z.patches().f_contoursEtCoinsPatchesInternes_ok.GET_liste(q);
  if (s >= flags.Count() || !flags[s]) z.calculer_contoursPatchesInternes(q);
  return (z.patches().*p_liste).GET_polygone(q, s);
}

}  // namespace

const t_polygone_2d& t_arbre_zones::GetcontoursPatchesInternes(int q, int s) {
  return sousPatchCalcule(*this, q, s, &t_donneesPatches::f_contoursPatchesInternes);
}
const t_polygone_2d& t_arbre_zones::GetcoinsPatchesInternes(int q, int s) {
  return sousPatchCalcule(*this, q, s, &t_donneesPatches::f_coinsPatchesInternes);
}
const t_polygone_3d& t_arbre_zones::GetcontoursPatchesInternes3D(int q, int s) {
  return sousPatchCalcule(*this, q, s, &t_donneesPatches::f_contoursPatchesInternes3D);
}
const t_polygone_3d& t_arbre_zones::GetcoinsPatchesInternes3D(int q, int s) {
  return sousPatchCalcule(*this, q, s, &t_donneesPatches::f_coinsPatchesInternes3D);
}

// Numbers the sub-patches of all patches in one sequence, in the order of the settings list. With
// 2 sub-patches in patch 0, sub-patch 1 of patch 1 is number 3. The first outline holding the
// point wins, and -1 means none does.
int t_arbre_zones::Get_Id_PatchInterneInduit(const t_vect2& p_u) {
  int n = 0;
  for (int q = 0; q < NbPatchesInternes(); ++q) {
    const int nb = GetNbSousPatchesInternes(q);
    for (int s = 0; s < nb; ++s, ++n) {
      if (GetcontoursPatchesInternes(q, s).est_interieur(p_u)) return n;
    }
  }
  return -1;
}

std::unique_ptr<t_polygone_3d> t_arbre_zones::ExtremitesLattesSurContourPatchInterne(int q, int s) {
  return extremitesLattesSur(GetcontoursPatchesInternes3D(q, s));
}
