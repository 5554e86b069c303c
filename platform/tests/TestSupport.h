#pragma once
// Helpers shared by the test programs of every folder (header only).

#include "platform/Shell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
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

}  // namespace testsupport
