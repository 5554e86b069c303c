// The gauge's "#Version 1.2" text: write and read.
#include "geometry/text/TextTools.h"
#include "platform/files/SafeSave.h"
#include "sail/gauge/LignesGauge.h"
#include "sail/gauge/UnitGaugeParameters.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// The text after the "{" at or after `depuis` up to the next "}" (or the end
// of the line); `depuis` moves past that "}". Empty when no "{" is left.
std::string_view entreAccolades(std::string_view ligne, std::size_t& depuis) {
  const std::size_t ouvre = ligne.find('{', depuis);
  if (ouvre == std::string_view::npos) {
    depuis = ligne.size();
    return {};
  }
  const std::size_t ferme = ligne.find('}', ouvre + 1);
  const std::size_t fin = ferme == std::string_view::npos ? ligne.size() : ferme;
  depuis = ferme == std::string_view::npos ? ligne.size() : ferme + 1;
  return ligne.substr(ouvre + 1, fin - ouvre - 1);
}

// The actions from their count on. Any kind but the nine ends them; the
// text goes on with its names.
void lireActions(lignes_gauge::t_lignes& l, t_liste_actions& p_actions) {
  const std::int32_t nombre = l.entier32(l.exiger("the action count"), "number of actions");
  l.exigerPlace(nombre, 2, "actions", l.numero());
  for (std::int32_t k = 0; k < nombre; ++k) {
    l.exiger("action " + std::to_string(k + 1));  // "#Action k"
    const std::string_view ligne = l.exiger("action " + std::to_string(k + 1));
    const std::size_t accolade = ligne.find('{');
    const std::string_view type = accolade == std::string_view::npos ? std::string_view() : ligne.substr(0, accolade);
    if (type.size() != 1 || type[0] < '0' || type[0] > '8') return;
    std::size_t depuis = accolade;
    const std::string_view entrees = entreAccolades(ligne, depuis);
    const std::string_view sorties = entreAccolades(ligne, depuis);
    try {
      p_actions.AddAction(static_cast<t_typeActionGauge>(type[0] - '0'), decouperNomsGauge(entrees),
                          decouperNomsGauge(sorties));
    } catch (const ErreurGauge& e) {
      throw lignes_gauge::Refus(l.numero(), e.what());
    }
  }
}

}  // namespace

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
  f_defaultMRulesAjustementList.SaveToStringList(l);
  return l;
}

void t_gaugeParameters::saveGaugeToStream(std::ostream& p_stream) const {
  const std::string octets = encoderTexte(texteLignesCRLF(saveGaugeToStringList()));
  p_stream.write(octets.data(), static_cast<std::streamsize>(octets.size()));
  if (!p_stream) throw std::runtime_error("The gauge could not be written to its stream");
}

void t_gaugeParameters::saveGaugeToFile(const std::filesystem::path& p_fileName) const {
  saveFileSafely(p_fileName, encoderTexte(texteLignesCRLF(saveGaugeToStringList())));
}

t_resultatLecture t_gaugeParameters::LoadGaugeFromStringList(const std::vector<std::string>& p_stringList) {
  t_resultatLecture r;
  if (p_stringList.empty()) {
    f_actions.vider();
    f_nomsPolygoneUsedForGauge.clear();
    return r;
  }
  std::size_t pos = 0;
  lignes_gauge::t_lignes l(p_stringList, pos);
  t_liste_actions actions;
  std::vector<std::string> courbes;
  std::vector<std::string> points;
  try {
    l.exiger("the action count");  // "#Version 1.2"
    l.exiger("the action count");  // "#Number of actions"
    lireActions(l, actions);
    l.exiger("the gauge curves");  // "#Gauge curves"
    courbes = decouperNomsGauge(l.exiger("the gauge curves"));
    l.exiger("the displayed points");  // "#Displayed Points"
    points = decouperNomsGauge(l.exiger("the displayed points"));
  } catch (const lignes_gauge::Refus& e) {
    r.refuser(e.ligne, e.what());
    return r;
  }
  // Every "#Version 1.2" text ends with its adjustment part, empty or not:
  // a text that stops before it was cut, perhaps inside its displayed points.
  t_MRulesAjustementList ajustements = f_defaultMRulesAjustementList;
  r = ajustements.LoadFromStringList(p_stringList, pos);
  if (!r) return r;
  f_actions = std::move(actions);
  f_nomsPolygoneUsedForGauge = std::move(courbes);
  f_nomsPointsUsedForGauge.insert(f_nomsPointsUsedForGauge.end(), points.begin(), points.end());
  f_defaultMRulesAjustementList = ajustements;
  return r;
}

t_resultatLecture t_gaugeParameters::LoadGaugeFromStream(std::istream& p_stream) {
  const std::string octets{std::istreambuf_iterator<char>(p_stream), std::istreambuf_iterator<char>()};
  // Our writer never writes an empty gauge text: no byte at all is a file cut
  // at its start, not the empty list that clears a gauge.
  if (octets.empty()) {
    t_resultatLecture r;
    r.refuser(0, "The gauge text is empty");
    return r;
  }
  return LoadGaugeFromStringList(decouperLignes(decoderTexte(octets)));
}

t_resultatLecture t_gaugeParameters::LoadGaugeFromFile(const std::filesystem::path& p_fileName) {
  std::error_code ec;
  if (!std::filesystem::exists(p_fileName, ec)) return {};
  std::ifstream f(p_fileName, std::ios::binary);
  if (!f) {
    t_resultatLecture r;
    r.refuser(0, "The gauge file " + p_fileName.string() + " cannot be read");
    return r;
  }
  return LoadGaugeFromStream(f);
}
