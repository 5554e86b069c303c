#pragma once
// The questionnaire a sail loft sends its agents: per sail type its
// parameters, categories and pages, the rules that pick a sail element file
// from parameter values, and the spreadsheet export configurations; for the
// whole model the shared option lists, a version and two pictures. The
// stream form is in AgentConfiguratorFile.cpp.

#include "geometry/text/ErreurDonnees.h"
#include "geometry/text/ResultatLecture.h"
#include "geometry/text/UnitConversionUnite.h"
#include "geometry/vectors/Kv_decla.h"
#include "platform/drawing/Bitmap32.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A list of objects that frees them when it owns them. Objects handed over
// as std::unique_ptr are always freed by the list, so a list that does not
// own its items still never leaks what was read into it.
template <class T>
class t_listeObjets {
 public:
  explicit t_listeObjets(bool AOwnsObjects = true) : FOwnsObjects(AOwnsObjects) {}
  t_listeObjets(const t_listeObjets&) = delete;
  t_listeObjets& operator=(const t_listeObjets&) = delete;
  t_listeObjets(t_listeObjets&&) noexcept = default;
  t_listeObjets& operator=(t_listeObjets&&) noexcept = default;

  int Count() const { return static_cast<int>(f_items.size()); }
  T* operator[](int i) const { return f_items.at(static_cast<std::size_t>(i)).get(); }
  // Takes the object over (freed with the list).
  T* Add(std::unique_ptr<T> p) {
    f_items.push_back(t_ptr(p.release(), t_liberer{true}));
    return f_items.back().get();
  }
  // Adds a pointer; the list frees it only when it owns its objects.
  T* Add(T* p) {
    f_items.push_back(t_ptr(p, t_liberer{FOwnsObjects}));
    return p;
  }
  int IndexOf(const T* p) const {
    for (std::size_t i = 0; i < f_items.size(); ++i)
      if (f_items[i].get() == p) return static_cast<int>(i);
    return -1;
  }
  void Clear() { f_items.clear(); }
  bool OwnsObjects() const { return FOwnsObjects; }
  // Swaps the items, each list keeping its own ownership flag.
  void echangerObjets(t_listeObjets& autre) noexcept { f_items.swap(autre.f_items); }

  auto begin() const { return f_items.begin(); }
  auto end() const { return f_items.end(); }

 private:
  struct t_liberer {
    bool possede = true;
    void operator()(T* p) const {
      if (possede) std::default_delete<T>{}(p);
    }
  };
  using t_ptr = std::unique_ptr<T, t_liberer>;
  bool FOwnsObjects;
  std::vector<t_ptr> f_items;
};

// A configurator stream that cannot be read: the message and the byte of the
// stream where reading stopped (-1 when unknown).
class ErreurConfigurateur : public ErreurDonneesDe<std::runtime_error> {
 public:
  ErreurConfigurateur(const std::string& message, std::int64_t position)
      : ErreurDonneesDe<std::runtime_error>(message), f_position(position) {}
  std::int64_t position() const { return f_position; }
  std::int64_t lieu() const noexcept override { return f_position; }

 private:
  std::int64_t f_position;
};

// Options multiply: a rule over several parameters has the product of their
// option counts as combinations. Beyond these a rule is refused.
inline constexpr std::int64_t kMaxCombinaisons = 1 << 16;
inline constexpr std::int64_t kMaxOctetsCombinaisons = std::int64_t{64} << 20;

class t_sailSpecPage {
 public:
  t_sailSpecPage() { RAZ(); }
  void RAZ() { f_Title.clear(); }
  void LoadFromStream(std::istream& p_stream, const t_chaine8& p_version);
  void SaveToStream(std::string& p_out, const t_chaine8& p_version) const;

  std::string f_Title;
};
using t_ListeSailSpecPage = t_listeObjets<t_sailSpecPage>;

class t_sailSpecCategory {
 public:
  t_sailSpecCategory() { RAZ(); }
  void RAZ();
  void FillIndicePageForLoadSave(const t_ListeSailSpecPage& p_listePages);
  void FillPageFromIndice(const t_ListeSailSpecPage& p_listePages);
  void LoadFromStream(std::istream& p_stream, const t_chaine8& p_version);
  void SaveToStream(std::string& p_out, const t_chaine8& p_version) const;

  std::string f_Title;
  t_sailSpecPage* f_Page = nullptr;  // not owned
  int f_IndicePageForLoadSave = -1;
};

class t_ListeSailSpecCategory : public t_listeObjets<t_sailSpecCategory> {
 public:
  using t_listeObjets::t_listeObjets;
  t_sailSpecCategory* FindCategoryByName(const std::string& p_name) const;
};

class t_SailSpecListeOptions {
 public:
  t_SailSpecListeOptions() { raz(); }
  void raz() {
    f_Name.clear();
    f_options.clear();
  }
  void LoadFromStream(std::istream& p_stream, const t_chaine8& p_version);
  void SaveToStream(std::string& p_out, const t_chaine8& p_version) const;

  std::string f_Name;
  std::vector<std::string> f_options;
};

class t_ListeSailSpecListeOptions : public t_listeObjets<t_SailSpecListeOptions> {
 public:
  using t_listeObjets::t_listeObjets;
  t_SailSpecListeOptions* FindListeOptionsByName(const std::string& p_Name) const;
  // Replaces the lists by a count and the lists that follow it.
  void LoadFromStream(std::istream& p_stream, const t_chaine8& p_version);
  void SaveToStream(std::string& p_out, const t_chaine8& p_version) const;
};

class t_SailSpecParam {
 public:
  t_SailSpecParam() { RAZ(); }
  void RAZ();
  void FillIndiceCategoryForLoadSave(const t_ListeSailSpecCategory& p_listeCategories);
  void FillCategoryFromIndice(const t_ListeSailSpecCategory& p_listeCategories);
  void LoadHintImages() {}
  void LoadFromStream(std::istream& p_stream, const t_chaine8& p_version);
  void SaveToStream(std::string& p_out, const t_chaine8& p_version) const;

  std::string f_Name;
  std::string f_Title;
  std::int32_t f_TypeParam = 0;
  bool f_RequiredValue = false;
  std::vector<std::string> f_Options;
  std::string f_AssociatedVariable;
  t_TypeMesure f_TypeMesureVariable = TM_SANSUNITE;
  t_Unite f_UnitMesureVariable = TU_NOUNIT;
  t_sailSpecCategory* f_Category = nullptr;  // not owned
  std::string f_Condition;
  std::string f_HintText;
  std::string f_HintImageFilename;
  TBitmap32 f_HintImage;
  int f_IndiceCategoryForLoadSave = -1;
};

class t_ListeSailSpecParam : public t_listeObjets<t_SailSpecParam> {
 public:
  using t_listeObjets::t_listeObjets;
  t_SailSpecParam* FindParamByName(const std::string& p_paramName) const;
  int FindIndexParamByName(const std::string& p_paramName) const;
};

class t_SailElemLoadingRule {
 public:
  t_SailElemLoadingRule() { RAZ(); }
  void RAZ();
  void FillListeIndiceSailSpecAssociatedForLoadSave(const t_ListeSailSpecParam& p_listeParams);
  // Throws ErreurConfigurateur for an index outside p_listeParams.
  void FillListeSailSpecParamFromIndices(const t_ListeSailSpecParam& p_listeParams);
  // The file for one value per parameter of p_listeParams; empty when there
  // are fewer values than parameters.
  std::string GetFilenameFromValues(const t_ListeSailSpecParam& p_listeParams,
                                    const std::vector<std::string>& p_listeValues) const;
  // How many combinations the associated parameters' options make, and the
  // bytes of their texts; both saturate past the bounds above.
  std::int64_t NombreCombinaisons() const;
  bool CombinaisonsAdmises() const;
  // Throws std::length_error, changing nothing, when the combinations pass
  // the bounds above.
  void UpdateFromListeSailSpecParam(const t_ListeSailSpecParam& p_ListeSailSpecParam);
  void LoadFromStream(std::istream& p_stream, const t_chaine8& p_version);
  void SaveToStream(std::string& p_out, const t_chaine8& p_version) const;

  std::int32_t f_typeImport = -3;
  t_ListeSailSpecParam f_listeSailSpecAssociated{false};
  std::vector<std::int32_t> f_listeIndiceSailSpecAssociatedForLoadSave;
  std::vector<std::string> f_listeFiles;
  std::vector<std::string> f_listeOptionsMixAssociatedToFile;
};

class t_ListeSailElemLoadingRule : public t_listeObjets<t_SailElemLoadingRule> {
 public:
  using t_listeObjets::t_listeObjets;
  t_SailElemLoadingRule* FindSailElemLoadingRuleFromTypeImport(std::int32_t p_typeImport) const;
  bool IsSailSpecParamUsedInRule(const t_SailSpecParam* p_SailSpecParam) const;
  void UpdateFromListeSailSpecParam(const t_ListeSailSpecParam& p_ListeSailSpecParam);
};

class t_SailSpecExcelExport {
 public:
  t_SailSpecExcelExport() { RAZ(); }
  void RAZ();

  std::string f_ConfigName;
  std::string f_ExcelModelFileName;
  std::string f_ExcelModelMemoryStream;  // the workbook's bytes, carried as they are
  std::vector<std::string> f_listeExcelVarNames;
  std::vector<std::string> f_listeExcelVarCells;
  std::string f_BoatConfigToInclude;
};

class t_ListeSailSpecExcelExport : public t_listeObjets<t_SailSpecExcelExport> {
 public:
  using t_listeObjets::t_listeObjets;
  t_SailSpecExcelExport* ReturnExcelConfigName(const std::string& p_configName) const;
  int ReturnIndexExcelConfigName(const std::string& p_configName) const;
};

class t_SailSpec {
 public:
  t_SailSpec() { RAZ(); }
  void RAZ();
  void UpdateFileList() { f_listeSailElemLoadingRule.UpdateFromListeSailSpecParam(f_listeParams); }
  void FillListeExcelVars(std::vector<std::string>& p_stringList) const;
  int CheckNbUtilisationDansCondition(const std::string& p_string, std::string& p_params) const;
  void CopySailSpecFrom(const t_SailSpec& p_sourceSailSpec);
  void LoadHintImages() {
    for (const auto& p : f_listeParams) p->LoadHintImages();
  }
  // Throws ErreurConfigurateur; this sail type is then as it was.
  void LoadFromStream(std::istream& p_stream, const t_chaine8& p_version);
  // Names resolve only inside p_HintsRootPath (CompleterCheminAvecRacine).
  void SaveToStream(std::string& p_out, const t_chaine8& p_version, bool p_UseInternalFiles,
                    const std::string& p_HintsRootPath);

  std::string f_TypeVoile;
  bool f_displayMeasurementRules = false;
  bool f_EnableMaterialSelection = false;
  t_ListeSailSpecParam f_listeParams{true};
  t_ListeSailElemLoadingRule f_listeSailElemLoadingRule{true};
  t_ListeSailSpecCategory f_listeCategories{true};
  t_ListeSailSpecPage f_listePages{true};
  t_ListeSailSpecExcelExport f_ListeSailSpecExcelExport{true};

 private:
  void echanger(t_SailSpec& autre) noexcept;
};

class t_ListeSailSpec : public t_listeObjets<t_SailSpec> {
 public:
  static constexpr const char* kVersionCourante = "09012012";

  explicit t_ListeSailSpec(bool AOwnsObjects);
  t_SailSpec* FindSailSpec(const std::string& p_TypeVoile) const;
  void CopyListeSailSpecFrom(const t_ListeSailSpec& p_sourceListeSailSpec);
  void LoadHintImages() {
    for (const auto& s : *this) s->LoadHintImages();
  }
  // Reads a whole model; the model changes only when the whole stream read
  // well. p_FileTag receives the company value (0 when the stream has none).
  t_resultatLecture LoadListeSailSpecFromStream(std::istream& p_stream, std::int32_t& p_FileTag);
  t_resultatLecture LoadListeSailSpecFromStream(std::istream& p_stream);
  void SaveListeSailSpecToStream(std::ostream& p_stream, const t_chaine8& p_version, bool p_UseInternalFiles,
                                 const std::string& p_HintsRootPath, std::int32_t p_tagEntreprise);

  std::string f_VersionSailSpec;
  t_ListeSailSpecListeOptions f_ListeSailSpecListeOptions{true};
  std::string f_LogoFilename;
  std::string f_BackGroundPictureFilename;
  TBitmap32 f_Logo;
  TBitmap32 f_BackGroundPicture;
  bool f_AllowLogoChange = true;
  bool f_AllowBackGroundPictureChange = true;
};
