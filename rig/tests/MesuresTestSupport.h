#pragma once
// What the tests of the sail-corner placements share: the element from an
// adjusted record, dialogs that record messages, plane geometry, the sketch
// read back, a block written and read again.

#include "geometry/matrices/Transform44.h"
#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/vectors/Vect2d3d.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "rig/reader/kv_compilDES.h"
#include "scene/objects/Unit_SupportTriangu.h"
#include "scene/objects/kv_triangu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace mesures_test {

constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;

// The element of kind Voile built on a default record that p_regler
// adjusts first.
template <class Voile, class Record = std::remove_cvref_t<decltype(std::declval<Voile&>().record())>>
std::unique_ptr<Voile> voileReglee(const std::function<void(Record&)>& p_regler) {
  auto p = std::make_unique<Record>();
  if (p_regler) p_regler(*p);
  return std::make_unique<Voile>(std::move(p));
}

struct AvecDialogues : ::testing::Test {
  ScriptedDialogs dialogues;
  ScopedDialogs installes{dialogues};

  int messages(const std::string& texte) const {
    int n = 0;
    for (const auto& c : dialogues.calls()) n += c.text == texte ? 1 : 0;
    return n;
  }
};

inline t_vect2 unit2(t_vect2 v) {
  normerVect2(v);
  return v;
}

inline t_vect2 plan(const t_vect3& v) { return {v.x, v.y}; }

// The distance from p to the line through a along d, signed positive on
// the left of d.
inline float aGauche(const t_vect2& p, const t_vect2& a, const t_vect2& d) {
  return produitVectoriel2d(unit2(d), difference2d(a, p));
}

// The distance from p to the polyline.
inline float distanceAuPolygone(const t_polygone_2d& poly, const t_vect2& p) {
  float best = INFINITY;
  for (int i = 0; i + 1 < poly.Count(); ++i) {
    const t_vect2 a = poly[i];
    const t_vect2 ab = difference2d(a, poly[i + 1]);
    const float l2 = ab.x * ab.x + ab.y * ab.y;
    float k = l2 > 0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / l2 : 0;
    k = std::clamp(k, 0.0f, 1.0f);
    best = std::min(best, distance2d(p, somme2d(a, multScalaire2d(ab, k))));
  }
  return best;
}

// A sail read into a scene after the combination "support" at (0.5, 0, 0)
// it can stand on.
template <class Voile>
struct SceneSurSupport {
  std::unique_ptr<t_elt3d_complexe> scene;
  t_SupportTriangu* support = nullptr;
  Voile* voile = nullptr;

  // The support and then the sail's block p_blocVoile; whether both were
  // read as the first two elements.
  bool lireSurSupport(const std::vector<std::string>& p_blocVoile) {
    std::vector<std::string> l{"[GEOCOMBINATION", "nom=support", "position=(0.5,0,0)",
                               "description=(0.08,1.7,1,1,0.1,0.08,10,0.01,0.55)", "]"};
    l.insert(l.end(), p_blocVoile.begin(), p_blocVoile.end());
    scene = std::make_unique<t_elt3d_complexe>();
    t_cibleLectureDES cible;
    cible.scene = scene.get();
    if (!CompilerDescriptionDES("", &l, cible)) return false;
    support = dynamic_cast<t_SupportTriangu*>(scene->elements().lire_element(0));
    voile = dynamic_cast<Voile*>(scene->elements().lire_element(1));
    return support && voile;
  }
  // A point of the sail's frame in the support's frame.
  t_vect3 dansSupport(const t_vect3& p) const {
    return transformerPoint3d(inverserMat44(support->position()), transformerPoint3d(voile->position(), p));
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
