#pragma once
// A picture decal (scene kind PICTUREMAPPING): flat shapes in the element's
// local XY plane, meshed into triangles by the external mesh generator, on
// which a picture is laid as a texture. The bounding rectangle of the shapes
// goes onto four points of the picture (in its pixels), so a picture taken
// at an angle can be shown straight.
//
// Shapes nest to any depth: an outer shape, the holes inside it, islands
// inside the holes (meshed again as outer shapes), and so on. Each outer
// shape is meshed on its own: its nodes are shared by its own triangles
// only. The mesh has facets, no polylines.

#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/polylists/kv_polygonesListes.h"
#include "rig/bodies/PictureTexture.h"
#include "scene/elements/kv_compiDecla.h"
#include "scene/objects/Unit_ElementRig.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// PICTUREMAPPING: LONGUEUR or TAILLEANCRAGESINDUITS (a size, kept),
// SECTIONSCUSTOM=(n, x1, y1, ..., xn, yn)... one group per shape, continued
// on the next line after a "/", DESCRIPTION=(n, x1, y1, ..., picture name),
// CHEMIN (the picture's folder, as the reader stores it).
class t_pPictureMapping : public t_pElt {
 public:
  // Grey (180, 180, 180), the default frame.
  t_pPictureMapping();
  t_pPictureMapping(const t_pPictureMapping& p_pElt);
  void copie(const t_pElt& p_pElt) override;
  std::unique_ptr<t_pElt> get_copy() const override;
  // The frame (four points, else the default frame) and the picture's name,
  // joined to chemin (rig/bodies/PictureTexture.h); the picture is read
  // again at the next mesh build.
  void DES_InitFromLigneDescription(std::string& p_ligne) override;
  bool LireParamValueFromLigneFichierDES(t_parametre p_param, std::string& p_ligne, bool& p_suiteSaisie) override;
  // The nodes and facets the generator makes of the shapes, about (it
  // meshes them its own way).
  std::int64_t borneMaillage() const;

  float diago = 0.01f;
  t_liste_polygone_2d ListPolyShape;  // outer shapes, holes and islands, in local x, y
  t_polygone_2d CadreMappedOnPicture;  // picture pixels of the corners (minX, minY), (MaxX, minY), (minX, MaxY), (MaxX, MaxY)
  std::string PictureFilename;
  std::string chemin;
  bool PictureChanged = true;

 private:
  void copierChamps(const t_pPictureMapping& p_source);
};

class t_PictureMapping : public t_ElementRig {
 public:
  // Name of the generator's working folder in the user's documents folder.
  static constexpr const char* kDossierTravail = "Tavoreth";

  // Takes the record (not null: std::invalid_argument) and applies it.
  explicit t_PictureMapping(std::unique_ptr<t_pPictureMapping> p_pPictureMapping);
  // A copy has a picture stream of its own with the same bytes.
  t_PictureMapping(const t_PictureMapping& p_elt);

  t_pPictureMapping& record() { return *f_pPictureMapping; }
  const t_pPictureMapping& record() const { return *f_pPictureMapping; }
  // The picture as a 32-bit BMP image; empty until loaded or when missing.
  const std::string& TextureBytes() const { return f_texture.octets(); }
  // The generator's working folder: kDossierTravail in the user's
  // documents folder (the driver creates it when missing).
  static std::filesystem::path DossierTravail();

  void copie(const t_element3D& p_elt) override;
  t_pElt* get_pElt() override { return f_pPictureMapping.get(); }
  std::unique_ptr<t_element3D> get_copy() const override;
  // "[PICTUREMAPPING", the common lines, "chemin=" with the picture's folder
  // (empty when it is p_destPath, the folder of the file being written,
  // compared ignoring case), placement, at most one code line (never
  // "code=Symetrique"), "longueur=", "sectionscustom=" when there are
  // shapes, "description=(", "]".
  void Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) override;
  // The size and the position (unless this decal is p_elemPosFixe) times
  // p_facteur; the shapes and the frame keep theirs.
  void Scale(float p_facteur, t_element3D* p_elemPosFixe) override;
  // (2, 2).
  t_infosZones GetInfosZones() override;
  bool HasTexture() override { return true; }
  std::istream* GetStreamTexture() override { return f_texture.flux(); }
  // The picture when it changed, the texture record, then every outer
  // shape meshed with its holes. A shape the generator fails on ("Triangulation
  // error") gives no triangles; the others are meshed.
  void CalculerMaillage() override;

 private:
  void chargerTexture();
  void mailler(const t_polygone_2d& p_exterieur, const std::vector<const t_polygone_2d*>& p_trous,
               const std::filesystem::path& p_dossier, float p_aireMax);

  std::unique_ptr<t_pPictureMapping> f_pPictureMapping;
  t_imageTexture f_texture;
};
