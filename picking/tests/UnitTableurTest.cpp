/*
 * Checks the spreadsheet classes against real .xlsx and .ods files, after a few tests of the cell
 * reference helpers on their own. The usual path is: a Python script makes a workbook, t_Tableur
 * opens it, some cells or sheets are changed and saved, and the same script dumps the result
 * through openpyxl or odfpy into a map. That map is compared whole with the dump taken before plus
 * the expected changes, so a side effect on another cell fails the test as well. Other tests take
 * a workbook's zip entries apart, alter one part and pack them again. Messages go to a scripted
 * dialog object that the fixture installs, so their texts and order can be compared too. A test
 * must call save() before it reads the file back, as edits stay in memory until then.
 */
#include "picking/export/UnitTableur.h"

#include "geometry/text/TextTools.h"
#include "picking/export/UnitTableurZip.h"
#include "platform/system/Dialogs.h"
#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace fs = std::filesystem;

// POSIX leaves it to the program to declare this variable. It is handed to posix_spawn so that the
// script runs with the environment of the test.
extern char** environ;

namespace unit_tableur_test {

namespace {

using testsupport::readAll;

// Debian's interpreter, which python3-openpyxl and python3-odf install for.
constexpr const char* kPython = "/usr/bin/python3";

// Binary mode keeps line ends as they are, which archives need. The stream is a temporary, so it
// is flushed and closed when the statement ends and the file can be read as soon as the function
// returns.
void writeAll(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// Runs the fixture script with an argument vector (no shell).
testing::AssertionResult python(const std::vector<std::string>& args) {
  // argv owns the texts and c below only points into them, so argv must be complete before the
  // pointers are taken and must not change until the child has been started.
  std::vector<std::string> argv = {kPython, std::string(SAIL_TEST_DATA_DIR) + "/tableur_fixtures.py"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> c;
  for (std::string& a : argv) c.push_back(a.data());
  // posix_spawn finds the end of the argument list by this null pointer.
  c.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn returns an error number instead of setting errno, and takes the path as it stands
  // without looking through PATH.
  if (posix_spawn(&pid, kPython, nullptr, nullptr, c.data(), environ) != 0)
    return testing::AssertionFailure() << kPython << " cannot be started; scripts/setup installs it";
  int status = 0;
  // Success means that this very child ended by itself with code 0; a child killed by a signal
  // fails WIFEXITED. The message reads args[0] and args[1], so a caller must pass at least two
  // arguments, the command and a file.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return testing::AssertionFailure() << "python3 with openpyxl and odfpy failed on " << args[0] << " "
                                       << args[1] << " (scripts/setup installs python3-openpyxl and python3-odf)";
  return testing::AssertionSuccess();
}

// What the independent reader sees: "kind<TAB>key" to value; the sheet
// names in tab order are under "sheets<TAB>all".
using Vue = std::map<std::string, std::string>;

// Splits at the first two tabs only, so a value may hold tabs itself:
// "cell<TAB>Results!J12<TAB>string::a  b<TAB>c" gives the key "cell<TAB>Results!J12" and keeps the
// last tab in the value. If a key comes twice, the later line wins.
Vue lireVue(const fs::path& file) {
  Vue vue;
  std::ifstream in(file);
  std::string ligne;
  while (std::getline(in, ligne)) {
    const std::size_t tab1 = ligne.find('\t');
    const std::size_t tab2 = ligne.find('\t', tab1 + 1);
    // With no tab at all, tab1 + 1 wraps round to 0 and the second search also finds nothing, so
    // testing both here is enough to skip the line.
    if (tab1 == std::string::npos || tab2 == std::string::npos) continue;
    vue[ligne.substr(0, tab2)] = ligne.substr(tab2 + 1);
  }
  return vue;
}

// Keyed by name, so the order of the entries is lost and two entries of one name count once. A
// test that cares about the order, such as the one for the "mimetype" entry, looks at the raw
// bytes instead.
std::map<std::string, std::string> entreesParNom(const fs::path& file) {
  const t_ResultatArchive archive = lireArchive(readAll(file));
  std::map<std::string, std::string> parNom;
  for (const t_EntreeArchive& e : archive.entrees) parNom[e.nom] = e.octets;
  return parNom;
}

// The picking window's spreadsheet export: the first row from 2 down whose
// column A is empty receives each value under the column of its title.
void exporterLigne(t_Tableur& t, const std::vector<std::pair<std::string, std::string>>& valeurs) {
  // The row is settled before anything is written, so the values of one call share a row even if
  // one of them goes into column A.
  std::int32_t r = 2;
  while (!t.getValue("A" + std::to_string(r)).empty()) ++r;
  for (const auto& [titre, valeur] : valeurs) {
    // A title found in "B1" while r is 5 gives the cell "B5". A title that is not found comes back
    // as an empty text, which is no cell reference, so its value is dropped without a message.
    const std::string ref = t.searchValue(titre);
    if (IsCellReference(ref)) t.setValue(CellReferenceLetters(ref) + std::to_string(r), valeur);
  }
}

// Base of the tests that need files or dialogs. googletest builds a new object for each test, so
// the list of messages starts empty. The order of the two members matters: installes refers to
// messages, so messages must be built first and destroyed last.
struct TableurTest : testsupport::WithTempFolder {
  ScriptedDialogs messages;
  ScopedDialogs installes{messages};

  // The texts pile up over the whole test in the order shown. Tests that loop over several files
  // therefore compare the sum of all passes at the end.
  std::vector<std::string> textesMontres() const {
    std::vector<std::string> textes;
    for (const ScriptedDialogs::Call& c : messages.calls()) textes.push_back(c.text);
    return textes;
  }

  // fixture("ods") runs "make-ods" and gives dir/fixture.ods. The path depends on the kind alone,
  // so a second call in one test would write to the same file. EXPECT is used because ASSERT
  // cannot stand in a function that returns a value.
  fs::path fixture(const std::string& genre) {
    const fs::path chemin = dir / ("fixture." + genre);
    EXPECT_TRUE(python({"make-" + genre, chemin.string()}));
    return chemin;
  }

  // The extension picks the reader, and whatever is not .ods is read as .xlsx, so a workbook
  // without an extension has to be renamed first. The dump's name keeps the full file name,
  // "fixture.ods.txt", so dumps of an .ods and an .xlsx of the same stem do not overwrite each
  // other.
  Vue vue(const fs::path& fichier) {
    const std::string genre = fichier.extension() == ".ods" ? "ods" : "xlsx";
    const fs::path sortie = dir / (fichier.filename().string() + ".txt");
    EXPECT_TRUE(python({"dump-" + genre, fichier.string(), sortie.string()}));
    return lireVue(sortie);
  }
};

// An archive of the given entries, as a file.
fs::path archive(const fs::path& chemin, const std::vector<t_EntreeArchive>& entrees) {
  writeAll(chemin, ecrireArchive(entrees));
  return chemin;
}

// Gives the parts of a workbook as t_Tableur itself writes it when new, as raw material for tests
// that swap or remove a part. The file stays in dir under nom.
std::vector<t_EntreeArchive> entreesNouvelles(const fs::path& dir, const std::string& nom) {
  t_Tableur t((dir / nom).string(), 0, false);
  t.save();
  return lireArchive(readAll(dir / nom)).entrees;
}

// Changes the entries that already bear the name and adds none. A misspelt part name therefore
// leaves the archive as it was.
void remplacer(std::vector<t_EntreeArchive>& entrees, const std::string& nom, const std::string& octets) {
  for (t_EntreeArchive& e : entrees)
    if (e.nom == nom) e.octets = octets;
}

}  // namespace

// ---------------------------------------------------------------------------
// Cell reference helpers

TEST(UnitTableurHelpers, ColumnNamesAndNumbersAreInverse) {
  // Column names are numbers in base 26 with the digits A=1 to Z=26 and no zero. So "AB" is 1*26 +
  // 2 = 28, "ZZ" is 26*26 + 26 = 702 and "XFD" is 24*676 + 6*26 + 4 = 16384. The list has the
  // values on both sides of each change of length.
  const std::vector<std::pair<std::int32_t, std::string>> cas = {
      {1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {255, "IU"}, {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}};
  for (const auto& [n, lettres] : cas) {
    EXPECT_EQ(ColumnName(n), lettres) << n;
    EXPECT_EQ(ColumnNumber(lettres), n) << lettres;
  }
  EXPECT_EQ(ColumnNumber("ab"), 28);
  // Columns count from 1 here, so zero and negative numbers have no name and give an empty text.
  EXPECT_EQ(ColumnName(0), "");
  EXPECT_EQ(ColumnName(-3), "");
  // ColumnLetter counts from 0, unlike ColumnName, and stops at one letter: 26 gives an empty
  // text, not "AA".
  EXPECT_EQ(ColumnLetter(0), "A");
  EXPECT_EQ(ColumnLetter(25), "Z");
  EXPECT_EQ(ColumnLetter(26), "");
  // A character that is no letter counts as the digit 255 instead of being refused, so "A-" is
  // 1*26 + 255 = 281.
  EXPECT_EQ(ColumnNumber("A-"), 26 + 255);
  EXPECT_EQ(ColumnNumber(std::string(40, 'z')), INT32_MAX);  // saturates, no overflow
}

TEST(UnitTableurHelpers, ParseCellReferenceSplitsDigitsFromTheRest) {
  // The position is column then row, both counted from 0: "C12" is column 2, row 11. The digits
  // are gathered wherever they stand, so "1A2" reads as "A" and "12".
  EXPECT_EQ(ParseCellReference("C12"), (t_PositionCellule{2, 11}));
  EXPECT_EQ(ParseCellReference("AA1"), (t_PositionCellule{26, 0}));
  EXPECT_EQ(ParseCellReference("1A2"), (t_PositionCellule{0, 11}));
  // Without digits there is no row to convert, and 99999999999 does not fit in 32 bits. Both cases
  // throw instead of giving some default position.
  EXPECT_THROW(ParseCellReference("B"), ErreurConversion);
  EXPECT_THROW(ParseCellReference(""), ErreurConversion);
  EXPECT_THROW(ParseCellReference("A99999999999"), ErreurConversion);

  // Letters and digits must both be there. This is the check to make before the parser, which
  // throws on "B".
  EXPECT_TRUE(IsCellReference("B7"));
  EXPECT_FALSE(IsCellReference("B"));
  EXPECT_FALSE(IsCellReference("12"));
  EXPECT_FALSE(IsCellReference(""));
  EXPECT_EQ(CellReferenceLetters("IU2"), "IU");
  EXPECT_EQ(CellReferenceDigits("IU2"), "2");
}

TEST(UnitTableurHelpers, AngleToTwistAndFileNameToURL) {
  // Each occurrence of "Angle" is replaced, wherever it stands, but its case must match.
  EXPECT_EQ(AngleToTwist("Angle 25"), "Twist 25");
  EXPECT_EQ(AngleToTwist("AngleAngle"), "TwistTwist");
  EXPECT_EQ(AngleToTwist("angle"), "angle");
  EXPECT_EQ(FileNameToURL("C:\\data\\x.xls"), "file:///C:/data/x.xls");
  EXPECT_EQ(FileNameToURL("FILE:///C:/x.xls"), "FILE:///C:/x.xls");
  EXPECT_EQ(FileNameToURL("file:///c:\\x.xls"), "file:///c:/x.xls");
}

// ---------------------------------------------------------------------------
// The export row in existing workbooks

TEST_F(TableurTest, ExportRowLandsInAnXlsxAndEveryOtherCellAndPartStays) {
  // avant and partiesAvant must be taken before the export, since the workbook is changed in
  // place. They are the yardstick for what must not move.
  const fs::path fichier = fixture("xlsx");
  const Vue avant = vue(fichier);
  const auto partiesAvant = entreesParNom(fichier);
  {
    t_Tableur t(fichier.string(), 0, false);
    // Titles are matched without regard to case; one is a rich-text shared
    // string, one sits in row 2.
    exporterLigne(t, {{"camber 25", "12.5"}, {"Twist 50", "0.100000001490116"}, {"CHORD", "3"}, {"Missing", "9"}});
    t.save();
  }
  EXPECT_TRUE(textesMontres().empty());

  // The first empty cell of column A is A5, so the export lands in row 5. "CHORD" finds its title
  // in column E, and "Missing" finds none, so its 9 must not turn up anywhere.
  Vue attendu = avant;
  attendu["cell\tResults!B5"] = "n:12.5";
  attendu["cell\tResults!C5"] = "n:0.100000001490116";
  attendu["cell\tResults!E5"] = "n:3.0";
  attendu["style\tResults!C5"] = "italic";  // the column's style, as typing would give
  EXPECT_EQ(vue(fichier), attendu);

  // Only the written sheet's part was rewritten.
  const auto partiesApres = entreesParNom(fichier);
  // Checked with ASSERT before the loop, so that a lost part is reported here before at() throws
  // for it.
  ASSERT_EQ(partiesApres.size(), partiesAvant.size());
  for (const auto& [nom, octets] : partiesAvant) {
    // This part holds the sheet Results, the one written to. The other parts are compared byte by
    // byte, not by meaning.
    if (nom == "xl/worksheets/sheet1.xml") continue;
    EXPECT_EQ(partiesApres.at(nom), octets) << nom;
  }
}

TEST_F(TableurTest, ExportRowLandsInAnOdsInsideRepeatedRowsAndCells) {
  // The same export as for .xlsx, but OpenDocument stores equal neighbours once with a repeat
  // count. To write into row 5 the stored row has to be split, and the rest of the run must keep
  // its place and look.
  const fs::path fichier = fixture("ods");
  const Vue avant = vue(fichier);
  {
    t_Tableur t(fichier.string(), 0, false);
    exporterLigne(t, {{"Camber 25", "12.5"}, {"twist 50", "0.100000001490116"}, {"Chord", "3"}});
    t.save();
  }
  EXPECT_TRUE(textesMontres().empty());

  // Rows 5 to 8 were one stored row and their cells one stored cell: the
  // written cells keep the style, the rows around keep theirs.
  Vue attendu = avant;
  // The dump gives the type, the value and the shown text of a cell. An .ods cell holds the number
  // in both of the last two, so both must come out new.
  attendu["cell\tResults!B5"] = "float:12.5:12.5";
  attendu["cell\tResults!C5"] = "float:0.100000001490116:0.100000001490116";
  attendu["cell\tResults!E5"] = "float:3:3";
  EXPECT_EQ(vue(fichier), attendu);

  // The OpenDocument signature: "mimetype" first and stored.
  const std::string octets = readAll(fichier);
  // A zip file opens with a local header of 30 fixed bytes followed by the entry's name, so the
  // eight letters of "mimetype" fill bytes 30 to 37. The size is checked first so that the
  // accesses below stay inside the text.
  ASSERT_GT(octets.size(), 38u);
  EXPECT_EQ(octets.substr(30, 8), "mimetype");
  // Bytes 8 and 9 of the header give the compression method, and 0 means stored.
  EXPECT_EQ(octets[8], 0);
  EXPECT_EQ(octets[9], 0);
}

TEST_F(TableurTest, CalcWritesTextAndSplitsARepeatedValue) {
  const fs::path fichier = fixture("ods");
  const Vue avant = vue(fichier);
  {
    // Kind 1 behaves as Calc does here: setValue stores text, so "12.5" comes out as a string
    // cell, where kind 0 made it a number in the test above.
    t_Tableur t(fichier.string(), 1, false);
    t.setValue("E3", "new");      // D3:F3 is one cell holding "x" three times
    t.setValue("b7", "12.5");     // text as it is, inside the repeated rows
    // OpenDocument collapses runs of blanks in its markup, so two blanks and a tab come back whole
    // only if they are written in their own elements.
    t.setValue("J12", "a  b\tc");  // beyond every row and column so far
    t.save();
  }
  Vue attendu = avant;
  // Three entries change and no more. D3 and F3 are still expected to be "x" from avant, which
  // holds only if the repeated cell was split into three.
  attendu["cell\tResults!E3"] = "string::new";
  attendu["cell\tResults!B7"] = "string::12.5";
  attendu["cell\tResults!J12"] = "string::a  b\tc";
  EXPECT_EQ(vue(fichier), attendu);

  // Reading back with the class itself checks that its writer and reader agree. "tail" in A9
  // stands just below the repeated rows and would move if the split of row 7 changed their number.
  t_Tableur relu(fichier.string(), 1, false);
  EXPECT_EQ(relu.getValue("D3"), "x");
  EXPECT_EQ(relu.getValue("E3"), "new");
  EXPECT_EQ(relu.getValue("F3"), "x");
  EXPECT_EQ(relu.getValue("J12"), "a  b\tc");
  EXPECT_EQ(relu.getValue("A9"), "tail");
}

// D3 holds a formula, and xl/calcChain.xml lists the cells that have one. Once D3 is a plain
// number the list would name a cell without a formula, so the write drops the chain.
TEST_F(TableurTest, OverwritingAFormulaDropsTheCalculationChain) {
  const fs::path fichier = fixture("xlsx");
  {
    t_Tableur t(fichier.string(), 0, false);
    t.setValue("D3", "7");
    t.save();
  }
  const auto parties = entreesParNom(fichier);
  // The part, the relationship to it and its content type have to go together, or the package
  // would refer to a part that it does not hold.
  EXPECT_EQ(parties.count("xl/calcChain.xml"), 0u);
  EXPECT_EQ(parties.at("xl/_rels/workbook.xml.rels").find("calcChain"), std::string::npos);
  EXPECT_EQ(parties.at("[Content_Types].xml").find("calcChain"), std::string::npos);
  EXPECT_EQ(vue(fichier)["cell\tResults!D3"], "n:7.0");
}

// In a shared formula the first cell carries the text and the range, and the others refer to it by
// number. Here D3 is made that first cell and D4 a user of it, so overwriting D3 would take the
// formula away from D4.
TEST_F(TableurTest, ASharedFormulaIsNotBrokenByAWrite) {
  const fs::path source = fixture("xlsx");
  std::vector<t_EntreeArchive> entrees = lireArchive(readAll(source)).entrees;
  for (t_EntreeArchive& e : entrees) {
    if (e.nom != "xl/worksheets/sheet1.xml") continue;
    const std::string ancien = "<c r=\"D3\"><f>B3+C3</f><v></v></c>";
    // The replacement works on the exact text that the fixture script's library writes. If that
    // ever changes, the test stops here instead of going on with an unaltered sheet.
    ASSERT_NE(e.octets.find(ancien), std::string::npos);
    e.octets.replace(e.octets.find(ancien), ancien.size(),
                     "<c r=\"D3\"><f t=\"shared\" ref=\"D3:D4\" si=\"0\">B3+C3</f><v>3.5</v></c>");
    // The new D4 is put right behind B4, because the cells of a row stand in column order.
    const std::string ligne4 = "<c r=\"B4\" t=\"n\"><v>3.25</v></c>";
    e.octets.insert(e.octets.find(ligne4) + ligne4.size(), "<c r=\"D4\"><f t=\"shared\" si=\"0\"/><v>3.25</v></c>");
  }
  const fs::path fichier = archive(dir / "shared.xlsx", entrees);
  t_Tableur t(fichier.string(), 0, false);
  t.setValue("D3", "1");
  // The refusal is a message, not an exception, since this is kind 0. The cell keeps its stored
  // result 3.5, the sum of 1.5 in B3 and 2 in C3, which getValue gives rather than the formula.
  EXPECT_EQ(textesMontres(), std::vector<std::string>{"setValueExcel Error: field \"D3\" not found."});
  EXPECT_EQ(t.getValue("D3"), "3.5");
  t.setValue("D4", "2");  // a cell that only uses the shared formula
  EXPECT_EQ(t.getValue("D4"), "2");
  t.save();
  const Vue apres = vue(fichier);
  EXPECT_EQ(apres.at("cell\tResults!D3"), "f:=B3+C3");
  EXPECT_EQ(apres.at("cell\tResults!D4"), "n:2.0");
}

TEST_F(TableurTest, AFormulaIsContentEvenWithoutAStoredResult) {
  // Workbooks as programs that do not compute write them (tableur_fixtures.py
  // make-unstored): each cell listed holds content, one kind a row, the
  // others of rows 2 on nothing; the array formula spans the last cell.
  const struct {
    // One row for each format. pleines lists the cells in columns A to E, rows 2 to lignes, that
    // must count as filled; a cell of that block not listed must count as empty. dansLaMatrice is
    // a cell covered by an array formula.
    const char* nom;
    int lignes;
    std::set<std::string> pleines;
    const char* dansLaMatrice;
  } cas[] = {{"unstored.xlsx", 10, {"B2", "C2", "E2", "B3", "C4", "B5", "B6", "C7", "C8", "B9", "A10"}, "C8"},
             {"unstored.ods", 7, {"B2", "C2", "E2", "C3", "B4", "B5", "C6", "A7"}, "B5"}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    const fs::path fichier = dir / c.nom;
    ASSERT_TRUE(python({"make-unstored", fichier.string()}));
    t_Tableur t(fichier.string(), 0, false);
    // Compares both ways over the whole block, so a filled cell taken for empty and an empty one
    // taken for filled both fail. quand tells the two passes apart in the output.
    const auto verifier = [&](const char* quand) {
      for (int ligne = 2; ligne <= c.lignes; ++ligne) {
        for (const char colonne : std::string("ABCDE")) {
          const std::string cellule = colonne + std::to_string(ligne);
          EXPECT_EQ(t.cellIsEmpty(cellule), !c.pleines.count(cellule)) << cellule << " " << quand;
        }
      }
    };
    verifier("as read");
    // A write drops the stored results of the sheet's formulas.
    t.setValue("D20", "1");
    verifier("after a write");
    // A cell that an array formula spans is not written alone.
    t.setValue(c.dansLaMatrice, "1");
    // ASSERT, because back() on an empty list is undefined.
    ASSERT_FALSE(textesMontres().empty());
    EXPECT_EQ(textesMontres().back(), "setValueExcel Error: field \"" + std::string(c.dansLaMatrice) + "\" not found.");
    // The cell has content for cellIsEmpty, yet getValue gives an empty text: it gives a stored
    // result, and there is none. The refused "1" must not show here either.
    EXPECT_EQ(t.getValue(c.dansLaMatrice), "");
  }
  // One refused write for each of the two workbooks. The write to D20 and the calls of cellIsEmpty
  // must not have shown anything.
  EXPECT_EQ(textesMontres().size(), 2u);
}

// SpreadsheetML lets a row or cell leave out its reference; it then follows the one before it. So
// the second row is row 2, the cell after C2 is D2, and the cell in the row marked 4 is A4.
TEST_F(TableurTest, RowsAndCellsWithoutNumbersKeepTheirPlace) {
  std::vector<t_EntreeArchive> entrees = entreesNouvelles(dir, "plain.xlsx");
  remplacer(entrees, "xl/worksheets/sheet1.xml",
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
            "<row><c t=\"inlineStr\"><is><t>a1</t></is></c><c t=\"inlineStr\"><is><t>b1</t></is></c></row>"
            "<row><c r=\"C2\" t=\"inlineStr\"><is><t>c2</t></is></c><c><v>4</v></c></row>"
            "<row r=\"4\"><c t=\"inlineStr\"><is><t>a4</t></is></c></row>"
            "</sheetData></worksheet>");
  const fs::path fichier = archive(dir / "norefs.xlsx", entrees);
  t_Tableur t(fichier.string(), 0, false);
  EXPECT_EQ(t.getValue("B1"), "b1");
  EXPECT_EQ(t.getValue("D2"), "4");
  EXPECT_EQ(t.getValue("A4"), "a4");
  // The three writes each need another kind of insertion: a new row between 2 and 4, a cell in
  // front of C2, and a cell behind the unnumbered B1.
  t.setValue("A3", "a3");
  t.setValue("A2", "x");
  t.setValue("C1", "2.5");
  t.save();
  const Vue v = vue(fichier);
  // Compared whole, so a row or cell that slid to another place would show up under a wrong key as
  // well as missing under its own.
  const Vue attendu = {{"sheets\tall", "Sheet1"},
                       {"cell\tSheet1!A1", "s:a1"},
                       {"cell\tSheet1!B1", "s:b1"},
                       {"cell\tSheet1!C1", "n:2.5"},
                       {"cell\tSheet1!A2", "s:x"},
                       {"cell\tSheet1!C2", "s:c2"},
                       {"cell\tSheet1!D2", "n:4.0"},
                       {"cell\tSheet1!A3", "s:a3"},
                       {"cell\tSheet1!A4", "s:a4"}};
  EXPECT_EQ(v, attendu);
}

// ---------------------------------------------------------------------------
// Reading and the two object models

TEST_F(TableurTest, ReadsGiveTheValueAsTextForEitherKindAndForm) {
  const fs::path xlsx = fixture("xlsx");
  const fs::path ods = fixture("ods");
  for (const fs::path& fichier : {xlsx, ods}) {
    // The kind (0 or 1) is the behaviour and the extension the file format. They are independent,
    // so the four combinations must read alike.
    for (const std::int32_t genre : {0, 1}) {
      SCOPED_TRACE(fichier.filename().string() + " kind " + std::to_string(genre));
      t_Tableur t(fichier.string(), genre, false);
      EXPECT_EQ(t.getValue("A2"), "units");
      EXPECT_EQ(t.getValue("B1"), "Camber 25");
      EXPECT_EQ(t.getValue("B3"), "1.5");
      // The dollar signs of an absolute reference are skipped.
      EXPECT_EQ(t.getValue("$C$3"), "2");
      EXPECT_EQ(t.getValue("A8"), "");
      // Naming a sheet in a read also makes it the active one, so "A1" without a sheet means
      // another cell afterwards. Code that mixes both forms of the call depends on this.
      EXPECT_EQ(t.getValue("A1", "Other"), "other");
      EXPECT_EQ(t.GetActiveSheetName(), "Other");
      EXPECT_EQ(t.getValue("A1"), "other");  // the named sheet stays active
    }
  }
  EXPECT_TRUE(textesMontres().empty());
}

TEST_F(TableurTest, ExcelShowsMessagesWhereCalcThrows) {
  const fs::path fichier = fixture("xlsx");
  {
    t_Tableur excel(fichier.string(), 0, false);
    EXPECT_EQ(excel.getValue("B"), "");
    excel.setValue("12", "x");
    // Two messages come from this one call, first for the sheet and then for the field. The next
    // line shows that the value did not fall into the active sheet instead.
    excel.setValue("A1", "x", "Nowhere");  // never into another sheet
    EXPECT_EQ(excel.getValue("A1"), "Name");
    // Blanks around a number are dropped and it is stored as 4, but "4 m" is not a number as a
    // whole and stays text.
    excel.setValue("A20", " 4 ");
    excel.setValue("B20", "4 m");
    EXPECT_EQ(excel.getValue("A20"), "4");
    EXPECT_EQ(excel.getValue("B20"), "4 m");
    EXPECT_EQ(textesMontres(), (std::vector<std::string>{"Error: field \"B\" not found.",
                                                          "setValueExcel Error: field \"12\" not found.",
                                                          "Error worksheet selection",
                                                          "setValueExcel Error: field \"A1\" not found."}));
  }
  // Opens the file anew. The edits above were not saved, so it still has its first content. The
  // same mistakes now throw and show no message.
  t_Tableur calc(fichier.string(), 1, false);
  EXPECT_THROW(calc.getValue("B"), ErreurConversion);
  EXPECT_THROW(calc.setValue("B", "1"), ErreurConversion);
  EXPECT_THROW(calc.setValue("A1", "x", "other"), ErreurTableur);  // Calc names are exact
  // A reference that only the digit split reads takes the value as a number.
  calc.setValue("B-7", "5");
  EXPECT_THROW(calc.setValue("B-7", "five"), ErreurTableur);
  EXPECT_EQ(calc.getValue("A1"), "Name");
}

// Kind 5 is neither Excel nor Calc. The constructor shows "err" but does not throw, so the object
// exists without a document and each method has to cope with that.
TEST_F(TableurTest, UnknownKindShowsTheMessagesAndHasNoDocument) {
  t_Tableur t((dir / "x.xlsx").string(), 5, false);
  t.setValue("A1", "v");
  EXPECT_EQ(t.getValue("A1"), "");
  EXPECT_EQ(t.searchValue("Camber"), "");
  EXPECT_EQ(t.GetActiveSheetName(), "");
  t.selectWorksheetByIndex(1);
  EXPECT_EQ(t.FindCorrespondingField("F"), "");
  // These two have no harmless answer to give, so they throw, and they add nothing to the
  // messages.
  EXPECT_THROW(t.GetSheetsCount(), ErreurTableur);
  EXPECT_THROW(t.save(), ErreurTableur);
  // Seven messages for seven calls, in order: the constructor, setValue, getValue, searchValue,
  // GetActiveSheetName, selectWorksheetByIndex and FindCorrespondingField.
  EXPECT_EQ(textesMontres(),
            (std::vector<std::string>{"err", "err : unknown document type ", "err : unknown document type ",
                                      "Error: field \"Camber\" not found.", "err : getting sheet name.",
                                      "Error worksheet selection", "err : unknown document type "}));
  EXPECT_FALSE(fs::exists(dir / "x.xlsx"));
}

// Row 1 is searched through before row 2, so "TWIST 50" gives D1 although B2 stands further left.
// IU is column 255, the last one looked at, so the title in IV1 is not found, nor is the one in
// row 3.
TEST_F(TableurTest, SearchLooksAtRowsOneThenTwoUpToColumnIU) {
  t_Tableur t((dir / "search.xlsx").string(), 0, false);
  t.setValue("B2", "Twist 50");
  t.setValue("D1", "twist 50");
  t.setValue("IU2", "Last");
  t.setValue("IV1", "Beyond");
  t.setValue("C3", "Third");
  t.setValue("E1", "ÉTÉ");
  EXPECT_EQ(t.searchValue("TWIST 50"), "D1");
  EXPECT_EQ(t.searchValue("last"), "IU2");
  EXPECT_EQ(t.searchValue("Beyond"), "");
  EXPECT_EQ(t.searchValue("Third"), "");
  // Upper and lower case are matched for accented letters too, not just for ASCII.
  EXPECT_EQ(t.searchValue("été"), "E1");
  EXPECT_EQ(t.searchValue("Twist 50", "Nowhere"), "");
  // Both messages come from the last search, whose sheet does not exist. A title that is merely
  // absent, such as "Beyond", gives an empty text and no message.
  EXPECT_EQ(textesMontres(),
            (std::vector<std::string>{"Error worksheet selection", "Error: field \"Twist 50\" not found."}));
}

TEST_F(TableurTest, FindCorrespondingFieldPerKind) {
  const fs::path fichier = fixture("xlsx");
  t_Tableur excel(fichier.string(), 0, false);
  // Kind 0 gives the defined name's target as a formula, written in the syntax of the file:
  // "=Results!$B$3" in .xlsx and "=$Results.$B$3" in .ods.
  EXPECT_EQ(excel.FindCorrespondingField("target"), "=Results!$B$3");
  EXPECT_EQ(excel.FindCorrespondingField("Other"), "Other");
  t_Tableur calc(fichier.string(), 1, false);
  // Kind 1 gives a bare cell reference instead, without sheet or dollar signs, and for a range its
  // first cell: "$C$4:D5" becomes "C4". A text that is neither a defined name nor a reference
  // comes back as it is.
  EXPECT_EQ(calc.FindCorrespondingField("Target"), "B3");
  EXPECT_EQ(calc.FindCorrespondingField("$C$4:D5"), "C4");
  EXPECT_EQ(calc.FindCorrespondingField("Other"), "Other");
  EXPECT_EQ(calc.getLastUsedCell(), "");

  const fs::path ods = fixture("ods");
  EXPECT_EQ(t_Tableur(ods.string(), 0, false).FindCorrespondingField("Target"), "=$Results.$B$3");
  EXPECT_EQ(t_Tableur(ods.string(), 1, false).FindCorrespondingField("target"), "B3");
}

// ---------------------------------------------------------------------------
// New workbooks

TEST_F(TableurTest, NewWorkbooksOpenInTheIndependentReaders) {
  // None of these files exists yet, so opening them starts a workbook with the single sheet
  // "Sheet1". The kind decides how "2.5" is stored: a number with 0, text with 1.
  const std::vector<std::tuple<std::string, std::int32_t, Vue>> cas = {
      {"new.xlsx", 0, {{"sheets\tall", "Sheet1"}, {"cell\tSheet1!B2", "s:hello"}, {"cell\tSheet1!C3", "n:2.5"}}},
      {"new.ods", 1,
       {{"sheets\tall", "Sheet1"}, {"cell\tSheet1!B2", "string::hello"}, {"cell\tSheet1!C3", "string::2.5"}}},
      // The kind gives the form when the name does not.
      {"calc", 1, {{"sheets\tall", "Sheet1"}, {"cell\tSheet1!B2", "string::hello"}, {"cell\tSheet1!C3", "string::2.5"}}},
  };
  for (const auto& [nom, genre, attendu] : cas) {
    SCOPED_TRACE(nom);
    t_Tableur t((dir / nom).string(), genre, false);
    EXPECT_EQ(t.GetSheetsCount(), 1);
    t.setValue("B2", "hello");
    t.setValue("C3", "2.5");
    EXPECT_EQ(t.GetActiveSheetName(), "Sheet1");
    t.save();
    fs::path lu = dir / nom;
    // The dump goes by the extension, so the file without one is renamed first. The comma keeps
    // the order: rename needs the old path in lu, which is extended only afterwards.
    if (lu.extension().empty()) fs::rename(lu, lu.string() + ".ods"), lu += ".ods";
    EXPECT_EQ(vue(lu), attendu);
  }
  EXPECT_TRUE(textesMontres().empty());
}

// Texts holding characters XML 1.0 has no place for, and text that looks
// like the "_xHHHH_" form: the part written is one xmllint takes, and each
// cell reads back as it was written ("_x0041" before a control character
// does not read as "A": the control's form would close it), but for the
// characters written as U+FFFD and, in an .ods cell, whose format has no
// form for them, the control characters left out (the blanks around them
// kept) and a CR a line break, as LibreOffice takes it. In .xlsx, forms
// of another writer read as their characters, a character past U+FFFF
// from its two halves; a lone half, which is no character, stays as it
// stands.
TEST_F(TableurTest, TextsXmlHasNoPlaceForAndTheirFormsInACell) {
  if (!fs::exists("/usr/bin/xmllint")) GTEST_SKIP() << "/usr/bin/xmllint is missing";
  // The valid UTF-8 bytes of U+FFFD, expected in place of what cannot be written.
  const std::string rempl = "\xEF\xBF\xBD";  // U+FFFD
  const std::string remplFFFE = rempl + rempl + rempl;  // a U+FFFD a byte
  struct t_format {
    const char* nom;
    const char* partie;
    std::vector<std::pair<std::string, std::string>> textes;  // written, read back
  };
  // Text i of a format goes to cell A(i+1). When adding one, note that a hex escape in a C++
  // literal runs on over every hex digit that follows. The blank in "\x0b either" ends it; without
  // the blank the "e" would be taken in.
  const t_format formats[] = {
      {"forms.xlsx",
       "xl/worksheets/sheet1.xml",
       {{"ctl\x01 unit\x1f end", "ctl\x01 unit\x1f end"},
        {"_x0041_ as typed", "_x0041_ as typed"},
        {"_x0041\x01", "_x0041\x01"},
        {"\x02_x0041", "\x02_x0041"},
        {"__x0041__x0042_\x0b", "__x0041__x0042_\x0b"},
        {"a\xEF\xBF\xBE b\xEF\xBF\xBF", "a" + remplFFFE + " b" + remplFFFE},
        {"bad \xff byte\x01", "bad " + rempl + " byte\x01"}}},
      {"forms.ods",
       "content.xml",
       {{"a\xEF\xBF\xBE b\xEF\xBF\xBF", "a" + remplFFFE + " b" + remplFFFE},
        {"bad \xff byte\x01", "bad " + rempl + " byte"},
        {"a blank \x0b either side", "a blank  either side"},
        {"cr\rlf\ncrlf\r\nend\r", "cr\nlf\ncrlf\nend\n"}}},
  };
  for (const t_format& f : formats) {
    SCOPED_TRACE(f.nom);
    const fs::path fichier = dir / f.nom;
    {
      t_Tableur t(fichier.string(), 0, false);
      for (std::size_t i = 0; i < f.textes.size(); ++i) t.setValue("A" + std::to_string(i + 1), f.textes[i].first);
      t.save();
    }
    const fs::path partie = dir / "part.xml";
    writeAll(partie, entreesParNom(fichier).at(f.partie));
    // xmllint judges the part independently of the class's own parser. The comparison is with an
    // optional holding 0, so a run that gave no exit code fails as well.
    EXPECT_EQ(testsupport::codeXmllint(partie), std::optional<int>(0)) << readAll(partie);
    t_Tableur relu(fichier.string(), 0, false);
    for (std::size_t i = 0; i < f.textes.size(); ++i)
      EXPECT_EQ(relu.getValue("A" + std::to_string(i + 1)), f.textes[i].second) << i;
  }

  // The cells are written by hand here, since these forms stand for what another program might
  // store. D83D and DE00 are a high and a low half: 0x10000 + 0x3D * 0x400 + 0x200 = U+1F600. In
  // B1 one half stands alone and the other two are in the wrong order, so no pair forms.
  std::vector<t_EntreeArchive> entrees = entreesNouvelles(dir, "other.xlsx");
  remplacer(entrees, "xl/worksheets/sheet1.xml",
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row r=\"1\">"
            "<c r=\"A1\" t=\"inlineStr\"><is><t>_xD83D__xDE00_ caf_x00e9_</t></is></c>"
            "<c r=\"B1\" t=\"inlineStr\"><is><t>_xD800_ _xDE00__xD83D_</t></is></c>"
            "</row></sheetData></worksheet>");
  t_Tableur autre(archive(dir / "other.xlsx", entrees).string(), 0, false);
  EXPECT_EQ(autre.getValue("A1"), "\xF0\x9F\x98\x80 caf\xC3\xA9");
  EXPECT_EQ(autre.getValue("B1"), "_xD800_ _xDE00__xD83D_");
  EXPECT_TRUE(textesMontres().empty());
}

// With true as the last argument the named file is not read: there is one sheet instead of the
// fixture's two, and A1 is empty. The file itself stays as it is while nothing is saved.
TEST_F(TableurTest, ExportIntoTheOpenDocumentStartsANewWorkbook) {
  const fs::path fichier = fixture("xlsx");
  const std::string octets = readAll(fichier);
  t_Tableur t(fichier.string(), 0, true);
  EXPECT_EQ(t.GetSheetsCount(), 1);
  EXPECT_EQ(t.getValue("A1"), "");
  EXPECT_EQ(readAll(fichier), octets);

  // An empty name still gives a usable workbook, but save() has nowhere to go and throws. saveAs
  // writes the file and makes its path the name of the workbook.
  t_Tableur sansNom("", 0, false);
  sansNom.setValue("A1", "x");
  EXPECT_THROW(sansNom.save(), ErreurTableur);
  sansNom.saveAs(dir / "named.xlsx");
  EXPECT_EQ(sansNom.NomFichier(), (dir / "named.xlsx").string());
  EXPECT_EQ(vue(dir / "named.xlsx")["cell\tSheet1!A1"], "s:x");
}

// ---------------------------------------------------------------------------
// Workbooks that cannot be read

// An OLE compound file whose directory (sector 0, after the 512-byte
// header) lists these streams.
std::string compose(const std::vector<std::string>& flux) {
  // The signature takes 8 bytes and the zeros fill the header up to 512. The explicit lengths
  // matter, as a plain C string would end at the first zero byte. The header field for the first
  // directory sector is zero as well, which points to the entries appended below.
  std::string octets = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0');
  std::vector<std::string> entrees = {"Root Entry"};
  entrees.insert(entrees.end(), flux.begin(), flux.end());
  for (std::size_t i = 0; i < entrees.size(); ++i) {
    // A directory entry has 128 bytes and starts with the name in UTF-16, low byte first. An ASCII
    // letter therefore goes to an even position and the byte after it stays zero. The name field
    // has 64 bytes, room for 31 letters and the closing zero.
    std::string entree(128, '\0');
    for (std::size_t k = 0; k < entrees[i].size(); ++k) entree[2 * k] = entrees[i][k];
    // The length of the name in bytes, closing zero included: "Workbook" gives (8 + 1) * 2 = 18.
    entree[64] = static_cast<char>((entrees[i].size() + 1) * 2);
    entree[66] = i == 0 ? 5 : 2;  // root storage, then streams
    octets += entree;
  }
  return octets;
}

TEST_F(TableurTest, BadWorkbooksGiveAClearErrorAndStayUntouched) {
  std::vector<t_EntreeArchive> xlsx = entreesNouvelles(dir, "base.xlsx");
  t_Tableur ods((dir / "base.ods").string(), 1, false);
  ods.save();
  std::vector<t_EntreeArchive> odsEntrees = lireArchive(readAll(dir / "base.ods")).entrees;

  // sans and avec take the entries by value, so each case starts from the unaltered workbook and
  // the cases do not build on one another.
  auto sans = [](std::vector<t_EntreeArchive> entrees, const std::string& nom) {
    std::erase_if(entrees, [&](const t_EntreeArchive& e) { return e.nom == nom; });
    return ecrireArchive(entrees);
  };
  auto avec = [](std::vector<t_EntreeArchive> entrees, const std::string& nom, const std::string& octets) {
    remplacer(entrees, nom, octets);
    return ecrireArchive(entrees);
  };
  std::string crcFaux = ecrireArchive({{"a.xml", std::string(4000, 'a'), true, 0}});
  // The local header and the five letters of the name end at byte 35, so byte 140 lies in the
  // entry's content. The checksum recorded for it then no longer matches.
  crcFaux[40 + 100] = 'b';

  // File name, content and a piece of the expected message. The content decides, not the
  // extension. An existing file of zero bytes is an error, unlike a missing file, which starts a
  // new workbook.
  const std::vector<std::tuple<std::string, std::string, std::string>> cas = {
      {"text.xlsx", "Name;Camber\n1;2\n", "not a zip archive"},
      {"empty.xlsx", "", "not a zip archive"},
      {"empty.zip", ecrireArchive({}), "neither an Office Open XML nor an OpenDocument spreadsheet"},
      // OLE compound files: what they hold decides the message.
      {"other.xls", compose({}), "not a workbook this program can write"},
      {"old.xls", compose({"Workbook"}), "an old binary workbook (.xls), which this program cannot write"},
      {"older.xls", compose({"Book"}), "(.xls)"},
      {"locked.xlsx", compose({"EncryptionInfo", "EncryptedPackage"}), "encrypted (password-protected) workbook"},
      {"other.zip", ecrireArchive({{"hello.txt", "hi", false, 0}}), "neither"},
      {"noworkbook.xlsx", sans(xlsx, "xl/workbook.xml"), "missing part \"xl/workbook.xml\""},
      {"nosheet.xlsx", sans(xlsx, "xl/worksheets/sheet1.xml"), "missing part \"xl/worksheets/sheet1.xml\""},
      {"badxml.xlsx", avec(xlsx, "xl/worksheets/sheet1.xml", "<worksheet><sheetData><row></sheetData>"),
       "part \"xl/worksheets/sheet1.xml\" is not well-formed XML"},
      {"nocontent.ods", sans(odsEntrees, "content.xml"), "missing part \"content.xml\""},
      {"badxml.ods", avec(odsEntrees, "content.xml", "<office:document-content"), "part \"content.xml\""},
      {"notable.ods",
       avec(odsEntrees, "content.xml",
            "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><office:body><office:text/>"
            "</office:body></office:document-content>"),
       "not a spreadsheet"},
      {"crc.xlsx", crcFaux, "\"a.xml\""},
  };
  for (const auto& [nom, octets, indice] : cas) {
    SCOPED_TRACE(nom);
    const fs::path fichier = dir / nom;
    writeAll(fichier, octets);
    // A try block instead of EXPECT_THROW, because the message is looked at: it must name the file
    // and the cause. An exception of another type is not caught here and fails the test.
    try {
      t_Tableur t(fichier.string(), 0, false);
      ADD_FAILURE() << "opened";
    } catch (const ErreurTableur& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(fichier.string()), std::string::npos) << message;
      EXPECT_NE(message.find(indice), std::string::npos) << message;
    }
    EXPECT_EQ(readAll(fichier), octets);
  }
  // Opening a bad file reports by exception alone, even with kind 0, which shows messages for many
  // other mistakes.
  EXPECT_TRUE(textesMontres().empty());
}

// ---------------------------------------------------------------------------
// Sheets

TEST_F(TableurTest, SheetSelectionAndNames) {
  const fs::path xlsx = fixture("xlsx");
  const fs::path ods = fixture("ods");
  for (const fs::path& fichier : {xlsx, ods}) {
    SCOPED_TRACE(fichier.filename().string());
    t_Tableur t(fichier.string(), 0, false);
    EXPECT_EQ(t.GetSheetsCount(), 2);
    // Sheet names are matched whole and without regard to case, so "Result" does not find
    // "Results".
    EXPECT_TRUE(t.SheetNameExists("results"));
    EXPECT_FALSE(t.SheetNameExists("Result"));
    EXPECT_EQ(t.FindUniqueSheetName("New"), "New");
    // "OTHER" is taken by "Other", since case does not count, and gets the suffix "_1".
    EXPECT_EQ(t.FindUniqueSheetName("OTHER"), "OTHER_1");
    t.selectWorksheetByIndex(2);
    EXPECT_EQ(t.GetActiveSheetName(), "Other");
    // Sheets count from 1, so 3 and 0 both miss in a workbook of two. A failed choice by number
    // leaves the active sheet as it was.
    t.selectWorksheetByIndex(3);
    t.selectWorksheetByIndex(0);
    EXPECT_EQ(t.GetActiveSheetName(), "Other");
    t.selectWorksheetByName("RESULTS");
    EXPECT_EQ(t.GetActiveSheetName(), "Results");
    // Adds nothing in this case: the number of sheets stays 2.
    t.addWorksheet("Ignored");
    EXPECT_EQ(t.GetSheetsCount(), 2);

    t_Tableur calc(fichier.string(), 1, false);
    // Kind 1 compares names exactly. After the failed choice no sheet is active, so the name comes
    // back empty with a message, until a right name selects one again.
    calc.selectWorksheetByName("other");
    EXPECT_EQ(calc.GetActiveSheetName(), "");
    calc.selectWorksheetByName("Other");
    EXPECT_EQ(calc.GetActiveSheetName(), "Other");
  }
  // Three selection messages and one about the name for each of the two files, the .xlsx first.
  EXPECT_EQ(textesMontres(),
            (std::vector<std::string>{"Error worksheet selection", "Error worksheet selection",
                                      "Error worksheet selection", "err : getting sheet name.",
                                      "Error worksheet selection", "Error worksheet selection",
                                      "Error worksheet selection", "err : getting sheet name."}));
}

TEST_F(TableurTest, RenameAndDeleteKeepReferencedSheets) {
  const fs::path xlsx = fixture("xlsx");
  const fs::path ods = fixture("ods");
  for (const fs::path& fichier : {xlsx, ods}) {
    SCOPED_TRACE(fichier.filename().string());
    const Vue avant = vue(fichier);
    {
      t_Tableur t(fichier.string(), 0, false);
      t.selectWorksheetByIndex(1);
      t.RenameActiveWorksheet("Renamed");  // a formula of Other refers to it
      t.RenameActiveWorksheet("Other");    // taken
      t.RenameActiveWorksheet("a/b");      // invalid
      t.RenameActiveWorksheet("RESULTS");  // a change of case breaks nothing
      EXPECT_EQ(t.GetActiveSheetName(), "RESULTS");
      t.DeleteSheetByIndex(1);  // refused, still referenced
      EXPECT_EQ(t.GetSheetsCount(), 2);
      t.selectWorksheetByIndex(2);
      t.RenameActiveWorksheet("Autre");
      EXPECT_EQ(t.GetActiveSheetName(), "Autre");
      t.save();
    }
    // Builds the expected dump from the old one by exchanging the sheet name in the keys,
    // "cell<TAB>Results!B3" to "cell<TAB>RESULTS!B3". The values stay as they were, formulas
    // included.
    Vue attendu;
    for (const auto& [cle, valeur] : avant) {
      std::string c = cle;
      for (const std::string de : {"Results!", "Other!"}) {
        const std::size_t k = c.find(de);
        if (k != std::string::npos) c.replace(k, de.size(), de == "Results!" ? "RESULTS!" : "Autre!");
      }
      attendu[c] = valeur;
    }
    // This key holds no "Results!" or "Other!", so the loop copied the old list of names, which is
    // replaced here.
    attendu["sheets\tall"] = "RESULTS|Autre";
    const Vue apres = vue(fichier);
    EXPECT_EQ(apres, attendu);
    {
      // Works on the saved file again. Once the sheet at index 2 is gone no sheet is active, and
      // index 1 is then the last one left, which is refused so that the workbook keeps a sheet.
      t_Tableur t(fichier.string(), 0, false);
      t.DeleteSheetByIndex(2);  // nothing refers to Autre
      EXPECT_EQ(t.GetSheetsCount(), 1);
      EXPECT_EQ(t.GetActiveSheetName(), "");
      t.DeleteSheetByIndex(1);  // the last sheet stays
      t.save();
    }
    EXPECT_EQ(vue(fichier).at("sheets\tall"), "RESULTS");
  }
  // The four refusals of the first block: the renames to "Renamed", "Other" and "a/b", and the
  // deletion of the sheet that is still referred to.
  const std::vector<std::string> refus(4, "Error worksheet selection");
  std::vector<std::string> attendus;
  // One pass for each file. The two messages added come from the second block, for the missing
  // active sheet and for the refusal to delete the last one.
  for (int k = 0; k < 2; ++k) {
    attendus.insert(attendus.end(), refus.begin(), refus.end());
    attendus.push_back("err : getting sheet name.");
    attendus.push_back("Error worksheet selection");
  }
  EXPECT_EQ(textesMontres(), attendus);
}

TEST_F(TableurTest, ImportedSheetsAndDeletingAllButTheLast) {
  const fs::path xlsx = fixture("xlsx");
  const fs::path ods = fixture("ods");
  for (const std::string nom : {"book.xlsx", "book.ods"}) {
    SCOPED_TRACE(nom);
    const fs::path fichier = dir / nom;
    {
      // A new workbook with "Sheet1", into which the first sheet of both fixtures is copied. Both
      // are called "Results", so the second becomes "Results_1". As nom takes both formats, each
      // pairing of source and target is covered.
      t_Tableur t(fichier.string(), 0, false);
      t.ImportFirstSheetFromOtherFile(ods.string());
      t.ImportFirstSheetFromOtherFile(xlsx.string());
      EXPECT_EQ(t.GetSheetsCount(), 3);
      t.selectWorksheetByName("Results_1");
      EXPECT_EQ(t.getValue("B3"), "1.5");
      EXPECT_EQ(t.getValue("B1"), "Camber 25");
      t.save();
    }
    const Vue v = vue(fichier);
    EXPECT_EQ(v.at("sheets\tall"), "Sheet1|Results|Results_1");
    const bool enXlsx = fichier.extension() == ".xlsx";
    // The type of a cell must survive the change of format: 1.5 stays a number and "x" stays text,
    // whichever file it came from.
    EXPECT_EQ(v.at("cell\tResults!B3"), enXlsx ? "n:1.5" : "float:1.5:1.5");
    EXPECT_EQ(v.at("cell\tResults!E3"), enXlsx ? "s:x" : "string::x");
    EXPECT_EQ(v.at("cell\tResults_1!A9"), enXlsx ? "s:tail" : "string::tail");
    {
      t_Tableur t(fichier.string(), 0, false);
      // The sheet that remains is "Results_1", which was third. It is the active sheet as well as
      // the last one here, not the first in tab order.
      t.selectWorksheetByIndex(3);
      t.DeleteAllSheetsExceptFirst();
      EXPECT_EQ(t.GetSheetsCount(), 1);
      EXPECT_EQ(t.GetActiveSheetName(), "Results_1");
      t.save();
    }
    EXPECT_EQ(vue(fichier).at("sheets\tall"), "Results_1");
  }
  t_Tableur t((dir / "x.xlsx").string(), 0, false);
  // A missing source throws, whereas opening a missing file by the constructor starts a new
  // workbook.
  EXPECT_THROW(t.ImportFirstSheetFromOtherFile((dir / "missing.xlsx").string()), ErreurTableur);
  EXPECT_TRUE(textesMontres().empty());
}

// ---------------------------------------------------------------------------
// What other programs make of the written workbooks

TEST_F(TableurTest, ATotalUnderTheExportedColumnShowsTheNewSum) {
  // A workbook saved by a spreadsheet program keeps the result of each
  // formula; after the export the total must not show the old one.
  for (const std::string nom : {"sum.xlsx", "sum.ods"}) {
    SCOPED_TRACE(nom);
    const fs::path fichier = dir / nom;
    ASSERT_TRUE(python({"make-sum", fichier.string()}));
    {
      t_Tableur t(fichier.string(), 0, false);
      // The first empty cell of column A is in row 4, so the 10 goes to B4, where the total must
      // take it in.
      exporterLigne(t, {{"Camber 25", "10"}});
      EXPECT_EQ(t.getValue("B4"), "10");
      t.save();
    }
    const fs::path sortie = dir / (nom + ".txt");
    ASSERT_TRUE(python({"show-sum", fichier.string(), sortie.string()}));
    const std::string vu = readAll(sortie);
    // The script tells by its first word whether LibreOffice did the sum. The expected 13 is the
    // exported 10 plus the 3 there before, so a stale result would show as 3.
    if (vu.starts_with("libreoffice")) {
      EXPECT_EQ(vu, "libreoffice\t13\n");
    } else {
      // Without LibreOffice: the old result is gone (so a reader computes
      // it) and an .xlsx asks for a full calculation on opening.
      EXPECT_EQ(vu, nom.ends_with(".xlsx") ? "stored\tnone\tfull-calc:True\n" : "stored\tnone\n");
    }
  }
}

TEST_F(TableurTest, OdsPrefixesFollowTheFileAndBrokenXmlIsNeverWritten) {
  t_Tableur base((dir / "base.ods").string(), 1, false);
  base.save();
  const std::vector<t_EntreeArchive> entrees = lireArchive(readAll(dir / "base.ods")).entrees;
  // The root's start tag is left open at the end of debut and closed by the ">" that begins fin,
  // so a case can put its own attributes between them.
  const std::string debut =
      "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" ";
  const std::string fin =
      "><office:body><office:spreadsheet><table:table table:name=\"Sheet1\"><table:table-column/>"
      "<table:table-row><table:table-cell/></table:table-row></table:table></office:spreadsheet></office:body>"
      "</office:document-content>";

  // "text" bound to another namespace: the paragraphs take a prefix of
  // their own, and the file stays readable by the independent reader.
  {
    std::vector<t_EntreeArchive> autre = entrees;
    // Both "text" and "text1" are bound to foreign namespaces, so the next free prefix is "text2",
    // which the checks below look for.
    remplacer(autre, "content.xml", debut + "xmlns:text=\"urn:example:not-odf-text\" xmlns:text1=\"urn:example:x\"" + fin);
    const fs::path fichier = archive(dir / "prefix.ods", autre);
    {
      t_Tableur t(fichier.string(), 1, false);
      t.setValue("B2", "written");
      t.save();
    }
    const std::string contenu = entreesParNom(fichier).at("content.xml");
    EXPECT_NE(contenu.find("xmlns:text2=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""), std::string::npos)
        << contenu;
    EXPECT_NE(contenu.find("<text2:p>written</text2:p>"), std::string::npos) << contenu;
    EXPECT_EQ(vue(fichier).at("cell\tSheet1!B2"), "string::written");
  }

  // Files whose XML a write would leave broken are refused before writing.
  const std::vector<std::pair<std::string, std::string>> cas = {
      {"duplicate", debut + "office:version=\"1.2\" office:version=\"1.3\"" + fin},
      {"unbound", debut + fin.substr(0, fin.find("<table:table-row>")) + "<x:y/>" + fin.substr(fin.find("<table:table-row>"))},
  };
  for (const auto& [nom, contenu] : cas) {
    SCOPED_TRACE(nom);
    std::vector<t_EntreeArchive> autre = entrees;
    remplacer(autre, "content.xml", contenu);
    const fs::path fichier = archive(dir / (nom + ".ods"), autre);
    const std::string octets = readAll(fichier);
    // Opening and editing still work with these files. It is save() that refuses, and the bytes on
    // disk must be the old ones afterwards.
    t_Tableur t(fichier.string(), 1, false);
    t.setValue("B2", "written");
    try {
      t.save();
      ADD_FAILURE() << "saved";
    } catch (const ErreurTableur& e) {
      EXPECT_NE(std::string(e.what()).find("would not be well-formed XML"), std::string::npos) << e.what();
    }
    EXPECT_EQ(readAll(fichier), octets);
  }

  // A prefix bound again below the root to another namespace is refused
  // when the file is opened.
  std::vector<t_EntreeArchive> rebound = entrees;
  std::string contenu = debut + fin;
  // The 13 characters are "<table:table" and the blank. The blank is part of the search so that it
  // cannot hit "<table:table-column".
  contenu.replace(contenu.find("<table:table "), 13, "<table:table xmlns:table=\"urn:example:other\" ");
  remplacer(rebound, "content.xml", contenu);
  EXPECT_THROW(t_Tableur(archive(dir / "rebound.ods", rebound).string(), 1, false), ErreurTableur);
}

TEST_F(TableurTest, ImportingASheetOfOneRepeatedValueWritesEveryCell) {
  // 800 x 800 cells of one value, stored once: each copied cell must cost
  // the same, not a new look at the whole sheet.
  constexpr int kCote = 800;
  // Supplies the other parts of a sound .ods; only content.xml is replaced. The 640000 cells are a
  // single stored cell with the two repeat counts.
  t_Tableur base((dir / "base.ods").string(), 1, false);
  base.save();
  std::vector<t_EntreeArchive> entrees = lireArchive(readAll(dir / "base.ods")).entrees;
  remplacer(entrees, "content.xml",
            "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
            "<table:table table:name=\"Same\"><table:table-row table:number-rows-repeated=\"800\">"
            "<table:table-cell table:number-columns-repeated=\"800\" office:value-type=\"float\" office:value=\"7\">"
            "<text:p>7</text:p></table:table-cell></table:table-row></table:table>"
            "</office:spreadsheet></office:body></office:document-content>");
  const fs::path source = archive(dir / "same.ods", entrees);
  // Makes sure that the source really is the compact form. A fully written sheet would not test
  // how a repeated cell is copied.
  ASSERT_LT(fs::file_size(source), 2000u);

  {
    const fs::path fichier = dir / "into.ods";
    {
      // Written out, the sheet is larger than a workbook part may be when
      // read back; the copy is checked in memory.
      t_Tableur t(fichier.string(), 1, false);
      t.ImportFirstSheetFromOtherFile(source.string());
      t.selectWorksheetByName("Same");
      // Samples the first cells, one in the middle and the three far corners. Column 800 is "ADT"
      // (676 + 4*26 + 20), so the last one is ADT800.
      for (const std::string& ref : std::vector<std::string>{"A1", "B1", "A2", "AB17", ColumnName(kCote) + "1", "A" + std::to_string(kCote),
                                    ColumnName(kCote) + std::to_string(kCote)})
        EXPECT_EQ(t.getValue(ref), "7") << ref;
      // One column and one row past the block must be empty, which catches a copy that runs one
      // too far.
      EXPECT_EQ(t.getValue(ColumnName(kCote + 1) + "1"), "");
      EXPECT_EQ(t.getValue("A" + std::to_string(kCote + 1)), "");
    }
  }
}

}  // namespace unit_tableur_test
