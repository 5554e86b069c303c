// The Coons patch and the Coons mould surface.

#include "surface/moulds/UnitSurfaceCoons.h"

#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "geometry/curves/kv_Courbe.h"
#include "platform/system/Dialogs.h"
#include "platform/files/SafeSave.h"
#include "scene/elements/kv_Elements_3D.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using LD = long double;

// The patch computes its parameters in long double; they are rounded to float here, on entry to
// the curve.
t_vect3 pointCourbe(const t_courbe& c, LD u) { return c.Point_a(static_cast<float>(u)); }

}  // namespace

// ===========================================================================
// Patch

float puissanceRemapCote(const t_courbe* p_courbe, float p_debut, float p_coef) {
  // Finds the power r for which the parameter p_debut + p_coef * s^r follows the length of the
  // curve approximately, so that equal steps of s give similar spacing. A missing curve or an
  // empty range gives 1, the linear remap.
  if (p_courbe == nullptr || p_coef == 0.0f) return 1.0f;
  double L = 0.0;
  double L50 = 0.0;
  t_vect3 precedent = p_courbe->Point_a(p_debut);
  // The length is summed over 100 chords, and chord 50 ends at the middle of the parameter range.
  // A negative p_coef works too: the curve is then walked backwards.
  for (int k = 1; k <= 100; ++k) {
    const t_vect3 p = p_courbe->Point_a(p_debut + k * p_coef / 100.0f);
    L += distance3d(precedent, p);
    if (k == 50) L50 = L;
    precedent = p;
  }
  // No length, or all of it in the first half: no usable power law, the
  // linear remap keeps the surface defined.
  if (!(L > 0.0) || !(L50 > 0.0) || L50 >= L) return 1.0f;
  // Solves (L50 / L)^r = 0.5, which sends the length fraction reached at mid-parameter to the
  // parameter's middle. If the first half holds a quarter of the length, r = ln 0.5 / ln 0.25 =
  // 0.5, and s = 0.25 gives 0.25^0.5 = 0.5. An evenly run curve gives r = 1.
  const double r = std::log(0.5) / std::log(L50 / L);
  return std::isfinite(r) && r > 0.0 ? static_cast<float>(r) : 1.0f;
}

t_patch_coons::t_patch_coons(int p_id) : t_patch(p_id) {}

void t_patch_coons::setCourbes(t_courbe* p_courbe_gauche, t_courbe* p_courbe_droite, t_courbe* p_courbe_bas,
                               t_courbe* p_courbe_haut) {
  // The patch keeps plain pointers and does not own the curves, so they must outlive it.
  f_courbe_gauche = p_courbe_gauche;
  f_courbe_droite = p_courbe_droite;
  f_courbe_bas = p_courbe_bas;
  f_courbe_haut = p_courbe_haut;
  calculerCoefficients();
}

void t_patch_coons::setBorne(float p_tDebutBas, float p_tFinBas, float p_tDebutHaut, float p_tFinHaut,
                             float p_sDebutGauche, float p_sFinGauche, float p_sDebutDroite, float p_sFinDroite) {
  f_tDebutBas = p_tDebutBas;
  f_tFinBas = p_tFinBas;
  f_tDebutHaut = p_tDebutHaut;
  f_tFinHaut = p_tFinHaut;
  f_sDebutGauche = p_sDebutGauche;
  f_sFinGauche = p_sFinGauche;
  f_sDebutDroite = p_sDebutDroite;
  f_sFinDroite = p_sFinDroite;
  // Both setters recompute the derived values, so they may be called in either order; the values
  // are meaningful once both have run.
  calculerCoefficients();
}

// Each range must be computed before its power, which is measured over that range. Missing curves
// are tolerated here, since a setter may run before the curves are known; evaluation is what
// refuses them, through verifierCourbes.
void t_patch_coons::calculerCoefficients() {
  f_coefSGauche = f_sFinGauche - f_sDebutGauche;
  f_puissanceSGauche = puissanceRemapCote(f_courbe_gauche, f_sDebutGauche, f_coefSGauche);
  f_coefSDroite = f_sFinDroite - f_sDebutDroite;
  f_puissanceSDroite = puissanceRemapCote(f_courbe_droite, f_sDebutDroite, f_coefSDroite);
  f_coefTBas = f_tFinBas - f_tDebutBas;
  f_coefTHaut = f_tFinHaut - f_tDebutHaut;
  if (f_courbe_gauche != nullptr) {
    // In the corner names the first digit is the side (0 left, 1 right) and the second the end
    // along s. The corners are read from the side curves, not from the bottom and top ones.
    x00 = f_courbe_gauche->Point_a(f_sDebutGauche);
    x01 = f_courbe_gauche->Point_a(f_sFinGauche);
  }
  if (f_courbe_droite != nullptr) {
    x10 = f_courbe_droite->Point_a(f_sDebutDroite);
    x11 = f_courbe_droite->Point_a(f_sFinDroite);
  }
  // Both outlines depend on the corners or curves just changed, so they are marked for rebuilding.
  f_CoinsContour_is_ok = false;
  f_Contour_is_ok = false;
}

void t_patch_coons::verifierCourbes() const {
  if (f_courbe_gauche == nullptr || f_courbe_droite == nullptr || f_courbe_bas == nullptr ||
      f_courbe_haut == nullptr) {
    throw std::logic_error("t_patch_coons: a side curve is missing");
  }
}

t_vect3 t_patch_coons::melange(LD s, LD t, const t_vect3& G, const t_vect3& D, const t_vect3& B,
                               const t_vect3& H) const {
  t_vect3 r;
  for (int k = 0; k < 3; ++k) {
    // Adding the left-right blend to the bottom-top blend counts the corners twice; this bilinear
    // term takes one count away. At s = 0, t = 0 with every curve at height 2 the sum is 2 + 2 - 2
    // = 2. Since x00 is the left curve's own start, a bottom curve that misses it slightly still
    // gets its own point there.
    const LD bilineaire = (1 - t) * ((1 - s) * LD(x00[k]) + s * LD(x01[k])) + t * ((1 - s) * LD(x10[k]) + s * LD(x11[k]));
    const LD v = (1 - t) * LD(G[k]) + t * LD(D[k]) + (1 - s) * LD(B[k]) + s * LD(H[k]) - bilineaire;
    r[k] = static_cast<float>(v);
  }
  return r;
}

t_vect3 t_patch_coons::pointGauche(LD s) const {
  // s must not be negative: a negative base with a fractional power gives NaN. Callers that step
  // around a point therefore step inwards at s = 0.
  return pointCourbe(*f_courbe_gauche, f_sDebutGauche + f_coefSGauche * std::pow(s, LD(f_puissanceSGauche)));
}

// The power is an argument because Surface uses the right side's own one, while SurfaceDbl applies
// the left side's to both.
t_vect3 t_patch_coons::pointDroite(LD s, float p_puissanceDroite) const {
  return pointCourbe(*f_courbe_droite, f_sDebutDroite + f_coefSDroite * std::pow(s, LD(p_puissanceDroite)));
}

t_vect3 t_patch_coons::pointBas(LD t) const { return pointCourbe(*f_courbe_bas, f_tDebutBas + f_coefTBas * t); }

t_vect3 t_patch_coons::pointHaut(LD t) const { return pointCourbe(*f_courbe_haut, f_tDebutHaut + f_coefTHaut * t); }

t_vect3 t_patch_coons::evaluer(LD s, LD t, float p_puissanceDroite) const {
  verifierCourbes();
  return melange(s, t, pointGauche(s), pointDroite(s, p_puissanceDroite), pointBas(t), pointHaut(t));
}

// Gives the same points as Surface, row after row, with node (i, j) at index i * p_nT + j. Side
// points are computed once per row and bottom and top points once per column: a 15 x 15 grid reads
// the curves 60 times instead of 900. Both counts must be at least 2, because the steps divide by
// the count minus one.
std::vector<t_vect3> t_patch_coons::grille(int p_nS, int p_nT) const {
  verifierCourbes();
  std::vector<LD> ts(static_cast<std::size_t>(p_nT));
  std::vector<t_vect3> bas(ts.size()), haut(ts.size());
  for (std::size_t j = 0; j < ts.size(); ++j) {
    ts[j] = static_cast<LD>(j) / (p_nT - 1);
    bas[j] = pointBas(ts[j]);
    haut[j] = pointHaut(ts[j]);
  }
  std::vector<t_vect3> points;
  points.reserve(static_cast<std::size_t>(p_nS) * ts.size());
  for (int i = 0; i < p_nS; ++i) {
    const LD s = static_cast<LD>(i) / (p_nS - 1);
    const t_vect3 G = pointGauche(s);
    const t_vect3 D = pointDroite(s, f_puissanceSDroite);
    for (std::size_t j = 0; j < ts.size(); ++j) points.push_back(melange(s, ts[j], G, D, bas[j], haut[j]));
  }
  return points;
}

t_vect3 t_patch_coons::Surface(LD s, LD t) const { return evaluer(s, t, f_puissanceSDroite); }

// The right side is remapped with the left power here, so the point differs from Surface at the
// same (s, t) when the two powers differ. The components are float results widened to double.
t_vect3Dbl t_patch_coons::SurfaceDbl(LD s, LD t) const { return evaluer(s, t, f_puissanceSGauche); }

// Here t is the parameter of the bottom and top curves themselves, while s stays local to the
// patch. Both curves are read at the same t, which relies on equal bounds below and above, as
// construirePatchs sets them.
t_vect3 t_patch_coons::surfaceSansChangement_t_de_Repere(LD s, LD t) const {
  verifierCourbes();
  const LD sPuissance = std::pow(s, LD(f_puissanceSGauche));
  const LD sigmaG = f_sDebutGauche + f_coefSGauche * sPuissance;
  const LD sigmaD = f_sDebutDroite + f_coefSDroite * sPuissance;
  // The blend still needs t in 0..1 of the patch: with bounds 0.25 and 0.5, t = 0.375 becomes 0.5.
  // A patch without width uses 0.
  const LD tLocal = f_coefTBas != 0.0f ? (t - f_tDebutBas) / f_coefTBas : LD(0);
  return melange(s, tLocal, pointCourbe(*f_courbe_gauche, sigmaG), pointCourbe(*f_courbe_droite, sigmaD),
                 pointCourbe(*f_courbe_bas, t), pointCourbe(*f_courbe_haut, t));
}

t_vect3 t_patch_coons::calculNormale(float p_s, float p_t) const {
  const float eps = 0.01f;
  const t_vect3 P = Surface(p_s, p_t);
  // The neighbours are taken towards the middle of the patch, which keeps both parameters inside
  // 0..1 for a point on the patch.
  const t_vect3 Q = p_s < 0.5f ? Surface(p_s + eps, p_t) : Surface(p_s - eps, p_t);
  const t_vect3 R = p_t < 0.5f ? Surface(p_s, p_t + eps) : Surface(p_s, p_t - eps);
  t_vect3 N = produitVectoriel3d(difference3d(P, Q), difference3d(P, R));
  normerVect3(N);
  // The direction of the cross product changes with the side each step was taken on, as between s
  // = 0.2 and s = 0.8. Turning the normal to z >= 0 removes that dependence; one with z = 0 keeps
  // the sign it got.
  if (N.z < 0.0f) N = multScalaire3d(N, -1.0f);
  return N;
}

void t_patch_coons::construireCoinsContour() {
  // Nine points, closed on x00: up the left side, across the top, down the right and back along
  // the bottom. The middles lie on the straight chords, not on the curves. Points are only
  // appended, so the polyline must exist and be empty.
  t_polygone_3d& c = *f_CoinsContour;
  c.ajouter(x00);
  c.ajouter(milieu3d(x00, x01));
  c.ajouter(x01);
  c.ajouter(milieu3d(x01, x11));
  c.ajouter(x11);
  c.ajouter(milieu3d(x11, x10));
  c.ajouter(x10);
  c.ajouter(milieu3d(x10, x00));
  c.ajouter(x00);
}

void t_patch_coons::construireContour() {}

// ===========================================================================
// Nearest parameter and side factor

float parametreLePlusProche(const t_courbe& p_courbe, const t_vect3& p_point) {
  // Four passes of steps 0.1, 0.01, 0.001 and 0.0001, each searching one step either side of the
  // best so far. A nearest point at 0.3372 is reached through 0.3, 0.34 and 0.337. The first pass
  // chooses the region and later ones cannot leave it, so on a curve that comes close twice the
  // coarse samples decide.
  float lo = 0.0f;
  float hi = 1.0f;
  float best = 0.0f;
  float step = 0.1f;
  for (int passe = 0; passe < 4; ++passe) {
    // The search restarts from lo without touching best: lo either is the best or was already
    // found farther away on the pass before. On equal distances the lower parameter is kept.
    float dmin = distance3dCarre(p_courbe.Point_a(lo), p_point);
    // Counted steps: a float sum would drift past hi or stop short of it.
    const int n = static_cast<int>(std::floor((hi - lo) / step + 1e-4f));
    for (int k = 1; k <= n; ++k) {
      const float u = lo + k * step;
      const float d = distance3dCarre(p_courbe.Point_a(u), p_point);
      if (d < dmin) {
        dmin = d;
        best = u;
      }
    }
    lo = std::max(lo, best - step);
    hi = std::min(hi, best + step);
    step = passe == 0 ? 0.01f : step / 10.0f;
  }
  return best;
}

float facteurCoteBande(int p_i, float p_m) {
  // One band: its middle is itself.
  if (p_m <= 0.0f) return 1.0f;
  // Runs from 0.25 on the outer bands up to 1 in the middle. With six horizontal profiles p_m is 2
  // and the five bands get 0.25, 0.625, 1, 0.625, 0.25. With three profiles p_m is 0.5 and both
  // bands get 0.25.
  return 0.25f + (1.0f - std::fabs((p_m - static_cast<float>(p_i)) / p_m)) * (1.0f - 0.25f);
}

// ===========================================================================
// Surface

t_surface_coons::t_surface_coons() = default;

t_surface_coons::~t_surface_coons() { viderPatchs(); }

t_definition_surface_coons& t_surface_coons::GetDefinition_coons() const {
  // The cast gives null both for a missing definition and for one of another kind, so one test
  // covers the two.
  auto* def = dynamic_cast<t_definition_surface_coons*>(f_definition_surface);
  if (def == nullptr) throw std::logic_error("t_surface_coons: no Coons definition");
  return *def;
}

t_patch_coons& t_surface_coons::GetPatchCoons(int p_index) const {
  if (p_index < 0 || p_index >= nbPatchs()) {
    throw EIndicePatchCoons("t_surface_coons: patch " + std::to_string(p_index) + " outside 0.." +
                            std::to_string(nbPatchs() - 1));
  }
  // The cast is unchecked: it relies on the list holding only t_patch_coons, the kind
  // construirePatchs puts in it.
  return static_cast<t_patch_coons&>(*f_patch_liste[static_cast<std::size_t>(p_index)]);
}

// Removing from the back destroys the patches from last to first, an order that clear() does not
// promise.
void t_surface_coons::viderPatchs() {
  while (!f_patch_liste.empty()) f_patch_liste.pop_back();
}

// The order matters: the patches need the definition's curves, and the meshes need the patches.
// f_surface_is_OK is set at the end of the last step.
void t_surface_coons::construireSurface() {
  t_surface_trov::construireSurface();
  construirePatchs();
  genererMaillagesPatchs();
}

void t_surface_coons::construirePatchs() {
  const t_definition_surface_coons& def = GetDefinition_coons();
  const int H = def.nbProfile_horizontaux();
  const int V = def.nbProfile_verticaux();
  if (H >= 1) {
    f_AmMoule = def.GetProfile_horizontal(0).Point_a(0.0f);
    f_EcMoule = def.GetProfile_horizontal(0).Point_a(1.0f);
    f_DrMoule = def.GetProfile_horizontal(H - 1).Point_a(0.0f);
    f_CoMoule = def.GetProfile_horizontal(H - 1).Point_a(1.0f);
  }
  // The remembered triangle belongs to the old meshes, so it is forgotten before the patches are
  // destroyed.
  f_currentTriangle = nullptr;
  viderPatchs();
  invaliderCaches();
  // This is the length of a row: patches are stored from the bottom band up, so patch (i, j) has
  // index i * (V - 1) + j. With fewer than two vertical profiles it is zero or negative and no
  // patch is made.
  f_nbPatchHorizontaux = V - 1;
  if (H >= 2 && V >= 2) {
    for (int i = 0; i + 1 < H; ++i) {
      t_courbe& bas = def.GetProfile_horizontal(i);
      t_courbe& haut = def.GetProfile_horizontal(i + 1);
      for (int j = 0; j + 1 < V; ++j) {
        t_courbe& gauche = def.GetProfile_vertical(j);
        t_courbe& droite = def.GetProfile_vertical(j + 1);
        // Vertical profile j is taken to cross the horizontal ones at j / (V - 1): with five of
        // them, at 0, 0.25, 0.5, 0.75 and 1.
        const float tDebut = static_cast<float>(j) / static_cast<float>(V - 1);
        const float tFin = static_cast<float>(j + 1) / static_cast<float>(V - 1);
        // Nothing gives the matching parameters on the vertical curves, so they are searched: the
        // side starts where its curve passes closest to the bottom corner and ends where it passes
        // closest to the top one.
        const float sDebutGauche = parametreLePlusProche(gauche, bas.Point_a(tDebut));
        const float sFinGauche = parametreLePlusProche(gauche, haut.Point_a(tDebut));
        const float sDebutDroite = parametreLePlusProche(droite, bas.Point_a(tFin));
        const float sFinDroite = parametreLePlusProche(droite, haut.Point_a(tFin));
        auto patch = std::make_unique<t_patch_coons>(nbPatchs());
        patch->setCourbes(&gauche, &droite, &bas, &haut);
        patch->setBorne(tDebut, tFin, tDebut, tFin, sDebutGauche, sFinGauche, sDebutDroite, sFinDroite);
        f_patch_liste.push_back(std::move(patch));
      }
    }
  }
  // The patches can be evaluated from here on, even though their meshes do not exist yet. The flag
  // is set for an empty surface too.
  f_surface_basic_for_display_is_OK = true;
}

void t_surface_coons::genererMaillagesPatchs() {
  const t_definition_surface_coons& def = GetDefinition_coons();
  const int H = def.nbProfile_horizontaux();
  const int V = def.nbProfile_verticaux();
  if (H >= 2 && V >= 2) {
    const t_courbe& tete = def.GetProfile_horizontal(H - 1);
    const t_vect3 C = difference3d(tete.Point_a(0.0f), tete.Point_a(1.0f));
    const float longueurTete = normeVect3(C);
    // The head margin follows the head length within limits: 2 gives 0.05, 0.03 gives 0.03, and a
    // head shrunk to a point still gets 0.0001. The foot margin has the upper limit only.
    const float margeTete = std::clamp(longueurTete, 0.0001f, 0.05f);
    const t_courbe& pied = def.GetProfile_horizontal(0);
    const float margePied = std::min(distance3d(pied.Point_a(1.0f), pied.Point_a(0.0f)), 0.05f);
    // A head shorter than 0.01 counts as a point; the patches receive this flag together with the
    // head chord C.
    const bool memeVecteurTete = longueurTete < 0.01f;
    const float m = static_cast<float>(H - 2) / 2.0f;
    for (int i = 0; i + 1 < H; ++i) {
      const float f = facteurCoteBande(i, m);
      for (int j = 0; j + 1 < V; ++j) {
        // Only edges on the outline of the surface get an overlap; edges shared by two patches get
        // none. With a single band the same patch carries both the foot and the head margins. The
        // left and right overlaps are scaled by the band factor, the other two are not.
        const t_info_recouvrement_patch bas{i == 0, i == 0 ? margePied : 0.0f};
        const t_info_recouvrement_patch haut{i == H - 2, i == H - 2 ? margeTete : 0.0f};
        const t_info_recouvrement_patch gauche{j == 0, j == 0 ? f * def.ValeurRecouvrementGuindant() : 0.0f};
        const t_info_recouvrement_patch droite{j == V - 2, j == V - 2 ? f * def.ValeurRecouvrementChute() : 0.0f};
        GetPatchCoons(i * (V - 1) + j).genererMaillage(15, 15, bas, haut, gauche, droite, memeVecteurTete, C);
      }
    }
  }
  relierPatchsVoisins();
  f_surface_basic_for_display_is_OK = true;
  // Set last, once the meshes exist and the neighbours are linked, because other methods skip
  // construireSurface when they see it.
  f_surface_is_OK = true;
}

t_vect3 t_surface_coons::Coord3D(int p_idPatch, float p_s, float p_t) {
  return GetPatchCoons(p_idPatch).Surface(p_s, p_t);
}

t_vect3 t_surface_coons::calculNormale(int p_idPatch, float p_s, float p_t) {
  return GetPatchCoons(p_idPatch).calculNormale(p_s, p_t);
}

std::unique_ptr<t_polygone_3d_bicubic_surf> t_surface_coons::intersectionContourPlan(const t_vect3&, const t_vect3&,
                                                                                    const t_vect3&) {
  return nullptr;
}

t_vect3 t_surface_coons::Surf_Pt_Guindant_a(float p_t, float& s_found, int& idPatchFound) {
  if (!f_surface_is_OK) construireSurface();
  s_found = -1.0f;
  idPatchFound = -1;
  // The test on the row length also keeps the loop from running forever, since it is the loop's
  // step. Only the first patch of each row touches this edge.
  if (p_t >= 0.0f && p_t <= 1.0f && f_nbPatchHorizontaux > 0) {
    for (int k = 0; k < nbPatchs(); k += f_nbPatchHorizontaux) {
      const t_patch_coons& patch = GetPatchCoons(k);
      // The bounds come from a search with a last step of 0.0001, so the upper one gets that much
      // slack; otherwise p_t = 1 could miss a last band ending at 0.9999. At a shared bound the
      // lower band wins.
      if (patch.sDebutGauche() <= p_t && p_t <= patch.sFinGauche() + 0.0001f) {
        s_found = p_t;
        idPatchFound = k;
        return GetDefinition_coons().GetProfile_vertical(0).Point_a(p_t);
      }
    }
  }
  // Failure is told by idPatchFound and s_found at -1, not by an exception; the point itself is
  // only a filler.
  return {-1.0f, -1.0f, -1.0f};
}

t_bicubicSurfPoint t_surface_coons::Surf_Pt_Guindant_a(float p_t) {
  t_bicubicSurfPoint r;
  // r.s is the parameter on the first vertical curve, not the patch's local s; pointADistanceIsoS
  // converts it.
  r.coord = Surf_Pt_Guindant_a(p_t, r.s, r.indice);
  r.t = 0.0f;
  return r;
}

t_vect3 t_surface_coons::point_aCondition_perpGu(const t_bicubicSurfPoint& p_ptDepart, float p_long) {
  const t_definition_surface_coons& def = GetDefinition_coons();
  const t_courbe& guindant = def.GetProfile_vertical(0);
  const float s = p_ptDepart.s;
  // The tangent looks backwards except near the start, where that would leave the curve.
  const t_vect3 T = s <= 0.001f ? difference3d(guindant.Point_a(s), guindant.Point_a(s + 0.001f))
                                : difference3d(guindant.Point_a(s - 0.001f), guindant.Point_a(s));
  const t_vect3 U = difference3d(p_ptDepart.coord, def.GetProfile_vertical(def.nbProfile_verticaux() - 1).Point_a(s));
  // p_long is wanted perpendicular to the first vertical curve, but the walk follows the iso-s
  // line, which leaves it at an angle. Dividing by the sine makes up for that: at 30 degrees a
  // p_long of 2 needs a walk of 4. The two directions must not be parallel or of zero length.
  const float sinus = normeVect3(produitVectoriel3d(T, U)) / (normeVect3(T) * normeVect3(U));
  return pointADistanceIsoS(p_ptDepart, p_long / sinus);
}

t_vect3 t_surface_coons::pointADistanceIsoS(const t_bicubicSurfPoint& p_depart, float p_distance) {
  int indice = p_depart.indice;
  const t_patch_coons* patch = &GetPatchCoons(indice);
  // Brings s from the curve's range to the patch's: 0.5 in a side running from 0.4 to 0.8 becomes
  // 0.25.
  const float s = patch->coefSGauche() != 0.0f ? (p_depart.s - patch->sDebutGauche()) / patch->coefSGauche() : 0.0f;
  // The walk stays in the start's row: past its last patch there is no
  // more of this iso-s.
  const int dernierDeLaLigne = (indice / f_nbPatchHorizontaux + 1) * f_nbPatchHorizontaux - 1;
  // Moves right while the patch's far edge is still too near. Distances are straight lines from
  // the start, not lengths along the surface. With rows of 4, patch 5 may go as far as (5 / 4 + 1)
  // * 4 - 1 = 7.
  while (indice < dernierDeLaLigne && distance3d(patch->Surface(s, 1), p_depart.coord) < p_distance) {
    patch = &GetPatchCoons(++indice);
  }
  // Bisection on t, which expects the distance to grow with t. It stops within 0.001 or after 21
  // halvings; when the row ends before the distance is reached, t closes in on 1 and practically
  // the row's end is returned.
  float bas = 0.0f;
  float haut = 1.0f;
  t_vect3 P;
  for (int k = 0; k < 21; ++k) {
    const float t = (bas + haut) / 2.0f;
    P = patch->Surface(s, t);
    const float f = distance3d(P, p_depart.coord) - p_distance;
    if (std::fabs(f) < 0.001f) break;
    if (f > 0.0f) {
      haut = t;
    } else {
      bas = t;
    }
  }
  return P;
}

void t_surface_coons::calculerRepartitions() {
  // The lists are emptied first because Ajouter appends. The values do not depend on the surface,
  // so one computation serves as long as the flag holds.
  f_repartitionVerticale.vider();
  f_repartitionVerticale.Ajouter(0.0f);
  // Counted steps of 0.025: the sum of floats would add a value at 0.99999.
  for (int k = 1; k < 40; ++k) f_repartitionVerticale.Ajouter(k * 0.025f);
  f_repartitionVerticale.Ajouter(1.0f);

  f_repartitionHorizontale.vider();
  // The spacing doubles away from each edge until it reaches 0.05, so the samples are densest at
  // both ends. The limit 0.948 stops the middle part at 0.9, because 0.95 comes from the closing
  // list and would otherwise appear twice.
  for (float v : {0.0f, 0.003125f, 0.00625f, 0.0125f, 0.025f, 0.05f}) f_repartitionHorizontale.Ajouter(v);
  for (int k = 2; k * 0.05f < 0.948f; ++k) f_repartitionHorizontale.Ajouter(k * 0.05f);
  for (float v : {0.95f, 0.975f, 0.9875f, 0.99375f, 1.0f}) f_repartitionHorizontale.Ajouter(v);

  f_repartitionHorizontaleReg.vider();
  for (int k = 0; k <= 100; ++k) f_repartitionHorizontaleReg.Ajouter(k / 100.0f);
  f_repartitionIsOk = true;
}

const t_liste_reels& t_surface_coons::GetrepartitionHorizontale() {
  // One flag covers the three lists, so whichever getter is called first fills them all.
  if (!f_repartitionIsOk) calculerRepartitions();
  return f_repartitionHorizontale;
}
const t_liste_reels& t_surface_coons::GetrepartitionHorizontaleReg() {
  if (!f_repartitionIsOk) calculerRepartitions();
  return f_repartitionHorizontaleReg;
}
const t_liste_reels& t_surface_coons::GetrepartitionVerticale() {
  if (!f_repartitionIsOk) calculerRepartitions();
  return f_repartitionVerticale;
}

std::unique_ptr<t_polygone_3d> t_surface_coons::polygoneIsoT(int p_n, int& p_debut, t_liste_vect3* p_normales,
                                                              float p_t) {
  auto poly = std::make_unique<t_polygone_3d>();
  if (p_normales != nullptr) p_normales->vider();
  const int H = GetDefinition_coons().nbProfile_horizontaux();
  if (nbPatchs() == 0 || H < 2) return poly;
  // p_debut is a cursor kept by the caller: the search only moves forward from it, so successive
  // calls must come with increasing p_t. It stops at the last column, which also takes values
  // beyond every range.
  while (p_debut < f_nbPatchHorizontaux - 1) {
    const t_patch_coons& p = GetPatchCoons(p_debut);
    if (p_t >= p.tDebutBas() && p_t <= p.tFinBas()) break;
    ++p_debut;
  }
  // The neighbour for the t derivative lies 0.0001 further on, or behind when that would pass 1.
  // The lambda swaps the difference in that case, so B points towards growing t and the normal
  // keeps its side.
  const float tVoisin = p_t + 0.0001f > 1.0f ? p_t - 0.0001f : p_t + 0.0001f;
  // p_n is shared among the H - 1 bands: p_n = 40 with H = 5 gives a step of 0.1 in each band.
  const float step = 1.0f / (static_cast<float>(p_n) / static_cast<float>(H - 1));
  const float h = std::min(step, 0.0001f);
  auto normale = [&](const t_patch_coons& patch, float s, const t_vect3& P, const t_vect3& A) {
    const t_vect3 Q = patch.surfaceSansChangement_t_de_Repere(s, tVoisin);
    const t_vect3 B = tVoisin < p_t ? difference3d(Q, P) : difference3d(P, Q);
    t_vect3 N = produitVectoriel3d(A, B);
    normerVect3(N);
    return N;
  };
  const t_patch_coons* patch = nullptr;
  for (int bande = 0; bande + 1 < H; ++bande) {
    patch = &GetPatchCoons(bande * f_nbPatchHorizontaux + p_debut);
    // A band leaves its end to the next band's start, and its last sample stays at least about
    // half a step away from it. A step of 0.1 gives ceil(9.5) = 10 samples, so four bands and the
    // final point make 41. The 1e-6 keeps rounding from adding a sample when the quotient is
    // whole.
    const int n = static_cast<int>(std::ceil((1.0f - step / 2.0f) / step - 1e-6f));
    for (int k = 0; k < n; ++k) {
      const float s = k * step;
      const t_vect3 P = patch->surfaceSansChangement_t_de_Repere(s, p_t);
      poly->ajouter(P);
      if (p_normales != nullptr) {
        // A centred difference, except at s = 0, where the side remap cannot take a negative s.
        const t_vect3 avant = s - h >= 0.0f ? patch->surfaceSansChangement_t_de_Repere(s - h, p_t) : P;
        const t_vect3 A = difference3d(avant, patch->surfaceSansChangement_t_de_Repere(s + h, p_t));
        p_normales->ajouter(normale(*patch, s, P, A));
      }
    }
  }
  // The early return for H < 2 guarantees that the loop ran, so patch is the top band's and its
  // end closes the line.
  const t_vect3 P = patch->surfaceSansChangement_t_de_Repere(1.0f, p_t);
  poly->ajouter(P);
  if (p_normales != nullptr) {
    const t_vect3 A = difference3d(patch->surfaceSansChangement_t_de_Repere(1.0f - h, p_t), P);
    p_normales->ajouter(normale(*patch, 1.0f, P, A));
  }
  return poly;
}

void t_surface_coons::FillListPointSurface(int& p_nbCol, int& p_nbRow, t_liste_vect3& p_destListePoints,
                                           bool p_progressif) {
  if (!f_surface_is_OK) construireSurface();
  int debut = 0;
  int precedent = -1;
  // p_nbRow is overwritten below with the number of points really made, which can differ from the
  // request. The copy makes every column ask for the same number.
  const int nbRow = p_nbRow;
  for (int k = 0; k < p_nbCol; ++k) {
    // A single column has no spacing: it lies on the luff.
    float t = p_nbCol > 1 ? static_cast<float>(k) / static_cast<float>(p_nbCol - 1) : 0.0f;
    // Crowds the columns towards both edges: 0.25 becomes (sin(-45 degrees) + 1) / 2 = 0.146,
    // while 0, 0.5 and 1 stay put. The order is kept, which the cursor debut needs.
    if (p_progressif) t = static_cast<float>((std::sin((t - 0.5) * std::numbers::pi) + 1.0) / 2.0);
    const auto poly = polygoneIsoT(nbRow, debut, nullptr, t);
    // Columns are appended one after the other to whatever the list already holds.
    for (int i = 0; i < poly->Count(); ++i) p_destListePoints.ajouter((*poly)[i]);
    if (precedent >= 0 && precedent != poly->Count()) {
      dialogs().showMessage("Warning: surface_coons.FillListPointSurface");
    }
    precedent = poly->Count();
    p_nbRow = poly->Count();
  }
}

std::unique_ptr<t_3dFilaire> t_surface_coons::maillageExport() {
  if (!f_surface_basic_for_display_is_OK) construireSurface();
  f_nbPatchHorizontaux = GetDefinition_coons().nbProfile_verticaux() - 1;
  auto maillage = std::make_unique<t_3dFilaire>();
  // All the patches draw into the same mesh, so the export is one list of nodes and elements. The
  // sampling has to be set before each patch is drawn.
  for (auto& patch : f_patch_liste) {
    patch->setEchantillonnage(f_n, f_ns, f_nt);
    patch->drawSurface3(*maillage, true, nullptr, nullptr, nullptr, nullptr);
  }
  return maillage;
}

void t_surface_coons::ExportSurfaceTriangle(const std::string& p_filename) {
  auto maillage = maillageExport();
  const t_liste_vect3& noeuds = maillage->get_Noeuds();
  std::vector<std::string> lignes;
  lignes.reserve(static_cast<std::size_t>(noeuds.Count()));
  // One node per line with tabs between coordinates; the elements are not written.
  for (int i = 0; i < noeuds.Count(); ++i) {
    const t_vect3 p = noeuds[i];
    lignes.push_back(formaterReelFixe(p.x, 10) + "\t" + formaterReelFixe(p.y, 10) + "\t" + formaterReelFixe(p.z, 10));
  }
  saveFileSafely(p_filename, texteLignesCRLF(lignes));
}

void t_surface_coons::ExportSurfaceTriangle2(const std::string& p_filename) {
  auto maillage = maillageExport();
  const t_liste_vect3& noeuds = maillage->get_Noeuds();
  const t_Mat_entiers& elements = maillage->get_Mailles();
  std::vector<std::string> lignes;
  lignes.push_back("TITLE = Mould Mesh");
  lignes.push_back("");
  lignes.push_back("VARIABLES = \"X\", \"Y\", \"Z\"");
  // The counts announce how many node lines and then element lines follow, so the two loops below
  // must keep this order and write exactly one line per item.
  lignes.push_back("ZONE T= Mould, F=FEPOINT, N= " + std::to_string(noeuds.Count()) +
                   ", E= " + std::to_string(elements.Count()) + ", ET=TRIANGLE");
  for (int i = 0; i < noeuds.Count(); ++i) {
    const t_vect3 p = noeuds[i];
    lignes.push_back(formaterReelFixe(p.x, 6) + " " + formaterReelFixe(p.y, 6) + " " + formaterReelFixe(p.z, 6));
  }
  for (int e = 0; e < elements.Count(); ++e) {
    // Nodes are numbered from 1 in the file and from 0 in the mesh: {0, 1, 2} is written as 1 2 3,
    // and {4, 7} as 5 8 8. Entries after the third are dropped, such as the one that closes an
    // outline.
    const t_liste_entiers& el = elements.GET_liste(e);
    std::string ligne;
    int dernier = -1;
    for (int k = 0; k < 3; ++k) {
      // A short element repeats its last node; an empty one writes -1.
      if (k < el.Count()) dernier = el.GET_element(k) + 1;
      ligne += std::to_string(dernier) + " ";
    }
    lignes.push_back(ligne);
  }
  saveFileSafely(p_filename, texteLignesCRLF(lignes));
}
