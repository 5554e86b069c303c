#pragma once
// The time of each repetition of a benchmark, by name, and their median:
// summaries and ratio counters take the median of the repetitions, not the
// last one.
//
// A benchmark function runs a few times with growing iteration counts
// before the run that counts; later repetitions reuse that count. So of the
// times noted under one name, those of the largest iteration count are the
// repetitions.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace banc {

// Per name: (iterations, nanoseconds per iteration) of every run.
inline std::map<std::string, std::vector<std::pair<benchmark::IterationCount, double>>>& temps() {
  static std::map<std::string, std::vector<std::pair<benchmark::IterationCount, double>>> t;
  return t;
}

// Notes a run of `iterations` that lasted `duree` under `cle`, and returns
// its nanoseconds per iteration.
inline double noter(const std::string& cle, std::chrono::steady_clock::duration duree,
                    benchmark::IterationCount iterations) {
  const double ns = std::chrono::duration<double, std::nano>(duree).count() / static_cast<double>(iterations);
  temps()[cle].emplace_back(iterations, ns);
  return ns;
}

// The median of the repetitions noted under `cle`; 0 when there is none.
inline double mediane(const std::string& cle) {
  const auto it = temps().find(cle);
  if (it == temps().end() || it->second.empty()) return 0.0;
  benchmark::IterationCount plus = 0;
  for (const auto& [n, ns] : it->second) plus = std::max(plus, n);
  std::vector<double> v;
  for (const auto& [n, ns] : it->second) {
    if (n == plus) v.push_back(ns);
  }
  std::sort(v.begin(), v.end());
  const std::size_t m = v.size() / 2;
  return v.size() % 2 == 1 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// Benchmarks whose inputs and results hold tens of megabytes: glibc gives
// such blocks back to the system after each run (its trim and mapping
// thresholds), and this machine pays dearly for the page faults of taking
// them again; so the allocator keeps its heap, and the sizes compare the
// code's own work.
inline void garderLeTas() {
  static const bool fait = [] {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    return true;
  }();
  (void)fait;
}

}  // namespace banc
