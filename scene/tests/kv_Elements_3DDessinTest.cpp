/*
 * Draws small meshes and groups with OpenGL and checks the result in three ways: by reading back
 * pixels, by the names a selection returns, and by the primitives that feedback mode records. The
 * fixture supplies the canvas and puts back the global drawing settings after each test. Most
 * tests start from the one-triangle mesh made by triangle(), alone or inside groups. Others check
 * that drawing leaves the OpenGL state unchanged, work out texture coordinates without a canvas,
 * and take a very deep nest of frames through every step up to its release.
 */
#include "scene/elements/kv_Elements_3D.h"

#include "ElementsTestSupport.h"
#include "geometry/matrices/Transform44.h"
#include "geometry/vectors/VectorMath.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "geometry/tests/GLDessinTestSupport.h"

namespace kv_elements_3d_dessin_test {

using namespace gltest;

const t_mat44 kIdentite = matriceTranslation({});
constexpr Rgba kRouge{255, 0, 0, 255};

// A mesh of one triangle over the lower left of the canvas, red, built by
// hand (its kind builds nothing).
std::unique_ptr<t_3dFilaire> triangle(t_vect3 decalage = {}) {
  auto m = std::make_unique<t_3dFilaire>();
  m->Allouer_Noeud(somme3d(decalage, {4, 4, 0}));
  m->Allouer_Noeud(somme3d(decalage, {40, 4, 0}));
  m->Allouer_Noeud(somme3d(decalage, {4, 40, 0}));
  m->faireFacette(0, 1, 2, {}, false);
  return m;
}

// Restores the unit-level drawing settings a test changes.
struct ReglagesGardes {
  // Puts back the fixed values false and 1, not those found at the start. As a member of the
  // fixture it also runs when a failed ASSERT leaves a test early.
  ~ReglagesGardes() {
    DecalagePolygonesActif = false;
    ModeDessinGroupe = 1;
  }
};

struct DessinElementsTest : AvecToileGL {
  ReglagesGardes reglages;
};

TEST_F(DessinElementsTest, ColouredTriangleAndPolylines) {
  auto m = triangle();
  m->set_couleur(creerCoulRGB(0, 255, 0));
  m->set_position(matriceTranslation({2, 0, 0}));
  m->glDessiner3d_Facettes(kIdentite, true, false, 0);
  GLPixels px = gl.readPixels();
  EXPECT_EQ(pixel(px, {10, 10}), kVert);
  // The left edge has gone from 4 to 6, so a pixel at 5, covered without the placement, is now
  // black.
  EXPECT_EQ(pixel(px, {5, 10}), kNoir);  // x moved by 2 with the placement
  EXPECT_EQ(pixel(px, {50, 50}), kNoir);

  // Rows of polylines: one flagged off, one beyond the flags.
  auto p = std::make_unique<t_3dFilaire>();
  p->set_couleur(creerCoulRGB(255, 255, 255));
  // The half units put the lines through pixel centres, so that the one at 50.5 fills row 50.
  for (float y : {50.5f, 55.5f, 60.5f}) {
    p->Allouer_Noeud({2.5f, y, 0});
    p->Allouer_Noeud({60.5f, y, 0});
  }
  p->Allouer_maille({0, 1});
  p->Allouer_maille({2, 3});
  p->Allouer_maille({4, 5, 99});  // a node outside the list is skipped
  p->Mailles_a_dessiner().ajouter(true);
  // Two flags stand against three polylines. The second is off, and the third has no flag and is
  // drawn all the same.
  p->Mailles_a_dessiner().ajouter(false);
  gl.clear(0, 0, 0);
  p->glDessiner3d_Mailles(kIdentite, true);
  px = gl.readPixels();
  EXPECT_EQ(pixel(px, {30, 50}), kBlanc);
  EXPECT_EQ(pixel(px, {30, 55}), kNoir);
  EXPECT_EQ(pixel(px, {30, 60}), kBlanc);

  // Hidden, or without the part in its set: nothing.
  gl.clear(0, 0, 0);
  // Leaves the facets alone in the set, so the polylines seen above must not be drawn. The mesh m
  // is tested the other way, by hiding it.
  p->set_ensemble_a_dessiner({t_partieDessin::DFACETTE});
  p->glDessiner3d_Mailles(kIdentite, true);
  m->set_aDessiner(false);
  m->glDessiner3d_Facettes(kIdentite, true, false, 0);
  EXPECT_EQ(compterCouleur(gl.readPixels(), kNoir), kTaille * kTaille);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DessinElementsTest, GroupsPlaceTheirChildrenAndGlobalMeshesStay) {
  t_elt3d_complexe g;
  g.set_position(matriceTranslation({20, 20, 0}));
  g.ajouter_element(triangle());
  auto global = triangle({0, 0, 0});
  global->set_positionnementGlobal(true);
  global->set_couleur(creerCoulRGB(0, 0, 255));
  // The group would take this triangle to (24, 24). Ignoring that but applying the offset puts its
  // corner at (1, 1), which is why pixel (2, 2) is blue; without the offset the corner would be at
  // (4, 4).
  global->set_vecteur_eclatement({-3, -3, 0});  // the exploded offset still applies
  g.ajouter_element(std::move(global));
  g.glDessiner3d_Facettes(kIdentite, true, false, 0);
  const GLPixels px = gl.readPixels();
  EXPECT_EQ(pixel(px, {26, 26}), kRouge);
  EXPECT_EQ(pixel(px, {2, 2}), kBleu);
  EXPECT_EQ(pixel(px, {15, 2}), kBleu);
}

// Lit by the ambient light only, a facet shows its ambient material.
struct DessinEclaireTest : DessinElementsTest {
  // Runs after the base fixture is constructed, so the canvas is there for these calls. White
  // ambient light leaves the ambient colour of a material unchanged.
  DessinEclaireTest() {
    const GLfloat blanc[] = {1, 1, 1, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, blanc);
    glEnable(GL_LIGHTING);
  }
};

TEST_F(DessinEclaireTest, PerNodeColoursWinOverPerFacetOnes) {
  struct Cas {
    const char* quoi;
    bool parFacette, parNoeud;
    Rgba attendu;
  };
  // Each case adds a list over the blue element material, and the pixel tells which one was used.
  // Per-node red must win whether or not the per-facet lists are filled.
  const Cas cas[] = {
      {"element material", false, false, kBleu},
      {"per facet", true, false, kVert},
      {"per node over per facet", true, true, kRouge},
      {"per node", false, true, kRouge},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.quoi);
    auto m = triangle();
    m->set_CouleurAmbiante({0, 0, 1, 1});
    m->set_CouleurDiffuse({0, 0, 0, 1});  // the alpha of lit pixels
    if (c.parFacette) {
      // The four material lists get one entry each, for the mesh's single facet. The other three
      // are black so that only the ambient colour shows.
      m->ListeCoulAmbiantesFacettes().ajouter({0, 1, 0, 1});
      m->ListeCoulDiffusesFacettes().ajouter({0, 0, 0, 1});
      m->ListeCoulSpeculairesFacettes().ajouter({0, 0, 0, 1});
      m->ListeCoulEmissionsFacettes().ajouter({0, 0, 0, 1});
    }
    if (c.parNoeud) {
      for (int i = 0; i < 3; ++i) m->ListeCoulAmbiantesNoeuds().ajouter({1, 0, 0, 1});
    }
    gl.clear(0, 0, 0);
    m->glDessiner3d_Facettes(kIdentite, true, false, 0);
    EXPECT_EQ(pixel(gl.readPixels(), {10, 10}), c.attendu);
  }
}

TEST_F(DessinElementsTest, TextureOnlyWhenAskedAndNamed) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  const GLubyte bleu[] = {0, 0, 255, 255};
  // With a single blue texel, whatever coordinates the mesh works out give blue, so the test
  // depends on whether the texture is applied and not on where.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, bleu);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  struct Cas {
    const char* quoi;
    int id;
    bool demandee, parNoeud, dessinerCouleurs;
    Rgba attendu;
  };
  // Per-node colours put the texture aside, except when the element does not draw its colours: the
  // texture then shows again.
  const Cas cas[] = {
      {"asked and named", static_cast<int>(texture), true, false, true, kBleu},
      {"not asked", static_cast<int>(texture), false, false, true, kRouge},
      {"no texture name", -1, true, false, true, kRouge},
      {"per-node colours", static_cast<int>(texture), true, true, true, kRouge},
      {"per-node colours, colours off", static_cast<int>(texture), true, true, false, kBleu},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.quoi);
    auto m = triangle();
    t_projectionTexture p = m->projectionTexture();
    p.idTexture = c.id;
    m->set_projectionTexture(p);
    if (c.parNoeud) {
      for (int i = 0; i < 3; ++i) m->ListeCoulAmbiantesNoeuds().ajouter({1, 0, 0, 1});
    }
    // Red also shows how the texel is used: multiplied by this colour, blue would come out black,
    // not the blue expected in the last case.
    glColor3f(1, 0, 0);  // what an element with colours off leaves as it is
    m->set_dessinerCouleurs(c.dessinerCouleurs);
    gl.clear(0, 0, 0);
    m->glDessiner3d_Facettes(kIdentite, true, c.demandee, 4);
    EXPECT_EQ(pixel(gl.readPixels(), {10, 10}), c.attendu);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  }
  glDeleteTextures(1, &texture);
}

TEST_F(DessinElementsTest, PickThroughALockedGroupGivesTheGroup) {
  t_elt3d_complexe scene;
  scene.set_numero(1);
  auto g = std::make_unique<t_elt3d_complexe>();
  g->set_numero(7);
  auto a = triangle();
  a->set_numero(11);
  auto b = triangle({20, 20, 0});
  b->set_numero(12);
  g->ajouter_element(std::move(a));
  g->ajouter_element(std::move(b));
  // Kept because the scene takes over the pointer on the next line, while the test goes on locking
  // and unlocking the group.
  t_elt3d_complexe* groupe = g.get();
  scene.ajouter_element(std::move(g));

  // Strings together the names of the hits in drawing order. Two triangles drawn under the one
  // name 7 make a single hit, hence one entry for the locked group.
  auto noms = [&] {
    std::vector<unsigned int> r;
    for (const GLSelectionHit& h : gl.selectNames([&] { scene.glDessiner3d_Facettes(kIdentite, true, false, 0); })) {
      r.insert(r.end(), h.names.begin(), h.names.end());
    }
    return r;
  };
  groupe->set_locked(true);
  EXPECT_EQ(noms(), (std::vector<unsigned int>{7}));
  groupe->set_locked(false);
  EXPECT_EQ(noms(), (std::vector<unsigned int>{11, 12}));
  scene.set_locked(true);  // a locked group higher up keeps its own name for all
  // The group is unlocked and the scene locked, and the name read is 7, that of the scene's direct
  // child: neither the scene's own 1 nor the triangles' 11 and 12.
  EXPECT_EQ(noms(), (std::vector<unsigned int>{7}));
}

// The primitives that drawing sends, read back in feedback mode: each a
// list of window points (one unit one pixel here, z 0 at depth 0.5). A line
// segment that starts where the one before ended continues its strip (Mesa
// marks only the first segment of a drawing as a new one).
std::vector<std::vector<t_vect3>> primitives(const std::function<void()>& dessiner) {
  std::vector<GLfloat> tampon(4096);
  // The buffer has to be given before feedback mode is entered; OpenGL refuses the mode otherwise.
  glFeedbackBuffer(static_cast<GLsizei>(tampon.size()), GL_3D, tampon.data());
  glRenderMode(GL_FEEDBACK);
  dessiner();
  // Leaving feedback mode returns how many values were written, or a negative number if the 4096
  // did not suffice. The loop then does not run and the result is empty.
  const GLint n = glRenderMode(GL_RENDER);
  std::vector<std::vector<t_vect3>> r;
  // Reads one vertex of three values and moves i past it, so the calls must be made in the order
  // of the vertices.
  auto point = [&](GLint& i) {
    const t_vect3 p{tampon[i], tampon[i + 1], tampon[i + 2]};
    i += 3;
    return p;
  };
  bool enLigne = false;  // the last primitive read is a line
  for (GLint i = 0; i < n;) {
    const auto jeton = static_cast<GLenum>(tampon[i++]);
    // Any token other than a line ends the run, so a line that follows a polygon starts a new
    // primitive even if it begins at the polygon's last point.
    enLigne = enLigne && (jeton == GL_LINE_RESET_TOKEN || jeton == GL_LINE_TOKEN);
    if (jeton == GL_POLYGON_TOKEN) {
      // A polygon token is followed by its vertex count, then by that many vertices.
      const int k = static_cast<int>(tampon[i++]);
      r.emplace_back();
      for (int j = 0; j < k; ++j) r.back().push_back(point(i));
    } else if (jeton == GL_LINE_RESET_TOKEN || jeton == GL_LINE_TOKEN) {
      const t_vect3 a = point(i);
      const t_vect3 b = point(i);
      const bool suite = !r.empty() && r.back().size() >= 2 && enLigne && egaliteTolerante3d(r.back().back(), a, 1e-4f);
      if (suite) r.back().push_back(b);
      else r.push_back({a, b});
      enLigne = true;
      continue;
    } else if (jeton == GL_POINT_TOKEN) {
      r.push_back({point(i)});
    } else {
      ADD_FAILURE() << "feedback token " << jeton;
      // The length of an unknown record is not known, so the reading cannot go on after it.
      break;
    }
  }
  return r;
}

// Turns a scene point into the window point feedback gives: x and y are kept, z = 0 becomes depth
// 0.5, z = -1 becomes 1 and z = 1 becomes 0.
t_vect3 fenetre(const t_vect3& p) { return {p.x, p.y, (1 - p.z) / 2}; }

using Primitives = std::vector<std::vector<t_vect3>>;

::testing::AssertionResult memesPrimitives(const Primitives& obtenues, const Primitives& attendues) {
  bool egales = obtenues.size() == attendues.size();
  for (std::size_t i = 0; egales && i < obtenues.size(); ++i) {
    egales = obtenues[i].size() == attendues[i].size();
    for (std::size_t j = 0; egales && j < obtenues[i].size(); ++j) {
      egales = egaliteTolerante3d(obtenues[i][j], attendues[i][j], 1e-3f);
    }
  }
  if (egales) return ::testing::AssertionSuccess();
  auto texte = [](const Primitives& p) {
    std::string t;
    for (const auto& prim : p) {
      t += "{";
      for (const t_vect3& v : prim) t += "(" + std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z) + ")";
      t += "} ";
    }
    return t;
  };
  return ::testing::AssertionFailure() << texte(obtenues) << "instead of " << texte(attendues);
}

TEST_F(DessinElementsTest, FacetEdgesOpenOrClosed) {
  auto m = triangle();
  const t_vect3 P0{4, 4, 0}, P1{40, 4, 0}, P2{4, 40, 0};
  // The strip starts from the last node, so the closed outline runs P2, P0, P1, P2. Without
  // completion the final return to P2 is left out, and with it the edge from P1.
  EXPECT_TRUE(memesPrimitives(primitives([&] { m->glDessiner3d_FacettesFilaire(kIdentite, true); }),
                              {{fenetre(P2), fenetre(P0), fenetre(P1), fenetre(P2)}}));
  m->set_DessinerFacettesCompletement(false);
  EXPECT_TRUE(memesPrimitives(primitives([&] { m->glDessiner3d_FacettesFilaire(kIdentite, true); }),
                              {{fenetre(P2), fenetre(P0), fenetre(P1)}}));

  // Rows that cannot hold a triangle are skipped.
  m->Allouer_facette({0, 0, 0, 1});
  // Rows hold normal and node in turn. The row above names only two nodes, and this one a node 3
  // where the mesh has nodes 0 to 2.
  m->Allouer_facette({0, 0, 0, 1, 0, 3});
  EXPECT_EQ(primitives([&] { m->glDessiner3d_FacettesFilaire(kIdentite, true); }).size(), 1u);
  // Normals: a strip through each row's nodes, then from the centre of each
  // triangle along its normal (0, 0, -1).
  const t_vect3 centre{16, 16, 0};
  // The two incomplete rows still give a strip through the nodes they do have, P0 and P1, but no
  // normal line. The centre is the mean of the corners: (4 + 40 + 4) / 3 = 16.
  EXPECT_TRUE(memesPrimitives(primitives([&] { m->glDessiner3d_Normales(kIdentite, true); }),
                              {{fenetre(P0), fenetre(P1), fenetre(P2)},
                               {fenetre(P0), fenetre(P1)},
                               {fenetre(P0), fenetre(P1)},
                               {fenetre(centre), fenetre({16, 16, -1})}}));
}

TEST_F(DessinElementsTest, ShadowVolumeFacesAwayFromTheLight) {
  auto m = triangle();
  m->Allouer_facette({0, 0, 0, 1, 0, 9});  // a missing node: no volume
  m->Allouer_facette({0, 0, 0, 1});        // no triangle
  const t_vect3 P[3] = {{4, 4, 0}, {40, 4, 0}, {4, 40, 0}};
  const t_vect3 dec{1, 0, 0};
  struct Cas {
    const char* quoi;
    t_vect3 direction;
    std::array<int, 3> ordre;
  };
  // The facet's normal (P1 - P0) x (P2 - P0) points to +z.
  const Cas cas[] = {
      {"towards the normal", {5, 0, 0.5f}, {0, 1, 2}},
      {"away from the normal: swapped", {5, 0, -0.5f}, {0, 2, 1}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.quoi);
    const auto prims = primitives([&] { m->glDessiner3d_Shadow(kIdentite, c.direction, dec); });
    // Only the sound facet counts: its near and far caps, then two triangles for each of its three
    // edges. The two rows added above must contribute nothing.
    ASSERT_EQ(prims.size(), 2u + 6u);  // two caps, six side triangles
    std::vector<t_vect3> pres, loin;
    for (int k : c.ordre) {
      // The near cap is the facet moved by dec, the far one the facet moved by the direction
      // itself, not by the sum of the two.
      pres.push_back(fenetre(somme3d(P[k], dec)));
      loin.push_back(fenetre(somme3d(P[k], c.direction)));
    }
    EXPECT_TRUE(memesPrimitives({prims[0], prims[1]}, {pres, loin}));
  }
}

TEST_F(DessinElementsTest, GroupDrawnAsOneBlock) {
  t_elt3d_complexe g;
  g.ajouter_element(triangle());
  g.set_DessinGroupe(true);
  auto tout = [&] {
    gl.clear(0, 0, 0);
    g.glDessiner3d_Tout(kIdentite, t_ensemble_a_dessiner::tout(), true, false, true, true, true, true, false, 0);
    return gl.readPixels();
  };
  // In mode 2 a group drawn as one block shows nothing here, its triangle not being marked as
  // secondary. Mode 1 shows it, and so does the group once its block flag is off.
  ModeDessinGroupe = 2;
  EXPECT_EQ(compterCouleur(tout(), kNoir), kTaille * kTaille);
  ModeDessinGroupe = 1;
  EXPECT_EQ(pixel(tout(), {10, 10}), kRouge);
  g.set_DessinGroupe(false);
  EXPECT_EQ(pixel(tout(), {10, 10}), kRouge);
  // The set passed down is the group's own cut by the caller's.
  g.set_ensemble_a_dessiner({t_partieDessin::DMAILLAGE});
  EXPECT_EQ(compterCouleur(tout(), kNoir), kTaille * kTaille);
}

// The OpenGL state a drawing call must leave as it found it.
struct EtatGL {
  GLint pile = 0;
  GLfloat point = 0, ligne = 0;
  std::array<GLboolean, 4> actifs{};
  GLboolean profondeur = 0;
  std::array<GLboolean, 4> couleurs{};

  static EtatGL lire() {
    EtatGL e;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &e.pile);
    glGetFloatv(GL_POINT_SIZE, &e.point);
    glGetFloatv(GL_LINE_WIDTH, &e.ligne);
    int i = 0;
    // The loop fills actifs in this order. Adding a capability means widening the array as well,
    // or the index runs past its end.
    for (GLenum cap : {GL_TEXTURE_2D, GL_POLYGON_OFFSET_FILL, GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_POINT}) {
      e.actifs[i++] = glIsEnabled(cap);
    }
    glGetBooleanv(GL_DEPTH_WRITEMASK, &e.profondeur);
    glGetBooleanv(GL_COLOR_WRITEMASK, e.couleurs.data());
    return e;
  }
  // Compares member by member, so a field added to the struct joins the check as soon as lire()
  // fills it.
  friend bool operator==(const EtatGL&, const EtatGL&) = default;
};

TEST_F(DessinElementsTest, EveryCallLeavesTheStateAsItFoundIt) {
  // Together with the sizes and the offset set on the mesh below, this makes the calls really
  // change state. Sizes of 5 and 3 differ from the 2.5 and 1.5 set before drawing, so one left
  // behind would show.
  DecalagePolygonesActif = true;
  t_elt3d_complexe scene;
  auto g = std::make_unique<t_elt3d_complexe>();
  g->set_DessinGroupe(true);
  auto m = triangle();
  m->set_PointSize(5);
  m->set_LineWidth(3);
  m->set_ZOffset(2);
  m->Allouer_PointInt({10, 10, 0});
  m->Allouer_maille({0, 1, 2});
  t_projectionTexture p = m->projectionTexture();
  p.idTexture = 0;
  m->set_projectionTexture(p);
  t_3dFilaire* maille = m.get();
  g->ajouter_element(std::move(m));
  auto secondaire = triangle({10, 10, 0});
  secondaire->set_DessinGroupeIsElemSecondaire(true);
  g->ajouter_element(std::move(secondaire));
  scene.ajouter_element(std::move(g));

  struct Appel {
    const char* quoi;
    std::function<void(t_element3D&)> dessiner;
  };
  const t_vect3 d{1, 1, -0.5f};
  const Appel appels[] = {
      {"polylines", [](t_element3D& e) { e.glDessiner3d_Mailles(kIdentite, true); }},
      {"facets", [](t_element3D& e) { e.glDessiner3d_Facettes(kIdentite, true, true, 4); }},
      {"edges", [](t_element3D& e) { e.glDessiner3d_FacettesFilaire(kIdentite, true); }},
      {"points", [](t_element3D& e) { e.glDessiner3d_Points(kIdentite, true); }},
      {"normals", [](t_element3D& e) { e.glDessiner3d_Normales(kIdentite, true); }},
      {"shadow", [&](t_element3D& e) { e.glDessiner3d_Shadow(kIdentite, d, d); }},
      {"everything", [](t_element3D& e) {
         e.glDessiner3d_Tout(kIdentite, t_ensemble_a_dessiner::tout(), true, true, true, true, true, true, true, 2);
       }},
  };
  // The second round starts from unusual settings. A call that put back the usual defaults instead
  // of what it found could pass the first round but would fail this one.
  for (int depart = 0; depart < 2; ++depart) {
    glPointSize(2.5f);
    glLineWidth(1.5f);
    if (depart == 1) {
      glEnable(GL_TEXTURE_2D);
      glEnable(GL_POLYGON_OFFSET_LINE);
      glDepthMask(GL_FALSE);
      glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
    }
    for (const Appel& a : appels) {
      for (t_element3D* e : {static_cast<t_element3D*>(&scene), static_cast<t_element3D*>(maille)}) {
        SCOPED_TRACE(testing::Message() << a.quoi << (e == maille ? " of a mesh" : " of a group") << ", start "
                                        << depart);
        // Read just before each call, so a failure points at the call and the element named in the
        // trace.
        const EtatGL avant = EtatGL::lire();
        a.dessiner(*e);
        EXPECT_TRUE(EtatGL::lire() == avant);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
      }
    }
  }
}

TEST(CoordonneesTexture, ProjectionModes) {
  t_projectionTexture plan;
  plan.projection3DCenter = {1, 2, 0};
  plan.projection3DVector = {0, 0, 1};
  plan.projection3DRefU = {1, 0, 0};
  plan.projection3DRefV = {0, 1, 0};
  plan.offsetTexture = {0.25f, 0.5f};

  t_projectionTexture projectif = plan;
  // Mode 3 also uses a source size, three destination points and the bitmap size. They are set
  // here once, and the other modes run without them.
  projectif.textureRef = 3;
  projectif.ProjectiveDef_SrcSize = {10, 10};
  projectif.ProjectiveDef_DstPt1 = {100, 0};
  projectif.ProjectiveDef_DstPt2 = {0, 50};
  projectif.ProjectiveDef_DstPt3 = {100, 50};
  projectif.sizeBitmap = {100, 50};
  projectif.ratioTexture = 2;

  struct Cas {
    const char* quoi;
    t_projectionTexture R;
    t_vect3 noeud;
    t_vect2 attendu;
  };
  // Takes the projection by value, so each case changes its own copy and plan stays as set above.
  auto avec = [](t_projectionTexture R, int ref, float echelle, float rotation, float ratio) {
    R.textureRef = ref;
    R.textureScale = echelle;
    R.textureRotation = rotation;
    R.ratioTexture = ratio;
    return R;
  };
  // Clears only the horizontal offset of 0.25. The first coordinate then drops from 0.75 to 0.5
  // and the second stays at 0.7.
  t_projectionTexture projectifSansDecalage = projectif;
  projectifSansDecalage.offsetTexture = {0, 0.5f};
  const float quart = std::numbers::pi_v<float> / 2;
  // Nodes are measured from the centre (1, 2, 0), so (3, 2, 0) is (2, 0) in the plane. Mode 5
  // returns that unchanged, and mode 2 adds the offset (0.25, 0.5) to give (2.25, 0.5). In mode 0
  // the centre itself falls on (0.5, 0.5).
  const Cas cas[] = {
      {"0: on the centre", avec(plan, 0, 1, 0, 1), {1, 2, 5}, {0.5f, 0.5f}},
      {"0: scaled, turned, ratio above 1", avec(plan, 0, 2, quart, 2), {3, 2, 0}, {0.5f, 1.5f}},
      {"0: after the texture position", [&] {
         t_projectionTexture R = avec(plan, 0, 1, 0, 1);
         // Taking this position from the node's (2, 0) leaves nothing, so the result is the same
         // as on the centre.
         R.texturePos = {2, 0};
         return R;
       }(), {3, 2, 0}, {0.5f, 0.5f}},
      {"1: ratio below 1", avec(plan, 1, 1, 0, 0.5f), {3, 4, 0}, {2.75f, 1.5f}},
      {"2", avec(plan, 2, 1, 0, 1), {3, 2, 0}, {2.25f, 0.5f}},
      {"3: horizontal offset", projectif, {5, 2, 7}, {0.75f, 0.7f}},
      {"3: no horizontal offset", projectifSansDecalage, {5, 2, 7}, {0.5f, 0.7f}},
      {"other modes add nothing", avec(plan, 5, 1, 0, 1), {3, 2, 0}, {2, 0}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.quoi);
    t_3dFilaire m;
    m.set_projectionTexture(c.R);
    const t_vect2 st = m.CoordonneesTexture(c.noeud);
    EXPECT_NEAR(st.x, c.attendu.x, 1e-5f);
    EXPECT_NEAR(st.y, c.attendu.y, 1e-5f);
  }
}

TEST_F(DessinElementsTest, AHundredThousandNestedFramesAreColouredWrittenCopiedDrawnAndFreed) {
  // Far deeper than the call stack holds under the sanitizers (a crash at ten
  // thousand levels once): every walk keeps a stack of its own.
  constexpr int kNiveaux = 100'000;
  std::unique_ptr<t_repere_cplx> racine = std::make_unique<t_repere_cplx>();
  racine->ajouter_element(triangle());
  // Builds from the inside out: each turn wraps the nest so far in a new parent. The first frame
  // already exists, so the count starts at 1.
  for (int i = 1; i < kNiveaux; ++i) {
    auto parent = std::make_unique<t_repere_cplx>();
    parent->ajouter_element(std::move(racine));
    racine = std::move(parent);
  }
  // Set on the outermost frame only. The green pixel at the end shows that the colour went down to
  // the mesh and was kept by the copy.
  racine->set_couleur(creerCoulRGB(0, 255, 0));

  std::vector<std::string> lignes;
  racine->Ecrire_DansStringList(lignes, "");
  // Each frame "{", visibility, translation, rotation, ..., "}"; the mesh its
  // visibility between the innermost frame's lines and its "}".
  ASSERT_EQ(lignes.size(), static_cast<std::size_t>(5 * kNiveaux + 1));
  // A frame opens with four lines, "{" included, so the second begins at index 4 and the mesh's
  // line follows at 4 * 100000. One "}" per frame then brings the total to 500001.
  EXPECT_EQ(lignes[4], "{");
  EXPECT_EQ(lignes[4 * kNiveaux], "visible=1");
  EXPECT_EQ(lignes[4 * kNiveaux + 1], "}");
  EXPECT_EQ(lignes.back(), "}");

  const std::unique_ptr<t_element3D> copie = racine->get_copy();
  std::vector<std::string> lignesCopie;
  copie->Ecrire_DansStringList(lignesCopie, "");
  EXPECT_EQ(lignesCopie, lignes);

  // Draws the copy rather than the original, so the pixel checks the copied nest and not only its
  // text.
  copie->glDessiner3d_Tout(kIdentite, t_ensemble_a_dessiner::tout(), false, false, true, true, true, true, false, 0);
  EXPECT_EQ(pixel(gl.readPixels(), {10, 10}), kVert);
  // Releases the original inside the test, with the copy following at the end of the scope. A
  // destructor calling itself once per level would run out of stack at this depth.
  racine.reset();
}

}  // namespace kv_elements_3d_dessin_test
