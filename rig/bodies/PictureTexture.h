#pragma once
// The picture of a textured element (the rigid wing, the picture decal): the
// file named by the block's folder and picture name, its pixels kept as a
// 32-bit BMP image for the drawing code, and the four-corner texture record
// that lays it on the element.
//
// The scene reader upper-cases the block's folder and the files it names
// were written on machines that ignore case: a name whose exact spelling
// does not exist is looked up without regard to case.

#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/vectors/Kv_decla.h"
#include "scene/elements/kv_Elements_3D.h"

#include <istream>
#include <sstream>
#include <string>
#include <vector>

// (0, 0), (640, 0), (0, 480), (640, 480): a 640 x 480 picture, its first
// point on the frame's (minX, minY) corner.
t_polygone_2d CadreImageParDefaut();

// The frame points as a description gives them; any count but four cannot
// be mapped and gives the default frame.
t_polygone_2d CadreImageLu(std::vector<t_vect2> p_points);

// The picture's path from the block's folder and the picture name: the two
// joined by "/", the folder alone when the name is empty, the name alone
// when the folder is empty. "\" in the folder reads "/". A name with a
// folder part of its own, "." or ".." names no file of the folder and
// counts as empty.
std::string CheminImage(const std::string& p_chemin, const std::string& p_nom);

// The picture file's pixels as a 32-bit BMP image (bottom-up rows, alpha
// kept). p_fichier is a path from CheminImage, looked up as its last part in
// its folder (FichierDansDossier, ignoring case). Empty when no such file
// exists or it is no JPEG or BMP picture that reads.
std::string ImageEnBmp32(const std::string& p_fichier);

// The picture an element hands to the drawing code: its 32-bit BMP bytes
// and a stream over them. A copy gets a stream of its own over the same
// bytes, read from the start.
class t_imageTexture {
 public:
  t_imageTexture() = default;
  t_imageTexture(const t_imageTexture& p_image) : f_octets(p_image.f_octets), f_flux(p_image.f_octets) {}
  t_imageTexture& operator=(const t_imageTexture& p_image);

  // The picture of p_fichier (ImageEnBmp32); empty when it does not read.
  void charger(const std::string& p_fichier);
  const std::string& octets() const { return f_octets; }
  std::istream* flux() { return &f_flux; }

 private:
  void remplacer(std::string p_octets);

  std::string f_octets;
  std::istringstream f_flux;
};

// Lays the picture on the element by the four-corner map: textureRef 3,
// the plane-projection fields of a picture seen along -z (position 0,
// scale 1, no turn), the source rectangle p_cadre and its corners (minX,
// minY), (MaxX, minY), (minX, MaxY), (MaxX, MaxY) onto the four points of
// p_points (in picture pixels; fewer than four leave the destinations as
// they were). idTexture becomes -1 when p_nouvelleImage, so that the
// drawing code uploads the picture again; the other fields stay.
void RemplirProjectionQuatreCoins(t_projectionTexture& p_proj, const t_cadre& p_cadre,
                                  const t_polygone_2d& p_points, bool p_nouvelleImage);
