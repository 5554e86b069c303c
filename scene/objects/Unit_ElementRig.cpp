/*
 * Keeps the named anchors of a rig element beside its mesh, finds them by name and writes them
 * out. A name is stored whole or as a shared stem plus a rest, and lookups hash and compare it
 * unit by unit without joining the two. Each of the two folding rules has its own index, built at
 * its first lookup and marked stale when the names change. The element holds positions, rotations
 * and names in three lists matched by index, so they must be emptied and filled together. Its
 * readers call get_Noeuds first, so that a pending build fills the lists before they are read.
 */
#include "scene/objects/Unit_ElementRig.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/dxf/qb_dxf2005.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/files/TextCase.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace {

// The units a rule compares, one after another over the pieces of a name:
// bytes with ASCII letters upper-cased, or characters folded as
// SameTextNoCase folds them. A piece after the first never starts inside a
// character, so the pieces fold as the name they make does.
class t_unitesNom {
 public:
  t_unitesNom(bool p_plier, std::string_view p_a, std::string_view p_b = {}) : f_plier(p_plier), f_pieces{p_a, p_b} {}
  // Not a pure test: it also steps over used-up or empty pieces, so it must be called before each
  // suivante(). With an empty stem it moves straight on to the second piece.
  bool fini() {
    while (f_k < 2 && f_i >= f_pieces[f_k].size()) {
      ++f_k;
      f_i = 0;
    }
    return f_k >= 2;
  }
  // The next unit, fini() having answered false.
  char32_t suivante() {
    const std::string_view s = f_pieces[f_k];
    if (f_plier) return nextFoldedCharacter(s, f_i);
    // Going through unsigned char keeps bytes from 0x80 up positive when they widen to char32_t.
    const auto c = static_cast<unsigned char>(s[f_i++]);
    return c >= 'a' && c <= 'z' ? c - 0x20 : c;
  }

 private:
  bool f_plier;
  std::string_view f_pieces[2];
  int f_k = 0;
  std::size_t f_i = 0;
};

// FNV-1a over the units, carried on from p_h: a stem's hash serves every
// name made from it.
constexpr std::uint64_t kHashNomVide = 14695981039346656037ULL;

// The running value is the whole state of the hash, so hashing "Rail" and carrying on with "12"
// gives the same result as hashing "Rail12" at once. The cursor is taken by value, which leaves
// the caller's at its start.
std::uint64_t hacherNom(std::uint64_t p_h, t_unitesNom p_u) {
  while (!p_u.fini()) {
    p_h ^= p_u.suivante();
    p_h *= 1099511628211ULL;
  }
  return p_h;
}

// Where the pieces split does not matter: "Rail" + "12" equals "RAIL12" in one piece. Both cursors
// are asked fini() before either answer is tested, since that call also positions them; a name
// that is only the beginning of the other is not equal.
bool memesNoms(t_unitesNom p_a, t_unitesNom p_b) {
  for (;;) {
    const bool finA = p_a.fini();
    const bool finB = p_b.fini();
    if (finA || finB) return finA && finB;
    if (p_a.suivante() != p_b.suivante()) return false;
  }
}

// True for a UTF-8 continuation byte, whose top two bits are 10.
bool octetDeSuite(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

t_nomsAncragesInduits::t_nomsAncragesInduits(const t_nomsAncragesInduits& p_autre)
    : f_troncs(p_autre.f_troncs), f_noms(p_autre.f_noms) {}

t_nomsAncragesInduits& t_nomsAncragesInduits::operator=(const t_nomsAncragesInduits& p_autre) {
  if (&p_autre == this) return *this;
  f_troncs = p_autre.f_troncs;
  f_noms = p_autre.f_noms;
  // The indexes and the full list still describe the former names, so they must be marked stale
  // here; the copy constructor needs no such call because its flags start false.
  changer();
  return *this;
}

// Names given this way are all held whole (stem number 0), so the old stems can go. The parameter
// is the method's own vector, so its strings can be moved out.
t_nomsAncragesInduits& t_nomsAncragesInduits::operator=(std::vector<std::string> p_noms) {
  f_troncs.clear();
  f_noms.clear();
  f_noms.reserve(p_noms.size());
  for (std::string& n : p_noms) f_noms.push_back({0, std::move(n)});
  changer();
  return *this;
}

// Must follow every change to f_noms or f_troncs, or lookups would answer from old names. The swap
// gives back the list's memory, which clear() would keep; the strings reached through an earlier
// liste() are gone after this.
void t_nomsAncragesInduits::changer() {
  f_index[0].aJour = false;
  f_index[1].aJour = false;
  f_listeAJour = false;
  if (!f_liste.empty()) std::vector<std::string>().swap(f_liste);
}

// Stem numbers start at 1, hence the - 1. The view points into the shared string and copies
// nothing.
std::string_view t_nomsAncragesInduits::tronc(const t_nom& p_nom) const {
  return p_nom.tronc == 0 ? std::string_view() : std::string_view(*f_troncs[p_nom.tronc - 1]);
}

const std::vector<std::string>& t_nomsAncragesInduits::liste() const {
  if (!f_listeAJour) {
    f_liste.clear();
    f_liste.reserve(f_noms.size());
    for (std::size_t i = 0; i < f_noms.size(); ++i) f_liste.push_back((*this)[i]);
    f_listeAJour = true;
  }
  return f_liste;
}

// The index is not checked and must be below size().
std::string t_nomsAncragesInduits::operator[](std::size_t p_indice) const {
  const t_nom& n = f_noms[p_indice];
  std::string nom(tronc(n));
  nom += n.suite;
  return nom;
}

void t_nomsAncragesInduits::push_back(std::string p_nom) {
  f_noms.push_back({0, std::move(p_nom)});
  changer();
}

void t_nomsAncragesInduits::push_back(const t_tronc& p_tronc, std::string p_suite) {
  // A rest that starts inside a character is held with its stem.
  if (!p_tronc || (!p_suite.empty() && octetDeSuite(p_suite.front()))) {
    push_back((p_tronc ? *p_tronc : std::string()) + p_suite);
    return;
  }
  // Compares pointers, not text, and only with the last stem: pushing with stems S, T, S stores
  // three entries, while a run with the same pointer stores one.
  if (f_troncs.empty() || f_troncs.back() != p_tronc) f_troncs.push_back(p_tronc);
  // The size after the push is 1 + the index of the last stem, which is the numbering tronc()
  // expects.
  f_noms.push_back({static_cast<std::uint32_t>(f_troncs.size()), std::move(p_suite)});
  changer();
}

void t_nomsAncragesInduits::clear() {
  f_troncs.clear();
  f_noms.clear();
  changer();
}

// Rebuilds the rule's index if stale, then looks up by hash and confirms by comparing the names.
// With "Rail1" at 0 and "RAIL1" at 1, both get one hash under the ASCII rule, and "rail1" finds 0.
int t_nomsAncragesInduits::chercher(t_regle p_regle, std::string_view p_nom) const {
  const bool plier = p_regle == t_regle::texte;
  t_index& index = f_index[static_cast<int>(p_regle)];
  if (!index.aJour) {
    // Each stem is hashed once, and every name using it carries on from that value.
    std::vector<std::uint64_t> hashTroncs(f_troncs.size());
    for (std::size_t i = 0; i < f_troncs.size(); ++i) hashTroncs[i] = hacherNom(kHashNomVide, t_unitesNom(plier, *f_troncs[i]));
    index.entrees.clear();
    index.entrees.reserve(f_noms.size());
    for (std::size_t i = 0; i < f_noms.size(); ++i) {
      const t_nom& n = f_noms[i];
      const std::uint64_t debut = n.tronc == 0 ? kHashNomVide : hashTroncs[n.tronc - 1];
      index.entrees.emplace_back(hacherNom(debut, t_unitesNom(plier, n.suite)), static_cast<std::int32_t>(i));
    }
    // By hash, then in the order added: the first of a name given twice
    // is the one found.
    std::sort(index.entrees.begin(), index.entrees.end());
    index.aJour = true;
  }
  const std::uint64_t h = hacherNom(kHashNomVide, t_unitesNom(plier, p_nom));
  // The smallest possible index in the key puts the search before every entry with this hash, so
  // the scan begins at the earliest name added.
  auto it = std::lower_bound(index.entrees.begin(), index.entrees.end(),
                             std::pair<std::uint64_t, std::int32_t>(h, std::numeric_limits<std::int32_t>::min()));
  for (; it != index.entrees.end() && it->first == h; ++it) {
    const t_nom& n = f_noms[static_cast<std::size_t>(it->second)];
    // Different names can share a hash, so only this comparison decides a match.
    if (memesNoms(t_unitesNom(plier, tronc(n), n.suite), t_unitesNom(plier, p_nom))) return it->second;
  }
  return -1;
}

int t_nomsAncragesInduits::indice(std::string_view p_nom) const { return chercher(t_regle::ascii, p_nom); }

int t_nomsAncragesInduits::indiceSansCasse(std::string_view p_nom) const { return chercher(t_regle::texte, p_nom); }

// With "Track" stored once as the stem of "1", "2" and "3", the answer is 5 + 3 = 8 bytes, against
// 18 for the names in full.
std::size_t t_nomsAncragesInduits::octetsNoms() const {
  std::size_t n = 0;
  for (const t_tronc& t : f_troncs) n += t->size();
  for (const t_nom& nom : f_noms) n += nom.suite.size();
  return n;
}

t_ElementRig::t_ElementRig(const t_ElementRig& p_elt)
    : t_3dFilaire(p_elt),
      f_ancragesInduits(p_elt.f_ancragesInduits),
      f_rotAncragesInduits(p_elt.f_rotAncragesInduits),
      f_NomAncragesInduits(p_elt.f_NomAncragesInduits) {}

void t_ElementRig::copie(const t_element3D& p_elt) {
  if (&p_elt == this) return;
  t_3dFilaire::copie(p_elt);
  f_inUpdate = 0;
  // A source that is not a rig element has no anchors to give, and this step then leaves the three
  // lists untouched.
  if (const auto* r = dynamic_cast<const t_ElementRig*>(&p_elt)) {
    f_ancragesInduits = r->f_ancragesInduits;
    f_rotAncragesInduits = r->f_rotAncragesInduits;
    f_NomAncragesInduits = r->f_NomAncragesInduits;
  }
}

std::unique_ptr<t_element3D> t_ElementRig::get_copy() const { return std::make_unique<t_ElementRig>(*this); }

void t_ElementRig::ViderAncragesInduits() {
  f_ancragesInduits.vider();
  f_rotAncragesInduits.vider();
  f_NomAncragesInduits.clear();
}

const t_liste_vect3& t_ElementRig::get_AncragesInduits() {
  get_Noeuds();  // builds when needed
  return f_ancragesInduits;
}

const t_liste_vect3& t_ElementRig::get_RotAncragesInduits() {
  get_Noeuds();
  return f_rotAncragesInduits;
}

// Goes through the virtual NomsAncragesInduits, as the two name lookups do, so a kind that
// overrides it changes all three together.
const std::vector<std::string>& t_ElementRig::get_NomAncragesInduits() { return NomsAncragesInduits().liste(); }

const t_nomsAncragesInduits& t_ElementRig::NomsAncragesInduits() {
  get_Noeuds();  // builds when needed
  return f_NomAncragesInduits;
}

int t_ElementRig::IndiceAncrageInduit(std::string_view p_nom) { return NomsAncragesInduits().indice(p_nom); }

int t_ElementRig::IndiceAncrageInduitSansCasse(std::string_view p_nom) {
  return NomsAncragesInduits().indiceSansCasse(p_nom);
}

t_vect3 t_ElementRig::AjouterAncrageInduit(const std::string& p_nom, const t_vect3& p_ancrage,
                                           const t_vect3& p_rotAncrage) {
  // One append to each list keeps them the same length, so that index i means the same anchor in
  // all three.
  f_ancragesInduits.ajouter(p_ancrage);
  f_rotAncragesInduits.ajouter(p_rotAncrage);
  f_NomAncragesInduits.push_back(p_nom);
  return p_ancrage;
}

t_vect3 t_ElementRig::AjouterAncrageInduitAuTronc(const t_nomsAncragesInduits::t_tronc& p_tronc, std::string p_suite,
                                                  const t_vect3& p_ancrage, const t_vect3& p_rotAncrage) {
  f_ancragesInduits.ajouter(p_ancrage);
  f_rotAncragesInduits.ajouter(p_rotAncrage);
  f_NomAncragesInduits.push_back(p_tronc, std::move(p_suite));
  return p_ancrage;
}

void t_ElementRig::BeginUpdate() { ++f_inUpdate; }

void t_ElementRig::EndUpdate() {
  --f_inUpdate;
  // An unmatched close must not leave a negative depth, or the next BeginUpdate would only reach 0
  // and open nothing.
  if (f_inUpdate < 0) f_inUpdate = 0;
}

void t_ElementRig::AjouterMaillageAncrage(const t_vect3& p_ancrage, float p_taille) {
  // Both counts are taken before anything is added: c becomes the centre node, c + 1 to c + 4 the
  // corners +X, +Y, -X, -Y, and c + 5 and c + 6 those at -Z and +Z.
  const std::int32_t c = f_Noeuds.Count();
  const std::int32_t k = f_Normales.Count();
  const t_vect3& A = p_ancrage;
  const float t = p_taille;
  Allouer_PointInt(A);
  for (const t_vect3& d : {t_vect3{0, 0, 0}, t_vect3{t, 0, 0}, t_vect3{0, t, 0}, t_vect3{-t, 0, 0}, t_vect3{0, -t, 0},
                           t_vect3{0, 0, -t}, t_vect3{0, 0, t}}) {
    Allouer_Noeud({A.x + d.x, A.y + d.y, A.z + d.z});
  }
  Allouer_maille({c + 1, c + 2, c + 3, c + 4});
  Allouer_maille({c + 1, c + 5, c + 3, c + 6});
  Allouer_maille({c + 2, c + 6, c + 4, c + 5});
  Allouer_Normale({0, 0, 1});
  Allouer_Normale({0, 1, 0});
  // The corner order turns counter-clockwise about each plane's normal (+Z, +Y, +X), so reordering
  // it would flip the triangles against their normals.
  Allouer_Normale({1, 0, 0});
  // Each plane's fan around the anchor: its four corners in turn.
  const std::int32_t coins[3][4] = {{1, 2, 3, 4}, {1, 5, 3, 6}, {2, 6, 4, 5}};
  for (std::int32_t plan = 0; plan < 3; ++plan) {
    for (int i = 0; i < 4; ++i) {
      const std::int32_t a = c + coins[plan][i];
      const std::int32_t b = c + coins[plan][(i + 1) % 4];
      // Three pairs of normal and node. With c = 10 and k = 4, plane 1 and i = 3 give corners 16
      // and 11 (the % 4 closes the fan), hence {5, 10, 5, 16, 5, 11}.
      Allouer_facette({k + plan, c, k + plan, a, k + plan, b});
    }
  }
}

void t_ElementRig::CompleterListeElementDXF2005(const t_mat44& p_repere, t_blocDxf2005& p_liste,
                                                bool p_onlyVisibleElems) {
  t_3dFilaire::CompleterListeElementDXF2005(p_repere, p_liste, p_onlyVisibleElems);
  // The lists are read directly below, so the build has to come first.
  get_Noeuds();
  if (!f_aDessiner && p_onlyVisibleElems) return;
  const t_mat44 M = produitMat44(p_repere, f_position);
  t_vect3 mn, mx;
  const float diagonale = f_ancragesInduits.GetRange(mn, mx) ? distance3d(mn, mx) : 0.0f;
  // Anchors spanning (0,0,0) to (6,8,0) have a diagonal of 10 and text 0.2 high; a diagonal that
  // is zero or not finite falls back to 0.1.
  const float hauteur = diagonale > 0.0f && std::isfinite(diagonale) ? diagonale / 50.0f : 0.1f;
  for (int i = 0; i < f_ancragesInduits.Count(); ++i) {
    const std::string nom = f_NomAncragesInduits[static_cast<std::size_t>(i)];
    const t_vect3 P = f_positionnementGlobal ? f_ancragesInduits[i] : transformerPoint3d(M, f_ancragesInduits[i]);
    for (const t_fonction2005 f : {t_fonction2005::F_POINT2005, t_fonction2005::F_TEXT2005}) {
      auto e = std::make_unique<t_elementDxf2005>();
      e->Setfonction(f);
      e->Setidentificateur(nom);
      e->SetColor(f_couleur);
      e->Setlayer("0");
      e->Setpt1(P);
      if (f == t_fonction2005::F_TEXT2005) {
        e->SetText(nom);
        e->SetTextHeight(hauteur);
      }
      p_liste.ajouter(std::move(e));
    }
  }
}

void t_ElementRig::CompleterListeElementCSTFile(const t_mat44& p_repere, t_suiviCST* p_suiviCST,
                                                t_elt3d_complexe* p_CurrentListeObj,
                                                bool p_forTrimmingPreProcess) {
  t_3dFilaire::CompleterListeElementCSTFile(p_repere, p_suiviCST, p_CurrentListeObj, p_forTrimmingPreProcess);
}

// Returns a copy, so an edited record takes effect only once passed back to mettre_param.
t_param_ancrage_induit t_liste_param_ancrage_induit::lire_param(int p_index) const {
  if (p_index < 0 || p_index >= Count()) {
    throw std::out_of_range("Anchor parameter " + std::to_string(p_index) + " outside a list of " +
                            std::to_string(Count()));
  }
  return f_params[static_cast<std::size_t>(p_index)];
}

void t_liste_param_ancrage_induit::mettre_param(int p_index, const t_param_ancrage_induit& p_param) {
  // An index past the end is not kept: with 3 records, writing at 7 puts the new one at 3.
  if (p_index >= 0 && p_index < Count()) f_params[static_cast<std::size_t>(p_index)] = p_param;
  else f_params.push_back(p_param);
}

void t_liste_param_ancrage_induit::supprimer_param(int p_indice) {
  if (p_indice < 0 || p_indice >= Count()) {
    throw std::out_of_range("Anchor parameter " + std::to_string(p_indice) + " outside a list of " +
                            std::to_string(Count()));
  }
  // Later records move down by one, so indexes held above p_indice must be lowered.
  f_params.erase(f_params.begin() + p_indice);
}
