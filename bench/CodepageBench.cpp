// Code-page conversion of 8 MB of cutting-file text (mostly ASCII, with
// accented letters and signs of Windows-1252), both ways, beside the
// anchor: iconv converting the whole text in one call into a buffer large
// enough, made once before timing (a fresh buffer four times the text's
// size would mostly time its own zeroing and page faults). Before timing,
// both give the same bytes.

#include "bench/Comparaison.h"
#include "platform/files/Codepage.h"

#include <benchmark/benchmark.h>

#include <iconv.h>

#include <string>

namespace CodepageBench {

// Lines as the cutting files have them, in UTF-8.
std::string texteUtf8() {
  std::string t;
  for (int k = 0; t.size() < (8u << 20); ++k) {
    t += "LAIZE N\xC2\xB0" + std::to_string(k) + "\r\n   X0\r\n   1.234567E+0001\r\n   Y0\r\n   -2.5E-0001\r\n";
    if (k % 8 == 0) t += "Calque d\xC3\xA9" "coupe \xE2\x80\x93 c\xC3\xB4t\xC3\xA9 \xE2\x82\xAC\r\n";
  }
  return t;
}

// The text converted into p_tampon (large enough); the bytes written.
std::size_t iconvDans(const std::string& p_texte, const char* vers, const char* depuis, std::string& p_tampon) {
  iconv_t cd = iconv_open(vers, depuis);
  char* src = const_cast<char*>(p_texte.data());
  std::size_t reste = p_texte.size();
  char* dst = p_tampon.data();
  std::size_t place = p_tampon.size();
  iconv(cd, &src, &reste, &dst, &place);
  iconv_close(cd);
  return p_tampon.size() - place;
}

std::string iconvEntier(const std::string& p_texte, const char* vers, const char* depuis) {
  std::string out(4 * p_texte.size() + 16, '\0');
  out.resize(iconvDans(p_texte, vers, depuis, out));
  return out;
}

void BM_CodePage(benchmark::State& state) {
  const bool versAnsi = state.range(0) != 0;
  const std::string utf8 = texteUtf8();
  const std::string ansi = iconvEntier(utf8, "WINDOWS-1252", "UTF-8");
  const std::string& entree = versAnsi ? utf8 : ansi;
  const char* vers = versAnsi ? "WINDOWS-1252" : "UTF-8";
  const char* depuis = versAnsi ? "UTF-8" : "WINDOWS-1252";
  const auto nous = [&] { return versAnsi ? utf8ToWindows1252(entree) : windows1252ToUtf8(entree); };
  if (nous() != iconvEntier(entree, vers, depuis)) {
    state.SkipWithError("our conversion differs from iconv's");
    return;
  }
  std::string tampon(4 * entree.size() + 16, '\0');
  banc::comparer(
      state, "iconv, the whole text in one call into a buffer kept", [&] { benchmark::DoNotOptimize(nous().size()); },
      [&] { benchmark::DoNotOptimize(iconvDans(entree, vers, depuis, tampon)); });
  state.counters["MB"] = static_cast<double>(entree.size()) / (1 << 20);
}
BENCHMARK(BM_CodePage)->ArgName("to_1252")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace CodepageBench
