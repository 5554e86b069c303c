// Meshes: containers, lazy build, builders, ray test, point and polyline
// lists. Drawing is in kv_Elements_3DDessin.cpp.
#include "scene/elements/kv_Elements_3D.h"

#include "scene/elements/SourceCopie.h"
#include "geometry/text/TextTools.h"
#include "geometry/matrices/Transform44.h"
#include "geometry/vectors/VectEtendu.h"
#include "geometry/vectors/VectorMath.h"
#include "geometry/polylists/kv_polygonesListes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Specular and emission for the coloured nodes and facets; a t_coulRGB gives them only their
// ambient and diffuse values.
constexpr t_coul4 kSpeculaireDefaut{0.2f, 0.8f, 0.2f, 1.0f};
constexpr t_coul4 kEmissionDefaut{0.0f, 0.0f, 0.0f, 0.0f};

// Divides by a float so that the channels become fractions: 255 gives 1.0 and 51 gives 0.2. Alpha
// is fixed at 1.
t_coul4 coul4DeRGB(const t_coulRGB& c) { return {c.R / 255.0f, c.G / 255.0f, c.B / 255.0f, 1.0f}; }

// The row is filled before it is moved into the table, which then owns it. What Add returns is
// handed on to the callers of Allouer_maille and Allouer_facette.
int ajouterLigne(t_Mat_entiers& p_table, const std::vector<std::int32_t>& p_valeurs) {
  auto ligne = std::make_unique<t_liste_entiers>();
  for (std::int32_t v : p_valeurs) ligne->ajouter(v);
  return p_table.Add(std::move(ligne));
}

bool dansListe(std::int32_t i, int count) { return i >= 0 && i < count; }

// Every coordinate finite and within the range of float.
bool enFloat(const t_vect3_etendu& v) {
  // A NaN fails each <= and an infinity exceeds kMax, so both are refused without a test of their
  // own.
  constexpr long double kMax = std::numeric_limits<float>::max();
  return std::fabs(v.x) <= kMax && std::fabs(v.y) <= kMax && std::fabs(v.z) <= kMax;
}

// All three coordinates within tol of 0.
bool quasiNul(const t_vect3& v, float tol) {
  return std::fabs(v.x) <= tol && std::fabs(v.y) <= tol && std::fabs(v.z) <= tol;
}

// Each degenerate normal of the strip from debut takes the nearest usable
// one, below first. Only the strip's normals can be degenerate; the nearest
// usable index on each side is found once per index, so the strip stays
// linear.
void remplacerDegenerees(t_liste_vect3& p_normales, int debut, const std::vector<int>& p_degeneres) {
  // The strip runs from debut to the end of the list, so this must be called before any further
  // normal is added. The work vectors are indexed from the strip's start, hence the i - debut.
  const int fin = p_normales.Count();
  std::vector<char> degenere(static_cast<std::size_t>(fin - debut), 0);
  for (int d : p_degeneres) degenere[static_cast<std::size_t>(d - debut)] = 1;
  std::vector<int> dessous(degenere.size());
  std::vector<int> dessus(degenere.size());
  // The search below may start with the normal just before the strip. When debut is 0 that start
  // is -1, which stands for none.
  for (int i = debut, usable = debut - 1; i < fin; ++i) {
    dessous[static_cast<std::size_t>(i - debut)] = usable;
    if (!degenere[static_cast<std::size_t>(i - debut)]) usable = i;
  }
  // Nothing lies above the strip, so the downward pass starts with none.
  for (int i = fin - 1, usable = -1; i >= debut; --i) {
    dessus[static_cast<std::size_t>(i - debut)] = usable;
    if (!degenere[static_cast<std::size_t>(i - debut)]) usable = i;
  }
  for (int d : p_degeneres) {
    const int bas = dessous[static_cast<std::size_t>(d - debut)];
    const int haut = dessus[static_cast<std::size_t>(d - debut)];
    int remplacant = -1;
    // A tie goes to the one below: with usable normals at 4 and 8, index 6 takes 4 and index 7
    // takes 8.
    if (bas >= 0 && (haut < 0 || d - bas <= haut - d)) remplacant = bas;
    else if (haut >= 0) remplacant = haut;
    // Within the strip only usable normals are read and only degenerate ones written, so the order
    // of the replacements does not matter. With no usable normal on either side, the normal stays
    // as it is.
    if (remplacant >= 0) p_normales.SET_element(d, p_normales[remplacant]);
  }
}

}  // namespace

t_3dFilaire::t_3dFilaire() { f_couleur = creerCoulRGB(255, 0, 0); }

// f_maillage_Ok is copied along with the lists it describes, so the copy of a built mesh is not
// built again. A field added to the class has to be added here and in copie.
t_3dFilaire::t_3dFilaire(const t_3dFilaire& p_elt)
    : t_element3D(p_elt),
      f_Noeuds(p_elt.f_Noeuds),
      f_Normales(p_elt.f_Normales),
      f_Mailles(p_elt.f_Mailles),
      f_facettes(p_elt.f_facettes),
      f_PointsInt(p_elt.f_PointsInt),
      f_angleH(p_elt.f_angleH),
      f_maillage_Ok(p_elt.f_maillage_Ok),
      f_Mailles_a_dessiner(p_elt.f_Mailles_a_dessiner),
      f_liste_coulAmbiantesFacettes(p_elt.f_liste_coulAmbiantesFacettes),
      f_liste_coulDiffusesFacettes(p_elt.f_liste_coulDiffusesFacettes),
      f_liste_coulSpeculairesFacettes(p_elt.f_liste_coulSpeculairesFacettes),
      f_liste_coulEmissionsFacettes(p_elt.f_liste_coulEmissionsFacettes),
      f_liste_coulAmbiantesNoeuds(p_elt.f_liste_coulAmbiantesNoeuds),
      f_liste_coulDiffusesNoeuds(p_elt.f_liste_coulDiffusesNoeuds),
      f_liste_coulSpeculairesNoeuds(p_elt.f_liste_coulSpeculairesNoeuds),
      f_liste_coulEmissionsNoeuds(p_elt.f_liste_coulEmissionsNoeuds),
      f_glPointSize(p_elt.f_glPointSize),
      f_glLineWidth(p_elt.f_glLineWidth),
      f_ZOffset(p_elt.f_ZOffset),
      f_ViderContenuSiInvalidation(p_elt.f_ViderContenuSiInvalidation),
      f_DessinerFacettesCompletement(p_elt.f_DessinerFacettesCompletement),
      f_projectionTexture(p_elt.f_projectionTexture) {}

// The flag is set only once the build has returned, so a build that throws is tried again at the
// next call. For the same reason CalculerMaillage must work on the fields themselves: a getter
// called from it, with the flag still false, would start the build again.
void t_3dFilaire::construireSiNecessaire() {
  if (f_maillage_Ok) return;
  CalculerMaillage();
  f_maillage_Ok = true;
}

// Like the four getters below, builds first and then gives the list itself, not a copy, so what
// the caller changes in it changes the mesh.
t_liste_vect3& t_3dFilaire::get_Noeuds() {
  construireSiNecessaire();
  return f_Noeuds;
}

t_liste_vect3& t_3dFilaire::get_Normales() {
  construireSiNecessaire();
  return f_Normales;
}

t_Mat_entiers& t_3dFilaire::get_Mailles() {
  construireSiNecessaire();
  return f_Mailles;
}

t_Mat_entiers& t_3dFilaire::get_facettes() {
  construireSiNecessaire();
  return f_facettes;
}

t_liste_vect3& t_3dFilaire::get_PointsInt() {
  construireSiNecessaire();
  return f_PointsInt;
}

// With f_positionnementGlobal the point is returned untouched: neither the caller's frame nor
// f_position, both already multiplied into M, has any effect.
t_vect3 t_3dFilaire::placer(const t_mat44& M, const t_vect3& p) const {
  return f_positionnementGlobal ? p : transformerPoint3d(M, p);
}

// ---------------------------------------------------------------------------
// Builders

void t_3dFilaire::Allouer_Noeud(const t_vect3& p_vect3) { f_Noeuds.ajouter(p_vect3); }

// Adds one entry to each of the four node colour lists. Entry i belongs to node i only as long as
// every node is added this way, since Allouer_Noeud adds no colour.
void t_3dFilaire::Allouer_NoeudWithColor(const t_vect3& p_vect3, const t_coulRGB& p_color) {
  f_Noeuds.ajouter(p_vect3);
  f_liste_coulAmbiantesNoeuds.ajouter(coul4DeRGB(p_color));
  f_liste_coulDiffusesNoeuds.ajouter(coul4DeRGB(p_color));
  f_liste_coulSpeculairesNoeuds.ajouter(kSpeculaireDefaut);
  f_liste_coulEmissionsNoeuds.ajouter(kEmissionDefaut);
}

void t_3dFilaire::Allouer_Normale(const t_vect3& p_vect3) { f_Normales.ajouter(p_vect3); }

void t_3dFilaire::Allouer_PointInt(const t_vect3& p_vect3) { f_PointsInt.ajouter(p_vect3); }

int t_3dFilaire::Allouer_maille(const std::vector<std::int32_t>& p_indices) {
  return ajouterLigne(f_Mailles, p_indices);
}

// A triangle's row holds six values, normal index then node index for each corner. Nothing is
// checked here; intersection skips rows that are too short or name a node outside the list.
int t_3dFilaire::Allouer_facette(const std::vector<std::int32_t>& p_valeurs) {
  return ajouterLigne(f_facettes, p_valeurs);
}

// Adds one triangle with a normal of its own, or nothing at all (no normal, row or colour) when an
// index is outside the list or the three points make no triangle.
void t_3dFilaire::faireFacette(std::int32_t p_iNoeud1, std::int32_t p_iNoeud2, std::int32_t p_iNoeud3,
                               const t_coulRGB& p_SpecificColor, bool p_UseSpecificColor) {
  const int n = f_Noeuds.Count();
  if (!dansListe(p_iNoeud1, n) || !dansListe(p_iNoeud2, n) || !dansListe(p_iNoeud3, n)) return;
  const t_vect3& P1 = f_Noeuds[p_iNoeud1];
  t_vect3 d = difference3d(P1, f_Noeuds[p_iNoeud2]);
  t_vect3 e = difference3d(P1, f_Noeuds[p_iNoeud3]);
  normerVect3(d);
  normerVect3(e);
  const t_vect3 zero{};
  // Once normed, equal or opposite directions mean that the three points are in line, and a zero
  // direction means that p_iNoeud1 coincides with another corner.
  if (egaliteVect3(d, e) || egaliteVect3(d, multScalaire3d(e, -1)) || egaliteVect3(d, zero) ||
      egaliteVect3(e, zero)) {
    return;
  }
  // The edge to the third node comes first, as in faireFacettes_entreMailles. Swapping the factors
  // would turn the normal to the other side.
  t_vect3 N = produitVectoriel3d(e, d);
  normerVect3(N);
  f_Normales.ajouter(N);
  const std::int32_t k = f_Normales.Count() - 1;
  // The three corners share the normal just added, so the facet is flat.
  Allouer_facette({k, p_iNoeud1, k, p_iNoeud2, k, p_iNoeud3});
  // A facet made without a specific colour adds nothing to these lists, so colour i matches facet
  // i only when all the facets are given one.
  if (p_UseSpecificColor) {
    f_liste_coulAmbiantesFacettes.ajouter(coul4DeRGB(p_SpecificColor));
    f_liste_coulDiffusesFacettes.ajouter(coul4DeRGB(p_SpecificColor));
    f_liste_coulSpeculairesFacettes.ajouter(kSpeculaireDefaut);
    f_liste_coulEmissionsFacettes.ajouter(kEmissionDefaut);
  }
}

// Joins two rows of nodes by a strip, two triangles for each pair of successive positions: rows of
// 4 and 6 nodes use the first 4 of each and give 3 quads, so 6 triangles.
void t_3dFilaire::faireFacettes_entreMailles(int i_maille1, int i_maille2) {
  constexpr float kTolerance = 1e-6f;
  // Copies: the rows are read while facet rows are appended.
  const t_liste_entiers A = f_Mailles.GET_liste(i_maille1);
  const t_liste_entiers B = f_Mailles.GET_liste(i_maille2);
  if (A.Count() == 0 || B.Count() == 0) return;
  // Over the common length: a shorter B is never read past its end.
  const int n = std::min(A.Count(), B.Count());
  std::vector<int> degeneres;
  auto ajouterTriangle = [&](const t_vect3& N, const t_vect3& u, const t_vect3& v, std::int32_t a,
                             std::int32_t b, std::int32_t c) {
    // Taken before the normal is added, so k is the index it will have.
    const std::int32_t k = f_Normales.Count();
    // N is tested before it is normed, against an absolute tolerance: edges of 0.0005 at right
    // angles give a product of 2.5e-7 and count as degenerate. Such a triangle still gets its
    // normal and row, which keeps two normals per quad.
    if (quasiNul(N, kTolerance) || quasiNul(u, kTolerance) || quasiNul(v, kTolerance)) degeneres.push_back(k);
    t_vect3 unite = N;
    normerVect3(unite);
    f_Normales.ajouter(unite);
    Allouer_facette({k, a, k, b, k, c});
  };
  for (int k = 1; k < n; ++k) {
    const t_vect3& P0 = f_Noeuds.GET_element(A[k - 1]);
    const t_vect3& P1 = f_Noeuds.GET_element(A[k]);
    const t_vect3& Q0 = f_Noeuds.GET_element(B[k - 1]);
    const t_vect3& Q1 = f_Noeuds.GET_element(B[k]);
    const t_vect3 u1 = difference3d(P0, Q0);
    const t_vect3 v1 = difference3d(P0, P1);
    ajouterTriangle(produitVectoriel3d(u1, v1), u1, v1, A[k - 1], A[k], B[k - 1]);
    // The other half of the quad, seen from the opposite corner Q1. The factors keep the same
    // order relative to the corners, so both normals of a flat quad point to the same side.
    const t_vect3 u2 = difference3d(Q1, P1);
    const t_vect3 v2 = difference3d(Q1, Q0);
    ajouterTriangle(produitVectoriel3d(u2, v2), u2, v2, B[k], B[k - 1], A[k]);
  }
  // The strip added 2 * (n - 1) normals at the end of the list, so this difference is the index of
  // its first one: for n = 4, six from the end.
  if (!degeneres.empty()) remplacerDegenerees(f_Normales, f_Normales.Count() - 2 * (n - 1), degeneres);
}

// ---------------------------------------------------------------------------
// Ray test, lists

bool t_3dFilaire::intersection(const t_vect3& p_A, const t_vect3& p_dir, t_vect3& p_resIntersection) {
  // Works on the lists as they stand, so the mesh must already be built, and p_A and p_dir must be
  // in the frame of the nodes, since f_position is not applied. The first facet hit in row order
  // is returned, not the nearest, and points behind p_A count too. Without a hit p_resIntersection
  // is left alone.
  const int nbNoeuds = f_Noeuds.Count();
  const t_vect3_etendu A = etendre(p_A);
  const t_vect3_etendu dir = etendre(p_dir);
  for (int r = 0; r < f_facettes.Count(); ++r) {
    const t_liste_entiers& ligne = f_facettes.GET_liste(r);
    if (ligne.Count() < 6 || !dansListe(ligne[1], nbNoeuds) || !dansListe(ligne[3], nbNoeuds) ||
        !dansListe(ligne[5], nbNoeuds)) {
      continue;
    }
    const t_vect3_etendu V0 = etendre(f_Noeuds[ligne[1]]);
    const t_vect3_etendu e1 = etendre(f_Noeuds[ligne[3]]) - V0;
    const t_vect3_etendu e2 = etendre(f_Noeuds[ligne[5]]) - V0;
    const t_vect3_etendu p = produitVectorielEtendu(dir, e2);
    // Near zero when the line runs along the facet's plane or the facet has no area; neither
    // branch below then accepts it.
    const long double det = produitScalaireEtendu(e1, p);
    const t_vect3_etendu t = A - V0;
    const long double u = produitScalaireEtendu(t, p);
    const t_vect3_etendu q = produitVectorielEtendu(t, e1);
    const long double v = produitScalaireEtendu(dir, q);
    bool touche = false;
    // u and v are not divided by det, so they are compared with det instead of 1. For the triangle
    // (0,0,0), (1,0,0), (0,1,0), A = (0.25,0.25,1) and dir = (0,0,-1), det is 1 and u and v are
    // 0.25: a hit. With dir reversed all three change sign, which is why a negative det has its
    // own branch.
    if (det > 1e-7L) touche = u >= 0.01L && v >= 0.01L && u <= det && u + v <= det;
    else if (det < -1e-7L) touche = u <= 0.01L && v <= 0.01L && u >= det && u + v >= det;
    if (!touche) continue;

    // The point on the plane of the facet's stored normal; when that normal
    // cannot place it (zero, along the facet, out of the list), on the
    // facet's own plane, which the line crosses since |det| > 1e-7. A point
    // that a float cannot hold is no hit.
    t_vect3_etendu P{NAN, NAN, NAN};
    if (dansListe(ligne[0], f_Normales.Count())) {
      const t_vect3_etendu N = etendre(f_Normales[ligne[0]]);
      // N.X + d = 0 is the plane through V0. The length of N cancels out in the quotient, so N
      // need not be a unit vector; if N is at right angles to dir, the division gives a value that
      // enFloat refuses.
      const long double d = -produitScalaireEtendu(N, V0);
      P = A + (-(produitScalaireEtendu(N, A) + d) / produitScalaireEtendu(N, dir)) * dir;
    }
    // The quotient is the distance along the line in units of dir; it is 1 in the example above,
    // giving (0.25, 0.25, 0).
    if (!enFloat(P)) P = A + (produitScalaireEtendu(e2, q) / det) * dir;
    if (!enFloat(P)) continue;
    p_resIntersection = creerVect3(static_cast<float>(P.x), static_cast<float>(P.y), static_cast<float>(P.z));
    return true;
  }
  return false;
}

void t_3dFilaire::FillListePoints(t_liste_vect3& p_listePoints, const t_mat44& p_repere) {
  // The mesh's own placement applies first, then the caller's frame.
  const t_mat44 M = produitMat44(p_repere, f_position);
  // Goes through get_Noeuds so that the mesh is built first. Points are appended; what the list
  // already holds stays.
  for (const t_vect3& n : get_Noeuds()) p_listePoints.ajouter(placer(M, n));
}

void t_3dFilaire::FillListePoly(t_liste_polygone_3d& p_listePoly, t_liste_Color* p_liste_couleurs,
                                const t_mat44& p_repere) {
  construireSiNecessaire();
  const t_mat44 M = produitMat44(p_repere, f_position);
  for (int r = 0; r < f_Mailles.Count(); ++r) {
    auto poly = std::make_unique<t_polygone_3d>();
    // An index outside the node list is dropped and the rest of the row kept. The polygon is added
    // even if it ends up empty, so there is one per row and one colour for each.
    for (std::int32_t i : f_Mailles.GET_liste(r)) {
      if (dansListe(i, f_Noeuds.Count())) poly->ajouter(placer(M, f_Noeuds[i]));
    }
    p_listePoly.ajouter(std::move(poly));
    if (p_liste_couleurs != nullptr) p_liste_couleurs->ajouter(RGBVersCouleur(f_couleur));
  }
}

// ---------------------------------------------------------------------------
// Slots

void t_3dFilaire::copie(const t_element3D& p_elt) {
  if (&p_elt == this) return;
  // The source is resolved before any field changes, so a failure here would leave this mesh as it
  // was.
  const t_3dFilaire* m = &sourceDeCopie<t_3dFilaire>(p_elt, "t_3dFilaire");
  t_element3D::copie(p_elt);
  f_Noeuds = m->f_Noeuds;
  f_Normales = m->f_Normales;
  f_Mailles = m->f_Mailles;
  f_facettes = m->f_facettes;
  f_PointsInt = m->f_PointsInt;
  f_angleH = m->f_angleH;
  f_maillage_Ok = m->f_maillage_Ok;
  f_Mailles_a_dessiner = m->f_Mailles_a_dessiner;
  f_liste_coulAmbiantesFacettes = m->f_liste_coulAmbiantesFacettes;
  f_liste_coulDiffusesFacettes = m->f_liste_coulDiffusesFacettes;
  f_liste_coulSpeculairesFacettes = m->f_liste_coulSpeculairesFacettes;
  f_liste_coulEmissionsFacettes = m->f_liste_coulEmissionsFacettes;
  f_liste_coulAmbiantesNoeuds = m->f_liste_coulAmbiantesNoeuds;
  f_liste_coulDiffusesNoeuds = m->f_liste_coulDiffusesNoeuds;
  f_liste_coulSpeculairesNoeuds = m->f_liste_coulSpeculairesNoeuds;
  f_liste_coulEmissionsNoeuds = m->f_liste_coulEmissionsNoeuds;
  f_glPointSize = m->f_glPointSize;
  f_glLineWidth = m->f_glLineWidth;
  f_ZOffset = m->f_ZOffset;
  f_ViderContenuSiInvalidation = m->f_ViderContenuSiInvalidation;
  f_DessinerFacettesCompletement = m->f_DessinerFacettesCompletement;
  f_projectionTexture = m->f_projectionTexture;
}

// A derived class needs its own version, otherwise its copy would be a plain t_3dFilaire.
std::unique_ptr<t_element3D> t_3dFilaire::get_copy() const { return std::make_unique<t_3dFilaire>(*this); }

void t_3dFilaire::invalider() {
  // Without this flag the old contents stay and the next build finds them in place. With it, nodes
  // added by hand are lost, as the CalculerMaillage of this class does not bring them back.
  if (f_ViderContenuSiInvalidation) {
    f_Noeuds.vider();
    f_Normales.vider();
    f_Mailles.vider();
    f_facettes.vider();
    f_PointsInt.vider();
    f_Mailles_a_dessiner.vider();
    for (t_liste_coul4* l :
         {&f_liste_coulAmbiantesFacettes, &f_liste_coulDiffusesFacettes, &f_liste_coulSpeculairesFacettes,
          &f_liste_coulEmissionsFacettes, &f_liste_coulAmbiantesNoeuds, &f_liste_coulDiffusesNoeuds,
          &f_liste_coulSpeculairesNoeuds, &f_liste_coulEmissionsNoeuds}) {
      l->vider();
    }
  }
  // Nothing is rebuilt here; the next getter does it.
  f_maillage_Ok = false;
}

// Builds whatever the flag says and empties nothing first, so the builder meets the lists as they
// stand.
void t_3dFilaire::Recalculer() { CalculerMaillage(); }

void t_3dFilaire::RecalculerSiNecessaire() {
  if (!f_maillage_Ok) CalculerMaillage();
}

// A plain mesh has nothing to compute: its contents come from the Allouer methods, and its first
// lazy build only sets the flag.
void t_3dFilaire::CalculerMaillage() {}
