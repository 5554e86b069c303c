// Hit testing of the picture editor (TGraphicEditor32::PointEn).

#include "picking/editor/GraphicEditor32.h"

#include "geometry/splines/UnitSpline.h"
#include "geometry/vectors/VectorMath.h"
#include "geometry/curves/kv_Courbe.h"

namespace {

// The search state: best squared distance and what it belongs to.
class t_recherche {
 public:
  t_recherche(const t_vect2& p_souris, int p_seuil, bool p_pointPrioritaire)
      : souris_(p_souris),
        seuil_(static_cast<float>(p_seuil)),
        seuil2_(static_cast<float>(p_seuil) * static_cast<float>(p_seuil)),
        pointPrioritaire_(p_pointPrioritaire) {}

  const t_vect2& souris() const { return souris_; }
  int idPoint() const { return sel_.idPoint; }

  void point(const t_vect2& P, int k, int i, t_GraphicElement& el) {
    const float d2 = distance2dCarre(P, souris_);
    if (d2 > seuil2_) return;
    if (d2 < meilleur2_ || (pointPrioritaire_ && sel_.idPoint < 0)) {
      meilleur2_ = d2;
      prendre(i, k, el);
    }
  }

  void segment(const t_vect2& A, const t_vect2& B, int i, t_GraphicElement& el) {
    const float d = distancePointSegment2d(souris_, A, B);
    if (d <= seuil_ && d * d < meilleur2_) {
      meilleur2_ = d * d;
      prendre(i, sel_.idPoint, el);
    }
  }

  // A hit on the element as a whole; the best distance is kept.
  void entier(int i, t_GraphicElement& el) { prendre(i, -1, el); }

  t_selectionGraphicEditor resultat() const {
    t_selectionGraphicEditor r = sel_;
    if (r.ptrGraphicElement != nullptr) r.GraphicElement = *r.ptrGraphicElement;
    return r;
  }

 private:
  void prendre(int i, int k, t_GraphicElement& el) {
    sel_.idElement = i;
    sel_.idPoint = k;
    sel_.ptrGraphicElement = &el;
  }

  t_vect2 souris_;
  float seuil_;
  float seuil2_;
  bool pointPrioritaire_;
  float meilleur2_ = 1e8f;
  t_selectionGraphicEditor sel_;
};

// Candidate indices of a point list or of poles: all, or only the ends.
bool indiceTeste(int k, int n, bool p_seulementLimites) { return !p_seulementLimites || k == 0 || k == n - 1; }

// Whether a control point of the element's curve can be hit. Parabolic and
// cubic curves also offer their ends as inner points; path kinds offer the
// first node and its handle (0, 3) and the last node and its handle (2, 4)
// only as ends.
bool pointCourbeTeste(const t_GraphicElement& el, t_type_courbe p_type, int id) {
  const bool interieur = el.DessinerPointControleIntermediaire && !el.EditerSeulementLimites;
  const bool parametree = p_type == t_type_courbe::parabolik || p_type == t_type_courbe::cubik;
  if (id == 0 || (id == 3 && !parametree)) return el.DessinerDebut || (parametree && interieur);
  if (id == 2 || (id == 4 && !parametree)) return el.DessinerFin || (parametree && interieur);
  return interieur;
}

}  // namespace

t_selectionGraphicEditor TGraphicEditor32::PointEn(int p_X, int p_Y, int p_seuil, bool p_TestCourbeEntiere,
                                                   bool p_pointEstPrioritaireSurSegment) {
  CalculerCadre(Width(), Height(), f_cadrage);
  const int H = Height();
  t_recherche r({static_cast<float>(p_X), static_cast<float>(p_Y)}, p_seuil, p_pointEstPrioritaireSurSegment);
  for (int i = 0; i < FListeElements.Count(); ++i) {
    t_GraphicElement& el = FListeElements.Items(i);
    if (!el.Editer) continue;
    auto versCanvas = [&](const t_vect2& p) { return VersCanvas(el, p, H, f_cadrage); };

    if (el.Bitmap32 != nullptr && !el.Bitmap32->empty()) {
      const int w = el.Bitmap32->width();
      const int h = el.Bitmap32->height();
      const t_vect2 monde = el.UseCanvasCoordinates ? r.souris() : CanvasToReelDansCadrage(r.souris(), H, f_cadrage);
      // An icon is tested where it is drawn, with its centring and fixed size.
      const t_vect2 q = PlacementBitmapElement(el, w, h, f_cadrage).inverse().appliquer(monde);
      if (q.x > 0.0f && q.x < static_cast<float>(w - 1) && q.y > 0.0f && q.y < static_cast<float>(h - 1)) {
        r.entier(i, el);
      }
    }

    if (el.Spline != nullptr && el.Spline->EstOk() && el.DessinerPointControle) {
      const int n = el.Spline->nbPoles();
      for (int k = 0; k < n; ++k) {
        if (indiceTeste(k, n, el.EditerSeulementLimites)) r.point(versCanvas(el.Spline->ListePoints(k)), k, i, el);
      }
    }

    if (el.Courbe != nullptr) {
      // Candidates carry the curve's own ids, so that an owner can hand a
      // hit handle (10j + 1, 10j + 2) straight back to the curve's moves.
      if (el.DessinerPointControle) {
        const t_type_courbe type = el.Courbe->Gettype_courbe();
        for (const t_pointControleCourbe& p : PointsControleCourbe(el)) {
          if (pointCourbeTeste(el, type, p.id)) r.point(versCanvas(p.position), p.id, i, el);
        }
      }
      if (r.idPoint() == -1 && p_TestCourbeEntiere && el.Dessiner && el.DessinerCourbe) {
        t_vect2 A = versCanvas(PointCourbeElement(el, 0.0f));
        for (int k = 1; k <= 100; ++k) {
          const t_vect2 B = versCanvas(PointCourbeElement(el, static_cast<float>(k) / 100.0f));
          r.segment(A, B, i, el);
          A = B;
        }
      }
    }

    if (el.ListePoints != nullptr) {
      const t_liste_vect2& liste = *el.ListePoints;
      const int n = liste.Count();
      if (el.DessinerPointControle) {
        for (int k = 0; k < n; ++k) {
          if (indiceTeste(k, n, el.EditerSeulementLimites)) r.point(versCanvas(liste[k]), k, i, el);
        }
      }
      if (r.idPoint() == -1 && p_TestCourbeEntiere && el.Dessiner && el.RelierPoints) {
        for (int k = 0; k + 1 < n; ++k) r.segment(versCanvas(liste[k]), versCanvas(liste[k + 1]), i, el);
      }
    }

    if (el.DessinerCentre) r.point(versCanvas(el.Centre), -1, i, el);
  }
  return r.resultat();
}
