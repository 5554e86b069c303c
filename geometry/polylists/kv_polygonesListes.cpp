/*
 * Manages lists that own their 2D or 3D polylines through unique pointers. Polylines enter as
 * non-null pointers or as copies, and leave either with their ownership handed to the caller or by
 * being destroyed. Most geometric work is passed on to each polyline in turn, while the list
 * combines the answers into a total, a common frame or the index of the best candidate. Searches
 * report -1 when nothing qualifies. Trimming the 3D polylines against one another depends on the
 * order of the list.
 */
#include "geometry/polylists/kv_polygonesListes.h"
#include "geometry/vectors/VectorMath.h"

#include <stdexcept>

namespace {

// Refuses null on entry, because the loops over items_ dereference each pointer without testing
// it.
template <class P>
std::unique_ptr<P> polyligneNonNulle(std::unique_ptr<P> p_poly) {
  if (!p_poly) throw std::invalid_argument("A null polyline cannot be put in a list of polylines");
  return p_poly;
}

template <class P>
std::vector<std::unique_ptr<P>> rendreTout(std::vector<std::unique_ptr<P>>& items) {
  std::vector<std::unique_ptr<P>> rendus;
  // The swap leaves the list empty and passes ownership of its polylines to the caller.
  rendus.swap(items);
  return rendus;
}

}  // namespace

// ---------------------------------------------------------------------------
// 2D polylines

void t_liste_polygone_2d::CopyFrom(const t_liste_polygone_2d& p_source) {
  // Copying onto itself has nothing to do. Otherwise the list is first brought to the source's
  // size, then polylines already present are refilled rather than replaced.
  if (this == &p_source) return;
  while (Count() > p_source.Count()) supprimer(Count() - 1);
  while (Count() < p_source.Count()) ajouterListe(std::make_unique<t_polygone_2d>());
  for (int i = 0; i < Count(); ++i) liste(i).transfererFrom(p_source.liste(i));
}

void t_liste_polygone_2d::SET_element(int i, std::unique_ptr<t_polygone_2d> p_poly) {
  remplacerListe(i, polyligneNonNulle(std::move(p_poly)));
}

std::vector<std::unique_ptr<t_polygone_2d>> t_liste_polygone_2d::viderSansDetruire() { return rendreTout(items_); }

std::unique_ptr<t_polygone_2d> t_liste_polygone_2d::RetirerElementSansDetruire(int p_indice) {
  verifier(p_indice);
  const auto position = items_.begin() + p_indice;
  // The pointer is moved out before the erase, which would otherwise destroy the polyline being
  // returned.
  std::unique_ptr<t_polygone_2d> rendu = std::move(*position);
  items_.erase(position);
  return rendu;
}

// Looks for the very object, by address, not for one with equal points. Returns null when it is
// not in this list.
std::unique_ptr<t_polygone_2d> t_liste_polygone_2d::RetirerElementSansDetruire(const t_polygone_2d& p_elem) {
  for (int i = 0; i < Count(); ++i)
    if (&liste(i) == &p_elem) return RetirerElementSansDetruire(i);
  return nullptr;
}

void t_liste_polygone_2d::concatener(const t_liste_polygone_2d& p_liste_polygone_2d) {
  // Counted first: the argument may be this list.
  const int n = p_liste_polygone_2d.Count();
  for (int i = 0; i < n; ++i) ajouterListe(std::make_unique<t_polygone_2d>(p_liste_polygone_2d.liste(i)));
}

void t_liste_polygone_2d::discretiser(float p_longueur_max) {
  for (auto& p : items_) p->discretiser(p_longueur_max);
}

void t_liste_polygone_2d::OptimiserNombrePts(float p_seuilDistance, float p_seuilAngle) {
  for (auto& p : items_) p->OptimiserNombrePts(p_seuilDistance, p_seuilAngle, nullptr, true);
}

// ---------------------------------------------------------------------------
// 3D polylines

void t_liste_polygone_3d::SET_element(int i, std::unique_ptr<t_polygone_3d> p_poly) {
  remplacerListe(i, polyligneNonNulle(std::move(p_poly)));
}

std::vector<std::unique_ptr<t_polygone_3d>> t_liste_polygone_3d::viderSansDetruire() { return rendreTout(items_); }

// Each polyline is trimmed against those before it, so the first is never changed. Going down from
// the last means the limits have not been trimmed themselves yet: with three polylines the order
// is 2 by 1, 2 by 0, then 1 by 0.
void t_liste_polygone_3d::LimiterPolygones(float p_seuil) {
  for (int i = Count() - 1; i >= 1; --i) {
    for (int j = i - 1; j >= 0; --j) liste(i).LimiterPolyALimite(liste(j), p_seuil);
  }
}

// The limits act in list order, each on what the previous ones left. If p_limite is this list, a
// polyline also meets itself, which LimiterPolyALimite handles with a copy.
void t_liste_polygone_3d::LimiterPolygones(const t_liste_polygone_3d& p_limite, float p_seuil) {
  for (int i = 0; i < Count(); ++i) {
    for (int j = 0; j < p_limite.Count(); ++j) liste(i).LimiterPolyALimite(p_limite.liste(j), p_seuil);
  }
}

int t_liste_polygone_2d::ReturnTotalNumberOfPoints() const {
  int total = 0;
  for (const auto& p : items_) total += p->Count();
  return total;
}

// The first of equally long polylines wins. An empty list gives -1, but a list holding only empty
// polylines gives 0.
int t_liste_polygone_2d::IndicePolyAvecLePlusDePoints() const {
  int meilleur = -1;
  for (int i = 0; i < Count(); ++i)
    if (meilleur < 0 || liste(i).Count() > liste(meilleur).Count()) meilleur = i;
  return meilleur;
}

// Polylines are compared pair by pair at the same index, so the same set in another order is not
// similar. Two empty lists are.
bool t_liste_polygone_2d::IsSimilar(const t_liste_polygone_2d& p_listePolyCompare, float p_seuil) const {
  if (Count() != p_listePolyCompare.Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (!liste(i).IsSimilar(p_listePolyCompare.liste(i), p_seuil)) return false;
  return true;
}

void t_liste_polygone_2d::Scale(const t_vect2& p_scaleFactor) {
  for (auto& p : items_) p->Scale(p_scaleFactor);
}

t_cadre t_liste_polygone_2d::cadre() const {
  // A polyline without points has no frame: its zeros would pull the
  // common frame to the origin.
  t_cadre c;
  // The first polyline with points sets the frame and later ones enlarge it; without points the
  // default frame is returned.
  bool premier = true;
  for (const auto& p : items_) {
    if (p->Count() == 0) continue;
    if (premier) {
      c = p->cadre();
      premier = false;
    } else {
      englobeCadre(c, p->cadre());
    }
  }
  return c;
}

bool t_liste_polygone_2d::est_interieur(const t_vect2& p_M, const t_liste_Boolean* p_listePolyToTest) const {
  for (int i = 0; i < Count(); ++i) {
    const t_polygone_2d& p = liste(i);
    if (p.Count() == 0) continue;
    // A null list of flags means no filter. A polyline whose index lies beyond the flags is
    // skipped, as if its flag were false.
    if (p_listePolyToTest != nullptr && (i >= p_listePolyToTest->Count() || !(*p_listePolyToTest)[i])) continue;
    // The frame test comes first to spare the full test for points that are clearly outside.
    if (pointDansCadre(p.cadre(), p_M) && p.est_interieur(p_M)) return true;
  }
  return false;
}

void t_liste_polygone_2d::RetournePolyEtPtPlusProche(const t_vect2& p_Point, int& p_idPoly, int& p_idPt) const {
  p_idPoly = -1;
  p_idPt = -1;
  // Compared with squared distances: a point 1e5 or more away is not retained, and both indices
  // stay at -1.
  float meilleur = 1e10f;
  for (int i = 0; i < Count(); ++i) {
    const t_polygone_2d& p = liste(i);
    if (p.Count() == 0) continue;
    const int j = p.trouveIndicePointPlusProche(p_Point);
    if (j < 0) continue;  // no point compares (NaN, or beyond 1e20 squared)
    const float d = distance2dCarre(p_Point, p[j]);
    if (d < meilleur) {
      meilleur = d;
      p_idPoly = i;
      p_idPt = j;
    }
  }
}

int t_liste_polygone_2d::RetournePolyPlusAGauche() const {
  int resultat = -1;
  // A polyline whose leftmost x is 1e10 or more is never chosen. On equal x the first one stays.
  float xMin = 1e10f;
  for (int i = 0; i < Count(); ++i) {
    const t_polygone_2d& p = liste(i);
    const int j = p.trouveIndicePointPlusAGauche();
    if (j < 0) continue;  // no point compares (empty, NaN, or beyond 1e20)
    const float x = p[j].x;
    if (x < xMin) {
      xMin = x;
      resultat = i;
    }
  }
  return resultat;
}

void t_liste_polygone_3d::GetCadre(t_vect3& p_min, t_vect3& p_max) const {
  // Starts from inverted bounds so that the first point within them sets both corners. If the list
  // holds no points, they come back inverted, with p_min above p_max.
  p_min = t_vect3{1e10f, 1e10f, 1e10f};
  p_max = t_vect3{-1e10f, -1e10f, -1e10f};
  for (const auto& p : items_) p->GetCadre(p_min, p_max);
}
