// Measures of a flat panel, its dart profile, its splitting along a trace,
// the crossings of its outline with a circle and the removal of repeated
// points.

#include "panels/panel/qb_laizes.h"

#include "geometry/vectors/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

// The unit vector from A to B; std::invalid_argument when they coincide.
t_vect2 unitaire(const t_vect2& A, const t_vect2& B, const char* p_operation) {
  t_vect2 u = difference2d(A, B);
  if (!(normerVect2(u) > 0.0f)) {
    throw std::invalid_argument(std::string(p_operation) + ": the two points coincide");
  }
  return u;
}

}  // namespace

float t_ImageBase::CalcSurface() const {
  const int n = Count();
  ext S = 0;
  if (n > 0) {
    int premier = n - 1;
    for (int i = 0; i < n - 1; ++i) {
      if (estContour(i)) {
        premier = i;
        break;
      }
    }
    const int dernier = estContour(0) ? finRunContour(0) : 0;
    const auto terme = [&](int i, int j) {
      return static_cast<ext>(point(i).X) * point(j).Y - static_cast<ext>(point(j).X) * point(i).Y;
    };
    for (int i = premier; i < dernier; ++i) S += terme(i, i + 1);
    // The closing edge, from the last point back to the first: nothing when
    // the outline repeats its first point, and the area no longer depends
    // on where the panel lies when it does not.
    if (dernier > premier) S += terme(dernier, premier);
  }
  f_Surface = static_cast<float>(std::fabs(S / 2));
  return f_Surface;
}

float t_ImageBase::CalcLdev(int i1, int i2) const {
  verifier(i1);
  verifier(i2);
  ext L = 0;
  const auto longueur = [&](int de, int a) {
    for (int k = de; k < a; ++k) L += Dist2pts(k, k + 1);
  };
  if (i2 >= i1) {
    longueur(i1, i2);
  } else {
    const int run = finRunContour(i1);
    const int fin = run < 0 ? i2 : run;
    longueur(i1, fin);
    L += Dist2pts(fin, 0);
    longueur(0, i2);
  }
  return static_cast<float>(L);
}

int t_ImageBase::Npi_Dessus() const {
  const int n = Count();
  if (n < 2) throw std::out_of_range("Npi_Dessus needs two points, the panel has " + std::to_string(n));
  int a = n - 2;
  for (int i = 0; i <= n - 2; ++i) {
    if (point(i + 1).Tipe == kTipeArcContour) {
      a = i;
      break;
    }
  }
  int b = n - 2;
  for (int i = a; i <= n - 2; ++i) {
    if (point(i + 1).Tipe == kTipeContour) {
      b = i;
      break;
    }
  }
  return b - a;
}

int t_ImageBase::finPince(int i1, int i2) const {
  if (i2 != 0) return i2;
  const int run = finRunContour(i1);
  return run < 0 ? i1 : run;
}

t_liste_vect2 t_ImageBase::CalculPince(int i1, int i2) const {
  const t_vect2 u = unitaire(XY(i1), XY(i2), "CalculPince");
  const t_vect2 w = perpendiculaire2d(u, true);
  const int fin = finPince(i1, i2);
  t_liste_vect2 pince;
  const t_vect2 origine = XY(i1);
  for (int d = i1; d <= fin; ++d) {
    const t_vect2 v = difference2d(origine, XY(d));
    pince.Ajouter({produitScalaire2d(v, u), produitScalaire2d(v, w)});
  }
  if (i2 == 0) pince.Ajouter({distance2d(XY(0), origine), 0});
  return pince;
}

void t_ImageBase::RetrouveLaize(int i1, int i2, bool PinceNulle, const t_liste_vect2& pince) {
  const t_vect2 u = unitaire(XY(i1), XY(i2), "RetrouveLaize");
  const t_vect2 w = perpendiculaire2d(u, true);
  const int fin = finPince(i1, i2);
  if (fin >= i1 && pince.Count() < fin - i1 + 1) {
    throw std::invalid_argument("RetrouveLaize: " + std::to_string(fin - i1 + 1) + " profile entries needed, " +
                                std::to_string(pince.Count()) + " given");
  }
  for (int k = i1; k <= fin; ++k) {
    const t_vect2 e = pince.GET_element(k - i1);
    // Point i1 is read again at every step: a first entry off (0, 0) moves
    // the later points too.
    const t_vect2 p = somme2d(XY(i1), somme2d(multScalaire2d(u, e.x), multScalaire2d(w, e.y)));
    set_X(k, p.x);
    set_Y(k, p.y);
    if (PinceNulle) {
      set_tipe(k, kTipeContour);
      set_mode(k, kModeSimple);
    }
  }
}

void t_ImageBase::InterCercle(const t_vect2& C, float R) {
  int dernier = -1;
  for (int i = 0; i < Count(); ++i) {
    if (estContour(i)) dernier = i;
  }
  if (dernier < 0) return;
  // A copy of point 0 after the outline, so that its closing edge is
  // examined too.
  t_pointKov copie;
  copie.X = point(0).X;
  copie.Y = point(0).Y;
  copie.Tipe = point(0).Tipe;
  copie.Mode = point(0).Mode;
  Insere(dernier + 1, copie);
  int i = 0;
  while (i < Count() - 1) {
    t_vect2 X;
    if (estContour(i) && estContour(i + 1) && intersectionSegmentCercle2d(XY(i), XY(i + 1), C, R, X)) {
      t_pointKov p;
      p.X = X.x;
      p.Y = X.y;
      p.Tipe = point(i).Tipe;
      p.Mode = kModeSimple;
      Insere(i + 1, p);
      ++dernier;
      i += 2;
    } else {
      ++i;
    }
  }
  Supprime(dernier + 1);
}

void t_ImageBase::Cission() {
  const int n = Count();
  if (n < 3 || point(n - 1).Tipe != kTipeTrace) return;
  int debut = n - 1;
  for (int i = n - 2; i > 0 && point(i).Tipe == kTipeTrace && point(i).Mode == kModeSimple; --i) debut = i;
  if (debut == n - 1) return;
  const t_vect2 A = XY(debut);
  const t_vect2 B = XY(n - 1);
  if (distance2dCarre(A, B) < 1e-12f) return;
  const auto aDroite = [&](const t_vect2& P) { return pointADroite2d(A, B, P); };

  // The line must cross the outline: outline points strictly on its left
  // and on its right (or on it).
  const int finContour = estContour(0) ? finRunContour(0) : -1;
  bool gauche = false;
  bool droite = false;
  for (int i = 0; i <= finContour; ++i) (aDroite(XY(i)) ? droite : gauche) = true;
  if (!gauche || !droite) return;

  int p = 0;
  if (aDroite(XY(0))) {
    p = n - 1;
    for (int i = 1; i < n; ++i) {
      if (!aDroite(XY(i))) {
        p = i;
        break;
      }
    }
  } else {
    p = 1;
    for (int i = n - 1; i >= 1; --i) {
      if (estContour(i) && aDroite(XY(i))) {
        p = i + 1;
        break;
      }
    }
  }

  // The trace points become outline vertices at p.
  std::vector<t_pointKov> trace;
  for (int i = debut; i < n; ++i) {
    t_pointKov s;
    s.X = point(i).X;
    s.Y = point(i).Y;
    s.Tipe = kTipeContour;
    s.Mode = kModeSimple;
    trace.push_back(std::move(s));
  }
  items_.resize(static_cast<std::size_t>(debut));
  p = std::min(p, debut);
  items_.insert(items_.begin() + p, trace.begin(), trace.end());
  const int finRun = p + static_cast<int>(trace.size());

  const auto aGauche = [&](const t_pointKov& q) { return !aDroite({q.X, q.Y}); };
  items_.erase(std::remove_if(items_.begin() + finRun, items_.end(), aGauche), items_.end());
  items_.erase(std::remove_if(items_.begin(), items_.begin() + p, aGauche), items_.begin() + p);
}

void t_ImageBase::renumeroterIndices(const std::function<std::int32_t(std::int32_t)>& p_nouvel,
                                     t_liste_indice* p_liste) {
  t_indice_points_coutures& c = f_points_coutures;
  for (std::int32_t* v : {&c.point1_bas, &c.point2_bas, &c.point1_haut, &c.point2_haut, &c.pointmid_bas,
                          &c.pointmid_haut, &f_indicePosMarquage, &f_indiceDirMarquage, &f_indicePosMarquage2,
                          &f_indiceDirMarquage2, &f_idDroitFil1, &f_idDroitFil2, &f_idDroitFil3, &f_idDroitFil4}) {
    *v = p_nouvel(*v);
  }
  if (p_liste == nullptr) return;
  for (int k = 0; k < p_liste->Count(); ++k) p_liste->SET_element(k, p_nouvel(p_liste->GET_element(k)));
}

void t_ImageBase::SuppDoublons(t_liste_indice* p_listeIndicesASuivre) {
  // One pass: a point that repeats the last one kept joins it, any other is
  // kept; the indices move once at the end. Removing the repeats one by one
  // took a time of the square of a long run.
  const int n = Count();
  std::vector<std::int32_t> nouvel(static_cast<std::size_t>(n));
  int gardes = 0;
  for (int j = 0; j < n; ++j) {
    if (gardes > 0 && egaliteTolerante2d(XY(gardes - 1), XY(j), kToleranceDoublons) &&
        point(gardes - 1).Tipe == point(j).Tipe) {
      // A line that ended where the next one begins is joined to it; the
      // end of a line that ends on the repeated point stays its end (a cut
      // left without one would run on into the next line).
      if (point(gardes - 1).Mode == kModeFinLigne) set_mode(gardes - 1, kModeSimple);
      if (point(j).Mode == kModeFinLigne) set_mode(gardes - 1, kModeFinLigne);
    } else {
      if (gardes != j) items_[static_cast<std::size_t>(gardes)] = items_[static_cast<std::size_t>(j)];
      ++gardes;
    }
    nouvel[static_cast<std::size_t>(j)] = gardes - 1;
  }
  if (gardes == n) return;
  items_.resize(static_cast<std::size_t>(gardes));
  // An index of a removed point goes to the point it joined; one past the
  // points moves down by all that went; one before them stays.
  renumeroterIndices(
      [&](std::int32_t v) {
        if (v < 0) return v;
        if (v >= n) return v - (n - gardes);
        return nouvel[static_cast<std::size_t>(v)];
      },
      p_listeIndicesASuivre);
}

t_vect2 t_ImageBase::Barycentre() const {
  const int n = Count();
  if (n == 0) return Getcentre();
  const t_vect2 O = XY(0);
  ext somme = 0;
  ext gx = 0;
  ext gy = 0;
  for (int s = 1; s + 1 < n; ++s) {
    if (!estContour(s) || !estContour(s + 1)) continue;
    const ext ax = static_cast<ext>(point(s).X) - O.x;
    const ext ay = static_cast<ext>(point(s).Y) - O.y;
    const ext bx = static_cast<ext>(point(s + 1).X) - O.x;
    const ext by = static_cast<ext>(point(s + 1).Y) - O.y;
    const ext a = ax * by - ay * bx;
    // The triangle's centre taken from point 0, which keeps far panels exact.
    gx += a * (ax + bx) / 3;
    gy += a * (ay + by) / 3;
    somme += a;
  }
  // No area (too few outline points, or all on a line): the mean of the
  // outline vertices.
  if (somme == 0) return Getcentre();
  return {static_cast<float>(O.x + gx / somme), static_cast<float>(O.y + gy / somme)};
}

float t_ImageBase::LargeurDroitFil_WithIndices(int p_i1, int p_i2) const {
  const t_vect2 d = rotation2d(unitaire(XY(p_i1), XY(p_i2), "LargeurDroitFil"), f_OffsetAngleDroitFil);
  const t_vect2 origine = XY(p_i1);
  float fMax = 0.0f;
  float fMin = 0.0f;
  for (int i = 0; i < Count(); ++i) {
    if (i == p_i1 || i == p_i2) continue;
    const float f = produitVectoriel2d(difference2d(origine, XY(i)), d);
    fMax = std::max(fMax, f);
    fMin = std::min(fMin, f);
  }
  return std::fabs(fMax - fMin);
}

float t_ImageBase::MaxLargeur() const {
  float meilleure = 1e-10f;
  for (int i = 0; i < Count(); ++i) {
    for (int j = i + 1; j < Count(); ++j) meilleure = std::max(meilleure, distance2dCarre(XY(i), XY(j)));
  }
  return std::sqrt(meilleure);
}

float t_ImageBase::LargeurPourRadial() const {
  if (Count() < 2) return 0.0f;
  const t_vect2 O = XY(f_idDroitFil1);
  float somme = 0.0f;
  for (int i = 0; i + 1 < Count(); ++i) {
    const t_vect2 a = difference2d(O, XY(i));
    const t_vect2 b = difference2d(O, XY(i + 1));
    const float la = normeVect2(a);
    const float lb = normeVect2(b);
    if (la > 0.001f && lb > 0.001f) somme += static_cast<float>(std::sin(angleVecteurs2d(a, b)) * (la + lb) / 2);
  }
  return std::fabs(somme);
}
