// The mast's geometry: heights along the bend curve, points given by
// offsets and height, the section outlines, and the mesh build.
#include "rig/mast/Unit_Mat.h"

#include "rig/mast/kv_cintreEspar.h"
#include "geometry/vectors/VectorMath.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/Vect2d3d.h"
#include "scene/elements/kv_gardeConstruction.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <stdexcept>
#include <utility>

namespace {

constexpr float kPas = 0.001f;          // parameter step of the tangents
constexpr int kPointsParSection = 36;   // outline points of a ring
constexpr float kAnneauxMat = 30.0f;    // rings of the whole mast, shared out among the intervals

// The rings of each interval between sections, its first the previous
// interval's last. From 22 sections the share rounds to 1 ring (0 from 61),
// which has no interpolation step: every interval keeps at least two.
int anneauxParIntervalle(std::size_t p_nbIntervalles) {
  return std::max(2, static_cast<int>(std::nearbyint(kAnneauxMat / static_cast<float>(p_nbIntervalles))));
}

float longueur2d(const t_polygone_2d& p) {
  float l = 0;
  for (int i = 1; i < p.Count(); ++i) l += distancePoints2d(p[i - 1], p[i]);
  return l;
}

// e1 = unit(V x T), e2 = unit(T x e1): with T up the mast, e2 points to
// the bend side and e1 across.
void repereSection(const t_vect3& V, const t_vect3& T, t_vect3& e1, t_vect3& e2) {
  e1 = unitaire(produitVectorielVecteurs3d(V, T));
  e2 = unitaire(produitVectorielVecteurs3d(T, e1));
}

// The turn at b on the way from a to c (radians, unsigned).
float virage(const t_vect2& a, const t_vect2& b, const t_vect2& c) {
  return std::fabs(angleOrienteVecteurs2d(vecteur2d(a, b), vecteur2d(b, c)));
}

std::vector<t_vect2> ellipse(const t_vect3& s, const t_vect2& o, int n) {
  std::vector<t_vect2> points;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * std::numbers::pi * k / (n - 1);
    const double dx = s.y * std::cos(a);
    const double dy = s.x * std::sin(a);
    const double d = std::sqrt(dx * dx + dy * dy);
    const double r = d > 0 ? s.x * s.y / d : 0.0;
    points.push_back({static_cast<float>(r * std::cos(a) + o.x), static_cast<float>(r * std::sin(a) + o.y)});
  }
  return points;
}

// Rays from the barycentre meet the outline furthest along; the sharp
// corners of the drawing then replace their nearest resampled point.
std::vector<t_vect2> reechantillonner(const std::vector<t_vect2>& poly, const t_vect2& o, int n) {
  t_vect2 g;
  for (const t_vect2& p : poly) {
    g.x += p.x / static_cast<float>(poly.size());
    g.y += p.y / static_cast<float>(poly.size());
  }
  std::vector<t_vect2> points;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * std::numbers::pi * k / (n - 1);
    const t_vect2 dir{static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
    double meilleur = -1;
    for (std::size_t i = 0; i + 1 < poly.size(); ++i) {
      const t_vect2 A = poly[i];
      const t_vect2 B = poly[i + 1];
      const t_vect2 AB = vecteur2d(A, B);
      const double den = determinant2dEtendu(dir, AB);
      if (den == 0) continue;
      const t_vect2 GA = vecteur2d(g, A);
      const double t = determinant2dEtendu(GA, AB) / den;   // along the ray
      const double u = determinant2dEtendu(GA, dir) / den;  // along the segment
      if (t >= 0 && u >= 0 && u <= 1 && t > meilleur) meilleur = t;
    }
    const double t = meilleur < 0 ? 0.0 : meilleur;
    points.push_back({static_cast<float>(g.x + t * dir.x + o.x), static_cast<float>(g.y + t * dir.y + o.y)});
  }
  const int moitie = n / 2;
  for (std::size_t i = 1; i + 1 < poly.size(); ++i) {
    if (virage(poly[i - 1], poly[i], poly[i + 1]) <= std::numbers::pi_v<float> / 4) continue;
    const t_vect2 coin{poly[i].x + o.x, poly[i].y + o.y};
    int plusProche = -1;
    float dMin = std::numeric_limits<float>::max();
    auto essayer = [&](int j) {
      if (j < 0 || j >= n) return;
      const float d = distanceCarreePoints2d(coin, points[static_cast<std::size_t>(j)]);
      if (d < dMin) {
        dMin = d;
        plusProche = j;
      }
    };
    if (poly[i].y > g.y) {
      for (int j = 1; j <= moitie - 1; ++j) essayer(j);
    } else {
      for (int j = n - 2; j >= n - moitie; --j) essayer(j);
    }
    if (plusProche >= 0) points[static_cast<std::size_t>(plusProche)] = coin;
  }
  return points;
}

// Removes, one at a time until p_n are left, the interior point where the
// outline turns least (the first of equal ones); the last point when no
// turn can be worked out. The points stay in a linked list and the interior
// ones in a set by turn and place: a removal works out again only the turns
// of its two neighbours.
std::vector<t_vect2> amincir(const std::vector<t_vect2>& p, std::size_t p_n, std::int64_t* p_nbVirages) {
  if (p_n == 0) return {};
  constexpr std::size_t kAucun = std::numeric_limits<std::size_t>::max();
  const std::size_t taille = p.size();
  std::vector<std::size_t> prec(taille);
  std::vector<std::size_t> suiv(taille);
  for (std::size_t i = 0; i < taille; ++i) {
    prec[i] = i == 0 ? kAucun : i - 1;
    suiv[i] = i + 1 == taille ? kAucun : i + 1;
  }
  std::vector<float> tour(taille, 0.0f);
  std::vector<bool> classe(taille, false);
  std::set<std::pair<float, std::size_t>> plats;
  const auto sortir = [&](std::size_t i) {
    if (classe[i]) plats.erase({tour[i], i});
    classe[i] = false;
  };
  // A turn that is not below the largest float (not a number) is never the
  // least.
  const auto classer = [&](std::size_t i) {
    sortir(i);
    if (prec[i] == kAucun || suiv[i] == kAucun) return;
    tour[i] = virage(p[prec[i]], p[i], p[suiv[i]]);
    if (p_nbVirages) ++*p_nbVirages;
    if (!(tour[i] < std::numeric_limits<float>::max())) return;
    plats.insert({tour[i], i});
    classe[i] = true;
  };
  for (std::size_t i = 0; i < taille; ++i) classer(i);
  std::size_t dernier = taille - 1;
  for (std::size_t reste = taille; reste > p_n; --reste) {
    const std::size_t retrait = plats.empty() ? dernier : plats.begin()->second;
    sortir(retrait);
    const std::size_t a = prec[retrait];
    const std::size_t b = suiv[retrait];
    if (a != kAucun) suiv[a] = b;
    if (b != kAucun) prec[b] = a;
    if (retrait == dernier) dernier = a;
    if (a != kAucun) classer(a);
    if (b != kAucun) classer(b);
  }
  // The first point goes only when the last one left does.
  std::vector<t_vect2> gardes;
  for (std::size_t i = 0; i != kAucun; i = suiv[i]) gardes.push_back(p[i]);
  return gardes;
}

}  // namespace

std::vector<t_vect2> ContourSectionAjuste(const std::vector<t_vect2>& p_contour, const t_vect2& p_decalage, int p_n,
                                          std::int64_t* p_nbVirages) {
  if (p_n < 0) throw std::invalid_argument("An outline of a negative number of points");
  std::vector<t_vect2> p;
  for (const t_vect2& q : p_contour) p.push_back({q.x + p_decalage.x, q.y + p_decalage.y});
  if (p.size() > static_cast<std::size_t>(p_n)) p = amincir(p, static_cast<std::size_t>(p_n), p_nbVirages);
  while (static_cast<int>(p.size()) < p_n) {
    std::size_t plusLong = p.size();
    float lMax = -1;
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
      const float l = distanceCarreePoints2d(p[i], p[i + 1]);
      if (l > lMax) {
        lMax = l;
        plusLong = i;
      }
    }
    if (plusLong >= p.size()) p.push_back({0, 0});
    else p.insert(p.begin() + static_cast<std::ptrdiff_t>(plusLong) + 1, milieuSegment2d(p[plusLong], p[plusLong + 1]));
  }
  return p;
}

float t_Mat::ParametreCintreAHauteur(float p_hauteur) const { return parametreALongueur(*f_cintre, p_hauteur); }

t_vect3 t_Mat::PointSurMat(const t_vect3& p_point, bool p_extrapoler) const {
  const float L = longueur2d(f_cintre->GetPolygone2d());
  const float h = p_point.z;
  t_vect3 base;
  t_vect3 T;
  if (h < 0) {
    base = f_cintre->Point_a(0);
    T = unitaire(f_cintre->Point_a(kPas) - base);
    if (p_extrapoler) base = base + T * h;
  } else if (h > L) {
    base = f_cintre->Point_a(1);
    T = unitaire(base - f_cintre->Point_a(1 - kPas));
    if (p_extrapoler) base = base + T * (h - L);
  } else {
    const float t = ParametreCintreAHauteur(h);
    base = f_cintre->Point_a(t);
    T = t - kPas < 0 ? unitaire(f_cintre->Point_a(t + kPas) - base)
                     : unitaire(base - f_cintre->Point_a(t - kPas));
  }
  t_vect3 e1;
  t_vect3 e2;
  repereSection(f_cintre->vectdir(), T, e1, e2);
  return base + (e2 * p_point.x + e1 * p_point.y);
}

std::vector<std::vector<t_vect2>> t_Mat::CalculerSectionsTube(int p_n) const {
  const t_pMat& r = *f_pMat;
  std::vector<std::vector<t_vect2>> contours;
  for (std::size_t i = 0; i < r.f_sectionsTube.size(); ++i) {
    const t_vect2 o = i < r.f_OffsetSectionsTube.size() ? r.f_OffsetSectionsTube[i] : t_vect2{};
    const std::vector<t_vect2> poly = i < r.f_listePolySections.size() ? r.f_listePolySections[i] : std::vector<t_vect2>{};
    const bool reech = i >= r.f_listeRediscretiseSections.size() || r.f_listeRediscretiseSections[i];
    if (poly.empty()) contours.push_back(ellipse(r.f_sectionsTube[i], o, p_n));
    else if (reech) contours.push_back(reechantillonner(poly, o, p_n));
    else contours.push_back(ContourSectionAjuste(poly, o, p_n));
  }
  return contours;
}

// The rings, two facets a segment between neighbouring lines along the
// mast, and a mark at the foot, the top, each named point and each
// connection the build names.
std::int64_t t_pMat::borneMaillage() const {
  std::int64_t anneaux = 0;
  if (f_sectionsTube.size() >= 2) {
    const std::size_t n = f_sectionsTube.size() - 1;
    anneaux = 1 + static_cast<std::int64_t>(n) * (anneauxParIntervalle(n) - 1);
  }
  const auto nommee = [](bool p_specifique, const std::string& p_ref) { return p_specifique && p_ref.empty() ? 1 : 0; };
  const std::int64_t ancrages = 2 + static_cast<std::int64_t>(std::min(listePoints.size(), listeNoms.size())) +
                                nommee(f_SpecificLowerConnection, f_SpecificLowerConnectionRef) +
                                nommee(f_SpecificUpperConnection, f_SpecificUpperConnectionRef);
  return kPointsParSection * anneaux + 2 * (kPointsParSection - 1) * std::max<std::int64_t>(anneaux - 1, 0) +
         ancrages * kTailleMarqueAncrage;
}

t_vect2 t_Mat::connexion(bool p_specifique, t_vect3& p_connexion, std::string& p_ref, const char* p_nomDefaut,
                         t_vect3& p_point, const t_vect3& p_bout) {
  if (!p_specifique) return {p_bout.x, p_bout.y};
  t_pMat& r = *f_pMat;
  if (p_ref.empty()) {
    std::string nom = p_nomDefaut;
    while (std::find(r.listeNoms.begin(), r.listeNoms.end(), nom) != r.listeNoms.end()) nom += "_";
    p_ref = nom;
    r.listeNoms.push_back(nom);
    r.listePoints.push_back(p_connexion);
  } else {
    const std::string cle = majusculesAscii(p_ref);
    for (std::size_t i = 0; i < r.listeNoms.size() && i < r.listePoints.size(); ++i) {
      if (majusculesAscii(r.listeNoms[i]) == cle) {
        p_connexion = r.listePoints[i];
        break;
      }
    }
  }
  p_point = PointSurMat(p_connexion, false);
  return {p_connexion.x, p_connexion.z};
}

void t_Mat::CalculerMaillage() {
  // A reference that leads back here asks for this mesh while it builds:
  // the build under way goes on.
  if (f_enConstruction) return;
  const t_gardeConstruction garde(f_enConstruction);

  invalider();
  t_pMat& r = *f_pMat;
  if (PositionnerSurReference()) f_position = matriceRotationEuler(r.angles, r.posi);
  ViderAncragesInduits();
  f_poly3dFaceAvant = std::make_unique<t_polygone_3d>();

  std::vector<t_vect3> marqueurs;
  const t_vect3 pied = f_cintre->Point_a(0);
  const t_vect3 tete = f_cintre->Point_a(1);
  f_PLowerCon = pied;
  f_PUpperCon = tete;
  marqueurs.push_back(AjouterAncrageInduit("Anc_0", pied, {}));
  marqueurs.push_back(AjouterAncrageInduit("Anc_1", tete, {}));
  const t_vect2 refBas = connexion(r.f_SpecificLowerConnection, r.f_LowerConnection, r.f_SpecificLowerConnectionRef,
                                   "LOWERCON", f_PLowerCon, pied);
  const t_vect2 refHaut = connexion(r.f_SpecificUpperConnection, r.f_UpperConnection, r.f_SpecificUpperConnectionRef,
                                    "UPPERCON", f_PUpperCon, tete);
  f_Orientation = angleOrienteVecteurs2d({f_PUpperCon.x - f_PLowerCon.x, f_PUpperCon.y - f_PLowerCon.y},
                                         vecteur2d(refBas, refHaut));
  for (std::size_t i = 0; i < r.listePoints.size() && i < r.listeNoms.size(); ++i) {
    marqueurs.push_back(AjouterAncrageInduit(r.listeNoms[i], PointSurMat(r.listePoints[i], true), {}));
  }

  // Rings, each an outline of kPointsParSection points.
  const auto contours = CalculerSectionsTube(kPointsParSection);
  std::vector<std::vector<t_vect3>> anneaux;
  std::vector<t_vect3> faceAvant;
  if (contours.size() >= 2) {
    const std::size_t nbIntervalles = contours.size() - 1;
    const int m = anneauxParIntervalle(nbIntervalles);
    const t_vect3 V = f_cintre->vectdir();
    float t0 = 0;
    for (std::size_t i = 0; i < nbIntervalles; ++i) {
      const float t1 = ParametreCintreAHauteur(r.f_sectionsTube[i + 1].z - r.f_sectionsTube[0].z);
      for (int j = 0; j < m; ++j) {
        if (j == 0 && i > 0) continue;
        const float f = static_cast<float>(j) / static_cast<float>(m - 1);
        const float t = t0 + (t1 - t0) * f;
        const t_vect3 C = f_cintre->Point_a(t);
        const t_vect3 T = t - kPas < 0 ? unitaire(C - f_cintre->Point_a(t + kPas))
                                       : unitaire(f_cintre->Point_a(t - kPas) - C);
        t_vect3 e1;
        t_vect3 e2;
        repereSection(V, T, e1, e2);
        std::vector<t_vect3> anneau;
        float uMax = -std::numeric_limits<float>::max();
        t_vect3 avant = C;
        for (int k = 0; k < kPointsParSection; ++k) {
          const t_vect2& a = contours[i][static_cast<std::size_t>(k)];
          const t_vect2& b = contours[i + 1][static_cast<std::size_t>(k)];
          const float u = a.x + (b.x - a.x) * f;
          const float w = a.y + (b.y - a.y) * f;
          const t_vect3 p = C + (e2 * u + e1 * w);
          anneau.push_back(p);
          if (u > uMax) {
            uMax = u;
            avant = p;
          }
        }
        anneaux.push_back(std::move(anneau));
        faceAvant.push_back(avant);
      }
      t0 = t1;
    }
  }
  for (const t_vect3& p : faceAvant) f_poly3dFaceAvant->ajouter(p);

  const bool tube = f_ListeObjRigDeforme == nullptr || r.f_ExcludedFromTrimmingPreProcess;
  if (tube && !anneaux.empty()) {
    for (const auto& anneau : anneaux) {
      std::vector<std::int32_t> indices;
      for (const t_vect3& p : anneau) {
        indices.push_back(f_Noeuds.Count());
        Allouer_Noeud(p);
      }
      Allouer_maille(indices);
    }
    const auto nbAnneaux = static_cast<std::int32_t>(anneaux.size());
    int precedente = -1;
    for (std::int32_t k = 0; k < kPointsParSection; ++k) {
      std::vector<std::int32_t> indices;
      for (std::int32_t a = 0; a < nbAnneaux; ++a) indices.push_back(a * kPointsParSection + k);
      const int ligne = Allouer_maille(indices);
      if (precedente >= 0) faireFacettes_entreMailles(precedente, ligne);
      precedente = ligne;
    }
  }
  for (const t_vect3& p : marqueurs) AjouterMaillageAncrage(p, r.diago);

  if (tube) {
    auto recaler = [this](t_liste_vect3& liste) {
      for (int i = 0; i < liste.Count(); ++i) liste.SET_element(i, RecalerPointMat(liste[i]));
    };
    recaler(f_Noeuds);
    recaler(f_PointsInt);
    recaler(f_ancragesInduits);
    for (int i = 0; i < f_poly3dFaceAvant->Count(); ++i) {
      f_poly3dFaceAvant->SET_element(i, RecalerPointMat((*f_poly3dFaceAvant)[i]));
    }
  }
  f_maillage_Ok = true;
}
