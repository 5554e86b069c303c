#pragma once
// Stripe tracking: "Find stripe" without its window. A picture is filtered so
// that one edge of a stripe painted across the sail becomes a bright line;
// that line is followed from the profile's middle point towards its start
// and its end by matching short pixel columns, the result is reduced to at
// most six key points, and the profile's polar spline is refitted through
// them.
//
// Points are picture coordinates: x to the right, y up, one unit per pixel,
// the bottom of the picture at y = 0. A point's bitmap row is H - y (H the
// picture's height); pixel column x and row r lie at (x, H - r). Columns and
// rows sampled outside the picture are clamped to its nearest pixel.
//
// Nothing keeps state between calls; nothing here is safe to call on one
// picture object from two threads at once (t_stripeEdgePicture fills a
// cache as it is read).

#include "geometry/vectors/Kv_decla.h"
#include "geometry/splines/UnitSpline.h"
#include "geometry/polylines/kv_polygones2d.h"
#include "platform/drawing/Bitmap32.h"

#include <array>
#include <memory>
#include <span>
#include <vector>

// Stripe order in the picture, the choice of the "Stripes order (in the
// image)" submenu: which edge of a dark stripe becomes the tracked line.
enum class t_stripeOrder {
  WhiteAboveBlackUnder,  // "White above, black under": light above the edge, dark below
  BlackAboveWhiteUnder,  // "Black above, white under": dark above the edge, light below
};

// Number of points of a profile's drawing polyline.
inline constexpr int kStripeSplineDrawingPoints = 50;

// The filter kind of the edge kernel for an order, found by its name:
// "EDGES SOBEL VERT Top:White ; Bottom:Black" or
// "EDGES SOBEL VERT Top:Black ; Bottom:White".
int StripeEdgeFilterKind(t_stripeOrder order);

// The stripe-finding filter chain over the whole picture, in place: "BLUR"
// twice, then the order's edge kernel, each with its own size and normalise
// flag.
void FilterPictureForStripe(TBitmap32& picture, t_stripeOrder order);

// A picture seen through the stripe-finding filter chain, filtered tile by
// tile on first read instead of all at once: tracking reads only a band of
// columns along the stripe. Every pixel read equals the same pixel of
// FilterPictureForStripe applied to a whole copy.
//
// Holds a reference to the source picture, which must outlive this object
// and stay unchanged while it is read. Not copyable; its memory grows with
// the tiles read (at most one filtered copy of the picture).
class t_stripeEdgePicture {
 public:
  t_stripeEdgePicture(const TBitmap32& source, t_stripeOrder order);
  ~t_stripeEdgePicture();
  t_stripeEdgePicture(const t_stripeEdgePicture&) = delete;
  t_stripeEdgePicture& operator=(const t_stripeEdgePicture&) = delete;

  int width() const noexcept { return width_; }
  int height() const noexcept { return height_; }
  // Filtered pixel at column x, row `row` (row 0 at the top). Throws
  // std::out_of_range outside the picture.
  TColor32 pixel(int x, int row) const;

 private:
  struct Tiles;
  int width_ = 0;
  int height_ = 0;
  std::unique_ptr<Tiles> tiles_;
};

// ---- Pieces of the tracking, over the filtered picture ----

// The column of column.size() = 2h + 1 pixels centred on a point: its x and
// its row H - y rounded halves to even, row i of the column taken from
// picture row row - h + i. Rows and the column are clamped to the picture.
// Throws std::invalid_argument for an empty picture or an even column size,
// std::domain_error for a point that is not finite.
void SampleColumn(const TBitmap32& picture, const t_vect2& point, std::span<TColor32> column);

// Offset in rows of the best match of a template column inside a search
// column: for each shift s = 0 .. b - a (a, b their heights) the sum over
// the template's rows j of the absolute differences of red, green and blue
// between template row j and search row j + s; the first smallest sum wins.
// Returns round(s - (b - 1) / 2 + (a - 1) / 2) halves to even, so that a
// point moved by it lands where the template's centre matched (s is 0 when
// the search column is shorter than the template).
int MatchColumnOffset(std::span<const TColor32> templ, std::span<const TColor32> search);

// Brightest minus darkest luminance (61 R + 174 G + 21 B) / 256 of a column;
// 0 for an empty one.
int ColumnContrast(std::span<const TColor32> column);

// The picked middle point moved sideways by the offset in -2 .. +2 whose
// 15-pixel column has the largest contrast (the first one on ties, offset 0
// when every contrast is 0). y never changes. Throws like SampleColumn.
t_vect2 RefineMiddlePoint(const TBitmap32& picture, const t_vect2& point);

// A step from p to candidate runs along the chord start -> end, in either
// sense: |sin| of the angle between them is below 0.2 (about 11.5 degrees).
// A null step is accepted. Throws std::invalid_argument when start equals
// end (no chord direction).
bool IsStepAlongChord(const t_vect2& candidate, const t_vect2& p, const t_vect2& start,
                      const t_vect2& end);

// One of the three candidates of a step, already moved by its match.
struct t_stepCandidate {
  t_vect2 point;
  bool accepted = false;
};

// The new point of a step from its candidates left, middle, right: none
// accepted gives `unmoved`, one gives it, two their midpoint; with all three,
// the midpoint of the pair whose y values differ least (with d1 = |left -
// middle|, d2 = |middle - right|, d3 = |left - right|: if d1 < d2, left-middle
// when d1 < d3 else left-right; otherwise middle-right when d2 < d3 else
// left-right).
t_vect2 ChooseStepPoint(const std::array<t_stepCandidate, 3>& candidates, const t_vect2& unmoved);

// ---- Tracking, reduction and refit ----

// Follows the bright line of a filtered picture through exactly three input
// points (start, middle, end) and replaces the output's points by the tracked
// polyline: the input's start, the points found towards the start (nearest
// last), the refined middle point, the points found towards the end, the
// input's end. Steps are 10 pixels; a pass stops within 40 pixels of its
// target or after 300 steps. Input and output may be the same list.
// Returns false, output untouched, when the picture is empty, the input does
// not hold three finite points, or its start equals its end.
bool TrackStripe(const TBitmap32& picture, const t_liste_vect2& inputPoints, t_liste_vect2& outputPoints);
// The same on a picture filtered as it is read.
bool TrackStripe(const t_stripeEdgePicture& picture, const t_liste_vect2& inputPoints,
                 t_liste_vect2& outputPoints);

// Replaces the points by their key points: the first point; when the
// deepest point lies farther than 0.00001 chord lengths from the chord, the
// points of the polyline at a quarter and half of its chord abscissa, the
// deepest point and the point half-way from it to the end; the last point.
// Returns false, list untouched, with fewer than two points, a point that is
// not finite, or a first point equal to the last (no chord to measure from).
bool ReduceToKeyPoints(t_liste_vect2& points);

// Empties the polar spline and fills it from the points (the first and last
// are its ends, the others its poles).
void FillPolarSpline(const t_liste_vect2& points, T_Spolaire& spline);

// Refits a profile from its points: FillPolarSpline, then the drawing
// polyline refilled with 50 points of the spline at i / 49.
void RefitProfile(const t_polygone_2d& poly, T_Spolaire& spline, t_polygone_2d& polySpline);

// Refits a profile (poly, spline and polySpline being its f_poly, f_spline
// and f_polySpline). With findStripe and a picture that is not empty, the
// picture is first seen through the filter chain of the order, a profile of
// three points is tracked on it, and a profile of two or more points is
// reduced to its key points.
void FitSelectedProfile(const TBitmap32& shown, t_stripeOrder order, bool findStripe, t_polygone_2d& poly,
                        T_Spolaire& spline, t_polygone_2d& polySpline);
