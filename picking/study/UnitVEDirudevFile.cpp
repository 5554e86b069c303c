#include "picking/study/UnitVEDirudevFile.h"

#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/drawing/PictureFile.h"
#include "platform/files/Codepage.h"
#include "platform/files/FileCase.h"
#include "platform/files/SafeSave.h"
#include "settings/system/SystemTools.h"

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// No study comes near this; a larger file is not one of ours.
constexpr std::uintmax_t kTailleMaxFichierEtude = std::uintmax_t{64} << 20;

// The bytes of the text as the file holds them: Windows-1252 when every
// character has a place there, else UTF-8 behind its byte-order mark.
std::string octetsTexte(const std::vector<std::string>& lignes) { return encoderTexte(texteLignesCRLF(lignes)); }

// The count and the text, as the enciphered file holds them before ciphering.
std::string tamponCompte(const std::vector<std::string>& lignes) {
  std::ostringstream out(std::ios::binary);
  ecrireStringListDansStream(lignes, out);
  return out.str();
}

// The text of a deciphered buffer: the bytes its little-endian signed 64-bit
// count announces (the layout of ecrireStringListDansStream). Empty with
// the reason in `erreur` for a bad count.
std::string_view texteDuTampon(std::string_view tampon, std::string& erreur) {
  if (tampon.size() < 8) {
    erreur = "the byte count is cut short";
    return {};
  }
  std::uint64_t brut = 0;
  for (int i = 0; i < 8; ++i) brut |= std::uint64_t{static_cast<unsigned char>(tampon[static_cast<std::size_t>(i)])} << (8 * i);
  const auto n = static_cast<std::int64_t>(brut);
  const auto restants = static_cast<std::int64_t>(tampon.size() - 8);
  if (n < 0) {
    erreur = "negative byte count " + std::to_string(n);
  } else if (n > restants) {
    erreur = "the byte count " + std::to_string(n) + " exceeds the " + std::to_string(restants) + " bytes that follow";
  } else {
    return tampon.substr(8, static_cast<std::size_t>(n));
  }
  return {};
}

// The lines decouperLignes would give, counted without building them.
std::size_t nombreLignes(std::string_view texte) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < texte.size(); ++i) {
    if (texte[i] == '\n' || (texte[i] == '\r' && (i + 1 == texte.size() || texte[i + 1] != '\n'))) ++n;
  }
  if (!texte.empty() && texte.back() != '\n' && texte.back() != '\r') ++n;
  return n;
}

// Every line costs a string besides its characters: the lines and the
// memory are bounded before any line is built, so that a small file of
// line ends cannot take gigabytes.
std::string limitesDuTexte(std::size_t taille, std::size_t lignes) {
  if (lignes > kStudyMaxLines) {
    return "it holds " + std::to_string(lignes) + " lines; a study holds at most " + std::to_string(kStudyMaxLines);
  }
  if (taille + lignes * sizeof(std::string) > kStudyMaxMemory) {
    return "its text would take more than " + std::to_string(kStudyMaxMemory >> 20) + " MiB in memory";
  }
  return {};
}

std::span<std::uint8_t> octetsDe(std::string& s) {
  return {reinterpret_cast<std::uint8_t*>(s.data()), s.size()};
}

t_studyLoadResult lireFichier(const fs::path& fichier, std::string& octets) {
  std::error_code ec;
  const auto taille = fs::file_size(fichier, ec);
  if (ec) return t_studyLoadResult::echec("cannot open \"" + fichier.string() + "\": " + ec.message());
  if (taille > kTailleMaxFichierEtude) {
    return t_studyLoadResult::echec("\"" + fichier.string() + "\" is too large for a study file");
  }
  std::ifstream in(fichier, std::ios::binary);
  if (!in) return t_studyLoadResult::echec("cannot open \"" + fichier.string() + "\"");
  std::string lus(static_cast<std::size_t>(taille), '\0');
  in.read(lus.data(), static_cast<std::streamsize>(lus.size()));
  if (in.gcount() != static_cast<std::streamsize>(lus.size()) || in.bad()) {
    return t_studyLoadResult::echec("cannot read \"" + fichier.string() + "\"");
  }
  octets = std::move(lus);
  return t_studyLoadResult::succes();
}

// Next byte index of a key of length n (0-based form of k = (k mod n) + 1).
std::size_t suivant(std::size_t i, std::size_t n) { return n == 0 ? 0 : (i + 1) % n; }

}  // namespace

t_studyLoadResult t_studyLoadResult::echec(std::string p_detail) {
  t_studyLoadResult r;
  r.refuser(0, std::move(p_detail));
  r.message = std::string(kStudyLoadErrorMessage);
  return r;
}

// ---------------------------------------------------------------------------
// Cipher

std::uint8_t T_KztCipher::AddModulo256(std::uint8_t a, std::uint8_t b) {
  return static_cast<std::uint8_t>((a + 256 + b) % 256);
}

void T_KztCipher::Encode(std::string_view K, std::span<std::uint8_t> buffer) const {
  if (K.empty() || buffer.empty()) return;
  std::size_t k = 0, x = 0;
  for (auto& b : buffer) {
    const auto X = keyXOR.empty() ? std::uint8_t{0} : static_cast<std::uint8_t>(keyXOR[x]);
    b = static_cast<std::uint8_t>(AddModulo256(b, static_cast<std::uint8_t>(K[k])) ^ X);
    k = suivant(k, K.size());
    x = suivant(x, keyXOR.size());
  }
}

void T_KztCipher::Decode(std::string_view K, std::span<std::uint8_t> buffer) const {
  if (K.empty() || buffer.empty()) return;
  std::size_t k = 0, x = 0;
  for (auto& b : buffer) {
    const auto X = keyXOR.empty() ? std::uint8_t{0} : static_cast<std::uint8_t>(keyXOR[x]);
    const auto moinsK = static_cast<std::uint8_t>(256 - static_cast<std::uint8_t>(K[k]));
    b = AddModulo256(static_cast<std::uint8_t>(b ^ X), moinsK);
    k = suivant(k, K.size());
    x = suivant(x, keyXOR.size());
  }
}

// ---------------------------------------------------------------------------
// File names and disk layouts

bool IsJpegFileName(const fs::path& p_fileName) {
  const std::string ext = lowerCaseExtension(p_fileName);
  return ext == ".jpg" || ext == ".jpeg";
}

bool IsEncipheredStudyFileName(const fs::path& p_fileName) {
  return lowerCaseExtension(p_fileName) == ".qxvk";
}

fs::path StudyFileNameOf(const fs::path& p_pictureFile, bool p_enciphered) {
  fs::path nom = p_pictureFile;
  nom.replace_extension(p_enciphered ? ".qxvk" : ".viz");
  return nom;
}

t_studyLoadResult LoadStudyFile(const fs::path& p_fileName, std::vector<std::string>& p_lines,
                                const t_studyCipherKeys& p_keys) {
  std::string octets;
  try {
    if (auto r = lireFichier(p_fileName, octets); !r) return r;
  } catch (const std::bad_alloc&) {
    return t_studyLoadResult::echec("\"" + p_fileName.string() + "\": not enough memory to read it");
  }
  return LoadStudyBytes(std::move(octets), IsEncipheredStudyFileName(p_fileName), p_lines, p_keys,
                        "\"" + p_fileName.string() + "\"");
}

t_studyLoadResult LoadStudyBytes(std::string p_bytes, bool p_enciphered, std::vector<std::string>& p_lines,
                                 const t_studyCipherKeys& p_keys, std::string_view p_name) {
  const std::string nom = p_name.empty() ? std::string("the study") : std::string(p_name);
  const auto echec = [&](const std::string& p_raison) { return t_studyLoadResult::echec(nom + ": " + p_raison); };
  if (p_bytes.size() > kTailleMaxFichierEtude) return t_studyLoadResult::echec(nom + " is too large for a study file");
  try {
    std::string_view brut = p_bytes;
    if (p_enciphered) {
      T_KztCipher(p_keys.keyXOR).Decode(p_keys.key, octetsDe(p_bytes));
      std::string erreur;
      brut = texteDuTampon(p_bytes, erreur);
      if (!erreur.empty()) return echec(erreur);
    }
    // Line ends are single bytes but in UTF-16: counted before decoding.
    // Decoding keeps the line ends of every other encoding: counted once.
    std::optional<std::size_t> lignes;
    if (brut.substr(0, 2) != "\xFF\xFE" && brut.substr(0, 2) != "\xFE\xFF") {
      lignes = nombreLignes(brut);
      if (*lignes > kStudyMaxLines) return echec(limitesDuTexte(brut.size(), *lignes));
    }
    std::string texte = decoderTexte(brut);
    std::string().swap(p_bytes);
    if (!lignes) lignes = nombreLignes(texte);
    if (const std::string erreur = limitesDuTexte(texte.size(), *lignes); !erreur.empty()) return echec(erreur);
    p_lines = decouperLignes(texte);
  } catch (const std::bad_alloc&) {
    return echec("not enough memory to read it");
  }
  return t_studyLoadResult::succes();
}

void SaveStudyFile(const fs::path& p_fileName, const std::vector<std::string>& p_lines,
                   const t_studyCipherKeys& p_keys) {
  if (!IsEncipheredStudyFileName(p_fileName)) {
    saveFileSafely(p_fileName, octetsTexte(p_lines));
    return;
  }
  std::string tampon = tamponCompte(p_lines);
  T_KztCipher(p_keys.keyXOR).Encode(p_keys.key, octetsDe(tampon));
  saveFileSafely(p_fileName, tampon);
}

bool SetStudyFileDateFromPicture(const fs::path& p_studyFile, const fs::path& p_pictureFile) {
  std::chrono::system_clock::time_point date;
  if (!GetFileDateTime(p_pictureFile, date, 1)) return false;
  return SetFileDateTime(p_studyFile, 1, date);
}
