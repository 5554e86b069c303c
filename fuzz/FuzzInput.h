#pragma once
// One fuzz input as the readers take it: the whole of it as bytes or text,
// or taken apart (a leading selector byte, a fixed-size tag, the rest).
// Taking past the end gives what is left, never more.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : f_rest(reinterpret_cast<const char*>(data), data == nullptr ? 0 : size) {}

  // The next byte, 0 when none is left.
  std::uint8_t byte() {
    if (f_rest.empty()) return 0;
    const auto b = static_cast<std::uint8_t>(f_rest.front());
    f_rest.remove_prefix(1);
    return b;
  }
  // The next n bytes (fewer at the end).
  std::string_view take(std::size_t n) {
    const std::string_view part = f_rest.substr(0, std::min(n, f_rest.size()));
    f_rest.remove_prefix(part.size());
    return part;
  }
  // Up to the next `separator` (dropped) or the end.
  std::string_view takeUntil(char separator) {
    const std::size_t at = f_rest.find(separator);
    const std::string_view part = f_rest.substr(0, at);
    f_rest.remove_prefix(at == std::string_view::npos ? f_rest.size() : at + 1);
    return part;
  }
  std::string_view rest() const { return f_rest; }
  std::span<const std::uint8_t> restBytes() const {
    return {reinterpret_cast<const std::uint8_t*>(f_rest.data()), f_rest.size()};
  }

 private:
  std::string_view f_rest;
};
