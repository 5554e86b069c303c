/*
 * Checks how panel settings are written, read back and copied, alone and in a list. The round
 * trips write one filled record under a version tag, read it under the same tag and compare it
 * with what that version can carry. Bad input, whether cut, with an impossible count or with a
 * value outside its enumeration, must end in ErreurInfoPanneau with the stream back where the
 * record or list began. The writer must refuse a version it cannot serve before its first byte.
 */
#include "surface/blocks/kv_infoPanneau.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

t_chaine8 version(const std::string& tag) { return t_chaine8::depuis(tag); }

t_infoPanneau reglagesComplets() {
  t_infoPanneau p;
  p.f_positionDroitFil = t_positionDroitFil::PDF_FIN_OU_NOEXTREMITE;
  p.f_directionDroitFil = 7;
  p.f_offsetAngleDroitFil = 0.25f;
  // The accented letter checks that the name passes through as bytes, without being limited to
  // ASCII.
  p.f_GroupeTissu = "Dacron é";
  p.f_InBrannvikXCutScript = true;
  p.f_FilmWidth = 1.5f;
  p.f_FilmOverlapWidth = 0.02f;
  p.f_NumberOfFilmPanelsPerSection = 4;
  p.f_SectionOutlineMargin = 0.1f;
  p.f_FlipPanel = true;
  p.f_QtyPanel = 3;
  return p;
}

std::string ecrire(const t_listeInfoPanneau& l, const std::string& tag) {
  std::ostringstream o(std::ios::binary);
  l.EcrireSurStream(o, version(tag));
  return o.str();
}

// What the reader of that version gives back of reglagesComplets.
t_infoPanneau attendu(bool direction, bool flip, bool angle) {
  t_infoPanneau p = reglagesComplets();
  if (!direction) p.f_directionDroitFil = 0;
  if (!flip) {
    // The flip flag and the quantity came in together. Without them the quantity falls back to 1,
    // not 0.
    p.f_FlipPanel = false;
    p.f_QtyPanel = 1;
  }
  if (!angle) p.f_offsetAngleDroitFil = 0.0f;
  return p;
}

TEST(t_listeInfoPanneau, RoundTripsAtEachGateAndTheDayAfter) {
  struct Cas {
    const char* tag;
    bool direction, flip, angle;
  };
  // Pairs around each gate: flip and quantity enter on 25 May 2007, the angle on 30 May 2008 and
  // the direction on 7 April 2009. The first row is the oldest version that can be written; the
  // day before is refused in the next test.
  const Cas cas[] = {
      {"12082005", false, false, false}, {"24052007", false, false, false}, {"25052007", false, true, false},
      {"29052008", false, true, false},  {"30052008", false, true, true},   {"06042009", false, true, true},
      {"07042009", true, true, true},    {"06062012", true, true, true},
  };
  t_listeInfoPanneau liste;
  liste.SetInfo(0, reglagesComplets());
  liste.SetInfo(5, t_infoPanneau{});  // past the end: appended
  ASSERT_EQ(liste.Count(), 2);
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.tag);
    const std::string octets = ecrire(liste, c.tag);
    // A 4-byte count, then two records of the size that the version's reader takes.
    EXPECT_EQ(static_cast<std::int64_t>(octets.size()), 4 + 2 * t_infoPanneau::tailleLue(version(c.tag)));
    std::istringstream in(octets);
    const t_listeInfoPanneau lue = t_listeInfoPanneau::LoadFromStream(in, version(c.tag));
    ASSERT_EQ(lue.Count(), 2);
    EXPECT_EQ(lue.GetInfo(0), attendu(c.direction, c.flip, c.angle));
    EXPECT_EQ(in.tellg(), static_cast<std::streamoff>(octets.size()));
  }
}

TEST(t_listeInfoPanneau, OldVersionsReadNothingAndCannotBeWritten) {
  for (const char* tag : {"17032003", "170303", ""}) {
    SCOPED_TRACE(tag);
    // The bytes would give a large count if they were read; an empty list and a position of 0 show
    // that they are not touched.
    std::istringstream in(std::string(8, '\x01'));
    EXPECT_EQ(t_listeInfoPanneau::LoadFromStream(in, version(tag)).Count(), 0);
    EXPECT_EQ(in.tellg(), 0);
  }
  // Between the two gates the group is read but not the film fields the
  // writer always puts after it.
  t_listeInfoPanneau liste;
  liste.SetInfo(0, reglagesComplets());
  for (const char* tag : {"11082005", "18032003", "01012000"}) {
    SCOPED_TRACE(tag);
    std::ostringstream o;
    EXPECT_THROW(liste.EcrireSurStream(o, version(tag)), ErreurInfoPanneau);
    // The refusal leaves no count behind in the stream.
    EXPECT_TRUE(o.str().empty());
  }
}

TEST(t_listeInfoPanneau, CutOrOversizedListsAreRefusedAndTheStreamPutBack) {
  t_listeInfoPanneau liste;
  liste.SetInfo(0, reglagesComplets());
  liste.SetInfo(1, reglagesComplets());
  const std::string octets = ecrire(liste, "06062012");
  // Cuts every seven bytes fall in the count, in the first record and in the second. A list cut in
  // its second record is refused whole, not returned with one entry.
  for (std::size_t n = 0; n < octets.size(); n += 7) {
    SCOPED_TRACE(n);
    std::istringstream in(octets.substr(0, n));
    EXPECT_THROW(t_listeInfoPanneau::LoadFromStream(in, version("06062012")), ErreurInfoPanneau);
    EXPECT_EQ(in.tellg(), 0);
  }
  // Counts of 2147483647 and -1 in front of sound records: the reader must turn them down instead
  // of trying to hold that many.
  for (const std::string& entete : {std::string("\xff\xff\xff\x7f", 4), std::string("\xff\xff\xff\xff", 4)}) {
    std::istringstream in(entete + octets.substr(4));
    EXPECT_THROW(t_listeInfoPanneau::LoadFromStream(in, version("06062012")), ErreurInfoPanneau);
  }
  std::istringstream in(octets);
  EXPECT_THROW(t_listeInfoPanneau::LoadFromStream(in, version("0606x012")), ErreurInfoPanneau);
}

TEST(t_infoPanneau, RecordLayoutAndLongGroupNames) {
  t_infoPanneau p = reglagesComplets();
  p.f_GroupeTissu = std::string(300, 'G');
  std::ostringstream o(std::ios::binary);
  p.EcrireSurStream(o, version("06062012"));
  const std::string b = o.str();
  // 290 bytes whatever the length of the name: the group takes a fixed 256, one length byte at
  // offset 8 and room for 255 characters.
  ASSERT_EQ(b.size(), 4u + 4 + 256 + 17 + 5 + 4);
  EXPECT_EQ(b[0], static_cast<char>(t_positionDroitFil::PDF_FIN_OU_NOEXTREMITE));
  EXPECT_EQ(static_cast<unsigned char>(b[8]), 255);  // the group cut to 255 characters
  std::istringstream in(b);
  EXPECT_EQ(t_infoPanneau::LoadFromStream(in, version("06062012")).f_GroupeTissu, std::string(255, 'G'));
}

// Only the low byte of the position is kept; one beyond the enumeration is
// refused at its field.
TEST(t_infoPanneau, GrainLinePositionOutsideItsEnumerationIsRefused) {
  std::ostringstream o(std::ios::binary);
  reglagesComplets().EcrireSurStream(o, version("06062012"));
  std::string b = o.str();
  b[1] = 1;  // 0x0106: low byte PDF_FIN_OU_NOEXTREMITE
  std::istringstream garde(b);
  EXPECT_EQ(t_infoPanneau::LoadFromStream(garde, version("06062012")).f_positionDroitFil,
            t_positionDroitFil::PDF_FIN_OU_NOEXTREMITE);
  // The field is now 0x0108, and its low byte 8 is no position of the enumeration.
  b[0] = 8;
  std::istringstream refuse(b);
  try {
    t_infoPanneau::LoadFromStream(refuse, version("06062012"));
    FAIL() << "position 8 read";
  } catch (const ErreurInfoPanneau& e) {
    // The error carries the offset of the offending field, which opens the record.
    EXPECT_EQ(e.position, 0);
    EXPECT_NE(std::string(e.what()).find("grain-line position 8"), std::string::npos) << e.what();
  }
  EXPECT_EQ(refuse.tellg(), 0);
}

TEST(t_infoPanneau, CopiesAndResets) {
  int script = 0, zone = 0;
  t_infoPanneau cible;
  // The addresses of two local integers serve as distinct pointer values; they are compared but
  // not followed.
  cible.f_scriptSource = reinterpret_cast<T_BlocScriptDecoupe*>(&script);
  t_infoPanneau source = reglagesComplets();
  source.f_zoneSource = reinterpret_cast<t_arbre_zones*>(&zone);
  // The partial copy takes the settings but leaves the target's own source pointers: its script
  // stays and its zone stays null.
  cible.CopyFromPartiel(source);
  EXPECT_EQ(cible.f_GroupeTissu, source.f_GroupeTissu);
  EXPECT_EQ(cible.f_scriptSource, reinterpret_cast<T_BlocScriptDecoupe*>(&script));
  EXPECT_EQ(cible.f_zoneSource, nullptr);
  cible.CopyFrom(source);
  EXPECT_EQ(cible, source);
  // Leaving the script clears the flag and sets the film values to -1, while settings unrelated to
  // the film, such as the quantity, stay.
  cible.Set_NotInBrannvikScript();
  EXPECT_FALSE(cible.f_InBrannvikXCutScript);
  EXPECT_EQ(cible.f_FilmWidth, -1.0f);
  EXPECT_EQ(cible.f_NumberOfFilmPanelsPerSection, -1);
  EXPECT_EQ(cible.f_QtyPanel, 3);
}

}  // namespace
