#pragma once
// The sails of a boat: one entry per sail with its own chord triangulation,
// the triangulation of the boat it is placed on and how it is attached;
// the list of entries; and the finder that lets rig elements refer to a
// sail by name. The entry record is read through the checked reader: a
// record cut short or announcing more bytes than remain throws
// ErreurBateau, and nothing is made.

#include "geometry/text/ErreurDonnees.h"
#include "geometry/vectors/Kv_decla.h"
#include "scene/elements/kv_Elements_3D.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class t_VoileSk;
class t_tri_Cordes;
struct t_resultatChargementVoile;

// A boat stream or entry record that cannot be read: the message, and the
// byte of the record where reading stopped (-1 unknown).
class ErreurBateau : public ErreurDonneesDe<std::runtime_error> {
 public:
  ErreurBateau(const std::string& p_message, std::int64_t p_position)
      : ErreurDonneesDe<std::runtime_error>(p_message), f_position(p_position) {}
  std::int64_t position() const { return f_position; }
  std::int64_t lieu() const noexcept override { return f_position; }

 private:
  std::int64_t f_position;
};

// Version tags: attachments after the first, the drawn flag after the second.
inline constexpr const char* kVersionAttachments = "02032008";
inline constexpr const char* kVersionADessiner = "29072009";
inline constexpr const char* kMessageVoileIllisible = "Problem during file loading, the file may be invalid";

// kMessageVoileIllisible for a sail load refused, followed on a line of its
// own by the reason, unless the user has been told it already.
std::string messageVoileIllisible(const t_resultatChargementVoile& p_refus);

// What an undo state holds is up to whoever takes it; the entry only owns it.
class t_etatUndoVoile {
 public:
  virtual ~t_etatUndoVoile() = default;
};

class t_elt_listeVoiles {
 public:
  t_elt_listeVoiles(std::unique_ptr<t_VoileSk> p_voileSk, std::unique_ptr<t_tri_Cordes> p_TriNative,
                    int p_indiceTriBateau, std::string p_nomModele, int p_AttachmentsMode = 0,
                    int p_AttachmentsFixedPoint = 0, int p_AttachmentsOrientationPoint = 0);
  ~t_elt_listeVoiles();
  t_elt_listeVoiles(const t_elt_listeVoiles&) = delete;
  t_elt_listeVoiles& operator=(const t_elt_listeVoiles&) = delete;

  // A copy of the sail (through its file), of the native triangulation and
  // of the other fields; no undo state.
  static std::unique_ptr<t_elt_listeVoiles> copie(const t_elt_listeVoiles& p_source);

  // The record at p_version; the sail file inside at the current version.
  void WriteToStream(std::ostream& p_stream, const t_chaine8& p_version) const;
  // Reads one record. A sail that does not load shows kMessageVoileIllisible
  // with the reason (messageVoileIllisible) and the entry keeps no sail; the
  // rest of the record is read on.
  // p_lattesCalibrees: the project's calibrated batten lengths, or null.
  // The native triangulation, when found, gets p_Scene as its scene.
  // ErreurBateau for a record cut short or inconsistent; a seekable stream
  // is put back where the record started.
  static std::unique_ptr<t_elt_listeVoiles> LoadELVFromStream(std::istream& p_stream, const t_chaine8& p_version,
                                                              const std::vector<std::string>* p_lattesCalibrees,
                                                              t_element3D* p_Scene);

  // Trim the undo states to p_reste, from the end or from the start.
  void viderUndoRecents(int p_reste);
  void viderUndoVieux(int p_reste);

  t_VoileSk* VoileSk() const { return f_VoileSk.get(); }
  t_tri_Cordes* TriNative() const { return f_TriNative.get(); }
  std::vector<std::pair<std::string, std::unique_ptr<t_etatUndoVoile>>>& listeEtatsUndo() { return f_listeEtatsUndo; }

  int indiceTriBateau = -1;
  std::string NomModele;
  int AttachmentsMode = 0;
  int AttachmentsFixedPoint = 0;
  int AttachmentsOrientationPoint = 0;

 private:
  std::unique_ptr<t_VoileSk> f_VoileSk;
  std::unique_ptr<t_tri_Cordes> f_TriNative;
  std::vector<std::pair<std::string, std::unique_ptr<t_etatUndoVoile>>> f_listeEtatsUndo;
};

class t_liste_voiles {
 public:
  t_liste_voiles() = default;
  t_liste_voiles(const t_liste_voiles&) = delete;
  t_liste_voiles& operator=(const t_liste_voiles&) = delete;
  ~t_liste_voiles() { vider(); }

  static std::unique_ptr<t_liste_voiles> copie(const t_liste_voiles& p_source);

  int Count() const { return static_cast<int>(f_elements.size()); }
  int ajouter(std::unique_ptr<t_elt_listeVoiles> p_elt);
  // Frees the entries, the last first.
  void vider();
  void supprimer_element(int p_indice);
  // First entry holding that sail, or that native triangulation (identity);
  // -1 when none.
  int getIndiceVoile(const t_VoileSk* p_voilesk) const;
  int getIndiceTriNative(const t_tri_Cordes* p_tri) const;
  // The first sail whose identifier equals p_ident exactly; null when none.
  t_VoileSk* RetourneVoileSuivantIdent(const std::string& p_ident) const;

  // Unchecked, as callers check the index first.
  t_elt_listeVoiles* GetElt(int p_indice) const { return f_elements[static_cast<std::size_t>(p_indice)].get(); }
  t_VoileSk* GetVoile(int p_indice) const { return GetElt(p_indice)->VoileSk(); }
  t_tri_Cordes* GetTriNative(int p_indice) const { return GetElt(p_indice)->TriNative(); }
  int GetIndiceTriBateau(int p_indice) const { return GetElt(p_indice)->indiceTriBateau; }
  // Ignored at or past the end.
  void SetIndiceTriBateau(int p_indice, int p_valeur);

 private:
  std::vector<std::unique_ptr<t_elt_listeVoiles>> f_elements;
};

// Lets rig elements refer to a boat's sails by name: the rig group's annex
// element.
class t_Chercheur_voileSk : public t_element3DSansGeometrie<t_Chercheur_voileSk> {
 public:
  // Its lookups answer for the sails, not for itself.
  t_Chercheur_voileSk() { f_rechercheSimple = false; }
  t_liste_voiles* liste_voiles() const { return f_liste_voiles; }
  void set_liste_voiles(t_liste_voiles* p_liste) { f_liste_voiles = p_liste; }
  // The sail of the first entry whose identifier equals p_ident ignoring
  // case; null without a list or when none.
  t_element3D* trouve_element(const std::string& p_ident) override;

 private:
  t_liste_voiles* f_liste_voiles = nullptr;  // not owned
};
