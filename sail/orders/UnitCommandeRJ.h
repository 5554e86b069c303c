#pragma once
// The base of the measurement and order records: what a sail maker measured
// for one order (one sail on the boat or on an old sail, or the boat and
// order data). It gives every record its project document, the values of
// the sail-specification configurator, the spreadsheet variables, the
// error-text convention of the checks and the target hooks of the outer
// adjustment loop. The virtual operations stand in their slot order.

#include "geometry/polylines3d/kv_polygones3d.h"
#include "geometry/text/ResultatLecture.h"
#include "geometry/text/TextTools.h"
#include "sail/configurator/UnitAgentConfiguratorModel.h"
#include "sail/voile/kv_voileSk.h"
#include "scene/objects/kv_triangu.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A spreadsheet value: a text, an integer or a real.
using t_valeurVarRJ = std::variant<std::string, std::int32_t, float>;

// A value of a project document that does not convert to its field's type;
// `offset` is where its element starts in the document text (-1 unknown).
class ErreurValeurRJ : public ErreurConversion {
 public:
  ErreurValeurRJ(const std::string& p_message, std::ptrdiff_t p_offset)
      : ErreurConversion(p_message), offset(p_offset) {}
  std::ptrdiff_t offset;
};

// Prefix of the names of the sail-specification values in the document.
inline constexpr const char* kPrefixeSailSpecValue = "SailSpecValue_";
// A specification value index above this is refused: a damaged name must not
// make the value list grow to any size a file asks.
inline constexpr std::int32_t kIndexSailSpecValueMax = 4095;

class t_PriseCotesRJ {
 public:
  virtual ~t_PriseCotesRJ() = default;

  // ---- Virtual operations, in slot order
  // The virtual constructor: a new record of the same class, as created.
  virtual std::unique_ptr<t_PriseCotesRJ> create() const = 0;
  // The date value of a "dd/MM/yyyy" text; that of "31/12/1999" when the
  // text is no such date. The text is read without the user's settings, so
  // a record reads the same on every machine.
  virtual double DateFromString(std::string_view p_texte) const;
  virtual bool get_adjustForTargetParameter() const { return false; }
  virtual float GetTargetParameterValue() const { return 0; }
  virtual float GetTargetVarToModify() const { return 0; }
  virtual void SetTargetVarToModify(float) {}
  // 0 sail area, 1 foot length, 2 LP.
  virtual std::int32_t GetTargetType() const { return 0; }
  virtual float GetTargetSeuil() const { return 0.001f; }
  // Reads the fields from the child elements of p_Node. A value that does
  // not convert throws ErreurValeurRJ and leaves the record as it was.
  virtual void LoadFromNodeXML(const pugi::xml_node& p_Node);
  // Empties p_Node and writes the fields as its "info" children.
  virtual void SaveToNodeXML(pugi::xml_node p_Node) const;
  virtual std::string StrTypePC() const;
  // Appends the record's rig elements as scene-description lines.
  virtual void SaveToDES(const std::string& p_ident, std::vector<std::string>& p_stringList);
  // Replaces p_dest with the summary lines.
  virtual void SaveInfoComplementaires(std::vector<std::string>& p_dest) const;
  virtual bool getIsBoatMeasurement() const;
  virtual t_sailEdgesMeasurements getSailEdgesMeasurements() const;
  // The rig dimensions from the host (mast rake in degrees) and the mast's
  // front-face polyline (null: none).
  virtual void MAJInfoPositionnementGeometry(float p_BAS, float p_MastRake, float p_I, float p_J,
                                             float p_MastWidth, float p_I2, float p_J2,
                                             const t_polygone_3d* p_poly3dFaceAvantMat);
  // Every field back to its default.
  virtual void raz();
  // Appends the failed rules' messages to p_errors.
  virtual bool IsValid(std::string& p_errors) const;
  // Appends the record's own spreadsheet variable names.
  virtual void FillListeExcelVarsPriseCotes(std::vector<std::string>& p_stringList) const;
  // The value of the record's own variable of that index; an empty text
  // past the end.
  virtual t_valeurVarRJ GetExcelVarsPriseCotesValue(int p_indexVar) const;

  // ---- Properties of the virtual getters
  bool AdjustForTargetParameter() const { return get_adjustForTargetParameter(); }
  float TargetParameterValue() const { return GetTargetParameterValue(); }
  float TargetVarToModify() const { return GetTargetVarToModify(); }
  std::int32_t TargetType() const { return GetTargetType(); }
  float TargetSeuil() const { return GetTargetSeuil(); }
  bool IsBoatMeasurement() const { return getIsBoatMeasurement(); }
  t_sailEdgesMeasurements SailEdgesMeasurements() const { return getSailEdgesMeasurements(); }
  const std::vector<std::string>& SailSpecValues() const { return f_SailSpecValues; }
  const std::string& typeVoile() const { return f_typeVoile; }

  // ---- Errors
  // Joins p_errorMsg to p_errors with "; ".
  static void AddErrorMessage(std::string& p_errors, const std::string& p_errorMsg);
  // The required parameters of the attached specification whose value is
  // blank, by title (name when untitled); true with none attached.
  bool SailSpecValuesValid(std::string& p_errors) const;

  // ---- Sail specification
  // Attaches the first specification of the record's sail type, or none.
  void InitWithListeSailSpec(const t_ListeSailSpec& p_ListeSailSpec);
  // Stores a "SailSpecValue_<index>_<title>" value; other names change
  // nothing. Throws ErreurConversion for an index that is not a decimal
  // integer or lies outside 0..kIndexSailSpecValueMax.
  void LoadSailSpecValue(std::string_view p_nomAttribut, std::string_view p_valeurAttribut);
  void SaveSailSpecValuesToNodeXML(pugi::xml_node p_Node) const;
  void resetAllValues() {}

  // ---- Spreadsheet variables
  static void FillListeExcelVarsGeneral(std::vector<std::string>& p_stringList);
  static int GetExcelVarsGeneralNb() { return 4; }
  // Today's date "dd/MM/yyyy", the time "hh:mm:ss", the user name and
  // e-mail; an empty text for another index.
  t_valeurVarRJ GetExcelVarsGeneralValue(int p_indexVar) const;
  int GetExcelVarsPriseCotesNb() const;
  void FillListeExcelVars(std::vector<std::string>& p_stringList) const;
  t_valeurVarRJ GetExcelVarsValue(int p_indexVar) const;

  // ---- Project document
  // The document (root "QXViewerProject") as a string list in the stream.
  // Throws ErreurFlux when the stream fails.
  void SaveToStream(std::ostream& p_stream) const;
  // Reads a document written by SaveToStream. The record changes only when
  // the whole document read; otherwise the result says where and why.
  t_resultatLecture LoadFromStream(std::istream& p_stream);
  // The document's text, as SaveToStream stores it.
  std::string texteDocument() const;
  // Reads a document's text as LoadFromStream does.
  t_resultatLecture LoadFromTexte(std::string_view p_texte);
  // Appends an "info" child named p_nom and returns it.
  static pugi::xml_node AddInfoNode(pugi::xml_node p_Node, const std::string& p_nom);
  // Appends an "info" child named p_nom holding p_data, both escaped when
  // one holds what XML 1.0 cannot (ChampsRJ.h), and returns it.
  static pugi::xml_node AddInfoNode(pugi::xml_node p_Node, std::string_view p_nom, std::string_view p_data);

  // ---- Fields that the properties read and write directly
  bool f_IsCotesAgent = false;
  std::int32_t f_idBateau = 0;
  std::int32_t f_idVoile = 0;
  const t_SailSpec* f_SailSpec = nullptr;  // not owned
  std::string f_identificateur;
  std::string f_GeneralVar_UserName;
  std::string f_GeneralVar_UserEmail;
  bool f_UseTriangleVoileForCalculation = false;
  t_triangle f_TriangleVoile{};

 protected:
  t_PriseCotesRJ() = default;
  t_PriseCotesRJ(const t_PriseCotesRJ&) = default;
  t_PriseCotesRJ& operator=(const t_PriseCotesRJ&) = default;

  // The name of the class in the abstract-operation errors.
  virtual const char* nomClasse() const { return "t_PriseCotesRJ"; }

  std::vector<std::string> f_SailSpecValues;
  std::string f_typeVoile;
};

// ---------------------------------------------------------------------------
// The record classes by name, in the order they are registered.

struct t_classePriseCotesRJ {
  const char* nom;
  std::unique_ptr<t_PriseCotesRJ> (*creer)();
};

std::span<const t_classePriseCotesRJ> ClassesPriseCotesRJ();
// A new record of the class of that name (case ignored); null for none.
std::unique_ptr<t_PriseCotesRJ> CreerPriseCotesRJ(std::string_view p_nomClasse);
