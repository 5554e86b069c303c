/*
 * Checks the sliders script: when it counts as empty, how it copies, and how its binary record is
 * read under different version tags. scriptComplet fills a script, ecrire turns it into bytes, and
 * LoadFromStream reads those bytes back whole, cut short or under an older tag. The tag decides
 * how many bytes are consumed, and fields beyond them are not taken from the record.
 */
#include "seams/scripts/UnitScriptSliders.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace unit_script_sliders_test {

namespace {

t_chaine8 tag(const std::string& t) { return t_chaine8::depuis(t); }

T_ScriptSliders scriptComplet() {
  T_ScriptSliders s;
  s.f_distance_Start_TopSlider = 0.25f;
  s.f_paramDistance_Start_TopSlider = 1;
  s.f_distance_End_LowerSlider = 0.3f;
  s.f_paramDistance_End_LowerSlider = 2;
  s.f_mode_Repartition = 1;
  s.f_NbSlidersOverTopFullBatten = 3;
  s.f_NbSlidersBetweenFullBattens = 4;
  s.f_NbSlidersBelowLowerFullBatten = 5;
  s.f_TotalNbSliders = 6;
  s.f_OffSet = 0.02f;
  s.f_OffSetMode = 7;
  s.f_NbSlidersOverTopFullBattenMode = 1;
  s.f_NbSlidersBetweenFullBattensMode = 1;
  s.f_NbSlidersBelowLowerFullBattenMode = 1;
  s.f_TotalNbSlidersMode = 1;
  return s;
}

std::string ecrire(const T_ScriptSliders& s) {
  std::ostringstream o(std::ios::binary);
  s.ecrire_sur_stream(o);
  return o.str();
}

TEST(T_ScriptSliders, Emptiness) {
  T_ScriptSliders s;
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_FLOAT_EQ(s.f_distance_Start_TopSlider, 0.1f);
  EXPECT_FLOAT_EQ(s.f_distance_End_LowerSlider, 0.1f);
  s.f_NbSlidersBetweenFullBattens = 3;
  EXPECT_FALSE(s.IsEmpty());
  // Mode 1 goes by the total: the 3 set above no longer counts, and the total, still at its
  // default, leaves the script empty.
  s.f_mode_Repartition = 1;
  EXPECT_TRUE(s.IsEmpty());
  s.f_TotalNbSliders = 1;
  EXPECT_FALSE(s.IsEmpty());
  s.f_mode_Repartition = 0;
  // -2 + 1 is -1, so a check for a positive sum would call this script empty.
  s.f_NbSlidersBetweenFullBattens = -2;
  s.f_NbSlidersBelowLowerFullBatten = 1;
  EXPECT_FALSE(s.IsEmpty());
  s.Clear();
  EXPECT_EQ(s, T_ScriptSliders{});
}

TEST(T_ScriptSliders, CopiesCarryAllFifteenValues) {
  const T_ScriptSliders s = scriptComplet();
  const T_ScriptSliders copie = s;
  EXPECT_EQ(copie, s);
  T_ScriptSliders cible;
  cible.copyFrom(s);
  EXPECT_EQ(cible, s);
}

TEST(T_ScriptSliders, RecordByVersion) {
  const T_ScriptSliders s = scriptComplet();
  const std::string octets = ecrire(s);
  ASSERT_EQ(static_cast<std::int64_t>(octets.size()), kTailleScriptSliders);
  struct Cas {
    const char* tag;
    std::streamoff lus;
  };
  // 44 bytes are the first eleven four-byte values, 60 all fifteen; the tags sit on both sides of
  // each date where the length changes.
  for (const Cas& c : {Cas{"21062006", 0}, Cas{"010106", 0}, Cas{"22062006", 44}, Cas{"25092006", 44},
                       Cas{"26092006", 60}, Cas{"01012024", 60}}) {
    SCOPED_TRACE(c.tag);
    std::istringstream in(octets);
    const T_ScriptSliders lu = T_ScriptSliders::LoadFromStream(in, tag(c.tag));
    EXPECT_EQ(in.tellg(), c.lus);
    T_ScriptSliders attendu = s;
    if (c.lus == 0) attendu = T_ScriptSliders{};
    if (c.lus == 44) {
      attendu.f_NbSlidersOverTopFullBattenMode = attendu.f_NbSlidersBetweenFullBattensMode = 0;
      attendu.f_NbSlidersBelowLowerFullBattenMode = attendu.f_TotalNbSlidersMode = 0;
    }
    EXPECT_EQ(lu, attendu);
  }
}

TEST(T_ScriptSliders, CutRecordsAreRefused) {
  const std::string octets = ecrire(scriptComplet());
  for (std::size_t n = 0; n < octets.size(); ++n) {
    std::istringstream in(octets.substr(0, n));
    EXPECT_THROW((void)T_ScriptSliders::LoadFromStream(in, tag("01012024")), ErreurScriptSliders) << n;
    // tellg gives -1 on a failed stream, so 0 asks for the position restored and the fail state
    // cleared.
    EXPECT_EQ(in.tellg(), 0) << n;
  }
  std::istringstream in(octets);
  // The bytes are whole here, so the refusal comes from the tag.
  EXPECT_THROW((void)T_ScriptSliders::LoadFromStream(in, tag("1.1.2024")), ErreurScriptSliders);
}

}  // namespace

}  // namespace unit_script_sliders_test
