/*
 * Writes small panel lists, built in memory in metres, to a file in a temporary folder and checks
 * the text that the ISO, HPGL, UC, XY, GCode and KOV writers produce. The helpers at the top build
 * paths, panels and export settings, and the fixture names the output file and reads it back.
 * Successive writes within a test go to the same file name, so a result must be read before the
 * next write replaces it. The first tests compare exact texts and number formats; later ones cover
 * crosses, curves, panel selection and UC layer breaks. KOV files are parsed by a strict reader of
 * their own, and HPGL, UC and XY files also go back through the list's readers. The failure test
 * checks that a refused write leaves no file.
 */
#include "panels/list/qb_ListeLaizes.h"
#include "geometry/vectors/VectorMath.h"
#include "panels/tests/CourbesEssai.h"
#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cctype>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Points = std::vector<t_vect2>;
using Lignes = std::vector<std::string>;

// The lines of a text cut at each LF, a CR before it dropped.
Lignes lignes(const std::string& t) {
  // A line end at the very end of the text adds no empty last line, and an empty text gives an
  // empty list, so L.back() is the last written line.
  Lignes r;
  std::string l;
  std::istringstream in(t);
  while (std::getline(in, l)) {
    // Only one CR is dropped, so the same expected lines serve for CR LF and LF files; tests of
    // the line ends themselves compare the raw text.
    if (!l.empty() && l.back() == '\r') l.pop_back();
    r.push_back(l);
  }
  return r;
}

// The layer name decides where the UC writer puts its breaks, so the UC tests depend on it; left
// out, the path has the empty name.
std::unique_ptr<t_bezier> chemin(const Points& p, const std::string& layer = "") {
  auto b = segments(p);
  b->SetLayerIdent(layer);
  return b;
}

// A point mark: one straight element whose ends coincide.
std::unique_ptr<t_bezier> marque(const t_vect2& P, const std::string& layer = "") { return chemin({P, P}, layer); }

// Gives a panel with an outline only. Callers add cuts and traces through the pointer before
// moving the panel into a list. The name matters where a refusal has to quote it.
std::unique_ptr<t_ImageBase_canvas> panneau(const Points& contour, const std::string& nom = "") {
  auto p = std::make_unique<t_ImageBase_canvas>(panneauPolylignes(contour));
  p->Setidentificateur(nom);
  return p;
}

// The rectangle x0 .. x0 + w, y0 .. y0 + h, from its lower left corner.
Points rectangle(float x0, float y0, float w, float h) {
  // The fifth point repeats the first, so the outline is already closed and the writers add no
  // stroke of their own: it comes out as five points in XY.
  return {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}, {x0, y0}};
}

// With both factors at 1 a metre comes out as 1000 file units, that is, millimetres. The three
// tools differ so that a tool line in the output tells which kind of path follows.
t_config_export facteurs(float kx, float ky) {
  t_config_export c;
  c.indiceFacteurExport = 5;
  c.coeffExpX = kx;
  c.coeffExpY = ky;
  c.outilContour = 1;
  c.outilDecoupe = 2;
  c.outilTrace = 3;
  // Z values and crosses stay off unless a test turns them on; the expected lines of most tests
  // have neither.
  c.IntegrerCoordZNulle = false;
  c.PointsDeMarquagesTransformesEnCroix = false;
  return c;
}

// A single panel: one straight outline element (0, 0) to
// (0.1, 0.25).
t_ListeImageBaseCanvas listeExemple() {
  t_ListeImageBaseCanvas l;
  // The outline is left open on purpose: HPGL, XY and UC then draw one more stroke back to (0, 0),
  // while ISO ends at (100, 250).
  l.ajoute(panneau({{0, 0}, {0.1f, 0.25f}}));
  return l;
}

// Both members default to the same name, so a write followed by lu() needs no argument. lu() gives
// the bytes with their line ends, which the exact comparisons rely on.
struct qb_ListeLaizesEcritureTest : testsupport::WithTempFolder {
  std::string fichier(const std::string& nom = "sortie.txt") const { return (dir / nom).string(); }
  std::string lu(const std::string& nom = "sortie.txt") const { return testsupport::readAll(dir / nom); }
};

// ---------------------------------------------------------------------------
// Small files line for line

TEST_F(qb_ListeLaizesEcritureTest, ExamplesOfEachWriterComeOutLineForLine) {
  t_ListeImageBaseCanvas l = listeExemple();
  t_config_export c = facteurs(1, 1);
  c.outilContour = 1;

  // The path's start is written twice, before and after the tool line D1, so the tool is chosen
  // with the head already in place. HPGL does the same around SP1.
  l.EcrireISO(fichier(), false, c, 0);
  EXPECT_EQ(lu(), "%(KOV2000)\r\nN1G71\r\nN2G0X0.0Y0.0\r\nN3D1\r\nN4G0X0.0Y0.0\r\nN5G1X100.0Y250.0\r\nN6M2\r\n");
  // The flag selects Linux line ends. In ISO it also ends each line with a star and adds an empty
  // line at the end of the file; HPGL, XY and UC change their line ends only.
  l.EcrireISO(fichier(), true, c, 0);
  EXPECT_EQ(lu(), "%(KOV2000)*\nN1G71*\nN2G0X0.0Y0.0*\nN3D1*\nN4G0X0.0Y0.0*\nN5G1X100.0Y250.0*\nN6M2*\n\n");

  // The last argument selects the panel, and -1 writes them all.
  l.EcrirePLT(fichier(), false, c, 0, -1);
  EXPECT_EQ(lu(), "PU0,0;\r\nSP1;\r\nPU0,0;\r\nPD100,250;\r\nPD0,0;\r\n");
  l.EcrirePLT(fichier(), true, c, 0, -1);
  EXPECT_EQ(lu(), "PU0,0;\nSP1;\nPU0,0;\nPD100,250;\nPD0,0;\n");

  l.EcrireXY(fichier(), false, c, 0);
  EXPECT_EQ(lu(), "0.000 0.000\r\n100.000 250.000\r\n0.000 0.000\r\n");
  l.EcrireXY(fichier(), true, c, 0);
  EXPECT_EQ(lu(), "0.000 0.000\n100.000 250.000\n0.000 0.000\n");

  // The first acut comes before pendown and so only moves to the start. An empty description
  // leaves no comment line; the next call shows where a given one goes.
  l.EcrireUC(fichier(), false, c, 0, -1, "", false, false);
  EXPECT_EQ(lu(), "start_plot\r\n0 0 acut\r\n0 pendown\r\n100 250 acut\r\n0 0 acut\r\n0 penup\r\nend_plot\r\n");
  l.EcrireUC(fichier(), true, c, 0, -1, "sail 12", false, false);
  EXPECT_EQ(lu(), "start_plot\n/* sail 12 */\n0 0 acut\n0 pendown\n100 250 acut\n0 0 acut\n0 penup\nend_plot\n");
}

TEST_F(qb_ListeLaizesEcritureTest, GCodeWritesHexadecimalFromTheFramesLowerLeftCorner) {
  // A trace from the frame's corner to 1 m right of it and 0.5 m above.
  t_ListeImageBaseCanvas l;
  // The frame's corner (2, 3) is subtracted from each point, so the trace's end (3, 3.5) becomes
  // 1000 and 500 mm, written X3E8 and Y1F4. A zero is written with two digits, 00.
  auto p = panneau(rectangle(2, 3, 1, 0.5f));
  p->traces_internes()->ajouter_element(chemin({{2, 3}, {3, 3.5f}}));
  l.ajoute(std::move(p));
  t_config_export c = facteurs(1, 1);
  c.outilTrace = 12;
  c.IntegrerCoordZNulle = false;
  l.EcrireGCode(fichier(), false, c, 0, -1, "not written");
  const Lignes L = lignes(lu());
  const Lignes debut(L.begin(), L.begin() + 8);
  EXPECT_EQ(debut, (Lignes{"ZX", "ZY", "PR 0", "M1 X00 Y00", "PR 12", "M1 X00 Y00", "M1 X3E8 Y1F4", "PR 0"}));
  EXPECT_EQ(lu().find("not written"), std::string::npos);
  // The cuts' kind has no path; the outline follows with tool 1.
  EXPECT_EQ(L[8], "PR 0");
  // L[7] to L[9] are three PR 0 lines in a row: the kind without a path still leaves its line
  // between the end of the traces and the start of the outline.
  EXPECT_EQ(L[9], "PR 0");
  EXPECT_EQ(L[10], "M1 X00 Y00");
  EXPECT_EQ(L[11], "PR 1");
  EXPECT_EQ(L.back(), "PR 0");

  c.IntegrerCoordZNulle = true;
  l.EcrireGCode(fichier(), true, c, 0, -1, "");
  const std::string t = lu();
  // With Z on, a ZZ line joins the head and each move ends in Z00. The 13 characters compared are
  // three lines of four and the P of the first PR, so nothing may stand between them.
  EXPECT_EQ(t.substr(0, 13), "ZX*\nZY*\nZZ*\nP");
  EXPECT_NE(t.find("M1 X3E8 Y1F4 Z00*\n"), std::string::npos);
  EXPECT_NE(t.find("PR 12*\n"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Numbers

TEST_F(qb_ListeLaizesEcritureTest, NumbersRoundHalvesAwayFromZeroAndMachineCodesToEven) {
  // Exact binary halves: 1000 / 32 = 31.25, 1000 / 16 = 62.5, 1000 / 128
  // = 7.8125.
  struct Cas {
    const char* nom;
    float x, y;
    std::function<void(const t_ListeImageBaseCanvas&, const std::string&)> ecrire;
    std::string attendu;  // in the file
  };
  // The lambdas of the cases hold these settings by reference, so they must be declared before the
  // table and outlive the loop over it.
  const t_config_export c = facteurs(1, 1);
  // The negative y tells halves away from zero from halves rounded up: -31.25 has to give -31.3,
  // where rounding up would give -31.2. In GCode the y is itself the frame's lower edge and so
  // comes out as 00.
  const std::vector<Cas> cas = {
      {"ISO one decimal", 1 / 32.0f, -1 / 32.0f,
       [&](const auto& l, const std::string& f) { l.EcrireISO(f, false, c, 0); }, "G1X31.3Y-31.3\r\n"},
      {"HPGL whole", 1 / 16.0f, -1 / 16.0f, [&](const auto& l, const std::string& f) { l.EcrirePLT(f, false, c, 0, -1); },
       "PD63,-63;\r\n"},
      {"UC whole", 1 / 16.0f, -1 / 16.0f,
       [&](const auto& l, const std::string& f) { l.EcrireUC(f, false, c, 0, -1, "", false, false); },
       "63 -63 acut\r\n"},
      {"XY three decimals", 1 / 128.0f, -1 / 128.0f,
       [&](const auto& l, const std::string& f) { l.EcrireXY(f, false, c, 0); }, "7.813 -7.813\r\n"},
      // From the corner (0, -1/16): 62.5 goes to 62 (3E); 0 is "00".
      {"GCode to even", 1 / 16.0f, -1 / 16.0f,
       [&](const auto& l, const std::string& f) { l.EcrireGCode(f, false, c, 0, -1, ""); }, "M1 X3E Y00\r\n"},
  };
  // Each case gets a fresh list with one outline from (0, 0) to its point. The expected text is
  // looked for anywhere in the file, as only the formatting of that point matters here.
  for (const Cas& k : cas) {
    t_ListeImageBaseCanvas l;
    l.ajoute(panneau({{0, 0}, {k.x, k.y}}));
    k.ecrire(l, fichier());
    EXPECT_NE(lu().find(k.attendu), std::string::npos) << k.nom << "\n" << lu();
  }
}

TEST_F(qb_ListeLaizesEcritureTest, GCodeWritesNegativesAsSixteenDigitTwosComplement) {
  // An offset moves the trace left of the frame's corner.
  t_ListeImageBaseCanvas l;
  auto p = panneau(rectangle(0, 0, 1, 1));
  p->traces_internes()->ajouter_element(chemin({{0, 0}, {1, 1}}));
  l.ajoute(std::move(p));
  t_config_export c = facteurs(1, 1);
  // The frame's corner is taken from the panel without the offsets, so the trace can fall left of
  // it: its start is at -1 mm, all sixteen digits F, and 16 mm, hex 10. Its end at 1000 mm goes to
  // 999 and 1016, hex 3E7 and 3F8.
  c.offsetTraceX = -0.001f;
  c.offsetTraceY = 0.016f;
  c.offsetContourX = 0.255f;
  l.EcrireGCode(fichier(), false, c, 0, -1, "");
  const std::string t = lu();
  EXPECT_NE(t.find("M1 XFFFFFFFFFFFFFFFF Y10\r\n"), std::string::npos) << t;
  EXPECT_NE(t.find("M1 X3E7 Y3F8\r\n"), std::string::npos) << t;
  // The outline's own offset: 255 is FF.
  EXPECT_NE(t.find("M1 XFF Y00\r\n"), std::string::npos) << t;
}

TEST_F(qb_ListeLaizesEcritureTest, ExportFactorsScaleEveryWriter) {
  t_ListeImageBaseCanvas l = listeExemple();
  // The factors differ per axis so that swapping them would show: 100 mm times 2 is 200 and 250 mm
  // times 0.5 is 125. In GCode these are C8 and 7D.
  const t_config_export c = facteurs(2, 0.5f);
  l.EcrireISO(fichier(), false, c, 0);
  EXPECT_NE(lu().find("N5G1X200.0Y125.0\r\n"), std::string::npos);
  l.EcrirePLT(fichier(), false, c, 0, -1);
  EXPECT_NE(lu().find("PD200,125;"), std::string::npos);
  l.EcrireXY(fichier(), false, c, 0);
  EXPECT_NE(lu().find("200.000 125.000"), std::string::npos);
  l.EcrireUC(fichier(), false, c, 0, -1, "", false, false);
  EXPECT_NE(lu().find("200 125 acut"), std::string::npos);
  l.EcrireGCode(fichier(), false, c, 0, -1, "");
  EXPECT_NE(lu().find("M1 XC8 Y7D"), std::string::npos);
}

// ---------------------------------------------------------------------------
// ISO

// Two panels, each an outline, one cut and one trace.
t_ListeImageBaseCanvas deuxPanneaux() {
  t_ListeImageBaseCanvas l;
  for (int i = 0; i < 2; ++i) {
    // The panels stand at x 0 and x 2, a metre apart, so a coordinate such as 2200 tells which
    // panel a line belongs to.
    const float x0 = 2.0f * static_cast<float>(i);
    auto p = panneau(rectangle(x0, 0, 1, 1), "P" + std::to_string(i));
    // The cut and the trace get layer names while the outline keeps the empty one; the breaks
    // expected in the UC order test follow from this.
    p->decoupes_internes()->ajouter_element(chemin({{x0 + 0.2f, 0.2f}, {x0 + 0.8f, 0.2f}}, "cut"));
    p->traces_internes()->ajouter_element(chemin({{x0 + 0.2f, 0.5f}, {x0 + 0.8f, 0.5f}}, "pen"));
    l.ajoute(std::move(p));
  }
  return l;
}

TEST_F(qb_ListeLaizesEcritureTest, IsoNumbersEveryLineButTheSeparatorsAndPutsZOnMovesOnly) {
  t_ListeImageBaseCanvas l = deuxPanneaux();
  t_config_export c = facteurs(1, 1);
  c.IntegrerCoordZNulle = true;
  l.EcrireISO(fichier(), false, c, 0);
  const Lignes L = lignes(lu());
  ASSERT_GE(L.size(), 3u);
  EXPECT_EQ(L[0], "%(KOV2000)");
  int n = 0;
  int separateurs = 0;
  std::vector<std::string> outils;
  // Starts at 1 because the program name on the first line has no number.
  for (std::size_t i = 1; i < L.size(); ++i) {
    if (L[i] == ":") {
      ++separateurs;
      continue;
    }
    // The count moves on for numbered lines only, so the numbering must run on unbroken over the
    // separator between two panels.
    const std::string numero = "N" + std::to_string(++n);
    ASSERT_EQ(L[i].substr(0, numero.size()), numero) << L[i];
    const std::string reste = L[i].substr(numero.size());
    // G71, the tool lines and M2 match neither prefix. Comparing the two booleans checks both
    // ways: a move without Z0.0 fails, and so does Z0.0 on another line.
    const bool mouvement = reste.starts_with("G0X") || reste.starts_with("G1X");
    EXPECT_EQ(reste.ends_with("Z0.0"), mouvement) << L[i];
    if (reste.starts_with("D")) outils.push_back(reste);
  }
  // Two panels have one separator: it stands between panels and not after the last.
  EXPECT_EQ(separateurs, 1);
  EXPECT_EQ(L.back(), "N" + std::to_string(n) + "M2");
  // Traces, cuts, outline per panel.
  EXPECT_EQ(outils, (std::vector<std::string>{"D3", "D2", "D1", "D3", "D2", "D1"}));
  // The separator comes right after the first panel's outline.
  const std::string t = lu();
  // N1 is G71; the trace and the cut take four lines each (start, tool, start, stroke), N2 to N9;
  // the outline takes three lines and four strokes, N10 to N16. N17 is then the start of the
  // second panel's trace at (2.2, 0.5).
  EXPECT_NE(t.find("N16G1X0.0Y0.0Z0.0\r\n:\r\nN17G0X2200.0Y500.0Z0.0\r\n"), std::string::npos) << t;
}

TEST_F(qb_ListeLaizesEcritureTest, EmptyListWritesEachFormatsEmptyFile) {
  t_ListeImageBaseCanvas l;
  const t_config_export c = facteurs(1, 1);
  l.EcrireISO(fichier(), false, c, 0);
  EXPECT_EQ(lu(), "%(KOV2000)\r\nN1G71\r\nN2M2\r\n");
  // HPGL and XY have no head or end lines, so a list without panels gives a file that is there but
  // holds nothing.
  l.EcrirePLT(fichier(), false, c, 0, -1);
  EXPECT_EQ(lu(), "");
  EXPECT_TRUE(std::filesystem::exists(fichier()));
  l.EcrireXY(fichier(), false, c, 0);
  EXPECT_EQ(lu(), "");
  l.EcrireUC(fichier(), false, c, 0, -1, "vide", false, false);
  EXPECT_EQ(lu(), "start_plot\r\n/* vide */\r\nend_plot\r\n");
  l.EcrireGCode(fichier(), false, c, 0, -1, "");
  EXPECT_EQ(lu(), "ZX\r\nZY\r\n");
  // The five empty lines, the count and the closing block are the frame that LecteurKOV expects
  // around the panels.
  l.EcrireKOV(fichier(), c, 0);
  EXPECT_EQ(lu(), "\r\n\r\n\r\n\r\n\r\nNBLAIZES\r\n0\r\n\r\n\r\nPLACEMENT\r\nNBSUPPORT\r\n0\r\n");
}

// ---------------------------------------------------------------------------
// Crosses

// The line without an ISO line number.
std::string sansNumero(const std::string& s) {
  // Turns "N12G1X0.0" into "G1X0.0" and leaves a line without a leading N as it is. It takes the N
  // off other words as well, so it suits the machine formats and not the KOV labels.
  std::size_t i = 0;
  if (s.starts_with("N")) {
    // The cast below is needed because isdigit takes the value of an unsigned char, and a plain
    // char above 127 may be negative.
    i = 1;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
  }
  return s.substr(i);
}

// The lines hold the block as consecutive lines (line numbers aside).
bool contientBloc(const Lignes& L, const Lignes& bloc) {
  // The sum on the left keeps the unsigned comparison right when the block is longer than the
  // file: the loop does not run and the result is false. An empty block is found at once.
  for (std::size_t i = 0; i + bloc.size() <= L.size(); ++i) {
    bool ok = true;
    for (std::size_t j = 0; j < bloc.size() && ok; ++j) ok = sansNumero(L[i + j]) == bloc[j];
    if (ok) return true;
  }
  return false;
}

TEST_F(qb_ListeLaizesEcritureTest, MarksBecomeCrossesPerWriterAndKindOfPath) {
  // A panel 1 x 0.5 (m = 0.5: threshold 0.000025, automatic half-size
  // 0.0025) with a mark at (0.5, 0.2) on a trace or a cut; for the outline
  // a second panel whose outline is that mark.
  using Ecrire = std::function<void(const t_ListeImageBaseCanvas&, const t_config_export&, const std::string&)>;
  // One row per writer and kind of path; a block is the full run of lines from the mark's start to
  // the line after it, so one stroke too many or too few fails.
  struct Cas {
    const char* nom;
    int genre;  // 1 outline, 2 cut, 3 trace
    bool croix;
    float taille;
    Ecrire ecrire;
    Lignes bloc;  // from the mark's last start line on
  };
  const Ecrire iso = [](const auto& l, const auto& c, const std::string& f) { l.EcrireISO(f, false, c, 0); };
  const Ecrire plt = [](const auto& l, const auto& c, const std::string& f) { l.EcrirePLT(f, false, c, 0, -1); };
  const Ecrire uc = [](const auto& l, const auto& c, const std::string& f) {
    l.EcrireUC(f, false, c, 0, -1, "", false, false);
  };
  const Ecrire gcode = [](const auto& l, const auto& c, const std::string& f) {
    l.EcrireGCode(f, false, c, 0, -1, "");
  };
  const Ecrire xy = [](const auto& l, const auto& c, const std::string& f) { l.EcrireXY(f, false, c, 0); };
  // A cross is one stroke with the pen down: right, all the way left, back to the middle, up, then
  // down. The automatic half-size 0.0025 is 2.5 mm, hence 502.5 and 497.5 in ISO. A given size is
  // halved: 0.004 gives 2 mm in HPGL and GCode, and 4 gives 2000 mm in ISO, from 500 to 2500 and
  // -1500. An outline becomes a cross in GCode only.
  const std::vector<Cas> cas = {
      {"ISO trace, automatic size", 3, true, 0, iso,
       {"G0X500.0Y200.0", "G1X502.5Y200.0", "G1X497.5Y200.0", "G1X500.0Y200.0", "G1X500.0Y202.5", "G1X500.0Y197.5",
        "G0X0.0Y0.0"}},
      {"ISO cut, TailleCroix 4: 2 panel units each way", 2, true, 4, iso,
       {"G0X500.0Y200.0", "G1X2500.0Y200.0", "G1X-1500.0Y200.0", "G1X500.0Y200.0", "G1X500.0Y2200.0",
        "G1X500.0Y-1800.0", "G0X0.0Y0.0"}},
      {"ISO outline stays a point", 1, true, 0, iso, {"G0X500.0Y200.0", "G1X500.0Y200.0", "M2"}},
      {"ISO trace without crosses", 3, false, 0, iso, {"G0X500.0Y200.0", "G1X500.0Y200.0", "G0X0.0Y0.0"}},
      {"HPGL trace", 3, true, 0.004f, plt,
       {"PU500,200;", "PD502,200;", "PD498,200;", "PD500,200;", "PD500,202;", "PD500,198;", "PU0,0;"}},
      {"HPGL outline stays a point", 1, true, 0.004f, plt, {"SP1;", "PU500,200;", "PD500,200;"}},
      // UC rounds the half-size to a whole file unit (halves to even), at
      // least 1, and adds it after scaling.
      {"UC trace, automatic size: 1", 3, true, 0, uc,
       {"1 pendown", "501 200 acut", "499 200 acut", "500 200 acut", "500 201 acut", "500 199 acut", "1 penup"}},
      {"UC cut, TailleCroix 4: 2 file units", 2, true, 4, uc,
       {"0 pendown", "502 200 acut", "498 200 acut", "500 200 acut", "500 202 acut", "500 198 acut", "0 penup"}},
      {"UC trace, TailleCroix 5: 2.5 goes to 2", 3, true, 5, uc,
       {"1 pendown", "502 200 acut", "498 200 acut", "500 200 acut", "500 202 acut", "500 198 acut", "1 penup"}},
      {"UC outline stays a point", 1, true, 0, uc, {"0 pendown", "500 200 acut", "0 penup"}},
      {"GCode outline", 1, true, 0.004f, gcode,
       {"PR 1", "M1 X1F4 YC8", "M1 X1F6 YC8", "M1 X1F2 YC8", "M1 X1F4 YC8", "M1 X1F4 YCA", "M1 X1F4 YC6", "PR 0"}},
      {"GCode trace", 3, true, 0.004f, gcode,
       {"PR 3", "M1 X1F4 YC8", "M1 X1F6 YC8", "M1 X1F2 YC8", "M1 X1F4 YC8", "M1 X1F4 YCA", "M1 X1F4 YC6", "PR 0"}},
      {"GCode without crosses", 1, false, 0.004f, gcode, {"PR 1", "M1 X1F4 YC8", "M1 X1F4 YC8", "PR 0"}},
      {"XY never", 3, true, 4, xy, {"500.000 200.000", "500.000 200.000", "", "0.000 0.000"}},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    t_ListeImageBaseCanvas l;
    auto p = panneau(rectangle(0, 0, 1, 0.5f));
    if (k.genre == 3) p->traces_internes()->ajouter_element(marque({0.5f, 0.2f}));
    if (k.genre == 2) p->decoupes_internes()->ajouter_element(marque({0.5f, 0.2f}));
    l.ajoute(std::move(p));
    // A mark that is a whole outline needs a panel of its own. It is the last one, so its lines
    // end the program and the ISO block can finish with M2.
    if (k.genre == 1) l.ajoute(panneau({{0.5f, 0.2f}, {0.5f, 0.2f}}));
    t_config_export c = facteurs(1, 1);
    c.PointsDeMarquagesTransformesEnCroix = k.croix;
    c.TailleCroix = k.taille;
    k.ecrire(l, c, fichier());
    EXPECT_TRUE(contientBloc(lignes(lu()), k.bloc)) << lu();
  }
}

// This holds for points within a longer path. A mark keeps its one stroke of no length, as the
// blocks without crosses in the test above show.
TEST_F(qb_ListeLaizesEcritureTest, PointsThatRoundToTheOneBeforeAreNotWritten) {
  // A trace whose second point lies 0.2 mm from its first: in whole
  // millimetres it draws nothing and, written, would read back as a path
  // of its own.
  t_ListeImageBaseCanvas l;
  auto p = panneau(rectangle(0, 0, 1, 0.5f));
  // 200.2 rounds to 200, the x of the start, so the expected block goes from the start straight to
  // 600.
  p->traces_internes()->ajouter_element(chemin({{0.2f, 0.2f}, {0.2002f, 0.2f}, {0.6f, 0.2f}}));
  l.ajoute(std::move(p));
  const t_config_export c = facteurs(1, 1);
  l.EcrirePLT(fichier(), false, c, 0, -1);
  EXPECT_TRUE(contientBloc(lignes(lu()), {"SP3;", "PU200,200;", "PD600,200;", "PU0,0;"})) << lu();
  l.EcrireUC(fichier(), false, c, 0, -1, "", false, false);
  EXPECT_TRUE(contientBloc(lignes(lu()), {"200 200 acut", "1 pendown", "600 200 acut", "1 penup"})) << lu();
  // XY keeps three decimals: 0.2 mm is drawn there, a tenth of a micrometre is not.
  t_ListeImageBaseCanvas m;
  auto q = panneau(rectangle(0, 0, 1, 0.5f));
  // 200.0001 is still 200.000 with three decimals, so the middle point is dropped in XY as well.
  q->traces_internes()->ajouter_element(chemin({{0.2f, 0.2f}, {0.2f, 0.2000001f}, {0.6f, 0.2f}}));
  m.ajoute(std::move(q));
  m.EcrireXY(fichier(), false, c, 0);
  EXPECT_TRUE(contientBloc(lignes(lu()), {"200.000 200.000", "600.000 200.000", ""})) << lu();
}

// ---------------------------------------------------------------------------
// Curves

TEST_F(qb_ListeLaizesEcritureTest, CurvedElementsGiveTheirSamplesLessTheSpikes) {
  t_ListeImageBaseCanvas l;
  auto p = panneau(rectangle(0, 0, 1, 1));
  auto b = std::make_unique<t_bezier>();
  auto e = std::make_unique<t_element_bezier>();
  // The two inner points have the same height, so the curve is symmetric about x 0.5.
  e->SetPoint(0, {0, 0});
  e->SetPoint(1, {0.3f, 0.5f});
  e->SetPoint(2, {0.7f, 0.5f});
  e->SetPoint(3, {1, 0});
  b->ajoute(std::move(e));
  p->traces_internes()->ajouter_element(std::move(b));
  l.ajoute(std::move(p));
  const t_config_export c = facteurs(1, 1);
  // No angle limit: all 101 samples, the start once.
  l.EcrireXY(fichier(), false, c, 0);
  Lignes L = lignes(lu());
  // The trace comes first with 101 points, then the empty line, then the five points of the
  // rectangle; the indices below rely on that order.
  ASSERT_EQ(L.size(), 101u + 1u + 5u);  // the empty line between the two paths
  EXPECT_EQ(L[0], "0.000 0.000");
  // Sample 50 is the curve's middle, t = 0.5: x = 0.375 * 0.3 + 0.375 * 0.7 + 0.125 = 0.5 and y =
  // 0.375 * 0.5 + 0.375 * 0.5 = 0.375, in millimetres 500 and 375.
  EXPECT_EQ(L[50], "500.000 375.000");
  EXPECT_EQ(L[100], "1000.000 0.000");
  // A limit above every turn keeps fewer samples, still ending at P3.
  l.EcrirePLT(fichier(), false, c, 10, -1);
  L = lignes(lu());
  int pd = 0;
  std::string dernier;
  // The first three lines are the start, the pen and the start again. The run of PD lines ends at
  // the PU of the outline, so only the trace's strokes are counted.
  for (std::size_t i = 3; i < L.size() && L[i].starts_with("PD"); ++i) {
    ++pd;
    dernier = L[i];
  }
  EXPECT_GT(pd, 0);
  // All samples would give 100 strokes after the start, so fewer than 100 shows that the angle
  // limit has dropped some.
  EXPECT_LT(pd, 100);
  EXPECT_EQ(dernier, "PD1000,0;");
}

// ---------------------------------------------------------------------------
// Panel selection

TEST_F(qb_ListeLaizesEcritureTest, IndexSelectsOnePanelOrNone) {
  t_ListeImageBaseCanvas l = deuxPanneaux();
  const t_config_export c = facteurs(1, 1);
  l.EcrirePLT(fichier(), false, c, 0, 1);
  std::string t = lu();
  // Panel 0's outline starts at PU0,0; and panel 1's at PU2000,0;. Having only the second shows
  // that nothing of panel 0 was written.
  EXPECT_EQ(t.find("PU0,0;"), std::string::npos);
  EXPECT_NE(t.find("PU2000,0;"), std::string::npos);
  // Index 2 is one past the last panel. No panel matches, and the result is the file of an empty
  // list and not an error.
  l.EcrirePLT(fichier(), false, c, 0, 2);
  EXPECT_EQ(lu(), "");
  // A negative index other than -1 does not mean every panel: -3 selects none, leaving the head
  // and the end line.
  l.EcrireUC(fichier(), false, c, 0, -3, "", false, false);
  EXPECT_EQ(lu(), "start_plot\r\nend_plot\r\n");
  l.EcrireGCode(fichier(), false, c, 0, 5, "");
  EXPECT_EQ(lu(), "ZX\r\nZY\r\n");
}

TEST_F(qb_ListeLaizesEcritureTest, GCodeOfOnePanelPutsItsFrameAtTheOrigin) {
  t_ListeImageBaseCanvas l;
  // The panels start at x 1, 4 and 7, all at y 2, so the corner of the list's frame differs from
  // panel 2's own.
  for (int i = 0; i < 3; ++i) l.ajoute(panneau(rectangle(3.0f * float(i) + 1, 2, 1, 1)));
  const t_config_export c = facteurs(1, 1);
  l.EcrireGCode(fichier(), false, c, 0, 2, "");
  Lignes L = lignes(lu());
  // Panel 2 starts at (7, 2), its frame's corner.
  ASSERT_GE(L.size(), 10u);
  EXPECT_EQ(L[5], "M1 X00 Y00");
  EXPECT_EQ(L[6], "PR 1");
  EXPECT_EQ(L[8], "M1 X3E8 Y00");
  // All panels: the list's corner is (1, 2), so panel 2 starts at 6000.
  l.EcrireGCode(fichier(), false, c, 0, -1, "");
  // With every panel written, one frame serves them all: 7 - 1 = 6 m is 6000 mm, hex 1770.
  EXPECT_NE(lu().find("M1 X1770 Y00\r\nPR 1\r\n"), std::string::npos);
}

TEST_F(qb_ListeLaizesEcritureTest, XyOfTwoPanelsIsOneUnbrokenList) {
  t_ListeImageBaseCanvas l;
  // Outlines of a few millimetres keep the expected text short. The change of panel is marked by
  // the same empty line that parts two paths of one panel, and none follows the last path.
  l.ajoute(panneau({{0, 0}, {0.001f, 0}}));
  l.ajoute(panneau({{0, 0.002f}, {0.003f, 0.002f}}));
  l.EcrireXY(fichier(), false, facteurs(1, 1), 0);
  // Each open outline closed back to its start.
  EXPECT_EQ(lu(), "0.000 0.000\r\n1.000 0.000\r\n0.000 0.000\r\n\r\n0.000 2.000\r\n3.000 2.000\r\n0.000 2.000\r\n");
}

// ---------------------------------------------------------------------------
// UC

TEST_F(qb_ListeLaizesEcritureTest, UcOrderPensAndLayerBreaks) {
  struct Cas {
    const char* nom;
    // Traces are drawn with pen 1, cuts and outlines with pen 0, and inverser swaps the two.
    // coupesDabord does more than move the cuts: each panel then goes cuts, outline, traces, so
    // the second panel's cut follows a trace on "pen" and gets a break.
    bool inverser, coupesDabord;
    Lignes attendu;  // pen lines and breaks, in file order
  };
  // Per panel: trace on "pen", cut on "cut", outline on "". So a break
  // comes where the layer changes from a named one.
  const std::vector<Cas> cas = {
      {"traces, cuts, outline",
       false,
       false,
       {"1 pendown", "break", "0 pendown", "break", "0 pendown", "1 pendown", "break", "0 pendown", "break",
        "0 pendown"}},
      {"inverted pens", true, false,
       {"0 pendown", "break", "1 pendown", "break", "1 pendown", "0 pendown", "break", "1 pendown", "break",
        "1 pendown"}},
      {"cuts first", false, true,
       {"0 pendown", "break", "0 pendown", "1 pendown", "break", "0 pendown", "break", "0 pendown", "1 pendown"}},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    t_ListeImageBaseCanvas l = deuxPanneaux();
    l.EcrireUC(fichier(), false, facteurs(1, 1), 0, -1, "", k.inverser, k.coupesDabord);
    const Lignes L = lignes(lu());
    Lignes vu;
    for (std::size_t i = 0; i < L.size(); ++i) {
      // A break is two lines, flush_plot and then Interrupt. It is noted as one entry so that the
      // expected list shows it among the pen lines.
      if (L[i] == "flush_plot") {
        // Makes sure that a line follows before the next check reads it.
        ASSERT_LT(i + 1, L.size());
        EXPECT_EQ(L[i + 1], "Interrupt");
        vu.push_back("break");
      }
      if (L[i].ends_with("pendown")) vu.push_back(L[i]);
    }
    EXPECT_EQ(vu, k.attendu) << lu();
  }
}

TEST_F(qb_ListeLaizesEcritureTest, UcLayerBreaksAcrossPanelsAndNeverBeforeTheFirstPath) {
  t_ListeImageBaseCanvas l;
  auto a = panneau(rectangle(0, 0, 1, 1));
  // The trace and the outline of the first panel share layer "A", so no break may come between
  // them; the only change of layer falls between the panels.
  a->contour()->SetLayerIdent("A");
  a->traces_internes()->ajouter_element(chemin({{0.1f, 0.1f}, {0.2f, 0.2f}}, "A"));
  l.ajoute(std::move(a));
  auto b = panneau(rectangle(2, 0, 1, 1));
  b->contour()->SetLayerIdent("B");
  l.ajoute(std::move(b));
  l.EcrireUC(fichier(), false, facteurs(1, 1), 0, -1, "", false, false);
  const Lignes L = lignes(lu());
  // Trace "A", outline "A", then outline "B" of the next panel.
  EXPECT_EQ(L[1], "100 100 acut");
  int breaks = 0;
  for (std::size_t i = 0; i < L.size(); ++i)
    if (L[i] == "flush_plot") {
      ++breaks;
      // After flush_plot and Interrupt comes the pen-up move to the next path's start, here the
      // corner of the second panel.
      EXPECT_EQ(L[i + 2], "2000 0 acut");
    }
  EXPECT_EQ(breaks, 1);
}

TEST_F(qb_ListeLaizesEcritureTest, UcDescriptionStaysOneCommentLine) {
  t_ListeImageBaseCanvas l;
  l.EcrireUC(fichier(), true, facteurs(1, 1), 0, -1, "a */ b\nc\r\nd**//", false, false);
  const Lignes L = lignes(lu());
  // Three lines are the head, the comment and the end: the line breaks in the description must not
  // have split it.
  ASSERT_EQ(L.size(), 3u);
  EXPECT_TRUE(L[1].starts_with("/* ")) << L[1];
  EXPECT_TRUE(L[1].ends_with(" */")) << L[1];
  // Cuts off the three characters at each end that were just checked, so that the search sees the
  // description alone.
  const std::string dedans = L[1].substr(3, L[1].size() - 6);
  EXPECT_EQ(dedans.find("*/"), std::string::npos) << dedans;
  // The end mark is split by a blank. The LF becomes one blank and the CR LF two, hence the double
  // blank before d.
  EXPECT_NE(dedans.find("a * / b c  d"), std::string::npos) << dedans;
}

// ---------------------------------------------------------------------------
// KOV

// What the panel editor reads of a KOV file: per panel the record number
// and its paths' elements (straight flag and control points).
struct KovElement {
  bool segment;
  std::vector<t_vect2> points;
};
using KovChemin = std::vector<KovElement>;
// The number starts at -1, which no record has, as records count from 0.
struct KovPanneau {
  int numero = -1;
  KovChemin contour;
  std::vector<KovChemin> decoupes, traces;
};

// Walks the lines with the cursor i and demands each label exactly, so a missing, extra or
// misplaced line stops it. lire does not reset the cursor: use a new reader for each text.
struct LecteurKOV {
  Lignes L;
  std::size_t i = 0;
  const std::string& suivante() {
    // Faults are thrown because gtest's ASSERT macros cannot be used in a function that returns a
    // value; the test catches them with ASSERT_NO_THROW.
    if (i >= L.size()) throw std::runtime_error("KOV file ends early");
    return L[i++];
  }
  void attendre(const std::string& s) {
    const std::string lu = suivante();
    if (lu != s) throw std::runtime_error("expected " + s + ", read " + lu);
  }
  int entier() { return std::stoi(suivante()); }
  // Reads one path from its element count on. Outlines, cuts and traces share this form, so lire
  // calls it for all three once their own labels are past.
  KovChemin chemin() {
    attendre("NBELEMENT");
    KovChemin c(static_cast<std::size_t>(entier()));
    for (std::size_t k = 0; k < c.size(); ++k) {
      // The byte B0 is the degree sign in Windows-1252; in UTF-8 it would be two bytes and the
      // label would not match.
      attendre("ELEMENT N\xB0");
      if (entier() != static_cast<int>(k)) throw std::runtime_error("element number");
      attendre("   SEGMENT?");
      // Only "   O" counts as straight; any other value is taken as a curve.
      c[k].segment = suivante() == "   O";
      attendre("   PRECISION");
      // The precision has to be there, but its value is not checked.
      suivante();
      // A straight element has all four points in the file too, so the same loop reads both sorts.
      for (int j = 0; j < 4; ++j) {
        attendre("   X" + std::to_string(j));
        // x is read before the Y label is expected, since the file puts each label on a line of
        // its own ahead of its value.
        const float x = std::stof(suivante());
        attendre("   Y" + std::to_string(j));
        c[k].points.push_back({x, std::stof(suivante())});
      }
    }
    return c;
  }
  std::vector<KovPanneau> lire(const std::string& texte) {
    L = lignes(texte);
    for (int k = 0; k < 5; ++k) attendre("");
    attendre("NBLAIZES");
    std::vector<KovPanneau> r(static_cast<std::size_t>(entier()));
    for (KovPanneau& p : r) {
      attendre("LAIZE N\xB0");
      p.numero = entier();
      attendre("CONTOUR");
      p.contour = chemin();
      attendre("DECOUPESINTERNES");
      attendre("NBDECOUPES");
      p.decoupes.resize(static_cast<std::size_t>(entier()));
      for (std::size_t k = 0; k < p.decoupes.size(); ++k) {
        attendre("DECOUPE N\xB0");
        // The path's own number is passed over here; only panel and element numbers are compared.
        entier();
        p.decoupes[k] = chemin();
      }
      attendre("TRACESINTERNES");
      attendre("NBTRACES");
      p.traces.resize(static_cast<std::size_t>(entier()));
      for (std::size_t k = 0; k < p.traces.size(); ++k) {
        attendre("TRACE N\xB0");
        entier();
        p.traces[k] = chemin();
      }
    }
    for (const char* s : {"", "", "PLACEMENT", "NBSUPPORT", "0"}) attendre(s);
    // Lines after the closing block are an error too, so the whole file is accounted for.
    if (i != L.size()) throw std::runtime_error("lines after the end");
    return r;
  }
};

void attendreChemin(const KovChemin& lu, const t_bezier& b) {
  // Keeps the indexing below in range. A failure leaves this function only; the caller goes on
  // with its next path.
  ASSERT_EQ(lu.size(), static_cast<std::size_t>(b.Count()));
  for (int k = 0; k < b.Count(); ++k) {
    EXPECT_EQ(lu[static_cast<std::size_t>(k)].segment, b.GET_element(k)->Segment());
    for (int j = 0; j < 4; ++j) {
      // The comparison allows a few units in the last place of a float, so the file has to hold
      // nearly the full precision of each coordinate.
      EXPECT_FLOAT_EQ(lu[static_cast<std::size_t>(k)].points[static_cast<std::size_t>(j)].x,
                      b.GET_element(k)->GetPoint(j).x);
      EXPECT_FLOAT_EQ(lu[static_cast<std::size_t>(k)].points[static_cast<std::size_t>(j)].y,
                      b.GET_element(k)->GetPoint(j).y);
    }
  }
}

TEST_F(qb_ListeLaizesEcritureTest, KovOfThreePanelsReadsBackRecordByRecordAndMarksThemKind9) {
  t_ListeImageBaseCanvas l = deuxPanneaux();
  auto p = panneau(rectangle(-5, -1, 0.5f, 0.25f));
  // A mark, one element of no length, and a path of two elements go with the simple lines, so
  // element counts other than four are read as well.
  p->traces_internes()->ajouter_element(marque({-4.8f, -0.9f}));
  p->traces_internes()->ajouter_element(chemin({{-4.9f, -0.95f}, {-4.6f, -0.8f}, {-4.55f, -0.9f}}));
  l.ajoute(std::move(p));
  // Shows that kind 9, checked after the write, was set by the writer and was not there before.
  for (int k = 0; k < 3; ++k) ASSERT_NE(l.get_laize(k).ftype(), 9);
  // The factors of 7 and the angle of 45 must leave no trace in the file: the points read back are
  // compared with the panels' own, unscaled.
  l.EcrireKOV(fichier(), facteurs(7, 7), 45);
  const std::string t = lu();
  // The head has several empty lines; ended by LF alone they would give two LF in a row.
  EXPECT_EQ(t.find("\n\n"), std::string::npos) << "CR LF throughout";
  LecteurKOV lecteur;
  std::vector<KovPanneau> r;
  ASSERT_NO_THROW(r = lecteur.lire(t)) << t;
  ASSERT_EQ(r.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const t_ImageBase_canvas& q = l.get_laize(k);
    EXPECT_EQ(r[static_cast<std::size_t>(k)].numero, k);
    EXPECT_EQ(q.ftype(), 9);
    attendreChemin(r[static_cast<std::size_t>(k)].contour, *q.contour());
    ASSERT_EQ(r[static_cast<std::size_t>(k)].decoupes.size(), static_cast<std::size_t>(q.decoupes_internes()->Count()));
    ASSERT_EQ(r[static_cast<std::size_t>(k)].traces.size(), static_cast<std::size_t>(q.traces_internes()->Count()));
    for (int j = 0; j < q.traces_internes()->Count(); ++j) {
      attendreChemin(r[static_cast<std::size_t>(k)].traces[static_cast<std::size_t>(j)],
                     *q.traces_internes()->GET_element(j));
    }
    for (int j = 0; j < q.decoupes_internes()->Count(); ++j) {
      attendreChemin(r[static_cast<std::size_t>(k)].decoupes[static_cast<std::size_t>(j)],
                     *q.decoupes_internes()->GET_element(j));
    }
  }
}

// ---------------------------------------------------------------------------
// Read back through the multi-panel readers

Points polygone(const t_bezier& b) {
  Points r;
  const t_polygone_2d& p = b.GetPolygone();
  for (int i = 0; i < p.Count(); ++i) r.push_back(p.GET_element(i));
  return r;
}

// The tolerance applies to each axis by itself, so the points may lie up to about 1.4 times tol
// apart along a diagonal.
bool proches(const t_vect2& a, const t_vect2& b, float tol) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

// Every point of each polyline lies on a point of the other.
bool memesPoints(const Points& a, const Points& b, float tol) {
  const auto dans = [&](const Points& x, const Points& y) {
    return std::all_of(x.begin(), x.end(), [&](const t_vect2& q) {
      return std::any_of(y.begin(), y.end(), [&](const t_vect2& r) { return proches(q, r, tol); });
    });
  };
  // Both directions are needed, as one alone would miss points added or lost. Order and repeated
  // points do not count, so a closed outline may be read from another starting corner.
  return dans(a, b) && dans(b, a);
}

// The same polyline, either way round.
bool memeLigne(const Points& a, Points b, float tol) {
  // Unlike memesPoints, this compares the points in order and in number; b is taken by value
  // because it is reversed for the second try.
  const auto egales = [&](const Points& x, const Points& y) {
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i)
      if (!proches(x[i], y[i], tol)) return false;
    return true;
  };
  if (egales(a, b)) return true;
  std::reverse(b.begin(), b.end());
  return egales(a, b);
}

std::vector<Points> lignesInternes(const t_ImageBase_canvas& p) {
  std::vector<Points> r;
  // Traces and cuts go into one list, so a line passes whichever of the two kinds the reader gave
  // it.
  for (const t_liste_bezier* l : {p.traces_internes(), p.decoupes_internes()})
    for (int k = 0; k < l->Count(); ++k) r.push_back(polygone(*l->GET_element(k)));
  return r;
}

void attendreMemesPanneaux(const t_ListeImageBaseCanvas& ecrite, const t_ListeImageBaseCanvas& lue, float tol) {
  ASSERT_EQ(lue.Count(), ecrite.Count());
  for (int i = 0; i < ecrite.Count(); ++i) {
    SCOPED_TRACE(i);
    const t_ImageBase_canvas& a = ecrite.get_laize(i);
    const t_ImageBase_canvas& b = lue.get_laize(i);
    // The panel must be in curve form before its outline and inner paths are taken below.
    ASSERT_TRUE(b.aCourbes());
    EXPECT_TRUE(memesPoints(polygone(*a.contour()), polygone(*b.contour()), tol));
    const std::vector<Points> la = lignesInternes(a);
    const std::vector<Points> lb = lignesInternes(b);
    // With equal counts, each written line is then looked for among all those read, since their
    // order may change.
    ASSERT_EQ(lb.size(), la.size());
    for (const Points& l : la) {
      EXPECT_TRUE(std::any_of(lb.begin(), lb.end(), [&](const Points& m) { return memeLigne(l, m, tol); }));
    }
  }
}

TEST_F(qb_ListeLaizesEcritureTest, HpglUcAndXyFilesReadBackThroughTheMultiPanelReaders) {
  // Two panels side by side, each with internal lines; file units are
  // millimetres, so whole units are within half a millimetre.
  t_ListeImageBaseCanvas l;
  auto a = panneau(rectangle(0, 0, 1, 0.5f), "A");
  a->decoupes_internes()->ajouter_element(chemin({{0.2f, 0.1f}, {0.8f, 0.1f}}));
  a->traces_internes()->ajouter_element(chemin({{0.2f, 0.3f}, {0.5f, 0.4f}, {0.8f, 0.3f}}));
  l.ajoute(std::move(a));
  auto b = panneau(rectangle(2, 0, 1.2f, 0.7f), "B");
  b->traces_internes()->ajouter_element(chemin({{2.1f, 0.2f}, {2.6f, 0.2f}}));
  l.ajoute(std::move(b));
  const t_config_export c = facteurs(1, 1);
  {
    SCOPED_TRACE("HPGL, outline pen given");
    l.EcrirePLT(fichier(), false, c, 0, -1);
    std::ifstream in(fichier(), std::ios::binary);
    t_ListeImageBaseCanvas lue;
    // Here the reader is told that pen 1 draws the outlines; the next block passes -1 and leaves
    // it to find them without that.
    lue.lireLaizes_pltNew(in, c.outilContour);
    attendreMemesPanneaux(l, lue, 0.0005f);
  }
  {
    SCOPED_TRACE("HPGL, Linux line ends, any pen");
    l.EcrirePLT(fichier(), true, c, 0, -1);
    std::ifstream in(fichier(), std::ios::binary);
    t_ListeImageBaseCanvas lue;
    lue.lireLaizes_pltNew(in, -1);
    attendreMemesPanneaux(l, lue, 0.0005f);
  }
  for (const bool coupesDabord : {false, true}) {
    SCOPED_TRACE(coupesDabord ? "UC, cuts first" : "UC");
    // The flag serves twice, for the line ends and for the order of paths, so the two rounds cover
    // both line ends as well.
    l.EcrireUC(fichier(), coupesDabord, c, 0, -1, "deux panneaux", false, coupesDabord);
    std::ifstream in(fichier(), std::ios::binary);
    t_ListeImageBaseCanvas lue;
    lue.LireLaizes_UC(in);
    attendreMemesPanneaux(l, lue, 0.0005f);
  }
  {
    // XY in millimetres both ways.
    SCOPED_TRACE("XY");
    t_ListeImageBaseCanvas seule;
    // With three decimals 1234.5 mm is written in full, so the tolerance is looser than this file
    // needs.
    seule.ajoute(panneau({{0, 0}, {1.2345f, 0}, {1.5f, 0.75f}, {0.25f, 0.8f}, {0, 0}}, "C"));
    seule.EcrireXY(fichier(), false, c, 0);
    std::ifstream in(fichier(), std::ios::binary);
    t_ListeImageBaseCanvas lue;
    lue.LireLaizes_XY(in);
    attendreMemesPanneaux(seule, lue, 0.0005f);
  }
}

TEST_F(qb_ListeLaizesEcritureTest, OpenOutlinesAreClosedSoThatTheirEndsJoinNothingOnReading) {
  // Two outlines left open, the second starting where the first ends; the
  // first retraces its last side. Written open, the reader would join both
  // into one path (one pen) or split the retraced run elsewhere.
  t_ListeImageBaseCanvas l;
  // The last point (0.5, 0.5) lies on the side just drawn from (1, 0.5) to (0, 0.5) and is also
  // the first point of the other outline.
  l.ajoute(panneau({{0, 0}, {1, 0}, {1, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}}, "A"));
  l.ajoute(panneau({{0.5f, 0.5f}, {0.5f, 1.5f}, {2, 1.5f}, {2, 0.6f}}, "B"));
  const t_config_export c = facteurs(1, 1);
  using Ecrire = std::function<void(const t_ListeImageBaseCanvas&, const std::string&)>;
  using Lire = std::function<void(t_ListeImageBaseCanvas&, std::istream&)>;
  const struct {
    const char* nom;
    Ecrire ecrire;
    Lire lire;
    std::string fermeture;  // the last drawn line of the first outline
    // In HPGL the start is a PU line, so only the closing stroke matches; UC and XY write the
    // start with the very same text, hence 2.
    long fois;              // how often the file holds it: at the start too but in HPGL
  } cas[] = {
      {"HPGL", [&](const auto& m, const std::string& f) { m.EcrirePLT(f, false, c, 0, -1); },
       [](auto& m, std::istream& in) { m.lireLaizes_pltNew(in, -1); }, "PD0,0;", 1},
      {"UC", [&](const auto& m, const std::string& f) { m.EcrireUC(f, false, c, 0, -1, "", false, false); },
       [](auto& m, std::istream& in) { m.LireLaizes_UC(in); }, "0 0 acut", 2},
      {"XY", [&](const auto& m, const std::string& f) { m.EcrireXY(f, false, c, 0); },
       [](auto& m, std::istream& in) { m.LireLaizes_XY(in); }, "0.000 0.000", 2},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.nom);
    k.ecrire(l, fichier());
    const Lignes ecrites = lignes(lu());
    // Closed once, by the one stroke back to the start.
    EXPECT_EQ(std::count(ecrites.begin(), ecrites.end(), k.fermeture), k.fois) << lu();
    std::ifstream in(fichier(), std::ios::binary);
    t_ListeImageBaseCanvas lue;
    k.lire(lue, in);
    ASSERT_EQ(lue.Count(), 2) << lu();
    // Each outline whole and closed, from whichever start the reading gives.
    for (int i = 0; i < 2; ++i) {
      const Points ecrit = polygone(*l.get_laize(i).contour());
      bool trouve = false;
      // Either panel read may hold the outline, as the order of the panels is not fixed.
      for (int j = 0; j < 2; ++j) {
        Points p = polygone(*lue.get_laize(j).contour());
        ASSERT_FALSE(p.empty());
        // Half a millimetre is the most that rounding to whole millimetres moves a coordinate on
        // one axis.
        EXPECT_LT(distance2d(p.front(), p.back()), 0.0005f);
        // Only the written points are looked for in the read outline and not the reverse, since
        // the read one also has the closing point.
        trouve = trouve || std::all_of(ecrit.begin(), ecrit.end(), [&](const t_vect2& q) {
                   return std::any_of(p.begin(), p.end(), [&](const t_vect2& r) { return distance2d(q, r) < 0.0005f; });
                 });
      }
      EXPECT_TRUE(trouve) << i;
    }
  }
}

// ---------------------------------------------------------------------------
// Failures

TEST_F(qb_ListeLaizesEcritureTest, FailuresThrowAndLeaveNoFile) {
  const t_config_export c = facteurs(1, 1);
  // A panel still in typed-point form.
  t_ListeImageBaseCanvas l;
  auto p = std::make_unique<t_ImageBase_canvas>();
  p->Ajoute(kTipeContour, kModeSimple, 0, 0);
  l.ajoute(std::move(p));
  // Kept because the KOV writer changes the kind of the panels it writes: a refused write has to
  // leave it as it was.
  const int genre = l.get_laize(0).ftype();
  EXPECT_THROW(l.EcrireISO(fichier(), false, c, 0), t_erreurFormeCourbe);
  EXPECT_THROW(l.EcrirePLT(fichier(), false, c, 0, -1), t_erreurFormeCourbe);
  EXPECT_THROW(l.EcrireXY(fichier(), false, c, 0), t_erreurFormeCourbe);
  EXPECT_THROW(l.EcrireUC(fichier(), false, c, 0, -1, "", false, false), t_erreurFormeCourbe);
  EXPECT_THROW(l.EcrireGCode(fichier(), false, c, 0, -1, ""), t_erreurFormeCourbe);
  EXPECT_THROW(l.EcrireKOV(fichier(), c, 0), t_erreurFormeCourbe);
  EXPECT_EQ(l.get_laize(0).ftype(), genre);
  // Checked once after the six refusals; a file left behind by any of them would still be there
  // under this name.
  EXPECT_FALSE(std::filesystem::exists(fichier()));
  // A folder that does not exist.
  const t_ListeImageBaseCanvas ex = listeExemple();
  const std::string absent = (dir / "absent" / "f.txt").string();
  EXPECT_THROW(ex.EcrireISO(absent, false, c, 0), std::runtime_error);
  EXPECT_THROW(ex.EcrireXY(absent, false, c, 0), std::runtime_error);
  // A coordinate beyond 64 bits in a machine program.
  t_config_export enorme = facteurs(1e30f, 1);
  // 0.1 m times 1000 times 1e30 is 1e32, far above the 64-bit limit of about 9.2e18, so it has no
  // hexadecimal form here.
  EXPECT_THROW(ex.EcrireGCode(fichier(), false, enorme, 0, -1, ""), std::invalid_argument);
  EXPECT_FALSE(std::filesystem::exists(fichier()));
  // An outline 0.3 mm long on another outline's vertex: in whole
  // millimetres it is a point there, which the next read takes for that
  // panel's mark. Three decimals hold it.
  t_ListeImageBaseCanvas courte;
  courte.ajoute(panneau(rectangle(0, 0, 1, 0.5f), "A"));
  // 0.3 mm rounds to 0, which leaves every point of this outline on the corner (0, 0) of panel A.
  courte.ajoute(panneau({{0, 0}, {0, 0.0003f}, {0, 0}}, "B"));
  const std::function<void()> entiers[] = {[&] { courte.EcrirePLT(fichier(), false, c, 0, -1); },
                                           [&] { courte.EcrireUC(fichier(), false, c, 0, -1, "", false, false); }};
  // A try block is used in place of EXPECT_THROW because the message is checked too: it has to
  // name the panel at fault.
  for (const auto& ecrire : entiers) {
    try {
      ecrire();
      ADD_FAILURE() << "written: " << lu();
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("Panel \"B\""), std::string::npos) << e.what();
    }
  }
  EXPECT_FALSE(std::filesystem::exists(fichier()));
  // The same list goes through in XY, where 0.300 keeps the outline apart from a point.
  courte.EcrireXY(fichier(), false, c, 0);
  EXPECT_TRUE(contientBloc(lignes(lu()), {"0.000 0.000", "0.000 0.300", "0.000 0.000"})) << lu();
}

TEST_F(qb_ListeLaizesEcritureTest, FilesAreWindows1252) {
  t_ListeImageBaseCanvas l;
  // The description comes in as UTF-8, where the accented letter is the two bytes C3 A9; in the
  // file it has to be the single byte E9.
  l.EcrireUC(fichier(), false, facteurs(1, 1), 0, -1, "voile \xC3\xA9t\xC3\xA9", false, false);
  EXPECT_NE(lu().find("/* voile \xE9t\xE9 */"), std::string::npos);
}

}  // namespace
