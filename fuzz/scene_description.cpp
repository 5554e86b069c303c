// Scene-description text read into a scene as the program reads a rig: the
// first byte selects whether marked meshes are developed into a panel list,
// the rest is the file's bytes. Every element read then builds its mesh as
// drawing would (corner placements placed on their support first), but
// those that read side files or run the mesh generator (picture decals).
#include "fuzz/FuzzInput.h"
#include "fuzz/SilentDialogs.h"
#include "panels/panel/qb_liste_ImageBase.h"
#include "rig/elements/Unit_Generat.h"
#include "rig/elements/Unit_Mesh.h"
#include "rig/elements/Unit_PictureMapping.h"
#include "rig/reader/kv_compilDES.h"
#include "scene/objects/kv_objetsBase.h"
#include "scene/objects/kv_triangu.h"

#include <string>
#include <vector>

namespace {

// Kinds that read side files or run the mesh generator are not built here;
// every other kind's counts are the reader's to bound.
bool maillageRaisonnable(t_element3D& e) {
  return !(dynamic_cast<t_fichier*>(&e) || dynamic_cast<t_DXFMesh*>(&e) || dynamic_cast<t_Generat*>(&e) ||
           dynamic_cast<t_PictureMapping*>(&e));
}

void construireMaillages(t_elt3d_complexe& p_groupe) {
  pourChaqueElementSous(p_groupe, [](t_element3D& e) {
    if (auto* m = dynamic_cast<t_3dFilaire*>(&e); m && maillageRaisonnable(*m)) {
      // A corner placement stands on its support when it is placed again.
      if (auto* t = dynamic_cast<t_triangulation*>(m)) t->ReInitFromParams(false);
      (void)m->get_Noeuds();
      (void)m->get_Mailles();
    }
  });
}

bool developpable(const t_elt3d_complexe& p_groupe) {
  return !parcourirSous(p_groupe, [](t_element3D& e, const t_pileParcours&) {
    return dynamic_cast<t_PictureMapping*>(&e) != nullptr ? t_suiteParcours::arreter : t_suiteParcours::entrer;
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SilentDialogs silent;
  FuzzInput in(data, size);
  const bool developper = (in.byte() & 1) != 0;
  const std::string octets(in.rest());

  t_elt3d_complexe scene;
  t_liste_ImageBase laizes;
  std::vector<std::string> noms;
  std::vector<std::string> ancrages;
  t_cibleLectureDES cible;
  cible.scene = &scene;
  cible.nomsElements = &noms;
  cible.nomsAncrages = &ancrages;
  cible.cheminDescription = "/nonexistent/rig.des";
  // A first pass without development tells whether the meshes are of a
  // size the development may take.
  if (!CompilerDescriptionDESOctets(octets, cible)) return 0;
  if (developper && developpable(scene)) {
    t_elt3d_complexe autre;
    cible.scene = &autre;
    cible.listeLaizes = &laizes;
    (void)CompilerDescriptionDESOctets(octets, cible);
  }
  construireMaillages(scene);
  std::vector<std::string> ids;
  CollecterIdentificateursElementsRig(scene, ids, "", true);
  return 0;
}
