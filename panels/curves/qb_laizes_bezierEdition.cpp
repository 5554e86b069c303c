// Plane transforms, editing of the selected points and of the cut and trace
// lists, cutting into strips and clipping paths to an outline.
#include "panels/curves/qb_laizes_bezier.h"

#include "geometry/vectors/VectorMath.h"
#include "geometry/segments/PolyIndexe.h"
#include "geometry/vectors/kv_polygonesIntersections.h"
#include "geometry/polylists/kv_polygonesOperations.h"

#include <algorithm>
#include <cmath>

namespace {

// The element's point that stands for it: its only polygon point, the
// middle of two, or the point at (count - 1) / 2 (p_milieu) or count / 2,
// rounded halves to even.
t_vect2 pointDeReference(const t_element_bezier& e, bool p_milieu) {
  const t_polygone_2d& p = e.Polygone();
  const int n = p.Count();
  if (n == 1) return p.GET_element(0);
  if (n == 2) return milieu2d(p.GET_element(0), p.GET_element(1));
  // With three or more points the index stays in range. Six points give 2.5, so 2, with p_milieu
  // and 3 without; three points give 1 and 1.5, which rounds to 2, the last one.
  return p.GET_element(static_cast<int>(std::nearbyint((p_milieu ? n - 1 : n) / 2.0)));
}

// Shared by the crossing search, the choice of elements and the choice of texts, so that a point
// on the border is judged alike in all three.
constexpr float kToleranceInterieur = 0.00001f;

// The path parameter of the point X of the path: worked out on a straight
// element that holds it, searched by temps_correspondant on a curve.
float parametreDe(const t_bezier& Q, const t_vect2& X) {
  // Projects X on the chord of each element and keeps the nearest. The result is exact for a
  // straight element; where the nearest chord belongs to a curve, it is dropped in favour of the
  // search.
  int meilleur = -1;
  float dMeilleure = 1e30f;
  float tMeilleur = 0;
  for (int i = 0; i < Q.Count(); ++i) {
    const t_element_bezier& e = *Q.GET_element(i);
    const t_vect2 a = e.GetPoint(0);
    const t_vect2 ab = difference2d(a, e.GetPoint(3));
    const float l2 = produitScalaire2d(ab, ab);
    // An element whose ends coincide has no direction, so t is 0 and the division is avoided.
    // Clamping keeps the projection between the two ends.
    const float t = l2 > 0 ? std::clamp(produitScalaire2d(difference2d(a, X), ab) / l2, 0.0f, 1.0f) : 0.0f;
    const float d = distance2d(X, {a.x + t * ab.x, a.y + t * ab.y});
    if (d < dMeilleure) {
      dMeilleure = d;
      meilleur = i;
      tMeilleur = t;
    }
  }
  if (meilleur < 0 || !Q.GET_element(meilleur)->Segment()) return Q.temps_correspondant(X);
  // Each element takes an equal share of the range 0 to 1, whatever its length. Halfway along
  // element 1 of 4 this gives 1.5 / 4 = 0.375.
  return (static_cast<float>(meilleur) + tMeilleur) / static_cast<float>(Q.Count());
}

// Splits Q at every crossing of its polygon with T, then appends to L one
// open path per run of elements lying inside T. T is asked through its
// index: every question looks at the segments near it only.
void decouperDans(t_bezier& Q, const t_polyIndexe& T, const t_cadre& F, bool p_milieu, t_liste_bezier& L) {
  // A path whose frame misses that of T has nothing inside, so it is left before any costly test,
  // unsplit and with nothing added to L.
  if (Q.Count() == 0 || !cadresSeChevauchent(Q.Polygone().cadre(), F)) return;
  // Every crossing of each segment with T, in order along it; a segment
  // whose ends lie on both sides but that meets T nowhere found crosses at
  // its middle. A segment passing through T with both ends outside is
  // split at its two crossings too.
  std::vector<t_vect2> croisements;
  {
    // All crossings are gathered on a copy of the polygon before the first split, because diviser
    // changes the elements the polygon comes from.
    const t_polygone_2d poly = Q.Polygone();
    std::vector<int> indicesT;
    std::vector<t_vect2> points;
    for (int k = 0; k + 1 < poly.Count(); ++k) {
      const t_vect2 a = poly.GET_element(k);
      const t_vect2 b = poly.GET_element(k + 1);
      T.croisements(a, b, indicesT, points);
      const std::size_t avant = croisements.size();
      for (const t_vect2& X : points) {
        // Drops a crossing closer than 1e-6 to the one before it (the limit is squared), as
        // happens when the segment passes through a corner of T. Comparing with the last one is
        // enough since they come in order. The first crossing of a segment is kept untested.
        if (croisements.size() == avant || distance2dCarre(croisements.back(), X) > 1e-12f) croisements.push_back(X);
      }
      // The inside tests run only when no crossing was found for this segment.
      if (croisements.size() == avant &&
          T.est_interieur_eps(a, kToleranceInterieur) != T.est_interieur_eps(b, kToleranceInterieur)) {
        croisements.push_back(milieu2d(a, b));
      }
    }
  }
  for (const t_vect2& X : croisements) {
    // The parameter has to be worked out again for each crossing, after the splits before it: the
    // range is shared out by the number of elements, and each split changes that number. SetPoint
    // then puts the new joint on X itself, because the parameter is rounded.
    const int code = Q.diviser(parametreDe(Q, X));
    Q.SetPoint(code, X);
  }
  // The open run, null while the walk is outside T. finir does nothing in that state, so it can be
  // called for each outside element.
  std::unique_ptr<t_bezier> courant;
  const auto finir = [&] {
    if (courant) L.ajouter_element(std::move(courant));
  };
  // The walk starts at the path's first element, and runs are not joined across it. A closed path
  // that starts inside T, leaves and comes back gives two open paths.
  for (int i = 0; i < Q.Count(); ++i) {
    const t_element_bezier& e = *Q.GET_element(i);
    // One point can answer for the whole element because the path was split where it crosses T.
    if (!T.est_interieur_eps(pointDeReference(e, p_milieu), kToleranceInterieur)) {
      finir();
      continue;
    }
    if (!courant) {
      // Each piece is a path of its own and takes width, colour and layer from the path it was cut
      // from.
      courant = std::make_unique<t_bezier>();
      courant->SetWidth(Q.Width());
      courant->SetCouleur(Q.Couleur());
      courant->SetLayerIdent(Q.LayerIdent());
    }
    // The element is copied, so Q stays whole, though now split at the crossings.
    courant->ajoute(std::make_unique<t_element_bezier>(e));
  }
  // Closes a run that reaches the end of the path.
  finir();
}

void deplacerListe(t_liste_bezier& p_source, t_liste_bezier& p_cible) {
  // The source gives up its paths without destroying them, and each goes to the end of the target.
  // Selected codes are dropped, so a path arrives unselected.
  for (auto& b : p_source.viderSansDetruire()) {
    b->vider_pt_select();
    p_cible.ajouter_element(std::move(b));
  }
}

}  // namespace

void t_ImageBase_canvas::decouperListeDans(t_liste_bezier& p_sources, const t_polygone_2d& T, bool p_milieu,
                                           t_liste_bezier& L) {
  const t_cadre F = T.cadre();
  // Frame and index are built once for the whole list. The source paths keep the splits made in
  // them; a caller that needs them unchanged has to pass copies.
  const t_polyIndexe index(T);
  for (int i = 0; i < p_sources.Count(); ++i) decouperDans(*p_sources.GET_element(i), index, F, p_milieu, L);
}

// ---------------------------------------------------------------------------
// Plane transforms

void t_ImageBase_canvas::Translation(float X, float Y) {
  exigerCourbes("Moving a panel");
  pourChaqueChemin([&](t_bezier& b, int, int) { b.Translation(X, Y); });
  f_liste_ecriture.Translation(X, Y);
  // Marking positions move by minus X and minus Y: with (2, 1), the position (5, 5) goes to (3,
  // 4). The second function is for directions, which a shift leaves alone.
  transformerMarquages([&](t_vect2 q) { return t_vect2{q.x - X, q.y - Y}; }, [](t_vect2 v) { return v; });
}

void t_ImageBase_canvas::Pivote(float p_Angle) {
  exigerCourbes("Turning a panel");
  pourChaqueChemin([&](t_bezier& b, int, int) { b.Pivote(p_Angle); });
  f_liste_ecriture.Pivote(p_Angle);
  // A turn about the origin has no offset, so one function serves positions and directions.
  const auto tourner = [&](t_vect2 q) { return rotation2d(q, p_Angle); };
  transformerMarquages(tourner, tourner);
}

void t_ImageBase_canvas::RotationAngleRefOrigine(float p_angle) {
  exigerCourbes("Turning a panel");
  pourChaqueChemin([&](t_bezier& b, int, int) { b.RotationAngleRefOrigine(p_angle); });
  f_liste_ecriture.RotationAngleRefOrigine(p_angle);
  const auto tourner = [&](t_vect2 q) { return tournerVect2(q, p_angle); };
  transformerMarquages(tourner, tourner);
}

void t_ImageBase_canvas::SymetrieX2(float p_y) {
  exigerCourbes("Mirroring a panel");
  pourChaqueChemin([&](t_bezier& b, int, int) { b.SymetrieX(p_y); });
  f_liste_ecriture.SymetrieX(p_y);
  // A position is mirrored at the height p_y: with p_y = 10, y = 4 becomes 16. In a direction the
  // offset cancels out and just the sign of y changes.
  transformerMarquages([&](t_vect2 q) { return t_vect2{q.x, 2 * p_y - q.y}; },
                       [](t_vect2 v) { return t_vect2{v.x, -v.y}; });
}

void t_ImageBase_canvas::SymetrieY2(float p_x) {
  exigerCourbes("Mirroring a panel");
  pourChaqueChemin([&](t_bezier& b, int, int) { b.SymetrieY(p_x); });
  f_liste_ecriture.SymetrieY(p_x);
  // The same at the vertical x = p_x: with p_x = 5, x = 3 becomes 7, and a direction only changes
  // the sign of x.
  transformerMarquages([&](t_vect2 q) { return t_vect2{2 * p_x - q.x, q.y}; },
                       [](t_vect2 v) { return t_vect2{-v.x, v.y}; });
}

void t_ImageBase_canvas::RotationHoriz(const t_vect2& p1, const t_vect2& p2) {
  exigerCourbes("Turning a panel");
  pourChaqueChemin([&](t_bezier& b, int, int) { b.RotationHoriz(p1, p2); });
  f_liste_ecriture.RotationHoriz(p1, p2);
  // The angle between p1 p2 and the horizontal. Positions turn about p1, while directions have no
  // place and turn by the angle alone.
  const float a = angleVecteurs2d(difference2d(p1, p2), {1, 0});
  transformerMarquages([&](t_vect2 q) { return tournerAutourPolaire(p1, q, a); },
                       [&](t_vect2 v) { return rotation2d(v, a); });
}

void t_ImageBase_canvas::Rotation3pts(const t_vect2& p1, const t_vect2& p2, const t_vect2& p3) {
  exigerCourbes("Turning a panel");
  pourChaqueChemin([&](t_bezier& b, int, int) { b.Rotation3pts(p1, p2, p3); });
  f_liste_ecriture.Rotation3pts(p1, p2, p3);
  // The angle between p1 p2 and p1 p3, used as in RotationHoriz with p1 as the centre.
  const float a = angleVecteurs2d(difference2d(p1, p2), difference2d(p1, p3));
  transformerMarquages([&](t_vect2 q) { return tournerAutourPolaire(p1, q, a); },
                       [&](t_vect2 v) { return rotation2d(v, a); });
}

void t_ImageBase_canvas::ChangeEchelle(char p_Axe, float p_Coeff) {
  exigerCourbes("Scaling a panel");
  pourChaqueChemin([&](t_bezier& b, int, int) { b.ChangeEchelle(p_Axe, p_Coeff); });
  f_liste_ecriture.ChangeEchelle(p_Axe, p_Coeff);
}

// ---------------------------------------------------------------------------
// Lists of cuts and traces

void t_ImageBase_canvas::Supprimer_Traces() {
  exigerCourbes("Deleting the traces");
  // The list is emptied, not released: later calls still need it to exist.
  f_traces_internes->vider();
}

void t_ImageBase_canvas::Supprimer_Decoupes() {
  exigerCourbes("Deleting the cuts");
  f_decoupes_internes->vider();
}

void t_ImageBase_canvas::DecoupesToTraces() {
  exigerCourbes("Turning cuts into traces");
  // The cuts are added after the traces already there, and the list of cuts is left empty.
  deplacerListe(*f_decoupes_internes, *f_traces_internes);
}

void t_ImageBase_canvas::TracesToDecoupes() {
  exigerCourbes("Turning traces into cuts");
  deplacerListe(*f_traces_internes, *f_decoupes_internes);
}

// ---------------------------------------------------------------------------
// Editing the selected points

void t_ImageBase_canvas::Supprimer_Pt_Select() {
  exigerCourbes("Deleting the selected points");
  // Paths to remove are only noted during the walk and taken out after it, so that the indices it
  // hands out stay valid.
  std::vector<int> decoupesARetirer;
  std::vector<int> tracesARetirer;
  pourChaqueChemin([&](t_bezier& b, int p_genre, int p_index) {
    // Works on a copy of the codes, because those still waiting are renumbered after each
    // deletion.
    std::vector<int> codes(b.ind_pt_select().begin(), b.ind_pt_select().end());
    for (std::size_t e = 0; e < codes.size(); ++e) {
      const int D = codes[e];
      b.supprimer_point(D);
      // A line left with one element after losing an end goes; the outline
      // never does.
      if (p_genre != kCheminContour && (D == 0 || D == 1 || D == 5 || D == 8) && b.Count() == 1) {
        (p_genre == kCheminDecoupe ? decoupesARetirer : tracesARetirer).push_back(p_index);
        // The path is going away, so its other codes no longer matter. Leaving here also keeps its
        // index from being noted twice.
        break;
      }
      for (std::size_t f = e + 1; f < codes.size(); ++f) {
        int& C = codes[f];
        // Only codes ending in 0 or 5 are renumbered; handles keep theirs.
        if (C % 10 != 0 && C % 10 != 5) continue;
        // Losing the start moves each joint down by one: 30 becomes 20, and 10 becomes 0, the new
        // start.
        if (D == 0 || D == 5) {
          C -= 10;
        } else if (D == 1 || D == 8) {
          // Count is read after the deletion. When three elements remain, the former joint 30 has
          // become the end of the path and takes its code 1.
          if (C / 10 == b.Count()) C = 1;
        } else if ((D % 10 == 0 || D % 10 == 5) && D / 10 < C / 10) {
          C -= 10;
        }
      }
    }
  });
  // Each removal moves the later paths down, so the higher indices still waiting are lowered: for
  // 1 and 3, path 1 goes first and then the one now at 2. The order of the indices doesn't matter.
  const auto retirer = [](t_liste_bezier& l, std::vector<int>& indices) {
    for (std::size_t i = 0; i < indices.size(); ++i) {
      l.supprimer_element(indices[i]);
      for (std::size_t j = i + 1; j < indices.size(); ++j) {
        if (indices[j] > indices[i]) --indices[j];
      }
    }
  };
  retirer(*f_decoupes_internes, decoupesARetirer);
  retirer(*f_traces_internes, tracesARetirer);
  // What is still selected carries codes from before the renumbering, so the selection is cleared
  // on all paths.
  pourChaqueChemin([](t_bezier& b, int, int) { b.vider_pt_select(); });
}

void t_ImageBase_canvas::CourbeToSegment_Pt_Select() {
  exigerCourbes("Straightening the selected points");
  pourChaqueChemin([](t_bezier& b, int, int) {
    const int n = b.Count();
    if (n == 0) return;
    const auto redresser = [&](int i) { b.GET_element(i)->SetSegment(true); };
    for (const int a : b.ind_pt_select()) {
      // An end straightens the element it belongs to. On a closed path the two ends meet, so the
      // element on the other side is straightened as well.
      if (a == 0 || a == 1) {
        redresser(a == 0 ? 0 : n - 1);
        if (b.ferme()) redresser(a == 0 ? n - 1 : 0);
      } else if (a % 10 == 0 && a / 10 >= 1 && a / 10 <= n - 1) {
        redresser(a / 10 - 1);
        redresser(a / 10);
      }
    }
    // The elements were changed through GET_element and not by a method of the path, so the path
    // has to be told.
    b.invalider();
    b.vider_pt_select();
  });
}

void t_ImageBase_canvas::FermerCourbesSelect() {
  exigerCourbes("Closing the selected paths");
  pourChaqueChemin([](t_bezier& b, int, int) {
    // One selected code, even a handle, is enough for the whole path to be closed. Opening and
    // simplifying choose their paths the same way.
    if (b.ind_pt_select().Count() > 0) b.fermer();
  });
}

void t_ImageBase_canvas::OuvrirCourbesSelect() {
  exigerCourbes("Opening the selected paths");
  pourChaqueChemin([](t_bezier& b, int, int) {
    if (b.ind_pt_select().Count() > 0) b.ouvrir();
  });
}

void t_ImageBase_canvas::SimplifierCourbesSelect(float p_anglemin) {
  exigerCourbes("Simplifying the selected paths");
  pourChaqueChemin([&](t_bezier& b, int, int) {
    if (b.ind_pt_select().Count() > 0) b.simplifier(p_anglemin);
  });
}

void t_ImageBase_canvas::SimplifierToutesCourbes(float p_anglemin) {
  exigerCourbes("Simplifying the paths");
  // Unlike SimplifierCourbesSelect, this takes each path whether or not it has a selected point.
  pourChaqueChemin([&](t_bezier& b, int, int) { b.simplifier(p_anglemin); });
}

// ---------------------------------------------------------------------------
// Cutting

void t_ImageBase_canvas::Decoupe(const t_vect2& p1, const t_vect2& p2, t_liste_bezier& liste_bezier_extraite,
                                 float p_Recouvrement, t_liste_bezier* p_liste_traces_recouvrement) {
  // Only the outline is cut here: the panel's own cuts, traces and texts are not passed on, and
  // the outline's return value is dropped on purpose.
  exigerCourbes("Cutting a panel");
  (void)f_contour->Decoupe(p1, p2, liste_bezier_extraite, p_Recouvrement, p_liste_traces_recouvrement);
}

void t_ImageBase_canvas::NouvelleDecoupeAvecRecou(
    const t_vect2& p1, const t_vect2& p2, std::vector<std::unique_ptr<t_ImageBase_canvas>>& p_liste_laizes_extraite,
    float p_largeur, float p_Recouvrement, const std::string& p_ident, const TCouleurs& p_couleurs,
    bool p_tracerRecouvrement, int p_limiterAnLaizes) const {
  exigerCourbes("Cutting a panel into strips");
  const float W = p_largeur;
  const float R = p_Recouvrement;
  // Finds out on which sides of p1 p2 the outline has points. Those within 1e-6 of the line count
  // for neither side, so an outline that merely touches it is not treated as crossing it.
  bool droiteOccupee = false;
  bool gaucheOccupee = false;
  for (const t_vect2& q : f_contour->Polygone()) {
    const float d = distanceSigneePointDroite2d(q, p1, p2);
    if (std::fabs(d) > 1e-6f) (d > 0 ? droiteOccupee : gaucheOccupee) = true;
    if (droiteOccupee && gaucheOccupee) break;
  }
  t_vect2 u = difference2d(p1, p2);
  // When p1 and p2 coincide there is no direction to cut along, and the list is left as it came.
  // Otherwise u has length 1 from here on, which makes the offsets below true distances.
  if (normerVect2(u) == 0) return;
  // Strips already in the caller's list count towards the limit: with 3 in it and a limit of 5, at
  // most 2 are added.
  const auto plein = [&] { return static_cast<int>(p_liste_laizes_extraite.size()) >= p_limiterAnLaizes; };
  // Cuts one side into strips, going away from p1 p2. For u = (1, 0) the right side's normal is
  // (0, -1) and the left side's (0, 1).
  const auto traiterCote = [&](bool p_droite) {
    // The side's normal; L(o) is p1 p2 moved by o along it.
    const t_vect2 n = p_droite ? t_vect2{u.y, -u.x} : t_vect2{-u.y, u.x};
    const auto ligne = [&](float o, t_vect2& a, t_vect2& b) {
      a = {p1.x + o * n.x, p1.y + o * n.y};
      b = {p2.x + o * n.x, p2.y + o * n.y};
    };
    // The offset of the current cutting line. With W = 100, R = 10 and an outline on both sides,
    // the strips run from -5 to 95, 85 to 185 and 175 to 275. With one side only they run from 0
    // to 100 and 90 to 190.
    float o = 0;
    bool continuer = true;
    for (int i = 0; continuer && !plein(); ++i) {
      // Each strip is cut from a fresh copy of the whole outline, not from what the strip before
      // it left over.
      auto copie = std::make_unique<t_bezier>(*f_contour);
      t_liste_vect2 P;
      t_vect2 a;
      t_vect2 b;
      // The first strip of an outline lying on one side needs no near cut, as nothing lies behind
      // p1 p2. When both sides are occupied, each first strip reaches R / 2 across the line, which
      // adds up to the overlap R.
      const bool coupeProche = i > 0 || (droiteOccupee && gaucheOccupee);
      if (i > 0) {
        o -= R;
      } else if (coupeProche) {
        o = -R / 2;
      }
      if (coupeProche) {
        // Keeps the part away from p1 p2: beyond the line on this side.
        ligne(o, a, b);
        copie->DecoupeSelonDroiteEtRetourneSegmentsDecoupe(a, b, !p_droite, &P);
      }
      t_liste_vect2 P2;
      // At most two points of the near cut go in ahead of the far cut's. With four points in the
      // end, 0 and 1 lie on the near line and 2 and 3 on the far one.
      for (int k = 0; k < std::min(2, P.Count()); ++k) P2.Ajouter(P[k]);
      o += W;
      ligne(o, a, b);
      // The answer of the far cut decides whether another strip follows. The strip of this pass is
      // kept either way.
      continuer = copie->DecoupeSelonDroiteEtRetourneSegmentsDecoupe(a, b, p_droite, &P2);
      const int nP = std::min(4, P2.Count());

      auto laize = std::make_unique<t_ImageBase_canvas>();
      // The outline and both lists must be in place before prendre_decoupes_traces_de is called on
      // the strip, since it uses all three. copie is empty from here on.
      laize->f_contour = std::move(copie);
      laize->f_decoupes_internes = std::make_unique<t_liste_bezier>();
      laize->f_traces_internes = std::make_unique<t_liste_bezier>();
      laize->f_couleurs = p_couleurs;
      laize->Setidentificateur(p_ident);
      const t_polygone_2d contourLaize = laize->f_contour->Polygone();
      // The last argument makes it work on copies, so this panel's own paths aren't split by the
      // clipping. No texts are passed, so the strip gets none.
      laize->prendre_decoupes_traces_de(f_decoupes_internes.get(), f_traces_internes.get(), true, nullptr,
                                        &contourLaize, false);
      const auto marquer = [](t_vect2& pos, t_vect2& fin, t_vect2& dir, const t_vect2& A, const t_vect2& B) {
        pos = A;
        fin = B;
        dir = difference2d(A, B);
      };
      // The first marking is on the far line and the second on the near one. With only two points
      // there is a single marking, on whichever line gave them.
      if (nP >= 4) {
        marquer(laize->f_posMarquage, laize->f_posFinMarquage, laize->f_dirMarquage, P2[2], P2[3]);
        marquer(laize->f_posMarquage2, laize->f_posFinMarquage2, laize->f_dirMarquage2, P2[0], P2[1]);
        laize->f_MarquageOk = laize->f_posdirMarquageOk = laize->f_Marquage2Ok = laize->f_posdirMarquage2Ok = true;
      } else if (nP >= 2) {
        marquer(laize->f_posMarquage, laize->f_posFinMarquage, laize->f_dirMarquage, P2[0], P2[1]);
        laize->f_MarquageOk = laize->f_posdirMarquageOk = true;
      } else {
        // A strip without cut points takes over the markings of the panel it comes from.
        laize->f_MarquageOk = f_MarquageOk;
        laize->f_posdirMarquageOk = f_posdirMarquageOk;
        laize->f_Marquage2Ok = f_Marquage2Ok;
        laize->f_posdirMarquage2Ok = f_posdirMarquage2Ok;
        laize->f_posMarquage = f_posMarquage;
        laize->f_posFinMarquage = f_posFinMarquage;
        laize->f_dirMarquage = f_dirMarquage;
        laize->f_posMarquage2 = f_posMarquage2;
        laize->f_posFinMarquage2 = f_posFinMarquage2;
        laize->f_dirMarquage2 = f_dirMarquage2;
      }
      if (p_tracerRecouvrement) {
        // o is the far edge of this strip, so o - R is where the next one begins: 85 for an edge
        // at 95 with R = 10. The line is crossed with the whole outline, and a trace is added only
        // when there are exactly two crossings.
        ligne(o - R, a, b);
        t_res_idpoly res;
        intersectionDroitePoly(f_contour->Polygone(), a, difference2d(a, b), res);
        if (res.nombre == 2 && res.inter_Ok) {
          auto trace = std::make_unique<t_bezier>();
          ajouterSegmentBezier(res.point[0], res.point[1], *trace);
          laize->f_traces_internes->ajouter_element(std::move(trace));
        }
      }
      p_liste_laizes_extraite.push_back(std::move(laize));
    }
  };
  // The right side comes first, so when the limit is low the left side may get few strips or none.
  if (droiteOccupee && !plein()) traiterCote(true);
  if (gaucheOccupee && !plein()) traiterCote(false);
}

void t_ImageBase_canvas::NouvelleDecoupeAvecRecouEtTri(
    const t_vect2& p1, const t_vect2& p2, std::vector<std::unique_ptr<t_ImageBase_canvas>>& p_liste_laizes_extraite,
    float p_largeur, float p_Recouvrement, const std::string& p_ident, const TCouleurs& p_couleurs,
    bool p_tracerRecouvrement, int p_limiterAnLaizes) const {
  NouvelleDecoupeAvecRecou(p1, p2, p_liste_laizes_extraite, p_largeur, p_Recouvrement, p_ident, p_couleurs,
                           p_tracerRecouvrement, p_limiterAnLaizes);
  const t_vect2 d = difference2d(p1, p2);
  // Points to the left of p1 p2, as the left side's normal does. Sorting by falling key therefore
  // runs from the farthest strip on the left to the farthest on the right.
  const t_vect2 normale{-d.y, d.x};
  const auto cle = [&](const std::unique_ptr<t_ImageBase_canvas>& l) {
    return produitScalaire2d(normale, l->Getcentre());
  };
  // The whole list is sorted, including strips the caller had in it before. Strips with equal keys
  // keep their order.
  std::stable_sort(p_liste_laizes_extraite.begin(), p_liste_laizes_extraite.end(),
                   [&](const auto& a, const auto& b) { return cle(a) > cle(b); });
  // Numbers follow the sorted order from 0 and replace earlier ones.
  for (std::size_t i = 0; i < p_liste_laizes_extraite.size(); ++i) {
    p_liste_laizes_extraite[i]->Setnumero(static_cast<std::int32_t>(i));
  }
}

void t_ImageBase_canvas::prendre_decoupes_traces_de(t_liste_bezier* p_decoupes_internes,
                                                    t_liste_bezier* p_traces_internes, bool p_viderDestinationAvant,
                                                    const t_liste_ecriture* p_liste_ecriture,
                                                    const t_polygone_2d* p_contourTest,
                                                    bool p_ModifierDecoupesTracesInternesSources) {
  exigerCourbes("Taking cuts and traces");
  // Copies first: a source may be this panel's own list.
  std::unique_ptr<t_liste_bezier> copieDecoupes;
  std::unique_ptr<t_liste_bezier> copieTraces;
  // Clipping splits the paths it is given. With the flag set, that happens to the caller's own
  // lists.
  if (!p_ModifierDecoupesTracesInternesSources) {
    if (p_decoupes_internes) p_decoupes_internes = (copieDecoupes = std::make_unique<t_liste_bezier>(*p_decoupes_internes)).get();
    if (p_traces_internes) p_traces_internes = (copieTraces = std::make_unique<t_liste_bezier>(*p_traces_internes)).get();
  }
  // Copied for the same reason: the texts may be this panel's own, which are emptied below.
  const t_liste_ecriture textes = p_liste_ecriture ? *p_liste_ecriture : t_liste_ecriture();
  // Without a test outline the panel's own one does the clipping.
  const t_polygone_2d T = p_contourTest ? *p_contourTest : f_contour->Polygone();
  if (p_viderDestinationAvant) {
    f_decoupes_internes->vider();
    f_traces_internes->vider();
    f_liste_ecriture.vider();
  }
  // The pieces are gathered apart and moved in afterwards, so a list is never read while it grows,
  // even if it is both source and destination.
  t_liste_bezier nouvellesDecoupes;
  t_liste_bezier nouvellesTraces;
  if (p_decoupes_internes) decouperListeDans(*p_decoupes_internes, T, true, nouvellesDecoupes);
  if (p_traces_internes) decouperListeDans(*p_traces_internes, T, true, nouvellesTraces);
  deplacerListe(nouvellesDecoupes, *f_decoupes_internes);
  deplacerListe(nouvellesTraces, *f_traces_internes);
  for (const t_ecriture& e : textes) {
    // A text is taken or left as a whole, by its position alone.
    if (T.est_interieur_eps(e.position, kToleranceInterieur)) f_liste_ecriture.Ajouter(e);
  }
}
