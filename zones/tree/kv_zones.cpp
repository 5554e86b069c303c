/*
 * Builds, copies and frees the nodes of a zone tree, and keeps in step what hangs on a node: its
 * layers, the per-panel and per-patch entries and the dart splines. A node starts with one panel
 * slot; a copy goes through the same constructor, overwrites the fields, then turns the links
 * inside the copied tree onto the copies. Property setters store a value and call invalider,
 * several of them inside editerArbre. Points reach the mould through the plan's sail, except in a
 * flat zone, where they stay as given. The remaining functions find the real node behind a port
 * and word the failures told to the user.
 */
#include "zones/tree/kv_zones.h"

#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "scene/elements/kv_Elements_3D.h"
#include "surface/patch/UnitInterfaceSurface.h"
#include "surface/ports/InterfaceVoile.h"
#include "surface/shape/kv_skeleton.h"

#include <string>
#include <utility>

namespace {

// Points of a seam line laid straight in a flat zone (20 equal steps).
constexpr int kNbPointsGeodesiquePlate = 21;
// A point within these of a margin triangle's vertex (squared) or edge
// (distance) is taken onto it.
constexpr float kBorneCarreSommetMarge = 1e-10f;
// The two bounds are equal in figures but not in reach: 1e-10 squared metres is 1e-5 m from a
// vertex, while an edge takes only points within 1e-10 m.
constexpr float kBorneAreteMarge = 1e-10f;

t_infoPanneau infoNouveauPanneau() {
  t_infoPanneau info;
  info.f_positionDroitFil = t_positionDroitFil::PDF_DEBUT;
  info.f_offsetAngleDroitFil = 0.0f;
  return info;
}

}  // namespace

// ---------------------------------------------------------------------------
// Layer list

void t_Liste_arbre_zones::verifier(int p_index) const {
  if (p_index < 0 || p_index >= Count()) {
    throw std::out_of_range("Layer index " + std::to_string(p_index) + " outside a list of " +
                            std::to_string(Count()));
  }
}

// The list holds pointers, so a const list still gives a node that can be changed, and the
// reference outlives insertions and removals of other layers.
t_arbre_zones& t_Liste_arbre_zones::GetArbre(int p_index) const {
  verifier(p_index);
  return *f_layers[static_cast<std::size_t>(p_index)];
}

// Lets the owning node take the layer in, which may throw when the tree would nest too deep. A
// plain list, without an owner, accepts the layer as it is.
void t_Liste_arbre_zones::accueillir(t_arbre_zones& p_layer) const {
  if (f_proprietaire != nullptr) f_proprietaire->accueillirLayer(p_layer);
}

void t_Liste_arbre_zones::ajouter(std::unique_ptr<t_arbre_zones> p_layer) {
  if (!p_layer) throw std::invalid_argument("A layer list cannot hold a null layer");
  // Done before the vector is touched, so that a refusal leaves the list as it was.
  accueillir(*p_layer);
  f_layers.push_back(std::move(p_layer));
}

void t_Liste_arbre_zones::inserer(std::unique_ptr<t_arbre_zones> p_layer, int p_index) {
  if (!p_layer) throw std::invalid_argument("A layer list cannot hold a null layer");
  accueillir(*p_layer);
  // With three layers, index 1 puts the new one second; -1, 3 or more falls through to the append
  // below instead of throwing.
  if (p_index >= 0 && p_index < Count()) {
    f_layers.insert(f_layers.begin() + p_index, std::move(p_layer));
  } else {
    f_layers.push_back(std::move(p_layer));
  }
}

// The returned pointer is dropped here, which is what frees the layer and all below it.
void t_Liste_arbre_zones::supprimer(int p_indice) { supprimerSansDetruire(p_indice); }

std::unique_ptr<t_arbre_zones> t_Liste_arbre_zones::supprimerSansDetruire(int p_indice) {
  verifier(p_indice);
  // Ownership leaves the slot first, so the erase destroys an empty pointer and not the layer.
  auto layer = std::move(f_layers[static_cast<std::size_t>(p_indice)]);
  f_layers.erase(f_layers.begin() + p_indice);
  // Out of the list it lies under no node.
  if (f_proprietaire != nullptr) layer->f_LayerReference = nullptr;
  return layer;
}

// Popped one at a time to fix the order, last layer first; vector::clear promises no order of
// destruction.
void t_Liste_arbre_zones::vider() {
  while (!f_layers.empty()) f_layers.pop_back();
}

// ---------------------------------------------------------------------------
// Per-panel, per-patch and dart data

void t_donneesPanneaux::ajouterCase(int p_indiceInfo, const t_infoPanneau& p_info) {
  // The 2D lists, the 3D lists and the index matrices are different types with different append
  // calls, hence three loops. A per-panel list added to the struct must join one of them here and
  // in supprimerCase, or the entries drift apart.
  for (auto* l : {&f_contoursInternes, &f_contoursInternesSansRecou, &f_coinsInternes, &f_coinsInternesAvecRecou}) {
    l->Ajouter(std::make_unique<t_polygone_2d>());
  }
  for (auto* l : {&f_contoursInternes3D, &f_contoursInternes3DSansRecou, &f_coinsInternes3D,
                  &f_coinsInternes3DAvecRecou}) {
    l->ajouter(std::make_unique<t_polygone_3d>());
  }
  for (auto* m : {&f_indicesPositionsCoutureSurContourInterne, &f_indicesPositionsCoutureSurContourInterneSansRecou,
                  &f_indicesPositionCoutureVirtuelleSurContourInterne}) {
    m->Add(std::make_unique<t_liste_entiers>());
  }
  f_contoursEtCoinsInternes_ok.ajouter(false);
  // Only the setting goes to the asked rank, since it belongs to a given panel; the empty geometry
  // slot goes last. With three panels and index 1, the setting becomes the second and the slot the
  // fourth. The flags of the older entries are left alone, so a caller inserting before the end
  // must invalidate the panels that shift.
  f_liste_infosPanneaux.inserer(p_indiceInfo, p_info);
}

void t_donneesPanneaux::supprimerCase(int p_indice) {
  for (auto* l : {&f_contoursInternes, &f_contoursInternesSansRecou, &f_coinsInternes, &f_coinsInternesAvecRecou}) {
    l->supprimer(p_indice);
  }
  for (auto* l : {&f_contoursInternes3D, &f_contoursInternes3DSansRecou, &f_coinsInternes3D,
                  &f_coinsInternes3DAvecRecou}) {
    l->supprimer(p_indice);
  }
  for (auto* m : {&f_indicesPositionsCoutureSurContourInterne, &f_indicesPositionsCoutureSurContourInterneSansRecou,
                  &f_indicesPositionCoutureVirtuelleSurContourInterne}) {
    m->supprimerLigne(p_indice);
  }
  f_contoursEtCoinsInternes_ok.supprime(p_indice);
  f_liste_infosPanneaux.supprimer(p_indice);
}

// Only the flags go down; the outlines stay allocated with their old content until they are
// computed again.
void t_donneesPanneaux::invaliderTout() {
  for (int i = 0; i < NbCases(); ++i) invaliderCase(i);
}

void t_donneesPatches::ajouterCase() {
  auto flags = std::make_unique<t_liste_Boolean>();
  flags->ajouter(false);
  f_contoursEtCoinsPatchesInternes_ok.ajouter(std::move(flags));
  for (auto* l : {&f_contoursPatchesInternes, &f_coinsPatchesInternes}) {
    auto liste = std::make_unique<t_liste_polygone_2d>();
    liste->Ajouter(std::make_unique<t_polygone_2d>());
    l->ajouter(std::move(liste));
  }
  for (auto* l : {&f_contoursPatchesInternes3D, &f_coinsPatchesInternes3D}) {
    auto liste = std::make_unique<t_liste_polygone_3d>();
    liste->ajouter(std::make_unique<t_polygone_3d>());
    l->ajouter(std::move(liste));
  }
  for (auto* m : {&f_indicesPositionsCoutureSurPatchInterne, &f_indicesPositionCoutureVirtuelleSurPatchInterne}) {
    // The row index is the present count, one past the last row, so this adds a row instead of
    // replacing one.
    m->SET_ligne(m->Count(), 0, std::make_unique<t_liste_entiers>());
  }
  auto support = std::make_unique<t_liste_indice>();
  // No supporting panel is known until the patch outlines are computed.
  support->ajouter(-1);
  f_indicesPanneauxSupport.ajouter(std::move(support));
  f_liste_infosPatchesInternes.SetInfo(f_liste_infosPatchesInternes.Count(), t_infoPanneau{});
  // The count of 1 answers to the single setting added just above: the settings form one flat
  // list, and the sum of these counts must equal its length.
  f_liste_nbInfosPatch_par_CoutPatchInterne.ajouter(1);
}

// The patch's settings stay in their flat list, and the count that tells how many belong to it
// goes away here. A caller removing them needs that count first: with counts 2, 3, 1, patch 1 owns
// settings 2 to 4.
void t_donneesPatches::supprimerCase(int p_indice) {
  f_contoursEtCoinsPatchesInternes_ok.supprime(p_indice);
  f_contoursPatchesInternes.supprimer(p_indice);
  f_coinsPatchesInternes.supprimer(p_indice);
  f_contoursPatchesInternes3D.supprimer(p_indice);
  f_coinsPatchesInternes3D.supprimer(p_indice);
  f_indicesPositionsCoutureSurPatchInterne.supprimer(p_indice);
  f_indicesPositionCoutureVirtuelleSurPatchInterne.supprimer(p_indice);
  f_indicesPanneauxSupport.supprimer_liste(p_indice);
  f_liste_nbInfosPatch_par_CoutPatchInterne.supprimer_element(p_indice);
}

// Flags are nested, one list per patch seam with one flag per sub-patch; a patch without
// sub-patches has nothing to clear.
void t_donneesPatches::invaliderTout() {
  for (int j = 0; j < f_contoursEtCoinsPatchesInternes_ok.Count(); ++j) {
    t_liste_Boolean& flags = f_contoursEtCoinsPatchesInternes_ok.GET_liste(j);
    for (int k = 0; k < flags.Count(); ++k) flags.SET_element(k, false);
  }
}

// The three splines and the flag of a seam share one index, so they are added and removed
// together; the new flag is down because the splines are still empty.
void t_pinces::ajouter() {
  for (auto* l : {&f_listeSplinePinceAvant, &f_listeSplinePinceApres, &f_listeSplinePince}) {
    l->Ajouter(std::make_unique<T_Spolaire>());
  }
  f_pince_ok.ajouter(false);
}

void t_pinces::supprimer(int p_indice) {
  for (auto* l : {&f_listeSplinePinceAvant, &f_listeSplinePinceApres, &f_listeSplinePince}) {
    l->SupprimeElement(p_indice);
  }
  f_pince_ok.supprime(p_indice);
}

void t_pinces::invaliderTout() {
  for (int i = 0; i < f_pince_ok.Count(); ++i) f_pince_ok.SET_element(i, false);
}

// ---------------------------------------------------------------------------
// Construction, copy, destruction

t_arbre_zones::t_arbre_zones(t_polygone_3d p_coins, t_liste_indice p_indices_coins, t_polygone_3d p_poly_contour,
                             t_interfacePlanDeCoupe* p_parent, std::optional<t_polygone_3d> p_coinsAvecRecou,
                             std::optional<t_liste_indice> p_indices_coinsAvecRecou)
    : f_parent(p_parent),
      f_contour_zone(std::make_unique<t_contour_zone>(std::move(p_coins), std::move(p_poly_contour),
                                                      std::move(p_indices_coins), std::move(p_coinsAvecRecou),
                                                      std::move(p_indices_coinsAvecRecou))),
      f_useOutlineWithNegatives(p_parent == nullptr || p_parent->useOutlineWithNegatives()) {
  // The single panel of a zone without seams.
  f_panneaux.ajouterCase(0, infoNouveauPanneau());
  // Four is what a battens plan needs before any batten is laid; ajusterModifsApresAjout follows
  // the nodes that later seams bring.
  if (Type_Plan() == kPlanLattes) {
    for (int i = 0; i < 4; ++i) {
      f_coutures_modifs_contour.ajouter(std::make_unique<t_modifContour>(f_parent, t_type_courbe::parabolik));
    }
  }
  // Needs the outline, which the initialisers above have already built, because the mesher seam is
  // placed across it.
  creerCoutureMailleurDefaut();
  // Made even for a leaf, because SplinePinceCoutureFille dereferences it without a test.
  f_splinePinceCoutureFille = std::make_unique<T_Spolaire>();
}

// Delegates to the main constructor for a fresh outline, then replaces what that constructor set
// up by default. As the delegated constructor has finished by then, an exception in the body still
// runs the destructor. f_zoneMere and f_LayerReference are not copied, so the copy is the top of
// its own tree until something takes it in.
t_arbre_zones::t_arbre_zones(const t_arbre_zones& p_arbre)
    : t_arbre_zones(p_arbre.f_contour_zone->coins(), p_arbre.f_contour_zone->indices_coins(),
                    p_arbre.f_contour_zone->polygone(), p_arbre.f_parent) {
  const t_arbre_zones& S = p_arbre;
  f_contour_zone->Setrecou_zone(S.f_contour_zone->recou_zone());
  f_reglages = S.f_reglages;
  f_nbPanneauxProduits = S.f_nbPanneauxProduits;
  f_nbPatchesInternesProduits = S.f_nbPatchesInternesProduits;
  f_coutures = t_liste_coutures(S.f_coutures);
  f_patchesInternes = t_liste_coutures(S.f_patchesInternes);
  // Replaces the four default modifications that the delegated constructor makes in a battens
  // plan; adding to them would double them.
  f_coutures_modifs_contour = t_liste_modifContour(S.f_coutures_modifs_contour);
  f_mode_modif_contour = S.f_mode_modif_contour;
  f_scriptDecoupe.Vider();
  for (int i = 0; i < S.f_scriptDecoupe.Count(); ++i) {
    f_scriptDecoupe.Ajouter(std::make_unique<T_BlocScriptDecoupe>(*S.f_scriptDecoupe.GetBloc(i)));
  }
  // The copied panels name the source's blocks, as the source's do.
  f_scriptPose.script = T_ScriptDecoupe(S.f_scriptPose.script);
  f_scriptPose.blocs = S.f_scriptPose.blocs;
  f_identificateur = S.f_identificateur;
  f_ZoneRefendue = S.f_ZoneRefendue;
  f_ParentZoneRefendue = S.f_ParentZoneRefendue;
  f_RefParentZoneRefendue = S.f_RefParentZoneRefendue;
  f_RemoveBroadseams = S.f_RemoveBroadseams;
  f_useOutlineWithNegatives = S.f_useOutlineWithNegatives;
  f_reglesPose = S.f_reglesPose;
  f_nonRelisible = S.f_nonRelisible;
  f_poseDue = S.f_poseDue;
  if (S.f_couture_fille) {
    // The zone seam keeps its class (a geodesic zone seam stays geodesic).
    f_couture_fille = S.f_couture_fille->get_copie();
    // Each branch is copied by this same constructor, down to the leaves. The link to the cut zone
    // is set afterwards, since a copy starts without one. A zone seam implies both branches, so
    // neither is tested.
    f_brancheA = std::make_unique<t_arbre_zones>(*S.f_brancheA);
    f_brancheB = std::make_unique<t_arbre_zones>(*S.f_brancheB);
    f_brancheA->f_zoneMere = this;
    f_brancheB->f_zoneMere = this;
  }
  // Overwrites the single slot made by the delegated constructor, which brings the entries back to
  // the source's panel count.
  f_panneaux = S.f_panneaux;
  f_patches = S.f_patches;
  f_TypeDelimitationPanneauPourPose = S.f_TypeDelimitationPanneauPourPose;
  f_IndicePointDansContourProjetePourReferencePanneauPourPose =
      S.f_IndicePointDansContourProjetePourReferencePanneauPourPose;
  f_PointDansContourProjetePourReferencePanneauPourPose = S.f_PointDansContourProjetePourReferencePanneauPourPose;
  f_pinces = S.f_pinces;
  f_couture_mailleur = S.f_couture_mailleur ? S.f_couture_mailleur->get_copie() : nullptr;
  f_methodeMailleur = S.f_methodeMailleur;
  f_angle_decalage_generatrice = S.f_angle_decalage_generatrice;
  f_coutures3DL.vider();
  for (int i = 0; i < S.f_coutures3DL.Count(); ++i) {
    f_coutures3DL.ajouter(std::make_unique<t_couture3DL>(S.f_coutures3DL.GetCouture3DL(i)));
  }
  f_courbesStringSail = t_liste_coutures(S.f_courbesStringSail);
  f_ListeScriptStringSail.vider();
  for (int i = 0; i < S.f_ListeScriptStringSail.Count(); ++i) {
    f_ListeScriptStringSail.ajouter(S.f_ListeScriptStringSail.GetScript(i).copie());
  }
  f_scriptSlidersActifs = S.f_scriptSlidersActifs;
  f_scriptSlidersHead.copyFrom(S.f_scriptSlidersHead);
  f_scriptSlidersLuff.copyFrom(S.f_scriptSlidersLuff);
  f_scriptSlidersFoot.copyFrom(S.f_scriptSlidersFoot);
  f_listeDPITools = t_listeTools(S.f_listeDPITools);
  for (int k = 0; k < S.f_layers.Count(); ++k) {
    // Added through the list's own call so that the layer is taken in by this node, as a new layer
    // would be.
    f_layers.ajouter(std::make_unique<t_arbre_zones>(S.f_layers.GetArbre(k)));
  }
  rattacherCoutures();
  // Must come last: it walks source and copy side by side, so the branches and layers of the copy
  // have to exist.
  rattacherCopie(S, *this);
}

// Frees the branches, A then B, while the node's other members are still alive; left to the
// language, members go in reverse order of declaration, with the layers before the branches.
t_arbre_zones::~t_arbre_zones() {
  f_brancheA.reset();
  f_brancheB.reset();
}

// Copied seams still name the node they were copied from, so each one this node owns is given the
// new owner. Branches and layers are not visited, having done the same in their own copy.
void t_arbre_zones::rattacherCoutures() {
  for (const t_liste_coutures* liste : {&f_coutures, &f_patchesInternes, &f_courbesStringSail}) {
    for (const auto& c : *liste) c->SetParent(this);
  }
  for (int i = 0; i < f_coutures3DL.Count(); ++i) {
    f_coutures3DL.GetCouture3DL(i).Couture1().SetParent(this);
    f_coutures3DL.GetCouture3DL(i).Couture2().SetParent(this);
  }
  if (f_couture_mailleur) f_couture_mailleur->SetParent(this);
  if (f_couture_fille) f_couture_fille->SetParent(this);
}

namespace {

// The node of the copy that stands where p_cherche stands in the source.
t_arbre_zones* correspondantDans(const t_arbre_zones& p_source, t_arbre_zones& p_copie,
                                 const t_arbre_zones* p_cherche) {
  // Nodes are matched by address in the source, and the path followed there is repeated in the
  // copy. Searching for branch B of layer 0 thus ends on branch B of the copy's layer 0.
  if (&p_source == p_cherche) return &p_copie;
  if (p_source.branche_a() != nullptr && p_copie.branche_a() != nullptr) {
    if (auto* t = correspondantDans(*p_source.branche_a(), *p_copie.branche_a(), p_cherche)) return t;
    if (auto* t = correspondantDans(*p_source.branche_b(), *p_copie.branche_b(), p_cherche)) return t;
  }
  // Bounded by both counts, so that the index is valid in either tree.
  for (int k = 0; k < p_source.Layers().Count() && k < p_copie.Layers().Count(); ++k) {
    if (auto* t = correspondantDans(p_source.Layers().GetArbre(k), p_copie.Layers().GetArbre(k), p_cherche)) {
      return t;
    }
  }
  return nullptr;
}

}  // namespace

// p_source and p_copie remain the tops of the two trees through the whole recursion; only the node
// being fixed changes.
void t_arbre_zones::rattacherCopie(const t_arbre_zones& p_source, t_arbre_zones& p_copie) {
  // A split ancestor inside the copied tree is replaced by its copy; one
  // above it stays (the copy of the tree above fixes it in turn). Set
  // without invalidating: copying is no change of the zone.
  if (f_RefParentZoneRefendue != nullptr) {
    // A reference already turned by the copy of a lower level is no longer in the source, so the
    // search gives null and it is kept.
    if (auto* t = correspondantDans(p_source, p_copie, f_RefParentZoneRefendue)) f_RefParentZoneRefendue = t;
  }
  if (f_brancheA) {
    f_brancheA->rattacherCopie(p_source, p_copie);
    f_brancheB->rattacherCopie(p_source, p_copie);
  }
  for (int k = 0; k < f_layers.Count(); ++k) f_layers.GetArbre(k).rattacherCopie(p_source, p_copie);
}

// ---------------------------------------------------------------------------
// Plan, sail and identification

t_interfaceVoile* t_arbre_zones::voile() const { return f_parent == nullptr ? nullptr : f_parent->voile(); }

// A copy refers to the same plan without being the tree that plan holds, so it is not a root.
bool t_arbre_zones::estRacine() const { return f_parent != nullptr && f_parent->arbre_zones() == this; }

int t_arbre_zones::Type_Plan() const { return f_parent == nullptr ? -1 : f_parent->Type_Plan(); }

bool t_arbre_zones::gerePanneaux() const {
  const int type = Type_Plan();
  return type == kPlanPanneaux || type == kPlanLattes || type == kPlanPatches;
}

int t_arbre_zones::TypeDelimitationPanneau() const {
  if (f_scriptDecoupe.Count() == 0) return f_TypeDelimitationPanneauPourPose;
  int type = 0;
  // The last block that decides wins. Kinds 13 then 4 give 1, as the second changes nothing; 13
  // then 17 give 2. The range tests rely on the enumeration keeping the four corners of each
  // layout together.
  for (int i = 0; i < f_scriptDecoupe.Count(); ++i) {
    const auto kind = static_cast<int>(f_scriptDecoupe.GetBloc(i)->f_typeDecoupe);
    const auto dans = [kind](T_TypeDecoupe a, T_TypeDecoupe b) {
      return kind >= static_cast<int>(a) && kind <= static_cast<int>(b);
    };
    if (dans(T_TypeDecoupe::TD_PatchEtoileBG, T_TypeDecoupe::TD_PatchEtoileHD) ||
        dans(T_TypeDecoupe::TD_PatchDoigtsBG, T_TypeDecoupe::TD_PatchDoigtsHD)) {
      type = 1;
    } else if (dans(T_TypeDecoupe::TD_PatchBlocBG, T_TypeDecoupe::TD_PatchBlocHD)) {
      type = 2;
    }
  }
  return type;
}

// Stars and fingers bound a panel with two seams. Five seams make 3 panels that way and 6
// otherwise; no seam makes 1 in both cases.
int t_arbre_zones::NbPanneaux() const {
  return TypeDelimitationPanneau() == 1 ? NbCoutures() / 2 + 1 : NbCoutures() + 1;
}

std::string t_arbre_zones::identificateurZoneGlobal() const {
  if (f_indiceZoneDansVoile < 0) return "-";
  switch (Type_Plan()) {
    case kPlanPanneaux:
      return "Z" + std::to_string(f_indiceZoneDansVoile);
    case kPlanPatches:
      return "P" + std::to_string(f_indiceZoneDansVoile);
    default:
      return "-";
  }
}

// ---------------------------------------------------------------------------
// Properties that invalidate

void t_arbre_zones::SetMethodeMailleur(t_methode_maillage p_methode) {
  // Leaves before opening an edit, so setting the same value costs no invalidation and no new
  // laying.
  if (p_methode == f_methodeMailleur) return;
  editerArbre(*this, t_editionArbre::t_sorte::reglage, [&] {
    f_methodeMailleur = p_methode;
    invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
  });
}

void t_arbre_zones::SetZoneRefendue(bool p_value) {
  editerArbre(*this, t_editionArbre::t_sorte::reglage, [&] {
    f_ZoneRefendue = p_value;
    invalider(t_type_invalidation::INVALIDE_COUTURES, nullptr, t_propagation_invalidation::PI_ALL);
  });
}

void t_arbre_zones::SetParentZoneRefendue(bool p_value) {
  f_ParentZoneRefendue = p_value;
  invalider(t_type_invalidation::INVALIDE_COUTURES, nullptr, t_propagation_invalidation::PI_ALL);
}

void t_arbre_zones::SetRefParentZoneRefendue(t_arbre_zones* p_zone) {
  f_RefParentZoneRefendue = p_zone;
  invalider(t_type_invalidation::INVALIDE_COUTURES, nullptr, t_propagation_invalidation::PI_ALL);
}

void t_arbre_zones::SetRemoveBroadseams(bool p_value) {
  editerArbre(*this, t_editionArbre::t_sorte::reglage, [&] {
    f_RemoveBroadseams = p_value;
    invalider(t_type_invalidation::INVALIDE_COUTURES, nullptr, t_propagation_invalidation::PI_ALL);
  });
}

void t_arbre_zones::SetuseOutlineWithNegatives(bool p_value) {
  if (p_value == f_useOutlineWithNegatives) return;
  editerArbre(*this, t_editionArbre::t_sorte::reglage, [&] {
    f_useOutlineWithNegatives = p_value;
    invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
  });
}

// ---------------------------------------------------------------------------
// Mould

t_vect3 t_arbre_zones::Point3d_To_Surface(const t_vect3& p_Point, bool& p_out, ptr_triangleSurface& p_triangle) {
  // The outputs are set first, for the early returns. A flat zone gives a null triangle with p_out
  // false, so a null triangle alone does not mean a miss; without a mould p_out is true and the
  // point comes back unmoved.
  p_triangle = nullptr;
  p_out = false;
  if (estPlate()) return p_Point;
  t_interfaceVoile* v = voile();
  if (v == nullptr || v->skeleton() == nullptr) {
    p_out = true;
    return p_Point;
  }
  return v->skeleton()->Point_Surface(p_Point, Getcontour().GetPlanRef_Normale(), p_out, p_triangle);
}

t_vect3 t_arbre_zones::Point_PlanRef_To_Surface(const t_vect2& p_Point, bool& p_out,
                                                ptr_triangleSurface& p_triangle) {
  return Point3d_To_Surface(Getcontour().Coord3D_PointProjete(p_Point), p_out, p_triangle);
}

namespace {

// Q on a margin triangle T moves onto T's vertex or edge when it lies on
// one, and T becomes a triangle of the sail proper.
void accrocherHorsMarge(t_vect3& Q, ptr_triangleSurface& T) {
  // The vertex is tried before the edge, because a point on a vertex also lies on two edges.
  const int sommet = sommetLePlusProcheTriangle(*T, Q, kBorneCarreSommetMarge);
  if (sommet >= 0) {
    Q = *T->vertex[static_cast<std::size_t>(sommet)];
    T = triangleNonMargeAutourSommet(T, sommet).triangle;
    return;
  }
  // The bound is squared here, to 1e-20, unlike the vertex bound, which is already a squared
  // distance.
  const int arete = areteLaPlusProcheTriangle(*T, Q, kBorneAreteMarge * kBorneAreteMarge);
  if (arete < 0) return;
  ptr_triangleSurface voisin = T->neighbours[static_cast<std::size_t>(arete)];
  // At the rim of the mesh, or between two margin triangles, there is no triangle of the sail to
  // move to, and both Q and T stay as they were.
  if (voisin == nullptr || voisin->isTriangleMarge) return;
  t_vect3 projete;
  // Projected on the edge of the present triangle, since the edge number has a meaning only there;
  // T changes afterwards.
  projeterSurAreteTriangle(*T, Q, arete, projete);
  Q = projete;
  T = voisin;
}

}  // namespace

t_vect3 t_arbre_zones::Point3d_To_Surface_WithLocalNormalVect(const t_vect3& p_Point, bool& pv_out,
                                                              ptr_triangleSurface& p_triangle) {
  const t_vect3 X = Point3d_To_Surface(p_Point, pv_out, p_triangle);
  // Must precede the triangle test below, which would take the null triangle of a flat zone for a
  // miss.
  if (estPlate()) return X;
  if (pv_out || p_triangle == nullptr) {
    pv_out = true;
    return p_Point;
  }
  // The second pass starts again from the given point, not from X: the first only served to find a
  // triangle and its normal. The sail and skeleton exist here, or the first pass would have
  // reported a miss.
  t_vect3 Q = voile()->skeleton()->Point_Surface(p_Point, p_triangle->normal, pv_out, p_triangle);
  if (!pv_out && p_triangle != nullptr && p_triangle->isTriangleMarge) accrocherHorsMarge(Q, p_triangle);
  return Q;
}

t_vect3 t_arbre_zones::CalculNormaleLocaleApprox(const t_vect3& p_pointProcheSurface) {
  t_interfaceVoile* v = voile();
  if (v == nullptr || v->surface() == nullptr) return Getcontour().GetPlanRef_Normale();
  return v->surface()->CalculNormaleLocaleApprox(p_pointProcheSurface);
}

std::unique_ptr<t_polygone_3d> t_arbre_zones::geodesic(t_interfaceCouture& p_couture,
                                                       std::vector<ptr_triangleSurface>& p_refTriangle,
                                                       float p_precision, int p_nbIterationMax, int& p_methodUsed,
                                                       std::string& p_DebugInfoCalc, bool p_useLocalNormalVect,
                                                       int p_debugParam) {
  if (!estPlate()) {
    t_interfaceVoile* v = voile();
    if (v == nullptr || v->surface() == nullptr) return nullptr;
    return v->surface()->geodesic(p_couture, *this, p_refTriangle, p_precision, p_nbIterationMax, p_methodUsed,
                                  p_DebugInfoCalc, p_useLocalNormalVect, p_debugParam);
  }
  // A flat zone has no mould under it: the seam's ends joined straight.
  p_refTriangle.clear();
  // Filled but not read: in a flat zone Point3d_To_Surface answers false.
  bool manque = false;
  const t_vect3 A = Point_PlanRef_To_Surface(vect3VersVect2(p_couture.Point_a_courbe(0.0f)), manque);
  const t_vect3 B = Point_PlanRef_To_Surface(vect3VersVect2(p_couture.Point_a_courbe(1.0f)), manque);
  auto polygone = std::make_unique<t_polygone_3d>();
  // Twenty-one points make twenty steps, each a twentieth of the way; ends 2 m apart give a step
  // of 0.1 m.
  const t_vect3 pas = multScalaire3d(difference3d(A, B), 1.0f / (kNbPointsGeodesiquePlate - 1));
  t_vect3 P = A;
  polygone->ajouter(A);
  for (int i = 1; i < kNbPointsGeodesiquePlate - 1; ++i) {
    P = somme3d(P, pas);
    polygone->ajouter(P);
  }
  // The end itself is added, not a twentieth sum, so that rounding built up along the line does
  // not shift the seam's end.
  polygone->ajouter(B);
  // One null per point keeps the triangle list as long as the polyline.
  p_refTriangle.assign(kNbPointsGeodesiquePlate, nullptr);
  p_methodUsed = 0;
  p_DebugInfoCalc.clear();
  return polygone;
}

// ---------------------------------------------------------------------------
// The real node behind the port

t_arbre_zones* arbreZones(t_interfaceNoeudZone* p_noeud) { return dynamic_cast<t_arbre_zones*>(p_noeud); }

const t_arbre_zones* arbreZones(const t_interfaceNoeudZone* p_noeud) {
  return dynamic_cast<const t_arbre_zones*>(p_noeud);
}

t_arbre_zones* racineArbreZones(const t_interfacePlanDeCoupe* p_plan) {
  return p_plan != nullptr ? arbreZones(p_plan->arbre_zones()) : nullptr;
}

t_arbre_zones& arbreZones(t_interfaceNoeudZone& p_noeud) {
  // Taking the address picks the pointer overload above, so this is no call to itself.
  t_arbre_zones* arbre = arbreZones(&p_noeud);
  if (arbre == nullptr) throw std::logic_error("This zone node is not a node of a zone tree");
  return *arbre;
}

t_arbre_zones& racineArbreZones(const t_interfacePlanDeCoupe& p_plan) {
  // Null covers both a plan without a tree and a root that is not a node of this class; either one
  // throws here.
  t_arbre_zones* racine = racineArbreZones(&p_plan);
  if (racine == nullptr) throw std::logic_error("This cutting plan has no zone tree");
  return *racine;
}

// ---------------------------------------------------------------------------
// Failures told to the user

std::string t_refusBorneScripts::texte() const {
  const std::int64_t borne = t_arbre_zones::kNbCouturesScriptsMax;
  const bool auDela = demandees > borne;  // counted no further
  const std::string plus = auDela ? "more than " : "";
  std::string t = "the cutting script of zone \"" + zone + "\" asks for " + plus +
                  std::to_string(auDela ? borne : demandees) + " seams";
  if (autres > 0) {
    // The total is exact only when both parts are. With 401 asked and 50 elsewhere it reads "more
    // than 450 in all"; with 300 asked and 150 in the zones read before, "at least 450 in all", as
    // later zones may add more.
    t += std::string(autresAvant ? " and the zones before it" : " and the other zones of the layout") + " hold " +
         std::to_string(autres) + ": " + (auDela || autresAvant ? (auDela ? "more than " : "at least ") : "") +
         std::to_string((auDela ? borne : demandees) + autres) + " in all";
  }
  return t + ", more than the " + std::to_string(borne) + " a layout holds";
}

std::string t_refusBorneScripts::message(const std::string& p_suite) const {
  std::string t = texte();
  // Relies on texte() beginning with "the"; a new opening there must change this line too.
  t[0] = 'T';
  return t + ". " + p_suite;
}

// The base takes its text from p_refus before the member moves it away: bases are initialised
// before members, whatever order is written.
ErreurBorneArbreZones::ErreurBorneArbreZones(t_refusBorneScripts p_refus, std::int64_t p_position)
    : ErreurFluxArbreZones(p_refus.texte(), p_position), refus(std::move(p_refus)) {}

// The dialog gets the message alone; the node keeps it with the reason appended, as "message:
// reason", and the position the cause gives. Without a cause the position kept is 0. A later
// failure is recorded in the same place.
void t_arbre_zones::signalerEchec(const std::string& p_message, const std::exception* p_cause) {
  dialogs().showMessage(p_message);
  if (p_cause == nullptr) {
    f_dernierEchec.refuser(0, p_message);
    return;
  }
  const t_resultatLecture cause = resultatDe(*p_cause);
  f_dernierEchec.refuser(cause.position, p_message + ": " + cause.description);
}
