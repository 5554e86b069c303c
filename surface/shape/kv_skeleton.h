#pragma once
// The shape definition of a sail: its corner triangle, its outline, the
// control sections the designer places, the induced sections derived
// between them, the seven splines that carry the section parameters over
// the height of the sail, the named laws, a display colour and two profile
// modes.
//
// Heights are curve parameters, not lengths: a section's luff height runs
// along the luff (0 tack, 1 head; along the luff followed by the head edge
// in the head-profile mode), its leech height along the leech (0 clew,
// 1 peak; along the foot followed by the leech in the foot-profile mode).
// A negative height prolongs the edge below its start.
//
// The induced sections, the splines and the maximum-depth line are not
// lazy: every constructor and every invalider recomputes them at once
// (calculerSectionsInduites, kv_skeletonInduites.cpp). Editing a section
// directly does not; the caller invalidates.
//
// The skeleton owns its outline, its sections, laws and splines; its sail
// (the mould comes through it) is borrowed. It is the outline's parent.
// Copies go through the copy constructor (copie); no assignment.

#include "geometry/text/ErreurDonnees.h"
#include "geometry/vectors/Kv_decla.h"
#include "geometry/splines/UnitSpline.h"
#include "geometry/polylists/kv_polygones.h"
#include "scene/elements/kv_Elements_3D.h"
#include "scene/objects/kv_triangu.h"
#include "surface/ports/InterfaceSkeleton.h"
#include "surface/ports/InterfaceVoile.h"
#include "surface/patch/UnitInterfaceSurface.h"
#include "surface/shape/kv_elements_shape.h"

#include <array>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The laws of a shape: one value per name, and KSCz. Stored, copied and
// looked up only.
struct t_infos_lois {
  std::vector<std::string> nom_loi;
  t_liste_reels valeur_loi;
  float KSCz = 0.0f;
};

// Gate dates of the shape block of the sail file: a field is present when
// the file's tag is strictly later than its date.
inline constexpr std::string_view kDateModeProfilSurCorne = "25032010";
inline constexpr std::string_view kDateModeProfilSurBordure = "05062012";
inline constexpr std::string_view kDateInterpolationValeursReelles = "09052010";
inline constexpr std::string_view kDateAjouteProfilesInduits = "23062010";
inline constexpr std::string_view kDateNomsLois = "21092003";
inline constexpr std::string_view kDateFichierRegles = "07072003";
inline constexpr std::string_view kDateSymetrique = "07012004";
inline constexpr std::string_view kDateCouleurSquelette = "29012007";

// A shape block that cannot be read: the byte of the block where reading
// stopped and why.
class ErreurBlocSkeleton : public ErreurDonneesDe<std::runtime_error> {
 public:
  ErreurBlocSkeleton(const std::string& p_message, std::int64_t p_position)
      : ErreurDonneesDe<std::runtime_error>(p_message), position(p_position) {}
  std::int64_t position;
  std::int64_t lieu() const noexcept override { return position; }
};

// A measured-profile file that cannot be imported.
class ErreurImportProfilMesure : public ErreurDonneesDe<std::runtime_error> {
 public:
  using ErreurDonneesDe<std::runtime_error>::ErreurDonneesDe;
};

// Cut-section properties: stored, copied and reset.
struct t_proprietes_coupes {
  int nombre = 10;
};

class t_skeleton : public t_interfaceSkeleton {
 public:
  // Abscissa of the top of the section-parameter splines.
  static constexpr float W = 10.0f;

  // create: takes the outline (not null: std::invalid_argument) and becomes
  // its parent; defaults as the fields say; then the induced sections.
  t_skeleton(t_interfaceVoile* p_parent, const t_triangle& p_triangle, std::unique_ptr<t_Contour> p_contour);
  // copie: parent, triangle, both profile modes, both flags, rules file
  // name, colour, the laws and the symmetry; a new outline from copies of
  // the eight edge curves; each control section anew at the null point with
  // its eight cubic parameters and its two heights (inclination and mode 0);
  // then the induced sections. Cut properties and projection threshold as
  // new; cut lines, cut scale and meshes are not copied.
  t_skeleton(const t_skeleton& p_skeleton);
  t_skeleton& operator=(const t_skeleton&) = delete;
  ~t_skeleton() override;

  // ---- What the outline asks
  t_triangle triangle() const override { return f_triangle; }
  // At least one control section and the first one's luff height below
  // -1e-10.
  bool ProfileBasEnDessousBordure() const override;
  t_interfaceVoile* parent() const override { return f_parent; }
  // The sail that adopts a shape definition made apart: its mould is the
  // one the surface-point searches use.
  void setParent(t_interfaceVoile* p_parent) { f_parent = p_parent; }

  // ---- Properties. The writers marked "invalidates" call invalider, and
  // only when the value changes.
  t_Contour& contour() { return *f_Contour; }
  const t_Contour& contour() const { return *f_Contour; }
  int NbSectionsDeControle() const { return f_SectionsDeControle.Count(); }
  int NbSectionsInduite() const { return f_SectionsInduites.Count(); }
  // Stores and invalidates, whatever the value.
  void Settriangle(const t_triangle& p_triangle);
  const t_infos_lois& infos_lois() const { return f_infos_lois; }
  t_infos_lois& infos_lois() { return f_infos_lois; }
  const T_Spolaire& splineVa() const { return f_splineVa; }
  const T_Spolaire& splineC1() const { return f_splineC1; }
  const T_Spolaire& splineC2() const { return f_splineC2; }
  const T_Spolaire& splineTav() const { return f_splineTav; }
  const T_Spolaire& splineTar() const { return f_splineTar; }
  const T_Spolaire& splinePotav() const { return f_splinePotav; }
  const T_Spolaire& splinePotar() const { return f_splinePotar; }
  // At most 255 bytes: a longer name is cut there.
  const std::string& MRulesFilename() const { return f_MRulesFilename; }
  void SetMRulesFilename(const std::string& p_nom);
  bool Symetrique() const { return f_symetrique; }
  void SetSymetrique(bool p_valeur) { f_symetrique = p_valeur; }
  t_coulRGB couleur_Squelette() const { return f_couleur_Squelette; }
  // Stores and invalidates.
  void Setcouleur_Squelette(const t_coulRGB& p_couleur);
  bool Mode_Profil_Sur_Corne() const { return f_mode_Profil_Sur_Corne; }
  void SetMode_Profil_Sur_Corne(bool p_valeur);
  bool Mode_Profil_Sur_Bordure() const { return f_mode_Profil_Sur_Bordure; }
  void SetMode_Profil_Sur_Bordure(bool p_valeur);
  bool InterpolationSectionsInduitesSurValeursReelles() const {
    return f_interpolationSectionsInduitesSurValeursReelles;
  }
  void SetInterpolationSectionsInduitesSurValeursReelles(bool p_valeur);
  bool AjouteProfilesInduits() const { return f_AjouteProfilesInduits; }
  void SetAjouteProfilesInduits(bool p_valeur);
  const t_proprietes_coupes& proprietes_coupes() const { return f_proprietes_coupes; }
  float ScaleCoupes() const { return f_ScaleCoupes; }
  // The maximum-depth line sampled at 101 points.
  const t_polygone_3d& polySplineCreuxMax() const { return f_polySplineCreuxMax; }

  // ---- Sections
  // Heights a section read from a file may have: from a whole sail below the
  // foot to a whole sail above the head. Farther out the edges would be
  // extrapolated far past any sail and the induced sections, 0.1 apart,
  // would number in the millions for a block of a few bytes.
  static constexpr float kHauteurSectionMin = -1.0f;
  static constexpr float kHauteurSectionMax = 2.0f;
  static bool hauteurSectionAdmise(float p_hauteur) {
    return p_hauteur >= kHauteurSectionMin && p_hauteur <= kHauteurSectionMax;
  }
  // The section at i; null outside 0 .. count - 1.
  t_Profil* RetourneSectionDeControle(int i) const;
  t_Profil* RetourneSectionInduite(int i) const;
  // Inserts a control section at luff height p_hauteurGu and returns its
  // index; its leech height is interpolated between its neighbours', its
  // parameters are their means, its mode the lower one's. No invalidation.
  int Ajouter_profil(float p_hauteurGu);
  // Removes and frees control section i; nothing outside the list. No
  // invalidation.
  void Supprimer_profil(int i_profil);
  // -2 within 1e-4 of 0 (the foot), -3 within 1e-4 of 1 (the head), -1
  // without control sections; otherwise the index of the nearest section
  // strictly within 1e-4 (the first on ties), else -1.
  int ReturnIdSectionControleAtHauteurGu(float p_hauteurGu) const;
  // A control section's luff height lies within 1e-5 of the profile's.
  bool IsSectionControle(const t_Profil& p_profil) const;
  // Sorts the control sections by ascending luff height (stable).
  void trierSectionsDeControle();

  // ---- Invalidation
  // Drops every cached result (mesh flags, projection threshold, cuts, the
  // outline's caches) and recomputes the induced sections.
  void invalider();
  void invaliderCoupes();
  void Set_Proprietes_Coupes(const t_proprietes_coupes& p_proprietes);
  // Not owned.
  void Set_PointeurListeDroites(const std::vector<t_liste_vect2>* p_ptr_liste_droite);
  void Set_ScaleCoupes(float p_scale);

  // ---- Shape block of the sail file (kv_skeletonFichier.cpp)
  // Reads the block of tag p_version at the stream's position into a new
  // shape and only then replaces this one with it (the cut lines stay):
  // fields the tag predates take their old-file values (see the gates
  // above; the colour then is black), the control sections are sorted and
  // the induced sections computed. Corners with coordinates that are not
  // numbers take a default's and are named in a message shown through the
  // platform dialogs once the block is read; a clew, tack and forward head
  // point all at the origin become a small default triangle. Law names are
  // cut or padded with empty names to the number of values (blocks older
  // than the names get one empty name per value). Throws
  // ErreurBlocSkeleton for a block cut short, a count larger than the bytes
  // left, an edge curve kind outside 0 to 3, a curve record its reader
  // refuses or corners that make no outline (a clew on its head), and
  // ErreurConversion for a tag that is not a date: this shape
  // is then unchanged and a seekable stream is put back at the block start.
  void loadfromStream(t_interfaceVoile* p_parent, std::istream& p_stream, const t_chaine8& p_version);
  // Writes the block for the tag p_version, in one write. Tags dated
  // 07/01/2004 or earlier throw std::invalid_argument: their readers do not
  // expect the leech heights, names and flags every block holds. Names are
  // Windows-1252, cut to 255 bytes. Throws ErreurConversion for a tag that
  // is not a date, std::invalid_argument for an edge curve of a kind no
  // reader knows, and ErreurEcritureCourbe when the stream fails.
  void ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const;

  // ---- Measured profile import (kv_skeletonImport.cpp)
  // Fills seven edge curves (all but the head's cant) and three control
  // sections from the fixed layout of a measured-profile text: cubic
  // profiles fitted to the depths at 25, 50 and 75 % of the chord, measured
  // and set as curve parameters; the lowest sections are removed beyond
  // three, sections added at 0.5 below three, then the three get the
  // file's heights and parameters. Neither sorts nor invalidates: the caller
  // invalidates when done. Throws ErreurImportProfilMesure, the shape
  // unchanged, for fewer than 42 lines, a line without its label or one of
  // its numbers, a fit without a solution, a profile that cannot be
  // measured, or an edge curve to set that is not cubic. An outline that
  // cannot place the added sections (ETrianglePlanIndefini) passes through
  // with the shape put back as it was.
  void LoadFromStringListOutFile(const std::vector<std::string>& p_stringList);

  // Index of the first law named p_nomLoi, case ignored; -1 when none.
  int Retourne_Id_Infos_lois(const std::string& p_nomLoi) const;

  // ---- Projections onto the sail's mould
  // A quarter of |tack - clew|^2, computed when the stored value is
  // negative.
  float GetSeuilPointSurfaceCarre();
  // The point moved along p_vecteur onto the mould (nearest search within
  // the threshold above); pv_out when nothing was hit or there is no sail
  // or no mould.
  t_vect3 Point_Surface(const t_vect3& p_point3D, const t_vect3& p_vecteur, bool& pv_out);
  t_vect3 Point_Surface(const t_vect3& p_point3D, const t_vect3& p_vecteur, bool& pv_out,
                        ptr_triangleSurface& p_ptr_triangleSurface);
  // No mould surface gives a height at (x, y): always pv_out, the null
  // vector returned, no exception.
  t_vect3 cote_z(float p_x, float p_y, bool& pv_out) const;

  // ---- Section geometry
  // Depth direction, of length p_norme, of a section whose luff end lies at
  // luff height p_hauteurGu: the luff tangent's part square to the chord,
  // turned by p_angleRad about the chord, crossed with the chord.
  t_vect3 calculerVectDirCourbe_Orthogonal_DeversGuindant(float p_hauteurGu, const t_vect3& p_point1,
                                                          const t_vect3& p_point2, float p_norme,
                                                          float p_angleRad) const;
  t_vect3 PtGuindantSection_a(float h) const;
  t_vect3 PtChuteSection_a(float h) const;

  // ---- Displays and cut sections (kv_skeletonDessin.cpp)
  // "MaillageTriangle": clew, aft head point, forward head point and tack
  // joined by one closed polyline, then per control section its luff and
  // leech ends joined. Built on first read after an invalidation.
  t_3dFilaire& Maillage_triangle();
  // "MaillageSquelette": a copy of the outline's display mesh, then per
  // control section i a mesh "M_Profils_i" through its 3D polygon. Built on first read after an invalidation.
  t_elt3d_complexe& Maillage_Squelette();
  // "MaillageSqueletteCMax": a "MaxCamber" cube at each control section's
  // point of maximum depth, and at the foot's and head's unless the foot
  // (the head) is treated as a profile or the lowest section lies below the
  // foot. Built on first read after an invalidation.
  t_elt3d_complexe& Maillage_SqueletteCMax();
  // "MaillageCoupes": a mesh "MaillageCoupes_i" per displayed cut curve
  // (first, second derivative). Rebuilt on every read: the group the
  // previous read returned is freed, so no reference may be kept across a
  // second read.
  t_elt3d_complexe& Maillage_Coupes();
  t_elt3d_complexe& Maillage_Coupes_derivee1();
  t_elt3d_complexe& Maillage_Coupes_derivee2();
  // The curves where the vertical planes through the cut lines meet the
  // mould, each from the first end to the second. A line with an end off
  // the mould, or without two points, gives none; no sail, no mould, no
  // batten plan or no cut lines give an empty list.
  const t_liste_polygone_3d& GetCoupes();
  const t_liste_polygone_3d& GetCoupes_derivee1();
  const t_liste_polygone_3d& GetCoupes_derivee2();
  // The cut curves drawn away from their chords by 10 x ScaleCoupes times
  // their distance (plain copies at scale 0); the derivative curves moved
  // away from their chords by |tack - forward head point| x ScaleCoupes
  // (plain copies at scale 1).
  const t_liste_polygone_3d& GetCoupesAffichees();
  const t_liste_polygone_3d& GetCoupesAffichees_derivee1();
  const t_liste_polygone_3d& GetCoupesAffichees_derivee2();
  // Per polyline of two points or more, one of as many points: point j is
  // the projection of point j on the cut plane, raised by the height of
  // point max(j - 5, 0) above the plane less that of point min(j + 5,
  // n - 1). Shorter polylines give nothing.
  t_liste_polygone_3d deriverCoupes(const t_liste_polygone_3d& p_coupes) const;
  // The cut plane of the last GetCoupes: origin, axes and normal.
  const t_vect3& OriginePlanCoupes() const { return f_OriginePlanCoupes; }
  const t_vect3& uPlanCoupes() const { return f_uPlanCoupes; }
  const t_vect3& vPlanCoupes() const { return f_vPlanCoupes; }
  const t_vect3& NormPlanCoupes() const { return f_NormPlanCoupes; }

  // Rebuilds edges, control-section ends, the induced sections, the
  // maximum-depth line and the seven splines.
  void calculerSectionsInduites();
  // Index in the induced list of the twin of control section k (valid after
  // calculerSectionsInduites).
  int indiceJumeau(int k) const { return f_jumeaux.at(static_cast<std::size_t>(k)); }

 private:
  void initialiserChamps();
  // Exchanges everything but the cut lines with p_autre, each outline
  // taking its new owner as parent.
  void echanger(t_skeleton& p_autre);

  t_interfaceVoile* f_parent;  // not owned
  std::unique_ptr<t_Contour> f_Contour;
  t_Sections f_SectionsDeControle;
  t_Sections f_SectionsInduites;
  std::string f_MRulesFilename;
  T_Spolaire f_splineVa, f_splineC1, f_splineC2, f_splineTav, f_splineTar, f_splinePotav, f_splinePotar;
  t_triangle f_triangle;
  t_infos_lois f_infos_lois;
  bool f_maillage_triangle_ok = false;
  bool f_maillage_Squelette_ok = false;
  bool f_maillage_SqueletteCMax_ok = false;
  t_coulRGB f_couleur_Squelette{50, 50, 200};
  bool f_maillage_Coupes_ok = false;
  bool f_maillage_Coupes_derivee1_ok = false;
  bool f_maillage_Coupes_derivee2_ok = false;
  bool f_Coupes_ok = false, f_Coupes_derivee1_ok = false, f_Coupes_derivee2_ok = false;
  bool f_CoupesAffichees_ok = false, f_CoupesAffichees_derivee1_ok = false, f_CoupesAffichees_derivee2_ok = false;
  const std::vector<t_liste_vect2>* f_ptr_listeDroitesSections = nullptr;  // not owned
  float f_ScaleCoupes = 0.0f;
  t_proprietes_coupes f_proprietes_coupes;
  bool f_symetrique = false;
  float f_seuilPointSurfaceCarre = -1.0f;
  t_polygone_3d f_polySplineCreuxMax;
  bool f_mode_Profil_Sur_Corne = false;
  bool f_mode_Profil_Sur_Bordure = false;
  bool f_interpolationSectionsInduitesSurValeursReelles = true;
  bool f_AjouteProfilesInduits = true;
  std::vector<int> f_jumeaux;
  std::unique_ptr<t_3dFilaire> f_maillage_triangle;
  std::unique_ptr<t_elt3d_complexe> f_maillage_Squelette;
  std::unique_ptr<t_elt3d_complexe> f_maillage_SqueletteCMax;
  std::unique_ptr<t_elt3d_complexe> f_maillage_Coupes;
  std::unique_ptr<t_elt3d_complexe> f_maillage_Coupes_derivee1;
  std::unique_ptr<t_elt3d_complexe> f_maillage_Coupes_derivee2;
  t_vect3 f_OriginePlanCoupes;
  t_vect3 f_uPlanCoupes{1, 0, 0};
  t_vect3 f_vPlanCoupes{0, 1, 0};
  t_vect3 f_NormPlanCoupes{0, 0, 1};
  t_liste_polygone_3d f_Coupes, f_Coupes_derivee1, f_Coupes_derivee2;
  t_liste_polygone_3d f_CoupesAffichees, f_CoupesAffichees_derivee1, f_CoupesAffichees_derivee2;
};

// ---------------------------------------------------------------------------
// Measured profile fit (kv_skeletonImport.cpp)

// The seven linear conditions on the coefficients c0 .. c6 of
// y(x) = c0 + c1 x + c2 x^2 + c3 x^3 + c4 (x - 0.25)+^3 + c5 (x - 0.5)+^3
// + c6 (x - 0.75)+^3, row by row with their right-hand side: y(0) = 0,
// y(0.25) = d25, y(0.5) = d50, y(0.75) = d75, y(1) = 0, then y'(0) = s0
// with s0 = 4 d25 fe (y''(0) = 0 when s0 is 0) and y'(1) = s1 with
// s1 = -4 d75 fs (y''(1) = 0 when s1 is 0).
struct t_systemeProfilMesure {
  std::array<std::array<double, 7>, 7> a{};
  std::array<double, 7> b{};
};
t_systemeProfilMesure construireSystemeProfilMesure(float d25, float d50, float d75, float fe, float fs);
// Gaussian elimination with partial pivoting; false when a pivot is 0 or a
// coefficient comes out not finite.
bool resoudreSystemeProfilMesure(const t_systemeProfilMesure& p_systeme, std::array<double, 7>& p_c);
// y(x) for the coefficients.
double evaluerProfilMesure(const std::array<double, 7>& p_c, double x);

// Curve parameters of one measured column: Va camber, Po draft, C1 front,
// C2 back, Tav entry, Tar exit, PoTav and PoTar 1.
struct t_parametresProfilMesure {
  float Va = 0, Po = 0.5f, C1 = 0, C2 = 0, Tav = 0, Tar = 0, PoTav = 1, PoTar = 1;
};
// The fit sampled at 5001 points, measured (t_polygone_2d::
// SortirValeurPrecise) and turned into parameters as below. Throws
// ErreurImportProfilMesure when the fit has no solution or the profile
// cannot be measured.
t_parametresProfilMesure parametresProfilMesure(float d25, float d50, float d75, float fe, float fs);
// Parameters from the measures (angles in degrees): a draft farther than
// 0.49 from 0.5 becomes 0.5 (before the factors use it); without camber
// (below 1e-6) both tangent factors are 0, otherwise
// Tav = tan(Entry) (Draft / 2) / (Camber Front) sign(Camber) and
// Tar = tan(Exit) ((1 - Draft) / 2) / (Camber Back) sign(Camber), each 0
// when its Front or Back is below 1e-6.
t_parametresProfilMesure parametresDepuisMesures(float p_Front, float p_Draft, float p_Camber, float p_Back,
                                                 float p_Entry, float p_Exit);
