/*
 * Traces a stripe through a picture from three points (start, one in between, end) and turns the
 * trace into a few key points and a polar spline. Pixels come through a small source interface,
 * either from a bitmap as it stands or from an edge-filtered picture whose tiles are computed when
 * first read and then kept. Two passes leave the refined middle point, one towards each end,
 * matching pixel columns step by step, and their points are joined from start to end.
 * FitSelectedProfile chains tracking, reduction and refit. Points have y pointing up while rows
 * count downwards; sampling converts between them.
 */
#include "picking/picture/UnitZVLinePickingToolsStripe.h"

#include "geometry/vectors/VectorMath.h"
#include "picking/picture/UnitZVLinePickingTools.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

constexpr int kTemplateHalf = 7;   // template columns of 15 pixels
constexpr int kSearchHalf = 12;    // search columns of 25 pixels: moves of -5 .. +5 rows
constexpr int kTemplateSize = 2 * kTemplateHalf + 1;
constexpr int kSearchSize = 2 * kSearchHalf + 1;
constexpr float kStep = 10.0f;
constexpr float kStopDistance = 4 * kStep;
// Ends a pass that does not get near its target; at about 10 pixels a step it covers roughly 3000
// pixels.
constexpr int kStepLimit = 300;
// A bound on |sin|, so about 11.5 degrees either side of the chord.
constexpr long double kDirectionTolerance = 0.2L;
constexpr int kMiddleSearch = 2;
// Measured in chord lengths, not pixels: on a chord of 1000 pixels it stands for 0.01 pixel.
constexpr float kKeyPointTolerance = 0.00001f;

using TemplateColumn = std::array<TColor32, kTemplateSize>;
using SearchColumn = std::array<TColor32, kSearchSize>;

// Looks a kind up by its exact text, so the filter list may be reordered freely, but renaming an
// entry used here makes this throw std::logic_error.
int filterKindByName(const char* name) {
  std::vector<std::string> names;
  FillImageFilterNames(names);
  const auto it = std::find(names.begin(), names.end(), name);
  if (it == names.end()) throw std::logic_error(std::string("no filter kind named ") + name);
  return static_cast<int>(it - names.begin());
}

const t_imageFilterKernel& blurKernel() {
  static const t_imageFilterKernel k = GetImageFilterKernel(filterKindByName("BLUR"));
  return k;
}

// Both kernels are built on the first call, whichever order is asked for, and then kept for the
// rest of the program.
const t_imageFilterKernel& edgeKernel(t_stripeOrder order) {
  static const t_imageFilterKernel whiteAbove =
      GetImageFilterKernel(StripeEdgeFilterKind(t_stripeOrder::WhiteAboveBlackUnder));
  static const t_imageFilterKernel blackAbove =
      GetImageFilterKernel(StripeEdgeFilterKind(t_stripeOrder::BlackAboveWhiteUnder));
  return order == t_stripeOrder::WhiteAboveBlackUnder ? whiteAbove : blackAbove;
}

void applyKernel(TBitmap32& picture, const t_imageFilterKernel& k) {
  ApplyImageFilter(picture, k.normalised, k.kernel, k.size, k.size);
}

bool finitePoint(const t_vect2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

t_vect2 unit(t_vect2 v) {
  normerVect2(v);
  return v;
}

// The weights add up to 256, so the shift by 8 divides by their sum: white gives 255, pure red (61
// * 255) >> 8 = 60.
int luminance(TColor32 c) { return (61 * RedOf(c) + 174 * GreenOf(c) + 21 * BlueOf(c)) >> 8; }

// The two kinds of picture the tracking reads, behind one small interface.
struct BitmapSource {
  const TBitmap32& picture;
  int width() const { return picture.width(); }
  int height() const { return picture.height(); }
  TColor32 at(int x, int row) const { return picture.row(row)[x]; }
};

struct EdgeSource {
  const t_stripeEdgePicture& picture;
  int width() const { return picture.width(); }
  int height() const { return picture.height(); }
  TColor32 at(int x, int row) const { return picture.pixel(x, row); }
};

// The point must be finite and the picture not empty.
template <class Source>
void sampleColumn(const Source& picture, const t_vect2& point, std::span<TColor32> column) {
  // The column is filled from the top row down, with the point in its middle. In a picture 100
  // rows high, y = 30 gives centre row 70, and a column of 15 takes rows 63 to 77.
  const int h = static_cast<int>(column.size() / 2);
  const int w = picture.width(), ht = picture.height();
  // Clamped before the conversion, so that far points stay defined; a row
  // beyond h outside the picture samples the same edge row anyway.
  const double x = std::clamp(std::nearbyint(static_cast<double>(point.x)), 0.0, w - 1.0);
  const double row = std::clamp(std::nearbyint(ht - static_cast<double>(point.y)),
                                static_cast<double>(-h), ht - 1.0 + h);
  const int cx = static_cast<int>(x), centre = static_cast<int>(row);
  // Rows outside the picture repeat its first or last row, so the column is always completely
  // filled.
  for (int i = 0; i < static_cast<int>(column.size()); ++i)
    column[static_cast<std::size_t>(i)] = picture.at(cx, std::clamp(centre - h + i, 0, ht - 1));
}

// The template becomes round((template + 2 * middle) / 3), channel by
// channel; a third is never half-way, so adding 1 before dividing rounds.
void blendColumns(TemplateColumn& a, const TemplateColumn& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    TColor32 blended = 0;
    // Covers all four bytes, alpha included. A result is at most (255 + 510 + 1) / 3 = 255, so no
    // channel spills into the next one.
    for (int shift = 0; shift < 32; shift += 8) {
      const TColor32 ca = (a[i] >> shift) & 0xFF, cb = (b[i] >> shift) & 0xFF;
      blended |= ((ca + 2 * cb + 1) / 3) << shift;
    }
    a[i] = blended;
  }
}

template <class Source>
t_vect2 refineMiddlePoint(const Source& picture, const t_vect2& point, TemplateColumn& column) {
  // Tries the columns from 2 left to 2 right of the point and keeps the x with the strongest
  // contrast; y stays. The column argument is only scratch space and ends up holding the last
  // column tried, not the best.
  int bestOffset = 0;
  int bestContrast = 0;
  for (int i = -kMiddleSearch; i <= kMiddleSearch; ++i) {
    sampleColumn(picture, {point.x + static_cast<float>(i), point.y}, column);
    const int contrast = ColumnContrast(column);
    // Strictly greater, so the leftmost of equal columns wins, and a picture without any contrast
    // here leaves the point where it was.
    if (contrast > bestContrast) {
      bestContrast = contrast;
      bestOffset = i;
    }
  }
  return {point.x + static_cast<float>(bestOffset), point.y};
}

// |sin| of the angle between the step and the unit chord direction u.
bool stepAlongChord(const t_vect2& u, const t_vect2& candidate, const t_vect2& p) {
  const t_vect2 v = difference2d(p, candidate);
  const long double length = std::hypot(static_cast<long double>(v.x), static_cast<long double>(v.y));
  // A candidate equal to p has no direction and would divide by zero; it counts as accepted.
  if (length == 0) return true;
  // The cross product over the step's length. With a horizontal chord and a step 10 pixels across,
  // a shift of 2 rows gives 2 / 10.2 = 0.196 and passes, while 3 rows give 3 / 10.44 = 0.287 and
  // fail. The sign is dropped, so a step pointing backwards along the chord passes too.
  const long double sine = (static_cast<long double>(v.x) * u.y - static_cast<long double>(v.y) * u.x) / length;
  return std::fabs(sine) < kDirectionTolerance;
}

// One pass from the middle point m towards target; appends the points found
// in the order of finding.
template <class Source>
void trackPass(const Source& picture, const t_vect2& m, const t_vect2& target, const t_vect2& chord,
               std::vector<t_vect2>& found) {
  TemplateColumn a{}, middle{};
  SearchColumn search{};
  t_vect2 p = m, previous = m;
  for (int counter = 1; counter <= kStepLimit; ++counter) {
    sampleColumn(picture, p, a);
    const bool first = counter == 1;
    t_vect2 d;
    if (first) {
      // The column at the middle point stays the reference for the whole pass. Later templates are
      // two thirds this column and one third the current one, which limits drift away from the
      // stripe that was picked.
      middle = a;
      d = difference2d(p, target);
    } else {
      blendColumns(a, middle);
      // Averages the direction of the last step with the direction to the target, so the path can
      // follow a bend and is still drawn to its end. It needs previous as the preceding point,
      // hence the update of previous only after this.
      d = somme2d(unit(difference2d(previous, p)), unit(difference2d(p, target)));
    }
    const float dist = distance2d(p, target);
    previous = p;
    // The last 40 pixels or so before the target are not tracked. A middle point already that
    // close yields no points at all, and the caller joins it straight to the end.
    if (kStopDistance > dist) break;

    const t_vect2 q = somme2d(p, multScalaire2d(unit(d), kStep));
    std::array<t_stepCandidate, 3> candidates;
    // Three neighbouring columns, one pixel apart, are matched independently so that one bad match
    // can be outvoted in ChooseStepPoint.
    for (int k = 0; k < 3; ++k) {
      t_vect2 c{q.x + static_cast<float>(k - 1), q.y};
      sampleColumn(picture, c, search);
      // The row grows by the offset, so y falls by it.
      c.y -= static_cast<float>(MatchColumnOffset(a, search));
      // The first step takes all three candidates without the direction test; from the second step
      // on, each must run along the chord.
      candidates[static_cast<std::size_t>(k)] = {c, first || stepAlongChord(chord, c, p)};
    }
    p = ChooseStepPoint(candidates, q);
    found.push_back(p);
  }
}

template <class Source>
bool trackStripe(const Source& picture, const t_liste_vect2& inputPoints, t_liste_vect2& outputPoints) {
  // Every refusal comes before the output is touched, so on false the caller's points are
  // unchanged.
  if (picture.width() <= 0 || picture.height() <= 0 || inputPoints.Count() != 3) return false;
  // Read completely first: the output may be the input.
  const t_vect2 start = inputPoints[0], picked = inputPoints[1], end = inputPoints[2];
  // Equal ends would leave the chord without a direction for the step test.
  if (!finitePoint(start) || !finitePoint(picked) || !finitePoint(end) || start == end) return false;

  const t_vect2 chord = unit(difference2d(start, end));
  TemplateColumn scratch{};
  const t_vect2 m = refineMiddlePoint(picture, picked, scratch);
  std::vector<t_vect2> towardsEnd, towardsStart;
  towardsEnd.reserve(kStepLimit);
  towardsStart.reserve(kStepLimit);
  trackPass(picture, m, end, chord, towardsEnd);
  trackPass(picture, m, start, chord, towardsStart);

  t_liste_vect2 result;
  result.Ajouter(start);
  // This pass ran from the middle back to the start, so its points are added in reverse to keep
  // the whole list in order from start to end.
  for (auto it = towardsStart.rbegin(); it != towardsStart.rend(); ++it) result.Ajouter(*it);
  result.Ajouter(m);
  for (const t_vect2& p : towardsEnd) result.Ajouter(p);
  result.Ajouter(end);
  outputPoints.transfererFrom(result);
  return true;
}

// The checks the unchecked sampleColumn relies on: an empty picture would give its clamps an upper
// bound below the lower one, and an even size has no middle pixel. Size 0 counts as even and is
// refused as well.
void requireSampling(const TBitmap32& picture, const t_vect2& point, std::size_t size, const char* operation) {
  if (picture.empty()) throw std::invalid_argument(std::string(operation) + ": empty picture");
  if (size % 2 == 0)
    throw std::invalid_argument(std::string(operation) + ": column of " + std::to_string(size) +
                                " pixels; an odd size expected");
  if (!finitePoint(point)) throw std::domain_error(std::string(operation) + ": point not finite");
}

}  // namespace

// ---------------------------------------------------------------------------
// Filtering

int StripeEdgeFilterKind(t_stripeOrder order) {
  return filterKindByName(order == t_stripeOrder::WhiteAboveBlackUnder
                              ? "EDGES SOBEL VERT Top:White ; Bottom:Black"
                              : "EDGES SOBEL VERT Top:Black ; Bottom:White");
}

// The edge picture's tiles depend on this exact chain: Tiles::margin counts two blurs and one edge
// kernel. A filter added or enlarged here needs the margin changed with it, or pixels near tile
// borders will differ from those of the whole filtered picture.
void FilterPictureForStripe(TBitmap32& picture, t_stripeOrder order) {
  applyKernel(picture, blurKernel());
  applyKernel(picture, blurKernel());
  applyKernel(picture, edgeKernel(order));
}

// The picture in square tiles, each filtered from a crop that reaches as far
// around it as the chain reads (one pixel per 3 x 3 kernel): inside the crop
// the tile's pixels are then exactly those of the whole filtered picture,
// and where the crop meets the picture's edge both repeat the same edge
// pixels.
struct t_stripeEdgePicture::Tiles {
  static constexpr int kSide = 64;

  // Held by reference and read when a tile is first needed, so the bitmap must outlive this object
  // and keep its pixels meanwhile.
  const TBitmap32& source;
  t_stripeOrder order;
  int margin = 0;
  int across = 0;
  int down = 0;
  std::vector<std::unique_ptr<TColor32[]>> filtered;  // null until read
  TBitmap32 crop;  // reused: most crops have the same size

  Tiles(const TBitmap32& s, t_stripeOrder o) : source(s), order(o) {
    // Half a kernel's width for each filter in the chain; three 3 x 3 kernels give 3 pixels.
    margin = 2 * (blurKernel().size / 2) + edgeKernel(o).size / 2;
    // Rounded up so that a partial tile covers the rest: a width of 200 needs (200 + 63) / 64 = 4
    // tiles, the last one 8 pixels wide.
    across = (s.width() + kSide - 1) / kSide;
    down = (s.height() + kSide - 1) / kSide;
    filtered.resize(static_cast<std::size_t>(across) * static_cast<std::size_t>(down));
  }

  const TColor32* tile(int tx, int ty) {
    std::unique_ptr<TColor32[]>& t = filtered[static_cast<std::size_t>(ty) * across + tx];
    // Built once and then reused. If building throws, the entry stays null and the next read tries
    // again.
    if (!t) t = build(tx, ty);
    return t.get();
  }

  std::unique_ptr<TColor32[]> build(int tx, int ty) {
    const int w = source.width(), h = source.height();
    const int x0 = tx * kSide, x1 = std::min(w, x0 + kSide);
    const int y0 = ty * kSide, y1 = std::min(h, y0 + kSide);
    // Tile 1 of a picture 200 wide spans x 64 to 127; with a margin of 3 the crop runs from 61 to
    // 130, and the tile starts at crop column 3.
    const int cx0 = std::max(0, x0 - margin), cx1 = std::min(w, x1 + margin);
    const int cy0 = std::max(0, y0 - margin), cy1 = std::min(h, y1 + margin);
    if (crop.width() != cx1 - cx0 || crop.height() != cy1 - cy0) crop = TBitmap32(cx1 - cx0, cy1 - cy0);
    for (int r = cy0; r < cy1; ++r) std::copy(source.row(r) + cx0, source.row(r) + cx1, crop.row(r - cy0));
    // Filtering spoils the crop's outer ring where it repeats crop pixels instead of real
    // neighbours; the margin holds that ring, and the copy below leaves it out.
    FilterPictureForStripe(crop, order);
    // Pixels of a tile past the picture's edge are never read.
    auto t = std::make_unique_for_overwrite<TColor32[]>(static_cast<std::size_t>(kSide) * kSide);
    for (int r = y0; r < y1; ++r)
      std::copy_n(crop.row(r - cy0) + (x0 - cx0), x1 - x0, t.get() + static_cast<std::ptrdiff_t>(r - y0) * kSide);
    return t;
  }
};

// Filters nothing yet; it only sizes the table of tiles.
t_stripeEdgePicture::t_stripeEdgePicture(const TBitmap32& source, t_stripeOrder order)
    : width_(source.width()), height_(source.height()), tiles_(std::make_unique<Tiles>(source, order)) {}

// Placed after the definition of Tiles, since deleting it through the unique_ptr needs the
// complete type.
t_stripeEdgePicture::~t_stripeEdgePicture() = default;

// Although const, a read may build a tile and overwrite the shared crop, so one object must not be
// read from several threads at once.
TColor32 t_stripeEdgePicture::pixel(int x, int row) const {
  if (x < 0 || x >= width_ || row < 0 || row >= height_)
    throw std::out_of_range("t_stripeEdgePicture::pixel: (" + std::to_string(x) + ", " + std::to_string(row) +
                            ") outside a " + std::to_string(width_) + " x " + std::to_string(height_) +
                            " picture");
  constexpr int side = Tiles::kSide;
  // Pixel (70, 130) lies in tile (1, 2), at index 2 * 64 + 6 = 134.
  return tiles_->tile(x / side, row / side)[(row % side) * side + x % side];
}

// ---------------------------------------------------------------------------
// Tracking pieces

void SampleColumn(const TBitmap32& picture, const t_vect2& point, std::span<TColor32> column) {
  requireSampling(picture, point, column.size(), "SampleColumn");
  sampleColumn(BitmapSource{picture}, point, column);
}

// Slides the template down the search column and keeps the shift with the smallest sum of absolute
// colour differences; alpha is ignored.
int MatchColumnOffset(std::span<const TColor32> templ, std::span<const TColor32> search) {
  const int a = static_cast<int>(templ.size()), b = static_cast<int>(search.size());
  long long best = 10'000'000'000LL;
  int bestShift = 0;
  for (int s = 0; s <= b - a; ++s) {
    long long sum = 0;
    for (int j = 0; j < a; ++j) {
      const TColor32 t = templ[static_cast<std::size_t>(j)], c = search[static_cast<std::size_t>(j + s)];
      sum += std::abs(RedOf(t) - RedOf(c)) + std::abs(GreenOf(t) - GreenOf(c)) + std::abs(BlueOf(t) - BlueOf(c));
    }
    // Of equal sums the first, topmost shift is kept.
    if (sum < best) {
      best = sum;
      bestShift = s;
    }
  }
  // Turns the shift into an offset between the two centres. For columns of 15 and 25, shift s
  // becomes s - 12 + 7 = s - 5, so -5 to +5, positive meaning further down the picture.
  return static_cast<int>(std::nearbyint(bestShift - (b - 1) / 2.0 + (a - 1) / 2.0));
}

int ColumnContrast(std::span<const TColor32> column) {
  if (column.empty()) return 0;
  int darkest = 255, brightest = 0;
  for (const TColor32 c : column) {
    const int l = luminance(c);
    darkest = std::min(darkest, l);
    brightest = std::max(brightest, l);
  }
  return brightest - darkest;
}

t_vect2 RefineMiddlePoint(const TBitmap32& picture, const t_vect2& point) {
  requireSampling(picture, point, kTemplateSize, "RefineMiddlePoint");
  TemplateColumn column{};
  return refineMiddlePoint(BitmapSource{picture}, point, column);
}

bool IsStepAlongChord(const t_vect2& candidate, const t_vect2& p, const t_vect2& start, const t_vect2& end) {
  if (start == end) throw std::invalid_argument("IsStepAlongChord: start equals end, the chord has no direction");
  return stepAlongChord(unit(difference2d(start, end)), candidate, p);
}

// Expects the candidates from left to right. With none accepted the straight step stands, so
// tracking carries on across a gap; with two, their midpoint is taken.
t_vect2 ChooseStepPoint(const std::array<t_stepCandidate, 3>& candidates, const t_vect2& unmoved) {
  const t_stepCandidate& l = candidates[0];
  const t_stepCandidate& m = candidates[1];
  const t_stepCandidate& r = candidates[2];
  const int accepted = int{l.accepted} + int{m.accepted} + int{r.accepted};
  if (accepted == 0) return unmoved;
  if (accepted == 1) return l.accepted ? l.point : m.accepted ? m.point : r.point;
  if (accepted == 2) {
    if (!l.accepted) return milieu2d(m.point, r.point);
    if (!m.accepted) return milieu2d(l.point, r.point);
    return milieu2d(l.point, m.point);
  }
  // With all three accepted, the two closest in height are averaged and the odd one is dropped:
  // heights 100, 103 and 101 give differences 3, 2 and 1, so left and right are used, at 100.5.
  // Three equal heights also end with left and right, whose midpoint is the centre column.
  const float d1 = std::fabs(l.point.y - m.point.y);
  const float d2 = std::fabs(m.point.y - r.point.y);
  const float d3 = std::fabs(l.point.y - r.point.y);
  if (d1 < d2) return d1 < d3 ? milieu2d(l.point, m.point) : milieu2d(l.point, r.point);
  return d2 < d3 ? milieu2d(m.point, r.point) : milieu2d(l.point, r.point);
}

// ---------------------------------------------------------------------------
// Tracking, reduction and refit

bool TrackStripe(const TBitmap32& picture, const t_liste_vect2& inputPoints, t_liste_vect2& outputPoints) {
  // Tracks on the pixels as given, without filtering; the overload below reads filtered ones and
  // computes only the tiles the path touches.
  return trackStripe(BitmapSource{picture}, inputPoints, outputPoints);
}

bool TrackStripe(const t_stripeEdgePicture& picture, const t_liste_vect2& inputPoints,
                 t_liste_vect2& outputPoints) {
  return trackStripe(EdgeSource{picture}, inputPoints, outputPoints);
}

// Leaves the points unchanged when it returns false. Otherwise the list becomes the two ends alone
// if it is practically straight, or six points placed around the one farthest from the chord.
bool ReduceToKeyPoints(t_liste_vect2& points) {
  const int n = points.Count();
  if (n < 2) return false;
  if (!std::all_of(points.begin(), points.end(), finitePoint)) return false;
  const t_vect2 a = points[0], b = points[n - 1];
  if (a == b) return false;

  const t_polygone_2d copy(std::vector<t_vect2>(points.begin(), points.end()));
  const t_vect2 u = unit(difference2d(a, b));
  const float chord = distance2d(a, b);
  int deepest = 0;
  float deviation = 0.0f;
  for (int i = 0; i < n; ++i) {
    // DeviationFromChord: distance from the chord in chord lengths.
    const float e = std::fabs(produitVectoriel2d(u, difference2d(a, copy[i]))) / chord;
    // The first of equally deep points is kept; if none leaves the chord, deepest stays at the
    // start.
    if (e > deviation) {
      deviation = e;
      deepest = i;
    }
  }
  // AbscissaOnChord of the deepest point.
  const float s = produitScalaire2d(u, difference2d(a, copy[deepest]));

  t_liste_vect2 keys;
  keys.Ajouter(a);
  if (deviation > kKeyPointTolerance) {
    // With a chord of 100 and the deepest point at 40 along it, the positions asked for are 10, 20
    // and, beyond that point, 70.
    keys.Ajouter(copy.PointaPos(s / 4.0f, false));
    keys.Ajouter(copy.PointaPos(s / 2.0f, false));
    keys.Ajouter(copy[deepest]);
    keys.Ajouter(copy.PointaPos(s + (chord - s) / 2.0f, false));
  }
  keys.Ajouter(b);
  points.transfererFrom(keys);
  return true;
}

void FillPolarSpline(const t_liste_vect2& points, T_Spolaire& spline) {
  spline.vider();
  spline.RemplirAvec(points);
}

void RefitProfile(const t_polygone_2d& poly, T_Spolaire& spline, t_polygone_2d& polySpline) {
  FillPolarSpline(poly, spline);
  spline.FillPolyCourbe(kStripeSplineDrawingPoints, polySpline);
}

void FitSelectedProfile(const TBitmap32& shown, t_stripeOrder order, bool findStripe, t_polygone_2d& poly,
                        T_Spolaire& spline, t_polygone_2d& polySpline) {
  if (findStripe && !shown.empty()) {
    const t_stripeEdgePicture edges(shown, order);
    // The result is not checked: if tracking refuses, poly keeps its points, and these are still
    // reduced where possible and refitted.
    TrackStripe(edges, poly, poly);
    ReduceToKeyPoints(poly);
  }
  RefitProfile(poly, spline, polySpline);
}
