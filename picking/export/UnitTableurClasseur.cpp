/*
 * Turns the bytes of a spreadsheet file into a t_Classeur and holds the text, XML and cell-address
 * helpers that go with this work. chargerClasseur sets OLE compound files aside, unpacks the
 * archive, then picks the ODS or XLSX loader from the entries it finds. XML comes in through
 * lireXml and goes out through ecrireXml; verifierXmlEcrit parses written bytes again to check
 * what the parser alone lets pass. Sheet names are compared and searched by decoded character,
 * through lireCaractere and minuscule, so both agree on case. Bad files and names are refused with
 * ErreurClasseur, while the readers of numbers and addresses return an empty optional.
 */
#include "picking/export/UnitTableurClasseur.h"

#include "geometry/text/TextTools.h"
#include "picking/export/UnitTableurOds.h"
#include "picking/export/UnitTableurXlsx.h"
#include "platform/files/FileCase.h"
#include "platform/files/XmlText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <optional>
#include <set>
#include <vector>

namespace tableur_detail {

std::string extensionMinuscule(const std::string& nom) { return lowerCaseExtension(nom); }

namespace {

// Decodes one UTF-8 character at i (advancing i); an invalid byte is taken
// alone as its own value plus 0x110000 so that it equals only itself.
char32_t lireCaractere(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  auto octet = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  // The bound is tested before the byte is read, so a sequence cut off by the end of the text
  // counts as invalid instead of reading past it.
  auto suite = [&](std::size_t k) { return i + k < s.size() && (octet(k) & 0xC0) == 0x80; };
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  // Lead bytes 0xC0 and 0xC1 are left out because they could only encode ASCII in two bytes. For
  // "é", C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
  if (b0 >= 0xC2 && b0 < 0xE0 && suite(1)) {
    const char32_t c = (char32_t(b0 & 0x1F) << 6) | (octet(1) & 0x3F);
    i += 2;
    return c;
  }
  if (b0 >= 0xE0 && b0 < 0xF0 && suite(1) && suite(2)) {
    const char32_t c = (char32_t(b0 & 0x0F) << 12) | (char32_t(octet(1) & 0x3F) << 6) | (octet(2) & 0x3F);
    // A smaller value would have fitted in two bytes: E0 80 80 decodes to 0, so it is not accepted
    // as a character and its lead byte is taken alone below.
    if (c >= 0x800) {
      i += 3;
      return c;
    }
  }
  if (b0 >= 0xF0 && b0 < 0xF5 && suite(1) && suite(2) && suite(3)) {
    const char32_t c = (char32_t(b0 & 0x07) << 18) | (char32_t(octet(1) & 0x3F) << 12) |
                       (char32_t(octet(2) & 0x3F) << 6) | (octet(3) & 0x3F);
    if (c >= 0x10000) {
      i += 4;
      return c;
    }
  }
  // Exactly one byte is consumed, so callers that loop on i always move forward and decoding
  // resumes at the very next byte.
  ++i;
  return 0x110000 + b0;
}

// Maps one character to one character, by ranges: a fixed distance (É 0xC9 to é 0xE9) or, in Latin
// Extended-A, the next code. There the capitals are even in some runs and odd in others, hence the
// separate parity tests. Anything outside the ranges, including the values given to invalid bytes,
// comes back unchanged.
char32_t minuscule(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c < 0xC0) return c;
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;  // Latin-1
  if (c >= 0x100 && c <= 0x137 && c % 2 == 0) return c + 1;  // Latin Extended-A
  if (c >= 0x139 && c <= 0x148 && c % 2 == 1) return c + 1;
  if (c >= 0x14A && c <= 0x177 && c % 2 == 0) return c + 1;
  if (c == 0x178) return 0xFF;
  if (c >= 0x179 && c <= 0x17E && c % 2 == 1) return c + 1;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;  // Greek
  if (c >= 0x410 && c <= 0x42F) return c + 32;                // Cyrillic
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

// Bytes from 0x80 up belong to multi-byte UTF-8 characters and all count as part of a name, so an
// accented letter before a match is not taken for a word boundary.
bool caractereDeNom(unsigned char c) {
  return std::isalnum(c) != 0 || c == '_' || c == '.' || c >= 0x80;
}

// True when texte holds `motif` at `pos` ignoring case, with `longueur`
// taking the matched length in texte.
bool correspondA(std::string_view texte, std::size_t pos, std::string_view motif, std::size_t& longueur) {
  // Both texts are decoded in step and compared in lower case. longueur is written only on
  // success, so callers must test the result before using it.
  std::size_t i = pos;
  std::size_t j = 0;
  while (j < motif.size()) {
    if (i >= texte.size()) return false;
    if (minuscule(lireCaractere(texte, i)) != minuscule(lireCaractere(motif, j))) return false;
  }
  longueur = i - pos;
  return true;
}

}  // namespace

bool egauxSansCasse(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size())
    if (minuscule(lireCaractere(a, i)) != minuscule(lireCaractere(b, j))) return false;
  // Both texts must be used up: "ab" against "ABC" leaves the loop without a difference but is
  // still unequal.
  return i == a.size() && j == b.size();
}

void verifierNomFeuille(const std::string& nom) {
  // The limit is on characters, not bytes: a name of 31 "é" takes 62 bytes and passes.
  std::size_t caracteres = 0;
  for (std::size_t i = 0; i < nom.size();) {
    lireCaractere(nom, i);
    ++caracteres;
  }
  if (caracteres == 0 || caracteres > 31)
    throw ErreurClasseur("A sheet name must have 1 to 31 characters: \"" + nom + "\"");
  if (nom.find_first_of(":\\/?*[]") != std::string::npos)
    throw ErreurClasseur("A sheet name cannot hold any of : \\ / ? * [ ]: \"" + nom + "\"");
  // The length test above has already refused an empty name, which front() and back() require.
  if (nom.front() == '\'' || nom.back() == '\'')
    throw ErreurClasseur("A sheet name cannot start or end with an apostrophe: \"" + nom + "\"");
}

std::unique_ptr<pugi::xml_document> lireXml(const std::string& octets, const std::string& partie) {
  auto doc = std::make_unique<pugi::xml_document>();
  // parse_full keeps comments, processing instructions, the declaration and the doctype, and
  // parse_ws_pcdata keeps text made only of white space. Without them, a part that is read and
  // written back would lose that content.
  const pugi::xml_parse_result r =
      doc->load_buffer(octets.data(), octets.size(), pugi::parse_full | pugi::parse_ws_pcdata, pugi::encoding_auto);
  if (!r)
    throw ErreurClasseur("part \"" + partie + "\" is not well-formed XML (" + r.description() + " at byte " +
                         std::to_string(r.offset) + ")");
  if (!doc->document_element())
    throw ErreurClasseur("part \"" + partie + "\" has no root element");
  return doc;
}

namespace {

// pugixml writes a carriage return of a text as it is, which the next
// reader would take for a line end; a character reference keeps it.
struct EcrivainXml final : pugi::xml_writer {
  std::string texte;
  // May be called several times for one document, so it appends. Since a carriage return is a
  // single byte, the replacement does not depend on where the chunks are cut.
  void write(const void* data, std::size_t size) override {
    const char* p = static_cast<const char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      if (p[i] == '\r') texte += "&#13;";
      else texte += p[i];
    }
  }
};

}  // namespace

std::string ecrireXml(const pugi::xml_document& doc) {
  // The text goes out as UTF-8 whatever the part came in; its declaration
  // must say so.
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
    if (n.type() != pugi::node_declaration) continue;
    if (pugi::xml_attribute encodage = n.attribute("encoding")) encodage.set_value("UTF-8");
  }
  EcrivainXml ecrivain;
  // format_raw adds no indentation or line breaks, which would otherwise become extra white-space
  // text for a reader that keeps it, as lireXml does.
  doc.save(ecrivain, "", pugi::format_raw, pugi::encoding_utf8);
  // The text is a member, not a local variable, so without the move it would be copied.
  return std::move(ecrivain.texte);
}

// Parses the bytes again, then walks the elements to check the namespace rules that pugixml does
// not: each prefix must be bound, and no element may have two attributes of the same name, either
// as written or once prefixes are resolved. The views kept during the walk point into doc, which
// must stay alive until the end.
void verifierXmlEcrit(const std::string& octets, const std::string& partie) {
  const std::unique_ptr<pugi::xml_document> doc = lireXml(octets, partie);
  const auto refuse = [&](const std::string& quoi) {
    throw ErreurClasseur("part \"" + partie + "\" would not be well-formed XML: " + quoi);
  };
  // Bindings in scope, innermost last; marques[d] is how many there were
  // above depth d.
  std::vector<std::pair<std::string_view, std::string_view>> liaisons;
  std::vector<std::size_t> marques;
  // Searches from the innermost binding outward, so a prefix declared again on a nested element
  // hides the outer one. The prefix "xml" is bound by the standard without any declaration.
  const auto espaceDe = [&](std::string_view prefixe) -> std::optional<std::string_view> {
    if (prefixe == "xml") return std::string_view("http://www.w3.org/XML/1998/namespace");
    for (auto it = liaisons.rbegin(); it != liaisons.rend(); ++it)
      if (it->first == prefixe) return it->second;
    return std::nullopt;
  };
  const auto prefixeDe = [](std::string_view nom) {
    const std::size_t deux = nom.find(':');
    return deux == std::string_view::npos ? std::string_view() : nom.substr(0, deux);
  };
  pugi::xml_node n = doc->document_element();
  while (n) {
    marques.push_back(liaisons.size());
    std::set<std::string_view> noms;
    // The declarations are gathered in a first pass because an element may use a prefix in its own
    // name, or in an attribute placed before the xmlns: that binds it.
    for (const pugi::xml_attribute a : n.attributes()) {
      const std::string_view nom = a.name();
      if (!noms.insert(nom).second) refuse("element <" + std::string(n.name()) + "> has two attributes \"" + std::string(nom) + "\"");
      if (nom.starts_with("xmlns:")) {
        if (std::string_view(a.value()).empty()) refuse("prefix \"" + std::string(nom.substr(6)) + "\" bound to nothing");
        liaisons.emplace_back(nom.substr(6), a.value());
      }
    }
    const std::string_view prefixe = prefixeDe(n.name());
    if (!prefixe.empty() && !espaceDe(prefixe)) refuse("prefix \"" + std::string(prefixe) + "\" of <" + n.name() + "> is not bound");
    std::set<std::pair<std::string_view, std::string_view>> nomsEtendus;
    for (const pugi::xml_attribute a : n.attributes()) {
      const std::string_view nom = a.name();
      const std::string_view p = prefixeDe(nom);
      // An attribute without a prefix is in no namespace, even under a default xmlns, so the check
      // on written names above is enough for it.
      if (p.empty() || p == "xmlns") continue;
      const std::optional<std::string_view> espace = espaceDe(p);
      if (!espace) refuse("prefix \"" + std::string(p) + "\" of attribute \"" + std::string(nom) + "\" is not bound");
      // Catches two prefixes bound to the same address: with a and b both bound to "u", a:x and
      // b:x differ as written but are the same attribute.
      if (!nomsEtendus.emplace(*espace, nom.substr(p.size() + 1)).second)
        refuse("element <" + std::string(n.name()) + "> has two attributes named \"" + std::string(nom.substr(p.size() + 1)) + "\" in one namespace");
    }
    // Depth first, elements only.
    pugi::xml_node suivant = n.first_child();
    while (suivant && suivant.type() != pugi::node_element) suivant = suivant.next_sibling();
    if (suivant) {
      n = suivant;
      continue;
    }
    // No child element is left: climb until an element has a next sibling. Each element left drops
    // its own bindings first, so they do not reach its siblings; marques therefore holds one entry
    // for each element still open.
    for (;;) {
      liaisons.resize(marques.back());
      marques.pop_back();
      if (n == doc->document_element()) {
        n = pugi::xml_node();
        break;
      }
      pugi::xml_node frere = n.next_sibling();
      while (frere && frere.type() != pugi::node_element) frere = frere.next_sibling();
      if (frere) {
        n = frere;
        break;
      }
      n = n.parent();
    }
  }
}

// "table:name" gives "name", and a name without a colon comes back whole. The view points into the
// caller's string and must not outlive it.
std::string_view nomLocal(const char* nomQualifie) {
  const std::string_view n = nomQualifie;
  const std::size_t deux = n.find(':');
  return deux == std::string_view::npos ? n : n.substr(deux + 1);
}

// The colon is kept, so the result can be put straight before a local name: "x:row" gives "x:",
// and "row" gives an empty string.
std::string prefixe(const pugi::xml_node& noeud) {
  const std::string_view n = noeud.name();
  const std::size_t deux = n.find(':');
  return deux == std::string_view::npos ? std::string() : std::string(n.substr(0, deux + 1));
}

// Looks at direct children only and returns the first match in document order, whatever its
// prefix; the node is null when there is none.
pugi::xml_node enfant(const pugi::xml_node& parent, std::string_view local) {
  for (const pugi::xml_node n : parent.children())
    if (n.type() == pugi::node_element && nomLocal(n.name()) == local) return n;
  return {};
}

// Compares local names only, so when two attributes differ just by prefix, the first one written
// is returned.
pugi::xml_attribute attribut(const pugi::xml_node& noeud, std::string_view local) {
  for (const pugi::xml_attribute a : noeud.attributes())
    if (nomLocal(a.name()) == local) return a;
  return {};
}

std::optional<double> lireNombreXml(std::string_view texte) {
  int err = 0;
  const double x = chaineVersReel(texte, err, 0);
  // Infinities and NaN are refused along with unreadable text, so a value returned here is always
  // finite.
  if (err != 0 || !std::isfinite(x)) return std::nullopt;
  return x;
}

// The result is at least 1: a missing attribute, "0", a negative number and text that is no number
// all count as a single occurrence.
std::int64_t lireRepetition(const pugi::xml_attribute& a) {
  if (!a) return 1;
  const long long n = a.as_llong(1);
  return n >= 1 ? n : 1;
}

// Looks for the name directly followed by separateur, either bare or in apostrophes with inner
// ones doubled (L'an is searched as 'L''an'). With Feuil1 and "!", the text "Feuil1!A1" matches,
// but "Feuil12!A1" does not, since a 2 stands where the separator should be.
bool texteCiteFeuille(std::string_view texte, const std::string& nom, char separateur) {
  if (nom.empty()) return false;
  std::string cite = "'";
  for (const char c : nom) {
    cite += c;
    if (c == '\'') cite += '\'';
  }
  cite += '\'';
  for (std::size_t i = 0; i < texte.size(); ++i) {
    std::size_t longueur = 0;
    // A bare name must not be the tail of a longer one: in "MaFeuil1!A1" the "a" before Feuil1
    // rules the match out.
    const bool avantLibre = i == 0 || !caractereDeNom(static_cast<unsigned char>(texte[i - 1]));
    if (texte[i] == '\'' && correspondA(texte, i, cite, longueur) && i + longueur < texte.size() &&
        texte[i + longueur] == separateur)
      return true;
    if (avantLibre && correspondA(texte, i, nom, longueur) && i + longueur < texte.size() &&
        texte[i + longueur] == separateur)
      return true;
  }
  return false;
}

bool citeFeuille(const pugi::xml_node& racine, const std::string& nom, char separateur,
                 const std::function<bool(const pugi::xml_node&)>& ignorer) {
  // Walks the tree without recursion: a crafted part may nest deeply.
  pugi::xml_node n = racine;
  while (n) {
    bool descendre = false;
    // A node for which ignorer returns true is skipped with its whole subtree, since descendre
    // stays false.
    if (!ignorer(n)) {
      if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
        if (texteCiteFeuille(n.value(), nom, separateur)) return true;
      } else {
        for (const pugi::xml_attribute a : n.attributes()) {
          if (texteCiteFeuille(a.value(), nom, separateur)) return true;
          // A pivot cache names its source sheet alone.
          if (nomLocal(a.name()) == "sheet" && egauxSansCasse(a.value(), nom)) return true;
        }
        descendre = static_cast<bool>(n.first_child());
      }
    }
    if (descendre) {
      n = n.first_child();
      continue;
    }
    while (n && n != racine && !n.next_sibling()) n = n.parent();
    // Reaching racine again ends the walk, so its own siblings are never visited even when it lies
    // deep in a larger document.
    if (!n || n == racine) break;
    n = n.next_sibling();
  }
  return false;
}

// Reads a cell address with optional $ signs into zero-based positions. Letters count in base 26
// from A = 1: "AB12" gives 1 * 26 + 2 = 28, so column 27 and row 11. The caps on letters and
// digits keep the sums small, and any character left over makes the whole text invalid.
std::optional<t_PositionCellule> lireA1(std::string_view texte) {
  std::size_t i = 0;
  if (i < texte.size() && texte[i] == '$') ++i;
  std::int64_t colonne = 0;
  const std::size_t debutLettres = i;
  while (i < texte.size() && std::isalpha(static_cast<unsigned char>(texte[i])) && i - debutLettres < 4) {
    colonne = colonne * 26 + (std::tolower(static_cast<unsigned char>(texte[i])) - 'a' + 1);
    ++i;
  }
  if (i == debutLettres || colonne > kColonnesMax) return std::nullopt;
  if (i < texte.size() && texte[i] == '$') ++i;
  std::int64_t ligne = 0;
  const std::size_t debutChiffres = i;
  while (i < texte.size() && std::isdigit(static_cast<unsigned char>(texte[i])) && i - debutChiffres < 8) {
    ligne = ligne * 10 + (texte[i] - '0');
    ++i;
  }
  if (i == debutChiffres || i != texte.size() || ligne < 1 || ligne > kLignesMax) return std::nullopt;
  return t_PositionCellule{static_cast<std::int32_t>(colonne - 1), static_cast<std::int32_t>(ligne - 1)};
}

std::optional<t_PlageCellules> lirePlageA1(std::string_view texte) {
  const std::size_t deux = texte.find(':');
  const std::optional<t_PositionCellule> a = lireA1(texte.substr(0, deux));
  const std::optional<t_PositionCellule> b = deux == std::string_view::npos ? a : lireA1(texte.substr(deux + 1));
  if (!a || !b) return std::nullopt;
  // The corners may come in any order: "C5:A2" becomes columns 0 to 2 and rows 1 to 4. A single
  // address gives a range of one cell.
  return t_PlageCellules{{std::min(a->colonne, b->colonne), std::min(a->ligne, b->ligne)},
                         {std::max(a->colonne, b->colonne), std::max(a->ligne, b->ligne)}};
}

bool dansUnePlage(const std::vector<t_PlageCellules>& plages, t_PositionCellule p) {
  return std::any_of(plages.begin(), plages.end(), [&](const t_PlageCellules& plage) { return plage.contient(p); });
}

std::optional<std::int32_t> derniereLigneDesPlages(const std::vector<t_PlageCellules>& plages) {
  std::optional<std::int32_t> derniere;
  // value_or starts from the first range's own bottom row, so no made-up row enters the maximum;
  // without ranges the result stays empty.
  for (const t_PlageCellules& plage : plages) derniere = std::max(derniere.value_or(plage.bas.ligne), plage.bas.ligne);
  return derniere;
}

bool celluleOccupee(const t_CelluleLue& c) {
  using Genre = t_CelluleLue::Genre;
  // A formula counts even when its result is an empty text, and a number or boolean counts
  // whatever its text; the other kinds need some text.
  return c.formule || c.genre == Genre::Nombre || c.genre == Genre::Booleen || !c.texte.empty();
}

namespace {

std::string finsDeLigneLf(std::string_view texte) {
  std::string s;
  s.reserve(texte.size());
  for (std::size_t i = 0; i < texte.size(); ++i) {
    if (texte[i] != '\r') {
      s += texte[i];
    } else if (i + 1 == texte.size() || texte[i + 1] != '\n') {
      s += '\n';
    }
  }
  return s;
}

}  // namespace

std::string texteOds(std::string_view texte) { return texteXmlPermis(finsDeLigneLf(texte)); }

// Reduces a text to a form that can be compared within the given format. Line ends become line
// feeds in both; tabs are removed for ODS only, so "a\tb" becomes "ab" there and stays as it is
// for the other format.
std::string texteAComparer(t_FormatClasseur format, std::string texte) {
  const bool ods = format == t_FormatClasseur::Ods;
  // Most titles hold nothing to change.
  if (estTexteXmlPermis(texte) && texte.find_first_of(ods ? "\r\t" : "\r") == std::string::npos) return texte;
  if (!ods) return utf8Valide(finsDeLigneLf(texte));
  std::string s = texteOds(texte);
  std::erase(s, '\t');
  return s;
}

}  // namespace tableur_detail

namespace {

// Whether an OLE compound file holds a stream of that name: directory
// entries are 128-byte records at 128-byte offsets, the name first in
// UTF-16LE, its byte length (terminator included) at 64 and the kind
// (2: stream) at 66. Looking at every such offset may take stray bytes for
// an entry, which at worst picks a message.
bool oleTientFlux(std::string_view octets, std::string_view nom) {
  // The terminator counts too: "Book" gives (4 + 1) * 2 = 10 bytes and "Workbook" 18, so the
  // length alone tells them apart.
  const std::size_t longueur = (nom.size() + 1) * 2;
  // The scan starts after the 512-byte header, and the loop condition keeps the whole record
  // inside the file, so octet needs no bound check of its own.
  for (std::size_t pos = 512; pos + 128 <= octets.size(); pos += 128) {
    const auto octet = [&](std::size_t i) { return static_cast<unsigned char>(octets[pos + i]); };
    if (static_cast<std::size_t>(octet(64) + (octet(65) << 8)) != longueur || octet(66) != 2) continue;
    bool egal = true;
    // Each ASCII character is stored as its byte followed by a zero byte; the comparison is
    // case-sensitive.
    for (std::size_t i = 0; i < nom.size() && egal; ++i) egal = octet(2 * i) == static_cast<unsigned char>(nom[i]) && octet(2 * i + 1) == 0;
    if (egal) return true;
  }
  return false;
}

// An OLE compound file is no workbook these forms can write; what it is
// decides what the user can do about it.
std::string quelFichierOle(std::string_view octets) {
  if (oleTientFlux(octets, "EncryptedPackage"))
    return "an encrypted (password-protected) workbook, which this program cannot write; remove its password first";
  if (oleTientFlux(octets, "Workbook") || oleTientFlux(octets, "Book"))
    return "an old binary workbook (.xls), which this program cannot write; save it as .xlsx or .ods";
  return "not a workbook this program can write";
}

}  // namespace

std::string t_Classeur::octetsFichier() const { return ecrireArchive(entrees()); }

std::unique_ptr<t_Classeur> chargerClasseur(std::string_view octets) {
  // Tested before the archive is read, so that these files get a message saying what they are
  // rather than a general archive error.
  if (octets.size() >= 8 && std::memcmp(octets.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0)
    throw ErreurClasseur(quelFichierOle(octets));
  t_ResultatArchive archive = lireArchive(octets);
  if (!archive) throw ErreurClasseur("not a workbook: " + archive.description);
  // The flags are gathered over all entries before any choice is made, so the order of the entries
  // in the archive does not matter.
  bool mimetypeOds = false;
  bool typesOpc = false;
  bool contenuOds = false;
  for (const t_EntreeArchive& e : archive.entrees) {
    // Only the start is compared, so a longer type that begins the same way, or a line end after
    // it, is accepted too.
    if (e.nom == "mimetype") mimetypeOds = e.octets.starts_with("application/vnd.oasis.opendocument.spreadsheet");
    if (e.nom == "[Content_Types].xml") typesOpc = true;
    if (e.nom == "content.xml") contenuOds = true;
  }
  // A matching mimetype decides alone. Without one, content.xml points to ODS only if
  // [Content_Types].xml is absent, because an Office Open XML package could also hold an entry of
  // that name.
  if (mimetypeOds || (contenuOds && !typesOpc)) return chargerClasseurOds(std::move(archive.entrees));
  if (typesOpc) return chargerClasseurXlsx(std::move(archive.entrees));
  throw ErreurClasseur("neither an Office Open XML nor an OpenDocument spreadsheet");
}

std::unique_ptr<t_Classeur> nouveauClasseur(t_FormatClasseur format) {
  return format == t_FormatClasseur::Ods ? nouveauClasseurOds() : nouveauClasseurXlsx();
}
