// The table of layouts of the zone tests on the designed sail standing as
// real sails stand (in x-y, its depth along z), saved and reopened as a
// sail file.
#include "sail/voile/kv_voileSk.h"

#include "platform/system/Dialogs.h"
#include "platform/tests/TestSupport.h"
#include "seams/scripts/qb_decoupe.h"
#include "zones/tests/VoileZonesEssai.h"
#include "surface/sailfile/kv_streamFlux.h"
#include "surface/tests/SqueletteEssai.h"
#include "zones/tests/TableRelectureEssai.h"
#include "zones/tree/kv_zones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <regex>
#include <span>
#include <string>

namespace voilesktablerelecturetest_ns {

using namespace essai_table_relecture;

// Tack, head, clew, peak.
const t_triangle kDebout{{0, 0, 0}, {0, 10, 0}, {4, 0, 0}, {0.2f, 10, 0}};

// The designed sail standing: its foot's depth p_creux of its chord, out
// of its plane.
std::unique_ptr<t_VoileSk> voileDebout(float p_creux) {
  essai_squelette::t_params pied = essai_squelette::kP;
  pied.va = p_creux;
  auto v = t_VoileSk::createMoule(
      essai_squelette::squelette(kDebout, pied, essai_squelette::kPlat, nullptr, {0, 0, 1}), nullptr);
  v->InitPlans();
  return v;
}

t_arbre_zones& racine(t_VoileSk& v) { return racineArbreZones(*v.planCoupe()->plan()); }

// Where a loft points on the sail: between its corners, in its plane.
t_vect3 position(double s, double t) {
  const t_triangle& T = kDebout;
  const auto mix = [](const t_vect3& a, const t_vect3& b, double u) {
    return somme3d(a, multScalaire3d(difference3d(a, b), static_cast<float>(u)));
  };
  return mix(mix(T.amure, T.ecoute, t), mix(T.drisse, T.corne, t), s);
}

std::string fichierDe(const t_VoileSk& v) {
  t_fluxKVMemoire flux;
  v.Ecrire_StreamVoile(flux, "");
  return flux.octets();
}

// A layout on the designed sail at a shallow, a middle and a deep foot
// reads back as it was laid from the sail file, three times over: the same
// zones, seams and panels, every point within 0.1 mm. CI runs one case in
// 421 of the table at each depth; scripts/zone_table the whole of it.
TEST(VoileTableRelecture, EveryLayoutOfTheTableReopensAsHeldOnTheStandingSail) {
  QuietDialogs muets;
  ScopedDialogs installes(muets);
  const std::vector<t_cas> table = partieTable(essai_table_relecture::table(pasTable(421)));
  for (const float creux : {0.1f, 0.28f, 0.46f}) {
    SCOPED_TRACE(creux);
    t_comptes n;
    for (const t_cas& c : table) {
      SCOPED_TRACE(c.nom());
      ++n.cas;
      auto v = voileDebout(creux);
      const t_construction fait = construire(racine(*v), position, c);
      compter(n, fait);
      const t_tenue tenue = releve(racine(*v));
      std::string octets = fichierDe(*v);
      std::string ou;
      for (int trajet = 1; trajet <= 3 && ou.empty(); ++trajet) {
        t_fluxKVMemoire lu(octets);
        t_VoileSk relue;
        const t_resultatChargementVoile r = relue.Charger_Voile(lu, {OCV_ALL}, false, true, true, false);
        ASSERT_TRUE(r.ok) << r.description;
        ou = ecart(tenue, releve(racine(relue)), 1e-4f);
        if (!ou.empty()) ou = "trip " + std::to_string(trajet) + ", " + ou;
        octets = fichierDe(relue);
      }
      if (!ou.empty()) {
        ++n.deplaces;
        ADD_FAILURE() << ou;
      } else if (!fait.refus) {
        ++n.relus;
      }
    }
    std::cout << "designed sail, foot " << creux * 100 << " % deep: " << n << '\n';
    EXPECT_GT(n.relus, 0);
  }
}

// The standing sail's strip along the foot cut at x = 2 and both halves
// laid with narrow panels: some 350 to 400 script seams. Its foot lengthened and the
// plans rebuilt, one half is laid again wider and the other's script is
// refused at the tree's bound of script seams: what the tree holds would
// not read back. The rebuild says so, once, and a save of the sail is refused
// with that reason, the file on disk as it was, instead of writing a file
// whose reader refuses it whole (a boat's list showed "Problem during file
// loading" and every plan was lost).
TEST(VoileTableRelecture, ALayoutARebuildTookPastTheBoundIsNotSaved) {
  namespace fs = std::filesystem;
  struct t_casBorne {
    float largeur, ecoute;
  } cas[] = {{0.01143f, 4.6f}, {0.0105f, 4.4f}};
  // The second with the whole table only (scripts/zone_table).
  const int n = pasTable(2) == 1 ? 2 : 1;
  for (const t_casBorne& c : std::span(cas, n)) {
    SCOPED_TRACE(c.ecoute);
    ScriptedDialogs dialogues;
    ScopedDialogs installes(dialogues);
    auto v = voileDebout(0.1f);
    t_arbre_zones& r = racine(*v);
    t_arbre_zones& bande = essai_voile_zones::bandeAuPiedCoupee(r);
    // A block places 100 seams at most: three blocks a half.
    for (t_arbre_zones* z : {bande.branche_a(), bande.branche_b()}) {
      for (int k = 0; k < 3; ++k) {
        auto b = std::make_unique<T_BlocScriptDecoupe>();
        b->f_typeDecoupe = T_TypeDecoupe::TD_VerticalGD;
        b->f_largeurPanneau = c.largeur;
        b->f_recouvrement = 0.0f;
        z->scriptDecoupe().Ajouter(std::move(b));
      }
      z->Script_reconstruire_selon_script(false);
    }
    const int avant = bande.branche_a()->NbCoutures() + bande.branche_b()->NbCoutures();
    ASSERT_GT(avant, 340);
    ASSERT_LE(avant, t_arbre_zones::kNbCouturesScriptsMax);
    ASSERT_TRUE(r.nonRelisible().empty());

    const testsupport::TempFolder temp;
    const fs::path& dossier = temp.path();
    const fs::path fichier = dossier / "sail.sail";
    v->Ecrire_Voile(fichier.string());
    const std::string ecrit = testsupport::readAll(fichier);

    // The foot lengthened: the clew moved out, the plans rebuilt.
    t_triangle T = kDebout;
    T.ecoute = {c.ecoute, 0, 0};
    const auto forme = t_VoileSk::createMoule(
        essai_squelette::squelette(T, essai_squelette::kP, essai_squelette::kPlat, nullptr, {0, 0, 1}), nullptr);
    forme->InitPlans();
    t_fluxKVMemoire fluxForme(fichierDe(*forme));
    ASSERT_TRUE(v->Charger_Voile(fluxForme, {OCV_Skeleton}, false, true, true, false).ok);
    const std::size_t dits = dialogues.calls().size();
    v->invaliderVSk(true, false);

    // The rebuild says so once: the seams asked of the 400, and what to
    // change. The save is refused with the same.
    ASSERT_FALSE(r.nonRelisible().empty());
    ASSERT_EQ(dialogues.calls().size(), dits + 1);
    const std::string& dit = dialogues.calls().back().text;
    std::smatch nombres;
    ASSERT_TRUE(std::regex_search(dit, nombres,
                                  std::regex("asks for ([0-9]+) seams and the other zones of the layout hold "
                                             "([0-9]+): ([0-9]+) in all, more than the 400 a layout holds")))
        << dit;
    EXPECT_EQ(std::stoi(nombres[1]) + std::stoi(nombres[2]), std::stoi(nombres[3]));
    EXPECT_GT(std::stoi(nombres[3]), t_arbre_zones::kNbCouturesScriptsMax);
    for (const std::string& texte : {dit, r.nonRelisible()}) {
      EXPECT_NE(texte.find("wider panels, or fewer panels, or put the mould back"), std::string::npos) << texte;
      EXPECT_EQ(texte.find("unreadable"), std::string::npos) << texte;
    }
    try {
      v->Ecrire_Voile(fichier.string());
      ADD_FAILURE() << "a layout that would not read back was saved";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(nombres[0].str()), std::string::npos) << e.what();
    }
    EXPECT_EQ(testsupport::readAll(fichier), ecrit);
    EXPECT_EQ(std::distance(fs::directory_iterator(dossier), fs::directory_iterator{}), 1);
  }
}

}  // namespace voilesktablerelecturetest_ns

namespace voilesktablerelecturetest_ns {

// Layouts whose blocks stop at a panel that cannot get their width, on the
// standing sail: 8 cm radials from the tack, the clew and the head in three
// zones under 50 mm hems (a spinnaker's radials in small), and 10 cm
// vertical panels under a 75 mm luff hem, where every try is too wide.
// Each rebuild and each reopen of the sail tells it once: one message,
// each zone's refusal in it once, with its numbers and what to change.
TEST(VoileTableRelecture, APanelThatCannotGetItsWidthIsToldOnceARebuildOrAReopen) {
  struct t_casLargeur {
    const char* nom;
    float ourlet;
    std::vector<std::pair<T_TypeDecoupe, float>> zones;  // kind and panel width of each zone's block
    std::string dit;  // told of each zone, once: "Panel 2 of zone "<its name>" ..."
  };
  const t_casLargeur cas[] = {
      {"radials",
       0.05f,
       {{T_TypeDecoupe::TD_RadialBG, 0.08f}, {T_TypeDecoupe::TD_RadialBD, 0.08f}, {T_TypeDecoupe::TD_RadialHG, 0.08f}},
       " cannot get its block's width: a 50 mm "},
      {"vertical", 0.075f, {{T_TypeDecoupe::TD_VerticalGD, 0.10f}},
       " cannot get its block's width: a 75 mm luff hem and a 30 mm seam overlap do not fit in a 100 mm panel, which "
       "is 100."},
  };
  for (const t_casLargeur& c : cas) {
    SCOPED_TRACE(c.nom);
    ScriptedDialogs dialogues;
    ScopedDialogs installes(dialogues);
    auto v = voileDebout(0.1f);
    t_arbre_zones& r = racine(*v);
    r.SetLuffHemming(c.ourlet);
    r.SetLeechHemming(c.ourlet);
    r.SetFootHemming(c.ourlet);
    r.SetHeadHemming(c.ourlet);
    std::vector<t_arbre_zones*> zones{&r};
    if (c.zones.size() == 3) {
      // Cut at half height, the lower part at x = 2.
      using essai_voile_zones::coupeSelon;
      // The zone's outline's centre.
      const auto centre = [](t_arbre_zones* z) { return z->Getcontour().polygone().BaryPoints(); };
      const auto ordre = [&](t_arbre_zones& z, bool p_enY) {
        const bool a = p_enY ? centre(z.branche_a()).y < centre(z.branche_b()).y
                             : centre(z.branche_a()).x < centre(z.branche_b()).x;
        return a ? std::pair{z.branche_a(), z.branche_b()} : std::pair{z.branche_b(), z.branche_a()};
      };
      r.Couper_Zone(coupeSelon(r, {2, 5, 0}, {1, 0, 0}), 0.0f);
      const auto [bas, haut] = ordre(r, true);
      bas->Couper_Zone(coupeSelon(*bas, {2, 2, 0}, {0, 1, 0}), 0.0f);
      const auto [amure, ecoute] = ordre(*bas, false);
      zones = {amure, ecoute, haut};
    }
    for (std::size_t k = 0; k < zones.size(); ++k) {
      auto b = std::make_unique<T_BlocScriptDecoupe>();
      b->f_typeDecoupe = c.zones[k].first;
      b->f_largeurPanneau = c.zones[k].second;
      b->f_recouvrement = 0.03f;
      zones[k]->scriptDecoupe().Ajouter(std::move(b));
      zones[k]->Script_reconstruire_selon_script(false);
      EXPECT_EQ(zones[k]->NbCoutures(), 1) << zones[k]->identificateur();
    }
    const auto uneFois = [&](const char* p_action, const std::function<void()>& p_faire) {
      SCOPED_TRACE(p_action);
      const std::size_t avant = dialogues.calls().size();
      p_faire();
      ASSERT_EQ(dialogues.calls().size(), avant + 1);
      const std::string& m = dialogues.calls().back().text;
      for (const t_arbre_zones* z : zones) {
        const std::string dit = "Panel 2 of zone \"" + z->identificateur() + "\"" + c.dit;
        const std::size_t ou = m.find(dit);
        EXPECT_NE(ou, std::string::npos) << dit << "\nin\n" << m;
        EXPECT_EQ(m.find(dit, ou + 1), std::string::npos) << "twice: " << dit << "\nin\n" << m;
        EXPECT_NE(m.find("The block stops there, after 1 seam: give the ", ou), std::string::npos) << m;
      }
      // Nothing else: a blank line between two.
      EXPECT_EQ(std::count(m.begin(), m.end(), '\n'), 2 * static_cast<std::ptrdiff_t>(zones.size() - 1)) << m;
    };
    uneFois("rebuilt", [&] { v->invaliderVSk(true, false); });
    t_VoileSk relue;
    uneFois("reopened", [&] {
      t_fluxKVMemoire lu(fichierDe(*v));
      ASSERT_TRUE(relue.Charger_Voile(lu, {OCV_ALL}, false, true, true, false).ok);
    });
  }
}

}  // namespace voilesktablerelecturetest_ns
