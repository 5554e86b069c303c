#include "panels/list/qb_ListeLaizes.h"
#include "panels/tests/CourbesEssai.h"
#include "panels/tests/PanelsTestSupport.h"

#include <gtest/gtest.h>

#include "platform/tests/QtTestSupport.h"
#include "platform/tests/TestSupport.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <pugixml.hpp>

#include <algorithm>
#include <map>

namespace {

std::unique_ptr<t_ImageBase_canvas> carre(float x0, float cote, const std::string& nom = "") {
  auto p = std::make_unique<t_ImageBase_canvas>(
      panneauPolylignes({{x0, 0}, {x0 + cote, 0}, {x0 + cote, cote}, {x0, cote}, {x0, 0}}));
  p->Setidentificateur(nom);
  return p;
}

// The pixel box of the lines drawn from index `de` for `nb` lines.
TRect boite(const std::vector<t_canevasEnregistreur::t_trait>& t, std::size_t de, std::size_t nb) {
  TRect b{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
  for (std::size_t i = de; i < de + nb; ++i)
    for (TPoint p : {t[i].de, t[i].a}) {
      b.Left = std::min(b.Left, p.X);
      b.Top = std::min(b.Top, p.Y);
      b.Right = std::max(b.Right, p.X);
      b.Bottom = std::max(b.Bottom, p.Y);
    }
  return b;
}

TEST(qb_ListeLaizesMetafichierTest, ThreeSquaresFillATwoByTwoGridColumnByColumn) {
  t_ListeImageBaseCanvas l;
  for (int i = 0; i < 3; ++i) l.ajoute(carre(20.0f * i, 10));
  t_canevasEnregistreur c;
  l.dessinerDansMetaFile(c, 1000, 1000, "English", true, true, false, false, false, 2, 9);
  EXPECT_EQ(c.Pen.Width, 2);
  EXPECT_EQ(c.Font.Size, 9);
  ASSERT_EQ(c.textes.size(), 3u);
  // Last panel first: top-left, then below it, then the top of the second column.
  EXPECT_EQ(c.textes[0].texte, "[3]");
  EXPECT_EQ(c.textes[0].position, (TPoint{0, 0}));
  EXPECT_EQ(c.textes[1].texte, "[2]");
  EXPECT_EQ(c.textes[1].position, (TPoint{0, 500}));
  EXPECT_EQ(c.textes[2].texte, "[1]");
  EXPECT_EQ(c.textes[2].position, (TPoint{500, 0}));
  ASSERT_EQ(c.traits.size(), 12u);
  const TRect cellules[] = {{0, 0, 500, 500}, {0, 500, 500, 1000}, {500, 0, 1000, 500}};
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const TRect b = boite(c.traits, 4 * k, 4);
    // Centred in its cell, inside the label bands of 12 pixels.
    EXPECT_GE(b.Left, cellules[k].Left);
    EXPECT_GE(b.Top, cellules[k].Top + 12);
    EXPECT_LE(b.Right, cellules[k].Right);
    EXPECT_LE(b.Bottom, cellules[k].Bottom - 12);
    EXPECT_NEAR((b.Left + b.Right) / 2.0, (cellules[k].Left + cellules[k].Right) / 2.0, 1.0);
    EXPECT_NEAR((b.Top + b.Bottom) / 2.0, (cellules[k].Top + cellules[k].Bottom) / 2.0, 1.0);
  }

  // In list order, with names and sizes.
  l.get_laize(0).Setidentificateur("A");
  c.traits.clear();
  c.textes.clear();
  l.dessinerDansMetaFile(c, 1000, 1000, "francais", true, true, true, true, false, 1, 8);
  ASSERT_EQ(c.textes.size(), 3u);
  EXPECT_EQ(c.textes[0].texte, "A [1]  (L x H = 10.000  x  10.000)");
  EXPECT_EQ(c.textes[0].position, (TPoint{0, 0}));
  EXPECT_EQ(c.textes[2].texte, "[3]  (L x H = 10.000  x  10.000)");
}

TEST(qb_ListeLaizesMetafichierTest, OneFramingOrOneScaleForAll) {
  t_ListeImageBaseCanvas l;
  l.ajoute(carre(0, 10, "A"));
  l.ajoute(carre(20, 5));
  t_canevasEnregistreur c;
  l.dessinerDansMetaFile(c, 600, 300, "English", false, true, true, true, false, 1, 8);
  ASSERT_EQ(c.textes.size(), 2u);
  // One framing of both: the small square half as wide as the large one.
  const TRect a = boite(c.traits, 0, 4), b = boite(c.traits, 4, 4);
  EXPECT_NEAR(b.Right - b.Left, (a.Right - a.Left) / 2.0, 1.0);
  EXPECT_GT(b.Left, a.Right);
  // Labels centred on the outline's barycentre (the recorder's text is 6 x 12 per character).
  const std::string& t = c.textes[0].texte;
  EXPECT_EQ(t, "A [1]  (W x H = 10.000  x  10.000)");
  EXPECT_NEAR(c.textes[0].position.X + 3.0 * t.size(), (a.Left + a.Right) / 2.0, 1.5);
  EXPECT_NEAR(c.textes[0].position.Y + 6.0, (a.Top + a.Bottom) / 2.0, 1.5);

  // Separated: each fills its cell, unless one scale is kept.
  for (bool unEchelle : {false, true}) {
    SCOPED_TRACE(unEchelle);
    c.traits.clear();
    c.textes.clear();
    l.dessinerDansMetaFile(c, 600, 300, "English", true, false, false, true, unEchelle, 1, 8);
    const TRect g = boite(c.traits, 0, 4), p = boite(c.traits, 4, 4);
    if (unEchelle)
      EXPECT_NEAR(p.Right - p.Left, (g.Right - g.Left) / 2.0, 1.0);
    else
      EXPECT_NEAR(p.Right - p.Left, g.Right - g.Left, 1.0);
  }
}

TEST(qb_ListeLaizesMetafichierTest, EmptyListsAndFlatOutlines) {
  t_ListeImageBaseCanvas vide;
  t_canevasEnregistreur c;
  vide.dessinerDansMetaFile(c, 100, 100, "English", true, true, true, false, true, 1, 8);
  EXPECT_TRUE(c.traits.empty() && c.textes.empty());

  // An outline of no height counts as square in the grid search.
  t_ListeImageBaseCanvas plat;
  plat.ajoute(std::make_unique<t_ImageBase_canvas>(panneauPolylignes({{0, 0}, {10, 0}, {0, 0}})));
  plat.ajoute(carre(0, 10));
  for (bool unEchelle : {false, true}) {
    SCOPED_TRACE(unEchelle);
    c.textes.clear();
    plat.dessinerDansMetaFile(c, 200, 100, "English", true, true, true, false, unEchelle, 1, 8);
    ASSERT_EQ(c.textes.size(), 2u);
    EXPECT_EQ(c.textes[1].position.X, 100) << "one row of two columns";
  }
  EXPECT_EQ(c.textes[0].position, (TPoint{0, 0}));
}

TEST(qb_ListeLaizesMetafichierTest, ThePictureFileReadsAndRendersBack) {
  demarrerApplicationQt();
  testsupport::TempFolder dossier;
  const auto fichier = dossier.path() / "liste.svg";
  t_ListeImageBaseCanvas l;
  for (int i = 0; i < 3; ++i) l.ajoute(carre(20.0f * i, 10));
  l.dessinerDansMetaFile(fichier, 1000, 1000, "English", true, true, false, false, false, 3, 8);

  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(fichier.c_str()));
  // The labels' text positions: x at the cell's left, y below the cell's top.
  std::map<std::string, std::pair<double, double>> labels;
  for (const pugi::xpath_node& t : doc.select_nodes("//*[local-name()='text']"))
    labels[t.node().child_value()] = {t.node().attribute("x").as_double(), t.node().attribute("y").as_double()};
  ASSERT_EQ(labels.size(), 3u) << testsupport::readAll(fichier);
  EXPECT_NEAR(labels["[3]"].first, 0, 1);
  EXPECT_LT(labels["[3]"].second, 200);
  EXPECT_NEAR(labels["[2]"].first, 0, 1);
  EXPECT_GT(labels["[2]"].second, 500);
  EXPECT_NEAR(labels["[1]"].first, 500, 1);
  EXPECT_LT(labels["[1]"].second, 200);

  QSvgRenderer rendu(QString::fromStdString(fichier.string()));
  ASSERT_TRUE(rendu.isValid());
  QImage image(1000, 1000, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    rendu.render(&p);
  }
  // Each square's left edge crosses its cell's middle row; the bottom-right cell stays empty.
  const auto sombres = [&](int x0, int y0) {
    int n = 0;
    for (int x = x0; x < x0 + 500; ++x) n += qGray(image.pixel(x, y0 + 250)) < 128;
    return n;
  };
  EXPECT_GE(sombres(0, 0), 4) << "two edges of three pixels";
  EXPECT_GE(sombres(0, 500), 4);
  EXPECT_GE(sombres(500, 0), 4);
  EXPECT_EQ(sombres(500, 500), 0);
}

}  // namespace

// Cells lower than two text lines once framed their panel with a negative
// height (drawn mirrored, out of its cell) or none at all (NaN pixels).
TEST(qb_ListeLaizesMetafichierTest, LowCellsKeepTheirPanelsInside) {
  t_ListeImageBaseCanvas l;
  for (int i = 0; i < 25; ++i) l.ajoute(carre(20.0f * i, 10));
  for (const int cote : {100, 120}) {  // cells of 20 and 24 pixels, labels of 12
    SCOPED_TRACE(cote);
    t_canevasEnregistreur c;
    l.dessinerDansMetaFile(c, cote, cote, "English", true, true, false, false, false, 1, 8);
    ASSERT_EQ(c.traits.size(), 100u);
    const double cellule = cote / 5.0;
    for (std::size_t k = 0; k < 25; ++k) {
      const TRect b = boite(c.traits, 4 * k, 4);
      EXPECT_LE(b.Left, b.Right) << k;
      EXPECT_LE(b.Top, b.Bottom) << k;
      // Within one cell of the grid.
      EXPECT_EQ(static_cast<int>(b.Top / cellule), static_cast<int>((b.Bottom - 1) / cellule)) << k;
      EXPECT_GE(b.Top, 0) << k;
      EXPECT_LE(b.Bottom, cote) << k;
    }
  }
  // A picture without width or height has nothing to draw.
  for (const auto& [w, h] : {std::pair{0, 100}, std::pair{100, 0}}) {
    t_canevasEnregistreur c;
    l.dessinerDansMetaFile(c, w, h, "English", true, true, false, false, false, 1, 8);
    EXPECT_TRUE(c.traits.empty() && c.textes.empty());
  }
}
