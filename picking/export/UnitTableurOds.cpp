/*
 * Holds an OpenDocument workbook as its archive entries plus a parsed tree of content.xml, and
 * reads and edits cells and sheets directly in that tree. The format stores runs of equal rows and
 * cells once with a repeat count, so each sheet gets an index of runs by first position, built on
 * first use; a write splits a run until its target stands alone, in tree and index together.
 * Writes go through preparerCellule, which refuses matrix ranges, drops stored formula results and
 * clears the old value before the new one is added. Sheets are renamed or removed only after a
 * search for references to them. entrees() writes the tree out again only when something changed.
 */
#include "picking/export/UnitTableurOds.h"

#include "geometry/text/TextTools.h"
#include "platform/files/XmlText.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

namespace {

using namespace tableur_detail;

constexpr const char* kEspaceTable = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr const char* kEspaceOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr const char* kEspaceTexte = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr const char* kEspaceCalcext = "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0";

// A run of rows (or of cells) that the file stores once.
struct Plage {
  // Zero-based row or column of the run's first position; the run covers debut to debut + nombre -
  // 1.
  std::int64_t debut = 0;
  std::int64_t nombre = 1;
  // A handle into the tree of contenu_, not a copy: an edit through it changes the document.
  pugi::xml_node noeud;
};

// A repeat count beyond any sheet; keeps sums of counts far from overflow.
constexpr std::int64_t kRepetitionMax = std::int64_t{1} << 32;

// An absent or unreadable count gives 1, so a plain row or cell is a run of one. The cap also
// bounds what a file can claim.
std::int64_t repetition(const pugi::xml_node& n, std::string_view local) {
  return std::min(lireRepetition(attribut(n, local)), kRepetitionMax);
}

// Sets (or, for 1, removes) a repeat attribute of that qualified name.
void fixerRepetition(pugi::xml_node n, const std::string& qualifie, std::int64_t nombre) {
  // When the attribute is absent, `a` is a null handle, and removing that does nothing. A count of
  // 1 is written as no attribute at all, which means the same in the format.
  pugi::xml_attribute a = n.attribute(qualifie.c_str());
  if (nombre <= 1) {
    n.remove_attribute(a);
    return;
  }
  if (!a) a = n.append_attribute(qualifie.c_str());
  a = static_cast<long long>(nombre);
}

// The elements of that local name under `parent`, in document order, going
// into the grouping elements; without recursion.
std::vector<pugi::xml_node> elementsGroupes(const pugi::xml_node& parent, std::string_view local,
                                            const std::set<std::string_view>& groupes) {
  // `pile` holds the groups being walked. When the children of one run out, n is null and the walk
  // resumes at the sibling after that group. An element that matches is listed but not entered, so
  // rows of a table nested in a cell do not count as rows of the sheet.
  std::vector<pugi::xml_node> liste;
  std::vector<pugi::xml_node> pile;
  pugi::xml_node n = parent.first_child();
  while (n || !pile.empty()) {
    if (!n) {
      n = pile.back().next_sibling();
      pile.pop_back();
      continue;
    }
    if (n.type() == pugi::node_element) {
      const std::string_view l = nomLocal(n.name());
      if (l == local) {
        liste.push_back(n);
      } else if (groupes.count(l) && n.first_child()) {
        pile.push_back(n);
        n = n.first_child();
        continue;
      }
    }
    n = n.next_sibling();
  }
  return liste;
}

// Most cells that cellules() gives out.
constexpr std::int64_t kCellulesMax = std::int64_t{1} << 22;

const std::set<std::string_view> kGroupesLignes = {"table-rows", "table-header-rows", "table-row-group"};
const std::set<std::string_view> kGroupesColonnes = {"table-columns", "table-header-columns", "table-column-group"};

// Covered cells, hidden under a merged one, still take up columns. Leaving them out would shift
// each cell after them to the left.
bool estCellule(const pugi::xml_node& n) {
  if (n.type() != pugi::node_element) return false;
  const std::string_view l = nomLocal(n.name());
  return l == "table-cell" || l == "covered-table-cell";
}

// Whitespace of a paragraph's text collapses to one blank, and none at its
// start; the spacing elements give blanks, tabs and line breaks.
void ajouterTexteParagraphe(const pugi::xml_node& p, std::string& texte) {
  // Text "  a  b " comes out as "a b ": both leading blanks are dropped, the pair in the middle
  // gives one, and a single trailing blank stays. The flag lives across child elements, so blanks
  // on both sides of a span's border collapse too.
  bool blanc = true;  // a blank just written, or the paragraph's start
  std::vector<pugi::xml_node> pile;
  pugi::xml_node n = p.first_child();
  while (n || !pile.empty()) {
    if (!n) {
      n = pile.back().next_sibling();
      pile.pop_back();
      continue;
    }
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
      for (const char c : std::string_view(n.value())) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
          if (!blanc) texte += ' ';
          blanc = true;
        } else {
          texte += c;
          blanc = false;
        }
      }
    } else if (n.type() == pugi::node_element) {
      const std::string_view l = nomLocal(n.name());
      if (l == "s") {
        // Without a count the element stands for one blank. The clamp keeps a damaged or huge
        // count from filling memory.
        const long long c = std::clamp<long long>(attribut(n, "c").as_llong(1), 1, 65536);
        texte.append(static_cast<std::size_t>(c), ' ');
        // An explicit blank does not count as a collapsible one, so an ordinary blank right after
        // it is kept. ajouterParagraphes relies on the same rule for tabs.
        blanc = false;
      } else if (l == "tab") {
        texte += '\t';
        blanc = false;
      } else if (l == "line-break") {
        texte += '\n';
        // Notes, annotations and ruby readings are passed over whole, so their text does not mix
        // into the cell's. Other elements, such as spans and links, are entered for the text
        // inside them.
        blanc = false;
      } else if (l != "note" && l != "annotation" && l != "ruby-text" && n.first_child()) {
        pile.push_back(n);
        n = n.first_child();
        continue;
      }
    }
    n = n.next_sibling();
  }
}

// The tree in contenu_ owns the nodes; feuilles_ and its indexes hold only handles into it. Code
// that inserts, splits or removes rows or cells must therefore update the index in the same step,
// or later reads and writes land on the wrong node.
class ClasseurOds final : public t_Classeur {
 public:
  explicit ClasseurOds(std::vector<t_EntreeArchive> entrees);

  t_FormatClasseur format() const override { return t_FormatClasseur::Ods; }
  std::size_t nombreFeuilles() const override { return feuilles_.size(); }
  std::string nomFeuille(std::size_t feuille) const override {
    return feuilles_.at(feuille).table.attribute((table_ + "name").c_str()).value();
  }
  bool feuilleDeCellules(std::size_t) const override { return true; }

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
  using Plages = std::map<std::int64_t, Plage>;  // runs by their first position
  // State of one sheet, filled on demand. `lignes` means something only once `indexee` is set, and
  // a row has an entry in `cellules` only after cellulesDe has been asked for it.
  struct Feuille {
    pugi::xml_node table;
    Plages lignes;
    bool indexee = false;
    // The runs of cells of the rows looked at, by row element. Both indexes
    // follow every split and insertion, so writing a cell never scans the
    // sheet or the row again.
    std::unordered_map<pugi::xml_node_struct*, Plages> cellules;
    // Until this is set, the two fields after it hold no information; couvrirColonnes fills them
    // on its first call and keeps them in step with the columns it adds.
    bool colonnesConnues = false;
    std::int64_t colonnesDeclarees = 0;
    pugi::xml_node derniereColonne;
    bool resultatsRetires = false;  // cached results of its formulas dropped
    // The ranges of its matrix formulas over several cells, found once:
    // writes are refused inside them, so they never change.
    std::optional<std::vector<t_PlageCellules>> matrices;
  };

  static Feuille nouvelleFeuille(const pugi::xml_node& table) {
    Feuille f;
    f.table = table;
    return f;
  }
  std::string prefixeDe(const char* espace) const;
  std::string prefixeLibre(const std::string& voulu) const;
  Feuille& feuille(std::size_t i);
  void indexer(Feuille& f);
  static std::vector<Plage> plagesCellules(const pugi::xml_node& ligne);
  Plages& cellulesDe(Feuille& f, const pugi::xml_node& ligne);
  void retirerResultats(Feuille& f);
  pugi::xml_node celluleExistante(Feuille& f, t_PositionCellule p);
  const std::vector<t_PlageCellules>& matricesDe(Feuille& f);
  bool dansUneMatrice(Feuille& f, t_PositionCellule p);
  pugi::xml_node celluleAEcrire(Feuille& f, t_PositionCellule p);
  void couvrirColonnes(Feuille& f, std::int64_t nombre);
  pugi::xml_node preparerCellule(std::size_t i, t_PositionCellule p);
  void ajouterParagraphes(pugi::xml_node cellule, std::string_view texte);
  t_CelluleLue lireCellule(const pugi::xml_node& c) const;
  bool classeurCiteFeuille(const std::string& nom, const pugi::xml_node& tableIgnoree) const;

  std::vector<t_EntreeArchive> entrees_;
  std::unique_ptr<pugi::xml_document> contenu_;
  pugi::xml_node classeur_;  // office:spreadsheet
  // Prefixes with their colon, as the root binds them. The first two are required; texte_ may stay
  // empty until a paragraph is written, and an empty calcext_ means that its attributes are left
  // out.
  std::string table_, office_, texte_, calcext_;
  std::set<std::string> prefixesDeclares_;  // anywhere in content.xml
  // Set by each operation that edits the tree. While it is false, entrees() hands content.xml back
  // as it was read, without serialising it.
  bool modifie_ = false;
  std::vector<Feuille> feuilles_;
};

// The steps depend on each other: the prefixes are looked up on the parsed root, the conflict
// check needs the prefixes, and the sheets are listed last. A failure throws from the constructor,
// so no half-loaded workbook exists.
ClasseurOds::ClasseurOds(std::vector<t_EntreeArchive> entrees) : entrees_(std::move(entrees)) {
  const auto e = std::find_if(entrees_.begin(), entrees_.end(), [](const t_EntreeArchive& x) { return x.nom == "content.xml"; });
  if (e == entrees_.end()) throw ErreurClasseur("missing part \"content.xml\"");
  contenu_ = lireXml(e->octets, "content.xml");
  const pugi::xml_node racine = contenu_->document_element();
  table_ = prefixeDe(kEspaceTable);
  office_ = prefixeDe(kEspaceOffice);
  texte_ = prefixeDe(kEspaceTexte);
  calcext_ = prefixeDe(kEspaceCalcext);
  if (nomLocal(racine.name()) != "document-content" || table_.empty() || office_.empty())
    throw ErreurClasseur("part \"content.xml\" is not an OpenDocument content part");
  // Elements are made with the prefixes the root binds; an element below
  // that binds one of them to another namespace would change what they
  // mean there.
  struct Declarations : pugi::xml_tree_walker {
    // `prefixes` collects the prefixes declared below the root, for prefixeLibre. `racine` holds
    // just those that this class builds names with, and `conflit` keeps the first one found bound
    // to another namespace.
    std::set<std::string>* prefixes;
    std::map<std::string, std::string> racine;
    std::string conflit;
    bool for_each(pugi::xml_node& n) override {
      for (const pugi::xml_attribute a : n.attributes()) {
        const std::string_view nom = a.name();
        if (!nom.starts_with("xmlns:")) continue;
        const std::string prefixe(nom.substr(6));
        prefixes->insert(prefixe);
        const auto it = racine.find(prefixe);
        if (it != racine.end() && it->second != a.value() && conflit.empty()) conflit = prefixe;
      }
      return true;
    }
  } declarations;
  declarations.prefixes = &prefixesDeclares_;
  for (const pugi::xml_attribute a : racine.attributes()) {
    const std::string_view nom = a.name();
    if (!nom.starts_with("xmlns:")) continue;
    prefixesDeclares_.insert(std::string(nom.substr(6)));
    const std::string prefixe = std::string(nom.substr(6)) + ":";
    // A namespace that the root does not bind has "" here and matches nothing, since the compared
    // prefix ends in a colon.
    if (prefixe == table_ || prefixe == office_ || prefixe == texte_ || prefixe == calcext_)
      declarations.racine[std::string(nom.substr(6))] = a.value();
  }
  // The walk visits the nodes below the root but not the root itself, which is why the loop above
  // records the root's own declarations first. An element that repeats a binding with the same
  // namespace is accepted.
  pugi::xml_node(racine).traverse(declarations);
  if (!declarations.conflit.empty())
    throw ErreurClasseur("part \"content.xml\" binds the prefix \"" + declarations.conflit +
                         "\" to two namespaces, which this program cannot edit safely");
  classeur_ = enfant(enfant(racine, "body"), "spreadsheet");
  if (!classeur_) throw ErreurClasseur("the document is not a spreadsheet");
  // Sheets are the direct table children of the spreadsheet element, in document order, which is
  // the order of the sheet numbers. Tables nested deeper are not sheets.
  for (const pugi::xml_node t : classeur_.children())
    if (t.type() == pugi::node_element && nomLocal(t.name()) == "table") feuilles_.push_back(nouvelleFeuille(t));
  if (feuilles_.empty()) throw ErreurClasseur("the spreadsheet has no sheet");
}

// The prefix with its colon declared on the root for that namespace; ""
// when none is.
std::string ClasseurOds::prefixeDe(const char* espace) const {
  // Matches on the namespace, since a file may choose other prefixes than the usual ones. A
  // default namespace (plain xmlns) does not count: the result would have no prefix to build names
  // with.
  for (const pugi::xml_attribute a : contenu_->document_element().attributes()) {
    const std::string_view n = a.name();
    if (n.starts_with("xmlns:") && std::string_view(a.value()) == espace) return std::string(n.substr(6)) + ":";
  }
  return {};
}

// "text", else "text1", "text2"...: a prefix that nothing in the part binds.
std::string ClasseurOds::prefixeLibre(const std::string& voulu) const {
  // With "text" and "text1" both taken, the loop stops at "text2". Prefixes declared below the
  // root count as well, so the new binding on the root is not hidden by one further down.
  std::string prefixe = voulu;
  for (int n = 1; prefixesDeclares_.count(prefixe); ++n) prefixe = voulu + std::to_string(n);
  return prefixe;
}

// Throws std::out_of_range for a sheet number that does not exist. The reference lasts only until
// a sheet is added or removed, as both change the vector.
ClasseurOds::Feuille& ClasseurOds::feuille(std::size_t i) { return feuilles_.at(i); }

// Gives each row element its first position by adding up the repeat counts. A row repeated 3 times
// followed by a plain row gives keys 0 and 3, and the next row would start at 4. The runs thus
// join without gaps, which plageDe and finDe depend on. It runs once per sheet; celluleAEcrire
// keeps the result current.
void ClasseurOds::indexer(Feuille& f) {
  if (f.indexee) return;
  f.lignes.clear();
  f.cellules.clear();
  std::int64_t debut = 0;
  for (const pugi::xml_node row : elementsGroupes(f.table, "table-row", kGroupesLignes)) {
    const std::int64_t n = repetition(row, "number-rows-repeated");
    f.lignes.emplace(debut, Plage{debut, n, row});
    debut += n;
  }
  f.indexee = true;
}

// Keyed by the node's identity, so the entry stays right when the row is split off from its run:
// isoler leaves the original node at the written position, and the copies have identities of their
// own and are indexed when first asked for. The reference survives later insertions into the
// unordered_map.
ClasseurOds::Plages& ClasseurOds::cellulesDe(Feuille& f, const pugi::xml_node& ligne) {
  const auto [it, nouveau] = f.cellules.try_emplace(ligne.internal_object());
  if (nouveau)
    for (const Plage& q : plagesCellules(ligne)) it->second.emplace(q.debut, q);
  return it->second;
}

// Reads the runs straight from the tree without storing them. Scans over a whole sheet use this
// form, so they do not fill the index with rows that may not be written to.
std::vector<Plage> ClasseurOds::plagesCellules(const pugi::xml_node& ligne) {
  std::vector<Plage> plages;
  std::int64_t debut = 0;
  for (const pugi::xml_node c : ligne.children()) {
    if (!estCellule(c)) continue;
    const std::int64_t n = repetition(c, "number-columns-repeated");
    plages.push_back(Plage{debut, n, c});
    debut += n;
  }
  return plages;
}

// The run holding position p, or nullopt.
std::optional<Plage> plageDe(const std::map<std::int64_t, Plage>& plages, std::int64_t p) {
  // upper_bound finds the first run that starts after p, so the one before it is the only
  // candidate. With runs 0 to 2 and 3 to 3, position 2 steps back from key 3 to key 0 and is
  // inside; position 4 steps back to key 3, and 4 >= 3 + 1 gives nullopt. The result is a copy, so
  // it outlives the entry that isoler erases.
  auto it = plages.upper_bound(p);
  if (it == plages.begin()) return std::nullopt;
  --it;
  if (p >= it->second.debut + it->second.nombre) return std::nullopt;
  return it->second;
}

// The position after the last run.
std::int64_t finDe(const std::map<std::int64_t, Plage>& plages) {
  // The runs start at 0 and have no gaps, so the end of the last one is also the number of
  // positions stored.
  return plages.empty() ? 0 : plages.rbegin()->second.debut + plages.rbegin()->second.nombre;
}

// Gives a null node for a position past the stored rows or cells, and does not extend the sheet.
// For a repeated cell the node is the shared one, so it may be read but not edited; writing goes
// through celluleAEcrire.
pugi::xml_node ClasseurOds::celluleExistante(Feuille& f, t_PositionCellule p) {
  indexer(f);
  const std::optional<Plage> ligne = plageDe(f.lignes, p.ligne);
  if (!ligne) return {};
  const std::optional<Plage> cellule = plageDe(cellulesDe(f, ligne->noeud), p.colonne);
  return cellule ? cellule->noeud : pugi::xml_node();
}

// Splits the run so that position p stands alone, in the file and in the
// index; returns its node.
pugi::xml_node isoler(std::map<std::int64_t, Plage>& plages, const Plage plage, std::int64_t p,
                      const std::string& attributRepetition) {
  pugi::xml_node n = plage.noeud;
  pugi::xml_node parent = n.parent();
  // For a run at 10 of 5 positions and p = 12, avant is 12 - 10 = 2 and apres is 10 + 5 - 1 - 12 =
  // 2. The result is a copy for 10 and 11, the node itself at 12, and a copy for 13 and 14.
  const std::int64_t avant = p - plage.debut;
  const std::int64_t apres = plage.debut + plage.nombre - 1 - p;
  // The old entry must go first: a new one often has the same key, and emplace leaves an existing
  // key as it is.
  plages.erase(plage.debut);
  if (avant > 0) {
    // The copy is deep: for a row it carries its cells, for a cell its style and content, so the
    // positions around p keep what they showed. It also takes over the old repeat count, which the
    // next line replaces.
    pugi::xml_node copie = parent.insert_copy_before(n, n);
    fixerRepetition(copie, attributRepetition, avant);
    plages.emplace(plage.debut, Plage{plage.debut, avant, copie});
  }
  if (apres > 0) {
    pugi::xml_node copie = parent.insert_copy_after(n, n);
    fixerRepetition(copie, attributRepetition, apres);
    plages.emplace(p + 1, Plage{p + 1, apres, copie});
  }
  // The original node, not a copy, ends up at p. For a row this keeps the entry that cellulesDe
  // holds for it valid.
  fixerRepetition(n, attributRepetition, 1);
  plages.emplace(p, Plage{p, 1, n});
  return n;
}

// Finds or makes the row, then does the same for the cell in it. Both end as runs of one, so that
// what is written appears at p alone.
pugi::xml_node ClasseurOds::celluleAEcrire(Feuille& f, t_PositionCellule p) {
  indexer(f);
  const std::string ligneQ = table_ + "table-row";
  const std::string celluleQ = table_ + "table-cell";
  const std::string repLignes = table_ + "number-rows-repeated";
  const std::string repColonnes = table_ + "number-columns-repeated";

  pugi::xml_node row;
  if (const std::optional<Plage> plage = plageDe(f.lignes, p.ligne)) {
    // A repeated row is split before any of its cells is touched; otherwise the write would show
    // in all the rows of the run.
    row = isoler(f.lignes, *plage, p.ligne, repLignes);
  } else {
    const std::int64_t total = finDe(f.lignes);
    pugi::xml_node apres;
    pugi::xml_node parent = f.table;
    if (!f.lignes.empty()) {
      // After the last row, outside any header or group it sits in.
      apres = f.lignes.rbegin()->second.noeud;
      while (apres.parent() != f.table) apres = apres.parent();
    } else {
      // A sheet without rows: the new one goes after the last column element or group, as columns
      // come before rows in a table. With no columns either, `apres` stays null and the row
      // becomes the first child.
      for (const pugi::xml_node n : f.table.children())
        if (n.type() == pugi::node_element && (kGroupesColonnes.count(nomLocal(n.name())) ||
                                               nomLocal(n.name()) == "table-column"))
          apres = n;
    }
    // Moves `apres` on to the node just made, so a filler and the row after it come out in that
    // order.
    auto inserer = [&]() {
      pugi::xml_node n = apres ? parent.insert_child_after(ligneQ.c_str(), apres) : parent.prepend_child(ligneQ.c_str());
      apres = n;
      return n;
    };
    // Rows between the stored end and the target become one empty repeated row. With 3 rows stored
    // and p.ligne = 7, the filler starts at 3 and repeats 7 - 3 = 4 times, for rows 3 to 6. It
    // gets a cell because the format wants at least one in a row.
    if (p.ligne > total) {
      pugi::xml_node vide = inserer();
      fixerRepetition(vide, repLignes, p.ligne - total);
      vide.append_child(celluleQ.c_str());
      f.lignes.emplace(total, Plage{total, p.ligne - total, vide});
    }
    row = inserer();
    f.lignes.emplace(p.ligne, Plage{p.ligne, 1, row});
  }

  // A row just made has no cells yet, so its index starts empty and the code below adds the filler
  // and the cell. Both must be entered in the index too, or the next write to this row would add
  // them again.
  Plages& cellules = cellulesDe(f, row);
  pugi::xml_node c;
  if (const std::optional<Plage> plage = plageDe(cellules, p.colonne)) {
    c = isoler(cellules, *plage, p.colonne, repColonnes);
  } else {
    const std::int64_t total = finDe(cellules);
    pugi::xml_node apres = cellules.empty() ? pugi::xml_node() : cellules.rbegin()->second.noeud;
    auto inserer = [&]() {
      pugi::xml_node n = apres ? row.insert_child_after(celluleQ.c_str(), apres) : row.append_child(celluleQ.c_str());
      apres = n;
      return n;
    };
    // The same filling for columns: with 2 cells stored and p.colonne = 5, one empty cell repeated
    // 3 times covers columns 2 to 4. If p.colonne equals the total, no filler is needed.
    if (p.colonne > total) {
      pugi::xml_node vide = inserer();
      fixerRepetition(vide, repColonnes, p.colonne - total);
      cellules.emplace(total, Plage{total, p.colonne - total, vide});
    }
    c = inserer();
    cellules.emplace(p.colonne, Plage{p.colonne, 1, c});
  }
  // The position is zero-based, so writing column 5 needs 6 declared columns.
  couvrirColonnes(f, p.colonne + 1);
  return c;
}

// Declares columns up to `nombre` when the sheet declares fewer.
void ClasseurOds::couvrirColonnes(Feuille& f, std::int64_t nombre) {
  // Counted once per sheet; after that the total and the last element are updated here, so
  // repeated writes do not walk the columns again.
  if (!f.colonnesConnues) {
    const std::vector<pugi::xml_node> colonnes = elementsGroupes(f.table, "table-column", kGroupesColonnes);
    for (const pugi::xml_node c : colonnes) f.colonnesDeclarees += repetition(c, "number-columns-repeated");
    if (!colonnes.empty()) f.derniereColonne = colonnes.back();
    f.colonnesConnues = true;
  }
  // A sheet that declares no column at all is left that way. Otherwise, with 3 declared and 6
  // needed, one more element repeated 3 times goes right after the last one, inside the same group
  // if it sits in one.
  if (!f.derniereColonne || f.colonnesDeclarees >= nombre) return;
  pugi::xml_node n = f.derniereColonne.parent().insert_child_after((table_ + "table-column").c_str(), f.derniereColonne);
  fixerRepetition(n, table_ + "number-columns-repeated", nombre - f.colonnesDeclarees);
  f.derniereColonne = n;
  f.colonnesDeclarees = nombre;
}

// Formulas of the sheet lose their stored results, so that they show
// values computed with what was written (the format has no flag asking for
// a calculation on opening; a formula without a result is computed).
void ClasseurOds::retirerResultats(Feuille& f) {
  // Once per sheet is enough: writing a cell removes its formula and adds none, so no stored
  // result can come back.
  if (f.resultatsRetires) return;
  f.resultatsRetires = true;
  static const std::set<std::string_view> kResultats = {"value-type",    "value",        "date-value", "time-value",
                                                       "boolean-value", "string-value", "currency"};
  struct Formules : pugi::xml_tree_walker {
    bool for_each(pugi::xml_node& n) override {
      if (!estCellule(n) || !attribut(n, "formula")) return true;
      for (pugi::xml_attribute a = n.first_attribute(); a;) {
        // The next attribute is fetched before the removal, since a removed one can no longer lead
        // on to it. The loop over the children below does the same.
        const pugi::xml_attribute suivant = a.next_attribute();
        if (kResultats.count(nomLocal(a.name()))) n.remove_attribute(a);
        a = suivant;
      }
      for (pugi::xml_node t = n.first_child(); t;) {
        const pugi::xml_node suivant = t.next_sibling();
        // Only the paragraphs that show the result go; an annotation or a drawing in the cell
        // stays.
        if (t.type() == pugi::node_element && nomLocal(t.name()) == "p") n.remove_child(t);
        t = suivant;
      }
      return true;
    }
  } formules;
  f.table.traverse(formules);
}

// The matrix check comes before any edit, so a refused write leaves the tree as it was. The
// returned cell stands alone, has no value, formula or text, and keeps its style; the caller adds
// the new type and content.
pugi::xml_node ClasseurOds::preparerCellule(std::size_t i, t_PositionCellule p) {
  if (dansUneMatrice(feuille(i), p))
    throw ErreurClasseur("cell " + ColumnName(p.colonne + 1) + entierVersChaine(p.ligne + 1) +
                         " holds a formula that other cells share");
  retirerResultats(feuille(i));
  pugi::xml_node c = celluleAEcrire(feuille(i), p);
  // Names are compared without their prefix, so the office attributes and their calcext doubles
  // both go. The style attribute is not in the list and therefore stays.
  static const std::set<std::string_view> kValeurs = {"value-type", "value",        "date-value", "time-value",
                                                      "boolean-value", "string-value", "currency",   "formula"};
  for (pugi::xml_attribute a = c.first_attribute(); a;) {
    const pugi::xml_attribute suivant = a.next_attribute();
    if (kValeurs.count(nomLocal(a.name()))) c.remove_attribute(a);
    a = suivant;
  }
  // Only the cell's text content is removed, so an annotation or a drawing attached to it survives
  // the write.
  static const std::set<std::string_view> kTextes = {"p", "h", "list", "soft-page-break"};
  for (pugi::xml_node n = c.first_child(); n;) {
    const pugi::xml_node suivant = n.next_sibling();
    if (n.type() == pugi::node_element && kTextes.count(nomLocal(n.name()))) c.remove_child(n);
    n = suivant;
  }
  modifie_ = true;
  return c;
}

// One paragraph per line of a text as texteOds gives it; blanks that the
// format would collapse (at the start, or after another blank) and tabs go
// as their elements.
void ClasseurOds::ajouterParagraphes(pugi::xml_node cellule, std::string_view texte) {
  if (texte_.empty()) {
    // The file may bind "text" to something else: another prefix then.
    const std::string prefixe = prefixeLibre("text");
    // Bound on the root, so it holds for the whole part. Recording the prefix and setting texte_
    // makes this happen once; later paragraphs reuse it.
    contenu_->document_element().append_attribute(("xmlns:" + prefixe).c_str()) = kEspaceTexte;
    prefixesDeclares_.insert(prefixe);
    texte_ = prefixe + ":";
  }
  std::vector<std::string_view> lignes;
  std::size_t debut = 0;
  // The last piece is added even when it is empty: "a\n" gives two paragraphs, "a" and an empty
  // one, and an empty text gives one empty paragraph. lireCellule puts the breaks back between
  // paragraphs.
  for (;;) {
    const std::size_t fin = texte.find('\n', debut);
    lignes.push_back(texte.substr(debut, fin == std::string_view::npos ? std::string_view::npos : fin - debut));
    if (fin == std::string_view::npos) break;
    debut = fin + 1;
  }
  for (const std::string_view l : lignes) {
    pugi::xml_node p = cellule.append_child((texte_ + "p").c_str());
    std::string courant;
    // Writes out the characters gathered so far. It must run before an element is appended, or the
    // text would land after the blank or tab that follows it.
    auto vider = [&]() {
      if (!courant.empty()) p.append_child(pugi::node_pcdata).set_value(courant.c_str());
      courant.clear();
    };
    for (std::size_t i = 0; i < l.size(); ++i) {
      const char ch = l[i];
      // In "a  b" the first blank follows a letter and stays a character, and the second becomes
      // an element without a count. In "  b" the run starts the line, so one element with a count
      // of 2 stands for both. A blank after a tab needs no element, since the reader keeps it.
      if (ch == ' ' && (i == 0 || l[i - 1] == ' ')) {
        std::size_t n = 0;
        while (i < l.size() && l[i] == ' ') {
          ++n;
          ++i;
        }
        // The inner loop stops one past the last blank, and the for loop steps forward again, so
        // without this the next character would be lost.
        --i;
        vider();
        pugi::xml_node s = p.append_child((texte_ + "s").c_str());
        if (n > 1) s.append_attribute((texte_ + "c").c_str()) = static_cast<unsigned long long>(n);
      } else if (ch == '\t') {
        vider();
        p.append_child((texte_ + "tab").c_str());
      } else {
        courant += ch;
      }
    }
    vider();
  }
}

void ClasseurOds::ecrireTexte(std::size_t i, t_PositionCellule p, std::string_view texte) {
  pugi::xml_node c = preparerCellule(i, p);
  // Can be appended without looking for an existing one, because preparerCellule has removed the
  // old type attributes. The same holds for the attributes that ecrireNombre adds.
  c.append_attribute((office_ + "value-type").c_str()) = "string";
  if (!calcext_.empty()) c.append_attribute((calcext_ + "value-type").c_str()) = "string";
  // Strict readers refuse a byte that is not UTF-8, U+FFFE and U+FFFF as
  // they stand, and the format has no form for most control characters:
  // the cell holds the text as texteOds gives it, the form titles are
  // matched in.
  ajouterParagraphes(c, texteOds(texte));
}

void ClasseurOds::ecrireNombre(std::size_t i, t_PositionCellule p, double valeur) {
  pugi::xml_node c = preparerCellule(i, p);
  // The same text serves as the stored value and as the shown paragraph, so a program that reads
  // either gets the same number.
  const std::string texte = formaterReelGeneral(valeur);
  c.append_attribute((office_ + "value-type").c_str()) = "float";
  c.append_attribute((office_ + "value").c_str()) = texte.c_str();
  if (!calcext_.empty()) c.append_attribute((calcext_ + "value-type").c_str()) = "float";
  ajouterParagraphes(c, utf8Valide(texte));
}

// The paragraphs are gathered first because shown text takes precedence over the value attributes
// for `texte`. The type attribute then decides the genre, and the attribute values fill in the
// text only when there is no paragraph.
t_CelluleLue ClasseurOds::lireCellule(const pugi::xml_node& c) const {
  using Genre = t_CelluleLue::Genre;
  t_CelluleLue lue;
  lue.formule = static_cast<bool>(attribut(c, "formula"));
  bool paragraphe = false;
  for (const pugi::xml_node n : c.children()) {
    if (n.type() != pugi::node_element) continue;
    const std::string_view l = nomLocal(n.name());
    if (l != "p" && l != "h") continue;
    // Put between paragraphs only, so a cell with a single one gets no trailing line break.
    if (paragraphe) lue.texte += '\n';
    ajouterTexteParagraphe(n, lue.texte);
    paragraphe = true;
  }
  lue.texteDuFichier = paragraphe;
  const std::string_view type = c.attribute((office_ + "value-type").c_str()).value();
  if (type == "float" || type == "percentage" || type == "currency") {
    // A number that does not read falls through to the end of the method, where its non-empty type
    // makes the cell Texte instead of Nombre.
    if (const std::optional<double> x = lireNombreXml(c.attribute((office_ + "value").c_str()).value())) {
      lue.genre = Genre::Nombre;
      lue.nombre = *x;
      if (!paragraphe) lue.texte = formaterReelGeneral(*x);
      return lue;
    }
  } else if (type == "boolean") {
    const std::string_view v = c.attribute((office_ + "boolean-value").c_str()).value();
    lue.genre = Genre::Booleen;
    lue.nombre = v == "true" ? 1 : 0;
    if (!paragraphe) lue.texte = lue.nombre != 0 ? "TRUE" : "FALSE";
    return lue;
  } else if (type == "string" && !paragraphe) {
    lue.texte = c.attribute((office_ + "string-value").c_str()).value();
  } else if (type == "date" && !paragraphe) {
    lue.texte = c.attribute((office_ + "date-value").c_str()).value();
  } else if (type == "time" && !paragraphe) {
    lue.texte = c.attribute((office_ + "time-value").c_str()).value();
  }
  // A cell typed as a string with no content is Texte with an empty text, and one with text but no
  // type is Texte too. A formula without a stored result has neither, so it is Vide with `formule`
  // set.
  lue.genre = (!type.empty() || !lue.texte.empty()) ? Genre::Texte : Genre::Vide;
  return lue;
}

// A position that the file does not store reads as an empty cell. The matrix test is made even
// then, because a matrix formula may cover cells that hold nothing themselves.
t_CelluleLue ClasseurOds::lire(std::size_t i, t_PositionCellule p) {
  Feuille& f = feuille(i);
  const pugi::xml_node c = celluleExistante(f, p);
  t_CelluleLue lue = c ? lireCellule(c) : t_CelluleLue{};
  lue.formule = lue.formule || dansUneMatrice(f, p);
  return lue;
}

// Only the first cell of a matrix formula holds it; the others keep at most
// its results, and nothing at all when the file stores none.
const std::vector<t_PlageCellules>& ClasseurOds::matricesDe(Feuille& f) {
  // The optional tells "not looked for yet" from "none found", which is an empty list.
  // preparerCellule asks for the ranges before it edits anything, so they are taken from the sheet
  // with its formulas in place.
  if (f.matrices) return *f.matrices;
  f.matrices.emplace();
  indexer(f);
  for (const auto& [debut, ligne] : f.lignes) {
    // The runs come in ascending order, so the first one past the limit ends the scan.
    if (ligne.debut >= kLignesMax) break;
    for (const Plage& cellule : plagesCellules(ligne.noeud)) {
      if (cellule.debut >= kColonnesMax) break;
      if (!attribut(cellule.noeud, "formula")) continue;
      const std::int64_t colonnes = repetition(cellule.noeud, "number-matrix-columns-spanned");
      const std::int64_t lignes = repetition(cellule.noeud, "number-matrix-rows-spanned");
      // A missing span reads as 1. A formula over its own cell alone is not shared with others, so
      // it may be overwritten like an ordinary one.
      if (colonnes == 1 && lignes == 1) continue;
      // Keeps a corner inside the sheet, which also makes the narrowing to 32 bits harmless. A
      // formula at column 2 spanning 3 columns covers 2 to 4; one that spans past the last column
      // ends at 16383.
      const auto borne = [](std::int64_t x, std::int64_t max) { return static_cast<std::int32_t>(std::min(x, max - 1)); };
      f.matrices->push_back({{borne(cellule.debut, kColonnesMax), borne(ligne.debut, kLignesMax)},
                             {borne(cellule.debut + colonnes - 1, kColonnesMax), borne(ligne.debut + lignes - 1, kLignesMax)}});
    }
  }
  return *f.matrices;
}

bool ClasseurOds::dansUneMatrice(Feuille& f, t_PositionCellule p) { return dansUnePlage(matricesDe(f), p); }

std::vector<std::pair<t_PositionCellule, t_CelluleLue>> ClasseurOds::cellules(std::size_t i) {
  Feuille& f = feuille(i);
  indexer(f);
  std::vector<std::pair<t_PositionCellule, t_CelluleLue>> liste;
  for (const auto& [debut, ligne] : f.lignes) {
    if (ligne.debut >= kLignesMax) break;
    for (const Plage& cellule : plagesCellules(ligne.noeud)) {
      if (cellule.debut >= kColonnesMax) break;
      const t_CelluleLue lue = lireCellule(cellule.noeud);
      // Formulas without a stored result are left out here too, as their genre is Vide.
      if (lue.genre == t_CelluleLue::Genre::Vide) continue;
      // Checked before the run is expanded, so a small file cannot ask for a huge list. A value
      // repeated over 1048576 rows and 4 columns makes 4194304 cells, exactly the limit, and
      // passes while the list is empty; a fifth column is refused. Capping both counts first keeps
      // the product at 2^34 at most.
      if (std::min<std::int64_t>(ligne.nombre, kLignesMax) * std::min<std::int64_t>(cellule.nombre, kColonnesMax) >
          kCellulesMax - static_cast<std::int64_t>(liste.size()))
        throw ErreurClasseur("sheet \"" + nomFeuille(i) + "\" repeats a value over too many cells");
      // A repeated value is there at every position it covers.
      for (std::int64_t r = ligne.debut; r < std::min<std::int64_t>(ligne.debut + ligne.nombre, kLignesMax); ++r)
        for (std::int64_t k = cellule.debut; k < std::min<std::int64_t>(cellule.debut + cellule.nombre, kColonnesMax); ++k) {
          const t_PositionCellule q{static_cast<std::int32_t>(k), static_cast<std::int32_t>(r)};
          liste.emplace_back(q, lue);
          // Decided for each position, because a repeated cell may lie partly inside a matrix
          // range and partly outside it.
          liste.back().second.formule = lue.formule || dansUneMatrice(f, q);
        }
    }
  }
  return liste;
}

std::optional<std::int32_t> ClasseurOds::derniereLigneOccupee(std::size_t i) {
  Feuille& f = feuille(i);
  indexer(f);
  // Cells of a matrix formula count as occupied even when the file stores nothing for them, so its
  // last row is the least that the answer can be.
  const std::optional<std::int32_t> matrices = derniereLigneDesPlages(matricesDe(f));
  for (auto it = f.lignes.rbegin(); it != f.lignes.rend(); ++it) {
    const Plage& ligne = it->second;
    // The walk goes from the last run up, so runs past the limit come first and are skipped, not
    // taken as the end.
    if (ligne.debut >= kLignesMax) continue;
    // A run of rows stored once holds the same cells in each of its rows.
    const auto derniere = static_cast<std::int32_t>(std::min<std::int64_t>(ligne.debut + ligne.nombre, kLignesMax) - 1);
    // The last rows of the runs only get smaller from here on. Once one is not below the matrix
    // ranges, no remaining run can give a later row. For a run at 20 of 3 rows, `derniere` is 22.
    if (matrices && derniere <= *matrices) break;
    for (const Plage& cellule : plagesCellules(ligne.noeud)) {
      if (cellule.debut >= kColonnesMax) break;
      if (celluleOccupee(lireCellule(cellule.noeud))) return derniere;
    }
  }
  return matrices;
}

// Whether a formula, a name or a chart of the document refers to the sheet;
// the table `tableIgnoree` and the objects drawn in it are not read.
bool ClasseurOds::classeurCiteFeuille(const std::string& nom, const pugi::xml_node& tableIgnoree) const {
  std::set<std::string> objetsIgnores;
  if (tableIgnoree) {
    struct Liens : pugi::xml_tree_walker {
      std::set<std::string>* cibles;
      bool for_each(pugi::xml_node& n) override {
        // A link to "./Object 1" becomes "Object 1/", the start of the names of that object's
        // entries, such as "Object 1/content.xml". A target with a colon points outside the
        // archive and is left out.
        std::string cible = attribut(n, "href").value();
        if (cible.starts_with("./")) cible.erase(0, 2);
        if (!cible.empty() && cible.find(':') == std::string::npos) cibles->insert(cible + "/");
        return true;
      }
    } liens;
    liens.cibles = &objetsIgnores;
    pugi::xml_node(tableIgnoree).traverse(liens);
  }
  // Formulas and ranges live in attributes; paragraph texts are what cells
  // show, never references.
  const auto ignorer = [&](const pugi::xml_node& n) {
    return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata || (tableIgnoree && n == tableIgnoree);
  };
  // content.xml is searched in the live tree, because its entry in entrees_ still has the bytes
  // first read; the loop below skips it for that reason.
  if (citeFeuille(*contenu_, nom, '.', ignorer)) return true;
  for (const t_EntreeArchive& e : entrees_) {
    if (!e.nom.ends_with(".xml") || e.nom == "content.xml" || e.nom.starts_with("META-INF/")) continue;
    if (std::any_of(objetsIgnores.begin(), objetsIgnores.end(), [&](const std::string& o) { return e.nom.starts_with(o); }))
      continue;
    // An entry that does not parse throws ErreurClasseur from here, so the rename or removal that
    // asked does not go ahead.
    const std::unique_ptr<pugi::xml_document> doc = lireXml(e.octets, e.nom);
    if (citeFeuille(*doc, nom, '.', [](const pugi::xml_node& n) {
          return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
        }))
      return true;
  }
  return false;
}

// `sauf` is the sheet being renamed, which may keep its own name or change only its case, such as
// "data" to "Data". For a new sheet the caller passes the number of sheets, which matches none.
void verifierNomLibre(const t_Classeur& c, const std::string& nom, std::size_t sauf) {
  verifierNomFeuille(nom);
  for (std::size_t i = 0; i < c.nombreFeuilles(); ++i)
    if (i != sauf && egauxSansCasse(c.nomFeuille(i), nom))
      throw ErreurClasseur("A sheet named \"" + nom + "\" exists already");
}

void ClasseurOds::renommerFeuille(std::size_t i, const std::string& nom) {
  verifierNomLibre(*this, nom, i);
  const std::string ancien = nomFeuille(i);
  pugi::xml_node table = feuille(i).table;
  // The sheet's own print ranges name it; they follow it.
  pugi::xml_attribute impression = table.attribute((table_ + "print-ranges").c_str());
  const std::string impressionAvant = impression.value();
  // Blanked during the search, so that the sheet's own print ranges do not count as a reference
  // that forbids the rename.
  if (impression) impression.set_value("");
  // A change of case alone skips the search, as sheet names are compared without regard to case.
  const bool cite = !egauxSansCasse(ancien, nom) && classeurCiteFeuille(ancien, {});
  if (impression) impression.set_value(impressionAvant.c_str());
  if (cite) throw ErreurClasseur("Formulas or names of the document refer to sheet \"" + ancien + "\"; it keeps its name");
  if (impression) {
    std::string nouveau;
    // Rewrites the name only where a reference can start and a dot follows. Renaming Old to New
    // turns "Old.A1:Old.B5" into "New.A1:New.B5": the name matches at the start and after the
    // colon, and the other characters are copied one by one.
    for (std::size_t k = 0; k < impressionAvant.size();) {
      const bool debutReference = k == 0 || impressionAvant[k - 1] == ' ' || impressionAvant[k - 1] == ':' ||
                                  impressionAvant[k - 1] == '$';
      std::string_view reste = std::string_view(impressionAvant).substr(k);
      if (debutReference && reste.size() > ancien.size() && reste[ancien.size()] == '.' &&
          egauxSansCasse(reste.substr(0, ancien.size()), ancien)) {
        nouveau += nom.find_first_of(" '.") == std::string::npos ? nom : "'" + nom + "'";
        k += ancien.size();
      } else {
        nouveau += impressionAvant[k++];
      }
    }
    impression.set_value(nouveau.c_str());
  }
  table.attribute((table_ + "name").c_str()).set_value(nom.c_str());
  modifie_ = true;
}

void ClasseurOds::supprimerFeuille(std::size_t i) {
  if (feuilles_.size() < 2) throw ErreurClasseur("A spreadsheet keeps at least one sheet");
  const pugi::xml_node table = feuille(i).table;
  const std::string nom = nomFeuille(i);
  // The table itself is left out of the search: formulas in the sheet that refer to the sheet go
  // away with it and need not keep it.
  if (classeurCiteFeuille(nom, table))
    throw ErreurClasseur("Formulas or names of the document refer to sheet \"" + nom + "\"; it is kept");
  classeur_.remove_child(table);
  // The entry goes together with its table, since its handles point into the removed nodes. The
  // sheets after it move down by one number.
  feuilles_.erase(feuilles_.begin() + static_cast<std::ptrdiff_t>(i));
  modifie_ = true;
}

void ClasseurOds::ajouterFeuille(const std::string& nom) {
  verifierNomLibre(*this, nom, feuilles_.size());
  // Placed right after the last table, not at the end of the spreadsheet element, so that elements
  // which follow the sheets, such as the named expressions, still follow them.
  pugi::xml_node t = classeur_.insert_child_after((table_ + "table").c_str(), feuilles_.back().table);
  t.append_attribute((table_ + "name").c_str()) = nom.c_str();
  // Besides making a complete table, this column gives couvrirColonnes something to extend, since
  // that leaves a sheet without column declarations alone.
  t.append_child((table_ + "table-column").c_str());
  t.append_child((table_ + "table-row").c_str()).append_child((table_ + "table-cell").c_str());
  feuilles_.push_back(nouvelleFeuille(t));
  modifie_ = true;
}

std::optional<t_Classeur::NomDefini> ClasseurOds::nomDefini(const std::string& nom) const {
  for (const pugi::xml_node n : enfant(classeur_, "named-expressions").children()) {
    if (nomLocal(n.name()) != "named-range" || !egauxSansCasse(n.attribute((table_ + "name").c_str()).value(), nom))
      continue;
    NomDefini d;
    const std::string adresse = n.attribute((table_ + "cell-range-address").c_str()).value();
    d.definition = "=" + adresse;
    // "$Sheet1.$B$3:.$C$4" or "'My sheet'.B3": the cell after the sheet.
    std::size_t k = 0;
    // Skips past a quoted name before looking for the dot, so a dot inside it is not taken for the
    // separator; a doubled apostrophe is part of the name. In "'My sheet'.B3" the loop stops on
    // the closing quote at 9, and the dot is found at 10.
    if (k < adresse.size() && adresse[k] == '$') ++k;
    if (k < adresse.size() && adresse[k] == '\'') {
      for (++k; k < adresse.size(); ++k) {
        if (adresse[k] != '\'') continue;
        if (k + 1 < adresse.size() && adresse[k + 1] == '\'') ++k;
        else break;
      }
    }
    const std::size_t point = adresse.find('.', k);
    const std::string cellule = adresse.substr(point == std::string::npos ? 0 : point + 1);
    // Only the part before the colon counts, so "$B$3:.$C$4" gives "$B$3", column 1 and row 2
    // counted from zero. Text that is not a cell leaves `coin` empty while the definition is still
    // returned.
    d.coin = lireA1(cellule.substr(0, cellule.find(':')));
    return d;
  }
  return std::nullopt;
}

// Works on a copy, so entrees_ keeps the bytes first read, the order stays the same and the call
// can be repeated after further edits. The new content.xml is checked before it is handed out, and
// a malformed one throws instead.
std::vector<t_EntreeArchive> ClasseurOds::entrees() const {
  std::vector<t_EntreeArchive> liste = entrees_;
  if (modifie_) {
    for (t_EntreeArchive& e : liste) {
      if (e.nom != "content.xml") continue;
      e.octets = ecrireXml(*contenu_);
      verifierXmlEcrit(e.octets, e.nom);
    }
  }
  return liste;
}

constexpr const char* kMimetype = "application/vnd.oasis.opendocument.spreadsheet";

// Lists the parts of a new workbook by name, so it has to agree with the entries that
// nouveauClasseurOds puts together.
constexpr const char* kNouveauManifeste =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
    "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
    "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
    "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
    "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>"
    "</manifest:manifest>";

// The sheet has the same shape as one from ajouterFeuille: a column, a row and a cell. The calcext
// namespace is not bound, so cells written in a new workbook carry only the office type attribute.
constexpr const char* kNouveauContenu =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
    "<office:body><office:spreadsheet><table:table table:name=\"Sheet1\"><table:table-column/>"
    "<table:table-row><table:table-cell/></table:table-row></table:table></office:spreadsheet></office:body>"
    "</office:document-content>";

// Holds no style, but the part has to exist because the manifest names it.
constexpr const char* kNouveauxStyles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<office:document-styles xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "office:version=\"1.2\"/>";

}  // namespace

std::unique_ptr<t_Classeur> chargerClasseurOds(std::vector<t_EntreeArchive> entrees) {
  return std::make_unique<ClasseurOds>(std::move(entrees));
}

std::unique_ptr<t_Classeur> nouveauClasseurOds() {
  // The mimetype entry stands first because the format wants it at the start of the archive, where
  // programs look to recognise the file.
  std::vector<t_EntreeArchive> entrees = {
      {"mimetype", kMimetype, true, 0},
      {"META-INF/manifest.xml", kNouveauManifeste, false, 0},
      {"content.xml", kNouveauContenu, false, 0},
      {"styles.xml", kNouveauxStyles, false, 0},
  };
  // A new workbook goes through the same constructor as one read from a file, so its prefixes and
  // sheets are set up and checked in the same way.
  return chargerClasseurOds(std::move(entrees));
}
