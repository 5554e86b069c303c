// Kept sail properties blocks (tests/data/sail_properties: the date tag,
// then the block) read at their tag and written at a version past each of
// the block's gates must give the bytes kept beside them (`<name>.written`,
// the writes one after the other): the block's reader and writer may be
// reworked, never what they read and write.
#include "sail/voile/kv_proprietesVoile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace proprietes_voile_octets_test {

// Just past each gate of the writer, and the current version.
constexpr const char* kVersionsEcrites[] = {"15022006", "20082008", "26032010", "28092010", "05102011",
                                            "23022012", "28022012", "06032012", "21032012", "06062012"};

std::string lireFichier(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::unique_ptr<t_proprietesVoile> lire(const std::string& p_bloc, const t_chaine8& p_version) {
  std::istringstream flux(p_bloc, std::ios::binary);
  return t_proprietesVoile::LoadPropFromStream(flux, p_version);
}

std::string ecrire(const t_proprietesVoile& p, const t_chaine8& p_version) {
  std::ostringstream flux(std::ios::binary);
  p.ecrire_sur_stream(flux, p_version);
  return flux.str();
}

TEST(OctetsProprietesVoile, KeptBlocksReadAndWriteTheKeptBytes) {
  const std::filesystem::path dossier = std::filesystem::path(SAIL_TEST_DATA_DIR) / "sail_properties";
  int vus = 0;
  for (const auto& f : std::filesystem::directory_iterator(dossier)) {
    if (f.path().extension() == ".written") continue;
    SCOPED_TRACE(f.path().filename().string());
    const std::string entree = lireFichier(f.path());
    const auto lu = lire(entree.substr(8), t_chaine8::depuis(entree.substr(0, 8)));
    std::string obtenu;
    for (const char* texte : kVersionsEcrites) {
      SCOPED_TRACE(texte);
      const t_chaine8 version = t_chaine8::depuis(texte);
      const std::string ecrit = ecrire(*lu, version);
      // What is written at a version reads back at it to the same bytes.
      EXPECT_TRUE(ecrire(*lire(ecrit, version), version) == ecrit);
      obtenu += ecrit;
    }
    const std::string attendu = lireFichier(f.path().string() + ".written");
    EXPECT_TRUE(obtenu == attendu) << obtenu.size() << " bytes written, " << attendu.size() << " kept";
    ++vus;
  }
  EXPECT_EQ(vus, 4);
}

}  // namespace proprietes_voile_octets_test
