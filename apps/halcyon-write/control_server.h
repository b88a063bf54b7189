// The control server: TCP listeners on the loopback addresses (127.0.0.1, and ::1 where the
// system has it, so that no other program holds the port on an address a name such as
// localhost leads to) that let a local client drive the running program. Each connection
// shows that it knows the random key that start-up writes to the key file in the settings
// folder, sends one JSON request per line and gets one compact JSON reply per line; requests
// travel to the interface thread through the request queue and their replies come back on
// one-shot channels. A client may give the key itself, or prove it without sending it, after
// the server has proved it first, each proof bound to the connection's two ends
// ("auth.challenge", then "auth.proof": base/control_proof.h), so that nothing a relay between
// them passes on is of use.
// The listener's thread (no name) holds the connections that have not proved the key yet, for
// a few seconds each, reading their first lines as they come: the system hands over only
// connections that have sent something, and when all places are taken the one that waited
// longest gives way, though never before it had a moment to send its line, so that strangers
// cannot keep the owner out. A connection that proves the key gets a thread of its own. They
// share only the read-only key and the queue.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/control_proof.h"
#include "base/failure.h"
#include "base/json.h"
#include "ui/control/control_channel.h"
#include "ui/toolkit/toolkit.h"

namespace halcyon_write::control_server {

// The protocol's limits; tests pass shorter times.
struct Limits {
  // From the connection to its first authorized line; a client sends its key at once.
  std::chrono::milliseconds before_authorization{5'000};
  std::chrono::milliseconds reply_wait{60'000};
  std::chrono::milliseconds discard_wait{2'000};
  std::size_t longest_line = 1'048'576;  // line end included
  std::size_t longest_discard = 67'108'864;
  // Connections held before they prove the key (fewer when the process may open few files).
  // When all places are taken, the one that has waited longest gives way to a new one, but
  // none before it has waited `least_wait` (or that long after its challenge was answered):
  // until then new connections wait in the system's queue, where what they send gathers.
  // Proven connections are never refused.
  std::size_t most_waiting = 512;
  std::chrono::milliseconds least_wait{250};
};

inline constexpr std::size_t kKeyBytes = 32;
inline constexpr std::size_t kReadBuffer = 8'192;

// What every connection is checked against.
struct ServerKey {
  std::string key;
};

struct ControlServer {
  ui::control::RequestReceiver requests;
  std::optional<std::filesystem::path> key_path;  // present when the key file was written
  std::uint16_t port = 0;                         // the bound port
  std::optional<std::string> problem;             // why every request will be refused
};

// Binds 127.0.0.1:port (0 picks a free port) and [::1] at the same port, makes the key, writes
// the key file when there is a settings folder and starts the listener. When 127.0.0.1:port
// cannot be bound it fails with "cannot listen on 127.0.0.1:{port}: {error}", and the port's
// key file is removed unless the program holding the port proves that key (a stale file, left
// by a killed run); a system without IPv6 has no ::1 to hold, and ::1 held by another program
// is logged as a warning (what answers there cannot prove the key, and the bridge passes it
// by).
base::Result<ControlServer> start(std::uint16_t port, const std::optional<std::filesystem::path>& settings_folder,
                                  std::shared_ptr<ui::toolkit::Waker> waker, Limits limits = {});

// Whether whatever listens on 127.0.0.1:port answers a fresh challenge with the server's proof
// of `key` for that connection, within `timeout` for each step.
bool proves_key(std::uint16_t port, std::string_view key, std::chrono::milliseconds timeout);

// 32 bytes of the system's random generator as 64 lower-case hexadecimal digits.
base::Result<std::string> make_key();

// Writes the key to `path` as a new file of mode 0600 (any old file there is removed first),
// creating a missing folder with mode 0700.
base::Status write_key_file(const std::filesystem::path& path, std::string_view key);

// Compares every byte, without stopping at the first difference.
bool key_matches(std::string_view offered, std::string_view key);

// What one connection remembers between lines.
struct Connection {
  // Its two ends as the server sees them; none when they could not be read (then no challenge
  // is answered).
  std::optional<base::ConnectionEnds> ends;
  std::optional<std::string> remembered_key;
  bool authorized_once = false;
  bool challenged = false;  // a connection's one challenge was answered
  bool proven = false;      // its client proved the key ("auth.proof")
  std::string client_nonce;
  std::string server_nonce;
};

// The verdict on one line read from a connection.
namespace step {
struct Skip {};  // a blank line: no reply
struct Reply {   // write `line` (with its line end); then close when `close`
  std::string line;
  bool close = false;
};
struct Forward {  // an authorized request for the interface
  base::Json id;
  std::string method;
  base::Json params;
};
}  // namespace step
using Step = std::variant<step::Skip, step::Reply, step::Forward>;

// Checks one line (at most the longest line; its line end included) as the server does: its
// UTF-8, its JSON, its key; or answers its challenge with a nonce and the server's proof (once
// a connection; it authorizes nothing); or checks the client's proof that follows, which
// authorizes the connection for its later lines. `first_authorization` is set when this line
// authorized the connection for the first time.
Step process_line(std::string_view line, Connection& connection, const ServerKey& server, bool& first_authorization);

// The reply line for `reply` with "id" set to `id` (when it is an object), ended by "\n".
std::string reply_line(const base::Json& id, base::Json reply);

// An authorized connection handed from the listener to a thread of its own: the bytes read
// after its authorizing line, what the connection remembers, and the request of that line
// when it was one to forward.
struct Handoff {
  std::string buffered;
  Connection connection;
  std::optional<step::Forward> first;
};

// Serves an authorized socket until it closes; owns the socket.
void serve_connection(int socket, const ui::control::RequestSender& requests,
                      const std::shared_ptr<ui::toolkit::Waker>& waker, const ServerKey& server, const Limits& limits,
                      Handoff start);

}  // namespace halcyon_write::control_server
