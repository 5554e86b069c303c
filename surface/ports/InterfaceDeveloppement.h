#pragma once
// What the luff sleeve asks of the flattening and of the flat panels it
// gives back, and of the meshes that collect marking points. The flat
// panel (panels/) and the flattening (seams/) stand beside or above this
// folder: they implement these later; tests use fakes.

#include "geometry/vectors/Kv_decla.h"
#include "geometry/polylines3d/kv_polygones3d.h"

#include <memory>
#include <string>
#include <vector>

class t_3dFilaire;

// A developed flat panel: its outline points, in order.
class t_interfacePanneauPlat {
 public:
  virtual ~t_interfacePanneauPlat() = default;
  // A deep copy of the same kind.
  virtual std::unique_ptr<t_interfacePanneauPlat> copie() const = 0;
  // Moves every point by (p_x, p_y).
  virtual void Translation(float p_x, float p_y) = 0;
  virtual int Count() const = 0;
  // std::out_of_range outside the points, as the two writers.
  virtual t_vect2 point(int p_i) const = 0;
  virtual void set_X(int p_i, float p_valeur) = 0;
  virtual void set_Y(int p_i, float p_valeur) = 0;
  // The panel's name (f_identificateur).
  virtual std::string identificateur() const = 0;
  virtual void set_identificateur(const std::string& p_nom) = 0;
};

// A node of a seam line of a strip to develop, with its reference kind and
// mode as the flattening reads them.
struct t_noeudADevelopper {
  t_vect3 point;
  int tipe = 1;
  int mode = 1;
};

// A strip to develop: its seam lines in order (facets join each line to
// the next) and its zone information.
struct t_bandeADevelopper {
  std::vector<std::vector<t_noeudADevelopper>> lignes;
  std::vector<int> infozones;
};

class t_interfaceDeveloppement {
 public:
  virtual ~t_interfaceDeveloppement() = default;
  // A new display mesh of the strip: its nodes and the facets between
  // successive seam lines.
  virtual std::unique_ptr<t_3dFilaire> exporterMaillage(const t_bandeADevelopper& p_bande) = 0;
  // The strip developed flat with the angle threshold (radians): the first
  // flat panel, null when the development gives none.
  virtual std::unique_ptr<t_interfacePanneauPlat> developper(const t_bandeADevelopper& p_bande,
                                                             float p_seuilAngle) = 0;
};

// A node reference of an internal line: the node's number as the mesh gave
// it, its kind and mode, and the fibre offsets before and after.
struct t_refNoeudInterne {
  int numero = 0;
  int tipe = 3;
  int mode = 1;
  float ecartFibreAv = 0.0f;
  float ecartFibreAp = 0.0f;
};

// One mesh to develop, or a list of them (each call then goes to every mesh
// of the list), as far as marking points go.
class t_interfaceMaillageADevelopper {
 public:
  virtual ~t_interfaceMaillageADevelopper() = default;
  // An internal node with the surface normal there; its number.
  virtual int Ajouter_Noeud_interne(const t_vect3& p_point, const t_vect3& p_normale) = 0;
  // An internal line through the referenced nodes.
  virtual void Ajouter_Maille_interne(const std::vector<t_refNoeudInterne>& p_noeuds, const std::string& p_calque,
                                      const t_coulRGB& p_couleur, float p_largeur, float p_prolongation) = 0;
  // A marking line along the polygon with the normal at its first point.
  virtual void Ajouter_MailleMarquage(const t_polygone_3d& p_polygone, const t_vect3& p_normale,
                                      const std::string& p_nom, bool p_IncludeDetailMark) = 0;
};
