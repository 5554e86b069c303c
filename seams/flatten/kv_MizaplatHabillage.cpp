// Dressing a developed panel: seam-to-seam-plus ends, seam points and
// marking, broadseam removal, overlaps, grain line, hems and outline traces.

#include "seams/flatten/kv_MizaplatInterne.h"

#include "geometry/vectors/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

// Applies the finishing steps to one panel, working on the outline in pan.laize and on the
// positions gathered in t_panneauEnCours. Positions become outline indices through a nearest-point
// search, and the overlap, grain-line, hem and trace calls take those indices. A coordinate below
// -900 marks a position that was not found; overlaps and hems report it and still carry on with
// the nearest point. Seam searches read pan.contourT1M1 but store or use their indices in
// pan.laize, so the two must number the outline alike. The grain line has to be set before the
// hems, which realign its points.
bool nonTrouvee(const t_vect2& p) { return p.x < -900.0f || p.y < -900.0f; }

// Returns the index of the outline point nearest to p, the lowest one on a tie. An empty image, or
// one that doesn't start with a simple outline point, gives 0, so the result alone does not prove
// a match.
int plusProcheContour(const t_ImageBase& L, const t_vect2& p) {
  int resultat = 0;
  float d2Min = 1e20f;
  for (int k = 0; k < L.Count(); ++k) {
    const t_pointKov pt = L.get_point(k);
    // The scan ends at the first point of another kind, so the outline has to be stored ahead of
    // everything else.
    if (pt.Tipe != kTipeContour || pt.Mode != kModeSimple) break;
    const float d2 = distance2dCarre(p, {pt.X, pt.Y});
    if (d2 < d2Min) {
      d2Min = d2;
      resultat = k;
    }
  }
  return resultat;
}

namespace {

// Points strictly between a and b walking the outline cycle with
// increasing (p_croissant) or decreasing indices.
int entre(const t_polygone_2d& c, int a, int b, bool p_croissant) {
  // The decreasing walk from a to b passes the same points as the increasing walk from b to a.
  return p_croissant ? c.NbPointsEntreIndices(a, b, false) : c.NbPointsEntreIndices(b, a, false);
}

// The absolute angle at point k between the directions to its neighbours
// (pi on a straight run), neighbours at the same place passed over.
float angleAuSommet(const t_polygone_2d& c, int k) {
  const t_vect2 P = c[k];
  const t_vect2 A = c.PointPrecedentNonConfondu(k, true, true);
  const t_vect2 B = c.PointSuivantNonConfondu(k, true, true);
  // Both vectors start at P, so a square corner gives pi/2 and a sharper one less. The absolute
  // value treats inward and outward corners alike.
  return std::fabs(angleVecteurs2d(difference2d(P, A), difference2d(P, B)));
}

}  // namespace

// ---------------------------------------------------------------------------
// Seam-to-seam-plus ends

void ajusterSeamToSeamPlus(t_panneauEnCours& pan) {
  // Nothing is adjusted unless both ends have their seam-to-seam-plus piece.
  if (!pan.seamToSeamPlus[0] || !pan.seamToSeamPlus[1]) return;
  t_liste_vect2 avant;
  t_liste_vect2 apres;
  for (int o = 0; o < 2; ++o) {
    const std::array<t_vect2, 4>& pos = pan.posSeamToSeamPlus[o];
    pan.laize->AjustementContourSeamToSeamPlus(pos[0], pos[1], pos[2], pos[3], pan.seamToSeamPlus[o]->PolyAPlat,
                                               avant, apres);
  }
  for (t_noeudSuivi& s : pan.suivis) {
    if (!s.trouve) continue;
    for (int k = 0; k < avant.Count() && k < apres.Count(); ++k) {
      // The squared limit means a distance of 1e-5. A followed node lying on an old outline
      // position takes the new one of the same rank, written through its pointer.
      if (distance2dCarre(*s.cible, avant[k]) < 1e-10f) {
        *s.cible = apres[k];
        // One move per node: going on could match the new position against a later old one and
        // move the node twice.
        break;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Seam points and marking

void trouverPointsCoutures(t_panneauEnCours& pan, float p_seuilAngle) {
  t_ImageBase& L = *pan.laize;
  const t_polygone_2d& c = pan.contourT1M1;
  if (c.Count() < 3) return;
  std::array<int, 6> ind{};
  // Each seam takes three slots, in the order start, end, middle: 0 to 2 for the bottom seam, 3 to
  // 5 for the top one. The references below write straight back into them.
  for (int k = 0; k < 6; ++k) ind[k] = c.Rechercher_indice_point_le_plus_proche(pan.posCoutures[k], false);

  for (int s = 0; s < 2; ++s) {
    int& deb = ind[3 * s];
    int& fin = ind[3 * s + 1];
    int& mid = ind[3 * s + 2];
    const bool croissant = c.SensParcoursIsIndicesCroissant(deb, mid, fin);
    const int nb = entre(c, deb, fin, croissant);
    // With no point between its ends, the seam keeps the nearest points as they are.
    if (nb <= 0) continue;
    const int pas = croissant ? 1 : -1;
    // A middle that fell on an end moves one point inwards, so that both halves of the seam have a
    // length. The test on nb guarantees there is a point to move to.
    if (mid == deb) {
      mid = c.IndiceDistantIncr(mid, pas, true);
    } else if (mid == fin) {
      mid = c.IndiceDistantIncr(mid, -pas, true);
    }
    // Search width in points, from 1 to 3: nb = 2 gives 1, 3 gives 2, 4 gives 2, 6 gives 3, and
    // more stays at 3.
    int w = nb <= 2 ? 1 : nb == 3 ? 2 : std::min(static_cast<int>(std::nearbyint(nb / 2.0f)), 3);
    const float corde = distance2d(pan.posCoutures[3 * s], pan.posCoutures[3 * s + 1]);
    const float recou = s == 0 ? pan.infoCouture.recouvrement1 : pan.infoCouture.recouvrement2;
    // The corner may lie up to a sixth of the chord away, or the overlap width if larger: a chord
    // of 600 with an overlap of 20 allows 100.
    const float distanceMax = std::max(corde / 6.0f, recou);
    // Each end looks towards the other one for the corner nearest to it.
    w = std::max(w, entre(c, deb, mid, croissant) + 1);
    deb = c.FindPositionPointAnguleuxPlusProche_methode_comparative(deb, p_seuilAngle, distanceMax, w, false,
                                                                     !croissant, croissant);
    w = std::max(w, entre(c, mid, fin, croissant) + 1);
    fin = c.FindPositionPointAnguleuxPlusProche_methode_comparative(fin, p_seuilAngle, distanceMax, w, false,
                                                                     croissant, !croissant);
  }
  t_indice_points_coutures pc;
  pc.point1_bas = ind[0];
  pc.point2_bas = ind[1];
  pc.pointmid_bas = ind[2];
  pc.point1_haut = ind[3];
  pc.point2_haut = ind[4];
  pc.pointmid_haut = ind[5];
  L.Setpoints_coutures(pc);

  // With double numbering each seam has its own mark, except the bottom seam of the first zone and
  // the top seam of the last. Otherwise a single mark goes on the bottom seam, or on the top one
  // in the first zone.
  if (pan.maillage->doubleNumerotation()) {
    L.SetindicePosMarquage(pc.point1_bas);
    L.SetindiceDirMarquage(pc.point2_bas);
    L.SetMarquageOk(!pan.premiereZone);
    L.SetindicePosMarquage2(pc.point1_haut);
    L.SetindiceDirMarquage2(pc.point2_haut);
    L.SetMarquage2Ok(!pan.derniereZone);
  } else {
    L.SetindicePosMarquage(pan.premiereZone ? pc.point1_haut : pc.point1_bas);
    L.SetindiceDirMarquage(pan.premiereZone ? pc.point2_haut : pc.point2_bas);
    L.SetMarquageOk(true);
    L.SetMarquage2Ok(false);
  }
}

// ---------------------------------------------------------------------------
// Broadseam removal

void supprimerBroadseams(t_panneauEnCours& pan, float p_seuilAngle) {
  if (!pan.aInfoCouture) return;
  // Must run first: the seam indices read back from the image below are the ones it stores.
  trouverPointsCoutures(pan, p_seuilAngle);
  t_ImageBase& L = *pan.laize;
  const t_polygone_2d& c = pan.contourT1M1;
  if (c.Count() < 4) return;
  const t_indice_points_coutures pc = L.points_coutures();
  const bool presentes[2] = {pan.infoCouture.couture1Presente, pan.infoCouture.couture2Presente};
  // The order here is start, middle, end, unlike the start, end, middle of trouverPointsCoutures.
  const int seams[2][3] = {{pc.point1_bas, pc.pointmid_bas, pc.point2_bas},
                           {pc.point1_haut, pc.pointmid_haut, pc.point2_haut}};
  for (int s = 0; s < 2; ++s) {
    if (!presentes[s]) continue;
    const int deb = seams[s][0];
    const int mid = seams[s][1];
    const int fin = seams[s][2];
    const bool croissant = c.SensParcoursIsIndicesCroissant(deb, mid, fin);
    const int pas = croissant ? 1 : -1;
    const int e = entre(c, deb, fin, croissant) + 2;  // both ends counted
    // Each search covers a third of the seam, so the two do not overlap: 12 points give m = 4, the
    // first four and the last four. At least the end itself is tested.
    const int m = std::max(e / 3, 1);
    // The sharpest of the m points from an end inwards is the seam's corner.
    const auto coin = [&](int p_depuis, int p_pas) {
      int meilleur = p_depuis;
      float aMin = std::numbers::pi_v<float>;
      int k = p_depuis;
      for (int t = 0; t < m; ++t) {
        const float a = angleAuSommet(c, k);
        // The strict test keeps the point closest to the end on a tie, and the end itself on a
        // straight run.
        if (a < aMin) {
          aMin = a;
          meilleur = k;
        }
        k = c.IndiceDistantIncr(k, p_pas, true);
      }
      return meilleur;
    };
    const int coinA = coin(deb, pas);
    const int coinB = coin(fin, -pas);
    // Corners that passed each other leave nothing between them.
    if (coinA == coinB || entre(c, coinA, coinB, croissant) < 0 ||
        entre(c, coinA, coinB, croissant) > e) {
      continue;
    }
    const t_vect2 A = c[coinA];
    const t_vect2 AB = difference2d(A, c[coinB]);
    const float l2 = normeVect2Carre(AB);
    // Corners at the same place define no line to project on, and l2 is a divisor below.
    if (l2 <= 0.0f) continue;
    // Flattens the seam by dropping each point between the corners square onto the line joining
    // them; the corners stay put. With A = (0, 0), the other corner at (10, 0) and a point at (4,
    // 1), t = 40 / 100 and the point lands on (4, 0).
    for (int k = c.IndiceDistantIncr(coinA, pas, true); k != coinB; k = c.IndiceDistantIncr(k, pas, true)) {
      const float t = produitScalaire2d(difference2d(A, L.get_XY(k)), AB) / l2;
      const t_vect2 pied = somme2d(A, multScalaire2d(AB, t));
      L.set_X(k, pied.x);
      L.set_Y(k, pied.y);
    }
  }
}

// ---------------------------------------------------------------------------
// Overlaps and grain line

void poserRecouvrements(t_panneauEnCours& pan) {
  if (!pan.recouvrements) return;
  t_ImageBase& L = *pan.laize;
  for (const t_recouvrement& r : *pan.recouvrements) {
    const std::string indices = std::to_string(r.indiceDebut) + " - mid=" + std::to_string(r.indiceMilieu) +
                                " - fin=" + std::to_string(r.indiceFin);
    // A missing position is only reported; the overlap is still laid from the nearest outline
    // points.
    if (nonTrouvee(r.Vect2Debut)) messageDeveloppement("erreur debut - deb=" + indices);
    if (nonTrouvee(r.Vect2Milieu)) messageDeveloppement("erreur milieu - deb=" + indices);
    if (nonTrouvee(r.Vect2Fin)) messageDeveloppement("erreur fin - deb=" + indices);
    const int iDeb = plusProcheContour(L, r.Vect2Debut);
    const int iMid = plusProcheContour(L, r.Vect2Milieu);
    const int iFin = plusProcheContour(L, r.Vect2Fin);
    L.PoserTraceRecouSpeciale(r.Valeur, iDeb, iFin, false, iMid, "SeamAllowance", true);
  }
}

void poserDroitFil(t_panneauEnCours& pan) {
  t_ImageBase& L = *pan.laize;
  L.SetIdDroitFil1(plusProcheContour(L, pan.posDroitFil[0]));
  L.SetIdDroitFil2(plusProcheContour(L, pan.posDroitFil[1]));
  // The second pair is set only when both of its indices exist; otherwise points 3 and 4 keep
  // their previous values.
  if (pan.indiceDroitFilC[0] >= 0 && pan.indiceDroitFilC[1] >= 0) {
    L.SetIdDroitFil3(plusProcheContour(L, pan.posDroitFilC[0]));
    L.SetIdDroitFil4(plusProcheContour(L, pan.posDroitFilC[1]));
  }
  L.SetOffsetAngleDroitFil(pan.offsetAngleDroitFil);
}

// ---------------------------------------------------------------------------
// Hems and outline traces

namespace {

// After a hem the grain-line points may have moved off their line: each
// pair is chosen again among the outline points near the old ones, keeping
// the old direction as well as it can.
void rechoisirPaire(t_ImageBase& L, int& pv_i1, int& pv_i2, const t_vect2& p_direction) {
  // Candidates are the point itself, placed first, then three neighbours on each side along the
  // outline: 7 per end, 49 pairs.
  const auto voisins = [&](int p_id) {
    std::vector<int> v{p_id};
    int a = p_id;
    int b = p_id;
    for (int k = 0; k < 3; ++k) {
      a = L.GetIdPtContourPrecedent(a);
      b = L.GetIdPtContourSuivant(b);
      v.push_back(a);
      v.push_back(b);
    }
    return v;
  };
  float meilleur = 1e10f;
  int n1 = pv_i1;
  int n2 = pv_i2;
  for (int a : voisins(pv_i1)) {
    for (int b : voisins(pv_i2)) {
      const t_vect2 A = L.get_XY(a);
      const t_vect2 B = L.get_XY(b);
      // Points closer than 1e-4 give no usable direction. If every pair is rejected, the old
      // points are kept.
      if (distance2dCarre(A, B) <= 1e-8f) continue;
      const float ecart = std::fabs(angleVecteurs2d(p_direction, difference2d(A, B)));
      // The present pair is tried first and the test is strict, so it changes only for a better
      // aligned one. As the direction runs from a to b, a reversed pair scores near pi and loses.
      if (ecart < meilleur) {
        meilleur = ecart;
        n1 = a;
        n2 = b;
      }
    }
  }
  pv_i1 = n1;
  pv_i2 = n2;
}

// Lays one hem and then realigns the grain-line pairs. Their directions must be taken before the
// hem, since the outline points they rest on may move with it.
void poserOurlet(t_panneauEnCours& pan, const t_postModifPanneau& r, int iDeb, int iFin, int iMid, bool p_avecTrace) {
  t_ImageBase& L = *pan.laize;
  const auto valide = [&](int k) { return k >= 0 && k < L.Count(); };
  const bool paire12 = valide(L.IdDroitFil1()) && valide(L.IdDroitFil2());
  const bool paire34 = valide(L.IdDroitFil3()) && valide(L.IdDroitFil4());
  const t_vect2 d12 = paire12 ? difference2d(L.get_XY(L.IdDroitFil1()), L.get_XY(L.IdDroitFil2())) : t_vect2{};
  const t_vect2 d34 = paire34 ? difference2d(L.get_XY(L.IdDroitFil3()), L.get_XY(L.IdDroitFil4())) : t_vect2{};
  L.PoserOurlet(r.param1, iDeb, iFin, iMid, &pan.indicesSuivis, "Hemming", p_avecTrace);
  // Indices are checked again because the hem works on the image that holds them; a pair is
  // realigned only if it was valid both before and after.
  if (paire12 && valide(L.IdDroitFil1()) && valide(L.IdDroitFil2())) {
    int a = L.IdDroitFil1();
    int b = L.IdDroitFil2();
    rechoisirPaire(L, a, b, d12);
    L.SetIdDroitFil1(a);
    L.SetIdDroitFil2(b);
  }
  if (paire34 && valide(L.IdDroitFil3()) && valide(L.IdDroitFil4())) {
    int a = L.IdDroitFil3();
    int b = L.IdDroitFil4();
    rechoisirPaire(L, a, b, d34);
    L.SetIdDroitFil3(a);
    L.SetIdDroitFil4(b);
  }
}

}  // namespace

// Applies the requested changes in list order, each one on the outline as the previous ones left
// it.
void poserOurletsEtTraces(t_panneauEnCours& pan) {
  if (!pan.postModifs) return;
  t_ImageBase& L = *pan.laize;
  for (const t_postModifPanneau& r : *pan.postModifs) {
    const std::string message = "Dev. error - start=" + std::to_string(r.indiceDeb) +
                                " - mid=" + std::to_string(r.indiceMid) + " - end=" + std::to_string(r.indiceFin);
    // The message is sent once for each missing position, so up to three times for one entry.
    for (const t_vect2& p : {r.posDeb, r.posMid, r.posFin}) {
      if (nonTrouvee(p)) messageDeveloppement(message);
    }
    // Indices are searched again from the positions for each entry, because earlier hems may have
    // changed the outline. The indices stored in the entry serve only in the message.
    const int iDeb = plusProcheContour(L, r.posDeb);
    const int iMid = plusProcheContour(L, r.posMid);
    const int iFin = plusProcheContour(L, r.posFin);
    switch (r.action) {
      case kActionOurletAvecTrace: poserOurlet(pan, r, iDeb, iFin, iMid, true); break;
      case kActionTraceContour:
        L.PoserTraceContour(r.param1, iDeb, iFin, iMid, &pan.indicesSuivis, "OutlineDrawing");
        break;
      case kActionOurletSansTrace: poserOurlet(pan, r, iDeb, iFin, iMid, false); break;
      default: break;  // margins: the yarn traces read them
    }
  }
}
