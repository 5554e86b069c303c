// Fibre mixes and the fibre catalogue (qb_StringSail.h).
#include "seams/scripts/qb_StringSail.h"

#include "geometry/text/TextTools.h"
#include "platform/files/FileCase.h"
#include "platform/files/TextCase.h"
#include "settings/config/UnitTypeTrov2004.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

namespace {

std::size_t taille(int p_indice) { return static_cast<std::size_t>(p_indice); }

// The next ";"-separated field of p_reste, trimmed; p_reste keeps the
// trimmed rest after the ";" (empty when there was none).
std::string_view champSuivant(std::string_view& p_reste) {
  // When no ";" is left, find gives npos and substr(0, npos) takes the whole rest, so the last
  // field of a line needs no closing ";". From "a; b" the first call returns "a" and leaves "b",
  // the second returns "b" and leaves nothing.
  const std::size_t fin = p_reste.find(';');
  const std::string_view champ = trimmer(p_reste.substr(0, fin));
  p_reste = fin == std::string_view::npos ? std::string_view{} : trimmer(p_reste.substr(fin + 1));
  return champ;
}

// A number with "." as separator; 0 when it does not read or does not fit a
// Single.
float nombreOuZero(std::string_view p_champ) {
  int err = 0;
  const double v = chaineVersReel(p_champ, err, 0.0);
  // The range is tested while the value is still a double, because converting a double that a
  // float cannot hold is undefined.
  if (err != 0 || std::fabs(v) > std::numeric_limits<float>::max()) return 0.0f;
  return static_cast<float>(v);
}

}  // namespace

// ---------------------------------------------------------------------------
// Fibre mix

void t_FibreList::Reset() {
  f_identMix.clear();
  f_commentMix.clear();
  f_listeFibreName.clear();
  f_listeFibreDenier.vider();
  f_listeSpaceBetweenFibre.vider();
}

void t_FibreList::CopierValeursDe(const t_FibreList& p_source) {
  if (&p_source == this) return;
  f_identMix = p_source.f_identMix;
  f_commentMix = p_source.f_commentMix;
  f_listeFibreName = p_source.f_listeFibreName;
  f_listeFibreDenier.transfererFrom(p_source.f_listeFibreDenier);
  f_listeSpaceBetweenFibre.transfererFrom(p_source.f_listeSpaceBetweenFibre);
}

// Position -1 selects the append branch of InsertFibre, so an empty name or a negative denier or
// spacing is filled in by the same rules.
void t_FibreList::AddFibre(const std::string& p_FibreName, float p_Denier, float p_space) {
  InsertFibre(-1, p_FibreName, p_Denier, p_space);
}

// Keeps the spacing list one entry shorter than the fibre list, since a spacing lies between two
// neighbours. A position outside 0..n-1 appends; any other puts the new fibre before the one now
// at p_pos.
void t_FibreList::InsertFibre(int p_pos, const std::string& p_FibreName, float p_Denier, float p_space) {
  const int n = Count();
  const int nbEspaces = f_listeSpaceBetweenFibre.Count();
  const bool aLaFin = p_pos < 0 || p_pos > n - 1;
  const int voisine = aLaFin ? n - 1 : p_pos;  // the fibre whose values fill the gaps

  std::string nom = p_FibreName;
  if (nom.empty() && n > 0) nom = f_listeFibreName[taille(voisine)];
  float denier = p_Denier;
  // The negated test also catches NaN, which a plain "denier < 0" would let through. A denier of 0
  // counts as given and is kept.
  if (!(denier >= 0.0f)) denier = n == 0 ? 1000.0f : f_listeFibreDenier[voisine];
  float espace = p_space;
  if (!(espace >= 0.0f)) {
    if (nbEspaces == 0) {
      espace = 0.01f;
    } else {
      // There is one spacing fewer than fibres, so p_pos can be one past the last spacing. With 3
      // fibres and 2 spacings, inserting at 2 takes the value of spacing 1.
      espace = f_listeSpaceBetweenFibre[(aLaFin || p_pos > nbEspaces - 1) ? nbEspaces - 1 : p_pos];
    }
  }

  if (aLaFin) {
    f_listeFibreName.push_back(nom);
    f_listeFibreDenier.Ajouter(denier);
    // Count() already includes the name just pushed, so the first fibre adds no spacing and the
    // second adds the first one.
    if (Count() > 1) f_listeSpaceBetweenFibre.Ajouter(espace);
    return;
  }
  f_listeFibreName.insert(f_listeFibreName.begin() + p_pos, nom);
  f_listeFibreDenier.inserer(denier, p_pos);
  // Inserting before the last fibre gives p_pos == nbEspaces, where there is no spacing to insert
  // before, so the new one goes at the end.
  if (p_pos < nbEspaces) {
    f_listeSpaceBetweenFibre.inserer(espace, p_pos);
  } else {
    f_listeSpaceBetweenFibre.Ajouter(espace);
  }
}

void t_FibreList::verifierIndice(int p_pos) const {
  if (p_pos < 0 || p_pos >= Count()) {
    throw ErreurIndiceFibre("Fibre " + std::to_string(p_pos) + " is not in a mix of " + std::to_string(Count()) +
                            " fibres");
  }
}

void t_FibreList::SupprimerFibre(int p_pos) {
  const int n = Count();
  // An empty mix returns before the index check, so no index throws here; with fibres present, a
  // bad index does.
  if (n == 0) return;
  verifierIndice(p_pos);
  f_listeFibreName.erase(f_listeFibreName.begin() + p_pos);
  f_listeFibreDenier.supprime(p_pos);
  if (n == 1) return;
  // The last fibre takes the spacing before it, any other the spacing after it. In a mix of 3,
  // removing fibre 2 drops spacing 1, and removing fibre 0 drops spacing 0.
  f_listeSpaceBetweenFibre.supprime(p_pos == n - 1 ? p_pos - 1 : p_pos);
}

// Swaps names and deniers only: the spacings belong to the places on the head and stay where they
// are.
void t_FibreList::echanger(int p_a, int p_b) {
  std::swap(f_listeFibreName[taille(p_a)], f_listeFibreName[taille(p_b)]);
  const float a = f_listeFibreDenier[p_a];
  f_listeFibreDenier.SET_element(p_a, f_listeFibreDenier[p_b]);
  f_listeFibreDenier.SET_element(p_b, a);
}

void t_FibreList::MoveFibreDown(int p_pos) {
  verifierIndice(p_pos);
  if (p_pos < Count() - 1) echanger(p_pos, p_pos + 1);
}

void t_FibreList::MoveFibreUp(int p_pos) {
  verifierIndice(p_pos);
  if (p_pos > 0) echanger(p_pos, p_pos - 1);
}

float t_FibreList::TotalDenier() const {
  float total = 0.0f;
  for (float d : f_listeFibreDenier) total += d;
  return total;
}

float t_FibreList::GetTotalWidthHead() const {
  float total = 0.0f;
  for (float e : f_listeSpaceBetweenFibre) total += e;
  return total;
}

// Places the fibres so that the head is centred on 0. Spacings 2 and 4 give a width of 6 and
// positions -3, -1 and 3. An index past the end gives the last fibre's position, a negative one
// the first's.
float t_FibreList::GetPosFibreOnHead(int p_idFibre) const {
  float position = -GetTotalWidthHead() / 2.0f;
  const int nb = std::min(p_idFibre, Count() - 1);
  for (int i = 0; i < nb; ++i) position += f_listeSpaceBetweenFibre[i];
  return position;
}

// Denier is the mass in grams of 9000 m of yarn, so the quotient is in grams per metre: 4500
// denier gives 0.5.
float t_FibreList::GetFibreWeightPerM() const { return TotalDenier() / 9000.0f; }

// ---------------------------------------------------------------------------
// Fibre catalogue

void t_itemCatalogueFibre::LoadFromStringCSVFile(std::string_view p_string) {
  std::string_view reste = trimmer(p_string);
  f_FibreName = std::string(champSuivant(reste));
  // The order of this list is the column order of the file; moving an entry would put each value
  // in the wrong field.
  for (float* valeur : {&f_Density, &f_Modulus1, &f_Modulus2, &f_Tenacity, &f_Elongation_at_break, &f_UVResist,
                        &f_Flex_loss}) {
    *valeur = nombreOuZero(champSuivant(reste));
  }
  f_ListDenierAvailable.vider();
  while (!reste.empty()) {
    const float denier = nombreOuZero(champSuivant(reste));
    // Empty or unreadable columns come back as 0 and are dropped here, so "500;;1000" yields two
    // deniers.
    if (denier > 0.0001f) f_ListDenierAvailable.Ajouter(denier);
  }
}

std::string t_itemCatalogueFibre::RetourneLigneCombo() const {
  return f_FibreName + " " + " - " + formaterReelFixe(f_Tenacity, 1) + "grF/den " + " - " +
         formaterReelFixe(f_Density, 1) + "gr/cm3 ";
}

// Clones each item, so that the two catalogues own separate fibres and a change in one does not
// show in the other.
t_CatalogueFibre::t_CatalogueFibre(const t_CatalogueFibre& p_source)
    : f_listeFibreAffichage(p_source.f_listeFibreAffichage) {
  f_items.reserve(p_source.f_items.size());
  for (const auto& item : p_source.f_items) f_items.push_back(std::make_unique<t_itemCatalogueFibre>(*item));
}

// The catalogue keeps ownership: the pointer dangles once the item is removed or the catalogue is
// emptied or reloaded.
t_itemCatalogueFibre* t_CatalogueFibre::GetFibre(int p_indice) const {
  if (p_indice < 0 || p_indice >= Count()) return nullptr;
  return f_items[taille(p_indice)].get();
}

void t_CatalogueFibre::ajouter(std::unique_ptr<t_itemCatalogueFibre> p_elem) {
  // Other methods dereference the items without a test, so a null must not get in.
  if (!p_elem) throw std::invalid_argument("A null fibre cannot be added to the fibre catalogue");
  f_items.push_back(std::move(p_elem));
}

void t_CatalogueFibre::supprimer(int p_indice) {
  if (p_indice < 0 || p_indice >= Count()) return;
  f_items.erase(f_items.begin() + p_indice);
}

void t_CatalogueFibre::vider() {
  while (!f_items.empty()) f_items.pop_back();
}

void t_CatalogueFibre::LoadFromCSVFile(const std::string& p_filename) {
  std::string nom = p_filename;
  std::replace(nom.begin(), nom.end(), '\\', '/');
  // An empty name or a file that is not found empties the catalogue without an error. A file that
  // is found but cannot be opened or read throws, and the old content stays.
  const std::filesystem::path fichier = nom.empty() ? std::filesystem::path{} : FindFileNoCase(nom);
  if (fichier.empty()) {
    vider();
    return;
  }
  std::ifstream in(fichier, std::ios::binary);
  if (!in.is_open()) throw std::runtime_error("Cannot open the fibre catalogue " + fichier.string());
  const std::string octets((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("Cannot read the fibre catalogue " + fichier.string());
  LoadFromCSVBytes(octets);
}

void t_CatalogueFibre::LoadFromCSVBytes(std::string_view p_octets) {
  const std::vector<std::string> lignes = decouperLignes(decoderTexte(p_octets));
  std::vector<std::unique_ptr<t_itemCatalogueFibre>> lus;
  // The first line is the header.
  for (std::size_t i = 1; i < lignes.size(); ++i) {
    const std::string_view ligne = trimmer(lignes[i]);
    if (ligne.empty()) continue;
    auto item = std::make_unique<t_itemCatalogueFibre>();
    item->LoadFromStringCSVFile(ligne);
    lus.push_back(std::move(item));
  }
  // The old items go only after every line has been parsed, so an exception while parsing leaves
  // the catalogue as it was.
  vider();
  f_items = std::move(lus);
}

void t_CatalogueFibre::LoadFromConfiguration(const t_configTrov2004& p_config) {
  LoadFromCSVFile(p_config.f_config.Paths.FibresFile);
}

// Returns the first match when a name occurs twice, and -1 when there is none.
int t_CatalogueFibre::RetourneIndexFibreName(std::string_view p_FibreName) const {
  const std::string_view nom = trimmer(p_FibreName);
  for (int i = 0; i < Count(); ++i) {
    if (SameTextNoCase(f_items[taille(i)]->f_FibreName, nom)) return i;
  }
  return -1;
}

// Rebuilt on each call, so it follows the current items. The reference is to a member, and the
// next call overwrites what an earlier caller still holds.
const std::vector<std::string>& t_CatalogueFibre::ListeFibreAffichage() {
  f_listeFibreAffichage.clear();
  for (const auto& item : f_items) f_listeFibreAffichage.push_back(item->RetourneLigneCombo());
  return f_listeFibreAffichage;
}
