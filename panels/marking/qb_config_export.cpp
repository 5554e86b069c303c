#include "panels/marking/qb_config_export.h"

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
