// The entry points of the fuzz targets inside the one replay program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct FuzzEntry {
  const char* name;
  int (*run)(const std::uint8_t* data, std::size_t size);
};

// Every target of fuzz/Targets.cmake, in its order (made at configure time).
std::span<const FuzzEntry> fuzzEntries();
