/*
 * Turns a picture file into the 32-bit BMP bytes a texture keeps, and sets up the projection that
 * lays a picture on four points. CheminImage joins folder and name, ImageEnBmp32 decodes the file
 * at that path, and t_imageTexture holds the result both as bytes and as a stream, which remplacer
 * renews together. A picture that cannot be read gives empty bytes, so loading it empties the
 * texture.
 */
#include "rig/bodies/PictureTexture.h"

#include "platform/drawing/PictureFile.h"
#include "scene/objects/kv_objetsBase.h"

#include <algorithm>
#include <filesystem>

// The corners go row by row, not around the outline: the third point is (0, 480), below the first.
t_polygone_2d CadreImageParDefaut() { return t_polygone_2d({{0, 0}, {640, 0}, {0, 480}, {640, 480}}); }

t_polygone_2d CadreImageLu(std::vector<t_vect2> p_points) {
  return p_points.size() == 4 ? t_polygone_2d(std::move(p_points)) : CadreImageParDefaut();
}

// "C:\pics\" with "a.bmp" gives "C:/pics/a.bmp". A name that NomSeulDansDossier refuses counts as
// empty, which leaves the folder alone.
std::string CheminImage(const std::string& p_chemin, const std::string& p_nom) {
  std::string dossier = p_chemin;
  std::replace(dossier.begin(), dossier.end(), '\\', '/');
  // The folder comes with its delimiter from some writers, without from others.
  while (dossier.size() > 1 && dossier.back() == '/') dossier.pop_back();
  const std::string nom = NomSeulDansDossier(p_nom) ? p_nom : std::string();
  if (nom.empty()) return dossier;
  if (dossier.empty()) return nom;
  return dossier == "/" ? "/" + nom : dossier + "/" + nom;
}

std::string ImageEnBmp32(const std::string& p_fichier) {
  // The path comes from CheminImage: its last part is the picture's name.
  const std::filesystem::path chemin(p_fichier);
  const std::filesystem::path fichier = FichierDansDossier(chemin.parent_path().string(), chemin.filename().string());
  if (fichier.empty()) return {};
  const t_pictureResult image = loadPicture(fichier);
  if (!image || image.bitmap.empty()) return {};
  const std::vector<std::uint8_t> bmp = encodeBmp(image.bitmap, 32);
  return {bmp.begin(), bmp.end()};
}

t_imageTexture& t_imageTexture::operator=(const t_imageTexture& p_image) {
  if (&p_image != this) remplacer(p_image.f_octets);
  return *this;
}

void t_imageTexture::charger(const std::string& p_fichier) { remplacer(ImageEnBmp32(p_fichier)); }

void t_imageTexture::remplacer(std::string p_octets) {
  f_octets = std::move(p_octets);
  // str() does not reset the state flags: without clear(), a stream already read to its end would
  // refuse to read the new bytes.
  f_flux.clear();
  f_flux.str(f_octets);
}

void RemplirProjectionQuatreCoins(t_projectionTexture& p_proj, const t_cadre& p_cadre,
                                  const t_polygone_2d& p_points, bool p_nouvelleImage) {
  if (p_nouvelleImage) p_proj.idTexture = -1;
  p_proj.texturePos = {};
  p_proj.textureScale = 1;
  p_proj.textureRotation = 0;
  p_proj.textureRef = 3;
  p_proj.projection3DVector = {0, 0, -1};
  p_proj.projection3DCenter = {};
  p_proj.projection3DRefU = {1, 0, 0};
  p_proj.projection3DRefV = {0, 1, 0};
  p_proj.ProjectiveDef_SrcRef = {p_cadre.minX, p_cadre.minY};
  p_proj.ProjectiveDef_SrcSize = {p_cadre.largeur, p_cadre.hauteur};
  // With fewer than four points the earlier target points stay, while all the fields above are
  // already reset.
  if (p_points.Count() >= 4) {
    p_proj.ProjectiveDef_DstPt0 = p_points[0];
    p_proj.ProjectiveDef_DstPt1 = p_points[1];
    p_proj.ProjectiveDef_DstPt2 = p_points[2];
    p_proj.ProjectiveDef_DstPt3 = p_points[3];
  }
}
