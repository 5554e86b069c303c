#pragma once
// A sail file by its name. The container works on the file's bytes held in
// memory; enregistrer writes them back through the platform's safe save (a
// temporary file in the same folder, then one rename), so a save that fails
// midway leaves the old file as it was. Nothing reaches the disk before
// enregistrer.

#include "surface/ports/InterfaceBlocsVoile.h"
#include "surface/ports/InterfaceVoile.h"
#include "surface/sailfile/kv_stream.h"
#include "surface/sailfile/kv_streamFlux.h"

#include <filesystem>
#include <string>

// How a sail file starts.
enum class t_ouvertureKV {
  Ouvrir,  // with the bytes of the existing file, for loading or changing
  Creer,   // with no bytes: a new file that replaces whatever the name holds when saved
};

class t_fichierKV {
 public:
  // The container gets p_voile, p_version and p_blocs (see t_streamKV; an
  // opened file's own version replaces p_version once read). Opening throws
  // std::runtime_error when the file cannot be read.
  t_fichierKV(const std::filesystem::path& p_fichier, t_ouvertureKV p_ouverture, t_interfaceVoile* p_voile,
              const std::string& p_version, t_interfaceBlocsVoile* p_blocs = nullptr);
  t_fichierKV(const t_fichierKV&) = delete;
  t_fichierKV& operator=(const t_fichierKV&) = delete;

  t_streamKV& kv() { return f_kv; }
  const std::string& octets() const { return f_flux.octets(); }
  // Throws std::runtime_error naming the file and the reason; the file on
  // disk is then untouched.
  void enregistrer() const;

 private:
  std::filesystem::path f_fichier;
  t_fluxKVMemoire f_flux;
  t_streamKV f_kv;  // over f_flux
};
