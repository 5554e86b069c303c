// Opening a 24-megapixel photograph in the picking window: the time of the
// whole load through the window's controller beside the bare decode and
// turn of the same file (our libjpeg-turbo loader, then the turn upright),
// and the resident memory the load takes.
//
// Run alone for the process's own peak: sail_bench --benchmark_filter=PictureLoad
// With --benchmark_repetitions the aggregate rows give the medians.

#include "picking/editor/GraphicEditor32.h"
#include "picking/window/UnitVEDirudevController.h"
#include "platform/system/Dialogs.h"
#include "platform/drawing/PictureFile.h"
#include "platform/tests/PictureTestSupport.h"
#include "settings/UnitZovuzareDediroru.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 6000;  // 24 megapixels, as a current camera's
constexpr int kHeight = 4000;
constexpr double kMiB = 1024.0 * 1024.0;

// A folder of its own for the photographs and the controller's settings.
struct Workspace {
  fs::path folder;

  Workspace() {
    char name[] = "/tmp/sail-bench-XXXXXX";
    folder = ::mkdtemp(name) != nullptr ? fs::path(name) : fs::temp_directory_path() / "sail-bench";
    fs::create_directories(folder / "config");
    fs::create_directories(folder / "home" / "Documents");
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    ::setenv("HOME", (folder / "home").c_str(), 1);
    if (QCoreApplication::instance() == nullptr) {
      if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
      static int argc = 1;
      static char program[] = "sail_bench";
      static char* argv[] = {program, nullptr};
      new QGuiApplication(argc, argv);  // lives as long as the benchmark program
    }
  }
  ~Workspace() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  // The photograph stored with the orientation tag: a sky gradient with
  // grain and a dark draft stripe, written once per tag.
  fs::path photo(int p_orientation) {
    const fs::path file = folder / ("photo" + std::to_string(p_orientation) + ".jpg");
    if (fs::exists(file)) return file;
    picturetest::Bytes bytes;
    {
      TBitmap32 picture(kWidth, kHeight);
      std::mt19937 gen(7);
      std::uniform_int_distribution<int> grain(0, 12);
      for (int y = 0; y < kHeight; ++y) {
        TColor32* row = picture.row(y);
        const bool stripe = y >= 1800 && y < 1840;
        for (int x = 0; x < kWidth; ++x) {
          const int v = stripe ? 30 + grain(gen) : 150 + (y * 80) / kHeight + grain(gen);
          row[x] = Color32(v, v + 10, 255 - v / 3);
        }
      }
      picturetest::JpegOptions options;
      options.subsampledChroma = true;
      options.app1 = picturetest::exifOrientation(static_cast<unsigned>(p_orientation));
      bytes = picturetest::encodeJpeg(picture, options);
    }
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file;
  }
};

Workspace& workspace() {
  static Workspace w;
  return w;
}

// The picking window without its widgets, as the program sets it up.
struct Window {
  ScriptedDialogs answers;  // a question here would be a fault: it throws
  ScopedDialogs installed{answers};
  TGraphicEditor32 editor;
  t_ZovuzareDediroru app;
  TVEDirudevController controller{editor, app};

  Window() { editor.EditorResize(1000, 700); }
};

double msSince(std::chrono::steady_clock::time_point p_start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - p_start).count();
}

// Resident memory now, and the peak since the last reset, in bytes.
double statusBytes(const char* p_field) {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == p_field) {
      double kib = 0;
      status >> kib;
      return kib * 1024.0;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0.0;
}

// Brings the peak back to the present resident memory (Linux 4.0 and later).
bool resetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

// Both in turn on the same file: the bare decode and turn, then the load
// through the controller. The counters give each one's time and the ratio.
void BM_PictureLoad_Time(benchmark::State& state) {
  const int orientation = static_cast<int>(state.range(0));
  const fs::path file = workspace().photo(orientation);
  Window window;
  window.controller.LoadImage(file, true);  // first touch stays out of the timings
  double bare = 0.0, controller = 0.0;
  for (auto _ : state) {
    auto t = std::chrono::steady_clock::now();
    {
      t_pictureResult picture = loadPicture(file);
      const TBitmap32 upright = TurnByOrientation(picture.bitmap, picture.orientation);
      benchmark::DoNotOptimize(upright.pixels().data());
    }
    const double b = msSince(t);
    t = std::chrono::steady_clock::now();
    window.controller.LoadImage(file, true);
    const double c = msSince(t);
    bare += b;
    controller += c;
    state.SetIterationTime((b + c) / 1000.0);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["bare_ms"] = bare / n;
  state.counters["controller_ms"] = controller / n;
  state.counters["ratio"] = bare > 0.0 ? controller / bare : 0.0;
  state.SetLabel(window.controller.ShownBitmap().width() == (orientation >= 5 ? kHeight : kWidth) ? "upright"
                                                                                                    : "NOT UPRIGHT");
}

// One load into a fresh window: the peak resident memory of the process
// while loading, what the load adds at its peak and once done, and that
// in photograph buffers (6000 x 4000 x 4 bytes).
void BM_PictureLoad_Memory(benchmark::State& state) {
  const int orientation = static_cast<int>(state.range(0));
  const fs::path file = workspace().photo(orientation);
  double peak = 0.0, before = 0.0, after = 0.0;
  bool measured = true;
  for (auto _ : state) {
    Window window;
    before = statusBytes("VmRSS:");
    measured = resetPeak();
    window.controller.LoadImage(file, true);
    peak = statusBytes("VmHWM:");
    after = statusBytes("VmRSS:");
  }
  const double buffer = 4.0 * kWidth * kHeight;
  state.counters["peak_MB"] = peak / kMiB;
  state.counters["load_peak_MB"] = (peak - before) / kMiB;
  state.counters["load_steady_MB"] = (after - before) / kMiB;
  state.counters["steady_buffers"] = (after - before) / buffer;
  if (!measured) state.SetLabel("the peak could not be reset: peak_MB is the process's whole life");
}

}  // namespace

BENCHMARK(BM_PictureLoad_Memory)->Arg(1)->Arg(6)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureLoad_Time)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond)->UseManualTime();
