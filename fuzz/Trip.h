#pragma once
// What a round-trip target checks: what a reader read, written by our own
// writer and read again, must read the same. A difference is a finding: it
// is named on stderr and the run stops as on a crash.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

[[noreturn]] inline void tripFail(const std::string& what) {
  std::fprintf(stderr, "round trip changed %s\n", what.c_str());
  std::abort();
}

inline void tripSame(bool same, const std::string& what) {
  if (!same) tripFail(what);
}

// Two reals equal within `tolerance` plus `relative` times the larger, or
// both not finite in the same way.
inline bool tripNear(double a, double b, double tolerance, double relative = 0) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  if (std::isinf(a) || std::isinf(b)) return a == b;
  return std::fabs(a - b) <= tolerance + relative * std::max(std::fabs(a), std::fabs(b));
}

// A folder of this process for the files a writer must write, in memory
// when the machine has /dev/shm (a safe save syncs every file it writes);
// removed when the process ends normally.
inline const std::filesystem::path& tripFolder() {
  struct Folder {
    std::filesystem::path path;
    Folder() {
      std::error_code ec;
      const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                             ? std::filesystem::path("/dev/shm")
                                             : std::filesystem::temp_directory_path();
      // Folders of runs that ended on a finding (no destructor runs then).
      for (const auto& e : std::filesystem::directory_iterator(base, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("sail_trip_", 0) != 0) continue;
        const long pid = std::strtol(name.c_str() + 10, nullptr, 10);
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
          std::filesystem::remove_all(e.path(), ec);
        }
      }
      path = base / ("sail_trip_" + std::to_string(::getpid()));
      std::filesystem::create_directories(path);
    }
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static const Folder folder;
  return folder.path;
}

inline std::string tripReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

