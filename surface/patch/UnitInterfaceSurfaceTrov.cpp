// The abstract mould surface: slots, life cycle, links between patches,
// line intersections, projections and the local normal. Walks and overlap
// lines are in UnitInterfaceSurfaceRecouvrement.cpp, slices in
// UnitInterfaceSurfaceTranches.cpp.
#include "surface/patch/UnitInterfaceSurface.h"

#include "geometry/vectors/VectorMath.h"
#include "scene/elements/kv_Elements_3D.h"
#include "surface/ports/InterfaceVoile.h"
#include "surface/triangles/VecteursDouble.h"

#include <algorithm>
#include <cmath>
#include <numeric>

using vd::V3;

namespace {

[[noreturn]] void abstraite(const char* p_operation) {
  throw EOperationAbstraite(std::string("t_surface_trov: this surface kind does not provide ") + p_operation);
}

const t_vect3 kEchec{-1.0f, -1.0f, -1.0f};

bool fini(const t_vect3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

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

bool t_surface_trov::rechercherIntersection(const t_vect3& A, const t_vect3& u, t_vect3& p_point_res,
                                            ptr_triangleSurface& p_ptr_triangleSurface, const float* p_seuil) {
  if (!f_surface_is_OK) construireSurface();
  ++f_debug.nbIntersectionAppele;
  ++f_debug.nbIterationMethodPCC;
  const int n = nbPatchs();
  t_vect3 point;
  ptr_triangleSurface trouve = nullptr;
  bool erreur = true;

  // The walk, from the cache or from the middle of the nearest patch.
  t_patch* marcheur = nullptr;
  ptr_triangleSurface depart = nullptr;
  if (f_currentTriangle != nullptr) {
    const int id = f_currentTriangle->idPatch;
    // Any patch can carry the walk: it follows the links across patches.
    if (id >= 0 && id < n) marcheur = f_patch_liste[static_cast<std::size_t>(id)].get();
    else if (n > 0) marcheur = f_patch_liste.front().get();
    depart = f_currentTriangle;
  } else {
    int meilleur = -1;
    float D = 1e10f;
    if (p_seuil != nullptr) {
      for (int i = 0; i < n; ++i) {
        ++f_debug.nbPatchParcoursus;
        if (f_patch_liste[static_cast<std::size_t>(i)]->ImAmTheNearestOfLineAndPoint(A, u, D, *p_seuil)) meilleur = i;
      }
    }
    if (meilleur < 0) {
      D = 1e10f;
      for (int i = 0; i < n; ++i) {
        ++f_debug.nbPatchParcoursus;
        if (f_patch_liste[static_cast<std::size_t>(i)]->ImAmTheNearestOfLine(A, u, D)) meilleur = i;
      }
    }
    if (meilleur >= 0) {
      marcheur = f_patch_liste[static_cast<std::size_t>(meilleur)].get();
      depart = marcheur->currentTriangle();
    }
  }
  if (marcheur != nullptr && depart != nullptr) {
    int iterations = 0;
    trouve = depart;
    point = marcheur->intersectWithLine2(A, u, 0, erreur, iterations, trouve);
    f_debug.nbIterationTriangle += iterations;
  }

  // Every triangle, patch by patch: all of them, the nearest to A first in
  // the nearest search.
  if (erreur && n > 0) {
    --f_debug.nbIterationMethodPCC;
    ++f_debug.nbIterationRechercheBrutale;
    std::vector<int> ordre(static_cast<std::size_t>(n));
    std::iota(ordre.begin(), ordre.end(), 0);
    if (p_seuil != nullptr) {
      std::vector<float> cles(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) cles[i] = f_patch_liste[static_cast<std::size_t>(i)]->distanceCarreAuCentre(A);
      std::stable_sort(ordre.begin(), ordre.end(), [&](int a, int b) { return cles[a] < cles[b]; });
    }
    for (int i : ordre) {
      int iterations = 0;
      point = f_patch_liste[static_cast<std::size_t>(i)]->intersectWithLine2_all(A, u, 0, erreur, iterations, trouve);
      if (!erreur) break;
    }
  }

  // The plane of the triangle with an edge nearest the line.
  if (erreur) {
    float distance = 1e11f;
    ptr_triangleSurface proche = nullptr;
    for (const auto& p : f_patch_liste) p->findNearestTriangle(A, u, distance, proche);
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
