// The panel list's frames, bulk operations and printing.

#include "geometry/text/TextTools.h"
#include "panels/list/qb_ListeLaizes.h"
#include "platform/drawing/Printer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <strings.h>

// Merges the frames that the given member function returns for each panel. On an empty list it
// returns false and leaves c as it was. The first panel's frame seeds the union, so nothing held
// in c before can widen it: x ranges 2 to 5 and 4 to 9 give 2 to 9.
bool t_ListeImageBaseCanvas::unionCadres(t_cadrePanneau p_cadre, t_cadre& c) const {
  if (f_laizes.empty()) return false;
  (f_laizes.front()->*p_cadre)(c.minX, c.MaxX, c.minY, c.MaxY);
  for (std::size_t i = 1; i < f_laizes.size(); ++i) {
    t_cadre a;
    (f_laizes[i]->*p_cadre)(a.minX, a.MaxX, a.minY, a.MaxY);
    c.minX = std::min(c.minX, a.minX);
    c.minY = std::min(c.minY, a.minY);
    c.MaxX = std::max(c.MaxX, a.MaxX);
    c.MaxY = std::max(c.MaxY, a.MaxY);
  }
  // Width and height come from the finished union, 7 in that example; adding the panels' own
  // widths would count overlaps twice.
  c.largeur = c.MaxX - c.minX;
  c.hauteur = c.MaxY - c.minY;
  return true;
}

t_cadre t_ListeImageBaseCanvas::cadre() const {
  t_cadre c;
  // The result is ignored on purpose of the return value: an empty list yields the default
  // t_cadre.
  unionCadres(&t_ImageBase_canvas::InitCadre, c);
  return c;
}

t_cadre t_ListeImageBaseCanvas::cadreContourDansRepVoile() const {
  t_cadre c;
  unionCadres(&t_ImageBase_canvas::InitCadreContourDansRepVoile, c);
  return c;
}

// Hands ownership of the panels to the caller and empties the list. f_laizes gives the order,
// f_possedes holds the owning pointers.
std::vector<std::unique_ptr<t_ImageBase_canvas>> t_ListeImageBaseCanvas::vider_sans_detruire() {
  // Each panel once, in the order of its first entry.
  std::vector<std::unique_ptr<t_ImageBase_canvas>> panneaux;
  for (const t_ImageBase_canvas* l : f_laizes) {
    const auto possede =
        std::find_if(f_possedes.begin(), f_possedes.end(), [l](const auto& p) { return p.get() == l; });
    // After the move the owning entry is null, so a second listing of the same panel no longer
    // finds it. A panel this list doesn't own is left out of the result.
    if (possede != f_possedes.end() && *possede) panneaux.push_back(std::move(*possede));
  }
  f_laizes.clear();
  f_possedes.clear();
  return panneaux;
}

void t_ListeImageBaseCanvas::vider_en_detruisant() {
  // Runs from the end, so that a removal doesn't shift the indices still to come.
  for (int i = Count() - 1; i >= 0; --i) supprimer_laize(i);
}

void t_ListeImageBaseCanvas::AjouterMarge(float p_marge) {
  pourChaqueMarge([&](t_ImageBase_canvas& l) { l.AjouterMarge(p_marge); });
}

void t_ListeImageBaseCanvas::translateToutAOrigine() {
  pourChaque([](t_ImageBase_canvas& l) { l.translateAOrigine(); });
}

void t_ListeImageBaseCanvas::VectoriserEcritures(int p_outil, bool p_deleteEcritures, bool p_AutoAdjustPos) {
  pourChaque([&](t_ImageBase_canvas& l) { l.VectoriserEcritures(p_outil, p_deleteEcritures, p_AutoAdjustPos); });
}

namespace {

// " dd/MM/yyyy - hh:mm:ss" of the local time now.
std::string dateEtHeure() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  using namespace std::chrono;
  // tm counts years from 1900 and months from 0, hence the two corrections.
  const year_month_day jour{year{tm.tm_year + 1900}, month{static_cast<unsigned>(tm.tm_mon + 1)},
                            day{static_cast<unsigned>(tm.tm_mday)}};
  // Days since 30 December 1899, so 1 January 1900 is 2. The value has no fraction; the time of
  // day is added as text below.
  const double valeur = (sys_days{jour} - sys_days{year{1899} / December / 30}).count();
  const auto deux = [](int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
  return dateVersChaine(valeur) + " - " + deux(tm.tm_hour) + ":" + deux(tm.tm_min) + ":" + deux(tm.tm_sec);
}

void rectangle(TCanvas& c, int x1, int y1, int x2, int y2) {
  const TPoint coins[] = {{x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
  c.MoveTo(x1, y1);
  for (const TPoint& p : coins) c.LineTo(p.X, p.Y);
}

}  // namespace

void t_ListeImageBaseCanvas::imprimer(int a, int h1, int h2, int h3, int L1, int L2, int m, bool p_imprimerCadre,
                                      bool p_imprimerInformations, const std::string& p_language) const {
  if (f_laizes.empty()) return;
  const t_cadre c = cadre();
  const float S = Surface();
  const float L = Ldev();
  // Drawing units per device unit. The larger ratio is taken so that both directions fit: 10 over
  // 2000 is 0.005 and 6 over 1000 is 0.006, so 0.006 is used. L1 and h2 must exceed 6 * m.
  const float coef = std::max((c.MaxX - c.minX) / static_cast<float>(L1 - 6 * m),
                              (c.MaxY - c.minY) / static_cast<float>(h2 - 6 * m));
  TCanvas& canevas = Printer().Canvas();
  if (p_imprimerCadre) {
    rectangle(canevas, a, 2 * a + h1, a + L1, 2 * a + h1 + h2);
    // The second box starts one margin a below the bottom of the first.
    rectangle(canevas, a, 3 * a + h1 + h2, a + L1, 3 * a + h1 + h2 + h3);
  }
  if (p_imprimerInformations) {
    const int y0 = 3 * a + h1 + h2 + m;
    const int dy = static_cast<int>(std::nearbyint(1.1 * std::abs(canevas.TextHeight("Kov2000"))));
    const bool anglais = strcasecmp(p_language.c_str(), "English") == 0;
    canevas.TextOut(a + m, y0, "Kov2000 " + dateEtHeure());
    canevas.TextOut(a + m, y0 + dy, f_laizes.front()->identificateur());
    canevas.TextOut(L2 - a, y0, (anglais ? "Total surface ~ " : "Surface totale ~ ") + formaterReelFixe(S, 2));
    canevas.TextOut(L2 - a, y0 + dy,
                    (anglais ? "Developped length ~ " : "Longueur developpée ~ ") + formaterReelFixe(L, 2));
  }
  // All panels get the same overall frame and scale, which keeps their positions relative to each
  // other.
  for (const t_ImageBase_canvas* l : f_laizes) l->imprimer(c.minX, c.minY, c.MaxX, c.MaxY, coef, a, h1, h2, h3, L1, L2, m);
}
