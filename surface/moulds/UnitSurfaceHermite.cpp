// The Hermite mould surface: built from sail curves or from its
// definition, its outline, skeleton and displays, plane cuts of the outline,
// walks along a profile and horizontal slices. The patch is in
// UnitSurfaceHermitePatch.cpp.
#include "surface/moulds/UnitSurfaceHermite.h"

#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "scene/elements/kv_Elements_3D.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <sstream>

namespace {

using ld = long double;
using E3 = t_vect3_extended;

constexpr TColor kCouleurSurface = 7895160;
constexpr TColor kCouleurTranches = 65280;
// Overlap given to patch sides that lie on the border of the surface; construireSurface gives
// inner sides an overlap of 0.
constexpr float kMargeContour = 0.05f;
constexpr ld kToleranceRacines = 1e-5L;

// The fields of a line separated by single blanks, up to the first empty
// one (a trailing blank ends the line).
std::vector<std::string_view> champs(std::string_view p_ligne) {
  std::vector<std::string_view> resultat;
  std::size_t debut = 0;
  while (debut < p_ligne.size()) {
    // find returns npos when no blank is left, so the clamp to the line's size makes the last
    // field run to the end of the line.
    const std::size_t fin = std::min(p_ligne.find(' ', debut), p_ligne.size());
    // Two blanks in a row give an empty field, and reading stops there: "1  2" yields only "1". In
    // a point line this shows up as a wrong field count.
    if (fin == debut) break;
    resultat.push_back(p_ligne.substr(debut, fin - debut));
    debut = fin + 1;
  }
  return resultat;
}

t_lectureVoile3D refus(const char* p_fichier, int p_ligne, std::string p_message) {
  t_lectureVoile3D r;
  r.fichier = p_fichier;
  r.ligne = p_ligne;
  r.message = std::move(p_message);
  return r;
}

// Opening and reading failures throw, while problems with the content are left to lireVoile3D,
// which reports them with a line number.
std::string texteFichier(const std::filesystem::path& p_nom) {
  std::ifstream in(p_nom, std::ios::binary);
  if (!in) throw ErreurFichierVoile(p_nom.string() + ": the file cannot be opened");
  std::ostringstream tout;
  tout << in.rdbuf();
  if (in.bad()) throw ErreurFichierVoile(p_nom.string() + ": the file cannot be read");
  return tout.str();
}

// Two points count as the same when they are less than 0.001 apart, since the test is on the
// squared distance. The first one found stays, with its own patch number and parameters, and a new
// one is written at index Count(), which lengthens the list.
t_polygone_3d_bicubic_surf& ajouterSansDoublon(t_polygone_3d_bicubic_surf& p_points, const t_bicubicSurfPoint& p) {
  for (int i = 0; i < p_points.Count(); ++i) {
    if (distance3dCarre(p_points[i], p.coord) < 1e-6f) return p_points;
  }
  p_points.SET_element(p_points.Count(), p);
  return p_points;
}

// The count of points of an outline segment d = n (segment / side) long,
// by the rounding rule of the outline.
int pointsSegment(float d) {
  // When all segments of a side have zero length the caller divides 0 by 0. The resulting NaN
  // becomes 0 here, and the segment then gets 1 point.
  if (!std::isfinite(d) || d < 0) d = 0;
  const float N = std::nearbyint(d);
  const float fraction = d - std::trunc(d);
  // A fraction above one half gives the whole part, anything else the whole part plus one or more:
  // 3.7 rounds to 4 and gives 3, 3.4 rounds to 3 and gives 4. A d of 0.7 gives 0, so such a short
  // segment adds no point of its own.
  return static_cast<int>(fraction > 0.5f ? N - 1 : N + 1);
}

}  // namespace

// ---------------------------------------------------------------------------
// Files

t_lectureVoile3D lireVoile3D(std::string_view p_textePoints, std::string_view p_textePolylignes) {
  // Turns the two texts into sail curves plus a head point. Bad content never throws here: the
  // first problem met is returned as a refusal, and the curves built so far are dropped with the
  // local sail.
  const std::vector<std::string> lignesPoints = decouperLignes(p_textePoints);
  const std::vector<std::string> lignesPolys = decouperLignes(p_textePolylignes);
  if (lignesPoints.empty()) return refus("points", 0, "the point file is empty");
  if (lignesPolys.empty()) return refus("polylines", 0, "the polyline file is empty");

  std::vector<E3> points;
  for (std::size_t i = 0; i < lignesPoints.size(); ++i) {
    const int numero = static_cast<int>(i) + 1;
    const std::vector<std::string_view> c = champs(trimmer(lignesPoints[i]));
    if (c.size() != 3) return refus("points", numero, "a point line holds x, y and z separated by single spaces");
    E3 P{};
    ld* coords[3] = {&P.x, &P.y, &P.z};
    for (int k = 0; k < 3; ++k) {
      int err = 0;
      *coords[k] = chaineVersReel(c[static_cast<std::size_t>(k)], err, 0);
      if (err != 0) return refus("points", numero, "\"" + std::string(c[static_cast<std::size_t>(k)]) + "\" is not a number");
    }
    points.push_back(P);
  }
  // The last line of the point file is the head, not a curve point. It is removed before the
  // polylines are read, so with 5 point lines the valid point numbers are 0 to 3.
  const E3 tete = points.back();
  points.pop_back();

  auto voile = std::make_unique<t_voile3D>();
  for (std::size_t i = 0; i < lignesPolys.size(); ++i) {
    const int numero = static_cast<int>(i) + 1;
    const std::string_view ligne = trimmer(lignesPolys[i]);
    // Blank lines are skipped but still counted, so the numbers in later messages match the lines
    // of the file.
    if (ligne.empty()) continue;
    t_liste_vect3_extended courbe;
    for (std::string_view champ : champs(ligne)) {
      int err = 0;
      const double v = chaineVersReel(champ, err, 0);
      // Point numbers are read as reals and must be whole, so "3.0" is accepted and "3.5" is
      // refused.
      if (err != 0 || v != std::trunc(v)) {
        return refus("polylines", numero, "\"" + std::string(champ) + "\" is not a point number");
      }
      // The range is checked while v is still a double, because the conversion to an index below
      // is only defined for values that fit.
      if (v < 0 || v >= static_cast<double>(points.size())) {
        return refus("polylines", numero,
                     "point " + std::string(champ) + " is not in the point file (" + std::to_string(points.size()) +
                         " points)");
      }
      courbe.ajouter(points[static_cast<std::size_t>(v)]);
    }
    voile->add3DCurve(courbe);
  }
  if (voile->Count() == 0) return refus("polylines", 0, "the polyline file holds no curve");
  voile->set_point_tete(tete);
  t_lectureVoile3D r;
  r.voile = std::move(voile);
  return r;
}

// ---------------------------------------------------------------------------
// Life cycle

t_surface_hermite::t_surface_hermite() = default;

t_surface_hermite::~t_surface_hermite() = default;

// Each cell of the wire mesh is one profile, given as indices into the nodes, and the last node is
// taken as the head. The head must be set before construireDepuisVoile runs, because the patch
// builder reads it for the box and the top row.
t_surface_hermite::t_surface_hermite(t_3dFilaire& p_element3D, float p_factRoundLeech, int p_nbElToResample) {
  t_voile3D voile;
  // During construction this flag is a permission to build: construireDepuisVoile makes patches
  // only while it is true, and construirePatchsVoile then sets it to the real outcome.
  f_surface_is_OK = true;
  const t_liste_vect3& noeuds = p_element3D.get_Noeuds();
  const t_Mat_entiers& mailles = p_element3D.get_Mailles();
  for (int k = 0; k < mailles.Count(); ++k) {
    t_liste_vect3_extended courbe;
    for (std::int32_t i : mailles.GET_liste(k)) courbe.ajouter(vect3VersExtended(noeuds.GET_element(i)));
    // Profiles are compared with their predecessor before resampling, so unequal counts stop the
    // build even when resampling is asked for.
    if (k > 0 && courbe.Count() != voile.getCurve(k - 1).Count()) f_surface_is_OK = false;
    voile.add3DCurve(courbe);
  }
  f_pointTeteIsPresent = noeuds.Count() > 0;
  if (f_pointTeteIsPresent) f_pointTete = vect3VersExtended(noeuds.GET_element(noeuds.Count() - 1));
  construireDepuisVoile(voile, p_factRoundLeech, p_nbElToResample);
}

t_surface_hermite::t_surface_hermite(const std::filesystem::path& p_fileName3Dp,
                                     const std::filesystem::path& p_fileName3Dm, float p_factRoundLeech,
                                     int p_nbElToResample) {
  t_lectureVoile3D lecture = lireVoile3D(texteFichier(p_fileName3Dp), texteFichier(p_fileName3Dm));
  if (!lecture) {
    // The refusal names its source as "points" or "polylines"; this maps it back to the path the
    // user gave.
    const std::filesystem::path& nom = lecture.fichier == "points" ? p_fileName3Dp : p_fileName3Dm;
    throw ErreurFichierVoile(nom.string() + (lecture.ligne > 0 ? ", line " + std::to_string(lecture.ligne) : "") +
                             ": " + lecture.message);
  }
  f_surface_is_OK = true;
  f_pointTeteIsPresent = true;
  f_pointTete = lecture.voile->point_tete();
  construireDepuisVoile(*lecture.voile, p_factRoundLeech, p_nbElToResample);
}

// Builds from ready profiles and their end tangents, with no resampling. In both lists the last
// element is not a profile: the last element of p_profiles carries the head as its first point,
// and the last one of p_tangentes is ignored.
t_surface_hermite::t_surface_hermite(const t_liste_polygone_3d& p_profiles, const t_liste_polygone_3d& p_tangentes,
                                     float p_factRoundLeech) {
  t_voile3D voile;
  auto etendre = [](const t_polygone_3d& p) {
    t_liste_vect3_extended l;
    for (const t_vect3& v : p) l.ajouter(vect3VersExtended(v));
    return l;
  };
  for (int k = 0; k + 1 < p_profiles.Count(); ++k) voile.add3DCurve(etendre(p_profiles.GET_element(k)));
  for (int k = 0; k + 1 < p_tangentes.Count(); ++k) voile.add3DTangenteListe(etendre(p_tangentes.GET_element(k)));
  if (p_profiles.Count() > 0 && p_profiles.GET_element(p_profiles.Count() - 1).Count() > 0) {
    f_pointTeteIsPresent = true;
    f_pointTete = vect3VersExtended(p_profiles.GET_element(p_profiles.Count() - 1).GET_element(0));
  }
  // A profile of 5 points makes 4 patches. The count is taken from the first profile;
  // construirePatchsVoile then refuses the set if another profile differs.
  f_nbPatchByProfil = voile.Count() > 0 ? voile.getCurve(0).Count() - 1 : -1;
  construirePatchsVoile(voile, p_factRoundLeech);
}

// Resamples the caller's sail in place, then builds. Below 1 the profiles keep their own points
// and f_nbPatchByProfil becomes -1, which makes rangeesDeProfils refuse row-wise slicing.
void t_surface_hermite::construireDepuisVoile(t_voile3D& p_voile, float p_factRoundLeech, int p_nbElToResample) {
  if (p_nbElToResample < 1) {
    f_nbPatchByProfil = -1;
  } else {
    p_voile.resampleAllCurves(p_nbElToResample);
    f_nbPatchByProfil = p_nbElToResample - 1;
  }
  if (f_surface_is_OK) construirePatchsVoile(p_voile, p_factRoundLeech);
  f_currentIdPatch = -1;
}

void t_surface_hermite::copie(const t_surface_trov& p_source) {
  const auto* source = dynamic_cast<const t_surface_hermite*>(&p_source);
  // The type is checked before any field changes, so a refused copy leaves this surface as it was.
  if (source == nullptr) throw std::invalid_argument("t_surface_hermite::copie: the source is not a Hermite surface");
  if (source == this) return;
  f_parent = source->f_parent;
  f_maillage3D.reset();
  if (source->f_maillage3D) {
    // get_copy hands over an owned copy through a base type; releasing it and resetting the member
    // moves that ownership here.
    f_maillage3D.reset(static_cast<t_elt3d_complexe*>(source->f_maillage3D->get_copy().release()));
  }
  f_maillage3D_is_Ok = source->f_maillage3D_is_Ok && f_maillage3D != nullptr;
  f_surface_is_OK = source->f_surface_is_OK;
  // Only the pointer is copied, so both surfaces refer to the same definition, unlike the patches
  // below, which are duplicated one by one.
  f_definition_surface = source->f_definition_surface;
  f_patch_liste.clear();
  for (const auto& p : source->f_patch_liste) {
    f_patch_liste.push_back(t_patch_hermite::copie(static_cast<const t_patch_hermite&>(*p)));
  }
  f_nbPatchHorizontaux = source->f_nbPatchHorizontaux;
  f_n = source->f_n;
  f_nt = source->f_nt;
  f_ns = source->f_ns;
  f_pointTeteIsPresent = source->f_pointTeteIsPresent;
  f_pointTete = source->f_pointTete;
  f_nbPatchByProfil = source->f_nbPatchByProfil;
  f_minX = source->f_minX;
  f_minY = source->f_minY;
  f_minZ = source->f_minZ;
  f_maxX = source->f_maxX;
  f_maxY = source->f_maxY;
  f_maxZ = source->f_maxZ;
  f_factAmpl = source->f_factAmpl;
  // The copied patches have no mesh: nothing points into them yet.
  f_currentTriangle = nullptr;
  // The outline and skeleton are not copied. Clearing their flags makes the getters rebuild them
  // on the next request.
  f_contour3D_is_Ok = false;
  f_skelette_is_Ok = false;
  f_skelette.reset();
}

// ---------------------------------------------------------------------------
// Patches

t_patch_hermite& t_surface_hermite::GetPatchHermite(int p_index) const {
  return static_cast<t_patch_hermite&>(GetPatch(p_index));
}

// Gives null when there is no definition or when it is of another kind, as for a surface built
// from sail curves. Callers must test the result.
t_definition_surface_hermite* t_surface_hermite::GetDefinition_hermite() const {
  return dynamic_cast<t_definition_surface_hermite*>(f_definition_surface);
}

// Makes a grid of patches from P profiles of N points, with derivatives estimated from
// neighbouring points, and adds a row closing on the head when there is one. Everything derived
// from old patches is invalidated first, so a refused grid leaves the surface with no patches.
void t_surface_hermite::construirePatchsVoile(const t_voile3D& V, float p_factRoundLeech) {
  f_patch_liste.clear();
  f_contour3D_is_Ok = false;
  f_skelette_is_Ok = false;
  f_maillage3D_is_Ok = false;
  const int P = V.Count();
  const int N = P > 0 ? V.getCurve(0).Count() : 0;
  bool grille = P >= 2 && N >= 2;
  for (int p = 1; p < P && grille; ++p) grille = V.getCurve(p).Count() == N;
  if (!grille) {
    // One profile has no neighbour for the derivative across profiles;
    // profiles of different counts make no cells.
    f_surface_is_OK = false;
    return;
  }

  // The box starts inside out, so the first point sets both its minimum and its maximum.
  f_minX = f_minY = f_minZ = 1e12L;
  f_maxX = f_maxY = f_maxZ = -1e12L;
  auto englober = [&](const E3& q) {
    f_minX = std::min(f_minX, q.x);
    f_minY = std::min(f_minY, q.y);
    f_minZ = std::min(f_minZ, q.z);
    f_maxX = std::max(f_maxX, q.x);
    f_maxY = std::max(f_maxY, q.y);
    f_maxZ = std::max(f_maxZ, q.z);
  };
  for (int p = 0; p < P; ++p) {
    for (const E3& q : V.getCurve(p)) englober(q);
  }
  // The head widens the box, so horizontal slices are spread over the height up to the head and
  // not just up to the last profile.
  if (f_pointTeteIsPresent) englober(f_pointTete);

  auto Pt = [&](int p, int i) { return V.getCurve(p).GET_element(i); };
  // The tangent points of profile p, when it has them.
  auto tangentes = [&](int p) -> const t_liste_vect3_extended* {
    // Two points are needed, one for each end of the profile; with fewer, the end derivatives fall
    // back on the neighbouring profile points.
    if (p >= V.nbTangentes() || V.getTangenteCurve(p).Count() < 2) return nullptr;
    return &V.getTangenteCurve(p);
  };
  const E3 zero{};
  std::vector<std::vector<t_ctrlPoint>> ctrl(static_cast<std::size_t>(P));
  std::vector<t_ctrlPoint> dernier, tete;
  for (int p = 0; p < P; ++p) {
    const t_liste_vect3_extended* T = tangentes(p);
    for (int i = 0; i < N; ++i) {
      E3 dt;
      if (i == 0) {
        // Along the profile, the end derivative runs from the end point to its tangent point, or
        // to the next profile point without tangents. At the other end the subtraction is turned
        // round, so both derivatives point towards increasing i.
        dt = T != nullptr ? T->GET_element(0) - Pt(p, 0) : Pt(p, 1) - Pt(p, 0);
      } else if (i == N - 1) {
        dt = T != nullptr ? Pt(p, N - 1) - T->GET_element(1) : Pt(p, N - 1) - Pt(p, N - 2);
      } else {
        // Inner points take one sixth of the span between their two neighbours, while ends without
        // tangents take a full step. Points at x = 0, 6 and 12 get 6, 2 and 6.
        dt = (1.0L / 6) * (Pt(p, i + 1) - Pt(p, i - 1));
      }
      E3 ds;
      if (p == 0) {
        ds = 0.5L * (Pt(1, i) - Pt(0, i));
      } else if (p == P - 1) {
        ds = 0.5L * (Pt(P - 1, i) - Pt(P - 2, i));
      } else {
        // Across profiles the end rows take half the step to their neighbour and inner rows a
        // twelfth of the span around them. Profiles at z = 0, 6 and 12 get 3, 1 and 3.
        ds = (0.5L / 6) * (Pt(p + 1, i) - Pt(p - 1, i));
      }
      ctrl[static_cast<std::size_t>(p)].emplace_back(Pt(p, i), ds, dt, zero);
      // The last profile is kept a second time with its cross derivative scaled by the round leech
      // factor. Only the head row uses this version, so the factor does not alter the patches
      // below.
      if (p == P - 1) dernier.emplace_back(Pt(p, i), static_cast<ld>(p_factRoundLeech) * ds, dt, zero);
    }
  }
  if (f_pointTeteIsPresent) {
    // The upper edge of the head row shrinks to one point: all N control points sit on the head
    // with no derivative along t, each with half the vector that leads up from its profile point.
    for (int i = 0; i < N; ++i) tete.emplace_back(f_pointTete, 0.5L * (f_pointTete - Pt(P - 1, i)), zero, zero);
  }

  auto ajouter = [&](const t_ctrlPoint& a, const t_ctrlPoint& b, const t_ctrlPoint& c, const t_ctrlPoint& d) {
    // The patch takes the current count as its number before it is pushed, so its number equals
    // its position in the list.
    auto patch = std::make_unique<t_patch_hermite>(nbPatchs());
    patch->setControlPoint(t_PatchSurf4(a, b, c, d));
    f_patch_liste.push_back(std::move(patch));
  };
  // Patches are stored row by row, cell i between profiles p and p + 1 having index p * (N - 1) +
  // i. With 5 points per profile, row 2 cell 1 is patch 9. The slices and point_aCondition rely on
  // this order.
  for (std::size_t p = 0; p + 1 < static_cast<std::size_t>(P); ++p) {
    for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(N); ++i) {
      ajouter(ctrl[p][i], ctrl[p][i + 1], ctrl[p + 1][i], ctrl[p + 1][i + 1]);
    }
  }
  // The head row goes in last, so it follows the same numbering as one more row. Without a head,
  // tete is empty and nothing is added.
  for (std::size_t i = 0; i + 1 < tete.size(); ++i) ajouter(dernier[i], dernier[i + 1], tete[i], tete[i + 1]);
  f_nbPatchHorizontaux = N - 1;
  f_surface_is_OK = true;
}

// Rebuilds the patches from the definition. It needs at least two curves with the same count of at
// least two points; otherwise the list stays empty and the surface is marked not valid.
void t_surface_hermite::construireSurface() {
  t_surface_trov::construireSurface();
  f_patch_liste.clear();
  f_contour3D_is_Ok = false;
  f_skelette_is_Ok = false;
  f_maillage3D_is_Ok = false;
  const t_definition_surface_hermite* def = GetDefinition_hermite();
  const int K = def != nullptr ? def->count() : 0;
  const int N = K > 0 ? def->GetCourbe_patch(0).Count() : 0;
  bool utilisable = K > 1 && N > 1;
  for (int k = 1; k < K && utilisable; ++k) utilisable = def->GetCourbe_patch(k).Count() == N;
  f_nbPatchHorizontaux = K > 0 ? N - 1 : -1;
  if (utilisable) {
    auto record = [&](int k, int j) {
      t_point_controle_surface_hermite r = def->GetCourbe_patch(k).GET_element(j);
      // The amplitude is applied to the copy r, so the definition keeps its own tangents and
      // rebuilding does not scale them twice.
      for (t_vect3& v : r.tangente) v = multScalaire3d(v, f_factAmpl);
      return r;
    };
    auto marge = [](bool p_surContour) {
      return t_info_recouvrement_patch{p_surContour, p_surContour ? kMargeContour : 0.0f};
    };
    for (int k = 0; k + 1 < K; ++k) {
      for (int j = 0; j + 1 < N; ++j) {
        auto patch = std::make_unique<t_patch_hermite>(nbPatchs());
        // Corners are given in the same order as in construirePatchsVoile: s runs from curve k to
        // k + 1, t from point j to j + 1.
        patch->setControlPoint(record(k, j), record(k, j + 1), record(k + 1, j), record(k + 1, j + 1));
        patch->genererMaillage(50, 20, marge(k == 0), marge(k == K - 2), marge(j == 0), marge(j == N - 2), false, {});
        f_patch_liste.push_back(std::move(patch));
      }
    }
  }
  // Neighbours can only be linked once the whole grid exists.
  relierPatchsVoisins();
  f_surface_is_OK = !f_patch_liste.empty();
}

void t_surface_hermite::construireSiInvalide() {
  if (!f_surface_is_OK) construireSurface();
}

t_vect3 t_surface_hermite::Coord3D(int p_idPatch, float p_s, float p_t) {
  return GetPatchHermite(p_idPatch).Surface(p_s, p_t);
}

t_vect3 t_surface_hermite::calculNormale(int p_idPatch, float p_s, float p_t) {
  return GetPatchHermite(p_idPatch).calculNormale(p_s, p_t);
}

// ---------------------------------------------------------------------------
// Outline, skeleton, displays

const t_polygone_3d& t_surface_hermite::GetContour3D() {
  if (!f_contour3D_is_Ok || !f_contour_3D) construireContour3D();
  return *f_contour_3D;
}

// Walks the four sides and closes the polygon. The early returns leave the flag false, so an empty
// outline is tried again on the next request. Replacing f_contour_3D destroys the old polygon, so
// a reference from an earlier GetContour3D must not be kept.
void t_surface_hermite::construireContour3D() {
  f_contour_3D = std::make_unique<t_polygone_3d>();
  f_indices_coins.vider();
  const t_definition_surface_hermite* def = GetDefinition_hermite();
  if (def == nullptr) return;
  construireSiInvalide();
  if (f_patch_liste.empty()) return;
  const int K = def->count();
  const int N = def->GetCourbe_patch(0).Count();
  const int nH = N - 1;
  const auto n = static_cast<float>(def->precisionContour3d() - 1);
  auto point = [&](int k, int j) { return def->GetCourbe_patch(k).GET_element(j).coord; };
  t_polygone_3d& contour = *f_contour_3D;

  // One side: its segments' lengths, and per segment the patch and the
  // point at fraction f of the segment.
  auto cote = [&](int p_nb, const auto& p_longueur, const auto& p_point) {
    // Each side shares out n by segment length. With a precision of 9, n is 8, and segments of
    // lengths 1 and 3 get shares of 2 and 6, which pointsSegment turns into 3 and 7 points.
    float total = 0;
    for (int m = 0; m < p_nb; ++m) total += p_longueur(m);
    for (int m = 0; m < p_nb; ++m) {
      const int c = pointsSegment(n * (p_longueur(m) / total));
      // The fraction stops short of 1, because the end of a segment is the first point of the next
      // one; corners are therefore not doubled.
      for (int q = 0; q < c; ++q) contour.ajouter(p_point(m, static_cast<float>(q) / static_cast<float>(c)));
    }
  };
  // f_indices_coins collects the index in the outline where each side starts, taken just before
  // that side is added.
  f_indices_coins.ajouter(0);
  // Leech side, rows upwards.
  cote(
      K - 1, [&](int k) { return distance3d(point(k, N - 1), point(k + 1, N - 1)); },
      [&](int k, float f) { return Coord3D(k * nH + nH - 1, f, 1); });
  f_indices_coins.ajouter(contour.Count());
  // Head, from the leech to the luff.
  cote(
      nH, [&](int m) { return distance3d(point(K - 1, nH - m), point(K - 1, nH - m - 1)); },
      [&](int m, float f) { return Coord3D((K - 2) * nH + nH - 1 - m, 1, 1 - f); });
  f_indices_coins.ajouter(contour.Count());
  // Luff side, downwards.
  cote(
      K - 1, [&](int m) { return distance3d(point(K - 1 - m, 0), point(K - 2 - m, 0)); },
      [&](int m, float f) { return Coord3D((K - 2 - m) * nH, 1 - f, 0); });
  f_indices_coins.ajouter(contour.Count());
  // Foot.
  cote(
      nH, [&](int j) { return distance3d(point(0, j), point(0, j + 1)); },
      [&](int j, float f) { return Coord3D(j, 0, f); });
  // The foot ends where the outline began, so the last corner is index 0 again, and the starting
  // point is repeated to close the polygon.
  f_indices_coins.ajouter(0);
  contour.ajouter(point(0, N - 1));
  f_contour3D_is_Ok = true;
}

std::unique_ptr<t_elt3d_complexe> t_surface_hermite::getGraphicContour() {
  const t_polygone_3d& contour = GetContour3D();
  auto groupe = std::make_unique<t_elt3d_complexe>();
  groupe->set_identificateur("Surf");
  groupe->set_genre("HERMITE_SURFACE");
  groupe->set_couleur(couleurVersRGB(kCouleurSurface));
  auto maillage = std::make_unique<t_3dFilaire>();
  std::vector<std::int32_t> ligne;
  for (int i = 0; i < contour.Count(); ++i) {
    maillage->Allouer_Noeud(contour[i]);
    // Nodes are added in outline order, so node i is point i and a single line through all of them
    // draws the closed outline.
    ligne.push_back(i);
  }
  maillage->Allouer_maille(ligne);
  groupe->ajouter_element(std::move(maillage));
  return groupe;
}

t_elt3d_complexe* t_surface_hermite::GetMaillage_skelette() {
  if (!f_skelette_is_Ok || !f_skelette) construireMaillageSkelette();
  return f_skelette.get();
}

void t_surface_hermite::construireMaillageSkelette() {
  // This must come before the patch list is tested, since asking for the outline can build the
  // surface.
  f_skelette = getGraphicContour();
  f_skelette->set_identificateur("Skeleton");
  f_skelette->set_genre("SKELETON");
  const t_definition_surface_hermite* def = GetDefinition_hermite();
  if (def != nullptr && !f_patch_liste.empty()) {
    const int K = def->count();
    const int nH = def->GetCourbe_patch(0).Count() - 1;
    // The first and last curves are already part of the outline, so only the inner ones are drawn.
    // Curve k is the s = 0 edge of patch row k.
    for (int k = 1; k + 1 < K; ++k) {
      auto profil = std::make_unique<t_3dFilaire>();
      profil->set_identificateur("M_Profils_" + std::to_string(k - 1));
      profil->set_genre("M_Profils");
      std::vector<std::int32_t> ligne;
      for (int j = 0; j < nH; ++j) {
        // Each patch gives 20 points from t = 0 to 0.95, and the final point at t = 1 is added
        // after the loop. Four patches make 81 nodes.
        for (int m = 0; m < 20; ++m) {
          // One node is added per entry, so the size before the push is the index of the node
          // allocated next.
          ligne.push_back(static_cast<std::int32_t>(ligne.size()));
          profil->Allouer_Noeud(Coord3D(k * nH + j, 0, static_cast<float>(m) / 20));
        }
      }
      ligne.push_back(static_cast<std::int32_t>(ligne.size()));
      profil->Allouer_Noeud(Coord3D(k * nH + nH - 1, 0, 1));
      profil->Allouer_maille(ligne);
      f_skelette->ajouter_element(std::move(profil));
    }
  }
  f_skelette_is_Ok = true;
}

t_elt3d_complexe* t_surface_hermite::GetMaillage3D() {
  if (!f_maillage3D_is_Ok || !f_maillage3D) construireMaillage3D();
  return f_maillage3D.get();
}

// Draws all patches into one mesh with the surface's own sampling. The former group is destroyed,
// so pointers obtained earlier from GetMaillage3D are no longer valid.
void t_surface_hermite::construireMaillage3D() {
  construireSiInvalide();
  auto groupe = std::make_unique<t_elt3d_complexe>();
  groupe->set_identificateur("Surf");
  groupe->set_genre("HERMITE_SURFACE");
  groupe->set_couleur(couleurVersRGB(kCouleurSurface));
  auto maillage = std::make_unique<t_3dFilaire>();
  for (auto& p : f_patch_liste) {
    p->setEchantillonnage(f_n, f_ns, f_nt);
    p->drawSurface2(*maillage, false);
  }
  groupe->ajouter_element(std::move(maillage));
  f_maillage3D = std::move(groupe);
  f_maillage3D_is_Ok = true;
}

// The three sampling setters only mark the mesh as stale; the next GetMaillage3D call rebuilds it.
void t_surface_hermite::Setn(int p_v) {
  f_n = p_v;
  f_maillage3D_is_Ok = false;
}
void t_surface_hermite::Setns(int p_v) {
  f_ns = p_v;
  f_maillage3D_is_Ok = false;
}
void t_surface_hermite::Setnt(int p_v) {
  f_nt = p_v;
  f_maillage3D_is_Ok = false;
}

// Unlike GetMaillage3D, this does not build a surface that is not valid but returns null. The
// result belongs to the caller and is not cached.
std::unique_ptr<t_3dFilaire> t_surface_hermite::drawSurface(const t_coulRGB& p_coul, int p_nt, int p_ns) {
  if (!f_surface_is_OK) return nullptr;
  auto maillage = std::make_unique<t_3dFilaire>();
  maillage->set_genre("POINT");
  maillage->set_couleur(p_coul);
  maillage->set_centre_local({0, 0, 0});
  for (auto& p : f_patch_liste) {
    // The patch keeps its own n, but the new ns and nt stay in it afterwards. construireMaillage3D
    // sets all three again before drawing.
    p->setEchantillonnage(p->n(), p_ns, p_nt);
    p->drawSurface(*maillage);
  }
  return maillage;
}

// ---------------------------------------------------------------------------
// Plane cut of the outline, walk along a profile

std::unique_ptr<t_polygone_3d_bicubic_surf> t_surface_hermite::intersectionContourPlan(const t_vect3& p_u,
                                                                                      const t_vect3& p_v,
                                                                                      const t_vect3& p_A) {
  auto points = std::make_unique<t_polygone_3d_bicubic_surf>();
  const t_definition_surface_hermite* def = GetDefinition_hermite();
  if (def == nullptr) return points;
  construireSiInvalide();
  if (f_patch_liste.empty()) return points;
  // The plane passes through p_A along p_u and p_v, which must not be parallel, or the normal
  // vanishes. With p_u = (1, 0, 0), p_v = (0, 0, 1) and p_A = (0, 2, 0), the equation reduces to y
  // = 2.
  const t_vect3 nrm = produitVectoriel3d(p_u, p_v);
  const ld a = nrm.x, b = nrm.y, c = nrm.z;
  const ld d = -(a * p_A.x + b * p_A.y + c * p_A.z);
  const int K = def->count();
  const int N0 = def->GetCourbe_patch(0).Count();
  const int nH = N0 - 1;

  // The boundary curves of the outline, in the order they are tried: a
  // patch and a curve t = valeur (tFixe) or s = valeur.
  struct t_courbeBord {
    int patch;
    bool tFixe;
    ld valeur;
  };
  std::vector<t_courbeBord> courbes;
  const int haut = (K - 2) * nH;
  // Row 0 is tried first, with the lowest piece of each lateral side along with the foot. The
  // upper edge follows, and then the rest of the two sides, which is why those loops start at k =
  // 1.
  for (int j = 0; j < nH; ++j) {
    if (j == 0) courbes.push_back({j, true, 0});
    if (j == nH - 1) courbes.push_back({j, true, 1});
    courbes.push_back({j, false, 0});
  }
  for (int j = nH - 1; j >= 0; --j) courbes.push_back({haut + j, false, 1});
  for (int k = 1; k <= K - 2; ++k) courbes.push_back({nH * k, true, 0});
  for (int k = 1; k <= K - 2; ++k) courbes.push_back({nH * k + nH - 1, true, 1});

  for (const t_courbeBord& cb : courbes) {
    // The search stops once two points are known. The test is made between curves only, so a curve
    // crossed several times can leave more than two.
    if (points->Count() >= 2) break;
    t_patch_hermite& patch = GetPatchHermite(cb.patch);
    const t_liste_extended racines = cb.tFixe ? patch.racinesPlanIsoT(a, b, c, d, cb.valeur, kToleranceRacines)
                                              : patch.racinesPlanIsoS(a, b, c, d, cb.valeur, kToleranceRacines);
    for (ld r : racines) {
      const ld s = cb.tFixe ? r : cb.valeur;
      const ld t = cb.tFixe ? cb.valeur : r;
      ajouterSansDoublon(*points, {patch.Surface(s, t), static_cast<float>(s), static_cast<float>(t), cb.patch});
    }
  }
  // A pair is put in an order fixed by p_u, so it does not depend on which boundary curve was
  // tried first.
  if (points->Count() == 2 && produitScalaire3d(difference3d((*points)[0], (*points)[1]), p_u) < 0) {
    const t_bicubicSurfPoint premier = points->GET_element(0);
    points->SET_element(0, points->GET_element(1));
    points->SET_element(1, premier);
  }
  return points;
}

// Finds a point at straight-line distance p_long from the start, at the same s, moving towards
// increasing t. It first picks the patch whose far end is distant enough, then bisects inside it.
t_vect3 t_surface_hermite::point_aCondition(const t_bicubicSurfPoint& p_ptDepart, float p_long) {
  const t_vect3 depart = p_ptDepart.coord;
  const float s = p_ptDepart.s;
  int indice = p_ptDepart.indice;
  // The walk may not spill into the next row. With 4 patches per row, a start in patch 5 gives the
  // limit (5 / 4 + 1) * 4 = 8, so patches 5 to 7 are tried.
  const int finRangee = f_nbPatchHorizontaux > 0 ? (indice / f_nbPatchHorizontaux + 1) * f_nbPatchHorizontaux : nbPatchs();
  while (distance3d(GetPatchHermite(indice).Surface(s, 1), depart) < p_long) {
    ++indice;
    if (indice >= finRangee) {
      throw std::out_of_range("t_surface_hermite::point_aCondition: the row ends nearer than " +
                              formaterReelGeneral(p_long));
    }
  }
  const t_patch_hermite& patch = GetPatchHermite(indice);
  float bas = 0, haut = 1;
  t_vect3 point = patch.Surface(s, 0.5f);
  // The bisection assumes that the distance grows with t inside the patch. It stops within 0.001
  // of the target, or after 21 halvings.
  for (int i = 0; i < 21; ++i) {
    const float milieu = (bas + haut) / 2;
    point = patch.Surface(s, milieu);
    const float dist = distance3d(point, depart);
    if (std::fabs(dist - p_long) < 0.001f) break;
    if (dist > p_long) {
      haut = milieu;
    } else {
      bas = milieu;
    }
  }
  return point;
}

// ---------------------------------------------------------------------------
// Slices

namespace {

// The stations of the slices along their chord: uneven steps from 0 until
// past 1, both ends left out.
std::vector<float> stations() {
  std::vector<float> x;
  float v = 0;
  // The loop ends only because pasRepartition moves v forward, so its steps must stay positive.
  while (v <= 1) {
    v += pasRepartition(v);
    if (v <= 1) x.push_back(v);
  }
  return x;
}

// The line direction of the stations of a slice from p_debut to p_fin, and
// its chord.
void directionTranche(const E3& p_debut, const E3& p_fin, E3& p_corde, E3& p_u) {
  p_corde = p_fin - p_debut;
  const ld L = normeEtendue(p_corde);
  // The clamp keeps rounding from pushing the ratio outside the domain of acos, and a chord of
  // zero length skips the division. In that case p_u comes out as zero too.
  const ld alpha = L > 0 ? std::acos(std::clamp(std::fabs(p_corde.x) / L, 0.0L, 1.0L)) : 0;
  const ld angle = alpha + std::numbers::pi_v<ld> / 2;
  // The direction is horizontal and as long as the chord, turned a quarter turn from the chord's
  // angle to the x axis: a chord of (-4, 0, 0) gives (0, 4, 0).
  p_u = {L * std::cos(angle), L * std::sin(angle), 0};
}

std::unique_ptr<t_3dFilaire> nouveauMaillageTranches() {
  auto m = std::make_unique<t_3dFilaire>();
  m->set_genre("POINT");
  m->set_couleur(couleurVersRGB(kCouleurTranches));
  return m;
}

// The slice from p_debut to p_fin: at each station, the crossing of the
// station's line with the first candidate, from the current one on, that
// p_essai(candidate, A, u, P) finds; the current candidate carries over to
// the next station. Empty when only the two ends were found.
template <class Essai>
std::vector<E3> marcherStations(const E3& p_debut, const E3& p_fin, int p_premier, int p_dernier,
                                const Essai& p_essai) {
  E3 corde, u;
  directionTranche(p_debut, p_fin, corde, u);
  std::vector<E3> points{p_debut};
  int j = p_premier;
  for (float x : stations()) {
    const E3 A = p_debut + static_cast<ld>(x) * corde;
    // j is not reset between stations, so a candidate that has been passed is not tried again. On
    // a hit the break leaves j in place, as the next station may cross the same patch.
    for (; j <= p_dernier; ++j) {
      E3 P{};
      if (p_essai(j, A, u, P)) {
        points.push_back(P);
        break;
      }
    }
  }
  points.push_back(p_fin);
  if (points.size() == 2) return {};
  return points;
}

void ajouterTranche(t_3dFilaire& p_maillage, const std::vector<E3>& p_points) {
  if (p_points.empty()) return;
  std::vector<std::int32_t> ligne;
  for (const E3& P : p_points) {
    // The mesh is shared by all slices, so indices start from its current node count and not from
    // 0.
    ligne.push_back(p_maillage.get_Noeuds().Count());
    p_maillage.Allouer_Noeud(extendedVersVect3(P));
  }
  if (ligne.size() > 1) p_maillage.Allouer_maille(ligne);
}

}  // namespace

// Slices the whole surface at height z. All patches are cut by the plane, those it crosses become
// candidates in patch order, and the slice runs from the crossing with the largest x to the one
// with the smallest.
std::vector<E3> t_surface_hermite::tranche(ld z, ld p_eps) {
  std::vector<int> candidats;
  bool trouve = false;
  E3 debut{}, fin{};
  for (int i = 0; i < nbPatchs(); ++i) {
    const t_liste_vect3_extended coupe = GetPatchHermite(i).intersectionWithPlan(0, 0, 1, -z);
    if (coupe.Count() == 0) continue;
    candidats.push_back(i);
    for (const E3& P : coupe) {
      // The first point found sets both ends, whatever its x.
      if (!trouve || P.x > debut.x) debut = P;
      if (!trouve || P.x < fin.x) fin = P;
      trouve = true;
    }
  }
  if (!trouve) return {};
  return marcherStations(debut, fin, 0, static_cast<int>(candidats.size()) - 1,
                         [&](int k, const E3& A, const E3& u, E3& P) {
                           // Set to true beforehand, so a crossing counts only when the patch
                           // clears it.
                           bool erreur = true;
                           int iterations = 0;
                           float s = 0, t = 0;
                           P = GetPatchHermite(candidats[static_cast<std::size_t>(k)])
                                   .intersectWithLine(A, u, p_eps, erreur, iterations, s, t);
                           return !erreur;
                         });
}

std::unique_ptr<t_3dFilaire> t_surface_hermite::cutInSlices(int p_nbSlices, ld p_eps) {
  auto maillage = nouveauMaillageTranches();
  // A flat or inverted box gives no slices, and the test on the count also protects the division
  // below.
  if (p_nbSlices > 0 && f_maxZ > f_minZ) {
    const ld pas = (f_maxZ - f_minZ) / p_nbSlices;
    // Slices start at the bottom and the top height is left out: 5 slices between 0 and 10 lie at
    // 0, 2, 4, 6 and 8. When there is a head, it is added as a single point.
    for (int k = 0; k < p_nbSlices; ++k) ajouterTranche(*maillage, tranche(f_minZ + k * pas, p_eps));
  }
  if (f_pointTeteIsPresent) {
    maillage->Allouer_Noeud(extendedVersVect3(f_pointTete));
    maillage->Allouer_PointInt(extendedVersVect3(f_pointTete));
  }
  return maillage;
}

// Slices within a single row of patches. p_rangee is the first patch of the current row and is
// kept by the caller between slices, so heights must not decrease from call to call.
// rangeesDeProfils must hold beforehand, since the search advances by f_nbPatchByProfil.
std::vector<E3> t_surface_hermite::trancheProfils(ld z, ld p_eps, int& p_rangee) {
  auto coupe = [&](int i) { return GetPatchHermite(i).intersectionWithPlan(0, 0, 1, -z); };
  t_liste_vect3_extended pointsDebut = coupe(p_rangee);
  // The row is chosen by its first patch alone: the search moves up one row at a time until that
  // patch meets the plane, so z must lie within the height of these first patches.
  while (pointsDebut.Count() == 0) {
    p_rangee += f_nbPatchByProfil;
    pointsDebut = coupe(p_rangee);
  }
  E3 debut = pointsDebut.GET_element(0);
  for (const E3& P : pointsDebut) {
    if (P.x > debut.x) debut = P;
  }
  // Last patch of the row: a row starting at 8 with 4 patches per profile ends at 11. The slice
  // ends there, and it is empty if the plane misses that patch.
  const int e = p_rangee + f_nbPatchByProfil - 1;
  const t_liste_vect3_extended pointsFin = coupe(e);
  if (pointsFin.Count() == 0) return {};
  E3 fin = pointsFin.GET_element(0);
  for (const E3& P : pointsFin) {
    if (P.x < fin.x) fin = P;
  }
  return marcherStations(debut, fin, p_rangee, e, [&](int j, const E3& A, const E3& u, E3& P) {
    bool erreur = true;
    P = GetPatchHermite(j).intersectWithLineForHorizontalProfils(A, u, p_eps, erreur);
    return !erreur;
  });
}

bool t_surface_hermite::rangeesDeProfils() const {
  // Resampled profiles make rows of f_nbPatchByProfil patches; a count
  // that fails to resample, or one point per profile, leaves rows of
  // another length, which the row search would run off.
  return f_nbPatchByProfil >= 1 && f_nbPatchByProfil == f_nbPatchHorizontaux && nbPatchs() > 0;
}

std::unique_ptr<t_3dFilaire> t_surface_hermite::cutInSlicesForHorizontalProfils(int p_nbSlices, ld p_eps) {
  if (!rangeesDeProfils()) return nullptr;
  auto maillage = nouveauMaillageTranches();
  int rangee = 0;
  for (int d = 1; d <= p_nbSlices; ++d) {
    // These are the same heights as in cutInSlices, counted from d = 1. With no slices asked for,
    // the loop does not run and the division is not reached.
    const ld z = f_minZ + (d - 1) * (f_maxZ - f_minZ) / p_nbSlices;
    ajouterTranche(*maillage, trancheProfils(z, p_eps, rangee));
  }
  if (f_pointTeteIsPresent) {
    maillage->Allouer_Noeud(extendedVersVect3(f_pointTete));
    maillage->Allouer_PointInt(extendedVersVect3(f_pointTete));
  }
  return maillage;
}

// Variant with a given start height and spacing, returning one polygon per slice instead of a mesh
// and leaving the head out.
std::unique_ptr<t_liste_polygone_3d> t_surface_hermite::cutInSlicesForHorizontalProfils(int p_nbSlices,
                                                                                        float p_start_z,
                                                                                        float p_size_slice, ld p_eps) {
  if (!rangeesDeProfils()) return nullptr;
  auto liste = std::make_unique<t_liste_polygone_3d>();
  int rangee = 0;
  for (int k = 0; k < p_nbSlices; ++k) {
    auto poly = std::make_unique<t_polygone_3d>();
    const ld z = static_cast<ld>(p_start_z) + static_cast<ld>(k) * p_size_slice;
    // Heights outside the box are not searched, as no row would meet them. With a box from 1 to 4
    // and heights 0, 1, 2, 3 and 4, only 1, 2 and 3 are cut.
    if (f_minZ <= z && z < f_maxZ) {
      for (const E3& P : trancheProfils(z, p_eps, rangee)) poly->ajouter(extendedVersVect3(P));
    }
    // Empty polygons are added as well, so element k of the list stays the slice at p_start_z + k
    // * p_size_slice.
    liste->ajouter(std::move(poly));
  }
  return liste;
}
