// The mesh generator program: reads a .poly file and writes the mesh beside
// it as <base>.1.node and <base>.1.ele.
//
//   TriCalc -p[D][q[angle]][Y][a<area>] <input>[.poly]
//
// Exit status 0 when both files are written, 1 when the input cannot be
// read or meshed (nothing is written), 2 for a wrong command line.

#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>

#include "meshgen/mesher/Mesher.h"
#include "meshgen/files/PolyFiles.h"

namespace {

constexpr const char* kUsage = "usage: TriCalc -p[D][q[angle]][Y][a<area>] <input>[.poly]";

int fail(int status, const std::string& message) {
  std::cerr << "TriCalc: " << message << '\n';
  return status;
}

// Writes the file under a temporary name and renames it into place, so that
// a reader never sees half a file.
bool writeFile(const std::string& name, void (*write)(const meshgen::MeshOutput&, std::ostream&),
               const meshgen::MeshOutput& mesh) {
  const std::string partial = name + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    write(mesh, out);
    out.flush();
    if (!out) {
      std::remove(partial.c_str());
      return false;
    }
  }
  if (std::rename(partial.c_str(), name.c_str()) != 0) {
    std::remove(partial.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Large blocks from the heap, and kept there once freed: the next stage
  // reuses the pages the last one touched instead of faulting in new ones,
  // which costs more than the work on them in a short-lived program.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  meshgen::MeshSwitches switches;
  std::string input;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    std::string error;
    if (!argument.empty() && argument.front() == '-') {
      if (!meshgen::parseSwitches(argument, switches, error)) return fail(2, error + "\n" + kUsage);
    } else if (input.empty()) {
      input = argument;
    } else {
      return fail(2, std::string("one input file only\n") + kUsage);
    }
  }
  if (input.empty()) return fail(2, kUsage);
  if (!switches.poly) return fail(2, std::string("only .poly input is read: give -p\n") + kUsage);
  if (!input.ends_with(".poly")) input += ".poly";

  std::ifstream in(input, std::ios::binary);
  if (!in) return fail(1, "cannot open " + input);
  meshgen::PolyReadResult read = meshgen::readPoly(in);
  if (!read) {
    return fail(1, input + (read.line > 0 ? ":" + std::to_string(read.line) : std::string()) + ": " + read.error);
  }
  try {
    const meshgen::MeshOutput mesh = meshgen::triangulate(std::move(*read.input), switches);
    const std::string base = meshgen::outputBase(input);
    if (!writeFile(base + ".node", meshgen::writeNodeFile, mesh)) return fail(1, "cannot write " + base + ".node");
    if (!writeFile(base + ".ele", meshgen::writeEleFile, mesh)) {
      std::remove((base + ".node").c_str());
      return fail(1, "cannot write " + base + ".ele");
    }
  } catch (const std::exception& e) {
    return fail(1, input + ": " + e.what());
  }
  return 0;
}
