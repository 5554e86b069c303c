// Kept configurator files (tests/data/configurator: the seeds of the
// configurator fuzz target and a model with every field away from its
// default) read whole and written, pictures and workbooks from memory, at
// the oldest tag and just past each of the stream's gates must give the
// bytes kept beside them (`<name>.written`, the writes one after the
// other): the stream's reader and writer may be reworked, never what they
// read and write. The model of `model_full_09012012` is also built here:
// written from memory it gives the kept bytes, so that two fields of one
// kind traded in both the reader and the writer are caught too.
#include "sail/configurator/UnitAgentConfiguratorModel.h"
#include "sail/tests/ConfiguratorEssai.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace configurator_file_octets_test {

// The oldest tag, then the day after each gate; the last is the current tag.
// Up to "17082011" parameters have no name on file and their title is read
// as their name: what such a tag writes does not read back to itself.
struct t_versionEcrite {
  const char* tag;
  bool relue;
};
constexpr t_versionEcrite kVersionsEcrites[] = {
    {"15082011", false}, {"16082011", false}, {"18082011", true}, {"23082011", true}, {"01092011", true},
    {"07092011", true},  {"27102011", true},  {"04012012", true}, {"05012012", true}, {"09012012", true}};
constexpr std::int32_t kEntreprise = 3;

std::string lireFichier(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

t_resultatLecture lire(t_ListeSailSpec& m, const std::string& p_octets) {
  std::istringstream flux(p_octets, std::ios::binary);
  return m.LoadListeSailSpecFromStream(flux);
}

std::string ecrire(t_ListeSailSpec& m, const char* p_version, std::int32_t p_entreprise = kEntreprise) {
  std::ostringstream flux(std::ios::binary);
  m.SaveListeSailSpecToStream(flux, t_chaine8::depuis(p_version), true, "", p_entreprise);
  return flux.str();
}

std::filesystem::path dossier() { return std::filesystem::path(SAIL_TEST_DATA_DIR) / "configurator"; }

TEST(OctetsConfigurateur, KeptFilesReadAndWriteTheKeptBytes) {
  int vus = 0;
  for (const auto& f : std::filesystem::directory_iterator(dossier())) {
    if (f.path().extension() == ".written") continue;
    SCOPED_TRACE(f.path().filename().string());
    t_ListeSailSpec lu(true);
    const t_resultatLecture r = lire(lu, lireFichier(f.path()));
    ASSERT_TRUE(r.ok) << r.description;
    std::string obtenu;
    for (const auto& [version, relue] : kVersionsEcrites) {
      SCOPED_TRACE(version);
      const std::string ecrit = ecrire(lu, version);
      t_ListeSailSpec relu(true);
      ASSERT_TRUE(lire(relu, ecrit).ok);
      if (relue) {
        EXPECT_TRUE(ecrire(relu, version) == ecrit) << "read back and written again";
      }
      obtenu += ecrit;
    }
    const std::string attendu = lireFichier(f.path().string() + ".written");
    EXPECT_TRUE(obtenu == attendu) << obtenu.size() << " bytes written, " << attendu.size() << " kept";
    ++vus;
  }
  EXPECT_EQ(vus, 5);
}

TEST(OctetsConfigurateur, TheFullModelWritesTheKeptBytesFromMemory) {
  t_ListeSailSpec m(true);
  configurateur_essai::remplir(m);
  EXPECT_TRUE(ecrire(m, "09012012", 77) == lireFichier(dossier() / "model_full_09012012"));
  std::string obtenu;
  for (const auto& e : kVersionsEcrites) obtenu += ecrire(m, e.tag);
  EXPECT_TRUE(obtenu == lireFichier(dossier() / "model_full_09012012.written"));
}

}  // namespace configurator_file_octets_test

