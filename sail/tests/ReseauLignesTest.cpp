// The structural line network of whole sails: a plane sail with zone seams,
// panel seams, battens and an internal patch read from its real zone trees;
// the flattening-method test and the anchors' drawing on the sail object.
#include "sail/structure/kv_reseauLignes.h"

#include "sail/voile/kv_voileSk.h"

#include "geometry/dxf/qb_dxf2005.h"
#include "geometry/matrices/Transform44.h"
#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"
#include "platform/tests/TestSupport.h"
#include "seams/plan/kv_PlanDeCoupe.h"
#include "surface/sailfile/kv_stream.h"
#include "surface/shape/kv_skeleton.h"
#include "sail/tests/VoilePlaneCousueEssai.h"
#include "surface/tests/SqueletteEssai.h"
#include "zones/tests/VoileZonesEssai.h"
#include "zones/tree/kv_zones.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace Unit_ReseauLignesTest {

using essai_coutures::t_moule;
using essai_voile_zones::VoileZones;

using essai_structure::coutureEntre;
using essai_structure::VoilePlaneCousue;

// Gathers pointers in the fixed order edges, zone cuts, panel seams, battens, patches. The check
// of sortie() relies on that order, since it compares lignes[k] with output line k. The pointers
// aim into r, so r must outlive them and its lists must not be resized.
std::vector<const t_ligneReseau*> toutes(const t_reseauLignes& r) {
  std::vector<const t_ligneReseau*> l;
  for (const auto* g : {&r.bords, &r.coupuresZones, &r.coutures, &r.lattes, &r.patches}) {
    for (const t_ligneReseau& x : *g) l.push_back(&x);
  }
  return l;
}

// Looks at vertices only: a point in the middle of a segment gives false. That is what tells a
// shared vertex from a line that merely passes through the point.
bool estSommet(const t_ligneReseau& l, const t_vect3& P, float tol) {
  for (const t_vect3& q : l.points) {
    if (distance3d(q, P) < tol) return true;
  }
  return false;
}

// Drops z, which loses nothing here because the test sail lies in the plane z = 0. Points are kept
// one for one.
t_liste_vect2 plan(const t_polygone_3d& p) {
  t_liste_vect2 r;
  for (const t_vect3& q : p) r.Ajouter({q.x, q.y});
  return r;
}

TEST(ReseauLignes, PlaneSailEndsAndCrossingsAreSharedVertices) {
  VoilePlaneCousue s;
  const float pas = 0.1f;
  const t_reseauLignes r = construireReseauLignes(s.v, pas);
  EXPECT_TRUE(r.lignesEcartees.empty());
  ASSERT_EQ(r.bords.size(), 4u);
  ASSERT_EQ(r.coupuresZones.size(), 3u);
  ASSERT_EQ(r.coutures.size(), 6u);
  ASSERT_EQ(r.lattes.size(), 2u);
  ASSERT_EQ(r.patches.size(), 1u);
  // One flag for each batten, in the order of lattes: the first is laid along a line, the second
  // is not. The flag later decides the kind the batten gets in the output.
  EXPECT_EQ(r.lattesLeLong, (std::vector<bool>{true, false}));

  // The edges from the clew: leech up, head, luff down, foot.
  const t_vect3 coins[] = {{3, 0, 0}, {3, 2, 0}, {0, 2, 0}, {0, 0, 0}, {3, 0, 0}};
  // The clew stands at both ends of coins, so edge b runs from coins[b] to coins[b + 1] and the
  // loop closes: edge 3 goes from (0, 0, 0) back to (3, 0, 0).
  for (int b = 0; b < 4; ++b) {
    SCOPED_TRACE(b);
    const t_polygone_3d& p = r.bords[static_cast<std::size_t>(b)].points;
    EXPECT_LT(distance3d(p[0], coins[b]), 1e-4f);
    EXPECT_LT(distance3d(p[p.Count() - 1], coins[b + 1]), 1e-4f);
  }

  const std::vector<const t_ligneReseau*> lignes = toutes(r);
  for (const t_ligneReseau* l : lignes) {
    // Asserted rather than expected, because the loops below read points[0] and points[Count() -
    // 1] without another check.
    ASSERT_GE(l->Count(), 2);
    ASSERT_EQ(l->normales.Count(), l->Count());
    ASSERT_EQ(l->jonctions.Count(), l->Count());
    for (const t_vect3& n : l->normales) EXPECT_NEAR(normeVect3(n), 1.0f, 1e-4f);
  }
  // Every line end lying on another line is one of its vertices.
  int extremitesSurLigne = 0;
  for (const t_ligneReseau* l : lignes) {
    for (const t_vect3& E : {l->points[0], l->points[l->Count() - 1]}) {
      for (const t_ligneReseau* autre : lignes) {
        // Lines farther than 1e-4 from the end are not concerned. The vertex test uses the same
        // tolerance, so an end that counts as lying on a line must also be found among its
        // vertices.
        if (autre == l || autre->points.calculerDistanceMinPtPoly(E) > 1e-4f) continue;
        ++extremitesSurLigne;
        EXPECT_TRUE(estSommet(*autre, E, 1e-4f)) << E.x << " " << E.y;
      }
    }
  }
  // A floor on the count, so that the loops cannot pass by finding nothing to check.
  EXPECT_GT(extremitesSurLigne, 30);
  // Every crossing of two lines is a vertex of both at one point (a batten
  // laid along a line is that line's stretch: left out).
  int croisements = 0;
  for (std::size_t a = 0; a < lignes.size(); ++a) {
    for (std::size_t b = a + 1; b < lignes.size(); ++b) {
      // Comparing addresses works because lignes holds pointers into r.lattes itself.
      if (lignes[a] == &r.lattes[0] || lignes[b] == &r.lattes[0]) continue;
      t_liste_indice ia, ib;
      t_liste_vect2 X;
      // Only the crossing points X are used; the indices ia and ib are needed just to make the
      // call.
      intersectionsPolyPolyListes(plan(lignes[a]->points), plan(lignes[b]->points), ia, X, ib);
      for (const t_vect2& x : X) {
        ++croisements;
        const t_vect3 P{x.x, x.y, 0};
        EXPECT_TRUE(estSommet(*lignes[a], P, 1e-4f) && estSommet(*lignes[b], P, 1e-4f))
            << "lines " << a << " and " << b << " at " << x.x << " " << x.y;
      }
    }
  }
  EXPECT_GT(croisements, 30);
  // The crossings the network made itself: the batten across the lower
  // cut, the patch across the lower right panel seam.
  EXPECT_TRUE(estSommet(r.lattes[1], {1.5f, 0.8f, 0}, 1e-4f));
  // x is 2 + 0.5 / 0.6 = 2.8333 at height 0.5. The tolerance here is ten times wider than for the
  // batten crossing.
  EXPECT_TRUE(estSommet(r.patches[0], {2.0f + 0.5f / 0.6f, 0.5f, 0}, 1e-3f));

  const t_sortieReseau o = r.sortie();
  // Edges are 0 to 3 by position, zone cuts 4, panel seams 5. The batten laid along a line is 8,
  // the other batten 6 and the patch 7. That makes 4 + 3 + 6 + 2 + 1 = 16 lines.
  const std::vector<float> types{0, 1, 2, 3, 4, 4, 4, 5, 5, 5, 5, 5, 5, 8, 6, 7};
  ASSERT_EQ(o.listeTypePoly.Count(), static_cast<int>(types.size()));
  ASSERT_EQ(o.listePoly.size(), types.size());
  float premier = 0;
  for (std::size_t k = 0; k < types.size(); ++k) {
    const int ik = static_cast<int>(k);
    EXPECT_EQ(o.listeTypePoly[ik], types[k]) << k;
    EXPECT_EQ(o.listeIndicePremierPtPoly[ik], premier) << k;
    // The output points at the network's own lists and holds no copies, so it can be used only
    // while r exists.
    EXPECT_EQ(o.listePoly[k], &lignes[k]->points);
    EXPECT_EQ(o.listePolyNormales[k], &lignes[k]->normales);
    // Added after the checks: the first index of line k is the sum of the point counts of the
    // lines before it. A float, like the values it is compared with.
    premier += static_cast<float>(lignes[k]->Count());
  }
}

// A seam whose polyline never lands on the mould.
class CoutureSansPolyligne : public t_couture {
 public:
  explicit CoutureSansPolyligne(const t_couture& p_couture) : t_couture(p_couture) {}
  // Whenever the polyline is asked for again it is set back to empty lists, so the network can't
  // find the two points a line needs.
  void calculerPolygone3d() override { poserPolygone3d({}, {}); }
};

TEST(ReseauLignes, ALineWithoutTwoPointsIsReportedAndLeftOut) {
  VoileZones v(t_moule::plan);
  t_arbre_zones& r = v.racine(kPlanPanneaux);
  r.ajouter_couture(coutureEntre(r, {0, 0.5f, 0}, {3, 0.5f, 0}));
  // Serves only as the model for the copy made on the next line; the tree receives the copy, not
  // this seam.
  auto vide = coutureEntre(r, {0, 1.5f, 0}, {3, 1.5f, 0});
  r.ajouter_couture(std::make_unique<CoutureSansPolyligne>(*vide));
  const t_reseauLignes reseau = construireReseauLignes(v, 0.1f);
  // The report numbers the seams from zero: the good seam was added first, the empty one second.
  EXPECT_EQ(reseau.lignesEcartees, (std::vector<std::string>{"panel seam 1"}));
  ASSERT_EQ(reseau.coutures.size(), 1u);
  const t_sortieReseau o = reseau.sortie();
  // The four edges and the one seam kept; no cut, batten or patch was added to this sail.
  EXPECT_EQ(o.listeTypePoly.Count(), 5);
}

// A head edge collapsed to a point keeps its place among the edges but
// is no line of the output: the others keep their kinds.
TEST(ReseauLignes, ACollapsedEdgeIsLeftOutOfTheOutput) {
  t_reseauLignes r;
  // Builds a line of n points one unit apart along x, with both ends marked as junctions. With n =
  // 1 it is the collapsed edge.
  const auto ligne = [](int n) {
    t_ligneReseau l;
    for (int i = 0; i < n; ++i) {
      l.points.ajouter({static_cast<float>(i), 0, 0});
      l.normales.ajouter({0, 0, 1});
      l.jonctions.ajouter(i == 0 || i == n - 1);
    }
    return l;
  };
  // The place in bords gives the kind, so the one-point head must stay at index 1 for the luff and
  // foot to remain 2 and 3.
  r.bords = {ligne(5), ligne(1), ligne(3), ligne(4)};
  r.lattes = {ligne(2)};
  r.lattesLeLong = {true};
  const t_sortieReseau o = r.sortie();
  ASSERT_EQ(o.listePoly.size(), 4u);
  EXPECT_EQ(o.listePoly[1], &r.bords[2].points);
  // The indices skip the head's single point: 0, then 5 after the leech, 5 + 3 = 8 after the luff
  // and 8 + 4 = 12 after the foot.
  const std::vector<float> types{0, 2, 3, 8}, premiers{0, 5, 8, 12};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(o.listeTypePoly[k], types[static_cast<std::size_t>(k)]);
    EXPECT_EQ(o.listeIndicePremierPtPoly[k], premiers[static_cast<std::size_t>(k)]);
  }
}

TEST(ReseauLignes, ASailWithoutMouldOrPlanGivesNoLines) {
  // A default sail, given neither a mould nor plans: the call must come back with empty lists.
  t_VoileSk v;
  const t_reseauLignes r = construireReseauLignes(v, 0.1f);
  EXPECT_TRUE(r.bords.empty());
  EXPECT_TRUE(r.sortie().listePoly.empty());
}

TEST(ReseauLignes, FirstStageHasEdgesAndSeamsOnly) {
  VoilePlaneCousue s;
  const t_reseauLignes r = construireReseauBordsEtCoutures(s.v, 0.1f);
  EXPECT_EQ(r.bords.size(), 4u);
  EXPECT_EQ(r.coupuresZones.size(), 3u);
  EXPECT_EQ(r.coutures.size(), 6u);
  EXPECT_TRUE(r.lattes.empty());
  EXPECT_TRUE(r.patches.empty());
  // The lower cut ends on the mid-height seam and the foot.
  EXPECT_TRUE(estSommet(r.bords[3], {1.5f, 0, 0}, 1e-4f));
  // The order of the three cuts is not assumed, so the end is looked for in each of them.
  bool surMilieu = false;
  for (const t_ligneReseau& l : r.coupuresZones) surMilieu = surMilieu || estSommet(l, {1.5f, 1, 0}, 1e-4f);
  EXPECT_TRUE(surMilieu);
}

// ---- The sail object

const t_triangle kTriangle{{0, 0, 0}, {0, 0, 10}, {4, 0, 0}, {0.2f, 0, 10}};

// The plans are initialised here because the tests go straight on to planCoupe() or planLattes().
std::unique_ptr<t_VoileSk> voilePlane() {
  auto v = t_VoileSk::createMoule(
      essai_squelette::squelette(kTriangle, essai_squelette::kPlat, essai_squelette::kPlat), nullptr);
  v->InitPlans();
  return v;
}

// Both p_plan and the plan it holds must exist: they are dereferenced without a check.
t_arbre_zones& racineDe(t_planVoile* p_plan) { return racineArbreZones(*p_plan->plan()); }

// Writes the whole sail to memory, so that two states can be compared byte for byte. A change the
// stream doesn't carry goes unseen.
std::string octets(const t_VoileSk& p_voile) {
  t_fluxKVMemoire flux;
  p_voile.Ecrire_StreamVoile(flux, "");
  return flux.octets();
}

TEST(TestMethodeMiseAPlatKEpsilon, LeavesThePanelPlanInHighPrecisionAndTheSailAsItWas) {
  auto v = voilePlane();
  t_arbre_zones& r = racineDe(v->planCoupe());
  r.Couper_Zone(coutureEntre(r, {0, 0, 5}, {2, 0, 5}), 0.0f);
  // Which branch lies under the cut is not assumed: the one whose barycentre is below z = 5 is
  // taken, so the seam at z = 3 falls inside it.
  t_arbre_zones& bas =
      r.branche_a()->Getcontour().polygone().BaryPoints().z < 5 ? *r.branche_a() : *r.branche_b();
  bas.ajouter_couture(coutureEntre(bas, {0, 0, 3}, {1, 0, 3}));
  // Must be false beforehand, or finding it true after the call would prove nothing.
  ASSERT_FALSE(r.CouturesHautePrecision());
  const std::string avant = octets(*v);
  const t_surface_trov* moule = v->surface();
  TestMethodeMiseAPlatKEpsilon(*v);
  EXPECT_TRUE(r.CouturesHautePrecision());
  EXPECT_TRUE(bas.CouturesHautePrecision());
  // The seams have changed precision, yet the bytes match those taken after the cut and the seam
  // were made.
  EXPECT_EQ(octets(*v), avant);
  EXPECT_NE(v->surface(), nullptr);
  (void)moule;
}

// ---- The anchors in a drawing

class AncresDxf : public testsupport::WithTempFolder {};

// Both battens go on the uncut root of the batten plan, the lower one first. Each has two ends,
// which with the four sail corners makes the eight anchors tested below.
std::unique_ptr<t_VoileSk> voileDeuxLattes() {
  auto v = voilePlane();
  t_arbre_zones& lattes = racineDe(v->planLattes());
  for (const float z : {3.0f, 6.0f}) {
    lattes.ajouter_couture(coutureEntre(lattes, {0.1f, 0, z}, {1, 0, z}, t_TypeCouture::H_FullBatten));
  }
  return v;
}

// The report has the same name at each call, so a second call in the same folder replaces the
// first report.
std::vector<std::string> lireAvecEzdxf(const std::filesystem::path& p_dxf, const std::filesystem::path& p_dossier) {
  return testsupport::lignesRapportPython(std::filesystem::path(SAIL_TEST_DATA_DIR) / "points_dxf.py", p_dxf,
                                          p_dossier / "rapport.txt");
}

// Must match the script's output character for character, tabs and six decimals included, since
// whole lines are compared.
std::string ligneDePoint(int p_couleur, const t_vect3& p) {
  char texte[128];
  std::snprintf(texte, sizeof texte, "POINT\t0\t%d\t%.6f %.6f %.6f", p_couleur, p.x, p.y, p.z);
  return texte;
}

TEST_F(AncresDxf, TwoBattensGiveEightNamedPointsAtTheirPlaces) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "/usr/bin/python3 is missing";
  auto v = voileDeuxLattes();
  // Names and positions are both read before drawing; the last test of the file shows that
  // positions alone draw nothing.
  const std::vector<std::string> noms = v->get_NomAncragesInduits();
  const t_liste_vect3 ancres = v->get_AncragesInduits();
  ASSERT_EQ(noms, (std::vector<std::string>{"Clew", "Tack", "HeadFwd", "HeadAft", "Batten_1_Start", "Batten_1_End",
                                             "Batten_2_Start", "Batten_2_End"}));
  ASSERT_EQ(ancres.Count(), 8);
  v->set_couleur({0, 0, 255});
  // The sail's place moves y and the drawing's frame moves x, so each shift can be told apart:
  // together they add (10, 1, 0).
  v->set_position(matriceTranslation({0, 1, 0}));
  const t_mat44 repere = matriceTranslation({10, 0, 0});

  for (const bool global : {false, true}) {
    SCOPED_TRACE(global);
    v->set_positionnementGlobal(global);
    // A new drawing for each pass, so the block starts empty and the count of 16 holds both times.
    // The block belongs to the drawing.
    t_fichierDxf2005 dessin;
    t_blocDxf2005& bloc = *dessin.listeBloc().GET_element(0).bloc();
    v->CompleterListeElementDXF2005(repere, bloc, true);
    // Each point, then its name as a text on it.
    ASSERT_EQ(bloc.Count(), 16);
    std::vector<std::string> attendu{"AUDIT\t0"};
    for (int i = 0; i < 8; ++i) {
      const t_elementDxf2005& e = bloc.GET_element(2 * i);
      EXPECT_EQ(e.identificateur(), noms[static_cast<std::size_t>(i)]);
      const t_elementDxf2005& t = bloc.GET_element(2 * i + 1);
      EXPECT_EQ(t.fonction(), t_fonction2005::F_TEXT2005);
      EXPECT_EQ(t.Text(), noms[static_cast<std::size_t>(i)]);
      EXPECT_EQ(distance3d(t.pt1(), e.pt1()), 0.0f);
      // With global positioning neither shift is applied: the anchors come out as computed.
      const t_vect3 P = global ? ancres[i] : transformerPoint3d(matriceTranslation({10, 1, 0}), ancres[i]);
      attendu.push_back(ligneDePoint(indexCouleurDXF(false, {0, 0, 255}), P));
    }
    // The closing line keeps a report cut short from comparing equal.
    attendu.push_back("END");
    const auto fichier = dir / (global ? "global.dxf" : "place.dxf");
    dessin.SaveToDXFFile(fichier);
    const std::vector<std::string> lu = lireAvecEzdxf(fichier, dir);
    ASSERT_FALSE(lu.empty());
    if (lu.front() == "NOEZDXF") GTEST_SKIP() << "ezdxf is missing";
    EXPECT_EQ(lu, attendu);
    const std::string texte = testsupport::readAll(fichier);
    // In DXF, group code 1 carries a text's string: the name must stand alone on the line after
    // it, between CRLF line ends.
    for (const std::string& nom : noms) EXPECT_NE(texte.find("  1\r\n" + nom + "\r\n"), std::string::npos) << nom;
  }
  // Hidden, and only the visible asked: nothing.
  v->set_aDessiner(false);
  t_blocDxf2005 cache;
  v->CompleterListeElementDXF2005(repere, cache, true);
  EXPECT_EQ(cache.Count(), 0);
}

TEST(AncresDxfSansFichier, AnchorsNeverComputedWriteNothing) {
  auto v = voileDeuxLattes();
  t_blocDxf2005 bloc;
  v->CompleterListeElementDXF2005(matriceTranslation({0, 0, 0}), bloc, false);
  EXPECT_EQ(bloc.Count(), 0);
  // Positions read, names not: nothing is written without its name.
  v->get_AncragesInduits();
  // Drawn into the same block as before, which must still be empty.
  v->CompleterListeElementDXF2005(matriceTranslation({0, 0, 0}), bloc, false);
  EXPECT_EQ(bloc.Count(), 0);
}

}  // namespace Unit_ReseauLignesTest
