#pragma once
// A shape definition on a 4 by 10 rectangle for the surface tests: straight
// luff and leech, foot and head cant curves with the given cubic
// parameters.

#include "surface/shape/kv_elements_shape.h"
#include "surface/shape/kv_skeleton.h"

#include <memory>

namespace essai_squelette {

// The eight cubic parameters.
struct t_params {
  float va, po, c1, c2, tav, tar, potav, potar;
};

const t_params kP{0.1f, 0.4f, 0.7f, 0.8f, 1.1f, 1.3f, 0.9f, 1.05f};
const t_params kPlat{0, 0.5f, 0.75f, 0.75f, 1.2f, 1.2f, 1, 1};

inline void poser(t_courbe_cubik& c, const t_params& p) {
  c.set_VaPoC1C2TavTarPotavPotar(p.va, p.po, p.c1, p.c2, p.tav, p.tar, p.potav, p.potar);
}

// Tack, head, clew, peak: a rectangle 4 wide and 10 high.
const t_triangle kRectangle{{0, 0, 0}, {0, 0, 10}, {4, 0, 0}, {4, 0, 10}};

// p_creux: the way the cant curve bows, out of the sail's plane.
inline std::unique_ptr<t_bicourbe> bord(t_type_bicourbe role, const t_vect3& a, const t_vect3& b, const t_params& devers,
                                        const t_vect3& p_creux = {0, 1, 0}) {
  const t_courbe_cubik rond(a, b, {1, 0, 0});
  t_courbe_cubik dev(a, b, p_creux);
  poser(dev, devers);
  return std::make_unique<t_bicourbe>(role, rond, dev);
}

// A shape on the triangle, foot and head cant curves with the given
// parameters, straight luff and leech. p_creux: as bord's (a sail standing
// in x-y bows along z).
inline std::unique_ptr<t_skeleton> squelette(const t_triangle& T, const t_params& pied, const t_params& tete,
                                             t_interfaceVoile* voile = nullptr, const t_vect3& p_creux = {0, 1, 0}) {
  auto ct = std::make_unique<t_Contour>(nullptr, bord(t_type_bicourbe::BICOURBE_CHUTE, T.ecoute, T.corne, kPlat, p_creux),
                                        bord(t_type_bicourbe::BICOURBE_GUINDANT, T.amure, T.drisse, kPlat, p_creux),
                                        bord(t_type_bicourbe::BICOURBE_BORDURE, T.amure, T.ecoute, pied, p_creux),
                                        bord(t_type_bicourbe::BICOURBE_CORNE, T.drisse, T.corne, tete, p_creux));
  return std::make_unique<t_skeleton>(voile, T, std::move(ct));
}

}  // namespace essai_squelette
