// Kept seam records (tests/data/seam_records: a selector byte, as the fuzz
// target's, the date tag, the record) read and written at three versions
// must give the bytes kept beside them (`<name>.written`, the three writes
// one after the other; empty for a record the reader refuses): the record's
// reader and writer may be reworked, never what they read and write.
#include "seams/geodesic/kv_coutureGeo.h"
#include "seams/seam/kv_couture.h"

#include "MouleEssai.h"
#include "platform/system/Dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

namespace kv_couture_octets_test {

using essai_coutures::t_moule;
using essai_coutures::VoileMoule;
using essai_coutures::ZoneMoule;

std::string lireFichier(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The kept record read afresh for each version and written at it; empty
// when the record is refused.
std::string ecritures(const std::string& p_entree) {
  const auto choix = static_cast<std::uint8_t>(p_entree.at(0));
  const t_chaine8 tag = t_chaine8::depuis(p_entree.substr(1, 8));
  std::string sortie;
  for (const char* version : {"06062012", "01012010", "01012007"}) {
    VoileMoule voile(t_moule::plan);
    ZoneMoule zone(voile, (choix & 4) != 0 ? kPlanLattes : kPlanPanneaux);
    std::istringstream flux(p_entree.substr(9));
    const auto lire = (choix & 8) != 0 ? &t_couture_Geo::loadfromStream : &t_couture::loadfromStream;
    const t_lectureCouture lue = lire(&zone, flux, tag, (choix & 1) != 0, (choix & 2) != 0, 0);
    if (!lue) return {};
    std::ostringstream ecrit;
    lue.couture->ecrire_sur_stream(ecrit, t_chaine8::depuis(version));
    sortie += ecrit.str();
  }
  return sortie;
}

TEST(OctetsCouture, KeptRecordsReadAndWriteTheKeptBytes) {
  ScriptedDialogs dialogues;
  ScopedDialogs installees(dialogues);
  const std::filesystem::path dossier = std::filesystem::path(SAIL_TEST_DATA_DIR) / "seam_records";
  int vus = 0;
  for (const auto& f : std::filesystem::directory_iterator(dossier)) {
    if (f.path().extension() == ".written") continue;
    SCOPED_TRACE(f.path().filename().string());
    const std::string attendu = lireFichier(f.path().string() + ".written");
    const std::string obtenu = ecritures(lireFichier(f.path()));
    EXPECT_TRUE(obtenu == attendu) << obtenu.size() << " bytes written, " << attendu.size() << " kept";
    if (!obtenu.empty()) ++vus;
  }
  EXPECT_GE(vus, 11);
}

// The fields a seam lists are those its record holds: read from a kept
// record, listed, then written, the fields with the two curves between the
// curve kinds and the element kind give the written bytes.
TEST(OctetsCouture, TheListedFieldsAreTheWrittenRecord) {
  ScriptedDialogs dialogues;
  ScopedDialogs installees(dialogues);
  const std::filesystem::path dossier = std::filesystem::path(SAIL_TEST_DATA_DIR) / "seam_records";
  const t_chaine8 version = t_chaine8::depuis("06062012");
  for (const char* nom : {"batten", "cut_away_clew", "reef_windows", "seam_bezier", "seam_polar"}) {
    SCOPED_TRACE(nom);
    const std::string entree = lireFichier(dossier / nom);
    VoileMoule voile(t_moule::plan);
    ZoneMoule zone(voile, (entree.at(0) & 4) != 0 ? kPlanLattes : kPlanPanneaux);
    std::istringstream flux(entree.substr(9));
    const t_lectureCouture lue = t_couture::loadfromStream(&zone, flux, t_chaine8::depuis(entree.substr(1, 8)),
                                                           (entree[0] & 1) != 0, (entree[0] & 2) != 0, 0);
    ASSERT_TRUE(lue) << lue.description;
    const auto champs = lue.couture->champsEnregistrement(version);
    std::ostringstream courbes;
    lue.couture->courbe().ecrire_sur_stream(courbes, version);
    lue.couture->courbe_pince().ecrire_sur_stream(courbes, version);
    std::string attendu;
    for (const auto& [champ, octets] : champs) {
      if (champ == "element kind") attendu += courbes.str();
      attendu += octets;
    }
    std::ostringstream ecrit;
    lue.couture->ecrire_sur_stream(ecrit, version);
    EXPECT_TRUE(ecrit.str() == attendu);
    // Each field once.
    std::set<std::string> noms;
    for (const auto& [champ, octets] : champs) {
      if (champ != "colour" && champ.rfind("tangent", 0) != 0) {
        EXPECT_TRUE(noms.insert(champ).second) << champ;
      }
    }
  }
}

}  // namespace kv_couture_octets_test
