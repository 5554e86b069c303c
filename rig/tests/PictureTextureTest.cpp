/*
 * Checks the steps that turn a picture file into texture data: joining folder and name, encoding
 * the file as 32-bit BMP bytes, holding them behind a stream, and filling the projection record.
 * The tests that read files first write a picture into a temporary folder, then ask for it in
 * another letter case. A picture that is missing or cannot be decoded shows as empty bytes.
 */
#include "rig/bodies/PictureTexture.h"

#include "platform/drawing/PictureFile.h"
#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

namespace PictureTextureTest {

TEST(PictureTexture, PictureNameJoinedToTheBlocksFolder) {
  struct Case {
    const char* chemin;
    const char* nom;
    const char* chemin_image;
  };
  // Backslashes become slashes and a trailing one is not doubled. A name with a folder part or
  // ".." is dropped whole, which leaves the folder alone, or an empty path when there is no
  // folder.
  const Case cases[] = {
      {"/data", "logo.bmp", "/data/logo.bmp"},
      {"\\DATA\\PICS\\", "logo.bmp", "/DATA/PICS/logo.bmp"},
      {"/", "logo.bmp", "/logo.bmp"},
      {"", "logo.bmp", "logo.bmp"},
      {"/data", "", "/data"},
      {"/data", "../logo.bmp", "/data"},
      {"/data", "..", "/data"},
      {"/data", "sub\\logo.bmp", "/data"},
      {"", "/etc/logo.bmp", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CheminImage(c.chemin, c.nom), c.chemin_image) << c.chemin << " + " << c.nom;
}

TEST(PictureTexture, PictureReadIgnoringCaseOrNothing) {
  testsupport::TempFolder dossier;
  const std::filesystem::path pics = dossier.path() / "Pics";
  std::filesystem::create_directories(pics);
  const TBitmap32 image(3, 2, Color32(10, 20, 30));
  saveBmp(image, pics / "Logo.bmp");
  testsupport::writeAll(pics / "notes.bmp", "not a picture");
  const std::string octets = ImageEnBmp32((dossier.path() / "PICS" / "LOGO.BMP").string());
  const t_pictureResult lue = readBmp(std::vector<std::uint8_t>(octets.begin(), octets.end()));
  ASSERT_TRUE(lue);
  EXPECT_EQ(lue.bitmap, image);
  // A BMP holds its bits per pixel at byte 28, so this checks the encoded depth, which comparing
  // decoded pixels cannot show.
  EXPECT_EQ(static_cast<unsigned char>(octets[28]), 32u);
  for (const std::filesystem::path& rien : {pics / "none.bmp", pics / "notes.bmp", pics, std::filesystem::path()})
    EXPECT_TRUE(ImageEnBmp32(rien.string()).empty()) << rien;
}

TEST(PictureTexture, HeldPictureCopiesReadFromTheStart) {
  testsupport::TempFolder dossier;
  saveBmp(TBitmap32(2, 2, Color32(1, 2, 3)), dossier.path() / "logo.bmp");
  t_imageTexture image;
  image.charger((dossier.path() / "LOGO.BMP").string());
  ASSERT_FALSE(image.octets().empty());
  char lu[4];
  image.flux()->read(lu, sizeof lu);  // the drawing code has read part of it
  auto tout = [](std::istream* p_flux) {
    return std::string((std::istreambuf_iterator<char>(*p_flux)), std::istreambuf_iterator<char>());
  };
  t_imageTexture copie(image);
  t_imageTexture affectee;
  affectee = image;
  EXPECT_NE(copie.flux(), image.flux());
  EXPECT_EQ(tout(copie.flux()), image.octets());
  EXPECT_EQ(tout(affectee.flux()), image.octets());
  // Loading a missing file over a held picture must clear both the bytes and the stream.
  affectee.charger((dossier.path() / "none.bmp").string());
  EXPECT_TRUE(affectee.octets().empty());
  EXPECT_TRUE(tout(affectee.flux()).empty());
}

TEST(PictureTexture, FrameOfFourPointsOrTheDefault) {
  EXPECT_EQ(CadreImageLu({{1, 1}, {2, 2}, {3, 3}}).Count(), 4);
  EXPECT_EQ(CadreImageLu({{1, 1}, {2, 2}, {3, 3}})[3], (t_vect2{640, 480}));
  EXPECT_EQ(CadreImageLu({{1, 1}, {2, 2}, {3, 3}, {4, 5}})[3], (t_vect2{4, 5}));
  t_projectionTexture p;
  p.idTexture = 7;
  t_cadre cadre{1, 2, 4, 8, 6, 3};
  RemplirProjectionQuatreCoins(p, cadre, CadreImageParDefaut(), false);
  EXPECT_EQ(p.idTexture, 7);
  // The source size is the span from (1, 2) to (4, 8): 4 - 1 = 3 and 8 - 2 = 6.
  EXPECT_EQ(p.ProjectiveDef_SrcRef, (t_vect2{1, 2}));
  EXPECT_EQ(p.ProjectiveDef_SrcSize, (t_vect2{3, 6}));
  EXPECT_EQ(p.ProjectiveDef_DstPt1, (t_vect2{640, 0}));
  // The last argument decides whether the texture name survives: false kept 7, true resets it to
  // -1.
  RemplirProjectionQuatreCoins(p, cadre, CadreImageParDefaut(), true);
  EXPECT_EQ(p.idTexture, -1);
}

}  // namespace PictureTextureTest
