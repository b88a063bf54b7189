// A stand-in for Zotero's connector in tests: a loopback TCP listener that accepts one
// connection, keeps the first frame's bytes, then plays a script of frames (calls, frames
// with transaction id 0, raw bytes, pauses, an abrupt close, and steps made from the replies
// so far, as Zotero decides its next calls) and records every reply.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace zotero_test {

struct StandInFrame {
  std::uint32_t transaction = 0;
  std::string payload;
};

struct Step {
  enum class Kind { Call, Raw, Close, Pause, Derived };
  Kind kind = Kind::Call;
  std::uint32_t transaction = 1;
  std::string bytes;  // a call's JSON payload, or raw bytes
  int millis = 0;     // a pause
  // The steps to play next, made from the replies recorded so far.
  std::function<std::vector<Step>(const std::vector<StandInFrame>&)> derive = {};

  // A call; a transaction id other than 0 waits for the reply.
  static Step call(std::uint32_t transaction, std::string json) {
    return Step{Kind::Call, transaction, std::move(json), 0};
  }
  static Step raw(std::string bytes) { return Step{Kind::Raw, 0, std::move(bytes), 0}; }
  static Step close() { return Step{Kind::Close, 0, {}, 0}; }
  static Step pause(int millis) { return Step{Kind::Pause, 0, {}, millis}; }
  static Step derived(std::function<std::vector<Step>(const std::vector<StandInFrame>&)> derive) {
    return Step{Kind::Derived, 0, {}, 0, std::move(derive)};
  }
};

inline std::string be32(std::uint32_t v) {
  std::string out(4, '\0');
  out[0] = static_cast<char>(v >> 24);
  out[1] = static_cast<char>(v >> 16);
  out[2] = static_cast<char>(v >> 8);
  out[3] = static_cast<char>(v);
  return out;
}

inline std::string frame_bytes(std::uint32_t transaction, std::string_view payload) {
  return be32(transaction) + be32(static_cast<std::uint32_t>(payload.size())) + std::string(payload);
}

class StandIn {
 public:
  // Listens on 127.0.0.1 at the port (0: any free one) and plays the script on the first
  // connection.
  explicit StandIn(std::vector<Step> script, std::uint16_t port = 0) : script_(std::move(script)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ok_ = ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
          ::listen(listener_, 4) == 0;
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    if (ok_) thread_ = std::thread([this] { serve(); });
  }
  ~StandIn() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
  }

  bool listening() const { return ok_; }
  std::uint16_t port() const { return port_; }
  // Waits until the script is played and the peer closed (at most `limit`, generous: a busy
  // machine may take seconds).
  bool wait(std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      {
        std::lock_guard lock(mutex_);
        if (done_) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  std::string first_frame() {
    std::lock_guard lock(mutex_);
    return first_;
  }
  std::vector<StandInFrame> replies() {
    std::lock_guard lock(mutex_);
    return replies_;
  }
  // True when the peer closed the connection after the script without being asked.
  bool peer_closed() {
    std::lock_guard lock(mutex_);
    return peer_closed_;
  }

 private:
  // Reads exactly n bytes; false on end, error or stop.
  bool read_exact(int fd, std::string& out, std::size_t n) {
    out.clear();
    while (out.size() < n && !stop_) {
      pollfd wait{fd, POLLIN, 0};
      if (::poll(&wait, 1, 50) <= 0) continue;
      char buffer[65536];
      const ssize_t got = ::recv(fd, buffer, std::min(sizeof buffer, n - out.size()), 0);
      if (got <= 0) return false;
      out.append(buffer, static_cast<std::size_t>(got));
    }
    return out.size() == n;
  }
  bool read_frame(int fd, StandInFrame& frame, std::string* whole = nullptr) {
    std::string header;
    if (!read_exact(fd, header, 8)) return false;
    const auto u = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(header[i])); };
    frame.transaction = (u(0) << 24) | (u(1) << 16) | (u(2) << 8) | u(3);
    const std::uint32_t length = (u(4) << 24) | (u(5) << 16) | (u(6) << 8) | u(7);
    if (!read_exact(fd, frame.payload, length)) return false;
    if (whole) *whole = header + frame.payload;
    return true;
  }
  void send_all(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
  }
  void serve() {
    int fd = -1;
    while (!stop_ && fd < 0) {
      pollfd wait{listener_, POLLIN, 0};
      if (::poll(&wait, 1, 50) > 0) fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    }
    if (fd < 0) return finish();
    StandInFrame first;
    std::string whole;
    if (read_frame(fd, first, &whole)) {
      std::lock_guard lock(mutex_);
      first_ = whole;
    }
    bool closed = false;
    std::vector<Step> queue = script_;
    for (std::size_t next = 0; next < queue.size(); ++next) {
      const Step step = queue[next];
      if (stop_) break;
      if (step.kind == Step::Kind::Derived) {
        std::vector<StandInFrame> seen;
        {
          std::lock_guard lock(mutex_);
          seen = replies_;
        }
        std::vector<Step> more = step.derive(seen);
        queue.insert(queue.begin() + static_cast<std::ptrdiff_t>(next + 1), more.begin(), more.end());
      } else if (step.kind == Step::Kind::Pause) {
        std::this_thread::sleep_for(std::chrono::milliseconds(step.millis));
      } else if (step.kind == Step::Kind::Raw) {
        send_all(fd, step.bytes);
      } else if (step.kind == Step::Kind::Close) {
        ::close(fd);
        closed = true;
        break;
      } else {
        send_all(fd, frame_bytes(step.transaction, step.bytes));
        if (step.transaction == 0) continue;
        StandInFrame reply;
        if (!read_frame(fd, reply)) break;
        std::lock_guard lock(mutex_);
        replies_.push_back(std::move(reply));
      }
    }
    if (!closed) {
      // Waits for the peer to close (generously: a busy machine may take seconds), or until
      // the stand-in is stopped.
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      bool ended = false;
      while (!stop_ && std::chrono::steady_clock::now() < end && !ended) {
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, 50) <= 0) continue;
        char buffer[256];
        ended = ::recv(fd, buffer, sizeof buffer, 0) <= 0;
      }
      {
        std::lock_guard lock(mutex_);
        peer_closed_ = ended;
      }
      ::close(fd);
    }
    finish();
  }
  void finish() {
    std::lock_guard lock(mutex_);
    done_ = true;
  }

  std::vector<Step> script_;
  int listener_ = -1;
  bool ok_ = false;
  std::uint16_t port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  bool done_ = false;
  bool peer_closed_ = false;
  std::string first_;
  std::vector<StandInFrame> replies_;
  std::atomic<bool> stop_{false};
};

}  // namespace zotero_test
