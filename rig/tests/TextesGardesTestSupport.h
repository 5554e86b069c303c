#pragma once
// The scene texts kept from fuzzing (fuzz/reproducers/scene_description),
// read into a scene as the fuzz target reads them.

#include "geometry/text/ResultatLecture.h"
#include "rig/reader/kv_compilDES.h"
#include "scene/elements/kv_Elements_3D.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace textes_gardes_test {

// The kept text p_nom read into p_scene, without the fuzz target's selector
// byte; a text that is not there fails the test.
inline t_resultatLecture lireTexteGarde(const std::string& p_nom, t_elt3d_complexe& p_scene) {
  const auto fichier =
      std::filesystem::path(SAIL_TEST_DATA_DIR) / "../../../fuzz/reproducers/scene_description" / p_nom;
  std::ifstream in(fichier, std::ios::binary);
  if (!in.is_open()) ADD_FAILURE() << "no kept text " << p_nom;
  const std::string octets((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  t_cibleLectureDES cible;
  cible.scene = &p_scene;
  return CompilerDescriptionDESOctets(octets.empty() ? octets : octets.substr(1), cible);
}

}  // namespace textes_gardes_test
