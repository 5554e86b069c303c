// Slides from the slider scripts: their positions along a side, and the
// slide seams of a zone placed or moved there.
#include "zones/layout/kv_zonesSlides.h"

#include "geometry/vectors/VectorMath.h"
#include "surface/shape/kv_skeleton.h"
#include "zones/tree/kv_parcoursArbre.h"
#include "zones/tree/kv_zones.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <utility>

int nbSlidesIntervalle(int p_valeur, int p_mode, double p_D, t_intervalleSlides p_intervalle) {
  if (p_mode != 1) return p_valeur;
  // A spacing of nothing would divide by zero: no slide in the interval.
  if (p_valeur <= 0) return 0;
  double e = p_D / (p_valeur / 1000.0);
  if (p_intervalle == t_intervalleSlides::entreLattes) e -= 1.0;
  if (p_intervalle == t_intervalleSlides::total) e += 1.0;
  if (!std::isfinite(e)) return 0;
  const double proche = std::round(e);
  double n = std::fabs(e - proche) < 1e-10 ? proche : std::trunc(e);
  if (std::fabs(n - e) > 0.01) n += 1.0;
  // A spacing over a length past the integers: as many as they hold.
  if (!(n < double(std::numeric_limits<int>::max()))) return std::numeric_limits<int>::max();
  return static_cast<int>(n);
}

namespace {

double debutSlides(const T_ScriptSliders& s, double L) {
  return s.f_paramDistance_Start_TopSlider != 0 ? s.f_distance_Start_TopSlider * L : s.f_distance_Start_TopSlider;
}

double finSlides(const T_ScriptSliders& s, double L) {
  return s.f_paramDistance_End_LowerSlider != 0 ? L - s.f_distance_End_LowerSlider * L
                                                 : L - s.f_distance_End_LowerSlider;
}

// Slides closer than a millimetre, the script's unit of spacing, are no
// slides a side can carry: a count beyond one a millimetre of the interval
// (and of the side) is taken as that many, so that a damaged script asking
// for a billion slides does not fill the memory.
int borneSlides(int k, double D, double L) {
  const double place = std::min(D, L);
  const double plus = place > 0.0 ? std::floor(place / 0.001) + 1.0 : 1.0;
  return k > plus ? static_cast<int>(plus) : k;
}

void parIntervalles(const T_ScriptSliders& s, double q, double r, double L, const std::vector<double>& lattes,
                    std::vector<double>& p) {
  // Without battens there is no interval to count from.
  if (lattes.empty()) return;
  const double b1 = lattes.front();
  const double bN = lattes.back();
  const int haut = s.f_NbSlidersOverTopFullBatten;
  if (haut > 0 && q < b1) {
    p.push_back(q);
    if (haut > 1) {
      const double D = b1 - q;
      const int k = borneSlides(
          nbSlidesIntervalle(haut, s.f_NbSlidersOverTopFullBattenMode, D, t_intervalleSlides::extremite), D, L);
      for (int i = 1; i < k; ++i) p.push_back(q + i * (D / k));
    }
  }
  const int bas = s.f_NbSlidersBelowLowerFullBatten;
  if (bas > 0 && r > bN) {
    p.push_back(r);
    if (bas > 1) {
      const double D = r - bN;
      const int k = borneSlides(
          nbSlidesIntervalle(bas, s.f_NbSlidersBelowLowerFullBattenMode, D, t_intervalleSlides::extremite), D, L);
      for (int i = 1; i < k; ++i) p.push_back(r - i * (D / k));
    }
  }
  const int entre = s.f_NbSlidersBetweenFullBattens;
  if (entre <= 0) return;
  for (std::size_t j = 0; j + 1 < lattes.size(); ++j) {
    const double D = lattes[j + 1] - lattes[j];
    const int k = borneSlides(
        nbSlidesIntervalle(entre, s.f_NbSlidersBetweenFullBattensMode, D, t_intervalleSlides::entreLattes), D, L);
    for (int i = 1; i <= k; ++i) p.push_back(lattes[j] + i * (D / (k + 1)));
  }
}

void parTotal(const T_ScriptSliders& s, double L, double q, double r, std::vector<double>& p) {
  const int total = s.f_TotalNbSliders;
  if (q < L && total > 0) p.push_back(q);
  if (r > q && total > 1) p.push_back(r);
  if (total > 2) {
    const double D = r - q;
    const int k = borneSlides(nbSlidesIntervalle(total, s.f_TotalNbSlidersMode, D, t_intervalleSlides::total), D, L);
    for (int i = 1; i <= k - 2; ++i) p.push_back(q + i * (D / (k - 1)));
  }
}

}  // namespace

std::vector<double> positionsSlidesCote(const T_ScriptSliders& p_script, double p_L,
                                        const std::vector<double>& p_lattes) {
  std::vector<double> p;
  const double q = debutSlides(p_script, p_L);
  const double r = finSlides(p_script, p_L);
  if (p_script.f_mode_Repartition == 0) {
    parIntervalles(p_script, q, r, p_L, p_lattes, p);
  } else {
    parTotal(p_script, p_L, q, r, p);
  }
  return p;
}

// ---------------------------------------------------------------------------
// Slide seams of a zone

namespace {

bool estLatte(t_TypeCouture t) { return t == t_TypeCouture::H_Batten || t == t_TypeCouture::H_FullBatten; }

// Developed length of the 3D outline from vertex a to vertex b (a <= b).
double longueurDev(const t_polygone_3d& p_poly, int a, int b) {
  double L = 0.0;
  for (int i = a; i < b; ++i) L += distance3d(p_poly[i], p_poly[i + 1]);
  return L;
}

int indicePlusProche(const t_polygone_2d& p_poly, const t_vect2& p) {
  int meilleur = -1;
  float d = 0.0f;
  for (int i = 0; i < p_poly.Count(); ++i) {
    const float di = distance2dCarre(p_poly[i], p);
    if (meilleur < 0 || di < d) {
      meilleur = i;
      d = di;
    }
  }
  return meilleur;
}

// A side of the sail along the zone's outline: its start and end corners'
// outline indices, its developed length and the positions of the battens
// that meet it.
struct t_coteSlides {
  int debut = 0;
  int fin = 0;
  double L = 0.0;
  std::vector<double> lattes;
};

// The side from the corner nearest p_start3d to the one nearest p_end3d
// along the zone's outline; none when its start or end corner has no node,
// which leaves it no length to spread slides along.
std::optional<t_coteSlides> coteSlides(t_arbre_zones& p_zone, const t_vect3& p_start3d, const t_vect3& p_end3d,
                                       const t_liste_NoeudModifContour& p_noeuds) {
  t_contour_zone& contour = p_zone.Getcontour();
  const t_polygone_2d& projete = contour.Getpolygone_projete();
  const t_polygone_3d& poly = contour.polygone();
  if (projete.Count() < 2 || poly.Count() != projete.Count()) return std::nullopt;
  const int iS = indicePlusProche(projete, contour.Projeter_Point3d_Sur_PlanRef(p_start3d));
  int iE = indicePlusProche(projete, contour.Projeter_Point3d_Sur_PlanRef(p_end3d));
  if (iE == 0) iE = poly.Count() - 1;

  // The side's nodes, from its start corner to its end corner.
  std::vector<t_NoeudModifContour> cote;
  bool dansCote = false;
  bool finTrouvee = false;
  for (const t_NoeudModifContour& n : p_noeuds) {
    if (!dansCote && n.typeElem == 1 && n.indicePointAv == iS) dansCote = true;
    if (!dansCote) continue;
    cote.push_back(n);
    if (cote.size() > 1 && n.typeElem == 1 && n.indicePointAv == iE) {
      finTrouvee = true;
      break;
    }
  }
  if (!finTrouvee || iE <= iS) return std::nullopt;

  const t_NoeudModifContour& S = cote.front();
  const double L = longueurDev(poly, S.indicePointAv, iE);
  const auto position = [&](const t_NoeudModifContour& n) {
    double p = longueurDev(poly, S.indicePointAv, std::max(n.indicePointAv, S.indicePointAv));
    if (n.Elem != nullptr) {
      const t_polygone_3d& p3 = n.Elem->Getpolygone3d();
      if (p3.Count() > 0) {
        const t_vect3& bout = n.indiceExtremiteElem != 0 ? p3[p3.Count() - 1] : p3[0];
        p += distance3d(poly[n.indicePointAv], bout);
      }
    }
    return p;
  };
  t_coteSlides c{S.indicePointAv, iE, L, {}};
  for (std::size_t j = 1; j + 1 < cote.size(); ++j) c.lattes.push_back(position(cote[j]));
  return c;
}

// The slides the other zones of p_zone's tree hold; none when p_zone is
// not in its plan's tree.
std::int64_t slidesAilleurs(t_arbre_zones& p_zone) {
  t_arbre_zones* racine = racineArbreZones(p_zone.parent());
  if (racine == nullptr) return 0;
  std::int64_t n = 0;
  bool trouvee = false;
  parcourirArbre(*racine, [&](t_arbre_zones& z) {
    if (&z == &p_zone) {
      trouvee = true;
      return;
    }
    for (int k = 0; k < z.NbCoutures(); ++k) n += z.GetCouture(k).TypeCouture() == t_TypeCouture::H_Slide ? 1 : 0;
  });
  return trouvee ? n : 0;
}

}  // namespace

void t_arbre_zones::Script_reconstruire_Sliders() {
  std::vector<int> indices;
  for (int k = 0; k < NbCoutures(); ++k) {
    if (GetCouture(k).TypeCouture() == t_TypeCouture::H_Slide) indices.push_back(k);
  }
  const int nbIni = static_cast<int>(indices.size());
  int iSlide = 0;

  t_liste_NoeudModifContour noeuds;
  RemplirListeNoeudPourModifContour(noeuds, true, false, true);
  // The outline is closed: a node on its first point is also on its last.
  const int dernier = Getcontour().polygone().Count() - 1;
  t_liste_NoeudModifContour prepares;
  for (const t_NoeudModifContour& n : noeuds) {
    t_NoeudModifContour m = n;
    if (m.indicePointAv == 0) m.indicePointAv = dernier;
    prepares.Ajouter(m);
  }
  prepares.trier();

  t_interfaceVoile* v = voile();
  if (v != nullptr && v->skeleton() != nullptr) {
    const t_triangle T = v->skeleton()->triangle();
    const std::pair<const T_ScriptSliders*, std::pair<t_vect3, t_vect3>> cotes[] = {
        {&f_scriptSlidersHead, {T.corne, T.drisse}},
        {&f_scriptSlidersLuff, {T.drisse, T.amure}},
        {&f_scriptSlidersFoot, {T.amure, T.ecoute}},
    };
    // Each slide is a seam of the zone: scripts asking the tree for more
    // than a sail holds (damaged, or a spacing of millimetres along long
    // sides) lay none, and the zone says so.
    // Placing a side's slides leaves the outline and the nodes as they
    // are: each side is measured once, before any is placed.
    std::optional<std::pair<t_coteSlides, std::vector<double>>> mesures[std::size(cotes)];
    std::int64_t demandes = 0;
    for (std::size_t i = 0; i < std::size(cotes); ++i) {
      const auto& [script, coins] = cotes[i];
      if (script->IsEmpty()) continue;
      if (std::optional<t_coteSlides> c = coteSlides(*this, coins.first, coins.second, prepares)) {
        std::vector<double> positions = positionsSlidesCote(*script, c->L, c->lattes);
        demandes += static_cast<std::int64_t>(positions.size());
        mesures[i].emplace(std::move(*c), std::move(positions));
      }
    }
    const std::int64_t ailleurs = slidesAilleurs(*this);
    if (ailleurs + demandes > kNbSlidesMax) {
      signalerEchec("The slider scripts of zone \"" + f_identificateur + "\" ask for " + std::to_string(demandes) +
                    " slides and the other zones hold " + std::to_string(ailleurs) + ": more than the " +
                    std::to_string(kNbSlidesMax) + " a sail holds, none is placed");
    } else {
      for (std::size_t i = 0; i < std::size(cotes); ++i) {
        if (!mesures[i]) continue;
        const auto& [cote, positions] = *mesures[i];
        Script_reconstruire_Sliders_OneSide(*cotes[i].first, cote.debut, cote.fin, positions, iSlide, nbIni, indices);
      }
    }
  }

  if (nbIni > 0 || iSlide > 0) {
    for (int j = nbIni - 1; j >= iSlide; --j) retirer_couture(&GetCouture(indices[static_cast<std::size_t>(j)]), true);
    f_coutures.reconstruire(Getcontour());
    invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
  }
}

void t_arbre_zones::Script_reconstruire_Sliders_OneSide(const T_ScriptSliders& p_ScriptSliders, int p_debut,
                                                       int p_fin, const std::vector<double>& p_positions,
                                                       int& p_iSlide, int p_nbSlidesIni,
                                                       const std::vector<int>& p_listeIndicesSlides) {
  const t_polygone_3d& poly = Getcontour().polygone();
  for (const double p : p_positions) {
    int indiceAv = 0;
    const t_vect3 point = poly.TrouvePointAPos(static_cast<float>(p), p_debut, p_fin, indiceAv);
    const t_vect3 tangente = poly.TrouveTgteAtIndice(indiceAv, 0.0001f);
    NouvelleCoutureSlide(point, tangente, p_iSlide, p_nbSlidesIni, p_listeIndicesSlides, p_ScriptSliders.f_OffSet,
                         p_ScriptSliders.f_OffSetMode);
  }
}

t_couture* t_arbre_zones::NouvelleCoutureSlide(const t_vect3& p_point3d, const t_vect3& p_tgte3d, int& p_iSlide,
                                               int p_nbSlidesIni, const std::vector<int>& p_listeIndicesSlides,
                                               float p_offSet, int p_OffsetMode) {
  t_contour_zone& contour = Getcontour();
  const t_vect2 a = contour.Projeter_Point3d_Sur_PlanRef(p_point3d);
  const t_vect2 b = contour.Projeter_Point3d_Sur_PlanRef(somme3d(p_point3d, p_tgte3d));
  return NouvelleCoutureSlide(a, b, p_iSlide, p_nbSlidesIni, p_listeIndicesSlides, p_offSet, p_OffsetMode);
}

t_couture* t_arbre_zones::NouvelleCoutureSlide(const t_vect2& p_point2d1, const t_vect2& p_point2d2, int& p_iSlide,
                                               int p_nbSlidesIni, const std::vector<int>& p_listeIndicesSlides,
                                               float p_offSet, int p_OffsetMode) {
  const t_vect2 bord = difference2d(p_point2d1, p_point2d2);
  t_vect2 dir{-bord.y, bord.x};
  const t_vect2 versOrigine = difference2d(p_point2d1, t_vect2{0.0f, 0.0f});
  if (produitScalaire2d(dir, versOrigine) < 0.0f) dir = t_vect2{-dir.x, -dir.y};
  t_res_idpoly res;
  intersectionDroitePolygone(Getcontour().Getpolygone_projete(), p_point2d1, dir, res);
  if (!res.inter_Ok) return nullptr;

  t_couture* slide = nullptr;
  if (p_iSlide < p_nbSlidesIni && p_iSlide < static_cast<int>(p_listeIndicesSlides.size())) {
    slide = &GetCouture(p_listeIndicesSlides[static_cast<std::size_t>(p_iSlide)]);
    slide->courbe().Depl_PointControle(0, res.point[0]);
    slide->courbe().Depl_PointControle(2, res.point[1]);
    slide->invalider();
  } else {
    t_dispoContraintes c;
    c.AngleCstP1 = true;
    c.AngleCstP2 = false;
    c.ratioP1 = 0.5f;
    c.ratioP2 = 0.5f;
    c.AngleP1 = static_cast<float>(kPi / 2.0);
    auto nouveau = std::make_unique<t_couture>(this, res, 0.0f, static_cast<int>(t_type_courbe::parabolik), c, true,
                                               false, false, 0);
    nouveau->SetTypeCouture(t_TypeCouture::H_Slide);
    slide = nouveau.get();
    ajouter_couture(std::move(nouveau));
  }
  ++p_iSlide;
  slide->SetCreeFromScript(true);
  slide->reglages().f_ParamLongueurLatte = p_offSet;
  slide->reglages().f_TypeParamLongueurLatte = p_OffsetMode;
  return slide;
}

int t_arbre_zones::RetourneIdLastBatten() const {
  for (int k = NbCoutures() - 1; k >= 0; --k) {
    if (estLatte(GetCouture(k).TypeCouture())) return k;
  }
  return -1;
}

void t_arbre_zones::TrierSlides() {
  const int debut = RetourneIdLastBatten() + 1;
  std::vector<std::unique_ptr<t_couture>> suite;
  while (f_coutures.Count() > debut) suite.push_back(f_coutures.extraire(f_coutures.Count() - 1));
  std::reverse(suite.begin(), suite.end());
  std::stable_sort(suite.begin(), suite.end(), [](const auto& a, const auto& b) { return a->ip1() < b->ip1(); });
  for (auto& c : suite) f_coutures.ajouter(std::move(c));
  invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
}
