#pragma once
// What a record reader accepted must survive its own writer: the record
// read is written, read again and written again, and the two writings must
// be the same bytes (abort otherwise, so that libFuzzer keeps the input).

#include <cstdlib>
#include <sstream>
#include <string>

// p_ecrire(const Record&, std::ostream&) writes a record; p_lire(std::istream&)
// reads one and gives a pointer-like to it.
template <class Record, class Ecrire, class Lire>
void exigerAllerRetour(const Record& p_lu, Ecrire&& p_ecrire, Lire&& p_lire) {
  std::ostringstream premier(std::ios::binary);
  p_ecrire(p_lu, premier);
  std::istringstream relu(premier.str(), std::ios::binary);
  const auto second = p_lire(relu);
  std::ostringstream deuxieme(std::ios::binary);
  p_ecrire(*second, deuxieme);
  if (deuxieme.str() != premier.str()) std::abort();
}
