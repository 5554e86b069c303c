// The seam list's display, crossings and marks: each seam's in order.
#include "seams/devlists/kv_ListesADevelopper.h"
#include "seams/lists/kv_coutureListe.h"

// p_type counts only for seams that have no valid display yet: t_couture::calculer_Maillage builds
// its group once and then hands out copies of it.
void t_liste_coutures::calculer_Maillage(t_elt3d_complexe& pv_maillage, int p_type) const {
  for (const auto& c : f_coutures) c->calculer_Maillage(pv_maillage, p_type);
}

void t_liste_coutures::Ajouter_interCoutPoly(const t_polygone_3d& p_poly, t_3dAdevelopper& pv_maillage,
                                             bool p_calculs2d) const {
  // A seam that crosses the polyline adds three internal nodes and the others add none, so the
  // nodes follow the seam order but carry no sign of which seam gave them.
  for (const auto& c : f_coutures) c->Ajouter_interCoutPoly(p_poly, pv_maillage, p_calculs2d);
}

void t_liste_coutures::Ajouter_points_marquage(t_liste_3dAdevelopper& pv_liste_maillage, bool p_calculs2d, int p_type,
                                               bool p_IntegrateBattenStripe, bool p_IntegrateReefStripe,
                                               bool p_DoubleMarksForReefEyelets, bool p_MarkToCross,
                                               bool p_IncludeDetailMark, float p_CrossSize) const {
  // The last four arguments are the same for every seam; the others pass through unchanged.
  for (const auto& c : f_coutures) {
    c->Ajouter_points_marquage(pv_liste_maillage, p_calculs2d, p_type, p_IntegrateBattenStripe, p_IntegrateReefStripe,
                               p_DoubleMarksForReefEyelets, p_MarkToCross, p_IncludeDetailMark, p_CrossSize, "",
                               nullptr, nullptr, {0, 0, 0});
  }
}
