// The stripe-finding filter chain (blur twice, then the vertical Sobel kernel
// of white-above-black stripes) on a 6000 x 4000 picture, beside two
// anchors on the same picture with repeated edges: OpenCV's filter2D with
// the same 3 x 3 kernels, and its sepFilter2D with the row and column
// kernels they factor into (both kernels are separable); and the whole "Find
// stripe" on that picture, filtering a whole copy first or only the tiles
// that the tracking reads. The chains time the filtering alone (the copy of
// the picture that ours filters in place is made before the clock starts)
// and OpenCV works on one thread, as ours does. Before timing, the results
// are checked equal, every colour of every pixel.

#include "bench/Comparaison.h"
#include "picking/picture/UnitZVLinePickingTools.h"
#include "picking/picture/UnitZVLinePickingToolsStripe.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <random>

namespace ImageFilterBench {

// The tests' short pass filters 1.5 megapixels through the same chain and check.
const int kWidth = banc::fumee() ? 1500 : 6000;
const int kHeight = banc::fumee() ? 1000 : 4000;
constexpr int kBlur = 1;
constexpr int kSobelWhiteAbove = 6;

// Sail-like content: a light gradient crossed by dark stripes, with noise.
const TBitmap32& picture() {
  static const TBitmap32 p = [] {
    TBitmap32 b(kWidth, kHeight);
    std::mt19937 gen(5);
    for (int y = 0; y < kHeight; ++y) {
      TColor32* row = b.row(y);
      const bool stripe = (y / 40) % 12 == 0;
      for (int x = 0; x < kWidth; ++x) {
        const int base = stripe ? 40 : 150 + (x * 80) / kWidth;
        const int n = static_cast<int>(gen() % 21) - 10;
        row[x] = Color32(base + n, base + n / 2, base - n);
      }
    }
    return b;
  }();
  return p;
}

// Filters `work` in place: the caller copies the picture into it first, as
// stripe finding filters a copy.
void ourChain(TBitmap32& work) {
  static const t_imageFilterKernel blur = GetImageFilterKernel(kBlur);
  static const t_imageFilterKernel sobel = GetImageFilterKernel(kSobelWhiteAbove);
  ApplyImageFilter(work, blur.normalised, blur.kernel, blur.size, blur.size);
  ApplyImageFilter(work, blur.normalised, blur.kernel, blur.size, blur.size);
  ApplyImageFilter(work, sobel.normalised, sobel.kernel, sobel.size, sobel.size);
}

cv::Mat kernelMat(int kind) {
  const t_imageFilterKernel k = GetImageFilterKernel(kind);
  cv::Mat m(k.size, k.size, CV_32F);
  float sum = 0;
  for (int w : k.kernel) sum += static_cast<float>(w);
  for (int i = 0; i < k.size * k.size; ++i)
    m.at<float>(i / k.size, i % k.size) = k.normalised ? k.kernel[static_cast<std::size_t>(i)] / sum
                                                       : k.kernel[static_cast<std::size_t>(i)];
  return m;
}

cv::Mat asMat(const TBitmap32& b) {
  return cv::Mat(b.height(), b.width(), CV_8UC4, const_cast<TColor32*>(b.pixels().data()));
}

void openCvChain(const cv::Mat& in, cv::Mat& a, cv::Mat& out) {
  static const cv::Mat blur = kernelMat(kBlur);
  static const cv::Mat sobel = kernelMat(kSobelWhiteAbove);
  cv::filter2D(in, a, -1, blur, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
  cv::filter2D(a, out, -1, blur, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
  cv::filter2D(out, a, -1, sobel, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
  std::swap(a, out);
}

// The separable anchor: the blur is (1, 1, 1) / 3 along x times the same
// along y; the Sobel kernel of white-above-black stripes is (1, 2, 1) along
// x times (1, 0, -1) from the row above to the row below.
void openCvSepChain(const cv::Mat& in, cv::Mat& a, cv::Mat& out) {
  static const cv::Mat tiers = (cv::Mat_<float>(1, 3) << 1.0f / 3, 1.0f / 3, 1.0f / 3);
  static const cv::Mat lisse = (cv::Mat_<float>(1, 3) << 1, 2, 1);
  static const cv::Mat derive = (cv::Mat_<float>(1, 3) << 1, 0, -1);
  cv::sepFilter2D(in, a, -1, tiers, tiers, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
  cv::sepFilter2D(a, out, -1, tiers, tiers, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
  cv::sepFilter2D(out, a, -1, lisse, derive, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
  std::swap(a, out);
}

// The largest colour difference between two results.
int ecartMax(const TBitmap32& ours, const cv::Mat& out) {
  int maxDiff = 0;
  const cv::Mat oursMat = asMat(ours);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (int ch = 0; ch < 3; ++ch)
        maxDiff = std::max(maxDiff, std::abs(oursMat.at<cv::Vec4b>(y, x)[ch] - out.at<cv::Vec4b>(y, x)[ch]));
  return maxDiff;
}

void chain(benchmark::State& state, const char* p_ancre, void (*anchor)(const cv::Mat&, cv::Mat&, cv::Mat&)) {
  cv::setNumThreads(0);
  const TBitmap32& in = picture();
  const cv::Mat inMat = asMat(in);
  TBitmap32 work;
  cv::Mat a, out;
  work = in;
  ourChain(work);
  anchor(inMat, a, out);
  const int ecart = ecartMax(work, out);
  state.counters["max_diff"] = ecart;
  if (ecart != 0) {
    state.SkipWithError("our filtered picture differs from OpenCV's");
    return;
  }
  banc::comparer(
      state, p_ancre,
      [&] {
        ourChain(work);
        benchmark::DoNotOptimize(work.pixels().data());
      },
      [&] {
        anchor(inMat, a, out);
        benchmark::DoNotOptimize(out.data);
      },
      [&](bool nous) {
        if (nous) work = in;  // into its own pixels: a copy, outside the clock
      });
}

void BM_StripeChain(benchmark::State& state) { chain(state, "OpenCV filter2D", openCvChain); }
void BM_StripeChainSeparable(benchmark::State& state) { chain(state, "OpenCV sepFilter2D", openCvSepChain); }

// Three points on the upper edge of the stripe at rows 480..519 (y up).
t_polygone_2d pickedProfile() {
  const float y = static_cast<float>(kHeight - 479);
  const auto x = [](int p_trentiemes) { return static_cast<float>(kWidth / 30 * p_trentiemes); };
  return t_polygone_2d(std::vector<t_vect2>{{x(1), y}, {x(15), y}, {x(29), y}});
}

// The whole "Find stripe", filtering a whole copy first.
t_polygone_2d trouverCopieEntiere(const TBitmap32& in, TBitmap32& work) {
  t_polygone_2d poly = pickedProfile();
  T_Spolaire spline;
  t_polygone_2d polySpline;
  work = in;
  FilterPictureForStripe(work, t_stripeOrder::WhiteAboveBlackUnder);
  TrackStripe(work, poly, poly);
  ReduceToKeyPoints(poly);
  RefitProfile(poly, spline, polySpline);
  return polySpline;
}

// The whole "Find stripe" as the window runs it, filtering only the tiles
// the tracking reads.
t_polygone_2d trouverParTuiles(const TBitmap32& in) {
  t_polygone_2d poly = pickedProfile();
  T_Spolaire spline;
  t_polygone_2d polySpline;
  FitSelectedProfile(in, t_stripeOrder::WhiteAboveBlackUnder, true, poly, spline, polySpline);
  return polySpline;
}

// On glibc's default settings our time followed what the process had
// allocated before: 2.4 or 24 ms as the benchmark filter's wording alone
// changed (a regular expression with a group), the anchor's unmoved; on a
// kept heap, 2.2 ms either way. The heap is kept, and the check warms it
// for both sides.
void BM_FindStripe(benchmark::State& state) {
  banc::garderLeTas();
  const TBitmap32& in = picture();
  TBitmap32 work;
  const t_polygone_2d tuiles = trouverParTuiles(in);
  const t_polygone_2d entiere = trouverCopieEntiere(in, work);
  if (!std::equal(tuiles.begin(), tuiles.end(), entiere.begin(), entiere.end())) {
    state.SkipWithError("the tiled stripe differs from the whole picture's");
    return;
  }
  banc::comparer(
      state, "our stripe finding on a whole filtered copy",
      [&] { benchmark::DoNotOptimize(trouverParTuiles(in).Count()); },
      [&] { benchmark::DoNotOptimize(trouverCopieEntiere(in, work).Count()); });
}


BENCHMARK(BM_StripeChain)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_StripeChainSeparable)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_FindStripe)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace ImageFilterBench
