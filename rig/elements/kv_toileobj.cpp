#include "rig/elements/kv_toileobj.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "rig/elements/proSplin.h"
#include "scene/objects/Unit_ElementRig.h"
#include "scene/objects/kv_objetsBase.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

constexpr float kDegres = 180.0f / std::numbers::pi_v<float>;

// Counts come from text: a value beyond any mesh anyone draws is cut there
// instead of allocating without end.
constexpr std::int32_t kMeridiensMax = 720;
constexpr std::int32_t kNoeudsMeridienMax = 501;

float nombreLu(const std::string& p_mot) {
  const float v = static_cast<float>(texteVersReelOuZero(p_mot));
  return std::isfinite(v) ? v : 0.0f;
}

// The next number of a list whose values are separated by spaces or commas.
float reelLu(std::string& p_ligne) { return nombreLu(extraireMotApresSeparateurs(p_ligne)); }

std::int32_t entierLu(std::string& p_ligne) {
  const float v = reelLu(p_ligne);
  if (!std::isfinite(v)) return 0;
  return static_cast<std::int32_t>(std::clamp(v, -1e9f, 1e9f));
}

// Drops the "/" that continues a list on the next line; it names nothing.
bool retirerSuite(std::string& p_ligne) {
  if (!finitParCaractere('/', p_ligne)) return false;
  p_ligne.pop_back();
  return true;
}

// A key's first line starts its value at "(" (or after "=" without one); a
// continued line is all value.
void allerALaValeur(std::string& p_ligne) {
  if (sauterParenthese(p_ligne)) return;
  const auto egal = p_ligne.find('=');
  if (egal != std::string::npos) p_ligne.erase(0, egal + 1);
}

std::string nomMaj(std::string& p_ligne) { return majusculesAscii(extraireMot(p_ligne, true)); }

std::string nombre(float v) { return reelVersChaine(v); }

}  // namespace

// ---------------------------------------------------------------------------
// Anchors

t_vect3 PositionAncrageInduitDansRepere(t_element3D* p_scene, t_element3D* p_elem, const std::string& p_nom,
                                        const t_element3D* p_demandeur) {
  if (!p_elem || !p_scene || p_elem == p_demandeur) return {};
  p_elem->RecalculerSiNecessaire();
  t_mat44 M;
  if (!p_scene->trouve_chgt_repere_elem(p_elem, matriceTranslation({}), M)) return {};
  t_vect3 local;
  if (auto* rig = dynamic_cast<t_ElementRig*>(p_elem)) {
    const std::string cle = majusculesAscii(p_nom);
    const auto& noms = rig->get_NomAncragesInduits();
    const auto it =
        std::find_if(noms.begin(), noms.end(), [&](const std::string& n) { return majusculesAscii(n) == cle; });
    if (it != noms.end()) local = rig->get_AncragesInduits()[static_cast<int>(it - noms.begin())];
  }
  const t_vect3 p = transformerPoint3d(M, local);
  return fini(p) ? p : t_vect3{};
}

// ---------------------------------------------------------------------------
// Membrane record

void t_pCatenoide::copie(const t_pElt& p_pElt) {
  if (&p_pElt == this) return;
  t_pElt::copie(p_pElt);
  const auto* r = dynamic_cast<const t_pCatenoide*>(&p_pElt);
  if (!r) return;
  SommetRef = r->SommetRef;
  SommetRefInterne = r->SommetRefInterne;
  Chargement = r->Chargement;
  a = r->a;
  angleU = r->angleU;
  debV = r->debV;
  Rsommet = r->Rsommet;
  nLong = r->nLong;
  NLarg = r->NLarg;
  LstInputContour = r->LstInputContour;
  LstAnglesCout = r->LstAnglesCout;
  SurfaceDev = r->SurfaceDev;
  SurfaceExpo = r->SurfaceExpo;
  ResultChar = r->ResultChar;
  translav = r->translav;
  nPtsU = r->nPtsU;
  nPtsV = r->nPtsV;
}

std::unique_ptr<t_pElt> t_pCatenoide::get_copy() const { return std::make_unique<t_pCatenoide>(*this); }

void t_pCatenoide::DES_InitFromLigneDescription(std::string& p_ligne) {
  sauterParenthese(p_ligne);
  a = reelLu(p_ligne);
  angleU = reelLu(p_ligne) / kDegres;
  debV = reelLu(p_ligne);
  Rsommet = reelLu(p_ligne);
  nLong = entierLu(p_ligne);
  NLarg = entierLu(p_ligne);
  SommetRef = nomMaj(p_ligne);
  SommetRefInterne = nomMaj(p_ligne);
}

bool t_pCatenoide::LireParamValueFromLigneFichierDES(t_parametre p_param, std::string& p_ligne,
                                                     bool& p_suiteSaisie) {
  if (t_pElt::LireParamValueFromLigneFichierDES(p_param, p_ligne, p_suiteSaisie)) return true;
  switch (p_param) {
    case t_parametre::pa_sections:
      p_suiteSaisie = retirerSuite(p_ligne);
      allerALaValeur(p_ligne);
      while (!trimmer(p_ligne).empty()) {
        const std::string mot = extraireMotApresSeparateurs(p_ligne);
        // A number that ends the line is a trailing remainder: the closing
        // ")" keeps the last angle, and so does a line going on after "/".
        if (!mot.empty() && (!p_ligne.empty() || p_suiteSaisie)) LstAnglesCout.push_back(nombreLu(mot) / kDegres);
      }
      return true;
    case t_parametre::pa_contour:
      p_suiteSaisie = retirerSuite(p_ligne);
      allerALaValeur(p_ligne);
      for (;;) {
        t_courbeProSpli c;
        c.NomAncra = nomMaj(p_ligne);
        if (c.NomAncra.empty()) break;
        c.NomAncraInterne = nomMaj(p_ligne);
        c.va = reelLu(p_ligne);
        c.po = reelLu(p_ligne);
        c.angle = reelLu(p_ligne) / kDegres;
        c.tav = reelLu(p_ligne);
        c.tar = reelLu(p_ligne);
        LstInputContour.push_back(std::move(c));
      }
      return true;
    case t_parametre::pa_chargement:
      Chargement = lireTripletReels(p_ligne);
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Membrane

t_Catenoide::t_Catenoide(std::unique_ptr<t_pCatenoide> p_pCatenoide) : f_pCatenoide(std::move(p_pCatenoide)) {
  if (!f_pCatenoide) throw std::invalid_argument("A catenoid membrane needs its parameter record");
  f_positionnementGlobal = true;
  ReInitFromParams(true);
  f_position = matriceRotationEuler(f_pCatenoide->angles, f_pCatenoide->posi);
  f_centre_local = {};
  f_rayon_Englobant = 0.0f;
  f_genre = "CATENOIDE";
  t_pCatenoide& r = *f_pCatenoide;
  r.translav = r.Rsommet - (1.0f - r.debV) * r.a;
  r.nPtsU = r.nLong;
  r.nPtsV = r.NLarg;
  r.SurfaceDev = r.SurfaceExpo = r.ResultChar = 0.0f;
}

t_Catenoide::t_Catenoide(const t_Catenoide& p_elt)
    : t_3dFilaire(p_elt),
      f_pCatenoide(static_cast<t_pCatenoide*>(p_elt.f_pCatenoide->get_copy().release())),
      f_contour(p_elt.f_contour) {
  f_positionnementGlobal = true;
}

void t_Catenoide::copie(const t_element3D& p_elt) {
  if (&p_elt == this) return;
  t_3dFilaire::copie(p_elt);
  f_positionnementGlobal = true;
  if (const auto* c = dynamic_cast<const t_Catenoide*>(&p_elt)) {
    f_pCatenoide.reset(static_cast<t_pCatenoide*>(c->f_pCatenoide->get_copy().release()));
    f_contour = c->f_contour;
  }
}

std::unique_ptr<t_element3D> t_Catenoide::get_copy() const { return std::make_unique<t_Catenoide>(*this); }

void t_Catenoide::Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) {
  const t_pCatenoide& r = *f_pCatenoide;
  p_StringList.emplace_back("[CATENOIDE");
  t_3dFilaire::Ecrire_DansStringList(p_StringList, p_destPath);
  lignesPlacement(r, p_StringList);
  p_StringList.push_back("description=(" + nombre(r.a) + ", " + nombre(r.angleU * kDegres) + ", " +
                         nombre(r.debV) + ", " + nombre(r.Rsommet) + ", " + entierVersChaine(r.nLong) + ", " +
                         entierVersChaine(r.NLarg) + ", " + r.SommetRef + ", " + r.SommetRefInterne + ")");
  if (!r.LstAnglesCout.empty()) {
    std::string l = "sections=(";
    for (std::size_t i = 0; i < r.LstAnglesCout.size(); ++i)
      l += (i ? ", " : "") + nombre(r.LstAnglesCout[i] * kDegres);
    p_StringList.push_back(l + ")");
  }
  if (!r.LstInputContour.empty()) {
    std::string l = "contour=(";
    for (std::size_t i = 0; i < r.LstInputContour.size(); ++i) {
      const t_courbeProSpli& c = r.LstInputContour[i];
      l += (i ? ", " : "") + c.NomAncra + ", " + c.NomAncraInterne + ", " + nombre(c.va) + ", " + nombre(c.po) +
           ", " + nombre(c.angle * kDegres) + ", " + nombre(c.tav) + ", " + nombre(c.tar);
    }
    p_StringList.push_back(l + ")");
  }
  p_StringList.push_back("chargement=(" + nombre(r.Chargement.x) + ", " + nombre(r.Chargement.y) + ", " +
                         nombre(r.Chargement.z) + ")");
  p_StringList.emplace_back("]");
}

void t_Catenoide::Ecrire_DansfichierDes(std::ostream& p_fichier) {
  std::vector<std::string> lignes;
  Ecrire_DansStringList(lignes, "");
  EcrireLignesFichierDes(p_fichier, lignes);
}

void t_Catenoide::GetRefElementDependants(std::vector<std::string>& p_liste_refs, bool /*p_recurse*/) {
  p_liste_refs.push_back(f_pCatenoide->SommetRef);
  for (const t_courbeProSpli& c : f_pCatenoide->LstInputContour) p_liste_refs.push_back(c.NomAncra);
}

void t_Catenoide::GetRefInterneElementDependants(std::vector<std::string>& p_liste_refsInternes,
                                                 bool /*p_recurse*/) {
  p_liste_refsInternes.push_back(f_pCatenoide->SommetRefInterne);
  for (const t_courbeProSpli& c : f_pCatenoide->LstInputContour) p_liste_refsInternes.push_back(c.NomAncraInterne);
}

void t_Catenoide::SetNomRefElementDependant(int p_index, const std::string& p_nouveauNom) {
  t_pCatenoide& r = *f_pCatenoide;
  if (p_index == 0)
    r.SommetRef = p_nouveauNom;
  else if (p_index >= 1 && p_index <= static_cast<int>(r.LstInputContour.size()))
    r.LstInputContour[static_cast<std::size_t>(p_index - 1)].NomAncra = p_nouveauNom;
}

void t_Catenoide::CalculerMaillage() {
  f_Noeuds.vider();
  f_Normales.vider();
  f_Mailles.vider();
  f_facettes.vider();
  f_contour.clear();
  if (f_enCalcul) return;
  f_enCalcul = true;
  struct Fin {
    bool& drapeau;
    ~Fin() { drapeau = false; }
  } fin{f_enCalcul};

  const t_pCatenoide& r = *f_pCatenoide;
  t_liste_refs_elements_3d deps;
  GetElementDependants(deps);
  const auto dep = [&](std::size_t i) { return i < static_cast<std::size_t>(deps.Count()) ? deps.lire_element(static_cast<int>(i)) : nullptr; };
  const auto ancrage = [&](std::size_t i, const std::string& nom) {
    return PositionAncrageInduitDansRepere(f_scene, dep(i), nom, this);
  };
  const t_vect3 S = ancrage(0, r.SommetRefInterne);

  // Contour: a profile spline from each corner to the next, closed.
  const t_vect3 Y{0, 1, 0};
  const std::size_t n = r.LstInputContour.size();
  std::int32_t compteur = 0;
  for (std::size_t j = 0; j < n; ++j) {
    const t_courbeProSpli& c = r.LstInputContour[j];
    const t_vect3 A = ancrage(j + 1, c.NomAncraInterne);
    const bool dernier = j + 1 == n;
    const t_vect3 B =
        ancrage(dernier ? 1 : j + 2, dernier ? r.LstInputContour[0].NomAncraInterne : r.LstInputContour[j + 1].NomAncraInterne);
    const t_vect3 C = difference3d(A, B);
    const float Lc = normeVect3(C);
    t_vect3 N = produitVectoriel3d(Y, C);
    normerVect3(N);
    const t_vect3 D = multScalaire3d(
        somme3d(multScalaire3d(N, std::cos(c.angle)), multScalaire3d(Y, std::sin(c.angle))), Lc);
    t_proSpline p;
    p.Init("ProSpline", Lc, c.va, c.po, c.tav, c.tar, A, B, fini(D) ? D : t_vect3{}, 180);
    std::vector<std::int32_t> cellule;
    for (int k = 0; k < 10; ++k) {
      t_vect3 q;
      p.support(static_cast<float>(k) / 9.0f, q);
      if (!fini(q)) q = A;
      Allouer_Noeud(q);
      cellule.push_back(compteur++);
      if (k < 9) f_contour.push_back(q);
    }
    Allouer_maille(cellule);
  }
  if (n > 0) f_contour.push_back(f_contour[0]);

  // Meridians, in the apex frame with the scene's vertical as local z.
  std::vector<t_vect3> local;
  for (const t_vect3& P : f_contour) {
    local.push_back({P.x - S.x, S.z - P.z, P.y - S.y});
  }
  const bool explicites = r.nPtsU == 0;
  const std::int32_t nU = explicites ? static_cast<std::int32_t>(r.LstAnglesCout.size()) - 1
                                     : std::min(r.nPtsU, kMeridiensMax);
  const std::int32_t nV = std::min(r.nPtsV, kNoeudsMeridienMax);
  // Without two nodes a meridian, or with no catenary, there is no surface.
  if (nU < 0 || nV < 2 || !(std::fabs(r.a) > 0.0f) || !std::isfinite(r.a)) {
    f_maillage_Ok = true;
    return;
  }
  const auto hauteur = [&](float rayon) { return r.a * argCosHyperbolique((rayon - r.translav) / r.a) - r.debV; };
  const float R0 = r.a * cosHyperbolique(r.debV) + r.translav;
  std::vector<int> meridiens;
  std::vector<std::int32_t> anneau;
  bool dejaX = false;
  t_vect3 X;
  for (std::int32_t b = 0; b <= nU && nU >= 0; ++b) {
    const float theta = explicites ? r.LstAnglesCout[static_cast<std::size_t>(b)]
                                   : (nU == 0 ? 0.0f : static_cast<float>(b) * r.angleU / static_cast<float>(nU));
    const t_vect2 d{std::cos(theta), std::sin(theta)};
    const t_vect2 Pt0{R0 * d.x, R0 * d.y};
    t_vect3 premier, second;
    if (local.size() >= 2 && intersectionDroitePolygone3d(local, d, Pt0, premier, second) == 2) {
      X = second;
      dejaX = true;
    } else if (!dejaX) {
      // No crossing yet: the meridian stays on its ring point.
      X = {Pt0.x, Pt0.y, 0.0f};
    }
    const t_vect2 V{X.x - Pt0.x, X.y - Pt0.y};
    const float h1 = hauteur(std::hypot(X.x, X.y));
    const float k = X.z / h1;
    if (!(std::fabs(h1) > 0.0f) || !std::isfinite(k) || !std::isfinite(R0)) continue;
    std::vector<std::int32_t> cellule;
    for (std::int32_t c = 0; c < nV; ++c) {
      const float f = static_cast<float>(c) / static_cast<float>(nV - 1);
      const t_vect2 Q{Pt0.x + f * V.x, Pt0.y + f * V.y};
      const float h = hauteur(std::hypot(Q.x, Q.y)) * k;
      Allouer_Noeud({Q.x + S.x, h + S.y, S.z - Q.y});
      cellule.push_back(compteur++);
    }
    anneau.push_back(cellule.front());
    meridiens.push_back(Allouer_maille(cellule));
  }
  if (!anneau.empty()) Allouer_maille(anneau);
  for (std::size_t m = 1; m < meridiens.size(); ++m) faireFacettes_entreMailles(meridiens[m - 1], meridiens[m]);
  f_maillage_Ok = true;
}
