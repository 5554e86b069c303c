#pragma once
// Shared helpers of the picking window's tests: the arched-stripe picture,
// the JPEG writer of the picture tests, and a fixture that gives each test
// its own documents and settings folders and a scripted dialog answerer.

#include "platform/drawing/PictureFile.h"
#include "platform/tests/PictureTestSupport.h"
#include "picking/tests/GraphicEditor32TestSupport.h"
#include "platform/system/Dialogs.h"
#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace vedirudev_test {

// White, with a dark band 20 pixels high whose top edge runs along
// row 150 - 40 sin(pi x / W): an arched stripe across the picture.
inline TBitmap32 stripePicture(int p_width = 400, int p_height = 300) {
  TBitmap32 picture(p_width, p_height, Color32(255, 255, 255));
  for (int x = 0; x < p_width; ++x) {
    const double top = 150.0 - 40.0 * std::sin(3.14159265358979 * x / p_width);
    for (int y = 0; y < p_height; ++y) {
      if (y >= top && y < top + 20.0) picture.row(y)[x] = Color32(20, 20, 30);
    }
  }
  return picture;
}

// The row of the stripe's top edge at column x of stripePicture.
inline double stripeTopRow(double x, int p_width = 400) { return 150.0 - 40.0 * std::sin(3.14159265358979 * x / p_width); }

using picturetest::Bytes;
using picturetest::encodeJpeg;
using picturetest::exifOrientation;
using picturetest::JpegOptions;
using picturetest::writeJpeg;

// Each test gets empty settings (the registry stand-in and the documents
// folder live under its own folder) and a scripted dialog answerer.
struct WithPickingEnvironment : testsupport::WithTempFolder {
  testsupport::ScopedEnv config{"XDG_CONFIG_HOME", (dir / "config").string()};
  testsupport::ScopedEnv home{"HOME", (dir / "home").string()};
  ScriptedDialogs script;
  ScopedDialogs installed{script};

  WithPickingEnvironment() {
    std::filesystem::create_directories(dir / "config");
    std::filesystem::create_directories(dir / "home" / "Documents");
    demarrerApplicationQt();
  }

  // The texts of the message dialogs asked so far.
  std::vector<std::string> askedTexts() const {
    std::vector<std::string> texts;
    for (const ScriptedDialogs::Call& call : script.calls()) {
      if (call.kind == ScriptedDialogs::Kind::MessageDialog) texts.push_back(call.message.text);
      if (call.kind == ScriptedDialogs::Kind::Message) texts.push_back(call.text);
    }
    return texts;
  }
};

}  // namespace vedirudev_test
