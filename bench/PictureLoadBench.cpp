// Opening a 24-megapixel photograph in the picking window, stored upright
// and stored on its side (orientation tag 6): the time of the whole load
// through the window's controller, and the resident memory it adds at its
// peak, beside the anchor: a plain libjpeg-turbo decode of the same file
// into a buffer, then the turn into a second one. Before timing, the shown
// picture is checked equal to the anchor's, pixel for pixel.

#include "bench/Comparaison.h"
#include "picking/editor/GraphicEditor32.h"
#include "picking/window/UnitVEDirudevController.h"
#include "platform/system/Dialogs.h"
#include "platform/drawing/PictureFile.h"
#include "platform/tests/PictureTestSupport.h"
#include "settings/config/UnitZovuzareDediroru.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace fs = std::filesystem;

namespace PictureLoadBench {

// 24 megapixels, as a current camera's; the tests' short pass loads 1.5.
const int kWidth = banc::fumee() ? 1500 : 6000;
const int kHeight = banc::fumee() ? 1000 : 4000;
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

// The anchor: the file decoded by libjpeg-turbo alone into one buffer
// (blue, green, red, alpha bytes, as ours), then turned into another.
struct ImageAncre {
  int largeur = 0;
  int hauteur = 0;
  std::vector<TColor32> pixels;
};

ImageAncre decoderEtTourner(const fs::path& p_fichier, int p_orientation) {
  std::ifstream in(p_fichier, std::ios::binary);
  const std::vector<unsigned char> octets((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr erreur{};
  cinfo.err = jpeg_std_error(&erreur);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, octets.data(), static_cast<unsigned long>(octets.size()));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&cinfo);
  const int w = static_cast<int>(cinfo.output_width), h = static_cast<int>(cinfo.output_height);
  std::vector<TColor32> stocke(static_cast<std::size_t>(w) * h);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW ligne = reinterpret_cast<JSAMPROW>(&stocke[static_cast<std::size_t>(cinfo.output_scanline) * w]);
    jpeg_read_scanlines(&cinfo, &ligne, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  if (p_orientation != 6) return {w, h, std::move(stocke)};
  // A quarter turn clockwise: the shown (x, y) is the stored (y, h - 1 - x).
  ImageAncre tournee{h, w, std::vector<TColor32>(stocke.size())};
  for (int y = 0; y < w; ++y) {
    for (int x = 0; x < h; ++x) {
      tournee.pixels[static_cast<std::size_t>(y) * h + x] = stocke[static_cast<std::size_t>(h - 1 - x) * w + y];
    }
  }
  return tournee;
}

bool memeImage(const TBitmap32& nous, const ImageAncre& ancre) {
  if (nous.width() != ancre.largeur || nous.height() != ancre.hauteur) return false;
  const auto p = nous.pixels();
  return std::equal(p.begin(), p.end(), ancre.pixels.begin(), ancre.pixels.end());
}

// Each load takes 100 to 200 MB on either side. With glibc's default
// settings blocks that large are mapped afresh and given back on every
// load, so both sides mostly timed their page faults, whose cost moves
// with the machine's load and with what the process did before (0.93 to
// 1.18 for the same code). Here the heap is kept, and both sides load
// twice before timing, so that each timed load reuses pages already
// touched: the figures compare the decoding and turning alone.
void BM_PictureLoad(benchmark::State& state) {
  const int orientation = static_cast<int>(state.range(0));
  const fs::path file = workspace().photo(orientation);
  banc::garderLeTas();
  Window window;
  for (int k = 0; k < 2; ++k) {
    window.controller.LoadImage(file, true);
    if (!memeImage(window.controller.ShownBitmap(), decoderEtTourner(file, orientation))) {
      state.SkipWithError("the shown picture differs from the anchor's decode and turn");
      return;
    }
  }
  banc::comparer(
      state, "libjpeg-turbo decode, then the turn",
      [&] { window.controller.LoadImage(file, true); },
      [&] { benchmark::DoNotOptimize(decoderEtTourner(file, orientation).pixels.data()); });
}

// What one load adds to the resident memory at its peak: through the
// controller into a fresh window, and the anchor's decode and turn (each
// from the resident memory before it); the pictures checked equal.
void BM_PictureLoadMemory(benchmark::State& state) {
  const int orientation = static_cast<int>(state.range(0));
  const fs::path file = workspace().photo(orientation);
  if (!banc::tasIntact(state)) return;
  double nous = 0, ancre = 0;
  bool mesure = true;
  for (auto _ : state) {
    Window window;
    // What the heap keeps free from before goes back to the system, so
    // that each side's pages are its own.
    malloc_trim(0);
    double avant = statusBytes("VmRSS:");
    mesure = resetPeak() && mesure;
    window.controller.LoadImage(file, true);
    nous += statusBytes("VmHWM:") - avant;
    malloc_trim(0);
    avant = statusBytes("VmRSS:");
    mesure = resetPeak() && mesure;
    const ImageAncre image = decoderEtTourner(file, orientation);
    benchmark::DoNotOptimize(image.pixels.data());
    ancre += statusBytes("VmHWM:") - avant;
    if (!memeImage(window.controller.ShownBitmap(), image)) {
      state.SkipWithError("the shown picture differs from the anchor's decode and turn");
      return;
    }
  }
  // A load takes memory on both sides: a figure of 0 is a heap kept warm
  // or a peak that was not reset, not a measure.
  if (!(nous > 0 && ancre > 0)) {
    state.SkipWithError("a memory figure of 0: the peak did not move");
    return;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_MB"] = nous / n / kMiB;
  state.counters["anchor_MB"] = ancre / n / kMiB;
  state.counters["ratio"] = ancre > 0 ? nous / ancre : 0.0;
  state.SetLabel(mesure ? "anchor: libjpeg-turbo decode, then the turn (peak memory)"
                        : "the peak could not be reset: the figures are the process's whole life");
}


// The memory first: it needs the allocator as glibc sets it, which the
// timed load changes for the rest of the process.
BENCHMARK(BM_PictureLoadMemory)->ArgName("orientation")->Arg(1)->Arg(6)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureLoad)->ArgName("orientation")->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace PictureLoadBench
