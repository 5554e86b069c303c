// Linked into every test program: each test runs in a home of its own, so
// that no test reads or writes the settings, registry or documents of the
// account that runs the suite, whatever that account holds.
//
// Before each test: HOME is a fresh empty folder, XDG_CONFIG_HOME is unset
// (the configuration folder is then HOME/.config, and the documents folder
// HOME/Documents), and the account's home of the password file, reached
// when a test empties HOME, is another fresh folder. After the test both are
// removed and the environment is as it was. Tests that point these at
// folders of their own still can.

#include "platform/system/Shell.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

class TestHome final : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    std::string pattern = (std::filesystem::temp_directory_path() / "sail-home-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a test's home folder");
    folder_ = pattern;
    std::filesystem::create_directory(folder_ / "home");
    std::filesystem::create_directory(folder_ / "account");
    saved_.clear();
    set("HOME", (folder_ / "home").string());
    set("XDG_CONFIG_HOME", std::nullopt);
    setAccountHomeFolder(folder_ / "account");
  }

  void OnTestEnd(const ::testing::TestInfo&) override {
    setAccountHomeFolder({});
    for (const auto& [name, value] : saved_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
    saved_.clear();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

 private:
  void set(const std::string& name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
    else ::unsetenv(name.c_str());
  }

  std::filesystem::path folder_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// GoogleTest owns its listeners.
[[maybe_unused]] const bool installed = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new TestHome);
  return true;
}();

}  // namespace
