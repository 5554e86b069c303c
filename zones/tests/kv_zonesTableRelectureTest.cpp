#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>

#include "TableRelectureEssai.h"
#include "VoileZonesEssai.h"
#include "platform/system/Dialogs.h"
#include "seams/scripts/qb_decoupe.h"

namespace kv_zonestablerelecturetest_ns {

using essai_coutures::t_moule;
using namespace essai_table_relecture;

// A layout reads back as it was laid: on the plane, the cylinder and the
// cone, split or not, two and three levels, recut at every 15 degrees about
// the luff and the middle, under hems of 0.01 to 0.1 and with panels 0.1 to
// 0.5 wide, what a tree holds after each of its edits is what its record
// reads back, trip after trip: the same zones, seams and panels, every seam
// end and panel corner within 0.1 mm. An edit the tree cannot read back is
// refused, the tree as it was. CI runs one case in 211 of the table on each
// mould (every value of every axis among them); scripts/zone_table the
// whole of it.
TEST(TableRelecture, EveryLayoutOfTheTableReadsBackAsHeldOnEachMould) {
  QuietDialogs muets;
  ScopedDialogs installes(muets);
  std::vector<t_cas> cas = partieTable(table(pasTable(211)));
  // And cases the edits' own path laid otherwise than a reopen did: seams
  // 14.5 mm off, a seam more or less.
  if (pasTable(211) != 1) {
    cas.push_back({.refendue = false, .degres = 30, .pivot = 0, .ourletBordure = 0.05f, .ourletGuindant = 0.05f,
                   .ourletChute = 0.1f, .largeur = 0.1f, .niveaux = 2});
    cas.push_back({.refendue = true, .degres = 60, .pivot = 0.5f, .ourletBordure = 0.01f, .ourletGuindant = 0.01f,
                   .ourletChute = 0.05f, .largeur = 0.5f, .niveaux = 2});
    cas.push_back({.refendue = true, .degres = 15, .pivot = 0, .ourletBordure = 0.01f, .ourletGuindant = 0.1f,
                   .ourletChute = 0.01f, .largeur = 0.4f, .niveaux = 3});
  }
  cas = casNommes(cas);
  for (const t_moule m : {t_moule::plan, t_moule::cylindre, t_moule::cone}) {
    SCOPED_TRACE(essai_coutures::nomMoule(m));
    const essai::Fonction F = essai_coutures::fonctionMoule(m);
    const t_comptes n = verifierTable(
        cas,
        [m](t_arbre_zones*& r) {
          auto v = std::make_shared<essai_voile_zones::VoileZones>(m);
          r = &v->racine(kPlanPanneaux);
          return std::shared_ptr<void>(v);
        },
        [&F](double s, double t) { return essai::f3(F(s, t)); });
    std::cout << essai_coutures::nomMoule(m) << ": " << n << '\n';
    EXPECT_EQ(n.deplaces, 0) << n.premier;
    EXPECT_GT(n.relus, 0);
  }
}

// An edit whose zone would not read back is refused when made, the tree as
// it was: a strip along the foot of the plane, cut at x = 1.5, its halves
// laid by scripts to the tree's bound of script seams (300 and 100), the
// strip then cut again at x = 1.6. The cut's own rebuild keeps the left
// half as it was, its script past the bound; read back, the strip would
// lay its scripts differently, or be refused whole. The cut is refused,
// the strip goes back to what its record read before, and the tree reads
// back as held.
TEST(TableRelecture, AnEditThatWouldNotReadBackIsRefusedTheTreeAsItWas) {
  ScriptedDialogs dialogues;
  ScopedDialogs installes(dialogues);
  essai_voile_zones::VoileZones voile(t_moule::plan);
  t_arbre_zones& r = voile.racine(kPlanPanneaux);
  const auto plan = [](t_arbre_zones& z, float x, float y) {
    return z.Getcontour().Projeter_Point3d_Sur_PlanRef({x, y, 0.0f});
  };
  r.Couper_Zone(essai_voile_zones::coutureLe(r, plan(r, 1.0f, 0.1f), {1.0f, 0.0f}, 0.0f), 0.0f);
  t_arbre_zones& bande = r.branche_a()->Getcontour().polygone()[0].y < 0.05f ? *r.branche_a() : *r.branche_b();
  const auto couperBande = [&](float x) {
    bande.Couper_Zone(essai_voile_zones::coutureLe(bande, plan(bande, x, 0.05f), {0.0f, 1.0f}, 0.0f), 0.0f);
  };
  couperBande(1.5f);
  const auto poser = [](t_arbre_zones& z, int p_blocs, float p_largeur) {
    for (int k = 0; k < p_blocs; ++k) {
      auto b = std::make_unique<T_BlocScriptDecoupe>();
      b->f_typeDecoupe = T_TypeDecoupe::TD_VerticalGD;
      b->f_largeurPanneau = p_largeur;
      b->f_recouvrement = 0.0f;
      z.scriptDecoupe().Ajouter(std::move(b));
    }
    z.Script_reconstruire_selon_script(false);
  };
  // The left half from x = 0, the right one from the cut.
  t_arbre_zones& gauche = bande.branche_a()->Getcontour().polygone()[0].x < 1.5f ? *bande.branche_a() : *bande.branche_b();
  t_arbre_zones& droite = &gauche == bande.branche_a() ? *bande.branche_b() : *bande.branche_a();
  poser(gauche, 4, 0.005f);
  poser(droite, 1, 0.015f);
  ASSERT_EQ(gauche.NbCoutures() + droite.NbCoutures(), t_arbre_zones::kNbCouturesScriptsMax);
  const t_tenue tenue = releve(r);
  const std::string avant = essai_flux_arbre::ecrire(r);

  // Said once, by the refusal: the seams asked and what to change, and
  // nothing of the laying undone with it.
  try {
    couperBande(1.6f);
    ADD_FAILURE() << "the cut was made";
  } catch (const ErreurArbreZones& e) {
    const std::string m = e.what();
    EXPECT_EQ(m.rfind("This change is refused: the cutting script of zone \"", 0), 0u) << m;
    for (const char* mot : {" seams and the other zones of the layout hold ", "more than the 400 a layout holds",
                            "wider panels"}) {
      EXPECT_NE(m.find(mot), std::string::npos) << mot << " in " << m;
    }
  }
  EXPECT_TRUE(dialogues.calls().empty()) << dialogues.calls().front().text;
  EXPECT_TRUE(essai_flux_arbre::memesOctets(essai_flux_arbre::ecrire(r), avant));
  EXPECT_EQ(ecart(tenue, releve(r), 1e-4f), "");
  EXPECT_TRUE(r.nonRelisible().empty());
  // The nodes a caller holds are the tree's still.
  EXPECT_EQ(bande.NbCoutures(), 0);
  EXPECT_EQ(gauche.NbCoutures() + droite.NbCoutures(), t_arbre_zones::kNbCouturesScriptsMax);
}

// A hem typed on a laid tree lays nothing: the seams stay where they were
// until the rebuild that follows lays the tree once, as its record reads
// back. Saved before a rebuild, the tree is laid first, and what is written
// reads back as held. The plane cut from the foot's middle to the head, its
// luff half laid by a script of 0.25 m vertical panels.
TEST(TableRelecture, AHemTypedIsLaidByTheRebuildThatFollows) {
  essai_voile_zones::VoileZones voile(t_moule::plan);
  t_arbre_zones& r = voile.racine(kPlanPanneaux);
  const auto plan = [](t_arbre_zones& z, float x, float y) {
    return z.Getcontour().Projeter_Point3d_Sur_PlanRef({x, y, 0.0f});
  };
  r.Couper_Zone(essai_voile_zones::coutureLe(r, plan(r, 1.5f, 0.0f), {0.0f, 1.0f}, 0.0f), 0.0f);
  t_arbre_zones& A = *r.branche_a();
  auto b = std::make_unique<T_BlocScriptDecoupe>();
  b->f_typeDecoupe = T_TypeDecoupe::TD_VerticalGD;
  b->f_largeurPanneau = 0.25f;
  b->f_recouvrement = 0.03f;
  A.scriptDecoupe().Ajouter(std::move(b));
  A.Script_reconstruire_selon_script(false);
  ASSERT_GT(A.NbCoutures(), 2);
  const t_tenue sansOurlet = releve(r);
  const auto relu = [](const std::string& p_octets) {
    essai_voile_zones::VoileZones autre(t_moule::plan);
    t_arbre_zones& lu = autre.racine(kPlanPanneaux);
    essai_flux_arbre::lire(lu, p_octets);
    return releve(lu);
  };

  for (const bool sauve : {false, true}) {
    SCOPED_TRACE(sauve ? "saved before a rebuild" : "rebuilt");
    const t_tenue avant = releve(r);
    r.SetLuffHemming(sauve ? 0.05f : 0.1f);
    r.SetFootHemming(0.02f);
    EXPECT_EQ(ecart(avant, releve(r), 0.0f), "") << "laid when typed";
    std::string octets;
    if (sauve) {
      octets = essai_flux_arbre::ecrire(r);
    } else {
      r.reconstruireZone(t_type_invalidation::INVALIDE_ALL, true, t_mode_reconstruction::MR_ALL, nullptr);
      octets = essai_flux_arbre::ecrire(r);
    }
    const t_tenue tenue = releve(r);
    EXPECT_NE(ecart(sansOurlet, tenue, 1e-4f), "") << "the hems not laid";
    EXPECT_EQ(ecart(tenue, relu(octets), 1e-4f), "");
    // Laid once: a save that follows lays nothing again.
    EXPECT_EQ(ecart(tenue, releve(r), 0.0f), "");
    r.SetLuffHemming(0.0f);
    r.SetFootHemming(0.0f);
    r.reconstruireZone(t_type_invalidation::INVALIDE_ALL, true, t_mode_reconstruction::MR_ALL, nullptr);
    EXPECT_EQ(ecart(sansOurlet, releve(r), 1e-4f), "");
  }
}

}  // namespace kv_zonestablerelecturetest_ns
