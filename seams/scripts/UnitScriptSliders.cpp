/*
 * Turns the slide distribution settings of one side into a binary record and back, and tells
 * whether they ask for any slide. On reading, the version tag decides first whether there is a
 * record at all and then whether its last four values are present; settings that are not read keep
 * their defaults. Writing takes no tag and puts out the full record, so both directions must keep
 * the same field order.
 */
#include "seams/scripts/UnitScriptSliders.h"

#include "geometry/text/TextTools.h"
#include "surface/blocks/kv_fourreauFlux.h"

namespace {

using t_lecteur = lecture_bloc::t_lecteur<ErreurScriptSliders>;

bool present(std::string_view p_date, const t_chaine8& p_version) {
  return lecture_bloc::present<ErreurScriptSliders>(p_date, p_version, "slider script");
}

}  // namespace

bool T_ScriptSliders::IsEmpty() const {
  // Only the counts of the chosen mode matter: with a nonzero mode and a total of 0 the script is
  // empty even if the interval counts are 5, 3 and 2.
  if (f_mode_Repartition != 0) return f_TotalNbSliders < 1;
  return f_NbSlidersOverTopFullBatten <= 0 && f_NbSlidersBetweenFullBattens <= 0 &&
         f_NbSlidersBelowLowerFullBatten <= 0;
}

T_ScriptSliders T_ScriptSliders::LoadFromStream(std::istream& p_stream, const t_chaine8& p_version) {
  if (!present(kDateScriptSliders, p_version)) return T_ScriptSliders{};
  return lecture_bloc::lireEnregistrement<ErreurScriptSliders>(p_stream, "Slider script record", [&](t_lecteur& l) {
    T_ScriptSliders s;
    s.f_distance_Start_TopSlider = l.reel("the distance to the first slide");
    s.f_paramDistance_Start_TopSlider = l.entier("its kind");
    s.f_distance_End_LowerSlider = l.reel("the distance to the last slide");
    s.f_paramDistance_End_LowerSlider = l.entier("its kind");
    s.f_mode_Repartition = l.entier("the distribution mode");
    s.f_NbSlidersOverTopFullBatten = l.entier("the slides above the top batten");
    s.f_NbSlidersBetweenFullBattens = l.entier("the slides between battens");
    s.f_NbSlidersBelowLowerFullBatten = l.entier("the slides below the lowest batten");
    s.f_TotalNbSliders = l.entier("the total of slides");
    s.f_OffSet = l.reel("the offset");
    s.f_OffSetMode = l.entier("the offset mode");
    // A record without the modes ends here after 11 values, 44 bytes. Reading on would take 16
    // bytes belonging to whatever follows it.
    if (present(kDateScriptSlidersModes, p_version)) {
      s.f_NbSlidersOverTopFullBattenMode = l.entier("a count mode");
      s.f_NbSlidersBetweenFullBattensMode = l.entier("a count mode");
      s.f_NbSlidersBelowLowerFullBattenMode = l.entier("a count mode");
      s.f_TotalNbSlidersMode = l.entier("a count mode");
    }
    return s;
  });
}

void T_ScriptSliders::ecrire_sur_stream(std::ostream& p_stream) const {
  using namespace fourreau_flux;
  std::string o;
  ecrireReel(o, f_distance_Start_TopSlider);
  ecrireEntier(o, f_paramDistance_Start_TopSlider);
  ecrireReel(o, f_distance_End_LowerSlider);
  ecrireEntier(o, f_paramDistance_End_LowerSlider);
  for (std::int32_t v : {f_mode_Repartition, f_NbSlidersOverTopFullBatten, f_NbSlidersBetweenFullBattens,
                         f_NbSlidersBelowLowerFullBatten, f_TotalNbSliders}) {
    ecrireEntier(o, v);
  }
  ecrireReel(o, f_OffSet);
  // The offset mode opens this group only because it follows the offset in the record; the reader
  // takes it without the second date check.
  for (std::int32_t v : {f_OffSetMode, f_NbSlidersOverTopFullBattenMode, f_NbSlidersBetweenFullBattensMode,
                         f_NbSlidersBelowLowerFullBattenMode, f_TotalNbSlidersMode}) {
    ecrireEntier(o, v);
  }
  // A stream that has already failed skips the write and reaches the same throw as a failed write.
  if (p_stream) p_stream.write(o.data(), static_cast<std::streamsize>(o.size()));
  if (!p_stream) throw ErreurScriptSliders("slider script write error", -1);
}
