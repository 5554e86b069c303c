/*
 * Keeps a line drawn in a zone's reference plane together with the forms derived from it: end
 * points on the 3D outline, a polyline on the mould and that polyline's projection back on the
 * plane. The plane curve and the outline segment indices are the source. Sampling the curve gives
 * the polyline on first request, and the projection is made from the polyline. Each derived form
 * has its own ready flag, and invalider lowers them all. The 3D ends and corner indices have no
 * flag: they are recomputed by explicit calls, which must come after the curve and segment indices
 * are set.
 */
#include "seams/seam/kv_couture.h"

#include "geometry/vectors/VectorMath.h"
#include "geometry/curves/kv_CourbeBezier.h"
#include "geometry/curves/kv_CourbeCubik.h"
#include "geometry/curves/kv_CourbeParabole.h"
#include "geometry/curves/kv_CourbePolaire.h"
#include "platform/system/Dialogs.h"
#include "scene/elements/kv_Elements_3D.h"
#include "surface/ports/InterfaceVoile.h"
#include "surface/patch/UnitInterfaceSurface.h"
#include "surface/shape/kv_skeleton.h"

#include <algorithm>
#include <utility>

namespace {

// A mapped end farther than this from the stored one is a miss of the
// mapping, not the seam's end.
constexpr float kEcartExtremiteMax = 0.002f;
// Fewest samples of a seam's polyline on the mould. A finer mesh of the
// zone takes as many as it puts along the seam: with fewer, its nodes fall
// on the samples' chords and the development stops converging.
constexpr int kNbEchantillonsMin = 50;

// The chord from a to b turned by +90 degrees, in the plane.
t_vect3 directionCorde(const t_vect2& a, const t_vect2& b) {
  return vect2VersVect3(perpendiculaire2d(difference2d(a, b), true), 0.0f);
}

}  // namespace

t_coulRGB couleurParDefaut(t_TypeCouture p_type) {
  switch (p_type) {
    case t_TypeCouture::H_FullBatten:
    case t_TypeCouture::H_Batten:
      return {89, 64, 64};
    case t_TypeCouture::H_Slide:
      return {26, 26, 26};
    case t_TypeCouture::H_CutAwayClew:
    case t_TypeCouture::H_CutAwayTack:
    case t_TypeCouture::H_CutAwayHead:
      return {255, 0, 26};
    // Kinds without a colour of their own, an ordinary seam among them, get white here. A new seam
    // still shows the grey of its field initialiser until SetTypeCouture changes its kind.
    default:
      return {255, 255, 255};
  }
}

// ---------------------------------------------------------------------------
// Construction

t_couture::t_couture(t_interfaceNoeudZone* p_parent, const t_res_idpoly& p_res_idpoly, float p_recou, int p_type_courbe,
                     const t_dispoContraintes& p_dispoContraintes, bool p_creeFromScript, bool p_ContourNonFlatZone,
                     bool p_ancragePossibleSurContourEtendu, int p_precision_polygone_specifique)
    : f_CreeFromScript(p_creeFromScript),
      f_ContourNonFlatZone(p_ContourNonFlatZone),
      f_parent(p_parent),
      f_ip1(p_res_idpoly.indice[0]),
      f_ip2(p_res_idpoly.indice[1]),
      f_recouvrement(p_recou),
      f_dispoContraintes(p_dispoContraintes),
      f_precision_polygone_specifique(p_precision_polygone_specifique),
      f_AncragePossibleSurContourEtendu(p_ancragePossibleSurContourEtendu),
      f_CoutureDansPlanProjection(p_ancragePossibleSurContourEtendu) {
  const t_vect2& a = p_res_idpoly.point[0];
  const t_vect2& b = p_res_idpoly.point[1];
  const t_vect3 p1 = vect2VersVect3(a, 0.0f);
  const t_vect3 p2 = vect2VersVect3(b, 0.0f);
  // Both curves must exist before the 3D ends are computed, since these are read from the curve's
  // first and last points. That is why the curves are made first in the body.
  f_courbe = creerCourbeDuType(p_type_courbe, p1, p2, directionCorde(a, b));
  f_courbe_pince = std::make_unique<t_courbe_parabolik>(p1, p2, directionCorde(a, b));
  calculerPointsExtremites3D();
  AssignerIndicesCoinsAvP1P2();
}

// The members left out of this list (caches and their flags, panel signature, dart values,
// anchoring flags) start from their field initialisers, so the copy builds its own polyline on
// first use. A new field has to be added here or it silently falls back to its default in copies.
t_couture::t_couture(const t_couture& p_couture)
    : t_interfaceCouture(p_couture),
      f_CreeFromScript(false),
      f_ContourNonFlatZone(p_couture.f_ContourNonFlatZone),
      f_parent(p_couture.f_parent),
      f_courbe(p_couture.f_courbe->get_copy()),
      f_courbe_pince(p_couture.f_courbe_pince->get_copy()),
      f_ip1(p_couture.f_ip1),
      f_ip2(p_couture.f_ip2),
      f_indiceCoinAv1(p_couture.f_indiceCoinAv1),
      f_indiceCoinAv2(p_couture.f_indiceCoinAv2),
      f_recouvrement(p_couture.f_recouvrement),
      f_recouADroite(p_couture.f_recouADroite),
      f_DroitFilAvant(p_couture.f_DroitFilAvant),
      f_DroitFilApres(p_couture.f_DroitFilApres),
      f_dispoContraintes(p_couture.f_dispoContraintes),
      f_dispoContraintesTgte1(p_couture.f_dispoContraintesTgte1),
      f_dispoContraintesTgte2(p_couture.f_dispoContraintesTgte2),
      f_LongueurLatte(p_couture.f_LongueurLatte),
      f_TypeCouture(p_couture.f_TypeCouture),
      f_listePolygoneFenetre(p_couture.f_listePolygoneFenetre),
      f_refendu(p_couture.f_refendu),
      f_pointDeb(p_couture.f_pointDeb),
      f_pointFin(p_couture.f_pointFin),
      f_precision_polygone_specifique(p_couture.f_precision_polygone_specifique),
      f_couleurMaillage(p_couture.f_couleurMaillage),
      f_ref_fuseau_maillage(p_couture.f_ref_fuseau_maillage),
      f_AncragePossibleSurContourEtendu(p_couture.f_AncragePossibleSurContourEtendu),
      f_CoutureDansPlanProjection(p_couture.f_CoutureDansPlanProjection),
      f_reglages(p_couture.f_reglages) {
  // The source's 3D ends were copied above, so an end that cannot be computed, for want of a zone
  // or with an index outside the outline, keeps the source's value.
  calculerPointsExtremites3D();
}

// Defined here because the header only forward-declares t_element3D, and the owning pointer to the
// display mesh needs the complete type to destroy it.
t_couture::~t_couture() = default;

// Makes a plain t_couture whatever the dynamic type, so a subclass that must keep its own type in
// copies has to override this.
std::unique_ptr<t_couture> t_couture::get_copie() const { return std::make_unique<t_couture>(*this); }

// ---------------------------------------------------------------------------
// Caches

void t_couture::invalider() {
  // The display mesh and the measured batten length only lose their flags; the old values stay in
  // memory until rebuilt. Both curves must exist, so this cannot be called on a seam that the
  // record reader has only just started.
  f_valide = false;
  f_polygone3d.vider();
  f_refTrianglesSurface.clear();
  f_polygone3d_Ok = false;
  f_polygone2d_projection.vider();
  f_polygone2d_projection_ok = false;
  f_courbe->invalider_courbe();
  f_courbe_pince->invalider_courbe();
  f_maillage_3d_ok = false;
  f_LongueurLatteMesuree_ok = false;
}

const t_polygone_3d& t_couture::Getpolygone3d() {
  if (!f_polygone3d_Ok) {
    calculerPolygone3d();
    // Raised even when the result is empty (no zone, or every sample missed), so an empty polyline
    // is not built again at each call but only after the next invalidation.
    f_polygone3d_Ok = true;
  }
  return f_polygone3d;
}

const t_polygone_2d& t_couture::Getpolygone2d_projection() {
  if (!f_polygone2d_projection_ok) {
    calculerPolygone2dProjection();
    f_polygone2d_projection_ok = true;
  }
  return f_polygone2d_projection;
}

ptr_triangleSurface t_couture::refTriangleSurface(int p_indice) const {
  if (p_indice < 0 || p_indice >= static_cast<int>(f_refTrianglesSurface.size())) return nullptr;
  return f_refTrianglesSurface[static_cast<std::size_t>(p_indice)];
}

std::vector<t_vect2> t_couture::echantillonsCourbe() const {
  const int maillage = f_parent != nullptr ? f_parent->NbDivisionsMaillageCouture() : 0;
  // The largest of the three requests wins: a precision of 20 with 80 mesh divisions gives 80
  // samples at t = k / 79, from exactly 0 to exactly 1. The minimum of 50 also keeps n - 1 from
  // being zero.
  const int n = std::max({f_precision_polygone_specifique, kNbEchantillonsMin, maillage});
  std::vector<t_vect2> echantillons;
  echantillons.reserve(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    echantillons.push_back(vect3VersVect2(f_courbe->Point_a(static_cast<float>(k) / (n - 1))));
  }
  // Samples spread evenly in the parameter can cut the corners of a Bezier
  // curve at its poles: each pole takes the place of its nearest sample.
  const int nbPoles = f_courbe->GetNbPointsControle();
  // Poles are inserted only when there are more than five sample intervals per pole. With 50
  // samples, 49 / 5 = 9.8, so a curve of 9 poles gets them and one of 10 keeps its even samples.
  if (f_courbe->Gettype_courbe() != t_type_courbe::bezier || (n - 1) / 5.0 <= nbPoles) return echantillons;
  // The first and last poles are skipped, being the curve's ends. The search runs on the list as
  // already modified, so when two poles share a nearest sample the later one takes the place.
  for (int k = 1; k <= nbPoles - 2; ++k) {
    t_vect2 pole;
    f_courbe->Posi_PointControle(10 * k, pole);
    const auto plusProche = std::min_element(echantillons.begin(), echantillons.end(),
                                             [&](const t_vect2& a, const t_vect2& b) {
                                               return distance2dCarre(a, pole) < distance2dCarre(b, pole);
                                             });
    const auto j = plusProche - echantillons.begin();
    // The end samples are never replaced, otherwise the polyline would no longer start or finish
    // at the curve's ends.
    if (j != 0 && j != n - 1) *plusProche = pole;
  }
  return echantillons;
}

void t_couture::calculerPolygone3d() {
  f_polygone3d.vider();
  f_refTrianglesSurface.clear();
  if (t_interfaceVoile* v = voile(); v != nullptr && v->surface() != nullptr) v->surface()->resetCurrentTriangle();
  t_contour_zone* contour = Get_ContourParent();
  // Leaves an empty polyline. A non-null outline also proves that f_parent is set, which the
  // mapping below relies on.
  if (contour == nullptr) return;
  for (const t_vect2& p : echantillonsCourbe()) {
    // A seam kept in the plane is lifted through the outline and records no triangle, so its
    // triangle list stays empty while its polyline does not.
    if (f_CoutureDansPlanProjection) {
      f_polygone3d.ajouter(contour->Coord3D_PointProjete(p));
      continue;
    }
    bool manque = true;
    ptr_triangleSurface triangle = nullptr;
    const t_vect3 P = f_parent->Point_PlanRef_To_Surface(p, manque, triangle);
    // A missed sample is dropped from both lists, so point i and triangle i stay paired. The
    // polyline may then have fewer points than there were samples, and may begin or finish short
    // of the curve's ends.
    if (manque) continue;
    f_polygone3d.ajouter(P);
    f_refTrianglesSurface.push_back(triangle);
  }
}

void t_couture::poserPolygone3d(t_polygone_3d p_polygone, std::vector<ptr_triangleSurface> p_triangles) {
  f_polygone3d = std::move(p_polygone);
  f_refTrianglesSurface = std::move(p_triangles);
  f_polygone3d_Ok = true;
  // The projection belonged to the previous polyline. The flags of the display mesh and of the
  // measured batten length are left as they are here, unlike in invalider.
  f_polygone2d_projection.vider();
  f_polygone2d_projection_ok = false;
}

std::optional<t_couture::t_polygone3dConstruit> t_couture::retirerPolygone3d() {
  // Nothing is returned for a polyline not built yet, whereas one built empty comes back as an
  // empty value. Take it out before invalider, which would clear it.
  if (!f_polygone3d_Ok) return std::nullopt;
  t_polygone3dConstruit construit{std::move(f_polygone3d), std::move(f_refTrianglesSurface)};
  // A moved-from container has no guaranteed content, so both are emptied explicitly before the
  // flag says that nothing is built.
  f_polygone3d.vider();
  f_refTrianglesSurface.clear();
  f_polygone3d_Ok = false;
  return construit;
}

void t_couture::reposerPolygone3d(t_polygone3dConstruit p_construit) {
  poserPolygone3d(std::move(p_construit.polygone), std::move(p_construit.triangles));
}

void t_couture::calculerPolygone2dProjection() {
  t_contour_zone* contour = Get_ContourParent();
  if (contour == nullptr) {
    f_polygone2d_projection.vider();
    return;
  }
  f_polygone2d_projection = contour->Projeter_Poly3d_Sur_PlanRef(Getpolygone3d());
}

t_vect3 t_couture::GetNormalePt(int p_iPt) {
  // Asking for the polyline first also builds the triangle list that refTriangleSurface reads
  // below; that function never builds anything itself.
  const t_polygone_3d& P = Getpolygone3d();
  if (p_iPt < 0 || p_iPt >= P.Count()) return {1.0f, 0.0f, 0.0f};
  if (const ptr_triangleSurface t = refTriangleSurface(p_iPt); t != nullptr) return t->normal;
  // A seam kept in the plane records no triangle: the mould's normal nearby.
  return f_parent->CalculNormaleLocaleApprox(P[p_iPt]);
}

t_polygone_3d t_couture::GetCopyPolyNormales() {
  t_polygone_3d normales;
  const int n = Getpolygone3d().Count();
  for (int i = 0; i < n; ++i) normales.ajouter(GetNormalePt(i));
  return normales;
}

void t_couture::sousEchantilloner(int p_nbPointsSouhaites) {
  // Works only on a polyline already built and never triggers the building. The thinned line then
  // stands as the built one until the next invalidation, after which the full sampling returns.
  if (!f_polygone3d_Ok || p_nbPointsSouhaites < 1) return;
  const t_liste_indice indices = indicesSousEchantillonnage(f_polygone3d, p_nbPointsSouhaites);
  if (indices.Count() == 0) return;
  t_polygone_3d points;
  std::vector<ptr_triangleSurface> triangles;
  for (const int i : indices) {
    points.ajouter(f_polygone3d[i]);
    // The triangle list is empty for a seam kept in the plane, hence the bound check. Otherwise
    // points and triangles are thinned by the same indices and stay paired.
    if (i < static_cast<int>(f_refTrianglesSurface.size()))
      triangles.push_back(f_refTrianglesSurface[static_cast<std::size_t>(i)]);
  }
  f_polygone3d = std::move(points);
  f_refTrianglesSurface = std::move(triangles);
  // The projection follows the polyline it was made from.
  f_polygone2d_projection.vider();
  f_polygone2d_projection_ok = false;
}

void t_couture::AjusterPointsTropProchesLimites(float p_facteur) {
  if (auto* spolaire = dynamic_cast<t_courbe_spolaire*>(f_courbe.get())) {
    spolaire->AjusterPointsTropProchesLimites(p_facteur);
  }
}

// ---------------------------------------------------------------------------
// Ends

void t_couture::set_p1_p2(const t_vect2& p_p1, const t_vect2& p_p2, int p_ip1, int p_ip2) {
  f_ip1 = p_ip1;
  f_ip2 = p_ip2;
  const t_vect3 p1 = vect2VersVect3(p_p1, 0.0f);
  const t_vect3 p2 = vect2VersVect3(p_p2, 0.0f);
  const t_vect3 dir = directionCorde(p_p1, p_p2);
  f_courbe->set_p1p2vectDir(p1, p2, dir);
  f_courbe_pince->set_p1p2vectDir(p1, p2, dir);
  // The 3D ends and the corner indices still describe the old position at this point. A caller
  // that needs them follows with calculerPointsExtremites3D and AssignerIndicesCoinsAvP1P2.
  invalider();
}

void t_couture::etirer(const t_vect3& p_point1, const t_vect3& p_point2) {
  f_courbe->etirer(p_point1, p_point2);
  f_courbe_pince->etirer(p_point1, p_point2);
}

void t_couture::inverser() {
  using std::swap;
  swap(f_ip1, f_ip2);
  swap(f_indiceCoinAv1, f_indiceCoinAv2);
  swap(f_DroitFilAvant, f_DroitFilApres);
  // Each P1/P2 pair of the constraints record is exchanged here one by one; a pair added to that
  // record needs its own swap, or it would stay attached to the wrong end.
  t_dispoContraintes& d = f_dispoContraintes;
  swap(d.modeP1, d.modeP2);
  swap(d.AngleCstP1, d.AngleCstP2);
  swap(d.ratioP1, d.ratioP2);
  swap(d.longDevToP1, d.longDevToP2);
  swap(d.RefAngleP1, d.RefAngleP2);
  swap(d.AngleP1, d.AngleP2);
  swap(d.PatchDefP1Angle1, d.PatchDefP2Angle1);
  swap(d.PatchDefP1Distance, d.PatchDefP2Distance);
  swap(d.PatchDefP1Angle2, d.PatchDefP2Angle2);
  swap(d.VariablePosP1, d.VariablePosP2);
  swap(f_pointDeb, f_pointFin);
  f_courbe->inverser();
  // The cached polyline runs in the old direction, so it has to be rebuilt from the reversed
  // curve.
  invalider();
}

void t_couture::ToutHomothetic() {
  // Mode 0 places an end at ratio x segment length: a ratio of 0.25 means 2 m on an 8 m segment
  // and 3 m once it is 12 m long. The stored ratios and the fixed-angle flags are kept, and the
  // ends do not move until they are next placed.
  f_dispoContraintes.modeP1 = 0;
  f_dispoContraintes.modeP2 = 0;
}

bool t_couture::calculerPointExtremite3D(t_contour_zone& p_contour, const t_vect2& p_point, int p_ip,
                                         t_vect3& p_point3d) {
  const t_polygone_2d& p = p_contour.Getpolygone_projete();
  const t_polygone_3d& V = p_contour.polygone();
  // The same index is used in the projected and the 3D outline, so it must exist in both. On
  // failure the output point is left untouched.
  if (p_ip < 0 || p_ip >= p.Count() || p_ip >= V.Count()) return false;
  int suivant2d = p_ip;
  const t_vect2 B = p.Point_suivant(suivant2d, false);
  int suivant3d = p_ip;
  const t_vect3 W = V.Point_suivant(suivant3d);
  const t_vect2 segment = difference2d(p[p_ip], B);
  const float longueur = normeVect2(segment);
  // A segment of no length in projection gives no fraction to carry over, so the vertex itself is
  // taken and the division below avoided.
  if (longueur == 0.0f) {
    p_point3d = V[p_ip];
    return true;
  }
  // A point 0.5 from the start of a projected segment 2 long gives t = 0.25, hence 0.6 along a 3D
  // segment 2.4 long. The fraction is not clamped: beyond 1 it extrapolates past the next vertex.
  float t = distance2d(p_point, p[p_ip]) / longueur;
  // A distance has no sign, so the dot product tells when the point lies before the segment's
  // start, as an end on an extension can; t then turns negative and the 3D point is extrapolated
  // backwards.
  if (produitScalaire2d(difference2d(p[p_ip], p_point), segment) < 0.0f) t = -t;
  p_point3d = somme3d(V[p_ip], multScalaire3d(difference3d(V[p_ip], W), t));
  return true;
}

bool t_couture::calculerPointsExtremites3D() {
  t_contour_zone* contour = Get_ContourParent();
  if (contour == nullptr) return false;
  // Both results are stored before being combined, so a failure at the first end does not prevent
  // the second from being refreshed.
  const bool debut = calculerPointExtremite3D(*contour, vect3VersVect2(f_courbe->Point1()), f_ip1, f_pointDeb);
  const bool fin = calculerPointExtremite3D(*contour, vect3VersVect2(f_courbe->Point2()), f_ip2, f_pointFin);
  return debut && fin;
}

t_vect3 t_couture::extremiteSurMoule(const t_vect3& p_pointCourbe, const t_vect3& p_pointStocke) const {
  // Starts as a miss so that a seam without a zone follows the same path as a failed mapping: the
  // point becomes the origin, and the distance test then returns the stored end unless that lies
  // within 0.002 of the origin.
  bool manque = true;
  t_vect3 P;
  if (f_parent != nullptr) P = f_parent->Point_PlanRef_To_Surface(vect3VersVect2(p_pointCourbe), manque);
  if (manque) P = t_vect3{};
  return distance3d(P, p_pointStocke) > kEcartExtremiteMax ? p_pointStocke : P;
}

t_vect3 t_couture::GetPDebut() { return extremiteSurMoule(f_courbe->Point1(), f_pointDeb); }

t_vect3 t_couture::GetPFin() { return extremiteSurMoule(f_courbe->Point2(), f_pointFin); }

t_vect3 t_couture::Point_a_courbe(float p_t) const { return f_courbe->Point_a(p_t); }

t_contour_zone* t_couture::Get_ContourParent() const {
  if (f_parent == nullptr) return nullptr;
  // Segment and corner indices mean something only on the outline chosen here, so code that reads
  // or stores them must go through this choice.
  return f_ContourNonFlatZone ? &f_parent->contour_Non_Flat_zone() : &f_parent->Getcontour();
}

void t_couture::get_indiceCoinAvantEtApres(int& p_indAv1, int& p_indAv2, int& p_indAp1, int& p_indap2) const {
  const t_contour_zone* contour = Get_ContourParent();
  if (contour == nullptr) {
    p_indAv1 = p_indAv2 = p_indAp1 = p_indap2 = -1;
    dialogs().showMessage("Error : Seam corner index assignation\nPlease report this error to the support service");
    return;
  }
  contour->get_indiceCoinAvantEtApres(f_ip1, p_indAv1, p_indAp1);
  contour->get_indiceCoinAvantEtApres(f_ip2, p_indAv2, p_indap2);
}

void t_couture::AssignerIndicesCoinsAvP1P2() {
  int apres1 = 0;
  int apres2 = 0;
  get_indiceCoinAvantEtApres(f_indiceCoinAv1, f_indiceCoinAv2, apres1, apres2);
}

// ---------------------------------------------------------------------------
// Element kind and settings

void t_couture::SetTypeCouture(t_TypeCouture p_type) {
  const t_TypeCouture ancien = f_TypeCouture;
  f_TypeCouture = p_type;
  // Setting the same kind again, or going from one batten kind to the other, keeps a colour chosen
  // by the user; a batten turned into a slide loses it for the slide's dark grey.
  if (ancien == p_type || (kTypesLattes.contient(ancien) && kTypesLattes.contient(p_type))) return;
  f_couleurMaillage = couleurParDefaut(p_type);
}

void t_couture::SetLongueurLatte(float p_longueur) {
  f_LongueurLatte = p_longueur;
  invalider();
}

void t_couture::SetAncragePossibleSurContourEtendu(bool p_value) {
  f_AncragePossibleSurContourEtendu = p_value;
  f_CoutureDansPlanProjection = p_value;
}

// ---------------------------------------------------------------------------
// Sail

t_interfaceVoile* t_couture::voile() const {
  // The result may still be null when the zone's parent has no sail, so callers test it as well.
  if (f_parent == nullptr || f_parent->parent() == nullptr) return nullptr;
  return f_parent->parent()->voile();
}

namespace {

// The two member pointers name the corners to measure between, so the four chords share the null
// checks. A result of 0 means there is no sail or skeleton, or that the corners coincide; do not
// divide by it untested.
float cordeTriangle(t_interfaceVoile* p_voile, t_vect3 t_triangle::*a, t_vect3 t_triangle::*b) {
  if (p_voile == nullptr || p_voile->skeleton() == nullptr) return 0.0f;
  const t_triangle T = p_voile->skeleton()->triangle();
  return distance3d(T.*a, T.*b);
}

}  // namespace

float t_couture::GetLongueurRefCordeBordure() const {
  return cordeTriangle(voile(), &t_triangle::amure, &t_triangle::ecoute);
}

float t_couture::GetLongueurRefCordeGuindant() const {
  return cordeTriangle(voile(), &t_triangle::amure, &t_triangle::drisse);
}

float t_couture::GetLongueurRefCordeChute() const {
  return cordeTriangle(voile(), &t_triangle::drisse, &t_triangle::ecoute);
}

float t_couture::GetLongueurRefCordeTetiere() const {
  return cordeTriangle(voile(), &t_triangle::drisse, &t_triangle::corne);
}
