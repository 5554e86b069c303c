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
constexpr std::string_view kDateJournal = "09102005";
constexpr std::string_view kDateFicheFabrication = "11122005";
constexpr std::string_view kDateNotes = "14022006";
constexpr std::string_view kDateExport = "19082008";
constexpr std::string_view kDateTypeVoile = "25032010";
constexpr std::string_view kDateRegles = "27092010";
constexpr std::string_view kDateNotesEnBloc = "04102011";
constexpr std::string_view kDateJournal64 = "22022012";
constexpr std::string_view kDateRotations = "27022012";
constexpr std::string_view kDateTexture = "05032012";
constexpr std::string_view kDateNoExport = "20032012";

bool present(std::string_view p_date, const t_chaine8& p_version) {
  return lecture_bloc::present<ErreurProprietesVoile>(p_date, p_version, "sail properties");
}

// ---- writing (into a string, sent whole)

void ecrireInt64(std::string& o, std::int64_t v) {
  const auto u = static_cast<std::uint64_t>(v);
  for (int i = 0; i < 8; ++i) o.push_back(static_cast<char>((u >> (8 * i)) & 0xFFu));
}
void ecrireDouble(std::string& o, double v) { ecrireInt64(o, std::bit_cast<std::int64_t>(v)); }
void ecrireVect2(std::string& o, const t_vect2& p) {
  fourreau_flux::ecrireReel(o, p.x);
  fourreau_flux::ecrireReel(o, p.y);
}
void ecrireCompte(std::string& o, std::size_t n) {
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
  const std::string octets = encoderTexte(texteLignesCRLF(decouperLignes(p_texte)));
  ecrireInt64(o, static_cast<std::int64_t>(octets.size()));
  o += octets;
}

// ---- reading

std::int64_t lireInt64(t_lecteurProp& l, std::string_view p_champ) {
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
  if (n < 0) l.refuserChamp(std::string(p_champ) + " has a negative length");
  if (n == 0) return {};
  l.exigerOctets(n, std::string(p_champ));
  return texteLignesCRLF(decouperLignes(decoderTexte(l.octets(n, p_champ))));
}

void lireExport(t_lecteurProp& l, t_proprietesVoile& r, const t_chaine8& p_version) {
  lirePoints(l, r.ExportSettings_PanelPos(), "the panel positions");
  r.ExportSettings_PanelRot().vider();
  if (present(kDateRotations, p_version)) {
    const std::int32_t n = l.compte("the panel rotations", 4);
    for (std::int32_t i = 0; i < n; ++i) r.ExportSettings_PanelRot().Ajouter(l.reel("the panel rotations"));
  } else {
    for (int i = 0; i < r.ExportSettings_PanelPos().Count(); ++i) r.ExportSettings_PanelRot().Ajouter(0.0f);
  }
  t_liste_polygone_2d& contours = r.ExportSettings_StringSailOutline();
  contours.vider();
  // Each outline holds at least its point count.
  const std::int32_t nContours = l.compte("the string-sail outlines", 4);
  for (std::int32_t i = 0; i < nContours; ++i) {
    auto poly = std::make_unique<t_polygone_2d>();
    lirePoints(l, *poly, "an outline's points");
    contours.Ajouter(std::move(poly));
  }
  lireBooleens(l, r.ExportSettings_3DString(), "the 3D string flags");
  r.ExportSettings_NoExport().vider();
  if (present(kDateNoExport, p_version)) lireBooleens(l, r.ExportSettings_NoExport(), "the no-export flags");
  lirePoints(l, r.ExportSettings_Frame2DString(), "the frame points");
}

// Steps 1 to 7: the gated part before the texture.
void lireChamps(t_lecteurProp& l, t_proprietesVoile& r, const t_chaine8& v) {
  if (!present(kDateCommentaires, v)) return;
  r.commentaireDesign = l.chaine255("the design comment");
  r.commentairePrivate = l.chaine255("the private comment");
  if (!present(kDateJournal, v)) return;
  r.DesignerInfoLog().vider();
  const bool journal64 = present(kDateJournal64, v);
  const std::int32_t n = l.compte("the design interventions", journal64 ? 8 : 4);
  for (std::int32_t i = 0; i < n; ++i) {
    r.DesignerInfoLog().ajouter(journal64 ? lireInt64(l, "a design intervention")
                                          : l.entier("a design intervention"));
  }
  r.SavedByDesignerVersion = l.booleen("the designer-version flag");
  r.ReleaseTavoreth = l.entier("the release");
  r.SailLoftGroupId = l.entier("the group");
  if (!present(kDateFicheFabrication, v)) return;
  r.FabSheet_OrderRef = l.chaine255("the order reference");
  r.FabSheet_Customer = l.chaine255("the customer");
  r.FabSheet_Sail = l.chaine255("the sail");
  r.FabSheet_Boat = l.chaine255("the boat");
  r.FabSheet_Date = lireDouble(l, "the fabrication-sheet date");
  if (present(kDateTypeVoile, v)) r.FabSheet_SailType = l.chaine255("the sail type");
  if (present(kDateNotes, v)) {
    r.FabSheet_MeasurementNotes = present(kDateNotesEnBloc, v) ? lireBlocTexte(l, "the measurement notes")
                                                               : l.chaine255("the measurement notes");
  }
  if (!present(kDateExport, v)) return;
  lireExport(l, r, v);
  if (present(kDateRegles, v)) {
    r.defaultMRulesAjustementList().clear();
    const std::int32_t nRegles = l.compte("the adjustment rules", lecture_bloc::kTailleChaine255);
    for (std::int32_t i = 0; i < nRegles; ++i) r.defaultMRulesAjustementList().push_back(l.chaine255("a rule"));
  }
}

// Step 8.
void lireTexture(t_lecteurProp& l, t_proprietesVoile& r, const t_chaine8& v) {
  r.projectionTexture = ProjectionTextureParDefaut;
  r.LogoBitmapMemoryStream().reset();
  if (!present(kDateTexture, v)) return;
  (void)l.entier("the texture name");  // a name of the session that wrote it
  r.projectionTexture.textureRef = l.entier("the texture projection");
  r.projectionTexture.texturePos = lireVect2(l, "the texture position");
  r.projectionTexture.textureScale = l.reel("the texture scale");
  r.projectionTexture.textureRotation = l.reel("the texture rotation");
  const std::int64_t taille = lireInt64(l, "the logo size");
  if (taille < 0) l.refuserChamp("the logo size is negative");
  if (taille > 0) {
    l.exigerOctets(taille, "the logo's bytes");
    r.LogoBitmapMemoryStream() = l.octets(taille, "the logo");
  }
}

}  // namespace

t_proprietesVoile::t_proprietesVoile() : FabSheet_Date(maintenantDateHeure()) {}

std::unique_ptr<t_proprietesVoile> t_proprietesVoile::copie(const t_proprietesVoile& p_source) {
  auto r = std::make_unique<t_proprietesVoile>();
  r->copierValeursFrom(p_source);
  return r;
}

void t_proprietesVoile::copierValeursFrom(const t_proprietesVoile& s) {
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
  using namespace fourreau_flux;
  std::string o;
  ecrireChaine255(o, commentaireDesign);
  ecrireChaine255(o, commentairePrivate);
  ecrireCompte(o, static_cast<std::size_t>(f_DesignerInfoLog.Count()));
  const bool journal64 = present(kDateJournal64, v);
  for (const std::int64_t id : f_DesignerInfoLog) {
    if (journal64) {
      ecrireInt64(o, id);
    } else {
      ecrireMot(o, static_cast<std::uint32_t>(static_cast<std::uint64_t>(id) & 0xFFFFFFFFu));
    }
  }
  ecrireBooleen(o, SavedByDesignerVersion);
  ecrireEntier(o, ReleaseTavoreth);
  ecrireEntier(o, SailLoftGroupId);
  ecrireChaine255(o, FabSheet_OrderRef);
  ecrireChaine255(o, FabSheet_Customer);
  ecrireChaine255(o, FabSheet_Sail);
  ecrireChaine255(o, FabSheet_Boat);
  ecrireDouble(o, FabSheet_Date);
  if (present(kDateTypeVoile, v)) ecrireChaine255(o, FabSheet_SailType);
  if (present(kDateNotesEnBloc, v)) {
    ecrireBlocTexte(o, FabSheet_MeasurementNotes);
  } else {
    ecrireChaine255(o, FabSheet_MeasurementNotes);
  }
  if (present(kDateExport, v)) {
    ecrirePoints(o, f_ExportSettings_PanelPos);
    if (present(kDateRotations, v)) {
      ecrireCompte(o, static_cast<std::size_t>(f_ExportSettings_PanelRot.Count()));
      for (const float r : f_ExportSettings_PanelRot) ecrireReel(o, r);
    }
    ecrireCompte(o, static_cast<std::size_t>(f_ExportSettings_StringSailOutline.Count()));
    for (int i = 0; i < f_ExportSettings_StringSailOutline.Count(); ++i) {
      ecrirePoints(o, f_ExportSettings_StringSailOutline.GET_element(i));
    }
    ecrireBooleens(o, f_ExportSettings_3DString);
    if (present(kDateNoExport, v)) ecrireBooleens(o, f_ExportSettings_NoExport);
    ecrirePoints(o, f_ExportSettings_Frame2DString);
  }
  if (present(kDateRegles, v)) {
    ecrireCompte(o, f_defaultMRulesAjustementList.size());
    for (const std::string& regle : f_defaultMRulesAjustementList) ecrireChaine255(o, regle);
  }
  if (present(kDateTexture, v)) {
    ecrireEntier(o, projectionTexture.idTexture);
    ecrireEntier(o, projectionTexture.textureRef);
    ecrireVect2(o, projectionTexture.texturePos);
    ecrireReel(o, projectionTexture.textureScale);
    ecrireReel(o, projectionTexture.textureRotation);
    ecrireInt64(o, f_LogoBitmapMemoryStream ? static_cast<std::int64_t>(f_LogoBitmapMemoryStream->size()) : 0);
    if (f_LogoBitmapMemoryStream) o += *f_LogoBitmapMemoryStream;
  }
  p_stream.write(o.data(), static_cast<std::streamsize>(o.size()));
  if (!p_stream) throw ErreurProprietesVoile("the sail properties block could not be written", -1);
}

std::unique_ptr<t_proprietesVoile> t_proprietesVoile::LoadPropFromStream(std::istream& p_stream,
                                                                          const t_chaine8& p_version) {
  auto r = std::make_unique<t_proprietesVoile>();
  present(kDateCommentaires, p_version);  // a tag that is not a date refuses the block first
  lecture_bloc::lireEnregistrement<ErreurProprietesVoile>(p_stream, "Sail properties block", [&](t_lecteurProp& l) {
    lireChamps(l, *r, p_version);
    lireTexture(l, *r, p_version);
  });
  return r;
}

void t_proprietesVoile::AddDesignerInfoIfDifferent(std::int64_t p_idKey) {
  const std::int64_t dernier = f_DesignerInfoLog.Count() == 0 ? -1 : f_DesignerInfoLog[f_DesignerInfoLog.Count() - 1];
  if (dernier != p_idKey) f_DesignerInfoLog.ajouter(p_idKey);
}

std::string t_proprietesVoile::StringInfo() const {
  std::string s = "File saved by Tavoreth / Release: " + std::to_string(ReleaseTavoreth);
  if (SavedByDesignerVersion) s += " [designer version]";
  s += " group:" + std::to_string(SailLoftGroupId);
  s += "\r\nFile version: " + fileVersion;
  s += "\r\nDesign interventions (from the latest to the oldest):";
  for (int i = f_DesignerInfoLog.Count() - 1; i >= 0; --i) {
    char hex[24];
    std::snprintf(hex, sizeof hex, "%04llX", static_cast<unsigned long long>(f_DesignerInfoLog[i]));
    s += "\r\nDesign Key: ";
    s += hex;
  }
  return s;
}
