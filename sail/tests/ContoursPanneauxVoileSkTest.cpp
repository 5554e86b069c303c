// The sail colours a zone tree's panel-outline display by its material
// groups, found by name without regard to case.
#include "sail/voile/kv_voileSk.h"

#include "scene/elements/kv_Elements_3D.h"
#include "surface/tests/SqueletteEssai.h"
#include "zones/outputs/kv_zonesSorties.h"
#include "zones/tests/VoileZonesEssai.h"
#include "zones/tree/kv_groupeTissu.h"

#include <gtest/gtest.h>

namespace Unit_ContoursPanneauxVoileSkTest {

// The plane mould is cut into two panels whose group names differ from the list in case or are
// absent from it, so one panel shows the lookup and the other the default colour.
TEST(ContoursPanneauxVoileSk, PanelWiresTakeTheirGroupsColour) {
  const t_triangle T{{0, 0, 0}, {0, 0, 10}, {4, 0, 0}, {0.2f, 0, 10}};
  auto voile = t_VoileSk::createMoule(essai_squelette::squelette(T, essai_squelette::kPlat, essai_squelette::kPlat),
                                      nullptr);
  voile->InitPlans();
  // Red sits in the lowest byte of the packed colour, so 0x00332211 reads back as red 0x11, green
  // 0x22, blue 0x33.
  voile->listeGroupeTissu().Ajouter({"BODY", "DACRON", "WHITE", 0x00332211});
  EXPECT_EQ(voile->couleurGroupeTissu("body"), (t_coulRGB{0x11, 0x22, 0x33}));
  EXPECT_FALSE(voile->couleurGroupeTissu("PATCH").has_value());

  auto& zone = racineArbreZones(*voile->PlanDeCoupe());
  // At z = 5 the sloping side from (4, 0, 0) to (0.2, 0, 10) is at x = 2.1, so a line ending at x
  // = 3 crosses the whole sail.
  essai_voile_zones::poserDroite(zone, {0, 0, 5}, {3, 0, 5});
  zone.panneaux().f_liste_infosPanneaux.GetInfo(0).f_GroupeTissu = "Body";
  zone.panneaux().f_liste_infosPanneaux.GetInfo(1).f_GroupeTissu = "Patch";

  const auto e = TestContoursInternes(zone, true, -1, true, false);
  ASSERT_EQ(e->elements().Count(), 1);
  const auto& feuille = dynamic_cast<const t_elt3d_complexe&>(*e->elements().lire_element(0));
  ASSERT_EQ(feuille.elements().Count(), 2);
  EXPECT_EQ(feuille.elements().lire_element(0)->couleur(), (t_coulRGB{0x11, 0x22, 0x33}));
  // "Patch" is in no group of the list, so its wire falls back to the display's own colour.
  EXPECT_EQ(feuille.elements().lire_element(1)->couleur(), (t_coulRGB{89, 89, 127}));
}

}  // namespace Unit_ContoursPanneauxVoileSkTest
