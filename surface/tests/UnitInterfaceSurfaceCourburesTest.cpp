#include "surface/patch/UnitInterfaceSurface.h"

#include "SurfaceEssai.h"
#include "geometry/vectors/VectorMath.h"
#include "scene/elements/kv_Elements_3D.h"
#include "surface/ports/UnitWorkProgressStatus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace essai;

// A test surface with the mould's corners taken from its point function
// (tack at (0, 0), clew at (0, 1), head at (1, 0)) and a sail to orient the
// slices by.
class MouleEssai : public SurfaceEssai {
 public:
  MouleEssai(const Fonction& p_f, int p_lignes, int p_colonnes, int p_nS, int p_nT)
      : SurfaceEssai(p_f, p_lignes, p_colonnes, p_nS, p_nT),
        f_voile(f3(p_f(0, 0)), f3(p_f(0, 1))) {
    f_AmMoule = f3(p_f(0, 0));
    f_EcMoule = f3(p_f(0, 1));
    f_DrMoule = f3(p_f(1, 0));
    f_definition.setParent(&f_voile);
    setDefinition_surface(&f_definition);
    construireSurface();
  }
  // The probe length.
  double r() const { return distance3d(f_AmMoule, f_DrMoule) / 50.0; }

 private:
  VoileEssai f_voile;
  t_definition_surface_coons f_definition;
};

// The progress a computation drives, call by call.
struct Appel {
  std::string quoi;
  int valeur = 0;
  std::string texte;
};

class ProgressionEnregistree : public t_WorkProgressStatus {
 public:
  explicit ProgressionEnregistree(std::vector<Appel>& p_appels) : f_appels(p_appels) {}
  void initialize(int p_min, int p_max, const std::string& p_title) override {
    f_appels.push_back({"initialize " + std::to_string(p_min), p_max, p_title});
    t_WorkProgressStatus::initialize(p_min, p_max, p_title);
  }
  void setPosition(int p_value) override {
    f_appels.push_back({"setPosition", p_value, {}});
    t_WorkProgressStatus::setPosition(p_value);
  }
  void setTextInfo(const std::string& p_text) override {
    f_appels.push_back({"setTextInfo", 0, p_text});
    t_WorkProgressStatus::setTextInfo(p_text);
  }
  void Show() override { f_appels.push_back({"Show", 0, {}}); }
  void Refresh() override { f_appels.push_back({"Refresh", 0, {}}); }
  void Close() override { f_appels.push_back({"Close", 0, {}}); }

 private:
  std::vector<Appel>& f_appels;
};

// Records every progress window the computations open.
struct Enregistreur {
  std::vector<Appel> appels;
  int fenetres = 0;
  ScopedWorkProgressFactory installe{[this] {
    ++fenetres;
    return std::make_unique<ProgressionEnregistree>(appels);
  }};
};

// A figure's centre: its points come in opposite pairs j, j + 36.
D3 centre(const t_polygone_3d& f) { return 0.5 * (d3(f[0]) + d3(f[36])); }

TEST(t_surface_trov, FlatMouldCollapsesEveryFigureOntoItsPoint) {
  Enregistreur enregistreur;
  MouleEssai s(rectangle(4, 2), 2, 2, 9, 9);
  const t_liste_polygone_3d& figures = s.GetcourburePrincipales();
  ASSERT_GT(figures.Count(), 100);
  ASSERT_EQ(s.courburePrincipalesInverses().Count(), figures.Count());
  for (int i = 0; i < figures.Count(); ++i) {
    const t_polygone_3d& f = figures.GET_element(i);
    ASSERT_EQ(f.Count(), 72) << i;
    const D3 P = centre(f);
    EXPECT_NEAR(P.z, 0, 1e-6) << i;
    for (int k = 0; k < 72; ++k) {
      EXPECT_LT(norm(d3(f[k]) - P), 1e-4 * s.r()) << i << " point " << k;
    }
  }
  // The figures are kept: asking again computes nothing.
  EXPECT_EQ(&s.GetcourburePrincipales(), &figures);
  EXPECT_EQ(enregistreur.fenetres, 1);
}

// The progress window runs over the grid points: every point, in order,
// with its rounded share done.
TEST(t_surface_trov, CurvatureProgressRunsOverTheGridPoints) {
  Enregistreur enregistreur;
  MouleEssai s(rectangle(4, 2), 1, 1, 9, 9);
  const int nombre = s.GetcourburePrincipales().Count();
  ASSERT_GT(nombre, 100) << "every grid point of a flat mould is on it";
  const std::vector<Appel>& a = enregistreur.appels;
  ASSERT_EQ(a.size(), static_cast<std::size_t>(2 + 3 * nombre + 1));
  EXPECT_EQ(a[0].quoi, "initialize 0");
  EXPECT_EQ(a[0].valeur, nombre - 1);
  EXPECT_EQ(a[0].texte, "Principal curvature computation is in progress. Please wait...");
  EXPECT_EQ(a[1].quoi, "Show");
  int pourcentPrecedent = -1;
  for (int i = 0; i < nombre; ++i) {
    const Appel* pas = &a[static_cast<std::size_t>(2 + 3 * i)];
    EXPECT_EQ(pas[0].quoi, "setPosition");
    EXPECT_EQ(pas[0].valeur, i);
    ASSERT_EQ(pas[1].quoi, "setTextInfo");
    EXPECT_EQ(pas[2].quoi, "Refresh");
    const std::string& texte = pas[1].texte;
    ASSERT_GT(texte.size(), 6u);
    ASSERT_EQ(texte.substr(texte.size() - 6), "% done") << texte;
    const int pourcent = std::stoi(texte.substr(0, texte.size() - 6));
    EXPECT_NEAR(pourcent, 100.0 * i / nombre, 0.5) << i;
    EXPECT_GE(pourcent, pourcentPrecedent) << i;
    pourcentPrecedent = pourcent;
  }
  EXPECT_EQ(a[2 + 1].texte, "0% done");
  EXPECT_EQ(a[a.size() - 3].texte, "100% done") << "the last point is past 99.5%";
  EXPECT_EQ(a.back().quoi, "Close");
}

// Known normal curvatures: a walk of r along a normal section of curvature
// k turns by r k.
TEST(t_surface_trov, CurvatureOfSphereAndCylinder) {
  const double R = 10, r0 = 8;
  struct Cas {
    const char* quoi;
    Fonction f;
    // The share of the probe's curvature r / R in direction e.
    std::function<double(const D3& e)> part;
    // Far enough from the border for both walks to run their full length.
    std::function<bool(const D3& P, double r)> interieur;
  };
  const Cas cas[] = {
      {"sphere", sphere(R, 1, 1), [](const D3&) { return 1.0; },
       [R](const D3& P, double r) {
         const double m = 2 * r / R;
         return std::abs(std::asin(P.y / R)) < 0.5 - m && std::abs(std::atan2(P.x, P.z)) < 0.5 - m;
       }},
      {"cylinder about y", cylindre(r0, 1.2, 8),
       // sin^2 of the angle from the axis.
       [](const D3& e) { return 1 - e.y * e.y; },
       [r0](const D3& P, double r) {
         return P.y > 2 * r && P.y < 8 - 2 * r && std::abs(std::atan2(P.x, P.z)) < 0.6 - 2 * r / r0;
       }},
  };
  for (const Cas& c : cas) {
    Enregistreur enregistreur;
    // Cells about half a probe long.
    MouleEssai s(c.f, 2, 2, 51, 51);
    const double rho = std::string(c.quoi) == "sphere" ? R : r0;
    const double kMax = s.r() / rho;
    const t_liste_polygone_3d& figures = s.GetcourburePrincipales();
    int verifiees = 0;
    double ecartMax = 0, ecartSomme = 0;
    int ecarts = 0;
    for (int i = 0; i < figures.Count(); ++i) {
      const t_polygone_3d& f = figures.GET_element(i);
      const D3 P = centre(f);
      if (!c.interieur(P, s.r())) continue;
      ++verifiees;
      double rayonMax = 0;
      for (int j = 0; j < 36; ++j) {
        const D3 v = d3(f[j]) - P;
        EXPECT_NEAR(norm(d3(f[j + 36]) - P), norm(v), 1e-6) << c.quoi << " figure " << i << " probe " << j;
        const double k = norm(v);
        rayonMax = std::max(rayonMax, k);
        // A radius near 0 gives no direction to check it by.
        if (k < 0.1 * kMax) continue;
        const double attendu = kMax * c.part((1 / k) * v);
        ecartMax = std::max(ecartMax, std::abs(k - attendu) / kMax);
        ecartSomme += std::abs(k - attendu) / kMax;
        ++ecarts;
      }
      // Both moulds bend fully across some probe.
      EXPECT_NEAR(rayonMax, kMax, 0.15 * kMax) << c.quoi << " figure " << i;
    }
    EXPECT_GT(verifiees, 200) << c.quoi;
    EXPECT_LT(ecartMax, 0.15) << c.quoi;
    EXPECT_LT(ecartSomme / ecarts, 0.04) << c.quoi;
  }
}

// The flag: some probe of the figure bends towards its triangle's normal.
// Reversing t turns every triangle over.
TEST(t_surface_trov, FlagMarksFiguresBendingTowardsTheNormal) {
  const double R = 10;
  const Fonction calotte = sphere(R, 1, 1);
  const Fonction retournee = [calotte](double s, double t) { return calotte(s, 1 - t); };
  int marquees[2] = {0, 0};
  int cas = 0;
  for (const Fonction& f : {calotte, retournee}) {
    Enregistreur enregistreur;
    MouleEssai s(f, 2, 2, 21, 21);
    const t_liste_polygone_3d& figures = s.GetcourburePrincipales();
    const t_liste_Boolean& inverses = s.courburePrincipalesInverses();
    ASSERT_EQ(inverses.Count(), figures.Count());
    for (int i = 0; i < figures.Count(); ++i) {
      const D3 P = centre(figures.GET_element(i));
      // On the outline half the probes walk off the mould at once.
      if (std::abs(std::asin(P.y / R)) > 0.47 || std::abs(std::atan2(P.x, P.z)) > 0.47) continue;
      t_vect3 X;
      ptr_triangleSurface T = nullptr;
      ASSERT_TRUE(s.intersection(f3(P), {0, 0, 1}, X, T));
      // The sphere bends towards its centre, the origin.
      const bool versNormale = dot(d3(T->normal), -1.0 * P) > 0;
      EXPECT_EQ(inverses[i], versNormale) << cas << " figure " << i << " at " << P.x << " " << P.y << " " << P.z;
      marquees[cas] += inverses[i] ? 1 : 0;
    }
    ++cas;
  }
  // One orientation flags them all, the other none.
  EXPECT_TRUE((marquees[0] == 0) != (marquees[1] == 0)) << marquees[0] << " " << marquees[1];
}

TEST(t_surface_trov, ScaledFiguresAndTheirDisplayElement) {
  Enregistreur enregistreur;
  MouleEssai s(sphere(10, 1, 1), 2, 2, 11, 11);
  const t_liste_polygone_3d& figures = s.GetcourburePrincipales();
  ASSERT_GT(figures.Count(), 100);

  // Scale 1: the figures themselves.
  const t_liste_polygone_3d& unes = s.GetcourburePrincipalesAffichees();
  ASSERT_EQ(unes.Count(), figures.Count());
  EXPECT_EQ(unes.GET_element(7)[5], figures.GET_element(7)[5]);

  t_elt3d_complexe* element = s.maillageCourburesPrincipales();
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->identificateur(), "Surf");
  EXPECT_EQ(element->genre(), "COONS_SURFACE");
  EXPECT_EQ(element->couleur(), (t_coulRGB{255, 255, 255}));
  EXPECT_EQ(element->CouleurAmbiante(), (t_coul4{0.2f, 0.2f, 0.8f, 0.5f}));
  EXPECT_EQ(element->CouleurSpeculaire(), (t_coul4{0.8f, 0.8f, 0.2f, 0.8f}));
  ASSERT_EQ(element->elements().Count(), 1);
  auto* fils = dynamic_cast<t_3dFilaire*>(element->elements().lire_element(0));
  ASSERT_NE(fils, nullptr);
  ASSERT_EQ(fils->get_Noeuds().Count(), 72 * figures.Count());
  const t_Mat_entiers& mailles = fils->get_Mailles();
  ASSERT_EQ(mailles.Count(), figures.Count());
  for (int i : {0, figures.Count() - 1}) {
    ASSERT_EQ(mailles.GET_count(i), 73) << i;
    EXPECT_EQ(mailles.GET_element(i, 0), 72 * i) << "closed on its first node";
    EXPECT_EQ(mailles.GET_element(i, 71), 72 * i + 71);
    EXPECT_EQ(mailles.GET_element(i, 72), 72 * i);
  }

  // The same scale again rebuilds nothing.
  element->set_identificateur("kept");
  s.Set_AmplituteAffichageCourburesPrincipales(1.0f);
  EXPECT_EQ(s.maillageCourburesPrincipales()->identificateur(), "kept");

  // Scale 2 doubles every figure about the midpoint of its first and
  // second-to-last points.
  s.Set_AmplituteAffichageCourburesPrincipales(2.0f);
  EXPECT_EQ(s.amplituteAffichageCourburesPrincipales(), 2.0f);
  const t_liste_polygone_3d& doubles = s.GetcourburePrincipalesAffichees();
  ASSERT_EQ(doubles.Count(), figures.Count());
  for (int i = 0; i < figures.Count(); i += 17) {
    const t_polygone_3d& f = figures.GET_element(i);
    const t_polygone_3d& g = doubles.GET_element(i);
    ASSERT_EQ(g.Count(), 72);
    const D3 c = 0.5 * (d3(f[0]) + d3(f[70]));
    for (int k = 0; k < 72; ++k) {
      const D3 attendu = c + 2.0 * (d3(f[k]) - c);
      EXPECT_LT(norm(d3(g[k]) - attendu), 1e-5) << i << " point " << k;
    }
  }
  t_elt3d_complexe* nouveau = s.maillageCourburesPrincipales();
  EXPECT_EQ(nouveau->identificateur(), "Surf") << "rebuilt for the new scale";
  auto* filsNouveau = dynamic_cast<t_3dFilaire*>(nouveau->elements().lire_element(0));
  ASSERT_NE(filsNouveau, nullptr);
  EXPECT_EQ(filsNouveau->get_Noeuds()[3], doubles.GET_element(0)[3]);
  EXPECT_EQ(enregistreur.fenetres, 1) << "scaling computes no figure again";
}

TEST(t_surface_trov, CurvatureWithoutSailOrHeight) {
  // No sail: no slices, and the figures are not marked computed.
  SurfaceEssai sansVoile(rectangle(1, 1), 1, 1, 3, 3);
  EXPECT_THROW(sansVoile.GetcourburePrincipales(), std::logic_error);
  Enregistreur enregistreur;
  // A mould lying in the plane y = 0: an outline without height.
  MouleEssai plat(plan({0, 0, 0}, {1, 0, 0}, {0, 0, 1}), 1, 1, 3, 3);
  EXPECT_EQ(plat.GetcourburePrincipales().Count(), 0);
  EXPECT_EQ(plat.GetcourburePrincipalesAffichees().Count(), 0);
  EXPECT_EQ(enregistreur.fenetres, 0);
}

}  // namespace
