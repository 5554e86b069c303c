#pragma once
// The one base of the design core's errors about its data: a record, file
// or text that cannot be read or written, a value it cannot hold, a sail
// lacking what an operation needs of it. Each error keeps its standard base,
// so whatever caught it still does; this base lets a caller catch every data
// error at once and hand it on as a read result. Errors that are a caller's
// mistake (an index outside a list, an operation a kind lacks) are not data
// errors and do not derive from it.

#include "geometry/text/ResultatLecture.h"

#include <cstdint>
#include <exception>

class ErreurDonnees {
 public:
  virtual ~ErreurDonnees() = default;

  // The message, as what() gives it.
  virtual const char* message() const noexcept = 0;
  // Where the data went wrong: a 1-based line of a text or a byte of a
  // record; 0 or below when the error knows no place.
  virtual std::int64_t lieu() const noexcept { return 0; }

  // The error as a refused read result (position 0 when it knows no place).
  t_resultatLecture resultat() const {
    t_resultatLecture r;
    r.refuser(lieu() > 0 ? lieu() : 0, message());
    return r;
  }

 protected:
  ErreurDonnees() = default;
  ErreurDonnees(const ErreurDonnees&) = default;
  ErreurDonnees& operator=(const ErreurDonnees&) = default;
};

// A data error on the standard error it has always been (std::runtime_error,
// std::logic_error, ...): its constructors and message are the standard's.
template <class t_base>
class ErreurDonneesDe : public t_base, public ErreurDonnees {
 public:
  using t_base::t_base;
  const char* message() const noexcept override { return this->what(); }
};

// Any exception as a refused read result: a data error with its place, any
// other with its message alone.
inline t_resultatLecture resultatDe(const std::exception& p_erreur) {
  if (const auto* donnees = dynamic_cast<const ErreurDonnees*>(&p_erreur)) return donnees->resultat();
  t_resultatLecture r;
  r.refuser(0, p_erreur.what());
  return r;
}
