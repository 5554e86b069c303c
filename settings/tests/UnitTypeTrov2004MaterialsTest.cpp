/*
 * Checks the material list and its text file from both ends: one line split into fields and joined
 * again, whole files loaded and saved, and lists copied, shared and filtered. The flag given to a
 * t_materialList decides most results: false makes a list that owns its records and copies what it
 * takes in, true makes a view that points at the records of another list. The file tests write raw
 * bytes to a temporary folder, load them and compare UTF-8 names in memory. Sample records come
 * from Materials.csv in the test data folder.
 */
#include "settings/config/UnitTypeTrov2004Materials.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Reads in binary mode so that line ends and byte-order marks are compared as stored. A file that
// cannot be opened gives an empty string, which then fails the comparison.
std::string lireTout(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, closed at the end of the statement, so the bytes are on file before
// the next load opens it.
void ecrireTout(const fs::path& p, const std::string& octets) { std::ofstream(p, std::ios::binary) << octets; }

t_material materiau(const char* nom, const char* couleur = "", const char* societe = "") {
  t_material m;
  m.f_FullName = nom;
  m.f_color = couleur;
  m.f_Company = societe;
  return m;
}

// The process id in the folder name keeps parallel test runs apart. Within one process each test
// makes the folder anew and removes it with its content.
struct MaterialsTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("materials-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }

  static std::vector<std::string> noms(const t_materialList& l) {
    std::vector<std::string> r;
    for (int i = 0; i < l.Count(); ++i) r.push_back(l.Items(i)->f_FullName);
    return r;
  }
};

TEST(MaterialLines, SplitLikeTheCatalogue) {
  struct Cas {
    const char* ligne;
    std::vector<std::string> champs;  // the first fields; the rest empty
  };
  // Blanks and control characters go from the two ends of the line, not from around each field: "
  // A ;b" keeps "A " with its space. Fields past the ninth are dropped, and absent ones read as
  // empty.
  const Cas cas[] = {
      {"  A ;b;c;d;e;f;g;h; I  ", {"A ", "b", "c", "d", "e", "f", "g", "h", " I"}},
      {"A;;C", {"A", "", "C"}},
      {"A;B;", {"A", "B"}},
      {"1;2;3;4;5;6;7;8;9;10;11", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
      // The last field ends as the line would: a save puts it there.
      {"1;2;3;4;5;6;7;8;9 \x06;10", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
      {";x", {"", "x"}},
      {"\t\r", {}},
      {"", {}},
  };
  for (const auto& c : cas) {
    const t_material m = SplitMaterialLine(c.ligne);
    // The order here is the column order of the file. Two columns swapped in the splitter would
    // show up as two wrong fields.
    const std::string lus[] = {m.f_FullName,    m.f_Company,     m.f_material,
                               m.f_category,    m.f_width,       m.f_color,
                               m.f_description, m.f_colorCode,   m.f_surfaceWeight};
    for (std::size_t k = 0; k < 9; ++k)
      EXPECT_EQ(lus[k], k < c.champs.size() ? c.champs[k] : "") << c.ligne << " field " << k;
  }
  t_material m = SplitMaterialLine("a;b;c;d;e;f;g;h;i");
  // Joining puts a semicolon between fields and none after the last.
  EXPECT_EQ(MaterialLine(m), "a;b;c;d;e;f;g;h;i");
}

TEST_F(MaterialsTest, CatalogueWithAccentedNamesRoundTrips) {
  const fs::path source = fs::path(SAIL_TEST_DATA_DIR) / "Materials.csv";
  t_materialList liste(false);
  liste.LoadFromFile(source);
  ASSERT_EQ(liste.Count(), 5);
  // Names are held in UTF-8 whatever the file used. The accents here, and further down the
  // ligature and the euro sign, all exist in Windows-1252, the encoding a save prefers.
  EXPECT_EQ(liste.Items(0)->f_FullName, "Voile L\xC3\xA9g\xC3\xA8re");
  EXPECT_EQ(liste.Items(0)->f_description, "Toile d'\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(liste.Items(0)->f_surfaceWeight, "220");
  EXPECT_EQ(liste.Items(2)->f_FullName, "");
  EXPECT_EQ(liste.Items(3)->f_FullName, "Mylar \xC5\x92uvre");
  EXPECT_EQ(liste.Items(3)->f_description, "Film \xC3\xA0 5 \xE2\x82\xAC");

  const fs::path copie = dir / "Materials.csv";
  liste.SaveToFile(copie);
  // Equality byte for byte covers the encoding, the line ends and the record with an empty name,
  // which must keep its line.
  EXPECT_EQ(lireTout(copie), lireTout(source));
  t_materialList relue(false);
  relue.LoadFromFile(copie);
  ASSERT_EQ(relue.Count(), liste.Count());
  for (int i = 0; i < liste.Count(); ++i) EXPECT_EQ(*relue.Items(i), *liste.Items(i));
}

TEST_F(MaterialsTest, ReadsLineEndsByteOrderMarksAndEmptyLines) {
  const fs::path f = dir / "m.csv";
  // LF, a lone CR and CR LF each end one line. The empty line becomes a record with an empty name,
  // while the final line end adds none: four records.
  ecrireTout(f, "A;x\n\nB\rC\r\n");
  t_materialList liste(false);
  liste.LoadFromFile(f);
  EXPECT_EQ(noms(liste), (std::vector<std::string>{"A", "", "B", "C"}));

  ecrireTout(f, "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9;co\r\n");
  liste.LoadFromFile(f);
  EXPECT_EQ(noms(liste), (std::vector<std::string>{"\xC3\xA9t\xC3\xA9"}));

  // The length is given because the UTF-16 text holds zero bytes, at which a plain literal would
  // stop: 2 bytes of mark and 6 characters of 2 bytes make 14.
  ecrireTout(f, std::string("\xFF\xFE\xE9\x00t\x00;\x00q\x00\r\x00\n\x00", 14));
  liste.LoadFromFile(f);
  ASSERT_EQ(liste.Count(), 1);
  EXPECT_EQ(liste.Items(0)->f_FullName, "\xC3\xA9t");
  EXPECT_EQ(liste.Items(0)->f_Company, "q");
}

// Names Windows-1252 cannot hold (read after a byte-order mark) save in
// UTF-8 after its mark, and so does a name whose Windows-1252 bytes would
// read as a mark; others still save in Windows-1252. Each reads back.
TEST_F(MaterialsTest, EveryNameSavesSoThatItReadsBack) {
  struct Cas { const char* nom; bool utf8; };
  const Cas cas[] = {
      {"\xE4\xB8\xAD", true},                   // a CJK character
      {"\xEF\xBF\xBDt", true},                  // what a byte that is no UTF-8 reads as
      {"\xC3\xAF\xC2\xBB\xC2\xBFx", true},     // "ï»¿x"
      {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC", false},  // accents and the euro sign
  };
  const fs::path f = dir / "m.csv";
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_materialList liste(false);
    liste.ajouter(materiau(c.nom));
    liste.SaveToFile(f);
    EXPECT_EQ(lireTout(f).substr(0, 3) == "\xEF\xBB\xBF", c.utf8);
    t_materialList relue(false);
    relue.LoadFromFile(f);
    ASSERT_EQ(relue.Count(), 1);
    EXPECT_EQ(*relue.Items(0), *liste.Items(0));
  }
  // A lone E9 is not valid UTF-8. It becomes the replacement character, and the "t" after it is
  // kept.
  ecrireTout(f, "\xEF\xBB\xBF\xE9t;co\r\n");
  t_materialList liste(false);
  liste.LoadFromFile(f);
  EXPECT_EQ(noms(liste), (std::vector<std::string>{"\xEF\xBF\xBDt"}));
}

TEST_F(MaterialsTest, LoadFailuresAndMissingFiles) {
  t_materialList liste(false);
  liste.ajouter(materiau("kept"));
  // A failed read throws before the list is touched, so "kept" survives. A file that does not
  // exist is no failure: it empties the list.
  EXPECT_THROW(liste.LoadFromFile(dir), ErreurFichierMateriaux);  // a folder
  EXPECT_EQ(noms(liste), (std::vector<std::string>{"kept"}));
  liste.LoadFromFile(dir / "missing.csv");
  EXPECT_EQ(liste.Count(), 0);

  t_materialList references(true);
  references.TransfererFrom(liste);
  // A view owns no records, so loading a file into it adds nothing.
  references.LoadFromFile(fs::path(SAIL_TEST_DATA_DIR) / "Materials.csv");
  EXPECT_EQ(references.Count(), 0);

  liste.ajouter(materiau("x"));
  EXPECT_THROW(liste.SaveToFile(dir / "no" / "such" / "folder.csv"), std::runtime_error);
}

TEST_F(MaterialsTest, ListVerbsOfBothKinds) {
  t_materialList liste(false);
  liste.ajouter(materiau("B"));
  liste.inserer(0, materiau("A"));
  liste.inserer(2, materiau("C"));
  // An index equal to the count appends, as 2 did with two records. With three records, 4 and -1
  // are out of range.
  EXPECT_THROW(liste.inserer(4, materiau("D")), std::out_of_range);
  EXPECT_THROW(liste.inserer(-1, materiau("D")), std::out_of_range);
  EXPECT_EQ(noms(liste), (std::vector<std::string>{"A", "B", "C"}));

  t_material m = materiau("unchanged");
  // Reading or removing outside the range is harmless, unlike inserting: the argument stays as it
  // was, Items gives a null pointer and supprimer does nothing.
  liste.GetMaterial(3, m);
  EXPECT_EQ(m.f_FullName, "unchanged");
  liste.GetMaterial(1, m);
  EXPECT_EQ(m.f_FullName, "B");
  EXPECT_EQ(liste.Items(3), nullptr);
  liste.supprimer(7);
  liste.supprimer(-1);
  EXPECT_EQ(liste.Count(), 3);

  t_materialList references(true);
  // A view has nowhere to keep a new record, so both calls are ignored without an error.
  references.ajouter(materiau("ignored"));
  references.inserer(0, materiau("ignored"));
  EXPECT_EQ(references.Count(), 0);
  references.TransfererFrom(liste);
  ASSERT_EQ(references.Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(references.Items(i), liste.Items(i));  // shared records
  references.supprimer(0);
  EXPECT_EQ(liste.Count(), 3);  // the owner keeps its records

  t_materialList copies(false);
  copies.TransfererFrom(references);
  EXPECT_EQ(noms(copies), (std::vector<std::string>{"B", "C"}));
  // An owner makes its own copy of B, so the addresses differ although the names agree.
  EXPECT_NE(copies.Items(0), liste.Items(1));
  // Source and target are the same list here; emptying the target first would lose both records.
  copies.TransfererFrom(copies);
  EXPECT_EQ(noms(copies), (std::vector<std::string>{"B", "C"}));

  // The owner replaced by copies of what its own view showed.
  liste.TransfererFrom(references);
  // The view pointed at records of liste itself, so the copies have to be made before the old
  // records go.
  EXPECT_EQ(noms(liste), (std::vector<std::string>{"B", "C"}));
  liste.supprimer(0);
  EXPECT_EQ(noms(liste), (std::vector<std::string>{"C"}));
}

TEST_F(MaterialsTest, FiltersWithCaseInsensitiveMasks) {
  t_materialList liste(false);
  liste.LoadFromFile(fs::path(SAIL_TEST_DATA_DIR) / "Materials.csv");
  t_materialList vue(true);

  // The masks stand for name, company, material, category, width, colour, description and surface
  // weight, in that order. An empty mask accepts any value, even an empty one.
  vue.Filtrer(liste, "DAC*", "", "", "", "", "", "", "");
  EXPECT_EQ(noms(vue), (std::vector<std::string>{"DAC 380", "dacron light"}));
  EXPECT_EQ(vue.Items(0), liste.Items(1));

  vue.Filtrer(liste, "", "", "", "", "", "", "", "");
  EXPECT_EQ(vue.Count(), 5);

  vue.Filtrer(liste, "*", "contender", "", "", "1[3-4]?", "", "", "");
  EXPECT_EQ(noms(vue), (std::vector<std::string>{"dacron light"}));

  // The "?" has to match one letter, not one byte, since the accented letter takes two bytes in
  // UTF-8.
  vue.Filtrer(liste, "voile l?g*", "", "", "", "", "*CASS\xC3\x89", "", "2??");  // accented letters too
  EXPECT_EQ(noms(vue), (std::vector<std::string>{"Voile L\xC3\xA9g\xC3\xA8re"}));

  // The set needs one character, so the record with an empty name drops out. Case is ignored in
  // sets too: "DAC 380" and "dacron light" are both refused.
  vue.Filtrer(liste, "[!d]*", "", "", "", "", "", "", "");
  EXPECT_EQ(noms(vue), (std::vector<std::string>{"Voile L\xC3\xA9g\xC3\xA8re", "Mylar \xC5\x92uvre"}));

  // The colour code is never filtered; a mask matches the whole field.
  vue.Filtrer(liste, "", "", "", "", "", "", "", "380");
  EXPECT_EQ(noms(vue), (std::vector<std::string>{"DAC 380"}));
  vue.Filtrer(liste, "DAC", "", "", "", "", "", "", "");
  EXPECT_EQ(vue.Count(), 0);

  t_materialList copies(false);
  copies.Filtrer(liste, "*light", "", "", "", "", "", "", "");
  ASSERT_EQ(copies.Count(), 1);
  EXPECT_NE(copies.Items(0), liste.Items(4));
  copies.Filtrer(copies, "x*", "", "", "", "", "", "", "");  // filtering itself
  EXPECT_EQ(copies.Count(), 0);
}

TEST_F(MaterialsTest, MalformedMaskFailsWhenTested) {
  t_materialList liste(false);
  liste.ajouter(materiau("A", "", "good"));
  liste.ajouter(materiau("B", "", "bad"));
  liste.ajouter(materiau("C", "", "good"));
  t_materialList vue(true);
  vue.TransfererFrom(liste);
  // The colour mask is read only for entries that pass the company filter.
  EXPECT_NO_THROW(vue.Filtrer(liste, "", "none", "", "", "", "[ab", "", ""));
  vue.TransfererFrom(liste);
  EXPECT_THROW(vue.Filtrer(liste, "", "bad", "", "", "", "[ab", "", ""), ErreurMasque);
  // The failure leaves the view empty instead of showing the entries of the former filter. The
  // list can be filtered again afterwards.
  EXPECT_EQ(vue.Count(), 0);
  EXPECT_THROW(vue.Filtrer(liste, "[!A", "", "", "", "", "", "", ""), ErreurMasque);
  vue.Filtrer(liste, "", "bad", "", "", "", "", "", "");
  EXPECT_EQ(noms(vue), (std::vector<std::string>{"B"}));
  EXPECT_THROW(MatchesFilter("x", "x["), ErreurMasque);
  // A dash that has no character on either side within the brackets stands for itself.
  EXPECT_TRUE(MatchesFilter("a-b", "a[-]b"));
  EXPECT_TRUE(MatchesFilter("", "*"));
  EXPECT_FALSE(MatchesFilter("", "?"));
  EXPECT_TRUE(MatchesFilter("aXbXc", "*x*X*"));
  // Fifty stars before a letter that never occurs: a matcher that tried each way of sharing 200
  // letters among them would not end in reasonable time.
  EXPECT_FALSE(MatchesFilter(std::string(200, 'a'), std::string(50, '*') + "b"));
}

TEST(Materials, LookupByNameAndColourIsExact) {
  t_materialList liste(false);
  liste.ajouter(materiau("Dacron", "White"));
  liste.ajouter(materiau("Dacron", "Blue"));
  // Name and colour must both match, so the first Dacron is passed over. Unlike the masks, this
  // lookup respects case and gives -1 when nothing fits.
  EXPECT_EQ(liste.RetourneIndexMat("Dacron", "Blue"), 1);
  EXPECT_EQ(liste.RetourneIndexMat("dacron", "Blue"), -1);
  EXPECT_EQ(liste.RetourneIndexMat("Dacron", "blue"), -1);
}

}  // namespace
