// The Coons surface's outline and its display meshes.

#include "geometry/matrices/Transform44.h"
#include "geometry/vectors/VectorMath.h"
#include "geometry/curves/kv_Courbe.h"
#include "scene/elements/kv_Elements_3D.h"
#include "surface/ports/InterfaceVoile.h"
#include "surface/moulds/UnitSurfaceCoons.h"
#include "surface/shape/kv_elements_shape.h"
#include "surface/shape/kv_skeleton.h"

#include <cmath>
#include <optional>
#include <vector>

namespace {

// Four colours that appliquer hands to an element together, so a mesh drawn in one mode cannot
// keep part of another mode's material.
struct t_materiau {
  t_coul4 ambiante, diffuse, speculaire, emission;
};

constexpr t_materiau kMateriauLignes{{0.2f, 0.2f, 0.8f, 0.5f}, {0.2f, 0.2f, 0.8f, 0.5f}, {0.8f, 0.8f, 0.2f, 0.8f}, {}};
constexpr t_materiau kMateriauPatchs{{0.4f, 0.2f, 0.4f, 0.5f}, {0.4f, 0.2f, 0.4f, 0.5f}, {0.6f, 0.8f, 0.6f, 0.8f}, {}};
constexpr t_materiau kMateriauProfils{{0.2f, 0.2f, 0.2f, 1.0f}, {0.2f, 0.2f, 0.2f, 1.0f}, {0.4f, 0.4f, 0.4f, 1.0f}, {}};

void appliquer(t_element3D& e, const t_materiau& m) {
  e.set_CouleurAmbiante(m.ambiante);
  e.set_CouleurDiffuse(m.diffuse);
  e.set_CouleurSpeculaire(m.speculaire);
  e.set_CouleurEmission(m.emission);
}

// The display groups of the skeleton, of GetMaillage3D and of the vertical lines all start here,
// with the same identifier and kind; callers tell them apart by the pointer they hold, not by
// "Surf".
std::unique_ptr<t_elt3d_complexe> groupeSurface(const t_coulRGB& p_couleur) {
  auto g = std::make_unique<t_elt3d_complexe>();
  g->set_identificateur("Surf");
  g->set_genre("COONS_SURFACE");
  g->set_couleur(p_couleur);
  g->set_position(matriceTranslation({}));
  g->set_centre_local({0, 0, 0});
  return g;
}

// Appends the points as nodes and one line through them.
void ajouterLigne(t_3dFilaire& m, const t_liste_vect3& p_points) {
  std::vector<std::int32_t> ligne;
  const int base = m.get_Noeuds().Count();
  for (int i = 0; i < p_points.Count(); ++i) {
    m.Allouer_Noeud(p_points[i]);
    ligne.push_back(base + i);
  }
  m.Allouer_maille(ligne);
}

// Samples both ends of the curve: 50 points read the parameters 0, 1/49, ..., 1. p_nbPoints must
// be at least 2, since the step divides by p_nbPoints - 1.
t_polygone_3d echantillonner(const t_courbe& c, int p_nbPoints) {
  t_polygone_3d p;
  for (int k = 0; k < p_nbPoints; ++k) p.ajouter(c.Point_a(static_cast<float>(k) / static_cast<float>(p_nbPoints - 1)));
  return p;
}

void ajouterProfilsHorizontaux(t_3dFilaire& m, const t_definition_surface_coons& def, int p_nbPoints) {
  for (int i = 0; i < def.nbProfile_horizontaux(); ++i) {
    ajouterLigne(m, echantillonner(def.GetProfile_horizontal(i), p_nbPoints));
  }
}

float produitScalaire(const t_vect3& a, const t_vect3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Works on its own copy, so the caller's vector keeps its length.
t_vect3 unitaire(t_vect3 v) {
  normerVect3(v);
  return v;
}

// The crossing of the plane N.X + d = 0 with the column, from its current
// segment on; the current segment follows the crossing.
std::optional<t_vect3> couperColonne(const t_polygone_3d& col, int& p_segment, const t_vect3& N, float d) {
  // The search begins at the segment of the previous crossing, not at the foot. Cuts must
  // therefore be asked for in rising order along the column; a plane that crosses only below
  // p_segment is reported as a miss.
  for (int k = p_segment; k + 1 < col.Count(); ++k) {
    const t_vect3 dir = difference3d(col[k], col[k + 1]);
    const float denom = produitScalaire(N, dir);
    // A segment parallel to the plane has no single crossing and would divide by zero.
    if (denom == 0.0f) continue;
    // Solves N.(col[k] + lambda dir) + d = 0. With N = (0, 0, 1), d = -2 and a segment rising from
    // z = 1.5 to z = 2.5, lambda is -(1.5 - 2) / 1 = 0.5, which gives z = 2.
    const float lambda = -(produitScalaire(N, col[k]) + d) / denom;
    // The small margin at both ends keeps a crossing that falls on a shared vertex from being lost
    // to rounding between two segments. The first segment that accepts it wins.
    if (lambda > -0.0001f && lambda <= 1.0001f) {
      // Written on success only: after a miss the column resumes from where it was.
      p_segment = k;
      return somme3d(col[k], multScalaire3d(dir, lambda));
    }
  }
  return std::nullopt;
}

// The chord direction of the foot profile: that of its depth curve when it
// is an edge of the outline.
t_vect3 cordePied(const t_courbe& pied) {
  const auto* bi = dynamic_cast<const t_bicourbe*>(&pied);
  const t_courbe& c = bi != nullptr ? bi->devers() : pied;
  return unitaire(difference3d(c.Point1(), c.Point2()));
}

}  // namespace

// ===========================================================================
// Shape definition and caches

t_skeleton* t_surface_coons::skeleton() const {
  // The result is null both when the definition has no parent sail and when the sail has no shape
  // definition, so callers test it before reading a mode or the contour.
  const t_interfaceVoile* voile = GetDefinition_coons().parent();
  return voile != nullptr ? voile->skeleton() : nullptr;
}

bool t_surface_coons::profileBasEnDessousBordure() const {
  const t_skeleton* sq = skeleton();
  return sq != nullptr && sq->ProfileBasEnDessousBordure();
}

// Lowers the flags but keeps the objects. Each is replaced when its getter next rebuilds it, and a
// pointer or reference handed out earlier dies at that moment.
void t_surface_coons::invaliderCaches() {
  f_contour3D_is_Ok = false;
  f_skelette_is_Ok = false;
  f_maillage3D_is_Ok = false;
  f_maillageVerticales_is_Ok = false;
}

// ===========================================================================
// Outline

void t_surface_coons::ajouterPointsCourbe(t_polygone_3d& p_poly, const t_courbe& p_courbe, bool p_avant, int p_n,
                                          bool p_projeter, bool p_premier, bool p_dernier) {
  // Search direction for the projection: z, unless the curve is a t_bicourbe, whose depth curve
  // then supplies its own.
  t_vect3 dir{0, 0, 1};
  float seuil = 0.0f;
  if (p_projeter) {
    if (const auto* bi = dynamic_cast<const t_bicourbe*>(&p_courbe)) dir = bi->devers().vectdir();
    // The threshold grows with the curve: a chord of 8 gives (8 / 4)² = 4.
    const float corde = distance3d(p_courbe.Point_a(0.0f), p_courbe.Point_a(1.0f)) / 4.0f;
    seuil = corde * corde;
  }
  for (int k = 0; k <= p_n; ++k) {
    // The test is on the walk's step k, not on the curve index i, so "first" and "last" keep their
    // meaning when the curve is walked backwards. Leaving out an end lets two sides that meet at a
    // corner store it once.
    if ((k == 0 && !p_premier) || (k == p_n && !p_dernier)) continue;
    // Walking back with p_n = 4, step 0 reads i = 4, the curve's end at parameter 1.
    const int i = p_avant ? k : p_n - k;
    const t_vect3 P = p_courbe.Point_a(static_cast<float>(i) / static_cast<float>(p_n));
    if (!p_projeter) {
      p_poly.ajouter(P);
      continue;
    }
    bool dehors = false;
    const t_vect3 Q = Point_SurfaceLePlusProche(P, dir, dehors, seuil);
    // A point that misses the surface is dropped without a substitute, so a projected side may add
    // fewer points than its steps suggest. Corner indices must come from the polygon's count, not
    // from p_n.
    if (!dehors) p_poly.ajouter(Q);
  }
}

const t_polygone_3d& t_surface_coons::GetContour3D() {
  if (!f_contour3D_is_Ok || !f_contour_3D) construireContour3D();
  return *f_contour_3D;
}

t_liste_indice& t_surface_coons::Getindices_coins() {
  // The corner indices are filled by the same build as the outline, so they are checked with the
  // outline's flag and always refer to the current polygon.
  if (!f_contour3D_is_Ok || !f_contour_3D) construireContour3D();
  return f_indices_coins;
}

void t_surface_coons::construireContour3D() {
  // The patches must exist first: a foot laid on the surface is projected onto them during the
  // walk.
  if (!f_surface_is_OK) construireSurface();
  const t_definition_surface_coons& def = GetDefinition_coons();
  f_contour_3D = std::make_unique<t_polygone_3d>();
  // This list is a member that outlives the build; without clearing, the corners of the previous
  // outline would stay in front.
  f_indices_coins.vider();
  const int H = def.nbProfile_horizontaux();
  const int V = def.nbProfile_verticaux();
  // Without profiles the empty outline counts as valid, so the getters do not rebuild it at each
  // call.
  if (H < 1 || V < 1) {
    f_contour3D_is_Ok = true;
    return;
  }
  t_polygone_3d& p = *f_contour_3D;
  // Intervals per side: a precision of 20 gives 19 intervals, hence 20 points when both ends are
  // kept. The precision must be at least 2, as n is a divisor.
  const int n = def.precisionContour3d() - 1;
  // Records the point added last, so it is called just after the walk that ends on the corner.
  auto index = [&] { f_indices_coins.ajouter(p.Count() - 1); };
  auto marcher = [&](const t_courbe& c, bool avant, bool premier, bool dernier) {
    ajouterPointsCourbe(p, c, avant, n, false, premier, dernier);
  };
  t_skeleton* sq = skeleton();
  const bool surCorne = sq != nullptr && sq->Mode_Profil_Sur_Corne();
  const bool surBordure = sq != nullptr && sq->Mode_Profil_Sur_Bordure();
  const bool dessous = sq != nullptr && sq->ProfileBasEnDessousBordure();
  const t_courbe& basProfil = def.GetProfile_horizontal(0);
  const t_courbe& hautProfil = def.GetProfile_horizontal(H - 1);
  const t_courbe& gaucheProfil = def.GetProfile_vertical(0);
  const t_courbe& droiteProfil = def.GetProfile_vertical(V - 1);

  // The head and the luff, walked down from the peak.
  auto teteEtGuindant = [&](bool guindantDuContour) {
    if (!surCorne) {
      // The peak is already in the polygon as the end of the leech. It is marked here, and the
      // head walk then leaves out its own first point.
      index();
      marcher(hautProfil, false, false, true);
    }
    index();
    if (surCorne) {
      marcher(sq->contour().corne(), false, false, true);
      index();
      // The luff is walked without either end: its top was stored by the head walk, and the caller
      // adds the tack in the way its foot requires.
      marcher(sq->contour().guindant(), false, false, false);
    } else {
      // The contour's luff is requested only by the branch taken when ProfileBasEnDessousBordure()
      // holds, where sq is not null.
      marcher(guindantDuContour ? static_cast<const t_courbe&>(sq->contour().guindant()) : gaucheProfil, false, false,
              false);
    }
  };

  // The outline starts on a corner, so its index is known before any point is added: the tack when
  // the foot edge of the contour is walked first, the clew otherwise.
  f_indices_coins.ajouter(0);
  if (!dessous) {
    if (surBordure) {
      // The tack is taken from the luff, and the foot edge then skips its first point. The same
      // luff point is added again at the end, so the outline closes on identical coordinates.
      p.ajouter(sq->contour().guindant().Point_a(0.0f));
      marcher(sq->contour().bordure(), true, false, true);
      index();
      marcher(sq->contour().chute(), true, false, true);
    } else {
      marcher(droiteProfil, true, true, true);
    }
    teteEtGuindant(false);
    if (surBordure) {
      p.ajouter(sq->contour().guindant().Point_a(0.0f));
      index();
    } else {
      // Marks the point about to be added, unlike index(): with 27 points stored, the foot's first
      // point gets index 27, the tack.
      f_indices_coins.ajouter(p.Count());
      marcher(basProfil, true, true, false);
      // The foot's last point was left out in favour of the leech's own start, the very point the
      // outline began with, so the polygon closes exactly even if the two curves differ slightly
      // there.
      p.ajouter(droiteProfil.Point_a(0.0f));
      index();
    }
  } else {
    marcher(sq->contour().chute(), true, true, true);
    teteEtGuindant(true);
    f_indices_coins.ajouter(p.Count());
    // The foot edge is laid on the surface instead of being copied, and its last point is again
    // replaced by the start of the leech to close the outline.
    ajouterPointsCourbe(p, sq->contour().bordure(), true, n, true, true, false);
    p.ajouter(sq->contour().chute().Point_a(0.0f));
    index();
  }
  f_contour3D_is_Ok = true;
}

// Goes along the foot, up the leech and back along the head. Foot and leech omit their last point
// because the next side begins there; the head stops one step short of the luff. With n = 4 the
// head adds the parameters 1, 0.75, 0.5 and 0.25.
void t_surface_coons::remplir_Poly3D_avec_contour_sans_guindant(t_polygone_3d& p_poly3d) {
  if (!f_surface_is_OK) construireSurface();
  const t_definition_surface_coons& def = GetDefinition_coons();
  const int H = def.nbProfile_horizontaux();
  const int V = def.nbProfile_verticaux();
  if (H < 1 || V < 1) return;
  const int n = def.precisionContour3d() - 1;
  const t_courbe& haut = def.GetProfile_horizontal(H - 1);
  if (profileBasEnDessousBordure()) {
    const t_Contour& ct = skeleton()->contour();
    ajouterPointsCourbe(p_poly3d, ct.bordure(), true, n, true, true, false);
    ajouterPointsCourbe(p_poly3d, ct.chute(), true, n, false, true, false);
  } else {
    ajouterPointsCourbe(p_poly3d, def.GetProfile_horizontal(0), true, n, false, true, false);
    ajouterPointsCourbe(p_poly3d, def.GetProfile_vertical(V - 1), true, n, false, true, false);
  }
  ajouterPointsCourbe(p_poly3d, haut, false, n, false, true, false);
}

t_elt3d_complexe* t_surface_coons::GetMaillage_skelette() {
  if (!f_skelette_is_Ok || !f_skelette) construireMaillageSkelette();
  return f_skelette.get();
}

void t_surface_coons::construireMaillageSkelette() {
  // Called first because it rebuilds the surface and the outline when they are stale.
  const t_polygone_3d& contour = GetContour3D();
  const t_definition_surface_coons& def = GetDefinition_coons();
  auto groupe = groupeSurface(creerCoulRGB(255, 120, 255));
  auto m = std::make_unique<t_3dFilaire>();
  ajouterLigne(*m, contour);
  for (int i = 0; i < def.nbProfile_horizontaux(); ++i) {
    ajouterLigne(*m, echantillonner(def.GetProfile_horizontal(i), def.precisionContour3d() + 1));
  }
  groupe->ajouter_element(std::move(m));
  // Frees the previous group, so a pointer obtained earlier from GetMaillage_skelette is no longer
  // valid.
  f_skelette = std::move(groupe);
  f_skelette_is_Ok = true;
}

// ===========================================================================
// Display group

t_elt3d_complexe* t_surface_coons::GetMaillage3D() {
  if (!f_maillage3D_is_Ok || !f_maillage3D) construireMaillage3D();
  return f_maillage3D.get();
}

void t_surface_coons::construireMaillage3D() {
  auto groupe = groupeSurface(creerCoulRGB(255, 120, 255));
  appliquer(*groupe, kMateriauLignes);
  const int mode = f_SurfaceMode;
  // Stays null for a negative mode, which leaves the group empty but valid.
  std::unique_ptr<t_3dFilaire> m;
  if (mode == 2) {
    m = construireMaillagePatchs();
    appliquer(*m, kMateriauPatchs);
  } else if (mode == 3) {
    m = construireMaillageProfils();
    appliquer(*m, kMateriauProfils);
  } else if (mode >= 0) {
    // The iso-t modes evaluate the patches without needing their triangle meshes, so building the
    // patches is enough. Mode 2 does its own, fuller build, and mode 3 reads only the definition's
    // profiles.
    if (!f_surface_basic_for_display_is_OK) construirePatchs();
    m = mode == 1 ? construireMaillageLignes() : mode == 4 ? construireMaillageNormales() : construireMaillageCoupes();
    appliquer(*m, kMateriauLignes);
  }
  if (m) {
    m->set_couleur(groupe->couleur());
    groupe->ajouter_element(std::move(m));
  }
  f_maillage3D = std::move(groupe);
  f_maillage3D_is_Ok = true;
}

// Builds the net in two steps: columns running from foot to head, then rows made by cutting all
// columns with one plane. Rows come in order from the foot: the foot itself, three intermediate
// rows, cuts square to the luff, a fan around the head, and the head. Each row holds one point per
// column, which the final node numbering relies on.
std::unique_ptr<t_3dFilaire> t_surface_coons::construireMaillageCoupes() {
  auto m = std::make_unique<t_3dFilaire>();
  m->set_DessinerFacettesCompletement(false);
  const t_definition_surface_coons& def = GetDefinition_coons();
  const int H = def.nbProfile_horizontaux();
  const int V = def.nbProfile_verticaux();
  if (H < 2 || V < 2 || nbPatchs() == 0) return m;
  const t_courbe& guindant = def.GetProfile_vertical(0);

  // Column 0 is the luff profile and the last one the leech profile, with the iso-t lines between
  // them: ten positions make M = 12 columns.
  std::vector<t_polygone_3d> colonnes;
  colonnes.push_back(echantillonner(guindant, 50));
  // Kept from one call to the next, so each line's search starts at the patch column found for the
  // previous one.
  int debut = 0;
  const t_liste_reels& repH = GetrepartitionHorizontale();
  for (int k = 0; k < repH.Count(); ++k) colonnes.push_back(*polygoneIsoT(50, debut, nullptr, repH.GET_element(k)));
  colonnes.push_back(echantillonner(def.GetProfile_vertical(V - 1), 50));
  const int M = static_cast<int>(colonnes.size());
  // One current segment per column, shared by all the cuts below; this is why the planes are taken
  // from foot to head.
  std::vector<int> segment(static_cast<std::size_t>(M), 0);
  std::vector<std::vector<t_vect3>> rangees;

  std::vector<t_vect3> premiere;
  for (const auto& c : colonnes) premiere.push_back(c[0]);
  rangees.push_back(premiere);

  bool derniereCoupeChute = false;
  // Every column cut by the plane; nothing when a column misses it.
  auto couper = [&](const t_vect3& N, float d) -> std::optional<std::vector<t_vect3>> {
    std::vector<t_vect3> r;
    bool complete = true;
    for (int c = 0; c < M; ++c) {
      const auto P = couperColonne(colonnes[static_cast<std::size_t>(c)], segment[static_cast<std::size_t>(c)], N, d);
      // Remembers whether the latest plane reached the leech, even when the row itself is
      // rejected; the fan depends on it.
      if (c == M - 1) derniereCoupeChute = P.has_value();
      if (!P) {
        complete = false;
        // Goes on to the other columns instead of stopping, so that their segments advance and the
        // leech, the last column, still sets its flag.
        continue;
      }
      r.push_back(*P);
    }
    // A row with a gap is refused as a whole, since a shorter row would shift the numbers of all
    // nodes after it.
    if (!complete) return std::nullopt;
    return r;
  };

  // Rows between the foot and the first cut, laid back on the surface.
  auto rangeesIntermediaires = [&](const std::vector<t_vect3>& coupe) {
    const t_vect3 A = premiere.front();
    const t_vect3 U = unitaire(difference3d(A, premiere.back()));
    const float seuil = distance3d(premiere.front(), premiere.back()) / 5.0f;
    for (int q = 1; q <= 3; ++q) {
      const float f = static_cast<float>(q) / 4.0f;
      std::vector<t_vect3> r;
      for (int c = 0; c < M; ++c) {
        const t_vect3& P0 = premiere[static_cast<std::size_t>(c)];
        // The luff and leech columns keep their foot point, so the three rows all start and end at
        // the two foot corners.
        if (c == 0 || c == M - 1) {
          r.push_back(P0);
          continue;
        }
        // Straight interpolation at 1/4, 1/2 and 3/4 of the way from the foot to the first cut; it
        // is the fallback when no surface point is accepted.
        t_vect3 Q = somme3d(P0, multScalaire3d(difference3d(P0, coupe[static_cast<std::size_t>(c)]), f));
        // The point of the foot's straight chord nearest to Q. The direction from it to Q is the
        // one along which the surface is searched.
        const t_vect3 proj = somme3d(A, multScalaire3d(U, produitScalaire(difference3d(A, Q), U)));
        const t_vect3 W = difference3d(proj, Q);
        const float w = normeVect3(W);
        // A point practically on the chord gives no usable direction and stays where it is.
        if (w > 0.00001f) {
          bool dehors = false;
          const t_vect3 S = Point_SurfaceLePlusProche(Q, W, dehors, seuil);
          // Refuses a hit too far from the chord: for w = 0.2 the surface point must lie within
          // 0.6 of proj, otherwise the interpolated point remains.
          if (!dehors && distance3d(S, proj) < 3.0f * w) Q = S;
        }
        r.push_back(Q);
      }
      rangees.push_back(r);
    }
  };

  const t_vect3 u = cordePied(def.GetProfile_horizontal(0));
  const t_liste_reels& repV = GetrepartitionVerticale();
  for (int k = 0; k < repV.Count(); ++k) {
    const float v = repV.GET_element(k);
    const t_vect3 P = guindant.Point_a(v);
    // Luff direction from a difference of 0.01 on each side, clamped to the curve: at v = 0.995 it
    // runs from 0.985 to 1.
    const t_vect3 T = difference3d(guindant.Point_a(v - 0.01f < 0.0f ? 0.0f : v - 0.01f),
                                   guindant.Point_a(v + 0.01f > 1.0f ? 1.0f : v + 0.01f));
    // The double product removes from the luff direction its part along the foot chord, so the
    // cutting plane contains the chord direction. With u = (1, 0, 0) and T = (0.6, 0, 0.8), N is
    // (0, 0, 1).
    const t_vect3 N = unitaire(produitVectoriel3d(u, unitaire(produitVectoriel3d(T, u))));
    const auto r = couper(N, -produitScalaire(N, P));
    if (!r) continue;
    // The intermediate rows must enter before the first cut to keep the rows in order from foot to
    // head.
    if (k == 0) rangeesIntermediaires(*r);
    rangees.push_back(*r);
  }

  // Fan from the head over the leech points above the last cut.
  const t_polygone_3d& chute = colonnes.back();
  const int dernier = chute.Count() - 1;
  // Cuts square to the luff may stop below the top of the leech; the remaining leech points each
  // get a plane through the head. Nothing is done when the last plane missed the leech, as its
  // segment would then be out of date.
  if (derniereCoupeChute && segment.back() < dernier) {
    const t_vect3 tete = guindant.Point_a(1.0f);
    const t_vect3 Tt = difference3d(guindant.Point_a(0.99f), tete);
    // The start is read once; the cuts made in the loop move segment.back() without disturbing k.
    // The leech's last point is left to the closing row.
    for (int k = segment.back() + 1; k < dernier; ++k) {
      const t_vect3 D = difference3d(tete, chute[k]);
      // Same double product, now with the line from the head to the leech point: the plane
      // contains that line and is tilted to be as square to the luff's top as it allows.
      const t_vect3 N = unitaire(produitVectoriel3d(unitaire(D), unitaire(produitVectoriel3d(Tt, D))));
      const auto r = couper(N, -produitScalaire(N, tete));
      if (r) rangees.push_back(*r);
    }
  }

  std::vector<t_vect3> derniere;
  for (const auto& c : colonnes) derniere.push_back(c[c.Count() - 1]);
  rangees.push_back(derniere);

  for (const auto& r : rangees) {
    for (const t_vect3& P : r) m->Allouer_Noeud(P);
  }
  const int R = static_cast<int>(rangees.size());
  for (int c = 0; c < M; ++c) {
    std::vector<std::int32_t> ligne;
    // Nodes were stored row by row, so node (r, c) is r * M + c: with M = 12, row 2 and column 3
    // is node 27.
    for (int r = 0; r < R; ++r) ligne.push_back(r * M + c);
    m->Allouer_maille(ligne);
  }
  for (int r = 0; r + 1 < R; ++r) {
    for (int c = 0; c + 1 < M; ++c) {
      const int a = r * M + c, b = a + 1, hautA = a + M, hautB = b + M;
      // Each cell is split along the diagonal from b to hautA, both triangles turning the same
      // way. With M = 12, r = 1 and c = 3 they are (15, 27, 16) and (16, 27, 28).
      m->faireFacette(a, hautA, b, {}, false);
      m->faireFacette(b, hautA, hautB, {}, false);
    }
  }
  return m;
}

std::unique_ptr<t_3dFilaire> t_surface_coons::construireMaillageLignes() {
  auto m = std::make_unique<t_3dFilaire>();
  const t_definition_surface_coons& def = GetDefinition_coons();
  if (nbPatchs() > 0) {
    int debut = 0;
    const t_liste_reels& repH = GetrepartitionHorizontale();
    for (int k = 0; k < repH.Count(); ++k) ajouterLigne(*m, *polygoneIsoT(50, debut, nullptr, repH.GET_element(k)));
  }
  ajouterProfilsHorizontaux(*m, def, 50);
  return m;
}

std::unique_ptr<t_3dFilaire> t_surface_coons::construireMaillagePatchs() {
  if (!f_surface_basic_for_display_is_OK) construireSurface();
  auto m = std::make_unique<t_3dFilaire>();
  // Patches per band, one fewer than the vertical profiles, matching the patch numbering i * (V -
  // 1) + j.
  f_nbPatchHorizontaux = GetDefinition_coons().nbProfile_verticaux() - 1;
  // Along a foot laid on the mould the margins follow the surface there.
  t_polygone_3d tangentes, normales, croises;
  const t_polygone_3d* pied = nullptr;
  if (profileBasEnDessousBordure()) {
    pied = &skeleton()->contour().Polygone_bordure();
    for (int i = 0; i < pied->Count(); ++i) {
      const t_vect3 N = CalculNormaleLocaleApprox((*pied)[i]);
      // Backward difference, except at the first point, which has no predecessor and looks
      // forward; a foot of a single point gives a null vector. The three lists stay parallel to
      // the foot's points.
      const t_vect3 T = i == 0 ? difference3d((*pied)[0], (*pied)[pied->Count() > 1 ? 1 : 0])
                               : difference3d((*pied)[i - 1], (*pied)[i]);
      normales.ajouter(N);
      tangentes.ajouter(T);
      croises.ajouter(produitVectoriel3d(N, T));
    }
  }
  for (auto& patch : f_patch_liste) {
    patch->setEchantillonnage(f_n, f_ns, f_nt);
    if (pied != nullptr) {
      patch->drawSurface3(*m, true, pied, &tangentes, &normales, &croises);
    } else {
      patch->drawSurface3(*m, true, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return m;
}

std::unique_ptr<t_3dFilaire> t_surface_coons::construireMaillageProfils() {
  auto m = std::make_unique<t_3dFilaire>();
  const t_definition_surface_coons& def = GetDefinition_coons();
  ajouterProfilsHorizontaux(*m, def, 100);
  for (int j = 0; j < def.nbProfile_verticaux(); ++j) ajouterLigne(*m, echantillonner(def.GetProfile_vertical(j), 100));
  return m;
}

std::unique_ptr<t_3dFilaire> t_surface_coons::construireMaillageNormales() {
  auto m = std::make_unique<t_3dFilaire>();
  const t_definition_surface_coons& def = GetDefinition_coons();
  if (nbPatchs() > 0) {
    int debut = 0;
    const t_liste_reels& rep = GetrepartitionHorizontaleReg();
    for (int k = 0; k < rep.Count(); ++k) {
      t_liste_vect3 normalesLigne;
      const auto ligne = polygoneIsoT(50, debut, &normalesLigne, rep.GET_element(k));
      t_polygone_3d deplacee;
      for (int i = 0; i < ligne->Count(); ++i) {
        // The line is lifted by a third of the normal so that it stands clear of the surface.
        deplacee.ajouter(somme3d((*ligne)[i], multScalaire3d(normalesLigne[i], 1.0f / 3.0f)));
        // Normals are added in the same order as the nodes of ajouterLigne, so normal i belongs to
        // node i. The profiles, which have no normals, must therefore come after these lines.
        m->Allouer_Normale(normalesLigne[i]);
      }
      ajouterLigne(*m, deplacee);
    }
  }
  ajouterProfilsHorizontaux(*m, def, 50);
  t_ensemble_a_dessiner parties = m->ensemble_a_dessiner();
  parties.inclure(t_partieDessin::DNORMALE);
  m->set_ensemble_a_dessiner(parties);
  return m;
}

// ===========================================================================
// Vertical lines

t_elt3d_complexe* t_surface_coons::get_maillageVerticales() {
  if (!f_maillageVerticales_is_Ok) construireMaillageVerticales();
  return f_maillageVerticales.get();
}

void t_surface_coons::construireMaillageVerticales() {
  if (!f_surface_basic_for_display_is_OK) construirePatchs();
  if (f_ptr_repartition == nullptr) {
    // The flag is left down, so a later call tries again once positions have been given.
    f_maillageVerticales.reset();
    return;
  }
  f_maillageVerticales_is_Ok = true;
  auto groupe = groupeSurface(creerCoulRGB(255, 255, 255));
  auto m = std::make_unique<t_3dFilaire>();
  const bool amplifier = f_factAmpl > 1.0f;
  int debut = 0;
  for (int k = 0; k < f_ptr_repartition->Count() && nbPatchs() > 0; ++k) {
    t_liste_vect3 normales;
    const auto iso = polygoneIsoT(150, debut, amplifier ? &normales : nullptr, f_ptr_repartition->GET_element(k));
    t_polygone_3d points;
    if (f_WithVolume && iso->Count() >= 2) {
      // Resamples the line at equal arc lengths into 102 points: the first, 100 inner ones and the
      // last. Equal counts let consecutive lines be joined by facets point to point. For L = 10.1
      // the spacing is 0.1.
      std::vector<float> cumul{0.0f};
      for (int i = 1; i < iso->Count(); ++i) cumul.push_back(cumul.back() + distance3d((*iso)[i - 1], (*iso)[i]));
      const float L = cumul.back();
      points.ajouter((*iso)[0]);
      // Not reset inside the loop: the target lengths only grow, so one pass over the segments
      // serves all the points.
      std::size_t seg = 1;
      for (int i = 0; i < 100; ++i) {
        const float l = static_cast<float>(i + 1) * L / 101.0f;
        while (seg + 1 < cumul.size() && cumul[seg] < l) ++seg;
        const float longueur = cumul[seg] - cumul[seg - 1];
        // A segment without length would divide by zero; its start point is used instead.
        const float f = longueur > 0.0f ? (l - cumul[seg - 1]) / longueur : 0.0f;
        const t_vect3& A = (*iso)[static_cast<int>(seg) - 1];
        points.ajouter(somme3d(A, multScalaire3d(difference3d(A, (*iso)[static_cast<int>(seg)]), f)));
      }
      points.ajouter((*iso)[iso->Count() - 1]);
    } else {
      points = *iso;
    }
    if (amplifier && points.Count() >= 2) {
      // The chord is fixed before the loop, as the loop overwrites the points, ends included.
      const t_vect3 A = points[0];
      const t_vect3 D = difference3d(A, points[points.Count() - 1]);
      for (int i = 0; i < points.Count() && i < normales.Count(); ++i) {
        const t_vect3 P = points[i];
        const float e = distance3d(P, projectionPointDroite3d(P, A, D));
        // Exaggerates the depth in proportion to the distance from the chord: a factor of 1.5 and
        // a distance of 0.2 move the point by 0.1. Points on the chord, such as the two ends, do
        // not move.
        points.SET_element(i, somme3d(P, multScalaire3d(normales[i], (f_factAmpl - 1.0f) * e)));
      }
    }
    ajouterLigne(*m, points);
    const int derniere = m->get_Mailles().Count() - 1;
    // The first line has no predecessor to be joined to.
    if (f_WithVolume && k > 0) m->faireFacettes_entreMailles(derniere - 1, derniere);
  }
  m->set_couleur(groupe->couleur());
  groupe->ajouter_element(std::move(m));
  f_maillageVerticales = std::move(groupe);
}
