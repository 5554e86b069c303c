/*
 * Converts between the bytes of a zip archive held in memory and a list of entries, using libzip
 * and no temporary file. Reading checks the declared method and sizes of an entry before
 * allocating room for it, then unpacks it, and one bad entry refuses the whole archive. A lighter
 * inspection reports encryption and excessive sizes without unpacking the entries, apart from a
 * small manifest. Writing builds the archive in a memory buffer that is read back once the archive
 * is closed. Reading reports failures in its result, while writing throws.
 */
#include "picking/export/UnitTableurZip.h"

#include <zip.h>

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>

namespace {

// Deflate cannot expand data by more than about 1032 to 1.
constexpr zip_uint64_t kRapportMaxDeflate = 1032;

// Discarding drops the archive without writing pending changes, so an early return or an exception
// produces no output.
struct FermerArchive {
  void operator()(zip_t* za) const { zip_discard(za); }
};
using ArchivePtr = std::unique_ptr<zip_t, FermerArchive>;

struct FermerFichier {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using FichierPtr = std::unique_ptr<zip_file_t, FermerFichier>;

// Sources are reference-counted: this gives up one reference, and the source lives on while an
// archive holds another.
struct LibererSource {
  void operator()(zip_source_t* s) const { zip_source_free(s); }
};
using SourcePtr = std::unique_ptr<zip_source_t, LibererSource>;

std::string texteErreur(zip_error_t* err) { return zip_error_strerror(err); }

// Rounds up, so a size just past a limit does not read as equal to it: 1048576 bytes give 1 MB,
// 1048577 give 2 MB.
std::string megaoctets(zip_uint64_t octets) { return std::to_string((octets + (1 << 20) - 1) >> 20) + " MB"; }

// The end-of-central-directory record of an archive without entries.
constexpr std::string_view kArchiveVide("PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22);

// Reads entry i into `entree`; an empty text on success, else the reason.
std::string lireEntree(zip_t* za, zip_uint64_t i, std::size_t& total, t_EntreeArchive& entree) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(za, i, ZIP_FL_ENC_GUESS, &st) != 0) return texteErreur(zip_get_error(za));
  // The checks below rely on these fields, and libzip fills in only those flagged in `valid`.
  const zip_uint64_t requis = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD;
  if ((st.valid & requis) != requis) return "entry " + std::to_string(i) + " has no size";
  entree.nom = st.name;
  const std::string quoi = "entry \"" + entree.nom + "\": ";
  if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
    return quoi + "encrypted";
  if (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE)
    return quoi + "unsupported compression method";
  if (st.comp_method == ZIP_CM_STORE && st.size != st.comp_size) return quoi + "inconsistent sizes";
  // Ten compressed bytes may declare at most 10 * 1032 + 64 = 10384 bytes; the constant leaves
  // slack for tiny entries.
  if (st.comp_method == ZIP_CM_DEFLATE && st.size > st.comp_size * kRapportMaxDeflate + 64)
    return quoi + "size beyond what its compressed data can hold";
  if (st.size > kTailleMaxEntreeArchive)
    return quoi + "too large (" + megaoctets(st.size) + "; a workbook part may hold at most " +
           megaoctets(kTailleMaxEntreeArchive) + ")";
  // Subtracting cannot wrap, because `total` only grows by sizes that passed this test and so
  // stays within the limit.
  if (st.size > kTailleMaxTotaleArchive - total)
    return quoi + "too large: the workbook would unpack to more than " + megaoctets(kTailleMaxTotaleArchive);
  entree.stockee = st.comp_method == ZIP_CM_STORE;
  // Zero stands for no date; ecrireArchive then sets none.
  entree.date = (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0;

  FichierPtr f(zip_fopen_index(za, i, 0));
  if (!f) return quoi + texteErreur(zip_get_error(za));
  // The declared size is allocated only after the limits above have accepted it.
  entree.octets.resize(static_cast<std::size_t>(st.size));
  std::size_t lu = 0;
  // zip_fread may return fewer bytes than asked, so reading goes on from `lu`. An empty entry
  // skips the loop and goes straight to the end-of-data check.
  while (lu < entree.octets.size()) {
    const zip_int64_t n = zip_fread(f.get(), entree.octets.data() + lu, entree.octets.size() - lu);
    if (n < 0) return quoi + texteErreur(zip_file_get_error(f.get()));
    if (n == 0) return quoi + "data shorter than its size";
    lu += static_cast<std::size_t>(n);
  }
  // Reading to the end is what makes libzip check the CRC.
  char surplus;
  const zip_int64_t n = zip_fread(f.get(), &surplus, 1);
  if (n < 0) return quoi + texteErreur(zip_file_get_error(f.get()));
  if (n > 0) return quoi + "data longer than its size";
  total += entree.octets.size();
  return {};
}

// The archive held in `octets`, read-only; nothing, with the reason, when it
// is none.
ArchivePtr ouvrirArchive(std::string_view octets, std::string& erreur) {
  zip_error_t err;
  zip_error_init(&err);
  // The 0 tells libzip not to free the buffer. It is not copied either, so the bytes behind
  // `octets` must outlive the returned archive.
  SourcePtr source(zip_source_buffer_create(octets.data(), octets.size(), 0, &err));
  if (!source) {
    erreur = texteErreur(&err);
    zip_error_fini(&err);
    return nullptr;
  }
  // ZIP_CHECKCONS adds stricter consistency checks on opening. On failure the source still belongs
  // to `source`, which frees it.
  ArchivePtr za(zip_open_from_source(source.get(), ZIP_RDONLY | ZIP_CHECKCONS, &err));
  if (!za) {
    erreur = zip_error_code_zip(&err) == ZIP_ER_NOZIP ? "not a zip archive" : texteErreur(&err);
    zip_error_fini(&err);
    return nullptr;
  }
  source.release();  // the archive owns it now
  zip_error_fini(&err);
  return za;
}

// The OpenDocument manifest, which names the encrypted entries; small.
constexpr std::string_view kManifeste = "META-INF/manifest.xml";
constexpr zip_uint64_t kTailleMaxManifeste = 1 << 20;

}  // namespace

// Tolerant where lireArchive is strict: an entry that cannot be examined is skipped, and the
// flags, once set, stay set. Bytes that do not open as an archive give the default result.
t_InfoArchive infoArchive(std::string_view octets) {
  t_InfoArchive info;
  std::string erreur;
  const ArchivePtr za = octets.empty() ? nullptr : ouvrirArchive(octets, erreur);
  if (!za) return info;
  info.archive = true;
  const zip_int64_t nombre = zip_get_num_entries(za.get(), 0);
  zip_uint64_t total = 0;
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(std::max<zip_int64_t>(nombre, 0)); ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za.get(), i, ZIP_FL_ENC_GUESS, &st) != 0) continue;
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) info.chiffree = true;
    if (!(st.valid & ZIP_STAT_SIZE)) continue;
    total += st.size;
    if (st.size > kTailleMaxEntreeArchive || total > kTailleMaxTotaleArchive) info.horsLimites = true;
    // Such encryption is declared in the manifest and not in the zip headers, so the test above
    // misses it. The size cap bounds the allocation.
    if ((st.valid & ZIP_STAT_NAME) && st.name == kManifeste && st.size <= kTailleMaxManifeste) {
      FichierPtr f(zip_fopen_index(za.get(), i, 0));
      std::string texte(static_cast<std::size_t>(st.size), '\0');
      // The text is searched only if one read delivered all of it; otherwise the manifest leaves
      // the flag as it was.
      if (f && zip_fread(f.get(), texte.data(), texte.size()) == static_cast<zip_int64_t>(texte.size()) &&
          texte.find("encryption-data") != std::string::npos)
        info.chiffree = true;
    }
  }
  return info;
}

// All or nothing: entries gather in a local list that reaches the result only after the last one
// has been read.
t_ResultatArchive lireArchive(std::string_view octets) {
  t_ResultatArchive resultat;
  // libzip takes no bytes at all for an empty archive; an empty file is none.
  if (octets.empty()) {
    resultat.refuser(0, "not a zip archive (the file is empty)");
    return resultat;
  }
  std::string erreur;
  const ArchivePtr za = ouvrirArchive(octets, erreur);
  if (!za) {
    resultat.refuser(0, std::move(erreur));
    return resultat;
  }

  const zip_int64_t nombre = zip_get_num_entries(za.get(), 0);
  if (nombre < 0) {
    resultat.refuser(0, "unreadable entry count");
    return resultat;
  }
  std::vector<t_EntreeArchive> entrees;
  std::set<std::string> noms;
  std::size_t total = 0;
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(nombre); ++i) {
    t_EntreeArchive entree;
    std::string erreur = lireEntree(za.get(), i, total, entree);
    // insert reports false for a name already seen. The test for an earlier error comes first, so
    // that reason is kept.
    if (erreur.empty() && !noms.insert(entree.nom).second) erreur = "two entries named \"" + entree.nom + "\"";
    if (!erreur.empty()) {
      resultat.refuser(0, std::move(erreur));
      return resultat;
    }
    entrees.push_back(std::move(entree));
  }
  resultat.entrees = std::move(entrees);
  return resultat;
}

// The entries must stay unchanged until zip_close returns: libzip keeps pointers to their bytes
// and compresses them only then.
std::string ecrireArchive(const std::vector<t_EntreeArchive>& entrees) {
  // libzip writes nothing for an archive without entries.
  if (entrees.empty()) return std::string(kArchiveVide);
  zip_error_t err;
  zip_error_init(&err);
  SourcePtr sortie(zip_source_buffer_create(nullptr, 0, 0, &err));
  if (!sortie) {
    const std::string texte = texteErreur(&err);
    zip_error_fini(&err);
    throw std::runtime_error("Cannot build the archive: " + texte);
  }
  // `za` is declared after `sortie`, so on an exception the archive is discarded before our own
  // reference is released.
  ArchivePtr za(zip_open_from_source(sortie.get(), ZIP_TRUNCATE, &err));
  if (!za) {
    const std::string texte = texteErreur(&err);
    zip_error_fini(&err);
    throw std::runtime_error("Cannot build the archive: " + texte);
  }
  // The archive took our reference; keep one more to read the bytes back
  // after zip_close.
  zip_source_keep(sortie.get());
  zip_error_fini(&err);
  // Always throws, so the code after a call to it runs only when the step succeeded.
  auto echec = [&](const std::string& nom) {
    throw std::runtime_error("Cannot add \"" + nom + "\" to the archive: " + texteErreur(zip_get_error(za.get())));
  };

  for (const t_EntreeArchive& e : entrees) {
    zip_int64_t index;
    // A trailing slash marks a directory, which is added by name alone; its `octets` are ignored.
    if (!e.nom.empty() && e.nom.back() == '/') {
      index = zip_dir_add(za.get(), e.nom.c_str(), ZIP_FL_ENC_GUESS);
    } else {
      zip_source_t* donnees = zip_source_buffer(za.get(), e.octets.data(), e.octets.size(), 0);
      if (!donnees) echec(e.nom);
      // Without the overwrite flag, libzip refuses a name already present, so duplicates end in an
      // exception.
      index = zip_file_add(za.get(), e.nom.c_str(), donnees, ZIP_FL_ENC_GUESS);
      // zip_file_add takes ownership of the source only on success.
      if (index < 0) zip_source_free(donnees);
    }
    if (index < 0) echec(e.nom);
    const auto i = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(za.get(), i, e.stockee ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) != 0) echec(e.nom);
    if (e.date != 0 && zip_file_set_mtime(za.get(), i, e.date, 0) != 0) echec(e.nom);
  }
  if (zip_close(za.get()) != 0) {
    throw std::runtime_error("Cannot build the archive: " + texteErreur(zip_get_error(za.get())));
  }
  // A successful zip_close has freed the archive, so the deleter must not discard it again. After
  // a failed one it still exists, and the deleter does.
  za.release();  // closed

  // The finished bytes are in the source only after zip_close, so it is opened for reading here
  // and not earlier.
  if (zip_source_open(sortie.get()) != 0) {
    throw std::runtime_error("Cannot read the built archive: " + texteErreur(zip_source_error(sortie.get())));
  }
  std::string octets;
  char tampon[65536];
  for (;;) {
    const zip_int64_t n = zip_source_read(sortie.get(), tampon, sizeof tampon);
    if (n < 0) {
      zip_source_close(sortie.get());
      throw std::runtime_error("Cannot read the built archive: " + texteErreur(zip_source_error(sortie.get())));
    }
    if (n == 0) break;
    octets.append(tampon, static_cast<std::size_t>(n));
  }
  zip_source_close(sortie.get());
  return octets;
}
