#pragma once
// What a record reader accepted must survive its own writer: the record
// read (A) is written and read again (B). Where the record's reader and
// writer walk one table of its fields (the cutting scripts, the string-sail
// scripts and fibre mixes), the writer writes every field as the record
// holds it, so A's bytes are A's fields: B written must give the same
// bytes, which compares B with A field by field. A record whose writer
// measures or converts gives its own comparison of A and B as well. Aborts
// otherwise (named on stderr), so that libFuzzer keeps the input.

#include "fuzz/Trip.h"

#include <sstream>
#include <string>

// p_ecrire(const Record&, std::ostream&) writes a record; p_lire(std::istream&)
// reads one and gives a pointer-like to it; p_meme(const Record& lu, const
// Record& relu) checks B against A.
template <class Record, class Ecrire, class Lire, class Meme>
void exigerAllerRetour(const Record& p_lu, Ecrire&& p_ecrire, Lire&& p_lire, Meme&& p_meme) {
  std::ostringstream premier(std::ios::binary);
  p_ecrire(p_lu, premier);
  std::istringstream relu(premier.str(), std::ios::binary);
  const auto second = p_lire(relu);
  p_meme(p_lu, *second);
  std::ostringstream deuxieme(std::ios::binary);
  p_ecrire(*second, deuxieme);
  tripSame(deuxieme.str() == premier.str(), "the record's fields (the bytes it writes)");
}

template <class Record, class Ecrire, class Lire>
void exigerAllerRetour(const Record& p_lu, Ecrire&& p_ecrire, Lire&& p_lire) {
  exigerAllerRetour(p_lu, p_ecrire, p_lire, [](const Record&, const Record&) {});
}
