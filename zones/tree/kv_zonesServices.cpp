// Where a zone stands in its tree (the outline it works on is defined in
// zones/mesh/kv_zonesRefendue.cpp): its branches' names, the tests of a
// subtree and of a layer, the split ancestor; the settings that invalidate
// the zone, its elements by kind, its reef and slide lists, and the copy
// buffer of a cut zone.
#include "zones/tree/kv_zones.h"

#include "geometry/vectors/VectorMath.h"
#include "seams/geodesic/kv_coutureGeo.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

// Answers questions about a zone's place in its tree and changes settings that its computed data
// depend on. Membership tests go down through branches and layers, while the top of the tree is
// found by climbing. The setters that affect geometry store the new value first and then
// invalidate, so that what is rebuilt uses it. Lists of seams hand out plain pointers to seams the
// zone still owns, whereas the copy buffer holds its own objects.
std::string t_arbre_zones::IdentificateurBranche(t_branche p_branche) const {
  return f_identificateur + (p_branche == t_branche::A ? "_A" : "_B");
}

// The flag covers only the layers of the zone asked; layers met further down in its branches are
// searched in either case. With false, the zone's own layers are therefore the one part left out.
bool t_arbre_zones::ArbreIsChild(const t_arbre_zones* p_arbre, bool pTestFirstLayers) const {
  if (p_arbre == this) return true;
  if (f_brancheA && (f_brancheA->ArbreIsChild(p_arbre, true) || f_brancheB->ArbreIsChild(p_arbre, true))) {
    return true;
  }
  if (!pTestFirstLayers) return false;
  for (int k = 0; k < f_layers.Count(); ++k) {
    if (f_layers.GetArbre(k).ArbreIsChild(p_arbre, true)) return true;
  }
  return false;
}

t_arbre_zones* t_arbre_zones::GetTopLayerReference() {
  t_arbre_zones* racine = racineArbreZones(f_parent);
  if (racine == nullptr) return nullptr;
  // The root's own layers must be left out of this test, otherwise the root would answer for zones
  // that belong to one of its layers.
  if (racine->ArbreIsChild(this, false)) return racine;
  for (int k = 0; k < racine->f_layers.Count(); ++k) {
    t_arbre_zones& layer = racine->f_layers.GetArbre(k);
    if (layer.ArbreIsChild(this, true)) return &layer;
  }
  return nullptr;
}

// A zone is its own reference unless it is marked as having a parent of this kind.
t_arbre_zones* t_arbre_zones::GetRefZoneRefendue() {
  return f_ParentZoneRefendue ? f_RefParentZoneRefendue : this;
}

// ---------------------------------------------------------------------------
// Settings that invalidate the zone

void t_arbre_zones::Setfacteur_precision_maillage(float p_value) {
  // Checked before anything changes, so a refused value leaves the setting and the computed data
  // as they were.
  if (!facteurPrecisionMaillageValide(p_value)) {
    throw ErreurArbreZones("mesh precision factor out of range: " + std::to_string(p_value));
  }
  if (p_value == f_reglages.f_facteur_precision_maillage) return;
  // The change and its invalidation run inside one edit of the tree.
  editerArbre(*this, t_editionArbre::t_sorte::reglage, [&] {
    f_reglages.f_facteur_precision_maillage = p_value;
    invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
  });
}

// Setting the value already held returns early and spares the whole invalidation.
void t_arbre_zones::SetInvertNumberPos(bool p_value) {
  if (p_value == f_reglages.f_InvertNumberPos) return;
  f_reglages.f_InvertNumberPos = p_value;
  invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
}

namespace {

void passerHautePrecision(t_couture* p_couture, bool p_value) {
  // Seams of other types are left alone, and a null pointer simply fails the cast.
  if (auto* geo = dynamic_cast<t_couture_Geo*>(p_couture)) geo->SetCoutureHautePrecision(p_value);
}

}  // namespace

// Has no early return for an unchanged value, so a call also brings into line seams that differ
// from the zone's setting. Branches and layers receive the value through the same method and
// invalidate themselves before this zone does.
void t_arbre_zones::SetCouturesHautePrecision(bool p_value) {
  f_reglages.f_couturesHautePrecision = p_value;
  if (f_couture_fille) {
    passerHautePrecision(f_couture_fille.get(), p_value);
    f_brancheA->SetCouturesHautePrecision(p_value);
    f_brancheB->SetCouturesHautePrecision(p_value);
  }
  for (const auto& c : f_coutures) passerHautePrecision(c.get(), p_value);
  for (int k = 0; k < f_layers.Count(); ++k) f_layers.GetArbre(k).SetCouturesHautePrecision(p_value);
  invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
}

// Touches the panels of this zone alone, without going into branches or layers and without
// invalidating anything.
void t_arbre_zones::SetGroupeTissuFromScript(bool p_value) {
  t_listeInfoPanneau& infos = f_panneaux.f_liste_infosPanneaux;
  for (int i = 0; i < infos.Count(); ++i) infos.GetInfo(i).f_GroupeTissuFromScript = p_value;
}

// ---------------------------------------------------------------------------
// Content and elements by kind

bool t_arbre_zones::GetIsEmpty() const {
  // The branches need no test of their own, since the cutting seam stands for them.
  return f_layers.Count() == 0 && f_scriptDecoupe.Count() == 0 && !f_couture_fille &&
         f_ListeScriptStringSail.Count() == 0 && f_coutures.Count() == 0 && f_courbesStringSail.Count() == 0 &&
         f_patchesInternes.Count() == 0;
}

int t_arbre_zones::RetourneNbElems(const t_setTypeCouture& p_typeElem) const {
  int n = 0;
  for (const auto& c : f_coutures) n += p_typeElem.contient(c->TypeCouture()) ? 1 : 0;
  return n;
}

// The number counts only seams of the wanted types, in list order. For types Slide, Ris, Slide and
// a set holding Slide alone, number 1 is the third seam. A number from RetourneNbElems upwards
// gives null, as does a negative one.
t_couture* t_arbre_zones::RetourneElem(int p_idElem, const t_setTypeCouture& p_typeElem) const {
  if (p_idElem < 0) return nullptr;
  int n = 0;
  for (const auto& c : f_coutures) {
    if (!p_typeElem.contient(c->TypeCouture())) continue;
    if (n == p_idElem) return c.get();
    ++n;
  }
  return nullptr;
}

// Appends to the list and then sorts all of it, including what the caller had put there, so those
// entries must not be null.
void t_arbre_zones::FillReefList(std::vector<t_couture*>& p_listeReef) const {
  for (const auto& c : f_coutures) {
    if (c->TypeCouture() == t_TypeCouture::H_Ris) p_listeReef.push_back(c.get());
  }
  // The keys are read once: reading a projection may build it.
  std::vector<std::pair<float, t_couture*>> cles;
  cles.reserve(p_listeReef.size());
  for (t_couture* c : p_listeReef) {
    const t_polygone_2d& p = c->Getpolygone2d_projection();
    // The key is the height halfway between the two ends: ends at y 2 and 4 give 3. A seam with an
    // empty projection sorts as 0.
    cles.emplace_back(p.Count() == 0 ? 0.0f : milieu2d(p[0], p[p.Count() - 1]).y, c);
  }
  // A stable sort keeps seams of equal height in the order they were listed.
  std::stable_sort(cles.begin(), cles.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < cles.size(); ++i) p_listeReef[i] = cles[i].second;
}

void t_arbre_zones::RemplirListeSlideOnEdge(std::vector<t_couture*>& p_listeSlide, int p_edge) {
  // The corners bounding each edge, by corner number.
  static constexpr std::array<std::pair<int, int>, 3> kCoins{{{2, 3}, {1, 2}, {3, 4}}};
  if (p_edge < 0 || p_edge >= static_cast<int>(kCoins.size())) return;
  const t_liste_indice& coins = Getcontour().indices_coins();
  const auto [a, b] = kCoins[static_cast<std::size_t>(p_edge)];
  // The second corner number is the larger of each pair, so this one test covers both.
  if (b >= coins.Count()) return;
  const int debut = coins[a];
  const int fin = coins[b];
  for (const auto& c : f_coutures) {
    // The range excludes its end, so a slide starting on a shared corner counts for one edge only.
    // With corners at 0, 10, 20, 30, 40, edge 0 takes starts 20 to 29, and a start at 30 belongs
    // to edge 2.
    if (c->TypeCouture() == t_TypeCouture::H_Slide && c->ip1() >= debut && c->ip1() < fin) {
      p_listeSlide.push_back(c.get());
    }
  }
}

// ---------------------------------------------------------------------------
// Copy buffer

std::unique_ptr<t_bufferCopiePortionArbre> t_arbre_zones::ExporteCopiePortionArbre() const {
  // Only a cut zone has branches, so this test must come before they are read. The buffer takes
  // the cutting seam and the seams and script of each direct branch; deeper cuts and layers stay
  // out.
  if (!f_couture_fille) throw ErreurArbreZones("zone " + f_identificateur + " is not cut: no zone seam to copy");
  auto buffer = std::make_unique<t_bufferCopiePortionArbre>();
  buffer->f_couture_fille = f_couture_fille->get_copie();
  buffer->f_coutures_branche_a = std::make_unique<t_liste_coutures>(f_brancheA->f_coutures);
  buffer->f_coutures_branche_b = std::make_unique<t_liste_coutures>(f_brancheB->f_coutures);
  buffer->f_script_branche_a = std::make_unique<T_ScriptDecoupe>(f_brancheA->f_scriptDecoupe);
  buffer->f_script_branche_b = std::make_unique<T_ScriptDecoupe>(f_brancheB->f_scriptDecoupe);
  return buffer;
}

// Climbs until no zone lies above, so a zone at the top returns itself.
t_arbre_zones& t_arbre_zones::sommetArbre() {
  t_arbre_zones* z = this;
  while (t_arbre_zones* d = z->auDessus()) z = d;
  return *z;
}

const t_arbre_zones& t_arbre_zones::sommetArbre() const { return const_cast<t_arbre_zones*>(this)->sommetArbre(); }
