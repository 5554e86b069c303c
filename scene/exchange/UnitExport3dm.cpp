/*
 * Exports 3D polygons through an external library, handing the coordinates over in a named shared
 * memory block. Each public function turns its input into a list of pointers to the caller's
 * polygons, sizes and creates a block, fills it with one flat array of doubles, then loads the
 * library and calls it with the block's name, the counts and the name lists. The block must be
 * filled before the call and outlive it, since the call itself carries no coordinates. A false
 * result comes with a message only when the library or one of its functions cannot be used; a
 * failed block or a nonzero export result is silent.
 */
#include "scene/exchange/UnitExport3dm.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <utility>

#include "platform/files/Codepage.h"
#include "platform/system/Dialogs.h"
#include "platform/system/SharedMemory.h"
#include "platform/system/Shell.h"

namespace {

using Polylignes = std::vector<const t_polygone_3d*>;

using FonctionVersion = int (*)(int);
using FonctionExport = int (*)(const char*, const char*, int, int, int, const char*, const char*);

constexpr const char* kPrefixeBloc = "SM_ZEZE_ZODAZ_";
// Names drawn before giving up when each one is already in use.
constexpr int kEssaisNomBloc = 16;

const std::string kLigneSupport = "Please contact your sail software's support to obtain an up-to-date library.";

// A library loaded for one export and released after it.
class Bibliotheque {
 public:
  // RTLD_NOW resolves the library's undefined functions at load, so a missing dependency shows up
  // here as a null handle and not in the middle of the export.
  explicit Bibliotheque(const std::filesystem::path& fichier)
      : handle_(::dlopen(fichier.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
  ~Bibliotheque() {
    if (handle_ != nullptr) ::dlclose(handle_);
  }
  // A copy would close the same handle twice.
  Bibliotheque(const Bibliotheque&) = delete;
  Bibliotheque& operator=(const Bibliotheque&) = delete;

  bool chargee() const { return handle_ != nullptr; }
  template <class F>
  F fonction(const char* nom) const {
    // Null when the library has no such symbol, so callers test the result before calling it. The
    // pointer is valid only while this object lives.
    return reinterpret_cast<F>(::dlsym(handle_, nom));
  }

 private:
  void* handle_;
};

// The doubles of the block: counts, integers, coordinates.
std::vector<double> tableau(const Polylignes& polylignes, const t_liste_entiers& entiers) {
  std::vector<double> valeurs;
  // The counts come first because they tell where each polyline's coordinates end. Polylines of 2
  // and 3 points with the single integer 7 give 2, 3, 7, 0, then 15 coordinates: 19 doubles.
  for (const t_polygone_3d* p : polylignes) valeurs.push_back(p->Count());
  for (std::size_t i = 0; i < polylignes.size(); ++i) {
    const int k = static_cast<int>(i);
    // A list of integers that is too short is completed with zeros; surplus integers are ignored.
    valeurs.push_back(k < entiers.Count() ? entiers.GET_element(k) : 0);
  }
  for (const t_polygone_3d* p : polylignes) {
    for (const t_vect3& v : *p) {
      valeurs.push_back(v.x);
      valeurs.push_back(v.y);
      valeurs.push_back(v.z);
    }
  }
  return valeurs;
}

std::string texteNoms(const std::vector<std::string>& noms) {
  std::string texte;
  for (const std::string& nom : noms) texte += nom + "\r\n";
  return utf8ToWindows1252(texte);
}

int totalPoints(const Polylignes& polylignes) {
  int total = 0;
  for (const t_polygone_3d* p : polylignes) total += p->Count();
  return total;
}

// 0, which no block can have, past what a block can hold.
std::uint32_t tailleBloc(const Polylignes& polylignes) {
  std::uint64_t points = 0;
  for (const t_polygone_3d* p : polylignes) points += static_cast<std::uint64_t>(p->Count());
  // Two doubles per polyline (count and integer), three per point, and 50 to spare, at 8 bytes
  // each. Two polylines with 7 points in all give 8 * (21 + 4 + 50) = 600 bytes, of which the
  // array fills 200. The sum is done in 64 bits so that the limit test below sees the true size.
  const std::uint64_t taille = 8 * (3 * points + 2 * polylignes.size() + 50);
  return taille <= UINT32_MAX ? static_cast<std::uint32_t>(taille) : 0;
}

void signaler(const std::string& message) { dialogs().showMessage(message + "\n" + kLigneSupport); }

// Hands the block to the library; the library is released before the
// block is freed by the caller.
bool appelerBibliotheque(const TSmTools& bloc, const std::string& p_nomFichier, const Polylignes& polylignes,
                         const std::vector<std::string>& p_premiersNoms, const std::vector<std::string>& p_secondsNoms) {
  const std::string nom = kBibliotheque3dm;
  const Bibliotheque bibliotheque(programFolder() / nom);
  if (!bibliotheque.chargee()) {
    signaler("Problem loading library: " + nom);
    return false;
  }
  const auto version = bibliotheque.fonction<FonctionVersion>("iVersion");
  // The version is checked before the export function is looked up; any answer but 1 is refused.
  if (version == nullptr || version(0) != 1) {
    signaler("Library " + nom + " is not found or it is out of date.");
    return false;
  }
  const auto exporter = bibliotheque.fonction<FonctionExport>("ExportListePolygonesTo3dmFile");
  if (exporter == nullptr) {
    signaler("Library " + nom + " found but procedure ExportListePolygonesTo3dmFile not found.");
    return false;
  }
  const std::string seconds = texteNoms(p_secondsNoms);
  const std::string premiers = texteNoms(p_premiersNoms);
  // The second names are passed before the first ones. Zero from the library means success.
  return exporter(bloc.sm_name().c_str(), p_nomFichier.c_str(), 3, static_cast<int>(polylignes.size()),
                  totalPoints(polylignes), seconds.c_str(), premiers.c_str()) == 0;
}

bool exporterDans(TSmTools& bloc, const std::string& p_nomFichier, const Polylignes& polylignes,
                  const std::vector<std::string>& p_premiersNoms, const std::vector<std::string>& p_secondsNoms,
                  const t_liste_entiers& p_entiers) {
  if (!bloc.SM_is_Ok() || !bloc.SetDoubleArrayToSharedMem(tableau(polylignes, p_entiers))) return false;
  return appelerBibliotheque(bloc, p_nomFichier, polylignes, p_premiersNoms, p_secondsNoms);
}

// The pointers refer to the caller's list, which must stay alive and unchanged until the export
// returns.
Polylignes polylignesDe(const t_liste_polygone_3d& liste) {
  Polylignes polylignes;
  for (int i = 0; i < liste.Count(); ++i) polylignes.push_back(&liste.GET_element(i));
  return polylignes;
}

bool exporterAvecNomAleatoire(const std::string& p_nomFichier, const Polylignes& polylignes,
                              const std::vector<std::string>& p_premiersNoms,
                              const std::vector<std::string>& p_secondsNoms, const t_liste_entiers& p_entiers) {
  std::mt19937 aleatoire(static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  std::uniform_int_distribution<int> tirage(0, 99999);
  for (int essai = 0; essai < kEssaisNomBloc; ++essai) {
    // A block is created exclusively: a name in use is drawn again.
    TSmTools bloc(tailleBloc(polylignes), kPrefixeBloc + std::to_string(tirage(aleatoire)));
    // The first block obtained settles the result: a failure after that is returned, not tried
    // again under another name. An oversized export, whose size is 0, uses up its draws and ends
    // in false.
    if (bloc.SM_is_Ok()) return exporterDans(bloc, p_nomFichier, polylignes, p_premiersNoms, p_secondsNoms, p_entiers);
  }
  return false;
}

}  // namespace

bool exporterListePolygones3dm(const std::string& p_nomFichier, const t_liste_polygone_3d& p_polygones,
                               const std::vector<std::string>& p_premiersNoms,
                               const std::vector<std::string>& p_secondsNoms, const t_liste_entiers& p_entiers) {
  return exporterAvecNomAleatoire(p_nomFichier, polylignesDe(p_polygones), p_premiersNoms, p_secondsNoms, p_entiers);
}

// Here the caller chooses the block's name, so there is one attempt and no redraw when the block
// cannot be created.
bool exporterListePolygones3dmParBloc(const std::string& p_nomBloc, const std::string& p_nomFichier,
                                      const t_liste_polygone_3d& p_polygones,
                                      const std::vector<std::string>& p_premiersNoms,
                                      const std::vector<std::string>& p_secondsNoms,
                                      const t_liste_entiers& p_entiers) {
  const Polylignes polylignes = polylignesDe(p_polygones);
  TSmTools bloc(tailleBloc(polylignes), p_nomBloc);
  return exporterDans(bloc, p_nomFichier, polylignes, p_premiersNoms, p_secondsNoms, p_entiers);
}

bool exporterPolygone3dm(const std::string& p_nomFichier, const t_polygone_3d& p_polygone) {
  // The file name without folder and extension serves as both first and second name: "out/jib.3dm"
  // gives "jib".
  const std::vector<std::string> noms{std::filesystem::path(p_nomFichier).stem().string()};
  t_liste_entiers entiers;
  entiers.ajouter(0);
  return exporterAvecNomAleatoire(p_nomFichier, {&p_polygone}, noms, noms, entiers);
}
