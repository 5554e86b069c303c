// The sail in a 3D scene: its display group, axis, texture settings and
// named anchors.
#include "geometry/matrices/Transform44.h"
#include "geometry/vectors/VectorMath.h"
#include "sail/voile/kv_refElement3D.h"
#include "sail/voile/kv_voileSk.h"
#include "surface/shape/kv_skeleton.h"

namespace {

const t_coulRGB kCouleurVoile{120, 120, 120};

// Gives the sail's texture projection to a mesh or to every mesh of a group.
void donnerTexture(t_element3D* p_element, const t_projectionTexture& p_texture) {
  // Groups are tried first. A null pointer fails both casts and is left alone, so callers needn't
  // test for it.
  if (auto* groupe = dynamic_cast<t_elt3d_complexe*>(p_element))
    groupe->SetProjectionTexture(p_texture);
  else if (auto* maillage = dynamic_cast<t_3dFilaire*>(p_element))
    maillage->set_projectionTexture(p_texture);
}

// The mould's colour at opacity p_alpha, as the mould meshes are drawn.
void donnerMatiereMoule(t_element3D& p_element, const t_coulRGB& p_couleur, float p_alpha) {
  // Brings the 0 to 255 components to the 0 to 1 range: 120 becomes about 0.47.
  const float r = p_couleur.R / 255.0f, g = p_couleur.G / 255.0f, b = p_couleur.B / 255.0f;
  p_element.SetMatiere(r, g, b, p_alpha, r, g, b, p_alpha, 0, 0, 0, p_alpha, 0, 0, 0, 0);
}

}  // namespace

// The group owns a small reference element, not the mesh, which stays with the plan, skeleton or
// surface that supplied it. A null mesh is skipped, so callers can pass a getter's result
// directly.
void t_VoileSk::ajouterAuGroupe(t_element3D* p_element) {
  if (p_element) f_maillage_3D->ajouter_element(std::make_unique<t_refElement3D>(*p_element));
}

void t_VoileSk::rafraichirProjectionTexture() {
  // A sail without a panel plan has no outline to project on: the
  // projection stays as it is.
  const std::optional<t_planReferenceContour> plan =
      f_PlanDeCoupe ? f_PlanDeCoupe->planReferenceRacine() : std::nullopt;
  if (!plan) return;
  t_projectionTexture& texture = f_ProprietesVoile->projectionTexture;
  texture.projection3DVector = plan->normale;
  // Reference 0 centres the projection on the mean of the corners, 1 on the tack. For other
  // values, or 1 without a skeleton, the centre is kept while the normal and both axes are still
  // renewed.
  if (texture.textureRef == 0)
    texture.projection3DCenter = plan->barycentreCoins;
  else if (texture.textureRef == 1 && f_skeleton)
    texture.projection3DCenter = f_skeleton->triangle().amure;
  texture.projection3DRefU = plan->U;
  texture.projection3DRefV = plan->V;
}

// Empties and refills the same group object at each call, so the display flags and plans are read
// afresh. Elements taken from an earlier call must not be kept.
t_elt3d_complexe& t_VoileSk::Maillage_3D() {
  t_elt3d_complexe& groupe = *f_maillage_3D;
  groupe.set_aDessiner(aDessiner());
  while (groupe.elements().Count() > 0) groupe.retirer_element_at_indice(groupe.elements().Count() - 1);
  groupe.set_couleur(kCouleurVoile);
  groupe.SetMatiere(0.9f, 0.2f, 0.8f, 0.9f, 0.9f, 0.2f, 0.8f, 0.9f, 0.9f, 0.8f, 0.2f, 0.9f, 0, 0, 0, 0);
  groupe.set_identificateur("Voile");
  groupe.set_genre("Voile");
  // Must come before ajouterMaillages, which hands this projection to the panel and patch meshes.
  rafraichirProjectionTexture();
  // When inactive, the group is returned empty but with its colour, names and projection up to
  // date. SetPositionMaillage_3D_sansLeCalculer relies on this.
  if (!f_maillage_3D_actif) return groupe;
  groupe.set_DessinGroupe(f_visu_maillage_panneaux || f_visu_maillage_moule);
  ajouterMaillages();
  return groupe;
}

// Each mesh needs both its display flag and the object that supplies it. The calls below fix the
// order of the elements in the group.
void t_VoileSk::ajouterMaillages() {
  const t_projectionTexture& texture = f_ProprietesVoile->projectionTexture;
  // Returns the pointer it was given, so the call can sit inside ajouterAuGroupe; null passes
  // through both.
  const auto avecTexture = [&](t_element3D* p_element) {
    donnerTexture(p_element, texture);
    return p_element;
  };
  t_skeleton* const squelette = f_skeleton.get();
  t_planVoile* const coupe = f_PlanDeCoupe.get();
  if (f_visu_maillage_Squelette && squelette) ajouterAuGroupe(&squelette->Maillage_Squelette());
  if (f_visu_maillage_SqueletteCMax && squelette) ajouterAuGroupe(&squelette->Maillage_SqueletteCMax());
  if (f_visu_maillage_ContourVoile && f_PlanDeLattes) ajouterAuGroupe(f_PlanDeLattes->maillageOutline());
  if (f_visu_maillage_panel_check && coupe) ajouterAuGroupe(coupe->maillageCheckPanel());
  if (f_visu_maillage_mat && f_fourreau) ajouterAuGroupe(f_fourreau->maillageMat());
  if (f_visu_maillage_panneaux && coupe) ajouterAuGroupe(avecTexture(coupe->maillagePanneaux()));
  if (f_visu_maillage_coutures && coupe) ajouterAuGroupe(coupe->maillageCoutures());
  if (f_visu_maillage_kosmetik && f_PlanKosmetik) ajouterAuGroupe(f_PlanKosmetik->maillageCoutures());
  // One flag covers two sources: patches inside the cutting plan, and the separate patch plan with
  // its seams.
  if (f_visu_maillage_patches) {
    if (coupe) ajouterAuGroupe(avecTexture(coupe->maillagePatchesInternes()));
    if (f_PlanDePatches) {
      ajouterAuGroupe(avecTexture(f_PlanDePatches->maillagePanneaux()));
      ajouterAuGroupe(f_PlanDePatches->maillageCoutures());
    }
  }
  if (f_visu_maillage_ligneCams && f_fourreau) ajouterAuGroupe(f_fourreau->maillageLigneCams());
  if (f_visu_maillage_fourreau && f_fourreau) ajouterAuGroupe(f_fourreau->maillageFourreau());
  if (f_visu_maillage_habillage && f_PlanHabillage) ajouterAuGroupe(f_PlanHabillage->maillageCoutures());
  if (f_visu_maillage_triangle && squelette) ajouterAuGroupe(&squelette->Maillage_triangle());
  // Shared by the mould, its verticals and the curvature mesh; without a skeleton it is a default
  // colour.
  const t_coulRGB couleurMoule = squelette ? squelette->couleur_Squelette() : t_coulRGB{};
  if (f_visu_maillage_moule && f_Surface) {
    t_element3D* moule = f_Surface->GetMaillage3D();
    // In surface mode 0 the mould keeps the material it already has.
    if (moule && f_Surface->SurfaceMode() != 0) donnerMatiereMoule(*moule, couleurMoule, 0.3f);
    ajouterAuGroupe(moule);
  }
  if (f_visu_maillage_coupes && squelette) ajouterAuGroupe(&squelette->Maillage_Coupes());
  if (f_visu_maillage_verticales && f_Surface) {
    t_element3D* verticales = f_Surface->get_maillageVerticales();
    if (verticales) donnerMatiereMoule(*verticales, couleurMoule, 0.5f);
    ajouterAuGroupe(verticales);
  }
  if (f_visu_maillage_contour_aPlat && squelette) ajouterAuGroupe(&squelette->contour().Maillage_contour_Plan());
  // The seam flag also shows the panel outlines, added here, after the mould.
  if (f_visu_maillage_coutures && coupe) ajouterAuGroupe(coupe->maillageContoursPanneaux());
  if (f_visu_maillage_lattes && f_PlanDeLattes) ajouterAuGroupe(f_PlanDeLattes->maillageCoutures());
  if (f_visu_maillage_axe) ajouterAuGroupe(Maillage_axe());
  if (f_visu_maillage_courbures_principales && f_Surface) {
    t_element3D* courbures = f_Surface->maillageCourburesPrincipales();
    if (courbures) donnerMatiereMoule(*courbures, couleurMoule, 0.5f);
    ajouterAuGroupe(courbures);
  }
}

// The mesh is kept and refilled rather than replaced, so that a display
// group still referring to it never refers to a freed one. It follows the
// corner triangle: a sail fitted again draws its axis at the new place.
t_3dFilaire* t_VoileSk::Maillage_axe() {
  if (!f_skeleton) return nullptr;
  const t_triangle triangle = f_skeleton->triangle();
  // Reused only if the mesh exists, was completed and was built for this same triangle.
  if (f_maillage_axe && f_maillage_axe_ok && triangle == f_triangleAxe) return f_maillage_axe.get();
  if (!f_maillage_axe) f_maillage_axe = std::make_unique<t_3dFilaire>();
  t_3dFilaire& axe = *f_maillage_axe;
  axe.invalider();
  // Only the x of tack and clew is used, so the axis lies on the x axis: x values of 0.2 and 4.5
  // give a segment from (0.2, 0, 0) to (4.5, 0, 0).
  axe.Allouer_Noeud({triangle.amure.x, 0, 0});
  axe.Allouer_Noeud({triangle.ecoute.x, 0, 0});
  // Indices 0 and 1 are the two nodes just added, which requires the mesh to have been reset
  // first.
  axe.Allouer_maille({0, 1});
  axe.SetMatiere(0.5f, 0, 0, 0.5f, 0.5f, 0, 0, 0.5f, 0.5f, 0, 0, 0.5f, 0, 0, 0, 0);
  // Recorded after the filling, so a refill cut short by an exception is not taken as done for
  // this triangle.
  f_triangleAxe = triangle;
  f_maillage_axe_ok = true;
  return f_maillage_axe.get();
}

// Only the direction is kept; the length of the given vector is lost.
void t_VoileSk::Setdirection_eclatement(const t_vect3& p_direction) {
  f_direction_eclatement = p_direction;
  normerVect3(f_direction_eclatement);
}

void t_VoileSk::SetPositionMaillage_3D_sansLeCalculer(const t_mat44& p_position) {
  // The group is active again even when the refresh throws.
  struct Reactiver {
    bool& actif;
    ~Reactiver() { actif = true; }
  } reactiver{f_maillage_3D_actif};
  // Makes Maillage_3D return before it gathers any mesh. The group is left empty until the next
  // ordinary call refills it.
  f_maillage_3D_actif = false;
  Maillage_3D().set_position(p_position);
}

// Copies only the image settings. The reference choice, centre, normal and axes stay as they are,
// since rafraichirProjectionTexture looks after the projection.
void t_VoileSk::SetTextureProp(const t_projectionTexture& p_Texture) {
  t_projectionTexture& texture = f_ProprietesVoile->projectionTexture;
  texture.idTexture = p_Texture.idTexture;
  texture.ratioTexture = p_Texture.ratioTexture;
  texture.offsetTexture = p_Texture.offsetTexture;
  texture.sizeBitmap = p_Texture.sizeBitmap;
}

// Single source for both the names and the positions of the anchors after the corners, so that the
// two lists stay in step. Positions are still in the sail's own frame.
std::vector<std::pair<std::string, t_vect3>> t_VoileSk::ancragesApresCoins() {
  std::vector<std::pair<std::string, t_vect3>> ancrages;
  const auto ajouter = [&](const std::string& p_prefixe, const std::vector<std::pair<t_vect3, t_vect3>>& p_ends) {
    for (std::size_t i = 0; i < p_ends.size(); ++i) {
      // Numbers start at 1: two battens give Batten_1_Start, Batten_1_End, Batten_2_Start and
      // Batten_2_End.
      const std::string nom = p_prefixe + "_" + std::to_string(i + 1);
      ancrages.emplace_back(nom + "_Start", p_ends[i].first);
      ancrages.emplace_back(nom + "_End", p_ends[i].second);
    }
  };
  if (f_PlanDeLattes) ajouter("Batten", f_PlanDeLattes->extremites(t_genreExtremites::lattes));
  if (f_PlanHabillage) {
    ajouter("ShapeStripe", f_PlanHabillage->extremites(t_genreExtremites::bandesVisu));
    ajouter("Reef", f_PlanHabillage->extremites(t_genreExtremites::ris));
  }
  return ancrages;
}

// A sail without a shape definition has no corners, so no anchors.
const t_nomsAncragesInduits& t_VoileSk::NomsAncragesInduits() {
  f_NomAncragesInduits.clear();
  if (!f_skeleton) return f_NomAncragesInduits;
  // This order must match the corners in get_AncragesInduits: ecoute, amure, drisse, corne.
  // Changing one alone would put names on the wrong points.
  f_NomAncragesInduits = {"Clew", "Tack", "HeadFwd", "HeadAft"};
  for (const auto& ancrage : ancragesApresCoins()) f_NomAncragesInduits.push_back(ancrage.first);
  return f_NomAncragesInduits;
}

const t_liste_vect3& t_VoileSk::get_AncragesInduits() {
  f_ancragesInduits.vider();
  if (!f_skeleton) return f_ancragesInduits;
  // Reading the placement goes through Maillage_3D, so asking for anchors also rebuilds the
  // display group.
  const t_mat44 placement = Maillage_3D().position();
  const t_triangle t = f_skeleton->triangle();
  for (const t_vect3& coin : {t.ecoute, t.amure, t.drisse, t.corne}) {
    f_ancragesInduits.ajouter(transformerPoint3d(placement, coin));
  }
  // Follows the corners, as in the name list, and applies the same placement.
  for (const auto& ancrage : ancragesApresCoins()) {
    f_ancragesInduits.ajouter(transformerPoint3d(placement, ancrage.second));
  }
  return f_ancragesInduits;
}

void t_VoileSk::CompleterListeElementDXF2005(const t_mat44& p_repere, t_blocDxf2005& p_liste,
                                            bool p_onlyVisibleElems) {
  // Copied first, so the frame stays the same through the calls below even if the caller's matrix
  // changes.
  const t_mat44 repere = p_repere;
  // Pairing is judged by count alone. With two battens and no dressing plan, both reads give 4 + 4
  // = 8 entries; if only the names were read, it is 8 against 0. Two empty lists also count as
  // paired.
  if (static_cast<int>(f_NomAncragesInduits.size()) == f_ancragesInduits.Count()) {
    t_ElementRig::CompleterListeElementDXF2005(repere, p_liste, p_onlyVisibleElems);
    return;
  }
  // Positions and names are filled by two reads: when only one was made,
  // they do not pair, and no point is written under another's name.
  t_3dFilaire::CompleterListeElementDXF2005(repere, p_liste, p_onlyVisibleElems);
  get_Noeuds();
}
