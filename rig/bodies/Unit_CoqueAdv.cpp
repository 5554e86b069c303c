/*
 * Builds a hull skin from cross sections given point by point, and holds the anchor, export and
 * scaling helpers that both hull kinds call. Point j of one section corresponds to point j of the
 * next: splines through these matching points form hull lines, and cutting the lines at regular
 * positions gives the induced sections. The mesh step rebuilds the induced list from the control
 * list unless only the skeleton is shown, turns each section into a polyline, joins neighbours
 * with facets, caps the first section, distorts the nodes and adds the anchors last. Edits
 * therefore belong in the control sections, which are also the ones saved.
 */
#include "rig/bodies/Unit_CoqueAdv.h"

#include "scene/elements/SourceCopie.h"
#include "geometry/matrices/Transform44.h"
#include "geometry/polylines3d/kv_polygones3d.h"
#include "geometry/splines/UnitSpline.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "scene/elements/UnitCSTFile.h"
#include "scene/objects/kv_objetsBase.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Each hull line has 101 points, and sections are cut from this polyline rather than from the
// spline itself.
constexpr int kEchantillonsSpline = 100;

std::string bit(bool b) { return b ? "1" : "0"; }

// Each call moves on in the group, so separate statements keep the x, y, z order.
t_vect3 vect3Suivant(t_ligneLue& p_groupe) {
  t_vect3 v;
  v.x = reelSuivant(p_groupe);
  v.y = reelSuivant(p_groupe);
  v.z = reelSuivant(p_groupe);
  return v;
}

// The cap over a section of n points (n >= 2): two chains of equal length
// from one point to another along the two sides of the outline.
std::pair<std::vector<std::int32_t>, std::vector<std::int32_t>> chainesCap(int n) {
  // For n = 7 the padded list is 0 0 1 2 3 3 4 5 6 6, which gives the chains 5 6 6 0 0 1 and 5 4 3
  // 3 2 1: same ends, six points each.
  std::vector<std::int32_t> I;
  for (int i = 0; i < n; ++i) I.push_back(i);
  // An odd outline has its middle point doubled, so that the list splits into two halves.
  if (n % 2 == 1) I.insert(I.begin() + n / 2, n / 2);
  // The chains come out equal only when half the list's size is odd; otherwise the first and last
  // points are doubled.
  if ((I.size() / 2) % 2 == 0) {
    I.insert(I.begin(), 0);
    I.push_back(n - 1);
  }
  const int m = static_cast<int>(I.size());
  // A gets 2d points and B gets m - 2d + 2, which are equal when 4d = m + 2; the padding above
  // guarantees it.
  const int d = (m / 2) / 2 + 1;
  std::vector<std::int32_t> A;
  std::vector<std::int32_t> B;
  // A runs over the seam, from the end of the outline into its start; B goes back through the
  // middle between the same two points.
  for (int k = m - d; k < m; ++k) A.push_back(I[static_cast<std::size_t>(k)]);
  for (int k = 0; k < d; ++k) A.push_back(I[static_cast<std::size_t>(k)]);
  for (int k = m - d; k >= d - 1; --k) B.push_back(I[static_cast<std::size_t>(k)]);
  return {A, B};
}

// Two facets a segment two rows of the lengths given have in common.
std::int64_t facettesEntre(std::int64_t p_a, std::int64_t p_b) {
  // Rows of 6 and 6 points share 5 segments, hence 10 facets; a row of none or one gives 0 rather
  // than a negative count.
  return 2 * std::max<std::int64_t>(std::min(p_a, p_b) - 1, 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// Section

void t_sectionCoque::AjouterPoint(const t_vect2& p_point, bool p_EstLisse, bool p_EstNeutre) {
  // The point and its two flags sit at the same index of three lists, so each insertion or removal
  // has to touch all three.
  f_listePoints.push_back(p_point);
  f_listePointEstLisse.push_back(p_EstLisse);
  f_listePointEstNeutre.push_back(p_EstNeutre);
}

void t_sectionCoque::InsererPoint(const t_vect2& p_point, bool p_EstLisse, bool p_EstNeutre, int p_pos) {
  // A position outside the list, Count() included, appends instead of throwing.
  if (p_pos < 0 || p_pos >= Count()) {
    AjouterPoint(p_point, p_EstLisse, p_EstNeutre);
    return;
  }
  f_listePoints.insert(f_listePoints.begin() + p_pos, p_point);
  f_listePointEstLisse.insert(f_listePointEstLisse.begin() + p_pos, p_EstLisse);
  f_listePointEstNeutre.insert(f_listePointEstNeutre.begin() + p_pos, p_EstNeutre);
}

void t_sectionCoque::DeletePoint(int p_idPoint) {
  if (p_idPoint < 0 || p_idPoint >= Count()) throw std::out_of_range("No section point at this index");
  f_listePoints.erase(f_listePoints.begin() + p_idPoint);
  f_listePointEstLisse.erase(f_listePointEstLisse.begin() + p_idPoint);
  f_listePointEstNeutre.erase(f_listePointEstNeutre.begin() + p_idPoint);
}

void t_sectionCoque::ScaleX(float p_coef) {
  for (t_vect2& p : f_listePoints) p.x *= p_coef;
}

void t_sectionCoque::ScaleY(float p_coef) {
  for (t_vect2& p : f_listePoints) p.y *= p_coef;
}

void t_sectionCoque::DepY(float p_dist) {
  for (t_vect2& p : f_listePoints) p.y += p_dist;
}

// The first half is the model and the second is overwritten. Of 7 points, 0, 1 and 2 are mirrored
// onto 6, 5 and 4, flags included, and point 3 is put on the axis.
void t_sectionCoque::Symetrise() {
  const int n = Count();
  const int h = n / 2;
  for (int i = 0; i < h; ++i) {
    const auto k = static_cast<std::size_t>(n - 1 - i);
    const auto s = static_cast<std::size_t>(i);
    f_listePoints[k] = {-f_listePoints[s].x, f_listePoints[s].y};
    f_listePointEstLisse[k] = f_listePointEstLisse[s];
    f_listePointEstNeutre[k] = f_listePointEstNeutre[s];
  }
  if (n % 2 == 1) f_listePoints[static_cast<std::size_t>(h)].x = 0.0f;
}

// ---------------------------------------------------------------------------
// Section list

const t_sectionCoque& t_listeSectionsCoque::GetSection(int p_index) const {
  if (p_index < 0 || p_index >= Count()) throw std::out_of_range("No hull section at this index");
  return f_sections[static_cast<std::size_t>(p_index)];
}

t_sectionCoque& t_listeSectionsCoque::GetSection(int p_index) {
  if (p_index < 0 || p_index >= Count()) throw std::out_of_range("No hull section at this index");
  return f_sections[static_cast<std::size_t>(p_index)];
}

void t_listeSectionsCoque::SetSection(int p_index, const t_sectionCoque& p_section) {
  // Any index past the end appends one section; a negative one throws in GetSection.
  if (p_index >= Count()) f_sections.push_back(p_section);
  else GetSection(p_index) = p_section;
}

void t_listeSectionsCoque::inserer_section(const t_sectionCoque& p_section, int p_indice) {
  // A negative index inserts at the front, one beyond the end at the back.
  const int i = std::clamp(p_indice, 0, Count());
  f_sections.insert(f_sections.begin() + i, p_section);
}

void t_listeSectionsCoque::supprimer_section(int p_indice) {
  (void)GetSection(p_indice);
  // GetSection above throws for a bad index before anything is erased.
  f_sections.erase(f_sections.begin() + p_indice);
}

void t_listeSectionsCoque::Symetrise() {
  for (t_sectionCoque& s : f_sections) s.Symetrise();
}

void t_listeSectionsCoque::Scale(float p_facteur) {
  for (t_sectionCoque& s : f_sections) {
    s.ScaleX(p_facteur);
    s.ScaleY(p_facteur);
    s.ScaleZ(p_facteur);
  }
}

void t_listeSectionsCoque::DeletePoint(int p_idPoint) {
  for (t_sectionCoque& s : f_sections) {
    // Sections may differ in length; those without this point are passed over, where DeletePoint
    // of the section would throw.
    if (p_idPoint >= 0 && p_idPoint < s.Count()) s.DeletePoint(p_idPoint);
  }
}

// Adds a point to the segment of the chosen section nearest to the wanted place, and one to the
// other sections so that equal indices still correspond. Returns the new index, which is at least
// 1; 0 means nothing was added.
int t_listeSectionsCoque::AddPoint(int p_idSection, const t_vect2& p_posDesiree) {
  if (p_idSection < 0 || p_idSection >= Count()) return 0;
  const t_sectionCoque& cible = GetSection(p_idSection);
  int meilleur = -1;
  float dMin = 1e10f;
  // The outline is taken as open: no segment is tried from the last point back to the first.
  for (int i = 0; i + 1 < cible.Count(); ++i) {
    const float d = distancePointSegment2d(p_posDesiree, cible.f_listePoints[static_cast<std::size_t>(i)],
                                           cible.f_listePoints[static_cast<std::size_t>(i + 1)]);
    if (d < dMin) {
      dMin = d;
      meilleur = i;
    }
  }
  // Reached with fewer than two points, as there is then no segment to split.
  if (meilleur < 0) return 0;
  const int k = meilleur + 1;
  for (int s = 0; s < Count(); ++s) {
    t_sectionCoque& sec = GetSection(s);
    if (s == p_idSection) {
      // Only the point placed by hand is marked neutral; those that follow in the other sections
      // are not.
      sec.InsererPoint(p_posDesiree, true, true, k);
    } else if (k < sec.Count()) {
      const t_vect2& a = sec.f_listePoints[static_cast<std::size_t>(meilleur)];
      const t_vect2& b = sec.f_listePoints[static_cast<std::size_t>(k)];
      // The midpoint is worked out before the insertion shifts the points that a and b refer to.
      // For k = 3 it lies halfway between points 2 and 3.
      sec.InsererPoint({(a.x + b.x) / 2, (a.y + b.y) / 2}, true, false, k);
    }
  }
  return k;
}

// The index is that of the section closing the interval, so inserting there keeps the order,
// whether positions rise or fall. A position outside all intervals gives 0.
void t_listeSectionsCoque::GetIndiceNouvelleSectionAtPos(float p_pos, int& p_indice) const {
  p_indice = 0;
  for (int i = 0; i + 1 < Count(); ++i) {
    const float a = f_sections[static_cast<std::size_t>(i)].f_posLongitudinale;
    const float b = f_sections[static_cast<std::size_t>(i + 1)].f_posLongitudinale;
    // The search goes on after a match, so on a shared section the later interval wins: with
    // sections at -8, -3.75 and 0, position -5 gives 1 and -3.75 gives 2.
    if ((a < b && a <= p_pos && p_pos <= b) || (a >= b && b <= p_pos && p_pos <= a)) p_indice = i + 1;
  }
}

namespace {

// The sections [debut, fin) a hull line runs along.
struct t_chaineCoque {
  // chaineCoque returns no negative bounds for an index in use, so this initial value differs from
  // each real chain and forces the first fit.
  int debut = -1;
  int fin = -1;
  friend bool operator==(const t_chaineCoque&, const t_chaineCoque&) = default;
};

// The chain of smooth points of point j near section p_indice: from section
// p_indice - 1 back and from p_indice on, each way up to and with the first
// section where the point is not smooth; a section too short for the point
// ends it before itself.
t_chaineCoque chaineCoque(const t_listeSectionsCoque& p_liste, int p_j, int p_indice) {
  const auto uj = static_cast<std::size_t>(p_j);
  // Starts empty at p_indice. With three sections of which only the middle one is smooth, indices
  // 1 and 2 both grow to [0, 3); if the middle one is not smooth, they give [0, 2) and [1, 3).
  t_chaineCoque c{p_indice, p_indice};
  for (int s = p_indice - 1; s >= 0; --s) {
    const t_sectionCoque& sec = p_liste.GetSection(s);
    if (p_j >= sec.Count()) break;
    // Taken in before the smoothness test, so that the lines on both sides of a crease end on the
    // same section.
    c.debut = s;
    if (!sec.f_listePointEstLisse[uj]) break;
  }
  for (int s = p_indice; s < p_liste.Count(); ++s) {
    const t_sectionCoque& sec = p_liste.GetSection(s);
    if (p_j >= sec.Count()) break;
    c.fin = s + 1;
    if (!sec.f_listePointEstLisse[uj]) break;
  }
  return c;
}

// The hull line of point j along its chain: the polar splines through
// (p, x) and (p, y), sampled.
t_polygone_3d ligneCoque(const t_listeSectionsCoque& p_liste, int p_j, const t_chaineCoque& p_chaine) {
  const auto uj = static_cast<std::size_t>(p_j);
  t_liste_vect2 px;
  t_liste_vect2 py;
  // Both splines use the position along the hull as abscissa, one with the section's x and the
  // other with its y.
  for (int s = p_chaine.debut; s < p_chaine.fin; ++s) {
    const t_sectionCoque& sec = p_liste.GetSection(s);
    px.Ajouter({sec.f_posLongitudinale, sec.f_listePoints[uj].x});
    py.Ajouter({sec.f_posLongitudinale, sec.f_listePoints[uj].y});
  }
  T_Spolaire sx;
  T_Spolaire sy;
  sx.RemplirAvec(px);
  sy.RemplirAvec(py);
  t_polygone_3d ligne;
  for (int k = 0; k <= kEchantillonsSpline; ++k) {
    const float t = static_cast<float>(k) / kEchantillonsSpline;
    const t_vect2 a = sx.Point_a(t);
    const t_vect2 b = sy.Point_a(t);
    // The position is the third coordinate here, and sectionAuPlan cuts across that axis; in the
    // mesh it becomes x instead.
    ligne.ajouter({a.y, b.y, a.x});
  }
  return ligne;
}

// The hull lines near a section index, one a point of the first section.
// A line depends on its chain only, and the fit costs the cube of the
// chain's length: each point keeps the line of the last chain it was asked
// for, so that the intervals inside one chain share it and a hull smooth
// from end to end fits one line a point rather than one an interval.
class t_lignesCoque {
 public:
  // The list needs at least one section, else GetSection throws. It is held by reference, so it
  // must outlive this object and stay unchanged while lines are kept.
  explicit t_lignesCoque(const t_listeSectionsCoque& p_liste)
      : f_liste(p_liste),
        f_chaines(static_cast<std::size_t>(p_liste.GetSection(0).Count())),
        f_lignes(f_chaines.size()) {}

  // The result refers to the kept lines themselves, so a call with another index may change what
  // an earlier result shows.
  const std::vector<t_polygone_3d>& aIndice(int p_indice) {
    for (std::size_t j = 0; j < f_chaines.size(); ++j) {
      const t_chaineCoque c = chaineCoque(f_liste, static_cast<int>(j), p_indice);
      if (c == f_chaines[j]) continue;
      f_lignes[j] = ligneCoque(f_liste, static_cast<int>(j), c);
      f_chaines[j] = c;
      ++f_nbAjustees;
    }
    return f_lignes;
  }
  int nbAjustees() const { return f_nbAjustees; }

 private:
  const t_listeSectionsCoque& f_liste;
  // Declared before f_lignes, whose initial size is read from it.
  std::vector<t_chaineCoque> f_chaines;
  std::vector<t_polygone_3d> f_lignes;
  int f_nbAjustees = 0;
};

// A copy of p_premiere at p_pos whose points lie where the lines cross its
// plane; a point whose line does not reach it keeps its value and is
// counted in p_nbErreurs.
t_sectionCoque sectionAuPlan(const t_sectionCoque& p_premiere, float p_pos, const std::vector<t_polygone_3d>& p_lignes,
                             int* p_nbErreurs) {
  // The copy supplies the flags, and the values of points that are not reached; p_lignes must hold
  // no more lines than this section has points.
  t_sectionCoque nouvelle = p_premiere;
  nouvelle.f_posLongitudinale = p_pos;
  for (std::size_t j = 0; j < p_lignes.size(); ++j) {
    t_res_idpoly3d res;
    (void)p_lignes[j].IntersectionPlanVecteurs({0, 0, p_pos}, {1, 0, 0}, {0, 1, 0}, res);
    if (res.nombre >= 1) {
      // When a line crosses the plane more than once, the first crossing counts.
      nouvelle.f_listePoints[j] = {res.point[0].x, res.point[0].y};
    } else if (p_nbErreurs) {
      ++*p_nbErreurs;
    }
  }
  return nouvelle;
}

}  // namespace

// Fits the lines for this one position and then drops them; for many positions
// RecupererSectionsInduites keeps one t_lignesCoque throughout. An empty list throws.
t_sectionCoque t_listeSectionsCoque::GetNouvelleSectionAtPos(float p_pos, int& p_indice, int* p_nbErreurs) const {
  GetIndiceNouvelleSectionAtPos(p_pos, p_indice);
  t_lignesCoque lignes(*this);
  return sectionAuPlan(GetSection(0), p_pos, lignes.aIndice(p_indice), p_nbErreurs);
}

// ---------------------------------------------------------------------------
// Anchor helpers shared by both hulls

namespace {

void lireGroupesAncragesHull(std::string& p_ligne, bool& p_suiteSaisie, t_liste_param_ancrage_induit& p_liste) {
  // The fields are read in the order lignesAncragesHull writes them: name, mode, count, three
  // points, traveler position.
  lireGroupesParentheses(p_ligne, p_suiteSaisie, [&](t_ligneLue& groupe) {
    t_param_ancrage_induit a;
    a.nom = majusculesAscii(trimmer(extraireJeton(groupe)));
    a.modeAncrageInduit = resteValeur(groupe) ? lireEntierApresEgal(groupe) : 0;
    // The count comes from the text, so it passes the limit before it is stored.
    a.nb = static_cast<std::int32_t>(compteBorneDES(resteValeur(groupe) ? lireEntierApresEgal(groupe) : 0,
                                                    kAncragesParRailMax, "hull rail anchors"));
    a.PtRail1 = vect3Suivant(groupe);
    a.PtRail2 = vect3Suivant(groupe);
    a.PtRailInter = vect3Suivant(groupe);
    a.TravelerPosition = reelSuivant(groupe);
    p_liste.mettre_param(p_liste.Count(), a);
  });
}

}  // namespace

bool LireParamAncragesHull(t_parametre p_param, std::string& p_ligne, bool& p_suiteSaisie,
                           t_liste_param_ancrage_induit& p_liste, float& p_diago) {
  // False leaves the line to the caller, which then tries its own parameters.
  switch (p_param) {
    case t_parametre::pa_ancragesinduits:
      lireGroupesAncragesHull(p_ligne, p_suiteSaisie, p_liste);
      return true;
    case t_parametre::pa_tailleancragesinduits:
      p_diago = lireReelApresEgal(p_ligne, 0.0f);
      return true;
    default:
      return false;
  }
}

void lignesAncragesHull(const t_liste_param_ancrage_induit& p_liste, float p_diago,
                        std::vector<std::string>& p_lignes) {
  // The mark size is written even without anchors, while the anchor line is left out when the list
  // is empty.
  p_lignes.push_back("tailleancragesinduits=" + reelVersChaine(p_diago));
  if (p_liste.Count() == 0) return;
  auto v3 = [](const t_vect3& v) {
    return reelVersChaine(v.x) + "," + reelVersChaine(v.y) + "," + reelVersChaine(v.z);
  };
  std::string l = "ancragesinduits=";
  for (int i = 0; i < p_liste.Count(); ++i) {
    const t_param_ancrage_induit a = p_liste.lire_param(i);
    l += "(" + a.nom + "," + entierVersChaine(a.modeAncrageInduit) + "," + entierVersChaine(a.nb) + "," +
         v3(a.PtRail1) + "," + v3(a.PtRail2) + "," + v3(a.PtRailInter) + "," + reelVersChaine(a.TravelerPosition) + ")";
  }
  p_lignes.push_back(l);
}

std::int64_t MaillageAncragesHull(const t_liste_param_ancrage_induit& p_liste) {
  std::int64_t n = 0;
  for (int i = 0; i < p_liste.Count(); ++i) {
    const t_param_ancrage_induit a = p_liste.lire_param(i);
    // Must count as ConstruireAncragesHull builds: one mark in mode 0, otherwise one an anchor up
    // to the limit, and none for a negative count.
    n += a.modeAncrageInduit == 0 ? 1 : std::clamp(a.nb, 0, kAncragesParRailMax);
  }
  return n * kTailleMarqueAncrage;
}

void ConstruireAncragesHull(t_ElementRig& p_elt, const t_liste_param_ancrage_induit& p_liste, float p_diago,
                            bool p_pointsInterieurs) {
  // The list is emptied first, so that building the mesh again does not double the anchors.
  p_elt.ViderAncragesInduits();
  auto marquer = [&](const t_vect3& p_point) {
    p_elt.AjouterMaillageAncrage(p_point, p_diago);
    if (p_pointsInterieurs) p_elt.Allouer_PointInt(p_point);
  };
  for (int i = 0; i < p_liste.Count(); ++i) {
    const t_param_ancrage_induit a = p_liste.lire_param(i);
    // Mode 0 is a single anchor at PtRail1, under the record's name without a number.
    if (a.modeAncrageInduit == 0) {
      marquer(a.PtRail1);
      (void)p_elt.AjouterAncrageInduit(a.nom, a.PtRail1, {});
      continue;
    }
    // The anchors share the name they are numbered after.
    const auto base = std::make_shared<const std::string>(trimmer(a.nom).empty() ? p_elt.identificateur() : a.nom);
    const std::int32_t nb = std::min(a.nb, kAncragesParRailMax);
    for (std::int32_t s = 0; s < nb; ++s) {
      // Spreads the anchors evenly with both rail ends included: 5 anchors get t = 0, 0.25, 0.5,
      // 0.75 and 1. A single one stays at PtRail1, which also avoids a division by zero.
      const float t = nb >= 2 ? static_cast<float>(s) / static_cast<float>(nb - 1) : 0.0f;
      const t_vect3 p{a.PtRail1.x + t * (a.PtRail2.x - a.PtRail1.x), a.PtRail1.y + t * (a.PtRail2.y - a.PtRail1.y),
                      a.PtRail1.z + t * (a.PtRail2.z - a.PtRail1.z)};
      marquer(p);
      (void)p_elt.AjouterAncrageInduitAuTronc(base, entierVersChaine(s), p, {});
    }
  }
}

void CompleterCSTHull(t_ElementRig& p_elt, const t_mat44& p_repere, t_suiviCST* p_suiviCST,
                      t_elt3d_complexe* p_CurrentListeObj, bool p_forTrimmingPreProcess) {
  // The qualified name bypasses the virtual call. Both hulls' overrides come here, so a plain call
  // would return to them without end.
  p_elt.t_ElementRig::CompleterListeElementCSTFile(p_repere, p_suiviCST, p_CurrentListeObj, p_forTrimmingPreProcess);
  // Without a context there is no placement to put the points at.
  if (!p_elt.aDessiner() || !p_forTrimmingPreProcess || !p_suiviCST) return;
  auto* liste = dynamic_cast<t_CST_listeObject*>(p_CurrentListeObj);
  if (!liste) throw std::invalid_argument("A hull fills a structural-model group only");
  const t_mat44& Ms = p_suiviCST->placement;
  // An element placed globally ignores p_repere and its own position; otherwise the points go
  // through the element's position, then p_repere, then the context's placement.
  const t_mat44 M = p_elt.positionnementGlobal() ? Ms : produitMat44(produitMat44(Ms, p_repere), p_elt.position());
  const std::string& id = p_elt.identificateur();

  auto p0 = std::make_unique<t_CST_PTS>();
  p0->source = id;
  p0->Nature = 0;
  p0->Liberte = 0;
  auto p1 = std::make_unique<t_CST_PTS>();
  p1->source = id;
  p1->Nature = 1;
  p1->Liberte = 0;
  // The plain pointers are taken before the moves below empty p0 and p1, because the anchors link
  // to both points.
  t_CST_PTS* P0 = p0.get();
  t_CST_PTS* P1 = p1.get();
  P0->lienPAssoc = P1;
  liste->AjouterCST(std::move(p0));
  liste->AjouterCST(std::move(p1));

  const t_liste_vect3& points = p_elt.get_AncragesInduits();
  const std::vector<std::string>& noms = p_elt.get_NomAncragesInduits();
  for (int k = 0; k < points.Count(); ++k) {
    const t_vect3 pos = transformerPoint3d(M, points.GET_element(k));
    auto d = std::make_unique<t_CST_PTD>();
    d->source = id;
    // The list of names may be shorter than that of the points; a point without one passes an
    // empty name.
    d->nom = NomPointCST(id, k < static_cast<int>(noms.size()) ? noms[static_cast<std::size_t>(k)] : std::string());
    d->lienP = P0;
    d->lienPr = P1;
    // Stored relative to P0, which the point is linked to.
    d->Pos = {pos.x - P0->Pos.x, pos.y - P0->Pos.y, pos.z - P0->Pos.z};
    d->CheckLiensPTDRecurse();
    liste->AjouterCST(std::move(d));
  }
}

// Each axis has its own factor about the origin. Both hulls call this before adding the anchors,
// so the anchors stay at their recorded places.
void DistordreNoeuds(t_liste_vect3& p_noeuds, const t_vect3& p_distorsion) {
  for (int i = 0; i < p_noeuds.Count(); ++i) {
    const t_vect3 n = p_noeuds.GET_element(i);
    p_noeuds.SET_element(i, {n.x * p_distorsion.x, n.y * p_distorsion.y, n.z * p_distorsion.z});
  }
}

// p_deplacer is false when the hull itself is the element that keeps its place: its size then
// changes but its position does not.
void ScaleAncragesHull(t_pElt& p_record, float& p_diago, t_liste_param_ancrage_induit& p_liste, float p_facteur,
                       bool p_deplacer) {
  p_diago *= p_facteur;
  for (int i = 0; i < p_liste.Count(); ++i) {
    t_param_ancrage_induit a = p_liste.lire_param(i);
    a.PtRail1 = a.PtRail1 * p_facteur;
    a.PtRail2 = a.PtRail2 * p_facteur;
    a.PtRailInter = a.PtRailInter * p_facteur;
    a.TravelerPosition *= p_facteur;
    p_liste.mettre_param(i, a);
  }
  if (p_deplacer) p_record.posi = p_record.posi * p_facteur;
}

// ---------------------------------------------------------------------------
// Record

t_pCoqueAdv::t_pCoqueAdv(const t_pCoqueAdv& p_pElt) : t_pElt(p_pElt) { copie(p_pElt); }

void t_pCoqueAdv::copie(const t_pElt& p_pElt) {
  if (&p_pElt == this) return;
  t_pElt::copie(p_pElt);
  // A source of another kind gives only the shared part.
  if (const auto* c = dynamic_cast<const t_pCoqueAdv*>(&p_pElt)) TransfertFrom(*c);
}

std::unique_ptr<t_pElt> t_pCoqueAdv::get_copy() const { return std::make_unique<t_pCoqueAdv>(*this); }

// Copies hull data alone and leaves the t_pElt fields as they are, unlike copie.
void t_pCoqueAdv::TransfertFrom(const t_pCoqueAdv& p_pCoqueAdv) {
  if (&p_pCoqueAdv == this) return;
  f_listeSectionsCoque = p_pCoqueAdv.f_listeSectionsCoque;
  f_listeSectionsCoqueInduites = p_pCoqueAdv.f_listeSectionsCoqueInduites;
  listeParamsAncragesInduits = p_pCoqueAdv.listeParamsAncragesInduits;
  diago = p_pCoqueAdv.diago;
  f_PrecisionNbSectionsInduites = p_pCoqueAdv.f_PrecisionNbSectionsInduites;
}

void t_pCoqueAdv::CreerCoqueParDefaut() {
  struct Defaut {
    float position;
    bool lisse;
    std::vector<t_vect2> points;
  };
  // Each outline is closed by repeating its first point. Only the middle section is smooth, so one
  // hull line a point runs from end to end.
  const Defaut sections[] = {
      {-8.0f, false, {{0, 0}, {0.6f, 0}, {0.4f, -0.3f}, {0, -0.52f}, {-0.4f, -0.3f}, {-0.6f, 0}, {0, 0}}},
      {-3.75f, true, {{0, 0}, {1.2f, 0}, {1, -0.66f}, {0, -1}, {-1, -0.66f}, {-1.2f, 0}, {0, 0}}},
      {0.0f, false, {{0, 0}, {0.1f, 0}, {0.05f, -0.5f}, {0, -0.8f}, {-0.05f, -0.5f}, {-0.1f, 0}, {0, 0}}},
  };
  for (const Defaut& d : sections) {
    t_sectionCoque s;
    s.f_posLongitudinale = d.position;
    for (const t_vect2& p : d.points) s.AjouterPoint(p, d.lisse, false);
    // Added after whatever the list already holds.
    f_listeSectionsCoque.ajouter(s);
  }
  teinte = {150, 150, 150};
}

void t_pCoqueAdv::DES_InitFromLigneDescription(std::string& p_ligne) {
  sauterParenthese(p_ligne);
  // The number of steps the hull's length is divided into; it passes the limit because it decides
  // how many sections are built.
  f_PrecisionNbSectionsInduites = static_cast<std::int32_t>(
      compteBorneDES(lireEntierApresEgal(p_ligne), kPrecisionMax, "hull induced sections"));
}

bool t_pCoqueAdv::LireParamValueFromLigneFichierDES(t_parametre p_param, std::string& p_ligne, bool& p_suiteSaisie) {
  if (t_pElt::LireParamValueFromLigneFichierDES(p_param, p_ligne, p_suiteSaisie)) return true;
  if (LireParamAncragesHull(p_param, p_ligne, p_suiteSaisie, listeParamsAncragesInduits, diago)) return true;
  switch (p_param) {
    case t_parametre::pa_sections:
      lireGroupesParentheses(p_ligne, p_suiteSaisie, [&](t_ligneLue& groupe) {
        // Checked with the section about to be added, before it is read.
        compteBorneDES(f_listeSectionsCoque.Count() + 1, kSectionsCoqueMax, "hull sections");
        t_sectionCoque s;
        // A group holds the point count, the position, then x, y and two flags a point, as
        // Ecrire_DansStringList writes them.
        const float n = reelSuivant(groupe);
        s.f_posLongitudinale = reelSuivant(groupe);
        // The count comes from the text: points stop where the group does.
        const double compte = std::isfinite(n) ? std::nearbyint(static_cast<double>(n)) : 0.0;
        // Counting in double avoids converting a huge number from the text to an integer. A group
        // announcing 1000 points but holding 3 stops after 3.
        for (double i = 0; i < compte && resteValeur(groupe); ++i) {
          const t_marqueGroupe marque(groupe);
          t_vect2 p;
          p.x = reelSuivant(groupe);
          p.y = reelSuivant(groupe);
          // A missing flag reads as false, and so does any value but 1.
          const bool lisse = resteValeur(groupe) && lireEntierApresEgal(groupe) == 1;
          const bool neutre = resteValeur(groupe) && lireEntierApresEgal(groupe) == 1;
          // Without progress in the group the same spot would be read again until the count ran
          // out.
          if (!marque.aAvance()) break;
          s.AjouterPoint(p, lisse, neutre);
        }
        f_listeSectionsCoque.ajouter(s);
      });
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Element

t_CoqueAdv::t_CoqueAdv(std::unique_ptr<t_pCoqueAdv> p_pCoqueAdv) : f_pCoqueAdv(std::move(p_pCoqueAdv)) {
  // The record is used untested from here on, so null is refused at once.
  if (!f_pCoqueAdv) throw std::invalid_argument("A hull needs its parameter record");
  DemarrerDepuisRecord("COQUEADV");
  set_PointSize(1.5f);
}

t_CoqueAdv::t_CoqueAdv(const t_CoqueAdv& p_elt)
    : t_ElementRig(p_elt),
      f_creerFacettes(p_elt.f_creerFacettes),
      f_representeSkeleton(p_elt.f_representeSkeleton),
      f_pCoqueAdv(std::make_unique<t_pCoqueAdv>(*p_elt.f_pCoqueAdv)) {}

void t_CoqueAdv::copie(const t_element3D& p_elt) {
  if (&p_elt == this) return;
  // Resolved before anything is copied; being taken from a reference, c needs no null test.
  const t_CoqueAdv* c = &sourceDeCopie<t_CoqueAdv>(p_elt, "t_CoqueAdv");
  t_ElementRig::copie(p_elt);
  // A fresh copy of the record: pointers into the old one no longer hold.
  f_pCoqueAdv = std::make_unique<t_pCoqueAdv>(*c->f_pCoqueAdv);
  f_creerFacettes = c->f_creerFacettes;
  f_representeSkeleton = c->f_representeSkeleton;
}

std::unique_ptr<t_element3D> t_CoqueAdv::get_copy() const { return std::make_unique<t_CoqueAdv>(*this); }

// Takes over the hull's shape and the two drawing flags, not the placement, and invalidates the
// mesh since its source data changed.
void t_CoqueAdv::TransfertFrom(const t_CoqueAdv& p_CoqueAdv) {
  f_pCoqueAdv->TransfertFrom(*p_CoqueAdv.f_pCoqueAdv);
  f_creerFacettes = p_CoqueAdv.f_creerFacettes;
  f_representeSkeleton = p_CoqueAdv.f_representeSkeleton;
  invalider();
}

void t_CoqueAdv::Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) {
  const t_pCoqueAdv& r = *f_pCoqueAdv;
  p_StringList.emplace_back("[CoqueAdv");
  t_element3D::Ecrire_DansStringList(p_StringList, p_destPath);
  lignesPlacement(r, p_StringList);
  p_StringList.push_back(texteDistorsion(r));
  lignesAncragesHull(r.listeParamsAncragesInduits, r.diago, p_StringList);
  std::string sections = "sections=";
  // Only the control sections are saved; the induced ones can be worked out again from them and
  // the precision.
  for (int i = 0; i < r.f_listeSectionsCoque.Count(); ++i) {
    const t_sectionCoque& s = r.f_listeSectionsCoque.GetSection(i);
    sections += "(" + entierVersChaine(s.Count()) + "," + reelVersChaine(s.f_posLongitudinale);
    for (std::size_t j = 0; j < s.f_listePoints.size(); ++j) {
      sections += "," + reelVersChaine(s.f_listePoints[j].x) + "," + reelVersChaine(s.f_listePoints[j].y) + "," +
                  bit(s.f_listePointEstLisse[j]) + "," + bit(s.f_listePointEstNeutre[j]);
    }
    sections += ")";
  }
  p_StringList.push_back(sections);
  p_StringList.push_back("description=(" + entierVersChaine(r.f_PrecisionNbSectionsInduites) + ")");
  p_StringList.emplace_back("]");
}

void t_CoqueAdv::Scale(float p_facteur, t_element3D* p_elemPosFixe) {
  t_ElementRig::Scale(p_facteur, p_elemPosFixe);
  t_pCoqueAdv& r = *f_pCoqueAdv;
  ScaleAncragesHull(r, r.diago, r.listeParamsAncragesInduits, p_facteur, p_elemPosFixe != this);
  r.f_listeSectionsCoque.Scale(p_facteur);
  // The skeleton view does not rebuild the induced list, so it is scaled here to stay in step with
  // the control sections.
  r.f_listeSectionsCoqueInduites.Scale(p_facteur);
  ReInitFromParams(true);
}

void t_CoqueAdv::CompleterListeElementCSTFile(const t_mat44& p_repere, t_suiviCST* p_suiviCST,
                                              t_elt3d_complexe* p_CurrentListeObj, bool p_forTrimmingPreProcess) {
  CompleterCSTHull(*this, p_repere, p_suiviCST, p_CurrentListeObj, p_forTrimmingPreProcess);
}

// Fills the induced list with the control sections and the cuts between them. Returns how many
// hull lines were fitted, 0 when there was nothing to cut.
int t_CoqueAdv::RecupererSectionsInduites() {
  t_pCoqueAdv& r = *f_pCoqueAdv;
  const t_listeSectionsCoque& controle = r.f_listeSectionsCoque;
  t_listeSectionsCoque& induites = r.f_listeSectionsCoqueInduites;
  induites = controle;
  const std::int32_t N = std::min(r.f_PrecisionNbSectionsInduites, kPrecisionMax);
  // Below two steps there is no position between the ends, and the control sections alone remain.
  if (N < 2 || controle.Count() == 0) return 0;
  // Signed, so that the steps run from the first section to the last whichever way the positions
  // go.
  const float L = controle.GetSection(controle.Count() - 1).f_posLongitudinale - controle.GetSection(0).f_posLongitudinale;
  const float pas = L / static_cast<float>(N);
  // All sections at one position: every candidate would stack onto them.
  if (!(std::fabs(pas) > 0)) return 0;
  const float depart = induites.GetSection(0).f_posLongitudinale;
  int erreurs = 0;
  t_lignesCoque lignes(controle);
  // Positions in one interval share its lines.
  const std::vector<t_polygone_3d>* lignesIndice = nullptr;
  int indiceLignes = -1;
  for (std::int32_t k = 1; k < N; ++k) {
    const float q = depart + static_cast<float>(k) * pas;
    bool proche = false;
    for (int i = 0; i < induites.Count() && !proche; ++i) {
      // A cut closer than a fifth of a step to a section already there is dropped. From -8 to 0 in
      // 4 steps of 2, the cut at -4 falls within 0.4 of a section at -3.75 and is left out.
      proche = std::fabs(q - induites.GetSection(i).f_posLongitudinale) < std::fabs(pas) / 5;
    }
    if (proche) continue;
    int indiceControle = 0;
    // The interval among the control sections selects the hull lines; the place in the growing
    // induced list is a different index, looked up further down.
    controle.GetIndiceNouvelleSectionAtPos(q, indiceControle);
    if (indiceControle != indiceLignes) {
      lignesIndice = &lignes.aIndice(indiceControle);
      indiceLignes = indiceControle;
    }
    t_sectionCoque s = sectionAuPlan(controle.GetSection(0), q, *lignesIndice, &erreurs);
    int indice = 0;
    induites.GetIndiceNouvelleSectionAtPos(q, indice);
    induites.inserer_section(s, indice);
  }
  // One message for each point whose line did not reach its plane, held back until the list is
  // complete.
  for (int e = 0; e < erreurs; ++e) dialogs().showMessage("erreur");
  return lignes.nbAjustees();
}

// The control sections and the induced ones, each a copy of the first
// control section; two facets a segment between neighbours (the longest
// section bounds them), the cap over the first section, and the anchors.
// Exact when every induced position is far enough from the others to be
// kept, and the sections are of one length.
std::int64_t t_pCoqueAdv::borneMaillage() const {
  const t_listeSectionsCoque& controle = f_listeSectionsCoque;
  std::int64_t noeuds = 0;
  std::int64_t points = 0;
  for (int i = 0; i < controle.Count(); ++i) {
    noeuds += controle.GetSection(i).Count();
    points = std::max<std::int64_t>(points, controle.GetSection(i).Count());
  }
  const std::int64_t premiere = controle.Count() > 0 ? controle.GetSection(0).Count() : 0;
  const std::int32_t N = std::min(f_PrecisionNbSectionsInduites, kPrecisionMax);
  // The cuts are k = 1 to N - 1, so 8 steps give 7 at most.
  const std::int64_t induites = controle.Count() > 0 && N >= 2 ? N - 1 : 0;
  const std::int64_t sections = controle.Count() + induites;
  std::int64_t cap = 0;
  if (premiere >= 2) {
    const auto [A, B] = chainesCap(static_cast<int>(premiere));
    cap = facettesEntre(static_cast<std::int64_t>(A.size()), static_cast<std::int64_t>(B.size()));
  }
  // Three control sections of 7 points and 8 steps: 21 + 49 nodes, 9 intervals of 12 facets and a
  // cap of 10 make 188 before the anchors.
  return noeuds + induites * premiere + std::max<std::int64_t>(sections - 1, 0) * facettesEntre(points, points) + cap +
         MaillageAncragesHull(listeParamsAncragesInduits);
}

void t_CoqueAdv::CalculerMaillage() {
  invalider();
  t_pCoqueAdv& r = *f_pCoqueAdv;
  // The skeleton shows the control sections as they are, so no lines are fitted.
  if (!f_representeSkeleton) RecupererSectionsInduites();
  const t_listeSectionsCoque& sections = f_representeSkeleton ? r.f_listeSectionsCoque : r.f_listeSectionsCoqueInduites;

  std::int32_t noeud = 0;
  for (int i = 0; i < sections.Count(); ++i) {
    const t_sectionCoque& s = sections.GetSection(i);
    std::vector<std::int32_t> indices;
    for (const t_vect2& p : s.f_listePoints) {
      // The position along the hull becomes x, the section's y stays the height and its x goes
      // across as z.
      Allouer_Noeud({s.f_posLongitudinale, p.y, p.x});
      indices.push_back(noeud++);
    }
    (void)Allouer_maille(indices);
  }
  if (f_creerFacettes) {
    // The section polylines were allocated first and in order, so section i is also polyline i.
    for (int i = 0; i + 1 < sections.Count(); ++i) faireFacettes_entreMailles(i, i + 1);
  }

  // The cap over the first section: two chains of equal length from one
  // point to another along the two sides of the outline. Below two points
  // there is no outline to cap.
  const int n = sections.Count() > 0 ? sections.GetSection(0).Count() : 0;
  if (n >= 2) {
    // The first section's nodes are numbered 0 to n - 1, so the indices from chainesCap serve as
    // node numbers unchanged.
    const auto [A, B] = chainesCap(n);
    const int a = Allouer_maille(A);
    const int b = Allouer_maille(B);
    if (f_creerFacettes) faireFacettes_entreMailles(a, b);
  }

  DistordreNoeuds(f_Noeuds, r.distorsion);
  // Unlike the parametric hull, this one also registers each anchor as an interior point.
  ConstruireAncragesHull(*this, r.listeParamsAncragesInduits, r.diago, true);
  // Set last, once nodes, facets and anchors are all in place.
  f_maillage_Ok = true;
}
