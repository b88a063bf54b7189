/*
 * Carries control-channel calls to a running desktop program as single lines of JSON over TCP. A
 * call gets an id, `request` decides about repeating it, and `attempt` makes sure of a connection,
 * has the other side prove that it knows the control key, sends the line and reads one line back.
 * Each failure carries a stage that says whether the request can have arrived, and that stage
 * alone decides whether it is sent again. The socket, its read buffer and the proven state belong
 * together and are dropped together by `disconnect`, while the key and the resolved addresses
 * outlive it. The free functions before the class code parse and resolve addresses, judge loopback
 * and find the key.
 */
#include "mcp/bridge.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>

#include "base/ascii.h"
#include "base/control_proof.h"
#include "base/json_parse.h"
#include "base/json_text.h"
#include "base/log_target.h"
#include "base/read_file.h"
#include "base/settings_folder.h"
#include "base/short_text.h"
#include "base/spdlog.h"
#include "base/utf8.h"
#include "base/white_space.h"

namespace mcp::backend {
namespace {

using base::Json;

// A control key file holds one key; anything far larger is not one.
constexpr std::uint64_t kMaxKeyFileBytes = 1 << 16;

// Copies the text at once, because a later `strerror` call may overwrite its buffer.
std::string system_error(int code) { return std::strerror(code); }

// An unsigned 16-bit decimal with an optional leading "+".
std::optional<std::uint16_t> read_port(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  // Five digits at most keep the sum at 99999 or less, so it cannot overflow before the range
  // check: "65535" passes, "65536" fails there, and "000080" is refused for its length. The plus
  // sign is already off and does not count.
  if (text.empty() || text.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

// The text between one surrounding pair of brackets, or the text itself.
std::string_view unbracket(std::string_view host) {
  // The length test keeps `front` and `back` off an empty view.
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
  return host;
}

// `family` says which of the two addresses is filled in; `parse_ip` hands out only AF_INET or
// AF_INET6.
struct IpAddress {
  int family = AF_UNSPEC;
  in_addr v4{};
  in6_addr v6{};
};

std::optional<IpAddress> parse_ip(std::string_view text) {
  // `inet_pton` needs a terminated string, which a view does not promise. It reads numeric
  // addresses only, so no name is looked up here.
  const std::string s(text);
  IpAddress ip;
  if (::inet_pton(AF_INET, s.c_str(), &ip.v4) == 1) {
    ip.family = AF_INET;
    return ip;
  }
  if (::inet_pton(AF_INET6, s.c_str(), &ip.v6) == 1) {
    ip.family = AF_INET6;
    return ip;
  }
  return std::nullopt;
}

bool is_loopback_v4(const in_addr& a) { return (ntohl(a.s_addr) >> 24) == 127; }

bool is_loopback_v6(const in6_addr& a) {
  if (IN6_IS_ADDR_LOOPBACK(&a)) return true;
  return IN6_IS_ADDR_V4MAPPED(&a) && a.s6_addr[12] == 127;
}

bool is_loopback_ip(const IpAddress& ip) {
  return ip.family == AF_INET ? is_loopback_v4(ip.v4) : is_loopback_v6(ip.v6);
}

// "a.b.c.d:port" or "[v6]:port", with nothing else around.
std::optional<IpAddress> parse_socket_address(std::string_view text) {
  // The last colon is the one before the port, since an IPv6 host has colons of its own.
  // `read_port` would take a leading plus sign, so that is refused separately.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || !read_port(text.substr(colon + 1)) || text.substr(colon + 1).starts_with('+')) {
    return std::nullopt;
  }
  const std::string_view host = text.substr(0, colon);
  if (host.starts_with('[')) {
    if (!host.ends_with(']')) return std::nullopt;
    std::optional<IpAddress> ip = parse_ip(unbracket(host));
    if (ip && ip->family == AF_INET6) return ip;
    return std::nullopt;
  }
  std::optional<IpAddress> ip = parse_ip(host);
  if (ip && ip->family == AF_INET) return ip;
  return std::nullopt;
}

void warn(std::string_view text) {
  // A logger that cannot be found or written to must not fail the caller, which already holds a
  // working bridge.
  try {
    base::target_logger("scrivano_mcp::backend")->warn("{}", text);
  } catch (...) {
  }
}

// Connects to one address within the time-out; the socket or the system error text.
base::Result<int> connect_one(const SocketAddress& address, std::chrono::milliseconds timeout) {
  // The socket starts non-blocking so that `connect` returns at once and the wait is bounded by
  // `poll`. On success the caller owns the descriptor; on failure it is closed here.
  const int fd = ::socket(address.storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return base::fail(system_error(errno));
  // The code comes in as an argument, so `errno` is read before `close` can change it.
  const auto give_up = [fd](int code) {
    ::close(fd);
    return base::fail(system_error(code));
  };
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address.storage), address.length) != 0) {
    if (errno != EINPROGRESS) return give_up(errno);
    pollfd p{fd, POLLOUT, 0};
    int ready = 0;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      // The time left is worked out anew after each signal, so interruptions do not lengthen the
      // wait. It is kept at 0 or more because a negative value would make `poll` wait without end.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      ready = ::poll(&p, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
      if (ready < 0 && errno == EINTR) continue;
      break;
    }
    if (ready < 0) return give_up(errno);
    if (ready == 0) return give_up(ETIMEDOUT);
    // The socket also becomes ready when the connection fails, so SO_ERROR has to tell the two
    // apart.
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return give_up(errno);
    if (error != 0) return give_up(error);
  }
  // Back to blocking mode: `send_all` and `read_line` wait inside the system call, and the receive
  // time-out set later works only on a blocking socket.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return give_up(errno);
  return fd;
}

// Sends every byte; `sent` counts those that went out.
base::Status send_all(int fd, std::string_view bytes, std::size_t& sent) {
  // The count is valid on failure too, and callers use it to tell a request that never left from
  // one partly sent.
  sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE would
    // end the process by default.
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return base::fail(system_error(errno));
    sent += static_cast<std::size_t>(n);
  }
  return {};
}

}  // namespace

base::Result<std::vector<SocketAddress>> resolve(std::string_view address) {
  const std::size_t colon = address.rfind(':');
  if (colon == std::string_view::npos) return base::fail("invalid socket address");
  const std::optional<std::uint16_t> port = read_port(address.substr(colon + 1));
  if (!port) return base::fail("invalid port value");
  const std::string host(unbracket(address.substr(0, colon)));
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Naming one socket type keeps `getaddrinfo` from listing each address once per type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // The service is null, so the results come without a port and it is written into each one below.
  // With EAI_SYSTEM the reason is in `errno`, not in the return code.
  if (const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &found); rc != 0) {
    return base::fail(rc == EAI_SYSTEM ? system_error(errno) : std::string(::gai_strerror(rc)));
  }
  std::vector<SocketAddress> out;
  for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
    // The length test keeps the copy below inside `storage`. If nothing passes the filter the list
    // is empty, which `connect` reports as an error.
    if ((a->ai_family != AF_INET && a->ai_family != AF_INET6) || a->ai_addrlen > sizeof(sockaddr_storage)) continue;
    SocketAddress s;
    std::memcpy(&s.storage, a->ai_addr, a->ai_addrlen);
    s.length = a->ai_addrlen;
    if (a->ai_family == AF_INET) {
      reinterpret_cast<sockaddr_in*>(&s.storage)->sin_port = htons(*port);
    } else {
      reinterpret_cast<sockaddr_in6*>(&s.storage)->sin6_port = htons(*port);
    }
    out.push_back(s);
  }
  ::freeaddrinfo(found);
  return out;
}

std::optional<std::string> held_beside(std::string_view address, const std::vector<SocketAddress>& resolved) {
  if (resolved.empty()) return std::nullopt;
  std::uint16_t port = 0;
  for (const SocketAddress& a : resolved) {
    if (a.storage.ss_family != AF_INET6) return std::nullopt;
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(a.storage);
    if (!IN6_IS_ADDR_LOOPBACK(&v6.sin6_addr)) return std::nullopt;
    port = ntohs(v6.sin6_port);
  }
  SocketAddress v4;
  auto& in = reinterpret_cast<sockaddr_in&>(v4.storage);
  in.sin_family = AF_INET;
  in.sin_port = htons(port);
  in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  v4.length = sizeof in;
  for (const SocketAddress& a : resolved) {
    base::Result<int> there = connect_one(a, std::chrono::seconds(1));
    if (there) {
      ::close(*there);
      return std::nullopt;
    }
  }
  base::Result<int> beside = connect_one(v4, std::chrono::seconds(1));
  if (!beside) return std::nullopt;
  ::close(*beside);
  const std::string p = std::to_string(port);
  return "nothing listens at " + std::string(address) + " while 127.0.0.1:" + p +
         " is held, and halcyon-write takes both when it starts with `--control " + p +
         "`, so it will not listen there: connect to 127.0.0.1:" + p + ", or start halcyon-write with another port";
}

bool is_loopback(std::string_view address) {
  // The order matters. A bare "::1" has to be tried whole before anything is cut at the last
  // colon, which would leave ":" as the host. What remains is a host with or without a port, and
  // of names only "localhost" counts: others are not looked up, even if they lead to 127.0.0.1.
  if (std::optional<IpAddress> ip = parse_socket_address(address)) return is_loopback_ip(*ip);
  if (std::optional<IpAddress> ip = parse_ip(address)) return is_loopback_ip(*ip);
  const std::size_t colon = address.rfind(':');
  const std::string_view host = unbracket(colon == std::string_view::npos ? address : address.substr(0, colon));
  if (std::optional<IpAddress> ip = parse_ip(host)) return is_loopback_ip(*ip);
  return base::ascii_iequals(host, "localhost");
}

// Judges the address a socket really has, where the text form judges what the user wrote.
bool is_loopback(const SocketAddress& address) {
  if (address.storage.ss_family == AF_INET) {
    return is_loopback_v4(reinterpret_cast<const sockaddr_in*>(&address.storage)->sin_addr);
  }
  if (address.storage.ss_family == AF_INET6) {
    return is_loopback_v6(reinterpret_cast<const sockaddr_in6*>(&address.storage)->sin6_addr);
  }
  return false;
}

std::string loopback_message(std::string_view address) {
  return std::string(address) +
         " is not a loopback address, so the control key is not sent (it only goes to 127.0.0.0/8, ::1 and "
         "localhost) and halcyon-write refuses requests; run the bridge where halcyon-write runs and reach it through "
         "127.0.0.1 (no tunnel or relay can carry the proof of the key)";
}

base::Result<std::string> control_key_from(std::string_view address, const char* environment_key,
                                           const std::optional<std::filesystem::path>& settings_folder,
                                           const std::filesystem::path& sandbox_info) {
  std::optional<std::uint16_t> port;
  if (const std::size_t colon = address.rfind(':'); colon != std::string_view::npos) {
    port = read_port(address.substr(colon + 1));
  }
  // The environment comes first and needs neither a port nor a settings folder. A value that is
  // blank or not valid UTF-8 is passed over and the key file is tried.
  if (environment_key != nullptr && base::utf8::is_valid(environment_key)) {
    const std::string_view key = base::trim_white_space(environment_key);
    if (!key.empty()) return std::string(key);
  }
  if (!settings_folder || !port) {
    return base::fail("no control key: set SCRIVANO_CONTROL_KEY (no settings folder or port to find the key file)");
  }
  const std::filesystem::path path = base::control_key_path(*settings_folder, *port, sandbox_info);
  const base::Result<base::BoundedRead> read = base::read_bounded(path, path.native(), kMaxKeyFileBytes);
  // A file that is unreadable or too large gives an empty view, as one with invalid UTF-8 does
  // below, so all of them end in the same message as a blank file. The view points into `read`,
  // which must live until the key is copied out.
  const std::string_view content =
      read && !read->too_large ? std::string_view(reinterpret_cast<const char*>(read->bytes.data()), read->bytes.size())
                               : std::string_view();
  const std::string_view key = base::utf8::is_valid(content) ? base::trim_white_space(content) : std::string_view();
  if (key.empty()) {
    return base::fail("no control key: set SCRIVANO_CONTROL_KEY, or start halcyon-write with --control " +
                      std::to_string(*port) + " (it writes " + path.string() + ")");
  }
  return std::string(key);
}

base::Result<std::string> control_key(std::string_view address) {
  // The environment and the folder are looked at on each call, so asking again after the desktop
  // program restarts can find its new key.
  return control_key_from(address, std::getenv("SCRIVANO_CONTROL_KEY"), base::settings_folder());
}

// `options.codecs` is read for the base class before `options` is moved into its member. No
// connection is opened here: `open` or the first call does that.
BridgeBackend::BridgeBackend(std::string address, Options options)
    : Backend(options.codecs), address_(std::move(address)), options_(std::move(options)) {}

BridgeBackend::~BridgeBackend() { disconnect(); }

void BridgeBackend::disconnect() {
  // Both descriptors are closed, since the reader is a duplicate and the connection stays up while
  // either is open. May be called repeatedly. `key_` and `addresses_` are kept, because `prove`
  // needs them when it moves on to the next address.
  if (reader_ >= 0) ::close(reader_);
  if (writer_ >= 0) ::close(writer_);
  reader_ = writer_ = -1;
  replies_.reset();
  proven_ = false;
}

base::Status BridgeBackend::connect() {
  disconnect();
  // A full connect forgets the key, so the next proof asks the key source again; `connect_from`
  // does not.
  key_.reset();
  base::Result<std::vector<SocketAddress>> addresses = options_.resolver(address_);
  if (!addresses) return base::fail(std::move(addresses.error()));
  if (addresses->empty()) return base::fail("cannot resolve " + address_);
  // Kept after connecting, so that `prove` can go on to later addresses when the first listener
  // turns out to be the wrong one.
  addresses_ = std::move(*addresses);
  if (base::Result<std::size_t> at = connect_from(0); !at) return base::fail(std::move(at.error()));
  return {};
}

base::Result<std::size_t> BridgeBackend::connect_from(std::size_t first) {
  disconnect();
  base::Result<int> socket = base::fail("cannot resolve " + address_);
  std::size_t index = first;
  for (; index < addresses_.size(); ++index) {
    socket = connect_one(addresses_[index], options_.connect_timeout);
    if (socket) break;
  }
  if (!socket) return base::fail(std::move(socket.error()));
  const int fd = *socket;

  // Sends the short request lines at once instead of holding them back to be joined with later
  // data.
  const int on = 1;
  (void)::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  const auto ms = options_.receive_timeout.count();
  // 1500 ms becomes 1 s and 500000 us. A zero time-out would mean waiting without limit.
  timeval wait{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000)};
  (void)::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);

  SocketAddress peer;
  peer.length = sizeof peer.storage;
  const bool peer_known = ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer.storage), &peer.length) == 0;
  key_allowed_ = is_loopback(address_) && peer_known && is_loopback(peer);

  // The duplicate refers to the same socket, so the options set above hold for reading as well.
  const int reader = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (reader < 0) {
    // Saved first, because `close` may change `errno`.
    const int code = errno;
    ::close(fd);
    return base::fail(system_error(code));
  }
  writer_ = fd;
  reader_ = reader;
  replies_.emplace(reader);
  address_index_ = index;
  return index;
}

std::expected<std::string, ReplyReader::Error> ReplyReader::read_line() {
  const auto lost = [](std::string text) { return std::unexpected(Error{true, std::move(text)}); };
  std::string line;
  for (;;) {
    // Unread bytes lie between `start_` and `end_`. With "ab\ncd" buffered, "ab" is returned and
    // "cd" stays for the next call.
    const char* begin = buffer_.data() + start_;
    const std::size_t available = end_ - start_;
    if (const void* newline = std::memchr(begin, '\n', available)) {
      const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(newline) - begin);
      line.append(begin, length);
      start_ += length + 1;
      return line;
    }
    line.append(begin, available);
    start_ = end_ = 0;
    // Tested between reads, so a line can outgrow the limit by no more than one buffer. The error
    // is not marked as lost, which makes it final for the caller.
    if (line.size() > kMaxLine) {
      return std::unexpected(Error{false, "bad reply from halcyon-write: reply line longer than " + std::to_string(kMaxLine) + " bytes"});
    }
    const ssize_t n = ::recv(fd_, buffer_.data(), buffer_.size(), 0);
    if (n < 0 && errno == EINTR) continue;
    // An expired receive time-out shows up as EAGAIN, which would read as "try again", so it is
    // reported as a time-out.
    if (n < 0) return lost(system_error(errno == EAGAIN || errno == EWOULDBLOCK ? ETIMEDOUT : errno));
    // An end of stream after some bytes hands them over as a line, and the JSON parser decides
    // whether they are complete.
    if (n == 0) {
      if (line.empty()) return lost("control channel closed");
      return line;
    }
    end_ = static_cast<std::size_t>(n);
  }
}

base::Result<Json> parse_reply(std::string_view line) {
  base::Result<Json> reply = base::parse_json(base::trim_white_space(line));
  if (!reply) return base::fail("bad reply from halcyon-write: " + reply.error().text);
  return reply;
}

bool is_refusal(const Json& reply) {
  if (!reply.is_object()) return false;
  const auto error = reply.find("error");
  return error != reply.end() && error->is_string() && error->get_ref<const std::string&>() == "unauthorized";
}

base::Result<Json> reply_result(const Json& reply, bool key_allowed, std::string_view address) {
  if (!reply.is_object()) return base::fail("unknown error");
  // Only a boolean true counts as success; `"ok": 1` goes on to the error cases. A success without
  // `result` gives null.
  if (const auto ok = reply.find("ok"); ok != reply.end() && ok->is_boolean() && ok->get<bool>()) {
    const auto result = reply.find("result");
    return result == reply.end() ? Json() : *result;
  }
  // Tested before the general error text, so that the bare word is replaced by an explanation that
  // depends on whether the key could be used.
  if (is_refusal(reply)) {
    if (key_allowed) {
      return base::fail("unauthorized: halcyon-write at " + std::string(address) +
                        " refused the control key (from SCRIVANO_CONTROL_KEY or its key file)");
    }
    return base::fail("unauthorized: " + loopback_message(address));
  }
  if (const auto error = reply.find("error"); error != reply.end() && error->is_string()) {
    // The desktop program stopped waiting for its interface, which may still carry it out.
    if (error->get_ref<const std::string&>() == "timeout") {
      return base::fail(unknown_outcome(address, "it did not answer within 60 seconds"));
    }
    return base::fail(error->get<std::string>());
  }
  return base::fail("unknown error");
}

std::string unproven_message(std::string_view address, std::string_view answer) {
  return "halcyon-write at " + std::string(address) +
         " did not prove that it knows the control key, so neither the key nor the request was sent (another "
         "program may hold the port or stand between the two, or halcyon-write is older than this bridge); it "
         "answered: " +
         base::short_prefix(answer, 200);
}

// Used for a lost connection and for the program's own "timeout" reply, since in both cases the
// request may have run.
std::string unknown_outcome(std::string_view address, std::string_view why) {
  return "no answer from halcyon-write at " + std::string(address) + " (" + std::string(why) +
         "): the request may still be carried out, so look with get_text or inspect_document before sending it again";
}

std::string ended_before_answering(std::string_view address, std::string_view why, std::string_view refused) {
  return "halcyon-write at " + std::string(address) + " has ended without answering (" + std::string(why) +
         ", and it no longer accepts connections: " + std::string(refused) +
         "): start it again and open the document to see what it holds";
}

bool BridgeBackend::peer_closed() const {
  pollfd p{writer_, POLLIN | POLLRDHUP, 0};
  // Looks without waiting. A failing `poll` counts as still open, and the send that follows then
  // brings out the error.
  if (::poll(&p, 1, 0) <= 0) return false;
  // Anything to read before a request is sent (an end of stream, or bytes no request asked
  // for) means the connection is not fit for the next one.
  return (p.revents & (POLLIN | POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

// One try at one request. NotSent means the request did not go out and may be repeated,
// MaybeDelivered that repeating could run it twice, and Final that another try is of no use.
std::expected<Json, BridgeBackend::Failure> BridgeBackend::attempt(std::uint64_t id, std::string_view method,
                                                                  const Json& params) {
  using enum Failure::Stage;
  const auto failure = [](Failure::Stage stage, std::string text) {
    return std::unexpected(Failure{stage, std::move(text)});
  };
  // A connection that the other side closed (a restarted desktop program) is replaced before
  // anything is sent on it.
  if (connected() && peer_closed()) disconnect();
  if (!connected()) {
    if (base::Status ok = connect(); !ok) return failure(NotSent, std::move(ok.error().text));
  }
  // `proven_` is cleared with the connection, so the proof runs once per connection and not once
  // per request.
  if (!proven_) {
    if (std::expected<void, Failure> proved = prove(); !proved) return std::unexpected(std::move(proved.error()));
  }
  // The connection is authorized by the proofs: the request carries no key.
  const Json request{{"id", base::json_u64(id)}, {"method", method}, {"params", params}};
  std::string text = base::to_compact(request);
  text.push_back('\n');
  std::size_t sent = 0;
  if (base::Status ok = send_all(writer_, text, sent); !ok) {
    disconnect();
    // If 300 of 500 bytes went out, the request counts as possibly delivered; only a count of 0
    // allows a repeat.
    return failure(sent == 0 ? NotSent : MaybeDelivered, std::move(ok.error().text));
  }
  std::expected<std::string, ReplyReader::Error> line = replies_->read_line();
  if (!line) {
    // The connection cannot be kept: replies are matched to requests by order alone, so a late one
    // would be taken for the answer to the next request.
    disconnect();
    return failure(line.error().lost ? MaybeDelivered : Final, std::move(line.error().text));
  }
  base::Result<Json> reply = parse_reply(*line);
  if (!reply) return failure(Final, std::move(reply.error().text));
  return std::move(*reply);
}

std::expected<Json, BridgeBackend::Failure> BridgeBackend::exchange(const Json& message, std::string& answer) {
  using enum Failure::Stage;
  std::string text = base::to_compact(message);
  text.push_back('\n');
  std::size_t sent = 0;
  // Messages sent here come before the caller's request, so even a partial send or a lost answer
  // leaves that request unsent and open to a repeat.
  if (base::Status ok = send_all(writer_, text, sent); !ok) return std::unexpected(Failure{NotSent, std::move(ok.error().text)});
  std::expected<std::string, ReplyReader::Error> line = replies_->read_line();
  if (!line) return std::unexpected(Failure{line.error().lost ? NotSent : Final, std::move(line.error().text)});
  answer = std::move(*line);
  base::Result<Json> reply = parse_reply(answer);
  // An answer that is not JSON becomes null, which proves nothing. Its raw text stays in `answer`
  // for the error message.
  return reply ? std::move(*reply) : Json();
}

std::expected<void, BridgeBackend::Failure> BridgeBackend::prove() {
  using enum Failure::Stage;
  // A connection whose exchange went wrong is not used again.
  const auto failure = [this](Failure::Stage stage, std::string text) {
    disconnect();
    return std::unexpected(Failure{stage, std::move(text)});
  };
  if (!key_) {
    base::Result<std::string> key = options_.key_source(address_);
    // Returned without dropping the connection, as nothing has been sent on it yet; the next
    // attempt asks for the key again.
    if (!key) return std::unexpected(Failure{Final, std::move(key.error().text)});
    key_ = std::move(*key);
  }
  for (;;) {
    // Each round belongs to one connection, so the ends and the nonce are taken anew after moving
    // to another address.
    const std::optional<base::ConnectionEnds> ends = base::connection_ends(writer_, false);
    const base::Result<std::string> nonce = base::random_hex();
    if (!nonce) return failure(Final, nonce.error().text);
    if (!ends) return failure(NotSent, "cannot read the connection's addresses: " + system_error(errno));
    std::string answer;
    std::expected<Json, Failure> reply =
        exchange(Json{{"method", base::kChallengeMethod}, {"params", Json{{base::kNonceMember, *nonce}}}}, answer);
    if (!reply) return failure(reply.error().stage, std::move(reply.error().text));
    // The answer is checked against the key, this round's nonce and the ends of this very
    // connection.
    std::optional<std::string> server_nonce = base::proven_server_nonce(*reply, *key_, *nonce, *ends);
    if (!server_nonce) {
      // The program may have been started again since the key was read: its key file then
      // holds the key it proved.
      base::Result<std::string> fresh = options_.key_source(address_);
      // The same answer is checked again with the fresh key, without a second challenge. The new
      // key replaces the old one only if it fits.
      if (fresh && *fresh != *key_) server_nonce = base::proven_server_nonce(*reply, *fresh, *nonce, *ends);
      if (server_nonce) key_ = std::move(*fresh);
    }
    if (!server_nonce) {
      // Not the desktop program, or not on this connection (something stands between): it
      // gets nothing more, and the next address the name leads to is tried.
      if (address_index_ + 1 < addresses_.size() && connect_from(address_index_ + 1)) continue;
      // Forgotten so that the next attempt reads the key again instead of failing on the same one.
      key_.reset();
      return failure(Final, unproven_message(address_, answer));
    }
    // Without permission to use the key the client's proof is left out. The request still goes
    // out, and a refusal of it is turned into the loopback explanation.
    if (key_allowed_) {
      const std::string proof =
          base::control_proof(*key_, base::ProofRole::Client, {*nonce, *server_nonce, *ends});
      std::expected<Json, Failure> accepted =
          exchange(Json{{"method", base::kProofMethod}, {"params", Json{{base::kProofMember, proof}}}}, answer);
      if (!accepted) return failure(accepted.error().stage, std::move(accepted.error().text));
      if (const base::Result<Json> refused = reply_result(*accepted, true, address_); !refused) {
        return failure(Final, std::move(refused.error().text));
      }
    }
    proven_ = true;
    return {};
  }
}

base::Result<Json> BridgeBackend::request(std::uint64_t id, std::string_view method, const Json& params) {
  // Two attempts at most. Only NotSent comes round again: the first time silently, the second time
  // as "not reachable".
  for (int round = 0;; ++round) {
    std::expected<Json, Failure> reply = attempt(id, method, params);
    if (reply) return std::move(*reply);
    switch (reply.error().stage) {
      case Failure::Stage::Final:
        return base::fail(std::move(reply.error().text));
      case Failure::Stage::MaybeDelivered: {
        // Sent again, the request might be carried out twice: say so instead, unless the
        // program is gone (nothing accepts a connection any more), which is said instead.
        if (base::Status again = connect(); !again) {
          return base::fail(ended_before_answering(address_, reply.error().text, again.error().text));
        }
        // The connect above succeeded, so something still accepts connections there. The new
        // connection is kept for the next call.
        return base::fail(unknown_outcome(address_, reply.error().text));
      }
      case Failure::Stage::NotSent:
        if (round == 1) return base::fail("halcyon-write at " + address_ + " is not reachable: " + reply.error().text);
        break;
    }
  }
}

base::Result<Json> BridgeBackend::type_paragraphs(std::string_view text) {
  // The whole text goes as one request instead of one per line, so a lost answer leaves a single
  // request in doubt.
  return call("engine.typeParagraphs", Json{{"text", text}});
}

base::Result<Json> BridgeBackend::call(std::string_view method, Json params) {
  const std::uint64_t id = next_id_++;
  base::Result<Json> reply = request(id, method, params);
  if (!reply) return reply;
  // Dropping the connection is enough to renew the key, because `attempt` then goes through
  // `connect`, which clears it. The repeat happens once, under the same id, and relies on a
  // refused request not having been carried out.
  if (is_refusal(*reply) && key_allowed_) {
    // A restarted desktop program has a new key: reconnecting reads the key file afresh.
    disconnect();
    reply = request(id, method, params);
    if (!reply) return reply;
  }
  // A refused connection is dropped: the next call connects and fetches the key again.
  if (is_refusal(*reply)) disconnect();
  // `key_allowed_` still describes the connection that gave this reply, even if it was dropped
  // just above.
  return reply_result(*reply, key_allowed_, address_);
}

base::Result<std::unique_ptr<BridgeBackend>> open(std::string_view address, BridgeBackend::Options options) {
  // Connects but does not prove the key yet, so a wrong key shows at the first call. An address
  // that is not loopback brings only a warning, and the bridge is still returned.
  auto bridge = std::make_unique<BridgeBackend>(std::string(address), std::move(options));
  if (base::Status ok = bridge->connect(); !ok) return base::fail(std::move(ok.error()));
  if (!bridge->key_allowed()) warn(loopback_message(address));
  return bridge;
}

}  // namespace mcp::backend
