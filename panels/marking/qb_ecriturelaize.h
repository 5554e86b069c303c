#pragma once
// Free texts written on a flat panel (sail and panel names, marks, numbers),
// in the panel's plane and units, and their list, which moves them with the
// panel through the same plane transforms as its points.

#include "geometry/vectors/Kv_decla.h"
#include "geometry/polylines/kv_polygones2d.h"

#include <string>

// One text: its base line starts at `position` and runs at `angleRad`
// (counter-clockwise from +X); characters are `hauteur` high and
// `facteur_largeur` x `hauteur` wide.
struct t_ecriture {
  std::string texte;
  t_vect2 position;
  float angleRad = 0.0f;
  float hauteur = 0.0f;
  float facteur_largeur = 0.0f;
  friend bool operator==(const t_ecriture&, const t_ecriture&) = default;
};

// The texts of one panel, held by value and read and written by copy.
// Checked indices throw std::out_of_range, the list unchanged.
class t_liste_ecriture : public kv_detail::ListeValeurs<t_ecriture> {
 public:
  t_liste_ecriture() = default;
  // copie
  t_liste_ecriture(const t_liste_ecriture&) = default;
  t_liste_ecriture& operator=(const t_liste_ecriture&) = default;

  using ListeValeurs::GET_element;
  // Overwrites record i, or appends past the end.
  using ListeValeurs::SET_element;
  using ListeValeurs::vider;

  // Appends a copy; returns its index.
  int Ajouter(const t_ecriture& p_ecriture) { return ajouterValeur(p_ecriture); }
  int AjouterEcriture(const std::string& p_texte, const t_vect2& p_position, float p_angleRad, float p_hauteur,
                      float p_facteur_largeur);
  void supprimer(int p_indice) { supprimer_element(p_indice); }
  // Empties the list, then copies the source's records: from the list
  // itself, that leaves it empty.
  void transferer(const t_liste_ecriture& p_source);

  // Every position becomes position - (X, Y).
  void Translation(float X, float Y);
  // Positions turn counter-clockwise about the origin, and so do the texts.
  void Pivote(float p_AngleRad);
  void RotationAngleRefOrigine(float p_angleRad) { Pivote(p_angleRad); }
  // Mirror about y = p_y: the angle changes sign.
  void SymetrieX(float p_y);
  // Mirror about x = p_x: the angle becomes pi - angle.
  void SymetrieY(float p_x);
  // 'X' scales x, any other character (lower-case 'x' too) scales y.
  void ChangeEchelle(char p_Axe, float p_Coeff);
  // Turn about p1 by the angle from p2 - p1 to +X.
  void RotationHoriz(const t_vect2& p1, const t_vect2& p2);
  // Turn about p1 by the angle from p2 - p1 to p3 - p1.
  void Rotation3pts(const t_vect2& p1, const t_vect2& p2, const t_vect2& p3);

 private:
  void tournerAutourDe(const t_vect2& p_centre, float p_angle);
};

// The text's box, closed (5 points): along the base line for one character
// width per character, one character height to the left of it.
t_polygone_2d cadreEcriture(t_ecriture p_ecriture);

// P turned by p_angle about C, through its distance to C and its angle from
// +X; a point at C stays there.
t_vect2 tournerAutourPolaire(const t_vect2& C, const t_vect2& P, float p_angle);
