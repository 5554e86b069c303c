/*
 * Turns the words of a scene description into codes and reads the key lines that element kinds
 * have in common. GetCodeParametre gives the code of a key, and that code selects a case in
 * t_pElt::LireParamValueFromLigneFichierDES, which calls a small reader for the value and stores
 * it in the record. The readers consume the line as they go, so the order of the calls is the
 * order of the values in the text. Lists in parentheses go through lireGroupesParentheses, which
 * runs a callback once per group.
 */
#include "scene/elements/kv_compiDecla.h"

#include "geometry/text/TextTools.h"

#include <array>
#include <utility>

namespace {

// A code may stand in the table twice, as 34 does under TRIGV3 and GEOMAIN, but a word may not:
// GetCodeTypeElement stops at the first entry that matches.
struct MotCode {
  std::string_view mot;
  std::uint8_t code;
};

// Every kind keyword. The GEO keywords come last: for a shared code the
// last entry is the one written back.
constexpr std::array<MotCode, 80> kTypesElement{{
    {"CONE", 1},         {"DEMICONE", 2},        {"TUBE", 3},
    {"DEMITUBE", 4},     {"ANCRAGE", 5},         {"CUBE", 6},
    {"FICHIER", 7},      {"ELLIPSOIDE", 8},      {"REVOLUTION", 9},
    {"TORE", 10},        {"RECTORE", 11},        {"COINTORE", 12},
    {"PORTIONCONE", 13}, {"PORTIONCONE2", 14},   {"PLAQUE", 15},
    {"SURF3P", 16},      {"SURF4P", 17},         {"HELICE", 18},
    {"CATENOIDE", 19},   {"PARAHYPER", 20},      {"SPOLAIRE", 21},
    {"VOILE", 22},       {"GENERAT", 23},        {"PIFONDPANS", 24},
    {"PIOVALES", 25},    {"PIHARICOT", 26},      {"PIREIN", 27},
    {"LAZY", 28},        {"ESCALDROIT", 29},     {"ESCALROMAN", 30},
    {"ESCALANGLE", 31},  {"TRIGV1", 32},         {"TRIGV2", 33},
    {"TRIGV3", 34},      {"TRIGE1", 35},         {"TRIGE2", 36},
    {"TRIGE3", 37},      {"TRISO3", 38},         {"TRICORDES", 39},
    {"TRIANCRAGES", 40}, {"COUVRECTAN", 41},     {"COUVOVALE", 42},
    {"COUVREIN", 43},    {"COUVHARICO", 44},     {"COUVLAZY", 45},
    {"COUVFORMELIBRE", 46}, {"RIG", 47},         {"MAT", 48},
    {"CABLE", 49},       {"BDF", 50},            {"RAIL", 51},
    {"COQUE", 53},       {"CARRE", 54},          {"SUPPORTTRIANGU", 55},
    {"CAMERA", 56},      {"COQUEADV", 57},       {"PENTESCOMPOSEES", 58},
    {"PIFONDPANSLIBRE", 59}, {"PIFORMELIBRE", 60}, {"PIFONDCONIQUE", 61},
    {"PIOVALEDISSYMETRIQUE", 62}, {"PIHARICOT_2", 63}, {"FONDPLATCONFORT", 64},
    {"ESCALQUARTCERCLE", 65}, {"FONDDIAMANT", 66}, {"TRIGE4", 67},
    {"DXFMESH", 68},     {"MESH", 69},           {"MESHARAVANTI", 70},
    {"TRIGE5", 71},      {"WING", 72},           {"MESHVTK", 73},
    {"PICTUREMAPPING", 74}, {"GEOMAIN", 34},     {"GEOGENOA", 37},
    {"GEOGENOA4", 67},   {"GEOGENOA5", 71},      {"GEOCHORD", 39},
    {"GEOATTACH", 40},   {"GEOCOMBINATION", 55},
}};

// Keys in the order of t_parametre, from pa_position on.
constexpr std::array<std::string_view, 34> kParametres{
    "POSITION",        "ANGLES",          "TRANSLATION",           "ROTATION",
    "LONGUEUR",        "CINTRE",          "SECTIONS",              "CONTOUR",
    "RONDS",           "DESCRIPTION",     "REF",                   "NOM",
    "CHEMIN",          "COULEUR",         "ARETES",                "CODE",
    "INSTALLATION",    "CHARGEMENT",      "DOSSIER",               "MODELE",
    "ESCALIER",        "DISTORSION",      "ANCRAGESINDUITS",       "TAILLEANCRAGESINDUITS",
    "GRILLEEVACUATION", "DECOUPE",        "DEPLAPOINTS",           "PANSCOUPES",
    "LOCKED",          "VISIBLE",         "SECTIONSCUSTOM",        "PROPSECTIONSCUSTOM",
    "CONSTRUITPAR",    "CONSTRUIRE",
};

// pi / 180 with pi as 3.1415926535897932385.
constexpr long double kDegre = 3.1415926535897932385L / 180.0L;

// The text from the first occurrence of c, or the whole text without one.
std::string depuis(char c, std::string_view ligne) {
  const auto pos = ligne.find(c);
  return std::string(pos == std::string_view::npos ? ligne : ligne.substr(pos));
}

// Keeps the low eight bits instead of clamping: 255 stays 255, 256 becomes 0, 300 becomes 44 and
// -1 becomes 255.
std::uint8_t octetBas(std::int32_t n) { return static_cast<std::uint8_t>(n & 0xFF); }

}  // namespace

std::uint8_t GetCodeTypeRepere(std::string_view p_ligne) {
  std::string_view mot = p_ligne;
  if (const auto pos = mot.find('{'); pos != std::string_view::npos) mot.remove_prefix(pos + 1);
  // find_first_of gives npos when no delimiter follows, and the min then keeps the word up to the
  // end of the line. "{ reperemat = 1" is cut to " reperemat ", which trimming and upper-casing
  // turn into a match.
  mot = mot.substr(0, std::min(mot.size(), mot.find_first_of("{[]},.=#:()")));
  return majusculesAscii(trimmer(mot)) == "REPEREMAT" ? CODE_REPERE_MAT : 0;
}

std::uint8_t GetCodeTypeElement(std::string_view p_ligne) {
  std::string reste = depuis('[', p_ligne);
  const std::string mot = majusculesAscii(extraireMot(reste, true));
  for (const MotCode& e : kTypesElement) {
    if (e.mot == mot) return e.code;
  }
  return 0;
}

std::string GetNomTypeElement(std::uint8_t p_code) {
  std::string_view nom = "ELTVIDE";
  for (const MotCode& e : kTypesElement) {
    // The loop must run to the end: for code 34 it first sets TRIGV3, then GEOMAIN overwrites it.
    // Stopping at the first match would return the old keyword.
    if (e.code == p_code) nom = e.mot;
  }
  return std::string(nom);
}

t_parametre GetCodeParametre(std::string_view p_ligne) {
  const auto egal = p_ligne.find('=');
  if (egal == std::string_view::npos) return t_parametre::pa_rien;
  std::string avant(p_ligne.substr(0, egal));
  const std::string cle = majusculesAscii(extraireMot(avant, true));
  for (std::size_t i = 0; i < kParametres.size(); ++i) {
    // Index 0 holds POSITION while value 0 is pa_rien, hence the shift by one: COULEUR at index 13
    // gives 14, pa_couleur. A key inserted in the table alone, or in the enum alone, would shift
    // the keys after it.
    if (kParametres[i] == cle) return static_cast<t_parametre>(i + 1);
  }
  return t_parametre::pa_rien;
}

std::int64_t compteBorneDES(std::int64_t p_compte, std::int64_t p_max, std::string_view p_quoi) {
  if (p_compte > p_max) {
    throw ErreurCompteDES(std::string(p_quoi) + " " + std::to_string(p_compte) + " above " + std::to_string(p_max));
  }
  return p_compte;
}

t_vect3 lireTripletReels(std::string& p_ligne) {
  sauterParenthese(p_ligne);
  t_vect3 v;
  // Each read removes its value from the line, so the three calls stay separate statements; as
  // arguments of one call their order would be unspecified and x, y and z could change places.
  v.x = lireReelApresEgal(p_ligne, 0.0f);
  v.y = lireReelApresEgal(p_ligne, 0.0f);
  v.z = lireReelApresEgal(p_ligne, 0.0f);
  return v;
}

t_vect3 lireTripletDegres(std::string& p_ligne) {
  const t_vect3 d = lireTripletReels(p_ligne);
  // The product is formed in long double and rounded to float once at the end: 180 gives about
  // 3.1415927.
  return creerVect3(static_cast<float>(d.x * kDegre), static_cast<float>(d.y * kDegre),
                    static_cast<float>(d.z * kDegre));
}

bool lireBooleenReste(std::string& p_ligne) {
  const bool v = chaineVersBooleen(texteApres("=", p_ligne));
  p_ligne.clear();
  return v;
}

void lireGroupesParentheses(std::string& p_ligne, bool& p_suiteSaisie,
                            const std::function<void(t_ligneLue&)>& p_lireGroupe) {
  // The "/" is looked for before the groups are read, and the number of "(" is fixed up front too,
  // so the loop ends even when a callback reads nothing. For "(1,2)(3,4)/" the callback runs twice
  // and p_suiteSaisie is true.
  p_suiteSaisie = finitParCaractere('/', p_ligne);
  const int n = compterParenthesesOuvrantes(p_ligne);
  t_ligneLue lue(p_ligne);
  for (int i = 0; i < n; ++i) {
    sauterParenthese(lue);
    p_lireGroupe(lue);
  }
  garderNonLu(p_ligne, lue);
}

bool resteValeur(const t_ligneLue& p_groupe) {
  const std::string_view reste = p_groupe.reste();
  // Commas and opening parentheses are skipped as well as blanks: " , 5)" holds a value, while
  // ",,)" and an exhausted line do not. The group is const here, so the test does not move the
  // reading position.
  const std::size_t pos = reste.find_first_not_of(" \t,(");
  return pos != std::string_view::npos && reste[pos] != ')';
}

float reelSuivant(t_ligneLue& p_groupe, float p_defaut) {
  // Without the test, a read at ")(2,3)" could take a value from the next group; with it, the
  // default comes back and the position stays before the ")".
  return resteValeur(p_groupe) ? lireReelApresEgal(p_groupe, p_defaut) : p_defaut;
}

std::int32_t entierSuivant(t_ligneLue& p_groupe) { return resteValeur(p_groupe) ? lireEntierApresEgal(p_groupe) : 0; }

std::string jetonSuivant(t_ligneLue& p_groupe) {
  const std::string_view reste = p_groupe.reste();
  // Commas are not skipped here, unlike in resteValeur, so an empty field still counts as a field
  // and the ones after it keep their place.
  const std::size_t pos = reste.find_first_not_of(" \t");
  if (pos == std::string_view::npos || reste[pos] == ')') return {};
  return std::string(trimmer(extraireJeton(p_groupe)));
}

std::string jetonMaj(t_ligneLue& p_groupe) { return majusculesAscii(extraireJeton(p_groupe)); }

// ---------------------------------------------------------------------------
// t_pElt

t_pElt::t_pElt(const t_pElt& p_pElt) { t_pElt::copie(p_pElt); }

void t_pElt::copie(const t_pElt& p_pElt) {
  // Copying a record onto itself would otherwise lose its cut faces, which are cleared at the end.
  if (&p_pElt == this) return;
  teinte = p_pElt.teinte;
  posi = p_pElt.posi;
  angles = p_pElt.angles;
  distorsion = p_pElt.distorsion;
  intersections = p_pElt.intersections;
  Developpement = p_pElt.Developpement;
  Ecrire3DP = p_pElt.Ecrire3DP;
  Symetrique = p_pElt.Symetrique;
  nom = p_pElt.nom;
  visible = p_pElt.visible;
  infos_dossier = p_pElt.infos_dossier;
  deplaPoints = p_pElt.deplaPoints;
  PansCoupes.clear();
}

void t_pElt::DES_InitFromLigneDescription(std::string& /*p_ligne*/) {}

bool t_pElt::LireParamValueFromLigneFichierDES(t_parametre p_param, std::string& p_ligne,
                                               bool& p_suiteSaisie) {
  using enum t_parametre;
  switch (p_param) {
    case pa_position:
      posi = lireTripletReels(p_ligne);
      return true;
    case pa_angles:
      angles = lireTripletDegres(p_ligne);
      return true;
    case pa_description:
      // The continuation mark is read first because the virtual call may consume the line.
      p_suiteSaisie = finitParCaractere('/', p_ligne);
      DES_InitFromLigneDescription(p_ligne);
      return true;
    case pa_ref:
    case pa_nom:
      nom = lireResteMajApresEgal(p_ligne);
      return true;
    case pa_couleur: {
      sauterParenthese(p_ligne);
      const std::int32_t r = lireEntierApresEgal(p_ligne);
      const std::int32_t g = lireEntierApresEgal(p_ligne);
      const std::int32_t b = lireEntierApresEgal(p_ligne);
      teinte = creerCoulRGB(octetBas(r), octetBas(g), octetBas(b));
      return true;
    }
    case pa_code: {
      const std::string mot = lireTexteMajApresEgal(p_ligne, true);
      if (mot == "DEVELOPPEMENT") Developpement = true;
      else if (mot == "INTERSECTIONS") intersections = true;
      else if (mot == "ECRIRE3DP") Ecrire3DP = true;
      else if (mot == "SYMETRIQUE") Symetrique = true;
      // An unknown word leaves the flags as they are, and the key still counts as handled. No word
      // resets a flag.
      return true;
    }
    case pa_ronds:
      return true;
    case pa_dossier:
      sauterParenthese(p_ligne);
      // The six fields are filled by position, so the order of this list is the order of the text
      // fields in the line.
      for (std::string* champ : {&infos_dossier.id, &infos_dossier.id_OF, &infos_dossier.id_client,
                                 &infos_dossier.description_client, &infos_dossier.date,
                                 &infos_dossier.notes}) {
        *champ = extraireJeton(p_ligne);
      }
      return true;
    case pa_distorsion:
      distorsion = lireTripletReels(p_ligne);
      return true;
    case pa_deplaPoints:
      // Groups are appended, so those of continued lines gather in one list; a second DEPLAPOINTS
      // key adds to it as well.
      lireGroupesParentheses(p_ligne, p_suiteSaisie, [&](t_ligneLue& groupe) {
        t_deplaPoint d;
        d.indice = lireEntierApresEgal(groupe);
        d.decX = lireReelApresEgal(groupe, 0.0f);
        d.decY = lireReelApresEgal(groupe, 0.0f);
        d.decZ = lireReelApresEgal(groupe, 0.0f);
        deplaPoints.push_back(d);
      });
      return true;
    case pa_PansCoupes:
      lireGroupesParentheses(p_ligne, p_suiteSaisie, [&](t_ligneLue& groupe) {
        t_panCoupe p;
        p.indiceNoeud = lireEntierApresEgal(groupe);
        p.Dx = lireReelApresEgal(groupe, 0.0f);
        p.Dy = lireReelApresEgal(groupe, 0.0f);
        p.Dz = lireReelApresEgal(groupe, 0.0f);
        p.rayon = lireReelApresEgal(groupe, 0.0f);
        p.nb_Pans = lireEntierApresEgal(groupe);
        PansCoupes.push_back(p);
      });
      return true;
    case pa_visible:
      visible = lireBooleenReste(p_ligne);
      return true;
    default:
      return false;
  }
}
