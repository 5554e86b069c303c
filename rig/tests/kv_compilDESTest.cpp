#include "rig/reader/kv_compilDES.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "panels/panel/qb_liste_ImageBase.h"
#include "platform/system/Dialogs.h"
#include "platform/system/Shell.h"
#include "platform/tests/TestSupport.h"
#include "rig/elements/Unit_Mesh.h"
#include "rig/mast/Unit_Mat.h"
#include "rig/tests/TextesGardesTestSupport.h"
#include "rig/triangulation/kv_ancragesTriangu.h"
#include "scene/objects/Unit_SupportTriangu.h"
#include "scene/objects/kv_objetsBase.h"
#include "scene/objects/kv_triangu.h"
#include "seams/flatten/kv_Mizaplat.h"

#include <GL/gl.h>
#include <malloc.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "geometry/tests/GLDessinTestSupport.h"

namespace kv_compildestest_ns {

std::vector<std::string> lignes(const std::string& texte) {
  std::vector<std::string> l;
  std::istringstream in(texte);
  for (std::string s; std::getline(in, s);) l.push_back(s);
  return l;
}

t_cibleLectureDES dans(t_elt3d_complexe& p_scene) {
  t_cibleLectureDES c;
  c.scene = &p_scene;
  return c;
}

struct Lu {
  t_elt3d_complexe scene;
  std::vector<std::string> noms;
  std::vector<std::string> ancrages;
  t_resultatLecture resultat;
};

// Reads p_texte ("\n" between lines) into a fresh scene.
void lire(Lu& lu, const std::string& p_texte, const std::string& p_chemin = "", t_liste_ImageBase* p_laizes = nullptr) {
  const std::vector<std::string> l = lignes(p_texte);
  lu.resultat = CompilerDescriptionDES("", &l, {&lu.scene, p_laizes, &lu.noms, &lu.ancrages, p_chemin});
}

t_element3D* enfant(const t_element3D* p_groupe, int i) {
  return static_cast<const t_elt3d_complexe*>(p_groupe)->elements().lire_element(i);
}

std::vector<std::string> identifiants(const t_elt3d_complexe& g) {
  std::vector<std::string> r;
  for (const auto& e : g.elements()) r.push_back(e->identificateur());
  return r;
}

using Noms = std::vector<std::string>;

TEST(CompilerDescriptionDES, FramesBlocksAndNames) {
  {
    Lu lu;
    lire(lu, "# only a comment\n\n   \n   # indented comment\n");
    EXPECT_TRUE(lu.resultat);
    EXPECT_EQ(lu.scene.elements().Count(), 0);
  }
  {
    // One block in the scene; its kind name comes from the keyword.
    Lu lu;
    lire(lu, "[CUBE\nnom=box\naretes=(1,2,3)\n]\n");
    ASSERT_EQ(lu.scene.elements().Count(), 1);
    auto* c = dynamic_cast<t_CUBE*>(enfant(&lu.scene, 0));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->genre(), "CUBE");
    EXPECT_EQ(c->identificateur(), "BOX");
    EXPECT_EQ(c->scene(), &lu.scene);
    EXPECT_FLOAT_EQ(c->record().arete2, 2.0f);
    EXPECT_EQ(lu.noms, Noms{"BOX"});
  }
  {
    // A frame with two blocks in text order, after an earlier element; a
    // frame in a frame joins the outer one at its "}".
    Lu lu;
    lire(lu, "[ANCRAGE\nnom=first\n]\n{\nnom=outer\n[CUBE\nnom=a\n]\n{\nnom=inner\n[CUBE\nnom=b\n]\n}\n"
             "[ANCRAGE\nnom=c\n]\n}\n");
    ASSERT_EQ(lu.scene.elements().Count(), 2);
    auto* outer = dynamic_cast<t_repere_cplx*>(enfant(&lu.scene, 1));
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(identifiants(*outer), (Noms{"A", "INNER", "C"}));
    EXPECT_EQ(identifiants(*static_cast<t_elt3d_complexe*>(enfant(outer, 1))), Noms{"B"});
    EXPECT_EQ(lu.noms, (Noms{"FIRST", "A", "B", "C"}));
    EXPECT_EQ(lu.ancrages, (Noms{"FIRST", "C"}));
    EXPECT_EQ(outer->scene(), &lu.scene);
  }
  {
    // One line may open a frame and a block and close both.
    Lu lu;
    lire(lu, "{[CUBE ]}\n");
    ASSERT_EQ(lu.scene.elements().Count(), 1);
    EXPECT_EQ(static_cast<t_elt3d_complexe*>(enfant(&lu.scene, 0))->elements().Count(), 1);
  }
}

TEST(CompilerDescriptionDES, NamedAndMirroredCone) {
  Lu lu;
  lire(lu, "{\n[CONE\nnom=k\ncouleur=(0,0,255)\nposition=(1,2,3)\ncode=Symetrique\n"
           "description=(5,1,1,1,1,8)\n]\n}\n");
  ASSERT_EQ(lu.scene.elements().Count(), 1);
  auto* frame = static_cast<t_elt3d_complexe*>(enfant(&lu.scene, 0));
  EXPECT_EQ(identifiants(*frame), (Noms{"KBASE", "KEXT", "K", "KBASES", "KEXTS", "K"}));
  EXPECT_EQ(lu.noms, (Noms{"KBASE", "KEXT", "K", "KBASES", "KEXTS", "K"}));
  EXPECT_EQ(lu.ancrages, (Noms{"KBASE", "KEXT", "KBASES", "KEXTS"}));
  for (const auto& e : frame->elements()) EXPECT_EQ(e->genre(), "CONE");
  // EXT stands the cone's length up its axis; the mirror's anchors mirror z.
  auto origine = [&](int i) { return translationDeMat44(frame->elements().lire_element(i)->position()); };
  EXPECT_NEAR(origine(0).z, 3.0f, 1e-5);
  EXPECT_NEAR(origine(1).z, 8.0f, 1e-5);
  EXPECT_NEAR(origine(3).z, -3.0f, 1e-5);
  EXPECT_NEAR(origine(4).z, -8.0f, 1e-5);
  EXPECT_NEAR(origine(4).y, 2.0f, 1e-5);
  // The frame took the cone's tint.
  EXPECT_EQ(frame->couleur(), creerCoulRGB(0, 0, 255));

  // Without a name: the mirror's anchors only, named "BASES" and "EXTS".
  Lu sansNom;
  lire(sansNom, "[CONE\ncode=Symetrique\n]\n");
  EXPECT_EQ(identifiants(sansNom.scene), (Noms{"", "BASES", "EXTS", ""}));
}

TEST(CompilerDescriptionDES, CheminLockedAndStrayLines) {
  struct Cas {
    const char* texte;
    const char* chemin;
  };
  for (const Cas& c : {Cas{"[FICHIER\nnom=hull.3dp\nchemin=\n]\n", "/data/boats"},
                       Cas{"[FICHIER\nnom=hull.3dp\nchemin=  c:\\models \n]\n", "C:\\MODELS"}}) {
    Lu lu;
    lire(lu, c.texte, "/data/boats/rig.des");
    ASSERT_EQ(lu.scene.elements().Count(), 1) << c.texte;
    EXPECT_EQ(static_cast<t_fichier*>(enfant(&lu.scene, 0))->record().chemin, c.chemin) << c.texte;
  }
  {
    // A lock inside a tube waits for its "]"; in a plain frame it applies at
    // once. A stray "}" and a lock outside everything are ignored.
    Lu lu;
    lire(lu, "}\nlocked=1\n{\nlocked=1\n[TUBE\nlocked=1\n]\n[TUBE\n]\n}\n");
    ASSERT_EQ(lu.scene.elements().Count(), 1);
    auto* frame = static_cast<t_elt3d_complexe*>(enfant(&lu.scene, 0));
    EXPECT_TRUE(frame->locked());
    EXPECT_TRUE(static_cast<t_elt3d_complexe*>(enfant(frame, 0))->locked());
    EXPECT_FALSE(static_cast<t_elt3d_complexe*>(enfant(frame, 1))->locked());
  }
  {
    // [CUBE] and [MAT] read the bracket into the keyword: no kind, nothing
    // built, nothing lost. Key lines after a mast frame's "}" still reach it.
    Lu lu;
    lire(lu, "[CUBE]\n[MAT]\n{REPEREMAT\n}\nnom=frame\n[ANCRAGE\nnom=kept\n]\n");
    EXPECT_TRUE(lu.resultat);
    EXPECT_EQ(identifiants(lu.scene), (Noms{"", "KEPT"}));
  }
}

TEST(CompilerDescriptionDES, TextThatWouldLoseAnElementIsRefused) {
  // A block is lost when a "[" or "{" comes before its "]" (a name holding
  // a bracket or a brace does it), or when the text ends inside a block or
  // a frame: refused at that line, the scene and the lists as they were.
  struct Cas {
    const char* texte;
    std::int64_t ligne;
  };
  for (const Cas& c : {Cas{"[ANCRAGE\nnom=a\n]\n[GEOATTACH\nnom=Genoa [light]\ndescription=(a,b,c)\n]\n", 5},
                       Cas{"[ANCRAGE\nnom={y}\n]\n", 2},
                       Cas{"[CUBE\nnom=lost\n[ANCRAGE\nnom=kept\n]\n", 3},
                       Cas{"[FICHIER\nchemin=x\n[FICHIER\n]\n", 3},
                       Cas{"[CUBE\n{\n]\n}\n", 2},
                       Cas{"[ANCRAGE\n]\n[CUBE\nnom=cut", 4},
                       Cas{"{\n[CUBE\n]\n{\n}\n", 5}}) {
    SCOPED_TRACE(c.texte);
    Lu lu;
    lire(lu, "[ANCRAGE\nnom=before\n]\n");
    lire(lu, c.texte);
    EXPECT_FALSE(lu.resultat);
    EXPECT_EQ(lu.resultat.position, c.ligne);
    EXPECT_NE(lu.resultat.description.find("lost"), std::string::npos) << lu.resultat.description;
    EXPECT_EQ(identifiants(lu.scene), Noms{"BEFORE"});
    EXPECT_EQ(lu.noms, Noms{"BEFORE"});
  }
}

TEST(CompilerDescriptionDES, ContinuedDescriptionAndDemiTube) {
  Lu lu;
  lire(lu, "[DEMITUBE\nsections=(0,1,1)/\n(2,1,1)/\n(4,0.5,0.5)\n]\n");
  ASSERT_EQ(lu.scene.elements().Count(), 1);
  auto* t = dynamic_cast<t_Tube*>(enfant(&lu.scene, 0));
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->record().DemiTube);
  EXPECT_EQ(t->record().sections.Count(), 3);
  EXPECT_EQ(t->elements().Count(), 2);
  EXPECT_EQ(t->genre(), "DEMITUBE");
}

TEST(CompilerDescriptionDES, FailedReadLeavesTheSceneAsItWas) {
  // A block whose element cannot be built (a chord triangle of impossible
  // lengths, and no dialogs to report it): the read fails there and takes
  // out what it had attached; the names and panels it gathered never land.
  Lu lu;
  lire(lu, "[ANCRAGE\nnom=before\n]\n");
  ASSERT_TRUE(lu.resultat);
  const std::vector<std::string> l = lignes(
      "[ANCRAGE\nnom=a\n]\n{\n[CUBE\n]\n}\n[CONE\ncode=developpement\n]\n[GEOCHORD\ndescription=(1,1,5)\n]\n[CUBE\n]\n");
  t_liste_ImageBase laizes;
  const t_resultatLecture r = CompilerDescriptionDES("", &l, {&lu.scene, &laizes, &lu.noms, &lu.ancrages, ""});
  EXPECT_FALSE(r);
  EXPECT_EQ(r.position, 13);
  EXPECT_FALSE(r.description.empty());
  EXPECT_EQ(identifiants(lu.scene), Noms{"BEFORE"});
  EXPECT_EQ(lu.noms, Noms{"BEFORE"});
  EXPECT_EQ(lu.ancrages, Noms{"BEFORE"});
  EXPECT_EQ(laizes.Count(), 0);
}

TEST(CompilerDescriptionDES, FileSourceAndMissingFile) {
  const auto dossier = std::filesystem::temp_directory_path() / "compil_des_file";
  std::filesystem::create_directories(dossier);
  const auto fichier = dossier / "scene.des";
  {
    std::ofstream out(fichier, std::ios::binary);
    out << "[CUBE\r\nnom=caf\xe9\r\n]\r\n";  // Windows-1252, CR LF
  }
  Lu lu;
  EXPECT_TRUE(CompilerDescriptionDES(fichier, nullptr, dans(lu.scene)));
  ASSERT_EQ(lu.scene.elements().Count(), 1);
  EXPECT_EQ(enfant(&lu.scene, 0)->identificateur(), "CAF\xc3\xa9");
  // Missing: nothing, no error. A folder cannot be read: an error.
  EXPECT_TRUE(CompilerDescriptionDES(dossier / "none.des", nullptr, dans(lu.scene)));
  const t_resultatLecture r = CompilerDescriptionDES(dossier, nullptr, dans(lu.scene));
  EXPECT_FALSE(r);
  EXPECT_EQ(lu.scene.elements().Count(), 1);
  std::filesystem::remove_all(dossier);
}

TEST(CompilerDescriptionDES, DevelopmentIntoThePanelList) {
  const std::string texte = "[CONE\ncode=developpement\ndescription=(2,1,1,0.5,0.5,12)\n]\n";
  Lu sansListe;
  lire(sansListe, texte);
  EXPECT_TRUE(sansListe.resultat);
  EXPECT_EQ(sansListe.scene.elements().Count(), 1);

  Lu lu;
  t_liste_ImageBase laizes;
  lire(lu, texte, "", &laizes);
  ASSERT_TRUE(lu.resultat) << lu.resultat.description;
  // The same development by hand: each panel moved down by the running
  // offset s(i) = s(i-1) + (h(i-1) + h(i)) / 2 + 0.1.
  auto& cone = static_cast<t_Cone&>(*enfant(&lu.scene, 0));
  t_mizaplat job(t_3dAdevelopper::importer_depuis_3dFilaire(cone, {2, 2}));
  job.Developpe(0.0349f);
  ASSERT_EQ(laizes.Count(), job.GetNb_laizes());
  ASSERT_GE(laizes.Count(), 2);
  float s = 0.0f;
  float hPrecedente = 0.0f;
  for (int i = 0; i < laizes.Count(); ++i) {
    const t_cadre avant = job.GetLaize(i)->cadre();
    const t_cadre apres = laizes.GetLaize(i)->cadre();
    s += (hPrecedente + avant.hauteur) / 2 + 0.1f;
    hPrecedente = avant.hauteur;
    EXPECT_NEAR(apres.minY, avant.minY - s, 1e-4f) << i;
    EXPECT_NEAR(apres.minX, avant.minX, 1e-4f) << i;
  }

  // Without development, nothing joins the list.
  const int n = laizes.Count();
  Lu autre;
  lire(autre, "[CONE\n]\n", "", &laizes);
  EXPECT_EQ(laizes.Count(), n);
}

// Every kind the reader builds, as their writers put them in a file.
const char* const kToutesSortes =
    "[ANCRAGE\nnom=a1\nlongueur=0.5\n]\n"
    "[CARRE\nnom=grid\nlongueur=4\n]\n"
    "[CUBE\nnom=box\naretes=(1,2,3)\nposition=(1,0,0)\n]\n"
    "[CONE\ndescription=(2,1,1,0.5,0.5,12)\n]\n"
    "[DEMICONE\nnom=half\ndescription=(2,1,1,0.5,0.5,12)\n]\n"
    "[TUBE\nnom=tube\nsections=(0,1,1)(2,1,1)\n]\n"
    "[DEMITUBE\nnom=dtube\nsections=(0,1,1)(2,1,1)\n]\n"
    "[FICHIER\nnom=side.3dp\nchemin=/tmp\n]\n"
    "[CABLE\nnom=stay\ndescription=(BOX,CONE,ANC_0,ANC_1,0,,1,1,0,78.54,9.82,207,70,0.3,7910)\n]\n"
    "[GEOCOMBINATION\nnom=support\ndescription=(0.08,1.7,1,1,0.1,0.08,10,0.01,0.55)\n]\n"
    "[GEOCHORD\nnom=chord\ndescription=(10,9.5,3.4,0.5,10,5,0,support,GENOA,0.25,0,0,0,0,1)\n]\n"
    "[RIG\nnom=rig\ndescription=(mast, fore stay)\n]\n"
    "[MAT\nnom=mast\nsections=(0.1,0.05,0)(0.05,0.03,10)\n]\n"
    "[GEOGENOA5\nnom=genoa5\n]\n"
    "[GEOGENOA4\nnom=genoa4\n]\n"
    "[GEOMAIN\nnom=main3\n]\n"
    "[GEOGENOA\nnom=genoa3\n]\n";

std::string ecrireFichier(t_elt3d_complexe& p_groupe, const std::filesystem::path& p_nom) {
  t_fichierDes f;
  t_element3D::Ouvrir_FichierDes(p_nom, f);
  p_groupe.Ecrire_DansfichierDes(f.flux());
  t_element3D::Fermer_FichierDes(f);
  std::ifstream in(p_nom, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(CompilerDescriptionDES, WrittenSceneReadsBackToTheSameLines) {
  Lu lu;
  lire(lu, kToutesSortes);
  ASSERT_TRUE(lu.resultat);
  ASSERT_EQ(lu.scene.elements().Count(), 17);
  const auto dossier = std::filesystem::temp_directory_path() / "compil_des_round";
  std::filesystem::create_directories(dossier);
  const std::string premier = ecrireFichier(lu.scene, dossier / "a.des");

  // The file is one frame around the elements.
  t_elt3d_complexe relue;
  ASSERT_TRUE(CompilerDescriptionDES(dossier / "a.des", nullptr, dans(relue)));
  ASSERT_EQ(relue.elements().Count(), 1);
  auto* cadre = static_cast<t_elt3d_complexe*>(enfant(&relue, 0));
  ASSERT_EQ(cadre->elements().Count(), 17);
  for (int i = 0; i < 17; ++i) {
    EXPECT_EQ(typeid(*cadre->elements().lire_element(i)), typeid(*lu.scene.elements().lire_element(i))) << i;
  }
  EXPECT_EQ(ecrireFichier(*cadre, dossier / "b.des"), premier);
  std::filesystem::remove_all(dossier);
}

TEST(CompilerDescriptionDES, ElementsBuiltByAConeAreWrittenOnce) {
  // A named cone builds its anchors, a mirrored one its mirror and theirs:
  // the cone's block writes them again, so a save and a read give the same
  // elements, written as a boat writes its rig and as a file.
  const std::string texte = std::string(kToutesSortes) +
                            "[CONE\nnom=k\ndescription=(2,1,1,0.5,0.5,12)\n]\n"
                            "{\nnom=spreaders\n[CONE\nnom=spreader\ncode=Symetrique\nposition=(0,5,0.2)\n"
                            "description=(1,0.1,0.1,0.05,0.05,8)\n]\n}\n";
  Lu lu;
  lire(lu, texte);
  ASSERT_TRUE(lu.resultat);
  ASSERT_EQ(lu.noms.size(), 17u + 3 + 6);

  Noms ecrites;
  lu.scene.Ecrire_ElementsSansSeparationDansStringList(ecrites, "");
  t_elt3d_complexe relue;
  Noms noms;
  t_cibleLectureDES cible = dans(relue);
  cible.nomsElements = &noms;
  ASSERT_TRUE(CompilerDescriptionDES("", &ecrites, cible));
  EXPECT_EQ(noms, lu.noms);
  Noms encore;
  relue.Ecrire_ElementsSansSeparationDansStringList(encore, "");
  EXPECT_EQ(encore, ecrites);

  const auto dossier = std::filesystem::temp_directory_path() / "compil_des_cone";
  std::filesystem::create_directories(dossier);
  (void)ecrireFichier(lu.scene, dossier / "a.des");
  Lu duFichier;
  duFichier.resultat = CompilerDescriptionDES(dossier / "a.des", nullptr,
                                              {&duFichier.scene, nullptr, &duFichier.noms, nullptr, ""});
  ASSERT_TRUE(duFichier.resultat);
  EXPECT_EQ(duFichier.noms, lu.noms);
  std::filesystem::remove_all(dossier);
}

TEST(CompilerDescriptionDES, BlocksMarkedBuiltOrNotToBuildReadAsTheyWereWritten) {
  // "construitpar=" flags the element (and a frame at once) as built by
  // another, of the builder's kind when it names one; "construire=0" keeps
  // a cone's block from building its anchors and mirror.
  Lu lu;
  lire(lu, "{\nconstruitpar=CONE\n[ANCRAGE\nconstruitpar=cone\nnom=foot\n]\n"
           "[CONE\nconstruire=0\nnom=k\ncode=Symetrique\n]\n[CONE\nnom=j\n]\n}\n"
           "[ANCRAGE\nconstruitpar=\nnom=b\n]\n[ANCRAGE\nconstruitpar=NOKIND\nnom=c\n]\n[CONE\nconstruire=1\nnom=m\n]\n");
  ASSERT_TRUE(lu.resultat);
  auto* frame = static_cast<t_elt3d_complexe*>(enfant(&lu.scene, 0));
  EXPECT_TRUE(frame->construitParAutre());
  EXPECT_EQ(frame->genre(), "CONE");
  EXPECT_EQ(identifiants(*frame), (Noms{"FOOT", "K", "JBASE", "JEXT", "J"}));
  EXPECT_EQ(identifiants(lu.scene), (Noms{"", "B", "C", "MBASE", "MEXT", "M"}));
  std::vector<bool> construits;
  std::vector<std::string> genres;
  for (const t_elt3d_complexe* g : std::initializer_list<const t_elt3d_complexe*>{frame, &lu.scene}) {
    for (const auto& e : g->elements()) {
      construits.push_back(e->construitParAutre());
      genres.push_back(e->genre());
    }
  }
  EXPECT_EQ(construits, (std::vector<bool>{true, false, true, true, false, true, true, true, true, true, false}));
  EXPECT_EQ(genres, (Noms{"CONE", "CONE", "CONE", "CONE", "CONE", "CONE", "ANCRAGE", "ANCRAGE", "CONE", "CONE", "CONE"}));
  EXPECT_EQ(enfant(frame, 1)->code(), "SYMETRIQUE");
  EXPECT_EQ(lu.noms, (Noms{"FOOT", "K", "JBASE", "JEXT", "J", "B", "C", "MBASE", "MEXT", "M"}));
  EXPECT_EQ(lu.ancrages, (Noms{"FOOT", "JBASE", "JEXT", "B", "C", "MBASE", "MEXT"}));
}

TEST(CompilerDescriptionDES, ASceneWhoseBuiltElementsChangedReadsBackAsItWasWrittenInEitherForm) {
  // An anchor the cone built, renamed; the mirror taken out: the text and
  // the file give back each element where it stood, built or not.
  Lu lu;
  lire(lu, "{\nnom=spreaders\n[CONE\nnom=k\ncode=Symetrique\nposition=(0,5,0.2)\ndescription=(1,0.1,0.1,0.05,0.05,8)\n]\n}\n"
           "[CONE\nnom=j\n]\n");
  ASSERT_TRUE(lu.resultat);
  auto* frame = static_cast<t_elt3d_complexe*>(enfant(&lu.scene, 0));
  enfant(frame, 0)->set_identificateur("FOOT");
  enfant(frame, 0)->pElt()->nom = "FOOT";
  (void)frame->retirer_element_at_indice(2);
  (void)lu.scene.retirer_element_at_indice(3);  // the last cone, alone

  const auto vue = [](const t_elt3d_complexe& p_scene) {
    Noms l;
    pourChaqueElementSous(p_scene, [&](t_element3D& e) {
      l.push_back(e.identificateur() + (e.construitParAutre() ? "*" : "") + " " + e.genre());
    });
    return l;
  };
  const Noms tenu = vue(lu.scene);
  EXPECT_EQ(tenu, (Noms{"SPREADERS ", "FOOT* CONE", "KEXT* CONE", "KBASES* CONE", "KEXTS* CONE", "K CONE",
                        "JBASE* CONE", "JEXT* CONE"}));
  Noms ecrites;
  lu.scene.Ecrire_ElementsSansSeparationDansStringList(ecrites, "");
  t_elt3d_complexe relue;
  ASSERT_TRUE(CompilerDescriptionDES("", &ecrites, dans(relue)));
  EXPECT_EQ(vue(relue), tenu);

  const auto dossier = std::filesystem::temp_directory_path() / "compil_des_marques";
  std::filesystem::create_directories(dossier);
  (void)ecrireFichier(lu.scene, dossier / "a.des");
  t_elt3d_complexe duFichier;
  ASSERT_TRUE(CompilerDescriptionDES(dossier / "a.des", nullptr, dans(duFichier)));
  // The file is one frame around the elements; a group has no lines of its
  // own there.
  EXPECT_EQ(vue(duFichier), (Noms{" ", "FOOT* CONE", "KEXT* CONE", "KBASES* CONE", "KEXTS* CONE", "K CONE",
                                  "JBASE* CONE", "JEXT* CONE"}));
  std::filesystem::remove_all(dossier);
}

#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

// The bytes the heap holds now, as the allocator in use counts them.
std::size_t octetsDuTas() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
#endif
}

std::string texteDe(const std::vector<std::string>& p_lignes) {
  std::string t;
  for (const std::string& l : p_lignes) t += l + "\n";
  return t;
}

std::vector<std::string> lignesDe(t_elt3d_complexe& p_scene) {
  std::vector<std::string> l;
  for (const auto& e : p_scene.elements()) e->Ecrire_DansStringList(l, "");
  return l;
}

TEST(CompilerDescriptionDES, ALongNameIsHeldOnceForTheAnchorsNamedAfterItAndReadsBackAsItWasWritten) {
  // A track and a hull each spreading 1 000 anchors named after 16 KB,
  // and a cable through two of them: the names are held about once each,
  // not once an anchor (and once more upper-cased to be found).
  const std::string piste = "T" + std::string(16 * 1024, 'a') + "\xC3\xA9";
  const std::string coque = "H" + std::string(16 * 1024, 'B');
  const std::string texte =
      "[RAIL\nnom=track\nancragesinduits=(" + piste + ",1,1000,0,0,0,10,0,0)\n]\n[Coque\nnom=hull\nancragesinduits=(" +
      coque + ",1,1000,0,0,0,0,5,0)\ndescription=(9.12,0.4,0.92,5.4,2,4,0.82,0.1,0.68,21.5,-0.3,0.91,12,0,0,0,0)\n]\n" +
      "[CABLE\nnom=c\ndescription=(track,hull," + piste + "500," + coque + "999,0,0,1,0,1,1,1,1,1,1)\n]\n";
  const std::size_t avant = octetsDuTas();
  std::optional<Lu> lu(std::in_place);
  lire(*lu, texte);
  ASSERT_TRUE(lu->resultat) << lu->resultat.description;
  ASSERT_EQ(lu->scene.elements().Count(), 3);
  auto& rail = dynamic_cast<t_ElementRig&>(*enfant(&lu->scene, 0));
  auto& hull = dynamic_cast<t_ElementRig&>(*enfant(&lu->scene, 1));
  auto& cable = dynamic_cast<t_3dFilaire&>(*enfant(&lu->scene, 2));
  const t_liste_vect3& chemin = cable.get_Noeuds();
  ASSERT_EQ(chemin.Count(), 2);
  EXPECT_EQ(chemin[0], rail.get_AncragesInduits()[500]);
  EXPECT_EQ(chemin[1], hull.get_AncragesInduits()[999]);
  EXPECT_EQ(rail.IndiceAncrageInduit(piste + "_traveler"), 1000);
  EXPECT_EQ(hull.IndiceAncrageInduit("h" + std::string(16 * 1024, 'b') + "7"), 7);
  EXPECT_LT(octetsDuTas() - avant, std::size_t{8} << 20);

  const Noms noms = rail.get_NomAncragesInduits();
  ASSERT_EQ(noms.size(), 1001u);
  EXPECT_EQ(noms[0], majusculesAscii(piste) + "0");
  EXPECT_EQ(noms[999], majusculesAscii(piste) + "999");
  EXPECT_EQ(noms[1000], majusculesAscii(piste) + "_Traveler");
  EXPECT_EQ(hull.get_NomAncragesInduits()[999], coque + "999");

  // Written, read again and written: the same lines, the same names.
  const Noms ecrites = lignesDe(lu->scene);
  EXPECT_NE(texteDe(ecrites).find("(" + majusculesAscii(piste) + ",1,1000,"), std::string::npos);
  Lu relu;
  lire(relu, texteDe(ecrites));
  ASSERT_TRUE(relu.resultat) << relu.resultat.description;
  EXPECT_EQ(lignesDe(relu.scene), ecrites);
  EXPECT_EQ(dynamic_cast<t_ElementRig&>(*enfant(&relu.scene, 0)).get_NomAncragesInduits(), noms);
  lu.reset();
}

TEST(CompilerDescriptionDES, CollectsRigIdentifiers) {
  Lu lu;
  lire(lu, "[ANCRAGE\nnom=a\n]\n[CUBE\nnom=box\n]\n{\n[GEOCOMBINATION\nnom=sup\n]\n[ANCRAGE\nnom=b\n]\n}\n"
           "{\nlocked=1\n[ANCRAGE\nnom=hidden\n]\n}\n");
  std::vector<std::string> ids;
  CollecterIdentificateursElementsRig(lu.scene, ids, "", true);
  EXPECT_EQ(ids, (Noms{"A", "SUP", "B"}));
  ids.clear();
  CollecterIdentificateursElementsRig(lu.scene, ids, "sup", false);
  EXPECT_EQ(ids, (Noms{"A", "B", "HIDDEN"}));
}

std::string repete(const std::string& p_texte, int p_fois) {
  std::string r;
  r.reserve(p_texte.size() * static_cast<std::size_t>(p_fois));
  for (int i = 0; i < p_fois; ++i) r += p_texte;
  return r;
}

TEST(CompilerDescriptionDES, FramesNestAtMostTwoHundredDeep) {
  // A hundred thousand levels (a crash once, walking them) are refused at
  // the first "{" past the limit, the scene as it was; two hundred read,
  // and every walk of the tree takes them.
  Lu lu;
  lire(lu, "[ANCRAGE\nnom=before\n]\n");
  const t_resultatLecture r = CompilerDescriptionDESOctets(
      repete("{\n", 100'000) + "[ANCRAGE\nnom=deep\n]\n" + repete("}\n", 100'000), dans(lu.scene));
  EXPECT_FALSE(r);
  EXPECT_EQ(r.position, kProfondeurMaxReperesDES + 1);
  EXPECT_NE(r.description.find("200 levels"), std::string::npos) << r.description;
  EXPECT_EQ(identifiants(lu.scene), Noms{"BEFORE"});

  Lu profond;
  lire(profond, repete("{\n", kProfondeurMaxReperesDES) + "[ANCRAGE\nnom=deep\n]\n" +
                    repete("}\n", kProfondeurMaxReperesDES));
  ASSERT_TRUE(profond.resultat) << profond.resultat.description;
  std::vector<std::string> ids;
  CollecterIdentificateursElementsRig(profond.scene, ids, "", true);
  EXPECT_EQ(ids, Noms{"DEEP"});
  t_elt3d_complexe copie(profond.scene);
  EXPECT_NE(copie.trouve_element("deep"), nullptr);
}

TEST(CompilerDescriptionDES, CountsPastTheirBoundAreRefusedAtTheirLine) {
  const std::string sectionsTube = "sections=" + repete("(1,1,1)", kSectionsTubeMax) + "/\n(2,1,1)\n";
  struct Cas {
    std::string texte;
    std::int64_t ligne;
    const char* mot;  // in the description
  };
  const Cas cas[] = {
      {"[CONE\ndescription=(1,1,1,1,1,10001)\n]\n", 2, "cone points 10001 above 10000"},
      {"{\n[DEMICONE\ndescription=(1,1,1,1,1,2000000000)\n]\n}\n", 3, "cone points"},
      {"[SURF4P\ndescription=(0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,50,50,2000000000,2000000000)\n]\n", 2, "surface rows"},
      {"[SURF4P\ndescription=(0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,50,50,8,502)\n]\n", 2, "surface points"},
      {"[TUBE\n" + sectionsTube + "]\n", 3, "tube sections"},
      {"[MAT\nsections=" + repete("(0,1,1)", kSectionsMatMax + 1) + "\n]\n", 2, "mast sections"},
      {"[BDF\ndescription=(1,1,1,1,1,10001)\n]\n", 2, "spreader points"},
      {"[CATENOIDE\ndescription=(1,90,0,1,721,10,,)\n]\n", 2, "catenoid meridians"},
      {"[CATENOIDE\ndescription=(1,90,0,1,10,502,,)\n]\n", 2, "catenoid nodes"},
      {"[COQUEADV\ndescription=(1001)\n]\n", 2, "hull induced sections"},
      {"[COQUEADV\nancragesinduits=(A,1,1001,0,0,0,1,1,1)\n]\n", 2, "hull rail anchors"},
      {"[RAIL\nancragesinduits=(A,1,2000000000,0,0,0,1,1,1)\n]\n", 2, "rail anchors"},
      // Cells naming a node the mesh lacks, as a damaged file has them.
      {"[MESH\ndescription=(3,1,0)/\n(0,0,0)/\n(1,0,0)/\n(0,1,0)/\n(3,0,1,99)/\n(end)\n]\n", 6,
       "mesh cell node 99 outside the 3 nodes"},
      {"[MESH\ndescription=(4,1,0)/\n(0,0,0)/\n(1,0,0)/\n(0,1,0)/\n(1,1,0)/\n(3,0,2,100000)/\n(end)\n]\n", 7,
       "node 100000"},
      {"[MESH\ndescription=(3,2,0)/\n(0,0,0)/\n(1,0,0)/\n(0,1,0)/\n(2,0,1)/\n(3,0,-1,2)/\n(end)\n]\n", 7,
       "node -1"},
  };
  for (const Cas& c : cas) {
    Lu lu;
    lire(lu, c.texte);
    EXPECT_FALSE(lu.resultat) << c.mot;
    EXPECT_EQ(lu.resultat.position, c.ligne) << c.mot;
    EXPECT_NE(lu.resultat.description.find(c.mot), std::string::npos) << lu.resultat.description;
    EXPECT_EQ(lu.scene.elements().Count(), 0) << c.mot;
  }

  // At their bounds they read and mesh. The cone's base is a point: every
  // other side normal and its whole base cap are degenerate, the cap's all
  // taking the last side normal, far below.
  Lu lu;
  lire(lu, "[CONE\ndescription=(1,0,0,1,1,10000)\n]\n"
           "[SURF4P\ndescription=(0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,50,50,1000,501)\n]\n"
           "[MESH\ndescription=(3,1,1)/\n(0,0,0)/\n(1,0,0)/\n(0,1,0)/\n(3,0,1,2)/\n(3,0,1,2)/\n(end)\n]\n");
  ASSERT_TRUE(lu.resultat) << lu.resultat.description;
  auto* cone = dynamic_cast<t_Cone*>(enfant(&lu.scene, 0));
  ASSERT_NE(cone, nullptr);
  EXPECT_EQ(cone->get_Noeuds().Count(), 2 * kPointsConeMax);
  const t_liste_vect3& normales = cone->get_Normales();
  ASSERT_EQ(normales.Count(), 2 * kPointsConeMax + 2 * (kPointsConeMax / 2));
  const t_vect3 derniere = normales[2 * kPointsConeMax - 1];
  EXPECT_NE(derniere, creerVect3(0, 0, 0));
  for (int i = 2 * kPointsConeMax; i < normales.Count(); ++i) ASSERT_EQ(normales[i], derniere) << i;
  auto* maillage = dynamic_cast<t_3dFilaire*>(enfant(&lu.scene, 2));
  ASSERT_NE(maillage, nullptr);
  EXPECT_EQ(maillage->get_Mailles().Count(), 1);
}

TEST(CompilerDescriptionDES, TextsAskingMoreMeshThanTheBudgetAreRefusedAtTheBlockThatPassesIt) {
  // Each record's counts are bounded, not the text's: the whole text may ask
  // its meshes for kBudgetMaillageDES nodes and facets, counted from each
  // record before its element is built.
  const std::string surface = "[SURF4P\ndescription=(0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,50,50,1000,501)\n]\n";
  const std::string cone = "[CONE\nnom=k\ncode=Symetrique\ndescription=(1,1,1,1,1,10000)\n]\n";
  const std::string membrane = "[CATENOIDE\ndescription=(1,90,0,1,720,501,,)\n]\n";
  struct Cas {
    std::string texte;
    std::int64_t ligne;  // 0: it reads
    const char* genre;
  };
  const Cas cas[] = {
      {repete(surface, 8), 6, "SURF4P"},  // 1 504 505 each
      {"{\n" + repete(surface, 8) + "}\n", 7, "SURF4P"},
      {surface, 0, ""},
      {repete(cone, 19), 0, ""},  // 100 636 each, mirror, anchors and elements included
      {repete(cone, 20), 100, "CONE"},
      {repete(membrane, 2), 6, "CATENOIDE"},  // 1 083 663 each
      {"[TUBE\nsections=" + repete("(1,1,1)", 10000) + "\n]\n" + repete(surface, 1), 6, "SURF4P"},
  };
  for (const Cas& c : cas) {
    Lu lu;
    lire(lu, "[ANCRAGE\nnom=first\n]\n" + c.texte);
    if (c.ligne == 0) {
      EXPECT_TRUE(lu.resultat) << lu.resultat.description;
      continue;
    }
    EXPECT_FALSE(lu.resultat);
    EXPECT_EQ(lu.resultat.position, c.ligne + 3) << c.genre;
    EXPECT_NE(lu.resultat.description.find(std::string("The ") + c.genre + " block"), std::string::npos)
        << lu.resultat.description;
    EXPECT_NE(lu.resultat.description.find("2000000 nodes and facets"), std::string::npos) << lu.resultat.description;
    EXPECT_EQ(lu.scene.elements().Count(), 0) << c.genre;
  }
}

// The nodes and facets of every mesh in the scene, each built as drawing
// builds it (a corner placement first placed on its support).
std::int64_t maillageConstruit(t_elt3d_complexe& p_scene) {
  std::int64_t n = 0;
  pourChaqueElementSous(p_scene, [&](t_element3D& e) {
    if (auto* m = dynamic_cast<t_3dFilaire*>(&e)) {
      if (auto* t = dynamic_cast<t_triangulation*>(m)) t->ReInitFromParams(false);
      n += m->get_Noeuds().Count() + m->get_facettes().Count();
    }
  });
  return n;
}

// The elements and frames the scene holds, each made by the read.
std::int64_t elementsFaits(const t_elt3d_complexe& p_scene) {
  std::int64_t n = 0;
  pourChaqueElementSous(p_scene, [&](t_element3D&) { ++n; });
  return n;
}

// Blocks that ask exactly p_n of the budget (a few elements' worth at
// least): an anchor when p_n is odd, cones of an even number of points
// (five nodes and facets a point, and the element), the rest as the nodes
// of a mesh (two a node, and the element).
std::string remplissage(std::int64_t p_n) {
  static_assert(kCoutElementDES % 2 == 0, "cones and meshes then keep the parity the anchor sets");
  std::string t;
  if (p_n % 2 != 0) {
    t += "[ANCRAGE\n]\n";
    p_n -= kCoutElementDES + kTailleAncrage;
  }
  while (p_n >= 2 * kCoutElementDES + 22) {
    const std::int64_t points = std::min<std::int64_t>(kPointsConeMax, (p_n - 2 * kCoutElementDES - 2) / 10 * 2);
    t += "[CONE\ndescription=(1,1,1,1,1," + std::to_string(points) + ")\n]\n";
    p_n -= 5 * points + kCoutElementDES;
  }
  if (p_n > 0) {
    const std::int64_t noeuds = (p_n - kCoutElementDES) / 2;
    EXPECT_GT(noeuds, 0) << "no block asks for " << p_n;
    t += "[MESH\ndescription=(" + std::to_string(noeuds) + ",0,0)/\n" +
         repete("(0,0,0)/\n", static_cast<int>(noeuds)) + "(end)\n]\n";
  }
  return t;
}

struct Genre {
  std::string genre;  // the keyword of the block the text ends with ("frame": a frame)
  std::string texte;
  // What the count says, when the build may make less (side files, a
  // section list that finds nothing); otherwise what the build makes.
  std::optional<std::int64_t> borne = std::nullopt;
  // What the build makes again of another element's mesh (a placement
  // its support's), beyond what the scene ends up holding.
  std::int64_t reconstruit = 0;
};

// Read alone, the text builds what its count says (or less, up to it),
// each element and frame it makes counting kCoutElementDES more; after
// blocks asking for the rest of the budget it is read, one more and it is
// refused at its last line (the "]" of its last block, or a frame's "{}"),
// which the message names.
void verifierGenre(const Genre& g) {
  SCOPED_TRACE(g.genre + ":\n" + g.texte);
  Lu seul;
  lire(seul, g.texte);
  ASSERT_TRUE(seul.resultat) << seul.resultat.description;
  const std::int64_t construit = maillageConstruit(seul.scene);
  const std::int64_t maillage = g.borne.value_or(construit);
  EXPECT_LE(construit, maillage);
  const std::int64_t compte = maillage + g.reconstruit + kCoutElementDES * elementsFaits(seul.scene);
  // The scene read, written again by a save, asks what its text asked.
  std::int64_t ecrit = 0;
  for (const auto& e : seul.scene.elements()) ecrit += coutTexteDES(*e);
  EXPECT_EQ(ecrit, compte);

  Lu plein;
  lire(plein, remplissage(kBudgetMaillageDES - compte) + g.texte);
  EXPECT_TRUE(plein.resultat) << plein.resultat.description;

  Lu deborde;
  const std::string texte = remplissage(kBudgetMaillageDES - compte + 1) + g.texte;
  lire(deborde, texte);
  const t_resultatLecture& r = deborde.resultat;
  EXPECT_FALSE(r);
  EXPECT_EQ(r.position, static_cast<std::int64_t>(lignes(texte).size()));
  const std::string refuse = g.genre == "frame" ? "The frame" : "The " + g.genre + " block";
  EXPECT_NE(r.description.find(refuse), std::string::npos) << r.description;
  EXPECT_NE(r.description.find("2000000 nodes and facets"), std::string::npos) << r.description;
  EXPECT_EQ(deborde.scene.elements().Count(), 0);
}

const std::string kSupport =
    "[GEOCOMBINATION\nnom=SUPPORT\ndescription=(0.0872664600610733,1.7,1,1,0.1,0.08,10,0.01,0.55)\n]\n";

TEST(CompilerDescriptionDES, EveryKindCountsTheMeshItBuildsAndEachElementTowardTheTextBudget) {
  const auto section = [](const char* p_position) {
    return std::string("(7,") + p_position + ",0,0,1,0,1.2,0,1,0,1,-0.66,1,0,0,-1,1,0,-1,-0.66,1,0,-1.2,0,1,0,0,0,1,0)";
  };
  const std::vector<Genre> genres = {
      {"ANCRAGE", "[ANCRAGE\nnom=A1\nlongueur=0.5\n]\n"},
      {"CUBE", "[CUBE\naretes=(1,2,3)\n]\n"},
      {"CARRE", "[CARRE\nlongueur=4\n]\n"},
      // Its anchors and mirror with it.
      {"CONE", "[CONE\nnom=SPAR\ncode=Symetrique\ndescription=(1,0.2,0.1,0.1,0.05,12)\n]\n"},
      {"CONE", "[CONE\ndescription=(1,1,1,1,1,7)\n]\n"},
      // What a group writes of a cone whose built elements changed: each
      // block builds only its own element.
      {"CONE", "[CONE\nconstruire=0\nnom=SPAR\ncode=Symetrique\ndescription=(1,0.2,0.1,0.1,0.05,12)\n]\n"},
      {"CONE", "[ANCRAGE\nconstruitpar=CONE\nnom=SPARBASE\n]\n[CONE\nconstruitpar=CONE\nconstruire=0\nnom=SPAR\n"
               "code=Symetrique\ndescription=(1,0.2,0.1,0.1,0.05,12)\n]\n"},
      // Frames are made as elements are.
      {"frame", "{}\n"},
      {"frame", "{\nnom=G\n[ANCRAGE\n]\n}\n{}\n"},
      {"DEMICONE", "[DEMICONE\ndescription=(1,1,1,1,1,9)\n]\n"},
      {"TUBE", "[TUBE\nsections=(0,2,2)(2,1,1)(3,1,0.5)\n]\n"},
      {"DEMITUBE", "[DEMITUBE\nsections=(0,2,2)(2,1,1)(3,1,0.5)\n]\n"},
      {"FICHIER", "[FICHIER\nnom=NONE\nchemin=/nonexistent\n]\n"},
      {"DXFMESH", "[DXFMESH\nnom=NONE\nchemin=/nonexistent\n]\n"},
      // Each of its nodes, cells and facets counts twice, read from the text.
      {"MESH", "[MESH\ndescription=(4,1,2)/\n(0,0,0)/\n(1,0,0)/\n(1,1,0.5)/\n(0,1,0)/\n(5,0,1,2,3,0)/\n(3,0,1,2)/\n"
               "(4,0,2,3,1)/\n(end)\n]\n",
       2 * (4 + 1 + 2)},
      {"MESH", "[MESH\ndescription=(2,3,0)/\n(0,0,0)/\n(1,0,0)/\n(2,0,1)/\n(2,1,0)/\n(1,0)/\n(end)\n]\n", 2 * (2 + 3)},
      {"SURF4P", "[ANCRAGE\nnom=P1\n]\n[ANCRAGE\nnom=P2\nposition=(4,0,0)\n]\n[ANCRAGE\nnom=P3\nposition=(0,-3,0)\n]\n"
                 "[ANCRAGE\nnom=P4\nposition=(4,-3,0)\n]\n"
                 "[SURF4P\ndescription=(8,40,11,5,50,0,-4,60,0,0,50,0,12,45,86,40,50,3,7)\n"
                 "installation=(P1,P2,P3,P4,X,X,X,X)\n]\n"},
      {"CATENOIDE", "[ANCRAGE\nnom=TOP\nposition=(0,3,0)\n]\n[ANCRAGE\nnom=Q0\nposition=(2,0,0)\n]\n"
                    "[ANCRAGE\nnom=Q1\nposition=(-1,0,1.7)\n]\n[ANCRAGE\nnom=Q2\nposition=(-1,0,-1.7)\n]\n"
                    "[CATENOIDE\ndescription=(2,0,0.1,1,0,6,TOP,X)\nsections=(0,57.3,114.6)\n"
                    "contour=(Q0,X,8,40,0,50,50,Q1,X,5,30,11.5,60,40,Q2,X,0,50,0,50,50)\n]\n"},
      {"GEOCOMBINATION", kSupport},
      // A placement standing on its support makes the support's mesh again.
      {"GEOMAIN", kSupport + "[GEOMAIN\ndescription=(10,3.8,4.3,0.15,0,10.7,0.1,0.1,0,0,0.15,0,0,0,11.46,SUPPORT,1,0.7,"
                             "0.1,0.1,0,0)\n]\n",
       std::nullopt, maillageSupportTrianguMax()},
      {"GEOGENOA", kSupport + "[GEOGENOA\ndescription=(3.3,4.25,7.2,7.42,7.4,0.25,3.43,0.1,0.1,2.1,0.02,0,0,0,"
                              "SUPPORT,1,40,0)\n]\n",
       std::nullopt, maillageSupportTrianguMax()},
      {"GEOCHORD", kSupport + "[GEOCHORD\ndescription=(10,9.5,3.4,0.01,0,0,0,SUPPORT,MAINSAIL,0.2,0,0,0,0,1)\n]\n",
       std::nullopt, maillageSupportTrianguMax()},
      {"GEOMAIN", "[GEOMAIN\n]\n"},
      {"GEOCHORD", "[GEOCHORD\n]\n"},
      {"GEOATTACH", kSupport + "[ANCRAGE\nnom=CLEWPT\nposition=(-4,0.8,0.3)\n]\n"
                               "[GEOATTACH\ndescription=(SUPPORT,SUPPORT,CLEWPT,0.01,0,0,0.1,0.2,0.3,0.5,5.73,"
                               "MASTFOOTBACK,MASTHEADBACK,,,0,2.86,0,0,1.15,SUPPORT,MASTHEAD,0.4,5.73,0,0.03)\n]\n"},
      {"GEOGENOA4", kSupport + "[GEOGENOA4\ndescription=(11.8,4,12,1.2,0.04,0,0.3,5,7,11.3,11.6,0.4,5.6,40,0,0.02,"
                               "0,0,0,SUPPORT,0.15,0,0.5,1,0,0)\n]\n"},
      {"GEOGENOA5", "[GEOGENOA5\ndescription=(9.2,9,9.2,8.95,2,4,6,0,3,3.7,4,5,10,0.9,0.93,0.93,0.3,0.1,0.7,0.6,0.6,"
                    "1.5,0.1,40,15,0.02,0,0,0,0.02)\n]\n"},
      {"RIG", "[RIG\nnom=RIG\ndescription=(SUPPORT,STAY)\n]\n"},
      {"CAMERA", "[CAMERA\nnom=VIEW1\ndescription=(0,0,0,,,1,0,-0.2,,,0,1,0,50,1,12)\n]\n"},
      // Rings of its outlines (ellipses, drawn, resampled), the named points
      // and a connection the build names.
      {"MAT", "[MAT\nnom=MAST1\ncintre=(2,40)\nsections=(0.1,0.05,0,0,0)(0.09,0.045,5,0.01,0)(0.06,0.03,10,0,0)\n"
              "sectionscustom=(0)(5,0.1,0,0,0.05,-0.1,0,0,-0.05,0.1,0)(2,0.05,0,0,0.03)\n"
              "propsectionscustom=(1,0,0)(1,0,0)(0,0,0)\nancragesinduits=(HOUNDS,0,0,8)(HEEL,0.1,0,-1)\n"
              "description=(1,0,0,0.5,0,0,0,0,0,0,0,1,,,,,0,1,0,1200,3.5,2.1,0,4,70,25.5,0.34,2700)\n]\n"},
      // Past 21 sections every interval keeps two rings.
      {"MAT", "[MAT\nsections=" + repete("(0.1,0.05,1)", 25) + "\n]\n"},
      {"MAT", "[MAT\nsections=(0.1,0.05,1)\n]\n"},
      {"CABLE", "[ANCRAGE\nnom=A\n]\n[ANCRAGE\nnom=B\nposition=(0,5,0)\n]\n"
                "[CABLE\nancragesinduits=(M1,1,0,0)(M2,2,0,0,1)\n"
                "description=(A,B,X,X,2,A,X,B,X,0,1,0,1,1,1,1,1,1)\n]\n"},
      {"BDF", "[BDF\ndescription=(1,0.03,0.01,0.02,0.008,9,0.05,2.86,5.73,0,,,1,0,0,0)\n]\n"},
      {"RAIL", "[RAIL\nancragesinduits=(CAR,2,4,1,0,0,3,0,0.2,2,0.3,0.1,0.7)(ONE,0,1,1,1,1,0,0,0)"
               "(LINE,1,3,0,0,0,1,0,0)\n]\n"},
      {"COQUE", "[Coque\nancragesinduits=(,1,3,0,0,0,-2,0,0.5,0,0,0,0)(P,0,1,1,1,1,0,0,0)\n"
                "description=(9.12,0.4,0.92,5.4,2,4,0.82,0.1,0.68,21.5,-0.3,0.91,12,0,0,0,0)\n]\n"},
      // Its sections and those it adds between them.
      {"COQUEADV", "[CoqueAdv\nancragesinduits=(,1,3,0,0,0,-2,0,0.5,0,0,0,0)\nsections=" + section("-8") +
                       section("-3.75") + section("0") + "\ndescription=(10)\n]\n"},
      {"WING", "[WING\ncintre=(5,40)\nsections=(0)(4)(10)\n"
               "sectionscustom=(4,1,0,0.5,0.1,0,0,0.5,-0.1,1,Aft,0,0,0,0,0,-1,,0,0,-1,,0,0)"
               "(4,1,0,0.5,0.1,0,0,0.5,-0.1,1,Aft,0,0,0,0,1,0,Aft,0,0.2,-1,,0,0)"
               "(4,1,0,0.5,0.1,0,0,0.5,-0.1,1,Aft,0,0,0,1,0,-1,,0,0,-1,,0,0)\n"
               "ancragesinduits=(MID,0.1,0,5)\n]\n"},
  };
  for (const Genre& g : genres) verifierGenre(g);
}

// A generated surface reads at most a fixed number of points from each of
// its files: at that number it builds what its count says.
TEST(CompilerDescriptionDES, AGeneratedSurfaceCountsTheMostItsFilesGive) {
  testsupport::TempFolder dossier;
  const auto fichier = [&](const std::string& p_nom, int p_points, float p_z) {
    std::ofstream out(dossier.path() / p_nom);
    for (int i = 0; i < p_points; ++i) out << i * 0.01f << " " << (i % 7) * 0.1f << " " << p_z + i * 0.02f << "\n";
  };
  fichier("boom.3dp", 520, 0);
  fichier("s1.3dp", 500, 1);
  fichier("s2.3dp", 600, 2);
  fichier("s3.3dp", 500, 3);
  verifierGenre({"GENERAT", "[GENERAT\nnom=BOOM.GEN\nchemin=" + dossier.path().string() +
                                "\nsections=(S1,1)(S2,2)/\n(S3,1)\n]\n"});
  // Without its files it builds nothing, and counts the same.
  verifierGenre({"GENERAT", "[GENERAT\nnom=BOOM.GEN\nchemin=/nonexistent\nsections=(S1,1)(S2,2)/\n(S3,1)\n]\n",
                 500 * 4 + 2 * 499 * 2});
}

// A picture decal is meshed by the external generator: its count covers
// what the generator makes of each shape, holes and islands.
TEST(CompilerDescriptionDES, APictureDecalCountsAtLeastWhatTheGeneratorMakes) {
  setProgramFolder(SAIL_PROGRAM_DIR);
  ScriptedDialogs dialogues;
  ScopedDialogs installes{dialogues};
  const std::vector<std::string> decalques = {"(4,0,0,4,0,4,2,0,2)",
                                              "(4,0,0,10,0,10,10,0,10)(4,2,2,8,2,8,8,2,8)(4,4,4,6,4,6,6,4,6)",
                                              "(3,0,0,1,0,0,1)(4,3,0,5,0,5,2,3,2)"};
  for (const std::string& formes : decalques) {
    SCOPED_TRACE(formes);
    const std::string texte = "[PICTUREMAPPING\nsectionscustom=" + formes + "\n]\n";
    Lu lu;
    lire(lu, texte);
    ASSERT_TRUE(lu.resultat);
    const std::int64_t construit = maillageConstruit(lu.scene);
    EXPECT_GT(construit, 0);
    // One node or facet past the count would have been refused.
    Lu deborde;
    lire(deborde, remplissage(kBudgetMaillageDES - construit - kCoutElementDES + 1) + texte);
    EXPECT_FALSE(deborde.resultat);
  }
  setProgramFolder({});
}

// The kept texts that ask more of the budget than a text may: masts at
// their bound, forty cones at the meshes' budget (the fortieth passes it
// once each element counts its making) and a mast, a wing of many levels;
// and texts whose meshes alone fit, past it with elements that build no
// mesh, with frames, with a placement that builds its support again, with
// a mesh's cells.
TEST(CompilerDescriptionDES, KeptTextsPastTheBudgetAreRefused) {
  struct Cas {
    const char* fichier;
    const char* genre;
  };
  for (const Cas& c : {Cas{"two_masts_at_their_bound", "MAT block"},
                       Cas{"forty_cones_at_the_budget_and_a_mast", "CONE block"},
                       Cas{"wing_of_ten_thousand_levels", "WING block"},
                       Cas{"files_cameras_and_rigs_past_the_budget", "FICHIER block"},
                       Cas{"frames_past_the_budget", "frame"},
                       Cas{"placement_on_its_support_past_the_budget", "GEOMAIN block"},
                       Cas{"mesh_cells_past_the_budget", "MESH block"}}) {
    SCOPED_TRACE(c.fichier);
    t_elt3d_complexe scene;
    const t_resultatLecture r = textes_gardes_test::lireTexteGarde(c.fichier, scene);
    EXPECT_FALSE(r);
    EXPECT_NE(r.description.find(std::string("The ") + c.genre), std::string::npos) << r.description;
    EXPECT_EQ(scene.elements().Count(), 0);
  }
}

TEST(CompilerDescriptionDES, TheLastTintColoursWhatItsFrameHeldThen) {
  // Each tinted kind's "]" gives its tint to the frame and to what the frame
  // holds at that moment, nested frames included: the last such tint is
  // what those elements show; what comes after keeps its own colour.
  Lu lu;
  lire(lu, "{\n[CABLE\ncouleur=(10,0,0)\n]\n{\n[CABLE\ncouleur=(20,0,0)\n]\n}\n"
           "[ANCRAGE\ncouleur=(0,0,200)\n]\n[CABLE\ncouleur=(30,0,0)\n]\n[ANCRAGE\ncouleur=(0,0,100)\n]\n"
           "[CABLE\ncouleur=(40,0,0)\n]\n}\n[ANCRAGE\ncouleur=(0,50,0)\n]\n");
  ASSERT_TRUE(lu.resultat) << lu.resultat.description;
  ASSERT_EQ(lu.scene.elements().Count(), 2);
  auto* cadre = static_cast<t_elt3d_complexe*>(enfant(&lu.scene, 0));
  const t_coulRGB bleu = creerCoulRGB(0, 0, 100);
  EXPECT_EQ(cadre->couleur(), bleu);
  ASSERT_EQ(cadre->elements().Count(), 6);
  std::vector<t_coulRGB> couleurs;
  for (const auto& e : cadre->elements()) couleurs.push_back(e->couleur());
  EXPECT_EQ(couleurs, (std::vector<t_coulRGB>{bleu, bleu, bleu, bleu, bleu, creerCoulRGB(40, 0, 0)}));
  EXPECT_EQ(enfant(enfant(cadre, 1), 0)->couleur(), bleu);
  // Outside every frame a tint colours nothing else.
  EXPECT_EQ(enfant(&lu.scene, 1)->couleur(), creerCoulRGB(0, 50, 0));
}

TEST(CompilerDescriptionDES, LookupsWhileReadingFindWhatTheWalksFind) {
  // An attachment geometry computes at its "]" from anchors found by name:
  // the first in the scene's walk, through the placements of their frames;
  // a group of that name is found by the element search but places nothing.
  std::vector<std::string> texte = lignes(
      "{\ntranslation=(0,5,0)\n[ANCRAGE\nnom=tackpt\nposition=(1,0,0)\n]\n}\n"
      "{\nnom=halpt\n{\n[ANCRAGE\nnom=clewpt\nposition=(-3,1,0.5)\n]\n}\n}\n"
      "[ANCRAGE\nnom=halpt\nposition=(1,10,0)\n]\n[ANCRAGE\nnom=clewpt\nposition=(9,9,9)\n]\n");
  auto r = std::make_unique<t_ptri_ancrages>();
  r->nom = "SAILGEO";
  r->f_RefAm = "TACKPT";
  r->f_RefDr = "HALPT";
  r->f_RefEc = "CLEWPT";
  t_tri_ancrages(std::move(r)).Ecrire_DansStringList(texte, "");
  t_elt3d_complexe scene;
  ASSERT_TRUE(CompilerDescriptionDES("", &texte, dans(scene)));
  ASSERT_EQ(scene.elements().Count(), 5);
  auto* g = dynamic_cast<t_tri_ancrages*>(enfant(&scene, 4));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(scene.indexNoms(), nullptr);  // lent for the read only
  const auto global = [&](const t_vect3& p) { return transformerPoint3d(g->position(), p); };
  const auto proche = [](const t_vect3& a, const t_vect3& b) { return distance3d(a, b) < 1e-4f; };
  EXPECT_PRED2(proche, global(g->get_AncrageAmure()), (t_vect3{1, 5, 0}));
  EXPECT_PRED2(proche, global(g->get_AncrageDrisse()), (t_vect3{1, 10, 0}));
  EXPECT_PRED2(proche, global(g->get_AncrageEcoute()), (t_vect3{-3, 1, 0.5f}));
}

struct DessinLu : gltest::AvecToileGL {};

TEST_F(DessinLu, BoxInATurnedTranslatedFrameIsDrawnWhereThePlacementPutsIt) {
  // A 4 x 4 box at the frame's origin; the frame moves by (40, 10) and turns
  // 90 degrees about z, so the box covers x in [36, 40], y in [10, 14].
  Lu lu;
  lire(lu, "{\ntranslation=(40,10,0)\nrotation=(0,0,90)\n[CUBE\naretes=(4,4,1)\ncouleur=(0,255,0)\n]\n}\n");
  ASSERT_EQ(lu.scene.elements().Count(), 1);
  t_element3D* frame = enfant(&lu.scene, 0);
  frame->glDessiner3d_Facettes(matriceTranslation({}), true, false, 0);
  const GLPixels px = gl.readPixels();
  EXPECT_NE(gltest::pixel(px, {38, 12}), gltest::kNoir);
  EXPECT_EQ(gltest::pixel(px, {42, 12}), gltest::kNoir);
  EXPECT_EQ(gltest::pixel(px, {38, 16}), gltest::kNoir);
  EXPECT_EQ(gltest::pixel(px, {2, 2}), gltest::kNoir);
}

}  // namespace kv_compildestest_ns
