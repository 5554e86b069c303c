/*
 * Converts a panel between a list of typed points and Bezier paths for its outline, internal cuts
 * and internal traces. LireFromTypePoint walks the points through construireContour and
 * construireLignes and then empties the list; EcrireToTypePoint samples the paths back into
 * points. Both build their result in locals and move it in at the end, so an input refused on the
 * way leaves the panel as it was. The copying, measuring and frame methods work on the finished
 * paths, whose pointers may be null until a panel has been read, initialised or copied, so they
 * either test them or throw.
 */
#include "panels/curves/qb_laizes_bezier.h"

#include "geometry/polylists/kv_polygonesOperations.h"
#include "geometry/vectors/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Typed points read by index, and the path-building steps on them.
class t_lecteurPoints {
 public:
  // Keeps a reference to the panel, not a copy, while n is fixed here. Once the panel's points are
  // emptied or replaced, the reader must not be used any more.
  explicit t_lecteurPoints(const t_ImageBase& p_panneau) : f_p(p_panneau), n(p_panneau.Count()) {}

  std::int32_t tipe(int i) const { return f_p[i].Tipe; }
  std::int32_t mode(int i) const { return f_p[i].Mode; }
  const t_pointKov& point(int i) const { return f_p[i]; }
  t_vect2 xy(int i) const { return {f_p[i].X, f_p[i].Y}; }

  // The circular arc from point i through point j to point k (one straight
  // element when they are aligned).
  void arc(int i, int j, int k, t_bezier& b) const { ajouterArc3PointsBezier(xy(i), xy(k), xy(j), b); }
  // The densities default to 0 for the outline; construireLignes passes those stored in the two
  // points.
  void segment(int i, int j, t_bezier& b, float d0Av = 0, float d0Ap = 0, float d3Av = 0, float d3Ap = 0) const {
    ajouterSegmentBezier(xy(i), xy(j), b, d0Av, d0Ap, d3Av, d3Ap);
  }
  // From the path's end to point j, leaving along its last element.
  void tangente(int j, t_bezier& b) const { ajouterElementTangentBezier(xy(j), b); }
  // The path takes the layer, width and colour of point i.
  void attributs(int i, t_bezier& b) const {
    b.SetLayerIdent(point(i).LayerIdent.texte());
    b.SetWidth(point(i).Width);
    b.SetCouleur(point(i).Couleur);
  }

 private:
  const t_ImageBase& f_p;

 public:
  const int n;
};

bool estSommetContour(std::int32_t t) { return t == kTipeContour || t == kTipeContour2; }

// Unlike estSommetContour, this takes the arc code and leaves out kTipeContour2.
bool estTipeContourOuArc(std::int32_t t) { return t == kTipeContour || t == kTipeArcContour; }

// Arcs, straight runs and tangent elements of the outline points, then the
// closing element back to point 0.
void construireContour(const t_lecteurPoints& P, int p_dernierContour, t_bezier& c) {
  const int n = P.n;
  int p = 0;
  // Stops at n - 2 because each case looks at p + 1; a single point therefore builds nothing.
  while (p <= n - 2) {
    if (P.tipe(p) == kTipeContour && P.tipe(p + 1) == kTipeArcContour && p + 2 < p_dernierContour) {
      int j = p;
      do {
        P.arc(j, j + 1, j + 2, c);
        // The end of one arc is the start of the next. Vertex, arc, arc, arc, vertex gives arcs
        // over points 0, 1, 2 and 2, 3, 4.
        j += 2;
      } while (!(j + 2 > n - 1 || P.tipe(j) != kTipeArcContour || P.tipe(j + 1) != kTipeArcContour ||
                 !estTipeContourOuArc(P.tipe(j + 2))));
      // Stay on the last arc's end, not beyond it, so that whatever follows starts where the path
      // ends.
      p = j;
    } else if (estSommetContour(P.tipe(p)) && estSommetContour(P.tipe(p + 1))) {
      do {
        P.segment(p, p + 1, c);
        ++p;
      } while (!(p + 1 > n - 1 || !estSommetContour(P.tipe(p + 1)) || P.mode(p) == kModeFinLigne));
    } else if (P.tipe(p) == kTipeArcContour && P.tipe(p + 1) == kTipeContour) {
      // The previous arc ended on an arc point and a vertex follows. In vertex, arc, arc, vertex
      // the arc covers points 0 to 2, and point 3 is joined along its tangent.
      P.tangente(p + 1, c);
      ++p;
    } else {
      ++p;
    }
  }
  // An empty path has no first and last point to compare.
  if (c.Count() < 1) return;
  const t_polygone_2d& poly = c.Polygone();
  const t_cadre cadre = poly.cadre();
  // A millionth of the outline's diagonal, so that "closed" does not depend on the panel's size:
  // an outline of 3 by 4 has diagonal 5 and a tolerance of 0.000005.
  const float eps = std::sqrt(cadre.largeur * cadre.largeur + cadre.hauteur * cadre.hauteur) / 1000000;
  if (distance2d(poly.GET_element(0), poly.GET_element(poly.Count() - 1)) <= eps) return;
  // Search back for the last outline point, past the internal lines and marks that may follow it
  // in the list. Reaching point 0 means there is nothing to close from.
  int k = n - 1;
  while (k > 0 && !estTipeContourOuArc(P.tipe(k))) --k;
  if (k <= 0) return;
  if (P.tipe(k) == kTipeContour) {
    P.segment(k, 0, c);
  } else if (estTipeContourOuArc(P.tipe(k - 1))) {
    // The last outline point is the middle of an arc that ends on point 0. With vertex, arc,
    // vertex, arc the closing arc runs from point 2 through 3 to 0.
    P.arc(k - 1, k, 0, c);
  }
}

// The internal lines of vertex code a and arc code b, one path per line; a
// line ends on its Mode 5 point.
void construireLignes(const t_lecteurPoints& P, std::int32_t a, std::int32_t b, t_liste_bezier& L) {
  const int n = P.n;
  // Set at the start and whenever a point is stepped over without drawing. While it is false, arcs
  // and straight runs that follow directly on each other go into the same path.
  bool nouvelleLigne = true;
  t_bezier* chemin = nullptr;
  const auto commencer = [&] {
    if (!nouvelleLigne) return;
    // The path is created only when there is an element to put in it, so no empty paths reach the
    // list. The list owns it and chemin only points to it.
    L.ajouter_element(std::make_unique<t_bezier>());
    chemin = L.GET_element(L.Count() - 1);
    nouvelleLigne = false;
  };
  int p = 0;
  while (p <= n - 2) {
    if (P.tipe(p) == a && P.tipe(p + 1) == b) {
      commencer();
      int j = p;
      do {
        // An arc takes its attributes from its middle point, a straight run from the start point
        // of each segment.
        P.attributs(j + 1, *chemin);
        if (j + 2 > n - 1) {
          // The list stops on the arc's middle point: the line ends
          // straight on it, its last point.
          P.segment(j, j + 1, *chemin);
          ++j;
        } else {
          P.arc(j, j + 1, j + 2, *chemin);
          j += 2;
        }
      } while (!(j + 2 > n - 1 || P.mode(j) == kModeFinLigne || P.tipe(j + 1) != b ||
                 (P.tipe(j + 2) != a && P.tipe(j + 2) != b)));
      // Stand on the last point reached: it may still begin a tangent element or a straight run of
      // the same line.
      p = j;
      // An arc that ended on an arc point goes on tangentially to the next
      // point, when the list holds one.
      if (P.mode(p) != kModeFinLigne && P.tipe(p) == b && p + 1 <= n - 1) {
        P.attributs(p + 1, *chemin);
        ++p;
        P.tangente(p, *chemin);
      }
    } else if (P.tipe(p) == a && P.mode(p) != kModeFinLigne && P.tipe(p + 1) == a) {
      commencer();
      do {
        P.attributs(p, *chemin);
        const t_pointKov& q0 = P.point(p);
        const t_pointKov& q1 = P.point(p + 1);
        // Both ends pass on their own densities, so the segment keeps them on either side.
        P.segment(p, p + 1, *chemin, q0.DensiteAv, q0.DensiteAp, q1.DensiteAv, q1.DensiteAp);
        ++p;
      } while (!(p + 1 > n - 1 || P.mode(p) == kModeFinLigne || P.tipe(p + 1) != a));
    } else {
      // Stepping over a point ends the line. With a0, a1 (end of line), a2, a3 the first path is
      // a0 to a1; at a1 the mode keeps a segment to a2 from being drawn, and a2 opens a second
      // path.
      ++p;
      nouvelleLigne = true;
    }
  }
}

// Grows [MinX, MaxX] x [MinY, MaxY] to hold the points of the polyline.
void engloberPoints(const t_polygone_2d& p_poly, float& MinX, float& MaxX, float& MinY, float& MaxY) {
  // The bounds must come in set, either inverted (1e10 and -1e10), so that the first point
  // replaces them, or as a box to extend. An empty polyline leaves them as they are.
  for (const t_vect2& q : p_poly) {
    MinX = std::min(MinX, q.x);
    MaxX = std::max(MaxX, q.x);
    MinY = std::min(MinY, q.y);
    MaxY = std::max(MaxY, q.y);
  }
}

void engloberChemins(const t_liste_bezier& p_liste, float& MinX, float& MaxX, float& MinY, float& MaxY) {
  for (int i = 0; i < p_liste.Count(); ++i) engloberPoints(p_liste.GET_element(i)->Polygone(), MinX, MaxX, MinY, MaxY);
}

std::unique_ptr<t_liste_bezier> copieListe(const t_liste_bezier* p_source) {
  // Null stays null, so a copy of a panel without curves has none either.
  return p_source ? std::make_unique<t_liste_bezier>(*p_source) : nullptr;
}

void ajouterCopies(t_liste_bezier& p_cible, const t_liste_bezier& p_source) {
  // Read before the loop: if target and source are the same list, asking for Count() at each step
  // would never end. Three paths become six.
  const int n = p_source.Count();  // the same list may be both
  for (int i = 0; i < n; ++i) p_cible.ajouter_element(std::make_unique<t_bezier>(*p_source.GET_element(i)));
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and copies

t_ImageBase_canvas::t_ImageBase_canvas() = default;

t_ImageBase_canvas::t_ImageBase_canvas(const t_ImageBase& p_source) : t_ImageBase(p_source) {
  // The parameter may be a plain list of typed points or a full curve panel. Only the latter has
  // curves to take; otherwise the members keep their defaults.
  const auto* s = dynamic_cast<const t_ImageBase_canvas*>(&p_source);
  if (s != nullptr) prendreCourbesDe(*s);
}

// Shared by the copy constructor and Transferer. Paths and lists are held by unique_ptr, so they
// are copied by hand; a member added to the class has to be added here too or both ways of copying
// lose it.
void t_ImageBase_canvas::prendreCourbesDe(const t_ImageBase_canvas& s) {
  f_couleurs = s.f_couleurs;
  f_contour = s.f_contour ? std::make_unique<t_bezier>(*s.f_contour) : nullptr;
  f_decoupes_internes = copieListe(s.f_decoupes_internes.get());
  f_traces_internes = copieListe(s.f_traces_internes.get());
  f_posdirMarquageOk = s.f_posdirMarquageOk;
  f_posMarquage = s.f_posMarquage;
  f_dirMarquage = s.f_dirMarquage;
  f_posFinMarquage = s.f_posFinMarquage;
  f_posdirMarquage2Ok = s.f_posdirMarquage2Ok;
  f_posMarquage2 = s.f_posMarquage2;
  f_dirMarquage2 = s.f_dirMarquage2;
  f_posFinMarquage2 = s.f_posFinMarquage2;
}

t_ImageBase_canvas::~t_ImageBase_canvas() = default;

void t_ImageBase_canvas::Transferer(const t_ImageBase& p_source) {
  if (&p_source == this) return;
  const auto* s = dynamic_cast<const t_ImageBase_canvas*>(&p_source);
  // Checked before the base part is overwritten, so a source without curves is refused while this
  // panel is still unchanged. From a plain t_ImageBase only the base part is taken, and the curves
  // here stay.
  if (s != nullptr) s->exigerCourbes("Transferring from a curve view");
  t_ImageBase::Transferer(p_source);
  if (s != nullptr) prendreCourbesDe(*s);
}

void t_ImageBase_canvas::Transferer_decoupe_trace(const t_ImageBase_canvas& p_source) {
  // Both panels are checked before the first copy, since the lists are dereferenced below without
  // a test.
  exigerCourbes("Taking cuts and traces");
  p_source.exigerCourbes("Giving cuts and traces");
  // Cuts and traces are appended to those already here, whereas the texts further down replace the
  // present ones.
  ajouterCopies(*f_decoupes_internes, *p_source.f_decoupes_internes);
  ajouterCopies(*f_traces_internes, *p_source.f_traces_internes);
  // Taking its own texts would empty the list first and lose them.
  if (&p_source != this) f_liste_ecriture.transferer(p_source.f_liste_ecriture);
}

// ---------------------------------------------------------------------------
// Frame and measures

t_cadre t_ImageBase_canvas::Getcadre() const {
  if (!f_contour) throw t_erreurFormeCourbe("The frame of a panel needs its outline");
  t_cadre c;
  // Inverted bounds, so the first outline point sets all four. An outline without points would
  // leave them inverted; InitCadre therefore asks for Count() first.
  c.minX = 1e10f;
  c.minY = 1e10f;
  c.MaxX = -1e10f;
  c.MaxY = -1e10f;
  engloberPoints(f_contour->Polygone(), c.minX, c.MaxX, c.minY, c.MaxY);
  c.hauteur = c.MaxY - c.minY;
  c.largeur = c.MaxX - c.minX;
  return c;
}

// Gives 0 without an outline, where CalcSurface throws. GetLdev does the same for the length.
float t_ImageBase_canvas::GetSurface() const { return f_contour ? f_contour->surface() : 0.0f; }

float t_ImageBase_canvas::GetLdev() const { return f_contour ? f_contour->Ldev() : 0.0f; }

t_vect2 t_ImageBase_canvas::Getcentre() const {
  if (!f_contour) throw t_erreurFormeCourbe("The centre of a panel needs its outline");
  return f_contour->centre();
}

float t_ImageBase_canvas::CalcSurface() const {
  if (!f_contour) throw t_erreurFormeCourbe("The area of a panel needs its outline");
  return f_contour->surface();
}

void t_ImageBase_canvas::InitCadre(float& MinX, float& MaxX, float& MinY, float& MaxY) const {
  if (f_contour && f_contour->Count() > 0) {
    const t_cadre c = Getcadre();
    MinX = c.minX;
    MaxX = c.MaxX;
    MinY = c.minY;
    MaxY = c.MaxY;
  } else {
    // Without an outline the box starts as -1 to 1 and the lines below can only extend it: cuts
    // reaching from x = 5 to 6 give -1 to 6.
    MinX = -1;
    MaxX = 1;
    MinY = -1;
    MaxY = 1;
  }
  // Cuts and traces may reach beyond the outline, and either list may be null.
  if (f_decoupes_internes) engloberChemins(*f_decoupes_internes, MinX, MaxX, MinY, MaxY);
  if (f_traces_internes) engloberChemins(*f_traces_internes, MinX, MaxX, MinY, MaxY);
}

void t_ImageBase_canvas::RemplirPolyAvecContourDansRepVoile(t_polygone_2d& p_poly) const {
  if (!f_contour) throw t_erreurFormeCourbe("The outline in the sail frame needs the panel's outline");
  // Emptied only after the outline has been checked, so p_poly keeps its content when this throws.
  p_poly.vider();
  for (const t_vect2& q : f_contour->Polygone()) p_poly.Ajouter(RepereLaizeToRepereVoile(q));
}

void t_ImageBase_canvas::InitCadreContourDansRepVoile(float& MinX, float& MaxX, float& MinY, float& MaxY) const {
  t_polygone_2d poly;
  // The bounds are measured on the converted points, not by converting the box from Getcadre.
  RemplirPolyAvecContourDansRepVoile(poly);
  MinX = 1e10f;
  MinY = 1e10f;
  MaxX = -1e10f;
  MaxY = -1e10f;
  engloberPoints(poly, MinX, MaxX, MinY, MaxY);
}

// ---------------------------------------------------------------------------
// Default shape

void t_ImageBase_canvas::initialise() {
  auto contour = std::make_unique<t_bezier>();
  auto e = std::make_unique<t_element_bezier>();
  // A single element whose ends are (-0.5, -0.5) and (0.5, -0.5); the two points between them pull
  // it upwards into an arch.
  e->SetPoint(0, {-0.5f, -0.5f});
  e->SetPoint(1, {-0.3f, -0.2f});
  e->SetPoint(2, {0.3f, -0.2f});
  e->SetPoint(3, {0.5f, -0.5f});
  contour->ajoute(std::move(e));
  contour->diviser(0.5f);
  f_contour = std::move(contour);
  // Empty lists, not null ones: other methods take a null list as a panel that has no curves yet.
  f_decoupes_internes = std::make_unique<t_liste_bezier>();
  f_traces_internes = std::make_unique<t_liste_bezier>();
  InitDessin();
}

// ---------------------------------------------------------------------------
// Typed points to curves

void t_ImageBase_canvas::LireFromTypePoint() {
  const t_lecteurPoints P(*this);
  const int n = P.n;
  auto contour = std::make_unique<t_bezier>();
  auto decoupes = std::make_unique<t_liste_bezier>();
  auto traces = std::make_unique<t_liste_bezier>();
  // Without points the panel gets an empty outline and empty lists. Seam points and marking keep
  // their values.
  if (n < 1) {
    f_contour = std::move(contour);
    f_decoupes_internes = std::move(decoupes);
    f_traces_internes = std::move(traces);
    return;
  }
  // Indices that name typed points must name one before anything changes.
  const t_indice_points_coutures sc = f_points_coutures;
  for (std::int32_t i :
       {sc.point1_bas, sc.point2_bas, sc.point1_haut, sc.point2_haut, sc.pointmid_bas, sc.pointmid_haut}) {
    verifier(i);
  }
  // A marking counts only when both its position and its direction index are set; a negative index
  // means there is none. Without one, the marking fields further down are left untouched.
  const bool marquage1 = f_indicePosMarquage >= 0 && f_indiceDirMarquage >= 0;
  const bool marquage2 = f_indicePosMarquage2 >= 0 && f_indiceDirMarquage2 >= 0;
  if (marquage1) {
    verifier(f_indicePosMarquage);
    verifier(f_indiceDirMarquage);
  }
  if (marquage2) {
    verifier(f_indicePosMarquage2);
    verifier(f_indiceDirMarquage2);
  }

  construireContour(P, DerPtContour(), *contour);
  construireLignes(P, kTipeTrace, kTipeArcTrace, *traces);
  for (int i = 0; i < n; ++i) {
    if (P.tipe(i) != kTipeMarque) continue;
    auto marque = std::make_unique<t_bezier>();
    // A mark is kept among the traces as a segment from the point to itself. EcrireToTypePoint
    // recognises this zero-length form and turns it back into one kTipeMarque point.
    ajouterSegmentBezier(P.xy(i), P.xy(i), *marque);
    marque->SetLayerIdent(P.point(i).LayerIdent.texte());
    marque->SetCouleur(P.point(i).Couleur);
    traces->ajouter_element(std::move(marque));
  }
  construireLignes(P, kTipeDecoupe, kTipeArcDecoupe, *decoupes);
  // Internal lines without an outline get the rectangle around them as outline. The first corner
  // is repeated to close it: a cut from (0,0) to (2,1) gives (0,0), (0,1), (2,1), (2,0), (0,0).
  if (contour->Count() == 0 && (decoupes->Count() > 0 || traces->Count() > 0)) {
    float minX = 1e10f;
    float maxX = -1e10f;
    float minY = 1e10f;
    float maxY = -1e10f;
    engloberChemins(*decoupes, minX, maxX, minY, maxY);
    engloberChemins(*traces, minX, maxX, minY, maxY);
    t_liste_vect2 cadre;
    for (const t_vect2& q :
         {t_vect2{minX, minY}, t_vect2{minX, maxY}, t_vect2{maxX, maxY}, t_vect2{maxX, minY}, t_vect2{minX, minY}}) {
      cadre.Ajouter(q);
    }
    ajouterPolygoneBezier(cadre, *contour);
  }
  t_indice_points_coutures codes;
  // The seam indices name typed points, which are about to be emptied, so each becomes the code of
  // the nearest outline point. This has to follow the rectangle above, which may be the only
  // outline there is.
  const auto code = [&](std::int32_t i) { return contour->indicePointLePlusProche(P.xy(i)); };
  codes.point1_bas = code(sc.point1_bas);
  codes.point2_bas = code(sc.point2_bas);
  codes.point1_haut = code(sc.point1_haut);
  codes.point2_haut = code(sc.point2_haut);
  codes.pointmid_bas = code(sc.pointmid_bas);
  codes.pointmid_haut = code(sc.pointmid_haut);

  // Nothing above changed the panel; from here nothing fails.
  f_contour = std::move(contour);
  f_decoupes_internes = std::move(decoupes);
  f_traces_internes = std::move(traces);
  if (marquage1) {
    f_posdirMarquageOk = true;
    // Stored as coordinates, because the indices lose their points at vider() below.
    f_posMarquage = P.xy(f_indicePosMarquage);
    f_posFinMarquage = P.xy(f_indiceDirMarquage);
    f_dirMarquage = difference2d(f_posMarquage, f_posFinMarquage);
  }
  if (marquage2) {
    f_posdirMarquage2Ok = true;
    f_posMarquage2 = P.xy(f_indicePosMarquage2);
    f_posFinMarquage2 = P.xy(f_indiceDirMarquage2);
    f_dirMarquage2 = difference2d(f_posMarquage2, f_posFinMarquage2);
  }
  // The codes refer to the new outline, so they are set only after it has moved in.
  Setpoints_coutures(codes);
  InitDessin();
  // P reads this same list, so everything taken from the typed points has to come before this
  // line.
  vider();
  Translation(0, 0);
}

// ---------------------------------------------------------------------------
// Curves to typed points

void t_ImageBase_canvas::EcrireToTypePoint(const t_config_export& p_configExport, float p_angleMin) {
  exigerCourbes("Writing the typed points");
  const t_vect2 f = facteurEchelleExport(p_configExport);
  const t_cadre cadre = Getcadre();
  // An 8000th of the outline's width, measured before the export factors: 0.0005 for a panel 4
  // wide.
  const float eps = (cadre.MaxX - cadre.minX) / 8000;
  std::vector<t_pointKov> points;
  const auto ajouter = [&](std::int32_t p_tipe, const t_vect2& q) {
    points.push_back(pointKov(p_tipe, kModeSimple, q.x * f.x, q.y * f.y));
  };
  // Writes the start of each element but not its end, which is the start of the next one. The end
  // of the whole path is left to the caller.
  const auto elements = [&](const t_bezier& b, std::int32_t p_tipe) {
    for (int i = 0; i < b.Count(); ++i) {
      const t_element_bezier& e = *b.GET_element(i);
      if (e.Segment()) {
        ajouter(p_tipe, e.GetPoint(0));
        continue;
      }
      t_polygone_2d echantillons;
      // 101 samples from 0 to 1; min keeps the parameter from passing 1 if the product rounds up.
      for (int k = 0; k <= 100; ++k) echantillons.Ajouter(e.coordonnees(std::min(1.0f, k * 0.01f)));
      // Drops samples that are nearly aligned, by the angle p_angleMin, so flat stretches give few
      // points and tight curves more.
      supprimerPointsAlignes(echantillons, p_angleMin);
      // The last sample is skipped because the next element writes it as its start.
      for (int k = 0; k + 1 < echantillons.Count(); ++k) ajouter(p_tipe, echantillons.GET_element(k));
    }
  };
  const auto ligne = [&](const t_bezier& b, std::int32_t p_tipe) {
    if (b.Count() == 0) return;
    const bool bouclee = distance2d(b.GetPoint(0), b.GetPoint(1)) < eps;
    // The form LireFromTypePoint gives a mark: one straight element whose ends coincide. It
    // becomes a single point without the end-of-line mode.
    if (b.Count() == 1 && b.GET_element(0)->Segment() && bouclee) {
      ajouter(kTipeMarque, b.GetPoint(1));
      return;
    }
    elements(b, p_tipe);
    // An open line still lacks its end point. A closed one does not repeat its start, and the last
    // point written carries the end-of-line mode instead.
    if (!bouclee) ajouter(p_tipe, b.GetPoint(1));
    points.back().Mode = kModeFinLigne;
  };
  // The outline gets no end point of its own: when the points are read, construireContour adds the
  // element back to point 0.
  elements(*f_contour, kTipeContour);
  for (int i = 0; i < f_decoupes_internes->Count(); ++i) ligne(*f_decoupes_internes->GET_element(i), kTipeDecoupe);
  for (int i = 0; i < f_traces_internes->Count(); ++i) ligne(*f_traces_internes->GET_element(i), kTipeTrace);
  for (const t_pointKov& q : points) {
    // Tested before items_ is replaced, so factors that overflow or are not numbers leave the old
    // points in place.
    if (!std::isfinite(q.X) || !std::isfinite(q.Y)) {
      throw std::invalid_argument("The export factors give points that are not finite numbers");
    }
  }

  items_ = std::move(points);
  // The list was replaced as a whole, bypassing the usual ways of adding points, so what is
  // derived from it has to be worked out again.
  compterPoints();
  Calcul_Unite();
}
