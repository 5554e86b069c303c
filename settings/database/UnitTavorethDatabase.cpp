/*
 * Runs parameterised statements on an SQLite file and builds typed tags, tag lists and file sets
 * on top of that. A statement goes through preparer, which compiles, checks and binds it; requete
 * then steps it and turns each row into a t_LigneSQL. T_Tag::toSQL takes that path to find or
 * create its row in T_TypeTag, and only then composes its condition, because the kind read from
 * the table decides which value column is compared. Lists own their elements through unique_ptr,
 * so copying them means cloning, and file sets and their joined lists copy each other recursively.
 */
#include "settings/database/UnitTavorethDatabase.h"

#include "geometry/text/TextTools.h"

#include <sqlite3.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

namespace {

// ---------------------------------------------------------------------------
// Statements

struct Finalisation {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Instruction = std::unique_ptr<sqlite3_stmt, Finalisation>;

// sqlite3_errmsg describes the latest call on the connection, so this must run right after the
// failing call, before another one replaces the message.
[[noreturn]] void echecBase(sqlite3* base, const std::string& quoi) {
  throw ErreurBaseVoiles(quoi + ": " + sqlite3_errmsg(base));
}

// Control characters count as blanks too. The cast keeps UTF-8 bytes from 0x80 up from turning
// negative and passing for blanks.
bool queDesBlancs(const char* debut, const char* fin) {
  for (; debut < fin; ++debut)
    if (static_cast<unsigned char>(*debut) > ' ') return false;
  return true;
}

Instruction preparer(sqlite3* base, std::string_view sql, const std::vector<t_ValeurSQL>& valeurs) {
  // sqlite3_prepare_v2 takes the length as an int. The length is passed explicitly because a
  // string_view need not end in a zero byte.
  if (sql.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    throw std::invalid_argument("SQL text too long");
  sqlite3_stmt* brut = nullptr;
  const char* reste = nullptr;
  if (sqlite3_prepare_v2(base, sql.data(), static_cast<int>(sql.size()), &brut, &reste) != SQLITE_OK)
    echecBase(base, "Cannot prepare the query");
  // Ownership starts here, so each throw below still finalizes the statement.
  Instruction s(brut);
  // SQLite reports success with a null statement when the text holds only blanks or comments.
  if (!s) throw std::invalid_argument("Empty SQL statement");
  // reste points just past the first statement. "SELECT 1; " passes, while "SELECT 1; SELECT 2"
  // throws, and so does a comment after the semicolon.
  if (!queDesBlancs(reste, sql.data() + sql.size()))
    throw std::invalid_argument("Only one SQL statement may be run at a time");
  // SQLite treats an unbound placeholder as NULL without any error, so a wrong count has to be
  // caught here.
  if (sqlite3_bind_parameter_count(s.get()) != static_cast<int>(valeurs.size()))
    throw std::invalid_argument("The SQL statement has " + std::to_string(sqlite3_bind_parameter_count(s.get())) +
                                " placeholders for " + std::to_string(valeurs.size()) + " values");
  for (std::size_t i = 0; i < valeurs.size(); ++i) {
    // SQLite numbers placeholders from 1, so valeurs[0] goes to placeholder 1.
    const int n = static_cast<int>(i) + 1;
    int rc = SQLITE_OK;
    // The variant's type picks the bind call, with NULL as the last resort. Text is bound as
    // SQLITE_TRANSIENT: SQLite takes its own copy, so the statement does not depend on the
    // lifetime of valeurs.
    if (const auto* e = std::get_if<std::int64_t>(&valeurs[i])) rc = sqlite3_bind_int64(s.get(), n, *e);
    else if (const auto* d = std::get_if<double>(&valeurs[i])) rc = sqlite3_bind_double(s.get(), n, *d);
    else if (const auto* t = std::get_if<std::string>(&valeurs[i]))
      rc = sqlite3_bind_text64(s.get(), n, t->data(), t->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    else rc = sqlite3_bind_null(s.get(), n);
    if (rc != SQLITE_OK) echecBase(base, "Cannot bind a value");
  }
  return s;
}

t_ValeurSQL lireColonne(sqlite3_stmt* s, int i) {
  switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER: return static_cast<std::int64_t>(sqlite3_column_int64(s, i));
    case SQLITE_FLOAT: return sqlite3_column_double(s, i);
    case SQLITE_NULL: return std::monostate{};
    default: {
      // Text and blobs both end up here. sqlite3_column_text must come before
      // sqlite3_column_bytes, since it may convert the value and the byte count has to be that of
      // the converted form. Passing the count keeps embedded zero bytes.
      const auto* texte = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
      return std::string(texte ? texte : "", static_cast<std::size_t>(sqlite3_column_bytes(s, i)));
    }
  }
}

// SQLite's own rule for identifiers, not the names' rule of TextCase.h: only
// ASCII letters fold, so a column is found here exactly when SQL finds it.
bool egauxSansCasse(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// A column read as an integer: numbers that fit 32 bits and integer texts;
// NULL gives the default. Anything else is bad data in the tag-type table.
std::int32_t entierDe(const t_ValeurSQL* v, std::int32_t defaut, const char* colonne) {
  // A null pointer means the row has no such column; it is treated like NULL.
  if (v == nullptr || std::holds_alternative<std::monostate>(*v)) return defaut;
  std::int64_t n = 0;
  bool lu = true;
  if (const auto* e = std::get_if<std::int64_t>(v)) {
    n = *e;
  } else if (const auto* d = std::get_if<double>(v)) {
    // 3.0 is accepted and 3.5 refused; NaN fails because it is not equal to itself. The magnitude
    // is tested before the cast, as converting an out-of-range double is undefined.
    lu = std::trunc(*d) == *d && std::fabs(*d) < 2147483648.0;
    if (lu) n = static_cast<std::int64_t>(*d);
  } else {
    const std::string& t = std::get<std::string>(*v);
    // The parse must reach the end of the text: "12" passes, "12a" and " 12" stop early and are
    // refused. An empty text would also be at its end, hence the separate test.
    lu = std::from_chars(t.data(), t.data() + t.size(), n).ptr == t.data() + t.size() && !t.empty();
  }
  if (!lu || n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
    throw ErreurBaseVoiles(std::string("T_TypeTag holds a value of ") + colonne + " that is not an integer");
  return static_cast<std::int32_t>(n);
}

// A missing column and NULL both give an empty text; numbers are written out as text.
std::string texteDe(const t_ValeurSQL* v) {
  if (v == nullptr) return {};
  if (const auto* t = std::get_if<std::string>(v)) return *t;
  if (const auto* e = std::get_if<std::int64_t>(v)) return std::to_string(*e);
  if (const auto* d = std::get_if<double>(v)) return formaterReelGeneral(*d);
  return {};
}

// ---------------------------------------------------------------------------
// Dates

// Today at midnight as a date value.
double aujourdhui() { return dateDuJour(); }

// The status is dropped, so a date without a text form silently becomes today's.
std::string dateSQL(double date) {
  int status = 0;
  return DateVersTexteSQL(date, status);
}

// The value of a number tag without bounds: a number when it reads as one.
t_ValeurSQL valeurNombre(const std::string& texte) {
  int err = 0;
  const double v = chaineVersReel(texte, err, 0.0);
  if (err == 0) return v;
  return texte;
}

}  // namespace

// ---------------------------------------------------------------------------
// The connection

const t_ValeurSQL* t_LigneSQL::colonne(std::string_view p_nom) const {
  // When a query returns two columns of the same name, the first one wins. The pointer refers into
  // this row and is valid only as long as the row is.
  for (std::size_t i = 0; i < colonnes.size() && i < valeurs.size(); ++i)
    if (egauxSansCasse(colonnes[i], p_nom)) return &valeurs[i];
  return nullptr;
}

// Unlike sqlite3_close, the v2 form accepts statements that are still open and defers the real
// close until they are finalized.
void t_ConnexionBaseVoiles::Fermeture::operator()(sqlite3* base) const { sqlite3_close_v2(base); }

t_ConnexionBaseVoiles::t_ConnexionBaseVoiles(const std::filesystem::path& p_fichier, Ouverture p_ouverture) {
  // SQLITE_OPEN_NOMUTEX removes SQLite's lock on the connection, so two threads must not use the
  // same connection at the same time.
  int drapeaux = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (p_ouverture == Ouverture::Creer) drapeaux |= SQLITE_OPEN_CREATE;
  sqlite3* brut = nullptr;
  const int rc = sqlite3_open_v2(p_fichier.c_str(), &brut, drapeaux, nullptr);
  // SQLite usually hands back a handle even when opening fails. Storing it before the test lets
  // f_base close it when the constructor throws; the message is read while it is still open.
  f_base.reset(brut);
  if (rc != SQLITE_OK) {
    const std::string message = brut ? sqlite3_errmsg(brut) : "out of memory";
    throw ErreurBaseVoiles("Cannot open the database " + p_fichier.string() + ": " + message);
  }
  sqlite3_extended_result_codes(brut, 1);
}

t_ConnexionBaseVoiles::~t_ConnexionBaseVoiles() = default;

void t_ConnexionBaseVoiles::executer(std::string_view p_sql, const std::vector<t_ValeurSQL>& p_valeurs) {
  // Goes through requete so that the statement is stepped to its end; any rows are discarded.
  requete(p_sql, p_valeurs);
}

std::vector<t_LigneSQL> t_ConnexionBaseVoiles::requete(std::string_view p_sql,
                                                       const std::vector<t_ValeurSQL>& p_valeurs) {
  sqlite3* base = f_base.get();
  const Instruction s = preparer(base, p_sql, p_valeurs);
  const int n = sqlite3_column_count(s.get());
  std::vector<t_LigneSQL> lignes;
  for (;;) {
    const int rc = sqlite3_step(s.get());
    // A statement without rows, such as an INSERT, is done at the first step and gives an empty
    // vector.
    if (rc == SQLITE_DONE) return lignes;
    if (rc != SQLITE_ROW) echecBase(base, "The query failed");
    t_LigneSQL ligne;
    for (int i = 0; i < n; ++i) {
      // SQLite returns a null name when it runs out of memory, and a std::string cannot be built
      // from null.
      const char* nom = sqlite3_column_name(s.get(), i);
      ligne.colonnes.emplace_back(nom ? nom : "");
      ligne.valeurs.push_back(lireColonne(s.get(), i));
    }
    lignes.push_back(std::move(ligne));
  }
}

// ---------------------------------------------------------------------------
// Tags

T_Tag::T_Tag() { Raz(); }

T_Tag::T_Tag(std::string p_NomTypeTag, std::string p_Valeur, std::int32_t p_TypeTag, std::string p_Categorie,
             std::int32_t p_idCategorie) {
  // Must come first: Raz would wipe the values assigned below.
  Raz();
  f_NomTypeTag = std::move(p_NomTypeTag);
  f_Valeur = std::move(p_Valeur);
  f_TypeTag = p_TypeTag;
  f_NomCategorie = std::move(p_Categorie);
  f_idCategorie = p_idCategorie;
}

void T_Tag::Raz() {
  f_NomTypeTag.clear();
  f_Valeur.clear();
  f_SQL = {};
  f_unite.clear();
  f_NomCategorie.clear();
  f_TypeTag = -1;
  f_idTypeTag = -1;
  f_idCategorie = -1;
  f_valeurMin = f_valeurMax = 0;
  f_valeurMinOK = f_valeurMaxOK = false;
  // Today is only a starting value; the bounds take no part in a condition until their OK flags
  // are set.
  f_dateMin = f_dateMax = aujourdhui();
  f_dateMinOK = f_dateMaxOK = false;
  f_valeurExact = true;
  f_hidden = false;
  f_isPersonal = false;
}

void T_Tag::chercherTypeTag(t_ConnexionBaseVoiles& p_base) {
  // Returning here leaves an identifier found by an earlier call in place.
  if (f_NomTypeTag.empty()) return;
  const char* const selection = "SELECT * FROM T_TypeTag WHERE NomTypeTag=?";
  std::vector<t_LigneSQL> lignes = p_base.requete(selection, {f_NomTypeTag});
  if (lignes.empty()) {
    // idTypeTag is not among the inserted columns, so the row is read again to learn it. The tag's
    // own kind is stored: a new name whose kind was left at -1 is recorded as -1, and toSQL then
    // gives an empty condition.
    p_base.executer("INSERT INTO T_TypeTag (NomTypeTag, TypeTag, Tolerence, Unite, isRoot)   VALUES(?, ?, ?, ?, ?)",
                    {f_NomTypeTag, std::int64_t{f_TypeTag}, std::int64_t{-1}, std::string(), std::int64_t{0}});
    lignes = p_base.requete(selection, {f_NomTypeTag});
  }
  if (lignes.empty()) return;
  const t_LigneSQL& l = lignes.front();
  f_idTypeTag = entierDe(l.colonne("idTypeTag"), -1, "idTypeTag");
  // The table's kind replaces the one set on the tag, so an existing name keeps the kind it was
  // first stored with.
  f_TypeTag = entierDe(l.colonne("TypeTag"), -1, "TypeTag");
  f_unite = texteDe(l.colonne("Unite"));
}

namespace {

// The user's text as it is inside a LIKE pattern: "%" and "_" are no
// wildcards there ("50%" must not find "500"); "\\" is the escape.
std::string texteLitteralLike(const std::string& texte) {
  std::string motif;
  for (const char c : texte) {
    // "50%" becomes "50\%". Working byte by byte is fine for UTF-8, whose multi-byte characters
    // contain no ASCII bytes.
    if (c == '%' || c == '_' || c == '\\') motif += '\\';
    motif += c;
  }
  return motif;
}

}  // namespace

// Building a condition can write to the database, since an unknown name gets a row in T_TypeTag.
// The reference returned is to f_SQL, so the next call on this tag changes it.
const t_ConditionSQL& T_Tag::toSQL(t_ConnexionBaseVoiles& p_base) {
  chercherTypeTag(p_base);
  t_ConditionSQL c;
  // Adds one placeholder's text together with its value, which keeps texte and valeurs in the same
  // order.
  const auto ajouter = [&c](const char* texte, t_ValeurSQL v) {
    c.texte += texte;
    c.valeurs.push_back(std::move(v));
  };
  // Active bounds take precedence over f_Valeur, which is used only when neither is set. With
  // bounds 2 and 5 the text tests <= first, so the values are pushed as 5, then 2. Returns false
  // when nothing was added.
  const auto bornes = [&](const char* colonne, t_ValeurSQL min, t_ValeurSQL max, t_ValeurSQL valeur, bool minOK,
                          bool maxOK) {
    const std::string col = colonne;
    if (minOK && maxOK) {
      ajouter((" (" + col + "<=?)").c_str(), std::move(max));
      ajouter((" AND (" + col + ">=?) ").c_str(), std::move(min));
    } else if (maxOK) {
      ajouter((" (" + col + "<=?) ").c_str(), std::move(max));
    } else if (minOK) {
      ajouter((" (" + col + ">=?) ").c_str(), std::move(min));
    } else if (!f_Valeur.empty()) {
      ajouter((" (" + col + "=?) ").c_str(), std::move(valeur));
    } else {
      return false;
    }
    return true;
  };

  // The prefix below ends in " AND ", so it is valid only when a value test follows. fait records
  // that one did; otherwise the whole piece is thrown away at the end.
  bool fait = false;
  if (f_idTypeTag != -1) {
    ajouter(" (idTypeTag=?) AND ", std::int64_t{f_idTypeTag});
    switch (f_TypeTag) {
      case kTypeTagTexte:
        if (!f_Valeur.empty()) {
          // For a partial match on "50%" the bound value is "%50\%%": the outer signs are
          // wildcards, the inner one is literal.
          if (f_valeurExact) ajouter(" (ValTagText = ?)", f_Valeur);
          else ajouter(" (ValTagText LIKE ? ESCAPE '\\')", "%" + texteLitteralLike(f_Valeur) + "%");
          fait = true;
        }
        break;
      case kTypeTagNombre:
        fait = bornes("ValTagNum", f_valeurMin, f_valeurMax, valeurNombre(f_Valeur), f_valeurMinOK, f_valeurMaxOK);
        break;
      case kTypeTagDate:
        // "yyyy-mm-dd" texts sort in date order, so <= and >= work on them as plain text. Without
        // bounds, f_Valeur is bound unconverted and must already have that form to match such
        // dates.
        fait = bornes("ValTagDate", dateSQL(f_dateMin), dateSQL(f_dateMax), f_Valeur, f_dateMinOK, f_dateMaxOK);
        break;
      default: break;
    }
  }
  f_SQL = fait ? std::move(c) : t_ConditionSQL{};
  return f_SQL;
}

// Makes no lookup, unlike toSQL: the kind currently held by the tag decides, so the result can
// change once toSQL has loaded the table's kind.
std::string T_Tag::toString() const {
  const auto bornes = [&](const std::string& min, const std::string& max, bool minOK, bool maxOK,
                          const char* avant, const char* apres) {
    if (minOK && maxOK) return "between " + min + " and " + max;
    if (maxOK) return avant + max;
    if (minOK) return apres + min;
    return f_Valeur;
  };
  switch (f_TypeTag) {
    case kTypeTagTexte: return f_Valeur;
    case kTypeTagNombre:
      return bornes(formaterReelGeneral(f_valeurMin), formaterReelGeneral(f_valeurMax), f_valeurMinOK,
                    f_valeurMaxOK, "less than ", "more than ");
    case kTypeTagDate:
      return bornes(dateSQL(f_dateMin), dateSQL(f_dateMax), f_dateMinOK, f_dateMaxOK, "befor ", "after ");
    default: return {};
  }
}

T_ListeTag::T_ListeTag(const T_ListeTag& p_source) { CopyFrom(p_source); }

T_ListeTag& T_ListeTag::operator=(const T_ListeTag& p_source) {
  CopyFrom(p_source);
  return *this;
}

void T_ListeTag::CopyFrom(const T_ListeTag& p_source) {
  if (&p_source == this) return;
  vider();
  for (const auto& t : p_source.items_) ajouter(std::make_unique<T_Tag>(*t));
}

// The comparison is byte for byte, so names differing only in letter case are different tags.
int T_ListeTag::getIndice(std::string_view p_tagName) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<std::size_t>(i)]->f_NomTypeTag == p_tagName) return i;
  return -1;
}

T_Tag& T_ListeTag::SetTag(const std::string& p_tagName, const std::string& p_valeur, std::int32_t p_typeTag,
                          bool p_hidden) {
  const int i = getIndice(p_tagName);
  // An existing tag keeps its bounds, unit and identifiers; only the three fields below change. If
  // the name occurs twice, only the first tag is updated. The reference returned survives later
  // additions, because each tag has its own heap cell, but not the tag's removal.
  T_Tag& tag = i >= 0 ? *items_[static_cast<std::size_t>(i)] : ajouter(std::make_unique<T_Tag>(p_tagName, "", -1, "", -1));
  tag.f_Valeur = p_valeur;
  tag.f_hidden = p_hidden;
  tag.f_TypeTag = p_typeTag;
  return tag;
}

// An empty result does not tell a missing tag from one with an empty value; getIndice does.
std::string T_ListeTag::ValeurTag(std::string_view p_tagName) const {
  const int i = getIndice(p_tagName);
  return i >= 0 ? items_[static_cast<std::size_t>(i)]->f_Valeur : std::string();
}

std::unique_ptr<T_Tag> T_ListeTag::supprimerSansDetruire(int p_indice) {
  if (!dedans(p_indice)) return nullptr;
  // Moving the pointer out first leaves a null cell, so erase removes the cell without freeing the
  // tag. Later tags move down by one index.
  std::unique_ptr<T_Tag> tag = std::move(items_[static_cast<std::size_t>(p_indice)]);
  items_.erase(items_.begin() + p_indice);
  return tag;
}

std::vector<std::unique_ptr<T_Tag>> T_ListeTag::viderSansDetruire() {
  std::vector<std::unique_ptr<T_Tag>> tags = std::move(items_);
  items_.clear();
  return tags;
}

void T_ListeTag::viderTagVisible() {
  // Goes backwards because supprimer shifts the tags after i. Going forwards over two visible
  // tags, removing index 0 would move the second to 0 and the loop would skip it.
  for (int i = Count() - 1; i >= 0; --i)
    if (!items_[static_cast<std::size_t>(i)]->f_hidden) supprimer(i);
}

// ---------------------------------------------------------------------------
// File sets

t_liste_QXFileSet::t_liste_QXFileSet() = default;
// These members are defined here because they may destroy elements, which needs the complete
// t_QXFileSet; where the list is declared, that class is only announced, since it contains such a
// list itself.
t_liste_QXFileSet::~t_liste_QXFileSet() = default;
t_liste_QXFileSet::t_liste_QXFileSet(t_liste_QXFileSet&&) noexcept = default;
t_liste_QXFileSet& t_liste_QXFileSet::operator=(t_liste_QXFileSet&&) noexcept = default;

void t_liste_QXFileSet::CopyFrom(const t_liste_QXFileSet& p_source) {
  if (&p_source == this) return;
  vider();
  for (const auto& f : p_source.items_) {
    // A file set has no copy constructor, so a fresh one is filled through its own CopyFrom. That
    // call copies its joined files through this method again, down to the deepest level.
    auto copie = std::make_unique<t_QXFileSet>();
    copie->CopyFrom(*f);
    ajouter(std::move(copie));
  }
}

// Joined file sets are not descended into; only the direct elements and their rights are written.
std::string t_liste_QXFileSet::ToString() const {
  std::string r;
  for (const auto& f : items_) {
    r += f->f_identificateur + "\r" + f->f_filePath + "\r";
    const T_ListDroitsFichier& droits = f->f_listDroitsFichier;
    for (int i = 0; i < droits.Count(); ++i) {
      const T_DroitFichier& d = *droits.Items(i);
      r += "id user :" + entierVersChaine(d.f_idUser) + "\r" + "droit :" + entierVersChaine(d.f_idDroit) + "\r";
    }
  }
  return r;
}

t_QXFileSet::t_QXFileSet() = default;
t_QXFileSet::~t_QXFileSet() = default;

void t_QXFileSet::Raz() {
  f_identificateur.clear();
  f_idfichierRacine = -1;
  f_filePath.clear();
  f_MemoryStream.clear();
  f_idFichier = -1;
  f_Version = -1;
  f_listeTag.vider();
  f_tagCharge = false;
  f_dateFichier.clear();
  f_Comment.clear();
  f_size.clear();
  // Frees the joined file sets with everything they own, so pointers obtained from Items become
  // invalid.
  f_listeFichierJoint.vider();
  f_listDroitsFichier.vider();
  f_onFillMemoryStream = nullptr;
}

void t_QXFileSet::FillMemoryStream() {
  // Calling an empty std::function would throw. The content is not cleared first, and each call
  // runs the handler again.
  if (f_onFillMemoryStream) f_onFillMemoryStream(*this);
}

void t_QXFileSet::CopyFrom(const t_QXFileSet& p_source) {
  if (&p_source == this) return;
  // The copies are made before anything changes: p_source may be one of our
  // own joined file sets.
  T_ListeTag tags(p_source.f_listeTag);
  t_liste_QXFileSet joints;
  joints.CopyFrom(p_source.f_listeFichierJoint);
  f_identificateur = p_source.f_identificateur;
  f_size = p_source.f_size;
  f_Version = p_source.f_Version;
  f_filePath = p_source.f_filePath;
  f_idfichierRacine = p_source.f_idfichierRacine;
  f_tagCharge = p_source.f_tagCharge;
  f_dateFichier = p_source.f_dateFichier;
  f_Comment = p_source.f_Comment;
  f_MemoryStream = p_source.f_MemoryStream;
  f_idFichier = p_source.f_idFichier;
  f_onFillMemoryStream = p_source.f_onFillMemoryStream;
  f_listeTag = std::move(tags);
  // Has to stay last: replacing the joined list frees the old elements, and p_source may be one of
  // them, so nothing may be read from it afterwards.
  f_listeFichierJoint = std::move(joints);
}

// ---------------------------------------------------------------------------
// SQL texts

std::string EchapperTexteSQL(std::string_view p_texte) {
  std::string r;
  r.reserve(p_texte.size());
  for (const char c : p_texte) {
    // For example a/b'c becomes a\/b\'c.
    if (c == '\\' || c == '\'' || c == '/') r += '\\';
    r += c;
  }
  return r;
}

std::string DateVersTexteSQL(double p_date, int& p_status) {
  std::string jma;  // "dd/MM/yyyy"
  try {
    jma = dateVersChaine(p_date);
    p_status = 0;
  } catch (const ErreurConversion&) {
    // The fallback goes through the same conversion, so the cuts below always get the same layout.
    jma = dateVersChaine(aujourdhui());
    p_status = -1;
  }
  // Cuts the year at position 6, the month at 3 and the day at 0: "31/12/1999" gives "1999-12-31".
  return jma.substr(6, 4) + "-" + jma.substr(3, 2) + "-" + jma.substr(0, 2);
}
