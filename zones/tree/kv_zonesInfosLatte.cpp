// Batten, reef and visual-band information of a zone: lengths, the edges
// their ends meet and the angles they cross them at, leech ends first.
#include "geometry/vectors/VectorMath.h"
#include "surface/shape/kv_skeleton.h"
#include "zones/tree/kv_zones.h"

#include <stdexcept>
#include <vector>

// An index inside the list replaces that record. One at or past the end appends, whatever the gap:
// on a list of 3, index 7 lands at 3.
void t_liste_infosLatte::SetInfo(int p_index, const t_infoLatte& p_info) {
  if (p_index < 0) throw std::out_of_range("t_liste_infosLatte: negative index " + std::to_string(p_index));
  if (p_index < Count()) {
    f_infos[static_cast<std::size_t>(p_index)] = p_info;
  } else {
    f_infos.push_back(p_info);
  }
}

void t_liste_infosLatte::supprimer(int p_indice) {
  if (p_indice < 0 || p_indice >= Count()) {
    throw std::out_of_range("t_liste_infosLatte: no record " + std::to_string(p_indice));
  }
  // The records after it move down by one, so an index kept from before the call may name another
  // record.
  f_infos.erase(f_infos.begin() + p_indice);
}

const t_liste_infosLatte& t_arbre_zones::ListeInfosLatte() {
  // The flag goes up only once the list is filled, so a throw on the way makes the next call start
  // again. The reference returned is to the member itself, which a later recomputation refills in
  // place.
  if (!f_validites.f_ListeInfosLatte_ok) {
    calculer_ListesInfosLatte(true, false, false);
    f_validites.f_ListeInfosLatte_ok = true;
  }
  return f_ListeInfosLatte;
}

const t_liste_infosLatte& t_arbre_zones::ListeInfoRis() {
  if (!f_validites.f_ListeInfosRis_ok) {
    calculer_ListesInfosLatte(false, true, false);
    f_validites.f_ListeInfosRis_ok = true;
  }
  return f_ListeInfosRis;
}

const t_liste_infosLatte& t_arbre_zones::ListeInfoBandeVisu() {
  if (!f_validites.f_ListeInfosBandeVisu_ok) {
    calculer_ListesInfosLatte(false, false, true);
    f_validites.f_ListeInfosBandeVisu_ok = true;
  }
  return f_ListeInfosBandeVisu;
}

namespace {

// Where a seam's ends lie between the root corners (0 clew, 1 peak, 2
// head, 3 tack, 4 clew again).
struct t_extremitesCoins {
  float L[2];  // developed length of the corner stretch
  float l[2];  // developed distance from the corner before
  int av[2];
  int ap[2];
};

// The clew has two numbers, so a stretch starting from 0 or from 4 is the same leech.
bool surChute(int av, int ap) { return (av == 0 || av == 4) && ap == 1; }

// The end's distance from the clew along the leech, -1 when no end lies on
// it; the second end wins.
float cleChute(const t_extremitesCoins& e) {
  float cle = -1.0f;
  for (int j = 0; j < 2; ++j) {
    if (surChute(e.av[j], e.ap[j])) cle = e.l[j];
  }
  return cle;
}

float degres(const t_vect3& a, const t_vect3& b) { return angleVecteurs3d(a, b) * 180.0f / kPi; }

}  // namespace

void t_arbre_zones::calculer_ListesInfosLatte(bool p_lattes, bool p_ris, bool p_bandesVisu) {
  t_liste_infosLatte& liste = p_lattes ? f_ListeInfosLatte : p_ris ? f_ListeInfosRis : f_ListeInfosBandeVisu;
  // Cleared before the plan test, so a plan of the wrong kind gives an empty list, not the records
  // of an earlier call.
  liste.vider();
  const int plan = Type_Plan();
  if (!((plan == kPlanLattes && p_lattes) || (plan == kPlanHabillage && (p_ris || p_bandesVisu)))) return;

  const auto convient = [&](t_TypeCouture t) {
    if (p_lattes) return t == t_TypeCouture::H_Batten || t == t_TypeCouture::H_FullBatten;
    if (p_ris) return t == t_TypeCouture::H_Ris;
    return t == t_TypeCouture::H_BandeVisu;
  };
  std::vector<int> restants;
  // Indexed by seam number, which is what restants holds, so erasing from restants does not shift
  // it.
  std::vector<t_extremitesCoins> extremites(static_cast<std::size_t>(NbCoutures()));
  for (int k = 0; k < NbCoutures(); ++k) {
    t_couture& c = GetCouture(k);
    // A seam without a polyline has no chord and no ends to describe.
    if (!convient(c.TypeCouture()) || c.Getpolygone3d().Count() == 0) continue;
    t_extremitesCoins& e = extremites[static_cast<std::size_t>(k)];
    // The outputs come as length and distance for each end in turn, then both corners before, then
    // both corners after.
    c.get_PositionExtremitesParRapportAuxCoinsEtRetourneIndicesCoins(e.L[0], e.l[0], e.L[1], e.l[1], e.av[0], e.av[1],
                                                                      e.ap[0], e.ap[1]);
    restants.push_back(k);
  }

  t_triangle T{};
  if (t_interfaceVoile* v = voile(); v != nullptr && v->skeleton() != nullptr) T = v->skeleton()->triangle();
  const t_vect3 guindant = difference3d(T.amure, T.drisse);
  const t_vect3 bordure = difference3d(T.amure, T.ecoute);
  const t_vect3 chute = difference3d(T.ecoute, T.corne);
  const t_vect3 tetiere = difference3d(T.drisse, T.corne);

  while (!restants.empty()) {
    // The lowest leech end first; equal ones keep their list order.
    std::size_t pris = 0;
    // With leech keys 2.5, -1 and 0.8, the passes take 0.8, then 2.5, then -1: when no key
    // qualifies, pris stays 0, so seams without a leech end come last, in seam order.
    float meilleure = 1e8f;
    for (std::size_t j = 0; j < restants.size(); ++j) {
      const float cle = cleChute(extremites[static_cast<std::size_t>(restants[j])]);
      if (cle >= 0.0f && cle < meilleure) {
        meilleure = cle;
        pris = j;
      }
    }
    const int k = restants[pris];
    restants.erase(restants.begin() + static_cast<std::ptrdiff_t>(pris));
    t_couture& c = GetCouture(k);
    const t_extremitesCoins& e = extremites[static_cast<std::size_t>(k)];
    t_infoLatte info;
    info.longueurMesuree = c.GetLongueurLatteMesuree();
    if (p_ris) {
      info.nbOeilletsRis = c.reglages().f_NbOeilletsRis;
      info.offsetOeilletRis = c.reglages().f_OffsetOeilletRis;
    }
    for (int j = 0; j < 2; ++j) {
      const int av = e.av[j];
      const int ap = e.ap[j];
      if (surChute(av, ap)) info.posChute = e.l[j];
      if (av == 1 && ap == 2) info.posTetiere = e.l[j];
      // l runs from the head here, so the subtraction gives the distance from the tack: L = 12 and
      // l = 9 store 3. The other edges store l as it is, and an edge that neither end meets keeps
      // the default of t_infoLatte.
      if (av == 2 && ap == 3) info.posGuindant = e.L[j] - e.l[j];
      if (av == 3 && (ap == 4 || ap == 0)) info.posBordure = e.l[j];
    }
    const t_polygone_3d& p = c.Getpolygone3d();
    // The chord joins the first and last points, so the angles of a curved seam are those of its
    // straight line, not of its tangents at the edges. The filter above ensures there is at least
    // one point.
    const t_vect3 corde = difference3d(p[0], p[p.Count() - 1]);
    info.angleGuindant = degres(corde, guindant);
    info.angleBordure = degres(corde, bordure);
    info.angleChute = degres(corde, chute);
    info.angleTetiere = degres(corde, tetiere);
    // The records are sorted by leech position, so this index is the link back to the seam; the
    // place in the list is not.
    info.indiceCouture = k;
    liste.SetInfo(liste.Count(), info);
  }
}
