// Drawing a textured element offscreen as a viewer does: its picture stream
// decoded and uploaded as an OpenGL texture, the element drawn with its
// four-corner texture record, and every pixel checked against the picture's
// colour where the record maps that point. Shared by the wing and the decal
// tests (header only).
#pragma once

#include "geometry/matrices/Transform44.h"
#include "geometry/tests/GLDessinTestSupport.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/drawing/PictureFile.h"
#include "platform/tests/PictureTestSupport.h"
#include "scene/elements/kv_Elements_3D.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace texturedessin {

enum class Format { bmp, jpeg };

// 16 x 16 pixels in four 8 x 8 quadrants, one JPEG block each: top left
// red, top right green, bottom left blue, bottom right yellow.
inline TBitmap32 imageQuatreCouleurs() {
  TBitmap32 image(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool droite = x >= 8, bas = y >= 8;
      image.setPixel(x, y, !bas ? (droite ? Color32(0, 255, 0) : Color32(255, 0, 0))
                                : (droite ? Color32(255, 255, 0) : Color32(0, 0, 255)));
    }
  return image;
}

inline void ecrireImage(const TBitmap32& p_image, const std::filesystem::path& p_fichier, Format p_format) {
  if (p_format == Format::bmp) {
    saveBmp(p_image, p_fichier);
    return;
  }
  picturetest::JpegOptions o;  // full-resolution chroma: the quadrants stay pure
  const picturetest::Bytes octets = picturetest::encodeJpeg(p_image, o);
  std::ofstream(p_fichier, std::ios::binary)
      .write(reinterpret_cast<const char*>(octets.data()), static_cast<std::streamsize>(octets.size()));
}

// The element's picture as a viewer takes it: the stream decoded, its rows
// uploaded from the top, nearest filtering; the record gets the texture's
// name and the picture's size, so that texture coordinates are picture
// pixels over its width and height. The picture decoded; empty when the
// stream holds none (nothing uploaded then).
inline TBitmap32 televerserTexture(t_3dFilaire& p_elt) {
  std::istream* flux = p_elt.GetStreamTexture();
  if (!flux) return {};
  flux->clear();
  flux->seekg(0);
  const std::string octets((std::istreambuf_iterator<char>(*flux)), std::istreambuf_iterator<char>());
  const std::vector<std::uint8_t> bytes(octets.begin(), octets.end());
  const t_pictureResult image = readBmp(bytes);
  if (!image || image.bitmap.empty()) return {};
  const TBitmap32& b = image.bitmap;
  std::vector<GLubyte> rgba;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) {
      const TColor32 c = b.pixel(x, y);
      rgba.insert(rgba.end(), {static_cast<GLubyte>(RedOf(c)), static_cast<GLubyte>(GreenOf(c)),
                               static_cast<GLubyte>(BlueOf(c)), static_cast<GLubyte>(AlphaOf(c))});
    }
  GLuint nom = 0;
  glGenTextures(1, &nom);
  glBindTexture(GL_TEXTURE_2D, nom);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, b.width(), b.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  t_projectionTexture p = p_elt.projectionTexture();
  p.idTexture = static_cast<std::int32_t>(nom);
  p.sizeBitmap = {static_cast<float>(b.width()), static_cast<float>(b.height())};
  p.ratioTexture = static_cast<float>(b.width()) / static_cast<float>(b.height());
  p.offsetTexture = {};
  p_elt.set_projectionTexture(p);
  return b;
}

// Draws the element (its mesh built, placed at the origin) over the whole
// canvas, the view being the source rectangle of its texture record, and
// checks a grid of pixels inside it: each shows the picture's colour at the
// point the four-corner map takes the pixel's centre to (within p_tolerance
// per channel, for JPEG). Returns the number of pixels checked.
inline int verifierCouleursProjetees(gltest::AvecToileGL& p_toile, t_3dFilaire& p_elt, const TBitmap32& p_attendue,
                                     int p_tolerance) {
  (void)p_elt.get_Noeuds();
  const TBitmap32 image = televerserTexture(p_elt);
  EXPECT_EQ(image.width(), p_attendue.width());
  if (image.empty()) return 0;
  const t_projectionTexture& R = p_elt.projectionTexture();
  EXPECT_EQ(R.textureRef, 3);
  const float x0 = R.ProjectiveDef_SrcRef.x, y0 = R.ProjectiveDef_SrcRef.y;
  const float w = R.ProjectiveDef_SrcSize.x, h = R.ProjectiveDef_SrcSize.y;
  p_toile.gl.setOrthographic(x0, x0 + w, y0, y0 + h, -1000, 1000);
  p_toile.gl.clear(0, 0, 0);
  p_elt.glDessiner3d_Facettes(matriceTranslation({}), true, true, 4);
  const GLPixels px = p_toile.gl.readPixels();
  const GLuint nom = static_cast<GLuint>(R.idTexture);
  glDeleteTextures(1, &nom);

  int verifies = 0;
  for (int j = 4; j < gltest::kTaille; j += 8)
    for (int i = 4; i < gltest::kTaille; i += 8) {
      const t_vect2 P{x0 + (static_cast<float>(i) + 0.5f) * w / gltest::kTaille,
                      y0 + (static_cast<float>(j) + 0.5f) * h / gltest::kTaille};
      const t_vect2 uv = interpolationBilineaire2d(P, R.ProjectiveDef_SrcRef, R.ProjectiveDef_SrcSize,
                                                   R.ProjectiveDef_DstPt0, R.ProjectiveDef_DstPt1,
                                                   R.ProjectiveDef_DstPt2, R.ProjectiveDef_DstPt3);
      const int u = static_cast<int>(std::floor(uv.x)), v = static_cast<int>(std::floor(uv.y));
      if (u < 0 || v < 0 || u >= p_attendue.width() || v >= p_attendue.height()) continue;
      const TColor32 c = p_attendue.pixel(u, v);
      const gltest::Rgba vu = gltest::pixel(px, {i, j});
      const int attendu[3] = {RedOf(c), GreenOf(c), BlueOf(c)};
      for (int k = 0; k < 3; ++k)
        EXPECT_LE(std::abs(vu[static_cast<std::size_t>(k)] - attendu[k]), p_tolerance)
            << "pixel (" << i << ", " << j << ") picture (" << u << ", " << v << ") channel " << k;
      ++verifies;
    }
  return verifies;
}

}  // namespace texturedessin
