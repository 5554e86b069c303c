#pragma once
// The numbered design variables: their 1213 names, built from fixed words,
// the decimal number and fixed endings, and their ten categories; and the
// way back from an index to its group, ending and number.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

inline constexpr int kNbVariables = 1213;

inline constexpr std::array<const char*, 10> kCategoriesVariables{
    "General", "Measurements", "Seams", "Battens & sliders", "Reefs",
    "Materials", "Threads", "Shape stripes", "Before and after broadseaming values", "Mould"};

// The groups of variables, in index order.
enum class t_groupeVariables : std::uint8_t {
  General,             // Filename .. Time
  Aires,               // MouldArea, ClothArea
  MRuleName,
  MRuleValue,
  Angles,              // TackAngle .. HeadAngle
  Coutures,            // TotalSeamsLength .. TotalPatchZoneSeamsLength
  NbLattes,            // IntermediateSlidersNumber, BattensNumber
  Lattes,              // Length, LeechPos, LuffPos, Type
  NbRis,
  Ris,                 // Length, LeechPos, LuffPos
  NbMateriaux,
  Materiaux,           // Id .. SurfaceWeight
  NbThreadGroups,
  ThreadGroups,        // Id .. TotalFibreLength
  NbShapeStripes,
  ShapeStripes,        // Length, LeechPos, LuffPos
  NbPtBroadseaming,
  ValeursBroadseaming, // Luff before, Luff after, Leech before, Leech after, Foot after
  Broadseams,          // Max .. _RefLength
  LongueursRef,        // the five RefLength
  Contour,             // edge x curve x value
  NbProfils,
  Profils,             // _LuffHeight .. _Twist
};

// Where an index lies: its group, the position of its ending (or of the
// name in a group of single names) and its number (-1 without one).
struct t_variableDecodee {
  t_groupeVariables groupe;
  int position = 0;
  int numero = -1;
  int categorie = 0;
};

// nullopt outside 0 .. kNbVariables - 1.
std::optional<t_variableDecodee> DecoderVariable(int p_indice);
// The name of the index; empty outside the list.
std::string NomVariable(int p_indice);
