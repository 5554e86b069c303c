/*
 * Fetches a web page through libcurl's multi interface in small steps and extracts the page's
 * title. The constructor of t_pageTitleRequest checks its arguments, sets up the transfer and
 * makes the first step; repeated poll() or wait() calls then drive it. Received bytes gather in
 * the body through onData until finish() turns them into either a title or an error text and
 * detaches the transfer. t_LatestVersionCheck wraps one such request and hands its title to
 * ReadVersionTitle.
 */
#include "picking/shell/UnitMainTavorethVisionWeb.h"

#include "geometry/text/TextTools.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <mutex>
#include <stdexcept>

namespace {

// Changes A to Z alone and keeps the byte count, so offsets found in a lowered copy also fit the
// original text.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerCopy(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), lowerAscii);
  return out;
}

bool isHtmlBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

void appendUtf8(std::string& out, std::uint32_t cp) {
  // A NUL from a character reference would cut the title short.
  ajouterUtf8(out, cp == 0 ? 0xFFFD : static_cast<char32_t>(cp));
}

// The code point of a reference's name ("amp", "#38", "#x26"); nothing when
// it is not one we know.
std::optional<std::uint32_t> referenceValue(std::string_view name) {
  struct t_named { std::string_view name; std::uint32_t value; };
  constexpr std::array<t_named, 6> named = {{
      {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0}}};
  for (const t_named& n : named) {
    if (n.name == name) return n.value;
  }
  // At least one character must follow '#', as digits.front() is read below.
  if (name.size() < 2 || name.front() != '#') return std::nullopt;
  int base = 10;
  std::string_view digits = name.substr(1);
  if (digits.front() == 'x' || digits.front() == 'X') {
    base = 16;
    digits.remove_prefix(1);
  }
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  // The digits must be used up to the last one: "#38" and "#x26" both give 38, while "#3z" and
  // "#x" are no references. A number too large for 32 bits becomes the replacement character
  // U+FFFD.
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
    return ec == std::errc::result_out_of_range ? std::optional<std::uint32_t>(0xFFFD) : std::nullopt;
  }
  return value;
}

std::string decodeReferences(std::string_view text) {
  constexpr std::size_t kLongestReference = 12;
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '&') {
      const std::size_t semicolon = text.find(';', i + 1);
      // The distance limit keeps a stray '&' from pairing with a semicolon much further on;
      // "&#x26;" has a distance of 5.
      if (semicolon != std::string_view::npos && semicolon - i <= kLongestReference) {
        if (const auto value = referenceValue(text.substr(i + 1, semicolon - i - 1))) {
          appendUtf8(out, *value);
          // Decoding is a single pass: "&amp;lt;" becomes "&lt;" and is not decoded again.
          i = semicolon + 1;
          continue;
        }
      }
    }
    out += text[i++];
  }
  return out;
}

std::string foldBlanks(std::string_view text) {
  std::string out;
  bool pendingBlank = false;
  for (char c : text) {
    if (isHtmlBlank(c)) {
      // A blank is written only once a later character arrives, and not while the output is empty,
      // so both ends come out trimmed: "  A \n B " gives "A B".
      pendingBlank = !out.empty();
      continue;
    }
    if (pendingBlank) out += ' ';
    pendingBlank = false;
    out += c;
  }
  return out;
}

void initialiseCurlOnce() {
  static std::once_flag once;
  // The status is kept so that later calls also throw when the one initialisation failed.
  static CURLcode status = CURLE_OK;
  std::call_once(once, [] { status = curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (status != CURLE_OK) throw std::runtime_error("The web library cannot start: " + std::string(curl_easy_strerror(status)));
}

// A safety margin past libcurl's own time limit, in case it does not fire.
constexpr std::chrono::milliseconds kDeadlineMargin{1000};

}  // namespace

std::optional<std::string> ExtractHtmlTitle(std::string_view p_html) {
  const std::string lower = lowerCopy(p_html);
  std::size_t open = 0;
  for (;;) {
    open = lower.find("<title", open);
    if (open == std::string::npos) return std::nullopt;
    // 6 is the length of "<title"; the next character tells whether the tag name really ends
    // there.
    const std::size_t after = open + 6;
    if (after < lower.size() && (lower[after] == '>' || isHtmlBlank(lower[after]) || lower[after] == '/')) break;
    open = after;  // "<titles>" or the like
  }
  const std::size_t close = lower.find('>', open);
  if (close == std::string::npos) return std::nullopt;
  const std::size_t end = lower.find("</title", close + 1);
  if (end == std::string::npos) return std::nullopt;
  // The text is cut from the original, not the lowered copy. For "<title>Hi</title>", close is 6
  // and end is 9, so 2 characters are taken from offset 7. Folding comes after decoding, so blanks
  // written as references fold too.
  return foldBlanks(decodeReferences(p_html.substr(close + 1, end - close - 1)));
}

// --- t_pageTitleRequest ----------------------------------------------------------

struct t_pageTitleRequest::t_impl {
  std::string address;
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  bool added = false;
  std::string body;
  bool bodyCut = false;
  bool finished = false;
  std::optional<std::string> title;
  std::string error;
  std::array<char, CURL_ERROR_SIZE> errorBuffer{};
  std::chrono::steady_clock::time_point deadline;

  // Also runs when the request's constructor throws half-way, hence the tests. The easy handle
  // must leave the multi handle before either is cleaned up.
  ~t_impl() {
    if (added) curl_multi_remove_handle(multi, easy);
    if (easy != nullptr) curl_easy_cleanup(easy);
    if (multi != nullptr) curl_multi_cleanup(multi);
  }

  static std::size_t onData(char* data, std::size_t size, std::size_t count, void* user) {
    auto* self = static_cast<t_impl*>(user);
    const std::size_t bytes = size * count;
    // The body never grows past kMaxPageBytes, so this subtraction cannot wrap. With 260000 bytes
    // held, room is 2144; a block of 16384 is then cut to that and the transfer stops.
    const std::size_t room = kMaxPageBytes - self->body.size();
    if (bytes > room) {
      self->body.append(data, room);
      self->bodyCut = true;
      return 0;  // stops the transfer: enough has been read
    }
    self->body.append(data, bytes);
    return bytes;
  }

  void finish(CURLcode code) {
    finished = true;
    // Returning 0 from onData makes libcurl report a write error; with bodyCut set that is the
    // expected stop, and the title is looked up in the part that was read.
    if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && bodyCut)) {
      title = ExtractHtmlTitle(body);
    } else {
      error = errorBuffer[0] != '\0' ? std::string(errorBuffer.data()) : std::string(curl_easy_strerror(code));
    }
    body.clear();
    body.shrink_to_fit();
    if (added) curl_multi_remove_handle(multi, easy);
    added = false;
  }

  bool poll() {
    if (finished) return true;
    int running = 0;
    const CURLMcode code = curl_multi_perform(multi, &running);
    if (code != CURLM_OK) {
      // finish() fills in a general error text, so the multi handle's own message must be stored
      // after it.
      finish(CURLE_FAILED_INIT);
      error = curl_multi_strerror(code);
      return true;
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      // The result is passed by value, since finish() removes the easy handle and the message does
      // not survive that.
      if (message->msg == CURLMSG_DONE && message->easy_handle == easy) finish(message->data.result);
    }
    if (!finished && std::chrono::steady_clock::now() > deadline) {
      finish(CURLE_OPERATION_TIMEDOUT);
    }
    return finished;
  }
};

t_pageTitleRequest::t_pageTitleRequest(const std::string& p_address, std::chrono::milliseconds p_timeout)
    : f_impl(std::make_unique<t_impl>()) {
  // Both arguments are checked before libcurl is touched, so a bad call leaves nothing to release.
  if (!IsWebAddress(p_address)) throw std::invalid_argument("Not a web address: " + p_address);
  if (p_timeout.count() <= 0) throw std::invalid_argument("The time limit of a web page must be positive");
  initialiseCurlOnce();
  t_impl& d = *f_impl;
  d.address = p_address;
  d.deadline = std::chrono::steady_clock::now() + p_timeout + kDeadlineMargin;
  d.multi = curl_multi_init();
  d.easy = curl_easy_init();
  if (d.multi == nullptr || d.easy == nullptr) throw std::runtime_error("The web library cannot start a transfer");
  CURL* e = d.easy;
  bool ok = curl_easy_setopt(e, CURLOPT_URL, d.address.c_str()) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(p_timeout.count())) == CURLE_OK;
  // Keeps libcurl from using signals, which would affect the whole process.
  ok = ok && curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "") == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &t_impl::onData) == CURLE_OK;
  // libcurl keeps the raw addresses of d and its error buffer. They stay valid because t_impl
  // lives on the heap and cleans up the easy handle in its own destructor.
  ok = ok && curl_easy_setopt(e, CURLOPT_WRITEDATA, &d) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_ERRORBUFFER, d.errorBuffer.data()) == CURLE_OK;
  if (!ok || curl_multi_add_handle(d.multi, e) != CURLM_OK) {
    throw std::runtime_error("The web library cannot set up a transfer");
  }
  d.added = true;
  // The first step starts the transfer; one that fails at once may already be done when the
  // constructor returns.
  d.poll();
}

t_pageTitleRequest::~t_pageTitleRequest() = default;

bool t_pageTitleRequest::poll() { return f_impl->poll(); }

bool t_pageTitleRequest::wait(std::chrono::milliseconds p_wait) {
  if (f_impl->finished) return true;
  // Clamped before narrowing to int: a negative wait becomes 0 and a long one at most 60000 ms.
  // The wait ends earlier when the network has something to handle.
  const int ms = static_cast<int>(std::clamp<std::int64_t>(p_wait.count(), 0, 60000));
  curl_multi_poll(f_impl->multi, nullptr, 0, ms, nullptr);
  return f_impl->poll();
}

bool t_pageTitleRequest::done() const { return f_impl->finished; }
const std::string& t_pageTitleRequest::address() const { return f_impl->address; }
const std::optional<std::string>& t_pageTitleRequest::title() const { return f_impl->title; }
const std::string& t_pageTitleRequest::error() const { return f_impl->error; }

// --- t_LatestVersionCheck ----------------------------------------------------------

t_LatestVersionCheck::t_LatestVersionCheck(const t_TavorethVisionSettings& p_settings,
                                           std::chrono::milliseconds p_timeout)
    : f_request(VersionCheckAddress(p_settings.makerAddress, p_settings.studyTag, MakeAleaValue()), p_timeout) {}

t_versionTitle t_LatestVersionCheck::result() const {
  // A running check, a failed one and a page without title give the same unrecognised result;
  // done() and request().error() tell them apart.
  if (!f_request.done() || !f_request.title()) return {};
  return ReadVersionTitle(*f_request.title());
}
