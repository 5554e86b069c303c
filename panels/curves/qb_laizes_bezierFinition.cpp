// Finishing a panel for cutting: trimming its lines to the outline, margins,
// marks, texts in strokes, point reduction, splitting along one cut (the
// split along all of them fills a panel list: list/qb_laizes_bezierDecoupes.cpp).
#include "panels/curves/qb_laizes_bezier.h"

#include "geometry/offsets/kv_polygones2dMarges.h"
#include "geometry/segments/PolyIndexe.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

// The first k from p_debut to p_fin (step p_pas) whose point at k / p_n on
// the element lies inside; -1 when none.
int premierDedans(const t_element_bezier& e, const t_bezier& C, int p_debut, int p_fin, int p_pas, int p_n) {
  // The sign of p_pas sets the direction and therefore the end test. From 20 to 0 by -1 with p_n
  // at 20, the times tried are 1, 0.95 and so on down to 0. The result is the index k, not the
  // time.
  for (int k = p_debut; p_pas > 0 ? k <= p_fin : k >= p_fin; k += p_pas) {
    if (C.EstInterieur(e.coordonnees(static_cast<float>(k) / static_cast<float>(p_n)))) return k;
  }
  return -1;
}

// Trims the start (p_debut) or the end of B back to the outline C.
void rognerBout(t_bezier& B, const t_bezier& C, bool p_debut) {
  // Point indices 0 and 1 are the path's start and end. An end already inside is left alone, even
  // if the path leaves the outline further on.
  if (B.Count() == 0 || C.EstInterieur(B.GetPoint(p_debut ? 0 : 1))) return;
  while (true) {
    const t_element_bezier& E = *B.GET_element(p_debut ? 0 : B.Count() - 1);
    // The element's far end, the one towards the rest of the path.
    const bool farDedans = C.EstInterieur(E.GetPoint(p_debut ? 3 : 0));
    // Drops whole elements from this end while they lie outside, judged by the far end and 21
    // samples. The last remaining element is kept, so a path entirely outside doesn't become
    // empty.
    if (!farDedans && premierDedans(E, C, p_debut ? 0 : 20, p_debut ? 20 : 0, p_debut ? 1 : -1, 20) < 0) {
      if (B.Count() <= 1) return;
      B.supprimer_point(p_debut ? 0 : 1);
      continue;
    }
    // A second pass in steps of a thousandth places the entry point more finely than the 20 steps
    // above, which serve to decide whether the element is worth keeping.
    const int k = premierDedans(E, C, p_debut ? 0 : 1000, p_debut ? 1000 : 0, p_debut ? 1 : -1, 1000);
    // No split is made when the entry lies at the far end or one step from it (999 or 1000 from
    // the start, 1 or 0 from the end), as the piece kept would be next to nothing.
    if (k < 0 || (p_debut ? k > 998 : k < 2)) return;
    // P is worked out before the split because E refers to an element of B, which the split
    // changes. diviser takes a time on the whole path, hence the conversion from the point rather
    // than from k.
    const t_vect2 P = E.coordonnees(static_cast<float>(k) / 1000);
    B.diviser(B.temps_correspondant(P));
    B.supprimer_point(p_debut ? 0 : 1);
    return;
  }
}

// How a message names a panel outside a list: by its identifier, as a list
// names it.
std::string nomHorsListe(const std::string& p_identificateur) {
  return trimmer(p_identificateur).empty() ? "without a name" : nomPanneauMessage(p_identificateur, 0);
}

}  // namespace

bool contourContientPoint(const t_bezier& p_contour, const t_vect2& p_point, float p_eps) {
  return p_contour.Polygone().est_interieur_eps(p_point, p_eps);
}

bool contourContientChemin(const t_bezier& p_exterieur, const t_bezier& p_interieur, float p_marge) {
  // The index and the widened outline live as long as this temporary. To test many paths against
  // one outline, keep a t_contenantChemins and call contient on it, so that they are built once.
  return t_contenantChemins(p_exterieur, p_marge).contient(p_interieur);
}

t_contenantChemins::t_contenantChemins(const t_bezier& p_exterieur, float p_marge)
    : f_exterieur(p_exterieur), f_marge(p_marge) {}

// Defined here, where t_polyIndexe is a complete type, as std::unique_ptr needs in order to delete
// it.
t_contenantChemins::~t_contenantChemins() = default;

const t_polyIndexe& t_contenantChemins::index() {
  // Built on first need and then kept, so an object whose queries are all settled by the frame
  // tests doesn't pay for it.
  if (!f_index) f_index = std::make_unique<t_polyIndexe>(f_exterieur.Polygone());
  return *f_index;
}

bool t_contenantChemins::contient(const t_bezier& p_interieur) {
  const float m = f_marge;
  const t_vect2 a = f_exterieur.GetPoint(0);
  const t_vect2 b = f_exterieur.GetPoint(1);
  // The outline must close to within the margin on both axes. The comparison is strict, so a
  // margin of 0 gives false even for an outline that closes exactly.
  if (f_exterieur.Count() == 0 || !(std::fabs(a.x - b.x) < m && std::fabs(a.y - b.y) < m)) return false;
  if (!f_cadre) f_cadre = f_exterieur.Polygone().cadre();
  const t_cadre& A = *f_cadre;
  const t_cadre B = p_interieur.Polygone().cadre();
  // A cheap refusal before any point is tested: the path's frame must fit in the outline's frame
  // grown by m on each side. Written as a negation, it also refuses coordinates that aren't
  // numbers.
  if (!(A.minX - m <= B.minX && A.MaxX + m >= B.MaxX && A.minY - m <= B.minY && A.MaxY + m >= B.MaxY)) return false;
  // The outline widened holds the outline: a point inside the outline
  // itself needs no margin. Widening a long outline is costly (each of its
  // segments is tried against those within reach, more of them as the
  // drawing grows), and most paths of a panel lie well inside it. Where the
  // widening loses part of the outline (sides drawn twice), the outline
  // still holds its own inside.
  const t_polygone_2d& chemin = p_interieur.Polygone();
  const t_polyIndexe& contour = index();
  const auto dehors =
      std::find_if(chemin.begin(), chemin.end(), [&](const t_vect2& q) { return !contour.est_interieur(q); });
  if (dehors == chemin.end()) return true;
  // Reached only when some point is outside the outline itself; the widened outline and its index
  // are then made once and serve later calls.
  if (!f_large) {
    f_large = margeViveSansBoucles(anneauSansAllersRetours(f_exterieur.Polygone()), m, false, true);
    f_indexLarge = std::make_unique<t_polyIndexe>(*f_large);
  }
  // The points before dehors are known to be inside, so the search resumes there. What is tested
  // is the path's points, not the stretches between them.
  return std::all_of(dehors, chemin.end(),
                     [&](const t_vect2& q) { return contour.est_interieur(q) || f_indexLarge->est_interieur(q); });
}

bool t_contenantChemins::contientPoint(const t_vect2& p_point, float p_eps) {
  if (!f_cadre) f_cadre = f_exterieur.Polygone().cadre();
  const t_cadre& c = *f_cadre;
  // The tests look at the point and its neighbours p_eps away, rounded to
  // floats: beyond twice that and some, none of them is in the frame.
  const float loin = 2.0f * std::fabs(p_eps) +
                     1e-5f * (1.0f + std::max({std::fabs(c.minX), std::fabs(c.MaxX), std::fabs(c.minY), std::fabs(c.MaxY)}));
  // With a frame reaching 1000 and p_eps at 0.01, loin is about 0.03: 0.02 for the neighbours and
  // 0.01 for rounding. Points farther out are refused without building the index.
  if (p_point.x < c.minX - loin || p_point.x > c.MaxX + loin || p_point.y < c.minY - loin ||
      p_point.y > c.MaxY + loin) {
    return false;
  }
  return index().est_interieur_eps(p_point, p_eps);
}

void t_ImageBase_canvas::LimiterTracesEtDecoupesAuContourRapide() {
  exigerCourbes("Trimming to the outline");
  // Works in place on the two ends of each path, start first. A path that goes out and comes back
  // between its ends keeps that excursion, unlike in LimiterTracesEtDecoupesAuContourFin, which
  // cuts the lists against an offset outline.
  for (t_liste_bezier* l : {f_traces_internes.get(), f_decoupes_internes.get()}) {
    for (int i = 0; i < l->Count(); ++i) {
      rognerBout(*l->GET_element(i), *f_contour, true);
      rognerBout(*l->GET_element(i), *f_contour, false);
    }
  }
}

t_erreurMarge::t_erreurMarge(const std::string& p_panneau, const std::string& p_raison)
    : std::domain_error("Panel " + p_panneau + ": " + p_raison + "; the panel is unchanged"), f_raison(p_raison) {}

std::unique_ptr<t_polygone_2d> t_ImageBase_canvas::margeContour(float p_marge, bool p_interieur) const {
  // A refusal becomes an exception that promises an unchanged panel. That holds because this
  // method is const and its callers ask for the margin before they modify anything; keep that
  // order.
  t_resultatMarge r = margeViveOuRefus(f_contour->Polygone(), p_marge, p_interieur, true);
  if (!r.refus.empty()) throw t_erreurMarge(nomHorsListe(identificateur()), r.refus);
  return std::move(r.polygone);
}

void t_ImageBase_canvas::LimiterTracesEtDecoupesAuContourFin(float p_marge) {
  exigerCourbes("Trimming to the outline");
  const std::unique_ptr<t_polygone_2d> M = margeContour(p_marge, true);
  // The loop holds the addresses of the owning pointers because each list is replaced as a whole
  // by a new one, not edited.
  for (std::unique_ptr<t_liste_bezier>* l : {&f_traces_internes, &f_decoupes_internes}) {
    auto nouvelle = std::make_unique<t_liste_bezier>();
    decouperListeDans(**l, *M, false, *nouvelle);
    *l = std::move(nouvelle);
  }
}

void t_ImageBase_canvas::AjouterMarge(float p_marge) {
  exigerCourbes("Adding a margin");
  // The sign chooses the side: -5 offsets by 5 inwards, 5 offsets by 5 outwards.
  const std::unique_ptr<t_polygone_2d> p = margeContour(std::fabs(p_marge), p_marge < 0);
  // An offset that fails would leave the panel without an outline.
  if (p->Count() < 2) throw t_erreurMarge(nomHorsListe(identificateur()), "the margin leaves no outline");
  f_contour->initialise_from_poly(*p);
}

void t_ImageBase_canvas::AjouterPointMarquage(const t_vect2& p_coord, bool p_IsTrace, const std::string& p_layerIdent) {
  exigerCourbes("Adding a point mark");
  auto b = std::make_unique<t_bezier>();
  b->SetLayerIdent(p_layerIdent);
  // A mark is a path of one segment with both ends at the same point. EcrirePLT and EcrireDXF
  // recognise it by that shape, so adding elements to it would stop it being drawn as a mark.
  ajouterSegmentBezier(p_coord, p_coord, *b);
  (p_IsTrace ? f_traces_internes : f_decoupes_internes)->ajouter_element(std::move(b));
}

void t_ImageBase_canvas::VectoriserEcritures(int p_outil, bool p_deleteEcritures, bool p_AutoAdjustPos) {
  exigerCourbes("Writing the texts in strokes");
  // The loop runs over a copy, so changes to the panel's own list while strokes are being added
  // can't disturb it.
  const t_liste_ecriture textes = f_liste_ecriture;
  for (const t_ecriture& e : textes) {
    t_Numeros police;
    police.SetNumAuto(false);
    police.SetDensite(1);
    police.SetTaille(e.hauteur / 2);
    police.SetDecX(0);
    police.SetDecY(0);
    police.SetOutil(p_outil);
    police.SetForme(0);
    // A second point one unit away along the text's angle gives the writing direction: for a text
    // at (10, 20) with angle 0 it is (11, 20).
    const t_vect2 fin{e.position.x + std::cos(e.angleRad), e.position.y + std::sin(e.angleRad)};
    AjoutNumero(e.texte, police, e.position, fin, true, p_AutoAdjustPos, false);
  }
  if (p_deleteEcritures) f_liste_ecriture.vider();
}

int t_ImageBase_canvas::RetourneNbElemsLayer(const std::string& p_LayerIdent) const {
  exiger(aCourbes(), "Counting a layer");
  int n = 0;
  pourChaqueChemin([&](const t_bezier& b, int p_genre, int) {
    // Counts paths, not their elements, and leaves out the outline even when it carries the same
    // layer name. The match is exact, case included.
    if (p_genre != kCheminContour && b.LayerIdent() == p_LayerIdent) ++n;
  });
  return n;
}

void t_ImageBase_canvas::StartOutlineOnCorner() {
  if (f_contour) f_contour->StartBezierOnCorner();
}

void t_ImageBase_canvas::OptimiserNombrePtsMethodeDouglasPeuckers(float p_optimisationDistance,
                                                                  float p_optimisationAngle,
                                                                  t_liste_liste_indice* p_listeListePropPointsTraces) {
  exigerCourbes("Reducing the points");
  f_contour->OptimiserNombrePtsMethodeDouglasPeuckers(p_optimisationDistance, p_optimisationAngle, nullptr);
  for (int i = 0; i < f_traces_internes->Count(); ++i) {
    // Properties go with traces by position. A trace beyond the end of the list gets null, as the
    // outline and the cuts do.
    t_liste_indice* proprietes = p_listeListePropPointsTraces != nullptr && i < p_listeListePropPointsTraces->Count()
                                     ? &p_listeListePropPointsTraces->GET_liste(i)
                                     : nullptr;
    f_traces_internes->GET_element(i)->OptimiserNombrePtsMethodeDouglasPeuckers(p_optimisationDistance,
                                                                                 p_optimisationAngle, proprietes);
  }
  for (int i = 0; i < f_decoupes_internes->Count(); ++i) {
    f_decoupes_internes->GET_element(i)->OptimiserNombrePtsMethodeDouglasPeuckers(p_optimisationDistance,
                                                                                  p_optimisationAngle, nullptr);
  }
}

void t_ImageBase_canvas::SplitSelonUneDecoupeInterne(const t_bezier& p_decoupe,
                                                     std::unique_ptr<t_ImageBase_canvas>& p_resA,
                                                     std::unique_ptr<t_ImageBase_canvas>& p_resB,
                                                     bool p_prolongerDecoupesJusquauContour) const {
  exigerCourbes("Splitting a panel");
  // Both results are cleared first, so a caller finding them null knows that no split took place:
  // the outline has fewer than three points or the cut crosses it fewer than twice.
  p_resA.reset();
  p_resB.reset();
  t_liste_bezier autres;
  for (int i = 0; i < f_decoupes_internes->Count(); ++i) {
    const t_bezier* d = f_decoupes_internes->GET_element(i);
    // The cut is recognised by address. p_decoupe must be the panel's own element, since an equal
    // copy would leave the original among the cuts handed to the pieces.
    if (d != &p_decoupe) autres.ajouter_element(std::make_unique<t_bezier>(*d));
  }
  const t_polygone_2d& O = f_contour->Polygone();
  if (O.Count() < 3) return;
  t_polygone_2d K = p_decoupe.Polygone();
  if (p_prolongerDecoupesJusquauContour) K.ProlongerJusquAuContour(O);
  // Lengthens the cut by a fiftieth of its length, 10 for a cut of 500, so that one ending right
  // on the outline really crosses it.
  K.prolongerDe(K.longueur_dev() / 50, true, true);

  t_liste_indice ic;
  t_liste_vect2 X;
  t_liste_indice id;
  intersectionsPolyPolyIndexees(O, K, ic, X, id);
  struct t_croisement {
    int ic, id;
    t_vect2 X;
  };
  // Gathers the three parallel lists so that a crossing's outline segment, cut segment and point
  // stay together through the sort.
  std::vector<t_croisement> c;
  for (int k = 0; k < X.Count(); ++k) c.push_back({ic[k], id[k], X[k]});
  if (c.size() < 2) return;
  // Along the outline: by segment, then from the segment's start.
  std::stable_sort(c.begin(), c.end(), [&](const t_croisement& a, const t_croisement& b) {
    if (a.ic != b.ic) return a.ic < b.ic;
    const t_vect2 o = O.GET_element(a.ic);
    return distance2dCarre(o, a.X) < distance2dCarre(o, b.X);
  });
  // When the last point repeats the first, it isn't counted: a square stored as five points has m
  // = 4, the modulus for going round in piece.
  const bool ferme = distance2d(O.GET_element(0), O.GET_element(O.Count() - 1)) < 1e-5f;
  const int m = O.Count() - (ferme ? 1 : 0);
  for (std::size_t k = 0; k < 2; ++k) {
    if (c[k].ic == O.Count() - 1) c[k].ic = 0;
  }

  // One piece: from Xa round the outline to Xb, back along the cut.
  const auto piece = [&](const t_croisement& a, const t_croisement& b, bool p_toutLeTour, const char* p_suffixe) {
    t_polygone_2d P;
    P.Ajouter(a.X);
    // The number of outline vertices between the two crossings, going forward and wrapping. With m
    // = 4, from segment 3 to segment 1, n is 2 and the loop adds vertices 0 and 1.
    int n = ((b.ic - a.ic) % m + m) % m;
    // With both crossings on one segment n is 0 for either piece. One of them is then the part
    // between the crossings, and the other must take the whole turn, which p_toutLeTour tells it.
    if (n == 0 && p_toutLeTour) n = m;
    for (int i = 1; i <= n; ++i) P.Ajouter(O.GET_element((a.ic + i) % m));
    P.Ajouter(b.X);
    // Adds the cut's vertices between the crossings, going from b back to a. With a.id = 1 and
    // b.id = 3 these are K3 then K2; with the ids exchanged, K2 then K3; with equal ids there are
    // none.
    if (b.id > a.id) {
      for (int i = b.id; i >= a.id + 1; --i) P.Ajouter(K.GET_element(i));
    } else {
      for (int i = b.id + 1; i <= a.id; ++i) P.Ajouter(K.GET_element(i));
    }
    P.Ajouter(a.X);
    P.retirer_doublons(0.00001f);
    // Removing doubles may have shifted the indices, so the crossing b is looked up again by
    // distance. The calls below take it as 10 * j, since junctions on a path are numbered ten per
    // element.
    int j = 0;
    for (int i = 1; i < P.Count(); ++i) {
      if (distance2dCarre(P.GET_element(i), b.X) < distance2dCarre(P.GET_element(j), b.X)) j = i;
    }
    const bool trigo = P.SensRotationIsTrigo();
    auto r = std::make_unique<t_ImageBase_canvas>();
    r->f_contour = std::make_unique<t_bezier>();
    r->f_decoupes_internes = std::make_unique<t_liste_bezier>();
    r->f_traces_internes = std::make_unique<t_liste_bezier>();
    r->Setidentificateur(f_identificateur + p_suffixe);
    r->f_contour->initialise_from_poly(P);
    const float rayon = p_decoupe.Width() / 2;
    // The outline's direction of rotation exchanges the 1 and the 3 between the two calls, so they
    // have to be changed together.
    r->PoserTraceRecou(rayon, 10 * j, 1, true, trigo ? 1 : 3);
    r->PoserRecou(rayon, 10 * j, 1, true, trigo ? 3 : 1, false, true);
    r->f_contour->SupprimerDoublons();
    r->prendre_decoupes_traces_de(&autres, f_traces_internes.get(), false, nullptr, &P, false);
    if (r->f_decoupes_internes->Count() == 0) {
      // Ordering the ids makes the marks the same for both pieces, whichever way they run along
      // the cut. With lo = 1 and hi = 4 the first mark goes from K1 to K2 and the second from K3
      // to K4.
      const int lo = std::min(a.id, b.id);
      const int hi = std::max(a.id, b.id);
      r->f_posdirMarquageOk = r->f_posdirMarquage2Ok = true;
      r->f_posMarquage = K.GET_element(lo);
      r->f_posFinMarquage = K.GET_element(lo + 1);
      r->f_dirMarquage = difference2d(r->f_posMarquage, r->f_posFinMarquage);
      // With no cut vertex before hi, the second marking is the first.
      r->f_posMarquage2 = K.GET_element(hi > 0 ? hi - 1 : lo);
      r->f_posFinMarquage2 = K.GET_element(hi > 0 ? hi : lo + 1);
      r->f_dirMarquage2 = difference2d(r->f_posMarquage2, r->f_posFinMarquage2);
    }
    return r;
  };
  // After the sort, piece A follows the outline from the first crossing to the second and piece B
  // from the second round to the first. Crossings beyond these two are not used.
  p_resA = piece(c[0], c[1], false, "A");
  p_resB = piece(c[1], c[0], c[0].ic == c[1].ic, "B");
}

void t_ImageBase_canvas::AddScrim(bool p_vertical, float p_space, const std::string& p_layer, float p_offsetAngle) {
  if (!f_contour || !f_traces_internes) return;
  // A spacing of zero would keep the loops below from ending. The negated test refuses NaN as
  // well.
  if (!(p_space > 0)) throw std::invalid_argument("Scrim lines need a positive spacing");
  t_polygone_2d P;
  // The outline is turned by the offset angle so that the lines can be laid along an axis; each
  // line is turned back by the opposite angle when it is stored.
  for (const t_vect2& q : f_contour->Polygone()) P.Ajouter(rotation2d(q, p_offsetAngle));
  if (P.Count() < 2) return;
  const t_cadre C = P.cadre();
  const t_vect2 dir = p_vertical ? t_vect2{0, 1} : t_vect2{1, 0};
  const float a = p_vertical ? C.minX : C.minY;
  const float b = p_vertical ? C.MaxX : C.MaxY;
  // Lines may lie up to two thirds of a spacing beyond the frame. For a frame from 0 to 100 and a
  // spacing of 30, lo is -20, hi is 120 and mid is 50, which gives lines at 50, 80 and 110, then
  // at 20 and -10.
  const float lo = a - 2 * p_space / 3;
  const float hi = b + 2 * p_space / 3;
  const float mid = (a + b) / 2;
  // The along-line coordinates of the ends of the line before.
  float debut = p_vertical ? C.minY : C.minX;
  float fin = p_vertical ? C.MaxY : C.MaxX;
  const int N = f_traces_internes->Count();
  const auto ligne = [&](float pos) {
    const t_vect2 M = p_vertical ? t_vect2{pos, 0} : t_vect2{0, pos};
    t_res_idpoly res;
    intersectionDroitePolygone(P, M, dir, res);
    // A line that doesn't meet the outline in exactly two points reuses the ends of the line made
    // before it, or the frame's extent if it is the first. The result therefore depends on the
    // order in which the lines are made.
    if (res.nombre == 2 && res.inter_Ok) {
      debut = p_vertical ? res.point[0].y : res.point[0].x;
      fin = p_vertical ? res.point[1].y : res.point[1].x;
    }
    const t_vect2 E1 = p_vertical ? t_vect2{pos, debut} : t_vect2{debut, pos};
    const t_vect2 E2 = p_vertical ? t_vect2{pos, fin} : t_vect2{fin, pos};
    auto t = std::make_unique<t_bezier>();
    t->SetLayerIdent(p_layer);
    ajouterSegmentBezier(rotation2d(E1, -p_offsetAngle), rotation2d(E2, -p_offsetAngle), *t);
    return t;
  };
  for (float pos = mid; pos < hi; pos += p_space) f_traces_internes->ajouter_element(ligne(pos));
  // Inserting each time at N, the count before any line was added, puts every new line ahead of
  // the previous one. The lines end up in rising order after the existing traces: -10, 20, 50, 80,
  // 110 in the example above.
  for (float pos = mid - p_space; pos > lo; pos -= p_space) f_traces_internes->inserer_element(N, ligne(pos));
}

void t_ImageBase_canvas::alignerSur(const t_ImageBase_canvas& p_laize2, const t_vect2& p_p1, const t_vect2& p_p2) {
  exigerCourbes("Aligning a panel");
  p_laize2.exigerCourbes("Aligning on a panel");
  if (f_contour->Count() == 0 || p_laize2.f_contour->Count() == 0) return;
  const auto element = [](const t_bezier& c, const t_vect2& p) {
    float t = 0;
    return c.IndiceEtTempsElementCorrespondant(c.temps_correspondant(p), t);
  };
  // The elements are looked up before the panel moves, while the points given still lie by it. The
  // indices stay valid through the turns and shifts, so positions are read again from them.
  const int e1 = element(*f_contour, p_p1);
  const int e2 = element(*p_laize2.f_contour, p_p2);
  const auto corde = [](const t_bezier& c, int e) { return difference2d(c.GET_element(e)->GetPoint(0), c.GET_element(e)->GetPoint(3)); };
  const auto milieu = [](const t_bezier& c, int e) { return milieu2d(c.GET_element(e)->GetPoint(0), c.GET_element(e)->GetPoint(3)); };
  const float a1 = angleVecteurs2d({1, 0}, corde(*f_contour, e1));
  const float a2 = angleVecteurs2d({1, 0}, corde(*p_laize2.f_contour, e2));
  Pivote(a2 - a1);
  const t_vect2 m2 = milieu(*p_laize2.f_contour, e2);
  const auto rapprocher = [&] {
    const t_vect2 m1 = milieu(*f_contour, e1);
    // Translation is given the midpoint minus its target, as in alignerPourAssemblage; mind the
    // sign when adding a call. m1 is read afresh because each turn moves it.
    Translation(m1.x - m2.x, m1.y - m2.y);
  };
  rapprocher();
  const t_vect2 c1 = Getcentre();
  const t_vect2 c2 = p_laize2.Getcentre();
  // Compares the vectors from each centre to the shared edge. A positive product means both panels
  // lie on the same side of it, so this one makes a half turn and has to be brought back onto the
  // edge.
  if (produitScalaire2d(difference2d(c1, milieu(*f_contour, e1)), difference2d(c2, m2)) > 0) {
    Pivote(3.1415927f);
    rapprocher();
  }
}

void t_ImageBase_canvas::SegmentsToCurve(int p_i1, int p_i2) {
  exigerCourbes("Smoothing the outline");
  t_bezier& C = *f_contour;
  const int n = C.Count();
  if (n == 0) return;
  // Junctions are numbered 0 for the start, 1 for the end and 10, 20, ... between, and other
  // indices are rounded down to their junction: 37 becomes 30. As the beginning of the range, 1 is
  // read as 0; as its end, 0 is read as 1.
  const int i1 = p_i1 == 1 ? 0 : p_i1 / 10 * 10;
  const int i2 = p_i2 == 0 || p_i2 == 1 ? 1 : p_i2 / 10 * 10;
  if (i1 == i2) return;
  const int dernier = 10 * (n - 1);
  // With 4 elements dernier is 30, so 0, 10, 20 and 30 are accepted, along with 1 as the end of
  // the range.
  if (i1 > dernier || (i2 != 1 && i2 > dernier)) throw std::out_of_range("No such junction on the outline");
  // Setting the flag straightens the handles: only on a straight element.
  const auto courber = [&](int e) {
    if (C.GET_element(e)->Segment()) C.GET_element(e)->SetSegment(false);
  };
  const auto tangentes = [&](int k, bool p_entrante, bool p_sortante) {
    const bool bout = k == 0 || k == 1;
    const t_vect2 M = C.GetPoint(k);
    const t_vect2 precedent = C.GetPoint(bout ? dernier : std::max(0, k - 10));
    // The start and the end are treated as one junction: its neighbours are the last inner
    // junction and the first.
    const t_vect2 suivant = C.GetPoint(bout ? 10 : (k + 10 > dernier ? 1 : k + 10));
    t_vect2 u = difference2d(precedent, M);
    t_vect2 v = difference2d(M, suivant);
    // At either end of the range one side is left untouched, and the tangent simply follows the
    // chord on the other side.
    if (!p_entrante) u = v;
    if (!p_sortante) v = u;
    const float theta = angleVecteurs2d(u, v);
    const float lu = std::sqrt(produitScalaire2d(u, u)) / 3;
    const float lv = std::sqrt(produitScalaire2d(v, v)) / 3;
    if (!(lu + lv > 0)) return;
    t_vect2 w = u;
    normerVect2(w);
    // Turns the incoming direction towards the outgoing one in proportion to the outgoing length,
    // so the tangent leans to the longer chord. With chords of 3 and 6, lu is 1 and lv is 2: an
    // angle of 0.9 gives a turn of 0.6.
    w = rotation2d(w, theta * lv / (lu + lv));
    if (p_entrante) {
      const int e = bout ? n - 1 : k / 10 - 1;
      courber(e);
      // k + 6 is the handle arriving at junction k and k + 7 the one leaving it; at the start and
      // end these are 4 and 3. courber has to come first, because setting the flag would undo a
      // handle already placed.
      C.SetPoint(bout ? 4 : k + 6, {M.x - lu * w.x, M.y - lu * w.y});
    }
    if (p_sortante) {
      const int e = bout ? 0 : k / 10;
      courber(e);
      C.SetPoint(bout ? 3 : k + 7, {M.x + lv * w.x, M.y + lv * w.y});
    }
  };
  int k = i1;
  // Walks junction by junction and goes through 1 after the last, so a range may pass over the
  // start: with 4 elements, from 30 to 10 it visits 30, 1, 10. The bound on pas stops the walk
  // should i2 not be met.
  for (int pas = 0; pas <= n + 1; ++pas) {
    tangentes(k, k != i1, k != i2);
    if (k == i2) break;
    k = k == 0 || k == 1 ? 10 : k + 10;
    if (k > dernier) k = 1;
  }
  C.GET_element(i1 / 10)->Symetrise(false);
  C.GET_element(i2 == 1 ? n - 1 : i2 / 10 - 1)->Symetrise(true);
  C.invalider();
}

namespace {

// The assembly line of a panel near a point: the outline's polygon, or a
// trace's when one passes nearer (by more than a ten-thousandth of the
// assembly distance), its index nearest the point and its directions.
struct t_ligneAssemblage {
  // A copy, because ligneAssemblage may trim the trace to the outline and the panel's own path
  // must not change.
  t_polygone_2d R;
  int i = 0;
  bool trace = false;
  t_vect2 arriere, avant;
};

int indiceProche(const t_polygone_2d& p, const t_vect2& q) {
  int j = 0;
  for (int k = 1; k < p.Count(); ++k) {
    // The strict comparison keeps the first of equally near points. An empty polygon also returns
    // 0, so callers must make sure there is a point to read.
    if (distance2dCarre(p.GET_element(k), q) < distance2dCarre(p.GET_element(j), q)) j = k;
  }
  return j;
}

t_ligneAssemblage ligneAssemblage(const t_bezier& p_contour, const t_liste_bezier& p_traces, const t_vect2& p,
                                  float p_dist) {
  t_ligneAssemblage a;
  const t_polygone_2d& O = p_contour.Polygone();
  a.R = O;
  a.i = indiceProche(O, p);
  // The allowance is added to the outline's distance, so a trace lying on the outline wins the
  // tie, and so does one slightly farther: up to 0.05 for an assembly distance of 500. Later
  // traces must beat the best trace strictly.
  float meilleure = distance2d(p, O.GET_element(a.i)) + p_dist / 10000;
  for (int k = 0; k < p_traces.Count(); ++k) {
    const t_polygone_2d& T = p_traces.GET_element(k)->Polygone();
    if (T.Count() < 2) continue;
    const int j = indiceProche(T, p);
    const float d = distance2d(p, T.GET_element(j));
    if (d < meilleure) {
      a.R = T;
      a.i = j;
      a.trace = true;
      meilleure = d;
    }
  }
  // When the nearest point is an end of the trace, the trace is trimmed to the outline first. This
  // can change the number of points, so an index at the end is set again while one at the start
  // stays 0.
  if (a.trace && (a.i == 0 || a.i == a.R.Count() - 1)) {
    const bool dernier = a.i == a.R.Count() - 1;
    int ip1 = 0;
    int ip2 = 0;
    a.R.LimiterAuContour(O, ip1, ip2, false, false, false, false);
    if (dernier) a.i = a.R.Count() - 1;
  }
  // Next and previous points that differ, going round a closed line
  // without its closing point.
  const int n = a.R.Count();
  const bool ferme = !a.trace && n > 1 && distance2d(a.R.GET_element(0), a.R.GET_element(n - 1)) < 1e-6f;
  const int m = ferme ? n - 1 : n;
  const t_vect2 Q = a.R.GET_element(a.i);
  // Steps over points that coincide with Q, which would give no direction. A closed outline wraps
  // round, an open line stops at its ends, and if no point differs Q itself comes back and the
  // direction is zero.
  const auto voisin = [&](int pas) {
    for (int k = 1; k < m; ++k) {
      const int j = ferme ? ((a.i + pas * k) % m + m) % m : std::clamp(a.i + pas * k, 0, m - 1);
      if (distance2d(a.R.GET_element(j), Q) > 1e-6f) return a.R.GET_element(j);
    }
    return Q;
  };
  // At the start of a trace there is nothing behind, so the direction is the first stretch
  // prolonged outwards. For a trace from (0, 0) to (10, 0) taken at its start, arriere is (-10, 0)
  // and avant is (10, 0). The next line does the same at the other end.
  a.arriere = a.trace && a.i == 0 ? difference2d(voisin(1), Q) : difference2d(Q, voisin(-1));
  a.avant = a.trace && a.i == n - 1 ? difference2d(voisin(-1), Q) : difference2d(Q, voisin(1));
  return a;
}

}  // namespace

void t_ImageBase_canvas::alignerPourAssemblage(const t_ImageBase_canvas& p_laize2, const t_vect2& p_p1,
                                               const t_vect2& p_p2, float p_distAssemblage, bool& p_polyTropCourt) {
  exigerCourbes("Aligning for assembly");
  p_laize2.exigerCourbes("Aligning on a panel for assembly");
  // With an empty outline on either side nothing moves and p_polyTropCourt keeps the value the
  // caller gave it.
  if (f_contour->Count() == 0 || p_laize2.f_contour->Count() == 0) return;
  const t_ligneAssemblage A = ligneAssemblage(*f_contour, *f_traces_internes, p_p1, p_distAssemblage);
  const t_ligneAssemblage B = ligneAssemblage(*p_laize2.f_contour, *p_laize2.f_traces_internes, p_p2, p_distAssemblage);
  // The pair of directions nearest each other; the first of equal ones.
  const float angles[4] = {std::fabs(angleVecteurs2d(A.arriere, B.arriere)),
                           std::fabs(angleVecteurs2d(A.arriere, B.avant)),
                           std::fabs(angleVecteurs2d(A.avant, B.arriere)),
                           std::fabs(angleVecteurs2d(A.avant, B.avant))};
  const int choix = static_cast<int>(std::min_element(std::begin(angles), std::end(angles)) - std::begin(angles));
  // Decodes the position in angles: the first two entries use A's backward direction, the odd ones
  // B's forward direction. Changing the order of the array means changing these two tests.
  const bool avantA = choix >= 2;
  const bool avantB = choix == 1 || choix == 3;
  bool courtA = false;
  bool courtB = false;
  const t_vect2 S1 = A.R.trouvePtDistantPtEnLongueurDev(A.i, p_distAssemblage, A.trace, avantA, courtA);
  const t_vect2 S2 = B.R.trouvePtDistantPtEnLongueurDev(B.i, p_distAssemblage, B.trace, avantB, courtB);
  const t_vect2 Q = A.R.GET_element(A.i);
  const t_vect2 R = B.R.GET_element(B.i);
  // The directions compared above are local; the turn itself uses the chord from the nearest point
  // to the point p_distAssemblage further along each line, so bends within that length count.
  const float alpha = angleVecteurs2d(difference2d(Q, S1), difference2d(R, S2));
  Pivote(alpha);
  // Q was copied before the panel turned, so it gets the same rotation about the origin here. The
  // shift then brings it onto R, which relies on Pivote turning about the origin too.
  const t_vect2 Qt = rotation2d(Q, alpha);
  Translation(Qt.x - R.x, Qt.y - R.y);
  // Set if either line ran out before the assembly distance was reached; the panel has been moved
  // all the same.
  p_polyTropCourt = courtA || courtB;
}
