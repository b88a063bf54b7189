// The tools the MCP server publishes: their fixed descriptions and the calls that turn each
// tool into back-end methods. Stateless; called from the server's thread, one call at a time.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "base/json.h"
#include "base/short_text.h"
#include "mcp/backend.h"

namespace mcp::tools {

// One tool description: {"annotations", "description", "inputSchema", "name", "title"}.
using McpTool = base::Json;

// The outcome of a tool call: content items in order and whether it failed. A tool failure is
// carried here, never as a protocol error.
struct ToolResult {
  std::vector<base::Json> content;
  bool is_error = false;
  // What a call stopped by the client's cancellation had done by then ("type_text typed 524288
  // of 2000000 bytes …"); the server gets no reply to that call, so it says this in the next.
  std::string stopped;

  // One text item holding the message as it is.
  static ToolResult error(std::string message);
  // One text item holding the value as indented JSON.
  static ToolResult json(const base::Json& value);
  // A PNG image item (Base64 data) followed by a text item with `info` as compact JSON.
  static ToolResult image(std::string data, const base::Json& info);
  // A failed reply becomes `error` of its text, a value `json` of it.
  static ToolResult from_reply(const base::Result<base::Json>& reply);

  // {"content": [...], "isError": bool}
  base::Json to_json() const;
};

// Sizes that keep replies within what clients read: a page of get_text, a quoted argument in
// an error, a whole error text, and a whole reply line (documented in the tool descriptions).
inline constexpr std::size_t kTextPageBytes = 1'000'000;
inline constexpr std::size_t kQuoteBytes = base::kQuoteBytes;
inline constexpr std::size_t kMaxErrorBytes = base::kMaxMessageBytes;
inline constexpr std::size_t kMaxReplyBytes = std::size_t{8} << 20;
// What a reply line holds besides a tool's text: the content item, the id, the version.
inline constexpr std::size_t kReplyMargin = 4096;

// An error never echoes a long argument: quoted parts cut to kQuoteBytes, the whole to
// kMaxErrorBytes.
using base::short_prefix;
using base::short_quotes;

// The longest text of one block, part or selection in an inspection, and the most objects
// listed for a paragraph; longer ones are cut and marked (`textCut`, `objectsCut`).
inline constexpr std::size_t kInspectTextBytes = 65'536;
inline constexpr std::size_t kInspectObjects = 500;
// The most text one typing request carries to the desktop program, in bytes of its JSON form.
inline constexpr std::size_t kTypingBatchBytes = 262'144;

// The sixteen tools, always in the same order.
const std::vector<McpTool>& list_tools();

// Asked between the steps of a long tool: true once the client has cancelled the call.
using CancelCheck = std::function<bool()>;

// The first problem with arguments for the tool named `name`, as a call of it would report it
// ("`limit` must be from 1 to 2000"); none when they fit its schema.
std::optional<std::string> argument_problem(std::string_view name, const base::Json& arguments);

// Runs the tool named exactly `name` with the client's arguments (null when none were sent).
// Never fails: every failure is a result with is_error set.
ToolResult call_tool(backend::Backend& backend, std::string_view name, const base::Json& arguments,
                     const CancelCheck& cancelled = {});

// A "document.inspect" reply made to fit: long texts and object lists cut, then the block list
// shortened (with "more" and "nextBlock" set) until the reply written as indented JSON takes
// at most `max_bytes` as a JSON string. A "note" says what was cut.
base::Json fit_inspection(base::Json reply, std::size_t max_bytes);

// The text cut in pieces for typing in several requests, each at most `max_json_bytes` in its
// JSON form (one UTF-8 character at least), preferably right after a line feed.
std::vector<std::string_view> typing_batches(std::string_view text, std::size_t max_json_bytes);

// Description builders.
McpTool tool_entry(std::string_view name, std::string_view title, std::string_view description,
                   base::Json input_schema, bool read_only);
base::Json object_schema(base::Json properties, const std::vector<std::string>& required);
base::Json string_param(std::string_view description);
base::Json number_param(std::string_view description);

// Runs an engine command through the back end's "engine.execute".
base::Result<base::Json> engine_command(backend::Backend& backend, std::string_view command, base::Json params);

}  // namespace mcp::tools
