/*
 * Checks the containers that describe a surface: an outline polyline carrying patch parameters,
 * curves of Hermite control points, and the Hermite and Coons definitions that hold curves. Small
 * builders make points whose coordinates and tangents encode their arguments, so a misplaced value
 * shows up in the comparison. The list tests share one pattern: write past the end to append,
 * overwrite, read back, then provoke the range errors. The ownership tests differ by definition:
 * the Hermite one takes its curves over, while the Coons one mixes owned and borrowed profiles,
 * told apart by counting destructions.
 */
#include "surface/patch/UnitDefinitionSurface.h"

#include "geometry/curves/kv_Courbe.h"
#include "scene/elements/kv_Elements_3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The coordinates lie on one line through the origin, so two points whose x differ by d are d *
// sqrt(14) apart, which gives the length check its expected value.
t_bicubicSurfPoint pointSurf(float x, float s, float t, int indice) { return {{x, 2 * x, 3 * x}, s, t, indice}; }

// Exact equality is right here: the values are stored and read back with no arithmetic in between.
void attendrePoint(const t_bicubicSurfPoint& a, const t_bicubicSurfPoint& b) {
  EXPECT_EQ(a.coord, b.coord);
  EXPECT_EQ(a.s, b.s);
  EXPECT_EQ(a.t, b.t);
  EXPECT_EQ(a.indice, b.indice);
}

TEST(t_polygone_3d_bicubic_surf, SetAppendsToAllFourListsAndOverwrites) {
  t_polygone_3d_bicubic_surf p;
  p.SET_element(0, pointSurf(1, 0.1f, 0.2f, 3));
  p.SET_element(1, pointSurf(2, 0.3f, 0.4f, 5));
  // Past the end: appended at the end, whatever the index.
  p.SET_element(9, pointSurf(3, 0.5f, 0.6f, 7));
  ASSERT_EQ(p.Count(), 3);
  EXPECT_EQ(p.s().Count(), 3);
  EXPECT_EQ(p.t().Count(), 3);
  EXPECT_EQ(p.indicesPatch().Count(), 3);
  attendrePoint(p.GET_element(2), pointSurf(3, 0.5f, 0.6f, 7));
  // Index 1 exists, so this replaces. The x values become 1, 4, 3: steps of 3 and 1, hence the
  // length of 4 * sqrt(14) below.
  p.SET_element(1, pointSurf(4, 0.7f, 0.8f, 9));
  EXPECT_EQ(p.Count(), 3);
  attendrePoint(p.GET_element(1), pointSurf(4, 0.7f, 0.8f, 9));
  attendrePoint(p.GET_element(0), pointSurf(1, 0.1f, 0.2f, 3));
  // The point list itself is the polyline's.
  EXPECT_FLOAT_EQ(p.longueur_dev(), 4 * std::sqrt(14.0f));

  const t_polygone_3d_bicubic_surf copie(p);
  for (int i = 0; i < 3; ++i) attendrePoint(copie.GET_element(i), p.GET_element(i));
}

TEST(t_polygone_3d_bicubic_surf, ReadsAreRangeChecked) {
  t_polygone_3d_bicubic_surf p;
  EXPECT_THROW(p.GET_element(0), std::out_of_range);
  p.SET_element(0, pointSurf(1, 0, 0, 0));
  EXPECT_THROW(p.GET_element(-1), std::out_of_range);
  EXPECT_THROW(p.GET_element(1), std::out_of_range);
  // A negative index throws, unlike one past the end, which appends; the count stays at 1.
  EXPECT_THROW(p.SET_element(-1, pointSurf(1, 0, 0, 0)), std::out_of_range);
  EXPECT_EQ(p.Count(), 1);
  // A point added through the plain polyline has no surface record.
  static_cast<t_polygone_3d&>(p).ajouter({5, 5, 5});
  // The count follows the point list, now 2, while s, t and patch index still have one entry, so
  // reading index 1 must throw.
  EXPECT_EQ(p.Count(), 2);
  EXPECT_THROW(p.GET_element(1), std::out_of_range);
}

// Slot k receives the tangent (0, k + 1, 0), so a tangent's length tells which slot it came from.
// Slots not listed keep their defaults, which the display test expects to count as unused.
t_point_controle_surface_hermite pointControle(float x, std::initializer_list<int> tangentes) {
  t_point_controle_surface_hermite p;
  p.coord = {x, 0, 0};
  for (int k : tangentes) {
    p.tangente[k] = {0, static_cast<float>(k + 1), 0};
    p.tangente_utilisee[k] = true;
  }
  return p;
}

TEST(t_courbe_patch, RecordsByValue) {
  t_courbe_patch c;
  c.SET_element(0, pointControle(1, {0}));
  // Index 5 on a curve of one point appends, so the record is read back at index 1.
  c.SET_element(5, pointControle(2, {1, 2}));
  ASSERT_EQ(c.Count(), 2);
  t_point_controle_surface_hermite lu = c.GET_element(1);
  EXPECT_EQ(lu.coord.x, 2);
  lu.coord.x = 99;
  EXPECT_EQ(c.GET_element(1).coord.x, 2) << "a copy";
  c.SET_element(0, pointControle(3, {}));
  EXPECT_EQ(c.GET_element(0).coord.x, 3);

  // Taken before the removal, so its count of 2 shows that the copy has its own records.
  const t_courbe_patch copie(c);
  c.supprimer_element(0);
  EXPECT_EQ(c.Count(), 1);
  EXPECT_EQ(c.GET_element(0).coord.x, 2);
  EXPECT_EQ(copie.Count(), 2);
  EXPECT_THROW(c.GET_element(1), std::out_of_range);
  EXPECT_THROW(c.supprimer_element(1), std::out_of_range);
  EXPECT_THROW(c.SET_element(-1, pointControle(0, {})), std::out_of_range);
  c.vider();
  EXPECT_EQ(c.Count(), 0);
}

// The index equals the current count at each step, so every call appends and the points keep the
// order of the list.
std::unique_ptr<t_courbe_patch> courbe(std::initializer_list<t_point_controle_surface_hermite> p_points) {
  auto c = std::make_unique<t_courbe_patch>();
  int i = 0;
  for (const auto& p : p_points) c->SET_element(i++, p);
  return c;
}

// An outline edge of fewer than two points would be a point or nothing:
// refused, the precision kept.
TEST(t_definition_surface, AnOutlinePrecisionBelowTwoPointsIsRefused) {
  t_definition_surface_hermite h;
  t_definition_surface_coons c;
  for (int p : {1, 0, -3}) {
    EXPECT_THROW(h.setPrecisionContour3d(p), std::invalid_argument) << p;
    EXPECT_THROW(c.setPrecisionContour3d(p), std::invalid_argument) << p;
  }
  // Still the defaults after three refused values each: a throwing setter must leave the old
  // precision in place.
  EXPECT_EQ(h.precisionContour3d(), 50);
  EXPECT_EQ(c.precisionContour3d(), kPrecisionContour3dCoons);
  h.setPrecisionContour3d(2);
  c.setPrecisionContour3d(2);
  EXPECT_EQ(h.precisionContour3d(), 2);
  EXPECT_EQ(c.precisionContour3d(), 2);
}

TEST(t_definition_surface_hermite, CurvesAreOwnedAndReplaced) {
  t_definition_surface_hermite d;
  EXPECT_EQ(d.precisionContour3d(), 50);
  EXPECT_EQ(d.parent(), nullptr);
  d.SetCourbe_patch(0, courbe({pointControle(1, {})}));
  // Index 3 is past the end and lands at 1; no empty curves fill the gap.
  d.SetCourbe_patch(3, courbe({pointControle(2, {}), pointControle(3, {})}));
  ASSERT_EQ(d.count(), 2);
  EXPECT_EQ(d.GetCourbe_patch(1).Count(), 2);
  // Replacing frees the old curve (the address sanitizer sees any leak).
  d.SetCourbe_patch(0, courbe({pointControle(4, {}), pointControle(5, {}), pointControle(6, {})}));
  ASSERT_EQ(d.count(), 2);
  EXPECT_EQ(d.GetCourbe_patch(0).Count(), 3);
  EXPECT_EQ(d.GetCourbe_patch(0).GET_element(0).coord.x, 4);
  EXPECT_THROW(d.SetCourbe_patch(0, nullptr), std::invalid_argument);
  EXPECT_THROW(d.GetCourbe_patch(2), std::out_of_range);
  // The second curve moves down to index 0; its points have x = 2 and 3, hence the 3 read at index
  // 1.
  d.supprimer_element(0);
  ASSERT_EQ(d.count(), 1);
  EXPECT_EQ(d.GetCourbe_patch(0).GET_element(1).coord.x, 3);
  d.vider();
  EXPECT_EQ(d.count(), 0);
}

TEST(t_definition_surface_hermite, ControlPointDisplay) {
  t_definition_surface_hermite d;
  d.SetCourbe_patch(0, courbe({pointControle(1, {0, 3}), pointControle(2, {})}));
  d.SetCourbe_patch(1, courbe({pointControle(3, {7})}));
  const std::unique_ptr<t_elt3d_complexe> g = d.GetCopieMaillage3D();
  ASSERT_NE(g, nullptr);
  struct Attendu {
    const char* nom;
    float x;
    std::vector<int> tangentes;
  };
  // One wire element per control point, curve by curve, named from both indices. The points
  // without tangents must still appear, as a single node with no segment.
  const Attendu attendus[] = {{"Curve0_Node0", 1, {0, 3}}, {"Curve0_Node1", 2, {}}, {"Curve1_Node0", 3, {7}}};
  ASSERT_EQ(g->elements().Count(), 3);
  for (int i = 0; i < 3; ++i) {
    const Attendu& a = attendus[i];
    auto* m = dynamic_cast<t_3dFilaire*>(g->elements().lire_element(i));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->identificateur(), a.nom);
    EXPECT_EQ(m->CouleurAmbiante(), (t_coul4{1, 0, 0, 0.7f}));
    EXPECT_EQ(m->CouleurDiffuse(), (t_coul4{1, 0, 0, 0.7f}));
    EXPECT_EQ(m->CouleurSpeculaire(), (t_coul4{1, 0, 0, 0.2f}));
    EXPECT_EQ(m->CouleurEmission(), (t_coul4{0, 0, 0, 0}));
    const int n = static_cast<int>(a.tangentes.size());
    ASSERT_EQ(m->get_Noeuds().Count(), 1 + n) << a.nom;
    ASSERT_EQ(m->get_Mailles().Count(), n) << a.nom;
    EXPECT_EQ(m->get_Noeuds()[0], (t_vect3{a.x, 0, 0}));
    for (int k = 0; k < n; ++k) {
      // The tip is the point plus its tangent: slot 3 at x = 1 gives (1, 4, 0). Tips follow in
      // ascending slot order, each joined to node 0 by its own segment.
      EXPECT_EQ(m->get_Noeuds()[1 + k], (t_vect3{a.x, static_cast<float>(a.tangentes[k] + 1), 0})) << a.nom;
      const t_liste_entiers& l = m->get_Mailles().GET_liste(k);
      ASSERT_EQ(l.Count(), 2);
      EXPECT_EQ(l[0], 0);
      EXPECT_EQ(l[1], 1 + k);
    }
  }
}

// A curve that counts its destructions.
class CourbeComptee : public t_courbe {
 public:
  // The counter is held by reference and must outlive the curve. The chord from (0, 0, 0) to (1,
  // 0, 0) gives the length of 1 checked at the end.
  explicit CourbeComptee(int& p_detruites) : t_courbe({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), f_detruites(p_detruites) {}
  ~CourbeComptee() override { ++f_detruites; }

 private:
  int& f_detruites;
};

TEST(t_definition_surface_coons, FreesOnlyItsOwnProfiles) {
  int detruites = 0;
  // Declared outside the inner block so that they outlive the definition, and after the counter,
  // which their destructors still increment when the test ends.
  CourbeComptee bordure(detruites), chute(detruites);
  {
    t_definition_surface_coons d;
    EXPECT_EQ(d.precisionContour3d(), kPrecisionContour3dCoons) << "as the surface builder makes them";
    EXPECT_FALSE(d.Mode_Profil_Sur_Corne());
    EXPECT_FALSE(d.Mode_Profil_Sur_Bordure());
    EXPECT_EQ(d.ValeurRecouvrementChute(), 0.0f);
    EXPECT_EQ(d.ValeurRecouvrementGuindant(), 0.0f);
    EXPECT_EQ(d.GetCopieMaillage3D(), nullptr);

    // Passing a reference lends the profile; passing a unique_ptr hands it over. Both kinds share
    // one list, so ownership is tracked per entry.
    d.Ajouter_element_horiz(bordure);
    auto propre = std::make_unique<CourbeComptee>(detruites);
    // Read before the move, which leaves the unique_ptr empty.
    t_courbe* adressePropre = propre.get();
    d.Ajouter_element_horiz(std::move(propre));
    d.Ajouter_element_vert(std::make_unique<CourbeComptee>(detruites));
    d.Ajouter_element_vert(chute);
    d.Ajouter_element_vert(std::make_unique<CourbeComptee>(detruites));
    ASSERT_EQ(d.nbProfile_horizontaux(), 2);
    ASSERT_EQ(d.nbProfile_verticaux(), 3);
    EXPECT_EQ(&d.GetProfile_horizontal(0), &bordure);
    EXPECT_EQ(&d.GetProfile_horizontal(1), adressePropre);
    EXPECT_EQ(&d.GetProfile_vertical(1), &chute);
    EXPECT_EQ(std::vector<bool>({d.verticalPossede(0), d.verticalPossede(1), d.verticalPossede(2)}),
              std::vector<bool>({true, false, true}));
    EXPECT_FALSE(d.horizontalPossede(0));
    EXPECT_THROW(d.GetProfile_vertical(3), std::out_of_range);
    EXPECT_THROW(d.GetProfile_horizontal(-1), std::out_of_range);
    EXPECT_THROW(d.Ajouter_element_vert(std::unique_ptr<t_courbe>()), std::invalid_argument);
    // Nothing has been destroyed yet, so moving profiles in and the refused null have cost no
    // curve.
    EXPECT_EQ(detruites, 0);
  }
  // One owned horizontal and two owned verticals make 3; a count of 5 would mean the borrowed ones
  // were freed too.
  EXPECT_EQ(detruites, 3);
  // The creator's profiles are alive and usable.
  EXPECT_FLOAT_EQ(bordure.GetLc(), 1.0f);
  EXPECT_FLOAT_EQ(chute.GetLc(), 1.0f);
}

}  // namespace
