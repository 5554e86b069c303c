#pragma once
// String-sail scripts and fibre mixes. A string sail's load-bearing fibres
// are laid on the mould as continuous passes; a script describes one group
// of passes inside a zone: the first pass runs from StartPointA to
// StartPointB, the last from EndPointA to EndPointB, the passes between
// follow the shape curves (ordered from the first pass to the last) and are
// spaced across the group by the density curve. The head lays one fibre
// type, several fibres side by side, or a fibre mix. The fibre catalogue
// holds the fibre types and their material values.
//
// Lengths are in metres, deniers in grams per 9000 m.
//
// Records (little-endian: Integer 4-byte signed, Single 4-byte IEEE,
// Boolean one byte, ShortString 256 bytes: a length byte, up to 255
// Windows-1252 characters, zeros after them). A field gated by a date D is
// present when the record's tag is strictly later than D. Readers check
// every count against the bytes left, fill a new object and hand it over at
// the end: a refused record leaves its target as it was and puts a seekable
// stream back where the record started.
//
// Script list: nothing at all for a tag not after 16052004; otherwise the
// count, then the scripts.
// Script:
//   1   the four reference points, each type, object, point     12 Integer
//   2   shape curves m, then per curve: type, object             Integer, m x (2 Integer)
//   2a    after each object: extension start, end, their units   Single, Single, 2 Integer   after 03082011
//   3   density points k, then k points x, y                     Integer, k x 2 Single
//   4   density curves c, per curve its points; multi-density    after 25082010
//   5   passes laid, passes drawn                                2 Integer
//   6   colour, fibre name, fibre id                             reader: after 24052004
//   7   minimum width, name, head fibres, fixed spacing, spacing reader: after 02082005
//   8   include first pass, include last pass                    reader: after 06122005
//   8a  fibre denier                                             reader: after 16012007
//   9   geodesic passes                                          after 22102008
//   10  fibres allowed outside the outline                       after 25012009
//   11  construction line                                        after 03022010
//   12  shape curves limited to the outline                      after 12042011
//   13  equivalent modulus                                       after 01032010
//   14  the fibre-mix record
// The writer writes items 6 to 8a whatever the tag, the others against it.
// Fibre mix: name (after 28082008), comment (after 23112009), then (after
// 27082008) the fibre count n and per fibre its name, denier and, but for
// the last, the spacing to the next fibre.
//
// Catalogue file: ";"-separated text lines, a header line first, then one
// fibre a line: name, density, modulus 1, modulus 2, tenacity, elongation at
// break, UV resistance, flex loss, then the deniers the fibre exists in.
// Windows-1252 unless a UTF-8 or UTF-16 byte-order mark says otherwise;
// lines end with CR LF, LF or CR.

#include "geometry/polylists/kv_polygonesListes.h"
#include "geometry/text/ErreurDonnees.h"
#include "geometry/vectors/Kv_decla.h"

#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class t_configTrov2004;

inline constexpr std::string_view kDateListeStringSail = "16052004";
inline constexpr std::string_view kDateStringSailExtensions = "03082011";
inline constexpr std::string_view kDateStringSailMultiDensite = "25082010";
inline constexpr std::string_view kDateStringSailFibre = "24052004";
inline constexpr std::string_view kDateStringSailTete = "02082005";
inline constexpr std::string_view kDateStringSailInclusions = "06122005";
inline constexpr std::string_view kDateStringSailDenier = "16012007";
inline constexpr std::string_view kDateStringSailGeodesique = "22102008";
inline constexpr std::string_view kDateStringSailHorsContour = "25012009";
inline constexpr std::string_view kDateStringSailConstruction = "03022010";
inline constexpr std::string_view kDateStringSailLimiteContour = "12042011";
inline constexpr std::string_view kDateStringSailModule = "01032010";
inline constexpr std::string_view kDateFibreListIdent = "28082008";
inline constexpr std::string_view kDateFibreListComment = "23112009";
inline constexpr std::string_view kDateFibreListFibres = "27082008";

// A string-sail or fibre-mix record that cannot be read or written: why,
// and the byte of the record where reading stopped (-1 when unknown or
// writing).
class ErreurStringSail : public ErreurDonneesDe<std::runtime_error> {
 public:
  ErreurStringSail(const std::string& p_message, std::int64_t p_position)
      : ErreurDonneesDe<std::runtime_error>(p_message), position(p_position) {}
  std::int64_t position;
  std::int64_t lieu() const noexcept override { return position; }
};

// A fibre index outside the mix given to an operation that needs a fibre.
class ErreurIndiceFibre : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// The record walks of the scripts and the mix (qb_StringSailFlux.cpp).
struct t_fluxStringSail;

// ---------------------------------------------------------------------------
// Fibre mix

// An ordered set of fibres that the head lays side by side. Invariant: n
// names, n deniers and n - 1 spacings (none for n <= 1); spacing i lies
// between fibre i and fibre i + 1. A value: copies are deep.
class t_FibreList {
  friend struct t_fluxStringSail;  // the records

 public:
  std::string f_identMix;    // name of the mix
  std::string f_commentMix;  // free comment

  int Count() const { return static_cast<int>(f_listeFibreName.size()); }
  const std::vector<std::string>& listeFibreName() const { return f_listeFibreName; }
  const t_liste_reels& listeFibreDenier() const { return f_listeFibreDenier; }
  const t_liste_reels& listeSpaceBetweenFibre() const { return f_listeSpaceBetweenFibre; }

  // Both strings and the three lists emptied.
  void Reset();
  // The two strings, the names, the deniers and the spacings.
  void CopierValeursDe(const t_FibreList& p_source);

  // InsertFibre at the end.
  void AddFibre(const std::string& p_FibreName, float p_Denier, float p_space);
  // Inserts a fibre before fibre p_pos, or at the end when p_pos is outside
  // the mix. Values left open take those around them: an empty name that of
  // the last fibre (at the end) or of fibre p_pos (none on an empty mix); a
  // denier that is not >= 0 likewise, 1000 on an empty mix; a spacing that
  // is not >= 0 the last spacing (at the end or past the last spacing) or
  // spacing p_pos, 0.01 while there is none. At the end the spacing is kept
  // only once the mix holds two fibres or more.
  void InsertFibre(int p_pos, const std::string& p_FibreName, float p_Denier, float p_space);
  // Removes fibre p_pos with one spacing: the one before it for the last
  // fibre, otherwise the one after it. Nothing on an empty mix; an index
  // outside a mix that has fibres throws ErreurIndiceFibre (mix unchanged).
  void SupprimerFibre(int p_pos);
  // Exchanges the name and denier of fibre p_pos with the next (Down) or the
  // previous (Up) fibre when there is one; spacings stay. An index outside
  // the mix throws ErreurIndiceFibre (mix unchanged).
  void MoveFibreDown(int p_pos);
  void MoveFibreUp(int p_pos);

  // Sum of the deniers; 0 for an empty mix.
  float TotalDenier() const;
  // Sum of the spacings: the width of the head.
  float GetTotalWidthHead() const;
  // Position of fibre p_idFibre across the head centred on 0: minus half
  // the width plus the first min(p_idFibre, n - 1) spacings.
  float GetPosFibreOnHead(int p_idFibre) const;
  // Grams per metre: TotalDenier / 9000.
  float GetFibreWeightPerM() const;

  // The mix record of tag p_version. Lire_Stream throws ErreurStringSail,
  // the mix unchanged, for a damaged record or a tag that is not a date; a
  // string the tag predates keeps its value. ecrire_sur_stream throws
  // ErreurStringSail when the stream fails.
  void ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const;
  void Lire_Stream(std::istream& p_stream, const t_chaine8& p_version);

 private:
  void verifierIndice(int p_pos) const;
  void echanger(int p_a, int p_b);

  std::vector<std::string> f_listeFibreName;
  t_liste_reels f_listeFibreDenier;
  t_liste_reels f_listeSpaceBetweenFibre;
};

// ---------------------------------------------------------------------------
// Fibre catalogue

// One fibre type of the catalogue. A value.
struct t_itemCatalogueFibre {
  std::string f_FibreName;            // the key, compared without regard to case
  float f_Density = 0.0f;             // g/cm3
  float f_Modulus1 = 0.0f;            // used for the equivalent modulus of passes
  float f_Modulus2 = 0.0f;
  float f_Tenacity = 0.0f;            // gram-force per denier
  float f_Elongation_at_break = 0.0f;
  float f_UVResist = 0.0f;
  float f_Flex_loss = 0.0f;
  t_liste_reels f_ListDenierAvailable;  // deniers the fibre exists in

  // Empty name, every value 0, no deniers.
  void reset() { *this = t_itemCatalogueFibre(); }
  void CopierValeursDe(const t_itemCatalogueFibre& p_source) { *this = p_source; }
  // One catalogue line: fields split at ";" and trimmed; the name, then the
  // seven values (a field missing or that does not read as a number with
  // "." gives 0), then every further field above 0.0001 as an available
  // denier (the others skipped).
  void LoadFromStringCSVFile(std::string_view p_string);
  // "<name>  - <tenacity>grF/den  - <density>gr/cm3 ", one decimal each.
  std::string RetourneLigneCombo() const;
};

// The fibre types known to the system, owned, in file order.
class t_CatalogueFibre {
 public:
  t_CatalogueFibre() = default;
  // copie: a copy of every item and of the display lines.
  t_CatalogueFibre(const t_CatalogueFibre& p_source);
  t_CatalogueFibre& operator=(const t_CatalogueFibre&) = delete;
  t_CatalogueFibre(t_CatalogueFibre&&) noexcept = default;
  t_CatalogueFibre& operator=(t_CatalogueFibre&&) noexcept = default;

  int Count() const { return static_cast<int>(f_items.size()); }
  // The item at the index; null outside the catalogue.
  t_itemCatalogueFibre* GetFibre(int p_indice) const;
  // Takes the item over (not null: std::invalid_argument) and appends it.
  void ajouter(std::unique_ptr<t_itemCatalogueFibre> p_elem);
  // Frees one item; an index outside is ignored.
  void supprimer(int p_indice);
  // Frees every item, from the last.
  void vider();

  // Empties the catalogue, then reads the file p_filename ("\" read as "/",
  // found without regard to case when the exact name does not exist). A
  // missing file leaves the catalogue empty. Throws std::runtime_error
  // when the file exists but cannot be read.
  void LoadFromCSVFile(const std::string& p_filename);
  // The same over the file's bytes: every non-blank trimmed line after the
  // first is an item.
  void LoadFromCSVBytes(std::string_view p_octets);
  // The configuration's fibre catalogue file (its "Fibres" entry).
  void LoadFromConfiguration(const t_configTrov2004& p_config);

  // Index of the first item whose name equals the trimmed p_FibreName
  // without regard to case; -1 when none.
  int RetourneIndexFibreName(std::string_view p_FibreName) const;
  // RetourneLigneCombo of every item, in order; rebuilt at each call.
  const std::vector<std::string>& ListeFibreAffichage();

 private:
  std::vector<std::unique_ptr<t_itemCatalogueFibre>> f_items;
  std::vector<std::string> f_listeFibreAffichage;
};

// ---------------------------------------------------------------------------
// String-sail scripts

// A point of the zone a script refers to.
struct t_RefPointStringSailScript {
  std::int32_t RefObjetType = -1;        // 0 outline corner; 1 end of a string-sail curve; < 0 unset
  std::int32_t RefObjectId = -1;         // type 1: the string-sail curve's index
  std::int32_t PointIdOnRefObject = -1;  // type 0: the corner; type 1: 0 the first point, else the last
  friend bool operator==(const t_RefPointStringSailScript&, const t_RefPointStringSailScript&) = default;
};

// One shape curve of a script.
struct t_RefCurveStringSailScript {
  std::int32_t RefObjectType = 0;  // 0 a span of the outline; otherwise a string-sail curve
  std::int32_t RefObjectId = 0;    // type 0: the corner the span starts at; else the curve's index
  float CurveExtStart = 0.0f;      // added before the curve's start
  float CurveExtEnd = 0.0f;        // added after its end
  std::int32_t CurveExtStartUnit = 0;  // 0 a length; otherwise a fraction of the developed length
  std::int32_t CurveExtEndUnit = 0;
  friend bool operator==(const t_RefCurveStringSailScript&, const t_RefCurveStringSailScript&) = default;
};

// The shape curves of a script, held by value.
class t_liste_RefCurveStringSailScript {
 public:
  int Count() const { return static_cast<int>(f_items.size()); }
  // A copy of the record. Throws std::out_of_range outside the list.
  t_RefCurveStringSailScript GetRefCurve(int p_indice) const;
  // Throws std::out_of_range outside the list.
  void SupprimerRefCurve(int p_indice);
  void vider() { f_items.clear(); }
  void CopierValeursDe(const t_liste_RefCurveStringSailScript& p_source) { f_items = p_source.f_items; }
  // Appends a copy.
  void ajouter(const t_RefCurveStringSailScript& pRefCurve) { f_items.push_back(pRefCurve); }

  friend bool operator==(const t_liste_RefCurveStringSailScript&, const t_liste_RefCurveStringSailScript&) = default;

 private:
  std::vector<t_RefCurveStringSailScript> f_items;
};

// Most passes a script lays, and a zone's scripts in all: one a centimetre
// across a hundred metres. Reading a zone lays every pass, so a record that
// asks for more is refused; the zone tree's reader holds the scripts of all
// its zones to it too.
inline constexpr std::int32_t kNbPassesReelMax = 10000;

// The value fields of a script with their defaults (those of Reset).
struct t_valeursScriptStringSail {
  t_RefPointStringSailScript f_StartPointA;  // A end of the first pass
  t_RefPointStringSailScript f_StartPointB;  // B end of the first pass
  t_RefPointStringSailScript f_EndPointA;    // A end of the last pass
  t_RefPointStringSailScript f_EndPointB;    // B end of the last pass
  bool f_MultiDensityCurvesMode = false;     // spacing varies along the passes
  std::int32_t f_NbPassesReel = 20;           // passes laid
  std::int32_t f_NbPassesRepresentation = 10;  // passes drawn (the layout recomputes it)
  TColor f_FiberColor = 0;                    // black
  std::string f_FiberName;                    // a catalogue name
  float f_FiberDenier = 0.0f;
  std::int32_t f_FiberId = -1;                // -1 none
  float f_EquivalentModulus = 0.0f;           // of one pass
  float f_MinimumWidth = -1.0f;               // between the outermost shape curves; < 0 off
  bool f_AllowFibreOutsideOutline = false;
  std::string f_Identificateur;               // the script's name (up to 255 characters in files)
  std::int32_t f_Head_NbFibers = 1;           // <= 0: the head lays the mix
  bool f_Head_FixedSpaceBetweenFibers = true;
  float f_Head_SpaceBetweenFibers = 0.01f;
  bool f_IncludePathAtBeginningOfGroup = true;
  bool f_IncludePathAtEndOfGroup = true;
  bool f_GeodesikFibrePasses = false;         // geodesic seams instead of curve seams
  bool f_IsConstructionLine = false;          // skipped by layouts that do not ask for them
  bool f_UseShapeCurvesLimitedToZoneOutline = false;
};

// One group of fibre passes: the values above, five owned objects reached
// through their accessors, and the outputs. The outputs are set by the
// zone's output computation only: Reset, CopierValeursDe, copies and the
// record leave them alone.
class t_ScriptStringSail : public t_valeursScriptStringSail {
 public:
  // create: Reset.
  t_ScriptStringSail();
  // copie: create, then CopierValeursDe (outputs not copied).
  t_ScriptStringSail(const t_ScriptStringSail& p_source);
  t_ScriptStringSail& operator=(const t_ScriptStringSail&) = delete;
  // A new copy (the copy constructor), for the lists.
  std::unique_ptr<t_ScriptStringSail> copie() const { return std::make_unique<t_ScriptStringSail>(*this); }

  // Every field but the outputs to its default; the mix emptied.
  void Reset();
  // Everything but the outputs, deep.
  void CopierValeursDe(const t_ScriptStringSail& p_source);

  // A shape curve of type string-sail curve, or a reference point of type
  // 1, refers to string-sail curve p_idCourbe or to a later one.
  bool UtiliseCourbe(int p_idCourbe) const;
  // One line: the name and " [density : <passes> passes of <n> fibres
  // (<fibre> - <denier> Den.)]", or for the mix " (<mix> - Total:<total
  // denier> Den.)]".
  std::string StringDetail() const;
  // Head fibres 0: the mix's width; 2 or more: (n - 1) x spacing; else 0.
  float GetHeadWidth() const;
  // p_errorMsg gets one message per fault, separated by CR LF: each of the
  // four reference points with a negative value, fewer than two shape
  // curves. True when there is none.
  bool IsValid(std::string& p_errorMsg) const;
  // Appends a density curve (0, 1), (1, 1) at position 0.5.
  void AddDensityCurve();
  // f_EquivalentModulus: for the mix (head fibres <= 0) the sum over its
  // fibres of modulus 1 x denier / 1000 x 9.81; otherwise head fibres x
  // modulus 1 x f_FiberDenier / 1000 x 9.81. Modulus 1 is that of the
  // catalogue entry of the fibre's name, 0 when there is none.
  void CalculateEquivalentModulus(const t_CatalogueFibre& p_CatalogueFibres);

  // The script record of tag p_version. Lire_Stream throws ErreurStringSail,
  // the script unchanged, for a damaged record, a tag that is not a date or
  // more passes than kNbPassesReelMax.
  // ecrire_sur_stream throws ErreurStringSail when the stream fails.
  void ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const;
  void Lire_Stream(std::istream& p_stream, const t_chaine8& p_version);

  // ---- Owned objects
  t_liste_RefCurveStringSailScript& liste_RefCurveStringSailScript() { return f_liste_RefCurveStringSailScript; }
  const t_liste_RefCurveStringSailScript& liste_RefCurveStringSailScript() const {
    return f_liste_RefCurveStringSailScript;
  }
  // x from the first pass (0) to the last (1), y the relative density (1
  // uniform spacing).
  t_liste_vect2& densityCurve() { return f_densityCurve; }
  const t_liste_vect2& densityCurve() const { return f_densityCurve; }
  // The multi-density mode's curves, at the positions along the passes
  // (0 the A end, 1 the B end) of densityCurvesPos.
  t_liste_polygone_2d& densityCurves() { return f_densityCurves; }
  const t_liste_polygone_2d& densityCurves() const { return f_densityCurves; }
  t_liste_reels& densityCurvesPos() { return f_densityCurvesPos; }
  const t_liste_reels& densityCurvesPos() const { return f_densityCurvesPos; }
  // Laid when f_Head_NbFibers <= 0.
  t_FibreList& FibreList() { return f_FibreList; }
  const t_FibreList& FibreList() const { return f_FibreList; }

  // ---- Outputs
  std::string f_Output_FibreIdent;  // fibre or mix name
  std::int32_t f_Output_FibreNumberPerPass = 0;
  float f_Output_FibreAverageDenier = 0.0f;
  float f_Output_TotalPassLength = 0.0f;
  float f_Output_TotalFibreLength = 0.0f;

 private:
  t_liste_RefCurveStringSailScript f_liste_RefCurveStringSailScript;
  t_liste_vect2 f_densityCurve;
  t_liste_polygone_2d f_densityCurves;
  t_liste_reels f_densityCurvesPos;
  t_FibreList f_FibreList;
};

// The string-sail scripts of a zone. An owning list (the zone's own) owns
// its scripts; a reference list (the zone's caches of real fibre paths)
// points at scripts an owning list holds, must not outlive them, and frees
// nothing.
class t_liste_ScriptStringSail {
 public:
  enum class t_sorte {
    possede,     // owns its scripts
    references,  // points at scripts owned elsewhere
  };
  explicit t_liste_ScriptStringSail(t_sorte p_sorte = t_sorte::possede) : f_sorte(p_sorte) {}
  // copie: an owning list of a copy of every script, in order.
  t_liste_ScriptStringSail(const t_liste_ScriptStringSail& p_source);
  t_liste_ScriptStringSail& operator=(const t_liste_ScriptStringSail&) = delete;
  t_liste_ScriptStringSail(t_liste_ScriptStringSail&&) noexcept = default;
  t_liste_ScriptStringSail& operator=(t_liste_ScriptStringSail&&) noexcept = default;

  t_sorte sorte() const { return f_sorte; }
  int Count() const { return static_cast<int>(f_scripts.size()); }
  // Throws std::out_of_range outside the list.
  t_ScriptStringSail& GetScript(int p_index) const;
  // Appends to an owning list, which takes the script over (not null:
  // std::invalid_argument). std::logic_error on a reference list.
  void ajouter(std::unique_ptr<t_ScriptStringSail> p_script);
  // Appends a reference to a reference list; std::logic_error on an owning
  // list.
  void ajouterReference(t_ScriptStringSail& p_script);
  // Removes one (freeing it in an owning list). Throws std::out_of_range
  // outside the list.
  void SupprimerScript(int p_indice);
  // Removes every script, from the last (freeing them in an owning list).
  void vider();
  // Removes every entry without freeing: an owning list hands its scripts
  // back in order, a reference list gives nothing back.
  std::vector<std::unique_ptr<t_ScriptStringSail>> viderSansDetruire();

  // The list record of tag p_version; for a tag not after 16052004 nothing
  // is written or read (the list left as it is). Lire_Stream replaces the
  // list's scripts with new ones read; it throws ErreurStringSail, the list
  // unchanged, for a damaged record, a tag that is not a date or scripts
  // laying more than kNbPassesReelMax passes in all, and
  // std::logic_error on a reference list.
  void ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const;
  void Lire_Stream(std::istream& p_stream, const t_chaine8& p_version);

 private:
  t_sorte f_sorte;
  std::vector<t_ScriptStringSail*> f_scripts;
  // The scripts of an owning list, in the order of f_scripts.
  std::vector<std::unique_ptr<t_ScriptStringSail>> f_possedes;
};
