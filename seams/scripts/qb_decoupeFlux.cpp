// The block and script records (the table in qb_decoupe.h). One walk over
// the rows serves the reader and the writer, so that both keep one order.
#include "seams/scripts/qb_decoupe.h"

#include "geometry/text/TextTools.h"
#include "seams/scripts/FluxScripts.h"
#include "surface/blocks/kv_fourreauFlux.h"

#include <type_traits>

namespace {

using t_lecteur = lecture_bloc::t_lecteur<ErreurScriptDecoupe>;
using lecture_bloc::kTailleChaine255;

// Gates, in the order of the rows.
constexpr std::string_view kDateVariables = "22092009";          // rows 3, 7
// Tags are written day, month, year, so their text order is not their date order: 23022009 is
// earlier than 08042010 yet sorts after it. Compare them through present, never as strings.
constexpr std::string_view kDateEvolution = "27072009";          // row 6
constexpr std::string_view kDateVariableNPanneau = "22122010";   // row 9
constexpr std::string_view kDateDivisionEdge = "23022009";       // row 10
constexpr std::string_view kDateVariableDivision = "01112011";   // row 11
constexpr std::string_view kDateVariablesDecallage = "29112011"; // rows 13, 23
constexpr std::string_view kDateCentre = "21112007";             // row 14; the writer tests gates from here on
constexpr std::string_view kDateVariablesCentre = "18032012";    // row 15
constexpr std::string_view kDatePositionDroitFil = "09032003";   // row 17
constexpr std::string_view kDateRatio = "07072003";              // row 19
constexpr std::string_view kDateCustom = "06042003";             // row 20
constexpr std::string_view kDateGroupeTissu = "12032003";        // row 21
constexpr std::string_view kDateDecallageAngulaire = "10042003"; // row 22
constexpr std::string_view kDatePatchBloc = "15042003";          // row 24
constexpr std::string_view kDateRepartition = "19052003";        // row 25
constexpr std::string_view kDateQty = "08042010";                // row 26
constexpr std::string_view kDateVariableQty = "18082010";        // row 27
// The finger ratio comes before the colour in the record, yet its gate is one day later: a record
// tagged 11042012 holds the colour but no ratio.
constexpr std::string_view kDateDoigtsRatio = "11042012";        // row 28
constexpr std::string_view kDateCouleur = "10042012";            // row 29
constexpr std::string_view kDateAdvancedXcut = "28042005";       // row 30
constexpr std::string_view kDateFilm = "11082005";               // row 31
constexpr std::string_view kDateAngleDroitFil = "29052008";      // row 32
constexpr std::string_view kDateDirectionDroitFil = "06042009";  // row 33
constexpr std::string_view kDateFlip = "17042012";               // row 34
constexpr std::string_view kDateScriptsStringSail = "06082009";  // row 35
// Finger-patch records up to this tag stored centre offsets that meant
// nothing.
constexpr std::string_view kDateCentreDoigts = "30052012";

// Bounds the cast in positionDroitFil, which accepts 0 to 7.
constexpr int kNbPositionsDroitFil = 8;

constexpr std::string_view kQuoi = "cutting script";

bool present(std::string_view p_date, const t_chaine8& p_version) {
  return lecture_bloc::present<ErreurScriptDecoupe>(p_date, p_version, kQuoi);
}

// Adds the rows that need a rule of their own when read. t_ecriture has methods of the same names,
// so that parcourir compiles against either.
struct t_lecture : flux_scripts::t_lecture<ErreurScriptDecoupe> {
  // The whole Integer is consumed but only its low byte kept: 0x11C becomes 0x1C, which is 28,
  // TD_Custom. Bytes above 40 pass too, so code that indexes by kind has to check the range.
  void typeDecoupe(T_TypeDecoupe& x) { x = static_cast<T_TypeDecoupe>(l.mot("the layout kind") & 0xFFu); }
  void positionDroitFil(t_positionDroitFil& x) {
    // The Integer is consumed even when its value is then ignored, otherwise every later field
    // would be read four bytes early. An ignored value leaves the position of the new block.
    const std::int32_t p = l.entier("the grain-line position");
    if (p >= 0 && p < kNbPositionsDroitFil) x = static_cast<t_positionDroitFil>(p);
  }
  void divisions(std::int32_t& x) {
    x = l.entier("the edge divisions");
    // Only an excessive count is refused here. A count below 1 is read as it stands, and EstValide
    // reports it when the block divides by edge.
    if (x > kNbDivisionsEdgeMax) {
      l.refuserChamp(std::to_string(x) + " edge divisions are more than the " + std::to_string(kNbDivisionsEdgeMax) +
                     " a sail holds");
    }
  }
  void textes(std::vector<std::string>& x) {
    x.clear();
    const std::int32_t n = l.entier("the string-sail script count");
    // The count is checked against the bytes left before the loop, so a damaged one cannot make
    // the list grow far beyond what the record could hold. At 256 bytes a name, 512 bytes left
    // allow two names.
    l.exigerCompte(n, kTailleChaine255, "the string-sail script count");
    for (std::int32_t i = 0; i < n; ++i) x.push_back(l.chaine255("a string-sail script name"));
  }
};

// Rows gated before the centre offsets are written whatever the tag
// (ligneAncienne).
struct t_ecriture : flux_scripts::t_ecriture<ErreurScriptDecoupe> {
  // Written as a full Integer whose upper three bytes are zero, so the mask in the reader gives
  // back the same kind.
  void typeDecoupe(T_TypeDecoupe x) { fourreau_flux::ecrireEntier(o, static_cast<std::int32_t>(x)); }
  void positionDroitFil(t_positionDroitFil x) { fourreau_flux::ecrireEntier(o, static_cast<std::int32_t>(x)); }
  void divisions(std::int32_t x) { fourreau_flux::ecrireEntier(o, x); }
  void textes(const std::vector<std::string>& x) {
    fourreau_flux::ecrireEntier(o, static_cast<std::int32_t>(x.size()));
    for (const std::string& t : x) fourreau_flux::ecrireChaine255(o, t);
  }
};

// The rows in order. Io is t_lecture over a block being filled, or
// t_ecriture over a const block.
template <class Io, class Bloc>
void parcourir(Io& io, Bloc& b) {
  // The sequence of calls below is the record format: the fields carry no marker or length, so
  // moving one, or adding one without a gate, shifts all that follows for existing records. The
  // kind has to come first because the centre-offset rule further down depends on it.
  io.typeDecoupe(b.f_typeDecoupe);
  io.reel(b.f_recouvrement, "the overlap");
  if (io.ligne(kDateVariables)) io.texte(b.f_VariableRecouvrement, "the overlap variable");
  io.entier(b.f_typeSeparationZone, "the division mode");
  io.reel(b.f_largeurPanneau, "the panel width");
  if (io.ligne(kDateEvolution)) io.reel(b.f_panelWidthEvolution, "the width evolution");
  if (io.ligne(kDateVariables)) io.texte(b.f_VariableLargeurPanneau, "the width variable");
  io.entier(b.f_nombrePanneauDansZone, "the number of panels");
  if (io.ligne(kDateVariableNPanneau)) io.texte(b.f_VariableNPanneau, "the number of panels variable");
  // One gate covers the three fields, so they are present or absent together. When absent, the
  // reader leaves the new block's 1, false and false.
  if (io.ligne(kDateDivisionEdge)) {
    io.divisions(b.f_nombreDivisionEdge);
    io.booleen(b.f_AddCoutStart, "the edge start flag");
    io.booleen(b.f_AddCoutEnd, "the edge end flag");
  }
  if (io.ligne(kDateVariableDivision)) io.texte(b.f_VariableDivisionEdge, "the edge divisions variable");
  io.reel(b.f_decallage, "the shift");
  if (io.ligne(kDateVariablesDecallage)) io.texte(b.f_VariableDecallage, "the shift variable");
  if (io.ligne(kDateCentre)) {
    io.reel(b.f_CenterVerticalOffset, "the vertical centre offset");
    io.reel(b.f_CenterHorizontalOffset, "the horizontal centre offset");
  }
  // Compiled for the reader alone, as the writer walks a const block that cannot be assigned to.
  // The offsets are consumed above whenever their row is present and only then cleared: a finger
  // patch tagged 30052012 loses them, one tagged 31052012 keeps them.
  if constexpr (Io::kLecture) {
    if (estTypePatchDoigts(b.f_typeDecoupe) && !io.ligne(kDateCentreDoigts)) {
      b.f_CenterVerticalOffset = 0.0f;
      b.f_CenterHorizontalOffset = 0.0f;
    }
  }
  if (io.ligne(kDateVariablesCentre)) {
    io.texte(b.f_VariableVerticalOffset, "the vertical offset variable");
    io.texte(b.f_VariableHorizontalOffset, "the horizontal offset variable");
  }
  io.booleen(b.f_DroitFilAvantCouture, "the grain line before the seam");
  io.booleen(b.f_DroitFilApresCouture, "the grain line after the seam");
  // With ligneAncienne the reader still tests the gate but the writer does not, which is why
  // exigerEcrivable must first refuse the tags whose reader would skip such a row.
  if (io.ligneAncienne(kDatePositionDroitFil)) io.positionDroitFil(b.f_positionDroitFil);
  io.booleen(b.f_critereArretLargeurPanneauSuivantUtilise, "the width stop flag");
  io.reel(b.f_critereArretLargeurPanneauSuivant, "the width stop");
  io.booleen(b.f_critereMaxNombrePanneauDansBlocUtilise, "the panel count stop flag");
  io.entier(b.f_critereMaxNombrePanneauDansBloc, "the panel count stop");
  if (io.ligneAncienne(kDateRatio)) {
    io.booleen(b.f_criterePanelsNumberRatioUtilise, "the area stop flag");
    io.reel(b.f_criterePanelsNumberRatio, "the area stop");
  }
  if (io.ligneAncienne(kDateCustom)) {
    io.entier(b.f_indiceCoinDepart1, "a guide corner");
    io.entier(b.f_indiceCoinDepart2, "a guide corner");
    io.entier(b.f_indiceCoinFin1, "a guide corner");
    io.entier(b.f_indiceCoinFin2, "a guide corner");
    io.reel(b.f_decallageDepart1, "a guide offset");
    io.reel(b.f_decallageDepart2, "a guide offset");
    io.reel(b.f_decallageFin1, "a guide offset");
    io.reel(b.f_decallageFin2, "a guide offset");
    io.entier(b.f_indiceDirectionCrossCut, "the cross-cut direction");
  }
  if (io.ligneAncienne(kDateGroupeTissu)) io.texte(b.f_groupeTissu, "the material group");
  if (io.ligneAncienne(kDateDecallageAngulaire)) io.reel(b.f_decallageAngulaireEntreCoutures, "the seam turn");
  // The angle itself has an older gate than its variable name, so a record tagged in 2010 holds
  // the angle but no name.
  if (io.ligne(kDateVariablesDecallage)) {
    io.texte(b.f_VariableDecallageAngulaireEntreCoutures, "the seam turn variable");
  }
  if (io.ligneAncienne(kDatePatchBloc)) {
    io.entier(b.f_ModePatchBloc, "the patch-block mode");
    io.reel(b.f_CoeffProgressionPatchBloc, "the patch-block progression");
  } else if constexpr (Io::kLecture) {
    // A record without this row takes a progression of 0.5, whereas a new block has 0, so leaving
    // the field alone would give another layout.
    b.f_ModePatchBloc = 0;
    b.f_CoeffProgressionPatchBloc = 0.5f;
  }
  if (io.ligneAncienne(kDateRepartition)) {
    io.booleen(b.f_RepartitionLargeurActive, "the evening-out flag");
    io.reel(b.f_SeuilRepartition_PourcentageLargeurPanneau, "the evening-out threshold");
  } else if constexpr (Io::kLecture) {
    // Here too the value for an absent row, 0.1, differs from the 0.4 of a new block. The flag
    // needs no assignment, since a new block already has it false.
    b.f_SeuilRepartition_PourcentageLargeurPanneau = 0.1f;
  }
  if (io.ligne(kDateQty)) io.entier(b.f_QtyDecoupe, "the quantity");
  if (io.ligne(kDateVariableQty)) io.texte(b.f_VariableQtyDecoupe, "the quantity variable");
  if (io.ligne(kDateDoigtsRatio)) io.reel(b.f_PatchDoigtsRatio, "the finger ratio");
  if (io.ligne(kDateCouleur)) {
    // Each component is passed by name, so the byte order in the record does not depend on how the
    // colour struct is laid out.
    io.octet(b.f_CouleurMaillageCouture.R, "the seam colour");
    io.octet(b.f_CouleurMaillageCouture.G, "the seam colour");
    io.octet(b.f_CouleurMaillageCouture.B, "the seam colour");
  }
  if (io.ligneAncienne(kDateAdvancedXcut)) io.reel(b.f_CoeffLargeurAdvancedXcutScript, "the advanced cross-cut width");
  if (io.ligneAncienne(kDateFilm)) {
    io.reel(b.f_FilmWidth, "the film width");
    io.reel(b.f_FilmOverlapWidth, "the film overlap width");
    io.entier(b.f_NumberOfFilmPanelsPerSection, "the film panels per section");
    io.reel(b.f_SectionOutlineMargin, "the section outline margin");
  }
  if (io.ligne(kDateAngleDroitFil)) io.reel(b.f_offsetAngleDroitFil, "the grain-line angle");
  if (io.ligne(kDateDirectionDroitFil)) io.entier(b.f_directionDroitFil, "the grain-line direction");
  if (io.ligne(kDateFlip)) io.booleen(b.f_flipPanels, "the flip flag");
  // The only row whose length varies from one block to another of the same tag. All the others
  // have a fixed size, which is what tailleFixe relies on.
  if (io.ligne(kDateScriptsStringSail)) io.textes(b.f_listeScriptStringSailsUsed);
}

std::unique_ptr<T_BlocScriptDecoupe> lireBloc(t_lecteur& l, const t_chaine8& v) {
  // Starting from a new block gives each absent row its default without further code. If a read
  // throws halfway, the pointer frees the partly filled block.
  auto b = std::make_unique<T_BlocScriptDecoupe>();
  t_lecture io{{l, v, kQuoi}};
  // The walk sees only the stored-value base, so the shape-curve cursor keeps the -1 of a new
  // block.
  parcourir(io, static_cast<t_valeursBlocScript&>(*b));
  return b;
}

// Appends to the text it is given, so a script can lay its blocks end to end in one buffer. Rows
// whose gate the tag does not pass are dropped: written for 01012008, the edge divisions are left
// out and read back as 1.
void ecrireBloc(std::string& o, const T_BlocScriptDecoupe& b, const t_chaine8& v) {
  t_ecriture io{{o, v, kQuoi}};
  parcourir(io, static_cast<const t_valeursBlocScript&>(b));
}

void exigerEcrivable(const t_chaine8& v) {
  // The gate is strict, so the tag 11082005 itself is refused and 12082005 is the first one
  // accepted.
  if (!T_BlocScriptDecoupe::versionEcrivable(v)) {
    throw ErreurScriptDecoupe("a cutting script cannot be written for the version " + v.texte() +
                                  ", dated 11/08/2005 or earlier: its reader would take the wrong bytes",
                              -1);
  }
}

void envoyer(std::ostream& p_stream, const std::string& p_octets) {
  // A stream that has already failed is not written to, and the test after the write reports that
  // case as well as a failure of the write itself.
  if (p_stream) p_stream.write(p_octets.data(), static_cast<std::streamsize>(p_octets.size()));
  if (!p_stream) throw ErreurScriptDecoupe("cutting script write error", -1);
}

}  // namespace

std::unique_ptr<T_BlocScriptDecoupe> T_BlocScriptDecoupe::LoadFromStream(std::istream& p_stream,
                                                                         const t_chaine8& p_version) {
  return lecture_bloc::lireEnregistrement<ErreurScriptDecoupe>(p_stream, "Cutting script block",
                                                               [&](t_lecteur& l) { return lireBloc(l, p_version); });
}

void T_BlocScriptDecoupe::ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const {
  // Comes before any output, and the record is built in memory, so a refused tag leaves the stream
  // as it was.
  exigerEcrivable(p_version);
  std::string o;
  ecrireBloc(o, *this, p_version);
  envoyer(p_stream, o);
}

std::int64_t T_BlocScriptDecoupe::tailleFixe(const t_chaine8& p_version) {
  // The writer's walk with the reader's gates counts the bytes a block of no
  // names takes.
  struct t_taille : t_ecriture {
    // Hides the method of t_ecriture. The walk is a template over the exact type of io, so this
    // one is called although nothing is virtual.
    bool ligneAncienne(std::string_view p_date) const { return ligne(p_date); }
  };
  std::string o;
  // One pair of braces for each level of base class, the innermost filling the shared writer.
  t_taille io{{{o, p_version, kQuoi}}};
  const T_BlocScriptDecoupe b;
  // Texts take their full 256 bytes even when empty, so a new block measures the same as a filled
  // one, save for the string-sail names, of which only the count is included.
  parcourir(io, static_cast<const t_valeursBlocScript&>(b));
  return static_cast<std::int64_t>(o.size());
}

// The film row has the latest gate among the rows written whatever the tag, so a tag that passes
// it passes all the others.
bool T_BlocScriptDecoupe::versionEcrivable(const t_chaine8& p_version) { return present(kDateFilm, p_version); }

std::unique_ptr<T_ScriptDecoupe> T_ScriptDecoupe::LoadFromStream(std::istream& p_stream,
                                                                 const t_chaine8& p_version) {
  return lecture_bloc::lireEnregistrement<ErreurScriptDecoupe>(p_stream, "Cutting script", [&](t_lecteur& l) {
    auto script = std::make_unique<T_ScriptDecoupe>();
    // A negative count gives an empty script, since the loop below then never runs.
    const std::int32_t n = l.entier("the block count");
    // Each block takes at least its fixed fields.
    l.exigerCompte(n, T_BlocScriptDecoupe::tailleFixe(p_version), "the block count");
    // Blocks carry no length of their own: each starts where the previous one ended, and all are
    // read with the tag of the script. One wrong gate would therefore misplace every block after
    // it.
    for (std::int32_t i = 0; i < n; ++i) script->Ajouter(lireBloc(l, p_version));
    return script;
  });
}

void T_ScriptDecoupe::ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const {
  exigerEcrivable(p_version);
  std::string o;
  // The count goes first because the reader needs it to know how many blocks follow.
  fourreau_flux::ecrireEntier(o, Count());
  for (const auto& b : f_blocs) ecrireBloc(o, *b, p_version);
  // Sent in one piece once every block is encoded, so an exception raised while encoding a later
  // block leaves no partial script in the stream.
  envoyer(p_stream, o);
}
