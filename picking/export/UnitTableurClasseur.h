#pragma once
// Internal to the spreadsheet unit: one workbook file held in memory, over
// which t_Tableur works. Two forms implement it, Office Open XML (.xlsx,
// UnitTableurXlsx) and OpenDocument (.ods, UnitTableurOds). Both keep the
// archive's entries as they were read and rewrite only the XML parts that an
// operation changed, so every other sheet, cell, style and part of the
// user's workbook goes back into the file byte for byte.

#include "picking/export/UnitTableur.h"
#include "picking/export/UnitTableurZip.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A workbook that cannot be read (with the part and what is wrong), or an
// operation that the workbook refuses (a sheet name taken, a sheet that
// formulas refer to).
class ErreurClasseur : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class t_FormatClasseur {
  Xlsx,  // Office Open XML spreadsheet
  Ods,   // OpenDocument spreadsheet
};

// The largest sheet both forms hold (columns A .. XFD, rows 1 .. 1048576).
// An old binary .xls holds fewer rows (t_Classeur::nombreLignes).
inline constexpr std::int32_t kColonnesMax = 16384;
inline constexpr std::int32_t kLignesMax = 1048576;
// The rows of a sheet of an old binary .xls (Excel 97 to 2003).
inline constexpr std::int32_t kLignesMaxXls = 65536;

// What a cell holds.
struct t_CelluleLue {
  enum class Genre {
    Vide,     // no value (it may still carry a style)
    Texte,    // text, dates and times included
    Nombre,   // a number (percentages and currencies included)
    Booleen,  // true or false
    Erreur,   // a formula error such as #DIV/0!
  };
  Genre genre = Genre::Vide;
  // The text shown for the cell when the file keeps one (OpenDocument does),
  // otherwise the value as text; empty for an empty cell.
  std::string texte;
  double nombre = 0;           // Nombre; Booleen as 1 or 0
  bool texteDuFichier = false; // texte is the shown text stored in the file
  // The cell holds a formula, or lies in the range of one that spans
  // several cells. Its value is known only when the file keeps its result:
  // others write formulas without one, which leaves the genre Vide.
  bool formule = false;
};

class t_Classeur {
 public:
  virtual ~t_Classeur() = default;

  virtual t_FormatClasseur format() const = 0;
  // The rows a sheet holds in the workbook's file format: kLignesMax, or
  // kLignesMaxXls for an old .xls. A row past them would not be stored.
  virtual std::int32_t nombreLignes() const { return kLignesMax; }

  // Every sheet in tab order, chart sheets included.
  virtual std::size_t nombreFeuilles() const = 0;
  virtual std::string nomFeuille(std::size_t feuille) const = 0;
  // False for a sheet without cells (a chart sheet).
  virtual bool feuilleDeCellules(std::size_t feuille) const = 0;

  // The sheet must be one with cells and the position inside the limits.
  virtual t_CelluleLue lire(std::size_t feuille, t_PositionCellule p) = 0;
  // The cell becomes a text or number cell and keeps its style; nothing
  // else of the sheet changes. Throws ErreurClasseur when the cell holds a
  // formula that other cells share, or lies in the range of an array
  // formula.
  virtual void ecrireTexte(std::size_t feuille, t_PositionCellule p, std::string_view texte) = 0;
  virtual void ecrireNombre(std::size_t feuille, t_PositionCellule p, double valeur) = 0;
  // Every cell of the sheet with a value, row by row.
  virtual std::vector<std::pair<t_PositionCellule, t_CelluleLue>> cellules(std::size_t feuille) = 0;
  // The last row (zero-based) with a cell that holds anything
  // (tableur_detail::celluleOccupee), whatever its column; nothing when no
  // cell of the sheet does.
  virtual std::optional<std::int32_t> derniereLigneOccupee(std::size_t feuille) = 0;

  // Throw ErreurClasseur, changing nothing, when the name is not a valid
  // free sheet name, when the last sheet would go, or when a formula or name
  // of the workbook refers to the sheet by its name.
  virtual void renommerFeuille(std::size_t feuille, const std::string& nom) = 0;
  virtual void supprimerFeuille(std::size_t feuille) = 0;
  // A new empty sheet after the last one.
  virtual void ajouterFeuille(const std::string& nom) = 0;

  // A workbook-level named range: its definition as an =Sheet!$A$1 text and
  // the top-left cell it refers to, when there is one.
  struct NomDefini {
    std::string definition;
    std::optional<t_PositionCellule> coin;
  };
  virtual std::optional<NomDefini> nomDefini(const std::string& nom) const = 0;

  // The archive's entries as they are now, in archive order.
  virtual std::vector<t_EntreeArchive> entrees() const = 0;
  // The bytes of the workbook's file as it is now; throws ErreurTableur when
  // it cannot be written.
  virtual std::string octetsFichier() const;
};

// Reads a workbook from the bytes of its file, of either form.
// Throws ErreurClasseur with a description of what is wrong.
std::unique_ptr<t_Classeur> chargerClasseur(std::string_view octets);

// A new workbook of one empty sheet named "Sheet1".
std::unique_ptr<t_Classeur> nouveauClasseur(t_FormatClasseur format);

// ---------------------------------------------------------------------------
// Helpers shared by the two forms.

namespace tableur_detail {

// The extension of a file name, lower-cased, with its dot (".xlsx"), by the
// platform's rule (lowerCaseExtension).
std::string extensionMinuscule(const std::string& nom);

// Text comparison without regard to case (Latin, Greek and Cyrillic
// letters; other characters compare exactly).
bool egauxSansCasse(std::string_view a, std::string_view b);

// Throws ErreurClasseur unless nom is usable as a new sheet name in both
// forms: 1 to 31 characters, none of : \ / ? * [ ], no apostrophe at
// either end.
void verifierNomFeuille(const std::string& nom);

// Parses an XML part. Throws ErreurClasseur naming the part and the offset.
std::unique_ptr<pugi::xml_document> lireXml(const std::string& octets, const std::string& partie);
// Writes as UTF-8, and its declaration says so.
std::string ecrireXml(const pugi::xml_document& doc);
// Throws ErreurClasseur naming the part unless `octets` is well-formed XML
// with namespaces: it parses, no element has two attributes of one name
// (nor of one namespace and local name), and every prefix is bound. Run
// on every part before it is written, so a workbook that would come out
// broken is refused instead.
void verifierXmlEcrit(const std::string& octets, const std::string& partie);

// The part of a qualified name after its prefix.
std::string_view nomLocal(const char* nomQualifie);
// The prefix of an element's name with its colon ("x:"), or "".
std::string prefixe(const pugi::xml_node& noeud);
// The first child element of that local name.
pugi::xml_node enfant(const pugi::xml_node& parent, std::string_view local);
// The attribute of that local name, whatever its prefix.
pugi::xml_attribute attribut(const pugi::xml_node& noeud, std::string_view local);

// A number attribute or text of the file; nullopt when it does not read.
std::optional<double> lireNombreXml(std::string_view texte);
// A positive repeat count; 1 when absent or unreadable.
std::int64_t lireRepetition(const pugi::xml_attribute& a);

// True when a text or attribute value under racine mentions the sheet `nom`
// as a reference, Sheet!A1 (separateur '!') or Sheet.A1 (separateur '.'),
// quoted or not; nodes for which `ignorer` is true are skipped with their
// children. Errs on the side of finding a mention.
bool citeFeuille(const pugi::xml_node& racine, const std::string& nom, char separateur,
                 const std::function<bool(const pugi::xml_node&)>& ignorer);
bool texteCiteFeuille(std::string_view texte, const std::string& nom, char separateur);

// The cell of an A1 text such as "$B$3" (no sheet); nullopt otherwise.
std::optional<t_PositionCellule> lireA1(std::string_view texte);

// A rectangle of cells, its corners included.
struct t_PlageCellules {
  t_PositionCellule haut;  // top left
  t_PositionCellule bas;   // bottom right
  bool contient(t_PositionCellule p) const {
    return p.colonne >= haut.colonne && p.colonne <= bas.colonne && p.ligne >= haut.ligne && p.ligne <= bas.ligne;
  }
  bool uneCellule() const { return haut == bas; }
};
// The range of an A1 text "B2:C5", or of one cell "B2", its corners in any
// order; nullopt otherwise.
std::optional<t_PlageCellules> lirePlageA1(std::string_view texte);
bool dansUnePlage(const std::vector<t_PlageCellules>& plages, t_PositionCellule p);
// The last row that the ranges cover; nothing when there is none.
std::optional<std::int32_t> derniereLigneDesPlages(const std::vector<t_PlageCellules>& plages);

// Whether a cell holds anything, as t_Tableur::cellIsEmpty judges it: a
// formula (with or without its result), or a value other than an empty text.
bool celluleOccupee(const t_CelluleLue& c);

// The text an .ods cell holds once `texte` is written into it: "\r\n" and
// a lone "\r" as "\n" (a line break, as LibreOffice takes them), the
// control characters XML 1.0 has no place for left out (the format has no
// form for them), bytes as XmlText's rule gives them.
std::string texteOds(std::string_view texte);

// A text as titles are matched in a workbook of that format: what writing
// it, saving the file and reading it back may change in it (here or in
// LibreOffice) done alike to the title and to the name looked for, so that
// a title written and read back still matches the name it was written
// for. Line ends as "\n" and bytes as XmlText's rule gives them; in .ods
// the control characters left out too, tab included: LibreOffice reads no
// tab back from an .ods cell.
std::string texteAComparer(t_FormatClasseur format, std::string texte);

}  // namespace tableur_detail
