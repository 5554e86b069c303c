// The designed sail standing, laid as cases of the zone tests' relecture
// table and saved by the program before the rules a layout is laid by were
// named (sail/tests/data/old_layouts, described in
// zones/tests/TableAnciensEssai.h): reopened today, its panel plan lays as
// that program laid it.
#include "sail/voile/kv_voileSk.h"

#include "platform/system/Dialogs.h"
#include "platform/tests/TestSupport.h"
#include "surface/sailfile/kv_streamFlux.h"
#include "zones/tests/TableAnciensEssai.h"
#include "zones/tree/kv_zones.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

namespace voilesktableanciens_ns {

using namespace essai_table_anciens;

// Each old sail file (two cases at each foot depth, 10, 28 and 46 % of the
// chord) opens with its panel plan holding what the program that saved it
// held, within 0.1 mm; where that program's own reader laid it otherwise,
// what its reader laid. CI opens one at each depth, scripts/zone_table all.
TEST(VoileTableAnciens, OldSailFilesReopenAsTheirWriterLaidThem) {
  QuietDialogs muets;
  ScopedDialogs installes(muets);
  const std::vector<essai_table_relecture::t_cas> table = essai_table_relecture::table();
  const std::filesystem::path dossier = std::filesystem::path(SAIL_TEST_DATA_DIR) / "old_layouts";
  const std::vector<t_ancien> tous = lireVoiles(dossier / "held.bin.gz");
  ASSERT_EQ(tous.size(), 6u);
  t_comptesAnciens n;
  for (const t_ancien& a : entreesLues(tous, 2)) {
    SCOPED_TRACE(nomVoile(a) + ": " + table.at(static_cast<std::size_t>(a.cas)).nom());
    t_fluxKVMemoire flux(testsupport::readAll(dossier / nomVoile(a)));
    t_VoileSk v;
    const t_resultatChargementVoile r = v.Charger_Voile(flux, {OCV_ALL}, false, true, true, false);
    ASSERT_TRUE(r.ok) << r.description;
    comparer(a, racineArbreZones(*v.planCoupe()->plan()), n);
  }
  std::cout << "old files, designed sail: " << n << '\n';
}

}  // namespace voilesktableanciens_ns
