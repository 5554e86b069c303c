#pragma once
// A table of layouts built through the zone tree's own calls, the way a
// loft builds them, and what each holds compared with what its record reads
// back: the root cut from the foot's middle to the head, its luff half A
// split or not and laid by a script, the root hemmed, A's script emptied, A
// cut across, its lower part (or, three levels deep, the lower part of that
// cut again) laid by a parallel script, then A cut again at an angle about
// its luff or its middle. The mould is any the caller gives, as a position
// P(s, t) (s up the luff, t along the foot, each in [0, 1]); points are
// taken in the zones' planes, so P need not lie on the mould.

#include "zones/tests/FluxArbreEssai.h"
#include "zones/tests/VoileZonesEssai.h"
#include "zones/tree/kv_parcoursArbre.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

namespace essai_table_relecture {

using t_position = std::function<t_vect3(double s, double t)>;

struct t_cas {
  bool refendue = false;
  float degres = 0.0f;  // the last cut of A, from across
  float pivot = 0.0f;   // about A's luff (0) or its middle (0.5)
  float ourletBordure = 0.0f, ourletGuindant = 0.0f, ourletChute = 0.0f;
  float largeur = 0.25f;  // the script's panels
  int niveaux = 2;        // cuts below the root's

  std::string nom() const {
    std::ostringstream o;
    o << (refendue ? "split" : "not split") << ", " << niveaux << " levels, recut at " << degres << " degrees about "
      << (pivot > 0.0f ? "the middle" : "the luff") << ", hems " << ourletBordure << '/' << ourletGuindant << '/'
      << ourletChute << ", panels " << largeur;
    return o.str();
  }
};

// The whole table, or one case in p_pas of it (a fast part that still
// meets every value of every axis).
inline std::vector<t_cas> table(int p_pas = 1) {
  std::vector<t_cas> t;
  const float ourlets[] = {0.01f, 0.05f, 0.1f};
  const float largeurs[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
  int n = 0;
  for (const bool refendue : {false, true}) {
    for (const int niveaux : {2, 3}) {
      for (int degres = 0; degres <= 90; degres += 15) {
        for (const float pivot : {0.0f, 0.5f}) {
          for (const float o : ourlets) {
            for (const float l : largeurs) {
              if (n++ % p_pas != 0) continue;
              t_cas c;
              c.refendue = refendue;
              c.niveaux = niveaux;
              c.degres = static_cast<float>(degres);
              c.pivot = pivot;
              // Each edge its own hem.
              c.ourletBordure = o;
              c.ourletGuindant = ourlets[(n + 1) % 3];
              c.ourletChute = ourlets[(n + 2) % 3];
              c.largeur = l;
              t.push_back(c);
            }
          }
        }
      }
    }
  }
  return t;
}

// What a tree holds: per zone, its seams' ends and its panels' corners and
// overlap corners, in order, and the counts.
struct t_zoneTenue {
  std::string id;
  int coutures = 0, panneaux = 0;
  std::vector<t_vect3> points;
};
using t_tenue = std::vector<t_zoneTenue>;

inline t_tenue releve(t_arbre_zones& r) {
  t_tenue t;
  parcourirArbre(r, [&](t_arbre_zones& z) {
    t_zoneTenue e;
    e.id = z.identificateur();
    e.coutures = z.NbCoutures();
    e.panneaux = z.estDivisee() ? 0 : z.NbPanneaux();
    for (int i = 0; i < z.NbCoutures(); ++i) {
      e.points.push_back(z.GetCouture(i).pointDeb());
      e.points.push_back(z.GetCouture(i).pointFin());
    }
    if (const t_couture* f = z.couture_fille()) {
      e.points.push_back(f->pointDeb());
      e.points.push_back(f->pointFin());
    }
    if (!z.estDivisee() && z.NbCoutures() > 0) {
      for (int p = 0; p < z.NbPanneaux(); ++p) {
        for (const t_polygone_3d* k : {&z.GetcoinsInternes3D(p), &z.GetcoinsInternes3DAvecRecou(p)}) {
          e.points.insert(e.points.end(), k->begin(), k->end());
        }
      }
    }
    t.push_back(std::move(e));
  });
  return t;
}

// Empty when b holds what a held, within p_tol; else where it differs.
inline std::string ecart(const t_tenue& a, const t_tenue& b, float p_tol) {
  if (a.size() != b.size()) return std::to_string(a.size()) + " zones against " + std::to_string(b.size());
  for (std::size_t z = 0; z < a.size(); ++z) {
    const t_zoneTenue &x = a[z], &y = b[z];
    if (x.id != y.id) return "zone " + x.id + " against " + y.id;
    if (x.coutures != y.coutures || x.panneaux != y.panneaux || x.points.size() != y.points.size()) {
      return x.id + ": " + std::to_string(x.coutures) + " seams, " + std::to_string(x.panneaux) + " panels, " +
             std::to_string(x.points.size()) + " points against " + std::to_string(y.coutures) + ", " +
             std::to_string(y.panneaux) + ", " + std::to_string(y.points.size());
    }
    for (std::size_t i = 0; i < x.points.size(); ++i) {
      const float d = distance3d(x.points[i], y.points[i]);
      if (!(d <= p_tol)) return x.id + ": point " + std::to_string(i) + " moved " + std::to_string(d * 1000) + " mm";
    }
  }
  return {};
}

// A line a case asks for that crosses no zone.
struct t_sansLigne {};

namespace detail {

inline t_vect2 plan(t_arbre_zones& z, const t_vect3& p) { return z.Getcontour().Projeter_Point3d_Sur_PlanRef(p); }

inline std::unique_ptr<T_BlocScriptDecoupe> parallele(float p_largeur) {
  auto b = std::make_unique<T_BlocScriptDecoupe>();
  b->f_typeDecoupe = T_TypeDecoupe::TD_VerticalGD;
  b->f_largeurPanneau = p_largeur;
  b->f_recouvrement = 0.03f;
  return b;
}

// A zone seam of z across it at height s, turned up by p_degres about the
// point p_pivot of z's extent along the foot's direction there.
inline std::unique_ptr<t_couture> travers(t_arbre_zones& z, const t_position& P, double s, float p_degres,
                                          float p_pivot, bool p_surMoule) {
  const auto unitaire = [](const t_vect2& d) { return multScalaire2d(d, 1.0f / normeVect2(d)); };
  const t_vect2 u = unitaire(difference2d(plan(z, P(s, 0.0)), plan(z, P(s, 1.0))));
  t_vect2 v{-u.y, u.x};
  if (produitScalaire2d(v, difference2d(plan(z, P(0.0, 0.5)), plan(z, P(1.0, 0.5)))) < 0.0f) v = {u.y, -u.x};
  const t_polygone_2d& C = z.Getcontour().Getpolygone_projete();
  float x0 = produitScalaire2d(C[0], u), x1 = x0;
  for (const t_vect2& p : C) {
    x0 = std::min(x0, produitScalaire2d(p, u));
    x1 = std::max(x1, produitScalaire2d(p, u));
  }
  t_vect2 M = plan(z, P(s, 0.25));
  const float x = x0 + std::max(p_pivot, 0.02f) * (x1 - x0);
  M = somme2d(M, multScalaire2d(u, x - produitScalaire2d(M, u)));
  const float a = p_degres * std::numbers::pi_v<float> / 180.0f;
  const t_vect2 D = somme2d(multScalaire2d(u, std::cos(a)), multScalaire2d(v, std::sin(a)));
  t_res_idpoly res;
  intersectionDroitePolygone(C, M, D, res);
  // A line a loft cannot draw across the zone (at 90 degrees, beside a
  // narrow zone's luff): no edit.
  if (!res.inter_Ok) throw t_sansLigne{};
  return essai_voile_zones::coutureLe(z, M, D, 0.0f, p_surMoule);
}

}  // namespace detail

// The result of a case's edits: the edit refused, if one was (the tree
// left as it was before it, which the caller checks), and its message.
struct t_construction {
  std::optional<std::string> refus;
  bool sansLigne = false;  // a line the case asks for crosses no zone: not built further
};

// Builds the case on the plan's root r. Every edit that the tree refuses
// (ErreurArbreZones) must leave it as it was: the record before and after
// are compared, and building stops there.
inline t_construction construire(t_arbre_zones& r, const t_position& P, const t_cas& c, bool p_surMoule = true) {
  using namespace detail;
  t_construction resultat;
  const auto editer = [&](auto&& p_edition) {
    if (resultat.refus) return;
    const std::string avant = essai_flux_arbre::ecrire(r);
    try {
      p_edition();
    } catch (const t_sansLigne&) {
      resultat.sansLigne = true;
      resultat.refus = "no line across";
    } catch (const std::exception& e) {
      resultat.refus = e.what();
      EXPECT_TRUE(essai_flux_arbre::memesOctets(essai_flux_arbre::ecrire(r), avant)) << "refused: " << e.what();
    }
  };
  editer([&] {
    const t_vect2 pied = plan(r, P(0.0, 0.5)), tete = plan(r, P(1.0, 0.5));
    r.Couper_Zone(essai_voile_zones::coutureLe(r, pied, difference2d(pied, tete), 0.0f, p_surMoule), 0.0f);
  });
  if (resultat.refus) return resultat;
  t_arbre_zones& A = *r.branche_a();
  editer([&] { A.SetZoneRefendue(c.refendue); });
  editer([&] {
    A.scriptDecoupe().Ajouter(parallele(0.3f));
    A.Script_reconstruire_selon_script(false);
  });
  editer([&] { r.SetLuffHemming(c.ourletGuindant); });
  editer([&] { r.SetFootHemming(c.ourletBordure); });
  editer([&] { r.SetLeechHemming(c.ourletChute); });
  editer([&] {
    A.scriptDecoupe().Vider();
    A.Script_reconstruire_selon_script(false);
  });
  editer([&] { A.Couper_Zone(travers(A, P, 0.5, 0.0f, 0.5f, p_surMoule), 0.0f); });
  if (resultat.refus) return resultat;
  t_arbre_zones* feuille = A.branche_a();
  if (c.niveaux >= 3) {
    editer([&] { feuille->Couper_Zone(travers(*feuille, P, 0.2, 0.0f, 0.5f, p_surMoule), 0.0f); });
    if (resultat.refus) return resultat;
    feuille = feuille->branche_a();
  }
  editer([&] {
    feuille->scriptDecoupe().Ajouter(parallele(c.largeur));
    feuille->Script_reconstruire_selon_script(false);
  });
  editer([&] { A.Couper_Zone(travers(A, P, 0.4, c.degres, c.pivot, p_surMoule), 0.0f); });
  return resultat;
}

// A new sail on the case's mould: what keeps it alive, and its panel
// plan's root.
using t_nouvelleVoile = std::function<std::shared_ptr<void>(t_arbre_zones*& p_racine)>;

// How the cases of a table went: read back as held on every trip, refused
// when made, or moved.
struct t_comptes {
  int cas = 0, relus = 0, refuses = 0, sansLigne = 0, deplaces = 0;
  std::string premier;  // the first that moved, and where
};

inline std::ostream& operator<<(std::ostream& o, const t_comptes& c) {
  return o << c.cas << " cases: " << c.relus << " read back as held three times, " << c.refuses
           << " refused when made, " << c.sansLigne << " whose line crosses no zone, " << c.deplaces << " moved";
}

inline void compter(t_comptes& n, const t_construction& p_fait) {
  if (p_fait.sansLigne) {
    ++n.sansLigne;
  } else if (p_fait.refus) {
    ++n.refuses;
  }
}

// Each case built on a new sail, then its record read back into another
// three times, each time from the record the one before writes: the same
// zones, seams and panels, each point within p_tol.
inline t_comptes verifierTable(const std::vector<t_cas>& p_table, const t_nouvelleVoile& p_voile,
                               const t_position& P, bool p_surMoule = true, float p_tol = 1e-4f) {
  t_comptes n;
  for (const t_cas& c : p_table) {
    ++n.cas;
    t_arbre_zones* r = nullptr;
    const std::shared_ptr<void> source = p_voile(r);
    const t_construction fait = construire(*r, P, c, p_surMoule);
    compter(n, fait);
    const t_tenue tenue = releve(*r);
    std::string octets = essai_flux_arbre::ecrire(*r);
    std::string ou;
    for (int trajet = 1; trajet <= 3 && ou.empty(); ++trajet) {
      t_arbre_zones* lu = nullptr;
      const std::shared_ptr<void> cible = p_voile(lu);
      essai_flux_arbre::lire(*lu, octets);
      ou = ecart(tenue, releve(*lu), p_tol);
      if (!ou.empty()) ou = "trip " + std::to_string(trajet) + ", " + ou;
      octets = essai_flux_arbre::ecrire(*lu);
    }
    if (ou.empty()) {
      if (!fait.refus) ++n.relus;
    } else {
      ++n.deplaces;
      if (n.premier.empty()) n.premier = c.nom() + ": " + ou;
      ADD_FAILURE() << c.nom() << ": " << ou;
    }
  }
  return n;
}

// One case in this many of the whole table (SAIL_TABLE_PAS; 1, the whole
// table, in scripts/zone_table), else p_defaut.
inline int pasTable(int p_defaut) {
  const char* v = std::getenv("SAIL_TABLE_PAS");
  const int pas = v != nullptr ? std::atoi(v) : 0;
  return pas > 0 ? pas : p_defaut;
}

// The cases of p_table this run takes: part k of n (SAIL_TABLE_PARTIE
// "k/n", so that scripts/zone_table runs the parts side by side), else all.
template <class T>
std::vector<T> partieTable(std::vector<T> p_table) {
  const char* v = std::getenv("SAIL_TABLE_PARTIE");
  int k = 0, n = 1;
  if (v == nullptr || std::sscanf(v, "%d/%d", &k, &n) != 2 || n < 1 || k < 0 || k >= n) return p_table;
  std::vector<T> t;
  for (std::size_t i = 0; i < p_table.size(); ++i) {
    if (static_cast<int>(i % static_cast<std::size_t>(n)) == k) t.push_back(p_table[i]);
  }
  return t;
}

// The cases whose name holds SAIL_TABLE_CAS, when it is set: one case of
// the table run again alone.
inline std::vector<t_cas> casNommes(std::vector<t_cas> p_table) {
  const char* v = std::getenv("SAIL_TABLE_CAS");
  if (v == nullptr) return p_table;
  std::erase_if(p_table, [v](const t_cas& c) { return c.nom().find(v) == std::string::npos; });
  return p_table;
}

}  // namespace essai_table_relecture
