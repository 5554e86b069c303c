#pragma once
// The web tests' server (header only).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace main_tavoreth_vision_test {

// A one-connection HTTP server on 127.0.0.1 in a thread of its own. With a
// page it answers the first request with it and ends; silent, it accepts and
// never answers. It never runs longer than kLifetime and ends at destruction.
class t_loopbackServer {
 public:
  static constexpr std::chrono::seconds kLifetime{10};

  explicit t_loopbackServer(std::optional<std::string> p_page) : f_page(std::move(p_page)) {
    f_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (f_listen < 0) throw std::runtime_error("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(f_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(f_listen, 4) != 0 ||
        ::getsockname(f_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ::close(f_listen);
      throw std::runtime_error("bind");
    }
    f_port = ntohs(address.sin_port);
    f_thread = std::thread([this] { run(); });
  }

  ~t_loopbackServer() {
    f_stop = true;
    f_thread.join();
    ::close(f_listen);
  }

  std::string address() const { return "http://127.0.0.1:" + std::to_string(f_port) + "/"; }

  std::string requestLine() const {
    std::lock_guard lock(f_mutex);
    return f_requestLine;
  }

 private:
  // Waits for fd to be readable in slices, so that a stop is seen soon.
  bool readable(int fd, std::chrono::steady_clock::time_point until) const {
    while (!f_stop && std::chrono::steady_clock::now() < until) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) > 0) return true;
    }
    return false;
  }

  void run() {
    const auto until = std::chrono::steady_clock::now() + kLifetime;
    if (!readable(f_listen, until)) return;
    const int client = ::accept4(f_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384 && readable(client, until)) {
      const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    {
      std::lock_guard lock(f_mutex);
      f_requestLine = request.substr(0, request.find("\r\n"));
    }
    if (f_page) {
      const std::string response = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                                   std::to_string(f_page->size()) + "\r\nConnection: close\r\n\r\n" + *f_page;
      std::size_t sent = 0;
      while (sent < response.size()) {
        const ssize_t n = ::send(client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
      }
    } else {
      while (!f_stop && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::close(client);
  }

  std::optional<std::string> f_page;
  int f_listen = -1;
  int f_port = 0;
  std::atomic<bool> f_stop{false};
  mutable std::mutex f_mutex;
  std::string f_requestLine;
  std::thread f_thread;
};

// A small HTML page with the title.
inline std::string pageWithTitle(const std::string& title) {
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
         "</title></head><body>version</body></html>\n";
}

}  // namespace main_tavoreth_vision_test
