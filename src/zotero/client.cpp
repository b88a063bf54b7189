/*
 * Runs a session in layers: run_session opens the socket through connect_to and passes it to
 * exchange, which sends the command and then alternates read_frame, read_reply, the caller's
 * handler and write_frame. The socket is blocking once connected, so a wait for Zotero ends by
 * data, by the receive time-out or by the stream being shut down. Connection and framing failures
 * end the session as a ClientError, while an unreadable call or a failed handler only produces an
 * "ERR:" answer and an entry in the outcome. The functions share nothing but the descriptor, which
 * must stand at a frame boundary whenever read_frame is entered.
 */
#include "zotero/client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "base/ascii.h"
#include "base/json_parse.h"
#include "base/json_text.h"
#include "zotero/log.h"

namespace zotero {

namespace {

// The system's text for an error number, with the number.
std::string system_text(int error) {
  return std::string(std::strerror(error)) + " (os error " + std::to_string(error) + ")";
}

// Covers the failures up to the end of the connect, where the advice to start Zotero makes sense;
// system errors after that point go through io.
ClientError not_running(int error) { return {ClientError::Kind::NotRunning, system_text(error)}; }
ClientError io(int error) { return {ClientError::Kind::Io, system_text(error)}; }
ClientError protocol(std::string text) { return {ClientError::Kind::Protocol, std::move(text)}; }

// Closes the descriptor when it goes out of scope.
struct SocketGuard {
  // -1 means that nothing is owned, so setting it hands the descriptor on without closing it.
  int fd = -1;
  ~SocketGuard() {
    if (fd >= 0) ::close(fd);
  }
};

enum class Fill { Full, EndOfStream };

// Receives until `size` bytes are in `out`; EndOfStream with `got` bytes when the stream ends
// first. `reset_is_end` counts a connection shut down by the peer as an end.
std::expected<Fill, ClientError> receive_all(int fd, char* out, std::size_t size, std::size_t& got,
                                             bool reset_is_end) {
  got = 0;
  // A size of 0 skips the loop and counts as Full, which lets a frame with an empty payload
  // through.
  while (got < size) {
    const ssize_t n = ::recv(fd, out + got, size - got, 0);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
      continue;
    }
    if (n == 0) return Fill::EndOfStream;
    const int error = errno;
    if (error == EINTR) continue;
    // `got` still tells the caller whether the reset fell between two frames or inside one.
    if (reset_is_end && (error == ECONNRESET || error == ESHUTDOWN || error == ECONNABORTED ||
                         error == EPIPE)) {
      return Fill::EndOfStream;
    }
    // An expired receive time-out arrives here as EAGAIN, so a Zotero that stays silent too long
    // gives an Io error.
    return std::unexpected(io(error));
  }
  return Fill::Full;
}

std::uint32_t read_be32(const char* p) {
  // Plain char may be signed, and a byte of 0x80 or more would then smear ones over the higher
  // bits. The bytes 00 00 01 02 give 258.
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) |
         std::uint32_t{b[3]};
}

void append_be32(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v >> 24));
  out.push_back(static_cast<char>(v >> 16));
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v));
}

// Connects within the time-out: a non-blocking connect waited on with poll.
std::expected<int, ClientError> connect_to(const ConnectorConfig& config) {
  sockaddr_storage address{};
  socklen_t length = 0;
  int family = AF_INET;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
  if (::inet_pton(AF_INET, config.host.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(config.port);
    length = sizeof(sockaddr_in);
  } else if (::inet_pton(AF_INET6, config.host.c_str(), &v6->sin6_addr) == 1) {
    family = AF_INET6;
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(config.port);
    length = sizeof(sockaddr_in6);
  } else {
    // No name lookup takes place: "localhost" fits neither address form and ends here.
    return std::unexpected(not_running(EINVAL));
  }
  SocketGuard socket{::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
  if (socket.fd < 0) return std::unexpected(not_running(errno));
  if (::connect(socket.fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
    if (errno != EINPROGRESS) return std::unexpected(not_running(errno));
    // The deadline is fixed once, so polls restarted after a signal share one time-out instead of
    // each getting a new one.
    const auto deadline = std::chrono::steady_clock::now() + config.connect_timeout;
    for (;;) {
      // Rounding up makes a rest of 0.4 ms wait 1 ms; rounding down would give 0 and report the
      // time-out early.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::unexpected(not_running(ETIMEDOUT));
      pollfd wait{socket.fd, POLLOUT, 0};
      // The cap of 1073741824 ms keeps the count within the int that poll takes.
      const int ready = ::poll(&wait, 1, static_cast<int>(std::min<long long>(left.count(), 1 << 30)));
      if (ready < 0) {
        if (errno == EINTR) continue;
        return std::unexpected(not_running(errno));
      }
      if (ready == 0) return std::unexpected(not_running(ETIMEDOUT));
      break;
    }
    // Writable only means that the attempt is over. SO_ERROR holds its result, for example a
    // refused connection.
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(socket.fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) {
      return std::unexpected(not_running(errno));
    }
    if (error != 0) return std::unexpected(not_running(error));
  }
  // Back to blocking mode, because receive_all and write_frame treat EAGAIN as a failure and not
  // as a reason to wait.
  const int flags = ::fcntl(socket.fd, F_GETFL);
  if (flags < 0 || ::fcntl(socket.fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return std::unexpected(io(errno));
  }
  // Sends small frames at once instead of holding them until earlier data is acknowledged.
  const int one = 1;
  (void)::setsockopt(socket.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);  // failure ignored
  // The receive time-out in whole milliseconds, rounded up and capped.
  const auto total = config.read_timeout.count() < 0 ? 0 : config.read_timeout.count();
  const std::uint64_t nanos = static_cast<std::uint64_t>(total);
  // 1500000 ns gives 1 + 1 = 2 ms, and a time-out as short as 1 ns still gives 1 ms.
  std::uint64_t millis = nanos / 1000000 + (nanos % 1000000 != 0 ? 1 : 0);
  millis = std::min<std::uint64_t>(millis, 4294967295u);
  // A zero SO_RCVTIMEO would mean waiting without limit, so a zero or negative setting is refused.
  if (millis == 0) return std::unexpected(io(EINVAL));
  timeval timeout{};
  // 2500 ms becomes 2 s and 500000 µs.
  timeout.tv_sec = static_cast<time_t>(millis / 1000);
  timeout.tv_usec = static_cast<suseconds_t>((millis % 1000) * 1000);
  if (::setsockopt(socket.fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) != 0) {
    return std::unexpected(io(errno));
  }
  // The caller owns the descriptor from here; without the reset to -1 the guard would close it on
  // return.
  const int fd = socket.fd;
  socket.fd = -1;
  return fd;
}

}  // namespace

// "Refresh" gives 3, the value of ZoteroCommand::Refresh. Test for 255 before casting to the enum,
// since command_name indexes its table unchecked.
std::uint8_t command_index(std::string_view name) {
  for (std::size_t i = 0; i < kCommandNames.size(); ++i) {
    if (base::ascii_iequals(name, kCommandNames[i])) return static_cast<std::uint8_t>(i);
  }
  return 255;
}

std::string ClientError::fmt() const {
  switch (kind) {
    case Kind::NotRunning:
      return "Zotero isn't running (start Zotero and try again): " + text;
    case Kind::Io:
      return "connection to Zotero failed: " + text;
    case Kind::Protocol:
      break;
  }
  return "unexpected data from Zotero: " + text;
}

namespace client {

std::expected<std::optional<Frame>, ClientError> read_frame(int fd) {
  char header[8];
  std::size_t got = 0;
  auto filled = receive_all(fd, header, sizeof header, got, true);
  if (!filled) return std::unexpected(std::move(filled.error()));
  if (*filled == Fill::EndOfStream) {
    // Not one byte of a further header came, so the stream ended at a frame boundary.
    if (got == 0) return std::optional<Frame>();
    return std::unexpected(protocol("connection closed inside a frame header"));
  }
  Frame frame;
  frame.transaction = read_be32(header);
  const std::uint32_t length = read_be32(header + 4);
  // Checked before the resize, so that a length field alone cannot demand up to 4 GiB of memory.
  // Exactly 33554432 bytes still pass.
  if (length > kMaxPayload) {
    return std::unexpected(protocol("frame of " + std::to_string(length) + " bytes is over the " +
                                    std::to_string(kMaxPayload) + "-byte limit"));
  }
  frame.payload.resize(length);
  // Inside a payload a reset is an error: the header has already promised `length` more bytes.
  filled = receive_all(fd, frame.payload.data(), length, got, false);
  if (!filled) return std::unexpected(std::move(filled.error()));
  if (*filled == Fill::EndOfStream) {
    return std::unexpected(ClientError{ClientError::Kind::Io, "failed to fill whole buffer"});
  }
  return std::optional<Frame>(std::move(frame));
}

std::expected<void, ClientError> write_frame(int fd, std::uint32_t transaction,
                                             std::string_view payload) {
  // Also keeps the cast to 32 bits below lossless. In exchange an oversized answer ends the
  // session, as nothing is sent in its place.
  if (payload.size() > kMaxPayload) return std::unexpected(protocol("reply too large"));
  // Header and payload share a buffer so that the 8 header bytes need no send of their own.
  std::string buffer;
  buffer.reserve(8 + payload.size());
  append_be32(buffer, transaction);
  append_be32(buffer, static_cast<std::uint32_t>(payload.size()));
  buffer.append(payload);
  std::size_t sent = 0;
  while (sent < buffer.size()) {
    // MSG_NOSIGNAL turns a closed peer into an EPIPE error; otherwise SIGPIPE could end the whole
    // process. A send may take only part of the buffer, hence the loop.
    const ssize_t n = ::send(fd, buffer.data() + sent, buffer.size() - sent, MSG_NOSIGNAL);
    if (n >= 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (errno == EINTR) continue;
    return std::unexpected(io(errno));
  }
  return {};
}

base::Result<ZoteroCall> read_reply(std::string_view payload) {
  base::Result<base::Json> value = base::parse_json(payload);
  if (!value) return base::fail("not JSON: " + value.error().text);
  if (!value->is_array()) return base::fail("a call must be a JSON array");
  if (value->empty() || !(*value)[0].is_string()) {
    return base::fail("a call must start with the method name");
  }
  ZoteroCall call;
  call.method = (*value)[0].get<std::string>();
  // Two shapes are accepted: ["m",[1,2]] and ["m",1,2] both give the arguments 1 and 2. With a
  // third element, as in ["m",[1,2],3], the array stays whole as the first argument.
  if (value->size() == 2 && (*value)[1].is_array()) {
    for (base::Json& element : (*value)[1]) call.args.push_back(std::move(element));
  } else {
    for (std::size_t i = 1; i < value->size(); ++i) call.args.push_back(std::move((*value)[i]));
  }
  return call;
}

std::string command_message(ZoteroCommand command) {
  std::string out = "{\"command\":";
  base::append_json_string(out, command_name(command));
  out += ",\"templateVersion\":1}";
  return out;
}

std::string reply_text(const base::Result<base::Json>& answer) {
  if (answer) return base::to_compact(*answer);
  return "ERR:" + answer.error().text;
}

std::expected<SessionOutcome, ClientError> exchange(int fd, ZoteroCommand command,
                                                    const CallHandler& handler) {
  if (auto sent = write_frame(fd, 0, command_message(command)); !sent) {
    return std::unexpected(std::move(sent.error()));
  }
  SessionOutcome outcome;
  for (;;) {
    auto frame = read_frame(fd);
    if (!frame) return std::unexpected(std::move(frame.error()));
    if (!*frame) return outcome;  // Zotero closed the connection between frames
    // Id 0 is the one our own command message carries. Incoming frames with it are neither counted
    // nor answered.
    if ((*frame)->transaction == 0) continue;
    ++outcome.calls;
    base::Result<ZoteroCall> call = read_reply((*frame)->payload);
    std::string method;
    // Only an initial value; both branches below replace it.
    base::Result<base::Json> answer = base::fail(std::string());
    if (call) {
      method = call->method;
      log::debug(log::kClient, "Zotero \u2192 " + method);
      // Runs on this thread, and the next frame is not read until the answer has been written.
      answer = handler(*call);
    } else {
      // The frame itself was intact, so the stream is still in step and the session can go on
      // after an "ERR:" answer.
      answer = base::fail(std::move(call.error()));
    }
    if (!answer) {
      log::warn(log::kClient, "Zotero call failed: " + answer.error().text);
      outcome.errors.push_back(answer.error().text);
    }
    // The answer repeats the call's transaction id, which ties it to that call.
    if (auto sent = write_frame(fd, (*frame)->transaction, reply_text(answer)); !sent) {
      return std::unexpected(std::move(sent.error()));
    }
    // Tested after the write, so that Zotero gets its last answer before the socket closes. A
    // handler error on this call still counts as completed and is listed in `errors`.
    if (call && method == "Document_complete") {
      outcome.completed = true;
      return outcome;
    }
  }
}

std::expected<SessionOutcome, ClientError> run_session(const ConnectorConfig& config,
                                                       ZoteroCommand command,
                                                       const CallHandler& handler,
                                                       const std::function<void(int)>& on_socket) {
  auto connected = connect_to(config);
  if (!connected) return std::unexpected(std::move(connected.error()));
  SocketGuard socket{*connected};
  if (on_socket) on_socket(socket.fd);
  auto outcome = exchange(socket.fd, command, handler);
  // Comes before the guard closes the socket, on success and failure alike; once closed, the
  // number may be reused for another file that a late shutdown would hit.
  if (on_socket) on_socket(-1);
  return outcome;
}

}  // namespace client
}  // namespace zotero
