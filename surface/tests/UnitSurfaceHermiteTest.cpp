/*
 * Exercises t_surface_hermite, a surface made of a grid of Hermite patches, through each way it is
 * filled here: lists of polylines, a mesh element, a pair of text files, and a definition of
 * control points. Small builders make curves whose corners and derivatives can be worked out by
 * hand, and the tests compare patches, slices, outlines and display meshes with those numbers.
 * Patches are numbered row by row, so patch index is row times patches per row plus column; s runs
 * across the profiles and t along them. A surface fed by a definition takes the definition first
 * and is then built, either by construireSurface or by the first request for its outline or
 * meshes. Tests share constants and builders but no surface, so they can run in any order.
 */
#include "HermiteEssai.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "scene/elements/kv_Elements_3D.h"
#include "surface/moulds/UnitSurfaceHermite.h"
#include "surface/sailfile/kv_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace unit_surface_hermite_test {

using namespace essai_hermite;
using ld = long double;
using E3 = t_vect3_extended;
using Courbes = std::vector<std::vector<t_vect3>>;

// An empty inner vector still becomes a polyline, with no points. The tests rely on this: the last
// polyline of a profile list is the head slot, and an empty one there means there is no head
// point.
t_liste_polygone_3d polylignes(const Courbes& p_courbes) {
  t_liste_polygone_3d l;
  for (const auto& c : p_courbes) {
    auto p = std::make_unique<t_polygone_3d>();
    for (const t_vect3& v : c) p->ajouter(v);
    l.ajouter(std::move(p));
  }
  return l;
}

E3 e(const t_vect3& v) { return vect3VersExtended(v); }

// A tolerance of 0 demands equal coordinates, which suits corners that are copied and not
// computed. EXPECT_NEAR works in double, so differences finer than a double are not seen even
// though the values are long double.
void attendreProche(const E3& a, const E3& b, ld tol, const std::string& quoi) {
  EXPECT_NEAR(a.x, b.x, tol) << quoi;
  EXPECT_NEAR(a.y, b.y, tol) << quoi;
  EXPECT_NEAR(a.z, b.z, tol) << quoi;
}

// Three profiles of four points, x falling along each, 5 apart in z.
Courbes grille() {
  Courbes c;
  for (int p = 0; p < 3; ++p) {
    std::vector<t_vect3> profil;
    // x takes 10, 7, 4, 1 and y takes 0, 0.25, 1, 2.25 plus the profile number. The uneven steps
    // in y make a derivative taken from the wrong neighbours give a different value.
    for (int i = 0; i < 4; ++i) profil.push_back({10.0f - 3 * i, 0.25f * i * i + p, 5.0f * p});
    c.push_back(profil);
  }
  return c;
}

// Per profile: start tangent point ahead of the first point, end tangent
// point behind the last.
Courbes tangentesGrille(const Courbes& p_profils) {
  Courbes t;
  for (const auto& p : p_profils) {
    // For profile 0, which goes from (10, 0, 0) to (1, 2.25, 0), the two points are (11, -1, 0.5)
    // and (3, 3.25, 0). The different offsets at the two ends would expose a swap of start and
    // end.
    t.push_back({somme3d(p.front(), {1, -1, 0.5f}), somme3d(p.back(), {2, 1, 0})});
  }
  t.push_back({});  // the last tangent polyline is not a profile's
  return t;
}

TEST(t_surface_hermite, ProfilesMakeAGridOfPatchesWithTheirDerivatives) {
  const Courbes P = grille();
  Courbes avecTete = P;
  avecTete.push_back({});  // no head point
  const Courbes T = tangentesGrille(P);
  t_surface_hermite s(polylignes(avecTete), polylignes(T), 1);
  ASSERT_TRUE(s.surfaceIsOk());
  // Three profiles give two rows and four points give three columns, so 2 * 3 = 6 patches. An
  // empty head slot adds no row.
  ASSERT_EQ(s.nbPatchs(), 6);
  EXPECT_FALSE(s.pointTeteIsPresent());
  EXPECT_EQ(s.nbPatchByProfil(), 3);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(s.GetPatch(k).id(), k);
  const t_patch_hermite& p4 = s.GetPatchHermite(4);
  // Patch 4 is row 1, column 1. Each pair is a profile and a point on it, in corner order: corners
  // 0 and 1 lie on the lower profile at t = 0 and t = 1, corners 2 and 3 on the upper one.
  const int coins[4][2] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}};
  for (int k = 0; k < 4; ++k) {
    attendreProche(p4.getControlPoint(k), e(P[coins[k][0]][coins[k][1]]), 0, "corner " + std::to_string(k));
  }
  const auto Pe = [&](int p, int i) { return e(P[p][i]); };
  const ld tol = 1e-4L;
  // Along t: the tangent points at the ends, a sixth of the neighbours'
  // difference inside.
  attendreProche(dQdt(s.GetPatchHermite(0), 0, 0), e(T[0][0]) - Pe(0, 0), tol, "start");
  // The end derivative is the last point minus its tangent point, the reverse of the subtraction
  // at the start, because both must point along growing t. Here it is (-2, -1, 0), while the start
  // gives (1, -1, 0.5).
  attendreProche(dQdt(s.GetPatchHermite(2), 0, 1), Pe(0, 3) - e(T[0][1]), tol, "end");
  // With x at 10 and 4 on either side of the joint, the x component is (4 - 10) / 6 = -1.
  attendreProche(dQdt(s.GetPatchHermite(0), 0, 1), (1.0L / 6) * (Pe(0, 2) - Pe(0, 0)), tol, "interior");
  // Across profiles: half the difference at the foot and the head, a
  // twelfth of the neighbours' difference inside.
  attendreProche(dQds(s.GetPatchHermite(1), 0, 0), 0.5L * (Pe(1, 1) - Pe(0, 1)), tol, "foot");
  // The point below is (7, 0.25, 0) and the one above (7, 2.25, 10), so the expected derivative is
  // (0, 2, 10) / 12, about (0, 0.167, 0.833). Foot and head profiles have a neighbour on one side
  // only and use (0, 0.5, 2.5).
  attendreProche(dQds(s.GetPatchHermite(4), 0, 0), (0.5L / 6) * (Pe(2, 1) - Pe(0, 1)), tol, "middle");
  attendreProche(dQds(s.GetPatchHermite(4), 1, 0), 0.5L * (Pe(2, 1) - Pe(1, 1)), tol, "head profile");
  // Box of the curves.
  EXPECT_EQ(s.minZ(), 0);
  // The tallest profile is at z = 5 * 2. The other limits follow from the last point of the last
  // profile: x = 10 - 9 = 1 and y = 0.25 * 9 + 2 = 4.25.
  EXPECT_EQ(s.maxZ(), 10);
  EXPECT_EQ(s.boiteMin().x, 1);
  EXPECT_EQ(s.boiteMax().y, 4.25L);
}

TEST(t_surface_hermite, TheHeadRowClosesOnTheHeadPoint) {
  const Courbes P = grille();
  Courbes avecTete = P;
  const t_vect3 H{4, 3, 14};
  avecTete.push_back({H});
  t_surface_hermite s(polylignes(avecTete), polylignes(tangentesGrille(P)), 2);
  // The head point adds a third row of three patches, numbered 6 to 8, above the six ordinary
  // ones.
  ASSERT_EQ(s.nbPatchs(), 9);
  EXPECT_TRUE(s.pointTeteIsPresent());
  // The box must take in the head point, which stands at 14 while the top profile stops at 10.
  EXPECT_EQ(s.maxZ(), 14);
  const ld tol = 1e-4L;
  for (int i = 0; i < 3; ++i) {
    const t_patch_hermite& tete = s.GetPatchHermite(6 + i);
    // Both upper corners of a head patch are the same point, so its upper edge shrinks to that
    // point and the t-derivative checked below vanishes there.
    attendreProche(tete.getControlPoint(2), e(H), 0, "head");
    attendreProche(tete.getControlPoint(3), e(H), 0, "head");
    // The lower corners carry p_factRoundLeech times the s-derivative of
    // the last profile's ordinary corners.
    const E3 ordinaire = dQds(s.GetPatchHermite(3 + i), 1, 0);
    attendreProche(dQds(tete, 0, 0), 2.0L * ordinaire, tol, "round leech " + std::to_string(i));
    // For i = 0 this is half of (4, 3, 14) - (10, 2, 10), that is (-3, 0.5, 2). The round leech
    // factor does not touch this end.
    attendreProche(dQds(tete, 1, 0), 0.5L * (e(H) - e(P[2][i])), tol, "towards the head");
    attendreProche(dQdt(tete, 1, 0.5L), {0, 0, 0}, tol, "no t-derivative at the head");
  }
}

TEST(t_surface_hermite, CurvesThatMakeNoGridLeaveTheSurfaceInvalid) {
  const Courbes P = grille();
  struct Cas {
    const char* nom;
    // The last entry is the head slot and not a profile, so the case with P[0] and an empty vector
    // holds a single profile.
    Courbes profils;
  };
  const Cas cas[] = {
      {"one profile", {P[0], {}}},
      {"no profile", {}},
      {"profiles of one point", {{P[0][0]}, {P[1][0]}, {}}},
      {"different counts", {P[0], {P[1][0], P[1][1], P[1][2]}, {}}},
  };
  for (const Cas& c : cas) {
    t_surface_hermite s(polylignes(c.profils), t_liste_polygone_3d(), 1);
    EXPECT_FALSE(s.surfaceIsOk()) << c.nom;
    EXPECT_EQ(s.nbPatchs(), 0) << c.nom;
    EXPECT_EQ(s.drawSurface({1, 2, 3}, 5, 5), nullptr) << c.nom;
    EXPECT_EQ(s.cutInSlicesForHorizontalProfils(3, 1e-4L), nullptr) << c.nom;
    // Unlike the two calls above, which return null for an invalid surface, cutInSlices still
    // returns a mesh, just an empty one. Callers therefore need a different test for each.
    EXPECT_EQ(s.cutInSlices(3, 1e-4L)->get_Mailles().Count(), 0) << c.nom;
  }
}

// A mesh element holding the grid's profiles as polylines and the head
// point as its last node.
std::unique_ptr<t_3dFilaire> maillageGrille(const t_vect3& p_tete) {
  auto m = std::make_unique<t_3dFilaire>();
  for (const auto& profil : grille()) {
    std::vector<std::int32_t> ligne;
    for (const t_vect3& v : profil) {
      // The count is read before the node is added, so it is the number the new node is about to
      // get. Swapping these two lines would shift every polyline by one node.
      ligne.push_back(m->get_Noeuds().Count());
      m->Allouer_Noeud(v);
    }
    m->Allouer_maille(ligne);
  }
  // The head is node 12, after grid nodes 0 to 11, and no polyline refers to it. Its place at the
  // end of the node list is what marks it as the head.
  m->Allouer_Noeud(p_tete);
  return m;
}

TEST(t_surface_hermite, ProfilesWithoutTangentPointsTakeTheirEndsFromTheNeighbours) {
  const auto m = maillageGrille({4, 3, 14});
  t_surface_hermite s(*m, 1, 0);
  ASSERT_TRUE(s.surfaceIsOk());
  EXPECT_EQ(s.nbPatchs(), 9);
  // Without resampling the count per profile stays at -1 although each row does hold three
  // patches, so it cannot be used as the row length here.
  EXPECT_EQ(s.nbPatchByProfil(), -1);
  const Courbes P = grille();
  for (int p = 0; p < 3; ++p) {
    // This is the first patch of row p. For p = 2 it is patch 6, in the head row, whose lower edge
    // is the last profile; that lets one formula reach all three profiles.
    const int premier = 3 * p;
    // The end derivative is the whole step to the neighbouring point, (-3, 0.25, 0) for the first
    // profile, and not the sixth of a difference used inside.
    attendreProche(dQdt(s.GetPatchHermite(premier), 0, 0), e(P[p][1]) - e(P[p][0]), 1e-4L, "start");
    attendreProche(dQdt(s.GetPatchHermite(premier + 2), 0, 1), e(P[p][3]) - e(P[p][2]), 1e-4L, "end");
  }
  // Profiles of different counts in the element: nothing built.
  auto inegal = maillageGrille({4, 3, 14});
  // An added polyline without nodes is enough to break the grid, since its count of 0 differs from
  // the 4 of the others.
  inegal->get_Mailles().Add(std::make_unique<t_liste_indice>());
  t_surface_hermite invalide(*inegal, 1, 0);
  EXPECT_FALSE(invalide.surfaceIsOk());
  EXPECT_EQ(invalide.nbPatchs(), 0);
}

// ---------------------------------------------------------------------------
// Files

std::filesystem::path ecrire(const std::string& p_nom, const std::string& p_texte) {
  const std::filesystem::path chemin = std::filesystem::path(testing::TempDir()) / p_nom;
  // Binary mode keeps CR LF and LF as written on every platform. The stream is a temporary, so it
  // is flushed and closed at the end of this statement, before a reader opens the path.
  std::ofstream(chemin, std::ios::binary) << p_texte;
  return chemin;
}

void verifierMemesPatchs(t_surface_hermite& a, t_surface_hermite& b) {
  // A fatal failure leaves this helper but not the test that called it. It stops here so that the
  // loop does not index patches that one of the surfaces lacks.
  ASSERT_EQ(a.nbPatchs(), b.nbPatchs());
  for (int k = 0; k < a.nbPatchs(); ++k) {
    for (int c = 0; c < 4; ++c) {
      attendreProche(a.GetPatchHermite(k).getControlPoint(c), b.GetPatchHermite(k).getControlPoint(c), 0, "corner");
    }
    // Equal corners do not prove equal derivatives. A point inside the patch depends on both, so
    // comparing it exactly catches a tangent that differs between the two sources.
    EXPECT_EQ(a.Coord3D(k, 0.3f, 0.6f), b.Coord3D(k, 0.3f, 0.6f)) << k;
  }
}

TEST(t_surface_hermite, PointAndPolylineFilesBuildWhatTheMeshElementBuilds) {
  const t_vect3 H{4, 3, 14};
  const auto m = maillageGrille(H);
  // Written as the files come: "." decimals, a blank after every point
  // number, CR LF line ends.
  std::string points, polys;
  // The node list ends with the head point, so the last line of the point file is the head. Point
  // numbers in the polyline file count from 0.
  for (const t_vect3& v : m->get_Noeuds()) {
    points += formaterReelGeneral(v.x) + " " + formaterReelGeneral(v.y) + " " + formaterReelGeneral(v.z) + "\r\n";
  }
  for (int k = 0; k < m->get_Mailles().Count(); ++k) {
    for (std::int32_t i : m->get_Mailles().GET_liste(k)) polys += std::to_string(i) + " ";
    polys += "\r\n";
  }
  const auto fp = ecrire("grille.3dp", points), fm = ecrire("grille.3dm", polys);
  // 0 keeps the points as given and 6 resamples the profiles, so both ways of building are
  // compared between the two sources.
  for (int reechantillonnage : {0, 6}) {
    SCOPED_TRACE(reechantillonnage);
    t_surface_hermite depuisMaillage(*m, 1.5f, reechantillonnage);
    t_surface_hermite depuisFichiers(fp, fm, 1.5f, reechantillonnage);
    EXPECT_EQ(depuisFichiers.nbPatchByProfil(), depuisMaillage.nbPatchByProfil());
    EXPECT_TRUE(depuisFichiers.pointTeteIsPresent());
    attendreProche(depuisFichiers.pointTete(), e(H), 0, "head");
    verifierMemesPatchs(depuisMaillage, depuisFichiers);
  }
  // The last number of a line is read without a blank after it.
  const auto fm2 = ecrire("grille2.3dm", "0 1 2 3\n4 5 6 7\n8 9 10 11\n");
  t_surface_hermite sansBlanc(fp, fm2, 1.5f, 0);
  t_surface_hermite depuisMaillage(*m, 1.5f, 0);
  verifierMemesPatchs(depuisMaillage, sansBlanc);
}

TEST(t_surface_hermite, MalformedFilesAreRefusedWithWhereAndWhy) {
  // Five points are numbered 0 to 4, and the last is the head point. The case whose polyline uses
  // number 4 is refused, so a profile may use 0 to 3 here.
  const std::string points = "0 0 0\n1 0 0\n0 0 1\n1 0 1\n0.5 0 2\n";
  struct Cas {
    const char* nom;
    std::string points, polys;
    const char* fichier;
    // Counted from 1. 0 stands for a failure that belongs to the file as a whole, such as a file
    // without any content.
    int ligne;
  };
  const Cas cas[] = {
      {"empty point file", "", "0 1 \n2 3 \n", "points", 0},
      {"empty polyline file", points, "", "polylines", 0},
      {"blank polyline file", points, "\n\n", "polylines", 0},
      {"not a number", "0 0 0\n1 x 0\n0 0 1\n1 0 1\n0.5 0 2\n", "0 1 \n2 3 \n", "points", 2},
      {"decimal comma", "0 0 0\n1,5 0 0\n0 0 1\n1 0 1\n0.5 0 2\n", "0 1 \n2 3 \n", "points", 2},
      {"two coordinates", "0 0 0\n1 0\n0 0 1\n1 0 1\n0.5 0 2\n", "0 1 \n2 3 \n", "points", 2},
      {"point past the list", points, "0 1 \n2 4 \n", "polylines", 2},
      {"negative point", points, "0 -1 \n2 3 \n", "polylines", 1},
      {"not a point number", points, "0 1.5 \n2 3 \n", "polylines", 1},
      {"word", points, "0 1 \nda 3 \n", "polylines", 2},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    // lireVoile3D takes the texts themselves and reports a failure in its result. The constructor
    // that takes paths throws instead, as checked further down.
    const t_lectureVoile3D r = lireVoile3D(c.points, c.polys);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.fichier, c.fichier);
    EXPECT_EQ(r.position, c.ligne);
    EXPECT_FALSE(r.description.empty());
  }
  // The unaltered texts are accepted, which shows that the refusals above come from the one change
  // made in each case.
  EXPECT_TRUE(lireVoile3D(points, "0 1 \n2 3 \n"));

  const auto fp = ecrire("refus.3dp", points), fm = ecrire("refus.3dm", "0 1 \n2 9 \n");
  try {
    t_surface_hermite s(fp, fm, 1, 0);
    // Reached only if the constructor returns normally; without it a missing exception would let
    // the test pass unnoticed.
    ADD_FAILURE() << "a point past the list was read";
  } catch (const ErreurLectureVoile3D& err) {
    EXPECT_NE(std::string(err.what()).find("refus.3dm, line 2"), std::string::npos) << err.what();
  }
  // The point file is a good one, so the failure comes from the polyline file that does not exist.
  // It must arrive as the same exception type as a malformed file.
  EXPECT_THROW(t_surface_hermite(fp, std::filesystem::path(testing::TempDir()) / "absent.3dm", 1, 0),
               ErreurLectureVoile3D);
  // The sail file container has a failure of its own: one program holds
  // both, and neither is caught for the other.
  bool commeFichierVoile = false;
  try {
    // The handler for ErreurFichierVoile comes first on purpose: if the thrown type derived from
    // it, that handler would be chosen and the flag set.
    t_surface_hermite s(fp, fm, 1, 0);
  } catch (const ErreurFichierVoile&) {
    commeFichierVoile = true;
  } catch (const ErreurLectureVoile3D&) {
  }
  EXPECT_FALSE(commeFichierVoile);
}

// ---------------------------------------------------------------------------
// A surface on circles: profiles are quarter circles of radius R about the
// z axis, one point every phi, stacked 1 apart, x falling along each.

constexpr float kR = 2;
constexpr int kPoints = 7;
constexpr int kProfils = 4;
// Seven points leave six gaps over the quarter circle, so the angle is 90 / 6 = 15 degrees.
const float kPhi = std::numbers::pi_v<float> / 2 / (kPoints - 1);

t_surface_hermite surfaceCercles() {
  Courbes profils, tangentes;
  // The length of the straight line between neighbouring points: 4 * sin(7.5 degrees), about
  // 0.522, so the tangent points lie about 0.174 from the ends.
  const float corde = 2 * kR * std::sin(kPhi / 2);
  for (int p = 0; p < kProfils; ++p) {
    std::vector<t_vect3> c;
    // The negative angle goes from (2, 0) to (0, -2), which makes x fall along the profile.
    for (int i = 0; i < kPoints; ++i) c.push_back({kR * std::cos(-i * kPhi), kR * std::sin(-i * kPhi), float(p)});
    // The end derivatives a third of a chord along the circle, as the
    // interior ones.
    tangentes.push_back({somme3d(c.front(), {0, -corde / 3, 0}), somme3d(c.back(), {corde / 3, 0, 0})});
    profils.push_back(c);
  }
  profils.push_back({});
  tangentes.push_back({});
  return t_surface_hermite(polylignes(profils), polylignes(tangentes), 1);
}

void attendreEntreCercleEtCordes(const t_vect3& P, const std::string& quoi) {
  const float r = std::hypot(P.x, P.y);
  // The middle of a chord is the part nearest the axis, at R * cos(phi / 2) = 2 * cos(7.5
  // degrees), about 1.983. A correct point has a radius between that and 2.
  EXPECT_GE(r, kR * std::cos(kPhi / 2) - 1e-4f) << quoi;
  EXPECT_LE(r, kR + 1e-4f) << quoi;
}

TEST(t_surface_hermite, CirclesGiveASurfaceBetweenTheCircleAndItsChords) {
  t_surface_hermite s = surfaceCercles();
  ASSERT_EQ(s.nbPatchs(), (kProfils - 1) * (kPoints - 1));
  for (int k = 0; k < s.nbPatchs(); ++k) {
    for (int i = 0; i <= 10; ++i) {
      // The samples include s and t at 0 and 1, so the seams are tested from both of the patches
      // that meet there.
      for (int j = 0; j <= 10; ++j) attendreEntreCercleEtCordes(s.Coord3D(k, i / 10.0f, j / 10.0f), "patch");
    }
  }
}

void verifierTranches(t_3dFilaire& p_maillage, int p_nbTranches, const char* quoi) {
  SCOPED_TRACE(quoi);
  EXPECT_EQ(p_maillage.genre(), "POINT");
  EXPECT_EQ(p_maillage.couleur(), (t_coulRGB{0, 255, 0}));
  // Fatal, because the loop below reads one polyline for each expected slice.
  ASSERT_EQ(p_maillage.get_Mailles().Count(), p_nbTranches);
  for (int k = 0; k < p_nbTranches; ++k) {
    const t_liste_entiers& ligne = p_maillage.get_Mailles().GET_liste(k);
    EXPECT_GT(ligne.Count(), 10);
    // The first point sets the height for the whole slice; every other point must agree with it,
    // whichever height the surface chose.
    const float z = p_maillage.get_Noeuds().GET_element(ligne[0]).z;
    for (std::int32_t i : ligne) {
      const t_vect3 P = p_maillage.get_Noeuds().GET_element(i);
      attendreEntreCercleEtCordes(P, "slice " + std::to_string(k));
      EXPECT_NEAR(P.z, z, 1e-4f);
    }
    // From the point of largest x to the one of smallest x.
    EXPECT_NEAR(p_maillage.get_Noeuds().GET_element(ligne[0]).x, kR, 1e-4f);
    EXPECT_NEAR(p_maillage.get_Noeuds().GET_element(ligne[ligne.Count() - 1]).x, 0, 1e-4f);
  }
}

TEST(t_surface_hermite, HorizontalSlicesLieBetweenTheCircleAndItsChords) {
  t_surface_hermite s = surfaceCercles();
  const auto tranches = s.cutInSlices(6, 1e-4L);
  verifierTranches(*tranches, 6, "any layout");
  const auto profils = s.cutInSlicesForHorizontalProfils(6, 1e-4L);
  ASSERT_NE(profils, nullptr);
  verifierTranches(*profils, 6, "horizontal profiles");

  // At given heights: none below the foot or at the top profile's height.
  const auto liste = s.cutInSlicesForHorizontalProfils(5, -0.5f, 1.0f, 1e-4L);
  ASSERT_EQ(liste->Count(), 5);
  const int attendus[5] = {0, 1, 1, 1, 0};
  for (int k = 0; k < 5; ++k) {
    const t_polygone_3d& p = liste->GET_element(k);
    // A height that misses keeps its place in the list, with too few points to be a slice.
    // Position k therefore still gives the height, k - 0.5.
    EXPECT_EQ(p.Count() > 2, attendus[k] == 1) << k;
    for (const t_vect3& P : p) {
      attendreEntreCercleEtCordes(P, "listed slice");
      EXPECT_NEAR(P.z, k - 0.5f, 1e-4f);
    }
  }
}

TEST(t_surface_hermite, SlicesThatMeetTheSurfaceOnlyAtTheirEndsAreDropped) {
  t_surface_hermite s = surfaceCercles();
  // No line can come within a zero tolerance: only the two ends remain.
  const auto tranches = s.cutInSlices(4, 0);
  EXPECT_EQ(tranches->get_Mailles().Count(), 0);
  EXPECT_EQ(tranches->get_Noeuds().Count(), 0);
  // Surfaces whose profiles were not resampled have no profile slices.
  const auto m = maillageGrille({4, 3, 14});
  t_surface_hermite nonReechantillonnee(*m, 1, 0);
  EXPECT_EQ(nonReechantillonnee.cutInSlicesForHorizontalProfils(3, 1e-4L), nullptr);
  EXPECT_EQ(nonReechantillonnee.cutInSlicesForHorizontalProfils(3, 0, 1, 1e-4L), nullptr);
  // Nor have those whose count could not be resampled to: rows of 3
  // patches, not of the 0 the count asked for.
  t_surface_hermite unPoint(*m, 1, 1);
  ASSERT_EQ(unPoint.nbPatchs(), 9);
  EXPECT_EQ(unPoint.cutInSlicesForHorizontalProfils(3, 1e-4L), nullptr);
  EXPECT_EQ(unPoint.cutInSlicesForHorizontalProfils(3, 0, 1, 1e-4L), nullptr);
  // The head point ends the mesh.
  const auto avecTete = nonReechantillonnee.cutInSlices(3, 1e-4L);
  ASSERT_EQ(avecTete->get_PointsInt().Count(), 1);
  EXPECT_EQ(avecTete->get_PointsInt().GET_element(0), (t_vect3{4, 3, 14}));
}

TEST(t_surface_hermite, PointAtAGivenDistanceAlongAProfile) {
  t_surface_hermite s = surfaceCercles();
  // Patch 7 is the second patch of the second row, since each row has six. The start lies midway
  // between two profiles.
  const t_vect3 depart = s.Coord3D(7, 0.5f, 0.2f);
  for (float L : {0.2f, 1.0f, 2.0f}) {
    const t_vect3 P = s.point_aCondition({depart, 0.5f, 0.2f, 7}, L);
    // L is the straight distance from the start, not the length along the curve. For L = 2 on a
    // circle of radius 2 the point is 60 degrees on, four patches' worth, so the search has to
    // cross patch borders.
    EXPECT_NEAR(distance3d(P, depart), L, 1e-3f) << L;
    // Height must not change, because the search keeps s and every profile is horizontal.
    EXPECT_NEAR(P.z, depart.z, 1e-5f) << L;
  }
  // The row ends about 2.6 away.
  EXPECT_THROW(s.point_aCondition({depart, 0.5f, 0.2f, 7}, 3), std::out_of_range);
}

TEST(t_surface_hermite, ACopyHasItsOwnPatches) {
  t_surface_hermite s = surfaceCercles();
  t_surface_hermite c;
  c.copie(s);
  ASSERT_EQ(c.nbPatchs(), s.nbPatchs());
  EXPECT_TRUE(c.surfaceIsOk());
  EXPECT_EQ(c.nbPatchByProfil(), s.nbPatchByProfil());
  EXPECT_EQ(c.maxZ(), s.maxZ());
  EXPECT_EQ(c.Coord3D(5, 0.25f, 0.75f), s.Coord3D(5, 0.25f, 0.75f));
  t_point_controle_surface_hermite r;
  r.coord = {9, 9, 9};
  // Corner 3 is the one at s = 1, t = 1, so the point read there moves in the copy. If the patches
  // were shared, it would move in the source too and the next check would fail.
  c.GetPatchHermite(5).setControlPoint(3, r);
  EXPECT_NE(c.Coord3D(5, 1, 1), s.Coord3D(5, 1, 1));
  EXPECT_EQ(c.cutInSlicesForHorizontalProfils(2, 1e-4L)->get_Mailles().Count(), 2);
}

// ---------------------------------------------------------------------------
// From the definition

// Curves of control points at the given x along y = 0, one per height,
// tangents zero.
std::unique_ptr<t_definition_surface_hermite> definition(const std::vector<std::vector<float>>& p_x,
                                                         const std::vector<float>& p_z) {
  auto def = std::make_unique<t_definition_surface_hermite>();
  // The curves set the number of rounds, so p_z may be longer than p_x but not shorter. The cases
  // that make no grid pass three heights for fewer curves.
  for (std::size_t k = 0; k < p_x.size(); ++k) {
    auto courbe = std::make_unique<t_courbe_patch>();
    for (float x : p_x[k]) {
      t_point_controle_surface_hermite r;
      r.coord = {x, 0, p_z[k]};
      // Writing at the index equal to the current count appends the point.
      courbe->SET_element(courbe->Count(), r);
    }
    def->SetCourbe_patch(static_cast<int>(k), std::move(courbe));
  }
  return def;
}

const std::vector<float> kX = {0, 37, 69, 99, 100};

TEST(t_surface_hermite, TheDefinitionBuildsMeshedLinkedPatches) {
  auto def = definition({kX, kX, kX}, {0, 50, 100});
  t_surface_hermite s;
  // The surface receives a plain pointer while the test keeps ownership. def is declared before s,
  // so it is destroyed after it.
  s.setDefinition_surface(def.get());
  s.construireSurface();
  ASSERT_TRUE(s.surfaceIsOk());
  ASSERT_EQ(s.nbPatchs(), 8);
  EXPECT_EQ(s.nbPatchHorizontaux(), 4);
  // 50 x 20 points, a margin row or column on each outline side.
  EXPECT_EQ(s.GetPatch(0).tailleMaillageForS(), 51);
  EXPECT_EQ(s.GetPatch(0).tailleMaillageForT(), 21);
  EXPECT_EQ(s.GetPatch(5).tailleMaillageForS(), 51);
  EXPECT_EQ(s.GetPatch(5).tailleMaillageForT(), 20);
  EXPECT_TRUE(s.GetPatch(0).infoRecouvrementBas().appliquer_recouvrement);
  // The upper side of patch 0 meets patch 4 and is not part of the outline, so it has no margin.
  EXPECT_FALSE(s.GetPatch(0).infoRecouvrementHaut().appliquer_recouvrement);
  EXPECT_FLOAT_EQ(s.GetPatch(7).infoRecouvrementDroite().valeur_recouvrement, 0.05f);
  // A line through the surface finds it over the linked meshes.
  t_vect3 P;
  ptr_triangleSurface t = nullptr;
  // The line goes down in y and meets the plane y = 0 at (50, 0, 70). That is in the upper row and
  // second column, patch 5, so looking at the first patch alone would not find it.
  ASSERT_TRUE(s.intersection({50, 5, 70}, {0, -1, 0}, P, t));
  EXPECT_NEAR(P.y, 0, 1e-5f);

  // The tangents are scaled by 3.7.
  auto avecTangentes = definition({{0, 10}, {0, 10}}, {0, 10});
  t_point_controle_surface_hermite r = avecTangentes->GetCourbe_patch(0).GET_element(0);
  r.tangente[0] = {1, 0, 0};
  // r is a copy, so the changed tangent has to be written back to the curve before the surface is
  // built.
  avecTangentes->GetCourbe_patch(0).SET_element(0, r);
  t_surface_hermite s2;
  s2.setDefinition_surface(avecTangentes.get());
  s2.construireSurface();
  attendreProche(dQdt(s2.GetPatchHermite(0), 0, 0), {3.7L, 0, 0}, 1e-4L, "scaled tangent");
}

TEST(t_surface_hermite, ADefinitionThatMakesNoGridBuildsNothing) {
  struct Cas {
    const char* nom;
    std::vector<std::vector<float>> x;
    int nbPatchHorizontaux;
  };
  const Cas cas[] = {
      {"3 and 4 points", {{0, 1, 2}, {0, 1, 2, 3}}, 2},
      {"one curve", {{0, 1, 2}}, 2},
      {"one point each", {{0}, {0}}, 0},
      {"no curve", {}, -1},
  };
  for (const Cas& c : cas) {
    auto def = definition(c.x, {0, 1, 2});
    t_surface_hermite s;
    s.setDefinition_surface(def.get());
    s.construireSurface();
    EXPECT_EQ(s.nbPatchs(), 0) << c.nom;
    EXPECT_FALSE(s.surfaceIsOk()) << c.nom;
    // The expected values match the first curve's point count less one, which gives -1 when there
    // is no curve. The number is reported although nothing was built, so it does not tell whether
    // the surface is valid.
    EXPECT_EQ(s.nbPatchHorizontaux(), c.nbPatchHorizontaux) << c.nom;
    EXPECT_EQ(s.GetContour3D().Count(), 0) << c.nom;
    EXPECT_EQ(s.intersectionContourPlan({1, 0, 0}, {0, 1, 0}, {0.5f, 0, 0})->Count(), 0) << c.nom;
  }
}

TEST(t_surface_hermite, TheOutlineCountsItsPointsPerSegmentByItsRoundingRule) {
  // Foot segments 37, 32, 30 and 1 long, 10 steps along the side: d = 3.7,
  // 3.2, 3.0 and 0.1.
  auto def = definition({kX, kX, kX}, {0, 50, 100});
  // The precision counts points, so 11 means 10 steps. It has to be set before the outline is
  // asked for.
  def->setPrecisionContour3d(11);
  t_surface_hermite s;
  s.setDefinition_surface(def.get());
  // Nothing has called construireSurface: asking for the outline builds the surface, which is why
  // the validity check comes after this line.
  const t_polygone_3d& contour = s.GetContour3D();
  ASSERT_TRUE(s.surfaceIsOk());
  const t_liste_indice& coins = s.Getindices_coins();
  ASSERT_EQ(coins.Count(), 5);
  EXPECT_EQ(coins[0], 0);
  // The last corner, where the outline closes, is given as index 0 and not as the index of the
  // final point. The foot therefore has to be walked up to the end of the contour, as the loop
  // below does.
  EXPECT_EQ(coins[4], 0);
  // Leech 50 and 50 high: d = 5, six points each.
  EXPECT_EQ(coins[1], 12);
  // The count does not simply grow with length: 3.7 steps give 3 points, while 3.2 and 3.0 give 4.
  const int attendus[4] = {3, 4, 4, 1};
  int parSegment[4] = {0, 0, 0, 0};
  // The final point is left out because it repeats the starting corner and belongs to no segment.
  for (int i = coins[3]; i < contour.Count() - 1; ++i) {
    const t_vect3 P = contour[i];
    EXPECT_NEAR(P.z, 0, 1e-4f);
    for (int j = 0; j < 4; ++j) {
      // Both limits are moved down by 1e-3, so a point on a control point counts for the segment
      // it begins, even with a small rounding error, and is not counted twice.
      if (P.x >= kX[std::size_t(j)] - 1e-3f && P.x < kX[std::size_t(j) + 1] - 1e-3f) ++parSegment[j];
    }
  }
  for (int j = 0; j < 4; ++j) EXPECT_EQ(parSegment[j], attendus[j]) << j;
  // Closed on the foot's last control point, where it started.
  EXPECT_EQ(contour[contour.Count() - 1], (t_vect3{100, 0, 0}));
  EXPECT_LT(distance3d(contour[0], {100, 0, 0}), 1e-4f);
  // Sides in order: leech up, head towards the luff, luff down, foot.
  EXPECT_NEAR(contour[coins[1]].z, 100, 1e-4f);
  EXPECT_NEAR(contour[coins[2]].x, 0, 1e-4f);
  EXPECT_NEAR(contour[coins[3]].z, 0, 1e-4f);
}

TEST(t_surface_hermite, PlaneCutsOfTheOutline) {
  auto def = definition({kX, kX, kX}, {0, 50, 100});
  t_surface_hermite s;
  s.setDefinition_surface(def.get());
  struct Cas {
    const char* nom;
    // The plane passes through A and is spanned by u and v. The expected points are listed in the
    // order they are met along u, so reversing u reverses the list.
    t_vect3 u, v, A;
    std::vector<t_vect3> attendus;
  };
  const Cas cas[] = {
      // Across the clew: the foot and the leech side of the lowest row.
      {"clew", {1, 0, 1}, {0, 1, 0}, {99.5f, 0, 0}, {{99.5f, 0, 0}, {100, 0, 0.5f}}},
      {"clew reversed", {-1, 0, -1}, {0, -1, 0}, {99.5f, 0, 0}, {{100, 0, 0.5f}, {99.5f, 0, 0}}},
      // Across the head's corner: the head and the leech side, nothing
      // from the lines inside.
      {"head", {1, 0, -1}, {0, 1, 0}, {80, 0, 100}, {{80, 0, 100}, {100, 0, 80}}},
      {"vertical", {0, 0, 1}, {0, 1, 0}, {50, 0, 0}, {{50, 0, 0}, {50, 0, 100}}},
      {"misses", {1, 0, 0}, {0, 1, 0}, {0, 0, -10}, {}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    const auto points = s.intersectionContourPlan(c.u, c.v, c.A);
    ASSERT_EQ(points->Count(), int(c.attendus.size()));
    for (int i = 0; i < points->Count(); ++i) {
      const t_bicubicSurfPoint p = points->GET_element(i);
      EXPECT_LT(distance3d(p.coord, c.attendus[std::size_t(i)]), 1e-3f) << i;
      // Each point also carries a patch index with s and t. Evaluating the surface there must lead
      // back to the same coordinates, which ties the three values to the right patch.
      EXPECT_LT(distance3d(s.Coord3D(p.indice, p.s, p.t), p.coord), 1e-4f) << i;
    }
  }
}

TEST(t_surface_hermite, SkeletonAndDisplays) {
  auto def = definition({kX, kX, kX}, {0, 50, 100});
  t_surface_hermite s;
  s.setDefinition_surface(def.get());
  // As with the outline, the skeleton is available without a prior call to construireSurface.
  t_elt3d_complexe* squelette = s.GetMaillage_skelette();
  ASSERT_NE(squelette, nullptr);
  EXPECT_EQ(squelette->identificateur(), "Skeleton");
  EXPECT_EQ(squelette->genre(), "SKELETON");
  ASSERT_EQ(squelette->elements().Count(), 2);
  auto* contour = dynamic_cast<t_3dFilaire*>(squelette->elements().lire_element(0));
  auto* profil = dynamic_cast<t_3dFilaire*>(squelette->elements().lire_element(1));
  ASSERT_NE(contour, nullptr);
  ASSERT_NE(profil, nullptr);
  EXPECT_EQ(contour->get_Noeuds().Count(), s.GetContour3D().Count());
  EXPECT_EQ(profil->identificateur(), "M_Profils_0");
  EXPECT_EQ(profil->genre(), "M_Profils");
  // Four patches of 20 steps share their joints, which leaves 81 nodes. Of the three curves only
  // the middle one, at height 50, appears as a profile.
  ASSERT_EQ(profil->get_Noeuds().Count(), 4 * 20 + 1);
  EXPECT_EQ(profil->get_Mailles().GET_liste(0).Count(), 81);
  for (const t_vect3& P : profil->get_Noeuds()) EXPECT_NEAR(P.z, 50, 1e-4f);

  t_elt3d_complexe* affichage = s.GetMaillage3D();
  ASSERT_NE(affichage, nullptr);
  EXPECT_EQ(affichage->identificateur(), "Surf");
  EXPECT_EQ(affichage->genre(), "HERMITE_SURFACE");
  EXPECT_EQ(affichage->couleur(), (t_coulRGB{120, 120, 120}));
  auto* grille = dynamic_cast<t_3dFilaire*>(affichage->elements().lire_element(0));
  ASSERT_NE(grille, nullptr);
  // Each patch contributes 50 * 20 points, without the extra margin rows and columns of the
  // patches on the outline.
  EXPECT_EQ(grille->get_Noeuds().Count(), 8 * 50 * 20);
  s.Setn(30);
  // The mesh is asked for again after the change, and must still hold a single element: a new
  // display must not pile up beside the old one.
  EXPECT_EQ(s.GetMaillage3D()->elements().Count(), 1);

  const auto iso = s.drawSurface({1, 2, 3}, 4, 3);
  ASSERT_NE(iso, nullptr);
  EXPECT_EQ(iso->genre(), "POINT");
  EXPECT_EQ(iso->couleur(), (t_coulRGB{1, 2, 3}));
  // Each of the eight patches gives 2 * 3 polylines, 48 in all.
  EXPECT_EQ(iso->get_Mailles().Count(), 8 * 2 * 3);
  EXPECT_EQ(s.GetPatch(0).nt(), 4);
}

}  // namespace unit_surface_hermite_test
