/*
 * Checks the list's access, editing and copying verbs by spelling out its contents: each path
 * carries a one-letter layer name, so one string comparison shows both count and order. The tests
 * start from the list a, b, c, whose paths begin at x = 0, 1 and 2. Raw addresses are compared
 * where the identity of a path matters, names and points where its value does.
 */
#include "geometry/splines/qb_liste_bezier.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A path of one straight element from (x, 0) to (x + 1, 0), named by its layer.
std::unique_ptr<t_bezier> cheminNomme(const std::string& nom, float x) {
  auto b = std::make_unique<t_bezier>();
  auto e = std::make_unique<t_element_bezier>();
  // On a straight element only the end points, 0 and 3, are given here.
  e->SetSegment(true);
  e->SetPoint(0, {x, 0});
  e->SetPoint(3, {x + 1, 0});
  b->ajoute(std::move(e));
  b->SetLayerIdent(nom);
  return b;
}

std::string noms(const t_liste_bezier& l) {
  std::string s;
  for (int i = 0; i < l.Count(); ++i) s += l.GET_element(i)->LayerIdent();
  return s;
}

t_liste_bezier abc() {
  t_liste_bezier l;
  l.ajouter_element(cheminNomme("a", 0));
  l.ajouter_element(cheminNomme("b", 1));
  l.ajouter_element(cheminNomme("c", 2));
  return l;
}

}  // namespace

TEST(ListeBezier, AccessAndOwnership) {
  t_liste_bezier vide;
  EXPECT_EQ(vide.Count(), 0);
  // An empty list answers null whatever the index, while the filled list below throws outside 0 to
  // 2.
  EXPECT_EQ(vide.GET_element(0), nullptr);
  EXPECT_EQ(vide.GET_element(5), nullptr);

  t_liste_bezier l = abc();
  EXPECT_EQ(noms(l), "abc");
  for (const int i : {-1, 3}) {
    EXPECT_THROW(l.GET_element(i), std::out_of_range) << i;
    EXPECT_THROW(l.supprimer_element(i), std::out_of_range) << i;
    EXPECT_THROW(l.retirer_element_sans_detruire(i), std::out_of_range) << i;
    EXPECT_THROW(l.remplacer_element_sans_supprimer(i, cheminNomme("x", 0)), std::out_of_range) << i;
    EXPECT_THROW(l.permuter(0, i), std::out_of_range) << i;
  }
  EXPECT_THROW(l.ajouter_element(nullptr), std::invalid_argument);
  EXPECT_THROW(l.inserer_element(0, nullptr), std::invalid_argument);
  EXPECT_THROW(l.inserer_element(-1, cheminNomme("x", 0)), std::out_of_range);
  // The refused calls above must leave the list as it was.
  EXPECT_EQ(noms(l), "abc");
}

TEST(ListeBezier, EditingVerbs) {
  struct Cas {
    const char* nom;
    void (*faire)(t_liste_bezier&);
    const char* attendu;
  };
  // Index 9 on three paths appends instead of throwing, unlike the negative index refused above.
  const Cas cas[] = {
      {"inserer", [](t_liste_bezier& l) { l.inserer_element(1, cheminNomme("x", 0)); }, "axbc"},
      {"inserer past end", [](t_liste_bezier& l) { l.inserer_element(9, cheminNomme("x", 0)); }, "abcx"},
      {"permuter", [](t_liste_bezier& l) { l.permuter(0, 2); }, "cba"},
      {"supprimer", [](t_liste_bezier& l) { l.supprimer_element(1); }, "ac"},
      {"vider", [](t_liste_bezier& l) { l.vider(); }, ""},
  };
  for (const Cas& c : cas) {
    t_liste_bezier l = abc();
    c.faire(l);
    EXPECT_EQ(noms(l), c.attendu) << c.nom;
  }
}

TEST(ListeBezier, VerbsThatHandPathsBack) {
  t_liste_bezier l = abc();
  // Stays valid after the removal because rendu then holds the same path.
  const t_bezier* b = l.GET_element(1);
  auto rendu = l.retirer_element_sans_detruire(1);
  EXPECT_EQ(rendu.get(), b);
  EXPECT_EQ(noms(l), "ac");

  // Index 0 of "ac" is a: it comes out, b goes in, giving "bc".
  auto ancien = l.remplacer_element_sans_supprimer(0, std::move(rendu));
  EXPECT_EQ(ancien->LayerIdent(), "a");
  EXPECT_EQ(noms(l), "bc");

  auto tous = l.viderSansDetruire();
  EXPECT_EQ(l.Count(), 0);
  // Stops the test here, since the next lines index into tous.
  ASSERT_EQ(tous.size(), 2u);
  EXPECT_EQ(tous[0].get(), b);
  EXPECT_EQ(tous[1]->LayerIdent(), "c");
}

TEST(ListeBezier, CopyIsDeep) {
  const t_liste_bezier l = abc();
  t_liste_bezier copie(l);
  EXPECT_EQ(noms(copie), "abc");
  EXPECT_NE(copie.GET_element(0), l.GET_element(0));
  copie.GET_element(0)->Translation(5, 0);
  copie.GET_element(0)->SetLayerIdent("z");
  EXPECT_EQ(l.GET_element(0)->GetPoint(0), (t_vect2{0, 0}));
  EXPECT_EQ(l.GET_element(0)->LayerIdent(), "a");

  t_liste_bezier cible;
  cible.ajouter_element(cheminNomme("q", 0));
  cible = l;
  EXPECT_EQ(noms(cible), "abc");
  // Path c runs from x = 2 to 3, so its point 1 is the end of its one element.
  EXPECT_EQ(cible.GET_element(2)->GetPoint(1), (t_vect2{3, 0}));
  // An assignment that emptied its target before copying would lose everything here.
  cible = cible;
  EXPECT_EQ(noms(cible), "abc");
}
