#pragma once
// The curve view of a flat panel: the same panel held as composite Bezier
// paths instead of typed points. One path is the outline, a list of paths
// the internal cuts (knife lines) and another list the internal traces (pen
// lines; a trace of one straight element whose ends coincide is a point
// mark). Coordinates are metres in the panel frame, y up.
//
// Two forms. A panel is in typed-point form (its points filled, its three
// curve containers absent) until LireFromTypePoint, initialise or a reader
// gives it curves; it is then in curve form (the containers present, the
// points empty). EcrireToTypePoint adds a typed-point image and keeps the
// curves. Texts and markings belong to both forms.
//
// The panel owns its outline, its two lists and every path in them; copies
// are deep. An operation that needs the curves throws t_erreurFormeCourbe on
// a panel in typed-point form, before changing anything; the drawing skips
// what is absent. Paths without an element are skipped by the drawing, the
// hit tests and the selection.
//
// Points of a path are named by point codes (geometry/qb_bezier.h): 0 the
// start, 1 the end, 3 and 4 the end handles, 10k junction k with 10k + 1 and
// 10k + 2 its handles. Kinds of path: 1 outline, 2 internal cut, 3 internal
// trace; 0 several kinds, -1 none.

#include "geometry/qb_bezier.h"
#include "geometry/qb_liste_bezier.h"
#include "panels/qb_config_export.h"
#include "panels/qb_laizes.h"
#include "platform/Canvas.h"
#include "platform/Form.h"

#include <memory>
#include <stdexcept>
#include <type_traits>

// The drawing colours of a panel.
struct TCouleurs {
  TColor LaizeNonSelect = 0;        // outline, cuts and traces of a panel not selected
  TColor DecoupeInterneSelect = 0;  // internal cuts of a selected panel
  TColor TraceSelect = 0;           // internal traces of a selected panel
  TColor PointNonSelect = 0;        // control points not selected
  TColor ContourSelect = 0;         // outline of a selected panel; every line of a read-only one
  TColor PointSelect = 0;           // selected points, the highlighted element, the panel number
  TColor Fond = 0;                  // background of the view, behind texts
  friend bool operator==(const TCouleurs&, const TCouleurs&) = default;
};

// Kinds of path.
inline constexpr int kCheminAucun = -1;
inline constexpr int kCheminPlusieurs = 0;
inline constexpr int kCheminContour = 1;
inline constexpr int kCheminDecoupe = 2;
inline constexpr int kCheminTrace = 3;

// An operation that needs the curves was asked of a panel (or with a
// source) that has none.
class t_erreurFormeCourbe : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class t_ImageBase_canvas : public t_ImageBase {
 public:
  // create: no curve containers, kind of selection 1, all colours 0, no
  // marking.
  t_ImageBase_canvas();
  // copie: the source's colours, curves (those it has) and markings when it
  // is a curve view, then the flat panel's copie.
  explicit t_ImageBase_canvas(const t_ImageBase& p_source);
  t_ImageBase_canvas(const t_ImageBase_canvas& p_source)
      : t_ImageBase_canvas(static_cast<const t_ImageBase&>(p_source)) {}
  ~t_ImageBase_canvas() override;

  // ---- Frame and measures, on the outline
  // The frame of the outline's polygon; needs an outline.
  t_cadre Getcadre() const override;
  // The outline's area and developed length; 0 without an outline.
  float GetSurface() const override;
  float GetLdev() const override;
  // The outline's centre; needs an outline.
  t_vect2 Getcentre() const override;
  // The default shape: an open outline of two curved elements from
  // (-0.5, -0.5) to (0.5, -0.5) bulging upwards, no cut, no trace; then
  // InitDessin.
  void initialise() override;
  // The flat panel's Transferer, then from a curve view: its colours, deep
  // copies of its curves in place of these, and its markings. A curve-view
  // source without curves throws t_erreurFormeCourbe, nothing changed.
  void Transferer(const t_ImageBase& p_source) override;
  // The outline's area; needs an outline.
  float CalcSurface() const override;
  // The frame of the outline's polygon, or (-1, 1, -1, 1) without outline
  // elements, grown to hold every cut and trace.
  void InitCadre(float& MinX, float& MaxX, float& MinY, float& MaxY) const override;

  // Appends copies of the source's cuts and traces to these and takes the
  // source's texts in place of these; the outline stays. Both panels need
  // their curves.
  void Transferer_decoupe_trace(const t_ImageBase_canvas& p_source);
  // The outline's polygon in the sail frame, and its frame.
  void RemplirPolyAvecContourDansRepVoile(t_polygone_2d& p_poly) const;
  void InitCadreContourDansRepVoile(float& MinX, float& MaxX, float& MinY, float& MaxY) const;

  // ---- Conversions
  // Builds the curves from the typed points (outline arcs, segments and
  // tangent elements closed back to the first point; trace and cut lines;
  // point marks as traces; a framing rectangle for an outline-less panel),
  // sets the markings and turns the seam indices into outline point codes,
  // then empties the points. An empty panel only gets empty containers. A
  // seam or marking index outside the points throws std::out_of_range and
  // a point that is not finite std::invalid_argument, the panel unchanged.
  void LireFromTypePoint();
  // Replaces the typed points by a polyline image of the curves scaled by
  // the export factors: outline (Tipe 1, its end left to the closing),
  // then each cut (Tipe 8) and trace (Tipe 3) ending on a Mode 5 point, a
  // mark as one Tipe 4 point. Curved elements are sampled at 101
  // parameters, less the samples where the way turns by less than
  // p_angleMin degrees. Then the counters, the unit and the area.
  void EcrireToTypePoint(const t_config_export& p_configExport, float p_angleMin);

  // ---- Drawing and hit testing (qb_laizes_bezierDessin.cpp)
  // With p_dessin these draw on the view's canvas; without, they draw
  // nothing (but the panel number) and report the nearest thing within the
  // view's epsilon of the world point (p_X, p_Y), 1e10 when none.
  using t_ImageBase::Dessiner;
  using t_ImageBase::Dessiner_contour;
  using t_ImageBase::Dessiner_decoupes_internes;
  using t_ImageBase::Dessiner_Points;
  using t_ImageBase::Dessiner_traces_internes;
  // The whole panel. On entry p_type_bezier, p_num_bezier_interne,
  // p_num_elem and p_indice name the highlighted path, element and point
  // code; a hit test gives back what it found there (a control point beats
  // any line), p_res, p_dist and the offsets p_dx, p_dy from the point
  // found. Points: 1 all control points, 0 those of the current path and
  // of paths with a selection, other values none (hit tests always test
  // them all). A read-only panel draws every line in ContourSelect.
  void Dessiner(t_vue_QB& p_vue, bool p_dessin, bool Numeros, bool p_selectionne, int Points, float p_X, float p_Y,
                float& p_dist, float& p_dx, float& p_dy, int& p_indice, bool& p_res, int& p_type_bezier,
                int& p_num_bezier_interne, int& p_num_elem, bool p_lecture_seule) const;
  // The outline element by element in the view's colour, p_num_elem (on
  // entry) in PointSelect; gives back the element hit or -1.
  void Dessiner_contour(t_vue_QB& p_vue, bool p_dessin, float p_X, float p_Y, float& p_dist, bool& p_res,
                        int& p_num_elem) const;
  // The cuts / traces segment by segment, element p_num_elem of path p_res
  // (on entry) in PointSelect; gives back the path and element hit, or -1.
  // Numeros and Points have no effect.
  void Dessiner_decoupes_internes(t_vue_QB& p_vue, bool p_dessin, bool Numeros, bool Points, float p_X, float p_Y,
                                  float& p_dist, int& p_res, int& p_num_elem) const;
  void Dessiner_traces_internes(t_vue_QB& p_vue, bool p_dessin, bool Numeros, bool Points, float p_X, float p_Y,
                                float& p_dist, int& p_res, int& p_num_elem) const;
  // The control points (selected ones larger, in PointSelect) and the
  // handles of the current point code p_indice_point, or all of them with
  // p_Points 1; labelled with their codes when p_Numeros. Gives back the
  // code, kind and path of the point hit (-1 each when none). p_num_elem is
  // not used.
  void Dessiner_Points(t_vue_QB& p_vue, bool p_dessin, bool p_Numeros, int p_Points, float p_X, float p_Y,
                       float& p_dist, float& p_dX, float& p_dY, int& p_indice_point, int& p_type, int& p_num_interne,
                       int p_num_elem) const;
  // The outline of a panel still in typed-point form: its outline points
  // (Tipe 1, 2, 5) joined in list order, not closed.
  void DessinerPolygone(t_vue_QB& p_vue, bool p_dessin, float p_X, float p_Y, float& p_dist, bool& p_res) const;
  // Every typed point labelled with its index.
  void Dessiner_numeros(t_vue_QB& p_vue) override;

  // ---- Printing
  // Draws the outline as one line, the panel number at its centre and the
  // cuts on the installed printer's current page (platform/Printer.h): the
  // frame (p_MiX .. p_MaX, p_MiY .. p_MaY) centred on the printer pixel
  // (L1 / 2 + a, h2 / 2 + 2a + h1), p_coef world units a pixel, y up.
  // Traces, marks, texts and markings are not printed; nothing without
  // outline elements. p_h3, p_L2 and p_m are not used.
  void imprimer(float p_MiX, float p_MiY, float p_MaX, float p_MaY, float p_coef, int p_a, int p_h1, int p_h2, int p_h3,
                int p_L1, int p_L2, int p_m) const;

  // ---- Selection of control points (kept by each path)
  void tout_select();
  void vider_pt_select();
  int nb_pt_select() const;
  bool no_pt_select() const { return nb_pt_select() == 0; }
  bool plusieurs_pt_select() const { return nb_pt_select() > 1; }
  // The nearest end or junction of every path; (1e10, 1e10) when none lies
  // within 1e10.
  t_vect2 pointLePlusProche(const t_vect2& p_point) const;
  // The kind of path holding the selected points and the index of the one
  // cut or trace that holds them (-1 otherwise), recomputed on each read.
  int type_select() const;
  int num_interne_select() const;
  // Selects the control points inside the rectangle (bounds included),
  // added to the selection with Shift, in place of it otherwise; gives back
  // the last code found, its kind and path, and whether any was found.
  bool ZoneSelectionne(const t_vect2& pt1, const t_vect2& pt2, int& p_ind_pt, int& p_type, int& p_num_interne,
                       TShiftState p_shift);

  // ---- Properties
  const TCouleurs& couleurs() const { return f_couleurs; }
  void Setcouleurs(const TCouleurs& v) { f_couleurs = v; }
  // The curves; nullptr in typed-point form.
  t_bezier* contour() { return f_contour.get(); }
  const t_bezier* contour() const { return f_contour.get(); }
  void Setcontour(std::unique_ptr<t_bezier> v) { f_contour = std::move(v); }
  t_liste_bezier* decoupes_internes() { return f_decoupes_internes.get(); }
  const t_liste_bezier* decoupes_internes() const { return f_decoupes_internes.get(); }
  void Setdecoupes_internes(std::unique_ptr<t_liste_bezier> v) { f_decoupes_internes = std::move(v); }
  t_liste_bezier* traces_internes() { return f_traces_internes.get(); }
  const t_liste_bezier* traces_internes() const { return f_traces_internes.get(); }
  void Settraces_internes(std::unique_ptr<t_liste_bezier> v) { f_traces_internes = std::move(v); }
  // The outline, the cuts and the traces are all present.
  bool aCourbes() const { return f_contour && f_decoupes_internes && f_traces_internes; }
  // The markings: where each text starts and the point that gives its
  // direction (dirMarquage = posFinMarquage - posMarquage).
  bool posdirMarquageOk() const { return f_posdirMarquageOk; }
  void SetposdirMarquageOk(bool v) { f_posdirMarquageOk = v; }
  t_vect2 posMarquage() const { return f_posMarquage; }
  void SetposMarquage(const t_vect2& v) { f_posMarquage = v; }
  t_vect2 dirMarquage() const { return f_dirMarquage; }
  void SetdirMarquage(const t_vect2& v) { f_dirMarquage = v; }
  t_vect2 posFinMarquage() const { return f_posFinMarquage; }
  void SetposFinMarquage(const t_vect2& v) { f_posFinMarquage = v; }
  bool posdirMarquage2Ok() const { return f_posdirMarquage2Ok; }
  void SetposdirMarquage2Ok(bool v) { f_posdirMarquage2Ok = v; }
  t_vect2 posMarquage2() const { return f_posMarquage2; }
  void SetposMarquage2(const t_vect2& v) { f_posMarquage2 = v; }
  t_vect2 dirMarquage2() const { return f_dirMarquage2; }
  void SetdirMarquage2(const t_vect2& v) { f_dirMarquage2 = v; }
  t_vect2 posFinMarquage2() const { return f_posFinMarquage2; }
  void SetposFinMarquage2(const t_vect2& v) { f_posFinMarquage2 = v; }

 protected:
  // Throws t_erreurFormeCourbe, naming the operation, unless present /
  // unless the three containers are present.
  void exiger(bool p_present, const char* p_operation) const;
  void exigerCourbes(const char* p_operation) const { exiger(aCourbes(), p_operation); }
  // f(path, kind, index) over the outline (index -1), the cuts, then the
  // traces, those present.
  template <class F>
  void pourChaqueChemin(F&& f) const {
    visiterChemins(*this, f);
  }
  template <class F>
  void pourChaqueChemin(F&& f) {
    visiterChemins(*this, f);
  }

  mutable int f_type_select = kCheminContour;
  mutable int f_num_interne_select = -1;
  TCouleurs f_couleurs;
  std::unique_ptr<t_bezier> f_contour;
  std::unique_ptr<t_liste_bezier> f_decoupes_internes;
  std::unique_ptr<t_liste_bezier> f_traces_internes;
  bool f_posdirMarquageOk = false;
  t_vect2 f_posMarquage;
  t_vect2 f_dirMarquage;
  t_vect2 f_posFinMarquage;
  bool f_posdirMarquage2Ok = false;
  t_vect2 f_posMarquage2;
  t_vect2 f_dirMarquage2;
  t_vect2 f_posFinMarquage2;

 private:
  // Dessiner_decoupes_internes and Dessiner_traces_internes on one list.
  void dessinerLignes(const t_liste_bezier& p_liste, t_vue_QB& p_vue, bool p_dessin, float p_X, float p_Y,
                      float& p_dist, int& p_res, int& p_num_elem) const;
  // Dessiner_Points over the containers present.
  void dessinerPoints(t_vue_QB& p_vue, bool p_dessin, bool p_Numeros, int p_Points, float p_X, float p_Y, float& p_dist,
                      float& p_dX, float& p_dY, int& p_indice_point, int& p_type, int& p_num_interne) const;
  template <class Self, class F>
  static void visiterChemins(Self& p_panneau, F&& f);
  void recalculerTypeSelect() const;
  // The source's colours, deep copies of the curves it has, its markings.
  void prendreCourbesDe(const t_ImageBase_canvas& s);
};

template <class Self, class F>
void t_ImageBase_canvas::visiterChemins(Self& p_panneau, F&& f) {
  // A const panel hands out const paths.
  using Chemin = std::conditional_t<std::is_const_v<Self>, const t_bezier, t_bezier>;
  using Liste = std::conditional_t<std::is_const_v<Self>, const t_liste_bezier, t_liste_bezier>;
  if (Chemin* c = p_panneau.f_contour.get()) f(*c, kCheminContour, -1);
  if (Liste* l = p_panneau.f_decoupes_internes.get()) {
    for (int i = 0; i < l->Count(); ++i) f(*l->GET_element(i), kCheminDecoupe, i);
  }
  if (Liste* l = p_panneau.f_traces_internes.get()) {
    for (int i = 0; i < l->Count(); ++i) f(*l->GET_element(i), kCheminTrace, i);
  }
}
