/*
 * Reads and edits an Office Open XML workbook held in memory as a list of archive entries. Parts
 * are parsed into pugixml trees at first use and cached; an edit changes the cached tree and
 * records the part's name, and the export serialises the recorded parts while the others keep
 * their bytes. Loading follows relationships from the package to the workbook part, then to its
 * sheets and shared strings. Reads go through a row index built on demand; writes first fill in
 * missing row and cell references, then drop stored formula results. Sheets can be renamed,
 * deleted or added, and a rename or deletion is refused while formulas or names elsewhere cite the
 * sheet.
 */
#include "picking/export/UnitTableurXlsx.h"

#include "geometry/text/TextTools.h"
#include "picking/export/UnitTableur.h"
#include "platform/files/XmlText.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <set>

namespace {

using namespace tableur_detail;

// Transitional and strict files use different namespace URIs for the same relationship attributes,
// so ajouterFeuille compares the workbook root's declarations with both.
constexpr const char* kRelationsTransitionnelles =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kRelationsStrictes = "http://purl.oclc.org/ooxml/officeDocument/relationships";
// Used for an added sheet only when no relationship of the workbook already shows which worksheet
// type the file uses.
constexpr const char* kTypeFeuilleTransitionnel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
constexpr const char* kContenuFeuille = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";

// Relationship types are matched by their ending, so "/worksheet" accepts both the transitional
// and the strict URI.
bool finitPar(std::string_view texte, std::string_view fin) { return texte.ends_with(fin); }

// "xl/workbook.xml" is in "xl/"; a root part in "".
std::string dossierDe(const std::string& partie) {
  const std::size_t barre = partie.rfind('/');
  return barre == std::string::npos ? std::string() : partie.substr(0, barre + 1);
}

// The relationship part of a part ("" for the package itself).
std::string relationsDe(const std::string& partie) {
  // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and the empty name gives "_rels/.rels".
  const std::size_t barre = partie.rfind('/');
  if (barre == std::string::npos) return "_rels/" + partie + ".rels";
  return partie.substr(0, barre + 1) + "_rels/" + partie.substr(barre + 1) + ".rels";
}

// Returns -1 for a character that is no hexadecimal digit, which resoudreCible uses to tell an
// escape from a plain percent sign.
int valeurHexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A relationship target (a relative URI) as a part name.
std::string resoudreCible(const std::string& dossier, std::string_view cible) {
  std::string decode;
  for (std::size_t i = 0; i < cible.size(); ++i) {
    // A percent sign is decoded only when two hexadecimal digits follow: "a%20b" becomes "a b",
    // while "50%" or "%zz" stays as written.
    if (cible[i] == '%' && i + 2 < cible.size() && valeurHexa(cible[i + 1]) >= 0 && valeurHexa(cible[i + 2]) >= 0) {
      decode += static_cast<char>(valeurHexa(cible[i + 1]) * 16 + valeurHexa(cible[i + 2]));
      i += 2;
    } else {
      decode += cible[i];
    }
  }
  // A leading slash counts from the package root; any other target is relative to the folder of
  // the part that owns the relationship, not to its "_rels" folder. From "xl/", the target
  // "../docProps/app.xml" gives "xl/../docProps/app.xml", whose ".." removes "xl" and leaves
  // "docProps/app.xml".
  const std::string chemin = !decode.empty() && decode[0] == '/' ? decode.substr(1) : dossier + decode;
  std::vector<std::string> segments;
  std::size_t debut = 0;
  // After the last segment debut becomes size + 1, which ends the loop; a trailing slash gives one
  // empty segment, dropped below.
  while (debut <= chemin.size()) {
    std::size_t fin = chemin.find('/', debut);
    if (fin == std::string::npos) fin = chemin.size();
    const std::string segment = chemin.substr(debut, fin - debut);
    if (segment == "..") {
      // A ".." that would climb above the package root is ignored.
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    debut = fin + 1;
  }
  std::string partie;
  for (const std::string& s : segments) partie += (partie.empty() ? "" : "/") + s;
  return partie;
}

// noeud is a handle into the relationship part cached in xml_, not a copy: removing it edits that
// part, and it must not be used once the part has left the cache.
struct Relation {
  pugi::xml_node noeud;
  std::string id;
  std::string type;
  std::string partie;  // resolved target; empty for an external one
};

// The text of a string item (<si> or <is>): its <t>, or its runs' <t>,
// without the phonetic runs.
std::string texteChaine(const pugi::xml_node& item) {
  std::string texte;
  for (const pugi::xml_node n : item.children()) {
    const std::string_view local = nomLocal(n.name());
    if (local == "t") {
      texte += n.text().get();
    } else if (local == "r") {
      if (const pugi::xml_node t = enfant(n, "t")) texte += t.text().get();
    }
  }
  return desechapperXstring(texte);
}

// A missing attribute has an empty value in pugixml and so counts as false.
bool vrai(const pugi::xml_attribute& a) {
  const std::string_view v = a.value();
  return v == "1" || v == "true";
}

// Sheets are addressed by their position in feuilles_, which matches the order of the workbook's
// <sheet> elements because the constructor either adds each of them or throws. localSheetId and
// the tab numbers of the views use the same positions, so removing a sheet has to renumber them
// too.
class ClasseurXlsx final : public t_Classeur {
 public:
  explicit ClasseurXlsx(std::vector<t_EntreeArchive> entrees);

  t_FormatClasseur format() const override { return t_FormatClasseur::Xlsx; }
  std::size_t nombreFeuilles() const override { return feuilles_.size(); }
  std::string nomFeuille(std::size_t feuille) const override {
    return attribut(feuilles_.at(feuille).element, "name").value();
  }
  // The private non-const overload of the same name returns the sheet itself and throws when it
  // has no cells.
  bool feuilleDeCellules(std::size_t feuille) const override { return feuilles_.at(feuille).cellules; }

  t_CelluleLue lire(std::size_t feuille, t_PositionCellule p) override;
  void ecrireTexte(std::size_t feuille, t_PositionCellule p, std::string_view texte) override;
  void ecrireNombre(std::size_t feuille, t_PositionCellule p, double valeur) override;
  std::vector<std::pair<t_PositionCellule, t_CelluleLue>> cellules(std::size_t feuille) override;
  std::optional<std::int32_t> derniereLigneOccupee(std::size_t feuille) override;

  void renommerFeuille(std::size_t feuille, const std::string& nom) override;
  void supprimerFeuille(std::size_t feuille) override;
  void ajouterFeuille(const std::string& nom) override;
  std::optional<NomDefini> nomDefini(const std::string& nom) const override;

  std::vector<t_EntreeArchive> entrees() const override;

 private:
  // The nodes kept here are handles into the cached trees of the workbook and the sheet, so they
  // last only as long as those trees and elements do.
  struct Feuille {
    pugi::xml_node element;  // <sheet> of the workbook part
    std::string partie;      // empty for a sheet without cells
    bool cellules = false;
    bool numerotee = false;                         // every row and cell carries its r
    std::map<std::int32_t, pugi::xml_node> lignes;  // by zero-based row
    // True while lignes matches the rows of the tree; numeroter clears it so that the next call to
    // indexer rebuilds the map.
    bool indexee = false;
    bool resultatsRetires = false;  // cached results of its formulas dropped
    // The ranges of its array formulas over several cells, found once:
    // writes are refused inside them, so they never change.
    std::optional<std::vector<t_PlageCellules>> matrices;
  };

  t_EntreeArchive* entree(const std::string& nom);
  pugi::xml_document& xml(const std::string& partie);
  // Must follow every change to a cached tree: a change whose part is not recorded here is missing
  // from the result of entrees(). The helpers that leave this to their caller, such as
  // etendreDimension, rely on preparerCellule doing it.
  void modifier(const std::string& partie) { modifiees_.insert(partie); }
  void retirerPartie(const std::string& partie);

  std::vector<Relation> relations(const std::string& partie);
  pugi::xml_node elementFeuilles() { return enfant(xml(classeur_).document_element(), "sheets"); }
  void verifierNomLibre(const std::string& nom, std::size_t sauf) const;

  Feuille& feuilleDeCellules(std::size_t feuille);
  pugi::xml_node donnees(Feuille& f) { return enfant(xml(f.partie).document_element(), "sheetData"); }
  void indexer(Feuille& f);
  void numeroter(Feuille& f);
  pugi::xml_node celluleExistante(Feuille& f, t_PositionCellule p);
  const std::vector<t_PlageCellules>& matricesDe(Feuille& f);
  bool dansUneMatrice(Feuille& f, t_PositionCellule p);
  pugi::xml_node celluleAEcrire(Feuille& f, t_PositionCellule p);
  std::string styleDeColonne(Feuille& f, std::int32_t colonne);
  void etendreDimension(Feuille& f, t_PositionCellule p);
  pugi::xml_node preparerCellule(std::size_t feuille, t_PositionCellule p);
  t_CelluleLue lireCellule(const pugi::xml_node& c) const;
  void retirerChaineDeCalcul();
  void recalculerAuChargement(Feuille& f);

  std::set<std::string> atteignables(const std::vector<std::string>& departs, const std::string& exclue);
  bool classeurCiteFeuille(const std::string& nom, const std::set<std::string>& partiesIgnorees,
                           std::int64_t nomsLocauxIgnores);

  std::vector<t_EntreeArchive> entrees_;
  // Parsed parts by name. The unique_ptr keeps each document at a fixed address, so references and
  // nodes stay valid while other parts are added.
  std::map<std::string, std::unique_ptr<pugi::xml_document>> xml_;
  // entrees() looks up each of these names in xml_ with at(), so a name may be recorded only once
  // its part has been parsed.
  std::set<std::string> modifiees_;
  std::string classeur_;  // the workbook part
  // Shared strings flattened to plain text, by index. Written texts are stored inside their cells,
  // so this table and the indexes pointing into it do not change after loading.
  std::vector<std::string> partagees_;
  std::vector<Feuille> feuilles_;
};

ClasseurXlsx::ClasseurXlsx(std::vector<t_EntreeArchive> entrees) : entrees_(std::move(entrees)) {
  // Called for its effect: a package without a content type list fails here, before anything else
  // is read, and the tree is in the cache for later edits.
  xml("[Content_Types].xml");
  // If several relationships qualify, the last one wins. A package without "_rels/.rels" gives an
  // empty list and ends in the error below.
  for (const Relation& r : relations(""))
    if (finitPar(r.type, "/officeDocument") && !r.partie.empty()) classeur_ = r.partie;
  if (classeur_.empty()) throw ErreurClasseur("the package names no workbook part");
  const pugi::xml_node racine = xml(classeur_).document_element();
  if (nomLocal(racine.name()) != "workbook")
    throw ErreurClasseur("part \"" + classeur_ + "\" is not a workbook");
  const pugi::xml_node sheets = enfant(racine, "sheets");
  if (!sheets) throw ErreurClasseur("part \"" + classeur_ + "\" lists no sheets");

  const std::vector<Relation> rels = relations(classeur_);
  for (const pugi::xml_node s : sheets.children()) {
    if (s.type() != pugi::node_element || nomLocal(s.name()) != "sheet") continue;
    Feuille f;
    f.element = s;
    const std::string id = attribut(s, "id").value();
    const auto r = std::find_if(rels.begin(), rels.end(), [&](const Relation& x) { return x.id == id; });
    // One sheet that cannot be resolved refuses the whole workbook, since skipping it would shift
    // the positions of the sheets after it.
    if (r == rels.end() || r->partie.empty())
      throw ErreurClasseur("sheet \"" + std::string(attribut(s, "name").value()) + "\" has no part");
    // A sheet of another type, such as a chart sheet, stays listed with cellules false and no part
    // name, which keeps the positions right.
    if (finitPar(r->type, "/worksheet")) {
      f.cellules = true;
      f.partie = r->partie;
      // Each worksheet is parsed during loading, so a missing part or one without sheetData is
      // reported here and not at the first read of a cell.
      const pugi::xml_node racineFeuille = xml(f.partie).document_element();
      if (!enfant(racineFeuille, "sheetData"))
        throw ErreurClasseur("part \"" + f.partie + "\" is not a worksheet");
    }
    feuilles_.push_back(std::move(f));
  }
  if (feuilles_.empty()) throw ErreurClasseur("the workbook has no sheet");

  for (const Relation& r : rels) {
    if (!finitPar(r.type, "/sharedStrings") || r.partie.empty()) continue;
    // Cells refer to shared strings by position, so each <si> adds exactly one text, even an empty
    // one, and whitespace or comment nodes add none.
    for (const pugi::xml_node si : xml(r.partie).document_element().children())
      if (si.type() == pugi::node_element && nomLocal(si.name()) == "si") partagees_.push_back(texteChaine(si));
  }
}

// The pointer leads into entrees_ and is invalid after an entry is added or removed; a null result
// means that the package has no such part.
t_EntreeArchive* ClasseurXlsx::entree(const std::string& nom) {
  for (t_EntreeArchive& e : entrees_)
    if (e.nom == nom) return &e;
  return nullptr;
}

// Parses the part at its first use and throws when the package lacks it. The reference holds until
// retirerPartie drops the part.
pugi::xml_document& ClasseurXlsx::xml(const std::string& partie) {
  auto it = xml_.find(partie);
  if (it != xml_.end()) return *it->second;
  const t_EntreeArchive* e = entree(partie);
  if (!e) throw ErreurClasseur("missing part \"" + partie + "\"");
  return *xml_.emplace(partie, lireXml(e->octets, partie)).first->second;
}

// Removes the entry, its cached tree, its modified mark and its content type override together,
// since entrees() must not meet a recorded name without a tree. Relationships that point to the
// part are left to the caller. The argument must not be a name stored inside entrees_, because
// erasing moves those strings while they are being compared.
void ClasseurXlsx::retirerPartie(const std::string& partie) {
  std::erase_if(entrees_, [&](const t_EntreeArchive& e) { return e.nom == partie; });
  xml_.erase(partie);
  modifiees_.erase(partie);
  pugi::xml_node types = xml("[Content_Types].xml").document_element();
  for (pugi::xml_node o = types.first_child(); o;) {
    // The next sibling is taken before the removal, as a removed node no longer leads anywhere.
    // The other loops that delete children do the same.
    const pugi::xml_node suivant = o.next_sibling();
    if (nomLocal(o.name()) == "Override" && attribut(o, "PartName").value() == "/" + partie) {
      types.remove_child(o);
      modifier("[Content_Types].xml");
    }
    o = suivant;
  }
}

// A part without a relationship part simply has no relations. The list is a copy, so callers may
// remove the nodes it points to while they walk it.
std::vector<Relation> ClasseurXlsx::relations(const std::string& partie) {
  std::vector<Relation> rels;
  const std::string nomRels = relationsDe(partie);
  if (!entree(nomRels)) return rels;
  const std::string dossier = dossierDe(partie);
  for (const pugi::xml_node n : xml(nomRels).document_element().children()) {
    if (n.type() != pugi::node_element || nomLocal(n.name()) != "Relationship") continue;
    Relation r;
    r.noeud = n;
    r.id = attribut(n, "Id").value();
    r.type = attribut(n, "Type").value();
    // An external target, such as a web link, names no part of the package; its empty partie is
    // what callers test before following it.
    if (std::string_view(attribut(n, "TargetMode").value()) != "External")
      r.partie = resoudreCible(dossier, attribut(n, "Target").value());
    rels.push_back(std::move(r));
  }
  return rels;
}

ClasseurXlsx::Feuille& ClasseurXlsx::feuilleDeCellules(std::size_t feuille) {
  Feuille& f = feuilles_.at(feuille);
  if (!f.cellules) throw ErreurClasseur("sheet \"" + nomFeuille(feuille) + "\" has no cells");
  return f;
}

// Maps zero-based row numbers to row elements. Rows with r=3, no r and r=10 count as 3, 4 and 10
// and are stored under 2, 3 and 9.
void ClasseurXlsx::indexer(Feuille& f) {
  if (f.indexee) return;
  f.lignes.clear();
  std::int64_t precedente = 0;  // one-based; rows without r follow the previous one
  for (const pugi::xml_node row : donnees(f).children()) {
    if (row.type() != pugi::node_element || nomLocal(row.name()) != "row") continue;
    const pugi::xml_attribute r = attribut(row, "r");
    const std::int64_t numero = r ? r.as_llong(0) : precedente + 1;
    precedente = numero;
    // Numbers outside the sheet's range are left out of the index but still count for the row that
    // follows. When two rows carry the same number, emplace keeps the first.
    if (numero >= 1 && numero <= kLignesMax) f.lignes.emplace(static_cast<std::int32_t>(numero - 1), row);
  }
  f.indexee = true;
}

// Writes the implied r of every row and cell that lacks it, so that a row
// or cell inserted later cannot shift the numbering of those after it.
void ClasseurXlsx::numeroter(Feuille& f) {
  if (f.numerotee) return;
  std::int64_t ligne = 0;
  for (pugi::xml_node row : donnees(f).children()) {
    if (row.type() != pugi::node_element || nomLocal(row.name()) != "row") continue;
    pugi::xml_attribute r = attribut(row, "r");
    ligne = r ? r.as_llong(0) : ligne + 1;
    if (!r) {
      row.append_attribute("r") = static_cast<long long>(ligne);
      modifier(f.partie);
    }
    std::int64_t colonne = 0;
    for (pugi::xml_node c : row.children()) {
      if (c.type() != pugi::node_element || nomLocal(c.name()) != "c") continue;
      pugi::xml_attribute rc = attribut(c, "r");
      const std::optional<t_PositionCellule> p = rc ? lireA1(rc.value()) : std::nullopt;
      // Positions from lireA1 are zero-based while this counter is one-based. In row 5, a cell B5
      // sets it to 2, so a following cell without r gets 3 and is written as C5. A reference that
      // cannot be read takes the next column for the count but is not rewritten.
      colonne = p ? p->colonne + 1 : colonne + 1;
      if (!rc && colonne <= kColonnesMax && ligne >= 1 && ligne <= kLignesMax) {
        c.prepend_attribute("r") = (ColumnName(static_cast<std::int32_t>(colonne)) + entierVersChaine(static_cast<std::int32_t>(ligne))).c_str();
        modifier(f.partie);
      }
    }
  }
  f.numerotee = true;
  f.indexee = false;
}

namespace {

// The column of the row's last cell, when that cell carries its reference.
std::optional<std::int32_t> colonneDerniereCellule(const pugi::xml_node& row) {
  // Walks back from the end, so it usually looks at one cell only. An empty row and a last cell
  // with no readable reference both give nullopt, and callers then fall back to a full scan.
  for (pugi::xml_node c = row.last_child(); c; c = c.previous_sibling()) {
    if (c.type() != pugi::node_element || nomLocal(c.name()) != "c") continue;
    const std::optional<t_PositionCellule> q = lireA1(attribut(c, "r").value());
    if (!q) return std::nullopt;
    return q->colonne;
  }
  return std::nullopt;
}

}  // namespace

// Returns a null node when the cell has no element. Unlike celluleAEcrire it changes nothing, so
// it also counts the columns of cells without a reference.
pugi::xml_node ClasseurXlsx::celluleExistante(Feuille& f, t_PositionCellule p) {
  indexer(f);
  const auto it = f.lignes.find(p.ligne);
  if (it == f.lignes.end()) return {};
  // Cells stand in column order, so when the last one lies left of the wanted column the cell is
  // absent and the row need not be scanned.
  if (const std::optional<std::int32_t> derniere = colonneDerniereCellule(it->second);
      derniere && *derniere < p.colonne)
    return {};
  // Starting at -1 puts a first cell without a reference in column 0.
  std::int32_t colonne = -1;
  for (const pugi::xml_node c : it->second.children()) {
    if (c.type() != pugi::node_element || nomLocal(c.name()) != "c") continue;
    const pugi::xml_attribute r = attribut(c, "r");
    const std::optional<t_PositionCellule> q = r ? lireA1(r.value()) : std::nullopt;
    colonne = q ? q->colonne : colonne + 1;
    if (colonne == p.colonne) return c;
    if (colonne > p.colonne) break;
  }
  return {};
}

// Returns the style index of the first column range that holds the column, or an empty text. min
// and max are one-based and inclusive while colonne is zero-based: column 2, which is C, matches a
// range from 3 to 5.
std::string ClasseurXlsx::styleDeColonne(Feuille& f, std::int32_t colonne) {
  const pugi::xml_node cols = enfant(xml(f.partie).document_element(), "cols");
  for (const pugi::xml_node col : cols.children()) {
    if (col.type() != pugi::node_element || nomLocal(col.name()) != "col") continue;
    const long long min = attribut(col, "min").as_llong(0);
    const long long max = attribut(col, "max").as_llong(0);
    if (colonne + 1 >= min && colonne + 1 <= max) return attribut(col, "style").value();
  }
  return {};
}

// Only widens the stored range; a sheet without a readable dimension is left as it is. Writing E1
// into "B2:C4" takes the smaller column and row for the top and the larger for the bottom, which
// gives "B1:E4".
void ClasseurXlsx::etendreDimension(Feuille& f, t_PositionCellule p) {
  pugi::xml_attribute ref = attribut(enfant(xml(f.partie).document_element(), "dimension"), "ref");
  if (!ref) return;
  const std::string texte = ref.value();
  const std::optional<t_PlageCellules> avant = lirePlageA1(texte);
  if (!avant) return;
  const t_PositionCellule haut{std::min(avant->haut.colonne, p.colonne), std::min(avant->haut.ligne, p.ligne)};
  const t_PositionCellule bas{std::max(avant->bas.colonne, p.colonne), std::max(avant->bas.ligne, p.ligne)};
  const auto a1 = [](t_PositionCellule q) { return ColumnName(q.colonne + 1) + entierVersChaine(q.ligne + 1); };
  const std::string nouveau = haut == bas ? a1(haut) : a1(haut) + ":" + a1(bas);
  if (nouveau != texte) ref = nouveau.c_str();
}

// Finds or creates the cell, keeping rows and cells in ascending order. An existing cell comes
// back with its contents, which preparerCellule then clears.
pugi::xml_node ClasseurXlsx::celluleAEcrire(Feuille& f, t_PositionCellule p) {
  // Numbering comes first: it must happen before anything is inserted, and it marks the index as
  // outdated, so indexer has to follow it.
  numeroter(f);
  indexer(f);
  // New elements take the prefix of sheetData, so that they fall in the same namespace in files
  // that write "x:row" instead of "row".
  const std::string px = prefixe(donnees(f));
  pugi::xml_node row;
  if (const auto it = f.lignes.find(p.ligne); it != f.lignes.end()) {
    row = it->second;
  } else {
    // The first indexed row with a higher number is the one to insert before; without one, the new
    // row goes last.
    const auto apres = f.lignes.upper_bound(p.ligne);
    row = apres == f.lignes.end() ? donnees(f).append_child((px + "row").c_str())
                                  : donnees(f).insert_child_before((px + "row").c_str(), apres->second);
    row.append_attribute("r") = static_cast<long long>(p.ligne) + 1;
    // The index is extended in place, so a series of writes does not rebuild it for each new row.
    f.lignes.emplace(p.ligne, row);
  }
  pugi::xml_node suivante;
  // Cells written left to right go after the last one without a scan.
  const std::optional<std::int32_t> derniere = colonneDerniereCellule(row);
  if (!derniere || *derniere >= p.colonne)
  for (const pugi::xml_node c : row.children()) {
    if (c.type() != pugi::node_element || nomLocal(c.name()) != "c") continue;
    const std::optional<t_PositionCellule> q = lireA1(attribut(c, "r").value());
    if (!q) continue;
    if (q->colonne == p.colonne) return c;
    if (q->colonne > p.colonne) {
      suivante = c;
      break;
    }
  }
  if (!suivante) {
    // Row extension lists come after the cells.
    for (const pugi::xml_node n : row.children())
      if (n.type() == pugi::node_element && nomLocal(n.name()) == "extLst") suivante = n;
  }
  // suivante is the first cell to the right or, failing that, the row's extension list; when
  // neither exists the cell goes at the end.
  pugi::xml_node c = suivante ? row.insert_child_before((px + "c").c_str(), suivante)
                              : row.append_child((px + "c").c_str());
  c.append_attribute("r") = (ColumnName(p.colonne + 1) + entierVersChaine(p.ligne + 1)).c_str();
  // A new cell takes the row's style if the row declares one for its cells, otherwise the
  // column's. With a row style of 5 and a column style of 3 it gets 5. Style 0 is what a cell
  // without the attribute has, so it is not written.
  std::string style = vrai(attribut(row, "customFormat")) ? attribut(row, "s").value() : std::string();
  if (style.empty()) style = styleDeColonne(f, p.colonne);
  if (!style.empty() && style != "0") c.append_attribute("s") = style.c_str();
  // The row's span hint may no longer cover its cells; it is optional.
  row.remove_attribute(attribut(row, "spans"));
  etendreDimension(f, p);
  return c;
}

// The calculation chain lists the cells that hold formulas, and an entry for a cell that lost its
// formula would contradict the sheet. The part is optional and spreadsheet programs rebuild it, so
// it is dropped whole, together with its relationship and its content type.
void ClasseurXlsx::retirerChaineDeCalcul() {
  for (const Relation& r : relations(classeur_)) {
    if (!finitPar(r.type, "/calcChain")) continue;
    pugi::xml_node(r.noeud).parent().remove_child(r.noeud);
    modifier(relationsDe(classeur_));
    if (!r.partie.empty()) retirerPartie(r.partie);
  }
}

// Common first half of both writes: returns the cell without value, formula or type but with its
// style. The checks for shared formulas come before any change, so a refused write leaves the
// sheet as it was.
pugi::xml_node ClasseurXlsx::preparerCellule(std::size_t feuille, t_PositionCellule p) {
  Feuille& f = feuilleDeCellules(feuille);
  const pugi::xml_node existante = enfant(celluleExistante(f, p), "f");
  // Only the cell that defines a shared formula carries ref; the others point to it by index.
  // Overwriting the defining cell would leave them without a formula, whereas any of the others
  // may be overwritten.
  const bool partagee = existante && std::string_view(attribut(existante, "t").value()) == "shared" &&
                        !std::string_view(attribut(existante, "ref").value()).empty();
  if (partagee || dansUneMatrice(f, p))
    throw ErreurClasseur("cell " + ColumnName(p.colonne + 1) + entierVersChaine(p.ligne + 1) +
                         " holds a formula that other cells share");
  pugi::xml_node c = celluleAEcrire(f, p);
  bool formule = false;
  for (pugi::xml_node n = c.first_child(); n;) {
    const pugi::xml_node suivant = n.next_sibling();
    const std::string_view local = nomLocal(n.name());
    if (local == "f") formule = true;
    // Other children, such as an extension list, stay in the cell.
    if (local == "f" || local == "v" || local == "is") c.remove_child(n);
    n = suivant;
  }
  // The type and the two metadata indexes describe the old value and would be wrong for the new
  // one. The style attribute is not listed, so the formatting survives.
  for (const char* a : {"t", "cm", "vm"}) c.remove_attribute(attribut(c, a));
  if (formule) retirerChaineDeCalcul();
  modifier(f.partie);
  recalculerAuChargement(f);
  return c;
}

// Formulas that depend on a written cell must not show their old results:
// the workbook asks for a full calculation when it is opened (which the
// usual spreadsheet program honours), and the sheet's formulas lose their
// stored results (which makes the others compute them).
void ClasseurXlsx::recalculerAuChargement(Feuille& f) {
  // Once per sheet is enough, because this class only writes texts and numbers and so cannot bring
  // in a formula with a stored result.
  if (f.resultatsRetires) return;
  f.resultatsRetires = true;
  for (const pugi::xml_node row : donnees(f).children()) {
    if (row.type() != pugi::node_element || nomLocal(row.name()) != "row") continue;
    for (pugi::xml_node c : row.children()) {
      if (c.type() != pugi::node_element || nomLocal(c.name()) != "c" || !enfant(c, "f")) continue;
      // The type goes along with the value it described. From then on, reading such a cell gives a
      // result with formule set but no value, until another program has recalculated and saved the
      // file.
      if (const pugi::xml_node v = enfant(c, "v")) c.remove_child(v);
      c.remove_attribute(attribut(c, "t"));
    }
  }
  pugi::xml_node classeur = xml(classeur_).document_element();
  pugi::xml_node calcul = enfant(classeur, "calcPr");
  if (!calcul) {
    // calcPr follows definedNames and comes before these, in this order.
    static const std::set<std::string_view> kApres = {"oleSize",       "customWorkbookViews", "pivotCaches",
                                                      "smartTagPr",    "smartTagTypes",       "webPublishing",
                                                      "fileRecoveryPr", "webPublishObjects",  "extLst"};
    pugi::xml_node avant;
    for (const pugi::xml_node n : classeur.children()) {
      if (n.type() == pugi::node_element && kApres.count(nomLocal(n.name()))) {
        avant = n;
        break;
      }
    }
    const std::string nom = prefixe(classeur) + "calcPr";
    calcul = avant ? classeur.insert_child_before(nom.c_str(), avant) : classeur.append_child(nom.c_str());
  }
  pugi::xml_attribute complet = attribut(calcul, "fullCalcOnLoad");
  // The file itself or a write to another sheet may have set the flag already; the workbook part
  // then stays unrecorded here.
  if (vrai(complet)) return;
  if (!complet) complet = calcul.append_attribute("fullCalcOnLoad");
  complet = "1";
  modifier(classeur_);
}

// The new value element goes before the cell's extension list, if any.
pugi::xml_node ajouterValeur(pugi::xml_node c, const std::string& nom) {
  const std::string qualifie = prefixe(c) + nom;
  if (const pugi::xml_node ext = enfant(c, "extLst")) return c.insert_child_before(qualifie.c_str(), ext);
  return c.append_child(qualifie.c_str());
}

// The text goes into the cell as an inline string, so the shared string table needs no new entry.
// preparerCellule has removed the old type, so the one appended here is the only one.
void ClasseurXlsx::ecrireTexte(std::size_t feuille, t_PositionCellule p, std::string_view texte) {
  pugi::xml_node c = preparerCellule(feuille, p);
  c.append_attribute("t") = "inlineStr";
  pugi::xml_node t = ajouterValeur(c, "is").append_child((prefixe(c) + "t").c_str());
  // Strict readers refuse a byte that is not UTF-8, U+FFFE and U+FFFF as
  // they stand: they go in as U+FFFD, by XmlText's rule; the control
  // characters in their form.
  const std::string encode = echapperXstring(utf8Valide(texte));
  // Without xml:space a reader may drop whitespace at the ends or alter line breaks. " total" and
  // a text of two lines get the attribute, "grand total" does not. The emptiness test must come
  // first because front() and back() need a character, and the casts keep bytes above 127 from
  // reaching isspace as negative values.
  if (!encode.empty() && (std::isspace(static_cast<unsigned char>(encode.front())) ||
                          std::isspace(static_cast<unsigned char>(encode.back())) ||
                          encode.find_first_of("\t\n\r") != std::string::npos))
    t.append_attribute("xml:space") = "preserve";
  t.text() = encode.c_str();
}

// A cell without a type attribute holds a number, and preparerCellule has just removed the type,
// so the value element alone is enough.
void ClasseurXlsx::ecrireNombre(std::size_t feuille, t_PositionCellule p, double valeur) {
  pugi::xml_node c = preparerCellule(feuille, p);
  ajouterValeur(c, "v").text() = formaterReelGeneral(valeur).c_str();
}

// Turns a cell element into a typed value plus its text. The cell's style is not consulted, so a
// date stored as a number comes out as that number in general format.
t_CelluleLue ClasseurXlsx::lireCellule(const pugi::xml_node& c) const {
  using Genre = t_CelluleLue::Genre;
  t_CelluleLue lue;
  lue.formule = static_cast<bool>(enfant(c, "f"));
  const std::string_view type = attribut(c, "t").value();
  const pugi::xml_node v = enfant(c, "v");
  const std::string valeur = v.text().get();
  if (type == "inlineStr" || (type == "str" && v)) {
    // An empty <v> of a text formula is its result, an empty text.
    lue.texte = type == "str" ? desechapperXstring(valeur) : texteChaine(enfant(c, "is"));
    lue.genre = Genre::Texte;
    return lue;
  }
  // No stored value: the result keeps its defaults, except that formule tells whether the cell
  // holds a formula.
  if (!v || valeur.empty()) return lue;
  if (type == "s") {
    // The value is an index into the shared strings. With three strings, "2" gives the third,
    // while "3" or something that is no number gives an empty text, still of genre Texte.
    const std::optional<double> i = lireNombreXml(valeur);
    if (i && *i >= 0 && *i < static_cast<double>(partagees_.size())) lue.texte = partagees_[static_cast<std::size_t>(*i)];
    lue.genre = Genre::Texte;
  } else if (type == "b") {
    lue.genre = Genre::Booleen;
    lue.nombre = (valeur == "1" || valeur == "true") ? 1 : 0;
    lue.texte = lue.nombre != 0 ? "TRUE" : "FALSE";
  } else if (type == "e") {
    lue.genre = Genre::Erreur;
    lue.texte = valeur;
  } else if (type == "d") {
    lue.genre = Genre::Texte;
    // An ISO 8601 date is handed over as text, without conversion to a serial number.
    lue.texte = desechapperXstring(valeur);
  } else if (const std::optional<double> x = lireNombreXml(valeur)) {
    lue.genre = Genre::Nombre;
    lue.nombre = *x;
    lue.texte = formaterReelGeneral(*x);
  } else {
    // A value that does not read as a number is shown as it stands, not dropped.
    lue.genre = Genre::Texte;
    lue.texte = valeur;
  }
  return lue;
}

t_CelluleLue ClasseurXlsx::lire(std::size_t feuille, t_PositionCellule p) {
  Feuille& f = feuilleDeCellules(feuille);
  const pugi::xml_node c = celluleExistante(f, p);
  t_CelluleLue lue = c ? lireCellule(c) : t_CelluleLue{};
  // A cell inside an array formula counts as a formula even when its own element has none, or when
  // it has no element at all.
  lue.formule = lue.formule || dansUneMatrice(f, p);
  return lue;
}

// Only the first cell of an array formula holds it; the others keep at most
// its results, and nothing at all when the file stores none.
const std::vector<t_PlageCellules>& ClasseurXlsx::matricesDe(Feuille& f) {
  if (f.matrices) return *f.matrices;
  f.matrices.emplace();
  for (const pugi::xml_node row : donnees(f).children()) {
    if (row.type() != pugi::node_element || nomLocal(row.name()) != "row") continue;
    for (const pugi::xml_node c : row.children()) {
      if (c.type() != pugi::node_element || nomLocal(c.name()) != "c") continue;
      const pugi::xml_node formule = enfant(c, "f");
      const std::string_view genre = attribut(formule, "t").value();
      // Data tables are treated like array formulas, since their single formula element also
      // covers a range.
      if (genre != "array" && genre != "dataTable") continue;
      const std::optional<t_PlageCellules> plage = lirePlageA1(attribut(formule, "ref").value());
      // A formula over one cell has no other cells depending on its range, so it is left out and
      // may be overwritten: "B2:B4" is kept, "B2" is not.
      if (plage && !plage->uneCellule()) f.matrices->push_back(*plage);
    }
  }
  return *f.matrices;
}

bool ClasseurXlsx::dansUneMatrice(Feuille& f, t_PositionCellule p) { return dansUnePlage(matricesDe(f), p); }

std::vector<std::pair<t_PositionCellule, t_CelluleLue>> ClasseurXlsx::cellules(std::size_t feuille) {
  Feuille& f = feuilleDeCellules(feuille);
  indexer(f);
  std::vector<std::pair<t_PositionCellule, t_CelluleLue>> liste;
  // The map yields rows in ascending order whatever their order in the file; within a row, cells
  // come in file order.
  for (const auto& [ligne, row] : f.lignes) {
    std::int32_t colonne = -1;
    for (const pugi::xml_node c : row.children()) {
      if (c.type() != pugi::node_element || nomLocal(c.name()) != "c") continue;
      const pugi::xml_attribute r = attribut(c, "r");
      const std::optional<t_PositionCellule> q = r ? lireA1(r.value()) : std::nullopt;
      colonne = q ? q->colonne : colonne + 1;
      // A cell outside the sheet's range is skipped, but its column still counts for a following
      // cell without a reference.
      if (colonne < 0 || colonne >= kColonnesMax) continue;
      t_CelluleLue lue = lireCellule(c);
      lue.formule = lue.formule || dansUneMatrice(f, {colonne, ligne});
      if (lue.genre != t_CelluleLue::Genre::Vide) liste.emplace_back(t_PositionCellule{colonne, ligne}, std::move(lue));
    }
  }
  return liste;
}

std::optional<std::int32_t> ClasseurXlsx::derniereLigneOccupee(std::size_t feuille) {
  Feuille& f = feuilleDeCellules(feuille);
  indexer(f);
  // Cells of an array formula other than its first may have no element.
  const std::optional<std::int32_t> matrices = derniereLigneDesPlages(matricesDe(f));
  // Searches upwards from the last indexed row and stops at the end of the lowest array range,
  // which counts as occupied anyway. If that range ends at index 9 and rows reach 12, only 12, 11
  // and 10 are examined before 9 is returned. Without ranges or occupied cells the result is
  // nullopt.
  for (auto it = f.lignes.rbegin(); it != f.lignes.rend() && (!matrices || it->first > *matrices); ++it) {
    for (const pugi::xml_node c : it->second.children())
      if (c.type() == pugi::node_element && nomLocal(c.name()) == "c" && celluleOccupee(lireCellule(c))) return it->first;
  }
  return matrices;
}

// sauf is the position of a sheet not to compare with, so that a sheet may change only the case of
// its own name; passing the number of sheets compares with all of them.
void ClasseurXlsx::verifierNomLibre(const std::string& nom, std::size_t sauf) const {
  verifierNomFeuille(nom);
  for (std::size_t i = 0; i < feuilles_.size(); ++i)
    if (i != sauf && egauxSansCasse(nomFeuille(i), nom))
      throw ErreurClasseur("A sheet named \"" + nom + "\" exists already");
}

// The parts reachable through relationships from `departs`, never entering
// `exclue`.
std::set<std::string> ClasseurXlsx::atteignables(const std::vector<std::string>& departs, const std::string& exclue) {
  std::set<std::string> vues;
  std::deque<std::string> a_voir(departs.begin(), departs.end());
  while (!a_voir.empty()) {
    const std::string partie = a_voir.front();
    a_voir.pop_front();
    // insert fails for a part already seen, which ends cycles such as two parts that refer to each
    // other. The excluded part is neither listed nor followed.
    if (partie == exclue || !vues.insert(partie).second) continue;
    for (const Relation& r : relations(partie))
      if (!r.partie.empty() && entree(r.partie)) a_voir.push_back(r.partie);
  }
  return vues;
}

// Whether an XML part other than `partiesIgnorees` mentions the sheet;
// the workbook's names local to sheet `nomsLocauxIgnores` are not read.
bool ClasseurXlsx::classeurCiteFeuille(const std::string& nom, const std::set<std::string>& partiesIgnorees,
                                       std::int64_t nomsLocauxIgnores) {
  const std::string local = std::to_string(nomsLocauxIgnores);
  // Formulas live in elements; the texts of cells (shared and inline
  // strings) are no references whatever they say.
  const auto ignorer = [&](const pugi::xml_node& n) {
    const std::string_view l = nomLocal(n.name());
    if (l == "sst" || l == "is") return true;
    return l == "definedName" && attribut(n, "localSheetId") && attribut(n, "localSheetId").value() == local;
  };
  // Relationship parts end in ".rels" and so are not searched. The others are parsed and stay
  // cached, but being parsed does not mark them as modified.
  std::vector<std::string> noms;
  for (const t_EntreeArchive& e : entrees_)
    if (finitPar(e.nom, ".xml") && !partiesIgnorees.count(e.nom) && e.nom != "[Content_Types].xml") noms.push_back(e.nom);
  for (const std::string& partie : noms)
    if (citeFeuille(xml(partie), nom, '!', ignorer)) return true;
  return false;
}

// Rewrites the sheet prefixes of a formula text. Renaming Data to Q1 turns "Data!$A$1" into
// "'Q1'!$A$1": the name matches at position 0 and is replaced, and the exclamation mark is copied
// by the next round. In "MyData!A1" the match at position 2 follows a letter, so the text is left
// alone.
std::string remplacerCitations(std::string_view texte, const std::string& ancien, const std::string& nouveau) {
  auto cite = [](const std::string& nom) {
    std::string c = "'";
    // An apostrophe inside a quoted sheet name is doubled: L'an becomes 'L''an'. The new name is
    // quoted whether it needs it or not, which formulas accept.
    for (const char ch : nom) c += ch == '\'' ? std::string("''") : std::string(1, ch);
    return c + "'";
  };
  // Replaces whole "Sheet!" and "'Sheet'!" prefixes; an unquoted name is
  // replaced only where a reference may start.
  std::string resultat;
  std::size_t i = 0;
  while (i < texte.size()) {
    bool remplace = false;
    for (const std::string& forme : {cite(ancien), ancien}) {
      // The strict comparison keeps the test for the exclamation mark inside the text, so a name
      // at the very end is no match.
      if (i + forme.size() < texte.size() && texte[i + forme.size()] == '!' &&
          egauxSansCasse(texte.substr(i, forme.size()), forme) &&
          (forme[0] == '\'' || i == 0 || std::string_view("=(,;:+-*/&^<> ").find(texte[i - 1]) != std::string_view::npos)) {
        resultat += cite(nouveau);
        i += forme.size();
        remplace = true;
        break;
      }
    }
    if (!remplace) resultat += texte[i++];
  }
  return resultat;
}

void ClasseurXlsx::renommerFeuille(std::size_t feuille, const std::string& nom) {
  const std::string ancien = nomFeuille(feuille);
  verifierNomLibre(nom, feuille);
  // References match sheet names without regard to case, so a change of case alone breaks none and
  // skips this search. The sheet's own local names are left out of it because they are rewritten
  // below; any other mention, even in the sheet's own formulas, refuses the rename.
  if (!egauxSansCasse(ancien, nom) && classeurCiteFeuille(ancien, {}, static_cast<std::int64_t>(feuille)))
    throw ErreurClasseur("Formulas or names of the workbook refer to sheet \"" + ancien + "\"; it keeps its name");
  // The sheet's own names (print area, print titles) follow it.
  const std::string local = std::to_string(feuille);
  for (pugi::xml_node n : enfant(xml(classeur_).document_element(), "definedNames").children()) {
    if (nomLocal(n.name()) != "definedName" || std::string_view(attribut(n, "localSheetId").value()) != local) continue;
    n.text() = remplacerCitations(n.text().get(), ancien, nom).c_str();
  }
  attribut(feuilles_[feuille].element, "name") = nom.c_str();
  modifier(classeur_);
}

void ClasseurXlsx::supprimerFeuille(std::size_t feuille) {
  if (feuilles_.size() < 2) throw ErreurClasseur("A workbook keeps at least one sheet");
  bool visibleReste = false;
  for (std::size_t i = 0; i < feuilles_.size(); ++i) {
    // A missing state means visible; a hidden sheet does not count, as a workbook needs one sheet
    // that can be shown.
    const std::string_view etat = attribut(feuilles_[i].element, "state").value();
    if (i != feuille && (etat.empty() || etat == "visible")) visibleReste = true;
  }
  if (!visibleReste) throw ErreurClasseur("A workbook keeps at least one visible sheet");

  const Feuille& f = feuilles_.at(feuille);
  const std::string nom = nomFeuille(feuille);
  const std::string id = attribut(f.element, "id").value();
  std::string partie;
  // The part name is taken from the relationships because Feuille leaves it empty for a sheet
  // without cells.
  for (const Relation& r : relations(classeur_))
    if (r.id == id) partie = r.partie;
  // Everything still reachable from the package root without passing through the sheet is kept. A
  // drawing used by this sheet alone becomes an orphan, while an image that another sheet also
  // uses stays. This has to be worked out before any relationship is removed.
  const std::set<std::string> gardees = atteignables({std::string()}, partie);
  std::set<std::string> orphelines;
  if (!partie.empty())
    for (const std::string& p : atteignables({partie}, {}))
      if (!gardees.count(p)) orphelines.insert(p);
  // The last check before the first change, so a refusal leaves the workbook intact. Parts about
  // to be deleted and names local to the sheet may mention it, since they go with it.
  if (classeurCiteFeuille(nom, orphelines, static_cast<std::int64_t>(feuille)))
    throw ErreurClasseur("Formulas or names of the workbook refer to sheet \"" + nom + "\"; it is kept");

  // Names local to the sheet go with it; those of later sheets follow their
  // sheet's new position.
  const pugi::xml_node racine = xml(classeur_).document_element();
  pugi::xml_node definedNames = enfant(racine, "definedNames");
  for (pugi::xml_node n = definedNames.first_child(); n;) {
    const pugi::xml_node suivant = n.next_sibling();
    pugi::xml_attribute local = attribut(n, "localSheetId");
    if (nomLocal(n.name()) == "definedName" && local) {
      const long long i = local.as_llong(-1);
      // When sheet 1 is deleted, names with localSheetId 1 are removed, 2 becomes 1 and 0 stays.
      if (i == static_cast<long long>(feuille)) definedNames.remove_child(n);
      else if (i > static_cast<long long>(feuille)) local = i - 1;
    }
    n = suivant;
  }
  if (definedNames && !definedNames.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; }))
    pugi::xml_node(racine).remove_child(definedNames);
  // View tabs are positions as well: when sheet 2 is deleted, 3 becomes 2, and a view that pointed
  // at the deleted sheet falls back to the first one.
  for (pugi::xml_node vue : enfant(racine, "bookViews").children()) {
    for (const char* a : {"activeTab", "firstSheet"}) {
      pugi::xml_attribute onglet = attribut(vue, a);
      if (!onglet) continue;
      const long long i = onglet.as_llong(0);
      if (i > static_cast<long long>(feuille)) onglet = i - 1;
      else if (i == static_cast<long long>(feuille)) onglet = 0;
    }
  }
  for (const Relation& r : relations(classeur_)) {
    if (r.id != id) continue;
    pugi::xml_node(r.noeud).parent().remove_child(r.noeud);
    modifier(relationsDe(classeur_));
  }
  // f refers to an element of feuilles_, so its node has to be removed before the erase on the
  // next line ends that reference.
  pugi::xml_node(f.element).parent().remove_child(f.element);
  feuilles_.erase(feuilles_.begin() + static_cast<std::ptrdiff_t>(feuille));
  for (const std::string& p : orphelines) {
    retirerPartie(p);
    // No relationship leads to a relationship part, so the search above does not find it and it is
    // removed along with its owner.
    const std::string rels = relationsDe(p);
    if (entree(rels)) retirerPartie(rels);
  }
  // Its cells may sit in the calculation chain.
  retirerChaineDeCalcul();
  modifier(classeur_);
}

void ClasseurXlsx::ajouterFeuille(const std::string& nom) {
  verifierNomLibre(nom, feuilles_.size());
  const std::string dossier = dossierDe(classeur_);
  std::string partie;
  // Starts above the number of sheets and goes on until the name is free: with three sheets it
  // tries sheet4.xml, then sheet5.xml if an earlier deletion left a sheet4.xml in use.
  for (std::size_t n = feuilles_.size() + 1;; ++n) {
    partie = dossier + "worksheets/sheet" + std::to_string(n) + ".xml";
    if (!entree(partie)) break;
  }
  const std::vector<Relation> rels = relations(classeur_);
  std::string id;
  // Identifiers must be unique within the workbook's relationship part, which also lists styles
  // and other parts, so the candidate is checked against all of them.
  for (std::size_t n = rels.size() + 1;; ++n) {
    id = "rId" + std::to_string(n);
    if (std::none_of(rels.begin(), rels.end(), [&](const Relation& r) { return r.id == id; })) break;
  }
  // Taking the type of an existing worksheet relationship keeps a strict file strict.
  std::string type = kTypeFeuilleTransitionnel;
  for (const Relation& r : rels)
    if (finitPar(r.type, "/worksheet")) type = r.type;

  const std::string nomRels = relationsDe(classeur_);
  if (!entree(nomRels)) {
    entrees_.push_back({nomRels, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                 "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>",
                        false, 0});
  }
  pugi::xml_node racineRels = xml(nomRels).document_element();
  pugi::xml_node rel = racineRels.append_child((prefixe(racineRels) + "Relationship").c_str());
  rel.append_attribute("Id") = id.c_str();
  rel.append_attribute("Type") = type.c_str();
  // The target is relative to the workbook's folder: "xl/worksheets/sheet4.xml" is written as
  // "worksheets/sheet4.xml".
  rel.append_attribute("Target") = partie.substr(dossier.size()).c_str();
  modifier(nomRels);

  pugi::xml_node types = xml("[Content_Types].xml").document_element();
  // An override is needed because the default for the xml extension, where there is one, does not
  // say that the part is a worksheet.
  pugi::xml_node o = types.append_child((prefixe(types) + "Override").c_str());
  o.append_attribute("PartName") = ("/" + partie).c_str();
  o.append_attribute("ContentType") = kContenuFeuille;
  modifier("[Content_Types].xml");

  pugi::xml_node racine = xml(classeur_).document_element();
  const std::string pxClasseur = prefixe(racine);
  // The workbook's own namespace is read from the declaration of its root's prefix: "x:" is looked
  // up as "xmlns:x", no prefix as "xmlns". The new sheet gets the same namespace, so both parts
  // belong to the same variant of the format.
  const std::string espaceClasseur =
      racine.attribute(pxClasseur.empty() ? "xmlns" : ("xmlns:" + pxClasseur.substr(0, pxClasseur.size() - 1)).c_str()).value();
  const bool strict = espaceClasseur.find("purl.oclc.org") != std::string::npos;
  std::string pxRelations;
  // The prefix for the id attribute is whatever the root binds to the relationships namespace; "r"
  // is customary but not required.
  for (const pugi::xml_attribute a : racine.attributes()) {
    const std::string_view n = a.name();
    if (n.starts_with("xmlns:") && (std::string_view(a.value()) == kRelationsTransitionnelles ||
                                    std::string_view(a.value()) == kRelationsStrictes))
      pxRelations = std::string(n.substr(6)) + ":";
  }
  const char* espaceRelations = strict ? kRelationsStrictes : kRelationsTransitionnelles;
  if (pxRelations.empty()) {
    pxRelations = "r:";
    racine.append_attribute("xmlns:r") = espaceRelations;
  }
  // sheetId is an identifier, not a position, and may have gaps: with 1 and 5 in use the new sheet
  // gets 6.
  long long sheetId = 0;
  for (const Feuille& f : feuilles_) sheetId = std::max(sheetId, attribut(f.element, "sheetId").as_llong(0));
  pugi::xml_node sheets = elementFeuilles();
  pugi::xml_node s = sheets.append_child((prefixe(sheets) + "sheet").c_str());
  s.append_attribute("name") = nom.c_str();
  s.append_attribute("sheetId") = sheetId + 1;
  s.append_attribute((pxRelations + "id").c_str()) = id.c_str();
  modifier(classeur_);

  // These bytes are already complete, so the part is not recorded as modified until a cell is
  // written to it.
  entrees_.push_back({partie,
                      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"" +
                          espaceClasseur + "\" xmlns:r=\"" + espaceRelations + "\"><sheetData/></worksheet>",
                      false, 0});
  xml(partie);
  Feuille f;
  f.element = s;
  f.partie = partie;
  f.cellules = true;
  feuilles_.push_back(std::move(f));
}

std::optional<t_Classeur::NomDefini> ClasseurXlsx::nomDefini(const std::string& nom) const {
  // A const method cannot call xml(), which may add to the cache; the constructor has already
  // parsed the workbook part, so the lookup finds it.
  const auto it = xml_.find(classeur_);
  for (const pugi::xml_node n : enfant(it->second->document_element(), "definedNames").children()) {
    // Only names valid for the whole workbook count; one local to a sheet is skipped even when its
    // text matches.
    if (nomLocal(n.name()) != "definedName" || attribut(n, "localSheetId") ||
        !egauxSansCasse(attribut(n, "name").value(), nom))
      continue;
    NomDefini d;
    const std::string texte = n.text().get();
    d.definition = "=" + texte;
    // For "Data!$B$3:$D$9,Data!$F$1" the first area is "Data!$B$3:$D$9"; cutting after the
    // exclamation mark and before the colon leaves "$B$3", which lireA1 reads as the corner. The
    // definition keeps the full text.
    const std::string zone = texte.substr(0, texte.find(','));  // the first area
    const std::size_t point = zone.rfind('!');
    const std::string cellule = zone.substr(point == std::string::npos ? 0 : point + 1);
    d.coin = lireA1(cellule.substr(0, cellule.find(':')));
    return d;
  }
  return std::nullopt;
}

// Works on a copy of the entries, so the workbook can be edited further and exported again.
std::vector<t_EntreeArchive> ClasseurXlsx::entrees() const {
  std::vector<t_EntreeArchive> liste = entrees_;
  for (t_EntreeArchive& e : liste) {
    if (!modifiees_.count(e.nom)) continue;
    e.octets = ecrireXml(*xml_.at(e.nom));
    verifierXmlEcrit(e.octets, e.nom);
  }
  return liste;
}

// The parts named here, in the two relationship parts and in nouveauClasseurXlsx must agree, or
// the new workbook does not load.
constexpr const char* kNouveauTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "</Types>";

constexpr const char* kNouveauRelsRacine =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/>"
    "</Relationships>";

// The r:id must match the worksheet entry of kNouveauRelsClasseur, since the constructor refuses a
// sheet whose relationship it cannot find.
constexpr const char* kNouveauClasseur =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
    "</workbook>";

constexpr const char* kNouveauRelsClasseur =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/>"
    "</Relationships>";

// The empty sheetData is required: the constructor takes a part without it for something other
// than a worksheet.
constexpr const char* kNouvelleFeuille =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheetData/></worksheet>";

// The smallest usual style sheet. Cells without a style attribute use the first cellXfs entry, and
// spreadsheet programs reserve the first two fills for none and gray125, so both are listed
// although no cell uses them.
constexpr const char* kNouveauxStyles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

}  // namespace

// Throws ErreurClasseur when the entries do not form a workbook with at least one sheet.
std::unique_ptr<t_Classeur> chargerClasseurXlsx(std::vector<t_EntreeArchive> entrees) {
  return std::make_unique<ClasseurXlsx>(std::move(entrees));
}

// A new workbook goes through the same loader as a file, so it meets the same checks and starts in
// the same state, with one empty sheet named Sheet1.
std::unique_ptr<t_Classeur> nouveauClasseurXlsx() {
  std::vector<t_EntreeArchive> entrees = {
      {"[Content_Types].xml", kNouveauTypes, false, 0},
      {"_rels/.rels", kNouveauRelsRacine, false, 0},
      {"xl/workbook.xml", kNouveauClasseur, false, 0},
      {"xl/_rels/workbook.xml.rels", kNouveauRelsClasseur, false, 0},
      {"xl/worksheets/sheet1.xml", kNouvelleFeuille, false, 0},
      {"xl/styles.xml", kNouveauxStyles, false, 0},
  };
  return chargerClasseurXlsx(std::move(entrees));
}
