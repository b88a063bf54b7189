// A relay for the control-channel tests, as another local user could run one: it listens on a
// loopback address the desktop program does not hold (::1, or 127.0.0.2) and passes every
// connection's bytes on to 127.0.0.1 at the target port and back, recording each line that
// goes through in either direction. Its threads end when it is destroyed.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace control_test {

class Relay {
 public:
  // Listens on `host` ("::1" or an IPv4 loopback address) at `port` (0: a free one).
  Relay(const std::string& host, std::uint16_t port, std::uint16_t target) : target_(target) {
    const bool v6 = host.find(':') != std::string::npos;
    listener_ = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_storage address{};
    socklen_t length = 0;
    if (v6) {
      auto& a = reinterpret_cast<sockaddr_in6&>(address);
      a.sin6_family = AF_INET6;
      a.sin6_port = htons(port);
      ::inet_pton(AF_INET6, host.c_str(), &a.sin6_addr);
      length = sizeof a;
    } else {
      auto& a = reinterpret_cast<sockaddr_in&>(address);
      a.sin_family = AF_INET;
      a.sin_port = htons(port);
      ::inet_pton(AF_INET, host.c_str(), &a.sin_addr);
      length = sizeof a;
    }
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener_, 16) != 0) {
      ::close(listener_);
      listener_ = -1;
      return;
    }
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(v6 ? reinterpret_cast<sockaddr_in6&>(address).sin6_port : reinterpret_cast<sockaddr_in&>(address).sin_port);
    accept_thread_ = std::thread([this] { accept_loop(); });
  }

  ~Relay() {
    stopping_ = true;
    if (accept_thread_.joinable()) accept_thread_.join();
    {
      std::lock_guard lock(mutex_);
      for (const int fd : sockets_) ::shutdown(fd, SHUT_RDWR);
    }
    for (std::thread& t : pumps_) t.join();
    for (const int fd : sockets_) ::close(fd);
    if (listener_ >= 0) ::close(listener_);
  }
  Relay(const Relay&) = delete;
  Relay& operator=(const Relay&) = delete;

  bool listening() const { return listener_ >= 0; }
  std::uint16_t port() const { return port_; }
  int connections() const { return connections_; }

  // Every line that went from a client to the program, and from the program back.
  std::vector<std::string> to_program() {
    std::lock_guard lock(mutex_);
    return to_program_;
  }
  std::vector<std::string> to_client() {
    std::lock_guard lock(mutex_);
    return to_client_;
  }

 private:
  void accept_loop() {
    while (!stopping_) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      const int program = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(target_);
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (::connect(program, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(program);
        ::close(client);
        continue;
      }
      ++connections_;
      std::lock_guard lock(mutex_);
      sockets_.push_back(client);
      sockets_.push_back(program);
      pumps_.emplace_back([this, client, program] { pump(client, program, to_program_); });
      pumps_.emplace_back([this, client, program] { pump(program, client, to_client_); });
    }
  }

  // A line is on record before its last byte goes on, so whatever the far end answers to it
  // comes back after the record holds it: a test that has its answer may read the record.
  void pump(int from, int to, std::vector<std::string>& lines) {
    std::string pending;
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      pending.append(buffer, static_cast<std::size_t>(n));
      {
        std::lock_guard lock(mutex_);
        for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
          lines.push_back(pending.substr(0, end));
          pending.erase(0, end + 1);
        }
      }
      if (::send(to, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL) != n) break;
    }
    ::shutdown(to, SHUT_WR);
  }

  std::uint16_t target_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::mutex mutex_;
  std::vector<int> sockets_;
  std::vector<std::thread> pumps_;
  std::vector<std::string> to_program_;
  std::vector<std::string> to_client_;
  std::thread accept_thread_;
};

}  // namespace control_test
