/*
 * Holds a wing's cross-sections by level and part, follows the links that attach one part to
 * another, and turns them into sections ready for building. The list owns its sections; lookups
 * hand out raw pointers into it. Preparation works on copies, level by level and in ascending part
 * number: each contour is resampled, then moved onto the named connection of the part it hangs
 * from. That order matters, because a part reads the final position, angle and tilt of lower parts
 * that are already prepared.
 */
#include "rig/bodies/Unit_Wing.h"

#include "geometry/vectors/VectorMath.h"
#include "platform/files/TextCase.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

namespace {

// Contour and connection points move together, so a named point keeps its place on the section;
// tourner keeps the same rule.
void translater(t_WingSection& s, const t_vect2& v) {
  s.f_PolySection.Translate(v);
  s.f_listeConnexions.Translate(v);
}

void tourner(t_WingSection& s, float angle) {
  s.f_PolySection.Rotate(t_vect2{}, angle);
  s.f_listeConnexions.Rotate(t_vect2{}, angle);
}

float distance2(const t_vect2& a, const t_vect2& b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// The sections a prepared level holds so far, by part: a reference or
// orientation part is usable only once it has been prepared (a lower part);
// a lower part without any section stands as an empty one.
using t_niveauPrepare = std::map<int, t_WingSection*>;

// Null and the blank section differ for the caller. Null, for a negative, own or higher part
// number, makes an orientation fall back on the section's own angle. The blank answers each
// connection name with the origin, so an orientation toward it still aims at (0, 0).
const t_WingSection* partPreparee(const t_niveauPrepare& niveau, int part, int partCourante) {
  static const t_WingSection vide;
  if (part < 0 || part >= partCourante) return nullptr;
  const auto it = niveau.find(part);
  return it != niveau.end() ? it->second : &vide;
}

// Part 0 is the base of its level; a higher part adds the values of the part it is connected to.
// With p_placer false the section is only shifted by its offset, neither turned nor attached, yet
// the tilt still accumulates.
void placer(t_WingSection& s, const t_niveauPrepare& niveau, bool p_placer) {
  t_vect2 A{}, O{};
  float angle = 0.0f;
  float tilt = s.f_inclinaison;
  if (s.f_idPart == 0) {
    translater(s, -s.f_Offset);
    if (p_placer) tourner(s, s.f_OrientationAngle);
  } else {
    if (const t_WingSection* R = partPreparee(niveau, s.f_ConnectedToPart, s.f_idPart)) {
      // R already carries its summed angle and tilt, so one step covers the whole chain: a parent
      // at 0.1 and an own angle of 0.2 give 0.3 in mode 0.
      if (p_placer) angle = R->f_OrientationAngle;
      A = R->FindConnection(s.f_ConnectedToConnexion);
      tilt += R->f_inclinaison;
    }
    const t_WingSection* cible = s.f_OrientationMode == 1 ? partPreparee(niveau, s.f_OrientationPart, s.f_idPart) : nullptr;
    if (cible != nullptr) {
      O = cible->FindConnection(s.f_OrientationConnexion);
      // Aiming at a target replaces the inherited angle instead of adding to it; the direction
      // from A to O is measured against -x.
      if (p_placer) angle = angleVecteurs2d(t_vect2{-1.0f, 0.0f}, O - A);
    } else if (p_placer) {
      // Mode 0, or a target part not prepared yet: the section's own angle.
      angle += s.f_OrientationAngle;
    }
    // The order counts: the offset point goes to the origin first, so the rotation turns about it,
    // and only then does the section move to A.
    translater(s, -s.f_Offset);
    // Stores the total angle, which higher parts read as their starting angle.
    s.f_OrientationAngle = angle;
    if (p_placer) {
      tourner(s, angle);
      translater(s, A);
    }
  }
  s.f_ConnectedToConnexionCalculated = A;
  s.f_ConnectedToConnexion3DCalculated = t_vect3{};
  s.f_OrientationConnexionCalculated = O;
  s.f_inclinaison = tilt;
}

}  // namespace

// ---- t_WingSection

t_vect2 t_WingSection::FindConnection(const std::string& p_connectionName) const {
  // The names and the points are parallel lists that may differ in length; only the common part is
  // searched. An unknown name gives the origin, which a caller can't tell from a real connection
  // there.
  const int n = std::min(f_listeConnexions.Count(), static_cast<int>(f_listeConnexionsNames.size()));
  for (int i = 0; i < n; ++i)
    if (SameTextNoCase(f_listeConnexionsNames[static_cast<std::size_t>(i)], p_connectionName))
      return f_listeConnexions[i];
  return {};
}

// Reads the calculated 3D points, so while that list is empty the answer is the zero vector.
t_vect3 t_WingSection::FindConnection3D(const std::string& p_connectionName) const {
  const int n = std::min(f_listeConnexions3DCalculated.Count(), static_cast<int>(f_listeConnexionsNames.size()));
  for (int i = 0; i < n; ++i)
    if (SameTextNoCase(f_listeConnexionsNames[static_cast<std::size_t>(i)], p_connectionName))
      return f_listeConnexions3DCalculated[i];
  return {};
}

// Only lengths change. Angles and tilt stay as they are under a uniform factor, and the calculated
// connection points follow so that they still match the contour.
void t_WingSection::Scale(float f) {
  f_PolySection.Scale(t_vect2{f, f});
  f_listeConnexions.Scale(t_vect2{f, f});
  f_Offset = {f_Offset.x * f, f_Offset.y * f};
  f_ConnectedToConnexionCalculated = {f_ConnectedToConnexionCalculated.x * f, f_ConnectedToConnexionCalculated.y * f};
  const t_vect3& c = f_ConnectedToConnexion3DCalculated;
  f_ConnectedToConnexion3DCalculated = {c.x * f, c.y * f, c.z * f};
  f_OrientationConnexionCalculated = {f_OrientationConnexionCalculated.x * f, f_OrientationConnexionCalculated.y * f};
  for (int i = 0; i < f_listeConnexions3DCalculated.Count(); ++i) {
    const t_vect3 p = f_listeConnexions3DCalculated[i];
    f_listeConnexions3DCalculated.SET_element(i, t_vect3{p.x * f, p.y * f, p.z * f});
  }
}

// ---- t_WingSectionList

t_WingSectionList::t_WingSectionList(const t_WingSectionList& p_source) { TransfererFrom(p_source); }

t_WingSectionList& t_WingSectionList::operator=(const t_WingSectionList& p_source) {
  if (this != &p_source) TransfererFrom(p_source);
  return *this;
}

void t_WingSectionList::TransfererFrom(const t_WingSectionList& p_source) {
  // Without this test the clear below would empty the source before it is copied.
  if (this == &p_source) return;
  f_LevelHeights.transfererFrom(p_source.f_LevelHeights);
  sections_.clear();
  // Each section is cloned, so the two lists share nothing. Pointers obtained earlier from the
  // target list are no longer valid afterwards.
  for (const auto& s : p_source.sections_) sections_.push_back(std::make_unique<t_WingSection>(*s));
}

void t_WingSectionList::Vider(bool p_viderAussiLevelHeights) {
  while (!sections_.empty()) sections_.pop_back();
  if (p_viderAussiLevelHeights) f_LevelHeights.vider();
}

void t_WingSectionList::ajouterSection(std::unique_ptr<t_WingSection> p_WingSection) {
  if (!p_WingSection) throw std::invalid_argument("ajouterSection: null section");
  sections_.push_back(std::move(p_WingSection));
}

void t_WingSectionList::supprimerSection(int p_idSection) {
  if (p_idSection < 0 || p_idSection >= Count()) throw std::out_of_range("supprimerSection: index outside the list");
  // Later sections move down one index; their level and part numbers stay the same.
  sections_.erase(sections_.begin() + p_idSection);
}

t_WingSection& t_WingSectionList::GetSection(int p_index) {
  if (p_index < 0 || p_index >= Count()) throw std::out_of_range("GetSection: index outside the list");
  return *sections_[static_cast<std::size_t>(p_index)];
}

const t_WingSection& t_WingSectionList::GetSection(int p_index) const {
  return const_cast<t_WingSectionList*>(this)->GetSection(p_index);
}

// The highest part number plus one, not a count of the parts in use: parts 0 and 3 give 4. An
// empty list gives 0.
int t_WingSectionList::FindNbPart() const {
  int n = 0;
  for (const auto& s : sections_) n = std::max(n, s->f_idPart + 1);
  return n;
}

// -1 stands for any level or any part. When several sections match, the first in list order wins.
t_WingSection* t_WingSectionList::FindWingSection(int p_level, int p_part) const {
  for (const auto& s : sections_)
    if ((p_level == -1 || s->f_idLevel == p_level) && (p_part == -1 || s->f_idPart == p_part)) return s.get();
  return nullptr;
}

// The index in p_list is the part number, so a part missing at this level leaves a null entry that
// callers must test for.
void t_WingSectionList::FillWingSectionListAtLevel(int p_level, std::vector<t_WingSection*>& p_list) const {
  p_list.clear();
  const int parts = FindNbPart();
  for (int part = 0; part < parts; ++part) p_list.push_back(FindWingSection(p_level, part));
}

// Appends to p_list without emptying it. A missing part becomes a default section, which keeps its
// default level and part numbers.
void t_WingSectionList::FillCopyWingSectionListAtLevel(int p_level, t_WingSectionList& p_list) const {
  const int parts = FindNbPart();
  for (int part = 0; part < parts; ++part) {
    const t_WingSection* s = FindWingSection(p_level, part);
    p_list.ajouterSection(s != nullptr ? std::make_unique<t_WingSection>(*s) : std::make_unique<t_WingSection>());
  }
}

// Drops the parts numbered p_NbParts and up, then fills each gap with a blank section. With two
// levels, only part 0 present and p_NbParts 3, four sections are added. They go to the end, so
// list order doesn't follow levels.
void t_WingSectionList::adjustNbPartsTo(int p_NbParts) {
  if (FindNbPart() > p_NbParts)
    std::erase_if(sections_, [&](const auto& s) { return s->f_idPart >= p_NbParts; });
  for (int part = 0; part < p_NbParts; ++part)
    for (int level = 0; level < f_LevelHeights.Count(); ++level)
      if (FindWingSection(level, part) == nullptr) {
        auto s = std::make_unique<t_WingSection>();
        s->f_idLevel = level;
        s->f_idPart = part;
        sections_.push_back(std::move(s));
      }
}

void t_WingSectionList::Scale(float p_facteur) {
  for (int i = 0; i < f_LevelHeights.Count(); ++i) f_LevelHeights.SET_element(i, f_LevelHeights[i] * p_facteur);
  for (auto& s : sections_) s->Scale(p_facteur);
}

t_WingSection* t_WingSectionList::FindSectionRef(const t_WingSection& p_section) const {
  // The negative test must come before the lookup, where -1 would match any part of the level.
  if (p_section.f_ConnectedToPart < 0 || p_section.f_ConnectedToConnexion.empty()) return nullptr;
  return FindWingSection(p_section.f_idLevel, p_section.f_ConnectedToPart);
}

// Climbs from reference to reference within one level and returns the last one reached, or null if
// the section has no reference.
t_WingSection* t_WingSectionList::FindSectionRootRef(const t_WingSection& p_section) const {
  std::set<const t_WingSection*> vus{&p_section};
  t_WingSection* dernier = nullptr;
  const t_WingSection* courant = &p_section;
  while (t_WingSection* ref = FindSectionRef(*courant)) {
    if (!vus.insert(ref).second) break;  // the chain loops: a repeated section is no reference
    dernier = ref;
    courant = ref;
  }
  return dernier;
}

bool t_WingSectionList::sectionsConnected(const t_WingSection& p_section, const t_WingSection* p_sectionRef,
                                          t_vect2& p_offset) const {
  // Sums the shifts along the chain, without angles. With an own offset of (1, 0), a connection at
  // (5, 2) and a reference offset of (2, 0), the result is (-1, 0) + (3, 2) = (2, 2). When the
  // answer is false, p_offset holds the sum up to where the walk stopped.
  p_offset = -p_section.f_Offset;
  std::set<const t_WingSection*> vus{&p_section};
  const t_WingSection* courant = &p_section;
  while (const t_WingSection* ref = FindSectionRef(*courant)) {
    if (!vus.insert(ref).second) return false;
    p_offset = p_offset + (ref->FindConnection(courant->f_ConnectedToConnexion) - ref->f_Offset);
    if (ref == p_sectionRef) return true;
    courant = ref;
  }
  return false;
}

// Finds the nearest levels below and above; the heights need not be sorted. For heights 0, 2, 5, a
// height of 3 gives levels 1 and 2, and exactly 2 gives level 1 twice.
void t_WingSectionList::FindSectionLevelsAtHeight(float p_height, int& p_idSectionAv, int& p_idSectionAp) const {
  p_idSectionAv = -1;
  p_idSectionAp = -1;
  float auDessus = 1e10f, auDessous = -1e10f;
  for (int i = 0; i < f_LevelHeights.Count(); ++i) {
    const float h = f_LevelHeights[i];
    if (h >= p_height && h < auDessus) {
      auDessus = h;
      p_idSectionAp = i;
    }
    if (h <= p_height && h > auDessous) {
      auDessous = h;
      p_idSectionAv = i;
    }
  }
  // Outside the span both results are the nearest end level. They stay -1 only when neither side
  // found one, as with no levels.
  if (p_idSectionAv == -1) p_idSectionAv = p_idSectionAp;
  if (p_idSectionAp == -1) p_idSectionAp = p_idSectionAv;
}

t_vect3 t_WingSectionList::FindConnection3DFromRef(const t_WingSection& p_section,
                                                   const t_vect3& p_defaultValue) const {
  // The default serves only when there is no reference section; a reference lacking the named
  // connection gives the zero vector.
  const t_WingSection* ref = FindSectionRef(p_section);
  if (ref == nullptr) return p_defaultValue;
  return ref->FindConnection3D(p_section.f_ConnectedToConnexion);
}

// ---- Preparation

t_polygone_2d ResampleWingContour(const t_polygone_2d& P, int N) {
  const int n = P.Count();
  if (n == 0) return P;
  const t_cadre cadre = P.cadre();
  const float midY = (cadre.MaxY + cadre.minY) / 2.0f;
  int iTop = 0;
  for (int i = 1; i < n; ++i)
    if (P[i].y > P[iTop].y) iTop = i;

  // The upper arc: from iTop back and forth while the points stay at or
  // above midY, never more than the whole contour.
  int arriere = 0;
  while (arriere < n - 1 && P[((iTop - arriere - 1) % n + n) % n].y >= midY) ++arriere;
  // Both walks share the limit of n - 1 steps, so no point is taken twice even if the whole
  // contour lies at or above midY.
  int avant = 0;
  while (arriere + avant < n - 1 && P[(iTop + avant + 1) % n].y >= midY) ++avant;
  t_polygone_2d U;
  for (int k = -arriere; k <= avant; ++k) U.Ajouter(P[((iTop + k) % n + n) % n]);
  if (U.dernier().x > U[0].x) U.inverser();

  // The chord of the arc sets the tolerance below: an end more than a thousandth of it short of
  // the contour's extreme x gets an extra point on the midline.
  const float c = std::sqrt(distance2(U[0], U.dernier()));
  // Makes the midline y = 0, so that the lower half can be built by negating y.
  for (int i = 0; i < U.Count(); ++i) U.SET_element(i, t_vect2{U[i].x, U[i].y - midY});
  if (std::fabs(U[0].x - cadre.MaxX) > c / 1000.0f) U.inserer(t_vect2{cadre.MaxX, 0.0f}, 0);
  if (std::fabs(U.dernier().x - cadre.minX) > c / 1000.0f) U.Ajouter(t_vect2{cadre.minX, 0.0f});

  const int demi = static_cast<int>(std::lround(N / 2.0));
  // Measured after the end points are added, so that the step covers the full arc.
  const float pas = U.longueur_dev() / static_cast<float>(demi);
  std::vector<t_vect2> moitie{U[0]};
  // For N = 72 this gives 34 inner points, 36 per half with the two ends, and 72 in all. An odd N
  // rounds up: 73 gives 74.
  const int interieurs = static_cast<int>(std::lround(N / 2.0 - 2.0));
  for (int j = 1; j <= interieurs; ++j) {
    int avt = 0;
    moitie.push_back(U.Count() >= 2 ? U.PointaAbs(static_cast<float>(j) * pas, avt) : U[0]);
  }
  moitie.push_back(U.dernier());
  std::vector<t_vect2> points = moitie;
  // The lower half is the upper one mirrored and run backwards. The source's own lower side counts
  // only through its sharp corners, handled next.
  for (auto it = moitie.rbegin(); it != moitie.rend(); ++it) points.push_back(t_vect2{it->x, -it->y});
  const int total = static_cast<int>(points.size());

  // Sharp corners of the source survive the resampling: each replaces the
  // nearest point of the half its side of midY builds.
  for (int p = 1; p <= n - 2; ++p) {
    if (std::fabs(P.AngleAuPoint(p, false, false)) <= std::numbers::pi_v<float> / 4.0f) continue;
    const t_vect2 source{P[p].x, P[p].y - midY};
    const bool dessus = P[p].y >= midY;
    int meilleur = -1;
    float dMin = 1e10f;
    if (dessus) {
      // Index 0 and the last index are left out of both searches, so the points at the maximum-x
      // end are never replaced.
      for (int i = 1; i <= total / 2 - 1; ++i)
        if (const float d = distance2(points[static_cast<std::size_t>(i)], source); d < dMin) dMin = d, meilleur = i;
    } else {
      for (int i = total - 2; i >= total - total / 2; --i)
        if (const float d = distance2(points[static_cast<std::size_t>(i)], source); d < dMin) dMin = d, meilleur = i;
    }
    if (meilleur >= 0) points[static_cast<std::size_t>(meilleur)] = source;
  }
  return t_polygone_2d(std::move(points));
}

void PrepareWingSections(const t_WingSectionList& p_source, int p_nbPoints, bool p_placer,
                         t_WingSectionList& p_result) {
  // p_result is emptied before the source is read, so the two must be different lists.
  p_result.Vider(true);
  p_result.f_LevelHeights.transfererFrom(p_source.f_LevelHeights);
  const std::vector<int> parts = WingPartsPresent(p_source);
  // The first section of each level and part, found once rather than by
  // walking the list for each.
  std::map<std::pair<int, int>, const t_WingSection*> sources;
  for (int i = 0; i < p_source.Count(); ++i) {
    const t_WingSection& s = p_source.GetSection(i);
    // try_emplace keeps the first of duplicate sections, the same choice as FindWingSection.
    sources.try_emplace({s.f_idLevel, s.f_idPart}, &s);
  }
  for (int level = 0; level < p_source.f_LevelHeights.Count(); ++level) {
    t_niveauPrepare niveau;  // the level's prepared sections, owned by p_result
    // Each part present anywhere gets a section at each level, blank where the source has none: 3
    // levels with parts 0 and 2 give 6 sections.
    for (int part : parts) {
      const auto trouvee = sources.find({level, part});
      const t_WingSection* src = trouvee != sources.end() ? trouvee->second : nullptr;
      auto s = src != nullptr ? std::make_unique<t_WingSection>(*src) : std::make_unique<t_WingSection>();
      s->f_idLevel = level;
      s->f_idPart = part;
      if (src != nullptr && src->f_PolySection.Count() >= 1)
        s->f_PolySection = ResampleWingContour(src->f_PolySection, p_nbPoints);
      placer(*s, niveau, p_placer);
      // The raw pointer stays good after the move below, since only ownership passes to p_result
      // and the section itself stays where it is.
      niveau[part] = s.get();
      p_result.ajouterSection(std::move(s));
    }
  }
}

// Ascending and without gaps filled in: parts 0 and 2 give {0, 2}, where FindNbPart gives 3.
// Sections with a negative part number are left out, and so are never prepared.
std::vector<int> WingPartsPresent(const t_WingSectionList& p_list) {
  std::set<int> parts;
  for (int i = 0; i < p_list.Count(); ++i)
    if (p_list.GetSection(i).f_idPart >= 0) parts.insert(p_list.GetSection(i).f_idPart);
  return {parts.begin(), parts.end()};
}
