/*
 * Checks a rigid wing read from a text block: its keys, the stations and facets built from its
 * sections, its anchors, its scaling and the picture mapped on it. Most tests assemble a block
 * from carres or plaque, read it with lireWing into a Scene that owns the wing, then ask for
 * anchors or nodes. That request builds the geometry, so it comes before any look at projected
 * sections, facets or picture bytes. Expected values follow from plain shapes such as a prism or a
 * flat plate.
 */
#include "rig/bodies/Unit_RigidWing.h"
#include "rig/reader/kv_compilDES.h"
#include "platform/drawing/PictureFile.h"
#include "platform/tests/TestSupport.h"
#include "TextureDessinTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <filesystem>
#include <sstream>

namespace rigidwing_test {

// Owns the wing that lireWing returns, so it has to outlive that pointer. The reader's result is
// kept beside it.
struct Scene {
  t_elt3d_complexe scene;
  t_resultatLecture resultat;
};

// Splits the text into lines and reads them into the scene. Returns null when nothing was read or
// when the first element is not a wing, which is why callers assert on the pointer before using
// it.
t_Wing* lireWing(Scene& s, const std::string& texte) {
  std::vector<std::string> l;
  std::istringstream in(texte);
  for (std::string x; std::getline(in, x);) l.push_back(x);
  t_cibleLectureDES c;
  c.scene = &s.scene;
  s.resultat = CompilerDescriptionDES("", &l, c);
  if (s.scene.elements().Count() < 1) return nullptr;
  return dynamic_cast<t_Wing*>(s.scene.elements().lire_element(0));
}

// A 4-point square section of part 0 at every level given.
std::string carres(int niveaux) {
  // Each group holds the point count 4, the corners (1, -0.5), (1, 0.5), (0, 0.5), (0, -0.5), then
  // one connection "lead" at (1, 0). Of the three numbers after it, the second is the level u and
  // the third the part.
  std::string l = "sectionscustom=";
  for (int u = 0; u < niveaux; ++u)
    l += "(4,1,-0.5,1,0.5,0,0.5,0,-0.5,1,lead,1,0,0," + std::to_string(u) + ",0,-1,,0,0,-1,,0,0)";
  return l;
}

int nombreStations(t_Wing& w) {
  int n = 0;
  // Only polygons with the full number of contour points count as stations; shorter or empty
  // entries are passed over.
  for (const t_polygone_2d& p : w.polySectionsProjetees())
    if (p.Count() == kWingSectionPoints) ++n;
  return n;
}

void expectNear3(t_vect3 a, t_vect3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// A flat wing 2 wide and 2 high: one part, a thin plate at levels 0 and 2,
// the picture named in its description; "chemin=" only when p_chemin is
// given.
std::string plaque(const std::string& p_chemin, const std::string& p_cadre, const std::string& p_image) {
  std::string l = "[WING\n";
  // An empty p_chemin leaves the key out, while a single space writes the key with a blank value.
  // The two cases behave differently when the picture folder is looked up.
  if (!p_chemin.empty()) l += "chemin=" + p_chemin + "\n";
  l += "sections=(0)(2)\nsectionscustom=";
  // The corners are at x = 0 and x = 2, with a thickness of 0.1, so seen from the front the plate
  // fills a 2 by 2 square.
  for (int u = 0; u < 2; ++u) l += "(4,2,-0.05,2,0.05,0,0.05,0,-0.05,0,0," + std::to_string(u) + ",0,-1,,0,0,-1,,0,0)";
  return l + "\ndescription=(0,0,0,0,0,0,0,0,,,,,1,4," + p_cadre + "," + p_image + ")\n]\n";
}

// "/a/b" as a Windows machine writes it into "chemin=": "\a\b\".
std::string barresInverses(std::string p_chemin) {
  std::replace(p_chemin.begin(), p_chemin.end(), '/', '\\');
  return p_chemin + "\\";
}

}  // namespace rigidwing_test

using namespace rigidwing_test;

TEST(RigidWing, ReadsItsKeys) {
  Scene s;
  t_Wing* w = lireWing(s,
                       "[WING\nnom=w\ncintre=(5,50)\nsections=(9)\nsections=(0)(4)/\n(10)\n"
                       "ancragesinduits=(top,0,0,10)\ntailleancragesinduits=0.2\n"
                       "description=(1,1,2,3,0,0,0,0,lo,up,mast,anc_1,0,3,0,0,1,1,2,2,pic.bmp)\n]\n");
  ASSERT_NE(w, nullptr);
  const t_pWing& r = w->record();
  // The two bend values are written as percentages: 5 reads as 0.05 and 50 as 0.5.
  EXPECT_FLOAT_EQ(r.f_vaCintre, 0.05f);
  EXPECT_FLOAT_EQ(r.f_poCintre, 0.5f);
  ASSERT_EQ(r.f_sections.f_LevelHeights.Count(), 3);  // the second key line replaced (9)
  // The height 10 stands on the line after the "/", so it is present only if the continuation was
  // joined.
  EXPECT_FLOAT_EQ(r.f_sections.f_LevelHeights[2], 10);
  EXPECT_EQ(r.listeNoms, (std::vector<std::string>{"TOP"}));
  EXPECT_FLOAT_EQ(r.diago, 0.2f);
  EXPECT_TRUE(r.f_SpecificLowerConnection);
  EXPECT_EQ(r.f_LowerConnection, (t_vect3{1, 2, 3}));
  // References and anchor names are upper-cased, while the picture's name below keeps its case.
  EXPECT_EQ(r.f_RefPt1, "MAST");
  EXPECT_EQ(r.f_RefInternePt1, "ANC_1");
  EXPECT_FALSE(r.SmoothSections);
  // Three frame points: the default frame.
  ASSERT_EQ(r.CadreMappedOnPicture.Count(), 4);
  // The block announces three frame points where a frame needs four corners, so those given are
  // dropped in favour of a 640 by 480 frame.
  EXPECT_EQ(r.CadreMappedOnPicture[3], (t_vect2{640, 480}));
  EXPECT_EQ(r.PictureFilename, "pic.bmp");
  EXPECT_EQ(w->genre(), "WING");
  EXPECT_TRUE(w->HasTexture());
}

TEST(RigidWing, PictureNamesWithAFolderPartLoadNothing) {
  for (const char* nom : {"../secret.bmp", "sub/pic.bmp", "..", "/etc/pic.bmp"}) {
    t_pWing r;
    // The folder has to be in the record before the description is read, because the picture name
    // is joined to it at that moment.
    r.chemin = "/data";
    std::string l = std::string("(0,0,0,0,0,0,0,0,,,,,1,4,0,0,1,0,0,1,1,1,") + nom + ")";
    r.DES_InitFromLigneDescription(l);
    // Only a bare file name is accepted. For the others the name part is dropped and the folder
    // alone remains.
    EXPECT_EQ(r.PictureFilename, "/data") << nom;
  }
}

TEST(RigidWing, StationsStripsAndAnchorsPerLevels) {
  struct Case {
    // The level heights as text, the number of levels that get a section, and the number of
    // stations expected. Two levels give 30 stations; three give 15 for each of the two intervals
    // with the shared one counted once, so 29. A single level has no interval and gives none.
    std::string sections;
    int niveaux;
    int stations;
  };
  for (const Case& c : {Case{"(0)(10)", 2, 30}, Case{"(0)(4)(10)", 3, 29}, Case{"(2)(12)", 2, 30},
                        Case{"(0)", 1, 0}, Case{"", 0, 0}}) {
    Scene s;
    t_Wing* w = lireWing(s, "[WING\n" + (c.sections.empty() ? std::string() : "sections=" + c.sections + "\n") +
                                carres(c.niveaux) + "\nancragesinduits=(mid,0,0,5)\n]\n");
    ASSERT_NE(w, nullptr) << c.sections;
    // Asking for the anchors builds the geometry that the station and facet counts below depend
    // on.
    const t_liste_vect3& anc = w->get_AncragesInduits();
    EXPECT_EQ(nombreStations(*w), c.stations) << c.sections;
    // A strip of two triangles per contour segment between consecutive
    // stations, and a marker of twelve triangles at each of the 3 anchors.
    const int bandes = std::max(c.stations - 1, 0);
    // With 30 stations there are 29 strips. With one level or none there are no strips, and only
    // the 36 marker triangles remain.
    EXPECT_EQ(w->get_facettes().Count(), bandes * 2 * (kWingSectionPoints - 1) + 3 * 12) << c.sections;
    ASSERT_EQ(anc.Count(), 3);
    expectNear3(anc[0], {0, 0, 0});
    if (c.niveaux == 2) {
      // For levels 2 and 12 the far anchor is also at 10: it follows the span, 12 - 2, and not the
      // height of the top level.
      expectNear3(anc[1], {0, 10, 0});
      // The lower connection does keep the height of the first level, so it sits at 2 for the
      // levels 2 and 12.
      EXPECT_NEAR(w->PLowerCon().y, c.sections == "(2)(12)" ? 2 : 0, 1e-5f);
    }
  }
}

TEST(RigidWing, StraightWingOfIdenticalSectionsIsAPrism) {
  Scene s;
  t_Wing* w = lireWing(s, "[WING\nsections=(0)(4)(10)\n" + carres(3) + "\n]\n");
  ASSERT_NE(w, nullptr);
  (void)w->get_AncragesInduits();
  const auto& projetees = w->polySectionsProjetees();
  // Three levels give 29 stations; the loops below index that many.
  ASSERT_GE(projetees.size(), 29u);
  // Along a straight span a section's x runs along x and its y along -z.
  const t_polygone_2d section =
      ResampleWingContour(t_polygone_2d({{1, -0.5f}, {1, 0.5f}, {0, 0.5f}, {0, -0.5f}}), kWingSectionPoints);
  for (int j = 0; j < kWingSectionPoints; ++j) {
    // A section point (1, -0.5) therefore projects to (0.5, 1): the first projected coordinate is
    // the negated y and the second is x.
    EXPECT_NEAR(projetees[0][j].x, -section[j].y, 1e-5f);
    EXPECT_NEAR(projetees[0][j].y, section[j].x, 1e-5f);
  }
  // Every station projects onto the same contour in the plane y = 0.
  for (std::size_t k = 1; k < 29; ++k)
    for (int j = 0; j < kWingSectionPoints; ++j) {
      EXPECT_NEAR(projetees[k][j].x, projetees[0][j].x, 1e-4f);
      EXPECT_NEAR(projetees[k][j].y, projetees[0][j].y, 1e-4f);
    }
}

TEST(RigidWing, BendCurveIsAsLongAsTheTopLevelIsHigh) {
  Scene s;
  t_Wing* w = lireWing(s, "[WING\ncintre=(8,40)\nsections=(0)(7)\n" + carres(2) + "\n]\n");
  ASSERT_NE(w, nullptr);
  // The curve is measured as a polyline, whose length falls slightly short of a true arc, hence
  // the tolerance of 0.02 on 7.
  EXPECT_NEAR(w->cintre().GetPolygone2d().longueur_dev(), 7.0f, 0.02f);
}

TEST(RigidWing, WrittenBlockReadsBack) {
  Scene s;
  t_Wing* w = lireWing(s,
                       "[WING\nnom=w\ncintre=(5,50)\nsections=(0)(10)\n"
                       "sectionscustom=(3,0,0,1,0,0,1,1,hinge,1,0,0.1,0,0,-1,,0,0.2,-1,,0,0)"
                       "(2,0,0,1,1,0,0.05,0,1,0,HINGE,1,0,0,tip,0.5,0.25)\n"
                       "ancragesinduits=(top,0,1,10)\n"
                       "description=(0,0,0,0,1,4,5,6,lo,up,mast,anc_1,1,4,0,0,10,0,0,10,10,10,pic.bmp)\n]\n");
  ASSERT_NE(w, nullptr);
  // The first writing may differ from the text given, for example through upper-cased names, so
  // two successive writings are compared: a block once written must be stable.
  std::vector<std::string> l1;
  w->Ecrire_DansStringList(l1, "");
  std::string texte;
  for (const auto& x : l1) texte += x + "\n";
  Scene s2;
  t_Wing* w2 = lireWing(s2, texte);
  ASSERT_NE(w2, nullptr);
  std::vector<std::string> l2;
  w2->Ecrire_DansStringList(l2, "");
  EXPECT_EQ(l1, l2);
  // The second group, tied to the connection that the first group calls "hinge". Its mode, offset
  // and link must come through both writings.
  const t_WingSection& flap = w2->record().f_sections.GetSection(1);
  EXPECT_EQ(flap.f_ConnectedToConnexion, "HINGE");
  EXPECT_EQ(flap.f_OrientationMode, 1);
  EXPECT_EQ(flap.f_Offset, (t_vect2{0.5f, 0.25f}));
  // Four points were given, so they are kept and not replaced by the default frame.
  EXPECT_EQ(w2->record().CadreMappedOnPicture[3], (t_vect2{10, 10}));

  // Index 1 of the references changes nothing; index 0 renames the binding.
  w2->SetNomRefElementDependant(1, "X");
  // The wing has a single element reference, so only index 0 has a name to change.
  EXPECT_EQ(w2->record().f_RefPt1, "MAST");
  w2->SetNomRefElementDependant(0, "BOOM");
  EXPECT_EQ(w2->record().f_RefPt1, "BOOM");
}

TEST(RigidWing, MissingPictureLeavesTheStreamEmpty) {
  Scene s;
  t_Wing* w = lireWing(s, "[WING\nsections=(0)(1)\n" + carres(2) +
                              "\ndescription=(0,0,0,0,0,0,0,0,,,,,1,4,0,0,1,0,0,1,1,1,none.bmp)\n]\n");
  ASSERT_NE(w, nullptr);
  (void)w->get_AncragesInduits();
  // The description names a picture that is not there: reading and building still succeed, and
  // only the bytes stay empty.
  EXPECT_TRUE(w->TextureBytes().empty());
  EXPECT_EQ(w->projectionTexture().textureRef, 3);
}

TEST(RigidWing, CountsTheTextDoesNotHoldStopAtTheGroupsEnd) {
  Scene s;
  // 1000 points announced, two given; a part index far beyond the others.
  t_Wing* w = lireWing(s, "[WING\nsections=(0)(1)\nsectionscustom=(1000,1,0,0,1)"
                          "(4,1,0,0,1,1,1,0,1,0,0,0,2000000000)(4,1,0,0,1,1,1,0,1,9,a,1,1)"
                          "(4,1,0,0,1,1,1,0,1,0,0,1,2000000000)\n]\n");
  ASSERT_NE(w, nullptr);
  const t_WingSectionList& l = w->record().f_sections;
  // All four groups are kept, including the two that end before their announced counts are
  // reached.
  ASSERT_EQ(l.Count(), 4);
  // The two points actually given, (1, 0) and (0, 1); the other 998 are not invented.
  EXPECT_EQ(l.GetSection(0).f_PolySection.Count(), 2);
  // Part indices are stored as given. Building must therefore not size anything by the largest
  // index, here two thousand million.
  EXPECT_EQ(l.GetSection(1).f_idPart, 2000000000);
  EXPECT_EQ(l.GetSection(2).f_listeConnexions.Count(), 1);  // nine announced, one given
  // The group ended before its part index, which keeps the value -1.
  EXPECT_EQ(l.GetSection(2).f_idPart, -1);
  (void)w->get_AncragesInduits();
  EXPECT_EQ(nombreStations(*w), 30);  // one part with two levels; the other has no interval
}

TEST(RigidWing, PictureFromTheFolderIsKeptAsA32BitBmp) {
  const std::filesystem::path dossier = std::filesystem::temp_directory_path() / "rigidwing_test_picture";
  std::filesystem::create_directories(dossier);
  // One pixel differs from the rest, so a flipped or mirrored image would not pass the final
  // comparison.
  TBitmap32 image(2, 2, Color32(10, 200, 30));
  image.setPixel(1, 1, Color32(250, 0, 0));
  saveBmp(image, dossier / "pic.bmp");
  auto r = std::make_unique<t_pWing>();
  // Set before the description is read, since the picture name is joined to the folder there.
  r->chemin = dossier.string();
  std::string description = "(0,0,0,0,0,0,0,0,,,,,1,4,0,0,1,0,0,1,1,1,pic.bmp)";
  r->DES_InitFromLigneDescription(description);
  r->f_sections.f_LevelHeights.Ajouter(0);
  auto wing = std::make_unique<t_Wing>(std::move(r));
  t_Wing* w = wing.get();
  (void)w->get_AncragesInduits();
  const std::string& octets = w->TextureBytes();
  // A BMP file starts with a 14-byte file header and a 40-byte info header, so more than 54 bytes
  // means that pixels follow.
  ASSERT_GT(octets.size(), 54u);
  EXPECT_EQ(octets.substr(0, 2), "BM");
  // Byte 28 is the low byte of the header's bits-per-pixel field.
  EXPECT_EQ(static_cast<unsigned char>(octets[28]), 32u);
  const std::vector<std::uint8_t> bytes(octets.begin(), octets.end());
  const t_pictureResult relu = readBmp(bytes);
  ASSERT_TRUE(relu);
  // Reading the kept bytes back must give the same pixels, so the conversion to 32 bits loses no
  // colour.
  EXPECT_EQ(relu.bitmap, image);
  std::filesystem::remove_all(dossier);
}

// Provides the GL canvas the drawing needs and a temporary folder for the picture files.
struct RigidWingDrawing : gltest::AvecToileGL {
  testsupport::TempFolder dossier;
};

TEST_F(RigidWingDrawing, FourColourPictureShowsWhereTheFrameMapsIt) {
  using texturedessin::Format;
  const TBitmap32 image = texturedessin::imageQuatreCouleurs();
  // The picture in a lower-case folder; the block names it in capitals and
  // with "\" as a Windows machine writes it.
  const std::filesystem::path pics = dossier.path() / "pics";
  std::filesystem::create_directories(pics);
  texturedessin::ecrireImage(image, pics / "wing.bmp", Format::bmp);
  texturedessin::ecrireImage(image, pics / "wing.jpg", Format::jpeg);
  struct Case {
    const char* quoi;
    const char* fichier;
    const char* cadre;  // the four frame points, in picture pixels
    // The allowed colour difference: BMP stores colours exactly, so 0, while JPEG compression
    // shifts them slightly, so 8.
    int tolerance;
  };
  const Case cases[] = {
      {"BMP, corners on corners", "wing.bmp", "0,0,16,0,0,16,16,16", 0},
      {"JPEG, corners on corners", "wing.jpg", "0,0,16,0,0,16,16,16", 8},
      {"BMP, turned half a turn", "wing.bmp", "16,16,0,16,16,0,0,0", 0},
      {"BMP, the left half stretched over the whole", "WING.BMP", "0,0,8,0,0,16,8,16", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quoi);
    Scene s;
    // In the last case the frame covers x = 0 to 8 of a picture whose full frame is 16 wide. Each
    // picture pixel then covers 2 / 8 = 0.25 of the wing's width instead of 0.125.
    t_Wing* w = lireWing(s, plaque(barresInverses(pics.string()), c.cadre, c.fichier));
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->record().chemin.empty());
    EXPECT_GE(texturedessin::verifierCouleursProjetees(*this, *w, image, c.tolerance), 48);
    // The frame is the wing seen along -z: chord across, span up.
    const t_projectionTexture& R = w->projectionTexture();
    EXPECT_NEAR(R.ProjectiveDef_SrcRef.x, 0, 1e-4f);
    EXPECT_NEAR(R.ProjectiveDef_SrcRef.y, 0, 1e-4f);
    EXPECT_NEAR(R.ProjectiveDef_SrcSize.x, 2, 1e-4f);
    EXPECT_NEAR(R.ProjectiveDef_SrcSize.y, 2, 1e-4f);
  }
}

TEST(RigidWing, PictureFolderFromTheBlockOrTheDescriptionFile) {
  testsupport::TempFolder dossier;
  const std::filesystem::path pics = dossier.path() / "pics";
  std::filesystem::create_directories(pics);
  saveBmp(TBitmap32(2, 2, Color32(1, 2, 3)), pics / "wing.bmp");
  struct Case {
    const char* quoi;
    std::string chemin;  // the "chemin=" value; none when empty
    std::string fichierDes;
    bool trouvee;
  };
  // Only the folder part of this path matters; the description file itself is not created.
  const std::string des = (pics / "rig.des").string();
  const Case cases[] = {
      {"folder given in lower case", pics.string(), "", true},
      {"folder upper-cased with backslashes", barresInverses(pics.string()), "", true},
      {"empty value: the description file's folder", " ", des, true},
      {"no chemin line: no folder", "", des, false},
      {"another folder", (dossier.path() / "other").string(), "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quoi);
    // For the blank value, plaque writes the key with a space after it. The empty string writes no
    // key at all, and then the description file's folder is not used even though it is given.
    std::string texte = plaque(c.chemin, "0,0,2,0,0,2,2,2", "wing.bmp");
    std::vector<std::string> l;
    std::istringstream in(texte);
    for (std::string x; std::getline(in, x);) l.push_back(x);
    t_elt3d_complexe scene;
    t_cibleLectureDES cible;
    cible.scene = &scene;
    cible.cheminDescription = c.fichierDes;
    ASSERT_TRUE(CompilerDescriptionDES("", &l, cible));
    auto* w = dynamic_cast<t_Wing*>(scene.elements().lire_element(0));
    ASSERT_NE(w, nullptr);
    (void)w->get_Noeuds();
    // The bytes are filled only if the picture was found and loaded, so they show which folder was
    // searched.
    EXPECT_EQ(!w->TextureBytes().empty(), c.trouvee);
  }
}

TEST(RigidWing, ScaleMultipliesSizesAndPositionUnlessFixed) {
  const std::string texte =
      "[WING\nposition=(1,2,3)\nsections=(0)(10)\n" + carres(2) +
      "\nancragesinduits=(mid,0.5,0,5)\ntailleancragesinduits=0.2\n"
      "description=(1,1,2,3,1,4,5,6,,,,,1,4,0,0,16,0,0,16,16,16,)\n]\n";
  // The second argument of Scale is the element that stays in place. Its sizes still grow, but its
  // position does not move.
  for (const bool fixe : {false, true}) {
    SCOPED_TRACE(fixe ? "the wing is the fixed element" : "another element is fixed");
    Scene s;
    t_Wing* w = lireWing(s, texte);
    ASSERT_NE(w, nullptr);
    (void)w->get_AncragesInduits();
    w->Scale(2, fixe ? w : nullptr);
    const t_pWing& r = w->record();
    EXPECT_FLOAT_EQ(r.diago, 0.4f);
    // The anchor given as (0.5, 0, 5) is doubled in the record, whether or not the wing is the
    // fixed element.
    EXPECT_EQ(r.listePoints[0], (t_vect3{1, 0, 10}));
    EXPECT_EQ(r.posi, fixe ? (t_vect3{1, 2, 3}) : (t_vect3{2, 4, 6}));
    EXPECT_EQ(r.f_LowerConnection, (t_vect3{2, 4, 6}));
    EXPECT_EQ(r.f_UpperConnection, (t_vect3{8, 10, 12}));
    EXPECT_FLOAT_EQ(r.f_sections.f_LevelHeights[1], 20);
    // The second corner of carres, (1, 0.5), doubled; the connection at (1, 0) follows in the same
    // way.
    EXPECT_EQ(r.f_sections.GetSection(0).f_PolySection[1], (t_vect2{2, 1}));
    EXPECT_EQ(r.f_sections.GetSection(0).f_listeConnexions[0], (t_vect2{2, 0}));
    // The frame of the picture is in picture pixels: it stays.
    EXPECT_EQ(r.CadreMappedOnPicture[3], (t_vect2{16, 16}));
    // Rebuilt from the scaled record: the bend curve at once, the anchors
    // once the caller marks the geometry out of date.
    w->invalider();
    // The top level went from 10 to 20, and the bend curve is as long as the top level is high.
    EXPECT_NEAR(w->cintre().GetPolygone2d().longueur_dev(), 20, 1e-3f);
    const t_liste_vect3& anc = w->get_AncragesInduits();
    expectNear3(anc[1], {0, 20, 0});
    // The record's (1, 0, 10) becomes (1, 10, 0) on the wing: the third coordinate of an anchor is
    // its height along the span.
    expectNear3(anc[2], {1, 10, 0});
  }
}

TEST(RigidWing, SmoothSectionsOffInterpolatesLinearlyBetweenTwoLevels) {
  // Chords 1, 3 and 1 at heights 0, 4 and 10.
  std::string sections = "sectionscustom=";
  // The chord rises by 2 over the first interval and falls by 2 over the second. That change of
  // direction is what makes a smooth curve leave the straight line.
  const char* cordes[] = {"1", "3", "1"};
  for (int u = 0; u < 3; ++u)
    sections += std::string("(4,") + cordes[u] + ",-0.5," + cordes[u] + ",0.5,0,0.5,0,-0.5,0,0," + std::to_string(u) +
                ",0,-1,,0,0,-1,,0,0)";
  for (const bool lisse : {false, true}) {
    SCOPED_TRACE(lisse ? "smooth" : "linear");
    Scene s;
    t_Wing* w = lireWing(s, "[WING\nsections=(0)(4)(10)\n" + sections + "\ndescription=(0,0,0,0,0,0,0,0,,,,," +
                                (lisse ? "1" : "0") + ",0,)\n]\n");
    ASSERT_NE(w, nullptr);
    (void)w->get_Noeuds();
    const auto& projetees = w->polySectionsProjetees();
    ASSERT_GE(projetees.size(), 15u);
    // The first interval's 15 stations: the chord (x, the second coordinate
    // of the projection) against its straight-line value.
    float ecartMax = 0;
    for (std::size_t k = 0; k < 15; ++k) {
      // Each section starts at x = 0, so the largest second coordinate of its projection is its
      // chord.
      const float corde = projetees[k].cadre().MaxY;
      // The straight-line value goes from 1 at station 0 through 2 at station 7 to 3 at station
      // 14, which lies on the second level.
      ecartMax = std::max(ecartMax, std::fabs(corde - (1 + 2 * static_cast<float>(k) / 14)));
    }
    if (lisse) {
      // A lower bound, so the test also fails if the flag has no effect and both settings
      // interpolate linearly.
      EXPECT_GT(ecartMax, 0.05f);
    } else {
      EXPECT_LT(ecartMax, 1e-4f);
    }
  }
}
