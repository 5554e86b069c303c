#pragma once
// The sail object as its gauge reads it: the outline and corner triangle of
// its shape definition, the leech positions of the battens of its batten
// plan's root zone, its mould's area, and a working cutting plan of panels
// made on the sail, whose zone tree its geodesics run on.

#include "sail/gaugeview/VoileGauge.h"

class t_VoileSk;

class t_voileGaugeSk : public t_voileGauge {
 public:
  // The sail must outlive this view and have a shape definition
  // (ErreurVoile otherwise).
  explicit t_voileGaugeSk(t_VoileSk& p_voile);

  t_vect3 Pt_Guindant_a(float p_t) const override;
  t_vect3 Pt_Chute_a(float p_t) const override;
  t_polygone_3d Polygone_guindant() const override;
  t_polygone_3d Polygone_chute() const override;
  t_polygone_3d Polygone_bordure() const override;
  t_polygone_3d Polygone_corne() const override;
  t_triangle triangle() const override;
  std::vector<float> positionsChuteLattes() const override;
  // 0 while the sail has no mould.
  float superficie() const override;
  std::unique_ptr<t_planTravailGauge> creerPlanTravail() const override;
  t_polygone_3d contourMoule() const override;
  std::unique_ptr<t_polygone_3d> trancheMoule(const t_vect3& p_a, const t_vect3& p_b,
                                              const t_vect3& p_dir) const override;
  bool surMoule(const t_vect3& p_point, const t_vect3& p_dir) const override;

 private:
  t_VoileSk& f_voile;
};
