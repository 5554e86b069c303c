/*
 * Checks the frames of a panel list, how it gives up its panels, and its printed page. Most
 * printing checks use a printer that records strokes and texts in memory, so that positions can be
 * compared exactly. The last test prints to a real PDF and extracts its text with pdftotext, and
 * is skipped without that tool. The same two panels serve throughout, and the expected sizes and
 * totals follow from them.
 */
#include "geometry/text/TextTools.h"
#include "panels/qt/PrinterPdf.h"
#include "panels/list/qb_ListeLaizes.h"
#include "panels/tests/CourbesEssai.h"
#include "panels/tests/PanelsTestSupport.h"
#include "platform/drawing/Printer.h"
#include "platform/system/Shell.h"
#include "platform/tests/QtTestSupport.h"
#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>

namespace {

// The page size is fixed and the canvas is a public member, so a test can read what was drawn and
// clear it between two printings.
class t_imprimante final : public TPrinter {
 public:
  t_canevasEnregistreur canevas;
  TCanvas& Canvas() override { return canevas; }
  int PageWidth() const override { return 1000; }
  int PageHeight() const override { return 1400; }
};

std::unique_ptr<t_ImageBase_canvas> rectangle(float x0, float L, float H, const std::string& nom = "") {
  auto p = std::make_unique<t_ImageBase_canvas>(panneauPolylignes({{x0, 0}, {x0 + L, 0}, {x0 + L, H}, {x0, H}, {x0, 0}}));
  p->Setidentificateur(nom);
  return p;
}

// Panels of areas 1.5 and 2.25.
void deuxPanneaux(t_ListeImageBaseCanvas& l) {
  // The areas are 1.5 x 1 and 1.5 x 1.5, in total the 3.75 expected in the printed texts. The
  // second panel starts at 2, which leaves a gap of 0.5 after the first.
  l.ajoute(rectangle(0, 1.5f, 1, "P1"));
  l.ajoute(rectangle(2, 1.5f, 1.5f, "P2"));
}

TEST(qb_ListeLaizesImpressionTest, FramesAreTheUnionOfThePanels) {
  t_ListeImageBaseCanvas l;
  // An empty list must give a frame of zeros, not the extreme values a search for minimum and
  // maximum might start from.
  const t_cadre vide = l.cadre();
  EXPECT_EQ(vide.largeur, 0);
  EXPECT_EQ(vide.MaxX, 0);
  deuxPanneaux(l);
  const t_cadre c = l.cadre();
  EXPECT_FLOAT_EQ(c.minX, 0);
  // The frame spans the gap between the panels: from 0 to 2 + 1.5 = 3.5.
  EXPECT_FLOAT_EQ(c.MaxX, 3.5f);
  EXPECT_FLOAT_EQ(c.MaxY, 1.5f);
  EXPECT_FLOAT_EQ(c.largeur, 3.5f);
  EXPECT_FLOAT_EQ(c.hauteur, 1.5f);
  // Panels placed at the sail's origin without turn: the same frame.
  const t_cadre v = l.cadreContourDansRepVoile();
  EXPECT_FLOAT_EQ(v.largeur, 3.5f);
  EXPECT_FLOAT_EQ(v.hauteur, 1.5f);
}

TEST(qb_ListeLaizesImpressionTest, EmptyingKeepsOrFreesThePanels) {
  t_ListeImageBaseCanvas l;
  deuxPanneaux(l);
  // This enters the first panel a second time, making three entries for two panels, so releasing
  // entry by entry would free one of them twice.
  l.ajouteEncore(0);
  // The address is kept to show that the same object is handed back, not a copy of it.
  const t_ImageBase_canvas* premier = &l.get_laize(0);
  auto rendus = l.vider_sans_detruire();
  EXPECT_EQ(l.Count(), 0);
  ASSERT_EQ(rendus.size(), 2u) << "a panel entered twice comes back once";
  EXPECT_EQ(rendus[0].get(), premier);
  EXPECT_EQ(rendus[1]->identificateur(), "P2");

  for (auto& p : rendus) l.ajoute(std::move(p));
  l.ajouteEncore(1);
  l.vider_en_detruisant();  // the sanitizer catches a double free or a leak
  EXPECT_EQ(l.Count(), 0);
}

TEST(qb_ListeLaizesImpressionTest, PrintingDrawsBoxesInformationAndPanels) {
  t_imprimante imprimante;
  ScopedPrinter installee(imprimante);
  // With these values the drawing box runs from y = 2 x 10 + 20 = 40 to 640, and the information
  // box from 650 to 750, one gap a below it.
  const int a = 10, h1 = 20, h2 = 600, h3 = 100, L1 = 900, L2 = 950, m = 5;

  t_ListeImageBaseCanvas vide;
  vide.imprimer(a, h1, h2, h3, L1, L2, m, true, true, "English");
  EXPECT_TRUE(imprimante.canevas.traits.empty() && imprimante.canevas.textes.empty()) << "an empty list prints nothing";

  t_ListeImageBaseCanvas l;
  deuxPanneaux(l);
  // The panels alone, for comparison.
  l.imprimer(a, h1, h2, h3, L1, L2, m, false, false, "English");
  // This is a copy, because the recorded strokes are cleared before each of the printings that
  // follow.
  const auto panneaux = imprimante.canevas.traits;
  ASSERT_EQ(panneaux.size(), 8u) << "four edges per outline";
  EXPECT_TRUE(imprimante.canevas.textes.empty());
  // One scale: both panels are 1.5 wide, so they print equally wide.
  EXPECT_EQ(panneaux[0].a.X - panneaux[0].de.X, panneaux[4].a.X - panneaux[4].de.X);

  struct Cas {
    const char* langue;
    const char* surface;
    const char* longueur;
  };
  // The languages are given in another case than above, and both must be recognised. The total is
  // the sum 1.5 + 2.25 in either language.
  for (const Cas& c : {Cas{"english", "Total surface ~ 3.75", "Developped length ~ "},
                       Cas{"Francais", "Surface totale ~ 3.75", "Longueur developpée ~ "}}) {
    SCOPED_TRACE(c.langue);
    imprimante.canevas.traits.clear();
    imprimante.canevas.textes.clear();
    l.imprimer(a, h1, h2, h3, L1, L2, m, true, true, c.langue);
    const auto& traits = imprimante.canevas.traits;
    // The two boxes add four strokes each and are drawn first, so the panels' own strokes start at
    // index 8, where they must lie exactly as without boxes.
    ASSERT_EQ(traits.size(), 8u + panneaux.size());
    // The drawing box from its top-left corner, right first; then the information box.
    EXPECT_EQ(traits[0].de, (TPoint{a, 2 * a + h1}));
    EXPECT_EQ(traits[0].a, (TPoint{a + L1, 2 * a + h1}));
    EXPECT_EQ(traits[1].a, (TPoint{a + L1, 2 * a + h1 + h2}));
    EXPECT_EQ(traits[2].a, (TPoint{a, 2 * a + h1 + h2}));
    EXPECT_EQ(traits[3].a, (TPoint{a, 2 * a + h1}));
    EXPECT_EQ(traits[4].de, (TPoint{a, 3 * a + h1 + h2}));
    EXPECT_EQ(traits[5].a, (TPoint{a + L1, 3 * a + h1 + h2 + h3}));
    EXPECT_EQ(traits[8].de, panneaux[0].de);

    const auto& textes = imprimante.canevas.textes;
    ASSERT_EQ(textes.size(), 4u);
    const int y0 = 3 * a + h1 + h2 + m, dy = 13;  // 1.1 x 12, rounded
    EXPECT_EQ(textes[0].position, (TPoint{a + m, y0}));
    // The date and time change with each run, so only their form is compared.
    EXPECT_TRUE(std::regex_match(textes[0].texte, std::regex(R"(Kov2000 \d\d/\d\d/\d{4} - \d\d:\d\d:\d\d)")))
        << textes[0].texte;
    EXPECT_EQ(textes[1].position, (TPoint{a + m, y0 + dy}));
    // The line under the date shows the name of the first panel in the list.
    EXPECT_EQ(textes[1].texte, "P1");
    EXPECT_EQ(textes[2].position, (TPoint{L2 - a, y0}));
    EXPECT_EQ(textes[2].texte, c.surface);
    EXPECT_EQ(textes[3].position, (TPoint{L2 - a, y0 + dy}));
    // The length comes from the list itself, so this checks the label and the two decimals, not
    // the value.
    EXPECT_EQ(textes[3].texte, c.longueur + formaterReelFixe(l.Ldev(), 2));
  }
}

TEST(qb_ListeLaizesImpressionTest, APrintedPdfPageReadsTheTotal) {
  if (!std::filesystem::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is missing";
  // The Qt application has to exist before the PDF printer is used.
  demarrerApplicationQt();
  testsupport::TempFolder dossier;
  const std::filesystem::path pdf = dossier.path() / "liste.pdf";
  {
    // The printer lives in an inner scope, so the document is ended and the printer destroyed
    // before pdftotext opens the file.
    TPrinterPdf imprimante(pdf, 300);
    ScopedPrinter installee(imprimante);
    t_ListeImageBaseCanvas l;
    deuxPanneaux(l);
    // The layout is derived from the real page size, so the boxes fit whatever the resolution
    // gives.
    const int L = imprimante.PageWidth();
    const int H = imprimante.PageHeight();
    l.imprimer(50, 100, H / 2, H / 5, L - 100, L / 2, 20, true, true, "English");
    imprimante.EndDoc();
  }
  const std::filesystem::path texte = dossier.path() / "liste.txt";
  auto enfant = ChildProcess::start("/usr/bin/pdftotext", {pdf.string(), texte.string()});
  ASSERT_TRUE(enfant.has_value());
  ASSERT_TRUE(enfant->waitFor(std::chrono::seconds(60)));
  // The total can be found only if it was written to the PDF as text and not as drawn shapes.
  EXPECT_NE(testsupport::readAll(texte).find("Total surface ~ 3.75"), std::string::npos) << testsupport::readAll(texte);
}

}  // namespace
