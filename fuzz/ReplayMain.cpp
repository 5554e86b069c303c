// The main of the fuzz targets outside libFuzzer: the first argument names
// the target, which then runs once on every file named after it or found
// (recursively) in a folder named there, in name order. A folder that does
// not exist is skipped, so a target without reproducers needs none. A
// finding aborts through the sanitizers, or through std::terminate when an
// exception escapes.

#include "fuzz/ReplayEntries.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputsUnder(const fs::path& p) {
  std::vector<fs::path> files;
  std::error_code ec;
  if (fs::is_regular_file(p, ec)) {
    files.push_back(p);
  } else if (fs::is_directory(p, ec)) {
    for (const auto& e : fs::recursive_directory_iterator(p)) {
      if (e.is_regular_file()) files.push_back(e.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

const FuzzEntry* entryNamed(std::string_view name) {
  for (const FuzzEntry& e : fuzzEntries()) {
    if (name == e.name) return &e;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const FuzzEntry* entry = argc > 1 ? entryNamed(argv[1]) : nullptr;
  if (!entry) {
    std::fprintf(stderr, "usage: %s <target> [file or folder]...\ntargets:", argv[0]);
    for (const FuzzEntry& e : fuzzEntries()) std::fprintf(stderr, " %s", e.name);
    std::fprintf(stderr, "\n");
    return 2;
  }
  std::size_t count = 0;
  for (int i = 2; i < argc; ++i) {
    for (const fs::path& file : inputsUnder(argv[i])) {
      std::ifstream in(file, std::ios::binary);
      const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (!in.eof() && in.fail()) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return 2;
      }
      std::fprintf(stderr, "%s\n", file.c_str());
      // A copy of exactly the input's size, so that ASan sees any overread.
      std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
      entry->run(data.empty() ? nullptr : data.data(), data.size());
      ++count;
    }
  }
  std::fprintf(stderr, "replayed %zu inputs\n", count);
  return 0;
}
