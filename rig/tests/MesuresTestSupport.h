#pragma once
// What the tests of the measurement placements share: dialogs that record
// messages, the sketch read back, a block written and read again.

#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "rig/reader/kv_compilDES.h"
#include "scene/objects/kv_triangu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace mesures_test {

constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;

struct AvecDialogues : ::testing::Test {
  ScriptedDialogs dialogues;
  ScopedDialogs installes{dialogues};

  int messages(const std::string& texte) const {
    int n = 0;
    for (const auto& c : dialogues.calls()) n += c.text == texte ? 1 : 0;
    return n;
  }
};


// A sail named to stand on "NOWHERE", which nothing answers to: it does
// not stand, and its one support reference reads and renames (an index
// other than 0 renames nothing).
template <class Voile>
void attendreSupportIntrouvable(Voile& p_seule, int p_autreIndice) {
  EXPECT_FALSE(p_seule.PositionnerSurSupport());
  std::vector<std::string> refs;
  std::vector<std::string> internes;
  p_seule.GetRefElementDependants(refs, true);
  p_seule.GetRefInterneElementDependants(internes, true);
  EXPECT_EQ(refs, (std::vector<std::string>{"NOWHERE"}));
  EXPECT_EQ(internes, (std::vector<std::string>{""}));
  p_seule.SetNomRefElementDependant(p_autreIndice, "OTHER");
  p_seule.SetNomRefElementDependant(0, "MAST");
  EXPECT_EQ(p_seule.record().f_RefSupport, "MAST");
}

// Every node and corner of the element finite.
inline bool toutFini(t_triangulation& t) {
  bool ok = true;
  for (const t_vect3& p : t.get_Noeuds()) ok = ok && fini(p);
  const t_triangle tri = t.get_Triangle();
  for (const t_vect3& p : {tri.amure, tri.drisse, tri.ecoute, tri.corne, t.get_AncrageAmure(), t.get_AncrageDrisse(),
                           t.get_AncrageEcoute()}) {
    ok = ok && fini(p);
  }
  return ok;
}

// The sketch's polylines, as node lists.
inline std::vector<std::vector<int>> polylignes(t_3dFilaire& e) {
  std::vector<std::vector<int>> l;
  const t_Mat_entiers& m = e.get_Mailles();
  for (int i = 0; i < m.Count(); ++i) {
    const t_liste_entiers& ligne = m.GET_liste(i);
    l.emplace_back(ligne.begin(), ligne.end());
  }
  return l;
}

inline std::vector<std::string> lignes(t_element3D& e) {
  std::vector<std::string> l;
  e.Ecrire_DansStringList(l, "");
  return l;
}

// The items of the block's "description=(...)" line.
inline std::vector<std::string> itemsDescription(t_element3D& e) {
  for (const std::string& l : lignes(e)) {
    if (l.rfind("description=(", 0) != 0) continue;
    std::vector<std::string> items;
    std::string reste = l.substr(13, l.size() - 14);
    std::size_t pos = 0;
    while (true) {
      const std::size_t virgule = reste.find(',', pos);
      items.push_back(reste.substr(pos, virgule - pos));
      if (virgule == std::string::npos) break;
      pos = virgule + 1;
    }
    return items;
  }
  return {};
}

// The one element that the reader builds from p_lignes, owned by p_scene.
template <class Element>
Element* relire(t_elt3d_complexe& p_scene, const std::vector<std::string>& p_lignes) {
  t_cibleLectureDES cible;
  cible.scene = &p_scene;
  if (!CompilerDescriptionDES("", &p_lignes, cible)) return nullptr;
  if (p_scene.elements().Count() != 1) return nullptr;
  return dynamic_cast<Element*>(p_scene.elements().lire_element(0));
}

}  // namespace mesures_test
