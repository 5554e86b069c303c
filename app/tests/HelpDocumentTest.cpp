#include "platform/system/Shell.h"
#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The README's usage steps as the help shows them, one line per step.
std::string readmeUsage() {
  std::ifstream in(SAIL_README);
  std::string text;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line == "## How to measure a sail") inside = true;
    else if (line.starts_with("## ")) inside = false;
    if (inside) text += line + "\n";
  }
  return text;
}

}  // namespace

// "Help" opens the file named like the program with ".pdf" beside it: the
// build makes it from the README's usage section. poppler reads it back.
TEST(HelpDocumentTest, TheHelpBesideTheProgramHoldsTheReadmesUsage) {
  const std::filesystem::path help = SAIL_HELP_FILE;
  ASSERT_TRUE(std::filesystem::is_regular_file(help));
  EXPECT_EQ(help.filename(), "sail.pdf");
  EXPECT_TRUE(std::filesystem::is_regular_file(help.parent_path() / "sail"));

  testsupport::TempFolder folder;
  const std::filesystem::path text = folder.path() / "help.txt";
  auto reader = ChildProcess::start("/usr/bin/pdftotext", {"-q", help.string(), text.string()});
  ASSERT_TRUE(reader);
  ASSERT_TRUE(reader->waitFor(std::chrono::seconds(60)));
  EXPECT_EQ(reader->exitCode(), 0);
  // pdftotext breaks lines where the page does: compare words only.
  const auto words = [](const std::string& s) {
    std::istringstream in(s);
    std::string all;
    for (std::string w; in >> w;) all += (all.empty() ? "" : " ") + w;
    return all;
  };
  const std::string shown = words(testsupport::readAll(text));
  EXPECT_NE(shown.find("How to measure a sail"), std::string::npos) << shown;
  const std::string usage = readmeUsage();
  ASSERT_FALSE(usage.empty());
  for (const char* phrase : {"Click \"New profile\".", "Press the space bar once more, or click \"Find stripe\"",
                             "\"Html export\" writes a page", "cancel to make a new one"}) {
    EXPECT_NE(usage.find(phrase), std::string::npos) << "the README changed: " << phrase;
    EXPECT_NE(shown.find(words(phrase)), std::string::npos) << phrase;
  }
  // It speaks to the sail maker: no developer's script.
  EXPECT_EQ(shown.find("scripts/"), std::string::npos) << shown;
}
