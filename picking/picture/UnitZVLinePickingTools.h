#pragma once
// Picture filters of the picking tool: small convolution kernels, binarisation,
// lightening and a red-stripe detector over our 32-bit pixel buffer, the
// history of filtered pictures and the toolbox's "Filter" command without
// its window.
//
// Every filter works in place on the whole picture, reads red, green and blue
// and leaves every pixel opaque (alpha 255).

#include "platform/drawing/Bitmap32.h"

#include <cstdint>
#include <string>
#include <vector>

// A square kernel of size x size signed weights, row by row from the top row.
// Entry (r, c) weighs the pixel r - h rows below and c - h columns right of the
// one computed, h = (size - 1) / 2; applied as written, never mirrored.
using TImageFilter = std::vector<std::int8_t>;

inline constexpr int kImageFilterKindCount = 20;

// Appends the 20 kind names in index order.
void FillImageFilterNames(std::vector<std::string>& list);

struct t_imageFilterKernel {
  TImageFilter kernel;      // empty for kinds without one
  int size = 0;             // 3 or 5; 0 without a kernel
  bool normalised = false;  // divide by the sum of the weights by default
};

// The kernel of a kind. Pixel-operation kinds (12 to 19) and indices outside
// 0..19, -1 included, give an empty kernel of size 0, not normalised.
t_imageFilterKernel GetImageFilterKernel(int kind);

// Milliseconds of the two phases. No padded copy of the whole picture is
// made (edge rows are padded one at a time while filtering), so the first
// phase is only the kernel's preparation and stays near 0.
struct t_filterTimes {
  long long paddingMs = 0;
  long long filterMs = 0;
};

// Applies a kernel in place. Outside the picture the nearest edge pixel
// repeats. Each of red, green and blue is the weighted sum in integers;
// normalised, the sum is divided by the sum of the weights and rounded halves
// to even (a zero sum of weights turns every channel to 0); then clamped to
// 0..255. Alpha is not read and becomes 255.
// Throws std::invalid_argument unless kernelWidth and kernelHeight are equal
// and 3 or 5 and the kernel holds that many weights.
t_filterTimes ApplyImageFilter(TBitmap32& bitmap, bool normalised, const TImageFilter& kernel,
                               int kernelWidth, int kernelHeight);

// Opaque white where round((R + G + B) / 3) > threshold, opaque black elsewhere.
// Throws std::invalid_argument for a threshold outside 0..255.
void BinariseImage(TBitmap32& bitmap, int threshold);

// Adds delta to red, green and blue, clamped to 0..255.
// Throws std::invalid_argument for a delta outside -128..127.
void LightenImage(TBitmap32& bitmap, int delta);

// With d1 = R - G and d2 = R - B: white where both exceed threshold, grey
// 136 where both exceed 0.75 threshold, grey 68 above half of it, grey 34 above
// a quarter, black elsewhere. Throws std::invalid_argument for a threshold
// outside 0..255.
void FilterRedDominance(TBitmap32& bitmap, int threshold);

// The shown picture's history: copies of the picture, each with the text of
// the action that made it, and the current position (-1 when empty).
// Holds full copies: each step costs a picture's memory.
class t_pictureHistory {
public:
  // Appends a copy and makes it current.
  void PushHistory(const TBitmap32& picture, std::string action);
  // Drops the entries from index p onwards, then appends a copy.
  void PushHistoryAfter(const TBitmap32& picture, int p, std::string action);
  // Drops the entries from index p onwards (p below 0 drops all); the
  // position stays within what remains.
  void TruncateHistory(int p);
  void ClearHistory();

  // "<<", ">>" and a click in the action list: move the position and tell
  // whether it moved; the caller then shows Current().
  bool Previous();
  bool Next();
  bool Select(int index);

  int Position() const noexcept { return position_; }
  int Count() const noexcept { return static_cast<int>(entries_.size()); }
  bool CanGoBack() const noexcept { return position_ > 0; }
  bool CanGoForward() const noexcept { return position_ < Count() - 1; }
  // The entry at the position; throws std::out_of_range when empty.
  const TBitmap32& Current() const;
  // Action texts in order, for the action list.
  std::vector<std::string> Actions() const;
  // The position label: " " + (position + 1) + " / " + count.
  std::string PositionText() const;

private:
  struct Entry {
    TBitmap32 picture;
    std::string action;
  };
  std::vector<Entry> entries_;
  int position_ = -1;
};

// The filters toolbox's controls that the "Filter" command reads.
struct t_filterToolbox {
  int kind = 1;                  // index of the chosen kind, -1 when none
  bool normalised = true;        // "Normalized filter"
  bool useInitialImage = false;  // "Use initial image"
  std::string param = "0";       // "Param", the "FLUORED" threshold
};

// Choosing a kind: takes its normalise flag, and "45" as parameter for
// "FLUORED". Returns the kind's kernel size for display.
int SelectImageFilterKind(t_filterToolbox& toolbox, int kind);

struct t_filterCommandResult {
  int size = 0;          // the kind's kernel size, for display
  std::string timeText;  // "Time : a / b" after a kernel, else empty (label unchanged)
  std::string action;    // the text of the history step
};

// The "Filter" command: filters the shown picture in place (starting from the
// loaded one when asked) and pushes a copy after the history's position.
// Throws std::invalid_argument when no kind (or an unknown one) is chosen; the
// picture and history then stay as they were.
t_filterCommandResult RunImageFilter(TBitmap32& shown, const TBitmap32& loaded,
                                     const t_filterToolbox& toolbox, t_pictureHistory& history);
