/*
 * Builds one batten in the structural model: a chain of beams, then the sliders and the trimming
 * cable that tie it to the sail. The stages share a flat node list in which every node is followed
 * by its orientation point, so the code walks it in steps of two. Nodes come first, then the
 * section, then the beams, which also fill in the orientations; the sliders or the rail are built
 * last from those results. Input is checked before the first object is appended, because the model
 * owns an object from that moment on.
 */
#include "sail/structure/kv_lattesStructure.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/vectors/VectorMath.h"
#include "rig/mast/kv_ajoutCST.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>

namespace kv_lattesStructure_detail {

// Section of every batten, scaled by the mesh step.
constexpr std::int32_t kES = 100000;
constexpr std::int32_t kEIy = 5;
constexpr std::int32_t kEIz = 1000;
constexpr std::int32_t kGJ = 10000;
constexpr float kMl = 0.3f;
// Neighbours closer than this give no tangent.
constexpr float kSeuilTangente = 1e-5f;

// The raw pointer is read before the move, which leaves p_objet empty. The model list owns the
// object from then on and the caller merely borrows it.
template <class T>
T* ajouter(t_exportStructureVoile& p_export, std::unique_ptr<T> p_objet) {
  T* brut = p_objet.get();
  p_export.modele->AjouterCST(std::move(p_objet));
  return brut;
}

// A model object of the batten, named and sourced.
template <class T>
T* nouvelObjet(t_exportStructureVoile& p_export, const std::string& p_nom) {
  auto o = std::make_unique<T>();
  o->source = p_export.ident;
  o->nom = p_nom;
  return ajouter(p_export, std::move(o));
}

// Makes an orientation point alone, for the last node when that node is the sail's own point. Its
// position stays at zero until the beams are built.
t_CST_PTS* pointOrientation(t_exportStructureVoile& p_export, const std::string& p_nom) {
  return t_ajoutCST(*p_export.modele, p_export.ident).point(p_nom, 1, t_vect3{}, p_export.liberte != 0);
}

// The line with a point a tenth of a mesh step ahead of its first point.
t_polygone_3d ligneProlongee(const t_polygone_3d& p_ligne, float p_pas) {
  t_polygone_3d copie(p_ligne);
  if (copie.Count() > 1) {
    // The added point continues the first segment backwards: with a step of 0.5 and a line
    // starting (0, 0, 0), (1, 0, 0), it lands at (-0.05, 0, 0). It becomes the batten's first
    // node, one end of the trimming cable.
    const t_vect3 vers = unitaire(difference3d(copie[1], copie[0]));  // P0 - P1
    copie.inserer(somme3d(copie[0], multScalaire3d(vers, p_pas / 10.0f)), 0);
  }
  return copie;
}

t_CST_SCM* section(t_exportStructureVoile& p_export, const std::string& p_nom) {
  auto* s = nouvelObjet<t_CST_SCM>(p_export, p_nom);
  // Half sides of the rectangle, centred on the origin: a step of 0.4 gives corners at 0.04 and
  // 0.01 from the axes, so a section of 0.08 by 0.02.
  const float a = p_export.pas / 10.0f;
  const float b = p_export.pas / 40.0f;
  s->liste.Ajouter({-a, -b});
  s->liste.Ajouter({a, -b});
  s->liste.Ajouter({a, b});
  s->liste.Ajouter({-a, b});
  s->NbFaces = 4;
  s->ES = kES;
  s->EIy = kEIy;
  s->EIz = kEIz;
  s->GJ = kGJ;
  s->Ml = kMl;
  return s;
}

// The vector part of the frame's rotation at point i of the node polyline:
// x along the line, z level (across the vertical). A tangent along the
// vertical has no level normal: the y axis stands in for it there.
t_vect3 orientation(const t_polygone_3d& p_noeuds, int i) {
  // For a line along x, t x ref gives z = (0, -1, 0) and z x t gives y = (0, 0, 1), so the frame's
  // y points up. The cross product with the vertical vanishes when the tangent is vertical, hence
  // the second reference.
  const t_vect3 t = unitaire(p_noeuds.TrouveTgteAtIndice(i, kSeuilTangente));
  t_vect3 ref{0.0f, 0.0f, 1.0f};
  if (normeVect3(produitVectoriel3d(t, ref)) < 1e-6f) ref = {0.0f, 1.0f, 0.0f};
  const t_vect3 z = unitaire(produitVectoriel3d(t, ref));
  const t_vect3 y = unitaire(produitVectoriel3d(z, t));
  const auto q = quaternionDepuisRepere(t, y, z);  // (w, x, y, z), w >= 0
  // Three components are enough to store: a unit quaternion with w >= 0 has w = sqrt(1 - x² - y² -
  // z²).
  return {q[1], q[2], q[3]};
}

void orienter(t_CST_PTS* p_orientation, const t_polygone_3d& p_noeuds, int i) {
  if (p_orientation) p_orientation->Pos = orientation(p_noeuds, i);
}

// Links each pair of neighbouring nodes by a beam. Beam X starts at entry 2X of the list, so beam
// 1 uses entries 2 to 5: node, orientation, node, orientation. The list must therefore keep its
// strict alternation. Orientations are computed from the nodes' positions, already in the model's
// frame.
void poutres(t_exportStructureVoile& p_export, const std::string& p_nom, t_objetsLatte& p_latte) {
  const std::vector<t_CST_PTS*>& n = p_latte.noeuds;
  t_polygone_3d polyligne;
  for (std::size_t i = 0; i < n.size(); i += 2) polyligne.ajouter(n[i]->Pos);
  for (int X = 0; X + 1 < polyligne.Count(); ++X) {
    const std::size_t k = 2 * static_cast<std::size_t>(X);
    auto* b = nouvelObjet<t_CST_PRL>(p_export, p_nom);
    b->lienP1 = n[k];
    b->lienPR1 = n[k + 1];
    b->lienP2 = n[k + 2];
    b->lienPR2 = n[k + 3];
    b->lienSec1 = p_latte.section;
    b->lienSec2 = p_latte.section;
    b->quaternion = t_vect4{0.0f, 0.0f, 0.0f, 1.0f};  // (w, x, y, z) = (1, 0, 0, 0)
    // The beam's rest length is the present distance between its nodes, so it starts unstretched.
    b->longueurNaturelle = distance3d(n[k]->Pos, n[k + 2]->Pos);
    // Beam X writes the orientation at its far end; the first beam also writes the one at the
    // start. Every orientation point is thus set once, although inner ones are shared by two
    // beams.
    if (X == 0) orienter(b->lienPR1, polyligne, 0);
    orienter(b->lienPR2, polyligne, X + 1);
    p_latte.poutres.push_back(b);
  }
}

template <class L>
std::vector<t_element3D*> elements(const L& p_points) {
  return {p_points.begin(), p_points.end()};
}

// Mode 1: the batten's nodes slide along the pocket, a line through all the sail points, while its
// last node has a second slider on a rail made of the pocket's last point alone.
void glissieresPoche(t_exportStructureVoile& p_export, int p_numero, const std::string& p_nom,
                     const std::vector<t_CST_PTS*>& p_pointsLatte, t_objetsLatte& p_latte) {
  const std::string r = std::to_string(p_numero);
  p_latte.poche = nouvelObjet<t_CST_BLSEG>(p_export, p_export.ident + p_export.sep + "Pocket " + r);
  p_latte.poche->liste = elements(p_pointsLatte);
  p_latte.glissiereLatte = nouvelObjet<t_CST_GLD>(p_export, p_nom);
  for (std::size_t i = 0; i < p_latte.noeuds.size(); i += 2) p_latte.glissiereLatte->liste.push_back(p_latte.noeuds[i]);
  p_latte.glissiereLatte->Rail = p_latte.poche;
  p_latte.finPoche = nouvelObjet<t_CST_BLSEG>(p_export, p_export.ident + p_export.sep + "PocketEnd " + r);
  p_latte.finPoche->liste = {p_pointsLatte.back()};
  p_latte.glissiereFinLatte = nouvelObjet<t_CST_GLD>(p_export, p_export.ident + p_export.sep + "BattenEnd " + r);
  // The final entry of the list is an orientation point, so the last node is the one before it.
  p_latte.glissiereFinLatte->liste = {p_latte.noeuds[p_latte.noeuds.size() - 2]};
  p_latte.glissiereFinLatte->Rail = p_latte.finPoche;
}

// Other modes: the roles are reversed, the beams forming the rail and the sail points sliding on
// it. The beams must already exist, since the rail copies their list.
void railLatte(t_exportStructureVoile& p_export, const std::string& p_nom,
               const std::vector<t_CST_PTS*>& p_pointsLatte, t_objetsLatte& p_latte) {
  p_latte.railLatte = nouvelObjet<t_CST_RLS>(p_export, p_nom);
  p_latte.railLatte->nSection = -1;
  p_latte.railLatte->liste = elements(p_latte.poutres);
  p_latte.glissierePoche = nouvelObjet<t_CST_GLD>(p_export, p_nom);
  // The last sail point is left out because it is itself the batten's last node. With a single
  // sail point the slider's list is empty.
  p_latte.glissierePoche->liste = std::vector<t_element3D*>(p_pointsLatte.begin(), p_pointsLatte.end() - 1);
  p_latte.glissierePoche->Rail = p_latte.railLatte;
}

void verifierEntree(const t_polygone_3d& p_ligne, const std::vector<t_CST_PTS*>& p_pointsLatte,
                    const t_exportStructureVoile& p_export) {
  if (!p_export.modele) throw std::invalid_argument("A batten needs the model list it is added to");
  if (p_ligne.Count() < 2) throw std::invalid_argument("A batten line needs at least two points");
  if (p_pointsLatte.empty()) throw std::invalid_argument("A batten needs the sail's points along its line");
  for (const t_CST_PTS* p : p_pointsLatte) {
    if (!p) throw std::invalid_argument("A batten's list of sail points holds no point");
  }
}

}  // namespace kv_lattesStructure_detail

void CreerNoeudsLatte(const t_vect3& p_point, const std::string& p_nom, t_exportStructureVoile& p_export,
                      std::vector<t_CST_PTS*>& p_noeuds) {
  if (!p_export.modele) throw std::invalid_argument("A batten node needs the model list it is added to");
  t_ajoutCST ajout(*p_export.modele, p_export.ident);
  const bool libre = p_export.liberte != 0;
  // The node is placed in the model's frame, whereas its orientation point holds quaternion
  // components and is not transformed.
  t_CST_PTS* noeud = ajout.point(p_nom, 0, transformerPoint3d(p_export.M, p_point), libre);
  t_CST_PTS* orientation = ajout.point(p_nom, 1, t_vect3{}, libre);
  noeud->lienPAssoc = orientation;
  p_noeuds.push_back(noeud);
  p_noeuds.push_back(orientation);
}

void RedresserLatte(t_polygone_3d& p_points) {
  const int n = p_points.Count();
  if (n < 2) throw std::invalid_argument("A batten is straightened from two points at least");
  // The length is measured before the points are overwritten; the straight bar keeps it, so it is
  // longer than the chord of a bowed line.
  const float D = p_points.longueur_dev();
  const t_vect3 A = p_points[0];
  const t_vect3 B = p_points[n - 1];
  const t_vect3 m = milieu3d(A, B);
  const t_vect3 e = p_points[p_points.trouveIndicePointPlusProche(m)];
  const t_vect3 d = unitaire(difference3d(A, B));
  // d runs from A to B, so a x d is the part of e - m perpendicular to the chord. It points to the
  // side on which the line bows, and a vanishes when e lies on the chord.
  const t_vect3 a = produitVectoriel3d(d, difference3d(m, e));
  // The bow's side; a line without bow goes up the sail.
  const t_vect3 c = normeVect3(a) <= 1e-5f ? t_vect3{0.0f, 1.0f, 0.0f} : unitaire(produitVectoriel3d(a, d));
  // The bar is centred lengthwise on e. For (0, 0, 0), (1, 0, 0.2), (2, 0, 0), D is about 2.04, so
  // g is about (-0.02, 0, 0.404) and the last point about (2.02, 0, 0.404).
  const t_vect3 g = somme3d(somme3d(e, multScalaire3d(c, D / 10.0f)), multScalaire3d(d, -D / 2.0f));
  for (int h = 0; h < n; ++h) {
    p_points.SET_element(h, somme3d(g, multScalaire3d(d, D * static_cast<float>(h) / static_cast<float>(n - 1))));
  }
}

t_objetsLatte CreerLatteStructure(int p_numero, const t_polygone_3d& p_ligne,
                                  const std::vector<t_CST_PTS*>& p_pointsLatte, t_exportStructureVoile& p_export) {
  using namespace kv_lattesStructure_detail;
  verifierEntree(p_ligne, p_pointsLatte, p_export);
  const std::string nom = p_export.ident + p_export.sep + "Batten " + std::to_string(p_numero);
  const bool enPoche = p_export.mode == 1;

  t_objetsLatte latte;
  t_polygone_3d ligne = ligneProlongee(p_ligne, p_export.pas);
  if (enPoche) {
    // The line already carries its added point, so the bar's length includes that extra tenth of a
    // step.
    RedresserLatte(ligne);
    for (const t_vect3& P : ligne) CreerNoeudsLatte(P, nom, p_export, latte.noeuds);
  } else {
    // The line's last point gets no new node, the sail's point taking its place. A line of 4
    // points becomes 5 with the added one: 4 new nodes, the sail's point and 4 beams.
    for (int i = 0; i + 1 < ligne.Count(); ++i) CreerNoeudsLatte(ligne[i], nom, p_export, latte.noeuds);
    // The batten is tied to the membrane at its last point.
    latte.noeuds.push_back(p_pointsLatte.back());
    // The sail's point needs an orientation entry too, or the pairs read by the beams would end
    // one short.
    latte.noeuds.push_back(pointOrientation(p_export, nom));
  }
  latte.section = section(p_export, nom);
  poutres(p_export, nom, latte);
  if (enPoche) {
    glissieresPoche(p_export, p_numero, nom, p_pointsLatte, latte);
  } else {
    railLatte(p_export, nom, p_pointsLatte, latte);
  }
  latte.typeCableReglage = nouvelObjet<t_CST_TFL>(p_export, nom + " trimming");
  latte.cableReglage = nouvelObjet<t_CST_SFT>(p_export, nom + " trimming");
  latte.cableReglage->lienTFL = latte.typeCableReglage;
  latte.cableReglage->lienP1 = latte.noeuds.front();
  latte.cableReglage->lienP2 = p_pointsLatte.front();
  return latte;
}
