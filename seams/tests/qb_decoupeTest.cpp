/*
 * Checks the binary record of a cutting block and of a script of blocks, along with the geometry
 * and list operations on them. The record changes with a ddmmyyyy version tag: a table of rows,
 * each with the date after which it exists, lets the tests build by hand what an older program
 * would have written and the block a reader must return for it. Blocks are mostly compared by
 * writing both at the current tag and comparing the bytes, which covers the stored values in one
 * step but not the working state. Other tests cover damaged or overcounted input, which must raise
 * an error and leave the stream at the record's start.
 */
#include "seams/scripts/qb_decoupe.h"

#include "geometry/text/TextTools.h"
#include "surface/blocks/kv_fourreauFlux.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace qb_decoupe_test {

using namespace fourreau_flux;

t_chaine8 tag(const std::string& t) { return t_chaine8::depuis(t); }

// Later than every gate in the row table, so a record written at this tag holds all the rows.
const std::string kActuelle = "01012024";

// ddmmyyyy of the next day.
std::string lendemain(const std::string& p_tag) {
  // Slashes are put in for the date conversion, one day is added to the numeric date, and the
  // slashes are skipped again on the way out. "31122011" becomes 31/12/2011, then 01/01/2012, then
  // "01012012".
  const std::string d = dateVersChaine(
      chaineVersDate(p_tag.substr(0, 2) + "/" + p_tag.substr(2, 2) + "/" + p_tag.substr(4, 4)) + 1.0);
  return d.substr(0, 2) + d.substr(3, 2) + d.substr(6, 4);
}

// A block whose every stored value differs from a new block's.
T_BlocScriptDecoupe blocComplet() {
  // Because no stored value equals its default, a row that is skipped, swapped or misread shows up
  // as a difference. A new stored field needs a non-default value here as well as a row in the
  // table below.
  T_BlocScriptDecoupe b;
  b.f_typeDecoupe = T_TypeDecoupe::TD_Custom;
  b.f_recouvrement = 0.025f;
  b.f_VariableRecouvrement = "Recou";
  b.f_typeSeparationZone = 3;
  b.f_largeurPanneau = 1.2f;
  b.f_panelWidthEvolution = 0.9f;
  b.f_VariableLargeurPanneau = "Largeur";
  b.f_nombrePanneauDansZone = 5;
  b.f_VariableNPanneau = "NbP";
  b.f_nombreDivisionEdge = 4;
  b.f_AddCoutStart = true;
  b.f_AddCoutEnd = true;
  b.f_VariableDivisionEdge = "Div";
  b.f_decallage = 0.2f;
  b.f_VariableDecallage = "Dec";
  b.f_CenterVerticalOffset = 0.3f;
  b.f_CenterHorizontalOffset = -0.4f;
  b.f_VariableVerticalOffset = "Vert";
  b.f_VariableHorizontalOffset = "Hor";
  b.f_DroitFilAvantCouture = false;
  b.f_DroitFilApresCouture = false;
  b.f_positionDroitFil = t_positionDroitFil::PDF_DIRECTION;
  b.f_critereArretLargeurPanneauSuivantUtilise = true;
  b.f_critereArretLargeurPanneauSuivant = 2.5f;
  b.f_critereMaxNombrePanneauDansBlocUtilise = true;
  b.f_critereMaxNombrePanneauDansBloc = 7;
  b.f_criterePanelsNumberRatioUtilise = true;
  b.f_criterePanelsNumberRatio = 0.75f;
  b.f_indiceCoinDepart1 = 1;
  b.f_indiceCoinDepart2 = 2;
  b.f_indiceCoinFin1 = 3;
  b.f_indiceCoinFin2 = 4;
  b.f_decallageDepart1 = 0.1f;
  b.f_decallageDepart2 = 0.2f;
  b.f_decallageFin1 = 0.3f;
  b.f_decallageFin2 = 0.4f;
  b.f_indiceDirectionCrossCut = 9;
  // The accented letter takes two bytes in UTF-8 but counts as one character in the stored text,
  // so a round trip also tests the conversion.
  b.f_groupeTissu = "Dacron é";
  b.f_decallageAngulaireEntreCoutures = 0.05f;
  b.f_VariableDecallageAngulaireEntreCoutures = "Ang";
  b.f_ModePatchBloc = 1;
  b.f_CoeffProgressionPatchBloc = 1.5f;
  b.f_RepartitionLargeurActive = true;
  b.f_SeuilRepartition_PourcentageLargeurPanneau = 0.3f;
  b.f_QtyDecoupe = 2;
  b.f_VariableQtyDecoupe = "Qte";
  b.f_PatchDoigtsRatio = 0.6f;
  b.f_CouleurMaillageCouture = {1, 2, 3};
  b.f_CoeffLargeurAdvancedXcutScript = 0.8f;
  b.f_FilmWidth = 1.5f;
  b.f_FilmOverlapWidth = 0.02f;
  b.f_NumberOfFilmPanelsPerSection = 4;
  b.f_SectionOutlineMargin = 0.07f;
  b.f_offsetAngleDroitFil = 0.12f;
  b.f_directionDroitFil = 2;
  b.f_flipPanels = true;
  // Two names add 2 * 256 bytes after the count, a figure the size check of the round trip relies
  // on.
  b.f_listeScriptStringSailsUsed = {"S1", "Fibres é"};
  return b;
}

// Writes one block at the given tag and returns the raw bytes; the current tag is the default,
// which gives the fullest record.
std::string ecrire(const T_BlocScriptDecoupe& b, const std::string& t = kActuelle) {
  std::ostringstream o(std::ios::binary);
  b.ecrire_sur_stream(o, tag(t));
  return o.str();
}

// Every stored value, as the current writer lays it out.
std::string stockees(const T_BlocScriptDecoupe& b) { return ecrire(b); }

// One row of the block record: its gate (empty: always there), its bytes
// for blocComplet, and the values a reader gives when the row is absent.
struct Ligne {
  // The gate date itself is still without the row: a record must be dated strictly later to hold
  // it.
  std::string gate;
  std::function<void(std::string&, const T_BlocScriptDecoupe&)> octets;
  std::function<void(T_BlocScriptDecoupe&)> absente;
};

// Used by the ungated rows, whose bytes are always laid down, so the absent case does not arise
// for them.
void rien(T_BlocScriptDecoupe&) {}

// The vector order is the byte order of the record, since faconner appends the rows one after
// another. Gates are not in date order, because newer rows were placed between older ones. Moving
// an entry changes the layout being tested; the row numbers quoted in later tests count from 1 in
// this list.
const std::vector<Ligne>& lignes() {
  using B = T_BlocScriptDecoupe;
  static const std::vector<Ligne> l = {
      {"", [](std::string& o, const B& b) { ecrireEntier(o, static_cast<int>(b.f_typeDecoupe)); }, rien},
      {"", [](std::string& o, const B& b) { ecrireReel(o, b.f_recouvrement); }, rien},
      {"22092009", [](std::string& o, const B& b) { ecrireChaine255(o, b.f_VariableRecouvrement); },
       [](B& b) { b.f_VariableRecouvrement.clear(); }},
      {"", [](std::string& o, const B& b) { ecrireEntier(o, b.f_typeSeparationZone); }, rien},
      {"", [](std::string& o, const B& b) { ecrireReel(o, b.f_largeurPanneau); }, rien},
      {"27072009", [](std::string& o, const B& b) { ecrireReel(o, b.f_panelWidthEvolution); },
       [](B& b) { b.f_panelWidthEvolution = 1.0f; }},
      {"22092009", [](std::string& o, const B& b) { ecrireChaine255(o, b.f_VariableLargeurPanneau); },
       [](B& b) { b.f_VariableLargeurPanneau.clear(); }},
      {"", [](std::string& o, const B& b) { ecrireEntier(o, b.f_nombrePanneauDansZone); }, rien},
      {"22122010", [](std::string& o, const B& b) { ecrireChaine255(o, b.f_VariableNPanneau); },
       [](B& b) { b.f_VariableNPanneau.clear(); }},
      {"23022009",
       [](std::string& o, const B& b) {
         // The division count and the two flags share one gate and take 4 + 1 + 1 = 6 bytes.
         ecrireEntier(o, b.f_nombreDivisionEdge);
         ecrireBooleen(o, b.f_AddCoutStart);
         ecrireBooleen(o, b.f_AddCoutEnd);
       },
       [](B& b) {
         b.f_nombreDivisionEdge = 1;
         b.f_AddCoutStart = b.f_AddCoutEnd = false;
       }},
      {"01112011", [](std::string& o, const B& b) { ecrireChaine255(o, b.f_VariableDivisionEdge); },
       [](B& b) { b.f_VariableDivisionEdge.clear(); }},
      {"", [](std::string& o, const B& b) { ecrireReel(o, b.f_decallage); }, rien},
      {"29112011", [](std::string& o, const B& b) { ecrireChaine255(o, b.f_VariableDecallage); },
       [](B& b) { b.f_VariableDecallage.clear(); }},
      {"21112007",
       [](std::string& o, const B& b) {
         ecrireReel(o, b.f_CenterVerticalOffset);
         ecrireReel(o, b.f_CenterHorizontalOffset);
       },
       [](B& b) { b.f_CenterVerticalOffset = b.f_CenterHorizontalOffset = 0.0f; }},
      {"18032012",
       [](std::string& o, const B& b) {
         // Two texts under one gate, 256 bytes each, which is the 512 in the row offset worked out
         // further down.
         ecrireChaine255(o, b.f_VariableVerticalOffset);
         ecrireChaine255(o, b.f_VariableHorizontalOffset);
       },
       [](B& b) { b.f_VariableVerticalOffset = b.f_VariableHorizontalOffset = ""; }},
      {"",
       [](std::string& o, const B& b) {
         ecrireBooleen(o, b.f_DroitFilAvantCouture);
         ecrireBooleen(o, b.f_DroitFilApresCouture);
       },
       rien},
      {"09032003", [](std::string& o, const B& b) { ecrireEntier(o, static_cast<int>(b.f_positionDroitFil)); },
       [](B& b) { b.f_positionDroitFil = t_positionDroitFil::PDF_DEBUT; }},
      {"",
       [](std::string& o, const B& b) {
         ecrireBooleen(o, b.f_critereArretLargeurPanneauSuivantUtilise);
         ecrireReel(o, b.f_critereArretLargeurPanneauSuivant);
         ecrireBooleen(o, b.f_critereMaxNombrePanneauDansBlocUtilise);
         ecrireEntier(o, b.f_critereMaxNombrePanneauDansBloc);
       },
       rien},
      {"07072003",
       [](std::string& o, const B& b) {
         ecrireBooleen(o, b.f_criterePanelsNumberRatioUtilise);
         ecrireReel(o, b.f_criterePanelsNumberRatio);
       },
       [](B& b) {
         b.f_criterePanelsNumberRatioUtilise = false;
         b.f_criterePanelsNumberRatio = 0.5f;
       }},
      {"06042003",
       [](std::string& o, const B& b) {
         // All four corner indices come first and then the four shifts, not one index and shift
         // per guide. With the direction index the row takes 16 + 16 + 4 = 36 bytes.
         for (int i : {b.f_indiceCoinDepart1, b.f_indiceCoinDepart2, b.f_indiceCoinFin1, b.f_indiceCoinFin2}) {
           ecrireEntier(o, i);
         }
         for (float f : {b.f_decallageDepart1, b.f_decallageDepart2, b.f_decallageFin1, b.f_decallageFin2}) {
           ecrireReel(o, f);
         }
         ecrireEntier(o, b.f_indiceDirectionCrossCut);
       },
       [](B& b) {
         b.f_indiceCoinDepart1 = b.f_indiceCoinDepart2 = b.f_indiceCoinFin1 = b.f_indiceCoinFin2 = 0;
         b.f_decallageDepart1 = b.f_decallageDepart2 = b.f_decallageFin1 = b.f_decallageFin2 = 0.0f;
         b.f_indiceDirectionCrossCut = 0;
       }},
      {"12032003", [](std::string& o, const B& b) { ecrireChaine255(o, b.f_groupeTissu); },
       [](B& b) { b.f_groupeTissu.clear(); }},
      {"10042003", [](std::string& o, const B& b) { ecrireReel(o, b.f_decallageAngulaireEntreCoutures); },
       [](B& b) { b.f_decallageAngulaireEntreCoutures = 0.0f; }},
      {"29112011",
       [](std::string& o, const B& b) { ecrireChaine255(o, b.f_VariableDecallageAngulaireEntreCoutures); },
       [](B& b) { b.f_VariableDecallageAngulaireEntreCoutures.clear(); }},
      {"15042003",
       [](std::string& o, const B& b) {
         ecrireEntier(o, b.f_ModePatchBloc);
         ecrireReel(o, b.f_CoeffProgressionPatchBloc);
       },
       [](B& b) {
         b.f_ModePatchBloc = 0;
         // The value for an old record is not the one of a new block, which has 0.0 here, so a
         // reader cannot simply leave the default in place.
         b.f_CoeffProgressionPatchBloc = 0.5f;
       }},
      {"19052003",
       [](std::string& o, const B& b) {
         ecrireBooleen(o, b.f_RepartitionLargeurActive);
         ecrireReel(o, b.f_SeuilRepartition_PourcentageLargeurPanneau);
       },
       [](B& b) {
         b.f_RepartitionLargeurActive = false;
         // Differs from a new block too: 0.1 for a record without the row, 0.4 for a block just
         // made.
         b.f_SeuilRepartition_PourcentageLargeurPanneau = 0.1f;
       }},
      {"08042010", [](std::string& o, const B& b) { ecrireEntier(o, b.f_QtyDecoupe); },
       [](B& b) { b.f_QtyDecoupe = 1; }},
      {"18082010", [](std::string& o, const B& b) { ecrireChaine255(o, b.f_VariableQtyDecoupe); },
       [](B& b) { b.f_VariableQtyDecoupe.clear(); }},
      {"11042012", [](std::string& o, const B& b) { ecrireReel(o, b.f_PatchDoigtsRatio); },
       [](B& b) { b.f_PatchDoigtsRatio = 1.0f; }},
      {"10042012",
       [](std::string& o, const B& b) {
         // One byte per component, red first, so this row takes 3 bytes rather than three
         // integers.
         for (auto c : {b.f_CouleurMaillageCouture.R, b.f_CouleurMaillageCouture.G, b.f_CouleurMaillageCouture.B}) {
           ecrireOctet(o, c);
         }
       },
       [](B& b) { b.f_CouleurMaillageCouture = {100, 100, 100}; }},
      {"28042005", [](std::string& o, const B& b) { ecrireReel(o, b.f_CoeffLargeurAdvancedXcutScript); },
       [](B& b) { b.f_CoeffLargeurAdvancedXcutScript = -1.0f; }},
      {"11082005",
       [](std::string& o, const B& b) {
         ecrireReel(o, b.f_FilmWidth);
         ecrireReel(o, b.f_FilmOverlapWidth);
         ecrireEntier(o, b.f_NumberOfFilmPanelsPerSection);
         ecrireReel(o, b.f_SectionOutlineMargin);
       },
       [](B& b) {
         b.f_FilmWidth = 1.37f;
         b.f_FilmOverlapWidth = 0.015f;
         b.f_NumberOfFilmPanelsPerSection = 3;
         b.f_SectionOutlineMargin = 0.05f;
       }},
      {"29052008", [](std::string& o, const B& b) { ecrireReel(o, b.f_offsetAngleDroitFil); },
       [](B& b) { b.f_offsetAngleDroitFil = 0.0f; }},
      {"06042009", [](std::string& o, const B& b) { ecrireEntier(o, b.f_directionDroitFil); },
       [](B& b) { b.f_directionDroitFil = 0; }},
      {"17042012", [](std::string& o, const B& b) { ecrireBooleen(o, b.f_flipPanels); },
       [](B& b) { b.f_flipPanels = false; }},
      {"06082009",
       [](std::string& o, const B& b) {
         // The one row of variable length, and the last: a 4-byte count and then 256 bytes for
         // each name.
         ecrireEntier(o, static_cast<int>(b.f_listeScriptStringSailsUsed.size()));
         for (const auto& t : b.f_listeScriptStringSailsUsed) ecrireChaine255(o, t);
       },
       [](B& b) { b.f_listeScriptStringSailsUsed.clear(); }},
  };
  return l;
}

// The record an older program wrote for p_bloc at tag p_tag, and in
// p_attendu the block its reader must give.
std::string faconner(const T_BlocScriptDecoupe& p_bloc, const std::string& p_tag, T_BlocScriptDecoupe& p_attendu) {
  std::string o;
  // The expected block starts as a full copy, and each row missing at this tag then overwrites its
  // own fields with the absent values.
  p_attendu.CopierValeurFrom(p_bloc);
  for (const Ligne& l : lignes()) {
    // The test is strict. For gate 22092009 a record tagged 22092009 lacks the row and one tagged
    // 23092009 has it.
    if (l.gate.empty() || dateVersionAnterieure(l.gate, p_tag)) {
      l.octets(o, p_bloc);
    } else {
      l.absente(p_attendu);
    }
  }
  return o;
}

std::unique_ptr<T_BlocScriptDecoupe> lire(const std::string& p_octets, const std::string& p_tag) {
  // Reads one block from memory and checks that the reader stopped exactly at the end. tellg gives
  // -1 on a failed stream, so a read that ran past the end is caught here as well.
  std::istringstream in(p_octets);
  auto b = T_BlocScriptDecoupe::LoadFromStream(in, tag(p_tag));
  EXPECT_EQ(in.tellg(), static_cast<std::streamoff>(p_octets.size())) << "the whole record is read";
  return b;
}

TEST(T_BlocScriptDecoupe, NewBlockHasTheDefaults) {
  const T_BlocScriptDecoupe b;
  EXPECT_EQ(b.f_typeDecoupe, T_TypeDecoupe::TD_RadialBG);
  EXPECT_FLOAT_EQ(b.f_recouvrement, 0.03f);
  EXPECT_EQ(b.f_typeSeparationZone, 1);
  EXPECT_FLOAT_EQ(b.f_largeurPanneau, 1.37f);
  EXPECT_FLOAT_EQ(b.f_critereArretLargeurPanneauSuivant, 2.74f);
  EXPECT_EQ(b.f_critereMaxNombrePanneauDansBloc, 2);
  // A new block has 0.4 here and 0.0 for the progression below, while a record too old to hold
  // them gives 0.1 and 0.5. The two sets of defaults must stay separate.
  EXPECT_FLOAT_EQ(b.f_SeuilRepartition_PourcentageLargeurPanneau, 0.4f);
  EXPECT_FLOAT_EQ(b.f_CoeffProgressionPatchBloc, 0.0f);
  EXPECT_EQ(b.f_CouleurMaillageCouture, (t_coulRGB{100, 100, 100}));
  EXPECT_EQ(b.f_NumberOfFilmPanelsPerSection, 3);
  EXPECT_EQ(b.f_idLastShapeCurve, -1);
  EXPECT_TRUE(b.f_DroitFilAvantCouture && b.f_DroitFilApresCouture);
}

TEST(T_BlocScriptDecoupe, InitialiserKeepsThePatchBlockValuesAndCopiesRestartTheCursor) {
  T_BlocScriptDecoupe b = blocComplet();
  // The centre, the cut list and the cursor are not in the record, so the byte comparisons cannot
  // see them and they are checked one by one.
  b.f_CentreReference = {1, 2, 3};
  b.f_liste_Ext_Cout_radiales_div_edge1.Ajouter({1, 1});
  b.f_idLastShapeCurve = 3;

  const T_BlocScriptDecoupe copie(b);
  // The copy constructor sets the cursor to 0, neither the source's 3 nor the -1 of a new block.
  EXPECT_EQ(copie.f_idLastShapeCurve, 0);
  EXPECT_EQ(stockees(copie), stockees(b));
  EXPECT_EQ(copie.f_CentreReference, b.f_CentreReference);
  EXPECT_EQ(copie.f_liste_Ext_Cout_radiales_div_edge1.Count(), 1);

  T_BlocScriptDecoupe cible;
  // CopierValeurFrom leaves the target's own cursor alone: 5 stays 5 although the source has 3.
  cible.f_idLastShapeCurve = 5;
  cible.CopierValeurFrom(b);
  EXPECT_EQ(cible.f_idLastShapeCurve, 5);
  EXPECT_EQ(stockees(cible), stockees(b));

  // Resets the block to its defaults except for the patch block mode and progression, which keep
  // the 1 and 1.5 set by blocComplet.
  b.InitialiserValeurs();
  EXPECT_EQ(b.f_ModePatchBloc, 1);
  EXPECT_FLOAT_EQ(b.f_CoeffProgressionPatchBloc, 1.5f);
  EXPECT_EQ(b.f_idLastShapeCurve, -1);
  EXPECT_EQ(b.f_liste_Ext_Cout_radiales_div_edge1.Count(), 0);
  EXPECT_TRUE(b.f_listeScriptStringSailsUsed.empty());
  // A new block given just the two kept values must match byte for byte, which proves that every
  // other stored value went back to its default.
  T_BlocScriptDecoupe neuf;
  neuf.f_ModePatchBloc = 1;
  neuf.f_CoeffProgressionPatchBloc = 1.5f;
  EXPECT_EQ(stockees(b), stockees(neuf));
}

TEST(T_BlocScriptDecoupe, RoundTripsAtTheCurrentVersion) {
  const T_BlocScriptDecoupe b = blocComplet();
  const std::string octets = ecrire(b);
  // The fixed size covers everything but the names themselves, so the two names account for the
  // remaining 512 bytes.
  EXPECT_EQ(static_cast<std::int64_t>(octets.size()), T_BlocScriptDecoupe::tailleFixe(tag(kActuelle)) + 2 * 256);
  const auto lu = lire(octets, kActuelle);
  EXPECT_EQ(ecrire(*lu), octets);
  EXPECT_EQ(lu->f_groupeTissu, "Dacron é");
  EXPECT_EQ(lu->f_listeScriptStringSailsUsed, b.f_listeScriptStringSailsUsed);
  EXPECT_EQ(lu->f_positionDroitFil, t_positionDroitFil::PDF_DIRECTION);
  EXPECT_EQ(lu->f_CouleurMaillageCouture, (t_coulRGB{1, 2, 3}));
  // The cursor is not stored, so a block that was read has the -1 of a new one.
  EXPECT_EQ(lu->f_idLastShapeCurve, -1);
}

// Each gate: a record of that date lacks the row and reads the absent
// values; a record of the next day holds it.
TEST(T_BlocScriptDecoupe, HandMadeRecordsAtEachGateAndTheDayAfter) {
  // Each gate gives two tags, the day itself and the next, so both sides of the limit are read.
  // Since the records come from the table and not from the writer, an error made alike in writer
  // and reader would still show.
  std::vector<std::string> tags;
  for (const Ligne& l : lignes()) {
    if (!l.gate.empty()) {
      tags.push_back(l.gate);
      tags.push_back(lendemain(l.gate));
    }
  }
  // The helper is checked across a month and year end first, because the tags of the day after
  // depend on it.
  ASSERT_EQ(lendemain("31122011"), "01012012");
  for (const std::string& t : tags) {
    SCOPED_TRACE(t);
    T_BlocScriptDecoupe attendu;
    const std::string octets = faconner(blocComplet(), t, attendu);
    // Both blocks are written again at the current tag, so absent values are compared along with
    // those that were read.
    EXPECT_EQ(stockees(*lire(octets, t)), stockees(attendu));
  }
}

TEST(T_BlocScriptDecoupe, TheOldestRecordHoldsEightRows) {
  // The tag lies before the earliest gate, 09032003, so just the ungated rows remain, 36 bytes in
  // all. The values below are spelled out rather than taken from the table, as a second check on
  // it.
  T_BlocScriptDecoupe attendu;
  const std::string octets = faconner(blocComplet(), "01012003", attendu);
  EXPECT_EQ(octets.size(), 4u + 4 + 4 + 4 + 4 + 4 + 2 + 10);  // rows 1, 2, 4, 5, 8, 12, 16, 18
  const auto b = lire(octets, "01012003");
  EXPECT_EQ(b->f_typeDecoupe, T_TypeDecoupe::TD_Custom);
  EXPECT_EQ(b->f_critereMaxNombrePanneauDansBloc, 7);
  EXPECT_FLOAT_EQ(b->f_panelWidthEvolution, 1.0f);
  EXPECT_EQ(b->f_positionDroitFil, t_positionDroitFil::PDF_DEBUT);
  EXPECT_FLOAT_EQ(b->f_criterePanelsNumberRatio, 0.5f);
  EXPECT_FLOAT_EQ(b->f_CoeffProgressionPatchBloc, 0.5f);
  EXPECT_FLOAT_EQ(b->f_SeuilRepartition_PourcentageLargeurPanneau, 0.1f);
  EXPECT_EQ(b->f_QtyDecoupe, 1);
  EXPECT_FLOAT_EQ(b->f_CoeffLargeurAdvancedXcutScript, -1.0f);
  EXPECT_FLOAT_EQ(b->f_FilmWidth, 1.37f);
  EXPECT_FLOAT_EQ(b->f_FilmOverlapWidth, 0.015f);
  EXPECT_EQ(b->f_NumberOfFilmPanelsPerSection, 3);
  EXPECT_FLOAT_EQ(b->f_SectionOutlineMargin, 0.05f);
}

TEST(T_BlocScriptDecoupe, FingerOffsetsAreResetUpTo30052012) {
  for (int kind = 0; kind < kNbTypesDecoupe; ++kind) {
    T_BlocScriptDecoupe b = blocComplet();
    b.f_typeDecoupe = static_cast<T_TypeDecoupe>(kind);
    // Kinds 24 to 27 are the finger patches. A record of theirs dated up to 30052012 loses its two
    // centre offsets on reading, even though they are stored.
    const bool doigts = kind >= 24 && kind <= 27;
    for (const char* t : {"30052012", "31052012"}) {
      SCOPED_TRACE(std::to_string(kind) + " " + t);
      T_BlocScriptDecoupe attendu;
      // The expected block from faconner knows nothing of this reset and keeps the offsets, so the
      // two fields are compared directly instead.
      const auto lu = lire(faconner(b, t, attendu), t);
      const bool remis = doigts && std::string(t) == "30052012";
      EXPECT_FLOAT_EQ(lu->f_CenterVerticalOffset, remis ? 0.0f : 0.3f);
      EXPECT_FLOAT_EQ(lu->f_CenterHorizontalOffset, remis ? 0.0f : -0.4f);
    }
  }
}

TEST(T_BlocScriptDecoupe, KindAndGrainPositionAsStored) {
  T_BlocScriptDecoupe b = blocComplet();
  std::string octets = ecrire(b);
  // Row 1: only the low byte is the kind; a kind above 40 stays as read.
  octets[0] = static_cast<char>(200);
  // The stored integer is now 200 + 256 = 456, low byte first, and the kind must still read as
  // 200.
  octets[1] = 1;
  // Row 17 after rows 1 to 16 (4 + 4 + 256 + 4 + 4 + 4 + 256 + 4 + 256 + 6 + 256 + 4 + 256 + 8 + 512 + 2).
  const std::size_t row17 = 4 + 4 + 256 + 4 + 4 + 4 + 256 + 4 + 256 + 6 + 256 + 4 + 256 + 8 + 512 + 2;
  // Confirms that the offset, 1836, lands on the grain position, stored as 7 by blocComplet,
  // before the byte is altered.
  ASSERT_EQ(static_cast<unsigned char>(octets[row17]), 7u);
  octets[row17] = 8;  // outside 0 to 7: the new block's position stays
  // Neither odd value makes the read fail: the kind is kept as it stands, and the position falls
  // back to the default instead of the stored one.
  const auto lu = lire(octets, kActuelle);
  EXPECT_EQ(static_cast<int>(lu->f_typeDecoupe), 200);
  EXPECT_EQ(lu->f_positionDroitFil, t_positionDroitFil::PDF_DEBUT);
  EXPECT_EQ(lu->StringDetail().rfind(" - Seam.W.=0.025", 0), 0u) << "no label for an unknown kind";
}

TEST(T_BlocScriptDecoupe, WriterTestsOnlyTheNewerGates) {
  // The tag is one day before the 21112007 gate. The rows with gates up to 11082005 are expected
  // in full; the writer need not test those dates because it refuses any tag that old.
  const T_BlocScriptDecoupe b = blocComplet();
  const std::string octets = ecrire(b, "20112007");
  // Rows 1, 2, 4, 5, 8, 12, 16 to 22, 24, 25, 30, 31.
  EXPECT_EQ(octets.size(), 24u + 2 + 4 + 10 + 5 + 36 + 256 + 4 + 8 + 5 + 4 + 16);
  const auto lu = lire(octets, "20112007");
  EXPECT_EQ(lu->f_positionDroitFil, t_positionDroitFil::PDF_DIRECTION);
  EXPECT_EQ(lu->f_critereMaxNombrePanneauDansBloc, 7);
  EXPECT_FLOAT_EQ(lu->f_criterePanelsNumberRatio, 0.75f);
  EXPECT_EQ(lu->f_indiceDirectionCrossCut, 9);
  EXPECT_EQ(lu->f_groupeTissu, "Dacron é");
  EXPECT_FLOAT_EQ(lu->f_decallageAngulaireEntreCoutures, 0.05f);
  EXPECT_FLOAT_EQ(lu->f_CoeffProgressionPatchBloc, 1.5f);
  EXPECT_FLOAT_EQ(lu->f_SeuilRepartition_PourcentageLargeurPanneau, 0.3f);
  EXPECT_FLOAT_EQ(lu->f_CoeffLargeurAdvancedXcutScript, 0.8f);
  EXPECT_FLOAT_EQ(lu->f_SectionOutlineMargin, 0.07f);
  // The offsets and the quantity were 0.3 and 2 in the block, but their rows are later than the
  // tag, so the reader supplies 0.0 and 1.
  EXPECT_FLOAT_EQ(lu->f_CenterVerticalOffset, 0.0f);
  EXPECT_EQ(lu->f_QtyDecoupe, 1);
}

TEST(T_BlocScriptDecoupe, OlderTagsCannotBeWritten) {
  // 11082005 is itself the last gate of the older group and is refused, while the day after is
  // accepted below. The last two entries are not eight-digit dates.
  for (const char* t : {"11082005", "01012003", "311299", "not date"}) {
    SCOPED_TRACE(t);
    std::ostringstream o;
    EXPECT_THROW(T_BlocScriptDecoupe().ecrire_sur_stream(o, tag(t)), ErreurScriptDecoupe);
    // The tag must be checked before the first byte goes out, so a refusal leaves no partial
    // record behind.
    EXPECT_TRUE(o.str().empty());
  }
  EXPECT_NO_THROW(ecrire(T_BlocScriptDecoupe(), "12082005"));
}

TEST(T_BlocScriptDecoupe, TextsAreCutTo255CharactersAndZeroFilled) {
  T_BlocScriptDecoupe b;
  std::string long300;
  // 150 pairs make 300 characters but 450 bytes in UTF-8, so cutting by bytes and cutting by
  // characters give different results.
  for (int i = 0; i < 150; ++i) long300 += "éa";
  b.f_groupeTissu = long300;
  b.f_VariableRecouvrement = "ab";
  // Rows 1 and 2 take 4 bytes each, so row 3 starts at offset 8 with its length byte.
  const std::string octets = ecrire(b);
  // Row 3 holds "ab" then zeros.
  EXPECT_EQ(octets.substr(8, 3), std::string("\x02" "ab"));
  // The length byte, 2 characters and 253 zeros fill the 256 bytes of the row, so no leftover
  // memory ends up in the record.
  EXPECT_EQ(octets.substr(11, 253), std::string(253, '\0'));
  const auto lu = lire(octets, kActuelle);
  std::string attendu;
  // 127 pairs are 254 characters, and the final accented letter makes 255.
  for (int i = 0; i < 127; ++i) attendu += "éa";
  attendu += "é";
  EXPECT_EQ(lu->f_groupeTissu, attendu);
}

TEST(T_BlocScriptDecoupe, WidthOfTheNextPanel) {
  struct Cas {
    T_TypeDecoupe genre;
    float evolution;
    int n;
    float attendu;
  };
  const float w = 1.37f;
  // The width is multiplied by the evolution factor once per step n, but not below a tenth: 0.5 to
  // the power 5 is 0.03125, so 0.137 is expected instead of about 0.043. A zero or negative n
  // gives the plain width, and so do the cross cut and patch block kinds whatever the factor.
  const Cas cas[] = {
      {T_TypeDecoupe::TD_RadialBG, 0.5f, 5, 0.137f},  // never below a tenth
      {T_TypeDecoupe::TD_RadialBG, 0.9f, 0, w},
      {T_TypeDecoupe::TD_RadialBG, 0.9f, 2, w * 0.9f * 0.9f},
      {T_TypeDecoupe::TD_RadialBG, 1.1f, -3, w},
      {T_TypeDecoupe::TD_CrossCut, 0.5f, 5, w},
      {T_TypeDecoupe::TD_BrannvikDkCrossCut, 0.5f, 9, w},
      {T_TypeDecoupe::TD_PatchBlocHD, 0.5f, 3, w},
      // Fingers: n becomes 1, 2, 2, 2, 3, 4 for 1 to 6 seams.
      {T_TypeDecoupe::TD_PatchDoigtsBG, 0.9f, 1, w * 0.9f},
      {T_TypeDecoupe::TD_PatchDoigtsBD, 0.9f, 3, w * 0.9f * 0.9f},
      {T_TypeDecoupe::TD_PatchDoigtsHG, 0.9f, 4, w * 0.9f * 0.9f},
      {T_TypeDecoupe::TD_PatchDoigtsHD, 0.9f, 5, w * 0.9f * 0.9f * 0.9f},
      {T_TypeDecoupe::TD_PatchDoigtsHD, 0.9f, 6, w * 0.9f * 0.9f * 0.9f * 0.9f},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(static_cast<int>(c.genre) * 100 + c.n);
    T_BlocScriptDecoupe b;
    b.f_typeDecoupe = c.genre;
    b.f_panelWidthEvolution = c.evolution;
    // The block keeps its default width of 1.37, the same value as w in the table.
    EXPECT_FLOAT_EQ(b.GetLargeurEvolutivePanneau(c.n), c.attendu);
  }
}

TEST(T_BlocScriptDecoupe, CustomGuidesAreOrderedSoThatTheyDoNotCross) {
  // A kite: |S1 E1| = 1, and corners 2 and 3 farther apart.
  const t_polygone_2d coins({{0, 0}, {1, 0}, {3, 3}, {0, 2}, {5, 5}});
  struct Cas {
    // Guide 1 runs from corner d1 to f1 and guide 2 from d2 to f2; the expected array lists the
    // two starts and then the two ends.
    int d1, d2, f1, f2;
    int attendu[4];
  };
  // When the chord between the starts crosses the chord between the ends, the shorter guide has
  // its start and end swapped. In the first row guide 1 becomes 1 to 0, so the chords are
  // (1,0)-(3,3) and (0,0)-(0,2), which no longer cross.
  const Cas cas[] = {
      // S1 S2 = (0,0)-(3,3) crosses E1 E2 = (1,0)-(0,2); |S2 E2|^2 = 10 > 1: guide 1 turned.
      {0, 2, 1, 3, {1, 2, 0, 3}},
      // S1 S2 = (3,3)-(0,0), E1 E2 = (0,2)-(1,0); |S2 E2|^2 = 1, |S1 E1|^2 = 10: guide 2 turned.
      {2, 0, 3, 1, {2, 1, 3, 0}},
      // Start chord (0,0)-(1,0) and end chord (0,2)-(3,3) do not cross.
      {0, 1, 3, 2, {0, 1, 3, 2}},
  };
  for (const Cas& c : cas) {
    T_BlocScriptDecoupe b;
    b.f_indiceCoinDepart1 = c.d1;
    b.f_indiceCoinDepart2 = c.d2;
    b.f_indiceCoinFin1 = c.f1;
    b.f_indiceCoinFin2 = c.f2;
    b.CheckCroisementScriptCustom(coins);
    EXPECT_EQ((std::vector<int>{b.f_indiceCoinDepart1, b.f_indiceCoinDepart2, b.f_indiceCoinFin1,
                                b.f_indiceCoinFin2}),
              (std::vector<int>(c.attendu, c.attendu + 4)));
  }
  T_BlocScriptDecoupe hors;
  // The polygon has five points, so index 9 must raise an error instead of reading outside it.
  hors.f_indiceCoinFin2 = 9;
  EXPECT_THROW(hors.CheckCroisementScriptCustom(coins), std::out_of_range);
}

// ---- The script

std::unique_ptr<T_BlocScriptDecoupe> bloc(T_TypeDecoupe p_genre) {
  // A full block with another kind, handed over as a unique_ptr because Ajouter takes ownership.
  auto b = std::make_unique<T_BlocScriptDecoupe>(blocComplet());
  b->f_typeDecoupe = p_genre;
  return b;
}

T_ScriptDecoupe troisBlocs() {
  // Three different kinds make the order recognisable after a removal or a round trip.
  T_ScriptDecoupe s;
  s.Ajouter(bloc(T_TypeDecoupe::TD_RadialBG));
  s.Ajouter(bloc(T_TypeDecoupe::TD_CrossCut));
  s.Ajouter(bloc(T_TypeDecoupe::TD_ShapeCurveScript));
  return s;
}

std::string ecrire(const T_ScriptDecoupe& s) {
  std::ostringstream o(std::ios::binary);
  s.ecrire_sur_stream(o, tag(kActuelle));
  return o.str();
}

TEST(T_ScriptDecoupe, ListOperations) {
  T_ScriptDecoupe s = troisBlocs();
  // Kept to compare addresses with the copy and to name the block to remove; it must not be
  // followed once that block has been removed.
  const T_BlocScriptDecoupe* milieu = s.GetBloc(1);
  // An index outside the list is ignored on removal and gives a null pointer from GetBloc, without
  // an exception in either case.
  s.Supprimer(5);
  s.Supprimer(-1);
  EXPECT_EQ(s.Count(), 3);
  EXPECT_EQ(s.GetBloc(3), nullptr);
  EXPECT_EQ(s.GetBloc(-1), nullptr);
  // Removal by pointer goes by address, so a block that is not in the list changes nothing.
  T_BlocScriptDecoupe etranger;
  s.Supprimer(&etranger);
  EXPECT_EQ(s.Count(), 3);

  const T_ScriptDecoupe copie(s);
  ASSERT_EQ(copie.Count(), 3);
  // A different address with equal bytes shows that the copy owns its own blocks; it still has
  // three after the source is emptied further down.
  EXPECT_NE(copie.GetBloc(1), milieu);
  EXPECT_EQ(ecrire(copie), ecrire(s));

  s.Supprimer(milieu);
  ASSERT_EQ(s.Count(), 2);
  // The list closes up after a removal, so the former third block is now at index 1.
  EXPECT_EQ(s.GetBloc(1)->f_typeDecoupe, T_TypeDecoupe::TD_ShapeCurveScript);
  s.Supprimer(0);
  EXPECT_EQ(s.GetBloc(0)->f_typeDecoupe, T_TypeDecoupe::TD_ShapeCurveScript);
  s.Vider();
  EXPECT_EQ(s.Count(), 0);
  EXPECT_EQ(copie.Count(), 3);
  EXPECT_THROW(s.Ajouter(nullptr), std::invalid_argument);
}

TEST(T_ScriptDecoupe, RoundTripsAndReadsEmptyForNoBlocks) {
  const std::string octets = ecrire(troisBlocs());
  std::istringstream in(octets);
  const auto lu = T_ScriptDecoupe::LoadFromStream(in, tag(kActuelle));
  ASSERT_EQ(lu->Count(), 3);
  EXPECT_EQ(lu->GetBloc(2)->f_typeDecoupe, T_TypeDecoupe::TD_ShapeCurveScript);
  EXPECT_EQ(ecrire(*lu), octets);
  EXPECT_EQ(in.tellg(), static_cast<std::streamoff>(octets.size()));

  // A zero or negative count means an empty script and not an error. The smallest 32-bit value is
  // included because it cannot be negated.
  for (std::int32_t n : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
    std::string o;
    ecrireEntier(o, n);
    std::istringstream vide(o + "rest");
    EXPECT_EQ(T_ScriptDecoupe::LoadFromStream(vide, tag(kActuelle))->Count(), 0);
    // Just the 4-byte count is consumed, and the bytes that follow are left for the next reader.
    EXPECT_EQ(vide.tellg(), 4);
  }
}

TEST(T_ScriptDecoupe, CutOrOvercountedRecordsAreRefused) {
  const std::string octets = ecrire(troisBlocs());
  // Cut at every length inside each row kind: the error names a byte within
  // what was there, and the stream goes back to the record's start.
  for (std::size_t n = 0; n < octets.size(); n += (n < 600 ? 1 : 97)) {
    std::istringstream in(octets.substr(0, n));
    try {
      (void)T_ScriptDecoupe::LoadFromStream(in, tag(kActuelle));
      ADD_FAILURE() << "a record cut at " << n << " was read";
    } catch (const ErreurScriptDecoupe& e) {
      EXPECT_LE(e.position, static_cast<std::int64_t>(n));
      // A position of 0 also shows that the failure state was cleared, because tellg gives -1
      // while it is set.
      EXPECT_EQ(in.tellg(), 0) << n;
    }
  }
  // Counts beyond the bytes left: blocks, then string-sail names.
  std::string compte;
  // Announces 1000 blocks in front of the bytes of three; substr(4) drops the true count.
  ecrireEntier(compte, 1000);
  std::istringstream trop(compte + octets.substr(4));
  EXPECT_THROW(T_ScriptDecoupe::LoadFromStream(trop, tag(kActuelle)), ErreurScriptDecoupe);
  T_BlocScriptDecoupe b;
  b.f_listeScriptStringSailsUsed = {"x"};
  std::string noms = ecrire(b);
  // The record ends with the 4-byte name count and its single 256-byte name, so the count lies 260
  // bytes before the end.
  const std::size_t compteNoms = noms.size() - 256 - 4;
  std::string grand;
  // The largest 32-bit count: times 256 bytes per name it no longer fits in 32 bits, so the check
  // against the bytes left has to hold for such a size too.
  ecrireEntier(grand, 0x7fffffff);
  noms.replace(compteNoms, 4, grand);
  std::istringstream in(noms);
  try {
    (void)T_BlocScriptDecoupe::LoadFromStream(in, tag(kActuelle));
    ADD_FAILURE() << "an overcounted name list was read";
  } catch (const ErreurScriptDecoupe& e) {
    // The text must name the field at fault, not merely report that the data ran out.
    EXPECT_NE(std::string(e.what()).find("string-sail script count"), std::string::npos) << e.what();
  }
  // The bytes are a complete record and the tag has the right length, so the letters in the tag
  // alone cause the refusal.
  std::istringstream pasDate(octets);
  EXPECT_THROW(T_ScriptDecoupe::LoadFromStream(pasDate, tag("2o1o2o24")), ErreurScriptDecoupe);
  // The layout lays a seam end at each division of an edge: more than a
  // sail holds is refused, the bound itself read.
  for (const std::int32_t n : {kNbDivisionsEdgeMax + 1, 2000000000, kNbDivisionsEdgeMax}) {
    T_BlocScriptDecoupe d;
    d.f_nombreDivisionEdge = n;
    // The writer puts out the count without objecting; the limit is applied when the record is
    // read.
    std::istringstream divisions(ecrire(d));
    if (n == kNbDivisionsEdgeMax) {
      EXPECT_EQ(T_BlocScriptDecoupe::LoadFromStream(divisions, tag(kActuelle))->f_nombreDivisionEdge, n);
      continue;
    }
    try {
      (void)T_BlocScriptDecoupe::LoadFromStream(divisions, tag(kActuelle));
      ADD_FAILURE() << n << " edge divisions were read";
    } catch (const ErreurScriptDecoupe& e) {
      EXPECT_NE(std::string(e.what()).find("a sail holds"), std::string::npos) << e.what();
      // As with a cut record, the stream is back at the start after the refusal.
      EXPECT_EQ(divisions.tellg(), 0);
    }
  }
}

TEST(t_reference_decoupe, CopiesAreDeep) {
  T_BlocScriptDecoupe b;
  t_reference_decoupe r;
  EXPECT_TRUE(r.f_nouveauBloc);
  EXPECT_FALSE(r.f_initialisee);
  r.f_polygone.Ajouter({1, 2});
  r.f_PolygoneFanProjete.Ajouter({3, 4});
  // The block is referred to by address and not owned: the copy must point at the same b, while
  // the polygons are duplicated.
  r.f_blocScriptCorresp = &b;
  t_reference_decoupe c = r;
  // Emptying the source after the copy would show any storage the two still shared.
  r.f_polygone.vider();
  EXPECT_EQ(c.f_polygone.Count(), 1);
  EXPECT_EQ(c.f_PolygoneFanProjete.Count(), 1);
  EXPECT_EQ(c.f_blocScriptCorresp, &b);
  EXPECT_FLOAT_EQ(t_correction_decoupe{}.f_decallage, 0.0f);
}

}  // namespace qb_decoupe_test
