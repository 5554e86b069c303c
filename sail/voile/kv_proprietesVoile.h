#pragma once
// Everything about a sail that is not geometry (comments, design log,
// fabrication-sheet texts, export settings, default adjustment rules,
// texture projection, logo) and its block of the sail file (block 13).
//
// Payload, little-endian; texts are 256-byte fields (a length byte and up
// to 255 Windows-1252 characters) or, for the notes of later files, a text
// block (Int64 byte count, then the lines each ended by CR LF). Fields are
// gated by the file's version date tag: see the table of fields that the
// reader and the writer both walk.

#include "geometry/polylists/kv_polygonesListes.h"
#include "geometry/text/ErreurDonnees.h"
#include "geometry/vectors/Kv_decla.h"
#include "scene/elements/kv_Elements_3D.h"
#include "surface/ports/InterfaceBlocsVoile.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A properties block that cannot be read, or a version it cannot be
// written at. position(): byte of the block where reading stopped, -1 when
// none.
class ErreurProprietesVoile : public ErreurDonneesDe<std::runtime_error> {
 public:
  ErreurProprietesVoile(const std::string& p_message, std::int64_t p_position)
      : ErreurDonneesDe<std::runtime_error>(p_message), f_position(p_position) {}
  std::int64_t position() const { return f_position; }
  std::int64_t lieu() const noexcept override { return f_position; }

 private:
  std::int64_t f_position;
};

// Targets of this date or earlier cannot be written: the reader of those
// versions skips fields that the writer has no gate for.
inline constexpr std::string_view kDateEcritureProprietesMin = "14022006";
// The version the program writes.
inline constexpr std::string_view kVersionProprietesCourante = "06062012";

class t_proprietesVoile : public t_partieVoile {
 public:
  t_proprietesVoile();  // create
  t_proprietesVoile(const t_proprietesVoile&) = delete;
  t_proprietesVoile& operator=(const t_proprietesVoile&) = delete;

  static std::unique_ptr<t_proprietesVoile> copie(const t_proprietesVoile& p_source);
  // Every field but fileVersion.
  void copierValeursFrom(const t_proprietesVoile& p_source);

  // Writes the block payload for the target p_version. Throws
  // ErreurProprietesVoile, nothing written, for a target of
  // kDateEcritureProprietesMin or earlier or one that is not a date, and
  // when the stream fails.
  void ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const override;
  // A new record from the defaults and a block payload of file version
  // p_version. Every count and length is checked against the bytes left:
  // a block cut short, a negative count or one that cannot fit, or a tag
  // that is not a date throws ErreurProprietesVoile before anything is
  // allocated for it, and a seekable stream goes back where the block began.
  static std::unique_ptr<t_proprietesVoile> LoadPropFromStream(std::istream& p_stream, const t_chaine8& p_version);

  // Appends p_idKey unless the log's last value equals it (an empty log
  // compares as holding -1).
  void AddDesignerInfoIfDifferent(std::int64_t p_idKey);
  std::string StringInfo() const;

  // Read-write fields.
  std::string commentaireDesign;
  std::string commentairePrivate;
  bool SavedByDesignerVersion = false;
  std::int32_t ReleaseTavoreth = 0;
  std::int32_t SailLoftGroupId = 0;
  std::string FabSheet_OrderRef;
  std::string FabSheet_Customer;
  std::string FabSheet_Sail;
  std::string FabSheet_SailType;
  std::string FabSheet_Boat;
  double FabSheet_Date = 0;  // days since 30/12/1899
  std::string FabSheet_MeasurementNotes;
  t_projectionTexture projectionTexture = ProjectionTextureParDefaut;
  std::string fileVersion;

  // The owned lists.
  const t_liste_int64& DesignerInfoLog() const { return f_DesignerInfoLog; }
  t_liste_int64& DesignerInfoLog() { return f_DesignerInfoLog; }
  t_liste_vect2& ExportSettings_PanelPos() { return f_ExportSettings_PanelPos; }
  const t_liste_vect2& ExportSettings_PanelPos() const { return f_ExportSettings_PanelPos; }
  t_liste_reels& ExportSettings_PanelRot() { return f_ExportSettings_PanelRot; }
  const t_liste_reels& ExportSettings_PanelRot() const { return f_ExportSettings_PanelRot; }
  t_liste_polygone_2d& ExportSettings_StringSailOutline() { return f_ExportSettings_StringSailOutline; }
  const t_liste_polygone_2d& ExportSettings_StringSailOutline() const { return f_ExportSettings_StringSailOutline; }
  t_liste_Boolean& ExportSettings_3DString() { return f_ExportSettings_3DString; }
  const t_liste_Boolean& ExportSettings_3DString() const { return f_ExportSettings_3DString; }
  t_liste_Boolean& ExportSettings_NoExport() { return f_ExportSettings_NoExport; }
  const t_liste_Boolean& ExportSettings_NoExport() const { return f_ExportSettings_NoExport; }
  t_liste_vect2& ExportSettings_Frame2DString() { return f_ExportSettings_Frame2DString; }
  const t_liste_vect2& ExportSettings_Frame2DString() const { return f_ExportSettings_Frame2DString; }
  std::vector<std::string>& defaultMRulesAjustementList() { return f_defaultMRulesAjustementList; }
  const std::vector<std::string>& defaultMRulesAjustementList() const { return f_defaultMRulesAjustementList; }
  // The logo picture's bytes; none (nil) when the sail has no logo.
  std::optional<std::string>& LogoBitmapMemoryStream() { return f_LogoBitmapMemoryStream; }
  const std::optional<std::string>& LogoBitmapMemoryStream() const { return f_LogoBitmapMemoryStream; }

 private:
  t_liste_int64 f_DesignerInfoLog;
  t_liste_vect2 f_ExportSettings_PanelPos;
  t_liste_reels f_ExportSettings_PanelRot;
  t_liste_polygone_2d f_ExportSettings_StringSailOutline;
  t_liste_Boolean f_ExportSettings_3DString;
  t_liste_Boolean f_ExportSettings_NoExport;
  t_liste_vect2 f_ExportSettings_Frame2DString;
  std::vector<std::string> f_defaultMRulesAjustementList;
  std::optional<std::string> f_LogoBitmapMemoryStream;
};
