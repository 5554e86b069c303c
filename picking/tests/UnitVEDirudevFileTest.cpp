/*
 * Checks that a study survives being written to lines of text, encoded as plain or enciphered
 * bytes, stored on disk and read back. The tests climb those layers in order: the cipher on raw
 * buffers, file names, the text of a study, layer pictures, then whole files. Most of them start
 * from a study built by etudeComplete or a default one, turn it into lines with lignesDe, and
 * compare the reloaded study, the lines or the bytes. The failure tests share one contract: a
 * refused load or save leaves the caller's study, lines, colour or old file as it was. File tests
 * work in a temporary folder, and two of them also need the sample study under SAIL_TEST_DATA_DIR.
 */
#include "picking/study/UnitVEDirudevFile.h"

#include "platform/drawing/PictureFile.h"
#include "picking/study/UnitVEDirudevProject.h"
#include "platform/tests/TestSupport.h"
#include "settings/system/SystemTools.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cmath>
#include <fstream>
#include <numeric>
#include <random>

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using testsupport::WithTempFolder;

namespace {

// Binary mode keeps CR LF pairs and zero bytes as stored. A file that cannot be opened gives an
// empty string, not an error.
std::string lireOctets(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces any existing content. The bytes reach the disk when the stream is destroyed on return,
// so a caller may read the file straight after.
void ecrireOctets(const fs::path& p, const std::string& octets) {
  std::ofstream out(p, std::ios::binary);
  out << octets;
}

// The C++ standard fixes the output of mt19937, so a given seed yields the same bytes on every
// platform and a failure can be reproduced.
std::vector<std::uint8_t> octetsAleatoires(std::size_t n, unsigned graine) {
  std::mt19937 gen(graine);
  std::vector<std::uint8_t> v(n);
  for (auto& b : v) b = static_cast<std::uint8_t>(gen() & 0xFF);
  return v;
}

// The first two points form the reference line and the last two the measured one. The type is left
// at its default, which the layout test sees written as 0.
std::unique_ptr<t_outilMesure> outilMesure(t_vect2 r0, t_vect2 r1, t_vect2 m0, t_vect2 m1) {
  auto o = std::make_unique<t_outilMesure>();
  o->f_PolyRef.Ajouter(r0);
  o->f_PolyRef.Ajouter(r1);
  o->f_PolyMesure.Ajouter(m0);
  o->f_PolyMesure.Ajouter(m1);
  return o;
}

// A study that uses every part of the format, results included.
t_VIZProject etudeComplete(const std::string& nomLayer = "/nowhere/layer.jpg") {
  // The numbers are chosen to be exact both as floats and as whole millionths (12.5, -3000.5,
  // 0.25), so tests may compare them with == after a round trip. The default picture path is not
  // expected to exist, and loading must still succeed.
  t_VIZProject p;
  auto layer = std::make_unique<t_LayerBitmap>(true);
  layer->f_filename = nomLayer;
  layer->f_angle = 12.5f;
  layer->f_translation = creerVect2(-3000.5f, 41.25f);
  layer->f_scale = 0.75f;
  layer->f_MasterAlpha = 100;
  layer->f_orientation = 6;
  p.f_LayerBitmapList.ajouter(std::move(layer));

  auto tool = outilMesure({0, 0}, {100, 0}, {20, 0}, {20, 50});
  // The accent and the degree sign make each file round trip exercise the text encoding as well.
  tool->f_NomOutil = "Écoute 45°";
  tool->f_Perpendicular = true;
  tool->f_RefLength = 2.5f;
  p.f_liste_outils.ajouter(std::move(tool));
  p.f_liste_outils.ajouter(outilMesure({10, 10}, {10, 90}, {0, 0}, {60, 30}));

  // A profile is the same class as a measuring tool, but with type 1 and its points in f_poly
  // instead of f_PolyRef and f_PolyMesure.
  auto profil = std::make_unique<t_outilMesure>();
  profil->f_typeOutil = 1;
  profil->f_hauteur = 0.25f;
  for (t_vect2 pt : {t_vect2{0, 0}, t_vect2{30, 8}, t_vect2{70, 9}, t_vect2{100, 0}}) profil->f_poly.Ajouter(pt);
  p.f_liste_profil.ajouter(std::move(profil));

  // Refers to the profile just added, the only one in the list.
  p.f_indexProfileTwistRef = 0;
  p.f_twistRef = 12.5f;
  p.f_Locked = true;
  p.f_Comments = {"première ligne", "", "angle 30°"};
  p.f_GlobalParameters = {"Boat", "Sail"};
  p.f_GlobalParametersValues = {"Ré 1", "génois"};
  p.f_PrivacyTag = 4242;
  p.f_BackgroundImageOrientation = 8;
  // The update has to come before the renaming below: index 1 needs at least two export names in
  // the list, and nothing above puts any there by hand.
  p.UpdateAllTools();
  p.f_liste_profil.GetOutil(0)->f_listeNomExport[1] = "draft_25";
  return p;
}

// Passes on the std::invalid_argument that SaveStudyToStringList throws for a study that cannot be
// written, so only use it on studies known to be writable.
Lines lignesDe(const t_VIZProject& p, std::int32_t couleur = 0) {
  Lines l;
  p.SaveStudyToStringList(l, couleur);
  return l;
}

}  // namespace

// ---------------------------------------------------------------------------
// Cipher

TEST(KztCipher, EncodeFollowsTheKeyStreamAndDecodeInvertsIt) {
  const T_KztCipher c(t_studyCipherKeys{}.keyXOR);
  const std::string K = t_studyCipherKeys{}.key;
  // ((b + K[k]) mod 256) XOR keyXOR[x], both keys cycling.
  std::vector<std::uint8_t> b = {0x41, 0x00, 0xFF};
  c.Encode(K, b);
  // The third byte shows the wrap: 0xFF + 0x62 = 0x161, cut to 0x61 before the XOR. Without the
  // cut the sum would not fit a byte.
  EXPECT_EQ(b, (std::vector<std::uint8_t>{(0x41 + 't') ^ 'v', ('e' + 0) ^ 'u', ((0xFF + 'b') & 0xFF) ^ 't'}));

  // The key stream repeats every 7 x 13 = 91 bytes.
  std::vector<std::uint8_t> zeros(182, 0);
  c.Encode(K, zeros);
  EXPECT_TRUE(std::equal(zeros.begin(), zeros.begin() + 91, zeros.begin() + 91));
  // Guards the check above: a constant stream would also repeat after 91 bytes, but it would equal
  // itself shifted by one as well.
  EXPECT_FALSE(std::equal(zeros.begin(), zeros.begin() + 90, zeros.begin() + 1));

  // 200 + 100 = 300, less 256 leaves 44; 3 + 253 = 256 wraps exactly to 0.
  EXPECT_EQ(T_KztCipher::AddModulo256(200, 100), 44);
  EXPECT_EQ(T_KztCipher::AddModulo256(3, 253), 0);
}

TEST(KztCipher, RoundTripsEveryLength) {
  const t_studyCipherKeys keys;
  const T_KztCipher c(keys.keyXOR);
  // The lengths sit on the edges: nothing, one byte, each key length, and one below, at and above
  // the 91 byte period.
  for (std::size_t n : {0u, 1u, 7u, 13u, 90u, 91u, 92u, 1000u}) {
    const auto original = octetsAleatoires(n, static_cast<unsigned>(n) + 1);
    auto b = original;
    c.Encode(keys.key, b);
    // An empty buffer equals itself once encoded, so the check that encoding changes something
    // only holds from one byte up.
    if (n > 0) {
      EXPECT_NE(b, original) << n;
    }
    c.Decode(keys.key, b);
    EXPECT_EQ(b, original) << n;
  }
}

TEST(KztCipher, EmptyKeyLeavesTheBufferAsItIs) {
  const auto original = octetsAleatoires(20, 7);
  auto b = original;
  // With no add key the XOR is skipped too, even though an XOR key is given; the two keys are not
  // treated alike when empty.
  T_KztCipher("abc").Encode("", b);
  EXPECT_EQ(b, original);
  T_KztCipher("").Encode("k", b);  // no XOR key: the add alone
  EXPECT_EQ(b[0], static_cast<std::uint8_t>(original[0] + 'k'));
}

// ---------------------------------------------------------------------------
// Names

TEST(StudyFileNames, ExtensionsAndPictureKinds) {
  // The comparison ignores case and needs a real extension: the bare name "jpg" has no dot and is
  // refused.
  EXPECT_TRUE(IsJpegFileName("a/b.JPG"));
  EXPECT_TRUE(IsJpegFileName("b.jpeg"));
  EXPECT_FALSE(IsJpegFileName("b.bmp"));
  EXPECT_FALSE(IsJpegFileName("jpg"));
  EXPECT_TRUE(IsEncipheredStudyFileName("x/voile.QXVK"));
  EXPECT_FALSE(IsEncipheredStudyFileName("x/voile.viz"));
  // Only the last extension is replaced, so the ".2" in the middle of the name stays.
  EXPECT_EQ(StudyFileNameOf("/p/voile.2.jpg", true), fs::path("/p/voile.2.qxvk"));
  EXPECT_EQ(StudyFileNameOf("/p/voile.2.jpg", false), fs::path("/p/voile.2.viz"));
}

// ---------------------------------------------------------------------------
// Study text

TEST(StudyText, NewStudyWritesExactlyTheseLines) {
  // The tools list heading appears twice because measuring tools and profiles are written as two
  // lists with the same layout, tools first. Other tests rely on these positions, such as index 4
  // for the layer count and index 17 for the locked value.
  const Lines attendu = {"#Tavoreth Vision File version", "17092012", "#Bitmap Layer List", "#Nb Layers", "0",
                         "#Tools List", "#Nb Tools", "0", "#Tools List", "#Nb Tools", "0", "#TwistRef", "-1", "0",
                         "#GeneralToolsColor", "0", "#Locked", "0", "#Comments", "0", "#Parameters", "0", "#PTag",
                         "-1", "#Background image orientation", "-1"};
  EXPECT_EQ(lignesDe(t_VIZProject()), attendu);
}

TEST(StudyText, ToolAndLayerBlocksFollowTheLayout) {
  t_VIZProject p;
  auto layer = std::make_unique<t_LayerBitmap>(false);
  layer->f_filename = "C:/photos/a.jpg";
  // Lengths are stored as whole millionths, so 3000.5 becomes 3000500000. That is beyond a signed
  // 32 bit integer, so reader and writer need a wider type.
  layer->f_translation = creerVect2(3000.5f, -1.0f);
  layer->f_scale = 1.0f;
  p.f_LayerBitmapList.ajouter(std::move(layer));
  p.f_liste_outils.ajouter(outilMesure({0, 0}, {100, 0}, {20, 0}, {20, 50}));
  p.f_twistRef = 3.0f / 128.0f;  // 23437.5 millionths: halves go to the even neighbour
  const Lines l = lignesDe(p, 0x00FF8000);
  // Skips the heading and version, then takes the 45 lines that make up one layer (17) and one
  // tools list (28).
  const Lines debut(l.begin() + 2, l.begin() + 47);
  const Lines attendu = {
      "#Bitmap Layer List", "#Nb Layers", "1", "#Bitmap Layer", "#Path", "C:/photos/a.jpg", "#Angle", "0",
      "#Translation", "3000500000", "-1000000", "#Scale", "1000000", "#Alpha", "255", "#Bitmap orientation", "-1",
      "#Tools List", "#Nb Tools", "1", "#MesureTool", "#Nom tool", "", "#type", "0", "#PolyRef", "2", "0", "0",
      "100000000", "0", "#PolyMesure", "2", "20000000", "0", "20000000", "50000000", "#Perp", "0", "#BluePtOnRef",
      "1", "#RefLength", "1000000", "#ExportedValues", "0"};
  EXPECT_EQ(debut, attendu);
  const auto twist = std::find(l.begin(), l.end(), "#TwistRef");
  ASSERT_NE(twist, l.end());
  // After the heading come the profile index, then the twist, then the colour heading and its
  // value, hence the offsets 2 and 4.
  EXPECT_EQ(*(twist + 2), "23438");
  // The colour is written in decimal: 0x00FF8000 is 255 * 65536 + 32768 = 16744448.
  EXPECT_EQ(*(twist + 4), "16744448");
}

TEST(StudyText, WriteThenReadGivesTheSameStudy) {
  const t_VIZProject original = etudeComplete();
  const Lines l = lignesDe(original, 255);
  t_VIZProject lu;
  std::int32_t couleur = 0;
  ASSERT_TRUE(lu.LoadStudyFromStringList(l, couleur));
  EXPECT_TRUE(lu.IsSimilar(original));
  EXPECT_EQ(couleur, 255);
  EXPECT_TRUE(lu.f_LayerBitmapList.GetLayer(0)->f_Fixed);
  EXPECT_EQ(lu.f_LayerBitmapList.GetLayer(0)->f_MasterAlpha, 100);
  EXPECT_EQ(lu.f_LayerBitmapList.GetLayer(0)->f_translation.x, -3000.5f);
  EXPECT_EQ(lu.f_liste_profil.GetOutil(0)->f_listeNomExport[1], "draft_25");
  EXPECT_TRUE(lu.f_Locked);
  // Writing the loaded study again must give the same lines, which covers every written field
  // whether or not IsSimilar looks at it.
  EXPECT_EQ(lignesDe(lu, 255), l);
}

TEST(StudyText, LockedFlagReadsAsExistingStudiesWriteIt) {
  // Numbers count as locked when they are not zero, and the words true and false are accepted as
  // well, with a capital or not.
  for (const auto& [texte, verrou] : std::vector<std::pair<std::string, bool>>{
           {"-1", true}, {"1", true}, {"0", false}, {"True", true}, {"false", false}}) {
    Lines l = lignesDe(t_VIZProject());
    l[17] = texte;
    t_VIZProject p;
    // Starts from the opposite value, so a reader that skipped the line would be caught.
    p.f_Locked = !verrou;
    std::int32_t couleur = 0;
    ASSERT_TRUE(p.LoadStudyFromStringList(l, couleur)) << texte;
    EXPECT_EQ(p.f_Locked, verrou) << texte;
  }
}

TEST(StudyText, OldVersionWithoutGatedLines) {
  Lines l;
  ASSERT_TRUE(LoadStudyFile(fs::path(SAIL_TEST_DATA_DIR) / "old_01012009.viz", l));
  t_VIZProject p;
  // A new study is written as unlocked, so true here, like the colour 77 below, shows whether the
  // load touched the value.
  p.f_Locked = true;
  std::int32_t couleur = 77;
  // The second load in the message runs only if the assertion fails, so it does not disturb the
  // checks that follow.
  ASSERT_TRUE(p.LoadStudyFromStringList(l, couleur)) << p.LoadStudyFromStringList(l, couleur).description;
  EXPECT_EQ(couleur, 77);  // no colour block: the caller's value stays
  EXPECT_TRUE(p.f_Locked);
  ASSERT_EQ(p.f_liste_outils.Count(), 1);
  const t_outilMesure& o = *p.f_liste_outils.GetOutil(0);
  EXPECT_EQ(o.f_NomOutil, "");
  EXPECT_FALSE(o.f_Perpendicular);
  // Differs from a tool made in memory, for which the layout test sees 1 written: an old study
  // must not pick up the newer default.
  EXPECT_FALSE(o.f_bluePtOnRef);
  EXPECT_EQ(o.f_RefLength, 1.0f);
  EXPECT_EQ(o.f_listeValeurs.Count(), 0);
  EXPECT_EQ(o.f_PolyMesure.dernier(), creerVect2(20, 50));
  ASSERT_EQ(p.f_liste_profil.Count(), 1);
  EXPECT_EQ(p.f_liste_profil.GetOutil(0)->f_hauteur, 0.25f);
  EXPECT_EQ(p.f_indexProfileTwistRef, 0);
  EXPECT_EQ(p.f_twistRef, -2.5f);
  // A new study holds -1 for both the tag and the orientation, but this old one must end with 0
  // and 1.
  EXPECT_EQ(p.f_PrivacyTag, 0);
  EXPECT_EQ(p.f_BackgroundImageOrientation, 1);
}

// Damaged text never half-loads: the study keeps what it held.
TEST(StudyText, DamagedTextLeavesTheStudyUntouched) {
  const Lines bon = lignesDe(etudeComplete());
  // Copies the good text and replaces one line. The at() call throws if the index is wrong, so a
  // misplaced case cannot pass unnoticed.
  const auto avec = [&](std::size_t i, const std::string& texte) {
    Lines l = bon;
    l.at(i) = texte;
    return l;
  };
  // Keeps the first n lines; n must not exceed the size of the good text.
  const auto coupe = [&](std::size_t n) { return Lines(bon.begin(), bon.begin() + static_cast<long>(n)); };
  // Gives the index of the first line equal to the heading, plus an offset. "#Nb Tools" and
  // "#type" therefore point into the measuring tools, not the profiles. The heading must exist,
  // since a failed search yields the size of the text.
  const auto indice = [&](const std::string& entete, int decalage) {
    return static_cast<std::size_t>(std::find(bon.begin(), bon.end(), entete) - bon.begin() + decalage);
  };
  // Each case damages the good text in one way, so a refusal can be traced to that damage. The cut
  // at "#PolyMesure" plus 3, for instance, keeps the heading, the count and the x of the first
  // point, but not its y.
  const std::vector<std::pair<std::string, Lines>> cas = {
      {"empty", {}},
      {"header only", coupe(1)},
      {"cut after the tool lists", coupe(indice("#TwistRef", 0))},
      {"cut inside a tool", coupe(indice("#PolyMesure", 3))},
      {"cut before the orientation", coupe(bon.size() - 1)},
      {"version not a date", avec(1, "17O92012")},
      {"coordinate not a number", avec(indice("#PolyRef", 2), "12.5")},
      {"layer count not a number", avec(4, "one")},
      {"negative tool count", avec(indice("#Nb Tools", 1), "-1")},
      {"huge point count", avec(indice("#PolyRef", 1), "2000000000")},
      {"unknown tool type", avec(indice("#type", 1), "7")},
      {"colour not a number", avec(indice("#GeneralToolsColor", 1), "red")},
      {"locked not a flag", avec(indice("#Locked", 1), "yes")},
      {"result value not a number", avec(indice("#ExportedValues", 3), "")},
      {"comment count beyond the text", avec(indice("#Comments", 1), "99")},
      {"tag not a number", avec(indice("#PTag", 1), "x")},
      {"value beyond 64 bits", avec(indice("#Angle", 1), "99999999999999999999")},
  };
  const t_VIZProject original = etudeComplete();
  for (const auto& [nom, lignes] : cas) {
    // Each case gets a fresh study, so a change made by one cannot hide or cause a failure in the
    // next.
    t_VIZProject p = etudeComplete();
    std::int32_t couleur = 5;
    const t_studyLoadResult r = p.LoadStudyFromStringList(lignes, couleur);
    EXPECT_FALSE(r) << nom;
    EXPECT_EQ(r.message, "Error during file loading") << nom;
    EXPECT_FALSE(r.description.empty()) << nom;
    EXPECT_TRUE(p.IsSimilar(original)) << nom;
    EXPECT_EQ(couleur, 5) << nom;
  }
}

TEST(StudyText, ProfilesBeyondTheirPointBoundAreNeitherReadNorWritten) {
  // A 58 KB study whose single profile has 3 000 points: refitting it on
  // every refresh took minutes and half a gigabyte.
  const auto avecProfil = [](int n) {
    t_VIZProject p = etudeComplete();
    t_outilMesure& profil = *p.f_liste_profil.GetOutil(0);
    profil.f_poly.vider();
    for (int i = 0; i < n; ++i) {
      const float x = static_cast<float>(i) / static_cast<float>(n - 1);
      profil.f_poly.Ajouter(creerVect2(100 * x, 40 * x * (1 - x)));
    }
    return p;
  };
  // Exactly at the bound is still accepted, both for writing and for reading.
  const t_VIZProject limite = avecProfil(kStudyMaxProfilePoints);
  t_VIZProject relu;
  std::int32_t couleur = 0;
  const t_studyLoadResult r = relu.LoadStudyFromStringList(lignesDe(limite), couleur);
  ASSERT_TRUE(r) << r.description;
  EXPECT_EQ(relu.f_liste_profil.GetOutil(0)->f_poly.Count(), kStudyMaxProfilePoints);

  for (const int n : {kStudyMaxProfilePoints + 1, 3000}) {
    SCOPED_TRACE(n);
    const t_VIZProject trop = avecProfil(n);
    Lines lignes;
    EXPECT_THROW(trop.SaveStudyToStringList(lignes, 0), std::invalid_argument);
    // The refusal comes without leaving a partly written study in the caller's list.
    EXPECT_TRUE(lignes.empty());

    // The same text as another program could write it.
    Lines texte = lignesDe(limite);
    // The search compares whole lines, so "#PolyRef" and "#PolyMesure" of the tools before it do
    // not match.
    const auto poly = static_cast<std::size_t>(std::find(texte.begin(), texte.end(), "#Poly") - texte.begin());
    ASSERT_LT(poly, texte.size());
    texte[poly + 1] = std::to_string(n);
    // Each point takes two lines, so 501 points need 2 more lines than the limit and 3000 points
    // need 5000 more. Count and coordinates then agree, and the bound is the only reason left to
    // refuse the text.
    const Lines points(2 * static_cast<std::size_t>(n - kStudyMaxProfilePoints), "1000000");
    // Inserted right after the count, ahead of the existing coordinates, so the lines following
    // the points keep their order.
    texte.insert(texte.begin() + static_cast<long>(poly + 2), points.begin(), points.end());
    t_VIZProject p = etudeComplete();
    const t_studyLoadResult lu = p.LoadStudyFromStringList(texte, couleur);
    EXPECT_FALSE(lu);
    EXPECT_EQ(lu.message, "Error during file loading");
    EXPECT_NE(lu.description.find("a profile of " + std::to_string(n) + " points; a profile may have at most 500"),
              std::string::npos)
        << lu.description;
    EXPECT_TRUE(p.IsSimilar(etudeComplete()));
  }
}

TEST(StudyText, ItemReadersKeepTargetAndPositionOnFailure) {
  Lines l;
  t_outilMesure source;
  source.f_typeOutil = 1;
  source.f_poly.Ajouter(creerVect2(1, 2));
  source.SaveToStringList(l, kStudyFileVersion);
  // The source has no results, so its text ends with a result count of 0. Removing it makes the
  // reader fail at the very last line, after all the other fields have been read.
  l.pop_back();  // the result count line
  t_outilMesure o;
  o.f_NomOutil = "kept";
  int pos = 0;
  EXPECT_FALSE(o.loadFromStringList(l, pos, kStudyFileVersion));
  // Position and target change only once the whole item has been read, so a caller can report the
  // failure or try again from the same place.
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(o.f_NomOutil, "kept");
  l.push_back("0");
  ASSERT_TRUE(o.loadFromStringList(l, pos, kStudyFileVersion));
  // On success the position stands just past the item, which is where the next item in a list
  // begins.
  EXPECT_EQ(pos, static_cast<int>(l.size()));
  EXPECT_TRUE(o.IsSimilar(source));
}

TEST(StudyText, ValuesThatHaveNoTextAreRefused) {
  t_VIZProject p;
  // NaN cannot be expressed as a whole number of millionths, so the save must throw instead of
  // writing a made up value.
  p.f_liste_outils.ajouter(outilMesure({0, 0}, {NAN, 0}, {0, 0}, {1, 1}));
  Lines l = {"before"};
  EXPECT_THROW(p.SaveStudyToStringList(l, 0), std::invalid_argument);
  EXPECT_EQ(l, Lines{"before"});
}

TEST(StudyText, LineBreaksInTextsDoNotShiftTheLines) {
  t_VIZProject p;
  auto o = outilMesure({0, 0}, {1, 0}, {0, 0}, {0, 1});
  o->f_NomOutil = "two\r\nlines";
  p.f_liste_outils.ajouter(std::move(o));
  p.f_Comments = {"a\nb"};
  t_VIZProject lu;
  std::int32_t couleur = 0;
  ASSERT_TRUE(lu.LoadStudyFromStringList(lignesDe(p), couleur));
  // Each break character becomes one space, so CR LF gives two. Left in place, a break would split
  // the text into extra lines and shift all that follow.
  EXPECT_EQ(lu.f_liste_outils.GetOutil(0)->f_NomOutil, "two  lines");
  EXPECT_EQ(lu.f_Comments, Lines{"a b"});
}

// ---------------------------------------------------------------------------
// Layers and their pictures

struct StudyLayers : WithTempFolder {};

TEST_F(StudyLayers, PictureLoadedAndTurnedByItsOrientation) {
  const fs::path image = dir / "layer.bmp";
  saveBmp(TBitmap32(4, 2, Color32(10, 20, 30)), image);
  t_VIZProject p = etudeComplete(image.string());  // orientation 6
  t_VIZProject lu;
  std::int32_t couleur = 0;
  ASSERT_TRUE(lu.LoadStudyFromStringList(lignesDe(p), couleur));
  const t_LayerBitmap& layer = *lu.f_LayerBitmapList.GetLayer(0);
  ASSERT_TRUE(layer.f_Bitmap32.has_value());
  // Orientation 6 is a quarter turn, so the picture of 4 by 2 becomes 2 by 4.
  EXPECT_EQ(layer.f_Bitmap32->width(), 2);
  EXPECT_EQ(layer.f_Bitmap32->height(), 4);
  EXPECT_EQ(layer.f_MasterAlpha, 100);

  // Mirrored and transposed orientations are shown as meant too.
  TBitmap32 marked(4, 2, Color32(10, 20, 30));
  // One red corner on a picture that is not square makes the eight orientations distinct: four
  // possible corners in each of two shapes. A plain picture would not show a mirroring.
  marked.setPixel(0, 0, Color32(255, 0, 0));
  saveBmp(marked, image);
  for (int orientation = 1; orientation <= 8; ++orientation) {
    p.f_LayerBitmapList.GetLayer(0)->f_orientation = orientation;
    ASSERT_TRUE(lu.LoadStudyFromStringList(lignesDe(p), couleur));
    // Refers into the study just loaded, so it must not be used after the next load into lu.
    const std::optional<TBitmap32>& shown = lu.f_LayerBitmapList.GetLayer(0)->f_Bitmap32;
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(*shown, TurnByOrientation(marked, orientation)) << orientation;
  }
}

TEST_F(StudyLayers, MissingPictureKeepsEverythingItsOpacityIncluded) {
  t_VIZProject p = etudeComplete((dir / "gone.jpg").string());
  Lines l = lignesDe(p);
  // The second round reads what the first one wrote, which shows that opening and saving
  // repeatedly without the picture does not wear away its opacity or path.
  for (int fois = 0; fois < 2; ++fois) {
    t_VIZProject lu;
    std::int32_t couleur = 0;
    ASSERT_TRUE(lu.LoadStudyFromStringList(l, couleur));
    const t_LayerBitmap& layer = *lu.f_LayerBitmapList.GetLayer(0);
    EXPECT_FALSE(layer.f_Bitmap32.has_value());
    EXPECT_EQ(layer.f_MasterAlpha, 100);
    EXPECT_EQ(layer.f_filename, (dir / "gone.jpg").string());
    l = lignesDe(lu);
  }
  EXPECT_EQ(l, lignesDe(p));
}

TEST(StudyLayerText, WindowsPathsReadWithSlashes) {
  Lines l;
  t_LayerBitmap layer(false);
  layer.f_filename = "x";
  layer.SaveToStringList(l, kStudyFileVersion);
  // A layer block starts with its heading and "#Path", so index 2 is the path itself.
  l[2] = R"(C:\Voiles\photo 1.jpg)";
  int pos = 0;
  ASSERT_TRUE(layer.loadFromStringList(l, pos, kStudyFileVersion));
  EXPECT_EQ(layer.f_filename, "C:/Voiles/photo 1.jpg");
}

// ---------------------------------------------------------------------------
// Files

struct StudyFiles : WithTempFolder {};

TEST_F(StudyFiles, BothFormatsRoundTripNonAsciiTexts) {
  t_VIZProject original = etudeComplete();
  // The plain format must keep these characters too, so it cannot always be written as
  // Windows-1252.
  original.f_Comments.push_back("Ω ≠ 中");  // outside Windows-1252
  // The upper case extension and one that is neither of the usual two are included, since the
  // format is chosen from the name.
  for (const char* nom : {"s.viz", "s.qxvk", "s.QXVK", "s.txt"}) {
    const fs::path f = dir / nom;
    SaveStudyFile(f, lignesDe(original));
    Lines l;
    ASSERT_TRUE(LoadStudyFile(f, l)) << nom;
    t_VIZProject lu;
    std::int32_t couleur = 0;
    ASSERT_TRUE(lu.LoadStudyFromStringList(l, couleur)) << nom;
    EXPECT_TRUE(lu.IsSimilar(original)) << nom;
    EXPECT_EQ(lu.f_liste_outils.GetOutil(0)->f_NomOutil, "Écoute 45°");
  }
}

TEST_F(StudyFiles, TheBytesOfEitherFormatReadAsTheFileDoes) {
  const Lines saved = lignesDe(etudeComplete());
  for (const auto& [nom, chiffre] : {std::pair{"b.viz", false}, std::pair{"b.qxvk", true}}) {
    SaveStudyFile(dir / nom, saved);
    Lines l;
    ASSERT_TRUE(LoadStudyBytes(lireOctets(dir / nom), chiffre, l)) << nom;
    EXPECT_EQ(l, saved) << nom;
  }
  // A count larger than the bytes behind it (an empty key deciphers nothing).
  Lines gardees{"kept"};
  // The count is 8 bytes, lowest first, and says 5 while only "ab" follows. The explicit length 10
  // is needed because the literal contains zero bytes.
  const t_studyLoadResult tronque = LoadStudyBytes(std::string("\x05\0\0\0\0\0\0\0ab", 10), true, gardees,
                                                   t_studyCipherKeys{"", ""});
  EXPECT_FALSE(tronque);
  EXPECT_EQ(gardees, Lines{"kept"});
  // With bytes there is no file name to quote, so the description speaks of "the study".
  EXPECT_NE(tronque.description.find("the study"), std::string::npos) << tronque.description;
}

TEST_F(StudyFiles, PlainFileIsWindows1252WithCrLf) {
  t_VIZProject p;
  p.f_Comments = {"é°"};
  SaveStudyFile(dir / "a.viz", lignesDe(p));
  const std::string octets = lireOctets(dir / "a.viz");
  // The first 39 bytes are the 29 of the heading, 2 for the line break and 8 for the version.
  EXPECT_EQ(octets.substr(0, 39), "#Tavoreth Vision File version\r\n17092012");
  EXPECT_NE(octets.find("#Comments\r\n1\r\n\xE9\xB0\r\n#Parameters"), std::string::npos);
  EXPECT_EQ(octets.substr(octets.size() - 4), "-1\r\n");
}

TEST_F(StudyFiles, PlainReaderTakesByteOrderMarksAndLf) {
  // The literal is split after the mark because "a" is a hexadecimal digit and would otherwise be
  // taken into the escape before it.
  ecrireOctets(dir / "u8.viz", "\xEF\xBB\xBF" "a\xC3\xA9\nb\n");
  // UTF-16 with the low byte first: the mark, then "a", "é", CR and LF at two bytes each, 10 in
  // all. The closing break does not produce an extra empty line.
  ecrireOctets(dir / "u16.viz", std::string("\xFF\xFE" "a\0\xE9\0\r\0\n\0", 10));
  Lines l;
  ASSERT_TRUE(LoadStudyFile(dir / "u8.viz", l));
  EXPECT_EQ(l, (Lines{"aé", "b"}));
  ASSERT_TRUE(LoadStudyFile(dir / "u16.viz", l));
  EXPECT_EQ(l, Lines{"aé"});
}

TEST_F(StudyFiles, EncipheredFileIsTheCountAndTextEnciphered) {
  const Lines l = lignesDe(t_VIZProject());
  SaveStudyFile(dir / "e.qxvk", l);
  SaveStudyFile(dir / "e.viz", l);
  std::string chiffre = lireOctets(dir / "e.qxvk");
  const std::string texte = lireOctets(dir / "e.viz");
  ASSERT_EQ(chiffre.size(), 8 + texte.size());
  // The count is enciphered too: the first bytes are no readable length.
  EXPECT_NE(static_cast<unsigned char>(chiffre[0]), texte.size() & 0xFF);
  const t_studyCipherKeys keys;
  // Deciphers in place, count and text as one run: the key stream starts at the first byte of the
  // count and does not restart at the text.
  T_KztCipher(keys.keyXOR).Decode(keys.key, {reinterpret_cast<std::uint8_t*>(chiffre.data()), chiffre.size()});
  std::uint64_t n = 0;
  // Rebuilds the count from its highest byte, the last of the eight, down to the first. It counts
  // bytes of text and leaves out its own 8.
  for (int i = 7; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(chiffre[static_cast<std::size_t>(i)]);
  EXPECT_EQ(n, texte.size());
  EXPECT_EQ(chiffre.substr(8), texte);
}

TEST_F(StudyFiles, BadFilesGiveTheErrorAndLeaveTheLinesAlone) {
  const Lines l = lignesDe(etudeComplete());
  SaveStudyFile(dir / "bon.qxvk", l);
  const std::string bon = lireOctets(dir / "bon.qxvk");
  const t_studyCipherKeys keys;
  const auto chiffrer = [&](std::string octets) {
    T_KztCipher(keys.keyXOR).Encode(keys.key, {reinterpret_cast<std::uint8_t*>(octets.data()), octets.size()});
    return octets;
  };
  // Writes the count lowest byte first: 1000 gives E8 03 and six zeros, while -5 gives FB followed
  // by seven FF.
  const auto compte = [](std::int64_t n) {
    std::string s;
    for (int i = 0; i < 8; ++i) s.push_back(static_cast<char>((static_cast<std::uint64_t>(n) >> (8 * i)) & 0xFF));
    return s;
  };
  // Five bytes cannot even hold the count. The next file has a whole count that promises 10 bytes
  // more than remain.
  ecrireOctets(dir / "court.qxvk", bon.substr(0, 5));
  ecrireOctets(dir / "tronque.qxvk", bon.substr(0, bon.size() - 10));
  ecrireOctets(dir / "negatif.qxvk", chiffrer(compte(-5) + "abcde"));
  ecrireOctets(dir / "long.qxvk", chiffrer(compte(1000) + "abcde"));
  // A plain study under the enciphered extension: deciphering it turns its heading into a
  // meaningless count.
  ecrireOctets(dir / "clair.qxvk", lireOctets(fs::path(SAIL_TEST_DATA_DIR) / "old_01012009.viz"));
  for (const char* nom : {"absent.qxvk", "absent.viz", "court.qxvk", "tronque.qxvk", "negatif.qxvk", "long.qxvk",
                          "clair.qxvk"}) {
    Lines lignes = {"kept"};
    const t_studyLoadResult r = LoadStudyFile(dir / nom, lignes);
    EXPECT_FALSE(r) << nom;
    EXPECT_EQ(r.message, "Error during file loading") << nom;
    EXPECT_EQ(lignes, Lines{"kept"}) << nom;
  }
  // Other keys: either the count or the text betrays them.
  t_studyCipherKeys autres;
  autres.key = "autre";
  t_VIZProject p = etudeComplete();
  Lines lignes;
  std::int32_t couleur = 0;
  // The study is only read if the file was, so either step may be the one that refuses; in both
  // cases p has to stay as it was.
  const bool lu = LoadStudyFile(dir / "bon.qxvk", lignes, autres) && p.LoadStudyFromStringList(lignes, couleur);
  EXPECT_FALSE(lu);
  EXPECT_TRUE(p.IsSimilar(etudeComplete()));
}

TEST_F(StudyFiles, LinesAndMemoryAreBoundedBeforeAnyLineIsBuilt) {
  const t_studyCipherKeys keys;
  // Puts the true count before the text and enciphers both, so these files can only be refused for
  // their size, not for a wrong count.
  const auto chiffre = [&](const std::string& texte) {
    std::string octets;
    for (int i = 0; i < 8; ++i) octets.push_back(static_cast<char>((std::uint64_t{texte.size()} >> (8 * i)) & 0xFF));
    octets += texte;
    T_KztCipher(keys.keyXOR).Encode(keys.key, {reinterpret_cast<std::uint8_t*>(octets.data()), octets.size()});
    return octets;
  };
  std::string lignesX;
  // Exactly the permitted number of lines, each ended by CR LF. The final break must not count as
  // one more line, while the lone "x" added in the last case must.
  for (std::size_t i = 0; i < kStudyMaxLines; ++i) lignesX += "x\r\n";
  const struct {
    const char* nom;
    std::string octets;
    const char* raison;  // null: read
  } cas[] = {
      // 64 MiB of line feeds once took 2.3 GB before being refused.
      {"sauts.viz", std::string(std::size_t{64} << 20, '\n'), "it holds 67108864 lines; a study holds at most 1048576"},
      {"sauts.qxvk", chiffre(std::string(kStudyMaxLines + 1, '\r')), "it holds 1048577 lines"},
      {"limite.viz", lignesX, nullptr},
      {"limite.qxvk", chiffre(lignesX), nullptr},
      {"plus.viz", lignesX + "x", "it holds 1048577 lines"},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.nom);
    ecrireOctets(dir / k.nom, k.octets);
    Lines lignes = {"kept"};
    const t_studyLoadResult r = LoadStudyFile(dir / k.nom, lignes);
    if (k.raison == nullptr) {
      ASSERT_TRUE(r) << r.description;
      EXPECT_EQ(lignes.size(), kStudyMaxLines);
      EXPECT_EQ(lignes.back(), "x");
    } else {
      EXPECT_FALSE(r);
      EXPECT_EQ(r.message, "Error during file loading");
      EXPECT_NE(r.description.find(k.raison), std::string::npos) << r.description;
      EXPECT_EQ(lignes, Lines{"kept"});
    }
    // These files run to tens of megabytes, so each is removed before the next is written.
    fs::remove(dir / k.nom);
  }

  // Windows-1252 text grows when decoded (the euro sign takes three bytes in
  // UTF-8): 44 MiB on disk would take 132 MiB as text.
  Lines lignes = {"kept"};
  // The text has no line break at all, so the bound on lines cannot be what refuses it.
  const t_studyLoadResult r = LoadStudyBytes(std::string(std::size_t{44} << 20, '\x80'), false, lignes);
  EXPECT_FALSE(r);
  EXPECT_NE(r.description.find("its text would take more than 128 MiB in memory"), std::string::npos) << r.description;
  EXPECT_EQ(lignes, Lines{"kept"});
}

TEST_F(StudyFiles, OtherKeysFromSettingsRoundTrip) {
  t_studyCipherKeys keys;
  // The keys are 2 and 3 characters long, so the round trip shows that nothing depends on the
  // lengths of the default ones.
  keys.key = "k2";
  keys.keyXOR = "x23";
  const Lines l = lignesDe(etudeComplete());
  SaveStudyFile(dir / "k.qxvk", l, keys);
  Lines lu;
  ASSERT_TRUE(LoadStudyFile(dir / "k.qxvk", lu, keys));
  EXPECT_EQ(lu, l);
}

TEST_F(StudyFiles, SavingReplacesTheWholeOldFile) {
  // The longer study goes first: if the second save did not replace the file entirely, the tail of
  // this one would remain behind the shorter text.
  SaveStudyFile(dir / "r.viz", lignesDe(etudeComplete()));
  const Lines court = lignesDe(t_VIZProject());
  SaveStudyFile(dir / "r.viz", court);
  Lines l;
  ASSERT_TRUE(LoadStudyFile(dir / "r.viz", l));
  EXPECT_EQ(l, court);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // no temporary left
  // Saving does not create missing folders; it throws.
  EXPECT_THROW(SaveStudyFile(dir / "no-folder" / "r.viz", court), std::runtime_error);
}

// While alive, files cannot grow past `octets` bytes: writes beyond fail
// with EFBIG instead of raising SIGXFSZ.
class LimiteTailleFichier {
 public:
  // The old limit is read first so that it can be put back, and the signal is ignored before the
  // limit drops, because SIGXFSZ ends the process by default. Only the soft limit is lowered,
  // which lets an ordinary process raise it again. Both settings apply to the whole process.
  explicit LimiteTailleFichier(rlim_t octets) {
    getrlimit(RLIMIT_FSIZE, &ancienne_);
    ancienSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit r = ancienne_;
    r.rlim_cur = octets;
    setrlimit(RLIMIT_FSIZE, &r);
  }
  // Restores the limit before the signal handler, so there is no moment with the low limit and the
  // default action together.
  ~LimiteTailleFichier() {
    setrlimit(RLIMIT_FSIZE, &ancienne_);
    std::signal(SIGXFSZ, ancienSignal_);
  }
  // A copy would restore the process settings a second time, possibly while the other object still
  // relies on them.
  LimiteTailleFichier(const LimiteTailleFichier&) = delete;
  LimiteTailleFichier& operator=(const LimiteTailleFichier&) = delete;

 private:
  rlimit ancienne_{};
  void (*ancienSignal_)(int) = SIG_DFL;
};

TEST_F(StudyFiles, FailedSaveLeavesTheOldFileWhole) {
  for (const char* nom : {"w.viz", "w.qxvk"}) {
    const fs::path f = dir / nom;
    SaveStudyFile(f, lignesDe(t_VIZProject()));
    const std::string avant = lireOctets(f);
    {
      // Leaves room for the old content and 16 bytes more, which the full study exceeds, so the
      // write fails partway. The inner block lifts the limit before the file is compared.
      const LimiteTailleFichier limite(avant.size() + 16);
      EXPECT_THROW(SaveStudyFile(f, lignesDe(etudeComplete())), std::runtime_error) << nom;
    }
    EXPECT_EQ(lireOctets(f), avant) << nom;
  }
  // Only the two studies remain, so a failed save also removes any temporary file it made.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

TEST_F(StudyFiles, StudyTakesThePicturesLastWriteTime) {
  const fs::path image = dir / "voile.jpg";
  // Not a real picture: only the date of the file matters here.
  ecrireOctets(image, "jpeg");
  // About 400 days back, so the date cannot be confused with the one the study gets from being
  // saved a moment later.
  const auto date = std::chrono::system_clock::now() - std::chrono::hours(24 * 400);
  ASSERT_TRUE(SetFileDateTime(image, 1, date));
  const fs::path etude = StudyFileNameOf(image, true);
  // The save must come before the date is copied, since writing the file sets a new date.
  SaveStudyFile(etude, lignesDe(t_VIZProject()));
  ASSERT_TRUE(SetStudyFileDateFromPicture(etude, image));
  std::chrono::system_clock::time_point lue;
  ASSERT_TRUE(GetFileDateTime(etude, lue, 1));
  // Exact equality requires the file system to keep the full resolution of system_clock.
  EXPECT_EQ(lue, date);
  EXPECT_FALSE(SetStudyFileDateFromPicture(etude, dir / "none.jpg"));
}
