/*
 * Pins the scale factors that facteurEchelleExport gives for each unit index, and the values held
 * by the three built-in export configurations. The default configuration is checked field by
 * field, and the two others are then compared with a modified copy of it, so a change to the
 * default also changes what is expected of them.
 */
#include "panels/marking/qb_config_export.h"

#include <gtest/gtest.h>

TEST(qb_config_exportTest, ScaleFactorsOfEachUnitChoice) {
  t_config_export c = configExportDefaut;
  c.coeffExpX = 2;
  c.coeffExpY = 3;
  struct Cas {
    int indice;
    float sx, sy;
  };
  // The coefficients 2 and 3 differ from each other and from the fixed factors, so a swap of the
  // axes or a wrong use of them would show. Only index 5 reads them; 6 and -1, outside the known
  // choices, fall back to 1.
  const Cas cas[] = {
      {0, 1, 1},
      {1, 1000, 1000},
      {2, 0.001f, 0.001f},
      {3, 0.0254f, 0.0254f},                                                // inches to metres
      {4, static_cast<float>(1 / 0.0254), static_cast<float>(1 / 0.0254)},  // metres to inches
      {5, 2, 3},
      {6, 1, 1},
      {-1, 1, 1},
  };
  for (const Cas& k : cas) {
    c.indiceFacteurExport = k.indice;
    const t_vect2 f = facteurEchelleExport(c);
    // Exact equality on floats: the expected 1 / 0.0254 is computed in double and then narrowed,
    // and a factor rounded in another way could differ in its last bit.
    EXPECT_EQ(f.x, k.sx) << k.indice;
    EXPECT_EQ(f.y, k.sy) << k.indice;
  }
  EXPECT_EQ(static_cast<float>(1 / 0.0254), 39.37008f);
}

TEST(qb_config_exportTest, BuiltInConfigurations) {
  const t_config_export& d = configExportDefaut;
  EXPECT_EQ(d.nom, "défaut");
  EXPECT_EQ(d.indiceFacteurExport, 0);
  EXPECT_EQ((std::vector<int>{d.outilContour, d.outilDecoupe, d.outilTrace, d.outilFibre1, d.outilNumerotation,
                              d.outilMarker, d.outilTrace2}),
            (std::vector<int>{1, 1, 1, 1, 1, 1, 50}));
  EXPECT_TRUE(d.TraceDecoupeAuxLimites);
  EXPECT_FLOAT_EQ(d.TailleBandeLimiteNonTraceDecoupe, 0.0005f);
  EXPECT_TRUE(d.IntegrerCoordZNulle);
  EXPECT_EQ(d.TailleCroix, -1);
  EXPECT_FALSE(d.PointsDeMarquagesTransformesEnCroix || d.EclaterPlacementSuivantLongueurTable ||
               d.CutPanelsAtTableLimits || d.ExportOnlyCurrentTable || d.ChangeFibreIntoTrace ||
               d.OptimisationDecoupeContour || d.UseSpecificToolForInternalDrawings || d.ExportPanelsInBlock);
  EXPECT_EQ((std::vector<float>{d.coeffExpX, d.coeffExpY, d.offsetContourX, d.offsetContourY, d.offsetDecoupeX,
                                d.offsetDecoupeY, d.offsetTraceX, d.offsetTraceY, d.MachineXScale, d.MachineYScale}),
            (std::vector<float>{1, 1, 0, 0, 0, 0, 0, 0, 1, 1}));

  // The two others differ from it in their names, tools and Z only.
  for (const t_config_export* g : {&configExportISOgen, &configExportDXFAAMAgen}) {
    // Starts from the default and overrides the listed fields, so the contour tool stays 1 and the
    // second trace tool 50. The name is copied from g and so proves nothing here; the names are
    // checked after the loop.
    t_config_export attendue = d;
    attendue.nom = g->nom;
    attendue.outilDecoupe = 11;
    attendue.outilTrace = attendue.outilFibre1 = attendue.outilNumerotation = attendue.outilMarker = 8;
    attendue.IntegrerCoordZNulle = false;
    EXPECT_EQ(*g, attendue) << g->nom;
  }
  EXPECT_EQ(configExportISOgen.nom, "ISO gen");
  EXPECT_EQ(configExportDXFAAMAgen.nom, "DXF AAMA gen");
}
