#pragma once
// Cross-sections of a rigid wing: one per span level and wing part, each a
// 2D contour with a pivot, named connections and a rule tying it to another
// part of its level; the list of them with the level heights, and the
// preparation the wing build runs on every section (resampling into a fixed
// number of points, placement in the plane of its level).

#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/polylines3d/kv_polygones3d.h"
#include "geometry/vectors/Kv_decla.h"

#include <memory>
#include <string>
#include <vector>

class t_WingSection {
 public:
  t_WingSection() = default;  // create: every field at its default
  t_WingSection(const t_WingSection& p_source) = default;  // copie
  t_WingSection& operator=(const t_WingSection& p_source) = default;

  void RAZ() { *this = t_WingSection(); }
  void TransfererFrom(const t_WingSection& p_source) { *this = p_source; }

  // First connection of that name (case ignored); (0, 0) when none.
  t_vect2 FindConnection(const std::string& p_connectionName) const;
  // The same search over the 3D connections; zero when none.
  t_vect3 FindConnection3D(const std::string& p_connectionName) const;
  void Scale(float p_facteur);

  t_polygone_2d f_PolySection;
  t_vect2 f_Offset;
  t_polygone_2d f_listeConnexions;
  std::vector<std::string> f_listeConnexionsNames;
  float f_inclinaison = 0.0f;
  int f_idLevel = -1;
  int f_idPart = -1;
  int f_ConnectedToPart = -1;
  std::string f_ConnectedToConnexion;
  int f_OrientationMode = 0;
  float f_OrientationAngle = 0.0f;
  int f_OrientationPart = -1;
  std::string f_OrientationConnexion;
  t_vect2 f_ConnectedToConnexionCalculated;
  t_vect3 f_ConnectedToConnexion3DCalculated;
  t_vect2 f_OrientationConnexionCalculated;
  t_polygone_3d f_listeConnexions3DCalculated;
};

// Owns its sections (a list made by ViderSansDetruire's callers may share
// them: see PrepareWingSections).
class t_WingSectionList {
 public:
  t_WingSectionList() = default;
  t_WingSectionList(const t_WingSectionList& p_source);  // copie (deep)
  t_WingSectionList& operator=(const t_WingSectionList& p_source);
  t_WingSectionList(t_WingSectionList&&) noexcept = default;
  t_WingSectionList& operator=(t_WingSectionList&&) noexcept = default;

  void TransfererFrom(const t_WingSectionList& p_source);
  void Vider(bool p_viderAussiLevelHeights);

  int Count() const { return static_cast<int>(sections_.size()); }
  void ajouterSection(std::unique_ptr<t_WingSection> p_WingSection);
  // Throws std::out_of_range outside the list.
  void supprimerSection(int p_idSection);
  t_WingSection& GetSection(int p_index);
  const t_WingSection& GetSection(int p_index) const;

  int FindNbPart() const;
  // -1 for the level or the part matches any; null when none.
  t_WingSection* FindWingSection(int p_level, int p_part) const;
  // One entry per part, null where the level has no section of that part.
  void FillWingSectionListAtLevel(int p_level, std::vector<t_WingSection*>& p_list) const;
  // Appends a copy per part (a new empty section where none); p_list is not
  // emptied first.
  void FillCopyWingSectionListAtLevel(int p_level, t_WingSectionList& p_list) const;
  void adjustNbPartsTo(int p_NbParts);
  void Scale(float p_facteur);

  t_WingSection* FindSectionRef(const t_WingSection& p_section) const;
  // End of the reference chain; null without a reference. A chain that
  // comes back to a section already met ends before it.
  t_WingSection* FindSectionRootRef(const t_WingSection& p_section) const;
  // p_offset: the section's pivot in p_sectionRef's contour coordinates;
  // true when the chain reaches p_sectionRef.
  bool sectionsConnected(const t_WingSection& p_section, const t_WingSection* p_sectionRef, t_vect2& p_offset) const;
  void FindSectionLevelsAtHeight(float p_height, int& p_idSectionAv, int& p_idSectionAp) const;
  t_vect3 FindConnection3DFromRef(const t_WingSection& p_section, const t_vect3& p_defaultValue) const;

  t_liste_reels f_LevelHeights;

 private:
  std::vector<std::unique_ptr<t_WingSection>> sections_;
};

// Number of contour points of a prepared section.
inline constexpr int kWingSectionPoints = 72;

// Prepares every (level, part) of p_source into p_result (emptied first,
// one section per level and part that has a section somewhere, level by
// level): contours with points
// resampled to p_nbPoints symmetric about y = 0, placed on their reference
// parts (turned and moved when p_placer, only moved by their pivot
// otherwise).
void PrepareWingSections(const t_WingSectionList& p_source, int p_nbPoints, bool p_placer,
                         t_WingSectionList& p_result);
// The part indices that have a section, ascending. Parts between them have
// nothing to build; a part index read from text may be very large.
std::vector<int> WingPartsPresent(const t_WingSectionList& p_list);
// The upper arc of a contour resampled to p_nbPoints points (see above).
t_polygone_2d ResampleWingContour(const t_polygone_2d& p_contour, int p_nbPoints);
