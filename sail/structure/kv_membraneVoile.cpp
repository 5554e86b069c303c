/*
 * Turns developed sail panels into 3D triangles of the structural model. The zone tree is walked
 * down to its leaves; a panel is developed, its outline rebuilt and meshed in 2D, and the mesh
 * nodes are carried to 3D by the development triangle that holds them or lies nearest. The work on
 * a panel has two passes, one that places all corners and can refuse the panel, then one that
 * writes to the model, so a refusal adds no point or triangle. The two passes share a node
 * numbering: outline first, then traces, then grid points. Reinforcement triangles are copied from
 * the membrane's list, so they are added after the panels.
 */
#include "sail/structure/kv_membraneVoile.h"

#include "sail/structure/kv_contourReconstruit.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/polylists/kv_polygonesListes.h"
#include "geometry/polylists/kv_polygonesOperations.h"
#include "geometry/vectors/VectorMath.h"
#include "panels/curves/qb_laizes_bezier.h"
#include "platform/system/Dialogs.h"
#include "scene/exchange/UnitDelaunay.h"
#include "zones/tree/kv_zones.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

namespace kv_membraneVoile_detail {

namespace fs = std::filesystem;

// About 2 degrees; handed to the panel development.
constexpr float kSeuilAngleExtCoutures = 0.0349f;  // radians
// Both are squares of distances: the search starts with a bound of 1e-4, and what it finds is
// reused only within 1e-5.
constexpr float kRechercheInitiale = 1e-8f;         // squared
constexpr float kReutilisation = 1e-10f;            // squared
constexpr int kTypeLatteLeLong = 8;
constexpr int kTypePointLatte = 6;

// A folder of our own under the system's temporary folder, removed with
// what the triangulator left in it.
class DossierPrive {
 public:
  // mkdtemp replaces the X's in the string itself, hence the writable buffer. When the temporary
  // folder is unknown or cannot be created, f_chemin stays empty and the destructor then removes
  // nothing.
  DossierPrive() {
    std::error_code ec;
    std::string modele = (fs::temp_directory_path(ec) / "membraneXXXXXX").string();
    if (ec) return;
    if (::mkdtemp(modele.data()) != nullptr) f_chemin = modele;
  }
  ~DossierPrive() {
    // The error_code form does not report a failed removal by an exception, which must not leave a
    // destructor.
    std::error_code ec;
    if (!f_chemin.empty()) fs::remove_all(f_chemin, ec);
  }
  // A copy would delete the folder while the other object still names it.
  DossierPrive(const DossierPrive&) = delete;
  DossierPrive& operator=(const DossierPrive&) = delete;
  const fs::path& chemin() const { return f_chemin; }

 private:
  fs::path f_chemin;
};

// What every panel of one call shares: the network's lines as the
// development takes them and the triangulator's folder.
struct Contexte {
  // The export is shared by reference, while the lines and normals are lists of this context's
  // own, filled in step: normal list k belongs to line k.
  t_exportStructureVoile& exp;
  t_liste_polygone_3d lignes;
  t_liste_polygone_3d normales;
  fs::path dossier;
};

void signaler(const std::string& p_zone, int p_panneau, const std::string& p_erreur) {
  dialogs().showMessage(p_zone + "-" + std::to_string(p_panneau) + ":" + p_erreur);
}

std::string erreurReference(int p_numero) {
  return "error, outline rebuild - (point " + std::to_string(p_numero) + " not in the point index)";
}
constexpr const char* kErreurDeveloppement = "error, outline rebuild - (no developed triangle)";

// The point index entry a reference names; null when it names none.
t_CST_PTS* entreeIndex(const t_exportStructureVoile& p_exp, const t_vect2& p_reference) {
  // The entry number travels as a float in y and is rounded: 3.9998 names entry 4. The range is
  // tested on the float, before the conversion, because converting a NaN or an oversized value to
  // an integer is undefined.
  const float y = std::round(p_reference.y);
  if (!fini(y) || y < 0.0f || y >= static_cast<float>(p_exp.indexPoints.size())) return nullptr;
  return p_exp.indexPoints[static_cast<std::size_t>(y)];
}

// Squared distance from P to the line through A and B.
double distanceDroiteCarre(const t_vect2& P, const t_vect2& A, const t_vect2& B) {
  // The cross product is twice the area of PAB, so its square over the squared base is the squared
  // height. With A (0,0), B (4,0), P (1,2): c = 8 and 64 / 16 = 4. When A and B coincide there is
  // no line and the distance to A is returned.
  const double ux = double(B.x) - A.x, uy = double(B.y) - A.y;
  const double vx = double(P.x) - A.x, vy = double(P.y) - A.y;
  const double l2 = ux * ux + uy * uy;
  const double c = ux * vy - uy * vx;
  return l2 > 0.0 ? c * c / l2 : vx * vx + vy * vy;
}

// A triangle of the development that cannot be used for a point outside it.
bool triangleDegenere(const t_vect2& a, const t_vect2& b, const t_vect2& c) {
  // Flat means a side of 1e-10 or less, or a height under a thousandth of the longest side: with a
  // longest side of 100, a height under 0.1. The test is relative so that it holds at any panel
  // size.
  const double ab = distance2dCarre(a, b), bc = distance2dCarre(b, c), ca = distance2dCarre(c, a);
  if (ab <= 1e-20 || bc <= 1e-20 || ca <= 1e-20) return true;
  const double plusLong = std::sqrt(std::max({ab, bc, ca}));
  const double seuil2 = (0.001 * plusLong) * (0.001 * plusLong);
  return distanceDroiteCarre(a, b, c) < seuil2 || distanceDroiteCarre(b, c, a) < seuil2 ||
         distanceDroiteCarre(c, a, b) < seuil2;
}

bool fini2d(const t_vect2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

double plusGrandeCoordonnee(const t_vect2& p) { return std::max(std::abs(double(p.x)), std::abs(double(p.y))); }

// Distance from Q to the box [x0, x1] x [y0, y1] (0 inside it).
double distanceBoite(const t_vect2& Q, double x0, double y0, double x1, double y1) {
  // At most one of the two differences per axis is positive, so the maximum with 0 gives the gap
  // on that axis, whichever side Q is on.
  const double dx = std::max({x0 - Q.x, double(Q.x) - x1, 0.0});
  const double dy = std::max({y0 - Q.y, double(Q.y) - y1, 0.0});
  return std::hypot(dx, dy);
}

// A distance found in floats against a lower bound b on the true one: the
// float may fall short of the truth by the rounding of the projection (a
// few units of the last place of the largest coordinate, within p_marge).
bool auDelaDe(double b, double p_marge, float p_d2) {
  // When the margin uses up the whole bound, nothing can be said and the answer is false. The
  // factor just under 1 keeps near ties from being ruled out, so a true answer means the candidate
  // cannot even equal the best distance.
  const double l = b - p_marge;
  return l > 0.0 && l * l * (1.0 - 1e-5) > double(p_d2);
}

// Q in the triangle (U, T, R) carried to its 3D corners: the affine map of
// the triangle, which is the crossing construction through U written with
// weights, so that a point at a corner stays on it; the centroid when the
// triangle is flat.
t_vect3 interpolerTriangle(const t_vect2& Q, const t_vect2& U, const t_vect2& T, const t_vect2& R,
                           const t_vect3& U3, const t_vect3& T3, const t_vect3& R3) {
  // Weights by areas, in doubles because the corners may be close together and far from the
  // origin. U (0,0), T (4,0), R (0,2), Q (1,1) give aire2 = 8, wt = 2 / 8 = 0.25, wr = 4 / 8 = 0.5
  // and wu = 0.25. For Q outside the triangle a weight goes negative and the point is extrapolated
  // in the triangle's plane.
  const double tx = double(T.x) - U.x, ty = double(T.y) - U.y;
  const double rx = double(R.x) - U.x, ry = double(R.y) - U.y;
  const double qx = double(Q.x) - U.x, qy = double(Q.y) - U.y;
  const double aire2 = tx * ry - ty * rx;
  const double echelle = std::max({tx * tx + ty * ty, rx * rx + ry * ry, 1e-30});
  // Flatness is judged against the squared side lengths, so the division below does not blow up on
  // a sliver of any size.
  if (std::abs(aire2) <= 1e-12 * echelle) {
    return {(U3.x + T3.x + R3.x) / 3.0f, (U3.y + T3.y + R3.y) / 3.0f, (U3.z + T3.z + R3.z) / 3.0f};
  }
  const double wt = (qx * ry - qy * rx) / aire2;
  const double wr = (tx * qy - ty * qx) / aire2;
  const double wu = 1.0 - wt - wr;
  const auto mix = [&](float u, float t, float r) { return static_cast<float>(wu * u + wt * t + wr * r); };
  return {mix(U3.x, T3.x, R3.x), mix(U3.y, T3.y, R3.y), mix(U3.z, T3.z, R3.z)};
}

// Q carried by the development triangle starting at point i; none for -1.
std::optional<t_vect3> dansTriangle(const t_vect2& Q, int i, const t_polygone_2d& d2, const t_polygone_3d& d3) {
  // The 2D and 3D lists run in parallel: points i, i + 1 and i + 2 of both are the same three
  // corners.
  if (i < 0) return std::nullopt;
  return interpolerTriangle(Q, d2[i], d2[i + 1], d2[i + 2], d3[i], d3[i + 1], d3[i + 2]);
}

// The model's point within 1e-5 of X (model frame), else a new interior
// point there.
t_CST_PTS* pointModele(const t_vect3& X, t_exportStructureVoile& p_exp) {
  // The search takes its bound in d and leaves there the squared distance found, which is why d is
  // tested after the call. A point between 1e-5 and 1e-4 away is found but not reused.
  float d = kRechercheInitiale;
  if (t_CST_PTS* p = p_exp.modele->RecherchePTSPlusProche(X, d, true, false); p && d <= kReutilisation) return p;
  auto nouveau = std::make_unique<t_CST_PTS>();
  nouveau->source = p_exp.ident;
  nouveau->Nature = 0;
  nouveau->Liberte = p_exp.liberte;
  nouveau->Pos = X;
  // The address is taken before the move, which hands ownership to the model; pointsInterieurs
  // keeps a plain pointer to the same point.
  t_CST_PTS* p = nouveau.get();
  p_exp.modele->AjouterCST(std::move(nouveau));
  p_exp.pointsInterieurs.push_back(p);
  return p;
}

void enregistrer(t_CST_PTS* p, int p_numeroExport, t_pointsPanneau& p_panneau) {
  // Grid points come with -1 and go into the first list only. pointsAjoutes and numerosExport grow
  // together, so a position in one is valid in the other.
  p_panneau.points.push_back(p);
  if (p_numeroExport >= 0) {
    p_panneau.pointsAjoutes.push_back(p);
    p_panneau.numerosExport.push_back(p_numeroExport);
  }
}

// The developed panel as its triangles and their 3D corners.
struct Developpe {
  // The polygons are held by reference and must outlive this object. The index is cut to the
  // number of 3D points, so a triangle it returns has all its corners in both lists.
  Developpe(const t_polygone_2d& p_d2, const t_polygone_3d& p_d3) : d2(p_d2), d3(p_d3), index(p_d2, p_d3.Count()) {}
  const t_polygone_2d& d2;
  const t_polygone_3d& d3;
  const t_indexDeveloppe index;
  std::optional<t_vect3> point3d(const t_vect2& Q) const { return Point3dDepuisDeveloppe(Q, index, d2, d3); }
};

// Where the structural point of a triangle corner comes from.
struct Sommet {
  // The origin decides which of the fields below are filled; the other ones keep their defaults.
  enum class Origine { Index, Grille, Ajoute } origine = Origine::Index;
  t_vect2 pos;                      // 2D position (after the merge)
  t_CST_PTS* entree = nullptr;      // Index
  std::optional<t_vect3> posLatte;  // Index, mode 1: the batten point's new place (model frame)
  int grille = -1;                  // Grille
  int numeroExport = -1;            // Ajoute
  t_vect3 X;                        // Ajoute: the place (model frame)
};

// The triangulator's input for one panel, and what its numbers stand for.
struct Entree {
  // The references lead to the caller's own lists, so traces removed here are gone for the caller
  // too. debutsTraces holds the first node number of each trace, J that of the grid, and h is the
  // grid step.
  t_polygone_2d& contour;
  t_polygone_2d& refsContour;
  t_liste_polygone_2d& traces;
  t_liste_polygone_2d& refsTraces;
  std::vector<int> debutsTraces;
  int nbContour = 0;
  int J = 0;
  t_polygone_2d grille;
  float h = 0.0f;
};

// Drops the traces that lie along a line (kind 8): they are already part
// of the outline or of another trace.
void retirerLattesLeLong(Entree& e) {
  // Backwards, so that a removal does not shift the traces still to be looked at. Both lists lose
  // the same position, since a node's reference is later read by trace number and rank.
  for (int k = e.traces.Count() - 1; k >= 0; --k) {
    const t_polygone_2d& r = e.refsTraces.GET_element(k);
    if (r.Count() > 0 && std::lround(r[0].x) == kTypeLatteLeLong) {
      e.traces.supprimer(k);
      e.refsTraces.supprimer(k);
    }
  }
}

void remplirTriangulateur(Entree& e, t_delaunay_ext& d) {
  // The outline closes on its first point: the repeat is not a node.
  const bool ferme = e.contour.Count() > 1 && distance2dCarre(e.contour[0], e.contour[e.contour.Count() - 1]) == 0.0f;
  // This order fixes the node numbers that sommet() decodes. An outline of 5 points closing on its
  // first gives nodes 0 to 3; traces of 3 and 2 points then start at 4 and 7, and the grid starts
  // at J = 9.
  e.nbContour = e.contour.Count() - (ferme ? 1 : 0);
  t_liste_vect2 contour;
  for (int i = 0; i < e.nbContour; ++i) contour.Ajouter(e.contour[i]);
  d.InitialiseListePoint(contour, 0, TListepoint::kPolygoneFerme);
  int n = e.nbContour;
  for (int k = 0; k < e.traces.Count(); ++k) {
    e.debutsTraces.push_back(n);
    d.InitialiseListePoint(e.traces.GET_element(k), n, TListepoint::kPolyligneOuverte);
    n += e.traces.GET_element(k).Count();
  }
  e.J = n;
  d.InitialiseListePoint(e.grille, e.J, TListepoint::kPointsInternes);
}

// Why a panel is left out: the message's error text.
struct Refus {
  std::string texte;
};

// One use per panel: resoudre() fills f_grille3d and f_triangles, and ecrire() must follow it, as
// it reads nothing else. Both also rely on the numbering left in the Entree by
// remplirTriangulateur().
class Panneau {
 public:
  Panneau(t_exportStructureVoile& p_exp, const Developpe& dev, Entree& e) : exp(p_exp), f_dev(dev), f_e(e) {}

  // Every corner of every triangle placed, nothing written to the model.
  std::optional<Refus> resoudre(const t_delaunay_ext& d) {
    // All grid points are carried to 3D, even those no triangle ends up using, and kept in grid
    // order so that ecrire() can find them by rank.
    for (int k = 0; k < f_e.grille.Count(); ++k) {
      const auto X = f_dev.point3d(f_e.grille[k]);
      if (!X) return Refus{kErreurDeveloppement};
      f_grille3d.push_back(transformerPoint3d(exp.M, *X));
    }
    // Squared, a fiftieth of the grid step: nearer than that, a node added by the triangulator is
    // taken for the node beside it.
    const float seuil = (f_e.h / 50.0f) * (f_e.h / 50.0f);
    for (const TNoeudTriang* t = d.ListeTriang.LireTete(); t != nullptr; t = t->LireSuivant()) {
      std::array<Sommet, 3> s;
      const TNoeudPoint* coins[3] = {t->LireTriP1(), t->LireTriP2(), t->LireTriP3()};
      for (int i = 0; i < 3; ++i) {
        if (auto r = sommet(d, coins[i], seuil, s[static_cast<std::size_t>(i)])) return r;
      }
      f_triangles.push_back(s);
    }
    return std::nullopt;
  }

  // The grid's points, then the triangles, into the model.
  void ecrire(t_CST_TIS* p_tissu, const std::string& p_source) {
    // Grid points must be recorded before any other point: point() reads f_points.points at the
    // grid rank. The rank holds even when two grid points share one model point, since that point
    // is then recorded twice.
    for (const t_vect3& X : f_grille3d) {
      enregistrer(pointModele(X, exp), -1, f_points);
    }
    for (const auto& s : f_triangles) {
      t_CST_PTS* P[3];
      for (int i = 0; i < 3; ++i) P[i] = point(s[static_cast<std::size_t>(i)]);
      // Distinct nodes can come down to one model point, by the 1e-5 reuse or by a shared index
      // entry. Such a triangle has no area and is dropped.
      if (P[0] == P[1] || P[1] == P[2] || P[2] == P[0]) continue;
      auto t = std::make_unique<t_CST_T3L>();
      t->source = p_source;
      t->lienP1 = P[0];
      t->lienP2 = P[1];
      t->lienP3 = P[2];
      // The drawn and written mesh stands on these.
      t->tempPosP1 = PositionAbsoluePointCST(P[0]);
      t->tempPosP2 = PositionAbsoluePointCST(P[1]);
      t->tempPosP3 = PositionAbsoluePointCST(P[2]);
      const t_vect2 &a = s[0].pos, &b = s[1].pos, &c = s[2].pos;
      // The angle and lengths come from the flat development, not from the 3D corners. Each length
      // has the number of the corner facing it: L1 is the side from P2 to P3.
      t->Angle = AngleTriangleAxeX(a, b, c);
      t->L1 = distance2d(b, c);
      t->L2 = distance2d(c, a);
      t->L3 = distance2d(a, b);
      // In mode 1 the triangle keeps the panel's fabric and the patches become extra triangles in
      // AjouterTrianglesRenfort(); otherwise a patch's fabric replaces it here. The corners must
      // be set before this call, which locates the triangle by them.
      t->Tissu = exp.mode == 1 ? p_tissu : TissuTriangle(*t, exp, p_tissu);
      exp.trianglesMembrane.push_back(t.get());
      exp.modele->AjouterCST(std::move(t));
    }
  }

 private:
  std::optional<Refus> sommet(const t_delaunay_ext& d, const TNoeudPoint* n, float p_seuil, Sommet& s) {
    // A negative number marks a node the triangulator added. If a listed node lies within the
    // threshold, it takes the place of the added one, so that no sliver forms between the two.
    if (n->indice < 0) {
      const TNoeudPoint* proche = d.ListeListePoints.RechercheNoeudPlusProche(*n->NLirePtrPoint(), true);
      if (proche && distance2dCarre(*proche->NLirePtrPoint(), *n->NLirePtrPoint()) < p_seuil) n = proche;
    }
    // Taken after the merge, so that the angle and side lengths are those of the node really used.
    s.pos = *n->NLirePtrPoint();
    if (n->indice < 0) {
      s.origine = Sommet::Origine::Ajoute;
      // The export number identifies the added node, so that the triangles sharing it end up on
      // one model point.
      s.numeroExport = n->indiceExport;
      const auto X = f_dev.point3d(s.pos);
      if (!X) return Refus{kErreurDeveloppement};
      s.X = transformerPoint3d(exp.M, *X);
      return std::nullopt;
    }
    if (n->indice >= f_e.J) {
      s.origine = Sommet::Origine::Grille;
      s.grille = n->indice - f_e.J;
      if (s.grille >= f_e.grille.Count()) return Refus{erreurReference(n->indice)};
      return std::nullopt;
    }
    s.origine = Sommet::Origine::Index;
    // Finds the last trace starting at or before the node. With starts 4 and 7, node 5 is point 1
    // of trace 0, node 7 is point 0 of trace 1, and node 3 comes before them all and is an outline
    // point. An empty trace shares its start with the next one and is passed over.
    const auto it = std::upper_bound(f_e.debutsTraces.begin(), f_e.debutsTraces.end(), n->indice);
    const bool surTrace = it != f_e.debutsTraces.begin();
    t_vect2 reference;
    if (surTrace) {
      const int k = static_cast<int>(it - f_e.debutsTraces.begin()) - 1;
      const int j = n->indice - f_e.debutsTraces[static_cast<std::size_t>(k)];
      reference = f_e.refsTraces.GET_element(k)[j];
    } else {
      reference = f_e.refsContour[n->indice];
    }
    s.entree = entreeIndex(exp, reference);
    if (s.entree == nullptr) return Refus{erreurReference(static_cast<int>(std::round(reference.y)))};
    // Only batten points reached through a trace are moved; one reached through the outline keeps
    // its place. The new place is just noted here, as the panel may still be refused.
    if (exp.mode == 1 && surTrace && s.entree->typePoint == kTypePointLatte) {
      const auto X = f_dev.point3d(s.pos);
      if (!X) return Refus{kErreurDeveloppement};
      s.posLatte = transformerPoint3d(exp.M, *X);
    }
    return std::nullopt;
  }

  // Gives the model point of a resolved corner and creates it at the first request. It relies on
  // the grid points having been recorded first.
  t_CST_PTS* point(const Sommet& s) {
    switch (s.origine) {
      case Sommet::Origine::Index:
        // The entry itself is moved, so whatever else refers to this point follows it.
        if (s.posLatte) s.entree->Pos = *s.posLatte;
        return s.entree;
      case Sommet::Origine::Grille:
        return f_points.points[static_cast<std::size_t>(s.grille)];
      case Sommet::Origine::Ajoute:
        break;
    }
    // The same added node comes back in each triangle around it; a known number returns the point
    // made the first time.
    const auto it = std::find(f_points.numerosExport.begin(), f_points.numerosExport.end(), s.numeroExport);
    if (it != f_points.numerosExport.end()) {
      return f_points.pointsAjoutes[static_cast<std::size_t>(it - f_points.numerosExport.begin())];
    }
    t_CST_PTS* p = pointModele(s.X, exp);
    enregistrer(p, s.numeroExport, f_points);
    return p;
  }

  t_exportStructureVoile& exp;
  const Developpe& f_dev;
  Entree& f_e;
  std::vector<t_vect3> f_grille3d;
  std::vector<std::array<Sommet, 3>> f_triangles;
  t_pointsPanneau f_points;
};

// Takes one panel from the zone to the model: development, outline, mesh. The network's lines come
// from the context, and the development fills d2 and d3 with its triangles.
void trianglesPanneau(t_arbre_zones& Z, int p, Contexte& ctx) {
  t_exportStructureVoile& exp = ctx.exp;
  const std::string zone = Z.identificateurZoneGlobal();
  std::unique_ptr<t_polygone_2d> d2;
  std::unique_ptr<t_polygone_3d> d3;
  const auto panneau = Z.PanneauDeveloppe(p, d2, d3, true, false, false, false, nullptr, &ctx.lignes, &ctx.normales,
                                          &exp.reseau.listeTypePoly, &exp.reseau.listeIndicePremierPtPoly, false,
                                          nullptr, kSeuilAngleExtCoutures, false);
  if (!panneau) return;  // the development has said why
  t_ImageBase_canvas vue(*panneau);
  vue.LireFromTypePoint();
  vue.Setidentificateur(zone + "_P" + std::to_string(p));

  t_panneauReconstruit r;
  const std::string erreur =
      ReconstruireContourPanneau(vue, exp.indexPoints, r.contour, r.refsContour, r.traces, r.refsTraces);
  if (!erreur.empty()) {
    signaler(zone, p, erreur);
    return;
  }
  // The fabric stays null when the panel has no information or its fabric is not in the model; the
  // panel is meshed all the same.
  t_CST_TIS* tissu = nullptr;
  const t_listeInfoPanneau& infos = Z.panneaux().f_liste_infosPanneaux;
  if (p < infos.Count()) tissu = exp.modele->RechercheTISByIdent(infos.GetInfo(p).f_GroupeTissu, true, false);
  const t_polygone_2d vide2;
  const t_polygone_3d vide3;
  // Without development triangles, empty lists are passed. The first node that needs a 3D place
  // then gets none and the panel is refused with a message.
  TriangulerPanneauReconstruit(r, d2 ? *d2 : vide2, d3 ? *d3 : vide3, tissu, zone, p, vue.identificateur(),
                               ctx.dossier, exp);
}

void parcourir(t_arbre_zones& Z, Contexte& ctx) {
  // Going down needs a seam and both branches. A zone lacking one of them is taken as a leaf and
  // its own panels are meshed.
  if (Z.couture_fille() != nullptr && Z.branche_a() && Z.branche_b()) {
    parcourir(*Z.branche_a(), ctx);
    parcourir(*Z.branche_b(), ctx);
    return;
  }
  for (int p = 0; p < Z.NbPanneaux(); ++p) {
    // A panel the zone cannot develop is reported and left out; the others
    // are still exported.
    try {
      trianglesPanneau(Z, p, ctx);
    } catch (const std::exception& e) {
      signaler(Z.identificateurZoneGlobal(), p, e.what());
    }
  }
}

// The triangle's frame in the sail's: centroid, first side and normal;
// false for a flat triangle, which no outline holds.
bool repereTriangle(const t_CST_T3L& t, const t_mat44& Minv, t_vect3& c, t_vect3& e, t_vect3& f, t_vect3& n) {
  // Minv brings the corners back from the model's frame to the sail's, where they are compared
  // with the patch outlines.
  const t_vect3 C1 = transformerPoint3d(Minv, t.CoordP1_3d());
  const t_vect3 C2 = transformerPoint3d(Minv, t.CoordP2_3d());
  const t_vect3 C3 = transformerPoint3d(Minv, t.CoordP3_3d());
  c = multScalaire3d(somme3d(somme3d(C1, C2), C3), 0.33333334f);
  e = unitaire(difference3d(C1, C2));
  n = unitaire(produitVectoriel3d(e, difference3d(C1, C3)));
  f = unitaire(produitVectoriel3d(n, e));
  // A unit normal has squared length 1 and a null one 0, so 0.5 tells them apart despite rounding;
  // a NaN fails the comparison as well.
  return normeVect3Carre(n) > 0.5f && fini(c);
}

// The patches (by index) whose outline holds the triangle.
std::vector<int> patchesSous(const t_CST_T3L& t, const t_exportStructureVoile& p_exp, bool p_premier) {
  // The patch outline is projected into the triangle's own plane with the centroid as origin, so
  // the test point is simply (0,0). The centroid alone decides: a triangle astride a patch edge is
  // either wholly in or out. Indices come out in increasing order, and p_premier stops at the
  // lowest.
  std::vector<int> r;
  t_vect3 c, e, f, n;
  if (!repereTriangle(t, p_exp.Minv, c, e, f, n)) return r;
  for (int k = 0; k < p_exp.contoursPatches.Count(); ++k) {
    t_polygone_2d projete;
    projeterPointsDansRepere2d(c, e, f, n, p_exp.contoursPatches.GET_element(k), projete);
    if (!projete.est_interieur({0.0f, 0.0f})) continue;
    r.push_back(k);
    if (p_premier) break;
  }
  return r;
}

const std::string& nomPatch(const t_exportStructureVoile& p_exp, int k) {
  // Static because the function returns a reference, which must still be valid when the patch has
  // no name.
  static const std::string vide;
  return static_cast<std::size_t>(k) < p_exp.tissusPatches.size() ? p_exp.tissusPatches[static_cast<std::size_t>(k)]
                                                                   : vide;
}

}  // namespace kv_membraneVoile_detail

using namespace kv_membraneVoile_detail;

// The mean of the requested step and a twentieth of the box's smaller side, so narrow panels get a
// finer grid. A box of 2 by 10 with a step of 0.3 gives (0.1 + 0.3) / 2 = 0.2.
float PasGrillePanneau(const t_polygone_2d& p_contour, float p_pas) {
  const t_cadre c = p_contour.cadre();
  return (std::min(c.largeur, c.hauteur) / 20.0f + p_pas) / 2.0f;
}

// Returns true once the panel is written. False comes without a message when there is no model or
// the triangulator fails, and with one when a corner cannot be placed. The traces of p_entree may
// be fewer afterwards.
bool TriangulerPanneauReconstruit(t_panneauReconstruit& p_entree, const t_polygone_2d& p_polyDev,
                                  const t_polygone_3d& p_polyDev3D, t_CST_TIS* p_tissu,
                                  const std::string& p_zone, int p_panneau, const std::string& p_identifiant,
                                  const std::filesystem::path& p_dossier, t_exportStructureVoile& p_export) {
  if (p_export.modele == nullptr) return false;
  Entree e{p_entree.contour, p_entree.refsContour, p_entree.traces, p_entree.refsTraces, {}, 0, 0, {}, 0.0f};
  e.h = PasGrillePanneau(e.contour, p_export.pas);
  // The grid is laid while all traces are still there, the ones along a line included; those are
  // dropped next, before the nodes are numbered.
  grillePointsInterieurs(e.contour, e.grille, &e.traces, e.h);
  retirerLattesLeLong(e);

  // Declared at this level so that a folder made here lasts until the function returns, after the
  // triangulator has used it.
  std::optional<DossierPrive> prive;
  fs::path dossier = p_dossier;
  if (dossier.empty()) dossier = prive.emplace().chemin();
  t_delaunay_ext d;
  remplirTriangulateur(e, d);
  if (!d.Trianguler(nullptr, dossier, true, 1.0f, 0.0f, 0.0f, false, -1.0f)) return false;
  d.ListeTriang.InverserTriangles();

  // Must be declared before the Panneau, which keeps a reference to it.
  const Developpe dev{p_polyDev, p_polyDev3D};
  Panneau travail(p_export, dev, e);
  if (const auto refus = travail.resoudre(d)) {
    signaler(p_zone, p_panneau, refus->texte);
    return false;
  }
  travail.ecrire(p_tissu, "Panel " + p_identifiant);
  return true;
}

// One folder and one copy of the network's lines serve all panels of the zone tree.
void TriangulerPanneaux(t_arbre_zones& p_zone, t_exportStructureVoile& p_export) {
  if (p_export.modele == nullptr) return;
  Contexte ctx{p_export, {}, {}, p_export.cheminTemporaire};
  for (std::size_t k = 0; k < p_export.reseau.listePoly.size(); ++k) {
    ctx.lignes.ajouter(std::make_unique<t_polygone_3d>(*p_export.reseau.listePoly[k]));
    const t_polygone_3d* n = k < p_export.reseau.listePolyNormales.size() ? p_export.reseau.listePolyNormales[k]
                                                                            : nullptr;
    // A line without normals still gets an empty list, or the normals of the lines after it would
    // be paired with the wrong line.
    ctx.normales.ajouter(n ? std::make_unique<t_polygone_3d>(*n) : std::make_unique<t_polygone_3d>());
  }
  std::optional<DossierPrive> prive;
  if (ctx.dossier.empty()) ctx.dossier = prive.emplace().chemin();
  parcourir(p_zone, ctx);
}

// Returns the position of the triangle's first point, a multiple of 3, or -1 when there is no
// usable triangle. The first triangle holding Q wins at once; failing that the nearest does, and
// the earliest among equals. With 8 points the triangles are 0 and 3, and the last two points are
// ignored.
int TriangleDeveloppe(const t_vect2& p_Q, const t_polygone_2d& p_polyDev, int p_nbPoints) {
  const int n = std::min(p_polyDev.Count(), p_nbPoints);
  int pris = -1;
  float meilleur = 1e16f;
  // Each three points are one triangle; a flat one holds nothing (its line
  // would pass for its inside).
  for (int i = 0; i + 2 < n; i += 3) {
    const t_vect2 &a = p_polyDev[i], &b = p_polyDev[i + 1], &c = p_polyDev[i + 2];
    if (triangleDegenere(a, b, c)) continue;
    float d = 0.0f;
    if (pointDansTriangle2d(p_Q, a, b, c, d, false)) return i;
    if (d >= meilleur) continue;
    meilleur = d;
    pris = i;
  }
  return pris;
}

// Sorts the development's triangles into a grid of square cells, so that a search looks at a few
// cells instead of the whole list. The answers must stay those of TriangleDeveloppe(), which is
// why flat triangles are left out here too and the order is kept.
t_indexDeveloppe::t_indexDeveloppe(const t_polygone_2d& p_polyDev, int p_nbPoints)
    : f_dev(p_polyDev), f_n(std::min(p_polyDev.Count(), p_nbPoints)) {
  std::vector<int> pris;
  double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL, plusGrande = 0;
  for (int i = 0; i + 2 < f_n; i += 3) {
    const t_vect2 &a = f_dev[i], &b = f_dev[i + 1], &c = f_dev[i + 2];
    // A number that is not finite upsets the comparisons of the search
    // in ways a grid cannot follow.
    if (!fini2d(a) || !fini2d(b) || !fini2d(c)) return;
    plusGrande = std::max({plusGrande, plusGrandeCoordonnee(a), plusGrandeCoordonnee(b), plusGrandeCoordonnee(c)});
    if (triangleDegenere(a, b, c)) continue;
    pris.push_back(i);
    x0 = std::min({x0, double(a.x), double(b.x), double(c.x)});
    x1 = std::max({x1, double(a.x), double(b.x), double(c.x)});
    y0 = std::min({y0, double(a.y), double(b.y), double(c.y)});
    y1 = std::max({y1, double(a.y), double(b.y), double(c.y)});
  }
  // Cleared only once all corners are known to be finite; with the flag set, triangle() falls back
  // on the scan in order.
  f_lineaire = false;
  if (pris.empty()) return;
  // Floats carry about seven digits, so rounding grows with the coordinates: at 1000 the margin is
  // 0.01.
  f_marge = 1e-5 * plusGrande;
  f_x0 = x0 - f_marge;
  f_y0 = y0 - f_marge;
  const double w = x1 - x0 + 2 * f_marge, h = y1 - y0 + 2 * f_marge;
  // About one triangle a cell, at most four cells a triangle.
  const double nt = static_cast<double>(pris.size());
  // The side of a square holding one triangle's share of the box. With w = 20, h = 5 and 100
  // triangles it is 1, which gives 20 by 5 cells.
  const double pas = std::sqrt(w * h / nt);
  // The limits matter for long thin developments: with w = 100, h = 0.01 and one triangle, the
  // step is 1 and would ask for 100 columns, but 4 are kept.
  f_nx = static_cast<int>(std::clamp(std::ceil(w / pas), 1.0, 4.0 * nt));
  f_ny = static_cast<int>(std::clamp(std::ceil(h / pas), 1.0, std::max(1.0, std::floor(4.0 * nt / f_nx))));
  // The larger of the two, so that square cells still cover the whole box after the counts were
  // rounded or limited.
  f_pas = std::max(w / f_nx, h / f_ny);
  const auto cellule = [&](double v, double origine, int n) {
    return static_cast<int>(std::clamp(std::floor((v - origine) / f_pas), 0.0, double(n - 1)));
  };
  struct Etendue {
    int i0, i1, j0, j1;
  };
  std::vector<Etendue> etendues;
  etendues.reserve(pris.size());
  // One slot more than there are cells: cell c is counted in slot c + 1, so that the running sum
  // turns counts into starts. Counts 2, 0, 3 become 0, 2, 2, 5, and cell c owns the range from
  // f_debuts[c] to f_debuts[c + 1].
  f_debuts.assign(static_cast<std::size_t>(f_nx) * f_ny + 1, 0);
  for (const int i : pris) {
    const t_vect2 &a = f_dev[i], &b = f_dev[i + 1], &c = f_dev[i + 2];
    // The triangle's box is widened by the margin and filed in all cells it touches, so a point
    // that rounding puts just across a cell border still meets the triangle.
    const Etendue e{cellule(std::min({a.x, b.x, c.x}) - f_marge, f_x0, f_nx),
                    cellule(std::max({a.x, b.x, c.x}) + f_marge, f_x0, f_nx),
                    cellule(std::min({a.y, b.y, c.y}) - f_marge, f_y0, f_ny),
                    cellule(std::max({a.y, b.y, c.y}) + f_marge, f_y0, f_ny)};
    etendues.push_back(e);
    for (int cy = e.j0; cy <= e.j1; ++cy) {
      for (int cx = e.i0; cx <= e.i1; ++cx) ++f_debuts[static_cast<std::size_t>(cy) * f_nx + cx + 1];
    }
  }
  for (std::size_t k = 1; k < f_debuts.size(); ++k) f_debuts[k] += f_debuts[k - 1];
  f_triangles.resize(static_cast<std::size_t>(f_debuts.back()));
  // A write position per cell, kept apart because f_debuts itself must stay intact for the
  // searches.
  std::vector<int> suivant(f_debuts.begin(), f_debuts.end() - 1);
  // Filed in the development's order, so that a cell lists its triangles
  // in that order.
  for (std::size_t k = 0; k < pris.size(); ++k) {
    const Etendue& e = etendues[k];
    for (int cy = e.j0; cy <= e.j1; ++cy) {
      for (int cx = e.i0; cx <= e.i1; ++cx) {
        f_triangles[static_cast<std::size_t>(suivant[static_cast<std::size_t>(cy) * f_nx + cx]++)] = pris[k];
      }
    }
  }
}

int t_indexDeveloppe::triangle(const t_vect2& p_Q) const {
  // A point that is not finite has no cell, so it goes through the scan as well.
  if (f_lineaire || !fini2d(p_Q)) return TriangleDeveloppe(p_Q, f_dev, f_n);
  // All triangles were flat: the ring search would have nothing to find.
  if (f_triangles.empty()) return -1;
  const double fx = std::floor((p_Q.x - f_x0) / f_pas), fy = std::floor((p_Q.y - f_y0) / f_pas);
  // Decided before the clamping below, which gives a point outside the grid the nearest border
  // cell as the start of the ring search.
  const bool dansGrille = fx >= 0 && fx < f_nx && fy >= 0 && fy < f_ny;
  const int cx = static_cast<int>(std::clamp(fx, 0.0, double(f_nx - 1)));
  const int cy = static_cast<int>(std::clamp(fy, 0.0, double(f_ny - 1)));
  // A triangle that holds Q holds it in its box, which its cells cover.
  if (dansGrille) {
    if (const int i = contenant(p_Q, cx, cy); i >= 0) return i;
  }
  return plusProche(p_Q, cx, cy);
}

// The cell lists its triangles in the development's order, so the first hit is also the one the
// full scan would return among them.
int t_indexDeveloppe::contenant(const t_vect2& p_Q, int cx, int cy) const {
  const std::size_t c = static_cast<std::size_t>(cy) * f_nx + cx;
  for (int k = f_debuts[c]; k < f_debuts[c + 1]; ++k) {
    const int i = f_triangles[static_cast<std::size_t>(k)];
    float d = 0.0f;
    if (pointDansTriangle2d(p_Q, f_dev[i], f_dev[i + 1], f_dev[i + 2], d, true)) return i;
  }
  return -1;
}

// No triangle holds Q: the rings of cells around Q's, until the nearest
// side found is nearer than any cell left; of equal distances the first
// triangle, as the scan in order keeps it.
int t_indexDeveloppe::plusProche(const t_vect2& p_Q, int cx, int cy) const {
  // A point far from the development has larger coordinates than its triangles, hence coarser
  // rounding; the margin follows the larger of the two.
  const double marge = std::max(f_marge, 1e-5 * plusGrandeCoordonnee(p_Q));
  float meilleur = 1e16f;
  int pris = -1;
  const auto essayer = [&](int cellule) {
    for (int k = f_debuts[static_cast<std::size_t>(cellule)]; k < f_debuts[static_cast<std::size_t>(cellule) + 1];
         ++k) {
      const int i = f_triangles[static_cast<std::size_t>(k)];
      const t_vect2 &a = f_dev[i], &b = f_dev[i + 1], &c = f_dev[i + 2];
      // The box distance never exceeds the true distance, so a triangle whose box is already too
      // far is skipped without the full computation.
      if (auDelaDe(distanceBoite(p_Q, std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}),
                                 std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y})),
                   marge, meilleur)) {
        continue;
      }
      float d = 0.0f;
      pointDansTriangle2d(p_Q, a, b, c, d, false);
      // Rings do not visit triangles in order, so a tie must be settled by the lower position. A
      // triangle filed in several cells may be tried again, which changes nothing.
      if (d < meilleur || (d == meilleur && pris >= 0 && i < pris)) {
        meilleur = d;
        pris = i;
      }
    }
  };
  for (int r = 0;; ++r) {
    const int i0 = cx - r, i1 = cx + r, j0 = cy - r, j1 = cy + r;
    for (int j = std::max(j0, 0); j <= std::min(j1, f_ny - 1); ++j) {
      // The top and bottom rows of the ring are taken whole, the rows between only at their two
      // ends, so no cell is visited twice: ring 1 has 3 + 2 + 3 cells.
      if (j == j0 || j == j1) {
        for (int i = std::max(i0, 0); i <= std::min(i1, f_nx - 1); ++i) essayer(j * f_nx + i);
      } else {
        if (i0 >= 0) essayer(j * f_nx + i0);
        if (i1 < f_nx) essayer(j * f_nx + i1);
      }
    }
    // What no cell seen yet holds lies beyond the sides of the block seen
    // that are not the grid's own.
    double reste = HUGE_VAL;
    // A side that has reached the grid's edge has no cells behind it and does not count. For a
    // point outside the grid the remaining distance can be negative; it then rules nothing out and
    // the rings go on.
    if (i0 > 0) reste = std::min(reste, p_Q.x - (f_x0 + i0 * f_pas));
    if (i1 < f_nx - 1) reste = std::min(reste, f_x0 + (i1 + 1) * f_pas - p_Q.x);
    if (j0 > 0) reste = std::min(reste, p_Q.y - (f_y0 + j0 * f_pas));
    if (j1 < f_ny - 1) reste = std::min(reste, f_y0 + (j1 + 1) * f_pas - p_Q.y);
    // Infinite means the block covers the whole grid, which ends the loop at the latest since r
    // keeps growing.
    if (reste == HUGE_VAL || auDelaDe(reste, marge, meilleur)) return pris;
  }
}

std::optional<t_vect3> Point3dDepuisDeveloppe(const t_vect2& p_Q, const t_polygone_2d& p_polyDev,
                                              const t_polygone_3d& p_polyDev3D) {
  return dansTriangle(p_Q, TriangleDeveloppe(p_Q, p_polyDev, p_polyDev3D.Count()), p_polyDev, p_polyDev3D);
}

// The index must have been built from these same lists, as the position it returns is used
// directly in both.
std::optional<t_vect3> Point3dDepuisDeveloppe(const t_vect2& p_Q, const t_indexDeveloppe& p_index,
                                              const t_polygone_2d& p_polyDev, const t_polygone_3d& p_polyDev3D) {
  return dansTriangle(p_Q, p_index.triangle(p_Q), p_polyDev, p_polyDev3D);
}

// Records the point at each call, even when an existing model point is reused. Null, with nothing
// recorded, when there is no usable triangle or no model.
t_CST_PTS* PointCSTDepuisDeveloppe(const t_vect2& p_Q, int p_numeroExport, const t_polygone_2d& p_polyDev,
                                   const t_polygone_3d& p_polyDev3D, t_pointsPanneau& p_panneau,
                                   t_exportStructureVoile& p_export) {
  const auto X = Point3dDepuisDeveloppe(p_Q, p_polyDev, p_polyDev3D);
  if (!X || p_export.modele == nullptr) return nullptr;
  t_CST_PTS* p = pointModele(transformerPoint3d(p_export.M, *X), p_export);
  enregistrer(p, p_numeroExport, p_panneau);
  return p;
}

float AngleTriangleAxeX(const t_vect2& p_P1, const t_vect2& p_P2, const t_vect2& p_P3) {
  const t_vect2 cote = difference2d(p_P1, p_P2);
  const float b = angleVecteurs2d(cote, difference2d(p_P1, p_P3));
  const float c = angleVecteurs2d(cote, {1.0f, 0.0f});
  // The size is the angle between the first side and the x axis. It is positive when the third
  // corner and the axis are turned the same way from that side, negative when they are turned
  // opposite ways.
  return b * c >= 0.0f ? std::abs(c) : -std::abs(c);
}

t_CST_TIS* TissuTriangle(const t_CST_T3L& p_triangle, const t_exportStructureVoile& p_export,
                         t_CST_TIS* p_defaut) {
  // Only the first patch holding the triangle counts: if its fabric is not in the model, the
  // default is taken and later patches are not tried.
  const std::vector<int> k = patchesSous(p_triangle, p_export, true);
  if (k.empty() || p_export.modele == nullptr) return p_defaut;
  t_CST_TIS* t = p_export.modele->RechercheTISByIdent(nomPatch(p_export, k.front()), true, false);
  return t ? t : p_defaut;
}

// Adds to both lists without emptying them, always in pairs, so that direction k belongs to fabric
// k. Patches whose fabric is not found are left out.
void TissusRenfortTriangle(const t_CST_T3L& p_triangle, const t_exportStructureVoile& p_export,
                           t_liste_vect3& p_directions, std::vector<t_CST_TIS*>& p_tissus) {
  if (p_export.modele == nullptr) return;
  for (const int k : patchesSous(p_triangle, p_export, false)) {
    t_CST_TIS* t = p_export.modele->RechercheTISByIdent(nomPatch(p_export, k), true, false);
    if (t == nullptr) continue;
    p_tissus.push_back(t);
    // A patch without a thread direction gets a null vector, which AjouterTrianglesRenfort() takes
    // as a sign to keep the membrane's angle.
    p_directions.ajouter(k < p_export.droitFilPatches.Count() ? p_export.droitFilPatches[k] : t_vect3{});
  }
}

float AngleDroitFilTriangle(const t_vect3& p_P1, const t_vect3& p_P2, const t_vect3& p_P3, const t_vect3& p_g) {
  // d runs along the first side, n is normal to the triangle, and e completes them in its plane.
  // The angle is measured from d, after p_g has been brought into that plane.
  const t_vect3 d = unitaire(difference3d(p_P1, p_P2));
  const t_vect3 n = unitaire(produitVectoriel3d(d, difference3d(p_P1, p_P3)));
  const t_vect3 e = produitVectoriel3d(n, d);
  return angleProjeteDansPlan(n, d, e, d, p_g);
}

void AjouterTrianglesRenfort(t_exportStructureVoile& p_export) {
  // In other modes a patch's fabric was already given to the membrane triangle itself, so adding a
  // layer would count the patch twice.
  if (p_export.mode != 1 || p_export.modele == nullptr) return;
  const std::vector<t_CST_T3L*> membrane = p_export.trianglesMembrane;
  for (const t_CST_T3L* t : membrane) {
    t_liste_vect3 directions;
    std::vector<t_CST_TIS*> tissus;
    TissusRenfortTriangle(*t, p_export, directions, tissus);
    for (std::size_t k = 0; k < tissus.size(); ++k) {
      // One extra triangle for each patch found over the membrane triangle: three overlapping
      // patches give three copies. They go to the model but not into trianglesMembrane.
      auto copie = std::make_unique<t_CST_T3L>(*t);
      copie->source = tissus[k]->Nom;
      copie->Tissu = tissus[k];
      copie->IsTriangleRenfort = true;
      const t_vect3 g = directions[static_cast<int>(k)];
      // The length is squared, so the limit is a vector of length 0.001. Below it there is no
      // usable direction and the copy keeps the angle of the membrane triangle.
      if (normeVect3Carre(g) > 1e-6f) {
        copie->Angle = AngleDroitFilTriangle(copie->CoordP1_3d(), copie->CoordP2_3d(), copie->CoordP3_3d(), g);
      }
      p_export.modele->AjouterCST(std::move(copie));
    }
  }
}
