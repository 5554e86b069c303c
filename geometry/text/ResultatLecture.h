#pragma once
// The one outcome of reading data that may be damaged: true, or false with
// where the data went wrong and why. Readers that give a new object (a
// curve payload, a seam record, a sail's curves) derive from it and hold
// the object beside it.

#include <cstdint>
#include <string>
#include <utility>

struct [[nodiscard]] t_resultatLecture {
  bool ok = true;
  // Where reading stopped: a 1-based line of a text, a byte of a binary
  // record or file; 0 when the fault is tied to no place. Unused when ok.
  std::int64_t position = 0;
  std::string description;  // why the data was refused; empty when ok

  explicit operator bool() const { return ok; }

  // Marks the outcome refused.
  void refuser(std::int64_t p_position, std::string p_description) {
    ok = false;
    position = p_position;
    description = std::move(p_description);
  }
};
