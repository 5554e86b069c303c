#pragma once
// A window system's drawing canvas as the design core's 2D drawing uses it:
// a pen for lines and outlines, a brush for fills and text backgrounds, a
// font for text, and a handful of drawing calls in pixels (x to the right,
// y downwards, (0, 0) the top-left pixel).
//
// Pen, Brush and Font are plain state that every drawing call reads when it
// runs; setting them draws nothing. No toolkit type appears here: the
// toolkit's implementation lives with the painting code, tests use a
// recording double.

#include <cstdint>
#include <span>
#include <string>

// The platform's colour: 0x00BBGGRR, so 255 is pure red.
using TColor = std::int32_t;

struct TPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// A pixel rectangle; Right and Bottom lie just outside it.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

enum class TPenStyle {
  psSolid,  // an unbroken line
  psDot,    // a dotted line
};

enum class TPenMode {
  pmCopy,  // the pen's colour replaces the pixels
  pmNot,   // the pixels are inverted, whatever the colour: drawn twice, gone
};

struct TPen {
  TPenStyle Style = TPenStyle::psSolid;
  TPenMode Mode = TPenMode::pmCopy;
  TColor Color = 0;
  int Width = 1;  // pixels; 0 and 1 both give the thinnest line
  friend bool operator==(const TPen&, const TPen&) = default;
};

struct TBrush {
  TColor Color = 0xFFFFFF;
  friend bool operator==(const TBrush&, const TBrush&) = default;
};

struct TFont {
  TColor Color = 0;
  int Size = 8;  // points
  friend bool operator==(const TFont&, const TFont&) = default;
};

class TCanvas {
 public:
  virtual ~TCanvas() = default;

  TPen Pen;
  TBrush Brush;
  TFont Font;

  // Where the next LineTo starts.
  TPoint PenPos() const { return penPos_; }
  void MoveTo(int X, int Y) { penPos_ = {X, Y}; }
  // A line from PenPos to (X, Y), that last pixel left out so that lines
  // drawn end to end touch each pixel once; then PenPos := (X, Y).
  void LineTo(int X, int Y);
  // Lines through the points in turn, each without its last pixel; PenPos
  // stays where it was.
  void Polyline(std::span<const TPoint> p_points);

  // An ellipse filled with the brush and outlined with the pen, inside the
  // box of pixels X1 .. X2 - 1 and Y1 .. Y2 - 1.
  virtual void Ellipse(int X1, int Y1, int X2, int Y2) = 0;
  // The rectangle's pixels (Right and Bottom left out) in the brush's
  // colour, without outline: what clears a window before it is drawn again.
  virtual void FillRect(const TRect& p_rect) = 0;
  // The text with the top-left corner of its box at (X, Y), on the brush's
  // colour, in the font's colour and size.
  virtual void TextOut(int X, int Y, const std::string& p_text) = 0;
  // The size of the text's box in the current font, in pixels.
  virtual int TextWidth(const std::string& p_text) = 0;
  virtual int TextHeight(const std::string& p_text) = 0;

 protected:
  // One line with the current pen, from `from` up to but not including `to`.
  virtual void DrawLine(TPoint p_from, TPoint p_to) = 0;

 private:
  TPoint penPos_;
};
