// The panel list drawn into a picture, in one framing or in a grid of cells.

#include "geometry/text/TextTools.h"
#include "panels/qt/CanvasQt.h"
#include "panels/view/kv_cadrage.h"
#include "panels/list/qb_ListeLaizes.h"
#include "platform/files/SafeSave.h"

#include <QBuffer>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace {

int R(double x) { return static_cast<int>(std::nearbyint(x)); }

// Rows and columns: every panel has a cell, no row or column stays wholly
// empty, and the cells' shape suits the panels' aspects best.
void grille(const std::vector<float>& p_aspects, int W, int H, int& p_lignes, int& p_colonnes) {
  const int n = static_cast<int>(p_aspects.size());
  double meilleur = 0;
  bool trouve = false;
  for (int r = 1; r <= n; ++r) {
    for (int c = 1; c <= n; ++c) {
      const int e = r * c - n;
      if (e < 0 || e > r || e > c) continue;
      // Width to height ratio of one cell: a picture of 1200 by 600 with one row and two columns
      // has cells of 600 by 600, so q = 1.
      const double q = (static_cast<double>(W) / c) / (static_cast<double>(H) / r);
      double cout = 0;
      // Adds up how far each panel's aspect is from the cell's. With q = 1 a panel of aspect 2
      // costs 0.5 and a square one nothing. On equal cost the grid found first stays, which is the
      // one with fewer rows.
      for (float a : p_aspects) cout += std::fabs(1 - q / a);
      if (!trouve || cout < meilleur) {
        trouve = true;
        meilleur = cout;
        p_lignes = r;
        p_colonnes = c;
      }
    }
  }
}

void dessinerPolyligne(TCanvas& p_canevas, const t_liste_vect2& p, const t_infoCadrage& F, int H) {
  // Draws only the segments between consecutive points: an outline looks closed only if its last
  // point repeats the first, and fewer than two points draw nothing.
  for (int i = 0; i + 1 < p.Count(); ++i) {
    const t_vect2 a = reelVersPixel(p[i], F, H);
    const t_vect2 b = reelVersPixel(p[i + 1], F, H);
    p_canevas.MoveTo(R(a.x), R(a.y));
    p_canevas.LineTo(R(b.x), R(b.y));
  }
}

}  // namespace

void t_ListeImageBaseCanvas::dessinerDansMetaFile(TCanvas& p_canevas, int W, int H, const std::string& p_langageStr,
                                                  bool p_separerLaizes, bool p_afficherNomsLaizes,
                                                  bool p_afficherDimensionsMax, bool p_dessinerDansOrdreInverse,
                                                  bool p_conserverProportionsEntreLaizes, int p_penWidth,
                                                  int p_fontSize) const {
  const int n = Count();
  if (n == 0 || W <= 0 || H <= 0) return;
  p_canevas.Font.Size = p_fontSize;
  p_canevas.Pen.Color = 0;
  p_canevas.Pen.Width = p_penWidth;

  // These lists and cadrages share the panel's index, so a panel without outline still needs its
  // entry.
  std::vector<const t_polygone_2d*> contours;
  std::vector<t_vect2> tailles;
  std::vector<float> aspects;
  // Stands in for a missing outline. contours keeps its address, so it must live as long as that
  // list.
  const t_polygone_2d vide;
  for (const t_ImageBase_canvas* l : f_laizes) {
    const t_polygone_2d* p = l->contour() != nullptr ? &l->contour()->Polygone() : &vide;
    t_cadre b;
    boiteEnglobantePolylignes({p}, b);
    // Without points there is nothing to measure, so the box goes back to its default values.
    if (p->Count() == 0) b = t_cadre{};
    contours.push_back(p);
    tailles.push_back({b.largeur, b.hauteur});
    // An outline without height counts as square rather than dividing by zero.
    aspects.push_back(b.hauteur > 0 ? b.largeur / b.hauteur : 1.0f);
  }

  int lignes = 1, colonnes = 1;
  if (p_separerLaizes) grille(aspects, W, H, lignes, colonnes);
  const double cw = static_cast<double>(W) / colonnes;
  const double ch = static_cast<double>(H) / lignes;

  std::vector<t_infoCadrage> cadrages(static_cast<std::size_t>(n));
  int T = 0;
  if (!p_separerLaizes) {
    t_infoCadrage F;
    F.scaleMin = F.scaleMax = {-1, -1};
    // One framing computed over all outlines together and copied to each panel, which keeps their
    // relative positions.
    calculerCadrage(F, t_polylignes(contours.begin(), contours.end()), R(cw), R(ch), {0, 0});
    for (t_infoCadrage& c : cadrages) c = F;
  } else {
    // A cell must keep a pixel for the panel between its text margins, or
    // the frame's height turns negative (the panel drawn mirrored) or zero.
    T = std::min(p_canevas.TextHeight("Texte Test"), std::max(0, (R(ch) - 1) / 2));
    // The smallest scale of all cells. Applied to every panel it makes their sizes comparable, and
    // none outgrows its cell: scales of 80 and 50 both become 50, each about the centre of its
    // frame.
    float m = 0;
    for (int i = 0; i < n; ++i) {
      t_infoCadrage& F = cadrages[static_cast<std::size_t>(i)];
      F.scaleMin = F.scaleMax = {-1, -1};
      calculerCadrage(F, {contours[static_cast<std::size_t>(i)]}, R(cw), R(ch), {0, T});
      m = i == 0 ? F.echX : std::min(m, F.echX);
    }
    if (p_conserverProportionsEntreLaizes)
      for (t_infoCadrage& F : cadrages)
        changerEchelleCadrage(F, {(F.cadreMinX + F.cadreMaxX) / 2, (F.cadreMinY + F.cadreMaxY) / 2}, m, m);
  }

  // The comparison ignores case; any other language gets the French label.
  const bool anglais = strcasecmp(p_langageStr.c_str(), "English") == 0;
  int r = 0, c = 0;
  for (int k = 0; k < n; ++k) {
    // The normal order draws the last panel first: for three panels 2, 1, 0, and with the flag 0,
    // 1, 2. The number in the label is still the panel's place in the list.
    const int i = p_dessinerDansOrdreInverse ? k : n - 1 - k;
    const t_ImageBase_canvas& l = *f_laizes[static_cast<std::size_t>(i)];
    // A copy, because the cell's offset is added to it below.
    t_infoCadrage F = cadrages[static_cast<std::size_t>(i)];
    // Must be computed before decY is changed: the label counts rows from the top of the picture.
    t_vect2 L{static_cast<float>(c * cw), static_cast<float>(r * ch + F.decY - T)};
    F.decX += static_cast<float>(c * cw);
    // Adds the height of the rows below this cell. With H = 600 and two rows, row 0 is raised by
    // 300 and row 1 by 0.
    if (p_separerLaizes) F.decY = static_cast<float>(H - (r + 1) * ch + F.decY);

    dessinerPolyligne(p_canevas, *contours[static_cast<std::size_t>(i)], F, H);
    for (const t_liste_bezier* liste : {l.traces_internes(), l.decoupes_internes()})
      if (liste != nullptr)
        for (int t = 0; t < liste->Count(); ++t) dessinerPolyligne(p_canevas, liste->GET_element(t)->Polygone(), F, H);

    std::string texte;
    if (p_afficherNomsLaizes && !l.identificateur().empty()) texte = l.identificateur() + " ";
    texte += "[" + std::to_string(i + 1) + "]";
    if (p_afficherDimensionsMax) {
      const t_vect2 t = tailles[static_cast<std::size_t>(i)];
      texte += std::string("  ") + (anglais ? "(W x H = " : "(L x H = ") + formaterReelFixe(t.x, 3) + "  x  " +
               formaterReelFixe(t.y, 3) + ")";
    }
    if (!p_separerLaizes && contours[static_cast<std::size_t>(i)]->Count() > 0) {
      // In the shared cell the labels would all fall on one spot, so each is centred on its own
      // outline's barycentre. A panel without points keeps the cell position.
      const t_vect2 centre = reelVersPixel(contours[static_cast<std::size_t>(i)]->BaryCentre(), F, H);
      L = {centre.x - p_canevas.TextWidth(texte) / 2.0f, centre.y - p_canevas.TextHeight(texte) / 2.0f};
    }
    p_canevas.TextOut(R(L.x), R(L.y), texte);

    // Not separated, every panel shares the single cell.
    if (p_separerLaizes && ++r == lignes) {
      // The cells fill downwards, and a full column leads to the top of the next.
      r = 0;
      ++c;
    }
  }
}

void t_ListeImageBaseCanvas::dessinerDansMetaFile(const std::filesystem::path& p_fichier, int W, int H,
                                                  const std::string& p_langageStr, bool p_separerLaizes,
                                                  bool p_afficherNomsLaizes, bool p_afficherDimensionsMax,
                                                  bool p_dessinerDansOrdreInverse,
                                                  bool p_conserverProportionsEntreLaizes, int p_penWidth,
                                                  int p_fontSize) const {
  // The picture is built in memory, so the file is written only once the drawing is complete.
  QBuffer tampon;
  tampon.open(QIODevice::WriteOnly);
  {
    // The inner block ends the life of the canvas and then of the generator before the buffer is
    // read.
    QSvgGenerator svg;
    svg.setOutputDevice(&tampon);
    // Size and view box are equal, so one drawing unit is one pixel of the W by H picture.
    svg.setSize(QSize(W, H));
    svg.setViewBox(QRect(0, 0, W, H));
    // The resolution at which viewers show a picture (96 dpi): the size the
    // file declares then matches its pixels, and the fonts take the pixel
    // sizes they have on the screen.
    svg.setResolution(96);
    TCanvasQt canevas(svg);
    canevas.Commencer();
    dessinerDansMetaFile(canevas, W, H, p_langageStr, p_separerLaizes, p_afficherNomsLaizes, p_afficherDimensionsMax,
                         p_dessinerDansOrdreInverse, p_conserverProportionsEntreLaizes, p_penWidth, p_fontSize);
    canevas.Terminer();
  }
  const QByteArray& octets = tampon.data();
  saveFileSafely(p_fichier, std::string_view(octets.constData(), static_cast<std::size_t>(octets.size())));
}
