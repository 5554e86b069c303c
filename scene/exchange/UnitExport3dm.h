#pragma once
// 3DM export of 3D polylines through the maker's export library,
// "vodarArudeToolsDLL.so", loaded from the program's folder for each export
// and released after it. The library is not part of this system: without
// it the export says so and answers false.
//
// The coordinates reach the library in a named shared-memory block
// (platform/system/SharedMemory.h) of 8 x (3T + 2m + 50) bytes, m polylines of T
// points in all, holding 3T + 2m doubles: the point count of each polyline,
// one integer per polyline, then x, y, z of every point, polyline by
// polyline. The names go as two texts of lines, each line ended by CR LF,
// in the Windows-1252 code page. The library's operations, C functions:
//   int iVersion(int)  answers 1 when the library fits;
//   int ExportListePolygonesTo3dmFile(const char* block, const char* file,
//       int 3, int m, int T, const char* secondNames, const char* firstNames)
//       answers 0 on success.
// Failures are shown through the installed dialogs (platform/system/Dialogs.h).

#include <string>
#include <vector>

#include "geometry/vectors/Kv_decla.h"
#include "geometry/polylines3d/kv_polygones3d.h"
#include "geometry/polylists/kv_polygonesListes.h"

inline constexpr const char* kBibliotheque3dm = "vodarArudeToolsDLL.so";

// Writes the polylines to the 3DM file p_nomFichier; true when the library
// reported success. p_entiers gives the per-polyline integers: exactly one
// per polyline is sent, 0 for a polyline past its end.
bool exporterListePolygones3dm(const std::string& p_nomFichier, const t_liste_polygone_3d& p_polygones,
                               const std::vector<std::string>& p_premiersNoms,
                               const std::vector<std::string>& p_secondsNoms, const t_liste_entiers& p_entiers);

// One polyline, named after the file without its folder and extension, with
// the integer 0.
bool exporterPolygone3dm(const std::string& p_nomFichier, const t_polygone_3d& p_polygone);

// As exporterListePolygones3dm, through a block of the given name instead
// of one named "SM_ZEZE_ZODAZ_" and a random number; false without calling
// the library when the block cannot be created (the name is in use).
bool exporterListePolygones3dmParBloc(const std::string& p_nomBloc, const std::string& p_nomFichier,
                                      const t_liste_polygone_3d& p_polygones,
                                      const std::vector<std::string>& p_premiersNoms,
                                      const std::vector<std::string>& p_secondsNoms,
                                      const t_liste_entiers& p_entiers);
