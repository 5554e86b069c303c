#pragma once
// A window as the design core's editors see it: a canvas of the size of its
// client area, and a way to have it drawn again. Also the keys and mouse
// buttons held during a mouse or key event. No toolkit type appears here.

#include "platform/drawing/Canvas.h"

#include <cstdint>
#include <initializer_list>

enum class TShiftKey : std::uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle };

// A set of held keys and buttons; a value of one byte.
class TShiftState {
 public:
  constexpr TShiftState() = default;
  constexpr TShiftState(std::initializer_list<TShiftKey> p_keys) {
    for (TShiftKey k : p_keys) bits_ |= bit(k);
  }

  constexpr bool contains(TShiftKey p_key) const { return (bits_ & bit(p_key)) != 0; }
  constexpr bool empty() const { return bits_ == 0; }
  constexpr TShiftState& operator+=(TShiftKey p_key) {
    bits_ |= bit(p_key);
    return *this;
  }
  friend constexpr bool operator==(TShiftState, TShiftState) = default;

 private:
  static constexpr std::uint8_t bit(TShiftKey k) { return static_cast<std::uint8_t>(1u << static_cast<int>(k)); }
  std::uint8_t bits_ = 0;
};

class TForm {
 public:
  virtual ~TForm() = default;
  // The canvas of the client area; lives as long as the window.
  virtual TCanvas& Canvas() = 0;
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;
  // Asks for the whole client area to be drawn again.
  virtual void Refresh() = 0;
  // The background colour of the client area.
  virtual TColor Color() const { return 0xFFFFFF; }
};
