// The Model Context Protocol server: JSON-RPC 2.0, one JSON text per line, over a pair of
// file descriptors. It owns its back end and nothing else (no handshake state). Single-
// threaded: each line is handled and its reply flushed before the next line is served; while
// a tool runs, lines that have already arrived are read ahead only to see whether the client
// cancelled a request ("notifications/cancelled").
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "base/json.h"
#include "mcp/backend.h"
#include "mcp/tools.h"

namespace mcp::server {

// How long one batch may run before the requests left in it are answered and not run: as long
// as a client commonly waits for one reply.
inline constexpr std::chrono::milliseconds kMaxBatchTime{60'000};

struct McpServer {
  std::unique_ptr<backend::Backend> backend;
  // The longest reply line; a tool reply past it becomes a tool error that says how to ask
  // for less, any other reply a protocol error. A batch's replies share it: the reply that
  // would pass it is left out (an error says so) and the requests after it are not run.
  std::size_t max_reply_bytes = tools::kMaxReplyBytes;
  // How long one batch may run: once it has run this long, the requests left in it are
  // answered with an error and not run (the one running then finishes).
  std::chrono::milliseconds max_batch_time{kMaxBatchTime};
  // Whether the client has cancelled the request with this id, by what was read so far, and
  // reading what has arrived since; both set by `serve`. A request cancelled before it starts
  // is not run, a long tool stops between its steps, and no reply is sent for either.
  std::function<bool(const base::Json& id)> cancelled;
  std::function<void()> read_ahead;
  // What the last tool call said it had done if it was stopped (`ToolResult::stopped`), and
  // the note of a cancelled call's work that the next tool result carries as its last item.
  std::string last_stopped;
  std::string pending_note;
};

// The longest input line served: well above the largest message a client sends (a 90 MiB
// Base64 template in a tool call), and a line without an end cannot take all memory.
inline constexpr std::size_t kMaxLineBytes = 134'217'728;
// The most messages one batch may hold; a longer batch is answered with one error.
inline constexpr std::size_t kMaxBatchMessages = 1000;
// A line is read only when its JSON values would take at most this many bytes of memory for
// each byte of the line, plus the slack below; otherwise it is answered with one error. So a
// line costs a small multiple of its size, however its values are packed.
inline constexpr std::size_t kValueBytesPerLineByte = 4;
inline constexpr std::size_t kValueBytesSlack = std::size_t{64} << 20;

// Reads lines from `input` until it ends, writing the reply of each line that has one to
// `output`, a batch's replies one by one as they are made. A line ends at "\n" (a "\r" before
// it is dropped). A line longer than `max_line` bytes, one that is not UTF-8 and one that
// is not JSON are answered with a parse error (-32700) and the server goes on. A read or
// write failure ends the loop with its error text.
base::Status serve(McpServer& server, int input, int output, std::size_t max_line = kMaxLineBytes);

// One input line (without its end) in, at most one reply line (without its end) out.
std::optional<std::string> handle_line(McpServer& server, std::string_view line);

// One message in; no reply for notifications, client responses and cancelled requests.
std::optional<base::Json> handle_message(McpServer& server, const base::Json& message);

// {"error": {"code", "message"}, "id", "jsonrpc": "2.0"}
base::Json error_reply(base::Json id, int code, std::string message);
// An error reply with code -32600.
base::Json invalid_request(base::Json id, std::string message);

// What reading a line's JSON would cost: whether it is a batch, how many messages the batch
// holds, and about how many bytes of memory its values would take. A quick pass over the
// bytes that reads no value; the parser still judges the syntax.
struct LineCost {
  bool batch = false;
  std::size_t messages = 0;
  std::size_t value_bytes = 0;
};
LineCost line_cost(std::string_view line);

}  // namespace mcp::server
