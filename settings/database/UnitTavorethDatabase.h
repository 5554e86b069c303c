#pragma once
// In-memory records of the shared sail database: typed tags (text, number
// or date values) with the search condition each one makes, the tag list,
// and the file set that holds a stored file's content, tags, rights and
// joined files. Also the connection to the database (an SQLite file) through
// which a tag finds or creates its tag type in the table T_TypeTag.
//
// No value is ever pasted into SQL text: conditions and queries carry "?"
// placeholders and the values to bind to them, in order.
//
// Dates are the platform's date values: days since 30/12/1899, the time of
// day as the fraction. In SQL they are texts "yyyy-mm-dd".

#include "settings/database/UnitDroitFichier.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

// ---------------------------------------------------------------------------
// The database connection

// A value bound to a placeholder or read from a column; std::monostate is
// NULL.
using t_ValeurSQL = std::variant<std::monostate, std::int64_t, double, std::string>;

// A piece of SQL with "?" placeholders and the values for them, in order.
// Pieces are combined by joining their texts and their values in the same
// order.
struct t_ConditionSQL {
  std::string texte;
  std::vector<t_ValeurSQL> valeurs;

  bool empty() const { return texte.empty(); }
  bool operator==(const t_ConditionSQL&) const = default;
};

// One row of a query: column names and values, in the query's order.
struct t_LigneSQL {
  std::vector<std::string> colonnes;
  std::vector<t_ValeurSQL> valeurs;

  // The value of the column of that name (ASCII letter case ignored);
  // nullptr when the row has no such column.
  const t_ValeurSQL* colonne(std::string_view p_nom) const;
};

// Anything the database refuses or fails at; the message is the database's.
class ErreurBaseVoiles : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An open sail database. Not copyable; closes the file when destroyed.
class t_ConnexionBaseVoiles {
 public:
  enum class Ouverture {
    Existante,  // the file must exist already
    Creer,      // an empty database is created when the file is missing
  };

  // Throws ErreurBaseVoiles when the file cannot be opened.
  explicit t_ConnexionBaseVoiles(const std::filesystem::path& p_fichier, Ouverture p_ouverture = Ouverture::Existante);
  ~t_ConnexionBaseVoiles();
  t_ConnexionBaseVoiles(const t_ConnexionBaseVoiles&) = delete;
  t_ConnexionBaseVoiles& operator=(const t_ConnexionBaseVoiles&) = delete;

  // Runs exactly one SQL statement with p_valeurs bound to its placeholders
  // in order. Throws std::invalid_argument when the count of values is not
  // the count of placeholders or the text holds more than one statement,
  // ErreurBaseVoiles when the database fails.
  void executer(std::string_view p_sql, const std::vector<t_ValeurSQL>& p_valeurs = {});
  // The same, giving every row the statement returns.
  std::vector<t_LigneSQL> requete(std::string_view p_sql, const std::vector<t_ValeurSQL>& p_valeurs = {});

 private:
  struct Fermeture {
    void operator()(sqlite3* base) const;
  };
  std::unique_ptr<sqlite3, Fermeture> f_base;
};

// ---------------------------------------------------------------------------
// Tags

inline constexpr std::int32_t kTypeTagTexte = 0;
inline constexpr std::int32_t kTypeTagNombre = 1;
inline constexpr std::int32_t kTypeTagDate = 2;

// One tag of a stored file, or one search criterion on tags. Plain value;
// copying copies every field (copie and CopyFrom).
class T_Tag {
 public:
  std::string f_NomTypeTag;      // the tag type's name
  std::string f_Valeur;          // the value as text
  double f_valeurMin = 0;        // numeric bounds
  double f_valeurMax = 0;
  bool f_valeurMinOK = false;    // the bound is in use
  bool f_valeurMaxOK = false;
  bool f_valeurExact = true;     // a text value must match whole, else as a part
  double f_dateMin = 0;          // date bounds (today after Raz)
  double f_dateMax = 0;
  bool f_dateMinOK = false;
  bool f_dateMaxOK = false;
  std::int32_t f_idTypeTag = -1; // the tag type's identifier in T_TypeTag; -1 until looked up
  std::int32_t f_TypeTag = -1;   // kTypeTagTexte, kTypeTagNombre, kTypeTagDate; -1 unset
  t_ConditionSQL f_SQL;          // the last condition toSQL made
  std::string f_unite;           // the tag type's unit
  bool f_hidden = false;         // not shown to the user
  std::int32_t f_idCategorie = -1;
  std::string f_NomCategorie;
  bool f_isPersonal = false;

  // Raz.
  T_Tag();
  // Raz, then the name, value, kind, category name and category identifier.
  T_Tag(std::string p_NomTypeTag, std::string p_Valeur, std::int32_t p_TypeTag, std::string p_Categorie,
        std::int32_t p_idCategorie);

  void CopyFrom(const T_Tag& p_source) { *this = p_source; }
  // Empty texts and condition; kind, type and category identifiers -1;
  // numeric bounds 0, date bounds today, none in use; exact match; neither
  // hidden nor personal.
  void Raz();

  // The search condition of this tag, also kept in f_SQL. First the tag
  // type is looked up by name in T_TypeTag (nothing when the name is empty):
  // a row found sets f_idTypeTag, f_TypeTag and f_unite from its columns
  // idTypeTag, TypeTag and Unite; when there is none, a row (name, kind,
  // Tolerence -1, Unite "", isRoot 0) is inserted and looked up again. Then:
  // - type identifier still -1, an empty value without bounds, or a kind
  //   other than the three: the empty condition;
  // - otherwise " (idTypeTag=?) AND " followed by, for a text,
  //   " (ValTagText = ?)" (the value) or " (ValTagText LIKE ? ESCAPE '\')"
  //   ("%" value "%", where the value's own "%", "_" and "\" are escaped,
  //   so they match only themselves); for a number " (ValTagNum<=?) AND (ValTagNum>=?) " (max, min),
  //   " (ValTagNum<=?) ", " (ValTagNum>=?) " or " (ValTagNum=?) " (the
  //   value, as a number when it reads as one); for a date the same with
  //   ValTagDate and the dates as "yyyy-mm-dd" (or the value text).
  // Database errors reach the caller as ErreurBaseVoiles.
  const t_ConditionSQL& toSQL(t_ConnexionBaseVoiles& p_base);

  // Readable form: a text's value; for a number "between <min> and <max>",
  // "less than <max>", "more than <min>" or the value; for a date the same
  // with "between", "befor", "after" and "yyyy-mm-dd" dates; "" for any
  // other kind. Numbers in the shortest general form.
  std::string toString() const;

 private:
  void chercherTypeTag(t_ConnexionBaseVoiles& p_base);
};

// Owned list of tags. Copying copies every tag.
class T_ListeTag : public droit_detail::ListePossedee<T_Tag> {
 public:
  T_ListeTag() = default;
  T_ListeTag(const T_ListeTag& p_source);
  T_ListeTag& operator=(const T_ListeTag& p_source);
  T_ListeTag(T_ListeTag&&) noexcept = default;
  T_ListeTag& operator=(T_ListeTag&&) noexcept = default;
  ~T_ListeTag() = default;

  // vider, then a copy of every tag; a list copied onto itself stays.
  void CopyFrom(const T_ListeTag& p_source);
  // Index of the first tag whose type name equals p_tagName exactly; -1.
  int getIndice(std::string_view p_tagName) const;
  // The tag of that name (appended, with kind and category -1, when
  // missing) with its value, hidden flag and kind set.
  T_Tag& SetTag(const std::string& p_tagName, const std::string& p_valeur, std::int32_t p_typeTag, bool p_hidden);
  // The value of that tag; "" when missing.
  std::string ValeurTag(std::string_view p_tagName) const;
  // Removes the tag and hands it to the caller (nullptr outside the list).
  std::unique_ptr<T_Tag> supprimerSansDetruire(int p_indice);
  // Removes every tag and hands them to the caller, in order.
  std::vector<std::unique_ptr<T_Tag>> viderSansDetruire();
  // Frees and removes every tag that is not hidden; the hidden ones keep
  // their order.
  void viderTagVisible();
};

// ---------------------------------------------------------------------------
// File sets

class t_QXFileSet;

// Owned list of file sets. Not copyable (see CopyFrom).
class t_liste_QXFileSet : public droit_detail::ListePossedee<t_QXFileSet> {
 public:
  t_liste_QXFileSet();
  ~t_liste_QXFileSet();
  t_liste_QXFileSet(const t_liste_QXFileSet&) = delete;
  t_liste_QXFileSet& operator=(const t_liste_QXFileSet&) = delete;
  t_liste_QXFileSet(t_liste_QXFileSet&&) noexcept;
  t_liste_QXFileSet& operator=(t_liste_QXFileSet&&) noexcept;

  // vider, then for each file set of p_source a new one made by
  // t_QXFileSet::CopyFrom (so without its rights); a list copied onto itself
  // stays.
  void CopyFrom(const t_liste_QXFileSet& p_source);
  // For each file set: its identifier, CR, its path, CR, then for each of
  // its rights "id user :", the user, CR, "droit :", the right, CR.
  std::string ToString() const;
};

// A stored file: identity, content, tags, joined files and users' rights.
// Owns its content, its lists and the joined file sets. Not copyable: a copy
// is made with CopyFrom, which leaves the rights out.
class t_QXFileSet {
 public:
  std::string f_identificateur;
  std::int32_t f_idfichierRacine = -1;  // the root file's identifier; -1 none
  std::string f_filePath;
  std::string f_MemoryStream;           // the file's content, bytes
  std::int32_t f_idFichier = -1;        // identifier in the database; -1 none
  std::int32_t f_Version = -1;          // -1: no version
  T_ListeTag f_listeTag;
  bool f_tagCharge = false;             // the tags were loaded
  std::string f_dateFichier;
  std::string f_Comment;
  std::string f_size;
  t_liste_QXFileSet f_listeFichierJoint;
  T_ListDroitsFichier f_listDroitsFichier;
  // Fills the content on demand; called with the file set.
  std::function<void(t_QXFileSet&)> f_onFillMemoryStream;

  t_QXFileSet();
  ~t_QXFileSet();
  t_QXFileSet(const t_QXFileSet&) = delete;
  t_QXFileSet& operator=(const t_QXFileSet&) = delete;

  // Every field back to its state after creation, the content and the
  // three lists empty, no event.
  void Raz();
  // Calls f_onFillMemoryStream with this file set when it is set.
  void FillMemoryStream();
  // Copies the identifier, size, version, path, root identifier,
  // tags-loaded flag, date, comment, content, file identifier, a deep copy
  // of the tags and of the joined file sets, and the event. The rights stay
  // as they were. Copying from itself changes nothing.
  void CopyFrom(const t_QXFileSet& p_source);
};

// ---------------------------------------------------------------------------
// SQL texts

// The text with a backslash inserted before every backslash, single quote
// and slash. Not for values bound to placeholders: those go as they are
// (an escaped value would be searched with its backslashes).
std::string EchapperTexteSQL(std::string_view p_texte);

// The day of the date as "yyyy-mm-dd" with p_status 0; today's date with
// p_status -1 when the date has no such text (NaN, infinite, outside the
// years 1 to 9999).
std::string DateVersTexteSQL(double p_date, int& p_status);
