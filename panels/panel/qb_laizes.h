#pragma once
// The flat panel: one piece of sail cloth in the shape in which it is cut,
// held as one ordered list of typed points. Each point's `Tipe` says which
// line it belongs to (outline, internal trace, internal cut, mark, arc
// point) and its `Mode` how it joins the next one. The outline comes first
// as one run of outline points and closes from its last point back to its
// first; internal lines and marks follow, each line ending on a `Mode` 5
// point. Coordinates are metres in the panel frame, angles radians.
//
// The panel owns its points (by value), its selection and its texts; its
// editor and the split-zone reference are not owned. Area and developed
// length are cached with validity flags: operations that replace the point
// list invalidate them, plane transforms and point edits leave them alone.
//
// An index outside the point list is the caller's error: std::out_of_range,
// the panel unchanged. Copying is `copie` (the copy constructor), which
// leaves some fields at their new-panel values; Transferer replaces the
// content of an existing panel.

#include "geometry/vectors/Kv_decla.h"
#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/splines/qb_bezier.h"
#include "geometry/text/ResultatLecture.h"
#include "panels/marking/qb_ecriturelaize.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

class TDXFwriter;
class t_editeur_2d;
class t_Numeros;
class t_vue_QB;

// A short text as the native panel record stores it: UTF-8 in memory, kept
// to what fits in 255 bytes of Windows-1252 (a character that code page
// lacks becomes "?").
class t_texte_court {
 public:
  t_texte_court() = default;
  t_texte_court(std::string_view p_texte);
  t_texte_court(const char* p_texte) : t_texte_court(std::string_view(p_texte)) {}
  t_texte_court(const std::string& p_texte) : t_texte_court(std::string_view(p_texte)) {}

  const std::string& texte() const { return f_texte; }
  operator const std::string&() const { return f_texte; }
  friend bool operator==(const t_texte_court&, const t_texte_court&) = default;

  static constexpr std::size_t kLongueurMax = 255;

 private:
  std::string f_texte;
};

// `Tipe` codes, those of the Lectra cutting files.
inline constexpr std::int32_t kTipeContour = 1;          // outline vertex
inline constexpr std::int32_t kTipeContour2 = 2;         // outline point of a second kind
inline constexpr std::int32_t kTipeTrace = 3;            // internal trace vertex
inline constexpr std::int32_t kTipeMarque = 4;           // isolated point mark
inline constexpr std::int32_t kTipeArcContour = 5;       // intermediate point of an outline arc
inline constexpr std::int32_t kTipeArcTrace = 6;         // intermediate point of a trace arc
inline constexpr std::int32_t kTipeMarque2 = 7;          // isolated point of a second kind
inline constexpr std::int32_t kTipeDecoupe = 8;          // internal cut vertex
inline constexpr std::int32_t kTipeArcDecoupe = 9;       // intermediate point of an internal-cut arc

// `Mode` codes.
inline constexpr std::int32_t kModeSimple = 1;     // the line goes on to the next point
inline constexpr std::int32_t kModeDebutArc = 4;   // the next point is an arc point
inline constexpr std::int32_t kModeFinLigne = 5;   // an internal line ends here

// Tipe 1, 2 or 5.
bool estTipeContour(std::int32_t p_tipe);

// The line colour a point gets when none is given.
inline constexpr t_coulRGB kCouleurLigneDefaut{100, 100, 100};

struct t_pointKov {
  float X = 0.0f;
  float Y = 0.0f;
  std::int32_t Tipe = 0;
  std::int32_t Mode = 0;
  t_texte_court LayerIdent;  // layer of the point's line
  t_texte_court ElemIdent;   // element (seam, hem, trace) that made the point
  float Width = 0.0f;        // line width
  float DensiteAv = 0.0f;    // yarn density before the point; 0: none
  float DensiteAp = 0.0f;    // yarn density after the point
  t_coulRGB Couleur;
  friend bool operator==(const t_pointKov&, const t_pointKov&) = default;
};

using ptr_pointKov = t_pointKov*;

// A point as Ajoute makes it: empty identifiers, zero width and densities,
// the default line colour.
t_pointKov pointKov(std::int32_t p_tipe, std::int32_t p_mode, float p_x, float p_y);

// Indices into the point list: ends and middle of the lower and upper seam
// edges.
struct t_indice_points_coutures {
  std::int32_t point1_bas = 0;
  std::int32_t point2_bas = 0;
  std::int32_t point1_haut = 0;
  std::int32_t point2_haut = 0;
  std::int32_t pointmid_bas = 0;
  std::int32_t pointmid_haut = 0;
  friend bool operator==(const t_indice_points_coutures&, const t_indice_points_coutures&) = default;
};

struct t_marquage {
  std::string texte;
  t_vect2 posiTexte;
  float widthTexte = 0.0f;
  float textrot = 0.0f;
  float car_rota = 0.0f;
  friend bool operator==(const t_marquage&, const t_marquage&) = default;
};

// Outcome of reading a panel file: true, or false with where the file went
// wrong (a 1-based line of a text file, a byte offset of a binary one) and
// what was wrong. A failed read leaves the panel as it was.
using t_resultatLectureLaize = t_resultatLecture;

class t_ImageBase : public kv_detail::ListeValeurs<t_pointKov> {
 public:
  // No points; the field values of a new panel.
  t_ImageBase() = default;
  // copie: the source's points and texts and most of its fields; the
  // placement, file kind, editor, display flags, selection, root and
  // marking keep their new-panel values; the area is invalid.
  t_ImageBase(const t_ImageBase& p_source);
  t_ImageBase& operator=(const t_ImageBase&) = delete;
  virtual ~t_ImageBase() = default;

  // ---- Virtual operations, in slot order
  virtual t_cadre Getcadre() const;
  virtual float GetSurface() const;
  // 0 here: the base panel keeps no developed length.
  virtual float GetLdev() const;
  // The mean of the first outline run's outline points; (0, 0) when none.
  virtual t_vect2 Getcentre() const;
  // Three outline vertices, (0, 1), (1, -0.5), (-1, -0.5), then InitDessin.
  virtual void initialise();
  // Every point and text moves by -(X, Y): (X, Y) becomes the origin.
  virtual void Translation(float X, float Y);
  // Turns the points about p1 so that p2 - p1 points along +X.
  virtual void RotationHoriz(const t_vect2& p1, const t_vect2& p2);
  // Turns the points about p1 by the angle from p2 - p1 to p3 - p1.
  virtual void Rotation3pts(const t_vect2& p1, const t_vect2& p2, const t_vect2& p3);
  // Mirror of the points about y = p_y.
  virtual void SymetrieX2(float p_y);
  // Mirror of the points about x = p_x.
  virtual void SymetrieY2(float p_x);
  // Replaces the content by the source's (points, texts and the fields the
  // implementation lists); a panel transferred from itself stays as it is.
  virtual void Transferer(const t_ImageBase& p_source);
  // 'X' scales X, any other character (lower-case 'x' too) scales Y.
  virtual void ChangeEchelle(char p_Axe, float p_Coeff);
  // Deletes the selected points and empties the selection; nothing when
  // fewer than 3 points would remain.
  virtual void Supprimer_Pt_Select();
  // Repairs the Tipe and Mode codes pass by pass, the passes again until
  // they change nothing (a repaired panel repairs to itself), and recounts.
  virtual void Verifi();
  // ---- File readers and writers (qb_laizesLecture.cpp, qb_laizesLectra.cpp)
  // The readers parse the whole record first and append to the points
  // already present only when it reads; a word that is not a number reads
  // 0, but a count that runs past the end of its line or of the file is
  // refused. Text is Windows-1252. A stream or file that cannot be read
  // throws std::runtime_error.
  //
  // Dorvan panel text, in inches (x 0.025399) from the stream's position:
  // the placement line gives the out angle (degrees) and origin; outline,
  // internal lines and marks follow, then SuppDoublons, Verifi and a turn
  // by the angle. A negative selector reads only the outline points of the
  // last line and does not turn the panel.
  virtual t_resultatLectureLaize LireLaizeDorvan(std::istream& p_fichier, std::int32_t p_selecteur, float& p_angle,
                                                 float& p_x, float& p_y);
  // One panel of an NTV cutting file, in inches (x 0.0254), from the
  // stream's position up to and including its end record; the file's
  // header line is the caller's. Sets the identifier, origin and angle and
  // appends the points, the marking and the texts; marks become two
  // crossed strokes with p_marquesEnCroix. p_finFichier comes back true on
  // the file's final end record: no record is read, and the identifier,
  // origin and angle come from that line (empty and zero). The panel's and
  // the texts' angles are taken within one turn, their sign kept, so that a
  // save writes them back as read. p_inutilise is
  // not read;
  // p_vectoriseTextes only serves the curve view.
  virtual t_resultatLectureLaize lire_Laizes_ntv(std::istream& p_fichier, std::int32_t p_inutilise,
                                                 bool p_marquesEnCroix, bool& p_finFichier,
                                                 bool p_vectoriseTextes);
  // A binary FLI file when p_Ext is ".FLI" in any case, otherwise a FOR
  // file; then SuppDoublons and Verifi.
  virtual t_resultatLectureLaize LireLectra(const std::string& p_nomFic, const std::string& p_Ext);
  // The FLI file of the outline (Tipe 1, 2), traces, cuts (written as
  // traces) and marks (Tipe 4) with their arc points, in 1/10000 of the
  // unit of Calcul_Unite, which it stores. Points of other kinds are left
  // out. Throws std::invalid_argument, nothing written and the panel
  // unchanged, when a point is not finite or the point table or coordinate
  // block would exceed 801 words; std::runtime_error when the file cannot
  // be written (an existing file then stays as it was).
  virtual void EcrireLectraFLI(const std::string& p_nomFic);
  // The FOR file: points about the centre of the panel's frame, in groups
  // (outline, marks, one per internal line, marks of the second kind). The
  // panel itself does not move. Errors as EcrireLectraFLI (a point not
  // finite, a panel beyond 100 km or a file past 64 KiB).
  virtual void EcrireLectraFOR(const std::string& p_nomFic) const;
  // One outline point (Tipe 1, Mode 1) per line: x the first word, y the
  // second, or the third when every line has 0 in its second (a panel in
  // the x-z plane, as Ecrire3DP writes it); then SuppDoublons and Verifi.
  virtual t_resultatLectureLaize LireFic3DP(const std::string& p_nomFic);
  // Points of the LINE, POLYLINE, CIRCLE and ARC entities of a DXF
  // drawing, outline or trace by colour; then SuppDoublons, Verifi,
  // InitDessin. The two flags only serve the curve view.
  virtual t_resultatLectureLaize LireFicDXF(const std::string& p_nomFic, bool p_vectoriseTexte,
                                            bool p_sortPolyPoints);
  // Writes nothing here: shows "Fonction non disponible".
  virtual void EcrireISO(const std::string& p_nomFic);
  // The single-panel DXF: OpenDXF on the panel's frame, WriteDXF,
  // CloseDXF. Throws std::invalid_argument, nothing written, when a point
  // is not finite; std::runtime_error when the file cannot be written (an
  // older file then stays whole).
  virtual void EcrireDXF_(const std::string& p_nomFic);
  // The shoelace area of the first outline run, closed from its last point
  // back to its first; also stored as the cached area.
  virtual float CalcSurface() const;
  // Widens the panel along the outline stretch p_i1 .. p_i2 (panel
  // indices in the first outline run; p_i2 = 0 on an outline that repeats
  // its first point means its last point) by Recou, on the left of the
  // travel from p_i1 to p_i2; the former stretch is appended as a trace.
  // With p_coinsRecou the former end points stay as corners (two more
  // outline points). p_param, p_ajoutTrace and
  // p_conserveAlignementCoteAdjacent serve the curve view only. Equal ends
  // change nothing.
  virtual void PoserRecou(float Recou, int p_i1, int p_i2, bool p_coinsRecou, int p_param, bool p_ajoutTrace,
                          bool p_conserveAlignementCoteAdjacent);
  // Adds the overlap line: a trace Recou inside the outline stretch between
  // outline indices p_i1 and p_i2 (the way holding p_param, or the shorter
  // one when p_param is an end), trimmed at sharp corners and carried out
  // to the outline at its ends. p_coinsRecou has no effect. Equal ends or a
  // width below 1e-8 change nothing.
  virtual void PoserTraceRecouSpeciale(float Recou, int p_i1, int p_i2, bool p_coinsRecou, int p_param,
                                       const std::string& p_ElemIdent, bool p_adjustCornerPosition);
  virtual void AjoutNumero(const std::string& p_simbol, const t_Numeros& p_Numeros, const t_vect2& p_pt1,
                           const t_vect2& p_pt2, bool sens, bool p_affinepos, bool p_isTextEntity);
  // The extremes over all points (1e10 and -1e10 for an empty panel).
  virtual void InitCadre(float& MinX, float& MaxX, float& MinY, float& MaxY) const;
  // Drawing happens in the curve view; nothing here.
  virtual void Dessiner(t_vue_QB& p_vue);
  virtual void Dessiner_contour(t_vue_QB& p_vue);
  virtual void Dessiner_marquages_internes(t_vue_QB& p_vue);
  virtual void Dessiner_decoupes_internes(t_vue_QB& p_vue);
  virtual void Dessiner_traces_internes(t_vue_QB& p_vue);
  virtual void Dessiner_numeros(t_vue_QB& p_vue);
  virtual void Dessiner_Points(t_vue_QB& p_vue);

  // Read through the virtual getters.
  t_cadre cadre() const { return Getcadre(); }
  float Surface() const { return GetSurface(); }
  float Ldev() const { return GetLdev(); }
  t_vect2 centre() const { return Getcentre(); }

  // ---- Content of another panel
  // The source's points moved by (p_Vx, p_Vy) and some of its fields;
  // p_Cx, p_Cy and p_Angle have no effect; the texts are not touched.
  void Transforme(const t_ImageBase& p_source, float p_Vx, float p_Vy, float p_Cx, float p_Cy, float p_Angle);

  // ---- Points
  t_pointKov get_point(int p_indice) const { return GET_element(p_indice); }
  t_vect2 get_XY(int p_indice) const;
  // Overwrites the point, or appends it past the end.
  void set_point(int p_indice, const t_pointKov& p_point) { SET_element(p_indice, p_point); }
  void set_X(int p_indice, float p_valeur) { point(p_indice).X = p_valeur; }
  void set_Y(int p_indice, float p_valeur) { point(p_indice).Y = p_valeur; }
  void set_tipe(int p_indice, std::int32_t p_valeur) { point(p_indice).Tipe = p_valeur; }
  void set_mode(int p_indice, std::int32_t p_valeur) { point(p_indice).Mode = p_valeur; }
  // Appends a point with empty identifiers, zero width and densities and
  // the default line colour.
  void Ajoute(std::int32_t p_tipe, std::int32_t p_mode, float p_x, float p_y);
  void AjouteDetaille(std::int32_t p_tipe, std::int32_t p_mode, float p_x, float p_y, const std::string& p_layerIdent,
                      const std::string& p_ElemIdent, float p_width, float p_densiteAv, float p_densiteAp,
                      const t_coulRGB& p_couleur);
  // Inserts the point at i (0 .. Count).
  void Insere(int i, t_pointKov p_point);
  // Room for p_nombre points, so that a panel built to a known size is
  // allocated once.
  void Reserve(int p_nombre) { items_.reserve(static_cast<std::size_t>(std::max(p_nombre, 0))); }
  void Supprime(int i) { supprimer_element(i); }
  // Swaps point i with point i + 1 (p_sens_avant) or i - 1.
  void inverse(int i, bool p_sens_avant);
  // Releases every point.
  void vider() { items_.clear(); }

  // ---- Counters and outline runs
  // Index of the last point of the first run of outline points; 0 when
  // empty.
  int DerPtContour() const;
  // The outline: the positions of the points with Tipe 1 and Mode 1 that
  // follow one another from index 0, closed by the first again. With a
  // list, it receives the panel index of each polygon point.
  t_polygone_2d GetPolyContourType1Mode1(t_liste_indice* p_liste_indice_corresp) const;
  // The previous / next point with Tipe 1 and Mode 1, cyclically; p_idPt
  // itself when there is no other.
  int GetIdPtContourPrecedent(int p_idPt) const;
  int GetIdPtContourSuivant(int p_idPt) const;

  // ---- Plane transforms (caches untouched)
  // Translation by the position of point i.
  void TranslateOri(int i);
  // A clockwise turn by p_Angle about the origin; the texts turn with it.
  void RotationAngle(float p_Angle);
  // Turns the direction from point i1 to point i2 onto +X about the
  // origin, texts too; nothing when the two points coincide.
  void Rotation2pts(int i1, int i2);
  // Y becomes -Y / X becomes -X; texts untouched.
  void SymetrieX();
  void SymetrieY();

  // ---- Distances and searches
  float Dist2pts(int i1, int i2) const;
  float dX(int i1, int i2) const;
  float dY(int i1, int i2) const;
  // The nearest point by squared distance, the last one on ties; 0 when
  // none lies within a squared distance of 1e10.
  int PlusPresDe(const t_vect2& PointSelect) const;
  // The first point within 0.00001 on both coordinates; -1 when none.
  int Indice_point(const t_pointKov& p_pointKov) const;

  // ---- Frames and views
  // InitCadre enlarged 1.1 times about its centre, framed in the editor's
  // view (saved in its history) when there is one.
  void InitCadreVue();
  void InitDessin() { InitCadreVue(); }
  // Panel frame to sail frame: R(angle_RepVoile) p + origine_RepVoile.
  t_vect2 RepereLaizeToRepereVoile(const t_vect2& p_point) const;
  t_vect2 RepereVoileToRepereLaize(const t_vect2& p_point) const;
  // The path taken to the sail frame in place: the ends of straight
  // elements, all four control points of curved ones.
  void PasseBezierDuRepereLaizeAuRepereVoile(t_bezier& p_bezier) const;

  // ---- Entries of the file readers and writers on streams and bytes
  t_resultatLectureLaize LireFlux3DP(std::istream& p_flux);
  t_resultatLectureLaize LireFluxDXF(std::istream& p_flux);
  // The bytes of an FLI (p_fli) or FOR file.
  t_resultatLectureLaize LireOctetsLectra(std::string_view p_octets, bool p_fli);
  // The files' bytes; p_nomFic names the file, whose name without folder
  // (and, for FOR, without extension) is coded in the header.
  void EcrireFluxLectraFLI(std::ostream& p_flux, const std::string& p_nomFic);
  void EcrireFluxLectraFOR(std::ostream& p_flux, const std::string& p_nomFic) const;
  // Text files (Windows-1252, CR LF, replacing the named file safely):
  // 3DP, one point a line, x, 0 and y in ten-character fields (six
  // decimals; a point that six would merge with its neighbour on reading
  // gets as many as give it back exactly); LZE, the counts of outline and
  // internal points, then x and y a line each.
  void Ecrire3DP(const std::string& p_nomFic) const;
  void EcrireLZE(const std::string& p_nomFic) const;
  // The DXF writer on the file with these extents (and limits), then
  // InitDessin.
  void OpenDXF(const std::string& p_FileName, float p_ExtXMin, float p_ExtYMin, float p_ExtXMax, float p_ExtYMax,
               std::unique_ptr<TDXFwriter>& pv_DXFWriter);
  // The panel's marks as POINTs, its traces as open polylines (arcs
  // sampled), its outline runs as one closed polyline, on layer "0".
  void WriteDXF(TDXFwriter& pv_DXFWriter) const;
  // Completes and saves the file and frees the writer; errors as Close.
  void CloseDXF(std::unique_ptr<TDXFwriter>& pv_DXFWriter);
  // The native binary record of the panel (little-endian; 56 bytes, then
  // 544 a point), after the format warning. The area is recomputed; the
  // identifier is not stored (its field holds 0) and the angle neither.
  void ecrire_fichier(std::ostream& p_flux) const;
  // Reads that record at the stream's position, after the format warning:
  // the stored fields, then each point at its index (overwriting or
  // appending), then InitDessin. A record cut short or counting more
  // points than the stream holds is refused, the panel as it was.
  t_resultatLectureLaize lire_fichier(std::istream& p_flux);

  // f_unite: the smallest whole unit in which every coordinate and extent
  // of the frame, over 3.276, stays below 1 (16-bit words of 1/10000 units
  // hold the panel); 1 for an empty panel. Throws std::invalid_argument,
  // the unit unchanged, when a point is not finite or the frame needs a
  // unit past the 32-bit range.
  void Calcul_Unite();

  // ---- Measures, darts and splitting (qb_laizesMesures.cpp)
  // Length along the list from point i1 to point i2; when i2 < i1 the
  // stretch goes on from the end of the outline run through point 0.
  float CalcLdev(int i1, int i2) const;
  // The number of points between the vertex that starts the first outline
  // arc and the next Tipe 1 vertex. Needs two points (std::out_of_range).
  int Npi_Dessus() const;
  // The stretch i1 .. i2 (i2 = 0: to the end of the outline run, closed by
  // point 0) in the frame of its chord: along the chord, then the depth to
  // its left. std::invalid_argument when the two points coincide.
  t_liste_vect2 CalculPince(int i1, int i2) const;
  // Puts the stretch back from a chord-frame profile (one entry per point);
  // with PinceNulle the stretch becomes plain outline vertices.
  void RetrouveLaize(int i1, int i2, bool PinceNulle, const t_liste_vect2& pince);
  // Splits the panel along the trace that ends the list and keeps what lies
  // on the right of the line from its start to its end.
  void Cission();
  // Inserts the crossings of the outline, closing edge included, with the
  // circle.
  void InterCercle(const t_vect2& C, float R);
  // Removes points that repeat the previous one (same position within
  // kToleranceDoublons, same Tipe), keeping every stored index and the given ones on
  // the same points. A line that ended on the kept point is joined to the
  // next; one that ended on the removed point ends on the kept one.
  void SuppDoublons(t_liste_indice* p_listeIndicesASuivre);
  static constexpr float kToleranceDoublons = 0.00001f;
  // The area centroid of the outline fan from point 0.
  t_vect2 Barycentre() const;
  float LargeurDroitFil_WithIndices(int p_i1, int p_i2) const;
  float LargeurDroitFil() const { return LargeurDroitFil_WithIndices(f_idDroitFil1, f_idDroitFil2); }
  // The largest distance between two points.
  float MaxLargeur() const;
  // The width across the rays from the first grain-line point.
  float LargeurPourRadial() const;

  // ---- Internal traces (qb_laizesTraces.cpp)
  // Turns p_poly (panel frame, not changed) into internal lines appended to
  // the panel: pen traces (Tipe 3) or cuts (p_cut, Tipe 8), each ending on
  // a Mode 5 point, every point carrying the layer, element, width, colour
  // and the densities before / after of its vertex (0 without a list).
  // - p_factProlongation > -9 allows the ends chosen by p_prolongeDebut /
  //   p_prolongeFin to lose their small hooks (lines of more than 10 points)
  //   and to be extended straight back to the outline;
  // - p_lissage smooths the line along a polar spline (p_coeffLissage1 its
  //   smoothing factor), keeping consecutive points at most
  //   p_MaxNodeSpacingOnPasses apart when that is positive and trimming
  //   p_coeffLissage2 of its length near each end; densities follow every
  //   inserted (mean of its neighbours) and removed point;
  // - a non-empty p_AssociatedText writes that text twice along the line's
  //   first segment, one on each side, instead of the line; a text whose
  //   box leaves the outline is not written;
  // - otherwise the line is split where it crosses the outline and every
  //   run of segments whose middles lie inside becomes one line, or, with
  //   p_noPolyModification, the whole line is kept.
  // The outline is p_contourLaizeAugmente, else p_contourLaize, else the
  // panel's outline polygon (texts are checked against p_contourLaize or the
  // polygon). Fewer than two points add nothing. A density list shorter
  // than p_poly throws std::invalid_argument before anything is added.
  // p_CheckAngleDebutEtFin has no effect.
  void PoseTraceInterne(const t_polygone_2d& p_poly, const t_liste_reels* p_densiteAv,
                        const t_liste_reels* p_densiteAp, float p_factProlongation, const std::string& p_layerIdent,
                        const std::string& p_ElemIdent, bool p_lissage, float p_coeffLissage1, float p_coeffLissage2,
                        const std::string& p_AssociatedText, bool p_cut, bool p_prolongeDebut, bool p_prolongeFin,
                        float p_width, const t_coulRGB& p_couleur, const t_polygone_2d* p_contourLaize,
                        const t_polygone_2d* p_contourLaizeAugmente, bool p_noPolyModification,
                        bool p_LissageHautePrecision, float p_MaxNodeSpacingOnPasses, bool p_CheckAngleDebutEtFin);

  // ---- Hems, contour traces and outline adjustment (qb_laizesOurlets.cpp)
  // The outline indices below are those of GetPolyContourType1Mode1 (equal
  // to the panel indices of its points), walked round cyclically. The
  // stretch runs from p_i1 to p_i2 through p_idMid; its ends move to a
  // nearby corner first. An index that is no outline index throws
  // std::out_of_range with the panel unchanged; an empty outline or a
  // degenerate stretch changes nothing.

  // Adds a trace parallel to the stretch, p_distanceContour inside it, cut
  // where it leaves the outline. p_suivi_indices has no effect.
  void PoserTraceContour(float p_distanceContour, int p_i1, int p_i2, int p_idMid,
                         const t_liste_indice* p_suivi_indices, const std::string& p_ElemIdent);
  // Moves the stretch p_taille out of the panel as a hem: two outline points
  // are inserted (S after the stretch's first point, F before its last) and
  // the points between move out. Every stored index (selection, seams, grain
  // line, marking) and the entries of p_suivi_indices (may be null) stay on
  // their points; one left past the enlarged outline becomes 0. With
  // p_avecTrace the former stretch is added as a fold trace.
  void PoserOurlet(float p_taille, int p_i1, int p_i2, int p_idMid, t_liste_indice* p_suivi_indices,
                   const std::string& p_ElemIdent, bool p_avecTrace);
  // Reshapes the outline stretch between the outline points nearest to
  // p_PtMaille0Ext and p_PtMaille1Ext (going the way that leaves the point
  // nearest p_PtMaille0Ref, or p_PtMaille1Ref, aside) after p_polyModele
  // attached by its ends onto them; the stretch is appended to the two lists
  // before and after. A model of fewer than 3 points changes nothing; one
  // whose ends coincide throws std::invalid_argument, the panel unchanged.
  void AjustementContourSeamToSeamPlus(const t_vect2& p_PtMaille0Ext, const t_vect2& p_PtMaille1Ext,
                                       const t_vect2& p_PtMaille0Ref, const t_vect2& p_PtMaille1Ref,
                                       const t_polygone_2d& p_polyModele, t_liste_vect2& p_listePtsAvantAjustement,
                                       t_liste_vect2& p_listePtsApresAjustement);

  // ---- Properties
  std::int32_t unite() const { return f_unite; }
  void Setunite(std::int32_t v) { f_unite = v; }
  std::int32_t NpointsContour() const { return f_NpointsContour; }
  void SetNpointsContour(std::int32_t v) { f_NpointsContour = v; }
  std::int32_t NpointsInterne() const { return f_NpointsInterne; }
  void SetNpointsInterne(std::int32_t v) { f_NpointsInterne = v; }
  const t_indice_points_coutures& points_coutures() const { return f_points_coutures; }
  void Setpoints_coutures(const t_indice_points_coutures& v) { f_points_coutures = v; }
  t_vect2 origine_RepVoile() const { return f_origine_RepVoile; }
  void Setorigine_RepVoile(const t_vect2& v) { f_origine_RepVoile = v; }
  float angle_RepVoile() const { return f_angle_RepVoile; }
  void Setangle_RepVoile(float v) { f_angle_RepVoile = v; }
  const std::string& identificateur() const { return f_identificateur; }
  void Setidentificateur(const std::string& v) { f_identificateur = v; }
  t_editeur_2d* editeur() const { return f_editeur; }
  void Setediteur(t_editeur_2d* v) { f_editeur = v; }
  bool aff_num() const { return f_aff_num; }
  void Setaff_num(bool v) { f_aff_num = v; }
  bool aff_pts() const { return f_aff_pts; }
  void Setaff_pts(bool v) { f_aff_pts = v; }
  std::int32_t ftype() const { return f_ftype; }
  void Setftype(std::int32_t v) { f_ftype = v; }
  bool placee() const { return f_placee; }
  void Setplacee(bool v) { f_placee = v; }
  std::int32_t nplacee() const { return f_nplacee; }
  void Setnplacee(std::int32_t v) { f_nplacee = v; }
  const t_marquage& marquage() const { return f_marquage; }
  std::int32_t numero() const { return f_numero; }
  void Setnumero(std::int32_t v) { f_numero = v; }
  const std::string& prefixe() const { return f_prefixe; }
  void Setprefixe(const std::string& v) { f_prefixe = v; }
  const std::string& suffixe() const { return f_suffixe; }
  void Setsuffixe(const std::string& v) { f_suffixe = v; }
  const std::string& racine() const { return f_racine; }
  void Setracine(const std::string& v) { f_racine = v; }
  std::int32_t quantite() const { return f_quantite; }
  void Setquantite(std::int32_t v) { f_quantite = v; }
  const std::string& matiere() const { return f_matiere; }
  void Setmatiere(const std::string& v) { f_matiere = v; }
  std::int32_t IdDroitFil1() const { return f_idDroitFil1; }
  void SetIdDroitFil1(std::int32_t v) { f_idDroitFil1 = v; }
  std::int32_t IdDroitFil2() const { return f_idDroitFil2; }
  void SetIdDroitFil2(std::int32_t v) { f_idDroitFil2 = v; }
  std::int32_t IdDroitFil3() const { return f_idDroitFil3; }
  void SetIdDroitFil3(std::int32_t v) { f_idDroitFil3 = v; }
  std::int32_t IdDroitFil4() const { return f_idDroitFil4; }
  void SetIdDroitFil4(std::int32_t v) { f_idDroitFil4 = v; }
  float OffsetAngleDroitFil() const { return f_OffsetAngleDroitFil; }
  void SetOffsetAngleDroitFil(float v) { f_OffsetAngleDroitFil = v; }
  std::int32_t indicePosMarquage() const { return f_indicePosMarquage; }
  void SetindicePosMarquage(std::int32_t v) { f_indicePosMarquage = v; }
  std::int32_t indiceDirMarquage() const { return f_indiceDirMarquage; }
  void SetindiceDirMarquage(std::int32_t v) { f_indiceDirMarquage = v; }
  bool MarquageOk() const { return f_MarquageOk; }
  void SetMarquageOk(bool v) { f_MarquageOk = v; }
  std::int32_t indicePosMarquage2() const { return f_indicePosMarquage2; }
  void SetindicePosMarquage2(std::int32_t v) { f_indicePosMarquage2 = v; }
  std::int32_t indiceDirMarquage2() const { return f_indiceDirMarquage2; }
  void SetindiceDirMarquage2(std::int32_t v) { f_indiceDirMarquage2 = v; }
  bool Marquage2Ok() const { return f_Marquage2Ok; }
  void SetMarquage2Ok(bool v) { f_Marquage2Ok = v; }
  t_liste_ecriture& liste_ecriture() { return f_liste_ecriture; }
  const t_liste_ecriture& liste_ecriture() const { return f_liste_ecriture; }
  bool IsPatch() const { return f_IsPatch; }
  void SetIsPatch(bool v) { f_IsPatch = v; }
  bool PanneauZoneRefendue() const { return f_PanneauZoneRefendue; }
  void SetPanneauZoneRefendue(bool v) { f_PanneauZoneRefendue = v; }
  const void* RefZoneRefendue() const { return f_RefZoneRefendue; }
  void SetRefZoneRefendue(const void* v) { f_RefZoneRefendue = v; }
  float DoubleRecouLongueur() const { return f_DoubleRecouLongueur; }
  void SetDoubleRecouLongueur(float v) { f_DoubleRecouLongueur = v; }
  float DoubleRecouLargeur() const { return f_DoubleRecouLargeur; }
  void SetDoubleRecouLargeur(float v) { f_DoubleRecouLargeur = v; }
  t_liste_indice& ind_pt_select() { return f_ind_pt_select; }
  const t_liste_indice& ind_pt_select() const { return f_ind_pt_select; }

 protected:
  t_pointKov& point(int i) {
    verifier(i);
    return items_[static_cast<std::size_t>(i)];
  }
  const t_pointKov& point(int i) const {
    verifier(i);
    return items_[static_cast<std::size_t>(i)];
  }
  t_vect2 XY(int i) const { return {point(i).X, point(i).Y}; }
  bool estContour(int i) const { return estTipeContour(point(i).Tipe); }
  // The last index of the run of outline points that holds i1; -1 when
  // point i1 is no outline point.
  int finRunContour(int i1) const;
  // Turns every point about p_centre by p_angle.
  void tournerPoints(const t_vect2& p_centre, float p_angle);
  // The unit, counters, sail-frame placement, seam indices, identifier,
  // number and name parts of the source.
  void copierPlacementEtNoms(const t_ImageBase& p_source);
  // The end of a dart stretch from i1: i2, or with i2 = 0 the end of the
  // outline run (i1 itself when point i1 is no outline point).
  int finPince(int i1, int i2) const;
  // Every stored index, and those of p_liste, through p_nouvel (an index
  // of a point p_nouvel gives the point's new index).
  void renumeroterIndices(const std::function<std::int32_t(std::int32_t)>& p_nouvel, t_liste_indice* p_liste);
  // The line as a plain pen trace of the element p_ElemIdent, cut to the
  // panel's outline (no extension, smoothing or densities).
  void poserTraceSimple(const t_polygone_2d& p_poly, const std::string& p_ElemIdent);
  // Throws std::invalid_argument when a point has a coordinate that is not
  // finite: such a panel cannot be written.
  void verifierPointsFinis() const;
  // The unit Calcul_Unite stores.
  std::int32_t uniteCalculee() const;
  // The unit of an FLI file; throws std::invalid_argument when none fits.
  std::int32_t uniteFLI() const;
  // Counts the outline points (Tipe 1, 2) and the internal ones (Tipe 3,
  // 4, 7, 8) into NpointsContour and NpointsInterne.
  void compterPoints();
  // One run of the repair passes of Verifi.
  void reparerCodes();
  // Appends points that a reader has read, then SuppDoublons and Verifi
  // until SuppDoublons finds nothing more (the repair can give two equal
  // neighbours one Tipe).
  void ajouterPointsLus(std::vector<t_pointKov>&& p_points);

  bool f_placee = false;
  std::int32_t f_nplacee = 0;
  std::int32_t f_ftype = 5;
  t_editeur_2d* f_editeur = nullptr;
  bool f_aff_num = false;
  bool f_aff_pts = true;
  t_liste_indice f_ind_pt_select;
  mutable float f_Surface = 0.0f;
  mutable bool f_surface_ok = false;
  mutable float f_Ldev = 0.0f;
  mutable bool f_Ldev_ok = false;
  t_indice_points_coutures f_points_coutures;
  t_vect2 f_origine_RepVoile;
  float f_angle_RepVoile = 0.0f;
  std::string f_identificateur;
  std::int32_t f_numero = -1;
  std::int32_t f_idDroitFil1 = 0;
  std::int32_t f_idDroitFil2 = 1;
  std::int32_t f_idDroitFil3 = -1;
  std::int32_t f_idDroitFil4 = -1;
  float f_OffsetAngleDroitFil = 0.0f;
  std::string f_prefixe;
  std::string f_suffixe;
  std::string f_racine;
  std::int32_t f_quantite = 1;
  std::string f_matiere;
  t_marquage f_marquage;
  std::int32_t f_indicePosMarquage = -1;
  std::int32_t f_indiceDirMarquage = -1;
  bool f_MarquageOk = true;
  std::int32_t f_indicePosMarquage2 = -1;
  std::int32_t f_indiceDirMarquage2 = -1;
  bool f_Marquage2Ok = true;
  bool f_IsPatch = false;
  bool f_PanneauZoneRefendue = false;
  const void* f_RefZoneRefendue = nullptr;
  float f_DoubleRecouLongueur = -1.0f;
  float f_DoubleRecouLargeur = 0.0f;
  std::int32_t f_unite = 10;
  std::int32_t f_NpointsContour = 0;
  std::int32_t f_NpointsInterne = 0;
  t_liste_ecriture f_liste_ecriture;
};
