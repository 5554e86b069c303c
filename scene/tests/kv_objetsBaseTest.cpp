#include "scene/kv_objetsBase.h"

#include "geometry/TextTools.h"
#include "geometry/Transform44.h"
#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

namespace {

using Lignes = std::vector<std::string>;

void attendreVect(const t_vect3& obtenu, const t_vect3& attendu, float tol = 1e-5f) {
  EXPECT_NEAR(obtenu.x, attendu.x, tol);
  EXPECT_NEAR(obtenu.y, attendu.y, tol);
  EXPECT_NEAR(obtenu.z, attendu.z, tol);
}

std::vector<std::vector<int>> lignes(const t_Mat_entiers& m) {
  std::vector<std::vector<int>> r;
  for (int i = 0; i < m.Count(); ++i) r.emplace_back(m.GET_liste(i).begin(), m.GET_liste(i).end());
  return r;
}

std::vector<t_vect3> noeuds(t_3dFilaire& m) { return {m.get_Noeuds().begin(), m.get_Noeuds().end()}; }

Lignes bloc(t_element3D& e) {
  Lignes l;
  e.Ecrire_DansStringList(l, "");
  return l;
}

// Stands in for the scene reader: the key lines of a written block, given
// one by one to the record, continued lines to the same key; CHEMIN, which
// the reader keeps for itself, goes to a file object's folder.
void relire(const Lignes& p_bloc, t_pElt& p_record) {
  bool suite = false;
  t_parametre cle = t_parametre::pa_rien;
  for (std::string ligne : p_bloc) {
    if (!suite) {
      if (ligne.find('=') == std::string::npos) continue;
      cle = GetCodeParametre(ligne);
    }
    if (cle == t_parametre::pa_chemin) {
      if (auto* f = dynamic_cast<t_pFichier*>(&p_record)) f->chemin = lireResteMajApresEgal(ligne);
      continue;
    }
    suite = false;
    p_record.LireParamValueFromLigneFichierDES(cle, ligne, suite);
  }
}

template <class Element, class Record>
std::unique_ptr<Element> relu(t_element3D& p_source, std::unique_ptr<Record> p_vierge) {
  relire(bloc(p_source), *p_vierge);
  return std::make_unique<Element>(std::move(p_vierge));
}

void attendreMemeMaillage(t_3dFilaire& a, t_3dFilaire& b) {
  const std::vector<t_vect3> na = noeuds(a);
  const std::vector<t_vect3> nb = noeuds(b);
  ASSERT_EQ(na.size(), nb.size());
  for (std::size_t i = 0; i < na.size(); ++i) attendreVect(na[i], nb[i]);
  EXPECT_EQ(lignes(a.get_Mailles()), lignes(b.get_Mailles()));
  EXPECT_EQ(lignes(a.get_facettes()), lignes(b.get_facettes()));
  EXPECT_EQ(a.get_PointsInt().Count(), b.get_PointsInt().Count());
}

template <class R>
std::unique_ptr<R> record(const std::string& p_nom) {
  auto r = std::make_unique<R>();
  r->nom = p_nom;
  return r;
}

// ---------------------------------------------------------------------------
// Meshes

TEST(ObjetsBase, BoxWithItsCentre) {
  auto r = record<t_pCube>("BOX");
  r->arete1 = 2;
  r->arete2 = 3;
  r->arete3 = 4;
  r->dessinerCentre = true;
  t_CUBE cube(std::move(r));
  const auto n = noeuds(cube);
  ASSERT_EQ(n.size(), 8u);
  EXPECT_EQ(n[6], (t_vect3{2, 3, 4}));
  EXPECT_EQ(n[7], (t_vect3{2, 0, 4}));
  EXPECT_EQ(cube.get_facettes().Count(), 12);
  EXPECT_EQ(lignes(cube.get_Mailles()),
            (std::vector<std::vector<int>>{{0, 1, 2, 3, 0}, {4, 5, 6, 7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}}));
  EXPECT_EQ(lignes(cube.get_facettes())[1], (std::vector<int>{0, 1, 0, 4, 0, 5}));
  EXPECT_EQ(lignes(cube.get_facettes())[7], (std::vector<int>{3, 0, 3, 7, 3, 4}));
  ASSERT_EQ(cube.get_PointsInt().Count(), 1);
  EXPECT_EQ(cube.get_PointsInt()[0], (t_vect3{1, 1.5f, 2}));
  EXPECT_EQ(cube.centre_local(), (t_vect3{1, 1.5f, 2}));
  EXPECT_NEAR(cube.rayon_Englobant(), std::sqrt(1 + 2.25f + 4), 1e-6);
  EXPECT_EQ(cube.GetInfosZones(), (t_infosZones{2}));
  EXPECT_EQ(cube.identificateur(), "BOX");
}

TEST(ObjetsBase, SquareGrid) {
  struct Cas {
    const char* quoi;
    std::int32_t nbCases;
    bool grilleSeule;
    int noeuds, polylignes, facettes;
  };
  const Cas cas[] = {
      {"one cell", 1, false, 4, 4, 2},
      {"lines only", 1, true, 4, 4, 0},
      {"three cells", 3, false, 16, 8, 18},
      {"no cell meshes as one", 0, false, 4, 4, 2},
      {"negative count meshes as one", -3, false, 4, 4, 2},
  };
  for (const Cas& c : cas) {
    auto r = record<t_pCarre>("GRID");
    r->largeur = 2;
    r->nbCases = c.nbCases;
    r->GrilleSeule = c.grilleSeule;
    t_Carre carre(std::move(r));
    EXPECT_EQ(carre.get_Noeuds().Count(), c.noeuds) << c.quoi;
    EXPECT_EQ(carre.get_Mailles().Count(), c.polylignes) << c.quoi;
    EXPECT_EQ(carre.get_facettes().Count(), c.facettes) << c.quoi;
    EXPECT_EQ(carre.record().nbCases, c.nbCases) << c.quoi;  // the record keeps what it was given
  }
  t_Carre carre(record<t_pCarre>("G"));
  carre.record().largeur = 2;
  EXPECT_EQ(noeuds(carre), (std::vector<t_vect3>{{-1, 0, -1}, {-1, 0, 1}, {1, 0, -1}, {1, 0, 1}}));
  EXPECT_EQ(lignes(carre.get_Mailles()), (std::vector<std::vector<int>>{{0, 1}, {2, 3}, {0, 2}, {1, 3}}));
  EXPECT_EQ(lignes(carre.get_facettes()), (std::vector<std::vector<int>>{{0, 0, 0, 1, 0, 2}, {0, 1, 0, 3, 0, 2}}));
}

TEST(ObjetsBase, AnchorMarkAndItsScale) {
  auto r = record<t_pAncrage>("A");
  r->diago = 2;
  r->posi = {1, 2, 3};
  t_Ancrage a(std::move(r));
  EXPECT_EQ(noeuds(a), (std::vector<t_vect3>{{0, 0, 0}, {0, 0, 2}, {-2, 0, 0}, {0, 0, -2}, {2, 0, 0}}));
  EXPECT_EQ(lignes(a.get_Mailles()), (std::vector<std::vector<int>>{{0, 1, 2, 3, 4, 1}}));
  EXPECT_EQ(a.get_facettes().Count(), 4);
  EXPECT_EQ(a.get_Normales()[0], (t_vect3{0, 1, 0}));
  EXPECT_EQ(a.rayon_Englobant(), 2);

  a.Scale(2, nullptr);
  EXPECT_EQ(a.record().diago, 4);
  EXPECT_EQ(a.record().posi, (t_vect3{2, 4, 6}));
  EXPECT_EQ(translationDeMat44(a.position()), (t_vect3{2, 4, 6}));
  a.Scale(0.5f, &a);  // the fixed element keeps its place
  EXPECT_EQ(a.record().diago, 2);
  EXPECT_EQ(a.record().posi, (t_vect3{2, 4, 6}));
}

TEST(ObjetsBase, ConeRingsCapsAndEdges) {
  auto r = record<t_pCone>("C");
  r->Longueur = 2;
  r->SectionBase = {1, 1};
  r->SectionSommet = {0.5f, 0.5f};
  r->Npoints = 8;
  t_Cone cone(std::move(r));
  const auto n = noeuds(cone);
  ASSERT_EQ(n.size(), 16u);
  attendreVect(n[2], {0, 1, 0});
  attendreVect(n[8], {0.5f, 0, 2});
  attendreVect(n[11], {-0.5f / std::numbers::sqrt2_v<float>, 0.5f / std::numbers::sqrt2_v<float>, 2});
  const auto m = lignes(cone.get_Mailles());
  // Two rings, two cap rows, eight edges from base to top.
  ASSERT_EQ(m.size(), 12u);
  EXPECT_EQ(m[0], (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0}));
  EXPECT_EQ(m[1], (std::vector<int>{8, 9, 10, 11, 12, 13, 14, 15, 8}));
  EXPECT_EQ(m[2], (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(m[3], (std::vector<int>{0, 7, 6, 5, 4}));
  EXPECT_EQ(m[4], (std::vector<int>{0, 8}));
  EXPECT_EQ(m[11], (std::vector<int>{7, 15}));
  EXPECT_EQ(cone.get_facettes().Count(), 16 + 8);
  EXPECT_EQ(cone.GetInfosZones(), (t_infosZones{2, 2}));
}

TEST(ObjetsBase, ConeEdgeCases) {
  // A zero semi-axis gives a circle of the other one.
  auto r = record<t_pCone>("C");
  r->SectionBase = {0, 2};
  r->SectionSommet = {3, 0};
  r->Npoints = 6;
  t_Cone cercles(std::move(r));
  for (int k = 0; k < 6; ++k) {
    const t_vect3 b = cercles.get_Noeuds()[k];
    const t_vect3 s = cercles.get_Noeuds()[6 + k];
    EXPECT_NEAR(std::hypot(b.x, b.y), 2, 1e-5) << k;
    EXPECT_NEAR(std::hypot(s.x, s.y), 3, 1e-5) << k;
  }

  // Too few points: meshed with three; the record keeps and writes its own.
  for (std::int32_t npoints : {2, 0, -4}) {
    auto p = record<t_pCone>("C");
    p->SectionBase = {1, 1};
    p->Npoints = npoints;
    t_Cone c(std::move(p));
    EXPECT_EQ(c.get_Noeuds().Count(), 6) << npoints;
    EXPECT_EQ(c.record().Npoints, npoints);
    EXPECT_EQ(bloc(c)[6].substr(bloc(c)[6].rfind(',')), "," + std::to_string(npoints) + ")");
  }

  // The distortion scales every node and is written back.
  auto d = record<t_pCone>("D");
  d->SectionBase = {1, 1};
  d->SectionSommet = {1, 1};
  d->Npoints = 4;
  d->distorsion = {1, 2, 3};
  d->Longueur = 1;
  t_Cone deforme(std::move(d));
  attendreVect(deforme.get_Noeuds()[1], {0, 2, 0});
  attendreVect(deforme.get_Noeuds()[4], {1, 0, 3});
  const Lignes l = bloc(deforme);
  EXPECT_NE(std::find(l.begin(), l.end(), "distorsion=(1,2,3)"), l.end());
  auto sansDistorsion = record<t_pCone>("E");
  t_Cone simple(std::move(sansDistorsion));
  for (const std::string& s : bloc(simple)) EXPECT_EQ(s.find("distorsion"), std::string::npos);
}

TEST(ObjetsBase, HalfCone) {
  auto r = record<t_pCone>("H");
  r->Longueur = 1;
  r->SectionBase = {1, 1};
  r->SectionSommet = {1, 1};
  r->Npoints = 8;
  t_DemiCone demi(std::move(r));
  const auto n = noeuds(demi);
  ASSERT_EQ(n.size(), 10u);
  const float s = std::numbers::sqrt2_v<float> / 2;
  const t_vect3 attendus[] = {{1, 0, 0}, {s, s, 0}, {0, 1, 0}, {-s, s, 0}, {-1, 0, 0}};
  for (int k = 0; k < 5; ++k) attendreVect(n[static_cast<std::size_t>(k)], attendus[k]);
  const auto m = lignes(demi.get_Mailles());
  ASSERT_EQ(m.size(), 9u);
  EXPECT_EQ(m[0], (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(m[1], (std::vector<int>{5, 6, 7, 8, 9}));
  EXPECT_EQ(m[2], (std::vector<int>{0, 1}));
  EXPECT_EQ(m[3], (std::vector<int>{4, 3}));
  EXPECT_EQ(m[8], (std::vector<int>{4, 9}));
  EXPECT_EQ(demi.get_facettes().Count(), 8 + 2);
  EXPECT_EQ(bloc(demi).front(), "[DEMICONE");
  EXPECT_EQ(demi.get_pElt(), &demi.record());

  auto peu = record<t_pCone>("H");
  peu->Npoints = 1;
  t_DemiCone minimal(std::move(peu));
  EXPECT_EQ(minimal.get_Noeuds().Count(), 4);  // built with two points
}

TEST(ObjetsBase, TubeOfConePieces) {
  auto r = record<t_pTube>("T");
  std::string ligne = "sections=(0,100,80)(50,60,40)";
  bool suite = false;
  ASSERT_TRUE(r->LireParamValueFromLigneFichierDES(t_parametre::pa_sections, ligne, suite));
  EXPECT_FALSE(suite);
  t_Tube tube(std::move(r));
  ASSERT_EQ(tube.elements().Count(), 1);
  auto* piece = dynamic_cast<t_Cone*>(tube.elements().lire_element(0));
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(dynamic_cast<t_DemiCone*>(piece), nullptr);
  EXPECT_EQ(piece->record().Longueur, 50);
  EXPECT_EQ(piece->record().SectionBase, (t_vect2{40, 50}));
  EXPECT_EQ(piece->record().SectionSommet, (t_vect2{20, 30}));
  EXPECT_EQ(piece->record().Npoints, 12);
  EXPECT_EQ(translationDeMat44(piece->position()), (t_vect3{0, 0, 0}));
  const Lignes l = bloc(tube);
  EXPECT_EQ(l.front(), "[TUBE");
  EXPECT_NE(std::find(l.begin(), l.end(), "sections=(0,100,80)(50,60,40)"), l.end());

  // Sections continued after a "/", half cones, pieces placed along z.
  auto d = record<t_pTube>("D");
  d->DemiTube = true;
  d->nPoints = 6;
  for (std::string s : {std::string("sections=(0,10,10)(5,8,8)/"), std::string("(12,6,4)")}) {
    d->LireParamValueFromLigneFichierDES(t_parametre::pa_sections, s, suite);
  }
  EXPECT_FALSE(suite);
  t_Tube demi(std::move(d));
  ASSERT_EQ(demi.elements().Count(), 2);
  EXPECT_NE(dynamic_cast<t_DemiCone*>(demi.elements().lire_element(1)), nullptr);
  EXPECT_EQ(translationDeMat44(demi.elements().lire_element(1)->position()), (t_vect3{0, 0, 5}));
  EXPECT_EQ(bloc(demi).front(), "[DEMITUBE");

  t_Tube vide(record<t_pTube>("V"));
  EXPECT_EQ(vide.elements().Count(), 0);
  for (const std::string& s : bloc(vide)) EXPECT_EQ(s.find("sections"), std::string::npos);
}

TEST(ObjetsBase, WrittenBlocks) {
  auto a = record<t_pAncrage>("MARK");
  a->diago = 1.5f;
  a->posi = {1, 2, 3};
  a->angles = {0, 0, std::numbers::pi_v<float> / 2};
  a->teinte = {0, 128, 255};
  a->Developpement = true;
  a->Symetrique = true;
  t_Ancrage ancre(std::move(a));
  EXPECT_EQ(bloc(ancre), (Lignes{"[ANCRAGE", "nom=MARK", "visible=1", "longueur=1.5", "couleur=(0,128,255)",
                                 "position=(1,2,3)", "angles=(0,0,90)", "code=developpement", "]"}));
  std::ostringstream fichier;
  ancre.Ecrire_DansfichierDes(fichier);
  EXPECT_EQ(fichier.str(),
            "[ANCRAGE\r\nnom=MARK\r\nvisible=1\r\nlongueur=   1.500\r\ncouleur=(0,128,255)\r\nposition=(1,2,3)\r\n"
            "angles=(0,0,90)\r\ncode=developpement\r\n]\r\n");

  auto c = record<t_pCarre>("GRILLE É");
  c->largeur = 12.25f;
  c->visible = false;
  t_Carre carre(std::move(c));
  std::ostringstream fichierCarre;
  carre.Ecrire_DansfichierDes(fichierCarre);
  EXPECT_EQ(fichierCarre.str().substr(0, 52), "[CARRE\r\nnom=GRILLE \xC9\r\nvisible=0\r\nlongueur=  12.250\r\n");

  auto b = record<t_pCube>("B");
  b->Ecrire3DP = true;
  b->intersections = true;
  t_CUBE cube(std::move(b));
  EXPECT_EQ(bloc(cube), (Lignes{"[CUBE", "nom=B", "visible=1", "couleur=(255,0,0)", "position=(0,0,0)",
                                "angles=(0,0,0)", "code=intersections", "aretes=(1,1,1)", "]"}));

  auto t = record<t_pTube>("T");
  t->longueur = 3;
  t->vaCintre = 0.5f;
  t->infos_dossier = {"A,1", "B;2", "C)3", "(D", "E(x)", "F\tG"};
  t_Tube tube(std::move(t));
  const Lignes l = bloc(tube);
  EXPECT_EQ(l[3], "longueur=3");
  EXPECT_EQ(l[4], "cintre=(0.5,0)");
  EXPECT_EQ(l[8], "dossier=(A 1,B 2,C 3, D,E(x),F G)");
  EXPECT_EQ(l.back(), "]");
}

TEST(ObjetsBase, EveryKindReadsBackItsBlock) {
  std::vector<std::unique_ptr<t_element3D>> elements;
  auto a = record<t_pAncrage>("A");
  a->diago = 0.125f;
  a->angles = {0.5f, -0.25f, 1};
  a->Ecrire3DP = true;
  elements.push_back(std::make_unique<t_Ancrage>(std::move(a)));
  auto g = record<t_pCarre>("G");
  g->largeur = 7;
  g->posi = {-1, 0.5f, 2};
  elements.push_back(std::make_unique<t_Carre>(std::move(g)));
  auto b = record<t_pCube>("B");
  b->arete1 = 2;
  b->arete2 = 0.75f;
  b->arete3 = 5;
  b->teinte = {1, 2, 3};
  b->visible = false;
  elements.push_back(std::make_unique<t_CUBE>(std::move(b)));
  auto c = record<t_pCone>("C");
  c->Longueur = 3;
  c->SectionBase = {1, 0.5f};
  c->SectionSommet = {0.25f, 0};
  c->Npoints = 10;
  c->distorsion = {2, 1, 0.5f};
  c->intersections = true;
  elements.push_back(std::make_unique<t_Cone>(std::move(c)));
  auto h = record<t_pCone>("H");
  h->Longueur = 1;
  h->SectionBase = {1, 1};
  h->Npoints = 7;
  elements.push_back(std::make_unique<t_DemiCone>(std::move(h)));
  auto t = record<t_pTube>("T");
  t->longueur = 9;
  t->vaCintre = 1;
  t->poCintre = 2;
  t->sections.ajouter({0, 5, 4});
  t->sections.ajouter({10, 3, 2});
  t->sections.ajouter({15, 1, 1});
  t->infos_dossier = {"1", "OF 2", "client", "desc; with (parts)", "01/02/2003", "notes, more"};
  elements.push_back(std::make_unique<t_Tube>(std::move(t)));
  auto f = record<t_pFichier>("BOOM.DAT");
  f->chemin = "/SOMEWHERE";
  f->distorsion = {1, 1, 2};
  elements.push_back(std::make_unique<t_fichier>(std::move(f)));

  for (const auto& e : elements) {
    std::unique_ptr<t_element3D> lu;
    if (dynamic_cast<t_Ancrage*>(e.get())) lu = relu<t_Ancrage>(*e, std::make_unique<t_pAncrage>());
    else if (dynamic_cast<t_Carre*>(e.get())) lu = relu<t_Carre>(*e, std::make_unique<t_pCarre>());
    else if (dynamic_cast<t_CUBE*>(e.get())) lu = relu<t_CUBE>(*e, std::make_unique<t_pCube>());
    else if (dynamic_cast<t_DemiCone*>(e.get())) lu = relu<t_DemiCone>(*e, std::make_unique<t_pCone>());
    else if (dynamic_cast<t_Cone*>(e.get())) lu = relu<t_Cone>(*e, std::make_unique<t_pCone>());
    else if (dynamic_cast<t_fichier*>(e.get())) lu = relu<t_fichier>(*e, std::make_unique<t_pFichier>());
    else if (auto* tube = dynamic_cast<t_Tube*>(e.get())) {
      auto r = std::make_unique<t_pTube>();
      relire(bloc(*tube), *r);
      EXPECT_EQ(r->infos_dossier.description_client, "desc  with (parts)");
      EXPECT_EQ(r->infos_dossier.notes, "notes  more");
      lu = std::make_unique<t_Tube>(std::move(r));
    }
    ASSERT_NE(lu, nullptr);
    SCOPED_TRACE(bloc(*e).front());
    EXPECT_EQ(bloc(*lu), bloc(*e));
    EXPECT_EQ(lu->aDessiner(), e->aDessiner());
    EXPECT_EQ(lu->position(), e->position());
    if (auto* m = dynamic_cast<t_3dFilaire*>(e.get())) attendreMemeMaillage(*m, dynamic_cast<t_3dFilaire&>(*lu));
    if (auto* tube = dynamic_cast<t_Tube*>(e.get())) {
      auto& autre = dynamic_cast<t_Tube&>(*lu);
      ASSERT_EQ(autre.elements().Count(), tube->elements().Count());
      for (int i = 0; i < tube->elements().Count(); ++i) {
        attendreMemeMaillage(dynamic_cast<t_3dFilaire&>(*tube->elements().lire_element(i)),
                             dynamic_cast<t_3dFilaire&>(*autre.elements().lire_element(i)));
      }
    }
  }
}

TEST(ObjetsBase, CopiesOwnTheirRecords) {
  auto r = record<t_pTube>("T");
  r->sections.ajouter({0, 1, 1});
  r->sections.ajouter({1, 1, 1});
  t_Tube tube(std::move(r));
  const auto copie = tube.get_copy();
  auto& t = dynamic_cast<t_Tube&>(*copie);
  EXPECT_NE(&t.record(), &tube.record());
  t.record().sections.ajouter({2, 1, 1});
  EXPECT_EQ(tube.record().sections.Count(), 2);
  EXPECT_EQ(t.elements().Count(), 1);

  t_Ancrage a(record<t_pAncrage>("A"));
  t_Ancrage b(record<t_pAncrage>("B"));
  b.copie(a);
  EXPECT_EQ(b.record().nom, "A");
  EXPECT_NE(&b.record(), &a.record());
  EXPECT_THROW({ t_CUBE sansRecord(nullptr); }, std::invalid_argument);
}

TEST(ObjetsBase, MarkerCube) {
  const auto cube = CreerCubeMarqueur({10, 20, 30}, "TACK", true, {255, 0, 51}, 2);
  EXPECT_EQ(cube->identificateur(), "TACK");
  EXPECT_EQ(cube->genre(), "TACK");
  EXPECT_EQ(cube->record().posi, (t_vect3{9, 19, 29}));
  EXPECT_EQ(translationDeMat44(cube->position()), (t_vect3{9, 19, 29}));
  EXPECT_TRUE(cube->record().dessinerCentre);
  EXPECT_EQ(cube->couleur(), (t_coulRGB{255, 0, 51}));
  EXPECT_EQ(cube->CouleurDiffuse(), (t_coul4{1, 0, 0.2f, 1}));
  EXPECT_EQ(cube->CouleurSpeculaire(), (t_coul4{0, 0, 0, 1}));
  EXPECT_EQ(cube->CouleurEmission(), (t_coul4{0, 0, 0, 0}));
  ASSERT_EQ(cube->get_PointsInt().Count(), 1);
  EXPECT_EQ(cube->get_PointsInt()[0], (t_vect3{1, 1, 1}));
}

// ---------------------------------------------------------------------------
// File object

class ObjetFichier : public testsupport::WithTempFolder {
 protected:
  // A mesh of four nodes and two polylines written as side files of
  // BOOM.DAT.
  void ecrireBoom() {
    t_3dFilaire m;
    for (const t_vect3& p : {t_vect3{0, 0, 0}, t_vect3{1.5f, 0, 0}, t_vect3{1.5f, 2, 0}, t_vect3{0, 2, -0.25f}}) {
      m.Allouer_Noeud(p);
    }
    m.Allouer_maille({0, 1, 2, 3, 0});
    m.Allouer_maille({1, 3});
    std::ostringstream des;
    m.ecrireFichierDES_OLD(des, dir / "boom.dat");
  }
  std::unique_ptr<t_fichier> objet(const std::string& p_nom, t_vect3 p_distorsion = {1, 1, 1}) {
    auto r = record<t_pFichier>(p_nom);
    r->chemin = majusculesAscii(dir.string());
    r->distorsion = p_distorsion;
    return std::make_unique<t_fichier>(std::move(r));
  }
};

TEST_F(ObjetFichier, ReadsTheSideFilesOfItsName) {
  ecrireBoom();
  auto f = objet("BOOM.DAT", {1, 2, 1});
  EXPECT_EQ(f->genre(), "FICHIER");
  EXPECT_EQ(noeuds(*f), (std::vector<t_vect3>{{0, 0, 0}, {1.5f, 0, 0}, {1.5f, 4, 0}, {0, 4, -0.25f}}));
  EXPECT_EQ(lignes(f->get_Mailles()), (std::vector<std::vector<int>>{{0, 1, 2, 3, 0}, {1, 3}}));
  // A name without extension is used as it is; "\" is a separator.
  auto sansExtension = objet("BOOM");
  EXPECT_EQ(sansExtension->get_Noeuds().Count(), 4);
  auto r = record<t_pFichier>("BOOM.DAT");
  r->chemin = majusculesAscii(dir.string());
  std::replace(r->chemin.begin(), r->chemin.end(), '/', '\\');
  t_fichier barres(std::move(r));
  EXPECT_EQ(barres.get_Noeuds().Count(), 4);
}

TEST_F(ObjetFichier, WhatItDoesNotRead) {
  ecrireBoom();
  testsupport::writeAll(dir / "sub" / "inner.3dp", "1 2 3");
  testsupport::writeAll(dir / "sub" / "inner.3dm", "1");
  // Only files of the folder itself are read.
  for (const char* nom : {"SUB/INNER.DAT", "SUB\\INNER.DAT", "..", "../BOOM.DAT", "SUB/../BOOM.DAT", "MISSING.DAT"}) {
    auto f = objet(nom);
    EXPECT_EQ(f->get_Noeuds().Count(), 0) << nom;
    EXPECT_EQ(f->get_Mailles().Count(), 0) << nom;
  }

  // Without ".3DM": the nodes as read, no polyline, no distortion.
  std::filesystem::remove(dir / "boom.3dm");
  auto seul = objet("BOOM.DAT", {3, 3, 3});
  EXPECT_EQ(seul->get_Noeuds().Count(), 4);
  EXPECT_EQ(seul->get_Noeuds()[1], (t_vect3{1.5f, 0, 0}));
  EXPECT_EQ(seul->get_Mailles().Count(), 0);
}

TEST_F(ObjetFichier, MalformedNumbersAndIndices) {
  // The word reader skips one leading "," but no ";".
  testsupport::writeAll(dir / "M.3DP", "1;2;3\r\nx 5 1e999\n\r\n4,5\n");
  testsupport::writeAll(dir / "M.3DM", "1 2 3 4\r\n0 9 -2 2.5 x 2\r\n;;3\r\n");
  auto f = objet("M.DAT");
  EXPECT_EQ(noeuds(*f), (std::vector<t_vect3>{{1, 0, 0}, {0, 5, 0}, {0, 0, 0}, {4, 5, 0}}));
  EXPECT_EQ(lignes(f->get_Mailles()), (std::vector<std::vector<int>>{{0, 1, 2, 3}, {1}, {2}}));
  const std::string longue = [] {
    std::string s;
    for (int i = 0; i < 600; ++i) s += "1 ";
    return s;
  }();
  testsupport::writeAll(dir / "M.3DM", longue);
  auto limite = objet("M.DAT");
  ASSERT_EQ(limite->get_Mailles().Count(), 1);
  EXPECT_EQ(limite->get_Mailles().GET_count(0), 500);
}

}  // namespace
