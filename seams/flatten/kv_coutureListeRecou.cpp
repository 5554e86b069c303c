// The seam list's overlap row for the flattening mesh. It lives with the
// mesh: the seam lists stand below the flattening.

#include "seams/flatten/kv_Mizaplat.h"
#include "seams/lists/kv_coutureListe.h"

void t_liste_coutures::Ajout_infoRecou(t_3dAdevelopper& pv_maillage) const {
  t_liste_reels valeurs;
  for (const auto& c : f_coutures) valeurs.Ajouter(c->Getrecouvrement());
  pv_maillage.ajout_infoRecou(valeurs);
}
