// Principal curvature figures of the mould: the grid of points, the probes
// around each, the scaled figures and their display element.
#include "surface/patch/UnitInterfaceSurface.h"

#include "geometry/text/TextTools.h"
#include "scene/elements/kv_Elements_3D.h"
#include "surface/ports/UnitWorkProgressStatus.h"
#include "surface/triangles/VecteursDouble.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

using vd::V3;

namespace {

// Probes cover half a turn in steps of pi / 36, that is 5 degrees. The backward walk of each probe
// covers the other half, so a figure has 2 * 36 = 72 points.
constexpr int kNbSondes = 36;
constexpr int kNbTranches = 29;
constexpr int kNbFractionsCorde = 51;
// The grid step is the outline's height over this.
constexpr double kDivisionsHauteur = 30;
// The probe length is the luff's length over this.
constexpr double kDivisionsGuindant = 50;

// v turned by a about the unit axis n (right hand).
V3 tourner(const V3& v, const V3& n, double a) {
  const double c = std::cos(a), s = std::sin(a);
  // Rodrigues' formula, which holds only for a unit n. The length of v is kept, and a v
  // perpendicular to n stays perpendicular because the last term is then zero.
  return c * v + s * vd::cross(n, v) + ((1 - c) * vd::dot(n, v)) * n;
}

// Points at the arc lengths D, 2D, 3D, ... along the polyline, at most one
// per segment: a segment that passes the next mark gets a point there and
// the mark moves on by D.
void marquerTranche(const t_polygone_3d& p_tranche, double p_pas, std::vector<V3>& p_grille) {
  double parcouru = 0;
  // The first mark lies one step in, so the start of the slice gets no point. With a step of 2 and
  // two segments of 1.5, the first gives nothing and the second gets a point at (2 - 1.5) / 1.5, a
  // third of its length. The next mark is then 4.
  double marque = p_pas;
  for (int k = 0; k + 1 < p_tranche.Count(); ++k) {
    const V3 A = vd::d3(p_tranche[k]), B = vd::d3(p_tranche[k + 1]);
    const double longueur = vd::norm(B - A);
    if (parcouru + longueur >= marque) {
      p_grille.push_back(A + ((marque - parcouru) / longueur) * (B - A));
      marque += p_pas;
    }
    parcouru += longueur;
  }
}

// The window goes away however the computation ends.
class FenetreProgression {
 public:
  explicit FenetreProgression(int p_nombre) : f_fenetre(creerWorkProgressStatus()), f_nombre(p_nombre) {
    f_fenetre->initialize(0, p_nombre - 1, "Principal curvature computation is in progress. Please wait...");
    f_fenetre->Show();
  }
  ~FenetreProgression() { f_fenetre->Close(); }
  FenetreProgression(const FenetreProgression&) = delete;
  FenetreProgression& operator=(const FenetreProgression&) = delete;

  void avancer(int p_indice) {
    f_fenetre->setPosition(p_indice);
    // The cast keeps the division out of integers, where it would give 0 for each index below the
    // count. Index 50 of 200 shows 25%.
    const double pourcent = static_cast<double>(p_indice) / f_nombre * 100;
    f_fenetre->setTextInfo(entierVersChaine(static_cast<std::int32_t>(std::nearbyint(pourcent))) + "% done");
    f_fenetre->Refresh();
  }

 private:
  std::unique_ptr<t_WorkProgressStatus> f_fenetre;
  int f_nombre;
};

}  // namespace

// First of three cached stages: raw figures, scaled figures, display element. Each stage has its
// own flag and asks the one before it for its input, so asking for the element computes whatever
// is still out of date.
const t_liste_polygone_3d& t_surface_trov::GetcourburePrincipales() {
  if (!f_courbures_principales_is_Ok) calculerCourburesPrincipales();
  return f_courburePrincipales;
}

// Projects each grid point onto the surface, walks a short way forward and back from there in 36
// directions, and turns the bend between the two walks into a closed figure around the point.
void t_surface_trov::calculerCourburesPrincipales() {
  const V3 amure = vd::d3(f_AmMoule), ecoute = vd::d3(f_EcMoule), drisse = vd::d3(f_DrMoule);
  // Normal to the plane through the three corners, used below as the casting direction. Its length
  // is not 1.
  const V3 directionProjection = vd::cross(amure - ecoute, drisse - ecoute);
  f_courburePrincipales.vider();
  f_courburePrincipalesInverses.vider();
  // Set before the work, so that the early return below for an outline without height counts as a
  // finished result with no figures and is not tried again at each call.
  f_courbures_principales_is_Ok = true;
  const double r = vd::norm(amure - drisse) / kDivisionsGuindant;

  // The grid: points along horizontal slices, one grid step apart.
  const t_polygone_3d& contour = GetContour3D();
  t_vect3 bas, haut;
  float yMin = 1e11f, yMax = -1e11f;
  for (int i = 0; i < contour.Count(); ++i) {
    // Two separate tests rather than an else, because the first point has to replace both starting
    // values. An empty outline leaves yMax below yMin, so the step comes out negative and the
    // check below returns.
    if (contour[i].y < yMin) {
      yMin = contour[i].y;
      bas = contour[i];
    }
    if (contour[i].y > yMax) {
      yMax = contour[i].y;
      haut = contour[i];
    }
  }
  const double pas = (static_cast<double>(yMax) - yMin) / kDivisionsHauteur;
  // An outline without height has no grid (and no step to move marks by).
  if (!(pas > 0)) return;
  t_liste_reels fractions;
  for (int i = 0; i < kNbFractionsCorde; ++i) {
    // Runs from 0 to 1 with both ends included: 51 values, 0.02 apart.
    fractions.Ajouter(static_cast<float>(i) / (kNbFractionsCorde - 1));
  }
  std::vector<V3> grille;
  try {
    const auto tranches = getSlices(bas, haut, {0, 1, 0}, fractions, kNbTranches);
    for (int i = 0; i < tranches->Count(); ++i) marquerTranche(tranches->GET_element(i), pas, grille);
  } catch (...) {
    // The flag is already true and the lists are already empty. Without this, a failed slicing
    // would pass for a valid empty result at the next call.
    f_courbures_principales_is_Ok = false;
    throw;
  }

  const int nombre = static_cast<int>(grille.size());
  FenetreProgression progression(nombre);
  for (int i = 0; i < nombre; ++i) {
    progression.avancer(i);
    t_vect3 pointSurface;
    ptr_triangleSurface triangle = nullptr;
    if (!intersection(vd::f3(grille[static_cast<std::size_t>(i)]), vd::f3(directionProjection), pointSurface,
                      triangle)) {
      // A point that misses the surface adds to neither list, so figures and inverse flags stay
      // matched by index. A figure's index can therefore differ from that of its grid point.
      continue;
    }
    const V3 P = vd::d3(pointSurface);
    const V3 n = vd::unit(vd::d3(triangle->normal));
    // Runs from the centroid to a corner, so it lies in the triangle's plane. Turning it about the
    // normal gives directions tangent to the surface there.
    const V3 reference = vd::d3(*triangle->vertex[0]) - vd::d3(triangle->centreGravite);

    auto figure = std::make_unique<t_polygone_3d>();
    // One slot per probe, filled by index. A probe skipped below still keeps its slot, so the
    // point count and the order around the figure do not change.
    std::vector<V3> rayons(kNbSondes);
    bool inverse = false;
    for (int j = 0; j < kNbSondes; ++j) {
      const V3 u = tourner(reference, n, j * std::numbers::pi / kNbSondes);
      ptr_triangleSurface fin = nullptr;
      t_vect3 avant, arriere;
      const bool avantOk = decalerPolygoneSurSurface(triangle, pointSurface, fin, avant, vd::f3(n), vd::f3(u),
                                                     static_cast<float>(r));
      const bool arriereOk = decalerPolygoneSurSurface(triangle, pointSurface, fin, arriere, vd::f3(n),
                                                       vd::f3(-1.0 * u), static_cast<float>(r));
      const V3 a = vd::d3(avant) - P, b = vd::d3(arriere) - P;
      const double na = vd::norm(a), nb = vd::norm(b);
      // A failed walk, or one that could not move, bends by nothing we know.
      if (!avantOk || !arriereOk || na == 0 || nb == 0) continue;
      // Angle between the two walks as seen from P. Rounding can push the cosine slightly past 1
      // or -1, where acos would return NaN, hence the clamp.
      const double alpha = std::acos(std::clamp(vd::dot(a, b) / (na * nb), -1.0, 1.0));
      // On a flat surface the walks are opposite, alpha is pi and the bend is 0. An alpha of 3.04
      // gives about 0.10. This is an angle in radians and is not divided by the probe length.
      double kappa = std::abs(std::numbers::pi - std::abs(alpha));
      // Both ends lean to the side the normal points to. One such probe is enough to mark the
      // whole figure as inverse.
      if (vd::dot(a + b, n) > 0) {
        kappa = -kappa;
        inverse = true;
      }
      // The length is the bend and the direction is the chord from the front end to the back end.
      // The sign is dropped here, so only the inverse flag still tells the side.
      rayons[static_cast<std::size_t>(j)] = std::abs(kappa) * vd::unit(b - a);
    }
    // The first loop goes through the first half turn and the second through the opposite points.
    // After the probe at 175 degrees comes the opposite of probe 0, at 180, so the outline runs
    // round without a jump.
    for (const V3& e : rayons) figure->ajouter(vd::f3(P + e));
    for (const V3& e : rayons) figure->ajouter(vd::f3(P - e));
    f_courburePrincipales.ajouter(std::move(figure));
    f_courburePrincipalesInverses.ajouter(inverse);
  }
}

void t_surface_trov::Set_AmplituteAffichageCourburesPrincipales(float p_valeur) {
  if (p_valeur == f_amplituteAffichageCourburesPrincipales) return;
  f_amplituteAffichageCourburesPrincipales = p_valeur;
  // Only the scaled figures and the element depend on the amplitude. The raw figures stay valid,
  // so a change of scale costs no new walks on the surface.
  f_courbures_principales_affichees_is_Ok = false;
  f_maillage_courbures_principales_is_Ok = false;
}

const t_liste_polygone_3d& t_surface_trov::GetcourburePrincipalesAffichees() {
  if (f_courbures_principales_affichees_is_Ok) return f_courburePrincipalesAffichees;
  const t_liste_polygone_3d& figures = GetcourburePrincipales();
  f_courburePrincipalesAffichees.vider();
  f_courbures_principales_affichees_is_Ok = true;
  const double echelle = f_amplituteAffichageCourburesPrincipales;
  for (int i = 0; i < figures.Count(); ++i) {
    const t_polygone_3d& figure = figures.GET_element(i);
    const int n = figure.Count();
    // A single point would make the index n - 2 below negative.
    if (n <= 1) continue;
    const V3 c = 0.5 * (vd::d3(figure[0]) + vd::d3(figure[n - 2]));
    auto agrandie = std::make_unique<t_polygone_3d>();
    // Moves each point along its line from c. With an amplitude of 3, a point 0.1 away from c ends
    // up 0.3 away.
    for (int k = 0; k < n; ++k) agrandie->ajouter(vd::f3(c + echelle * (vd::d3(figure[k]) - c)));
    f_courburePrincipalesAffichees.ajouter(std::move(agrandie));
  }
  return f_courburePrincipalesAffichees;
}

void t_surface_trov::construireMaillageCourburesPrincipales() {
  f_maillage_courbures_principales.reset();
  const t_liste_polygone_3d& figures = GetcourburePrincipalesAffichees();
  auto groupe = std::make_unique<t_elt3d_complexe>();
  auto fils = std::make_unique<t_3dFilaire>();
  // Node numbers run on across the figures and must follow the order of the Allouer_Noeud calls.
  // If the first figure has 72 points it takes 0 to 71, and the next starts at 72.
  std::int32_t noeuds = 0;
  for (int i = 0; i < figures.Count(); ++i) {
    const t_polygone_3d& figure = figures.GET_element(i);
    std::vector<std::int32_t> boucle;
    for (int k = 0; k < figure.Count(); ++k) {
      boucle.push_back(noeuds++);
      fils->Allouer_Noeud(figure[k]);
    }
    if (figure.Count() > 1) {
      // Repeats the first node to close the loop without allocating a second node at the same
      // place.
      boucle.push_back(boucle.front());
      fils->Allouer_maille(boucle);
    }
  }
  groupe->ajouter_element(std::move(fils));
  groupe->SetMatiere(0.2f, 0.2f, 0.8f, 0.5f, 0.2f, 0.2f, 0.8f, 0.5f, 0.8f, 0.8f, 0.2f, 0.8f, 0.0f, 0.0f, 0.0f, 0.0f);
  groupe->set_identificateur("Surf");
  groupe->set_genre("COONS_SURFACE");
  groupe->set_couleur({255, 255, 255});
  t_mat44 identite;
  for (int i = 0; i < 4; ++i) identite[i][i] = 1.0f;
  groupe->set_position(identite);
  groupe->set_centre_local({0, 0, 0});
  f_maillage_courbures_principales = std::move(groupe);
  f_maillage_courbures_principales_is_Ok = true;
}

t_elt3d_complexe* t_surface_trov::maillageCourburesPrincipales() {
  // The pointer is tested too, since the build drops the old element first and may then throw. The
  // surface owns the element, so a pointer from an earlier call dies with the next rebuild.
  if (!f_maillage_courbures_principales_is_Ok || !f_maillage_courbures_principales) {
    construireMaillageCourburesPrincipales();
  }
  return f_maillage_courbures_principales.get();
}
