#pragma once
// 3D polylines written as an IGES file in the fixed 80-column ASCII form.
//
// Every polyline becomes a rational B-spline curve (entity 126) of degree 1
// whose control points are the polyline's points, so that a receiving CAD
// program sees exactly the polyline. The file holds one start record, the
// global section (21 records: both delimiters defaulted on the first, then
// one parameter each, more when a long model name continues on the next
// ones), two directory records and 3n + 5 parameter records per curve of n
// points, and the terminate record. Records are 80 columns: data in
// columns 1-72 padded with blanks, the section letter in column 73, the
// sequence number right-justified in columns 74-80; each ends with CR LF.
//
// Units are metres (units flag 6, "METER"). The model name goes out in
// Windows-1252, its Hollerith count in bytes.
//
// Refusals: a curve without points, a coordinate that is not finite or does
// not fit its parameter record (data in columns 1-64, the directory pointer
// after), a name holding a control character, or more records than seven
// digits can number throw std::invalid_argument before anything is written
// to the stream. Stream failures are the stream's (its exception mask).

#include "geometry/polylists/kv_polygonesListes.h"

#include <ostream>
#include <string>

// The whole file at the stream's current position: the five sections in
// order. p_courbes and its polylines stay the caller's.
void EcrireFichierIGES(std::ostream& p_stream, const t_liste_polygone_3d& p_courbes, const std::string& p_nom);

// The start record: a fixed identification of the writing module.
void EcrireSectionStartIGES(std::ostream& p_stream);
// The global section: ",," (both delimiters defaulted), then one parameter
// per record; the model name (the file name parameter) continues on as many
// records as it needs.
void EcrireSectionGlobaleIGES(std::ostream& p_stream, const std::string& p_nom);
// Two directory records per curve.
void EcrireSectionDirectoryIGES(std::ostream& p_stream, const t_liste_polygone_3d& p_courbes);
// 3n + 5 parameter records per curve of n points.
void EcrireSectionParametresIGES(std::ostream& p_stream, const t_liste_polygone_3d& p_courbes);
// The terminate record with the record count of each section (the global
// count follows the name, as the global section wrote it).
void EcrireSectionTerminateIGES(std::ostream& p_stream, const t_liste_polygone_3d& p_courbes,
                                const std::string& p_nom);

// n blanks; empty for n <= 0.
std::string espacesIGES(int n);
