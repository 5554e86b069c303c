/*
 * Turns the parameters of the basic scene objects into meshes and writes them back as blocks of
 * text lines. An object owns a record: reading and copying parameters go through the record, while
 * CalculerMaillage derives nodes, polylines, normals and facets from it. Mesh parts refer to each
 * other by index, so the order in which nodes and normals are allocated fixes the numbers used by
 * the facets. A tube is instead put together in its constructor from one cone per pair of
 * neighbouring sections. Writers and readers of the text must agree on the order of values and on
 * units.
 */
#include "scene/kv_objetsBase.h"

#include "geometry/TextTools.h"
#include "geometry/Transform44.h"
#include "geometry/VectorMath.h"
#include "platform/FileCase.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

using Lignes = std::vector<std::string>;

// Wider than float, so that an angle is rounded to float once, after the whole product.
constexpr long double kPi = 3.1415926535897932385L;

std::string reel(float x) { return reelVersChaine(x); }

std::string triplet(const t_vect3& v) { return "(" + reel(v.x) + "," + reel(v.y) + "," + reel(v.z) + ")"; }

// Records hold radians and the scene text degrees: 1.5707964 comes out as 90.
std::string degres(float a) { return reel(static_cast<float>(static_cast<long double>(a) * 180.0L / kPi)); }

// couleur, position, angles and at most one code line, from the record.
void lignesPlacement(const t_pElt& r, Lignes& p_lignes) {
  p_lignes.push_back("couleur=(" + entierVersChaine(r.teinte.R) + "," + entierVersChaine(r.teinte.G) + "," +
                     entierVersChaine(r.teinte.B) + ")");
  p_lignes.push_back("position=" + triplet(r.posi));
  p_lignes.push_back("angles=(" + degres(r.angles.x) + "," + degres(r.angles.y) + "," + degres(r.angles.z) + ")");
  // When several flags are set, the first in this order is the one written.
  if (r.intersections) p_lignes.emplace_back("code=intersections");
  else if (r.Developpement) p_lignes.emplace_back("code=developpement");
  else if (r.Ecrire3DP) p_lignes.emplace_back("code=Ecrire3DP");
  else if (r.Symetrique) p_lignes.emplace_back("code=Symetrique");
}

// The distortion is applied to the meshes that use it; written back only
// when it changes something.
void ligneDistorsion(const t_pElt& r, Lignes& p_lignes) {
  // An exact comparison with 1 on each axis, the factors that leave nodes unchanged in multiplier.
  if (r.distorsion != t_vect3{1, 1, 1}) p_lignes.push_back("distorsion=" + triplet(r.distorsion));
}

// The block of the kinds written with a length (the anchor mark, the
// grid): the text-file form writes it in 8 columns with 3 decimals.
template <class Element>
Lignes blocAvecLongueur(Element& p_element, const char* p_motCle, float p_longueur, bool p_formeFichier) {
  Lignes l{std::string("[") + p_motCle};
  // The qualified name runs the base writer directly. The callers are the element's own writing
  // methods, so a virtual call here would come back to this function without end.
  p_element.t_3dFilaire::Ecrire_DansStringList(l, "");
  l.push_back("longueur=" + (p_formeFichier ? formaterReelFixe(p_longueur, 3, 8) : reel(p_longueur)));
  lignesPlacement(p_element.record(), l);
  l.emplace_back("]");
  return l;
}

void facette(t_3dFilaire& m, std::int32_t k, std::int32_t a, std::int32_t b, std::int32_t c) {
  // A corner is a pair of normal index and node index; the same k three times gives the triangle
  // one direction over its whole surface.
  m.Allouer_facette({k, a, k, b, k, c});
}

// Builds indices in steps of p_pas: suite(4, 3, -1) gives 4, 3, 2. A count of zero or less gives
// an empty list.
std::vector<std::int32_t> suite(std::int32_t p_debut, std::int32_t p_nombre, std::int32_t p_pas = 1) {
  std::vector<std::int32_t> r;
  for (std::int32_t i = 0; i < p_nombre; ++i) r.push_back(p_debut + i * p_pas);
  return r;
}

// Works component by component, as one scale factor per axis; it is neither a dot nor a cross
// product.
t_vect3 multiplier(const t_vect3& a, const t_vect3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

// A folder text read from a scene: "\" is the separator of the original.
std::string barresObliques(std::string p_texte) {
  std::replace(p_texte.begin(), p_texte.end(), '\\', '/');
  return p_texte;
}

// The lines of a side file; none when it cannot be read.
Lignes lignesFichier(const fs::path& p_fichier) {
  std::ifstream in(p_fichier, std::ios::binary);
  if (!in) return {};
  // The extra parentheses keep this line from being parsed as a function declaration.
  const std::string octets((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return decouperLignes(octets);
}

// A folder-information string that reads back as one token: the token
// separators and the parentheses that do not pair up become blanks.
std::string jetonLisible(std::string p_texte) {
  // Positions of the parentheses still open; a closing one takes back the latest, and those left
  // at the end are blanked. The length does not change: "a(b,c" becomes "a b c", while "a(b)"
  // stays as it is.
  std::vector<std::size_t> ouvertes;
  for (std::size_t i = 0; i < p_texte.size(); ++i) {
    char& c = p_texte[i];
    if (c == ',' || c == ';' || c == '\t') {
      c = ' ';
    } else if (c == '(') {
      ouvertes.push_back(i);
    } else if (c == ')') {
      if (ouvertes.empty()) c = ' ';
      else ouvertes.pop_back();
    }
  }
  for (std::size_t i : ouvertes) p_texte[i] = ' ';
  return p_texte;
}

}  // namespace

// ---------------------------------------------------------------------------
// Records

t_pAncrage::t_pAncrage(const t_pAncrage& p_pElt) : t_pElt(p_pElt), diago(p_pElt.diago) {}

// A source of another kind hands over just the common part, and diago keeps its value. The other
// records follow the same pattern.
void t_pAncrage::copie(const t_pElt& p_pElt) {
  t_pElt::copie(p_pElt);
  if (const auto* r = dynamic_cast<const t_pAncrage*>(&p_pElt)) diago = r->diago;
}

// Goes through the record's own copy constructor, so the fields beyond t_pElt survive although the
// caller holds a t_pElt pointer.
std::unique_ptr<t_pElt> t_pAncrage::get_copy() const { return std::make_unique<t_pAncrage>(*this); }

// The common parameters are tried first; false tells the caller that neither the base nor this
// record took the parameter.
bool t_pAncrage::LireParamValueFromLigneFichierDES(t_parametre p_param, std::string& p_ligne, bool& p_suiteSaisie) {
  if (t_pElt::LireParamValueFromLigneFichierDES(p_param, p_ligne, p_suiteSaisie)) return true;
  if (p_param != t_parametre::pa_Longueur) return false;
  diago = lireReelApresEgal(p_ligne, 0.0f);
  return true;
}

// A hand-written copy constructor copies what it lists and nothing else, so a new field has to be
// added here and in copie, or get_copy would lose it.
t_pCarre::t_pCarre(const t_pCarre& p_pElt)
    : t_pElt(p_pElt), largeur(p_pElt.largeur), nbCases(p_pElt.nbCases), GrilleSeule(p_pElt.GrilleSeule) {}

void t_pCarre::copie(const t_pElt& p_pElt) {
  t_pElt::copie(p_pElt);
  if (const auto* r = dynamic_cast<const t_pCarre*>(&p_pElt)) {
    largeur = r->largeur;
    nbCases = r->nbCases;
    GrilleSeule = r->GrilleSeule;
  }
}

std::unique_ptr<t_pElt> t_pCarre::get_copy() const { return std::make_unique<t_pCarre>(*this); }

bool t_pCarre::LireParamValueFromLigneFichierDES(t_parametre p_param, std::string& p_ligne, bool& p_suiteSaisie) {
  if (t_pElt::LireParamValueFromLigneFichierDES(p_param, p_ligne, p_suiteSaisie)) return true;
  if (p_param != t_parametre::pa_Longueur) return false;
  largeur = lireReelApresEgal(p_ligne, 0.0f);
  return true;
}

t_pCube::t_pCube(const t_pCube& p_pElt)
    : t_pElt(p_pElt),
      arete1(p_pElt.arete1),
      arete2(p_pElt.arete2),
      arete3(p_pElt.arete3),
      dessinerCentre(p_pElt.dessinerCentre) {}

void t_pCube::copie(const t_pElt& p_pElt) {
  t_pElt::copie(p_pElt);
  if (const auto* r = dynamic_cast<const t_pCube*>(&p_pElt)) {
    arete1 = r->arete1;
    arete2 = r->arete2;
    arete3 = r->arete3;
    dessinerCentre = r->dessinerCentre;
  }
}

std::unique_ptr<t_pElt> t_pCube::get_copy() const { return std::make_unique<t_pCube>(*this); }

bool t_pCube::LireParamValueFromLigneFichierDES(t_parametre p_param, std::string& p_ligne, bool& p_suiteSaisie) {
  if (t_pElt::LireParamValueFromLigneFichierDES(p_param, p_ligne, p_suiteSaisie)) return true;
  if (p_param != t_parametre::pa_aretes) return false;
  // Edges along local x, y and z, in the order in which t_CUBE writes its aretes= line.
  const t_vect3 a = lireTripletReels(p_ligne);
  arete1 = a.x;
  arete2 = a.y;
  arete3 = a.z;
  return true;
}

t_pCone::t_pCone(const t_pCone& p_pElt)
    : t_pElt(p_pElt),
      CoeffDilaHoriz(p_pElt.CoeffDilaHoriz),
      CoeffDilaVerti(p_pElt.CoeffDilaVerti),
      Longueur(p_pElt.Longueur),
      SectionBase(p_pElt.SectionBase),
      SectionSommet(p_pElt.SectionSommet),
      Npoints(p_pElt.Npoints) {}

void t_pCone::copie(const t_pElt& p_pElt) {
  t_pElt::copie(p_pElt);
  if (const auto* r = dynamic_cast<const t_pCone*>(&p_pElt)) {
    CoeffDilaHoriz = r->CoeffDilaHoriz;
    CoeffDilaVerti = r->CoeffDilaVerti;
    Longueur = r->Longueur;
    SectionBase = r->SectionBase;
    SectionSommet = r->SectionSommet;
    Npoints = r->Npoints;
  }
}

std::unique_ptr<t_pElt> t_pCone::get_copy() const { return std::make_unique<t_pCone>(*this); }

// The reads follow the order of the description= line written by t_Cone: length, two base values,
// two top values, point count. Both must change together, since swapped numbers would still read
// as numbers. CoeffDilaHoriz and CoeffDilaVerti are not part of the line and stay as they were.
void t_pCone::DES_InitFromLigneDescription(std::string& p_ligne) {
  sauterParenthese(p_ligne);
  Longueur = lireReelApresEgal(p_ligne, 0.0f);
  SectionBase.x = lireReelApresEgal(p_ligne, 0.0f);
  SectionBase.y = lireReelApresEgal(p_ligne, 0.0f);
  SectionSommet.x = lireReelApresEgal(p_ligne, 0.0f);
  SectionSommet.y = lireReelApresEgal(p_ligne, 0.0f);
  Npoints = lireEntierApresEgal(p_ligne);
}

t_pTube::t_pTube(const t_pTube& p_pElt)
    : t_pElt(p_pElt),
      longueur(p_pElt.longueur),
      vaCintre(p_pElt.vaCintre),
      poCintre(p_pElt.poCintre),
      nPoints(p_pElt.nPoints),
      sections(p_pElt.sections),
      DemiTube(p_pElt.DemiTube) {}

void t_pTube::copie(const t_pElt& p_pElt) {
  t_pElt::copie(p_pElt);
  if (const auto* r = dynamic_cast<const t_pTube*>(&p_pElt)) {
    longueur = r->longueur;
    vaCintre = r->vaCintre;
    poCintre = r->poCintre;
    nPoints = r->nPoints;
    sections = r->sections;
    DemiTube = r->DemiTube;
  }
}

std::unique_ptr<t_pElt> t_pTube::get_copy() const { return std::make_unique<t_pTube>(*this); }

bool t_pTube::LireParamValueFromLigneFichierDES(t_parametre p_param, std::string& p_ligne, bool& p_suiteSaisie) {
  if (t_pElt::LireParamValueFromLigneFichierDES(p_param, p_ligne, p_suiteSaisie)) return true;
  switch (p_param) {
    case t_parametre::pa_Longueur:
      longueur = lireReelApresEgal(p_ligne, 0.0f);
      return true;
    case t_parametre::pa_cintre:
      sauterParenthese(p_ligne);
      vaCintre = lireReelApresEgal(p_ligne, 0.0f);
      poCintre = lireReelApresEgal(p_ligne, 0.0f);
      return true;
    case t_parametre::pa_sections:
      // One run of the lambda reads one parenthesised section and adds it behind those the record
      // already holds.
      lireGroupesParentheses(p_ligne, p_suiteSaisie, [&] {
        const float x = lireReelApresEgal(p_ligne, 0.0f);
        const float w1 = lireReelApresEgal(p_ligne, 0.0f);
        const float w2 = lireReelApresEgal(p_ligne, 0.0f);
        // The text gives full widths and the record keeps halves: (1.5,0.4,0.6) is stored as 1.5,
        // 0.2, 0.3. t_Tube doubles them again when it writes.
        sections.ajouter({x, w1 / 2, w2 / 2});
      });
      return true;
    default:
      return false;
  }
}

t_pFichier::t_pFichier(const t_pFichier& p_pElt) : t_pElt(p_pElt), chemin(p_pElt.chemin) {}

void t_pFichier::copie(const t_pElt& p_pElt) {
  t_pElt::copie(p_pElt);
  if (const auto* r = dynamic_cast<const t_pFichier*>(&p_pElt)) chemin = r->chemin;
}

std::unique_ptr<t_pElt> t_pFichier::get_copy() const { return std::make_unique<t_pFichier>(*this); }

// ---------------------------------------------------------------------------
// Anchor mark

t_Ancrage::t_Ancrage(std::unique_ptr<t_pAncrage> p_pAncrage)
    : t_elementAvecRecord(std::move(p_pAncrage)) {
  // The centre and radius are set after this call, so they are the values that stand when
  // construction ends.
  ReInitFromParams(true);
  f_centre_local = {};
  // The four outer nodes lie at a distance of diago from the centre, so this radius just encloses
  // the mark.
  f_rayon_Englobant = record().diago;
}

std::unique_ptr<t_element3D> t_Ancrage::get_copy() const { return std::make_unique<t_Ancrage>(*this); }

void t_Ancrage::Ecrire_DansfichierDes(std::ostream& p_fichier) {
  EcrireLignesFichierDes(p_fichier, blocAvecLongueur(*this, "ANCRAGE", record().diago, true));
}

void t_Ancrage::Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& /*p_destPath*/) {
  const Lignes l = blocAvecLongueur(*this, "ANCRAGE", record().diago, false);
  p_StringList.insert(p_StringList.end(), l.begin(), l.end());
}

void t_Ancrage::Scale(float p_facteur, t_element3D* p_elemPosFixe) {
  record().diago *= p_facteur;
  // The size has been scaled in any case; the position moves too, unless this element is the one
  // that must hold still. A factor of 2 takes (1, 0, 3) to (2, 0, 6).
  if (p_elemPosFixe != this) {
    const t_vect3& p = record().posi;
    // p refers to the value being replaced. The new triple is computed in full before the
    // assignment, so no scaled coordinate is read back.
    record().posi = {p.x * p_facteur, p.y * p_facteur, p.z * p_facteur};
  }
  ReInitFromParams(true);
}

void t_Ancrage::CalculerMaillage() {
  // The node indices below are constants counted from 0, which needs an empty node list after this
  // call.
  invalider();
  const float d = record().diago;
  // The centre is node 0; the four tips follow in the plane y = 0, a quarter turn apart, so
  // neighbours in the list are neighbours on the outline.
  for (const t_vect3& n : {t_vect3{0, 0, 0}, t_vect3{0, 0, d}, t_vect3{-d, 0, 0}, t_vect3{0, 0, -d}, t_vect3{d, 0, 0}}) {
    Allouer_Noeud(n);
  }
  // A single stroke: from the centre to node 1, then round the outline and back to node 1.
  Allouer_maille({0, 1, 2, 3, 4, 1});
  // Index that the next normal will get, hence read before the allocation.
  const std::int32_t k = f_Normales.Count();
  Allouer_Normale({0, 1, 0});
  facette(*this, k, 0, 1, 2);
  facette(*this, k, 0, 2, 3);
  facette(*this, k, 0, 3, 4);
  // The last triangle wraps round from node 4 to node 1 and closes the fan.
  facette(*this, k, 0, 4, 1);
  f_maillage_Ok = true;
}

// ---------------------------------------------------------------------------
// Square grid

t_Carre::t_Carre(std::unique_ptr<t_pCarre> p_pCarre)
    : t_elementAvecRecord(std::move(p_pCarre)) {
  ReInitFromParams(true);
  f_centre_local = {};
  // More than the corners need: they lie at about 0.707 times the width from the centre, so a
  // width of 2 needs 1.41 and gets 2.
  f_rayon_Englobant = record().largeur;
}

std::unique_ptr<t_element3D> t_Carre::get_copy() const { return std::make_unique<t_Carre>(*this); }

void t_Carre::Ecrire_DansfichierDes(std::ostream& p_fichier) {
  EcrireLignesFichierDes(p_fichier, blocAvecLongueur(*this, "CARRE", record().largeur, true));
}

void t_Carre::Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& /*p_destPath*/) {
  const Lignes l = blocAvecLongueur(*this, "CARRE", record().largeur, false);
  p_StringList.insert(p_StringList.end(), l.begin(), l.end());
}

void t_Carre::CalculerMaillage() {
  invalider();
  const float w = record().largeur;
  // At least one cell, because n divides in the node coordinates. A side of n cells has k = n + 1
  // nodes.
  const std::int32_t n = std::max<std::int32_t>(record().nbCases, 1);
  const std::int32_t k = n + 1;
  for (std::int32_t b = 0; b <= n; ++b) {
    // Node (b, d) gets index b * k + d, the rule behind the indices below. With width 4 and n = 2
    // the coordinates are -2, 0 and 2, and node (1, 2) is number 5.
    for (std::int32_t d = 0; d <= n; ++d) Allouer_Noeud({b * w / n - w / 2, 0, d * w / n - w / 2});
  }
  for (std::int32_t b = 0; b <= n; ++b) Allouer_maille(suite(b * k, k));
  // A step of k holds d and moves b: with k = 3 and d = 1 the line is 1, 4, 7. The loop above
  // holds b instead, so its indices are consecutive.
  for (std::int32_t d = 0; d <= n; ++d) Allouer_maille(suite(d, k, k));
  const std::int32_t norm = f_Normales.Count();
  Allouer_Normale({0, 1, 0});
  // With GrilleSeule set the grid keeps its lines and gets no facets.
  if (!record().GrilleSeule) {
    for (std::int32_t b = 0; b < n; ++b) {
      for (std::int32_t d = 0; d < n; ++d) {
        // Two triangles per cell, split along the diagonal from (b, d + 1) to (b + 1, d). With k =
        // 3 the first cell gives 0, 1, 3 and 1, 4, 3.
        facette(*this, norm, b * k + d, b * k + d + 1, (b + 1) * k + d);
        facette(*this, norm, b * k + d + 1, (b + 1) * k + d + 1, (b + 1) * k + d);
      }
    }
  }
  f_maillage_Ok = true;
}

// ---------------------------------------------------------------------------
// Box

t_CUBE::t_CUBE(std::unique_ptr<t_pCube> p_pCube)
    : t_elementAvecRecord(std::move(p_pCube)) {
  ReInitFromParams(true);
  // One corner of the box is the local origin, so the centre is half of each edge and the radius
  // half the diagonal: edges 2, 4, 4 give (1, 2, 2) and 3.
  f_centre_local = {record().arete1 / 2, record().arete2 / 2, record().arete3 / 2};
  f_rayon_Englobant = std::sqrt(f_centre_local.x * f_centre_local.x + f_centre_local.y * f_centre_local.y +
                                f_centre_local.z * f_centre_local.z);
}

std::unique_ptr<t_element3D> t_CUBE::get_copy() const { return std::make_unique<t_CUBE>(*this); }

void t_CUBE::Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& /*p_destPath*/) {
  p_StringList.emplace_back("[CUBE");
  t_3dFilaire::Ecrire_DansStringList(p_StringList, "");
  lignesPlacement(record(), p_StringList);
  p_StringList.push_back("aretes=" + triplet({record().arete1, record().arete2, record().arete3}));
  p_StringList.emplace_back("]");
}

t_infosZones t_CUBE::GetInfosZones() { return {2}; }

void t_CUBE::CalculerMaillage() {
  invalider();
  const float a1 = record().arete1;
  const float a2 = record().arete2;
  const float a3 = record().arete3;
  // Nodes 0 to 3 go round the face z = 0 and 4 to 7 round the face z = a3 in the same order, so
  // node i + 4 stands over node i. The upright edges and the side facets depend on this.
  for (const t_vect3& n : {t_vect3{0, 0, 0}, t_vect3{0, a2, 0}, t_vect3{a1, a2, 0}, t_vect3{a1, 0, 0},
                           t_vect3{0, 0, a3}, t_vect3{0, a2, a3}, t_vect3{a1, a2, a3}, t_vect3{a1, 0, a3}}) {
    Allouer_Noeud(n);
  }
  Allouer_maille({0, 1, 2, 3, 0});
  Allouer_maille({4, 5, 6, 7, 4});
  for (std::int32_t i = 0; i < 4; ++i) Allouer_maille({i, i + 4});
  // Normals 0 to 3 belong to the sides that start at nodes 0 to 3, normal 4 to the face z = 0 and
  // normal 5 to z = a3. The facets name them by these numbers, so the order must hold.
  for (const t_vect3& n : {t_vect3{-1, 0, 0}, t_vect3{0, 1, 0}, t_vect3{1, 0, 0}, t_vect3{0, -1, 0},
                           t_vect3{0, 0, -1}, t_vect3{0, 0, 1}}) {
    Allouer_Normale(n);
  }
  // Side i spans nodes i and i + 1 and the two above them. The fourth side is written out after
  // the loop because its second node is 0, where i + 1 would give 4.
  for (std::int32_t i = 0; i < 3; ++i) {
    facette(*this, i, i, i + 4, i + 1);
    facette(*this, i, i + 1, i + 4, i + 5);
  }
  facette(*this, 3, 3, 7, 0);
  facette(*this, 3, 0, 7, 4);
  facette(*this, 4, 1, 2, 3);
  facette(*this, 4, 3, 0, 1);
  facette(*this, 5, 4, 5, 6);
  facette(*this, 5, 6, 7, 4);
  if (record().dessinerCentre) Allouer_PointInt({a1 / 2, a2 / 2, a3 / 2});
  f_maillage_Ok = true;
}

std::unique_ptr<t_CUBE> CreerCubeMarqueur(const t_vect3& p_centre, const std::string& p_nom, bool p_dessinerCentre,
                                          const t_coulRGB& p_couleur, float p_arete) {
  auto r = std::make_unique<t_pCube>();
  r->nom = p_nom;
  const float demi = p_arete / 2;
  // posi is a corner of the box while p_centre is its middle: an edge of 0.5 centred on (1, 1, 1)
  // is placed at (0.75, 0.75, 0.75).
  r->posi = {p_centre.x - demi, p_centre.y - demi, p_centre.z - demi};
  r->arete1 = r->arete2 = r->arete3 = p_arete;
  r->dessinerCentre = p_dessinerCentre;
  // The record must have its edges by now: the constructor takes the centre and radius from them,
  // and r is empty after the move.
  auto cube = std::make_unique<t_CUBE>(std::move(r));
  cube->set_genre(p_nom);
  cube->set_identificateur(p_nom);
  cube->set_couleur(p_couleur);
  // Channels from 0 to 255 become fractions from 0 to 1, so 51 gives 0.2.
  const float rouge = p_couleur.R / 255.0f;
  const float vert = p_couleur.G / 255.0f;
  const float bleu = p_couleur.B / 255.0f;
  cube->SetMatiere(rouge, vert, bleu, 1, rouge, vert, bleu, 1, 0, 0, 0, 1, 0, 0, 0, 0);
  return cube;
}

// ---------------------------------------------------------------------------
// Cone and half cone

t_Cone::t_Cone(std::unique_ptr<t_pCone> p_pCone)
    : t_elementAvecRecord(std::move(p_pCone)) {
  ReInitFromParams(true);
  // The middle of the axis, and the farthest rim point from it.
  const t_pCone& r = record();
  const float demi = r.Longueur / 2;
  f_centre_local = {0, 0, demi};
  // The largest of the four half-axes, taken at half the length from the middle, covers both rims.
  // A largest half-axis of 3 and a length of 8 give a radius of 5.
  const float rayon = std::max({std::fabs(r.SectionBase.x), std::fabs(r.SectionBase.y), std::fabs(r.SectionSommet.x),
                                std::fabs(r.SectionSommet.y)});
  f_rayon_Englobant = std::sqrt(rayon * rayon + demi * demi);
}

std::unique_ptr<t_element3D> t_Cone::get_copy() const { return std::make_unique<t_Cone>(*this); }

void t_Cone::Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& /*p_destPath*/) {
  const t_pCone& r = record();
  p_StringList.push_back(std::string("[") + motCle());
  t_3dFilaire::Ecrire_DansStringList(p_StringList, "");
  lignesPlacement(r, p_StringList);
  ligneDistorsion(r, p_StringList);
  p_StringList.push_back("description=(" + reel(r.Longueur) + "," + reel(r.SectionBase.x) + "," +
                         reel(r.SectionBase.y) + "," + reel(r.SectionSommet.x) + "," + reel(r.SectionSommet.y) +
                         "," + entierVersChaine(r.Npoints) + ")");
  p_StringList.emplace_back("]");
}

t_infosZones t_Cone::GetInfosZones() { return {2, 2}; }

void t_Cone::CalculerMaillage() {
  invalider();
  const t_pCone& r = record();
  // Fewer than three points would not enclose any area.
  const std::int32_t N = std::max<std::int32_t>(r.Npoints, 3);
  // The base ring takes nodes 0 to N - 1 and the top ring N to 2N - 1 at the same angles, so node
  // N + k faces node k.
  for (const auto& [section, z] : {std::pair{r.SectionBase, 0.0f}, std::pair{r.SectionSommet, r.Longueur}}) {
    for (std::int32_t k = 0; k < N; ++k) {
      const t_vect3 p = pointEllipse(section.x, section.y, static_cast<float>(2 * kPi * k / N));
      Allouer_Noeud({p.x, p.y, z});
    }
  }
  std::vector<std::int32_t> base = suite(0, N);
  // Repeating the first index closes the ring without a second node at the same place, and lets
  // the side facets run from node N - 1 back to node 0.
  base.push_back(0);
  std::vector<std::int32_t> sommet = suite(N, N);
  sommet.push_back(N);
  const int rangBase = Allouer_maille(base);
  const int rangSommet = Allouer_maille(sommet);
  faireFacettes_entreMailles(rangBase, rangSommet);
  // The base is filled between two half rims that leave node 0 in opposite directions, with N / 2
  // + 1 indices each. N = 8 gives 0, 1, 2, 3, 4 and 0, 7, 6, 5, 4. An odd N = 5 gives 0, 1, 2 and
  // 0, 4, 3, whose ends are neighbours on the rim.
  const int capA = Allouer_maille(suite(0, N / 2 + 1));
  std::vector<std::int32_t> retour{0};
  for (std::int32_t i = 1; i <= N / 2; ++i) retour.push_back(N - i);
  const int capB = Allouer_maille(retour);
  faireFacettes_entreMailles(capA, capB);
  for (std::int32_t k = 0; k < N; ++k) Allouer_maille({k, N + k});
  // Applied to the nodes alone: polylines and facets hold indices and follow the moved nodes.
  for (int i = 0; i < f_Noeuds.Count(); ++i) f_Noeuds.SET_element(i, multiplier(f_Noeuds[i], r.distorsion));
  f_maillage_Ok = true;
}

t_DemiCone::t_DemiCone(std::unique_ptr<t_pCone> p_pCone) : t_Cone(std::move(p_pCone)) {}

std::unique_ptr<t_element3D> t_DemiCone::get_copy() const { return std::make_unique<t_DemiCone>(*this); }

void t_DemiCone::CalculerMaillage() {
  invalider();
  const t_pCone& r = record();
  // Npoints counts a full turn, so the half takes half the steps plus an end point: 8 gives P = 5,
  // at 0, 45, 90, 135 and 180 degrees. The floor of 2 keeps P at 2 or more, so the division by P -
  // 1 below is not by zero.
  const std::int32_t P = std::max<std::int32_t>(r.Npoints, 2) / 2 + 1;
  for (const auto& [section, z] : {std::pair{r.SectionBase, 0.0f}, std::pair{r.SectionSommet, r.Longueur}}) {
    for (std::int32_t k = 0; k < P; ++k) {
      const t_vect3 p = pointEllipse(section.x, section.y, static_cast<float>(kPi * k / (P - 1)));
      Allouer_Noeud({p.x, p.y, z});
    }
  }
  // Unlike the rings of the full cone, these rims do not repeat their first index, so the side
  // facets stop at both ends of the half turn.
  const int rangBase = Allouer_maille(suite(0, P));
  const int rangSommet = Allouer_maille(suite(P, P));
  faireFacettes_entreMailles(rangBase, rangSommet);
  const std::int32_t Q = P / 2;
  const int capA = Allouer_maille(suite(0, Q));
  const int capB = Allouer_maille(suite(P - 1, Q, -1));
  faireFacettes_entreMailles(capA, capB);
  for (std::int32_t k = 0; k < P; ++k) Allouer_maille({k, P + k});
  for (int i = 0; i < f_Noeuds.Count(); ++i) f_Noeuds.SET_element(i, multiplier(f_Noeuds[i], r.distorsion));
  f_maillage_Ok = true;
}

// ---------------------------------------------------------------------------
// Tube

t_Tube::t_Tube(std::unique_ptr<t_pTube> p_pTube)
    : t_elementAvecRecord(std::move(p_pTube)) {
  ReInitFromParams(true);
  const t_liste_vect3& s = record().sections;
  // Each pair of neighbouring sections bounds one cone; with fewer than two sections the tube gets
  // none.
  for (int i = 0; i + 1 < s.Count(); ++i) {
    auto c = std::make_unique<t_pCone>();
    // The x of a section is its place along the tube, which runs along local z: sections at 0, 1.5
    // and 4 give cones of length 1.5 and 2.5 placed at z = 0 and 1.5.
    c->Longueur = s[i + 1].x - s[i].x;
    // The half widths change places: the section's z becomes the cone's first half-axis and its y
    // the second. A section read as (0,0.4,0.6) starts a cone with 0.3 and 0.2.
    c->SectionBase = {s[i].z, s[i].y};
    c->SectionSommet = {s[i + 1].z, s[i + 1].y};
    c->Npoints = record().nPoints;
    c->posi = {0, 0, s[i].x};
    if (record().DemiTube) ajouter_element(std::make_unique<t_DemiCone>(std::move(c)));
    else ajouter_element(std::make_unique<t_Cone>(std::move(c)));
  }
}

std::unique_ptr<t_element3D> t_Tube::get_copy() const { return std::make_unique<t_Tube>(*this); }

void t_Tube::Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) {
  const t_pTube& r = record();
  p_StringList.emplace_back(r.DemiTube ? "[DEMITUBE" : "[TUBE");
  t_element3D::Ecrire_DansStringList(p_StringList, p_destPath);
  p_StringList.push_back("longueur=" + reel(r.longueur));
  p_StringList.push_back("cintre=(" + reel(r.vaCintre) + "," + reel(r.poCintre) + ")");
  lignesPlacement(r, p_StringList);
  if (r.sections.Count() > 0) {
    std::string l = "sections=";
    for (const t_vect3& s : r.sections) l += "(" + reel(s.x) + "," + reel(s.y * 2) + "," + reel(s.z * 2) + ")";
    p_StringList.push_back(l);
  }
  // Six values separated by commas: a comma inside one of them would shift those after it, hence
  // jetonLisible on each.
  const t_infos_dossier& d = r.infos_dossier;
  p_StringList.push_back("dossier=(" + jetonLisible(d.id) + "," + jetonLisible(d.id_OF) + "," +
                         jetonLisible(d.id_client) + "," + jetonLisible(d.description_client) + "," +
                         jetonLisible(d.date) + "," + jetonLisible(d.notes) + ")");
  p_StringList.emplace_back("]");
}

// ---------------------------------------------------------------------------
// File object

t_fichier::t_fichier(std::unique_ptr<t_pFichier> p_pFichier)
    : t_elementAvecRecord(std::move(p_pFichier)) {
  ReInitFromParams(true);
  f_centre_local = {};
  f_rayon_Englobant = 0;
  f_genre = "FICHIER";
}

std::unique_ptr<t_element3D> t_fichier::get_copy() const { return std::make_unique<t_fichier>(*this); }

void t_fichier::Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& /*p_destPath*/) {
  p_StringList.emplace_back("[FICHIER");
  t_3dFilaire::Ecrire_DansStringList(p_StringList, "");
  p_StringList.push_back("chemin=" + record().chemin);
  lignesPlacement(record(), p_StringList);
  ligneDistorsion(record(), p_StringList);
  p_StringList.emplace_back("]");
}

void t_fichier::CalculerMaillage() {
  invalider();
  // Set before the early returns below, so that a refused name or an absent file still leaves a
  // mesh that counts as computed, with whatever was read so far.
  f_maillage_Ok = true;
  const std::string nom = barresObliques(record().nom);
  // The name is a file of the folder, never a way out of it.
  if (nom.find('/') != std::string::npos || nom.find("..") != std::string::npos) return;
  // Cuts at the last dot, so hull.v2.txt gives hull.v2; a name without a dot is used whole. Both
  // side files are looked up from this stem.
  const std::size_t point = nom.rfind('.');
  const std::string racine = point == std::string::npos ? nom : nom.substr(0, point);
  const fs::path dossier = barresObliques(record().chemin);

  const fs::path noeuds = FindFileNoCase(dossier / (racine + ".3DP"));
  if (!noeuds.empty()) {
    // l is a copy because extraireMot takes words off the front of it.
    for (std::string l : lignesFichier(noeuds)) {
      t_vect3 p;
      for (int c = 0; c < 3; ++c) {
        // Missing or unreadable words count as 0, and a bad line still makes a node. Dropping it
        // would renumber the nodes after it, which the second file refers to by number.
        const float v = static_cast<float>(texteVersReelOuZero(extraireMot(l, true)));
        p[c] = std::isfinite(v) ? v : 0.0f;
      }
      Allouer_Noeud(p);
    }
  }
  // Read after the nodes, because the range check on the indices needs their final count.
  const fs::path mailles = FindFileNoCase(dossier / (racine + ".3DM"));
  if (mailles.empty()) return;
  constexpr int kIndicesParLigne = 500;
  for (std::string l : lignesFichier(mailles)) {
    std::vector<std::int32_t> ligne;
    int lus = 0;
    // The limit counts the integers read, including those that the range check then drops.
    while (!l.empty() && lus < kIndicesParLigne) {
      const std::size_t avant = l.size();
      const std::string mot = extraireMot(l, true);
      // When the call consumed nothing, one character is removed here; without that the loop would
      // not end.
      if (l.size() == avant) l.erase(0, 1);  // a separator the reader leaves
      std::int32_t v = 0;
      const auto r = std::from_chars(mot.data(), mot.data() + mot.size(), v);
      // The whole word must be a 32-bit integer: 12a, 3.5 and an empty word are passed over and do
      // not count towards the limit.
      if (mot.empty() || r.ec != std::errc() || r.ptr != mot.data() + mot.size()) continue;
      ++lus;
      // The file numbers nodes from 1, the list from 0. A number out of range is left out and its
      // neighbours are joined: with 4 nodes, 1 9 4 gives 0, 3.
      if (v >= 1 && v <= f_Noeuds.Count()) ligne.push_back(v - 1);
    }
    Allouer_maille(ligne);
  }
  const t_vect3 d = record().distorsion;
  for (int i = 0; i < f_Noeuds.Count(); ++i) f_Noeuds.SET_element(i, multiplier(f_Noeuds[i], d));
}
