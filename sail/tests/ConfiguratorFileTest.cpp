/*
 * Checks how a t_ListeSailSpec is written to a stream under a version tag and read back. Most
 * tests fill a model with remplir, pass it through ecrire and lire, and compare fields or bytes;
 * the tag decides which fields are present, so old tags must yield defaults. Other tests alter or
 * cut the bytes and require a refusal that leaves the target model as it was. The Racine tests
 * take pictures and workbooks from disk and check that names leading outside the root folder bring
 * nothing into the stream. Some tests compute byte offsets by hand, so a change of layout at the
 * current tag has to be followed there.
 */
#include "sail/configurator/AgentConfiguratorFile.h"
#include "sail/configurator/UnitAgentConfiguratorModel.h"

#include "platform/drawing/PictureFile.h"
#include "platform/system/Dialogs.h"
#include "platform/tests/TestSupport.h"
#include "sail/tests/ConfiguratorEssai.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace ConfiguratorFileTest {

namespace fs = std::filesystem;
using Textes = std::vector<std::string>;

// Tags read day, month, year: 31082011 is followed by 01092011. Their order as dates is therefore
// not their order as text or as plain numbers.
constexpr const char* kCourante = "09012012";

using configurateur_essai::motif;
using configurateur_essai::remplir;

// With interne true, pictures and workbooks come from memory; with false they are loaded from
// files under racine. The model is not const because saving may change it: a workbook loaded from
// disk stays in it.
std::string ecrire(t_ListeSailSpec& m, const std::string& tag, bool interne = true, const std::string& racine = "",
                   std::int32_t entreprise = 0) {
  std::ostringstream o;
  m.SaveListeSailSpecToStream(o, t_chaine8::depuis(tag), interne, racine, entreprise);
  return o.str();
}

// Reads a whole stream and, on success, also requires that nothing is left over, so a reader that
// stops short fails in every test using it. Input with trailing bytes must call
// LoadListeSailSpecFromStream directly.
t_resultatLecture lire(t_ListeSailSpec& m, const std::string& octets, std::int32_t* entreprise = nullptr) {
  std::istringstream i(octets);
  // Starting from -1 tells a company value that the reader set to 0 apart from one it never
  // touched.
  std::int32_t e = -1;
  t_resultatLecture r = m.LoadListeSailSpecFromStream(i, e);
  if (entreprise) *entreprise = e;
  if (r.ok) {
    EXPECT_EQ(i.peek(), EOF) << "bytes left after the model";
  }
  return r;
}

TEST(ConfiguratorFile, CurrentTagReadsBackEqual) {
  t_ListeSailSpec m(true);
  remplir(m);
  const std::string octets = ecrire(m, kCourante, true, "", 77);
  t_ListeSailSpec lu(true);
  std::int32_t entreprise = 0;
  const t_resultatLecture r = lire(lu, octets, &entreprise);
  ASSERT_TRUE(r.ok) << r.description;
  EXPECT_EQ(entreprise, 77);
  // Everything the stream carries comes back: written again, the same bytes.
  EXPECT_EQ(ecrire(lu, kCourante, true, "", 77), octets);

  EXPECT_EQ(lu.f_VersionSailSpec, "v2 Brise");
  EXPECT_EQ(lu.f_Logo, m.f_Logo);
  EXPECT_EQ(lu.f_BackGroundPicture, m.f_BackGroundPicture);
  EXPECT_FALSE(lu.f_AllowLogoChange);
  ASSERT_EQ(lu.Count(), 2);
  const t_SailSpec& s = *lu[0];
  EXPECT_EQ(s.f_TypeVoile, "Génois");
  // Links are compared as pointers: the category must point to the page object of the model just
  // read, found again from what was stored. A category with no page must come back with a null
  // link.
  EXPECT_EQ(s.f_listeCategories[0]->f_Page, s.f_listePages[0]);
  EXPECT_EQ(s.f_listeCategories[1]->f_Page, nullptr);
  const t_SailSpecParam& p = *s.f_listeParams[0];
  EXPECT_EQ(p.f_Category, s.f_listeCategories[0]);
  EXPECT_EQ(p.f_TypeMesureVariable, TM_TEXT);
  EXPECT_EQ(p.f_HintImage, m[0]->f_listeParams[0]->f_HintImage);
  EXPECT_EQ(s.f_listeParams[1]->f_HintImage, p.f_HintImage);  // "MAT.bmp" carries the first's picture
  EXPECT_EQ(s.f_listeParams[1]->f_Category, nullptr);
  const t_SailElemLoadingRule& regle = *s.f_listeSailElemLoadingRule[0];
  EXPECT_EQ(regle.f_listeSailSpecAssociated[0], s.f_listeParams[1]);
  // Values follow the parameter list, Material then Cut, while the rule lists Cut first. Cross is
  // index 1 of Cut and mylar index 1 of Material, so the file is 1 * 2 + 1 = 3, cm.sail. The lower
  // case shows that letter case is ignored.
  EXPECT_EQ(regle.GetFilenameFromValues(s.f_listeParams, {"mylar", "cross"}), "cm.sail");
  EXPECT_EQ(s.f_ListeSailSpecExcelExport[0]->f_ExcelModelMemoryStream,
            m[0]->f_ListeSailSpecExcelExport[0]->f_ExcelModelMemoryStream);
  EXPECT_EQ(s.f_ListeSailSpecExcelExport[0]->f_listeExcelVarCells, (Textes{"B2", "B3"}));
  EXPECT_EQ(lu[1]->f_ListeSailSpecExcelExport[0]->f_ConfigName, "Default");  // none in memory: one "Default" stored
}

// Each record's own operations: what one writes alone is read back alone to
// its end and, at the current tag, written again to the same bytes (at the
// oldest a parameter's title is read as its name).
TEST(ConfiguratorFile, EachRecordAloneReadsBackItsBytes) {
  t_ListeSailSpec m(true);
  remplir(m);
  t_SailSpec& s = *m[0];
  for (const char* tag : {kCourante, "15082011"}) {
    SCOPED_TRACE(tag);
    const t_chaine8 v = t_chaine8::depuis(tag);
    const bool memes = std::string(tag) == kCourante;
    // Writes one record, reads it into the empty object passed by value, and writes that again.
    // The second write runs at both tags, but its bytes are compared at the current one alone.
    const auto allerRetour = [&](const auto& p_objet, auto p_nouveau, const char* quoi) {
      std::string octets;
      p_objet.SaveToStream(octets, v);
      std::istringstream flux(octets);
      p_nouveau.LoadFromStream(flux, v);
      // The position must be exactly the end of the record. A read beyond it puts the stream in a
      // failed state, where tellg gives -1, so reading too much is caught as well as reading too
      // little.
      EXPECT_EQ(flux.tellg(), static_cast<std::streamoff>(octets.size())) << quoi;
      std::string encore;
      p_nouveau.SaveToStream(encore, v);
      if (memes) {
        EXPECT_EQ(encore, octets) << quoi;
      }
    };
    allerRetour(*s.f_listePages[0], t_sailSpecPage(), "page");
    // A category written alone does not see the page list, so its page must first be turned into a
    // position in that list. Without this call the record would not carry the link just set up by
    // remplir.
    s.f_listeCategories[0]->FillIndicePageForLoadSave(s.f_listePages);
    allerRetour(*s.f_listeCategories[0], t_sailSpecCategory(), "category");
    allerRetour(*m.f_ListeSailSpecListeOptions[0], t_SailSpecListeOptions(), "option list");
    allerRetour(m.f_ListeSailSpecListeOptions, t_ListeSailSpecListeOptions(true), "option lists");
    allerRetour(*s.f_listeParams[0], t_SailSpecParam(), "parameter");
    // The same preparation for the rule: its associated parameters are turned into positions in
    // the parameter list before it is written alone.
    s.f_listeSailElemLoadingRule[0]->FillListeIndiceSailSpecAssociatedForLoadSave(s.f_listeParams);
    allerRetour(*s.f_listeSailElemLoadingRule[0], t_SailElemLoadingRule(), "loading rule");

    std::string octets;
    // A whole sail type also needs to know where its pictures and workbooks come from, so its save
    // takes two more arguments and cannot go through allerRetour.
    s.SaveToStream(octets, v, true, "");
    std::istringstream flux(octets);
    t_SailSpec lu;
    lu.LoadFromStream(flux, v);
    EXPECT_EQ(flux.tellg(), static_cast<std::streamoff>(octets.size()));
    std::string encore;
    lu.SaveToStream(encore, v, true, "");
    if (memes) {
      EXPECT_EQ(encore, octets);
    }
  }
}

TEST(ConfiguratorFile, OldestTagGivesDefaults) {
  t_ListeSailSpec m(true);
  remplir(m);
  t_ListeSailSpec lu(true);
  std::int32_t entreprise = -1;
  // The model holds values away from the defaults and the company is 77, so each default found
  // below was supplied by the reader for a field the oldest tag does not carry.
  ASSERT_TRUE(lire(lu, ecrire(m, "15082011", true, "", 77), &entreprise).ok);
  EXPECT_EQ(entreprise, 0);
  EXPECT_EQ(lu.f_VersionSailSpec, "20110901");
  EXPECT_EQ(lu.f_ListeSailSpecListeOptions.Count(), 0);
  EXPECT_TRUE(lu.f_Logo.empty());
  EXPECT_TRUE(lu.f_AllowLogoChange);
  EXPECT_TRUE(lu.f_LogoFilename.empty());
  const t_SailSpec& s = *lu[0];
  EXPECT_FALSE(s.f_displayMeasurementRules);
  EXPECT_EQ(s.f_listePages.Count(), 0);
  const t_SailSpecParam& p = *s.f_listeParams[0];
  EXPECT_EQ(p.f_Name, "Material of the sail");  // the title becomes the name
  EXPECT_EQ(p.f_Title, "");
  EXPECT_EQ(p.f_Condition, "");
  EXPECT_EQ(p.f_HintImageFilename, "");
  EXPECT_TRUE(p.f_HintImage.empty());
  EXPECT_EQ(s.f_listeCategories[0]->f_Page, nullptr);
  // The export list itself is younger than this tag, yet one entry named Default must exist after
  // reading, with no workbook in it.
  ASSERT_EQ(s.f_ListeSailSpecExcelExport.Count(), 1);
  EXPECT_EQ(s.f_ListeSailSpecExcelExport[0]->f_ConfigName, "Default");
  EXPECT_TRUE(s.f_ListeSailSpecExcelExport[0]->f_ExcelModelMemoryStream.empty());
  // Files kept: the combinations are the same.
  EXPECT_EQ(s.f_listeSailElemLoadingRule[0]->f_listeFiles[3], "cm.sail");
}

// A sail type whose record lists no workbook export (a count of 0, which
// our writer never writes: a model with none is written with one
// "Default") reads with that "Default", as a record older than the list
// does, so that a trip keeps it: made from our own record, and as the
// fuzzer found it in a whole file.
TEST(ConfiguratorFile, ASailTypeListingNoWorkbookExportReadsWithItsDefault) {
  const t_chaine8 v = t_chaine8::depuis(kCourante);
  const auto enregistrement = [&](t_SailSpec& p_type) {
    std::string octets;
    p_type.SaveToStream(octets, v, true, "");
    return octets;
  };
  // This type has no export in memory, so its record is written with one Default entry.
  t_SailSpec sansExport;
  sansExport.f_TypeVoile = "Foc";
  const std::string avecDefaut = enregistrement(sansExport);
  t_SailSpec deux;
  deux.f_TypeVoile = "Foc";
  for (int i = 0; i < 2; ++i) {
    deux.f_ListeSailSpecExcelExport.Add(std::make_unique<t_SailSpecExcelExport>())->f_ConfigName = "Default";
  }
  // The records differ by exactly one export, two entries against one, so the difference in size
  // is the length of a single export. The list ends the record; cutting one export and the 4 bytes
  // of its count removes the list whole.
  const std::size_t unExport = enregistrement(deux).size() - avecDefaut.size();
  // The same record, its list counting none: the count last.
  std::string aucun = avecDefaut.substr(0, avecDefaut.size() - unExport - 4);
  aucun.append(4, '\0');
  std::istringstream flux(aucun);
  t_SailSpec lu;
  lu.LoadFromStream(flux, v);
  EXPECT_EQ(flux.tellg(), static_cast<std::streamoff>(aucun.size()));
  ASSERT_EQ(lu.f_ListeSailSpecExcelExport.Count(), 1);
  EXPECT_EQ(lu.f_ListeSailSpecExcelExport[0]->f_ConfigName, "Default");
  // Writing the repaired type gives the record with one Default entry, so a second trip changes
  // nothing more.
  EXPECT_EQ(enregistrement(lu), avecDefaut);

  // The path starts from this source file, so the test needs the source tree in place when it
  // runs.
  std::ifstream fichier(fs::path(__FILE__).parent_path() /
                            "../../fuzz/reproducers/configurator_file/sail_type_listing_no_workbook_export",
                        std::ios::binary);
  ASSERT_TRUE(fichier);
  const std::string trouve((std::istreambuf_iterator<char>(fichier)), std::istreambuf_iterator<char>());
  t_ListeSailSpec m(true);
  std::istringstream entree(trouve);  // the fuzzer's input runs on past the model
  std::int32_t entreprise = -1;
  ASSERT_TRUE(m.LoadListeSailSpecFromStream(entree, entreprise).ok);
  // With no sail type the loop below would check nothing and the test would pass for no reason.
  ASSERT_GT(m.Count(), 0);
  const std::string premier = ecrire(m, kCourante);
  t_ListeSailSpec relu(true);
  ASSERT_TRUE(lire(relu, premier).ok);
  ASSERT_EQ(relu.Count(), m.Count());
  for (int i = 0; i < m.Count(); ++i) {
    EXPECT_EQ(relu[i]->f_ListeSailSpecExcelExport.Count(), m[i]->f_ListeSailSpecExcelExport.Count()) << i;
  }
  EXPECT_EQ(ecrire(relu, kCourante), premier);
}

// For each gate the same model is written at the gate's own tag and at the following day's. The
// field must be missing at the first and present at the second, which fixes the comparison as
// strictly later than the gate.
TEST(ConfiguratorFile, EachGateAndTheDayAfter) {
  struct Cas {
    const char* gate;
    const char* lendemain;
    std::function<bool(const t_ListeSailSpec&)> present;
  };
  // Each test function looks for a value that remplir sets and that differs from the default; a
  // value equal to the default would look present on both sides. The company is not part of the
  // model, so its entry here is a placeholder.
  const std::vector<Cas> cas = {
      {"03012012", "04012012", [](const t_ListeSailSpec&) { return false; }},  // company value: checked below
      {"31082011", "01092011", [](const t_ListeSailSpec& m) { return m.f_VersionSailSpec == "v2 Brise"; }},
      {"26102011", "27102011", [](const t_ListeSailSpec& m) { return m.f_ListeSailSpecListeOptions.Count() == 1; }},
      {"04012012", "05012012", [](const t_ListeSailSpec& m) { return !m.f_Logo.empty(); }},
      {"22082011", "23082011", [](const t_ListeSailSpec& m) { return m[0]->f_EnableMaterialSelection; }},
      {"15082011", "16082011", [](const t_ListeSailSpec& m) { return m[0]->f_listePages.Count() == 1; }},
      {"17082011", "18082011", [](const t_ListeSailSpec& m) { return m[0]->f_listeParams[0]->f_Name == "Material"; }},
      {"06092011", "07092011",
       [](const t_ListeSailSpec& m) { return !m[0]->f_ListeSailSpecExcelExport[0]->f_ExcelModelMemoryStream.empty(); }},
      {"08012012", "09012012",
       [](const t_ListeSailSpec& m) { return m[0]->f_ListeSailSpecExcelExport[0]->f_ConfigName == "Offshore"; }},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.gate);
    t_ListeSailSpec m(true);
    remplir(m);
    t_ListeSailSpec avant(true), apres(true);
    std::int32_t eAvant = -1, eApres = -1;
    ASSERT_TRUE(lire(avant, ecrire(m, c.gate, true, "", 5), &eAvant).ok);
    ASSERT_TRUE(lire(apres, ecrire(m, c.lendemain, true, "", 5), &eApres).ok);
    if (std::string(c.gate) == "03012012") {
      // The written company is 5. At the gate the reader must give 0, not leave the -1 it was
      // passed.
      EXPECT_EQ(eAvant, 0);
      EXPECT_EQ(eApres, 5);
    } else {
      EXPECT_FALSE(c.present(avant));
      EXPECT_TRUE(c.present(apres));
    }
  }
}

TEST(ConfiguratorFile, HintPicturesStoredOncePerName) {
  t_ListeSailSpec m(true);
  auto* s = m.Add(std::make_unique<t_SailSpec>());
  // Parameters 0 and 2 share an exact name and so share one stored entry; A.BMP is stored
  // separately, though it differs only in case. Each has a picture of its own, which shows whose
  // picture is kept: the first one's, seed 1, for all three.
  const std::vector<std::pair<std::string, int>> params = {{"a.bmp", 1}, {"", 2}, {"a.bmp", 3}, {"A.BMP", 4}};
  for (const auto& [nom, graine] : params) {
    auto* p = s->f_listeParams.Add(std::make_unique<t_SailSpecParam>());
    p->f_HintImageFilename = nom;
    p->f_HintImage = motif(2, 2, graine);
  }
  const std::string octets = ecrire(m, kCourante);
  // Three names stored: "", "A.BMP", "a.bmp".
  const std::size_t debutImages = 9 + 4 + 256 + 4 + 4 + 256 + 2;
  std::int32_t n = 0;
  // The 535 bytes skipped are the tag (9), the company (4), the version text (256), the count of
  // option lists (4, here zero), the count of sail types (4), the type's text (256) and its two
  // flags. The picture count follows.
  std::memcpy(&n, octets.data() + debutImages, 4);
  EXPECT_EQ(n, 3);
  t_ListeSailSpec lu(true);
  ASSERT_TRUE(lire(lu, octets).ok);
  const auto& ps = lu[0]->f_listeParams;
  EXPECT_EQ(ps[0]->f_HintImage, motif(2, 2, 1));
  EXPECT_TRUE(ps[1]->f_HintImage.empty());  // an empty name gets no picture, even one stored under ""
  EXPECT_EQ(ps[2]->f_HintImage, motif(2, 2, 1));
  EXPECT_EQ(ps[3]->f_HintImage, motif(2, 2, 1));
}

// Sets up a folder tree in which hints is the root handed to the model. The files named secret lie
// beside it, outside the root, and two links inside it lead back out.
class Racine : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test processes running at once in separate folders; leftovers from
    // an earlier process of the same number are cleared first.
    base = fs::temp_directory_path() / ("configurator-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "hints" / "sub");
    // The capital in Inside.bmp matters: the tests ask for it in other letter cases, which a
    // case-sensitive file system would not find by itself.
    saveBmp(motif(2, 2, 50), base / "hints" / "sub" / "Inside.bmp");
    saveBmp(motif(3, 1, 60), base / "secret.bmp");
    std::ofstream(base / "secret.xlsx", std::ios::binary) << "SECRET";
    std::ofstream(base / "hints" / "book.xlsx", std::ios::binary) << "BOOK";
    fs::create_symlink(base / "secret.bmp", base / "hints" / "lien.bmp");
    // A link to the parent folder, so that dossier/secret.bmp looks like a path inside the root
    // but ends outside it.
    fs::create_symlink(base, base / "hints" / "dossier");
  }
  // remove_all deletes links without following them, so the link back to base does not make it
  // loop.
  void TearDown() override { fs::remove_all(base); }
  std::string racine() const { return (base / "hints").string(); }
  fs::path base;
};

TEST_F(Racine, NamesResolveOnlyInsideTheRoot) {
  struct Cas {
    std::string nom;
    bool trouve;
  };
  // Backslashes count as separators, a leading separator is dropped and letter case is ignored. A
  // name with .. is refused even when it would end inside, as sub/../sub/Inside.bmp does. Full
  // paths, drive and server names, links leading out, an empty name and a missing file all give no
  // path.
  const std::vector<Cas> cas = {
      {"sub\\inside.bmp", true},  {"\\sub/INSIDE.BMP", true}, {"..\\secret.bmp", false},
      {"sub/../../secret.bmp", false}, {"sub/../sub/Inside.bmp", false},
      {(base / "secret.bmp").string(), false}, {"C:\\secret.bmp", false}, {"\\\\server\\secret.bmp", false},
      {"lien.bmp", false}, {"dossier/secret.bmp", false}, {"", false}, {"missing.bmp", false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    const auto chemin = CompleterCheminAvecRacine(c.nom, racine());
    EXPECT_EQ(chemin.has_value(), c.trouve);
  }
  // An empty root resolves nothing; it does not stand for the current folder.
  EXPECT_FALSE(CompleterCheminAvecRacine("sub/Inside.bmp", "").has_value());
}

TEST_F(Racine, FilesOutsideTheRootNeverReachTheStream) {
  ScriptedDialogs dialogues;
  // Declared after dialogues, so it is destroyed first, while the object it refers to still
  // exists.
  ScopedDialogs installe(dialogues);
  for (const std::string& nom : Textes{"../secret.bmp", (base / "secret.bmp").string(), "lien.bmp", "sub/inside.bmp"}) {
    SCOPED_TRACE(nom);
    t_ListeSailSpec m(true);
    auto* s = m.Add(std::make_unique<t_SailSpec>());
    auto* p = s->f_listeParams.Add(std::make_unique<t_SailSpecParam>());
    p->f_HintImageFilename = nom;
    m.f_LogoFilename = nom;
    auto* c = s->f_ListeSailSpecExcelExport.Add(std::make_unique<t_SailSpecExcelExport>());
    c->f_ExcelModelFileName = nom == "sub/inside.bmp" ? "BOOK.xlsx" : "../secret.xlsx";
    t_ListeSailSpec lu(true);
    // The false argument makes the save go to disk. The save and the read succeed even for refused
    // names; the picture or workbook is simply stored empty.
    ASSERT_TRUE(lire(lu, ecrire(m, kCourante, false, racine())).ok);
    const bool dedans = nom == "sub/inside.bmp";
    EXPECT_EQ(lu[0]->f_listeParams[0]->f_HintImage, dedans ? motif(2, 2, 50) : TBitmap32());
    EXPECT_EQ(lu.f_Logo, dedans ? motif(2, 2, 50) : TBitmap32());
    EXPECT_EQ(lu[0]->f_ListeSailSpecExcelExport[0]->f_ExcelModelMemoryStream, dedans ? "BOOK" : "");
    // The reloaded workbook stays in the model; the picture in memory does not change.
    EXPECT_EQ(c->f_ExcelModelMemoryStream, dedans ? "BOOK" : "");
    EXPECT_TRUE(p->f_HintImage.empty());
  }
  // Three of the four names had a workbook that could not be found, one message each. Their logos
  // and hint pictures were missing as well but raised no message.
  ASSERT_EQ(dialogues.calls().size(), 3u);
  EXPECT_EQ(dialogues.calls()[0].text, "File not found: ../secret.xlsx");  // never joined to the root

  t_SailSpec s;
  s.f_ListeSailSpecExcelExport.Add(std::make_unique<t_SailSpecExcelExport>())->f_ExcelModelFileName = "sub\\gone.xlsx";
  std::string octets;
  s.SaveToStream(octets, t_chaine8::depuis(kCourante), false, racine());
  // This name is acceptable but has no file, so the message shows the full path below the root,
  // with the backslash turned into a separator of the system.
  EXPECT_EQ(dialogues.calls().back().text, "File not found: " + (base / "hints" / "sub" / "gone.xlsx").string());
}

// Every length from 0 to one byte short of the whole must be refused. The same target is used
// throughout, so any trace left by any of the failed reads would show in the final comparison.
TEST(ConfiguratorFile, CutStreamsRefusedAndModelKept) {
  t_ListeSailSpec m(true);
  remplir(m);
  const std::string octets = ecrire(m, kCourante);
  t_ListeSailSpec cible(true);
  cible.Add(std::make_unique<t_SailSpec>())->f_TypeVoile = "Kept";
  const std::string avant = ecrire(cible, kCourante);
  for (std::size_t n = 0; n < octets.size(); ++n) {
    const t_resultatLecture r = lire(cible, octets.substr(0, n));
    ASSERT_FALSE(r.ok) << n;
  }
  EXPECT_EQ(ecrire(cible, kCourante), avant);
}

TEST(ConfiguratorFile, DamagedCountsAndIndicesRefused) {
  t_ListeSailSpec m(true);
  remplir(m);
  const std::string octets = ecrire(m, kCourante);
  // Sail-type count, just before the first type's text.
  const std::size_t compteTypes = 9 + 4 + 256 + 4 + (256 + 4 + 2 * 256);
  // Works on a copy, so each damaged stream differs from the good one by one integer.
  const auto avecEntier = [&](std::size_t at, std::int32_t v) {
    std::string s = octets;
    std::memcpy(s.data() + at, &v, 4);
    return s;
  };
  std::int32_t deux = 0;
  std::memcpy(&deux, octets.data() + compteTypes, 4);
  // The offset was added up by hand: 273 bytes up to the option lists, then 772 for the one list
  // (name 256, count 4, two options of 256), 1045 in all. Finding the 2 sail types there proves
  // the sum before anything is overwritten.
  ASSERT_EQ(deux, 2);
  t_ListeSailSpec cible(true);
  cible.Add(std::make_unique<t_SailSpec>())->f_TypeVoile = "Kept";
  // The largest integer, a negative one, and 1000, which could be a count but is more than the
  // stream has data for.
  for (const std::int32_t v : {0x7fffffff, -1, 1000}) {
    const t_resultatLecture r = lire(cible, avecEntier(compteTypes, v));
    EXPECT_FALSE(r.ok) << v;
  }
  // A rule naming a parameter past the list.
  const std::string regle = [&] {
    std::string s = octets;
    const std::string cle(reinterpret_cast<const char*>(&m[0]->f_listeSailElemLoadingRule[0]->f_typeImport), 4);
    // Finds the rule by its import type, 5, followed by its count of 2 associated parameters, both
    // in 4 bytes. The first parameter index is therefore 8 bytes after the match; the search fails
    // the test if the layout has changed.
    const std::size_t at = s.find(cle + std::string("\x02\0\0\0", 4));
    EXPECT_NE(at, std::string::npos);
    // The type has two parameters, so the valid indices are 0 and 1.
    const std::int32_t loin = 9;
    std::memcpy(s.data() + at + 8, &loin, 4);
    return s;
  }();
  const t_resultatLecture r = lire(cible, regle);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.description.find("parameter index 9"), std::string::npos) << r.description;
  // Checked after all four refusals: the target still has its single type, with no part of a
  // damaged model added.
  ASSERT_EQ(cible.Count(), 1);
  EXPECT_EQ(cible[0]->f_TypeVoile, "Kept");
}

TEST(ConfiguratorFile, StoredFilesKeptOnlyWhenTheirCountMatches) {
  // One parameter with two options gives two combinations, so two file names fit, while three or
  // none do not.
  for (const Textes& fichiers : {Textes{"f1", "f2"}, Textes{"f1", "f2", "f3"}, Textes{}}) {
    t_ListeSailSpec m(true);
    auto* s = m.Add(std::make_unique<t_SailSpec>());
    auto* p = s->f_listeParams.Add(std::make_unique<t_SailSpecParam>());
    p->f_Options = {"a", "b"};
    auto* r = s->f_listeSailElemLoadingRule.Add(std::make_unique<t_SailElemLoadingRule>());
    r->f_listeSailSpecAssociated.Add(p);
    r->f_listeFiles = fichiers;
    t_ListeSailSpec lu(true);
    ASSERT_TRUE(lire(lu, ecrire(m, kCourante)).ok);
    const auto& regle = *lu[0]->f_listeSailElemLoadingRule[0];
    EXPECT_EQ(regle.f_listeOptionsMixAssociatedToFile, (Textes{"[a]", "[b]"}));
    // With the wrong number of names there is no telling which combination each belongs to, so all
    // are dropped and every combination gets an empty one. For three names the result is two empty
    // texts, not the first two names.
    EXPECT_EQ(regle.f_listeFiles, (fichiers.size() == 2 ? fichiers : Textes{"", ""}));
  }
}

TEST(ConfiguratorFile, LongTextsCutToWindows1252) {
  t_ListeSailSpec m(true);
  m.f_VersionSailSpec = std::string(300, 'x');
  m.Add(std::make_unique<t_SailSpec>())->f_TypeVoile = "Voile d'été €";
  const std::string octets = ecrire(m, kCourante);
  // Byte 13 follows the tag (9) and the company (4) and holds the length of the version text. One
  // byte cannot exceed 255, so the 300 characters are cut there.
  EXPECT_EQ(static_cast<unsigned char>(octets[13]), 255);
  t_ListeSailSpec lu(true);
  ASSERT_TRUE(lire(lu, octets).ok);
  EXPECT_EQ(lu.f_VersionSailSpec, std::string(255, 'x'));
  // The accented letters and the euro sign each take one byte in Windows-1252 but two or three in
  // UTF-8, so they come back right only if the text is converted both ways.
  EXPECT_EQ(lu[0]->f_TypeVoile, "Voile d'été €");
}

// Has the Pillow library decode a picture block, since a mistake made alike in our writer and our
// reader would pass a round trip. The test is skipped where Python or Pillow is not installed.
TEST(ConfiguratorFile, PictureBlocksDecodeInAnIndependentReader) {
  if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "no python3";
  const TBitmap32 image = motif(5, 3, 11);
  std::string bloc;
  EcrireImageHintDansStream(bloc, image, "", true, "");
  const fs::path dossier = fs::temp_directory_path() / ("configurator-pil-" + std::to_string(::getpid()));
  fs::create_directories(dossier);
  // The first 8 bytes of the block are left out; what follows must stand by itself as a BMP file.
  std::ofstream(dossier / "bloc.bmp", std::ios::binary) << bloc.substr(8);
  // The script reports each pixel as red, green, blue, alpha on a line of its own, row by row from
  // the top. Without Pillow it writes the single word absent and ends normally, which lets the
  // test tell a missing library from a wrong picture.
  std::ofstream(dossier / "lire.py") << R"(import sys
try:
    from PIL import Image
except ImportError:
    open(sys.argv[2], "w").write("absent\n")
    sys.exit(0)
im = Image.open(sys.argv[1]).convert("RGBA")
with open(sys.argv[2], "w") as f:
    for y in range(im.height):
        for x in range(im.width):
            f.write("%d,%d,%d,%d\n" % im.getpixel((x, y)))
)";
  const auto lignes = testsupport::lignesRapportPython(dossier / "lire.py", dossier / "bloc.bmp", dossier / "rapport.txt");
  // Done before the skip and the comparison, so the folder goes away whichever way the test ends;
  // the report is already in memory.
  fs::remove_all(dossier);
  if (lignes == std::vector<std::string>{"absent"}) GTEST_SKIP() << "python3-pil is not installed";
  std::vector<std::string> attendu;
  // Same order as in the script, y outside and x inside: 15 lines for a picture 5 wide and 3 high.
  // Swapped colours, or rows stored upside down, would therefore show.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      const TColor32 c = image.pixel(x, y);
      attendu.push_back(std::to_string(RedOf(c)) + "," + std::to_string(GreenOf(c)) + "," + std::to_string(BlueOf(c)) +
                        "," + std::to_string(AlphaOf(c)));
    }
  EXPECT_EQ(lignes, attendu);
}

}  // namespace ConfiguratorFileTest
