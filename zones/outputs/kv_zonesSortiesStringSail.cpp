/*
 * Measures seams and works out pass and fibre totals for string-sail scripts, and counts, finds,
 * gathers or tests those scripts across a zone tree. Each public function applies a small per-zone
 * step through parcourirArbre, or parcourirArbreJusqua when the first hit should end the walk.
 * Paths are tied to scripts by address, so the script list given to
 * CalculateStringSailOutputValues must refer to the tree's own scripts, not to copies.
 */
#include "geometry/vectors/kv_polygonesIntersections.h"
#include "seams/seam/kv_couture.h"
#include "zones/layout/kv_zonesStringSail.h"
#include "zones/tree/kv_parcoursArbre.h"
#include "zones/outputs/kv_zonesSorties.h"

#include <algorithm>

namespace {

float longueurCoutures(t_arbre_zones& p_zone, bool p_seams, bool p_zoneseams) {
  float l = 0.0f;
  if (p_seams) {
    for (int i = 0; i < p_zone.NbCoutures(); ++i) l += p_zone.GetCouture(i).Getpolygone3d().longueur_dev();
  }
  // The zone seam is read only on a divided zone, hence the test before the dereference.
  if (p_zoneseams && p_zone.estDivisee()) l += p_zone.couture_fille()->Getpolygone3d().longueur_dev();
  return l;
}

void sortiesScript(t_ScriptStringSail& s, const std::vector<const t_polygone_3d*>* p_chemins,
                   const t_liste_ScriptStringSail* p_scripts) {
  // Without a fibre count on the head, the fibre mix describes the pass: 3 fibres totalling 900
  // denier give an average of 300.
  if (s.f_Head_NbFibers <= 0) {
    const t_FibreList& mix = s.FibreList();
    s.f_Output_FibreIdent = mix.f_identMix;
    s.f_Output_FibreNumberPerPass = mix.Count();
    // A mix without fibres has no mean denier: 0 rather than a division by
    // zero that would reach the order.
    s.f_Output_FibreAverageDenier = mix.Count() > 0 ? mix.TotalDenier() / static_cast<float>(mix.Count()) : 0.0f;
  } else {
    s.f_Output_FibreIdent = s.f_FiberName;
    s.f_Output_FibreNumberPerPass = s.f_Head_NbFibers;
    s.f_Output_FibreAverageDenier = s.f_FiberDenier;
  }
  float passes = 0.0f;
  if (p_chemins != nullptr && p_scripts != nullptr) {
    // Path i belongs to script i; if the lists differ in length, the surplus is ignored.
    const int n = std::min(static_cast<int>(p_chemins->size()), p_scripts->Count());
    for (int i = 0; i < n; ++i) {
      const t_polygone_3d* chemin = (*p_chemins)[static_cast<std::size_t>(i)];
      // Compares addresses, not contents, so two scripts with equal settings keep separate totals,
      // while one script listed for several paths adds them up.
      if (chemin != nullptr && &p_scripts->GetScript(i) == &s) passes += chemin->longueur_dev();
    }
  }
  s.f_Output_TotalPassLength = passes;
  // Paths of 10 and 15 with 4 fibres per pass give 25 and 100. Without paths both totals are reset
  // to 0.
  s.f_Output_TotalFibreLength = passes * static_cast<float>(s.f_Output_FibreNumberPerPass);
}

bool courbesSeCroisent(t_arbre_zones& p_zone, const t_ScriptStringSail& p_script) {
  t_courbesSupport courbes;
  t_liste_Boolean estContour;
  t_liste_vect2 milieux;
  RecupereCourbesSupport_StringSail(p_zone, p_script, courbes, estContour, milieux, nullptr);
  // Only neighbouring curves are compared, so curves 0 and 2 are never tested together. Writing i
  // + 1 < size() avoids the unsigned wrap of size() - 1 on an empty list.
  for (std::size_t i = 0; i + 1 < courbes.size(); ++i) {
    t_res_idpoly res;
    premiereIntersectionPolyPoly(courbes[i]->GetPolygone2d(), courbes[i + 1]->GetPolygone2d(), res);
    if (res.inter_Ok) return true;
  }
  return false;
}

}  // namespace

float GetTotalSeamLength(t_arbre_zones& p_zone, bool p_seams, bool p_zoneseams, bool p_recurse) {
  if (!p_recurse) return longueurCoutures(p_zone, p_seams, p_zoneseams);
  float l = 0.0f;
  parcourirArbre(p_zone, [&](t_arbre_zones& z) { l += longueurCoutures(z, p_seams, p_zoneseams); });
  return l;
}

void CalculateStringSailOutputValues(t_arbre_zones& p_zone, const std::vector<const t_polygone_3d*>* p_StringSailsPaths,
                                     const t_liste_ScriptStringSail* p_listeScriptAssocieAuPaths) {
  parcourirArbre(p_zone, [&](t_arbre_zones& z) {
    t_liste_ScriptStringSail& scripts = z.ListeScriptStringSail();
    for (int i = 0; i < scripts.Count(); ++i) {
      sortiesScript(scripts.GetScript(i), p_StringSailsPaths, p_listeScriptAssocieAuPaths);
    }
  });
}

int ReturnStringSailsScriptCount(t_arbre_zones& p_zone) {
  int n = 0;
  parcourirArbre(p_zone, [&](t_arbre_zones& z) { n += z.ListeScriptStringSail().Count(); });
  return n;
}

t_ScriptStringSail* ReturnStringSailsScriptById(t_arbre_zones& p_zone, int p_idScript) {
  if (p_idScript < 0) return nullptr;
  t_ScriptStringSail* trouve = nullptr;
  // Counts down through the zones: with 2, 0 and 3 scripts, id 3 becomes 1 after the first zone,
  // stays 1 after the second and picks script 1 of the third. An id past the end leaves the result
  // null.
  int reste = p_idScript;
  parcourirArbreJusqua(p_zone, [&](t_arbre_zones& z) {
    t_liste_ScriptStringSail& scripts = z.ListeScriptStringSail();
    if (reste < scripts.Count()) {
      trouve = &scripts.GetScript(reste);
      return true;
    }
    reste -= scripts.Count();
    return false;
  });
  return trouve;
}

void FillListScriptStringSailRecurse(t_arbre_zones& p_zone, t_liste_ScriptStringSail& p_liste) {
  parcourirArbre(p_zone, [&](t_arbre_zones& z) {
    t_liste_ScriptStringSail& scripts = z.ListeScriptStringSail();
    for (int i = 0; i < scripts.Count(); ++i) p_liste.ajouterReference(scripts.GetScript(i));
  });
}

bool TestCroisementShapeCurveStringSails(t_arbre_zones& p_zone) {
  return parcourirArbreJusqua(p_zone, [](t_arbre_zones& z) {
    t_liste_ScriptStringSail& scripts = z.ListeScriptStringSail();
    for (int i = 0; i < scripts.Count(); ++i) {
      if (courbesSeCroisent(z, scripts.GetScript(i))) return true;
    }
    return false;
  });
}
