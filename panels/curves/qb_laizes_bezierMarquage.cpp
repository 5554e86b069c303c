// Assembly notches and the panel's number and name written with the stroke
// font.
#include "panels/curves/qb_laizes_bezier.h"

#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace {

// Shared by TailleMarquage and AjoutNumero, so that the measured width and the drawn text tighten
// around the same characters.
bool estPointOuVirgule(char32_t c) { return c == U'.' || c == U','; }

}  // namespace

// Walks the contour's junctions from p_i1 to p_i2 into the polyline L, then lays a mark every
// Distance along it, set off by Taille towards the inside. L takes in just the junction points, so
// spacing is measured along the chords between them.
void t_ImageBase_canvas::PoserCranMontage(float Distance, float Taille, int p_i1, int p_i2, bool, int p_param) {
  if (p_param != 1 && p_param != 2) throw t_erreurParametre("Notches are laid forwards (1) or backwards (2)");
  exigerCourbes("Laying assembly notches");
  const int n = f_contour->Count();
  if (n == 0) return;
  // Written as a negation so that NaN is refused too; a zero spacing would keep the laying loop
  // from advancing.
  if (!(Distance > 0)) throw std::invalid_argument("Notches need a positive spacing");
  // Junction codes go in tens, so a code inside a piece falls back to its start: 37 becomes 30.
  const auto jonction = [](int c) { return (c == 1 ? 0 : c) / 10 * 10; };
  const int i1 = jonction(p_i1);
  const int i2 = jonction(p_i2);
  const int dernier = 10 * (n - 1);
  t_polygone_2d L;
  L.Ajouter(f_contour->GetPoint(i1));
  int code = i1;
  // The arrival test comes after the step, so equal ends give a whole turn rather than nothing.
  // With n = 4, going forwards from 30 to 10 visits 30, 0, 10. The bound on steps ends the walk
  // when i2 is a code it does not meet.
  for (int pas = 0; pas <= 2 * n;) {
    if (p_param == 1) {
      code = code == 0 || code == 1 ? 10 : code + 10;
      if (code > dernier) code = 0;
    } else {
      code = code == 0 || code == 1 ? dernier : code - 10;
      if (code < 0) code = dernier;
    }
    L.Ajouter(f_contour->GetPoint(code));
    ++pas;
    if (code == i2) break;
  }
  const float Lt = L.longueur_dev();
  const t_polygone_2d& contour = f_contour->Polygone();
  // Starts one spacing in and stops short of the end, so neither end gets a mark: a length of 35
  // with a spacing of 10 gives 10, 20 and 30.
  for (float D = Distance; D < Lt; D += Distance) {
    int k = 0;
    const t_vect2 q = L.PointaRel(D / Lt, k);
    const t_vect2 t = unitaire(difference2d(q, L.GET_element(std::min(k + 1, L.Count() - 1))));
    // Tries one side of the line, then the other, and keeps the first point inside the contour.
    // When neither is inside, this position is skipped and the next is tried.
    t_vect2 M = q + Taille * t_vect2{-t.y, t.x};
    if (!contour.est_interieur(M)) {
      M = q + Taille * t_vect2{t.y, -t.x};
      if (!contour.est_interieur(M)) continue;
    }
    auto marque = std::make_unique<t_bezier>();
    // Both ends are M, so the notch is stored as a segment of no length.
    ajouterSegmentBezier(M, M, *marque);
    f_traces_internes->ajouter_element(std::move(marque));
  }
}

// Each character takes a cell of twice the size, and a point or comma gives back 0.7 of one.
// "12.5" at size 3 measures (4 - 0.7) * 6 = 19.8.
float t_ImageBase_canvas::TailleMarquage(const std::string& simbol, const t_Numeros& p_Numeros, bool) {
  const std::u32string t = pointsDeCode(simbol);
  const auto pointsEtVirgules = std::count_if(t.begin(), t.end(), estPointOuVirgule);
  return (static_cast<float>(t.size()) - 0.7f * static_cast<float>(pointsEtVirgules)) * 2 * p_Numeros.Taille();
}

void t_ImageBase_canvas::AjoutNumero(const std::string& p_simbol, const t_Numeros& p_Numeros, const t_vect2& p_pt1,
                                     const t_vect2& p_pt2, bool sens, bool p_affinepos, bool p_isTextEntity) {
  exigerCourbes("Writing on a panel");
  const float T = p_Numeros.Taille();
  const t_vect2 u = unitaire(difference2d(p_pt1, p_pt2));
  const t_vect2 w{-u.y, u.x};
  // Puts the band of height 2T on one side of the line or the other: with T = 3 and DecY = 1 it
  // spans 1 to 7, or -7 to -1.
  const float Y = sens ? p_Numeros.DecY() : -2 * T - p_Numeros.DecY();
  // A text entity is stored as text and returns before any stroke is made; sens and p_affinepos
  // have no effect on it.
  if (p_isTextEntity) {
    const t_vect2 position = p_pt1 + (p_Numeros.DecX() * u + p_Numeros.DecY() * w);
    f_liste_ecriture.AjouterEcriture(p_simbol, position, std::atan2(u.y, u.x), 2 * T, 1);
    return;
  }
  t_vect2 origine = p_pt1;
  // Captures origine by reference, so the shift made after the search below also moves the strokes
  // drawn later.
  const auto lieu = [&](float x, float y) { return origine + (x * u + y * w); };
  if (p_affinepos) {
    const float W = TailleMarquage(p_simbol, p_Numeros, sens);
    const t_polygone_2d& contour = f_contour->Polygone();
    const auto coupe = [&](const t_vect2& a, const t_vect2& b) {
      bool trouve = false;
      t_vect2 X;
      int indice = 0;
      intersectionSegmentPoly(contour, a, b, trouve, X, indice);
      return trouve;
    };
    int i = 0;
    // Slides the text's box along the line by one T at a time until its starting edge and both
    // diagonals miss the contour. If all 40 places are blocked, i ends at 40 and the text is
    // written there untested.
    for (; i < 40; ++i) {
      const float x0 = p_Numeros.DecX() + static_cast<float>(i) * T;
      const float x1 = x0 + W;
      const bool bloquee = coupe(lieu(x0, Y), lieu(x0, Y + 2 * T)) || coupe(lieu(x0, Y), lieu(x1, Y + 2 * T)) ||
                           coupe(lieu(x0, Y + 2 * T), lieu(x1, Y));
      if (!bloquee) break;
    }
    origine = origine + (static_cast<float>(i) * T) * u;
  }
  t_liste_bezier& cible = p_Numeros.Outil() == 0 ? *f_traces_internes : *f_decoupes_internes;
  const bool ajoure = p_Numeros.Densite() < 0.99f;
  float recul = 0;
  const std::u32string texte = pointsDeCode(p_simbol);
  for (std::size_t c = 0; c < texte.size(); ++c) {
    // Counted before the advance is worked out, so the point itself moves back as well as what
    // follows. For "1.5" with T = 3 and DecX = 0 the characters start at 0, 1.8 and 7.8.
    if (estPointOuVirgule(texte[c])) recul += 0.7f;
    const bool traitsSepares = ajoure || texte[c] == U'+' || texte[c] == U'^';
    const auto points = p_Numeros.recupereListePointsSegments(texte[c]);
    const float avance = 2 * T * (static_cast<float>(c) - recul) + p_Numeros.DecX();
    t_bezier* chemin = nullptr;
    // Points go in pairs, one stroke per pair, and an odd last point is ignored. The path pointer
    // restarts at null for each character, so two characters do not share a path.
    for (int k = 0; k + 1 < points->Count(); k += 2) {
      if (chemin == nullptr || traitsSepares) {
        cible.ajouter_element(std::make_unique<t_bezier>());
        chemin = cible.GET_element(cible.Count() - 1);
      }
      const t_vect2 a = lieu(avance + (*points)[k].x, (*points)[k].y + Y);
      const t_vect2 b = lieu(avance + (*points)[k + 1].x, (*points)[k + 1].y + Y);
      ajouterSegmentBezier(a, b, *chemin);
    }
  }
}

// Picks a contour point F to write from and a point G giving the direction, then leaves the
// drawing to AjoutNumero.
void t_ImageBase_canvas::AjoutNumeroAuto(const t_Numeros& p_Numeros, bool p_AjoutNumero, bool p_AjoutIdentificateur) {
  exigerCourbes("Numbering a panel");
  const t_polygone_2d& poly = f_contour->Polygone();
  const int n = poly.Count();
  if (n < 2) return;
  const t_vect2 C = f_contour->centre();
  const t_cadre cadre = poly.cadre();
  const float r0 = std::sqrt(cadre.largeur * cadre.largeur + cadre.hauteur * cadre.hauteur) / 50;
  // Wraps any index round the contour, negative ones included: with n = 5, -1 gives point 4.
  const auto P = [&](int i) { return poly.GET_element(((i % n) + n) % n); };
  // The first point from F going round (pas +1 or -1) whose squared
  // distance from it passes the test.
  const auto suivantLoin = [&](int F, int pas, auto p_assezLoin) {
    for (int k = 1; k < n; ++k) {
      if (p_assezLoin(distance2dCarre(P(F + pas * k), P(F)))) return P(F + pas * k);
    }
    return P(F);
  };
  const auto auDela = [](float p_seuil2) { return [p_seuil2](float d2) { return d2 > p_seuil2; }; };
  const auto distinct = [](float d2) { return d2 >= 1e-15f; };
  int F = 0;
  for (int i = 1; i < n; ++i) {
    if (distance2dCarre(P(i), C) > distance2dCarre(P(F), C)) F = i;
  }
  t_vect2 G = suivantLoin(F, 1, auDela(1e-10f));
  // A marked position replaces the farthest-point choice. Among points within r0 of it the
  // sharpest corner wins: the dot product of the directions to its two neighbours nears 1 for a
  // spike, is 0 for a right angle and -1 on a straight run. With no point in range, F stays 0.
  if (f_posdirMarquageOk) {
    F = 0;
    float meilleur = -1e30f;
    for (int i = 0; i < n; ++i) {
      if (!(distance2dCarre(P(i), f_posMarquage) < r0 * r0)) continue;
      const t_vect2 a = unitaire(difference2d(P(i), suivantLoin(i, -1, distinct)));
      const t_vect2 b = unitaire(difference2d(P(i), suivantLoin(i, 1, distinct)));
      const float pointe = produitScalaire2d(a, b);
      if (pointe > meilleur) {
        meilleur = pointe;
        F = i;
      }
    }
    // Looks past r0 on both sides so that tiny edges near the corner do not decide the direction;
    // the side better aligned with f_dirMarquage is kept.
    const t_vect2 J = suivantLoin(F, 1, auDela(r0 * r0));
    const t_vect2 K = suivantLoin(F, -1, auDela(r0 * r0));
    const float sJ = produitScalaire2d(unitaire(difference2d(P(F), J)), f_dirMarquage);
    const float sK = produitScalaire2d(unitaire(difference2d(P(F), K)), f_dirMarquage);
    G = sJ > sK ? J : K;
  }
  std::string texte;
  // Pads a single digit, so 7 with identifier A gives "07_A"; the underscore appears only when
  // both parts are asked for.
  if (p_AjoutNumero) texte = (f_numero <= 9 ? "0" : "") + std::to_string(f_numero);
  if (p_AjoutIdentificateur) texte += (texte.empty() ? "" : "_") + f_identificateur;
  // The angle from the writing direction to the centre tells which side the centre is on, and that
  // becomes sens.
  const float a = angleVecteurs2d(difference2d(P(F), G), difference2d(P(F), C));
  AjoutNumero(texte, p_Numeros, P(F), G, a > 0 && a < std::numbers::pi_v<float>, true, false);
}
