/*
 * Holds basic scene objects (anchor mark, grid, box, cone, half cone, tube, point file and rig
 * cable) as pairs of a parameter record and an element drawn from it. Records parse their values
 * from scene text and copy themselves; elements write the record back as a bracketed block and
 * build nodes, polylines and facets in CalculerMaillage. Node indices are computed from the order
 * of allocation, so that order is part of each mesh. A tube delegates its shape to a chain of
 * cones. A cable takes its points from other elements of the scene, which it has brought up to
 * date first, and can also export itself to a structural model.
 */
#include "scene/objects/kv_objetsBase.h"

#include "geometry/text/TextTools.h"
#include "geometry/matrices/Transform44.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/files/FileCase.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

using Lignes = std::vector<std::string>;

std::string triplet(const t_vect3& v) {
  return "(" + reelVersChaine(v.x) + "," + reelVersChaine(v.y) + "," + reelVersChaine(v.z) + ")";
}

std::string degres(float a) {
  // Records hold angles in radians and the text holds degrees; the product is done in extended
  // precision and rounded to float once.
  return reelVersChaine(static_cast<float>(static_cast<long double>(a) * 180.0L / kPiEtendu));
}

// The distortion is applied to the meshes that use it; written back only
// when it changes something.
void ligneDistorsion(const t_pElt& r, Lignes& p_lignes) {
  if (r.distorsion != t_vect3{1, 1, 1}) p_lignes.push_back(texteDistorsion(r));
}

// The block of the kinds written with a length (the anchor mark, the
// grid): the text-file form writes it in 8 columns with 3 decimals.
template <class Element>
Lignes blocAvecLongueur(Element& p_element, const char* p_motCle, float p_longueur, bool p_formeFichier) {
  Lignes l{std::string("[") + p_motCle};
  // The qualified name bypasses virtual dispatch. The elements' own Ecrire_DansStringList calls
  // this function, so a plain call would come back here without end.
  p_element.t_3dFilaire::Ecrire_DansStringList(l, "");
  l.push_back("longueur=" + (p_formeFichier ? formaterReelFixe(p_longueur, 3, 8) : reelVersChaine(p_longueur)));
  lignesPlacement(p_element.record(), l);
  l.emplace_back("]");
  return l;
}

void facette(t_3dFilaire& m, std::int32_t k, std::int32_t a, std::int32_t b, std::int32_t c) {
  // Three pairs of normal index and node index; the three corners share normal k, which gives a
  // flat facet.
  m.Allouer_facette({k, a, k, b, k, c});
}

std::vector<std::int32_t> suite(std::int32_t p_debut, std::int32_t p_nombre, std::int32_t p_pas = 1) {
  // suite(0, 4) gives 0, 1, 2, 3; a step of k walks down a grid column and a step of -1 walks a
  // ring backwards. A count of zero or less gives an empty list.
  std::vector<std::int32_t> r;
  for (std::int32_t i = 0; i < p_nombre; ++i) r.push_back(p_debut + i * p_pas);
  return r;
}

t_vect3 multiplier(const t_vect3& a, const t_vect3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

// The cells per side of a grid, the points of a cone's ring and of a half
// cone's half ring, as the meshes take them.
std::int32_t casesGrille(std::int32_t p_nbCases) { return std::max<std::int32_t>(p_nbCases, 1); }
std::int32_t pointsCone(std::int32_t p_nPoints) { return std::max<std::int32_t>(p_nPoints, 3); }
// Half the segments of the full ring, plus one point to close the half turn: 12 gives 7 points,
// and an odd 7 gives 4. The floor of 2 leaves at least one segment, so P - 1 can be a divisor.
std::int32_t pointsDemiCone(std::int32_t p_nPoints) { return std::max<std::int32_t>(p_nPoints, 2) / 2 + 1; }

// Two rings of N nodes, the side's 2N facets and the base cap's two a
// point of its half.
std::int64_t maillageCone(std::int32_t p_nPoints) {
  // For 12 points: 24 nodes, 24 side facets and 12 cap facets, so 60. The 64-bit N keeps a large
  // count from overflowing.
  const std::int64_t N = pointsCone(p_nPoints);
  return 4 * N + 2 * (N / 2);
}

// Two half rings of P nodes, two facets a segment of the side and of the
// base cap between its two quarters.
std::int64_t maillageDemiCone(std::int32_t p_nPoints) {
  // For 12 points P is 7: 14 nodes, 12 side facets and 4 cap facets, so 30. At P = 2 the cap term
  // falls to zero.
  const std::int64_t P = pointsDemiCone(p_nPoints);
  return 4 * P - 2 + 2 * (P / 2 - 1);
}

// A folder text read from a scene: scenes written on Windows separate with "\".
std::string barresObliques(std::string p_texte) {
  std::replace(p_texte.begin(), p_texte.end(), '\\', '/');
  return p_texte;
}

// The lines of a side file; none when it cannot be read.
Lignes lignesFichier(const fs::path& p_fichier) {
  std::ifstream in(p_fichier, std::ios::binary);
  if (!in) return {};
  const std::string octets((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return decouperLignes(octets);
}

// A folder-information string that reads back as one token: the token
// separators and the parentheses that do not pair up become blanks.
std::string jetonLisible(std::string p_texte) {
  // Holds the positions of the parentheses still open; what remains at the end has no partner and
  // is blanked. Each character is replaced by one blank, so the length is kept: "x (1,2)" becomes
  // "x (1 2)", and "a,b)(c" becomes "a b  c".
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

void lignesPlacement(const t_pElt& r, std::vector<std::string>& p_lignes) {
  p_lignes.push_back("couleur=(" + entierVersChaine(r.teinte.R) + "," + entierVersChaine(r.teinte.G) + "," +
                     entierVersChaine(r.teinte.B) + ")");
  p_lignes.push_back("position=" + triplet(r.posi));
  p_lignes.push_back("angles=(" + degres(r.angles.x) + "," + degres(r.angles.y) + "," + degres(r.angles.z) + ")");
  // One code at most is written: when several flags are set, the first in this order wins.
  if (r.intersections) p_lignes.emplace_back("code=intersections");
  else if (r.Developpement) p_lignes.emplace_back("code=developpement");
  else if (r.Ecrire3DP) p_lignes.emplace_back("code=Ecrire3DP");
  else if (r.Symetrique) p_lignes.emplace_back("code=Symetrique");
}


std::string texteDistorsion(const t_pElt& r) { return "distorsion=" + triplet(r.distorsion); }

void lignesDossier(const t_pElt& r, std::vector<std::string>& p_lignes) {
  const t_infos_dossier& d = r.infos_dossier;
  // The fields are told apart by position alone. Passing each one through jetonLisible keeps a
  // comma typed in a note from shifting those after it.
  p_lignes.push_back("dossier=(" + jetonLisible(d.id) + "," + jetonLisible(d.id_OF) + "," +
                     jetonLisible(d.id_client) + "," + jetonLisible(d.description_client) + "," +
                     jetonLisible(d.date) + "," + jetonLisible(d.notes) + ")");
}

// ---------------------------------------------------------------------------
// Records

t_pAncrage::t_pAncrage(const t_pAncrage& p_pElt) : t_pElt(p_pElt), diago(p_pElt.diago) {}

void t_pAncrage::copie(const t_pElt& p_pElt) {
  t_pElt::copie(p_pElt);
  // The other records of this file copy in the same way: the common part first, then the own
  // fields if the source is of the same kind, else they stay as they are.
  if (const auto* r = dynamic_cast<const t_pAncrage*>(&p_pElt)) diago = r->diago;
}

std::unique_ptr<t_pElt> t_pAncrage::get_copy() const { return std::make_unique<t_pAncrage>(*this); }

bool t_pAncrage::LireParamValueFromLigneFichierDES(t_parametre p_param, std::string& p_ligne, bool& p_suiteSaisie) {
  // The common parameters are tried first. A false result tells the caller that the record does
  // not know the parameter, and the line is then left unread here.
  if (t_pElt::LireParamValueFromLigneFichierDES(p_param, p_ligne, p_suiteSaisie)) return true;
  if (p_param != t_parametre::pa_Longueur) return false;
  diago = lireReelApresEgal(p_ligne, 0.0f);
  return true;
}

// The fields are listed by hand here and again in copie. A new one has to be added to both, or a
// copy would silently carry its default value.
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

// The (n + 1)² crossings, two facets a cell unless only lines.
std::int64_t t_pCarre::borneMaillage() const {
  // With 10 cells a side: 121 nodes and 200 facets, so 321, or 121 when the grid is lines only.
  const std::int64_t n = casesGrille(nbCases);
  return (n + 1) * (n + 1) + (GrilleSeule ? 0 : 2 * n * n);
}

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
  // The triple gives the edges along x, y and z in that order, the order in which the box writes
  // them.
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

std::int64_t t_pCone::borneMaillage() const { return maillageCone(Npoints); }

std::int64_t t_pCone::borneMaillageDemiCone() const { return maillageDemiCone(Npoints); }

// A cone, or a half cone, a pair of neighbouring sections.
std::int64_t t_pTube::borneMaillage() const {
  // With no section or a single one there is no cone and the bound is 0. Four sections of 12
  // points give 3 × 60 = 180, or 3 × 30 = 90 for a half tube.
  return std::max(sections.Count() - 1, 0) * (DemiTube ? maillageDemiCone(nPoints) : maillageCone(nPoints));
}

void t_pCone::DES_InitFromLigneDescription(std::string& p_ligne) {
  sauterParenthese(p_ligne);
  // The values are positional: length, two half-axes of the base, two of the top, then the point
  // count. The writer of t_Cone uses the same order.
  Longueur = lireReelApresEgal(p_ligne, 0.0f);
  SectionBase.x = lireReelApresEgal(p_ligne, 0.0f);
  SectionBase.y = lireReelApresEgal(p_ligne, 0.0f);
  SectionSommet.x = lireReelApresEgal(p_ligne, 0.0f);
  SectionSommet.y = lireReelApresEgal(p_ligne, 0.0f);
  // The count comes from the text, so it goes through compteBorneDES with kPointsConeMax before it
  // is narrowed to 32 bits.
  Npoints = static_cast<std::int32_t>(compteBorneDES(lireEntierApresEgal(p_ligne), kPointsConeMax, "cone points"));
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
      // Each group is a position along the tube and two full widths. The groups are appended to
      // the sections already held, so a list may go on over several lines.
      lireGroupesParentheses(p_ligne, p_suiteSaisie, [&](t_ligneLue& groupe) {
        const float x = lireReelApresEgal(groupe, 0.0f);
        const float w1 = lireReelApresEgal(groupe, 0.0f);
        const float w2 = lireReelApresEgal(groupe, 0.0f);
        // Checked with the new section counted in, before it is added.
        compteBorneDES(sections.Count() + 1, kSectionsTubeMax, "tube sections");
        // The record keeps half widths: (0, 0.2, 0.1) is stored as {0, 0.1, 0.05}. The writer
        // doubles them again, so both places must change together.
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
  ReInitFromParams(true);
  f_centre_local = {};
  // The four tips of the mark are each diago away from its centre, so this radius just reaches
  // them.
  f_rayon_Englobant = record().diago;
}

std::unique_ptr<t_element3D> t_Ancrage::get_copy() const { return std::make_unique<t_Ancrage>(*this); }

void t_Ancrage::Ecrire_DansfichierDes(std::ostream& p_fichier) {
  // The file form has the length in fixed columns, the string-list form below in the format of
  // reelVersChaine; all other lines of the block are the same.
  EcrireLignesFichierDes(p_fichier, blocAvecLongueur(*this, "ANCRAGE", record().diago, true));
}

void t_Ancrage::Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& /*p_destPath*/) {
  const Lignes l = blocAvecLongueur(*this, "ANCRAGE", record().diago, false);
  p_StringList.insert(p_StringList.end(), l.begin(), l.end());
}

void t_Ancrage::Scale(float p_facteur, t_element3D* p_elemPosFixe) {
  record().diago *= p_facteur;
  if (p_elemPosFixe != this) {
    const t_vect3& p = record().posi;
    // The new triple is complete before it is assigned, so reading through p, which refers to the
    // same position, still sees the old values.
    record().posi = {p.x * p_facteur, p.y * p_facteur, p.z * p_facteur};
  }
  ReInitFromParams(true);
}

void t_Ancrage::CalculerMaillage() {
  invalider();
  const float d = record().diago;
  for (const t_vect3& n : {t_vect3{0, 0, 0}, t_vect3{0, 0, d}, t_vect3{-d, 0, 0}, t_vect3{0, 0, -d}, t_vect3{d, 0, 0}}) {
    Allouer_Noeud(n);
  }
  // Starts at the centre, goes out to the first tip, then round the four tips and back to that
  // tip: the outline and one spoke in a single polyline.
  Allouer_maille({0, 1, 2, 3, 4, 1});
  const std::int32_t k = f_Normales.Count();
  Allouer_Normale({0, 1, 0});
  facette(*this, k, 0, 1, 2);
  facette(*this, k, 0, 2, 3);
  facette(*this, k, 0, 3, 4);
  facette(*this, k, 0, 4, 1);
  f_maillage_Ok = true;
}

// ---------------------------------------------------------------------------
// Square grid

t_Carre::t_Carre(std::unique_ptr<t_pCarre> p_pCarre)
    : t_elementAvecRecord(std::move(p_pCarre)) {
  ReInitFromParams(true);
  f_centre_local = {};
  // The grid is centred on the origin and its corners are about 0.71 × largeur away, so a radius
  // of largeur holds it with some margin.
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
  const std::int32_t n = casesGrille(record().nbCases);
  // Nodes a row. Crossing (b, d) is node b × k + d, with b counted along x and d along z; the
  // lines and facets below rely on it.
  const std::int32_t k = n + 1;
  for (std::int32_t b = 0; b <= n; ++b) {
    // The subtraction centres the grid: a width of 10 runs from -5 to 5.
    for (std::int32_t d = 0; d <= n; ++d) Allouer_Noeud({b * w / n - w / 2, 0, d * w / n - w / 2});
  }
  for (std::int32_t b = 0; b <= n; ++b) Allouer_maille(suite(b * k, k));
  // The same nodes taken k apart, which gives the lines across the rows.
  for (std::int32_t d = 0; d <= n; ++d) Allouer_maille(suite(d, k, k));
  const std::int32_t norm = f_Normales.Count();
  Allouer_Normale({0, 1, 0});
  if (!record().GrilleSeule) {
    for (std::int32_t b = 0; b < n; ++b) {
      for (std::int32_t d = 0; d < n; ++d) {
        // Each cell is cut along one diagonal into two triangles. With n = 2 the first cell has
        // nodes 0, 1, 3 and 4 and gives (0, 1, 3) and (1, 4, 3).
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
  // The box has a corner at its origin, so its centre is half of each edge and the radius half the
  // diagonal: edges 2, 4 and 4 give a radius of 3.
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
  // Nodes 0 to 3 go round the z = 0 face and 4 to 7 round the opposite one in the same order, so
  // that i and i + 4 are the two ends of an edge along z.
  for (const t_vect3& n : {t_vect3{0, 0, 0}, t_vect3{0, a2, 0}, t_vect3{a1, a2, 0}, t_vect3{a1, 0, 0},
                           t_vect3{0, 0, a3}, t_vect3{0, a2, a3}, t_vect3{a1, a2, a3}, t_vect3{a1, 0, a3}}) {
    Allouer_Noeud(n);
  }
  Allouer_maille({0, 1, 2, 3, 0});
  Allouer_maille({4, 5, 6, 7, 4});
  for (std::int32_t i = 0; i < 4; ++i) Allouer_maille({i, i + 4});
  // The position of a normal in this list is the index the facets below use: 0 to 3 for the sides
  // in the order of the nodes, 4 for z = 0 and 5 for z = a3. Reordering either list alone would
  // give faces the wrong normal.
  for (const t_vect3& n : {t_vect3{-1, 0, 0}, t_vect3{0, 1, 0}, t_vect3{1, 0, 0}, t_vect3{0, -1, 0},
                           t_vect3{0, 0, -1}, t_vect3{0, 0, 1}}) {
    Allouer_Normale(n);
  }
  // Side i lies between the edges i and i + 1. The fourth side is written out after the loop
  // because it returns to edge 0, where i + 1 would already be a node of the other face.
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
  // A box is placed by its corner, so the marker is moved back by half an edge on each axis. A
  // centre of (1, 2, 3) with an edge of 0.5 puts the corner at (0.75, 1.75, 2.75).
  const float demi = p_arete / 2;
  r->posi = {p_centre.x - demi, p_centre.y - demi, p_centre.z - demi};
  r->arete1 = r->arete2 = r->arete3 = p_arete;
  r->dessinerCentre = p_dessinerCentre;
  // The record has to be complete at this point: its ownership passes to the box, whose
  // constructor derives the centre and radius from it.
  auto cube = std::make_unique<t_CUBE>(std::move(r));
  cube->set_genre(p_nom);
  cube->set_identificateur(p_nom);
  cube->set_couleur(p_couleur);
  // Colour parts of 0 to 255 become fractions of 1; the float divisor avoids an integer division
  // that would turn everything below 255 into 0.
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
  // The largest half-axis of either end, by magnitude, so a negative one counts too. With a length
  // of 8 and a largest half-axis of 3 the radius is √(16 + 9) = 5.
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
  p_StringList.push_back("description=(" + reelVersChaine(r.Longueur) + "," + reelVersChaine(r.SectionBase.x) + "," +
                         reelVersChaine(r.SectionBase.y) + "," + reelVersChaine(r.SectionSommet.x) + "," +
                         reelVersChaine(r.SectionSommet.y) + "," + entierVersChaine(r.Npoints) + ")");
  p_StringList.emplace_back("]");
}

t_infosZones t_Cone::GetInfosZones() { return {2, 2}; }

namespace {

// The anchors a cone's block names p_nomBase and p_nomExt: at the foot and
// the top of the axis of a cone placed by p_placement, their record
// following them (so that a copy of one alone writes where it stands).
void ajouterAncragesCone(std::vector<std::unique_ptr<t_element3D>>& p_liste, const t_mat44& p_placement,
                         float p_longueur, const std::string& p_nomBase, const std::string& p_nomExt, bool p_visible) {
  // The two names are told apart by address, not by text, so the top anchor is still recognised if
  // both names read the same.
  for (const std::string* nom : {&p_nomBase, &p_nomExt}) {
    auto p = std::make_unique<t_pAncrage>();
    p->nom = *nom;
    // The shift is along the cone's own axis and is made before the placement is applied, so the
    // top anchor turns with the cone.
    if (nom == &p_nomExt) p->posi.z += p_longueur;
    auto ancrage = std::make_unique<t_Ancrage>(std::move(p));
    ancrage->set_aDessiner(p_visible);
    ancrage->set_position(produitMat44(p_placement, ancrage->position()));
    // The position now combines the cone's placement with the anchor's own shift; angles and place
    // are taken back out of it for the record.
    ancrage->record().posi = translationDeMat44(ancrage->position());
    ancrage->record().angles = anglesEulerDepuisMat44(ancrage->position());
    ancrage->set_genre("CONE");
    ancrage->set_construitParAutre(true);
    p_liste.push_back(std::move(ancrage));
  }
}

}  // namespace

std::vector<std::unique_ptr<t_element3D>> t_Cone::construitsALaLecture() const {
  // The cone as its block reads: named and placed by its record, visible
  // as it is.
  std::vector<std::unique_ptr<t_element3D>> l;
  const t_pCone& r = record();
  const bool visible = aDessiner();
  // A cone without a name gets no anchors of its own. A cone named "A" gives "ABASE" and "AEXT",
  // and its mirror image adds "ABASES" and "AEXTS". The list thus has 0 or 2 elements without
  // symmetry, and 3 or 5 with it.
  if (!r.nom.empty()) {
    ajouterAncragesCone(l, matriceRotationEuler(r.angles, r.posi), r.Longueur, r.nom + "BASE", r.nom + "EXT", visible);
  }
  if (r.Symetrique) {
    // get_copy returns the base type. The cast relies on the record being a t_pCone, and release
    // hands the ownership straight to the new pointer.
    auto copie = std::unique_ptr<t_pCone>(static_cast<t_pCone*>(r.get_copy().release()));
    // The mirror image is taken across the plane z = 0: the place changes the sign of z, and these
    // two angles turn the axis to match. The angles are radians, hence the half turn as pi.
    copie->angles.x = std::numbers::pi_v<float> - copie->angles.x;
    copie->angles.z = -copie->angles.z;
    copie->posi.z = -copie->posi.z;
    auto miroir = std::make_unique<t_Cone>(std::move(copie));
    miroir->set_aDessiner(visible);
    miroir->set_genre("CONE");
    miroir->set_construitParAutre(true);
    // Copied out before the mirror is moved into the list, as the pointer is empty after that and
    // the anchors still need the placement.
    const t_mat44 placement = miroir->position();
    l.push_back(std::move(miroir));
    // Even without a name.
    ajouterAncragesCone(l, placement, r.Longueur, r.nom + "BASES", r.nom + "EXTS", visible);
  }
  return l;
}

void t_Cone::CalculerMaillage() {
  invalider();
  const t_pCone& r = record();
  const std::int32_t N = pointsCone(r.Npoints);
  // Nodes 0 to N - 1 are the base ring at z = 0 and N to 2N - 1 the top ring at z = Longueur,
  // point k of one facing point N + k of the other.
  for (const auto& [section, z] : {std::pair{r.SectionBase, 0.0f}, std::pair{r.SectionSommet, r.Longueur}}) {
    for (std::int32_t k = 0; k < N; ++k) {
      const t_vect3 p = pointEllipse(section.x, section.y, static_cast<float>(2 * kPiEtendu * k / N));
      Allouer_Noeud({p.x, p.y, z});
    }
  }
  std::vector<std::int32_t> base = suite(0, N);
  // The ring is closed by repeating an index, not a node, so the node count stays at 2N.
  base.push_back(0);
  std::vector<std::int32_t> sommet = suite(N, N);
  sommet.push_back(N);
  const int rangBase = Allouer_maille(base);
  const int rangSommet = Allouer_maille(sommet);
  faireFacettes_entreMailles(rangBase, rangSommet);
  // The base is closed by facets between its two halves, both walked from node 0. With N = 6 they
  // are 0, 1, 2, 3 and 0, 5, 4, 3. No cap is made for the top ring.
  const int capA = Allouer_maille(suite(0, N / 2 + 1));
  std::vector<std::int32_t> retour{0};
  for (std::int32_t i = 1; i <= N / 2; ++i) retour.push_back(N - i);
  const int capB = Allouer_maille(retour);
  faireFacettes_entreMailles(capA, capB);
  for (std::int32_t k = 0; k < N; ++k) Allouer_maille({k, N + k});
  // The distortion is applied to the nodes in the cone's own frame, one factor an axis, once the
  // shape is complete; the record keeps its undistorted dimensions.
  for (int i = 0; i < f_Noeuds.Count(); ++i) f_Noeuds.SET_element(i, multiplier(f_Noeuds[i], r.distorsion));
  f_maillage_Ok = true;
}

t_DemiCone::t_DemiCone(std::unique_ptr<t_pCone> p_pCone) : t_Cone(std::move(p_pCone)) {}

std::unique_ptr<t_element3D> t_DemiCone::get_copy() const { return std::make_unique<t_DemiCone>(*this); }

// Overrides the cone's version, so reading a half cone adds neither anchors nor a mirror image,
// whatever its name and symmetry flag say.
std::vector<std::unique_ptr<t_element3D>> t_DemiCone::construitsALaLecture() const { return {}; }

void t_DemiCone::CalculerMaillage() {
  invalider();
  const t_pCone& r = record();
  const std::int32_t P = pointsDemiCone(r.Npoints);
  for (const auto& [section, z] : {std::pair{r.SectionBase, 0.0f}, std::pair{r.SectionSommet, r.Longueur}}) {
    for (std::int32_t k = 0; k < P; ++k) {
      // The half ring includes both ends, at 0 and at pi: with 12 points asked, P is 7 and the
      // step 30 degrees.
      const t_vect3 p = pointEllipse(section.x, section.y, static_cast<float>(kPiEtendu * k / (P - 1)));
      Allouer_Noeud({p.x, p.y, z});
    }
  }
  const int rangBase = Allouer_maille(suite(0, P));
  const int rangSommet = Allouer_maille(suite(P, P));
  faireFacettes_entreMailles(rangBase, rangSommet);
  const std::int32_t Q = P / 2;
  // The two quarters are walked inwards from the opposite ends of the base. With P = 6, nodes 0,
  // 1, 2 face 5, 4, 3.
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
  // Each pair of neighbouring sections gives one cone. Writing i + 1 < Count() leaves the loop
  // empty for no section or a single one.
  for (int i = 0; i + 1 < s.Count(); ++i) {
    auto c = std::make_unique<t_pCone>();
    c->Longueur = s[i + 1].x - s[i].x;
    // A section holds its position in x and its half widths in y and z. They are passed swapped: z
    // becomes the cone's x half-axis and y its y half-axis. A section {0, 0.1, 0.05} gives a base
    // of {0.05, 0.1}.
    c->SectionBase = {s[i].z, s[i].y};
    c->SectionSommet = {s[i + 1].z, s[i + 1].y};
    c->Npoints = record().nPoints;
    // The position along the tube becomes the cone's z, so every cone starts where the one before
    // it ends.
    c->posi = {0, 0, s[i].x};
    if (record().DemiTube) f_elements.ajouter(std::make_unique<t_DemiCone>(std::move(c)));
    else f_elements.ajouter(std::make_unique<t_Cone>(std::move(c)));
  }
}

std::unique_ptr<t_element3D> t_Tube::get_copy() const { return std::make_unique<t_Tube>(*this); }

void t_Tube::Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) {
  const t_pTube& r = record();
  p_StringList.emplace_back(r.DemiTube ? "[DEMITUBE" : "[TUBE");
  t_element3D::Ecrire_DansStringList(p_StringList, p_destPath);
  p_StringList.push_back("longueur=" + reelVersChaine(r.longueur));
  p_StringList.push_back("cintre=(" + reelVersChaine(r.vaCintre) + "," + reelVersChaine(r.poCintre) + ")");
  lignesPlacement(r, p_StringList);
  if (r.sections.Count() > 0) {
    // All sections go on one line, with the half widths doubled back to the full widths the reader
    // expects.
    std::string l = "sections=";
    for (const t_vect3& s : r.sections)
      l += "(" + reelVersChaine(s.x) + "," + reelVersChaine(s.y * 2) + "," + reelVersChaine(s.z * 2) + ")";
    p_StringList.push_back(l);
  }
  lignesDossier(r, p_StringList);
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

bool NomSeulDansDossier(const std::string& p_nom) {
  // Both kinds of slash are refused on every platform. An empty text passes this test, which is
  // why FichierDansDossier checks for it separately.
  return p_nom.find_first_of("/\\") == std::string::npos && p_nom != "." && p_nom != "..";
}

fs::path FichierDansDossier(const std::string& p_dossier, const std::string& p_fichier) {
  // The name is a file of the folder, never a way out of it.
  if (p_fichier.empty() || !NomSeulDansDossier(p_fichier)) return {};
  // Only the folder has its backslashes turned round; the name has been checked to contain none.
  // The lookup ignores case, as scene files may spell a name otherwise than the disk does.
  return FindFileNoCase(fs::path(barresObliques(p_dossier)) / p_fichier);
}

std::vector<t_vect3> LirePoints3DP(const fs::path& p_fichier, std::size_t p_max) {
  std::vector<t_vect3> points;
  // Taken by copy because extraireMot eats the words from the front of the line.
  for (std::string l : lignesFichier(p_fichier)) {
    if (points.size() >= p_max) break;
    t_vect3 p;
    for (int c = 0; c < 3; ++c) {
      const float v = static_cast<float>(texteVersReelOuZero(extraireMot(l, true)));
      // An infinite value or a NaN becomes 0, so that it cannot spread through later transforms.
      p[c] = std::isfinite(v) ? v : 0.0f;
    }
    // A point is added for every line, even one without usable numbers. The polyline file refers
    // to points by rank, and a skipped line would shift all those after it.
    points.push_back(p);
  }
  return points;
}

void t_fichier::CalculerMaillage() {
  invalider();
  // Set at the start so that the early returns below also leave a mesh that counts as built, if an
  // empty one.
  f_maillage_Ok = true;
  const std::string nom = barresObliques(record().nom);
  if (nom.find('/') != std::string::npos || nom.find("..") != std::string::npos) return;
  const std::size_t point = nom.rfind('.');
  // The last dot ends the root: "hull.txt" looks for hull.3DP and hull.3DM, while "hull.v2.txt"
  // keeps "hull.v2".
  const std::string racine = point == std::string::npos ? nom : nom.substr(0, point);

  const fs::path noeuds = FichierDansDossier(record().chemin, racine + ".3DP");
  if (!noeuds.empty()) {
    for (const t_vect3& p : LirePoints3DP(noeuds, std::numeric_limits<std::size_t>::max())) Allouer_Noeud(p);
  }
  const fs::path mailles = FichierDansDossier(record().chemin, racine + ".3DM");
  if (mailles.empty()) return;
  constexpr int kIndicesParLigne = 500;
  for (const std::string& texte : lignesFichier(mailles)) {
    std::vector<std::int32_t> ligne;
    int lus = 0;
    t_ligneLue l(texte);
    while (!l.empty() && lus < kIndicesParLigne) {
      const std::size_t avant = l.lus();
      const std::string mot = extraireMot(l, true);
      // Makes sure every turn of the loop moves forward, without which a lone separator would hold
      // it for ever.
      if (l.lus() == avant) l.avancer(1);  // a separator the reader leaves
      std::int32_t v = 0;
      const auto r = std::from_chars(mot.data(), mot.data() + mot.size(), v);
      // The whole word must be an integer: "12a" and "3.5" are passed over and do not count
      // towards the limit for the line.
      if (mot.empty() || r.ec != std::errc() || r.ptr != mot.data() + mot.size()) continue;
      ++lus;
      // The file counts nodes from 1 and the mesh from 0. An index outside the list is dropped and
      // the line closes over it: with 4 nodes, "1 2 9 4" gives 0, 1, 3.
      if (v >= 1 && v <= f_Noeuds.Count()) ligne.push_back(v - 1);
    }
    Allouer_maille(ligne);
  }
  const t_vect3 d = record().distorsion;
  for (int i = 0; i < f_Noeuds.Count(); ++i) f_Noeuds.SET_element(i, multiplier(f_Noeuds[i], d));
}

// ---------------------------------------------------------------------------
// Rig cable

namespace {

// Factors between text and record. The reader multiplies, the writer divides, and the structural
// export applies the inverse powers of ten: 0.00005 in the text is 50 in the record.
constexpr float kAireDescription = 1000000.0f;       // m² in the text, mm² in the record
constexpr float kTorsionDescription = 10000000000.0f;  // m⁴ in the text, 10^-10 m⁴ in the record

}  // namespace

t_pCable::t_pCable(const t_pCable& p_pElt)
    : t_pElt(p_pElt),
      f_listePts(p_pElt.f_listePts),
      f_listeRefPt(p_pElt.f_listeRefPt),
      f_listeRefInternePt(p_pElt.f_listeRefInternePt),
      f_internalPointSize(p_pElt.f_internalPointSize),
      listePoints(p_pElt.listePoints),
      listeNoms(p_pElt.listeNoms),
      listeRefPointsInverse(p_pElt.listeRefPointsInverse),
      f_ExcludedFromTrimmingPreProcess(p_pElt.f_ExcludedFromTrimmingPreProcess),
      f_SubElementNumber(p_pElt.f_SubElementNumber),
      f_GenerateTrackOnCable(p_pElt.f_GenerateTrackOnCable),
      f_StructureSectionArea(p_pElt.f_StructureSectionArea),
      f_StructureTorsionalConstant(p_pElt.f_StructureTorsionalConstant),
      f_StructureYoungModulusGpa(p_pElt.f_StructureYoungModulusGpa),
      f_StructureShearModulusGpa(p_pElt.f_StructureShearModulusGpa),
      f_StructurePoissonRatio(p_pElt.f_StructurePoissonRatio),
      f_StructureMassDensity(p_pElt.f_StructureMassDensity) {}

void t_pCable::copie(const t_pElt& p_pElt) {
  if (&p_pElt == this) return;
  t_pElt::copie(p_pElt);
  const auto* r = dynamic_cast<const t_pCable*>(&p_pElt);
  if (!r) return;
  f_listePts = r->f_listePts;
  f_listeRefPt = r->f_listeRefPt;
  f_listeRefInternePt = r->f_listeRefInternePt;
  f_internalPointSize = r->f_internalPointSize;
  listePoints = r->listePoints;
  listeNoms = r->listeNoms;
  listeRefPointsInverse = r->listeRefPointsInverse;
  f_ExcludedFromTrimmingPreProcess = r->f_ExcludedFromTrimmingPreProcess;
  f_SubElementNumber = r->f_SubElementNumber;
  f_GenerateTrackOnCable = r->f_GenerateTrackOnCable;
  f_StructureSectionArea = r->f_StructureSectionArea;
  f_StructureTorsionalConstant = r->f_StructureTorsionalConstant;
  f_StructureYoungModulusGpa = r->f_StructureYoungModulusGpa;
  f_StructureShearModulusGpa = r->f_StructureShearModulusGpa;
  f_StructurePoissonRatio = r->f_StructurePoissonRatio;
  f_StructureMassDensity = r->f_StructureMassDensity;
}

std::unique_ptr<t_pElt> t_pCable::get_copy() const { return std::make_unique<t_pCable>(*this); }

// A node a reference, and a mark at each own anchor once there is a line
// to place it on.
std::int64_t t_pCable::borneMaillage() const {
  const auto refs = static_cast<std::int64_t>(f_listeRefPt.size());
  // The mesh stops its anchors at the shorter of the two lists, so the bound does the same.
  const auto ancrages = std::min<std::int64_t>(listePoints.Count(), static_cast<std::int64_t>(listeNoms.size()));
  return refs + (refs > 0 ? ancrages * kTailleMarqueAncrage : 0);
}

void t_pCable::DES_InitFromLigneDescription(std::string& p_texte) {
  t_ligneLue p_ligne(p_texte);
  lireDescription(p_ligne);
  garderNonLu(p_texte, p_ligne);
}

void t_pCable::lireDescription(t_ligneLue& p_ligne) {
  // A new description replaces the old references, where the own anchors read elsewhere are added
  // to those present.
  f_listeRefPt.clear();
  f_listeRefInternePt.clear();
  sauterParenthese(p_ligne);
  // The line gives both ends first, then their anchors, the count and the inner pairs; the lists
  // are kept in the order along the cable. "A, B, HEAD, TACK, 1, C, MID" is stored as A, C, B with
  // the anchors HEAD, MID, TACK. Both lists leave here with the same length, at least 2.
  const std::string debut = jetonMaj(p_ligne);
  const std::string fin = jetonMaj(p_ligne);
  const std::string ancrageDebut = jetonMaj(p_ligne);
  const std::string ancrageFin = jetonMaj(p_ligne);
  f_listeRefPt.push_back(debut);
  f_listeRefInternePt.push_back(ancrageDebut);
  const std::int32_t n = lireEntierApresEgalTrim(p_ligne, false);
  // The count comes from the file: the pairs stop where the line does.
  for (std::int32_t i = 0; i < n; ++i) {
    // Looks ahead without consuming anything, so the closing parenthesis or the end of the line
    // stops the pairs whatever the count says.
    const std::size_t avant = p_ligne.reste().find_first_not_of(" \t,");
    if (avant == std::string_view::npos || p_ligne.reste()[avant] == ')') break;
    const std::size_t lus = p_ligne.lus();
    const std::string element = jetonMaj(p_ligne);
    const std::string ancrage = jetonMaj(p_ligne);
    // A ';' ends no token and is never passed: without this the count
    // alone would bound the loop, adding empty pairs by the million.
    if (p_ligne.lus() == lus) break;
    f_listeRefPt.push_back(element);
    f_listeRefInternePt.push_back(ancrage);
  }
  f_listeRefPt.push_back(fin);
  f_listeRefInternePt.push_back(ancrageFin);
  f_ExcludedFromTrimmingPreProcess = lireEntierApresEgal(p_ligne) == 1;
  f_SubElementNumber = lireEntierApresEgal(p_ligne);
  // At least one piece a span: a missing, zero or negative number becomes 1.
  if (f_SubElementNumber <= 0) f_SubElementNumber = 1;
  f_GenerateTrackOnCable = lireEntierApresEgal(p_ligne) == 1;
  f_StructureSectionArea = lireReelApresEgal(p_ligne, 0.0f) * kAireDescription;
  f_StructureTorsionalConstant = lireReelApresEgal(p_ligne, 0.0f) * kTorsionDescription;
  f_StructureYoungModulusGpa = lireReelApresEgal(p_ligne, 0.0f);
  f_StructureShearModulusGpa = lireReelApresEgal(p_ligne, 0.0f);
  f_StructurePoissonRatio = lireReelApresEgal(p_ligne, 0.0f);
  f_StructureMassDensity = lireReelApresEgal(p_ligne, 0.0f);
}

bool t_pCable::LireParamValueFromLigneFichierDES(t_parametre p_param, std::string& p_ligne, bool& p_suiteSaisie) {
  if (t_pElt::LireParamValueFromLigneFichierDES(p_param, p_ligne, p_suiteSaisie)) return true;
  switch (p_param) {
    case t_parametre::pa_ancragesinduits:
      lireGroupesParentheses(p_ligne, p_suiteSaisie, [&](t_ligneLue& groupe) {
        const std::string nomAncrage = jetonMaj(groupe);
        t_vect3 p;
        p.x = lireReelApresEgal(groupe, 0.0f);
        p.y = lireReelApresEgal(groupe, 0.0f);
        p.z = lireReelApresEgal(groupe, 0.0f);
        // Trims the group in place. The trimmed view lies inside the unread text, so the distance
        // between the two starts is the number of leading blanks to skip.
        const std::string_view reste = groupe.reste();
        const std::string_view coupe = trimmer(reste);
        groupe.avancer(static_cast<std::size_t>(coupe.data() - reste.data()));
        groupe.couperFin(coupe.size());
        bool inverse = false;
        // The last value is optional: a group with just a name and three numbers is measured from
        // the start of the cable.
        if (!groupe.empty() && groupe.reste().front() == ',') inverse = lireEntierApresEgal(groupe) == 1;
        // The three lists run in parallel and are always extended together here; the writer reads
        // all of them with one index.
        listePoints.ajouter(p);
        listeNoms.push_back(nomAncrage);
        listeRefPointsInverse.ajouter(inverse);
      });
      return true;
    case t_parametre::pa_tailleancragesinduits:
      f_internalPointSize = lireReelApresEgal(p_ligne, 0.0f);
      return true;
    default:
      return false;
  }
}

t_Cable::t_Cable(std::unique_ptr<t_pCable> p_pCable) : t_elementAvecRecord(std::move(p_pCable)) {
  // The cable's points are computed in the scene's frame, not in one of its own. The copy
  // constructor and copie set this again so that a copy behaves the same.
  f_positionnementGlobal = true;
  ReInitFromParams(true);
  f_centre_local = {};
  f_rayon_Englobant = 0;
  f_genre = "CABLE";
}

t_Cable::t_Cable(const t_Cable& p_elt) : t_elementAvecRecord(p_elt) { f_positionnementGlobal = true; }

void t_Cable::copie(const t_element3D& p_elt) {
  if (&p_elt == this) return;
  t_elementAvecRecord::copie(p_elt);
  f_positionnementGlobal = true;
  // The receiving cable is not in the middle of a build, and a flag left on would make
  // CalculerMaillage return at once.
  f_enConstruction = false;
}

std::unique_ptr<t_element3D> t_Cable::get_copy() const { return std::make_unique<t_Cable>(*this); }

void t_Cable::Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& /*p_destPath*/) {
  const t_pCable& r = record();
  p_StringList.emplace_back("[CABLE");
  t_3dFilaire::Ecrire_DansStringList(p_StringList, "");
  lignesPlacement(r, p_StringList);
  if (!r.listeNoms.empty()) {
    std::string l = "ancragesinduits=";
    for (std::size_t i = 0; i < r.listeNoms.size(); ++i) {
      const t_vect3& p = r.listePoints[static_cast<int>(i)];
      l += "(" + r.listeNoms[i] + "," + reelVersChaine(p.x) + "," + reelVersChaine(p.y) + "," + reelVersChaine(p.z) +
           "," + (r.listeRefPointsInverse[static_cast<int>(i)] ? "1" : "0") + ")";
    }
    p_StringList.push_back(l);
  }
  p_StringList.push_back("tailleancragesinduits=" + reelVersChaine(r.f_internalPointSize));
  const std::size_t n = r.f_listeRefPt.size();
  // Gives an empty text beyond the end of a list. With no reference at all, n - 1 wraps to a huge
  // index, and this test turns it into an empty text as well.
  auto ref = [&](const std::vector<std::string>& p_liste, std::size_t i) {
    return i < p_liste.size() ? p_liste[i] : std::string();
  };
  // Same order as lireDescription: both ends, their anchors, the number of inner points, then the
  // inner pairs.
  std::string d = "description=(" + ref(r.f_listeRefPt, 0) + ", " + ref(r.f_listeRefPt, n - 1) + ", " +
                  ref(r.f_listeRefInternePt, 0) + ", " + ref(r.f_listeRefInternePt, n - 1) + ", " +
                  entierVersChaine(static_cast<std::int32_t>(n >= 2 ? n - 2 : 0));
  // Written as k + 1 < n because n - 1 would wrap around for an empty list.
  for (std::size_t k = 1; k + 1 < n; ++k) d += ", " + r.f_listeRefPt[k] + ", " + ref(r.f_listeRefInternePt, k);
  d += std::string(", ") + (r.f_ExcludedFromTrimmingPreProcess ? "1" : "0") + ", " +
       entierVersChaine(r.f_SubElementNumber) + ", " + (r.f_GenerateTrackOnCable ? "1" : "0");
  d += "," + reelVersChaine(r.f_StructureSectionArea / kAireDescription) + "," +
       reelVersChaine(r.f_StructureTorsionalConstant / kTorsionDescription) + "," +
       reelVersChaine(r.f_StructureYoungModulusGpa) + "," + reelVersChaine(r.f_StructureShearModulusGpa) + "," +
       reelVersChaine(r.f_StructurePoissonRatio) + "," + reelVersChaine(r.f_StructureMassDensity) + ")";
  p_StringList.push_back(d);
  p_StringList.emplace_back("]");
}

void t_Cable::Scale(float p_facteur, t_element3D* p_elemPosFixe) {
  t_3dFilaire::Scale(p_facteur, p_elemPosFixe);
  t_pCable& r = record();
  r.f_internalPointSize *= p_facteur;
  for (int i = 0; i < r.listePoints.Count(); ++i) {
    const t_vect3& p = r.listePoints[i];
    // The x of an own anchor is a distance along the cable, so it grows with the lengths; the
    // structural section and material values do not change.
    r.listePoints.SET_element(i, {p.x * p_facteur, p.y * p_facteur, p.z * p_facteur});
  }
  ReInitFromParams(true);
  invalider();  // the own anchors move along the cable
}

void t_Cable::GetRefElementDependants(std::vector<std::string>& p_liste_refs, bool /*p_recurse*/) {
  const auto& refs = record().f_listeRefPt;
  p_liste_refs.insert(p_liste_refs.end(), refs.begin(), refs.end());
}

void t_Cable::GetRefInterneElementDependants(std::vector<std::string>& p_liste_refsInternes, bool /*p_recurse*/) {
  const t_pCable& r = record();
  for (std::size_t i = 0; i < r.f_listeRefPt.size(); ++i) {
    // Padded with empty texts to the length of the references, so that entry i of both lists
    // speaks of the same point.
    p_liste_refsInternes.push_back(i < r.f_listeRefInternePt.size() ? r.f_listeRefInternePt[i] : std::string());
  }
}

void t_Cable::SetNomRefElementDependant(int p_index, const std::string& p_nouveauNom) {
  auto& refs = record().f_listeRefPt;
  // An index outside the list is ignored.
  if (p_index >= 0 && static_cast<std::size_t>(p_index) < refs.size()) refs[static_cast<std::size_t>(p_index)] = p_nouveauNom;
}

void t_Cable::CalculerMaillage() {
  // Asked again while it builds (it hangs from a group that holds it): the
  // build under way goes on.
  if (f_enConstruction) return;
  invalider();
  ViderAncragesInduits();
  t_pCable& r = record();
  r.f_listePts.vider();
  // Cables that refer to each other (or to themselves) would build each
  // other without end: a cable met while it builds counts as unresolved.
  f_enConstruction = true;
  t_liste_refs_elements_3d elements;
  GetElementDependants(elements);
  for (int i = 0; i < elements.Count(); ++i) {
    t_element3D* e = elements.lire_element(i);
    const auto* cable = dynamic_cast<const t_Cable*>(e);
    if (!e || (cable && cable->f_enConstruction)) {
      // A placeholder at the origin instead of a gap: point i must stay level with reference i,
      // both for the anchor names below and for the export.
      r.f_listePts.ajouter({0, 0, 0});
      continue;
    }
    // The element has to be current before its anchors are read; this is also the call that can
    // lead back to this cable, hence the flag set above.
    e->RecalculerSiNecessaire();
    t_mat44 M = matriceTranslation(t_vect3{});
    // If no change of frame is found, M is set back to the identity so that nothing the search may
    // have written into it is used.
    if (f_scene && !f_scene->trouve_chgt_repere_elem(e, f_scene->position(), M)) M = matriceTranslation(t_vect3{});
    t_vect3 ancrage;
    if (auto* rig = dynamic_cast<t_ElementRig*>(e)) {
      const std::string& nomAncrage = static_cast<std::size_t>(i) < r.f_listeRefInternePt.size()
                                          ? r.f_listeRefInternePt[static_cast<std::size_t>(i)]
                                          : std::string();
      // An element that is not part of a rig, or an anchor name it does not know, leaves ancrage
      // as declared.
      if (const int k = rig->IndiceAncrageInduit(nomAncrage); k >= 0) ancrage = rig->get_AncragesInduits()[k];
    }
    r.f_listePts.ajouter(transformerPoint3d(M, ancrage));
  }
  f_enConstruction = false;

  // Node k is point k of the cable. The anchor marks are added last so that this stays true.
  for (int k = 0; k < r.f_listePts.Count(); ++k) Allouer_Noeud(r.f_listePts[k]);
  for (int k = 0; k + 1 < r.f_listePts.Count(); ++k) Allouer_maille({k, k + 1});

  std::vector<t_vect3> points;
  if (r.f_listePts.Count() > 0) {
    const float longueur = r.f_listePts.longueur_dev();
    for (int i = 0; i < r.listePoints.Count() && static_cast<std::size_t>(i) < r.listeNoms.size(); ++i) {
      float d = r.listePoints[i].x;
      // An inverse anchor is measured from the far end: on a cable 10 long, a distance of 2 falls
      // at 8. Only x is used to place it.
      if (i < r.listeRefPointsInverse.Count() && r.listeRefPointsInverse[i]) d = longueur - d;
      int avant = 0;
      const t_vect3 p = r.f_listePts.TrouvePointAPos(d, 0, r.f_listePts.Count() - 1, avant);
      points.push_back(AjouterAncrageInduit(r.listeNoms[static_cast<std::size_t>(i)], p, {0, 0, 0}));
    }
  }
  for (const t_vect3& p : points) AjouterMaillageAncrage(p, r.f_internalPointSize);
  f_maillage_Ok = true;
}

void t_Cable::CompleterListeElementCSTFile(const t_mat44& p_repere, t_suiviCST* p_suiviCST,
                                           t_elt3d_complexe* p_CurrentListeObj, bool p_forTrimmingPreProcess) {
  if (!p_suiviCST) throw std::invalid_argument("A cable needs the structural export context");
  auto* liste = dynamic_cast<t_CST_listeObject*>(p_CurrentListeObj);
  if (!liste) throw std::invalid_argument("A cable fills a structural-model group only");
  // Called ahead of the tests below, so the base class does its part even when the cable itself is
  // left out.
  t_ElementRig::CompleterListeElementCSTFile(p_repere, p_suiviCST, p_CurrentListeObj, p_forTrimmingPreProcess);
  const t_pCable& r = record();
  // A drawn cable goes out in just one of the two passes: an excluded one when
  // p_forTrimmingPreProcess is false, any other when it is true.
  if (!f_aDessiner || p_forTrimmingPreProcess == r.f_ExcludedFromTrimmingPreProcess) return;
  get_Noeuds();  // the points of a current build

  const t_mat44& placement = p_suiviCST->placement;
  const t_mat44 T = produitMat44(produitMat44(placement, p_repere), f_position);
  // Points already in the scene's frame need the export placement alone; adding p_repere and
  // f_position would move them twice.
  const t_mat44& M = f_positionnementGlobal ? placement : T;
  const std::string& id = f_identificateur;

  auto type = std::make_unique<t_CST_TFL>();
  type->source = id;
  type->nom = id;
  // Back to m² and m⁴ from the record's units.
  type->SectionArea = r.f_StructureSectionArea * 1e-6f;
  type->TorsionalConstant = r.f_StructureTorsionalConstant * 1e-10f;
  type->YoungModulusGPa = r.f_StructureYoungModulusGpa;
  type->ShearModulusGpa = r.f_StructureShearModulusGpa;
  type->PoissonRatio = r.f_StructurePoissonRatio;
  type->MassDensity = r.f_StructureMassDensity;
  // The radius of a full round section of the same area: 50 mm² is 5e-5 m² and gives about 4 mm.
  type->RayonExt = std::sqrt(type->SectionArea / std::numbers::pi_v<float>);
  // Area times modulus, with GPa turned into Pa: 5e-5 m² at 200 GPa gives 1e7 N.
  type->Rigidite = type->SectionArea * type->YoungModulusGPa * 1e9f;
  type->masseL = type->SectionArea * type->MassDensity;
  // The address is taken before the ownership moves to the list; the segments below link to the
  // type through it.
  t_CST_TFL* typeCable = type.get();
  liste->AjouterCST(std::move(type));

  // A geometric point and its rotation point, both appended.
  auto nouveauPoint = [&](const t_vect3& p_pos, const std::string& p_nom, bool p_liberteZero) {
    auto pt = std::make_unique<t_CST_PTS>();
    pt->source = id;
    pt->nom = p_nom;
    pt->Nature = 0;
    if (p_liberteZero) pt->Liberte = 0;
    pt->Pos = p_pos;
    t_CST_PTS* point = pt.get();
    liste->AjouterCST(std::move(pt));
    auto rot = std::make_unique<t_CST_PTS>();
    rot->source = id;
    rot->Nature = 1;
    rot->Pos = {0, 0, 0};
    // Linked before rot is moved, as its pointer is empty afterwards. The points themselves belong
    // to the list, and the links are plain addresses.
    point->lienPAssoc = rot.get();
    liste->AjouterCST(std::move(rot));
    return point;
  };

  const bool enMorceaux = p_suiviCST->mode == 1;
  const std::int32_t S = std::max<std::int32_t>(r.f_SubElementNumber, 1);
  // Points and references are read with the same index, so the shorter list sets the limit.
  const int nPoints = std::min(r.f_listePts.Count(), static_cast<int>(r.f_listeRefPt.size()));
  std::vector<t_element3D*> pointsCable;
  std::vector<t_element3D*> trace;
  for (int q = 0; q < nPoints; ++q) {
    const std::size_t qs = static_cast<std::size_t>(q);
    const std::string nomInterne = qs < r.f_listeRefInternePt.size() ? r.f_listeRefInternePt[qs] : std::string();
    // A point already in the model under this name is reused, which ties the cable to the object
    // that made it. A new one is made only when the search finds none.
    t_element3D* point = liste->RecherchePTDPTSByIdent(NomPointCST(r.f_listeRefPt[qs], nomInterne), true, true);
    if (!point) point = nouveauPoint(transformerPoint3d(M, r.f_listePts[q]), "", true);
    pointsCable.push_back(point);
    // The first point has no span behind it, and the undivided form needs only the points
    // themselves.
    if (!enMorceaux || q == 0) continue;

    t_element3D* P = pointsCable[qs - 1];
    const t_vect3 A = PositionAbsoluePointCST(P);
    const t_vect3 B = PositionAbsoluePointCST(point);
    std::vector<t_element3D*> intermediaires;
    // S - 1 points split the span evenly: S = 4 puts them at 0.25, 0.5 and 0.75, and S = 1 adds
    // none.
    for (std::int32_t n = 1; n < S; ++n) {
      const float f = static_cast<float>(n) / static_cast<float>(S);
      const t_vect3 pos{A.x + (B.x - A.x) * f, A.y + (B.y - A.y) * f, A.z + (B.z - A.z) * f};
      intermediaires.push_back(nouveauPoint(pos, id + " - PtInter" + entierVersChaine(n), false));
    }
    for (std::int32_t i = 0; i < S; ++i) {
      auto morceau = std::make_unique<t_CST_SFT>();
      morceau->source = id;
      morceau->nom = id;
      morceau->lienTFL = typeCable;
      // The span is already cut into S pieces here, so each of them is a single sub-element.
      morceau->subElementNumber = 1;
      // The first piece starts at P and the last ends at the span's end point, with the
      // intermediate points between. With S = 1 the one piece joins the two directly.
      morceau->lienP1 = i == 0 ? P : intermediaires[static_cast<std::size_t>(i - 1)];
      morceau->lienP2 = i == S - 1 ? point : intermediaires[static_cast<std::size_t>(i)];
      liste->AjouterCST(std::move(morceau));
    }
    // Each span adds its start and its intermediate points, and the last span its end as well, so
    // a shared point appears once. Three points with S = 2 give five entries.
    trace.push_back(P);
    trace.insert(trace.end(), intermediaires.begin(), intermediaires.end());
    if (q == nPoints - 1) trace.push_back(point);
  }

  if (enMorceaux) {
    if (r.f_GenerateTrackOnCable) {
      auto rail = std::make_unique<t_CST_BLSEG>();
      rail->source = id;
      rail->nom = id;
      rail->liste = trace;
      liste->AjouterCST(std::move(rail));
    }
    return;
  }
  // Past this test there are two ends to link, and the range of inner points below is valid; with
  // exactly two points it is empty.
  if (pointsCable.size() < 2) return;
  auto cable = std::make_unique<t_CST_SFT>();
  cable->source = id;
  cable->nom = id;
  cable->lienTFL = typeCable;
  // Here the division is left to the model: one object carries the number of sub-elements and the
  // list of inner points.
  cable->subElementNumber = r.f_SubElementNumber;
  cable->lienP1 = pointsCable.front();
  cable->lienP2 = pointsCable.back();
  cable->PtsIntermediaires.assign(pointsCable.begin() + 1, pointsCable.end() - 1);
  liste->AjouterCST(std::move(cable));
}
