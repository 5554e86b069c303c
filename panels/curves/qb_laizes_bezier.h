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
// Points of a path are named by point codes (geometry/splines/qb_bezier.h): 0 the
// start, 1 the end, 3 and 4 the end handles, 10k junction k with 10k + 1 and
// 10k + 2 its handles. Kinds of path: 1 outline, 2 internal cut, 3 internal
// trace; 0 several kinds, -1 none.

#include "geometry/splines/qb_bezier.h"
#include "geometry/splines/qb_liste_bezier.h"
#include "panels/marking/kv_numeros.h"
#include "panels/marking/qb_config_export.h"
#include "panels/panel/qb_laizes.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/Form.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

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

// A margin the panel's outline cannot take (it crosses itself so that no
// one outline keeps the margin, or the margin leaves nothing): the panel is
// unchanged. The message names the panel; raison() is the why alone.
class t_erreurMarge : public std::domain_error {
 public:
  t_erreurMarge(const std::string& p_panneau, const std::string& p_raison);
  const std::string& raison() const { return f_raison; }

 private:
  std::string f_raison;
};

// A side or direction parameter outside the values an operation accepts.
class t_erreurParametre : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

class t_ListeImageBaseCanvas;
class t_polyIndexe;

// The point lies inside the path's polygon, within p_eps.
bool contourContientPoint(const t_bezier& p_contour, const t_vect2& p_point, float p_eps);
// The inner path lies inside the closed outer path grown by p_marge.
bool contourContientChemin(const t_bezier& p_exterieur, const t_bezier& p_interieur, float p_marge);
// The same tests for many paths and points against one outline: its frame
// and an index of its segments are made at the first question, the
// outline widened by the margin at the first path that needs it (by the
// margin walk alone, margeViveSansBoucles, on which the readers' rules for
// outlines that run back over themselves rest). Holds a
// reference to the outline, which must outlive it unchanged.
class t_contenantChemins {
 public:
  t_contenantChemins(const t_bezier& p_exterieur, float p_marge);
  ~t_contenantChemins();
  bool contient(const t_bezier& p_interieur);
  // contourContientPoint(exterieur, p_point, p_eps): a point beyond the
  // frame by more than p_eps is outside without further test.
  bool contientPoint(const t_vect2& p_point, float p_eps);

 private:
  const t_polyIndexe& index();

  const t_bezier& f_exterieur;
  float f_marge;
  std::optional<t_cadre> f_cadre;
  std::unique_ptr<t_polyIndexe> f_index;
  std::unique_ptr<t_polygone_2d> f_large;
  std::unique_ptr<t_polyIndexe> f_indexLarge;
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

  // ---- Plane transforms (qb_laizes_bezierEdition.cpp): the outline, every
  // cut and trace and the texts; the marking positions follow as points,
  // their directions as vectors (a translation and a scaling leave the
  // directions, a scaling the positions too). Seam codes and selections
  // stay.
  void Translation(float X, float Y) override;
  void Pivote(float p_Angle);
  void RotationAngleRefOrigine(float p_angle);
  void SymetrieX2(float p_y) override;
  void SymetrieY2(float p_x) override;
  void RotationHoriz(const t_vect2& p1, const t_vect2& p2) override;
  void Rotation3pts(const t_vect2& p1, const t_vect2& p2, const t_vect2& p3) override;
  void ChangeEchelle(char p_Axe, float p_Coeff) override;

  // ---- Lists of cuts and traces
  void Supprimer_Traces();
  void Supprimer_Decoupes();
  // Every cut, in order, goes to the end of the traces (and the reverse).
  void DecoupesToTraces();
  void TracesToDecoupes();

  // ---- Editing the selected points; each clears the selection
  // Deletes the selected points of every path; a cut or trace left with one
  // element after losing an end point goes. The outline always stays.
  void Supprimer_Pt_Select() override;
  // Straightens the elements meeting at each selected end or junction.
  void CourbeToSegment_Pt_Select();
  // Closes, opens or simplifies the paths that have selected points.
  void FermerCourbesSelect();
  void OuvrirCourbesSelect();
  void SimplifierCourbesSelect(float p_anglemin);
  void SimplifierToutesCourbes(float p_anglemin);

  // ---- Cutting
  // Cuts the outline along p1 p2 with an overlap into the caller's lists;
  // cuts, traces and texts stay.
  void Decoupe(const t_vect2& p1, const t_vect2& p2, t_liste_bezier& liste_bezier_extraite, float p_Recouvrement,
               t_liste_bezier* p_liste_traces_recouvrement);
  // Strips of width p_largeur parallel to p1 -> p2, each overlapping the
  // next by p_Recouvrement, appended to the list until it holds
  // p_limiterAnLaizes panels: the right side of the line first, then the
  // left. Each has a piece of the outline, the cuts and traces inside it,
  // the colours and identifier given, markings along its cut lines and,
  // with p_tracerRecouvrement, a trace where the next strip begins. This
  // panel is not changed.
  void NouvelleDecoupeAvecRecou(const t_vect2& p1, const t_vect2& p2,
                                std::vector<std::unique_ptr<t_ImageBase_canvas>>& p_liste_laizes_extraite,
                                float p_largeur, float p_Recouvrement, const std::string& p_ident,
                                const TCouleurs& p_couleurs, bool p_tracerRecouvrement, int p_limiterAnLaizes) const;
  // The same, then the whole list sorted from the strip furthest left of
  // p1 -> p2 to the one furthest right, and numbered from 0 in that order.
  void NouvelleDecoupeAvecRecouEtTri(const t_vect2& p1, const t_vect2& p2,
                                     std::vector<std::unique_ptr<t_ImageBase_canvas>>& p_liste_laizes_extraite,
                                     float p_largeur, float p_Recouvrement, const std::string& p_ident,
                                     const TCouleurs& p_couleurs, bool p_tracerRecouvrement,
                                     int p_limiterAnLaizes) const;
  // Adds the parts of the given cuts and traces inside the test outline
  // (the own outline when none) as new open paths, and the texts placed
  // inside it. With p_ModifierDecoupesTracesInternesSources the given paths
  // are split in place at the crossings; otherwise they stay as they were.
  // p_viderDestinationAvant first drops the own cuts, traces and texts.
  void prendre_decoupes_traces_de(t_liste_bezier* p_decoupes_internes, t_liste_bezier* p_traces_internes,
                                  bool p_viderDestinationAvant, const t_liste_ecriture* p_liste_ecriture,
                                  const t_polygone_2d* p_contourTest, bool p_ModifierDecoupesTracesInternesSources);

  // ---- Overlaps (qb_laizes_bezierRecou.cpp). An edge stretch runs from
  // outline code p_i1 to p_i2 (0 start, 1 end, 10k junction k; both 0 or
  // both 1: the whole outline), the way and side given by p_param: 1 left
  // of the way p_i1 -> p_i2, 2 left of the way back, 3 and 4 on the right.
  // Another p_param throws t_erreurParametre, the panel unchanged.
  // p_coinsRecou has no effect.
  // Moves the stretch Recou away, joined to the rest of the outline by two
  // straight corner elements; with p_ajoutTrace the stretch as it was stays
  // as a trace; p_conserveAlignementCoteAdjacent makes the corners follow
  // the adjacent sides (up to 60 degrees off the normal) and removes the
  // folds this makes in a stretch of several elements.
  void PoserRecou(float Recou, int p_i1, int p_i2, bool p_coinsRecou, int p_param, bool p_ajoutTrace,
                  bool p_conserveAlignementCoteAdjacent) override;
  // Adds a trace Recou away from the stretch, cut 0.001 short of where it
  // meets the outline; kept whole when it meets nothing.
  void PoserTraceRecou(float Recou, int p_i1, int p_i2, bool p_coinsRecou, int p_param);

  // ---- Notches, numbers and names (qb_laizes_bezierMarquage.cpp)
  // Point marks Taille inside the outline every Distance along the
  // straight line joining its junctions from p_i1 to p_i2, walking forwards
  // (p_param 1) or backwards (2); p_i1 = p_i2 goes once round. Another
  // p_param throws t_erreurParametre, the panel unchanged. p_coinsRecou has
  // no effect.
  void PoserCranMontage(float Distance, float Taille, int p_i1, int p_i2, bool p_coinsRecou, int p_param);
  // Writes p_simbol along p1 -> p2 with the font: as a text of the panel
  // (p_isTextEntity), or as straight strokes, traces when the font's Outil
  // is 0 and cuts otherwise; upright with their tops towards the left of
  // p1 -> p2, standing on the left of the line (sens) or on its right.
  // p_affinepos first slides the text along the line, by steps of Taille
  // up to 40, until its box crosses no outline.
  void AjoutNumero(const std::string& p_simbol, const t_Numeros& p_Numeros, const t_vect2& p_pt1,
                   const t_vect2& p_pt2, bool sens, bool p_affinepos, bool p_isTextEntity) override;
  // The length of the text written with the font ("." and "," advance
  // 0.3 of a character).
  static float TailleMarquage(const std::string& simbol, const t_Numeros& p_Numeros, bool sens);
  // Writes the number ("07") and/or the identifier ("07_A3") at the corner
  // farthest from the centre, or at the sharpest corner near the first
  // marking when there is one, along the outline.
  void AjoutNumeroAuto(const t_Numeros& p_Numeros, bool p_AjoutNumero, bool p_AjoutIdentificateur);

  // ---- Finishing (qb_laizes_bezierFinition.cpp)
  // Cuts off the ends of every trace and cut that lie outside the outline
  // (whole end elements, then the outside piece of the first element that
  // reaches inside); what leaves and comes back in between stays.
  void LimiterTracesEtDecoupesAuContourRapide();
  // Keeps only the pieces of the traces and cuts inside the outline shrunk
  // by p_marge, each piece a path of its own with its path's layer, width
  // and colour. An outline that crosses itself so that no one outline
  // inside keeps the margin throws t_erreurMarge, the panel unchanged.
  void LimiterTracesEtDecoupesAuContourFin(float p_marge);
  // The outline becomes its polygon offset by |p_marge|, outwards when
  // p_marge >= 0, as straight elements. Outwards round an outline that
  // crosses or runs back over itself, it holds every point of it at the
  // margin's distance. A margin refused (no one outline keeps it from all
  // of the outline) or that leaves nothing throws t_erreurMarge, the panel
  // unchanged.
  void AjouterMarge(float p_marge);
  void translateAOrigine() {}
  // A point mark at p_coord on the layer, a trace or a cut.
  void AjouterPointMarquage(const t_vect2& p_coord, bool p_IsTrace, const std::string& p_layerIdent);
  // Every text written as solid strokes of its height along its direction
  // (cuts when p_outil is not 0); the texts then go with p_deleteEcritures.
  void VectoriserEcritures(int p_outil, bool p_deleteEcritures, bool p_AutoAdjustPos);
  // The traces and cuts on the layer (the same case).
  int RetourneNbElemsLayer(const std::string& p_LayerIdent) const;
  void StartOutlineOnCorner();
  // Douglas-Peucker on every path; trace i keeps the runs of item i of the
  // property list when one is given.
  void OptimiserNombrePtsMethodeDouglasPeuckers(float p_optimisationDistance, float p_optimisationAngle,
                                                t_liste_liste_indice* p_listeListePropPointsTraces);
  // Straight traces on the layer across the panel, p_space apart, parallel
  // to y (p_vertical) or x once the panel is turned by p_offsetAngle, in
  // increasing position from the middle of the panel out. A line that
  // does not meet the outline twice keeps the ends of the one before (the
  // frame's for the first). A spacing that is not positive throws
  // std::invalid_argument.
  void AddScrim(bool p_vertical, float p_space, const std::string& p_layer, float p_offsetAngle);
  // Moves this panel onto p_laize2 so that its outline element at p_p1
  // lies along the one at p_p2, middles together, the panels on either
  // side.
  void alignerSur(const t_ImageBase_canvas& p_laize2, const t_vect2& p_p1, const t_vect2& p_p2);
  // Moves this panel so that its assembly line (the outline, or the trace
  // nearer p_p1) at p_p1 lands on that of p_laize2 at p_p2 and both leave
  // the common point in the same direction, measured over
  // p_distAssemblage along each; p_polyTropCourt tells whether a line was
  // shorter than that. Of equal angles the first pair wins.
  void alignerPourAssemblage(const t_ImageBase_canvas& p_laize2, const t_vect2& p_p1, const t_vect2& p_p2,
                             float p_distAssemblage, bool& p_polyTropCourt);
  // Smooth tangent handles on the outline from junction p_i1 to p_i2 (0
  // start, 1 end), each turned between its neighbours' directions.
  void SegmentsToCurve(int p_i1, int p_i2);
  // Cuts the panel in two along one of its cuts (extended to the outline
  // with p_prolongerDecoupesJusquauContour): pieces p_resA and p_resB named
  // with "A" and "B", an overlap of half the cut's width along the new
  // edge, the other cuts and the traces inside each. Both stay null when
  // the cut does not meet the outline twice. This panel is not changed.
  void SplitSelonUneDecoupeInterne(const t_bezier& p_decoupe, std::unique_ptr<t_ImageBase_canvas>& p_resA,
                                   std::unique_ptr<t_ImageBase_canvas>& p_resB,
                                   bool p_prolongerDecoupesJusquauContour) const;
  // Appends to the list the pieces of the panel cut along all its cuts
  // (a copy of the panel when it has none or a cut splits nothing).
  void splitSelonDecoupesInternes(t_ListeImageBaseCanvas& p_listeLaizeResultat, bool p_topLaize,
                                  bool p_prolongerDecoupesJusquauContour);

  // ---- Files written from the curves (qb_laizes_bezierFichiers.cpp); each
  // replaces the file through a safe save, Windows-1252 with CR LF. All but
  // EcrireISO need the curves.
  // The panel editor's KOV text: every element's flags and control points
  // exactly, as one panel of a one-panel file.
  void EcrireKOV(const std::string& p_nomFic) const;
  // The KOV text of these panels, their records numbered from 0 (UTF-8,
  // CR LF); t_erreurFormeCourbe when one lacks its curves.
  static std::string texteKOV(const std::vector<const t_ImageBase_canvas*>& p_panneaux);
  // Writes nothing: ISO programs of panels come from the panel list.
  void EcrireISO(const std::string& p_nomFic) override;
  // HPGL: traces, cuts, then the outline, each under its tool; curved
  // elements sampled and thinned by p_angleMin degrees; one-element traces
  // and cuts shorter than the marking threshold as crosses when asked.
  void EcrirePLT(const std::string& p_nomFic, const t_config_export& p_configExport, float p_angleMin) const;
  // DXF of the paths on their tools' layers and the texts on layer "19",
  // loose or as one block named by the identifier with one insertion at
  // the origin. Every path's trimmed layer is looked up in (and appended
  // to) p_stringListLayerFibre when given: "yarn" paths take outilFibre1
  // plus its index there.
  void EcrireDXF(const std::string& p_nomFic, const t_config_export& p_configExport, float p_angleMin,
                 std::vector<std::string>* p_stringListLayerFibre, bool p_ExportPanelInBloc) const;

  // ---- Readers and the binary writers (qb_laizes_bezierLecture.cpp)
  // The DXF drawing read into curves: outline, cuts and traces replaced by
  // what the entity list joins (the texts too), texts written in strokes
  // on request, then InitDessin. A file that cannot be opened throws
  // std::runtime_error, the panel unchanged.
  t_resultatLectureLaize LireFicDXF(const std::string& p_nomFic, bool p_vectoriseTexte,
                                    bool p_sortPolyPoints) override;
  t_resultatLectureLaize LireFluxDXF(std::istream& p_flux, bool p_vectoriseTexte, bool p_sortPolyPoints);
  // The flat panel's readers, then LireFromTypePoint; a failed read
  // changes nothing.
  t_resultatLectureLaize LireLectra(const std::string& p_nomFic, const std::string& p_Ext) override;
  t_resultatLectureLaize LireLaizeDorvan(std::istream& p_fichier, std::int32_t p_selecteur, float& p_angle,
                                         float& p_x, float& p_y) override;
  t_resultatLectureLaize LireFic3DP(const std::string& p_nomFic) override;
  // The file's end record gives the default shape; texts written in
  // strokes with p_vectoriseTextes.
  t_resultatLectureLaize lire_Laizes_ntv(std::istream& p_fichier, std::int32_t p_inutilise, bool p_marquesEnCroix,
                                         bool& p_finFichier, bool p_vectoriseTextes) override;
  // The typed-point image of the curves written by the flat panel's FLI or
  // FOR writer; the typed points are dropped again, also on failure.
  using t_ImageBase::EcrireLectraFLI;
  using t_ImageBase::EcrireLectraFOR;
  void EcrireLectraFLI(const std::string& p_nomFic, const t_config_export& p_configExport, float p_angleMin);
  void EcrireLectraFOR(const std::string& p_nomFic, const t_config_export& p_configExport, float p_angleMin);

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
  // cuts on the installed printer's current page (platform/drawing/Printer.h): the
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
  // The outline's polygon offset by p_marge, inside when p_interieur;
  // throws t_erreurMarge when the margin is refused.
  std::unique_ptr<t_polygone_2d> margeContour(float p_marge, bool p_interieur) const;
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
  // The parts of the paths inside T as new open paths appended to L; the
  // paths are split in place at their crossings with T. p_milieu: an
  // element stands for itself by the polygon point at (n - 1) / 2, else at
  // n / 2 (rounded halves to even; the middle of two points either way).
  static void decouperListeDans(t_liste_bezier& p_sources, const t_polygone_2d& T, bool p_milieu, t_liste_bezier& L);
  // The source's colours, deep copies of the curves it has, its markings.
  void prendreCourbesDe(const t_ImageBase_canvas& s);
  // f(point) on the four marking positions, g(vector) on the two directions.
  template <class F, class G>
  void transformerMarquages(F&& f, G&& g) {
    for (t_vect2* q : {&f_posMarquage, &f_posFinMarquage, &f_posMarquage2, &f_posFinMarquage2}) *q = f(*q);
    for (t_vect2* q : {&f_dirMarquage, &f_dirMarquage2}) *q = g(*q);
  }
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

// A TEXT (through ecrireTexteDXF) of the panel's trimmed identifier at the
// middle of its frame, when the block name written for it (p_nomBloc, in
// Windows-1252) had to differ from it: what a reader shows stays readable.
void ecrireNomLisible(std::ostream& p_flux, const t_ImageBase_canvas& p_laize, const std::string& p_nomBloc,
                      const t_vect2& p_echelle, const std::string& p_calque, bool p_avecZ);
