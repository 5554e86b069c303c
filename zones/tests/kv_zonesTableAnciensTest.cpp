// Trees of the relecture table saved by the program before the rules a
// layout is laid by were named (zones/tests/data/old_layouts, described in
// TableAnciensEssai.h): read today, they lay as that program laid them.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "platform/system/Dialogs.h"
#include "zones/tests/FluxArbreEssai.h"
#include "zones/tests/TableAnciensEssai.h"
#include "zones/tests/VoileZonesEssai.h"

namespace kv_zonestableanciens_ns {

using essai_coutures::t_moule;
using namespace essai_table_anciens;

// An old tree record (its reserved bytes all zeros) read into a sail of its
// mould holds what the program that saved it held, every seam end and panel
// corner within 0.1 mm; where that program's own reader laid the record
// otherwise, what its reader laid. On the plane, the cylinder and the cone,
// one case in 29 of the table each; CI reads one in three of those,
// scripts/zone_table all of them.
TEST(TableAnciens, OldTreesReadAsTheirWriterLaidThem) {
  QuietDialogs muets;
  ScopedDialogs installes(muets);
  const std::vector<essai_table_relecture::t_cas> table = essai_table_relecture::table();
  for (const t_moule m : {t_moule::plan, t_moule::cylindre, t_moule::cone}) {
    const std::string moule = essai_coutures::nomMoule(m);
    SCOPED_TRACE(moule);
    std::string tag;
    const std::vector<t_ancien> tous = lireArbres(
        std::filesystem::path(SAIL_TEST_DATA_DIR) / "old_layouts" / (moule + ".bin.gz"), tag);
    ASSERT_EQ(tous.size(), 29u);
    t_comptesAnciens n;
    for (const t_ancien& a : entreesLues(tous, 3)) {
      SCOPED_TRACE(table.at(static_cast<std::size_t>(a.cas)).nom());
      essai_voile_zones::VoileZones v(m);
      t_arbre_zones& r = v.racine(kPlanPanneaux);
      essai_flux_arbre::lire(r, a.enregistrement, tag);
      comparer(a, r, n);
    }
    std::cout << "old files, " << moule << ": " << n << '\n';
  }
}

}  // namespace kv_zonestableanciens_ns
