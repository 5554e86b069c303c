#pragma once
// Measurement-rule adjustments: a gauge measurement, the value it should
// reach and the design parameter to change so that it does; a named list of
// them with a loop count is one adjustment configuration. Every gauge keeps a
// default configuration and stores it at the end of its text file.
//
// Text form: lines appended to (and read from) a list of lines, as the gauge
// file holds them. Targets are stored as millionths in a 64-bit integer.

#include "geometry/text/ResultatLecture.h"
#include "geometry/text/UnitConversionUnite.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class t_gaugeParameters;
class t_ZovuzareDediroru;

// A target that the text form cannot hold (not finite, or its millionths
// beyond a 64-bit integer), or a text holding a line break: the caller's
// error, raised before anything is written.
class ErreurAjustement : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

class t_MRulesAjustement {
 public:
  std::int32_t f_mode = 0;          // kind of adjustment; 1 is a geometry modification
  std::string f_targetParam;        // the measurement to reach (a gauge curve name)
  float f_targetValue = 0;          // in the internal unit of the measurement's type
  std::string f_param1;             // the object whose parameter is changed
  std::string f_param2;             // the parameter of that object
  bool f_symetricalModification = false;

  void copyfrom(const t_MRulesAjustement& p_source) { *this = p_source; }

  // "<target> = <value><unit> Adjusting: <param1>[/<param2>][ [Symetrical mod.]]",
  // the value in the application's large unit of the measurement's type (a
  // length unless the gauge names the target among its gauge curves).
  std::string toString(const t_gaugeParameters* p_gauge, const t_ZovuzareDediroru& p_application) const;

  // Appends the seven lines. Throws ErreurAjustement, nothing appended, for
  // a target or a text the text form cannot hold.
  void SaveToStringList(std::vector<std::string>& p_stringList) const;
  // Reads the seven lines from p_pos, advancing it. A line missing, a mode
  // that is no 32-bit integer or a target that is no 64-bit integer refuses
  // the text (the position is the 1-based line), the adjustment kept. Every
  // 64-bit target reads as a float that writes back: near the ends of the
  // range the float rounds inward.
  t_resultatLecture LoadFromStringList(const std::vector<std::string>& p_stringList, std::size_t& p_pos);
  // Replaces outdated parameter names of luff and leech objects.
  void CheckParams();

  // The target as stored: millionths, halves to even. Throws
  // ErreurAjustement when it does not fit.
  static std::int64_t cibleEnMillioniemes(float p_valeur);
};

class t_MRulesAjustementList {
 public:
  std::string f_nom;          // configuration name
  std::int32_t f_NbLoops = 1;

  t_MRulesAjustementList() = default;
  t_MRulesAjustementList(const t_MRulesAjustementList& p_source) { copyfrom(p_source); }
  t_MRulesAjustementList& operator=(const t_MRulesAjustementList& p_source) {
    if (this != &p_source) copyfrom(p_source);
    return *this;
  }

  int Count() const { return static_cast<int>(f_items.size()); }
  // Throws std::out_of_range outside the list.
  t_MRulesAjustement& GET_element(int p_index);
  const t_MRulesAjustement& GET_element(int p_index) const;
  // Replaces the adjustment at the index, or appends past the end.
  void SET_element(int p_index, std::unique_ptr<t_MRulesAjustement> p_element);
  void ajouter(std::unique_ptr<t_MRulesAjustement> p_element);
  void supprimer(int p_index);
  void vider() { f_items.clear(); }
  void copyfrom(const t_MRulesAjustementList& p_source);

  // Appends the text form. Throws ErreurAjustement before writing anything
  // when a target does not fit.
  void SaveToStringList(std::vector<std::string>& p_stringList) const;
  // Reads the text form from p_pos into this list: name and loops replaced,
  // the adjustments read appended to those present. A text cut short, or
  // announcing more adjustments than its lines left hold, is refused and
  // the list is as it was.
  t_resultatLecture LoadFromStringList(const std::vector<std::string>& p_stringList, std::size_t& p_pos);

  void MoveUp(int p_index);
  void MoveDown(int p_index);
  bool ContainsGeometryModification() const;
  int GetIndexMeasurement(const std::string& p_Measurement) const;

 private:
  std::vector<std::unique_ptr<t_MRulesAjustement>> f_items;
};

// The texts of our line formats: a decimal integer, blanks around allowed;
// nullopt for anything else or a value outside the type.
std::optional<std::int32_t> lireEntier32(std::string_view p_texte);
std::optional<std::int64_t> lireEntier64(std::string_view p_texte);
