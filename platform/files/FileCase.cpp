/*
 * Resolves a path whose letter case may differ from the disk, and lower-cases extensions.
 * FindFileNoCase tries the path as given, then goes down it component by component, and has
 * entreeSansCasse search a folder only for a component that is absent as written. Failure at any
 * step gives an empty path.
 */
#include "platform/files/FileCase.h"

#include "platform/files/TextCase.h"

#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The entry of p_dossier named p_nom without regard to case, of the kind
// asked (a folder, or a regular file for the last component).
std::optional<fs::path> entreeSansCasse(const fs::path& p_dossier, const fs::path& p_nom, bool p_dossierVoulu) {
  std::error_code ec;
  std::optional<fs::path> trouve;
  const std::string voulu = p_nom.string();
  for (fs::directory_iterator it(p_dossier.empty() ? fs::path(".") : p_dossier, ec), fin; !ec && it != fin;
       it.increment(ec)) {
    const fs::path nom = it->path().filename();
    if (!SameTextNoCase(nom.string(), voulu)) continue;
    const bool genre = p_dossierVoulu ? it->is_directory(ec) : it->is_regular_file(ec);
    // Directory order is unspecified, so the smallest matching name wins: of "Boom.3dp" and
    // "BOOM.3dp", the second.
    if (genre && (!trouve || nom < *trouve)) trouve = nom;
  }
  return trouve;
}

}  // namespace

fs::path FindFileNoCase(const fs::path& p_file) {
  std::error_code ec;
  if (fs::is_regular_file(p_file, ec)) return p_file;
  // Empty for a relative path; entreeSansCasse then lists "." for the first component.
  fs::path courant = p_file.root_path();
  const fs::path relatif = p_file.relative_path();
  std::size_t reste = static_cast<std::size_t>(std::distance(relatif.begin(), relatif.end()));
  for (const fs::path& composant : relatif) {
    const bool dernier = --reste == 0;
    const fs::path tel = courant / composant;
    const bool existe = dernier ? fs::is_regular_file(tel, ec) : fs::is_directory(tel, ec);
    // directory_iterator skips "." and "..", so searching for them would find nothing.
    if (existe || composant == "." || composant == "..") {
      courant = tel;
      continue;
    }
    const std::optional<fs::path> nom = entreeSansCasse(courant, composant, !dernier);
    if (!nom) return {};
    courant /= *nom;
  }
  return fs::is_regular_file(courant, ec) ? courant : fs::path();
}

std::string lowerCaseExtension(const fs::path& p_file) {
  std::string ext = p_file.extension().string();
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}
