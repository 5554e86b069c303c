// The abstract mould surface: slots, life cycle, links between patches,
// line intersections, projections and the local normal. Walks and overlap
// lines are in UnitInterfaceSurfaceRecouvrement.cpp, slices in
// UnitInterfaceSurfaceTranches.cpp.
#include "surface/patch/UnitInterfaceSurface.h"

#include "surface/patch/IndexTriangles.h"

#include "geometry/vectors/VectorMath.h"
#include "scene/elements/kv_Elements_3D.h"
#include "surface/ports/InterfaceVoile.h"
#include "surface/triangles/VecteursDouble.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

using vd::V3;

namespace {

[[noreturn]] void abstraite(const char* p_operation) {
  throw EOperationAbstraite(std::string("t_surface_trov: this surface kind does not provide ") + p_operation);
}

const t_vect3 kEchec{-1.0f, -1.0f, -1.0f};

// The line passes farther from the triangle than its patch reaches: its
// rows or columns, whichever are more, times the triangle's longest edge.
bool horsDeSonPatch(const t_triangleSurface& t, const t_patch& p, const t_vect3& A, const t_vect3& u) {
  double arete = 0;
  for (const t_vect3& e : t.edges) arete = std::max(arete, vd::norm2(vd::d3(e)));
  const double etendue = std::max(p.tailleMaillageForS(), p.tailleMaillageForT());
  return vd::distanceDroiteCarre(vd::d3(t.centreGravite), vd::d3(A), vd::d3(u)) > etendue * etendue * arete;
}

// The same patch or one of the eight around it in the rows of patches.
bool patchsVoisins(int a, int b, int p_parLigne) {
  if (p_parLigne <= 0) return a == b;
  return std::abs(a / p_parLigne - b / p_parLigne) <= 1 && std::abs(a % p_parLigne - b % p_parLigne) <= 1;
}

// distance3dCarre(P, A) < seuil, its extended precision asked only where
// double precision cannot tell.
bool dansLeSeuil(const t_vect3& P, const t_vect3& A, float p_seuil) {
  const double d2 = vd::norm2(vd::d3(P) - vd::d3(A));
  if (!std::isnan(d2)) {
    if (d2 < 0.999999 * p_seuil) return true;
    if (d2 > 1.000001 * p_seuil) return false;
  }
  return distance3dCarre(P, A) < p_seuil;
}

}  // namespace

t_surface_trov::t_surface_trov() = default;

t_surface_trov::~t_surface_trov() = default;

// ---------------------------------------------------------------------------
// Slots

void t_surface_trov::copie(const t_surface_trov&) { abstraite("copie"); }
const t_polygone_3d& t_surface_trov::GetContour3D() { abstraite("GetContour3D"); }
t_liste_indice& t_surface_trov::Getindices_coins() { abstraite("Getindices_coins"); }
t_elt3d_complexe* t_surface_trov::GetMaillage_skelette() { abstraite("GetMaillage_skelette"); }
t_elt3d_complexe* t_surface_trov::GetMaillage3D() { abstraite("GetMaillage3D"); }

void t_surface_trov::construireSurface() {
  // The patch meshes are about to be made again.
  f_currentTriangle = nullptr;
  t_interfaceVoile* voile = f_definition_surface != nullptr ? f_definition_surface->parent() : nullptr;
  f_seuilDistanceCarre = voile != nullptr ? distance3dCarre(voile->amure(), voile->ecoute()) / 10000.0f : 1.0f;
}

t_elt3d_complexe* t_surface_trov::get_maillageVerticales() { abstraite("get_maillageVerticales"); }
t_vect3 t_surface_trov::Coord3D(int, float, float) { abstraite("Coord3D"); }
bool t_surface_trov::intersection(const t_vect3&, const t_vect3&, t_bicubicSurfPoint&) { abstraite("intersection"); }

std::unique_ptr<t_polygone_3d_bicubic_surf> t_surface_trov::intersectionContourPlan(const t_vect3&, const t_vect3&,
                                                                                   const t_vect3&) {
  abstraite("intersectionContourPlan");
}

t_vect3 t_surface_trov::point_aCondition_perpGu(const t_bicubicSurfPoint&, float) {
  abstraite("point_aCondition_perpGu");
}
t_vect3 t_surface_trov::Surf_Pt_Guindant_a(float, float&, int&) { abstraite("Surf_Pt_Guindant_a"); }
t_bicubicSurfPoint t_surface_trov::Surf_Pt_Guindant_a(float) { abstraite("Surf_Pt_Guindant_a"); }
t_vect3 t_surface_trov::calculNormale(int, float, float) { abstraite("calculNormale"); }
t_vect3 t_surface_trov::cote_z(float, float, bool&) { abstraite("cote_z"); }
void t_surface_trov::ExportSurfaceTriangle(const std::string&) {}
void t_surface_trov::ExportSurfaceTriangle2(const std::string&) {}
void t_surface_trov::remplir_Poly3D_avec_contour_sans_guindant(t_polygone_3d&) {
  abstraite("remplir_Poly3D_avec_contour_sans_guindant");
}
void t_surface_trov::FillListPointSurface(int&, int&, t_liste_vect3&, bool) { abstraite("FillListPointSurface"); }

// ---------------------------------------------------------------------------
// Patches

t_patch& t_surface_trov::GetPatch(int p_index) const {
  if (p_index < 0 || p_index >= nbPatchs()) {
    throw std::out_of_range("t_surface_trov::GetPatch: patch " + std::to_string(p_index) + " of " +
                            std::to_string(nbPatchs()));
  }
  return *f_patch_liste[static_cast<std::size_t>(p_index)];
}

void t_surface_trov::relierPatchsVoisins() {
  if (f_patch_liste.empty()) return;
  const int nH = f_nbPatchHorizontaux;
  if (nH < 1) throw std::logic_error("t_surface_trov::relierPatchsVoisins: the number of patches in a row is not set");
  const int nbLignes = static_cast<int>(troncatureTolerante(static_cast<double>(nbPatchs()) / nH));
  auto impair = [](t_patch& p, int r, int c) {
    return &p.triangles()[static_cast<std::size_t>(2 * (r * (p.tailleMaillageForT() - 1) + c) + 1)];
  };
  auto pair = [](t_patch& p, int r, int c) {
    return &p.triangles()[static_cast<std::size_t>(2 * (r * (p.tailleMaillageForT() - 1) + c))];
  };
  auto verifier = [](bool p_ok, int a, int b) {
    if (!p_ok) {
      throw std::logic_error("t_surface_trov::relierPatchsVoisins: patches " + std::to_string(a) + " and " +
                             std::to_string(b) + " do not share the grid points of their border");
    }
  };
  for (int ligne = 0; ligne < nbLignes; ++ligne) {
    for (int j = 0; j + 1 < nH; ++j) {
      const int iL = ligne * nH + j;
      t_patch& L = *f_patch_liste[static_cast<std::size_t>(iL)];
      t_patch& R = *f_patch_liste[static_cast<std::size_t>(iL + 1)];
      if (L.triangles().empty() && R.triangles().empty()) continue;
      verifier(L.tailleMaillageForS() == R.tailleMaillageForS() && !L.triangles().empty() && !R.triangles().empty(),
               iL, iL + 1);
      for (int r = 0; r + 2 <= L.tailleMaillageForS(); ++r) {
        t_triangleSurface* a = impair(L, r, L.tailleMaillageForT() - 2);
        t_triangleSurface* b = pair(R, r, 0);
        a->neighbours[0] = b;
        b->neighbours[0] = a;
      }
    }
  }
  for (int ligne = 0; ligne + 1 < nbLignes; ++ligne) {
    for (int j = 0; j < nH; ++j) {
      const int iB = ligne * nH + j;
      t_patch& B = *f_patch_liste[static_cast<std::size_t>(iB)];
      t_patch& U = *f_patch_liste[static_cast<std::size_t>(iB + nH)];
      if (B.triangles().empty() && U.triangles().empty()) continue;
      verifier(B.tailleMaillageForT() == U.tailleMaillageForT() && !B.triangles().empty() && !U.triangles().empty(),
               iB, iB + nH);
      for (int c = 0; c + 2 <= B.tailleMaillageForT(); ++c) {
        t_triangleSurface* a = impair(B, B.tailleMaillageForS() - 2, c);
        t_triangleSurface* b = pair(U, 0, c);
        a->neighbours[2] = b;
        b->neighbours[2] = a;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Line intersections

bool t_surface_trov::GetIntersectionLaPlusProche(const t_vect3& p_point, const t_vect3& p_vect, t_vect3& p_point_res,
                                                 ptr_triangleSurface& p_ptr_triangleSurface,
                                                 float p_seuilDistanceCarre) {
  return rechercherIntersection(p_point, p_vect, p_point_res, p_ptr_triangleSurface, &p_seuilDistanceCarre);
}

bool t_surface_trov::intersection(const t_vect3& p_point, const t_vect3& p_vect, t_vect3& p_point_res,
                                  ptr_triangleSurface& p_ptr_triangleSurface, bool /*p_debug*/) {
  return rechercherIntersection(p_point, p_vect, p_point_res, p_ptr_triangleSurface, nullptr);
}

t_patch* t_surface_trov::patchLePlusProche(const t_vect3& A, const t_vect3& u, const float* p_seuil) {
  // Each patch's probe: the first corner of its middle triangle, kept
  // while the patch keeps its mesh (not a number for a patch without one,
  // which no comparison then picks).
  const int n = nbPatchs();
  bool aJour = f_sondes.size() == static_cast<std::size_t>(n);
  for (int i = 0; aJour && i < n; ++i) aJour = f_sondes[static_cast<std::size_t>(i)].generation == f_patch_liste[static_cast<std::size_t>(i)]->generation();
  if (!aJour) {
    f_sondes.clear();
    for (const auto& p : f_patch_liste) {
      const std::vector<t_triangleSurface>& t = p->triangles();
      const float nan = std::numeric_limits<float>::quiet_NaN();
      f_sondes.push_back({p->generation(), t.empty() ? t_vect3{nan, nan, nan} : *t[t.size() / 2].vertex[0]});
    }
  }
  // As ImAmTheNearestOfLineAndPoint and ImAmTheNearestOfLine judge the
  // probes, both rounds in one pass: the nearest the line among the probes
  // within the threshold of A, else the nearest the line of all; the first
  // on ties.
  const V3 Ad = vd::d3(A), ud = vd::d3(u);
  int dansSeuil = -1;
  int toutes = -1;
  float D1 = 1e10f;
  float D2 = 1e10f;
  f_debug.nbPatchParcoursus += (p_seuil != nullptr ? 2 : 1) * n;
  for (int i = 0; i < n; ++i) {
    const t_vect3& coin = f_sondes[static_cast<std::size_t>(i)].coin;
    const auto dd = static_cast<float>(vd::distanceDroiteCarre(vd::d3(coin), Ad, ud));
    if (p_seuil != nullptr && dd < D1 && dansLeSeuil(coin, A, *p_seuil)) {
      D1 = dd;
      dansSeuil = i;
    }
    if (dd < D2) {
      D2 = dd;
      toutes = i;
    }
  }
  const int meilleur = dansSeuil >= 0 ? dansSeuil : toutes;
  if (meilleur < 0) return nullptr;
  return f_patch_liste[static_cast<std::size_t>(meilleur)].get();
}

const t_indexTriangles& t_surface_trov::indexTriangles() {
  if (!f_indexTriangles || !f_indexTriangles->aJour(f_patch_liste)) {
    f_indexTriangles = std::make_unique<t_indexTriangles>(f_patch_liste);
  }
  return *f_indexTriangles;
}

ptr_triangleSurface t_surface_trov::triangleLePlusProcheDuPoint(const t_vect3& p_point, float p_seuilDistanceCarre) {
  if (!fini(p_point) || !(p_seuilDistanceCarre >= 0)) return nullptr;
  thread_local std::vector<t_indexTriangles::t_entree> candidats;
  indexTriangles().chercherBoite(p_point, std::sqrt(p_seuilDistanceCarre), candidats);
  std::sort(candidats.begin(), candidats.end(), [](const auto& a, const auto& b) {
    return a.patch != b.patch ? a.patch < b.patch : a.triangle < b.triangle;
  });
  ptr_triangleSurface meilleur = nullptr;
  double distance = static_cast<double>(p_seuilDistanceCarre);
  for (const auto& c : candidats) {
    t_triangleSurface& t = f_patch_liste[static_cast<std::size_t>(c.patch)]->triangles()[static_cast<std::size_t>(c.triangle)];
    if (t.normal == t_vect3{0, 0, 0}) continue;
    const double d = distanceCarrePointTriangle(t, p_point);
    if (d < distance || (meilleur == nullptr && d <= distance)) {
      distance = d;
      meilleur = &t;
    }
  }
  return meilleur;
}

bool t_surface_trov::rechercheExhaustive(const t_vect3& A, const t_vect3& u, const float* p_seuil, t_vect3& p_point,
                                         ptr_triangleSurface& p_triangle) {
  const int n = nbPatchs();
  std::vector<int> ordre(static_cast<std::size_t>(n));
  std::iota(ordre.begin(), ordre.end(), 0);
  if (p_seuil != nullptr) {
    std::vector<float> cles(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) cles[i] = f_patch_liste[static_cast<std::size_t>(i)]->distanceCarreAuCentre(A);
    std::stable_sort(ordre.begin(), ordre.end(), [&](int a, int b) { return cles[a] < cles[b]; });
  }
  std::vector<int> rang(static_cast<std::size_t>(n));
  for (int r = 0; r < n; ++r) rang[static_cast<std::size_t>(ordre[static_cast<std::size_t>(r)])] = r;

  // The triangles whose boxes the line meets; of those it crosses, the
  // first in that patch order and, within a patch, in list order: the one
  // a test of every triangle in that order would find.
  thread_local std::vector<t_indexTriangles::t_entree> candidats;
  indexTriangles().chercherLigne(A, u, candidats);
  std::sort(candidats.begin(), candidats.end(), [&](const auto& a, const auto& b) {
    const int ra = rang[static_cast<std::size_t>(a.patch)], rb = rang[static_cast<std::size_t>(b.patch)];
    return ra != rb ? ra < rb : a.triangle < b.triangle;
  });
  for (const auto& c : candidats) {
    t_patch& patch = *f_patch_liste[static_cast<std::size_t>(c.patch)];
    t_triangleSurface& t = patch.triangles()[static_cast<std::size_t>(c.triangle)];
    t_vect3 point;
    if (!intersectionDroiteTriangle(A, u, *t.vertex[0], point, *t.vertex[2], *t.vertex[1])) continue;
    // Each patch searched before it ends on its last triangle, this one
    // on the hit, as a search of every triangle leaves them.
    for (int r = 0; r < rang[static_cast<std::size_t>(c.patch)]; ++r) {
      t_patch& avant = *f_patch_liste[static_cast<std::size_t>(ordre[static_cast<std::size_t>(r)])];
      if (!avant.triangles().empty()) avant.setCurrentTriangle(&avant.triangles().back());
    }
    patch.setCurrentTriangle(&t);
    p_point = point;
    p_triangle = &t;
    return true;
  }
  for (const auto& p : f_patch_liste) {
    if (!p->triangles().empty()) p->setCurrentTriangle(&p->triangles().back());
  }
  return false;
}

ptr_triangleSurface t_surface_trov::triangleAreteLaPlusProche(const t_vect3& A, const t_vect3& u, float& p_distance) {
  ptr_triangleSurface proche = nullptr;
  const t_indexTriangles& index = indexTriangles();
  // Boxes widened round the line until they hold the nearest edge with
  // room to spare (the rounding of a distance is far below it), or every
  // triangle: no edge outside them comes as near. The search of every
  // patch in turn may take an edge left out on its way, but a nearer one
  // always takes its place after.
  thread_local std::vector<t_indexTriangles::t_entree> candidats;
  const double diagonale = index.diagonale();
  const double arrondi = 1e-6 * (1 + diagonale);
  // The edges within `marge` of the line, with room for rounding.
  const auto surDans = [&](double marge) { return marge * (1 - 1e-4) - arrondi; };
  double marge = 1e-3 * diagonale;
  bool pres = false;
  for (int tour = 0; tour < 80 && !pres; ++tour, marge *= 2) {
    index.chercherPresDeLigne(A, u, marge, candidats);
    if (candidats.size() == index.nombre()) break;
    float meilleurCarre = std::numeric_limits<float>::infinity();
    float distance = 0.0f;
    ptr_triangleSurface t = nullptr;
    for (const auto& c : candidats) {
      approcherAretes(f_patch_liste[static_cast<std::size_t>(c.patch)]->triangles()[static_cast<std::size_t>(c.triangle)],
                      A, u, meilleurCarre, distance, t);
    }
    if (p_distance <= surDans(marge)) {
      pres = true;
    } else if (t != nullptr && distance <= surDans(marge)) {
      pres = true;
      // Only the triangles as near as that edge, and a little more.
      const double juste = (distance * (1 + 1e-5) + 2 * arrondi) / (1 - 1e-4);
      if (juste < marge) index.chercherPresDeLigne(A, u, juste, candidats);
    }
  }
  if (!pres) {
    for (const auto& p : f_patch_liste) p->findNearestTriangle(A, u, p_distance, proche);
    return proche;
  }
  std::sort(candidats.begin(), candidats.end(), [](const auto& a, const auto& b) {
    return a.patch != b.patch ? a.patch < b.patch : a.triangle < b.triangle;
  });
  float meilleurCarre = 0.0f;
  for (std::size_t k = 0; k < candidats.size(); ++k) {
    const auto& c = candidats[k];
    // Each patch starts from the distance the ones before it left.
    if (k == 0 || c.patch != candidats[k - 1].patch) meilleurCarre = p_distance * p_distance;
    approcherAretes(f_patch_liste[static_cast<std::size_t>(c.patch)]->triangles()[static_cast<std::size_t>(c.triangle)], A,
                    u, meilleurCarre, p_distance, proche);
  }
  return proche;
}

bool t_surface_trov::rechercherIntersection(const t_vect3& A, const t_vect3& u, t_vect3& p_point_res,
                                            ptr_triangleSurface& p_ptr_triangleSurface, const float* p_seuil) {
  if (!f_surface_is_OK) construireSurface();
  ++f_debug.nbIntersectionAppele;
  ++f_debug.nbIterationMethodPCC;
  const int n = nbPatchs();
  t_vect3 point;
  ptr_triangleSurface trouve = nullptr;
  bool erreur = true;

  // A walk from a triangle, carried by a patch: any can carry it, as it
  // follows the links across patches.
  const auto marcher = [&](t_patch& marcheur, ptr_triangleSurface depart) {
    int iterations = 0;
    trouve = depart;
    point = marcheur.intersectWithLine2(A, u, 0, erreur, iterations, trouve);
    f_debug.nbIterationTriangle += iterations;
  };
  // From the cache, unless the line passes beyond its patch and the
  // patch nearest the line lies farther than the next one: a walk would
  // spend its steps getting there. When that walk misses, or without one,
  // from the middle of the nearest patch.
  ptr_triangleSurface depuisCache = n > 0 ? f_currentTriangle : nullptr;
  t_patch* proche = nullptr;
  bool procheCherche = false;
  const auto patchDe = [&](ptr_triangleSurface t) -> t_patch& {
    const int id = t->idPatch;
    return id >= 0 && id < n ? *f_patch_liste[static_cast<std::size_t>(id)] : *f_patch_liste.front();
  };
  if (depuisCache != nullptr && horsDeSonPatch(*depuisCache, patchDe(depuisCache), A, u)) {
    proche = patchLePlusProche(A, u, p_seuil);
    procheCherche = true;
    if (proche != nullptr && !patchsVoisins(patchDe(depuisCache).id(), proche->id(), f_nbPatchHorizontaux)) {
      depuisCache = nullptr;
    }
  }
  if (depuisCache != nullptr) marcher(patchDe(depuisCache), depuisCache);
  if (erreur && n > 0) {
    if (!procheCherche) proche = patchLePlusProche(A, u, p_seuil);
    if (proche != nullptr) {
      // Its probe: the middle triangle.
      const ptr_triangleSurface depart = &proche->triangles()[proche->triangles().size() / 2];
      proche->setCurrentTriangle(depart);
      if (depart != depuisCache) marcher(*proche, depart);
    }
  }

  // Every triangle, patch by patch: all of them, the nearest to A first in
  // the nearest search.
  if (erreur && n > 0) {
    --f_debug.nbIterationMethodPCC;
    ++f_debug.nbIterationRechercheBrutale;
    erreur = !rechercheExhaustive(A, u, p_seuil, point, trouve);
  }

  // The plane of the triangle with an edge nearest the line.
  if (erreur) {
    float distance = 1e11f;
    const ptr_triangleSurface proche = triangleAreteLaPlusProche(A, u, distance);
    if (proche != nullptr) {
      const V3 nrm = vd::d3(proche->normal), ud = vd::d3(u), Ad = vd::d3(A);
      const double nu = vd::dot(nrm, ud);
      if (nu != 0) {
        const double tau = -(vd::dot(nrm, Ad) - vd::dot(nrm, vd::d3(proche->centreGravite))) / nu;
        point = vd::f3(Ad + tau * ud);
        if (fini(point)) {
          erreur = false;
          trouve = proche;
        }
      }
    }
  }

  if (erreur) {
    p_point_res = kEchec;
    p_ptr_triangleSurface = nullptr;
    f_currentTriangle = nullptr;
    return false;
  }
  p_point_res = point;
  p_ptr_triangleSurface = trouve;
  f_currentTriangle = trouve;
  return true;
}

// ---------------------------------------------------------------------------
// Projections

void t_surface_trov::construireSiNecessaire() {
  if (f_surface_is_OK) return;
  construireSurface();
  f_surface_is_OK = true;
}

t_vect3 t_surface_trov::Point_Surface(const t_vect3& p_point3D, const t_vect3& p_vecteur, bool& pv_out) {
  ptr_triangleSurface t = nullptr;
  return Point_Surface(p_point3D, p_vecteur, pv_out, t);
}

t_vect3 t_surface_trov::Point_Surface(const t_vect3& p_point3D, const t_vect3& p_vecteur, bool& pv_out,
                                      ptr_triangleSurface& p_ptr_triangleSurface) {
  construireSiNecessaire();
  t_vect3 resultat;
  pv_out = !intersection(p_point3D, p_vecteur, resultat, p_ptr_triangleSurface);
  return resultat;
}

t_vect3 t_surface_trov::Point_SurfaceLePlusProche(const t_vect3& p_point3D, const t_vect3& p_vecteur, bool& pv_out,
                                                  float p_seuilDistanceCarre) {
  ptr_triangleSurface t = nullptr;
  return Point_SurfaceLePlusProche(p_point3D, p_vecteur, pv_out, p_seuilDistanceCarre, t);
}

t_vect3 t_surface_trov::Point_SurfaceLePlusProche(const t_vect3& p_point3D, const t_vect3& p_vecteur, bool& pv_out,
                                                  float p_seuilDistanceCarre,
                                                  ptr_triangleSurface& p_ptr_triangleSurface) {
  construireSiNecessaire();
  t_vect3 resultat;
  pv_out = !GetIntersectionLaPlusProche(p_point3D, p_vecteur, resultat, p_ptr_triangleSurface, p_seuilDistanceCarre);
  return resultat;
}

std::unique_ptr<t_polygone_3d> t_surface_trov::Point_Surface_avec_recouvrement(const t_polygone_3d& p_polygoneSupport,
                                                                               const t_vect3& p_dir, float p_recou,
                                                                               bool p_recouADroite) {
  std::vector<t_bicubicSurfPoint> points;
  for (const t_vect3& P : p_polygoneSupport) {
    t_bicubicSurfPoint sp;
    if (intersection(P, p_dir, sp)) points.push_back(sp);
  }
  auto resultat = std::make_unique<t_polygone_3d>();
  const int n = static_cast<int>(points.size());
  if (n < 2) return resultat;
  for (int i = 0; i < n; ++i) {
    const V3 N = vd::d3(calculNormale(points[i].indice, points[i].s, points[i].t));
    const int a = i == 0 ? 0 : (i == n - 1 ? n - 2 : i - 1);
    const int b = i == 0 ? 1 : (i == n - 1 ? n - 1 : i + 1);
    const V3 T = vd::d3(points[b].coord) - vd::d3(points[a].coord);
    V3 O = static_cast<double>(p_recou) * vd::unit(vd::cross(T, N));
    if (!p_recouADroite) O = -1.0 * O;
    resultat->ajouter(vd::f3(vd::d3(points[i].coord) + O));
  }
  return resultat;
}

t_vect3 t_surface_trov::CalculNormaleLocaleApprox(const t_vect3& p_pointProcheSurface) {
  construireSiNecessaire();
  // A line along x lies in, or runs beside, a surface that is itself along
  // x near the point (a flat mould in z = 0): the triangle nearest the
  // point answers first, and the line is left for points off the surface.
  if (ptr_triangleSurface proche = triangleLePlusProcheDuPoint(p_pointProcheSurface, f_seuilDistanceCarre)) {
    const int id = proche->idPatch;
    if (id >= 0 && id < nbPatchs()) f_patch_liste[static_cast<std::size_t>(id)]->setCurrentTriangle(proche);
    f_currentTriangle = proche;
    return proche->normal;
  }
  bool dehors = true;
  ptr_triangleSurface t = nullptr;
  Point_SurfaceLePlusProche(p_pointProcheSurface, {1, 0, 0}, dehors, f_seuilDistanceCarre, t);
  if (dehors || t == nullptr) return {1, 0, 0};
  return t->normal;
}

// ---------------------------------------------------------------------------
// Vertical lines

void t_surface_trov::SetProprietesVerticales(const t_liste_reels* p_repartition, float p_factAmpl, bool p_volume) {
  f_ptr_repartition = p_repartition;
  f_factAmpl = p_factAmpl;
  f_WithVolume = p_volume;
  f_maillageVerticales_is_Ok = false;
}

void t_surface_trov::GetProprietesVerticales(const t_liste_reels*& p_repartition, float& p_factAmpl,
                                             bool& p_volume) const {
  p_repartition = f_ptr_repartition;
  p_factAmpl = f_factAmpl;
  p_volume = f_WithVolume;
}
