#pragma once
// Internal to the spreadsheet unit: a workbook opened in LibreOffice Calc,
// driven over the office suite's automation bridge. It serves what the
// in-memory forms do not take: old binary .xls workbooks, password-protected
// ones and workbooks too large to be held in memory.
//
// A small Python helper (python3-uno) runs beside the program with an
// argument vector, starts LibreOffice headless with a private profile, and
// answers one request per line over a pipe. A request costs round trips to
// the office, so a workbook reads a sheet's cells whole in one request and
// keeps them, and holds its writes back until a request needs them (a read
// of a number written here, a sheet operation, the store), when they all go
// in one: a write LibreOffice refuses is told then. LibreOffice works on a
// private copy of the workbook, so nothing is written beside the user's
// file (no lock file either) until the saved bytes go over it through
// saveFileSafely. The office is stopped with the last workbook that uses it,
// and on every way out (the office not answering in time included) every
// process the session started ends, and its folder and the office's pipes
// go.

#include "picking/export/UnitTableurClasseur.h"

#include "platform/system/Shell.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// LibreOffice or its Python bridge is not installed; the message says what
// is missing and which workbooks still work.
class ErreurCalcAbsent : public ErreurTableur {
 public:
  using ErreurTableur::ErreurTableur;
};

// How long a session waits for LibreOffice: to start (a first start with a
// new profile takes some seconds, many more on a loaded machine), to answer
// a request (a store of a large workbook can take a minute), for the helper
// to stop the office when asked, and then for what is left of them to end
// when told to before it is killed.
struct t_AttentesCalc {
  std::chrono::milliseconds demarrage{std::chrono::seconds(240)};
  std::chrono::milliseconds requete{std::chrono::seconds(300)};
  std::chrono::milliseconds arret{std::chrono::seconds(30)};
  std::chrono::milliseconds fin{std::chrono::seconds(5)};
};
// The waits of the sessions started from now on (tests shorten them).
void reglerAttentesCalc(const t_AttentesCalc& attentes);
t_AttentesCalc attentesCalc();

// A process's state letter ('R', 'S', 'Z' for one that has ended and
// awaits its parent, ...) and process group, from the "stat" file of its
// folder in a process table (/proc/<pid>); nothing when it cannot be read.
struct t_EtatProcessus {
  char etat = '?';
  int groupe = 0;
};
std::optional<t_EtatProcessus> lireEtatProcessus(const std::filesystem::path& processus);

// One running LibreOffice with its helper. The session of the program is
// shared: every workbook opened while one is alive uses it.
class t_SessionCalc {
 public:
  // The running session, else a new one. Throws ErreurCalcAbsent when
  // LibreOffice (soffice along PATH) or python3-uno is missing, and
  // ErreurTableur when LibreOffice does not start.
  static std::shared_ptr<t_SessionCalc> partagee();
  // The process group of the running session's helper, in which its
  // LibreOffice runs too; nothing when no session runs.
  static std::optional<int> groupeEnCours();

  ~t_SessionCalc();
  t_SessionCalc(const t_SessionCalc&) = delete;
  t_SessionCalc& operator=(const t_SessionCalc&) = delete;

  // One request and its reply, without the leading "ok". Throws
  // ErreurRequeteCalc for an "err" reply, ErreurTableur when the helper
  // stops answering (the session is then stopped).
  std::vector<std::string> demander(const std::vector<std::string>& requete);
  // How many requests of each kind were asked so far.
  const std::map<std::string, std::size_t>& requetesFaites() const { return f_requetes; }

  // A private folder of the session for copies of workbooks.
  const std::filesystem::path& dossier() const { return f_dossier; }
  // A new file name in that folder, with the extension given.
  std::filesystem::path nouveauFichier(const std::string& extension);

 private:
  t_SessionCalc() = default;
  void demarrer();
  void arreter();
  std::string lireLigne(std::chrono::milliseconds attente);

  std::filesystem::path f_dossier;
  // The sockets its office makes for its pipes, removed with the folder.
  std::vector<std::filesystem::path> f_sockets;
  std::optional<ChildProcess> f_aide;
  int f_versAide = -1;
  int f_depuisAide = -1;
  std::string f_tampon;
  int f_fichiers = 0;
  std::map<std::string, std::size_t> f_requetes;
  t_AttentesCalc f_attentes;
};

// An "err" reply: its reason ("password", "wrongpassword", "load", "call")
// and its message.
class ErreurRequeteCalc : public ErreurTableur {
 public:
  ErreurRequeteCalc(std::string raison, const std::string& message)
      : ErreurTableur(message), f_raison(std::move(raison)) {}
  const std::string& raison() const { return f_raison; }

 private:
  std::string f_raison;
};

// Opens the workbook `fichier` in LibreOffice. A password-protected one asks
// for its password through the installed dialogs. Throws ErreurTableur when
// it cannot be read, when the password is not given (ErreurMotDePasseAbsent)
// or is wrong; the file is never touched.
std::unique_ptr<t_Classeur> ouvrirClasseurCalc(const std::string& fichier);

// A new workbook of one sheet, to be stored in the format of the file name's
// extension (.xls, .xlsx, .ods; .ods for any other).
std::unique_ptr<t_Classeur> nouveauClasseurCalc(const std::string& fichier);

// The password dialog was cancelled.
class ErreurMotDePasseAbsent : public ErreurTableur {
 public:
  using ErreurTableur::ErreurTableur;
};
