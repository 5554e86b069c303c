#pragma once
// What seams, scripts, the flattening and the cutting plan ask of the zone
// tree node: its outlines, the carrying of plane and 3D points onto the
// mould, the local normal, the geodesic of a seam, its cutting plan and
// whether it is the plan's root; and what the plan calls of the root it
// owns (identifier, invalidation, rebuild, modified outline, numbering,
// display groups, mesh lists, marks, seam-end adjustment, record). It
// extends the surface's view of a zone (the surface reads planes and places
// points through it). The zone tree node implements it; tests use a fake.
// Borrowed by seams (a node outlives its seams); the root is owned by its
// plan.
//
// The operations the plan calls of its root have a default that throws
// std::logic_error naming the operation: the zone nodes that seams work on
// in tests need not carry them, and a node that lacks one (the zone tree
// builds some with later work) fails loudly instead of doing nothing.

#include "seams/outline/kv_contourzones.h"
#include "seams/ports/InterfacePlanDeCoupe.h"
#include "surface/ports/InterfaceArbreZones.h"
#include "surface/ports/InterfaceCouture.h"
#include "surface/triangles/UnitTriangleSurface.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

class t_couture;
class t_elt3d_complexe;
// The meshes to develop of the flattening (seams/flatten).
class t_liste_3dAdevelopper;

// What an invalidation drops.
enum class t_type_invalidation : std::uint8_t {
  INVALIDE_ALL,               // everything; layers get INVALIDE_ALL
  INVALIDE_COUTURES,          // the same on the node; layers get INVALIDE_COUTURES
  INVALIDE_PATCHES_INTERNES,  // only what the internal patches depend on
};
// How far it goes.
enum class t_propagation_invalidation : std::uint8_t {
  PI_LOCAL,    // the node alone
  PI_RECURSE,  // the node and its branches
  PI_ALL,      // the node, its branches and its layers, recursively
};
// What a rebuild covers: the node with its layers, or the node alone.
enum class t_mode_reconstruction : std::uint8_t { MR_ALL, MR_CURRENTLAYER };

class t_interfaceNoeudZone : public t_interfaceArbreZones {
 public:
  // The zone's own outline on the mould.
  virtual t_contour_zone& contour_Non_Flat_zone() = 0;
  // The outline the zone works on: its own, or for a split zone its flat
  // outline.
  t_contour_zone& Getcontour() override = 0;

  // The 3D point carried onto the mould along the reference-plane normal,
  // with the triangle hit; p_out when it misses. A flat zone gives the point
  // itself, p_out false, no triangle.
  virtual t_vect3 Point3d_To_Surface(const t_vect3& p_Point, bool& p_out,
                                     ptr_triangleSurface& p_ptr_triangleSurface) = 0;
  // The mould's approximate unit normal at a point near it.
  virtual t_vect3 CalculNormaleLocaleApprox(const t_vect3& p_pointProcheSurface) = 0;
  // The geodesic of the mould between the seam's ends, owned by the caller;
  // null when none was found. p_refTriangle receives one triangle per point.
  virtual std::unique_ptr<t_polygone_3d> geodesic(t_interfaceCouture& p_couture,
                                                  std::vector<ptr_triangleSurface>& p_refTriangle,
                                                  float p_precision, int p_nbIterationMax, int& p_methodUsed,
                                                  std::string& p_DebugInfoCalc, bool p_useLocalNormalVect,
                                                  int p_debugParam) = 0;

  // The nodes the node's mesher puts along a seam, so that a seam is
  // sampled at least as finely as the panels developed across it; 0 for a
  // node without a mesher.
  virtual int NbDivisionsMaillageCouture() const { return 0; }

  // The cutting plan whose tree holds the node; null for a node without one.
  virtual t_interfacePlanDeCoupe* parent() const = 0;
  // The node is the root of its plan's tree.
  virtual bool estRacine() const = 0;

  // ---- What the cutting plan calls of its root
  // The root of a plan is "A"; branches and layers derive theirs from it.
  virtual const std::string& identificateur() const { nonDisponible("identificateur"); }
  virtual void Setidentificateur(const std::string& /*p_identificateur*/) { nonDisponible("Setidentificateur"); }
  // Drops what depends on a change of kind p_typeInvalidation (p_elementModifie:
  // the seam that changed, or null for all), as far as the propagation says.
  virtual void invalider(t_type_invalidation /*p_typeInvalidation*/, const t_couture* /*p_elementModifie*/,
                         t_propagation_invalidation /*p_propagationInvalidation*/) {
    nonDisponible("invalider");
  }
  // The mesh and display caches of the node, its branches and layers.
  virtual void invaliderRepresentation3d() { nonDisponible("invaliderRepresentation3d"); }

  // Rebuilds the node after a change (p_IsZoneModified: its outline
  // changed, so seams are re-fitted rather than re-placed), then its
  // branches and, with MR_ALL, its layers.
  virtual void reconstruireZone(t_type_invalidation /*p_typeInvalidation*/, bool /*p_IsZoneModified*/,
                                t_mode_reconstruction /*p_ModeReconstruction*/,
                                const t_couture* /*p_elementModifie*/) {
    nonDisponible("reconstruireZone");
  }
  // Snaps the seam ends of the node, its branches and layers onto nearby
  // corners and seam ends (p_arbreRef: the tree whose ends are targets;
  // null for this one).
  virtual void AdjustSeamLimitsRecurse(bool /*p_forced*/, float /*p_forcedThreshold*/,
                                       t_interfaceNoeudZone* /*p_arbreRef*/) {
    nonDisponible("AdjustSeamLimitsRecurse");
  }
  // A new copy, owned by the caller, of the outline as bent between its
  // nodes by the outline modifications, on the mould.
  virtual std::unique_ptr<t_polygone_3d> Get_Polygone_Contour_modifie() {
    nonDisponible("Get_Polygone_Contour_modifie");
  }
  // Numbers the zones and panels, then the internal patches, of the tree
  // within the sail, advancing both running counters.
  virtual void Raffraichir_identification_globale_Coutures(int& /*p_indicePanneau*/, int& /*p_indiceZone*/) {
    nonDisponible("Raffraichir_identification_globale_Coutures");
  }
  virtual void Raffraichir_identification_globale_PatchesInternes(int& /*p_indicePanneau*/, int& /*p_indiceZone*/) {
    nonDisponible("Raffraichir_identification_globale_PatchesInternes");
  }

  // ---- Display groups: new groups are owned by the caller; the calculer_
  // operations add the tree's elements to the group given.
  // (The final panels: Getelt3d_complexe_panneaux of the surface's view.)
  virtual std::unique_ptr<t_elt3d_complexe> elt3d_complexe_patchesInternes() {
    nonDisponible("elt3d_complexe_patchesInternes");
  }
  // Every panel coloured by its distance to the mould.
  virtual std::unique_ptr<t_elt3d_complexe> Getelt3d_complexe_diff_moule_panneaux() {
    nonDisponible("Getelt3d_complexe_diff_moule_panneaux");
  }
  // The seams (p_type: the plan kind, which decides which seams show).
  virtual void calculer_maillage_coutures(t_elt3d_complexe& /*pv_maillage*/, int /*p_type*/) {
    nonDisponible("calculer_maillage_coutures");
  }
  // The zone seams.
  virtual void calculer_maillage_couturesFilles(t_elt3d_complexe& /*pv_maillage*/, int /*p_type*/) {
    nonDisponible("calculer_maillage_couturesFilles");
  }
  // The modified outline as a wire.
  virtual void calculer_maillage_outline(t_elt3d_complexe& /*pv_maillage*/) {
    nonDisponible("calculer_maillage_outline");
  }
  // The reference-plane normals of the leaves.
  virtual void calculer_maillage_normales(t_elt3d_complexe& /*pv_maillage*/) {
    nonDisponible("calculer_maillage_normales");
  }

  // ---- Flattening: the tree's lazily built meshes of its panels and of
  // its internal patches (owned by the tree), and the marks its seams put
  // on meshes to develop (p_type: the marking code).
  virtual t_liste_3dAdevelopper& Getliste_3dAdevelopperCoutures() {
    nonDisponible("Getliste_3dAdevelopperCoutures");
  }
  virtual t_liste_3dAdevelopper& Getliste_3dAdevelopperPatchesInternes() {
    nonDisponible("Getliste_3dAdevelopperPatchesInternes");
  }
  virtual void Ajouter_points_marquage(t_liste_3dAdevelopper& /*pv_liste_maillage*/, bool /*p_calculs2d*/,
                                       int /*p_type*/, bool /*p_IntegrateBattenStripe*/,
                                       bool /*p_IntegrateReefStripe*/, bool /*p_DoubleMarksForReefEyelets*/,
                                       bool /*p_MarkToCross*/, bool /*p_IncludeDetailMark*/, float /*p_CrossSize*/) {
    nonDisponible("Ajouter_points_marquage");
  }
  virtual void Ajouter_trace_contour_voile(t_liste_3dAdevelopper& /*pv_liste_maillage*/) {
    nonDisponible("Ajouter_trace_contour_voile");
  }

  // ---- The zone tree record, read into this node (layers made on
  // p_arbreParentPourAjoutLayers when given) and written for p_version.
  // Damaged data throws.
  virtual void Lire_Stream(std::istream& /*p_stream*/, const t_chaine8& /*p_version*/,
                           t_interfaceNoeudZone* /*p_arbreParentPourAjoutLayers*/) {
    nonDisponible("Lire_Stream");
  }
  virtual void ecrire_sur_stream(std::ostream& /*p_stream*/, const t_chaine8& /*p_version*/) const {
    nonDisponible("ecrire_sur_stream");
  }

 private:
  [[noreturn]] static void nonDisponible(const char* p_operation) {
    throw std::logic_error(std::string("This zone node has no operation ") + p_operation);
  }
};
