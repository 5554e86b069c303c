// A given number of fingers fitted into a zone by narrowing or widening
// their width, and the patch-block search: seams shaped like a stretch of
// the outline, shrunk toward the block's centre.
#include "zones/layout/kv_recherchesCouturesInterne.h"

#include "geometry/curves/kv_CourbeBezier.h"
#include "geometry/curves/kv_CourbePolaire.h"
#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace doigts_patch_blocs {

using namespace recherches_coutures;

// Tries of a finger fit, and passes of one try (a pass places a finger).
constexpr int kEssaisMax = 100;
constexpr int kPassesMax = 101;
// Bounds closer than this end the fit; closer than the second, one last
// try with the width that last gave the right count.
constexpr float kBornesProches = 0.0001f;
constexpr float kBornesConfondues = 0.000001f;
// Past this turn at an inner point the outline stretch is followed by a
// polyline, below it by a smooth spline.
constexpr float kAngleSplineMax = 0.39f;

void invaliderCoutures(t_arbre_zones& z) {
  z.invaliderApresCoutures(t_type_invalidation::INVALIDE_COUTURES, t_propagation_invalidation::PI_LOCAL);
}

float largeurOuRepli(t_arbre_zones& z, int p_panneau, const t_reference_decoupe& R, float p_repli,
                     const char* p_message) {
  try {
    return z.LargeurPanneau(p_panneau, &R, 0, "");
  } catch (const std::exception& e) {
    z.signalerEchec(p_message, &e);
    return p_repli;
  }
}

// The grain line of a block, kept while its fingers are fitted.
struct t_droitFilBloc {
  t_positionDroitFil position;
  std::int32_t direction;
  float angle;
};

// One try: fingers placed pass by pass from a copy of the reference until
// a pass gives no second side; 0 when the last pass still gave one.
int poserDoigts(t_arbre_zones& z, const t_reference_decoupe& p_reference, T_BlocScriptDecoupe& B, int n) {
  t_reference_decoupe R = p_reference;
  const t_correction_decoupe c;
  const int N = B.f_nombrePanneauDansZone;
  int poses = n;
  bool second = false;
  for (int passe = 0; passe < kPassesMax; ++passe) {
    std::unique_ptr<t_couture> c1;
    std::unique_ptr<t_couture> c2;
    z.Script_RechercherCouturesDoigts(R, c, B, poses, c1, c2);
    // Two fingers take three seams: a fourth would make a third panel.
    if (N == 2 && poses >= 2) c2.reset();
    second = c2 != nullptr;
    for (std::unique_ptr<t_couture>* s : {&c1, &c2}) {
      if (!*s) continue;
      (*s)->SetcouleurMaillage(B.f_CouleurMaillageCouture);
      z.ajouter_couture(std::move(*s));
      ++poses;
      invaliderCoutures(z);
    }
    remplirInfoDepuisBloc(z, z.NbCoutures() / 2, B);
    if (!second || !z.Script_RechercherReference(R, B)) break;
  }
  return second ? 0 : 1;
}

void retirerCoutures(t_arbre_zones& z) {
  while (z.NbCoutures() > 0) z.retirer_couture(&z.GetCouture(z.NbCoutures() - 1), true);
  invaliderCoutures(z);
}

// The end of a patch seam: where the line from p along d meets the
// outline, the crossing nearer to p when there are two.
std::optional<std::pair<t_vect2, int>> extremitePatch(const t_polygone_2d& Z, const t_vect2& p, const t_vect2& d) {
  t_res_idpoly r;
  intersectionDroitePolyExtremes(Z, p, d, r);
  if (r.nombre < 1) return std::nullopt;
  const int k = r.nombre >= 2 && distance2d(r.point[1], p) < distance2d(r.point[0], p) ? 1 : 0;
  return std::pair{r.point[k], r.indice[k]};
}

// The largest turn of a polyline at its inner points.
float plusGrandTournant(const t_polygone_2d& L) {
  float a = 0.0f;
  for (int j = 1; j + 1 < L.Count(); ++j) {
    const t_vect2 avant = difference2d(L[j - 1], L[j]);
    const t_vect2 apres = difference2d(L[j], L[j + 1]);
    if (normeVect2Carre(avant) <= 0.0f || normeVect2Carre(apres) <= 0.0f) continue;
    a = std::max(a, std::fabs(angleVecteurs2d(avant, apres)));
  }
  return a;
}

t_vect3 dansLePlan(const t_vect2& p) { return {p.x, p.y, 0.0f}; }

// A smooth curve from the polyline's first point to its last whose nodes
// are its inner points, in the frame of that chord.
t_courbe_spolaire formeDuTroncon(const t_polygone_2d& L) {
  const t_vect2 debut = premier(L);
  const t_vect2 fin = dernier(L);
  t_courbe_spolaire forme(dansLePlan(debut), dansLePlan(fin),
                          dansLePlan(perpendiculaire2d(difference2d(debut, fin), true)));
  forme.SetCourbeParametree(true);
  for (int j = 1; j + 1 < L.Count(); ++j) {
    forme.InsererPoint(L[j], j);
    forme.Depl_PointControle(10 * j, L[j]);
  }
  return forme;
}

// The seam's curve given the shape of the stretch, as a spline or as a
// polyline through the same nodes in the seam's own frame.
void donnerForme(t_couture& p_couture, const t_courbe_spolaire& p_forme) {
  t_courbe& courbe = p_couture.courbe();
  if (auto* bezier = dynamic_cast<t_courbe_bezier*>(&courbe)) {
    for (int k = 1; k + 1 < p_forme.GetNbPointsControle(); ++k) {
      bezier->Insert_pole(k);
      bezier->Insert_courbe(k);
      t_vect2 noeud{};
      p_forme.Posi_PointControle_adim(10 * k, noeud);
      bezier->Depl_PointControle_adim(10 * k, noeud);
    }
  } else {
    courbe.recopierValeurs(p_forme);
  }
  courbe.invalider_courbe();
  p_couture.invalider();
}

}  // namespace doigts_patch_blocs

using namespace doigts_patch_blocs;

int t_arbre_zones::Script_PoserCouturesDoigtsReparties(const t_reference_decoupe& p_reference,
                                                       T_BlocScriptDecoupe& B, int n) {
  const int N = B.f_nombrePanneauDansZone;
  if (N <= 1) return 1;
  // Fitted with equal widths and a grain line along the first seam.
  const t_droitFilBloc droitFil{B.f_positionDroitFil, B.f_directionDroitFil, B.f_offsetAngleDroitFil};
  const std::int32_t mode = B.f_typeSeparationZone;
  B.f_positionDroitFil = t_positionDroitFil::PDF_DEBUT;
  B.f_directionDroitFil = 0;
  B.f_offsetAngleDroitFil = 0.0f;
  B.f_typeSeparationZone = 1;
  remplirInfoDepuisBloc(*this, 0, B);
  invaliderCoutures(*this);
  float u = largeurOuRepli(*this, 0, p_reference, B.f_largeurPanneau * static_cast<float>(N),
                           "Panel calc. error. (-2)") /
                static_cast<float>(N) +
            B.f_recouvrement;

  std::optional<float> bas;
  std::optional<float> haut;
  std::optional<float> retenue;
  const auto milieu = [&] { return (*bas + *haut) / 2.0f; };
  bool fini = false;
  bool dernierEssai = false;
  int resultat = 1;
  for (int essai = 0; essai < kEssaisMax && !fini; ++essai) {
    B.f_largeurPanneau = u;
    resultat = poserDoigts(*this, p_reference, B, n);
    if (dernierEssai) break;
    const float essaye = u;
    const int p = NbPanneaux();
    if (p == N) {
      retenue = u;
      if (bas && haut && std::fabs(*haut - *bas) < kBornesProches) {
        fini = true;
      } else {
        const float L = largeurOuRepli(*this, p - 1, p_reference, u, "Panel calc. error. (-3)");
        if (L > 1.1f * u) {
          bas = u;
          u = haut ? milieu() : u * (1.0f + 0.1f / static_cast<float>(N));
        } else if (L < 0.9f * u) {
          haut = u;
          u = bas ? milieu() : u * (1.0f - 0.1f / static_cast<float>(N));
        } else {
          fini = true;
        }
      }
    } else if (p > N) {
      bas = u;
      u = haut ? milieu() : u * static_cast<float>(p + std::min(p - N, p)) / static_cast<float>(p);
    } else {
      haut = u;
      u = bas ? milieu() : u * static_cast<float>(p - std::min(p - 1, N - p)) / static_cast<float>(p);
    }
    if (fini) break;
    if (bas && haut && std::fabs(*haut - *bas) < kBornesConfondues) {
      dernierEssai = true;
      u = retenue.value_or(essaye);
    }
    if (essai + 1 < kEssaisMax) retirerCoutures(*this);
  }

  B.f_positionDroitFil = droitFil.position;
  B.f_directionDroitFil = droitFil.direction;
  B.f_offsetAngleDroitFil = droitFil.angle;
  B.f_typeSeparationZone = mode;
  t_listeInfoPanneau& infos = f_panneaux.f_liste_infosPanneaux;
  for (int k = 0; k < std::min(NbPanneaux(), infos.Count()); ++k) {
    t_infoPanneau& i = infos.GetInfo(k);
    i.f_positionDroitFil = droitFil.position;
    i.f_directionDroitFil = droitFil.direction;
    i.f_offsetAngleDroitFil = droitFil.angle;
  }
  return resultat;
}

std::unique_ptr<t_couture> t_arbre_zones::Script_RechercherCouturePatchBloc(const t_reference_decoupe& R,
                                                                            const t_correction_decoupe& /*p_correction*/,
                                                                            T_BlocScriptDecoupe& B, int /*n*/) {
  if (B.f_nombrePanneauDansZone <= 1) return nullptr;
  const t_polygone_2d& L = R.f_polygone;
  const int m = L.Count();
  if (m < 2) return nullptr;

  // Both ends of the stretch drawn toward the centre, then set on the
  // outline along the stretch's end directions.
  const t_vect2 K = somme2d(R.f_point, t_vect2{B.f_CenterHorizontalOffset, B.f_CenterVerticalOffset});
  const float q = B.f_CoeffProgressionPatchBloc;
  const int s = NbCoutures();
  const float a = B.f_ModePatchBloc != 0 ? std::pow(q, static_cast<float>(s + 1)) : q * 2.0f / static_cast<float>(s + 2);
  const auto vers = [&](const t_vect2& p) { return somme2d(K, multScalaire2d(difference2d(K, p), a)); };
  const t_polygone_2d& Z = Getcontour().Getpolygone_projete();
  const auto e0 = extremitePatch(Z, vers(L[0]), difference2d(L[0], L[1]));
  const auto e1 = extremitePatch(Z, vers(L[m - 1]), difference2d(L[m - 1], L[m - 2]));
  if (!e0 || !e1) return nullptr;

  t_res_idpoly res;
  res.point = {e0->first, e1->first};
  res.indice = {e0->second, e1->second};
  res.nombre = 2;
  res.inter_Ok = true;
  const bool spline = plusGrandTournant(L) <= kAngleSplineMax;
  const t_type_courbe type = spline ? t_type_courbe::spolaire : t_type_courbe::bezier;
  auto c = std::make_unique<t_couture>(this, res, 0.0f, static_cast<int>(type), t_dispoContraintes{}, false, false,
                                       false, 0);
  if (!spline) c->courbe().SetIsPolyline(true);
  c->courbe().SetCourbeParametree(true);
  c->SetDroitFilAvant(B.f_DroitFilAvantCouture);
  c->SetDroitFilApres(B.f_DroitFilApresCouture);
  c->reglages().f_VariableRecouvrement = B.f_VariableRecouvrement;
  donnerForme(*c, formeDuTroncon(L));
  return c;
}
