/*
 * Checks the panel class itself: its starting values, answers when empty, repair of point codes,
 * plane transforms, point edits, copying, searches, and conversion to the sail's frame. The tests
 * build a small panel, call one group of methods and read points, codes or fields back, often from
 * a table of cases sharing one loop. Several pin down behaviour a caller could get wrong, such as
 * which fields a copy leaves out or when the stored area is stale. The last test attaches an
 * editor with empty handlers to see the panel set the view's frame.
 */
#include "panels/panel/qb_laizes.h"

#include "geometry/vectors/VectorMath.h"
#include "panels/view/QBEditeur2d.h"
#include "panels/tests/PanelsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <stdexcept>
#include <utility>
#include <vector>

namespace qb_laizes_test {

namespace {

// A point reduced to its two codes, so whole panels can be compared as lists. Equality serves the
// comparison and PrintTo makes a failure readable; it has to stay in this namespace, where the
// test library looks it up by argument type.
struct Code {
  std::int32_t tipe;
  std::int32_t mode;
  friend bool operator==(const Code&, const Code&) = default;
};

void PrintTo(const Code& c, std::ostream* os) { *os << "(" << c.tipe << "," << c.mode << ")"; }

// A panel of points at (i, i) with the given codes.
t_ImageBase panneauCodes(const std::vector<Code>& p_codes) {
  t_ImageBase p;
  for (std::size_t i = 0; i < p_codes.size(); ++i) {
    p.Ajoute(p_codes[i].tipe, p_codes[i].mode, static_cast<float>(i), static_cast<float>(i));
  }
  return p;
}

std::vector<Code> codes(const t_ImageBase& p) {
  std::vector<Code> c;
  for (const t_pointKov& q : p) c.push_back({q.Tipe, q.Mode});
  return c;
}

// Reaches the fields no property writes.
class t_panneauEssai : public t_ImageBase {
 public:
  void marquer(const t_marquage& m) { f_marquage = m; }
};

}  // namespace

TEST(qb_laizesTest, ANewPanelHasTheDocumentedValues) {
  const t_ImageBase p;
  EXPECT_EQ(p.Count(), 0);
  EXPECT_FALSE(p.placee());
  EXPECT_EQ(p.ftype(), 5);
  EXPECT_TRUE(p.aff_pts());
  EXPECT_EQ(p.numero(), -1);
  // The first two indices start at 0 and 1 although there is no point yet, while the next two
  // start at -1.
  EXPECT_EQ(p.IdDroitFil1(), 0);
  EXPECT_EQ(p.IdDroitFil2(), 1);
  EXPECT_EQ(p.IdDroitFil3(), -1);
  EXPECT_EQ(p.IdDroitFil4(), -1);
  EXPECT_EQ(p.quantite(), 1);
  EXPECT_EQ(p.indicePosMarquage(), -1);
  EXPECT_TRUE(p.MarquageOk());
  EXPECT_FLOAT_EQ(p.DoubleRecouLongueur(), -1);
  EXPECT_EQ(p.unite(), 10);
  EXPECT_EQ(p.points_coutures(), t_indice_points_coutures{});
  EXPECT_EQ(p.marquage(), t_marquage{});
  EXPECT_EQ(p.editeur(), nullptr);
}

TEST(qb_laizesTest, AnEmptyPanelAnswersEverySearchWithItsNothingFoundValue) {
  t_ImageBase p;
  const t_cadre c = p.cadre();
  // The minimum starts at 1e10 and the maximum at -1e10, and no point brings them together. The
  // sizes are their difference, -2e10, so a negative width or height tells an empty frame from a
  // real one.
  EXPECT_FLOAT_EQ(c.minX, 1e10f);
  EXPECT_FLOAT_EQ(c.minY, 1e10f);
  EXPECT_FLOAT_EQ(c.MaxX, -1e10f);
  EXPECT_FLOAT_EQ(c.MaxY, -1e10f);
  EXPECT_FLOAT_EQ(c.hauteur, -2e10f);
  EXPECT_FLOAT_EQ(c.largeur, -2e10f);
  EXPECT_EQ(p.centre(), (t_vect2{0, 0}));
  // 0 is returned although no point 0 exists, so a caller has to test Count first; Indice_point
  // answers -1 instead.
  EXPECT_EQ(p.PlusPresDe({3, 4}), 0);
  EXPECT_EQ(p.Indice_point({}), -1);
  EXPECT_EQ(p.DerPtContour(), 0);
  EXPECT_EQ(p.GetPolyContourType1Mode1(nullptr).Count(), 0);
  // Counts that match nothing are set on purpose: the repair derives them from the points and
  // brings both back to 0.
  p.SetNpointsContour(4);
  p.SetNpointsInterne(2);
  p.Verifi();
  EXPECT_EQ(p.NpointsContour(), 0);
  EXPECT_EQ(p.NpointsInterne(), 0);
  EXPECT_EQ(p.Count(), 0);
}

TEST(qb_laizesTest, CodeRepairFixesArcsTraceEndsAndCounts) {
  struct Cas {
    const char* nom;
    std::vector<Code> avant;
    std::vector<Code> apres;
    // Arc points enter neither this count nor the next: the second case keeps three points but
    // counts two.
    int contour;
    int interne;
  };
  // In these pairs type 1 is an outline vertex, 3 a trace vertex, 5 and 6 arc points of outline
  // and trace, 8 a cut and 4 a mark. Mode 1 is plain, 4 starts an arc and 5 ends a line.
  const Cas cas[] = {
      // A mark there would come before the outline and leave it a point short.
      {"an arc point first becomes an outline vertex", {{5, 1}, {1, 1}, {1, 1}}, {{1, 1}, {1, 1}, {1, 1}}, 3, 0},
      {"an arc point first before another arc point",
       {{5, 1}, {5, 1}, {1, 1}},
       {{1, 4}, {5, 1}, {1, 1}},
       2,
       0},
      {"the vertex before an outline arc starts it, the last one does not",
       {{1, 1}, {5, 4}, {1, 1}, {1, 4}},
       {{1, 4}, {5, 1}, {1, 1}, {1, 1}},
       3,
       0},
      {"an arc start with no arc after it", {{1, 4}, {1, 1}, {1, 1}}, {{1, 1}, {1, 1}, {1, 1}}, 3, 0},
      {"an outline vertex ends no line", {{1, 5}, {2, 1}, {1, 5}}, {{1, 1}, {2, 1}, {1, 5}}, 3, 0},
      {"two traces joined where the first ended",
       {{1, 1}, {1, 1}, {1, 1}, {3, 1}, {3, 5}, {3, 5}},
       {{1, 1}, {1, 1}, {1, 1}, {3, 1}, {3, 1}, {3, 5}},
       3,
       3},
      {"a trace arc", {{3, 1}, {6, 5}, {3, 1}, {3, 1}}, {{3, 4}, {6, 1}, {3, 1}, {3, 5}}, 0, 3},
      {"a trace ends before a mark", {{3, 1}, {3, 1}, {4, 1}}, {{3, 1}, {3, 5}, {4, 1}}, 0, 3},
      {"a trace arc point at the end becomes its last vertex, and starts no arc",
       {{1, 1}, {1, 1}, {1, 1}, {3, 1}, {6, 1}},
       {{1, 1}, {1, 1}, {1, 1}, {3, 1}, {3, 5}},
       3,
       2},
      // Repaired once, the lone point was a second line end, which joined
      // the two traces on the next read of a saved panel.
      {"a lone trace point after a trace joins it at once", {{3, 1}, {3, 5}, {3, 1}}, {{3, 1}, {3, 1}, {3, 5}}, 0, 3},
      {"a cut end before a lone cut point stays, and so does a mark", {{8, 5}, {8, 5}, {4, 5}, {3, 5}},
       {{8, 5}, {8, 5}, {4, 5}, {3, 5}}, 0, 4},
      {"a trace end before a lone cut point stays", {{3, 1}, {3, 5}, {8, 5}}, {{3, 1}, {3, 5}, {8, 5}}, 0, 3},
      // Made an arc start, the cut end was lost and the cut ran on into the
      // trace on the next read of the saved panel.
      {"a trace arc point after a cut end starts a trace, the cut keeps its end",
       {{8, 1}, {8, 5}, {6, 1}, {3, 1}, {3, 5}},
       {{8, 1}, {8, 5}, {3, 1}, {3, 1}, {3, 5}},
       0,
       5},
      {"an outline arc point after a cut end becomes an outline vertex",
       {{1, 1}, {1, 1}, {1, 1}, {8, 1}, {8, 5}, {5, 1}, {1, 1}},
       {{1, 1}, {1, 1}, {1, 1}, {8, 1}, {8, 5}, {1, 1}, {1, 1}},
       5,
       2},
      {"a trace arc point first becomes a trace vertex", {{6, 1}, {3, 1}, {3, 5}}, {{3, 1}, {3, 1}, {3, 5}}, 0, 3},
      {"cuts and marks counted as internal", {{8, 1}, {8, 5}, {7, 1}, {4, 1}}, {{8, 1}, {8, 5}, {7, 1}, {4, 1}}, 0,
       4},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_ImageBase p = panneauCodes(c.avant);
    // Modes are rebuilt from the neighbours. For {1,1} {5,4} {1,1} {1,4}, the first vertex has an
    // arc point after it and takes mode 4, the arc point goes back to 1, and the last vertex, with
    // no arc to start, loses its 4.
    p.Verifi();
    EXPECT_EQ(codes(p), c.apres);
    EXPECT_EQ(p.NpointsContour(), c.contour);
    EXPECT_EQ(p.NpointsInterne(), c.interne);
    // A repaired panel repairs to itself.
    p.Verifi();
    EXPECT_EQ(codes(p), c.apres);
  }
}

TEST(qb_laizesTest, PlaneTransformsMovePointsAndOnlySomeMoveTheTexts) {
  struct Cas {
    const char* nom;
    std::function<void(t_ImageBase&)> transformer;
    t_vect2 point;        // where (1, 2) goes
    t_vect2 texte;        // where a text at (1, 2) goes
    float angleTexte;     // what its angle 0 becomes
  };
  // The arguments of Translation are subtracted, so (10, 5) sends (1, 2) to (-9, -3).
  // SymetrieX2(3) reflects y to 2 * 3 - 2 = 4. The first three kinds of move carry the texts
  // along; the turns about a given point, the mirrors and the scalings leave them behind. The axis
  // letter is case sensitive: 'X' scales X and 'x' scales Y.
  const Cas cas[] = {
      {"translation", [](auto& p) { p.Translation(10, 5); }, {-9, -3}, {-9, -3}, 0},
      {"translation to a point", [](auto& p) { p.TranslateOri(1); }, {-2, -2}, {-2, -2}, 0},
      {"clockwise quarter turn", [](auto& p) { p.RotationAngle(kPi / 2); }, {2, -1}, {2, -1}, -kPi / 2},
      {"direction of two points onto +X", [](auto& p) { p.Rotation2pts(2, 3); }, {2, -1}, {2, -1}, -kPi / 2},
      {"two coincident points change nothing", [](auto& p) { p.Rotation2pts(2, 2); }, {1, 2}, {1, 2}, 0},
      {"horizontal about a point", [](auto& p) { p.RotationHoriz({1, 1}, {1, 3}); }, {2, 1}, {1, 2}, 0},
      {"three points", [](auto& p) { p.Rotation3pts({1, 1}, {2, 1}, {1, 2}); }, {0, 1}, {1, 2}, 0},
      {"mirror y", [](auto& p) { p.SymetrieX(); }, {1, -2}, {1, 2}, 0},
      {"mirror x", [](auto& p) { p.SymetrieY(); }, {-1, 2}, {1, 2}, 0},
      {"mirror about y = 3", [](auto& p) { p.SymetrieX2(3); }, {1, 4}, {1, 2}, 0},
      {"mirror about x = 3", [](auto& p) { p.SymetrieY2(3); }, {5, 2}, {1, 2}, 0},
      {"'X' scales X", [](auto& p) { p.ChangeEchelle('X', 3); }, {3, 2}, {1, 2}, 0},
      {"'x' scales Y", [](auto& p) { p.ChangeEchelle('x', 3); }, {1, 6}, {1, 2}, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_ImageBase p;
    // Point 1 serves as the new origin, points 2 and 3 give a direction along +Y, and point 4 is
    // the one followed. The text starts at that same (1, 2), so a difference between the two shows
    // that it was left out.
    ajouterContour(p, {{0, 0}, {3, 4}, {1, 1}, {1, 3}, {1, 2}});
    p.liste_ecriture().AjouterEcriture("A", {1, 2}, 0, 0.1f, 0.6f);
    c.transformer(p);
    EXPECT_NEAR(p.get_XY(4).x, c.point.x, 1e-5);
    EXPECT_NEAR(p.get_XY(4).y, c.point.y, 1e-5);
    const t_ecriture e = p.liste_ecriture().GET_element(0);
    EXPECT_NEAR(e.position.x, c.texte.x, 1e-5);
    EXPECT_NEAR(e.position.y, c.texte.y, 1e-5);
    EXPECT_NEAR(e.angleRad, c.angleTexte, 1e-5);
  }

  // A quarter turn clockwise sends (1, 0) to (0, -1).
  t_ImageBase p;
  p.Ajoute(kTipeContour, kModeSimple, 1, 0);
  p.RotationAngle(kPi / 2);
  EXPECT_NEAR(p.get_XY(0).x, 0, 1e-6);
  EXPECT_NEAR(p.get_XY(0).y, -1, 1e-6);
}

TEST(qb_laizesTest, PointEditsCheckTheirIndicesAndChangeNothingOnError) {
  t_ImageBase p;
  ajouterContour(p, {{0, 0}, {1, 0}, {1, 1}});
  // The valid indices are 0 to 2. Insertion also takes 3, the end, so 4 is its first bad value; an
  // exchange needs a neighbour, which point 2 lacks forward and point 0 backward.
  const std::vector<std::pair<const char*, std::function<void()>>> erreurs = {
      {"set_X", [&] { p.set_X(3, 1); }},
      {"set_mode", [&] { p.set_mode(-1, 1); }},
      {"get_point", [&] { (void)p.get_point(3); }},
      {"Supprime", [&] { p.Supprime(5); }},
      {"inverse forward at the end", [&] { p.inverse(2, true); }},
      {"inverse backward at the start", [&] { p.inverse(0, false); }},
      {"Insere past the end", [&] { p.Insere(4, {}); }},
      {"Dist2pts", [&] { (void)p.Dist2pts(0, 7); }},
      {"GetIdPtContourSuivant", [&] { (void)p.GetIdPtContourSuivant(3); }},
      {"set_point at -1", [&] { p.set_point(-1, {}); }},
  };
  const std::vector<t_vect2> avant = positions(p);
  for (const auto& [nom, operation] : erreurs) {
    EXPECT_THROW(operation(), std::out_of_range) << nom;
  }
  // The panel is shared by the failing calls, so a half-done edit in one of them would show here.
  attendrePositions(p, avant);

  // Exchanges point 0 with the one after it.
  p.inverse(0, true);
  attendrePositions(p, {{1, 0}, {0, 0}, {1, 1}});
  t_pointKov q;
  q.X = 5;
  // q has X = 5 and keeps its default Y of 0, hence the three (5, 0) in the result.
  p.Insere(3, q);  // at the end
  p.set_point(4, q);  // past the end: appends
  p.set_point(0, q);
  attendrePositions(p, {{5, 0}, {0, 0}, {1, 1}, {5, 0}, {5, 0}});
  // The difference is second index minus first: 1 - 0 for X here, and 0 - 1 for Y with the indices
  // given the other way round.
  EXPECT_FLOAT_EQ(p.dX(1, 2), 1);
  EXPECT_FLOAT_EQ(p.dY(2, 1), -1);
}

TEST(qb_laizesTest, PointsAddedWithoutDetailsGetTheDefaultLineColourAndIdentifiersAreCutTo255Bytes) {
  t_ImageBase p;
  p.Ajoute(3, 5, 1, 2);
  const t_pointKov a = p.get_point(0);
  EXPECT_EQ(a.Couleur, kCouleurLigneDefaut);
  EXPECT_EQ(a.LayerIdent.texte(), "");
  EXPECT_EQ(a.Width, 0);

  struct Cas {
    std::string donne;
    std::string garde;
  };
  std::string eAigus;
  // This letter takes two bytes in UTF-8 but one in the code page, so these 510 bytes just fill
  // the limit of 255. Cutting the UTF-8 text instead would leave 127 letters.
  for (int i = 0; i < 255; ++i) eAigus += "\xC3\xA9";
  const Cas cas[] = {
      {std::string(300, 'a'), std::string(255, 'a')},
      {eAigus + "\xC3\xA9", eAigus},  // 256 characters of one byte each in the code page
      {"\xE2\x82\xAC ok", "\xE2\x82\xAC ok"},  // the euro sign is in the code page
      {"\xE5\xB8\x86", "?"},                    // a character it lacks
  };
  for (const Cas& c : cas) {
    // The same text goes to both identifiers, so the conversion is checked on each.
    p.AjouteDetaille(1, 1, 0, 0, c.donne, c.donne, 0.5f, 1, 2, {1, 2, 3});
    const t_pointKov q = p.get_point(p.Count() - 1);
    EXPECT_EQ(q.LayerIdent.texte(), c.garde);
    EXPECT_EQ(q.ElemIdent.texte(), c.garde);
    EXPECT_EQ(q.Couleur, (t_coulRGB{1, 2, 3}));
    EXPECT_EQ(q.DensiteAp, 2);
  }
}

TEST(qb_laizesTest, DeletingTheSelectionKeepsThreePointsAndFollowsTheShiftedIndices) {
  struct Cas {
    int points;
    std::vector<int> selection;
    std::vector<t_vect2> reste;
    int selectionRestante;
  };
  // The first two cases differ in selection order alone. Deleting point 1 moves point 3 to index
  // 2; going on with the old 3 would remove (4, 0) instead of (3, 0). In the last case the
  // deletion is refused as a whole and the selection stays, while a successful one empties it.
  const Cas cas[] = {
      {5, {1, 3}, {{0, 0}, {2, 0}, {4, 0}}, 0},
      {5, {3, 1}, {{0, 0}, {2, 0}, {4, 0}}, 0},
      {4, {1, 3}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 2},  // only 2 would remain
  };
  for (const Cas& c : cas) {
    t_ImageBase p;
    for (int i = 0; i < c.points; ++i) p.Ajoute(1, 1, static_cast<float>(i), 0);
    for (int s : c.selection) p.ind_pt_select().ajouter(s);
    p.Supprimer_Pt_Select();
    attendrePositions(p, c.reste);
    EXPECT_EQ(p.ind_pt_select().Count(), c.selectionRestante);
  }
  t_ImageBase p;
  for (int i = 0; i < 6; ++i) p.Ajoute(1, 1, static_cast<float>(i), 0);
  // The valid index comes first, so a check made during the deletion would already have removed a
  // point before reaching 9.
  p.ind_pt_select().ajouter(1);
  p.ind_pt_select().ajouter(9);
  EXPECT_THROW(p.Supprimer_Pt_Select(), std::out_of_range);
  EXPECT_EQ(p.Count(), 6) << "nothing deleted before the bad index was seen";
  EXPECT_EQ(p.ind_pt_select().Count(), 2);
}

TEST(qb_laizesTest, CopieAndTransfererTakeDifferentFields) {
  // The fields are given values other than a new panel's, so that one the copy leaves out shows
  // its default.
  t_panneauEssai source;
  ajouterContour(source, {{0, 0}, {2, 0}, {2, 1}});
  source.liste_ecriture().AjouterEcriture("S1", {1, 0.5f}, 0, 0.1f, 0.6f);
  source.Setracine("racine");
  source.marquer({"M", {1, 1}, 1, 2, 3});
  source.Setplacee(true);
  source.Setftype(9);
  source.Setaff_pts(false);
  source.SetIsPatch(true);
  source.Setidentificateur("P7");
  source.Setnumero(7);
  source.Setquantite(2);
  source.Setunite(3);
  source.SetDoubleRecouLongueur(0.5f);
  source.ind_pt_select().ajouter(1);
  source.Setpoints_coutures({1, 2, 0, 1, 2, 0});
  // A triangle of base 2 and height 1. Reading the area also stores it, which matters for the
  // checks on the target further down.
  EXPECT_FLOAT_EQ(source.Surface(), 1);

  // The copy carries the points, texts and identity but starts unplaced, with default display
  // settings and no selection.
  const t_ImageBase copie(source);
  EXPECT_EQ(copie.Count(), 3);
  EXPECT_EQ(copie.liste_ecriture().Count(), 1);
  EXPECT_EQ(copie.identificateur(), "P7");
  EXPECT_EQ(copie.numero(), 7);
  EXPECT_EQ(copie.quantite(), 2);
  EXPECT_EQ(copie.unite(), 3);
  EXPECT_TRUE(copie.IsPatch());
  EXPECT_FLOAT_EQ(copie.DoubleRecouLongueur(), 0.5f);
  EXPECT_EQ(copie.points_coutures(), (t_indice_points_coutures{1, 2, 0, 1, 2, 0}));
  EXPECT_EQ(copie.racine(), "") << "copie leaves the root";
  EXPECT_EQ(copie.marquage(), t_marquage{}) << "and the marking";
  EXPECT_FALSE(copie.placee());
  EXPECT_EQ(copie.ftype(), 5);
  EXPECT_TRUE(copie.aff_pts());
  EXPECT_EQ(copie.ind_pt_select().Count(), 0);

  // The target starts with a point, a length and a selection of its own, which tells a field that
  // is copied from one that is left alone.
  t_ImageBase cible;
  ajouterContour(cible, {{5, 5}});
  cible.SetDoubleRecouLongueur(2);
  cible.ind_pt_select().ajouter(0);
  cible.Transferer(source);
  // The points replace the target's single one rather than being added to it.
  EXPECT_EQ(cible.Count(), 3);
  EXPECT_EQ(cible.liste_ecriture().Count(), 1);
  EXPECT_EQ(cible.racine(), "racine") << "Transferer copies the root";
  EXPECT_EQ(cible.marquage(), t_marquage{}) << "not the marking";
  EXPECT_EQ(cible.ftype(), 9);
  EXPECT_FALSE(cible.aff_pts());
  EXPECT_FALSE(cible.IsPatch()) << "left as it was";
  EXPECT_FLOAT_EQ(cible.DoubleRecouLongueur(), 2);
  EXPECT_EQ(cible.ind_pt_select().Count(), 1);
  EXPECT_FLOAT_EQ(cible.Surface(), 1) << "the area is computed again";
  // Doubling X makes the true area 2, but Surface goes on answering 1 until CalcSurface measures
  // the points again.
  cible.ChangeEchelle('X', 2);
  EXPECT_FLOAT_EQ(cible.Surface(), 1) << "transforms keep the cached area";
  EXPECT_FLOAT_EQ(cible.CalcSurface(), 2);

  // Taking its own content keeps it.
  cible.Transferer(cible);
  EXPECT_EQ(cible.Count(), 3);
  EXPECT_EQ(cible.liste_ecriture().Count(), 1);

  t_ImageBase deplace;
  // The expected points are the source's moved by (10, 20): (2, 1) goes to (12, 21).
  deplace.Transforme(source, 10, 20, 5, 5, 1.2f);
  attendrePositions(deplace, {{10, 20}, {12, 20}, {12, 21}});
  EXPECT_EQ(deplace.racine(), "racine");
  EXPECT_EQ(deplace.liste_ecriture().Count(), 0) << "texts untouched";
}

TEST(qb_laizesTest, SearchesFindTheNearestAndTheEqualPoints) {
  t_ImageBase p;
  ajouterContour(p, {{0, 0}, {2, 0}, {2, 0}, {0, 2}});
  // Points 1 and 2 coincide, so a later point at the same distance replaces the one found before.
  EXPECT_EQ(p.PlusPresDe({1.9f, 0.1f}), 2) << "the last of equally near points";
  EXPECT_EQ(p.PlusPresDe({0.1f, 1.5f}), 3);
  // The squared distance is about 2e12, beyond the starting limit, so no point is taken and the
  // answer stays 0. It cannot be told from a real match on point 0.
  EXPECT_EQ(p.PlusPresDe({1e6f, 1e6f}), 0) << "none within a squared distance of 1e10";
  t_pointKov q;
  q.X = 2.000005f;
  q.Y = -0.000005f;
  // Unlike the nearest search, this one returns the first match. The coordinates are 0.000005 off
  // and still count as equal; 0.00002 is too far.
  EXPECT_EQ(p.Indice_point(q), 1);
  q.X = 2.00002f;
  EXPECT_EQ(p.Indice_point(q), -1);
  EXPECT_FLOAT_EQ(p.Dist2pts(1, 3), std::sqrt(8.0f));
}

TEST(qb_laizesTest, OutlineRunsNeighboursAndCentre) {
  t_ImageBase p;
  p.Ajoute(3, 1, 9, 9);  // not an outline point: skipped by the centre
  ajouterContour(p, {{0, 0}, {4, 0}});
  p.Ajoute(5, 1, 4, 2);
  ajouterContour(p, {{0, 4}});
  p.Ajoute(3, 5, 7, 7);
  p.Ajoute(1, 1, 100, 100);  // outline code after the first run
  // The run starts at point 1, goes through the arc point 3 and stops before the trace at 5, so
  // the outline point at 6 is not part of it.
  EXPECT_EQ(p.DerPtContour(), 4);
  const t_vect2 c = p.centre();
  // The mean covers points 1 to 4, the arc point included: x = (0 + 4 + 4 + 0) / 4 = 2 and y = (0
  // + 0 + 2 + 4) / 4 = 1.5. The point at (100, 100) would have pulled it far away.
  EXPECT_FLOAT_EQ(c.x, 2);
  EXPECT_FLOAT_EQ(c.y, 1.5f);
  EXPECT_EQ(p.GetIdPtContourSuivant(2), 4) << "skips the arc point";
  // The search for neighbours is not limited to the first run: it passes over the trace point 5
  // and finds the outline vertex at 6.
  EXPECT_EQ(p.GetIdPtContourSuivant(4), 6);
  EXPECT_EQ(p.GetIdPtContourSuivant(6), 1) << "cyclic";
  EXPECT_EQ(p.GetIdPtContourPrecedent(1), 6);
  EXPECT_EQ(p.GetPolyContourType1Mode1(nullptr).Count(), 0) << "point 0 is no outline vertex";

  t_ImageBase seul;
  seul.Ajoute(3, 1, 0, 0);
  seul.Ajoute(1, 1, 1, 0);
  seul.Ajoute(3, 5, 2, 0);
  // With a single outline vertex the cyclic search comes back to its start, so the vertex is its
  // own neighbour both ways.
  EXPECT_EQ(seul.GetIdPtContourSuivant(1), 1);
  EXPECT_EQ(seul.GetIdPtContourPrecedent(1), 1);

  t_ImageBase q;
  ajouterContour(q, {{0, 0}, {1, 0}, {1, 1}});
  q.Ajoute(5, 1, 0.5f, 1.5f);
  t_liste_indice corresp;
  const t_polygone_2d poly = q.GetPolyContourType1Mode1(&corresp);
  // The arc point is left out and the first vertex repeated to close the polygon; the list gives
  // the panel index behind each polygon point, so it ends on 0 again.
  ASSERT_EQ(poly.Count(), 4);
  EXPECT_EQ(poly.GET_element(3), (t_vect2{0, 0}));
  EXPECT_EQ(std::vector<int>(corresp.begin(), corresp.end()), (std::vector<int>{0, 1, 2, 0}));
}

TEST(qb_laizesTest, SailFrameConversionsTurnThenMove) {
  t_ImageBase p;
  p.Setorigine_RepVoile({10, 0});
  p.Setangle_RepVoile(kPi / 2);
  // The quarter turn sends (1, 0) to (0, 1), then the origin adds (10, 0). Moving first would give
  // (0, 11).
  const t_vect2 voile = p.RepereLaizeToRepereVoile({1, 0});
  EXPECT_NEAR(voile.x, 10, 1e-5);
  EXPECT_NEAR(voile.y, 1, 1e-5);
  const t_vect2 retour = p.RepereVoileToRepereLaize(voile);
  EXPECT_NEAR(retour.x, 1, 1e-5);
  EXPECT_NEAR(retour.y, 0, 1e-5);

  t_bezier chemin;
  ajouterSegmentBezier({0, 0}, {3, 0}, chemin);
  auto courbe = std::make_unique<t_element_bezier>();
  const t_vect2 poles[] = {{3, 0}, {4, 1}, {5, 1}, {6, 0}};
  for (int k = 0; k < 4; ++k) courbe->SetPoint(k, poles[k]);
  // The path takes ownership of the element, so it is read back through the path from here on.
  chemin.ajoute(std::move(courbe));
  p.PasseBezierDuRepereLaizeAuRepereVoile(chemin);
  const auto attendre = [&](int e, int k, t_vect2 v) {
    EXPECT_NEAR(chemin.GET_element(e)->GetPoint(k).x, v.x, 1e-5) << e << " " << k;
    EXPECT_NEAR(chemin.GET_element(e)->GetPoint(k).y, v.y, 1e-5) << e << " " << k;
  };
  // The end (3, 0) turns to (0, 3) and moves to (10, 3). In the curved element the handles are
  // converted like its ends: (4, 1) becomes (-1, 4), then (9, 4).
  attendre(0, 0, {10, 0});
  attendre(0, 3, {10, 3});
  attendre(0, 1, {10, 1.5f});  // the handles of a straight element follow its ends
  attendre(1, 1, {9, 4});
  attendre(1, 2, {9, 5});
  attendre(1, 3, {10, 6});
}

namespace {

// The smallest editor that can be created: drawing and mouse handling do nothing, so the view
// changes only through the panel.
class t_editeurVide final : public t_editeur_2d {
 public:
  class t_gestionnaire final : public t_gestionnaire_souris_editeur_2d {
   public:
    using t_gestionnaire_souris_editeur_2d::t_gestionnaire_souris_editeur_2d;
    void selectionner_point(int, int, TShiftState) override {}
    void selectionner_rectangle(const TRect&, TShiftState) override {}
    void commencer_deplacement_objet(int, int, TShiftState) override {}
    void deplacer_objet(int, int, TShiftState) override {}
    void arreter_deplacement_objet(int, int, TShiftState) override {}
    void action_deplacement_souris(int, int) override {}
    void action_appui_clavier(TKeyCode, TShiftState) override {}
  };
  // The base class is not built yet when the handler receives this pointer, so the handler's
  // constructor may keep it but must not call the editor through it.
  explicit t_editeurVide(TForm& f) : t_editeur_2d(f, std::make_unique<t_gestionnaire>(this)) {}
  void dessiner() override {}
  void dessiner_pour_selection() override {}
};

}  // namespace

TEST(qb_laizesTest, APanelFramesItselfInItsEditorsViewWithTenPercentMore) {
  // Has to come first: Qt needs its application object before a window is created.
  demarrerApplicationQt();
  t_fenetreImage fenetre(100, 100);
  // Declared before the panel, so it is destroyed after it and the panel's pointer to its editor
  // stays valid for as long as the panel lives.
  t_editeurVide editeur(fenetre);
  t_ImageBase p;
  p.InitCadreVue();  // no editor: nothing to frame, nothing breaks
  p.Setediteur(&editeur);
  p.initialise();
  attendrePositions(p, {{0, 1}, {1, -0.5f}, {-1, -0.5f}});
  const t_vue_QB& v = editeur.vue_2d();
  // The ten percent is shared between the two sides. The triangle is 2 wide, which adds 0.1 left
  // and right; it is 1.5 high, which adds 0.075 below -0.5 and above 1.
  EXPECT_NEAR(v.minCadreX(), -1.1, 1e-5);
  EXPECT_NEAR(v.maxCadreX(), 1.1, 1e-5);
  EXPECT_NEAR(v.minCadreY(), -0.575, 1e-5);
  EXPECT_NEAR(v.maxCadreY(), 1.075, 1e-5);
  EXPECT_EQ(v.nombre_vues(), 1);
}

}  // namespace qb_laizes_test
