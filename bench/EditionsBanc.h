#pragma once
// The edits a loft makes on a laid sail, each with the rebuild that shows
// it, on three layouts: a cross-cut main (two zones across, 143 seams), a
// tri-radial spinnaker (head, tack and clew zones, 312 seams) and a tree of
// three levels (192 seams). Each edit is a function of its own, so that an
// instruction count can take it alone (valgrind --tool=callgrind
// --toggle-collect='editions_banc::agir*'). Only calls the program had
// before its layouts were read back after each edit, so that the same
// scenario runs on an older tree.

#include "sail/voile/kv_voileSk.h"
#include "seams/plan/kv_PlanDeCoupe.h"
#include "seams/scripts/qb_decoupe.h"
#include "surface/sailfile/kv_streamFlux.h"
#include "surface/tests/SqueletteEssai.h"
#include "geometry/vectors/VectorMath.h"
#include "zones/tree/kv_zones.h"

#include <memory>
#include <string>
#include <vector>

namespace editions_banc {

enum class t_voileBanc { grandVoile, spi, troisNiveaux };

inline const char* nom(t_voileBanc p_voile) {
  switch (p_voile) {
    case t_voileBanc::grandVoile:
      return "main";
    case t_voileBanc::spi:
      return "spinnaker";
    case t_voileBanc::troisNiveaux:
      return "tree";
  }
  return "";
}

inline t_arbre_zones& racine(const t_VoileSk& v) { return arbreZones(*v.PlanDeCoupe()->arbre_zones()); }

inline int coutures(t_arbre_zones& z) {
  int n = z.NbCoutures();
  if (z.branche_a() != nullptr) n += coutures(*z.branche_a()) + coutures(*z.branche_b());
  return n;
}

inline std::string octets(const t_VoileSk& v) {
  t_fluxKVMemoire flux;
  v.Ecrire_StreamVoile(flux, "");
  return flux.octets();
}

inline std::unique_ptr<t_VoileSk> charger(const std::string& p_fichier) {
  auto v = std::make_unique<t_VoileSk>();
  t_fluxKVMemoire flux(p_fichier);
  if (!v->Charger_Voile(flux, {OCV_ALL}, false, true, true, true)) return nullptr;
  return v;
}

// Whether the sail's layout reads back as it is held: its file read into a
// new sail writes the same bytes.
inline bool relitCommeTenue(const t_VoileSk& v) {
  const std::string ecrit = octets(v);
  const auto lue = charger(ecrit);
  return lue && octets(*lue) == ecrit;
}

inline std::unique_ptr<T_BlocScriptDecoupe> bloc(T_TypeDecoupe p_sorte, float p_largeur) {
  auto b = std::make_unique<T_BlocScriptDecoupe>();
  b->f_typeDecoupe = p_sorte;
  b->f_typeSeparationZone = 1;
  b->f_largeurPanneau = p_largeur;
  b->f_recouvrement = 0.02f;
  return b;
}

// A block places 100 seams at most: p_blocs blocks one after the other.
inline void poser(t_arbre_zones& z, T_TypeDecoupe p_sorte, float p_largeur, int p_blocs = 1) {
  for (int k = 0; k < p_blocs; ++k) z.scriptDecoupe().Ajouter(bloc(p_sorte, p_largeur));
  z.Script_reconstruire_selon_script(false);
}

// z cut along the line through a and b (points of the sail's plane).
inline void couper(t_arbre_zones& z, const t_vect3& a, const t_vect3& b) {
  t_contour_zone& c = z.Getcontour();
  const t_vect2 pa = c.Projeter_Point3d_Sur_PlanRef(a);
  t_res_idpoly res;
  intersectionDroitePolygone(c.Getpolygone_projete(), pa, difference2d(pa, c.Projeter_Point3d_Sur_PlanRef(b)), res);
  z.Couper_Zone(std::make_unique<t_couture>(&z, res, 0.0f, 0, t_dispoContraintes{}, false, false, true, 0), 0.0f);
}

// The branch of z lying lowest (p_bas) or highest.
inline t_arbre_zones& brancheEnZ(t_arbre_zones& z, bool p_bas) {
  const auto centre = [](t_arbre_zones& b) { return b.Getcontour().polygone().BaryPoints().z; };
  const bool aBas = centre(*z.branche_a()) < centre(*z.branche_b());
  return aBas == p_bas ? *z.branche_a() : *z.branche_b();
}

inline t_triangle triangle(t_voileBanc p_voile, float p_allonge) {
  switch (p_voile) {
    case t_voileBanc::grandVoile:
      return {{0, 0, 0}, {0, 0, 14}, {4.5f + p_allonge, 0, 0}, {0.6f, 0, 14}};
    case t_voileBanc::spi:
      return {{0, 0, 0}, {3.5f, 0, 11}, {7.0f + p_allonge, 0, 0}, {3.6f, 0, 11}};
    case t_voileBanc::troisNiveaux:
      break;
  }
  return {{0, 0, 0}, {0, 0, 10}, {4.0f + p_allonge, 0, 0}, {4.0f + p_allonge, 0, 10}};
}

// A laid sail, and the zones its edits touch.
struct t_voile {
  t_voileBanc sorte;
  std::unique_ptr<t_VoileSk> v;
  t_arbre_zones* largeur = nullptr;  // whose block's width is typed
  float largeurPosee = 0.0f;         // that block's width as laid
  t_arbre_zones* coupee = nullptr;   // the laid zone cut and joined again, and split
  float hauteurCoupe = 0.0f;
};

// The cutting plan rebuilt, as after its part outline changed.
inline void reconstruire(t_voile& s) {
  auto& plan = dynamic_cast<t_plan_de_coupe&>(*s.v->PlanDeCoupe());
  plan.invalider();
  plan.reconstruire();
}

// The zones the edits touch, found in the sail's tree as construire lays it.
inline t_voile reperer(t_voileBanc p_voile, std::unique_ptr<t_VoileSk> p_v, float p_facteur) {
  t_voile s{p_voile, std::move(p_v)};
  t_arbre_zones& r = racine(*s.v);
  switch (p_voile) {
    case t_voileBanc::grandVoile:
      s.largeur = &brancheEnZ(r, false);
      s.largeurPosee = 0.119f * p_facteur;
      s.coupee = &brancheEnZ(r, true);
      s.hauteurCoupe = 3.0f;
      break;
    case t_voileBanc::spi:
      s.largeur = &brancheEnZ(r, false);
      s.largeurPosee = 0.073f * p_facteur;
      s.coupee = s.largeur;
      s.hauteurCoupe = 8.0f;
      break;
    case t_voileBanc::troisNiveaux:
      s.largeur = r.branche_b();
      s.largeurPosee = 0.0615f * p_facteur;
      s.coupee = &brancheEnZ(*r.branche_a(), false);
      s.hauteurCoupe = 7.5f;
      break;
  }
  return s;
}

// The sail laid as a loft lays it, zone by zone, then rebuilt; its panels
// p_facteur times as wide (fewer seams: the tests' short pass).
inline t_voile construire(t_voileBanc p_voile, float p_facteur = 1.0f) {
  using TD = T_TypeDecoupe;
  auto v = t_VoileSk::createMoule(
      essai_squelette::squelette(triangle(p_voile, 0.0f), essai_squelette::kP, essai_squelette::kPlat), nullptr);
  v->InitPlans();
  t_arbre_zones& r = racine(*v);
  switch (p_voile) {
    case t_voileBanc::grandVoile:
      couper(r, {0, 0, 6}, {4, 0, 6.5f});
      poser(brancheEnZ(r, true), TD::TD_HorizontalBH, 0.125f * p_facteur);
      poser(brancheEnZ(r, false), TD::TD_HorizontalBH, 0.119f * p_facteur);
      break;
    case t_voileBanc::spi: {
      // Head, tack and clew zones.
      couper(r, {0, 0, 5}, {7, 0, 5});
      t_arbre_zones& bas = brancheEnZ(r, true);
      couper(bas, {3.5f, 0, 0}, {3.5f, 0, 5});
      poser(brancheEnZ(r, false), TD::TD_RadialHG, 0.073f * p_facteur, 2);
      poser(*bas.branche_a(), TD::TD_RadialBG, 0.08f * p_facteur);
      poser(*bas.branche_b(), TD::TD_RadialBD, 0.08f * p_facteur);
      break;
    }
    case t_voileBanc::troisNiveaux: {
      couper(r, {2, 0, 0}, {2, 0, 10});
      t_arbre_zones& A = *r.branche_a();
      couper(A, {0, 0, 5}, {4, 0, 5});
      t_arbre_zones& bas = brancheEnZ(A, true);
      couper(bas, {0, 0, 2}, {4, 0, 2});
      poser(brancheEnZ(bas, true), TD::TD_VerticalGD, 0.0615f * p_facteur);
      poser(brancheEnZ(bas, false), TD::TD_HorizontalBH, 0.0731f * p_facteur);
      poser(brancheEnZ(A, false), TD::TD_HorizontalBH, 0.1219f * p_facteur);
      poser(*r.branche_b(), TD::TD_VerticalGD, 0.0615f * p_facteur);
      break;
    }
  }
  t_voile s = reperer(p_voile, std::move(v), p_facteur);
  reconstruire(s);
  return s;
}

// The sail of a file construire's sail wrote.
inline t_voile ouvrir(t_voileBanc p_voile, const std::string& p_fichier, float p_facteur = 1.0f) {
  return reperer(p_voile, charger(p_fichier), p_facteur);
}

// The edits, each with the rebuild that shows it (typing a width lays its
// zone itself). Apart, never inlined: an instruction count takes each alone.
[[gnu::noinline]] inline void agirLargeur(t_voile& s, float p_largeur) {
  s.largeur->scriptDecoupe().GetBloc(0)->f_largeurPanneau = p_largeur;
  s.largeur->Script_reconstruire_selon_script(false);
}

[[gnu::noinline]] inline void agirOurlet(t_voile& s, float p_ourlet) {
  racine(*s.v).SetLuffHemming(p_ourlet);
  reconstruire(s);
}

[[gnu::noinline]] inline void agirCoupe(t_voile& s) {
  t_arbre_zones& z = *s.coupee;
  couper(z, {0, 0, s.hauteurCoupe}, {4, 0, s.hauteurCoupe + 0.3f});
  reconstruire(s);
}

[[gnu::noinline]] inline void agirJonction(t_voile& s) {
  s.coupee->Coller_Zones();
  reconstruire(s);
}

[[gnu::noinline]] inline void agirRefente(t_voile& s, bool p_refendue) {
  s.coupee->SetZoneRefendue(p_refendue);
  reconstruire(s);
}

[[gnu::noinline]] inline void agirReconstruction(t_voile& s) { reconstruire(s); }

[[gnu::noinline]] inline void agirMoule(t_voile& s, float p_allonge) {
  s.v->skeleton()->Settriangle(triangle(s.sorte, p_allonge));
  s.v->invaliderVSk(true, false);
}

// The edits in the order a scenario makes them, the sail back as it was at
// the end of each pair.
enum class t_action { largeur, ourlet, coupe, refente, reconstruction, moule };

inline const char* nom(t_action a) {
  switch (a) {
    case t_action::largeur:
      return "width";
    case t_action::ourlet:
      return "hem";
    case t_action::coupe:
      return "cut_join";
    case t_action::refente:
      return "split";
    case t_action::reconstruction:
      return "rebuild";
    case t_action::moule:
      return "mould";
  }
  return "";
}

// One edit and the one that undoes it.
inline void allerRetour(t_voile& s, t_action a) {
  switch (a) {
    case t_action::largeur:
      agirLargeur(s, 1.2f * s.largeurPosee);
      agirLargeur(s, s.largeurPosee);
      break;
    case t_action::ourlet:
      agirOurlet(s, 0.05f);
      agirOurlet(s, 0.0f);
      break;
    case t_action::coupe:
      agirCoupe(s);
      agirJonction(s);
      break;
    case t_action::refente:
      agirRefente(s, true);
      agirRefente(s, false);
      break;
    case t_action::reconstruction:
      agirReconstruction(s);
      agirReconstruction(s);
      break;
    case t_action::moule:
      agirMoule(s, 0.2f);
      agirMoule(s, 0.0f);
      break;
  }
}

}  // namespace editions_banc
