#pragma once
// The sail file container: one binary stream that holds every part of a
// sail. A version header (eight digits DDMMYYYY and a byte 0), then tagged
// blocks back to back, each a type byte, a length counting the whole block
// and the payload its owner writes, closed by an end block (type 8, length
// -1). Little-endian throughout. A new file is the header and the end
// block: 18 bytes.
//
// Files of kDateEnteteBloc9 or older have 5-byte block headers (a 32-bit
// length); files of kDateScanBlocs or older locate their blocks by a table
// of ten 32-bit offsets after the version. Older headers come in two more
// forms, told apart by their first four bytes read as a 32-bit integer: 6
// (six characters DDMMYY follow, read as DDMM19YY) or 9 (the nine version
// bytes follow). Blocks are always written with 9-byte headers.
//
// The container reads the header and indexes the blocks once, on first
// need, and reads a part only when asked for it. Every read hands the caller
// a part of its own (the caller owns it; the container keeps nothing): a
// second read of the same block reads it again into a new part. An owner
// reads from a stream holding its block's payload and nothing after it.
//
// Damaged files are refused with ErreurFichierVoile, never read with a part
// missing (which the next save would make permanent): an empty file (when
// a part is read), a version that is not a date, a header or offset table
// cut short, a block whose length is smaller than its header, negative, or
// running past the end of the file, a walk of the blocks that does not
// end on an end marker filling the file's last bytes (the end block; with
// 5-byte headers also a length of 0 or less), a part named by two blocks,
// a block type no part has (skipped in a file newer than this program; 6
// and 7 only empty), offsets outside the file. The offset-table files have
// no end marker: their last block runs to the end of the file. What the
// owners refuse in a payload comes as their own exceptions. Nothing is read
// past the end or backwards.
//
// The stream is not owned and must outlive the container; one container
// works for one load or one save.

#include "geometry/text/ErreurDonnees.h"
#include "geometry/vectors/Kv_decla.h"
#include "surface/ports/InterfaceBlocsVoile.h"
#include "surface/ports/InterfaceVoile.h"
#include "surface/blocks/kv_LstGrpLaize.h"
#include "surface/sleeve/kv_fourreau.h"
#include "surface/shape/kv_skeleton.h"
#include "surface/sailfile/kv_streamFlux.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The version this program writes; newer files are read with a warning.
inline constexpr std::string_view kVersionProgrammeKV = "06062012";
// Files of this date or older have 5-byte block headers.
inline constexpr std::string_view kDateEnteteBloc9 = "07072002";
// Files of this date or older locate their blocks by the offset table.
inline constexpr std::string_view kDateScanBlocs = "31042001";

// Block types.
namespace bloc_kv {
inline constexpr int skeleton = 0;        // shape definition
inline constexpr int planDeCoupe0 = 1;    // cutting plan of kind 0
inline constexpr int planDeCoupe1 = 2;    // of kind 1
inline constexpr int fourreau = 3;        // luff sleeve
inline constexpr int planDeCoupe2 = 4;    // of kind 2
inline constexpr int planDeCoupe3 = 5;    // of kind 3
inline constexpr int fin = 8;             // end block
inline constexpr int groupesLaize = 9;    // panel groups
inline constexpr int skeletonEcrit = 10;  // shape definition as written: stored as type 0
inline constexpr int groupesTissu = 11;   // fabric groups
inline constexpr int planDeCoupe7 = 12;   // cutting plan of kind 7
inline constexpr int proprietesVoile = 13;  // sail properties
}  // namespace bloc_kv

// One entry of the block index. position: the block header's; longueur: the
// whole block's, -1 for the end marker.
struct t_infoBloc {
  std::uint8_t type = bloc_kv::fin;
  std::int64_t position = -1;
  std::int64_t longueur = -1;
  friend bool operator==(const t_infoBloc&, const t_infoBloc&) = default;
};

// The block index: at most one entry per type, always ending with the end
// marker (type 8, position -1, length -1).
class t_liste_infoBlocs {
 public:
  t_liste_infoBlocs();

  int Count() const { return static_cast<int>(f_blocs.size()); }
  // Throws std::out_of_range.
  const t_infoBloc& GetElement(int p_index) const { return f_blocs.at(static_cast<std::size_t>(p_index)); }
  // The first entry of the type, else the end marker's index (the last).
  int indiceBloc(int p_type) const;
  // A copy of the type's entry; the end marker for an absent type.
  t_infoBloc GetInfoBloc(int p_type) const;
  // Sets the type's entry to p_type with the position and length of
  // p_info, inserting it before the end marker when the type is absent.
  // Throws std::invalid_argument for the end type, whose entry stays last.
  void SetInfoBloc(int p_type, const t_infoBloc& p_info);

 private:
  std::vector<t_infoBloc> f_blocs;
};

// A sail file the container refuses: the byte where the fault lies and why.
class ErreurFichierVoile : public ErreurDonneesDe<std::runtime_error> {
 public:
  ErreurFichierVoile(const std::string& p_message, std::int64_t p_position)
      : ErreurDonneesDe<std::runtime_error>(p_message), position(p_position) {}
  std::int64_t position;
  std::int64_t lieu() const noexcept override { return position; }
};

class t_streamKV {
 public:
  // The version tag starts as kVersionProgrammeKV; the first characters of
  // p_version (at most eight) replace its first ones. An empty stream is a
  // new file: its index is ready (only the end marker). p_voile is handed
  // to the parts read as their sail; p_blocs makes the parts of folders
  // above (may be null when none is read or written). Neither is owned.
  t_streamKV(t_fluxKV& p_stream, t_interfaceVoile* p_voile, const std::string& p_version,
             t_interfaceBlocsVoile* p_blocs = nullptr);
  t_streamKV(const t_streamKV&) = delete;
  t_streamKV& operator=(const t_streamKV&) = delete;

  bool Silent() const { return f_silent; }
  // When set, a file newer than this program is read without the message.
  void SetSilent(bool p_silent) { f_silent = p_silent; }
  // The file's tag once the header is read, else the one given.
  const t_chaine8& Version() const { return f_version; }
  // 9, or 5 for the files of kDateEnteteBloc9 or older.
  int TailleEnteBloc() const { return f_TailleEnteBloc; }

  // Reads the header and the index once. Newer files than this program
  // show "This version of the program is too old to read this file.
  // [Program:06062012 / File:<version>]" through the platform dialogs
  // (unless Silent), once, and are read all the same. Throws
  // ErreurFichierVoile.
  const t_liste_infoBlocs& getListeInfoBlocs();
  // The version without its zero bytes (reads the header when needed).
  std::string GetStrVersion();

  // ---- Read accessors. An absent block gives null (shape definition) or a
  // new empty part. The parts of folders above need p_blocs
  // (std::logic_error without).
  std::unique_ptr<t_skeleton> skeleton();
  // An absent sleeve gives a new sleeve of the sail.
  std::unique_ptr<t_fourreau> fourreau();
  t_liste_GroupeLaize ListeGroupLaize();
  std::unique_ptr<t_partieVoile> ListeGroupTissu();
  std::unique_ptr<t_partieVoile> ProprietesVoile();
  // The cutting plan of block type 1, 2, 4, 5 or 12 (kinds 0, 1, 2, 3, 7;
  // another type is read as kind 0).
  std::unique_ptr<t_partieVoile> getPlanDeCoupe(int p_type);

  // ---- Write accessors: each writes its part's block, after cutting out
  // the block of the same type the file holds, and does nothing for null.
  // Refused, the stream unchanged: a tag of kDateEnteteBloc9 or older
  // (std::invalid_argument: its readers expect 5-byte headers), a file not
  // ending in an end block or damaged (ErreurFichierVoile). An owner's
  // writer that throws leaves the stream as it was.
  void Setskeleton(const t_skeleton* p_skeleton);
  void Setfourreau(const t_fourreau* p_fourreau);
  void SetListeGroupLaize(const t_liste_GroupeLaize* p_liste);
  void SetListeGroupTissu(const t_partieVoile* p_liste);
  void SetProprietesVoile(const t_partieVoile* p_proprietes);
  // p_type 1, 2, 4, 5 or 12; another throws std::invalid_argument.
  void setPlanDeCoupe(int p_type, const t_partieVoile* p_plan);

 private:
  void lireEntete();
  // The payload of the type's block; false when the block is absent.
  bool payload(int p_type, std::string& p_octets);
  t_interfaceBlocsVoile& blocs() const;
  void ecrireEntete();
  void ecrireBloc(int p_type, const std::function<void(std::ostream&)>& p_ecrire);

  t_interfaceVoile* f_Pointeur_voile;
  t_fluxKV& f_stream;
  t_interfaceBlocsVoile* f_blocs;
  t_chaine8 f_version;
  t_liste_infoBlocs f_liste_infoBlocs;
  bool f_infoBlocsOk;
  int f_TailleEnteBloc = 9;
  std::int64_t f_debutBlocs = 9;  // where the first block (or the offset table) starts
  bool f_tableOffsets = false;    // blocks located by the offset table
  std::int64_t f_finBlocs = -1;   // where the walk met the end block; -1: it did not
  bool f_silent = false;
  bool f_messageMontre = false;
};
