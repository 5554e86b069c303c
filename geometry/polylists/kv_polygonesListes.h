#pragma once
// Owned lists of polylines (panel outlines with their traces, the seams of a
// zone, the slices of a surface, the layers of a cutting file) and lists of
// those lists.
//
// Each list owns its items through std::unique_ptr: an item handed to
// SET_element, SET_polygone, Ajouter or ajouter belongs to the list from then
// on, and removing it (supprimer, vider, replacement, destruction of the
// list) frees it; only viderSansDetruire, RetirerElementSansDetruire and
// retirer hand items back to the caller instead. Items are never null: a null item is refused with
// std::invalid_argument. Indices run from 0; the checked accessors throw
// std::out_of_range outside the list.
//
// Copying a list copies every item deeply and in order (a polyline with its
// class's copy, so copied polylines start with invalid caches; a list of
// lists copies each inner list). A copy costs one allocation per polyline.

#include "geometry/vectors/Kv_decla.h"
#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/polylines3d/kv_polygones3d.h"
#include "geometry/text/ResultatLecture.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What the XYZ reader made of a file. A refused file leaves the list as it
// was.
// position is the line (from 1) where the file was refused.
struct [[nodiscard]] t_lectureXYZ : t_resultatLecture {
  int polylignes = 0;  // polylines appended
};

// List of owned 2D polylines.
class t_liste_polygone_2d : public kv_detail::ListeListes<t_polygone_2d> {
 public:
  t_liste_polygone_2d() = default;  // create
  t_liste_polygone_2d(const t_liste_polygone_2d&) = default;  // copie (deep)
  t_liste_polygone_2d(t_liste_polygone_2d&&) noexcept = default;
  t_liste_polygone_2d& operator=(const t_liste_polygone_2d&) = default;  // deep
  t_liste_polygone_2d& operator=(t_liste_polygone_2d&&) noexcept = default;
  virtual ~t_liste_polygone_2d() = default;

  // Makes this list hold copies of the source's polylines, reusing the
  // polylines it already has: extra ones at the end are freed, missing ones
  // appended empty, then polyline i takes over the source's polyline i with
  // transfererFrom (points and cached measures with their flags).
  virtual void CopyFrom(const t_liste_polygone_2d& p_source);

  // Takes ownership of p_poly (not null) and appends it; returns its index.
  int Ajouter(std::unique_ptr<t_polygone_2d> p_poly) { return ajouterListe(std::move(p_poly)); }
  t_polygone_2d& GET_element(int i) { return liste(i); }
  const t_polygone_2d& GET_element(int i) const { return liste(i); }
  // Past the last index appends p_poly; otherwise frees polyline i and puts
  // p_poly in its place.
  void SET_element(int i, std::unique_ptr<t_polygone_2d> p_poly);
  void supprimer(int p_indice) { supprimerListe(p_indice); }
  using ListeListes::vider;
  // Empties the list without freeing the polylines: they are handed back to
  // the caller, in list order.
  [[nodiscard]] std::vector<std::unique_ptr<t_polygone_2d>> viderSansDetruire();
  // Takes polyline p_indice out of the list without freeing it and hands it
  // back. Throws std::out_of_range outside the list.
  [[nodiscard]] std::unique_ptr<t_polygone_2d> RetirerElementSansDetruire(int p_indice);
  // Takes out the first item that is p_elem itself (the same object) and
  // hands it back; null, the list unchanged, when p_elem is not in it.
  [[nodiscard]] std::unique_ptr<t_polygone_2d> RetirerElementSansDetruire(const t_polygone_2d& p_elem);
  // Same as RetirerElementSansDetruire(p_indice).
  [[nodiscard]] std::unique_ptr<t_polygone_2d> retirer(int p_indice) { return RetirerElementSansDetruire(p_indice); }

  // Appends a copy of every polyline of the argument, in order (the list
  // itself may be the argument: its polylines are then doubled).
  void concatener(const t_liste_polygone_2d& p_liste_polygone_2d);
  // t_polygone_2d::discretiser on every polyline (same errors; the polylines
  // before the one that refuses are already split).
  void discretiser(float p_longueur_max);
  // t_polygone_2d::OptimiserNombrePts on every polyline, without a list of
  // values to keep in step.
  void OptimiserNombrePts(float p_seuilDistance, float p_seuilAngle);

  // ---- Whole-list queries
  // Sum of the numbers of points (0 when empty).
  int ReturnTotalNumberOfPoints() const;
  // The polyline with the most points, the first on ties; -1 when empty.
  int IndicePolyAvecLePlusDePoints() const;
  // Same number of polylines and each pair similar within p_seuil.
  bool IsSimilar(const t_liste_polygone_2d& p_listePolyCompare, float p_seuil) const;
  // Scale of every polyline.
  void Scale(const t_vect2& p_scaleFactor);
  // Common frame of the polylines that have points; all zeros when none has.
  t_cadre cadre() const;
  // Whether p_M lies inside one of the polygons (those with a point, and,
  // when p_listePolyToTest is given, whose value there is true; a filter
  // shorter than the list leaves the rest untested).
  bool est_interieur(const t_vect2& p_M, const t_liste_Boolean* p_listePolyToTest) const;
  // The polyline and its point nearest to p_Point; both -1 when no
  // polyline has a point.
  void RetournePolyEtPtPlusProche(const t_vect2& p_Point, int& p_idPoly, int& p_idPt) const;
  // The polyline whose leftmost point lies farthest to the left; -1 when no
  // polyline has a point.
  int RetournePolyPlusAGauche() const;

  // ---- Files (kv_polygonesFichiers.cpp)
  // Writers replace the file safely and throw std::invalid_argument, nothing
  // written, for a coordinate that is not finite, std::runtime_error when
  // the file cannot be written. Numbers have "." as decimal point; lines end
  // with CR LF; the text is ASCII.

  // XYZ point file: per polyline one "x<TAB>y<TAB>0.0" line per point (8
  // decimals), then two empty lines.
  void SaveToXYZFile(const std::filesystem::path& p_filename) const;
  // Appends "#Nb element", the number of polylines, then the lines of the
  // XYZ file. p_version is accepted for callers and not written.
  void SaveToStringList(std::vector<std::string>& p_stringlist, std::string_view p_version) const;
  // Appends the polylines of an XYZ point file (the list is not emptied
  // first): each run of point lines, between empty lines (blank and control
  // characters trimmed), is one polyline. A point line holds x and y
  // separated by a tab, then optionally a z that is not used (anything after
  // a third tab is ignored). A line whose x or y is missing or is no number
  // refuses the whole file, naming the line. Throws std::runtime_error when
  // the file cannot be read.
  t_lectureXYZ LoadFromXYZFile(const std::filesystem::path& p_filename);
  // The same on the file's bytes (a byte-order mark selects the encoding).
  t_lectureXYZ LoadFromXYZ(std::string_view p_octets);
  // Minimal DXF file: one POLYLINE per polyline on layer "test<i>", its
  // vertices on layer "test", x and y with 6 decimals, z 0; an empty
  // polyline is left out (i still counts it).
  void EcrireDansFichierDXF(const std::filesystem::path& p_nomFichier) const;
};

// List of owned 3D polylines.
class t_liste_polygone_3d : public kv_detail::ListeListes<t_polygone_3d> {
 public:
  t_liste_polygone_3d() = default;  // create
  t_liste_polygone_3d(const t_liste_polygone_3d&) = default;  // copie (deep)
  t_liste_polygone_3d(t_liste_polygone_3d&&) noexcept = default;
  t_liste_polygone_3d& operator=(const t_liste_polygone_3d&) = default;  // deep
  t_liste_polygone_3d& operator=(t_liste_polygone_3d&&) noexcept = default;
  virtual ~t_liste_polygone_3d() = default;

  t_polygone_3d& GET_element(int i) { return liste(i); }
  const t_polygone_3d& GET_element(int i) const { return liste(i); }
  // Past the last index appends p_poly; otherwise frees polyline i and puts
  // p_poly in its place.
  void SET_element(int i, std::unique_ptr<t_polygone_3d> p_poly);
  void supprimer(int p_indice) { supprimerListe(p_indice); }
  using ListeListes::vider;
  // Empties the list without freeing the polylines: they are handed back to
  // the caller, in list order.
  std::vector<std::unique_ptr<t_polygone_3d>> viderSansDetruire();
  // LimiterPolyALimite of each polyline, from the last down to the second,
  // by each polyline before it, from the nearest down to the first.
  void LimiterPolygones(float p_seuil);
  // LimiterPolyALimite of each polyline by each polyline of p_limite, in
  // list order.
  void LimiterPolygones(const t_liste_polygone_3d& p_limite, float p_seuil);
  // Takes ownership of p_poly (not null) and appends it; returns its index.
  int ajouter(std::unique_ptr<t_polygone_3d> p_poly) { return ajouterListe(std::move(p_poly)); }
  // Common box of all polylines, from min (1e10, 1e10, 1e10) and max
  // (-1e10, -1e10, -1e10), which an empty list leaves.
  void GetCadre(t_vect3& p_min, t_vect3& p_max) const;

  // ---- Files (kv_polygonesFichiers.cpp), as the 2D list's.

  // XYZ point file: per polyline one "x<TAB>y<TAB>z" line per point (8
  // decimals), then one empty line.
  void SaveToXYZFile(const std::filesystem::path& p_filename) const;
  // Minimal DXF file of 3D polylines: one POLYLINE per polyline on layer
  // "test<i>", its vertices on layer "test", coordinates with 6 decimals;
  // an empty polyline is left out (i still counts it).
  void EcrireDansFichierDXF(const std::filesystem::path& p_nomFichier) const;
  // DXF 2005 file (qb_dxf2005.h): one 3D polyline entity per polyline, on
  // layer "0", in the model space; the entities hold copies of the points,
  // so the list is left as it was. Errors: those of
  // t_fichierDxf2005::SaveToDXFFile.
  void SaveToDXFFile(const std::filesystem::path& p_filename) const;
};

// List of owned lists of 2D polylines.
class t_liste_liste_polygone_2d : public kv_detail::ListeListes<t_liste_polygone_2d> {
 public:
  t_liste_liste_polygone_2d() = default;  // create
  t_liste_liste_polygone_2d(const t_liste_liste_polygone_2d&) = default;  // copie (deep)
  t_liste_liste_polygone_2d(t_liste_liste_polygone_2d&&) noexcept = default;
  t_liste_liste_polygone_2d& operator=(const t_liste_liste_polygone_2d&) = default;  // deep
  t_liste_liste_polygone_2d& operator=(t_liste_liste_polygone_2d&&) noexcept = default;
  virtual ~t_liste_liste_polygone_2d() = default;

  // Appends the list itself; the list of lists owns it.
  void ajouter(std::unique_ptr<t_liste_polygone_2d> p_liste) { ajouterListe(std::move(p_liste)); }
  t_liste_polygone_2d& GET_element(int i) { return liste(i); }
  const t_liste_polygone_2d& GET_element(int i) const { return liste(i); }
  // Polyline j of list i.
  t_polygone_2d& GET_polygone(int i, int j) { return liste(i).GET_element(j); }
  const t_polygone_2d& GET_polygone(int i, int j) const { return liste(i).GET_element(j); }
  // SET_element(j, p_poly) on list i (which must exist).
  void SET_polygone(int i, int j, std::unique_ptr<t_polygone_2d> p_poly) {
    liste(i).SET_element(j, std::move(p_poly));
  }
  void supprimer(int p_indice) { supprimerListe(p_indice); }
  using ListeListes::vider;
};

// List of owned lists of 3D polylines.
class t_liste_liste_polygone_3d : public kv_detail::ListeListes<t_liste_polygone_3d> {
 public:
  t_liste_liste_polygone_3d() = default;  // create
  t_liste_liste_polygone_3d(const t_liste_liste_polygone_3d&) = default;  // copie (deep)
  t_liste_liste_polygone_3d(t_liste_liste_polygone_3d&&) noexcept = default;
  t_liste_liste_polygone_3d& operator=(const t_liste_liste_polygone_3d&) = default;  // deep
  t_liste_liste_polygone_3d& operator=(t_liste_liste_polygone_3d&&) noexcept = default;
  virtual ~t_liste_liste_polygone_3d() = default;

  // Appends the list itself; the list of lists owns it.
  void ajouter(std::unique_ptr<t_liste_polygone_3d> p_liste) { ajouterListe(std::move(p_liste)); }
  t_liste_polygone_3d& GET_element(int i) { return liste(i); }
  const t_liste_polygone_3d& GET_element(int i) const { return liste(i); }
  // Polyline j of list i.
  t_polygone_3d& GET_polygone(int i, int j) { return liste(i).GET_element(j); }
  const t_polygone_3d& GET_polygone(int i, int j) const { return liste(i).GET_element(j); }
  // SET_element(j, p_poly) on list i (which must exist).
  void SET_polygone(int i, int j, std::unique_ptr<t_polygone_3d> p_poly) {
    liste(i).SET_element(j, std::move(p_poly));
  }
  void supprimer(int p_indice) { supprimerListe(p_indice); }
  using ListeListes::vider;
};
