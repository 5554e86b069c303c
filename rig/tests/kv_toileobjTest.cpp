#include "rig/elements/kv_toileobj.h"

#include "geometry/vectors/VectorMath.h"
#include "rig/reader/kv_compilDES.h"
#include "scene/objects/Unit_ElementRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kv_toileobj_test {

// A post carrying one anchor "TOP" at a fixed scene point.
class Poteau : public t_ElementRig {
 public:
  Poteau(const std::string& nom, const t_vect3& p) : f_p(p) { set_identificateur(nom); }
  void CalculerMaillage() override {
    ViderAncragesInduits();
    AjouterAncrageInduit("Top", f_p, {});
    f_maillage_Ok = true;
  }
  t_vect3 f_p;
};

// A scene with an apex post above the origin and posts on a circle of
// radius 10 on the ground, at the given angles (degrees).
struct Scene {
  t_elt3d_complexe racine;
  explicit Scene(const std::vector<float>& angles, float hauteurSommet = 6) {
    poser("APEX", {0, hauteurSommet, 0});
    for (std::size_t i = 0; i < angles.size(); ++i) {
      const float t = angles[i] * kPi / 180;
      // Local (x, y) of the apex frame is scene (x, -z).
      poser("P" + std::to_string(i), {10 * std::cos(t), 0, -10 * std::sin(t)});
    }
  }
  void poser(const std::string& nom, const t_vect3& p) {
    auto e = std::make_unique<Poteau>(nom, p);
    e->reassigne_scene(&racine);
    racine.ajouter_element(std::move(e));
  }
  t_Catenoide& ajouter(std::unique_ptr<t_pCatenoide> r) {
    auto c = std::make_unique<t_Catenoide>(std::move(r));
    c->reassigne_scene(&racine);
    auto* p = c.get();
    racine.ajouter_element(std::move(c));
    return *p;
  }
};

std::unique_ptr<t_pCatenoide> membrane(int nbCoins, float a, float debV, float Rsommet, int nLong, float angleU,
                                       int NLarg) {
  auto r = std::make_unique<t_pCatenoide>();
  r->nom = "TENT";
  r->a = a;
  r->debV = debV;
  r->Rsommet = Rsommet;
  r->nLong = nLong;
  r->angleU = angleU * kPi / 180;
  r->NLarg = NLarg;
  r->SommetRef = "APEX";
  r->SommetRefInterne = "TOP";
  for (int i = 0; i < nbCoins; ++i) r->LstInputContour.push_back({"P" + std::to_string(i), "TOP", 8, 40, 0, 50, 50});
  return r;
}

std::vector<float> coinsReguliers(int n) {
  std::vector<float> a;
  for (int i = 0; i < n; ++i) a.push_back(360.0f * i / n);
  return a;
}

// Cells after the profile cells: the meridians, then the ring.
int nbMailles(t_Catenoide& c) { return c.get_Mailles().Count(); }
std::vector<std::int32_t> maille(t_Catenoide& c, int i) {
  std::vector<std::int32_t> v;
  const auto& l = c.get_Mailles().GET_liste(i);
  for (int k = 0; k < l.Count(); ++k) v.push_back(l[k]);
  return v;
}

float distanceAuContour(const std::vector<t_vect3>& contour, const t_vect3& p) {
  float best = 1e9f;
  for (std::size_t i = 1; i < contour.size(); ++i) {
    const t_vect3 a = contour[i - 1], b = contour[i];
    const t_vect3 ab = difference3d(a, b);
    float t = produitScalaire3d(difference3d(a, p), ab) / std::max(produitScalaire3d(ab, ab), 1e-12f);
    t = std::clamp(t, 0.0f, 1.0f);
    best = std::min(best, distance3d(somme3d(a, multScalaire3d(ab, t)), p));
  }
  return best;
}


TEST(kv_toileobj, ReadsDescriptionSectionsContourAndLoad) {
  t_pCatenoide r;
  bool suite = false;
  std::string l = "description=(2.5, 90, 0.25, 1.5, 4, 7, mast, anc_1)";
  ASSERT_TRUE(r.LireParamValueFromLigneFichierDES(t_parametre::pa_description, l, suite));
  EXPECT_FLOAT_EQ(r.a, 2.5f);
  EXPECT_NEAR(r.angleU, kPi / 2, 1e-6f);
  EXPECT_FLOAT_EQ(r.debV, 0.25f);
  EXPECT_FLOAT_EQ(r.Rsommet, 1.5f);
  EXPECT_EQ(r.nLong, 4);
  EXPECT_EQ(r.NLarg, 7);
  EXPECT_EQ(r.SommetRef, "MAST");
  EXPECT_EQ(r.SommetRefInterne, "ANC_1");

  l = "sections=(0, 90, 180)";
  ASSERT_TRUE(r.LireParamValueFromLigneFichierDES(t_parametre::pa_sections, l, suite));
  ASSERT_EQ(r.LstAnglesCout.size(), 3u);
  EXPECT_NEAR(r.LstAnglesCout[1], kPi / 2, 1e-6f);
  EXPECT_NEAR(r.LstAnglesCout[2], kPi, 1e-6f);

  // Spaces or commas between values, a list going on after "/".
  l = "contour=(post1 anc_0 10 40 90 50 60, post2, top, -5, 30, 0, 20, 30 /";
  ASSERT_TRUE(r.LireParamValueFromLigneFichierDES(t_parametre::pa_contour, l, suite));
  EXPECT_TRUE(suite);
  l = "post3, top, 1, 2, 3, 4, 5)";
  ASSERT_TRUE(r.LireParamValueFromLigneFichierDES(t_parametre::pa_contour, l, suite));
  EXPECT_FALSE(suite);
  ASSERT_EQ(r.LstInputContour.size(), 3u);
  EXPECT_EQ(r.LstInputContour[0], (t_courbeProSpli{"POST1", "ANC_0", 10, 40, r.LstInputContour[0].angle, 50, 60}));
  EXPECT_NEAR(r.LstInputContour[0].angle, kPi / 2, 1e-6f);
  EXPECT_EQ(r.LstInputContour[1].NomAncraInterne, "TOP");
  EXPECT_FLOAT_EQ(r.LstInputContour[1].va, -5);
  EXPECT_EQ(r.LstInputContour[2].NomAncra, "POST3");

  l = "contour=()";
  ASSERT_TRUE(r.LireParamValueFromLigneFichierDES(t_parametre::pa_contour, l, suite));
  EXPECT_EQ(r.LstInputContour.size(), 3u);

  l = "chargement=(1, -2, 3.5)";
  ASSERT_TRUE(r.LireParamValueFromLigneFichierDES(t_parametre::pa_chargement, l, suite));
  EXPECT_EQ(r.Chargement, (t_vect3{1, -2, 3.5f}));
  l = "installation=(a)";
  EXPECT_FALSE(r.LireParamValueFromLigneFichierDES(t_parametre::pa_installation, l, suite));
}

TEST(kv_toileobj, ContourIsClosedThroughItsProfiles) {
  Scene s(coinsReguliers(3));
  t_Catenoide& c = s.ajouter(membrane(3, 2, 0, 1, 4, 90, 6));
  ASSERT_EQ(c.contour().size(), 28u);
  EXPECT_EQ(c.contour().front(), c.contour().back());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(maille(c, i).size(), 10u);
  // Each profile runs from its corner to the next one.
  const auto& n = c.get_Noeuds();
  EXPECT_NEAR(distance3d(n[0], {10, 0, 0}), 0, 1e-5f);
  EXPECT_NEAR(distance3d(n[9], n[10]), 0, 1e-5f);
  EXPECT_NEAR(distance3d(n[29], n[0]), 0, 1e-5f);
  // A cambered profile leaves its chord.
  EXPECT_GT(distance3d(n[4], milieu3d(n[0], n[9])), 0.5f);
}

TEST(kv_toileobj, MeridiansFollowTheCatenaryFromRingToContour) {
  struct Cas {
    float a, debV, Rsommet;
  };
  for (const Cas k : {Cas{2, 0, 1}, Cas{1.5f, 0.3f, 0.8f}, Cas{3, 0.1f, 2}}) {
    Scene s(coinsReguliers(4));
    t_Catenoide& c = s.ajouter(membrane(4, k.a, k.debV, k.Rsommet, 4, 90, 8));
    const t_pCatenoide& r = c.record();
    EXPECT_FLOAT_EQ(r.translav, k.Rsommet - (1 - k.debV) * k.a);
    ASSERT_EQ(nbMailles(c), 4 + 5 + 1);
    EXPECT_EQ(c.get_facettes().Count(), 4 * 2 * 7);
    const auto& n = c.get_Noeuds();
    const auto anneau = maille(c, 9);
    ASSERT_EQ(anneau.size(), 5u);
    const float R0 = k.a * std::cosh(k.debV) + r.translav;
    for (int b = 0; b <= 4; ++b) {
      const auto m = maille(c, 4 + b);
      ASSERT_EQ(m.size(), 8u);
      EXPECT_EQ(anneau[b], m.front());
      const t_vect3 p0 = n[m.front()];
      EXPECT_NEAR(std::hypot(p0.x, p0.z), R0, 1e-4f);
      if (k.debV == 0) EXPECT_NEAR(p0.y, 6, 1e-4f);
      EXPECT_NEAR(std::atan2(-p0.z, p0.x), b * kPi / 8, 1e-5f);
      // The meridian ends on the contour, and the catenary r = a cosh(v) +
      // translav holds at every node with v = (debV + height / scale) / a.
      const t_vect3 fin = n[m.back()];
      EXPECT_LT(distanceAuContour(c.contour(), fin), 1e-3f);
      const double h1 = k.a * std::acosh((std::hypot(fin.x, fin.z) - r.translav) / k.a) - k.debV;
      const double echelle = (fin.y - 6) / h1;
      for (std::int32_t i : m) {
        const double rayon = std::hypot(n[i].x, n[i].z);
        const double v = (k.debV + (n[i].y - 6) / echelle) / k.a;
        EXPECT_NEAR(k.a * std::cosh(v) + r.translav, rayon, 1e-4 * std::max(1.0, rayon)) << b;
      }
    }
  }
}

TEST(kv_toileobj, ExplicitAnglesAreNotClosedIntoARing) {
  Scene s(coinsReguliers(5));
  auto r = membrane(5, 2, 0, 1, 0, 0, 5);
  r->LstAnglesCout = {0, 2 * kPi / 3, 4 * kPi / 3};
  t_Catenoide& c = s.ajouter(std::move(r));
  EXPECT_EQ(nbMailles(c), 5 + 3 + 1);
  EXPECT_EQ(c.get_facettes().Count(), 2 * 2 * 4);
  const t_vect3 p = c.get_Noeuds()[maille(c, 6).front()];
  EXPECT_NEAR(std::atan2(-p.z, p.x), 2 * kPi / 3, 1e-5f);
}

TEST(kv_toileobj, UndefinedMembranesBuildNoMeridianAndStayFinite) {
  struct Cas {
    const char* quoi;
    float a;
    int NLarg, nLong;
    bool coinsConnus;
  };
  for (const Cas k : {Cas{"a 0", 0, 6, 4, true}, Cas{"one node", 2, 1, 4, true}, Cas{"unresolved", 2, 6, 4, false},
                      Cas{"no angles", 2, 6, 0, true}}) {
    Scene s(k.coinsConnus ? coinsReguliers(3) : std::vector<float>{});
    t_Catenoide& c = s.ajouter(membrane(3, k.a, 0, 1, k.nLong, 90, k.NLarg));
    EXPECT_EQ(nbMailles(c), 3) << k.quoi;
    EXPECT_EQ(c.get_facettes().Count(), 0) << k.quoi;
    for (int i = 0; i < c.get_Noeuds().Count(); ++i) {
      const t_vect3 p = c.get_Noeuds()[i];
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << k.quoi;
    }
  }
  // Counts from text are cut to a drawable mesh.
  Scene s(coinsReguliers(3));
  t_Catenoide& c = s.ajouter(membrane(3, 2, 0, 1, 2000000000, 90, 2000000000));
  EXPECT_LE(c.get_Noeuds().Count(), 30 + 721 * 501);
}

TEST(kv_toileobj, ReferencesAndRenames) {
  Scene s(coinsReguliers(3));
  t_Catenoide& c = s.ajouter(membrane(3, 2, 0, 1, 4, 90, 6));
  std::vector<std::string> refs, internes;
  c.GetRefElementDependants(refs, false);
  c.GetRefInterneElementDependants(internes, false);
  EXPECT_EQ(refs, (std::vector<std::string>{"APEX", "P0", "P1", "P2"}));
  EXPECT_EQ(internes, (std::vector<std::string>{"TOP", "TOP", "TOP", "TOP"}));
  c.SetNomRefElementDependant(0, "A");
  c.SetNomRefElementDependant(3, "C");
  c.SetNomRefElementDependant(4, "none");
  refs.clear();
  c.GetRefElementDependants(refs, false);
  EXPECT_EQ(refs, (std::vector<std::string>{"A", "P0", "P1", "C"}));
}

TEST(kv_toileobj, MembraneInAFrameReadsBackEqual) {
  Scene s(coinsReguliers(4));
  auto r = membrane(4, 2, 0.2f, 1, 0, 0, 6);
  r->LstAnglesCout = {0, kPi / 4, kPi / 2};
  r->Chargement = {0, -3, 0};
  r->LstInputContour[1].angle = 0.3f;
  t_repere_cplx cadre;
  cadre.set_identificateur("TENTFRAME");
  auto membraneEcrite = std::make_unique<t_Catenoide>(std::move(r));
  membraneEcrite->reassigne_scene(&s.racine);
  t_Catenoide* ecrite = membraneEcrite.get();
  cadre.ajouter_element(std::move(membraneEcrite));
  std::vector<std::string> lignes;
  cadre.Ecrire_DansStringList(lignes, "");

  Scene relue(coinsReguliers(4));
  const t_resultatLecture res = CompilerDescriptionDES("", &lignes, {&relue.racine});
  ASSERT_TRUE(res.ok) << res.description;
  t_element3D* e = relue.racine.trouve_element("TENT");
  ASSERT_NE(e, nullptr);
  auto* lue = dynamic_cast<t_Catenoide*>(e);
  ASSERT_NE(lue, nullptr);
  EXPECT_NE(relue.racine.trouve_element("TENTFRAME"), nullptr);
  EXPECT_EQ(lue->record().Chargement, (t_vect3{0, -3, 0}));
  EXPECT_EQ(lue->record().LstAnglesCout.size(), 3u);

  // The written membrane, placed in its own scene, against the one read.
  s.racine.ajouter_element(cadre.retirer_element(ecrite));
  ASSERT_EQ(ecrite->get_Noeuds().Count(), lue->get_Noeuds().Count());
  ASSERT_GT(ecrite->get_Noeuds().Count(), 30);
  for (int i = 0; i < lue->get_Noeuds().Count(); ++i)
    EXPECT_LT(distance3d(ecrite->get_Noeuds()[i], lue->get_Noeuds()[i]), 1e-4f) << i;
}

}  // namespace kv_toileobj_test
