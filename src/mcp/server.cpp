#include "mcp/server.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <array>
#include <cerrno>
#include <cstring>
#include <deque>
#include <vector>

#include "base/ascii.h"
#include "base/json_parse.h"
#include "base/json_text.h"
#include "base/log_target.h"
#include "base/spdlog.h"
#include "base/utf8.h"
#include "base/white_space.h"
#include "mcp/tools.h"

namespace mcp::server {
namespace {

using base::Json;

// The protocol versions a client may ask for; the first answers every other request.
constexpr std::array<std::string_view, 3> kProtocolVersions{"2025-06-18", "2025-03-26", "2024-11-05"};

// The paging parameters a document address may carry, those of inspect_document.
constexpr std::array<std::string_view, 4> kPageParameters{"offset", "limit", "partOffset", "partLimit"};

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
     "Blocks, text, formatting, sections, parts and selection of the document (document.inspect); a long document "
     "goes on at scrivano://document?offset=N, N being `nextBlock`",
     "document.inspect"},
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

MethodResult call_tool(McpServer& server, const Json& params, const tools::CancelCheck& cancelled) {
  if (!params.is_object()) return method_error(-32602, "missing tool `name`");
  const auto name = params.find("name");
  if (name == params.end() || !name->is_string()) return method_error(-32602, "missing tool `name`");
  const auto args = params.find("arguments");
  tools::ToolResult result = tools::call_tool(*server.backend, name->get_ref<const std::string&>(),
                                              args == params.end() ? Json() : *args, cancelled);
  server.last_stopped = std::move(result.stopped);
  return result.to_json();
}

Json list_resources() {
  Json list = Json::array();
  for (const Resource& r : kResources) {
    list.push_back(Json{{"uri", r.uri}, {"name", r.name}, {"title", r.title}, {"description", r.description},
                        {"mimeType", "application/json"}});
  }
  return Json{{"resources", std::move(list)}};
}

// The paging parameters of a document address's query ("offset=N&limit=M&partOffset=…"), as
// inspect_document's arguments, or the message that refuses them: an unknown or repeated
// name, or a value the tool would refuse (each value is read as a JSON number when it is one).
std::expected<Json, std::string> page_query(std::string_view query) {
  Json params = Json::object();
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    const std::size_t eq = pair.find('=');
    const std::string name(pair.substr(0, eq));
    if (std::find(kPageParameters.begin(), kPageParameters.end(), name) == kPageParameters.end()) {
      return std::unexpected("unknown parameter `" + name + "` in the address: the document takes " +
                             "offset, limit, partOffset and partLimit");
    }
    if (params.contains(name)) return std::unexpected("`" + name + "` is given twice in the address");
    const std::string_view text = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
    base::Result<Json> number = base::parse_json(text);
    params[name] = number && number->is_number() ? std::move(*number) : Json(std::string(text));
  }
  if (std::optional<std::string> problem = tools::argument_problem("inspect_document", params)) {
    return std::unexpected(std::move(*problem));
  }
  return params;
}

MethodResult read_resource(McpServer& server, const Json& params) {
  const Json* uri = nullptr;
  if (params.is_object()) {
    if (const auto it = params.find("uri"); it != params.end() && it->is_string()) uri = &*it;
  }
  if (uri == nullptr) return method_error(-32602, "missing `uri`");
  const std::string& text = uri->get_ref<const std::string&>();
  for (const Resource& r : kResources) {
    Json call_params = Json::object();
    if (r.uri != text) {
      // The document is also read from a block on: "scrivano://document?offset=N&limit=M".
      if (r.method != "document.inspect" || !text.starts_with(std::string(r.uri) + "?")) continue;
      std::expected<Json, std::string> query = page_query(std::string_view(text).substr(r.uri.size() + 1));
      if (!query) return method_error(-32602, std::move(query.error()));
      call_params = std::move(*query);
    }
    base::Result<Json> reply = server.backend->call(r.method, std::move(call_params));
    if (!reply) return method_error(-32603, std::move(reply.error().text));
    if (r.method == "document.inspect") {
      const std::size_t room = server.max_reply_bytes > 2 * tools::kReplyMargin
                                   ? server.max_reply_bytes - tools::kReplyMargin
                                   : server.max_reply_bytes / 2;
      *reply = tools::fit_inspection(std::move(*reply), room);
    }
    return Json{{"contents", Json::array({Json{{"uri", text}, {"mimeType", "application/json"}, {"text", base::to_pretty(*reply)}}})}};
  }
  return method_error(-32002, "resource not found: " + text);
}

Json list_templates() {
  Json page{{"uriTemplate", "scrivano://document{?offset,limit,partOffset,partLimit}"},
            {"name", "document-page"},
            {"title", "Active document, from a block on"},
            {"description", "The active document from block `offset` (at most `limit` blocks, up to 2000) and part "
                            "`partOffset` (at most `partLimit` parts, up to 200): follow `nextBlock` while `more` is "
                            "true, `nextPart` while `moreParts` is"},
            {"mimeType", "application/json"}};
  return Json{{"resourceTemplates", Json::array({std::move(page)})}};
}

MethodResult dispatch(McpServer& server, const std::string& method, const Json& params,
                      const tools::CancelCheck& cancelled) {
  if (method == "ping") return Json::object();
  if (method == "initialize") return initialize(server, params);
  if (method == "tools/list") {
    Json list = Json::array();
    for (const tools::McpTool& tool : tools::list_tools()) list.push_back(tool);
    return Json{{"tools", std::move(list)}};
  }
  if (method == "tools/call") return call_tool(server, params, cancelled);
  if (method == "resources/list") return list_resources();
  if (method == "resources/read") return read_resource(server, params);
  if (method == "resources/templates/list") return list_templates();
  return method_error(-32601, "method not found: " + method);
}

// The reply when its line fits; else a tool error (for a tool call) or a protocol error that
// says how to ask for less.
Json fit_reply(const McpServer& server, Json reply, std::string_view method) {
  const std::size_t size = base::to_compact(reply).size();
  if (size <= server.max_reply_bytes) return reply;
  const std::string message = "the reply would be " + std::to_string(size) + " bytes, over the limit of " +
                              std::to_string(server.max_reply_bytes) +
                              "; ask for less: get_text, inspect_document and review.changes take `offset` and `limit`, "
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

// Whether a message is a request that handle_message would carry out: an object with a
// string method and a string or number id.
bool is_request(const Json& message) {
  if (!message.is_object()) return false;
  const auto id = message.find("id");
  const auto method = message.find("method");
  return id != message.end() && (id->is_string() || id->is_number()) && method != message.end() && method->is_string();
}

// Takes the pieces of one reply line in order; a failure stops the line.
using Emit = std::function<base::Status(std::string_view)>;

// Why a line is not read, or none: over the batch limit, or too costly for its size.
std::optional<Json> refusal(std::string_view line) {
  const LineCost cost = line_cost(line);
  if (cost.batch && cost.messages > kMaxBatchMessages) {
    return invalid_request(nullptr, "a batch holds at most " + std::to_string(kMaxBatchMessages) +
                                        " messages; this one has " + std::to_string(cost.messages));
  }
  const std::size_t allowed = line.size() * kValueBytesPerLineByte + kValueBytesSlack;
  if (cost.value_bytes > allowed) {
    const auto mib = [](std::size_t bytes) { return std::to_string((bytes + (std::size_t{1} << 20) - 1) >> 20); };
    return invalid_request(nullptr, "the line's values would take about " + mib(cost.value_bytes) +
                                        " MiB to read, more than the " + mib(allowed) + " MiB allowed for a line of " +
                                        std::to_string(line.size()) + " bytes: send fewer values");
  }
  return std::nullopt;
}

// A line whose only fault is an escape of half a UTF-16 surrogate pair, as a client's
// string cut inside a character gives: the escape, where it stands, and the line read with
// each such half as U+FFFD, from which the request ids come.
struct LoneSurrogate {
  std::string escape;  // the six characters of the escape as written
  base::TextPosition at;
  Json read;
};

std::optional<LoneSurrogate> lone_surrogate(std::string_view line) {
  const auto unit_at = [&](std::size_t i) -> std::optional<unsigned> {
    if (i + 6 > line.size() || line[i] != '\\' || line[i + 1] != 'u') return std::nullopt;
    unsigned value = 0;
    for (std::size_t k = i + 2; k < i + 6; ++k) {
      const int digit = base::hex_digit_value(line[k]);
      if (digit < 0) return std::nullopt;
      value = value * 16 + static_cast<unsigned>(digit);
    }
    return value;
  };
  std::optional<LoneSurrogate> first;
  std::string mended;
  mended.reserve(line.size());
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] != '\\' || i + 1 >= line.size()) {
      mended.push_back(line[i++]);
      continue;
    }
    const std::optional<unsigned> unit = unit_at(i);
    const bool high = unit && *unit >= 0xD800 && *unit <= 0xDBFF;
    const bool low = unit && *unit >= 0xDC00 && *unit <= 0xDFFF;
    if (high) {
      const std::optional<unsigned> next = unit_at(i + 6);
      if (next && *next >= 0xDC00 && *next <= 0xDFFF) {  // a whole pair
        mended.append(line.substr(i, 12));
        i += 12;
        continue;
      }
    }
    if (high || low) {
      if (!first) first = LoneSurrogate{std::string(line.substr(i, 6)), base::text_position(line, i + 6), nullptr};
      mended.append("\\ufffd");
      i += 6;
      continue;
    }
    mended.append(line.substr(i, 2));  // any other escape, kept as it is
    i += 2;
  }
  if (!first) return std::nullopt;
  base::Result<Json> read = base::parse_json(mended);
  if (!read) return std::nullopt;
  first->read = std::move(*read);
  return first;
}

// The answer to a line refused for a lone surrogate: an error with each request's id (one
// reply, or an array of them for a batch; an id-less line gets one reply with id null).
std::string surrogate_replies(const LoneSurrogate& lone) {
  const std::string message = "parse error: a string holds " + lone.escape +
                              ", half of a UTF-16 surrogate pair (a string cut inside a character?), at line " +
                              std::to_string(lone.at.line) + " column " + std::to_string(lone.at.column) +
                              ": send whole characters";
  const auto id_of = [](const Json& message_value) -> std::optional<Json> {
    if (!message_value.is_object()) return std::nullopt;
    const auto id = message_value.find("id");
    if (id == message_value.end() || !(id->is_string() || id->is_number())) return std::nullopt;
    return *id;
  };
  if (!lone.read.is_array()) {
    return base::to_compact(error_reply(id_of(lone.read).value_or(nullptr), -32700, message));
  }
  Json replies = Json::array();
  for (const Json& element : lone.read) {
    if (std::optional<Json> id = id_of(element)) replies.push_back(error_reply(std::move(*id), -32700, message));
  }
  if (replies.empty()) return base::to_compact(error_reply(nullptr, -32700, message));
  return base::to_compact(replies);
}

// Handles one line, handing its reply (if any) to `emit` piece by piece: a batch's replies
// go out one at a time, so no batch gathers them all.
base::Status handle_line_into(McpServer& server, std::string_view line, const Emit& emit) {
  if (!base::utf8::is_valid(line)) {
    return emit(base::to_compact(error_reply(nullptr, -32700, "parse error: the line is not valid UTF-8")));
  }
  line = base::trim_white_space(line);
  if (line.empty()) return {};
  if (std::optional<Json> refused = refusal(line)) return emit(base::to_compact(*refused));
  base::Result<Json> parsed = base::parse_json(line);
  if (!parsed) {
    // A string cut inside a character: every request of the line is answered with its own id.
    if (std::optional<LoneSurrogate> lone = lone_surrogate(line)) return emit(surrogate_replies(*lone));
    return emit(base::to_compact(error_reply(nullptr, -32700, tools::short_quotes("parse error: " + parsed.error().text))));
  }
  if (!parsed->is_array()) {
    std::optional<Json> reply = handle_message(server, *parsed);
    if (!reply) return {};
    return emit(base::to_compact(*reply));
  }
  if (parsed->empty()) return emit(base::to_compact(invalid_request(nullptr, "empty batch")));
  // The replies of one batch share the bound of one reply line: once the next one would pass
  // it (with room kept for the refusals of the requests after it), the requests left are
  // answered with an error and not run. So are those left once the batch has run its time.
  const std::string bound = std::to_string(server.max_reply_bytes);
  const std::string too_long =
      "not run: this batch ran for " +
      std::to_string(std::chrono::ceil<std::chrono::seconds>(server.max_batch_time).count()) +
      " seconds; send the requests left in another batch";
  const std::string too_large =
      "not run: the replies of this batch reached the limit of " + bound + " bytes; send the requests left in another batch";
  const auto not_run = [&](const Json& id, const std::string& why) { return error_reply(id, -32603, why); };
  const std::string& longer_refusal = too_long.size() > too_large.size() ? too_long : too_large;
  std::vector<std::size_t> refusals_after(parsed->size() + 1, 0);
  for (std::size_t i = parsed->size(); i-- > 0;) {
    const Json& message = (*parsed)[i];
    refusals_after[i] =
        refusals_after[i + 1] + (is_request(message) ? base::to_compact(not_run(message["id"], longer_refusal)).size() + 1 : 0);
  }
  const auto started = std::chrono::steady_clock::now();
  std::size_t used = 0;
  bool full = false;
  bool late = false;
  bool ran = false;  // a request: the first always runs
  bool opened = false;
  for (std::size_t i = 0; i < parsed->size(); ++i) {
    const Json message = std::exchange((*parsed)[i], nullptr);
    if (is_request(message)) {
      if (!late && ran) late = std::chrono::steady_clock::now() - started >= server.max_batch_time;
      ran = true;
    }
    std::optional<Json> reply = (full || late) && is_request(message)
                                    ? not_run(message["id"], full ? too_large : too_long)
                                    : handle_message(server, message);
    if (!reply) continue;
    std::string text = base::to_compact(*reply);
    if (!full && used + text.size() + refusals_after[i + 1] > server.max_reply_bytes) {
      full = true;
      const std::string why = "the replies of this batch would pass the limit of " + bound +
                              " bytes, so this reply is left out (the request was carried out); ask for less or "
                              "send fewer requests in a batch";
      if (reply->contains("result") && message.value("method", "") == "tools/call") {
        (*reply)["result"] = tools::ToolResult::error(why).to_json();
      } else {
        *reply = error_reply((*reply)["id"], -32603, why);
      }
      text = base::to_compact(*reply);
    }
    used += text.size() + 1;
    if (base::Status ok = emit((opened ? "," : "[") + text); !ok) return ok;
    opened = true;
  }
  return opened ? emit("]") : base::Status{};
}

// The lines of the input: read as they are needed, and read ahead (without waiting) while a
// request runs, so that its cancellation is seen. Every cancellation names a request id.
class LineReader {
 public:
  LineReader(int fd, std::size_t max_line) : fd_(fd), max_line_(max_line) {}

  struct Line {
    enum class Kind : std::uint8_t { Text, TooLong, End };
    Kind kind = Kind::End;
    std::string text;
  };

  // The next line, waiting for it; End when the input ended or failed (see `error`).
  Line next() {
    while (ready_.empty() && !ended_) read_some();
    if (ready_.empty()) return {};
    Line line = std::move(ready_.front());
    ready_.pop_front();
    ready_bytes_ -= line.text.size();
    return line;
  }

  // Reads what has arrived, without waiting, up to a bound on what is kept unread.
  void read_ahead() {
    while (!ended_ && ready_bytes_ + partial_.size() < kReadAheadBytes) {
      pollfd ready{fd_, POLLIN, 0};
      if (::poll(&ready, 1, 0) <= 0) return;
      read_some();
    }
  }

  bool cancelled(const Json& id) const {
    const std::string key = base::to_compact(id);
    return std::find(cancelled_.begin(), cancelled_.end(), key) != cancelled_.end();
  }
  void forget(const Json& id) { std::erase(cancelled_, base::to_compact(id)); }

  const std::optional<std::string>& error() const { return error_; }

 private:
  static constexpr std::size_t kReadAheadBytes = std::size_t{16} << 20;
  static constexpr std::size_t kMaxCancellations = 1024;
  static constexpr std::size_t kCancellationBytes = 4096;  // a cancellation is a short line

  void read_some() {
    char buffer[65536];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) return;
    if (n <= 0) {
      if (n < 0) error_ = std::strerror(errno);
      ended_ = true;
      if (!skipping_ && !partial_.empty()) add(std::exchange(partial_, {}));
      return;
    }
    std::string_view chunk(buffer, static_cast<std::size_t>(n));
    for (;;) {
      const std::size_t end = chunk.find('\n');
      const std::string_view piece = chunk.substr(0, end);
      if (!skipping_) {
        if (partial_.size() + piece.size() > max_line_) {
          // The rest of a line past the limit is dropped up to its end.
          std::string().swap(partial_);
          skipping_ = true;
          ready_.push_back(Line{Line::Kind::TooLong, {}});
        } else {
          partial_.append(piece);
        }
      }
      if (end == std::string_view::npos) return;
      if (!skipping_) add(std::exchange(partial_, {}));
      skipping_ = false;
      chunk.remove_prefix(end + 1);
    }
  }

  void add(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    note_cancellation(line);
    ready_bytes_ += line.size();
    ready_.push_back(Line{Line::Kind::Text, std::move(line)});
  }

  void note_cancellation(std::string_view line) {
    if (line.size() > kCancellationBytes || line.find("notifications/cancelled") == std::string_view::npos) return;
    const base::Result<Json> message = base::parse_json(base::trim_white_space(line));
    if (!message || !message->is_object() || message->contains("id")) return;
    const auto method = message->find("method");
    const auto params = message->find("params");
    if (method == message->end() || *method != "notifications/cancelled" || params == message->end() ||
        !params->is_object() || !params->contains("requestId")) {
      return;
    }
    if (cancelled_.size() >= kMaxCancellations) cancelled_.pop_front();
    cancelled_.push_back(base::to_compact((*params)["requestId"]));
  }

  int fd_;
  std::size_t max_line_;
  std::string partial_;
  bool skipping_ = false;
  bool ended_ = false;
  std::optional<std::string> error_;
  std::deque<Line> ready_;
  std::size_t ready_bytes_ = 0;
  std::deque<std::string> cancelled_;  // compact request ids, oldest first
};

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

  const auto heard = [&] { return server.cancelled && server.cancelled(*id); };
  const auto listen = [&] {
    if (server.read_ahead) server.read_ahead();
    return heard();
  };
  if (heard()) return std::nullopt;
  MethodResult result = dispatch(server, method, params, listen);
  const std::string stopped = std::exchange(server.last_stopped, {});
  if (listen()) {
    // No reply goes to a cancelled request: what it had done goes with the next tool result.
    if (!stopped.empty()) server.pending_note = "note: request " + base::to_compact(*id) + " was cancelled: " + stopped;
    return std::nullopt;
  }
  if (result && method == "tools/call" && !server.pending_note.empty() && (*result)["content"].is_array()) {
    (*result)["content"].push_back(Json{{"type", "text"}, {"text", std::exchange(server.pending_note, {})}});
  }
  if (!result) return error_reply(*id, result.error().code, tools::short_quotes(result.error().message));
  Json reply{{"jsonrpc", "2.0"}, {"id", *id}, {"result", std::move(*result)}};
  return fit_reply(server, std::move(reply), method);
}

std::optional<std::string> handle_line(McpServer& server, std::string_view line) {
  std::optional<std::string> reply;
  (void)handle_line_into(server, line, [&](std::string_view piece) {
    if (!reply) reply.emplace();
    reply->append(piece);
    return base::Status{};
  });
  return reply;
}

base::Status serve(McpServer& server, int input, int output, std::size_t max_line) {
  LineReader reader(input, max_line);
  server.cancelled = [&reader](const Json& id) { return reader.cancelled(id); };
  server.read_ahead = [&reader] { reader.read_ahead(); };
  const Emit emit = [output](std::string_view piece) { return write_all(output, piece); };
  const std::string too_long = base::to_compact(error_reply(
      nullptr, -32700, "parse error: a line is longer than " + std::to_string(max_line) + " bytes"));
  base::Status ok;
  for (;;) {
    LineReader::Line line = reader.next();
    if (line.kind == LineReader::Line::Kind::End) break;
    bool replied = false;
    const Emit counted = [&](std::string_view piece) {
      replied = true;
      return emit(piece);
    };
    ok = line.kind == LineReader::Line::Kind::TooLong ? counted(too_long) : handle_line_into(server, line.text, counted);
    if (ok && replied) ok = emit("\n");
    if (!ok) break;
  }
  server.cancelled = nullptr;
  server.read_ahead = nullptr;
  if (!ok) return ok;
  if (reader.error()) return base::fail(*reader.error());
  return {};
}

LineCost line_cost(std::string_view line) {
  // Bytes a value takes at the peak of reading it into the tree, as measured: its slot in an
  // array (an object member's node holds its value), and what it owns: a map, a vector, or a
  // string object with the text when it is longer than the inline buffer.
  constexpr std::size_t kArraySlot = 56, kTopSlot = 16, kObject = 120, kArray = 64, kString = 88, kMember = 192;
  const auto text_bytes = [](std::size_t length) { return length > 15 ? length + 17 : std::size_t{0}; };
  LineCost cost;
  std::vector<char> open;  // 'a' or 'o' for each container still open
  bool key_next = false;   // inside an object, the next string is a key
  const auto slot = [&] { return open.empty() ? kTopSlot : open.back() == 'a' ? kArraySlot : 0; };
  const auto value_starts = [&] {
    if (cost.batch && open.size() == 1) ++cost.messages;
    cost.value_bytes += slot();
  };
  for (std::size_t i = 0; i < line.size();) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++i;
    } else if (c == '"') {
      const std::size_t start = ++i;
      while (i < line.size() && line[i] != '"') i += line[i] == '\\' ? 2 : 1;
      const std::size_t length = std::min(i, line.size()) - start;
      ++i;
      if (key_next) {
        cost.value_bytes += kMember + text_bytes(length);
        key_next = false;
      } else {
        value_starts();
        cost.value_bytes += kString + text_bytes(length);
      }
    } else if (c == '{' || c == '[') {
      if (i == 0 && c == '[') cost.batch = true;
      value_starts();
      cost.value_bytes += c == '{' ? kObject : kArray;
      open.push_back(c == '{' ? 'o' : 'a');
      key_next = c == '{';
      ++i;
    } else if (c == '}' || c == ']') {
      if (!open.empty()) open.pop_back();
      key_next = false;
      ++i;
    } else if (c == ',') {
      key_next = !open.empty() && open.back() == 'o';
      ++i;
    } else if (c == ':') {
      key_next = false;
      ++i;
    } else {
      // A number, a literal or stray bytes: one value up to the next delimiter.
      value_starts();
      while (i < line.size() && std::string_view(" \t\n\r,:[]{}\"").find(line[i]) == std::string_view::npos) ++i;
    }
  }
  return cost;
}

}  // namespace mcp::server
