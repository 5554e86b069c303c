// Fibre mixes, the fibre catalogue, string-sail scripts and their records.
#include "seams/scripts/qb_StringSail.h"

#include "geometry/text/TextTools.h"
#include "settings/config/UnitTypeTrov2004.h"
#include "surface/sailfile/kv_stream.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace fs = std::filesystem;

namespace qb_string_sail_test {

namespace {

// Version tag shared by the round-trip, damage and pass-count tests. Writer and reader must get
// the same tag, because it decides which items a record holds. The gate tests pass fixed
// eight-digit dates instead, against bytes built by hand.
const t_chaine8 kCourante = t_chaine8::depuis(std::string(kVersionProgrammeKV));

// Copies the list into a standard vector so that EXPECT_EQ compares floats element by element and
// prints both sides on a mismatch. The comparison is exact, with no tolerance.
std::vector<float> valeurs(const t_liste_reels& l) { return {l.begin(), l.end()}; }

// Builds the mix through AddFibre in the given order, so it obeys the same filling rules as a mix
// made by a caller. A mix of n fibres ends with n - 1 spacings: the spacing given with the first
// one is dropped, which is why the tests pass -1 there.
t_FibreList mix(std::initializer_list<std::tuple<const char*, float, float>> p_fibres) {
  t_FibreList m;
  for (const auto& [nom, denier, espace] : p_fibres) m.AddFibre(nom, denier, espace);
  return m;
}

// Exact float equality is right here because the tests compare copies or values that went through
// a record bit for bit. The checks are EXPECT, so one call can report several differing parts.
void expectMemeMix(const t_FibreList& a, const t_FibreList& b) {
  EXPECT_EQ(a.f_identMix, b.f_identMix);
  EXPECT_EQ(a.f_commentMix, b.f_commentMix);
  EXPECT_EQ(a.listeFibreName(), b.listeFibreName());
  EXPECT_EQ(valeurs(a.listeFibreDenier()), valeurs(b.listeFibreDenier()));
  EXPECT_EQ(valeurs(a.listeSpaceBetweenFibre()), valeurs(b.listeSpaceBetweenFibre()));
}

// Little-endian bytes of a hand-made record.
struct Octets {
  std::string o;
  Octets& entier(std::int32_t v) {
    // The cast to unsigned keeps the shift free of sign extension for negative values. Low byte
    // first: 0x123456 is stored as 56 34 12 00.
    for (int i = 0; i < 4; ++i) o.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
    return *this;
  }
  // The float's bit pattern goes through the integer path, so 0.5f (0x3F000000) is stored as 00 00
  // 00 3F.
  Octets& reel(float v) { return entier(std::bit_cast<std::int32_t>(v)); }
  Octets& booleen(bool v) {
    // A boolean takes one byte, not four, so the items that follow it are no longer aligned to
    // four bytes.
    o.push_back(v ? 1 : 0);
    return *this;
  }
  // Windows-1252 text, zero-filled to 256 bytes.
  Octets& chaine(const std::string& ansi) {
    // The first byte holds the length and the text starts at the second: "Carbon" gives 6, six
    // letters and 249 zeros. The text must be at most 255 bytes, since a longer one would not fit
    // the buffer and its length would not fit the byte.
    std::string b(256, '\0');
    b[0] = static_cast<char>(ansi.size());
    ansi.copy(b.data() + 1, ansi.size());
    o += b;
    return *this;
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// Fibre mix

TEST(FibreList, InsertFibreFillsWhatIsLeftOpenFromItsNeighbours) {
  // One insertion: the mix before, the arguments of InsertFibre, then the three lists expected
  // after. An empty name, a negative number or a NaN leaves a value open.
  struct Cas {
    const char* quoi;
    t_FibreList depart;
    int pos;
    const char* nom;
    float denier, espace;
    std::vector<std::string> noms;
    std::vector<float> deniers, espaces;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A position of -1 or one past the end (7 with three fibres) appends. Otherwise the new fibre
  // goes before the one at that position and copies its open values: at 1 in A, B, C it becomes a
  // second B, and the spacings 0.1, 0.2 become 0.1, 0.2, 0.2. With no fibre to copy from, the
  // denier falls back to 1000; with no spacing to copy from, the spacing falls back to 0.01.
  const std::vector<Cas> cas = {
      // The spacing given with the first fibre is not kept.
      {"A, then an unnamed fibre", mix({{"A", 1500, 0.002f}}), -1, "", -1, -1, {"A", "A"}, {1500, 1500}, {0.01f}},
      {"a first fibre without a denier", {}, -1, "K", -5, 0.3f, {"K"}, {1000}, {}},
      {"a denier that is not a number", mix({{"A", 700, -1}}), -1, "B", nan, nan, {"A", "B"}, {700, 700}, {0.01f}},
      {"at the end, the last spacing", mix({{"A", 1, -1}, {"B", 2, 0.1f}, {"C", 3, 0.2f}}), 7, "", -1, -1,
       {"A", "B", "C", "C"}, {1, 2, 3, 3}, {0.1f, 0.2f, 0.2f}},
      {"before fibre 1, its values", mix({{"A", 1, -1}, {"B", 2, 0.1f}, {"C", 3, 0.2f}}), 1, "", -1, -1,
       {"A", "B", "B", "C"}, {1, 2, 2, 3}, {0.1f, 0.2f, 0.2f}},
      {"before fibre 0, given values", mix({{"A", 1, -1}, {"B", 2, 0.1f}}), 0, "X", 9, 0.5f, {"X", "A", "B"},
       {9, 1, 2}, {0.5f, 0.1f}},
      {"before the last fibre, past the last spacing", mix({{"A", 1, -1}, {"B", 2, 0.1f}}), 1, "", -1, -1,
       {"A", "B", "B"}, {1, 2, 2}, {0.1f, 0.1f}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.quoi);
    t_FibreList m;
    // The insertion works on a copy of the starting mix, since the case itself is const.
    m.CopierValeursDe(c.depart);
    m.InsertFibre(c.pos, c.nom, c.denier, c.espace);
    EXPECT_EQ(m.listeFibreName(), c.noms);
    EXPECT_EQ(valeurs(m.listeFibreDenier()), c.deniers);
    EXPECT_EQ(valeurs(m.listeSpaceBetweenFibre()), c.espaces);
  }
}

TEST(FibreList, RemovingAFibreTakesOneSpacingWithIt) {
  // n is the number of fibres in the mix just before the tested removal, and pos the fibre then
  // removed.
  struct Cas {
    int n, pos;
    std::vector<std::string> noms;
    std::vector<float> espaces;
  };
  for (const Cas& c : std::vector<Cas>{{3, 2, {"A", "B"}, {0.1f}},     // the last: the spacing before it
                                       {3, 0, {"B", "C"}, {0.2f}},     // the first: the spacing after it
                                       {3, 1, {"A", "C"}, {0.1f}},     // a middle one: the spacing after it
                                       {1, 0, {}, {}}}) {
    SCOPED_TRACE(c.pos);
    // The mix starts with three fibres and is trimmed from the end until n remain, so the n = 1
    // case also runs two removals of a last fibre first.
    t_FibreList m = mix({{"A", 1, -1}, {"B", 2, 0.1f}, {"C", 3, 0.2f}});
    while (m.Count() > c.n) m.SupprimerFibre(m.Count() - 1);
    // With spacings 0.1, 0.2, removing the middle fibre drops the spacing at the same index and
    // leaves 0.1. Removing the last fibre has no spacing at its index, so the one before it goes
    // instead.
    m.SupprimerFibre(c.pos);
    EXPECT_EQ(m.listeFibreName(), c.noms);
    EXPECT_EQ(valeurs(m.listeSpaceBetweenFibre()), c.espaces);
    // The denier list must shrink together with the names, or later indexes would pair a name with
    // another fibre's denier.
    EXPECT_EQ(m.listeFibreDenier().Count(), m.Count());
  }
  t_FibreList vide;
  // Index 0 is outside an empty mix too, yet removal ignores it here, while a move on an empty mix
  // throws.
  vide.SupprimerFibre(0);  // nothing on an empty mix
  EXPECT_EQ(vide.Count(), 0);
}

TEST(FibreList, MovesSwapNamesAndDeniersAndLeaveTheSpacings) {
  t_FibreList m = mix({{"A", 1, -1}, {"B", 2, 0.1f}, {"C", 3, 0.2f}});
  // Moving A down swaps it with B. The spacings belong to the places on the head and not to the
  // fibres, so 0.1, 0.2 stay in order while the deniers become 2, 1, 3.
  m.MoveFibreDown(0);
  EXPECT_EQ(m.listeFibreName(), (std::vector<std::string>{"B", "A", "C"}));
  EXPECT_EQ(valeurs(m.listeFibreDenier()), (std::vector<float>{2, 1, 3}));
  EXPECT_EQ(valeurs(m.listeSpaceBetweenFibre()), (std::vector<float>{0.1f, 0.2f}));
  m.MoveFibreUp(2);
  EXPECT_EQ(m.listeFibreName(), (std::vector<std::string>{"B", "C", "A"}));
  // The index is valid but there is no neighbour on that side, so the call changes nothing and
  // does not throw. Only an index outside the mix is an error.
  m.MoveFibreDown(2);  // already last
  m.MoveFibreUp(0);    // already first
  EXPECT_EQ(m.listeFibreName(), (std::vector<std::string>{"B", "C", "A"}));
}

TEST(FibreList, AFibreOutsideTheMixIsRefusedAndTheMixKept) {
  t_FibreList m = mix({{"A", 1, -1}, {"B", 2, 0.1f}});
  const t_FibreList avant = m;
  // Just below the range, just past the last index of a two-fibre mix, and far outside.
  // InsertFibre accepts -1 and too large positions as "append"; these three methods do not.
  for (int pos : {-1, 2, 40}) {
    SCOPED_TRACE(pos);
    EXPECT_THROW(m.SupprimerFibre(pos), ErreurIndiceFibre);
    EXPECT_THROW(m.MoveFibreUp(pos), ErreurIndiceFibre);
    EXPECT_THROW(m.MoveFibreDown(pos), ErreurIndiceFibre);
    // Checked after each round of refused calls, so a method that changed the mix before throwing
    // would be caught.
    expectMemeMix(m, avant);
  }
  t_FibreList vide;
  EXPECT_THROW(vide.MoveFibreDown(0), ErreurIndiceFibre);
}

TEST(FibreList, TotalsHeadPositionsAndWeight) {
  const t_FibreList m = mix({{"A", 100, -1}, {"B", 200, 0.002f}, {"C", 300, 0.004f}});
  EXPECT_FLOAT_EQ(m.TotalDenier(), 600);
  EXPECT_FLOAT_EQ(m.GetTotalWidthHead(), 0.006f);
  // Positions are centred on the head: the first fibre sits at minus half the total width, -0.006
  // / 2 = -0.003. Adding the spacings in turn gives -0.003 + 0.002 = -0.001, then -0.001 + 0.004 =
  // 0.003.
  EXPECT_FLOAT_EQ(m.GetPosFibreOnHead(0), -0.003f);
  EXPECT_FLOAT_EQ(m.GetPosFibreOnHead(1), -0.001f);
  EXPECT_FLOAT_EQ(m.GetPosFibreOnHead(2), 0.003f);
  EXPECT_FLOAT_EQ(m.GetPosFibreOnHead(9), 0.003f);  // past the last: the last
  // One denier is one gram per 9000 metres, so two fibres of 4500 total 9000 denier and weigh one
  // gram per metre.
  EXPECT_FLOAT_EQ(mix({{"K", 4500, -1}, {"K", 4500, -1}}).GetFibreWeightPerM(), 1.0f);
  const t_FibreList vide;
  EXPECT_EQ(vide.TotalDenier(), 0);
  // An empty mix has no last fibre to fall back on, so the position is 0 whatever the index.
  EXPECT_EQ(vide.GetPosFibreOnHead(0), 0);
}

TEST(FibreList, RecordRoundTripsAndHonoursItsGates) {
  t_FibreList m = mix({{"Aramide é", 1500, -1}, {"Carbon", 800, 0.003f}, {"PBO", 1000, 0.004f}});
  m.f_identMix = "Mix 1";
  m.f_commentMix = "for the head";
  std::ostringstream out(std::ios::binary);
  m.ecrire_sur_stream(out, kCourante);
  // Two strings of 256 bytes, a four-byte count, three fibres of name plus denier (256 + 4), and
  // two spacings, because the last fibre has none after it: 1304 bytes in all.
  EXPECT_EQ(out.str().size(), 2 * 256 + 4 + 3 * 260 + 2 * 4);
  // The target already holds a fibre, so the comparison also shows that reading replaces the list
  // and does not append to it.
  t_FibreList lu = mix({{"old", 1, -1}});
  std::istringstream in(out.str(), std::ios::binary);
  lu.Lire_Stream(in, kCourante);
  expectMemeMix(lu, m);
  // Stopping exactly at the end matters because other items may follow a mix in a larger stream;
  // one byte too many or too few would shift them.
  EXPECT_EQ(in.tellg(), static_cast<std::streampos>(out.str().size()));

  // Hand-made records: each gate date and the day after. The strings the
  // tag predates keep their value; the lists are emptied.
  struct Cas {
    // The version tag and which of the three parts a record of that version contains.
    const char* tag;
    bool ident, comment, fibres;
  };
  // Each gate is strict: a part is present only when the tag is later than its gate. The fibre
  // list opens after 27082008, the identifier after 28082008 and the comment after 23112009, so a
  // part can come first in the record and yet have been added later.
  for (const Cas& c : std::vector<Cas>{{"27082008", false, false, false},
                                       {"28082008", false, false, true},
                                       {"29082008", true, false, true},
                                       {"23112009", true, false, true},
                                       {"24112009", true, true, true}}) {
    SCOPED_TRACE(c.tag);
    Octets o;
    if (c.ident) o.chaine("Ident");
    if (c.comment) o.chaine("Comment");
    // A spacing follows each fibre except the last: count 2, A, 100, 0.5, B, 200. A reader that
    // expected a spacing after B would run past the end.
    if (c.fibres) o.entier(2).chaine("A").reel(100).reel(0.5f).chaine("B").reel(200);
    t_FibreList x = mix({{"old", 1, -1}});
    x.f_identMix = "kept";
    x.f_commentMix = "kept";
    std::istringstream i(o.o, std::ios::binary);
    x.Lire_Stream(i, t_chaine8::depuis(c.tag));
    EXPECT_EQ(x.f_identMix, c.ident ? "Ident" : "kept");
    EXPECT_EQ(x.f_commentMix, c.comment ? "Comment" : "kept");
    EXPECT_EQ(x.listeFibreName(), (c.fibres ? std::vector<std::string>{"A", "B"} : std::vector<std::string>{}));
    EXPECT_EQ(valeurs(x.listeSpaceBetweenFibre()), (c.fibres ? std::vector<float>{0.5f} : std::vector<float>{}));
    EXPECT_EQ(i.tellg(), static_cast<std::streampos>(o.o.size()));
  }
}

TEST(FibreList, DamagedRecordsAreRefusedAndTheMixKept) {
  t_FibreList m = mix({{"A", 1500, -1}, {"B", 800, 0.003f}});
  std::ostringstream out(std::ios::binary);
  m.ecrire_sur_stream(out, kCourante);
  const std::string octets = out.str();
  // The 1040-byte record is cut every seven bytes from 0 to 1036, so the cuts fall inside strings,
  // numbers and the count, and the full record is never used.
  for (std::size_t n = 0; n < octets.size(); n += 7) {
    t_FibreList x = mix({{"old", 1, -1}});
    std::istringstream in(octets.substr(0, n), std::ios::binary);
    EXPECT_THROW(x.Lire_Stream(in, kCourante), ErreurStringSail) << n;
    EXPECT_EQ(x.listeFibreName(), std::vector<std::string>{"old"});
    // tellg returns -1 on a stream in a failed state, so 0 shows both that the position was put
    // back and that the failure flags were cleared.
    EXPECT_EQ(in.tellg(), 0);
  }
  // A count no stream can hold is refused before anything is read.
  Octets grand;
  // The two strings are complete, so the count is the first thing wrong: 2147483647 fibres with no
  // bytes behind it.
  grand.chaine("I").chaine("C").entier(0x7FFFFFFF);
  t_FibreList x;
  std::istringstream in(grand.o, std::ios::binary);
  EXPECT_THROW(x.Lire_Stream(in, kCourante), ErreurStringSail);
}

// ---------------------------------------------------------------------------
// Fibre catalogue

TEST(CatalogueFibre, LinesGiveTheNameSevenValuesAndTheDeniersAvailable) {
  // One catalogue line and the fibre expected from it: the name, the seven columns after it, then
  // the deniers kept from the remaining columns.
  struct Cas {
    const char* ligne;
    const char* nom;
    std::vector<float> sept;
    std::vector<float> deniers;
  };
  // Fields are split at semicolons and trimmed. A number that cannot be read counts as 0: "x",
  // "1,5" with its decimal comma, and 1e60, which is beyond a float. Missing columns are 0 as
  // well. From the eighth value on, blanks, text, zero, negative and tiny values such as 0.0001
  // are left out, while 2e3 is kept as 2000.
  const std::vector<Cas> cas = {
      {"Carbon;1.8;230;200;20.5;1.5;8;30;800;1600;0", "Carbon", {1.8f, 230, 200, 20.5f, 1.5f, 8, 30}, {800, 1600}},
      {"Lonely", "Lonely", {0, 0, 0, 0, 0, 0, 0}, {}},
      {" PBO ; 1,5 ; x ; 3 ", "PBO", {0, 0, 3, 0, 0, 0, 0}, {}},
      {"A;1;2;3;4;5;6;7;0.0001;;abc;-5;2e3;", "A", {1, 2, 3, 4, 5, 6, 7}, {2000}},
      {"Big;1e60;2", "Big", {0, 2, 0, 0, 0, 0, 0}, {}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.ligne);
    t_itemCatalogueFibre f;
    // A leftover denier is put in first: reading a line must clear the list, or 5 would show up in
    // the expected deniers.
    f.f_ListDenierAvailable.Ajouter(5);
    f.LoadFromStringCSVFile(c.ligne);
    EXPECT_EQ(f.f_FibreName, c.nom);
    // The members are listed in the order of the columns, so a swapped pair in the parser fails
    // the comparison.
    EXPECT_EQ((std::vector<float>{f.f_Density, f.f_Modulus1, f.f_Modulus2, f.f_Tenacity, f.f_Elongation_at_break,
                                  f.f_UVResist, f.f_Flex_loss}),
              c.sept);
    EXPECT_EQ(valeurs(f.f_ListDenierAvailable), c.deniers);
  }
}

TEST(CatalogueFibre, DisplayLinesAndSearchesByName) {
  t_CatalogueFibre cat;
  // The first line is taken as a header and never becomes a fibre, and the line of blanks is
  // skipped, so two fibres remain. Both CRLF and LF endings are accepted.
  cat.LoadFromCSVBytes("Name;Density\r\nAramid;1.44;1;2;22.95;4\r\n   \r\nCarbon;1.8;3;4;20\n");
  ASSERT_EQ(cat.Count(), 2);
  // The search trims the name and ignores case, but the whole name must match: "Carb" finds
  // nothing and gives -1.
  EXPECT_EQ(cat.RetourneIndexFibreName(" carbon "), 1);
  EXPECT_EQ(cat.RetourneIndexFibreName("ARAMID"), 0);
  EXPECT_EQ(cat.RetourneIndexFibreName("Carb"), -1);
  EXPECT_EQ(cat.GetFibre(1)->RetourneLigneCombo(), "Carbon  - 20.0grF/den  - 1.8gr/cm3 ");
  // Tenacity comes first, then density, each with one decimal: 22.95 shows as 23.0 and 1.44 as
  // 1.4. The trailing blank is part of the text.
  EXPECT_EQ(cat.ListeFibreAffichage(),
            (std::vector<std::string>{"Aramid  - 23.0grF/den  - 1.4gr/cm3 ", "Carbon  - 20.0grF/den  - 1.8gr/cm3 "}));
  EXPECT_EQ(cat.GetFibre(2), nullptr);
  EXPECT_EQ(cat.GetFibre(-1), nullptr);

  // The copy owns its own fibres, so removing one from the original leaves the copy with two that
  // can still be read.
  t_CatalogueFibre copie(cat);
  cat.supprimer(0);
  // An index outside the catalogue is ignored, unlike in a fibre mix, where the same mistake
  // throws.
  cat.supprimer(7);  // ignored
  EXPECT_EQ(cat.Count(), 1);
  EXPECT_EQ(copie.Count(), 2);
  EXPECT_EQ(copie.GetFibre(0)->f_FibreName, "Aramid");
  // Loading replaces what was there, so a text with only a header leaves an empty catalogue.
  cat.LoadFromCSVBytes("only a header\r\n");
  EXPECT_EQ(cat.Count(), 0);
}

// Gives each test a temporary folder with an Elements subfolder and removes it afterwards. The
// process id in the name keeps test processes that run at the same time apart.
struct CatalogueFichier : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("fibres-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir / "Elements"); }
  void TearDown() override { fs::remove_all(dir); }
  // The stream is a temporary, so the file is flushed and closed at the end of the statement,
  // before the test reads it. Binary mode keeps the bytes and line endings as given.
  void ecrire(const fs::path& p, const std::string& octets) { std::ofstream(p, std::ios::binary) << octets; }
};

TEST_F(CatalogueFichier, Windows1252NamesReadFromTheConfigurationsFileFoundWithoutRegardToCase) {
  ecrire(dir / "Elements" / "FIBERS.CSV",
         "Name;Density;M1\r\n"
         "Kevlar\xE9;1.44;70\r\n"
         "Dyneema \xC6\xF8;0.97;110\r\n");
  t_configTrov2004 config;
  // The configured path differs from the one on disk in the case of the folder and of the file,
  // and it joins them with a backslash. On a case-sensitive file system it is found only if the
  // separator is converted and each part is matched without regard to case.
  config.f_config.Paths.FibresFile = (dir / "elements").string() + "\\Fibers.csv";
  t_CatalogueFibre cat;
  cat.LoadFromConfiguration(config);
  ASSERT_EQ(cat.Count(), 2);
  // Without a byte-order mark the bytes are taken as Windows-1252 and turned into UTF-8: the
  // single byte E9 becomes C3 A9.
  EXPECT_EQ(cat.GetFibre(0)->f_FibreName, "Kevlar\xC3\xA9");
  EXPECT_EQ(cat.GetFibre(1)->f_FibreName, "Dyneema \xC3\x86\xC3\xB8");
  EXPECT_FLOAT_EQ(cat.GetFibre(1)->f_Modulus1, 110);
  EXPECT_EQ(cat.RetourneIndexFibreName("KEVLAR\xC3\x89"), 0);  // the accent folds too

  // A byte-order mark says UTF-8.
  ecrire(dir / "Elements" / "FIBERS.CSV", "\xEF\xBB\xBFName\nFibre \xC3\xA9;1\n");
  cat.LoadFromCSVFile((dir / "Elements" / "Fibers.csv").string());
  ASSERT_EQ(cat.Count(), 1);
  EXPECT_EQ(cat.GetFibre(0)->f_FibreName, "Fibre \xC3\xA9");

  // A missing file empties the catalogue without a word.
  cat.LoadFromCSVFile((dir / "none.csv").string());
  EXPECT_EQ(cat.Count(), 0);
}

// ---------------------------------------------------------------------------
// Scripts

namespace {

// Fixes the order of the three numbers for the reader: kind of object, index of the object, point
// on it. In these tests kind 0 is a corner and 1 a string-sail curve.
t_RefPointStringSailScript pt(int type, int objet, int point) { return {type, objet, point}; }

// A script with every value away from its default.
t_ScriptStringSail scriptPlein() {
  t_ScriptStringSail s;
  s.f_StartPointA = pt(0, 0, 1);
  s.f_StartPointB = pt(1, 2, 0);
  s.f_EndPointA = pt(0, 0, 3);
  s.f_EndPointB = pt(1, 4, 1);
  s.liste_RefCurveStringSailScript().ajouter({0, 1, 0.1f, 0.2f, 1, 0});
  s.liste_RefCurveStringSailScript().ajouter({1, 3, 0.0f, 0.5f, 0, 1});
  // A new script already has the points (0, 1) and (1, 1) in this curve; without clearing, the
  // three added points would follow them.
  s.densityCurve().vider();
  for (t_vect2 p : {t_vect2{0, 2}, t_vect2{0.5f, 1}, t_vect2{1, 0.5f}}) s.densityCurve().Ajouter(p);
  // Only the second curve gets an extra point, so a copy or a reader that mixed up the three
  // curves would be noticed.
  s.densityCurves().GET_element(1).Ajouter({0.7f, 3});
  s.f_MultiDensityCurvesMode = true;
  s.f_NbPassesReel = 33;
  s.f_NbPassesRepresentation = 7;
  s.f_FiberColor = 0x123456;
  // The accent is two bytes in UTF-8 and one in the record, so round trips with this name go
  // through the conversion both ways.
  s.f_FiberName = "Aramide \xC3\xA9";
  s.f_FiberDenier = 1100;
  s.f_FiberId = 4;
  s.f_EquivalentModulus = 55;
  s.f_MinimumWidth = 0.3f;
  s.f_AllowFibreOutsideOutline = true;
  s.f_Identificateur = "Fibres 1";
  s.f_Head_NbFibers = 3;
  s.f_Head_FixedSpaceBetweenFibers = false;
  s.f_Head_SpaceBetweenFibers = 0.02f;
  s.f_IncludePathAtBeginningOfGroup = false;
  s.f_IncludePathAtEndOfGroup = false;
  s.f_GeodesikFibrePasses = true;
  s.f_IsConstructionLine = true;
  s.f_UseShapeCurvesLimitedToZoneOutline = true;
  s.FibreList().f_identMix = "Mix";
  s.FibreList().AddFibre("Carbon", 800, -1);
  s.FibreList().AddFibre("PBO", 1000, 0.004f);
  return s;
}

// Flattens the points to x, y, x, y so that two curves, or a curve and a plain list of numbers,
// compare in one check.
std::vector<float> xy(const t_liste_vect2& l) {
  std::vector<float> r;
  for (const t_vect2& p : l) {
    r.push_back(p.x);
    r.push_back(p.y);
  }
  return r;
}

// Compares the settings of two scripts. The f_Output_ fields are left out because copying,
// resetting and reading leave them as they were in the target; the tests check those separately.
void expectMemesValeurs(const t_ScriptStringSail& a, const t_ScriptStringSail& b) {
  for (auto champ : {&t_ScriptStringSail::f_StartPointA, &t_ScriptStringSail::f_StartPointB,
                     &t_ScriptStringSail::f_EndPointA, &t_ScriptStringSail::f_EndPointB}) {
    EXPECT_EQ(a.*champ, b.*champ);
  }
  EXPECT_EQ(a.liste_RefCurveStringSailScript(), b.liste_RefCurveStringSailScript());
  EXPECT_EQ(xy(a.densityCurve()), xy(b.densityCurve()));
  // This must stop the helper, as the loop below indexes both lists with the count of the first.
  // ASSERT returns from this function only; the calling test goes on.
  ASSERT_EQ(a.densityCurves().Count(), b.densityCurves().Count());
  for (int i = 0; i < a.densityCurves().Count(); ++i) {
    EXPECT_EQ(xy(a.densityCurves().GET_element(i)), xy(b.densityCurves().GET_element(i)));
  }
  EXPECT_EQ(valeurs(a.densityCurvesPos()), valeurs(b.densityCurvesPos()));
  EXPECT_EQ(a.f_MultiDensityCurvesMode, b.f_MultiDensityCurvesMode);
  EXPECT_EQ(a.f_NbPassesReel, b.f_NbPassesReel);
  EXPECT_EQ(a.f_NbPassesRepresentation, b.f_NbPassesRepresentation);
  EXPECT_EQ(a.f_FiberColor, b.f_FiberColor);
  EXPECT_EQ(a.f_FiberName, b.f_FiberName);
  EXPECT_EQ(a.f_FiberDenier, b.f_FiberDenier);
  EXPECT_EQ(a.f_FiberId, b.f_FiberId);
  EXPECT_EQ(a.f_EquivalentModulus, b.f_EquivalentModulus);
  EXPECT_EQ(a.f_MinimumWidth, b.f_MinimumWidth);
  EXPECT_EQ(a.f_AllowFibreOutsideOutline, b.f_AllowFibreOutsideOutline);
  EXPECT_EQ(a.f_Identificateur, b.f_Identificateur);
  EXPECT_EQ(a.f_Head_NbFibers, b.f_Head_NbFibers);
  EXPECT_EQ(a.f_Head_FixedSpaceBetweenFibers, b.f_Head_FixedSpaceBetweenFibers);
  EXPECT_EQ(a.f_Head_SpaceBetweenFibers, b.f_Head_SpaceBetweenFibers);
  EXPECT_EQ(a.f_IncludePathAtBeginningOfGroup, b.f_IncludePathAtBeginningOfGroup);
  EXPECT_EQ(a.f_IncludePathAtEndOfGroup, b.f_IncludePathAtEndOfGroup);
  EXPECT_EQ(a.f_GeodesikFibrePasses, b.f_GeodesikFibrePasses);
  EXPECT_EQ(a.f_IsConstructionLine, b.f_IsConstructionLine);
  EXPECT_EQ(a.f_UseShapeCurvesLimitedToZoneOutline, b.f_UseShapeCurvesLimitedToZoneOutline);
  expectMemeMix(a.FibreList(), b.FibreList());
}

}  // namespace

TEST(ScriptStringSail, ANewScriptHasTheDefaultsAndIsInvalidWithAllFiveMessages) {
  const t_ScriptStringSail s;
  EXPECT_EQ(s.f_StartPointA, pt(-1, -1, -1));
  // The points (0, 1) and (1, 1): a constant density along the whole width.
  EXPECT_EQ(xy(s.densityCurve()), (std::vector<float>{0, 1, 1, 1}));
  ASSERT_EQ(s.densityCurves().Count(), 3);
  EXPECT_EQ(xy(s.densityCurves().GET_element(2)), (std::vector<float>{0, 1, 1, 1}));
  EXPECT_EQ(valeurs(s.densityCurvesPos()), (std::vector<float>{0, 0.5f, 1}));
  EXPECT_EQ(s.f_NbPassesReel, 20);
  EXPECT_EQ(s.f_NbPassesRepresentation, 10);
  EXPECT_EQ(s.f_FiberId, -1);
  EXPECT_EQ(s.f_MinimumWidth, -1);
  EXPECT_FALSE(s.f_AllowFibreOutsideOutline);
  EXPECT_EQ(s.f_Head_NbFibers, 1);
  EXPECT_FLOAT_EQ(s.f_Head_SpaceBetweenFibers, 0.01f);
  EXPECT_TRUE(s.f_IncludePathAtBeginningOfGroup && s.f_IncludePathAtEndOfGroup && s.f_Head_FixedSpaceBetweenFibers);
  // Old text is put in so that the check also shows IsValid replaces the message and does not add
  // to it.
  std::string msg = "stale";
  EXPECT_FALSE(s.IsValid(msg));
  // The messages are joined with CRLF and none follows the last. Points left at -1 are invalid,
  // and so is an empty list of shape curves.
  EXPECT_EQ(msg,
            "Invalid starting point 1\r\nInvalid starting point 2\r\nInvalid ending point 1\r\n"
            "Invalid ending point 2\r\nInvalid shape curves");
  // A valid script must also clear the text left by the failed check.
  EXPECT_TRUE(scriptPlein().IsValid(msg));
  EXPECT_EQ(msg, "");
}

TEST(ScriptStringSail, HeadWidthDetailAndEquivalentModulus) {
  t_ScriptStringSail s;
  s.FibreList().AddFibre("Carbon", 800, -1);
  s.FibreList().AddFibre("Aramid", 1600, 0.003f);
  s.FibreList().AddFibre("Nothing", 100, 0.004f);
  s.f_Head_SpaceBetweenFibers = 0.01f;
  // Zero fibres on the head means "use the mix", whose width is 0.003 + 0.004 = 0.007. A positive
  // count n gives n - 1 equal gaps, so 3 gives 2 x 0.01 = 0.02 and 1 gives 0. A negative count
  // also gives 0.
  for (const auto& [n, largeur] : std::vector<std::pair<int, float>>{{1, 0}, {-2, 0}, {0, 0.007f}, {3, 0.02f}}) {
    s.f_Head_NbFibers = n;
    EXPECT_FLOAT_EQ(s.GetHeadWidth(), largeur) << n;
  }

  s.f_Identificateur = "Fibres 1";
  s.f_NbPassesReel = 12;
  s.f_FiberName = "Carbon";
  s.f_FiberDenier = 800;
  EXPECT_EQ(s.StringDetail(), "Fibres 1 [density : 12 passes of 3 fibres (Carbon - 800.0 Den.)]");
  // With the count at 0 the text takes its figures from the mix: three fibres, the mix identifier
  // and the total 800 + 1600 + 100 = 2500 denier, in place of the single fibre's name and denier.
  s.f_Head_NbFibers = 0;
  s.FibreList().f_identMix = "Mix";
  EXPECT_EQ(s.StringDetail(), "Fibres 1 [density : 12 passes of 3 fibres (Mix - Total:2500.0 Den.)]");

  t_CatalogueFibre cat;
  cat.LoadFromCSVBytes("header\nCARBON;1.8;200\naramid;1.4;100\n");
  s.CalculateEquivalentModulus(cat);  // the mix: unknown fibres count 0
  // Each fibre adds modulus times denier, looked up by name without regard to case: (200 x 800 +
  // 100 x 1600) / 1000 x 9.81 = 3139.2. "Nothing" is not in the catalogue and adds nothing.
  EXPECT_NEAR(s.f_EquivalentModulus, (200 * 800 + 100 * 1600) / 1000.0f * 9.81f, 1e-3);
  // A count above 0 switches to the script's own fibre: the count times its modulus times its
  // denier, and the mix is ignored.
  s.f_Head_NbFibers = 2;
  s.CalculateEquivalentModulus(cat);
  EXPECT_NEAR(s.f_EquivalentModulus, 2 * 200 * 800 / 1000.0f * 9.81f, 1e-3);
  s.f_FiberName = "unknown";
  s.CalculateEquivalentModulus(cat);
  // The old value must not survive when the name is not found.
  EXPECT_EQ(s.f_EquivalentModulus, 0);
}

TEST(ScriptStringSail, UtiliseCourbeSeesReferencesToTheCurveOrALaterOne) {
  t_ScriptStringSail s = scriptPlein();
  // Both second points are moved to corner 9. Their index is high but their kind is 0, so they
  // must not count as curves.
  s.f_StartPointB = pt(0, 9, 0);
  s.f_EndPointB = pt(0, 9, 0);
  s.liste_RefCurveStringSailScript().vider();
  s.liste_RefCurveStringSailScript().ajouter({1, 2});
  s.liste_RefCurveStringSailScript().ajouter({0, 7});  // a span from corner 7
  // The highest curve referred to is 2, which is below 3. The reference to corner 7 does not
  // count.
  EXPECT_FALSE(s.UtiliseCourbe(3));
  EXPECT_TRUE(s.UtiliseCourbe(2));
  s.f_StartPointA = pt(1, 5, 1);  // the last point of string-sail curve 5
  // Curve 5 is later than 3, so the answer is true although 3 itself is not referred to. For 6 it
  // is false again, since 5 is lower.
  EXPECT_TRUE(s.UtiliseCourbe(3));
  EXPECT_FALSE(s.UtiliseCourbe(6));
  // Any shape curve of a type other than 0 is a string-sail curve.
  s.liste_RefCurveStringSailScript().ajouter({2, 6});
  EXPECT_TRUE(s.UtiliseCourbe(6));
}

TEST(ScriptStringSail, CopiesAreIndependentAndLeaveTheOutputsAlone) {
  t_liste_ScriptStringSail source;
  source.ajouter(std::make_unique<t_ScriptStringSail>(scriptPlein()));
  source.GetScript(0).f_Output_TotalPassLength = 12;
  source.ajouter(std::make_unique<t_ScriptStringSail>());
  t_liste_ScriptStringSail copie(source);
  ASSERT_EQ(copie.Count(), 2);
  expectMemesValeurs(copie.GetScript(0), source.GetScript(0));
  // The computed length starts again at 0 in the copy; only the settings are carried over.
  EXPECT_EQ(copie.GetScript(0).f_Output_TotalPassLength, 0);

  t_ScriptStringSail& c = copie.GetScript(0);
  c.densityCurves().GET_element(0).Ajouter({9, 9});
  c.FibreList().AddFibre("X", 1, 1);
  c.liste_RefCurveStringSailScript().ajouter({});
  c.f_Identificateur = "changed";
  // The nested lists were changed in the copy, so equality with a fresh full script shows that the
  // two share no curve, mix or reference list.
  expectMemesValeurs(source.GetScript(0), scriptPlein());

  c.f_Output_FibreIdent = "out";
  c.Reset();
  // Reset gives the settings the values of a new script but keeps the output text set just before,
  // as does CopierValeursDe below.
  expectMemesValeurs(c, t_ScriptStringSail());
  EXPECT_EQ(c.f_Output_FibreIdent, "out");
  c.CopierValeursDe(source.GetScript(0));
  EXPECT_EQ(c.f_Output_FibreIdent, "out");
  c.AddDensityCurve();
  // A new curve goes to the end of the list with position 0.5, so after the three default curves
  // its position is at index 3, not in sorted order.
  EXPECT_EQ(c.densityCurvesPos()[3], 0.5f);
}

TEST(ScriptStringSail, ListsOfReferencesFreeNothing) {
  t_liste_ScriptStringSail possede;
  possede.ajouter(std::make_unique<t_ScriptStringSail>(scriptPlein()));
  // A list is either an owner or a list of references, chosen when it is built. The kind decides
  // which way of adding is allowed.
  t_liste_ScriptStringSail refs(t_liste_ScriptStringSail::t_sorte::references);
  refs.ajouterReference(possede.GetScript(0));
  // The same script may appear twice. If this list freed its items, it would be deleted twice.
  refs.ajouterReference(possede.GetScript(0));
  // Each kind refuses the other's way of adding: a reference list would never free a script given
  // to it, and an owning list would free one that belongs to someone else.
  EXPECT_THROW(refs.ajouter(std::make_unique<t_ScriptStringSail>()), std::logic_error);
  EXPECT_THROW(possede.ajouterReference(possede.GetScript(0)), std::logic_error);
  refs.SupprimerScript(0);
  // A reference list has nothing to hand over, so the result is empty, but the list itself is
  // emptied too.
  EXPECT_TRUE(refs.viderSansDetruire().empty());
  EXPECT_EQ(refs.Count(), 0);
  EXPECT_EQ(possede.GetScript(0).f_Identificateur, "Fibres 1");
  std::istringstream vide;
  // Reading creates scripts that need an owner, so a reference list refuses with a logic error and
  // not with the error used for a damaged record.
  EXPECT_THROW(refs.Lire_Stream(vide, kCourante), std::logic_error);

  // Ownership passes to the returned vector: the list is empty afterwards and the script lives as
  // long as the vector.
  auto rendus = possede.viderSansDetruire();
  ASSERT_EQ(rendus.size(), 1u);
  EXPECT_EQ(possede.Count(), 0);
  EXPECT_EQ(rendus[0]->f_Identificateur, "Fibres 1");
  EXPECT_THROW(possede.GetScript(0), std::out_of_range);
  EXPECT_THROW(possede.SupprimerScript(0), std::out_of_range);
}

// ---------------------------------------------------------------------------
// Script records

TEST(ScriptStringSail, RecordsRoundTripAtTheCurrentVersion) {
  t_liste_ScriptStringSail liste;
  liste.ajouter(std::make_unique<t_ScriptStringSail>(scriptPlein()));
  liste.ajouter(std::make_unique<t_ScriptStringSail>());
  std::ostringstream out(std::ios::binary);
  liste.ecrire_sur_stream(out, kCourante);

  t_liste_ScriptStringSail lue;
  // A script already in the target must be gone after reading, hence the count of 2 and not 3.
  lue.ajouter(std::make_unique<t_ScriptStringSail>());
  std::istringstream in(out.str(), std::ios::binary);
  lue.Lire_Stream(in, kCourante);
  EXPECT_EQ(in.tellg(), static_cast<std::streampos>(out.str().size()));
  ASSERT_EQ(lue.Count(), 2);
  // The density curves are put at even positions whatever was written.
  t_ScriptStringSail attendu = scriptPlein();
  expectMemesValeurs(lue.GetScript(0), attendu);
  expectMemesValeurs(lue.GetScript(1), t_ScriptStringSail());

  // One script alone; its outputs stay.
  t_ScriptStringSail s;
  s.f_Output_FibreNumberPerPass = 5;
  std::ostringstream un(std::ios::binary);
  attendu.ecrire_sur_stream(un, kCourante);
  std::istringstream i(un.str(), std::ios::binary);
  s.Lire_Stream(i, kCourante);
  expectMemesValeurs(s, attendu);
  EXPECT_EQ(s.f_Output_FibreNumberPerPass, 5);

  // A name longer than a short string is cut to 255 characters.
  attendu.f_FiberName = std::string(300, 'n');
  // The length of a stored string is one byte, so 255 is the most a record can hold. The writer
  // cuts the name and does not refuse it.
  std::ostringstream long_(std::ios::binary);
  attendu.ecrire_sur_stream(long_, kCourante);
  std::istringstream il(long_.str(), std::ios::binary);
  s.Lire_Stream(il, kCourante);
  EXPECT_EQ(s.f_FiberName, std::string(255, 'n'));
}

namespace {

// A record written by hand for tag p_tag, following the record's table, with
// the values of scriptPlein and three density curves.
std::string scriptALaMain(const std::string& p_tag) {
  // True when the tag is strictly later than the date d, so on the gate date itself the item is
  // still absent.
  const auto apres = [&](std::string_view d) { return dateVersionAnterieure(d, p_tag); };
  Octets o;
  // Start A, start B, end A, end B: four points of three integers, 48 bytes.
  for (auto p : {pt(0, 0, 1), pt(1, 2, 0), pt(0, 0, 3), pt(1, 4, 1)}) {
    o.entier(p.RefObjetType).entier(p.RefObjectId).entier(p.PointIdOnRefObject);
  }
  o.entier(2);
  o.entier(0).entier(1);
  // The extensions sit inside each shape curve, straight after its kind and index. Grouping them
  // after the list would break the layout for later tags.
  if (apres("03082011")) o.reel(0.1f).reel(0.2f).entier(1).entier(0);
  o.entier(1).entier(3);
  if (apres("03082011")) o.reel(0.0f).reel(0.5f).entier(0).entier(1);
  o.entier(3).reel(0).reel(2).reel(0.5f).reel(1).reel(1).reel(0.5f);
  if (apres("25082010")) {
    o.entier(3);
    // Three curves of two points each, (0, 1) and (1, 1). No position is stored with them, so the
    // reader has to work the positions out from the count.
    for (int c = 0; c < 3; ++c) o.entier(2).reel(0).reel(1).reel(1).reel(1);
    o.booleen(true);
  }
  o.entier(33).entier(7);
  // The later gates are nested in the earlier ones, because each group was only ever written
  // inside a record that already had the outer group.
  if (apres("24052004")) {
    o.entier(0x123456).chaine("Aramide \xE9").entier(4);
    if (apres("02082005")) {
      o.reel(0.3f).chaine("Fibres 1").entier(3).booleen(false).reel(0.02f);
      if (apres("06122005")) {
        o.booleen(false).booleen(false);
        if (apres("16012007")) o.reel(1100);
      }
      if (apres("22102008")) o.booleen(true);
      if (apres("25012009")) o.booleen(false);
      if (apres("03022010")) o.booleen(true);
      // The order of the items is not the order of their dates: this one comes before the modulus
      // although its gate is more than a year later. Sorting these lines by date would shift the
      // bytes.
      if (apres("12042011")) o.booleen(true);
      if (apres("01032010")) o.reel(55);
    }
  }
  if (apres("28082008")) o.chaine("Mix");
  // An empty string still takes its full 256 bytes.
  if (apres("23112009")) o.chaine("");
  if (apres("27082008")) o.entier(2).chaine("Carbon").reel(800).reel(0.004f).chaine("PBO").reel(1000);
  return o.o;
}

}  // namespace

TEST(ScriptStringSail, HandMadeRecordsAtEachGateAndTheDayAfterReadThePartsValues) {
  // Mostly pairs: a gate date, where the item is still absent, and the next day, where it is
  // present. 28082008 serves as both, and the last tag is past every gate used here.
  const char* tags[] = {"24052004", "25052004", "02082005", "03082005", "06122005", "07122005", "16012007",
                        "17012007", "27082008", "28082008", "29082008", "22102008", "23102008", "25012009",
                        "26012009", "03022010", "04022010", "01032010", "02032010", "25082010", "26082010",
                        "12042011", "13042011", "03082011", "04082011", "06062012"};
  for (const char* tag : tags) {
    SCOPED_TRACE(tag);
    const auto apres = [&](std::string_view d) { return dateVersionAnterieure(d, tag); };
    const std::string octets = scriptALaMain(tag);
    t_ScriptStringSail s;
    std::istringstream in(octets, std::ios::binary);
    s.Lire_Stream(in, t_chaine8::depuis(tag));
    // An item read too early or too late would leave the position off the end, even if the values
    // checked below looked right.
    EXPECT_EQ(in.tellg(), static_cast<std::streampos>(octets.size()));

    const t_ScriptStringSail neuf;
    const t_RefCurveStringSailScript c0 = s.liste_RefCurveStringSailScript().GetRefCurve(0);
    EXPECT_EQ(c0.CurveExtStart, apres("03082011") ? 0.1f : 0.0f);
    EXPECT_EQ(c0.CurveExtStartUnit, apres("03082011") ? 1 : 0);
    EXPECT_EQ(s.f_MultiDensityCurvesMode, apres("25082010"));
    EXPECT_EQ(valeurs(s.densityCurvesPos()), (std::vector<float>{0, 0.5f, 1}));
    EXPECT_EQ(s.f_NbPassesReel, 33);
    const bool v6 = apres("24052004"), v7 = apres("02082005");
    // From here an absent item can have two values. Before the fibre group existed, a field keeps
    // the value of a new script; within that group but before the next gate, some are set to 0. So
    // the minimum width goes -1, 0, 0.3 as the tag advances.
    EXPECT_EQ(s.f_FiberColor, v6 ? 0x123456 : 0);
    EXPECT_EQ(s.f_FiberName, v6 ? "Aramide \xC3\xA9" : "");
    EXPECT_EQ(s.f_MinimumWidth, v7 ? 0.3f : (v6 ? 0.0f : -1.0f));
    EXPECT_EQ(s.f_Head_SpaceBetweenFibers, v7 ? 0.02f : (v6 ? 0.0f : 0.01f));
    EXPECT_EQ(s.f_Head_NbFibers, v7 ? 3 : 1);
    EXPECT_EQ(s.f_Identificateur, v7 ? "Fibres 1" : "");
    EXPECT_EQ(s.f_IncludePathAtBeginningOfGroup, !apres("06122005"));
    EXPECT_EQ(s.f_FiberDenier, apres("16012007") ? 1100.0f : 0.0f);
    EXPECT_EQ(s.f_GeodesikFibrePasses, apres("22102008"));
    // Older files let fibres run outside the outline; a new script does not.
    EXPECT_EQ(s.f_AllowFibreOutsideOutline, v6 && !apres("25012009"));
    EXPECT_EQ(s.f_IsConstructionLine, apres("03022010"));
    EXPECT_EQ(s.f_UseShapeCurvesLimitedToZoneOutline, apres("12042011"));
    EXPECT_EQ(s.f_EquivalentModulus, apres("01032010") ? 55.0f : 0.0f);
    EXPECT_EQ(s.FibreList().f_identMix, apres("28082008") ? "Mix" : "");
    EXPECT_EQ(s.FibreList().Count(), apres("27082008") ? 2 : 0);
  }
}

// With c curves, curve i gets the position i / (c - 1), so five give steps of 0.25. A single curve
// would divide by zero and takes 0; none gives an empty list.
TEST(ScriptStringSail, DensityCurvesTakeEvenPositionsAndASingleOneZero) {
  for (const auto& [c, positions] : std::vector<std::pair<int, std::vector<float>>>{
           {3, {0, 0.5f, 1}}, {1, {0}}, {0, {}}, {5, {0, 0.25f, 0.5f, 0.75f, 1}}}) {
    SCOPED_TRACE(c);
    t_ScriptStringSail s;
    s.densityCurves().vider();
    // Both lists are cleared together, since AddDensityCurve adds to both and their indexes must
    // stay in step.
    s.densityCurvesPos().vider();
    for (int i = 0; i < c; ++i) s.AddDensityCurve();  // all written at 0.5
    std::ostringstream out(std::ios::binary);
    s.ecrire_sur_stream(out, kCourante);
    t_ScriptStringSail lu;
    std::istringstream in(out.str(), std::ios::binary);
    lu.Lire_Stream(in, kCourante);
    EXPECT_EQ(lu.densityCurves().Count(), c);
    EXPECT_EQ(valeurs(lu.densityCurvesPos()), positions);
  }
}

TEST(ScriptStringSail, OldListTagsReadAndWriteNothing) {
  t_liste_ScriptStringSail liste;
  liste.ajouter(std::make_unique<t_ScriptStringSail>(scriptPlein()));
  std::ostringstream out(std::ios::binary);
  liste.ecrire_sur_stream(out, t_chaine8::depuis("16052004"));
  EXPECT_EQ(out.str(), "");
  std::istringstream in("\x05\x00\x00\x00", std::ios::binary);
  liste.Lire_Stream(in, t_chaine8::depuis("16052004"));
  // With a tag on the gate date nothing is read, so the list keeps the script it had and is not
  // emptied.
  EXPECT_EQ(liste.Count(), 1);
  EXPECT_EQ(in.tellg(), 0);
  // The day after, the list is read: here one script of that date.
  const std::string unScript = Octets{}.entier(1).o + scriptALaMain("17052004");
  std::istringstream lendemain(unScript, std::ios::binary);
  liste.Lire_Stream(lendemain, t_chaine8::depuis("17052004"));
  ASSERT_EQ(liste.Count(), 1);
  EXPECT_EQ(liste.GetScript(0).f_NbPassesReel, 33);
  EXPECT_EQ(liste.GetScript(0).f_Identificateur, "");
  EXPECT_EQ(lendemain.tellg(), static_cast<std::streampos>(unScript.size()));

  // Between the list's gate and the denier's, a writer that writes items its
  // reader would skip refuses.
  std::ostringstream refuse(std::ios::binary);
  // The denier gate date itself is still too early. The refusal must come before the first byte is
  // written, as the empty output below shows.
  EXPECT_THROW(liste.ecrire_sur_stream(refuse, t_chaine8::depuis("16012007")), ErreurStringSail);
  EXPECT_THROW(liste.GetScript(0).ecrire_sur_stream(refuse, t_chaine8::depuis("01012005")), ErreurStringSail);
  EXPECT_EQ(refuse.str(), "");
  // A tag that is not a date is refused too, and not treated as very old or very new.
  EXPECT_THROW(liste.ecrire_sur_stream(refuse, t_chaine8::depuis("1x012007")), ErreurStringSail);
}

TEST(ScriptStringSail, DamagedRecordsAreRefusedWithoutReadingPastTheEnd) {
  t_liste_ScriptStringSail liste;
  liste.ajouter(std::make_unique<t_ScriptStringSail>(scriptPlein()));
  liste.ajouter(std::make_unique<t_ScriptStringSail>(scriptPlein()));
  std::ostringstream out(std::ios::binary);
  liste.ecrire_sur_stream(out, kCourante);
  const std::string octets = out.str();
  // Many of these cuts fall in the second script, after the first has been read in full. The
  // target must still be unchanged, so the new list can only replace the old one once the whole
  // record has been read.
  for (std::size_t n = 0; n < octets.size(); n += 5) {
    t_liste_ScriptStringSail x;
    x.ajouter(std::make_unique<t_ScriptStringSail>());
    std::istringstream in(octets.substr(0, n), std::ios::binary);
    EXPECT_THROW(x.Lire_Stream(in, kCourante), ErreurStringSail) << n;
    ASSERT_EQ(x.Count(), 1);
    expectMemesValeurs(x.GetScript(0), t_ScriptStringSail());
    EXPECT_EQ(in.tellg(), 0);
  }
  // Counts beyond the bytes left: scripts, shape curves, density points and
  // curves, fibres.
  const std::size_t debutCourbes = 4 + 48;
  for (std::size_t a : {std::size_t{0}, debutCourbes}) {
    std::string faux = octets;
    // Little-endian 0x0FFFFFFF, about 268 million. It is positive, so it can only be caught by
    // comparing it with the bytes that remain.
    faux.replace(a, 4, "\xFF\xFF\xFF\x0F");
    t_liste_ScriptStringSail x;
    std::istringstream in(faux, std::ios::binary);
    EXPECT_THROW(x.Lire_Stream(in, kCourante), ErreurStringSail);
  }
  t_ScriptStringSail s;
  // -1 is an ordinary value for the first point, as in a new script. The refusal comes from the
  // record ending after the first of its twelve integers.
  std::istringstream in(Octets{}.entier(-1).o, std::ios::binary);
  EXPECT_THROW(s.Lire_Stream(in, kCourante), ErreurStringSail);
}

// Reading a zone lays every pass its scripts ask for: a script, or a list
// of them in all, asking for more than a sail holds is refused, the stream
// put back and the target kept; the bound itself reads.
TEST(ScriptStringSail, PassCountsBeyondWhatASailHoldsAreRefused) {
  // Builds a list record from pass counts alone. The writer does not check the bound, so counts
  // that the reader must refuse can be produced with it.
  const auto octetsListe = [](std::vector<std::int32_t> p_passes) {
    t_liste_ScriptStringSail liste;
    for (std::int32_t n : p_passes) {
      auto s = std::make_unique<t_ScriptStringSail>(scriptPlein());
      s->f_NbPassesReel = n;
      liste.ajouter(std::move(s));
    }
    std::ostringstream out(std::ios::binary);
    liste.ecrire_sur_stream(out, kCourante);
    return out.str();
  };
  struct Cas {
    std::vector<std::int32_t> passes;
    bool lu;
  };
  // The bound covers the sum over the list: two halves are accepted, and one pass more is refused
  // although each script alone is well below the limit. A negative count next to the maximum is
  // accepted.
  for (const Cas& c : {Cas{{kNbPassesReelMax}, true}, Cas{{kNbPassesReelMax / 2, kNbPassesReelMax / 2}, true},
                       Cas{{-5, kNbPassesReelMax}, true}, Cas{{kNbPassesReelMax + 1}, false},
                       Cas{{2000000000}, false}, Cas{{kNbPassesReelMax / 2, kNbPassesReelMax / 2 + 1}, false}}) {
    SCOPED_TRACE(::testing::PrintToString(c.passes));
    t_liste_ScriptStringSail x;
    x.ajouter(std::make_unique<t_ScriptStringSail>());
    std::istringstream in(octetsListe(c.passes), std::ios::binary);
    if (c.lu) {
      x.Lire_Stream(in, kCourante);
      EXPECT_EQ(x.Count(), static_cast<int>(c.passes.size()));
      continue;
    }
    // The exception is caught by hand so that its text can be checked. A record refused as damaged
    // throws the same type, and only the text tells the two apart.
    try {
      x.Lire_Stream(in, kCourante);
      ADD_FAILURE() << "read";
    } catch (const ErreurStringSail& e) {
      EXPECT_NE(std::string(e.what()).find("a sail holds"), std::string::npos) << e.what();
    }
    ASSERT_EQ(x.Count(), 1);
    expectMemesValeurs(x.GetScript(0), t_ScriptStringSail());
    EXPECT_EQ(in.tellg(), 0);
  }
  t_ScriptStringSail s = scriptPlein();
  s.f_NbPassesReel = 2000000000;
  std::ostringstream out(std::ios::binary);
  s.ecrire_sur_stream(out, kCourante);
  t_ScriptStringSail lu;
  std::istringstream in(out.str(), std::ios::binary);
  // A script read on its own has no list to add up its passes, so it has to check the bound
  // itself, and it too keeps its values on refusal.
  EXPECT_THROW(lu.Lire_Stream(in, kCourante), ErreurStringSail);
  expectMemesValeurs(lu, t_ScriptStringSail());
}

}  // namespace qb_string_sail_test
