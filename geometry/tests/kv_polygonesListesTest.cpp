/*
 * Checks who owns the polylines in 2D and 3D lists, and in lists of lists, as they are added,
 * replaced, copied, removed or handed back. Ownership moves through unique_ptr, and two counting
 * subclasses add to a shared counter when destroyed, so each step can be matched with the number
 * of polylines freed. Addresses noted before a move show whether a list kept the same object or
 * made another. The remaining checks cover bad indices, null pointers and the operations applied
 * to a whole list.
 */
#include "geometry/polylists/kv_polygones.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Polylines that count their destructions, to see what a list frees.
struct Poly2Compte : t_polygone_2d {
  // The counter is held by reference, so it must outlive every polyline built on it. The tests
  // declare it before their lists for that reason.
  Poly2Compte(std::vector<t_vect2> points, int& morts) : t_polygone_2d(std::move(points)), morts_(morts) {}
  // The lists hold base class pointers; this override is reached through the virtual destructor of
  // the base.
  ~Poly2Compte() override { ++morts_; }
  int& morts_;
};

struct Poly3Compte : t_polygone_3d {
  explicit Poly3Compte(int& morts) : morts_(morts) {}
  ~Poly3Compte() override { ++morts_; }
  int& morts_;
};

std::unique_ptr<t_polygone_2d> compte(int& morts, std::vector<t_vect2> points = {{0, 0}}) {
  return std::make_unique<Poly2Compte>(std::move(points), morts);
}

std::unique_ptr<t_polygone_2d> carre(float cote) {
  return std::make_unique<t_polygone_2d>(std::vector<t_vect2>{{0, 0}, {cote, 0}, {cote, cote}, {0, cote}, {0, 0}});
}

// An index equal to the current count appends, so the squares keep the order of the given sides.
t_liste_polygone_2d listeDeCarres(std::initializer_list<float> cotes) {
  t_liste_polygone_2d l;
  for (const float c : cotes) l.SET_element(l.Count(), carre(c));
  return l;
}

}  // namespace

TEST(ListePolygones2d, CopieIsDeepAndInOrder) {
  EXPECT_EQ(t_liste_polygone_2d(t_liste_polygone_2d()).Count(), 0);

  t_liste_polygone_2d source = listeDeCarres({1, 2, 3});
  const t_liste_polygone_2d copie(source);
  ASSERT_EQ(copie.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(&copie.GET_element(i), &source.GET_element(i));
    EXPECT_TRUE(copie.GET_element(i).IsSimilar(source.GET_element(i), 1e-9f));
    // Sides 1, 2 and 3 give areas 1, 4 and 9.
    EXPECT_NEAR(copie.GET_element(i).surface(), (i + 1.0f) * (i + 1.0f), 1e-5f);
  }
  // Moving the source must not reach the copy, whose first corner stays at the origin.
  source.GET_element(0).Deplacer({5, 5});
  EXPECT_EQ(copie.GET_element(0)[0], (t_vect2{0, 0}));
}

TEST(ListePolygones2d, SetElementAppendsOrReplacesAndFrees) {
  int morts = 0;
  {
    t_liste_polygone_2d l;
    auto p = compte(morts);
    // The address is noted now because p is null once moved into the list.
    const t_polygone_2d* adresse = p.get();
    l.SET_element(0, std::move(p));  // past the end of an empty list
    // The index given is not kept: this polyline lands at position 1, without any gap.
    l.SET_element(5, compte(morts));  // far past the end: appended
    ASSERT_EQ(l.Count(), 2);
    EXPECT_EQ(&l.GET_element(0), adresse);

    auto nouveau = compte(morts, {{7, 7}});
    const t_polygone_2d* adresseNouveau = nouveau.get();
    l.SET_element(0, std::move(nouveau));
    EXPECT_EQ(morts, 1);  // the former first polyline
    EXPECT_EQ(&l.GET_element(0), adresseNouveau);
    EXPECT_EQ(l.Count(), 2);

    l.supprimer(1);
    EXPECT_EQ(morts, 2);
    EXPECT_EQ(l.Count(), 1);
  }
  EXPECT_EQ(morts, 3);  // the list frees what it holds
}

TEST(ListePolygones2d, IndicesAreCheckedAndNullIsRefused) {
  t_liste_polygone_2d l = listeDeCarres({1, 2});
  EXPECT_THROW(l.GET_element(2), std::out_of_range);
  EXPECT_THROW(l.GET_element(-1), std::out_of_range);
  EXPECT_THROW(l.supprimer(2), std::out_of_range);
  // Only indices past the end append; a negative one is refused.
  EXPECT_THROW(l.SET_element(-1, carre(1)), std::out_of_range);
  EXPECT_THROW(l.SET_element(0, nullptr), std::invalid_argument);
  // Null is refused when appending as well as when replacing, and the count stays at 2.
  EXPECT_THROW(l.SET_element(2, nullptr), std::invalid_argument);
  EXPECT_EQ(l.Count(), 2);
}

TEST(ListePolygones2d, CopyFromReusesThePolylinesItHas) {
  int morts = 0;
  const t_liste_polygone_2d source = listeDeCarres({2, 3});
  source.GET_element(0).surface();  // a cached measure to carry over

  t_liste_polygone_2d cible;
  for (int i = 0; i < 5; ++i) cible.SET_element(i, compte(morts));
  const t_polygone_2d* premier = &cible.GET_element(0);
  // Five polylines receive two: the first two objects are kept and overwritten, and the surplus 5
  // - 2 = 3 are freed.
  cible.CopyFrom(source);
  EXPECT_EQ(morts, 3);  // the last three
  ASSERT_EQ(cible.Count(), 2);
  EXPECT_EQ(&cible.GET_element(0), premier);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(cible.GET_element(i).IsSimilar(source.GET_element(i), 1e-9f));
    // A tolerance of 0 asks for exactly the same area.
    EXPECT_NEAR(cible.GET_element(i).surface(), source.GET_element(i).surface(), 0);
  }

  t_liste_polygone_2d vide;
  vide.CopyFrom(source);
  ASSERT_EQ(vide.Count(), 2);
  EXPECT_TRUE(vide.GET_element(1).IsSimilar(source.GET_element(1), 1e-9f));
  // Copying a list onto itself must not empty it.
  vide.CopyFrom(vide);
  EXPECT_EQ(vide.Count(), 2);
  vide.CopyFrom(t_liste_polygone_2d());
  EXPECT_EQ(vide.Count(), 0);
}

TEST(ListePolygones2d, ConcatenerAndTheOperationsOnEveryPolyline) {
  t_liste_polygone_2d l = listeDeCarres({1});
  l.concatener(listeDeCarres({2, 3}));
  ASSERT_EQ(l.Count(), 3);
  EXPECT_NEAR(l.GET_element(2).surface(), 9.0f, 1e-5f);
  // Here the source grows while it is being read. The sides must become 1, 2, 3, 1, 2, 3, so index
  // 4 has area 4 and is a separate object from index 1.
  l.concatener(l);  // itself: doubled, in order
  ASSERT_EQ(l.Count(), 6);
  EXPECT_NEAR(l.GET_element(4).surface(), 4.0f, 1e-5f);
  EXPECT_NE(&l.GET_element(4), &l.GET_element(1));

  t_liste_polygone_2d segments;
  segments.SET_element(0, std::make_unique<t_polygone_2d>(std::vector<t_vect2>{{0, 0}, {2.5f, 0}}));
  segments.SET_element(1, std::make_unique<t_polygone_2d>(std::vector<t_vect2>{{0, 0}, {1.2f, 0}}));
  segments.discretiser(1.0f);
  // A length of 2.5 at step 1 takes three pieces, hence four points; 1.2 takes two pieces, hence
  // three points.
  EXPECT_EQ(segments.GET_element(0).Count(), 4);
  EXPECT_EQ(segments.GET_element(1).Count(), 3);
  EXPECT_THROW(segments.discretiser(0.0f), std::invalid_argument);

  // Nearly straight points close to both neighbours go.
  segments.OptimiserNombrePts(2.0f, 0.1f);
  // The inner points lie on the line between the ends, so only the two ends remain.
  EXPECT_EQ(segments.GET_element(0).Count(), 2);
  EXPECT_EQ(segments.GET_element(1).Count(), 2);
}

TEST(ListePolygones2d, TakingOutWithoutFreeingHandsThePolylinesBack) {
  int morts = 0;
  t_liste_polygone_2d l;
  std::vector<const t_polygone_2d*> adresses;
  for (int i = 0; i < 4; ++i) {
    auto p = compte(morts, {{static_cast<float>(i), 0}});
    adresses.push_back(p.get());
    l.Ajouter(std::move(p));
  }

  std::unique_ptr<t_polygone_2d> deuxieme = l.RetirerElementSansDetruire(1);
  EXPECT_EQ(deuxieme.get(), adresses[1]);
  // After the first removal the list holds the original polylines 0, 2 and 3, so index 2 now means
  // number 3.
  std::unique_ptr<t_polygone_2d> dernier = l.retirer(2);
  EXPECT_EQ(dernier.get(), adresses[3]);
  EXPECT_EQ(morts, 0);
  ASSERT_EQ(l.Count(), 2);
  EXPECT_EQ(&l.GET_element(1), adresses[2]);  // the others keep their order
  EXPECT_THROW((void)l.RetirerElementSansDetruire(2), std::out_of_range);
  EXPECT_THROW((void)l.retirer(-1), std::out_of_range);

  // By the polyline itself: an equal copy is not it.
  const t_polygone_2d copie(l.GET_element(0));
  EXPECT_EQ(l.RetirerElementSansDetruire(copie), nullptr);
  // A polyline already taken out is not found either: the result is null and the list is
  // unchanged.
  EXPECT_EQ(l.RetirerElementSansDetruire(*deuxieme), nullptr);
  EXPECT_EQ(l.Count(), 2);
  std::unique_ptr<t_polygone_2d> troisieme = l.RetirerElementSansDetruire(*adresses[2]);
  EXPECT_EQ(troisieme.get(), adresses[2]);
  ASSERT_EQ(l.Count(), 1);

  // Number 1 goes back in at the end, behind number 0, and the list owns it again.
  l.Ajouter(std::move(deuxieme));
  std::vector<std::unique_ptr<t_polygone_2d>> rendus = l.viderSansDetruire();
  EXPECT_EQ(l.Count(), 0);
  EXPECT_EQ(morts, 0);
  ASSERT_EQ(rendus.size(), 2u);
  EXPECT_EQ(rendus[0].get(), adresses[0]);
  EXPECT_EQ(rendus[1].get(), adresses[1]);
  EXPECT_TRUE(t_liste_polygone_2d().viderSansDetruire().empty());

  // What was taken out is the caller's: freed with the caller's pointers.
  rendus.clear();
  dernier.reset();
  troisieme.reset();
  // Two came back in the vector and two were held singly, which makes four; deuxieme is empty
  // since its move.
  EXPECT_EQ(morts, 4);
}

TEST(ListePolygones3d, OwnershipCopieAndViderSansDetruire) {
  int morts = 0;
  t_liste_polygone_3d l;
  for (int i = 0; i < 3; ++i) l.SET_element(i, std::make_unique<Poly3Compte>(morts));
  // One point marks the middle polyline, so it can be recognised in the copy and after the list is
  // emptied.
  l.GET_element(1).ajouter({1, 2, 3});

  const t_liste_polygone_3d copie(l);
  ASSERT_EQ(copie.Count(), 3);
  EXPECT_EQ(copie.GET_element(1).Count(), 1);
  EXPECT_NE(&copie.GET_element(1), &l.GET_element(1));

  // The replacement is a plain polyline, which the counter will not see.
  l.SET_element(0, std::make_unique<t_polygone_3d>());
  EXPECT_EQ(morts, 1);
  EXPECT_THROW(l.SET_element(0, nullptr), std::invalid_argument);
  EXPECT_THROW(l.GET_element(3), std::out_of_range);

  const t_polygone_3d* deuxieme = &l.GET_element(1);
  std::vector<std::unique_ptr<t_polygone_3d>> rendus = l.viderSansDetruire();
  EXPECT_EQ(l.Count(), 0);
  EXPECT_EQ(morts, 1);  // nothing freed
  ASSERT_EQ(rendus.size(), 3u);
  EXPECT_EQ(rendus[1].get(), deuxieme);
  EXPECT_EQ(rendus[1]->Count(), 1);
  rendus.clear();
  // Three polylines are freed but only two of them count: 1 + 2 = 3.
  EXPECT_EQ(morts, 3);

  t_liste_polygone_3d autre(copie);
  autre.supprimer(0);
  autre.vider();
  EXPECT_EQ(autre.Count(), 0);
}

TEST(ListeListesPolygones, ListsOfListsOwnEverything) {
  int morts = 0;
  {
    t_liste_liste_polygone_2d ll;
    for (int i = 0; i < 2; ++i) {
      auto l = std::make_unique<t_liste_polygone_2d>();
      // Each point holds its own indices, so (1, 2) identifies polyline 2 of list 1.
      for (int j = 0; j < 3; ++j) l->SET_element(j, compte(morts, {{float(i), float(j)}}));
      ll.ajouter(std::move(l));
    }
    EXPECT_EQ(ll.GET_polygone(1, 2)[0], (t_vect2{1, 2}));
    EXPECT_THROW(ll.GET_polygone(1, 3), std::out_of_range);
    EXPECT_THROW(ll.GET_polygone(2, 0), std::out_of_range);

    // Copies are deep: each inner list with its polylines.
    const t_liste_liste_polygone_2d copie(ll);
    EXPECT_NE(&copie.GET_polygone(0, 0), &ll.GET_polygone(0, 0));
    EXPECT_EQ(copie.GET_element(1).Count(), 3);

    ll.SET_polygone(0, 1, compte(morts, {{9, 9}}));
    EXPECT_EQ(morts, 1);
    EXPECT_EQ(ll.GET_polygone(0, 1)[0], (t_vect2{9, 9}));
    // The outer index must name an existing list; unlike the index inside a list, it never
    // appends.
    EXPECT_THROW(ll.SET_polygone(2, 0, compte(morts)), std::out_of_range);
    EXPECT_EQ(morts, 2);  // the refused polyline is not kept either

    // Removing an inner list frees its three polylines with it: 2 + 3 = 5.
    ll.supprimer(1);
    EXPECT_EQ(morts, 5);
    EXPECT_THROW(ll.ajouter(nullptr), std::invalid_argument);
  }
  EXPECT_EQ(morts, 8);  // the last inner list, three polylines

  t_liste_liste_polygone_3d ll3;
  auto l3 = std::make_unique<t_liste_polygone_3d>();
  l3->SET_element(0, std::make_unique<Poly3Compte>(morts));
  ll3.ajouter(std::move(l3));
  // Inner list 0 holds one polyline, so index 1 is its end and the new one is appended.
  ll3.SET_polygone(0, 1, std::make_unique<Poly3Compte>(morts));
  EXPECT_EQ(ll3.GET_element(0).Count(), 2);
  const t_liste_liste_polygone_3d copie3(ll3);
  EXPECT_NE(&copie3.GET_polygone(0, 1), &ll3.GET_polygone(0, 1));
  ll3.vider();
  // Emptying the outer list frees both counted polylines, 8 + 2 = 10, while the copy keeps its
  // own.
  EXPECT_EQ(morts, 10);
}
