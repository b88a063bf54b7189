// The connection to a running Zotero: one integration session over Zotero's local connector.
// The session sends one word-processor command, then reads Zotero's calls frame by frame,
// hands each to the caller's handler and writes the handler's answer back, until Zotero says
// "Document_complete" or closes the connection.
//
// Frames in both directions: a 4-byte big-endian transaction id, a 4-byte big-endian payload
// length (at most 32 MiB) and UTF-8 JSON. `run_session` blocks and uses only the calling
// thread; it keeps no state between sessions and locks nothing.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "base/json.h"

namespace zotero {

// The six word-processor commands that open a session, in the order of their numbers.
enum class ZoteroCommand : std::uint8_t {
  AddEditCitation,
  AddEditBibliography,
  AddNote,
  Refresh,
  RemoveCodes,
  SetDocPrefs,
};

// Wire names, in the order of ZoteroCommand.
inline constexpr std::array<std::string_view, 6> kCommandNames{
    "addEditCitation", "addEditBibliography", "addNote", "refresh", "removeCodes", "setDocPrefs"};

// The number of a command name compared ignoring ASCII letter case; 255 for any other text.
std::uint8_t command_index(std::string_view name);
inline std::string_view command_name(ZoteroCommand command) {
  return kCommandNames[static_cast<std::size_t>(command)];
}

// One call received from Zotero.
struct ZoteroCall {
  std::string method;
  std::vector<base::Json> args;
};

// Where Zotero listens. The host is a numeric IPv4 or IPv6 address.
struct ConnectorConfig {
  std::string host = "127.0.0.1";
  std::uint16_t port = 23116;
  std::chrono::nanoseconds connect_timeout = std::chrono::seconds(3);
  std::chrono::nanoseconds read_timeout = std::chrono::seconds(3600);
};

// How a session ended when the connection held.
struct SessionOutcome {
  std::vector<std::string> errors;  // every failed call's text, in the order of the calls
  std::uint64_t calls = 0;          // call frames received (transaction id 0 not counted)
  bool completed = false;           // ended by answering "Document_complete"
};

// A session's failure.
struct ClientError {
  enum class Kind : std::uint8_t { NotRunning, Io, Protocol };
  Kind kind = Kind::Io;
  std::string text;

  // What users see.
  std::string fmt() const;
};

// The handler of one call: the result value, or an error text sent as "ERR:" and the text.
using CallHandler = std::function<base::Result<base::Json>(const ZoteroCall&)>;

namespace client {

// The largest payload in either direction.
inline constexpr std::uint32_t kMaxPayload = 33554432;

struct Frame {
  std::uint32_t transaction = 0;
  std::string payload;
};

// The next frame of the stream; none when the stream ended cleanly at a frame boundary.
std::expected<std::optional<Frame>, ClientError> read_frame(int fd);
// Writes the frame from one buffer, in full.
std::expected<void, ClientError> write_frame(int fd, std::uint32_t transaction,
                                             std::string_view payload);
// The payload of a call frame as a call, or the text its "ERR:" answer carries.
base::Result<ZoteroCall> read_reply(std::string_view payload);
// {"command":"…","templateVersion":1}
std::string command_message(ZoteroCommand command);
// The answer's payload: the value as compact JSON, or "ERR:" and the error text.
std::string reply_text(const base::Result<base::Json>& answer);

// The session's exchange over a connected stream: the command message, then call after call.
// The stream stays open; the caller closes it.
std::expected<SessionOutcome, ClientError> exchange(int fd, ZoteroCommand command,
                                                    const CallHandler& handler);

// Connects, runs the whole session and closes the connection on every path. `on_socket`, when
// given, receives the connected socket before the command is sent and -1 just before it is
// closed, so that another thread may shut it down to end a wait.
std::expected<SessionOutcome, ClientError> run_session(
    const ConnectorConfig& config, ZoteroCommand command, const CallHandler& handler,
    const std::function<void(int)>& on_socket = {});

}  // namespace client
}  // namespace zotero
