#pragma once
// The export settings of the cutting-file and plotter writers of flat
// panels: the unit of the written coordinates, a tool (pen, knife or layer)
// number for each kind of line, how point marks are written, whether a zero
// Z goes with every point, offsets per kind of line and a few table options.
// A plain record, passed by value or by const reference.

#include "geometry/vectors/Kv_decla.h"

#include <cstdint>
#include <string>

struct t_config_export {
  std::string nom;
  // Unit conversion of the written coordinates, 0 to 5 (facteurEchelleExport).
  std::int32_t indiceFacteurExport = 0;
  // The x and y factors of unit choice 5.
  float coeffExpX = 1.0f;
  float coeffExpY = 1.0f;
  // Tool or layer numbers.
  std::int32_t outilContour = 1;
  std::int32_t outilDecoupe = 1;
  std::int32_t outilTrace = 1;
  std::int32_t outilFibre1 = 1;  // first layer of fibre ("yarn") paths
  std::int32_t outilNumerotation = 1;
  std::int32_t outilMarker = 1;   // layer of "marker" paths
  std::int32_t outilTrace2 = 50;  // traces on the layer "Window"
  bool TraceDecoupeAuxLimites = true;
  float TailleBandeLimiteNonTraceDecoupe = 0.0005f;
  bool PointsDeMarquagesTransformesEnCroix = false;  // point marks written as crosses
  bool IntegrerCoordZNulle = true;                   // a zero Z with every point
  float TailleCroix = -1.0f;                         // full size of a mark cross; <= 0: automatic
  bool EclaterPlacementSuivantLongueurTable = false;
  bool CutPanelsAtTableLimits = false;
  bool ExportOnlyCurrentTable = false;
  bool ChangeFibreIntoTrace = false;  // fibre paths written with the trace tool
  // Offsets added to the coordinates of each kind of line.
  float offsetContourX = 0.0f;
  float offsetContourY = 0.0f;
  float offsetDecoupeX = 0.0f;
  float offsetDecoupeY = 0.0f;
  float offsetTraceX = 0.0f;
  float offsetTraceY = 0.0f;
  float MachineXScale = 1.0f;
  float MachineYScale = 1.0f;
  bool OptimisationDecoupeContour = false;
  bool UseSpecificToolForInternalDrawings = false;  // "Window" traces take outilTrace2
  bool ExportPanelsInBlock = false;

  friend bool operator==(const t_config_export&, const t_config_export&) = default;
};

// The factors (x, y) by which the writers multiply coordinates: 1, 1000,
// 0.001, 0.0254 (inches to metres), 39.37008 (metres to inches) or
// (coeffExpX, coeffExpY) for the choices 0 to 5; (1, 1) for any other
// choice.
t_vect2 facteurEchelleExport(const t_config_export& p_config);

// A coordinate in file units as the cutting files write it: p_decimales
// fixed decimals, halves away from zero. A value that is not finite or
// whose magnitude reaches kLimiteCoordonneeDecoupe is refused with
// std::invalid_argument naming the panel (p_panneau): the writers build
// their text before saving, so nothing is written.
inline constexpr double kLimiteCoordonneeDecoupe = 1e9;
std::string coordonneeDecoupe(double p_valeur, int p_decimales, const std::string& p_panneau);
// How a message names a panel: its trimmed identifier in quotes, or its
// place in the list (from 1) when it has none.
std::string nomPanneauMessage(const std::string& p_identificateur, int p_indice);

// The layer number of the p_rang-th fibre layer (from 0): the p_rang-th
// number from outilFibre1 on that no knife or pen tool of the settings
// (outline, cut, trace, second trace, marker, numbering) uses, so that a
// cutter never takes a yarn line for a knife line.
int outilFibre(const t_config_export& p_config, int p_rang);

// The built-in configurations. A default record holds the values of
// configExportDefaut but its name; "ISO gen" and "DXF AAMA gen" differ from
// it by their names, the cut tool 11, the other internal tools 8 and no Z.
extern const t_config_export configExportDefaut;
extern const t_config_export configExportISOgen;
extern const t_config_export configExportDXFAAMAgen;
