/*
 * Checks the reading of a page's title, the request that fetches it and the version check built on
 * that request. Each networked test starts a loopback server from the shared header, points a
 * request at its address, polls it with finish and only then reads title, error or result. The
 * server is declared before the request that uses it, so it is still there while the request
 * lives. Time limits are passed in by the tests, so a silent or closed server ends a transfer
 * quickly.
 */
#include "picking/shell/UnitMainTavorethVisionWeb.h"

#include "picking/tests/UnitMainTavorethVisionTestServer.h"
#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>

namespace {

using namespace std::chrono_literals;
using main_tavoreth_vision_test::pageWithTitle;
using main_tavoreth_vision_test::t_loopbackServer;

// Waits for the transfer in slices; the loop is bounded well past any time
// limit used here.
template <class T>
bool finish(T& transfer) {
  // 200 slices of 50 ms make about 10 s when each wait runs its full length, against a longest
  // limit of 5 s.
  for (int i = 0; i < 200; ++i) {
    if (transfer.wait(50ms)) return true;
  }
  return false;
}

t_TavorethVisionSettings settingsFor(const t_loopbackServer& server) {
  t_TavorethVisionSettings settings;
  settings.makerAddress = server.address();
  return settings;
}

}  // namespace

TEST(MainTavorethVisionWebTest, TitlesReadAsABrowserShowsThem) {
  struct t_case { const char* html; std::optional<std::string> title; };
  // An empty title is "" but a missing or unclosed one is nullopt. Runs of blanks shrink to one
  // space, while &nbsp; stays as the bytes C2 A0 and an unknown entity stays as typed.
  for (const t_case& c : std::initializer_list<t_case>{
           {"<html><head><title>Tavoreth-Vision Online 15 / March / 2013</title>", "Tavoreth-Vision Online 15 / March / 2013"},
           {"<TITLE lang=\"en\">\n  A \t  b\r\n</Title>", "A b"},
           {"<title>Fish &amp; chips &lt;3 &#65;&#x42; &nbsp;x &bogus; & end</title>", "Fish & chips <3 AB \xc2\xa0x &bogus; & end"},
           {"<titles>no</titles><title>yes</title>", "yes"},
           {"<title></title>", ""},
           {"<title>never closed", std::nullopt},
           {"<title", std::nullopt},
           {"<html><body>no title</body></html>", std::nullopt},
           {"", std::nullopt}}) {
    EXPECT_EQ(ExtractHtmlTitle(c.html), c.title) << c.html;
  }
}

TEST(MainTavorethVisionWebTest, OnlyWebAddressesAreFetched) {
  for (const char* address : {"file:///etc/passwd", "ftp://127.0.0.1/", "127.0.0.1", ""}) {
    // The constructor itself throws, so a bad address is refused before there is a request to wait
    // for. A bare host without a scheme counts as bad too.
    EXPECT_THROW(t_pageTitleRequest request(address, 1s), std::invalid_argument) << address;
  }
  t_TavorethVisionSettings settings;
  settings.makerAddress = "file:///tmp/";
  EXPECT_THROW(t_LatestVersionCheck check(settings), std::invalid_argument);
}

TEST(MainTavorethVisionWebTest, TheVersionCheckAnnouncesOnlyALaterVersion) {
  // Keeps a proxy set in the environment from taking the loopback request.
  testsupport::ScopedEnv noProxy("no_proxy", "*");
  struct t_case { std::string title; bool recognised; std::optional<std::string> newer; };
  // The installed version is 20 November 2012, so 15 March 2013 is later and its date text is
  // returned. A malformed date still counts as recognised but announces nothing.
  for (const t_case& c : std::initializer_list<t_case>{
           {"Tavoreth-Vision Online 15 / March / 2013", true, "15 / March / 2013"},   // newer
           {"Tavoreth-Vision Online 20 / November / 2012", true, std::nullopt},       // equal
           {"Tavoreth-Vision Online 3 / May / 2011", true, std::nullopt},             // older
           {"Tavoreth-Vision Online version two", true, std::nullopt},                // malformed
           {"Page not found", false, std::nullopt}}) {
    t_loopbackServer server(pageWithTitle(c.title));
    t_LatestVersionCheck check(settingsFor(server), 5s);
    ASSERT_TRUE(finish(check)) << c.title;
    EXPECT_EQ(check.request().error(), "") << c.title;
    const t_versionTitle result = check.result();
    EXPECT_EQ(result.recognised, c.recognised) << c.title;
    EXPECT_EQ(result.newerVersion, c.newer) << c.title;
    // The server stores the request line before it sends the page, so it is complete once the
    // transfer has finished. The alea number varies, hence nine free digits.
    EXPECT_TRUE(std::regex_match(
        server.requestLine(),
        std::regex(R"(GET /RUVazodoLatestVersion\.php\?alea=[0-9]{9}&Infos=QXVis_2012_v20121120 HTTP/1\.1)")))
        << server.requestLine();
  }
}

TEST(MainTavorethVisionWebTest, AServerThatNeverAnswersEndsInTheTimeLimitWithoutAVersion) {
  testsupport::ScopedEnv noProxy("no_proxy", "*");
  t_loopbackServer silent(std::nullopt);
  t_LatestVersionCheck check(settingsFor(silent), 300ms);
  ASSERT_TRUE(finish(check));
  EXPECT_FALSE(check.request().title());
  EXPECT_FALSE(check.request().error().empty());
  EXPECT_FALSE(check.result().recognised);
  EXPECT_FALSE(check.result().newerVersion);
}

TEST(MainTavorethVisionWebTest, ARefusedConnectionEndsWithoutAVersion) {
  testsupport::ScopedEnv noProxy("no_proxy", "*");
  std::string address;
  {
    // Leaving this scope closes the listening socket, so the copied address names a port that
    // refuses connections.
    t_loopbackServer closed(std::nullopt);
    address = closed.address();
  }
  t_pageTitleRequest request(address + "TavorethVisionOnline.php", 2s);
  ASSERT_TRUE(finish(request));
  EXPECT_FALSE(request.title());
  EXPECT_FALSE(request.error().empty());
}

TEST(MainTavorethVisionWebTest, ALongPageIsCutButItsTitleIsRead) {
  testsupport::ScopedEnv noProxy("no_proxy", "*");
  // The title stands at the start, so it lies within the first kMaxPageBytes even though the
  // filler alone exceeds them by 4096.
  t_loopbackServer server(pageWithTitle("Tavoreth-Vision Online 1 / June / 2014") +
                          std::string(kMaxPageBytes + 4096, 'x'));
  t_pageTitleRequest request(server.address(), 5s);
  ASSERT_TRUE(finish(request));
  EXPECT_EQ(request.title(), "Tavoreth-Vision Online 1 / June / 2014");
}

TEST(MainTavorethVisionWebTest, DroppingARequestStopsIt) {
  testsupport::ScopedEnv noProxy("no_proxy", "*");
  t_loopbackServer silent(std::nullopt);
  auto request = std::make_unique<t_pageTitleRequest>(silent.address(), 5s);
  // Five waits of 10 ms stay far below the 5 s limit, so the request is still under way when it is
  // destroyed.
  for (int i = 0; i < 5; ++i) request->wait(10ms);
  EXPECT_FALSE(request->done());
  request.reset();
}
