// What a seam shows in the 3D display of its cutting plan, and the nodes it
// gives the flattening mesh of a panel.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/vectors/VectorMath.h"
#include "scene/elements/kv_Elements_3D.h"
#include "scene/objects/kv_objetsBase.h"
#include "seams/seam/kv_elementsLigne.h"
#include "seams/flatten/kv_Mizaplat.h"
#include "seams/seam/kv_couture.h"

namespace {

constexpr t_coulRGB kNoirMarqueur{0, 0, 0};
// Window and text outlines shown with at most so many points each.
constexpr int kPointsAffichageMax = 100000;
// Overlap starts shorter than this are not doubled.
constexpr float kDoubleRecouMin = 1e-4f;

// A mesh line through the points, appended to the wire mesh.
int ajouterLigne(t_3dFilaire& m, const t_polygone_3d& p_points) {
  std::vector<std::int32_t> ligne;
  for (int i = 0; i < p_points.Count(); ++i) {
    ligne.push_back(static_cast<std::int32_t>(m.get_Noeuds().Count()));
    m.Allouer_Noeud(p_points[i]);
  }
  return m.Allouer_maille(ligne);
}

std::unique_ptr<t_3dFilaire> filaire(const t_polygone_3d& p_points, const t_coulRGB& p_couleur) {
  auto m = std::make_unique<t_3dFilaire>();
  m->set_couleur(p_couleur);
  ajouterLigne(*m, p_points);
  return m;
}

// The tube round a batten: a ring of six sides at each station, the rings
// joined along the stations by faceted lines.
std::unique_ptr<t_3dFilaire> tubeLatte(const t_polygone_3d& p_latte, float p_rayon) {
  // The stations are indices into p_latte. Fewer than two cannot make a tube, and the null result
  // is dropped by the caller.
  const std::vector<int> stations = stationsTube(p_latte.Count());
  if (stations.size() < 2) return nullptr;
  auto m = std::make_unique<t_3dFilaire>();
  const int nb = static_cast<int>(stations.size());
  for (int k = 0; k < nb; ++k) {
    const t_vect3& P = p_latte[stations[k]];
    // The local axis runs from the previous station to the next, clamped at the ends: with five
    // stations, station 0 uses 0 and 1, station 2 uses 1 and 3, and station 4 uses 3 and 4.
    const t_vect3 axe = difference3d(p_latte[stations[std::max(k - 1, 0)]], p_latte[stations[std::min(k + 1, nb - 1)]]);
    // a and b span the plane across the batten: a is perpendicular to both X and the axis, b to
    // the axis and a. The axis itself need not be of unit length, as each product is normalised.
    const t_vect3 a = unitaire(produitVectoriel3d({1.0f, 0.0f, 0.0f}, axe));
    const t_vect3 b = unitaire(produitVectoriel3d(axe, a));
    t_polygone_3d anneau;
    // Seven positions for six sides: j = 6 comes back to the angle of j = 0 with a node of its
    // own, which closes the ring and makes seven nodes per ring.
    for (int j = 0; j <= 6; ++j) {
      const float theta = static_cast<float>(j) * 2.0f * std::numbers::pi_v<float> / 6.0f;
      anneau.ajouter(somme3d(
          P, somme3d(multScalaire3d(a, p_rayon * std::cos(theta)), multScalaire3d(b, p_rayon * std::sin(theta)))));
    }
    ajouterLigne(*m, anneau);
  }
  // Node of ring k, position j: 7 k + j.
  int precedente = -1;
  // The long lines reuse the ring nodes, for instance node 17 for ring 2, position 3. This holds
  // only because the mesh is new and the rings were the first thing added to it. Facets join each
  // long line to the one before, giving six strips; the first has no predecessor.
  for (int j = 0; j <= 6; ++j) {
    std::vector<std::int32_t> ligne;
    for (int k = 0; k < nb; ++k) ligne.push_back(7 * k + j);
    const int courante = m->Allouer_maille(ligne);
    if (precedente >= 0) m->faireFacettes_entreMailles(precedente, courante);
    precedente = courante;
  }
  return m;
}

// The window rectangle shown as its two long edges, y = 0 and y = height,
// faceted between them.
std::unique_ptr<t_3dFilaire> rectangleFenetre(const t_repereElement& p_repere, float p_largeur, float p_hauteur) {
  t_polygone_3d bords[2];
  for (int c = 0; c < 2; ++c) {
    t_polygone_2d bord;
    // Eleven points per edge, so that the edge can follow the surface: a width of 50 gives x = 0,
    // 5, ... 50.
    for (int k = 0; k <= 10; ++k) bord.Ajouter({k * p_largeur / 10.0f, c == 0 ? 0.0f : p_hauteur});
    bords[c] = p_repere.projeterPolygones2dSurSurface(bord, kPointsAffichageMax, nullptr);
  }
  if (bords[0].Count() == 0 && bords[1].Count() == 0) return nullptr;
  for (int c = 0; c < 2; ++c) {
    // At most one edge can still be empty here. It takes the other's last point, because the
    // padding below repeats an edge's last point and needs one to exist.
    if (bords[c].Count() == 0) bords[c].ajouter(bords[1 - c].dernier());
  }
  // The two edges may come back from the projection with different counts. The shorter one repeats
  // its last point until both match: with 11 and 8 points, the eighth is added three more times.
  for (int c = 0; c < 2; ++c) {
    while (bords[c].Count() < bords[1 - c].Count()) bords[c].ajouter(bords[c].dernier());
  }
  auto m = std::make_unique<t_3dFilaire>();
  const int l0 = ajouterLigne(*m, bords[0]);
  const int l1 = ajouterLigne(*m, bords[1]);
  m->faireFacettes_entreMailles(l0, l1);
  return m;
}

}  // namespace

void t_couture::calculer_Maillage(t_elt3d_complexe& pv_maillage, int p_type) {
  // The group is built once and kept. p_type and the settings are read only during a build, so
  // after a change of either, f_maillage_3d_ok must be false for the display to follow.
  if (!f_maillage_3d_ok || f_maillage_3d == nullptr) {
    auto groupe = std::make_unique<t_elt3d_complexe>();
    // Builders may return null when there is nothing to show; such results are dropped here, so
    // the calls below need no test.
    const auto ajouter = [&](std::unique_ptr<t_element3D> e) {
      if (e) groupe->ajouter_element(std::move(e));
    };
    const auto cube = [&](const t_vect3& P, const char* nom, float arete) {
      ajouter(CreerCubeMarqueur(P, nom, true, kNoirMarqueur, arete));
    };
    const t_polygone_3d& V = Getpolygone3d();
    const t_reglagesCouture& r = f_reglages;
    if (p_type == kPlanLattes) {
      if (kTypesLattes.contient(f_TypeCouture)) {
        ajouter(tubeLatte(get_polygone_3d_latte(), r.f_rayonLatte));
      } else if (f_TypeCouture == t_TypeCouture::H_Slide) {
        const t_polygone_3d latte = get_polygone_3d_latte();
        if (latte.Count() > 0) {
          int indice = 0;
          cube(latte.TrouvePointAPos(f_LongueurLatte, 0, latte.Count() - 1, indice), "Slider",
               tailleSymboleAffichage(*this));
        }
      }
    } else if (p_type == kPlanHabillage) {
      switch (f_TypeCouture) {
        case t_TypeCouture::H_Ris:
          if (V.Count() >= 2) {
            t_polygone_3d oeillets;
            FillReefEyeletPosList(oeillets, 0.0f, false);
            const float s = tailleSymboleAffichage(*this);
            for (int i = 0; i < oeillets.Count(); ++i) cube(oeillets[i], "Eyelet", s);
          }
          break;
        case t_TypeCouture::H_BandeVisu:
        case t_TypeCouture::H_KosmetikSeam:
          ajouter(filaire(V, f_couleurMaillage));
          break;
        case t_TypeCouture::H_Fenetre:
          if (const auto repere =
                  t_repereElement::creer(*this, r.f_PositionFenetre, r.f_AngleFenetre, r.f_projectionLocaleDXFLogo)) {
            const t_liste_polygone_2d& fenetres = f_listePolygoneFenetre;
            // Without outlines, or when the first one is empty, the window is shown as a plain
            // rectangle of its width and height.
            if (fenetres.Count() == 0 || fenetres.GET_element(0).Count() == 0) {
              ajouter(rectangleFenetre(*repere, r.f_LargeurFenetre, r.f_HauteurFenetre));
            } else {
              for (int i = 0; i < fenetres.Count(); ++i) {
                const t_polygone_3d P =
                    repere->projeterPolygones2dSurSurface(fenetres.GET_element(i), kPointsAffichageMax, nullptr);
                if (P.Count() >= 2) ajouter(filaire(P, f_couleurMaillage));
              }
            }
          }
          break;
        case t_TypeCouture::H_PrintedText:
          if (const auto repere = t_repereElement::creer(*this, r.f_PrintedTextPosition, r.f_PrintedTextAngle, true)) {
            const t_liste_polygone_2d traits = polylignesPrintedText(*this);
            for (int i = 0; i < traits.Count(); ++i) {
              ajouter(
                  filaire(repere->projeterPolygones2dSurSurface(traits.GET_element(i), kPointsAffichageMax, nullptr),
                          f_couleurMaillage));
            }
          }
          break;
        case t_TypeCouture::H_Penon: {
          const t_polygone_3d penons = positionsPenons(*this);
          for (int i = 0; i < penons.Count(); ++i) cube(penons[i], "TellTale", 2.0f * r.f_rayonLatte);
          break;
        }
        // Nothing is drawn for this type here, but the empty group is still kept and its copy
        // added like the others.
        case t_TypeCouture::H_Null:
          break;
        default:
          ajouter(filaire(V, f_couleurMaillage));
          break;
      }
    } else {
      ajouter(filaire(V, f_couleurMaillage));
      const float T = V.longueur_dev();
      // T must be positive because the length below may be divided by it.
      if (f_TypeCouture == t_TypeCouture::H_Null && r.f_doubleRecou && r.f_doubleRecouLongueur > kDoubleRecouMin &&
          T > 0.0f) {
        // q is the share of the seam's developed length to double. With a nonzero unit the setting
        // is already a share; otherwise it is a length, so 0.5 on a seam of 10 gives 0.05.
        const float q = r.f_doubleRecouLongueurUnit != 0 ? r.f_doubleRecouLongueur : r.f_doubleRecouLongueur / T;
        const t_polygone_3d debut = V.fragmentPourcentage(0.0f, q);
        const float w = Getrecouvrement() / 4.0f;
        // One line on the seam itself and four round it, at the corners of a square across the
        // seam. The first number shifts along the surface normal, the second sideways. An overlap
        // of 0.04 gives w = 0.01, hence a square of side 0.02.
        const float decalages[5][2] = {{0, 0}, {w, w}, {-w, w}, {-w, -w}, {w, -w}};
        for (const auto& dec : decalages) {
          t_polygone_3d P;
          for (int i = 0; i < debut.Count(); ++i) {
            const t_vect3 N = f_parent->CalculNormaleLocaleApprox(debut[i]);
            // The sideways direction is perpendicular to the tangent and the normal. A tangent is
            // asked for only when the fragment has two points or more.
            const t_vect3 S = produitVectoriel3d(unitaire(debut.Count() >= 2 ? debut.calculTengente(i) : t_vect3{}), N);
            P.ajouter(somme3d(debut[i], somme3d(multScalaire3d(N, dec[0]), multScalaire3d(S, dec[1]))));
          }
          ajouter(filaire(P, f_couleurMaillage));
        }
      }
    }
    // Applied once the group is complete. For kPlanKosmetik the elements keep the colours they
    // were built with.
    if (p_type != kPlanKosmetik) {
      const t_coulRGB& c = f_couleurMaillage;
      groupe->set_couleur(c);
      // Colour components go from 0 ... 255 to 0 ... 1, so 128 becomes about 0.502.
      const float R = c.R / 255.0f, G = c.G / 255.0f, B = c.B / 255.0f;
      groupe->SetMatiere(R, G, B, 1, R, G, B, 1, R, G, B, 1, 0, 0, 0, 1);
    }
    // The group is stored and flagged only when finished: if an exception interrupts the build,
    // the flag is not set and the next call builds again.
    f_maillage_3d = std::move(groupe);
    f_maillage_3d_ok = true;
  }
  // The seam keeps its own group and gives away a copy, so later calls can use it again.
  pv_maillage.ajouter_element(f_maillage_3d->get_copy());
}

// On entry pv_inoeud must be the number of seam nodes already in the mesh, since the references
// are taken from it; on return it has advanced by p_nbPoints for the next seam.
void t_couture::FaireMaille(int p_nbPoints, t_3dAdevelopper& pv_maillage, int& pv_inoeud, int pv_NumPano,
                            bool p_calculs2d, bool p_swap) {
  f_signature_Pano = pv_NumPano;
  auto ligne = std::make_unique<t_liste_Infopoint>();
  for (int j = 0; j < p_nbPoints; ++j) {
    // The swap reverses the direction of travel along the curve: with five points, t goes 1, 0.75,
    // 0.5, 0.25, 0 instead of rising. A single point is taken at t = 0.
    const int k = p_swap ? p_nbPoints - 1 - j : j;
    const float t = p_nbPoints > 1 ? static_cast<float>(k) / static_cast<float>(p_nbPoints - 1) : 0.0f;
    // The mould gives no height at a plane point: the node stays in the
    // zone plane (z 0) in both modes.
    const t_vect3 P = f_courbe->Point_a(t);
    pv_maillage.Ajouter_Noeud_coutures(P);
    // Both ends get point type 1 in either mode. The points between them get 5 in a 3D calculation
    // and 1 in a 2D one, so five points in 3D give 1, 5, 5, 5, 1.
    const bool extremite = k == 0 || k == p_nbPoints - 1;
    ligne->Ajouter_element(pv_inoeud, extremite || p_calculs2d ? 1 : 5, 1, 0.0f, 0.0f);
    ++pv_inoeud;
  }
  pv_maillage.Ajouter_Maille_coutures(std::move(ligne));
}

void t_couture::Ajouter_interCoutPoly(const t_polygone_3d& p_poly, t_3dAdevelopper& pv_maillage, bool /*p_calculs2d*/) {
  const t_polygone_3d& V = Getpolygone3d();
  if (V.Count() < 2 || p_poly.Count() < 2 || f_parent == nullptr) return;
  t_liste_vect2 A, B;
  // The crossing is sought on 2D versions of both lines, since two lines in space would seldom
  // meet exactly.
  for (int i = 0; i < V.Count(); ++i) A.Ajouter(vect3VersVect2(V[i]));
  for (int i = 0; i < p_poly.Count(); ++i) B.Ajouter(vect3VersVect2(p_poly[i]));
  t_res_idpoly res;
  premiereIntersectionPolyPoly(A, B, res);
  if (!res.inter_Ok) return;
  const int i = res.indice[0], j = res.indice[1];
  // The crossing is placed on the seam's own 3D segment, not on the polyline's. Between (0, 0, 1)
  // and (4, 0, 3), a position of 0.25 gives (1, 0, 1.5).
  const t_vect3 X = somme3d(V[i], multScalaire3d(difference3d(V[i], V[i + 1]), res.position));
  const t_vect3 d = unitaire(difference3d(p_poly[j], p_poly[j + 1]));
  // Three nodes go in, in this order: the crossing, then 0.01 forwards and 0.01 backwards along
  // the polyline's segment. Each gets the normal computed at its own place. No line is added here,
  // and only the first crossing is treated.
  for (const t_vect3& P : {X, somme3d(X, multScalaire3d(d, 0.01f)), somme3d(X, multScalaire3d(d, -0.01f))}) {
    pv_maillage.Ajouter_Noeud_interne(P, f_parent->CalculNormaleLocaleApprox(P));
  }
}
