// The battens of the sail's structural model: nodes, orientations, section,
// beams, pocket and sliders in both modes, the trimming cable, the objects'
// order, and the straightening of a batten into a bar.
#include "sail/structure/kv_lattesStructure.h"

#include "sail/structure/kv_reseauLignes.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/vectors/VectorMath.h"
#include "seams/plan/kv_PlanDeCoupe.h"
#include "zones/tests/VoileZonesEssai.h"
#include "zones/tree/kv_zones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace LattesStructureTest {

// A model list with the export state around it; the sail's batten points
// are made at the line's points, as the sail's own export makes them.
struct Export {
  // With no frame given, M is a shift by the zero vector, so positions can be compared in plain
  // coordinates. M and Minv are set together here; a test that changes one afterwards must change
  // the other.
  explicit Export(int p_mode, t_mat44 p_M = matriceTranslation(t_vect3{})) {
    e.mode = p_mode;
    e.sep = SeparateurNomPoint(p_mode);
    e.M = p_M;
    e.Minv = inverserMat44(p_M);
    e.pas = 0.4f;
    e.ident = "Genoa";
    // The export state points into this same object, so an Export must not be copied or moved: the
    // copy's e would still append to the first one's modele.
    e.modele = &modele;
  }
  // Gives one point per line point, in the line's order, already carried into the model frame by
  // M. The model list takes ownership, so the raw pointers returned are good only while this
  // Export lives. These points enter the list before the batten's objects, which is why the tests
  // on order count the elements first.
  std::vector<t_CST_PTS*> pointsVoile(const t_polygone_3d& p_ligne) {
    std::vector<t_CST_PTS*> v;
    for (const t_vect3& P : p_ligne) {
      auto p = std::make_unique<t_CST_PTS>();
      p->Pos = transformerPoint3d(e.M, P);
      p->typePoint = 6;
      // The address is taken before the move, since p is empty once the list owns the point.
      v.push_back(p.get());
      modele.AjouterCST(std::move(p));
    }
    return v;
  }
  t_CST_listeObject modele;
  t_exportStructureVoile e;
};

t_polygone_3d polyligne(std::initializer_list<t_vect3> p_points) {
  t_polygone_3d p;
  for (const t_vect3& P : p_points) p.ajouter(P);
  return p;
}

// An arc of radius R about the origin in the plane z = 0, from angle -theta
// to theta off the y axis, n points.
t_polygone_3d arc(float R, float theta, int n) {
  t_polygone_3d p;
  for (int i = 0; i < n; ++i) {
    // The angle runs evenly from -theta at i = 0 to theta at i = n - 1, so n must be at least 2 or
    // the division is by zero. An odd n puts a point exactly at the top: with n = 3 the angles are
    // -theta, 0 and theta.
    const float phi = -theta + 2 * theta * static_cast<float>(i) / static_cast<float>(n - 1);
    p.ajouter({R * std::sin(phi), R * std::cos(phi), 0});
  }
  return p;
}

// The rotation whose vector part an orientation point holds, applied to v.
t_vect3 tourner(const t_CST_PTS& p_orientation, const t_vect3& v) {
  // A point has room for three components only, so the scalar part goes in as 0 and is completed
  // from the other three, the quaternion being of unit length.
  const auto q = completerQuaternion({p_orientation.Pos.x, p_orientation.Pos.y, p_orientation.Pos.z, 0});
  // The matrix of a quaternion has no shift, so the point transform can serve for a direction.
  return transformerPoint3d(quaternionVersMat44(q), v);
}

// The tolerance holds for each coordinate apart, so two points may be up to tol times the square
// root of 3 from each other. A NaN on either side fails the check.
void attendreProche(const t_vect3& a, const t_vect3& b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// A turn about an oblique axis and a shift: the sail's frame in the model.
t_mat44 repereOblique() {
  // With a frame that is neither level nor centred, a position left in the sail's frame, or
  // carried twice, lands visibly off; under the identity both would go unnoticed.
  return produitMat44(matriceTranslation({10, -2, 3}), matriceRotationAxe(unitaire(t_vect3{1, 2, 2}), 0.7f));
}

// The bent line of the other tests: three segments, none level.
const t_polygone_3d kLigneCoudee = polyligne({{0, 0, 0}, {1, 0.2f, 0.1f}, {2, 0.1f, 0.3f}, {2.5f, 0.6f, 0.2f}});

TEST(LattesStructure, NodesBeamsAndTheMembranePointInBothModes) {
  for (int mode : {0, 1, 2}) {
    for (int m : {2, 3, 7}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << m << " points");
      Export x(mode, repereOblique());
      t_polygone_3d ligne;
      // The points follow y = 0.1 i² with x growing by 0.5, so the line bends at each inner point
      // and no two successive segments share a direction.
      for (int i = 0; i < m; ++i) ligne.ajouter({0.5f * static_cast<float>(i), 0.1f * static_cast<float>(i * i), 0});
      const auto V = x.pointsVoile(ligne);
      const t_objetsLatte l = CreerLatteStructure(3, ligne, V, x.e);

      // The list alternates node and orientation, and there is one node more than line points
      // because the batten starts a little before the line. For m = 3 that makes 4 nodes, 8
      // entries and 3 beams.
      ASSERT_EQ(l.noeuds.size(), 2 * static_cast<std::size_t>(m + 1));
      EXPECT_EQ(l.poutres.size(), static_cast<std::size_t>(m));
      for (std::size_t i = 0; i < l.noeuds.size(); i += 2) {
        // Compared by address, not by position: outside mode 1 the last node must be the very
        // object the sail owns, so that batten and sail are joined there without any link between
        // two points.
        const bool pointDeVoile = std::find(V.begin(), V.end(), l.noeuds[i]) != V.end();
        const bool dernier = i + 2 == l.noeuds.size();
        EXPECT_EQ(pointDeVoile, mode != 1 && dernier) << i;
        EXPECT_EQ(l.noeuds[i]->Nature, 0);
        EXPECT_EQ(l.noeuds[i + 1]->Nature, 1);
        // The link goes one way, from a node to its orientation, and never back.
        EXPECT_EQ(l.noeuds[i + 1]->lienPAssoc, nullptr);
        // The sail's own point keeps no orientation.
        EXPECT_EQ(l.noeuds[i]->lienPAssoc, pointDeVoile ? nullptr : l.noeuds[i + 1]) << i;
      }
      if (mode != 1) {
        EXPECT_EQ(l.noeuds.back()->Nature, 1);
        EXPECT_EQ(l.noeuds[l.noeuds.size() - 2], V.back());
      }
    }
  }
}

TEST(LattesStructure, TheBattenReachesATenthOfAStepBeyondItsLine) {
  Export x(0, repereOblique());
  const auto V = x.pointsVoile(kLigneCoudee);
  const t_objetsLatte l = CreerLatteStructure(0, kLigneCoudee, V, x.e);
  const t_vect3 P0 = kLigneCoudee[0];
  const t_vect3 P1 = kLigneCoudee[1];
  // Direction from the second point towards the first, so the added tip prolongs the first segment
  // outwards instead of folding back on the line.
  const t_vect3 recul = unitaire({P0.x - P1.x, P0.y - P1.y, P0.z - P1.z});
  const t_vect3 bout = somme3d(P0, multScalaire3d(recul, x.e.pas / 10));
  attendreProche(l.noeuds[0]->Pos, transformerPoint3d(x.e.M, bout), 1e-5f);
  // The other nodes stand on the line's points, the last one is the sail's.
  for (int j = 0; j + 1 < kLigneCoudee.Count(); ++j) {
    // Line point j is node j + 1, because node 0 is the added tip, and its entry is twice that
    // because of the orientations between: point 0 is entry 2, point 1 is entry 4.
    attendreProche(l.noeuds[2 * static_cast<std::size_t>(j + 1)]->Pos, transformerPoint3d(x.e.M, kLigneCoudee[j]),
                   1e-5f);
  }
  // The frame only turns and shifts, so the 0.4 / 10 = 0.04 added in the sail's frame is the same
  // length in the model.
  EXPECT_NEAR(distance3d(l.noeuds[0]->Pos, l.noeuds[2]->Pos), x.e.pas / 10, 1e-5f);
}

TEST(LattesStructure, SectionAndBeams) {
  Export x(0);
  const auto V = x.pointsVoile(kLigneCoudee);
  const t_objetsLatte l = CreerLatteStructure(1, kLigneCoudee, V, x.e);
  const t_CST_SCM& s = *l.section;
  const float a = 0.04f, b = 0.01f;  // a tenth and a fortieth of the step
  ASSERT_EQ(s.liste.Count(), 4);
  // Corners in counterclockwise order from the lower left one. The wide side, 0.08 across, lies
  // along the section's first axis, and the thin one, 0.02, along the second.
  const t_vect2 coins[] = {{-a, -b}, {a, -b}, {a, b}, {-a, b}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(s.liste[i].x, coins[i].x, 1e-7f);
    EXPECT_NEAR(s.liste[i].y, coins[i].y, 1e-7f);
  }
  EXPECT_EQ(s.NbFaces, 4);
  EXPECT_EQ(s.ES, 100000);
  EXPECT_EQ(s.EIy, 5);
  EXPECT_EQ(s.EIz, 1000);
  EXPECT_EQ(s.GJ, 10000);
  EXPECT_FLOAT_EQ(s.Ml, 0.3f);

  // Beam X joins the pairs X and X + 1 of the list, so beam 1 uses entries 2 to 5 and shares its
  // first node and orientation with the end of beam 0. The last beam still receives an orientation
  // for the sail's own point, though that point itself links to none.
  for (std::size_t X = 0; X < l.poutres.size(); ++X) {
    SCOPED_TRACE(X);
    const t_CST_PRL& p = *l.poutres[X];
    EXPECT_EQ(p.lienP1, l.noeuds[2 * X]);
    EXPECT_EQ(p.lienPR1, l.noeuds[2 * X + 1]);
    EXPECT_EQ(p.lienP2, l.noeuds[2 * X + 2]);
    EXPECT_EQ(p.lienPR2, l.noeuds[2 * X + 3]);
    EXPECT_EQ(p.lienSec1, l.section);
    EXPECT_EQ(p.lienSec2, l.section);
    EXPECT_EQ(p.quaternion, (t_vect4{0, 0, 0, 1}));  // (w, x, y, z) = (1, 0, 0, 0)
    // A natural length equal to the distance between the two nodes means that a beam starts
    // neither stretched nor compressed.
    EXPECT_NEAR(p.longueurNaturelle, distance3d(l.noeuds[2 * X]->Pos, l.noeuds[2 * X + 2]->Pos), 1e-6f);
  }
}

// Each node's frame: x along the node polyline (the segment ahead, the last
// one at the end), z level, right-handed, a finite unit quaternion.
void verifierReperes(const t_objetsLatte& l) {
  // Only the even entries are positions; the odd ones hold the vector parts of rotations and would
  // make nonsense of the polyline.
  std::vector<t_vect3> P;
  for (std::size_t i = 0; i < l.noeuds.size(); i += 2) P.push_back(l.noeuds[i]->Pos);
  for (std::size_t i = 0; i < P.size(); ++i) {
    SCOPED_TRACE(i);
    const t_CST_PTS& o = *l.noeuds[2 * i + 1];
    // An ASSERT in this helper leaves the helper alone, not the test that called it. It comes
    // first so that a NaN is reported once here instead of through each comparison below.
    ASSERT_TRUE(fini(o.Pos));
    // The vector part of a unit quaternion is never longer than 1. Beyond that the scalar part
    // would be the root of a negative number, hence only a rounding margin.
    EXPECT_LE(normeVect3(o.Pos), 1.0f + 1e-6f);
    // The last node has no segment ahead and takes the one behind: with 5 nodes, node 4 uses the
    // segment from 3 to 4. At least two nodes are needed, otherwise i - 1 wraps round.
    const std::size_t a = i + 1 < P.size() ? i : i - 1;
    const t_vect3 t = unitaire(difference3d(P[a], P[a + 1]));
    const t_vect3 X = tourner(o, {1, 0, 0});
    const t_vect3 Y = tourner(o, {0, 1, 0});
    const t_vect3 Z = tourner(o, {0, 0, 1});
    attendreProche(X, t, 1e-5f);
    EXPECT_NEAR(produitScalaire3d(X, Y), 0, 1e-5f);
    // X times Y giving +Z settles the handedness; perpendicular axes alone would also pass for a
    // mirrored frame.
    attendreProche(produitVectoriel3d(X, Y), Z, 1e-5f);
    // Within about 2.6 degrees of the vertical a level Z is hardly defined, as the cross product
    // of the axis with the vertical nearly vanishes. The vertical batten's own test fixes Z for
    // that case.
    if (std::fabs(t.z) < 0.999f) {
      EXPECT_NEAR(Z.z, 0, 1e-5f);
    }
  }
}

TEST(LattesStructure, EachFrameFollowsTheBentLine) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    Export x(mode, repereOblique());
    const auto V = x.pointsVoile(kLigneCoudee);
    verifierReperes(CreerLatteStructure(0, kLigneCoudee, V, x.e));
  }
}

TEST(LattesStructure, ABattenAlongTheVerticalHasFiniteUnitFrames) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    Export x(mode);
    // All three points share x and y, so each tangent is (0, 0, 1) and its cross product with the
    // vertical is exactly zero: a frame built from it without a fallback would be divided by a
    // zero length.
    const t_polygone_3d ligne = polyligne({{1, 1, 0}, {1, 1, 0.5f}, {1, 1, 1}});
    const auto V = x.pointsVoile(ligne);
    const t_objetsLatte l = CreerLatteStructure(0, ligne, V, x.e);
    verifierReperes(l);
    // Across it, the level axis stands in for the vertical one.
    for (std::size_t i = 1; i < l.noeuds.size(); i += 2) {
      // With X = (0, 0, 1) and Z = (-1, 0, 0) the right-handed frame has Y = (0, 1, 0). Every node
      // must get this same choice, or the section would twist along the batten.
      attendreProche(tourner(*l.noeuds[i], {0, 0, 1}), {-1, 0, 0}, 1e-5f);
    }
  }
}

// The two modes turn the contact round. In mode 1 the sail's points form the rail and the batten's
// nodes slide on it; in mode 0 the beams form the rail and the sail's points slide. What the other
// mode would build stays null, so callers must test those pointers.
TEST(LattesStructure, PocketSlidersRailAndTrimmingCableByMode) {
  {
    Export x(1);
    const auto V = x.pointsVoile(kLigneCoudee);
    const t_objetsLatte l = CreerLatteStructure(2, kLigneCoudee, V, x.e);
    EXPECT_EQ(l.poche->liste, std::vector<t_element3D*>(V.begin(), V.end()));
    EXPECT_EQ(l.glissiereLatte->Rail, l.poche);
    std::vector<t_element3D*> noeuds;
    for (std::size_t i = 0; i < l.noeuds.size(); i += 2) noeuds.push_back(l.noeuds[i]);
    EXPECT_EQ(l.glissiereLatte->liste, noeuds);
    // The end pocket is a rail of one point, with the batten's last node as its only slider, which
    // holds that node at the sail's last point. Mode 0 needs no such pair, since there the two are
    // one object.
    EXPECT_EQ(l.finPoche->liste, std::vector<t_element3D*>{V.back()});
    EXPECT_EQ(l.glissiereFinLatte->liste, std::vector<t_element3D*>{noeuds.back()});
    EXPECT_EQ(l.glissiereFinLatte->Rail, l.finPoche);
    EXPECT_EQ(l.railLatte, nullptr);
    EXPECT_EQ(l.glissierePoche, nullptr);
    // The trimming cable spans the gap between the added tip and the sail's first point, so the
    // two ends are never the same object.
    EXPECT_EQ(l.cableReglage->lienP1, noeuds.front());
    EXPECT_EQ(l.cableReglage->lienP2, V.front());
    EXPECT_EQ(l.cableReglage->lienTFL, l.typeCableReglage);
  }
  {
    Export x(0);
    const auto V = x.pointsVoile(kLigneCoudee);
    const t_objetsLatte l = CreerLatteStructure(2, kLigneCoudee, V, x.e);
    EXPECT_EQ(l.railLatte->nSection, -1);
    EXPECT_EQ(l.railLatte->liste, std::vector<t_element3D*>(l.poutres.begin(), l.poutres.end()));
    // The last sail point is left out because it is already the batten's end node; it cannot slide
    // along beams it belongs to.
    EXPECT_EQ(l.glissierePoche->liste, std::vector<t_element3D*>(V.begin(), V.end() - 1));
    EXPECT_EQ(l.glissierePoche->Rail, l.railLatte);
    EXPECT_EQ(l.poche, nullptr);
    EXPECT_EQ(l.glissiereFinLatte, nullptr);
    EXPECT_EQ(l.cableReglage->lienP1, l.noeuds.front());
    EXPECT_EQ(l.cableReglage->lienP2, V.front());
  }
}

// Every object the batten appended, in model order, as "kind name".
std::vector<std::string> objetsAjoutes(const t_CST_listeObject& p_modele, int p_depuis) {
  // Turns the tail of the model list into text, from index p_depuis on, so that one comparison
  // covers kinds, names and order. An object of a kind not tried below appears under its type's
  // name, which makes the comparison fail instead of passing unseen.
  std::vector<std::string> r;
  for (int i = p_depuis; i < p_modele.elements().Count(); ++i) {
    const t_element3D* o = p_modele.elements().lire_element(i);
    if (const auto* p = dynamic_cast<const t_CST_PTS*>(o)) {
      r.push_back((p->Nature == 0 ? "node " : "orientation ") + p->nom);
    } else if (const auto* s = dynamic_cast<const t_CST_SCM*>(o)) {
      r.push_back("section " + s->nom);
    } else if (const auto* b = dynamic_cast<const t_CST_PRL*>(o)) {
      r.push_back("beam " + b->nom);
    } else if (const auto* g = dynamic_cast<const t_CST_BLSEG*>(o)) {
      r.push_back("segments " + g->nom);
    } else if (const auto* d = dynamic_cast<const t_CST_GLD*>(o)) {
      r.push_back("slider " + d->nom);
    } else if (const auto* rl = dynamic_cast<const t_CST_RLS*>(o)) {
      r.push_back("rail " + rl->nom);
    } else if (const auto* t = dynamic_cast<const t_CST_TFL*>(o)) {
      r.push_back("cable type " + t->nom);
    } else if (const auto* c = dynamic_cast<const t_CST_SFT*>(o)) {
      r.push_back("cable " + c->nom);
    } else {
      r.push_back(typeid(*o).name());
    }
  }
  return r;
}

TEST(LattesStructure, ObjectsNamesAndOrder) {
  // Two points are the shortest line accepted: with the added tip they give three nodes and two
  // beams, which keeps the expected lists short.
  const t_polygone_3d ligne = polyligne({{0, 0, 0}, {1, 0.1f, 0}});
  {
    Export x(1);
    const auto V = x.pointsVoile(ligne);
    const int avant = x.modele.elements().Count();
    CreerLatteStructure(12, ligne, V, x.e);
    const std::string n = "Genoa>Batten 12";
    // Each object comes after those it links to: nodes before beams, section before beams, a rail
    // before its slider, the cable type before the cable. Mode 1 joins the sail's name and the
    // batten's with ">", mode 0 with a blank.
    const std::vector<std::string> attendu{
        "node " + n,      "orientation " + n,
        "node " + n,      "orientation " + n,
        "node " + n,      "orientation " + n,
        "section " + n,   "beam " + n,
        "beam " + n,      "segments Genoa>Pocket 12",
        "slider " + n,    "segments Genoa>PocketEnd 12",
        "slider Genoa>BattenEnd 12", "cable type " + n + " trimming",
        "cable " + n + " trimming"};
    EXPECT_EQ(objetsAjoutes(x.modele, avant), attendu);
  }
  {
    Export x(0);
    const auto V = x.pointsVoile(ligne);
    const int avant = x.modele.elements().Count();
    CreerLatteStructure(0, ligne, V, x.e);
    const std::string n = "Genoa Batten 0";
    // The third orientation stands without a node before it: the node is the sail's point,
    // appended earlier and so below the index where the listing starts.
    const std::vector<std::string> attendu{"node " + n,    "orientation " + n,
                                           "node " + n,    "orientation " + n,
                                           "orientation " + n,  // the membrane point's
                                           "section " + n, "beam " + n,
                                           "beam " + n,    "rail " + n,
                                           "slider " + n,  "cable type " + n + " trimming",
                                           "cable " + n + " trimming"};
    EXPECT_EQ(objetsAjoutes(x.modele, avant), attendu);
  }
}

TEST(LattesStructure, SourceAndFreedomOfEveryObject) {
  for (int liberte : {0, 1}) {
    // In mode 1 the batten makes all its nodes itself, so each point found after avant must carry
    // the sail's name and the freedom set in the export state.
    Export x(1);
    x.e.liberte = liberte;
    const auto V = x.pointsVoile(kLigneCoudee);
    const int avant = x.modele.elements().Count();
    CreerLatteStructure(0, kLigneCoudee, V, x.e);
    for (int i = avant; i < x.modele.elements().Count(); ++i) {
      const t_element3D* o = x.modele.elements().lire_element(i);
      if (const auto* p = dynamic_cast<const t_CST_PTS*>(o)) {
        EXPECT_EQ(p->source, "Genoa");
        EXPECT_EQ(p->Liberte, liberte);
      }
      if (const auto* b = dynamic_cast<const t_CST_PRL*>(o)) {
        EXPECT_EQ(b->source, "Genoa");
      }
      if (const auto* c = dynamic_cast<const t_CST_SFT*>(o)) {
        EXPECT_EQ(c->source, "Genoa");
      }
    }
  }
}

TEST(LattesStructure, InModeOneTheNodesStandOnTheStraightenedExtendedLine) {
  Export x(1, repereOblique());
  const t_polygone_3d ligne = arc(2.0f, 0.4f, 9);
  const auto V = x.pointsVoile(ligne);
  const t_objetsLatte l = CreerLatteStructure(0, ligne, V, x.e);
  // Worked on a copy, because the insertion and the straightening both change the line in place
  // while the builder must see the original.
  t_polygone_3d barre(ligne);
  barre.inserer(somme3d(ligne[0], multScalaire3d(unitaire(difference3d(ligne[1], ligne[0])), x.e.pas / 10)), 0);
  // The tip has to be added before straightening: the bar's length, its even spacing and its shift
  // all come from the extended line, so the other order would give other positions for every node.
  RedresserLatte(barre);
  ASSERT_EQ(static_cast<int>(l.noeuds.size()), 2 * barre.Count());
  for (int i = 0; i < barre.Count(); ++i) {
    attendreProche(l.noeuds[2 * static_cast<std::size_t>(i)]->Pos, transformerPoint3d(x.e.M, barre[i]), 1e-4f);
  }
}

TEST(LattesStructure, StraighteningACircularArc) {
  const float R = 2.0f, theta = 0.5f;
  for (int n : {3, 5, 9}) {
    SCOPED_TRACE(n);
    t_polygone_3d p = arc(R, theta, n);
    // Read before the straightening, as it gives the length the bar must keep. Each of the n - 1
    // chords spans 2 theta / (n - 1): for n = 3 that is 2 x 4 x sin(0.25) = 1.979, a little under
    // the arc's 2.
    const float D = p.longueur_dev();
    EXPECT_NEAR(D, static_cast<float>(n - 1) * 2 * R * std::sin(theta / static_cast<float>(n - 1)), 1e-5f);
    RedresserLatte(p);
    ASSERT_EQ(p.Count(), n);
    EXPECT_NEAR(p.longueur_dev(), D, 1e-5f);
    // Along the chord (x), centred on the arc's middle point pushed a tenth
    // of the length beyond the bow.
    for (int h = 0; h < n; ++h) {
      // The points are spread evenly from -D / 2 to D / 2. For n = 3 they stand at -0.990, 0 and
      // 0.990, at the height 2 + 0.198.
      const float x = -D / 2 + D * static_cast<float>(h) / static_cast<float>(n - 1);
      attendreProche(p[h], {x, R + D / 10, 0}, 1e-5f);
    }
  }
}

TEST(LattesStructure, StraighteningAStraightLineShiftsItUpTheSail) {
  // The length is 3 and the chord's middle is at 1.5, nearest to the point at 1, so the bar runs
  // from -0.5 to 2.5. The points end up evenly 1.5 apart, not 1 and 2 as before, and with no bow
  // to follow the shift of 3 / 10 goes along y.
  t_polygone_3d p = polyligne({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}});
  RedresserLatte(p);
  // The middle point is the nearest to the chord's middle: the bar is
  // centred there.
  const t_vect3 attendu[] = {{-0.5f, 0.3f, 0}, {1.0f, 0.3f, 0}, {2.5f, 0.3f, 0}};
  for (int h = 0; h < 3; ++h) attendreProche(p[h], attendu[h], 1e-6f);
}

TEST(LattesStructure, CallersErrors) {
  t_polygone_3d un = polyligne({{1, 2, 3}});
  t_polygone_3d vide;
  EXPECT_THROW(RedresserLatte(un), std::invalid_argument);
  EXPECT_THROW(RedresserLatte(vide), std::invalid_argument);
  // A refused line is left as it was, so the length must be checked before anything is written.
  EXPECT_EQ(un[0], (t_vect3{1, 2, 3}));

  Export x(0);
  const auto V = x.pointsVoile(kLigneCoudee);
  EXPECT_THROW(CreerLatteStructure(0, un, V, x.e), std::invalid_argument);
  EXPECT_THROW(CreerLatteStructure(0, kLigneCoudee, {}, x.e), std::invalid_argument);
  EXPECT_THROW(CreerLatteStructure(0, kLigneCoudee, {V[0], nullptr}, x.e), std::invalid_argument);
  t_exportStructureVoile sansModele;
  EXPECT_THROW(CreerLatteStructure(0, kLigneCoudee, V, sansModele), std::invalid_argument);
}

// The plane sail cut at mid-height, a full batten laid along that cut.
TEST(LattesStructure, ABattenAlongASeamFollowsTheSeam) {
  using essai_coutures::t_moule;
  essai_voile_zones::VoileZones v(t_moule::plan);
  t_arbre_zones& r = v.racine(kPlanPanneaux);
  // Builds a seam through a in the direction of b, both first projected onto the reference plane
  // of the zone's own contour, so the same two 3D points can be used in the panel plan and in the
  // batten plan.
  const auto couture = [](t_arbre_zones& z, const t_vect3& a, const t_vect3& b) {
    t_contour_zone& c = z.Getcontour();
    const t_vect2 pa = c.Projeter_Point3d_Sur_PlanRef(a);
    return essai_voile_zones::coutureLe(z, pa, difference2d(pa, c.Projeter_Point3d_Sur_PlanRef(b)), 0.0f);
  };
  r.Couper_Zone(couture(r, {0, 1, 0}, {3, 1, 0}), 0.0f);
  t_arbre_zones& lattes = v.racine(kPlanLattes);
  auto latte = couture(lattes, {0, 1, 0}, {3, 1, 0});
  // The type must be set before the seam is handed over, since latte is empty after the move.
  latte->SetTypeCouture(t_TypeCouture::H_FullBatten);
  lattes.ajouter_couture(std::move(latte));

  const t_reseauLignes reseau = construireReseauLignes(v, 0.1f);
  const t_sortieReseau o = reseau.sortie();
  int k = -1;
  for (int i = 0; i < o.listeTypePoly.Count(); ++i) {
    // The types are stored as floats, so the enumerator is converted before comparing; small whole
    // numbers are exact in a float. If several lines match, the last one is kept.
    if (o.listeTypePoly[i] == static_cast<float>(TLR_LatteLeLong)) k = i;
  }
  // Stops the test before k, still -1 when no full batten was found, is used as an index.
  ASSERT_GE(k, 0);
  ASSERT_EQ(reseau.coupuresZones.size(), 1u);
  const t_polygone_3d& coupure = reseau.coupuresZones[0].points;
  const t_polygone_3d& ligne = *o.listePoly[static_cast<std::size_t>(k)];

  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    Export x(mode, repereOblique());
    const auto V = x.pointsVoile(ligne);
    const t_objetsLatte l = CreerLatteStructure(0, ligne, V, x.e);
    ASSERT_EQ(static_cast<int>(l.noeuds.size()), 2 * (ligne.Count() + 1));
    // Starts at entry 2 because the added tip lies beyond the line and matches no vertex of the
    // cut.
    for (std::size_t i = 2; i < l.noeuds.size(); i += 2) {
      const t_vect3 P = transformerPoint3d(x.e.Minv, l.noeuds[i]->Pos);
      if (mode == 1) {
        // The seam is straight here: the bar lies along it, shifted up the
        // sail by a tenth of its length.
        EXPECT_NEAR(P.y, 1.0f + (ligne.longueur_dev() + x.e.pas / 10) / 10, 1e-4f);
        EXPECT_NEAR(P.z, 0.0f, 1e-4f);
        continue;
      }
      bool sommet = false;
      // Outside mode 1 it is not enough for a node to lie on the seam: it must coincide with one
      // of its vertices, so that the batten and the panels' edges meet at common points.
      for (const t_vect3& q : coupure) sommet = sommet || distance3d(q, P) < 1e-4f;
      EXPECT_TRUE(sommet) << i << ": " << P.x << " " << P.y << " " << P.z;
    }
  }
}

}  // namespace LattesStructureTest
