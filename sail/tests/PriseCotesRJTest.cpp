/*
 * Checks the measurement records of the sails, mostly through their shared base class: reading and
 * writing as XML text and as a stream, spreadsheet variables, validity messages, edge lengths,
 * target hooks, rig input and the registry of classes. Tables of key and variable names drive the
 * loops over the three records that can be written whole, and their order is part of what is
 * checked. Most tests fill a record, write it, read the result into a new one and compare fields
 * or whole documents. Some hand files in a temporary directory to python3 or xmllint, so that
 * another parser than the records' own judges the output.
 */
#include "platform/system/AbstractError.h"
#include "platform/system/Shell.h"
#include "sail/orders/UnitAsyKztRJ.h"
#include "sail/orders/UnitBoatRJ.h"
#include "sail/orders/UnitCommandeRJ.h"
#include "sail/orders/UnitGaffGenRJ.h"
#include "sail/orders/UnitGeKztRJ.h"
#include "sail/orders/UnitGvKztRJ.h"
#include "sail/orders/UnitSpiGenRJ.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace Unit_PriseCotesRJTest {

using Textes = std::vector<std::string>;

// The order is checked too: it must be the order in which a genoa's document writes its elements.
// A new key goes in at the place where the record writes it, not simply at the end.
const Textes kClesGenoa = {"ISBOATMEASUREMENT", "ISMEASUREDSAIL", "COMMENT", "ModeIJPE", "identificateur",
                           "B_DistanceMaxHoistToTackReference", "B_DistanceTackToForestayDeckInt", "B_TACKMARGIN",
                           "B_HEADMARGIN", "B_TOPROLLERAFT", "B_TOPROLLERFWD", "B_TACKROLLERAFT", "B_TACKROLLERFWD",
                           "B_CENTERLINEROLLERAFT", "B_CENTERLINEROLLERFWD", "B_HOUNDTOPDISTANCE", "B_SHEETINGANGLE",
                           "B_ForestayDeckAttachmentHeight", "B_ClewDefMode", "B_ClewDefDistanceRollerToRollerFwd",
                           "B_ClewDefClewMargin", "B_ClewDefFoot", "B_ClewDefLP", "B_ClewDefClewHeight",
                           "B_ClewDefSheetDir", "LUFF", "LEECH", "FOOT", "LPSAIL", "M_LUFF", "M_LP", "M_HEAD_88",
                           "M_78", "M_34", "M_12", "M_14"};
// The mainsail writes its sail lengths as S_LUFF, S_LEECH and S_FOOT where the genoa and the
// asymmetric have LUFF, LEECH and FOOT, so a name can't be carried over from one list to another.
const Textes kClesGrandVoile = {"ISBOATMEASUREMENT", "ISMEASUREDSAIL", "COMMENT", "ModeIJPE", "identificateur", "B_P",
                                "B_E", "B_MAXLEECH", "B_BOOMANGLE", "B_CLEWMARGIN", "B_HEADMARGIN", "B_CRANE",
                                "B_TACKBACKSTAY", "B_DISTPTOTOPMAST", "B_HEAD", "B_SHEETINGANGLE", "S_LUFF", "S_LEECH",
                                "S_FOOT", "S_HEAD", "S_LEECHROACHCAMBER", "S_LEECHROACHCAMBERPOS", "M_88", "M_78",
                                "M_34", "M_12", "M_14", "NomJauge"};
// Unlike the two lists above, this one has no M_ keys.
const Textes kClesAsy = {"ISBOATMEASUREMENT", "ISMEASUREDSAIL", "COMMENT", "ModeIJPE", "identificateur",
                         "B_TACKHEADDIST", "B_CLEWHEADDIST", "B_CLEWTACKDIST", "B_CLEWBOATCENTERLINEDIST",
                         "B_HEADLENGTH", "B_HEADANGLE", "B_HEADTWIST", "B_TACKMARGIN", "B_HEADMARGIN", "B_CLEWMARGIN",
                         "B_CLEWDEFINITIONMODE", "B_CLEWDEFINITIONSAILAREA", "B_CLEWDEFINITIONFOOTLENGTH",
                         "B_CLEWDIR", "B_CLEWANGLE", "LUFF", "LEECH", "FOOT"};

// A name's place here is the index that gives its value, so inserting a name shifts the index of
// those after it. The genoa's M_ keys have no variable in this list.
const Textes kVarsGenoa = {"Comment", "IsBoatMeasurement", "IsSailMeasurement", "ModeIJPE", "MeasurementID",
                           "BoatMeasurement_DistanceMaxHoistToTackReference",
                           "BoatMeasurement_DistanceTackToForestayDeckInt", "BoatMeasurement_TackMargin",
                           "BoatMeasurement_HeadMargin", "BoatMeasurement_DistanceTopFrontTrack",
                           "BoatMeasurement_DistanceTopAftTrack", "BoatMeasurement_DistanceTackFrontTrack",
                           "BoatMeasurement_DistanceTackAftTrack", "BoatMeasurement_DistanceBoatAxisFrontTrack",
                           "BoatMeasurement_DistanceBoatAxisAftTrack", "BoatMeasurement_HoundTopDistance",
                           "BoatMeasurement_SheetingAngle", "BoatMeasurement_ForestayDeckAttachmentHeight",
                           "BoatMeasurement_ClewDefinition_Mode",
                           "BoatMeasurement_ClewDefinition_DistanceRollerToFrontTrack",
                           "BoatMeasurement_ClewDefinition_ClewMargin", "BoatMeasurement_ClewDefinition_Foot",
                           "BoatMeasurement_ClewDefinition_ClewHeight", "BoatMeasurement_ClewDefinition_SheetDir",
                           "SailMeasurement_Luff", "SailMeasurement_Leech", "SailMeasurement_Foot",
                           "SailMeasurement_LP"};
// Counted from 0, BoatMeasurement_BoomAngle is 6 and MeasurementRules_Type is 20. The spreadsheet
// test uses these two numbers as they stand, so they must follow if a name is inserted before
// them.
const Textes kVarsGrandVoile = {
    "Comment", "IsBoatMeasurement", "IsSailMeasurement", "BoatMeasurement_P", "BoatMeasurement_E",
    "BoatMeasurement_MaxLeech", "BoatMeasurement_BoomAngle", "BoatMeasurement_ClewMargin",
    "BoatMeasurement_HeadMargin", "BoatMeasurement_CraneLength", "BoatMeasurement_DistanceTackBackStay",
    "BoatMeasurement_DistancePMarkToTopMast", "BoatMeasurement_HeadLength", "BoatMeasurement_Sheetingangle",
    "SailMeasurement_Luff", "SailMeasurement_Leech", "SailMeasurement_Foot", "SailMeasurement_Head",
    "SailMeasurement_LeechRoachCamber", "SailMeasurement_LeechRoachCamberPos", "MeasurementRules_Type",
    "MeasurementRules_Head", "MeasurementRules_Girth7/8", "MeasurementRules_Girth3/4", "MeasurementRules_Girth1/2",
    "MeasurementRules_Girth1/4", "ModeIJPE", "MeasurementID"};
// MeasurementID stands at index 1 here but at 4 for the genoa and 27 for the mainsail, which is
// why the tests look common variables up by name.
const Textes kVarsAsy = {"Comment", "MeasurementID", "IsBoatMeasurement", "IsSailMeasurement",
                         "BoatMeasurement_DistanceTackTop", "BoatMeasurement_DistanceClewBlockTop",
                         "BoatMeasurement_DistanceclewBlockTack", "BoatMeasurement_DistanceclewBlockBoatCenterLine",
                         "BoatMeasurement_HeadLength", "BoatMeasurement_HeadAngle", "BoatMeasurement_HeadTwist",
                         "BoatMeasurement_TackMargin", "BoatMeasurement_HeadMargin", "BoatMeasurement_ClewMargin",
                         "BoatMeasurement_ClewDefinitionMode", "BoatMeasurement_ClewDefinitionSailArea",
                         "BoatMeasurement_ClewDefinitionFootLength", "BoatMeasurement_ClewVerticalDirection",
                         "BoatMeasurement_ClewLateralAngle", "SailMeasurement_Luff", "SailMeasurement_Leech",
                         "SailMeasurement_Foot", "ModeIJPE"};

// One kind of record with what is expected of it, so that the same test body runs for several
// kinds.
struct Complet {
  const char* nom;
  // Gives a new record with default values at each call; the round trips need a second one that
  // has seen nothing of the first.
  std::function<std::unique_ptr<t_PriseCotesRJ>()> creer;
  // Both lists are pointed to, not copied, and must live as long as the table; the constants above
  // do.
  const Textes* cles;
  const Textes* variables;
};

// The gaff and symmetric spinnaker records can't join this table: their SaveToStream throws, so
// the write and read loops would fail on them.
const std::vector<Complet> kComplets = {
    {"genoa", [] { return std::make_unique<t_GeKztRJ>(); }, &kClesGenoa, &kVarsGenoa},
    {"mainsail", [] { return std::make_unique<t_GvKztRJ>(); }, &kClesGrandVoile, &kVarsGrandVoile},
    {"asymmetric spinnaker", [] { return std::make_unique<t_AsyKztRJ>(); }, &kClesAsy, &kVarsAsy},
};

// A document of every key, each with its own value (the key's rank, which
// reads as a text, an integer and a real alike; reals get a fraction),
// then two sail-specification values.
std::string documentComplet(const Textes& cles, const Textes& texte) {
  // Names and values go in unescaped, so callers must pass texts without XML marks, and at least
  // as many values as keys.
  std::string d = "<?xml version=\"1.0\"?>\n<QXViewerProject>\n";
  for (std::size_t i = 0; i < cles.size(); ++i)
    d += "  <info name=\"" + cles[i] + "\" data=\"" + texte[i] + "\"/>\n";
  // The reference must be read as a plain "&". Index 1 is left out on purpose: the record has to
  // fill the gap with an empty value.
  d += "  <info name=\"SailSpecValue_0_Cloth\" data=\"Mylar &amp; taffeta\"/>\n";
  d += "  <info name=\"SailSpecValue_2_\" data=\"Radial\"/>\n";
  return d + "</QXViewerProject>\n";
}

// The result is the binary stream form, not just the XML text. It may hold zero bytes, so it must
// be passed on as a std::string and not as a C string.
std::string ecrire(const t_PriseCotesRJ& r) {
  std::ostringstream o;
  r.SaveToStream(o);
  return o.str();
}

// The "name" and "data" pairs of a document as python3's own parser reads
// them, the root's tag first.
Textes luParPython(const std::string& document) {
  // The process number in the name keeps two runs at the same time out of each other's files.
  const auto dossier = std::filesystem::temp_directory_path() / ("rj_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dossier);
  const auto xml = dossier / "doc.xml";
  const auto sortie = dossier / "out.txt";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // python opens it.
  std::ofstream(xml, std::ios::binary) << document;
  // Prints the root's tag, then the name of each child, one per line; the values are not printed.
  // The paths reach the shell without quotes, so the temporary directory's path must hold no
  // blanks.
  const std::string commande =
      "python3 -c \"import sys, xml.etree.ElementTree as E; r = E.parse(sys.argv[1]).getroot(); "
      "print(r.tag); [print(e.get('name')) for e in r]\" " +
      xml.string() + " > " + sortie.string();
  // An ASSERT can't be used in a function that returns a value. After a failure the code goes on,
  // still removes the directory, and the caller's comparison fails as well.
  EXPECT_EQ(std::system(commande.c_str()), 0);
  Textes lignes;
  std::ifstream in(sortie);
  for (std::string l; std::getline(in, l);) lignes.push_back(l);
  std::filesystem::remove_all(dossier);
  return lignes;
}

// Gives the names in index order, which makes the result directly comparable with the kVars lists.
Textes variables(const t_PriseCotesRJ& r) {
  Textes v;
  r.FillListeExcelVarsPriseCotes(v);
  return v;
}

// Covers the three kinds in four steps: document to record, record to document as two parsers see
// it, record into an existing node, and stream to a second record.
TEST(PriseCotesRJ, EveryKeyWrittenIsRestoredInANewRecord) {
  for (const auto& c : kComplets) {
    SCOPED_TRACE(c.nom);
    Textes valeurs;
    // The values are "1", "2", "3" and so on, all different, so a value that ends up under a
    // neighbour's key is noticed.
    for (std::size_t i = 0; i < c.cles->size(); ++i) valeurs.push_back(std::to_string(i + 1));
    auto a = c.creer();
    ASSERT_TRUE(a->LoadFromTexte(documentComplet(*c.cles, valeurs)).ok);
    // The highest index read is 2, so there are three values, the skipped one empty.
    EXPECT_EQ(a->SailSpecValues(), (Textes{"Mylar & taffeta", "", "Radial"}));

    // Our document holds the keys in order, then the specification values,
    // each with the value it was given.
    const Textes attendu = [&] {
      Textes t{"QXViewerProject"};
      t.insert(t.end(), c.cles->begin(), c.cles->end());
      // The title "Cloth" of the document read is not kept: without a specification the names
      // written end at the second underscore.
      t.insert(t.end(), {"SailSpecValue_0_", "SailSpecValue_1_", "SailSpecValue_2_"});
      return t;
    }();
    EXPECT_EQ(luParPython(a->texteDocument()), attendu);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(a->texteDocument().c_str()));
    std::size_t i = 0;
    // The elements past the last key are the specification values, already checked above, so the
    // index test leaves them out.
    for (pugi::xml_node n : doc.document_element().children("info"))
      if (i < valeurs.size()) {
        EXPECT_EQ(n.attribute("data").value(), valeurs[i++]) << n.attribute("name").value();
      }

    // Writing into a node replaces what it held.
    pugi::xml_document ancien;
    pugi::xml_node noeud = ancien.append_child("r");
    noeud.append_child("stale");
    a->SaveToNodeXML(noeud);
    EXPECT_FALSE(noeud.child("stale"));
    // One child for each key and three for the specification values: for the asymmetric, 23 + 3 =
    // 26. The stale child must not be counted in.
    EXPECT_EQ(std::distance(noeud.begin(), noeud.end()), static_cast<std::ptrdiff_t>(c.cles->size() + 3));

    // The stream written reads into a new record that writes it again.
    const std::string flux = ecrire(*a);
    auto b = c.creer();
    std::istringstream in(flux);
    ASSERT_TRUE(b->LoadFromStream(in).ok);
    // Comparing the bytes covers the fields that no line here names.
    EXPECT_EQ(ecrire(*b), flux);
    EXPECT_EQ(b->SailSpecValues(), a->SailSpecValues());
  }
}

// The round trip above can't tell whether a key fills the right field, since a swap made both in
// reading and in writing would cancel out. Here values go in and come out by field.
TEST(PriseCotesRJ, FieldsMeetTheirKeysAndRealsKeepEveryBit) {
  t_GeKztRJ g;
  // Holds a letter outside ASCII as well as marks that XML needs escaped in an attribute.
  g.f_COMMENT = "Génois <lourd> & \"neuf\"";
  g.f_identificateur = "M-17";
  g.f_ISBOATMEASUREMENT = 0;
  g.f_B_ClewDefMode = 2;
  g.f_B_ClewDefLP = 4.1f;
  // Compared for equality after the trip, so the text must carry enough digits to give the same
  // float back; a fixed three decimals would return 12.346, and 0 for the 1e-7 below.
  g.f_S_LUFF = 12.345678f;
  g.f_M_14 = -0.1f;
  g.f_B_ClewDefSheetDir = 1e-7f;
  t_GeKztRJ h;
  std::istringstream in(ecrire(g));
  ASSERT_TRUE(h.LoadFromStream(in).ok);
  EXPECT_EQ(h.f_COMMENT, g.f_COMMENT);
  EXPECT_EQ(h.f_identificateur, "M-17");
  EXPECT_EQ(h.f_ISBOATMEASUREMENT, 0);
  EXPECT_EQ(h.f_B_ClewDefMode, 2);
  EXPECT_EQ(h.f_B_ClewDefLP, 4.1f);
  EXPECT_EQ(h.f_S_LUFF, 12.345678f);
  EXPECT_EQ(h.f_M_14, -0.1f);
  EXPECT_EQ(h.f_B_ClewDefSheetDir, 1e-7f);
  // Values not in the document keep what the new record had.
  EXPECT_EQ(h.f_B_ClewDefFoot, -1.0f);

  // The mainsail and the asymmetric go through the plain text instead of the stream, so both ways
  // in are used.
  t_GvKztRJ v;
  v.f_NomJauge = "ORC";
  v.f_B_MAXLEECH = 11.5f;
  v.f_S_LEECHROACHCAMBERPOS = 6.25f;
  t_GvKztRJ w;
  ASSERT_TRUE(w.LoadFromTexte(v.texteDocument()).ok);
  EXPECT_EQ(w.f_NomJauge, "ORC");
  EXPECT_EQ(w.f_B_MAXLEECH, 11.5f);
  EXPECT_EQ(w.f_S_LEECHROACHCAMBERPOS, 6.25f);

  t_AsyKztRJ s;
  s.f_ClewDefinitionMode = 1;
  s.f_angleEcoute = 0.75f;
  s.f_distpoulieBoatCenterLine = 2.5f;
  t_AsyKztRJ t;
  ASSERT_TRUE(t.LoadFromTexte(s.texteDocument()).ok);
  EXPECT_EQ(t.f_ClewDefinitionMode, 1);
  EXPECT_EQ(t.f_angleEcoute, 0.75f);
  EXPECT_EQ(t.f_distpoulieBoatCenterLine, 2.5f);
}

TEST(PriseCotesRJ, OtherLayoutReadsTheSameAndLaterDuplicatesWin) {
  t_GvKztRJ ours;
  ours.f_B_P = 14.2f;
  ours.f_COMMENT = "a b";
  ours.f_ISBOATMEASUREMENT = 0;
  // Differs from our own layout in its quotes, line ends, blanks, attribute order and root name,
  // none of which may matter. ISBOATMEASUREMENT comes first as 1 and later as 0, and the later one
  // counts.
  const std::string fait =
      "<?xml version='1.0' encoding='UTF-8' standalone='yes'?>\r\n"
      "<!-- typed by hand -->\r\n"
      "<Whatever>\r\n"
      "\t\t<info data='1' name='ISBOATMEASUREMENT'></info>\r\n"
      "<info   name = 'B_P'   data = \"14.2\" />"
      "<info name=\"COMMENT\" data='a b'/>\n"
      "        <info name='ISBOATMEASUREMENT' data='0'/>\n"
      "</Whatever>";
  t_GvKztRJ lu;
  ASSERT_TRUE(lu.LoadFromTexte(fait).ok);
  // Both records are written in our layout, so the comparison also shows that the fields the
  // document leaves out kept their defaults.
  EXPECT_EQ(lu.texteDocument(), ours.texteDocument());
}

TEST(PriseCotesRJ, BadValuesAreRefusedAndLeaveTheRecordAsItWas) {
  struct Cas {
    const char* quoi;
    std::string info;
  };
  // The limits: 1e39 is beyond the largest float, about 3.4e38; 4294967296 is 2 to the power 32,
  // more than 32 bits hold; 4096 is the first index refused, since 4095 is taken at the end of
  // this test.
  const std::vector<Cas> cas = {
      {"a real that does not convert", "<info name='LUFF' data='12,5'/>"},
      {"an empty real", "<info name='LEECH'/>"},
      {"a real beyond a Single", "<info name='FOOT' data='1e39'/>"},
      {"an integer with a fraction", "<info name='ISBOATMEASUREMENT' data='1.5'/>"},
      {"an integer too large", "<info name='ModeIJPE' data='4294967296'/>"},
      {"an index that is not a number", "<info name='SailSpecValue_x1_Cloth' data='v'/>"},
      {"a negative index", "<info name='SailSpecValue_-1_Cloth' data='v'/>"},
      {"a huge index", "<info name='SailSpecValue_99999999_Cloth' data='v'/>"},
      {"an index past the bound", "<info name='SailSpecValue_4096_Cloth' data='v'/>"},
      {"a reference to a surrogate", "<info name='COMMENT' data='a&#xD800;'/>"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.quoi);
    t_GeKztRJ g;
    g.f_COMMENT = "before";
    // Gives the record a stored value beforehand, so that a failed load that clears or extends the
    // list shows in the comparison.
    g.LoadSailSpecValue("SailSpecValue_1_Cut", "Radial");
    const std::string avant = g.texteDocument();
    // The good values before the bad one are not taken either.
    const std::string doc = "<QXViewerProject>\n<info name='COMMENT' data='after'/>\n<info name='SailSpecValue_3_' "
                            "data='w'/>\n" + c.info + "\n</QXViewerProject>";
    const t_resultatLecture r = g.LoadFromTexte(doc);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.position, 4);
    EXPECT_FALSE(r.description.empty());
    // A load is all or nothing: neither the new comment nor the value at index 3 may remain after
    // the refusal.
    EXPECT_EQ(g.texteDocument(), avant);
  }
  // The highest index allowed is taken.
  t_GeKztRJ g;
  g.LoadSailSpecValue("SailSpecValue_4095_x", "v");
  // Index 4095 makes a list of 4096 values, the empty ones before it included.
  EXPECT_EQ(g.SailSpecValues().size(), 4096u);
}

TEST(PriseCotesRJ, DamagedStreamsAndDocumentsAreRefused) {
  t_AsyKztRJ s;
  s.f_COMMENT = "kept";
  const std::string avant = s.texteDocument();
  const std::string bon = ecrire(t_AsyKztRJ());
  std::string court = bon.substr(0, bon.size() - 5);  // its length says more than is left
  std::string pasXml = std::string("\x09\0\0\0\0\0\0\0<a><b></a>", 19);
  std::string vide(8, '\0');
  // In turn: a stream cut short by five bytes, one whose text leaves an element open, eight zero
  // bytes, and two lone bytes. The same record takes all four, so a trace left by one would also
  // show in the next.
  for (const std::string& octets : {court, pasXml, vide, std::string("\x01\x02")}) {
    std::istringstream in(octets);
    EXPECT_FALSE(s.LoadFromStream(in).ok);
    EXPECT_EQ(s.texteDocument(), avant);
  }
}

// A document has one root element: a second one, after the first or after
// a comment between them, refuses the document at its line.
TEST(PriseCotesRJ, ADocumentWithASecondRootIsRefused) {
  for (const char* doc : {"<QXViewerProject><info name='COMMENT' data='a'/></QXViewerProject>\n<r/>",
                          "<QXViewerProject/>\n<!-- x -->\n<QXViewerProject><info name='COMMENT' "
                          "data='b'/></QXViewerProject>"}) {
    SCOPED_TRACE(doc);
    t_AsyKztRJ s;
    s.f_COMMENT = "kept";
    const std::string avant = s.texteDocument();
    const t_resultatLecture r = s.LoadFromTexte(doc);
    EXPECT_FALSE(r.ok);
    EXPECT_GE(r.position, 2);
    EXPECT_NE(r.description.find("second root"), std::string::npos) << r.description;
    EXPECT_EQ(s.texteDocument(), avant);
  }
  t_AsyKztRJ s;
  // A declaration and comments around the root are not roots, and a root without children is a
  // valid document that sets nothing.
  EXPECT_TRUE(s.LoadFromTexte("<?xml version='1.0'?>\n<!-- x -->\n<QXViewerProject/>\n<!-- y -->\n").ok);
}

TEST(PriseCotesRJ, SailSpecValues) {
  t_GeKztRJ g;
  g.LoadSailSpecValue("SailSpecValue_5_Cloth", "Mylar");
  // A value at index 5 makes the list six long, with five empty texts before it.
  EXPECT_EQ(g.SailSpecValues(), (Textes{"", "", "", "", "", "Mylar"}));
  // These names are passed over: no second underscore, no index, another prefix, or the prefix in
  // lower case. An index that is there but isn't a number is another matter: in a document it
  // refuses the load, as tested above.
  for (const char* sansEffet :
       {"SailSpecValue_X", "SailSpecValue__2", "SailSpecValue_", "Other_1_x", "sailspecvalue_1_x"}) {
    g.LoadSailSpecValue(sansEffet, "z");
    EXPECT_EQ(g.SailSpecValues().size(), 6u) << sansEffet;
  }
  // The index ends at the second underscore and the rest is title, further underscores included.
  // The value replaces the empty text at index 1.
  g.LoadSailSpecValue("SailSpecValue_1_Whatever_more", "Radial");
  EXPECT_EQ(g.SailSpecValues()[1], "Radial");

  // Three values with a specification of two parameters: the third has no
  // title.
  t_ListeSailSpec liste(true);
  // The list takes the object over, and the pointer returned serves to go on filling it.
  auto* autre = liste.Add(std::make_unique<t_SailSpec>());
  autre->f_TypeVoile = "Mainsail";
  auto* spec = liste.Add(std::make_unique<t_SailSpec>());
  spec->f_TypeVoile = "Genoa";
  for (const char* n : {"Cloth", "Cut"}) {
    auto* p = spec->f_listeParams.Add(std::make_unique<t_SailSpecParam>());
    p->f_Name = n;
    p->f_Title = std::string("Title ") + n;
  }
  t_GeKztRJ h;
  // Picks the entry whose type equals the record's own, here the second. The record keeps a
  // pointer to that entry, not a copy, so the list must outlive the record's use of it.
  h.InitWithListeSailSpec(liste);
  EXPECT_EQ(h.f_SailSpec, spec);
  for (int i = 0; i < 3; ++i) h.LoadSailSpecValue("SailSpecValue_" + std::to_string(i) + "_", "v" + std::to_string(i));
  pugi::xml_document doc;
  h.SaveSailSpecValuesToNodeXML(doc.append_child("root"));
  Textes noms;
  for (pugi::xml_node n : doc.child("root").children()) noms.push_back(n.attribute("name").value());
  // The title comes from the parameter at the value's own index, and it is the title that is
  // written, not the parameter's name.
  EXPECT_EQ(noms, (Textes{"SailSpecValue_0_Title Cloth", "SailSpecValue_1_Title Cut", "SailSpecValue_2_"}));

  t_GaffGenRJ gaff;  // no sail-type key: no specification
  gaff.InitWithListeSailSpec(liste);
  EXPECT_EQ(gaff.f_SailSpec, nullptr);
}

TEST(PriseCotesRJ, SpreadsheetVariables) {
  for (const auto& c : kComplets) {
    SCOPED_TRACE(c.nom);
    auto r = c.creer();
    EXPECT_EQ(variables(*r), *c.variables);
    EXPECT_EQ(r->GetExcelVarsPriseCotesNb(), static_cast<int>(c.variables->size()));
    // An index one past the end, or negative, gives an empty text and no error.
    EXPECT_EQ(r->GetExcelVarsPriseCotesValue(static_cast<int>(c.variables->size())), t_valeurVarRJ(std::string()));
    EXPECT_EQ(r->GetExcelVarsPriseCotesValue(-1), t_valeurVarRJ(std::string()));
    r->f_identificateur = "ID-9";
    const auto& v = *c.variables;
    // A name that isn't found gives the list's size, whose value is the empty text, so the
    // comparisons below fail instead of reading another variable.
    const auto indice = [&](const std::string& nom) {
      return static_cast<int>(std::find(v.begin(), v.end(), nom) - v.begin());
    };
    EXPECT_EQ(r->GetExcelVarsPriseCotesValue(indice("MeasurementID")), t_valeurVarRJ(std::string("ID-9")));
    // The number's type counts as well as its value: the flag must come back as a 32-bit integer,
    // the luff below as a float.
    EXPECT_EQ(r->GetExcelVarsPriseCotesValue(indice("IsBoatMeasurement")), t_valeurVarRJ(std::int32_t{1}));
    EXPECT_EQ(r->GetExcelVarsPriseCotesValue(indice("SailMeasurement_Luff")), t_valeurVarRJ(0.0f));

    // No specification: the general and own variables, then the stored
    // specification values by index.
    Textes tous;
    r->FillListeExcelVars(tous);
    EXPECT_EQ(tous.size(), 4 + v.size());
    // Four general variables come before the record's own. For the asymmetric, with 23 of its own,
    // the first specification value is at 27 and MeasurementID at 4 + 1 = 5.
    const int apres = 4 + static_cast<int>(v.size());
    EXPECT_EQ(r->GetExcelVarsValue(apres), t_valeurVarRJ(std::string()));
    r->LoadSailSpecValue("SailSpecValue_0_", "Dacron");
    EXPECT_EQ(r->GetExcelVarsValue(apres), t_valeurVarRJ(std::string("Dacron")));
    EXPECT_EQ(r->GetExcelVarsValue(apres + 1), t_valeurVarRJ(std::string()));
    EXPECT_EQ(r->GetExcelVarsValue(4 + indice("MeasurementID")), t_valeurVarRJ(std::string("ID-9")));
  }
  t_GvKztRJ g;
  g.f_B_BOOMANGLE = 87.5f;
  g.f_NomJauge = "IRC";
  EXPECT_EQ(g.GetExcelVarsPriseCotesValue(6), t_valeurVarRJ(87.5f));
  EXPECT_EQ(g.GetExcelVarsPriseCotesValue(20), t_valeurVarRJ(std::string("IRC")));
  EXPECT_EQ(t_GaffGenRJ().GetExcelVarsPriseCotesNb(), 0);
  EXPECT_EQ(t_SpiGenRJ().GetExcelVarsPriseCotesNb(), 0);

  // The general variables, the date and time locale-free.
  t_AsyKztRJ s;
  s.f_GeneralVar_UserName = "Ann";
  s.f_GeneralVar_UserEmail = "ann@loft.example";
  Textes noms;
  s.FillListeExcelVars(noms);
  EXPECT_EQ(Textes(noms.begin(), noms.begin() + 4), (Textes{"Date", "Time", "UserName", "UserEmail"}));
  // std::get throws if the value isn't a text, which would fail the test here.
  const std::string date = std::get<std::string>(s.GetExcelVarsValue(0));
  EXPECT_NO_THROW((void)chaineVersDate(date)) << date;
  EXPECT_EQ(date.size(), 10u);
  const std::string heure = std::get<std::string>(s.GetExcelVarsValue(1));
  // An ASSERT, because the two lines after it index into the text.
  ASSERT_EQ(heure.size(), 8u);
  EXPECT_EQ(heure[2], ':');
  EXPECT_EQ(heure[5], ':');
  EXPECT_EQ(s.GetExcelVarsValue(2), t_valeurVarRJ(std::string("Ann")));
  EXPECT_EQ(s.GetExcelVarsValue(3), t_valeurVarRJ(std::string("ann@loft.example")));
  // The general variables end at index 3; the next index gives the empty text here too, not the
  // record's first own variable.
  EXPECT_EQ(s.GetExcelVarsGeneralValue(4), t_valeurVarRJ(std::string()));
}

TEST(PriseCotesRJ, ErrorsAndRequiredSpecificationValues) {
  std::string e;
  t_PriseCotesRJ::AddErrorMessage(e, "Luff");
  // The separator goes in only when there is a message already, so a single message has none in
  // front.
  EXPECT_EQ(e, "Luff");
  t_PriseCotesRJ::AddErrorMessage(e, "Leech");
  EXPECT_EQ(e, "Luff; Leech");

  t_ListeSailSpec liste(true);
  auto* spec = liste.Add(std::make_unique<t_SailSpec>());
  spec->f_TypeVoile = "Asy";
  struct P {
    const char* nom;
    const char* titre;
    bool requis;
  };
  // Four cases: required with a title, required without one, not required, and required with no
  // value stored. The second shows that the name stands in for an empty title in the message.
  for (const P& p : {P{"Cloth", "Cloth type", true}, P{"Cut", "", true}, P{"Colour", "Colour", false},
                     P{"Logo", "Logo", true}}) {
    auto* q = spec->f_listeParams.Add(std::make_unique<t_SailSpecParam>());
    q->f_Name = p.nom;
    q->f_Title = p.titre;
    q->f_RequiredValue = p.requis;
  }
  t_AsyKztRJ s;
  std::string sansSpec;
  // Without a specification this record has nothing to require, and the text is left as it was.
  EXPECT_TRUE(s.IsValid(sansSpec));
  EXPECT_EQ(sansSpec, "");
  s.InitWithListeSailSpec(liste);
  s.LoadSailSpecValue("SailSpecValue_0_", " \t ");  // blanks only: missing
  s.LoadSailSpecValue("SailSpecValue_1_", "Radial");
  std::string erreurs = "Earlier";
  // New messages are added after the text already there, so a caller that reuses it must clear it
  // first, as is done further down.
  EXPECT_FALSE(s.IsValid(erreurs));
  EXPECT_EQ(erreurs, "Earlier; Cloth type; Logo");  // Logo has no entry at all
  s.LoadSailSpecValue("SailSpecValue_0_", "Mylar");
  // Storing at index 3 also creates an empty entry at index 2, but Colour is not required and
  // gives no message.
  s.LoadSailSpecValue("SailSpecValue_3_", "none");
  erreurs.clear();
  EXPECT_TRUE(s.IsValid(erreurs));
  s.LoadSailSpecValue("SailSpecValue_1_", "");
  EXPECT_FALSE(s.IsValid(erreurs));
  EXPECT_EQ(erreurs, "Cut");
}

TEST(PriseCotesRJ, GenoaAndMainsailRules) {
  // The required cloth is never given, so IsValid is false in all cases below. "Cloth" alone means
  // that the record's own rules passed; where one of them fails, the cloth is not reported.
  t_ListeSailSpec liste(true);
  for (const char* type : {"Genoa", "Mainsail"}) {
    auto* spec = liste.Add(std::make_unique<t_SailSpec>());
    spec->f_TypeVoile = type;
    auto* q = spec->f_listeParams.Add(std::make_unique<t_SailSpecParam>());
    q->f_Name = "Cloth";
    q->f_RequiredValue = true;
  }
  struct CasGenoa {
    std::int32_t bateau;
    float maxHoist, luff, leech, foot, lp;
    const char* attendu;  // nullptr: valid but for the missing cloth
  };
  // A length of 0.1 passes where 0.05 and 0.09 do not. Foot and LP form one rule, met by either: a
  // foot of -1 with an LP of 4 passes, as does a foot of 3 with an LP of 0.
  const CasGenoa genoas[] = {
      {1, 0.1f, 0, 0, 0, 0, "Cloth"},        // boat: the sail rules do not apply
      {1, 0.05f, 5, 5, 5, 5, "Max hoist to tack"},
      {0, 0, 5, 5, -1, 4, "Cloth"},          // foot not measured, LP given
      {0, 0, 5, 5, 0.05f, 0.05f, "Foot/LP"},
      {0, 0, 0, 0.09f, 3, 0, "Luff; Leech"},
      {2, 0, 0, 0, 0, 0, "Luff; Leech; Foot/LP"},  // anything but 1 is a sail measurement
  };
  for (const auto& c : genoas) {
    t_GeKztRJ g;
    g.InitWithListeSailSpec(liste);
    g.f_ISBOATMEASUREMENT = c.bateau;
    g.f_B_TopToTackRef = c.maxHoist;
    g.f_S_LUFF = c.luff;
    g.f_S_LEECH = c.leech;
    g.f_S_FOOT = c.foot;
    g.f_S_LPSAIL = c.lp;
    std::string e;
    EXPECT_FALSE(g.IsValid(e));
    EXPECT_EQ(e, c.attendu);
  }

  struct CasGv {
    // Changes a new record, so what a case doesn't set keeps its default: a boat measurement with
    // a max leech of -1.
    std::function<void(t_GvKztRJ&)> regler;
    const char* attendu;
  };
  // A sail measurement that meets the rules; the cases that start from it change only what they
  // are about.
  const auto voile = [](t_GvKztRJ& v) {
    v.f_ISBOATMEASUREMENT = 0;
    v.f_S_LUFF = 10;
    v.f_S_LEECH = 11;
    v.f_S_FOOT = 4;
    v.f_S_HEAD = 0.1f;
  };
  // For a leech of 11, a roach camber of 5.5, half of it, passes and 5.6 does not; a camber
  // position of 11 passes and 11.5 does not. For a boat, a max leech of -0.5 passes and -0.2 does
  // not, and a head of 0.0005 is enough where 0 is refused.
  const CasGv gvs[] = {
      {[](t_GvKztRJ& v) { v.f_B_HEAD = 0.01f; }, "P; E"},  // max leech -1: from the boom angle
      {[](t_GvKztRJ&) {}, "P; E; Head"},
      {[](t_GvKztRJ& v) { v.f_B_P = 12; v.f_B_E = 4; v.f_B_HEAD = 0.01f; v.f_B_MAXLEECH = -0.2f; }, "Max leech"},
      {[](t_GvKztRJ& v) { v.f_B_P = 12; v.f_B_E = 4; v.f_B_HEAD = 0.0005f; v.f_B_MAXLEECH = -0.5f; }, "Cloth"},
      {voile, "Cloth"},
      {[&](t_GvKztRJ& v) { voile(v); v.f_S_LEECHROACHCAMBER = 5.6f; }, "Leech roach camber"},
      {[&](t_GvKztRJ& v) { voile(v); v.f_S_LEECHROACHCAMBER = 5.5f; v.f_S_LEECHROACHCAMBERPOS = 11; }, "Cloth"},
      {[&](t_GvKztRJ& v) { voile(v); v.f_S_LEECHROACHCAMBERPOS = 11.5f; }, "Leech roach camber pos."},
      {[](t_GvKztRJ& v) { v.f_ISBOATMEASUREMENT = 0; }, "Luff; Leech; Foot; Head"},
  };
  for (const auto& c : gvs) {
    t_GvKztRJ v;
    v.InitWithListeSailSpec(liste);
    c.regler(v);
    std::string e;
    EXPECT_FALSE(v.IsValid(e));
    EXPECT_EQ(e, c.attendu);
  }
}

TEST(PriseCotesRJ, EdgeMeasurements) {
  // A new genoa is a boat measurement, so this is the default record, not lengths read from
  // fields. It serves again as the reference at the end of the test.
  const t_sailEdgesMeasurements defaut = t_GeKztRJ().getSailEdgesMeasurements();
  EXPECT_FALSE(defaut.initialized);
  EXPECT_EQ(defaut.mode, 1);
  EXPECT_TRUE(defaut.luffGeo);
  EXPECT_EQ(defaut.luffLength, 10.0f);
  EXPECT_EQ(defaut.leechLength, 10.3f);
  EXPECT_EQ(defaut.footLength, 4.0f);
  EXPECT_EQ(defaut.clewThroatLength, 10.3f);
  EXPECT_EQ(defaut.headLength, 0.05f);
  EXPECT_EQ(defaut.headTwist, 18.0f);
  EXPECT_EQ(defaut.leechRoachCamberPosition, 0.0f);

  t_GeKztRJ g;
  g.f_ISBOATMEASUREMENT = 0;
  g.f_S_LUFF = 9;
  g.f_S_LEECH = 8;
  g.f_S_FOOT = -1;
  g.f_S_LPSAIL = 4;
  t_sailEdgesMeasurements a = g.getSailEdgesMeasurements();
  EXPECT_EQ(a.mode, 0);
  EXPECT_FALSE(a.luffGeo);
  // With a foot of -1 the LP takes its place: mode 2 says that footLength holds the LP, here 4.
  // Once the foot is set to 3 it goes before the LP, and the mode is 1.
  EXPECT_EQ(a.footMode, 2);
  EXPECT_EQ(a.footLength, 4.0f);
  EXPECT_EQ(a.luffLength, 9.0f);
  EXPECT_EQ(a.clewThroatLength, 0.0f);
  EXPECT_EQ(a.headLength, 0.01f);
  g.f_S_FOOT = 3;
  EXPECT_EQ(g.getSailEdgesMeasurements().footMode, 1);
  EXPECT_EQ(g.getSailEdgesMeasurements().footLength, 3.0f);

  t_GvKztRJ v;
  v.f_ISBOATMEASUREMENT = 0;
  v.f_S_HEAD = 0.2f;
  v.f_S_LEECHROACHCAMBER = 0.4f;
  v.f_S_LEECHROACHCAMBERPOS = 0.0009f;
  a = v.getSailEdgesMeasurements();
  EXPECT_EQ(a.leechMode, 2);
  EXPECT_EQ(a.headLength, 0.2f);
  // The position decides whether the camber counts as defined: 0.0009 is too small and 0.001 is
  // enough. The camber itself is copied in both cases.
  EXPECT_FALSE(a.leechRoachCamberDefined);
  EXPECT_EQ(a.leechRoachCamber, 0.4f);
  v.f_S_LEECHROACHCAMBERPOS = 0.001f;
  EXPECT_TRUE(v.getSailEdgesMeasurements().leechRoachCamberDefined);

  t_GaffGenRJ gaff;  // created as a sail measurement
  gaff.f_S_HEAD = 1.5f;
  EXPECT_EQ(gaff.getSailEdgesMeasurements().headLength, 1.5f);
  // The head is copied as for the mainsail, but the leech mode is 0 and not 2.
  EXPECT_EQ(gaff.getSailEdgesMeasurements().leechMode, 0);
  t_SpiGenRJ spi;
  spi.f_S_FOOT = 6;
  EXPECT_EQ(spi.getSailEdgesMeasurements().footLength, 6.0f);

  // Anything but 0 gives the default record.
  auto ge = std::make_unique<t_GeKztRJ>();
  ge->f_ISBOATMEASUREMENT = 2;
  auto gv = std::make_unique<t_GvKztRJ>();
  gv->f_ISBOATMEASUREMENT = 2;
  auto asy = std::make_unique<t_AsyKztRJ>();
  asy->f_ISBOATMEASUREMENT = -1;
  auto ga = std::make_unique<t_GaffGenRJ>();
  ga->f_ISBOATMEASUREMENT = 1;
  // The call goes through the base class, so each kind's own method answers; the four must give
  // the same default record whatever their fields hold.
  for (const t_PriseCotesRJ* r : std::vector<const t_PriseCotesRJ*>{ge.get(), gv.get(), asy.get(), ga.get()}) {
    EXPECT_EQ(r->getSailEdgesMeasurements(), defaut) << r->StrTypePC();
  }
  // Only 1 counts as a boat here, though a flag of 2 gives the default edges as well. The validity
  // rules, on the other hand, treat 2 as a sail measurement.
  EXPECT_FALSE(ge->getIsBoatMeasurement());
  EXPECT_TRUE(ga->getIsBoatMeasurement());
}

TEST(PriseCotesRJ, TargetHooks) {
  struct Cas {
    const char* quoi;
    // Makes the case movable but not copyable, which is why the table below is a plain array: a
    // vector filled from a braced list would have to copy its elements.
    std::unique_ptr<t_PriseCotesRJ> r;
    bool ajuste;
    std::int32_t type;
    float cible, seuil;
  };
  // The target and the value to modify are given different numbers, 5.5 and 0.25, so that a mix-up
  // of the two shows.
  auto genoa = [](std::int32_t mode) {
    auto g = std::make_unique<t_GeKztRJ>();
    g->f_B_ClewDefMode = mode;
    g->f_B_ClewDefLP = 5.5f;
    g->f_B_ClewDefDistanceRollerToRollerFwd = 0.25f;
    return g;
  };
  auto asy = [](std::int32_t mode) {
    auto s = std::make_unique<t_AsyKztRJ>();
    s->f_ClewDefinitionMode = mode;
    s->f_ClewDefinitionSurface = 80;
    s->f_ClewDefinitionFootLength = 7;
    return s;
  };
  // The mode chooses what is aimed at: a genoa in mode 2 aims at its LP, an asymmetric in mode 0
  // at its area and in mode 1 at its foot length. The area, 80 here, has a tolerance of 0.01 where
  // the lengths have 0.001.
  Cas cas[] = {
      {"genoa mode 2", genoa(2), true, 2, 5.5f, 0.001f},
      {"genoa mode 1", genoa(1), false, 0, 0, 0.001f},
      {"asy mode 0", asy(0), true, 0, 80, 0.01f},
      {"asy mode 1", asy(1), true, 1, 7, 0.001f},
      {"asy mode 2", asy(2), true, 0, 0, 0.001f},
      {"mainsail", std::make_unique<t_GvKztRJ>(), false, 0, 0, 0.001f},
      {"gaff", std::make_unique<t_GaffGenRJ>(), false, 0, 0, 0.001f},
      {"spinnaker", std::make_unique<t_SpiGenRJ>(), false, 0, 0, 0.001f},
  };
  for (auto& c : cas) {
    SCOPED_TRACE(c.quoi);
    EXPECT_EQ(c.r->AdjustForTargetParameter(), c.ajuste);
    EXPECT_EQ(c.r->TargetType(), c.type);
    EXPECT_EQ(c.r->TargetParameterValue(), c.cible);
    EXPECT_EQ(c.r->TargetSeuil(), c.seuil);
  }
  auto g = genoa(2);
  // To reach its LP a genoa changes the distance from roller to forward roller; the asymmetric
  // below changes its clew margin, which starts at 3.8.
  EXPECT_EQ(g->TargetVarToModify(), 0.25f);
  g->SetTargetVarToModify(1.75f);
  EXPECT_EQ(g->f_B_ClewDefDistanceRollerToRollerFwd, 1.75f);
  auto s = asy(0);
  EXPECT_EQ(s->TargetVarToModify(), 3.8f);
  s->SetTargetVarToModify(2);
  EXPECT_EQ(s->f_MargeEcoute, 2.0f);
  t_GvKztRJ v;
  v.SetTargetVarToModify(9);
  // The mainsail has nothing to adjust: the value set is dropped and 0 comes back.
  EXPECT_EQ(v.TargetVarToModify(), 0.0f);
}

TEST(PriseCotesRJ, RigInput) {
  t_polygone_3d face;
  face.ajouter({0, 0, 0});
  face.ajouter({0.1f, 0, 12});
  auto source = std::make_unique<t_polygone_3d>(face);

  t_GeKztRJ g;
  // Seven bare floats, easy to swap: in order they end up as f_BAS, mast rake, I, J, mast width,
  // I2 and J2, as the checks on the three kinds of record show.
  g.MAJInfoPositionnementGeometry(1.2f, 3, 14, 5, 0.2f, 16, 6, source.get());
  source.reset();  // the record keeps its own copy
  EXPECT_EQ(g.f_MastRake, 3.0f);
  EXPECT_EQ(g.f_I, 14.0f);
  EXPECT_EQ(g.f_J, 5.0f);
  ASSERT_TRUE(g.f_poly3dFaceAvantMat.has_value());
  ASSERT_EQ(g.f_poly3dFaceAvantMat->Count(), 2);
  EXPECT_EQ(g.f_poly3dFaceAvantMat->GET_element(1).z, 12.0f);
  // A null polygon is allowed and clears the copy kept from the call before.
  g.MAJInfoPositionnementGeometry(0, 0, 0, 0, 0, 0, 0, nullptr);
  EXPECT_FALSE(g.f_poly3dFaceAvantMat.has_value());

  t_GvKztRJ v;
  v.MAJInfoPositionnementGeometry(1.2f, 3, 14, 5, 0.2f, 16, 6, &face);
  EXPECT_EQ(v.f_BAS, 1.2f);
  EXPECT_EQ(v.f_MastRake, 3.0f);
  EXPECT_EQ(v.f_MastWidth, 0.2f);

  struct CasAsy {
    float i, j, i2, j2, attenduI2, attenduJ2;
  };
  for (const CasAsy& c : {CasAsy{15, 5, 0, 0, 15, 5}, CasAsy{15, 5, 16, 6, 16, 6}, CasAsy{0.0005f, 0, 0, 0, 0, 0},
                          CasAsy{15, 5, 0.002f, 0.0009f, 0.002f, 5}}) {
    t_AsyKztRJ s;
    s.MAJInfoPositionnementGeometry(1, 2, c.i, c.j, 0.3f, c.i2, c.j2, &face);
    EXPECT_EQ(s.f_I2, c.attenduI2);
    EXPECT_EQ(s.f_J2, c.attenduJ2);
    EXPECT_EQ(s.f_J, c.j);
    EXPECT_EQ(s.f_MastWidth, 0.3f);
    EXPECT_TRUE(s.f_poly3dFaceAvantMat.has_value());
    s.raz();
    EXPECT_FALSE(s.f_poly3dFaceAvantMat.has_value());
    EXPECT_EQ(s.f_I2, 0.0f);
  }
}

TEST(PriseCotesRJ, DefaultsAndReset) {
  t_GeKztRJ g;
  EXPECT_EQ(g.typeVoile(), "Genoa");
  EXPECT_EQ(g.f_ISBOATMEASUREMENT, 1);
  EXPECT_EQ(g.f_B_ClewDefFoot, -1.0f);
  EXPECT_EQ(g.f_B_ClewDefSheetDir, 0.5f);
  g.f_AncAmure = {1, 2, 3};
  g.f_S_LUFF = 7;
  g.f_identificateur = "x";
  // Puts measured values and texts back to their defaults.
  g.raz();
  EXPECT_EQ(g.f_S_LUFF, 0.0f);
  EXPECT_EQ(g.f_identificateur, "");
  EXPECT_EQ(g.f_AncAmure.z, 3.0f);  // computed points stay

  t_GvKztRJ v;
  EXPECT_EQ(v.typeVoile(), "Mainsail");
  EXPECT_EQ(v.f_B_MAXLEECH, -1.0f);
  EXPECT_EQ(v.f_B_BOOMANGLE, 90.0f);
  t_AsyKztRJ s;
  EXPECT_EQ(s.typeVoile(), "Asy");
  EXPECT_EQ(s.f_ISMEASUREDSAIL, 1);
  EXPECT_EQ(s.f_TetiereLongueur, 0.03f);
  EXPECT_EQ(s.f_MargeEcoute, 3.8f);
  EXPECT_EQ(s.f_angleEcoute, 0.5235988f);
  EXPECT_EQ(s.f_directionEcoute, 0.5f);
  // The casts give both pointers the same type, without which the braced list has none. One record
  // has just been reset and the other is new; they must agree.
  for (const t_PriseCotesRJ* r : {static_cast<const t_PriseCotesRJ*>(&g), static_cast<const t_PriseCotesRJ*>(&s)}) {
    EXPECT_FALSE(r->f_UseTriangleVoileForCalculation);
    EXPECT_EQ(r->f_TriangleVoile, t_triangle{});
    EXPECT_EQ(r->f_SailSpec, nullptr);
  }
  // An empty type matches no specification, which is why the gaff record above was left without
  // one.
  EXPECT_EQ(t_GaffGenRJ().typeVoile(), "");
  EXPECT_EQ(t_SpiGenRJ().typeVoile(), "");
}

TEST(PriseCotesRJ, SummaryLines) {
  t_GeKztRJ g;
  g.f_COMMENT = "c";
  g.f_ModeIJPE = 2;
  g.f_identificateur = "id";
  Textes l;
  g.SaveInfoComplementaires(l);
  // A boat measurement gives these three lines alone; the lengths are added once the flags say
  // that it is a sail that was measured.
  EXPECT_EQ(l, (Textes{"Comment: c", "ModeIJPE: 2", "identificateur: id"}));
  g.f_ISBOATMEASUREMENT = 0;
  g.f_ISMEASUREDSAIL = 1;
  g.f_S_LUFF = 12.3456f;
  g.f_S_LEECH = 123.456f;
  g.f_S_FOOT = 1234.56f;
  g.f_S_LPSAIL = 12345.6f;
  g.f_M_HEAD_88 = 0.5f;
  g.SaveInfoComplementaires(l);
  // 3 general lines, 4 sail lengths and 6 rule widths make 13. The three lines of the first call
  // are not counted, so the call empties the list first.
  ASSERT_EQ(l.size(), 13u);
  // Numbers are written with five significant digits but at most three decimals: 12.3456 gives
  // 12.346, 1234.56 gives 1234.6, and 0.5 gives 0.500.
  EXPECT_EQ(l[3], "Sails measurements - Luff: 12.346");
  EXPECT_EQ(l[4], "Sails measurements - Leech: 123.46");
  EXPECT_EQ(l[5], "Sails measurements - Foot: 1234.6");
  EXPECT_EQ(l[6], "Sails measurements - Lp: 12346");
  EXPECT_EQ(l[7], "Measurement rules - Luff: 0.000");
  EXPECT_EQ(l[8], "Measurement rules - Head: 0.500");
  EXPECT_EQ(l[12], "Measurement rules - Width 1/4: 0.000");

  t_GvKztRJ v;
  v.f_ISBOATMEASUREMENT = 0;
  v.f_ISMEASUREDSAIL = 1;
  v.f_S_HEAD = 0.15f;
  v.f_M_88 = 0.25f;
  v.SaveInfoComplementaires(l);
  // 3 general lines, 4 sail lengths with the head among them, and 5 rule widths.
  ASSERT_EQ(l.size(), 12u);
  EXPECT_EQ(l[6], "Sails measurements - Head: 0.150");
  EXPECT_EQ(l[7], "Measurement rules - Head width: 0.250");
  EXPECT_EQ(l[8], "Measurement rules - Width 7/8: 0.000");

  t_GaffGenRJ gaff;
  gaff.f_COMMENT = "old";
  gaff.f_S_LUFF = 9;
  gaff.SaveInfoComplementaires(l);
  EXPECT_EQ(l, (Textes{"Comment: old", "Sails measurements - Luff: 9.000", "Sails measurements - Leech: 0.000",
                       "Sails measurements - Foot: 0.000", "Sails measurements - Head: 0.000"}));

  t_AsyKztRJ s;
  s.f_COMMENT = "a";
  s.f_identificateur = "m";
  s.SaveInfoComplementaires(l);
  // The asymmetric has labels and spacing of its own and writes the two flags out. These texts are
  // compared exactly, so they can't be brought into line with the genoa's without changing this
  // test.
  EXPECT_EQ(l, (Textes{"Commentaire : a", "ISBOATMEASUREMENT : 1", "ISMEASUREDSAIL : 1", "ModeIJPE : 0",
                       "MeasurementID : m"}));
  t_SpiGenRJ spi;
  spi.f_Spigen_Commentaire = "s";
  spi.SaveInfoComplementaires(l);
  EXPECT_EQ(l, (Textes{"Commentaire : s", "ISBOATMEASUREMENT : 0", "ISMEASUREDSAIL : 0"}));
}

TEST(PriseCotesRJ, GaffAndSymmetricSpinnaker) {
  t_GaffGenRJ gaff;
  // This record takes only some of the keys: identificateur and the specification value are passed
  // over without an error, and stay empty below.
  ASSERT_TRUE(gaff.LoadFromTexte("<QXViewerProject><info name='B_P' data='13.5'/><info name='S_HEAD' data='1.25'/>"
                                 "<info name='identificateur' data='x'/><info name='SailSpecValue_0_' data='y'/>"
                                 "<info name='ISBOATMEASUREMENT' data='1'/><info name='COMMENT' data='gaff'/>"
                                 "</QXViewerProject>")
                  .ok);
  EXPECT_EQ(gaff.f_B_P, 13.5f);
  EXPECT_EQ(gaff.f_S_HEAD, 1.25f);
  EXPECT_EQ(gaff.f_ISBOATMEASUREMENT, 1);
  EXPECT_EQ(gaff.f_COMMENT, "gaff");
  EXPECT_EQ(gaff.f_identificateur, "");
  EXPECT_TRUE(gaff.SailSpecValues().empty());
  // The foot value is good but comes with one that doesn't convert, so it must not be kept either.
  EXPECT_FALSE(gaff.LoadFromTexte("<r><info name='B_E' data='4'/><info name='M_88' data='wide'/></r>").ok);
  EXPECT_EQ(gaff.f_B_E, 0.0f);

  t_SpiGenRJ spi;
  // The value is no number, yet the load succeeds: this record doesn't read the key, so nothing is
  // converted.
  ASSERT_TRUE(spi.LoadFromTexte("<r><info name='LUFF' data='not read'/></r>").ok);
  EXPECT_EQ(spi.f_S_LUFF, 0.0f);

  std::string e;
  std::ostringstream o;
  // Loading works for these two kinds, but writing, resetting and validating are not provided and
  // must throw, not quietly do nothing.
  for (t_PriseCotesRJ* r : {static_cast<t_PriseCotesRJ*>(&gaff), static_cast<t_PriseCotesRJ*>(&spi)}) {
    SCOPED_TRACE(r->StrTypePC());
    EXPECT_THROW(r->SaveToStream(o), EAbstractError);
    EXPECT_THROW(r->raz(), EAbstractError);
    EXPECT_THROW((void)r->IsValid(e), EAbstractError);
  }
  EXPECT_EQ(gaff.StrTypePC(), "Gaff/Gen");
  EXPECT_EQ(spi.StrTypePC(), "Spi/Gen");
}

TEST(PriseCotesRJ, RegistryByClassName) {
  Textes noms;
  for (const auto& c : ClassesPriseCotesRJ()) noms.emplace_back(c.nom);
  // The order of the registry is checked along with its content, so a new class has to be added at
  // the same place here.
  EXPECT_EQ(noms, (Textes{"t_GaffGenRJ", "t_SpiGenRJ", "t_AsyKztRJ", "t_GeKztRJ", "t_GvKztRJ", "t_BoatGenRJ"}));
  struct Cas {
    const char* nom;
    const char* type;
  };
  // Names are found whatever their case, as the second and third cases show.
  for (const Cas& c : {Cas{"t_GeKztRJ", "Ge kzt"}, Cas{"T_GVKZTRJ", "Gv kzt"}, Cas{"t_asykztrj", "Asy/Gen"},
                       Cas{"t_GaffGenRJ", "Gaff/Gen"}, Cas{"t_SpiGenRJ", "Spi/Gen"}}) {
    auto r = CreerPriseCotesRJ(c.nom);
    ASSERT_NE(r, nullptr) << c.nom;
    EXPECT_EQ(r->StrTypePC(), c.type);
    // A record also makes a new one of its own kind, without the registry; the round trip helper
    // further down relies on that.
    EXPECT_EQ(r->create()->StrTypePC(), c.type);
  }
  // The base class isn't registered, and an unknown or empty name gives null, which callers must
  // test.
  EXPECT_EQ(CreerPriseCotesRJ("t_PriseCotesRJ"), nullptr);
  EXPECT_EQ(CreerPriseCotesRJ(""), nullptr);
}

TEST(PriseCotesRJ, DatesReadWithoutTheUserSettings) {
  const t_GeKztRJ g;
  EXPECT_EQ(g.DateFromString("05/03/2012"), chaineVersDate("05/03/2012"));
  // Blanks around the date and single-digit days and months are accepted.
  EXPECT_EQ(g.DateFromString(" 1/2/2000 "), chaineVersDate("01/02/2000"));
  // Refused are an empty text, the year first, a day the month doesn't have, a year of two digits,
  // and plain words. All give the same fixed date and no exception.
  for (const char* mauvaise : {"", "2012-03-05", "31/02/2012", "03/05/12", "not a date"})
    EXPECT_EQ(g.DateFromString(mauvaise), 36525.0) << mauvaise;  // 31/12/1999
}

// Whether xmllint takes every file given.
bool xmllintPrend(const std::vector<std::filesystem::path>& fichiers) {
  // With this option xmllint prints no document and only reports whether the files are
  // well-formed.
  std::vector<std::string> arguments = {"--noout"};
  for (const auto& f : fichiers) arguments.push_back(f.string());
  auto xmllint = ChildProcess::start("/usr/bin/xmllint", arguments);
  // A failed start, a run of more than 60 seconds and an exit code other than 0 all count as a
  // refusal. One bad file is enough to refuse the whole set.
  return xmllint && xmllint->waitFor(std::chrono::seconds(60)) && xmllint->exitCode() == std::optional<int>(0);
}

// Texts holding control characters, bytes that are not UTF-8 and XML's own
// marks, in values and in names: the document written is one that xmllint
// takes (the controls XML refuses escaped, the bad bytes U+FFFD), and our
// reader reads back the values it holds and writes the same document.
TEST(PriseCotesRJ, AwkwardTextsGiveADocumentXmllintTakesAndThatReadsBack) {
  if (!std::filesystem::exists("/usr/bin/xmllint")) GTEST_SKIP() << "/usr/bin/xmllint is missing";
  const std::string rempl = "\xEF\xBF\xBD";  // U+FFFD
  // What is put in a field and what must be there after writing and reading. They differ only
  // where bytes are not UTF-8.
  struct Cas {
    std::string donne, attendu;
  };
  const Cas commentaire{"ctl\x01 unit\x1f sep, \"q\" <&> 'a', tab\there, caf\xc3\xa9",
                        "ctl\x01 unit\x1f sep, \"q\" <&> 'a', tab\there, caf\xc3\xa9"};
  // Each bad byte becomes one U+FFFD: the lead byte before "(" is replaced and the bracket stays,
  // and the two bytes after "bad" give two marks.
  const Cas identifiant{"id\x02-\xc3(, bad \xff\xfe end", "id\x02-" + rempl + "(, bad " + rempl + rempl + " end"};
  const Cas valeur{"Mylar\x7f & \x0b" "taffeta\x80", "Mylar\x7f & \x0b" "taffeta" + rempl};
  const Textes titres = {"Cloth <&> \"x\"", "ctl\x02title", "bad\xff title"};

  const auto dossier = std::filesystem::temp_directory_path() / ("rj_xml_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dossier);
  for (const auto& c : kComplets) {
    SCOPED_TRACE(c.nom);
    auto a = c.creer();
    t_ListeSailSpec specs(true);
    auto* spec = specs.Add(std::make_unique<t_SailSpec>());
    spec->f_TypeVoile = a->typeVoile();
    for (const std::string& t : titres) {
      auto* p = spec->f_listeParams.Add(std::make_unique<t_SailSpecParam>());
      // The three parameters share a name, which does no harm: they have titles, and it is the
      // title that is written.
      p->f_Name = "n";
      p->f_Title = t;
    }
    a->InitWithListeSailSpec(specs);

    // The control characters as our reader takes them, from a document of
    // pugixml's own escapes ("&#1;"); the bytes that are not UTF-8, which
    // it refuses, set in the record.
    pugi::xml_document source;
    pugi::xml_node info = source.append_child("QXViewerProject").append_child("info");
    info.append_attribute("name") = "COMMENT";
    info.append_attribute("data") = commentaire.donne.c_str();
    std::ostringstream brut;
    source.save(brut, "  ", pugi::format_indent, pugi::encoding_utf8);
    const t_resultatLecture pris = a->LoadFromTexte(brut.str());
    ASSERT_TRUE(pris.ok) << pris.description;
    a->f_identificateur = identifiant.donne;
    a->LoadSailSpecValue("SailSpecValue_0_", valeur.donne);
    // Leaves index 1 empty, so that three elements are written and each title appears once.
    a->LoadSailSpecValue("SailSpecValue_2_", "v");

    const std::string texte = a->texteDocument();
    const auto fichier = dossier / "record.xml";
    std::ofstream(fichier, std::ios::binary) << texte;
    EXPECT_TRUE(xmllintPrend({fichier})) << texte;

    auto b = c.creer();
    b->InitWithListeSailSpec(specs);
    const t_resultatLecture relu = b->LoadFromTexte(texte);
    ASSERT_TRUE(relu.ok) << relu.description;
    // The same text comes out because the bad bytes were already replaced in the first document;
    // the second writing finds nothing more to change.
    EXPECT_EQ(b->texteDocument(), texte);
    EXPECT_EQ(b->f_identificateur, identifiant.attendu);
    ASSERT_FALSE(b->SailSpecValues().empty());
    EXPECT_EQ(b->SailSpecValues()[0], valeur.attendu);
    Textes noms;
    b->FillListeExcelVars(noms);
    // The index is into the full list, general variables first, so the value must be asked of
    // GetExcelVarsValue and not of the method for the record's own variables.
    const auto ici = std::find(noms.begin(), noms.end(), "Comment");
    ASSERT_NE(ici, noms.end());
    EXPECT_EQ(b->GetExcelVarsValue(static_cast<int>(ici - noms.begin())), t_valeurVarRJ(commentaire.attendu));

    // The names as written: XML's marks escaped, controls as "_xHHHH_".
    pugi::xml_document lu;
    // Read with pugixml alone, which undoes XML's own escapes but knows nothing of "_xHHHH_". That
    // is why the control in the second title is seen in its written form.
    ASSERT_TRUE(lu.load_string(texte.c_str()));
    Textes ecrits;
    for (pugi::xml_node n : lu.document_element().children("info")) {
      const std::string nom = n.attribute("name").value();
      if (nom.starts_with(kPrefixeSailSpecValue)) ecrits.push_back(nom);
    }
    EXPECT_EQ(ecrits, (Textes{"SailSpecValue_0_Cloth <&> \"x\"", "SailSpecValue_1_ctl_x0002_title",
                              "SailSpecValue_2_bad" + rempl + " title"}));
  }
  std::filesystem::remove_all(dossier);
}

// Every character a field may hold, in a text field of the boat record and
// of the genoa, and in a specification value and its title: the document
// written is one xmllint takes; read back, the field holds what it held,
// and written again, the same bytes. Read from a document that holds it as
// pugixml takes it (a character reference; a control byte as it stands in
// an attribute, as fuzzed inputs do), the field holds it as well.
TEST(PriseCotesRJ, EveryCharacterOfAFieldReadsBackFromADocumentXmllintTakes) {
  if (!std::filesystem::exists("/usr/bin/xmllint")) GTEST_SKIP() << "/usr/bin/xmllint is missing";
  // A character as bytes, and the ways a document can hold it. An empty reference means that XML
  // has none for it.
  struct Caractere {
    std::string nom, octets, reference;
    bool brut;  // an attribute may hold the byte as it stands
  };
  std::vector<Caractere> caracteres;
  for (int c = 1; c < 0x20; ++c) {
    const bool blanc = c == '\t' || c == '\n' || c == '\r';  // read as a blank when raw
    caracteres.push_back({"0x" + std::to_string(c), std::string(1, static_cast<char>(c)),
                          "&#" + std::to_string(c) + ";", !blanc});
  }
  caracteres.push_back({"0x7F", "\x7F", "&#127;", true});
  caracteres.push_back({"U+FFFE", "\xEF\xBF\xBE", "&#xFFFE;", true});
  caracteres.push_back({"U+FFFF", "\xEF\xBF\xBF", "&#xFFFF;", true});
  // XML has no way to write this one, neither as a reference nor as it stands, so it is only tried
  // as typed into a field.
  caracteres.push_back({"NUL (typed)", std::string(1, '\0'), "", false});

  const auto dossier = std::filesystem::temp_directory_path() / ("rj_car_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dossier);
  std::vector<std::filesystem::path> fichiers;
  t_ListeSailSpec specs(true);
  auto* spec = specs.Add(std::make_unique<t_SailSpec>());
  spec->f_TypeVoile = t_GeKztRJ().typeVoile();
  // One parameter serves for the whole test: its title is changed for each character, and the
  // records see the change because they point to the specification.
  t_SailSpecParam* param = spec->f_listeParams.Add(std::make_unique<t_SailSpecParam>());

  // The record written, read into a new one (which must hold what it held)
  // and written again (the same bytes); the document kept for xmllint.
  const auto allerRetour = [&](const t_PriseCotesRJ& a, const std::function<void(const t_PriseCotesRJ&)>& verifier,
                               const std::string& nom) {
    const std::string premier = ecrire(a);
    // Makes a record of the same kind as the one written, which lets the helper serve for the boat
    // and the genoa alike.
    auto b = a.create();
    b->InitWithListeSailSpec(specs);
    std::istringstream in(premier);
    const t_resultatLecture r = b->LoadFromStream(in);
    // A failed ASSERT leaves only this lambda; the loop goes on with the next character.
    ASSERT_TRUE(r.ok) << r.description;
    verifier(*b);
    EXPECT_EQ(ecrire(*b), premier);
    // The number in the name is the count of files so far, which keeps the names apart: boat0.xml,
    // genoa1.xml and so on.
    fichiers.push_back(dossier / (nom + std::to_string(fichiers.size()) + ".xml"));
    // The text is written here and not the stream, whose leading length is no XML.
    std::ofstream(fichiers.back(), std::ios::binary) << a.texteDocument();
  };

  for (const Caractere& c : caracteres) {
    SCOPED_TRACE(c.nom);
    // The character is tried between two letters and, in the comment below, alone, where a blank
    // could be trimmed away.
    const std::string texte = "a" + c.octets + "b";
    // Must come before the genoa is written, since its title is read from the specification at
    // that moment.
    param->f_Title = "t" + c.octets;

    t_BoatGenRJ bateau;
    bateau.f_customerEmail = texte;
    bateau.f_COMMENT = c.octets;
    allerRetour(bateau, [&](const t_PriseCotesRJ& lu) {
      const auto& b = dynamic_cast<const t_BoatGenRJ&>(lu);
      EXPECT_EQ(b.f_customerEmail, texte);
      EXPECT_EQ(b.f_COMMENT, c.octets);
    }, "boat");

    t_GeKztRJ genoa;
    genoa.InitWithListeSailSpec(specs);
    genoa.f_COMMENT = texte;
    // The character is followed by text that looks like an escape: once the element is escaped,
    // "_x0041_" must still come back as typed and not as "A".
    genoa.LoadSailSpecValue("SailSpecValue_0_", c.octets + "_x0041_");
    allerRetour(genoa, [&](const t_PriseCotesRJ& lu) {
      EXPECT_EQ(dynamic_cast<const t_GeKztRJ&>(lu).f_COMMENT, texte);
      EXPECT_EQ(lu.SailSpecValues(), Textes{c.octets + "_x0041_"});
    }, "genoa");

    // As read from a document: the field holds the character, and a save
    // and a read keep it.
    Textes formes;
    if (!c.reference.empty()) formes.push_back(c.reference);
    if (c.brut) formes.push_back(c.octets);
    for (const std::string& forme : formes) {
      t_BoatGenRJ lu;
      const t_resultatLecture r = lu.LoadFromTexte(
          "<?xml version=\"1.0\"?>\n<QXViewerProject>\n  <info name=\"CustomerEmail\" data=\"a" + forme +
          "b\" />\n</QXViewerProject>\n");
      ASSERT_TRUE(r.ok) << r.description;
      EXPECT_EQ(lu.f_customerEmail, texte) << forme;
      allerRetour(lu, [&](const t_PriseCotesRJ& relu) {
        EXPECT_EQ(dynamic_cast<const t_BoatGenRJ&>(relu).f_customerEmail, texte);
      }, "read");
    }
  }
  // One run for all files, so the directory must stay until here. The 35 characters give 35 boat
  // files, 35 genoa files and 65 read ones: 34 references and 31 raw bytes.
  EXPECT_TRUE(xmllintPrend(fichiers));
  std::filesystem::remove_all(dossier);
}

// The "_xHHHH_" forms: text that looks like one stays as it is, in an
// escaped element and in one written before (which reads as it did); one of
// another writer, in lower case, reads as its character; a surrogate's
// stays text.
TEST(PriseCotesRJ, EscapeFormsInTheTextStayText) {
  // Each text mixes a real control character, which forces escaping, with forms that only look
  // like escapes: good ones, a surrogate's, one with three digits and one that isn't hexadecimal.
  for (const std::string& texte :
       {std::string("_x0002_\x01"), std::string("_xABCD\x02"), std::string("\x1f_x005F_ _x00e9_ __x1234__"),
        std::string("_x\x03_xD800_ _xABC_ _xGGGG_ \x1e_")}) {
    t_BoatGenRJ a;
    a.f_OrderComment = texte;
    // Holds no control character, so this field shows that a text that only looks escaped survives
    // where nothing needs escaping.
    a.f_customerEmail = "_x0041_";
    const std::string premier = ecrire(a);
    t_BoatGenRJ b;
    std::istringstream in(premier);
    ASSERT_TRUE(b.LoadFromStream(in).ok);
    EXPECT_EQ(b.f_OrderComment, texte);
    EXPECT_EQ(b.f_customerEmail, "_x0041_");
    EXPECT_EQ(ecrire(b), premier);
  }

  // Puts the elements given into a document laid out as ours and returns the record read from it.
  const auto lire = [](const std::string& infos) {
    t_BoatGenRJ r;
    const t_resultatLecture lu =
        r.LoadFromTexte("<?xml version=\"1.0\"?>\n<QXViewerProject>\n" + infos + "</QXViewerProject>\n");
    EXPECT_TRUE(lu.ok) << lu.description;
    return r;
  };
  const t_BoatGenRJ ancien = lire("  <info name=\"OrderComment\" data=\"_x0002_ as typed\" />\n");
  EXPECT_EQ(ancien.f_OrderComment, "_x0002_ as typed");
  // Nothing here needs escaping, so the mark that announces escapes must not appear when the
  // record is written again.
  EXPECT_EQ(ancien.texteDocument().find("escaped"), std::string::npos);
  // The name is escaped too: 0043 is "C", so the key is OrderComment. The second element carries a
  // mark with another value, and its text must not be decoded.
  const t_BoatGenRJ autre = lire(
      "  <info name=\"Order_x0043_omment\" data=\"line_x000b_break _xD800_ _x00E9_\" escaped=\"_xHHHH_\" />\n"
      "  <info name=\"CustomerEmail\" data=\"_x000b_\" escaped=\"another\" />\n");
  // The literal is split because "b" is a hexadecimal digit and would otherwise be read as part of
  // the escape before it.
  EXPECT_EQ(autre.f_OrderComment, "line\x0b" "break _xD800_ \xC3\xA9");
  EXPECT_EQ(autre.f_customerEmail, "_x000b_");
}

}  // namespace Unit_PriseCotesRJTest
