// Drawing, hit testing, printing and point selection of the curve view.
#include "panels/curves/qb_laizes_bezier.h"

#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "panels/view/QBDessin.h"
#include "platform/drawing/Printer.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace {

// A number as a label: left-aligned in three characters.
std::string etiquette(int p_nombre) {
  std::string t = entierVersChaine(p_nombre);
  // The length test must come first because the subtraction is unsigned. The number 7 gets two
  // trailing spaces, while 1200 keeps its four digits uncut.
  if (t.size() < 3) t.append(3 - t.size(), ' ');
  return t;
}

// Draws the polyline segment by segment in the view's colour, or tests
// the point against each segment: gives the smallest distance of a segment
// that picks it (1e10 when none) and its index (-1).
int segmentsPolyligne(t_vue_QB& p_vue, bool p_dessin, const t_polygone_2d& p_poly, float p_X, float p_Y,
                      float& p_dist) {
  p_dist = 1e10f;
  int touche = -1;
  // A polyline of fewer than two points has no segment, so it draws nothing and gives -1.
  for (int k = 0; k + 1 < p_poly.Count(); ++k) {
    const t_vect2 a = p_poly.GET_element(k);
    const t_vect2 b = p_poly.GET_element(k + 1);
    float d = 1e10f;
    // The call stands before the comparison because it fills d, and because each segment has to be
    // drawn whatever its distance. The strict comparison keeps the first segment on a tie.
    if (DessinerSegment(p_vue, p_dessin, d, a.x, a.y, b.x, b.y, 0, p_X, p_Y, p_vue.epsilon()) && d < p_dist) {
      p_dist = d;
      touche = k;
    }
  }
  return touche;
}

// Codes 0 and 1 are the two ends of a path, 3 and 4 the handles that belong to them.
bool estCodeExtremite(int p_code) { return p_code == 0 || p_code == 1 || p_code == 3 || p_code == 4; }

// Code 10k or one of its handles, moved with or without them.
bool estCodeJonction(int p_code, int k) {
  // For k = 2 the codes 20, 21, 22, 25, 26 and 27 pass. Code 31 leaves r = 11 and fails, as it
  // belongs to joint 3.
  const int r = p_code - 10 * k;
  return r == 0 || r == 1 || r == 2 || r == 5 || r == 6 || r == 7;
}

}  // namespace

void t_ImageBase_canvas::exiger(bool p_present, const char* p_operation) const {
  // Callers run this before they dereference a curve pointer, so a panel without curves ends in an
  // exception that names the operation.
  if (!p_present)
    throw t_erreurFormeCourbe(std::string(p_operation) + " needs the panel's curves; the panel has none yet");
}

// ---------------------------------------------------------------------------
// Drawing and hit testing

void t_ImageBase_canvas::Dessiner(t_vue_QB& p_vue, bool p_dessin, bool Numeros, bool p_selectionne, int Points,
                                  float p_X, float p_Y, float& p_dist, float& p_dx, float& p_dy, int& p_indice,
                                  bool& p_res, int& p_type_bezier, int& p_num_bezier_interne, int& p_num_elem,
                                  bool p_lecture_seule) const {
  // The index parameters work both ways. They come in as the current point, path and element,
  // which are highlighted, and in a hit test they go out as what was picked. When drawing they are
  // left as they came.
  const TCouleurs& c = f_couleurs;
  p_vue.Setcolor_fond(c.Fond);
  p_vue.Setcolor(c.PointSelect);
  // The number -1 means that no label is drawn. The outline is needed because the label sits at
  // its centre.
  if (f_numero != -1 && f_contour) {
    const t_vect2 centre = f_contour->centre();
    DessinerTexte(p_vue, etiquette(f_numero), centre.x, centre.y);
  }
  float meilleure = 1e10f;
  bool trouve = false;
  int genre = kCheminPlusieurs;
  int chemin = -1;
  int element = -1;
  // Collects the nearest line over the outline, the cuts and the traces. On equal distances the
  // first one offered stays, so the outline goes before the cuts and the cuts before the traces.
  const auto retenir = [&](float d, int p_genre, int p_chemin, int p_element) {
    trouve = true;
    if (d < meilleure) {
      meilleure = d;
      genre = p_genre;
      chemin = p_chemin;
      element = p_element;
    }
  };

  if (f_contour) {
    p_vue.Setcolor(p_lecture_seule || p_selectionne ? c.ContourSelect : c.LaizeNonSelect);
    // The element is highlighted only if the current kind is the outline. Otherwise -1 goes in,
    // which matches no index.
    int e = p_type_bezier == kCheminContour ? p_num_elem : -1;
    float d = 1e10f;
    bool touche = false;
    Dessiner_contour(p_vue, p_dessin, p_X, p_Y, d, touche, e);
    if (touche) retenir(d, kCheminContour, -1, e);
  }
  const auto lignes = [&](const t_liste_bezier* p_liste, int p_genre, TColor p_couleurSelect) {
    if (p_liste == nullptr) return;
    p_vue.Setcolor(p_lecture_seule ? c.ContourSelect : p_selectionne ? p_couleurSelect : c.LaizeNonSelect);
    // Path and element go in as the highlight and come back as the hit. Both are local copies, so
    // the cuts' result can't disturb the highlight of the traces.
    int ch = p_type_bezier == p_genre ? p_num_bezier_interne : -1;
    int e = p_type_bezier == p_genre ? p_num_elem : -1;
    float d = 1e10f;
    dessinerLignes(*p_liste, p_vue, p_dessin, p_X, p_Y, d, ch, e);
    if (ch > -1) retenir(d, p_genre, ch, e);
  };
  lignes(f_decoupes_internes.get(), kCheminDecoupe, c.DecoupeInterneSelect);
  lignes(f_traces_internes.get(), kCheminTrace, c.TraceSelect);

  p_vue.Setcolor(c.PointNonSelect);
  float dPoint = 1e10f;
  float dx = 0;
  float dy = 0;
  int code = p_indice;
  int genrePoint = p_type_bezier;
  int cheminPoint = p_num_bezier_interne;
  // A hit test asks for all points and handles (1) whatever Points says, so a point that is not
  // displayed can be picked too. Code, kind and path are passed as copies because dessinerPoints
  // overwrites them even when it draws.
  dessinerPoints(p_vue, p_dessin, Numeros, p_dessin ? Points : 1, p_X, p_Y, dPoint, dx, dy, code, genrePoint,
                 cheminPoint);

  // Drawing stops here, before any result is written, so the caller's current point and line
  // survive a redraw. The view is left with the ContourSelect colour.
  if (p_dessin) {
    p_vue.Setcolor(c.PointNonSelect);
    DessinerRepere(p_vue);
    p_vue.Setcolor(c.ContourSelect);
    return;
  }
  p_indice = code;
  // The offset from the point to the pointer is handed out only when a point was picked; otherwise
  // p_dx and p_dy keep their values.
  if (code != -1) {
    // A control point wins over any line.
    meilleure = dPoint;
    trouve = true;
    p_dx = dx;
    p_dy = dy;
    genre = genrePoint;
    chemin = cheminPoint;
  }
  // With nothing picked this gives false, a distance of 1e10, the kind kCheminPlusieurs and -1 for
  // path and element.
  p_res = trouve;
  p_dist = meilleure;
  p_type_bezier = genre;
  p_num_bezier_interne = chemin;
  p_num_elem = element;
}

void t_ImageBase_canvas::Dessiner_contour(t_vue_QB& p_vue, bool p_dessin, float p_X, float p_Y, float& p_dist,
                                          bool& p_res, int& p_num_elem) const {
  exiger(f_contour != nullptr, "Drawing the outline");
  // The element to highlight has to be read before p_num_elem is reset to serve as the result.
  const int surligne = p_num_elem;
  const TColor c0 = p_vue.color();
  p_dist = 1e10f;
  p_res = false;
  p_num_elem = -1;
  for (int i = 0; i < f_contour->Count(); ++i) {
    const t_polygone_2d& poly = f_contour->GET_element(i)->Polygone();
    p_vue.Setcolor(i == surligne ? f_couleurs.PointSelect : c0);
    if (p_dessin) {
      // Drawing skips the hit test, so p_res stays false and p_num_elem -1.
      DessinerPolyligne(p_vue, poly, p_vue.color());
      continue;
    }
    float d = 1e10f;
    if (segmentsPolyligne(p_vue, false, poly, p_X, p_Y, d) < 0) continue;
    p_res = true;
    // On a tie the element with the lower index is kept.
    if (d < p_dist) {
      p_dist = d;
      p_num_elem = i;
    }
  }
  // The highlight may have changed the view's colour; the caller gets back the one it had set.
  p_vue.Setcolor(c0);
}

void t_ImageBase_canvas::Dessiner_decoupes_internes(t_vue_QB& p_vue, bool p_dessin, bool, bool, float p_X, float p_Y,
                                                    float& p_dist, int& p_res, int& p_num_elem) const {
  // The two unnamed flags have no effect. p_res is the index of a path here, not a yes or no: the
  // path to highlight on entry, the one picked or -1 on return.
  exiger(f_decoupes_internes != nullptr, "Drawing the cuts");
  dessinerLignes(*f_decoupes_internes, p_vue, p_dessin, p_X, p_Y, p_dist, p_res, p_num_elem);
}

void t_ImageBase_canvas::Dessiner_traces_internes(t_vue_QB& p_vue, bool p_dessin, bool, bool, float p_X, float p_Y,
                                                  float& p_dist, int& p_res, int& p_num_elem) const {
  exiger(f_traces_internes != nullptr, "Drawing the traces");
  dessinerLignes(*f_traces_internes, p_vue, p_dessin, p_X, p_Y, p_dist, p_res, p_num_elem);
}

void t_ImageBase_canvas::dessinerLignes(const t_liste_bezier& p_liste, t_vue_QB& p_vue, bool p_dessin, float p_X,
                                        float p_Y, float& p_dist, int& p_res, int& p_num_elem) const {
  // Both highlight indices are saved before the same parameters are reset as results.
  const int cheminSurligne = p_res;
  const int elementSurligne = p_num_elem;
  const TColor c0 = p_vue.color();
  p_dist = 1e10f;
  p_res = -1;
  p_num_elem = -1;
  for (int i = 0; i < p_liste.Count(); ++i) {
    const t_bezier& b = *p_liste.GET_element(i);
    for (int k = 0; k < b.Count(); ++k) {
      // Path and element must both match, so at most one element of the list is highlighted.
      p_vue.Setcolor(i == cheminSurligne && k == elementSurligne ? f_couleurs.PointSelect : c0);
      float d = 1e10f;
      if (segmentsPolyligne(p_vue, p_dessin, b.GET_element(k)->Polygone(), p_X, p_Y, d) >= 0 && d < p_dist) {
        p_dist = d;
        p_res = i;
        p_num_elem = k;
      }
    }
  }
  p_vue.Setcolor(c0);
}

void t_ImageBase_canvas::Dessiner_Points(t_vue_QB& p_vue, bool p_dessin, bool p_Numeros, int p_Points, float p_X,
                                         float p_Y, float& p_dist, float& p_dX, float& p_dY, int& p_indice_point,
                                         int& p_type, int& p_num_interne, int) const {
  // The last, unnamed parameter is ignored; the rest goes straight to dessinerPoints.
  exiger(aCourbes(), "Drawing the control points");
  dessinerPoints(p_vue, p_dessin, p_Numeros, p_Points, p_X, p_Y, p_dist, p_dX, p_dY, p_indice_point, p_type,
                 p_num_interne);
}

void t_ImageBase_canvas::dessinerPoints(t_vue_QB& p_vue, bool p_dessin, bool p_Numeros, int p_Points, float p_X,
                                        float p_Y, float& p_dist, float& p_dX, float& p_dY, int& p_indice_point,
                                        int& p_type, int& p_num_interne) const {
  const TCouleurs& c = f_couleurs;
  // The incoming code decides which handles are shown. The lambda also reads p_type and
  // p_num_interne for each path, so the hits are gathered in locals and the parameters written
  // only after the walk.
  const int codeCourant = p_indice_point;
  float meilleure = 1e10f;
  int code = -1;
  int genre = -1;
  int chemin = -1;
  pourChaqueChemin([&](const t_bezier& b, int p_genre, int p_index) {
    // The outline needs no index to be recognised, while a cut or trace must match its position in
    // its list as well.
    const bool courant = p_type == p_genre && (p_genre == kCheminContour || p_num_interne == p_index);
    // With p_Points 1 each path shows its points. With 0 only the current path and those with a
    // selected point do, and with any other value none does.
    const bool montre = p_Points == 1 || (p_Points == 0 && (courant || b.ind_pt_select().Count() > 0));
    // An empty path has to be left out because its first and last elements are read below.
    if (!montre || b.Count() == 0) return;
    // One point code; a handle comes with its line from its anchor.
    const auto point = [&](int p_code, const t_vect2* p_ancre) {
      const t_vect2 P = b.GetPoint(p_code);
      const bool choisi = b.ind_pt_select().existe(p_code);
      p_vue.Setcolor(choisi ? c.PointSelect : c.PointNonSelect);
      if (p_dessin) {
        DessinerPoint(p_vue, choisi ? 1 : 0, P.x, P.y);
        if (p_Numeros) DessinerTexte(p_vue, etiquette(p_code), P.x, P.y);
        // The segment call wants a distance to fill even when it only draws, so it gets a
        // throwaway.
        float inutilisee = 0;
        if (p_ancre) DessinerSegment(p_vue, true, inutilisee, p_ancre->x, p_ancre->y, P.x, P.y, 0, 0, 0, 0);
        return;
      }
      const float d = distance2d({p_X, p_Y}, P);
      // The pick radius is the view's epsilon, its border included. Among points at the same
      // distance the first one asked wins: where ends 0 and 1 coincide, the hit is 0.
      if (d <= p_vue.epsilon() && d < meilleure) {
        meilleure = d;
        code = p_code;
        genre = p_genre;
        chemin = p_index;
        p_dX = p_X - P.x;
        p_dY = p_Y - P.y;
      }
    };
    const int n = b.Count();
    point(0, nullptr);
    point(1, nullptr);
    // The end handles appear when all points are asked for, or when the current code is an end or
    // an end's handle.
    if (estCodeExtremite(codeCourant) || p_Points == 1) {
      const t_vect2 debut = b.GetPoint(0);
      const t_vect2 fin = b.GetPoint(1);
      // A straight element shows no handle. Handle 3 hangs on the first element and handle 4 on
      // the last, which are one and the same in a path of one element.
      if (!b.GET_element(0)->Segment()) point(3, &debut);
      if (!b.GET_element(n - 1)->Segment()) point(4, &fin);
    }
    // A path of n elements has n - 1 inner joints: three elements give 10 and 20.
    for (int k = 1; k < n; ++k) {
      point(10 * k, nullptr);
      if (p_Points != 1 && !estCodeJonction(codeCourant, k)) continue;
      p_vue.Setcolor(c.PointNonSelect);
      const t_vect2 jonction = b.GetPoint(10 * k);
      // Handle 10k + 1 belongs to the element before the joint and 10k + 2 to the one after it. At
      // joint 20 these are 21 for element 1 and 22 for element 2.
      if (!b.GET_element(k - 1)->Segment()) point(10 * k + 1, &jonction);
      if (!b.GET_element(k)->Segment()) point(10 * k + 2, &jonction);
    }
  });
  // Written in drawing mode too, where nothing was tested and the values are therefore -1 and
  // 1e10. p_dX and p_dY change only on a hit.
  p_indice_point = code;
  p_type = genre;
  p_num_interne = chemin;
  p_dist = meilleure;
}

void t_ImageBase_canvas::DessinerPolygone(t_vue_QB& p_vue, bool p_dessin, float p_X, float p_Y, float& p_dist,
                                          bool& p_res) const {
  // Works on the panel's own point list instead of its curves, so it doesn't need them.
  p_dist = 1e10f;
  p_res = false;
  bool premier = true;
  t_vect2 precedent;
  for (const t_pointKov& q : *this) {
    // A point of another type is passed over without breaking the line: its two kept neighbours
    // are joined directly. The last point is not joined back to the first.
    if (!estTipeContour(q.Tipe)) continue;
    const t_vect2 P{q.X, q.Y};
    float d = 1e10f;
    // The first kept point has no predecessor, and the test on premier keeps the unset one from
    // being used.
    if (!premier &&
        DessinerSegment(p_vue, p_dessin, d, precedent.x, precedent.y, P.x, P.y, 0, p_X, p_Y, p_vue.epsilon())) {
      p_res = true;
      p_dist = std::fmin(p_dist, d);
    }
    precedent = P;
    premier = false;
  }
}

void t_ImageBase_canvas::Dessiner_numeros(t_vue_QB& p_vue) {
  // The label is the position in the whole list, counted from 0, so points that DessinerPolygone
  // passes over are numbered as well.
  for (int i = 0; i < Count(); ++i) DessinerTexte(p_vue, etiquette(i), (*this)[i].X, (*this)[i].Y);
}

// ---------------------------------------------------------------------------
// Printing

void t_ImageBase_canvas::imprimer(float p_MiX, float p_MiY, float p_MaX, float p_MaY, float p_coef, int p_a, int p_h1,
                                  int p_h2, int, int p_L1, int, int) const {
  exiger(aCourbes(), "Printing a panel");
  // Written as a negation so that NaN is refused along with zero and negative scales. Infinity
  // needs the second test.
  if (!(p_coef > 0) || !std::isfinite(p_coef)) {
    throw std::invalid_argument("Printing needs a positive finite scale");
  }
  // With an empty outline nothing is printed, not even the cuts, and the printer is not asked for.
  // The code below reads element 0 and relies on this.
  if (f_contour->Count() == 0) return;
  TCanvas& canevas = Printer().Canvas();
  // Halves to even, each term on its own; held within the canvas's reach.
  const auto R = [](double x) { return static_cast<int>(std::nearbyint(std::fmax(-1e9, std::fmin(1e9, x)))); };
  // The middle of the given box is the plane point that lands on (x0, y0).
  const float cx = (p_MaX + p_MiX) / 2;
  const float cy = (p_MaY + p_MiY) / 2;
  // Each term is rounded before the sum: p_L1 = 101 and p_a = 10 give 50 + 10 = 60, as 50.5 goes
  // to the even 50.
  const int x0 = R(p_L1 / 2.0) + p_a;
  const int y0 = R(p_h2 / 2.0) + 2 * p_a + p_h1;
  // p_coef is the plane length of one pixel: at 0.5, a point 10 to the right of the centre lands
  // 20 pixels to the right. The y difference is reversed because canvas rows count downwards.
  const auto pixel = [&](const t_vect2& q) { return TPoint{x0 + R((q.x - cx) / p_coef), y0 + R((cy - q.y) / p_coef)}; };

  // The outline is printed as one running line. Each element starts at its point 1 and is joined
  // to the last point of the element before it, which precedent carries over.
  TPoint precedent = pixel(f_contour->GET_element(0)->Polygone().GET_element(0));
  for (int i = 0; i < f_contour->Count(); ++i) {
    const t_polygone_2d& poly = f_contour->GET_element(i)->Polygone();
    for (int k = 1; k < poly.Count(); ++k) {
      const TPoint suivant = pixel(poly.GET_element(k));
      canevas.MoveTo(precedent.X, precedent.Y);
      canevas.LineTo(suivant.X, suivant.Y);
      precedent = suivant;
    }
  }
  if (f_numero != -1) {
    const TPoint centre = pixel(f_contour->centre());
    canevas.TextOut(centre.X, centre.Y, etiquette(f_numero));
  }
  // Each element of a cut starts with its own MoveTo, so unlike the outline it doesn't rely on the
  // element before it. Traces are not printed.
  for (int i = 0; i < f_decoupes_internes->Count(); ++i) {
    const t_bezier& b = *f_decoupes_internes->GET_element(i);
    for (int k = 0; k < b.Count(); ++k) {
      const t_polygone_2d& poly = b.GET_element(k)->Polygone();
      const TPoint debut = pixel(poly.GET_element(0));
      canevas.MoveTo(debut.X, debut.Y);
      for (int j = 1; j < poly.Count(); ++j) {
        const TPoint q = pixel(poly.GET_element(j));
        canevas.LineTo(q.X, q.Y);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Selection

void t_ImageBase_canvas::tout_select() {
  exiger(aCourbes(), "Selecting every point");
  pourChaqueChemin([](t_bezier& b, int, int) { b.tout_select(); });
}

void t_ImageBase_canvas::vider_pt_select() {
  exiger(aCourbes(), "Clearing the selection");
  pourChaqueChemin([](t_bezier& b, int, int) { b.vider_pt_select(); });
}

int t_ImageBase_canvas::nb_pt_select() const {
  exiger(aCourbes(), "Counting the selected points");
  int n = 0;
  // Counts codes, so a selected handle counts as much as a selected end or joint.
  pourChaqueChemin([&](const t_bezier& b, int, int) { n += b.ind_pt_select().Count(); });
  return n;
}

t_vect2 t_ImageBase_canvas::pointLePlusProche(const t_vect2& p_point) const {
  exiger(aCourbes(), "Finding the nearest point");
  t_vect2 candidat = f_contour->pointLePlusProche(p_point);
  float d = distance2d(candidat, p_point);
  // The negated test also catches a NaN distance. Left in d, NaN would make each comparison below
  // false and no cut or trace could win.
  if (!(d < 1e10f)) {
    candidat = {1e10f, 1e10f};
    d = 1e10f;
  }
  pourChaqueChemin([&](const t_bezier& b, int p_genre, int) {
    if (p_genre == kCheminContour) return;
    const t_vect2 q = b.pointLePlusProche(p_point);
    const float dq = distance2d(q, p_point);
    // On a tie the outline's point, or that of the path met earlier, is kept.
    if (dq < d) {
      candidat = q;
      d = dq;
    }
  });
  return candidat;
}

void t_ImageBase_canvas::recalculerTypeSelect() const {
  exiger(aCourbes(), "The kind of selection");
  bool A = false;
  int nDecoupes = 0;
  int nTraces = 0;
  int c = -1;
  int t = -1;
  pourChaqueChemin([&](const t_bezier& b, int p_genre, int p_index) {
    if (b.ind_pt_select().Count() == 0) return;
    if (p_genre == kCheminContour) {
      A = true;
    } else if (p_genre == kCheminDecoupe) {
      ++nDecoupes;
      c = p_index;
    } else {
      ++nTraces;
      t = p_index;
    }
  });
  // A kind counts only when exactly one of its paths has selected points, since
  // f_num_interne_select can name just one. Then c or t, the last index met, is also the only one.
  // Points on two cuts and one trace give the trace.
  const bool C = nDecoupes == 1;
  const bool T = nTraces == 1;
  // Stays -1 unless the selection comes down to a single cut or a single trace.
  f_num_interne_select = -1;
  if ((A && (C || T)) || (C && T)) {
    f_type_select = kCheminPlusieurs;
  } else if (A) {
    f_type_select = kCheminContour;
  } else if (C) {
    f_type_select = kCheminDecoupe;
    f_num_interne_select = c;
  } else if (T) {
    f_type_select = kCheminTrace;
    f_num_interne_select = t;
  } else {
    f_type_select = kCheminAucun;
  }
}

int t_ImageBase_canvas::type_select() const {
  // Worked out anew on each call, so code that changes a selection has nothing to keep up to date
  // here.
  recalculerTypeSelect();
  return f_type_select;
}

int t_ImageBase_canvas::num_interne_select() const {
  recalculerTypeSelect();
  return f_num_interne_select;
}

bool t_ImageBase_canvas::ZoneSelectionne(const t_vect2& pt1, const t_vect2& pt2, int& p_ind_pt, int& p_type,
                                         int& p_num_interne, TShiftState p_shift) {
  exiger(aCourbes(), "Selecting by rectangle");
  // The two corners may come in any order.
  const float minX = std::fmin(pt1.x, pt2.x);
  const float maxX = std::fmax(pt1.x, pt2.x);
  const float minY = std::fmin(pt1.y, pt2.y);
  const float maxY = std::fmax(pt1.y, pt2.y);
  // Without Shift the rectangle replaces the selection; with Shift it adds to it.
  if (!p_shift.contains(TShiftKey::ssShift)) vider_pt_select();
  p_ind_pt = -1;
  p_type = kCheminPlusieurs;
  p_num_interne = -1;
  bool resultat = false;
  pourChaqueChemin([&](t_bezier& b, int p_genre, int p_index) {
    if (b.Count() == 0) return;
    int dernier = -1;
    const auto tester = [&](int p_code) {
      const t_vect2 P = b.GetPoint(p_code);
      // Points on the border count as inside.
      if (P.x < minX || P.x > maxX || P.y < minY || P.y > maxY) return;
      // A code is never added twice, but one that was selected before still counts as found.
      if (!b.ind_pt_select().existe(p_code)) b.ind_pt_select().ajouter(p_code);
      resultat = true;
      dernier = p_code;
    };
    // The last code found is the one reported: with end 0 and handle 12 both inside, p_ind_pt is
    // 12. Across paths, the last path with a point inside wins.
    for (int code : {0, 1, 3, 4}) tester(code);
    for (int k = 1; k < b.Count(); ++k) {
      for (int r : {0, 1, 2}) tester(10 * k + r);
    }
    if (dernier == -1) return;
    p_ind_pt = dernier;
    p_type = p_genre;
    if (p_genre != kCheminContour) p_num_interne = p_index;
  });
  return resultat;
}
