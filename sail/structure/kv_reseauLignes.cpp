/*
 * Collects the lines of a sail's cutting plans, resamples them at one step and ties them into a
 * network whose lines share vertices where they meet. Both builders start from commencer(), which
 * gives up when the sail lacks a part they need, then gather the groups into
 * t_construction::reseau. Line ends are inserted next, then batten supports and crossings, then
 * patch crossings in the full build; merging close vertices comes last. sortie() then lays the
 * groups end to end as lists of pointers with a kind and a first point number per line.
 */
#include "sail/structure/kv_reseauLignes.h"

#include "sail/voile/kv_voileSk.h"
#include "seams/outline/kv_contourzones.h"
#include "seams/ports/InterfacePlanDeCoupe.h"
#include "seams/seam/kv_couture.h"
#include "surface/patch/UnitInterfaceSurface.h"
#include "surface/shape/kv_skeleton.h"
#include "zones/tree/kv_zones.h"

#include "geometry/vectors/VectorMath.h"

#include <optional>
#include <utility>

namespace {

t_arbre_zones* racine(t_interfacePlanDeCoupe* p_plan) {
  return racineArbreZones(p_plan);
}

// The seams of a tree as the zone outputs list them: a cut zone's seam,
// its branches, the zone's own seams, then its layers. p_filles takes the
// zone seams, p_coutures the others (or, with p_lattes, the battens at
// their real length and no zone seam).
void polysCoutures(t_arbre_zones& p_zone, std::vector<t_polygone_3d>* p_filles,
                   std::vector<t_polygone_3d>* p_coutures, bool p_lattes) {
  // A zone counts as cut only when its seam and both branches are there; otherwise just its own
  // seams and layers are taken.
  if (p_zone.couture_fille() && p_zone.branche_a() && p_zone.branche_b()) {
    if (p_filles && !p_lattes) p_filles->push_back(p_zone.couture_fille()->Getpolygone3d());
    polysCoutures(*p_zone.branche_a(), p_filles, p_coutures, p_lattes);
    polysCoutures(*p_zone.branche_b(), p_filles, p_coutures, p_lattes);
  }
  for (int i = 0; i < p_zone.NbCoutures(); ++i) {
    t_couture& c = p_zone.GetCouture(i);
    // A null p_coutures drops these seams, which is how the patch plan yields its zone seams
    // alone.
    if (!p_coutures) continue;
    if (!p_lattes) {
      p_coutures->push_back(c.Getpolygone3d());
    } else if (kTypesLattes.contient(c.TypeCouture())) {
      t_polygone_3d latte;
      c.FillPolyLatteLongueurReelle(latte, nullptr);
      p_coutures->push_back(std::move(latte));
    }
  }
  for (int k = 0; k < p_zone.Layers().Count(); ++k) {
    polysCoutures(p_zone.Layers().GetArbre(k), p_filles, p_coutures, p_lattes);
  }
}

// Branches first, then the zone's own internal patch seams.
void polysPatchesInternes(t_arbre_zones& p_zone, std::vector<t_polygone_3d>& p_polys) {
  // Same test for a cut zone as in polysCoutures, but layers are not entered here.
  if (p_zone.couture_fille() && p_zone.branche_a() && p_zone.branche_b()) {
    polysPatchesInternes(*p_zone.branche_a(), p_polys);
    polysPatchesInternes(*p_zone.branche_b(), p_polys);
  }
  for (int i = 0; i < p_zone.NbPatchesInternes(); ++i) p_polys.push_back(p_zone.GetPatchInterne(i).Getpolygone3d());
}

// The work in progress of one build. It refers to the sail and its panel root without owning them,
// so it must not outlive either; reseau is moved out at the end.
struct t_construction {
  t_interfaceVoile& voile;
  t_arbre_zones& racineCoupe;
  t_normaleMoule normale;
  float pas;
  t_reseauLignes reseau;

  // Resampled lines with fresh normals and flags; a line of fewer than two
  // points is reported and left out.
  void ajouterGroupe(std::vector<t_polygone_3d> p_polys, std::vector<t_ligneReseau>& p_groupe, const char* p_nom) {
    // i numbers the lines as gathered, dropped ones included, so the number reported for a dropped
    // line is not an index into p_groupe.
    for (std::size_t i = 0; i < p_polys.size(); ++i) {
      t_polygone_3d& p = p_polys[i];
      if (p.Count() < 2) {
        reseau.lignesEcartees.push_back(std::string(p_nom) + " " + std::to_string(i));
        continue;
      }
      // Resampling comes first because the normals must belong to the points the line ends up
      // with.
      ReechantillonnerPolyligne(p, pas);
      p_groupe.push_back(ligneFraiche(std::move(p), normale));
    }
  }

  // Cuts the root outline at the sail's corners. The order of the four fragments is binding: an
  // edge's index in bords is its line kind, 0 for the leech to 3 for the foot.
  void rassemblerBords() {
    const t_triangle t = voile.skeleton()->triangle();
    const t_polygone_3d& contour = racineCoupe.Getcontour().polygone();
    // Each pair starts at the corner where the one before ended, so the edges run round the
    // outline in one direction.
    const std::pair<t_vect3, t_vect3> bords[] = {
        {t.ecoute, t.corne}, {t.corne, t.drisse}, {t.drisse, t.amure}, {t.amure, t.ecoute}};
    const char* noms[] = {"leech", "head", "luff", "foot"};
    for (int b = 0; b < 4; ++b) {
      t_polygone_3d p = contour.fragmentPoint(bords[b].first, bords[b].second);
      if (p.Count() < 2) {
        // Kept in its place (the edges are four), empty: nothing lies on it.
        reseau.lignesEcartees.push_back(std::string("edge ") + noms[b]);
        reseau.bords.emplace_back();
        continue;
      }
      ReechantillonnerPolyligne(p, pas);
      reseau.bords.push_back(ligneFraiche(std::move(p), normale));
    }
  }

  void rassemblerCoutures() {
    std::vector<t_polygone_3d> filles, coutures;
    polysCoutures(racineCoupe, &filles, &coutures, false);
    ajouterGroupe(std::move(filles), reseau.coupuresZones, "zone seam");
    ajouterGroupe(std::move(coutures), reseau.coutures, "panel seam");
  }

  void rassemblerLattesEtPatches() {
    std::vector<t_polygone_3d> lattes, patches;
    // A plan without a root simply adds nothing to its group.
    if (t_arbre_zones* r = racine(voile.PlanDeLattes())) polysCoutures(*r, nullptr, &lattes, true);
    if (t_arbre_zones* r = racine(voile.PlanDePatches())) polysCoutures(*r, &patches, nullptr, false);
    polysPatchesInternes(racineCoupe, patches);
    ajouterGroupe(std::move(lattes), reseau.lattes, "batten");
    // Sized after ajouterGroupe, so that the flags match the battens kept and not those gathered.
    reseau.lattesLeLong.assign(reseau.lattes.size(), false);
    ajouterGroupe(std::move(patches), reseau.patches, "patch seam");
  }

  // Inserts the ends of the lines of p_de into the lines of p_dans. The same list may be given
  // twice: the address test then keeps a line from being matched with itself.
  static void extremitesDe(std::vector<t_ligneReseau>& p_dans, const std::vector<t_ligneReseau>& p_de) {
    for (t_ligneReseau& l : p_dans) {
      for (const t_ligneReseau& autre : p_de) {
        if (&autre != &l) InsererExtremitesSurLigne(l, autre);
      }
    }
  }

  // Lays battens on the lines that carry them and crosses the others with the seams. An edge is
  // tried first, then the zone seams, and the panel seams only when no zone seam fits.
  void lattes() {
    const t_triangle t = voile.skeleton()->triangle();
    // The tolerance scales with the luff: 25 long gives 0.01.
    const float tolerance = distance3d(t.amure, t.drisse) / 2500.0f;
    t_contour_zone& contour = racineCoupe.Getcontour();
    for (std::size_t k = 0; k < reseau.lattes.size(); ++k) {
      t_ligneReseau& latte = reseau.lattes[k];
      const int bord = TrouverLigneSupportLatte(latte.points, reseau.bords, tolerance);
      if (bord >= 0) {
        ReporterLatteSurLigne(reseau.bords[static_cast<std::size_t>(bord)], latte, normale);
        reseau.lattesLeLong[k] = true;
      }
      int support = TrouverLigneSupportLatte(latte.points, reseau.coupuresZones, tolerance);
      if (support >= 0) {
        ReporterLatteSurLigne(reseau.coupuresZones[static_cast<std::size_t>(support)], latte, normale);
        reseau.lattesLeLong[k] = true;
      } else {
        support = TrouverLigneSupportLatte(latte.points, reseau.coutures, tolerance);
        if (support >= 0) {
          ReporterLatteSurLigne(reseau.coutures[static_cast<std::size_t>(support)], latte, normale);
          reseau.lattesLeLong[k] = true;
        }
      }
      // Only a seam support ends the work on a batten. One laid along an edge alone can still
      // cross seams, so it goes on to the crossings.
      if (support >= 0) continue;
      for (auto* groupe : {&reseau.coupuresZones, &reseau.coutures}) {
        for (t_ligneReseau& a : *groupe) reseau.nbCroisements += InsererCroisements(a, latte, contour, normale);
      }
    }
  }

  // Crosses patch seams with seams and battens, so it runs after lattes(), once the battens are in
  // place. Patch seams are not crossed with one another, and the edges receive only their ends.
  void patches() {
    t_contour_zone& contour = racineCoupe.Getcontour();
    for (t_ligneReseau& patch : reseau.patches) {
      for (auto* groupe : {&reseau.coupuresZones, &reseau.coutures, &reseau.lattes}) {
        for (t_ligneReseau& a : *groupe) reseau.nbCroisements += InsererCroisements(a, patch, contour, normale);
      }
    }
  }

  void fusionner(std::initializer_list<std::vector<t_ligneReseau>*> p_groupes) {
    // The threshold is handed over squared: a step of 0.1 gives a distance of 0.02 and a threshold
    // of 0.0004.
    const float seuil = (pas / 5.0f) * (pas / 5.0f);
    for (auto* groupe : p_groupes) {
      for (t_ligneReseau& l : *groupe) FusionnerPointsProches(l, seuil);
    }
  }
};

// The sail's mould normal; null when the sail has no mould or no panel root.
std::optional<t_construction> commencer(t_interfaceVoile& p_voile, float p_pas) {
  t_surface_trov* surface = p_voile.surface();
  t_arbre_zones* r = racine(p_voile.PlanDeCoupe());
  if (!surface || !r || !p_voile.skeleton()) return std::nullopt;
  // The normal function keeps the bare surface pointer, so it works only while the sail keeps that
  // surface.
  return t_construction{p_voile, *r, [surface](const t_vect3& p) { return surface->CalculNormaleLocaleApprox(p); },
                        p_pas, {}};
}

}  // namespace

t_sortieReseau t_reseauLignes::sortie() const {
  t_sortieReseau s;
  // Running count of the points listed so far: lines of 10, 4 and 7 points start at 0, 10 and 14.
  // A skipped line does not advance it.
  float premier = 0;
  const auto ajouter = [&](const t_ligneReseau& l, int p_type) {
    if (l.Count() < 2) return;  // a collapsed edge keeps its place in bords only
    s.listePoly.push_back(&l.points);
    s.listePolyNormales.push_back(&l.normales);
    s.listeTypePoly.Ajouter(static_cast<float>(p_type));
    s.listeIndicePremierPtPoly.Ajouter(premier);
    premier += static_cast<float>(l.Count());
  };
  // The index serves as the kind, which is why an empty edge must hold its place in bords.
  for (std::size_t b = 0; b < bords.size(); ++b) ajouter(bords[b], static_cast<int>(b));
  for (const auto& l : coupuresZones) ajouter(l, TLR_CoupureZone);
  for (const auto& l : coutures) ajouter(l, TLR_Couture);
  for (std::size_t k = 0; k < lattes.size(); ++k) {
    // A batten without a flag counts as an ordinary one.
    ajouter(lattes[k], k < lattesLeLong.size() && lattesLeLong[k] ? TLR_LatteLeLong : TLR_Latte);
  }
  for (const auto& l : patches) ajouter(l, TLR_Patch);
  return s;
}

t_reseauLignes construireReseauLignes(t_interfaceVoile& p_voile, float p_pas) {
  std::optional<t_construction> c = commencer(p_voile, p_pas);
  if (!c) return {};
  t_reseauLignes& r = c->reseau;
  c->rassemblerBords();
  c->rassemblerCoutures();
  c->rassemblerLattesEtPatches();
  // Zone seams take the ends of the other zone seams and of the panel seams; the edges then take
  // those of all four inner groups.
  t_construction::extremitesDe(r.coupuresZones, r.coupuresZones);
  t_construction::extremitesDe(r.coupuresZones, r.coutures);
  for (const auto* groupe : {&r.coutures, &r.coupuresZones, &r.lattes, &r.patches}) {
    t_construction::extremitesDe(r.bords, *groupe);
  }
  c->lattes();
  c->patches();
  c->fusionner({&r.bords, &r.coupuresZones, &r.coutures, &r.lattes, &r.patches});
  // r is a reference into c, so without the move the whole network would be copied.
  return std::move(r);
}

t_reseauLignes construireReseauBordsEtCoutures(t_interfaceVoile& p_voile, float p_pas) {
  std::optional<t_construction> c = commencer(p_voile, p_pas);
  if (!c) return {};
  t_reseauLignes& r = c->reseau;
  c->rassemblerBords();
  c->rassemblerCoutures();
  t_construction::extremitesDe(r.coupuresZones, r.coupuresZones);
  t_construction::extremitesDe(r.coupuresZones, r.coutures);
  t_construction::extremitesDe(r.bords, r.coutures);
  t_construction::extremitesDe(r.bords, r.coupuresZones);
  c->fusionner({&r.bords, &r.coupuresZones, &r.coutures});
  return std::move(r);
}

// The result is thrown away: the call serves to run the computation. Without a panel plan root the
// seams stay as they are and the network comes back empty.
void TestMethodeMiseAPlatKEpsilon(t_VoileSk& p_voile) {
  if (t_arbre_zones* r = racine(p_voile.PlanDeCoupe())) r->SetCouturesHautePrecision(true);
  p_voile.invaliderVSk(true, false);
  if (!p_voile.skeleton()) return;
  const t_triangle t = p_voile.skeleton()->triangle();
  // A luff of 12 gives a step of 0.2.
  const float c = distance3d(t.drisse, t.amure) / 60.0f;
  construireReseauBordsEtCoutures(p_voile, c);
}
