#pragma once
// A seam, or any line-like element of a sail: a line drawn in one zone of a
// cutting plan's zone tree, between two points of the zone outline. It is a
// curve in the zone's reference plane (x, y plane coordinates, z 0); its 3D
// form is that curve carried onto the mould by the zone. The same class
// serves panel and zone seams, internal-patch outlines, string-sail guide
// curves and the line elements of a sail (reef lines, visual bands,
// windows, telltales, battens, slides, cut-aways, cosmetic seams, printed
// texts), told apart by its element kind.
//
// Ownership: a seam owns its curve, its dart curve (same ends, always
// parabolic), its cached polylines with their triangle references, its
// display mesh and its window outlines. It borrows its zone (the node that
// holds it), the outline it works on and the mould's triangles.
//
// Ends: each lies on a segment of the outline the seam works on, after a
// corner of that outline. The placement constraints say where (a ratio or a
// developed distance from a corner, a fraction of a chord of the sail's
// corner triangle, a fixed angle from the other end, a patch definition);
// the ends are placed from them, snapped to a changed outline, and the
// constraints measured back from the ends. The seam record stores the
// constraints, so the ends are placed again whenever a record is read.
//
// Caches: the polyline on the mould (with one triangle per point that landed
// on the mould), its projection on the zone plane, the display mesh and the
// measured batten length are built on first use and dropped by invalider,
// which every change of the ends calls.
//
// Lengths in metres, angles in radians.

#include "geometry/text/ErreurDonnees.h"
#include "geometry/vectors/Kv_decla.h"
#include "geometry/curves/kv_Courbe.h"
#include "geometry/vectors/kv_polygonesIntersections.h"
#include "geometry/polylists/kv_polygonesListes.h"
#include "geometry/text/ResultatLecture.h"
#include "seams/ports/InterfaceNoeudZone.h"
#include "surface/ports/InterfaceCouture.h"
#include "surface/triangles/UnitTriangleSurface.h"

#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class t_element3D;
class t_elt3d_complexe;
class t_3dAdevelopper;
class t_liste_3dAdevelopper;
class t_couture;
namespace lecture_bloc {
template <class Erreur>
class t_lecteur;
}

// Element kinds, stored as one byte in this order.
enum class t_TypeCouture : std::uint8_t {
  H_Null,          // an ordinary seam (panel or zone seam, patch outline, guide curve)
  H_Ris,           // reef line with reef eyelets
  H_BandeVisu,     // visual band (a drawn stripe)
  H_Fenetre,       // window
  H_Penon,         // line of telltales
  H_FullBatten,    // full-length batten
  H_Batten,        // batten of a set length
  H_Slide,         // slide: a point on a batten line at a set distance
  H_CutAwayClew,   // cut-away at the clew
  H_CutAwayTack,   // cut-away at the tack
  H_CutAwayHead,   // cut-away at the head
  H_KosmetikSeam,  // cosmetic seam, drawn only
  H_PrintedText,   // printed text along the line
};
inline constexpr int kNbTypesCouture = 13;

// A set of element kinds.
class t_setTypeCouture {
 public:
  constexpr t_setTypeCouture(std::initializer_list<t_TypeCouture> p_types) {
    for (const t_TypeCouture t : p_types) f_bits |= bit(t);
  }
  constexpr bool contient(t_TypeCouture p_type) const { return (f_bits & bit(p_type)) != 0; }

 private:
  static constexpr std::uint16_t bit(t_TypeCouture t) {
    return static_cast<std::uint16_t>(1u << static_cast<unsigned>(t));
  }
  std::uint16_t f_bits = 0;
};

inline constexpr t_setTypeCouture kTypesLattes{t_TypeCouture::H_FullBatten, t_TypeCouture::H_Batten};
inline constexpr t_setTypeCouture kTypesCutAway{t_TypeCouture::H_CutAwayClew, t_TypeCouture::H_CutAwayTack,
                                                t_TypeCouture::H_CutAwayHead};

// The display colour a kind gets when a seam takes it (SetTypeCouture).
t_coulRGB couleurParDefaut(t_TypeCouture p_type);

// How a seam's ends are placed on the outline. The default record is the
// one the seam record starts from: both ratios 0.5, everything else zero,
// false or empty.
//
// Position modes: the end's developed distance d from the corner before it,
// L being the developed length of its corner segment: 0 and 3 L x ratio; 1
// longDevTo; 2 L - longDevTo; 4 placed from the other end by the patch
// definition; 5, 6, 7, 11 ratio x the leech, luff, foot, head chord; 8, 9,
// 10, 12 L - ratio x that chord. Other modes place as 0.
// Angle references (RefAngle), directions between the sail's corners
// projected on the zone plane: 2 clew to tack, 3 clew to head, 4 clew to
// peak, 5 tack to head, 6 tack to peak, 7 head to peak, 8 to 11 the end to
// the tack, head, peak, clew; any other the outline's direction at the end.
struct t_dispoContraintes {
  std::int32_t modeP1 = 0;  // position mode of end 1 (see the placement of the ends)
  std::int32_t modeP2 = 0;
  bool AngleCstP1 = false;  // the other end follows from this end and a fixed angle
  bool AngleCstP2 = false;
  float ratioP1 = 0.5f;  // fraction of the corner segment's developed length, or of a reference chord
  float ratioP2 = 0.5f;
  float longDevToP1 = 0.0f;  // developed length along the outline
  float longDevToP2 = 0.0f;
  float AngleP1 = 0.0f;  // fixed end angle, from the direction RefAngleP1 names
  float AngleP2 = 0.0f;
  std::int32_t RefAngleP1 = 0;
  std::int32_t RefAngleP2 = 0;
  float PatchDefP1Angle1 = 0.0f;  // patch definition: first angle
  float PatchDefP2Angle1 = 0.0f;
  float PatchDefP1Distance = 0.0f;  // patch definition: distance ratio
  float PatchDefP2Distance = 0.0f;
  float PatchDefP1Angle2 = 0.0f;  // patch definition: second angle
  float PatchDefP2Angle2 = 0.0f;
  std::string VariablePosP1;  // script variable driving the end's position value; empty for none
  std::string VariablePosP2;
  friend bool operator==(const t_dispoContraintes&, const t_dispoContraintes&) = default;
};

// Tangent constraint of an end of a Bezier seam: its handle aims at a point
// of an outline corner segment.
struct t_dispoContraintesTgteBezier {
  bool Active = false;
  std::int32_t idPolySupport = 0;          // corner segment carrying the aim point
  float posPolySupportPercentLDev = 0.0f;  // its place there, a fraction of the segment's developed length
  float ratio = 0.0f;                      // handle length over the distance to the aim point; negative backwards
  friend bool operator==(const t_dispoContraintesTgteBezier&, const t_dispoContraintesTgteBezier&) = default;
};

// The settings of a seam that are plain values: each is read and written as
// it stands, a copy carries them all, and the seam record stores all but
// the yarn-path check flag. Defaults are those of a new seam.
struct t_reglagesCouture {
  // Second overlap layer.
  bool f_doubleRecou = false;
  bool f_doubleRecouDroite = false;
  bool f_doubleRecouGauche = false;
  float f_doubleRecouLongueur = 0.0f;
  std::int32_t f_doubleRecouLongueurUnit = 0;  // 0 metres, otherwise a fraction of the seam length
  float f_doubleRecouLargeur = 0.0f;
  std::int32_t f_doubleRecouLargeurUnit = 0;
  bool f_doubleRecouAuDebut = true;  // the layer starts at the seam's start
  std::string f_VariableRecouvrement;  // variable driving the overlap width

  // Battens. Ends may follow the curve's extension when snapped to a
  // changed outline.
  bool f_AllowFibreOutsideOutline = true;
  float f_rayonLatte = 0.0125f;
  bool f_LatteSansModifContour = false;  // taken against the outline without batten pockets
  float f_ParamLongueurLatte = -1.0f;    // negative: full length
  std::int32_t f_TypeParamLongueurLatte = 0;  // 0 a length, 1 a fraction of the foot, else of the seam
  bool f_LatteCalibree = true;  // snapped to the sail's nearest calibrated length

  // Reef eyelets.
  std::int32_t f_NbOeilletsRis = 0;
  float f_OffsetOeilletRis = 0.0f;
  float f_OffsetLatOeilletExtremitesRis = 0.001f;
  float f_OffsetVertOeilletExtremitesRis = 0.0f;
  float f_OffsetLatOeilletExtremitesRis2 = 0.001f;
  float f_OffsetVertOeilletExtremitesRis2 = 0.0f;

  // Telltales.
  std::int32_t f_NbPenons = 0;
  float f_DistPremierPenon = 0.0f;
  float f_espacementPenons = 0.0f;
  bool f_DistPremierPenonIsRatio = false;
  bool f_espacementPenonsIsRatio = false;

  // Window.
  float f_PositionFenetre = 0.0f;  // developed distance of its anchor corner along the line
  float f_AngleFenetre = 0.0f;
  float f_LargeurFenetre = 0.0f;
  float f_HauteurFenetre = 0.0f;
  bool f_projectionLocaleDXFLogo = false;  // outlines laid through a local mould frame (logo)

  // Printed text.
  std::int32_t f_PrintedTextContentType = 0;  // 0 custom, 1 the sail file's name, 2 the date
  std::int32_t f_PrintedTextAlign = 0;
  float f_PrintedTextPosition = 0.0f;
  float f_PrintedTextAngle = 0.0f;
  float f_PrintedTextHeight = 0.01f;
  std::string f_PrintedTextCustom;
  std::string f_PrintedTextCustomVariable;

  // Cut-away.
  std::int32_t f_CutAwayModeTracage = 1;
  std::int32_t f_CutAwayModeDefinition = 0;
  float f_CutAwayAB = 0.0f;
  float f_CutAwayBC = 0.0f;
  float f_CutAwayAD = 0.0f;
  float f_CutAwayDC = 0.0f;
  std::int32_t f_CutAwayParamPositionnementPtIntermediaire = -1;
  std::string f_CutAwayABVariable;
  std::string f_CutAwayBCVariable;
  std::string f_CutAwayADVariable;
  std::string f_CutAwayDCVariable;

  // Internal patches.
  std::int32_t f_type_couture_patch_interne = 0;
  std::int32_t f_InternalPatchQuantity = 1;
  std::string f_InternalPatchQuantityVariable;

  // End-angle check requested for a geodesic yarn path (not stored).
  bool f_NeedCheckAngleExtremiteYarnPassGeo = false;

  friend bool operator==(const t_reglagesCouture&, const t_reglagesCouture&) = default;
};

// The outcome of reading a seam record: the new seam, or why the record was
// refused and at which byte of the record reading stopped.
struct t_lectureCouture : t_resultatLecture {
  std::unique_ptr<t_couture> couture;  // null when refused
  // 1 when a stored developed length had to be shortened to fit the
  // current outline, else 0. The owner warns about it.
  int ErrorCode = 0;
};

// A seam record that cannot be written: a version its reader would misread,
// or a stream that failed.
class ErreurEcritureCouture : public ErreurDonneesDe<std::runtime_error> {
 public:
  using ErreurDonneesDe<std::runtime_error>::ErreurDonneesDe;
};

// A seam record refused by its reader: why, and the byte of the record
// where reading stopped.
class ErreurLectureCouture : public ErreurDonneesDe<std::runtime_error> {
 public:
  ErreurLectureCouture(const std::string& p_message, std::int64_t p_position)
      : ErreurDonneesDe<std::runtime_error>(p_message), position(p_position) {}
  std::int64_t position;
  std::int64_t lieu() const noexcept override { return position; }
};

class t_couture : public t_interfaceCouture {
 public:
  // create: a seam along the cut line whose two crossings with the zone's
  // projected outline p_res_idpoly holds (points and outline segment
  // indices). The curve runs from the first point to the second, bulging
  // along the chord turned by +90 degrees: cubic for kind 1, Bezier for 2,
  // polar spline for 3, parabolic otherwise. Then the 3D ends are computed
  // and the corners before the ends found (without a zone the corner
  // indices are -1 and the user is told). p_parent may be null.
  t_couture(t_interfaceNoeudZone* p_parent, const t_res_idpoly& p_res_idpoly, float p_recou, int p_type_courbe,
            const t_dispoContraintes& p_dispoContraintes, bool p_creeFromScript, bool p_ContourNonFlatZone,
            bool p_ancragePossibleSurContourEtendu, int p_precision_polygone_specifique);
  // copie: every setting, the constraints, the window outlines, texts,
  // colour and mesh spindle reference, copies of both curves; the copy is
  // not from a script, has neither end anchored on an extension, no caches
  // and no dart values, and its 3D ends are computed again. Same zone.
  t_couture(const t_couture& p_couture);
  t_couture& operator=(const t_couture&) = delete;
  ~t_couture() override;

  // ---- Virtual operations, in slot order (the copy constructor, copie,
  // comes first).
  // Builds the polyline on the mould: max(precision, 50) samples of the
  // curve (a Bezier curve's inner poles replace their nearest samples when
  // the samples are many), lifted from the plane when the seam stays in it,
  // otherwise carried onto the mould by the zone, samples that miss dropped.
  virtual void calculerPolygone3d();
  // The polyline projected on the zone plane.
  virtual void calculerPolygone2dProjection();
  virtual std::unique_ptr<t_couture> get_copie() const;
  // Drops the caches and the curves' own caches; the seam is no longer
  // valid.
  virtual void invalider();
  // Snaps the current curve's ends to a changed outline: each end goes to
  // where the curve's end tangent meets the projected outline (or one of its
  // extensions, when extended anchoring is allowed), a slide's second end
  // to the perpendicular of the outline at its first end; failing that, to
  // the nearest outline vertex when the end lies on it, else both ends to
  // the crossings of the chord's line. Then the 3D ends, the corner indices
  // and the constraints are refreshed from the new position. True when both
  // 3D ends could be computed.
  virtual bool reconstruire(t_contour_zone& p_contour_zone);
  // Places both ends on p_contour_zone (the outline the seam works on)
  // from the constraints and the stored corners before the ends: each end
  // by its position mode, one end from the other by the patch definition
  // (mode 4) or by a fixed end angle; then the 3D ends, the Bezier tangent
  // handles, the middle point of a patch definition and the line elements'
  // geometry. Stored corners outside the outline fall back to reconstruire.
  virtual void reconstruireSelonContraintes(t_contour_zone& p_contour_zone);
  // Exchanges everything of one end with the other's (segment and corner
  // indices, grain flags, constraint values, 3D ends) and reverses the
  // curve (not the dart curve); the tangent constraints stay.
  virtual void inverser();
  // Both ends placed by ratio: the seam scales with its zone.
  virtual void ToutHomothetic();

  // ---- The surface's view of a seam
  const t_polygone_3d& Getpolygone3d() override;
  // The built polyline on the mould with its triangles, taken out of the
  // seam (which then has none built), and put back. For a zone invalidated
  // by a change that moves none of its seams: a seam's polyline follows
  // only its ends, its curve, its settings and the mould.
  struct t_polygone3dConstruit {
    t_polygone_3d polygone;
    std::vector<ptr_triangleSurface> triangles;
  };
  std::optional<t_polygone3dConstruit> retirerPolygone3d();
  void reposerPolygone3d(t_polygone3dConstruit p_construit);
  float Getrecouvrement() const override { return f_recouvrement; }
  ptr_triangleSurface refTriangleSurface(int p_indice) const override;
  // The curve's first / last point carried onto the mould by the zone (the
  // origin when that misses); the stored 3D end when the result lies more
  // than 0.002 from it.
  t_vect3 GetPDebut() override;
  t_vect3 GetPFin() override;
  t_vect3 Point_a_courbe(float p_t) const override;

  // ---- Ends
  // Stores the segment indices, puts the curve's ends on the two plane
  // points with the chord turned by +90 degrees as its direction, the dart
  // curve likewise, then invalidates.
  void set_p1_p2(const t_vect2& p_p1, const t_vect2& p_p2, int p_ip1, int p_ip2);
  // Stretches both curves to the two points.
  void etirer(const t_vect3& p_point1, const t_vect3& p_point2);
  // The 3D ends: each plane end's position along its projected outline
  // segment carried to the same fraction of the 3D segment. False (that end
  // left as it was) when a segment index lies outside the outline.
  bool calculerPointsExtremites3D();
  // The corners before and after each end, on the outline the seam works
  // on; all -1, and the user told, when the seam has no zone.
  void get_indiceCoinAvantEtApres(int& p_indAv1, int& p_indAv2, int& p_indAp1, int& p_indap2) const;
  // The corners before the current ends become the seam's corner indices.
  void AssignerIndicesCoinsAvP1P2();
  // The outline the seam works on: the zone's own when
  // ContourNonFlatZone, else its current outline; null without a zone.
  t_contour_zone* Get_ContourParent() const;

  // ---- Placement from the constraints
  // Replaces the constraints and places both ends by them, each relative
  // to the corners around its current position; applies the patch
  // definition and the fixed angle. The 3D ends, tangent handles and line
  // elements are left to the caller.
  void SetDispoContraintes(const t_dispoContraintes& p_dispoContraintes);
  // Only replaces the constraints.
  void SetDispoContraintesSansMAJPosition(const t_dispoContraintes& p_dispoContraintes) {
    f_dispoContraintes = p_dispoContraintes;
  }
  // Rewrites the constraint values (corners before the ends, ratios,
  // developed distances, angles, patch definitions, Bezier tangents) from
  // the current ends. A ratio over a length of 0 is 0; a stored corner and
  // ratio that still give an end's place are kept.
  void MAJDispoContraintesSelonPositionCourante();

  // ---- Measures of the ends on the outline
  // For each end, with the given corners before and after it: the
  // developed length of its corner segment (p_ldev) and its developed
  // distance from the corner before (p_ldevAv), measured on the first /
  // last point of the polyline on the mould (the origin, at distance 0,
  // when the polyline is empty). All 0 without an outline.
  void get_PositionExtremitesParRapportAuxCoinsDonnes(int p_indAv1, int p_indAv2, int p_indAp1, int p_indap2,
                                                      float& p_ldev1, float& p_ldev1av, float& p_ldev2,
                                                      float& p_ldev2av);
  // The same with the corners around the current ends, which the second
  // form also returns.
  void get_PositionExtremitesParRapportAuxCoins(float& p_ldev1, float& p_ldev1av, float& p_ldev2, float& p_ldev2av);
  void get_PositionExtremitesParRapportAuxCoinsEtRetourneIndicesCoins(float& p_ldev1, float& p_ldev1av,
                                                                      float& p_ldev2, float& p_ldev2av,
                                                                      int& p_indAv1, int& p_indAv2,
                                                                      int& p_indAp1, int& p_indap2);
  // The signed angles, in (-pi, pi], from the reference directions of the
  // two codes to the chord from the curve's start to its end.
  void get_AnglesExtremitesParRapportAuSupport(int p_RefAngleP1, int p_RefAngleP2, float& p_angle1,
                                               float& p_angle2);
  // The 3D outline vertices that start the segments of the ends, and the
  // outline direction arriving at each; the origin and (1, 1, 1) without
  // an outline polygon.
  void get_PointsEtVecteursContourAuxExtremites(t_vect3& p_P1, t_vect3& p_P2, t_vect3& p_vec1,
                                                t_vect3& p_vec2) const;

  // ---- Middle point of the curve (patch definition)
  // The apex of a parabolic or cubic curve, the node of the second pole of
  // a Bezier or polar-spline curve (with fewer than three poles the middle
  // of its ends).
  t_vect2 GetPointMilieuCourbe() const;
  // Puts that point on M; a Bezier or polar-spline curve first gets
  // exactly one inner pole.
  void placerPointMilieuCourbe(const t_vect2& p_M);

  // ---- Polyline on the mould
  // The mould's normal at point p_iPt of the polyline: that of its triangle,
  // else the mould's local normal there; (1, 0, 0) outside the polyline.
  t_vect3 GetNormalePt(int p_iPt);
  // One normal per point of the polyline.
  t_polygone_3d GetCopyPolyNormales();
  // Keeps about p_nbPointsSouhaites evenly spaced points of a built
  // polyline, with their triangles; nothing when there are too few.
  void sousEchantilloner(int p_nbPointsSouhaites);
  // Keeps the first and last poles of a polar-spline curve away from its
  // ends (see t_courbe_spolaire); other curves are left as they are.
  void AjusterPointsTropProchesLimites(float p_facteur);

  // ---- Seam record (little-endian, date-gated fields)
  // Reads one seam record for the zone p_parent (its current outline, or its
  // own with p_ContourNonFlatZone) at the stream's position, placing the
  // ends on the outline as it goes. Refused, with the stream put back where
  // the record started: a record of 30/11/2001 or earlier ("Too old !" is
  // shown), a cut record, a count beyond the bytes left, a curve kind other
  // than 0 to 3, an element kind above 12, a number infinite or beyond
  // 1e12 (a NaN places nothing), a curve payload its reader refuses, an
  // outline without a corner segment. A stored corner without a
  // next corner is replaced by the last one and the user told ("Be careful,
  // bug seg1" / "seg2"). Throws std::invalid_argument without a zone.
  static t_lectureCouture loadfromStream(t_interfaceNoeudZone* p_parent, std::istream& p_stream,
                                         const t_chaine8& p_version, bool p_ContourNonFlatZone,
                                         bool p_ancragePossibleSurContourEtendu,
                                         int p_precision_polygone_specifique);
  // Appends the record for version p_version at the stream's position,
  // with the ends as they lie now: the corners before them, their ratios
  // and angles are measured first and kept in the constraints. Throws
  // ErreurEcritureCouture for a version not later than 25/06/2006 (its
  // reader would take fields written for later versions) or not a date,
  // or when the stream fails.
  void ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version);
  // The record's fields at a version, as this seam holds them (the ends'
  // stored values, not measured again), each its name and its bytes in the
  // record: what a read kept, to be compared field by field with another
  // read. The curves are not among them.
  std::vector<std::pair<std::string, std::string>> champsEnregistrement(const t_chaine8& p_version) const;

  // ---- Line elements: their geometry, display and marks (defined in
  // seams/elements/, above the flattening they feed).
  // In a batten plan: a batten's length from its parameter (a length, or a
  // fraction of the sail's foot or of the seam), snapped to the nearest
  // calibrated length when asked; a slide's distance along its line. Other
  // plans and kinds keep theirs.
  void MAJLongueurLatte();
  // Appends the real-length batten polyline (cut at the set length, or
  // between the crossings with the panel plan's outline without pockets)
  // and, when given, the mould normal at each of its points.
  void FillPolyLatteLongueurReelle(t_polygone_3d& p_polyLatte, t_polygone_3d* p_polyNormales);
  t_polygone_3d get_polygone_3d_latte();
  // The batten's measured length, cached until invalidation.
  float GetLongueurLatteMesuree();
  // The slide's cross: nine points about the slide point (none without a
  // polyline of two points).
  t_polygone_3d get_polygone_3d_slide();
  // Appends the reef eyelets on the mould: the end eyelets, then the inner
  // ones; with double marks each is two, p_ecartDoubleMarquage apart.
  void FillReefEyeletPosList(t_polygone_3d& p_liste, float p_ecartDoubleMarquage, bool p_DoubleMarksForReefEyelets);
  // Measures a cut-away: the distances of its intermediate point from the
  // two ends (definition mode 0) or from the outline lines there, and the
  // side it lies on.
  void GetPositionPtCutAway(float& p_bc, float& p_dc, int& p_paramPositionnementPtIntermediaire);

  // Adds a copy of the seam's display group (wires, tubes, marker cubes,
  // texts) for a plan of kind p_type, building the cached group first.
  void calculer_Maillage(t_elt3d_complexe& pv_maillage, int p_type);
  // Adds p_nbPoints seam nodes of the curve (reversed with p_swap) and their
  // seam mesh line, numbered from pv_inoeud on; stamps the panel number.
  void FaireMaille(int p_nbPoints, t_3dAdevelopper& pv_maillage, int& pv_inoeud, int pv_NumPano, bool p_calculs2d,
                   bool p_swap);
  // Three internal nodes where the seam first crosses p_poly in plan view.
  void Ajouter_interCoutPoly(const t_polygone_3d& p_poly, t_3dAdevelopper& pv_maillage, bool p_calculs2d);
  // The seam's marks on every mesh of the list for marking code p_type (1
  // battens, 2 patches, 3 cosmetic seams, 7 trim, 8 internal patches).
  // p_polygone_av / p_polygone_ap: the overlap lines beside the seam, or
  // null.
  void Ajouter_points_marquage(t_liste_3dAdevelopper& p_liste_maillage, bool p_calculs2d, int p_type,
                               bool p_IntegrateBattenStripe, bool p_IntegrateReefStripe,
                               bool p_DoubleMarksForReefEyelets, bool p_MarkToCross, bool p_IncludeDetailMark,
                               float p_CrossSize, const std::string& p_layerIdent,
                               const t_polygone_3d* p_polygone_av, const t_polygone_3d* p_polygone_ap,
                               const t_coulRGB& p_couleur);

  // ---- Element kind
  t_TypeCouture TypeCouture() const { return f_TypeCouture; }
  // Stores the kind; a kind that changes takes its default colour, unless
  // it goes from one batten kind to the other.
  void SetTypeCouture(t_TypeCouture p_type);

  // ---- Reference chords of the position modes: straight distances
  // between the corners of the sail's corner triangle (foot tack-clew,
  // luff tack-head, leech head-clew, head head-peak); 0 when the seam
  // reaches no sail.
  float GetLongueurRefCordeBordure() const;
  float GetLongueurRefCordeGuindant() const;
  float GetLongueurRefCordeChute() const;
  float GetLongueurRefCordeTetiere() const;

  // ---- Properties
  t_interfaceNoeudZone* Parent() const { return f_parent; }
  // A zone that takes over the seam (a copy of a zone) becomes its zone.
  void SetParent(t_interfaceNoeudZone* p_parent) { f_parent = p_parent; }
  bool CreeFromScript() const { return f_CreeFromScript; }
  void SetCreeFromScript(bool p_value) { f_CreeFromScript = p_value; }
  bool valide() const { return f_valide; }
  bool ContourNonFlatZone() const { return f_ContourNonFlatZone; }
  t_courbe& courbe() { return *f_courbe; }
  const t_courbe& courbe() const { return *f_courbe; }
  t_courbe& courbe_pince() { return *f_courbe_pince; }
  const t_courbe& courbe_pince() const { return *f_courbe_pince; }
  // Chord length of the curve.
  float Getcorde() const { return f_courbe->GetLc(); }
  int signature_Pano() const { return f_signature_Pano; }
  int ip1() const { return f_ip1; }
  int ip2() const { return f_ip2; }
  int indiceCoinAv1() const { return f_indiceCoinAv1; }
  int indiceCoinAv2() const { return f_indiceCoinAv2; }
  float valeur_pince() const { return f_valeur_pince; }
  float position_pince() const { return f_position_pince; }
  void Setrecouvrement(float p_recou) { f_recouvrement = p_recou; }
  bool GetrecouADroite() const { return f_recouADroite; }
  void SetrecouADroite(bool p_value) { f_recouADroite = p_value; }
  bool DroitFilAvant() const { return f_DroitFilAvant; }
  void SetDroitFilAvant(bool p_value) { f_DroitFilAvant = p_value; }
  bool DroitFilApres() const { return f_DroitFilApres; }
  void SetDroitFilApres(bool p_value) { f_DroitFilApres = p_value; }

  const t_dispoContraintes& DispoContraintes() const { return f_dispoContraintes; }
  // Each sets the one constraint field.
  void SetDispoContrainteP1(std::int32_t p_mode) { f_dispoContraintes.modeP1 = p_mode; }
  void SetDispoContrainteP2(std::int32_t p_mode) { f_dispoContraintes.modeP2 = p_mode; }
  void SetDispoContrainteAglCstP1(bool p_value) { f_dispoContraintes.AngleCstP1 = p_value; }
  void SetDispoContrainteAglCstP2(bool p_value) { f_dispoContraintes.AngleCstP2 = p_value; }
  void SetDispoContrainteRefAngleP1(std::int32_t p_ref) { f_dispoContraintes.RefAngleP1 = p_ref; }
  void SetDispoContrainteRefAngleP2(std::int32_t p_ref) { f_dispoContraintes.RefAngleP2 = p_ref; }
  void SetDispoContrainteTgte1Active(bool p_value) { f_dispoContraintesTgte1.Active = p_value; }
  void SetDispoContrainteTgte2Active(bool p_value) { f_dispoContraintesTgte2.Active = p_value; }
  const t_dispoContraintesTgteBezier& dispoContraintesTgte1() const { return f_dispoContraintesTgte1; }
  void SetdispoContraintesTgte1(const t_dispoContraintesTgteBezier& p_value) { f_dispoContraintesTgte1 = p_value; }
  const t_dispoContraintesTgteBezier& dispoContraintesTgte2() const { return f_dispoContraintesTgte2; }
  void SetdispoContraintesTgte2(const t_dispoContraintesTgteBezier& p_value) { f_dispoContraintesTgte2 = p_value; }

  // Projection of the polyline on the zone plane (built on demand).
  const t_polygone_2d& Getpolygone2d_projection();
  // One triangle per point of the polyline that landed on the mould.
  const std::vector<ptr_triangleSurface>& RefTrianglesSurface() const { return f_refTrianglesSurface; }
  // The 3D ends on the zone outline.
  const t_vect3& pointDeb() const { return f_pointDeb; }
  const t_vect3& pointFin() const { return f_pointFin; }

  // Batten length, or a slide's distance along its batten line; -1 for full
  // length. The setter invalidates.
  float GetLongueurLatte() const { return f_LongueurLatte; }
  void SetLongueurLatte(float p_longueur);

  const t_reglagesCouture& reglages() const { return f_reglages; }
  t_reglagesCouture& reglages() { return f_reglages; }
  // Window (or logo) outlines in the window's local frame.
  t_liste_polygone_2d& ListePolygoneFenetre() { return f_listePolygoneFenetre; }
  const t_liste_polygone_2d& ListePolygoneFenetre() const { return f_listePolygoneFenetre; }

  bool refendu() const { return f_refendu; }
  void Setrefendu(bool p_value) { f_refendu = p_value; }
  int precision_polygone_specifique() const { return f_precision_polygone_specifique; }
  void Setprecision_polygone_specifique(int p_value) { f_precision_polygone_specifique = p_value; }
  const t_coulRGB& couleurMaillage() const { return f_couleurMaillage; }
  void SetcouleurMaillage(const t_coulRGB& p_couleur) { f_couleurMaillage = p_couleur; }
  const std::string& ref_fuseau_maillage() const { return f_ref_fuseau_maillage; }
  void Setref_fuseau_maillage(const std::string& p_ref) { f_ref_fuseau_maillage = p_ref; }

  // The ends may lie on the outline's extensions beyond its corners; the
  // seam then also stays in the zone plane (both flags set together).
  bool AncragePossibleSurContourEtendu() const { return f_AncragePossibleSurContourEtendu; }
  void SetAncragePossibleSurContourEtendu(bool p_value);
  bool CoutureDansPlanProjection() const { return f_CoutureDansPlanProjection; }
  bool PointDebAncreSurContourEtendu() const { return f_PointDebAncreSurContourEtendu; }
  bool PointFinAncreSurContourEtendu() const { return f_PointFinAncreSurContourEtendu; }

 protected:
  // Names the constructor the record reader starts from.
  struct t_avantLecture {};

 public:
  // The seam the record reader starts from: no curve yet, the fields
  // outside the record as the reader sets them. Subclasses reading the same
  // record start from it too; others cannot name its tag.
  t_couture(t_avantLecture, t_interfaceNoeudZone* p_parent, bool p_ContourNonFlatZone,
            bool p_ancragePossibleSurContourEtendu, int p_precision_polygone_specifique);

 protected:
  // Reads the record into this seam; returns the error code. Throws
  // ErreurLectureCouture on a refusal.
  int lireEnregistrement(std::istream& p_stream, const t_chaine8& p_version);
  // loadfromStream into a seam made by a subclass from t_avantLecture.
  static t_lectureCouture lireDans(std::unique_ptr<t_couture> p_couture, std::istream& p_stream,
                                   const t_chaine8& p_version);
  // For subclasses that build their polyline their own way: it becomes the
  // built polyline, with one triangle per point (null where none).
  void poserPolygone3d(t_polygone_3d p_polygone, std::vector<ptr_triangleSurface> p_triangles);

 private:
  // Two plane points closer than this (squared) are one point.
  static constexpr float kCarreConfondus = 1e-10f;
  // The vertex of p at R, or -1.
  static int sommetConfondu(const t_polygone_2d& p, const t_vect2& R);

  // An end placed on the outline.
  struct t_extremite {
    t_vect3 point3d;
    t_vect2 point;             // in the zone plane
    int ip = 0;                // outline segment holding it
    bool ancree = false;       // on an extension of the outline beyond a corner
    t_vect2 directionContour;  // unit plane direction of that segment
  };
  // The developed distance from the corner before by the position mode.
  float distanceSelonMode(int p_mode, float p_ratio, float p_longDevTo, float p_L) const;
  // The reference chord of a chord mode (5 to 12); 0 for the others.
  float cordeReference(int p_mode) const;
  // The end at developed distance p_d from corner p_coinAv, towards corner
  // p_coinAp (past it, or before p_coinAv, only on an extension).
  t_extremite placerExtremiteSurContour(t_contour_zone& p_contour, int p_coinAv, int p_coinAp, float p_d) const;
  // p_av, p_ratio become the stored corner and ratio when those, for a
  // mode placing by a fraction of the corner segment, give the same place.
  void garderLectureSiMemePlace(int p_mode, int& p_av, float& p_ratio, int p_avStocke, float p_ratioStocke) const;
  // p_longueur, an end's length from corner p_av for a mode placing by a
  // length (1, 2), becomes the stored one when that one puts the end at
  // p_place.
  void garderLongueurSiMemePlace(int p_mode, int p_av, const t_vect2& p_place, float& p_longueur,
                                 float p_longueurStockee) const;
  // p_ratio, an end's fraction of corner segment p_av placing it at
  // p_place, moves by a few steps when that keeps the end there and puts it
  // on outline segment p_ip, the one it lies on, rather than the one beside
  // a vertex.
  void garderSegmentSiMemePlace(int p_mode, int p_av, int p_ip, const t_vect2& p_place, float& p_ratio) const;
  // p_d, an end's developed distance from corner p_av measured through the
  // seam's line on the mould, becomes the one measured along the outline
  // from the end's plane place p_place on segment p_ip, when only that one
  // puts the end back there.
  void mesurerSurContourSiDecalee(int p_av, int p_ip, const t_vect2& p_place, float& p_d) const;
  // The end the mode puts on corner segment p_coinAv .. p_coinAp of
  // developed length p_L.
  t_extremite placerExtremite(t_contour_zone& p_contour, int p_mode, float p_ratio, float p_longDevTo,
                              int p_coinAv, int p_coinAp, float p_L) const;
  t_vect2 directionReferenceAngle(t_contour_zone& p_contour, int p_code, const t_vect2& p_extremite,
                                  const t_vect2& p_directionContour) const;
  // The other end where the line from p_depuis at the fixed angle leaves
  // the outline; false (p_autre kept) when it meets the outline nowhere else.
  bool placerParAngleFixe(t_contour_zone& p_contour, const t_extremite& p_depuis, int p_ref, float p_angle,
                          t_extremite& p_autre) const;
  // The fixed-angle rule of both ends: end 1's angle decides end 2, else
  // end 2's decides end 1.
  void appliquerAnglesFixes(t_contour_zone& p_contour, t_extremite& p_e1, t_extremite& p_e2) const;
  // The same by the constraints p_d.
  void appliquerAnglesFixes(t_contour_zone& p_contour, const t_dispoContraintes& p_d, t_extremite& p_e1,
                            t_extremite& p_e2) const;
  // The middle of the shorter diagonal of the corners before the ends,
  // p_av1 and p_av2, and those after them; empty when those corners are
  // not on the outline.
  std::optional<t_vect2> milieuDiagonaleCourteCoins(t_contour_zone& p_contour, int p_av1, int p_av2) const;
  // This end from the other end p_Q and its patch definition, the ends'
  // corners before being p_av1 and p_av2; returns the middle point M, or
  // nothing (the end kept) when the line through M meets the outline
  // nowhere.
  std::optional<t_vect2> placerExtremiteParDefinitionPatch(t_contour_zone& p_contour, int p_av1, int p_av2,
                                                           const t_vect2& p_Q, float p_angle1, float p_distance,
                                                           float p_angle2, t_extremite& p_extremite) const;
  // Mode 4 ends from the other end, by the modes and patch definitions of
  // p_d and corners p_av1, p_av2; the middle point when one was placed.
  std::optional<t_vect2> appliquerDefinitionsPatch(t_contour_zone& p_contour, const t_dispoContraintes& p_d,
                                                   int p_av1, int p_av2, t_extremite& p_e1, t_extremite& p_e2) const;
  // The same by the seam's own constraints and corners.
  std::optional<t_vect2> appliquerDefinitionsPatch(t_contour_zone& p_contour, t_extremite& p_e1,
                                                   t_extremite& p_e2) const;
  // The record reader's placing of the ends once each lies where its own
  // value puts it on its corner segment: the fixed angle, two ends at one
  // place parted, then the patch definitions with the corners p_av1,
  // p_av2, all by the constraints p_d. The patch's middle point when a
  // definition placed an end.
  std::optional<t_vect2> placerDepuisAutreExtremite(t_contour_zone& p_contour, const t_dispoContraintes& p_d,
                                                    int p_av1, int p_av2, t_extremite& p_e1,
                                                    t_extremite& p_e2) const;
  // The constraints a record written now at a version with the patch
  // definitions (p_definitionsPatch) or without reads back as, when the
  // reader, placing the ends from them, puts both where they lie: on the
  // outline segments and extensions they lie on, at the curve's ends p_P1
  // and p_P2. Empty when they place an end elsewhere, name a corner the
  // outline lacks, or hold a number the reader refuses.
  std::optional<t_dispoContraintes> contraintesRelues(t_contour_zone& p_contour, bool p_definitionsPatch,
                                                      const t_vect2& p_P1, const t_vect2& p_P2) const;
  // The end at crossing p_j of a line with the projected outline.
  t_extremite extremiteCroisement(t_contour_zone& p_contour, const t_res_idpoly& p_res, int p_j) const;
  // Ends, indices and anchoring flags from two placed ends (set_p1_p2).
  void poserExtremites(const t_extremite& p_e1, const t_extremite& p_e2);
  // The handle of a tangent constraint at the plane end p_P; empty when the
  // constraint names no corner segment.
  std::optional<t_vect2> calculerPoigneeTangente(t_contour_zone& p_contour, const t_vect2& p_P,
                                                 const t_dispoContraintesTgteBezier& p_T) const;
  // Moves the handles of the active tangent constraints of a Bezier curve.
  void appliquerContraintesTangentes(t_contour_zone& p_contour);
  // Refreshes a tangent constraint from the curve's end p_idExtremite and
  // handle p_idPoignee.
  void MAJDispoContrainteTgte(t_contour_zone& p_contour, int p_idExtremite, int p_idPoignee,
                              t_dispoContraintesTgteBezier& p_T);
  // Where the tangent line at an end meets the outline (reconstruire).
  struct t_intersectionExtremite;
  t_intersectionExtremite intersecterContourDepuisExtremite(t_contour_zone& p_contour, const t_vect2& p_M,
                                                            const t_vect2& p_D, const t_vect2& p_R,
                                                            const t_liste_polygone_2d& p_extensions,
                                                            const t_liste_indice& p_indicesExtensions) const;
  int lireChamps(lecture_bloc::t_lecteur<ErreurLectureCouture>& p_lecteur, std::istream& p_stream,
                 const t_chaine8& p_version);
  void lireElement(lecture_bloc::t_lecteur<ErreurLectureCouture>& p_lecteur, const t_chaine8& p_version);
  void ecrireEnregistrement(std::string& p_octets, const t_chaine8& p_version);
  // The curve's end at t (0 or 1) as the writer measures it: where the
  // curve ends, or the end of its chord when the curve lies off it there.
  t_vect2 boutCourbe(float t) const;
  // The writer's measure of the ends where they lie, for a record with the
  // patch definitions (p_definitionsPatch) or without: the corners and
  // ratios stored in the seam, the lengths and fixed angles to write.
  void mesurerContraintes(bool p_definitionsPatch, float& p_longueur1, float& p_longueur2, float& p_angle1,
                          float& p_angle2);
  // The outline has a corner segment, and its corners and projection match
  // its polygon: ends can be placed on it.
  static bool contourUtilisable(t_contour_zone& p_contour);
  // L(k): the developed length of corner segment k along the 3D outline.
  static float longueurSegmentCoins(const t_contour_zone& p_contour, int p_k);

  t_interfaceVoile* voile() const;
  t_vect3 extremiteSurMoule(const t_vect3& p_pointCourbe, const t_vect3& p_pointStocke) const;
  static bool calculerPointExtremite3D(t_contour_zone& p_contour, const t_vect2& p_point, int p_ip,
                                       t_vect3& p_point3d);
  // Samples of the curve for the polyline, a Bezier curve's inner poles in
  // place of their nearest samples.
  std::vector<t_vect2> echantillonsCourbe() const;

  bool f_CreeFromScript;
  bool f_valide = false;
  bool f_ContourNonFlatZone;
  t_interfaceNoeudZone* f_parent;
  std::unique_ptr<t_courbe> f_courbe;
  std::unique_ptr<t_courbe> f_courbe_pince;
  std::int32_t f_signature_Pano = -1;
  std::int32_t f_ip1 = 0;
  std::int32_t f_ip2 = 0;
  std::int32_t f_indiceCoinAv1 = 0;
  std::int32_t f_indiceCoinAv2 = 0;
  float f_valeur_pince = 0.0f;
  float f_position_pince = 0.5f;
  float f_recouvrement;
  bool f_recouADroite = true;
  bool f_DroitFilAvant = true;
  bool f_DroitFilApres = true;
  t_dispoContraintes f_dispoContraintes;
  t_dispoContraintesTgteBezier f_dispoContraintesTgte1;
  t_dispoContraintesTgteBezier f_dispoContraintesTgte2;
  t_polygone_3d f_polygone3d;
  std::vector<ptr_triangleSurface> f_refTrianglesSurface;
  bool f_polygone3d_Ok = false;
  t_polygone_2d f_polygone2d_projection;
  bool f_polygone2d_projection_ok = false;
  std::unique_ptr<t_element3D> f_maillage_3d;
  bool f_maillage_3d_ok = false;
  float f_LongueurLatte = -1.0f;
  float f_LongueurLatteMesuree = 0.0f;
  bool f_LongueurLatteMesuree_ok = false;
  t_TypeCouture f_TypeCouture = t_TypeCouture::H_Null;
  t_liste_polygone_2d f_listePolygoneFenetre;
  bool f_refendu = false;
  t_vect3 f_pointDeb;
  t_vect3 f_pointFin;
  std::int32_t f_precision_polygone_specifique;
  t_coulRGB f_couleurMaillage{100, 100, 100};
  std::string f_ref_fuseau_maillage;
  bool f_AncragePossibleSurContourEtendu;
  bool f_CoutureDansPlanProjection;
  bool f_PointDebAncreSurContourEtendu = false;
  bool f_PointFinAncreSurContourEtendu = false;
  t_reglagesCouture f_reglages;
};

// Places a cut-away of kind p_type on the line across its sail corner and
// fits its intermediate point to the dimensions (definition mode 0: from
// the ends, 1: from the sail's edges); a line that does not cut the outline
// twice leaves the seam as it is.
void placerCutAway(t_couture& p_couture, int p_paramPositionnementPtIntermediaire, int p_modeDefinition, float p_AB,
                   float p_BC, float p_AD, float p_DC, t_TypeCouture p_type, int p_modeTracage);
