#pragma once
// Cutting-layout scripts: how one leaf zone of the zone tree is divided
// into panels. A script is an ordered list of blocks; each block chooses a
// layout kind with its parameters (overlap, panel width or number of
// panels, offsets, stop criteria, grain line, material group, seam colour).
// The seam placement runs the blocks in order, each adding seams until its
// stop condition holds. Also the two small records that the placement passes
// between its steps: the cutting reference and the cutting correction.
//
// Numeric values may be bound to named script variables: each such value
// has a companion text holding the variable's name (empty when typed in).
//
// Lengths in metres, angles in radians.
//
// Block record (little-endian; Integer 4-byte signed, Single IEEE binary32,
// Boolean one byte, a text 256 bytes: a length byte and 255 bytes of which
// the first are the text in Windows-1252, zeros after it; a longer text is
// cut to 255 characters). A row gated by a date D is present when the
// record's tag is strictly later than D; absent, the reader gives the value
// in the last column ("-" leaves the value of a new block).
//
//   #  fields                                                  gate      absent
//   1  typeDecoupe (Integer; its low byte is the kind)         -
//   2  recouvrement                                            -
//   3  VariableRecouvrement                                    22092009  ""
//   4  typeSeparationZone (Integer)                            -
//   5  largeurPanneau                                          -
//   6  panelWidthEvolution                                     27072009  1.0
//   7  VariableLargeurPanneau                                  22092009  ""
//   8  nombrePanneauDansZone (Integer)                         -
//   9  VariableNPanneau                                        22122010  ""
//  10  nombreDivisionEdge (Integer), AddCoutStart, AddCoutEnd  23022009  1, false, false
//  11  VariableDivisionEdge                                    01112011  ""
//  12  decallage                                               -
//  13  VariableDecallage                                       29112011  ""
//  14  CenterVerticalOffset, CenterHorizontalOffset            21112007  0, 0
//  15  VariableVerticalOffset, VariableHorizontalOffset        18032012  ""
//  16  DroitFilAvantCouture, DroitFilApresCouture              -
//  17  positionDroitFil (Integer 0 to 7; other values ignored) 09032003  -
//  18  critereArret...Utilise, critereArret..., critereMax...Utilise, critereMax... (Integer)  -
//  19  criterePanelsNumberRatioUtilise, criterePanelsNumberRatio          07072003  false, 0.5
//  20  indiceCoinDepart1, 2, indiceCoinFin1, 2 (Integers), decallageDepart1, 2,
//      decallageFin1, 2, indiceDirectionCrossCut (Integer)               06042003  -
//  21  groupeTissu                                             12032003  ""
//  22  decallageAngulaireEntreCoutures                         10042003  0
//  23  VariableDecallageAngulaireEntreCoutures                 29112011  ""
//  24  ModePatchBloc (Integer), CoeffProgressionPatchBloc      15042003  0, 0.5
//  25  RepartitionLargeurActive, SeuilRepartition_...          19052003  false, 0.1
//  26  QtyDecoupe (Integer)                                    08042010  1
//  27  VariableQtyDecoupe                                      18082010  ""
//  28  PatchDoigtsRatio                                        11042012  1.0
//  29  CouleurMaillageCouture (3 bytes: red, green, blue)      10042012  100, 100, 100
//  30  CoeffLargeurAdvancedXcutScript                          28042005  -1.0
//  31  FilmWidth, FilmOverlapWidth, NumberOfFilmPanelsPerSection (Integer),
//      SectionOutlineMargin                                    11082005  1.37, 0.015, 3, 0.05
//  32  offsetAngleDroitFil                                     29052008  0
//  33  directionDroitFil (Integer)                             06042009  0
//  34  flipPanels                                              17042012  false
//  35  listeScriptStringSailsUsed: Integer count, then texts   06082009  empty
//
// A finger-patch block (kinds 24 to 27) of a record not later than
// 30052012 gets both centre offsets 0, whatever row 14 held. The writer
// writes the rows of the tag it is given but tests only the gates from
// 21112007 on: rows 17, 19 to 22, 24, 25, 30 and 31 are always written.
//
// Script record: Integer block count, then that many block records; a count
// of 0 or less is an empty script.

#include "geometry/polylists/kv_polygones.h"
#include "geometry/text/ErreurDonnees.h"
#include "geometry/vectors/Kv_decla.h"
#include "surface/blocks/kv_infoPanneau.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Layout kinds (one byte). B bottom, H top, G left, D right: the corner or
// side the layout starts from. A byte above 40 read from a record is kept.
enum class T_TypeDecoupe : std::uint8_t {
  TD_RadialBG, TD_RadialBD, TD_RadialHG, TD_RadialHD,  // radial seams from a corner
  TD_VerticalGD,    // vertical seams, left to right
  TD_HorizontalHB,  // horizontal seams, top to bottom
  TD_VerticalDG,    // vertical seams, right to left
  TD_HorizontalBH,  // horizontal seams, bottom to top
  TD_PatchRadialBG, TD_PatchRadialBD, TD_PatchRadialHG, TD_PatchRadialHD,  // radial patch
  TD_PatchEtoileBG, TD_PatchEtoileBD, TD_PatchEtoileHG, TD_PatchEtoileHD,  // star patch (seams in pairs)
  TD_PatchBlocBG, TD_PatchBlocBD, TD_PatchBlocHG, TD_PatchBlocHD,          // patch block
  TD_RepartiB, TD_RepartiH, TD_RepartiG, TD_RepartiD,  // distributed from bottom, top, left, right
  TD_PatchDoigtsBG, TD_PatchDoigtsBD, TD_PatchDoigtsHG, TD_PatchDoigtsHD,  // finger patch (seams in pairs)
  TD_Custom,                // seams between two guides joining chosen corners
  TD_CrossCut,              // cross-cut
  TD_AdvancedCrossCut,      // first two seams by the advanced search, the rest as cross-cut
  TD_BrannvikDkCrossCut,    // the sailmaker-specific cross-cut with film sections
  TD_PatchVerticalGD, TD_PatchHorizontalHB, TD_PatchVerticalDG, TD_PatchHorizontalBH,  // parallel patch
  TD_PatchRepartiB, TD_PatchRepartiH, TD_PatchRepartiG, TD_PatchRepartiD,  // distributed patch
  TD_ShapeCurveScript,      // seams along the shape curves of string-sail scripts
};
inline constexpr int kNbTypesDecoupe = 41;

// Kinds of a family, by their byte.
inline constexpr bool estTypePatchDoigts(T_TypeDecoupe t) {
  return t >= T_TypeDecoupe::TD_PatchDoigtsBG && t <= T_TypeDecoupe::TD_PatchDoigtsHD;
}
inline constexpr bool estTypePatchRadial(T_TypeDecoupe t) {
  return t >= T_TypeDecoupe::TD_PatchRadialBG && t <= T_TypeDecoupe::TD_PatchRadialHD;
}

// A script or block record that cannot be read or written: why, and the
// byte of the record where reading stopped (-1 when unknown or writing).
class ErreurScriptDecoupe : public ErreurDonneesDe<std::runtime_error> {
 public:
  ErreurScriptDecoupe(const std::string& p_message, std::int64_t p_position)
      : ErreurDonneesDe<std::runtime_error>(p_message), position(p_position) {}
  std::int64_t position;
  std::int64_t lieu() const noexcept override { return position; }
};

// Most divisions of an edge a block's record may ask for: one a centimetre
// across a hundred metres. The layout lays a seam end at each.
inline constexpr std::int32_t kNbDivisionsEdgeMax = 10000;

// The values of a block, at the defaults of a new block. Every field is read
// and written directly. The centre reference, the two edge lists and the
// shape-curve cursor of the block are working state of the seam placement:
// never stored nor compared.
struct t_valeursBlocScript {
  T_TypeDecoupe f_typeDecoupe = T_TypeDecoupe::TD_RadialBG;
  float f_recouvrement = 0.03f;  // overlap given to every seam the block creates
  std::string f_VariableRecouvrement;
  std::int32_t f_typeSeparationZone = 1;  // 0 none, 1 by width, 2 by number of panels, 3 by edge divisions
  float f_largeurPanneau = 1.37f;         // target panel width
  std::string f_VariableLargeurPanneau;
  float f_panelWidthEvolution = 1.0f;  // factor applied to the width for each further seam
  std::int32_t f_nombrePanneauDansZone = 2;
  std::string f_VariableNPanneau;
  std::int32_t f_nombreDivisionEdge = 1;  // at most kNbDivisionsEdgeMax in a record
  std::string f_VariableDivisionEdge;
  bool f_AddCoutStart = false;  // in edge division, the edge's first / last point divides too
  bool f_AddCoutEnd = false;
  bool f_DroitFilAvantCouture = true;  // copied into the seams the block creates
  bool f_DroitFilApresCouture = true;
  t_positionDroitFil f_positionDroitFil = t_positionDroitFil::PDF_DEBUT;
  std::int32_t f_directionDroitFil = 0;
  float f_offsetAngleDroitFil = 0.0f;
  bool f_flipPanels = false;
  float f_decallage = 0.0f;  // radial: apex shift after the first seam; parallel, cross-cut: first seam's turn
  std::string f_VariableDecallage;
  float f_CenterVerticalOffset = 0.0f;  // offsets of the layout centre
  float f_CenterHorizontalOffset = 0.0f;
  std::string f_VariableVerticalOffset;
  std::string f_VariableHorizontalOffset;
  bool f_critereArretLargeurPanneauSuivantUtilise = false;
  float f_critereArretLargeurPanneauSuivant = 2.0f * 1.37f;  // stop once the next panel is narrower
  bool f_critereMaxNombrePanneauDansBlocUtilise = false;
  std::int32_t f_critereMaxNombrePanneauDansBloc = 2;
  bool f_criterePanelsNumberRatioUtilise = false;
  float f_criterePanelsNumberRatio = 0.5f;  // stop once closed panels cover this fraction of the zone
  std::int32_t f_indiceCoinDepart1 = 0;     // custom kind: corners of the two guides
  std::int32_t f_indiceCoinDepart2 = 0;
  std::int32_t f_indiceCoinFin1 = 0;
  std::int32_t f_indiceCoinFin2 = 0;
  float f_decallageDepart1 = 0.0f;  // guide ends' offsets, fractions of the guide's length
  float f_decallageDepart2 = 0.0f;
  float f_decallageFin1 = 0.0f;
  float f_decallageFin2 = 0.0f;
  std::int32_t f_indiceDirectionCrossCut = 0;  // chord of the corner triangle giving the cross-cut direction
  std::string f_groupeTissu;                   // material group of the block's panels
  float f_decallageAngulaireEntreCoutures = 0.0f;
  std::string f_VariableDecallageAngulaireEntreCoutures;
  float f_CoeffLargeurAdvancedXcutScript = -1.0f;
  // A new block is zero-filled here, and InitialiserValeurs leaves these two.
  std::int32_t f_ModePatchBloc = 0;
  float f_CoeffProgressionPatchBloc = 0.0f;
  bool f_RepartitionLargeurActive = false;  // the last panels of the block are evened out
  float f_SeuilRepartition_PourcentageLargeurPanneau = 0.4f;
  std::int32_t f_QtyDecoupe = 1;
  std::string f_VariableQtyDecoupe;
  float f_PatchDoigtsRatio = 1.0f;  // 1 parallel finger sides, 0 sides meeting at the centre
  t_coulRGB f_CouleurMaillageCouture{100, 100, 100};
  t_vect3 f_CentreReference{0.0f, 0.0f, 0.0f};  // not stored
  float f_FilmWidth = 1.37f;
  float f_FilmOverlapWidth = 0.015f;
  std::int32_t f_NumberOfFilmPanelsPerSection = 3;
  float f_SectionOutlineMargin = 0.05f;
  std::vector<std::string> f_listeScriptStringSailsUsed;  // string-sail scripts the block uses
  t_liste_vect2 f_liste_Ext_Cout_radiales_div_edge1;     // seam ends left on the divided edges; not stored
  t_liste_vect2 f_liste_Ext_Cout_radiales_div_edge2;
};

// One block of a cutting script. A copy (copie) carries every value but
// starts its shape-curve cursor at 0; assignment is CopierValeurFrom.
class T_BlocScriptDecoupe : public t_valeursBlocScript {
 public:
  // create: InitialiserValeurs over a zero-filled block.
  T_BlocScriptDecoupe();
  T_BlocScriptDecoupe(const T_BlocScriptDecoupe& p_source);
  T_BlocScriptDecoupe& operator=(const T_BlocScriptDecoupe&) = delete;

  // Every value of p_source, the cursor excepted.
  void CopierValeurFrom(const T_BlocScriptDecoupe& p_source);
  // The defaults of a new block, both patch-block values kept; the lists
  // emptied and the cursor -1.
  void InitialiserValeurs();

  // Target width of the next panel after p_NbCouturesDansBloc seams of the
  // block: the width for patch blocks and cross-cuts; otherwise the width
  // times the evolution once per seam (fingers count seams in pairs), never
  // below a tenth of the width.
  float GetLargeurEvolutivePanneau(int p_NbCouturesDansBloc) const;
  // Custom kind: when the start chord of the two guides (corners Depart1 to
  // Depart2) crosses their end chord (Fin1 to Fin2), swaps the start and
  // end of the guide whose span is shorter (guide 2 when longer or equal),
  // so that the seams do not cross. Throws std::out_of_range for a corner
  // index outside p_corners.
  void CheckCroisementScriptCustom(const t_polygone_2d& p_corners);

  // True when every check passes; p_message receives the reasons, each
  // ending in ";", joined by CR LF (empty when valid).
  bool EstValide(std::string& p_message) const;
  // The two blocks give the same layout: every stored value is equal (the
  // material group without regard to ASCII letter case); the variable
  // names and the seam colour are not compared.
  bool EstSimilaire(const T_BlocScriptDecoupe& p_Bloc) const;
  // One line describing the kind, overlap, division, offset, stop criteria
  // and quantity.
  std::string StringDetail() const;

  // One block record. Throws ErreurScriptDecoupe (stream put back where the
  // record started when it can seek) when the record is cut short or the
  // tag is not a date.
  static std::unique_ptr<T_BlocScriptDecoupe> LoadFromStream(std::istream& p_stream, const t_chaine8& p_version);
  // Throws ErreurScriptDecoupe, writing nothing, for a tag its reader would
  // misread (see versionEcrivable) and when the stream fails.
  void ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const;
  // Bytes of a record of that version with no string-sail script name.
  static std::int64_t tailleFixe(const t_chaine8& p_version);
  // Rows up to 11082005 are always written but read only after their
  // gates: a tag not later than 11082005 cannot be written without its
  // reader taking the wrong bytes.
  static bool versionEcrivable(const t_chaine8& p_version);

  std::int32_t f_idLastShapeCurve = -1;  // next fibre path to try for the shape-curve kind; not stored
};

// The ordered blocks of a zone's script; owns them. Copies are deep.
class T_ScriptDecoupe {
 public:
  T_ScriptDecoupe() = default;
  // copie: a copie of each block, in order.
  T_ScriptDecoupe(const T_ScriptDecoupe& p_source);
  T_ScriptDecoupe& operator=(const T_ScriptDecoupe&) = delete;
  T_ScriptDecoupe(T_ScriptDecoupe&&) noexcept = default;
  T_ScriptDecoupe& operator=(T_ScriptDecoupe&&) noexcept = default;
  // Vider.
  ~T_ScriptDecoupe();

  int Count() const { return static_cast<int>(f_blocs.size()); }
  // The block at the index, still owned; null outside the list.
  T_BlocScriptDecoupe* GetBloc(int p_index);
  const T_BlocScriptDecoupe* GetBloc(int p_index) const;
  // Appends; the script takes it over. Throws std::invalid_argument on null.
  void Ajouter(std::unique_ptr<T_BlocScriptDecoupe> p_Bloc);
  // Frees and removes the block at the index; nothing outside the list.
  void Supprimer(int p_indice);
  // Frees and removes the first occurrence of the block; nothing when the
  // script does not hold it.
  void Supprimer(const T_BlocScriptDecoupe* p_Bloc);
  // Frees every block, last first.
  void Vider();

  // One script record. Throws ErreurScriptDecoupe (stream put back where
  // the record started when it can seek) when a block is cut short, the
  // blocks counted cannot fit in the bytes left, or the tag is not a date.
  static std::unique_ptr<T_ScriptDecoupe> LoadFromStream(std::istream& p_stream, const t_chaine8& p_version);
  // The same refusals as the block's writer; nothing is written then.
  void ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const;

 private:
  std::vector<std::unique_ptr<T_BlocScriptDecoupe>> f_blocs;
};

// The correction offset that the width search iterates on.
struct t_correction_decoupe {
  float f_decallage = 0.0f;
};

// Where the next seam of a block is placed from. Copies are deep (both
// polygons); the block is borrowed.
struct t_reference_decoupe {
  t_polygone_2d f_polygone;   // reference line in the zone plane (previous seam or outline part)
  t_vect2 f_point{0.0f, 0.0f};      // origin of a radial or star layout, start of the search
  t_vect2 f_direction{0.0f, 0.0f};
  bool f_initialisee = false;
  bool f_nouveauBloc = true;  // the next seam is the first of a block
  t_polygone_2d f_PolygoneFanProjete;  // projected fan polygon of the radial kinds
  T_BlocScriptDecoupe* f_blocScriptCorresp = nullptr;  // not owned
};
