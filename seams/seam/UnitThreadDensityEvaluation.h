#pragma once
// Yarn-density measuring tools: short curves drawn in a zone's reference
// plane along which the density of the laid fibres is evaluated, and the
// owned list of them that every zone node keeps. A tool is a parabolic
// control curve with three control points: 0 the start, 1 the top, 2 the
// end (plane coordinates, metres).
//
// Moving point 0 or 2 keeps point 1 where it lies relative to the chord
// (its position along the chord and its depth): the operations below that
// leave point 1 as it is move it with the chord that way.
//
// The presets place a tool from the sail's corner triangle and edges, in
// the reference plane of the root zone of the sail's cosmetic-seams plan:
// sail points and edges are projected on that plane. Each first checks
// EditorEnabled and leaves the tool as it is when it fails. Angles are in
// radians, counter-clockwise positive in the plane.
//
// Records (little-endian), both present only after 30052012: nothing is
// read or written for an older tag.
//   tool (285 bytes): point 0, point 2, point 1 (two Singles each), the
//     angular tolerance (Single), its use (Boolean), the title (length
//     byte, 255 bytes of Windows-1252 text, zeros after the text);
//   list: the tool count (Integer), then the tools.

#include "geometry/curves/kv_CourbeParabole.h"
#include "geometry/text/ErreurDonnees.h"
#include "geometry/vectors/Kv_decla.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class t_interfaceVoile;

inline constexpr std::string_view kDateOutilsDPI = "30052012";
inline constexpr std::int64_t kTailleOutilDPI = 285;

// A tool record that cannot be read or written: why, and the byte of the
// record where reading stopped (-1 when unknown or writing).
class ErreurOutilDPI : public ErreurDonneesDe<std::runtime_error> {
 public:
  ErreurOutilDPI(const std::string& p_message, std::int64_t p_position)
      : ErreurDonneesDe<std::runtime_error>(p_message), position(p_position) {}
  std::int64_t position;
  std::int64_t lieu() const noexcept override { return position; }
};

// One measuring tool. It owns its control curve; copies are deep.
class t_toolDPICounter {
 public:
  // create: the parabolic curve from (-1, 0) to (1, 0) of precision 20,
  // tolerance 8 used, title "Tool name...".
  t_toolDPICounter();
  t_toolDPICounter(const t_toolDPICounter& p_source);
  t_toolDPICounter& operator=(const t_toolDPICounter&) = delete;

  // ---- Properties
  t_courbe_parabolik& courbeControl() { return *f_courbeControl; }
  const t_courbe_parabolik& courbeControl() const { return *f_courbeControl; }
  float toleranceAngulaire() const { return f_toleranceAngulaire; }
  void SettoleranceAngulaire(float p_value) { f_toleranceAngulaire = p_value; }
  bool useToleranceAngulaire() const { return f_useToleranceAngulaire; }
  void SetuseToleranceAngulaire(bool p_value) { f_useToleranceAngulaire = p_value; }
  // Up to 255 characters in files.
  const std::string& title() const { return f_title; }
  void Settitle(const std::string& p_value) { f_title = p_value; }

  // Plane position of control point 0, 1 or 2.
  t_vect2 point(int p_id) const;

  // The tool record of tag p_version. LoadFromStream throws ErreurOutilDPI,
  // the tool unchanged, for a damaged record (non-finite points among
  // them) or a tag that is not a date. EcrireSurStream throws
  // ErreurOutilDPI when the stream fails.
  void LoadFromStream(std::istream& p_stream, const t_chaine8& p_version);
  void EcrireSurStream(std::ostream& p_stream, const t_chaine8& p_version) const;

  // The sail is given, has a cosmetic-seams plan, and that plan a root zone.
  static bool EditorEnabled(const t_interfaceVoile* p_voileSk);

  // Turns points 0 and 2 about their midpoint C by the signed angle from
  // p_u - C to p_v - C. Throws std::invalid_argument, the tool unchanged,
  // when the turned points are not finite.
  void PivoteControl(const t_vect2& p_u, const t_vect2& p_v);
  // Points 0, 2 and 1, tolerance and its use from the source; the title
  // stays.
  void InitWithTool(const t_toolDPICounter& p_source);
  // Point 2 to P0 + (P2 - P0) x p_length / L, L the developed length of the
  // curve; nothing when L is 0.
  void InitSetLength(const t_interfaceVoile* p_voileSk, float p_length);
  // Point 1 to the midpoint of points 0 and 2.
  void InitStraightLine(const t_interfaceVoile* p_voileSk);
  // From the middle of the leech, square to the clew-peak line into the
  // sail, keeping the distance between points 0 and 2.
  void InitStraightLineMidLeech(const t_interfaceVoile* p_voileSk);
  // Points 0 and 2 carried along the curve's end tangents onto the root
  // zone's outline (the crossing nearest each end); point 2 only when the
  // two ends land more than 0.001 apart.
  void InitAdjustPointsOnOutline(const t_interfaceVoile* p_voileSk);
  // Arc about the clew from the leech point at r = |clew - peak| x factor,
  // turned by -angle (points 0, 1, 2 at 0, -angle / 2, -angle).
  void InitDPICounterControlToClewArc25deg166leech(const t_interfaceVoile* p_voileSk,
                                                   float p_DPIMeasurerDefaultRadiusFactor,
                                                   float p_DPIMeasurerDefaultAngle);
  // Arc about the tack from the luff point at r = |tack - head| x factor,
  // turned by +angle (points 2, 1, 0 at 0, angle / 2, angle).
  void InitDPICounterControlToTackArc25deg166luff(const t_interfaceVoile* p_voileSk,
                                                  float p_DPIMeasurerDefaultRadiusFactor,
                                                  float p_DPIMeasurerDefaultAngle);
  // Full arcs: the circle of the arc above (the head's: about the head from
  // the luff point at |tack - head| x factor down from the head) ended where
  // it first meets the foot (the head edge, else the leech, for the head),
  // then the ends snapped on the outline. Nothing when it meets no edge.
  void InitDPICounterControlToClewFullArc166leech(const t_interfaceVoile* p_voileSk,
                                                  float p_DPIMeasurerDefaultRadiusFactor);
  void InitDPICounterControlToTackFullArc166luff(const t_interfaceVoile* p_voileSk,
                                                 float p_DPIMeasurerDefaultRadiusFactor);
  void InitDPICounterControlToHeadFullArc166luff(const t_interfaceVoile* p_voileSk,
                                                 float p_DPIMeasurerDefaultRadiusFactor);
  // Point 2 on the luff and point 0 on the leech, each at 0.8 of its 3D
  // length; point 1 stays.
  void InitDPICounterControlToHeadStraight80(const t_interfaceVoile* p_voileSk);
  // Point 0 on the leech at 0.11 of its 3D length, point 2 from there
  // towards the luff's point at 0.11, 0.11 x the foot's 3D chord away;
  // point 1 stays.
  void InitDPICounterControlToClewStraight11(const t_interfaceVoile* p_voileSk);

 private:
  // Points 0, 2, then 1.
  void poser(const t_vect2& p_0, const t_vect2& p_1, const t_vect2& p_2);
  // The full arc about p_C from p_S to the first crossing with p_bord (with
  // p_bordSecours when there is none), then the ends snapped; p_SEnZero: S
  // becomes point 0, else point 2.
  void poserArcComplet(const t_interfaceVoile* p_voileSk, const t_vect2& p_C, const t_vect2& p_S,
                       const t_polygone_2d& p_bord, const t_polygone_2d* p_bordSecours, bool p_SEnZero);

  std::unique_ptr<t_courbe_parabolik> f_courbeControl;
  float f_toleranceAngulaire = 8.0f;
  bool f_useToleranceAngulaire = true;
  std::string f_title = "Tool name...";
};

// The owned tools of a zone, in order.
class t_listeTools {
 public:
  t_listeTools() = default;
  // A copy of every tool, in order.
  t_listeTools(const t_listeTools& p_source);
  t_listeTools& operator=(const t_listeTools&) = delete;
  t_listeTools(t_listeTools&&) noexcept = default;
  t_listeTools& operator=(t_listeTools&&) noexcept = default;

  int Count() const { return static_cast<int>(f_tools.size()); }
  // Takes the tool over (not null: std::invalid_argument) and appends it.
  void Ajouter(std::unique_ptr<t_toolDPICounter> p_tool);
  // Throws std::out_of_range outside the list.
  t_toolDPICounter& GetTool(int p_indice) const;
  // Frees one tool. Throws std::out_of_range outside the list.
  void supprimer(int p_indice);
  // Frees every tool, from the last.
  void vider();
  // Frees the tool when it is in the list; nothing otherwise.
  void supprimerTool(const t_toolDPICounter* p_tool);

  // The list record of tag p_version. LoadFromStream replaces the tools
  // with new ones read (none for an old tag); it throws ErreurOutilDPI, the
  // list unchanged, for a damaged record or a tag that is not a date.
  // EcrireSurStream throws ErreurOutilDPI when the stream fails.
  void LoadFromStream(std::istream& p_stream, const t_chaine8& p_version);
  void EcrireSurStream(std::ostream& p_stream, const t_chaine8& p_version) const;

  // Each tool takes the values of the source's tool at the same index
  // (InitWithTool), over the count the two lists share; when the counts
  // differ the installed dialogs show "Warning: tools list count differ!!"
  // first.
  void InitWithListeTool(const t_listeTools& p_source);

 private:
  std::vector<std::unique_ptr<t_toolDPICounter>> f_tools;
};
