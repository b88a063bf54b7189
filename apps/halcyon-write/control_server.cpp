#include "control_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <spdlog/spdlog.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "base/ascii.h"
#include "base/json_parse.h"
#include "base/json_text.h"
#include "base/log_target.h"
#include "base/settings_folder.h"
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
  explicit DeadlineStream(int socket) : socket_(socket) {}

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
  std::optional<SteadyClock::time_point> deadline_;
  char buffer_[kReadBuffer];
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool failed_ = false;
};

Json error_reply(std::string_view error) { return Json{{"error", std::string(error)}, {"ok", false}}; }

void accept_loop(int listener, const ui::control::RequestSender& requests,
                 const std::shared_ptr<ui::toolkit::Waker>& waker, const std::string& key, const Limits& limits) {
  const auto serving = std::make_shared<std::atomic<std::size_t>>(0);
  for (;;) {
    const int socket = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (socket < 0) {
      // A failed accept is dropped; one that is not about a single connection (no descriptors
      // or memory left) waits a moment instead of spinning.
      if (errno != EINTR && errno != ECONNABORTED) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }
    if (serving->load() >= limits.most_connections) {
      ::close(socket);  // over the limit: the client sees the connection closed
      continue;
    }
    serving->fetch_add(1);
    try {
      base::start_thread("", [socket, requests, waker, key, limits, serving] {
        serve_connection(socket, requests, waker, key, limits);
        serving->fetch_sub(1);
      }).detach();
    } catch (const std::system_error&) {
      serving->fetch_sub(1);
      ::close(socket);  // no thread for it: the client sees the connection closed
    }
  }
}

}  // namespace

base::Result<std::string> make_key() {
  std::uint8_t bytes[kKeyBytes];
  std::size_t filled = 0;
  while (filled < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return base::fail("no random bytes: " + system_error(errno));
    filled += static_cast<std::size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key;
  key.reserve(2 * kKeyBytes);
  for (const std::uint8_t b : bytes) {
    key.push_back(kHex[b >> 4]);
    key.push_back(kHex[b & 0xF]);
  }
  return key;
}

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

Step process_line(std::string_view line, Connection& connection, std::string_view key, bool& first_authorization) {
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
  const std::optional<std::string>& chosen = offered ? offered : connection.remembered_key;
  if (!chosen || !key_matches(*chosen, key)) return step::Reply{reply_line(id, error_reply("unauthorized")), true};
  if (!connection.authorized_once) {
    connection.authorized_once = true;
    first_authorization = true;
  }
  if (method == "auth") {
    connection.remembered_key = *chosen;
    return step::Reply{reply_line(id, Json{{"ok", true}, {"result", Json::object()}}), false};
  }
  return step::Forward{std::move(id), std::move(method), std::move(params)};
}

void serve_connection(int socket, const ui::control::RequestSender& requests,
                      const std::shared_ptr<ui::toolkit::Waker>& waker, const std::string& key, const Limits& limits) {
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{socket};
  DeadlineStream stream(socket);
  stream.set_deadline(SteadyClock::now() + limits.before_authorization);
  Connection connection;
  std::string line;
  for (;;) {
    if (stream.read_line(line, limits.longest_line + 1) != DeadlineStream::Read::Line) return;
    if (line.size() > limits.longest_line) {
      (void)send_all(socket, base::to_compact(error_reply("line too long")) + "\n");
      stream.set_deadline(SteadyClock::now() + limits.discard_wait);
      stream.discard_line(limits.longest_discard);
      return;
    }
    bool first_authorization = false;
    Step next = process_line(line, connection, key, first_authorization);
    if (first_authorization) stream.set_deadline(std::nullopt);
    if (std::holds_alternative<step::Skip>(next)) continue;
    if (const auto* reply = std::get_if<step::Reply>(&next)) {
      if (!send_all(socket, reply->line) || reply->close) return;
      continue;
    }
    auto& forward = std::get<step::Forward>(next);
    auto [sender, receiver] = ui::control::make_reply_channel();
    if (!requests.send({std::move(forward.method), std::move(forward.params), std::move(sender)})) return;
    if (waker) waker->request_repaint();
    std::optional<Json> answer = receiver.wait_for(limits.reply_wait);
    if (!answer) answer = Json{{"ok", false}, {"error", "timeout"}};
    if (!send_all(socket, reply_line(forward.id, std::move(*answer)))) return;
  }
}

std::optional<ControlServer> start(std::uint16_t port, const std::optional<std::filesystem::path>& settings_folder,
                                   std::shared_ptr<ui::toolkit::Waker> waker, Limits limits) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int on = 1;
  if (listener >= 0) (void)::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 64) != 0) {
    const int error = errno;
    if (listener >= 0) ::close(listener);
    log_at(spdlog::level::err, "control server failed to bind 127.0.0.1:{}: {}", port, system_error(error));
    return std::nullopt;
  }
  socklen_t length = sizeof address;
  (void)::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  const std::uint16_t bound = ntohs(address.sin_port);

  base::Result<std::string> made = make_key();
  if (!made) {
    ::close(listener);
    log_at(spdlog::level::err, "control server not started: {}", made.error().text);
    return std::nullopt;
  }
  const std::string key = std::move(*made);

  std::optional<std::filesystem::path> key_path;
  if (settings_folder) {
    const std::filesystem::path path = base::control_key_path(*settings_folder, bound);
    if (const base::Status written = write_key_file(path, key); written) {
      key_path = path;
      log_at(spdlog::level::info, "control server listening on 127.0.0.1:{}, key in {}", bound, path.string());
    } else {
      log_at(spdlog::level::err, "control key file not written ({}): requests will be refused", written.error().text);
      log_at(spdlog::level::info, "control server listening on 127.0.0.1:{}", bound);
    }
  } else {
    log_at(spdlog::level::err, "no settings folder for the control key file: requests will be refused");
    log_at(spdlog::level::info, "control server listening on 127.0.0.1:{}", bound);
  }

  auto [sender, receiver] = ui::control::make_request_queue();
  try {
    base::start_thread("", [listener, sender, waker, key, limits] { accept_loop(listener, sender, waker, key, limits); })
        .detach();
  } catch (const std::system_error& e) {
    ::close(listener);
    if (key_path) (void)::unlink(key_path->c_str());
    log_at(spdlog::level::err, "control server not started: {}", e.what());
    return std::nullopt;
  }
  return ControlServer{std::move(receiver), std::move(key_path), bound};
}

}  // namespace halcyon_write::control_server
