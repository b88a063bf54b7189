#include "mcp/tools.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <span>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "base/ascii.h"
#include "base/json_text.h"
#include "engine/cmd/insert_util.h"

namespace mcp::tools {
namespace {

using base::Json;

// ---------------------------------------------------------------------------------------
// The published tools, in order.

enum class PropKind { Text, Number, Flag, Object, CommandList };

struct Property {
  std::string_view name;
  PropKind kind;
  std::string_view description;  // empty for flags and the command list
};

struct ToolRow {
  std::string_view name;
  std::string_view title;
  std::string_view description;
  std::vector<Property> properties;
  std::vector<std::string> required;
  bool read_only;
};

const std::vector<ToolRow>& tool_rows() {
  using enum PropKind;
  static const std::vector<ToolRow> rows = {
      {"list_commands", "List commands",
       "Every Scrivano command: id, label, ribbon location, shortcut and params. Filter with `query`.",
       {{"query", Text, "Case-insensitive filter on id/label/location"}},
       {},
       true},
      {"execute", "Run a command",
       R"(Run one command by id with params, e.g. {command:"format.bold"} or {command:"insert.table", params:{rows:3, cols:4}}.)",
       {{"command", Text, "Command id"}, {"params", Object, "Command parameters"}},
       {"command"},
       false},
      {"batch", "Run several commands", "Run commands in order; stops at the first error unless keepGoing.",
       {{"commands", CommandList, ""}, {"keepGoing", Flag, ""}},
       {"commands"},
       false},
      {"new_document", "New document", "Start a document: blank, sample, letter, resume or report.",
       {{"template", Text, "blank|sample|letter|resume|report"}},
       {},
       false},
      {"open_document", "Open", "Open a .docx, .odt, .rtf, .md, .tex, .html, .txt or .json file.",
       {{"path", Text, "File path"}},
       {"path"},
       false},
      {"save_document", "Save", "Save (format from the extension: docx, pdf, odt, rtf, html, md, tex, txt, png).",
       {{"path", Text, "File path; omit to save in place"}},
       {},
       false},
      {"type_text", "Type text",
       "Type at the caret (replacing the selection). Use \\n... for line breaks inside text; use execute "
       "text.newParagraph for new paragraphs, or `paragraphs: true` to split lines into paragraphs.",
       {{"text", Text, "Text"}, {"paragraphs", Flag, ""}},
       {"text"},
       false},
      {"select_text", "Select text", "Select the n-th occurrence of some text.",
       {{"text", Text, "Text to find"}, {"occurrence", Number, "1-based"}},
       {"text"},
       false},
      {"get_text", "Document text", "Plain text of the document body.", {}, {}, true},
      {"inspect_document", "Inspect document",
       "Structure: blocks with text, styles, formatting runs, lists, tables, sections, parts, selection, pages.",
       {},
       {},
       true},
      {"render_page", "Render page", "Render a page to PNG to look at the result.",
       {{"page", Number, "1-based page"}, {"scale", Number, "Pixels per point (default 1)"}},
       {},
       true},
      {"parity", "Feature parity", "Scrivano's command coverage of the word-processor feature catalog.", {}, {}, true},
      {"screenshot", "Screenshot app", "Screenshot of the whole Scrivano window (desktop app only).", {}, {}, true},
      {"click", "Click", "Click at window coordinates (desktop app only).",
       {{"x", Number, "x"}, {"y", Number, "y"}, {"count", Number, "1-3 clicks"}, {"shift", Flag, ""}, {"cmd", Flag, ""}},
       {"x", "y"},
       false},
      {"key", "Press key", R"(Press a key with modifiers (desktop app only), e.g. {key:"B", cmd:true}.)",
       {{"key", Text, "Key name"}, {"shift", Flag, ""}, {"alt", Flag, ""}, {"cmd", Flag, ""}},
       {"key"},
       false},
      {"ui_inspect", "Inspect UI", "UI state: tab, panes, dialog, page rectangles on screen, caret (desktop app only).",
       {},
       {},
       true},
  };
  return rows;
}

Json property_schema(const Property& p) {
  switch (p.kind) {
    case PropKind::Text:
      return string_param(p.description);
    case PropKind::Number:
      return number_param(p.description);
    case PropKind::Flag:
      return Json{{"type", "boolean"}};
    case PropKind::Object: {
      Json schema{{"type", "object"}};
      if (!p.description.empty()) schema["description"] = p.description;
      return schema;
    }
    case PropKind::CommandList: {
      Json item_props = Json::object();
      item_props["command"] = Json{{"type", "string"}};
      item_props["params"] = Json{{"type", "object"}};
      return Json{{"type", "array"}, {"items", object_schema(std::move(item_props), {"command"})}};
    }
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// Argument access: a member of an object; every member is absent when the arguments are not
// an object.

const Json* arg(const Json& args, std::string_view name) {
  if (!args.is_object()) return nullptr;
  const auto it = args.find(name);
  return it == args.end() ? nullptr : &*it;
}

std::string string_arg(const Json& args, std::string_view name) {
  const Json* v = arg(args, name);
  return v != nullptr && v->is_string() ? v->get<std::string>() : std::string();
}

Json value_or(const Json& args, std::string_view name, Json fallback) {
  const Json* v = arg(args, name);
  return v != nullptr ? *v : std::move(fallback);
}

std::string lower_unicode(std::string_view text) {
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
      .toLower(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

std::filesystem::path temp_folder() {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
  return ec ? std::filesystem::path("/tmp") : folder;
}

// The whole file, or the system's error text.
base::Result<std::string> read_whole_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return base::fail(std::strerror(errno));
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int code = errno;
      ::close(fd);
      return base::fail(std::strerror(code));
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

// The desktop program writes the picture to `file_name` in the temporary folder; the tool
// answers with its bytes and the method's reply as info.
ToolResult picture_from_file(backend::Backend& backend, std::string_view method, std::string_view file_name,
                             Json params) {
  const std::filesystem::path path = temp_folder() / file_name;
  params["path"] = path.string();
  base::Result<Json> reply = backend.call(method, std::move(params));
  if (!reply) return ToolResult::error(std::move(reply.error().text));
  base::Result<std::string> bytes = read_whole_file(path);
  if (!bytes) return ToolResult::error(std::move(bytes.error().text));
  const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
  return ToolResult::image(engine::cmd::insert::base64_encode(data), *reply);
}

// ---------------------------------------------------------------------------------------
// The tools.

ToolResult execute(backend::Backend& b, const Json& args) {
  const Json* command = arg(args, "command");
  if (command == nullptr || !command->is_string()) return ToolResult::error("missing `command`");
  return ToolResult::from_reply(engine_command(b, command->get<std::string>(), value_or(args, "params", Json::object())));
}

ToolResult new_document(backend::Backend& b, const Json& args) {
  const Json* t = arg(args, "template");
  return ToolResult::from_reply(
      engine_command(b, "file.new", Json{{"template", t != nullptr && t->is_string() ? *t : Json("blank")}}));
}

ToolResult open_document(backend::Backend& b, const Json& args) {
  return ToolResult::from_reply(engine_command(b, "file.open", Json{{"path", string_arg(args, "path")}}));
}

ToolResult select_text(backend::Backend& b, const Json& args) {
  return ToolResult::from_reply(engine_command(
      b, "select.text", Json{{"text", string_arg(args, "text")}, {"occurrence", value_or(args, "occurrence", base::json_u64(1))}}));
}

ToolResult get_text(backend::Backend& b, const Json&) {
  return ToolResult::from_reply(engine_command(b, "document.text", Json::object()));
}

ToolResult inspect_document(backend::Backend& b, const Json&) {
  return ToolResult::from_reply(b.call("document.inspect", Json::object()));
}

ToolResult parity(backend::Backend& b, const Json&) { return ToolResult::from_reply(b.call("ui.parity", Json::object())); }

ToolResult ui_inspect(backend::Backend& b, const Json&) {
  return ToolResult::from_reply(b.call("ui.inspect", Json::object()));
}

ToolResult click(backend::Backend& b, const Json& args) { return ToolResult::from_reply(b.call("ui.click", args)); }

ToolResult key(backend::Backend& b, const Json& args) { return ToolResult::from_reply(b.call("ui.key", args)); }

ToolResult list_commands(backend::Backend& b, const Json& args) {
  const std::string query = lower_unicode(string_arg(args, "query"));
  base::Result<Json> reply = b.call("engine.commands", Json::object());
  if (!reply) return ToolResult::error(std::move(reply.error().text));
  if (!reply->is_array()) return ToolResult::json(*reply);
  Json kept = Json::array();
  for (const Json& entry : *reply) {
    if (!entry.is_object()) continue;
    bool match = false;
    for (std::string_view member : {"id", "label", "location"}) {
      const auto it = entry.find(member);
      if (it != entry.end() && it->is_string() &&
          lower_unicode(it->get_ref<const std::string&>()).find(query) != std::string::npos) {
        match = true;
        break;
      }
    }
    if (match) kept.push_back(entry);
  }
  return ToolResult::json(kept);
}

ToolResult batch(backend::Backend& b, const Json& args) {
  const Json* keep_going_arg = arg(args, "keepGoing");
  const bool keep_going = keep_going_arg != nullptr && keep_going_arg->is_boolean() && keep_going_arg->get<bool>();
  const Json* list = arg(args, "commands");
  Json outcomes = Json::array();
  if (list != nullptr && list->is_array()) {
    for (const Json& element : *list) {
      std::string command = string_arg(element, "command");
      base::Result<Json> reply = engine_command(b, command, value_or(element, "params", Json::object()));
      Json outcome{{"command", command}, {"ok", reply.has_value()}};
      if (reply) {
        outcome["result"] = std::move(*reply);
      } else {
        outcome["error"] = std::move(reply.error().text);
      }
      outcomes.push_back(std::move(outcome));
      if (!reply && !keep_going) {
        ToolResult stopped = ToolResult::error(base::to_compact(outcomes));
        return stopped;
      }
    }
  }
  return ToolResult::json(outcomes);
}

ToolResult save_document(backend::Backend& b, const Json& args) {
  const Json* path = arg(args, "path");
  const bool has_path = path != nullptr && path->is_string();
  std::string extension;
  if (has_path) {
    const std::string& p = path->get_ref<const std::string&>();
    const std::size_t dot = p.rfind('.');
    extension = dot == std::string::npos ? p : p.substr(dot + 1);
    for (char& c : extension) c = base::ascii_lower(c);
  }
  if (extension == "png") return ToolResult::from_reply(engine_command(b, "file.exportPng", Json{{"path", *path}}));
  return ToolResult::from_reply(engine_command(b, "file.save", has_path ? Json{{"path", *path}} : Json::object()));
}

ToolResult type_text(backend::Backend& b, const Json& args) {
  const std::string text = string_arg(args, "text");
  const Json* paragraphs = arg(args, "paragraphs");
  if (paragraphs == nullptr || !paragraphs->is_boolean() || !paragraphs->get<bool>()) {
    return ToolResult::from_reply(engine_command(b, "text.insert", Json{{"text", text}, {"raw", true}}));
  }
  return ToolResult::from_reply(b.type_paragraphs(text));
}

ToolResult render_page(backend::Backend& b, const Json& args) {
  if (b.is_desktop()) {
    return picture_from_file(b, "ui.render", "scrivano-mcp-page.png",
                             Json{{"page", value_or(args, "page", base::json_u64(1))},
                                  {"scale", value_or(args, "scale", base::json_f64(1.0))}});
  }
  base::Result<Json> reply = b.call("ui.render", args);
  if (!reply) return ToolResult::error(std::move(reply.error().text));
  const Json* png = arg(*reply, "png");
  Json info = Json::object();
  for (std::string_view member : {"width", "height", "pages"}) info[std::string(member)] = value_or(*reply, member, nullptr);
  return ToolResult::image(png != nullptr && png->is_string() ? png->get<std::string>() : std::string(), info);
}

ToolResult screenshot(backend::Backend& b, const Json&) {
  return picture_from_file(b, "ui.screenshot", "scrivano-mcp-shot.png", Json::object());
}

using ToolFunction = ToolResult (*)(backend::Backend&, const Json&);

struct ToolHandler {
  std::string_view name;
  ToolFunction run;
};

// In the order of the published list.
constexpr ToolHandler kHandlers[] = {
    {"list_commands", list_commands}, {"execute", execute},       {"batch", batch},
    {"new_document", new_document},   {"open_document", open_document}, {"save_document", save_document},
    {"type_text", type_text},         {"select_text", select_text}, {"get_text", get_text},
    {"inspect_document", inspect_document}, {"render_page", render_page}, {"parity", parity},
    {"screenshot", screenshot},       {"click", click},           {"key", key},
    {"ui_inspect", ui_inspect},
};

}  // namespace

ToolResult ToolResult::error(std::string message) {
  ToolResult r;
  r.content.push_back(Json{{"type", "text"}, {"text", std::move(message)}});
  r.is_error = true;
  return r;
}

ToolResult ToolResult::json(const Json& value) {
  ToolResult r;
  r.content.push_back(Json{{"type", "text"}, {"text", base::to_pretty(value)}});
  return r;
}

ToolResult ToolResult::image(std::string data, const Json& info) {
  ToolResult r;
  r.content.push_back(Json{{"type", "image"}, {"data", std::move(data)}, {"mimeType", "image/png"}});
  r.content.push_back(Json{{"type", "text"}, {"text", base::to_compact(info)}});
  return r;
}

ToolResult ToolResult::from_reply(const base::Result<Json>& reply) {
  return reply ? json(*reply) : error(reply.error().text);
}

Json ToolResult::to_json() const {
  Json items = Json::array();
  for (const Json& item : content) items.push_back(item);
  return Json{{"content", std::move(items)}, {"isError", is_error}};
}

Json object_schema(Json properties, const std::vector<std::string>& required) {
  Json names = Json::array();
  for (const std::string& name : required) names.push_back(name);
  return Json{{"type", "object"}, {"properties", std::move(properties)}, {"required", std::move(names)}};
}

Json string_param(std::string_view description) { return Json{{"type", "string"}, {"description", description}}; }

Json number_param(std::string_view description) { return Json{{"type", "number"}, {"description", description}}; }

McpTool tool_entry(std::string_view name, std::string_view title, std::string_view description, Json input_schema,
                   bool read_only) {
  return Json{{"name", name},
              {"title", title},
              {"description", description},
              {"inputSchema", std::move(input_schema)},
              {"annotations", {{"title", title}, {"readOnlyHint", read_only}, {"openWorldHint", false}}}};
}

const std::vector<McpTool>& list_tools() {
  static const std::vector<McpTool> tools = [] {
    std::vector<McpTool> out;
    for (const ToolRow& row : tool_rows()) {
      Json properties = Json::object();
      for (const Property& p : row.properties) properties[std::string(p.name)] = property_schema(p);
      out.push_back(tool_entry(row.name, row.title, row.description, object_schema(std::move(properties), row.required),
                               row.read_only));
    }
    return out;
  }();
  return tools;
}

ToolResult call_tool(backend::Backend& backend, std::string_view name, const Json& arguments) {
  for (const ToolHandler& handler : kHandlers) {
    if (handler.name == name) return handler.run(backend, arguments);
  }
  return ToolResult::error("unknown tool `" + std::string(name) + "`");
}

base::Result<Json> engine_command(backend::Backend& backend, std::string_view command, Json params) {
  return backend.call("engine.execute", Json{{"command", command}, {"params", std::move(params)}});
}

}  // namespace mcp::tools
