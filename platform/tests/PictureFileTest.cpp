/*
 * Builds small JPEG and BMP files in memory, damages or patches some of them, and checks what the
 * readers make of the bytes. put16 and put32 lay down the EXIF and BMP headers, blockPicture and
 * noisePicture supply the pixels, and withFrameSize makes a JPEG state a size its data do not
 * have. A decoded JPEG is held against its source within a tolerance, as the coding loses detail,
 * while BMP pixels must match exactly. Only the last test goes through files on disk.
 */
#include "platform/drawing/PictureFile.h"

#include "platform/tests/PictureTestSupport.h"

#include <gtest/gtest.h>

#include "platform/tests/TestSupport.h"
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>

#include <jpeglib.h>

namespace fs = std::filesystem;

namespace {

using picturetest::Bytes;

// ---- fixtures: JPEG encoding with an optional EXIF segment ----

using picturetest::encodeJpeg;
using picturetest::JpegOptions;

// Appends the low 16 bits of v; the casts drop whatever lies above. 0x0112 becomes 01 12 when big
// is set and 12 01 otherwise.
void put16(Bytes& b, unsigned v, bool big) {
  if (big) b.insert(b.end(), {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
  else b.insert(b.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)});
}
// The halves must follow the same order as the bytes inside them: 8 becomes 0 0 0 8 when big is
// set and 8 0 0 0 otherwise.
void put32(Bytes& b, std::uint32_t v, bool big) {
  if (big) { put16(b, v >> 16, big); put16(b, v & 0xFFFF, big); }
  else { put16(b, v & 0xFFFF, big); put16(b, v >> 16, big); }
}

// An APP1 "Exif" payload whose IFD0 holds one SHORT tag.
Bytes exifSegment(unsigned value, bool bigEndian, unsigned tag = 0x0112) {
  Bytes b = {'E', 'x', 'i', 'f', 0, 0};
  // The mark tells the reader the byte order of every number after it, so all the fields below are
  // written with the same flag.
  b.insert(b.end(), bigEndian ? std::initializer_list<std::uint8_t>{'M', 'M'}
                              : std::initializer_list<std::uint8_t>{'I', 'I'});
  put16(b, 42, bigEndian);
  // The offset counts from the MM or II mark, not from "Exif": 2 bytes of mark, 2 for the 42 and 4
  // for this field make 8.
  put32(b, 8, bigEndian);  // IFD0 right after the TIFF header
  put16(b, 1, bigEndian);  // one entry
  put16(b, tag, bigEndian);
  put16(b, 3, bigEndian);  // SHORT
  put32(b, 1, bigEndian);
  // A SHORT sits at the start of the four-byte value field in both byte orders, so the two filler
  // bytes come after it. Writing the value with put32 would misplace it in big-endian data.
  put16(b, value, bigEndian);
  put16(b, 0, bigEndian);
  put32(b, 0, bigEndian);  // no next IFD
  return b;
}

// 3 x 2 blocks of 8 x 8 pixels, six distinct colours: every turn and mirror
// of it differs from the others.
TBitmap32 blockPicture() {
  const TColor32 colours[6] = {Color32(220, 30, 30),  Color32(30, 200, 40),  Color32(40, 40, 210),
                               Color32(230, 220, 40), Color32(30, 210, 220), Color32(120, 120, 120)};
  // Pixel x = 17, y = 9 takes colour 1 * 3 + 2 = 5, the grey one. The blocks coincide with the 8 x
  // 8 blocks that JPEG codes, so each coded block is flat and comes back nearly unchanged, which
  // allows the small tolerance used by the tests.
  TBitmap32 p(24, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 24; ++x) p.row(y)[x] = colours[(y / 8) * 3 + x / 8];
  return p;
}

TBitmap32 noisePicture(int w, int h, unsigned seed) {
  // The standard fixes the sequence of mt19937 for a given seed, so the same arguments give the
  // same picture in every run. Alpha is forced to 255.
  std::mt19937 gen(seed);
  TBitmap32 p(w, h);
  for (TColor32& c : p.pixels()) c = gen() | 0xFF000000u;
  return p;
}

// The sizes are asserted first because the loops index both pictures by the size of want. A failed
// assertion leaves only this helper, after the first bad pixel; the calling test goes on.
void expectClose(const TBitmap32& got, const TBitmap32& want, int tolerance) {
  ASSERT_EQ(got.width(), want.width());
  ASSERT_EQ(got.height(), want.height());
  for (int y = 0; y < want.height(); ++y)
    for (int x = 0; x < want.width(); ++x) {
      const TColor32 g = got.row(y)[x], w = want.row(y)[x];
      ASSERT_NEAR(RedOf(g), RedOf(w), tolerance) << x << "," << y;
      ASSERT_NEAR(GreenOf(g), GreenOf(w), tolerance) << x << "," << y;
      ASSERT_NEAR(BlueOf(g), BlueOf(w), tolerance) << x << "," << y;
      ASSERT_EQ(AlphaOf(g), 255);
    }
}

// Where the stored rows and columns are meant to be seen, by the definition
// of the EXIF orientation tag: the side where stored row 0 and stored column
// 0 belong.
enum Side { Top, Bottom, Left, Right };
struct OrientationCase {
  int value;
  Side row0, column0;
};
// Value 6, for example, puts stored row 0 on the right and stored column 0 at the top: the picture
// must be turned a quarter clockwise to be upright.
const OrientationCase kOrientations[] = {
    {1, Top, Left},  {2, Top, Right},  {3, Bottom, Right}, {4, Bottom, Left},
    {5, Left, Top},  {6, Right, Top},  {7, Right, Bottom}, {8, Left, Bottom},
};

// Works out the upright picture from the table alone, without TurnByOrientation, so that it can
// serve as the reference for it. When row 0 belongs on a side, width and height change places: a
// 24 x 16 picture with value 6 becomes 16 x 24, its first pixel goes to x = 15, y = 0 and the last
// one of row 0 to x = 15, y = 23.
TBitmap32 asMeantToBeSeen(const TBitmap32& stored, const OrientationCase& o) {
  const int w = stored.width(), h = stored.height();
  const bool sideways = o.row0 == Left || o.row0 == Right;
  TBitmap32 out(sideways ? h : w, sideways ? w : h);
  for (int sy = 0; sy < h; ++sy)
    for (int sx = 0; sx < w; ++sx) {
      int x, y;
      if (sideways) {
        x = o.row0 == Left ? sy : h - 1 - sy;
        y = o.column0 == Top ? sx : w - 1 - sx;
      } else {
        y = o.row0 == Top ? sy : h - 1 - sy;
        x = o.column0 == Left ? sx : w - 1 - sx;
      }
      out.row(y)[x] = stored.row(sy)[sx];
    }
  return out;
}

// A BMP built field by field, rows given from the top.
struct BmpSpec {
  int width = 0;
  int height = 0;  // negative: top-down
  int bits = 24;
  // The tests use 0 for plain pixels, 1 for run-length coding and 3 for bit fields described by
  // masks.
  std::uint32_t compression = 0;
  std::uint32_t dibSize = 40;
  std::vector<std::uint32_t> masks;  // after a 40-byte header, or inside a longer one
  std::vector<std::vector<std::uint8_t>> rowsFromTop;  // pixel bytes of each row, no padding
};

// Fields are written as given, without any check, so that a test can describe a file that
// contradicts itself.
Bytes buildBmp(const BmpSpec& s) {
  // Rows are rounded up to whole groups of 4 bytes: 3 pixels of 24 bits take 9 bytes, and (72 +
  // 31) / 32 * 4 gives 12.
  const std::size_t stride = (static_cast<std::size_t>(s.width) * s.bits + 31) / 32 * 4;
  // Behind a 40-byte header the masks are extra bytes that push the pixels further on; a longer
  // header already counts them in its own size.
  const std::size_t masksAfter = s.dibSize == 40 ? s.masks.size() * 4 : 0;
  const std::size_t offset = 14 + s.dibSize + masksAfter;
  Bytes b = {'B', 'M'};
  // The file size counts the rows really supplied, not the stated height, so a huge stated picture
  // still gives a small buffer.
  put32(b, static_cast<std::uint32_t>(offset + stride * s.rowsFromTop.size()), false);
  put32(b, 0, false);
  put32(b, static_cast<std::uint32_t>(offset), false);
  put32(b, s.dibSize, false);
  put32(b, static_cast<std::uint32_t>(s.width), false);
  // A negative height wraps to its two's complement pattern, which is how the file stores it: -2
  // becomes 0xFFFFFFFE.
  put32(b, static_cast<std::uint32_t>(s.height), false);
  put16(b, 1, false);
  put16(b, static_cast<unsigned>(s.bits), false);
  put32(b, s.compression, false);
  // The header fields so far take 20 bytes; these five complete the 40, so that the masks start at
  // byte 54 for every header size.
  for (int i = 0; i < 5; ++i) put32(b, 0, false);
  for (std::uint32_t m : s.masks) put32(b, m, false);
  // Fits the header to its stated size in both directions: a 124-byte header is filled with zeros
  // up to byte 138, and for a 12-byte one the surplus already written is cut back to byte 26.
  b.resize(offset, 0);
  const bool bottomUp = s.height > 0;
  for (std::size_t i = 0; i < s.rowsFromTop.size(); ++i) {
    // With a positive height the file starts with the bottom row, so the rows are taken from the
    // last to the first.
    const auto& row = s.rowsFromTop[bottomUp ? s.rowsFromTop.size() - 1 - i : i];
    Bytes padded(row);
    padded.resize(stride, 0);
    b.insert(b.end(), padded.begin(), padded.end());
  }
  return b;
}

// Patches the size in a JPEG's frame header.
Bytes withFrameSize(Bytes jpeg, unsigned width, unsigned height) {
  // Starts after the two-byte start marker and stops at the first frame header, whether baseline,
  // progressive or one of the two arithmetic kinds. Height comes before width there, each with its
  // high byte first: 9000 is written as 0x23 0x28. The array came in by value, so the caller's
  // copy keeps its true size.
  for (std::size_t i = 2; i + 8 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2 || jpeg[i + 1] == 0xC9 || jpeg[i + 1] == 0xCA)) {
      jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
      jpeg[i + 6] = static_cast<std::uint8_t>(height);
      jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
      jpeg[i + 8] = static_cast<std::uint8_t>(width);
      return jpeg;
    }
  // An ASSERT needs a function returning void, so the failure is recorded here and the unpatched
  // bytes are returned.
  ADD_FAILURE() << "no frame header";
  return jpeg;
}

struct PictureFileTest : testsupport::WithTempFolder {
  void writeFile(const fs::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
};

}  // namespace

TEST(PictureFileJpeg, EveryOrientationOpensUpright) {
  const TBitmap32 stored = blockPicture();
  for (const OrientationCase& o : kOrientations) {
    // The tag must be read the same under both byte orders: 6 is stored as 00 06 after MM and as
    // 06 00 after II.
    for (bool bigEndian : {false, true}) {
      SCOPED_TRACE("orientation " + std::to_string(o.value) + (bigEndian ? " MM" : " II"));
      const t_pictureResult r = readJpeg(encodeJpeg(stored, {exifSegment(static_cast<unsigned>(o.value), bigEndian)}));
      ASSERT_TRUE(r) << r.error;
      EXPECT_EQ(r.orientation, o.value);
      expectClose(r.bitmap, stored, 4);  // the reader itself does not turn
      expectClose(TurnByOrientation(r.bitmap, r.orientation), asMeantToBeSeen(stored, o), 4);
    }
  }
}

// Turned while it is decoded, a strip of rows at a time, the picture is the
// decoded one turned afterwards, pixel for pixel: every orientation, a
// height that leaves a short last strip, and the orientation the caller
// chooses over the stored tag.
TEST(PictureFileJpeg, TurnedWhileDecodedAsTurnedAfter) {
  // 41 is prime, so no strip height between 2 and 40 rows divides it evenly. Noise makes a
  // misplaced pixel show, and as both results decode the same bytes they can be compared exactly.
  const TBitmap32 stored = noisePicture(37, 41, 9);
  for (const OrientationCase& o : kOrientations) {
    SCOPED_TRACE("orientation " + std::to_string(o.value));
    const Bytes bytes = encodeJpeg(stored, {exifSegment(static_cast<unsigned>(o.value), false)});
    const t_pictureResult plain = readJpeg(bytes);
    ASSERT_TRUE(plain) << plain.error;
    int vu = 0;
    // The callback receives the stored tag and returns the orientation to apply; vu keeps what it
    // was given.
    const t_pictureResult turned = readJpegUpright(bytes, [&vu](int p_stored) {
      vu = p_stored;
      return p_stored;
    });
    ASSERT_TRUE(turned) << turned.error;
    EXPECT_EQ(vu, o.value);
    EXPECT_EQ(turned.orientation, o.value);
    EXPECT_EQ(turned.bitmap, TurnByOrientation(plain.bitmap, o.value));
    // Ignores the stored tag: the turn by 6 must win even when the file says something else.
    const t_pictureResult other = readJpegUpright(bytes, [](int) { return 6; });
    EXPECT_EQ(other.bitmap, TurnByOrientation(plain.bitmap, 6));
  }
}

TEST(PictureFileJpeg, OrientationAbsentOrUnknown) {
  const TBitmap32 stored = blockPicture();
  const t_pictureResult plain = readJpeg(encodeJpeg(stored));
  ASSERT_TRUE(plain) << plain.error;
  EXPECT_EQ(plain.orientation, -1);
  expectClose(plain.bitmap, stored, 4);

  // EXIF data without the orientation tag (here only an image-width tag).
  const t_pictureResult other = readJpeg(encodeJpeg(stored, {exifSegment(24, false, 0x0100)}));
  ASSERT_TRUE(other) << other.error;
  EXPECT_EQ(other.orientation, -1);

  // Unknown values are reported as stored and turn nothing.
  const t_pictureResult odd = readJpeg(encodeJpeg(stored, {exifSegment(9, false)}));
  ASSERT_TRUE(odd) << odd.error;
  EXPECT_EQ(odd.orientation, 9);
  EXPECT_EQ(TurnByOrientation(odd.bitmap, 9), odd.bitmap);
  EXPECT_EQ(TurnByOrientation(odd.bitmap, -1), odd.bitmap);

  // A broken EXIF segment costs the tag, not the picture.
  Bytes broken = exifSegment(6, false);
  // Twelve bytes leave the "Exif" name, the byte order mark, the 42 and half of the offset, so the
  // directory is never reached.
  broken.resize(12);
  const t_pictureResult r = readJpeg(encodeJpeg(stored, {broken}));
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.orientation, -1);
}

TEST(PictureFileJpeg, ProgressiveAndGreyPictures) {
  const TBitmap32 stored = blockPicture();
  const t_pictureResult progressive = readJpeg(encodeJpeg(stored, {{}, true, false}));
  ASSERT_TRUE(progressive) << progressive.error;
  expectClose(progressive.bitmap, stored, 4);

  TBitmap32 grey = stored;
  // The encoder writes only the green channel of a grey picture, so the expected picture repeats
  // green in all three colours.
  for (TColor32& c : grey.pixels()) c = Color32(GreenOf(c), GreenOf(c), GreenOf(c));
  const t_pictureResult g = readJpeg(encodeJpeg(grey, {{}, false, true}));
  ASSERT_TRUE(g) << g.error;
  expectClose(g.bitmap, grey, 4);
}

TEST(PictureFileJpeg, ArithmeticCodedPicturesOpenAndAreHeldToTheirDataLength) {
  const TBitmap32 stored = blockPicture();
  for (const bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "sequential");
    const Bytes good = encodeJpeg(stored, {{}, progressive, false, false, true});
    const t_pictureResult r = readJpeg(good);
    ASSERT_TRUE(r) << r.error;
    expectClose(r.bitmap, stored, 4);

    // A grey 8 x 8 picture stated as 16384 x 8192: the arithmetic decoder
    // would fill the whole picture from a few bytes.
    const Bytes tiny = withFrameSize(encodeJpeg(TBitmap32(8, 8), {{}, progressive, true, false, true}), 16384, 8192);
    // Under 400 bytes for 134,217,728 stated pixels. The expected message is "too short" and not
    // "too large", so it is the comparison with the data length that must refuse it.
    EXPECT_LT(tiny.size(), 400u);
    const t_pictureResult big = readJpeg(tiny);
    EXPECT_FALSE(big);
    EXPECT_TRUE(big.bitmap.empty());
    EXPECT_NE(big.error.find("too short"), std::string::npos) << big.error;
  }
}

TEST(PictureFileJpeg, BadDataGivesAnErrorNeverAPicture) {
  // Noise compresses badly, which leaves far more coded pixels than header bytes, so a cut halfway
  // falls among the pixels.
  const Bytes good = encodeJpeg(noisePicture(64, 48, 7));
  const Bytes goodProgressive = encodeJpeg(noisePicture(64, 48, 7), {{}, true, false});
  // The text in mentions ties a case to the check meant to refuse it. 65000 x 65000 is over 4
  // billion pixels and fails on size alone, while 9000 x 9000, 81 million, passes that limit and
  // fails for lack of data.
  const struct {
    const char* what;
    Bytes bytes;
    const char* mentions;
  } cases[] = {
      {"empty", {}, "empty"},
      {"not a JPEG", {'B', 'M', 1, 2, 3, 4, 5, 6}, "Not a JPEG"},
      {"cut in the header", Bytes(good.begin(), good.begin() + 40), "Premature end"},
      {"cut in the pixels", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2)), "Premature end"},
      {"progressive cut short", Bytes(goodProgressive.begin(), goodProgressive.begin() + static_cast<long>(goodProgressive.size() * 2 / 3)), "Premature end"},
      {"absurd size", withFrameSize(good, 65000, 65000), "too large"},
      {"size far beyond the data", withFrameSize(good, 9000, 9000), "too short"},
      {"progressive size beyond the data", withFrameSize(goodProgressive, 9000, 9000), "too short"},
      {"zero width", withFrameSize(good, 0, 48), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const t_pictureResult r = readJpeg(c.bytes);
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.bitmap.empty());
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
  }
}

TEST(PictureFileBmp, RoundTripKeepsEveryPixel) {
  // At 24 bits these widths need 1, 2, 3, 0 and 1 bytes of row padding, so every possible amount
  // occurs.
  for (int width = 1; width <= 5; ++width) {
    TBitmap32 p = noisePicture(width, 3, static_cast<unsigned>(width));
    SCOPED_TRACE("width " + std::to_string(width));
    // 24 bits: opaque whatever went in.
    p.row(0)[0] = Color32(1, 2, 3, 0x40);
    const t_pictureResult r24 = readBmp(encodeBmp(p, 24));
    ASSERT_TRUE(r24) << r24.error;
    TBitmap32 opaque = p;
    for (TColor32& c : opaque.pixels()) c |= 0xFF000000u;
    EXPECT_EQ(r24.bitmap, opaque);
    EXPECT_EQ(r24.orientation, -1);
    // 32 bits: alpha kept.
    const t_pictureResult r32 = readBmp(encodeBmp(p, 32));
    ASSERT_TRUE(r32) << r32.error;
    EXPECT_EQ(r32.bitmap, p);
  }
  EXPECT_THROW(encodeBmp(TBitmap32(2, 2), 16), std::invalid_argument);
  EXPECT_THROW(encodeBmp(TBitmap32(), 24), std::invalid_argument);
}

TEST(PictureFileBmp, ReadsBothRowOrdersAndLayouts) {
  // 2 x 2, top row red then green, bottom row blue then white (B, G, R order).
  const std::vector<std::vector<std::uint8_t>> rows24 = {{0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}};
  TBitmap32 want(2, 2);
  want.row(0)[0] = Color32(255, 0, 0);
  want.row(0)[1] = Color32(0, 255, 0);
  want.row(1)[0] = Color32(0, 0, 255);
  want.row(1)[1] = Color32(255, 255, 255);

  // The rows are given from the top in both cases and buildBmp reverses them for the positive
  // height, so one expected picture serves both.
  for (int height : {2, -2}) {
    const t_pictureResult r = readBmp(buildBmp({2, height, 24, 0, 40, {}, rows24}));
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.bitmap, want) << "height " << height;
  }

  // 32 bits with unused fourth bytes (all 0): opaque.
  const std::vector<std::vector<std::uint8_t>> rows32 = {{0, 0, 255, 0, 0, 255, 0, 0}, {255, 0, 0, 0, 255, 255, 255, 0}};
  const t_pictureResult unused = readBmp(buildBmp({2, -2, 32, 0, 40, {}, rows32}));
  ASSERT_TRUE(unused) << unused.error;
  EXPECT_EQ(unused.bitmap, want);

  // 32 bits with bit fields in a version 5 header, alpha named.
  std::vector<std::vector<std::uint8_t>> rowsAlpha = rows32;
  // Only the first pixel gets a nonzero fourth byte. As the masks name an alpha channel, the zeros
  // of the other three must be kept as transparent and not replaced by 255.
  rowsAlpha[0][3] = 0x80;
  TBitmap32 wantAlpha = want;
  wantAlpha.row(0)[0] = Color32(255, 0, 0, 0x80);
  wantAlpha.row(0)[1] = Color32(0, 255, 0, 0);
  wantAlpha.row(1)[0] = Color32(0, 0, 255, 0);
  wantAlpha.row(1)[1] = Color32(255, 255, 255, 0);
  const t_pictureResult v5 = readBmp(buildBmp({2, 2, 32, 3, 124, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, rowsAlpha}));
  ASSERT_TRUE(v5) << v5.error;
  EXPECT_EQ(v5.bitmap, wantAlpha);

  // Bit fields after a 40-byte header, no alpha: opaque.
  const t_pictureResult v3 = readBmp(buildBmp({2, 2, 32, 3, 40, {0xFF0000, 0xFF00, 0xFF}, rowsAlpha}));
  ASSERT_TRUE(v3) << v3.error;
  // The 0x80 left in rowsAlpha must be ignored too, since no mask names that byte.
  EXPECT_EQ(v3.bitmap, want);
}

TEST(PictureFileBmp, BadFilesGiveAnError) {
  const std::vector<std::vector<std::uint8_t>> rows = {{1, 2, 3}};
  const Bytes whole = buildBmp({1, 1, 24, 0, 40, {}, rows});
  Bytes cutPixels = buildBmp({2, 2, 24, 0, 40, {}, {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}}});
  // Each row takes 6 bytes plus 2 of padding, so this removes exactly the second stored row.
  cutPixels.resize(cutPixels.size() - 8);
  Bytes badOffset = buildBmp({1, 1, 24, 0, 40, {}, rows});
  // Bytes 10 to 13 hold the pixel offset, low byte first. It was 54, so it becomes 0x7F0000FF, far
  // past the end of this 58-byte file yet still positive as a signed 32-bit number.
  badOffset[10] = 0xFF;
  badOffset[13] = 0x7F;
  // INT32_MIN is a case of its own because its positive counterpart does not fit in 32 bits, so it
  // cannot simply be negated. 10000 x 10000 stays within the size limit but would need 300,000,000
  // bytes of pixels, of which the file has one row of 30,000.
  const struct {
    const char* what;
    Bytes bytes;
    const char* mentions;
  } cases[] = {
      {"empty", {}, "cut short"},
      {"cut in the header", Bytes(whole.begin(), whole.begin() + 30), "cut short"},
      {"not a BMP", Bytes(60, 'x'), "not a BMP"},
      {"cut in the pixels", cutPixels, "cut short in its pixels"},
      {"pixel offset past the end", badOffset, "cut short in its pixels"},
      {"8 bits", buildBmp({1, 1, 8, 0, 40, {}, {{1}}}), "8 bits"},
      {"run-length compressed", buildBmp({1, 1, 24, 1, 40, {}, rows}), "compressed"},
      {"odd masks", buildBmp({1, 1, 32, 3, 40, {0xFF, 0xFF00, 0xFF0000}, {{1, 2, 3, 4}}}), "masks"},
      {"core header", buildBmp({1, 1, 24, 0, 12, {}, rows}), "header of 12 bytes"},
      {"zero width", buildBmp({0, 1, 24, 0, 40, {}, {}}), "invalid"},
      {"most negative height", buildBmp({1, INT32_MIN, 24, 0, 40, {}, {}}), "too large"},
      {"absurd size", buildBmp({60000, 60000, 24, 0, 40, {}, rows}), "too large"},
      {"size far beyond the data", buildBmp({10000, 10000, 24, 0, 40, {}, rows}), "cut short in its pixels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const t_pictureResult r = readBmp(c.bytes);
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.bitmap.empty());
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
  }
}

TEST_F(PictureFileTest, LoadsByContentAndSavesBmp) {
  const TBitmap32 stored = blockPicture();
  // Loading reports the tag and leaves the turning to the caller, hence the comparison with the
  // unturned picture.
  writeFile(dir / "sail.jpg", encodeJpeg(stored, {exifSegment(6, false)}));
  const t_pictureResult jpeg = loadPicture(dir / "sail.jpg");
  ASSERT_TRUE(jpeg) << jpeg.error;
  EXPECT_EQ(jpeg.orientation, 6);
  expectClose(jpeg.bitmap, stored, 4);

  // Saving at 24 bits drops alpha, which costs nothing here as the block picture is opaque; the
  // reloaded picture can be compared exactly.
  saveBmp(stored, dir / "sail.bmp", 24);
  const t_pictureResult bmp = loadPicture(dir / "sail.bmp");
  ASSERT_TRUE(bmp) << bmp.error;
  EXPECT_EQ(bmp.bitmap, stored);

  // A BMP under a JPEG name still opens: the content decides.
  fs::copy_file(dir / "sail.bmp", dir / "named.jpg");
  EXPECT_EQ(loadPicture(dir / "named.jpg").bitmap, stored);

  writeFile(dir / "notes.jpg", {'h', 'e', 'l', 'l', 'o'});
  const t_pictureResult text = loadPicture(dir / "notes.jpg");
  EXPECT_FALSE(text);
  EXPECT_NE(text.error.find("notes.jpg: not a JPEG or BMP picture"), std::string::npos) << text.error;

  const t_pictureResult missing = loadPicture(dir / "missing.jpg");
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.error.find("missing.jpg"), std::string::npos);

  // Loading reports a missing file in its result, whereas saving into a folder that does not exist
  // throws.
  EXPECT_THROW(saveBmp(stored, dir / "no" / "such" / "folder.bmp"), std::runtime_error);
}
