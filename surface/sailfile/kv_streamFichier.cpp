/*
 * Loads a whole sail file into memory for the container to work on and saves those bytes back on
 * request; a new file starts from an empty string without reading the disk.
 */
#include "surface/sailfile/kv_streamFichier.h"

#include "platform/files/SafeSave.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

std::string lireFichier(const std::filesystem::path& p_fichier) {
  std::ifstream in(p_fichier, std::ios::binary);
  if (!in) {
    // Saved first, because building the message may change errno.
    const int err = errno;
    throw std::runtime_error("Cannot open \"" + p_fichier.string() + "\": " + std::strerror(err));
  }
  std::string octets{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw std::runtime_error("Cannot read \"" + p_fichier.string() + "\"");
  return octets;
}

}  // namespace

// f_flux must be filled before f_kv, which keeps a reference to it; the declaration order of the
// members ensures this.
t_fichierKV::t_fichierKV(const std::filesystem::path& p_fichier, t_ouvertureKV p_ouverture,
                         t_interfaceVoile* p_voile, const std::string& p_version, t_interfaceBlocsVoile* p_blocs)
    : f_fichier(p_fichier),
      f_flux(p_ouverture == t_ouvertureKV::Ouvrir ? lireFichier(p_fichier) : std::string()),
      f_kv(f_flux, p_voile, p_version, p_blocs) {}

void t_fichierKV::enregistrer() const { saveFileSafely(f_fichier, f_flux.octets()); }
