// The Model Context Protocol server: JSON-RPC 2.0, one JSON text per line, over a pair of
// file descriptors. It owns its back end and nothing else (no handshake state). Single-
// threaded: each line is handled and its reply flushed before the next line is read.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "base/json.h"
#include "mcp/backend.h"
#include "mcp/tools.h"

namespace mcp::server {

struct McpServer {
  std::unique_ptr<backend::Backend> backend;
  // The longest reply line; a tool reply past it becomes a tool error that says how to ask
  // for less, any other reply a protocol error.
  std::size_t max_reply_bytes = tools::kMaxReplyBytes;
};

// The longest input line served: well above the largest message a client sends (a 90 MiB
// Base64 template in a tool call), and a line without an end cannot take all memory.
inline constexpr std::size_t kMaxLineBytes = 134'217'728;

// Reads lines from `input` until it ends, writing one reply line to `output` per line that
// has a reply. A line ends at "\n" (a "\r" before it is dropped). A line longer than
// `max_line` bytes is answered with a parse error (-32700) and skipped to its end. Input that
// is not UTF-8 and any read or write failure end the loop with its error text.
base::Status serve(McpServer& server, int input, int output, std::size_t max_line = kMaxLineBytes);

// One input line (without its end) in, at most one reply line (without its end) out.
std::optional<std::string> handle_line(McpServer& server, std::string_view line);

// One message in; no reply for notifications and client responses.
std::optional<base::Json> handle_message(McpServer& server, const base::Json& message);

// {"error": {"code", "message"}, "id", "jsonrpc": "2.0"}
base::Json error_reply(base::Json id, int code, std::string message);
// An error reply with code -32600.
base::Json invalid_request(base::Json id, std::string message);

}  // namespace mcp::server
