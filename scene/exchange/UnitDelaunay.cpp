/*
 * Triangulates a set of contours by way of an outside mesh generator. t_delaunay_ext::Trianguler
 * writes the contours to input.poly, runs the program, then reads the node and triangle files it
 * leaves. Each node's own index travels through the generator as an attribute; lireNoeuds uses it
 * to store the generator's number in indiceExport, and lireTriangles finds its corners by that
 * number, so the nodes must be read first. Contours own their nodes in linked chains while
 * triangles merely point at them, so triangles have to be dropped before contours.
 */
#include "scene/exchange/UnitDelaunay.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "geometry/text/TextTools.h"
#include "meshgen/files/PolyFiles.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "platform/system/Shell.h"

namespace fs = std::filesystem;

namespace {

constexpr TColor kBlanc = 0xFFFFFF;
// Start value for squared distances: a node 100000 units away or farther is not found, as 1e5
// squared is 1e10.
constexpr float kDistanceInitiale = 1e10f;
// Steps of the wait for the generator, between which messages are pumped.
constexpr std::chrono::milliseconds kPasAttente{200};
// Tolerance of the node file's coordinates and attributes against ours.
constexpr double kToleranceNoeud = 1e-6;

const char* const kGenerateurs[] = {"TriCalc", "Triangle"};

// Truncation toward zero into the canvas's integers; NaN gives 0 and
// values past the range stop at its ends.
int tronquer(float v) {
  if (std::isnan(v)) return 0;
  // The int maximum rounds up to 2147483648 as a float, which no longer fits an int, hence >= and
  // not >. Converting a value out of range would be undefined behaviour. Within the range, 2.9
  // gives 2 and -2.9 gives -2.
  if (v >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// Every node of the contours in order, for the readers' look-ups: the first
// node of a key wins, as with a search along the contours.
template <class Cle>
std::unordered_map<std::int32_t, TNoeudPoint*> indexer(const TListeListePoint& contours, Cle cle) {
  std::unordered_map<std::int32_t, TNoeudPoint*> index;
  for (int c = 0; c < contours.Count(); ++c) {
    for (TNoeudPoint* n = contours.Items(c).LireTete(); n != nullptr; n = n->LireSuivant()) index.emplace(cle(*n), n);
  }
  return index;
}

// A point inside the hole, tried beside the midpoint of each edge in turn.
std::optional<t_vect2> pointDansTrou(const TListepoint& trou) {
  t_polygone_2d poly;
  trou.FillPoly(poly);
  if (poly.Count() < 3) return std::nullopt;
  const t_cadre cadre = poly.cadre();
  const float e = std::max(cadre.hauteur, cadre.largeur);
  for (int k = 0; k + 1 < poly.Count(); ++k) {
    const t_vect2 A = poly[k];
    const t_vect2 B = poly[k + 1];
    const t_vect2 M = milieu2d(A, B);
    const t_vect2 tourne{-(B.y - A.y), B.x - A.x};
    const float longueur = std::hypot(tourne.x, tourne.y);
    // A repeated point gives an edge of length zero, by which the next step would divide; written
    // this way the test also rejects NaN.
    if (!(longueur > 0.0f)) continue;
    // D is the edge turned by a quarter and scaled to a hundredth of the larger of hauteur and
    // largeur. For the square (0,0), (10,0), (10,10), (0,10) the first edge gives M = (5,0) and D
    // = (0,0.1), so (5,0.1) is tried first and lies inside. With the points in the opposite order
    // M + D falls outside, hence the second try.
    const t_vect2 D = multScalaire2d(tourne, e / 100.0f / longueur);
    for (const t_vect2& essai : {somme2d(M, D), difference2d(D, M) /* M - D */}) {
      if (poly.est_interieur(essai)) return essai;
    }
  }
  return std::nullopt;
}

// The numbers of every node as they were, to put back when a run fails.
struct t_numerosNoeud {
  TNoeudPoint* noeud;
  std::int32_t indice, indiceExport;
};

// Makes the contours ready for a run, the earlier ones included: every
// node will be numbered again by the generator, and a node without an index
// of its own (one an earlier run added, or after ResetIndices) gets the next
// free one after every index in use. Returns the numbers as they were.
std::vector<t_numerosNoeud> numeroterPourUnTour(const TListeListePoint& contours) {
  std::vector<t_numerosNoeud> avant;
  std::int32_t dernier = -1;
  for (int c = 0; c < contours.Count(); ++c) {
    for (TNoeudPoint* n = contours.Items(c).LireTete(); n != nullptr; n = n->LireSuivant()) {
      avant.push_back({n, n->indice, n->indiceExport});
      dernier = std::max(dernier, n->indice);
    }
  }
  // Numbers are given in a second pass, once the highest index of all contours is known: indices
  // 0, 1, 2, -1, -1 become 0 to 4. With no index in use, dernier is still -1 and numbering starts
  // at 0.
  for (const t_numerosNoeud& e : avant) {
    // lireNoeuds matches an input node only while its indiceExport is negative, so a number left
    // from an earlier run would block the match.
    e.noeud->indiceExport = -1;
    if (e.indice < 0) e.noeud->indice = ++dernier;
  }
  return avant;
}

}  // namespace

// --- Nodes and contours -------------------------------------------------------

TNoeudPoint::TNoeudPoint(const t_vect2& APoint, std::int32_t p_indice) : PPoint(APoint), indice(p_indice) {}

// Link by link: freeing one node never reaches the next one's destructor
// with a chain behind it, so a long chain does not recurse.
TNoeudPoint::~TNoeudPoint() {
  while (NSuivant) NSuivant = std::move(NSuivant->NSuivant);
}

void TNoeudPoint::DefSuivant(std::unique_ptr<TNoeudPoint> p_suivant) {
  NSuivant = std::move(p_suivant);
}

void TNoeudPoint::Afficher(TColor Color, t_canvasDelaunay* p_canvas) const {
  if (p_canvas == nullptr) return;
  p_canvas->Ellipse(tronquer(PPoint.x), tronquer(PPoint.y), tronquer(PPoint.x + 1.0f), tronquer(PPoint.y + 1.0f),
                    Color);
}

// Walks to the tail at each call, so filling a contour of n points this way takes on the order of
// n squared steps; InitialiseListePoint avoids that by linking from the end.
void TListepoint::Insere(const t_vect2& PPoint, std::int32_t p_indice, std::int32_t p_indiceExp) {
  auto noeud = std::make_unique<TNoeudPoint>(PPoint, p_indice);
  noeud->indiceExport = p_indiceExp;
  if (!TeteListe) {
    TeteListe = std::move(noeud);
    return;
  }
  TNoeudPoint* dernier = TeteListe.get();
  while (dernier->LireSuivant() != nullptr) dernier = dernier->LireSuivant();
  dernier->DefSuivant(std::move(noeud));
}

int TListepoint::RetourneNBPoints() const {
  int n = 0;
  for (const TNoeudPoint* p = LireTete(); p != nullptr; p = p->LireSuivant()) ++n;
  return n;
}

// The search runs only while p_Pt is null, so callers set it to null beforehand, and a node found
// in one contour is not replaced by a match in the next.
void TListepoint::RechercheNoeudParIndiceExp(std::int32_t p_iExp, TNoeudPoint*& p_Pt) const {
  for (TNoeudPoint* p = LireTete(); p != nullptr && p_Pt == nullptr; p = p->LireSuivant()) {
    if (p->indiceExport == p_iExp) p_Pt = p;
  }
}

TNoeudPoint* TListepoint::RechercheNoeudParIndice(std::int32_t p_Indice) const {
  for (TNoeudPoint* p = LireTete(); p != nullptr; p = p->LireSuivant()) {
    if (p->indice == p_Indice) return p;
  }
  return nullptr;
}

TNoeudPoint* TListepoint::RechercheNoeudPlusProche(const t_vect2& p_pt, float& p_distCarre,
                                                   bool p_SeulementIndiceValide) const {
  TNoeudPoint* meilleur = nullptr;
  p_distCarre = kDistanceInitiale;
  for (TNoeudPoint* p = LireTete(); p != nullptr; p = p->LireSuivant()) {
    if (p_SeulementIndiceValide && p->indice < 0) continue;
    const float d = carreDistance2d(p_pt, *p->NLirePtrPoint());
    // A tie keeps the earlier node. When nothing is found the result is null and p_distCarre still
    // holds its start value.
    if (d < p_distCarre) {
      p_distCarre = d;
      meilleur = p;
    }
  }
  return meilleur;
}

// An index of -1 takes the node out of searches limited to valid indices, until
// numeroterPourUnTour gives it a new one.
void TListepoint::ResetIndices() {
  for (TNoeudPoint* p = LireTete(); p != nullptr; p = p->LireSuivant()) p->indice = -1;
}

void TListepoint::FillPoly(t_polygone_2d& p_poly) const {
  p_poly.vider();
  for (const TNoeudPoint* p = LireTete(); p != nullptr; p = p->LireSuivant()) p_poly.Ajouter(*p->NLirePtrPoint());
}

TListepoint& TListeListePoint::Items(int i) const {
  if (i < 0 || i >= Count()) throw std::out_of_range("No contour " + std::to_string(i));
  // Contours are held by pointer, so the reference stays good while the list grows, though not
  // after vider.
  return *items_[static_cast<std::size_t>(i)];
}

int TListeListePoint::Add(std::unique_ptr<TListepoint> p_liste) {
  if (!p_liste) throw std::invalid_argument("A null contour cannot be added");
  items_.push_back(std::move(p_liste));
  return Count() - 1;
}

// The contours are freed from last to first, and their nodes with them. A triangle that still
// points at those nodes would be left dangling, which is why Reset empties the triangle list
// first.
void TListeListePoint::vider() {
  while (!items_.empty()) items_.pop_back();
}

int TListeListePoint::RetourneNBPoints() const {
  int n = 0;
  for (const auto& l : items_) n += l->RetourneNBPoints();
  return n;
}

void TListeListePoint::RechercheNoeudParIndiceExp(std::int32_t p_iExp, TNoeudPoint*& p_Pt) const {
  for (const auto& l : items_) {
    if (p_Pt != nullptr) return;
    l->RechercheNoeudParIndiceExp(p_iExp, p_Pt);
  }
}

TNoeudPoint* TListeListePoint::RechercheNoeudParIndice(std::int32_t p_Indice) const {
  for (const auto& l : items_) {
    if (TNoeudPoint* p = l->RechercheNoeudParIndice(p_Indice)) return p;
  }
  return nullptr;
}

TNoeudPoint* TListeListePoint::RechercheNoeudPlusProche(const t_vect2& p_pt, bool p_SeulementIndiceValide) const {
  TNoeudPoint* meilleur = nullptr;
  float meilleureDistance = kDistanceInitiale;
  for (const auto& l : items_) {
    float d = 0.0f;
    TNoeudPoint* p = l->RechercheNoeudPlusProche(p_pt, d, p_SeulementIndiceValide);
    if (p != nullptr && d < meilleureDistance) {
      meilleureDistance = d;
      meilleur = p;
    }
  }
  return meilleur;
}

void TListeListePoint::ResetIndices() {
  for (const auto& l : items_) l->ResetIndices();
}

// --- Triangles ------------------------------------------------------------------

TNoeudTriang::~TNoeudTriang() {
  while (NSuivant) NSuivant = std::move(NSuivant->NSuivant);
}

void TNoeudTriang::DefSuivant(std::unique_ptr<TNoeudTriang> p_suivant) {
  NSuivant = std::move(p_suivant);
}

// Turns the corners (A, B, C) into (A, C, B), which reverses the direction of travel; T12 and T13
// are swapped in the same call to stay in step with the corners. A second call restores the
// triangle.
void TNoeudTriang::Inverser() {
  std::swap(TriP2, TriP3);
  std::swap(T12, T13);
}

void TNoeudTriang::Afficher(TColor Color, t_canvasDelaunay* p_canvas, float p_scale, float p_offsetX,
                            float p_offsetY) const {
  if (p_canvas == nullptr) return;
  const auto ecran = [&](const TNoeudPoint* n) {
    const t_vect2& p = *n->NLirePtrPoint();
    // Scaling and shifting come before truncation: x = 1.5 with scale 10 and offset 5 gives 20.
    return std::pair{tronquer(p.x * p_scale + p_offsetX), tronquer(p.y * p_scale + p_offsetY)};
  };
  const auto [x1, y1] = ecran(TriP1);
  const auto [x2, y2] = ecran(TriP2);
  const auto [x3, y3] = ecran(TriP3);
  p_canvas->Line(x1, y1, x2, y2, Color);
  p_canvas->Line(x2, y2, x3, y3, Color);
  p_canvas->Line(x3, y3, x1, y1, Color);
}

void TListeTriang::Inserer(std::unique_ptr<TNoeudTriang> PNoeud) {
  if (!PNoeud) throw std::invalid_argument("A null triangle cannot be inserted");
  // The old head must be hung behind the new node before TeteListe is overwritten. Inserting at
  // the head costs the same for any length and leaves the triangles in reverse order of insertion.
  PNoeud->DefSuivant(std::move(TeteListe));
  TeteListe = std::move(PNoeud);
}

void TListeTriang::Afficher(TColor Color, t_canvasDelaunay* p_canvas, float p_scale, float p_offsetX,
                            float p_offsetY) const {
  for (const TNoeudTriang* t = LireTete(); t != nullptr; t = t->LireSuivant()) {
    t->Afficher(Color, p_canvas, p_scale, p_offsetX, p_offsetY);
  }
}

void TListeTriang::InverserTriangles() {
  for (TNoeudTriang* t = LireTete(); t != nullptr; t = t->LireSuivant()) t->Inverser();
}

// --- Input file and switches ------------------------------------------------------

std::string texteFichierPoly(const TListeListePoint& p_contours) {
  static const char* const commentaires[] = {"# Closed Poly", "# Open Poly", "# Internal Pts", "# Closed Hole"};
  const auto commentaire = [](std::int32_t type) -> const char* {
    return type >= 0 && type <= 3 ? commentaires[type] : "# Poly";
  };
  const auto ferme = [](std::int32_t type) {
    return type == TListepoint::kPolygoneFerme || type == TListepoint::kTrouFerme;
  };
  meshgen::PolyWriter fichier(7, "\r\n");
  fichier.comment("# input.poly");
  fichier.comment("# les polys");
  fichier.beginNodes(p_contours.RetourneNBPoints(), 1, true);
  for (int c = 0; c < p_contours.Count(); ++c) {
    const TListepoint& contour = p_contours.Items(c);
    fichier.comment(commentaire(contour.typeListe));
    const std::int32_t marqueur = contour.typeListe == TListepoint::kPointsInternes ? 0 : c + 2;
    for (const TNoeudPoint* n = contour.LireTete(); n != nullptr; n = n->LireSuivant()) {
      // The attribute carries our index through the generator.
      const double attribut = n->indice;
      fichier.node(n->indice, n->NLirePtrPoint()->x, n->NLirePtrPoint()->y, {&attribut, 1}, marqueur);
    }
  }

  // The count is written ahead of the segments, so it must follow the same rules as the loop that
  // writes them: four points make 4 segments when closed, 3 when open and none as inner points. An
  // empty open contour is left out, as n - 1 would take one off the total.
  int segments = 0;
  for (int c = 0; c < p_contours.Count(); ++c) {
    const TListepoint& contour = p_contours.Items(c);
    const int n = contour.RetourneNBPoints();
    if (ferme(contour.typeListe)) segments += n;
    else if (contour.typeListe == TListepoint::kPolyligneOuverte && n > 0) segments += n - 1;
  }
  fichier.blank();
  fichier.comment("# segments");
  fichier.beginSegments(segments, true);
  int numero = 0;
  for (int c = 0; c < p_contours.Count(); ++c) {
    const TListepoint& contour = p_contours.Items(c);
    fichier.comment(commentaire(contour.typeListe));
    if (!ferme(contour.typeListe) && contour.typeListe != TListepoint::kPolyligneOuverte) continue;
    for (const TNoeudPoint* n = contour.LireTete(); n != nullptr; n = n->LireSuivant()) {
      const TNoeudPoint* suivant = n->LireSuivant();
      if (suivant == nullptr && ferme(contour.typeListe)) suivant = contour.LireTete();
      if (suivant == nullptr) break;
      fichier.segment(numero++, n->indice, suivant->indice, c + 2);
    }
  }

  // A hole point that is not inside its hole would make the generator eat
  // the region around it: a hole without one is left unmarked instead.
  std::vector<t_vect2> trous;
  for (int c = 0; c < p_contours.Count(); ++c) {
    const TListepoint& contour = p_contours.Items(c);
    if (contour.typeListe != TListepoint::kTrouFerme) continue;
    if (const std::optional<t_vect2> p = pointDansTrou(contour)) trous.push_back(*p);
  }
  fichier.blank();
  fichier.comment("# holes");
  fichier.beginHoles(static_cast<std::int64_t>(trous.size()));
  for (std::size_t h = 0; h < trous.size(); ++h) fichier.hole(static_cast<std::int64_t>(h), trous[h].x, trous[h].y);
  return fichier.finish();
}

std::vector<std::string> lignesFichierPoly(const TListeListePoint& p_contours) {
  const std::string texte = texteFichierPoly(p_contours);
  std::vector<std::string> lignes;
  for (std::size_t debut = 0; debut < texte.size();) {
    // A missing line end gives npos, which the min turns into the end of the text. "a\r\n\r\nb" is
    // cut into "a", "" and "b": blank lines stay, and a line end that closes the text adds no
    // empty line.
    const std::size_t fin = std::min(texte.find("\r\n", debut), texte.size());
    lignes.emplace_back(texte, debut, fin - debut);
    debut = fin + 2;
  }
  return lignes;
}

// The switches form a single argument in a fixed order. A zero, negative, infinite or NaN area
// sets no limit: with p_AddSteinerPoints false, p_conformingDelaunay true and such an area the
// result is "-pDqYY".
std::string switchesGenerateur(bool p_AddSteinerPoints, bool p_conformingDelaunay, float p_surfaceElemMax) {
  std::string switches = "-p";
  if (p_conformingDelaunay) switches += "D";
  if (!p_AddSteinerPoints) switches += "qYY";
  if (std::isfinite(p_surfaceElemMax) && p_surfaceElemMax > 0.0f) {
    switches += "a" + formaterReelFixe(p_surfaceElemMax, 6);
  }
  return switches;
}

// --- Driver -----------------------------------------------------------------------

void t_delaunay_ext::InitialiseListePoint(const t_liste_vect2& p_source, std::int32_t p_offset, std::int32_t p_type) {
  if (p_source.Count() == 0) return;
  auto contour = std::make_unique<TListepoint>();
  contour->typeListe = p_type;
  // Built from the end, so that no append walks the chain.
  std::unique_ptr<TNoeudPoint> tete;
  for (int i = p_source.Count() - 1; i >= 0; --i) {
    // Three points with an offset of 100 get the indices 100, 101 and 102. Results are matched by
    // this index, so the caller has to choose offsets that keep the ranges of different contours
    // apart.
    auto noeud = std::make_unique<TNoeudPoint>(p_source[i], i + p_offset);
    noeud->DefSuivant(std::move(tete));
    tete = std::move(noeud);
  }
  contour->DefTete(std::move(tete));
  ListeListePoints.Add(std::move(contour));
}

void t_delaunay_ext::Reset() {
  ListeTriang.SupprimeListe();
  ListeListePoints.vider();
}

bool t_delaunay_ext::Trianguler(t_canvasDelaunay* p_Canvas, const fs::path& p_tempPath, bool p_AddSteinerPoints,
                                float p_scale, float p_offsetX, float p_offsetY, bool p_conformingDelaunay,
                                float p_surfaceElemMax, std::chrono::milliseconds p_delaiMax) {
  const fs::path entree = p_tempPath / "input.poly";
  const fs::path fichierNoeuds = p_tempPath / "input.1.node";
  const fs::path fichierTriangles = p_tempPath / "input.1.ele";

  // A second run without Reset takes the earlier added nodes in as inner
  // points; the earlier triangles keep their corners.
  const std::vector<t_numerosNoeud> numeros = numeroterPourUnTour(ListeListePoints);
  // Puts the saved numbers back, reports the failure and redraws the triangles still held from
  // before. It is called only before the results are read, since it does not undo what lireNoeuds
  // adds.
  const auto echec = [&] {
    for (const t_numerosNoeud& e : numeros) {
      e.noeud->indice = e.indice;
      e.noeud->indiceExport = e.indiceExport;
    }
    dialogs().showMessage("Triangulation error");
    ListeTriang.Afficher(kBlanc, p_Canvas, p_scale, p_offsetX, p_offsetY);
    return false;
  };

  std::error_code ec;
  fs::create_directories(p_tempPath, ec);
  // Stale results of an earlier run are never read.
  fs::remove(fichierNoeuds, ec);
  fs::remove(fichierTriangles, ec);
  {
    // Binary mode keeps each "\r\n" as written. The flush makes a failed write show in the state
    // of the stream before it is tested, and the braces close the file before the generator opens
    // it.
    std::ofstream out(entree, std::ios::binary | std::ios::trunc);
    out << texteFichierPoly(ListeListePoints);
    out.flush();
    if (!out) return echec();
  }

  // Only the program's own folder: never the current folder or PATH.
  fs::path generateur = programFolder() / kGenerateurs[0];
  if (!fs::exists(generateur, ec)) generateur = programFolder() / kGenerateurs[1];
  const ProgramRun run = runAndWait(generateur.string(),
                                    {switchesGenerateur(p_AddSteinerPoints, p_conformingDelaunay, p_surfaceElemMax),
                                     entree.string()},
                                    {}, p_delaiMax, true, kPasAttente);
  if (!run.ended || run.exitCode != 0) return echec();

  // Both files must be there before anything changes.
  std::ifstream noeuds(fichierNoeuds, std::ios::binary);
  std::ifstream triangles(fichierTriangles, std::ios::binary);
  if (!noeuds || !triangles) return echec();
  // There is no way back from here on. Nodes come first because lireTriangles looks its corners up
  // by indiceExport, which lireNoeuds fills. The run counts as successful even when lireTriangles
  // reports faulty lines.
  lireNoeuds(noeuds);
  lireTriangles(triangles);
  ListeTriang.Afficher(kBlanc, p_Canvas, p_scale, p_offsetX, p_offsetY);
  return true;
}

namespace {

// A number of the generator's files as our 32-bit numbers, -1 when it does
// not read or does not fit.
std::int32_t numero32(const std::optional<std::int64_t>& n) {
  if (!n || *n < std::numeric_limits<std::int32_t>::min() || *n > std::numeric_limits<std::int32_t>::max()) return -1;
  return static_cast<std::int32_t>(*n);
}

// The count of a result file's first line; 0 when it does not read.
std::int64_t lireCompte(meshgen::LineReader& lignes) {
  const std::optional<std::int64_t> n = meshgen::readCountLine(lignes);
  return n && *n >= std::numeric_limits<std::int32_t>::min() && *n <= std::numeric_limits<std::int32_t>::max() ? *n : 0;
}

}  // namespace

void t_delaunay_ext::lireNoeuds(std::istream& p_fichier) {
  meshgen::LineReader lignes(p_fichier);
  const std::int64_t attendus = lireCompte(lignes);
  const auto parIndice = indexer(ListeListePoints, [](const TNoeudPoint& n) { return n.indice; });

  std::unique_ptr<TNoeudPoint> ajoutes;
  TNoeudPoint* dernierAjout = nullptr;
  std::unordered_set<std::int32_t> numerosLus;
  std::int64_t lus = 0;
  std::vector<std::string_view> jetons;
  while (lus < attendus && lignes.next(jetons)) {
    const meshgen::NodeLine ligne = meshgen::readNodeLine(jetons);
    const std::int32_t n = numero32(ligne.number);
    const double x = ligne.x.value_or(0.0);
    const double y = ligne.y.value_or(0.0);
    // numeroterPourUnTour has left no negative index, so the -1 of a missing attribute matches no
    // input node and the line is taken as an added one.
    const double a = ligne.attribute.value_or(-1.0);
    if (ligne.marked) ++lus;  // the boundary marker follows the attribute
    if (!numerosLus.insert(n).second) continue;

    // The attribute carries our index back; q is it rounded.
    const double q = std::nearbyint(a);
    TNoeudPoint* entree = nullptr;
    // Guards the cast, which is undefined for a double out of range; NaN fails both comparisons
    // and leaves entree null.
    if (q >= std::numeric_limits<std::int32_t>::min() && q <= std::numeric_limits<std::int32_t>::max()) {
      const auto trouve = parIndice.find(static_cast<std::int32_t>(q));
      if (trouve != parIndice.end()) entree = trouve->second;
    }
    // An input node with index 12 at (3,4) that comes back as node 5 with attribute 12 gets
    // indiceExport 5. Index and position must both agree, since the attribute of an added node may
    // round to one of our indices. The last condition lets an input node be claimed once.
    if (entree != nullptr && std::abs(entree->NLirePtrPoint()->x - x) <= kToleranceNoeud &&
        std::abs(entree->NLirePtrPoint()->y - y) <= kToleranceNoeud && std::abs(a - q) < kToleranceNoeud &&
        entree->indiceExport < 0) {
      entree->indiceExport = n;
      continue;
    }
    auto noeud = std::make_unique<TNoeudPoint>(t_vect2{static_cast<float>(x), static_cast<float>(y)}, -1);
    noeud->indiceExport = n;
    TNoeudPoint* nouveau = noeud.get();
    // dernierAjout points at the tail, so an append takes one step; it stays valid because moving
    // a unique_ptr does not move the node.
    if (dernierAjout == nullptr) ajoutes = std::move(noeud);
    else dernierAjout->DefSuivant(std::move(noeud));
    dernierAjout = nouveau;
  }
  if (ajoutes) {
    // Points inside the region: written again as such by a later run, not
    // as a polygon through them.
    auto contour = std::make_unique<TListepoint>();
    contour->typeListe = TListepoint::kPointsInternes;
    contour->DefTete(std::move(ajoutes));
    ListeListePoints.Add(std::move(contour));
  }
}

void t_delaunay_ext::lireTriangles(std::istream& p_fichier) {
  meshgen::LineReader lignes(p_fichier);
  const std::int64_t attendus = lireCompte(lignes);
  // Built after lireNoeuds has added its contour, so the added nodes are found here too.
  const auto parNumero = indexer(ListeListePoints, [](const TNoeudPoint& n) { return n.indiceExport; });
  const auto noeud = [&parNumero](std::int32_t numero) -> TNoeudPoint* {
    const auto trouve = parNumero.find(numero);
    return trouve == parNumero.end() ? nullptr : trouve->second;
  };

  std::string erreurs;
  std::int64_t faits = 0;
  std::int64_t vues = 0;
  std::vector<std::string_view> jetons;
  // faits counts the triangles stored and vues the lines read. With a count of 3 and one bad line
  // among three, faits stops at 2 and a fourth line is looked for; at the end of the file vues is
  // 3, so no shortfall is reported beside the bad line.
  while (faits < attendus && lignes.next(jetons)) {
    ++vues;
    const meshgen::EleLine ligne = meshgen::readEleLine(jetons);
    const std::int32_t na = numero32(ligne.corners[0]);
    const std::int32_t nb = numero32(ligne.corners[1]);
    const std::int32_t nc = numero32(ligne.corners[2]);
    // Nodes that the generator did not return keep -1 as their number, so a negative corner must
    // not reach the look-up.
    if (na < 0 || nb < 0 || nc < 0) {
      erreurs += "\nError";
      continue;
    }
    TNoeudPoint* A = noeud(na);
    TNoeudPoint* B = noeud(nb);
    TNoeudPoint* C = noeud(nc);
    if (A == nullptr || B == nullptr || C == nullptr) {
      erreurs += "\nTriangle error: " + entierVersChaine(na) + "," + entierVersChaine(nb) + "," + entierVersChaine(nc);
      continue;
    }
    ListeTriang.Inserer(std::make_unique<TNoeudTriang>(A, B, C));
    ++faits;
  }
  // A file shorter than its count lost triangles: a region left bare.
  if (vues < attendus) erreurs += "\nError";
  if (!erreurs.empty()) dialogs().showMessage("Error(s): " + erreurs);
}
