// A stand-in for the desktop program's control server, for the bridge tests: it listens on a
// loopback address, reads one JSON request per line on each connection and answers as its
// handler says (a reply line, closing the connection, or silence). It answers a challenge
// with a nonce and its proof for the connection itself, and checks the client's proof that
// follows, unless told not to (then the handler sees both too). It records every other
// request with the number of the connection it came on and whether that connection had
// proved the key. Its threads end when it is stopped.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/control_proof.h"
#include "base/json.h"
#include "base/json_parse.h"
#include "base/json_text.h"

namespace control_test {

struct Answer {
  enum class Kind { Reply, Close, Silent, End } kind = Kind::Reply;
  std::string line;  // the reply line without its line feed

  static Answer reply(const base::Json& value) { return {Kind::Reply, base::to_compact(value)}; }
  static Answer raw(std::string text) { return {Kind::Reply, std::move(text)}; }
  static Answer close() { return {Kind::Close, {}}; }
  static Answer silent() { return {Kind::Silent, {}}; }
  // The program ends before it answers: it stops listening and the connection closes.
  static Answer end() { return {Kind::End, {}}; }
};

struct Received {
  int connection = 0;  // counted from 1 in order of acceptance
  base::Json message;
  bool authorized = false;  // its connection had proved the key
};

class StandInServer {
 public:
  using Handler = std::function<Answer(const base::Json& request)>;

  // Listens on 127.0.0.1 (or ::1 with AF_INET6) at `port`, 0 picking a free one.
  explicit StandInServer(std::string key, int family = AF_INET, std::uint16_t port = 0)
      : key_(std::move(key)), family_(family) {
    listener_ = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_storage address{};
    socklen_t length = 0;
    if (family == AF_INET6) {
      auto* a = reinterpret_cast<sockaddr_in6*>(&address);
      a->sin6_family = AF_INET6;
      a->sin6_addr = in6addr_loopback;
      a->sin6_port = htons(port);
      length = sizeof *a;
    } else {
      auto* a = reinterpret_cast<sockaddr_in*>(&address);
      a->sin_family = AF_INET;
      a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      a->sin_port = htons(port);
      length = sizeof *a;
    }
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener_, 16) != 0) {
      ::close(listener_);
      listener_ = -1;
      return;
    }
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                                     : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    handler_ = [this](const base::Json& request) { return echo(request); };
    accept_thread_ = std::thread([this] { accept_loop(); });
  }

  ~StandInServer() { stop(); }
  StandInServer(const StandInServer&) = delete;
  StandInServer& operator=(const StandInServer&) = delete;

  bool listening() const { return listener_ >= 0; }
  std::uint16_t port() const { return port_; }

  void set_handler(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
  }

  // Whether the connection of the request being handled (on this thread) proved the key.
  static bool authorized() { return authorized_now(); }

  // "unauthorized" on a connection that did not prove the key, else {"ok": true, "result":
  // {"method", "params"}}.
  Answer echo(const base::Json& request) const {
    if (!authorized()) return Answer::reply({{"ok", false}, {"error", "unauthorized"}});
    return Answer::reply({{"ok", true}, {"result", {{"method", request.value("method", base::Json())}, {"params", request.value("params", base::Json())}}}});
  }

  std::vector<Received> received() {
    std::lock_guard lock(mutex_);
    return received_;
  }

  // Whether the stand-in answers challenges with its proof and checks the client's.
  void set_proving(bool proving) {
    std::lock_guard lock(mutex_);
    proving_ = proving;
  }
  // The challenges answered with a proof.
  int proofs() {
    std::lock_guard lock(mutex_);
    return proofs_;
  }
  // The client proofs accepted.
  int client_proofs() {
    std::lock_guard lock(mutex_);
    return client_proofs_;
  }

  int connections() {
    std::lock_guard lock(mutex_);
    return connection_count_;
  }

  // Closes the listener and every connection and waits for the threads.
  void stop() {
    if (stopping_.exchange(true)) return;
    if (listener_ >= 0) ::shutdown(listener_, SHUT_RDWR);
    if (accept_thread_.joinable()) accept_thread_.join();
    {
      std::lock_guard lock(mutex_);
      for (const int fd : open_connections_) ::shutdown(fd, SHUT_RDWR);
    }
    for (std::thread& t : connection_threads_) t.join();
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
  }

 private:
  void accept_loop() {
    while (!stopping_ && !ended_) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::lock_guard lock(mutex_);
      const int number = ++connection_count_;
      open_connections_.push_back(fd);
      connection_threads_.emplace_back([this, fd, number] { serve(fd, number); });
    }
  }

  static bool& authorized_now() {
    static thread_local bool value = false;
    return value;
  }

  void serve(int fd, int number) {
    const std::optional<base::ConnectionEnds> ends = base::connection_ends(fd, true);
    std::string client_nonce;
    std::string server_nonce;
    bool& authorized = authorized_now();
    authorized = false;
    std::string pending;
    char buffer[4096];
    bool open = true;
    const auto send_line = [fd](const base::Json& value) {
      const std::string out = base::to_compact(value) + "\n";
      ::send(fd, out.data(), out.size(), MSG_NOSIGNAL);
    };
    while (open) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      pending.append(buffer, static_cast<std::size_t>(n));
      for (std::size_t end = pending.find('\n'); open && end != std::string::npos; end = pending.find('\n')) {
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        base::Result<base::Json> request = base::parse_json(line);
        const std::string method = request && request->is_object() ? request->value("method", "") : "";
        Handler handler;
        {
          std::lock_guard lock(mutex_);
          if (proving_ && ends && method == base::kChallengeMethod) {
            ++proofs_;
            client_nonce = (*request)["params"].value(std::string(base::kNonceMember), "");
            server_nonce = std::string(64, static_cast<char>('0' + number % 10));
            const std::string proof =
                base::control_proof(key_, base::ProofRole::Server, {client_nonce, server_nonce, *ends});
            send_line(base::Json{{"ok", true},
                                 {"result", {{std::string(base::kNonceMember), server_nonce},
                                             {std::string(base::kProofMember), proof}}}});
            continue;
          }
          if (proving_ && ends && method == base::kProofMethod) {
            const std::string proof = (*request)["params"].value(std::string(base::kProofMember), "");
            authorized = !server_nonce.empty() &&
                         base::proof_matches(proof, key_, base::ProofRole::Client, {client_nonce, server_nonce, *ends});
            if (!authorized) {
              send_line(base::Json{{"ok", false}, {"error", "unauthorized"}});
              open = false;
              continue;
            }
            ++client_proofs_;
            send_line(base::Json{{"ok", true}, {"result", base::Json::object()}});
            continue;
          }
          received_.push_back({number, request ? *request : base::Json(line), authorized});
          handler = handler_;
        }
        const Answer answer = handler(request ? *request : base::Json());
        if (answer.kind == Answer::Kind::End) {
          ended_ = true;
          ::shutdown(listener_, SHUT_RDWR);
          open = false;
        } else if (answer.kind == Answer::Kind::Close) {
          open = false;
        } else if (answer.kind == Answer::Kind::Reply) {
          const std::string out = answer.line + "\n";
          ::send(fd, out.data(), out.size(), MSG_NOSIGNAL);
        }
      }
    }
    std::lock_guard lock(mutex_);
    std::erase(open_connections_, fd);
    ::close(fd);
  }

  std::string key_;
  int family_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> ended_{false};  // an Answer::end() stopped the listening
  std::mutex mutex_;
  Handler handler_;
  std::vector<Received> received_;
  bool proving_ = true;
  int proofs_ = 0;
  int client_proofs_ = 0;
  std::vector<int> open_connections_;
  int connection_count_ = 0;
  std::thread accept_thread_;
  std::vector<std::thread> connection_threads_;
};

}  // namespace control_test
