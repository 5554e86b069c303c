#pragma once
// The sail outline and what it is made of, and the horizontal sections of
// the shape:
//   - t_bicourbe, an edge of the outline: a round curve (the edge's shape)
//     plus a cant curve whose depth moves the edge along the cant curve's
//     own direction vector, with the edge's role;
//   - t_courbeProlongee, a curve that prolongs a support curve before its
//     start, and t_courbe_jointe, two curves run one after the other;
//   - t_Contour, the outline: edge points at any parameter with the luff and
//     the leech extrapolated below their start, the cached 3D edge
//     polylines, the plan (the outline laid flat from the corner triangle)
//     and two display meshes;
//   - t_Profil, one horizontal section (a cubic curve from its luff point to
//     its leech point, with its heights and inclination), its two plan views
//     and its stream records, and t_Sections, the owned list of them.
//
// Model coordinates, single precision. Edge parameters run from 0 to 1:
// leech clew -> peak, luff tack -> head, foot tack -> clew, head edge
// head -> peak. Plan coordinates put the clew at (0, 0) and the head at
// (0, |clew - head|), the tack on the +x side.
//
// Caches are filled from const reads, as the curve family's are: one
// caller at a time.

#include "geometry/vectors/Kv_decla.h"
#include "geometry/curves/kv_Courbe.h"
#include "geometry/curves/kv_CourbeCubik.h"
#include "geometry/curves/kv_CourbeStream.h"
#include "geometry/polylists/kv_polygones.h"
#include "scene/elements/kv_Elements_3D.h"
#include "scene/objects/kv_triangu.h"

#include <istream>
#include <memory>
#include <stdexcept>
#include <vector>

class t_Contour;
class t_interfaceSkeleton;

// ---------------------------------------------------------------------------
// Edge curves

// Role of an edge curve.
enum class t_type_bicourbe {
  BICOURBE_CHUTE,     // leech
  BICOURBE_CORNE,     // head edge
  BICOURBE_GUINDANT,  // luff
  BICOURBE_BORDURE,   // foot
  BICOURBE_DEFAUT,    // a free edge curve of no outline
};

// An edge curve. It owns its round and cant curves; the outline it belongs
// to is borrowed. Its base curve (end points, direction, chord) is the round
// curve's at construction. Every slot of the family but Point_a stays
// abstract (ECourbeOperationAbstraite): an edge has no get_copy nor
// Creux_a of its own and is copied through its two curves. Not copyable.
class t_bicourbe : public t_courbe {
 public:
  // Keeps copies (get_copy) of both curves: the caller keeps its own. No
  // outline until Setparent.
  t_bicourbe(t_type_bicourbe p_typeBiCourbe, const t_courbe& p_rond, const t_courbe& p_devers);
  t_bicourbe(const t_bicourbe&) = delete;
  ~t_bicourbe() override;

  // By role, the outline's point of that edge (t_Contour::Pt_Chute_a,
  // Pt_Corne_a, Pt_Guindant_a, Pt_Bordure_a); BICOURBE_DEFAUT: the round
  // point plus the cant depth along the cant curve's direction. An edge with
  // a role but no outline throws std::logic_error.
  t_vect3 Point_a(float p_t) const override;

  t_courbe& rond() { return *f_rond; }
  const t_courbe& rond() const { return *f_rond; }
  t_courbe& devers() { return *f_devers; }
  const t_courbe& devers() const { return *f_devers; }
  // Puts a curve in place and hands back the one held before; nothing is
  // invalidated. A null curve throws std::invalid_argument.
  std::unique_ptr<t_courbe> Setrond(std::unique_ptr<t_courbe> p_rond);
  std::unique_ptr<t_courbe> Setdevers(std::unique_ptr<t_courbe> p_devers);
  t_Contour* parent() const { return f_parent; }
  void Setparent(t_Contour* p_parent) { f_parent = p_parent; }
  t_type_bicourbe typeCourbe() const { return f_type; }

  // rond.Point_a(t) + devers.Creux_a(t) * devers.vectdir.
  t_vect3 pointRondDevers(float p_t) const;

 private:
  t_Contour* f_parent = nullptr;  // not owned
  t_type_bicourbe f_type;
  std::unique_ptr<t_courbe> f_rond;
  std::unique_ptr<t_courbe> f_devers;
};

// A support curve prolonged before its start by the factor f:
// Point_a(t) = support.Point_a((f + 1) t - f), so t = 0 is the support at -f
// and t = 1 its end. The support is borrowed and must outlive this curve.
// Base curve: the support's end points and direction at construction.
// Every other slot stays abstract. Not copyable.
class t_courbeProlongee : public t_courbe {
 public:
  // f = 0.
  explicit t_courbeProlongee(const t_courbe& p_CourbeAppui);
  t_courbeProlongee(const t_courbeProlongee&) = delete;

  t_vect3 Point_a(float p_t) const override;

  const t_courbe& CourbeAppui() const { return *f_courbeAppui; }
  // Setters store, then invalidate this curve. A non-finite factor throws
  // std::invalid_argument.
  void SetCourbeAppui(const t_courbe& p_courbe);
  float FacteurProlongationDebut() const { return f_FacteurProlongationDebut; }
  void SetFacteurProlongationDebut(float p_facteur);

 private:
  const t_courbe* f_courbeAppui;  // not owned
  float f_FacteurProlongationDebut = 0.0f;
};

// Two curves run one after the other at the speed of their combined length:
// with L1, L2 the developed lengths of the pieces' Polygone3d and
// r = L1 / (L1 + L2), t < r is the first piece at t / r, t >= r the second
// at (t - r) / (1 - r). Two pieces without length split at r = 0.5; a piece
// without length is evaluated at its start when its share of the parameter
// is empty. The pieces are borrowed and must outlive this curve. Base curve:
// the first piece's Point1 and direction, the second piece's Point2. Every
// other slot stays abstract. Not copyable.
class t_courbe_jointe : public t_courbe {
 public:
  t_courbe_jointe(const t_courbe& p_Courbe1, const t_courbe& p_Courbe2);
  t_courbe_jointe(const t_courbe_jointe&) = delete;

  t_vect3 Point_a(float p_t) const override;
  // The split r of the parameter.
  float partage() const;

  const t_courbe& Courbe1() const { return *f_courbe1; }
  const t_courbe& Courbe2() const { return *f_courbe2; }
  // Store, then invalidate this curve.
  void SetCourbe1(const t_courbe& p_courbe);
  void SetCourbe2(const t_courbe& p_courbe);

 private:
  const t_courbe* f_courbe1;  // not owned
  const t_courbe* f_courbe2;  // not owned
};

// ---------------------------------------------------------------------------
// Plan corner triangle

// The corner triangle laid flat.
struct t_triangu_Plan {
  t_vect2 amure_Plan;
  t_vect2 drisse_Plan;
  t_vect2 ecoute_Plan;
  t_vect2 corne_Plan;
  friend bool operator==(const t_triangu_Plan&, const t_triangu_Plan&) = default;
};

// The plan triangle and its orientation flag: set when the normal that
// points from the clew-head line towards the peak is the -90 degree turn of
// the clew -> head direction.
struct t_resultatTrianglePlan {
  t_triangu_Plan triangle;
  bool orientation = false;
};

// The corner triangle has no plan: its clew lies on its head, or a corner is
// not finite.
class ETrianglePlanIndefini : public std::domain_error {
 public:
  using std::domain_error::domain_error;
};

// The corner triangle laid flat, distances computed in double precision:
// clew at (0, 0), head at (0, a) with a = |clew - head|, tack at (hA, yA)
// with hA its distance from the clew-head line, peak on the other side at
// distance hC, so that the tack's and the peak's distances to the clew and
// the head are the 3D ones. Triangles that are flat (a corner on the
// clew-head line) give a zero distance instead of a root of a rounding
// error's negative. p_garderEnPlace clear: the result is then moved so that
// the clew falls on the clew's (x, y) and turned about it so that the
// clew -> tack direction is the 3D one seen from above.
// Throws ETrianglePlanIndefini when a = 0 or a corner is not finite.
t_resultatTrianglePlan calculerTrianglePlan(const t_triangle& p_triangle, bool p_garderEnPlace);

// ---------------------------------------------------------------------------
// Outline

// The outline of a sail. It owns its four edges (each with the outline as
// its parent), the five derived curves built on them, its caches and its
// display meshes; the shape definition that owns it is borrowed.
//
// Caches: the four 3D edge polylines are built on first use; the plan (the
// plan triangle, the closed plan outline and the four plan edges) on first
// use of a plan accessor or of Pt_Chute_a. re_calculer drops them as its
// table says. Copying goes through the copy constructor; no assignment.
class t_Contour {
 public:
  // Takes the four edges (none null: std::invalid_argument) and makes each
  // one's parent this outline; builds the prolonged leech and luff, the luff
  // followed by the head edge, the prolonged luff followed by the head edge
  // and the foot followed by the leech. Caches empty.
  t_Contour(t_interfaceSkeleton* p_parent, std::unique_ptr<t_bicourbe> p_chute,
            std::unique_ptr<t_bicourbe> p_guindant, std::unique_ptr<t_bicourbe> p_bordure,
            std::unique_ptr<t_bicourbe> p_corne);
  // copie: four new edges of the four roles made from copies of the source
  // edges' round and cant curves, the source's parent; prolongation factors
  // 0, caches empty.
  t_Contour(const t_Contour& p_contour);
  t_Contour& operator=(const t_Contour&) = delete;
  ~t_Contour();

  // Drops cached geometry after an edge changed. p_message 0 leech, 1 luff,
  // 2 foot, 3 head edge; any other value every edge:
  //   0      leech polyline; the leech's curve caches
  //   1      luff polyline; luff, prolonged luff and the three joined curves
  //   2      foot polyline; foot
  //   3      head-edge polyline; head edge and the three joined curves
  //   other  the four polylines; the four edges, the prolonged luff and the
  //          three joined curves
  // and in every case the plan. The prolonged leech is never invalidated
  // here (its factor's setter does it).
  void re_calculer(int p_message);

  // ---- Edge points
  // Leech at the height fraction p_hauteur: from the plan and the luff (the
  // luff point at the same plan height, then the plan width of the sail
  // there towards the leech's own point with the leech's and the luff's
  // cants). Below -1e-10: extrapolated along the start tangent, L being the
  // plan leech chord. Throws ETrianglePlanIndefini when the plan cannot be
  // built or its leech or luff has no length.
  t_vect3 Pt_Chute_a(float p_hauteur) const;
  // Luff from its own curves; below -1e-10, P0 + |h / cos a| L e with P0 the
  // tack, e the unit start tangent pointing out (P0 minus the point at
  // 0.01), a the angle between P0 - head and e, L the luff round curve's
  // chord length.
  t_vect3 Pt_Guindant_a(float p_t) const;
  // Foot from its own curves. When the shape definition lays the foot on
  // the mould, that point is moved onto the sail's mould along the cant
  // curve's direction (nearest search, squared distance threshold
  // (Lc / 4)^2 with Lc the foot's chord); when the search finds no point,
  // or there is no sail or no mould, the point stays where the curves put
  // it.
  t_vect3 Pt_Bordure_a(float p_t) const;
  // Head edge from its own curves.
  t_vect3 Pt_Corne_a(float p_t) const;
  // Foot then leech (below -1e-10: Pt_Chute_a).
  t_vect3 Pt_Bordure_Chute_a(float p_hauteur) const;
  // Luff then head edge (below -1e-10: Pt_Guindant_a).
  t_vect3 Pt_Guindant_Corne_a(float p_t) const;

  // ---- Cached 3D edge polylines: n + 1 points of the edge's point at k / n,
  // n the precision of the edge's round curve. Valid until re_calculer.
  const t_polygone_3d& Polygone_chute() const;
  const t_polygone_3d& Polygone_guindant() const;
  const t_polygone_3d& Polygone_bordure() const;
  const t_polygone_3d& Polygone_corne() const;

  // ---- Plan (built on first use; ETrianglePlanIndefini when it cannot be).
  // Closed outline clew -> peak -> head -> tack -> clew: 50 points an edge
  // and the first again, 201 points. Each plan edge has 51 points, from its
  // start corner to its end corner; a positive round bulges out of the sail.
  const t_polygone_2d& GetContour_Plan() const;
  t_triangu_Plan GetTriangu_Plan() const;
  // Clew -> peak.
  const t_polygone_2d& GetChute_Plan() const;
  // Head -> tack.
  const t_polygone_2d& GetGuindant_Plan() const;

  // ---- Display meshes. Each call builds a new group and frees the one the
  // previous call returned: a reference is valid until the next call.
  // "MaillageContourAPlat": one mesh of kind "POINT" through the plan
  // outline at z = 0.
  t_elt3d_complexe& Maillage_contour_Plan();
  // "MaillageContour": four meshes "M_Chute" (clew -> peak), "M_Corne"
  // (peak -> head), "M_Guindant" (head -> tack) and "M_Bordure"
  // (tack -> clew) through the edge polylines, each named and kinded alike.
  t_elt3d_complexe& Maillage_contour();

  // ---- Properties
  t_interfaceSkeleton* parent() const { return f_parent; }
  // The shape definition that takes the outline over; nothing is
  // invalidated.
  void Setparent(t_interfaceSkeleton* p_parent) { f_parent = p_parent; }
  t_bicourbe& chute() { return *f_chute; }
  const t_bicourbe& chute() const { return *f_chute; }
  t_bicourbe& guindant() { return *f_guindant; }
  const t_bicourbe& guindant() const { return *f_guindant; }
  t_bicourbe& bordure() { return *f_bordure; }
  const t_bicourbe& bordure() const { return *f_bordure; }
  t_bicourbe& corne() { return *f_corne; }
  const t_bicourbe& corne() const { return *f_corne; }
  t_courbeProlongee& chute_prolonge() { return *f_chute_prolonge; }
  const t_courbeProlongee& chute_prolonge() const { return *f_chute_prolonge; }
  t_courbeProlongee& guindant_prolonge() { return *f_guindant_prolonge; }
  const t_courbeProlongee& guindant_prolonge() const { return *f_guindant_prolonge; }
  const t_courbe_jointe& guindant_corne_jointe() const { return *f_guindant_corne_jointe; }
  const t_courbe_jointe& guindant_prolonge_corne_jointe() const { return *f_guindant_prolonge_corne_jointe; }
  const t_courbe_jointe& bordure_chute_jointe() const { return *f_bordure_chute_jointe; }

 private:
  void construireCourbesDerivees();
  void assurerPlan() const;
  void construireContourPlan() const;
  const t_polygone_3d& polygone(std::unique_ptr<t_polygone_3d>& p_cache, bool& p_ok, const t_bicourbe& p_bord,
                                t_vect3 (t_Contour::*p_point)(float) const) const;

  t_interfaceSkeleton* f_parent;  // not owned
  std::unique_ptr<t_bicourbe> f_chute;
  std::unique_ptr<t_bicourbe> f_guindant;
  std::unique_ptr<t_bicourbe> f_bordure;
  std::unique_ptr<t_bicourbe> f_corne;
  std::unique_ptr<t_courbeProlongee> f_chute_prolonge;
  std::unique_ptr<t_courbeProlongee> f_guindant_prolonge;
  std::unique_ptr<t_courbe_jointe> f_guindant_corne_jointe;
  std::unique_ptr<t_courbe_jointe> f_guindant_prolonge_corne_jointe;
  std::unique_ptr<t_courbe_jointe> f_bordure_chute_jointe;
  mutable std::unique_ptr<t_polygone_3d> f_Polygone_chute;
  mutable bool f_Polygone_chute_Ok = false;
  mutable std::unique_ptr<t_polygone_3d> f_Polygone_guindant;
  mutable bool f_Polygone_guindant_Ok = false;
  mutable std::unique_ptr<t_polygone_3d> f_Polygone_bordure;
  mutable bool f_Polygone_bordure_Ok = false;
  mutable std::unique_ptr<t_polygone_3d> f_Polygone_corne;
  mutable bool f_Polygone_corne_Ok = false;
  mutable t_polygone_2d f_chute_Plan;
  mutable t_polygone_2d f_corne_Plan;
  mutable t_polygone_2d f_guindant_Plan;
  mutable t_polygone_2d f_bordure_Plan;
  mutable t_polygone_2d f_contour_Plan;
  mutable bool f_contour_Plan_ok = false;
  mutable t_triangu_Plan f_triangu_Plan;
  std::unique_ptr<t_elt3d_complexe> f_maillage_contour_Plan;
  std::unique_ptr<t_elt3d_complexe> f_maillage_contour;
};

// ---------------------------------------------------------------------------
// Sections

// Gate dates of the section records.
inline constexpr std::string_view kDateSectionHauteurCh = "19012003";     // leech height
inline constexpr std::string_view kDateSectionInclinaison = "24012011";  // inclination
inline constexpr std::string_view kDateSectionGenreCourbe = "020598";    // curve-kind byte

// One horizontal section: a cubic curve from its luff point (Point1) to its
// leech point (Point2) with its heights on the luff and the leech, its
// inclination and three position values that the shape definition sets.
// The plan views are cached until invalider_courbe (every change of the
// curve calls it; setting a height or the inclination does not).
// get_copy is the cubic curve's and gives a plain cubic copy; the copy
// constructor copies the section's own values too, its views starting empty.
class t_Profil : public t_courbe_cubik {
 public:
  // create: heights, inclination and positions 0, views empty.
  t_Profil(const t_vect3& p_pt1, const t_vect3& p_pt2, const t_vect3& p_vecDir);
  // copie.
  t_Profil(const t_Profil& p_source);
  ~t_Profil() override;

  // Section record in a stream (little-endian): hauteurGu (Single);
  // hauteurCh (Single) after "19012003", else hauteurGu; inclinaison
  // (Single) after "24012011", else 0; the curve-kind byte after "020598"
  // (read, not used: a section is cubic); then the cubic curve's own payload
  // between p_p1 and p_p2. A field is present when the tag p_version is
  // strictly later than its date. Positions 0, views empty. A record that
  // ends early, a non-finite number or a tag that is not a date is refused
  // as the curve payloads are (kv_CourbeStream.h): no section, the stream
  // put back at the record's start when it can seek. Non-finite end points
  // throw std::invalid_argument before anything is read.
  static t_lectureCourbe<t_Profil> loadfromStream_pse(std::istream& p_stream, const t_vect3& p_p1,
                                                      const t_vect3& p_p2, const t_chaine8& p_version);
  // Legacy section record, the same three gated fields and kind byte, then
  // Va, Po, C1, C2, Tav, Tar (Singles) and, after "11102004", PoTav, PoTar
  // (Singles, else 1) and the mode (32-bit Integer, else 0). The section runs
  // from p_p1 to p_p2 with a null direction vector. Refused as above.
  static t_lectureCourbe<t_Profil> loadfromFile_pse(std::istream& p_fichier, const t_vect3& p_p1,
                                                    const t_vect3& p_p2, const t_chaine8& p_version);

  // Drops both plan views, then the cubic curve's caches.
  void invalider_courbe() override;

  // Setters store the value and nothing else.
  float hauteurGu() const { return f_hauteurGu; }
  void SethauteurGu(float p_v) { f_hauteurGu = p_v; }
  float hauteurCh() const { return f_hauteurCh; }
  void SethauteurCh(float p_v) { f_hauteurCh = p_v; }
  float inclinaison() const { return f_inclinaison; }
  void Setinclinaison(float p_v) { f_inclinaison = p_v; }
  float posVa() const { return f_posVa; }
  void SetposVa(float p_v) { f_posVa = p_v; }
  float posC1() const { return f_posC1; }
  void SetposC1(float p_v) { f_posC1 = p_v; }
  float posC2() const { return f_posC2; }
  void SetposC2(float p_v) { f_posC2 = p_v; }

  // Plan views, n + 1 points for t = k / n (n = precision): with E1, E2 the
  // ends seen from above and m the chord E2 - E1 turned by -90 degrees,
  // E1 + t (E2 - E1) + Creux_a(t) m. The exploded view first moves each end
  // across the chord by its own height z (along the unit -90 degree turn of
  // the chord).
  const t_liste_vect2& Polygone_vuePlan() const;
  const t_polygone_2d& Polygone_vuePlanNonEclate() const;

 private:
  // A section with the curve's values and zero section values.
  explicit t_Profil(const t_courbe_cubik& p_courbe);
  void remplirVuePlan(t_liste_vect2& p_vue, const t_vect2& p_E1, const t_vect2& p_E2) const;

  float f_hauteurGu = 0.0f;
  float f_hauteurCh = 0.0f;
  float f_inclinaison = 0.0f;
  mutable std::unique_ptr<t_liste_vect2> f_Polygone_vuePlan;
  mutable bool f_Polygone_vuePlan_ok = false;
  mutable std::unique_ptr<t_polygone_2d> f_polygone_vuePlanNonEclate;
  mutable bool f_Polygone_vuePlanNonEclate_ok = false;
  float f_posVa = 0.0f;
  float f_posC1 = 0.0f;
  float f_posC2 = 0.0f;
};

// Ordered list of sections that owns them. The copy constructor copies
// every section (copie); no assignment.
class t_Sections {
 public:
  t_Sections() = default;
  t_Sections(const t_Sections& p_sections);
  t_Sections& operator=(const t_Sections&) = delete;
  // Exchanges the sections of both lists.
  void echanger(t_Sections& p_autre) noexcept { f_profils.swap(p_autre.f_profils); }

  int Count() const { return static_cast<int>(f_profils.size()); }
  // std::out_of_range outside the list.
  t_Profil& GetProfil(int p_indice) const;
  // Inserts at i_profil, 0 .. Count (Count appends); std::out_of_range
  // otherwise, std::invalid_argument for a null section.
  void Ajouter(int i_profil, std::unique_ptr<t_Profil> p_profil);
  // Removes and frees the section at i_profil; nothing outside the list.
  void Supprimer(int i_profil);
  // invalider_courbe on every section.
  void invalider_sections();
  // Index of the first section whose hauteurGu is within 1e-5 of
  // p_hauteurGu; -1 when none.
  int IndiceSection(float p_hauteurGu) const;

 private:
  std::vector<std::unique_ptr<t_Profil>> f_profils;
};
