/*
 * Checks the tag search of the sail database against a real SQLite file, and then the in-memory
 * tag lists and file sets. In the database cases a tag's toSQL looks up its type by name, adds it
 * if the table lacks it, and gives a condition made of SQL text with placeholders and the values
 * to bind. The fixture runs that condition over a table of tag values and returns the matching
 * file numbers, so both the wording and its effect are checked. The remaining cases need no
 * database and cover readable forms, date text, ownership in lists, and what a copy takes along.
 */
#include "settings/database/UnitTavorethDatabase.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <limits>

namespace fs = std::filesystem;

namespace {

// Mixes both kinds of quotes, a statement end, a comment mark and a backslash. If it were pasted
// into a statement instead of bound, the statement would break or do something else.
const char* const kHostile = "O'Brien\"/1\"); DROP TABLE T_TypeTag; -- \\ SELECT * FROM T_ValeurTag WHERE 1=1 OR \"";

// A null pointer means the row has no such column and gives a marker that no test expects. A value
// of another type makes std::get throw, which fails the test as well.
std::int64_t entier(const t_ValeurSQL* v) { return v ? std::get<std::int64_t>(*v) : -999; }
std::string texte(const t_ValeurSQL* v) { return v ? std::get<std::string>(*v) : "<none>"; }

// A real SQLite file with the tag-type table and a table of tag values.
struct BaseTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("sailbase-" + std::to_string(::getpid()));
  std::unique_ptr<t_ConnexionBaseVoiles> base;

  void SetUp() override {
    fs::create_directories(dir);
    // Creer is needed because the file does not exist yet; opening without it throws.
    base = std::make_unique<t_ConnexionBaseVoiles>(dir / "sails.db", t_ConnexionBaseVoiles::Ouverture::Creer);
    // The identifiers are handed out from 1 upwards in a new table, and the cases below count on
    // that.
    base->executer(
        "CREATE TABLE T_TypeTag (idTypeTag INTEGER PRIMARY KEY AUTOINCREMENT, NomTypeTag TEXT, TypeTag INTEGER, "
        "Tolerence REAL, Unite TEXT, isRoot INTEGER)");
    base->executer(
        "CREATE TABLE T_ValeurTag (idFichier INTEGER, idTypeTag INTEGER, ValTagText TEXT, ValTagNum REAL, "
        "ValTagDate TEXT)");
  }
  void TearDown() override {
    // The connection is closed before its files are deleted.
    base.reset();
    fs::remove_all(dir);
  }

  void valeur(std::int64_t fichier, std::int32_t type, t_ValeurSQL texte, t_ValeurSQL nombre, t_ValeurSQL date) {
    // The values are bound in the column order of the table. The type is widened to 64 bits
    // because that is the integer the variant holds.
    base->executer("INSERT INTO T_ValeurTag VALUES (?, ?, ?, ?, ?)",
                   {fichier, std::int64_t{type}, std::move(texte), std::move(nombre), std::move(date)});
  }

  // The files whose tag values meet the condition.
  std::vector<std::int64_t> fichiers(const t_ConditionSQL& c) {
    std::vector<std::int64_t> r;
    // The condition text begins with a space, so it can follow WHERE directly. The fixed order
    // makes the result comparable with a plain list.
    for (const auto& l : base->requete("SELECT idFichier FROM T_ValeurTag WHERE" + c.texte + " ORDER BY idFichier",
                                       c.valeurs))
      r.push_back(entier(l.colonne("idFichier")));
    return r;
  }

  // A count gives one row even for an empty table, so taking the first row is valid.
  std::int64_t compterTypes() { return entier(base->requete("SELECT count(*) AS n FROM T_TypeTag")[0].colonne("n")); }
};

TEST_F(BaseTest, LookupCreatesTheTagTypeOnceAndReadsItBack) {
  // The type is stored as a number with unit m, while the tag below claims to be text without a
  // unit. After the lookup the tag carries the values of the table.
  base->executer("INSERT INTO T_TypeTag (NomTypeTag, TypeTag, Tolerence, Unite, isRoot) VALUES ('Luff', 1, 0, 'm', 1)");
  T_Tag luff("Luff", "12", kTypeTagTexte, "", -1);
  luff.toSQL(*base);
  EXPECT_EQ(luff.f_idTypeTag, 1);
  EXPECT_EQ(luff.f_TypeTag, kTypeTagNombre);  // the table's kind wins
  EXPECT_EQ(luff.f_unite, "m");

  // An unknown name is added with the tag's own kind, unit and the tolerance -1, and receives the
  // next identifier, 2.
  T_Tag client("Client", "Smith", kTypeTagTexte, "", -1);
  client.toSQL(*base);
  EXPECT_EQ(client.f_idTypeTag, 2);
  ASSERT_EQ(compterTypes(), 2);
  const auto lignes = base->requete("SELECT * FROM T_TypeTag WHERE idTypeTag=?", {std::int64_t{2}});
  ASSERT_EQ(lignes.size(), 1u);
  EXPECT_EQ(texte(lignes[0].colonne("NomTypeTag")), "Client");
  EXPECT_EQ(entier(lignes[0].colonne("TypeTag")), 0);
  EXPECT_EQ(std::get<double>(*lignes[0].colonne("Tolerence")), -1.0);
  EXPECT_EQ(texte(lignes[0].colonne("Unite")), "");
  EXPECT_EQ(entier(lignes[0].colonne("isRoot")), 0);

  // A second tag of the same name must find row 2 and not add a third. The lookup happens even
  // though the empty value leaves nothing to search.
  T_Tag encore("Client", "", kTypeTagTexte, "", -1);
  EXPECT_TRUE(encore.toSQL(*base).empty());  // looked up, but no value to search
  EXPECT_EQ(encore.f_idTypeTag, 2);
  EXPECT_EQ(compterTypes(), 2);

  // Without a name there is neither a lookup nor a new row, and the identifier stays at -1.
  T_Tag sansNom("", "x", kTypeTagTexte, "", -1);
  EXPECT_TRUE(sansNom.toSQL(*base).empty());
  EXPECT_EQ(sansNom.f_idTypeTag, -1);
  EXPECT_EQ(compterTypes(), 2);
}

TEST_F(BaseTest, QuotesAndKeywordsAreStoredAndFoundUnchanged) {
  T_Tag tag(kHostile, kHostile, kTypeTagTexte, "", -1);
  const t_ConditionSQL c = tag.toSQL(*base);
  // The text holds placeholders and nothing of the input; the values travel beside it in the order
  // of the question marks, the type identifier first.
  EXPECT_EQ(c.texte, " (idTypeTag=?) AND  (ValTagText = ?)");
  EXPECT_EQ(c.valeurs, (std::vector<t_ValeurSQL>{std::int64_t{tag.f_idTypeTag}, std::string(kHostile)}));
  // The tag also keeps the condition it returned, so f_SQL follows the last call.
  EXPECT_EQ(tag.f_SQL, c);

  const auto lignes = base->requete("SELECT NomTypeTag FROM T_TypeTag WHERE idTypeTag=?", {std::int64_t{tag.f_idTypeTag}});
  ASSERT_EQ(lignes.size(), 1u);
  // The column is asked for in lower case although the table has capitals, so column names are
  // matched without regard to case.
  EXPECT_EQ(texte(lignes[0].colonne("nomtypetag")), kHostile);

  // Row 2 holds just the start of the hostile text. An exact search must return row 1 alone.
  valeur(1, tag.f_idTypeTag, std::string(kHostile), {}, {});
  valeur(2, tag.f_idTypeTag, std::string("O'Brien"), {}, {});
  EXPECT_EQ(fichiers(c), (std::vector<std::int64_t>{1}));
  // Now a search for a part of the text, which again finds row 1 because the words stand inside
  // its value.
  tag.f_valeurExact = false;
  tag.f_Valeur = "DROP TABLE";
  EXPECT_EQ(fichiers(tag.toSQL(*base)), (std::vector<std::int64_t>{1}));
  EXPECT_EQ(compterTypes(), 1);  // the table is still there, with one type

  // A new tag with the same name must come to the same row, which shows that the name is handled
  // unchanged in the lookup as well as in the insert.
  T_Tag meme(kHostile, "", kTypeTagTexte, "", -1);
  meme.toSQL(*base);
  EXPECT_EQ(meme.f_idTypeTag, tag.f_idTypeTag);
}

TEST_F(BaseTest, ConditionsOfEachKind) {
  struct Cas {
    std::int32_t type;
    const char* valeur;
    bool minOK, maxOK, exact;
    const char* apresType;  // the condition after " (idTypeTag=?) AND "; "" for none
    std::vector<t_ValeurSQL> valeurs;  // after the type identifier
    std::vector<std::int64_t> fichiers;
  };
  const double min = 2.5, max = 4, dateMin = 45000, dateMax = 45010;  // 15/03/2023 and 25/03/2023
  // With both bounds the upper one comes first, in the text and in the values. Bounds are
  // inclusive. The rows hold 1, 3 and 5, so 2.5 to 4 finds file 2, up to 4 finds 1 and 2, and from
  // 2.5 finds 2 and 3. Dates are bound as year-month-day text, whose alphabetical order is also
  // the order in time.
  const Cas cas[] = {
      {kTypeTagTexte, "main", false, false, true, " (ValTagText = ?)", {std::string("main")}, {1}},
      {kTypeTagTexte, "ai", false, false, false, " (ValTagText LIKE ? ESCAPE '\\')", {std::string("%ai%")}, {1}},
      {kTypeTagTexte, "", false, false, true, "", {}, {}},
      {kTypeTagNombre, "", true, true, true, " (ValTagNum<=?) AND (ValTagNum>=?) ", {max, min}, {2}},
      {kTypeTagNombre, "", false, true, true, " (ValTagNum<=?) ", {max}, {1, 2}},
      {kTypeTagNombre, "", true, false, true, " (ValTagNum>=?) ", {min}, {2, 3}},
      {kTypeTagNombre, "5", false, false, true, " (ValTagNum=?) ", {5.0}, {3}},
      {kTypeTagNombre, "", false, false, true, "", {}, {}},
      {kTypeTagDate, "", true, true, true, " (ValTagDate<=?) AND (ValTagDate>=?) ",
       {std::string("2023-03-25"), std::string("2023-03-15")}, {2}},
      {kTypeTagDate, "", false, true, true, " (ValTagDate<=?) ", {std::string("2023-03-25")}, {1, 2}},
      {kTypeTagDate, "", true, false, true, " (ValTagDate>=?) ", {std::string("2023-03-15")}, {2, 3}},
      {kTypeTagDate, "2024-01-01", false, false, true, " (ValTagDate=?) ", {std::string("2024-01-01")}, {3}},
  };
  for (const auto& c : cas) {
    // One name for each kind, so the first case of a kind creates the type and the later ones find
    // it again.
    T_Tag tag("Kind" + std::to_string(c.type), c.valeur, c.type, "", -1);
    tag.f_valeurMin = min;
    tag.f_valeurMax = max;
    // Number and date flags are set alike, yet just the column of the tag's own kind may appear in
    // the condition.
    tag.f_valeurMinOK = tag.f_dateMinOK = c.minOK;
    tag.f_valeurMaxOK = tag.f_dateMaxOK = c.maxOK;
    tag.f_dateMin = dateMin;
    tag.f_dateMax = dateMax;
    tag.f_valeurExact = c.exact;
    const t_ConditionSQL& cond = tag.toSQL(*base);
    // Nothing to search gives an empty condition. It must not reach the query, since a WHERE with
    // nothing after it is no valid SQL.
    if (std::string(c.apresType).empty()) {
      EXPECT_TRUE(cond.empty()) << cond.texte;
      EXPECT_TRUE(tag.f_SQL.empty());
      continue;
    }
    std::vector<t_ValeurSQL> attendues{std::int64_t{tag.f_idTypeTag}};
    attendues.insert(attendues.end(), c.valeurs.begin(), c.valeurs.end());
    EXPECT_EQ(cond.texte, std::string(" (idTypeTag=?) AND ") + c.apresType);
    EXPECT_EQ(cond.valeurs, attendues) << cond.texte;

    // The rows can be added only after toSQL has given the type its identifier, and once for each
    // kind: a second set would return each file twice. Each row fills all three value columns, so
    // the same data serves every kind.
    if (base->requete("SELECT 1 FROM T_ValeurTag WHERE idTypeTag=?", {std::int64_t{tag.f_idTypeTag}}).empty()) {
      valeur(1, tag.f_idTypeTag, std::string("main"), 1.0, std::string("2023-03-01"));
      valeur(2, tag.f_idTypeTag, std::string("mizzen"), 3.0, std::string("2023-03-20"));
      valeur(3, tag.f_idTypeTag, std::string("jib"), 5.0, std::string("2024-01-01"));
    }
    EXPECT_EQ(fichiers(cond), c.fichiers) << cond.texte;
  }
}

TEST_F(BaseTest, WildcardsTypedInATextAreLiteral) {
  T_Tag tag("Cloth", "", kTypeTagTexte, "", -1);
  tag.f_valeurExact = false;
  // Called just for the identifier, which the rows below need; the value is still empty, so no
  // condition results.
  tag.toSQL(*base);
  const std::pair<std::int64_t, const char*> valeurs[] = {
      {1, "500"}, {2, "50% polyester"}, {3, "a_b"}, {4, "axb"}, {5, "C:\\sails"}, {6, "C:sails"}, {7, "ABC"},
  };
  for (const auto& [fichier, texte] : valeurs) valeur(fichier, tag.f_idTypeTag, std::string(texte), {}, {});
  // Unescaped, "50%" would also find "500" and "a_b" would also find "axb". A lone "%" would match
  // all seven rows, yet it finds the one that contains the sign. The last case finds "ABC" too,
  // since LIKE ignores the case of ASCII letters.
  const struct {
    const char* cherche;
    std::vector<std::int64_t> trouves;
  } cas[] = {
      {"50%", {2}}, {"%", {2}}, {"a_b", {3}}, {"_", {3}}, {"\\s", {5}}, {"b", {3, 4, 7}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.cherche);
    tag.f_Valeur = c.cherche;
    EXPECT_EQ(fichiers(tag.toSQL(*base)), c.trouves);
  }
}

TEST_F(BaseTest, UnknownKindGivesNoCondition) {
  // A kind that the table knows and the code does not is taken over into the tag, but gives
  // neither a condition nor a readable form, and no exception.
  base->executer("INSERT INTO T_TypeTag (NomTypeTag, TypeTag) VALUES ('Odd', 7)");
  T_Tag tag("Odd", "x", kTypeTagTexte, "", -1);
  EXPECT_TRUE(tag.toSQL(*base).empty());
  EXPECT_EQ(tag.f_TypeTag, 7);
  EXPECT_EQ(tag.toString(), "");

  // SQLite stores text in an INTEGER column when it does not look like a number, so the kind can
  // come back as a string. That is an error and not an unknown kind.
  base->executer("INSERT INTO T_TypeTag (NomTypeTag, TypeTag) VALUES ('Bad', 'abc')");
  T_Tag bad("Bad", "x", kTypeTagTexte, "", -1);
  EXPECT_THROW(bad.toSQL(*base), ErreurBaseVoiles);
}

TEST_F(BaseTest, ConnectionRunsOneBoundStatement) {
  // A call takes one statement with as many values as placeholders. Breaking that, or passing
  // blank text, is std::invalid_argument; what SQLite itself rejects is ErreurBaseVoiles.
  EXPECT_THROW(base->executer("SELECT 1; DROP TABLE T_TypeTag"), std::invalid_argument);
  EXPECT_THROW(base->executer("SELECT ?"), std::invalid_argument);
  EXPECT_THROW(base->executer("SELECT 1", {std::int64_t{1}}), std::invalid_argument);
  EXPECT_THROW(base->executer("   "), std::invalid_argument);
  EXPECT_THROW(base->executer("SELEKT 1"), ErreurBaseVoiles);
  EXPECT_THROW(base->executer("INSERT INTO Missing VALUES (1)"), ErreurBaseVoiles);
  // The count would throw if the second statement of the first call had been run.
  EXPECT_EQ(compterTypes(), 0);
  // The four kinds of value a column can have here, integer, real, text and null, each come back
  // with their own type.
  const auto l = base->requete("SELECT ? AS a, ? AS b, ? AS c, ? AS d",
                               {std::int64_t{-5}, 2.5, std::string("t\xC3\xA9"), std::monostate{}});
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].valeurs,
            (std::vector<t_ValeurSQL>{std::int64_t{-5}, 2.5, std::string("t\xC3\xA9"), std::monostate{}}));
  // An unknown column is a null pointer, not an exception, so callers must test it before use.
  EXPECT_EQ(l[0].colonne("missing"), nullptr);
  // By default the file has to exist, and a failed opening must not leave an empty one behind.
  EXPECT_THROW(t_ConnexionBaseVoiles(dir / "absent.db"), ErreurBaseVoiles);
  EXPECT_FALSE(fs::exists(dir / "absent.db"));
}

TEST(Tag, ResetAndReadableForms) {
  T_Tag tag;
  int status = 0;
  // A date that is not a number gives today's text together with status -1, so the text alone does
  // not tell that the input was refused.
  const std::string aujourdhui = DateVersTexteSQL(std::numeric_limits<double>::quiet_NaN(), status);
  EXPECT_EQ(status, -1);
  // A new tag has both of its dates set to the current day, now with status 0.
  EXPECT_EQ(DateVersTexteSQL(tag.f_dateMin, status), aujourdhui);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(DateVersTexteSQL(tag.f_dateMax, status), aujourdhui);
  EXPECT_EQ(tag.f_TypeTag, -1);
  EXPECT_EQ(tag.f_idTypeTag, -1);
  EXPECT_EQ(tag.f_idCategorie, -1);
  EXPECT_TRUE(tag.f_valeurExact);
  EXPECT_FALSE(tag.f_valeurMinOK || tag.f_valeurMaxOK || tag.f_dateMinOK || tag.f_dateMaxOK);
  EXPECT_FALSE(tag.f_hidden || tag.f_isPersonal);

  struct Cas {
    std::int32_t type;
    bool minOK, maxOK;
    const char* attendu;
  };
  // For numbers and dates the bounds take precedence over the value "v", which is shown when
  // neither flag is set. Text ignores the flags, and an unset kind gives an empty string.
  const Cas cas[] = {
      {kTypeTagTexte, true, true, "v"},
      {kTypeTagNombre, true, true, "between 2.5 and 4"},
      {kTypeTagNombre, false, true, "less than 4"},
      {kTypeTagNombre, true, false, "more than 2.5"},
      {kTypeTagNombre, false, false, "v"},
      {kTypeTagDate, true, true, "between 2023-03-15 and 2023-03-25"},
      {kTypeTagDate, false, true, "befor 2023-03-25"},
      {kTypeTagDate, true, false, "after 2023-03-15"},
      {kTypeTagDate, false, false, "v"},
      {-1, true, true, ""},
  };
  for (const auto& c : cas) {
    T_Tag t("Name", "v", c.type, "Cat", 3);
    EXPECT_EQ(t.f_NomCategorie, "Cat");
    EXPECT_EQ(t.f_idCategorie, 3);
    t.f_valeurMin = 2.5;
    t.f_valeurMax = 4;
    // The part after the point is the time of day and is dropped, so 45000.75 is still 2023-03-15.
    t.f_dateMin = 45000.75;
    t.f_dateMax = 45010;
    t.f_valeurMinOK = t.f_dateMinOK = c.minOK;
    t.f_valeurMaxOK = t.f_dateMaxOK = c.maxOK;
    EXPECT_EQ(t.toString(), c.attendu);
  }
}

TEST(Tag, SqlTextHelpers) {
  // A backslash goes before single quotes, slashes and backslashes, while double quotes stay as
  // they are.
  EXPECT_EQ(EchapperTexteSQL("O'Brien/1"), "O\\'Brien\\/1");
  EXPECT_EQ(EchapperTexteSQL("a\\b\"c"), "a\\\\b\"c");
  EXPECT_EQ(EchapperTexteSQL(""), "");
  int status = 5;
  // The day is cut off and not rounded: 45000.9 remains day 45000. The status is written on
  // success too, which the starting value 5 brings out.
  EXPECT_EQ(DateVersTexteSQL(45000.9, status), "2023-03-15");
  EXPECT_EQ(status, 0);
  // Day 2 is the first of January 1900, so day 0 is 1899-12-30.
  EXPECT_EQ(DateVersTexteSQL(2, status), "1900-01-01");
  DateVersTexteSQL(std::numeric_limits<double>::infinity(), status);
  EXPECT_EQ(status, -1);
  // A finite number too large for a calendar date is refused like infinity.
  DateVersTexteSQL(1e9, status);
  EXPECT_EQ(status, -1);
}

TEST(TagList, Verbs) {
  T_ListeTag liste;
  liste.SetTag("Sail", "Main", kTypeTagTexte, true);
  liste.SetTag("Boat", "X-99", kTypeTagTexte, false);
  liste.SetTag("Size", "12", kTypeTagNombre, true);
  // Names are compared exactly, and -1 means not found.
  EXPECT_EQ(liste.getIndice("sail"), -1);
  EXPECT_EQ(liste.getIndice("Sail"), 0);
  EXPECT_EQ(liste.Items(2)->f_idCategorie, -1);

  // A known name is updated where it stands: the count stays 3, and the reference returned is the
  // list's own element at position 1, not a copy.
  T_Tag& t = liste.SetTag("Boat", "Y-11", kTypeTagDate, true);
  EXPECT_EQ(liste.Count(), 3);
  EXPECT_EQ(&t, liste.Items(1));
  EXPECT_EQ(liste.ValeurTag("Boat"), "Y-11");
  EXPECT_EQ(t.f_TypeTag, kTypeTagDate);
  EXPECT_EQ(liste.ValeurTag("Mast"), "");
  t.f_hidden = false;

  const T_ListeTag copie(liste);
  // Boat is the one tag made visible above, so it goes; Sail and Size were set with true as the
  // last argument and stay in their order. The copy made before is deep and keeps its three tags.
  liste.viderTagVisible();
  ASSERT_EQ(liste.Count(), 2);
  EXPECT_EQ(liste.Items(0)->f_NomTypeTag, "Sail");
  EXPECT_EQ(liste.Items(1)->f_NomTypeTag, "Size");
  EXPECT_EQ(copie.Count(), 3);
  EXPECT_NE(copie.Items(0), liste.Items(0));

  // Ownership passes to the caller, so the tag lives on after leaving the list. An index past the
  // end gives a null pointer.
  std::unique_ptr<T_Tag> retire = liste.supprimerSansDetruire(0);
  ASSERT_NE(retire, nullptr);
  EXPECT_EQ(retire->f_NomTypeTag, "Sail");
  EXPECT_EQ(liste.supprimerSansDetruire(4), nullptr);
  // Just Size is left by now. The tags are handed over as a group and the list ends up empty.
  const auto tous = liste.viderSansDetruire();
  EXPECT_EQ(tous.size(), 1u);
  EXPECT_EQ(liste.Count(), 0);

  liste.CopyFrom(copie);
  EXPECT_EQ(liste.Count(), 3);
  // Copying a list onto itself must not empty it first, or the source would be gone before it is
  // read.
  liste.CopyFrom(liste);
  EXPECT_EQ(liste.Count(), 3);
}

TEST(FileSet, CreateCopyAndReset) {
  t_QXFileSet f;
  EXPECT_EQ(f.f_idfichierRacine, -1);
  EXPECT_EQ(f.f_idFichier, -1);
  EXPECT_EQ(f.f_Version, -1);
  EXPECT_FALSE(f.f_tagCharge);
  f.FillMemoryStream();  // no event: nothing

  f.f_identificateur = "F1";
  f.f_filePath = "/sails/main.sail";
  f.f_Version = 3;
  f.f_size = "1024";
  f.f_listeTag.SetTag("Sail", "Main", kTypeTagTexte, false);
  auto joint = std::make_unique<t_QXFileSet>();
  joint->f_identificateur = "J1";
  joint->f_listDroitsFichier.ajouter(std::make_unique<T_DroitFichier>());
  f.f_listeFichierJoint.ajouter(std::move(joint));
  auto droit = std::make_unique<T_DroitFichier>();
  droit->f_idUser = 7;
  droit->f_idDroit = 2;
  f.f_listDroitsFichier.ajouter(std::move(droit));
  // The length is given because the content starts with a zero byte, at which a plain literal
  // would end: one zero and five letters make 6.
  f.f_onFillMemoryStream = [](t_QXFileSet& s) { s.f_MemoryStream = std::string("\0bytes", 6); };
  f.FillMemoryStream();
  EXPECT_EQ(f.f_MemoryStream, std::string("\0bytes", 6));

  t_QXFileSet c;
  // The target has a right of its own beforehand, to show that the copy neither replaces nor
  // removes it.
  c.f_listDroitsFichier.ajouter(std::make_unique<T_DroitFichier>());
  c.CopyFrom(f);
  EXPECT_EQ(c.f_identificateur, "F1");
  EXPECT_EQ(c.f_Version, 3);
  EXPECT_EQ(c.f_MemoryStream, f.f_MemoryStream);
  ASSERT_EQ(c.f_listeTag.Count(), 1);
  EXPECT_NE(c.f_listeTag.Items(0), f.f_listeTag.Items(0));
  ASSERT_EQ(c.f_listeFichierJoint.Count(), 1);
  EXPECT_EQ(c.f_listeFichierJoint.Items(0)->f_identificateur, "J1");
  EXPECT_EQ(c.f_listeFichierJoint.Items(0)->f_listDroitsFichier.Count(), 0);  // rights are not copied
  EXPECT_EQ(c.f_listDroitsFichier.Count(), 1);  // and ours stay
  EXPECT_EQ(c.f_listDroitsFichier.Items(0)->f_idUser, 0);
  c.f_MemoryStream.clear();
  // The event was copied too and is called with the set it now belongs to, so c fills its own
  // stream again.
  c.FillMemoryStream();
  EXPECT_EQ(c.f_MemoryStream.size(), 6u);

  // A joined file set copied over its owner.
  t_QXFileSet& j = *f.f_listeFichierJoint.Items(0);
  // j lives in the list that this copy replaces, so its contents must be taken before that list is
  // cleared. Afterwards j refers to a destroyed object and must not be used.
  f.CopyFrom(j);
  EXPECT_EQ(f.f_identificateur, "J1");
  EXPECT_EQ(f.f_listeFichierJoint.Count(), 0);

  t_liste_QXFileSet liste;
  auto a = std::make_unique<t_QXFileSet>();
  a->CopyFrom(c);
  // Rights need a copy of their own, since CopyFrom leaves them out.
  a->f_listDroitsFichier.CopyFrom(c.f_listDroitsFichier);
  a->f_listDroitsFichier.Items(0)->f_idUser = 7;
  a->f_listDroitsFichier.Items(0)->f_idDroit = 2;
  liste.ajouter(std::move(a));
  // Identifier and path come first, then user and right, each ended by a carriage return. Copying
  // the whole list also drops the rights, so the second text stops after the path.
  EXPECT_EQ(liste.ToString(), "F1\r/sails/main.sail\rid user :7\rdroit :2\r");
  t_liste_QXFileSet autre;
  autre.CopyFrom(liste);
  EXPECT_EQ(autre.ToString(), "F1\r/sails/main.sail\r");

  // Brings the set back to its newly made state, including the event, so a later FillMemoryStream
  // would do nothing.
  c.Raz();
  EXPECT_EQ(c.f_identificateur, "");
  EXPECT_EQ(c.f_Version, -1);
  EXPECT_EQ(c.f_listeTag.Count() + c.f_listeFichierJoint.Count() + c.f_listDroitsFichier.Count(), 0);
  EXPECT_TRUE(c.f_MemoryStream.empty());
  EXPECT_FALSE(static_cast<bool>(c.f_onFillMemoryStream));
}

}  // namespace
