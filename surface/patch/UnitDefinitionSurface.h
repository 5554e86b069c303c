#pragma once
// The small containers with which a mould surface is described and queried:
// polylines whose points know where they lie on the surface, the control-
// point curves of a Hermite surface, and the two surface definitions (the
// input from which the surface builder makes a surface).
//
// Ownership: a Hermite definition owns its curves, a curve owns its control
// points (held by value). A Coons definition owns only the profiles handed
// to it as std::unique_ptr; the others (the outline's and the sections'
// curves) belong to their creator, who keeps them alive as long as the
// definition. The parent is the sail that owns the definition, not owned.

#include "geometry/vectors/Kv_decla.h"
#include "geometry/polylines3d/kv_polygones3d.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class t_courbe;
class t_elt3d_complexe;
class t_interfaceVoile;

// Points per outline edge of the Coons definitions the surface builder
// makes, and of a Coons definition made by hand until it is set.
inline constexpr int kPrecisionContour3dCoons = 150;

// An outline edge needs two points at least (its ends); throws
// std::invalid_argument for fewer.
int precisionContour3dValide(int p_v);

// A point of the surface: position, patch parameters and patch index.
struct t_bicubicSurfPoint {
  t_vect3 coord;
  float s = 0.0f;
  float t = 0.0f;
  std::int32_t indice = 0;
};

// A 3D polyline whose every point also carries its s, t and patch index,
// in three lists kept parallel to the points by the operations below (the
// point-list operations inherited from t_polygone_3d change the points
// alone). Copying copies all four.
class t_polygone_3d_bicubic_surf : public t_polygone_3d {
 public:
  t_polygone_3d_bicubic_surf() = default;
  t_polygone_3d_bicubic_surf(const t_polygone_3d_bicubic_surf& p_source) = default;  // copie
  t_polygone_3d_bicubic_surf& operator=(const t_polygone_3d_bicubic_surf& p_source) = default;

  // These two stand in for the point list's own: the point alone is still
  // read by operator[] and written through a t_polygone_3d reference.
  // Sets point, s, t and patch index at p_indice; each list appends when the
  // index is past its end. std::out_of_range for a negative index (nothing
  // changed).
  void SET_element(int p_indice, const t_bicubicSurfPoint& p_point);
  // std::out_of_range when p_indice is outside the point list or any of the
  // three lists.
  t_bicubicSurfPoint GET_element(int p_indice) const;

  const t_liste_reels& s() const { return f_s; }
  const t_liste_reels& t() const { return f_t; }
  const t_liste_indice& indicesPatch() const { return f_indicesPatch; }

 private:
  t_liste_reels f_s;
  t_liste_reels f_t;
  t_liste_indice f_indicesPatch;
};

// One control point of a Hermite surface.
struct t_point_controle_surface_hermite {
  t_vect3 coord;
  std::array<t_vect3, 8> tangente{};
  std::array<bool, 8> tangente_utilisee{};
  bool coord_modifie = false;
  std::array<bool, 8> tangente_modifiee{};
};

// One curve of Hermite control points, held by value. Copying copies every
// record.
class t_courbe_patch {
 public:
  int Count() const { return static_cast<int>(f_points.size()); }
  // A copy of record p_indice; std::out_of_range outside the list.
  t_point_controle_surface_hermite GET_element(int p_indice) const;
  // Overwrites record p_indice, or appends past the last one;
  // std::out_of_range for a negative index.
  void SET_element(int p_indice, const t_point_controle_surface_hermite& p_point);
  // std::out_of_range outside the list.
  void supprimer_element(int p_indice);
  void vider() { f_points.clear(); }

 private:
  std::vector<t_point_controle_surface_hermite> f_points;
};

// Base of the surface definitions.
class t_definition_surface {
 public:
  t_definition_surface() = default;
  t_definition_surface(const t_definition_surface&) = delete;
  t_definition_surface& operator=(const t_definition_surface&) = delete;
  virtual ~t_definition_surface() = default;

  t_interfaceVoile* parent() const { return f_parent; }
  void setParent(t_interfaceVoile* p_parent) { f_parent = p_parent; }

 protected:
  t_interfaceVoile* f_parent = nullptr;  // not owned
};

// The control-point curves of a Hermite surface.
class t_definition_surface_hermite : public t_definition_surface {
 public:
  t_definition_surface_hermite() = default;
  ~t_definition_surface_hermite() override { vider(); }

  // 50 at creation; at least 2 (std::invalid_argument).
  int precisionContour3d() const { return f_precisionContour3d; }
  void setPrecisionContour3d(int p_v) { f_precisionContour3d = precisionContour3dValide(p_v); }

  int count() const { return static_cast<int>(f_courbe_patch_list.size()); }
  // Curve p_indice, still owned here; std::out_of_range outside the list.
  t_courbe_patch& GetCourbe_patch(int p_indice) const;
  // Appends past the last curve; otherwise frees the curve at p_indice and
  // puts this one there. std::out_of_range for a negative index,
  // std::invalid_argument for a null curve.
  void SetCourbe_patch(int p_indice, std::unique_ptr<t_courbe_patch> p_courbe);
  // std::out_of_range outside the list.
  void supprimer_element(int p_indice);
  // Frees every curve, the last first.
  void vider();
  // A new group: per control point j of curve i, a mesh "Curve<i>_Node<j>"
  // in red of the point and one segment to the tip of each tangent in use.
  std::unique_ptr<t_elt3d_complexe> GetCopieMaillage3D() const;

 private:
  int f_precisionContour3d = 50;
  std::vector<std::unique_ptr<t_courbe_patch>> f_courbe_patch_list;
};

// Horizontal and vertical profile curves of a Coons surface, with the two
// profile modes and the overlap widths on the leech and the luff.
class t_definition_surface_coons : public t_definition_surface {
 public:
  t_definition_surface_coons();
  ~t_definition_surface_coons() override;

  // Points per outline edge: kPrecisionContour3dCoons at creation; at least
  // 2 (std::invalid_argument), or the outline would be a single point.
  int precisionContour3d() const { return f_precisionContour3d; }
  void setPrecisionContour3d(int p_v) { f_precisionContour3d = precisionContour3dValide(p_v); }
  bool Mode_Profil_Sur_Corne() const { return f_Mode_Profil_Sur_Corne; }
  void setMode_Profil_Sur_Corne(bool p_v) { f_Mode_Profil_Sur_Corne = p_v; }
  bool Mode_Profil_Sur_Bordure() const { return f_Mode_Profil_Sur_Bordure; }
  void setMode_Profil_Sur_Bordure(bool p_v) { f_Mode_Profil_Sur_Bordure = p_v; }
  float ValeurRecouvrementChute() const { return f_ValeurRecouvrementChute; }
  void setValeurRecouvrementChute(float p_v) { f_ValeurRecouvrementChute = p_v; }
  float ValeurRecouvrementGuindant() const { return f_ValeurRecouvrementGuindant; }
  void setValeurRecouvrementGuindant(float p_v) { f_ValeurRecouvrementGuindant = p_v; }

  // Appends a profile the definition owns and frees with itself.
  void Ajouter_element_horiz(std::unique_ptr<t_courbe> p_courbe);
  void Ajouter_element_vert(std::unique_ptr<t_courbe> p_courbe);
  // Appends a profile that stays its creator's (not freed here).
  void Ajouter_element_horiz(t_courbe& p_courbe);
  void Ajouter_element_vert(t_courbe& p_courbe);
  int nbProfile_horizontaux() const { return static_cast<int>(f_horiz_courbe_patch_list.size()); }
  int nbProfile_verticaux() const { return static_cast<int>(f_vert_courbe_patch_list.size()); }
  // std::out_of_range outside the list.
  t_courbe& GetProfile_horizontal(int p_indice) const;
  t_courbe& GetProfile_vertical(int p_indice) const;
  // Whether the definition frees profile p_indice; std::out_of_range outside.
  bool horizontalPossede(int p_indice) const { return f_horiz_courbe_patch_list_destroy.GET_element(p_indice); }
  bool verticalPossede(int p_indice) const { return f_vert_courbe_patch_list_destroy.GET_element(p_indice); }
  // No display of a Coons definition: always null.
  std::unique_ptr<t_elt3d_complexe> GetCopieMaillage3D() const;

 private:
  int f_precisionContour3d = kPrecisionContour3dCoons;
  std::vector<t_courbe*> f_horiz_courbe_patch_list;  // every profile, owned or not
  std::vector<t_courbe*> f_vert_courbe_patch_list;
  t_liste_Boolean f_horiz_courbe_patch_list_destroy;
  t_liste_Boolean f_vert_courbe_patch_list_destroy;
  std::vector<std::unique_ptr<t_courbe>> f_possedees;  // the owned ones
  bool f_Mode_Profil_Sur_Corne = false;
  bool f_Mode_Profil_Sur_Bordure = false;
  float f_ValeurRecouvrementChute = 0.0f;
  float f_ValeurRecouvrementGuindant = 0.0f;
};
