#pragma once
// The NTV cutting file: a header, then per panel its placement, outline
// pieces, traces, cuts, point marks and texts as records, every length in
// inches. Windows-1252 with CR LF, saved safely: a failed save throws
// std::runtime_error and leaves an existing file as it was.

#include <string>

class t_ListeImageBaseCanvas;
class t_liste_ImageBase;

// Panels in curve form. Each outline polygon is thinned (points within a
// hundredth of the tolerance of a neighbour, and points nearly in line on
// short chords: turn below p_angleLimite degrees, off the chord by less
// than the polygon's own size / 1000 x p_tolerance, chord within a tenth
// of that size) and cut at its corners
// (turns above 15 degrees on patches, 5 on other panels) into pieces that
// share their corners. Traces and cuts are thinned the same way, each by
// its own size; texts are
// written with their height and angle. The panels are not changed. A panel
// without curves throws t_erreurFormeCourbe, nothing written.
void ecrireFichierNTV(const std::string& p_nomFic, const t_ListeImageBaseCanvas& p_laizes, float p_dimA,
                      float p_dimB, float p_angleLimite, float p_tolerance);

// Panels in typed-point form: runs of points become polylines or arcs of
// the outline, traces and cuts after their Tipe and Mode codes, marks
// become marks; the outline is closed back on its first point. The panels
// are not changed.
void ecrireNTVListeImageBase(const std::string& p_nomFic, const t_liste_ImageBase& p_laizes, float p_dimA,
                             float p_dimB);
