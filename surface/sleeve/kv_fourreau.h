#pragma once
// The luff sleeve of a sail set on a mast: the mast (its section at the foot
// and at the head, drawn as a tube along the luff), the cam line and the
// fairing (two lines laid on the mould at chosen distances from the luff),
// and the panel settings of the developed sleeve panel. The fairing, when in
// use, is one extra panel of the sail: developed flat into the "Socket"
// panel and numbered among the sail's zones.
//
// Lengths are the model's. Lc is the chord length of the round curve of the
// luff of the sail's shape definition (0 while the sail has none). A
// constraint point (x, y, z): x along the luff from the tack, y the distance
// from the luff measured on the mould, z the margin width.
//
// Ownership: the sail owns the sleeve and is borrowed by it; the sleeve owns
// its mast, its two lines and its panel settings; each line owns its
// polylines, meshes and developed panel. Derived geometry is cached and
// rebuilt on demand after invalider; the sail invalidates the sleeve when
// its shape or mould changes. Copies are deep and recompute the meshes and
// the panel on demand.
//
// Block 3 of the sail file (little-endian; a field gated by a date D is
// present when the file's version is strictly later than D):
//   mast:    40 reserved bytes (written as zeros), section at the foot,
//            section at the head (Singles);
//   cam line, then fairing, each:
//            in use (Boolean, after kDateFourreauUtilise), the point count
//            (Integer), per point x, y (Singles), z (Single, after
//            kDateFourreauMarge), the definition record (five 32-bit fields
//            after kDateFourreauMarge, four without the margin after
//            kDateFourreauDefinitions, none before);
//   panels:  the panel settings list, after kDateFourreauPanneaux.

#include "geometry/text/ErreurDonnees.h"
#include "geometry/vectors/Kv_decla.h"
#include "geometry/polylines3d/kv_polygones3d.h"
#include "geometry/polylists/kv_polygonesListes.h"
#include "surface/ports/InterfaceDeveloppement.h"
#include "surface/ports/InterfaceVoile.h"
#include "surface/blocks/kv_infoPanneau.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class t_3dFilaire;
class t_Contour;
class t_fourreau;

inline constexpr std::string_view kDateFourreauPanneaux = "01042007";
inline constexpr std::string_view kDateFourreauUtilise = "06062007";
inline constexpr std::string_view kDateFourreauMarge = "02042007";
inline constexpr std::string_view kDateFourreauDefinitions = "31032002";

// A sleeve block that cannot be read or written: why, and the byte of the
// record where reading stopped (-1 when unknown or writing).
class ErreurBlocFourreau : public ErreurDonneesDe<std::runtime_error> {
 public:
  ErreurBlocFourreau(const std::string& p_message, std::int64_t p_position)
      : ErreurDonneesDe<std::runtime_error>(p_message), position(p_position) {}
  std::int64_t position;
  std::int64_t lieu() const noexcept override { return position; }
};

// How a constraint point is defined. Position mode 1: x = the value; 2:
// x = Lc - the value (from the head); other: x = Lc * the value. Height
// mode 1: y = the value; other: y = Lc * the value. The margin is z.
struct t_CamContrainte {
  std::int32_t modePosition = 0;
  std::int32_t modeHauteur = 0;
  float valeurPosition = 0.0f;
  float valeurHauteur = 0.0f;
  float marge = 0.0f;
  // The point the record gives for that Lc.
  t_vect3 point(float p_Lc) const;
  // The values recomputed from the point (modes and margin kept); with no
  // Lc to divide by, the relative values stay as held.
  void recalculerValeurs(const t_vect3& p_point, float p_Lc);
  friend bool operator==(const t_CamContrainte&, const t_CamContrainte&) = default;
};

// One definition record per constraint point.
class t_liste_CamContraintes {
 public:
  int Count() const { return static_cast<int>(f_contraintes.size()); }
  // std::out_of_range outside the list.
  const t_CamContrainte& GetCamContrainte(int p_index) const;
  // Overwrites, or appends when the index is past the last; std::out_of_range
  // for a negative index.
  void SetCamContrainte(int p_index, const t_CamContrainte& p_contrainte);
  // std::out_of_range outside the list.
  void supprimer_element(int p_indice);
  void vider() { f_contraintes.clear(); }
  friend bool operator==(const t_liste_CamContraintes&, const t_liste_CamContraintes&) = default;

 private:
  std::vector<t_CamContrainte> f_contraintes;
};

// The mast: its section at the foot and at the head, and the tube along the
// luff drawn from them.
class t_mat {
 public:
  explicit t_mat(t_fourreau* p_parent);
  // copie: the sections; the mesh is rebuilt on demand.
  t_mat(const t_mat& p_source, t_fourreau* p_parent);
  t_mat& operator=(const t_mat&) = delete;
  ~t_mat();

  t_fourreau* parent() const { return f_parent; }
  float sectionBase() const { return f_sectionBase; }
  float sectionTete() const { return f_sectionTete; }
  // Both invalidate the mesh.
  void setSectionBase(float p_v);
  void setSectionTete(float p_v);
  void invalider() { f_maillage_mat_ok = false; }
  // "MaillageMat": 25 rings of 13 points from the foot to the head of the
  // luff, each touching the luff, the diameter running from the foot's
  // section to the head's; rings and generatrices as lines, facets between
  // generatrices. Null while the sail has no shape definition. Kept by the
  // mast until invalidated.
  t_3dFilaire* maillage_mat();

  // The mast record. The reader throws ErreurBlocFourreau on a cut record.
  void lire_stream(std::istream& p_stream);
  void ecrire_sur_stream(std::ostream& p_stream) const;

 private:
  t_fourreau* f_parent;  // not owned
  float f_sectionBase = 0.05f;
  float f_sectionTete = 0.03f;
  std::unique_ptr<t_3dFilaire> f_maillage_mat;
  bool f_maillage_mat_ok = false;
};

// A line laid on the mould along the luff (the cam line or the fairing).
class t_cams {
 public:
  // create: points (0, 0.001, 0) and (Lc - 0.01, 0.001, 0), two definition
  // records of zeros, in use, not straightened.
  explicit t_cams(t_fourreau* p_parent);
  // copie: points, records, the polygon when valid, the margin polyline,
  // ip1, ip2, in use and straightening; the display pairs empty, the panel
  // and meshes recomputed on demand.
  t_cams(const t_cams& p_source, t_fourreau* p_parent);
  t_cams& operator=(const t_cams&) = delete;
  ~t_cams();

  t_fourreau* parent() const { return f_parent; }
  // Constraint points and their records; a caller that edits them
  // invalidates the line.
  t_liste_vect3& contraintes() { return f_contraintes; }
  const t_liste_vect3& contraintes() const { return f_contraintes; }
  t_liste_CamContraintes& CamAuto() { return f_CamAuto; }
  const t_liste_CamContraintes& CamAuto() const { return f_CamAuto; }
  const t_liste_vect3& visu_contraintes() const { return f_visu_contraintes; }
  const t_polygone_3d& polygone3dMargeFourreau() const { return f_polygone3dMargeFourreau; }

  // Switched on and some point farther than 0.00101 from the luff.
  bool est_utilise() const;
  void set_utilise(bool p_v) { f_utilise = p_v; }
  bool utilise() const { return f_utilise; }
  bool RafBattu() const { return f_RafBattu; }
  // Sets the flag and invalidates.
  void setRafBattu(bool p_v);

  // Frees the polygon, empties the display pairs, marks the panel and the
  // line mesh out of date.
  void invalider();

  // The points recomputed from their records and the sail's Lc, scaled back
  // along the luff when the largest x exceeds Lc. Run by the polygon build.
  void calculerContraintes();
  // The line's polygon (built when out of date): the constraints put on the
  // mould, a natural spline through them sampled 30 times and laid on the
  // mould along z (samples that miss dropped), both ends extended to the
  // outline. Empty while the sail has no shape definition or mould.
  const t_polygone_3d& Polygone3d();
  // Indices in the mould's 3D outline where the polygon's ends meet it.
  int ip1();
  int ip2();
  // The margin polyline: each constraint's luff point moved by its margin
  // square to the luff towards the line, through a natural spline, 30
  // samples laid on the mould along z (kept as they are when they miss).
  void construirePolygoneMargeFourreau();

  // "MaillageLigneCams": the polygon as one line, then each display pair as
  // a two-node line. Kept by the line until invalidated.
  t_3dFilaire* maillage_LineCams();
  // The mesh of the strip developed for the panel; null until the panel is
  // built or when the line is not in use.
  t_3dFilaire* maillage_panneau();
  // The developed "Socket" panel; null when the line is not in use, the
  // sail gives no flattening or the flattening gives no panel.
  t_interfacePanneauPlat* panneau();

  // Each polygon point as an internal node with its mould normal, then one
  // internal line "SocketLine" through them, and when there are points the
  // marking line "Mark_Sk" along the polygon.
  void Ajouter_points_marquage(t_interfaceMaillageADevelopper& pv_liste_maillage, bool p_calculs2d,
                               bool p_IncludeDetailMark);

  // The line record; the reader empties the points and records first and
  // throws ErreurBlocFourreau on a cut record or a count beyond the bytes
  // left (the line then unchanged).
  void lire_stream(std::istream& p_stream, const t_chaine8& p_version);
  void ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const;

 private:
  void construirePolygone3d();
  void prolongerJusquAuContour(t_surface_trov& p_surface);
  void construirePanneau();
  t_3dFilaire* construireMaillageLigne();

  t_fourreau* f_parent;  // not owned
  t_liste_vect3 f_contraintes;
  t_liste_vect3 f_visu_contraintes;
  t_liste_CamContraintes f_CamAuto;
  std::unique_ptr<t_polygone_3d> f_polygone3d;
  bool f_Polygone3d_ok = false;
  t_polygone_3d f_polygone3dMargeFourreau;
  int f_ip1 = 0;
  int f_ip2 = 0;
  std::unique_ptr<t_interfacePanneauPlat> f_panneau;
  bool f_utilise = true;
  bool f_RafBattu = false;
  std::unique_ptr<t_3dFilaire> f_maillage_panneau;
  bool f_panneau_calcule = false;
  std::unique_ptr<t_3dFilaire> f_maillage_LigneCams;
  bool f_maillage_LigneCams_ok = false;
};

// Straightens one edge of a developed panel: the first half of the outline
// is laid along the chord from the first point to the point after the
// middle, the second half follows rigidly, segment by segment. Fewer than
// three points are left as they are.
void redresserBord(t_interfacePanneauPlat& p_panneau);

class t_fourreau {
 public:
  // A new mast, cam line and fairing, one default panel setting.
  explicit t_fourreau(t_interfaceVoile* p_parent);
  // copie: the same sail, copies of the parts and outline polygons.
  t_fourreau(const t_fourreau& p_source);
  t_fourreau& operator=(const t_fourreau&) = delete;
  ~t_fourreau();

  // Reads block 3 at the stream's position. A cut block, a count beyond the
  // bytes left, a Single that is not finite or a tag that is not a date
  // throws ErreurBlocFourreau, with a seekable stream put back where the
  // block started. The panel settings
  // read give the sleeve's records their fabric group, and their grain-line
  // position too when both lists have the same count.
  static std::unique_ptr<t_fourreau> LoadFromStream(t_interfaceVoile* p_parent, std::istream& p_stream,
                                                    const t_chaine8& p_version);
  // Writes block 3. Versions of 31/03/2002 or earlier are refused
  // (ErreurBlocFourreau, nothing written): their readers skip the
  // definition records that would be written. Also thrown, nothing
  // written, for a value that is not finite, and when the stream fails.
  void ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const;

  t_interfaceVoile* parent() const { return f_parent; }
  // Sets the sail and invalidates.
  void setParent(t_interfaceVoile* p_parent);
  t_mat& mat() { return *f_mat; }
  const t_mat& mat() const { return *f_mat; }
  t_cams& cams() { return *f_cams; }
  const t_cams& cams() const { return *f_cams; }
  t_cams& carenage() { return *f_carenage; }
  const t_cams& carenage() const { return *f_carenage; }
  t_listeInfoPanneau& liste_infosPanneaux() { return f_liste_infosPanneaux; }
  const t_listeInfoPanneau& liste_infosPanneaux() const { return f_liste_infosPanneaux; }
  // Outline polygons; null after construction, loading and invalider.
  const t_liste_polygone_3d* liste_poly_Contour() const { return f_liste_poly_Contour.get(); }
  void setListe_poly_Contour(std::unique_ptr<t_liste_polygone_3d> p_liste) { f_liste_poly_Contour = std::move(p_liste); }

  // Both lines, the mast mesh; frees the outline polygons.
  void invalider();

  // ---- What the sleeve reads of its sail (null or 0 without one).
  t_surface_trov* surface() const;
  const t_Contour* contour() const;
  float Lc() const;

  t_3dFilaire* Maillage_mat() { return f_mat->maillage_mat(); }
  t_3dFilaire* Maillage_ligneCams() { return f_cams->maillage_LineCams(); }
  t_3dFilaire* Maillage_fourreau() { return f_carenage->maillage_panneau(); }

  // When the fairing is in use: each point of its polygon, then its last
  // point again, as an internal node with the mould normal there.
  void Ajouter_points_marquage(t_interfaceMaillageADevelopper& pv_maillage, bool p_calculs2d);

  // The panel setting whose panel name matches, ignoring case; null when
  // none.
  t_infoPanneau* RechercheInfoPanneauOuPatchInterne(const std::string& p_nom);
  // Appends each upper-cased fabric group the list does not hold in any
  // case; nothing for null.
  void RemplirListeMaterialGroups(std::vector<std::string>* p_stringList) const;
  // Each setting whose group, upper-cased and trimmed, equals p_old (given
  // upper-cased), or every one when p_all, gets p_new.
  void RemplacerMaterialGroups(const std::string& p_old, const std::string& p_new, bool p_all);
  // The colour of the sail's fabric group named by the first setting, or
  // (89, 89, 127).
  t_coulRGB couleurGroupeTissu() const;

  // ---- Numbering among the sail's zones and panels.
  void Raffraichir_identification_globale(int& p_indicePanneau, int& p_indiceZone);
  // "Z" and the zone index, "-" when the fairing is not numbered.
  std::string identificateurZoneGlobal() const;
  // identificateurZoneGlobal, "_" and the index ("Z3_0").
  std::string GetNomPanneau(int p_idPanneauInterne) const;
  int GetNumeroPanneauDansVoile(int p_indiceLocal) const { return p_indiceLocal + f_indicePanneau0DansVoile; }
  // 1 when the fairing is in use, else 0.
  int NbPanneaux() const;
  int indiceZoneDansVoile() const { return f_indiceZoneDansVoile; }

 private:
  t_interfaceVoile* f_parent;  // not owned
  std::unique_ptr<t_mat> f_mat;
  std::unique_ptr<t_cams> f_cams;
  std::unique_ptr<t_cams> f_carenage;
  t_listeInfoPanneau f_liste_infosPanneaux;
  int f_indiceZoneDansVoile = -1;
  int f_indicePanneau0DansVoile = 0;
  std::unique_ptr<t_liste_polygone_3d> f_liste_poly_Contour;
};
