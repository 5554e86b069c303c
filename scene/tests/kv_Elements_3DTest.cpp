/*
 * Tests the base element t_element3D: defaults, lookups, frames, setup from a record, copying,
 * references by name, renaming on a merge and text output. The helper record() turns key lines
 * into a record, which has no effect on the element until ReInitFromParams applies it. Elements
 * refer to one another by name, and Scene wires up the places where such names are searched: the
 * scene, its annex and the element's own annex. The scene and annexes are handed over as plain
 * pointers, so their owners must outlive the element's use of them.
 */
#include "scene/elements/kv_Elements_3D.h"

#include "ElementsTestSupport.h"
#include "geometry/matrices/Transform44.h"

#include <gtest/gtest.h>

#include <numbers>
#include <sstream>

namespace kv_elements_3d_test {

using essai::ElementAvecRecord;
using essai::ElementAvecReferences;
using essai::nomme;
using essai::RecordSimple;

const t_mat44 kIdentite = matriceTranslation({});

// The tolerance is needed because a quarter turn in float is not exact: the cosine of the float
// nearest to pi / 2 is about -4e-8, not 0. A failure prints the row and column.
void attendreMatrice(const t_mat44& obtenue, const t_mat44& attendue) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(obtenue[i][j], attendue[i][j], 1e-5f) << i << "," << j;
  }
}

TEST(t_element3D, Defaults) {
  const ElementAvecRecord e;
  EXPECT_EQ(e.position(), kIdentite);
  EXPECT_EQ(e.scene(), nullptr);
  EXPECT_EQ(e.elementsAnnexes(), nullptr);
  EXPECT_EQ(e.numero(), 0);
  EXPECT_TRUE(e.identificateur().empty() && e.code().empty() && e.genre().empty());
  EXPECT_EQ(e.couleur(), creerCoulRGB(0, 0, 0));
  // All four material colours start at zero, alpha included; they take values only when
  // ReInitFromParams or a setter fills them.
  for (const t_coul4& c : {e.CouleurAmbiante(), e.CouleurDiffuse(), e.CouleurSpeculaire(), e.CouleurEmission()}) {
    EXPECT_EQ(c, (t_coul4{0, 0, 0, 0}));
  }
  EXPECT_EQ(e.ensemble_a_dessiner(), t_ensemble_a_dessiner::tout());
  // Five parts, one bit each: 1 + 2 + 4 + 8 + 16 = 31.
  EXPECT_EQ(e.ensemble_a_dessiner().octet(), 31);
  EXPECT_TRUE(e.aDessiner() && e.dessinerCouleurs() && e.exportable() && e.UseTransparency() &&
              e.estSelectionnable());
  EXPECT_FALSE(e.Draw3dOutline() || e.positionnementGlobal() || e.DessinGroupe() ||
               e.DessinGroupeIsElemSecondaire());
  EXPECT_EQ(e.vecteur_eclatement(), creerVect3(0, 0, 0));
  EXPECT_EQ(e.centre_local(), creerVect3(0, 0, 0));
  EXPECT_EQ(e.rayon_Englobant(), 0.0f);

  const t_projectionTexture& p = ProjectionTextureParDefaut;
  EXPECT_EQ(p.idTexture, -1);
  EXPECT_EQ(p.ratioTexture, 1.0f);
  EXPECT_EQ(p.sizeBitmap, creerVect2(1, 1));
  EXPECT_EQ(p.textureScale, 1.0f);
  EXPECT_EQ(p.ProjectiveDef_SrcSize, creerVect2(1, 1));
  EXPECT_EQ(p.ProjectiveDef_DstPt1, creerVect2(1, 0));
  EXPECT_EQ(p.ProjectiveDef_DstPt2, creerVect2(0, 1));
  EXPECT_EQ(p.ProjectiveDef_DstPt3, creerVect2(1, 1));
}

TEST(t_ensemble_a_dessiner, MembersPackIntoBits) {
  t_ensemble_a_dessiner e{t_partieDessin::DFACETTE, t_partieDessin::DNORMALE};
  EXPECT_EQ(e.octet(), 2 + 16);
  EXPECT_TRUE(e.contient(t_partieDessin::DNORMALE));
  EXPECT_FALSE(e.contient(t_partieDessin::DMAILLAGE));
  e.exclure(t_partieDessin::DNORMALE);
  e.inclure(t_partieDessin::DPOINTS);
  EXPECT_EQ(e.octet(), 2 + 8);
  // The product is the intersection: {2, 8} with {8} leaves 8.
  EXPECT_EQ((e * t_ensemble_a_dessiner{t_partieDessin::DPOINTS}).octet(), 8);
  // Bits above the five known parts are dropped, so 0xFF (255) comes back as 31 and equality with
  // a full set still holds.
  EXPECT_EQ(t_ensemble_a_dessiner::depuisOctet(0xFF), t_ensemble_a_dessiner::tout());
}

// Name and genre must match as a whole but ignore case, while the search for contained text
// respects case. So "mat" finds the genre "MAT" yet is not contained in "Mast". Empty text is
// contained in the name but matches neither a name nor a genre.
TEST(t_element3D, LookupsHaveTheirOwnCaseRules) {
  auto e = nomme("Mast");
  e->set_genre("MAT");
  struct Cas {
    const char* texte;
    bool parNom, parGenre, parContenu;
  };
  const Cas cas[] = {
      {"Mast", true, false, true},  {"MAST", true, false, false}, {"mast", true, false, false},
      {"as", false, false, true},   {"AS", false, false, false},  {"mat", false, true, false},
      {"MAT", false, true, false},  {"", false, false, true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.texte);
    EXPECT_EQ(e->trouve_element(c.texte), c.parNom ? e.get() : nullptr);
    t_liste_refs_elements_3d genre, contenu;
    e->trouve_elements_genre(c.texte, genre);
    e->trouve_elements_identContientString(c.texte, contenu);
    EXPECT_EQ(genre.Count(), c.parGenre ? 1 : 0);
    EXPECT_EQ(contenu.Count(), c.parContenu ? 1 : 0);
    if (contenu.Count() == 1) {
      EXPECT_EQ(contenu.lire_element(0), e.get());
    }
  }
}

TEST(t_element3D, ChangeOfFrameByNameAndByObject) {
  auto e = nomme("BOOM");
  e->set_position(matriceRotationEuler({0, 0, std::numbers::pi_v<float> / 2}, {10, 0, 0}));
  // It has the same name but is another object, so the search by object must not accept it.
  const auto homonyme = nomme("BOOM");
  const t_mat44 repere = matriceTranslation({0, 0, 1200});
  const t_mat44 attendue = produitMat44(repere, e->position());

  struct Cas {
    const char* nom;            // by name when not null
    const t_element3D* cible;   // by object otherwise
    bool global, trouve;
  };
  const Cas cas[] = {
      {"boom", nullptr, false, true},       {"BOOMX", nullptr, false, false},
      {"BOOM", nullptr, true, true},        {"", nullptr, false, false},
      {nullptr, e.get(), false, true},      {nullptr, e.get(), true, true},
      {nullptr, homonyme.get(), false, false}, {nullptr, nullptr, false, false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << (c.nom ? c.nom : "by object") << " global " << c.global);
    e->set_positionnementGlobal(c.global);
    // Starting from a matrix other than the identity exposes a call that returns without writing
    // its result.
    t_mat44 resultat = repere;  // overwritten in every case
    const bool trouve = c.nom != nullptr ? e->trouve_chgt_repere(c.nom, repere, resultat)
                                         : e->trouve_chgt_repere_elem(c.cible, repere, resultat);
    EXPECT_EQ(trouve, c.trouve);
    // The identity comes back in two different situations, not found and found with global
    // positioning, so a caller has to look at the return value to tell them apart.
    attendreMatrice(resultat, c.trouve && !c.global ? attendue : kIdentite);
  }
}

// A record with the given key lines.
std::unique_ptr<t_pElt> record(std::initializer_list<const char*> p_lignes) {
  auto r = std::make_unique<RecordSimple>();
  for (const char* l : p_lignes) {
    // The line and the flag are made anew for each key line, so nothing the parser leaves in them
    // can reach the next one.
    std::string ligne = l;
    bool suite = false;
    r->LireParamValueFromLigneFichierDES(GetCodeParametre(l), ligne, suite);
  }
  return r;
}

// The name is stored in capitals, and the angles are read in degrees, so 90 becomes pi / 2. The
// expected matrix holds only rotation and translation: the distorsion line does not enter the
// position.
TEST(t_element3D, ReInitFromParamsAppliesTheRecord) {
  ElementAvecRecord e(record({"nom=Spi pole", "couleur=(255,0,51)", "position=(1,2,3)", "angles=(0,0,90)",
                              "visible=0", "distorsion=(2,2,2)"}));
  e.ReInitFromParams(false);
  EXPECT_EQ(e.identificateur(), "SPI POLE");
  EXPECT_EQ(e.couleur(), creerCoulRGB(255, 0, 51));
  EXPECT_FALSE(e.aDessiner());
  attendreMatrice(e.position(), matriceRotationEuler({0, 0, std::numbers::pi_v<float> / 2}, {1, 2, 3}));
  EXPECT_EQ(e.code(), "");
  // The material follows the colour.
  EXPECT_EQ(e.slotMatiere, 27);
  EXPECT_EQ(e.CouleurAmbiante(), (t_coul4{1, 0, 0.2f, 1}));
  EXPECT_EQ(e.CouleurDiffuse(), (t_coul4{1, 0, 0.2f, 1}));
  EXPECT_EQ(e.CouleurSpeculaire(), (t_coul4{0.2f, 0.8f, 0.2f, 1}));
  EXPECT_EQ(e.CouleurEmission(), (t_coul4{0, 0, 0, 0}));
  e.ReInitFromParams(true);
  EXPECT_EQ(e.slotMatiere, 26);
}

// SYMETRIQUE gives way to each of the other codes, and INTERSECTIONS wins over ECRIRE3DP. A record
// without a code line leaves the element's earlier code in place, which is why "KEPT" is set
// before the call.
TEST(t_element3D, ReInitFromParamsKeepsOneCodeByPrecedence) {
  struct Cas {
    std::initializer_list<const char*> lignes;
    const char* code;
  };
  const Cas cas[] = {
      {{"code=SYMETRIQUE", "code=DEVELOPPEMENT"}, "DEVELOPPEMENT"},
      {{"code=SYMETRIQUE", "code=ECRIRE3DP", "code=INTERSECTIONS"}, "INTERSECTIONS"},
      {{"code=SYMETRIQUE", "code=ECRIRE3DP"}, "ECRIRE3DP"},
      {{"code=SYMETRIQUE"}, "SYMETRIQUE"},
      {{}, "KEPT"},
  };
  for (const Cas& c : cas) {
    ElementAvecRecord e(record(c.lignes));
    e.set_code("KEPT");
    e.ReInitFromParams(false);
    EXPECT_EQ(e.code(), c.code);
  }
}

// Everything the record would supply stays as set. The material is still worked out again from the
// colour, so green gives (0,1,0,1) and the emission set by hand returns to zero.
TEST(t_element3D, ReInitWithoutARecordOnlyResetsTheMaterial) {
  auto e = nomme("KEEL");
  const t_mat44 placement = matriceTranslation({5, 6, 7});
  e->set_position(placement);
  e->set_couleur(creerCoulRGB(0, 255, 0));
  e->set_code("SYMETRIQUE");
  e->set_aDessiner(false);
  e->set_CouleurEmission({1, 1, 1, 1});
  e->ReInitFromParams(false);
  EXPECT_EQ(e->identificateur(), "KEEL");
  EXPECT_EQ(e->position(), placement);
  EXPECT_EQ(e->code(), "SYMETRIQUE");
  EXPECT_FALSE(e->aDessiner());
  EXPECT_EQ(e->CouleurAmbiante(), (t_coul4{0, 1, 0, 1}));
  EXPECT_EQ(e->CouleurSpeculaire(), (t_coul4{0.2f, 0.8f, 0.2f, 1}));
  EXPECT_EQ(e->CouleurEmission(), (t_coul4{0, 0, 0, 0}));
}

TEST(t_element3D, CopyKeepsEveryFieldAndTheRecordButNothingOfItsScene) {
  ElementAvecRecord scene, annexes;
  // The record gets a cut face so that finding none in the copy's record means something.
  ElementAvecRecord e(record({"nom=A", "pansCoupes=(1,0,0,1,2,3)"}));
  e.reassigne_scene(&scene);
  e.reassigne_elementsAnnexes(&annexes);
  e.set_identificateur("A");
  e.set_numero(7);
  e.set_genre("CUBE");
  e.set_code("ECRIRE3DP");
  e.set_couleur(creerCoulRGB(1, 2, 3));
  // The sixteen values fill four colours in turn, the emission last, hence 13 to 16 in the check
  // below. Like the other values set here, they differ from the defaults, so a field the copy
  // forgot would show.
  e.SetMatiereNonRecurse(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  e.set_position(matriceTranslation({1, 2, 3}));
  e.set_centre_local({4, 5, 6});
  e.set_rayon_Englobant(9);
  e.set_vecteur_eclatement({0, 0, 1});
  e.set_ensemble_a_dessiner({t_partieDessin::DPOINTS});
  e.set_exportable(false);
  e.set_positionnementGlobal(true);
  e.set_DessinGroupe(true);

  const std::unique_ptr<t_element3D> c = e.get_copy();
  // The copy comes back as a base pointer; this makes sure that the object behind it has the full
  // class of the source.
  ASSERT_TRUE(estExactement<ElementAvecRecord>(c.get()));
  // Nothing of the scene it came from: the scene may go before the copy.
  EXPECT_EQ(c->scene(), nullptr);
  EXPECT_EQ(c->elementsAnnexes(), nullptr);
  EXPECT_EQ(c->numero(), 7);
  EXPECT_EQ(c->genre(), "CUBE");
  EXPECT_EQ(c->code(), "ECRIRE3DP");
  EXPECT_EQ(c->couleur(), creerCoulRGB(1, 2, 3));
  EXPECT_EQ(c->CouleurEmission(), (t_coul4{13, 14, 15, 16}));
  EXPECT_EQ(c->position(), e.position());
  EXPECT_EQ(c->centre_local(), creerVect3(4, 5, 6));
  EXPECT_EQ(c->rayon_Englobant(), 9);
  EXPECT_EQ(c->vecteur_eclatement(), creerVect3(0, 0, 1));
  EXPECT_EQ(c->ensemble_a_dessiner(), t_ensemble_a_dessiner{t_partieDessin::DPOINTS});
  EXPECT_FALSE(c->exportable());
  EXPECT_TRUE(c->positionnementGlobal() && c->DessinGroupe());
  // The copy owns a copy of the record (which, as every record copy, has no cut faces).
  ASSERT_NE(c->pElt(), nullptr);
  // Two owners of one record would both free it, so the addresses must differ while the content
  // agrees.
  EXPECT_NE(c->pElt(), e.pElt());
  EXPECT_EQ(c->pElt()->nom, "A");
  EXPECT_TRUE(c->pElt()->PansCoupes.empty());
}

// Unlike a dynamic_cast, the query refuses an object of a derived class. Null is accepted as an
// argument and gives false.
TEST(t_element3D, ExactClassQuery) {
  class Derive : public ElementAvecRecord {};
  const Derive d;
  const ElementAvecRecord e;
  EXPECT_TRUE(estExactement<ElementAvecRecord>(&e));
  EXPECT_FALSE(estExactement<ElementAvecRecord>(&d));
  EXPECT_FALSE(estExactement<ElementAvecReferences>(&e));
  EXPECT_FALSE(estExactement<ElementAvecRecord>(nullptr));
}

// An element with references, in a scene with annex elements:
//   scene "S" (its annex "SA"), the element's own annex "A".
struct Scene {
  // Members are destroyed in reverse order, so the element goes first and the objects it points to
  // are still alive at that moment.
  std::unique_ptr<ElementAvecRecord> scene = nomme("S");
  std::unique_ptr<ElementAvecRecord> annexes = nomme("A");
  std::unique_ptr<ElementAvecRecord> annexesScene = nomme("SA");
  ElementAvecReferences element;

  explicit Scene(std::vector<std::string> refs) : element(std::move(refs)) {
    // The annex "SA" hangs on the scene, so the element can reach it only through the scene.
    scene->reassigne_elementsAnnexes(annexesScene.get());
    element.reassigne_scene(scene.get());
    element.reassigne_elementsAnnexes(annexes.get());
  }
  std::vector<t_element3D*> dependants() {
    t_liste_refs_elements_3d l;
    element.GetElementDependants(l);
    return {l.begin(), l.end()};
  }
};

// The result has one entry per reference, in the same order: an empty or unknown name gives null,
// and a repeated name gives the same element again. Callers can therefore match results to
// references by index. Names are compared without regard to case.
TEST(t_element3D, ReferencesResolveInOrderAndKeepTheirPlaces) {
  Scene s({"", "s", "A", "sa", "NOWHERE", "S"});
  EXPECT_EQ(s.dependants(), (std::vector<t_element3D*>{nullptr, s.scene.get(), s.annexes.get(),
                                                       s.annexesScene.get(), nullptr, s.scene.get()}));
  // The first reference is empty, so the answer is null; the search does not move on to the next
  // one that resolves.
  EXPECT_EQ(s.element.GetPremierElementDependant(), nullptr);

  // The scene is searched before the annex elements.
  s.annexes->set_identificateur("S");
  s.element.f_refs = {"S"};
  EXPECT_EQ(s.element.GetPremierElementDependant(), s.scene.get());

  // Without a scene only the element's own annex elements are searched.
  Scene sansScene({"SA", "A"});
  sansScene.element.reassigne_scene(nullptr);
  // "SA" no longer resolves, as it was reachable only through the scene, but it keeps its place as
  // null.
  EXPECT_EQ(sansScene.dependants(), (std::vector<t_element3D*>{nullptr, sansScene.annexes.get()}));

  ElementAvecReferences aucune;
  EXPECT_EQ(aucune.GetPremierElementDependant(), nullptr);
}

// MAJElementDependant works on what a reference resolves to, so both "S" entries change while "A"
// and "a", which lead to the annex, stay.
TEST(t_element3D, RenamingDependants) {
  Scene s({"A", "S", "a", "", "S"});
  s.element.MAJElementDependant("MAIN", s.scene.get());
  EXPECT_EQ(s.element.f_refs, (std::vector<std::string>{"A", "MAIN", "a", "", "MAIN"}));
  // An unresolved reference is not an element: a null element renames nothing.
  s.element.MAJElementDependant("GHOST", nullptr);
  // The scene is still named "S", so by now "MAIN" resolves to nothing, just like the empty entry.
  // Matching null against them would have turned all three into "GHOST".
  EXPECT_EQ(s.element.f_refs, (std::vector<std::string>{"A", "MAIN", "a", "", "MAIN"}));

  // By name: exact, case counts.
  s.element.RemplacerNomElementDependant("A", "JIB");
  // "a" resolves to the same annex as "A" did, yet it stays, because this call compares the text
  // and not the element.
  EXPECT_EQ(s.element.f_refs, (std::vector<std::string>{"JIB", "MAIN", "a", "", "MAIN"}));
}

TEST(t_element3D, DuplicateNameOnMerge) {
  // The target here is one plain element: only its own name is taken.
  ElementAvecRecord e(record({"nom=A"}));
  // The element takes its name "A" from the record here; without this step it would have no name
  // to clash.
  e.ReInitFromParams(false);
  ElementAvecReferences source({"A", "a", "B"});
  const auto cible = nomme("a");
  e.CheckNomsEnDouble(&source, cible.get());
  // "A" and "a" clash because the comparison ignores case, and the way out is an added "x". In the
  // source only the exact "A" follows the new name.
  EXPECT_EQ(e.identificateur(), "Ax");
  // The record is renamed as well, since ReInitFromParams takes the name from it.
  EXPECT_EQ(e.pElt()->nom, "Ax");
  EXPECT_EQ(source.f_refs, (std::vector<std::string>{"Ax", "a", "B"}));

  // A free name changes nothing.
  const auto autre = nomme("B");
  e.CheckNomsEnDouble(&source, autre.get());
  EXPECT_EQ(e.identificateur(), "Ax");
  EXPECT_EQ(source.f_refs, (std::vector<std::string>{"Ax", "a", "B"}));
}

TEST(t_element3D, ListingZonesRotationAndTexture) {
  auto e = nomme("RIG");
  std::vector<std::string> lignes{"first"};
  // The prefix is repeated once per level, 2 x "--" = "----", and the line is appended to the
  // caller's list, whose address is returned.
  EXPECT_EQ(&e->Liste(lignes, 2, "--"), &lignes);
  EXPECT_EQ(lignes, (std::vector<std::string>{"first", "----RIG"}));

  EXPECT_TRUE(e->GetInfosZones().empty());
  EXPECT_FALSE(e->HasTexture());
  EXPECT_EQ(e->GetStreamTexture(), nullptr);

  const t_vect3 angles{0.3f, -0.2f, 1.1f};
  e->set_position(matriceRotationEuler(angles, {5, 5, 5}));
  // The angles come back in radians, and the same for both points: the point passed in does not
  // affect the rotation.
  for (const t_vect3& p : {t_vect3{}, t_vect3{100, -3, 8}}) {
    const t_vect3 r = e->GetRotationLocale(p);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r[i], angles[i], 1e-5f);
  }
}

TEST(t_element3D, CommonSceneDescriptionLines) {
  ElementAvecRecord sansRecord;
  // A name made only of blanks counts as no name, so no name line is written.
  sansRecord.set_identificateur("  ");
  sansRecord.set_aDessiner(false);
  std::vector<std::string> lignes;
  sansRecord.Ecrire_DansStringList(lignes, "");
  EXPECT_EQ(lignes, (std::vector<std::string>{"visible=0"}));

  // The record's name wins over the identifier, written untrimmed.
  ElementAvecRecord avecRecord(record({}));
  avecRecord.pElt()->nom = " Bôme ";
  avecRecord.set_identificateur("OTHER");
  // Cleared so that the comparison sees the second element's lines alone.
  lignes.clear();
  avecRecord.Ecrire_DansStringList(lignes, "");
  EXPECT_EQ(lignes, (std::vector<std::string>{"nom= Bôme ", "visible=1"}));

  std::ostringstream fichier;
  avecRecord.Ecrire_DansfichierDes(fichier);
  // In the file each line ends in CR LF, and "ô" is the single byte F4. The escape stops before
  // the "m", which is not a hexadecimal digit.
  EXPECT_EQ(fichier.str(), "nom= B\xF4me \r\nvisible=1\r\n");
}

}  // namespace kv_elements_3d_test
