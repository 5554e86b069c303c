#pragma once
// Drawing of the picture editor's scene: tiled logo, background photograph,
// grid with axes and border, the elements in list order, then the dimension
// lines. Painting is done by the window toolkit; nothing of it shows here.
//
// Fonts are sized in points at 96 pixels per inch for the bitmap (the
// pixels per inch given for a vector drawing). Drawing text needs a running
// GUI application.

#include "picking/editor/GraphicEditor32.h"

#include <filesystem>
#include <memory>

// Draws the scene of p_editeur into p_cible, which the caller has cleared,
// computing p_cadrage for p_cible's size first (when it is not valid).
void dessinerSceneDansBitmap(TGraphicEditor32& p_editeur, TBitmap32& p_cible, t_cadrage& p_cadrage);

// The vector counterpart: a one-page PDF file of p_largeur x p_hauteur
// pixels at p_pixelsParPouce, holding the grid, the elements and the
// dimension lines but no picture, over the control's colour. The frame is
// computed for that size, independently of the editor's own. Throws
// std::runtime_error when the file cannot be written.
void DessinerDansPdf(TGraphicEditor32& p_editeur, const std::filesystem::path& p_fichier, int p_largeur,
                     int p_hauteur, int p_pixelsParPouce);

// Measures text with the fonts the drawing uses.
std::unique_ptr<t_mesureTexte> creerMesureTexteQt();
