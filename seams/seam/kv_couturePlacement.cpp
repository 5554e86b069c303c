// Placing a seam's ends on its zone outline from the placement constraints,
// and measuring the constraints back from the ends.
#include "seams/seam/kv_couture.h"

#include "geometry/curves/kv_Courbe.h"
#include "geometry/vectors/VectorMath.h"
#include "surface/ports/InterfaceVoile.h"
#include "surface/shape/kv_skeleton.h"

#include <cmath>

namespace {

// Control points of a seam curve: its ends, the handles of a Bezier curve's
// end poles, the apex of a parabolic or cubic curve and the node of the
// second pole.
constexpr int kIdDebut = 0;
constexpr int kIdFin = 2;
constexpr int kIdSommet = 1;
constexpr int kIdPoigneeDebut = 3;
constexpr int kIdPoigneeFin = 4;
constexpr int kIdPole1 = 10;

// a / b, 0 over a length of 0 (a NaN would be stored and written).
float rapport(float a, float b) { return b == 0.0f ? 0.0f : a / b; }

// Modes measured from the corner before the end, as a fraction of a reference chord. Each has a
// partner in the next function that takes the same chord from the corner after: 5 with 8, 6 with
// 9, 7 with 10, 11 with 12.
bool modeSurCordeDepuisCoin(int p_mode) { return p_mode == 5 || p_mode == 6 || p_mode == 7 || p_mode == 11; }
bool modeSurCordeVersCoin(int p_mode) { return p_mode == 8 || p_mode == 9 || p_mode == 10 || p_mode == 12; }

bool courbeAPoles(const t_courbe& p_courbe) {
  const t_type_courbe t = p_courbe.Gettype_courbe();
  return t == t_type_courbe::bezier || t == t_type_courbe::spolaire;
}

t_vect2 pointControle(const t_courbe& p_courbe, int p_id) {
  t_vect2 P;
  p_courbe.Posi_PointControle(p_id, P);
  return P;
}

}  // namespace

// ---------------------------------------------------------------------------
// The outline

bool t_couture::contourUtilisable(t_contour_zone& p_contour) {
  // The conditions the placing and measuring methods index by: at least two corners, at least one
  // segment, a projected outline with a vertex for each 3D vertex, and corner indices inside the
  // outline. Callers test this before they use a corner or a segment.
  const t_liste_indice& coins = p_contour.indices_coins();
  const int dernier = p_contour.polygone().Count() - 1;
  if (coins.Count() < 2 || dernier < 1) return false;
  if (p_contour.Getpolygone_projete().Count() != dernier + 1) return false;
  for (const int k : coins) {
    if (k < 0 || k > dernier) return false;
  }
  return true;
}

// Developed 3D length from corner p_k to the next, so corner p_k + 1 must exist. It is summed
// segment by segment from the corner, as placerExtremiteSurContour does, so that a ratio times
// this length can be compared with the running sum there.
float t_couture::longueurSegmentCoins(const t_contour_zone& p_contour, int p_k) {
  const t_polygone_3d& V = p_contour.polygone();
  const int fin = std::min(p_contour.indices_coins().GET_element(p_k + 1), V.Count() - 1);
  float L = 0.0f;
  for (int i = p_contour.indices_coins().GET_element(p_k); i < fin; ++i) L += distance3d(V[i], V[i + 1]);
  return L;
}

// ---------------------------------------------------------------------------
// One end from its constraint

float t_couture::cordeReference(int p_mode) const {
  switch (p_mode) {
    case 5:
    case 8: return GetLongueurRefCordeChute();
    case 6:
    case 9: return GetLongueurRefCordeGuindant();
    case 7:
    case 10: return GetLongueurRefCordeBordure();
    case 11:
    case 12: return GetLongueurRefCordeTetiere();
    default: return 0.0f;
  }
}

// Turns a constraint into a distance from the corner before. With p_L at 3, mode 2 and a length of
// 0.5 give 2.5; on a reference chord of 4 with ratio 0.25, mode 5 gives 1 and mode 8 gives 3 - 1 =
// 2. MAJDispoContraintesSelonPositionCourante does the reverse and has to change with it.
float t_couture::distanceSelonMode(int p_mode, float p_ratio, float p_longDevTo, float p_L) const {
  if (p_mode == 1) return p_longDevTo;
  if (p_mode == 2) return p_L - p_longDevTo;
  if (modeSurCordeDepuisCoin(p_mode)) return cordeReference(p_mode) * p_ratio;
  if (modeSurCordeVersCoin(p_mode)) return p_L - cordeReference(p_mode) * p_ratio;
  // 0, 3, 4 (placed from the other end afterwards) and modes no one defined.
  return p_L * p_ratio;
}

// Walks p_d along the outline from corner p_coinAv and returns the point, its segment and that
// segment's plane direction. Corner p_coinAp stops the walk in the extended case alone; otherwise
// a distance longer than the corner segment runs on past the corner, as far as the outline's last
// vertex.
t_couture::t_extremite t_couture::placerExtremiteSurContour(t_contour_zone& p_contour, int p_coinAv, int p_coinAp,
                                                            float p_d) const {
  const t_polygone_3d& V = p_contour.polygone();
  const t_polygone_2d& p = p_contour.Getpolygone_projete();
  const int dernier = V.Count() - 1;
  const int debut = p_contour.indices_coins().GET_element(p_coinAv);
  const int fin = p_contour.indices_coins().GET_element(p_coinAp);
  const bool etendu = f_AncragePossibleSurContourEtendu;
  float d = p_d;
  // Before its corner an end lies only on an extension of the outline;
  // without one it stays on the corner (going back along the outline would
  // put it inside the corner segment's first stretch).
  if (std::isnan(d) || (!etendu && d < 0.0f)) d = 0.0f;

  float A = 0.0f;
  int i = debut;
  if (!etendu || d >= 0.0f) {
    int b = debut;
    // The walk goes on while d is not less than A, so a distance that falls exactly on a vertex
    // belongs to the segment after it. With segments of length 1 and d at 1, the sum reaches 2 and
    // i is 1, at its start. garderSegmentSiMemePlace depends on this choice.
    while (b + 1 <= dernier && !(d < A) && !(etendu && b == fin)) {
      A += distance3d(V[b], V[b + 1]);
      ++b;
    }
    // The loop leaves b one vertex past the segment reached, and A is the length up to that
    // vertex.
    i = std::max(b - 1, 0);
  }

  // Projects a point on the zone plane and takes the 3D position of that projection, which puts it
  // in the same plane as the seam when the seam is drawn there.
  const auto leve = [&](const t_vect3& P) {
    return p_contour.Coord3D_PointProjete(p_contour.Projeter_Point3d_Sur_PlanRef(P));
  };
  t_extremite e;
  e.ip = i;
  e.directionContour = unitaire(difference2d(p[i], p[i + 1]));
  // Beyond its corner segment the end goes straight on along the first or last segment, lifted
  // from the plane. A negative d counts back from the corner; a d above A counts the excess past
  // the segment's end. The flag ancree tells the measures that the point is off the outline.
  if (etendu && (d < 0.0f || d > A)) {
    const t_vect3 a = leve(V[i]);
    const t_vect3 b = leve(V[i + 1]);
    const t_vect3 u = unitaire(difference3d(a, b));
    e.point3d = d < 0.0f ? somme3d(a, multScalaire3d(u, d)) : somme3d(b, multScalaire3d(u, d - A));
    e.ancree = true;
  } else if (d <= A) {
    // A - longueur is the length before this segment: with segments of 1 and 2 and d at 1.5, A is
    // 3 and the point lies 0.5 into the second.
    const float longueur = distance3d(V[i], V[i + 1]);
    const t_vect3 u = unitaire(difference3d(V[i], V[i + 1]));
    e.point3d = somme3d(V[i], multScalaire3d(u, d - (A - longueur)));
  } else {
    // The outline ran out before the distance did, so the end stops on the last vertex.
    e.point3d = V[dernier];
  }
  // Done before the plane point is taken, so that point and point3d describe the same place.
  if (f_CoutureDansPlanProjection) e.point3d = leve(e.point3d);
  e.point = p_contour.Projeter_Point3d_Sur_PlanRef(e.point3d);
  return e;
}

t_couture::t_extremite t_couture::placerExtremite(t_contour_zone& p_contour, int p_mode, float p_ratio,
                                                  float p_longDevTo, int p_coinAv, int p_coinAp, float p_L) const {
  return placerExtremiteSurContour(p_contour, p_coinAv, p_coinAp, distanceSelonMode(p_mode, p_ratio, p_longDevTo, p_L));
}

// Makes an end from crossing p_j of a line with the outline. The crossing is found in the plane,
// so here the 3D point is derived from the plane point, the reverse of placerExtremiteSurContour.
// The crossing's segment needs a vertex after it.
t_couture::t_extremite t_couture::extremiteCroisement(t_contour_zone& p_contour, const t_res_idpoly& p_res,
                                                      int p_j) const {
  const t_polygone_2d& p = p_contour.Getpolygone_projete();
  t_extremite e;
  e.point = p_res.point[static_cast<std::size_t>(p_j)];
  e.ip = p_res.indice[static_cast<std::size_t>(p_j)];
  e.point3d = p_contour.Coord3D_PointProjete(e.point);
  e.directionContour = unitaire(difference2d(p[e.ip], p[e.ip + 1]));
  return e;
}

// Stores both ends together with their anchoring flags. The flags must follow the points, since
// get_PositionExtremitesParRapportAuxCoinsDonnes passes them on when it measures the ends again.
void t_couture::poserExtremites(const t_extremite& p_e1, const t_extremite& p_e2) {
  set_p1_p2(p_e1.point, p_e2.point, p_e1.ip, p_e2.ip);
  f_PointDebAncreSurContourEtendu = p_e1.ancree;
  f_PointFinAncreSurContourEtendu = p_e2.ancree;
}

// ---------------------------------------------------------------------------
// Fixed end angle

t_vect2 t_couture::directionReferenceAngle(t_contour_zone& p_contour, int p_code, const t_vect2& p_extremite,
                                           const t_vect2& p_directionContour) const {
  // Codes 2 to 11 name a line through the sail's corners; the rest mean the direction of the
  // outline where the end lies. Codes 2 to 7 join two corners and do not depend on the end, while
  // 8 to 11 run from the end to a corner. After this test the default case below can be 11 and
  // nothing else.
  if (p_code < 2 || p_code > 11) return p_directionContour;
  t_triangle T{};
  if (t_interfaceVoile* v = voile(); v != nullptr && v->skeleton() != nullptr) T = v->skeleton()->triangle();
  const auto coin = [&](const t_vect3& P) { return p_contour.Projeter_Point3d_Sur_PlanRef(P); };
  const t_vect2 amure = coin(T.amure), drisse = coin(T.drisse), ecoute = coin(T.ecoute), corne = coin(T.corne);
  switch (p_code) {
    case 2: return difference2d(ecoute, amure);
    case 3: return difference2d(ecoute, drisse);
    case 4: return difference2d(ecoute, corne);
    case 5: return difference2d(amure, drisse);
    case 6: return difference2d(amure, corne);
    case 7: return difference2d(drisse, corne);
    case 8: return difference2d(p_extremite, amure);
    case 9: return difference2d(p_extremite, drisse);
    case 10: return difference2d(p_extremite, corne);
    default: return difference2d(p_extremite, ecoute);
  }
}

// Moves the other end to where a line from p_depuis, at p_angle to its reference direction,
// crosses the outline. On false p_autre is untouched, so callers can ignore the result and keep
// the end they had.
bool t_couture::placerParAngleFixe(t_contour_zone& p_contour, const t_extremite& p_depuis, int p_ref, float p_angle,
                                   t_extremite& p_autre) const {
  const t_vect2 D =
      rotation2d(directionReferenceAngle(p_contour, p_ref, p_depuis.point, p_depuis.directionContour), p_angle);
  if (!fini(D)) return false;
  const t_polygone_2d& p = p_contour.Getpolygone_projete();
  t_res_idpoly res;
  intersectionDroitePoly(p, p_depuis.point, D, res);
  // A line that leaves the outline nowhere but at the end itself decides
  // nothing: the other end stays.
  if (!res.inter_Ok) return false;
  // The line starts from an end that normally lies on the outline, so one crossing is that end
  // itself; the farther one is the seam's other end.
  const int j = distance2dCarre(res.point[1], p_depuis.point) > distance2dCarre(res.point[0], p_depuis.point) ? 1 : 0;
  p_autre = extremiteCroisement(p_contour, res, j);
  return true;
}

void t_couture::appliquerAnglesFixes(t_contour_zone& p_contour, t_extremite& p_e1, t_extremite& p_e2) const {
  appliquerAnglesFixes(p_contour, f_dispoContraintes, p_e1, p_e2);
}

// A single angle is applied, and the first end's wins when both are set: holding the second as
// well would move the first end again and undo the angle just obtained.
void t_couture::appliquerAnglesFixes(t_contour_zone& p_contour, const t_dispoContraintes& d, t_extremite& p_e1,
                                     t_extremite& p_e2) const {
  if (d.AngleCstP1) {
    placerParAngleFixe(p_contour, p_e1, d.RefAngleP1, d.AngleP1, p_e2);
  } else if (d.AngleCstP2) {
    placerParAngleFixe(p_contour, p_e2, d.RefAngleP2, d.AngleP2, p_e1);
  }
}

// ---------------------------------------------------------------------------
// Patch definition (mode 4)

std::optional<t_vect2> t_couture::milieuDiagonaleCourteCoins(t_contour_zone& p_contour, int p_av1, int p_av2) const {
  // The two corner segments span a four-sided figure, and the centre is the middle of its shorter
  // diagonal. Neighbouring segments share a corner, so one diagonal has length 0 and the centre is
  // that corner. When both ends are on one segment, it is the middle of that segment.
  const t_polygone_2d& c = p_contour.Getcoins_projete();
  const int a1 = p_av1, a2 = p_av2;
  if (a1 < 0 || a2 < 0 || a1 >= c.Count() - 1 || a2 >= c.Count() - 1) return std::nullopt;
  const float premiere = distance2d(c[a1], c[a2 + 1]);
  const float seconde = distance2d(c[a2], c[a1 + 1]);
  return seconde > premiere ? milieu2d(c[a1], c[a2 + 1]) : milieu2d(c[a2], c[a1 + 1]);
}

// Places one end from the other, p_Q, by way of a middle point M. M is p_Q turned about the centre
// C by p_angle1 and brought to p_distance times its distance from C: with p_Q at 2 from C and
// 0.25, M is 0.5 from C. The end is where the line from M, turned by p_angle2, meets the outline.
// It returns M for the curve's middle, or nothing, with p_extremite untouched.
std::optional<t_vect2> t_couture::placerExtremiteParDefinitionPatch(t_contour_zone& p_contour, int p_av1, int p_av2,
                                                                    const t_vect2& p_Q, float p_angle1,
                                                                    float p_distance, float p_angle2,
                                                                    t_extremite& p_extremite) const {
  const std::optional<t_vect2> centre = milieuDiagonaleCourteCoins(p_contour, p_av1, p_av2);
  if (!centre) return std::nullopt;
  const t_vect2 C = *centre;
  const t_polygone_2d& p = p_contour.Getpolygone_projete();
  t_vect2 M = rotation2dAutourPoint(C, p_Q, p_angle1);
  // The stored angle has no sign, so the other turn is tried when the first leaves the outline.
  // The test is made at full radius, before the distance is applied.
  if (!p.est_interieur(M)) M = rotation2dAutourPoint(C, p_Q, -p_angle1);
  M = somme2d(C, multScalaire2d(difference2d(C, M), p_distance));

  const t_vect2 QM = difference2d(M, p_Q);
  // QM runs from M to p_Q. The sign makes a positive p_angle2 turn from p_Q towards C's side,
  // whichever way round the patch lies.
  const float sens = angleVecteurs2d(QM, difference2d(M, C)) > 0.0f ? 1.0f : -1.0f;
  const t_vect2 D = rotation2d(QM, sens * p_angle2);
  if (!fini(M) || !fini(D)) return std::nullopt;
  t_res_idpoly res;
  intersectionDroitePolyExtremes(p, M, D, res);
  int j = 0;
  if (res.nombre == 2) {
    // Of the two crossings, takes the one that goes on round C in the sense that led from p_Q to
    // M; the other would bring the seam back on p_Q's side.
    const float avant = angleVecteurs2d(difference2d(C, p_Q), difference2d(C, M));
    const float apres = angleVecteurs2d(difference2d(C, M), difference2d(C, res.point[0]));
    j = avant * apres >= 0.0f ? 0 : 1;
  } else if (res.nombre != 1) {
    return std::nullopt;
  }
  p_extremite = extremiteCroisement(p_contour, res, j);
  return M;
}

// When both ends are in mode 4 the second is placed from the first's new position, so the order
// counts, and the M returned is the second's if it succeeded. An end whose definition fails stays
// where it was.
std::optional<t_vect2> t_couture::appliquerDefinitionsPatch(t_contour_zone& p_contour, const t_dispoContraintes& p_d,
                                                            int p_av1, int p_av2, t_extremite& p_e1,
                                                            t_extremite& p_e2) const {
  const t_dispoContraintes& d = p_d;
  std::optional<t_vect2> M;
  if (d.modeP1 == 4) {
    if (auto m = placerExtremiteParDefinitionPatch(p_contour, p_av1, p_av2, p_e2.point, d.PatchDefP1Angle1,
                                                   d.PatchDefP1Distance, d.PatchDefP1Angle2, p_e1)) {
      M = m;
    }
  }
  if (d.modeP2 == 4) {
    if (auto m = placerExtremiteParDefinitionPatch(p_contour, p_av1, p_av2, p_e1.point, d.PatchDefP2Angle1,
                                                   d.PatchDefP2Distance, d.PatchDefP2Angle2, p_e2)) {
      M = m;
    }
  }
  return M;
}

std::optional<t_vect2> t_couture::appliquerDefinitionsPatch(t_contour_zone& p_contour, t_extremite& p_e1,
                                                            t_extremite& p_e2) const {
  return appliquerDefinitionsPatch(p_contour, f_dispoContraintes, f_indiceCoinAv1, f_indiceCoinAv2, p_e1, p_e2);
}

// Completes two ends already placed on their own, for the constraints that depend on the other
// end. The fixed angle goes first, then the check for coinciding ends, because a patch definition
// turns one end about the centre and needs the place the other finally has.
std::optional<t_vect2> t_couture::placerDepuisAutreExtremite(t_contour_zone& p_contour, const t_dispoContraintes& p_d,
                                                             int p_av1, int p_av2, t_extremite& p_e1,
                                                             t_extremite& p_e2) const {
  appliquerAnglesFixes(p_contour, p_d, p_e1, p_e2);
  // Two ends at one place make no seam: the second goes to the next vertex.
  if (p_e1.ip == p_e2.ip && distance2dCarre(p_e1.point, p_e2.point) < kCarreConfondus) {
    const t_polygone_2d& p = p_contour.Getpolygone_projete();
    // Segment 0 has no vertex before it, so there the end goes forward to vertex 1; elsewhere it
    // goes to the start of the segment before.
    p_e2.ip = p_e1.ip < 1 ? p_e1.ip + 1 : p_e1.ip - 1;
    p_e2.point = p[p_e2.ip];
    p_e2.ancree = false;
  }
  return appliquerDefinitionsPatch(p_contour, p_d, p_av1, p_av2, p_e1, p_e2);
}

// The point that carries the curve's middle: the apex, or the first inner pole when there is one.
// A curve without either gives the middle of its ends, so patches can still be measured on a
// straight seam.
t_vect2 t_couture::GetPointMilieuCourbe() const {
  const t_courbe& k = *f_courbe;
  if (!courbeAPoles(k)) {
    return k.Gettype_courbe() == t_type_courbe::parabolik || k.Gettype_courbe() == t_type_courbe::cubik
               ? pointControle(k, kIdSommet)
               : milieu2d(pointControle(k, kIdDebut), pointControle(k, kIdFin));
  }
  if (k.GetNbPointsControle() < 3) return milieu2d(pointControle(k, kIdDebut), pointControle(k, kIdFin));
  return pointControle(k, kIdPole1);
}

// Moves the curve's middle to p_M. A curve with poles is first brought to exactly one inner pole,
// by removing the extra ones or by splitting a curve that has none, so that the pole moved is the
// whole shape between the ends.
void t_couture::placerPointMilieuCourbe(const t_vect2& p_M) {
  t_courbe& k = *f_courbe;
  if (!courbeAPoles(k)) {
    k.Depl_PointControle(kIdSommet, p_M);
  } else {
    for (int n = k.GetNbPointsControle(); n > 3; n = k.GetNbPointsControle()) {
      k.suppression_point(kIdPole1);
      // Stops when a removal did not lower the count; without this the loop would never end.
      if (k.GetNbPointsControle() >= n) break;
    }
    if (k.GetNbPointsControle() <= 2) k.diviser(0.5f);
    k.Depl_PointControle(kIdPole1, p_M);
  }
  invalider();
}

// ---------------------------------------------------------------------------
// Tangent handles of a Bezier seam

std::optional<t_vect2> t_couture::calculerPoigneeTangente(t_contour_zone& p_contour, const t_vect2& p_P,
                                                          const t_dispoContraintesTgteBezier& p_T) const {
  // An idPolySupport of -1 is what MAJDispoContrainteTgte stores when it found no aim point, and
  // it is refused here. The last corner is refused too, as no segment starts from it.
  if (p_T.idPolySupport < 0 || p_T.idPolySupport >= p_contour.indices_coins().Count() - 1) return std::nullopt;
  const t_polygone_3d& V = p_contour.polygone();
  const float distance = longueurSegmentCoins(p_contour, p_T.idPolySupport) * p_T.posPolySupportPercentLDev;
  int indice = 0;
  const t_vect3 S3 =
      V.TrouvePointAPos(distance, p_contour.indices_coins().GET_element(p_T.idPolySupport), V.Count() - 1, indice);
  const t_vect2 S = p_contour.Projeter_Point3d_Sur_PlanRef(S3);
  // The handle lies on the line from the end to the aim point S: a ratio of 0.5 puts it halfway,
  // and a negative one on the far side of the end.
  const t_vect2 H = somme2d(p_P, multScalaire2d(difference2d(p_P, S), p_T.ratio));
  if (!fini(H)) return std::nullopt;
  return H;
}

// Puts the handles of a Bezier seam back on their aim points after the ends have moved, so the
// curve must already hold its new ends. A handle whose aim cannot be computed stays where it is.
void t_couture::appliquerContraintesTangentes(t_contour_zone& p_contour) {
  if (f_courbe->Gettype_courbe() != t_type_courbe::bezier) return;
  const t_vect3 debut = f_courbe->Point1();
  const t_vect3 fin = f_courbe->Point2();
  if (f_dispoContraintesTgte1.Active) {
    if (auto H = calculerPoigneeTangente(p_contour, vect3VersVect2(debut), f_dispoContraintesTgte1))
      f_courbe->Depl_PointControle(kIdPoigneeDebut, *H);
  }
  if (f_dispoContraintesTgte2.Active) {
    if (auto H = calculerPoigneeTangente(p_contour, vect3VersVect2(fin), f_dispoContraintesTgte2))
      f_courbe->Depl_PointControle(kIdPoigneeFin, *H);
  }
}

// The reverse of calculerPoigneeTangente: extends the line from the end through its handle to the
// outline and stores where it lands, as a corner segment and a fraction of its length, with the
// handle's place as a ratio.
void t_couture::MAJDispoContrainteTgte(t_contour_zone& p_contour, int p_idExtremite, int p_idPoignee,
                                       t_dispoContraintesTgteBezier& p_T) {
  const t_vect2 E = pointControle(*f_courbe, p_idExtremite);
  const t_vect2 H = pointControle(*f_courbe, p_idPoignee);
  const t_vect2 EH = difference2d(E, H);
  t_res_idpoly res;
  intersectionDroitePolygone(p_contour.Getpolygone_projete(), E, EH, res);
  // Two crossings are expected, the end and the aim point. With another number the aim is
  // ambiguous, so the constraint is marked as having no support.
  if (res.nombre != 2) {
    p_T.idPolySupport = -1;
    return;
  }
  // The crossing at the end itself is not the aim point.
  const int j = distance2dCarre(res.point[1], E) < kCarreConfondus ? 0 : 1;
  const t_vect2 S = res.point[j];
  int avant = 0;
  int apres = 0;
  p_contour.get_indiceCoinAvantEtApres(res.indice[j], avant, apres);
  float longueur = 0.0f;
  float distance = 0.0f;
  p_contour.get_PositionPointParRapportAuxCoinsDonnes(p_contour.Coord3D_PointProjete(S), res.indice[j], avant, apres,
                                                      false, true, longueur, distance);
  p_T.idPolySupport = avant;
  p_T.posPolySupportPercentLDev = rapport(distance, longueur);
  const t_vect2 ES = difference2d(E, S);
  // With the handle 0.3 from the end and the aim point 1.2 away, the ratio is 0.25. The norms lose
  // the direction, so the sign is put back when the handle points away from the aim.
  p_T.ratio = rapport(normeVect2(EH), normeVect2(ES));
  if (produitScalaire2d(EH, ES) < 0.0f) p_T.ratio = -p_T.ratio;
}

// ---------------------------------------------------------------------------
// Placing both ends

void t_couture::reconstruireSelonContraintes(t_contour_zone& p_contour_zone) {
  // Each stored index names the corner before an end and needs one after it, hence the limit at
  // nbCoins - 1. When an index or the outline cannot be used, the seam is rebuilt by reconstruire
  // and not from its constraints.
  const int nbCoins = p_contour_zone.indices_coins().Count();
  const bool coinsValides =
      f_indiceCoinAv1 >= 0 && f_indiceCoinAv1 < nbCoins - 1 && f_indiceCoinAv2 >= 0 && f_indiceCoinAv2 < nbCoins - 1;
  if (!coinsValides || !contourUtilisable(p_contour_zone)) {
    reconstruire(p_contour_zone);
    return;
  }
  // Drops what was derived from the old ends before they are replaced.
  f_valide = false;
  f_LongueurLatteMesuree_ok = false;

  const t_dispoContraintes& d = f_dispoContraintes;
  const int k1 = f_indiceCoinAv1;
  const int k2 = f_indiceCoinAv2;
  t_extremite e1 = placerExtremite(p_contour_zone, d.modeP1, d.ratioP1, d.longDevToP1, k1, k1 + 1,
                                   longueurSegmentCoins(p_contour_zone, k1));
  t_extremite e2 = placerExtremite(p_contour_zone, d.modeP2, d.ratioP2, d.longDevToP2, k2, k2 + 1,
                                   longueurSegmentCoins(p_contour_zone, k2));
  // Patch definitions and fixed angles each need both ends, so they follow the two independent
  // placings. The angle goes last and wins over a patch definition that placed the same end.
  const std::optional<t_vect2> M = appliquerDefinitionsPatch(p_contour_zone, e1, e2);
  appliquerAnglesFixes(p_contour_zone, e1, e2);
  poserExtremites(e1, e2);
  // The rest reads the stored ends: the tangents start from the curve's end points, and a batten
  // length given as a fraction is taken of the new seam length.
  calculerPointsExtremites3D();
  appliquerContraintesTangentes(p_contour_zone);
  MAJLongueurLatte();
  if (M) placerPointMilieuCourbe(*M);
  if (kTypesCutAway.contient(f_TypeCouture)) {
    const t_reglagesCouture& r = f_reglages;
    // Goes last because it moves the ends itself and writes new constraints through
    // SetDispoContraintes, then fits the middle point; an earlier call would be overwritten by the
    // steps above.
    placerCutAway(*this, r.f_CutAwayParamPositionnementPtIntermediaire, r.f_CutAwayModeDefinition, r.f_CutAwayAB,
                  r.f_CutAwayBC, r.f_CutAwayAD, r.f_CutAwayDC, f_TypeCouture, r.f_CutAwayModeTracage);
  }
}

// Stores the constraints, even when the outline cannot be used, and then moves the ends to meet
// them. The ends stay on the corner segments where they lie now, so a caller that wants others
// must move them first, as placerCutAway does with set_p1_p2.
void t_couture::SetDispoContraintes(const t_dispoContraintes& p_dispoContraintes) {
  f_dispoContraintes = p_dispoContraintes;
  t_contour_zone* contour = Get_ContourParent();
  if (contour == nullptr || !contourUtilisable(*contour)) return;
  float L1 = 0.0f, d1 = 0.0f, L2 = 0.0f, d2 = 0.0f;
  int av1 = 0, av2 = 0, ap1 = 0, ap2 = 0;
  get_PositionExtremitesParRapportAuxCoinsEtRetourneIndicesCoins(L1, d1, L2, d2, av1, av2, ap1, ap2);
  const t_dispoContraintes& d = f_dispoContraintes;
  t_extremite e1 = placerExtremite(*contour, d.modeP1, d.ratioP1, d.longDevToP1, av1, ap1, L1);
  t_extremite e2 = placerExtremite(*contour, d.modeP2, d.ratioP2, d.longDevToP2, av2, ap2, L2);
  const std::optional<t_vect2> M = appliquerDefinitionsPatch(*contour, e1, e2);
  appliquerAnglesFixes(*contour, e1, e2);
  poserExtremites(e1, e2);
  if (M) placerPointMilieuCourbe(*M);
}

// ---------------------------------------------------------------------------
// Measures

void t_couture::get_PositionExtremitesParRapportAuxCoinsDonnes(int p_indAv1, int p_indAv2, int p_indAp1, int p_indap2,
                                                               float& p_ldev1, float& p_ldev1av, float& p_ldev2,
                                                               float& p_ldev2av) {
  // Results are zeroed first, so an end that cannot be measured reads as 0 and a ratio made from
  // it is 0 through rapport.
  p_ldev1 = p_ldev1av = p_ldev2 = p_ldev2av = 0.0f;
  t_contour_zone* contour = Get_ContourParent();
  if (contour == nullptr || !contourUtilisable(*contour)) return;
  const int nbCoins = contour->indices_coins().Count();
  const int dernier = contour->polygone().Count() - 1;
  // The ends are read from the seam's line on the mould and not from the stored plane points, so a
  // measured length can differ slightly from the one that placed the end.
  const t_polygone_3d& P = Getpolygone3d();
  const auto mesurer = [&](const t_vect3& point, int ip, int av, int ap, bool ancree, float& ldev, float& ldevAv) {
    if (ip < 0 || ip >= dernier || av < 0 || av >= nbCoins || ap < 0 || ap >= nbCoins) return;
    contour->get_PositionPointParRapportAuxCoinsDonnes(point, ip, av, ap, ancree, f_CoutureDansPlanProjection, ldev,
                                                       ldevAv);
    // Without a polyline the point measured was a placeholder at the origin; the segment's length
    // still holds, but the distance does not.
    if (P.Count() == 0) ldevAv = 0.0f;
  };
  const t_vect3 debut = P.Count() > 0 ? P.premier() : t_vect3{};
  const t_vect3 fin = P.Count() > 0 ? P.dernier() : t_vect3{};
  mesurer(debut, f_ip1, p_indAv1, p_indAp1, f_PointDebAncreSurContourEtendu, p_ldev1, p_ldev1av);
  mesurer(fin, f_ip2, p_indAv2, p_indap2, f_PointFinAncreSurContourEtendu, p_ldev2, p_ldev2av);
}

void t_couture::get_PositionExtremitesParRapportAuxCoins(float& p_ldev1, float& p_ldev1av, float& p_ldev2,
                                                         float& p_ldev2av) {
  int av1 = 0, av2 = 0, ap1 = 0, ap2 = 0;
  get_PositionExtremitesParRapportAuxCoinsEtRetourneIndicesCoins(p_ldev1, p_ldev1av, p_ldev2, p_ldev2av, av1, av2, ap1,
                                                                 ap2);
}

// Finds the corners around each end first, because the lengths are measured between them. Callers
// that go on to place the ends need these indices to match the lengths.
void t_couture::get_PositionExtremitesParRapportAuxCoinsEtRetourneIndicesCoins(float& p_ldev1, float& p_ldev1av,
                                                                               float& p_ldev2, float& p_ldev2av,
                                                                               int& p_indAv1, int& p_indAv2,
                                                                               int& p_indAp1, int& p_indap2) {
  get_indiceCoinAvantEtApres(p_indAv1, p_indAv2, p_indAp1, p_indap2);
  get_PositionExtremitesParRapportAuxCoinsDonnes(p_indAv1, p_indAv2, p_indAp1, p_indap2, p_ldev1, p_ldev1av, p_ldev2,
                                                 p_ldev2av);
}

// Measures, for each end, the angle from its reference direction to the chord. The chord runs from
// first end to second in both cases; this still agrees with placerParAngleFixe, which draws a full
// line and so does not care which way it points.
void t_couture::get_AnglesExtremitesParRapportAuSupport(int p_RefAngleP1, int p_RefAngleP2, float& p_angle1,
                                                        float& p_angle2) {
  p_angle1 = p_angle2 = 0.0f;
  t_contour_zone* contour = Get_ContourParent();
  if (contour == nullptr) return;
  const t_polygone_2d& p = contour->Getpolygone_projete();
  const auto direction = [&](int ip) {
    // An end without a segment gives a zero direction, so no index outside the outline is read.
    return ip >= 0 && ip + 1 < p.Count() ? unitaire(difference2d(p[ip], p[ip + 1])) : t_vect2{};
  };
  const t_vect2 A = vect3VersVect2(f_courbe->Point_a(0.0f));
  const t_vect2 B = vect3VersVect2(f_courbe->Point_a(1.0f));
  const t_vect2 corde = difference2d(A, B);
  p_angle1 = angleVecteurs2d(directionReferenceAngle(*contour, p_RefAngleP1, A, direction(f_ip1)), corde);
  p_angle2 = angleVecteurs2d(directionReferenceAngle(*contour, p_RefAngleP2, B, direction(f_ip2)), corde);
}

void t_couture::get_PointsEtVecteursContourAuxExtremites(t_vect3& p_P1, t_vect3& p_P2, t_vect3& p_vec1,
                                                         t_vect3& p_vec2) const {
  p_P1 = p_P2 = t_vect3{};
  // Without a vertex to read, the direction stays non-zero, so that GetPositionPtCutAway, which
  // draws a line through P and P + vec, still has two distinct points.
  p_vec1 = p_vec2 = t_vect3{1.0f, 1.0f, 1.0f};
  const t_contour_zone* contour = Get_ContourParent();
  if (contour == nullptr) return;
  const t_polygone_3d& V = contour->polygone();
  const auto sommet = [&](int ip, t_vect3& P, t_vect3& vec) {
    if (ip < 0 || ip >= V.Count() || V.Count() < 2) return;
    P = V[ip];
    // Takes the segment that arrives at the vertex; vertex 0 has none, so it takes the one that
    // leaves.
    vec = ip == 0 ? difference3d(V[0], V[1]) : difference3d(V[ip - 1], V[ip]);
  };
  sommet(f_ip1, p_P1, p_vec1);
  sommet(f_ip2, p_P2, p_vec2);
}

// An end on a corner, or on a corner segment of no length, has more than
// one reading; so has an end a rounding step off its stored place. The
// stored one is kept while it still gives this place, so that measuring an
// end that did not move does not rename it.
void t_couture::garderLectureSiMemePlace(int p_mode, int& p_av, float& p_ratio, int p_avStocke,
                                         float p_ratioStocke) const {
  // Leaves modes 0, 3 and 4, whose place comes from the ratio times the segment's length. The
  // others place the end by a length or a chord, for which this comparison would say nothing.
  if (p_mode < 0 || p_mode > 12 || p_mode == 1 || p_mode == 2 || modeSurCordeDepuisCoin(p_mode) ||
      modeSurCordeVersCoin(p_mode))
    return;
  if (p_av == p_avStocke && p_ratio == p_ratioStocke) return;
  t_contour_zone* contour = Get_ContourParent();
  if (contour == nullptr || !contourUtilisable(*contour)) return;
  const int nbCoins = contour->indices_coins().Count();
  if (p_avStocke < 0 || p_avStocke > nbCoins - 2 || p_av < 0 || p_av > nbCoins - 2) return;
  const auto place = [&](int k, float r) {
    return placerExtremite(*contour, p_mode, r, 0.0f, k, k + 1, longueurSegmentCoins(*contour, k)).point;
  };
  // For example, an end on corner 2 reads either as segment 1 with ratio 1 or as segment 2 with
  // ratio 0. Both give one place, so the stored pair is kept whole; mixing one's corner with the
  // other's ratio would move the end.
  if (distance2dCarre(place(p_av, p_ratio), place(p_avStocke, p_ratioStocke)) < kCarreConfondus) {
    p_av = p_avStocke;
    p_ratio = p_ratioStocke;
  }
}

// A length is measured again through the seam's line on the mould, which
// lies a little beside where the length put the end; near the corner that
// is many steps of the length, and writing it would move the end at each
// trip. The stored length is kept while, held within its segment as the
// reader holds it, it puts the end where it lies.
void t_couture::garderLongueurSiMemePlace(int p_mode, int p_av, const t_vect2& p_place, float& p_longueur,
                                          float p_longueurStockee) const {
  if ((p_mode != 1 && p_mode != 2) || p_longueur == p_longueurStockee) return;
  t_contour_zone* contour = Get_ContourParent();
  if (contour == nullptr || !contourUtilisable(*contour)) return;
  if (p_av < 0 || p_av > contour->indices_coins().Count() - 2) return;
  const float L = longueurSegmentCoins(*contour, p_av);
  if (!(p_longueurStockee >= 0.0f && p_longueurStockee <= L)) return;
  // Modes 1 and 2 do not read the ratio, so 0 is passed for it.
  const t_vect2 P = placerExtremite(*contour, p_mode, 0.0f, p_longueurStockee, p_av, p_av + 1, L).point;
  if (distance2dCarre(P, p_place) < kCarreConfondus) p_longueur = p_longueurStockee;
}

// An end on a vertex of the outline lies at the end of one segment and the
// start of the next; the reader takes the one where ratio times length
// rounds to, which need not be the one the end is on, and the zone is cut
// on that one. The ratio moves by the fewest steps that keep the end on
// its segment, while they leave it at the same place (when the ratio is
// what places it there).
void t_couture::garderSegmentSiMemePlace(int p_mode, int p_av, int p_ip, const t_vect2& p_place,
                                         float& p_ratio) const {
  constexpr int kPas = 4;
  // In the other modes the ratio does not place the end directly, and on an extended outline the
  // walk stops at the corner, which changes the segment a vertex falls in.
  if (p_mode != 0 || f_AncragePossibleSurContourEtendu) return;
  t_contour_zone* contour = Get_ContourParent();
  if (contour == nullptr || !contourUtilisable(*contour)) return;
  if (p_av < 0 || p_av > contour->indices_coins().Count() - 2) return;
  const int debut = contour->indices_coins()[p_av];
  const t_polygone_3d& V = contour->polygone();
  if (p_ip < debut || p_ip >= contour->indices_coins()[p_av + 1] || p_ip + 1 >= V.Count()) return;
  // On a segment of no length every ratio places the end alike.
  const t_polygone_2d& p = contour->Getpolygone_projete();
  if (distance2dCarre(p[p_ip], p[p_ip + 1]) < kCarreConfondus) return;
  const float L = longueurSegmentCoins(*contour, p_av);
  const auto placer = [&](float r) { return placerExtremite(*contour, p_mode, r, 0.0f, p_av, p_av + 1, L); };
  const t_extremite lue = placer(p_ratio);
  // Nothing to do if the ratio already reads on the right segment. If it reads at another place,
  // the difference is more than rounding and the ratio is left alone.
  if (lue.ip == p_ip || L <= 0.0f || distance2dCarre(lue.point, p_place) >= kCarreConfondus) return;
  // From the vertex on the side of segment p_ip, summed as the placing does.
  const int sommet = lue.ip < p_ip ? p_ip : p_ip + 1;
  float D = 0.0f;
  for (int i = debut; i < sommet; ++i) D += distance3d(V[i], V[i + 1]);
  // If the ratio read falls on an earlier segment it has to grow, otherwise to shrink. Since the
  // walk gives a vertex to the segment after it, the end of segment p_ip is reached from just
  // below.
  const float sens = lue.ip < p_ip ? INFINITY : -INFINITY;
  float r = D / L;
  // Tries D / L itself, then up to four neighbouring floats, one at a time.
  for (int i = 0; i <= kPas; ++i, r = std::nextafter(r, sens)) {
    const t_extremite e = placer(r);
    // The first ratio that reads on p_ip is the closest one, so the search ends there whether or
    // not it is accepted; further steps would only take the end away from the vertex.
    if (e.ip != p_ip) continue;
    if (distance2dCarre(e.point, lue.point) < kCarreConfondus) p_ratio = r;
    return;
  }
}

// Where the mould does not carry the outline's plane points back onto the
// outline (an outline along the mould's edge), the seam's line on it starts
// off the outline and the end measured through it comes out off its place.
void t_couture::mesurerSurContourSiDecalee(int p_av, int p_ip, const t_vect2& p_place, float& p_d) const {
  t_contour_zone* contour = Get_ContourParent();
  if (contour == nullptr || !contourUtilisable(*contour)) return;
  if (p_av < 0 || p_av > contour->indices_coins().Count() - 2) return;
  const auto place = [&](float d) { return placerExtremiteSurContour(*contour, p_av, p_av + 1, d).point; };
  // A distance that already puts the end back in its place is kept, so good measures are not
  // changed by rounding.
  if (distance2dCarre(place(p_d), p_place) < kCarreConfondus) return;
  const t_polygone_3d& V = contour->polygone();
  const t_polygone_2d& p = contour->Getpolygone_projete();
  const int debut = contour->indices_coins()[p_av];
  if (p_ip < debut || p_ip + 1 >= V.Count()) return;
  float d = 0.0f;
  for (int i = debut; i < p_ip; ++i) d += distance3d(V[i], V[i + 1]);
  const t_vect2 u = difference2d(p[p_ip], p[p_ip + 1]);
  const float n2 = produitScalaire2d(u, u);
  // Adds the share of segment p_ip covered, found by projecting the place on it in the plane and
  // scaling to its 3D length: 0.5 along a plane length of 2 is 0.25, or 0.6 of a 3D length of 2.4.
  // A segment of no plane length adds nothing.
  if (n2 > 0.0f) d += produitScalaire2d(difference2d(p[p_ip], p_place), u) / n2 * distance3d(V[p_ip], V[p_ip + 1]);
  // The new distance is taken after the same check as the old one; otherwise p_d stays as it was
  // measured.
  if (distance2dCarre(place(d), p_place) < kCarreConfondus) p_d = d;
}

// Reads the constraints back from where the seam lies, without moving its ends. Modes and
// reference codes are kept and decide what is measured, so that placing again from the result
// gives the same seam, up to rounding.
void t_couture::MAJDispoContraintesSelonPositionCourante() {
  float L1 = 0.0f, d1 = 0.0f, L2 = 0.0f, d2 = 0.0f;
  int av1 = 0, av2 = 0, ap1 = 0, ap2 = 0;
  get_PositionExtremitesParRapportAuxCoinsEtRetourneIndicesCoins(L1, d1, L2, d2, av1, av2, ap1, ap2);
  t_dispoContraintes& c = f_dispoContraintes;
  float angle1 = 0.0f, angle2 = 0.0f;
  get_AnglesExtremitesParRapportAuSupport(c.RefAngleP1, c.RefAngleP2, angle1, angle2);

  float ratio1 = rapport(d1, L1);
  float ratio2 = rapport(d2, L2);
  // Compares with the stored corner and ratio, so it has to run before they are overwritten below.
  garderLectureSiMemePlace(c.modeP1, av1, ratio1, f_indiceCoinAv1, c.ratioP1);
  garderLectureSiMemePlace(c.modeP2, av2, ratio2, f_indiceCoinAv2, c.ratioP2);
  f_indiceCoinAv1 = av1;
  f_indiceCoinAv2 = av2;
  c.ratioP1 = ratio1;
  c.longDevToP1 = d1;
  c.AngleP1 = angle1;
  c.ratioP2 = ratio2;
  c.longDevToP2 = d2;
  c.AngleP2 = angle2;
  // Mode 2 keeps the distance to the corner after; the chord modes a
  // fraction of their reference chord.
  const auto parMode = [&](int mode, float d, float L, float& longDevTo, float& ratio) {
    // Replaces the general values just stored, inverting distanceSelonMode: with L at 3 and d at
    // 2.5, mode 2 stores 0.5; with d at 2 and a chord of 4, mode 8 stores 1 / 4 = 0.25.
    if (mode == 2) longDevTo = L - d;
    if (modeSurCordeDepuisCoin(mode)) ratio = rapport(d, cordeReference(mode));
    if (modeSurCordeVersCoin(mode)) ratio = rapport(L - d, cordeReference(mode));
  };
  parMode(c.modeP1, d1, L1, c.longDevToP1, c.ratioP1);
  parMode(c.modeP2, d2, L2, c.longDevToP2, c.ratioP2);

  t_contour_zone* contour = Get_ContourParent();
  const bool utilisable = contour != nullptr && contourUtilisable(*contour);
  if (utilisable && (c.modeP1 == 4 || c.modeP2 == 4)) {
    if (const std::optional<t_vect2> centre = milieuDiagonaleCourteCoins(*contour, f_indiceCoinAv1, f_indiceCoinAv2)) {
      const t_vect2 C = *centre;
      const t_vect2 M = GetPointMilieuCourbe();
      // Measures the patch definition of the end N, seen from the other end F. Each value mirrors
      // a step of placerExtremiteParDefinitionPatch: the first angle loses its sign because the
      // placing tries both turns, the distance is a fraction of C to F, and the second angle is
      // signed towards C's side.
      const auto patch = [&](const t_vect2& F, const t_vect2& N, float& angle1, float& distance, float& angle2) {
        angle1 = std::fabs(angleVecteurs2d(difference2d(C, F), difference2d(C, M)));
        distance = rapport(distance2d(C, M), distance2d(C, F));
        const float a = angleVecteurs2d(difference2d(M, F), difference2d(M, N));
        angle2 = angleVecteurs2d(difference2d(M, F), difference2d(M, C)) >= 0.0f ? a : -a;
      };
      const t_vect2 P0 = pointControle(*f_courbe, kIdDebut);
      const t_vect2 P2 = pointControle(*f_courbe, kIdFin);
      if (c.modeP1 == 4) patch(P2, P0, c.PatchDefP1Angle1, c.PatchDefP1Distance, c.PatchDefP1Angle2);
      if (c.modeP2 == 4) patch(P0, P2, c.PatchDefP2Angle1, c.PatchDefP2Distance, c.PatchDefP2Angle2);
    }
  }
  if (f_courbe->Gettype_courbe() == t_type_courbe::bezier) {
    // Handles are measured against the outline, so without a usable one the stored tangent
    // constraints stay as they are.
    if (!utilisable) return;
    MAJDispoContrainteTgte(*contour, kIdDebut, kIdPoigneeDebut, f_dispoContraintesTgte1);
    MAJDispoContrainteTgte(*contour, kIdFin, kIdPoigneeFin, f_dispoContraintesTgte2);
  } else {
    // Other curves have no handles to hold, and a constraint left active would take hold again if
    // the seam became a Bezier curve.
    f_dispoContraintesTgte1.Active = false;
    f_dispoContraintesTgte2.Active = false;
  }
}
