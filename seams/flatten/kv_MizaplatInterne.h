#pragma once
// Internal to the development (kv_Mizaplat*.cpp): the state of the panel
// being developed, shared by the steps split over the unit's files.

#include "seams/flatten/kv_Mizaplat.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A named node whose flat position the development records when it lays
// the node (matched by index and kind).
struct t_noeudSuivi {
  std::int32_t indice = 0;
  std::int32_t type = 0;
  t_vect2* cible = nullptr;
  bool trouve = false;
};

struct t_panneauEnCours {
  const t_3dAdevelopper* maillage = nullptr;
  // Where the panel stands in the mesh.
  int zone = 0;
  int panneau = 0;     // p, over all zones
  int numero = 1;      // the developed panel's number, from 1
  int ligne = 0;       // global index of its first seam line (i)
  bool premiereZone = false;
  bool derniereZone = false;
  std::string nomZone;
  const t_liste_Infopoint* ligneI = nullptr;   // line i
  const t_liste_Infopoint* ligneI1 = nullptr;  // line i + 1
  int n = 0;
  // Flat positions of the nodes of lines i and i + 1.
  std::vector<t_vect2> platI, platI1;

  std::unique_ptr<t_ImageBase> laize;
  t_ContourDeveloppe contour;
  std::unique_ptr<t_polygone_2d> polyDev;
  std::unique_ptr<t_polygone_3d> polyDev3D;
  // Panel indices of the first point and of the start of the returning
  // line (node (i + 1, n - 1)), kept through every change of the points.
  t_liste_indice indicesSuivis;

  // What the mesh tells of the panel.
  bool aInfoCouture = false;
  t_infoCouture infoCouture;
  const t_info_seamToSeamPlus* seamToSeamPlus[2] = {nullptr, nullptr};
  bool aDroitFil = false;
  std::array<std::int32_t, 2> indiceDroitFil{-1, -1}, typeDroitFil{-1, -1};
  std::array<std::int32_t, 2> indiceDroitFilC{-1, -1}, typeDroitFilC{-1, -1};
  std::int32_t categorieDroitFil = 0;
  float offsetAngleDroitFil = 0.0f;
  t_liste_recouvrement* recouvrements = nullptr;   // the zone's, or none
  t_liste_postModifPanneau* postModifs = nullptr;  // the zone's, or none
  // Working copies of the zone's records, written back once the panel is
  // laid.
  std::vector<t_recouvrement> recous;
  std::vector<t_postModifPanneau> modifs;

  // Flat positions recorded while laying.
  std::array<t_vect2, 2> posDroitFil, posDroitFilC;
  // Start, end and middle of seam 1, then of seam 2.
  std::array<t_vect2, 6> posCoutures{kPositionNonTrouvee, kPositionNonTrouvee, kPositionNonTrouvee,
                                     kPositionNonTrouvee, kPositionNonTrouvee, kPositionNonTrouvee};
  // Per seam-to-seam-plus object: Maille0Ext, Maille1Ext, Maille0Ref, Maille1Ref.
  std::array<std::array<t_vect2, 4>, 2> posSeamToSeamPlus{};
  std::vector<t_noeudSuivi> suivis;

  // The outline of type-1, mode-1 points taken once the points are final
  // (before broadseam removal); its indices are the panel's.
  t_polygone_2d contourT1M1;
};

// The development's message to the user (platform dialogs).
void messageDeveloppement(const std::string& p_texte);
// A recorded flat position that was never laid.
bool nonTrouvee(const t_vect2& p);
// The point nearest p among the panel's leading points of type 1 and mode
// 1 (the outline as it stands); 0 when there is none.
int plusProcheContour(const t_ImageBase& L, const t_vect2& p);

// The plane a panel is judged in when a node is tested against it: two axes
// in the plane and its normal. A horizontal panel is seen from above; any
// other in its own mean plane, the first axis horizontal, so that distances
// along the panel are true ones: seen from above, a standing panel (a sail
// hoisted upright) would shrink to a line and hold nothing, and a tilted one
// would be foreshortened.
struct t_vue {
  t_vect3 u{1, 0, 0}, v{0, 1, 0}, n{0, 0, 1};
  bool dessus = true;
  // p in the plane, relative to p_origine.
  t_vect2 vu(const t_vect3& p_origine, const t_vect3& p) const;
};
t_vue vuePanneau(const t_polygone_3d& p_contour);

// The strip between two seam lines of a mesh, seen in its own plane once
// for every node tested against it.
struct t_bandeVue {
  t_vue vue;
  t_vect3 origine{0.0f, 0.0f, 0.0f};
  t_polygone_2d bande;
  // p lies inside the strip; nothing lies inside an empty one.
  bool contient(const t_vect3& p) const;
};
// std::out_of_range as t_3dAdevelopper::PtEntreLesMailles.
t_bandeVue bandeEntreMailles(const t_3dAdevelopper& p_m, int i_maille1, int i_maille2);

// The steps of one panel, in the order the job runs them.
// Watches every node the panel's information names.
void preparerSuivi(t_panneauEnCours& p_pan);
// Records the flat position of a node just laid in whatever names it.
void noterPose(t_panneauEnCours& p_pan, std::int32_t p_indice, std::int32_t p_type, const t_vect2& p_position);
// Lays the strip between the two seam lines flat, triangle by triangle.
void deplierBande(t_panneauEnCours& p_pan);
// The panel's points: the strip's outline, then its extremity nodes.
void assemblerPanneau(t_panneauEnCours& p_pan);
void poserExtremites(t_panneauEnCours& p_pan);
// Adjusts the seam ends prolonged beyond their reference seam and moves the
// recorded positions with the points.
void ajusterSeamToSeamPlus(t_panneauEnCours& p_pan);
// Writes the recorded overlap and post-modification positions back into
// the zone's lists.
void ecrireRecordsSuivis(t_panneauEnCours& p_pan);
void supprimerBroadseams(t_panneauEnCours& p_pan, float p_seuilAngle);
void poserRecouvrements(t_panneauEnCours& p_pan);
void poserDroitFil(t_panneauEnCours& p_pan);
void trouverPointsCoutures(t_panneauEnCours& p_pan, float p_seuilAngle);
// The traces of the internal lines and the marks of the isolated internal
// nodes (kv_MizaplatTraces.cpp).
void poserTracesInternes(t_panneauEnCours& p_pan);
// The flat position of an internal node laid through the panel's strip
// (kv_MizaplatPlacement.cpp); none when its projection lies in no triangle
// and no triangle is fit to carry it, or its normal is null.
std::optional<t_vect2> placerNoeudInterne(const t_panneauEnCours& p_pan, const t_vect3& p_noeud,
                                          const t_vect3& p_normale);
void poserOurletsEtTraces(t_panneauEnCours& p_pan);
void orienterEtPlacer(t_panneauEnCours& p_pan);
