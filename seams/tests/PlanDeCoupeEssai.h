#pragma once
// Fakes for the cutting-plan tests, the plan's fuzz target and its seeds: a
// zone-tree root that keeps an outline and a text (its record: the text's
// length as 32 bits, then the text) and writes every call the plan makes
// into a journal; the maker of such roots; a sail on the flat mould of the
// sleeve tests (W wide along x, H high along y, luff along x = 0) that holds
// a luff sleeve and its five plans when given; and such a sail with its
// battens plan made. The fake root also holds the meshes of its panels and
// internal patches, and marks them with one internal node per request.

#include "scene/elements/kv_Elements_3D.h"
#include "seams/devlists/kv_ListesADevelopper.h"
#include "seams/plan/kv_PlanDeCoupe.h"
#include "seams/ports/InterfaceFabriqueArbreZones.h"
#include "seams/ports/InterfaceNoeudZone.h"
#include "surface/patch/UnitInterfaceSurface.h"
#include "surface/sleeve/kv_fourreau.h"
#include "surface/tests/BlocsVoileEssai.h"
#include "surface/tests/kv_fourreauEssai.h"

#include <cstdint>
#include <istream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace essai_plans {

// Thrown by the fake root's reader for a record cut short.
using ErreurArbreEssai = essai_blocs::ErreurPartieEssai;

using t_journal = std::vector<std::string>;

// An empty group named p_nom, and a group holding one, so that a test sees
// which call made or filled a group.
inline std::unique_ptr<t_elt3d_complexe> elementNomme(const std::string& p_nom) {
  auto e = std::make_unique<t_elt3d_complexe>();
  e->set_identificateur(p_nom);
  return e;
}
inline std::unique_ptr<t_elt3d_complexe> groupeNomme(const std::string& p_nom) {
  auto g = std::make_unique<t_elt3d_complexe>();
  g->ajouter_element(elementNomme(p_nom));
  return g;
}

inline std::string nomDuPremier(const t_elt3d_complexe* p_groupe) {
  if (p_groupe == nullptr || p_groupe->elements().Count() == 0) return "";
  return p_groupe->elements().lire_element(0)->identificateur();
}

class ArbreEssai : public t_interfaceNoeudZone {
 public:
  ArbreEssai(t_polygone_3d p_coins, t_liste_indice p_indices, t_polygone_3d p_polygone, t_interfacePlanDeCoupe* p_plan,
             t_journal* p_journal)
      : plan(p_plan), journal(p_journal), f_contour(std::move(p_coins), std::move(p_polygone), std::move(p_indices)) {}
  // A copy for another plan: the same text and outline.
  ArbreEssai(const ArbreEssai& p_source, t_interfacePlanDeCoupe* p_plan)
      : plan(p_plan),
        journal(p_source.journal),
        texte(p_source.texte),
        contourModifie(p_source.contourModifie),
        f_identificateur(p_source.f_identificateur),
        f_contour(p_source.f_contour) {}

  // ---- The surface's and the seams' view: a flat leaf.
  bool estDivisee() const override { return false; }
  t_interfaceArbreZones* f_branche_a() override { return nullptr; }
  t_interfaceArbreZones* f_branche_b() override { return nullptr; }
  bool f_elt3d_complexe_panneaux_finaux_ok() const override { return true; }
  t_contour_zone& contour_Non_Flat_zone() override { return f_contour; }
  t_contour_zone& Getcontour() override { return f_contour; }
  t_vect3 Point3d_To_Surface_WithLocalNormalVect(const t_vect3& p_Point, bool& pv_out,
                                                 ptr_triangleSurface& p_triangle) override {
    return Point3d_To_Surface(p_Point, pv_out, p_triangle);
  }
  t_vect3 Point_PlanRef_To_Surface(const t_vect2& p_Point, bool& p_out, ptr_triangleSurface& p_triangle) override {
    return Point3d_To_Surface(f_contour.Coord3D_PointProjete(p_Point), p_out, p_triangle);
  }
  using t_interfaceArbreZones::Point_PlanRef_To_Surface;
  t_vect3 Point3d_To_Surface(const t_vect3& p_Point, bool& p_out, ptr_triangleSurface& p_triangle) override {
    p_out = false;
    p_triangle = nullptr;
    return p_Point;
  }
  t_vect3 CalculNormaleLocaleApprox(const t_vect3& /*p_point*/) override { return {0, 0, 1}; }
  std::unique_ptr<t_polygone_3d> geodesic(t_interfaceCouture& /*p_couture*/, std::vector<ptr_triangleSurface>&,
                                          float, int, int&, std::string&, bool, int) override {
    return nullptr;
  }
  t_interfacePlanDeCoupe* parent() const override { return plan; }
  bool estRacine() const override { return true; }

  // ---- What the plan calls
  const std::string& identificateur() const override { return f_identificateur; }
  void Setidentificateur(const std::string& p_identificateur) override { f_identificateur = p_identificateur; }
  void invalider(t_type_invalidation p_type, const t_couture* p_element, t_propagation_invalidation p_propagation) override {
    const bool tout = p_type == t_type_invalidation::INVALIDE_ALL && p_element == nullptr &&
                      p_propagation == t_propagation_invalidation::PI_ALL;
    note(tout ? "invalider ALL PI_ALL" : "invalider other");
  }
  void invaliderRepresentation3d() override { note("invaliderRepresentation3d"); }
  void reconstruireZone(t_type_invalidation p_type, bool p_modifiee, t_mode_reconstruction p_mode,
                        const t_couture* p_element) override {
    const bool tout = p_type == t_type_invalidation::INVALIDE_ALL && p_mode == t_mode_reconstruction::MR_ALL &&
                      p_element == nullptr;
    note(std::string("reconstruireZone") + (tout ? " ALL MR_ALL" : " other") + (p_modifiee ? " modified" : ""));
  }
  void AdjustSeamLimitsRecurse(bool p_forced, float p_seuil, t_interfaceNoeudZone* p_ref) override {
    note(std::string("AdjustSeamLimitsRecurse") + (p_forced ? " forced" : "") +
         (p_seuil == 0.0001f ? " 0.0001" : " other") + (p_ref != nullptr ? " ref" : ""));
  }
  std::unique_ptr<t_polygone_3d> Get_Polygone_Contour_modifie() override {
    return std::make_unique<t_polygone_3d>(contourModifie ? *contourModifie : f_contour.polygone());
  }
  void Raffraichir_identification_globale_Coutures(int& p_indicePanneau, int& p_indiceZone) override {
    note("numbering panels " + std::to_string(p_indicePanneau) + " " + std::to_string(p_indiceZone));
    p_indicePanneau += nbPanneaux;
    p_indiceZone += 1;
  }
  void Raffraichir_identification_globale_PatchesInternes(int& p_indicePanneau, int& p_indiceZone) override {
    note("numbering patches " + std::to_string(p_indicePanneau) + " " + std::to_string(p_indiceZone));
    p_indicePanneau += nbPatches;
  }
  std::unique_ptr<t_elt3d_complexe> Getelt3d_complexe_panneaux() override {
    ++nbGroupes3d;
    if (echec3d) throw std::runtime_error("fake root: no panel group");
    return groupeNomme("panels of " + texte);
  }
  std::unique_ptr<t_elt3d_complexe> elt3d_complexe_patchesInternes() override {
    return groupeNomme("patches of " + texte);
  }
  std::unique_ptr<t_elt3d_complexe> Getelt3d_complexe_diff_moule_panneaux() override {
    ++nbGroupesDistance;
    return groupeNomme("distances " + std::to_string(nbGroupesDistance));
  }
  void calculer_maillage_coutures(t_elt3d_complexe& pv_maillage, int p_type) override {
    pv_maillage.ajouter_element(elementNomme("seams of kind " + std::to_string(p_type)));
  }
  void calculer_maillage_couturesFilles(t_elt3d_complexe& pv_maillage, int p_type) override {
    pv_maillage.ajouter_element(elementNomme("zone seams of kind " + std::to_string(p_type)));
  }
  void calculer_maillage_outline(t_elt3d_complexe& pv_maillage) override {
    pv_maillage.ajouter_element(elementNomme("outline"));
  }
  void calculer_maillage_normales(t_elt3d_complexe& pv_maillage) override {
    pv_maillage.ajouter_element(elementNomme("normals"));
  }

  // The meshes the root holds (its own), by kind.
  void ajouterMaillage(std::unique_ptr<t_3dAdevelopper> p_maillage, bool p_patch) {
    (p_patch ? listePatches : listeCoutures).Ajouter(p_maillage.get());
    maillages.push_back(std::move(p_maillage));
  }
  t_liste_3dAdevelopper& Getliste_3dAdevelopperCoutures() override { return listeCoutures; }
  t_liste_3dAdevelopper& Getliste_3dAdevelopperPatchesInternes() override { return listePatches; }
  // Notes the plan kind, the code, the internal nodes the list's first mesh
  // held, and the options; then adds the node `marque`.
  void Ajouter_points_marquage(t_liste_3dAdevelopper& pv_liste, bool p_calculs2d, int p_type, bool p_batten,
                               bool p_reef, bool p_eyelets, bool p_croix, bool p_detail, float p_taille) override {
    if (echecMarques) echecMarques();
    const int avant = pv_liste.Count() > 0 ? pv_liste.GetMaillage(0).noeuds_internes_count() : -1;
    note("marks of kind " + std::to_string(plan ? plan->Type_Plan() : -1) + " code " + std::to_string(p_type) +
         " after " + std::to_string(avant) + " nodes");
    options = {p_calculs2d, p_batten, p_reef, p_eyelets, p_croix, p_detail};
    tailleCroix = p_taille;
    pv_liste.Ajouter_Noeud_interne(marque, {0, 0, 1});
  }
  void Ajouter_trace_contour_voile(t_liste_3dAdevelopper& /*pv_liste*/) override { note("outline trace"); }

  // The record of the sail-file tests' fake parts: the text's length (32
  // bits, little-endian), then the text.
  void Lire_Stream(std::istream& p_stream, const t_chaine8& p_version, t_interfaceNoeudZone* p_layers) override {
    note(std::string("Lire_Stream ") + p_version.texte() + (p_layers != nullptr ? " layers" : ""));
    texte = essai_blocs::t_partieEssai::lire("", p_stream)->texte;
  }
  void ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const override {
    versionEcrite = p_version.texte();
    essai_blocs::t_partieEssai("", texte).ecrire_sur_stream(p_stream, p_version);
  }

  t_interfacePlanDeCoupe* plan;
  t_journal* journal;
  std::string texte;
  // What Get_Polygone_Contour_modifie gives; the outline when empty.
  std::optional<t_polygone_3d> contourModifie;
  int nbPanneaux = 3;
  int nbPatches = 2;
  bool echec3d = false;  // the panel group throws
  std::function<void()> echecMarques;  // when set, called (to throw) before any mark is added
  int nbGroupes3d = 0;
  int nbGroupesDistance = 0;
  mutable std::string versionEcrite;
  std::vector<std::unique_ptr<t_3dAdevelopper>> maillages;
  t_liste_3dAdevelopper listeCoutures, listePatches;
  // Where a mark lands, and the options of the last marking request:
  // calculs_2D, batten stripes, reef stripes, reef eyelets, crosses, detail
  // marks; the cross size.
  t_vect3 marque{0.5f, 0.25f, 0.0f};
  std::vector<bool> options;
  float tailleCroix = 0.0f;

 private:
  void note(const std::string& p_quoi) {
    if (journal != nullptr) journal->push_back(f_identificateur + ": " + p_quoi);
  }

  std::string f_identificateur;
  t_contour_zone f_contour;
};

class FabriqueEssai : public t_interfaceFabriqueArbreZones {
 public:
  std::unique_ptr<t_interfaceNoeudZone> creer(t_polygone_3d p_coins, t_liste_indice p_indices,
                                              t_polygone_3d p_polygone, t_interfacePlanDeCoupe* p_plan) override {
    ++nbCrees;
    return std::make_unique<ArbreEssai>(std::move(p_coins), std::move(p_indices), std::move(p_polygone), p_plan,
                                        &journal);
  }
  std::unique_ptr<t_interfaceNoeudZone> copier(const t_interfaceNoeudZone& p_source,
                                               t_interfacePlanDeCoupe* p_plan) override {
    ++nbCopies;
    return std::make_unique<ArbreEssai>(dynamic_cast<const ArbreEssai&>(p_source), p_plan);
  }

  int nbCrees = 0;
  int nbCopies = 0;
  t_journal journal;
};

// The plan's root as the fake it is.
inline ArbreEssai& racine(const t_interfacePlanDeCoupe& p_plan) {
  return dynamic_cast<ArbreEssai&>(*p_plan.arbre_zones());
}

class VoilePlans : public essai_fourreau::VoileEssai {
 public:
  explicit VoilePlans(bool p_avecMoule = true, float p_W = 4.0f, float p_H = 6.0f)
      : essai_fourreau::VoileEssai(p_W, p_H, p_avecMoule) {}

  t_fourreau* fourreau() const override { return sleeve.get(); }
  t_interfacePlanDeCoupe* PlanDeLattes() const override { return lattes; }
  t_interfacePlanDeCoupe* PlanDeCoupe() const override { return panneaux; }
  t_interfacePlanDeCoupe* PlanDePatches() const override { return patches; }
  t_interfacePlanDeCoupe* PlanKosmetik() const override { return kosmetik; }
  t_interfacePlanDeCoupe* PlanHabillage() const override { return habillage; }

  // Holds the plan in the field of its kind.
  void tenir(t_interfacePlanDeCoupe* p_plan) {
    switch (p_plan->Type_Plan()) {
      case kPlanLattes: lattes = p_plan; break;
      case kPlanPatches: patches = p_plan; break;
      case kPlanKosmetik: kosmetik = p_plan; break;
      case kPlanHabillage: habillage = p_plan; break;
      default: panneaux = p_plan; break;
    }
  }

  std::unique_ptr<t_fourreau> sleeve;
  t_interfacePlanDeCoupe* lattes = nullptr;
  t_interfacePlanDeCoupe* panneaux = nullptr;
  t_interfacePlanDeCoupe* patches = nullptr;
  t_interfacePlanDeCoupe* kosmetik = nullptr;
  t_interfacePlanDeCoupe* habillage = nullptr;
};

// The kinds in the order a sail makes its plans.
inline constexpr int kOrdrePlans[5] = {kPlanLattes, kPlanPanneaux, kPlanPatches, kPlanKosmetik, kPlanHabillage};

// The outline moved off the mould, as a battens plan bends it.
inline t_polygone_3d decale(const t_polygone_3d& p) {
  t_polygone_3d d;
  for (const t_vect3& v : p) d.ajouter({v.x, v.y, v.z + 0.5f});
  return d;
}

// A sail with its battens plan, whose bent outline is the mould's moved
// off it; the plans made after it take that outline.
struct VoileLattes {
  FabriqueEssai fabrique;
  VoilePlans voile;
  std::unique_ptr<t_plan_de_coupe> lattes;

  VoileLattes() {
    lattes = std::make_unique<t_plan_de_coupe>(&voile, kPlanLattes, fabrique);
    voile.tenir(lattes.get());
    racine(*lattes).contourModifie = decale(voile.surface()->GetContour3D());
  }
};

}  // namespace essai_plans
