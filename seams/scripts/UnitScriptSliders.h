#pragma once
// Slider distribution script: where the slides along one side of the sail
// (head, luff or foot) go. The first and last slides sit at set distances
// from the ends of the side; the others are counted per batten interval
// (above the top full batten, between full battens, below the lowest) or
// for the whole side. A zone keeps three, one per side. Distances in metres.
//
// Record: fifteen 4-byte little-endian values (Single IEEE, Integer
// signed), 60 bytes, in the order of the fields below. A record of a file
// not later than 21062006 is absent (nothing read, the defaults); the four
// modes (rows 12 to 15) are present only after 25092006 (else 0).

#include "geometry/text/ErreurDonnees.h"
#include "geometry/vectors/Kv_decla.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

inline constexpr std::string_view kDateScriptSliders = "21062006";       // the record is read at all
inline constexpr std::string_view kDateScriptSlidersModes = "25092006";  // the four modes
inline constexpr std::int64_t kTailleScriptSliders = 60;

// A slider record that cannot be read or written: why, and the byte of the
// record where reading stopped (-1 when unknown or writing).
class ErreurScriptSliders : public ErreurDonneesDe<std::runtime_error> {
 public:
  ErreurScriptSliders(const std::string& p_message, std::int64_t p_position)
      : ErreurDonneesDe<std::runtime_error>(p_message), position(p_position) {}
  std::int64_t position;
  std::int64_t lieu() const noexcept override { return position; }
};

// A value: copies (copie, copyFrom) carry all fifteen settings.
struct T_ScriptSliders {
  float f_distance_Start_TopSlider = 0.1f;            // start of the side to the first slide
  std::int32_t f_paramDistance_Start_TopSlider = 0;   // 0 a length, otherwise a fraction of the side
  float f_distance_End_LowerSlider = 0.1f;            // end of the side back to the last slide
  std::int32_t f_paramDistance_End_LowerSlider = 0;   // 0 a length, otherwise a fraction of the side
  std::int32_t f_mode_Repartition = 0;                // 0 counts per batten interval, otherwise one total
  std::int32_t f_NbSlidersOverTopFullBatten = 0;      // first slide included
  std::int32_t f_NbSlidersBetweenFullBattens = 0;     // both battens excluded
  std::int32_t f_NbSlidersBelowLowerFullBatten = 0;   // last slide included
  std::int32_t f_TotalNbSliders = 0;                  // along the whole side
  float f_OffSet = 0.0f;                              // given to every slide seam (its length parameter)
  std::int32_t f_OffSetMode = 0;                      // how that offset is read (its length-parameter type)
  std::int32_t f_NbSlidersOverTopFullBattenMode = 0;  // 1: the count above is a spacing in millimetres
  std::int32_t f_NbSlidersBetweenFullBattensMode = 0;
  std::int32_t f_NbSlidersBelowLowerFullBattenMode = 0;
  std::int32_t f_TotalNbSlidersMode = 0;

  // Every setting to its default.
  void Clear() { *this = T_ScriptSliders{}; }
  void copyFrom(const T_ScriptSliders& p_scriptSource) { *this = p_scriptSource; }
  // With a total: fewer than one slide. Per interval: no interval count
  // above 0.
  bool IsEmpty() const;

  // The record of a file of version p_version. Throws ErreurScriptSliders
  // (stream put back where the record started when it can seek) when the
  // record is cut short or the tag is not a date.
  static T_ScriptSliders LoadFromStream(std::istream& p_stream, const t_chaine8& p_version);
  // All fifteen values. Throws ErreurScriptSliders when the stream fails.
  void ecrire_sur_stream(std::ostream& p_stream) const;

  friend bool operator==(const T_ScriptSliders&, const T_ScriptSliders&) = default;
};
