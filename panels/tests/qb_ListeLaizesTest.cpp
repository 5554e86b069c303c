#include "panels/list/qb_ListeLaizes.h"

#include "panels/qt/CanvasQt.h"
#include "panels/view/QBvue.h"
#include "panels/tests/CourbesEssai.h"
#include "panels/tests/PanelsTestSupport.h"
#include "platform/tests/QtTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's allocation hooks (its allocator_interface.h,
// which GCC does not ship).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                          void (*)(const volatile void*));
#endif

namespace qb_liste_laizes_test {

namespace {

const std::vector<t_vect2> kCarre = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};

std::unique_ptr<t_ImageBase_canvas> laize(const std::vector<t_vect2>& p_contour,
                                          const std::vector<std::vector<t_vect2>>& p_decoupes = {}) {
  return std::make_unique<t_ImageBase_canvas>(panneauPolylignes(p_contour, p_decoupes));
}

std::vector<t_vect2> decale(std::vector<t_vect2> p, float dx) {
  for (t_vect2& q : p) q.x += dx;
  return p;
}

void cadrer(t_vue_QB& v, float minX, float maxX, float minY, float maxY) {
  v.SetminCadreX(minX);
  v.SetmaxCadreX(maxX);
  v.SetminCadreY(minY);
  v.SetmaxCadreY(maxY);
  v.definir_vue();
}

// What a pick over the list reports.
struct t_choix {
  bool res;
  int laize, point;
  float dist, dX, dY;
};

t_choix choisir(const t_ListeImageBaseCanvas& l, t_vue_QB& v, float x, float y) {
  t_choix c{};
  c.laize = -1;
  c.point = -1;
  int type = -1;
  int interne = -1;
  int elem = -1;
  c.res = l.qbDessinerVue(v, false, false, 0, x, y, c.laize, c.point, c.dist, c.dX, c.dY, type, interne, elem, false);
  return c;
}

class t_editeurEssai final : public t_editeur {
 public:
  t_editeurEssai(TForm* f, t_vue_QB* v) : t_editeur(f, v) {}
  void dessiner() override {}
  void dessiner_pour_selection() override {}
};

}  // namespace

TEST(qb_ListeLaizesTest, OwnershipCopiesAndTotals) {
  t_ListeImageBaseCanvas l;
  EXPECT_EQ(l.Count(), 0);
  ASSERT_EQ(l.ind_lz_select().Count(), 1);
  EXPECT_EQ(l.ind_lz_select()[0], 0) << "a new list has panel 0 selected";
  EXPECT_EQ(l.Surface(), 0);
  EXPECT_EQ(l.Ldev(), 0);
  EXPECT_EQ(l.pointLePlusProche({1, 1}).x, 1e10f);

  l.ajoute(laize(kCarre));
  l.ajoute(laize(decale(kCarre, 20)));
  EXPECT_NEAR(l.Surface(), 200, 1e-3);
  EXPECT_NEAR(l.Ldev(), 80, 1e-3);

  const t_ListeImageBaseCanvas copie(l);
  EXPECT_EQ(copie.Count(), 2);
  EXPECT_EQ(copie.ind_lz_select().Count(), 0) << "a copy starts unselected";
  EXPECT_NE(&copie.get_laize(1), &l.get_laize(1));
  EXPECT_NEAR(copie.get_laize(1).contour()->GetPoint(0).x, 20, 1e-6);

  // Held twice: retire takes the later entry and gives the panel back only
  // once no entry is left.
  t_ImageBase_canvas* a = &l.get_laize(0);
  l.ajouteEncore(0);
  EXPECT_EQ(l.retire(a), nullptr);
  ASSERT_EQ(l.Count(), 2);
  EXPECT_EQ(&l.get_laize(0), a);
  std::unique_ptr<t_ImageBase_canvas> rendue = l.retire(a);
  EXPECT_EQ(rendue.get(), a);
  EXPECT_EQ(l.Count(), 1);
  EXPECT_EQ(l.retire(a), nullptr) << "absent";
  EXPECT_THROW(l.supprimer_laize(1), std::out_of_range);
  EXPECT_THROW(l.get_laize(-1), std::out_of_range);
  l.ajouteEncore(0);
  l.supprimer_laize(0);
  EXPECT_EQ(l.Count(), 1) << "the entry left still holds the panel";
  EXPECT_NEAR(l.get_laize(0).contour()->GetPoint(0).x, 20, 1e-6);
}

#if defined(__SANITIZE_ADDRESS__)
std::atomic<bool> g_compterAllocations{false};
std::atomic<long> g_allocations{0};

void compterAllocation(const volatile void*, std::size_t) {
  if (g_compterAllocations) ++g_allocations;
}
void nePasCompter(const volatile void*) {}
#endif

// Panels added one by one: the list's entries grow by doubling, a few
// dozen allocations for ten thousand panels, not a copy of every entry at
// each (a fifth of reading a plan of that size). Counted through the
// address sanitizer's allocation hooks, which the tests' build has.
TEST(qb_ListeLaizesTest, AddingPanelsGrowsTheListByDoubling) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "allocations are counted through the address sanitizer";
#else
  static const int installe = __sanitizer_install_malloc_and_free_hooks(compterAllocation, nePasCompter);
  ASSERT_NE(installe, 0);
  std::vector<std::unique_ptr<t_ImageBase_canvas>> panneaux;
  for (int i = 0; i < 10000; ++i) panneaux.push_back(std::make_unique<t_ImageBase_canvas>());
  const t_ImageBase_canvas* dernier = panneaux.back().get();
  t_ListeImageBaseCanvas l;
  g_allocations = 0;
  g_compterAllocations = true;
  for (auto& p : panneaux) l.ajoute(std::move(p));
  g_compterAllocations = false;
  EXPECT_EQ(l.Count(), 10000);
  EXPECT_EQ(&l.get_laize(9999), dernier);
  EXPECT_LT(g_allocations, 100);
#endif
}

TEST(qb_ListeLaizesTest, TransfererSharesTheSelectionSafely) {
  auto b = std::make_unique<t_ListeImageBaseCanvas>();
  {
    t_ListeImageBaseCanvas a;
    a.Setaff_num(true);
    a.ind_lz_select().ajouter(3);
    b->Transferer(a);
    EXPECT_EQ(&b->ind_lz_select(), &a.ind_lz_select());
    EXPECT_TRUE(b->aff_num());
  }
  // The first list is gone; its selection lives on in the second.
  EXPECT_EQ(b->ind_lz_select().Count(), 2);
}

TEST(qb_ListeLaizesTest, PickingAPointBeforeACurve) {
  t_canevasEnregistreur canevas;
  t_vue_QB vue(&canevas, 100, 100);
  cadrer(vue, 0, 1000, 0, 1000);
  ASSERT_GT(vue.epsilon(), 6);
  // Around the click at (500, 500): a cut 2 below it on one panel, the end
  // of a cut 5 above it on the other; the outlines far away.
  const auto courbe = [] { return laize({{0, 0}, {50, 0}, {50, 50}, {0, 0}}, {{{400, 498}, {600, 498}}}); };
  const auto point = [] { return laize({{0, 0}, {50, 0}, {50, 50}, {0, 0}}, {{{500, 505}, {700, 505}}}); };
  {
    t_ListeImageBaseCanvas l;
    l.ajoute(courbe());
    l.ajoute(point());
    const t_choix c = choisir(l, vue, 500, 500);
    EXPECT_TRUE(c.res);
    EXPECT_EQ(c.laize, 1);
    EXPECT_EQ(c.point, 0);
    EXPECT_NEAR(c.dist, 5, 1e-4);
    EXPECT_NEAR(c.dY, -5, 1e-4);
  }
  {
    t_ListeImageBaseCanvas l;
    l.ajoute(point());
    l.ajoute(courbe());
    const t_choix c = choisir(l, vue, 500, 500);
    EXPECT_EQ(c.laize, 1);
    EXPECT_EQ(c.point, -1);
    EXPECT_NEAR(c.dist, 2, 1e-4);
    EXPECT_NEAR(c.dY, -5, 1e-4) << "the offsets of the point hit stay";
  }
  t_ListeImageBaseCanvas l;
  l.ajoute(courbe());
  const t_choix rien = choisir(l, vue, 900, 900);
  EXPECT_FALSE(rien.res);
  EXPECT_EQ(rien.laize, -1);
  EXPECT_EQ(rien.dist, 1e10f);
}

TEST(qb_ListeLaizesTest, RectangleSelectionOverPanels) {
  t_ListeImageBaseCanvas l;
  l.ajoute(laize(kCarre));
  l.ajoute(laize(decale(kCarre, 20)));
  l.ajoute(laize(decale(kCarre, 40)));
  int pt = 0;
  int type = 0;
  int interne = 0;
  int id = 0;
  // The start of panel 1 only: its point, though panel 2 after it hits
  // nothing.
  EXPECT_TRUE(l.ZoneSelectionne({19, -1}, {21, 1}, pt, type, interne, id, TShiftState{}));
  EXPECT_EQ(id, 1);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(pt, 1) << "the last code found: the end, on the start";
  ASSERT_EQ(l.ind_lz_select().Count(), 1);
  // Two panels: both selected, nothing named.
  EXPECT_TRUE(l.ZoneSelectionne({-1, -1}, {1, 1}, pt, type, interne, id, TShiftState{TShiftKey::ssShift}));
  EXPECT_EQ(l.ind_lz_select().Count(), 2);
  EXPECT_EQ(id, -1);
  EXPECT_EQ(pt, -1);
  EXPECT_EQ(interne, -1);
  EXPECT_EQ(type, 0);
  // Without Shift the selection is replaced.
  EXPECT_TRUE(l.ZoneSelectionne({39, -1}, {41, 1}, pt, type, interne, id, TShiftState{}));
  ASSERT_EQ(l.ind_lz_select().Count(), 1);
  EXPECT_EQ(l.ind_lz_select()[0], 2);
  EXPECT_EQ(l.get_laize(0).nb_pt_select(), 0);
}

TEST(qb_ListeLaizesTest, FramingAndTheMiniatureBadges) {
  demarrerApplicationQt();
  struct Cas {
    const char* nom;
    bool placee;
    int quantite, nplacee;
    bool lectureSeule;
    TColor placement;  // -1: no badge
    bool jaune;
  };
  const Cas cas[] = {
      {"all placed: green", true, 2, 2, false, 0x008000, true},
      {"fewer placed: red", true, 3, 1, false, 0x0000FF, true},
      {"one, not placed: no badge", false, 1, 0, false, -1, false},
      {"read-only", false, 1, 0, true, -1, false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_fenetreImage fenetre(120, 120);
    t_vue_QB vue(&fenetre.Canvas(), 120, 120);
    t_editeurEssai miniature(&fenetre, &vue);
    t_ListeImageBaseCanvas l;
    auto p = laize(kCarre);
    p->Setplacee(c.placee);
    p->Setquantite(c.quantite);
    p->Setnplacee(c.nplacee);
    l.ajoute(std::move(p));
    l.Setminiature(&miniature);
    l.InitCadreVueMini();
    EXPECT_NEAR(vue.minCadreX(), 0, 1e-6);
    EXPECT_NEAR(vue.maxCadreY(), 10, 1e-6);
    // Drawn small in the middle, away from the badges.
    cadrer(vue, -30, 40, -30, 40);
    l.qbDessinerMiniature(vue, c.lectureSeule);
    const QImage& image = fenetre.Image();
    const auto couleur = [](TColor t) { return couleurQt(t).rgb(); };
    if (c.placement >= 0) {
      EXPECT_EQ(image.pixel(108, 112), couleur(c.placement));
    } else {
      EXPECT_EQ(image.pixel(108, 112), couleur(0xFFFFFF));
    }
    EXPECT_EQ(image.pixel(12, 112) == couleur(0x00FFFF), c.jaune);
    EXPECT_EQ(image.pixel(4, 60) == couleur(0xFF0000), c.lectureSeule) << "the blue frame";
    // The outline in black.
    const t_couple_entier coin = vue.convert_reel2dessin({10, 5});
    EXPECT_EQ(image.pixel(coin.a, coin.b), couleur(0));
  }
  // The main editor's view is framed as a step of its history.
  t_fenetreImage fenetre(100, 100);
  t_vue_QB vue(&fenetre.Canvas(), 100, 100);
  t_editeurEssai editeur(&fenetre, &vue);
  t_ListeImageBaseCanvas l;
  l.InitCadreVue();
  EXPECT_EQ(vue.nombre_vues(), 0) << "an empty list leaves the view";
  l.ajoute(laize(kCarre));
  l.ajoute(laize(decale(kCarre, 20)));
  l.Setediteur(&editeur);
  const int vues = vue.nombre_vues();
  l.InitCadreVue();
  EXPECT_EQ(vue.nombre_vues(), vues + 1);
  EXPECT_NEAR(vue.maxCadreX(), 30, 1e-6);
}

}  // namespace qb_liste_laizes_test
