/*
 * Keeps an ordered list of panels in two vectors that must stay in step: f_laizes holds the
 * entries as plain pointers, f_possedes holds the ownership. Adding a panel fills both, entering
 * it again touches only f_laizes, and removal takes the entry out first and then looks for others
 * before ownership ends. Bulk operations and sums walk the entries, so a panel entered twice is
 * treated twice. Drawing, hit tests and the rectangle selection name panels by their position in
 * f_laizes, the numbering that f_ind_lz_select also uses. Framing joins the panels' frames, then
 * sets the views of the attached editors.
 */
#include "panels/list/qb_ListeLaizes.h"

#include "geometry/vectors/VectorMath.h"
#include "panels/panel/qb_liste_ImageBase.h"
#include "panels/view/QBDessin.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

t_ListeImageBaseCanvas::t_ListeImageBaseCanvas() : f_ind_lz_select(std::make_shared<t_liste_indice>()) {
  f_ind_lz_select->ajouter(0);
}

// Display flags and editor pointers are not listed here, so they take their defaults from the
// class and the copy is attached to no editor.
t_ListeImageBaseCanvas::t_ListeImageBaseCanvas(const t_ListeImageBaseCanvas& p_source)
    : f_ind_lz_select(std::make_shared<t_liste_indice>()) {
  // Each entry its own copy, a repeated panel too.
  f_laizes.reserve(p_source.f_laizes.size());
  // Sized by the entries, not by the source's owned panels: a source that borrows its panels, or
  // repeats one, still gives one owned copy per entry.
  f_possedes.reserve(p_source.f_laizes.size());
  for (const t_ImageBase_canvas* l : p_source.f_laizes) {
    f_possedes.push_back(std::make_unique<t_ImageBase_canvas>(*l));
    f_laizes.push_back(f_possedes.back().get());
  }
}

void t_ListeImageBaseCanvas::ajoute(std::unique_ptr<t_ImageBase_canvas> p_laize) {
  if (!p_laize) throw std::invalid_argument("A panel list holds panels, not nothing");
  // Room for the entry before the panel is owned, so that a failure leaves
  // the list as it was; grown by doubling, not by one, which copied the
  // whole list at every panel.
  if (f_laizes.size() == f_laizes.capacity()) f_laizes.reserve(std::max<std::size_t>(8, 2 * f_laizes.size()));
  f_possedes.push_back(std::move(p_laize));
  f_laizes.push_back(f_possedes.back().get());
}

void t_ListeImageBaseCanvas::libererSiSansEntree(const t_ImageBase_canvas* p_laize) {
  // The caller must have erased its own entry beforehand, otherwise that entry is found here and
  // the panel is kept.
  if (std::find(f_laizes.begin(), f_laizes.end(), p_laize) != f_laizes.end()) return;
  // A borrowed panel matches no owner, so nothing is freed for it.
  std::erase_if(f_possedes, [p_laize](const auto& l) { return l.get() == p_laize; });
}

// An operation of the flattening's panel list (panels/panel/), defined
// here beside the curve-panel list it makes.
std::unique_ptr<t_ListeImageBaseCanvas> t_liste_ImageBase::creerListeImageBaseCanvas() const {
  auto liste = std::make_unique<t_ListeImageBaseCanvas>();
  for (int k = 0; k < Count(); ++k) {
    auto l = std::make_unique<t_ImageBase_canvas>(*GetLaize(k));
    // Runs on the new panel, leaving the source's panel alone, and has to come before the move
    // below, which empties l.
    l->LireFromTypePoint();
    liste->ajoute(std::move(l));
  }
  return liste;
}

// Only the pointer is added, with no second owner, so the panel is still freed once. A bad index
// throws in get_laize before the list changes.
void t_ListeImageBaseCanvas::ajouteEncore(int p_indice) { f_laizes.push_back(&get_laize(p_indice)); }

// Searches from the back, so the latest entry goes first. With entries A, B, A, a first call for A
// leaves A, B and returns null because A is still entered; a second call leaves B and hands A
// over.
std::unique_ptr<t_ImageBase_canvas> t_ListeImageBaseCanvas::retire(const t_ImageBase_canvas* p_laize) {
  const auto it = std::find(f_laizes.rbegin(), f_laizes.rend(), p_laize);
  if (it == f_laizes.rend()) return nullptr;
  // The base of a reverse iterator lies one element after the one it designates, hence the step
  // forward before converting it for erase.
  f_laizes.erase(std::next(it).base());
  if (std::find(f_laizes.begin(), f_laizes.end(), p_laize) != f_laizes.end()) return nullptr;
  const auto possede =
      std::find_if(f_possedes.begin(), f_possedes.end(), [p_laize](const auto& l) { return l.get() == p_laize; });
  // The entry was borrowed: it is gone from the list, but there is no ownership to hand over.
  if (possede == f_possedes.end()) return nullptr;
  std::unique_ptr<t_ImageBase_canvas> rendue = std::move(*possede);
  f_possedes.erase(possede);
  return rendue;
}

void t_ListeImageBaseCanvas::supprimer_laize(int p_indiceLaize) {
  // The address is taken before the erase, since the index names another entry, or none,
  // afterwards. This call also checks the range for the erase.
  const t_ImageBase_canvas* l = &get_laize(p_indiceLaize);
  f_laizes.erase(f_laizes.begin() + p_indiceLaize);
  libererSiSansEntree(l);
}

t_ImageBase_canvas& t_ListeImageBaseCanvas::get_laize(int p_indice) const {
  if (p_indice < 0 || p_indice >= Count()) {
    throw std::out_of_range("Panel index " + std::to_string(p_indice) + " outside the list of " +
                            std::to_string(Count()));
  }
  return *f_laizes[static_cast<std::size_t>(p_indice)];
}

void t_ListeImageBaseCanvas::Supprimer_Traces() {
  pourChaque([](t_ImageBase_canvas& l) { l.Supprimer_Traces(); });
}
void t_ListeImageBaseCanvas::Supprimer_Decoupes() {
  pourChaque([](t_ImageBase_canvas& l) { l.Supprimer_Decoupes(); });
}
void t_ListeImageBaseCanvas::DecoupesToTraces() {
  pourChaque([](t_ImageBase_canvas& l) { l.DecoupesToTraces(); });
}
void t_ListeImageBaseCanvas::TracesToDecoupes() {
  pourChaque([](t_ImageBase_canvas& l) { l.TracesToDecoupes(); });
}
void t_ListeImageBaseCanvas::LimiterTracesEtDecoupesAuContourRapide() {
  pourChaque([](t_ImageBase_canvas& l) { l.LimiterTracesEtDecoupesAuContourRapide(); });
}
void t_ListeImageBaseCanvas::LimiterTracesEtDecoupesAuContourFin(float p_marge) {
  // Goes through pourChaqueMarge so that a refused margin is rethrown with the panel's name or
  // place. The panels before the refused one have already been processed.
  pourChaqueMarge([&](t_ImageBase_canvas& l) { l.LimiterTracesEtDecoupesAuContourFin(p_marge); });
}

void t_ListeImageBaseCanvas::Transferer(const t_ListeImageBaseCanvas& p_source) {
  f_aff_num = p_source.f_aff_num;
  f_aff_pts = p_source.f_aff_pts;
  f_lecture_seule = p_source.f_lecture_seule;
  f_editeur = p_source.f_editeur;
  f_miniature = p_source.f_miniature;
  // Copies the shared pointer, not the indices: a later change of selection through either list
  // shows in both.
  f_ind_lz_select = p_source.f_ind_lz_select;
}

bool t_ListeImageBaseCanvas::cadre(float& MinX, float& MaxX, float& MinY, float& MaxY) const {
  t_cadre c;
  // The outputs are written only after success, so an empty list leaves the caller's values as
  // they were.
  if (!unionCadres(&t_ImageBase_canvas::InitCadre, c)) return false;
  MinX = c.minX;
  MaxX = c.MaxX;
  MinY = c.minY;
  MaxY = c.MaxY;
  return true;
}

namespace {

// The four bounds are set before definir_vue is called, so that it runs with the whole new frame
// and not a mix of old and new.
void cadrerVue(t_vue_QB& v, float MinX, float MaxX, float MinY, float MaxY) {
  v.SetminCadreX(MinX);
  v.SetmaxCadreX(MaxX);
  v.SetminCadreY(MinY);
  v.SetmaxCadreY(MaxY);
  v.definir_vue();
}

}  // namespace

void t_ListeImageBaseCanvas::InitCadreVue() {
  float MinX = 0;
  float MaxX = 0;
  float MinY = 0;
  float MaxY = 0;
  if (!cadre(MinX, MaxX, MinY, MaxY)) return;
  if (f_editeur != nullptr && f_editeur->vue() != nullptr) {
    cadrerVue(*f_editeur->vue(), MinX, MaxX, MinY, MaxY);
    f_editeur->vue()->ajouter_vue();
  }
  if (f_miniature != nullptr && f_miniature->vue() != nullptr) {
    cadrerVue(*f_miniature->vue(), MinX, MaxX, MinY, MaxY);
    // The read-only look follows the main editor's state, not this list's f_lecture_seule; without
    // a main editor the miniature is drawn as editable.
    qbDessinerMiniature(*f_miniature->vue(), f_editeur != nullptr && f_editeur->lectureSeule());
    if (f_miniature->fenetre() != nullptr) f_miniature->fenetre()->Refresh();
  }
}

void t_ListeImageBaseCanvas::InitCadreVueMini() {
  float MinX = 0;
  float MaxX = 0;
  float MinY = 0;
  float MaxY = 0;
  if (!cadre(MinX, MaxX, MinY, MaxY)) return;
  // Sets the frame without drawing or refreshing, unlike InitCadreVue.
  if (f_miniature != nullptr && f_miniature->vue() != nullptr) cadrerVue(*f_miniature->vue(), MinX, MaxX, MinY, MaxY);
}

bool t_ListeImageBaseCanvas::qbDessinerVue(t_vue_QB& p_vue, bool p_dessin, bool Numeros, int Points, float X, float Y,
                                           int& p_ind_laize, int& p_ind_pt, float& p_dist, float& p_dX, float& p_dY,
                                           int& p_type, int& p_num_interne, int& p_num_elem,
                                           bool p_lecture_seule) const {
  // Results gather in locals because the reference parameters still describe the current element,
  // which the loop compares with at each panel. They are overwritten only after the last one.
  float D = 1e10f;
  int L = -1;
  int I = -1;
  float dX = 0;
  float dY = 0;
  int T = 0;
  int N = -1;
  int E = -1;
  bool resultat = false;
  for (int k = 0; k < Count(); ++k) {
    const bool choisie = f_ind_lz_select->existe(k);
    const bool courante = k == p_ind_laize;
    // Only the current panel receives the caller's element; the others get -1, so that the same
    // element numbers are not taken as current in them.
    int i = courante ? p_ind_pt : -1;
    int t = courante ? p_type : -1;
    int n = courante ? p_num_interne : -1;
    int e = courante ? p_num_elem : -1;
    float d = 0;
    float dx = 0;
    float dy = 0;
    bool h = false;
    f_laizes[static_cast<std::size_t>(k)]->Dessiner(p_vue, p_dessin, Numeros, choisie, Points, X, Y, d, dx, dy, i, h, t,
                                                     n, e, p_lecture_seule);
    if (p_dessin || !h) continue;
    resultat = true;
    // The first point found replaces a curve even when farther. With a curve at 3 in panel 0 and a
    // point at 8 in panel 1, the point is kept with D = 8; a second point then needs less than 8.
    if (i > -1 && (I == -1 || d < D)) {
      D = d;
      dX = dx;
      dY = dy;
      L = k;
      I = i;
      T = t;
      N = n;
      E = e;
    }
    if (D > d && i == -1) {
      D = d;
      L = k;
      I = -1;
      T = t;
      N = n;
      E = e;
    }
  }
  // Drawing leaves the caller's current element untouched.
  if (p_dessin) return false;
  p_ind_laize = L;
  p_ind_pt = I;
  p_dist = D;
  p_dX = dX;
  p_dY = dY;
  p_type = T;
  p_num_interne = N;
  p_num_elem = E;
  return resultat;
}

void t_ListeImageBaseCanvas::qbDessinerMiniature(t_vue_QB& p_vue, bool p_lecture_seule) const {
  p_vue.Setcolor(0);
  for (const t_ImageBase_canvas* l : f_laizes) {
    if (l->contour() == nullptr) continue;
    float d = 0;
    bool res = false;
    int e = -1;
    l->Dessiner_contour(p_vue, true, 0, 0, d, res, e);
  }
  TCanvas* c = p_vue.Canvas();
  // The badges describe the first entry, so an empty list stops here.
  if (c == nullptr || f_laizes.empty()) return;
  const t_ImageBase_canvas& premier = *f_laizes.front();
  const double w = p_vue.Largeur();
  const double h = p_vue.Hauteur();
  const auto R = [](double x) { return static_cast<int>(std::lround(x)); };
  if (!p_lecture_seule) {
    c->Brush.Color = f_miniature != nullptr && f_miniature->fenetre() != nullptr ? f_miniature->fenetre()->Color()
                                                                                 : p_vue.color_fond();
    c->TextOut(1, 1, std::to_string(premier.numero()));
  }
  if (premier.placee()) {
    c->Brush.Color = premier.quantite() == premier.nplacee() ? 0x008000 : 0x0000FF;
    // Badges fill the bottom corners, a quarter of the view each way: in a view of 120 by 120 this
    // one spans 90 to 120 on both axes, and the quantity badge 0 to 30 across.
    c->Ellipse(R(9 * w / 12), R(9 * h / 12), R(w), R(h));
    c->TextOut(R(9 * w / 12), R(9 * h / 12), std::to_string(premier.nplacee()));
  }
  // A quantity of 1 goes unmarked, while 0 does get a badge.
  if (premier.quantite() != 1) {
    c->Brush.Color = 0x00FFFF;
    c->Ellipse(0, R(9 * h / 12), R(3 * w / 12), R(h));
    c->TextOut(0, R(9 * h / 12), std::to_string(premier.quantite()));
  }
  if (p_lecture_seule) {
    c->Pen.Color = 0xFF0000;
    c->MoveTo(R(w / 30), R(h / 30));
    c->LineTo(R(29 * w / 30), R(h / 30));
    c->LineTo(R(29 * w / 30), R(29 * h / 30));
    c->LineTo(R(w / 30), R(29 * h / 30));
    c->LineTo(R(w / 30), R(h / 30));
  }
}

bool t_ListeImageBaseCanvas::ZoneSelectionne(const t_vect2& pt1, const t_vect2& pt2, int& p_ind_pt, int& p_type,
                                             int& p_num_interne, int& p_id_laize, TShiftState p_shift) {
  // Without Shift the selection starts afresh; with it, the panels hit are added to those already
  // selected.
  if (!p_shift.contains(TShiftKey::ssShift)) f_ind_lz_select->vider();
  bool resultat = false;
  int i = -1;
  int t = 0;
  int n = -1;
  int touchee = -1;
  for (int k = 0; k < Count(); ++k) {
    // What the panel hit reports, not what the panels after it missed.
    int ik = -1;
    int tk = 0;
    int nk = -1;
    if (!f_laizes[static_cast<std::size_t>(k)]->ZoneSelectionne(pt1, pt2, ik, tk, nk, p_shift)) continue;
    i = ik;
    t = tk;
    n = nk;
    // The check keeps an index from being entered twice, which would make the count below see
    // several panels where there is one.
    if (!f_ind_lz_select->existe(k)) f_ind_lz_select->ajouter(k);
    touchee = k;
    resultat = true;
  }
  // Counts the whole selection, not just this rectangle's hits. If panel 2 was selected and a
  // Shift drag hits only panel 4, the count is 2: no single element is reported, yet the result is
  // true.
  if (f_ind_lz_select->Count() > 1) {
    t = 0;
    touchee = -1;
    i = -1;
    n = -1;
  }
  p_ind_pt = i;
  p_type = t;
  p_num_interne = n;
  p_id_laize = touchee;
  return resultat;
}

t_vect2 t_ListeImageBaseCanvas::pointLePlusProche(const t_vect2& p_point) const {
  float meilleure = 1e10f;
  t_vect2 point{1e10f, 1e10f};
  pourChaque([&](const t_ImageBase_canvas& l) {
    const t_vect2 q = l.pointLePlusProche(p_point);
    const float d = distance2d(q, p_point);
    // The strict comparison keeps the earlier panel's point when two are equally near.
    if (d < meilleure) {
      meilleure = d;
      point = q;
    }
  });
  return point;
}

float t_ListeImageBaseCanvas::Surface() const {
  float s = 0;
  pourChaque([&](const t_ImageBase_canvas& l) { s += l.Surface(); });
  return s;
}

float t_ListeImageBaseCanvas::Ldev() const {
  float s = 0;
  pourChaque([&](const t_ImageBase_canvas& l) { s += l.GetLdev(); });
  return s;
}
