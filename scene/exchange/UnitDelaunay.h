#pragma once
// Triangulation of plane regions by the mesh generator program (TriCalc in
// the program's folder): the driver writes its contours as a ".poly" file,
// runs the program with a time limit and reads back the nodes and
// triangles it writes.
//
// Contours are singly linked chains of nodes; the result is a singly linked
// chain of triangles whose corners point at those nodes (never owned by the
// triangles). Nodes the generator adds are gathered into one more contour.
// Coordinates are the caller's plane units, y up; drawing maps them to
// canvas pixels as x * scale + offset, truncated.
//
// Chains own what follows them; freeing a long chain walks it, it does not
// recurse. None of these objects can be copied.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "geometry/vectors/Kv_decla.h"
#include "geometry/polylines/kv_polygones2d.h"

// What the triangulation draws on: a window's canvas in the program, a
// recorder in tests. Coordinates are canvas pixels.
class t_canvasDelaunay {
 public:
  virtual ~t_canvasDelaunay() = default;
  // The outline of the ellipse inscribed in the box (x1, y1)-(x2, y2),
  // nothing filled, with a pen of that colour.
  virtual void Ellipse(int x1, int y1, int x2, int y2, TColor color) = 0;
  // A line with a pen of that colour that copies it onto the canvas.
  virtual void Line(int x1, int y1, int x2, int y2, TColor color) = 0;
};

// A node of a contour.
class TNoeudPoint {
 public:
  // Copies the point; indiceExport -1, no successor.
  TNoeudPoint(const t_vect2& APoint, std::int32_t p_indice);
  ~TNoeudPoint();
  TNoeudPoint(const TNoeudPoint&) = delete;
  TNoeudPoint& operator=(const TNoeudPoint&) = delete;

  // Takes the successor and the chain after it; a former chain is freed.
  void DefSuivant(std::unique_ptr<TNoeudPoint> p_suivant);
  TNoeudPoint* LireSuivant() const { return NSuivant.get(); }
  t_vect2* NLirePtrPoint() { return &PPoint; }
  const t_vect2* NLirePtrPoint() const { return &PPoint; }
  // The ellipse from (x, y) to (x + 1, y + 1), truncated; nothing without
  // a canvas.
  void Afficher(TColor Color, t_canvasDelaunay* p_canvas) const;

 private:
  t_vect2 PPoint;
  std::unique_ptr<TNoeudPoint> NSuivant;

 public:
  // The caller's index; -1 for a node the generator added (or after
  // ResetIndices).
  std::int32_t indice;
  // The generator's number of the node; -1 until the node file maps it.
  std::int32_t indiceExport = -1;
};

// One contour: a chain of nodes in order.
class TListepoint {
 public:
  // Kinds of contour (typeListe).
  static constexpr std::int32_t kPolygoneFerme = 0;  // closed polygon
  static constexpr std::int32_t kPolyligneOuverte = 1;  // open polyline
  static constexpr std::int32_t kPointsInternes = 2;  // isolated inner points
  static constexpr std::int32_t kTrouFerme = 3;  // closed hole

  TListepoint() = default;
  ~TListepoint() = default;
  TListepoint(const TListepoint&) = delete;
  TListepoint& operator=(const TListepoint&) = delete;

  // Appends a node at the end of the chain, walking it from the head.
  void Insere(const t_vect2& PPoint, std::int32_t p_indice, std::int32_t p_indiceExp);
  void SupprimeListe() { TeteListe.reset(); }
  TNoeudPoint* LireTete() const { return TeteListe.get(); }
  // Takes the chain; the former one is freed.
  void DefTete(std::unique_ptr<TNoeudPoint> p_tete) { TeteListe = std::move(p_tete); }
  int RetourneNBPoints() const;
  // When p_Pt is null, the first node numbered p_iExp by the generator (or
  // still null); a p_Pt already set stays.
  void RechercheNoeudParIndiceExp(std::int32_t p_iExp, TNoeudPoint*& p_Pt) const;
  // The first node of that index, or null.
  TNoeudPoint* RechercheNoeudParIndice(std::int32_t p_Indice) const;
  // The node nearest to p_pt by squared distance (the first of equals),
  // nodes of negative index skipped when p_SeulementIndiceValide; null and
  // p_distCarre = 1e10 when no node qualifies nearer than that.
  TNoeudPoint* RechercheNoeudPlusProche(const t_vect2& p_pt, float& p_distCarre, bool p_SeulementIndiceValide) const;
  void ResetIndices();
  // Empties p_poly, then appends every node's point in chain order.
  void FillPoly(t_polygone_2d& p_poly) const;

 private:
  std::unique_ptr<TNoeudPoint> TeteListe;

 public:
  std::int32_t typeListe = kPolygoneFerme;
};

// The contours, in input order; owns them.
class TListeListePoint {
 public:
  TListeListePoint() = default;
  ~TListeListePoint() { vider(); }
  TListeListePoint(const TListeListePoint&) = delete;
  TListeListePoint& operator=(const TListeListePoint&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  // Contour i; throws std::out_of_range outside the list.
  TListepoint& Items(int i) const;
  // Takes the contour (not null) and appends it; its position.
  int Add(std::unique_ptr<TListepoint> p_liste);
  // Frees every contour, from the last to the first.
  void vider();
  int RetourneNBPoints() const;
  // As the contour operations, over the contours in order, stopping at the
  // first hit.
  void RechercheNoeudParIndiceExp(std::int32_t p_iExp, TNoeudPoint*& p_Pt) const;
  TNoeudPoint* RechercheNoeudParIndice(std::int32_t p_Indice) const;
  // The strictly nearest node over all contours.
  TNoeudPoint* RechercheNoeudPlusProche(const t_vect2& p_pt, bool p_SeulementIndiceValide) const;
  void ResetIndices();

 private:
  std::vector<std::unique_ptr<TListepoint>> items_;
};

// A triangle: three corners (nodes of the contours, not owned), the
// neighbours across its edges (not owned; null as read back) and the next
// triangle of the chain.
class TNoeudTriang {
 public:
  TNoeudTriang(TNoeudPoint* AP1, TNoeudPoint* AP2, TNoeudPoint* AP3) : TriP1(AP1), TriP2(AP2), TriP3(AP3) {}
  ~TNoeudTriang();
  TNoeudTriang(const TNoeudTriang&) = delete;
  TNoeudTriang& operator=(const TNoeudTriang&) = delete;

  TNoeudPoint* LireTriP1() const { return TriP1; }
  TNoeudPoint* LireTriP2() const { return TriP2; }
  TNoeudPoint* LireTriP3() const { return TriP3; }
  TNoeudTriang* LireT12() const { return T12; }
  TNoeudTriang* LireT13() const { return T13; }
  TNoeudTriang* LireT23() const { return T23; }
  TNoeudTriang* LireSuivant() const { return NSuivant.get(); }
  void DefP1(TNoeudPoint* p) { TriP1 = p; }
  void DefP2(TNoeudPoint* p) { TriP2 = p; }
  void DefP3(TNoeudPoint* p) { TriP3 = p; }
  void DefT12(TNoeudTriang* t) { T12 = t; }
  void DefT13(TNoeudTriang* t) { T13 = t; }
  void DefT23(TNoeudTriang* t) { T23 = t; }
  // Takes the next triangle and the chain after it; a former chain is freed.
  void DefSuivant(std::unique_ptr<TNoeudTriang> p_suivant);
  // Swaps P2 with P3 and T12 with T13: the orientation reverses.
  void Inverser();
  // The edges P1-P2, P2-P3, P3-P1 at (x * p_scale + p_offsetX,
  // y * p_scale + p_offsetY), truncated; nothing without a canvas.
  void Afficher(TColor Color, t_canvasDelaunay* p_canvas, float p_scale, float p_offsetX, float p_offsetY) const;

 private:
  TNoeudPoint* TriP1;
  TNoeudPoint* TriP2;
  TNoeudPoint* TriP3;
  TNoeudTriang* T12 = nullptr;
  TNoeudTriang* T13 = nullptr;
  TNoeudTriang* T23 = nullptr;
  std::unique_ptr<TNoeudTriang> NSuivant;
};

// The triangles: a chain that owns them, the last inserted first.
class TListeTriang {
 public:
  TListeTriang() = default;
  ~TListeTriang() = default;
  TListeTriang(const TListeTriang&) = delete;
  TListeTriang& operator=(const TListeTriang&) = delete;

  void SupprimeListe() { TeteListe.reset(); }
  // Puts the triangle (not null) in front of the head.
  void Inserer(std::unique_ptr<TNoeudTriang> PNoeud);
  TNoeudTriang* LireTete() const { return TeteListe.get(); }
  void Afficher(TColor Color, t_canvasDelaunay* p_canvas, float p_scale, float p_offsetX, float p_offsetY) const;
  void InverserTriangles();

 private:
  std::unique_ptr<TNoeudTriang> TeteListe;
};

// Longest wait for the generator by default.
inline constexpr std::chrono::milliseconds kDelaiTriangulation{20000};

// The driver. Fill it with InitialiseListePoint (one call per contour),
// triangulate once with Trianguler, read ListeTriang, then free it or
// Reset it for another region. A second Trianguler without Reset meshes the
// region again with the nodes added by the first as inner points (numbered
// after every index in use) and puts the new triangles in front of the old.
class t_delaunay_ext {
 public:
  t_delaunay_ext() = default;
  ~t_delaunay_ext() { Reset(); }
  t_delaunay_ext(const t_delaunay_ext&) = delete;
  t_delaunay_ext& operator=(const t_delaunay_ext&) = delete;

  // When p_source is not empty, appends a contour of kind p_type whose node
  // i holds point i with index i + p_offset. Indices must be unique over
  // all contours; the first contour's first index (0 or 1) is the base of
  // the generator's numbering.
  void InitialiseListePoint(const t_liste_vect2& p_source, std::int32_t p_offset, std::int32_t p_type);
  // Frees all triangles and all contours.
  void Reset();

  // Writes p_tempPath/input.poly (creating the folder), runs the generator
  // from the program's folder with the switches of switchesGenerateur on it,
  // waiting in steps of 200 ms while window messages are pumped, and reads
  // input.1.node and input.1.ele back: the new triangles go in front of
  // ListeTriang, the added nodes become one more contour (of inner points).
  // A node without an index of its own (added by an earlier run, or after
  // ResetIndices) is numbered after every index in use first. Draws every
  // triangle in white on p_Canvas when given.
  //
  // When the generator cannot start, passes p_delaiMax (it is then stopped
  // with all it started), fails, or leaves no node or element file: shows
  // "Triangulation error", leaves contours and triangles as they were and
  // answers false. Unreadable or dangling triangle lines are shown once
  // after "Error(s): " and skipped; the good triangles are kept.
  bool Trianguler(t_canvasDelaunay* p_Canvas, const std::filesystem::path& p_tempPath, bool p_AddSteinerPoints,
                  float p_scale, float p_offsetX, float p_offsetY, bool p_conformingDelaunay,
                  float p_surfaceElemMax, std::chrono::milliseconds p_delaiMax = kDelaiTriangulation);

  TListeListePoint ListeListePoints;
  TListeTriang ListeTriang;

 private:
  void lireNoeuds(std::istream& p_fichier);
  void lireTriangles(std::istream& p_fichier);
};

// The input file for these contours, CR LF line ends (coordinates with
// seven decimals, each node's index as its attribute). A hole gets its
// point only when one inside it is found.
std::string texteFichierPoly(const TListeListePoint& p_contours);
// Its lines, without line ends.
std::vector<std::string> lignesFichierPoly(const TListeListePoint& p_contours);

// The generator's switches: "-p", then "D" when conforming, "qYY" unless
// Steiner points are added, "a<area>" with six decimals for a positive
// area bound.
std::string switchesGenerateur(bool p_AddSteinerPoints, bool p_conformingDelaunay, float p_surfaceElemMax);
