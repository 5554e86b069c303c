#pragma once
// The materials catalogue: the sail cloths a loft can use, every field held
// as text, kept in memory, read from and written to a ";"-separated text
// file ("Elements/Materials.csv" by default), and filtered into views.
//
// File format: one material per line, the nine fields of t_material in
// order separated by ";", no header, no quoting, no escaping (a ";" inside a
// field is written as it is and splits the field when read back). Lines end
// with CR LF when written and with CR LF, LF or CR when read. The file is
// written in Windows-1252, or in UTF-8 after its byte-order mark when that
// code page lacks a character of it, so that every name reads back; a file
// that begins with a UTF-8 or UTF-16 byte-order mark is read in that
// encoding (bytes that are no UTF-8 there read as U+FFFD).

#include "geometry/text/ErreurDonnees.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// One catalogue entry. Plain value.
struct t_material {
  std::string f_FullName;       // the name material groups use
  std::string f_Company;        // maker of the cloth
  std::string f_material;
  std::string f_category;
  std::string f_width;          // roll width, as written
  std::string f_color;          // colour name
  std::string f_description;
  std::string f_colorCode;
  std::string f_surfaceWeight;  // as written

  bool operator==(const t_material&) const = default;
};

// A catalogue file that exists but cannot be read.
class ErreurFichierMateriaux : public ErreurDonneesDe<std::runtime_error> {
 public:
  using ErreurDonneesDe<std::runtime_error>::ErreurDonneesDe;
};

// A filter mask that does not parse (an unclosed "[").
class ErreurMasque : public ErreurDonneesDe<std::runtime_error> {
 public:
  using ErreurDonneesDe<std::runtime_error>::ErreurDonneesDe;
};

// A list of materials of one of two kinds, fixed at creation:
// - an owning list holds copies it made itself and frees them;
// - a reference list points at the records of another list and never
//   copies or frees them: it must not outlive that list, nor be read after
//   that list deleted or emptied the records it points at. Single records
//   cannot be added to it; it is filled by TransfererFrom and Filtrer only.
// Not copyable; moving keeps the records where they are.
class t_materialList {
 public:
  explicit t_materialList(bool p_onlyReferenceToMaterial);
  ~t_materialList();
  t_materialList(const t_materialList&) = delete;
  t_materialList& operator=(const t_materialList&) = delete;
  t_materialList(t_materialList&&) noexcept;
  t_materialList& operator=(t_materialList&&) noexcept;

  bool onlyReferenceToMaterial() const { return f_onlyReferenceToMaterial; }
  int Count() const { return static_cast<int>(entrees_.size()); }
  // The record at the index; nullptr outside the list.
  const t_material* Items(int p_indice) const;

  // Appends a copy (owning list; nothing on a reference list).
  void ajouter(const t_material& p_material);
  // Inserts a copy at p_pos, from 0 to Count() (owning list; nothing on a
  // reference list). Throws std::out_of_range for any other position.
  void inserer(int p_pos, const t_material& p_material);
  // Copies the record at the index into p_material; outside the list
  // p_material is left as it is.
  void GetMaterial(int p_indice, t_material& p_material) const;
  // Removes the entry (freeing it in an owning list); outside: nothing.
  void supprimer(int p_indice);
  // Removes every entry, last first.
  void vider();

  // Replaces the entries with the materials of the file, one per line (see
  // SplitMaterialLine). A missing file, or a reference list, leaves the list
  // empty. Throws ErreurFichierMateriaux when the file exists but cannot be
  // read; the list is then as it was.
  void LoadFromFile(const std::filesystem::path& p_filename);
  // The same from the file's bytes (a reference list is emptied).
  void LoadFromBytes(std::string_view p_octets);
  // Writes one line per entry in list order and replaces the file safely
  // (platform/files/SafeSave.h). Throws std::runtime_error when the file cannot be
  // written; the old file is then as it was.
  void SaveToFile(const std::filesystem::path& p_filename) const;

  // Empties the list and fills it with every entry of p_matList in order:
  // the same records for a reference list, copies for an owning list.
  // Transferring a list into itself leaves it as it is.
  void TransfererFrom(const t_materialList& p_matList);

  // Empties the list and fills it, in order, with the entries of p_matList
  // whose fields all pass their filters (MatchesFilter): f_FullName,
  // f_Company, f_material, f_category, f_width, f_color, f_description and
  // f_surfaceWeight, tested in that order, the first failure rejecting the
  // entry; f_colorCode is not filtered. The same records for a reference
  // list, copies for an owning list. p_matList may be this list.
  // A mask is read only when an entry reaches its field, so a malformed
  // mask behind a filter that rejects everything goes unnoticed; one that
  // gets read throws ErreurMasque, and the list is then empty (an entry
  // is accepted only after every mask was read).
  void Filtrer(const t_materialList& p_matList, std::string_view p_nameFilter, std::string_view p_companyFilter,
               std::string_view p_materialFilter, std::string_view p_categoryFilter,
               std::string_view p_widthFilter, std::string_view p_colorFilter,
               std::string_view p_descriptionFilter, std::string_view p_surfaceWeightFilter);

  // Index of the first entry whose full name and colour equal the texts
  // exactly (letter case included); -1 when none.
  int RetourneIndexMat(std::string_view p_fullname, std::string_view p_colorName) const;

 private:
  // Frees the record only when the list owns it.
  struct Liberation {
    bool possede = true;
    void operator()(const t_material* m) const;
  };
  using Entree = std::unique_ptr<const t_material, Liberation>;

  Entree nouvelleEntree(const t_material& source) const;

  bool f_onlyReferenceToMaterial;
  std::vector<Entree> entrees_;
};

// One line of the catalogue file as a material: the line trimmed of blanks
// and control characters at both ends, then cut at each ";" from the left;
// the k-th field goes to the k-th field of t_material (missing fields stay
// empty, fields past the ninth are dropped; a final ";" adds no field).
// The ninth field ends without blanks and controls, as at the end of a
// line, also when dropped fields followed it.
t_material SplitMaterialLine(std::string_view p_ligne);

// The line SaveToFile writes for the material (without line end): the nine
// fields joined by ";".
std::string MaterialLine(const t_material& p_material);

// Whether the field passes the filter. An empty filter passes everything;
// any other is a file-name mask matched against the whole field, letter
// case ignored (ASCII and the letters of Windows-1252): "*" any run of
// characters, "?" one character, "[...]" one character of a set of
// characters and ranges ("[a-c_]"), "[!...]" one character outside it.
// Throws ErreurMasque for an unclosed "[".
bool MatchesFilter(std::string_view p_valeur, std::string_view p_filtre);
