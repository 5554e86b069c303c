#pragma once
// The zone tests' fakes: a cutting plan of any kind that holds a root and
// counts the display invalidations its zones ask for, a sail that gives the
// default mesher methods, flat zone outlines in the plane z = 0 (plane
// coordinates then x and y about the corner barycentre), seams across them,
// a seam that counts its invalidations, and a zone's flags set valid.

#include "seams/ports/InterfacePlanDeCoupe.h"
#include "surface/ports/InterfaceVoile.h"
#include "zones/tree/kv_zones.h"

#include <gtest/gtest.h>

#include <memory>

namespace essai_zones {

class VoileEssai : public t_interfaceVoile {
 public:
  t_vect3 amure() const override { return {}; }
  t_vect3 ecoute() const override { return {}; }
  t_surface_trov* surface() const override { return nullptr; }
  int MethodeMailleurDefaultSeamLayout() const override { return methodeCoutures; }
  int MethodeMailleurDefaultPatchLayout() const override { return methodePatches; }
  int methodeCoutures = 0;
  int methodePatches = 4;
};

class PlanEssai : public t_interfacePlanDeCoupe {
 public:
  explicit PlanEssai(int p_type, t_interfaceVoile* p_voile = nullptr) : type(p_type), f_voile(p_voile) {}
  int Type_Plan() const override { return type; }
  t_interfaceVoile* voile() const override { return f_voile; }
  t_interfaceNoeudZone* arbre_zones() const override { return racine; }
  bool useOutlineWithNegatives() const override { return negatifs; }
  void invaliderRepresentation3d(bool p_invalider_childs) override {
    ++nbInvalidations3d;
    EXPECT_FALSE(p_invalider_childs);
  }

  int type;
  t_arbre_zones* racine = nullptr;
  bool negatifs = true;
  int nbInvalidations3d = 0;

 private:
  t_interfaceVoile* f_voile;
};

// A rectangle of width w and height h with its corner at the origin, k
// outline segments a side, corners at outline indices 0, k, 2k, 3k, 4k.
inline std::unique_ptr<t_arbre_zones> rectangle(t_interfacePlanDeCoupe* p_plan, float w = 2.0f, float h = 1.0f,
                                                int k = 4) {
  t_polygone_3d polygone;
  const t_vect3 c[5] = {{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}, {0, 0, 0}};
  for (int s = 0; s < 4; ++s) {
    for (int i = 0; i < k; ++i) {
      const float u = static_cast<float>(i) / k;
      polygone.ajouter({c[s].x + u * (c[s + 1].x - c[s].x), c[s].y + u * (c[s + 1].y - c[s].y), 0.0f});
    }
  }
  polygone.ajouter(c[0]);
  t_polygone_3d coins;
  t_liste_indice indices;
  for (int s = 0; s <= 4; ++s) {
    coins.ajouter(c[s]);
    indices.ajouter(s * k);
  }
  auto zone = std::make_unique<t_arbre_zones>(std::move(coins), std::move(indices), std::move(polygone), p_plan);
  zone->Setidentificateur("A");
  return zone;
}

// A seam of the zone across it along the line through M (plane
// coordinates) along D.
inline std::unique_ptr<t_couture> coupe(t_arbre_zones& p_zone, t_vect2 M, t_vect2 D) {
  t_res_idpoly res;
  intersectionDroitePolygone(p_zone.Getcontour().Getpolygone_projete(), M, D, res);
  EXPECT_TRUE(res.inter_Ok);
  return std::make_unique<t_couture>(&p_zone, res, 0.02f, 0, t_dispoContraintes{}, false, false, true, 0);
}

// A horizontal seam at plane height y.
inline std::unique_ptr<t_couture> horizontale(t_arbre_zones& p_zone, float y) {
  return coupe(p_zone, t_vect2{0.0f, y}, t_vect2{1.0f, 0.0f});
}

// A seam counting its invalidations.
class CoutureEspion : public t_couture {
 public:
  using t_couture::t_couture;
  explicit CoutureEspion(const t_couture& p_couture) : t_couture(p_couture) {}
  std::unique_ptr<t_couture> get_copie() const override { return std::make_unique<CoutureEspion>(*this); }
  void invalider() override {
    ++nbInvalidations;
    t_couture::invalider();
  }
  int nbInvalidations = 0;
};

inline std::unique_ptr<CoutureEspion> espion(t_arbre_zones& p_zone, float y) {
  return std::make_unique<CoutureEspion>(*horizontale(p_zone, y));
}

inline void validerPanneaux(t_arbre_zones& z) {
  for (int i = 0; i < z.panneaux().NbCases(); ++i) z.panneaux().f_contoursEtCoinsInternes_ok.SET_element(i, true);
  for (int i = 0; i < z.pinces().f_pince_ok.Count(); ++i) z.pinces().f_pince_ok.SET_element(i, true);
}

// Every validity flag of the zone set, as after its computations.
inline void validerTout(t_arbre_zones& z) {
  validerPanneaux(z);
  t_validitesCaches& v = z.validites();
  for (bool* b : {&v.f_liste_3dAdevelopperCoutures_ok, &v.f_3dAdevelopperCoutures_ok,
                  &v.f_elt3d_complexe_panneaux_finaux_ok, &v.f_elt3d_complexe_diff_moule_panneaux_finaux_ok,
                  &v.f_elt3d_complexe_patchesInternes_finaux_ok, &v.f_elt3d_complexe_coutures_ok,
                  &v.f_elt3d_complexe_ContoursInternesLoc_ok, &v.f_liste_3dAdevelopperPatchesInternes_ok,
                  &v.f_3dAdevelopperPatchesInternes_ok, &v.f_ListeNoeudPourModifContour_ok,
                  &v.f_Polygone_Contour_modifie_ok, &v.f_ListeInfosLatte_ok, &v.f_ListeInfosRis_ok,
                  &v.f_ListeInfosBandeVisu_ok, &v.f_RealStringSailsPathsValid,
                  &v.f_RecurseRealStringSailsPathsValid}) {
    *b = true;
  }
  auto& flags = z.patches().f_contoursEtCoinsPatchesInternes_ok;
  for (int j = 0; j < flags.Count(); ++j) flags.SET_element(j, 0, true);
}

}  // namespace essai_zones
