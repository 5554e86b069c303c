// The gauge's "#Version 1.2" text: write and read.
#include "geometry/text/TextTools.h"
#include "platform/files/SafeSave.h"
#include "sail/gauges/UnitGaugeParameters.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// The text after the "{" at or after `depuis` up to the next "}" (or the end
// of the line); `depuis` moves past that "}". Empty when no "{" is left.
std::string_view entreAccolades(std::string_view ligne, std::size_t& depuis) {
  // For "3{A}{B}" with `depuis` at 1, the first call returns "A" and leaves `depuis` at 4, on the
  // second brace, so the next call returns "B". The result is a view into `ligne` and lives no
  // longer than its text.
  const std::size_t ouvre = ligne.find('{', depuis);
  if (ouvre == std::string_view::npos) {
    depuis = ligne.size();
    return {};
  }
  const std::size_t ferme = ligne.find('}', ouvre + 1);
  // A brace that is never closed takes the rest of the line, and `depuis` then stands at the end,
  // so a further call gives an empty text.
  const std::size_t fin = ferme == std::string_view::npos ? ligne.size() : ferme;
  depuis = ferme == std::string_view::npos ? ligne.size() : ferme + 1;
  return ligne.substr(ouvre + 1, fin - ouvre - 1);
}

}  // namespace

// The order of the sections is the format: the loader goes by position and skips the "#" headings
// unchecked, so a line added or moved here must be matched there.
std::vector<std::string> t_gaugeParameters::saveGaugeToStringList() const {
  std::vector<std::string> l{"#Version 1.2", "#Number of actions", std::to_string(f_actions.Count())};
  for (int k = 0; k < f_actions.Count(); ++k) {
    l.push_back("#Action " + std::to_string(k + 1));
    l.push_back(f_actions.formatAction(k));
  }
  l.push_back("#Gauge curves");
  l.push_back(joindreNomsGauge(f_nomsPolygoneUsedForGauge));
  l.push_back("#Displayed Points");
  l.push_back(joindreNomsGauge(f_nomsPointsUsedForGauge));
  // The adjustments come last because the loader hands every line left after the point names to
  // their own reader.
  f_defaultMRulesAjustementList.SaveToStringList(l);
  return l;
}

void t_gaugeParameters::saveGaugeToStream(std::ostream& p_stream) const {
  const std::string octets = encoderTexte(texteLignesCRLF(saveGaugeToStringList()));
  p_stream.write(octets.data(), static_cast<std::streamsize>(octets.size()));
  // Also raised when the stream had already failed before the call, since write then does nothing.
  if (!p_stream) throw std::runtime_error("The gauge could not be written to its stream");
}

void t_gaugeParameters::saveGaugeToFile(const std::filesystem::path& p_fileName) const {
  saveFileSafely(p_fileName, encoderTexte(texteLignesCRLF(saveGaugeToStringList())));
}

// Everything is read into locals and installed only at the end, so a refused text leaves the gauge
// as it was.
t_resultatLecture t_gaugeParameters::LoadGaugeFromStringList(const std::vector<std::string>& p_stringList) {
  t_resultatLecture r;
  if (p_stringList.empty()) {
    f_actions.vider();
    f_nomsPolygoneUsedForGauge.clear();
    return r;
  }
  std::size_t pos = 0;
  // Reading past the end gives an empty line while `pos` still advances, so a short text reads as
  // empty names and `pos` may end beyond the size.
  auto ligne = [&]() -> std::string_view {
    const std::size_t i = pos++;
    return i < p_stringList.size() ? std::string_view(p_stringList[i]) : std::string_view();
  };
  ligne();  // "#Version 1.2"
  ligne();  // "#Number of actions"
  const std::string_view texteNombre = ligne();
  const auto nombre = lireEntier32(texteNombre);
  if (!nombre) {
    // `pos` has already moved past the line just read, so it is that line's number counted from 1:
    // 3 for the count, 5 for the first action.
    r.refuser(static_cast<std::int64_t>(pos), "'" + std::string(texteNombre) + "' is not a valid number of actions");
    return r;
  }
  t_liste_actions actions;
  for (std::int32_t k = 0; k < *nombre; ++k) {
    ligne();  // "#Action k"
    const std::string_view l = ligne();
    const std::size_t accolade = l.find('{');
    // A line without "{" gets an empty type, which fails the one-character test below.
    const std::string_view type = accolade == std::string_view::npos ? std::string_view() : l.substr(0, accolade);
    // Any other kind ends the actions; the file goes on with its names.
    if (type.size() != 1 || type[0] < '0' || type[0] > '8') break;
    // Starting on the first brace makes the first group the inputs and the second the outputs; the
    // two calls must stay in this order.
    std::size_t depuis = accolade;
    const std::string_view entrees = entreAccolades(l, depuis);
    const std::string_view sorties = entreAccolades(l, depuis);
    try {
      actions.AddAction(static_cast<t_typeActionGauge>(type[0] - '0'), decouperNomsGauge(entrees),
                        decouperNomsGauge(sorties));
    } catch (const ErreurGauge& e) {
      r.refuser(static_cast<std::int64_t>(pos), e.what());
      return r;
    }
  }
  ligne();  // "#Gauge curves"
  std::vector<std::string> courbes = decouperNomsGauge(ligne());
  ligne();  // "#Displayed Points"
  std::vector<std::string> points = decouperNomsGauge(ligne());
  // The reader works on a copy, so a refusal part way leaves the gauge's adjustments intact; a
  // text that stops after the point names keeps the current ones.
  t_MRulesAjustementList ajustements = f_defaultMRulesAjustementList;
  if (pos < p_stringList.size()) {
    r = ajustements.LoadFromStringList(p_stringList, pos);
    if (!r) return r;
  }
  f_actions = std::move(actions);
  f_nomsPolygoneUsedForGauge = std::move(courbes);
  f_nomsPointsUsedForGauge.insert(f_nomsPointsUsedForGauge.end(), points.begin(), points.end());
  f_defaultMRulesAjustementList = ajustements;
  return r;
}

t_resultatLecture t_gaugeParameters::LoadGaugeFromStream(std::istream& p_stream) {
  const std::string octets{std::istreambuf_iterator<char>(p_stream), std::istreambuf_iterator<char>()};
  return LoadGaugeFromStringList(decouperLignes(decoderTexte(octets)));
}

t_resultatLecture t_gaugeParameters::LoadGaugeFromFile(const std::filesystem::path& p_fileName) {
  std::error_code ec;
  // A file that does not exist is no error: the gauge stays unchanged and the result carries no
  // refusal.
  if (!std::filesystem::exists(p_fileName, ec)) return {};
  std::ifstream f(p_fileName, std::ios::binary);
  if (!f) {
    t_resultatLecture r;
    r.refuser(0, "The gauge file " + p_fileName.string() + " cannot be read");
    return r;
  }
  return LoadGaugeFromStream(f);
}
