#pragma once
// Our code and its anchor timed side by side in one benchmark: in each
// iteration one runs after the other (their order alternating), each timed
// in process CPU time, so that a load on the machine weighs on both alike.
// Every repetition reports its own figures as counters: ours_ms,
// anchor_ms and ratio (ours over the anchor). Nothing is kept from one
// benchmark or repetition to the next: with --benchmark_repetitions the
// aggregate rows (_median) give the medians, and bench/tableau.py reads
// them.
//
// Register the benchmarks with ->UseManualTime(): the time of an iteration
// is then the sum of both.

#include "geometry/vectors/Kv_decla.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <span>
#include <string>

namespace banc {

// The tests' short pass (bench/tableau.py --smoke sets SAIL_BENCH_SMOKE):
// one iteration of each benchmark's smallest case, its output check
// included. Where that case takes minutes in a sanitized build, the
// benchmark gives the pass a smaller input through the same code and the
// same check; the sizes of a timed run stay as they are.
inline bool fumee() {
  static const bool f = std::getenv("SAIL_BENCH_SMOKE") != nullptr;
  return f;
}

// CPU time of this process, every thread, in seconds; with p_enfants, plus
// that of the child processes it has waited for.
inline double secondesCpu(bool p_enfants = false) {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  double s = static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
  if (p_enfants) {
    rusage r{};
    getrusage(RUSAGE_CHILDREN, &r);
    s += static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
         1e-6 * static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec);
  }
  return s;
}

// Two figures of one repetition, in seconds summed over its iterations.
struct Paire {
  double nous = 0;
  double ancre = 0;
};

// Sets the counters of a repetition from its sums: milliseconds per
// iteration and their ratio. p_ancre names the anchor in the label.
inline void rapporter(benchmark::State& state, const Paire& p, const std::string& p_ancre) {
  const double n = static_cast<double>(state.iterations());
  if (n <= 0) return;
  state.counters["ours_ms"] = 1e3 * p.nous / n;
  state.counters["anchor_ms"] = 1e3 * p.ancre / n;
  state.counters["ratio"] = p.ancre > 0 ? p.nous / p.ancre : 0.0;
  state.SetLabel("anchor: " + p_ancre);
}

// Benchmarks whose inputs and results hold tens of megabytes: glibc gives
// such blocks back to the system after each run (its trim and mapping
// thresholds), and this machine pays dearly for the page faults of taking
// them again; so the allocator keeps its heap, and the sizes compare the
// code's own work. glibc cannot be set back as it was (the settings also
// stop its own moving thresholds), so what follows in the same process
// would run on a warm heap: every benchmark asks tasIntact() first, and
// one that finds the heap kept by another fails; bench/tableau.py runs
// each benchmark function in a process of its own.
namespace detail {
struct EtatTas {
  bool garde = false;    // the settings were changed in this process
  bool demande = false;  // by the benchmark now running
};
inline EtatTas& etatTas() {
  static EtatTas e;
  return e;
}

// Which side runs first in a repetition's first iteration: it changes from
// one repetition to the next, so that a slow benchmark of one iteration per
// repetition does not always run ours first (onto caches the other left).
inline bool nousDabordCetteFois() {
  static bool nous = false;
  nous = !nous;
  return nous;
}
}  // namespace detail

inline void garderLeTas() {
  detail::EtatTas& e = detail::etatTas();
  if (!e.garde) {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
  }
  e.garde = e.demande = true;
}

// False, the benchmark failed with the reason, when an earlier benchmark
// of this process changed the allocator's settings; the request of the
// benchmark now running is used up.
inline bool tasIntact(benchmark::State& state) {
  detail::EtatTas& e = detail::etatTas();
  // The short pass keeps no figure: its benchmarks share one process.
  const bool intact = fumee() || !e.garde || e.demande;
  e.demande = false;
  if (!intact) {
    state.SkipWithError("an earlier benchmark made the allocator keep its heap: run this one in a process of its own");
  }
  return intact;
}

// True when a reader's sum agrees with its anchor's within p_tolerance
// (relative, at least absolute); otherwise the benchmark fails saying so.
inline bool memeSomme(benchmark::State& state, double p_lu, double p_attendu, double p_tolerance) {
  if (std::fabs(p_lu - p_attendu) <= p_tolerance * std::max(1.0, std::fabs(p_attendu))) return true;
  state.SkipWithError("the reader and the anchor disagree");
  return false;
}

// Runs p_nous and p_ancre once each per iteration. p_preparer, when given,
// runs untimed before each of them (a fresh input for a call that changes
// it); p_enfants counts the CPU time of waited-for children too.
template <class Nous, class Ancre, class Preparer>
void comparer(benchmark::State& state, const std::string& p_ancre, Nous&& p_nous, Ancre&& p_ancreFn,
              Preparer&& p_preparer, bool p_enfants = false) {
  if (!tasIntact(state)) return;
  Paire somme;
  bool nousDabord = detail::nousDabordCetteFois();
  for (auto _ : state) {
    double duree[2] = {0, 0};  // ours, anchor
    for (int k = 0; k < 2; ++k) {
      const bool nous = (k == 0) == nousDabord;
      p_preparer(nous);
      const double debut = secondesCpu(p_enfants);
      if (nous) p_nous();
      else p_ancreFn();
      duree[nous ? 0 : 1] = secondesCpu(p_enfants) - debut;
    }
    nousDabord = !nousDabord;
    somme.nous += duree[0];
    somme.ancre += duree[1];
    state.SetIterationTime(duree[0] + duree[1]);
  }
  rapporter(state, somme, p_ancre);
}

template <class Nous, class Ancre>
void comparer(benchmark::State& state, const std::string& p_ancre, Nous&& p_nous, Ancre&& p_ancreFn) {
  comparer(state, p_ancre, p_nous, p_ancreFn, [](bool) {});
}

// A size for the growth exponent of the table.
inline void taille(benchmark::State& state, double n) { state.counters["n"] = n; }

// Point for point, bit for bit, so that a point that is not a number
// compares too.
inline bool memesPoints(std::span<const t_vect2> a, std::span<const t_vect2> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const t_vect2& p, const t_vect2& q) {
    return std::bit_cast<std::uint64_t>(p) == std::bit_cast<std::uint64_t>(q);
  });
}

}  // namespace banc
