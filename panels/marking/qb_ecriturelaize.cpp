#include "panels/marking/qb_ecriturelaize.h"

#include "geometry/vectors/VectorMath.h"

#include <cmath>
#include <numbers>

int t_liste_ecriture::AjouterEcriture(const std::string& p_texte, const t_vect2& p_position, float p_angleRad,
                                      float p_hauteur, float p_facteur_largeur) {
  return Ajouter({p_texte, p_position, p_angleRad, p_hauteur, p_facteur_largeur});
}

void t_liste_ecriture::transferer(const t_liste_ecriture& p_source) {
  if (&p_source == this) {
    vider();
    return;
  }
  items_ = p_source.items_;
}

void t_liste_ecriture::Translation(float X, float Y) {
  for (t_ecriture& e : items_) {
    e.position.x -= X;
    e.position.y -= Y;
  }
}

void t_liste_ecriture::Pivote(float p_AngleRad) {
  for (t_ecriture& e : items_) {
    e.position = rotation2d(e.position, p_AngleRad);
    e.angleRad += p_AngleRad;
  }
}

void t_liste_ecriture::SymetrieX(float p_y) {
  for (t_ecriture& e : items_) {
    e.position.y = 2 * p_y - e.position.y;
    e.angleRad = -e.angleRad;
  }
}

void t_liste_ecriture::SymetrieY(float p_x) {
  for (t_ecriture& e : items_) {
    e.position.x = 2 * p_x - e.position.x;
    e.angleRad = std::numbers::pi_v<float> - e.angleRad;
  }
}

void t_liste_ecriture::ChangeEchelle(char p_Axe, float p_Coeff) {
  for (t_ecriture& e : items_) {
    if (p_Axe == 'X') {
      e.position.x *= p_Coeff;
    } else {
      e.position.y *= p_Coeff;
    }
  }
}

void t_liste_ecriture::RotationHoriz(const t_vect2& p1, const t_vect2& p2) {
  tournerAutourDe(p1, angleVecteurs2d(difference2d(p1, p2), {1, 0}));
}

void t_liste_ecriture::Rotation3pts(const t_vect2& p1, const t_vect2& p2, const t_vect2& p3) {
  tournerAutourDe(p1, angleVecteurs2d(difference2d(p1, p2), difference2d(p1, p3)));
}

void t_liste_ecriture::tournerAutourDe(const t_vect2& p_centre, float p_angle) {
  for (t_ecriture& e : items_) {
    e.position = tournerAutourPolaire(p_centre, e.position, p_angle);
    e.angleRad += p_angle;
  }
}

t_vect2 tournerAutourPolaire(const t_vect2& C, const t_vect2& P, float p_angle) {
  const t_vect2 v = difference2d(C, P);
  const float r = normeVect2(v);
  const float beta = angleVecteurs2d({1, 0}, v);
  return {C.x + r * std::cos(beta + p_angle), C.y + r * std::sin(beta + p_angle)};
}

t_polygone_2d cadreEcriture(t_ecriture p_ecriture) {
  // Characters, not bytes: UTF-8 continuation bytes do not count.
  int n = 0;
  for (unsigned char c : p_ecriture.texte) n += (c & 0xC0) != 0x80;
  t_vect2 d = rotation2d({p_ecriture.hauteur, 0}, p_ecriture.angleRad);
  const t_vect2 e = perpendiculaire2d(d, true);
  d = multScalaire2d(d, p_ecriture.facteur_largeur);
  const t_vect2 P = p_ecriture.position;
  const t_vect2 fin = somme2d(P, multScalaire2d(d, static_cast<float>(n)));
  return t_polygone_2d({P, fin, somme2d(fin, e), somme2d(P, e), P});
}
