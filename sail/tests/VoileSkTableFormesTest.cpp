// The table of changes of a sail's shape with its layouts: the fitting on
// a boat's triangulation (feet 4.0 to 4.6 by luffs 10 to 11), the rebuilds
// after the clew, the luff or the depth moved, and the sail's variables,
// by layouts of about 69 (ordinary), 143 (a cross-cut main), 353 and 399
// seams on the designed sail standing in x-y. Every sail and boat a change
// leaves is saved: each opens as held, or its save is refused with the
// user told why, the files as they were. CI runs the cases marked so;
// scripts/shape_table the whole table.
#include "sail/boat/kv_bateau.h"

#include "platform/files/SafeSave.h"
#include "platform/system/Dialogs.h"
#include "platform/tests/TestSupport.h"
#include "rig/triangulation/kv_cordesTriangu.h"
#include "sail/voile/kv_voileSk.h"
#include "seams/scripts/qb_decoupe.h"
#include "surface/sailfile/kv_streamFlux.h"
#include "surface/tests/SqueletteEssai.h"
#include "zones/tests/TableRelectureEssai.h"
#include "zones/tests/VoileZonesEssai.h"
#include "zones/tree/kv_parcoursArbre.h"
#include "zones/tree/kv_zones.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace voilesktableformestest_ns {

namespace fs = std::filesystem;
using essai_table_relecture::ecart;
using essai_table_relecture::releve;
using essai_table_relecture::t_tenue;

// Tack, head, clew, peak.
const t_triangle kDebout{{0, 0, 0}, {0, 10, 0}, {4, 0, 0}, {0.2f, 10, 0}};
const char* const kVersionBateau = "06062012";
// The panel width's variable of every block.
const char* const kLargeur = "W";

std::unique_ptr<t_VoileSk> voileSur(const t_triangle& p_T, float p_creux) {
  essai_squelette::t_params pied = essai_squelette::kP;
  pied.va = p_creux;
  auto v = t_VoileSk::createMoule(
      essai_squelette::squelette(p_T, pied, essai_squelette::kPlat, nullptr, {0, 0, 1}), nullptr);
  v->InitPlans();
  v->set_identificateur("MAIN");
  return v;
}

t_arbre_zones& racine(t_VoileSk& v) { return racineArbreZones(*v.planCoupe()->plan()); }

enum class t_genre { ordinaire, crossCut, dense353, dense399 };

struct t_disposition {
  const char* nom;
  t_genre genre;
};
const t_disposition kDispositions[] = {{"69 seams, ordinary", t_genre::ordinaire},
                                       {"143 seams, cross-cut", t_genre::crossCut},
                                       {"353 seams, two halves", t_genre::dense353},
                                       {"399 seams, two halves", t_genre::dense399}};

// Blocks of p_genre's kind and p_largeur, their width bound to kLargeur
// (a block lays 100 seams at most), laid on z.
void poser(t_arbre_zones& z, T_TypeDecoupe p_type, float p_largeur, int p_blocs) {
  for (int k = 0; k < p_blocs; ++k) {
    auto b = std::make_unique<T_BlocScriptDecoupe>();
    b->f_typeDecoupe = p_type;
    b->f_largeurPanneau = p_largeur;
    b->f_VariableLargeurPanneau = kLargeur;
    b->f_recouvrement = 0.0f;
    b->f_indiceDirectionCrossCut = 0;
    z.scriptDecoupe().Ajouter(std::move(b));
  }
  z.Script_reconstruire_selon_script(false);
}

// The panel width the layout was laid with.
float largeur(t_genre p_genre) {
  switch (p_genre) {
    case t_genre::ordinaire: return 0.145f;
    case t_genre::crossCut: return 0.0754f;
    case t_genre::dense353: return 0.01162f;
    case t_genre::dense399: return 0.0103f;
  }
  return 0;
}

// The dense layouts lie on the strip along the foot (0.3 high, so that
// each panel is quickly developed), cut at x = 2, both halves laid with
// narrow vertical panels: the foot's length decides their count.
void disposer(t_VoileSk& v, t_genre p_genre) {
  t_arbre_zones& r = racine(v);
  const float w = largeur(p_genre);
  if (p_genre == t_genre::ordinaire) return poser(r, T_TypeDecoupe::TD_HorizontalBH, w, 1);
  if (p_genre == t_genre::crossCut) return poser(r, T_TypeDecoupe::TD_CrossCut, w, 2);
  t_arbre_zones& bande = essai_voile_zones::bandeAuPiedCoupee(r);
  for (t_arbre_zones* z : {bande.branche_a(), bande.branche_b()}) poser(*z, T_TypeDecoupe::TD_VerticalGD, w, 3);
}

int couturesScripts(t_arbre_zones& r) {
  int n = 0;
  parcourirArbre(r, [&](t_arbre_zones& z) { n += static_cast<int>(z.NbCouturesScript()); });
  return n;
}

// A chord triangulation of its own for the sail: tack at the origin, clew
// on the negative x axis; the leech 0.07 longer than the luff.
std::unique_ptr<t_tri_Cordes> native(float p_pied, float p_guindant) {
  auto r = std::make_unique<t_ptri_cordes>();
  r->nom = "NATIVE";
  r->f_Gu = p_guindant;
  r->f_Ch = p_guindant + 0.07f;
  r->f_Bo = p_pied;
  return std::make_unique<t_tri_Cordes>(std::move(r));
}

// What changes the shape.
enum class t_changement { ajustement, ecoute, guindant, creux, variables };

struct t_cas {
  t_changement changement;
  float pied = 4.0f, guindant = 10.0f;  // the fitting's triangulation
  bool ci = false;
  std::string nom() const {
    std::ostringstream o;
    switch (changement) {
      case t_changement::ajustement: o << "fitting on foot " << pied << ", luff " << guindant; break;
      case t_changement::ecoute: o << "rebuild, clew 15 % out"; break;
      case t_changement::guindant: o << "rebuild, luff to 11"; break;
      case t_changement::creux: o << "rebuild, foot 30 % deep"; break;
      case t_changement::variables: o << "variables, panels 5 % narrower"; break;
    }
    return o.str();
  }
};

std::string fichierDe(const t_VoileSk& v) {
  t_fluxKVMemoire flux;
  v.Ecrire_StreamVoile(flux, "");
  return flux.octets();
}

// The sail takes the shape definition of a sail on p_T at p_creux, its
// plans rebuilt on it.
void nouvelleForme(t_VoileSk& v, const t_triangle& p_T, float p_creux) {
  auto forme = voileSur(p_T, p_creux);
  t_fluxKVMemoire flux(fichierDe(*forme));
  ASSERT_TRUE(v.Charger_Voile(flux, {OCV_Skeleton}, false, true, true, false).ok);
  v.invaliderVSk(true, false);
}

void changer(t_bateau& b, t_VoileSk& v, const t_cas& c, t_genre p_genre) {
  t_triangle T = kDebout;
  switch (c.changement) {
    case t_changement::ajustement: return b.AjusterVoileSurTriangu(0, true, true);
    case t_changement::ecoute:
      T.ecoute = {4.6f, 0, 0};
      return nouvelleForme(v, T, 0.1f);
    case t_changement::guindant:
      T.drisse = {0, 11, 0};
      T.corne = {0.2f, 11, 0};
      return nouvelleForme(v, T, 0.1f);
    case t_changement::creux: return nouvelleForme(v, T, 0.3f);
    case t_changement::variables:
      t_liste_reels valeurs;
      valeurs.Ajouter(largeur(p_genre) * 0.95f);
      return v.UpdateVariables({kLargeur}, valeurs, {""});
  }
}

// The boat's file, written as the program saves a file.
void sauverBateau(t_bateau& b, const fs::path& p_fichier) {
  std::ostringstream o(std::ios::binary);
  b.WriteToStream(o, t_chaine8::depuis(kVersionBateau), "");
  saveFileSafely(p_fichier, o.str());
}

struct t_comptes {
  int cas = 0, relus = 0, refuses = 0, fautes = 0;
};

// One case: the layout laid, the sail in a boat, both saved; the shape
// changed; both saved again. Empty when each opens as held, or both saves
// were refused with the user told and the files untouched; else what went
// wrong. p_refuse: whether the saves were refused.
std::string essayer(t_genre p_genre, const t_cas& c, bool& p_refuse) {
  ScriptedDialogs dialogues;
  ScopedDialogs installes(dialogues);
  auto possedee = voileSur(kDebout, 0.1f);
  t_VoileSk* v = possedee.get();
  disposer(*v, p_genre);
  if (!racine(*v).nonRelisible().empty()) return "the layout as laid does not read back";
  t_bateau b;
  b.AjouterVoile(std::make_unique<t_elt_listeVoiles>(std::move(possedee), native(c.pied, c.guindant), -1, "model"));

  const testsupport::TempFolder temp;
  const fs::path fichier = temp.path() / "main.sail";
  const fs::path fichierBateau = temp.path() / "boat.bin";
  v->Ecrire_Voile(fichier.string());
  sauverBateau(b, fichierBateau);
  const std::string avant = testsupport::readAll(fichier);
  const std::string avantBateau = testsupport::readAll(fichierBateau);
  const std::size_t messagesAvant = dialogues.calls().size();

  changer(b, *v, c, p_genre);

  bool voileRefusee = false, bateauRefuse = false;
  try {
    v->Ecrire_Voile(fichier.string());
  } catch (const std::exception&) {
    voileRefusee = true;
  }
  try {
    sauverBateau(b, fichierBateau);
  } catch (const std::exception&) {
    bateauRefuse = true;
  }
  p_refuse = voileRefusee;
  std::string dit;
  for (std::size_t i = messagesAvant; i < dialogues.calls().size(); ++i) dit += dialogues.calls()[i].text + "\n";
  std::string faute;
  if (dit.find("file loading") != std::string::npos) faute = "no file was loaded, yet: " + dit;
  const bool ajustement = c.changement == t_changement::ajustement;
  if (voileRefusee && ajustement && dit.find("could not be laid again") == std::string::npos) {
    faute = "the fitting does not say its layout could not be laid again: " + dit;
  }
  const auto fichiers = [&]() -> std::string {
    if (voileRefusee != bateauRefuse) {
      return voileRefusee ? "the sail's save was refused, the boat's was not" : "the boat's save was refused alone";
    }
    if (voileRefusee) {
      if (dit.empty()) return "the saves were refused without a word";
      if (testsupport::readAll(fichier) != avant) return "the refused save changed the sail's file";
      if (testsupport::readAll(fichierBateau) != avantBateau) return "the refused save changed the boat's file";
      if (std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator{}) != 2) {
        return "a refused save left a file behind";
      }
      return {};
    }
    // Saved: each opens as held. (What a refused tree holds is not measured:
    // its seams laid on the old shape take long to develop on the new.)
    const t_tenue tenue = releve(racine(*v));
    t_fluxKVMemoire lu(testsupport::readAll(fichier));
    t_VoileSk relue;
    const t_resultatChargementVoile r = relue.Charger_Voile(lu, {OCV_ALL}, false, true, true, false);
    if (!r) return "the sail saved does not open: " + r.description;
    if (std::string ou = ecart(tenue, releve(racine(relue)), 1e-4f); !ou.empty()) return "the sail reopened: " + ou;
    t_bateau bateauLu;
    std::ifstream in(fichierBateau, std::ios::binary);
    const t_resultatLecture rb = bateauLu.LoadBoatFromStream(in, t_chaine8::depuis(kVersionBateau), nullptr, "");
    if (!rb.ok) return "the boat saved does not open: " + rb.description;
    if (bateauLu.liste_voiles().Count() != 1 || bateauLu.liste_voiles().GetVoile(0) == nullptr) {
      return "the boat reopened without its sail";
    }
    if (std::string ou = ecart(tenue, releve(racine(*bateauLu.liste_voiles().GetVoile(0))), 1e-4f); !ou.empty()) {
      return "the boat's sail reopened: " + ou;
    }
    return {};
  };
  const std::string ouvre = fichiers();
  if (!ouvre.empty()) faute += (faute.empty() ? "" : "; ") + ouvre;
  return faute;
}

std::vector<t_cas> table() {
  std::vector<t_cas> t;
  for (const float pied : {4.0f, 4.2f, 4.4f, 4.6f}) {
    for (const float guindant : {10.0f, 10.5f, 11.0f}) {
      t.push_back({t_changement::ajustement, pied, guindant, pied == 4.2f && guindant == 10.0f});
    }
  }
  for (const t_changement c : {t_changement::ecoute, t_changement::guindant, t_changement::creux,
                               t_changement::variables}) {
    t.push_back({c, 4.0f, 10.0f, false});
  }
  return t;
}

// CI takes the fitting of the finding (foot 4.2, luff 10) on the ordinary
// layout and on the 399 seams (the rebuilds at the bound are
// VoileTableRelecture's); scripts/shape_table
// the whole table (SAIL_TABLE_PAS=1; SAIL_TABLE_CAS: the cases whose name
// holds it).
TEST(VoileTableFormes, EverySailAndBoatSavedAfterAChangeOfShapeOpensAsHeldOrTheSaveIsRefused) {
  const bool entiere = essai_table_relecture::pasTable(0) > 0;
  struct t_ligne {
    const t_disposition* d;
    t_cas c;
  };
  std::vector<t_ligne> lignes;
  for (const t_disposition& d : kDispositions) {
    for (const t_cas& c : table()) {
      const bool ci = c.ci && (d.genre == t_genre::ordinaire || d.genre == t_genre::dense399);
      if (entiere || ci) lignes.push_back({&d, c});
    }
  }
  if (entiere) {
    std::vector<t_ligne> pris;
    const int pas = essai_table_relecture::pasTable(1);
    for (std::size_t i = 0; i < lignes.size(); i += static_cast<std::size_t>(pas)) pris.push_back(lignes[i]);
    lignes = essai_table_relecture::partieTable(pris);
  }
  // SAIL_TABLE_CAS: the cases whose name holds it, run again alone.
  if (const char* cas = std::getenv("SAIL_TABLE_CAS")) {
    std::erase_if(lignes, [cas](const t_ligne& l) {
      return (std::string(l.d->nom) + ", " + l.c.nom()).find(cas) == std::string::npos;
    });
  }
  std::map<std::string, t_comptes> comptes;
  for (const t_ligne& l : lignes) {
    SCOPED_TRACE(std::string(l.d->nom) + ", " + l.c.nom());
    t_comptes& n = comptes[l.d->nom];
    ++n.cas;
    bool refuse = false;
    const std::string faute = essayer(l.d->genre, l.c, refuse);
    if (!faute.empty()) {
      ++n.fautes;
      ADD_FAILURE() << faute;
    } else {
      ++(refuse ? n.refuses : n.relus);
    }
  }
  for (const auto& [nom, n] : comptes) {
    std::cout << "shapes, " << nom << ": " << n.cas << " cases: " << n.relus << " reopened as held, " << n.refuses
              << " refused with the files untouched, " << n.fautes << " wrong\n";
  }
}

// The layouts hold the seams they are named after.
TEST(VoileTableFormes, TheLayoutsHoldTheirSeams) {
  if (essai_table_relecture::pasTable(0) == 0) GTEST_SKIP() << "with the whole table (scripts/shape_table)";
  QuietDialogs muets;
  ScopedDialogs installes(muets);
  const int attendus[] = {69, 143, 353, 399};
  int k = 0;
  for (const t_disposition& d : kDispositions) {
    SCOPED_TRACE(d.nom);
    auto v = voileSur(kDebout, 0.1f);
    disposer(*v, d.genre);
    EXPECT_EQ(couturesScripts(racine(*v)), attendus[k++]);
  }
}

}  // namespace voilesktableformestest_ns
