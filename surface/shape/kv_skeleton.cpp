/*
 * Edits the control sections of a sail shape and has the data derived from them and from the
 * outline recomputed. Most setters that affect the shape go through invalider, which clears the
 * cache flags, refreshes the outline and then rebuilds the induced sections; the cut settings
 * clear cut flags only. Insertion and the below-foot test rely on control sections in ascending
 * luff height. Adding, removing or sorting sections does not refresh the derived data, so the
 * caller finishes such edits with invalider. Surface searches are passed to the mould reached
 * through the parent sail.
 */
#include "surface/shape/kv_skeleton.h"

#include "geometry/vectors/VectorMath.h"
#include "platform/files/TextCase.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace {

// Runs inside the initialiser list, so a null outline throws before the constructor body
// dereferences it.
std::unique_ptr<t_Contour> nonNul(std::unique_ptr<t_Contour> p_contour) {
  if (!p_contour) throw std::invalid_argument("t_skeleton: no outline");
  return p_contour;
}

}  // namespace

t_skeleton::t_skeleton(t_interfaceVoile* p_parent, const t_triangle& p_triangle, std::unique_ptr<t_Contour> p_contour)
    : f_parent(p_parent), f_Contour(nonNul(std::move(p_contour))), f_triangle(p_triangle) {
  // The outline asks its parent for the triangle and the below-foot test, so it must know this
  // shape before the sections are computed from its edges.
  f_Contour->Setparent(this);
  calculerSectionsInduites();
}

t_skeleton::t_skeleton(const t_skeleton& p_skeleton)
    : t_interfaceSkeleton(),
      f_parent(p_skeleton.f_parent),
      f_Contour(std::make_unique<t_Contour>(*p_skeleton.f_Contour)),
      f_MRulesFilename(p_skeleton.f_MRulesFilename),
      f_triangle(p_skeleton.f_triangle),
      f_infos_lois(p_skeleton.f_infos_lois),
      f_couleur_Squelette(p_skeleton.f_couleur_Squelette),
      f_symetrique(p_skeleton.f_symetrique),
      f_mode_Profil_Sur_Corne(p_skeleton.f_mode_Profil_Sur_Corne),
      f_mode_Profil_Sur_Bordure(p_skeleton.f_mode_Profil_Sur_Bordure),
      f_interpolationSectionsInduitesSurValeursReelles(p_skeleton.f_interpolationSectionsInduitesSurValeursReelles),
      f_AjouteProfilesInduits(p_skeleton.f_AjouteProfilesInduits) {
  f_Contour->Setparent(this);
  for (int k = 0; k < p_skeleton.NbSectionsDeControle(); ++k) {
    const t_Profil& source = p_skeleton.f_SectionsDeControle.GetProfil(k);
    // The ends are placeholders: calculerSectionsInduites places them on the new outline from the
    // two heights copied below.
    auto s = std::make_unique<t_Profil>(t_vect3{0, 0, 0}, t_vect3{0, 0, 0}, t_vect3{0, 0, 0});
    s->set_VaPoC1C2TavTarPotavPotar(source.GetVa(), source.GetPo(), source.GetC1(), source.GetC2(),
                                    source.GetTav(), source.GetTar(), source.GetPoTav(), source.GetPoTar());
    s->SethauteurGu(source.hauteurGu());
    s->SethauteurCh(source.hauteurCh());
    f_SectionsDeControle.Ajouter(f_SectionsDeControle.Count(), std::move(s));
  }
  // The source may hold heights edited since its last sort, so the order is restored before
  // anything is derived from it.
  trierSectionsDeControle();
  calculerSectionsInduites();
}

t_skeleton::~t_skeleton() = default;

bool t_skeleton::ProfileBasEnDessousBordure() const {
  // Looks at section 0 alone, which is the lowest only while the list is sorted.
  return NbSectionsDeControle() > 0 && f_SectionsDeControle.GetProfil(0).hauteurGu() < -1e-10f;
}

void t_skeleton::Settriangle(const t_triangle& p_triangle) {
  f_triangle = p_triangle;
  // Also drops the projection threshold, which is computed from the tack and clew of the triangle.
  invalider();
}

void t_skeleton::SetMRulesFilename(const std::string& p_nom) { f_MRulesFilename = p_nom.substr(0, 255); }

void t_skeleton::Setcouleur_Squelette(const t_coulRGB& p_couleur) {
  f_couleur_Squelette = p_couleur;
  invalider();
}

namespace {
// Stores a changed flag and says whether it changed.
bool changer(bool& p_champ, bool p_valeur) {
  if (p_champ == p_valeur) return false;
  p_champ = p_valeur;
  return true;
}
}  // namespace

// The flag selects the edge PtGuindantSection_a reads, so a change moves the luff ends of the
// sections.
void t_skeleton::SetMode_Profil_Sur_Corne(bool p_valeur) {
  if (changer(f_mode_Profil_Sur_Corne, p_valeur)) invalider();
}
void t_skeleton::SetMode_Profil_Sur_Bordure(bool p_valeur) {
  if (changer(f_mode_Profil_Sur_Bordure, p_valeur)) invalider();
}
void t_skeleton::SetInterpolationSectionsInduitesSurValeursReelles(bool p_valeur) {
  if (changer(f_interpolationSectionsInduitesSurValeursReelles, p_valeur)) invalider();
}
void t_skeleton::SetAjouteProfilesInduits(bool p_valeur) {
  if (changer(f_AjouteProfilesInduits, p_valeur)) invalider();
}

// Returns null where GetProfil would throw. The pointer must not be kept across
// trierSectionsDeControle, which replaces every control section with a copy.
t_Profil* t_skeleton::RetourneSectionDeControle(int i) const {
  if (i < 0 || i >= f_SectionsDeControle.Count()) return nullptr;
  return &f_SectionsDeControle.GetProfil(i);
}

t_Profil* t_skeleton::RetourneSectionInduite(int i) const {
  if (i < 0 || i >= f_SectionsInduites.Count()) return nullptr;
  return &f_SectionsInduites.GetProfil(i);
}

int t_skeleton::Ajouter_profil(float p_hauteurGu) {
  const int n = NbSectionsDeControle();
  // Stops at the first section strictly higher, so a new section goes after those of equal height:
  // inserting 0.5 into 0.25, 0.5, 0.75 gives index 2.
  int i = 0;
  while (i < n && !(f_SectionsDeControle.GetProfil(i).hauteurGu() > p_hauteurGu)) ++i;
  const t_vect3 P1 = PtGuindantSection_a(p_hauteurGu);
  // d and f are the luff and leech heights of the lower neighbour, e and g those of the upper one;
  // the foot (0, 0) and the head (1, 1) stand in at the ends of the list. With one section at luff
  // 0.5 and leech 0.6, a new one at 0.25 gets leech height 0.6 x 0.25 / 0.5 = 0.3.
  const float d = i > 0 ? f_SectionsDeControle.GetProfil(i - 1).hauteurGu() : 0.0f;
  const float f = i > 0 ? f_SectionsDeControle.GetProfil(i - 1).hauteurCh() : 0.0f;
  const float e = i < n ? f_SectionsDeControle.GetProfil(i).hauteurGu() : 1.0f;
  const float g = i < n ? f_SectionsDeControle.GetProfil(i).hauteurCh() : 1.0f;
  // Bounds at one luff height (a section at the foot with the new one
  // below it) leave no span to interpolate in: the leech height then moves
  // with the luff height, as it does between the foot and the head.
  const float hc = e != d ? f + (g - f) * (p_hauteurGu - d) / (e - d) : f + (p_hauteurGu - d);
  const t_vect3 P2 = PtChuteSection_a(hc);
  const t_vect3 a = difference3d(P1, P2);
  // b is a unit vector square to the chord and to z, so dir is the part of z square to the chord,
  // scaled to the chord's length. A chord (3, 0, 0) gives dir (0, 0, 3).
  const t_vect3 b = unitaire(produitVectoriel3d(a, {0, 0, 1}));
  const t_vect3 dir = produitVectoriel3d(b, a);

  const auto cubique = [](const t_courbe& c) { return t_courbe_cubik::convertir(c); };
  // These own the converted edge curves that bas and haut may point to, so they must live until
  // the parameters have been read.
  std::unique_ptr<t_courbe_cubik> basConverti, hautConverti;
  const t_courbe_cubik* bas = nullptr;
  if (i > 0) {
    bas = &f_SectionsDeControle.GetProfil(i - 1);
  } else if (ProfileBasEnDessousBordure()) {
    // The new section is below a lowest section that is itself below the foot. bas and haut are
    // then the same section, and the means simply repeat its parameters.
    bas = &f_SectionsDeControle.GetProfil(0);
  } else {
    basConverti = cubique(f_Contour->bordure().devers());
    bas = basConverti.get();
  }
  const t_courbe_cubik* haut = nullptr;
  if (i < n) {
    haut = &f_SectionsDeControle.GetProfil(i);
  } else {
    hautConverti = cubique(f_Contour->corne().devers());
    haut = hautConverti.get();
  }
  // A plain mean, whatever the distance to each neighbour: Va 0.10 and 0.14 give 0.12 even right
  // beside one of them.
  const auto moy = [](float x, float y) { return (x + y) / 2; };
  auto s = std::make_unique<t_Profil>(P1, P2, dir);
  s->set_VaPoC1C2TavTarPotavPotar(moy(bas->GetVa(), haut->GetVa()), moy(bas->GetPo(), haut->GetPo()),
                                  moy(bas->GetC1(), haut->GetC1()), moy(bas->GetC2(), haut->GetC2()),
                                  moy(bas->GetTav(), haut->GetTav()), moy(bas->GetTar(), haut->GetTar()),
                                  moy(bas->GetPoTav(), haut->GetPoTav()), moy(bas->GetPoTar(), haut->GetPoTar()));
  s->SetMode(bas->Mode());
  s->SethauteurGu(p_hauteurGu);
  s->SethauteurCh(hc);
  s->Setinclinaison(0);
  f_SectionsDeControle.Ajouter(i, std::move(s));
  return i;
}

void t_skeleton::Supprimer_profil(int i_profil) { f_SectionsDeControle.Supprimer(i_profil); }

int t_skeleton::ReturnIdSectionControleAtHauteurGu(float p_hauteurGu) const {
  // Tested before the list, so a control section at height 0.00005 is reported as the foot and not
  // by its index. Callers must sort out the negative codes before using the result as an index.
  if (std::fabs(p_hauteurGu) < 1e-4f) return -2;
  if (std::fabs(p_hauteurGu - 1) < 1e-4f) return -3;
  int trouve = -1;
  float meilleur = 1e-4f;
  for (int k = 0; k < NbSectionsDeControle(); ++k) {
    const float ecart = std::fabs(f_SectionsDeControle.GetProfil(k).hauteurGu() - p_hauteurGu);
    if (ecart < meilleur) {
      meilleur = ecart;
      trouve = k;
    }
  }
  return trouve;
}

bool t_skeleton::IsSectionControle(const t_Profil& p_profil) const {
  // Compares heights, not objects: an induced section at the height of a control section also
  // counts.
  return f_SectionsDeControle.IndiceSection(p_profil.hauteurGu()) >= 0;
}

void t_skeleton::trierSectionsDeControle() {
  // Re-insert in a stable order by luff height.
  std::vector<std::unique_ptr<t_Profil>> sections;
  // The list lends references but does not give up ownership, so each section is copied out and
  // its original freed. Earlier pointers to control sections are invalid afterwards.
  while (f_SectionsDeControle.Count() > 0) {
    sections.push_back(std::make_unique<t_Profil>(f_SectionsDeControle.GetProfil(0)));
    f_SectionsDeControle.Supprimer(0);
  }
  std::stable_sort(sections.begin(), sections.end(),
                   [](const auto& a, const auto& b) { return a->hauteurGu() < b->hauteurGu(); });
  for (auto& s : sections) f_SectionsDeControle.Ajouter(f_SectionsDeControle.Count(), std::move(s));
}

void t_skeleton::invalider() {
  f_maillage_triangle_ok = false;
  f_maillage_Squelette_ok = false;
  f_maillage_SqueletteCMax_ok = false;
  // A negative value means not computed; GetSeuilPointSurfaceCarre fills it at the next read.
  f_seuilPointSurfaceCarre = -1.0f;
  invaliderCoupes();
  // The outline is refreshed first, because the induced sections are computed from its edges.
  f_Contour->re_calculer(999);
  calculerSectionsInduites();
}

void t_skeleton::invaliderCoupes() {
  f_Coupes_ok = f_Coupes_derivee1_ok = f_Coupes_derivee2_ok = false;
  f_CoupesAffichees_ok = f_CoupesAffichees_derivee1_ok = f_CoupesAffichees_derivee2_ok = false;
  f_maillage_Coupes_ok = f_maillage_Coupes_derivee1_ok = f_maillage_Coupes_derivee2_ok = false;
}

void t_skeleton::Set_Proprietes_Coupes(const t_proprietes_coupes& p_proprietes) {
  f_proprietes_coupes = p_proprietes;
  invaliderCoupes();
}

void t_skeleton::Set_PointeurListeDroites(const std::vector<t_liste_vect2>* p_ptr_liste_droite) {
  // Only the pointer is kept, so the list must outlive its use here. Editing it in place clears no
  // flag; call this again or invaliderCoupes.
  f_ptr_listeDroitesSections = p_ptr_liste_droite;
  invaliderCoupes();
}

void t_skeleton::Set_ScaleCoupes(float p_scale) {
  f_ScaleCoupes = p_scale;
  // The scale affects only the curves as displayed, so the cuts through the mould stay valid.
  f_CoupesAffichees_ok = f_CoupesAffichees_derivee1_ok = f_CoupesAffichees_derivee2_ok = false;
}

int t_skeleton::Retourne_Id_Infos_lois(const std::string& p_nomLoi) const {
  const auto& noms = f_infos_lois.nom_loi;
  for (std::size_t k = 0; k < noms.size(); ++k)
    if (SameTextNoCase(noms[k], p_nomLoi)) return static_cast<int>(k);
  return -1;
}

float t_skeleton::GetSeuilPointSurfaceCarre() {
  // A quarter of the squared distance is the square of half of it: a tack and clew 4 apart give 16
  // / 4 = 4, a radius of 2. A result of 0 is stored too and not computed again.
  if (f_seuilPointSurfaceCarre < 0) f_seuilPointSurfaceCarre = distance3dCarre(f_triangle.amure, f_triangle.ecoute) / 4;
  return f_seuilPointSurfaceCarre;
}

t_vect3 t_skeleton::Point_Surface(const t_vect3& p_point3D, const t_vect3& p_vecteur, bool& pv_out) {
  ptr_triangleSurface triangle = nullptr;
  return Point_Surface(p_point3D, p_vecteur, pv_out, triangle);
}

t_vect3 t_skeleton::Point_Surface(const t_vect3& p_point3D, const t_vect3& p_vecteur, bool& pv_out,
                                  ptr_triangleSurface& p_ptr_triangleSurface) {
  t_surface_trov* moule = f_parent != nullptr ? f_parent->surface() : nullptr;
  if (moule == nullptr) {
    // The returned point is only a filler, so callers must test pv_out before using it.
    // p_ptr_triangleSurface is left as it came.
    pv_out = true;
    return {-1, -1, -1};
  }
  return moule->Point_SurfaceLePlusProche(p_point3D, p_vecteur, pv_out, GetSeuilPointSurfaceCarre(),
                                          p_ptr_triangleSurface);
}

t_vect3 t_skeleton::cote_z(float, float, bool& pv_out) const {
  pv_out = true;
  return {0, 0, 0};
}

t_vect3 t_skeleton::PtGuindantSection_a(float h) const {
  return f_mode_Profil_Sur_Corne ? f_Contour->Pt_Guindant_Corne_a(h) : f_Contour->Pt_Guindant_a(h);
}

t_vect3 t_skeleton::PtChuteSection_a(float h) const {
  return f_mode_Profil_Sur_Bordure ? f_Contour->Pt_Bordure_Chute_a(h) : f_Contour->Pt_Chute_a(h);
}

t_vect3 t_skeleton::calculerVectDirCourbe_Orthogonal_DeversGuindant(float p_hauteurGu, const t_vect3& p_point1,
                                                                    const t_vect3& p_point2, float p_norme,
                                                                    float p_angleRad) const {
  // Picks two heights on the luff to take its tangent from, staying on the near side of the foot
  // and the head. 0.5 gives 0.49 to 0.51, 0.005 gives 0 to 0.015, 0.995 gives 0.985 to 1, and -0.2
  // gives -0.2 to -0.19.
  float lo = 0, hi = 0;
  if (p_hauteurGu < 0) {
    lo = p_hauteurGu;
    hi = p_hauteurGu + 0.01f;
  } else if (p_hauteurGu < 0.01f) {
    lo = 0;
    hi = p_hauteurGu + 0.01f;
  } else {
    lo = p_hauteurGu - 0.01f;
    hi = p_hauteurGu + 0.01f > 1 ? 1.0f : p_hauteurGu + 0.01f;
  }
  const t_vect3 b = difference3d(PtGuindantSection_a(lo), PtGuindantSection_a(hi));
  const t_vect3 e = unitaire(difference3d(p_point1, p_point2));
  const t_vect3 c = unitaire(produitVectoriel3d(b, e));
  // Crossing the chord with c leaves the part of the luff tangent square to the chord. For a luff
  // along z and a chord along x, c is (0, 1, 0) and d is (0, 0, 1).
  t_vect3 d = unitaire(produitVectoriel3d(e, c));
  // The axis passes through the origin because d is a direction, not a point. At angle 0 the last
  // cross product gives c back, scaled to p_norme.
  d = rotationAutourAxe3d({0, 0, 0}, e, d, p_angleRad);
  return multScalaire3d(unitaire(produitVectoriel3d(d, e)), p_norme);
}
