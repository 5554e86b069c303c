#pragma once
// Internal to the scripts' record walks: the reading and the writing side of
// one walk over a record's fields (qb_decoupeFlux.cpp, qb_StringSailFlux.cpp).
// A walk calls ligne(date) for a field its reader and writer both gate,
// ligneAncienne(date) for one the reader gates but the writer always writes,
// defaut for what the reader sets when a field is absent, and one call a
// field. Each record derives its own side with its own kinds of fields.

#include "geometry/vectors/Kv_decla.h"
#include "surface/blocks/kv_fourreauFlux.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace flux_scripts {

template <class Erreur>
struct t_lecture {
  static constexpr bool kLecture = true;
  lecture_bloc::t_lecteur<Erreur>& l;
  const t_chaine8& v;
  std::string_view quoi;  // names the record when its tag is not a date

  bool ligne(std::string_view p_date) const { return lecture_bloc::present<Erreur>(p_date, v, quoi); }
  bool ligneAncienne(std::string_view p_date) const { return ligne(p_date); }
  template <class T>
  void defaut(T& x, const T& p_valeur) const {
    x = p_valeur;
  }
  void reel(float& x, const char* p_champ) { x = l.reel(p_champ); }
  void entier(std::int32_t& x, const char* p_champ) { x = l.entier(p_champ); }
  void booleen(bool& x, const char* p_champ) { x = l.booleen(p_champ); }
  void texte(std::string& x, const char* p_champ) { x = l.chaine255(p_champ); }
  void octet(std::uint8_t& x, const char* p_champ) { x = l.octet(p_champ); }
};

template <class Erreur>
struct t_ecriture {
  static constexpr bool kLecture = false;
  std::string& o;
  const t_chaine8& v;
  std::string_view quoi;

  bool ligne(std::string_view p_date) const { return lecture_bloc::present<Erreur>(p_date, v, quoi); }
  bool ligneAncienne(std::string_view) const { return true; }
  template <class T>
  void defaut(const T&, const T&) const {}
  void reel(float x, const char*) { fourreau_flux::ecrireReel(o, x); }
  void entier(std::int32_t x, const char*) { fourreau_flux::ecrireEntier(o, x); }
  void booleen(bool x, const char*) { fourreau_flux::ecrireBooleen(o, x); }
  void texte(const std::string& x, const char*) { fourreau_flux::ecrireChaine255(o, x); }
  void octet(std::uint8_t x, const char*) { fourreau_flux::ecrireOctet(o, x); }
};

}  // namespace flux_scripts
