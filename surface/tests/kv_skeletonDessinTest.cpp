/*
 * Checks what a sail's skeleton gives to the display: corner outline, section polylines, depth
 * markers, and the curves got by cutting the mould along straight lines with their two
 * derivatives. The cut lines are given relative to the centre of the batten plan's corners, so a
 * test sail supplies that centre and a mould. A cut passes from the lines to curves on the mould,
 * then to derivative curves, then to displayed curves moved by the scale, and at last to meshes.
 * Moulds of known shape make the expected numbers computable by hand. Shape meshes are kept until
 * an invalidation, while cut meshes follow the curves at every read.
 */
#include "surface/shape/kv_skeleton.h"

#include "surface/tests/SqueletteEssai.h"
#include "surface/tests/SurfaceEssai.h"

#include "geometry/vectors/VectorMath.h"
#include "scene/objects/kv_objetsBase.h"
#include "surface/moulds/UnitConstructeurSurface.h"
#include "surface/moulds/UnitSurfaceCoons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace essai_squelette;

// A sail with a mould and, when given, the corner barycentre of its batten
// plan.
class VoileCoupes : public essai::VoileEssai {
 public:
  VoileCoupes(t_surface_trov* p_surface, std::optional<t_vect3> p_barycentre)
      : VoileEssai({0, 0, 0}, {4, 0, 0}, p_surface), f_barycentre(p_barycentre) {}
  // An empty value stands for a sail without a batten plan, and the skeleton must then cut
  // nothing.
  std::optional<t_vect3> BarycentreCoinsPlanDeLattes() const override { return f_barycentre; }

 private:
  std::optional<t_vect3> f_barycentre;
};

// The ends are offsets from the origin of the cut plane: with the centre at (2, 5), the offset
// (-1.5, -2) is the point (0.5, 3) on the sail.
t_liste_vect2 droite(t_vect2 a, t_vect2 b) {
  t_liste_vect2 l;
  l.Ajouter(a);
  l.Ajouter(b);
  return l;
}

// Distance of P from the line through the polyline's ends.
float distanceCorde(const t_vect3& P, const t_polygone_3d& p) {
  return distancePointDroite3d(P, p[0], p[p.Count() - 1]);
}

// The greatest distance from the chord: 0 for a straight curve. The polyline needs at least one
// point, since the chord is read from its ends.
float flecheMax(const t_polygone_3d& p) {
  float f = 0;
  for (const t_vect3& P : p) f = std::max(f, distanceCorde(P, p));
  return f;
}

// The diffuse colour must equal the ambient one and the emission must be zero, down to the fourth
// component.
void attendreMatiere(const t_element3D& e, t_coul4 ambiante, t_coul4 speculaire, const std::string& quoi) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(e.CouleurAmbiante()[i], ambiante[i]) << quoi;
    EXPECT_FLOAT_EQ(e.CouleurDiffuse()[i], ambiante[i]) << quoi;
    EXPECT_FLOAT_EQ(e.CouleurSpeculaire()[i], speculaire[i]) << quoi;
    EXPECT_FLOAT_EQ(e.CouleurEmission()[i], 0.0f) << quoi;
  }
}

// Rows of the cell matrix have their own lengths, so one is copied out to be compared whole.
std::vector<std::int32_t> ligne(const t_Mat_entiers& p_mailles, int i) {
  std::vector<std::int32_t> l;
  for (int j = 0; j < p_mailles.GET_count(i); ++j) l.push_back(p_mailles.GET_element(i, j));
  return l;
}

// The cast is to a reference, so an element of another type throws and fails the test.
t_3dFilaire& maillage(const t_elt3d_complexe& g, int i) {
  return dynamic_cast<t_3dFilaire&>(*g.elements().lire_element(i));
}

// The default skeleton colour (50, 50, 200) as fractions of 255.
const float kR = 50 / 255.0f, kG = 50 / 255.0f, kB = 200 / 255.0f;

// ---------------------------------------------------------------------------
// Display meshes

TEST(t_skeletonDessin, WithoutSectionsTheCornersAndTheFootAndHeadMarkers) {
  const auto sq = squelette(kRectangle, kP, kP);
  t_3dFilaire& triangle = sq->Maillage_triangle();
  EXPECT_EQ(triangle.identificateur(), "MaillageTriangle");
  ASSERT_EQ(triangle.get_Noeuds().Count(), 4);
  // Clew, aft head point, forward head point, tack.
  EXPECT_EQ(triangle.get_Noeuds()[0], kRectangle.ecoute);
  EXPECT_EQ(triangle.get_Noeuds()[1], kRectangle.corne);
  EXPECT_EQ(triangle.get_Noeuds()[2], kRectangle.drisse);
  EXPECT_EQ(triangle.get_Noeuds()[3], kRectangle.amure);
  ASSERT_EQ(triangle.get_Mailles().Count(), 1);
  // The outline returns to node 0 to close itself.
  EXPECT_EQ(ligne(triangle.get_Mailles(), 0), (std::vector<std::int32_t>{0, 1, 2, 3, 0}));
  attendreMatiere(triangle, {kR, kG, kB, 0.7f}, {0, 0, 0, 0.7f}, "triangle");

  t_elt3d_complexe& squelette = sq->Maillage_Squelette();
  EXPECT_EQ(squelette.identificateur(), "MaillageSquelette");
  ASSERT_EQ(squelette.elements().Count(), 1);
  EXPECT_EQ(squelette.elements().lire_element(0)->identificateur(), "MaillageContour");

  t_elt3d_complexe& cmax = sq->Maillage_SqueletteCMax();
  EXPECT_EQ(cmax.identificateur(), "MaillageSqueletteCMax");
  // No control section, so the two cubes are those of the foot and of the head.
  ASSERT_EQ(cmax.elements().Count(), 2);
  // The largest corner distance is the 10 high luff and leech.
  for (const auto& e : cmax.elements()) {
    const auto* cube = dynamic_cast<const t_CUBE*>(e.get());
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->identificateur(), "MaxCamber");
    // The cube's edge is the largest corner distance divided by 400: 10 / 400 = 0.025.
    EXPECT_FLOAT_EQ(cube->record().arete1, 10.0f / 400);
    EXPECT_TRUE(cube->record().dessinerCentre);
  }
  attendreMatiere(cmax, {kR, kG, kB, 1}, {0, 0, 0, 1}, "markers");
}

// A shape with control sections at 0.25, 0.5 and 0.75.
std::unique_ptr<t_skeleton> troisSections() {
  auto sq = squelette(kRectangle, kP, kP);
  for (float h : {0.25f, 0.5f, 0.75f}) {
    // Ajouter_profil returns the index of the new section, through which its profile is then set.
    const int i = sq->Ajouter_profil(h);
    poser(*sq->RetourneSectionDeControle(i), kP);
  }
  // Needed after the sections are in place: adding one does not by itself discard what was already
  // computed.
  sq->invalider();
  return sq;
}

TEST(t_skeletonDessin, ThreeSectionsAddTheirChordsPolylinesAndMarkers) {
  const auto sq = troisSections();
  t_3dFilaire& triangle = sq->Maillage_triangle();
  // Four corners, then two chord ends for each of the three sections. Section k has nodes 4 + 2k
  // and 5 + 2k.
  ASSERT_EQ(triangle.get_Noeuds().Count(), 10);
  ASSERT_EQ(triangle.get_Mailles().Count(), 4);
  for (int k = 0; k < 3; ++k) {
    const t_Profil& s = *sq->RetourneSectionDeControle(k);
    EXPECT_EQ(triangle.get_Noeuds()[4 + 2 * k], s.Point1()) << k;
    EXPECT_EQ(triangle.get_Noeuds()[5 + 2 * k], s.Point2()) << k;
    EXPECT_EQ(ligne(triangle.get_Mailles(), k + 1), (std::vector<std::int32_t>{4 + 2 * k, 5 + 2 * k}));
  }

  t_elt3d_complexe& squelette = sq->Maillage_Squelette();
  // The contour comes first, so the polyline of section k is element k + 1.
  ASSERT_EQ(squelette.elements().Count(), 4);
  attendreMatiere(squelette, {kR, kG, kB, 1}, {0, 0, 0, 1}, "skeleton group");
  for (int k = 0; k < 3; ++k) {
    t_3dFilaire& m = maillage(squelette, k + 1);
    const std::string quoi = "section " + std::to_string(k);
    EXPECT_EQ(m.identificateur(), "M_Profils_" + std::to_string(k));
    EXPECT_EQ(m.genre(), "M_Profils");
    EXPECT_EQ(m.couleur(), (t_coulRGB{50, 50, 200})) << quoi;
    attendreMatiere(m, {kR, kG, kB, 1}, {0, 0, 0, 1}, quoi);
    const t_polygone_3d& poly = sq->RetourneSectionDeControle(k)->GetPolygone3d();
    ASSERT_EQ(m.get_Noeuds().Count(), poly.Count()) << quoi;
    EXPECT_EQ(m.get_Noeuds()[poly.Count() - 1], poly[poly.Count() - 1]) << quoi;
    ASSERT_EQ(m.get_Mailles().Count(), 1) << quoi;
    // A single cell runs through the whole polyline.
    EXPECT_EQ(m.get_Mailles().GET_count(0), poly.Count()) << quoi;
  }

  // Each section's marker sits at its depth position: Po along the chord,
  // Va times the chord off it.
  t_elt3d_complexe& cmax = sq->Maillage_SqueletteCMax();
  // The three section markers come first, then the two for foot and head.
  ASSERT_EQ(cmax.elements().Count(), 5);
  for (int k = 0; k < 3; ++k) {
    const auto& cube = dynamic_cast<const t_CUBE&>(*cmax.elements().lire_element(k));
    // The recorded position is the cube's corner, so half an edge is added along each axis to
    // reach its centre.
    const float demi = cube.record().arete1 / 2;
    const t_vect3 centre = somme3d(cube.record().posi, {demi, demi, demi});
    const t_Profil& s = *sq->RetourneSectionDeControle(k);
    const float corde = s.GetLc();
    // The distance from the chord is the depth Va, and the projection on the chord's unit vector
    // is the position Po, both scaled by the chord's length. Together they fix the marker in the
    // section.
    EXPECT_NEAR(distancePointDroite3d(centre, s.Point1(), s.Point2()), kP.va * corde, 1e-4f) << k;
    EXPECT_NEAR(produitScalaire3d(difference3d(s.Point1(), centre), s.GetVectCordeAdim()), kP.po * corde, 1e-4f)
        << k;
  }
}

TEST(t_skeletonDessin, FootAndHeadMarkersFollowTheProfileModes) {
  struct Cas {
    const char* quoi;
    bool profilSurBordure, profilSurCorne, sectionSousBordure;
    int marqueurs;
  };
  // One section plus foot and head gives three markers. Each of the three conditions alone takes
  // one away.
  const Cas cas[] = {
      {"foot and head", false, false, false, 3},
      {"foot treated as a profile", true, false, false, 2},
      {"head treated as a profile", false, true, false, 2},
      {"lowest section below the foot", false, false, true, 2},
  };
  for (const Cas& c : cas) {
    auto sq = squelette(kRectangle, kP, kP);
    // A negative height puts the section below the foot.
    const int i = sq->Ajouter_profil(c.sectionSousBordure ? -0.05f : 0.5f);
    poser(*sq->RetourneSectionDeControle(i), kP);
    sq->invalider();
    // The modes are set before the first read of the markers, so the mesh is built with them.
    sq->SetMode_Profil_Sur_Bordure(c.profilSurBordure);
    sq->SetMode_Profil_Sur_Corne(c.profilSurCorne);
    EXPECT_EQ(sq->Maillage_SqueletteCMax().elements().Count(), c.marqueurs) << c.quoi;
  }
}

TEST(t_skeletonDessin, MeshesAreKeptUntilTheShapeIsInvalidated) {
  const auto sq = squelette(kRectangle, kP, kP);
  // The address is kept to show that a second read builds nothing new.
  const t_3dFilaire* avant = &sq->Maillage_triangle();
  EXPECT_EQ(&sq->Maillage_triangle(), avant);
  EXPECT_EQ(sq->Maillage_Squelette().elements().Count(), 1);
  const int i = sq->Ajouter_profil(0.5f);
  poser(*sq->RetourneSectionDeControle(i), kP);
  // The section exists, but the mesh still shows the contour alone because nothing has discarded
  // it.
  EXPECT_EQ(sq->Maillage_Squelette().elements().Count(), 1) << "no invalidation yet";
  // Setting the colour discards the meshes too, so the waiting section now appears: 4 + 2 nodes,
  // contour plus one polyline, one marker plus two.
  sq->Setcouleur_Squelette({255, 0, 51});
  EXPECT_EQ(sq->Maillage_triangle().get_Noeuds().Count(), 6);
  // Blue 51 out of 255 is 0.2.
  EXPECT_FLOAT_EQ(sq->Maillage_triangle().CouleurAmbiante()[2], 0.2f);
  EXPECT_EQ(sq->Maillage_Squelette().elements().Count(), 2);
  EXPECT_EQ(maillage(sq->Maillage_Squelette(), 1).couleur(), (t_coulRGB{255, 0, 51}));
  EXPECT_EQ(sq->Maillage_SqueletteCMax().elements().Count(), 3);
}

// ---------------------------------------------------------------------------
// Cut sections

// A mould over x in [0, 4], y in [0, 10], at z = 0.5 plus a depth of
// p_creux across x (constant along y), in 2 x 2 patches of 5 x 5 points: a
// grid line every 0.5 in x.
essai::Fonction moule(double p_creux) {
  // s runs up the luff and t along the foot. 4 t (1 - t) is 0 at both sides and 1 in the middle,
  // so with a depth of 0.6 the middle lies at z = 0.5 + 0.6 = 1.1.
  return [p_creux](double s, double t) { return essai::D3{4 * t, 10 * s, 0.5 + 4 * p_creux * t * (1 - t)}; };
}

// A shape on the 4 x 10 rectangle cut over a mould, the batten plan's
// corners centred on (2, 5).
struct Coupes {
  // The sail takes the address of the mould and the skeleton that of the sail, so the members are
  // declared in that order.
  explicit Coupes(double p_creux, std::optional<t_vect3> p_barycentre = t_vect3{2, 5, 7})
      : surface(moule(p_creux), 2, 2, 5, 5), voile(&surface, p_barycentre), sq(squelette(kRectangle, kP, kP, &voile)) {}
  void couper(std::vector<t_liste_vect2> p_droites) {
    // The lines are stored in the fixture first because the skeleton is given a pointer to them; a
    // temporary list would be gone before the curves are read.
    droites = std::move(p_droites);
    sq->Set_PointeurListeDroites(&droites);
  }
  essai::SurfaceEssai surface;
  VoileCoupes voile;
  std::unique_ptr<t_skeleton> sq;
  std::vector<t_liste_vect2> droites;
};

TEST(t_skeletonDessin, ACutOfAFlatSailIsStraightAndHasNoSlope) {
  Coupes c(0);
  // Around the centre (2, 5) the line runs from (0.5, 3) to (3.5, 6), well inside the sail.
  c.couper({droite({-1.5f, -2}, {1.5f, 1})});
  const t_liste_polygone_3d& coupes = c.sq->GetCoupes();
  // The centre was given with z = 7, but the origin of the cut plane keeps only its x and y.
  EXPECT_EQ(c.sq->OriginePlanCoupes(), (t_vect3{2, 5, 0}));
  ASSERT_EQ(coupes.Count(), 1);
  const t_polygone_3d& coupe = coupes.GET_element(0);
  // More than the two ends, so that the straightness check below has points in between.
  ASSERT_GE(coupe.Count(), 3);
  EXPECT_NEAR(distance3d(coupe[0], {0.5f, 3, 0.5f}), 0, 1e-5);
  EXPECT_NEAR(distance3d(coupe[coupe.Count() - 1], {3.5f, 6, 0.5f}), 0, 1e-5);
  EXPECT_LT(flecheMax(coupe), 1e-5f);

  // A slope curve lying on its chord has no side to be moved to: shown as
  // it is.
  c.sq->Set_ScaleCoupes(0.5f);
  const t_polygone_3d& montree = c.sq->GetCoupesAffichees_derivee1().GET_element(0);
  const t_polygone_3d& calculee = c.sq->GetCoupes_derivee1().GET_element(0);
  ASSERT_EQ(montree.Count(), calculee.Count());
  for (int j = 0; j < montree.Count(); ++j) EXPECT_EQ(montree[j], calculee[j]) << j;

  // A derivative curve keeps the x and y of the cut and carries the derivative as its z, which is
  // 0 on a flat sail.
  for (const t_liste_polygone_3d* d : {&c.sq->GetCoupes_derivee1(), &c.sq->GetCoupes_derivee2()}) {
    ASSERT_EQ(d->Count(), 1);
    const t_polygone_3d& derivee = d->GET_element(0);
    ASSERT_EQ(derivee.Count(), coupe.Count());
    for (int j = 0; j < derivee.Count(); ++j) {
      EXPECT_NEAR(derivee[j].x, coupe[j].x, 1e-6) << j;
      EXPECT_NEAR(derivee[j].y, coupe[j].y, 1e-6) << j;
      EXPECT_NEAR(derivee[j].z, 0, 1e-6) << j;
    }
  }
}

// A flat sail lying in the x-y plane, 4 along the foot and 10 up the luff,
// on its own Coons mould.
class VoileCoons : public t_interfaceVoile {
 public:
  VoileCoons() {
    const t_triangle T{{0, 0, 0}, {0, 10, 0}, {4, 0, 0}, {4, 10, 0}};
    // Builds one edge from two curves over the same ends, one in the plane given and one that is
    // flattened with kPlat.
    const auto bord = [](t_type_bicourbe role, const t_vect3& a, const t_vect3& b, const t_vect3& plan) {
      const t_courbe_cubik rond(a, b, plan);
      t_courbe_cubik dev(a, b, {0, 0, 1});
      poser(dev, kPlat);
      return std::make_unique<t_bicourbe>(role, rond, dev);
    };
    // The edges go in as leech, luff, foot and head, and their ends must meet at the triangle's
    // corners.
    auto ct = std::make_unique<t_Contour>(nullptr, bord(t_type_bicourbe::BICOURBE_CHUTE, T.ecoute, T.corne, {1, 0, 0}),
                                          bord(t_type_bicourbe::BICOURBE_GUINDANT, T.amure, T.drisse, {1, 0, 0}),
                                          bord(t_type_bicourbe::BICOURBE_BORDURE, T.amure, T.ecoute, {0, 1, 0}),
                                          bord(t_type_bicourbe::BICOURBE_CORNE, T.drisse, T.corne, {0, 1, 0}));
    // The order matters: the skeleton takes the contour, the definition is made from the skeleton,
    // and the mould then gets a plain pointer to the definition.
    sq = std::make_unique<t_skeleton>(this, T, std::move(ct));
    def = creerDefinitionSurfaceCoons(*sq);
    def->setParent(this);
    moule.setParent(this);
    moule.setDefinition_surface(def.get());
  }
  t_vect3 amure() const override { return sq->triangle().amure; }
  t_vect3 ecoute() const override { return sq->triangle().ecoute; }
  // The interface asks for a changeable mould from a const method, hence the cast.
  t_surface_trov* surface() const override { return const_cast<t_surface_coons*>(&moule); }
  t_skeleton* skeleton() const override { return sq.get(); }
  std::optional<t_vect3> BarycentreCoinsPlanDeLattes() const override { return t_vect3{2, 5, 0}; }

  std::unique_ptr<t_skeleton> sq;
  std::unique_ptr<t_definition_surface_coons> def;
  // Declared after the definition it points to, so it is destroyed first.
  t_surface_coons moule;
};

TEST(t_skeletonDessin, ACutOfAFlatCoonsMouldIsStraight) {
  VoileCoons voile;
  // With the centre at (2, 5) the first line runs from (0.5, 1) to (3.2, 8.5), aslant to the
  // mould's grid, and the second straight across at y = 5.
  const std::vector<t_liste_vect2> lignes{droite({-1.5f, -4}, {1.2f, 3.5f}), droite({-1.8f, 0}, {1.8f, 0})};
  voile.sq->Set_PointeurListeDroites(&lignes);
  const t_liste_polygone_3d& coupes = voile.sq->GetCoupes();
  ASSERT_EQ(coupes.Count(), 2);
  const t_vect3 bouts[2][2] = {{{0.5f, 1, 0}, {3.2f, 8.5f, 0}}, {{0.2f, 5, 0}, {3.8f, 5, 0}}};
  for (int k = 0; k < 2; ++k) {
    const t_polygone_3d& coupe = coupes.GET_element(k);
    // A minimum only: the number of points depends on how the mould is sampled.
    ASSERT_GE(coupe.Count(), 3) << k;
    EXPECT_NEAR(distance3d(coupe[0], bouts[k][0]), 0, 1e-4) << k;
    EXPECT_NEAR(distance3d(coupe[coupe.Count() - 1], bouts[k][1]), 0, 1e-4) << k;
    EXPECT_LT(flecheMax(coupe), 1e-4f) << k;
    for (const t_vect3& P : coupe) EXPECT_NEAR(P.z, 0, 1e-4) << k;
  }
}

TEST(t_skeletonDessin, ACutAcrossAMouldOfConstantDepthHasItsSagitta) {
  const double creux = 0.6;
  Coupes c(creux);
  // Across the depth at y = 4.3, between the grid lines x = 0.5 and 3.5.
  c.couper({droite({-1.5f, -0.7f}, {1.5f, -0.7f})});
  ASSERT_EQ(c.sq->GetCoupes().Count(), 1);
  const t_polygone_3d& coupe = c.sq->GetCoupes().GET_element(0);
  for (const t_vect3& P : coupe) EXPECT_NEAR(P.y, 4.3f, 1e-5);
  // Ends at depth 4 d (1/8)(7/8), the middle at d.
  EXPECT_NEAR(flecheMax(coupe), creux * (1 - 4 * 0.125 * 0.875), 1e-4);

  // Rising then falling: the slope changes sign and lies in the cut plane's
  // footprint.
  const t_polygone_3d& pente = c.sq->GetCoupes_derivee1().GET_element(0);
  ASSERT_EQ(pente.Count(), coupe.Count());
  // The derivative has the opposite sign to the rise of z: negative where the depth grows,
  // positive where it falls back.
  EXPECT_LT(pente[0].z, -0.05f);
  EXPECT_GT(pente[pente.Count() - 1].z, 0.05f);
  for (const t_vect3& P : pente) EXPECT_NEAR(P.y, 4.3f, 1e-5);
}

TEST(t_skeletonDessin, ALineWithAnEndOffTheSailGivesNoCurve) {
  Coupes c(0.6);
  // The first and last lines lie inside the 4 x 10 sail; the three between them have one end
  // outside.
  c.couper({
      droite({-1.5f, 0}, {1.5f, 0}),
      droite({-1.5f, 0.5f}, {3, 0.5f}),  // second end at x = 5
      droite({-5, 1}, {1, 1}),           // first end at x = -3
      droite({-1, -6}, {1, -1}),         // first end at y = -1
      droite({-1, 2}, {1, 2}),
  });
  const t_liste_polygone_3d& coupes = c.sq->GetCoupes();
  // A refused line leaves no empty entry, so the last of the five lines becomes curve 1. The index
  // of a curve is not that of its line.
  ASSERT_EQ(coupes.Count(), 2);
  EXPECT_NEAR(coupes.GET_element(0)[0].y, 5, 1e-5);
  EXPECT_NEAR(coupes.GET_element(1)[0].y, 7, 1e-5);

  // New lines are cut anew.
  c.couper({droite({-1, 2}, {1, 2})});
  EXPECT_EQ(c.sq->GetCoupes().Count(), 1);
}

TEST(t_skeletonDessin, NothingToCutGivesNoCurve) {
  // Declared outside the blocks so that it outlives the skeletons that point to it.
  const std::vector<t_liste_vect2> lignes{droite({-1, 0}, {1, 0})};
  {
    // The mould and the line are there; only the centre is lacking, and without it the cut plane
    // has no origin.
    Coupes c(0.6, std::nullopt);
    c.couper(lignes);
    EXPECT_EQ(c.sq->GetCoupes().Count(), 0) << "no batten plan";
    // The mesh group still exists and is simply empty.
    EXPECT_EQ(c.sq->Maillage_Coupes().elements().Count(), 0);
  }
  {
    Coupes c(0.6);
    EXPECT_EQ(c.sq->GetCoupes().Count(), 0) << "no cut lines";
    t_liste_vect2 seul;
    // One point gives no direction to cut along.
    seul.Ajouter({0, 0});
    c.couper({seul});
    EXPECT_EQ(c.sq->GetCoupes().Count(), 0) << "a line of one point";
  }
  {
    // The sail has a batten plan but its mould pointer is null.
    VoileCoupes sansMoule(nullptr, t_vect3{2, 5, 0});
    const auto sq = squelette(kRectangle, kP, kP, &sansMoule);
    sq->Set_PointeurListeDroites(&lignes);
    EXPECT_EQ(sq->GetCoupes().Count(), 0) << "no mould";
  }
  {
    // The skeleton has no sail at all and must not look for a mould through it.
    const auto sq = squelette(kRectangle, kP, kP);
    sq->Set_PointeurListeDroites(&lignes);
    EXPECT_EQ(sq->GetCoupes().Count(), 0) << "no sail";
  }
}

TEST(t_skeletonDessin, ACutOfOnePointHasNoDerivative) {
  const auto sq = squelette(kRectangle, kP, kP);
  t_liste_polygone_3d coupes;
  auto un = std::make_unique<t_polygone_3d>();
  un->ajouter({1, 1, 1});
  coupes.ajouter(std::move(un));
  auto deux = std::make_unique<t_polygone_3d>();
  deux->ajouter({0, 0, 1});
  deux->ajouter({1, 0, 3});
  coupes.ajouter(std::move(deux));
  // Called directly on hand-made curves, so no sail is needed. The curve of one point is left out,
  // which moves the second curve to index 0.
  const t_liste_polygone_3d derivees = sq->deriverCoupes(coupes);
  ASSERT_EQ(derivees.Count(), 1);
  ASSERT_EQ(derivees.GET_element(0).Count(), 2);
  // Both points see the same two neighbours, clamped to the ends.
  EXPECT_EQ(derivees.GET_element(0)[0], (t_vect3{0, 0, -2}));
  // z goes from 1 to 3 over a length of 1, which makes a derivative of -2. With two points, both
  // ends use the same pair and so get the same value.
  EXPECT_EQ(derivees.GET_element(0)[1], (t_vect3{1, 0, -2}));
}

// Point by point distance from the chord: displayed against computed.
void attendreEcarts(const t_polygone_3d& p_affichee, const t_polygone_3d& p_calculee, double p_facteur,
                    double p_ajout, const std::string& quoi) {
  ASSERT_EQ(p_affichee.Count(), p_calculee.Count()) << quoi;
  for (int j = 0; j < p_calculee.Count(); ++j) {
    // Both distances are taken from the chord of the computed curve, since the displayed one may
    // have other ends.
    const float d = distanceCorde(p_calculee[j], p_calculee);
    // Points on the chord have no side to be moved to, so the expected distance does not hold for
    // them.
    if (d < 1e-3f) continue;
    // The tolerance grows with the factor because the rounding error of the computed distance is
    // multiplied by it.
    EXPECT_NEAR(distanceCorde(p_affichee[j], p_calculee), p_facteur * d + p_ajout, 1e-4 * (1 + p_facteur)) << quoi << j;
  }
}

TEST(t_skeletonDessin, DisplayedCurvesFollowTheScale) {
  Coupes c(0.6);
  c.couper({droite({-1.5f, -0.7f}, {1.5f, -0.7f})});
  // Compares without tolerance: a curve shown as it is must hold the very same numbers. A failed
  // ASSERT leaves only this lambda.
  const auto egales = [](const t_liste_polygone_3d& a, const t_liste_polygone_3d& b, const std::string& quoi) {
    ASSERT_EQ(a.Count(), b.Count()) << quoi;
    for (int k = 0; k < a.Count(); ++k) {
      ASSERT_EQ(a.GET_element(k).Count(), b.GET_element(k).Count()) << quoi;
      for (int j = 0; j < a.GET_element(k).Count(); ++j) EXPECT_EQ(a.GET_element(k)[j], b.GET_element(k)[j]) << quoi;
    }
  };
  // Scale 0: the cut curves as they are, the derivative curves moved by 0.
  egales(c.sq->GetCoupesAffichees(), c.sq->GetCoupes(), "cuts at 0");
  egales(c.sq->GetCoupesAffichees_derivee1(), c.sq->GetCoupes_derivee1(), "slopes at 0");
  egales(c.sq->GetCoupesAffichees_derivee2(), c.sq->GetCoupes_derivee2(), "second slopes at 0");

  // Scale 1: the derivative curves as they are, the cut curves 11 times as
  // far from their chords.
  c.sq->Set_ScaleCoupes(1);
  egales(c.sq->GetCoupesAffichees_derivee1(), c.sq->GetCoupes_derivee1(), "slopes at 1");
  egales(c.sq->GetCoupesAffichees_derivee2(), c.sq->GetCoupes_derivee2(), "second slopes at 1");
  // The factor for the cut curves is 1 + 10 times the scale, which gives 1, 11 and 6 for the
  // scales 0, 1 and 0.5.
  attendreEcarts(c.sq->GetCoupesAffichees().GET_element(0), c.sq->GetCoupes().GET_element(0), 11, 0, "cut at 1");

  // Scale 0.5: the cut 6 times as far; the derivatives 0.5 |tack - forward
  // head point| = 5 farther.
  c.sq->Set_ScaleCoupes(0.5f);
  attendreEcarts(c.sq->GetCoupesAffichees().GET_element(0), c.sq->GetCoupes().GET_element(0), 6, 0, "cut at 0.5");
  // Derivative curves are moved by a fixed distance, not stretched: half the luff of 10, added to
  // the distance each point already has.
  attendreEcarts(c.sq->GetCoupesAffichees_derivee1().GET_element(0), c.sq->GetCoupes_derivee1().GET_element(0), 1,
                 5, "slope at 0.5");
  // Covers the points the comparison above skips: on the chord, a direction got by dividing by the
  // distance would not be finite.
  for (const t_vect3& P : c.sq->GetCoupesAffichees_derivee1().GET_element(0)) {
    EXPECT_TRUE(std::isfinite(P.x) && std::isfinite(P.y) && std::isfinite(P.z));
  }
}

TEST(t_skeletonDessin, CutMeshesAreRebuiltFromTheDisplayedCurvesOnEveryRead) {
  Coupes c(0.6);
  c.couper({droite({-1.5f, -0.7f}, {1.5f, -0.7f}), droite({-1, 2}, {1, 2})});
  t_elt3d_complexe& groupe = c.sq->Maillage_Coupes();
  EXPECT_EQ(groupe.identificateur(), "MaillageCoupes");
  attendreMatiere(groupe, {kR, kG, kB, 0.7f}, {0, 0, 0, 0.7f}, "cut group");
  ASSERT_EQ(groupe.elements().Count(), 2);
  for (int k = 0; k < 2; ++k) {
    t_3dFilaire& m = maillage(groupe, k);
    const std::string quoi = "cut " + std::to_string(k);
    EXPECT_EQ(m.identificateur(), "MaillageCoupes_" + std::to_string(k));
    EXPECT_EQ(m.genre(), "MaillageCoupes");
    EXPECT_EQ(m.couleur(), (t_coulRGB{50, 50, 200})) << quoi;
    // Each curve has a material of its own, more transparent than its group's and with a faint
    // specular part.
    attendreMatiere(m, {kR, kG, kB, 0.5f}, {0.1f, 0.1f, 0.1f, 0.8f}, quoi);
    ASSERT_EQ(m.get_Noeuds().Count(), c.sq->GetCoupes().GET_element(k).Count()) << quoi;
    ASSERT_EQ(m.get_Mailles().Count(), 1) << quoi;
  }

  // A new scale shows at the next read, with no invalidation.
  c.sq->Set_ScaleCoupes(1);
  // The mesh is fetched anew through the group, because it is this read that brings it in line
  // with the new scale.
  t_3dFilaire& m = maillage(c.sq->Maillage_Coupes(), 0);
  const t_polygone_3d& affichee = c.sq->GetCoupesAffichees().GET_element(0);
  ASSERT_EQ(m.get_Noeuds().Count(), affichee.Count());
  for (int j = 0; j < affichee.Count(); ++j) EXPECT_EQ(m.get_Noeuds()[j], affichee[j]) << j;

  // The groups of both derivatives and their elements bear the same names as those of the cuts, so
  // a name alone does not tell them apart.
  for (t_elt3d_complexe* d : {&c.sq->Maillage_Coupes_derivee1(), &c.sq->Maillage_Coupes_derivee2()}) {
    EXPECT_EQ(d->identificateur(), "MaillageCoupes");
    ASSERT_EQ(d->elements().Count(), 2);
    EXPECT_EQ(maillage(*d, 1).identificateur(), "MaillageCoupes_1");
  }
  // The mesh takes its nodes from the displayed derivative, after scaling, as the cut mesh does.
  EXPECT_EQ(maillage(c.sq->Maillage_Coupes_derivee1(), 0).get_Noeuds()[0],
            c.sq->GetCoupesAffichees_derivee1().GET_element(0)[0]);
}

}  // namespace
