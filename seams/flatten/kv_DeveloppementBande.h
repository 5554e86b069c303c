#pragma once
// The flattening as the luff sleeve asks for it (surface/ports): a strip of
// seam lines becomes a flattening mesh, its display mesh, and its first
// developed flat panel. The flat panel goes back through the port's panel
// interface (t_panneauPlatDeveloppe), which moves points by the given
// amounts: the flat panel's own Translation takes the amounts away.

#include "seams/flatten/kv_Mizaplat.h"
#include "surface/ports/InterfaceDeveloppement.h"

#include <memory>
#include <string>

// A developed flat panel seen through the sleeve's port; owns its panel.
class t_panneauPlatDeveloppe : public t_interfacePanneauPlat {
 public:
  // Not null: std::invalid_argument.
  explicit t_panneauPlatDeveloppe(std::unique_ptr<t_ImageBase> p_laize);
  std::unique_ptr<t_interfacePanneauPlat> copie() const override;
  // Moves every point (and text) by (p_x, p_y).
  void Translation(float p_x, float p_y) override { f_laize->Translation(-p_x, -p_y); }
  // Every point of the panel, in order.
  int Count() const override { return f_laize->Count(); }
  t_vect2 point(int p_i) const override { return f_laize->get_XY(p_i); }
  void set_X(int p_i, float p_valeur) override { f_laize->set_X(p_i, p_valeur); }
  void set_Y(int p_i, float p_valeur) override { f_laize->set_Y(p_i, p_valeur); }
  std::string identificateur() const override { return f_laize->identificateur(); }
  void set_identificateur(const std::string& p_nom) override { f_laize->Setidentificateur(p_nom); }

  const t_ImageBase& laize() const { return *f_laize; }
  t_ImageBase& laize() { return *f_laize; }

 private:
  std::unique_ptr<t_ImageBase> f_laize;
};

// The flattening that the sail hands to its luff sleeve.
class t_developpementBande : public t_interfaceDeveloppement {
 public:
  // A display mesh of the strip: its nodes, one row per seam line and the
  // facets between successive lines.
  std::unique_ptr<t_3dFilaire> exporterMaillage(const t_bandeADevelopper& p_bande) override;
  // The strip developed with the angle threshold: a copy of its first flat
  // panel, null when it gives none. A strip that is no mesh to develop
  // (lines of unequal length or of fewer than two nodes, zones past the
  // lines) throws std::invalid_argument.
  std::unique_ptr<t_interfacePanneauPlat> developper(const t_bandeADevelopper& p_bande, float p_seuilAngle) override;
};

// The flattening mesh of a strip: each line's nodes as seam nodes, one
// seam line per line (references of the nodes' type and mode), the strip's
// zone counts.
std::unique_ptr<t_3dAdevelopper> maillageDeBande(const t_bandeADevelopper& p_bande);
