#pragma once
// The sail cloth of the structural model: every panel of the seams plan
// developed flat, its outline rebuilt from the lines that bound it, its
// inside filled with a grid, meshed by the external triangulator and every
// triangle turned into a membrane triangle on the sail's structural points,
// with its flat edge lengths, the angle of its first edge against the
// panel's x axis and its fabric. In mode 1 the triangles under patches get
// reinforcement triangles of the patch fabric.

#include "sail/structure/kv_exportStructureVoile.h"

#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/polylines3d/kv_polygones3d.h"
#include "geometry/polylists/kv_polygonesListes.h"
#include "scene/elements/UnitCSTFile.h"

#include <optional>
#include <vector>

#include <filesystem>
#include <string>

class t_arbre_zones;

// A panel's rebuilt outline (closed) and inner traces with their
// references: point k of a reference list holds (line kind, point number
// in the point index) of point k of its line.
struct t_panneauReconstruit {
  t_polygone_2d contour;
  t_polygone_2d refsContour;
  t_liste_polygone_2d traces;
  t_liste_polygone_2d refsTraces;
};

// What one panel gathers while its triangles are made: the points of its
// grid, then the points made for vertices the triangulator added (those
// also in p_pointsAjoutes with their export numbers).
struct t_pointsPanneau {
  std::vector<t_CST_PTS*> points;
  std::vector<t_CST_PTS*> pointsAjoutes;
  std::vector<int> numerosExport;
};

// Membrane triangles of every panel of the tree: a split zone its first
// branch then its second, a leaf its panels in order (layers are not
// visited). A panel whose outline cannot be rebuilt, whose outline names a
// point the index lacks or whose development has no usable triangle is
// reported as zone + "-" + panel + ":" + the error and left out whole.
void TriangulerPanneaux(t_arbre_zones& p_zone, t_exportStructureVoile& p_export);

// One panel from its rebuilt outline on: grid, triangulator (in
// p_dossier), structural points and membrane triangles of source "Panel " +
// p_identifiant, p_tissu the panel's fabric. A reference naming no point
// of the index, or a development without usable triangle, leaves the
// panel out whole with the message p_zone + "-" + p_panneau + ":" + error;
// false then, and when the triangulator fails (it says so itself).
bool TriangulerPanneauReconstruit(t_panneauReconstruit& p_entree, const t_polygone_2d& p_polyDev,
                                  const t_polygone_3d& p_polyDev3D, t_CST_TIS* p_tissu,
                                  const std::string& p_zone, int p_panneau, const std::string& p_identifiant,
                                  const std::filesystem::path& p_dossier, t_exportStructureVoile& p_export);

// The grid step of a panel: (min(width, height) / 20 + l) / 2 of the
// outline's frame, l the mesh step.
float PasGrillePanneau(const t_polygone_2d& p_contour, float p_pas);

// The first point of the development triangle (points 3k, 3k + 1, 3k + 2)
// that holds p_Q (the first such in order), else of the one nearest to it
// by its sides, flat triangles left aside; -1 when none can be used.
int TriangleDeveloppe(const t_vect2& p_Q, const t_polygone_2d& p_polyDev, int p_nbPoints);

// The development's usable triangles filed by place, so that a point meets
// the few triangles near it: triangle() gives what TriangleDeveloppe gives
// for the same development, point by point. Built once for many points (its
// cost is a pass over the triangles); keeps a reference to p_polyDev, which
// must outlive it unchanged. A development with a coordinate that is not a
// finite number is searched triangle by triangle, as TriangleDeveloppe does.
class t_indexDeveloppe {
 public:
  t_indexDeveloppe(const t_polygone_2d& p_polyDev, int p_nbPoints);
  int triangle(const t_vect2& p_Q) const;

 private:
  int contenant(const t_vect2& p_Q, int cx, int cy) const;
  int plusProche(const t_vect2& p_Q, int cx, int cy) const;

  const t_polygone_2d& f_dev;
  int f_n = 0;               // points of the development taken
  bool f_lineaire = true;    // no grid: every triangle is tried
  double f_x0 = 0, f_y0 = 0;  // the grid's corner
  double f_pas = 1;           // a cell's side
  int f_nx = 0, f_ny = 0;
  double f_marge = 0;  // rounding slack of the distances, in length
  std::vector<int> f_debuts;     // per cell, its first entry in f_triangles
  std::vector<int> f_triangles;  // first points of the triangles, cell after cell
};

// The 3D position on the sail of point p_Q of a developed panel, read in
// the development triangle that holds it (or the nearest usable one); none
// when no triangle of the development can be used.
std::optional<t_vect3> Point3dDepuisDeveloppe(const t_vect2& p_Q, const t_polygone_2d& p_polyDev,
                                              const t_polygone_3d& p_polyDev3D);
// The same through the development's index (built on p_polyDev with
// p_polyDev3D.Count()).
std::optional<t_vect3> Point3dDepuisDeveloppe(const t_vect2& p_Q, const t_indexDeveloppe& p_index,
                                              const t_polygone_2d& p_polyDev, const t_polygone_3d& p_polyDev3D);

// The structural point for point p_Q of the developed panel: the model's
// point within 1e-5 of its place when there is one, else a new interior
// point. Listed in the panel's points, and with the export number when
// p_numeroExport >= 0. Null, nothing changed, when the development gives
// no position.
t_CST_PTS* PointCSTDepuisDeveloppe(const t_vect2& p_Q, int p_numeroExport, const t_polygone_2d& p_polyDev,
                                   const t_polygone_3d& p_polyDev3D, t_pointsPanneau& p_panneau,
                                   t_exportStructureVoile& p_export);

// The angle of the side P1 P2 against the x axis, signed by the side of
// P1 P2 on which P3 lies.
float AngleTriangleAxeX(const t_vect2& p_P1, const t_vect2& p_P2, const t_vect2& p_P3);

// The fabric of the first patch outline that holds the triangle (the
// model's fabric of that patch's name), else p_defaut.
t_CST_TIS* TissuTriangle(const t_CST_T3L& p_triangle, const t_exportStructureVoile& p_export,
                         t_CST_TIS* p_defaut);

// The fabrics and grain directions of every patch outline that holds the
// triangle and whose fabric the model has, appended in outline order.
void TissusRenfortTriangle(const t_CST_T3L& p_triangle, const t_exportStructureVoile& p_export,
                           t_liste_vect3& p_directions, std::vector<t_CST_TIS*>& p_tissus);

// The signed angle from side P1 P2 to the grain direction p_g, in the
// triangle's plane, positive towards P3.
float AngleDroitFilTriangle(const t_vect3& p_P1, const t_vect3& p_P2, const t_vect3& p_P3, const t_vect3& p_g);

// Mode 1, after all panels: one reinforcement triangle per membrane
// triangle and patch fabric over it, appended to the model.
void AjouterTrianglesRenfort(t_exportStructureVoile& p_export);
