/*
 * Checks a list of names against its binary form and its editing by index. The helper liste builds
 * a list, ecrire saves it under the tag "06062012", and the tests read those bytes back whole, cut
 * short or altered. Lire_stream replaces the content of an existing list, while LoadFromStream
 * returns a new one; for both, the tag decides whether the block is read, skipped or refused. When
 * Lire_stream refuses a block it throws, and the list and the stream position must be as they
 * were.
 */
#include "surface/blocks/kv_LstGrpLaize.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

t_chaine8 version(const std::string& p_tag) { return t_chaine8::depuis(p_tag); }

std::string ecrire(const t_liste_GroupeLaize& p_liste) {
  std::ostringstream out;
  p_liste.ecrire_sur_stream(out, version("06062012"));
  return out.str();
}

t_liste_GroupeLaize liste(std::initializer_list<std::string> p_noms) {
  t_liste_GroupeLaize l;
  // An index equal to Count appends, so the names keep the order of the initializer.
  for (const std::string& n : p_noms) l.SetGroupeLaize(l.Count(), n);
  return l;
}

TEST(GroupesLaize, WritesTheDocumentedBytes) {
  EXPECT_EQ(ecrire(liste({})), std::string("\0\0\0\0", 4));
  // Count 1, length 2, then two UTF-16 units, low byte first: 4 + 4 + 2 * 2 = 12 bytes.
  EXPECT_EQ(ecrire(liste({"AB"})), std::string("\x01\0\0\0\x02\0\0\0A\0B\0", 12));
  EXPECT_EQ(ecrire(liste({""})), std::string("\x01\0\0\0\0\0\0\0", 8));
}

TEST(GroupesLaize, RoundTripsNamesOutsideAscii) {
  // "é" is one unit, the violin clef a surrogate pair.
  const t_liste_GroupeLaize l = liste({"Grand-voile é", "\xF0\x9D\x84\x9E", "", "AB"});
  const std::string octets = ecrire(l);
  // The first name has 13 units, hence 26 bytes after the count and its own length. The next
  // length counts units, not characters: 2 for the pair D834 DD1E.
  EXPECT_EQ(octets.substr(4 + 4 + 26, 8), std::string("\x02\0\0\0\x34\xD8\x1E\xDD", 8));
  std::istringstream in(octets);
  EXPECT_EQ(t_liste_GroupeLaize::LoadFromStream(in, version("06062012")), l);
  EXPECT_EQ(in.tellg(), static_cast<std::streamoff>(octets.size()));
}

TEST(GroupesLaize, AStrayByteInANameIsSavedAsAReplacementCharacter) {
  std::istringstream in(ecrire(liste({"a\xFF"})));
  EXPECT_EQ(t_liste_GroupeLaize::LoadFromStream(in, version("06062012")).GetGroupeLaize(0).nom, "a\xEF\xBF\xBD");
}

TEST(GroupesLaize, ReadingReplacesAndOldFilesReadNothing) {
  const std::string octets = ecrire(liste({"AB"}));
  struct Cas {
    const char* tag;
    int count;
    const char* premier;
  };
  // The first tag lets the block replace both names; the other two leave x and y in place.
  for (const Cas& c : {Cas{"01032002", 1, "AB"}, Cas{"31022002", 2, "x"}, Cas{"010101", 2, "x"}}) {
    SCOPED_TRACE(c.tag);
    t_liste_GroupeLaize l = liste({"x", "y"});
    std::istringstream in(octets);
    l.Lire_stream(in, version(c.tag));
    EXPECT_EQ(l.Count(), c.count);
    EXPECT_EQ(l.GetGroupeLaize(0).nom, c.premier);
  }
  std::istringstream in(octets);
  EXPECT_EQ(t_liste_GroupeLaize::LoadFromStream(in, version("31022002")).Count(), 0);
  EXPECT_EQ(in.tellg(), 0);
}

TEST(GroupesLaize, RefusesBadBlocksAndKeepsTheList) {
  const std::string bon = ecrire(liste({"AB", "CD"}));
  std::vector<std::string> mauvais;
  // Each proper prefix of the 20 bytes is tried, the empty one included.
  for (std::size_t n = 0; n < bon.size(); ++n) mauvais.push_back(bon.substr(0, n));
  mauvais.push_back(std::string("\xFF\xFF\xFF\x7F", 4));                         // huge count
  mauvais.push_back(std::string("\xFF\xFF\xFF\xFF", 4));                         // negative count
  // The literal is split because A is a hex digit and would be taken into the escape before it.
  mauvais.push_back(std::string("\x01\0\0\0\xFF\xFF\xFF\x3F" "A\0", 10));        // huge length
  mauvais.push_back(std::string("\x01\0\0\0\xFE\xFF\xFF\xFF" "A\0", 10));        // negative length
  for (const std::string& octets : mauvais) {
    SCOPED_TRACE(octets.size());
    t_liste_GroupeLaize l = liste({"x"});
    std::istringstream in(octets);
    EXPECT_THROW(l.Lire_stream(in, version("06062012")), ErreurGroupesLaize);
    EXPECT_EQ(l, liste({"x"}));
    EXPECT_EQ(in.tellg(), 0);
  }
}

TEST(GroupesLaize, AVersionTagThatIsNotADateRefusesTheBlock) {
  // The tag comes from the sail file; "\n" is what the fuzzer found.
  const std::string bon = ecrire(liste({"AB"}));
  for (const std::string tag : {"\n", "12ab2012", "-1"}) {
    SCOPED_TRACE(tag);
    t_liste_GroupeLaize l = liste({"x"});
    std::istringstream in(bon);
    EXPECT_THROW(l.Lire_stream(in, version(tag)), ErreurGroupesLaize);
    EXPECT_EQ(l, liste({"x"}));
    EXPECT_THROW((void)t_liste_GroupeLaize::LoadFromStream(in, version(tag)), ErreurGroupesLaize);
  }
}

TEST(GroupesLaize, EditsByIndex) {
  t_liste_GroupeLaize l = liste({"a", "b", "c"});
  l.SetGroupeLaize(1, "B");
  // Index 9 is beyond the three names: the new one lands at index 3, without a gap.
  l.SetGroupeLaize(9, "d");
  EXPECT_EQ(l, liste({"a", "B", "c", "d"}));
  l.supprimer_element(0);
  EXPECT_EQ(l, liste({"B", "c", "d"}));
  const t_liste_GroupeLaize copie = l;
  l.vider();
  EXPECT_EQ(l.Count(), 0);
  EXPECT_EQ(copie.Count(), 3);
  EXPECT_THROW(copie.GetGroupeLaize(3), std::out_of_range);
  EXPECT_THROW(l.supprimer_element(0), std::out_of_range);
  EXPECT_THROW(l.SetGroupeLaize(-1, "z"), std::out_of_range);
}

}  // namespace
