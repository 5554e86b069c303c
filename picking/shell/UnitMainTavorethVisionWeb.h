#pragma once
// Reading the title of a web page (the maker's version-check and online
// pages) with libcurl, without blocking the caller: a request starts at
// construction, and the owner moves it on by calling poll() from a timer of
// the user-interface thread (or wait() where there is no event loop). No
// thread is started; every transfer ends within its time limit.

#include "picking/shell/UnitMainTavorethVisionLogic.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The time a page may take, connection included, before it counts as not
// arriving.
inline constexpr std::chrono::milliseconds kWebPageTimeout{10000};

// At most this much of a page is read; a title further down is not found.
inline constexpr std::size_t kMaxPageBytes = 256 * 1024;

// The text of the first <title> element of an HTML text (tag names in any
// case, attributes allowed), as a browser shows it: character references
// decoded (named: amp, lt, gt, quot, apos, nbsp; decimal and hexadecimal;
// a reference that is not one stays as written), blank runs folded to one
// space, trimmed. Nothing when there is no complete title element.
std::optional<std::string> ExtractHtmlTitle(std::string_view p_html);

// One page being fetched. Not copyable; destroying it stops the transfer.
class t_pageTitleRequest {
 public:
  // Starts fetching p_address (redirections followed, at most 5, to http and
  // https only). Throws std::invalid_argument when p_address is not a web
  // address (IsWebAddress) and std::runtime_error when libcurl cannot set up
  // a transfer.
  t_pageTitleRequest(const std::string& p_address, std::chrono::milliseconds p_timeout = kWebPageTimeout);
  ~t_pageTitleRequest();
  t_pageTitleRequest(const t_pageTitleRequest&) = delete;
  t_pageTitleRequest& operator=(const t_pageTitleRequest&) = delete;

  // Moves the transfer on without waiting; true once it has ended.
  bool poll();
  // Waits at most p_wait for the network, then polls; true once it has ended.
  bool wait(std::chrono::milliseconds p_wait);
  bool done() const;

  const std::string& address() const;
  // Once done: the page's title; nothing when the page did not arrive (no
  // answer, time limit, refused connection) or holds no title. Pages of any
  // HTTP status count, as a browser shows error pages too.
  const std::optional<std::string>& title() const;
  // Once done: why the page did not arrive; empty when it did.
  const std::string& error() const;

 private:
  struct t_impl;
  std::unique_ptr<t_impl> f_impl;
};

// The version check: fetches the maker's version-check page for the
// settings and reads the latest version from its title.
class t_LatestVersionCheck {
 public:
  // Throws std::invalid_argument when the maker's address is not a web
  // address.
  explicit t_LatestVersionCheck(const t_TavorethVisionSettings& p_settings,
                                std::chrono::milliseconds p_timeout = kWebPageTimeout);

  bool poll() { return f_request.poll(); }
  bool wait(std::chrono::milliseconds p_wait) { return f_request.wait(p_wait); }
  bool done() const { return f_request.done(); }
  const t_pageTitleRequest& request() const { return f_request; }

  // Once done: ReadVersionTitle of the page's title; nothing recognised when
  // no page arrived.
  t_versionTitle result() const;

 private:
  t_pageTitleRequest f_request;
};
