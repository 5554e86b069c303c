// The sail outline: edge points, polylines, plan and displays.

#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"
#include "surface/ports/InterfaceSkeleton.h"
#include "surface/ports/InterfaceVoile.h"
#include "surface/patch/UnitInterfaceSurface.h"
#include "surface/shape/kv_elements_shape.h"

#include <cmath>

namespace {

// Parameters below this are extrapolated for the luff and the leech.
constexpr float kDebutExtrapolation = -1e-10f;
// Samples of a plan edge.
constexpr int kPointsBordPlan = 50;

// Called from the constructor's initializer list, so a missing edge is refused before the
// constructor's body dereferences the edges.
std::unique_ptr<t_bicourbe> nonNul(std::unique_ptr<t_bicourbe> p_bord) {
  if (!p_bord) throw std::invalid_argument("t_Contour: an outline needs its four edges");
  return p_bord;
}

// P0 + |h / cos a| L e, e the unit start tangent pointing out, a its angle
// with P0 - P1.
template <class Point>
t_vect3 extrapoler(float p_h, float p_L, Point&& p_point) {
  // The three samples lie at 0 or above, so a caller that passes its own edge method gets plain
  // points back and the recursion stops after one level.
  const t_vect3 P0 = p_point(0.0f), Q = p_point(0.01f), P1 = p_point(1.0f);
  t_vect3 e = difference3d(Q, P0);
  normerVect3(e);
  const float alpha = std::fabs(angleVecteurs3d(difference3d(P1, P0), e));
  // Dividing by the cosine makes the advance measured along the chord equal |h| L, however slanted
  // the tangent. With L = 10, h = -0.1 and an angle of 60 degrees, the step along e is 0.1 / 0.5 *
  // 10 = 2, which is 1 along the chord.
  return somme3d(P0, multScalaire3d(e, std::fabs(p_h / std::cos(alpha)) * p_L));
}

// The first crossing, along D, of the line through M with the polyline;
// p_sinon when there is none.
t_vect2 premiereIntersection(const t_polygone_2d& p_poly, const t_vect2& M, const t_vect2& D, const t_vect2& p_sinon) {
  t_res_idpoly res;
  intersectionDroitePoly(p_poly, M, D, res);
  return res.nombre >= 1 ? res.point[0] : p_sinon;
}

std::unique_ptr<t_elt3d_complexe> nouveauGroupe(const std::string& p_identificateur) {
  auto g = std::make_unique<t_elt3d_complexe>();
  g->set_identificateur(p_identificateur);
  // Before the children are added: a group passes its material on.
  g->SetMatiere(0, 0, 0, 0.7f, 0, 0, 0, 0.7f, 0, 0, 0, 0.7f, 0, 0, 0, 0);
  g->set_couleur({0, 0, 255});
  return g;
}

std::unique_ptr<t_3dFilaire> nouveauMaillage(const std::string& p_identificateur, const std::string& p_genre) {
  auto m = std::make_unique<t_3dFilaire>();
  m->SetMatiere(0.2f, 0.2f, 0.8f, 0.5f, 0.2f, 0.2f, 0.8f, 0.5f, 0.8f, 0.8f, 0.2f, 0.8f, 0, 0, 0, 0);
  m->set_identificateur(p_identificateur);
  m->set_genre(p_genre);
  m->set_couleur({0, 0, 255});
  m->set_centre_local({0, 0, 0});
  return m;
}

// One polyline through the points, in order or reversed.
template <class Points>
void ajouterMaille(t_3dFilaire& p_maillage, const Points& p_points, bool p_inverse) {
  std::vector<std::int32_t> indices;
  const int n = p_points.Count();
  for (int i = 0; i < n; ++i) {
    // The nodes are created in drawing order, so the indices count up from 0 in both directions;
    // this relies on a mesh that has no nodes yet. Reversed, three points 0, 1, 2 become the nodes
    // 2, 1, 0.
    p_maillage.Allouer_Noeud(p_points[p_inverse ? n - 1 - i : i]);
    indices.push_back(i);
  }
  p_maillage.Allouer_maille(indices);
}

}  // namespace

// ---------------------------------------------------------------------------
// Life cycle

t_Contour::t_Contour(t_interfaceSkeleton* p_parent, std::unique_ptr<t_bicourbe> p_chute,
                     std::unique_ptr<t_bicourbe> p_guindant, std::unique_ptr<t_bicourbe> p_bordure,
                     std::unique_ptr<t_bicourbe> p_corne)
    : f_parent(p_parent),
      f_chute(nonNul(std::move(p_chute))),
      f_guindant(nonNul(std::move(p_guindant))),
      f_bordure(nonNul(std::move(p_bordure))),
      f_corne(nonNul(std::move(p_corne))) {
  construireCourbesDerivees();
}

t_Contour::t_Contour(const t_Contour& p_contour)
    : f_parent(p_contour.f_parent),
      f_chute(std::make_unique<t_bicourbe>(t_type_bicourbe::BICOURBE_CHUTE, p_contour.f_chute->rond(),
                                           p_contour.f_chute->devers())),
      f_guindant(std::make_unique<t_bicourbe>(t_type_bicourbe::BICOURBE_GUINDANT, p_contour.f_guindant->rond(),
                                              p_contour.f_guindant->devers())),
      f_bordure(std::make_unique<t_bicourbe>(t_type_bicourbe::BICOURBE_BORDURE, p_contour.f_bordure->rond(),
                                             p_contour.f_bordure->devers())),
      f_corne(std::make_unique<t_bicourbe>(t_type_bicourbe::BICOURBE_CORNE, p_contour.f_corne->rond(),
                                           p_contour.f_corne->devers())) {
  // The derived curves hold pointers to the edges they run on, so they are built again on the new
  // edges; copied ones would still read the source outline's edges.
  construireCourbesDerivees();
}

// The edges are declared before the derived curves that borrow them, so members are destroyed in
// an order that frees the borrowers first.
t_Contour::~t_Contour() = default;

void t_Contour::construireCourbesDerivees() {
  // An edge asks its outline for its points: it must know it before anyone
  // reads one.
  for (t_bicourbe* b : {f_chute.get(), f_guindant.get(), f_bordure.get(), f_corne.get()}) b->Setparent(this);
  f_chute_prolonge = std::make_unique<t_courbeProlongee>(*f_chute);
  f_guindant_prolonge = std::make_unique<t_courbeProlongee>(*f_guindant);
  f_guindant_corne_jointe = std::make_unique<t_courbe_jointe>(*f_guindant, *f_corne);
  // Borrows the prolonged luff, which therefore has to be built before it. This joined curve
  // follows the prolongation factor, the one above does not.
  f_guindant_prolonge_corne_jointe = std::make_unique<t_courbe_jointe>(*f_guindant_prolonge, *f_corne);
  f_bordure_chute_jointe = std::make_unique<t_courbe_jointe>(*f_bordure, *f_chute);
}

void t_Contour::re_calculer(int p_message) {
  // Frees the polyline at once: references handed out earlier by the Polygone_ accessors end here.
  auto lacher = [](std::unique_ptr<t_polygone_3d>& p_poly, bool& p_ok) {
    p_poly.reset();
    p_ok = false;
  };
  auto jointes = [this] {
    f_guindant_corne_jointe->invalider_courbe();
    f_guindant_prolonge_corne_jointe->invalider_courbe();
    f_bordure_chute_jointe->invalider_courbe();
  };
  switch (p_message) {
    case 0:
      lacher(f_Polygone_chute, f_Polygone_chute_Ok);
      f_chute->invalider_courbe();
      break;
    case 1:
      lacher(f_Polygone_guindant, f_Polygone_guindant_Ok);
      f_guindant->invalider_courbe();
      f_guindant_prolonge->invalider_courbe();
      jointes();
      break;
    case 2:
      lacher(f_Polygone_bordure, f_Polygone_bordure_Ok);
      f_bordure->invalider_courbe();
      break;
    case 3:
      lacher(f_Polygone_corne, f_Polygone_corne_Ok);
      f_corne->invalider_courbe();
      jointes();
      break;
    default:
      lacher(f_Polygone_chute, f_Polygone_chute_Ok);
      lacher(f_Polygone_guindant, f_Polygone_guindant_Ok);
      lacher(f_Polygone_bordure, f_Polygone_bordure_Ok);
      lacher(f_Polygone_corne, f_Polygone_corne_Ok);
      for (t_bicourbe* b : {f_chute.get(), f_guindant.get(), f_bordure.get(), f_corne.get()}) b->invalider_courbe();
      f_guindant_prolonge->invalider_courbe();
      jointes();
      break;
  }
  // Only marked, since the plan is built from all four round curves in one go. The next plan
  // accessor or leech point refills it.
  f_contour_Plan_ok = false;
}

// ---------------------------------------------------------------------------
// Edge points

t_vect3 t_Contour::Pt_Guindant_a(float p_t) const {
  // The small margin below 0 keeps a parameter that is 0 but for rounding on the curve itself
  // rather than on the extrapolation.
  if (p_t >= kDebutExtrapolation) return f_guindant->pointRondDevers(p_t);
  return extrapoler(p_t, f_guindant->rond().GetLc(), [this](float t) { return Pt_Guindant_a(t); });
}

t_vect3 t_Contour::Pt_Corne_a(float p_t) const { return f_corne->pointRondDevers(p_t); }

t_vect3 t_Contour::Pt_Bordure_a(float p_t) const {
  const t_vect3 P = f_bordure->pointRondDevers(p_t);
  if (f_parent == nullptr || !f_parent->ProfileBasEnDessousBordure()) return P;
  const t_interfaceVoile* voile = f_parent->parent();
  t_surface_trov* moule = voile != nullptr ? voile->surface() : nullptr;
  if (moule == nullptr) return P;
  // The search takes a squared distance, hence quart * quart: a foot chord of 8 gives a reach of 2
  // and a threshold of 4.
  const float quart = f_bordure->GetLc() / 4;
  bool dehors = false;
  ptr_triangleSurface triangle = nullptr;
  const t_vect3 Q = moule->Point_SurfaceLePlusProche(P, f_bordure->devers().vectdir(), dehors, quart * quart, triangle);
  // A foot point the mould does not meet stays where its curves put it.
  return dehors ? P : Q;
}

t_vect3 t_Contour::Pt_Chute_a(float p_hauteur) const {
  // Comes before everything else because the extrapolation reads the plan corners too.
  assurerPlan();
  const t_triangu_Plan& T = f_triangu_Plan;
  if (p_hauteur < kDebutExtrapolation) {
    return extrapoler(p_hauteur, distance2d(T.ecoute_Plan, T.corne_Plan), [this](float t) { return Pt_Chute_a(t); });
  }
  const float h = p_hauteur;
  // Both chords run from the lower corner to the upper one, so the same fraction h climbs the
  // leech and the luff together.
  const t_vect2 d_ch = T.corne_Plan - T.ecoute_Plan;
  const t_vect2 d_gu = T.drisse_Plan - T.amure_Plan;
  const float L_ch = normeVect2(d_ch), L_gu = normeVect2(d_gu);
  if (L_ch == 0 || L_gu == 0) {
    throw ETrianglePlanIndefini("The sail's leech cannot be placed: its plan leech or luff has no length");
  }
  // A line that misses a plan edge falls back on that edge's nearer end. The plan leech is stored
  // clew to peak, so its lower end is the first point; the plan luff is stored head to tack, so
  // its lower end is the last.
  const bool bas = h < 0.5f;

  // The plan leech and the plan luff at this height, across their chords.
  const t_vect2 A_ch = premiereIntersection(f_chute_Plan, T.ecoute_Plan + d_ch * h, perpendiculaire2d(d_ch, true),
                                            bas ? f_chute_Plan[0] : f_chute_Plan.dernier());
  const t_vect2 A_gu =
      premiereIntersection(f_guindant_Plan, T.amure_Plan + d_gu * h, perpendiculaire2d(d_gu, false),
                           bas ? f_guindant_Plan.dernier() : f_guindant_Plan[0]);
  // The width of the flat sail between the two crossings; it is carried over to 3D unchanged at
  // the end.
  const float D = distance2d(A_gu, A_ch);

  // Projects the crossing back on the chord as a fraction of its length. The crossing line is
  // perpendicular to the chord, so this gives h again, up to rounding; after a fallback it gives
  // the parameter of the corner used, 0 or 1. For a chord (0, 10) and an offset (0.3, 4) it is 40
  // / 100 = 0.4.
  const float t_gu = produitScalaire2d(A_gu - T.amure_Plan, d_gu) / (L_gu * L_gu);
  const t_vect3 Pg = Pt_Guindant_a(t_gu);
  const float t_ch = produitScalaire2d(A_ch - T.ecoute_Plan, d_ch) / (L_ch * L_ch);
  // The luff's cant is added at the leech's parameter.
  const t_courbe& devers_gu = f_guindant->devers();
  const t_vect3 Pc =
      somme3d(f_chute->pointRondDevers(t_ch), multScalaire3d(devers_gu.vectdir(), devers_gu.Creux_a(t_ch)));
  // Pc serves only for the direction from the luff to the leech; its distance from Pg is dropped
  // and replaced by D. With Pg = (0, 0, 5), Pc = (4, 0, 5) and D = 3, the result is (3, 0, 5).
  t_vect3 u = difference3d(Pg, Pc);
  normerVect3(u);
  return somme3d(Pg, multScalaire3d(u, D));
}

t_vect3 t_Contour::Pt_Bordure_Chute_a(float p_hauteur) const {
  if (p_hauteur < kDebutExtrapolation) return Pt_Chute_a(p_hauteur);
  return f_bordure_chute_jointe->Point_a(p_hauteur);
}

t_vect3 t_Contour::Pt_Guindant_Corne_a(float p_t) const {
  if (p_t < kDebutExtrapolation) return Pt_Guindant_a(p_t);
  // The joined curve asks each edge for Point_a, and the edges come back to Pt_Guindant_a and
  // Pt_Corne_a here.
  return f_guindant_corne_jointe->Point_a(p_t);
}

// ---------------------------------------------------------------------------
// Edge polylines

const t_polygone_3d& t_Contour::polygone(std::unique_ptr<t_polygone_3d>& p_cache, bool& p_ok, const t_bicourbe& p_bord,
                                         t_vect3 (t_Contour::*p_point)(float) const) const {
  if (!p_ok) {
    // Filled aside and stored when complete: a leech point can throw, and the cache must not be
    // left half built with its flag set.
    auto poly = std::make_unique<t_polygone_3d>();
    const int n = p_bord.rond().precision();
    // Dividing k by n, instead of adding up steps, makes the last parameter exactly 1, the edge's
    // end.
    for (int k = 0; k <= n; ++k) poly->ajouter((this->*p_point)(static_cast<float>(k) / static_cast<float>(n)));
    p_cache = std::move(poly);
    p_ok = true;
  }
  return *p_cache;
}

const t_polygone_3d& t_Contour::Polygone_chute() const {
  return polygone(f_Polygone_chute, f_Polygone_chute_Ok, *f_chute, &t_Contour::Pt_Chute_a);
}

const t_polygone_3d& t_Contour::Polygone_guindant() const {
  return polygone(f_Polygone_guindant, f_Polygone_guindant_Ok, *f_guindant, &t_Contour::Pt_Guindant_a);
}

const t_polygone_3d& t_Contour::Polygone_bordure() const {
  return polygone(f_Polygone_bordure, f_Polygone_bordure_Ok, *f_bordure, &t_Contour::Pt_Bordure_a);
}

const t_polygone_3d& t_Contour::Polygone_corne() const {
  return polygone(f_Polygone_corne, f_Polygone_corne_Ok, *f_corne, &t_Contour::Pt_Corne_a);
}

// ---------------------------------------------------------------------------
// Plan

void t_Contour::assurerPlan() const {
  if (!f_contour_Plan_ok) construireContourPlan();
}

void t_Contour::construireContourPlan() const {
  // Points are appended below, so a rebuild over the old lists would double them. It also clears
  // what an earlier attempt left when it threw.
  for (t_polygone_2d* p : {&f_chute_Plan, &f_corne_Plan, &f_guindant_Plan, &f_bordure_Plan, &f_contour_Plan}) {
    p->vider();
  }
  if (f_parent == nullptr) {
    throw std::logic_error("t_Contour: the outline has no shape definition, hence no corner triangle to lay flat");
  }
  // Kept in place: Pt_Chute_a and the plan edges need only lengths and relative positions, so the
  // clew stays at (0, 0) and the head on the y axis.
  const t_resultatTrianglePlan r = calculerTrianglePlan(f_parent->triangle(), true);
  f_triangu_Plan = r.triangle;
  const t_triangu_Plan& T = f_triangu_Plan;

  // Each edge from its start corner S to its end corner F. The normal is
  // (F - S) turned by +90 degrees (-90 with the orientation flag) for every
  // edge: the table's (S - F) turned the other way is the same vector. The
  // round curve's parameter runs from S, or from F for the head edge and the
  // luff, whose curves start at the head and the tack.
  struct t_bordPlan {
    t_vect2 S, F;
    const t_courbe& rond;
    bool depuisS;
    t_polygone_2d& plan;
  };
  const t_bordPlan bords[] = {
      {T.ecoute_Plan, T.corne_Plan, f_chute->rond(), true, f_chute_Plan},
      {T.corne_Plan, T.drisse_Plan, f_corne->rond(), false, f_corne_Plan},
      {T.drisse_Plan, T.amure_Plan, f_guindant->rond(), false, f_guindant_Plan},
      {T.amure_Plan, T.ecoute_Plan, f_bordure->rond(), true, f_bordure_Plan},
  };
  for (const t_bordPlan& b : bords) {
    // The corners are visited clockwise with the tack on the +x side, so the left turn points out
    // of the sail. N is as long as the edge, which makes Creux_a a fraction of the chord: a depth
    // of 0.1 on an edge of length 5 moves the point by 0.5.
    const t_vect2 N = perpendiculaire2d(b.F - b.S, !r.orientation);
    for (int k = 0; k < kPointsBordPlan; ++k) {
      t_vect2 P;
      if (b.depuisS) {
        const float t = static_cast<float>(k) / kPointsBordPlan;
        P = b.S + (b.F - b.S) * t + N * b.rond.Creux_a(t);
      } else {
        // The points still go from S to F while the round curve is read backwards: k = 0 gives t =
        // 1, which is S, and k = 10 gives t = 0.8.
        const float t = static_cast<float>(kPointsBordPlan - k) / kPointsBordPlan;
        P = b.F + (b.S - b.F) * t + N * b.rond.Creux_a(t);
      }
      f_contour_Plan.Ajouter(P);
      b.plan.Ajouter(P);
    }
    // The end corner goes into the edge's own list only. The outline gets it as the first sample
    // of the next edge and would otherwise hold it twice.
    b.plan.Ajouter(b.F);
  }
  f_contour_Plan.Ajouter(f_contour_Plan[0]);
  // Set last: if anything above throws, the next accessor tries the whole plan again.
  f_contour_Plan_ok = true;
}

const t_polygone_2d& t_Contour::GetContour_Plan() const {
  assurerPlan();
  // The list is a member refilled in place, so a reference kept across re_calculer shows the new
  // outline after the next rebuild.
  return f_contour_Plan;
}

t_triangu_Plan t_Contour::GetTriangu_Plan() const {
  assurerPlan();
  return f_triangu_Plan;
}

const t_polygone_2d& t_Contour::GetChute_Plan() const {
  assurerPlan();
  return f_chute_Plan;
}

const t_polygone_2d& t_Contour::GetGuindant_Plan() const {
  assurerPlan();
  return f_guindant_Plan;
}

// ---------------------------------------------------------------------------
// Display meshes

t_elt3d_complexe& t_Contour::Maillage_contour_Plan() {
  // Read before any mesh is made: when the plan cannot be built, the group from the previous call
  // is left as it was.
  const t_polygone_2d& plan = GetContour_Plan();
  auto groupe = nouveauGroupe("MaillageContourAPlat");
  auto maillage = nouveauMaillage("", "POINT");
  t_polygone_3d noeuds;
  for (const t_vect2& p : plan) noeuds.ajouter({p.x, p.y, 0.0f});
  ajouterMaille(*maillage, noeuds, false);
  groupe->ajouter_element(std::move(maillage));
  f_maillage_contour_Plan = std::move(groupe);
  return *f_maillage_contour_Plan;
}

t_elt3d_complexe& t_Contour::Maillage_contour() {
  auto groupe = nouveauGroupe("MaillageContour");
  // The head edge's polyline runs head to peak and the luff's tack to head, so these two are
  // reversed; the four meshes then follow the outline in one direction, each starting at the
  // corner where the one before ends.
  const struct {
    const char* nom;
    const t_polygone_3d& poly;
    bool inverse;
  } bords[] = {
      {"M_Chute", Polygone_chute(), false},
      {"M_Corne", Polygone_corne(), true},
      {"M_Guindant", Polygone_guindant(), true},
      {"M_Bordure", Polygone_bordure(), false},
  };
  for (const auto& b : bords) {
    auto maillage = nouveauMaillage(b.nom, b.nom);
    ajouterMaille(*maillage, b.poly, b.inverse);
    groupe->ajouter_element(std::move(maillage));
  }
  // Replaces the old group only once the new one is complete, so a leech that cannot be placed
  // leaves the previous meshes standing.
  f_maillage_contour = std::move(groupe);
  return *f_maillage_contour;
}
