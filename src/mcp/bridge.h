// The back end that drives a running desktop program over its control channel: one TCP
// connection, one compact JSON request line and one reply line per call. On every connection,
// before anything else, the server must prove that it knows the control key for that very
// connection (base/control_proof.h: a keyed hash over both sides' nonces and the connection's
// two ends); only then does the bridge prove the key in turn, never sending the key itself.
// A program that took the port first, or a relay in front of the desktop program, gets neither
// the key nor any request: the bridge goes on to the next address the name leads to, where
// the desktop program listens. The proof goes only to loopback peers. A request is
// sent again on a fresh connection only when it cannot have arrived (the connection was
// closed before it was sent) or was refused for its key; one that may have arrived and got
// no answer is reported as such, never resent. Used from one thread; every socket operation
// blocks within its time-outs.
#pragma once

#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/control_proof.h"
#include "base/failure.h"
#include "base/json.h"
#include "mcp/backend.h"

namespace mcp::backend {

// One resolved address to connect to.
struct SocketAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;
};

// Resolves "HOST:PORT" (a name or a literal address; IPv6 literals in brackets).
using Resolver = std::function<base::Result<std::vector<SocketAddress>>(std::string_view address)>;
// Finds the control key for an address.
using ControlKeySource = std::function<base::Result<std::string>(std::string_view address)>;

base::Result<std::vector<SocketAddress>> resolve(std::string_view address);

// Why waiting for halcyon-write at an address is in vain, or none: for an address that leads
// only to ::1, where nothing accepts a connection while something does at 127.0.0.1 at the
// same port. The desktop program takes 127.0.0.1 first and ::1 right after, so it is not on
// its way there. Connects to each for at most a second.
std::optional<std::string> held_beside(std::string_view address, const std::vector<SocketAddress>& resolved);

// Whether the address text names the local machine: a loopback IP (127.0.0.0/8, ::1, or
// ::ffff:127.x.y.z), with or without a port, or the host name "localhost" in any case.
bool is_loopback(std::string_view address);
bool is_loopback(const SocketAddress& address);

// The control key: $SCRIVANO_CONTROL_KEY when it holds more than white space, else the key
// file of the settings folder for the address's port.
base::Result<std::string> control_key(std::string_view address);
// The same rule over given values: the variable's value (null for unset), the settings folder
// and the sandbox information file.
base::Result<std::string> control_key_from(std::string_view address, const char* environment_key,
                                           const std::optional<std::filesystem::path>& settings_folder,
                                           const std::filesystem::path& sandbox_info = "/.flatpak-info");

// "{address} is not a loopback address, so the control key is not sent …"
std::string loopback_message(std::string_view address);

// Reads the desktop program's reply lines from a socket through an 8192-byte buffer.
class ReplyReader {
 public:
  // Why a line could not be read.
  struct Error {
    bool lost;  // the connection failed or timed out (worth a retry on a new one)
    std::string text;
  };

  explicit ReplyReader(int fd) : fd_(fd), buffer_(kBufferSize) {}

  // The next line without its line feed; a last line without one counts. Nothing more to read
  // is the lost connection "control channel closed". A line over kMaxLine bytes is not lost
  // but leaves the stream unusable.
  std::expected<std::string, Error> read_line();

  static constexpr std::size_t kBufferSize = 8192;
  static constexpr std::size_t kMaxLine = std::size_t{256} << 20;

 private:
  int fd_;
  std::vector<char> buffer_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
};

// The failure of a server that did not prove that it knows the control key.
std::string unproven_message(std::string_view address, std::string_view answer);

// A reply line as JSON, or "bad reply from halcyon-write: {parser message}".
base::Result<base::Json> parse_reply(std::string_view line);

// Whether the reply is the refusal {"error": "unauthorized"}.
bool is_refusal(const base::Json& reply);

// What a call answers for a reply: the "result" of an "ok" reply (null when absent), the
// refusal texts, the "error" text (the desktop's "timeout" told as an unknown outcome), else
// "unknown error".
base::Result<base::Json> reply_result(const base::Json& reply, bool key_allowed, std::string_view address);

// The failure of a request that may have reached the desktop program: it is not sent again,
// and the text says that it may still be carried out and how to check.
std::string unknown_outcome(std::string_view address, std::string_view why);
// The failure of a request whose connection was lost when the desktop program no longer
// accepts connections: it has ended, which the text says.
std::string ended_before_answering(std::string_view address, std::string_view why, std::string_view refused);

class BridgeBackend : public Backend {
 public:
  struct Options {
    std::chrono::milliseconds connect_timeout{800};
    std::chrono::milliseconds receive_timeout{90'000};
    Resolver resolver = resolve;
    ControlKeySource key_source = control_key;
    // The program's codec table (Backend::codecs).
    std::shared_ptr<const engine::io::Codecs> codecs;
  };

  BridgeBackend(std::string address, Options options);
  ~BridgeBackend() override;
  BridgeBackend(const BridgeBackend&) = delete;
  BridgeBackend& operator=(const BridgeBackend&) = delete;

  base::Result<base::Json> call(std::string_view method, base::Json params) override;
  // The whole text in one "engine.typeParagraphs" request.
  base::Result<base::Json> type_paragraphs(std::string_view text) override;
  bool is_desktop() const override { return true; }
  std::string describe() const override { return "connected to halcyon-write at " + address_; }

  // (Re)connects: closes any connection, forgets the key, tries each resolved address in turn
  // until one connects. The connection is not yet proven: the first request on it asks for
  // the proof first, and a server that cannot give it is left for the next address.
  base::Status connect();
  // Sends one request and returns the parsed reply line. It is sent a second time, on a new
  // connection, only when the first attempt failed before any of it went out; once it may
  // have been delivered, a failure is reported as an unknown outcome.
  base::Result<base::Json> request(std::uint64_t id, std::string_view method, const base::Json& params);

  bool connected() const { return writer_ >= 0; }
  // Whether the server on this connection has proved that it knows the key.
  bool proven() const { return proven_; }
  // Whether the bridge proves the key in turn: the address as typed and the peer are both
  // loopback.
  bool key_allowed() const { return key_allowed_; }

 private:
  // Why an attempt failed, and whether the request may have reached the other side.
  struct Failure {
    enum class Stage : std::uint8_t { NotSent, MaybeDelivered, Final } stage;
    std::string text;
  };

  void disconnect();
  // Connects to the resolved addresses from `first` on; the index of the one that connected.
  base::Result<std::size_t> connect_from(std::size_t first);
  // Asks the server on the new connection to prove the key, then proves it in turn (where the
  // key may go); the key is fetched (and cached) for it. A server that gives no proof is left
  // for the next resolved address. NotSent when the exchange failed on the way, Final when no
  // address gave the proof.
  std::expected<void, Failure> prove();
  // Sends one line of the proofs and reads its answer (its text in `answer`): the reply as
  // JSON, null when it is not JSON.
  std::expected<base::Json, Failure> exchange(const base::Json& message, std::string& answer);
  // Whether the other side has closed the connection (or sent what no request asked for).
  bool peer_closed() const;
  std::expected<base::Json, Failure> attempt(std::uint64_t id, std::string_view method, const base::Json& params);

  std::string address_;
  Options options_;
  std::optional<std::string> key_;
  int reader_ = -1;
  int writer_ = -1;
  std::optional<ReplyReader> replies_;
  std::vector<SocketAddress> addresses_;  // as the address resolved at the last connect
  std::size_t address_index_ = 0;         // the one connected to
  std::uint64_t next_id_ = 1;
  bool key_allowed_ = false;
  bool proven_ = false;
};

// A connected bridge for the address, or the error of the first connection. When the key
// may not be sent, the loopback message is logged as a warning.
base::Result<std::unique_ptr<BridgeBackend>> open(std::string_view address, BridgeBackend::Options options = {});

}  // namespace mcp::backend
