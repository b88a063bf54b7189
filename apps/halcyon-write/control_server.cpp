#include "control_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <expected>
#include <vector>

#include "base/ascii.h"
#include "base/control_proof.h"
#include "base/json_parse.h"
#include "base/json_text.h"
#include "base/log_target.h"
#include "base/read_file.h"
#include "base/settings_folder.h"
#include "base/spdlog.h"
#include "base/thread.h"
#include "base/utf8.h"

namespace halcyon_write::control_server {
namespace {

using base::Json;
using SteadyClock = std::chrono::steady_clock;

constexpr const char* kLogTarget = "halcyon_write::control_server";

template <class... Args>
void log_at(spdlog::level::level_enum level, fmt::format_string<Args...> format, Args&&... args) {
  try {
    base::target_logger(kLogTarget)->log(level, format, std::forward<Args>(args)...);
  } catch (...) {
  }
}

std::string system_error(int error) { return std::error_code(error, std::generic_category()).message(); }

bool send_all(int socket, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The reading side of a connection: an 8 KiB buffer over the socket, each receive bounded by
// the deadline when one is set.
class DeadlineStream {
 public:
  // `buffered`: bytes already read from the socket, served first.
  DeadlineStream(int socket, std::string_view buffered) : socket_(socket), buffered_(buffered) {}

  void set_deadline(std::optional<SteadyClock::time_point> deadline) {
    deadline_ = deadline;
    if (!deadline) {
      const timeval none{};
      (void)::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &none, sizeof none);
    }
  }

  enum class Read : std::uint8_t { Line, End, Failed };

  // Bytes up to and including the next "\n", at most `limit` of them.
  Read read_line(std::string& out, std::size_t limit) {
    out.clear();
    while (out.size() < limit) {
      if (pos_ == len_ && !fill()) return failed_ ? Read::Failed : (out.empty() ? Read::End : Read::Line);
      const std::size_t want = std::min(len_ - pos_, limit - out.size());
      const char* start = buffer_ + pos_;
      const void* newline = std::memchr(start, '\n', want);
      const std::size_t take = newline != nullptr ? static_cast<const char*>(newline) - start + 1 : want;
      out.append(start, take);
      pos_ += take;
      if (newline != nullptr) return Read::Line;
    }
    return Read::Line;
  }

  // Drops input up to and including the next "\n", at most `limit` bytes.
  void discard_line(std::size_t limit) {
    std::size_t dropped = 0;
    while (dropped < limit) {
      if (pos_ == len_ && !fill()) return;
      const std::size_t want = std::min(len_ - pos_, limit - dropped);
      const void* newline = std::memchr(buffer_ + pos_, '\n', want);
      if (newline != nullptr) {
        pos_ = static_cast<const char*>(newline) - buffer_ + 1;
        return;
      }
      pos_ += want;
      dropped += want;
    }
  }

 private:
  bool fill() {
    pos_ = len_ = 0;
    if (buffered_at_ < buffered_.size()) {
      len_ = std::min(buffered_.size() - buffered_at_, sizeof buffer_);
      std::memcpy(buffer_, buffered_.data() + buffered_at_, len_);
      buffered_at_ += len_;
      return true;
    }
    for (;;) {
      if (deadline_) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline_ - SteadyClock::now()).count();
        if (left <= 0) {
          failed_ = true;
          return false;
        }
        const std::int64_t ms = std::min<std::int64_t>(left, 4'294'967'295LL);
        timeval limit{};
        limit.tv_sec = static_cast<time_t>(ms / 1000);
        limit.tv_usec = static_cast<suseconds_t>((ms % 1000) * 1000);
        (void)::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
      }
      const ssize_t n = ::recv(socket_, buffer_, sizeof buffer_, 0);
      if (n > 0) {
        len_ = static_cast<std::size_t>(n);
        return true;
      }
      if (n == 0) return false;  // end of stream
      if (errno == EINTR) continue;
      failed_ = true;  // an error, or the deadline passed
      return false;
    }
  }

  int socket_;
  std::string buffered_;
  std::size_t buffered_at_ = 0;
  std::optional<SteadyClock::time_point> deadline_;
  char buffer_[kReadBuffer];
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool failed_ = false;
};

Json error_reply(std::string_view error) { return Json{{"error", std::string(error)}, {"ok", false}}; }

constexpr std::string_view kChallengeRefused =
    "challenge refused: one per connection, with a `nonce` of 32 to 128 hexadecimal digits";

bool set_blocking(int socket, bool blocking) {
  const int flags = ::fcntl(socket, F_GETFL);
  return flags >= 0 && ::fcntl(socket, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) == 0;
}

// A connection that has not proved the key yet, held by the listener's thread.
struct Waiting {
  int socket = -1;
  SteadyClock::time_point deadline;
  SteadyClock::time_point since;  // taken, or its challenge answered: it gives way only a while after
  std::string buffer;             // read, not yet a whole line
  Connection connection;
  bool discarding = false;        // after an over-long line: input dropped up to its end
  std::size_t discarded = 0;
};

enum class Verdict : std::uint8_t { Keep, Close, Authorized };

// Connections taken from the listener between two looks at the waiting ones.
constexpr int kAcceptsAtOnce = 16;

// Reads what a waiting connection sent and acts on its whole lines as serve_connection would;
// on its first authorized line the connection is handed on (`handoff`).
Verdict read_waiting(Waiting& w, const ServerKey& server, const Limits& limits, Handoff& handoff) {
  char chunk[kReadBuffer];
  for (;;) {
    const ssize_t n = ::recv(w.socket, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? Verdict::Keep : Verdict::Close;
    std::string_view got(chunk, static_cast<std::size_t>(n));
    if (w.discarding) {
      w.discarded += got.size();
      return n == 0 || got.find('\n') != std::string_view::npos || w.discarded >= limits.longest_discard
                 ? Verdict::Close
                 : Verdict::Keep;
    }
    w.buffer.append(got);
    for (;;) {
      const std::size_t end = w.buffer.find('\n');
      if (end == std::string::npos && n > 0) {
        if (w.buffer.size() <= limits.longest_line) break;
      } else if (end == std::string::npos && w.buffer.empty()) {
        return Verdict::Close;  // end of stream
      }
      const std::size_t length = end == std::string::npos ? w.buffer.size() : end + 1;
      if (length > limits.longest_line) {
        (void)send_all(w.socket, base::to_compact(error_reply("line too long")) + "\n");
        w.discarding = true;
        w.discarded = w.buffer.size() - std::min(w.buffer.size(), limits.longest_line);
        w.deadline = SteadyClock::now() + limits.discard_wait;
        const bool ended = end != std::string::npos || n == 0;
        std::string().swap(w.buffer);
        return ended ? Verdict::Close : Verdict::Keep;
      }
      const std::string line = w.buffer.substr(0, length);
      w.buffer.erase(0, length);
      bool first_authorization = false;
      Step next = process_line(line, w.connection, server, first_authorization);
      if (const auto* reply = std::get_if<step::Reply>(&next)) {
        if (!send_all(w.socket, reply->line) || reply->close) return Verdict::Close;
        // An answered challenge: the client's keyed line follows.
        if (!first_authorization) w.since = SteadyClock::now();
      }
      if (first_authorization) {
        handoff.buffered = std::move(w.buffer);
        handoff.connection = w.connection;
        if (auto* forward = std::get_if<step::Forward>(&next)) handoff.first = std::move(*forward);
        return Verdict::Authorized;
      }
      if (end == std::string::npos) return Verdict::Close;  // the last line, at end of stream
    }
  }
}

// The listener's thread: new connections wait here, at most `most_waiting` of them, until they
// prove the key (then they get a thread), fail, or run out of time. What waiting connections
// sent is read before the next connection is taken, so the owner's key line is seen however
// many strangers come. When every place is taken, the connection that has waited longest gives
// way to a new one once it has waited `least_wait`; before that no connection is taken, and
// new ones wait in the system's queue (which hands over only connections that have sent
// something, as long as it can hold the others).
void accept_loop(const std::vector<int>& listeners, const ui::control::RequestSender& requests,
                 const std::shared_ptr<ui::toolkit::Waker>& waker, const ServerKey& server, const Limits& limits) {
  std::deque<Waiting> waiting;  // oldest first
  std::vector<pollfd> polled;
  const auto hand_on = [&](int socket, Handoff handoff) {
    if (!set_blocking(socket, true)) {
      ::close(socket);
      return;
    }
    try {
      base::start_thread("", [socket, requests, waker, server, limits, handoff = std::move(handoff)]() mutable {
        serve_connection(socket, requests, waker, server, limits, std::move(handoff));
      }).detach();
    } catch (const std::system_error&) {
      ::close(socket);  // no thread for it: the client sees the connection closed
    }
  };
  // The waiting connection that gives way to a new one: the one that has waited longest of
  // those that have waited long enough.
  const auto giving_way = [&](SteadyClock::time_point now) {
    return std::find_if(waiting.begin(), waiting.end(), [&](const Waiting& w) { return now - w.since >= limits.least_wait; });
  };
  const auto make_room = [&](SteadyClock::time_point now) {
    if (waiting.size() < limits.most_waiting) return true;
    const auto gives_way = giving_way(now);
    if (gives_way == waiting.end()) return false;
    ::close(gives_way->socket);
    waiting.erase(gives_way);
    return true;
  };
  for (;;) {
    SteadyClock::time_point now = SteadyClock::now();
    const bool room = waiting.size() < limits.most_waiting || giving_way(now) != waiting.end();
    polled.clear();
    for (const int listener : listeners) polled.push_back(pollfd{room ? listener : -1, POLLIN, 0});
    for (const Waiting& w : waiting) polled.push_back(pollfd{w.socket, POLLIN, 0});
    int timeout = -1;
    if (!waiting.empty()) {
      SteadyClock::time_point nearest = waiting.front().deadline;
      for (const Waiting& w : waiting) {
        nearest = std::min(nearest, w.deadline);
        if (!room) nearest = std::min(nearest, w.since + limits.least_wait);
      }
      timeout = static_cast<int>(std::clamp<std::int64_t>(
          std::chrono::ceil<std::chrono::milliseconds>(nearest - now).count(), 0, 60'000));
    }
    if (::poll(polled.data(), polled.size(), timeout) < 0) {
      if (errno != EINTR) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }
    // Those that sent something first, then those out of time.
    now = SteadyClock::now();
    std::size_t index = listeners.size();
    std::erase_if(waiting, [&](Waiting& w) {
      const short events = polled[index++].revents;
      Verdict verdict = Verdict::Keep;
      Handoff handoff;
      if (events != 0) verdict = read_waiting(w, server, limits, handoff);
      if (verdict == Verdict::Keep && now >= w.deadline) verdict = Verdict::Close;
      if (verdict == Verdict::Close) ::close(w.socket);
      if (verdict == Verdict::Authorized) hand_on(w.socket, std::move(handoff));
      return verdict != Verdict::Keep;
    });
    for (std::size_t l = 0; l < listeners.size(); ++l) {
      if ((polled[l].revents & POLLIN) == 0) continue;
      // A few connections at a time, each read at once: a client sends its first line right
      // after connecting, so it is usually here already.
      for (int taken = 0; taken < kAcceptsAtOnce && make_room(now); ++taken) {
        const int socket = ::accept4(listeners[l], nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (socket < 0) {
          // A failed accept is dropped. Out of descriptors, a waiting connection that may give
          // way does; otherwise (and out of memory) the loop waits a moment instead of spinning.
          if ((errno == EMFILE || errno == ENFILE) && waiting.size() > 0 && giving_way(now) != waiting.end()) {
            const auto gives_way = giving_way(now);
            ::close(gives_way->socket);
            waiting.erase(gives_way);
            continue;
          }
          if (errno != EINTR && errno != ECONNABORTED && errno != EAGAIN) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
          }
          break;
        }
        const SteadyClock::time_point taken_at = SteadyClock::now();
        Waiting fresh{socket, taken_at + limits.before_authorization, taken_at, {}, {}, false, 0};
        fresh.connection.ends = base::connection_ends(socket, true);
        Handoff handoff;
        const Verdict verdict = read_waiting(fresh, server, limits, handoff);
        if (verdict == Verdict::Close) ::close(socket);
        if (verdict == Verdict::Authorized) hand_on(socket, std::move(handoff));
        if (verdict == Verdict::Keep) waiting.push_back(std::move(fresh));
      }
    }
  }
}

}  // namespace

base::Result<std::string> make_key() { return base::random_hex(kKeyBytes); }

base::Status write_key_file(const std::filesystem::path& path, std::string_view key) {
  const std::filesystem::path folder = path.parent_path();
  if (const base::Status made = base::create_private_folder(folder); !made) {
    return base::fail("cannot create " + folder.string() + ": " + made.error().text);
  }
  (void)::unlink(path.c_str());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return base::fail("cannot create " + path.string() + ": " + system_error(errno));
  std::string_view rest = key;
  while (!rest.empty()) {
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : EIO;
      ::close(fd);
      return base::fail("cannot write " + path.string() + ": " + system_error(error));
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::close(fd) != 0) return base::fail("cannot write " + path.string() + ": " + system_error(errno));
  return {};
}

bool key_matches(std::string_view offered, std::string_view key) {
  if (offered.size() != key.size()) return false;
  unsigned char differences = 0;
  for (std::size_t i = 0; i < key.size(); ++i) {
    differences |= static_cast<unsigned char>(offered[i] ^ key[i]);
  }
  return differences == 0;
}

std::string reply_line(const Json& id, Json reply) {
  if (reply.is_object()) reply["id"] = id;
  std::string line = base::to_compact(reply);
  line.push_back('\n');
  return line;
}

Step process_line(std::string_view line, Connection& connection, const ServerKey& server, bool& first_authorization) {
  first_authorization = false;
  if (!base::utf8::is_valid(line)) return step::Reply{base::to_compact(error_reply("not UTF-8")) + "\n", true};
  const std::string_view text = base::trim_ascii_space(line);
  if (text.empty()) return step::Skip{};
  base::Result<Json> parsed = base::parse_json(text);
  if (!parsed) {
    return step::Reply{
        base::to_compact(error_reply("bad JSON: " + parsed.error().text + "; closing the connection")) + "\n", true};
  }
  Json id = nullptr;
  std::string method;
  Json params = Json::object();
  std::optional<std::string> offered;
  if (parsed->is_object() && !parsed->empty()) {
    const Json& request = *parsed;
    if (const auto it = request.find("id"); it != request.end()) id = *it;
    if (const auto it = request.find("method"); it != request.end() && it->is_string()) method = it->get<std::string>();
    if (const auto it = request.find("params"); it != request.end()) params = *it;
    if (const auto it = request.find("key"); it != request.end() && it->is_string()) {
      offered = it->get<std::string>();
    } else if (method == "auth" && params.is_object()) {
      if (const auto inner = params.find("key"); inner != params.end() && inner->is_string()) {
        offered = inner->get<std::string>();
      }
    }
  }
  if (method == base::kChallengeMethod) {
    const auto nonce = params.is_object() ? params.find(base::kNonceMember) : params.end();
    if (connection.challenged || nonce == params.end() || !nonce->is_string() ||
        !base::is_nonce(nonce->get_ref<const std::string&>())) {
      return step::Reply{reply_line(id, error_reply(kChallengeRefused)), true};
    }
    base::Result<std::string> own_nonce = base::random_hex();
    if (!connection.ends || !own_nonce) {
      return step::Reply{reply_line(id, error_reply("challenge not answered: the connection's addresses are unknown")), true};
    }
    connection.challenged = true;
    connection.client_nonce = nonce->get<std::string>();
    connection.server_nonce = std::move(*own_nonce);
    const std::string proof =
        base::control_proof(server.key, base::ProofRole::Server,
                            {connection.client_nonce, connection.server_nonce, *connection.ends});
    return step::Reply{reply_line(id, Json{{"ok", true},
                                           {"result", Json{{base::kNonceMember, connection.server_nonce},
                                                           {base::kProofMember, proof}}}}),
                       false};
  }
  if (method == base::kProofMethod) {
    // The client's proof, over the exchange this connection's challenge began; once.
    const auto proof = params.is_object() ? params.find(base::kProofMember) : params.end();
    const bool proven = connection.challenged && !connection.proven && connection.ends && proof != params.end() &&
                        proof->is_string() &&
                        base::proof_matches(proof->get_ref<const std::string&>(), server.key, base::ProofRole::Client,
                                            {connection.client_nonce, connection.server_nonce, *connection.ends});
    if (!proven) return step::Reply{reply_line(id, error_reply("unauthorized")), true};
    connection.proven = true;
    if (!connection.authorized_once) {
      connection.authorized_once = true;
      first_authorization = true;
    }
    return step::Reply{reply_line(id, Json{{"ok", true}, {"result", Json::object()}}), false};
  }
  // A key given with the request is checked whatever the connection proved before.
  const bool authorized = offered                   ? key_matches(*offered, server.key)
                          : connection.proven       ? true
                          : connection.remembered_key ? key_matches(*connection.remembered_key, server.key)
                                                      : false;
  if (!authorized) return step::Reply{reply_line(id, error_reply("unauthorized")), true};
  if (!connection.authorized_once) {
    connection.authorized_once = true;
    first_authorization = true;
  }
  if (method == "auth") {
    if (offered) connection.remembered_key = *offered;
    return step::Reply{reply_line(id, Json{{"ok", true}, {"result", Json::object()}}), false};
  }
  return step::Forward{std::move(id), std::move(method), std::move(params)};
}

void serve_connection(int socket, const ui::control::RequestSender& requests,
                      const std::shared_ptr<ui::toolkit::Waker>& waker, const ServerKey& server, const Limits& limits,
                      Handoff start) {
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{socket};
  DeadlineStream stream(socket, start.buffered);
  stream.set_deadline(std::nullopt);
  Connection connection = std::move(start.connection);
  std::optional<step::Forward> pending = std::move(start.first);
  std::string line;
  for (;;) {
    if (!pending) {
      if (stream.read_line(line, limits.longest_line + 1) != DeadlineStream::Read::Line) return;
      if (line.size() > limits.longest_line) {
        (void)send_all(socket, base::to_compact(error_reply("line too long")) + "\n");
        stream.set_deadline(SteadyClock::now() + limits.discard_wait);
        stream.discard_line(limits.longest_discard);
        return;
      }
      bool first_authorization = false;
      Step next = process_line(line, connection, server, first_authorization);
      if (std::holds_alternative<step::Skip>(next)) continue;
      if (const auto* reply = std::get_if<step::Reply>(&next)) {
        if (!send_all(socket, reply->line) || reply->close) return;
        continue;
      }
      pending = std::move(std::get<step::Forward>(next));
    }
    step::Forward forward = std::move(*pending);
    pending.reset();
    auto [sender, receiver] = ui::control::make_reply_channel();
    if (!requests.send({std::move(forward.method), std::move(forward.params), std::move(sender)})) return;
    if (waker) waker->request_repaint();
    std::optional<Json> answer = receiver.wait_for(limits.reply_wait);
    if (!answer) answer = Json{{"ok", false}, {"error", "timeout"}};
    if (!send_all(socket, reply_line(forward.id, std::move(*answer)))) return;
  }
}

bool proves_key(std::uint16_t port, std::string_view key, std::chrono::milliseconds timeout) {
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return false;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{socket};
  const auto ms = timeout.count();
  const timeval wait{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000)};
  (void)::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  (void)::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return false;
  const base::Result<std::string> nonce = base::random_hex();
  if (!nonce) return false;
  const Json challenge{{"method", base::kChallengeMethod}, {"params", Json{{base::kNonceMember, *nonce}}}};
  if (!send_all(socket, base::to_compact(challenge) + "\n")) return false;
  std::string line;
  char chunk[kReadBuffer];
  while (line.find('\n') == std::string::npos && line.size() < kReadBuffer) {
    const ssize_t n = ::recv(socket, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    line.append(chunk, static_cast<std::size_t>(n));
  }
  const base::Result<Json> reply = base::parse_json(base::trim_ascii_space(line.substr(0, line.find('\n'))));
  const std::optional<base::ConnectionEnds> ends = base::connection_ends(socket, false);
  return reply && ends && base::proven_server_nonce(*reply, key, *nonce, *ends);
}

namespace {

// After the port could not be taken: the port's key file is left for a program that holds the
// port and proves its key (another window of this program); any other key file is stale, left
// by a run that was killed, and is removed.
void remove_stale_key_file(const std::filesystem::path& path, std::uint16_t port) {
  const base::Result<base::BoundedRead> read = base::read_bounded(path, path.native(), kKeyBytes * 4);
  if (!read) return;
  const std::string_view key =
      base::trim_ascii_space(std::string_view(reinterpret_cast<const char*>(read->bytes.data()), read->bytes.size()));
  if (!read->too_large && !key.empty() && proves_key(port, key, std::chrono::milliseconds(1000))) return;
  if (::unlink(path.c_str()) == 0) log_at(spdlog::level::info, "removed the stale control key file {}", path.string());
}

// A listening socket on the family's loopback address and the port (0: a free one), or the
// system's error. The system hands over a connection only once it has sent something (or
// after a few seconds), so silent ones take no place in the listener's thread.
std::expected<int, int> listen_on_loopback(int family, std::uint16_t port, const Limits& limits) {
  const int listener = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listener < 0) return std::unexpected(errno);
  sockaddr_storage storage{};
  socklen_t length = 0;
  if (family == AF_INET6) {
    auto& address = reinterpret_cast<sockaddr_in6&>(storage);
    address.sin6_family = AF_INET6;
    address.sin6_port = htons(port);
    address.sin6_addr = in6addr_loopback;
    length = sizeof address;
  } else {
    auto& address = reinterpret_cast<sockaddr_in&>(storage);
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    length = sizeof address;
  }
  const int on = 1;
  (void)::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (family == AF_INET6) (void)::setsockopt(listener, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
  if (::bind(listener, reinterpret_cast<const sockaddr*>(&storage), length) != 0 || ::listen(listener, SOMAXCONN) != 0) {
    const int error = errno;
    ::close(listener);
    return std::unexpected(error);
  }
  const int defer = static_cast<int>(std::max<std::int64_t>(
      1, std::chrono::ceil<std::chrono::seconds>(limits.before_authorization).count()));
  (void)::setsockopt(listener, IPPROTO_TCP, TCP_DEFER_ACCEPT, &defer, sizeof defer);
  return listener;
}

std::uint16_t bound_port(int listener) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  (void)::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

}  // namespace

base::Result<ControlServer> start(std::uint16_t port, const std::optional<std::filesystem::path>& settings_folder,
                                  std::shared_ptr<ui::toolkit::Waker> waker, Limits limits) {
  const std::expected<int, int> v4 = listen_on_loopback(AF_INET, port, limits);
  if (!v4) {
    log_at(spdlog::level::err, "control server failed to bind 127.0.0.1:{}: {}", port, system_error(v4.error()));
    if (settings_folder && port != 0) remove_stale_key_file(base::control_key_path(*settings_folder, port), port);
    return base::fail("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + system_error(v4.error()));
  }
  std::vector<int> listeners{*v4};
  const std::uint16_t bound = bound_port(*v4);
  // The same port on ::1, where localhost may lead first: held here, no other program can
  // take it. Held by another, it is only told: what answers there cannot prove the key.
  if (const std::expected<int, int> v6 = listen_on_loopback(AF_INET6, bound, limits); v6) {
    listeners.push_back(*v6);
    log_at(spdlog::level::info, "control server also listening on [::1]:{}", bound);
  } else if (v6.error() == EADDRNOTAVAIL || v6.error() == EAFNOSUPPORT) {
    log_at(spdlog::level::debug, "no IPv6 loopback address to listen on: {}", system_error(v6.error()));
  } else {
    log_at(spdlog::level::warn,
           "control server could not take [::1]:{} ({}): another program may answer there, and clients that reach "
           "the port through ::1 or localhost meet it first; it cannot prove the key, so the bridge passes it by",
           bound, system_error(v6.error()));
  }
  const auto close_all = [&listeners] {
    for (const int listener : listeners) ::close(listener);
  };
  // Each waiting connection holds a descriptor: a few of those the process may open at most.
  if (rlimit files{}; ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
    limits.most_waiting = std::clamp<std::size_t>(files.rlim_cur / 4, 16, std::max<std::size_t>(16, limits.most_waiting));
  }

  base::Result<std::string> made = make_key();
  if (!made) {
    close_all();
    log_at(spdlog::level::err, "control server not started: {}", made.error().text);
    return base::fail(std::move(made.error()));
  }
  const ServerKey server{std::move(*made)};

  std::optional<std::filesystem::path> key_path;
  std::optional<std::string> problem;
  if (settings_folder) {
    const std::filesystem::path path = base::control_key_path(*settings_folder, bound);
    if (const base::Status written = write_key_file(path, server.key); written) {
      key_path = path;
      log_at(spdlog::level::info, "control server listening on 127.0.0.1:{}, key in {}", bound, path.string());
    } else {
      problem = "control key file not written (" + written.error().text + "): requests will be refused";
      log_at(spdlog::level::err, "{}", *problem);
      log_at(spdlog::level::info, "control server listening on 127.0.0.1:{}", bound);
    }
  } else {
    problem = "no settings folder for the control key file: requests will be refused";
    log_at(spdlog::level::err, "{}", *problem);
    log_at(spdlog::level::info, "control server listening on 127.0.0.1:{}", bound);
  }

  auto [sender, receiver] = ui::control::make_request_queue();
  try {
    base::start_thread("", [listeners, sender, waker, server, limits] { accept_loop(listeners, sender, waker, server, limits); })
        .detach();
  } catch (const std::system_error& e) {
    close_all();
    if (key_path) (void)::unlink(key_path->c_str());
    log_at(spdlog::level::err, "control server not started: {}", e.what());
    return base::fail(std::string("control server not started: ") + e.what());
  }
  return ControlServer{std::move(receiver), std::move(key_path), bound, std::move(problem)};
}

}  // namespace halcyon_write::control_server
