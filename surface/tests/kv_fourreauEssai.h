/*
 * Stands in for what the sleeve code sees through its ports, with geometry simple enough to work
 * out expected results by hand. VoileEssai builds its contour and skeleton in the constructor and,
 * on request, a mould from a grid of straight curves; a test then plugs a flattening into its dev
 * pointer. DeveloppementPlan turns the strips it receives into PanneauEssai outlines and keeps the
 * strips for inspection, while MaillageEssai stores what is added to a mesh. definir loads a
 * constraint line with matching points and records.
 */
#pragma once
// Fakes for the luff sleeve tests: a sail with a shape definition on a
// rectangle in the plane z = 0 (luff along y from the tack at the origin,
// foot along x), optionally the flat Coons mould over the same rectangle,
// one fabric group and a flattening; a flattening that develops a plane
// strip exactly; flat panels of plain points.

#include "surface/ports/InterfaceDeveloppement.h"
#include "surface/ports/InterfaceVoile.h"
#include "surface/patch/UnitDefinitionSurface.h"
#include "surface/moulds/UnitSurfaceCoons.h"
#include "surface/shape/kv_elements_shape.h"
#include "surface/shape/kv_skeleton.h"
#include "surface/sleeve/kv_fourreau.h"
#include "surface/tests/SqueletteEssai.h"

#include "geometry/curves/kv_CourbeCubik.h"
#include "platform/files/TextCase.h"
#include "scene/elements/kv_Elements_3D.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace essai_fourreau {

class PanneauEssai : public t_interfacePanneauPlat {
 public:
  explicit PanneauEssai(std::vector<t_vect2> p_points = {}) : points(std::move(p_points)) {}
  std::unique_ptr<t_interfacePanneauPlat> copie() const override { return std::make_unique<PanneauEssai>(*this); }
  void Translation(float p_x, float p_y) override {
    for (t_vect2& p : points) p = {p.x + p_x, p.y + p_y};
  }
  int Count() const override { return static_cast<int>(points.size()); }
  // The at() calls here and in the setters throw std::out_of_range on a bad index, negative ones
  // included, so a wrong index fails the test at once.
  t_vect2 point(int i) const override { return points.at(static_cast<std::size_t>(i)); }
  void set_X(int i, float v) override { points.at(static_cast<std::size_t>(i)).x = v; }
  void set_Y(int i, float v) override { points.at(static_cast<std::size_t>(i)).y = v; }
  std::string identificateur() const override { return nom; }
  void set_identificateur(const std::string& p_nom) override { nom = p_nom; }

  std::vector<t_vect2> points;
  std::string nom;
};

// Develops a strip that already lies in z = 0: the panel is the first line
// then the last line backwards, (x, y) kept. The mesh holds both lines and
// the facets between them.
class DeveloppementPlan : public t_interfaceDeveloppement {
 public:
  std::unique_ptr<t_3dFilaire> exporterMaillage(const t_bandeADevelopper& p_bande) override {
    auto m = std::make_unique<t_3dFilaire>();
    std::vector<int> lignes;
    for (const auto& l : p_bande.lignes) {
      std::vector<std::int32_t> indices;
      for (const t_noeudADevelopper& n : l) {
        // The count is read before the node is allocated, so it is the index the new node takes.
        // Swapping the two lines would shift every index by one.
        indices.push_back(m->get_Noeuds().Count());
        m->Allouer_Noeud(n.point);
      }
      lignes.push_back(m->Allouer_maille(indices));
    }
    // Facets join neighbouring lines: three lines give the pairs (0, 1) and (1, 2). Starting at 1
    // means that a strip of no line or one line gets no facets.
    for (std::size_t i = 1; i < lignes.size(); ++i) m->faireFacettes_entreMailles(lignes[i - 1], lignes[i]);
    return m;
  }
  std::unique_ptr<t_interfacePanneauPlat> developper(const t_bandeADevelopper& p_bande, float p_seuil) override {
    // The strip is recorded before the empty check, so a test also sees strips that yield a null
    // panel. Strips accumulate, whereas seuil holds the latest value.
    bandes.push_back(p_bande);
    seuil = p_seuil;
    if (p_bande.lignes.empty()) return nullptr;
    auto p = std::make_unique<PanneauEssai>();
    for (const auto& n : p_bande.lignes.front()) p->points.push_back({n.point.x, n.point.y});
    const auto& derniere = p_bande.lignes.back();
    // Reading the last line backwards makes the outline go round without crossing itself. Lines
    // (0,0), (0,1) and (1,0), (1,1) give (0,0), (0,1), (1,1), (1,0). With a single line, front and
    // back are the same, so its points appear forwards and then backwards.
    for (auto it = derniere.rbegin(); it != derniere.rend(); ++it) p->points.push_back({it->point.x, it->point.y});
    return p;
  }

  std::vector<t_bandeADevelopper> bandes;
  float seuil = 0.0f;
};

// Records every call.
class MaillageEssai : public t_interfaceMaillageADevelopper {
 public:
  int Ajouter_Noeud_interne(const t_vect3& p_point, const t_vect3& p_normale) override {
    noeuds.push_back(p_point);
    normales.push_back(p_normale);
    // Returns the index of the node just stored, which is also the index of its normal because
    // both vectors grow together.
    return static_cast<int>(noeuds.size()) - 1;
  }
  void Ajouter_Maille_interne(const std::vector<t_refNoeudInterne>& p_noeuds, const std::string& p_calque,
                              const t_coulRGB& p_couleur, float p_largeur, float p_prolongation) override {
    // Each call overwrites these fields, as the marking call does with its own; only the nodes and
    // normals accumulate.
    refs = p_noeuds;
    calque = p_calque;
    couleur = p_couleur;
    largeur = p_largeur;
    prolongation = p_prolongation;
  }
  void Ajouter_MailleMarquage(const t_polygone_3d& p_polygone, const t_vect3& p_normale, const std::string& p_nom,
                              bool p_detail) override {
    marquage = p_polygone;
    normaleMarquage = p_normale;
    nomMarquage = p_nom;
    detail = p_detail;
  }

  std::vector<t_vect3> noeuds, normales;
  std::vector<t_refNoeudInterne> refs;
  std::string calque, nomMarquage;
  t_coulRGB couleur;
  float largeur = 0, prolongation = 0;
  t_polygone_3d marquage;
  t_vect3 normaleMarquage;
  bool detail = false;
};

// Builds an edge from two curves with the same ends: one shaped by p_creux, the other given the z
// direction and then set to kPlat.
inline std::unique_ptr<t_bicourbe> bord(t_type_bicourbe role, const t_vect3& a, const t_vect3& b,
                                        const t_vect3& p_creux) {
  const t_courbe_cubik rond(a, b, p_creux);
  t_courbe_cubik dev(a, b, {0, 0, 1});
  essai_squelette::poser(dev, essai_squelette::kPlat);
  return std::make_unique<t_bicourbe>(role, rond, dev);
}

// A curve given by its point function.
class CourbeFn : public t_courbe {
 public:
  // The base is initialised before f, so both ends are evaluated while p_f still holds its
  // function; the move comes afterwards.
  explicit CourbeFn(std::function<t_vect3(float)> p_f) : t_courbe(p_f(0.0f), p_f(1.0f), {0, 0, 1}), f(std::move(p_f)) {}
  t_vect3 Point_a(float p_t) const override { return f(p_t); }

 private:
  std::function<t_vect3(float)> f;
};

// W wide along x, H high along y. The group "MYLAR" is (10, 20, 30).
class VoileEssai : public t_interfaceVoile {
 public:
  // The skeleton and the mould curves keep or receive this object's address, so a sail must stay
  // where it was constructed.
  VoileEssai(float p_W, float p_H, bool p_avecMoule) : W(p_W), H(p_H) {
    const t_triangle T{{0, 0, 0}, {0, H, 0}, {W, 0, 0}, {W, H, 0}};
    auto ct = std::make_unique<t_Contour>(nullptr, bord(t_type_bicourbe::BICOURBE_CHUTE, T.ecoute, T.corne, {-1, 0, 0}),
                                          bord(t_type_bicourbe::BICOURBE_GUINDANT, T.amure, T.drisse, {1, 0, 0}),
                                          bord(t_type_bicourbe::BICOURBE_BORDURE, T.amure, T.ecoute, {0, 1, 0}),
                                          bord(t_type_bicourbe::BICOURBE_CORNE, T.drisse, T.corne, {0, -1, 0}));
    f_squelette = std::make_unique<t_skeleton>(this, T, std::move(ct));
    // Without a mould, f_moule stays null and surface() returns null, while the skeleton exists in
    // both cases.
    if (!p_avecMoule) return;
    const int nH = 5, nV = 5;
    for (int i = 0; i < nH; ++i) {
      // Dividing by nH - 1 puts a curve on both edges: H = 8 gives y = 0, 2, 4, 6, 8.
      const float y = H * static_cast<float>(i) / (nH - 1);
      // y is captured by value because it ends with the loop pass, while W is read through this at
      // each evaluation.
      def.Ajouter_element_horiz(std::make_unique<CourbeFn>([=, this](float u) { return t_vect3{W * u, y, 0}; }));
    }
    for (int j = 0; j < nV; ++j) {
      const float x = W * static_cast<float>(j) / (nV - 1);
      // The two families must meet at common points. Horizontal 1 at u = 0.5 and vertical 2 at u =
      // 0.25 both give (W/2, H/4, 0).
      def.Ajouter_element_vert(std::make_unique<CourbeFn>([=, this](float u) { return t_vect3{x, H * u, 0}; }));
    }
    def.setPrecisionContour3d(150);
    f_moule = std::make_unique<t_surface_coons>();
    // The definition is filled before it is handed over, and the surface is built last.
    f_moule->setDefinition_surface(&def);
    f_moule->construireSurface();
  }

  t_vect3 amure() const override { return {0, 0, 0}; }
  t_vect3 ecoute() const override { return {W, 0, 0}; }
  t_surface_trov* surface() const override { return f_moule.get(); }
  t_skeleton* skeleton() const override { return f_squelette.get(); }
  std::optional<t_coulRGB> couleurGroupeTissu(const std::string& p_nom) const override {
    if (SameTextNoCase(p_nom, "MYLAR")) return t_coulRGB{10, 20, 30};
    return std::nullopt;
  }
  t_interfaceDeveloppement* developpement() const override { return dev; }

  float W, H;
  // Not owned, and null until a test sets it; the flattening must outlive its use through the
  // sail.
  t_interfaceDeveloppement* dev = nullptr;
  // Declared before f_moule, so it is destroyed after the mould that was given its address.
  t_definition_surface_coons def;

 private:
  std::unique_ptr<t_skeleton> f_squelette;
  std::unique_ptr<t_surface_coons> f_moule;
};

// Sets the line's constraints: each record and the point it gives.
inline void definir(t_cams& p_ligne, const std::vector<t_CamContrainte>& p_records, float p_Lc) {
  p_ligne.contraintes().vider();
  p_ligne.CamAuto().vider();
  for (std::size_t i = 0; i < p_records.size(); ++i) {
    p_ligne.contraintes().ajouter(p_records[i].point(p_Lc));
    p_ligne.CamAuto().SetCamContrainte(static_cast<int>(i), p_records[i]);
  }
  // Comes last, once both lists have their final contents.
  p_ligne.invalider();
}

}  // namespace essai_fourreau
