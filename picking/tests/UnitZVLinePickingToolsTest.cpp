/*
 * Tests the picture filters, the picture history and the filter command that joins them, on small
 * pictures built in memory. Kernel filters are compared with a slow reference computation in this
 * document, while pixel filters are compared with colours worked out by hand. The filters change
 * their picture in place, so tests keep a copy of the input whenever they need it afterwards. The
 * command tests follow one path: a kind is chosen in the toolbox, the filter runs on the shown or
 * the loaded picture, and the result goes both to the shown picture and to the history.
 */
#include "picking/picture/UnitZVLinePickingTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>

namespace unit_zv_line_picking_tools_test {

namespace {

TBitmap32 noisePicture(int w, int h, unsigned seed) {
  // A fixed seed gives the same noise on each run, so a failing case can be repeated.
  std::mt19937 gen(seed);
  TBitmap32 p(w, h);
  for (TColor32& c : p.pixels()) c = gen();  // alpha too: it must not matter
  return p;
}

TBitmap32 filled(int w, int h, TColor32 c) { return TBitmap32(w, h, c); }

// The kernel filtering written out plainly: a padded copy, every weight,
// every channel, division in long double.
TBitmap32 referenceFilter(const TBitmap32& in, const TImageFilter& k, int size, bool normalised) {
  const int h = (size - 1) / 2;
  long double sum = 0;
  for (int w : k) sum += w;
  TBitmap32 out(in.width(), in.height());
  for (int y = 0; y < in.height(); ++y)
    for (int x = 0; x < in.width(); ++x) {
      int channel[3];
      for (int ch = 0; ch < 3; ++ch) {
        // Channels come out as red, green, blue: shifts of 16, 8 and 0 bits.
        const int shift = 16 - 8 * ch;
        long long s = 0;
        for (int r = 0; r < size; ++r)
          for (int c = 0; c < size; ++c) {
            // Coordinates outside the picture are clamped, which repeats the border pixels. This
            // also lets the kernel be larger than the picture: in a 1 x 1 picture each weight
            // reads the same pixel.
            const int px = std::clamp(x + c - h, 0, in.width() - 1);
            const int py = std::clamp(y + r - h, 0, in.height() - 1);
            s += k[static_cast<std::size_t>(r * size + c)] * static_cast<long long>((in.pixel(px, py) >> shift) & 0xFF);
          }
        long double v = static_cast<long double>(s);
        // A zero sum gives 0 instead of a division by zero. In the default rounding mode nearbyint
        // takes halves to the even neighbour, so 40 / 16 = 2.5 becomes 2 and 56 / 16 = 3.5 becomes
        // 4.
        if (normalised) v = sum == 0 ? 0 : std::nearbyint(v / sum);
        // Clamping comes after the division and before the narrowing to int. Clamping first would
        // lose sums such as 9 * 200 = 1800, which a blur brings back to 200.
        channel[ch] = static_cast<int>(std::clamp<long double>(v, 0, 255));
      }
      out.setPixel(x, y, Color32(channel[0], channel[1], channel[2]));
    }
  return out;
}

std::vector<std::string> names() {
  std::vector<std::string> list;
  FillImageFilterNames(list);
  return list;
}

}  // namespace

TEST(ImageFilterKinds, NamesAndKernelsByIndex) {
  const std::vector<std::string> list = names();
  // Asserted, not just expected, because the lines below index up to 19 and would read past the
  // end of a shorter list.
  ASSERT_EQ(list.size(), 20u);
  EXPECT_EQ(list[0], "MORE CONTRAST");
  EXPECT_EQ(list[1], "BLUR");
  EXPECT_EQ(list[6], "EDGES SOBEL VERT Top:White ; Bottom:Black");
  EXPECT_EQ(list[7], "EDGES SOBEL VERT Top:Black ; Bottom:White");
  EXPECT_EQ(list[11], "LIGHTEN*2 (CONV)");
  EXPECT_EQ(list[19], "FLUORED");

  const t_imageFilterKernel blur = GetImageFilterKernel(1);
  EXPECT_EQ(blur.size, 3);
  EXPECT_TRUE(blur.normalised);
  EXPECT_EQ(blur.kernel, TImageFilter(9, 1));
  EXPECT_EQ(GetImageFilterKernel(4).kernel, (TImageFilter{2, -1, 0, -1, 1, 1, 0, 1, 2}));
  EXPECT_EQ(GetImageFilterKernel(6).kernel, (TImageFilter{1, 2, 1, 0, 0, 0, -1, -2, -1}));
  const t_imageFilterKernel edge5 = GetImageFilterKernel(10);
  EXPECT_EQ(edge5.size, 5);
  EXPECT_EQ(edge5.kernel.size(), 25u);
  // Weights are stored row by row, so index 2 is the middle of the top row and index 22 = 4 * 5 +
  // 2 the middle of the bottom row. Their opposite signs make this a difference between top and
  // bottom.
  EXPECT_EQ(edge5.kernel[2], -3);
  EXPECT_EQ(edge5.kernel[22], 3);
  for (int kind = 0; kind < 12; ++kind) EXPECT_EQ(GetImageFilterKernel(kind).normalised, kind == 1);

  // Kinds 12, 15 and 19 have names but no kernel, and -1 and 20 lie just outside the list. Both
  // cases give the same empty result without throwing, so callers can test size against 0.
  for (int kind : {-1, 12, 15, 19, 20}) {
    const t_imageFilterKernel none = GetImageFilterKernel(kind);
    EXPECT_TRUE(none.kernel.empty()) << kind;
    EXPECT_EQ(none.size, 0);
    EXPECT_FALSE(none.normalised);
  }
}

// Every kernel kind, normalised or not, and kernels that take the other
// arithmetic paths (wide sums, even and negative divisors), against the plain
// computation, on pictures smaller and larger than the kernel.
TEST(ApplyImageFilter, MatchesThePlainComputation) {
  std::vector<std::pair<TImageFilter, int>> kernels;
  for (int kind = 0; kind < 12; ++kind) {
    const t_imageFilterKernel k = GetImageFilterKernel(kind);
    kernels.emplace_back(k.kernel, k.size);
  }
  kernels.emplace_back(TImageFilter{1, 2, 1, 2, 4, 2, 1, 2, 1}, 3);               // sum 16: halves occur
  // The largest sum is 9 * 100 * 255 = 229500.
  kernels.emplace_back(TImageFilter(9, 100), 3);                                  // sums beyond 16 bits
  // These weights add up to -3, so the normalised run also divides by a small negative number.
  kernels.emplace_back(TImageFilter{-128, 127, 3, 0, -7, 127, 1, 2, -128}, 3);    // not separable, wide
  // With a sum of -5, the plain run clamps each pixel to black, while the normalised run turns the
  // negative sums back into the mean of five pixels.
  kernels.emplace_back(TImageFilter{0, -1, 0, -1, -1, -1, 0, -1, 0}, 3);          // negative sum
  kernels.emplace_back(TImageFilter(25, 1), 5);                                   // sum 25
  kernels.emplace_back(TImageFilter{3, 1, 0, 0, 2, 1, 5, 1, 0}, 3);               // sum 13, not separable

  const std::pair<int, int> sizes[] = {{1, 1}, {2, 3}, {5, 1}, {1, 6}, {7, 5}, {13, 9}};
  unsigned seed = 1;
  for (const auto& [kernel, size] : kernels)
    for (bool normalised : {false, true})
      for (const auto& [w, h] : sizes) {
        SCOPED_TRACE("kernel " + std::to_string(kernel[0]) + "," + std::to_string(kernel[1]) + " size " +
                     std::to_string(size) + (normalised ? " normalised " : " ") + std::to_string(w) + "x" +
                     std::to_string(h));
        // The seed advances with each case, so no two cases share the same noise.
        const TBitmap32 in = noisePicture(w, h, seed++);
        TBitmap32 got = in;
        ApplyImageFilter(got, normalised, kernel, size, size);
        // ASSERT ends the test at the first mismatch, and the trace above names the kernel, mode
        // and picture size that failed.
        ASSERT_EQ(got, referenceFilter(in, kernel, size, normalised));
      }
}

TEST(ApplyImageFilter, BlurKeepsAUniformPictureAndRepeatsTheEdges) {
  TBitmap32 uniform = filled(6, 4, Color32(37, 150, 201, 0x20));
  ApplyImageFilter(uniform, true, GetImageFilterKernel(1).kernel, 3, 3);
  // Nine equal pixels divided by 9 give the same colour back. The input alpha of 0x20 is replaced
  // by the default one.
  EXPECT_EQ(uniform, filled(6, 4, Color32(37, 150, 201)));

  // Top-left of a 2 x 2 picture a b / c d: the repeated rows and columns give
  // 4a + 2b + 2c + d = 185, and 185 / 9 = 20.6 rounds to 21.
  TBitmap32 p(2, 2);
  p.setPixel(0, 0, Color32(10, 0, 0));
  p.setPixel(1, 0, Color32(20, 0, 0));
  p.setPixel(0, 1, Color32(30, 0, 0));
  p.setPixel(1, 1, Color32(45, 0, 0));
  ApplyImageFilter(p, true, GetImageFilterKernel(1).kernel, 3, 3);
  EXPECT_EQ(p.pixel(0, 0), Color32(21, 0, 0));
}

TEST(ApplyImageFilter, VerticalSobelFindsItsOwnPolarity) {
  // White rows 0..2 above black rows 3..5.
  TBitmap32 boundary(4, 6, Color32(0, 0, 0));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) boundary.setPixel(x, y, Color32(255, 255, 255));

  TBitmap32 whiteAbove = boundary;
  ApplyImageFilter(whiteAbove, false, GetImageFilterKernel(6).kernel, 3, 3);
  // At y = 2 the row above is white and the row below black, so the sum is (1 + 2 + 1) * 255 =
  // 1020, clamped to 255; y = 3 gives the same. In the other rows both neighbours are equal,
  // repeated border rows included, and the sum is 0.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(whiteAbove.pixel(x, y), (y == 2 || y == 3) ? Color32(255, 255, 255) : Color32(0, 0, 0))
          << x << "," << y;

  TBitmap32 blackAbove = boundary;
  ApplyImageFilter(blackAbove, false, GetImageFilterKernel(7).kernel, 3, 3);
  // The opposite polarity finds no positive sum at this boundary, and negative sums clamp to
  // black.
  EXPECT_EQ(blackAbove, filled(4, 6, Color32(0, 0, 0)));
}

TEST(ApplyImageFilter, NormalisingBySumsOfOneAndZero) {
  const TBitmap32 in = noisePicture(9, 7, 42);
  const TImageFilter contrast = GetImageFilterKernel(0).kernel;
  TBitmap32 plain = in, normalised = in;
  ApplyImageFilter(plain, false, contrast, 3, 3);
  ApplyImageFilter(normalised, true, contrast, 3, 3);
  // Dividing by a sum of one changes nothing, so both modes must agree on each pixel.
  EXPECT_EQ(plain, normalised);

  TBitmap32 edges = in;
  ApplyImageFilter(edges, true, GetImageFilterKernel(3).kernel, 3, 3);
  // When the weights cancel out there is nothing to divide by, and the normalised result is black
  // throughout.
  EXPECT_EQ(edges, filled(9, 7, Color32(0, 0, 0)));
}

TEST(ApplyImageFilter, RefusesSizesOutsideTheTable) {
  TBitmap32 p = noisePicture(4, 4, 3);
  const TBitmap32 before = p;
  // The first three calls supply as many weights as width times height, so it is the size itself
  // that is refused: even, too small, not square. The last call has a valid size but one weight
  // too few.
  EXPECT_THROW(ApplyImageFilter(p, false, TImageFilter(16, 1), 4, 4), std::invalid_argument);
  EXPECT_THROW(ApplyImageFilter(p, false, TImageFilter(1, 1), 1, 1), std::invalid_argument);
  EXPECT_THROW(ApplyImageFilter(p, false, TImageFilter(15, 1), 3, 5), std::invalid_argument);
  EXPECT_THROW(ApplyImageFilter(p, false, TImageFilter(), 0, 0), std::invalid_argument);
  EXPECT_THROW(ApplyImageFilter(p, false, TImageFilter(8, 1), 3, 3), std::invalid_argument);
  // A refused call must leave the picture as it was, so the checks have to come before the first
  // write.
  EXPECT_EQ(p, before);

  TBitmap32 empty;
  EXPECT_NO_THROW(ApplyImageFilter(empty, true, GetImageFilterKernel(1).kernel, 3, 3));
}

TEST(PixelFilters, LightenBinariseAndRedDominance) {
  TBitmap32 p(2, 1);
  p.setPixel(0, 0, Color32(250, 10, 100, 0x10));
  p.setPixel(1, 0, Color32(0, 255, 128, 0));
  TBitmap32 up = p, down = p;
  LightenImage(up, 20);
  LightenImage(down, -20);
  // The signed amount is added to each channel and clamped at both ends: 250 + 20 stops at 255,
  // and 10 - 20 stops at 0 below.
  EXPECT_EQ(up.pixel(0, 0), Color32(255, 30, 120));
  EXPECT_EQ(up.pixel(1, 0), Color32(20, 255, 148));
  EXPECT_EQ(down.pixel(0, 0), Color32(230, 0, 80));
  EXPECT_EQ(down.pixel(1, 0), Color32(0, 235, 108));

  // White needs a rounded channel mean strictly above the threshold. For 127, 128, 129 the mean is
  // exactly 128, so threshold 128 gives black.
  const struct {
    TColor32 in;
    int threshold;
    TColor32 want;
  } binarise[] = {
      {Color32(128, 128, 128), 128, Color32(0, 0, 0)},
      {Color32(127, 128, 129), 128, Color32(0, 0, 0)},
      {Color32(129, 129, 129), 128, Color32(255, 255, 255)},
      {Color32(128, 129, 129), 128, Color32(255, 255, 255)},  // 128.67 rounds to 129
      {Color32(64, 64, 65, 0), 64, Color32(0, 0, 0)},
      {Color32(255, 255, 255), 192, Color32(255, 255, 255)},
  };
  for (const auto& c : binarise) {
    TBitmap32 b(1, 1, c.in);
    BinariseImage(b, c.threshold);
    EXPECT_EQ(b.pixel(0, 0), c.want) << std::hex << c.in;
  }

  // The smaller of red minus green and red minus blue picks the grey level. At threshold 45 a
  // margin above 45 gives white, above 33.75 gives 0x88, and above 11.25 at least 0x22; 30 and 33
  // give 0x44. For 100, 89, 0 the margins are 11 and 100, and the 11 makes it black.
  const struct {
    TColor32 in;
    TColor32 want;
  } red[] = {
      {Color32(255, 0, 0), Color32(255, 255, 255)},
      {Color32(100, 70, 70), Color32(0x44, 0x44, 0x44)},
      {Color32(100, 90, 60), Color32(0, 0, 0)},
      {Color32(100, 55, 55), Color32(0x88, 0x88, 0x88)},  // 45 is not above 45
      {Color32(100, 66, 66), Color32(0x88, 0x88, 0x88)},  // 34 > 33.75
      {Color32(100, 67, 67), Color32(0x44, 0x44, 0x44)},  // 33 is not
      {Color32(100, 88, 88), Color32(0x22, 0x22, 0x22)},  // 12 > 11.25
      {Color32(100, 89, 0), Color32(0, 0, 0)},            // both margins must pass
      {Color32(0, 255, 255), Color32(0, 0, 0)},
  };
  for (const auto& c : red) {
    TBitmap32 b(1, 1, c.in);
    FilterRedDominance(b, 45);
    EXPECT_EQ(b.pixel(0, 0), c.want) << std::hex << c.in;
  }

  TBitmap32 any(1, 1);
  // The values refused here lie outside a byte, unsigned for the thresholds and signed for the
  // lightening amount.
  EXPECT_THROW(BinariseImage(any, 256), std::invalid_argument);
  EXPECT_THROW(BinariseImage(any, -1), std::invalid_argument);
  EXPECT_THROW(LightenImage(any, 128), std::invalid_argument);
  EXPECT_THROW(LightenImage(any, -129), std::invalid_argument);
  EXPECT_THROW(FilterRedDominance(any, 300), std::invalid_argument);
}

TEST(PictureHistory, PushTruncateAndMove) {
  t_pictureHistory h;
  // Position counts from 0 and is -1 when the history is empty, whereas the text counts from 1.
  EXPECT_EQ(h.Position(), -1);
  EXPECT_EQ(h.PositionText(), " 0 / 0");
  EXPECT_FALSE(h.Previous());
  EXPECT_FALSE(h.Next());
  EXPECT_THROW(h.Current(), std::out_of_range);

  TBitmap32 p(1, 1, Color32(1, 1, 1));
  h.PushHistory(p, "Load image: a.jpg");
  p.setPixel(0, 0, Color32(2, 2, 2));  // the history holds its own copy
  h.PushHistory(p, "two");
  h.PushHistory(TBitmap32(1, 1, Color32(3, 3, 3)), "three");
  EXPECT_EQ(h.PositionText(), " 3 / 3");
  EXPECT_FALSE(h.CanGoForward());

  EXPECT_TRUE(h.Previous());
  EXPECT_TRUE(h.Previous());
  // A failed move returns false and leaves the position alone, so Current still gives the first
  // picture.
  EXPECT_FALSE(h.Previous());
  EXPECT_EQ(h.Current().pixel(0, 0), Color32(1, 1, 1));
  EXPECT_TRUE(h.Next());
  EXPECT_EQ(h.Current().pixel(0, 0), Color32(2, 2, 2));
  // With three steps the valid positions are 0 to 2, and a refused Select does not move.
  EXPECT_FALSE(h.Select(3));
  EXPECT_FALSE(h.Select(-1));
  EXPECT_EQ(h.Position(), 1);

  // A new step after position 1 drops "three".
  h.PushHistoryAfter(TBitmap32(1, 1, Color32(4, 4, 4)), h.Position() + 1, "four");
  EXPECT_EQ(h.Actions(), (std::vector<std::string>{"Load image: a.jpg", "two", "four"}));
  EXPECT_EQ(h.PositionText(), " 3 / 3");

  // The argument is the number of steps to keep. The position was 2 and falls back to the last
  // step left, 0; a negative number empties the history.
  h.TruncateHistory(1);
  EXPECT_EQ(h.Count(), 1);
  EXPECT_EQ(h.Position(), 0);
  h.TruncateHistory(-5);
  EXPECT_EQ(h.Count(), 0);
  EXPECT_EQ(h.Position(), -1);
  // A keep count beyond the end is accepted: with nothing stored, the new step simply becomes the
  // first.
  h.PushHistoryAfter(p, 7, "after nothing");
  EXPECT_EQ(h.PositionText(), " 1 / 1");
  h.ClearHistory();
  EXPECT_EQ(h.PositionText(), " 0 / 0");
}

TEST(FilterCommand, KindChoiceSetsSizeFlagAndParameter) {
  t_filterToolbox box;
  box.param = "12";
  EXPECT_EQ(SelectImageFilterKind(box, 0), 3);
  EXPECT_FALSE(box.normalised);
  // Choosing a kind leaves the parameter text alone except for kind 19, which sets it to 45 below.
  EXPECT_EQ(box.param, "12");
  EXPECT_EQ(SelectImageFilterKind(box, 10), 5);
  EXPECT_EQ(SelectImageFilterKind(box, 1), 3);
  EXPECT_TRUE(box.normalised);
  // Zero is the kernel size of a kind that has no kernel. The normalised flag set by kind 1 must
  // be cleared here too.
  EXPECT_EQ(SelectImageFilterKind(box, 19), 0);
  EXPECT_EQ(box.param, "45");
  EXPECT_FALSE(box.normalised);
  EXPECT_EQ(box.kind, 19);
}

TEST(FilterCommand, FiltersRecordsAndRefusesNoKind) {
  const TBitmap32 loaded = noisePicture(8, 6, 9);
  TBitmap32 shown = loaded;
  t_pictureHistory history;
  history.PushHistory(shown, "Load image: sail.jpg");

  t_filterToolbox box;
  SelectImageFilterKind(box, 1);
  const t_filterCommandResult blur = RunImageFilter(shown, loaded, box, history);
  EXPECT_EQ(blur.size, 3);
  EXPECT_EQ(blur.timeText.rfind("Time : ", 0), 0u) << blur.timeText;
  EXPECT_EQ(blur.action, "Filter: BLUR / Normalized");
  EXPECT_EQ(shown, referenceFilter(loaded, GetImageFilterKernel(1).kernel, 3, true));
  EXPECT_EQ(history.Current(), shown);

  // The user's flag wins over the kind's own.
  box.normalised = false;
  // Taken before the command runs, because the command overwrites shown and the second blur starts
  // from the first one's result.
  TBitmap32 twice = shown;
  ApplyImageFilter(twice, false, GetImageFilterKernel(1).kernel, 3, 3);
  EXPECT_EQ(RunImageFilter(shown, loaded, box, history).action, "Filter: BLUR");
  EXPECT_EQ(shown, twice);
  EXPECT_EQ(history.Count(), 3);

  // Back one step, then a filter from the loaded picture: the later step goes.
  ASSERT_TRUE(history.Previous());
  SelectImageFilterKind(box, 13);
  box.useInitialImage = true;
  const t_filterCommandResult bin = RunImageFilter(shown, loaded, box, history);
  EXPECT_EQ(bin.size, 0);
  // Time text is expected for the kernel filter above but not for this pixel filter.
  EXPECT_TRUE(bin.timeText.empty());
  EXPECT_EQ(bin.action, "Filter: BINARISE S128 / Initial image used");
  TBitmap32 want = loaded;
  BinariseImage(want, 128);
  EXPECT_EQ(shown, want);
  EXPECT_EQ(history.Actions(), (std::vector<std::string>{"Load image: sail.jpg", "Filter: BLUR / Normalized",
                                                         "Filter: BINARISE S128 / Initial image used"}));

  // No kind chosen: refused, nothing changes.
  box.kind = -1;
  const TBitmap32 before = shown;
  EXPECT_THROW(RunImageFilter(shown, loaded, box, history), std::invalid_argument);
  box.kind = 20;
  EXPECT_THROW(RunImageFilter(shown, loaded, box, history), std::invalid_argument);
  EXPECT_EQ(shown, before);
  // The count is still 3 because the binarised step replaced the dropped blur, and the refused
  // runs recorded nothing.
  EXPECT_EQ(history.Count(), 3);
}

TEST(FilterCommand, RedDominanceParameter) {
  TBitmap32 loaded(4, 1);
  loaded.setPixel(0, 0, Color32(255, 0, 0));
  loaded.setPixel(1, 0, Color32(100, 70, 70));
  loaded.setPixel(2, 0, Color32(100, 90, 60));
  loaded.setPixel(3, 0, Color32(50, 0, 0));
  t_filterToolbox box;
  SelectImageFilterKind(box, 19);
  box.useInitialImage = true;

  // The whole text must be a number that fits, with at most one sign and no spaces. Accepted
  // values wrap to a byte: 300 - 256 = 44, and -1 + 256 = 255. This is why the command takes 300
  // although FilterRedDominance refuses it.
  const struct {
    const char* param;
    bool applied;
    int threshold;
  } cases[] = {
      {"45", true, 45},  {"+45", true, 45}, {"300", true, 44}, {"-1", true, 255}, {"", false, 0},
      {"4x", false, 0},  {" 45", false, 0}, {"abc", false, 0}, {"+-4", false, 0}, {"99999999999", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.param);
    box.param = c.param;
    // Shown starts empty, which works because the loaded picture is the source.
    TBitmap32 shown;
    t_pictureHistory history;
    const t_filterCommandResult r = RunImageFilter(shown, loaded, box, history);
    TBitmap32 want = loaded;
    // With unusable text no filter runs and the result is the loaded picture unchanged, yet the
    // step is still recorded under the same action text.
    if (c.applied) FilterRedDominance(want, c.threshold);
    EXPECT_EQ(shown, want);
    EXPECT_EQ(r.action, "Filter: FLUORED / Initial image used");
    EXPECT_EQ(history.Count(), 1);
  }
}

}  // namespace unit_zv_line_picking_tools_test
