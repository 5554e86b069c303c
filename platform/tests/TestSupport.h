#pragma once
// Helpers shared by the test programs of every folder (header only).

#include "platform/system/Shell.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

// Sets (or, with nullopt, removes) an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A fresh folder of its own under the temporary folder, removed with all it
// holds at the end of the scope.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sail-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Fixture base for tests that work with files: `dir` is an empty folder of
// the test's own.
struct WithTempFolder : ::testing::Test {
  TempFolder folder;
  const std::filesystem::path dir = folder.path();
};

// The bytes of a file ("" when it cannot be read).
inline std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the bytes as the whole file, creating its folders first.
inline void writeAll(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// Runs `body` in a child process as a user without privileges, so that
// permissions hold as they do for the program's users: as root, the child
// becomes "nobody" (65534) and `folder` with everything in it is handed to
// that user first; otherwise the child keeps the current user. The child's
// answer is "" when all went well, else what went wrong; it comes back as
// the result.
inline std::string runUnprivileged(const std::filesystem::path& folder, const std::function<std::string()>& body) {
  constexpr uid_t kNobody = 65534;
  const bool root = ::geteuid() == 0;
  if (root) {
    ::chown(folder.c_str(), kNobody, kNobody);
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
      ::lchown(e.path().c_str(), kNobody, kNobody);
  }
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid < 0) return "no fork";
  if (pid == 0) {
    ::close(fds[0]);
    std::string answer;
    if (root && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      answer = "cannot become nobody";
    } else {
      try {
        answer = body();
      } catch (const std::exception& e) {
        answer = std::string("exception: ") + e.what();
      }
    }
    if (!answer.empty()) (void)!::write(fds[1], answer.data(), answer.size());
    ::close(fds[1]);
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string answer;
  char buffer[512];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) answer += " (the child process did not end normally)";
  return answer;
}

// For one scope, the whole test process works as a user without
// privileges, so that permissions hold as they do for the program's users
// (for code that cannot run in a child process, such as a program with its
// windows): as root, `folder` with everything in it is handed to "nobody"
// (65534) and the effective user and group become that user's until the end
// of the scope; otherwise nothing changes.
class ScopedUnprivileged {
 public:
  explicit ScopedUnprivileged(const std::filesystem::path& folder) : root_(::geteuid() == 0) {
    if (!root_) return;
    ::chown(folder.c_str(), kNobody, kNobody);
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
      ::lchown(e.path().c_str(), kNobody, kNobody);
    if (::setegid(kNobody) != 0 || ::seteuid(kNobody) != 0) throw std::runtime_error("cannot become nobody");
  }
  ~ScopedUnprivileged() {
    if (!root_) return;
    (void)!::seteuid(0);
    (void)!::setegid(0);
  }
  ScopedUnprivileged(const ScopedUnprivileged&) = delete;
  ScopedUnprivileged& operator=(const ScopedUnprivileged&) = delete;

 private:
  static constexpr uid_t kNobody = 65534;
  bool root_;
};

// Runs /usr/bin/python3 on a checking script with the file to check and
// the report the script writes; gives the report's lines, or none with a
// test failure when python3 cannot start or the script does not end within
// two minutes.
inline std::vector<std::string> lignesRapportPython(const std::filesystem::path& script,
                                                    const std::filesystem::path& fichier,
                                                    const std::filesystem::path& rapport) {
  auto enfant = ChildProcess::start("/usr/bin/python3", {script.string(), fichier.string(), rapport.string()});
  if (!enfant) {
    ADD_FAILURE() << "python3 could not be started";
    return {};
  }
  if (!enfant->waitFor(std::chrono::seconds(120))) {
    enfant->terminate(std::chrono::seconds(1));
    ADD_FAILURE() << "the checking script did not end";
    return {};
  }
  std::vector<std::string> lignes;
  std::ifstream in(rapport);
  for (std::string s; std::getline(in, s);) lignes.push_back(s);
  return lignes;
}

// Every byte from 0x01 to 0xFF, in order, and the same without "\", the
// separator of key paths: names and values a writer of key trees must
// carry, or change by its rule.
struct OctetsNonNuls {
  std::string tous;
  std::string pourUnNomDeCle;
  OctetsNonNuls() {
    for (int b = 1; b <= 0xFF; ++b) tous += static_cast<char>(b);
    pourUnNomDeCle = tous;
    std::erase(pourUnNomDeCle, '\\');
  }
};

// xmllint's verdict on an XML file (--noout: well-formed XML 1.0, its
// characters included): its exit code, 0 when it takes the file; nothing,
// with a test failure, when it does not end within a minute. Callers skip
// when /usr/bin/xmllint is missing.
inline std::optional<int> codeXmllint(const std::filesystem::path& fichier) {
  auto enfant = ChildProcess::start("/usr/bin/xmllint", {"--noout", fichier.string()});
  if (!enfant) {
    ADD_FAILURE() << "xmllint could not be started";
    return std::nullopt;
  }
  if (!enfant->waitFor(std::chrono::seconds(60))) {
    enfant->terminate(std::chrono::seconds(1));
    ADD_FAILURE() << "xmllint did not end";
    return std::nullopt;
  }
  return enfant->exitCode();
}

// Converts the drawings to PDF with LibreOffice Draw in one headless run
// (its profile and the PDFs in `dossier`); gives the file names of those that gave no PDF,
// all of them with a test failure when LibreOffice did not end within three
// minutes. The drawings' names tell them apart.
inline std::vector<std::string> refusesParLibreOffice(const std::vector<std::filesystem::path>& dessins,
                                                                const std::filesystem::path& dossier) {
  const std::filesystem::path sortie = dossier / "pdf";
  std::vector<std::string> arguments{"-env:UserInstallation=file://" + (dossier / "profil").string(), "--headless",
                                     "--convert-to", "pdf", "--outdir", sortie.string()};
  for (const auto& d : dessins) arguments.push_back(d.string());
  auto enfant = ChildProcess::start("/usr/bin/soffice", arguments);
  if (enfant && !enfant->waitFor(std::chrono::seconds(180))) {
    enfant->terminate(std::chrono::seconds(1));
    ADD_FAILURE() << "LibreOffice did not end";
  }
  std::vector<std::string> refuses;
  for (const auto& d : dessins) {
    if (!std::filesystem::exists(sortie / (d.stem().string() + ".pdf"))) refuses.push_back(d.filename().string());
  }
  return refuses;
}

// An entry of an access list (ACL) as the kernel keeps it in a file's
// "system.posix_acl_access" attribute (and a folder's default list in
// "system.posix_acl_default"): a tag, permission bits (4 read, 2 write,
// 1 execute) and an id. Built here, so that the tests need no ACL tools.
struct AclEntry {
  static constexpr std::uint16_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kGroup = 0x08, kMask = 0x10,
                                 kOther = 0x20;
  static constexpr std::uint32_t kNoId = 0xFFFFFFFFu;
  std::uint16_t tag;
  std::uint16_t perm;
  std::uint32_t id;
};

// The attribute's bytes: a version, then each entry, little-endian.
inline std::string aclBytes(const std::vector<AclEntry>& entries) {
  std::string bytes;
  const auto put = [&](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(2, 4);
  for (const AclEntry& e : entries) {
    put(e.tag, 2);
    put(e.perm, 2);
    put(e.id, 4);
  }
  return bytes;
}

// The file's access list as stored; nothing when it has none.
inline std::optional<std::string> accessAcl(const std::filesystem::path& file,
                                            const char* attribute = "system.posix_acl_access") {
  char bytes[1024];
  const ssize_t n = ::getxattr(file.c_str(), attribute, bytes, sizeof bytes);
  if (n < 0) return std::nullopt;
  return std::string(bytes, static_cast<std::size_t>(n));
}

// Sets it; false when the file system keeps no access lists (anything else
// failing is a test failure).
inline bool setAccessAcl(const std::filesystem::path& file, const std::string& acl,
                         const char* attribute = "system.posix_acl_access") {
  if (::setxattr(file.c_str(), attribute, acl.data(), acl.size(), 0) == 0) return true;
  EXPECT_TRUE(errno == EOPNOTSUPP || errno == ENOTSUP) << std::strerror(errno);
  return false;
}

}  // namespace testsupport
