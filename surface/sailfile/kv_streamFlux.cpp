/*
 * Gives the container positioned reads, writes and cuts over bytes in memory or over a caller's
 * iostream. Both forms check the position against the current size before doing the work, so a
 * position outside the bytes throws std::out_of_range before any byte changes. The iostream form
 * measures the stream afresh for each operation and reports the stream failures it detects as
 * std::ios_base::failure.
 */
#include "surface/sailfile/kv_streamFlux.h"

#include <algorithm>
#include <ios>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace {

[[noreturn]] void echec(const std::string& p_quoi) {
  throw std::ios_base::failure("Sail file stream: " + p_quoi);
}

// p_position within [0, p_taille].
void verifierPosition(std::int64_t p_position, std::int64_t p_taille) {
  if (p_position < 0 || p_position > p_taille) {
    throw std::out_of_range("Sail file stream: position " + std::to_string(p_position) + " outside 0.." +
                            std::to_string(p_taille));
  }
}

}  // namespace

// ---- Memory

std::string t_fluxKVMemoire::lire(std::int64_t p_position, std::int64_t p_n) {
  verifierPosition(p_position, taille());
  // With 18 bytes, 20 asked for at position 9 give 9; a negative count, or a position equal to the
  // size, gives an empty string.
  const auto n = std::clamp<std::int64_t>(p_n, 0, taille() - p_position);
  return f_octets.substr(static_cast<std::size_t>(p_position), static_cast<std::size_t>(n));
}

void t_fluxKVMemoire::ecrire(std::int64_t p_position, std::string_view p_octets) {
  verifierPosition(p_position, taille());
  const auto debut = static_cast<std::size_t>(p_position);
  // Only grows: 9 bytes written at position 14 of 18 extend the string to 23, while a write inside
  // it leaves the tail in place.
  if (debut + p_octets.size() > f_octets.size()) f_octets.resize(debut + p_octets.size());
  std::copy(p_octets.begin(), p_octets.end(), f_octets.begin() + static_cast<std::ptrdiff_t>(debut));
}

void t_fluxKVMemoire::tronquer(std::int64_t p_taille) {
  verifierPosition(p_taille, taille());
  f_octets.resize(static_cast<std::size_t>(p_taille));
}

// ---- Standard stream

t_fluxKVIostream::t_fluxKVIostream(std::iostream& p_stream, std::function<void(std::int64_t)> p_tronquer)
    : f_stream(p_stream), f_tronquer(std::move(p_tronquer)) {
  if (!f_tronquer) throw std::invalid_argument("t_fluxKVIostream: no way to cut the stream");
}

t_fluxKVIostream::t_fluxKVIostream(std::stringstream& p_stream)
    : t_fluxKVIostream(p_stream, [&p_stream](std::int64_t p_taille) {
        std::string octets = p_stream.str();
        octets.resize(static_cast<std::size_t>(p_taille));
        p_stream.str(std::move(octets));
      }) {}

std::int64_t t_fluxKVIostream::taille() {
  // A failed earlier operation leaves failbit set, and the seek below would then fail too.
  f_stream.clear();
  f_stream.seekg(0, std::ios::end);
  const std::streampos fin = f_stream.tellg();
  if (!f_stream || fin == std::streampos(-1)) echec("cannot seek to its end");
  return static_cast<std::int64_t>(fin);
}

std::string t_fluxKVIostream::lire(std::int64_t p_position, std::int64_t p_n) {
  const std::int64_t total = taille();
  verifierPosition(p_position, total);
  const auto n = std::clamp<std::int64_t>(p_n, 0, total - p_position);
  std::string octets(static_cast<std::size_t>(n), '\0');
  f_stream.seekg(p_position);
  f_stream.read(octets.data(), static_cast<std::streamsize>(n));
  if (f_stream.gcount() != n) echec("cannot read " + std::to_string(n) + " bytes at " + std::to_string(p_position));
  return octets;
}

void t_fluxKVIostream::ecrire(std::int64_t p_position, std::string_view p_octets) {
  verifierPosition(p_position, taille());
  f_stream.seekp(p_position);
  f_stream.write(p_octets.data(), static_cast<std::streamsize>(p_octets.size()));
  // Pushes buffered bytes out now, so that a failed write shows up in the check below.
  f_stream.flush();
  if (!f_stream) echec("cannot write " + std::to_string(p_octets.size()) + " bytes at " + std::to_string(p_position));
}

void t_fluxKVIostream::tronquer(std::int64_t p_taille) {
  verifierPosition(p_taille, taille());
  // Pending bytes must leave the buffer first; written after the cut, they could lengthen the
  // target again.
  f_stream.flush();
  if (!f_stream) echec("cannot flush before cutting");
  f_tronquer(p_taille);
  f_stream.clear();
  // The caller's function returns nothing, so the size is measured again to confirm the cut.
  if (taille() != p_taille) echec("was not cut to " + std::to_string(p_taille) + " bytes");
}
