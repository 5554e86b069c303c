#include "picking/picture/UnitZVLinePickingTools.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <stdexcept>
#include <utility>

namespace {

struct KindInfo {
  const char* name;
  int size;
  bool normalised;
  std::int8_t weights[25];
};

const KindInfo kKinds[kImageFilterKindCount] = {
    {"MORE CONTRAST", 3, false, {0, -1, 0, -1, 5, -1, 0, -1, 0}},
    {"BLUR", 3, true, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"ADJUST EDGES", 3, false, {0, 0, 0, -1, 1, 0, 0, 0, 0}},
    {"DETECT EDGES", 3, false, {0, 1, 0, 1, -4, 1, 0, 1, 0}},
    {"REPOUSSAGE", 3, false, {2, -1, 0, -1, 1, 1, 0, 1, 2}},
    {"EDGES SOBEL HORIZ", 3, false, {-1, 0, 1, -2, 0, 2, -1, 0, 1}},
    {"EDGES SOBEL VERT Top:White ; Bottom:Black", 3, false, {1, 2, 1, 0, 0, 0, -1, -2, -1}},
    {"EDGES SOBEL VERT Top:Black ; Bottom:White", 3, false, {-1, -2, -1, 0, 0, 0, 1, 2, 1}},
    {"EDGES PREWITT HORIZ", 3, false, {-1, 0, 1, -1, 0, 1, -1, 0, 1}},
    {"EDGES PREWITT VERT", 3, false, {1, 1, 1, 0, 0, 0, -1, -1, -1}},
    {"EDGE5", 5, false, {-1, -2, -3, -2, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 2, 1}},
    {"LIGHTEN*2 (CONV)", 3, false, {0, 0, 0, 0, 2, 0, 0, 0, 0}},
    {"BINARISE S64", 0, false, {}},
    {"BINARISE S128", 0, false, {}},
    {"BINARISE S192", 0, false, {}},
    {"LIGHTEN -20", 0, false, {}},
    {"LIGHTEN -10", 0, false, {}},
    {"LIGHTEN 10", 0, false, {}},
    {"LIGHTEN 20", 0, false, {}},
    {"FLUORED", 0, false, {}},
};

constexpr int kFluored = 19;

long long elapsedMs(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               since)
      .count();
}

// ---- kernel filtering ----

// How a channel's weighted sum becomes a byte.
enum class Finish {
  Clamp,      // as it is, clamped
  DivideOdd,  // by an odd divisor through a multiply; no halves can occur
  Exact,      // by any divisor, halves to even, one channel at a time
  Zero,       // normalised by a zero sum of weights
};

struct KernelPlan {
  int size = 0;
  std::vector<int> weights;
  // Kernels that are a column times a row (blur, Sobel, Prewitt...) run as a
  // row pass then a column pass: fewer operations, same integer sums.
  bool separable = false;
  std::vector<int> column;  // weight of each kernel row
  std::vector<int> line;    // weight of each kernel column
  bool narrow = false;      // every partial sum fits 16 bits
  Finish finish = Finish::Clamp;
  int divisor = 1;
  std::uint16_t magic = 0;     // ceil(2^16 / divisor) for DivideOdd
  std::uint16_t roundUp = 0;   // (divisor - 1) / 2 for DivideOdd
};

int sumAbs(const std::vector<int>& v) {
  return std::accumulate(v.begin(), v.end(), 0, [](int s, int w) { return s + std::abs(w); });
}

// Splits the kernel into column x line with integer factors when it is one.
void findSeparation(KernelPlan& plan) {
  const int n = plan.size;
  const auto at = [&](int r, int c) { return plan.weights[static_cast<std::size_t>(r * n + c)]; };
  int r0 = 0;
  while (r0 < n && std::all_of(plan.weights.begin() + r0 * n, plan.weights.begin() + (r0 + 1) * n,
                               [](int w) { return w == 0; }))
    ++r0;
  if (r0 == n) return;
  int g = 0;
  for (int c = 0; c < n; ++c) g = std::gcd(g, at(r0, c));
  std::vector<int> line(static_cast<std::size_t>(n));
  for (int c = 0; c < n; ++c) line[static_cast<std::size_t>(c)] = at(r0, c) / g;
  int c0 = 0;
  while (line[static_cast<std::size_t>(c0)] == 0) ++c0;
  std::vector<int> column(static_cast<std::size_t>(n));
  for (int r = 0; r < n; ++r) {
    const int lead = line[static_cast<std::size_t>(c0)];
    if (at(r, c0) % lead != 0) return;
    const int f = at(r, c0) / lead;
    for (int c = 0; c < n; ++c)
      if (at(r, c) != f * line[static_cast<std::size_t>(c)]) return;
    column[static_cast<std::size_t>(r)] = f;
  }
  plan.separable = true;
  plan.column = std::move(column);
  plan.line = std::move(line);
}

KernelPlan makePlan(const TImageFilter& kernel, int size, bool normalised) {
  KernelPlan plan;
  plan.size = size;
  plan.weights.assign(kernel.begin(), kernel.end());
  findSeparation(plan);

  int positive = 0;
  for (int w : plan.weights) positive += std::max(w, 0);
  const int sum = std::accumulate(plan.weights.begin(), plan.weights.end(), 0);
  constexpr int kShortMax = 32767;
  plan.narrow = plan.separable
                    ? sumAbs(plan.line) * 255 <= kShortMax &&
                          sumAbs(plan.line) * sumAbs(plan.column) * 255 <= kShortMax
                    : sumAbs(plan.weights) * 255 <= kShortMax;

  if (!normalised || sum == 1) {
    plan.finish = Finish::Clamp;
  } else if (sum == 0) {
    plan.finish = Finish::Zero;
  } else {
    plan.finish = Finish::Exact;
    plan.divisor = sum;
    if (plan.narrow && sum > 1 && sum % 2 == 1) {
      // floor(y * m / 2^16) equals floor(y / d) while y * (m * d - 2^16) < 2^16.
      const std::uint32_t m = (65536u + static_cast<std::uint32_t>(sum) - 1) / static_cast<std::uint32_t>(sum);
      const std::uint64_t err = std::uint64_t{m} * static_cast<std::uint32_t>(sum) - 65536u;
      const std::uint64_t yMax = std::uint64_t(positive) * 255 + (sum - 1) / 2;
      if (yMax <= 65535 && yMax * err < 65536) {
        plan.finish = Finish::DivideOdd;
        plan.magic = static_cast<std::uint16_t>(m);
        plan.roundUp = static_cast<std::uint16_t>((sum - 1) / 2);
      }
    }
  }
  return plan;
}

// round(acc / divisor), halves to even, clamped to a byte.
std::uint8_t divideExactly(long long acc, long long divisor) {
  if (divisor < 0) {
    acc = -acc;
    divisor = -divisor;
  }
  long long q = acc / divisor;
  long long r = acc % divisor;
  if (r < 0) {
    --q;
    r += divisor;
  }
  if (2 * r > divisor || (2 * r == divisor && (q & 1) != 0)) ++q;
  return static_cast<std::uint8_t>(std::clamp(q, 0LL, 255LL));
}

// What a finish needs of the plan, held by value in the inner loops.
struct Divider {
  std::uint16_t magic;  // 16 bits, so the product's high half is one vector instruction
  std::uint16_t roundUp;
  int divisor;
};

// One channel sum to a byte.
template <typename Acc, Finish F>
inline std::uint8_t finishOne(Acc s, Divider d) {
  if constexpr (F == Finish::Clamp) {
    return static_cast<std::uint8_t>(std::clamp<int>(s, 0, 255));
  } else if constexpr (F == Finish::DivideOdd) {
    // Kept in 16-bit lanes: the plan ensured y < 2^16, and q < magic < 2^15.
    const Acc positive = s < 0 ? Acc{0} : s;
    const std::uint16_t y = static_cast<std::uint16_t>(positive + d.roundUp);
    const std::int16_t q = static_cast<std::int16_t>((std::uint32_t{y} * std::uint32_t{d.magic}) >> 16);
    return static_cast<std::uint8_t>(q > 255 ? std::int16_t{255} : q);
  } else if constexpr (F == Finish::Exact) {
    return divideExactly(s, d.divisor);
  } else {
    return 0;
  }
}

void makeOpaque(TColor32* row, int width) {
  for (int x = 0; x < width; ++x) row[x] |= 0xFF000000u;
}

// A picture row as bytes with `half` copies of its first and last pixel on
// either side.
void padRow(const TColor32* src, int width, int half, std::uint8_t* dst) {
  TColor32* d = reinterpret_cast<TColor32*>(dst);
  for (int i = 0; i < half; ++i) d[i] = src[0];
  std::memcpy(d + half, src, static_cast<std::size_t>(width) * sizeof(TColor32));
  for (int i = 0; i < half; ++i) d[half + width + i] = src[width - 1];
}

template <typename Acc, std::size_t N>
std::array<Acc, N> weightsAs(const std::vector<int>& w) {
  std::array<Acc, N> a{};
  for (std::size_t i = 0; i < N; ++i) a[i] = static_cast<Acc>(w[i]);
  return a;
}

// Rows are processed as bytes, 4 a pixel, the alpha lane along with the
// colours (cheaper than skipping it) and set opaque afterwards. Pixels
// outside the picture repeat its edge pixels: the row pass reads the row
// itself in its middle and works the few bytes at each end apart. Rows
// outside the picture repeat its first or last row; a ring of K row
// buffers keeps the sums of the rows around the one being written, so the
// picture is overwritten in place row by row. Sums wrap in Acc, which the
// plan chose wide enough.
// Built twice, for the baseline instruction set and for AVX2 (twice the
// lanes), the processor choosing at run time; the integer sums are the
// same either way.
// Clang cannot clone templates: there the filter is built once, for the
// baseline (the fuzz build only).
#if defined(__clang__)
#define SAIL_FILTRE_CLONES
#else
#define SAIL_FILTRE_CLONES __attribute__((target_clones("avx2", "default")))
#endif

template <int K, typename Acc, Finish F>
SAIL_FILTRE_CLONES void filterSeparable(TBitmap32& bmp, const KernelPlan& plan, Divider d) {
  constexpr int half = (K - 1) / 2;
  const int w = bmp.width(), h = bmp.height();
  const std::size_t n = static_cast<std::size_t>(w) * 4;
  const auto line = weightsAs<Acc, K>(plan.line);
  const auto column = weightsAs<Acc, K>(plan.column);
  std::vector<std::vector<Acc>> ring(K, std::vector<Acc>(n));
  std::array<const Acc*, K> rows{};
  // The bytes whose taps reach past an end of the row.
  const std::size_t bord = std::min(n, static_cast<std::size_t>(4 * half));
  const std::size_t finMilieu = n > bord ? n - bord : bord;

  int next = 0;  // next source row to pass through the line weights
  for (int y = 0; y < h; ++y) {
    for (; next <= std::min(y + half, h - 1); ++next) {
      const std::uint8_t* p = reinterpret_cast<const std::uint8_t*>(std::as_const(bmp).row(next));
      Acc* sums = ring[static_cast<std::size_t>(next % K)].data();
      const auto auBord = [&](std::size_t i) {
        const int x = static_cast<int>(i / 4), canal = static_cast<int>(i % 4);
        Acc s = 0;
        for (int c = 0; c < K; ++c) s = static_cast<Acc>(s + line[c] * p[4 * std::clamp(x + c - half, 0, w - 1) + canal]);
        return s;
      };
      for (std::size_t i = 0; i < bord; ++i) sums[i] = auBord(i);
      for (std::size_t i = bord; i < finMilieu; ++i) {
        Acc s = 0;
        for (int c = 0; c < K; ++c) s = static_cast<Acc>(s + line[c] * p[i + 4 * c - 4 * half]);
        sums[i] = s;
      }
      for (std::size_t i = std::max(bord, finMilieu); i < n; ++i) sums[i] = auBord(i);
    }
    for (int r = 0; r < K; ++r)
      rows[static_cast<std::size_t>(r)] = ring[static_cast<std::size_t>(std::clamp(y + r - half, 0, h - 1) % K)].data();
    std::uint8_t* out = reinterpret_cast<std::uint8_t*>(bmp.row(y));
    for (std::size_t i = 0; i < n; ++i) {
      Acc s = 0;
      for (int r = 0; r < K; ++r) s = static_cast<Acc>(s + column[r] * rows[r][i]);
      out[i] = finishOne<Acc, F>(s, d);
    }
    makeOpaque(bmp.row(y), w);
  }
}

template <int K, typename Acc, Finish F>
SAIL_FILTRE_CLONES void filterDirect(TBitmap32& bmp, const KernelPlan& plan, Divider d) {
  constexpr int half = (K - 1) / 2;
  const int w = bmp.width(), h = bmp.height();
  const std::size_t n = static_cast<std::size_t>(w) * 4;
  const auto weights = weightsAs<Acc, K * K>(plan.weights);
  std::vector<std::vector<std::uint8_t>> ring(K, std::vector<std::uint8_t>((static_cast<std::size_t>(w) + 2 * half) * 4));
  std::array<const std::uint8_t*, K> rows{};

  int next = 0;
  for (int y = 0; y < h; ++y) {
    for (; next <= std::min(y + half, h - 1); ++next)
      padRow(bmp.row(next), w, half, ring[static_cast<std::size_t>(next % K)].data());
    for (int r = 0; r < K; ++r)
      rows[static_cast<std::size_t>(r)] = ring[static_cast<std::size_t>(std::clamp(y + r - half, 0, h - 1) % K)].data();
    std::uint8_t* out = reinterpret_cast<std::uint8_t*>(bmp.row(y));
    for (std::size_t i = 0; i < n; ++i) {
      Acc s = 0;
      for (int r = 0; r < K; ++r)
        for (int c = 0; c < K; ++c) s = static_cast<Acc>(s + weights[r * K + c] * rows[r][i + 4 * c]);
      out[i] = finishOne<Acc, F>(s, d);
    }
    makeOpaque(bmp.row(y), w);
  }
}

template <int K, typename Acc, Finish F>
void filterWith(TBitmap32& bmp, const KernelPlan& plan) {
  const Divider d{plan.magic, plan.roundUp, plan.divisor};
  if (plan.separable)
    filterSeparable<K, Acc, F>(bmp, plan, d);
  else
    filterDirect<K, Acc, F>(bmp, plan, d);
}

template <int K, typename Acc>
void filterWith(TBitmap32& bmp, const KernelPlan& plan) {
  switch (plan.finish) {
    case Finish::Clamp: filterWith<K, Acc, Finish::Clamp>(bmp, plan); break;
    case Finish::DivideOdd: filterWith<K, Acc, Finish::DivideOdd>(bmp, plan); break;
    case Finish::Exact: filterWith<K, Acc, Finish::Exact>(bmp, plan); break;
    case Finish::Zero: filterWith<K, Acc, Finish::Zero>(bmp, plan); break;
  }
}

template <int K>
void filterWith(TBitmap32& bmp, const KernelPlan& plan) {
  if (plan.narrow)
    filterWith<K, std::int16_t>(bmp, plan);
  else
    filterWith<K, std::int32_t>(bmp, plan);
}

void checkRange(const char* what, int value, int low, int high) {
  if (value < low || value > high)
    throw std::invalid_argument(std::string(what) + ": " + std::to_string(value) + " outside " +
                                std::to_string(low) + ".." + std::to_string(high));
}

// The pixel-operation filters all rewrite each pixel from its own colour.
template <typename Op>
void forEachPixel(TBitmap32& bitmap, Op op) {
  for (TColor32& p : bitmap.pixels()) p = op(RedOf(p), GreenOf(p), BlueOf(p));
}

// A whole decimal integer with an optional sign, nothing else.
bool parseWholeInteger(const std::string& text, int& value) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const bool plus = first != last && *first == '+';
  if (plus) ++first;
  if (first == last || (plus && *first == '-')) return false;
  const auto [end, ec] = std::from_chars(first, last, value);
  return ec == std::errc() && end == last;
}

}  // namespace

void FillImageFilterNames(std::vector<std::string>& list) {
  for (const KindInfo& k : kKinds) list.emplace_back(k.name);
}

t_imageFilterKernel GetImageFilterKernel(int kind) {
  t_imageFilterKernel result;
  if (kind < 0 || kind >= kImageFilterKindCount || kKinds[kind].size == 0) return result;
  const KindInfo& k = kKinds[kind];
  result.kernel.assign(k.weights, k.weights + k.size * k.size);
  result.size = k.size;
  result.normalised = k.normalised;
  return result;
}

t_filterTimes ApplyImageFilter(TBitmap32& bitmap, bool normalised, const TImageFilter& kernel,
                               int kernelWidth, int kernelHeight) {
  if (kernelWidth != kernelHeight || (kernelWidth != 3 && kernelWidth != 5))
    throw std::invalid_argument("ApplyImageFilter: kernel size " + std::to_string(kernelWidth) +
                                " x " + std::to_string(kernelHeight) + "; 3 x 3 or 5 x 5 expected");
  if (kernel.size() != static_cast<std::size_t>(kernelWidth * kernelHeight))
    throw std::invalid_argument("ApplyImageFilter: " + std::to_string(kernel.size()) +
                                " weights for a " + std::to_string(kernelWidth) + " x " +
                                std::to_string(kernelHeight) + " kernel");
  t_filterTimes times;
  auto start = std::chrono::steady_clock::now();
  const KernelPlan plan = makePlan(kernel, kernelWidth, normalised);
  times.paddingMs = elapsedMs(start);
  if (bitmap.empty()) return times;

  start = std::chrono::steady_clock::now();
  if (plan.size == 3)
    filterWith<3>(bitmap, plan);
  else
    filterWith<5>(bitmap, plan);
  times.filterMs = elapsedMs(start);
  return times;
}

void BinariseImage(TBitmap32& bitmap, int threshold) {
  checkRange("BinariseImage: threshold", threshold, 0, 255);
  forEachPixel(bitmap, [threshold](int r, int g, int b) {
    // A third of a whole number is never half-way: rounding adds 1 before dividing.
    const int mean = (r + g + b + 1) / 3;
    return mean > threshold ? Color32(255, 255, 255) : Color32(0, 0, 0);
  });
}

void LightenImage(TBitmap32& bitmap, int delta) {
  checkRange("LightenImage: delta", delta, -128, 127);
  forEachPixel(bitmap, [delta](int r, int g, int b) {
    const auto lit = [delta](int c) { return std::clamp(c + delta, 0, 255); };
    return Color32(lit(r), lit(g), lit(b));
  });
}

void FilterRedDominance(TBitmap32& bitmap, int threshold) {
  checkRange("FilterRedDominance: threshold", threshold, 0, 255);
  const int t = threshold;
  forEachPixel(bitmap, [t](int r, int g, int b) {
    // Both margins above a fraction of t, compared in quarters so nothing rounds.
    const int d1 = 4 * (r - g), d2 = 4 * (r - b);
    const auto above = [&](int quarters) { return d1 > quarters * t && d2 > quarters * t; };
    if (above(4)) return Color32(255, 255, 255);
    if (above(3)) return Color32(0x88, 0x88, 0x88);
    if (above(2)) return Color32(0x44, 0x44, 0x44);
    if (above(1)) return Color32(0x22, 0x22, 0x22);
    return Color32(0, 0, 0);
  });
}

// ---- history ----

void t_pictureHistory::PushHistory(const TBitmap32& picture, std::string action) {
  entries_.push_back({picture, std::move(action)});
  position_ = Count() - 1;
}

void t_pictureHistory::PushHistoryAfter(const TBitmap32& picture, int p, std::string action) {
  TBitmap32 copy = picture;  // copied first: a failed copy leaves the history whole
  TruncateHistory(p);
  entries_.push_back({std::move(copy), std::move(action)});
  position_ = Count() - 1;
}

void t_pictureHistory::TruncateHistory(int p) {
  const int keep = std::clamp(p, 0, Count());
  entries_.erase(entries_.begin() + keep, entries_.end());
  position_ = std::min(position_, Count() - 1);
}

void t_pictureHistory::ClearHistory() {
  entries_.clear();
  position_ = -1;
}

bool t_pictureHistory::Previous() { return CanGoBack() && Select(position_ - 1); }

bool t_pictureHistory::Next() { return CanGoForward() && Select(position_ + 1); }

bool t_pictureHistory::Select(int index) {
  if (index < 0 || index >= Count()) return false;
  position_ = index;
  return true;
}

const TBitmap32& t_pictureHistory::Current() const {
  if (position_ < 0) throw std::out_of_range("t_pictureHistory: empty history");
  return entries_[static_cast<std::size_t>(position_)].picture;
}

std::vector<std::string> t_pictureHistory::Actions() const {
  std::vector<std::string> list;
  list.reserve(entries_.size());
  for (const Entry& e : entries_) list.push_back(e.action);
  return list;
}

std::string t_pictureHistory::PositionText() const {
  std::string text = " ";
  text += std::to_string(position_ + 1);
  text += " / ";
  text += std::to_string(Count());
  return text;
}

// ---- toolbox ----

int SelectImageFilterKind(t_filterToolbox& toolbox, int kind) {
  const t_imageFilterKernel k = GetImageFilterKernel(kind);
  toolbox.kind = kind;
  toolbox.normalised = k.normalised;
  if (kind == kFluored) toolbox.param = "45";
  return k.size;
}

t_filterCommandResult RunImageFilter(TBitmap32& shown, const TBitmap32& loaded,
                                     const t_filterToolbox& toolbox, t_pictureHistory& history) {
  const int kind = toolbox.kind;
  if (kind < 0 || kind >= kImageFilterKindCount)
    throw std::invalid_argument("RunImageFilter: no filter kind chosen (index " +
                                std::to_string(kind) + ")");
  if (toolbox.useInitialImage) shown = loaded;
  const t_imageFilterKernel k = GetImageFilterKernel(kind);
  t_filterCommandResult result;
  result.size = k.size;
  switch (kind) {
    case 12: BinariseImage(shown, 64); break;
    case 13: BinariseImage(shown, 128); break;
    case 14: BinariseImage(shown, 192); break;
    case 15: LightenImage(shown, -20); break;
    case 16: LightenImage(shown, -10); break;
    case 17: LightenImage(shown, 10); break;
    case 18: LightenImage(shown, 20); break;
    case kFluored: {
      int value = 0;
      // Only the low byte counts: 300 acts as 44 and -1 as 255.
      if (parseWholeInteger(toolbox.param, value))
        FilterRedDominance(shown, static_cast<int>(static_cast<std::uint32_t>(value) & 0xFFu));
      break;
    }
    default: {
      const t_filterTimes t = ApplyImageFilter(shown, toolbox.normalised, k.kernel, k.size, k.size);
      result.timeText = "Time : " + std::to_string(t.paddingMs) + " / " + std::to_string(t.filterMs);
    }
  }
  result.action = std::string("Filter: ") + kKinds[kind].name;
  if (toolbox.normalised) result.action += " / Normalized";
  if (toolbox.useInitialImage) result.action += " / Initial image used";
  history.PushHistoryAfter(shown, history.Position() + 1, result.action);
  return result;
}
