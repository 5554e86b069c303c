/*
 * Offers spreadsheet-style calls over a t_Classeur document, which the constructor loads or
 * creates. Cell calls first check the document, then let selectWorksheet settle f_ActiveSheet,
 * then branch on the kind to a private helper. Those helpers dereference f_document and
 * f_ActiveSheet unchecked, so they may run only after both steps. Refusals by the document arrive
 * as ErreurClasseur and, where caught, become either a message or an ErreurTableur. Edits stay in
 * the document until saveAs writes its bytes. The free functions at the end convert between cell
 * references, column names and numbers.
 */
#include "picking/export/UnitTableur.h"

#include "geometry/text/TextTools.h"
#include "picking/export/UnitTableurCalc.h"
#include "picking/export/UnitTableurClasseur.h"
#include "platform/system/Dialogs.h"
#include "platform/files/SafeSave.h"

#include <cctype>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

using tableur_detail::egauxSansCasse;
using tableur_detail::extensionMinuscule;
using tableur_detail::lireA1;

constexpr const char* kMessageTypeInconnu = "err : unknown document type ";
constexpr const char* kMessageSelection = "Error worksheet selection";
constexpr std::int32_t kColonnesCherchees = 255;  // A .. IU

void montrer(const std::string& texte) { dialogs().showMessage(texte); }

std::string messageChampIntrouvable(const std::string& champ) { return "Error: field \"" + champ + "\" not found."; }

// Takes zero-based positions and writes one-based text: column 1, row 2 gives "B3".
std::string a1(t_PositionCellule p) { return ColumnName(p.colonne + 1) + entierVersChaine(p.ligne + 1); }

// Needed after ParseCellReference, which can return -1 ("A0" gives row -1) or a column far beyond
// the sheet.
bool dansLaFeuille(t_PositionCellule p) {
  return p.colonne >= 0 && p.colonne < kColonnesMax && p.ligne >= 0 && p.ligne < kLignesMax;
}

// The whole file, within the size an archive may have.
std::string lireFichier(const std::string& nom) {
  std::error_code err;
  // The size is checked before the buffer is allocated, so an oversized file costs no memory. A
  // file that shrinks before the read fails that read and is reported.
  const std::uintmax_t taille = std::filesystem::file_size(nom, err);
  if (err) throw ErreurTableur("Cannot open the workbook \"" + nom + "\": " + err.message());
  if (taille > kTailleMaxTotaleArchive) throw ErreurTableur("Cannot open the workbook \"" + nom + "\": file too large");
  std::ifstream in(nom, std::ios::binary);
  std::string octets(static_cast<std::size_t>(taille), '\0');
  if (!in || !in.read(octets.data(), static_cast<std::streamsize>(octets.size())))
    throw ErreurTableur("Cannot open the workbook \"" + nom + "\": read failed");
  return octets;
}

// Adds the file name to the parser's error and turns it into ErreurTableur, the type callers of
// this class expect.
std::unique_ptr<t_Classeur> chargerFichier(const std::string& nom) {
  const std::string octets = lireFichier(nom);
  try {
    return chargerClasseur(octets);
  } catch (const ErreurClasseur& e) {
    throw ErreurTableur("Cannot open the workbook \"" + nom + "\": " + e.what());
  }
}

// The signature of an OLE compound file: an encrypted Office Open XML
// workbook, or an old binary one.
constexpr std::string_view kSignatureComposite("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

}  // namespace

bool ClasseurPourCalc(const std::filesystem::path& fichier) {
  const std::string ext = extensionMinuscule(fichier.string());
  // Other extensions are decided by name alone, so a missing .xls also gives true; callers test
  // for existence themselves.
  if (ext != ".xlsx" && ext != ".ods") return true;
  std::error_code err;
  if (!std::filesystem::is_regular_file(fichier, err)) return false;
  const std::uintmax_t taille = std::filesystem::file_size(fichier, err);
  if (err) return false;
  // Must come before lireFichier, which throws for such a size; the catch below would then turn
  // the answer into false.
  if (taille > kTailleMaxTotaleArchive) return true;
  std::string octets;
  try {
    octets = lireFichier(fichier.string());
  } catch (const ErreurTableur&) {
    return false;
  }
  if (octets.starts_with(kSignatureComposite)) return true;
  const t_InfoArchive info = infoArchive(octets);
  return info.horsLimites || info.chiffree;
}

// ---------------------------------------------------------------------------
// Construction and the file

t_Tableur::t_Tableur(const std::string& fileName, std::int32_t kind, bool exportIntoOpenDocument,
                     t_ServeurTableur serveur)
    : f_NomFichier(fileName), f_typeFichier(kind) {
  // Returning here leaves f_document null, which is why the methods below test it before use.
  if (kind != 0 && kind != 1) {
    montrer("err");
    return;
  }
  std::error_code err;
  // A failed file query counts as "does not exist" and leads to a new workbook, not to an error.
  const bool existe =
      !exportIntoOpenDocument && !f_NomFichier.empty() && std::filesystem::is_regular_file(f_NomFichier, err);
  if (serveur == t_ServeurTableur::Calc) {
    f_document = existe ? ouvrirClasseurCalc(f_NomFichier) : nouveauClasseurCalc(f_NomFichier);
    return;
  }
  if (existe) {
    f_document = chargerFichier(f_NomFichier);
    return;
  }
  const std::string ext = extensionMinuscule(f_NomFichier);
  // The kind only sets the default and the extension overrides it: kind 1 with "a.xlsx" creates an
  // Xlsx workbook.
  t_FormatClasseur format = kind == 1 ? t_FormatClasseur::Ods : t_FormatClasseur::Xlsx;
  if (ext == ".ods") format = t_FormatClasseur::Ods;
  if (ext == ".xlsx") format = t_FormatClasseur::Xlsx;
  f_document = nouveauClasseur(format);
}

// Defined here because the header only declares t_Classeur, and unique_ptr needs the complete type
// to delete it.
t_Tableur::~t_Tableur() = default;

void t_Tableur::save() {
  if (f_NomFichier.empty()) throw ErreurTableur("The workbook has no file name to be saved to");
  saveAs(f_NomFichier);
}

void t_Tableur::saveAs(const std::filesystem::path& file) {
  if (!f_document) throw ErreurTableur("No workbook to save: unknown document type");
  try {
    saveFileSafely(file, f_document->octetsFichier());
  } catch (const ErreurTableur&) {
    // Rethrown as it is, so a class derived from ErreurTableur keeps its own type; other
    // exceptions are converted below.
    throw;
  } catch (const std::exception& e) {
    throw ErreurTableur(e.what());
  }
  // Set only after the write succeeded, so a failed saveAs leaves later save() calls aimed at the
  // previous file.
  f_NomFichier = file.string();
}

// ---------------------------------------------------------------------------
// Sheets

std::optional<std::size_t> t_Tableur::feuilleParIndex(std::int32_t index) const {
  // Turns a one-based rank among worksheets into a zero-based position among all sheets. The rank
  // grows only on sheets that have cells: with a chart sheet at position 0 and worksheets at 1 and
  // 2, index 2 returns position 2.
  if (!f_document || index < 1) return std::nullopt;
  std::int32_t rang = 0;
  for (std::size_t i = 0; i < f_document->nombreFeuilles(); ++i)
    if (f_document->feuilleDeCellules(i) && ++rang == index) return i;
  return std::nullopt;
}

void t_Tableur::selectWorksheetByIndex(std::int32_t index) {
  const std::optional<std::size_t> feuille = feuilleParIndex(index);
  if (!feuille) {
    montrer(kMessageSelection);
    return;
  }
  f_ActiveSheet = feuille;
}

// A failed search shows the message and leaves f_ActiveSheet as it was, so a caller cannot tell
// failure from the return; selectWorksheet works around this.
void t_Tableur::selectWorksheetByName(const std::string& name) {
  if (f_document) {
    for (std::size_t i = 0; i < f_document->nombreFeuilles(); ++i) {
      const std::string nom = f_document->nomFeuille(i);
      if (f_document->feuilleDeCellules(i) && (excel() ? egauxSansCasse(nom, name) : nom == name)) {
        f_ActiveSheet = i;
        return;
      }
    }
  }
  montrer(kMessageSelection);
}

std::string t_Tableur::GetActiveSheetName() {
  if (!f_document || !f_ActiveSheet) {
    montrer("err : getting sheet name.");
    return {};
  }
  return f_document->nomFeuille(*f_ActiveSheet);
}

void t_Tableur::RenameActiveWorksheet(const std::string& newName) {
  if (!f_document || !f_ActiveSheet) {
    montrer(kMessageSelection);
    return;
  }
  try {
    f_document->renommerFeuille(*f_ActiveSheet, newName);
  } catch (const ErreurClasseur&) {
    montrer(kMessageSelection);
  }
}

std::int32_t t_Tableur::GetSheetsCount() const {
  if (!f_document) throw ErreurTableur("No workbook: unknown document type");
  return static_cast<std::int32_t>(f_document->nombreFeuilles());
}

// Looks at every sheet, chart sheets included, and ignores case for both kinds, unlike
// selectWorksheetByName.
bool t_Tableur::SheetNameExists(const std::string& name) const {
  if (!f_document) throw ErreurTableur("No workbook: unknown document type");
  for (std::size_t i = 0; i < f_document->nombreFeuilles(); ++i)
    if (egauxSansCasse(f_document->nomFeuille(i), name)) return true;
  return false;
}

std::string t_Tableur::FindUniqueSheetName(const std::string& name) const {
  // If "Data" and "data_1" exist, "Data" and "Data_1" are both taken and "Data_2" is returned.
  std::string candidat = name;
  // Each candidate is new, so at most one per sheet can be taken.
  for (std::int64_t compteur = 1; SheetNameExists(candidat); ++compteur)
    candidat = name + "_" + std::to_string(compteur);
  return candidat;
}

// Deletes the sheet and keeps the active one pointing at the same sheet.
void t_Tableur::supprimerFeuille(std::size_t feuille) {
  // The document goes first: if it refuses by throwing, the active index has not been touched.
  // Afterwards positions above the deleted one move down, so an active index of 3 becomes 2 when
  // sheet 1 goes.
  f_document->supprimerFeuille(feuille);
  if (f_ActiveSheet && *f_ActiveSheet == feuille) f_ActiveSheet.reset();
  else if (f_ActiveSheet && *f_ActiveSheet > feuille) --*f_ActiveSheet;
}

void t_Tableur::DeleteSheetByIndex(std::int32_t index) {
  const std::optional<std::size_t> feuille = feuilleParIndex(index);
  if (!feuille) {
    montrer(kMessageSelection);
    return;
  }
  f_ActiveSheet = feuille;
  try {
    supprimerFeuille(*feuille);
  } catch (const ErreurClasseur&) {
    montrer(kMessageSelection);
    return;
  }
  f_ActiveSheet.reset();
}

// Position 0 is deleted each time: from sheets A, B and C, first A and then B go, and C stays. A
// refusal has to end the loop, since the sheet count would no longer fall.
void t_Tableur::DeleteAllSheetsExceptFirst() {
  if (!f_document) {
    montrer(kMessageSelection);
    return;
  }
  while (f_document->nombreFeuilles() > 1) {
    try {
      supprimerFeuille(0);
    } catch (const ErreurClasseur&) {
      montrer(kMessageSelection);
      return;
    }
  }
}

void t_Tableur::ImportFirstSheetFromOtherFile(const std::string& fileName) {
  if (!f_document) {
    montrer(kMessageTypeInconnu);
    return;
  }
  // An old .xls, protected or large source is read by LibreOffice, as the
  // workbook itself would be.
  std::error_code err;
  // The existence test comes first because ClasseurPourCalc also says true for a missing .xls. A
  // missing file thus reaches chargerFichier, which reports that it cannot be opened.
  const std::unique_ptr<t_Classeur> autre =
      std::filesystem::is_regular_file(fileName, err) && ClasseurPourCalc(fileName) ? ouvrirClasseurCalc(fileName)
                                                                                    : chargerFichier(fileName);
  std::optional<std::size_t> premiere;
  for (std::size_t i = 0; i < autre->nombreFeuilles() && !premiere; ++i)
    if (autre->feuilleDeCellules(i)) premiere = i;
  if (!premiere) throw ErreurTableur("The workbook \"" + fileName + "\" has no worksheet");
  try {
    // The source cells are read before the sheet is added, so a failure to read them leaves no
    // empty sheet behind.
    const auto cellules = autre->cellules(*premiere);
    f_document->ajouterFeuille(FindUniqueSheetName(autre->nomFeuille(*premiere)));
    // Relies on ajouterFeuille appending at the end. The active sheet is not changed by the
    // import.
    const std::size_t nouvelle = f_document->nombreFeuilles() - 1;
    for (const auto& [p, lue] : cellules) {
      // Only Nombre cells are written as numbers; every other kind, booleans included, is written
      // from its text.
      if (lue.genre == t_CelluleLue::Genre::Nombre) f_document->ecrireNombre(nouvelle, p, lue.nombre);
      else f_document->ecrireTexte(nouvelle, p, lue.texte);
    }
  } catch (const ErreurClasseur& e) {
    throw ErreurTableur("Cannot import the first sheet of \"" + fileName + "\": " + e.what());
  }
}

void t_Tableur::addWorksheet(const std::string&) {}

// ---------------------------------------------------------------------------
// Cells

bool t_Tableur::selectWorksheet(const std::string& sheetName) {
  if (!sheetName.empty()) {
    const std::optional<std::size_t> avant = f_ActiveSheet;
    // Cleared first so that a value after the call can only mean success, as selectWorksheetByName
    // returns nothing. On failure the earlier selection is put back.
    f_ActiveSheet.reset();
    selectWorksheetByName(sheetName);
    if (f_ActiveSheet) return true;
    f_ActiveSheet = avant;
    return false;
  }
  // Without a name, an existing selection is kept; the first worksheet is taken only when there is
  // none. If that fails too, the message has been shown and the result is false.
  if (!f_ActiveSheet) selectWorksheetByIndex(1);
  return f_ActiveSheet.has_value();
}

std::string t_Tableur::lireTexte(t_PositionCellule p) {
  const t_CelluleLue lue = f_document->lire(*f_ActiveSheet, p);
  // Kind 0 builds the text from the stored value, so a number is formatted here and a boolean
  // becomes "True" or "False". Kind 1 returns the text the document supplies. Requires an active
  // sheet.
  if (excel()) {
    switch (lue.genre) {
      case t_CelluleLue::Genre::Vide: return {};
      case t_CelluleLue::Genre::Nombre: return formaterReelGeneral(lue.nombre);
      case t_CelluleLue::Genre::Booleen: return lue.nombre != 0 ? "True" : "False";
      default: return lue.texte;
    }
  }
  return lue.texte;
}

void t_Tableur::setValueExcel(const std::string& reference, const std::string& value) {
  const std::optional<t_PositionCellule> p = lireA1(reference);
  try {
    if (p) {
      // The value decides the cell's type: what lireNombreXml accepts is stored as a number,
      // anything else as text.
      if (const std::optional<double> x = tableur_detail::lireNombreXml(value))
        f_document->ecrireNombre(*f_ActiveSheet, *p, *x);
      else
        f_document->ecrireTexte(*f_ActiveSheet, *p, value);
      return;
    }
  } catch (const ErreurClasseur&) {
  }
  // Reached in two cases: the reference is no A1 cell, or the document refused the write and the
  // empty catch let control fall through.
  montrer("setValueExcel Error: field \"" + reference + "\" not found.");
}

void t_Tableur::setValueOpenOffice(const std::string& reference, const std::string& value) {
  try {
    if (const std::optional<t_PositionCellule> p = lireA1(reference)) {
      f_document->ecrireTexte(*f_ActiveSheet, *p, value);
      return;
    }
    // Looser second reading for what lireA1 rejects: digits form the row and all other characters
    // the column, whatever their order. This route accepts only numeric values, while the A1 route
    // above stores even digits as text. An ErreurConversion from the parse goes on to the caller.
    const t_PositionCellule p = ParseCellReference(reference);
    if (!dansLaFeuille(p)) throw ErreurTableur("No cell \"" + reference + "\" in the sheet");
    const std::optional<double> x = tableur_detail::lireNombreXml(value);
    if (!x) throw ErreurTableur("\"" + value + "\" is not a number for cell \"" + reference + "\"");
    f_document->ecrireNombre(*f_ActiveSheet, p, *x);
  } catch (const ErreurClasseur& e) {
    throw ErreurTableur(e.what());
  }
}

std::string t_Tableur::getValueExcel(const std::string& reference) {
  if (const std::optional<t_PositionCellule> p = lireA1(reference)) return lireTexte(*p);
  montrer(messageChampIntrouvable(reference));
  return {};
}

std::string t_Tableur::getValueOpenOffice(const std::string& reference) {
  if (const std::optional<t_PositionCellule> p = lireA1(reference)) return lireTexte(*p);
  const t_PositionCellule p = ParseCellReference(reference);
  if (!dansLaFeuille(p)) throw ErreurTableur("No cell \"" + reference + "\" in the sheet");
  const t_CelluleLue lue = f_document->lire(*f_ActiveSheet, p);
  // Through this looser route the cell is read as a number, so a text or an empty cell gives the
  // formatted value of 0.
  const bool nombre = lue.genre == t_CelluleLue::Genre::Nombre || lue.genre == t_CelluleLue::Genre::Booleen;
  return formaterReelGeneral(nombre ? lue.nombre : 0);
}

void t_Tableur::setValue(const std::string& reference, const std::string& value, const std::string& sheetName) {
  if (!f_document) {
    montrer(kMessageTypeInconnu);
    return;
  }
  // selectWorksheet has already shown the selection message by the time it fails; kind 0 then
  // shows a second one, while kind 1 throws.
  if (!selectWorksheet(sheetName)) {
    if (!excel()) throw ErreurTableur("No worksheet to write cell \"" + reference + "\" into");
    montrer("setValueExcel Error: field \"" + reference + "\" not found.");
    return;
  }
  if (excel()) setValueExcel(reference, value);
  else setValueOpenOffice(reference, value);
}

std::string t_Tableur::getValue(const std::string& reference, const std::string& sheetName) {
  if (!f_document) {
    montrer(kMessageTypeInconnu);
    return {};
  }
  if (!selectWorksheet(sheetName)) {
    if (!excel()) throw ErreurTableur("No worksheet to read cell \"" + reference + "\" from");
    montrer(messageChampIntrouvable(reference));
    return {};
  }
  return excel() ? getValueExcel(reference) : getValueOpenOffice(reference);
}

bool t_Tableur::cellIsEmpty(const std::string& reference) {
  // getValue must run first, as it also selects the first worksheet when none is active, and the
  // formula test below depends on that. That test catches formulas whose result reads as empty
  // text. For kind 0, a reference that is no cell shows the message and counts as empty.
  if (!getValue(reference).empty()) return false;
  const std::optional<t_PositionCellule> p = lireA1(reference);
  return !(f_document && f_ActiveSheet && p && f_document->lire(*f_ActiveSheet, *p).formule);
}

std::int32_t t_Tableur::lastUsedRow() {
  if (!f_document || !selectWorksheet({})) return 0;
  const std::optional<std::int32_t> derniere = f_document->derniereLigneOccupee(*f_ActiveSheet);
  // The document answers with a zero-based row, so row 9 is returned as 10; 0 stays free to mean
  // "nothing used".
  return derniere ? *derniere + 1 : 0;
}

std::int32_t t_Tableur::lastRow() const { return f_document ? f_document->nombreLignes() : 0; }

void t_Tableur::addListeValue(const std::vector<std::string>& references, const std::vector<std::string>& values,
                              const std::string& sheetName) {
  // Checked before the loop so that a short list writes nothing at all. Surplus values are
  // ignored.
  if (values.size() < references.size())
    throw std::invalid_argument("addListeValue: fewer values than cell references");
  for (std::size_t i = 0; i < references.size(); ++i) setValue(references[i], values[i], sheetName);
}

std::string t_Tableur::searchValue(const std::string& value, const std::string& sheetName) {
  if (!f_document || !selectWorksheet(sheetName)) {
    montrer(messageChampIntrouvable(value));
    return {};
  }
  // A title this workbook cannot keep as it was written matches all the same.
  const t_FormatClasseur format = f_document->format();
  // The searched text and each cell's text go through the same conversion, otherwise a title
  // altered on writing would not be found again.
  const std::string cherche = tableur_detail::texteAComparer(format, value);
  // Row 1 is scanned completely before row 2, so a match in IU1 wins over one in A2. A search
  // without a match reads 2 x 255 = 510 cells.
  for (std::int32_t ligne = 0; ligne < 2; ++ligne)
    for (std::int32_t colonne = 0; colonne < kColonnesCherchees; ++colonne)
      if (egauxSansCasse(tableur_detail::texteAComparer(format, lireTexte({colonne, ligne})), cherche))
        return a1({colonne, ligne});
  return {};
}

std::string t_Tableur::FindCorrespondingField(const std::string& field) {
  if (!f_document) {
    montrer(kMessageTypeInconnu);
    return {};
  }
  if (excel()) {
    const std::optional<t_Classeur::NomDefini> nom = f_document->nomDefini(field);
    return nom ? nom->definition : field;
  }
  // For "B3:D8" both halves must be cells, and "B3" is returned. Without a colon, substr takes the
  // whole field, which must itself be a cell. Anything else is looked up as a defined name, and a
  // name without a corner cell gives the field back unchanged.
  const std::size_t deux = field.find(':');
  if (const std::optional<t_PositionCellule> p = lireA1(field.substr(0, deux))) {
    if (deux == std::string::npos || lireA1(field.substr(deux + 1))) return a1(*p);
  }
  const std::optional<t_Classeur::NomDefini> nom = f_document->nomDefini(field);
  return nom && nom->coin ? a1(*nom->coin) : field;
}

std::string t_Tableur::getLastUsedCell() { return {}; }

// ---------------------------------------------------------------------------
// Unit helpers

std::string ColumnLetter(std::int32_t index) {
  if (index < 0 || index > 25) return {};
  return std::string(1, static_cast<char>('A' + index));
}

std::string ColumnName(std::int32_t n) {
  std::string nom;
  while (n > 0) {
    // Letters are found from the right. Subtracting 1 first is needed because this numbering has
    // no zero digit: 28 gives 27 % 26 = 1, "B", then 27 / 26 = 1 gives "A", so "AB"; 26 gives "Z"
    // and stops.
    nom.insert(0, ColumnLetter((n - 1) % 26));
    n = (n - 1) / 26;
  }
  return nom;
}

std::int32_t ColumnNumber(std::string_view letters) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  std::int64_t n = 0;
  std::int64_t poids = 1;
  // Reads from the right with growing weights: "AB" is 2 x 1 + 1 x 26 = 28. An empty text gives 0,
  // which ParseCellReference turns into column -1.
  for (std::size_t k = letters.size(); k-- > 0;) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(letters[k])));
    const std::int64_t valeur = (c >= 'a' && c <= 'z') ? c - 'a' + 1 : 255;
    // Tested before adding, so n never exceeds the 32-bit maximum. Checking the weight first also
    // keeps the product within 64 bits, however long the text is.
    if (poids > kMax || valeur * poids > kMax - n) return static_cast<std::int32_t>(kMax);
    n += valeur * poids;
    poids *= 26;
  }
  return static_cast<std::int32_t>(n);
}

// Keeps everything that is not a digit, signs and spaces included: "$C$12" gives "$C$".
// ColumnNumber then counts each "$" as 255, which makes 255 + 78 + 172380 = 172713.
std::string CellReferenceLetters(std::string_view text) {
  std::string lettres;
  for (const char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) lettres += c;
  return lettres;
}

std::string CellReferenceDigits(std::string_view text) {
  std::string chiffres;
  for (const char c : text)
    if (std::isdigit(static_cast<unsigned char>(c))) chiffres += c;
  return chiffres;
}

t_PositionCellule ParseCellReference(std::string_view reference) {
  const std::string chiffres = CellReferenceDigits(reference);
  std::int32_t ligne = 0;
  // At most ten digits, leading zeros included, keeps the sum below in 64 bits; the 32-bit limit
  // is then tested on the full value. Row 0 is accepted and becomes -1, so callers must check the
  // range.
  bool lu = !chiffres.empty() && chiffres.size() <= 10;
  if (lu) {
    std::int64_t n = 0;
    for (const char c : chiffres) n = n * 10 + (c - '0');
    lu = n <= std::numeric_limits<std::int32_t>::max();
    ligne = static_cast<std::int32_t>(n);
  }
  if (!lu) throw ErreurConversion("'" + chiffres + "' is not a valid integer value");
  return t_PositionCellule{ColumnNumber(CellReferenceLetters(reference)) - 1, ligne - 1};
}

bool IsCellReference(std::string_view text) {
  // Order and range are not checked: "12C" passes as well as "C12".
  return !CellReferenceLetters(text).empty() && !CellReferenceDigits(text).empty();
}

std::string AngleToTwist(std::string_view name) {
  std::string resultat;
  for (std::size_t i = 0; i < name.size();) {
    // Near the end substr returns fewer than five characters, which cannot match, so the tail is
    // copied one character at a time. "MaxAngle1" becomes "MaxTwist1".
    if (name.substr(i, 5) == "Angle") {
      resultat += "Twist";
      i += 5;
    } else {
      resultat += name[i++];
    }
  }
  return resultat;
}

std::string FileNameToURL(std::string_view fileName) {
  std::string url(fileName);
  for (char& c : url)
    if (c == '\\') c = '/';
  std::string debut = url.substr(0, 8);
  for (char& c : debut) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return debut == "file:///" ? url : "file:///" + url;
}
