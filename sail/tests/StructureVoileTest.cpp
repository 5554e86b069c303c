// The whole sail in a structural export: a plane sail with a zone seam,
// panel seams, an internal patch, two battens and a string-sail script,
// then a genoa fitted on a boat with a mast and a sheeting track.
#include "sail/structure/kv_structureVoile.h"

#include "sail/boat/kv_bateau.h"
#include "sail/voile/kv_voileSk.h"

#include "geometry/dxf/qb_dxf2005.h"
#include "geometry/matrices/Transform44.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "platform/system/Shell.h"
#include "rig/mast/Unit_Mat.h"
#include "rig/mast/Unit_Rail.h"
#include "rig/triangulation/kv_cordesTriangu.h"
#include "scene/elements/UnitCSTFile.h"
#include "scene/objects/kv_triangu.h"
#include "seams/plan/kv_PlanDeCoupe.h"
#include "seams/scripts/qb_StringSail.h"
#include "surface/shape/kv_skeleton.h"
#include "surface/tests/SqueletteEssai.h"
#include "zones/tests/VoileZonesEssai.h"
#include "zones/tree/kv_zones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace StructureVoileTest {

// Tack, head, clew, peak: a plane sail in the x-z plane, 10 high, a 0.2
// head.
const t_triangle kTriangle{{0, 0, 0}, {0, 0, 10}, {4, 0, 0}, {0.2f, 0, 10}};

t_arbre_zones& racineDe(t_planVoile* p_plan) { return racineArbreZones(*p_plan->plan()); }

// A seam of zone z on the line through the 3D points a and b, outline to
// outline.
std::unique_ptr<t_couture> coutureSur(t_arbre_zones& z, const t_vect3& a, const t_vect3& b,
                                      t_TypeCouture p_type = t_TypeCouture::H_Null) {
  t_contour_zone& c = z.Getcontour();
  const t_vect2 pa = c.Projeter_Point3d_Sur_PlanRef(a);
  auto s = essai_voile_zones::coutureLe(z, pa, difference2d(pa, c.Projeter_Point3d_Sur_PlanRef(b)), 0.0f);
  s->SetTypeCouture(p_type);
  return s;
}

float xChute(float z) { return 4.0f - 0.38f * z; }

// Where a point of the test sail, drawn standing in the x-z plane, goes:
// standing as drawn, or laid flat on its back (its height along y).
using t_pose = t_vect3 (*)(const t_vect3&);
t_vect3 debout(const t_vect3& p) { return p; }
t_vect3 couche(const t_vect3& p) { return {p.x, p.z, -p.y}; }

std::unique_ptr<t_bicourbe> bordPose(t_type_bicourbe p_role, const t_vect3& a, const t_vect3& b,
                                     const essai_squelette::t_params& p_devers, t_pose p_pose) {
  const t_courbe_cubik rond(p_pose(a), p_pose(b), p_pose({1, 0, 0}));
  t_courbe_cubik dev(p_pose(a), p_pose(b), p_pose({0, 1, 0}));
  essai_squelette::poser(dev, p_devers);
  return std::make_unique<t_bicourbe>(p_role, rond, dev);
}

// The shape on the triangle as placed: straight luff and leech, foot and
// head cant by p_devers (a flat cant: a plane sail).
std::unique_ptr<t_skeleton> squelettePose(const t_triangle& T, const essai_squelette::t_params& p_devers,
                                          t_pose p_pose) {
  using essai_squelette::kPlat;
  auto ct = std::make_unique<t_Contour>(nullptr, bordPose(t_type_bicourbe::BICOURBE_CHUTE, T.ecoute, T.corne, kPlat, p_pose),
                                        bordPose(t_type_bicourbe::BICOURBE_GUINDANT, T.amure, T.drisse, kPlat, p_pose),
                                        bordPose(t_type_bicourbe::BICOURBE_BORDURE, T.amure, T.ecoute, p_devers, p_pose),
                                        bordPose(t_type_bicourbe::BICOURBE_CORNE, T.drisse, T.corne, p_devers, p_pose));
  const t_triangle P{p_pose(T.amure), p_pose(T.drisse), p_pose(T.ecoute), p_pose(T.corne)};
  return std::make_unique<t_skeleton>(nullptr, P, std::move(ct));
}

// The panel plan cut at z = 5 luff to leech, a panel seam in each half, an
// internal patch over the clew; battens at z = 3 and z = 6; with
// p_scripts, one string-sail script laying p_fibres per head. The sail is
// drawn standing and placed by p_pose.
std::unique_ptr<t_VoileSk> voileEssai(const std::string& p_ident, int p_scripts = 1, int p_fibres = 3,
                                      const t_triangle& p_triangle = kTriangle,
                                      const essai_squelette::t_params& p_devers = essai_squelette::kPlat,
                                      t_pose p_pose = debout) {
  auto v = t_VoileSk::createMoule(squelettePose(p_triangle, p_devers, p_pose), nullptr);
  v->InitPlans();
  v->set_identificateur(p_ident);
  const auto couture = [&](t_arbre_zones& z, const t_vect3& a, const t_vect3& b,
                           t_TypeCouture p_type = t_TypeCouture::H_Null) {
    return coutureSur(z, p_pose(a), p_pose(b), p_type);
  };
  t_arbre_zones& r = racineDe(v->planCoupe());
  r.Couper_Zone(couture(r, {0, 0, 5}, {xChute(5), 0, 5}), 0.0f);
  const t_vect3 baryA = r.branche_a()->Getcontour().polygone().BaryPoints();
  const bool aEnBas = produitScalaire3d(baryA, p_pose({0, 0, 1})) < 5;
  t_arbre_zones& bas = aEnBas ? *r.branche_a() : *r.branche_b();
  t_arbre_zones& haut = aEnBas ? *r.branche_b() : *r.branche_a();
  bas.ajouter_couture(couture(bas, {0, 0, 2.5f}, {xChute(2.5f), 0, 2.5f}));
  haut.ajouter_couture(couture(haut, {0, 0, 7.5f}, {xChute(7.5f), 0, 7.5f}));
  auto patch = couture(bas, {3, 0, 0}, {xChute(1.5f), 0, 1.5f});
  patch->reglages().f_type_couture_patch_interne = 0;
  bas.ajouter_couture_patchInterne(std::move(patch));
  t_arbre_zones& lattes = racineDe(v->planLattes());
  for (const float z : {3.0f, 6.0f}) {
    lattes.ajouter_couture(couture(lattes, {0, 0, z}, {xChute(z), 0, z}, t_TypeCouture::H_FullBatten));
  }
  t_arbre_zones& k = racineDe(v->planKosmetik());
  for (int i = 0; i < p_scripts; ++i) {
    auto s = essai_voile_zones::scriptLuffLeech(4);
    s->f_Identificateur = "YARN" + std::to_string(i);
    s->f_Head_NbFibers = p_fibres;
    s->f_Head_SpaceBetweenFibers = 0.01f;
    k.ListeScriptStringSail().ajouter(std::move(s));
  }
  return v;
}

template <class T>
std::vector<T*> objets(const t_CST_listeObject& l) {
  std::vector<T*> r;
  for (const auto& e : l.elements()) {
    if (auto* o = dynamic_cast<T*>(e.get())) r.push_back(o);
  }
  return r;
}

template <class T>
T* nomme(const t_CST_listeObject& l, const std::string& p_nom) {
  for (T* o : objets<T>(l)) {
    if (o->nom == p_nom) return o;
  }
  return nullptr;
}

// The sail's geometric points of one type.
std::vector<t_CST_PTS*> pointsDeType(const t_CST_listeObject& l, int p_type) {
  std::vector<t_CST_PTS*> r;
  for (t_CST_PTS* p : objets<t_CST_PTS>(l)) {
    if (p->Nature == 0 && p->typePoint == p_type) r.push_back(p);
  }
  return r;
}

void proche(const t_vect3& a, const t_vect3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

struct Export : testing::Test {
  t_suiviCST suivi;
  t_CST_listeObject modele;
  std::vector<t_CST_PTS*> ancrage;
  ScriptedDialogs dialogues;
  ScopedDialogs installes{dialogues};

  void SetUp() override { setProgramFolder(SAIL_PROGRAM_DIR); }
  void exporter(t_VoileSk& v, bool p_rigide = false, t_CST_listeObject* p_bateau = nullptr) {
    CompleterListeElementCSTFile2(v, matriceTranslation({}), &suivi, modele, &ancrage, false, p_rigide, p_bateau);
  }
  // A fresh model of a fresh test sail in that mode.
  std::unique_ptr<t_VoileSk> exporterEnMode(int p_mode) {
    auto v = voileEssai("GENOA");
    modele.vider();
    ancrage.clear();
    suivi.mode = p_mode;
    exporter(*v);
    return v;
  }
};

TEST_F(Export, CornersAreSingleTypedNamedPointsAndEachEdgeRunsCornerToCorner) {
  for (const int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    const auto v = exporterEnMode(mode);
    const struct {
      int type;
      const char* nom;
      t_vect3 P;
    } coins[] = {{-2, "HeadFwd", kTriangle.drisse},
                 {-3, "HeadAft", kTriangle.corne},
                 {-4, "Clew", kTriangle.ecoute},
                 {-5, "Tack", kTriangle.amure}};
    for (const auto& c : coins) {
      SCOPED_TRACE(c.nom);
      const std::vector<t_CST_PTS*> p = pointsDeType(modele, c.type);
      ASSERT_EQ(p.size(), 1u);
      EXPECT_EQ(p[0]->nom, c.nom);
      EXPECT_EQ(p[0]->source, "GENOA");
      EXPECT_EQ(p[0]->Liberte, 1);
      proche(p[0]->Pos, c.P);
    }
    const std::string sep = mode == 1 ? ">" : " ";
    const struct {
      const char* nom;
      int premier, dernier, type;
    } bords[] = {{"Leech", -4, -3, 0}, {"Head", -3, -2, 1}, {"Luff", -2, -5, 2}, {"Foot", -5, -4, 3}};
    for (const auto& b : bords) {
      SCOPED_TRACE(b.nom);
      auto* s = nomme<t_CST_BLSEG>(modele, "GENOA" + sep + b.nom);
      ASSERT_NE(s, nullptr);
      ASSERT_GE(s->liste.size(), 2u);
      EXPECT_EQ(static_cast<t_CST_PTS*>(s->liste.front())->typePoint, b.premier);
      EXPECT_EQ(static_cast<t_CST_PTS*>(s->liste.back())->typePoint, b.dernier);
      for (std::size_t i = 1; i + 1 < s->liste.size(); ++i) {
        EXPECT_EQ(static_cast<t_CST_PTS*>(s->liste[i])->typePoint, b.type);
      }
      // No point twice, and in order along the edge.
      std::vector<t_element3D*> tries = s->liste;
      std::sort(tries.begin(), tries.end());
      EXPECT_EQ(std::adjacent_find(tries.begin(), tries.end()), tries.end());
      const t_vect3 debut = static_cast<t_CST_PTS*>(s->liste.front())->Pos;
      for (std::size_t i = 1; i < s->liste.size(); ++i) {
        EXPECT_GT(distance3d(static_cast<t_CST_PTS*>(s->liste[i])->Pos, debut),
                  distance3d(static_cast<t_CST_PTS*>(s->liste[i - 1])->Pos, debut));
      }
    }
    // The anchors: every edge and corner point made, in creation order.
    std::vector<t_CST_PTS*> attendus;
    for (t_CST_PTS* p : objets<t_CST_PTS>(modele)) {
      if (p->source == "GENOA" && p->Nature == 0 && p->typePoint >= -5 && p->typePoint <= 3 &&
          p->typePoint != -1 && p->nom.rfind("GENOA", 0) != 0) {
        attendus.push_back(p);
      }
    }
    EXPECT_EQ(ancrage, attendus);
    EXPECT_GT(ancrage.size(), 40u);
  }
}

// Without a head line the luff meets the leech at the head: that point is
// the head corner the rig hangs the sail from, and the leech ends there.
TEST_F(Export, ATriangularSailsHeadIsItsForwardHeadCorner) {
  const t_triangle triangle{{0, 0, 0}, {0, 0, 10}, {4, 0, 0}, {0, 0, 10}};
  auto v = voileEssai("JIB", 0, 3, triangle);
  exporter(*v);
  const std::vector<t_CST_PTS*> tete = pointsDeType(modele, -2);
  ASSERT_EQ(tete.size(), 1u);
  EXPECT_EQ(tete[0]->nom, "HeadFwd");
  proche(tete[0]->Pos, triangle.drisse);
  EXPECT_TRUE(pointsDeType(modele, -3).empty());
  EXPECT_EQ(pointsDeType(modele, -4).size(), 1u);
  EXPECT_EQ(pointsDeType(modele, -5).size(), 1u);
  auto* chute = nomme<t_CST_BLSEG>(modele, "JIB Leech");
  auto* guindant = nomme<t_CST_BLSEG>(modele, "JIB Luff");
  ASSERT_TRUE(chute && guindant);
  EXPECT_EQ(chute->liste.back(), tete[0]);
  EXPECT_EQ(guindant->liste.front(), tete[0]);
  EXPECT_EQ(std::find(ancrage.begin(), ancrage.end(), tete[0]) != ancrage.end(), true);
}

TEST_F(Export, ARigidSailFixesEveryPointItMakes) {
  auto v = voileEssai("GENOA");
  exporter(*v, true);
  int n = 0;
  for (t_CST_PTS* p : objets<t_CST_PTS>(modele)) {
    EXPECT_EQ(p->Liberte, 0) << p->nom << " " << p->typePoint;
    ++n;
  }
  EXPECT_GT(n, 100);
}

// The points along each edge line, by mesh factor.
TEST_F(Export, AMeshFactorOfTwoAboutDoublesThePointsAlongEachLine) {
  std::map<std::string, std::size_t> compte[2];
  std::size_t batten[2];
  for (const int f : {1, 2}) {
    auto v = voileEssai("GENOA");
    modele.vider();
    suivi.f_facteurMaillage = static_cast<float>(f);
    exporter(*v);
    for (const char* b : {"Leech", "Luff", "Foot"}) {
      auto* s = nomme<t_CST_BLSEG>(modele, std::string("GENOA ") + b);
      ASSERT_NE(s, nullptr);
      compte[f - 1][b] = s->liste.size();
    }
    batten[f - 1] = nomme<t_CST_GLD>(modele, "GENOA Batten 0")->liste.size();
  }
  for (const auto& [b, n] : compte[0]) {
    SCOPED_TRACE(b);
    const double r = static_cast<double>(compte[1][b] - 1) / static_cast<double>(n - 1);
    EXPECT_NEAR(r, 2.0, 0.25);
  }
  EXPECT_NEAR(static_cast<double>(batten[1]) / static_cast<double>(batten[0]), 2.0, 0.25);
}

TEST_F(Export, ASeamEndOnAnEdgeIsTheEdgePoint) {
  auto v = voileEssai("GENOA");
  exporter(*v);
  // The zone seam ends on the luff at z = 5 and on the leech.
  for (const auto& [P, type] : {std::pair{t_vect3{0, 0, 5}, 2}, std::pair{t_vect3{xChute(5), 0, 5}, 0}}) {
    std::vector<t_CST_PTS*> la;
    for (t_CST_PTS* p : objets<t_CST_PTS>(modele)) {
      if (p->Nature == 0 && distance3d(p->Pos, P) < 1e-3f) la.push_back(p);
    }
    ASSERT_EQ(la.size(), 1u);
    EXPECT_EQ(la[0]->typePoint, type);
    auto* bord = nomme<t_CST_BLSEG>(modele, type == 2 ? "GENOA Luff" : "GENOA Leech");
    EXPECT_NE(std::find(bord->liste.begin(), bord->liste.end(), la[0]), bord->liste.end());
  }
  // No point of a line kind stands on another point.
  const std::vector<t_CST_PTS*> points = objets<t_CST_PTS>(modele);
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (points[i]->Nature != 0 || points[i]->typePoint > 7) continue;
    for (std::size_t j = i + 1; j < points.size(); ++j) {
      if (points[j]->Nature != 0 || points[j]->typePoint > 7) continue;
      EXPECT_GT(distance3d(points[i]->Pos, points[j]->Pos), 3e-4f) << i << " " << j;
    }
  }
}

TEST_F(Export, EveryGridNodeIsAModelPoint) {
  auto v = voileEssai("GENOA");
  exporter(*v);
  const std::vector<t_CST_VOI*> grilles = objets<t_CST_VOI>(modele);
  ASSERT_EQ(grilles.size(), 1u);
  EXPECT_EQ(grilles[0]->nom, "GENOA");
  std::vector<t_element3D*> points;
  for (t_CST_PTS* p : objets<t_CST_PTS>(modele)) points.push_back(p);
  for (t_element3D* n : grilles[0]->liste) {
    EXPECT_NE(std::find(points.begin(), points.end(), n), points.end());
  }
  // Every line point of the sail is in it.
  std::size_t surLignes = 0;
  for (t_CST_PTS* p : objets<t_CST_PTS>(modele)) {
    if (p->Nature == 0 && p->typePoint != 99 && p->source == "GENOA" && p->nom.rfind("GENOA", 0) != 0) {
      ++surLignes;
      EXPECT_NE(std::find(grilles[0]->liste.begin(), grilles[0]->liste.end(), p), grilles[0]->liste.end());
    }
  }
  EXPECT_GT(surLignes, 100u);
}

// Area of a triangle from its three side lengths.
double aireHeron(double a, double b, double c) {
  const double s = (a + b + c) / 2;
  return std::sqrt(std::max(0.0, s * (s - a) * (s - b) * (s - c)));
}

// The membrane's areas: laid flat (from its side lengths) and in space.
struct t_aires {
  double plat = 0, espace = 0, renfort = 0;
  int n = 0;
};

t_aires airesMembrane(const t_CST_listeObject& p_modele) {
  t_aires r;
  for (t_CST_T3L* t : objets<t_CST_T3L>(p_modele)) {
    if (t->IsTriangleRenfort) {
      r.renfort += aireHeron(t->L1, t->L2, t->L3);
      continue;
    }
    ++r.n;
    r.plat += aireHeron(t->L1, t->L2, t->L3);
    const t_vect3 a = t->CoordP1_3d(), b = t->CoordP2_3d(), c = t->CoordP3_3d();
    r.espace += 0.5 * normeVect3(produitVectoriel3d(difference3d(b, a), difference3d(c, a)));
  }
  return r;
}

TEST_F(Export, TheMembraneCoversThePlaneSailOnceOnItsOwnPoints) {
  for (const int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    const auto v = exporterEnMode(mode);
    std::vector<t_element3D*> points;
    for (t_CST_PTS* p : objets<t_CST_PTS>(modele)) points.push_back(p);
    for (t_CST_T3L* t : objets<t_CST_T3L>(modele)) {
      for (t_element3D* c : {t->lienP1, t->lienP2, t->lienP3}) {
        ASSERT_NE(std::find(points.begin(), points.end(), c), points.end());
      }
    }
    const t_aires a = airesMembrane(modele);
    ASSERT_GT(a.n, 100);
    // The mould of the plane sail: its four-cornered outline, 4 wide at the
    // foot and 0.2 at the head, 10 high.
    const double moule = (4.0 + 0.2) / 2 * 10;
    EXPECT_NEAR(a.plat, moule, moule * 2e-3);
    EXPECT_NEAR(a.espace, moule, moule * 2e-3);
    // No fabric in the model: no reinforcement.
    EXPECT_EQ(a.renfort, 0.0);
    // The grid lists every point a triangle stands on.
    const t_CST_VOI* grille = objets<t_CST_VOI>(modele).front();
    for (t_CST_T3L* t : objets<t_CST_T3L>(modele)) {
      for (t_element3D* c : {t->lienP1, t->lienP2, t->lienP3}) {
        EXPECT_NE(std::find(grille->liste.begin(), grille->liste.end(), c), grille->liste.end());
      }
    }
  }
  EXPECT_TRUE(dialogues.calls().empty());
}

// The area of the triangles (polylines of four vertices closing on the
// first) of an R12 entities text; the count of those without area.
std::pair<double, int> aireTrianglesDxf(const std::string& p_texte) {
  std::vector<std::string> l;
  std::istringstream in(p_texte);
  for (std::string s; std::getline(in, s);) l.push_back(s.empty() || s.back() != '\r' ? s : s.substr(0, s.size() - 1));
  std::vector<std::vector<t_vect3>> polylignes;
  for (std::size_t i = 0; i + 1 < l.size(); i += 2) {
    if (l[i] == "  0" && l[i + 1] == "POLYLINE") polylignes.emplace_back();
    if (l[i] == "  0" && l[i + 1] == "VERTEX") polylignes.back().push_back({});
    if (polylignes.empty() || polylignes.back().empty()) continue;
    const std::string code = l[i];
    float* champ = code == " 10" ? &polylignes.back().back().x
                   : code == " 20" ? &polylignes.back().back().y
                   : code == " 30" ? &polylignes.back().back().z
                                   : nullptr;
    if (champ) *champ = std::stof(l[i + 1]);
  }
  double aire = 0;
  int plats = 0;
  for (const auto& p : polylignes) {
    if (p.size() != 4) continue;
    const t_vect3 u = difference3d(p[0], p[1]), v = difference3d(p[0], p[2]);
    const double a = 0.5 * normeVect3(produitVectoriel3d(u, v));
    aire += a;
    if (a < 1e-9) ++plats;
  }
  return {aire, plats};
}

// The membrane drawn and written stands at its corners: the plane sail's
// model as DXF 2005 entities and as an R12 drawing holds triangles of the
// mould's area, none flat.
TEST_F(Export, TheModelWrittenAsDxfHoldsTheMembraneAtItsCorners) {
  const auto v = exporterEnMode(0);
  const int n = static_cast<int>(objets<t_CST_T3L>(modele).size());
  ASSERT_GT(n, 100);
  // The drawing's entities build each mesh; the R12 drawing writes those
  // built.
  t_blocDxf2005 bloc;
  modele.CompleterListeElementDXF2005(matriceTranslation({}), bloc, false);
  double aire2005 = 0;
  int contours = 0;
  for (int i = 0; i < bloc.Count(); ++i) {
    const t_elementDxf2005& e = bloc.GET_element(i);
    if (e.liste_facette() != nullptr || e.listePoint() == nullptr || e.listePoint()->Count() != 4) continue;
    const t_liste_vect3& p = *e.listePoint();
    aire2005 += 0.5 * normeVect3(produitVectoriel3d(difference3d(p[0], p[1]), difference3d(p[0], p[2])));
    ++contours;
  }
  EXPECT_EQ(contours, n);
  EXPECT_NEAR(aire2005, (4.0 + 0.2) / 2 * 10, 1e-3);
  std::ostringstream texte;
  modele.EcrireDXF3D(texte, true);
  const auto [aire, plats] = aireTrianglesDxf(texte.str());
  EXPECT_EQ(plats, 0);
  EXPECT_NEAR(aire, (4.0 + 0.2) / 2 * 10, 1e-3);
}

// A sail gets its whole membrane whether it stands (as hoisted) or lies on
// its back: the plane sail (whose area is known) and a cylinder (the same
// cant at foot and head of a rectangle) standing on its foot.
TEST_F(Export, TheMembraneHasTheSameAreaStandingOrLaidFlat) {
  struct Cas {
    const char* nom;
    t_triangle triangle;
    essai_squelette::t_params devers;
    double aire;  // of the mould, 0 when not known here
  };
  for (const Cas& c : {Cas{"plane", kTriangle, essai_squelette::kPlat, (4.0 + 0.2) / 2 * 10},
                       Cas{"cylinder", essai_squelette::kRectangle, essai_squelette::kP, 0.0}}) {
    SCOPED_TRACE(c.nom);
    std::vector<t_aires> aires;
    for (const t_pose pose : {couche, debout}) {
      auto v = voileEssai("GENOA", 1, 3, c.triangle, c.devers, pose);
      modele.vider();
      ancrage.clear();
      exporter(*v);
      aires.push_back(airesMembrane(modele));
      ASSERT_GT(aires.back().n, 100);
    }
    EXPECT_NEAR(aires[1].plat, aires[0].plat, aires[0].plat * 0.01);
    EXPECT_NEAR(aires[1].espace, aires[0].espace, aires[0].espace * 0.01);
    if (c.aire > 0) {
      EXPECT_NEAR(aires[0].espace, c.aire, c.aire * 2e-3);
      EXPECT_NEAR(aires[1].espace, c.aire, c.aire * 2e-3);
    }
  }
  EXPECT_TRUE(dialogues.calls().empty());
}

// The kinds of object in the order they must come; a kind may repeat.
int rang(const t_element3D& o) {
  if (auto* p = dynamic_cast<const t_CST_PTS*>(&o)) {
    if (p->nom.find("Batten") != std::string::npos) return 6;
    return p->typePoint == 99 ? 1 : 0;  // made inside a panel, with its triangles
  }
  if (auto* t = dynamic_cast<const t_CST_T3L*>(&o)) return t->IsTriangleRenfort ? 2 : 1;
  if (dynamic_cast<const t_CST_VOI*>(&o)) return 3;
  if (auto* s = dynamic_cast<const t_CST_BLSEG*>(&o)) return s->nom.find("Pocket") != std::string::npos ? 6 : 4;
  if (auto* g = dynamic_cast<const t_CST_GLD*>(&o)) {
    if (g->nom.find("Batten") != std::string::npos) return 6;
    return g->nom.find("Clew") != std::string::npos ? 5 : 4;
  }
  if (dynamic_cast<const t_CST_FFF*>(&o)) return 7;
  if (dynamic_cast<const t_CST_FFB*>(&o)) return 8;
  return 6;  // the battens' sections, beams, rails and cables
}

TEST_F(Export, ObjectsComeInTheirOrder) {
  for (const int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    const auto v = exporterEnMode(mode);
    int avant = 0;
    std::vector<int> vus(9, 0);
    for (const auto& e : modele.elements()) {
      const int r = rang(*e);
      EXPECT_GE(r, avant) << typeid(*e).name();
      avant = std::max(avant, r);
      ++vus[static_cast<std::size_t>(r)];
    }
    EXPECT_GT(vus[0], 0);
    EXPECT_EQ(vus[3], 1);
    EXPECT_EQ(vus[4], 4);
    EXPECT_EQ(vus[5], 0);  // no clew slider without a named sail
    EXPECT_GT(vus[6], 0);
    EXPECT_EQ(vus[7], 1);
    EXPECT_EQ(vus[8], 1);
  }
}

TEST_F(Export, BothBattensGoIntoTheModelOnTheirOwnLinePoints) {
  auto v = voileEssai("GENOA");
  exporter(*v);
  for (const int R : {0, 1}) {
    SCOPED_TRACE(R);
    const std::string nom = "GENOA Batten " + std::to_string(R);
    auto* poche = nomme<t_CST_GLD>(modele, nom);
    ASSERT_NE(poche, nullptr);
    ASSERT_GE(poche->liste.size(), 10u);
    const float z = R == 0 ? 3.0f : 6.0f;
    for (t_element3D* p : poche->liste) {
      auto* s = dynamic_cast<t_CST_PTS*>(p);
      ASSERT_NE(s, nullptr);
      EXPECT_NEAR(s->Pos.z, z, 1e-3f);
    }
  }
}

TEST_F(Export, OnlyTheFirstSailGetsTheClewSliderAndIdSailOne) {
  // A model with the rails both sails name.
  auto rail = [&](const std::string& p_nom) {
    auto r = std::make_unique<t_CST_RLS>();
    r->nom = p_nom;
    t_CST_RLS* brut = r.get();
    modele.AjouterCST(std::move(r));
    return brut;
  };
  t_CST_RLS* guindant1 = rail("STAY");
  t_CST_RLS* ecoute = rail("TRACK");
  t_CST_listeObject bateau;
  auto g2 = std::make_unique<t_CST_BLSEG>();
  g2->nom = "GROOVE";
  t_CST_BLSEG* guindant2 = g2.get();
  bateau.AjouterCST(std::move(g2));

  auto genois = voileEssai("GENOA");
  auto gv = voileEssai("MAIN");
  suivi.f_identRailGuindant1 = "STAY";
  suivi.f_identRailEcoute1 = "TRACK";
  suivi.f_identRailGuindant2 = "GROOVE";
  suivi.f_voile1 = genois.get();
  suivi.f_voile2 = gv.get();
  exporter(*genois, false, &bateau);
  exporter(*gv, false, &bateau);

  auto* luff1 = nomme<t_CST_GLD>(modele, "GENOA Luff");
  ASSERT_NE(luff1, nullptr);
  EXPECT_EQ(luff1->Rail, guindant1);
  EXPECT_EQ(luff1->source, "GENOA");
  auto* luff2 = nomme<t_CST_GLD>(modele, "MAIN Luff");
  ASSERT_NE(luff2, nullptr);
  EXPECT_EQ(luff2->Rail, guindant2);  // found in the boat's list
  EXPECT_EQ(nomme<t_CST_BLSEG>(modele, "MAIN Luff"), nullptr);

  auto* clew = nomme<t_CST_GLD>(modele, "GENOA Clew");
  ASSERT_NE(clew, nullptr);
  EXPECT_EQ(clew->Rail, ecoute);
  ASSERT_EQ(clew->liste.size(), 1u);
  EXPECT_EQ(static_cast<t_CST_PTS*>(clew->liste[0])->nom, "Clew");
  EXPECT_EQ(nomme<t_CST_GLD>(modele, "MAIN Clew"), nullptr);

  std::map<std::string, int> idSail;
  for (t_CST_FFF* f : objets<t_CST_FFF>(modele)) idSail[f->source + " file"] = f->idSail;
  for (t_CST_FFB* b : objets<t_CST_FFB>(modele)) idSail[b->source + " bundle"] = b->idSail;
  EXPECT_EQ(idSail, (std::map<std::string, int>{
                        {"GENOA file", 1}, {"GENOA bundle", 1}, {"MAIN file", 0}, {"MAIN bundle", 0}}));

  // A clew rail that is nowhere: no clew slider; a luff rail that is
  // nowhere: a plain segment list.
  modele.vider();
  suivi.f_identRailEcoute1 = "NONE";
  suivi.f_identRailGuindant1 = "NONE";
  exporter(*genois, false, &bateau);
  EXPECT_EQ(nomme<t_CST_GLD>(modele, "GENOA Clew"), nullptr);
  EXPECT_NE(nomme<t_CST_BLSEG>(modele, "GENOA Luff"), nullptr);
}

TEST_F(Export, FibreFileAndBundlesComeFromTheScripts) {
  struct Cas {
    int scripts, fibres;
    bool avertissement;
  };
  for (const Cas c : {Cas{0, 3, false}, Cas{1, 3, false}, Cas{2, 1, true}}) {
    SCOPED_TRACE(c.scripts * 10 + c.fibres);
    auto v = voileEssai("GENOA", c.scripts, c.fibres);
    modele.vider();
    const std::size_t messages = dialogues.calls().size();
    exporter(*v);
    const std::vector<t_CST_FFF*> fichiers = objets<t_CST_FFF>(modele);
    const std::vector<t_CST_FFB*> faisceaux = objets<t_CST_FFB>(modele);
    if (c.scripts == 0) {
      EXPECT_TRUE(fichiers.empty());
      EXPECT_TRUE(faisceaux.empty());
      continue;
    }
    ASSERT_EQ(fichiers.size(), 1u);
    ASSERT_EQ(faisceaux.size(), static_cast<std::size_t>(c.scripts));
    EXPECT_EQ(fichiers[0]->idSail, 0);
    EXPECT_TRUE(fichiers[0]->filename.empty());
    std::size_t passages = 0;
    for (int i = 0; i < c.scripts; ++i) {
      const t_CST_FFB& b = *faisceaux[static_cast<std::size_t>(i)];
      const std::string id = "YARN" + std::to_string(i);
      EXPECT_EQ(b.nom, "GENOA Script " + std::to_string(i) + " " + id);
      EXPECT_EQ(b.FichierFibre, fichiers[0]);
      EXPECT_EQ(b.TypeFibre().substr(b.TypeFibre().size() - 4), "-" + std::to_string(c.fibres) + "y.");
      EXPECT_FLOAT_EQ(b.LargeurFuseau, (c.fibres - 1) * 0.01f);
      EXPECT_FLOAT_EQ(b.MasseLineaire, 0.01f);
      EXPECT_EQ(b.ListeIndicesPassages.Count(), 0);
      EXPECT_GT(b.ListePassages.Count(), 0);
      passages += static_cast<std::size_t>(b.ListePassages.Count());
      // The passes lie on the sail (the model frame is the sail's here).
      for (int j = 0; j < b.ListePassages.Count(); ++j) {
        for (const t_vect3& P : b.ListePassages.GET_element(j)) EXPECT_NEAR(P.y, 0.0f, 1e-4f);
      }
    }
    EXPECT_EQ(fichiers[0]->nom, "GENOA File " + std::to_string(passages));
    std::vector<std::string> attendus;
    if (c.avertissement) {
      for (int i = 0; i < c.scripts; ++i) {
        attendus.push_back("Warning: The head width of the yarn group \"YARN" + std::to_string(i) +
                           "\" is set to 0.0mm!");
      }
    }
    std::vector<std::string> lus;
    for (std::size_t k = messages; k < dialogues.calls().size(); ++k) {
      const std::string& texte = dialogues.calls()[k].text;
      if (texte.rfind("Warning: The head width", 0) == 0) lus.push_back(texte);
    }
    EXPECT_EQ(lus, attendus);
  }
}

TEST_F(Export, HighPrecisionIsLeftOffWhateverItWas) {
  auto v = voileEssai("GENOA");
  t_arbre_zones& r = racineDe(v->planCoupe());
  for (const bool avant : {false, true}) {
    r.SetCouturesHautePrecision(avant);
    modele.vider();
    exporter(*v);
    EXPECT_FALSE(r.CouturesHautePrecision());
  }
}

TEST_F(Export, AMissingOrWrongContextIsRefusedBeforeAnythingIsAdded) {
  auto v = voileEssai("GENOA");
  EXPECT_THROW(CompleterListeElementCSTFile2(*v, matriceTranslation({}), nullptr, modele, &ancrage, false, false,
                                             nullptr),
               ErreurExportStructure);
  for (const float f : {0.0f, -1.0f, std::nanf("")}) {
    suivi.f_facteurMaillage = f;
    EXPECT_THROW(exporter(*v), ErreurExportStructure) << f;
  }
  suivi.f_facteurMaillage = 1;
  t_mat44 plat = matriceTranslation({});
  plat[2][2] = 0;
  suivi.placement = plat;
  EXPECT_THROW(exporter(*v), ErreurExportStructure);
  suivi.placement = matriceTranslation({});
  t_VoileSk sansForme;
  EXPECT_THROW(exporter(sansForme), ErreurExportStructure);
  EXPECT_EQ(modele.elements().Count(), 0);
  EXPECT_TRUE(ancrage.empty());
  EXPECT_FALSE(racineDe(v->planCoupe()).CouturesHautePrecision());
}

}  // namespace StructureVoileTest

namespace StructureVoileTest {

// A mast with a luff track, a sheeting track beside it and a genoa's
// chord triangulation, all at the root of the rig.
const std::vector<std::string> kRig{
    "[MAT", "nom=mast", "sections=(0.1,0.05,0)(0.05,0.03,12)", "]",
    "[RAIL", "nom=track", "position=(3,-1,0)", "longueur=0.02",
    "ancragesinduits=(SHEET,1,5,0,0,0,0,2,0,0,1,0,0.5)", "description=(0)", "]",
    "[GEOCHORD", "nom=genoa", "position=(0.2,0,0.5)", "angles=(0,0,10)", "description=(10,9.5,3.4)", "]",
};

template <class T>
T* dans(const t_elt3d_complexe& p_groupe, const std::string& p_ident) {
  for (const auto& e : p_groupe.elements()) {
    if (auto* t = dynamic_cast<T*>(e.get()); t && e->identificateur() == p_ident) return t;
    if (auto* g = dynamic_cast<const t_elt3d_complexe*>(e.get())) {
      if (T* t = dans<T>(*g, p_ident)) return t;
    }
  }
  return nullptr;
}

// The test sail (seams, patch and battens, no script) as the genoa of the
// chord triangulation.
std::unique_ptr<t_elt_listeVoiles> genoisSurBateau(int p_indiceTriangu) {
  auto r = std::make_unique<t_ptri_cordes>();
  r->nom = "NATIVE";
  r->f_Gu = 10;
  r->f_Ch = 9.5f;
  r->f_Bo = 3.4f;
  auto v = voileEssai("GENOA", 0);
  return std::make_unique<t_elt_listeVoiles>(std::move(v), std::make_unique<t_tri_Cordes>(std::move(r)),
                                             p_indiceTriangu, "model", 0, 0, 1);
}

TEST(ExportBateau, RigAndFittedGenoaMakeOneModelWithTheSailOnItsRails) {
  setProgramFolder(SAIL_PROGRAM_DIR);
  ScriptedDialogs dialogues;
  ScopedDialogs installes{dialogues};
  t_bateau bateau;
  ASSERT_TRUE(bateau.InitialiserWithStringList(&kRig, "boat", ""));
  ASSERT_EQ(bateau.liste_triangu().size(), 1u);
  t_triangulation& triangu = *bateau.liste_triangu()[0];
  t_Mat* mat = dans<t_Mat>(bateau.Rig(), "MAST");
  ASSERT_NE(mat, nullptr);
  mat->record().f_StructureTrackMode = 2;
  ASSERT_NE(dans<t_Rail>(bateau.Rig(), "TRACK"), nullptr);
  bateau.AjouterVoile(genoisSurBateau(0));
  bateau.AjusterVoileSurTriangu(0, true, true);
  t_VoileSk& genois = *bateau.liste_voiles().GetVoile(0);

  t_suiviCST suivi;
  suivi.f_voile1 = &genois;
  suivi.f_identRailGuindant1 = "MAST";
  suivi.f_identRailEcoute1 = "TRACK";
  t_CST_listeObject modele;
  bateau.Rig().CompleterListeElementCSTFile(matriceTranslation({}), &suivi, &modele, true);
  const int rig = modele.elements().Count();
  ASSERT_GT(rig, 0);
  t_element3D* railMat = modele.RechercheRLSorBLSEGByIdent("MAST", true, true);
  t_element3D* railEcoute = modele.RechercheRLSorBLSEGByIdent("TRACK", true, true);
  ASSERT_NE(railMat, nullptr);
  ASSERT_NE(railEcoute, nullptr);

  std::vector<t_CST_PTS*> ancrage;
  CompleterListeElementCSTFile2(genois, matriceTranslation({}), &suivi, modele, &ancrage, false, false, nullptr);
  EXPECT_GT(modele.elements().Count(), rig);
  auto* luff = nomme<t_CST_GLD>(modele, "GENOA Luff");
  ASSERT_NE(luff, nullptr);
  EXPECT_EQ(luff->Rail, railMat);
  auto* clew = nomme<t_CST_GLD>(modele, "GENOA Clew");
  ASSERT_NE(clew, nullptr);
  EXPECT_EQ(clew->Rail, railEcoute);

  // The standing genoa, seams and all, gets its membrane, its pointed head
  // panel included.
  EXPECT_GT(airesMembrane(modele).n, 100);
  EXPECT_TRUE(dialogues.calls().empty()) << dialogues.calls().front().text;

  // The corners stand where the triangulation puts them in the scene.
  const t_triangle t = triangu.get_Triangle();
  const t_mat44 place = triangu.position();
  // A chord triangulation is triangular: no aft head corner.
  ASSERT_LT(distance3d(t.corne, t.drisse), 1e-5f);
  EXPECT_TRUE(pointsDeType(modele, -3).empty());
  const std::pair<int, t_vect3> coins[] = {{-5, t.amure}, {-2, t.drisse}, {-4, t.ecoute}};
  for (const auto& [type, P] : coins) {
    SCOPED_TRACE(type);
    const std::vector<t_CST_PTS*> p = pointsDeType(modele, type);
    ASSERT_EQ(p.size(), 1u);
    proche(p[0]->Pos, transformerPoint3d(place, P), 1e-3f);
  }
}

}  // namespace StructureVoileTest
