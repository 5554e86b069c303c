#pragma once
// The slide distribution script of one side of a sail: where the first and
// last slides sit and how many go between the battens or along the whole
// side. A value; its record and the slides it places come later. Distances
// in metres.

#include <cstdint>

class T_ScriptSliders {
 public:
  float f_distance_Start_TopSlider = 0.1f;
  std::int32_t f_paramDistance_Start_TopSlider = 0;  // 0 a length, else a fraction of the side
  float f_distance_End_LowerSlider = 0.1f;
  std::int32_t f_paramDistance_End_LowerSlider = 0;
  std::int32_t f_mode_Repartition = 0;  // 0 counts per batten interval, else one count for the side
  std::int32_t f_NbSlidersOverTopFullBattenMode = 0;  // 1: the count below is a spacing in millimetres
  std::int32_t f_NbSlidersBetweenFullBattensMode = 0;
  std::int32_t f_NbSlidersBelowLowerFullBattenMode = 0;
  std::int32_t f_NbSlidersOverTopFullBatten = 0;
  std::int32_t f_NbSlidersBetweenFullBattens = 0;
  std::int32_t f_NbSlidersBelowLowerFullBatten = 0;
  std::int32_t f_TotalNbSliders = 0;
  std::int32_t f_TotalNbSlidersMode = 0;
  float f_OffSet = 0.0f;
  std::int32_t f_OffSetMode = 0;

  void copyFrom(const T_ScriptSliders& p_source) { *this = p_source; }
  // No slide to place.
  bool IsEmpty() const {
    if (f_mode_Repartition != 0) return f_TotalNbSliders < 1;
    return f_NbSlidersOverTopFullBatten <= 0 && f_NbSlidersBetweenFullBattens <= 0 &&
           f_NbSlidersBelowLowerFullBatten <= 0;
  }

  friend bool operator==(const T_ScriptSliders&, const T_ScriptSliders&) = default;
};
