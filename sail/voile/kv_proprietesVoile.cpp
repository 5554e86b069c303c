/*
 * Saves, loads and copies the sail's properties record and gives a text summary of its origin. One
 * template walk over the fields, champsProprietes, serves both directions: given t_lectureChamps
 * it fills the record from the block, given t_ecritureChamps it appends the record to a string.
 * The fields have no marks in the block, so their order in the walk and the version gates are the
 * format itself. Both sides must take the same branches for a given version, or what follows is
 * read out of place.
 */
#include "sail/voile/kv_proprietesVoile.h"

#include "geometry/text/LecteurBloc.h"
#include "geometry/text/TextTools.h"
#include "surface/blocks/kv_fourreauFlux.h"

#include <bit>
#include <cstdio>
#include <limits>

namespace {

using lecture_bloc::t_lecteur;
using t_lecteurProp = t_lecteur<ErreurProprietesVoile>;

// Gates of the block (a field is present when the version is later).
constexpr std::string_view kDateCommentaires = "07122004";
// The tags are written day first and year last, so comparing them as text would not give date
// order; comparisons have to go through present().
constexpr std::string_view kDateJournal = "09102005";
constexpr std::string_view kDateFicheFabrication = "11122005";
constexpr std::string_view kDateNotes = "14022006";
constexpr std::string_view kDateExport = "19082008";
constexpr std::string_view kDateTypeVoile = "25032010";
constexpr std::string_view kDateRegles = "27092010";
// Changes the form of the measurement notes, from a short string to a text block; it does not add
// a field.
constexpr std::string_view kDateNotesEnBloc = "04102011";
// Widens each design intervention from 4 to 8 bytes; the list itself came with kDateJournal.
constexpr std::string_view kDateJournal64 = "22022012";
constexpr std::string_view kDateRotations = "27022012";
constexpr std::string_view kDateTexture = "05032012";
constexpr std::string_view kDateNoExport = "20032012";

// Binds the shared version test to this block's exception type, so a bad version tag is reported
// as an error of the sail properties.
bool present(std::string_view p_date, const t_chaine8& p_version) {
  return lecture_bloc::present<ErreurProprietesVoile>(p_date, p_version, "sail properties");
}

// ---- writing (into a string, sent whole)

void ecrireInt64(std::string& o, std::int64_t v) {
  // The lowest byte goes first, whatever the machine's own order: 258 (0x0102) gives 02 01 and six
  // zero bytes. The unsigned copy makes the shifts plain bit moves for negative values too; -1
  // gives eight FF bytes.
  const auto u = static_cast<std::uint64_t>(v);
  for (int i = 0; i < 8; ++i) o.push_back(static_cast<char>((u >> (8 * i)) & 0xFFu));
}
// The bits are stored as they are, without rounding, so lireDouble gets back exactly the same
// value.
void ecrireDouble(std::string& o, double v) { ecrireInt64(o, std::bit_cast<std::int64_t>(v)); }
void ecrireVect2(std::string& o, const t_vect2& p) {
  fourreau_flux::ecrireReel(o, p.x);
  fourreau_flux::ecrireReel(o, p.y);
}
void ecrireCompte(std::string& o, std::size_t n) {
  // Counts are stored as signed 32-bit numbers. A list of more than 2147483647 elements would wrap
  // to a wrong count, so the save is refused instead.
  if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw ErreurProprietesVoile("sail properties: a list is too long to save", -1);
  }
  fourreau_flux::ecrireEntier(o, static_cast<std::int32_t>(n));
}
void ecrirePoints(std::string& o, const t_liste_vect2& p_points) {
  ecrireCompte(o, static_cast<std::size_t>(p_points.Count()));
  for (const t_vect2& p : p_points) ecrireVect2(o, p);
}
void ecrireBooleens(std::string& o, const t_liste_Boolean& p_liste) {
  ecrireCompte(o, static_cast<std::size_t>(p_liste.Count()));
  for (const bool b : p_liste) fourreau_flux::ecrireBooleen(o, b);
}
void ecrireBlocTexte(std::string& o, const std::string& p_texte) {
  // Line ends are brought to CR LF before encoding, and the length written is that of the encoded
  // bytes, which can differ from the number of characters. The reader needs the byte length to
  // know where the next field starts.
  const std::string octets = encoderTexte(texteLignesCRLF(decouperLignes(p_texte)));
  ecrireInt64(o, static_cast<std::int64_t>(octets.size()));
  o += octets;
}

// ---- reading

std::int64_t lireInt64(t_lecteurProp& l, std::string_view p_champ) {
  // Two 32-bit words, the low one first, as ecrireInt64 lays them out: low 5 and high 1 give
  // 4294967301. They are read in separate statements because the operands of a single expression
  // could be evaluated in either order.
  const std::uint64_t bas = l.mot(p_champ);
  const std::uint64_t haut = l.mot(p_champ);
  return static_cast<std::int64_t>(bas | (haut << 32));
}
double lireDouble(t_lecteurProp& l, std::string_view p_champ) {
  return std::bit_cast<double>(lireInt64(l, p_champ));
}
t_vect2 lireVect2(t_lecteurProp& l, std::string_view p_champ) {
  const float x = l.reel(p_champ);
  const float y = l.reel(p_champ);
  return {x, y};
}
void lirePoints(t_lecteurProp& l, t_liste_vect2& p_points, std::string_view p_champ) {
  // The second argument of compte is the least size in bytes of one element, here two 4-byte
  // reals. It must follow the stored form if that ever changes.
  const std::int32_t n = l.compte(p_champ, 8);
  p_points.vider();
  for (std::int32_t i = 0; i < n; ++i) p_points.Ajouter(lireVect2(l, p_champ));
}
void lireBooleens(t_lecteurProp& l, t_liste_Boolean& p_liste, std::string_view p_champ) {
  const std::int32_t n = l.compte(p_champ, 1);
  p_liste.vider();
  for (std::int32_t i = 0; i < n; ++i) p_liste.ajouter(l.booleen(p_champ));
}
// The lines of a text block, each ended by CR LF.
std::string lireBlocTexte(t_lecteurProp& l, std::string_view p_champ) {
  const std::int64_t n = lireInt64(l, p_champ);
  // The length is signed in the file. A negative one is refused before it can be used as a size,
  // and zero returns at once without decoding.
  if (n < 0) l.refuserChamp(std::string(p_champ) + " has a negative length");
  if (n == 0) return {};
  l.exigerOctets(n, std::string(p_champ));
  return texteLignesCRLF(decouperLignes(decoderTexte(l.octets(n, p_champ))));
}

// Reading and writing walk one table of the block's fields
// (`champsProprietes`), so that a field is named once with its gate and its
// kind. `defaut` fills, for the reader only, a field the version lacks.
class t_lectureChamps {
 public:
  // Keeps a reference to the reader, which must outlive this object; the reader's position is the
  // only state that moves from one field to the next.
  explicit t_lectureChamps(t_lecteurProp& p_lecteur) : f_l(p_lecteur) {}
  // The member's type picks the overload, here and in the writer, and with it the stored form.
  // Changing a member from float to double in the record therefore changes the file format, with
  // no edit in the table.
  void champ(std::string_view p_nom, std::string& v) { v = f_l.chaine255(p_nom); }
  void champ(std::string_view p_nom, bool& v) { v = f_l.booleen(p_nom); }
  void champ(std::string_view p_nom, std::int32_t& v) { v = f_l.entier(p_nom); }
  void champ(std::string_view p_nom, float& v) { v = f_l.reel(p_nom); }
  void champ(std::string_view p_nom, double& v) { v = lireDouble(f_l, p_nom); }
  void champ(std::string_view p_nom, t_vect2& v) { v = lireVect2(f_l, p_nom); }
  void champ(std::string_view p_nom, t_liste_vect2& v) { lirePoints(f_l, v, p_nom); }
  void champ(std::string_view p_nom, t_liste_Boolean& v) { lireBooleens(f_l, v, p_nom); }
  void champ(std::string_view p_nom, t_liste_reels& v) {
    const std::int32_t n = f_l.compte(p_nom, 4);
    v.vider();
    for (std::int32_t i = 0; i < n; ++i) v.Ajouter(f_l.reel(p_nom));
  }
  void champ(std::string_view p_nom, std::string_view p_nomElement, t_liste_polygone_2d& v) {
    v.vider();
    // Each outline holds at least its point count.
    const std::int32_t n = f_l.compte(p_nom, 4);
    for (std::int32_t i = 0; i < n; ++i) {
      auto poly = std::make_unique<t_polygone_2d>();
      lirePoints(f_l, *poly, p_nomElement);
      v.Ajouter(std::move(poly));
    }
  }
  void champ(std::string_view p_nom, std::string_view p_nomElement, std::vector<std::string>& v) {
    v.clear();
    // Each string takes a fixed number of bytes in the block whatever its length, so that size is
    // the element size given to compte.
    const std::int32_t n = f_l.compte(p_nom, lecture_bloc::kTailleChaine255);
    for (std::int32_t i = 0; i < n; ++i) v.push_back(f_l.chaine255(p_nomElement));
  }
  void champ(std::string_view p_nom, std::string_view p_nomElement, t_liste_int64& v, bool p_large) {
    v.vider();
    const std::int32_t n = f_l.compte(p_nom, p_large ? 8 : 4);
    // A narrow entry is read as a signed 32-bit number and then widened, so a stored FFFFFFFF
    // becomes -1 and not 4294967295.
    for (std::int32_t i = 0; i < n; ++i) v.ajouter(p_large ? lireInt64(f_l, p_nomElement) : f_l.entier(p_nomElement));
  }
  void bloc(std::string_view p_nom, std::string& v) { v = lireBlocTexte(f_l, p_nom); }
  // A field read past and not kept.
  void ignore(std::string_view p_nom, std::int32_t) { (void)f_l.entier(p_nom); }
  void logo(std::optional<std::string>& v) {
    const std::int64_t taille = lireInt64(f_l, "the logo size");
    if (taille < 0) f_l.refuserChamp("the logo size is negative");
    // A size of zero leaves v as it was, so the caller must have cleared it beforehand;
    // champsTexture does. A logo saved with no bytes thus comes back as no logo.
    if (taille > 0) {
      f_l.exigerOctets(taille, "the logo's bytes");
      v = f_l.octets(taille, "the logo");
    }
  }
  template <class T, class F>
  void defaut(T& v, F&& p_remplir) {
    p_remplir(v);
  }

 private:
  t_lecteurProp& f_l;
};

class t_ecritureChamps {
 public:
  // Appends to the caller's string, which must outlive this object. Its methods mirror those of
  // t_lectureChamps one for one, field names included, though the names are not used here; a
  // method added to one side is needed on the other.
  explicit t_ecritureChamps(std::string& p_octets) : f_o(p_octets) {}
  void champ(std::string_view, const std::string& v) { fourreau_flux::ecrireChaine255(f_o, v); }
  void champ(std::string_view, bool v) { fourreau_flux::ecrireBooleen(f_o, v); }
  void champ(std::string_view, std::int32_t v) { fourreau_flux::ecrireEntier(f_o, v); }
  void champ(std::string_view, float v) { fourreau_flux::ecrireReel(f_o, v); }
  void champ(std::string_view, double v) { ecrireDouble(f_o, v); }
  void champ(std::string_view, const t_vect2& v) { ecrireVect2(f_o, v); }
  void champ(std::string_view, const t_liste_vect2& v) { ecrirePoints(f_o, v); }
  void champ(std::string_view, const t_liste_Boolean& v) { ecrireBooleens(f_o, v); }
  void champ(std::string_view, const t_liste_reels& v) {
    ecrireCompte(f_o, static_cast<std::size_t>(v.Count()));
    for (const float r : v) fourreau_flux::ecrireReel(f_o, r);
  }
  void champ(std::string_view, std::string_view, const t_liste_polygone_2d& v) {
    ecrireCompte(f_o, static_cast<std::size_t>(v.Count()));
    for (int i = 0; i < v.Count(); ++i) ecrirePoints(f_o, v.GET_element(i));
  }
  void champ(std::string_view, std::string_view, const std::vector<std::string>& v) {
    ecrireCompte(f_o, v.size());
    for (const std::string& s : v) fourreau_flux::ecrireChaine255(f_o, s);
  }
  void champ(std::string_view, std::string_view, const t_liste_int64& v, bool p_large) {
    ecrireCompte(f_o, static_cast<std::size_t>(v.Count()));
    for (const std::int64_t id : v) {
      if (p_large) {
        ecrireInt64(f_o, id);
      } else {
        // Only the low 32 bits are kept in the narrow form: -1 is written as FFFFFFFF and reads
        // back as -1, while 4294967301 is written as 5.
        fourreau_flux::ecrireMot(f_o, static_cast<std::uint32_t>(static_cast<std::uint64_t>(id) & 0xFFFFFFFFu));
      }
    }
  }
  void bloc(std::string_view, const std::string& v) { ecrireBlocTexte(f_o, v); }
  // The value is still written, since the reader steps over exactly one integer at this place.
  void ignore(std::string_view, std::int32_t v) { fourreau_flux::ecrireEntier(f_o, v); }
  void logo(const std::optional<std::string>& v) {
    // The size is written even without a logo, because the reader expects it; zero stands for
    // none.
    ecrireInt64(f_o, v ? static_cast<std::int64_t>(v->size()) : 0);
    if (v) f_o += *v;
  }
  // Writes nothing: a default concerns only what the reader puts in the record.
  template <class T, class F>
  void defaut(const T&, F&&) {}

 private:
  std::string& f_o;
};

// Steps 1 to 7: the gated part before the texture. A version before a gate
// among the first four ends the block there.
template <class Io, class P>
void champsAvantTexture(Io& io, P& r, const t_chaine8& v) {
  // P is deduced as a const record when writing and a mutable one when reading, so one body serves
  // both. A return here leaves only this function; the texture step still runs afterwards.
  if (!present(kDateCommentaires, v)) return;
  io.champ("the design comment", r.commentaireDesign);
  io.champ("the private comment", r.commentairePrivate);
  if (!present(kDateJournal, v)) return;
  io.champ("the design interventions", "a design intervention", r.DesignerInfoLog(), present(kDateJournal64, v));
  io.champ("the designer-version flag", r.SavedByDesignerVersion);
  io.champ("the release", r.ReleaseTavoreth);
  io.champ("the group", r.SailLoftGroupId);
  if (!present(kDateFicheFabrication, v)) return;
  io.champ("the order reference", r.FabSheet_OrderRef);
  io.champ("the customer", r.FabSheet_Customer);
  io.champ("the sail", r.FabSheet_Sail);
  io.champ("the boat", r.FabSheet_Boat);
  io.champ("the fabrication-sheet date", r.FabSheet_Date);
  // An inner gate such as this one skips a single field and the walk goes on, unlike the gates
  // that return.
  if (present(kDateTypeVoile, v)) io.champ("the sail type", r.FabSheet_SailType);
  // The later gate must be tested first. A version after it is also after kDateNotes, so in the
  // other order the short form would be chosen for both and the text block would never be used.
  if (present(kDateNotesEnBloc, v)) {
    io.bloc("the measurement notes", r.FabSheet_MeasurementNotes);
  } else if (present(kDateNotes, v)) {
    io.champ("the measurement notes", r.FabSheet_MeasurementNotes);
  }
  if (!present(kDateExport, v)) return;
  io.champ("the panel positions", r.ExportSettings_PanelPos());
  if (present(kDateRotations, v)) {
    io.champ("the panel rotations", r.ExportSettings_PanelRot());
  } else {
    // Gives one zero rotation per panel position, so that the two lists keep the same length:
    // three positions give three rotations of 0. It depends on the positions having been read just
    // above.
    io.defaut(r.ExportSettings_PanelRot(), [&](auto& p_rotations) {
      p_rotations.vider();
      for (int i = 0; i < r.ExportSettings_PanelPos().Count(); ++i) p_rotations.Ajouter(0.0f);
    });
  }
  io.champ("the string-sail outlines", "an outline's points", r.ExportSettings_StringSailOutline());
  io.champ("the 3D string flags", r.ExportSettings_3DString());
  if (present(kDateNoExport, v)) {
    io.champ("the no-export flags", r.ExportSettings_NoExport());
  } else {
    // Here the default is an empty list, not one flag per panel, so code using the flags must
    // accept fewer flags than panels.
    io.defaut(r.ExportSettings_NoExport(), [](auto& p_drapeaux) { p_drapeaux.vider(); });
  }
  io.champ("the frame points", r.ExportSettings_Frame2DString());
  if (present(kDateRegles, v)) io.champ("the adjustment rules", "a rule", r.defaultMRulesAjustementList());
}

// Step 8.
template <class Io, class P>
void champsTexture(Io& io, P& r, const t_chaine8& v) {
  // Both defaults are set ahead of the gate. A version without a texture keeps them, and a later
  // version overwrites the projection fields it reads.
  io.defaut(r.projectionTexture, [](auto& p_projection) { p_projection = ProjectionTextureParDefaut; });
  io.defaut(r.LogoBitmapMemoryStream(), [](auto& p_logo) { p_logo.reset(); });
  if (!present(kDateTexture, v)) return;
  // The texture's name is one of the session that wrote it: not kept.
  io.ignore("the texture name", r.projectionTexture.idTexture);
  io.champ("the texture projection", r.projectionTexture.textureRef);
  io.champ("the texture position", r.projectionTexture.texturePos);
  io.champ("the texture scale", r.projectionTexture.textureScale);
  io.champ("the texture rotation", r.projectionTexture.textureRotation);
  io.logo(r.LogoBitmapMemoryStream());
}

template <class Io, class P>
void champsProprietes(Io& io, P& r, const t_chaine8& v) {
  // The texture step must run even when the first one stopped at an early gate, since it also sets
  // the texture defaults for old versions.
  champsAvantTexture(io, r, v);
  champsTexture(io, r, v);
}

}  // namespace

// The date starts as the moment of construction. A loaded block too old to hold the fabrication
// sheet has no date to replace it, so the record then keeps the time of loading.
t_proprietesVoile::t_proprietesVoile() : FabSheet_Date(maintenantDateHeure()) {}

std::unique_ptr<t_proprietesVoile> t_proprietesVoile::copie(const t_proprietesVoile& p_source) {
  auto r = std::make_unique<t_proprietesVoile>();
  r->copierValeursFrom(p_source);
  return r;
}

// The fields are listed by hand, apart from the table used for the file, so a new field has to be
// added in both places to survive a copy and a save.
void t_proprietesVoile::copierValeursFrom(const t_proprietesVoile& s) {
  // Without this test, copying a record onto itself would empty the intervention log before the
  // loop below reads it.
  if (&s == this) return;
  commentaireDesign = s.commentaireDesign;
  commentairePrivate = s.commentairePrivate;
  f_DesignerInfoLog.vider();
  for (const std::int64_t v : s.f_DesignerInfoLog) f_DesignerInfoLog.ajouter(v);
  SavedByDesignerVersion = s.SavedByDesignerVersion;
  ReleaseTavoreth = s.ReleaseTavoreth;
  SailLoftGroupId = s.SailLoftGroupId;
  FabSheet_OrderRef = s.FabSheet_OrderRef;
  FabSheet_Customer = s.FabSheet_Customer;
  FabSheet_Sail = s.FabSheet_Sail;
  FabSheet_SailType = s.FabSheet_SailType;
  FabSheet_Boat = s.FabSheet_Boat;
  FabSheet_Date = s.FabSheet_Date;
  FabSheet_MeasurementNotes = s.FabSheet_MeasurementNotes;
  f_ExportSettings_PanelPos.transfererFrom(s.f_ExportSettings_PanelPos);
  f_ExportSettings_PanelRot.transfererFrom(s.f_ExportSettings_PanelRot);
  f_ExportSettings_StringSailOutline = s.f_ExportSettings_StringSailOutline;
  f_ExportSettings_3DString.transfererFrom(s.f_ExportSettings_3DString);
  f_ExportSettings_NoExport.transfererFrom(s.f_ExportSettings_NoExport);
  f_ExportSettings_Frame2DString.transfererFrom(s.f_ExportSettings_Frame2DString);
  f_defaultMRulesAjustementList = s.f_defaultMRulesAjustementList;
  projectionTexture = s.projectionTexture;
  f_LogoBitmapMemoryStream = s.f_LogoBitmapMemoryStream;
}

void t_proprietesVoile::ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& v) const {
  if (!present(kDateEcritureProprietesMin, v)) {
    throw ErreurProprietesVoile("sail properties cannot be written at version \"" + v.texte() +
                                    "\": only versions after " + std::string(kDateEcritureProprietesMin),
                                -1);
  }
  // The block is built in memory first, so an exception during the walk, such as a list that is
  // too long, leaves the stream without a partial block.
  std::string o;
  t_ecritureChamps ecriture(o);
  champsProprietes(ecriture, *this, v);
  p_stream.write(o.data(), static_cast<std::streamsize>(o.size()));
  if (!p_stream) throw ErreurProprietesVoile("the sail properties block could not be written", -1);
}

std::unique_ptr<t_proprietesVoile> t_proprietesVoile::LoadPropFromStream(std::istream& p_stream,
                                                                          const t_chaine8& p_version) {
  auto r = std::make_unique<t_proprietesVoile>();
  present(kDateCommentaires, p_version);  // a tag that is not a date refuses the block first
  // The walk runs inside the record reader, which supplies l. If a field is refused, the exception
  // drops r, so the caller never receives a half-filled record.
  lecture_bloc::lireEnregistrement<ErreurProprietesVoile>(p_stream, "Sail properties block", [&](t_lecteurProp& l) {
    t_lectureChamps lecture(l);
    champsProprietes(lecture, *r, p_version);
  });
  return r;
}

void t_proprietesVoile::AddDesignerInfoIfDifferent(std::int64_t p_idKey) {
  // Only the last entry is compared, so the log records changes of key and not distinct keys: with
  // 5, 7 in the log, adding 7 changes nothing and adding 5 gives 5, 7, 5. An empty log counts as
  // ending in -1, so a key of -1 is not added to it.
  const std::int64_t dernier = f_DesignerInfoLog.Count() == 0 ? -1 : f_DesignerInfoLog[f_DesignerInfoLog.Count() - 1];
  if (dernier != p_idKey) f_DesignerInfoLog.ajouter(p_idKey);
}

std::string t_proprietesVoile::StringInfo() const {
  std::string s = "File saved by Tavoreth / Release: " + std::to_string(ReleaseTavoreth);
  if (SavedByDesignerVersion) s += " [designer version]";
  s += " group:" + std::to_string(SailLoftGroupId);
  // fileVersion is not among the fields of the table, so loading the block does not set it.
  s += "\r\nFile version: " + fileVersion;
  s += "\r\nDesign interventions (from the latest to the oldest):";
  // New keys are appended at the end, so walking backwards lists the latest first.
  for (int i = f_DesignerInfoLog.Count() - 1; i >= 0; --i) {
    char hex[24];
    // At least four upper-case digits, padded with zeros: 10 prints as 000A and 70000 as 11170. A
    // 64-bit value needs at most 16 digits and the closing zero, which fits in the 24 characters;
    // a negative key prints as its full 16-digit pattern.
    std::snprintf(hex, sizeof hex, "%04llX", static_cast<unsigned long long>(f_DesignerInfoLog[i]));
    s += "\r\nDesign Key: ";
    s += hex;
  }
  return s;
}
