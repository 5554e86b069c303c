#pragma once
// A window as the design core's editors see it: a canvas of the size of its
// client area, and a way to have it drawn again. Also the keys and mouse
// buttons held during a mouse or key event, and the code of a pressed key.
// No toolkit type appears here.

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

// A key as key events give it: the platform's virtual-key code. Letters and
// digits are their upper-case ASCII codes ('A', '7'); the other keys that
// editors use are named in TKey; 0 stands for a key without a code here.
using TKeyCode = std::uint16_t;

namespace TKey {
inline constexpr TKeyCode Back = 0x08;
inline constexpr TKeyCode Tab = 0x09;
inline constexpr TKeyCode Return = 0x0D;
inline constexpr TKeyCode Shift = 0x10;
inline constexpr TKeyCode Control = 0x11;
inline constexpr TKeyCode Alt = 0x12;
inline constexpr TKeyCode Escape = 0x1B;
inline constexpr TKeyCode Space = 0x20;
inline constexpr TKeyCode PageUp = 0x21;
inline constexpr TKeyCode PageDown = 0x22;
inline constexpr TKeyCode End = 0x23;
inline constexpr TKeyCode Home = 0x24;
inline constexpr TKeyCode Left = 0x25;
inline constexpr TKeyCode Up = 0x26;
inline constexpr TKeyCode Right = 0x27;
inline constexpr TKeyCode Down = 0x28;
inline constexpr TKeyCode Insert = 0x2D;
inline constexpr TKeyCode Delete = 0x2E;
inline constexpr TKeyCode F1 = 0x70;  // F2 .. F12 follow
inline constexpr TKeyCode Plus = 0xBB;
inline constexpr TKeyCode Minus = 0xBD;
}  // namespace TKey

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
