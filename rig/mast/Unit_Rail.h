#pragma once
// The track (scene kind RAIL): paths on the boat along which anchors are
// spread and a traveller slides. Per record: one anchor (mode 0), or nb
// anchors NAME0 ... along a straight (1) or curved path with NAME_Traveler
// at the traveller's distance. No tube of its own: segments and markers.

#include "geometry/polylines3d/kv_polygones3d.h"
#include "scene/elements/kv_compiDecla.h"
#include "scene/objects/Unit_ElementRig.h"

#include <memory>
#include <string>
#include <vector>

// Anchors per path are bounded: a count read from text must not exhaust
// memory; a description past it is refused (ErreurCompteDES) at its line.
constexpr std::int32_t kMaxAncragesRail = 10000;

// LONGUEUR or TAILLEANCRAGESINDUITS=marker size; ANCRAGESINDUITS=(NAME,
// mode, nb, x1, y1, z1, x2, y2, z2[, xi, yi, zi[, traveller]])...;
// DESCRIPTION=(excluded).
class t_pRail : public t_pElt {
 public:
  t_pRail() = default;
  t_pRail(const t_pRail& p_pElt);
  void copie(const t_pElt& p_pElt) override;
  std::unique_ptr<t_pElt> get_copy() const override;
  void DES_InitFromLigneDescription(std::string& p_ligne) override;
  bool LireParamValueFromLigneFichierDES(t_parametre p_param, std::string& p_ligne, bool& p_suiteSaisie) override;
  // The nodes and facets of the track's mesh.
  std::int64_t borneMaillage() const;

  bool f_ExcludedFromTrimmingPreProcess = false;
  float diago = 0.01f;
  t_liste_param_ancrage_induit listeParamsAncragesInduits;
};

class t_Rail : public t_ElementRig {
 public:
  explicit t_Rail(std::unique_ptr<t_pRail> p_pRail);
  t_Rail(const t_Rail& p_elt);

  t_pRail& record() { return *f_pRail; }

  void copie(const t_element3D& p_elt) override;
  t_pElt* get_pElt() override { return f_pRail.get(); }
  std::unique_ptr<t_element3D> get_copy() const override;
  void Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) override;
  void Scale(float p_facteur, t_element3D* p_elemPosFixe) override;
  // The first record's path as a chain of beams from TrackStart, its
  // traveller a slider on them pulled by a Trimmer cable.
  void CompleterListeElementCSTFile(const t_mat44& p_repere, t_suiviCST* p_suiviCST,
                                    t_elt3d_complexe* p_CurrentListeObj, bool p_forTrimmingPreProcess) override;
  // Two zones of two lines when developed.
  t_infosZones GetInfosZones() override { return {2, 2}; }
  void CalculerMaillage() override;

  // The path of a record.
  static t_polygone_3d CalculerPolygoneRail(const t_param_ancrage_induit& p_param);
  // k points evenly spaced in developed length (all at the start below 2).
  static std::vector<t_vect3> ReechantillonnerChemin(const t_polygone_3d& p_chemin, int p_k);
  // The point at developed distance d; beyond either end along the end
  // segment when extrapolating, else at the end.
  static t_vect3 PointADistance(const t_polygone_3d& p_chemin, float p_d, bool p_extrapoler);

 private:
  void AjouterAncragesChemin(const t_polygone_3d& p_chemin, int p_k, const std::string& p_nom, float p_traveler);

  std::unique_ptr<t_pRail> f_pRail;
};
