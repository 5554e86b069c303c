// One path lays a layout: the record's reader. An edit of a tree ends with
// the zone it edited laid again from its record, so that what is held is
// what a save reads back, whatever order the edits came in and whatever
// they kept.
#include "zones/rebuild/kv_zonesRelecture.h"

#include "platform/system/Dialogs.h"
#include "surface/sailfile/kv_stream.h"
#include "zones/tree/kv_parcoursArbre.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

namespace {

// Edits under way (the program has one user-interface thread): only the
// outermost one lays its tree again, and nothing does while a record is
// read, since the reader is the path.
thread_local int g_editionsEnCours = 0;
// The outermost edit under way, while it lives.
thread_local t_editionArbre* g_editionExterne = nullptr;

// The version the tree's record is written for when it is laid again: the
// one a save writes.
t_chaine8 versionRelecture() { return t_chaine8::depuis(std::string(kVersionProgrammeKV)); }

}  // namespace

// ---------------------------------------------------------------------------
// The content of a tree read back taken into the nodes that hold the layout

void t_relectureArbre::grefferNoeud(t_arbre_zones& T, t_arbre_zones& L, t_correspondances& p_vers) {
  using std::swap;
  T.echangerContenu(L);
  garderScripts(T, L);
  // What the reading's laying told of a zone is the zone's.
  if (!L.f_dernierEchec.ok) T.f_dernierEchec = L.f_dernierEchec;
  swap(T.f_ParentZoneRefendue, L.f_ParentZoneRefendue);
  swap(T.f_RefParentZoneRefendue, L.f_RefParentZoneRefendue);
  p_vers[&L] = &T;
  if (T.f_brancheA && L.f_brancheA) {
    grefferNoeud(*T.f_brancheA, *L.f_brancheA, p_vers);
    grefferNoeud(*T.f_brancheB, *L.f_brancheB, p_vers);
  } else {
    swap(T.f_brancheA, L.f_brancheA);
    swap(T.f_brancheB, L.f_brancheB);
    for (auto* b : {T.f_brancheA.get(), T.f_brancheB.get()}) {
      if (b != nullptr) b->f_zoneMere = &T;
    }
    for (auto* b : {L.f_brancheA.get(), L.f_brancheB.get()}) {
      if (b != nullptr) b->f_zoneMere = &L;
    }
  }
  const int communs = std::min(T.f_layers.Count(), L.f_layers.Count());
  for (int k = 0; k < communs; ++k) grefferNoeud(T.f_layers.GetArbre(k), L.f_layers.GetArbre(k), p_vers);
  // Layers only one tree has: the read tree's are taken, the others go.
  while (T.f_layers.Count() > communs) L.f_layers.ajouter(T.f_layers.supprimerSansDetruire(communs));
  while (L.f_layers.Count() > communs) T.f_layers.ajouter(L.f_layers.supprimerSansDetruire(communs));
  for (int k = 0; k < T.f_layers.Count(); ++k) T.f_layers.GetArbre(k).f_LayerReference = &T;
}

// The scripts a caller edits stay the ones it holds (read back, they are
// the same): what was laid from the read copies names their blocks.
void t_relectureArbre::garderScripts(t_arbre_zones& T, t_arbre_zones& L) {
  using std::swap;
  swap(T.f_scriptDecoupe, L.f_scriptDecoupe);
  swap(T.f_scriptSlidersHead, L.f_scriptSlidersHead);
  swap(T.f_scriptSlidersLuff, L.f_scriptSlidersLuff);
  swap(T.f_scriptSlidersFoot, L.f_scriptSlidersFoot);
  // A laying refines its blocks' values (the last panel's width): the held
  // blocks take those the reading laid with.
  if (T.f_scriptDecoupe.Count() == L.f_scriptDecoupe.Count()) {
    for (int k = 0; k < T.f_scriptDecoupe.Count(); ++k) {
      T.f_scriptDecoupe.GetBloc(k)->CopierValeurFrom(*L.f_scriptDecoupe.GetBloc(k));
    }
  }
  const auto bloc = [&](const void* p_lu) -> T_BlocScriptDecoupe* {
    for (int k = 0; k < L.f_scriptDecoupe.Count(); ++k) {
      if (L.f_scriptDecoupe.GetBloc(k) == p_lu) return k < T.f_scriptDecoupe.Count() ? T.f_scriptDecoupe.GetBloc(k) : nullptr;
    }
    return nullptr;
  };
  for (t_listeInfoPanneau* l : {&T.f_panneaux.f_liste_infosPanneaux, &T.f_patches.f_liste_infosPatchesInternes}) {
    for (int i = 0; i < l->Count(); ++i) {
      t_infoPanneau& info = l->GetInfo(i);
      if (info.f_scriptSource != nullptr) info.f_scriptSource = bloc(info.f_scriptSource);
    }
  }
  for (const void*& b : T.f_scriptPose.blocs) b = bloc(b);
}

// What the content taken points to in the read tree now points to the
// node standing for it.
void t_relectureArbre::rattacher(t_arbre_zones& p_tenu, const t_correspondances& p_vers) {
  parcourirArbre(p_tenu, [&](t_arbre_zones& z) {
    if (const auto it = p_vers.find(z.f_RefParentZoneRefendue); it != p_vers.end()) {
      z.f_RefParentZoneRefendue = it->second;
    }
    for (t_listeInfoPanneau* l : {&z.f_panneaux.f_liste_infosPanneaux, &z.f_patches.f_liste_infosPatchesInternes}) {
      for (int i = 0; i < l->Count(); ++i) {
        t_infoPanneau& info = l->GetInfo(i);
        if (const auto it = p_vers.find(info.f_zoneSource); it != p_vers.end()) info.f_zoneSource = it->second;
      }
    }
    z.rattacherCoutures();
  });
}

void t_relectureArbre::greffer(t_arbre_zones& p_tenu, t_arbre_zones& p_lu) {
  t_correspondances vers;
  grefferNoeud(p_tenu, p_lu, vers);
  rattacher(p_tenu, vers);
  p_tenu.invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
}

// ---------------------------------------------------------------------------
// The edits

bool t_arbre_zones::contientPoseRejouee() {
  return parcourirArbreJusqua(*this, [](t_arbre_zones& z) {
    return z.f_scriptDecoupe.Count() > 0 || z.f_ListeScriptStringSail.Count() > 0;
  });
}

t_editionArbre::t_editionArbre(t_arbre_zones& p_zone, t_sorte p_sorte) : f_sorte(p_sorte) {
  if (g_editionsEnCours++ > 0) return;
  g_editionExterne = this;
  f_dits = GatheredMessages::told();
  t_arbre_zones& sommet = p_zone.sommetArbre();
  // A node made apart (a split zone's flat outline is developed on one)
  // edits no tree.
  if (!sommet.estRacine() || !parcourirArbreJusqua(sommet, [&](t_arbre_zones& z) { return &z == &p_zone; })) return;
  f_sommet = &sommet;
  // A split zone's outline is developed flat, and the zones below it are
  // laid on it, from what a reading of the whole tree has read so far: a
  // zone read in place would lay them otherwise. Where one stands, the
  // whole tree is read again.
  const bool plat = p_zone.estPlate() || parcourirArbreJusqua(p_zone, [](t_arbre_zones& z) { return z.ZoneRefendue(); });
  f_zone = plat ? &sommet : &p_zone;
  if (f_sorte == t_sorte::lecture || f_sorte == t_sorte::sansRelecture || f_sorte == t_sorte::reglage) return;
  // A laying owed (a value set since), or a tree a rebuild left unable to
  // read back: the whole tree is laid by this edit's reading back.
  const bool entier = sommet.f_poseDue || !sommet.f_nonRelisible.empty();
  if (entier) f_zone = &sommet;
  f_laisse = sommet.f_poseDue;
  if (f_sorte == t_sorte::coupe && (plat || entier)) f_sorte = t_sorte::pose;
  f_laissant = f_sorte == t_sorte::pose || f_sorte == t_sorte::reconstruction;
  if (f_sorte == t_sorte::reconstruction || !f_zone->contientPoseRejouee()) return;
  // What the zone read back before the edit, to go back to.
  try {
    f_avant = recordDe(*f_zone);
  } catch (const std::exception&) {
    f_avant.reset();
  }
}

t_editionArbre::~t_editionArbre() {
  // Finished or not, an edit gone is no longer the one under way.
  if (g_editionExterne == this) g_editionExterne = nullptr;
  if (f_compte) --g_editionsEnCours;
}

bool t_editionArbre::laisserALaRelecture(t_arbre_zones& p_zone, bool p_recup) {
  t_editionArbre* e = g_editionExterne;
  if (e == nullptr || !e->f_laissant) return false;
  // Only within the zone the edit reads back.
  const t_arbre_zones* z = &p_zone;
  while (z != nullptr && z != e->f_zone) z = z->f_zoneMere != nullptr ? z->f_zoneMere : z->f_LayerReference;
  if (z == nullptr) return false;
  std::vector<t_laissee>& l = e->f_laissees;
  if (std::none_of(l.begin(), l.end(), [&](const t_laissee& x) { return x.zone == &p_zone; })) {
    l.push_back({&p_zone, p_recup, p_zone.f_panneaux.f_liste_infosPanneaux});
  }
  e->f_laisse = true;
  return true;
}

void t_editionArbre::poserDue(t_arbre_zones& p_sommet) {
  if (!p_sommet.f_poseDue) return;
  t_editionArbre e(p_sommet, t_sorte::reconstruction);
  e.finir();
}

bool t_editionArbre::reconstructionRelue(const t_arbre_zones& p_zone) {
  const t_editionArbre* e = g_editionExterne;
  return e != nullptr && e->f_sorte == t_sorte::reconstruction && e->f_sommet != nullptr &&
         e->f_sommet == &p_zone.sommetArbre();
}

// The zone's record, as a save writes it.
std::string t_editionArbre::recordDe(const t_arbre_zones& p_zone) {
  std::string record;
  p_zone.ecrireNoeud(record, versionRelecture());
  return record;
}

// The zone read from p_record (its own, or the one it had before the
// edit), in place, as a reading of the whole tree reads it: the rest of the
// tree, which the edit left as it read back, is what the zone's reading
// finds around it, and the ends the whole reading snaps at its end are
// snapped. What it lays is what the tree holds, so what it meets is told
// (the edit says each text once, whoever laid it first); going back to the
// record before a refused edit tells nothing: that was told before.
void t_editionArbre::relire(t_arbre_zones& p_zone, t_arbre_zones& p_sommet, const std::string& p_record,
                            bool p_muet) {
  QuietDialogs muets;
  std::optional<ScopedDialogs> installes;
  if (p_muet) installes.emplace(muets);
  p_zone.relireEnPlace(p_record, versionRelecture());
  if (&p_zone != &p_sommet) p_sommet.AdjustSeamLimitsRecurse(false, 0.0001f, nullptr);
}

void t_editionArbre::finir() {
  if (!f_compte) return;
  f_laissant = false;
  if (f_sommet == nullptr || f_sorte == t_sorte::lecture || f_sorte == t_sorte::sansRelecture) {
    if (f_sommet != nullptr && f_sorte == t_sorte::lecture) {
      f_sommet->f_nonRelisible.clear();
      f_sommet->f_poseDue = false;
    }
    --g_editionsEnCours;
    f_compte = false;
    return;
  }
  t_arbre_zones& sommet = *f_sommet;
  t_arbre_zones& zone = *f_zone;
  if (f_sorte == t_sorte::reglage) {
    if (zone.contientPoseRejouee()) sommet.f_poseDue = true;
    --g_editionsEnCours;
    f_compte = false;
    return;
  }
  std::string raison;
  std::optional<t_refusBorneScripts> borne;
  try {
    if (f_sorte == t_sorte::coupe) {
      // What was laid reads back as it is: only the ends a reading snaps.
      if (zone.contientPoseRejouee()) sommet.AdjustSeamLimitsRecurse(false, 0.0001f, nullptr);
    } else if (f_laisse) {
      relireLaissees(zone, sommet);
      if (&zone == &sommet) sommet.f_poseDue = false;
    } else if (zone.contientPoseRejouee()) {
      relire(zone, sommet, recordDe(zone), false);
    }
  } catch (const ErreurBorneArbreZones& e) {
    raison = e.what();
    borne = e.refus;
  } catch (const std::exception& e) {
    raison = e.what();
  }
  --g_editionsEnCours;
  f_compte = false;
  if (raison.empty()) {
    sommet.f_nonRelisible.clear();
    return;
  }
  echouer(raison, borne);
}

// The reading back that lays what the edit left to it, told as it lays.
// A zone's panels take the settings it read, but for the script's: the
// zones' own, whose groups typed by hand stay where a replay asked so. When
// it is refused, the zones left are laid by their own steps (which keep a
// script past the bound out, and say so where an edit asked for it: a
// rebuild says why once, as it flags the tree), then read back as after
// any edit.
void t_editionArbre::relireLaissees(t_arbre_zones& p_zone, t_arbre_zones& p_sommet) {
  const auto tenue = [&](const t_laissee& l) {
    return parcourirArbreJusqua(p_sommet, [&](t_arbre_zones& z) { return &z == l.zone; });
  };
  for (t_laissee& l : f_laissees) l.zone->f_panneaux.f_liste_infosPanneaux = t_listeInfoPanneau{};
  try {
    relire(p_zone, p_sommet, recordDe(p_zone), false);
    for (const t_laissee& l : f_laissees) {
      if (l.recup && tenue(l)) l.zone->reprendreGroupesTapes(l.anciennes);
    }
    return;
  } catch (const std::exception&) {
  }
  ++g_editionsEnCours;
  {
    QuietDialogs muets;
    std::optional<ScopedDialogs> installes;
    if (f_sorte == t_sorte::reconstruction) installes.emplace(muets);
    for (t_laissee& l : f_laissees) {
      if (!tenue(l)) continue;
      l.zone->f_panneaux.f_liste_infosPanneaux = l.anciennes;
      l.zone->Script_reconstruire_selon_script(l.recup);
    }
  }
  --g_editionsEnCours;
  relire(p_zone, p_sommet, recordDe(p_zone), false);
}

// The edit's zone would not read back: a rebuild keeps what its own steps
// lay, the tree flagged; an edit goes back to what the zone read before.
void t_editionArbre::echouer(const std::string& p_raison, std::optional<t_refusBorneScripts> borne) {
  t_arbre_zones& sommet = *f_sommet;
  t_arbre_zones& zone = *f_zone;
  if (borne) {
    // Counted in the tree as held, whatever order it was read in.
    borne->autres = 0;
    borne->autresAvant = false;
    parcourirArbre(sommet, [&](t_arbre_zones& z) {
      if (z.f_identificateur != borne->zone) borne->autres += z.NbCouturesScript();
    });
  }
  if (f_sorte == t_sorte::reconstruction || !f_avant) {
    sommet.f_poseDue = false;
    if (!borne) {
      sommet.f_nonRelisible = "it would not read back as it is laid (" + p_raison + ")";
      sommet.signalerEchec("This layout would not read back as it is laid: " + p_raison);
      return;
    }
    // Kept as laid: the zone keeps the seams it had.
    const std::string remede = f_sorte == t_sorte::reconstruction
                                   ? "give its blocks wider panels, or fewer panels, or put the mould back as it was"
                                   : "give its blocks wider panels, or fewer panels";
    sommet.f_nonRelisible = borne->texte() + "; the zone keeps the seams it had: " + remede;
    sommet.signalerEchec(borne->message("The zone keeps the seams it had, and the sail cannot be saved so: " +
                                        remede + "."));
    return;
  }
  // The zone as it read back before the edit.
  ++g_editionsEnCours;
  try {
    relire(zone, sommet, *f_avant, true);
  } catch (const std::exception& e) {
    sommet.f_nonRelisible = "it would not read back as it is laid (" + std::string(e.what()) + ")";
  }
  --g_editionsEnCours;
  // What its layings told of the refused change goes with it: the refusal says why.
  GatheredMessages::forgetSince(f_dits);
  if (borne) {
    throw ErreurArbreZones("This change is refused: " + borne->texte() +
                           ". Give the zone's blocks wider panels, or fewer panels.");
  }
  throw ErreurArbreZones("This change is refused: the layout would not read back as it is laid (" + p_raison + ")");
}
