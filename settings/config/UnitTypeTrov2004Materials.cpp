/*
 * Loads the materials catalogue into memory, filters it into views and writes it back as text.
 * Loading decodes the bytes, cuts them into lines and turns each line into a record; saving joins
 * the fields in the same order, so the two directions must stay in step. Filtering compares
 * upper-cased code points, with each mask parsed into elements before it is matched. Owning and
 * reference lists share one container type, and nouvelleEntree decides whether an entry is a
 * private copy or a bare pointer. Operations that replace the contents keep the old entries alive
 * until the new ones are built.
 */
#include "settings/config/UnitTypeTrov2004Materials.h"

#include "geometry/text/TextTools.h"

#include "platform/files/Codepage.h"
#include "platform/files/SafeSave.h"

#include <array>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

// ---------------------------------------------------------------------------
// Text decoding

// The next code point of UTF-8 text at p, which moves past it. A byte that
// does not start a valid sequence stands for itself (so it still counts as
// one character and compares only with itself).
char32_t lireCaractere(std::string_view s, std::size_t& p) {
  const auto octet = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = octet(p);
  int n = 0;
  char32_t cp = 0;
  if (c < 0x80) {
    ++p;
    return c;
  }
  // n is the number of continuation bytes expected and cp takes the payload bits of the lead byte.
  // 0x80 to 0xC1 and 0xF5 upwards cannot start a sequence, so n stays 0 for them.
  if (c >= 0xC2 && c <= 0xDF) { n = 1; cp = c & 0x1F; }
  else if (c >= 0xE0 && c <= 0xEF) { n = 2; cp = c & 0x0F; }
  else if (c >= 0xF0 && c <= 0xF4) { n = 3; cp = c & 0x07; }
  // The last byte needed is at p + n, so a sequence cut off by the end of the text is rejected
  // here, before the loop could read past it.
  if (n == 0 || p + n >= s.size()) {
    ++p;
    // A lone 0xE9 gives 0xDCE9 rather than U+00E9, so it is not taken for a real letter and
    // majuscule leaves it unchanged.
    return 0xDC00 + c;  // stands for the lone byte
  }
  for (int k = 1; k <= n; ++k) {
    const unsigned char d = octet(p + k);
    if ((d & 0xC0) != 0x80) {
      // Only the lead byte is consumed; the bytes after it are decoded afresh, since one of them
      // may start a valid character.
      ++p;
      return 0xDC00 + c;
    }
    // Each continuation byte adds six bits: for C3 A9, cp starts at 3, becomes 0xC0 after the
    // shift and ends as 0xE9.
    cp = (cp << 6) | (d & 0x3F);
  }
  p += n + 1;
  return cp;
}

// Upper case of the letters of Windows-1252: the catalogue's masks match
// without regard to case.
char32_t majuscule(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 0x20;
  // In this range upper case lies 0x20 lower, as 0xE9 to 0xC9. 0xF7 is the division sign; without
  // the exception it would match the multiplication sign 0xD7.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  switch (c) {
    case 0xFF: return 0x178;   // y with diaeresis
    case 0x153: return 0x152;  // oe
    case 0x161: return 0x160;  // s caron
    case 0x17E: return 0x17D;  // z caron
    default: return c;
  }
}

// Masks and field values must both pass through here, otherwise the case-blind comparison in
// correspond would fail. One element per character also lets "?" match an accented letter that
// takes several bytes.
std::vector<char32_t> majuscules(std::string_view s) {
  std::vector<char32_t> r;
  for (std::size_t p = 0; p < s.size();) r.push_back(majuscule(lireCaractere(s, p)));
  return r;
}

// Lines ended by CR LF, LF or CR; a last line without line end counts when
// it is not empty.
std::vector<std::string_view> couperLignes(std::string_view texte) {
  // The pieces are views into texte, so the caller must keep that text alive while using them.
  // Empty lines in the middle are kept as empty pieces.
  std::vector<std::string_view> lignes;
  std::size_t debut = 0;
  while (debut < texte.size()) {
    const std::size_t fin = texte.find_first_of("\r\n", debut);
    if (fin == std::string_view::npos) {
      lignes.push_back(texte.substr(debut));
      break;
    }
    lignes.push_back(texte.substr(debut, fin - debut));
    // CR LF is skipped as one line end; counted as two, it would add an empty line after every
    // record.
    debut = fin + ((texte[fin] == '\r' && fin + 1 < texte.size() && texte[fin + 1] == '\n') ? 2 : 1);
  }
  return lignes;
}

std::string lireOctets(const std::filesystem::path& fichier) {
  // Binary mode keeps the line ends and any byte-order mark exactly as stored, for the decoding
  // that follows.
  std::ifstream in(fichier, std::ios::binary);
  if (!in) throw ErreurFichierMateriaux("Cannot open file " + fichier.string());
  std::string octets((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw ErreurFichierMateriaux("Cannot read file " + fichier.string());
  return octets;
}

// ---------------------------------------------------------------------------
// Masks

struct ElementMasque {
  enum class Sorte { Caractere, Un, Suite, Ensemble } sorte = Sorte::Caractere;
  char32_t c = 0;
  bool nie = false;
  std::vector<std::pair<char32_t, char32_t>> plages;  // bounds included, upper case

  // Tests one character against one element. correspond deals with Suite before calling this,
  // because a run may also take no character at all.
  bool accepte(char32_t x) const {
    switch (sorte) {
      case Sorte::Caractere: return x == c;
      case Sorte::Un: return true;
      case Sorte::Suite: return true;
      case Sorte::Ensemble: break;
    }
    bool dedans = false;
    for (const auto& [a, b] : plages) dedans = dedans || (x >= a && x <= b);
    // With no ranges dedans stays false, so "[]" accepts nothing and "[!]" accepts any single
    // character.
    return dedans != nie;
  }
};

// Turns the mask into elements, one per character or bracketed set. The mask is upper-cased first,
// so range bounds are compared in upper case: "[a-c_]" becomes the ranges A to C and _ to _.
std::vector<ElementMasque> analyserMasque(std::string_view masque) {
  const std::vector<char32_t> m = majuscules(masque);
  std::vector<ElementMasque> elements;
  for (std::size_t i = 0; i < m.size(); ++i) {
    ElementMasque e;
    if (m[i] == '*') {
      e.sorte = ElementMasque::Sorte::Suite;
    } else if (m[i] == '?') {
      e.sorte = ElementMasque::Sorte::Un;
    } else if (m[i] == '[') {
      e.sorte = ElementMasque::Sorte::Ensemble;
      std::size_t j = i + 1;
      if (j < m.size() && m[j] == '!') {
        e.nie = true;
        ++j;
      }
      while (j < m.size() && m[j] != ']') {
        // A "-" makes a range only between two characters of the set. In "[a-]" the character
        // after it is the closing bracket, so "a" and "-" are stored as two single characters.
        if (j + 2 < m.size() && m[j + 1] == '-' && m[j + 2] != ']') {
          e.plages.emplace_back(m[j], m[j + 2]);
          j += 3;
        } else {
          e.plages.emplace_back(m[j], m[j]);
          ++j;
        }
      }
      if (j >= m.size()) throw ErreurMasque("'" + std::string(masque) + "' is an invalid mask: '[' is not closed");
      // Leaves i on the closing bracket; the loop's own increment then steps past it.
      i = j;
    } else {
      e.c = m[i];
    }
    elements.push_back(std::move(e));
  }
  return elements;
}

// Whole-text match, backtracking to the last "*" only: linear in practice,
// at worst text length times mask length.
bool correspond(const std::vector<ElementMasque>& masque, const std::vector<char32_t>& texte) {
  std::size_t t = 0, m = 0;
  // etoile is the position of the last "*" met, npos before the first; reprise is where in the
  // text the part after that "*" was last tried.
  std::size_t etoile = std::string::npos, reprise = 0;
  while (t < texte.size()) {
    if (m < masque.size() && masque[m].sorte == ElementMasque::Sorte::Suite) {
      etoile = m++;
      reprise = t;
    } else if (m < masque.size() && masque[m].accepte(texte[t])) {
      ++m;
      ++t;
    } else if (etoile != std::string::npos) {
      // Lets the "*" swallow one more character and retries what follows it. With "*AB" on "AAB",
      // B fails against the second A, so reprise goes from 0 to 1 and the retry matches to the
      // end.
      m = etoile + 1;
      t = ++reprise;
    } else {
      return false;
    }
  }
  while (m < masque.size() && masque[m].sorte == ElementMasque::Sorte::Suite) ++m;
  // The text is used up and trailing "*" elements have been skipped; whatever is left of the mask
  // would still need a character, so the match fails.
  return m == masque.size();
}

}  // namespace

// ---------------------------------------------------------------------------
// Lines and filters

t_material SplitMaterialLine(std::string_view p_ligne) {
  while (!p_ligne.empty() && static_cast<unsigned char>(p_ligne.front()) <= ' ') p_ligne.remove_prefix(1);
  while (!p_ligne.empty() && static_cast<unsigned char>(p_ligne.back()) <= ' ') p_ligne.remove_suffix(1);
  t_material m;
  // The k-th field of a line is written through the k-th pointer, so this order defines the file
  // format and must agree with MaterialLine.
  const std::array<std::string*, 9> champs = {&m.f_FullName, &m.f_Company,     &m.f_material,
                                              &m.f_category, &m.f_width,       &m.f_color,
                                              &m.f_description, &m.f_colorCode, &m.f_surfaceWeight};
  std::size_t k = 0;
  while (!p_ligne.empty() && k < champs.size()) {
    const std::size_t p = p_ligne.find(';');
    if (p == std::string_view::npos) {
      *champs[k] = std::string(p_ligne);
      // Emptying the rest ends the loop. A final ";" has the same effect: "A;;C;" fills the name
      // with A, leaves the company empty, sets the material to C and stops.
      p_ligne = {};
    } else {
      *champs[k] = std::string(p_ligne.substr(0, p));
      p_ligne.remove_prefix(p + 1);
    }
    ++k;
  }
  // The last field a line holds ends as the line does, without blanks or
  // controls, also when dropped fields followed it: written back at the end
  // of its line, it reads the same.
  while (!m.f_surfaceWeight.empty() && static_cast<unsigned char>(m.f_surfaceWeight.back()) <= ' ') {
    m.f_surfaceWeight.pop_back();
  }
  return m;
}

// Writes eight separators even when fields are empty, so every field keeps its position when
// SplitMaterialLine reads the line back.
std::string MaterialLine(const t_material& m) {
  return m.f_FullName + ';' + m.f_Company + ';' + m.f_material + ';' + m.f_category + ';' + m.f_width + ';' +
         m.f_color + ';' + m.f_description + ';' + m.f_colorCode + ';' + m.f_surfaceWeight;
}

bool MatchesFilter(std::string_view p_valeur, std::string_view p_filtre) {
  if (p_filtre.empty()) return true;
  return correspond(analyserMasque(p_filtre), majuscules(p_valeur));
}

// ---------------------------------------------------------------------------
// The list

void t_materialList::Liberation::operator()(const t_material* m) const {
  if (possede) delete m;
}

t_materialList::t_materialList(bool p_onlyReferenceToMaterial)
    : f_onlyReferenceToMaterial(p_onlyReferenceToMaterial) {}

t_materialList::~t_materialList() { vider(); }

t_materialList::t_materialList(t_materialList&&) noexcept = default;
t_materialList& t_materialList::operator=(t_materialList&&) noexcept = default;

// A reference entry keeps the address of source, so source must be a record held by another list
// and not a temporary. This is why the adding and loading methods turn reference lists away before
// calling it.
t_materialList::Entree t_materialList::nouvelleEntree(const t_material& source) const {
  if (f_onlyReferenceToMaterial) return Entree(&source, Liberation{false});
  return Entree(std::make_unique<t_material>(source).release(), Liberation{true});
}

const t_material* t_materialList::Items(int p_indice) const {
  if (p_indice < 0 || p_indice >= Count()) return nullptr;
  return entrees_[static_cast<std::size_t>(p_indice)].get();
}

void t_materialList::ajouter(const t_material& p_material) {
  if (f_onlyReferenceToMaterial) return;
  // The copy is complete before the vector grows, so p_material may itself be a record of this
  // list.
  entrees_.push_back(nouvelleEntree(p_material));
}

void t_materialList::inserer(int p_pos, const t_material& p_material) {
  if (f_onlyReferenceToMaterial) return;
  if (p_pos < 0 || p_pos > Count())
    throw std::out_of_range("List index out of bounds (" + std::to_string(p_pos) + ")");
  entrees_.insert(entrees_.begin() + p_pos, nouvelleEntree(p_material));
}

void t_materialList::GetMaterial(int p_indice, t_material& p_material) const {
  if (const t_material* m = Items(p_indice)) p_material = *m;
}

void t_materialList::supprimer(int p_indice) {
  if (p_indice < 0 || p_indice >= Count()) return;
  entrees_.erase(entrees_.begin() + p_indice);
}

void t_materialList::vider() {
  while (!entrees_.empty()) entrees_.pop_back();
}

void t_materialList::LoadFromFile(const std::filesystem::path& p_filename) {
  // With the error code given, status does not throw; a failure other than a missing file leaves a
  // type that is not regular and is reported below.
  std::error_code ec;
  const auto etat = std::filesystem::status(p_filename, ec);
  if (f_onlyReferenceToMaterial || etat.type() == std::filesystem::file_type::not_found) {
    vider();
    return;
  }
  if (etat.type() != std::filesystem::file_type::regular)
    throw ErreurFichierMateriaux("Cannot open file " + p_filename.string());
  LoadFromBytes(lireOctets(p_filename));
}

void t_materialList::LoadFromBytes(std::string_view p_octets) {
  if (f_onlyReferenceToMaterial) {
    vider();
    return;
  }
  const std::string texte = decoderTexte(p_octets);
  // The new entries are built aside, so an exception while decoding or splitting leaves the
  // current list untouched.
  std::vector<Entree> lues;
  for (const std::string_view ligne : couperLignes(texte)) lues.push_back(nouvelleEntree(SplitMaterialLine(ligne)));
  vider();
  entrees_ = std::move(lues);
}

void t_materialList::SaveToFile(const std::filesystem::path& p_filename) const {
  std::string texte;
  for (const Entree& e : entrees_) texte += MaterialLine(*e) + "\r\n";
  saveFileSafely(p_filename, encoderTexte(texte));
}

void t_materialList::TransfererFrom(const t_materialList& p_matList) {
  // As in Filtrer, the old entries outlive the copy.
  std::vector<Entree> anciennes = std::move(entrees_);
  entrees_.clear();
  // On a self transfer entrees_ has just been emptied, so the records are read from anciennes. An
  // owning list then holds fresh copies, and pointers to its former records no longer hold.
  const std::vector<Entree>& source = (&p_matList == this) ? anciennes : p_matList.entrees_;
  for (const Entree& e : source) entrees_.push_back(nouvelleEntree(*e));
  while (!anciennes.empty()) anciennes.pop_back();
}

void t_materialList::Filtrer(const t_materialList& p_matList, std::string_view p_nameFilter,
                             std::string_view p_companyFilter, std::string_view p_materialFilter,
                             std::string_view p_categoryFilter, std::string_view p_widthFilter,
                             std::string_view p_colorFilter, std::string_view p_descriptionFilter,
                             std::string_view p_surfaceWeightFilter) {
  // The old entries stay alive until the end: p_matList may be this list,
  // and a reference list may point at them.
  std::vector<Entree> anciennes = std::move(entrees_);
  entrees_.clear();
  const std::vector<Entree>& source = (&p_matList == this) ? anciennes : p_matList.entrees_;
  for (const Entree& e : source) {
    const t_material& m = *e;
    // Evaluation stops at the first failing field. With name mask "D*" and company mask "[", a
    // record named "Nylon" is rejected quietly, while "Dacron" gets as far as the company mask and
    // raises ErreurMasque.
    if (MatchesFilter(m.f_FullName, p_nameFilter) && MatchesFilter(m.f_Company, p_companyFilter) &&
        MatchesFilter(m.f_material, p_materialFilter) && MatchesFilter(m.f_category, p_categoryFilter) &&
        MatchesFilter(m.f_width, p_widthFilter) && MatchesFilter(m.f_color, p_colorFilter) &&
        MatchesFilter(m.f_description, p_descriptionFilter) &&
        MatchesFilter(m.f_surfaceWeight, p_surfaceWeightFilter))
      entrees_.push_back(nouvelleEntree(m));
  }
  while (!anciennes.empty()) anciennes.pop_back();
}

// Scans from the front, so of several equal entries the first one wins. The index is a position,
// which later insertions and removals can shift.
int t_materialList::RetourneIndexMat(std::string_view p_fullname, std::string_view p_colorName) const {
  for (int i = 0; i < Count(); ++i) {
    const t_material& m = *entrees_[static_cast<std::size_t>(i)];
    if (m.f_FullName == p_fullname && m.f_color == p_colorName) return i;
  }
  return -1;
}
