#pragma once
// Scene-description keywords and the base parameter record.
//
// A scene description is line-oriented text: "{" ... "}" frames, "[" KIND
// ... "]" element blocks, key=value lines and "#" comments. This unit holds
// the tables that turn a frame word, an element-kind keyword and a key into
// codes (and a kind code back into its keyword), and t_pElt, the record that
// every element kind fills from its key lines before the element is built.
// The walker that reads the lines and builds the scene lives higher up.
//
// Keywords and keys are matched after ASCII upper-casing (majusculesAscii);
// none of these functions fails: an unknown word gives code 0 or pa_rien.

#include "geometry/text/ErreurDonnees.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/Kv_decla.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Frame code of "{REPEREMAT": a material frame with a record of its own.
inline constexpr std::uint8_t CODE_REPERE_MAT = 52;
// The highest element-kind code that has a keyword.
inline constexpr std::uint8_t CODE_TYPE_ELEMENT_MAX = 74;

// Key codes of key=value lines, in their fixed order (0 to 34).
enum class t_parametre : std::uint8_t {
  pa_rien,
  pa_position,
  pa_angles,
  pa_translation,
  pa_rotation,
  pa_Longueur,
  pa_cintre,
  pa_sections,
  pa_contour,
  pa_ronds,
  pa_description,
  pa_ref,
  pa_nom,
  pa_chemin,
  pa_couleur,
  pa_aretes,
  pa_code,
  pa_installation,
  pa_chargement,
  pa_dossier,
  pa_modele,
  pa_escalier,
  pa_distorsion,
  pa_ancragesinduits,
  pa_tailleancragesinduits,
  pa_GrilleEvacuation,
  pa_decoupe,
  pa_deplaPoints,
  pa_PansCoupes,
  pa_locked,
  pa_visible,
  pa_sectionsCustom,
  pa_propSectionsCustom,
  // The element of the block was built by another block's element: its
  // value is that builder's kind ("construitpar=CONE").
  pa_construitPar,
  // "construire=0": the block builds only its own element, not what its
  // kind's block builds beside it (a cone's anchors and mirror).
  pa_construire,
};

// Frame code of a "{" line: the word after the first "{" (cut at any of
// "{[]},.=#:()" or the line end), trimmed and upper-cased, is "REPEREMAT"
// for CODE_REPERE_MAT; anything else, or no word, gives 0 (a plain frame).
// Without "{" the whole line is taken as the word.
std::uint8_t GetCodeTypeRepere(std::string_view p_ligne);

// Element-kind code of a "[" line: extraireMot (space-separated) of the
// text from the first "[" (the whole line when there is none), upper-cased,
// through the keyword table; old keywords give the code of their newer GEO
// keyword. A closing "]" glued to the keyword is part of the word, so
// "[CONE]" gives 0 while "[CONE ]" gives 1. Unknown words give 0.
std::uint8_t GetCodeTypeElement(std::string_view p_ligne);

// The keyword of a kind code, the GEO keyword for codes shared with an old
// one (a file written today never carries the old keywords); "ELTVIDE" for
// 0, CODE_REPERE_MAT and every code above CODE_TYPE_ELEMENT_MAX.
std::string GetNomTypeElement(std::uint8_t p_code);

// Key code of the first word before the first "=" (space-separated,
// upper-cased); pa_rien when the line has no "=" or the key is unknown.
t_parametre GetCodeParametre(std::string_view p_ligne);

// A count read from a key line beyond the bound its kind documents (points
// of a ring, sections, subdivisions): every such count sizes a mesh or a
// list, so the description is refused at that line rather than built.
class ErreurCompteDES : public ErreurDonneesDe<std::runtime_error> {
 public:
  using ErreurDonneesDe<std::runtime_error>::ErreurDonneesDe;
};

// p_compte when it is at most p_max; otherwise throws ErreurCompteDES
// ("<p_quoi> <count> above <p_max>"). Counts below the kind's least are
// the kind's to read as it documents.
std::int64_t compteBorneDES(std::int64_t p_compte, std::int64_t p_max, std::string_view p_quoi);

// Value readers of key lines; each consumes what it reads of p_ligne.
// Three reals from the first "(" (each that does not read, or is missing,
// gives 0).
t_vect3 lireTripletReels(std::string& p_ligne);
// The same in degrees, returned in radians.
t_vect3 lireTripletDegres(std::string& p_ligne);
// The trimmed rest after "=": "1" is true, anything else false.
bool lireBooleenReste(std::string& p_ligne);
// A list of parenthesised groups: p_lireGroupe is called once per "(" of
// the line, each time with the line read up to that "("; p_suiteSaisie
// tells whether the list continues on the next line (this one ends with
// "/"). The line then keeps what the groups did not read.
void lireGroupesParentheses(std::string& p_ligne, bool& p_suiteSaisie,
                            const std::function<void(t_ligneLue&)>& p_lireGroupe);
// Readers of the values of one group, for groups whose values may be left
// out: a value missing before the group's ")" reads as the default.
// The group still holds a value before its ")".
bool resteValeur(const t_ligneLue& p_groupe);
// Where a group stood before one item of a list whose count the text gives:
// an item that read nothing (a mark no value reads, such as ";") ends the
// list, which would otherwise count itself out in defaults.
class t_marqueGroupe {
 public:
  explicit t_marqueGroupe(const t_ligneLue& p_groupe) : f_groupe(p_groupe), f_avant(p_groupe.reste().size()) {}
  bool aAvance() const { return f_groupe.reste().size() != f_avant; }

 private:
  const t_ligneLue& f_groupe;
  std::size_t f_avant;
};
float reelSuivant(t_ligneLue& p_groupe, float p_defaut = 0.0f);
std::int32_t entierSuivant(t_ligneLue& p_groupe);
// A text field, trimmed, which may be empty (",,"); nothing once the group
// has ended.
std::string jetonSuivant(t_ligneLue& p_groupe);
// The next token, upper-cased (names of anchors and elements).
std::string jetonMaj(t_ligneLue& p_groupe);

// Order-folder information of an element.
struct t_infos_dossier {
  std::string id;
  std::string id_OF;
  std::string id_client;
  std::string description_client;
  std::string date;
  std::string notes;
  friend bool operator==(const t_infos_dossier&, const t_infos_dossier&) = default;
};

// Move of one node of an element.
struct t_deplaPoint {
  std::int32_t indice = 0;  // node index
  float decX = 0.0f;
  float decY = 0.0f;
  float decZ = 0.0f;
  friend bool operator==(const t_deplaPoint&, const t_deplaPoint&) = default;
};

// Cut face at a node of an element.
struct t_panCoupe {
  std::int32_t indiceNoeud = 0;
  float Dx = 0.0f;  // direction
  float Dy = 0.0f;
  float Dz = 0.0f;
  float rayon = 0.0f;
  std::int32_t nb_Pans = 0;  // number of faces
  friend bool operator==(const t_panCoupe&, const t_panCoupe&) = default;
};

// The parameters common to every element kind of a scene description.
// Each kind derives its own record, reads its own keys after the ones
// handled here (it offers every line to this class first) and copies
// itself through get_copy. Fields are public: the record is plain data
// between the reader and the element built from it, which owns it.
//
// A copy (copie, get_copy, the copy constructor) copies every field but the
// cut faces: a copy has none.
class t_pElt {
 public:
  // The defaults of the field comments below.
  t_pElt() = default;
  t_pElt& operator=(const t_pElt&) = delete;
  virtual ~t_pElt() = default;

  // ---- Virtual operations, in slot order.

  // 0: makes this record a copy of p_pElt (cut faces dropped).
  virtual void copie(const t_pElt& p_pElt);
  // 1: a new record of the same class, copied from this one.
  virtual std::unique_ptr<t_pElt> get_copy() const = 0;
  // 2: receives every line of a "DESCRIPTION" value, continued lines
  // included; nothing in the base.
  virtual void DES_InitFromLigneDescription(std::string& p_ligne);
  // 3: reads one key line into the record. True when the key is handled
  // here (the line may then be consumed); false leaves line and record as
  // they were. p_suiteSaisie is set only for keys that continue on a line
  // ending with "/" (DESCRIPTION, DEPLAPOINTS, PANSCOUPES): the walker then
  // hands the next line to the same key without looking for "=".
  virtual bool LireParamValueFromLigneFichierDES(t_parametre p_param, std::string& p_ligne,
                                                 bool& p_suiteSaisie);

  t_coulRGB teinte{255, 0, 0};    // element colour
  t_vect3 posi;                    // translation of the placement
  t_vect3 angles;                  // rotations about x, y, z, radians
  t_vect3 distorsion{1, 1, 1};     // scale factors along x, y, z
  bool intersections = false;      // code flags: several CODE lines add up
  bool Developpement = false;
  bool Ecrire3DP = false;
  bool Symetrique = false;
  std::string nom;                 // upper case
  bool visible = true;
  t_infos_dossier infos_dossier;
  std::vector<t_deplaPoint> deplaPoints;
  std::vector<t_panCoupe> PansCoupes;

 protected:
  // For the kinds' own copy constructors: copie's semantics.
  t_pElt(const t_pElt& p_pElt);
};
