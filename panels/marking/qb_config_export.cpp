#include "panels/marking/qb_config_export.h"

#include "geometry/text/TextTools.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <iterator>

namespace {

t_config_export configGen(const char* p_nom) {
  t_config_export c;
  c.nom = p_nom;
  c.outilDecoupe = 11;
  c.outilTrace = 8;
  c.outilFibre1 = 8;
  c.outilNumerotation = 8;
  c.outilMarker = 8;
  c.IntegrerCoordZNulle = false;
  return c;
}

t_config_export configDefaut() {
  t_config_export c;
  c.nom = "défaut";
  return c;
}

}  // namespace

t_vect2 facteurEchelleExport(const t_config_export& p_config) {
  switch (p_config.indiceFacteurExport) {
    case 1:
      return {1000.0f, 1000.0f};
    case 2:
      return {0.001f, 0.001f};
    case 3:
      return {0.0254f, 0.0254f};
    case 4: {
      constexpr float kPoucesParMetre = static_cast<float>(1 / 0.0254);
      return {kPoucesParMetre, kPoucesParMetre};
    }
    case 5:
      return {p_config.coeffExpX, p_config.coeffExpY};
    default:
      return {1.0f, 1.0f};
  }
}

const t_config_export configExportDefaut = configDefaut();
const t_config_export configExportISOgen = configGen("ISO gen");
const t_config_export configExportDXFAAMAgen = configGen("DXF AAMA gen");

int outilFibre(const t_config_export& p_config, int p_rang) {
  const long long pris[] = {p_config.outilContour, p_config.outilDecoupe, p_config.outilTrace,
                            p_config.outilTrace2,  p_config.outilMarker,  p_config.outilNumerotation};
  const auto libre = [&](long long n) { return std::find(std::begin(pris), std::end(pris), n) == std::end(pris); };
  // Settings read from a file may hold any number: counted wide, kept in range.
  long long n = p_config.outilFibre1;
  for (int k = 0;; ++n) {
    if (libre(n) && k++ == p_rang) return static_cast<int>(std::min<long long>(n, INT_MAX));
  }
}

std::string coordonneeDecoupe(double p_valeur, int p_decimales, const std::string& p_panneau) {
  if (!std::isfinite(p_valeur) || std::fabs(p_valeur) >= kLimiteCoordonneeDecoupe) {
    throw std::invalid_argument("Panel " + p_panneau +
                                ": a coordinate is not a number a cutter reads (a billion file units or more); "
                                "nothing was written");
  }
  return formaterReelFixe(p_valeur, p_decimales);
}

std::string nomPanneauMessage(const std::string& p_identificateur, int p_indice) {
  const std::string_view id = trimmer(p_identificateur);
  if (id.empty()) return "number " + entierVersChaine(p_indice + 1);
  return "\"" + std::string(id) + "\"";
}
