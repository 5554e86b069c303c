/*
 * Keeps the yarn-density tools of a sail: each is a three-point parabola with an angular
 * tolerance, a flag and a title, and a list owns several of them. The presets share one path: the
 * sail gives its skeleton and root zone outline, corners and edges are projected onto that
 * outline's plane, and the control points are placed there. With no usable sail they leave the
 * tool as it was. Placing the ends before the middle matters throughout, because the curve holds
 * its middle relative to the chord. Saving and loading go through one writer and one reader, which
 * must agree on field order.
 */
#include "seams/seam/UnitThreadDensityEvaluation.h"

#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"
#include "platform/system/Dialogs.h"
#include "seams/ports/InterfaceNoeudZone.h"
#include "surface/blocks/kv_fourreauFlux.h"
#include "surface/ports/InterfaceVoile.h"
#include "surface/shape/kv_elements_shape.h"
#include "surface/shape/kv_skeleton.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace {

using t_lecteur = lecture_bloc::t_lecteur<ErreurOutilDPI>;

// The save and load methods ask this same question, so a version without tools neither gets nor
// consumes any bytes.
bool present(std::string_view p_date, const t_chaine8& p_version) {
  return lecture_bloc::present<ErreurOutilDPI>(p_date, p_version, "yarn-density tool");
}

t_vect2 milieu(const t_vect2& a, const t_vect2& b) { return {(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f}; }

// What the presets read of the sail: its shape definition and the root
// zone outline of its cosmetic-seams plan, whose plane they work in.
struct t_repereVoile {
  // Both members are references into the sail, so a frame must not outlive the sail it was taken
  // from. The presets build one per call and drop it.
  t_contour_zone& contour;
  const t_skeleton& squelette;

  t_vect2 projete(const t_vect3& p) const { return contour.Projeter_Point3d_Sur_PlanRef(p); }
  t_polygone_2d projete(const t_polygone_3d& p) const { return contour.Projeter_Poly3d_Sur_PlanRef(p); }
  const t_Contour& bords() const { return squelette.contour(); }
  t_triangle T() const { return squelette.triangle(); }
};

// Where an arc about a sail corner starts: the corner C, and S at
// |C - p_autre| x p_facteur along p_bord from its start (both projected).
struct t_departArc {
  t_vect2 C, S;
};

// EditorEnabled has to run first: it rules out a null sail before skeleton() is called on it. The
// presets treat an empty result as nothing to do.
std::optional<t_repereVoile> repere(const t_interfaceVoile* p_voileSk) {
  if (!t_toolDPICounter::EditorEnabled(p_voileSk) || p_voileSk->skeleton() == nullptr) return std::nullopt;
  return t_repereVoile{p_voileSk->PlanKosmetik()->arbre_zones()->Getcontour(), *p_voileSk->skeleton()};
}

// None when the edge has no length.
std::optional<t_departArc> departArc(const t_repereVoile& r, const t_vect3& p_coin, const t_vect3& p_autre,
                                     const t_polygone_2d& p_bord, float p_facteur) {
  const float longueur = p_bord.longueur_dev();
  // Written as a negated comparison so that a NaN length is refused along with zero, before the
  // division below.
  if (!(longueur > 0.0f)) return std::nullopt;
  const t_vect2 C = r.projete(p_coin);
  const float rayon = distance2d(C, r.projete(p_autre)) * p_facteur;
  // PointaRel takes a fraction of the edge, hence the division by its developed length. With
  // corners 10 apart, a factor of 0.166 and an edge 10.4 long, the radius is 1.66 and S lies at
  // 1.66 / 10.4 = 0.16 of the edge. On a curved edge S is thus a little nearer to C than the
  // radius.
  return t_departArc{C, p_bord.PointaRel(rayon / longueur)};
}

// The clew's arcs start on the leech, the tack's on the luff, the head's on
// the luff from the head down; the radius is a factor of the leech's chord
// for the clew, of the luff's for the others.
std::optional<t_departArc> departClew(const t_repereVoile& r, float p_facteur) {
  return departArc(r, r.T().ecoute, r.T().corne, r.projete(r.bords().Polygone_chute()), p_facteur);
}
std::optional<t_departArc> departTack(const t_repereVoile& r, float p_facteur) {
  return departArc(r, r.T().amure, r.T().drisse, r.projete(r.bords().Polygone_guindant()), p_facteur);
}
// departArc measures from the start of the edge it is given, so the luff is reversed on a local
// copy to make the head its start.
std::optional<t_departArc> departHead(const t_repereVoile& r, float p_facteur) {
  t_polygone_2d guindant = r.projete(r.bords().Polygone_guindant());
  guindant.inverser();
  return departArc(r, r.T().drisse, r.T().amure, guindant, p_facteur);
}

// The crossing of the line through p_M along p_D with the outline nearest
// p_M; p_M itself when there is none.
t_vect2 accrocherAuContour(const t_polygone_2d& p_contour, const t_vect2& p_M, const t_vect2& p_D) {
  t_liste_indice indices;
  t_liste_vect2 points;
  // The whole line is tried, not a half-line, so a crossing behind p_M counts as much as one
  // ahead. An end can therefore be pulled back to the outline as well as extended to it.
  intersectionsDroitePoly(p_contour, p_M, p_D, indices, points);
  if (points.Count() == 0) return p_M;
  return points[points.Rechercher_indice_point_le_plus_proche(p_M, true)];
}

std::string ecrireOutil(const t_toolDPICounter& p_tool) {
  using namespace fourreau_flux;
  std::string o;
  // Both ends come before the middle, the order in which lireOutil reads them back. Changing it
  // here alone would swap points in saved tools.
  for (int id : {0, 2, 1}) {
    const t_vect2 p = p_tool.point(id);
    ecrireReel(o, p.x);
    ecrireReel(o, p.y);
  }
  ecrireReel(o, p_tool.toleranceAngulaire());
  ecrireBooleen(o, p_tool.useToleranceAngulaire());
  ecrireChaine255(o, p_tool.title());
  return o;
}

// The middle point is kept in Singles in its chord's frame, and given back
// from it a rounding away: read again, it would move again, at every save.
// It is placed from where it comes out until it comes back where it was
// placed from. Where it never settles (a chord beyond the Single's squares)
// it keeps its place on the chord, as for ends that meet, and is read back
// there.
std::optional<t_vect2> milieuStable(const t_courbe_parabolik& p_courbe, const t_vect2& p_lu) {
  // p_courbe must already have its ends placed and its middle untouched, since the trials and the
  // on-chord test below both depend on that chord.
  constexpr int kEssais = 8;
  const auto rendu = [&](const t_vect2& p) {
    // Each trial works on a copy, so the caller's curve is not moved while the search runs.
    t_courbe_parabolik essai(p_courbe);
    essai.Depl_PointControle(1, p);
    t_vect2 q{};
    essai.Posi_PointControle(1, q);
    return q;
  };
  const auto meme = [](const t_vect2& a, const t_vect2& b) {
    // Compares bits rather than values, because the aim is an identical save: 0 and -0 count as
    // different, and a NaN matches itself when its bits agree.
    return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
           std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y);
  };
  // Where it was left unplaced, it is read back unplaced.
  t_vect2 surCorde{};
  p_courbe.Posi_PointControle(1, surCorde);
  if (meme(p_lu, surCorde)) return std::nullopt;
  t_vect2 p = p_lu;
  for (int i = 0; i < kEssais; ++i) {
    const t_vect2 q = rendu(p);
    // What is returned is p, not q: placing p makes the curve give back q, which is what the next
    // save writes, and q read again gives q. If a read m0 comes back as m1, and m1 as m1, the
    // first pass returns m0. If m1 came back as m2, the next pass would start from m1.
    if (meme(rendu(q), q)) return p;
    p = q;
  }
  return std::nullopt;
}

// Reads one tool in the order ecrireOutil writes it. All fields are taken from the stream before
// the curve is touched, and a curve that rejects its points is reported through the reader with
// the curve's own reason.
std::unique_ptr<t_toolDPICounter> lireOutil(t_lecteur& l) {
  auto outil = std::make_unique<t_toolDPICounter>();
  const auto lirePoint = [&](const char* p_champ) {
    const float x = l.reelFini(p_champ);
    return t_vect2{x, l.reelFini(p_champ)};
  };
  const t_vect2 p0 = lirePoint("the start point");
  const t_vect2 p2 = lirePoint("the end point");
  const t_vect2 p1 = lirePoint("the middle point");
  outil->SettoleranceAngulaire(l.reel("the angular tolerance"));
  outil->SetuseToleranceAngulaire(l.booleen("the angular tolerance flag"));
  outil->Settitle(l.chaine255("the title"));
  try {
    t_courbe_parabolik& c = outil->courbeControl();
    // The ends go in first: milieuStable needs the final chord, with the middle where the ends
    // left it.
    c.Depl_PointControle(0, p0);
    c.Depl_PointControle(2, p2);
    // Ends closer than the smallest normal Single give the chord a direction
    // of a few bits: the middle point would not come back from its frame
    // where it was, and would move at every save. It keeps its place on the
    // chord, as for ends that meet.
    if (std::hypot(double(p2.x) - p0.x, double(p2.y) - p0.y) >= std::numeric_limits<float>::min()) {
      if (const auto p = milieuStable(c, p1)) c.Depl_PointControle(1, *p);
    }
  } catch (const std::invalid_argument& e) {
    l.refuser(std::string("the control points make no curve: ") + e.what());
  }
  return outil;
}

// Checked before and after the write, so a stream that had already failed is reported too instead
// of being silently skipped.
void envoyer(std::ostream& p_stream, const std::string& p_octets) {
  if (p_stream) p_stream.write(p_octets.data(), static_cast<std::streamsize>(p_octets.size()));
  if (!p_stream) throw ErreurOutilDPI("yarn-density tool write error", -1);
}

}  // namespace

// ---------------------------------------------------------------------------
// Tool

t_toolDPICounter::t_toolDPICounter()
    : f_courbeControl(std::make_unique<t_courbe_parabolik>(t_vect3{-1, 0, 0}, t_vect3{1, 0, 0}, t_vect3{0, 1, 0})) {
  f_courbeControl->Setprecision(20);
}

t_toolDPICounter::t_toolDPICounter(const t_toolDPICounter& p_source)
    : f_courbeControl(std::make_unique<t_courbe_parabolik>(*p_source.f_courbeControl)),
      f_toleranceAngulaire(p_source.f_toleranceAngulaire),
      f_useToleranceAngulaire(p_source.f_useToleranceAngulaire),
      f_title(p_source.f_title) {
  // Set explicitly so that the copy's precision matches the source's without relying on what
  // copying the curve carries over.
  f_courbeControl->Setprecision(p_source.f_courbeControl->precision());
}

t_vect2 t_toolDPICounter::point(int p_id) const {
  t_vect2 p{};
  f_courbeControl->Posi_PointControle(p_id, p);
  return p;
}

// Ends first, then the middle. Moving an end afterwards would change the chord the middle is held
// against and carry it away from p_1.
void t_toolDPICounter::poser(const t_vect2& p_0, const t_vect2& p_1, const t_vect2& p_2) {
  f_courbeControl->Depl_PointControle(0, p_0);
  f_courbeControl->Depl_PointControle(2, p_2);
  f_courbeControl->Depl_PointControle(1, p_1);
}

void t_toolDPICounter::LoadFromStream(std::istream& p_stream, const t_chaine8& p_version) {
  if (!present(kDateOutilsDPI, p_version)) return;
  // The record is read into a separate tool, and the members are replaced only once that has
  // succeeded; a read that throws leaves this tool as it was. The former curve is destroyed on
  // success, so references to it must not be kept across a load.
  const auto lu = lecture_bloc::lireEnregistrement<ErreurOutilDPI>(p_stream, "Yarn-density tool", lireOutil);
  f_courbeControl = std::move(lu->f_courbeControl);
  f_toleranceAngulaire = lu->f_toleranceAngulaire;
  f_useToleranceAngulaire = lu->f_useToleranceAngulaire;
  f_title = lu->f_title;
}

void t_toolDPICounter::EcrireSurStream(std::ostream& p_stream, const t_chaine8& p_version) const {
  if (!present(kDateOutilsDPI, p_version)) return;
  envoyer(p_stream, ecrireOutil(*this));
}

// The tests run from the outside in, each guarding the dereference in the next. The skeleton is
// not looked at here; repere checks it for the presets that need it.
bool t_toolDPICounter::EditorEnabled(const t_interfaceVoile* p_voileSk) {
  return p_voileSk != nullptr && p_voileSk->PlanKosmetik() != nullptr &&
         p_voileSk->PlanKosmetik()->arbre_zones() != nullptr;
}

// Turns the tool about the middle of its chord by the angle from p_u to p_v, both seen from that
// centre. Only the ends are moved: the middle point, held in the chord's frame, turns with them.
void t_toolDPICounter::PivoteControl(const t_vect2& p_u, const t_vect2& p_v) {
  const t_vect2 P0 = point(0), P2 = point(2);
  const t_vect2 C = milieu(P0, P2);
  const float angle = angleVecteurs2d(p_u - C, p_v - C);
  const t_vect2 Q0 = rotation2dAutourPoint(C, P0, angle), Q2 = rotation2dAutourPoint(C, P2, angle);
  const t_vect2 corde = Q2 - Q0;
  // Tested before any point moves, so a throw leaves the tool unchanged. Q2 needs no test of its
  // own, as a finite Q0 and a finite chord imply it. The chord can overflow with both ends finite:
  // 3e38 minus -3e38 is beyond a Single.
  if (!std::isfinite(corde.x) || !std::isfinite(corde.y) || !std::isfinite(Q0.x) || !std::isfinite(Q0.y)) {
    throw std::invalid_argument("The tool cannot be turned: its points go beyond the range of numbers");
  }
  f_courbeControl->Depl_PointControle(0, Q0);
  f_courbeControl->Depl_PointControle(2, Q2);
}

// Takes the points, tolerance and flag, but leaves this tool's title and curve precision alone.
void t_toolDPICounter::InitWithTool(const t_toolDPICounter& p_source) {
  poser(p_source.point(0), p_source.point(1), p_source.point(2));
  f_toleranceAngulaire = p_source.f_toleranceAngulaire;
  f_useToleranceAngulaire = p_source.f_useToleranceAngulaire;
}

// Point 0 stays fixed and point 2 slides along the chord. The ratio compares developed lengths but
// scales the chord: with ends at (0, 0) and (8, 0), a curve 10 long and 5 asked for, point 2 goes
// to (4, 0).
void t_toolDPICounter::InitSetLength(const t_interfaceVoile* p_voileSk, float p_length) {
  if (!EditorEnabled(p_voileSk)) return;
  const float L = f_courbeControl->GetPolygone2d().longueur_dev();
  // A curve of no length has no direction to stretch along.
  if (!(L > 0.0f)) return;
  const t_vect2 P0 = point(0);
  f_courbeControl->Depl_PointControle(2, P0 + (point(2) - P0) * (p_length / L));
}

void t_toolDPICounter::InitStraightLine(const t_interfaceVoile* p_voileSk) {
  if (!EditorEnabled(p_voileSk)) return;
  f_courbeControl->Depl_PointControle(1, milieu(point(0), point(2)));
}

void t_toolDPICounter::InitStraightLineMidLeech(const t_interfaceVoile* p_voileSk) {
  const auto r = repere(p_voileSk);
  if (!r) return;
  // The present distance between the ends is kept as the new length, so it must be read before
  // poser replaces them.
  const float longueur = distance2d(point(0), point(2));
  const t_triangle T = r->T();
  const t_vect2 M = r->projete(r->bords().Polygone_chute()).PointaRel(0.5f);
  const t_vect2 ecoute = r->projete(T.ecoute), corne = r->projete(T.corne);
  t_vect2 Dp = perpendiculaire2d(unitaire(corne - ecoute), true);
  // Turned towards the luff, into the sail.
  const t_vect2 N = milieu(r->projete(T.amure), r->projete(T.drisse)) - milieu(ecoute, corne);
  // A negative dot product means the perpendicular points away from the luff. With N = (-3, 0) and
  // Dp = (1, 0) the product is -3, so Dp becomes (-1, 0).
  if (Dp.x * N.x + Dp.y * N.y < 0.0f) Dp = Dp * (-1.0f);
  const t_vect2 fin = M + Dp * longueur;
  // For M = (10, 5), Dp = (-1, 0) and a length of 4, the end is (6, 5) and the middle (8, 5).
  poser(M, milieu(M, fin), fin);
}

void t_toolDPICounter::InitAdjustPointsOnOutline(const t_interfaceVoile* p_voileSk) {
  const auto r = repere(p_voileSk);
  if (!r) return;
  const t_polygone_2d& poly = f_courbeControl->GetPolygone2d();
  const int n = poly.Count() - 1;
  if (n < 1) return;
  const t_polygone_2d& contour = r->contour.Getpolygone_projete();
  // Each end follows its own first or last segment, so the tool is prolonged or trimmed along its
  // direction there. Both crossings are found before either end moves; otherwise B would be taken
  // from an already altered curve.
  const t_vect2 A = accrocherAuContour(contour, poly[0], poly[1] - poly[0]);
  const t_vect2 B = accrocherAuContour(contour, poly[n], poly[n - 1] - poly[n]);
  f_courbeControl->Depl_PointControle(0, A);
  // When both ends would land on practically the same spot, point 2 stays where it is, which
  // avoids collapsing the chord.
  if (distance2d(B, A) > 0.001f) f_courbeControl->Depl_PointControle(2, B);
}

void t_toolDPICounter::InitDPICounterControlToClewArc25deg166leech(const t_interfaceVoile* p_voileSk,
                                                                   float p_DPIMeasurerDefaultRadiusFactor,
                                                                   float p_DPIMeasurerDefaultAngle) {
  const auto r = repere(p_voileSk);
  const auto a = r ? departClew(*r, p_DPIMeasurerDefaultRadiusFactor) : std::nullopt;
  if (!a) return;
  // The arc starts on the leech and turns by negative angles: for an angle of 30, the middle is S
  // turned by -15 and the end S turned by -30 about the clew.
  poser(a->S, rotation2dAutourPoint(a->C, a->S, -p_DPIMeasurerDefaultAngle / 2.0f),
        rotation2dAutourPoint(a->C, a->S, -p_DPIMeasurerDefaultAngle));
}

void t_toolDPICounter::InitDPICounterControlToTackArc25deg166luff(const t_interfaceVoile* p_voileSk,
                                                                  float p_DPIMeasurerDefaultRadiusFactor,
                                                                  float p_DPIMeasurerDefaultAngle) {
  const auto r = repere(p_voileSk);
  const auto a = r ? departTack(*r, p_DPIMeasurerDefaultRadiusFactor) : std::nullopt;
  if (!a) return;
  // Mirrors the clew's arc: the turn is positive and S, on the luff, becomes point 2 instead of
  // point 0.
  poser(rotation2dAutourPoint(a->C, a->S, p_DPIMeasurerDefaultAngle),
        rotation2dAutourPoint(a->C, a->S, p_DPIMeasurerDefaultAngle / 2.0f), a->S);
}

// Draws the circle about p_C through p_S, finds where it meets p_bord, or p_bordSecours failing
// that, and lays the tool from one to the other. If neither edge is met, the tool is unchanged.
void t_toolDPICounter::poserArcComplet(const t_interfaceVoile* p_voileSk, const t_vect2& p_C, const t_vect2& p_S,
                                       const t_polygone_2d& p_bord, const t_polygone_2d* p_bordSecours,
                                       bool p_SEnZero) {
  // Measured from S itself and not from the preset's factor, so that the circle does pass through
  // S even when the edge is curved.
  const float R = distance2d(p_S, p_C);
  t_polygone_2d cercle;
  // Degree 360 repeats the first vertex to close the polygon. With one-degree sides it strays
  // inside the true circle by at most about 0.00004 R, or 0.04 for a radius of 1000.
  for (int degre = 0; degre <= 360; ++degre) {
    const double theta = degre * std::numbers::pi / 180.0;
    cercle.Ajouter({p_C.x + R * static_cast<float>(std::sin(theta)), p_C.y + R * static_cast<float>(std::cos(theta))});
  }
  t_res_idpoly res;
  premiereIntersectionPolyPoly(p_bord, cercle, res);
  if (!res.inter_Ok && p_bordSecours != nullptr) premiereIntersectionPolyPoly(*p_bordSecours, cercle, res);
  if (!res.inter_Ok) return;
  const t_vect2 F = res.point[0];
  const t_vect2 CS = p_S - p_C;
  const float beta = angleVecteurs2d(CS, F - p_C);
  // Half the angle between the two radii, applied to CS, puts the middle on the same circle: for a
  // quarter turn it lies at 45 degrees.
  const t_vect2 Mid = p_C + rotation2d(CS, beta / 2.0f);
  if (p_SEnZero) {
    poser(p_S, Mid, F);
  } else {
    poser(F, Mid, p_S);
  }
  // F was found on a polygonal circle and S on one edge; this last step moves the ends onto the
  // zone outline along the curve's end segments.
  InitAdjustPointsOnOutline(p_voileSk);
}

void t_toolDPICounter::InitDPICounterControlToClewFullArc166leech(const t_interfaceVoile* p_voileSk,
                                                                  float p_DPIMeasurerDefaultRadiusFactor) {
  const auto r = repere(p_voileSk);
  const auto a = r ? departClew(*r, p_DPIMeasurerDefaultRadiusFactor) : std::nullopt;
  if (!a) return;
  poserArcComplet(p_voileSk, a->C, a->S, r->projete(r->bords().Polygone_bordure()), nullptr, true);
}

void t_toolDPICounter::InitDPICounterControlToTackFullArc166luff(const t_interfaceVoile* p_voileSk,
                                                                 float p_DPIMeasurerDefaultRadiusFactor) {
  const auto r = repere(p_voileSk);
  const auto a = r ? departTack(*r, p_DPIMeasurerDefaultRadiusFactor) : std::nullopt;
  if (!a) return;
  poserArcComplet(p_voileSk, a->C, a->S, r->projete(r->bords().Polygone_bordure()), nullptr, false);
}

void t_toolDPICounter::InitDPICounterControlToHeadFullArc166luff(const t_interfaceVoile* p_voileSk,
                                                                 float p_DPIMeasurerDefaultRadiusFactor) {
  const auto r = repere(p_voileSk);
  const auto a = r ? departHead(*r, p_DPIMeasurerDefaultRadiusFactor) : std::nullopt;
  if (!a) return;
  const t_polygone_2d chute = r->projete(r->bords().Polygone_chute());
  // The circle is tried on the head edge first and on the leech only if it misses that edge, as it
  // can when the head edge is shorter than the radius.
  poserArcComplet(p_voileSk, a->C, a->S, r->projete(r->bords().Polygone_corne()), &chute, false);
}

void t_toolDPICounter::InitDPICounterControlToHeadStraight80(const t_interfaceVoile* p_voileSk) {
  const auto r = repere(p_voileSk);
  if (!r) return;
  // Here the fraction is taken along the edge in space and the point projected afterwards, unlike
  // the arcs, which measure on the projected edge. The middle point is not placed, so the tool
  // keeps its bend relative to the new chord.
  f_courbeControl->Depl_PointControle(0, r->projete(r->bords().Polygone_chute().PointaRel(0.8f)));
  f_courbeControl->Depl_PointControle(2, r->projete(r->bords().Polygone_guindant().PointaRel(0.8f)));
}

void t_toolDPICounter::InitDPICounterControlToClewStraight11(const t_interfaceVoile* p_voileSk) {
  const auto r = repere(p_voileSk);
  if (!r) return;
  const t_vect2 B = r->projete(r->bords().Polygone_chute().PointaRel(0.11f));
  const t_vect2 A = r->projete(r->bords().Polygone_guindant().PointaRel(0.11f));
  const t_polygone_3d& bordure = r->bords().Polygone_bordure();
  // Straight distance between the foot's ends in space, not its developed length. An empty foot
  // counts as 0, which avoids indexing into it.
  const float corde = bordure.Count() == 0 ? 0.0f : distance3d(bordure[0], bordure[bordure.Count() - 1]);
  f_courbeControl->Depl_PointControle(0, B);
  // The point at 11% of the luff gives only the direction; the length is 11% of the foot's chord.
  // With B = (10, 1), A = (0, 1) and a chord of 5, point 2 is (9.45, 1).
  f_courbeControl->Depl_PointControle(2, B + unitaire(A - B) * (0.11f * corde));
}

// ---------------------------------------------------------------------------
// List

t_listeTools::t_listeTools(const t_listeTools& p_source) {
  f_tools.reserve(p_source.f_tools.size());
  for (const auto& t : p_source.f_tools) f_tools.push_back(std::make_unique<t_toolDPICounter>(*t));
}

// Takes ownership. Refusing null here is what lets copying, saving and GetTool dereference entries
// without a test.
void t_listeTools::Ajouter(std::unique_ptr<t_toolDPICounter> p_tool) {
  if (!p_tool) throw std::invalid_argument("A null tool cannot be added to a tool list");
  f_tools.push_back(std::move(p_tool));
}

t_toolDPICounter& t_listeTools::GetTool(int p_indice) const {
  if (p_indice < 0 || p_indice >= Count()) throw std::out_of_range("Tool index outside the list");
  return *f_tools[static_cast<std::size_t>(p_indice)];
}

// Destroys the tool and shifts the later ones down by one: after removing index 1, the former
// index 2 is reached as 1.
void t_listeTools::supprimer(int p_indice) {
  if (p_indice < 0 || p_indice >= Count()) throw std::out_of_range("Tool index outside the list");
  f_tools.erase(f_tools.begin() + p_indice);
}

void t_listeTools::vider() {
  while (!f_tools.empty()) f_tools.pop_back();
}

// Matches by address, not by content, and never dereferences the pointer; one that is null or not
// in the list changes nothing. After a match the caller's pointer is dangling.
void t_listeTools::supprimerTool(const t_toolDPICounter* p_tool) {
  const auto it = std::find_if(f_tools.begin(), f_tools.end(), [&](const auto& t) { return t.get() == p_tool; });
  if (it != f_tools.end()) f_tools.erase(it);
}

void t_listeTools::LoadFromStream(std::istream& p_stream, const t_chaine8& p_version) {
  if (!present(kDateOutilsDPI, p_version)) {
    // A version without tools empties the list, whereas a single tool loaded from such a version
    // keeps its values.
    vider();
    return;
  }
  const auto lireListe = [](t_lecteur& l) {
    t_listeTools liste;
    const std::int32_t n = l.compte("the tool count", kTailleOutilDPI);
    for (std::int32_t i = 0; i < n; ++i) liste.Ajouter(lireOutil(l));
    return liste;
  };
  // The new list is built aside and moved in only when every tool has been read, so a failure
  // halfway keeps the old tools.
  t_listeTools lue = lecture_bloc::lireEnregistrement<ErreurOutilDPI>(p_stream, "Yarn-density tool list", lireListe);
  f_tools = std::move(lue.f_tools);
}

void t_listeTools::EcrireSurStream(std::ostream& p_stream, const t_chaine8& p_version) const {
  if (!present(kDateOutilsDPI, p_version)) return;
  std::string o;
  // The count leads, followed by the tools in list order, as lireListe expects. Everything is
  // assembled in memory first and sent in one write.
  fourreau_flux::ecrireEntier(o, Count());
  for (const auto& t : f_tools) o += ecrireOutil(*t);
  envoyer(p_stream, o);
}

// Copies settings by position into the tools already here; none is added or removed. With 3 tools
// here and 5 in the source, the user is warned and the first 3 are set.
void t_listeTools::InitWithListeTool(const t_listeTools& p_source) {
  if (Count() != p_source.Count()) dialogs().showMessage("Warning: tools list count differ!!");
  const int n = std::min(Count(), p_source.Count());
  for (int i = 0; i < n; ++i) GetTool(i).InitWithTool(p_source.GetTool(i));
}
