// The patch's distance mesh against the flat panels and its displays.
#include "surface/patch/UnitInterfaceSurface.h"

#include "geometry/vectors/VectorMath.h"
#include "scene/elements/kv_Elements_3D.h"
#include "surface/triangles/VecteursDouble.h"

#include <algorithm>
#include <cmath>
#include <string>

using vd::V3;

namespace {

// The fourth component is 0 for a miss, against 0.7 for a hit, which sets the two apart beyond the
// colour itself.
const t_coul4 kCouleurManque{1.0f, 1.0f, 1.0f, 0.0f};
const t_coul4 kSpeculaireEmission{0.0f, 0.0f, 0.0f, 0.7f};

// Blue at distance 0 to red at p_distMax and beyond.
t_coul4 couleurDistance(float p_distance, float p_distMax) {
  // The cap keeps v at 1 or less. A distance of 3 on a scale of 10 gives v = 0.3, so red 0.3 and
  // blue 0.7. p_distMax must be above 0, which verifierDistMax has checked by then.
  const float v = std::min(p_distance, p_distMax) / p_distMax;
  return {v, 0.0f, 1.0f - v, 0.7f};
}

void verifierDistMax(float p_distMax) {
  // Written as a negated test so that NaN fails as well. Infinity would pass it, hence the second
  // test.
  if (!(p_distMax > 0) || !std::isfinite(p_distMax)) {
    throw std::invalid_argument("t_patch::getMaillageIntersections: the colour scale needs a positive distance (given " +
                                std::to_string(p_distMax) + ")");
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Distance mesh

t_3dFilaire* t_patch::getMaillageIntersections(t_elt3d_complexe& p_element3dComplex, t_3dFilaire*& p_3dfilaireOut,
                                               float p_distMax, bool p_toutReconstruire) {
  // Checked before anything is touched, so a bad scale leaves the existing mesh and its colours as
  // they were.
  verifierDistMax(p_distMax);
  if (!f_3dFilaireMaillageIntersections || p_toutReconstruire) {
    construireMaillageIntersections(p_element3dComplex, p_3dfilaireOut, p_distMax);
  } else {
    // Only the scale is applied again, to the stored distances. Nothing is cast, and
    // p_3dfilaireOut keeps the value the caller gave it. A change in the panels shows only with
    // p_toutReconstruire.
    recolorerMaillageIntersections(p_distMax);
  }
  return f_3dFilaireMaillageIntersections.get();
}

// Lays the patch's vertices as polylines, makes facets between neighbouring ones, and casts from
// each facet's centre along its normal onto the given element. The distance is stored under the
// facet's index for later recolouring.
void t_patch::construireMaillageIntersections(t_elt3d_complexe& p_element3dComplex, t_3dFilaire*& p_3dfilaireOut,
                                              float p_distMax) {
  f_distancesTriangle.vider();
  auto m = std::make_unique<t_3dFilaire>();
  m->SetMatiere(0.2f, 0.2f, 0.8f, 0.5f, 0.2f, 0.2f, 0.8f, 0.5f, 0.8f, 0.8f, 0.2f, 0.8f, 0.0f, 0.0f, 0.0f, 0.0f);
  m->set_identificateur("Maillage Diff Moule Panneaux");
  m->set_genre("");
  t_mat44 identite;
  for (int i = 0; i < 4; ++i) identite[i][i] = 1.0f;
  m->set_position(identite);
  m->set_centre_local({});
  // Stored before it is filled, so a patch without vertices still yields an empty mesh rather than
  // null. The mesh of an earlier build is destroyed here, and pointers to it end with it.
  f_3dFilaireMaillageIntersections = std::move(m);
  t_3dFilaire& maillage = *f_3dFilaireMaillageIntersections;
  if (f_vertex.empty()) return;

  const int C = f_tailleMaillageForT;
  // The overlap on each side is cut from the range of rows and columns. With 10 columns and an
  // overlap of 1 on both sides, columns 1 to 8 remain and nc is 8.
  const int c0 = f_infoRecouvrementGauche.appliquer_recouvrement;
  const int c1 = C - 1 - f_infoRecouvrementDroite.appliquer_recouvrement;
  const int r0 = f_infoRecouvrementBas.appliquer_recouvrement;
  const int r1 = f_tailleMaillageForS - 1 - f_infoRecouvrementHaut.appliquer_recouvrement;
  const int nc = c1 - c0 + 1;
  const int nr = r1 - r0 + 1;
  t_liste_vect3& noeuds = maillage.get_Noeuds();
  const t_Mat_entiers& facettes = maillage.get_facettes();
  const t_liste_vect3& normales = maillage.get_Normales();
  // The last row and the last column are laid twice, as the facets between
  // rows need one polyline more than there are rows.
  for (int k = 0; k <= nr; ++k) {
    // With 8 rows kept, k runs from 0 to 8 and the last two polylines both take row r1. The
    // columns are held at c1 in the same way.
    const int ligne = std::min(r0 + k, r1);
    std::vector<std::int32_t> indices;
    for (int i = 0; i <= nc; ++i) {
      indices.push_back(noeuds.Count());
      maillage.Allouer_Noeud(f_vertex[static_cast<std::size_t>(ligne * C + std::min(c0 + i, c1))]);
    }
    const int maille = maillage.Allouer_maille(indices);
    if (k == 0) continue;
    // Facets from this index on are those the next call adds, so each facet is measured and
    // coloured once.
    const int premiere = facettes.Count();
    maillage.faireFacettes_entreMailles(maille - 1, maille);
    for (int f = premiere; f < facettes.Count(); ++f) {
      const t_liste_entiers& facette = facettes.GET_liste(f);
      // Entries 1, 3 and 5 of a facet index its nodes, and entry 0 indexes the normal used for the
      // cast.
      const V3 A = vd::d3(noeuds[facette[1]]), B = vd::d3(noeuds[facette[3]]), Cc = vd::d3(noeuds[facette[5]]);
      const t_vect3 P = vd::f3((1.0 / 3.0) * (A + B + Cc));
      // A facet without area (the repeated row and column) has no normal
      // of its own to cast along: a miss.
      t_vect3 impact;
      // The squared norm of the cross product is compared, so the limit is a norm of 1e-6, or an
      // area of 5e-7. The test stands first, so that no ray is cast for a facet below it.
      const bool touche = vd::norm2(vd::cross(B - A, Cc - A)) >= 1e-12 &&
                          p_element3dComplex.intersection(P, normales[facette[0]], impact, p_3dfilaireOut);
      t_coul4 couleur = kCouleurManque;
      if (touche) {
        const float d = distance3d(impact, P);
        f_distancesTriangle.SET_element(f, d);
        couleur = couleurDistance(d, p_distMax);
      } else {
        // Clears the element left by an earlier hit. After the build the caller sees the outcome
        // of the last facet only.
        p_3dfilaireOut = nullptr;
        // A real distance is never negative, so -1 can mark a miss. Recolouring relies on this
        // through its test d >= 0.
        f_distancesTriangle.SET_element(f, -1.0f);
      }
      maillage.ListeCoulAmbiantesFacettes().mettre_couleur(f, couleur);
      maillage.ListeCoulDiffusesFacettes().mettre_couleur(f, couleur);
      // The same for hits and misses and independent of the scale, which is why recolouring leaves
      // these two lists alone.
      maillage.ListeCoulSpeculairesFacettes().mettre_couleur(f, kSpeculaireEmission);
      maillage.ListeCoulEmissionsFacettes().mettre_couleur(f, kSpeculaireEmission);
    }
  }
}

void t_patch::recolorerMaillageIntersections(float p_distMax) {
  t_3dFilaire& maillage = *f_3dFilaireMaillageIntersections;
  // Distances and facets share their index, so this holds only as long as the mesh has not changed
  // since it was built.
  for (int i = 0; i < f_distancesTriangle.Count(); ++i) {
    const float d = f_distancesTriangle[i];
    const t_coul4 couleur = d >= 0 ? couleurDistance(d, p_distMax) : kCouleurManque;
    maillage.ListeCoulAmbiantesFacettes().mettre_couleur(i, couleur);
    maillage.ListeCoulDiffusesFacettes().mettre_couleur(i, couleur);
  }
}

// ---------------------------------------------------------------------------
// Displays

void t_patch::drawSurface(t_3dFilaire& p_element3D) const {
  // The steps divide by f_n and by f_ns - 1, so fewer than 1 step or 2 lines would divide by zero
  // or give a negative step.
  if (f_n < 1 || f_ns < 2) {
    throw std::invalid_argument("t_patch::drawSurface: display sampling " + std::to_string(f_n) + " steps, " +
                                std::to_string(f_ns) + " lines (at least 1 and 2)");
  }
  const double pasA = 1.0 / f_n;
  const double pasB = 1.0 / (f_ns - 1);
  // Samples are i * step; the slack keeps n * (1 / n) on the right side of 1.
  constexpr double kJeu = 1e-9;
  // One iso-line: inner samples 0, pasA, ... with the one whose successor
  // reaches 1 taken at 1.
  auto isoLigne = [&](double fixe, bool sFixe) {
    std::vector<std::int32_t> indices;
    for (int i = 0;; ++i) {
      double v = i * pasA;
      // With f_n = 4 the samples are 0, 0.25, 0.5 and 1: at i = 3 the successor reaches 1, so 1
      // takes the place of 0.75.
      const bool dernier = (i + 1) * pasA >= 1 - kJeu;
      if (dernier) v = 1;
      indices.push_back(p_element3D.get_Noeuds().Count());
      p_element3D.Allouer_Noeud(sFixe ? Surface(fixe, v) : Surface(v, fixe));
      if (dernier) break;
    }
    p_element3D.Allouer_maille(indices);
  };
  // With f_ns = 5 the lines lie at 0, 0.25, 0.5, 0.75 and 1. The slack keeps the last one when
  // rounding puts it just above 1, and min brings it back to 1. The second loop does the same for
  // the other parameter.
  for (int i = 0; i * pasB <= 1 + kJeu; ++i) isoLigne(std::min(i * pasB, 1.0), true);
  for (int i = 0; i * pasB <= 1 + kJeu; ++i) isoLigne(std::min(i * pasB, 1.0), false);
}

void t_patch::drawSurface2(t_3dFilaire& p_element3D, bool p_afficherRecouvrement) const {
  const int R = f_tailleMaillageForS, C = f_tailleMaillageForT;
  if (f_vertex.empty()) return;
  const bool sans = !p_afficherRecouvrement;
  // Without the overlap, one row or column is left out on each side that has one.
  const int rDeb = sans && f_infoRecouvrementBas.appliquer_recouvrement ? 1 : 0;
  const int rFin = R - 1 - (sans && f_infoRecouvrementHaut.appliquer_recouvrement ? 1 : 0);
  const int cDeb = sans && f_infoRecouvrementGauche.appliquer_recouvrement ? 1 : 0;
  const int cFin = C - 1 - (sans && f_infoRecouvrementDroite.appliquer_recouvrement ? 1 : 0);
  const int premier = p_element3D.get_Noeuds().Count();
  const int largeur = cFin - cDeb + 1;
  // Valid only while nodes are allocated row by row, as the next loop does. With premier 100, a
  // width of 8 and a range starting at row 1, column 1, the node of row 2, column 3 is 100 + 8 + 2
  // = 110.
  auto indice = [&](int r, int c) { return premier + (r - rDeb) * largeur + (c - cDeb); };
  for (int r = rDeb; r <= rFin; ++r) {
    std::vector<std::int32_t> ligne;
    for (int c = cDeb; c <= cFin; ++c) {
      p_element3D.Allouer_Noeud(f_vertex[static_cast<std::size_t>(r * C + c)]);
      ligne.push_back(indice(r, c));
    }
    p_element3D.Allouer_maille(ligne);
  }
  // The columns reuse the nodes of the rows and allocate none.
  for (int c = cDeb; c <= cFin; ++c) {
    std::vector<std::int32_t> colonne;
    for (int r = rDeb; r <= rFin; ++r) colonne.push_back(indice(r, c));
    p_element3D.Allouer_maille(colonne);
  }
}

// Draws each kept triangle as its own closed outline with three nodes of its own, so neighbours
// share none. Given a foot line, only triangles that triangleAuDessusDe accepts are kept.
void t_patch::drawSurface3(t_3dFilaire& p_element3D, bool p_afficherRecouvrement, const t_polygone_3d* p_polyBordure,
                           const t_polygone_3d* /*p_tangentes*/, const t_polygone_3d* /*p_normales*/,
                           const t_polygone_3d* p_tangentes2) const {
  for (const t_triangleSurface& t : f_triangles) {
    if (!p_afficherRecouvrement && t.isTriangleMarge) continue;
    if (p_polyBordure != nullptr) {
      if (p_tangentes2 == nullptr) {
        throw std::invalid_argument("t_patch::drawSurface3: a foot line without its tangents");
      }
      if (!triangleAuDessusDe(t, *p_polyBordure, *p_tangentes2)) continue;
    }
    const std::int32_t premier = p_element3D.get_Noeuds().Count();
    for (int k = 0; k < 3; ++k) p_element3D.Allouer_Noeud(*t.vertex[k]);
    // Goes round from the last corner to the first and closes on the last. With premier 30 the
    // nodes are 32, 31, 30, 32.
    p_element3D.Allouer_maille({premier + 2, premier + 1, premier, premier + 2});
  }
}
