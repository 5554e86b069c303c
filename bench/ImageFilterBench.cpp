// The stripe-finding filter chain (blur twice, then the vertical Sobel kernel
// of white-above-black stripes) on a 6000 x 4000 picture, beside two
// anchors on the same picture with repeated edges: OpenCV's filter2D with
// the same 3 x 3 kernels, and its sepFilter2D with the row and column
// kernels they factor into (both kernels are separable); and the whole "Find
// stripe" on that picture, filtering a whole copy first or only the tiles
// that the tracking reads.

#include "picking/picture/UnitZVLinePickingTools.h"
#include "picking/picture/UnitZVLinePickingToolsStripe.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <random>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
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

void ourChain(const TBitmap32& in, TBitmap32& work) {
  static const t_imageFilterKernel blur = GetImageFilterKernel(kBlur);
  static const t_imageFilterKernel sobel = GetImageFilterKernel(kSobelWhiteAbove);
  work = in;  // stripe finding filters a copy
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

double msSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

void BM_StripeChain_Ours(benchmark::State& state) {
  const TBitmap32& in = picture();
  TBitmap32 work;
  ourChain(in, work);
  for (auto _ : state) {
    ourChain(in, work);
    benchmark::DoNotOptimize(work.pixels().data());
  }
}

void anchorChain(benchmark::State& state, void (*anchor)(const cv::Mat&, cv::Mat&, cv::Mat&)) {
  const cv::Mat in = asMat(picture());
  cv::Mat a, out;
  anchor(in, a, out);
  for (auto _ : state) {
    anchor(in, a, out);
    benchmark::DoNotOptimize(out.data);
  }
}

void BM_StripeChain_OpenCV(benchmark::State& state) { anchorChain(state, openCvChain); }
void BM_StripeChain_OpenCVSep(benchmark::State& state) { anchorChain(state, openCvSepChain); }

// Our chain and an anchor's in each iteration: their times, the ratio, and
// the largest colour difference between the two results. The ratio counter
// of each repetition is the mean over its iterations; the aggregates of the
// repetitions give its median.
void chainRatio(benchmark::State& state, void (*anchor)(const cv::Mat&, cv::Mat&, cv::Mat&)) {
  const TBitmap32& in = picture();
  const cv::Mat inMat = asMat(in);
  TBitmap32 work;
  cv::Mat a, out;
  ourChain(in, work);  // first touch of the buffers stays out of the timings
  anchor(inMat, a, out);
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    auto t = std::chrono::steady_clock::now();
    ourChain(in, work);
    const double o = msSince(t);
    t = std::chrono::steady_clock::now();
    anchor(inMat, a, out);
    const double c = msSince(t);
    ours += o;
    theirs += c;
    state.SetIterationTime((o + c) / 1000.0);
  }
  int maxDiff = 0;
  const cv::Mat oursMat = asMat(work);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (int ch = 0; ch < 3; ++ch)
        maxDiff = std::max(maxDiff, std::abs(oursMat.at<cv::Vec4b>(y, x)[ch] - out.at<cv::Vec4b>(y, x)[ch]));
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = ours / n;
  state.counters["opencv_ms"] = theirs / n;
  state.counters["ratio"] = ours / theirs;
  state.counters["max_diff"] = maxDiff;
}

void BM_StripeChain_Ratio(benchmark::State& state) { chainRatio(state, openCvChain); }
void BM_StripeChain_RatioSep(benchmark::State& state) { chainRatio(state, openCvSepChain); }

// Three points on the upper edge of the stripe at rows 480..519 (y up).
t_polygone_2d pickedProfile() {
  const float y = static_cast<float>(kHeight - 479);
  return t_polygone_2d(std::vector<t_vect2>{{200, y}, {3000, y}, {5800, y}});
}

void BM_FindStripe_WholeCopy(benchmark::State& state) {
  const TBitmap32& in = picture();
  TBitmap32 work;
  for (auto _ : state) {
    t_polygone_2d poly = pickedProfile();
    T_Spolaire spline;
    t_polygone_2d polySpline;
    work = in;
    FilterPictureForStripe(work, t_stripeOrder::WhiteAboveBlackUnder);
    TrackStripe(work, poly, poly);
    ReduceToKeyPoints(poly);
    RefitProfile(poly, spline, polySpline);
    benchmark::DoNotOptimize(polySpline.Count());
  }
}

void BM_FindStripe_Tiled(benchmark::State& state) {
  const TBitmap32& in = picture();
  for (auto _ : state) {
    t_polygone_2d poly = pickedProfile();
    T_Spolaire spline;
    t_polygone_2d polySpline;
    FitSelectedProfile(in, t_stripeOrder::WhiteAboveBlackUnder, true, poly, spline, polySpline);
    benchmark::DoNotOptimize(polySpline.Count());
  }
}

}  // namespace

BENCHMARK(BM_FindStripe_WholeCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindStripe_Tiled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StripeChain_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StripeChain_OpenCV)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StripeChain_OpenCVSep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StripeChain_Ratio)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_StripeChain_RatioSep)->Unit(benchmark::kMillisecond)->UseManualTime();
