/*
 * Checks how scene description lines are read: the codes given to kind words and keys, and what
 * the base record t_pElt does with a key line. A line goes first through GetCodeParametre, then
 * with that code through LireParamValueFromLigneFichierDES, which returns whether the key was
 * handled and sets a flag when the next line continues the same list. RecordEssai is a small
 * concrete record that lets the base class be tested by itself, and the lire helpers wrap the two
 * calls. A continuation line has no key, so its reader must keep the code of the line before.
 */
#include "scene/elements/kv_compiDecla.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

using enum t_parametre;

// Every kind keyword with its code, as a scene description may carry it.
struct Genre {
  // Written without the bracket; the test puts "[" in front.
  const char* mot;
  int code;
  const char* ecrit;  // the keyword written back for the code
};

// Codes run from 1 to 74 without 52, which makes 73 rows, and the last seven rows give a second
// word for a code already listed. TRIGV3 and GEOMAIN both have 34, and both are written back as
// GEOMAIN.
const Genre kGenres[] = {
    {"CONE", 1, "CONE"}, {"DEMICONE", 2, "DEMICONE"}, {"TUBE", 3, "TUBE"},
    {"DEMITUBE", 4, "DEMITUBE"}, {"ANCRAGE", 5, "ANCRAGE"}, {"CUBE", 6, "CUBE"},
    {"FICHIER", 7, "FICHIER"}, {"ELLIPSOIDE", 8, "ELLIPSOIDE"}, {"REVOLUTION", 9, "REVOLUTION"},
    {"TORE", 10, "TORE"}, {"RECTORE", 11, "RECTORE"}, {"COINTORE", 12, "COINTORE"},
    {"PORTIONCONE", 13, "PORTIONCONE"}, {"PORTIONCONE2", 14, "PORTIONCONE2"}, {"PLAQUE", 15, "PLAQUE"},
    {"SURF3P", 16, "SURF3P"}, {"SURF4P", 17, "SURF4P"}, {"HELICE", 18, "HELICE"},
    {"CATENOIDE", 19, "CATENOIDE"}, {"PARAHYPER", 20, "PARAHYPER"}, {"SPOLAIRE", 21, "SPOLAIRE"},
    {"VOILE", 22, "VOILE"}, {"GENERAT", 23, "GENERAT"}, {"PIFONDPANS", 24, "PIFONDPANS"},
    {"PIOVALES", 25, "PIOVALES"}, {"PIHARICOT", 26, "PIHARICOT"}, {"PIREIN", 27, "PIREIN"},
    {"LAZY", 28, "LAZY"}, {"ESCALDROIT", 29, "ESCALDROIT"}, {"ESCALROMAN", 30, "ESCALROMAN"},
    {"ESCALANGLE", 31, "ESCALANGLE"}, {"TRIGV1", 32, "TRIGV1"}, {"TRIGV2", 33, "TRIGV2"},
    {"TRIGV3", 34, "GEOMAIN"}, {"TRIGE1", 35, "TRIGE1"}, {"TRIGE2", 36, "TRIGE2"},
    {"TRIGE3", 37, "GEOGENOA"}, {"TRISO3", 38, "TRISO3"}, {"TRICORDES", 39, "GEOCHORD"},
    {"TRIANCRAGES", 40, "GEOATTACH"}, {"COUVRECTAN", 41, "COUVRECTAN"}, {"COUVOVALE", 42, "COUVOVALE"},
    {"COUVREIN", 43, "COUVREIN"}, {"COUVHARICO", 44, "COUVHARICO"}, {"COUVLAZY", 45, "COUVLAZY"},
    {"COUVFORMELIBRE", 46, "COUVFORMELIBRE"}, {"RIG", 47, "RIG"}, {"MAT", 48, "MAT"},
    {"CABLE", 49, "CABLE"}, {"BDF", 50, "BDF"}, {"RAIL", 51, "RAIL"},
    {"COQUE", 53, "COQUE"}, {"CARRE", 54, "CARRE"}, {"SUPPORTTRIANGU", 55, "GEOCOMBINATION"},
    {"CAMERA", 56, "CAMERA"}, {"COQUEADV", 57, "COQUEADV"}, {"PENTESCOMPOSEES", 58, "PENTESCOMPOSEES"},
    {"PIFONDPANSLIBRE", 59, "PIFONDPANSLIBRE"}, {"PIFORMELIBRE", 60, "PIFORMELIBRE"},
    {"PIFONDCONIQUE", 61, "PIFONDCONIQUE"}, {"PIOVALEDISSYMETRIQUE", 62, "PIOVALEDISSYMETRIQUE"},
    {"PIHARICOT_2", 63, "PIHARICOT_2"}, {"FONDPLATCONFORT", 64, "FONDPLATCONFORT"},
    {"ESCALQUARTCERCLE", 65, "ESCALQUARTCERCLE"}, {"FONDDIAMANT", 66, "FONDDIAMANT"},
    {"TRIGE4", 67, "GEOGENOA4"}, {"DXFMESH", 68, "DXFMESH"}, {"MESH", 69, "MESH"},
    {"MESHARAVANTI", 70, "MESHARAVANTI"}, {"TRIGE5", 71, "GEOGENOA5"}, {"WING", 72, "WING"},
    {"MESHVTK", 73, "MESHVTK"}, {"PICTUREMAPPING", 74, "PICTUREMAPPING"}, {"GEOMAIN", 34, "GEOMAIN"},
    {"GEOGENOA", 37, "GEOGENOA"}, {"GEOGENOA4", 67, "GEOGENOA4"}, {"GEOGENOA5", 71, "GEOGENOA5"},
    {"GEOCHORD", 39, "GEOCHORD"}, {"GEOATTACH", 40, "GEOATTACH"}, {"GEOCOMBINATION", 55, "GEOCOMBINATION"},
};

TEST(GetCodeTypeElement, EveryKeywordGoesToItsCodeAndBack) {
  // Pins the row count, so that a row lost from the table fails here instead of quietly leaving a
  // keyword untested.
  ASSERT_EQ(std::size(kGenres), 80u);
  for (const Genre& g : kGenres) {
    SCOPED_TRACE(g.mot);
    EXPECT_EQ(GetCodeTypeElement(std::string("[") + g.mot), g.code);
    // The function takes an 8-bit code; the highest in the table is 74, so the cast loses nothing.
    EXPECT_EQ(GetNomTypeElement(static_cast<std::uint8_t>(g.code)), g.ecrit);
  }
}

// Lines and the code a function gives for each.
struct LigneCode {
  const char* ligne;
  int code;
};

// N is deduced from the table, so a case can be added without a count to update. The function must
// accept a C string and return something comparable with int.
template <std::size_t N, class Fonction>
void verifierCodes(const LigneCode (&cas)[N], Fonction f) {
  for (const LigneCode& c : cas) {
    SCOPED_TRACE(c.ligne);
    EXPECT_EQ(f(c.ligne), c.code);
  }
}

TEST(GetCodeTypeElement, WordAfterTheBracket) {
  // A blank, tab, comma or semicolon ends the word, but "]" does not, so "[CONE]" matches nothing.
  // Case and blanks around the bracket do not matter, and "x [MAT" shows that text may stand
  // before it. REPEREMAT gives 0 here because its code belongs to the "{" form.
  const LigneCode cas[] = {
      {"[CONE", 1},          {"[cone", 1},         {"[CONE ", 1},       {"[CONE]", 0},
      {"  [ Cone, x", 1},    {"[CONE;", 1},        {"[CONE\t2", 1},     {"[TRIGE3", 37},
      {"[GEOGENOA", 37},     {"[TORE nom=X", 10},  {"[", 0},            {"[FOO", 0},
      {"[REPEREMAT", 0},     {"x [MAT", 48},       {"[[MAT", 0},        {"[PIHARICOT_2 ", 63},
  };
  verifierCodes(cas, GetCodeTypeElement);
}

TEST(GetNomTypeElement, CodesWithoutKeywordAreEmptyElements) {
  // 52 is the code of the material frame and has no element keyword, 75 is the first code past the
  // table, and 255 is the largest the argument can hold.
  for (int code : {0, 52, 75, 80, 255}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(GetNomTypeElement(static_cast<std::uint8_t>(code)), "ELTVIDE");
  }
}

TEST(GetCodeTypeRepere, MaterialFrameOnlyForItsWord) {
  // The rule differs from that of the bracket words: "}" or "." straight after the word is
  // accepted, while a blank followed by another word gives 0.
  const LigneCode cas[] = {
      {"{REPEREMAT", 52}, {"{ repeRemat, x", 52}, {"  {REPEREMAT.1", 52}, {"{REPEREMAT}", 52},
      {"{", 0},           {"{FRAME", 0},          {"{REPEREMAT X", 0},    {"{ REPERE", 0},
  };
  verifierCodes(cas, GetCodeTypeRepere);
}

TEST(GetCodeParametre, EveryKeyGoesToItsCode) {
  // The order of this list is what is tested: the key at index i must have code i + 1, from
  // POSITION at 1 to CONSTRUIRE at 34. A key inserted in the middle shifts the codes of those
  // after it.
  const char* cles[] = {
      "POSITION",    "ANGLES",     "TRANSLATION",     "ROTATION",         "LONGUEUR",
      "CINTRE",      "SECTIONS",   "CONTOUR",         "RONDS",            "DESCRIPTION",
      "REF",         "NOM",        "CHEMIN",          "COULEUR",          "ARETES",
      "CODE",        "INSTALLATION", "CHARGEMENT",    "DOSSIER",          "MODELE",
      "ESCALIER",    "DISTORSION", "ANCRAGESINDUITS", "TAILLEANCRAGESINDUITS", "GRILLEEVACUATION",
      "DECOUPE",     "DEPLAPOINTS", "PANSCOUPES",     "LOCKED",           "VISIBLE",
      "SECTIONSCUSTOM", "PROPSECTIONSCUSTOM", "CONSTRUITPAR", "CONSTRUIRE",
  };
  ASSERT_EQ(std::size(cles), 34u);
  for (std::size_t i = 0; i < std::size(cles); ++i) {
    SCOPED_TRACE(cles[i]);
    EXPECT_EQ(GetCodeParametre(std::string(cles[i]) + "=1"), static_cast<t_parametre>(i + 1));
  }
  // Ties an enumerator's name to its place in the list; the loop above compares numbers alone.
  EXPECT_EQ(static_cast<int>(pa_propSectionsCustom), 32);
}

TEST(GetCodeParametre, KeyBeforeTheFirstEqualSign) {
  // The key is what stands before the first "=", so "nom=A=B" is still NOM, and a bare "position"
  // is no key. It must match as a whole: POSITIONS gives 0. A continuation line such as
  // "(7,1,1,1)" also gives 0.
  const LigneCode cas[] = {
      {"x=1 # remark", 0},        {"position", 0},  {"", 0},
      {"  Couleur = (1,2,3)", 14}, {"nom=A=B", 12},  {"deplaPoints=(1,2,3,4)", 27},
      {"POSITIONS=(1)", 0},        {"=5", 0},        {"(7,1,1,1)", 0},
  };
  // The enumerator is cast to int to be compared with the table's codes.
  verifierCodes(cas, [](const char* l) { return static_cast<int>(GetCodeParametre(l)); });
}

// A record kind that keeps the description lines it is given.
class RecordEssai : public t_pElt {
 public:
  // Has to be asked for, because declaring a copy constructor stops the compiler from supplying a
  // default one.
  RecordEssai() = default;
  RecordEssai(const RecordEssai&) = default;
  // Copies through the derived type, so the kept lines go along with the base fields.
  std::unique_ptr<t_pElt> get_copy() const override { return std::make_unique<RecordEssai>(*this); }
  // Stores the line whole, key and trailing "/" included, which shows exactly what the base record
  // passes on.
  void DES_InitFromLigneDescription(std::string& p_ligne) override { description.push_back(p_ligne); }
  std::vector<std::string> description;
};

// One key line through the base record: handled or not, continuation flag.
bool lire(t_pElt& r, const std::string& ligne, bool& suite) {
  // The reader takes its line by non-const reference, so it gets a copy and the caller's text
  // stays as it was.
  std::string l = ligne;
  return r.LireParamValueFromLigneFichierDES(GetCodeParametre(ligne), l, suite);
}

// For calls where the continuation flag does not matter.
bool lire(t_pElt& r, const std::string& ligne) {
  bool suite = false;
  return lire(r, ligne, suite);
}

// A key line and the line after it, both through the key of the first:
// the continuation flag after each.
std::pair<bool, bool> lireDeuxLignes(t_pElt& r, const std::string& premiere, const std::string& suivante) {
  // Taken once and used for both lines, since the second would give code 0 by itself.
  const t_parametre code = GetCodeParametre(premiere);
  bool suite = false;
  std::string l = premiere;
  EXPECT_TRUE(r.LireParamValueFromLigneFichierDES(code, l, suite));
  // Saved before the second call overwrites the flag.
  const bool apresPremiere = suite;
  l = suivante;
  EXPECT_TRUE(r.LireParamValueFromLigneFichierDES(code, l, suite));
  return {apresPremiere, suite};
}

// Set after the first line, cleared after the second: the expected result for a list that spans
// two lines.
const std::pair<bool, bool> kContinueUneFois{true, false};

TEST(t_pElt, Defaults) {
  const RecordEssai r;
  EXPECT_EQ(r.teinte, creerCoulRGB(255, 0, 0));
  EXPECT_EQ(r.posi, creerVect3(0, 0, 0));
  EXPECT_EQ(r.angles, creerVect3(0, 0, 0));
  // The distortion multiplies coordinates, so its neutral value is 1 and not 0.
  EXPECT_EQ(r.distorsion, creerVect3(1, 1, 1));
  EXPECT_FALSE(r.intersections || r.Developpement || r.Ecrire3DP || r.Symetrique);
  EXPECT_TRUE(r.nom.empty());
  EXPECT_TRUE(r.visible);
  EXPECT_EQ(r.infos_dossier, t_infos_dossier{});
  EXPECT_TRUE(r.deplaPoints.empty());
  EXPECT_TRUE(r.PansCoupes.empty());
}

TEST(t_pElt, TupleKeys) {
  struct Cas {
    const char* ligne;
    t_vect3 posi, angles, distorsion;
  };
  // Angles are written in degrees and stored in radians: 90 in the text becomes pi / 2 in the
  // record.
  constexpr float kDemiPi = std::numbers::pi_v<float> / 2;
  // A value that is missing or unreadable becomes 0, even for the distortion, where "(2,0.5)"
  // leaves z at 0 and not at its default 1. The comma always separates, so "1,5" is a 1 followed
  // by a surplus 5, which is dropped.
  const Cas cas[] = {
      {"position=(1.5, -2, 3)", {1.5f, -2, 3}, {}, {1, 1, 1}},
      {"position=(1.5)", {1.5f, 0, 0}, {}, {1, 1, 1}},
      {"position=(abc, 2, 1,5)", {0, 2, 1}, {}, {1, 1, 1}},
      {"position=( 4 ,5 ,6 ) # note", {4, 5, 6}, {}, {1, 1, 1}},
      {"angles=(0,90,0)", {}, {0, kDemiPi, 0}, {1, 1, 1}},
      {"angles=(-180,0,45)", {}, {-2 * kDemiPi, 0, kDemiPi / 2}, {1, 1, 1}},
      {"distorsion=(2,0.5)", {}, {}, {2, 0.5f, 0}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.ligne);
    // A new record for each line, so that the two triples the key does not concern are checked at
    // their defaults.
    RecordEssai r;
    EXPECT_TRUE(lire(r, c.ligne));
    for (int i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(r.posi[i], c.posi[i]);
      EXPECT_FLOAT_EQ(r.angles[i], c.angles[i]);
      EXPECT_FLOAT_EQ(r.distorsion[i], c.distorsion[i]);
    }
  }
}

TEST(t_pElt, ColourKeepsTheLowByteOfEachInteger) {
  struct Cas {
    const char* ligne;
    t_coulRGB teinte;
  };
  // 300 keeps 300 - 256 = 44, -1 wraps to 255 and 256 to 0. 12.5 is no integer and reads as 0, as
  // do the components left out of "(10)".
  const Cas cas[] = {
      {"couleur=(300,0,0)", {44, 0, 0}},
      {"couleur=(0,128,255)", {0, 128, 255}},
      {"couleur=(-1,256,12.5)", {255, 0, 0}},
      {"COULEUR=(10)", {10, 0, 0}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.ligne);
    RecordEssai r;
    EXPECT_TRUE(lire(r, c.ligne));
    EXPECT_EQ(r.teinte, c.teinte);
  }
}

TEST(t_pElt, NameVisibilityAndFolder) {
  RecordEssai r;
  // Outer blanks go, the inner one stays, and letters become capitals.
  EXPECT_TRUE(lire(r, "nom=  mast top  "));
  EXPECT_EQ(r.nom, "MAST TOP");
  // REF writes the same field as NOM, so the later line wins.
  EXPECT_TRUE(lire(r, "ref=bôme"));
  EXPECT_EQ(r.nom, "BôME");  // ASCII letters only
  EXPECT_TRUE(lire(r, "visible=0"));
  EXPECT_FALSE(r.visible);
  EXPECT_TRUE(lire(r, "visible= 1 "));
  EXPECT_TRUE(r.visible);
  // The record was visible just before, so this shows that a value other than 1 hides it instead
  // of being ignored.
  EXPECT_TRUE(lire(r, "visible=yes"));
  EXPECT_FALSE(r.visible);

  // Parentheses inside a value do not close the list: "OF 7(b)" comes through whole.
  EXPECT_TRUE(lire(r, "dossier=(D12, OF 7(b), Client; x, y, z)"));
  EXPECT_EQ(r.infos_dossier.id, "D12");
  EXPECT_EQ(r.infos_dossier.id_OF, "OF 7(b)");
  EXPECT_EQ(r.infos_dossier.id_client, "Client");
  EXPECT_EQ(r.infos_dossier.description_client, "");  // a ";" ends every token after it
  EXPECT_EQ(r.infos_dossier.notes, "");
}

TEST(t_pElt, CodeFlagsAddUpAndUnknownWordsAreHandled) {
  RecordEssai r;
  EXPECT_TRUE(lire(r, "code=DEVELOPPEMENT"));
  EXPECT_TRUE(lire(r, "code=symetrique"));
  // An unknown word is reported as handled but changes no flag, and those set by earlier lines
  // remain.
  EXPECT_TRUE(lire(r, "code=FOO"));
  EXPECT_TRUE(r.Developpement);
  EXPECT_TRUE(r.Symetrique);
  EXPECT_FALSE(r.intersections);
  EXPECT_FALSE(r.Ecrire3DP);

  RecordEssai s;
  EXPECT_TRUE(lire(s, "code=FOO"));
  EXPECT_FALSE(s.intersections || s.Developpement || s.Ecrire3DP || s.Symetrique);
  EXPECT_TRUE(lire(s, "code= Intersections"));
  EXPECT_TRUE(lire(s, "code=Ecrire3DP"));
  EXPECT_TRUE(s.intersections && s.Ecrire3DP);
}

TEST(t_pElt, KeysLeftToTheKindsAreNotConsumed) {
  const char* lignes[] = {"longueur=12", "translation=(1,2,3)", "rotation=(0,0,90)", "chemin=c:\\x",
                          "locked=1",    "x=1 # remark",        "sections=(1)"};
  for (const char* ligne : lignes) {
    SCOPED_TRACE(ligne);
    RecordEssai r;
    std::string l = ligne;
    // Starts at true so that an untouched flag can be told from one that was cleared.
    bool suite = true;
    EXPECT_FALSE(r.LireParamValueFromLigneFichierDES(GetCodeParametre(ligne), l, suite));
    // A derived record may still have to parse this line, so the base must hand it back unchanged.
    EXPECT_EQ(l, ligne);
    EXPECT_TRUE(suite);
    EXPECT_EQ(r.posi, creerVect3(0, 0, 0));
  }
  RecordEssai r;
  // RONDS, by contrast, is reported as handled.
  EXPECT_TRUE(lire(r, "ronds=4"));
  EXPECT_EQ(r.nom, "");
}

TEST(t_pElt, PointMovesContinueOverLinesEndingWithASlash) {
  RecordEssai r;
  // Two groups from the first line and one from the second end up in the same list, in reading
  // order.
  EXPECT_EQ(lireDeuxLignes(r, "deplaPoints=(3,0,0,1)(5,0,0,2)/", "(7,1,1,1)"), kContinueUneFois);
  ASSERT_EQ(r.deplaPoints.size(), 3u);
  EXPECT_EQ(r.deplaPoints[0], (t_deplaPoint{3, 0, 0, 1}));
  EXPECT_EQ(r.deplaPoints[1], (t_deplaPoint{5, 0, 0, 2}));
  EXPECT_EQ(r.deplaPoints[2], (t_deplaPoint{7, 1, 1, 1}));

  // Set beforehand to prove that the call clears it.
  bool suite = true;
  EXPECT_TRUE(lire(r, "deplaPoints=(9,1.5)/ ", suite));
  EXPECT_FALSE(suite);  // a blank after the slash ends the list
  // A second deplaPoints line adds to the list and does not replace it; the two values missing
  // from the group read as 0.
  ASSERT_EQ(r.deplaPoints.size(), 4u);
  EXPECT_EQ(r.deplaPoints[3], (t_deplaPoint{9, 1.5f, 0, 0}));
}

TEST(t_pElt, CutFacesReadSixValuesPerGroup) {
  RecordEssai r;
  // Twelve numbers over two lines make two groups of six; blanks after commas are skipped.
  EXPECT_EQ(lireDeuxLignes(r, "pansCoupes=(2, 0,0,1, 12.5, 8)/", "(4,1,0,0,3,6)"), kContinueUneFois);
  ASSERT_EQ(r.PansCoupes.size(), 2u);
  EXPECT_EQ(r.PansCoupes[0], (t_panCoupe{2, 0, 0, 1, 12.5f, 8}));
  EXPECT_EQ(r.PansCoupes[1], (t_panCoupe{4, 1, 0, 0, 3, 6}));
}

TEST(lireGroupesParentheses, ValuesLeftOutOfAGroupReadAsTheDefault) {
  // Each group read to its end: what is left out before the ")" reads as
  // the default, and the next group starts afresh.
  struct Lu {
    std::string nom;
    float a, b;
    std::int32_t n;
    std::string texte;
  };
  std::vector<Lu> lus;
  // Three groups of decreasing length: all five values, two, then the name alone.
  std::string ligne = "ancres=(tete, 1.5, 2, 7, mot )(pied,3)(bas)";
  bool suite = true;
  // The callback runs once for each group. Its readers take the values from left to right, so
  // their order must follow the text.
  lireGroupesParentheses(ligne, suite, [&](t_ligneLue& g) {
    Lu l;
    l.nom = jetonMaj(g);
    // -1 stands for "left out" and cannot be confused with a 0 that was written.
    l.a = reelSuivant(g, -1.0f);
    l.b = reelSuivant(g, -1.0f);
    // Called without a default, this reader gives 0 for a missing integer.
    l.n = entierSuivant(g);
    l.texte = jetonSuivant(g);
    lus.push_back(l);
  });
  EXPECT_FALSE(suite);
  ASSERT_EQ(lus.size(), 3u);
  EXPECT_EQ(lus[0].nom, "TETE");
  EXPECT_EQ(lus[0].a, 1.5f);
  EXPECT_EQ(lus[0].b, 2.0f);
  EXPECT_EQ(lus[0].n, 7);
  EXPECT_EQ(lus[0].texte, "mot");
  EXPECT_EQ(lus[1].nom, "PIED");
  EXPECT_EQ(lus[1].a, 3.0f);
  EXPECT_EQ(lus[1].b, -1.0f);
  EXPECT_EQ(lus[1].n, 0);
  EXPECT_EQ(lus[1].texte, "");
  EXPECT_EQ(lus[2].nom, "BAS");
  EXPECT_EQ(lus[2].a, -1.0f);
  EXPECT_EQ(lus[2].texte, "");
}

TEST(t_pElt, DescriptionLinesGoToTheKind) {
  RecordEssai r;
  EXPECT_EQ(lireDeuxLignes(r, "description=(A, B)/", "(C)"), kContinueUneFois);
  EXPECT_EQ(r.description, (std::vector<std::string>{"description=(A, B)/", "(C)"}));

  bool suite = true;
  // As with the point moves, a blank after the slash means that nothing follows.
  EXPECT_TRUE(lire(r, "description=x/ ", suite));
  EXPECT_FALSE(suite);
}

TEST(t_pElt, ACopyKeepsThePointMovesAndDropsTheCutFaces) {
  RecordEssai r;
  // Gives the copied fields values other than their defaults, so that one forgotten by the copy
  // shows up below.
  for (const char* l : {"couleur=(1,2,3)", "position=(4,5,6)", "angles=(90,0,0)", "distorsion=(2,2,2)",
                        "code=Ecrire3DP", "nom=GUY", "visible=0", "dossier=(a,b,c,d,e,f)",
                        "deplaPoints=(1,0,0,1)(2,0,0,2)", "pansCoupes=(1,0,0,1,2,3)"}) {
    ASSERT_TRUE(lire(r, l)) << l;
  }
  const std::unique_ptr<t_pElt> copie = r.get_copy();
  // The copy is made through a base pointer and must still be of the derived type.
  ASSERT_NE(dynamic_cast<RecordEssai*>(copie.get()), nullptr);
  EXPECT_EQ(copie->teinte, r.teinte);
  EXPECT_EQ(copie->posi, r.posi);
  EXPECT_EQ(copie->angles, r.angles);
  EXPECT_EQ(copie->distorsion, r.distorsion);
  EXPECT_TRUE(copie->Ecrire3DP);
  EXPECT_EQ(copie->nom, "GUY");
  EXPECT_FALSE(copie->visible);
  EXPECT_EQ(copie->infos_dossier, r.infos_dossier);
  EXPECT_EQ(copie->deplaPoints, r.deplaPoints);
  // The source was given one cut face above, so an empty list here is the effect of copying.
  EXPECT_TRUE(copie->PansCoupes.empty());

  // copie onto a record that had cut faces of its own leaves it with none.
  RecordEssai autre;
  ASSERT_TRUE(lire(autre, "pansCoupes=(5,0,0,1,2,3)"));
  autre.copie(r);
  EXPECT_TRUE(autre.PansCoupes.empty());
  EXPECT_EQ(autre.deplaPoints, r.deplaPoints);
  EXPECT_EQ(autre.nom, "GUY");
}

}  // namespace
