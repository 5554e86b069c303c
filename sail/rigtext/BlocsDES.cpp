/*
 * Appends the text blocks of a rig scene to a caller's list of lines and computes the small plane
 * geometry needed to place them. Plain blocks are built from literal lines, with names cleaned by
 * nomDES and computed coordinates formatted by nombreDES; the bowsprit instead goes through a
 * temporary mast object that writes itself. Each writer appends at the end, so the order of calls
 * is the order of the text, and a frame stays open until fermerRepereDES is called.
 */
#include "sail/rigtext/BlocsDES.h"

#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "rig/mast/Unit_Mat.h"
#include "scene/elements/kv_compiDecla.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr std::uint8_t kCodeGeometrieAncrages = 40;

std::string pointDES(const t_vect3& p) { return nombreDES(p.x) + "," + nombreDES(p.y) + "," + nombreDES(p.z); }

// Leaves the block open: the caller appends its own lines and then the closing "]". The name is
// cleaned here, so callers pass it raw.
void enteteDES(t_lignesDES& p_lignes, const std::string& p_genre, const std::string& p_nom,
               const std::string& p_couleur) {
  p_lignes.push_back("[" + p_genre);
  p_lignes.push_back("nom=" + nomDES(p_nom));
  p_lignes.push_back("couleur=(" + p_couleur + ")");
  p_lignes.push_back("position=(0,0,0)");
  p_lignes.push_back("angles=(0,0,0)");
}

}  // namespace

std::string nombreDES(float x) { return reelVersChaine(fini(x) ? x : 0.0f); }

std::string nomDES(const std::string& p_nom) {
  std::string nom = p_nom;
  // Line breaks turn into spaces before the trim, so one at either end disappears with the outer
  // blanks: "[Tack]" followed by a break ends as "(Tack)".
  for (char& c : nom) {
    if (c == '[' || c == '{') c = '(';
    else if (c == ']' || c == '}') c = ')';
    else if (c == '\r' || c == '\n') c = ' ';
  }
  return std::string(trimmer(nom));
}

void ouvrirRepereDES(t_lignesDES& p_lignes, const std::string& p_nom) {
  p_lignes.insert(p_lignes.end(), {"{REPEREMAT", "nom=" + nomDES(p_nom), "translation=(0,0,0)", "rotation=(0,0,0)",
                                   "description=(,)"});
}

void fermerRepereDES(t_lignesDES& p_lignes) { p_lignes.insert(p_lignes.end(), {"}", ""}); }

void ancrageDES(t_lignesDES& p_lignes, const std::string& p_nom, const t_vect3& p_position) {
  p_lignes.insert(p_lignes.end(), {"[ANCRAGE", "nom=" + nomDES(p_nom), "longueur=(0.04)", "couleur=(255,0,0)",
                                   "position=(" + pointDES(p_position) + ")", "angles=(0,0,0)", "]", ""});
}

void cableDES(t_lignesDES& p_lignes, const std::string& p_nom, const std::string& p_couleur,
              const std::string& p_ancrage1, const std::string& p_ancrage2) {
  enteteDES(p_lignes, "CABLE", p_nom, p_couleur);
  p_lignes.push_back("description=(" + p_ancrage1 + ", " + p_ancrage2 + ", , )");
  p_lignes.push_back("]");
}

void railDES(t_lignesDES& p_lignes, const std::string& p_nom, const std::string& p_couleur, int p_nb,
             const t_vect3& p_avant, const t_vect3& p_arriere, float p_traveller) {
  enteteDES(p_lignes, "RAIL", p_nom, p_couleur);
  p_lignes.push_back("longueur=(0.005)");
  const auto v = [](float x) { return ", " + nombreDES(x); };
  p_lignes.push_back("ancragesinduits=(,1," + entierVersChaine(p_nb) + v(p_avant.x) + v(p_avant.y) + v(p_avant.z) +
                     v(p_arriere.x) + v(p_arriere.y) + v(p_arriere.z) + ", 0,0,0," + nombreDES(p_traveller) + " )");
  p_lignes.push_back("]");
}

void trianguDES(t_lignesDES& p_lignes, const std::string& p_nom, const std::string& p_description) {
  enteteDES(p_lignes, GetNomTypeElement(kCodeGeometrieAncrages), p_nom, "0,0,0");
  p_lignes.push_back(p_description);
  p_lignes.push_back("]");
}

// The values are joined without a space, since p_debut already ends with its own separator: "Tack,
// Head, Clew, " with values a and b gives "description=(Tack, Head, Clew, a,b, , , )".
std::string descriptionTrianguDES(const std::string& p_debut, std::initializer_list<float> p_valeurs,
                                  const std::string& p_fin) {
  std::string ligne = "description=(" + p_debut;
  bool premier = true;
  for (float x : p_valeurs) {
    if (!premier) ligne += ",";
    ligne += nombreDES(x);
    premier = false;
  }
  return ligne + p_fin;
}

void beaupreDES(t_lignesDES& p_lignes, const t_vect3& p_pied, const t_vect3& p_bout, float p_largeurMat) {
  auto r = std::make_unique<t_pMat>();
  r->nom = "BowSprit";
  r->teinte = {50, 50, 50};
  r->posi = p_pied;
  const t_vect3 d = difference3d(p_pied, p_bout);
  const float longueur = distance3d({}, d);
  const t_vect3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
  // Turned about y into the x-y plane, then up from x: the tube runs along
  // its local y axis.
  float alpha = angleProjeteDansPlan(Y, Z, X, X, d);
  // A direction with no usable projection gives no finite angle; 0 keeps the element's angles
  // readable.
  if (!fini(alpha)) alpha = 0;
  const t_vect3 dPlan = rotationAutourAxe3d({}, Y, d, -alpha);
  float beta = angleProjeteDansPlan(Z, X, Y, X, dPlan);
  if (!fini(beta)) beta = 0;
  // The quarter turn is taken off because beta is measured from x while the tube lies along y. A
  // spar pointing straight along x has alpha = beta = 0 and gets -90 degrees about z, which lays
  // local y on x.
  r->angles = {0, -alpha, beta - kPi / 2};
  // A mast width of 0.2 gives 0.025; one of 0.04 would give 0.005 and is raised to 0.01.
  const float w = std::max(p_largeurMat / 8, 0.01f);
  // Two equal sections, one at the foot and one at the full length. The offset, polygon and
  // rediscretise lists below need one entry for each section.
  r->f_sectionsTube = {{w, w, 0}, {w, w, fini(longueur) ? longueur : 0.0f}};
  r->f_OffsetSectionsTube = {{0, 0}, {0, 0}};
  r->f_listePolySections.resize(2);
  r->f_listeRediscretiseSections.resize(2, false);
  t_Mat beaupre(std::move(r));
  beaupre.Ecrire_DansStringList(p_lignes, "");
}

t_vect2 directionMatDES(float p_quete) { return rotation2d({0, 1}, p_quete * kPi / 180); }

// The remaining part of the base is computed by the helper but not passed on. Each result is
// checked separately, so one may be zeroed while the other is kept.
void hauteurEtPiedDES(float b, float s, float o, float& pv_h, float& pv_a) {
  float reste = 0;
  hauteurEtPiedTriangle(b, s, o, pv_h, pv_a, reste);
  if (!fini(pv_h)) pv_h = 0;
  if (!fini(pv_a)) pv_a = 0;
}

float catheteDES(float p_jambe, float p_hypotenuse) { return cathete(p_jambe, p_hypotenuse); }

std::optional<t_vect2> faceAvantCercleDES(const std::optional<t_polygone_3d>& p_faceAvant, const t_vect2& p_centre,
                                          float p_rayon) {
  if (!p_faceAvant) return std::nullopt;
  // The z of each point is dropped, which projects the front face onto the centre plane before it
  // is cut by the circle.
  std::vector<t_vect2> points;
  for (const t_vect3& p : *p_faceAvant) points.push_back({p.x, p.y});
  const t_polygone_2d poly(std::move(points));
  t_vect2 point{};
  if (poly.Count() < 2 || !poly.IntersectionCercle(p_centre, point, p_rayon) || !fini(point)) return std::nullopt;
  return point;
}

std::optional<t_vect2> droiteCercleHautDES(const t_vect2& p_direction, const t_vect2& p_centre, float p_rayon) {
  t_vect2 a{}, b{};
  if (!intersectionDroiteCercle2d(p_centre, {0, 0}, p_direction, p_rayon, a, b)) return std::nullopt;
  // On equal heights the first solution is returned.
  return a.y >= b.y ? a : b;
}
