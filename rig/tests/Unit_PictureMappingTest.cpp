/*
 * Checks the decal element from scene text to mesh, texture record, written text and drawn pixels.
 * The helpers turn a block into an element and its facets into plain triangles, so that areas and
 * centres can show which parts of the shapes were filled. Meshing runs the external TriCalc
 * program, so the fixtures set the program folder before each test and clear it afterwards.
 * Several tests call get_Noeuds and drop its result before they look at the texture record or
 * bytes: the call is made for its effect. The scene must outlive the element pointer.
 */
#include "rig/elements/Unit_PictureMapping.h"

#include "TextureDessinTestSupport.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/drawing/PictureFile.h"
#include "platform/system/Dialogs.h"
#include "platform/system/Shell.h"
#include "platform/tests/TestSupport.h"
#include "rig/reader/kv_compilDES.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Unit_PictureMappingTest {

namespace fs = std::filesystem;

// A closed square from (x, y) with side a (its first point repeated last),
// as a "sectionscustom" group.
std::string carre(float x, float y, float a) {
  // The leading 5 counts points, not numbers: the four corners and the first one again. For
  // example carre(2,2,6) lists (2,2), (8,2), (8,8), (2,8) and (2,2).
  auto n = [](float v) { return reelVersChaine(v); };
  return "(5," + n(x) + "," + n(y) + "," + n(x + a) + "," + n(y) + "," + n(x + a) + "," + n(y + a) + "," + n(x) +
         "," + n(y + a) + "," + n(x) + "," + n(y) + ")";
}

// getline drops the line ends, and a final one adds no empty line, so texts may end in "\n".
std::vector<std::string> lignes(const std::string& p_texte) {
  std::vector<std::string> l;
  std::istringstream in(p_texte);
  for (std::string x; std::getline(in, x);) l.push_back(x);
  return l;
}

// Reads the text as the file p_fichierDes would hold it; the first decal.
t_PictureMapping* lire(t_elt3d_complexe& p_scene, const std::string& p_texte, const std::string& p_fichierDes = "") {
  // The compiler gets only the address of these lines, so they need a name and must live through
  // the call.
  const std::vector<std::string> l = lignes(p_texte);
  t_cibleLectureDES cible;
  cible.scene = &p_scene;
  cible.cheminDescription = p_fichierDes;
  EXPECT_TRUE(CompilerDescriptionDES("", &l, cible));
  for (const auto& e : p_scene.elements())
    if (auto* p = dynamic_cast<t_PictureMapping*>(e.get())) return p;
  return nullptr;
}

struct Triangle {
  t_vect3 a, b, c;
  // Half the absolute cross product of two sides, using x and y only. The corners (0,0), (1,0),
  // (0,1) give |1*1 - 0*0| / 2 = 0.5, whichever way round they run.
  float aire() const { return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2; }
  t_vect2 centre() const { return {(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3}; }
};

std::vector<Triangle> triangles(t_PictureMapping& p) {
  const t_liste_vect3& n = p.get_Noeuds();
  std::vector<Triangle> r;
  const t_Mat_entiers& f = p.get_facettes();
  for (int i = 0; i < f.Count(); ++i) {
    const t_liste_entiers& row = f.GET_liste(i);
    // A facet row holds its node numbers at places 1, 3 and 5, so they cannot be read as three
    // entries in a row.
    r.push_back({n[row[1]], n[row[3]], n[row[5]]});
  }
  return r;
}

// The sum tells a filled hole or overlapping triangles from a right mesh, since either makes it
// larger than the shapes' true area.
float aire(t_PictureMapping& p) {
  float s = 0;
  for (const Triangle& t : triangles(p)) s += t.aire();
  return s;
}

// The edges do not count as inside. That suits triangle centres, which lie strictly within their
// triangle.
bool dansCarre(t_vect2 p, float x, float y, float a) { return p.x > x && p.x < x + a && p.y > y && p.y < y + a; }

// The tests run the real generator from the program's folder; the working
// folder lies in the test's own documents folder.
struct PictureMapping : ::testing::Test {
  void SetUp() override { setProgramFolder(SAIL_PROGRAM_DIR); }
  void TearDown() override { setProgramFolder({}); }
  ScriptedDialogs dialogues;
  // Built from dialogues, so it must be declared after it: members are made in this order and
  // destroyed in reverse.
  ScopedDialogs installes{dialogues};
  testsupport::TempFolder dossier;
};

std::vector<std::string> messages(const ScriptedDialogs& d) {
  std::vector<std::string> t;
  for (const auto& c : d.calls())
    if (c.kind == ScriptedDialogs::Kind::Message) t.push_back(c.text);
  return t;
}

TEST_F(PictureMapping, ShapesMeshAsOuterShapesHolesAndIslands) {
  struct Case {
    const char* quoi;
    std::string formes;
    float aire;
    int regions;
  };
  // The areas follow from the squares: 10*10 - 6*6 = 64 with the hole, 64 + 2*2 = 68 with the
  // island, and 1 + 4 = 5 for the two apart. The island case lists the innermost square first, so
  // nesting has to come from the geometry and not from the order of the groups.
  const Case cases[] = {
      {"one square", carre(0, 0, 1), 1, 1},
      {"a square with a square hole", carre(0, 0, 10) + carre(2, 2, 6), 64, 1},
      {"an island in the hole", carre(4, 4, 2) + carre(0, 0, 10) + carre(2, 2, 6), 68, 2},
      {"two squares apart", carre(0, 0, 1) + carre(3, 0, 2), 5, 2},
  };
  // The documents folder does not exist on a fresh account.
  ASSERT_FALSE(fs::exists(t_PictureMapping::DossierTravail().parent_path()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quoi);
    t_elt3d_complexe scene;
    t_PictureMapping* p = lire(scene, "[PICTUREMAPPING\nsectionscustom=" + c.formes + "\n]\n");
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(aire(*p), c.aire, 1e-3f);
    const std::vector<Triangle> t = triangles(*p);
    // Triangles no larger than the shapes' frame over 500, none in a hole.
    const t_cadre cadre = p->record().ListPolyShape.cadre();
    for (const Triangle& k : t) {
      // For the 10 by 10 frame the limit is 100 / 500 = 0.2. The factor 1.0001 leaves room for
      // float rounding.
      EXPECT_LE(k.aire(), cadre.hauteur * cadre.largeur / 500 * 1.0001f);
      const t_vect2 m = k.centre();
      // An area of 64 or more picks the two cases with a hole. A centre inside the hole's square
      // is wrong unless it also falls in the island's square.
      EXPECT_FALSE(c.regions >= 1 && c.aire >= 64 && dansCarre(m, 2, 2, 6) && !dansCarre(m, 4, 4, 2)) << m.x << " " << m.y;
    }
    // Regions share no node: the island's triangles use nodes of their own.
    if (c.aire == 68) {
      std::set<std::int32_t> ile, anneau;
      const t_Mat_entiers& f = p->get_facettes();
      for (int i = 0; i < f.Count(); ++i) {
        const t_liste_entiers& row = f.GET_liste(i);
        // triangles() goes through the facets in the same order, so t[i] is the triangle of row i.
        auto& cible = dansCarre(t[static_cast<std::size_t>(i)].centre(), 4, 4, 2) ? ile : anneau;
        for (int k : {1, 3, 5}) cible.insert(row[k]);
      }
      EXPECT_FALSE(ile.empty());
      for (std::int32_t n : ile) EXPECT_FALSE(anneau.contains(n)) << n;
    }
    EXPECT_TRUE(p->get_Mailles().Count() == 0);
  }
  EXPECT_TRUE(fs::is_directory(t_PictureMapping::DossierTravail()));
  EXPECT_TRUE(messages(dialogues).empty());
}

TEST_F(PictureMapping, TextureRecordMapsTheShapesFrameOntoTheFramePoints) {
  t_elt3d_complexe scene;
  // The squares span x from 1 to 4 and 5 to 6, and y from 2 to 5 and 1 to 2. Their common frame
  // thus runs from (1,1) to (6,5), and its lower left corner belongs to neither square.
  t_PictureMapping* p = lire(scene, "[PICTUREMAPPING\nsectionscustom=" + carre(1, 2, 3) + carre(5, 1, 1) +
                                        "\ndescription=(4,10,20,600,30,15,470,610,460,logo.bmp)\n]\n");
  ASSERT_NE(p, nullptr);
  (void)p->get_Noeuds();
  const t_projectionTexture& R = p->projectionTexture();
  EXPECT_EQ(R.textureRef, 3);
  EXPECT_EQ(R.idTexture, -1);
  EXPECT_EQ(R.projection3DVector, (t_vect3{0, 0, -1}));
  // The corners go row by row, not around the frame: left then right at the lowest y, then left
  // then right at the highest. The four points in the description follow the same order.
  const t_vect2 coins[] = {{1, 1}, {6, 1}, {1, 5}, {6, 5}};
  const t_vect2 attendus[] = {{10, 20}, {600, 30}, {15, 470}, {610, 460}};
  for (int i = 0; i < 4; ++i) {
    const t_vect2 uv = interpolationBilineaire2d(coins[i], R.ProjectiveDef_SrcRef, R.ProjectiveDef_SrcSize,
                                                 R.ProjectiveDef_DstPt0, R.ProjectiveDef_DstPt1,
                                                 R.ProjectiveDef_DstPt2, R.ProjectiveDef_DstPt3);
    EXPECT_NEAR(uv.x, attendus[i].x, 1e-3f) << i;
    EXPECT_NEAR(uv.y, attendus[i].y, 1e-3f) << i;
  }
  EXPECT_FALSE(p->record().PictureChanged);

  // No shape: no mesh, and the record still filled.
  t_elt3d_complexe vide;
  t_PictureMapping* q = lire(vide, "[PICTUREMAPPING\n]\n");
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->get_Noeuds().Count(), 0);
  EXPECT_EQ(q->get_facettes().Count(), 0);
  EXPECT_EQ(q->projectionTexture().textureRef, 3);
  // With no shape the source frame has no extent, while the target points keep their default,
  // whose last corner is (640,480).
  EXPECT_EQ(q->projectionTexture().ProjectiveDef_SrcSize, (t_vect2{0, 0}));
  EXPECT_EQ(q->projectionTexture().ProjectiveDef_DstPt3, (t_vect2{640, 480}));
  // True here although the block names no picture, so it does not tell whether there are picture
  // bytes.
  EXPECT_TRUE(q->HasTexture());
  EXPECT_EQ(q->GetInfosZones(), (t_infosZones{2, 2}));
}

TEST_F(PictureMapping, ReaderTakesWhatTheTextHolds) {
  struct Case {
    const char* quoi;
    std::string texte;
    int formes;
    int points0;
    t_vect2 cadre3;
    std::string image;  // the picture file, chemin "/DATA"
  };
  // Only a frame of exactly four complete points replaces the default; (4,0,0,8,0,0,8) gives three
  // and is dropped. For shapes, the numbers present decide and not the announced count:
  // (1000,1,1,2,2) keeps two points, and of (0)(2,1,1,2,2)()(-3,1,1) only the second group
  // remains. A "/" at the end of a line carries the list on to the next.
  const Case cases[] = {
      {"frame of three points: the default", "description=(3,1,1,2,2,3,3,a.bmp)", 0, 0, {640, 480}, "/DATA/a.bmp"},
      {"frame of five points: the default", "description=(5,1,1,2,2,3,3,4,4,5,5,a.bmp)", 0, 0, {640, 480},
       "/DATA/a.bmp"},
      {"four points", "description=(4,0,0,8,0,0,8,8,9,a.bmp)", 0, 0, {8, 9}, "/DATA/a.bmp"},
      {"more points announced than given", "description=(4,0,0,8,0,0,8)", 0, 0, {640, 480}, "/DATA"},
      {"a name with a folder part", "description=(4,0,0,8,0,0,8,8,8,../x.bmp)", 0, 0, {8, 8}, "/DATA"},
      {"a name with a backslash", "description=(4,0,0,8,0,0,8,8,8,sub\\x.bmp)", 0, 0, {8, 8}, "/DATA"},
      {"shapes without points are left out", "sectionscustom=(0)(2,1,1,2,2)()(-3,1,1)", 1, 2, {640, 480}, ""},
      {"a count the group does not hold", "sectionscustom=(1000,1,1,2,2)(1,5,5)", 2, 2, {640, 480}, ""},
      {"points end at a mark no number reads", "sectionscustom=(1000,1,1;2,2)", 1, 1, {640, 480}, ""},
      {"shapes continued on the next line", "sectionscustom=(1,1,1)/\n(1,2,2)\nlongueur=0.5", 2, 1, {640, 480}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quoi);
    t_elt3d_complexe scene;
    // The folder is given in lower case and expected as "/DATA", while the picture's own name
    // keeps its case. Without a description line the picture path stays empty, even though the
    // folder is set.
    t_PictureMapping* p = lire(scene, "[PICTUREMAPPING\nchemin=/data\n" + c.texte + "\n]\n");
    ASSERT_NE(p, nullptr);
    const t_pPictureMapping& m = p->record();
    ASSERT_EQ(m.ListPolyShape.Count(), c.formes);
    if (c.formes > 0) {
      EXPECT_EQ(m.ListPolyShape.GET_element(0).Count(), c.points0);
    }
    ASSERT_EQ(m.CadreMappedOnPicture.Count(), 4);
    EXPECT_EQ(m.CadreMappedOnPicture[3], c.cadre3);
    EXPECT_EQ(m.PictureFilename, c.image);
    // No case sets a tint, so this is the default and must survive whichever lines were read.
    EXPECT_EQ(m.teinte.R, 180);
  }
}

TEST_F(PictureMapping, WrittenInItsPicturesFolderReadsBackWithThePicture) {
  const fs::path pics = dossier.path() / "pics";
  fs::create_directories(pics);
  const TBitmap32 image = texturedessin::imageQuatreCouleurs();
  saveBmp(image, pics / "logo.bmp");
  // Only the folder part matters: the block is read from text, and this path tells the reader
  // where an empty chemin points.
  const std::string des = (pics / "rig.des").string();
  t_elt3d_complexe scene;
  // The folder as the reader stores it: upper case.
  t_PictureMapping* p = lire(scene, "[PICTUREMAPPING\nnom=logo\nchemin=" + pics.string() + "\nposition=(1,2,3)\n" +
                                        "code=symetrique\nlongueur=0.25\nsectionscustom=" + carre(0, 0, 1) +
                                        "\ndescription=(4,0,0,16,0,0,16,16,16,logo.bmp)\n]\n");
  ASSERT_NE(p, nullptr);
  (void)p->get_Noeuds();
  // Stops here if the picture was not loaded; otherwise the comparisons below could pass by
  // matching two empty strings.
  ASSERT_FALSE(p->TextureBytes().empty());

  std::vector<std::string> ici, ailleurs;
  p->Ecrire_DansStringList(ici, pics.string());
  p->Ecrire_DansStringList(ailleurs, dossier.path().string());
  // The stored folder is in upper case and the one passed is not, so the writer must match them
  // without regard to case to leave the path out.
  EXPECT_EQ(ici[3], "chemin=");
  // Written for another folder, the block needs the full path, in its stored upper case and with a
  // closing slash.
  EXPECT_EQ(ailleurs[3], "chemin=" + majusculesAscii(pics.string()) + "/");
  for (const std::string& l : ici) EXPECT_NE(l, "code=Symetrique");

  // Both forms must find the same picture: the first through the folder of the description file,
  // the second through its own path. Written again for the picture's folder, both come back to the
  // short form.
  for (const auto* texte : {&ici, &ailleurs}) {
    std::string t;
    for (const std::string& l : *texte) t += l + "\n";
    t_elt3d_complexe relue;
    t_PictureMapping* q = lire(relue, t, des);
    ASSERT_NE(q, nullptr);
    (void)q->get_Noeuds();
    EXPECT_EQ(q->TextureBytes(), p->TextureBytes());
    std::vector<std::string> encore;
    q->Ecrire_DansStringList(encore, pics.string());
    EXPECT_EQ(encore, ici);
    EXPECT_FLOAT_EQ(q->record().diago, 0.25f);
  }
  const t_pictureResult lue =
      readBmp(std::vector<std::uint8_t>(p->TextureBytes().begin(), p->TextureBytes().end()));
  ASSERT_TRUE(lue);
  EXPECT_EQ(lue.bitmap, image);
  // Byte 28 of a BMP file starts the bits-per-pixel field, so the stream holds a 32-bit picture.
  EXPECT_EQ(static_cast<unsigned char>(p->TextureBytes()[28]), 32u);

  // A copy has its own stream with the same bytes.
  auto copie = p->get_copy();
  auto& k = dynamic_cast<t_PictureMapping&>(*copie);
  EXPECT_NE(k.GetStreamTexture(), p->GetStreamTexture());
  // Reads from the stream's current position to its end, so the match also shows that the copy's
  // stream stands at its start.
  std::string octets((std::istreambuf_iterator<char>(*k.GetStreamTexture())), std::istreambuf_iterator<char>());
  EXPECT_EQ(octets, p->TextureBytes());

  // A picture that is not there leaves the stream empty.
  t_elt3d_complexe s2;
  t_PictureMapping* absente = lire(s2, "[PICTUREMAPPING\nchemin=" + pics.string() +
                                           "\ndescription=(4,0,0,16,0,0,16,16,16,none.bmp)\n]\n");
  ASSERT_NE(absente, nullptr);
  (void)absente->get_Noeuds();
  EXPECT_TRUE(absente->TextureBytes().empty());
}

TEST_F(PictureMapping, ScaleDoublesTheSizeAndThePositionOnly) {
  // When the element itself is passed as the second argument its position stays at (1,2,3); with
  // null it doubles to (2,4,6). The size doubles from 0.5 to 1 both times.
  for (const bool fixe : {false, true}) {
    t_elt3d_complexe scene;
    t_PictureMapping* p = lire(scene, "[PICTUREMAPPING\nposition=(1,2,3)\nlongueur=0.5\nsectionscustom=" +
                                          carre(0, 0, 1) + "\ndescription=(4,0,0,16,0,0,16,16,16,)\n]\n");
    ASSERT_NE(p, nullptr);
    const float avant = aire(*p);
    p->Scale(2, fixe ? p : nullptr);
    p->invalider();
    EXPECT_FLOAT_EQ(p->record().diago, 1.0f);
    EXPECT_EQ(p->record().posi, fixe ? (t_vect3{1, 2, 3}) : (t_vect3{2, 4, 6}));
    // The third point of the unit square is still (1,1): scaling changes diago and leaves the
    // shape's own coordinates, and so the mesh area, alone.
    EXPECT_EQ(p->record().ListPolyShape.GET_element(0)[2], (t_vect2{1, 1}));
    EXPECT_EQ(p->record().CadreMappedOnPicture[3], (t_vect2{16, 16}));
    EXPECT_NEAR(aire(*p), avant, 1e-4f);
  }
}

TEST_F(PictureMapping, AFailingGeneratorLosesOnlyItsShape) {
  // A generator that meshes the first shape and fails on every later one.
  const fs::path programme = dossier.path() / "program";
  // The script takes the folder of its second argument and looks for a file named "done" there.
  // The first call creates it and hands over to the real TriCalc with the same arguments; later
  // calls find it and exit with 1. This works only if all shapes are meshed in the same folder.
  testsupport::writeAll(programme / "TriCalc", std::string("#!/bin/sh\n") +
                                                   "marque=\"$(dirname \"$2\")/done\"\n"
                                                   "if [ -e \"$marque\" ]; then exit 1; fi\n"
                                                   "touch \"$marque\"\n"
                                                   "exec '" SAIL_PROGRAM_DIR "/TriCalc' \"$@\"\n");
  // The generator is started as a program, so the script needs the right to execute.
  fs::permissions(programme / "TriCalc", fs::perms::owner_all);
  setProgramFolder(programme);
  t_elt3d_complexe scene;
  // The square at x = 3 comes first in the text but second in the meshing. An area of 1, not 4,
  // shows which one was kept.
  t_PictureMapping* p = lire(scene, "[PICTUREMAPPING\nsectionscustom=" + carre(3, 0, 2) + carre(0, 0, 1) + "\n]\n");
  ASSERT_NE(p, nullptr);
  // The leftmost shape is meshed first.
  EXPECT_NEAR(aire(*p), 1, 1e-4f);
  for (const Triangle& t : triangles(*p)) EXPECT_LT(t.centre().x, 1);
  // The comparison is with the whole list, so the failed shape must give one message and the good
  // shape none.
  EXPECT_EQ(messages(dialogues), std::vector<std::string>{"Triangulation error"});
}

struct PictureMappingDrawing : gltest::AvecToileGL {
  void SetUp() override { setProgramFolder(SAIL_PROGRAM_DIR); }
  void TearDown() override { setProgramFolder({}); }
  testsupport::TempFolder dossier;
};

TEST_F(PictureMappingDrawing, FourColourPictureShowsWhereTheMapPutsIt) {
  using texturedessin::Format;
  const TBitmap32 image = texturedessin::imageQuatreCouleurs();
  texturedessin::ecrireImage(image, dossier.path() / "logo.bmp", Format::bmp);
  texturedessin::ecrireImage(image, dossier.path() / "logo.jpg", Format::jpeg);
  struct Case {
    const char* quoi;
    const char* fichier;
    const char* cadre;
    int tolerance;
  };
  // JPEG compression loses detail, hence its tolerance of 8 where BMP must match exactly. The
  // mirrored frame swaps the left and right points of each row, and the last one takes only the
  // part from 4 to 12 in both directions.
  const Case cases[] = {
      {"BMP", "logo.bmp", "0,0,16,0,0,16,16,16", 0},
      {"JPEG", "logo.jpg", "0,0,16,0,0,16,16,16", 8},
      {"BMP mirrored left to right", "logo.bmp", "16,0,0,0,16,16,0,16", 0},
      {"BMP, the middle of the picture", "logo.bmp", "4,4,12,4,4,12,12,12", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quoi);
    t_elt3d_complexe scene;
    // This rectangle lists four points without repeating the first, so an open outline must be
    // accepted as well as the closed squares used above.
    t_PictureMapping* p = lire(scene, "[PICTUREMAPPING\nchemin=" + dossier.path().string() +
                                          "\nsectionscustom=(4,1,1,3,1,3,2,1,2)\ndescription=(4," + c.cadre + "," +
                                          c.fichier + ")\n]\n");
    ASSERT_NE(p, nullptr);
    EXPECT_GE(texturedessin::verifierCouleursProjetees(*this, *p, image, c.tolerance), 48);
  }
}

}  // namespace Unit_PictureMappingTest
