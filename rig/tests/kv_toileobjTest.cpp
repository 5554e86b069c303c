/*
 * Checks two surfaces stretched between named anchors: a catenary membrane running from a ring at
 * an apex to a contour of posts, and a four-corner panel with curved edges. Posts are put in the
 * scene first, then the element is bound to the root and added to it, and its nodes, cells and
 * facets are compared with geometry worked out again in the test. Cell order matters throughout:
 * the membrane stores profiles, meridians, then the ring, and the panel stores generatrix, two
 * sides, base, rows upwards, then top. Further tests cover parsing, limits on counts, unresolved
 * names, renames and round trips through text.
 */
#include "rig/elements/kv_toileobj.h"

#include "geometry/vectors/VectorMath.h"
#include "rig/reader/kv_compilDES.h"
#include "scene/objects/Unit_ElementRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kv_toileobj_test {

// A post carrying one anchor "TOP" at a fixed scene point.
class Poteau : public t_ElementRig {
 public:
  Poteau(const std::string& nom, const t_vect3& p) : f_p(p) { set_identificateur(nom); }
  // Emptying the list first keeps a repeated computation from adding the anchor twice, and the
  // flag marks the mesh as done.
  void CalculerMaillage() override {
    ViderAncragesInduits();
    // The anchor is spelled "Top" here while elements ask for "TOP" or "top", so these tests also
    // depend on matching that ignores case.
    AjouterAncrageInduit("Top", f_p, {});
    f_maillage_Ok = true;
  }
  t_vect3 f_p;
};

// A scene with an apex post above the origin and posts on a circle of
// radius 10 on the ground, at the given angles (degrees).
struct Scene {
  t_elt3d_complexe racine;
  // An empty list of angles leaves the apex alone, which the panel tests use before placing their
  // own four posts. Posts are named P0, P1 and so on, in the order of the angles.
  explicit Scene(const std::vector<float>& angles, float hauteurSommet = 6) {
    poser("APEX", {0, hauteurSommet, 0});
    for (std::size_t i = 0; i < angles.size(); ++i) {
      const float t = angles[i] * kPi / 180;
      // Local (x, y) of the apex frame is scene (x, -z).
      poser("P" + std::to_string(i), {10 * std::cos(t), 0, -10 * std::sin(t)});
    }
  }
  void poser(const std::string& nom, const t_vect3& p) {
    auto e = std::make_unique<Poteau>(nom, p);
    e->reassigne_scene(&racine);
    racine.ajouter_element(std::move(e));
  }
  t_Catenoide& ajouter(std::unique_ptr<t_pCatenoide> r) {
    auto c = std::make_unique<t_Catenoide>(std::move(r));
    c->reassigne_scene(&racine);
    // The raw pointer is taken before the unique_ptr is moved away. The scene then owns the
    // element, so the returned reference holds while the element stays there.
    auto* p = c.get();
    racine.ajouter_element(std::move(c));
    return *p;
  }
};

// angleU is given in degrees and stored in radians. With nLong = 4 and angleU = 90 the meridians
// stand 22.5 degrees apart, five in number. NLarg is the number of nodes along a meridian.
std::unique_ptr<t_pCatenoide> membrane(int nbCoins, float a, float debV, float Rsommet, int nLong, float angleU,
                                       int NLarg) {
  auto r = std::make_unique<t_pCatenoide>();
  r->nom = "TENT";
  r->a = a;
  r->debV = debV;
  r->Rsommet = Rsommet;
  r->nLong = nLong;
  r->angleU = angleU * kPi / 180;
  r->NLarg = NLarg;
  r->SommetRef = "APEX";
  r->SommetRefInterne = "TOP";
  // Corner i refers to post Pi of the scene. The corners share one profile shape, so differences
  // between meridians come from where the posts stand.
  for (int i = 0; i < nbCoins; ++i) r->LstInputContour.push_back({"P" + std::to_string(i), "TOP", 8, 40, 0, 50, 50});
  return r;
}

// Equal spacing from 0, with 360 itself left out: n = 4 gives 0, 90, 180 and 270.
std::vector<float> coinsReguliers(int n) {
  std::vector<float> a;
  for (int i = 0; i < n; ++i) a.push_back(360.0f * i / n);
  return a;
}

// Cells after the profile cells: the meridians, then the ring.
int nbMailles(t_Catenoide& c) { return c.get_Mailles().Count(); }
// Returns node indices, not points, so two cells can be tested for sharing the very same node.
std::vector<std::int32_t> maille(t_Catenoide& c, int i) {
  std::vector<std::int32_t> v;
  const auto& l = c.get_Mailles().GET_liste(i);
  for (int k = 0; k < l.Count(); ++k) v.push_back(l[k]);
  return v;
}

// Shortest distance from p to a polyline: p is projected on each segment and the parameter is
// clamped to its ends. For a segment from x = 0 to x = 10 and p at x = 12, t = 1.2 becomes 1 and
// the distance is 2. With fewer than two points the result is 1e9, which fails the callers' upper
// bounds.
float distanceAuContour(const std::vector<t_vect3>& contour, const t_vect3& p) {
  float best = 1e9f;
  for (std::size_t i = 1; i < contour.size(); ++i) {
    const t_vect3 a = contour[i - 1], b = contour[i];
    const t_vect3 ab = difference3d(a, b);
    // The floor on the squared length avoids dividing by zero when two neighbouring points
    // coincide.
    float t = produitScalaire3d(difference3d(a, p), ab) / std::max(produitScalaire3d(ab, ab), 1e-12f);
    t = std::clamp(t, 0.0f, 1.0f);
    best = std::min(best, distance3d(somme3d(a, multScalaire3d(ab, t)), p));
  }
  return best;
}


TEST(kv_toileobj, ReadsDescriptionSectionsContourAndLoad) {
  t_pCatenoide r;
  bool suite = false;
  std::string l = "description=(2.5, 90, 0.25, 1.5, 4, 7, mast, anc_1)";
  // The values are read in the order a, angle in degrees, debV, Rsommet, nLong, NLarg, then the
  // apex element and its anchor. Both names come out in capitals.
  ASSERT_TRUE(r.LireParamValueFromLigneFichierDES(t_parametre::pa_description, l, suite));
  EXPECT_FLOAT_EQ(r.a, 2.5f);
  EXPECT_NEAR(r.angleU, kPi / 2, 1e-6f);
  EXPECT_FLOAT_EQ(r.debV, 0.25f);
  EXPECT_FLOAT_EQ(r.Rsommet, 1.5f);
  EXPECT_EQ(r.nLong, 4);
  EXPECT_EQ(r.NLarg, 7);
  EXPECT_EQ(r.SommetRef, "MAST");
  EXPECT_EQ(r.SommetRefInterne, "ANC_1");

  l = "sections=(0, 90, 180)";
  ASSERT_TRUE(r.LireParamValueFromLigneFichierDES(t_parametre::pa_sections, l, suite));
  ASSERT_EQ(r.LstAnglesCout.size(), 3u);
  EXPECT_NEAR(r.LstAnglesCout[1], kPi / 2, 1e-6f);
  EXPECT_NEAR(r.LstAnglesCout[2], kPi, 1e-6f);

  // Spaces or commas between values, a list going on after "/".
  l = "contour=(post1 anc_0 10 40 90 50 60, post2, top, -5, 30, 0, 20, 30 /";
  ASSERT_TRUE(r.LireParamValueFromLigneFichierDES(t_parametre::pa_contour, l, suite));
  EXPECT_TRUE(suite);
  // The continued line has no "contour=" key. Its entry is appended to the two already read, and
  // the closing bracket resets suite.
  l = "post3, top, 1, 2, 3, 4, 5)";
  ASSERT_TRUE(r.LireParamValueFromLigneFichierDES(t_parametre::pa_contour, l, suite));
  EXPECT_FALSE(suite);
  ASSERT_EQ(r.LstInputContour.size(), 3u);
  // The angle is compared with itself because struct equality is exact; its value is checked with
  // a tolerance on the next line.
  EXPECT_EQ(r.LstInputContour[0], (t_courbeProSpli{"POST1", "ANC_0", 10, 40, r.LstInputContour[0].angle, 50, 60}));
  EXPECT_NEAR(r.LstInputContour[0].angle, kPi / 2, 1e-6f);
  EXPECT_EQ(r.LstInputContour[1].NomAncraInterne, "TOP");
  EXPECT_FLOAT_EQ(r.LstInputContour[1].va, -5);
  EXPECT_EQ(r.LstInputContour[2].NomAncra, "POST3");

  l = "contour=()";
  ASSERT_TRUE(r.LireParamValueFromLigneFichierDES(t_parametre::pa_contour, l, suite));
  // An empty list adds nothing and does not erase the three corners read before.
  EXPECT_EQ(r.LstInputContour.size(), 3u);

  l = "chargement=(1, -2, 3.5)";
  ASSERT_TRUE(r.LireParamValueFromLigneFichierDES(t_parametre::pa_chargement, l, suite));
  EXPECT_EQ(r.Chargement, (t_vect3{1, -2, 3.5f}));
  l = "installation=(a)";
  // The membrane has no installation key; false tells the caller that the line was not taken.
  EXPECT_FALSE(r.LireParamValueFromLigneFichierDES(t_parametre::pa_installation, l, suite));
}

TEST(kv_toileobj, AnglesHoldingACharacterNoWordTakesAreRefusedAtTheirLine) {
  // A ";" neither parts the angles nor starts one: reading them once went
  // round without end. The text is refused at that line, the scene as it was.
  for (const char* angles : {"sections=(0;30)", "sections=(0, 30 ;60, 90)", "sections=(;)", "sections=(0,3;3 /"}) {
    t_elt3d_complexe scene;
    t_cibleLectureDES cible;
    cible.scene = &scene;
    const t_resultatLecture r =
        CompilerDescriptionDESOctets(std::string("[CATENOIDE\nnom=TENT\n") + angles + "\n]\n", cible);
    EXPECT_FALSE(r) << angles;
    EXPECT_EQ(r.position, 3) << angles;
    EXPECT_NE(r.description.find("\";\""), std::string::npos) << r.description;
    EXPECT_EQ(scene.elements().Count(), 0) << angles;
  }
}

TEST(kv_toileobj, ContourIsClosedThroughItsProfiles) {
  Scene s(coinsReguliers(3));
  t_Catenoide& c = s.ajouter(membrane(3, 2, 0, 1, 4, 90, 6));
  // Three profiles of 10 points share their end points: 3 * 9 + 1 = 28, the last point repeating
  // the first. The mesh keeps the shared points separately, hence 30 profile nodes.
  ASSERT_EQ(c.contour().size(), 28u);
  EXPECT_EQ(c.contour().front(), c.contour().back());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(maille(c, i).size(), 10u);
  // Each profile runs from its corner to the next one.
  const auto& n = c.get_Noeuds();
  EXPECT_NEAR(distance3d(n[0], {10, 0, 0}), 0, 1e-5f);
  EXPECT_NEAR(distance3d(n[9], n[10]), 0, 1e-5f);
  EXPECT_NEAR(distance3d(n[29], n[0]), 0, 1e-5f);
  // A cambered profile leaves its chord.
  EXPECT_GT(distance3d(n[4], milieu3d(n[0], n[9])), 0.5f);
}

TEST(kv_toileobj, MeridiansFollowTheCatenaryFromRingToContour) {
  struct Cas {
    float a, debV, Rsommet;
  };
  // Uneven corners give every meridian its own height scale.
  const std::vector<float> inegaux{0, 70, 200, 290};
  for (const Cas k : {Cas{2, 0, 1}, Cas{1.5f, 0.3f, 0.8f}, Cas{3, 0.1f, 2}, Cas{2.5f, 0.4f, 1}}) {
    // The case with a = 2.5 picks the uneven corners; the exact comparison works because 2.5 has
    // an exact float value.
    Scene s(k.a == 2.5f ? inegaux : coinsReguliers(4));
    t_Catenoide& c = s.ajouter(membrane(4, k.a, k.debV, k.Rsommet, 4, 90, 8));
    const t_pCatenoide& r = c.record();
    // For a = 1.5, debV = 0.3 and Rsommet = 0.8 this gives 0.8 - 0.7 * 1.5 = -0.25, and R0 below
    // becomes about 1.318. With debV = 0 the ring radius R0 is Rsommet itself.
    EXPECT_FLOAT_EQ(r.translav, k.Rsommet - (1 - k.debV) * k.a);
    // Four profiles, five meridians and one ring make 10 cells, so meridian b is cell 4 + b and
    // the ring is cell 9. The facets are two triangles for each of 4 * 7 quads.
    ASSERT_EQ(nbMailles(c), 4 + 5 + 1);
    EXPECT_EQ(c.get_facettes().Count(), 4 * 2 * 7);
    const auto& n = c.get_Noeuds();
    const auto anneau = maille(c, 9);
    ASSERT_EQ(anneau.size(), 5u);
    const float R0 = k.a * std::cosh(k.debV) + r.translav;
    for (int b = 0; b <= 4; ++b) {
      const auto m = maille(c, 4 + b);
      ASSERT_EQ(m.size(), 8u);
      // The ring reuses the meridians' first nodes by index, so the two cannot drift apart.
      EXPECT_EQ(anneau[b], m.front());
      const t_vect3 p0 = n[m.front()];
      EXPECT_NEAR(std::hypot(p0.x, p0.z), R0, 1e-4f);
      // The ring lies at the apex height, also with debV not 0.
      EXPECT_NEAR(p0.y, 6, 1e-3f);
      // The minus sign turns scene z back into the local y of the apex frame; meridian b stands at
      // b * 22.5 degrees.
      EXPECT_NEAR(std::atan2(-p0.z, p0.x), b * kPi / 8, 1e-5f);
      // The meridian ends on the contour, and the catenary r = a cosh(v) +
      // translav holds at every node with v = debV + height / (scale a).
      const t_vect3 fin = n[m.back()];
      EXPECT_LT(distanceAuContour(c.contour(), fin), 1e-3f);
      // Inverts the catenary at the last node to get the unscaled height for its radius. The ratio
      // to the real drop from the apex height of 6 is this meridian's scale, so the last node fits
      // by construction and the nodes between are the real test.
      const double h1 = k.a * (std::acosh((std::hypot(fin.x, fin.z) - r.translav) / k.a) - k.debV);
      const double echelle = (fin.y - 6) / h1;
      for (std::int32_t i : m) {
        const double rayon = std::hypot(n[i].x, n[i].z);
        const double v = k.debV + (n[i].y - 6) / echelle / k.a;
        // The tolerance grows with the radius, since float error does so too.
        EXPECT_NEAR(k.a * std::cosh(v) + r.translav, rayon, 1e-4 * std::max(1.0, rayon)) << b;
      }
    }
  }
}

TEST(kv_toileobj, ExplicitAnglesAreNotClosedIntoARing) {
  Scene s(coinsReguliers(5));
  auto r = membrane(5, 2, 0, 1, 0, 0, 5);
  // Explicit angles replace the regular spacing, which is why nLong and angleU are passed as 0.
  r->LstAnglesCout = {0, 2 * kPi / 3, 4 * kPi / 3};
  t_Catenoide& c = s.ajouter(std::move(r));
  EXPECT_EQ(nbMailles(c), 5 + 3 + 1);
  // Three meridians leave two gaps with 4 quads each, so 2 * 2 * 4 = 16 facets. A closed surface
  // would add a third gap from 240 degrees back to 0.
  EXPECT_EQ(c.get_facettes().Count(), 2 * 2 * 4);
  // Cell 6 is the second meridian, after five profiles and the first one, so it must stand at 120
  // degrees.
  const t_vect3 p = c.get_Noeuds()[maille(c, 6).front()];
  EXPECT_NEAR(std::atan2(-p.z, p.x), 2 * kPi / 3, 1e-5f);
}

TEST(kv_toileobj, UndefinedMembranesBuildNoMeridianAndStayFinite) {
  struct Cas {
    const char* quoi;
    float a;
    int NLarg, nLong;
    bool coinsConnus;
  };
  for (const Cas k : {Cas{"a 0", 0, 6, 4, true}, Cas{"one node", 2, 1, 4, true}, Cas{"unresolved", 2, 6, 4, false},
                      Cas{"no angles", 2, 6, 0, true}}) {
    // Without angles the scene holds no P posts, so the corner names of the "unresolved" case find
    // nothing.
    Scene s(k.coinsConnus ? coinsReguliers(3) : std::vector<float>{});
    t_Catenoide& c = s.ajouter(membrane(3, k.a, 0, 1, k.nLong, 90, k.NLarg));
    // The three profiles are still built, with no meridians and no ring.
    EXPECT_EQ(nbMailles(c), 3) << k.quoi;
    EXPECT_EQ(c.get_facettes().Count(), 0) << k.quoi;
    for (int i = 0; i < c.get_Noeuds().Count(); ++i) {
      const t_vect3 p = c.get_Noeuds()[i];
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << k.quoi;
    }
  }
  // Counts from text are cut to a drawable mesh.
  Scene s(coinsReguliers(3));
  t_Catenoide& c = s.ajouter(membrane(3, 2, 0, 1, 2000000000, 90, 2000000000));
  // 30 profile nodes plus at most 721 meridians of 501 nodes: two counts of 2000000000 must
  // neither overflow nor exhaust memory.
  EXPECT_LE(c.get_Noeuds().Count(), 30 + 721 * 501);
}

TEST(kv_toileobj, ReferencesAndRenames) {
  Scene s(coinsReguliers(3));
  t_Catenoide& c = s.ajouter(membrane(3, 2, 0, 1, 4, 90, 6));
  std::vector<std::string> refs, internes;
  c.GetRefElementDependants(refs, false);
  c.GetRefInterneElementDependants(internes, false);
  EXPECT_EQ(refs, (std::vector<std::string>{"APEX", "P0", "P1", "P2"}));
  EXPECT_EQ(internes, (std::vector<std::string>{"TOP", "TOP", "TOP", "TOP"}));
  c.SetNomRefElementDependant(0, "A");
  c.SetNomRefElementDependant(3, "C");
  // Slot 0 is the apex and slots 1 to 3 are the corners, so index 4 lies outside and changes
  // nothing.
  c.SetNomRefElementDependant(4, "none");
  refs.clear();
  c.GetRefElementDependants(refs, false);
  EXPECT_EQ(refs, (std::vector<std::string>{"A", "P0", "P1", "C"}));
}

TEST(kv_toileobj, MembraneInAFrameReadsBackEqual) {
  Scene s(coinsReguliers(4));
  auto r = membrane(4, 2, 0.2f, 1, 0, 0, 6);
  r->LstAnglesCout = {0, kPi / 4, kPi / 2};
  r->Chargement = {0, -3, 0};
  r->LstInputContour[1].angle = 0.3f;
  t_repere_cplx cadre;
  cadre.set_identificateur("TENTFRAME");
  auto membraneEcrite = std::make_unique<t_Catenoide>(std::move(r));
  // The membrane sits in the frame but is bound to the scene that holds the posts, where its names
  // can be found.
  membraneEcrite->reassigne_scene(&s.racine);
  t_Catenoide* ecrite = membraneEcrite.get();
  cadre.ajouter_element(std::move(membraneEcrite));
  std::vector<std::string> lignes;
  cadre.Ecrire_DansStringList(lignes, "");

  // A second scene with identical posts, so that equal nodes can only come from equal parameters.
  Scene relue(coinsReguliers(4));
  const t_resultatLecture res = CompilerDescriptionDES("", &lignes, {.scene = &relue.racine, .cheminDescription = {}});
  ASSERT_TRUE(res.ok) << res.description;
  t_element3D* e = relue.racine.trouve_element("TENT");
  ASSERT_NE(e, nullptr);
  auto* lue = dynamic_cast<t_Catenoide*>(e);
  ASSERT_NE(lue, nullptr);
  EXPECT_NE(relue.racine.trouve_element("TENTFRAME"), nullptr);
  EXPECT_EQ(lue->record().Chargement, (t_vect3{0, -3, 0}));
  EXPECT_EQ(lue->record().LstAnglesCout.size(), 3u);

  // The written membrane, placed in its own scene, against the one read.
  s.racine.ajouter_element(cadre.retirer_element(ecrite));
  ASSERT_EQ(ecrite->get_Noeuds().Count(), lue->get_Noeuds().Count());
  // Keeps the loop below from passing on an empty mesh.
  ASSERT_GT(ecrite->get_Noeuds().Count(), 30);
  for (int i = 0; i < lue->get_Noeuds().Count(); ++i)
    EXPECT_LT(distance3d(ecrite->get_Noeuds()[i], lue->get_Noeuds()[i]), 1e-4f) << i;
}

// ---------------------------------------------------------------------------
// Four-corner surface

struct Coins {
  t_vect3 H1, H2, B1, B2;
};

// A square of side 10 in the plane z = 0: H1 and H2 at height 10, B1 and B2 at height 0, with the
// first of each pair at x = 0.
const Coins kCarre{{0, 10, 0}, {10, 10, 0}, {0, 0, 0}, {10, 0, 0}};

// nb_cout is the number of rows between base and top, and nb_point the number of nodes per curve.
// Depths and angles keep the record's defaults, and tests set the ones they need.
std::unique_ptr<t_pSurf4P> surface(int nb_cout, int nb_point) {
  auto r = std::make_unique<t_pSurf4P>();
  r->nom = "PANEL";
  r->nb_cout = nb_cout;
  r->nb_point = nb_point;
  r->NomH1 = "H1";
  r->NomH2 = "H2";
  r->NomB1 = "B1";
  r->NomB2 = "B2";
  // Anchor names are matched ignoring case.
  r->NomH1Interne = r->NomH2Interne = r->NomB1Interne = r->NomB2Interne = "top";
  return r;
}

t_Surf4P& poserSurface(Scene& s, const Coins& c, std::unique_ptr<t_pSurf4P> r) {
  // The posts go in before the panel so that its four names can be resolved when it joins the
  // scene.
  s.poser("H1", c.H1);
  s.poser("H2", c.H2);
  s.poser("B1", c.B1);
  s.poser("B2", c.B2);
  auto e = std::make_unique<t_Surf4P>(std::move(r));
  e->reassigne_scene(&s.racine);
  auto* p = e.get();
  s.racine.ajouter_element(std::move(e));
  return *p;
}

std::vector<t_vect3> noeudsMaille(t_3dFilaire& e, int i) {
  std::vector<t_vect3> v;
  const auto& l = e.get_Mailles().GET_liste(i);
  for (int k = 0; k < l.Count(); ++k) v.push_back(e.get_Noeuds()[l[k]]);
  return v;
}

std::vector<std::string> lignesBloc(t_element3D& e) {
  std::vector<std::string> l;
  e.Ecrire_DansStringList(l, "");
  return l;
}

// The "=" is part of the match, so a key that merely begins with the same letters is passed over.
// The result is empty if the key is absent.
std::string ligneCle(const std::vector<std::string>& lignes, const std::string& cle) {
  for (const std::string& l : lignes)
    if (l.starts_with(cle + "=")) return l;
  return {};
}

TEST(kv_toileobj, Surf4PReadsPercentDegreesAndNamesAsWritten) {
  t_pSurf4P r;
  bool suite = false;
  std::string l = "description=(10, 40, 90, 0, 50, 0, 5, 30, -45, 5, 70, 45, 12, 50, 0, 25, 75, 3, 0)";
  // Five groups of depth, position and angle come first, for Ha, Ba, C1, C2 and Ge, then two
  // positions, the rows and the points. Percentages are divided by 100 and degrees become radians:
  // 10, 40, 90 is read as 0.1, 0.4 and pi / 2.
  ASSERT_TRUE(r.LireParamValueFromLigneFichierDES(t_parametre::pa_description, l, suite));
  EXPECT_FLOAT_EQ(r.Ha.va, 0.1f);
  EXPECT_FLOAT_EQ(r.Ha.po, 0.4f);
  EXPECT_NEAR(r.Ha.angle, kPi / 2, 1e-6f);
  EXPECT_FLOAT_EQ(r.C1.va, 0.05f);
  EXPECT_NEAR(r.C1.angle, -kPi / 4, 1e-6f);
  EXPECT_FLOAT_EQ(r.C2.po, 0.7f);
  EXPECT_FLOAT_EQ(r.Ge.va, 0.12f);
  EXPECT_FLOAT_EQ(r.PoGeHa, 0.25f);
  EXPECT_FLOAT_EQ(r.PoGeBa, 0.75f);
  EXPECT_EQ(r.nb_cout, 3);
  EXPECT_EQ(r.nb_point, 11);

  struct Cas {
    const char* nb_point;
    int attendu;
  };
  // A count below 2 or not a number falls back to 11. The bounds 2 and 501 are themselves
  // accepted.
  for (const Cas k : {Cas{"1", 11}, Cas{"-4", 11}, Cas{"x", 11}, Cas{"2", 2}, Cas{"501", 501}}) {
    l = std::string("description=(0,50,0, 0,50,0, 0,50,0, 0,50,0, 0,50,0, 50, 50, 2, ") + k.nb_point + ")";
    r.LireParamValueFromLigneFichierDES(t_parametre::pa_description, l, suite);
    EXPECT_EQ(r.nb_point, k.attendu) << k.nb_point;
  }
  // Past the points a curve may have, the line is refused.
  l = "description=(0,50,0, 0,50,0, 0,50,0, 0,50,0, 0,50,0, 50, 50, 2, 502)";
  EXPECT_THROW(r.LireParamValueFromLigneFichierDES(t_parametre::pa_description, l, suite), ErreurCompteDES);

  l = "installation=(Mast, Post b, x1, y1, Top, top2, anc, ANC)";
  // Four element names come first, then four anchor names, in the order H1, H2, B1, B2. Case and
  // inner spaces are kept, unlike the membrane's names.
  ASSERT_TRUE(r.LireParamValueFromLigneFichierDES(t_parametre::pa_installation, l, suite));
  EXPECT_EQ(r.NomH1, "Mast");
  EXPECT_EQ(r.NomH2, "Post b");
  EXPECT_EQ(r.NomB2, "y1");
  EXPECT_EQ(r.NomH1Interne, "Top");
  EXPECT_EQ(r.NomB1Interne, "anc");
  EXPECT_EQ(r.NomB2Interne, "ANC");
  l = "contour=(a b 1 2 3 4 5)";
  EXPECT_FALSE(r.LireParamValueFromLigneFichierDES(t_parametre::pa_contour, l, suite));
}

TEST(kv_toileobj, Surf4PDescriptionAndInstallationReadBackEqual) {
  auto r = surface(5, 21);
  r->Ha = {0.1f, 0.4f, kPi / 6};
  r->Ba = {-0.03f, 0.55f, 0};
  r->C1 = {0.07f, 0.3f, -kPi / 3};
  r->C2 = {0.02f, 0.65f, 0.1f};
  r->Ge = {0.125f, 0.5f, kPi / 2};
  r->PoGeHa = 0.35f;
  r->PoGeBa = 0.6f;
  r->NomB2Interne = "Ring b";
  t_Surf4P ecrite(std::move(r));
  const auto lignes = lignesBloc(ecrite);
  EXPECT_EQ(lignes.front(), "[SURF4P");
  EXPECT_EQ(lignes.back(), "]");
  EXPECT_EQ(ligneCle(lignes, "installation"), "installation=(H1, H2, B1, B2, top, top, top, Ring b)");

  t_pSurf4P lu;
  bool suite = false;
  for (const char* cle : {"description", "installation"}) {
    std::string l = ligneCle(lignes, cle);
    // The key code is looked up from the written line itself, so the writer's key must be one the
    // reader knows.
    ASSERT_TRUE(lu.LireParamValueFromLigneFichierDES(GetCodeParametre(l), l, suite)) << cle;
  }
  const t_pSurf4P& e = ecrite.record();
  for (const auto& [a, b] : {std::pair{lu.Ha, e.Ha}, {lu.Ba, e.Ba}, {lu.C1, e.C1}, {lu.C2, e.C2}, {lu.Ge, e.Ge}}) {
    EXPECT_NEAR(a.va, b.va, 1e-6f);
    EXPECT_NEAR(a.po, b.po, 1e-6f);
    EXPECT_NEAR(a.angle, b.angle, 1e-6f);
  }
  EXPECT_NEAR(lu.PoGeHa, e.PoGeHa, 1e-6f);
  EXPECT_NEAR(lu.PoGeBa, e.PoGeBa, 1e-6f);
  EXPECT_EQ(lu.nb_cout, 5);
  EXPECT_EQ(lu.nb_point, 21);
  EXPECT_EQ(lu.NomB2Interne, "Ring b");
  // Written again, the same lines.
  t_Surf4P relue(std::make_unique<t_pSurf4P>(lu));
  const auto lignes2 = lignesBloc(relue);
  // Comparing text after a second write shows that converting percentages and degrees does not
  // make values creep from one save to the next.
  EXPECT_EQ(ligneCle(lignes2, "description"), ligneCle(lignes, "description"));
  EXPECT_EQ(ligneCle(lignes2, "installation"), ligneCle(lignes, "installation"));
}

TEST(kv_toileobj, Surf4PCellsAndStripsFromBaseToTop) {
  struct Cas {
    int nb_cout, nb_point, noeuds;
  };
  for (const Cas k : {Cas{3, 7, 7}, Cas{0, 5, 5}, Cas{8, 11, 11}, Cas{2, 1000, 501}}) {
    Scene s({});
    // The counts go straight into the record here and so bypass the limit applied to text: 1000
    // points are cut to 501 nodes when meshing, while the record keeps 1000.
    auto r = surface(k.nb_cout, k.nb_point);
    r->Ha.va = r->Ba.va = r->C1.va = r->C2.va = 0.08f;
    r->Ge.va = 0.1f;
    t_Surf4P& e = poserSurface(s, kCarre, std::move(r));
    ASSERT_EQ(e.get_Mailles().Count(), 4 + k.nb_cout + 1) << k.nb_cout;
    for (int i = 0; i < e.get_Mailles().Count(); ++i)
      EXPECT_EQ(e.get_Mailles().GET_liste(i).Count(), k.noeuds) << i;
    // nb_cout rows part the panel into nb_cout + 1 strips of n - 1 quads. Three rows with 7 nodes
    // give 4 * 2 * 6 = 48 triangles.
    EXPECT_EQ(e.get_facettes().Count(), (k.nb_cout + 1) * 2 * (k.noeuds - 1));
    EXPECT_EQ(e.record().nb_point, k.nb_point);
    // Generatrix, first side, second side, base, rows upwards, top.
    const auto cote1 = noeudsMaille(e, 1), base = noeudsMaille(e, 3);
    const auto haut = noeudsMaille(e, e.get_Mailles().Count() - 1);
    EXPECT_EQ(cote1.front(), kCarre.H1);
    EXPECT_EQ(cote1.back(), kCarre.B1);
    EXPECT_EQ(base.front(), kCarre.B1);
    EXPECT_EQ(base.back(), kCarre.B2);
    EXPECT_EQ(haut.front(), kCarre.H1);
    EXPECT_EQ(haut.back(), kCarre.H2);
    // Starts below the base at height 0, so the first row passes too. Strictly growing heights
    // also rule out a repeated row.
    float y = -1;
    for (int i = 4; i < e.get_Mailles().Count(); ++i) {
      const float yi = noeudsMaille(e, i).front().y;
      EXPECT_GT(yi, y) << i;
      y = yi;
    }
  }
}

TEST(kv_toileobj, Surf4PRowCountFromTextIsBounded) {
  Scene s({});
  t_Surf4P& e = poserSurface(s, kCarre, surface(2000000000, 2));
  // Rows stop at 1000, which with 2 nodes per curve gives 2 * 1005 = 2010 nodes; the record itself
  // is left as given.
  EXPECT_EQ(e.get_Mailles().Count(), 4 + 1000 + 1);
  EXPECT_EQ(e.get_Noeuds().Count(), 2 * (4 + 1000 + 1));
  EXPECT_EQ(e.record().nb_cout, 2000000000);
}

TEST(kv_toileobj, Surf4PZeroDepthsStayInTheCornersPlane) {
  // A skewed quadrilateral in the plane z = 0.5 x - 0.25 y + 2.
  const auto plan = [](float x, float y) { return t_vect3{x, y, 0.5f * x - 0.25f * y + 2}; };
  const Coins c{plan(1, 9), plan(12, 11), plan(-2, 0), plan(9, -1)};
  Scene s({});
  auto r = surface(4, 9);
  // With zero depth an angle has nothing to turn, so these nonzero angles must not push a node out
  // of the plane.
  r->Ha.angle = 0.7f;
  r->C1.angle = -1.2f;
  r->Ge.angle = kPi / 2;
  r->PoGeHa = 0.3f;
  r->PoGeBa = 0.8f;
  t_Surf4P& e = poserSurface(s, c, std::move(r));
  ASSERT_EQ(e.get_Noeuds().Count(), 9 * 9);
  for (int i = 0; i < e.get_Noeuds().Count(); ++i) {
    const t_vect3 p = e.get_Noeuds()[i];
    EXPECT_NEAR(p.z, 0.5f * p.x - 0.25f * p.y + 2, 1e-4f) << i;
  }
}

TEST(kv_toileobj, Surf4PRowsAreDeepestOnTheGeneratrix) {
  // Uneven corners, depths and angles; with 501 nodes and 4 rows the row at
  // f = i / 5 meets generatrix node 100 i.
  const Coins c{{0, 10, 1}, {11, 9, -1}, {1, 0, 0}, {10, -1, 2}};
  Scene s({});
  auto r = surface(4, 501);
  r->Ha = {0.06f, 0.4f, 0.2f};
  r->Ba = {0.1f, 0.6f, -0.3f};
  r->C1 = {0.05f, 0.5f, 0};
  r->C2 = {-0.04f, 0.3f, 0.4f};
  r->Ge = {0.15f, 0.45f, 0.1f};
  r->PoGeHa = 0.4f;
  r->PoGeBa = 0.6f;
  t_Surf4P& e = poserSurface(s, c, std::move(r));
  const auto generatrice = noeudsMaille(e, 0);
  // 501 nodes make 500 steps, so one fifth of the generatrix is 100 nodes.
  for (int i = 1; i <= 4; ++i) {
    // Here i counts down from the top while the row cells run upwards from cell 4, so i = 1 is
    // cell 7 and i = 4 is cell 4.
    const auto rang = noeudsMaille(e, 4 + (4 - i));
    const t_vect3 G = generatrice[static_cast<std::size_t>(100 * i)];
    const t_vect3 corde = unitaire(difference3d(rang.front(), rang.back()));
    // The cross product with the unit chord gives the distance from the line joining the row's two
    // ends.
    const auto ecart = [&](const t_vect3& p) {
      return normeVect3(produitVectoriel3d(corde, difference3d(rang.front(), p)));
    };
    float plusProfond = 0;
    for (const t_vect3& p : rang) plusProfond = std::max(plusProfond, ecart(p));
    EXPECT_LT(distanceAuContour(rang, G), 1e-3f) << i;
    EXPECT_NEAR(plusProfond, ecart(G), 1e-3f) << i;
    // A flat row would satisfy the equality above with 0 on both sides; this bound excludes that.
    EXPECT_GT(ecart(G), 0.3f) << i;
  }
}

TEST(kv_toileobj, Surf4PMissingAndUnresolvedCorners) {
  {
    Scene s({});
    auto r = surface(3, 7);
    // A corner with no name at all leaves the panel without nodes or cells, unlike a name that
    // finds nothing.
    r->NomB2.clear();
    t_Surf4P& e = poserSurface(s, kCarre, std::move(r));
    EXPECT_EQ(e.get_Noeuds().Count(), 0);
    EXPECT_EQ(e.get_Mailles().Count(), 0);
  }
  // Corners naming no element, or no anchor of theirs, lie at the origin.
  Scene s({});
  auto r = surface(3, 7);
  r->Ha.va = r->Ge.va = r->C1.va = 0.1f;
  r->NomH1 = "NOWHERE";
  r->NomH2Interne = r->NomB1Interne = r->NomB2Interne = "none";
  t_Surf4P& e = poserSurface(s, kCarre, std::move(r));
  // The mesh is still built in full, 4 + 3 + 1 = 8 cells. Its chords have no length, so the
  // nonzero depths must add nothing and produce no NaN.
  ASSERT_EQ(e.get_Mailles().Count(), 8);
  for (int i = 0; i < e.get_Noeuds().Count(); ++i) EXPECT_EQ(e.get_Noeuds()[i], (t_vect3{})) << i;
}

TEST(kv_toileobj, Surf4PReferencesAndRenames) {
  t_Surf4P e(surface(2, 5));
  e.SetNomRefElementDependant(1, "POST");
  // Valid slots are 0 to 3; indices on either side of that range are ignored.
  e.SetNomRefElementDependant(4, "none");
  e.SetNomRefElementDependant(-1, "none");
  std::vector<std::string> refs, internes;
  e.GetRefElementDependants(refs, false);
  e.GetRefInterneElementDependants(internes, false);
  EXPECT_EQ(refs, (std::vector<std::string>{"H1", "POST", "B1", "B2"}));
  EXPECT_EQ(internes, (std::vector<std::string>(4, "top")));
}

TEST(kv_toileobj, Surf4PInASceneReadsBackWithTheSameNodes) {
  Scene s({});
  auto r = surface(3, 9);
  r->Ha.va = 0.05f;
  r->Ge = {0.1f, 0.4f, 0.2f};
  t_Surf4P& ecrite = poserSurface(s, kCarre, std::move(r));
  std::vector<std::string> lignes = lignesBloc(ecrite);

  Scene relue({});
  for (const char* nom : {"H1", "H2", "B1", "B2"}) {
    // The first letter selects top or base and the digit the side, giving the read panel the same
    // four points as the written one.
    const t_vect3 p = nom[0] == 'H' ? (nom[1] == '1' ? kCarre.H1 : kCarre.H2) : (nom[1] == '1' ? kCarre.B1 : kCarre.B2);
    relue.poser(nom, p);
  }
  const t_resultatLecture res = CompilerDescriptionDES("", &lignes, {.scene = &relue.racine, .cheminDescription = {}});
  ASSERT_TRUE(res.ok) << res.description;
  auto* lue = dynamic_cast<t_Surf4P*>(relue.racine.trouve_element("PANEL"));
  ASSERT_NE(lue, nullptr);
  ASSERT_EQ(lue->get_Noeuds().Count(), ecrite.get_Noeuds().Count());
  // The tolerance allows for depths and angles that went through decimal text.
  for (int i = 0; i < lue->get_Noeuds().Count(); ++i)
    EXPECT_LT(distance3d(ecrite.get_Noeuds()[i], lue->get_Noeuds()[i]), 1e-4f) << i;
}

}  // namespace kv_toileobj_test
