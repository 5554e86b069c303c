#include "picking/export/UnitTableurCalc.h"

#include "platform/system/Dialogs.h"

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <tuple>

extern const char* const kScriptPontCalc;

namespace {

namespace fs = std::filesystem;
using tableur_detail::egauxSansCasse;
using tableur_detail::extensionMinuscule;

// The helper gives up on a LibreOffice that does not answer after the wait
// to start, and says so; this side waits that much longer for its word.
constexpr std::chrono::seconds kMargeDemarrage{10};

std::string messageCalcAbsent(const std::string& quoi) {
  return quoi +
         ". Old .xls workbooks, password-protected workbooks and workbooks too large to be read directly are "
         "written through LibreOffice Calc; .xlsx and .ods workbooks can still be exported. Install the packages "
         "libreoffice-calc-nogui and python3-uno.";
}

// The program's path along PATH, as a shell would find it; nothing when none.
std::optional<fs::path> programmeDansPath(const std::string& nom) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  std::string_view reste(path);
  while (true) {
    const std::size_t deux = reste.find(':');
    const std::string dossier(reste.substr(0, deux));
    const fs::path candidat = fs::path(dossier.empty() ? "." : dossier) / nom;
    if (::access(candidat.c_str(), X_OK) == 0 && fs::is_regular_file(candidat)) return candidat;
    if (deux == std::string_view::npos) return std::nullopt;
    reste.remove_prefix(deux + 1);
  }
}

// Debian's python3-uno is built for the system's interpreter.
std::optional<fs::path> interpreteur() {
  if (::access("/usr/bin/python3", X_OK) == 0) return fs::path("/usr/bin/python3");
  return programmeDansPath("python3");
}

std::string echapper(std::string_view champ) {
  std::string s;
  for (const char c : champ) {
    switch (c) {
      case '\\': s += "\\\\"; break;
      case '\t': s += "\\t"; break;
      case '\n': s += "\\n"; break;
      case '\r': s += "\\r"; break;
      default: s += c;
    }
  }
  return s;
}

std::vector<std::string> champs(std::string_view ligne) {
  std::vector<std::string> resultat(1);
  for (std::size_t i = 0; i < ligne.size(); ++i) {
    const char c = ligne[i];
    if (c == '\t') {
      resultat.emplace_back();
    } else if (c == '\\' && i + 1 < ligne.size()) {
      const char e = ligne[++i];
      resultat.back() += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e;
    } else {
      resultat.back() += c;
    }
  }
  return resultat;
}

// Writes everything; false when the reader has gone. A broken pipe must not
// end the program: SIGPIPE is held back for this thread and a pending one
// taken away again.
bool ecrireTout(int fd, std::string_view octets) {
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  sigset_t avant;
  pthread_sigmask(SIG_BLOCK, &pipe, &avant);
  bool ok = true;
  while (!octets.empty()) {
    const ssize_t n = ::write(fd, octets.data(), octets.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    octets.remove_prefix(static_cast<std::size_t>(n));
  }
  if (!ok) {
    const timespec zero{};
    while (sigtimedwait(&pipe, nullptr, &zero) > 0) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &avant, nullptr);
  return ok;
}

std::string nombreTexte(double x) {
  char tampon[64];
  const auto r = std::to_chars(tampon, tampon + sizeof tampon, x);
  return std::string(tampon, r.ptr);
}

double lireDouble(const std::string& texte) {
  double x = 0;
  std::from_chars(texte.data(), texte.data() + texte.size(), x);
  return x;
}

std::string filtrePour(const std::string& extension) {
  if (extension == ".xls") return "MS Excel 97";
  if (extension == ".xlsx") return "Calc MS Excel 2007 XML";
  return "calc8";
}

// The rows a sheet holds in the format of the filter: an old binary .xls
// stops at 65,536, and a cell past it is lost when the workbook is stored.
std::int32_t lignesDuFiltre(std::string_view filtre) {
  return filtre.starts_with("MS Excel ") && !filtre.starts_with("MS Excel 2007") ? kLignesMaxXls : kLignesMax;
}

// Filters of the workbook formats. LibreOffice also takes text, web pages
// and databases under a workbook's name; storing those back would replace
// the user's file with another kind of file, so they are not workbooks here.
bool filtreDeClasseur(std::string_view filtre) {
  return filtre.starts_with("MS Excel") || filtre.starts_with("Calc MS Excel 2007") ||
         filtre == "Calc Office Open XML" || filtre == "calc8" || filtre == "StarOffice XML (Calc)";
}

std::string lireFichierEntier(const fs::path& fichier) {
  std::ifstream in(fichier, std::ios::binary);
  std::string octets((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) throw ErreurTableur("Cannot read the workbook LibreOffice saved");
  return octets;
}

// A sheet name as a reference writes it: quoted when it is not a plain word.
std::string nomEnReference(const std::string& nom) {
  for (const char c : nom)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return "'" + nom + "'";
  return nom;
}

class t_ClasseurCalc final : public t_Classeur {
 public:
  t_ClasseurCalc(std::shared_ptr<t_SessionCalc> session, std::string id, std::string extension, bool protege,
                 fs::path copie, std::string_view filtre)
      : f_session(std::move(session)), f_id(std::move(id)), f_extension(std::move(extension)),
        f_protege(protege), f_copie(std::move(copie)), f_lignes(lignesDuFiltre(filtre)) {
    relireNoms();
  }

  ~t_ClasseurCalc() override {
    try {
      f_session->demander({"close", f_id});
    } catch (const std::exception&) {
      // A session that stopped answering has closed everything already.
    }
    std::error_code ec;
    if (!f_copie.empty()) fs::remove(f_copie, ec);
  }

  t_FormatClasseur format() const override {
    return f_extension == ".ods" ? t_FormatClasseur::Ods : t_FormatClasseur::Xlsx;
  }
  std::int32_t nombreLignes() const override { return f_lignes; }
  std::size_t nombreFeuilles() const override { return f_noms.size(); }
  std::string nomFeuille(std::size_t feuille) const override { return f_noms.at(feuille); }
  bool feuilleDeCellules(std::size_t) const override { return true; }

  t_CelluleLue lire(std::size_t feuille, t_PositionCellule p) override {
    const FeuilleLue& lue = feuilleLue(feuille, p);
    const auto it = lue.find({p.ligne, p.colonne});
    return it == lue.end() ? t_CelluleLue{} : it->second.lue;
  }

  void ecrireTexte(std::size_t feuille, t_PositionCellule p, std::string_view texte) override {
    ecrire(feuille, p, false, std::string(texte));
  }

  void ecrireNombre(std::size_t feuille, t_PositionCellule p, double valeur) override {
    ecrire(feuille, p, true, nombreTexte(valeur));
  }

  std::vector<std::pair<t_PositionCellule, t_CelluleLue>> cellules(std::size_t feuille) override {
    std::vector<std::pair<t_PositionCellule, t_CelluleLue>> resultat;
    for (const auto& [lc, c] : feuilleLue(feuille, std::nullopt))
      if (c.lue.genre != t_CelluleLue::Genre::Vide) resultat.emplace_back(t_PositionCellule{lc.second, lc.first}, c.lue);
    return resultat;
  }

  std::optional<std::int32_t> derniereLigneOccupee(std::size_t feuille) override {
    const FeuilleLue& lue = feuilleLue(feuille, std::nullopt);
    for (auto it = lue.rbegin(); it != lue.rend(); ++it)
      if (tableur_detail::celluleOccupee(it->second.lue)) return it->first.first;
    return std::nullopt;
  }

  void renommerFeuille(std::size_t feuille, const std::string& nom) override {
    verifierNomLibre(nom, feuille);
    envoyerEcritures();
    demander({"rename", std::to_string(feuille), nom});
    relireNoms();
  }

  void supprimerFeuille(std::size_t feuille) override {
    if (f_noms.size() <= 1) throw ErreurClasseur("the last sheet of a workbook cannot be deleted");
    envoyerEcritures();
    demander({"remove", std::to_string(feuille)});
    f_lues.clear();  // the sheets after it moved down
    relireNoms();
  }

  void ajouterFeuille(const std::string& nom) override {
    verifierNomLibre(nom, f_noms.size());
    envoyerEcritures();
    demander({"insert", nom});
    relireNoms();
  }

  std::optional<NomDefini> nomDefini(const std::string& nom) const override {
    const std::vector<std::string> r = demander({"name", nom});
    if (r.size() < 3) return std::nullopt;
    const t_PositionCellule coin{static_cast<std::int32_t>(std::stol(r[1])), static_cast<std::int32_t>(std::stol(r[2]))};
    return NomDefini{"=" + nomEnReference(r[0]) + "!$" + ColumnName(coin.colonne + 1) + "$" +
                         std::to_string(coin.ligne + 1),
                     coin};
  }

  // LibreOffice keeps no archive of ours: the file's bytes come from a store.
  std::vector<t_EntreeArchive> entrees() const override { return {}; }

  std::string octetsFichier() const override {
    const fs::path sortie = f_session->nouveauFichier(f_extension);
    struct Effacer {
      fs::path f;
      ~Effacer() {
        std::error_code ec;
        fs::remove(f, ec);
      }
    } effacer{sortie};
    envoyerEcritures();
    demander({"store", sortie.string()});
    // Should a store come out in clear after all (a filter that ignores the
    // password), the workbook is not written rather than unprotected.
    if (f_protege && f_session->demander({"protected", sortie.string()}).at(0) != "yes")
      throw ErreurTableur("LibreOffice cannot save this workbook (" + f_extension +
                          ") with its password: nothing was written, so that it stays protected. Save it as .ods, "
                          ".xls or .xlsx with a password, or remove the password, and export again.");
    return lireFichierEntier(sortie);
  }

 private:
  // A cell as LibreOffice showed it, or as written here since: the text
  // shown for a number written here is LibreOffice's to make.
  struct CelluleLue {
    t_CelluleLue lue;
    bool texteConnu = true;
  };
  // A sheet's cells by row, then column.
  using FeuilleLue = std::map<std::pair<std::int32_t, std::int32_t>, CelluleLue>;
  struct Ecriture {
    bool nombre = false;
    std::string valeur;
  };

  static std::string position(std::int32_t n) { return std::to_string(n); }

  static t_CelluleLue cellule(const std::string& genre, const std::string& texte, const std::string& nombre,
                              const std::string& formule) {
    t_CelluleLue c;
    c.texte = texte;
    c.texteDuFichier = true;
    c.formule = formule == "formula";
    if (genre == "number") {
      c.genre = t_CelluleLue::Genre::Nombre;
      c.nombre = lireDouble(nombre);
    } else if (genre == "text") {
      c.genre = t_CelluleLue::Genre::Texte;
    } else if (genre == "error") {
      c.genre = t_CelluleLue::Genre::Erreur;
    }
    return c;
  }

  // The sheet's cells, read whole in one request the first time and kept;
  // read again (after the writes waiting) when the cell asked for, or any
  // cell without p, holds a number written here.
  const FeuilleLue& feuilleLue(std::size_t feuille, std::optional<t_PositionCellule> p) {
    if (feuille >= f_lues.size()) f_lues.resize(feuille + 1);
    std::optional<FeuilleLue>& lue = f_lues[feuille];
    if (lue) {
      bool aRelire = false;
      if (p) {
        const auto it = lue->find({p->ligne, p->colonne});
        aRelire = it != lue->end() && !it->second.texteConnu;
      } else {
        for (const auto& [lc, c] : *lue) aRelire = aRelire || !c.texteConnu;
      }
      if (!aRelire) return *lue;
    }
    envoyerEcritures();
    const std::vector<std::string> r = demander({"cells", std::to_string(feuille)});
    FeuilleLue cellules;
    for (std::size_t i = 0; i + 5 < r.size(); i += 6) {
      const std::pair<std::int32_t, std::int32_t> lc{static_cast<std::int32_t>(std::stol(r[i + 1])),
                                                     static_cast<std::int32_t>(std::stol(r[i]))};
      cellules[lc] = CelluleLue{cellule(r[i + 2], r[i + 3], r[i + 4], r[i + 5]), true};
    }
    lue = std::move(cellules);
    return *lue;
  }

  // Writes wait for the next request that needs them, and then go in one.
  void ecrire(std::size_t feuille, t_PositionCellule p, bool nombre, std::string valeur) {
    if (p.ligne >= f_lignes)
      throw ErreurClasseur("row " + std::to_string(p.ligne + 1) + " is past the last row of a sheet of this workbook (" +
                           std::to_string(f_lignes) + ")");
    if (feuille < f_lues.size() && f_lues[feuille]) {
      CelluleLue& c = (*f_lues[feuille])[{p.ligne, p.colonne}];
      c.lue = t_CelluleLue{};
      c.lue.texteDuFichier = true;
      c.texteConnu = !nombre;
      if (nombre) {
        c.lue.genre = t_CelluleLue::Genre::Nombre;
        c.lue.nombre = lireDouble(valeur);
      } else {
        c.lue.genre = valeur.empty() ? t_CelluleLue::Genre::Vide : t_CelluleLue::Genre::Texte;
        c.lue.texte = valeur;
      }
    }
    f_ecritures[{feuille, p.ligne, p.colonne}] = Ecriture{nombre, std::move(valeur)};
  }

  void envoyerEcritures() const {
    if (f_ecritures.empty()) return;
    std::vector<std::string> requete = {"write"};
    for (const auto& [flc, e] : f_ecritures) {
      const auto& [feuille, ligne, colonne] = flc;
      requete.insert(requete.end(), {std::to_string(feuille), position(colonne), position(ligne),
                                     e.nombre ? "number" : "text", e.valeur});
    }
    demander(requete);
    f_ecritures.clear();
  }

  void verifierNomLibre(const std::string& nom, std::size_t sauf) const {
    tableur_detail::verifierNomFeuille(nom);
    for (std::size_t i = 0; i < f_noms.size(); ++i)
      if (i != sauf && egauxSansCasse(f_noms[i], nom)) throw ErreurClasseur("a sheet is named \"" + nom + "\" already");
  }

  std::vector<std::string> demander(std::vector<std::string> requete) const {
    requete.insert(requete.begin() + 1, f_id);
    return f_session->demander(requete);
  }

  void relireNoms() { f_noms = demander({"sheets"}); }

  std::shared_ptr<t_SessionCalc> f_session;
  std::string f_id;
  std::string f_extension;
  bool f_protege;
  fs::path f_copie;
  std::int32_t f_lignes;
  std::vector<std::string> f_noms;
  std::vector<std::optional<FeuilleLue>> f_lues;  // by sheet
  // Writes not sent yet, by sheet, row and column.
  mutable std::map<std::tuple<std::size_t, std::int32_t, std::int32_t>, Ecriture> f_ecritures;
};

std::mutex& verrouSession() {
  static std::mutex m;
  return m;
}

std::weak_ptr<t_SessionCalc>& sessionCourante() {
  static std::weak_ptr<t_SessionCalc> s;
  return s;
}

t_AttentesCalc& attentesReglees() {
  static t_AttentesCalc a;
  return a;
}

// Whether the process has ended, without collecting it.
bool finiSansCollecte(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == pid;
}

// Whether a process of the group still runs (one that has ended but waits
// for its parent does not).
bool groupeVivant(int groupe) {
  std::error_code ec;
  for (fs::directory_iterator it("/proc", ec), fin; !ec && it != fin; it.increment(ec)) {
    const std::string nom = it->path().filename().string();
    if (nom.empty() || nom.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::optional<t_EtatProcessus> p = lireEtatProcessus(it->path());
    if (p && p->groupe == groupe && p->etat != 'Z' && p->etat != 'X') return true;
  }
  return false;
}

// Waits at most `attente` for `fait`, looking every 10 ms.
template <class Condition>
void attendre(std::chrono::milliseconds attente, Condition fait) {
  const auto limite = std::chrono::steady_clock::now() + attente;
  while (!fait() && std::chrono::steady_clock::now() < limite) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Ends the helper and every process of its group, LibreOffice's among
// them: the office's launcher forks the office itself, which outlives a
// launcher that is stopped and would stay, idle, for good. Each is asked to
// end, then killed, and waited for. The helper leads the group and is collected last, so
// that the group's number cannot pass to another process meanwhile.
void finirGroupe(ChildProcess& aide, const t_AttentesCalc& attentes) {
  const pid_t groupe = aide.pid();
  if (groupe <= 0) return;
  // Asked to quit, the helper stops LibreOffice itself.
  attendre(attentes.arret, [&] { return finiSansCollecte(groupe); });
  ::kill(-groupe, SIGTERM);
  attendre(attentes.fin, [&] { return !groupeVivant(groupe); });
  // A killed process ends when the kernel next runs it, which on a busy
  // machine is not at once: the export is over only when none is left.
  ::kill(-groupe, SIGKILL);
  attendre(std::chrono::seconds(5), [&] { return !groupeVivant(groupe); });
  aide.terminate(std::chrono::milliseconds(0));
}

// The sockets the helper names ("pipes", then paths) that this session's
// office may make: only sockets of this user, named as the office names its
// pipes (the bridge's name given, the other after the profile), in the
// folders where it makes them.
std::vector<fs::path> socketsDeLOffice(const std::vector<std::string>& p_reponse, const std::string& p_tube) {
  const std::string prefixe = "OSL_PIPE_" + std::to_string(::getuid()) + "_";
  const std::string unique = prefixe + "SingleOfficeIPC_";
  std::vector<fs::path> sockets;
  for (std::size_t i = 1; i < p_reponse.size(); ++i) {
    const fs::path p = p_reponse[i];
    const std::string nom = p.filename().string();
    const bool pont = nom == prefixe + p_tube;
    const bool profil = nom.starts_with(unique) && nom.size() > unique.size() &&
                        nom.find_first_not_of("0123456789abcdef", unique.size()) == std::string::npos;
    if ((p.parent_path() == "/tmp" || p.parent_path() == "/var/tmp") && (pont || profil)) sockets.push_back(p);
  }
  return sockets;
}

// Removes the socket when it is one (not a file of that name) of this user.
void effacerSocket(const fs::path& p_socket) {
  struct stat s {};
  if (::lstat(p_socket.c_str(), &s) == 0 && S_ISSOCK(s.st_mode) && s.st_uid == ::getuid())
    ::unlink(p_socket.c_str());
}

}  // namespace

void reglerAttentesCalc(const t_AttentesCalc& attentes) {
  const std::lock_guard<std::mutex> verrou(verrouSession());
  attentesReglees() = attentes;
}

t_AttentesCalc attentesCalc() {
  const std::lock_guard<std::mutex> verrou(verrouSession());
  return attentesReglees();
}

std::optional<t_EtatProcessus> lireEtatProcessus(const fs::path& processus) {
  std::ifstream fichier(processus / "stat");
  std::string ligne;
  if (!std::getline(fichier, ligne)) return std::nullopt;
  // The command name, in parentheses, may hold blanks and parentheses.
  const std::size_t nom = ligne.rfind(')');
  if (nom == std::string::npos) return std::nullopt;
  std::istringstream champs(ligne.substr(nom + 1));
  t_EtatProcessus p;
  long parent = 0;
  if (!(champs >> p.etat >> parent >> p.groupe)) return std::nullopt;
  return p;
}

// ---------------------------------------------------------------------------
// The session

std::shared_ptr<t_SessionCalc> t_SessionCalc::partagee() {
  const std::lock_guard<std::mutex> verrou(verrouSession());
  // A session whose helper stopped answering is of no more use: a new one
  // takes its place for the workbooks opened from now on.
  if (std::shared_ptr<t_SessionCalc> s = sessionCourante().lock(); s && s->f_versAide >= 0) return s;
  std::shared_ptr<t_SessionCalc> s(new t_SessionCalc());
  s->f_attentes = attentesReglees();
  s->demarrer();
  sessionCourante() = s;
  return s;
}

std::optional<int> t_SessionCalc::groupeEnCours() {
  const std::lock_guard<std::mutex> verrou(verrouSession());
  const std::shared_ptr<t_SessionCalc> s = sessionCourante().lock();
  if (!s || !s->f_aide || s->f_aide->ended()) return std::nullopt;
  return static_cast<int>(s->f_aide->pid());
}

t_SessionCalc::~t_SessionCalc() { arreter(); }

void t_SessionCalc::demarrer() {
  const std::optional<fs::path> soffice = programmeDansPath("soffice");
  if (!soffice) throw ErreurCalcAbsent(messageCalcAbsent("LibreOffice is not installed (no \"soffice\" along PATH)"));
  const std::optional<fs::path> python = interpreteur();
  if (!python) throw ErreurCalcAbsent(messageCalcAbsent("Python 3, which drives LibreOffice, is not installed"));

  std::string modele = (fs::temp_directory_path() / "sail-calc-XXXXXX").string();
  if (::mkdtemp(modele.data()) == nullptr) throw ErreurTableur("Cannot make a folder for LibreOffice's work");
  f_dossier = modele;
  static int numero = 0;
  const std::string tube = "sailcalc" + std::to_string(::getpid()) + "_" + std::to_string(++numero);
  // The office's own temporary files go with the folder too.
  std::error_code ec;
  fs::create_directory(f_dossier / "tmp", ec);
  ChildPipes pipes;
  const auto secondes = std::chrono::duration_cast<std::chrono::seconds>(f_attentes.demarrage);
  f_aide = ChildProcess::start(python->string(),
                               {"-c", kScriptPontCalc, soffice->string(), (f_dossier / "profile").string(), tube,
                                std::to_string(std::max<std::int64_t>(secondes.count(), 1)),
                                (f_dossier / "tmp").string()},
                               {}, &pipes);
  if (!f_aide) {
    arreter();
    throw ErreurCalcAbsent(messageCalcAbsent("Python 3, which drives LibreOffice, cannot be started"));
  }
  f_versAide = pipes.toChild;
  f_depuisAide = pipes.fromChild;
  std::vector<std::string> reponse;
  try {
    reponse = champs(lireLigne(f_attentes.demarrage + kMargeDemarrage));
    if (reponse.at(0) == "pipes") {
      f_sockets = socketsDeLOffice(reponse, tube);
      reponse = champs(lireLigne(f_attentes.demarrage + kMargeDemarrage));
    }
  } catch (const ErreurTableur&) {
    arreter();
    throw;
  }
  if (reponse.at(0) == "ok") return;
  arreter();
  const std::string raison = reponse.size() > 1 ? reponse[1] : "";
  const std::string message = reponse.size() > 2 ? reponse[2] : "";
  if (raison == "missing")
    throw ErreurCalcAbsent(messageCalcAbsent(message == "python3-uno"
                                                 ? "LibreOffice's bridge for Python (python3-uno) is not installed"
                                                 : "LibreOffice cannot be started (" + message + ")"));
  throw ErreurTableur("LibreOffice cannot be started: " + message);
}

void t_SessionCalc::arreter() {
  if (f_versAide >= 0) {
    ecrireTout(f_versAide, "quit\n");
    ::close(f_versAide);
    f_versAide = -1;
  }
  if (f_depuisAide >= 0) {
    ::close(f_depuisAide);
    f_depuisAide = -1;
  }
  if (f_aide) {
    finirGroupe(*f_aide, f_attentes);
    f_aide.reset();
  }
  // Nothing runs any more that could write in the folder or listen on the
  // sockets, which an office that did not end by itself leaves behind.
  for (const fs::path& socket : f_sockets) effacerSocket(socket);
  f_sockets.clear();
  if (!f_dossier.empty()) {
    std::error_code ec;
    fs::remove_all(f_dossier, ec);
    f_dossier.clear();
  }
}

std::string t_SessionCalc::lireLigne(std::chrono::milliseconds attente) {
  const auto limite = std::chrono::steady_clock::now() + attente;
  while (true) {
    if (const std::size_t fin = f_tampon.find('\n'); fin != std::string::npos) {
      std::string ligne = f_tampon.substr(0, fin);
      f_tampon.erase(0, fin + 1);
      return ligne;
    }
    const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now());
    if (f_depuisAide < 0 || reste.count() <= 0) break;
    pollfd attente{f_depuisAide, POLLIN, 0};
    const int n = ::poll(&attente, 1, static_cast<int>(std::min<std::int64_t>(reste.count(), 1000)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) continue;
    char tampon[65536];
    const ssize_t lus = ::read(f_depuisAide, tampon, sizeof tampon);
    if (lus < 0 && errno == EINTR) continue;
    if (lus <= 0) break;
    f_tampon.append(tampon, static_cast<std::size_t>(lus));
  }
  throw ErreurTableur("LibreOffice stopped answering");
}

std::vector<std::string> t_SessionCalc::demander(const std::vector<std::string>& requete) {
  if (!requete.empty()) ++f_requetes[requete[0]];
  std::string ligne;
  for (const std::string& champ : requete) ligne += (ligne.empty() ? "" : "\t") + echapper(champ);
  ligne += '\n';
  std::vector<std::string> reponse;
  try {
    if (f_versAide < 0 || !ecrireTout(f_versAide, ligne)) throw ErreurTableur("LibreOffice stopped answering");
    reponse = champs(lireLigne(f_attentes.requete));
  } catch (const ErreurTableur&) {
    arreter();
    throw;
  }
  if (reponse.at(0) == "ok") {
    reponse.erase(reponse.begin());
    return reponse;
  }
  throw ErreurRequeteCalc(reponse.size() > 1 ? reponse[1] : "", reponse.size() > 2 ? reponse[2] : "LibreOffice refused");
}

fs::path t_SessionCalc::nouveauFichier(const std::string& extension) {
  return f_dossier / ("workbook" + std::to_string(++f_fichiers) + extension);
}

// ---------------------------------------------------------------------------
// Workbooks

std::unique_ptr<t_Classeur> ouvrirClasseurCalc(const std::string& fichier) {
  std::shared_ptr<t_SessionCalc> session = t_SessionCalc::partagee();
  const std::string extension = extensionMinuscule(fichier);
  const fs::path copie = session->nouveauFichier(extension);
  std::error_code ec;
  fs::copy_file(fichier, copie, fs::copy_options::overwrite_existing, ec);
  if (ec) throw ErreurTableur("Cannot open the workbook \"" + fichier + "\": " + ec.message());
  // The copy keeps the file's mode: LibreOffice would open a read-only one
  // read-only and refuse every write to it. Whether the file itself may be
  // saved over is decided when it is saved.
  fs::permissions(copie, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
  struct Effacer {
    fs::path f;
    ~Effacer() {
      std::error_code e;
      if (!f.empty()) fs::remove(f, e);
    }
  } effacer{copie};

  const auto ouvrir = [&](std::optional<std::string> motDePasse) {
    std::vector<std::string> requete = {"open", copie.string()};
    if (motDePasse) requete.push_back(*motDePasse);
    return session->demander(requete);
  };
  std::vector<std::string> reponse;
  bool protege = false;
  try {
    reponse = ouvrir(std::nullopt);
  } catch (const ErreurRequeteCalc& e) {
    if (e.raison() != "password") throw ErreurTableur("Cannot open the workbook \"" + fichier + "\": " + e.what());
    InputRequest question;
    question.caption = "Password";
    question.prompt = "The workbook " + fs::path(fichier).filename().string() + " is protected by a password. Password:";
    question.password = true;
    const std::optional<std::string> motDePasse = dialogs().inputQuery(question);
    if (!motDePasse)
      throw ErreurMotDePasseAbsent("No password was given for the workbook \"" + fichier + "\": nothing was written.");
    try {
      reponse = ouvrir(motDePasse);
      protege = true;
    } catch (const ErreurRequeteCalc& e2) {
      if (e2.raison() == "wrongpassword")
        throw ErreurTableur("The password of the workbook \"" + fichier + "\" is wrong: nothing was written.");
      throw ErreurTableur("Cannot open the workbook \"" + fichier + "\": " + e2.what());
    }
  }
  auto classeur = std::make_unique<t_ClasseurCalc>(session, reponse.at(0), extension, protege, copie,
                                                   reponse.size() < 2 ? std::string_view() : reponse[1]);
  effacer.f.clear();  // the workbook removes its copy
  if (reponse.size() < 2 || !filtreDeClasseur(reponse[1]))
    throw ErreurTableur("Cannot open the workbook \"" + fichier + "\": LibreOffice reads it as no workbook (" +
                        (reponse.size() < 2 ? std::string("no format") : reponse[1]) + ")");
  return classeur;
}

std::unique_ptr<t_Classeur> nouveauClasseurCalc(const std::string& fichier) {
  std::shared_ptr<t_SessionCalc> session = t_SessionCalc::partagee();
  std::string extension = extensionMinuscule(fichier);
  if (extension != ".xls" && extension != ".xlsx") extension = ".ods";
  const std::string filtre = filtrePour(extension);
  const std::vector<std::string> reponse = session->demander({"new", filtre});
  return std::make_unique<t_ClasseurCalc>(std::move(session), reponse.at(0), extension, false, fs::path(), filtre);
}
