/*
 * Exercises the drawing model in memory, with no DXF text read or written. Two local helpers build
 * entities, which go into the block a new document already has or into added blocks; the tests
 * then check ranges, scaling, the Z-up conversion, placement and flattening to 2D. A block belongs
 * to its holder in listeBloc, while an insert in listeInstanceBloc merely points at it, so the
 * block has to exist first and an operation on the whole document must change it once, not once
 * per reference. The colour tests at the end need no document.
 */
#include "geometry/dxf/qb_dxf2005.h"

#include "geometry/tests/Dxf2005TestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace {

using dxftest::attendrePoint;
using dxftest::blocDefaut;
using dxftest::ajouterBloc;

// What the points mean depends on the kind. A line uses p1 and p2, a circle takes its centre, a
// point on it, that same point again and the normal, and an arc takes centre, start, end and
// normal.
std::unique_ptr<t_elementDxf2005> entite(t_fonction2005 kind, t_vect3 p1 = {}, t_vect3 p2 = {}, t_vect3 p3 = {},
                                         t_vect3 p4 = {}) {
  auto e = std::make_unique<t_elementDxf2005>();
  e->Setfonction(kind);
  e->Setpt1(p1);
  e->Setpt2(p2);
  e->Setpt3(p3);
  e->Setpt4(p4);
  return e;
}

// Puts the points in a list that the entity then owns, instead of in pt1 to pt4. A polyline made
// by entite alone has no list, which EntityRanges uses as its empty case.
std::unique_ptr<t_elementDxf2005> polyligne(const std::vector<t_vect3>& points) {
  auto e = entite(t_fonction2005::F_POLYLINE2005);
  auto l = std::make_unique<t_liste_vect3>();
  for (const auto& p : points) l->ajouter(p);
  e->SetlistePoint(std::move(l));
  return e;
}

}  // namespace

TEST(Dxf2005Model, FaceListsIgnoreIndexesOutOfRange) {
  t_liste_facette l;
  l.ajouter({0, 1, 2, -1});
  l.ajouter({3, 4, 5, 6});
  // The getter reports a bad index by leaving its output as it was, so the variable needs a known
  // value before the call.
  t_facette f = facetteNulle;
  l.GET_element(2, f);
  l.GET_element(-1, f);
  EXPECT_EQ(f, facetteNulle);
  l.GET_element(1, f);
  EXPECT_EQ(f, (t_facette{3, 4, 5, 6}));
  // Face lists ignore a bad index on removal, unlike blocks, whose supprimer throws out_of_range.
  l.supprimer(5);
  l.supprimer(-1);
  EXPECT_EQ(l.Count(), 2);
  // Removing the first face moves the second down to index 0.
  l.supprimer(0);
  ASSERT_EQ(l.Count(), 1);
  EXPECT_EQ(l[0], (t_facette{3, 4, 5, 6}));

  t_liste_liste_facette ll;
  // The outer list receives its own copy of l, so removals from it cannot touch l.
  ll.ajouter(std::make_unique<t_liste_facette>(l));
  ll.supprimer(3);
  EXPECT_EQ(ll.Count(), 1);
  EXPECT_EQ(ll.GET_element(0).Count(), 1);
  ll.supprimer(0);
  EXPECT_EQ(ll.Count(), 0);
}

TEST(Dxf2005Model, NewEntityAndDocument) {
  const t_elementDxf2005 e;
  EXPECT_EQ(e.fonction(), t_fonction2005::F_LINE2005);
  EXPECT_FLOAT_EQ(e.TextHeight(), 0.01f);
  EXPECT_EQ(e.listePoint(), nullptr);
  EXPECT_EQ(e.liste_facette(), nullptr);
  EXPECT_EQ(e.Color(), (t_coulRGB{0, 0, 0}));

  const t_fichierDxf2005 doc;
  // A new document already has one holder with the default block, so added blocks start at index
  // 1.
  ASSERT_EQ(doc.listeBloc().Count(), 1);
  const t_instanceBloc& holder = doc.listeBloc().GET_element(0);
  EXPECT_TRUE(holder.isBlocOriginal());
  EXPECT_EQ(holder.identificateur(), "INST_DEFAULT_BLOC");
  ASSERT_NE(holder.bloc(), nullptr);
  EXPECT_EQ(holder.bloc()->identificateur(), "DEFAULT_BLOC");
  EXPECT_EQ(holder.bloc()->layer(), "0");
  EXPECT_EQ(holder.echelle(), (t_vect3{1, 1, 1}));
  EXPECT_EQ(doc.listeInstanceBloc().Count(), 0);
  EXPECT_THROW(doc.listeBloc().GET_element(1), std::out_of_range);
}

// A holder owns its block through SetblocOriginal and an insert borrows one through Setbloc. Using
// the setter of the other role throws logic_error, which keeps ownership unambiguous.
TEST(Dxf2005Model, HolderAndInsertOwnership) {
  t_instanceBloc holder(true);
  t_instanceBloc insert(false);
  t_blocDxf2005 bloc;
  EXPECT_THROW(holder.Setbloc(&bloc), std::logic_error);
  EXPECT_THROW(insert.SetblocOriginal(std::make_unique<t_blocDxf2005>()), std::logic_error);
  insert.Setbloc(&bloc);
  EXPECT_EQ(insert.bloc(), &bloc);

  t_blocDxf2005 b;
  b.ajouter(entite(t_fonction2005::F_POINT2005, {1, 0, 0}));
  b.ajouter(entite(t_fonction2005::F_POINT2005, {2, 0, 0}));
  b.ajouter(entite(t_fonction2005::F_POINT2005, {3, 0, 0}));
  EXPECT_THROW(b.ajouter(nullptr), std::invalid_argument);
  // Of x = 1, 2, 3 the middle one goes, so index 1 now gives x = 3 and index 2 is past the end.
  b.supprimer(1);
  EXPECT_FLOAT_EQ(b.GET_element(1).pt1().x, 3.0f);
  EXPECT_THROW(b.supprimer(2), std::out_of_range);
  b.vider();
  EXPECT_EQ(b.Count(), 0);
}

// Both added names become equal once trimmed and compared without case, and the search must return
// the earlier block.
TEST(Dxf2005Model, FindBlocByTrimmedNameIgnoringCase) {
  t_fichierDxf2005 doc;
  t_blocDxf2005& a = ajouterBloc(doc, " Panneau ", {});
  ajouterBloc(doc, "panneau", {});
  doc.listeBloc().Ajouter(std::make_unique<t_instanceBloc>(false));  // without block: passed over
  EXPECT_EQ(doc.listeBloc().FindBloc("PANNEAU  "), &a);
  // The search matches the name of the block, DEFAULT_BLOC, and not that of its holder,
  // INST_DEFAULT_BLOC, but returns the holder.
  EXPECT_EQ(doc.listeBloc().FindInstanceBloc("default_bloc"), &doc.listeBloc().GET_element(0));
  EXPECT_EQ(doc.listeBloc().FindBloc("Autre"), nullptr);
}

// ---------------------------------------------------------------------------
// Ranges

TEST(Dxf2005Model, EntityRanges) {
  t_vect3 mn, mx;
  // Minimum and maximum are taken per component, so neither end is a corner of the box: the least
  // x, 2, comes from the second point and the least y, 1, from the first.
  EXPECT_TRUE(entite(t_fonction2005::F_LINE2005, {5, 1, 0}, {2, 6, -1})->GetRange(mn, mx));
  attendrePoint(mn, {2, 1, -1});
  attendrePoint(mx, {5, 6, 0});
  // The centre (1, 1) and the point (3, 1) give a radius of 2, hence 1 - 2 = -1 to 1 + 2 = 3 on
  // both axes.
  EXPECT_TRUE(entite(t_fonction2005::F_CIRCLE2005, {1, 1, 0}, {3, 1, 0}, {3, 1, 0}, {0, 0, 1})->GetRange(mn, mx));
  attendrePoint(mn, {-1, -1, 0}, 1e-3f);
  attendrePoint(mx, {3, 3, 0}, 1e-3f);
  // A quarter arc from (2, 0) to (0, 2) about the origin.
  EXPECT_TRUE(entite(t_fonction2005::F_ARC2005, {0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 1})->GetRange(mn, mx));
  attendrePoint(mn, {0, 0, 0}, 1e-3f);
  attendrePoint(mx, {2, 2, 0}, 1e-3f);
  EXPECT_TRUE(polyligne({{1, 2, 3}, {-1, 5, 0}})->GetRange(mn, mx));
  attendrePoint(mn, {-1, 2, 0});
  attendrePoint(mx, {1, 5, 3});
  // A text has no range. The zero checked next also proves that the outputs are reset, since mx
  // still held (1, 5, 3) from the polyline.
  EXPECT_FALSE(entite(t_fonction2005::F_TEXT2005, {7, 7, 7})->GetRange(mn, mx));
  attendrePoint(mx, {0, 0, 0});
  EXPECT_FALSE(entite(t_fonction2005::F_POLYLINE2005)->GetRange(mn, mx));
}

TEST(Dxf2005Model, DocumentRangeLeavesTextsOut) {
  t_fichierDxf2005 doc;
  t_vect3 mn, mx;
  EXPECT_FALSE(doc.GetRange(mn, mx));
  blocDefaut(doc).ajouter(entite(t_fonction2005::F_TEXT2005, {-50, -50, 0}));
  EXPECT_FALSE(doc.GetRange(mn, mx));
  attendrePoint(mn, {0, 0, 0});
  // The minimum must be (5, 5, 0): counting the text would pull it to -50, and merging the zero
  // box of an empty range would pull it to 0.
  blocDefaut(doc).ajouter(entite(t_fonction2005::F_LINE2005, {5, 5, 0}, {6, 6, 0}));
  EXPECT_TRUE(doc.GetRange(mn, mx));
  attendrePoint(mn, {5, 5, 0});
  attendrePoint(mx, {6, 6, 0});
  // Block definitions count in block coordinates; inserts do not.
  ajouterBloc(doc, "B", {}).ajouter(entite(t_fonction2005::F_POINT2005, {8, 0, 2}));
  EXPECT_TRUE(doc.GetRange(mn, mx));
  attendrePoint(mn, {5, 0, 0});
  attendrePoint(mx, {8, 6, 2});
}

// ---------------------------------------------------------------------------
// Scaling, Z up and placement

TEST(Dxf2005Model, ScalingTheDocument) {
  // Lengths and positions scale, whereas angles and scale factors do not. Block B can be reached
  // through its holder and through the insert, so a careless walk would give its point 4 instead
  // of 2.
  t_fichierDxf2005 doc;
  auto t = entite(t_fonction2005::F_TEXT2005, {1, 2, 3});
  t->SetTextHeight(0.5f);
  t->SetTextRot(30.0f);
  blocDefaut(doc).ajouter(std::move(t));
  t_blocDxf2005& b = ajouterBloc(doc, "B", {1, 0, 0});
  b.ajouter(polyligne({{1, 1, 1}}));
  auto insert = std::make_unique<t_instanceBloc>(false);
  insert->Setbloc(&b);
  insert->Settranslation({10, 0, 0});
  insert->Setechelle({1, 2, 3});
  insert->Setrotation({45, 0, 0});
  doc.listeInstanceBloc().Ajouter(std::move(insert));

  doc.Scale(2.0f);
  const t_elementDxf2005& texte = blocDefaut(doc).GET_element(0);
  attendrePoint(texte.pt1(), {2, 4, 6});
  EXPECT_FLOAT_EQ(texte.TextHeight(), 1.0f);
  EXPECT_FLOAT_EQ(texte.TextRot(), 30.0f);
  attendrePoint(b.basePoint(), {2, 0, 0});
  attendrePoint((*b.GET_element(0).listePoint())[0], {2, 2, 2});  // scaled once
  const t_instanceBloc& i = doc.listeInstanceBloc().GET_element(0);
  // The offset doubles from 10 to 20. Doubling the insert's factors as well would enlarge the
  // already scaled block a second time.
  attendrePoint(i.translation(), {20, 0, 0});
  attendrePoint(i.echelle(), {1, 2, 3});
  attendrePoint(i.rotation(), {45, 0, 0});
}

TEST(Dxf2005Model, ZAxisUp) {
  // The rule is (x, y, z) to (x, -z, y), a quarter turn about the x axis.
  attendrePoint(pointZAxisUp({1, 2, 3}), {1, -3, 2});
  t_fichierDxf2005 doc;
  blocDefaut(doc).ajouter(polyligne({{1, 2, 3}}));
  // A polyline keeps its shape in the list, yet its numbered points must be converted too.
  blocDefaut(doc).GET_element(0).Setpt5({4, 5, 6});
  t_blocDxf2005& b = ajouterBloc(doc, "B", {0, 1, 2});
  auto insert = std::make_unique<t_instanceBloc>(false);
  insert->Setbloc(&b);
  insert->Settranslation({7, 8, 9});
  doc.listeInstanceBloc().Ajouter(std::move(insert));
  doc.ZAxisUp();
  attendrePoint((*blocDefaut(doc).GET_element(0).listePoint())[0], {1, -3, 2});
  attendrePoint(blocDefaut(doc).GET_element(0).pt5(), {4, -6, 5});
  attendrePoint(b.basePoint(), {0, -2, 1});  // converted once
  attendrePoint(doc.listeInstanceBloc().GET_element(0).translation(), {7, -9, 8});
}

TEST(Dxf2005Model, BlockPointPlacement) {
  const t_vect3 un{1, 1, 1};
  // The base point goes to base point + translation.
  attendrePoint(transformerPointBloc3d({1, 0, 0}, {1, 0, 0}, {10, 0, 0}, {}, un, false, false), {11, 0, 0});
  // Scaled about the base point, turned 90 degrees about the vertical
  // through it, then moved; the mirror flags change nothing.
  attendrePoint(transformerPointBloc3d({2, 0, 5}, {1, 0, 0}, {0, 10, 0}, {90, 0, 0}, {2, 2, 3}, true, true),
                {1, 12, 15});
  // The offset from the base point is (1, 0, 5), scaled (2, 0, 15), turned (0, 2, 15); adding base
  // point and translation gives (1, 12, 15). The 2D form then drops z.
  const t_vect2 p = transformerPointBloc2d({2, 0, 5}, {1, 0, 0}, {0, 10, 0}, {90, 0, 0}, {2, 2, 3}, false, false);
  EXPECT_NEAR(p.x, 1.0f, 1e-5f);
  EXPECT_NEAR(p.y, 12.0f, 1e-5f);

  t_blocDxf2005 bloc;
  bloc.SetbasePoint({1, 0, 0});
  t_instanceBloc inst(false);
  inst.Setbloc(&bloc);
  inst.Settranslation({0, 10, 0});
  inst.Setrotation({90, 0, 0});
  inst.Setechelle({2, 2, 3});
  // Takes the base point from the insert's block and the other values from the insert, so it must
  // agree with the call that passes them one by one.
  const t_vect2 q = transformerPointParInstance({2, 0, 5}, inst);
  EXPECT_NEAR(q.x, 1.0f, 1e-5f);
  EXPECT_NEAR(q.y, 12.0f, 1e-5f);

  t_liste_vect3 l;
  l.ajouter({1, 0, 0});
  l.ajouter({2, 0, 5});
  const auto poly3 = transformerListeBloc3d(l, {1, 0, 0}, {0, 10, 0}, {90, 0, 0}, {2, 2, 3}, false, false);
  ASSERT_EQ(poly3->Count(), 2);
  attendrePoint((*poly3)[1], {1, 12, 15});
  EXPECT_EQ(transformerListeBloc2d(l, {}, {}, {}, un, false, false)->Count(), 2);
}

TEST(Dxf2005Model, Polyline2dOfEntities) {
  t_blocDxf2005 bloc;
  t_instanceBloc inst(false);
  inst.Setbloc(&bloc);
  inst.Settranslation({10, 0, 0});
  // The end (1, 2, 3) is moved by 10 along x and loses its z, giving (11, 2).
  const auto l = entite(t_fonction2005::F_LINE2005, {0, 0, 0}, {1, 2, 3})->CreatePolyline2dFromElement(inst);
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->Count(), 2);
  EXPECT_EQ((*l)[1], (t_vect2{11, 2}));
  const auto c = entite(t_fonction2005::F_CIRCLE2005, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 1})
                     ->CreatePolyline2dFromElement(inst);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Count(), 361);
  const auto a = entite(t_fonction2005::F_ARC2005, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1})
                     ->CreatePolyline2dFromElement(inst);
  ASSERT_NE(a, nullptr);
  // The number of points on the arc is left open, so its end is found through Count(): (0, 1)
  // moved by 10 along x.
  EXPECT_NEAR((*a)[a->Count() - 1].x, 10.0f, 1e-5f);
  EXPECT_NEAR((*a)[a->Count() - 1].y, 1.0f, 1e-5f);
  const auto p = polyligne({{1, 1, 0}, {2, 1, 0}, {2, 2, 0}})->CreatePolyline2dFromElement(inst);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Count(), 3);
  // Points and texts have no outline and give a null pointer, which a caller has to test before
  // use.
  EXPECT_EQ(entite(t_fonction2005::F_POINT2005)->CreatePolyline2dFromElement(inst), nullptr);
  EXPECT_EQ(entite(t_fonction2005::F_TEXT2005)->CreatePolyline2dFromElement(inst), nullptr);
}

// ---------------------------------------------------------------------------
// Colours

TEST(Dxf2005Model, RgbToDxfIndex) {
  struct Cas {
    t_coulRGB rgb;
    int index;
  };
  // A colour without an exact entry gets a close one: (100, 100, 100) gives 251, whose own colour
  // is (91, 91, 91). Black and white have separate indexes, 7 and 255.
  const Cas cas[] = {
      {{255, 0, 0}, 1},       {{255, 255, 0}, 2},    {{0, 255, 0}, 3}, {{0, 255, 255}, 4},
      {{0, 0, 255}, 5},       {{255, 0, 255}, 6},    {{0, 0, 0}, 7},   {{255, 255, 255}, 255},
      {{100, 100, 100}, 251}, {{255, 128, 128}, 11},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(indexCouleurDXF(false, c.rgb), c.index) << int(c.rgb.R) << "," << int(c.rgb.G) << "," << int(c.rgb.B);
  }
  // The by-layer flag overrides the colour: red, otherwise 1, gives 256.
  EXPECT_EQ(indexCouleurDXF(true, {255, 0, 0}), 256);
}

TEST(Dxf2005Model, DxfIndexToRgb) {
  struct Cas {
    int index;
    t_coulRGB rgb;
    bool parCalque;
  };
  // A negative index is read by its magnitude, so -3 is green like 3 and -256 is by layer like
  // 256. Values outside the table give black without the flag. The smallest int is included
  // because it has no positive counterpart in int.
  const Cas cas[] = {
      {1, {255, 0, 0}, false},       {2, {255, 255, 0}, false},     {3, {0, 255, 0}, false},
      {4, {0, 255, 255}, false},     {5, {0, 0, 255}, false},       {6, {255, 0, 255}, false},
      {7, {0, 0, 0}, false},         {8, {128, 128, 128}, false},   {9, {192, 192, 192}, false},
      {250, {51, 51, 51}, false},    {251, {91, 91, 91}, false},    {254, {214, 214, 214}, false},
      {255, {255, 255, 255}, false}, {10, {255, 0, 0}, false},      {11, {255, 128, 128}, false},
      {12, {204, 0, 0}, false},      {30, {255, 128, 0}, false},    {-3, {0, 255, 0}, false},
      {256, {0, 0, 0}, true},        {-256, {0, 0, 0}, true},       {0, {0, 0, 0}, false},
      {257, {0, 0, 0}, false},       {std::numeric_limits<int>::min(), {0, 0, 0}, false},
  };
  for (const auto& c : cas) {
    // Flag and colour start with values that differ from the expected ones, so a call that fails
    // to write them is noticed.
    bool parCalque = !c.parCalque;
    t_coulRGB rgb{1, 2, 3};
    couleurDXFVersRGB(c.index, parCalque, rgb);
    EXPECT_EQ(rgb, c.rgb) << c.index;
    EXPECT_EQ(parCalque, c.parCalque) << c.index;
  }
  // One table both ways: every index's colour is written back as the
  // first index of that colour (7 black, 255 white, 251 stays 251).
  for (int i = 1; i <= 255; ++i) {
    bool parCalque;
    t_coulRGB rgb;
    couleurDXFVersRGB(i, parCalque, rgb);
    const int j = indexCouleurDXF(false, rgb);
    t_coulRGB retour;
    couleurDXFVersRGB(j, parCalque, retour);
    EXPECT_EQ(retour, rgb) << i;
    // Several indexes may share a colour and the search returns the first: 10 and 1 are both red,
    // so 10 comes back as 1.
    EXPECT_LE(j, i) << i;
  }
  // The loop above compares colours only; these indexes must themselves survive the round trip.
  for (const int i : {7, 250, 251, 252, 255}) {
    bool parCalque;
    t_coulRGB rgb;
    couleurDXFVersRGB(i, parCalque, rgb);
    EXPECT_EQ(indexCouleurDXF(false, rgb), i) << i;
  }
}
