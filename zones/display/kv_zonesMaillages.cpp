// The zone's flattening meshes of its panels and internal patches, the
// lists of meshes of a subtree, and the 3D display groups made from them.
#include "zones/tree/kv_zones.h"

#include "surface/ports/InterfaceVoile.h"

#include <memory>
#include <optional>
#include <string>

namespace {

// The default colour of a panel whose material group the sail lacks.
constexpr t_coulRGB kCouleurPanneauDefaut{89, 89, 127};

// The colour of the sail's material group p_groupe; none without a sail or
// such a group.
std::optional<t_coulRGB> couleurGroupe(const t_arbre_zones& p_zone, const std::string& p_groupe) {
  t_interfaceVoile* v = p_zone.voile();
  if (v == nullptr) return std::nullopt;
  return v->couleurGroupeTissu(p_groupe);
}

// There may be fewer infos than elements drawn; an index past their end gives an empty group name
// instead of a read outside the list.
std::string groupeInfo(const t_listeInfoPanneau& p_infos, int i) {
  return i < p_infos.Count() ? p_infos.GetInfo(i).f_GroupeTissu : std::string();
}

void colorer(t_element3D& p_element, const t_coulRGB& c, float p_alpha) {
  // Colour channels run from 0 to 255 and material components from 0 to 1, so 89 becomes about
  // 0.35.
  const float r = c.R / 255.0f, g = c.G / 255.0f, b = c.B / 255.0f;
  // The colour too: without lighting the element draws in it.
  p_element.set_couleur(c);
  p_element.SetMatiere(r, g, b, p_alpha, r, g, b, p_alpha, 0.95f, 0.95f, 0.95f, 0.99f, 0, 0, 0, 0);
}

}  // namespace

// The zone owns the mesh and builds it on first use or once its flag has been lowered. A rebuild
// destroys the former mesh, so a reference kept from an earlier call must not be used after the
// zone is invalidated.
t_3dAdevelopper& t_arbre_zones::M3dAdevelopperCoutures() {
  if (!f_validites.f_3dAdevelopperCoutures_ok || !f_3dAdevelopperCoutures) {
    f_3dAdevelopperCoutures = std::make_unique<t_3dAdevelopper>();
    // Valid before filling: the drivers may read the zone's meshes again.
    f_validites.f_3dAdevelopperCoutures_ok = true;
    std::int32_t noeuds = 0, extremites = 0, panneaux = 0;
    calculer_panneaux(*f_3dAdevelopperCoutures, noeuds, extremites, panneaux, false);
  }
  return *f_3dAdevelopperCoutures;
}

t_3dAdevelopper& t_arbre_zones::M3dAdevelopperPatchesInternes() {
  if (!f_validites.f_3dAdevelopperPatchesInternes_ok || !f_3dAdevelopperPatchesInternes) {
    f_3dAdevelopperPatchesInternes = std::make_unique<t_3dAdevelopper>();
    std::int32_t noeuds = 0, extremites = 0, panneaux = 0;
    calculer_patchInterne(*f_3dAdevelopperPatchesInternes, noeuds, extremites, panneaux, false);
    // Raised only after the filling, unlike the flag of the seam mesh: if the filling throws, the
    // next call starts afresh. The filling must therefore not ask for this same mesh, which would
    // replace it halfway through.
    f_validites.f_3dAdevelopperPatchesInternes_ok = true;
  }
  return *f_3dAdevelopperPatchesInternes;
}

// Gathers the meshes of the subtree in a fixed order: the zone's own, those of branch A, those of
// branch B, then the layers. The list is made anew at each call and does not consult its validity
// flag. It receives pointers to meshes that the zones go on owning, so it must not outlive them.
t_liste_3dAdevelopper& t_arbre_zones::listeMaillages(bool p_patches) {
  auto liste = std::make_unique<t_liste_3dAdevelopper>();
  liste->Ajouter(p_patches ? &M3dAdevelopperPatchesInternes() : &M3dAdevelopperCoutures());
  if (estDivisee()) {
    liste->AjouterElementsListe(f_brancheA->listeMaillages(p_patches));
    liste->AjouterElementsListe(f_brancheB->listeMaillages(p_patches));
  }
  // Layers have panels of their own only.
  for (int k = 0; !p_patches && k < f_layers.Count(); ++k) {
    liste->AjouterElementsListe(f_layers.GetArbre(k).listeMaillages(p_patches));
  }
  std::unique_ptr<t_liste_3dAdevelopper>& tenue =
      p_patches ? f_liste_3dAdevelopperPatchesInternes : f_liste_3dAdevelopperCoutures;
  // The former list is destroyed here, which ends any reference returned by an earlier call for
  // the same kind of mesh.
  tenue = std::move(liste);
  (p_patches ? f_validites.f_liste_3dAdevelopperPatchesInternes_ok : f_validites.f_liste_3dAdevelopperCoutures_ok) =
      true;
  return *tenue;
}

t_liste_3dAdevelopper& t_arbre_zones::liste_3dAdevelopperCoutures() { return listeMaillages(false); }

t_liste_3dAdevelopper& t_arbre_zones::liste_3dAdevelopperPatchesInternes() { return listeMaillages(true); }

t_elt3d_complexe& t_arbre_zones::elt3d_complexe_panneaux_finaux() {
  if (f_validites.f_elt3d_complexe_panneaux_finaux_ok && f_elt3d_complexe_panneaux_finaux) {
    return *f_elt3d_complexe_panneaux_finaux;
  }
  f_elt3d_complexe_panneaux_finaux.reset();
  std::unique_ptr<t_elt3d_complexe> groupe = M3dAdevelopperCoutures().export_3dComplexe();
  groupe->set_identificateur("Panel_" + f_identificateur);
  // The offset depends on the kind of plan: -30 for patches, -20 for the two kinds tested next,
  // and untouched for the others.
  const int type = Type_Plan();
  if (type == kPlanPatches) {
    groupe->SetZOffset(-30.0f);
  } else if (type == kPlanKosmetik || type == kPlanHabillage) {
    groupe->SetZOffset(-20.0f);
  }
  const t_listeInfoPanneau& infos = f_panneaux.f_liste_infosPanneaux;
  // Child i of the exported group is matched with info i, so both must follow the same panel
  // order.
  for (int i = 0; i < groupe->elements().Count(); ++i) {
    const t_coulRGB c = couleurGroupe(*this, groupeInfo(infos, i)).value_or(kCouleurPanneauDefaut);
    colorer(*groupe->elements().lire_element(i), c, 0.8f);
  }
  // The group is stored only once it is named and coloured, and the flag is raised last, so an
  // exception on the way leaves nothing half made behind a valid flag.
  f_elt3d_complexe_panneaux_finaux = std::move(groupe);
  f_validites.f_elt3d_complexe_panneaux_finaux_ok = true;
  return *f_elt3d_complexe_panneaux_finaux;
}

// Works like the panel group, but takes its infos from the patches, sets no offset and draws
// opaque, with alpha 1 where panels have 0.8.
t_elt3d_complexe& t_arbre_zones::elt3d_complexe_patchesInternes_finaux() {
  if (f_validites.f_elt3d_complexe_patchesInternes_finaux_ok && f_elt3d_complexe_patchesInternes_finaux) {
    return *f_elt3d_complexe_patchesInternes_finaux;
  }
  f_elt3d_complexe_patchesInternes_finaux.reset();
  std::unique_ptr<t_elt3d_complexe> groupe = M3dAdevelopperPatchesInternes().export_3dComplexe();
  groupe->set_identificateur("Patch_" + f_identificateur);
  const t_listeInfoPanneau& infos = f_patches.f_liste_infosPatchesInternes;
  for (int i = 0; i < groupe->elements().Count(); ++i) {
    t_element3D& e = *groupe->elements().lire_element(i);
    if (const std::optional<t_coulRGB> c = couleurGroupe(*this, groupeInfo(infos, i))) {
      colorer(e, *c, 1.0f);
    } else {
      // The fallback writes rounded material values directly: 89 / 255 is about 0.349 and 128 /
      // 255 about 0.502, given here as 0.35 and 0.5.
      e.set_couleur({89, 89, 128});
      e.SetMatiere(0.35f, 0.35f, 0.5f, 1.0f, 0.35f, 0.35f, 0.5f, 1.0f, 0.95f, 0.95f, 0.95f, 0.99f, 0, 0, 0, 0);
    }
  }
  f_elt3d_complexe_patchesInternes_finaux = std::move(groupe);
  f_validites.f_elt3d_complexe_patchesInternes_finaux_ok = true;
  return *f_elt3d_complexe_patchesInternes_finaux;
}

// Nests one group per zone: a divided zone without layers gives three children, its own group and
// those of its two branches. Its own part is a copy, because the cached group stays with the zone
// while the caller owns the result.
std::unique_ptr<t_elt3d_complexe> t_arbre_zones::groupeSousArbre(bool p_patches) {
  auto groupe = std::make_unique<t_elt3d_complexe>();
  groupe->ajouter_element(
      (p_patches ? elt3d_complexe_patchesInternes_finaux() : elt3d_complexe_panneaux_finaux()).get_copy());
  if (estDivisee()) {
    groupe->ajouter_element(f_brancheA->groupeSousArbre(p_patches));
    groupe->ajouter_element(f_brancheB->groupeSousArbre(p_patches));
  }
  // The test on p_patches sits in the loop condition, so a request for patches visits no layer, as
  // in listeMaillages.
  for (int k = 0; !p_patches && k < f_layers.Count(); ++k) {
    groupe->ajouter_element(f_layers.GetArbre(k).groupeSousArbre(p_patches));
  }
  return groupe;
}

std::unique_ptr<t_elt3d_complexe> t_arbre_zones::elt3d_complexe_panneaux() { return groupeSousArbre(false); }

std::unique_ptr<t_elt3d_complexe> t_arbre_zones::Getelt3d_complexe_panneaux() { return groupeSousArbre(false); }

std::unique_ptr<t_elt3d_complexe> t_arbre_zones::elt3d_complexe_patchesInternes() { return groupeSousArbre(true); }

t_elt3d_complexe* t_arbre_zones::elt3d_complexe_coutures() {
  f_validites.f_elt3d_complexe_coutures_ok = true;
  return nullptr;
}
