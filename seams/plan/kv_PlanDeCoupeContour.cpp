// The root outline of a cutting plan: its corners, the outline with and
// without batten negatives, and the luff replaced by the cam line.
#include "seams/plan/kv_PlanDeCoupe.h"

#include "platform/system/Dialogs.h"
#include "scene/objects/kv_triangu.h"
#include "surface/patch/UnitInterfaceSurface.h"
#include "surface/shape/kv_skeleton.h"
#include "surface/sleeve/kv_fourreau.h"

namespace {

constexpr const char* kCamsInutilisables =
    "The cam line of the luff sleeve does not meet the luff in order (its ends are missing or reversed): "
    "the cutting plan keeps the mould's outline.";

// Its ends meet the outline C of n points on the luff, the head-side end
// first: ip2 < ip1, both on C; and it has two points at least.
bool camsUtilisables(t_cams& p_cams, int p_n) {
  // The count is tested before the ends are read. In an outline of 100 points, ip2 = 40 with ip1 =
  // 70 is accepted, while the two swapped, ip2 = -1 or ip1 = 100 are refused.
  if (p_cams.Polygone3d().Count() < 2) return false;
  const int ip1 = p_cams.ip1(), ip2 = p_cams.ip2();
  return ip2 >= 0 && ip2 < ip1 && ip1 < p_n;
}

}  // namespace

// The other methods reach the sail through this check, so a plan without a parent ends in
// ErreurPlanDeCoupe and not in a null dereference.
t_interfaceVoile& t_plan_de_coupe::voileVerifiee() const {
  if (f_parent == nullptr) throw ErreurPlanDeCoupe("The cutting plan has no sail");
  return *f_parent;
}

t_surface_trov& t_plan_de_coupe::surfaceVerifiee() const {
  t_surface_trov* surface = voileVerifiee().surface();
  if (surface == nullptr) throw ErreurPlanDeCoupe("The sail of the cutting plan has no mould surface");
  return *surface;
}

// Null means either that no cam line is in use or that its ends cannot be used; callers then take
// the mould's luff in both cases. The second case is shown to the user once, since
// f_camsInutilisablesSignalees stays set after the first message and this method runs several
// times for one outline.
t_cams* t_plan_de_coupe::camsUtilisees() {
  t_fourreau* fourreau = voileVerifiee().fourreau();
  if (fourreau == nullptr || !fourreau->cams().est_utilise()) return nullptr;
  t_cams& cams = fourreau->cams();
  if (camsUtilisables(cams, surfaceVerifiee().GetContour3D().Count())) return &cams;
  if (!f_camsInutilisablesSignalees) {
    f_camsInutilisablesSignalees = true;
    dialogs().showMessage(kCamsInutilisables);
  }
  return nullptr;
}

// Gives the corners together with an outline and the indices of its corners. The first corner is
// added again at the end, so the corner polygon is closed and has five points.
t_plan_de_coupe::t_contourRacine t_plan_de_coupe::ConstruireContourRacine() {
  t_skeleton* squelette = voileVerifiee().skeleton();
  if (squelette == nullptr) throw ErreurPlanDeCoupe("The sail of the cutting plan has no shape definition");
  const t_triangle T = squelette->triangle();
  t_contourRacine r;
  r.coins.ajouter(T.ecoute);
  r.coins.ajouter(T.corne);
  if (t_cams* cams = camsUtilisees()) {
    const t_polygone_3d& L = cams->Polygone3d();
    // The cam line is taken from its last point to its first, the same direction in which
    // ConstruireContourAvecCams inserts it; the two must stay in step.
    r.coins.ajouter(L[L.Count() - 1]);
    r.coins.ajouter(L[0]);
  } else {
    r.coins.ajouter(T.drisse);
    r.coins.ajouter(T.amure);
  }
  r.coins.ajouter(T.ecoute);
  // The outline with negatives is read from the battens plan's own tree, so the battens plan
  // cannot be built on it and takes the plain outline whatever the flag says.
  if (f_type == kPlanLattes || !f_useOutlineWithNegatives) {
    r.polygone = PolygoneContourSansNegatifLatte();
    r.indices = IndicesCoinsContourSansNegatifLatte();
  } else {
    r.polygone = PolygoneContourAvecNegatifLatte();
    r.indices = IndicesCoinsContourAvecNegatifLatte();
  }
  return r;
}

void t_plan_de_coupe::assurerContourAvecNegatifLatte() {
  // Outline and indices are only meaningful as a pair, so both are recalculated if either is
  // missing.
  if (!f_PolygoneContourAvecNegatifLatte || !f_IndicesCoinsContourAvecNegatifLatte) calculerContourAvecNegatifLatte();
}

void t_plan_de_coupe::assurerContourSansNegatifLatte() {
  if (!f_PolygoneContourSansNegatifLatte || !f_IndicesCoinsContourSansNegatifLatte) calculerContourSansNegatifLatte();
}

const t_polygone_3d& t_plan_de_coupe::PolygoneContourAvecNegatifLatte() {
  assurerContourAvecNegatifLatte();
  // The reference points into the cache and is good until the next calculation resets it.
  return *f_PolygoneContourAvecNegatifLatte;
}

const t_liste_indice& t_plan_de_coupe::IndicesCoinsContourAvecNegatifLatte() {
  assurerContourAvecNegatifLatte();
  return *f_IndicesCoinsContourAvecNegatifLatte;
}

const t_polygone_3d& t_plan_de_coupe::PolygoneContourSansNegatifLatte() {
  assurerContourSansNegatifLatte();
  return *f_PolygoneContourSansNegatifLatte;
}

const t_liste_indice& t_plan_de_coupe::IndicesCoinsContourSansNegatifLatte() {
  assurerContourSansNegatifLatte();
  return *f_IndicesCoinsContourSansNegatifLatte;
}

void t_plan_de_coupe::calculerContourAvecNegatifLatte() {
  // Both halves are dropped before anything that can throw, so a failure leaves no stale outline
  // behind and the next request calculates again.
  f_PolygoneContourAvecNegatifLatte.reset();
  f_IndicesCoinsContourAvecNegatifLatte.reset();
  t_interfacePlanDeCoupe* lattes = voileVerifiee().PlanDeLattes();
  if (lattes == nullptr) {
    t_surface_trov& surface = surfaceVerifiee();
    f_PolygoneContourAvecNegatifLatte = std::make_unique<t_polygone_3d>(surface.GetContour3D());
    f_IndicesCoinsContourAvecNegatifLatte = std::make_unique<t_liste_indice>(surface.Getindices_coins());
    return;
  }
  t_interfaceNoeudZone* racine = lattes->arbre_zones();
  if (racine == nullptr) throw ErreurPlanDeCoupe("The battens plan of the sail has no zone tree");
  std::unique_ptr<t_polygone_3d> modifie = racine->Get_Polygone_Contour_modifie();
  // Checked before either member is set, so a missing outline does not leave indices without their
  // polygon.
  if (!modifie) throw ErreurPlanDeCoupe("The battens plan of the sail gives no modified outline");
  f_IndicesCoinsContourAvecNegatifLatte =
      std::make_unique<t_liste_indice>(racine->contour_Non_Flat_zone().indices_coins());
  f_PolygoneContourAvecNegatifLatte = std::move(modifie);
}

void t_plan_de_coupe::calculerContourSansNegatifLatte() {
  f_PolygoneContourSansNegatifLatte.reset();
  f_IndicesCoinsContourSansNegatifLatte.reset();
  // A usable cam line replaces the luff; otherwise the mould's outline and corner indices are
  // copied as they are.
  if (t_cams* cams = camsUtilisees()) {
    ConstruireContourAvecCams(*cams);
    return;
  }
  t_surface_trov& surface = surfaceVerifiee();
  f_PolygoneContourSansNegatifLatte = std::make_unique<t_polygone_3d>(surface.GetContour3D());
  f_IndicesCoinsContourSansNegatifLatte = std::make_unique<t_liste_indice>(surface.Getindices_coins());
}

// Keeps C up to ip2, inserts the cam line backwards, then resumes C after ip1. With 10 points in
// C, ip2 = 4, ip1 = 7 and 3 points in L, points 5 to 7 of C go, and the result has 5 + 3 + 2 = 10
// points. It relies on the checks of camsUtilisables: ends out of order would repeat or lose part
// of C.
void t_plan_de_coupe::ConstruireContourAvecCams(t_cams& p_cams) {
  t_surface_trov& surface = surfaceVerifiee();
  const t_polygone_3d& C = surface.GetContour3D();
  const t_liste_indice& coinsC = surface.Getindices_coins();
  const t_polygone_3d& L = p_cams.Polygone3d();
  const int ip1 = p_cams.ip1(), ip2 = p_cams.ip2();

  auto indices = std::make_unique<t_liste_indice>();
  indices->ajouter(0);
  // The peak is a corner only when it lies before the head-side end.
  if (coinsC.Count() > 1 && coinsC[1] < ip2) indices->ajouter(coinsC[1]);

  auto polygone = std::make_unique<t_polygone_3d>();
  for (int i = 0; i <= ip2; ++i) polygone->ajouter(C[i]);
  for (int i = L.Count() - 1; i >= 0; --i) polygone->ajouter(L[i]);
  for (int i = ip1 + 1; i < C.Count(); ++i) polygone->ajouter(C[i]);

  // The cam line starts right after point ip2, so its ends lie at ip2 + 1 and ip2 + L.Count(): 5
  // and 7 for ip2 = 4 and 3 points. The last index is that of the closing point.
  indices->ajouter(ip2 + 1);
  indices->ajouter(ip2 + L.Count());
  indices->ajouter(polygone->Count() - 1);
  // Both results are stored only once complete, so an exception during the building leaves the
  // cache empty and not half filled.
  f_PolygoneContourSansNegatifLatte = std::move(polygone);
  f_IndicesCoinsContourSansNegatifLatte = std::move(indices);
}
