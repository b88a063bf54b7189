#include "mcp/server.h"

#include <unistd.h>

#include <spdlog/spdlog.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "base/json_parse.h"
#include "base/json_text.h"
#include "base/log_target.h"
#include "base/utf8.h"
#include "base/white_space.h"
#include "mcp/tools.h"

namespace mcp::server {
namespace {

using base::Json;

// The protocol versions a client may ask for; the first answers every other request.
constexpr std::array<std::string_view, 3> kProtocolVersions{"2025-06-18", "2025-03-26", "2024-11-05"};

// Notifications taken without a word.
constexpr std::array<std::string_view, 4> kKnownNotifications{"notifications/initialized", "notifications/progress",
                                                              "notifications/cancelled",
                                                              "notifications/roots/list_changed"};

struct Resource {
  std::string_view uri;
  std::string_view name;
  std::string_view title;
  std::string_view description;
  std::string_view method;
};

constexpr std::array<Resource, 2> kResources{{
    {"scrivano://document", "document", "Active document",
     "Blocks, text, formatting, sections, parts and selection of the document (document.inspect)", "document.inspect"},
    {"scrivano://commands", "commands", "Commands",
     "Every command: id, label, ribbon location, shortcut, params, enabled (engine.commands)", "engine.commands"},
}};

constexpr std::string_view kDescription =
    "Scrivano is a word processor. Every action is a command: find command ids and their params with the tool "
    "list_commands, run one with execute, or several at once with batch. Positions are objects with a story "
    "(\"body\" for the main text), a path of block indices (inside tables it descends through row, cell and "
    "block) and a byte offset \"off\". A typical session: new_document; type_text with a word; execute "
    "\"text.newParagraph\"; execute \"para.style\" with {\"style\": \"Heading 1\"}; select_text of the word; "
    "execute \"format.bold\"; inspect_document to verify; render_page to look at the result; save_document to "
    "a path ending in \".docx\". Every reply stays under 8 MiB: get_text and inspect_document hand a long "
    "document out in pages (`offset`, `limit`; follow `next` or `nextBlock` while `more` is true).";

// A method's outcome: a result value or a protocol error.
struct MethodError {
  int code;
  std::string message;
};
using MethodResult = std::expected<Json, MethodError>;

std::unexpected<MethodError> method_error(int code, std::string message) {
  return std::unexpected<MethodError>(MethodError{code, std::move(message)});
}

void log_ignored(std::string_view method) {
  try {
    base::target_logger("scrivano_mcp::server")->debug("ignoring notification {}", method);
  } catch (...) {
  }
}

Json initialize(const McpServer& server, const Json& params) {
  std::string_view version = kProtocolVersions[0];
  if (params.is_object()) {
    if (const auto it = params.find("protocolVersion"); it != params.end() && it->is_string()) {
      for (std::string_view known : kProtocolVersions) {
        if (it->get_ref<const std::string&>() == known) version = known;
      }
    }
  }
  std::string instructions(kDescription);
  instructions.append(" Backend: ").append(server.backend->describe()).append(".");
  return Json{{"protocolVersion", version},
              {"capabilities", {{"tools", Json::object()}, {"resources", Json::object()}}},
              {"serverInfo", {{"name", "scrivano"}, {"title", "Scrivano"}, {"version", "0.5.0"}}},
              {"instructions", instructions}};
}

MethodResult call_tool(McpServer& server, const Json& params) {
  if (!params.is_object()) return method_error(-32602, "missing tool `name`");
  const auto name = params.find("name");
  if (name == params.end() || !name->is_string()) return method_error(-32602, "missing tool `name`");
  const auto args = params.find("arguments");
  return tools::call_tool(*server.backend, name->get_ref<const std::string&>(), args == params.end() ? Json() : *args)
      .to_json();
}

Json list_resources() {
  Json list = Json::array();
  for (const Resource& r : kResources) {
    list.push_back(Json{{"uri", r.uri}, {"name", r.name}, {"title", r.title}, {"description", r.description},
                        {"mimeType", "application/json"}});
  }
  return Json{{"resources", std::move(list)}};
}

MethodResult read_resource(McpServer& server, const Json& params) {
  const Json* uri = nullptr;
  if (params.is_object()) {
    if (const auto it = params.find("uri"); it != params.end() && it->is_string()) uri = &*it;
  }
  if (uri == nullptr) return method_error(-32602, "missing `uri`");
  const std::string& text = uri->get_ref<const std::string&>();
  for (const Resource& r : kResources) {
    if (r.uri != text) continue;
    base::Result<Json> reply = server.backend->call(r.method, Json::object());
    if (!reply) return method_error(-32603, std::move(reply.error().text));
    return Json{{"contents", Json::array({Json{{"uri", text}, {"mimeType", "application/json"}, {"text", base::to_pretty(*reply)}}})}};
  }
  return method_error(-32002, "resource not found: " + text);
}

MethodResult dispatch(McpServer& server, const std::string& method, const Json& params) {
  if (method == "ping") return Json::object();
  if (method == "initialize") return initialize(server, params);
  if (method == "tools/list") {
    Json list = Json::array();
    for (const tools::McpTool& tool : tools::list_tools()) list.push_back(tool);
    return Json{{"tools", std::move(list)}};
  }
  if (method == "tools/call") return call_tool(server, params);
  if (method == "resources/list") return list_resources();
  if (method == "resources/read") return read_resource(server, params);
  if (method == "resources/templates/list") return Json{{"resourceTemplates", Json::array()}};
  return method_error(-32601, "method not found: " + method);
}

// The reply when its line fits; else a tool error (for a tool call) or a protocol error that
// says how to ask for less.
Json fit_reply(const McpServer& server, Json reply, std::string_view method) {
  const std::size_t size = base::to_compact(reply).size();
  if (size <= server.max_reply_bytes) return reply;
  const std::string message = "the reply would be " + std::to_string(size) + " bytes, over the limit of " +
                              std::to_string(server.max_reply_bytes) +
                              "; ask for less: get_text and inspect_document take `offset` and `limit`, "
                              "render_page a smaller `scale`, batch fewer commands";
  if (method == "tools/call") {
    reply["result"] = tools::ToolResult::error(message).to_json();
    return reply;
  }
  return error_reply(reply["id"], -32603, message);
}

base::Status write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return base::fail(std::strerror(errno));
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

// Handles one complete line of input and writes its reply.
base::Status serve_line(McpServer& server, std::string_view line, int output) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (!base::utf8::is_valid(line)) return base::fail("stream did not contain valid UTF-8");
  std::optional<std::string> reply = handle_line(server, line);
  if (!reply) return {};
  reply->push_back('\n');
  return write_all(output, *reply);
}

}  // namespace

Json error_reply(Json id, int code, std::string message) {
  return Json{{"jsonrpc", "2.0"}, {"id", std::move(id)}, {"error", {{"code", code}, {"message", std::move(message)}}}};
}

Json invalid_request(Json id, std::string message) { return error_reply(std::move(id), -32600, std::move(message)); }

std::optional<Json> handle_message(McpServer& server, const Json& message) {
  if (!message.is_object()) return invalid_request(nullptr, "message must be an object");
  const auto id = message.find("id");
  const auto method_member = message.find("method");
  const bool has_method = method_member != message.end() && method_member->is_string();
  const auto params_member = message.find("params");
  const Json params = params_member == message.end() ? Json() : *params_member;

  if (!has_method) {
    if (message.contains("result") || message.contains("error")) return std::nullopt;
    return invalid_request(id == message.end() ? Json() : *id, "missing `method`");
  }
  const std::string& method = method_member->get_ref<const std::string&>();
  if (id == message.end()) {
    bool known = false;
    for (std::string_view n : kKnownNotifications) known = known || n == method;
    if (!known) log_ignored(method);
    return std::nullopt;
  }
  if (!id->is_string() && !id->is_number()) return invalid_request(nullptr, "`id` must be a string or number");

  MethodResult result = dispatch(server, method, params);
  if (!result) return error_reply(*id, result.error().code, tools::short_quotes(result.error().message));
  Json reply{{"jsonrpc", "2.0"}, {"id", *id}, {"result", std::move(*result)}};
  return fit_reply(server, std::move(reply), method);
}

std::optional<std::string> handle_line(McpServer& server, std::string_view line) {
  line = base::trim_white_space(line);
  if (line.empty()) return std::nullopt;
  base::Result<Json> parsed = base::parse_json(line);
  if (!parsed) {
    return base::to_compact(error_reply(nullptr, -32700, tools::short_quotes("parse error: " + parsed.error().text)));
  }
  if (parsed->is_array()) {
    if (parsed->empty()) return base::to_compact(invalid_request(nullptr, "empty batch"));
    Json replies = Json::array();
    for (const Json& element : *parsed) {
      if (std::optional<Json> reply = handle_message(server, element)) replies.push_back(std::move(*reply));
    }
    if (replies.empty()) return std::nullopt;
    return base::to_compact(replies);
  }
  std::optional<Json> reply = handle_message(server, *parsed);
  if (!reply) return std::nullopt;
  return base::to_compact(*reply);
}

base::Status serve(McpServer& server, int input, int output, std::size_t max_line) {
  const auto too_long = [&] {
    const std::string message = "parse error: a line is longer than " + std::to_string(max_line) + " bytes";
    return write_all(output, base::to_compact(error_reply(nullptr, -32700, message)) + "\n");
  };
  std::string pending;
  bool skipping = false;  // the rest of a line past the limit is dropped up to its end
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(input, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return base::fail(std::strerror(errno));
    if (n == 0) break;
    std::string_view chunk(buffer, static_cast<std::size_t>(n));
    if (skipping) {
      const std::size_t end = chunk.find('\n');
      if (end == std::string_view::npos) continue;
      chunk.remove_prefix(end + 1);
      skipping = false;
    }
    // Only the new bytes are searched for line ends, so a long line costs linear time.
    const std::size_t searched = pending.size();
    pending.append(chunk);
    std::size_t start = 0;
    for (std::size_t end = pending.find('\n', searched); end != std::string::npos; end = pending.find('\n', start)) {
      const std::string_view line = std::string_view(pending).substr(start, end - start);
      if (base::Status ok = line.size() > max_line ? too_long() : serve_line(server, line, output); !ok) {
        return ok;
      }
      start = end + 1;
    }
    pending.erase(0, start);
    if (pending.size() > max_line) {
      std::string().swap(pending);
      skipping = true;
      if (base::Status ok = too_long(); !ok) return ok;
    }
  }
  if (skipping) return {};
  if (!pending.empty()) return serve_line(server, pending, output);
  return {};
}

}  // namespace mcp::server
