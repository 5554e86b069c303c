#include "platform/drawing/Bitmap32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

TEST(Bitmap32Test, PixelWordHoldsAlphaRedGreenBlueFromTheTop) {
  const TColor32 c = Color32(0x12, 0x34, 0x56, 0x78);
  EXPECT_EQ(c, 0x78123456u);
  EXPECT_EQ(RedOf(c), 0x12);
  EXPECT_EQ(GreenOf(c), 0x34);
  EXPECT_EQ(BlueOf(c), 0x56);
  EXPECT_EQ(AlphaOf(c), 0x78);
  EXPECT_EQ(AlphaOf(Color32(1, 2, 3)), 255);
  // In memory: blue, green, red, alpha.
  unsigned char bytes[4];
  std::memcpy(bytes, &c, 4);
  EXPECT_EQ(bytes[0], 0x56);
  EXPECT_EQ(bytes[3], 0x78);
}

TEST(Bitmap32Test, RowsAreContiguousFromTheTopAndCopiesAreDeep) {
  TBitmap32 a(3, 2, Color32(9, 9, 9));
  EXPECT_EQ(a.width(), 3);
  EXPECT_EQ(a.height(), 2);
  EXPECT_FALSE(a.empty());
  a.setPixel(2, 1, Color32(1, 2, 3));
  EXPECT_EQ(a.row(1)[2], Color32(1, 2, 3));
  EXPECT_EQ(a.pixels()[5], Color32(1, 2, 3));
  EXPECT_EQ(a.pixel(0, 0), Color32(9, 9, 9));

  TBitmap32 b = a;
  b.row(0)[0] = Color32(7, 7, 7);
  EXPECT_EQ(a.pixel(0, 0), Color32(9, 9, 9));
  EXPECT_NE(a, b);
  b.row(0)[0] = Color32(9, 9, 9);
  EXPECT_EQ(a, b);

  EXPECT_TRUE(TBitmap32().empty());
  EXPECT_TRUE(TBitmap32(0, 5).empty());
}

// Copies share one buffer until a write: the photograph's copies cost no
// memory, yet each behaves as its own picture.
TEST(Bitmap32Test, CopiesSharePixelsUntilOneOfThemWrites) {
  TBitmap32 a(4, 3, Color32(9, 9, 9));
  const TBitmap32 b = a;
  TBitmap32 c;
  c = b;
  EXPECT_TRUE(a.sharesPixelsWith(b));
  EXPECT_TRUE(c.sharesPixelsWith(a));
  EXPECT_EQ(b.pixels().data(), std::as_const(a).row(0)) << "reading leaves the pixels shared";
  EXPECT_EQ(std::as_const(c).row(2), b.row(2));

  // Each kind of write gives the writer pixels of its own first.
  const auto writes = std::vector<void (*)(TBitmap32&)>{
      [](TBitmap32& p) { p.row(1)[1] = Color32(1, 2, 3); },
      [](TBitmap32& p) { p.pixels()[5] = Color32(1, 2, 3); },
      [](TBitmap32& p) { p.setPixel(1, 1, Color32(1, 2, 3)); },
  };
  for (const auto write : writes) {
    TBitmap32 writer = b;
    write(writer);
    EXPECT_FALSE(writer.sharesPixelsWith(b));
    EXPECT_EQ(b.pixel(1, 1), Color32(9, 9, 9));
    EXPECT_EQ(writer.pixel(1, 1), Color32(1, 2, 3));
    EXPECT_NE(writer, b);
    EXPECT_TRUE(a.sharesPixelsWith(b)) << "the others still share";
  }

  // Equal pictures in different buffers are equal but not shared.
  const TBitmap32 twin(4, 3, Color32(9, 9, 9));
  EXPECT_EQ(twin, a);
  EXPECT_FALSE(twin.sharesPixelsWith(a));
  EXPECT_NE(TBitmap32(3, 4, Color32(9, 9, 9)), a);

  // A picture moved from is empty; the one moved to keeps the buffer.
  const TColor32* buffer = b.pixels().data();
  TBitmap32 moved = std::move(a);
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(a.width(), 0);
  EXPECT_TRUE(std::as_const(a).pixels().empty());
  EXPECT_EQ(std::as_const(moved).pixels().data(), buffer);
}

// A working picture filtered again and again from one source keeps its own
// memory; anything else shares the source's pixels.
TEST(Bitmap32Test, AssignmentWritesIntoPixelsHeldAloneOfTheSameSize) {
  const TBitmap32 source(4, 3, Color32(1, 2, 3));
  TBitmap32 work(4, 3);
  const TColor32* own = std::as_const(work).row(0);
  work = source;
  EXPECT_EQ(std::as_const(work).row(0), own) << "no new memory";
  EXPECT_FALSE(work.sharesPixelsWith(source));
  EXPECT_EQ(work, source);
  work.row(0)[0] = Color32(9, 9, 9);  // still its own: no copy first
  EXPECT_EQ(std::as_const(work).row(0), own);
  EXPECT_EQ(source.pixel(0, 0), Color32(1, 2, 3));

  TBitmap32 other(5, 3);
  other = source;  // another pixel count: shared
  EXPECT_TRUE(other.sharesPixelsWith(source));
  TBitmap32 held(4, 3);
  const TBitmap32 holder = held;
  held = source;  // its pixels are not its alone: shared
  EXPECT_TRUE(held.sharesPixelsWith(source));
  EXPECT_EQ(holder.pixel(0, 0), Color32(0, 0, 0));
  work.assignShared(source);
  EXPECT_TRUE(work.sharesPixelsWith(source));
}

TEST(Bitmap32Test, RefusesBadSizesAndOutsidePixels) {
  EXPECT_THROW(TBitmap32(-1, 2), std::invalid_argument);
  EXPECT_THROW(TBitmap32(TBitmap32::kMaxSide + 1, 1), std::length_error);
  EXPECT_THROW(TBitmap32(TBitmap32::kMaxSide, TBitmap32::kMaxSide), std::length_error);
  TBitmap32 a(2, 2);
  EXPECT_THROW(a.pixel(2, 0), std::out_of_range);
  EXPECT_THROW(a.pixel(0, -1), std::out_of_range);
  EXPECT_THROW(a.setPixel(-1, 0, 0), std::out_of_range);
}
