#pragma once
// The study: everything the user digitizes on one reference photograph of a
// sail. Picture layers (t_LayerBitmap), measuring tools and profiles
// (t_outilMesure, one class for both kinds) and the study that holds them
// with its twist reference, comments and global parameters (t_VIZProject).
//
// Coordinates are the picture editor's real coordinates, in which the
// reference picture spans its pixel width and height; geometry is single
// precision. Derived data of a tool (results, annotation geometry, spline and
// sampled spline) is never truth: MajOutils rebuilds it from the points, the
// flags, the reference length and the height.
//
// Every class is a value type: copies are deep (polylines, spline, layer
// pictures and list items included). Lists own their items.
//
// The study text (SaveToStringList / loadFromStringList and the study-level
// pair) is implemented in picking/study/UnitVEDirudevFile.cpp with the disk
// layouts. Readers parse into a local object and change the target only when
// the whole block read well: a failed read leaves the target and p_pos as
// they were. Writers throw std::invalid_argument, writing nothing, when a
// value to write is not a finite number within the format's range or a
// profile has more points than a study may hold (kStudyMaxProfilePoints).

#include "geometry/vectors/Kv_decla.h"
#include "geometry/splines/UnitSpline.h"
#include "geometry/polylists/kv_polygones.h"
#include "platform/drawing/Bitmap32.h"
#include "picking/study/UnitVEDirudevFile.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The version tag that every study is written with.
inline constexpr std::string_view kStudyFileVersion = "17092012";

// The most points a profile read from a study may have. Its curve is
// fitted through every point with a dense solve whose cost grows with the
// cube of their count; a picked or tracked profile has a few dozen.
inline constexpr int kStudyMaxProfilePoints = 500;

// Why a profile's picked points cannot be measured, before any curve is
// fitted. "One place" is closer than kProfileSamePlace picture pixels, or
// than a hundred-thousandth of the chord: two clicks on one pixel are one
// place, whatever rounding the view's conversions left between them.
enum class t_profilePointsFault {
  None,
  TooFew,                 // fewer than two points
  EndsAtOnePlace,         // the first and the last point
  TwoAtOnePlace,          // two other points
  TwoAtOneChordPosition,  // two points at one position along the chord
};
inline constexpr float kProfileSamePlace = 0.01f;
t_profilePointsFault ProfilePointsFault(const t_polygone_2d& p_points);
// Points at one place (the ends, or two others): no profile to track or
// measure there, whatever a fit or a tracking would make of them.
bool ProfilePointsAtOnePlace(const t_polygone_2d& p_points);

// A measuring tool (f_typeOutil 0: a reference polyline of known real length
// and a measured polyline) or a profile (f_typeOutil 1: points picked along a
// draft stripe, fitted by a polar spline). Fields are public, as the picking
// window edits them directly.
class t_outilMesure {
 public:
  t_outilMesure() = default;

  int f_typeOutil = 0;
  std::string f_NomOutil;          // empty: the default name (GetNomOutil)
  t_polygone_2d f_PolyRef;         // tool: reference polyline
  t_polygone_2d f_PolyMesure;      // tool: measured polyline
  bool f_Perpendicular = false;    // tool: measured segment held normal to the reference chord
  bool f_bluePtOnRef = true;       // tool: measured first point held on the reference chord's line
  float f_RefLength = 1.0f;        // tool: real length of the reference polyline, user's unit
  t_polygone_2d f_poly;            // profile: picked points, in order along the stripe
  float f_hauteur = -0.5f;         // profile: height on the sail (0.25 = 25 %); -0.5 not set
  // The five parallel result lists: entry i of each belongs to result i.
  std::vector<std::string> f_listeNomValeurs;
  t_liste_reels f_listeValeurs;
  std::vector<std::string> f_listeUnitValeurs;
  t_liste_Boolean f_listeValeursOk;
  std::vector<std::string> f_listeNomExport;  // kept by position across recomputations
  // Tool annotations: polylines (angle arc or right-angle mark, moved
  // reference line), and per text an anchor, a second point telling on which
  // side of the anchor the text goes, and the text.
  t_liste_polygone_2d f_ListPolyCotes;
  t_liste_vect2 f_listPosText;
  t_liste_vect2 f_listDirText;
  std::vector<std::string> f_listText;
  T_Spolaire f_spline;             // profile: polar spline through f_poly
  t_polygone_2d f_polySpline;      // profile: 50 points of f_spline, for drawing

  // Recomputes results and annotations from the points. p_dirTwistRef is the
  // twist reference direction, p_twistRefValue the twist given to it
  // (degrees). Tools may move the first point of f_PolyMesure (the
  // perpendicular and blue-point constraints). Results are never NaN: a value
  // that cannot be computed is 0 and marked invalid (a profile whose spline
  // cannot be measured, such as one whose ends coincide, lists no value).
  void MajOutils(const t_vect2& p_dirTwistRef, float p_twistRefValue);

  // f_NomOutil, or "tool_<n>", "stripe_<n>" or "stripe_<height %0.1f>%",
  // n = p_idOutil + 1.
  std::string GetNomOutil(bool p_profile, int p_idOutil) const;

  // Same type, name, points (0.001), flags, reference length and height
  // (0.001), and equal results (values within 0.001).
  bool IsSimilar(const t_outilMesure& p_outil) const;

  // Copies every field, derived data included.
  void TransfererFrom(const t_outilMesure& p_source) { *this = p_source; }

  void AjouterValeur(const std::string& p_nom, const std::string& p_unit, float p_valeur, bool p_ok,
                     const std::string& p_nomExport);
  void viderValeurs();

  t_studyLoadResult loadFromStringList(const std::vector<std::string>& p_stringlist, int& p_pos,
                                       std::string_view p_version);
  void SaveToStringList(std::vector<std::string>& p_stringlist, std::string_view p_version) const;

 private:
  // What a profile's fit gives, kept with the points it was fitted through.
  struct t_ajustement {
    t_polygone_2d points;
    bool valide = false;
    float camber = 0, draft = 0, front = 0, back = 0, entry = 0, exit = 0;
    t_vect2 corde;
  };

  void majMesure(std::vector<std::string>& p_exports);
  void majProfil(std::vector<std::string>& p_exports, const t_vect2& p_dirTwistRef, float p_twistRefValue);
  void ajusterProfil();

  // Refitting costs a dense solve in the number of points, and every
  // refresh of the window recomputes every profile: the fit is redone only
  // when the points differ from the ones it was made with.
  std::optional<t_ajustement> f_ajustement;
};

// Owning list of tools or profiles.
class t_outilMesureList {
 public:
  t_outilMesureList() = default;
  t_outilMesureList(const t_outilMesureList& p_source);
  t_outilMesureList& operator=(const t_outilMesureList& p_source);
  t_outilMesureList(t_outilMesureList&&) noexcept = default;
  t_outilMesureList& operator=(t_outilMesureList&&) noexcept = default;

  int Count() const { return static_cast<int>(f_items.size()); }
  // Takes ownership; returns the new item's index. Throws
  // std::invalid_argument for a null item.
  int ajouter(std::unique_ptr<t_outilMesure> p_outil);
  // The item at p_index, or nullptr outside the list.
  t_outilMesure* GetOutil(int p_index);
  const t_outilMesure* GetOutil(int p_index) const;
  // Frees and removes the item; an index outside the list is ignored.
  void supprimer(int p_index);
  // Removes every item, last first.
  void vider();
  bool IsSimilar(const t_outilMesureList& p_liste) const;

  t_studyLoadResult loadFromStringList(const std::vector<std::string>& p_stringlist, int& p_pos,
                                       std::string_view p_version);
  void SaveToStringList(std::vector<std::string>& p_stringlist, std::string_view p_version) const;

 private:
  std::vector<std::unique_ptr<t_outilMesure>> f_items;
};

// One superimposed picture, drawn blended over the reference picture.
class t_LayerBitmap {
 public:
  explicit t_LayerBitmap(bool p_loadBitmap) : f_loadBitmap(p_loadBitmap) {}

  std::optional<TBitmap32> f_Bitmap32;  // the layer's picture; none when not loaded
  // Opacity 0..255 (the picture's master alpha). Kept even while the
  // picture is missing, so that saving the study again does not lose it.
  int f_MasterAlpha = 255;
  std::string f_filename;      // full path of the picture file
  float f_angle = 0.0f;        // rotation, degrees
  t_vect2 f_translation;       // position, real coordinates
  float f_scale = 0.0f;
  bool f_Fixed = false;        // cannot be dragged, turned or scaled with the mouse
  int f_orientation = -1;      // EXIF orientation code of the picture; negative unknown
  bool f_loadBitmap;           // when reading, load the picture file

  // Equal file names, angle, translation and scale within 1e-6, equal
  // opacity when both have a picture, equal orientation. f_Fixed is not
  // compared.
  bool IsSimilar(const t_LayerBitmap& p_layer) const;

  // Reading marks the layer fixed and, with f_loadBitmap, loads its picture
  // (turned by its orientation 3, 6 or 8); a missing or unreadable picture
  // leaves the layer without one, everything else kept.
  t_studyLoadResult loadFromStringList(const std::vector<std::string>& p_stringlist, int& p_pos,
                                       std::string_view p_version);
  void SaveToStringList(std::vector<std::string>& p_stringlist, std::string_view p_version) const;
};

// Owning list of layers, drawn in list order.
class t_LayerBitmapList {
 public:
  t_LayerBitmapList() = default;
  t_LayerBitmapList(const t_LayerBitmapList& p_source);
  t_LayerBitmapList& operator=(const t_LayerBitmapList& p_source);
  t_LayerBitmapList(t_LayerBitmapList&&) noexcept = default;
  t_LayerBitmapList& operator=(t_LayerBitmapList&&) noexcept = default;

  bool f_loadBitmap = true;  // given to every layer created while reading

  int Count() const { return static_cast<int>(f_items.size()); }
  // Takes ownership; returns the new item's index. Throws
  // std::invalid_argument for a null layer.
  int ajouter(std::unique_ptr<t_LayerBitmap> p_layer);
  t_LayerBitmap* GetLayer(int p_index);
  const t_LayerBitmap* GetLayer(int p_index) const;
  void supprimer(int p_index);
  void vider();
  bool IsSimilar(const t_LayerBitmapList& p_liste) const;

  t_studyLoadResult loadFromStringList(const std::vector<std::string>& p_stringlist, int& p_pos,
                                       std::string_view p_version);
  void SaveToStringList(std::vector<std::string>& p_stringlist, std::string_view p_version) const;

 private:
  std::vector<std::unique_ptr<t_LayerBitmap>> f_items;
};

// The study being edited by the picking window.
class t_VIZProject {
 public:
  t_VIZProject() = default;

  float f_twistRef = 0.0f;             // twist given to the reference profile, degrees
  int f_indexProfileTwistRef = -1;     // index in f_liste_profil; -1 none
  t_LayerBitmapList f_LayerBitmapList;
  t_outilMesureList f_liste_outils;    // measuring tools (type 0)
  t_outilMesureList f_liste_profil;    // profiles (type 1)
  bool f_Locked = false;               // stored and compared only
  std::vector<std::string> f_Comments;
  std::vector<std::string> f_GlobalParameters;        // names
  std::vector<std::string> f_GlobalParametersValues;  // values, parallel to the names
  int f_PrivacyTag = -1;               // opaque tag, read and written as it is
  int f_BackgroundImageOrientation = -1;  // EXIF code of the reference picture; negative unknown

  // Empties the study; f_Locked keeps its value.
  void vider();
  // No layer, no tool and no profile (comments and parameters do not count).
  bool IsEmpty() const;
  // The equality of studies: twist values within 1e-6, equal twist index,
  // similar lists, equal lock, comments, parameters, tag and orientation.
  bool IsSimilar(const t_VIZProject& p_project) const;

  // (1, 0), or the last minus the first picked point of the twist reference
  // profile when it exists and has more than one point.
  t_vect2 GetTwistReferenceDirection() const;
  // MajOutils on every tool, then every profile, in list order.
  void UpdateAllTools();

  // Appends the study's lines, version kStudyFileVersion, with the tools'
  // default colour (0x00BBGGRR).
  void SaveStudyToStringList(std::vector<std::string>& p_stringList, std::int32_t p_generalToolsColor) const;
  // Replaces the study by the one the lines hold. p_generalToolsColor
  // receives the tools' colour when the study holds one and is left alone
  // otherwise. On failure nothing changes (the result's message is "Error
  // during file loading"): truncated text, lines that are not the numbers
  // the format puts there, a version tag that is not a date tag.
  t_studyLoadResult LoadStudyFromStringList(const std::vector<std::string>& p_stringList,
                                            std::int32_t& p_generalToolsColor);
};
