// The margin walks look for contacts either with every test the walk calls
// for, or with the quick rejections and the grid of segments: the two give
// the same points, bit for bit, on outlines of every kind.

#include "geometry/offsets/GrilleSegments.h"
#include "geometry/offsets/kv_polygones2dMarges.h"
#include "geometry/vectors/VectorMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace margin_contact_search_test {

TEST(GrilleSegments, GivesExactlyTheSegmentsWhoseBoxesMeetTheBox) {
  // Short segments of a wavy outline beside a few long ones that cross
  // many cells, and boxes inside, across and outside it.
  std::mt19937 gen(5);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  std::vector<t_vect2> pts;
  for (int i = 0; i < 500; ++i) {
    const double th = 2 * kPiDouble * i / 500;
    const double r = 50 * (1 + 0.2 * std::sin(5 * th));
    pts.push_back({static_cast<float>(r * std::cos(th)), static_cast<float>(r * std::sin(th))});
    if (i % 125 == 0) pts.push_back({-pts.back().x, -pts.back().y});
  }
  const t_grilleSegments grille(pts, 2.0f);
  std::vector<int> trouves;
  for (int q = 0; q < 2000; ++q) {
    const float x = -80 + 160 * u(gen), y = -80 + 160 * u(gen);
    const float l = 20 * u(gen), h = 20 * u(gen);
    const t_boite2d boite{x, y, x + l, y + h};
    grille.chercher(boite, trouves);
    std::sort(trouves.begin(), trouves.end());
    std::vector<int> attendus;
    for (int k = 0; k + 1 < static_cast<int>(pts.size()); ++k) {
      if (boiteSegment(pts[static_cast<std::size_t>(k)], pts[static_cast<std::size_t>(k) + 1]).recouvre(boite)) {
        attendus.push_back(k);
      }
    }
    ASSERT_EQ(trouves, attendus) << "query " << q;
  }
  // Outside everything, and an empty grid.
  grille.chercher({1000, 1000, 1001, 1001}, trouves);
  EXPECT_TRUE(trouves.empty());
  const t_grilleSegments vide(std::vector<t_vect2>{}, 1.0f);
  vide.chercher({-1, -1, 1, 1}, trouves);
  EXPECT_TRUE(trouves.empty());
}

enum class Forme { Hasard, Etoile, Dentelee, Fentes, Aiguilles };

struct Cas {
  Forme forme;
  int n;
  unsigned graine;
  double x0;  // where the outline is moved to
  double y0;
};

// Random simple-looking outlines (random radii at sorted random angles),
// stars with deep points, jagged outlines (noise above the margin), a comb
// of slots narrower and wider than the margin, and stars of needles whose
// mitres reach far out.
t_polygone_2d contour(const Cas& c) {
  std::mt19937 gen(c.graine);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<t_vect2> pts;
  const auto ajouter = [&](double x, double y) {
    pts.push_back({static_cast<float>(c.x0 + x), static_cast<float>(c.y0 + y)});
  };
  switch (c.forme) {
    case Forme::Hasard: {
      std::vector<double> angles;
      for (int i = 0; i < c.n; ++i) angles.push_back(2 * kPiDouble * u(gen));
      std::sort(angles.begin(), angles.end());
      for (const double th : angles) {
        const double r = 100 * (0.4 + 0.6 * u(gen));
        ajouter(r * std::cos(th), r * std::sin(th));
      }
      break;
    }
    case Forme::Etoile:
      for (int i = 0; i < c.n; ++i) {
        const double th = 2 * kPiDouble * i / c.n;
        const double r = 100 * (i % 2 == 0 ? 1.0 : 0.35 + 0.2 * u(gen));
        ajouter(r * std::cos(th), r * std::sin(th));
      }
      break;
    case Forme::Aiguilles:
      for (int i = 0; i < c.n; ++i) {
        const double th = 2 * kPiDouble * i / c.n;
        const double r = 100 * (i % 2 == 0 ? 1.0 : 0.03 + 0.05 * u(gen));
        ajouter(r * std::cos(th), r * std::sin(th));
      }
      break;
    case Forme::Dentelee:
      for (int i = 0; i < c.n; ++i) {
        const double th = 2 * kPiDouble * (i + 0.3 * (u(gen) - 0.5)) / c.n;
        const double r = 100 * (1 + 0.25 * (2 * u(gen) - 1));
        ajouter(r * std::cos(th), r * std::sin(th));
      }
      break;
    case Forme::Fentes: {
      // Teeth 10 wide along the top of a 200 x 60 bar, slots 1 to 12 wide.
      double x = 0;
      ajouter(0, 0);
      ajouter(200, 0);
      ajouter(200, 60);
      std::vector<double> bords;
      while (x < 190) {
        bords.push_back(x);
        x += 10 + 1 + 11 * u(gen);
      }
      for (auto it = bords.rbegin(); it != bords.rend(); ++it) {
        const double fond = 20 + 30 * u(gen);
        ajouter(*it + 10, 60);
        ajouter(*it + 10, fond);
        ajouter(*it, fond);
        ajouter(*it, 60);
      }
      ajouter(0, 60);
      break;
    }
  }
  pts.push_back(pts.front());
  t_polygone_2d p(std::move(pts));
  if (c.graine % 2 == 0) p.inverser();
  return p;
}

std::string nom(const Cas& c) {
  const char* formes[] = {"random", "star", "jagged", "slots", "needles"};
  return std::string(formes[static_cast<int>(c.forme)]) + " n=" + std::to_string(c.n) + " seed=" +
         std::to_string(c.graine) + " at (" + std::to_string(c.x0) + ", " + std::to_string(c.y0) + ")";
}

void attendreIdentiques(const t_polygone_2d& complet, const t_polygone_2d& accelere, const std::string& cas) {
  ASSERT_EQ(complet.Count(), accelere.Count()) << cas;
  for (int i = 0; i < complet.Count(); ++i) {
    ASSERT_EQ(complet[i].x, accelere[i].x) << cas << ", point " << i;
    ASSERT_EQ(complet[i].y, accelere[i].y) << cas << ", point " << i;
  }
}

TEST(MargeRechercheContacts, AcceleratedWalksGiveTheSamePointsAsCompleteOnes) {
  std::vector<Cas> cas;
  unsigned graine = 71;
  for (const Forme f : {Forme::Hasard, Forme::Etoile, Forme::Dentelee, Forme::Fentes, Forme::Aiguilles}) {
    for (const int n : {12, 40, 200}) {
      cas.push_back({f, n, graine++, 0, 0});
      cas.push_back({f, n, graine++, 6000, -4000});
    }
  }
  int points = 0;
  for (const Cas& c : cas) {
    const t_polygone_2d p = contour(c);
    for (const float m : {0.7f, 4.0f, 15.0f}) {
      for (const bool dedans : {false, true}) {
        for (const bool ferme : {true, false}) {
          const std::string quoi = nom(c) + " margin " + std::to_string(m) + (dedans ? " inside" : " outside") +
                                   (ferme ? "" : " open");
          const auto vc = margeVive(p, m, dedans, ferme, t_rechercheContacts::Complet);
          const auto va = margeVive(p, m, dedans, ferme, t_rechercheContacts::Accelere);
          attendreIdentiques(*vc, *va, "sharp, " + quoi);
          const auto rc =
              margeArrondie(p, m, dedans, ferme, false, false, 0, 0, 0.05f, 0.05f, t_rechercheContacts::Complet);
          const auto ra =
              margeArrondie(p, m, dedans, ferme, false, false, 0, 0, 0.05f, 0.05f, t_rechercheContacts::Accelere);
          attendreIdentiques(*rc, *ra, "rounded, " + quoi);
          points += vc->Count() + rc->Count();
        }
      }
    }
  }
  EXPECT_GT(points, 100000);
}

}  // namespace margin_contact_search_test
