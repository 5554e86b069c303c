#pragma once
// The design variables' view of one sail: what the sail object answers
// itself (file, sheet, mould area, corner triangle, seams of its plans by
// kind and their totals, string-sail scripts, outline curves and control
// sections, slices, flat edges and corner angles, material groups, panel
// descriptions, the broadseam splines of its horizontal flat plan). Borrows
// the sail:
// it must not outlive it. One view per sail keeps one address, by which
// the variables know the sail their broadseam values belong to.

#include "settings/variables/InterfaceVariablesVoile.h"

class t_VoileSk;
class t_arbre_zones;

class t_variablesVoileSk final : public t_voileVariables {
 public:
  explicit t_variablesVoileSk(t_VoileSk& p_voile) : f_voile(p_voile) {}

  std::string Filename() override;
  t_proprietesVariables Proprietes() override;
  // No value while the sail has no mould.
  std::optional<float> SuperficieMoule() override;
  // The total area of the sail's panel descriptions.
  std::optional<float> SurfacePanneaux() override;
  // The sail's flat corner angle as it gives it (-1 when not measured).
  std::optional<float> AngleCoin(t_coinVariables p_coin) override;
  // The plan's whole tree, layers included; no value without the plan or
  // its tree.
  std::optional<float> LongueurTotaleCoutures(t_planVariables p_plan, bool p_seams, bool p_zoneSeams) override;
  // The seams of the plan's root zone; none without the plan or its tree.
  int NbCoutures(t_planVariables p_plan, t_genresCoutureVariables p_genres) override;
  std::optional<t_coutureVariables> Couture(t_planVariables p_plan, t_genresCoutureVariables p_genres,
                                            int p_indice) override;
  // No value without a shape definition, as below.
  std::optional<t_coinsVoileVariables> Coins() override;
  // The sail's material groups, completed with the groups in use.
  std::optional<std::vector<t_groupeTissuVariables>> GroupesTissu() override;
  std::optional<std::pair<std::int32_t, float>> NbEtSurfaceTissu(const std::string& p_nom) override;
  // The string-sail scripts of the cosmetic plan's tree; no value without
  // the tree, none for a position past its scripts.
  std::optional<std::int32_t> NbScriptsStringSail() override;
  std::optional<t_scriptStringSailVariables> ScriptStringSail(int p_indice) override;
  // Their output values, over the tree's real fibre paths.
  void CalculerSortiesStringSail() override;
  int NbTranches() override;
  // The sail's flat edges and their depth polylines (computed at the first
  // read); null outside the list.
  const t_polygone_2d* BordAPlat(t_bordAPlatVariables p_bord) override;
  const t_polygone_2d* PolyCreux(t_bordAPlatVariables p_bord, int p_tranche) override;
  // Seam p_tranche of the zone tree of the sail's horizontal flat plan
  // before broadseaming (computed at the first read, as the flat data);
  // null without mould, plan or that seam, and with seams in pairs.
  const t_Spline* SplinePince(int p_tranche) override;
  const t_courbe* CourbeContour(t_bordContourVariables p_bord, bool p_devers) override;
  int NbSections() override;
  std::optional<t_sectionVariables> Section(int p_indice) override;

 private:
  t_arbre_zones* racine(t_planVariables p_plan) const;

  t_VoileSk& f_voile;
};
