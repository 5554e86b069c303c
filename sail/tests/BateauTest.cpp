/*
 * Checks how a boat keeps its sails, its rig and the links between them through editing, saving,
 * reading and copying. A test builds a boat from rig text, changes it, writes it to bytes and
 * reads those into a second boat, then compares the two rigs or the two byte strings. Other tests
 * give damaged, cut or oversized input and expect a refusal that leaves the boat and the stream as
 * they were. The helpers voir() and attendreLeMeme() turn a rig into a flat list and compare two
 * of them; octetsBateau() gives the bytes that show a rig unchanged.
 */
#include "sail/boat/kv_bateau.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "rig/reader/kv_compilDES.h"
#include "rig/triangulation/kv_cordesTriangu.h"
#include "sail/voile/kv_voileSk.h"
#include "scene/objects/kv_objetsBase.h"
#include "scene/objects/kv_triangu.h"
#include "surface/shape/kv_skeleton.h"
#include "surface/tests/SqueletteEssai.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <streambuf>
#include <typeinfo>

namespace Unit_BateauTest {

namespace fs = std::filesystem;

const t_triangle kTriangle{{0, 0, 0}, {0, 0, 10}, {4, 0, 0}, {0.2f, 0, 10}};

// The chord stands before the genoa in the text, the reverse of their order in liste_triangu().
// The genoa lies in a group, so that removing the group can be tested as well as removing a
// triangulation.
const std::vector<std::string> kRig{
    "[GEOCHORD", "nom=chord", "description=(10,9.5,3.4)", "]",
    "{",         "nom=groupe", "[GEOGENOA", "nom=genoa", "]", "}",
};

std::unique_ptr<t_VoileSk> voile(const std::string& p_ident) {
  auto v = t_VoileSk::createMoule(
      essai_squelette::squelette(kTriangle, essai_squelette::kP, essai_squelette::kPlat), nullptr);
  v->InitPlans();
  v->set_identificateur(p_ident);
  v->setFilename("/projets/boat/" + p_ident + ".sl");
  return v;
}

std::unique_ptr<t_tri_Cordes> triNative(const std::string& p_ident) {
  auto t = std::make_unique<t_tri_Cordes>(std::make_unique<t_ptri_cordes>());
  // The name is held twice, by the element and by its record, and both are set so that they agree.
  t->set_identificateur(p_ident);
  t->record().nom = p_ident;
  return t;
}

// The fixed point 2 and the orientation point 3 differ from each other, from the default mode of 1
// and from zero, so a field lost or swapped in a save shows.
std::unique_ptr<t_elt_listeVoiles> entree(const std::string& p_ident, int p_indice, int p_mode = 1) {
  return std::make_unique<t_elt_listeVoiles>(voile(p_ident), triNative("NAT_" + p_ident), p_indice, "model " + p_ident,
                                             p_mode, 2, 3);
}

// Besides being read back, these bytes serve as a fingerprint: equal bytes before and after a
// refused edit mean that the boat was left as it was.
std::string octetsBateau(t_bateau& p_bateau, const std::string& p_version = "06062012") {
  std::ostringstream o;
  p_bateau.WriteToStream(o, t_chaine8::depuis(p_version), "");
  return o.str();
}

// A read-only stream over bytes owned elsewhere, so cutting a long stream at
// every byte copies nothing.
class VueOctets : public std::streambuf {
 public:
  // The bytes must outlive the stream. The cast is there because setg takes plain char pointers;
  // no write area is set, so nothing is written through them.
  VueOctets(const char* p_debut, std::size_t p_n) {
    char* d = const_cast<char*>(p_debut);
    setg(d, d, d + p_n);
  }

 protected:
  // A stream's tellg and seekg go through these two overrides, and the base class answers them
  // with failure. For example, with 100 bytes of which 40 are read, an offset of -10 from the
  // current place gives 30.
  pos_type seekoff(off_type p_off, std::ios_base::seekdir p_dir, std::ios_base::openmode) override {
    const off_type base = p_dir == std::ios_base::beg ? 0 : p_dir == std::ios_base::cur ? gptr() - eback() : egptr() - eback();
    return seekpos(pos_type(base + p_off), std::ios_base::in);
  }
  pos_type seekpos(pos_type p_pos, std::ios_base::openmode) override {
    // The position just after the last byte is allowed; beyond it, or before the first, the answer
    // is the -1 that iostreams use for failure.
    if (p_pos < 0 || p_pos > egptr() - eback()) return pos_type(off_type(-1));
    // Begin and end stay put and just the read position moves.
    setg(eback(), eback() + p_pos, egptr());
    return p_pos;
  }
};

// Versions are dates written day, month, year. The cases stand on both sides of two gates: the
// attachment fields are written from 03032008 and the drawing flag from 30072009.
TEST(t_elt_listeVoiles, RecordRoundTripsAtEachGate) {
  struct Cas {
    const char* version;
    bool attachements;
    bool drapeau;
  };
  for (const Cas& c : {Cas{"06062012", true, true}, Cas{"02032008", false, false}, Cas{"03032008", true, false},
                       Cas{"29072009", true, false}, Cas{"30072009", true, true}}) {
    SCOPED_TRACE(c.version);
    auto e = entree("GENOA", 1);
    // False is the telling value: a record without the flag reads back as drawn, so a true would
    // look the same written or not.
    e->VoileSk()->set_aDessiner(false);
    std::ostringstream o;
    e->WriteToStream(o, t_chaine8::depuis(c.version));
    std::istringstream in(o.str());
    auto lu = t_elt_listeVoiles::LoadELVFromStream(in, t_chaine8::depuis(c.version), nullptr, nullptr);
    // The reader must stop exactly at the end of the record, for in a boat other data follow it.
    EXPECT_EQ(in.tellg(), static_cast<std::streamoff>(o.str().size()));
    ASSERT_NE(lu->VoileSk(), nullptr);
    EXPECT_EQ(lu->VoileSk()->identificateur(), "GENOA");
    EXPECT_EQ(lu->VoileSk()->filename(), "/projets/boat/GENOA.sl");
    EXPECT_EQ(lu->VoileSk()->aDessiner(), !c.drapeau);
    // Below the gate the three fields read as 0, not as the 1, 2 and 3 the entry held.
    EXPECT_EQ(lu->AttachmentsMode, c.attachements ? 1 : 0);
    EXPECT_EQ(lu->AttachmentsFixedPoint, c.attachements ? 2 : 0);
    EXPECT_EQ(lu->AttachmentsOrientationPoint, c.attachements ? 3 : 0);
    ASSERT_NE(lu->TriNative(), nullptr);
    EXPECT_EQ(lu->TriNative()->identificateur(), "NAT_GENOA");
    EXPECT_FLOAT_EQ(lu->TriNative()->record().f_Gu, e->TriNative()->record().f_Gu);
    EXPECT_EQ(lu->indiceTriBateau, 1);
    EXPECT_EQ(lu->NomModele, "model GENOA");
  }
}

// The record of an entry holding p_fichier as its sail file: the file lies
// after two text fields and its size.
std::string enregistrementAvec(const t_elt_listeVoiles& p_entree, const std::string& p_fichier) {
  std::ostringstream o;
  p_entree.WriteToStream(o, t_chaine8::depuis("06062012"));
  std::string octets = o.str();
  // The size takes the eight bytes from 512, so the sail file begins at 520.
  constexpr std::size_t kTaille = 512;
  constexpr std::size_t kFichier = kTaille + 8;
  std::uint64_t avant = 0;
  // Counts down from 7 to 0 since the low byte comes first: bytes 2C 01 and six zeros give 0x012C,
  // or 300.
  for (std::size_t k = 8; k-- > 0;) avant = (avant << 8) | static_cast<unsigned char>(octets[kTaille + k]);
  std::string taille;
  // The new size goes back the same way, low byte first, so 300 becomes 2C 01 and six zeros.
  for (std::size_t k = 0; k < 8; ++k) taille.push_back(static_cast<char>((p_fichier.size() >> (8 * k)) & 0xFFu));
  // The tail starts after the old file, whose size was read above; taking p_fichier's size there
  // would cut the fields that follow in the wrong place.
  return octets.substr(0, kTaille) + taille + p_fichier + octets.substr(kFichier + avant);
}

// A file that cannot be opened gives an empty string and no error, so the caller has to test for
// it.
std::string lireFichier(const fs::path& p_fichier) {
  std::ifstream in(p_fichier, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A sail file that does not load tells why, after the list's message; the
// entry keeps no sail and the rest of its record is read on. A file newer
// than the program has been told by the container: the list's message
// comes alone.
TEST(t_elt_listeVoiles, SailThatDoesNotLoadTellsWhyAndTheRecordIsReadOn) {
  auto e = entree("MAIN", 0);
  std::string fichier;
  {
    t_fluxKVMemoire flux;
    e->VoileSk()->Ecrire_StreamVoile(flux, "");
    fichier = flux.octets();
  }
  std::string plusRecent = fichier;
  // The version fills the first eight bytes of a sail file; the rest stays valid, so that only the
  // date can be the cause of the refusal.
  plusRecent.replace(0, 8, "01012030");
  // A layout a rebuild took past the scripts' bound, saved: its panel plan
  // is refused at the bound.
  const std::string auBorne = lireFichier(fs::path(__FILE__).parent_path() /
                                          "../../fuzz/reproducers/sail_file/"
                                          "layout_353_seams_foot_lengthened_15pc_saved_then_refused_whole");
  ASSERT_FALSE(auBorne.empty());
  struct Cas {
    std::string nom;
    std::string fichier;
    std::vector<std::string> messages;  // each a start of the dialog's text
  };
  const std::string illisible = std::string(kMessageVoileIllisible) + "\n";
  const Cas cas[] = {
      {"version damaged", std::string(8, '\x5A') + fichier.substr(8),
       {illisible + "Sail file refused: its version \"ZZZZZZZZ\" is not a date"}},
      {"cut short", fichier.substr(0, fichier.size() / 2), {illisible + "Sail file refused at byte "}},
      {"layout past the bound", auBorne,
       {illisible + "Sail file refused at byte 4957, its panel plan (block 1): the cutting script of zone \"A_B\" "
                    "asks for 213 seams and the zones before it hold 194: at least 407 in all, more than the 400 a "
                    "layout holds"}},
      {"newer", plusRecent,
       {"This version of the program is too old to read this file. [Program:06062012 / File:01012030]",
        kMessageVoileIllisible}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    ScriptedDialogs dialogues;
    ScopedDialogs installes(dialogues);
    std::istringstream in(enregistrementAvec(*e, c.fichier));
    auto lu = t_elt_listeVoiles::LoadELVFromStream(in, t_chaine8::depuis("06062012"), nullptr, nullptr);
    EXPECT_EQ(lu->VoileSk(), nullptr);
    // The count is exact, so a file refused with one reason cannot speak twice, and the newer file
    // must give its two messages in the order listed.
    ASSERT_EQ(dialogues.calls().size(), c.messages.size());
    for (std::size_t i = 0; i < c.messages.size(); ++i) {
      EXPECT_EQ(dialogues.calls()[i].text.rfind(c.messages[i], 0), 0u) << dialogues.calls()[i].text;
    }
    // The model name and the native triangulation come after the sail file in the record, so right
    // values show that reading went on at the right byte.
    EXPECT_EQ(lu->NomModele, "model MAIN");
    ASSERT_NE(lu->TriNative(), nullptr);
  }

  // A boat skips it: not written, not listed.
  ScriptedDialogs dialogues;
  ScopedDialogs installes(dialogues);
  // The first 100 bytes of a sail file are too few to load, which gives an entry without a sail.
  std::istringstream in(enregistrementAvec(*e, fichier.substr(0, 100)));
  t_bateau b;
  b.AjouterVoile(t_elt_listeVoiles::LoadELVFromStream(in, t_chaine8::depuis("06062012"), nullptr, nullptr));
  std::vector<std::string> projet;
  b.FillQxpStringList(projet, false, "");
  EXPECT_EQ(projet, std::vector<std::string>{kEnteteListeProjet});
  const std::string s = octetsBateau(b);
  // The first four bytes are the count of sails: it is zero although the boat holds one entry.
  EXPECT_EQ(s.substr(0, 4), std::string(4, '\0'));
  EXPECT_EQ(b.GetListeNomAncrages(), std::vector<std::string>{});
}

// The argument is how many states to keep, not how many to drop. Of 0 to 4, dropping the old ones
// down to two leaves 3 and 4, dropping the recent ones leaves 0 and 1.
TEST(t_elt_listeVoiles, UndoStatesTrimFromEitherEnd) {
  for (bool vieux : {true, false}) {
    auto e = entree("A", -1);
    // Each state is named by its rank, so the names left tell which end was trimmed.
    for (int i = 0; i < 5; ++i) e->listeEtatsUndo().emplace_back(std::to_string(i), std::make_unique<t_etatUndoVoile>());
    if (vieux) {
      e->viderUndoVieux(2);
    } else {
      e->viderUndoRecents(2);
    }
    ASSERT_EQ(e->listeEtatsUndo().size(), 2u);
    EXPECT_EQ(e->listeEtatsUndo()[0].first, vieux ? "3" : "0");
    EXPECT_EQ(e->listeEtatsUndo()[1].first, vieux ? "4" : "1");
    e->viderUndoRecents(0);
    EXPECT_TRUE(e->listeEtatsUndo().empty());
  }
}

TEST(t_liste_voiles, FinderIgnoresCaseTheListDoesNot) {
  t_liste_voiles liste;
  liste.ajouter(entree("Genoa", -1));
  t_Chercheur_voileSk chercheur;
  EXPECT_EQ(chercheur.trouve_element("Genoa"), nullptr);  // no list yet
  chercheur.set_liste_voiles(&liste);
  EXPECT_EQ(chercheur.trouve_element("GENOA"), liste.GetVoile(0));
  // The list's own search compares exactly, so upper case misses the name "Genoa" that the finder
  // has just matched.
  EXPECT_EQ(liste.RetourneVoileSuivantIdent("GENOA"), nullptr);
  EXPECT_EQ(liste.RetourneVoileSuivantIdent("Genoa"), liste.GetVoile(0));
  EXPECT_EQ(liste.getIndiceTriNative(liste.GetTriNative(0)), 0);
  // A null sail is answered with -1, like one that is not in the list.
  EXPECT_EQ(liste.getIndiceVoile(nullptr), -1);
  liste.SetIndiceTriBateau(3, 7);  // past the end: ignored
  EXPECT_EQ(liste.GetIndiceTriBateau(0), -1);
}

TEST(t_bateau, TriangulationsAreListedByKindOrderThenSailsFollowThemThroughRemoval) {
  t_bateau b;
  ASSERT_TRUE(b.InitialiserWithStringList(&kRig, "boat", ""));
  ASSERT_EQ(b.liste_triangu().size(), 2u);
  EXPECT_EQ(b.liste_triangu()[0]->identificateur(), "GENOA");  // GEOGENOA before GEOCHORD
  EXPECT_EQ(b.liste_triangu()[1]->identificateur(), "CHORD");
  EXPECT_EQ(b.Rig().identificateur(), "boat");

  // One sail for each kind of link: G on the genoa, C on the chord, N on no triangulation of the
  // boat.
  b.AjouterVoile(entree("G", 0));
  b.AjouterVoile(entree("C", 1));
  b.AjouterVoile(entree("N", -1));
  // Kept as a pointer because its index falls from 1 to 0 when the genoa's group goes.
  t_triangulation* chord = b.liste_triangu()[1];
  EXPECT_EQ(b.GetSupportVoile(b.liste_voiles().GetVoile(1)), chord);
  EXPECT_EQ(b.GetSupportVoile(b.liste_voiles().GetVoile(2)), b.liste_voiles().GetTriNative(2));

  // Removing the genoa's group (not the triangulation itself) releases it.
  t_element3D* groupe = b.Rig().trouve_element("groupe");
  ASSERT_NE(groupe, nullptr);
  // The call answers with the parent of what it removed, here the root. The triangulation lies
  // below the group and still has to leave the list.
  EXPECT_EQ(b.RemoveElementFromRigAndReturnParent(groupe), &b.Rig());
  ASSERT_EQ(b.liste_triangu().size(), 1u);
  EXPECT_EQ(b.liste_voiles().GetIndiceTriBateau(0), -1);
  EXPECT_EQ(b.liste_voiles().GetIndiceTriBateau(1), 0);  // lowered with the list
  EXPECT_EQ(b.liste_voiles().GetIndiceTriBateau(2), -1);

  EXPECT_EQ(b.RemoveElementFromRigAndReturnParent(chord), &b.Rig());
  EXPECT_TRUE(b.liste_triangu().empty());
  EXPECT_EQ(b.liste_voiles().GetIndiceTriBateau(1), -1);
  EXPECT_EQ(b.RemoveElementFromRigAndReturnParent(nullptr), nullptr);
}

// The names of the rig's elements, a "." a level (the root left out).
std::vector<std::string> nomsRig(t_bateau& p_bateau) {
  std::vector<std::string> l;
  p_bateau.Rig().Liste(l, 0, ".");
  // The root comes first in the listing and is dropped, so an element standing directly in the rig
  // begins with a single dot.
  l.erase(l.begin());
  return l;
}

// p_bateau saved and read into p_lu.
void enregistrerEtRelire(t_bateau& p_bateau, t_bateau& p_lu) {
  std::istringstream in(octetsBateau(p_bateau));
  // An ASSERT in a helper leaves the helper only: after a failed read the caller goes on with p_lu
  // as it is.
  ASSERT_TRUE(p_lu.LoadBoatFromStream(in, t_chaine8::depuis("06062012"), nullptr, ""));
}

TEST(t_bateau, WhatAConeBuiltGoesWithItAndASaveWritesWhatTheRigHolds) {
  // A mirrored cone builds its anchors, its mirror and the mirror's anchors;
  // its block writes them all again. In each case the names a save and a
  // read give back are the rig's.
  const std::vector<std::string> texte{"[CONE",    "nom=k", "code=Symetrique", "position=(1,2,3)", "angles=(10,20,30)",
                                       "description=(5,1,1,1,1,8)", "]", "[ANCRAGE", "nom=a", "]"};
  // The order gives the indices used below: 0 and 1 are the cone's anchors, 2 its mirror, 3 and 4
  // the mirror's anchors, 5 the cone, 6 the anchor of the text. The mirror bears the cone's own
  // name, hence ".K" twice.
  const std::vector<std::string> lus{".KBASE", ".KEXT", ".K", ".KBASES", ".KEXTS", ".K", ".A"};
  ScriptedDialogs dialogues;
  ScopedDialogs installes(dialogues);
  {
    // The cone goes with what it built.
    t_bateau b;
    ASSERT_TRUE(b.InitialiserWithStringList(&texte, "boat", ""));
    ASSERT_EQ(nomsRig(b), lus);
    // Index 5 is the cone itself; with it must go the five elements before it, which leaves the
    // anchor of the text.
    EXPECT_EQ(b.RemoveElementFromRigAndReturnParent(b.Rig().elements().lire_element(5)), &b.Rig());
    EXPECT_EQ(nomsRig(b), std::vector<std::string>{".A"});
    t_bateau lu;
    enregistrerEtRelire(b, lu);
    EXPECT_EQ(nomsRig(lu), nomsRig(b));
  }
  for (int construit : {0, 2, 4}) {
    // An anchor or the mirror alone is not removed: the cone would build it
    // again. The rig stays as it was and a message says why.
    t_bateau b;
    ASSERT_TRUE(b.InitialiserWithStringList(&texte, "boat", ""));
    t_element3D* e = b.Rig().elements().lire_element(construit);
    const std::size_t avant = dialogues.calls().size();
    // Null means refused; a removal would have given the parent.
    EXPECT_EQ(b.RemoveElementFromRigAndReturnParent(e), nullptr) << construit;
    EXPECT_EQ(dialogues.calls().size(), avant + 1);
    // Guards the back() below, which must not be called on an empty list when no message came.
    if (dialogues.calls().size() > avant) {
      EXPECT_EQ(dialogues.calls().back().text, e->identificateur() + kMessageElementConstruit);
    }
    EXPECT_EQ(nomsRig(b), lus);
    t_bateau lu;
    enregistrerEtRelire(b, lu);
    EXPECT_EQ(nomsRig(lu), lus);
  }
  {
    // A copy of a built anchor is an ordinary anchor: written, and read back
    // where it stood.
    t_bateau b;
    ASSERT_TRUE(b.InitialiserWithStringList(&texte, "boat", ""));
    // Index 1 is the cone's EXT anchor. The name is then changed in both places, so the copy
    // cannot be taken for it.
    std::unique_ptr<t_element3D> copie = b.Rig().elements().lire_element(1)->get_copy();
    copie->set_identificateur("MYANCHOR");
    copie->pElt()->nom = "MYANCHOR";
    // Taken before the move, after which copie is empty.
    const t_vect3 ou = translationDeMat44(copie->position());
    b.Rig().ajouter_element(std::move(copie));
    t_bateau lu;
    enregistrerEtRelire(b, lu);
    EXPECT_EQ(nomsRig(lu), nomsRig(b));
    const t_element3D* relue = lu.Rig().trouve_element("MYANCHOR");
    ASSERT_NE(relue, nullptr);
    EXPECT_LT(distance3d(translationDeMat44(relue->position()), ou), 1e-5f);
  }
}

// ---- What a rig holds, as a save and a read must give it back.

// Names as lookups compare them: a read upper-cases every name.
struct ElementVu {
  std::string chemin;  // the names of its groups and its own
  // The dynamic class, by its typeid name: meant for comparison within one run of the program, not
  // for reading.
  std::string classe;
  std::string genre;  // compared for built elements, whose kind names their builder's
  bool construit = false;
  bool visible = true;
  t_mat44 position;
};

// The names of elements are put in upper case as a read does; the anchor names are kept as the
// record holds them.
struct CableVu {
  std::string chemin;
  std::vector<std::string> elements;
  std::vector<std::string> ancres;
  std::vector<t_vect3> points;
};

// A rig as two flat lists, with groups told by their paths, so that two rigs can be compared index
// by index.
struct RigVu {
  std::vector<ElementVu> elements;
  std::vector<CableVu> cables;
};

// Goes down the groups in depth: an element is listed, then what it holds, before its next
// neighbour. The order of the list therefore tells the order in the rig too.
void voir(const t_elt3d_complexe& p_groupe, const std::string& p_chemin, RigVu& p_vu) {
  for (const auto& e : p_groupe.elements()) {
    const std::string chemin = p_chemin + "/" + majusculesAscii(e->identificateur());
    // Taken through a reference to the base class, so that typeid gives the class of the object
    // and not that of the pointer.
    const t_element3D& elt = *e;
    p_vu.elements.push_back(
        {chemin, typeid(elt).name(), e->genre(), e->construitParAutre(), e->aDessiner(), e->position()});
    if (auto* cable = dynamic_cast<t_Cable*>(e.get())) {
      (void)cable->get_Noeuds();
      const t_pCable& r = cable->record();
      CableVu c{chemin, {}, r.f_listeRefInternePt, {}};
      for (const std::string& n : r.f_listeRefPt) c.elements.push_back(majusculesAscii(n));
      for (int i = 0; i < r.f_listePts.Count(); ++i) c.points.push_back(r.f_listePts[i]);
      p_vu.cables.push_back(std::move(c));
    }
    // A group is an element like the others and is already listed; here its contents follow under
    // its path.
    if (auto* g = dynamic_cast<const t_elt3d_complexe*>(e.get())) voir(*g, chemin, p_vu);
  }
}

RigVu voir(const t_bateau& p_bateau) {
  RigVu vu;
  // The path starts empty and the root is not listed: a read names the root "Rig" whatever it was
  // called before, so comparing it would fail.
  voir(p_bateau.Rig(), "", vu);
  return vu;
}

std::vector<std::string> chemins(const RigVu& p_vu) {
  std::vector<std::string> l;
  // The mark makes an element a cone built differ from an ordinary one of the same name, for
  // instance a copy of it.
  for (const ElementVu& e : p_vu.elements) l.push_back(e.chemin + (e.construit ? " (built)" : ""));
  return l;
}

void attendreLeMeme(const RigVu& p_tenu, const RigVu& p_lu) {
  // Checked first, and stopping on failure: equal lists have equal lengths, which the indexing
  // below relies on.
  ASSERT_EQ(chemins(p_lu), chemins(p_tenu));
  for (std::size_t i = 0; i < p_tenu.elements.size(); ++i) {
    const ElementVu& t = p_tenu.elements[i];
    const ElementVu& l = p_lu.elements[i];
    SCOPED_TRACE(t.chemin);
    EXPECT_EQ(l.classe, t.classe);
    // An ordinary element's kind is not compared; that of a built one has to be the same, because
    // it ties it to its builder.
    if (t.construit) {
      EXPECT_EQ(l.genre, t.genre);
    }
    EXPECT_EQ(l.visible, t.visible);
    for (int r = 0; r < 4; ++r) {
      // A rig is saved as text, so numbers are compared within a tolerance and not bit for bit.
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(l.position[r][c], t.position[r][c], 1e-4);
    }
  }
  ASSERT_EQ(p_lu.cables.size(), p_tenu.cables.size());
  for (std::size_t i = 0; i < p_tenu.cables.size(); ++i) {
    const CableVu& t = p_tenu.cables[i];
    const CableVu& l = p_lu.cables[i];
    SCOPED_TRACE(t.chemin);
    EXPECT_EQ(l.elements, t.elements);
    EXPECT_EQ(l.ancres, t.ancres);
    ASSERT_EQ(l.points.size(), t.points.size());
    for (std::size_t k = 0; k < t.points.size(); ++k) EXPECT_LT(distance3d(l.points[k], t.points[k]), 1e-3f) << k;
  }
}

// Each route changes the rig in one way, and the rig is viewed after the change. The test does not
// say what the change should give, only that a save and a read give back the same.
TEST(t_bateau, WhatTheRigHoldsASaveWritesWhicheverCallChangedIt) {
  // A mirrored cone in a frame: the anchors and the mirror it builds stand
  // before it. Two cables run through every one of them.
  const std::vector<std::string> texte{
      "{", "nom=f", "translation=(0,1,0)",
      "[CONE", "nom=k", "code=Symetrique", "position=(1,2,3)", "angles=(10,20,30)", "description=(5,1,1,1,1,8)", "]",
      "}",
      "[ANCRAGE", "nom=a", "position=(7,0,0)", "]",
      "[CABLE", "nom=c1", "description=(KBASE, KEXTS, P, P, 1, KEXT, P, 0, 1, 0,7.854E-5,9.82E-10,207,70,0.3,7910)", "]",
      "[CABLE", "nom=c2", "description=(A, K, P, P, 1, KBASES, P, 0, 1, 0,7.854E-5,9.82E-10,207,70,0.3,7910)", "]"};
  // In the order of the frame's elements, so that entry k names element k: 0 to 4 are what the
  // cone built and 5 is the cone.
  const char* const kGenres[] = {"its BASE anchor", "its EXT anchor", "its mirror", "the mirror's BASES anchor",
                                 "the mirror's EXTS anchor", "the cone"};
  using Route = std::function<void(t_bateau&, t_elt3d_complexe&, t_element3D*)>;
  // The search has no end test: e must be directly in g.
  const auto indice = [](const t_elt3d_complexe& g, const t_element3D* e) {
    int i = 0;
    while (g.elements().lire_element(i) != e) ++i;
    return i;
  };
  const auto renommer = [](t_element3D* e, const std::string& nom) {
    e->set_identificateur(nom);
    e->pElt()->nom = nom;
  };
  struct Cas {
    const char* route;
    Route faire;
    // False for a route that does not use the element it is given; it then runs once and not six
    // times.
    bool chaqueGenre = true;
  };
  const Cas cas[] = {
      {"renamed, the links following",
       [&](t_bateau& b, t_elt3d_complexe&, t_element3D* e) {
         // Called before the rename, while e still carries the name the cables refer to.
         b.Rig().MAJElementDependant("NEW", e);
         renommer(e, "NEW");
       }},
      {"renamed through its record",
       [](t_bateau&, t_elt3d_complexe&, t_element3D* e) {
         // Changes the name in the record alone and lets the element take it from there.
         e->pElt()->nom = "NEW";
         e->ReInitFromParams(true);
       }},
      {"renamed by a merge into a scene holding its name",
       [](t_bateau& b, t_elt3d_complexe&, t_element3D* e) {
         t_elt3d_complexe cible;
         auto p = std::make_unique<t_pAncrage>();
         // The scene merged into holds an anchor of the same name, which makes the clash the merge
         // has to settle.
         p->nom = e->identificateur();
         cible.ajouter_element(std::make_unique<t_Ancrage>(std::move(p)));
         b.Rig().CheckNomsEnDouble(&b.Rig(), &cible);
       }},
      {"copied alone into the rig",
       [](t_bateau& b, t_elt3d_complexe&, t_element3D* e) { b.Rig().ajouter_element(e->get_copy()); }},
      {"copied alone just before the cone",
       [](t_bateau&, t_elt3d_complexe& f, t_element3D* e) { f.inserer_element(5, e->get_copy()); }},
      {"copied with its group",
       [&](t_bateau& b, t_elt3d_complexe& f, t_element3D*) {
         std::unique_ptr<t_element3D> c = f.get_copy();
         // The copy needs a name of its own, since the group it was copied from stays in the rig.
         c->set_identificateur("G");
         b.Rig().ajouter_element(std::move(c));
       },
       false},
      {"taken out with the group's retirer_element",
       [](t_bateau&, t_elt3d_complexe& f, t_element3D* e) { (void)f.retirer_element(e); }},
      {"taken out with retirer_element_at_indice",
       [&](t_bateau&, t_elt3d_complexe& f, t_element3D* e) { (void)f.retirer_element_at_indice(indice(f, e)); }},
      {"taken out with what it built",
       [](t_bateau&, t_elt3d_complexe& f, t_element3D* e) { (void)f.retirer_avec_construits(e); }},
      {"taken out with the rig's retirer_element_global",
       [](t_bateau& b, t_elt3d_complexe&, t_element3D* e) { (void)b.Rig().retirer_element_global(e); }},
      {"removed by the boat",
       [](t_bateau& b, t_elt3d_complexe&, t_element3D* e) { (void)b.RemoveElementFromRigAndReturnParent(e); }},
      {"moved to the end of the rig",
       [](t_bateau& b, t_elt3d_complexe& f, t_element3D* e) { b.Rig().ajouter_element(f.retirer_element(e)); }},
      {"moved to the front of its group",
       [](t_bateau&, t_elt3d_complexe& f, t_element3D* e) { f.inserer_element(0, f.retirer_element(e)); }},
      {"scaled", [](t_bateau&, t_elt3d_complexe&, t_element3D* e) { e->Scale(2, nullptr); }},
      {"with the rig scaled",
       [](t_bateau& b, t_elt3d_complexe&, t_element3D*) { b.Rig().Scale(2, nullptr); }, false},
      {"moved through its record",
       [](t_bateau&, t_elt3d_complexe&, t_element3D* e) {
         e->pElt()->posi.x += 1;
         e->ReInitFromParams(true);
       }},
      {"hidden", [](t_bateau&, t_elt3d_complexe&, t_element3D* e) { e->set_aDessiner(false); }},
      {"with the boat copied",
       [](t_bateau& b, t_elt3d_complexe&, t_element3D*) { b.ToutTransfererDepuisAutreBateau(*t_bateau::copie(b)); },
       false},
  };
  ScriptedDialogs dialogues;
  ScopedDialogs installes(dialogues);
  for (const Cas& c : cas) {
    for (int k = 0; k < (c.chaqueGenre ? 6 : 1); ++k) {
      SCOPED_TRACE(std::string(c.route) + (c.chaqueGenre ? std::string(": ") + kGenres[k] : std::string()));
      t_bateau b;
      ASSERT_TRUE(b.InitialiserWithStringList(&texte, "boat", ""));
      // The frame is the first element of the rig, which is what makes the cast right.
      auto& f = static_cast<t_elt3d_complexe&>(*b.Rig().elements().lire_element(0));
      ASSERT_EQ(f.elements().Count(), 6);
      c.faire(b, f, f.elements().lire_element(k));
      // Viewed after the edit and before the save, so that it shows what the edit left in memory.
      const RigVu tenu = voir(b);
      t_bateau lu;
      enregistrerEtRelire(b, lu);
      attendreLeMeme(tenu, voir(lu));
    }
  }
}

// p_bateau saved reads back, its rig as it holds it.
void attendreRelu(t_bateau& p_bateau) {
  const RigVu tenu = voir(p_bateau);
  std::istringstream in(octetsBateau(p_bateau));
  t_bateau lu;
  // A refusal is reported with the reader's own reason, and the comparison is then skipped, as
  // there would be no rig to compare with.
  const t_resultatLecture r = lu.LoadBoatFromStream(in, t_chaine8::depuis("06062012"), nullptr, "");
  EXPECT_TRUE(r.ok) << r.description;
  if (r.ok) attendreLeMeme(tenu, voir(lu));
}

TEST(t_bateau, ARigNearTheTextBudgetRenamedAndSavedReadsBack) {
  // Mirrored cones of the most points, close to the scene text's budget.
  // Once one of what a cone built is renamed, the save writes them apart,
  // marked, and the cone's block told not to build: the same meshes.
  std::vector<std::string> texte;
  for (int i = 0; i < 19; ++i) {
    for (std::string l : {"[CONE", "nom=K", "code=Symetrique", "description=(5,1,1,1,1,10000)", "]"}) {
      // Gives the cones distinct names, K0 to K18, so that a rename touches one of them.
      texte.push_back(l == "nom=K" ? l + std::to_string(i) : l);
    }
  }
  const char* const kGenres[] = {"its BASE anchor", "its mirror", "the cone"};
  // Places of the first cone's anchor, mirror and cone in the rig, where what a cone builds stands
  // before it; they go with kGenres entry by entry.
  const int kIndices[] = {0, 2, 5};
  ScriptedDialogs dialogues;
  ScopedDialogs installes(dialogues);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(kGenres[k]);
    t_bateau b;
    ASSERT_TRUE(b.InitialiserWithStringList(&texte, "boat", ""));
    t_element3D* e = b.Rig().elements().lire_element(kIndices[k]);
    b.Rig().MAJElementDependant("NEW", e);
    e->set_identificateur("NEW");
    e->pElt()->nom = "NEW";
    attendreRelu(b);
  }
}

// A rig whose text asks kBudgetMaillageDES - p_reste of the budget: 19
// mirrored cones of the most points, then, in a frame "F", anchors and
// unnamed cones (a cone of an even number p of points asks 5 p and its
// element).
std::vector<std::string> rigAuBudget(std::int64_t p_reste) {
  const auto cone = [](std::int64_t p_points) { return kCoutElementDES + 5 * p_points; };
  const std::int64_t ancrage = kCoutElementDES + kTailleAncrage;
  std::vector<std::string> t;
  std::int64_t n = kBudgetMaillageDES - p_reste;
  for (int i = 0; i < 19; ++i) {
    t.insert(t.end(), {"[CONE", "nom=K" + std::to_string(i), "code=Symetrique", "description=(5,1,1,1,1,10000)", "]"});
    // A mirrored cone is charged for itself and its mirror and for the two anchors of each. The
    // text spells its points as 10000, which has to equal kPointsConeMax for the sum to be right.
    n -= 2 * cone(kPointsConeMax) + 4 * ancrage;
  }
  t.insert(t.end(), {"{", "nom=F"});
  n -= kCoutElementDES;
  // Anchors enough that what the cones take is a multiple of ten.
  for (std::int64_t k = (9 * (n % 10)) % 10; k > 0; --k) {
    // The loop runs minus n modulo ten times, which works for an anchor whose cost ends in 9. With
    // n ending in 3 there are 7 anchors; 7 times 9 is 63, also ending in 3, so the rest ends in 0.
    t.insert(t.end(), {"[ANCRAGE", "]"});
    n -= ancrage;
  }
  while (n > 0) {
    // A rest that fits in one cone is used up exactly. A larger one takes a full cone if a cone of
    // four points can still follow; otherwise it takes a smaller cone that leaves 120, enough for
    // a last one. For that cone the formula gives n - 120 as its cost.
    std::int64_t points = (n - kCoutElementDES) / 5;
    // The last cone has four points at least.
    if (points > kPointsConeMax) points = n - cone(kPointsConeMax) >= cone(4) ? kPointsConeMax : (n - cone(4)) / 5 - 20;
    t.insert(t.end(), {"[CONE", "description=(1,1,1,1,1," + std::to_string(points) + ")", "]"});
    n -= cone(points);
  }
  // Zero means that the blocks written add up to the budget less p_reste; otherwise the tests at
  // the limit would be off by the difference.
  EXPECT_EQ(n, 0);
  t.emplace_back("}");
  return t;
}

TEST(t_bateau, AnEditThatWouldTakeTheRigPastTheTextBudgetIsRefusedWhenMadeOneAtItReadsBack) {
  // The rig is read at the budget less what the edit asks (and what its
  // preparation asks), then less one: the edit is taken, saved and read
  // back; or refused when made, with the reader's message, the rig as it
  // was. An edit past a count's bound is refused so where the budget would
  // take it.
  const auto dernier = [](t_elt3d_complexe& g) -> t_element3D& {
    return *g.elements().lire_element(g.elements().Count() - 1);
  };
  // Takes the last element of the rig: frame "F" as read, or the frame a preparation has added
  // behind it. Edits that go through here follow the preparation for that reason.
  const auto frame = [&](t_bateau& b) -> t_elt3d_complexe& { return static_cast<t_elt3d_complexe&>(dernier(b.Rig())); };
  // The last element of that frame, so after coneDeQuatre it is the cone of four points.
  const auto cone = [&](t_bateau& b) -> t_Cone& { return static_cast<t_Cone&>(dernier(frame(b))); };
  const auto ancrage = [] { return std::make_unique<t_Ancrage>(std::make_unique<t_pAncrage>()); };
  // The count of points is taken unchecked from the caller, which lets a case ask for one more
  // than the bound.
  const auto nouveauCone = [](std::int32_t p_points) {
    auto p = std::make_unique<t_pCone>();
    p->Npoints = p_points;
    return std::make_unique<t_Cone>(std::move(p));
  };
  // Another boat's frame G holding an anchor.
  const std::vector<std::string> texteAutre{"{", "nom=G", "[ANCRAGE", "]", "}"};
  t_bateau autre;
  ASSERT_TRUE(autre.InitialiserWithStringList(&texteAutre, "other", ""));
  const std::int64_t anchor = kCoutElementDES + kTailleAncrage;
  struct Cas {
    const char* route;
    // What the edit adds to the text's cost, in the budget's own units. It must be exact: the rig
    // is read with just this much left, then with one less.
    std::int64_t demande;
    const char* refus;
    std::function<void(t_bateau&)> faire;
    // Taken before the edit, asking avant.
    std::function<void(t_bateau&)> preparer = {};
    std::int64_t avant = 0;
    // The reader's refusal of a count past its bound (ErreurCompteDES): the
    // edit is refused with it where the budget would take it.
    const char* compte = nullptr;
  };
  // A cone of four points in the frame, for the count's edits.
  const auto coneDeQuatre = [&](t_bateau& b) { frame(b).ajouter_element(nouveauCone(4)); };
  const std::int64_t quatre = kCoutElementDES + 5 * 4;
  // Named here because the cases keep a bare pointer to its characters, so it has to live as long
  // as they do.
  const std::string pointsPasses = "cone points " + std::to_string(kPointsConeMax + 1) + " above " +
                                   std::to_string(kPointsConeMax);
  const Cas cas[] = {
      {"a copy of an anchor a cone built", anchor, "The ANCRAGE block",
       [](t_bateau& b) { b.Rig().ajouter_element(b.Rig().elements().lire_element(0)->get_copy()); }},
      {"a copy of a mirror, into the frame", kCoutElementDES + 5 * kPointsConeMax, "The CONE block",
       [&](t_bateau& b) { frame(b).inserer_element(0, b.Rig().elements().lire_element(2)->get_copy()); }},
      {"a new cone amid what another built", kCoutElementDES + 5 * 4, "The CONE block",
       [&](t_bateau& b) { b.Rig().inserer_element(3, nouveauCone(4)); }},
      {"a frame holding an anchor", kCoutElementDES + anchor, "The frame",
       [&](t_bateau& b) {
         auto f = std::make_unique<t_repere_cplx>();
         f->ajouter_element(ancrage());
         b.Rig().ajouter_element(std::move(f));
       }},
      {"the frame made a copy of itself and an anchor", anchor, "The frame",
       [&](t_bateau& b) {
         // The copy replaces the frame's contents, so the frame's own cost is not counted twice
         // and the demand is the one anchor added.
         std::unique_ptr<t_element3D> g = frame(b).get_copy();
         static_cast<t_elt3d_complexe&>(*g).ajouter_element(ancrage());
         frame(b).copie(*g);
       }},
      {"a copy of an anchor into the boat copied", anchor, "The ANCRAGE block",
       [](t_bateau& b) {
         // The budget must go with the boat that was copied in: an edit made afterwards is refused
         // at the same limit.
         b.ToutTransfererDepuisAutreBateau(*t_bateau::copie(b));
         b.Rig().ajouter_element(b.Rig().elements().lire_element(1)->get_copy());
       }},
      {"a frame copied out of a boat since gone, given a cone", kCoutElementDES + anchor + kCoutElementDES + 5 * 4,
       "The frame",
       [&](t_bateau& b) {
         std::unique_ptr<t_element3D> g;
         {
           // This boat is gone before the frame is used, so the copy may not lean on the scene it
           // was taken from.
           t_bateau parti;
           ASSERT_TRUE(parti.InitialiserWithStringList(&texteAutre, "gone", ""));
           g = parti.Rig().elements().lire_element(0)->get_copy();
         }
         static_cast<t_elt3d_complexe&>(*g).ajouter_element(nouveauCone(4));
         b.Rig().ajouter_element(std::move(g));
       }},
      {"an anchor into a frame made in code", anchor, "The ANCRAGE block",
       [&](t_bateau& b) { frame(b).ajouter_element(ancrage()); },
       [](t_bateau& b) { b.Rig().ajouter_element(std::make_unique<t_repere_cplx>()); }, kCoutElementDES},
      {"an anchor into a frame copied from another boat", anchor, "The ANCRAGE block",
       [&](t_bateau& b) { frame(b).ajouter_element(ancrage()); },
       [&](t_bateau& b) { b.Rig().ajouter_element(autre.Rig().elements().lire_element(0)->get_copy()); },
       kCoutElementDES + anchor},
      {"a cone's points raised through its record", 5 * 20, "The CONE block",
       [&](t_bateau& b) {
         // Twenty more points at 5 each make the demand of 100.
         cone(b).record().Npoints += 20;
         cone(b).ReInitFromParams(true);
       }},
      {"a cone's points raised through its record and saved", 5 * 20, "The CONE block",
       [&](t_bateau& b) {
         cone(b).record().Npoints += 20;
         // The record is changed without ReInitFromParams, so it is left to the save to find the
         // growth and refuse it.
         cone(b).invalider();
         (void)octetsBateau(b);
       }},
      {"a larger cone copied into a cone", 5 * 20, "The CONE block",
       [&](t_bateau& b) { cone(b).copie(*nouveauCone(cone(b).record().Npoints + 20)); }},
      {"a cone's points raised to their bound through its record", 5 * (kPointsConeMax - 4), "The CONE block",
       [&](t_bateau& b) {
         // Four points are already paid for by the preparation, so the demand is for the rest
         // alone.
         cone(b).record().Npoints = kPointsConeMax;
         cone(b).ReInitFromParams(true);
       },
       coneDeQuatre, quatre},
      // Past the count's bound, with room for it in the budget.
      {"a cone's points raised past their bound through its record", 5 * (kPointsConeMax + 1), nullptr,
       [&](t_bateau& b) {
         cone(b).record().Npoints = kPointsConeMax + 1;
         cone(b).ReInitFromParams(true);
       },
       coneDeQuatre, quatre, pointsPasses.c_str()},
      {"a cone's points raised past their bound through its record and saved", 5 * (kPointsConeMax + 1), nullptr,
       [&](t_bateau& b) {
         cone(b).record().Npoints = kPointsConeMax + 1;
         cone(b).invalider();
         (void)octetsBateau(b);
       },
       coneDeQuatre, quatre, pointsPasses.c_str()},
      {"a cone past the bound copied into a cone", 5 * (kPointsConeMax + 1), nullptr,
       [&](t_bateau& b) { cone(b).copie(*nouveauCone(kPointsConeMax + 1)); }, coneDeQuatre, quatre,
       pointsPasses.c_str()},
      {"a new cone past the bound into the frame", kCoutElementDES + 5 * (kPointsConeMax + 1), nullptr,
       [&](t_bateau& b) { frame(b).ajouter_element(nouveauCone(kPointsConeMax + 1)); }, {}, 0,
       pointsPasses.c_str()},
  };
  ScriptedDialogs dialogues;
  ScopedDialogs installes(dialogues);
  {
    // The rig's text asks what it says.
    const std::vector<std::string> plein = rigAuBudget(0);
    // One unit over the budget: the pair shows that rigAuBudget counts as the reader does, which
    // the cases below rest on.
    const std::vector<std::string> deborde = rigAuBudget(-1);
    t_bateau b;
    EXPECT_TRUE(b.InitialiserWithStringList(&plein, "boat", ""));
    EXPECT_FALSE(b.InitialiserWithStringList(&deborde, "boat", ""));
  }
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.route);
    const auto lire = [&](t_bateau& b, std::int64_t p_reste) {
      const std::vector<std::string> texte = rigAuBudget(p_reste);
      // As an ASSERT inside a lambda it leaves the lambda only, not the test.
      ASSERT_TRUE(b.InitialiserWithStringList(&texte, "boat", ""));
      if (c.preparer) c.preparer(b);
    };
    // First pass, with just enough left: the edit must be taken and the rig read back. An edit
    // past a count's bound is refused whatever is left, so it skips this pass.
    if (c.compte == nullptr) {
      t_bateau b;
      lire(b, c.avant + c.demande);
      c.faire(b);
      attendreRelu(b);
    }
    t_bateau b;
    // One unit short of the demand for a budget case. A count case gets its full demand, so that
    // the budget cannot be what refuses it.
    lire(b, c.avant + c.demande - (c.compte == nullptr ? 1 : 0));
    // Taken after the preparation, which is to survive the refusal, and before the edit, which is
    // not.
    const std::string avant = octetsBateau(b);
    try {
      c.faire(b);
      ADD_FAILURE() << "taken";
    } catch (const ErreurBudgetDES& e) {
      const std::string message = e.what();
      // A budget refusal fails a case that expects the count's message, and the other catch does
      // the same the other way round.
      EXPECT_EQ(c.compte, nullptr) << message;
      if (c.refus != nullptr) {
        EXPECT_EQ(message.rfind(std::string(c.refus) + " takes the scene text past 2000000 nodes and facets", 0), 0u)
            << message;
      }
    } catch (const ErreurCompteDES& e) {
      EXPECT_EQ(std::string(e.what()), c.compte != nullptr ? c.compte : "(not a count)");
    }
    // The edit must leave no trace, neither in the elements nor in a record it had already
    // changed.
    EXPECT_EQ(octetsBateau(b), avant);
  }
}

TEST(t_bateau, EmptyRigWritesAnEmptyFrameAndProjectTextIsItsHeading) {
  t_bateau b;
  const std::string s = octetsBateau(b);
  // The four bytes skipped hold the count of sails; the rig's text follows them.
  std::istringstream in(s.substr(4));
  std::vector<std::string> lignes;
  lireStringListDepuisStream(lignes, in);
  EXPECT_EQ(lignes, (std::vector<std::string>{"{", "}"}));
  std::vector<std::string> projet;
  b.FillQxpStringList(projet, false, "/projets/boat");
  EXPECT_EQ(projet, std::vector<std::string>{"//03032008"});
}

TEST(t_bateau, StreamRoundTripsWithSailsRigAndAssociations) {
  t_bateau b;
  ASSERT_TRUE(b.InitialiserWithStringList(&kRig, "boat", ""));
  b.AjouterVoile(entree("G", 0));
  b.AjouterVoile(entree("C", 1));
  const std::string s = octetsBateau(b);

  t_bateau lu;
  std::istringstream in(s);
  ASSERT_TRUE(lu.LoadBoatFromStream(in, t_chaine8::depuis("06062012"), nullptr, ""));
  ASSERT_EQ(lu.liste_voiles().Count(), 2);
  ASSERT_EQ(lu.liste_triangu().size(), 2u);
  // The name "boat" given at the first read is not kept: the reader names the root itself.
  EXPECT_EQ(lu.Rig().identificateur(), "Rig");
  EXPECT_EQ(lu.liste_voiles().GetIndiceTriBateau(0), 0);
  EXPECT_EQ(lu.liste_voiles().GetIndiceTriBateau(1), 1);
  EXPECT_EQ(lu.liste_triangu()[1]->identificateur(), "CHORD");
  // Found in spite of the case, which shows that the finder was set on the list just read.
  EXPECT_EQ(lu.chercheurVoileSk().trouve_element("g"), lu.liste_voiles().GetVoile(0));
  // Saving what was read gives the same bytes, so nothing is lost or added by a round trip.
  EXPECT_EQ(octetsBateau(lu), s);

  std::vector<std::string> projet;
  lu.FillQxpStringList(projet, false, "/projets/boat/");
  // After the heading a sail takes three lines: its file relative to the folder given, the kind
  // and name of its triangulation, then its mode, fixed point and orientation point.
  EXPECT_EQ(projet, (std::vector<std::string>{"//03032008", "G.sl", "GEOGENOA - GENOA", "1,2,3", "C.sl",
                                              "GEOCHORD - CHORD", "1,2,3"}));
  projet.clear();
  lu.FillQxpStringList(projet, true, "/projets/boat/");
  // Index 0 is the heading, so 1 is the first sail's file, now with its full path.
  EXPECT_EQ(projet[1], "/projets/boat/G.sl");

  // The copy is independent and keeps the associations.
  auto copie = t_bateau::copie(lu);
  ASSERT_EQ(copie->liste_triangu().size(), 2u);
  EXPECT_NE(copie->liste_triangu()[0], lu.liste_triangu()[0]);
  EXPECT_EQ(copie->liste_voiles().GetIndiceTriBateau(1), 1);
  // The copy's finder has to search the copy's own list and not that of the boat it came from.
  EXPECT_EQ(copie->chercheurVoileSk().trouve_element("C"), copie->liste_voiles().GetVoile(1));
}

// A sail whose part cannot be written refuses the boat's save whole: the
// stream gets none of the boat, not even the sails before it.
TEST(t_bateau, SaveOfASailThatCannotBeWrittenWritesNothing) {
  t_bateau b;
  ASSERT_TRUE(b.InitialiserWithStringList(&kRig, "boat", ""));
  b.AjouterVoile(entree("G", 0));
  b.AjouterVoile(entree("C", 1));
  // Makes the second sail impossible to write. The first one can be written, so a save that went
  // straight to the stream would leave it there.
  racineArbreZones(*b.liste_voiles().GetVoile(1)->planCoupe()->plan()).Setcouture_mailleur(nullptr);
  std::ostringstream o;
  EXPECT_THROW(b.WriteToStream(o, t_chaine8::depuis("06062012"), ""), ErreurFluxArbreZones);
  EXPECT_TRUE(o.str().empty());
}

TEST(t_bateau, StreamCutAtEveryByteIsRefusedAndTheBoatUnchanged) {
  t_bateau b;
  ASSERT_TRUE(b.InitialiserWithStringList(&kRig, "boat", ""));
  b.AjouterVoile(entree("G", 0));
  const std::string s = octetsBateau(b);

  t_bateau cible;
  // A sail the stream does not hold, so that a partial read would show in the list.
  cible.AjouterVoile(entree("KEEP", -1));
  ScriptedDialogs dialogues;
  ScopedDialogs installes(dialogues);
  for (std::size_t n = 0; n < s.size(); ++n) {
    VueOctets vue(s.data(), n);
    std::istream in(&vue);
    const t_resultatLecture r = cible.LoadBoatFromStream(in, t_chaine8::depuis("06062012"), nullptr, "");
    ASSERT_FALSE(r.ok) << n;
    // A refused read puts the stream back at its start. A stream left in a failed state would
    // answer -1 here, so its state has to be cleared as well.
    EXPECT_EQ(in.tellg(), 0) << n;
  }
  EXPECT_TRUE(dialogues.calls().empty());
  ASSERT_EQ(cible.liste_voiles().Count(), 1);
  EXPECT_EQ(cible.liste_voiles().GetVoile(0)->identificateur(), "KEEP");
  EXPECT_EQ(cible.Rig().identificateur(), "ROOT");

  // A sail count no stream could hold is refused before anything is read.
  std::string enorme = s;
  // The count is stored low byte first and was 1, so setting its fourth byte to 0x10 makes it
  // 0x10000001, about 268 million sails.
  enorme[3] = '\x10';
  std::istringstream in(enorme);
  const t_resultatLecture r = cible.LoadBoatFromStream(in, t_chaine8::depuis("06062012"), nullptr, "");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.description.find("sail count"), std::string::npos) << r.description;
}

TEST(t_bateau, OnlyDesFilesAreRead) {
  const fs::path dossier = fs::temp_directory_path() / "bateau_des_j105";
  fs::create_directories(dossier);
  std::string texte;
  for (const auto& l : kRig) texte += l + "\r\n";
  // The same text under both names, so that the extension alone decides.
  for (const char* nom : {"rig.txt", "rig.DES"}) {
    std::ofstream(dossier / nom, std::ios::binary) << texte;
  }
  t_bateau b;
  // A file of another kind counts as success without being read: the rig stays empty and keeps its
  // first name.
  ASSERT_TRUE(b.InitialiserWithFichierDES((dossier / "rig.txt").string()));
  EXPECT_EQ(b.Rig().elements().Count(), 0);
  EXPECT_EQ(b.Rig().identificateur(), "ROOT");
  // The extension is accepted in upper case, and the root takes the file's name without it.
  ASSERT_TRUE(b.InitialiserWithFichierDES((dossier / "rig.DES").string()));
  EXPECT_EQ(b.Rig().identificateur(), "rig");
  EXPECT_EQ(b.liste_triangu().size(), 2u);
  ASSERT_TRUE(b.InitialiserWithFichierDES((dossier / "rig.txt").string()));
  EXPECT_EQ(b.liste_triangu().size(), 2u);  // kept
  fs::remove_all(dossier);
}

}  // namespace Unit_BateauTest
