/*
 * Table-driven checks of three results of T_BlocScriptDecoupe: the validation message, the
 * one-line description and the similarity of two blocks. Each row carries a small function that
 * alters a block made just for it, so no row depends on an earlier one. The first two tables start
 * from a new block and therefore rest on its default values, while the third starts from a copy of
 * a shared reference. Expected texts are compared whole, so wording, separators and the order of
 * the parts all count.
 */
#include "seams/scripts/qb_decoupe.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <string>

namespace qb_decoupe_description_test {

namespace {

using B = T_BlocScriptDecoupe;

TEST(T_BlocScriptDecoupe, ValidationReasons) {
  struct Cas {
    const char* nom;
    std::function<void(B&)> regler;
    std::string message;
  };
  // The same reason is expected for finger and radial patch kinds, so it is written once. It
  // applies in separation mode 2, where these kinds need two panels.
  const std::string patch = "Invalid division parameter value for this kind of patch (min=2);";
  const Cas cas[] = {
      {"default", [](B&) {}, ""},
      {"overlap and mode",
       [](B& b) {
         b.f_recouvrement = -0.01f;
         // 5 is refused here while -1 passes in the next row, so a negative mode is not an error.
         // The two reasons are joined by one \r\n, with none after the last.
         b.f_typeSeparationZone = 5;
       },
       "Invalid overlap value;\r\nInvalid separation value;"},
      {"negative mode passes", [](B& b) { b.f_typeSeparationZone = -1; }, ""},
      {"zeros pass",
       [](B& b) {
         b.f_recouvrement = b.f_largeurPanneau = b.f_critereArretLargeurPanneauSuivant = 0.0f;
         b.f_FilmWidth = b.f_FilmOverlapWidth = b.f_SectionOutlineMargin = 0.0f;
         // 0.01 sits on the limit and passes; 0.0099 in the next row is refused.
         b.f_panelWidthEvolution = 0.01f;
       },
       ""},
      {"evolution below 0.01", [](B& b) { b.f_panelWidthEvolution = 0.0099f; },
       "Invalid panel width evolution factor;"},
      {"finger with one panel",
       [](B& b) {
         b.f_typeDecoupe = T_TypeDecoupe::TD_PatchDoigtsHD;
         b.f_typeSeparationZone = 2;
         b.f_nombrePanneauDansZone = 1;
       },
       patch},
      {"finger with no panel",
       [](B& b) {
         b.f_typeDecoupe = T_TypeDecoupe::TD_PatchDoigtsBG;
         b.f_typeSeparationZone = 2;
         // A count of 0 breaks both minimums, 1 for a division and 2 for a patch, so both reasons
         // are expected, the general one first.
         b.f_nombrePanneauDansZone = 0;
       },
       "Invalid division parameter value (min=1);\r\n" + patch},
      {"radial patch with one panel",
       [](B& b) {
         b.f_typeDecoupe = T_TypeDecoupe::TD_PatchRadialBD;
         b.f_typeSeparationZone = 2;
         b.f_nombrePanneauDansZone = 1;
       },
       patch},
      {"one panel of a finger by width", [](B& b) {
         // The mode stays at its default of 1, which divides by width, so the panel count of 1
         // that mode 2 refuses for finger kinds is not an error here.
         b.f_typeDecoupe = T_TypeDecoupe::TD_PatchDoigtsBG;
         b.f_nombrePanneauDansZone = 1;
       },
       ""},
      {"no edge division", [](B& b) {
         b.f_typeSeparationZone = 3;
         b.f_nombreDivisionEdge = 0;
       },
       "Invalid edge division parameter value (min=1);"},
      {"stop criteria checked while off", [](B& b) {
         // Neither criterion's flag is switched on, yet both values are still checked.
         b.f_critereArretLargeurPanneauSuivant = -1.0f;
         b.f_critereMaxNombrePanneauDansBloc = 1;
       },
       "Invalid max width for last panel;\r\nInvalid max number of panels;"},
      {"film", [](B& b) {
         b.f_FilmWidth = -1.0f;
         b.f_FilmOverlapWidth = -1.0f;
         b.f_NumberOfFilmPanelsPerSection = 0;
         b.f_SectionOutlineMargin = -0.1f;
       },
       "Invalid film width;\r\nInvalid film overlap width;\r\nInvalid number of film panels per section;\r\n"
       "Invalid section outline margin;"},
      {"width", [](B& b) { b.f_largeurPanneau = -1.0f; }, "Invalid width value;"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    B b;
    c.regler(b);
    // The text starts non-empty so that a valid block must clear it, and an invalid one must
    // replace it rather than append to it.
    std::string message = "left over";
    EXPECT_EQ(b.EstValide(message), c.message.empty());
    EXPECT_EQ(message, c.message);
  }
}

TEST(T_BlocScriptDecoupe, Descriptions) {
  struct Cas {
    std::function<void(B&)> regler;
    std::string texte;
  };
  // The third part follows the separation mode: width for 1, NbPanels for 2, NbParts for 3 and
  // nothing for 0. The evolution factor is shown as a percentage, 0.95 giving 95.0%, and is left
  // out when as close to 1 as 1.0005.
  const Cas cas[] = {
      {[](B&) {}, "Radial org Bottom,Left - Seam.W.=0.030 - Width=1.370 - Shift / Offset=0.000"},
      {[](B& b) { b.f_panelWidthEvolution = 0.95f; },
       "Radial org Bottom,Left - Seam.W.=0.030 - Width=1.370/95.0% - Shift / Offset=0.000"},
      {[](B& b) { b.f_panelWidthEvolution = 1.0005f; },
       "Radial org Bottom,Left - Seam.W.=0.030 - Width=1.370 - Shift / Offset=0.000"},
      {[](B& b) {
         b.f_typeDecoupe = T_TypeDecoupe::TD_RepartiB;
         b.f_typeSeparationZone = 2;
         b.f_nombrePanneauDansZone = 4;
         b.f_QtyDecoupe = 2;
       },
       "Distributed org Bottom - Seam.W.=0.030 - NbPanels=4 - Shift / Offset=0.000 - Qty=x2"},
      {[](B& b) {
         b.f_typeDecoupe = T_TypeDecoupe::TD_BrannvikDkCrossCut;
         b.f_typeSeparationZone = 3;
         b.f_nombreDivisionEdge = 6;
         // As a float this is slightly beyond -0.0125, so three decimals give -0.013 without a tie
         // to break.
         b.f_decallage = -0.0125f;
         b.f_critereArretLargeurPanneauSuivantUtilise = true;
         b.f_critereMaxNombrePanneauDansBlocUtilise = true;
         b.f_critereMaxNombrePanneauDansBloc = 12;
       },
       "Brannvik specific Xcut - Seam.W.=0.030 - NbParts=6 - Shift / Offset=-0.013 - Stop/Width=2.740 - "
       "Stop/NbPanels=12"},
      {[](B& b) {
         b.f_typeDecoupe = T_TypeDecoupe::TD_ShapeCurveScript;
         b.f_typeSeparationZone = 0;
         b.f_recouvrement = 12.3456f;
       },
       "Shape curve script - Seam.W.=12.346 - Shift / Offset=0.000"},
      {[](B& b) { b.f_typeDecoupe = static_cast<T_TypeDecoupe>(41); },
       " - Seam.W.=0.030 - Width=1.370 - Shift / Offset=0.000"},
      {[](B& b) { b.f_typeDecoupe = T_TypeDecoupe::TD_PatchHorizontalBH; },
       "Pat Horizontal Bottom>Top - Seam.W.=0.030 - Width=1.370 - Shift / Offset=0.000"},
  };
  // The decimal point does not follow the process locale.
  const char* avant = std::setlocale(LC_NUMERIC, nullptr);
  // A later setlocale call may overwrite the returned text, so the name is copied before the
  // locale changes.
  const std::string ancienne = avant ? avant : "C";
  // German writes a decimal comma, so a locale-dependent formatter would give 1,370 instead of
  // 1.370.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  for (const Cas& c : cas) {
    B b;
    c.regler(b);
    EXPECT_EQ(b.StringDetail(), c.texte);
  }
  // The locale belongs to the whole process and would otherwise carry over into later tests.
  std::setlocale(LC_NUMERIC, ancienne.c_str());
}

TEST(T_BlocScriptDecoupe, Similarity) {
  struct Cas {
    const char* nom;
    std::function<void(B&)> regler;
    bool similaire;
  };
  const Cas cas[] = {
      {"colour", [](B& b) { b.f_CouleurMaillageCouture = {1, 2, 3}; }, true},
      {"variable names",
       [](B& b) {
         b.f_VariableRecouvrement = "x";
         b.f_VariableQtyDecoupe = "q";
         b.f_VariableDecallageAngulaireEntreCoutures = "a";
       },
       true},
      {"group case", [](B& b) { b.f_groupeTissu = "dacron"; }, true},
      {"working state",
       [](B& b) {
         // The centre, the edge cut list and the shape curve cursor are working values and do not
         // take part in the comparison.
         b.f_CentreReference = {1, 1, 1};
         b.f_liste_Ext_Cout_radiales_div_edge2.Ajouter({1, 2});
         b.f_idLastShapeCurve = 4;
       },
       true},
      {"script order", [](B& b) { b.f_listeScriptStringSailsUsed = {"B", "A"}; }, false},
      {"script case", [](B& b) { b.f_listeScriptStringSailsUsed = {"a", "B"}; }, false},
      {"group", [](B& b) { b.f_groupeTissu = "Mylar"; }, false},
      {"margin", [](B& b) { b.f_SectionOutlineMargin = 0.06f; }, false},
      {"corner", [](B& b) { b.f_indiceCoinFin2 = 1; }, false},
      {"ratio flag", [](B& b) { b.f_criterePanelsNumberRatioUtilise = true; }, false},
      {"kind", [](B& b) { b.f_typeDecoupe = T_TypeDecoupe::TD_RadialBD; }, false},
  };
  B reference;
  // Upper case here against "dacron" in the table shows that the fabric group ignores case,
  // whereas the script names below are compared with case and order.
  reference.f_groupeTissu = "DACRON";
  reference.f_listeScriptStringSailsUsed = {"A", "B"};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    B b;
    b.CopierValeurFrom(reference);
    c.regler(b);
    EXPECT_EQ(b.EstSimilaire(reference), c.similaire);
    // Asked both ways round, since the answer must not depend on which block is the receiver.
    EXPECT_EQ(reference.EstSimilaire(b), c.similaire);
  }
}

}  // namespace

}  // namespace qb_decoupe_description_test
