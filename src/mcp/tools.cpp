/*
 * Turns a tool name and its JSON arguments into a tool result by looking the name up in one static
 * table. The same table supplies the published schemas, the argument checks and the function to
 * run, so what is advertised and what is enforced come from one place. A call goes through
 * call_tool: find the row, check the arguments, install the cancellation probe, run the tool,
 * which talks to the back end and wraps its reply in a ToolResult. The tool functions lean on that
 * check having passed. Replies that can grow large are paged or trimmed, and long typed text goes
 * out in batches. The tools keep no state here between calls; the static data is built once and
 * then only read.
 */
#include "mcp/tools.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>

#include "base/cancel.h"
#include "base/float_text.h"
#include "base/json_text.h"
#include "base/unicode_case.h"
#include "engine/io.h"
#include "engine/io_codecs.h"

namespace mcp::tools {
namespace {

using base::Json;

// ---------------------------------------------------------------------------------------
// The published tools, in order.

enum class PropKind { Text, Number, Integer, Flag, Object, CommandList };

// One argument of a tool, read twice: property_schema publishes it and value_problem enforces it.
// A change to what a field means has to be made in both. The views point at string literals in the
// table, so they stay valid for the whole run.
struct Property {
  std::string_view name;
  PropKind kind;
  std::string_view description;  // empty for flags and the command list
  std::vector<std::string_view> choices = {};  // the only texts allowed, when not empty
  // Both bounds are inclusive unless above_minimum is set, and an empty optional means no bound.
  // For an Integer they are published through a cast to an unsigned type, so they must be whole
  // and not negative.
  std::optional<double> minimum = std::nullopt;
  std::optional<double> maximum = std::nullopt;
  // Has an effect only together with a minimum: scale has minimum 0 with this flag, so 0 is
  // refused and 0.01 is accepted.
  bool above_minimum = false;  // the minimum itself is not allowed
};

using ToolFunction = ToolResult (*)(backend::Backend&, const Json&, const CancelCheck&);

// The tools' calls, defined below.
ToolResult list_commands(backend::Backend&, const Json&, const CancelCheck&);
ToolResult execute(backend::Backend&, const Json&, const CancelCheck&);
ToolResult batch(backend::Backend&, const Json&, const CancelCheck&);
ToolResult new_document(backend::Backend&, const Json&, const CancelCheck&);
ToolResult open_document(backend::Backend&, const Json&, const CancelCheck&);
ToolResult save_document(backend::Backend&, const Json&, const CancelCheck&);
ToolResult type_text(backend::Backend&, const Json&, const CancelCheck&);
ToolResult select_text(backend::Backend&, const Json&, const CancelCheck&);
ToolResult get_text(backend::Backend&, const Json&, const CancelCheck&);
ToolResult inspect_document(backend::Backend&, const Json&, const CancelCheck&);
ToolResult render_page(backend::Backend&, const Json&, const CancelCheck&);
ToolResult parity(backend::Backend&, const Json&, const CancelCheck&);
ToolResult screenshot(backend::Backend&, const Json&, const CancelCheck&);
ToolResult click(backend::Backend&, const Json&, const CancelCheck&);
ToolResult key(backend::Backend&, const Json&, const CancelCheck&);
ToolResult ui_inspect(backend::Backend&, const Json&, const CancelCheck&);

// One tool. Its function is reached through call_tool after the arguments have passed the row's
// checks, so it may take required members as present and the named members as having their
// declared kind.
struct ToolRow {
  std::string_view name;
  std::string_view title;
  std::string_view description;
  std::vector<Property> properties;
  // Names from `properties` that must be present. A name with no matching property would still be
  // enforced, but the error could not say which kind of value is expected.
  std::vector<std::string> required;
  // Published as a hint to the client; nothing in the dispatch here depends on it.
  bool read_only;
  ToolFunction run;
};

// The single table behind list_tools, argument_problem and call_tool. Adding a tool means adding a
// row and its function; the row order is the order the client sees.
const std::vector<ToolRow>& tool_rows() {
  using enum PropKind;
  // Built on first use and kept until the program ends, so references to rows and the views inside
  // them can be held freely.
  static const std::vector<ToolRow> rows = {
      {"list_commands", "List commands",
       "Every Scrivano command: id, label, ribbon location, shortcut and params. Filter with `query`.",
       {{"query", Text, "Case-insensitive filter on id/label/location"}},
       {},
       true, list_commands},
      {"execute", "Run a command",
       R"(Run one command by id with params, e.g. {command:"format.bold"} or {command:"insert.table", params:{rows:3, cols:4}}.)",
       {{"command", Text, "Command id"}, {"params", Object, "Command parameters"}},
       {"command"},
       false, execute},
      {"batch", "Run several commands", "Run commands in order; stops at the first error unless keepGoing.",
       {{"commands", CommandList, ""}, {"keepGoing", Flag, ""}},
       {"commands"},
       false, batch},
      {"new_document", "New document",
       "Start a document: blank, sample, letter, resume or report. With the desktop app, refused while its "
       "document has unsaved changes: save it first.",
       {{"template", Text, "blank|sample|letter|resume|report", {"blank", "sample", "letter", "resume", "report"}}},
       {},
       false, new_document},
      {"open_document", "Open",
       "Open a .docx, .odt, .rtf, .md, .tex, .html, .txt or .json file. With the desktop app, refused while its "
       "document has unsaved changes: save it first.",
       {{"path", Text, "File path"}},
       {"path"},
       false, open_document},
      {"save_document", "Save", "Save (format from the extension: docx, pdf, odt, rtf, html, md, tex, txt, png).",
       {{"path", Text, "File path; omit to save in place"}},
       {},
       false, save_document},
      {"type_text", "Type text",
       "Type at the caret (replacing the selection). Use \\n... for line breaks inside text; use execute "
       "text.newParagraph for new paragraphs, or `paragraphs: true` to split lines into paragraphs.",
       {{"text", Text, "Text"}, {"paragraphs", Flag, ""}},
       {"text"},
       false, type_text},
      {"select_text", "Select text",
       "Select the n-th occurrence of some text: the body is searched first, then the other stories (headers, "
       "footers, notes, comments, text boxes) in the order of their part ids. Text marked deleted by a tracked "
       "change is passed over.",
       {{"text", Text, "Text to find"}, {"occurrence", Integer, "1-based", {}, 1}},
       {"text"},
       false, select_text},
      {"get_text", "Document text",
       "Plain text of the document body, each list item after its label as the document shows it (\"1.\\t\", "
       "\"\u2022\\t\"; `labels: false` leaves the labels out), at most 1000000 bytes a call: the reply's `length` "
       "is the whole text's size in bytes; while `more` is true, ask again with `offset` set to the reply's `next`.",
       {{"offset", Integer, "Byte offset to start at (default 0)", {}, 0},
        {"limit", Integer, "Most bytes to return (default and maximum 1000000)", {}, 1, 1000000},
        {"labels", Flag, ""}},
       {},
       true, get_text},
      {"inspect_document", "Inspect document",
       "Structure: blocks with text, styles, formatting runs, lists, tables, sections, parts (headers, footers, "
       "notes, comments, text boxes), selection, pages, and the tracked-change revisions the listed runs name "
       "(`ins`, `del`: ids in `revisions`, with author, date and kind). At most 2000 blocks and 200 parts a "
       "call: `totalBlocks` and `totalParts` are the totals; while `more` is true, ask again with `offset` set "
       "to `nextBlock`, while `moreParts` is true with `partOffset` set to `nextPart`.",
       {{"offset", Integer, "Index of the first block (default 0)", {}, 0},
        {"limit", Integer, "Most blocks to list (default and maximum 2000)", {}, 1, 2000},
        {"partOffset", Integer, "Index of the first part in id order (default 0)", {}, 0},
        {"partLimit", Integer, "Most parts to list (default and maximum 200)", {}, 1, 200}},
       {},
       true, inspect_document},
      {"render_page", "Render page", "Render a page to PNG to look at the result.",
       {{"page", Integer, "1-based page", {}, 1},
        {"scale", Number, "Pixels per point, above 0 (default 1; 0.1 to 4 are used)", {}, 0, std::nullopt, true}},
       {},
       true, render_page},
      {"parity", "Feature parity", "Scrivano's command coverage of the word-processor feature catalog.", {}, {}, true,
       parity},
      {"screenshot", "Screenshot app", "Screenshot of the whole Scrivano window (desktop app only).", {}, {}, true,
       screenshot},
      {"click", "Click", "Click at window coordinates (desktop app only).",
       {{"x", Number, "x"},
        {"y", Number, "y"},
        {"count", Integer, "1-3 clicks", {}, 1, 3},
        {"shift", Flag, ""},
        {"cmd", Flag, ""}},
       {"x", "y"},
       false, click},
      {"key", "Press key", R"(Press a key with modifiers (desktop app only), e.g. {key:"B", cmd:true}.)",
       {{"key", Text, "Key name"}, {"shift", Flag, ""}, {"alt", Flag, ""}, {"cmd", Flag, ""}},
       {"key"},
       false, key},
      {"ui_inspect", "Inspect UI", "UI state: tab, panes, dialog, page rectangles on screen, caret (desktop app only).",
       {},
       {},
       true, ui_inspect},
  };
  return rows;
}

// The published counterpart of value_problem: what a client is told here should match what is
// checked there.
Json property_schema(const Property& p) {
  switch (p.kind) {
    case PropKind::Text: {
      Json schema = string_param(p.description);
      if (!p.choices.empty()) {
        Json choices = Json::array();
        for (std::string_view c : p.choices) choices.push_back(c);
        schema["enum"] = std::move(choices);
      }
      return schema;
    }
    case PropKind::Number: {
      Json schema = number_param(p.description);
      if (p.minimum) {
        // A whole bound is written as an integer, so scale publishes 0 rather than 0.0; a
        // fractional one such as 0.5 keeps its floating form.
        const bool whole = std::trunc(*p.minimum) == *p.minimum;
        schema[p.above_minimum ? "exclusiveMinimum" : "minimum"] =
            whole ? base::json_i64(static_cast<std::int64_t>(*p.minimum)) : base::json_f64(*p.minimum);
      }
      return schema;
    }
    case PropKind::Integer: {
      Json schema{{"type", "integer"}, {"description", p.description}};
      if (p.minimum) schema["minimum"] = base::json_u64(static_cast<std::uint64_t>(*p.minimum));
      if (p.maximum) schema["maximum"] = base::json_u64(static_cast<std::uint64_t>(*p.maximum));
      return schema;
    }
    case PropKind::Flag:
      return Json{{"type", "boolean"}};
    case PropKind::Object: {
      Json schema{{"type", "object"}};
      if (!p.description.empty()) schema["description"] = p.description;
      return schema;
    }
    // Only `command` is required in an element; `params` may be left out, and batch then sends an
    // empty object. The element checks in value_problem follow the same shape.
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
// Argument checks against the tool's own schema, before anything runs.

bool is_integral(const Json& v) {
  // A value written with a fraction part still counts when that part is zero: 2 and 2.0 pass, 2.5
  // does not. Very large floats such as 1e300 pass too, which is why whole_arg has to saturate.
  if (v.is_number_integer() || v.is_number_unsigned()) return true;
  if (!v.is_number_float()) return false;
  const double d = v.get<double>();
  return std::isfinite(d) && std::trunc(d) == d;
}

// Writes a bound for an error message without a trailing ".0", so that the text reads "from 1 to
// 3" and not "from 1.0 to 3.0".
std::string number_text(double v) {
  std::string out = base::f64_text(v);
  if (out.ends_with(".0")) out.resize(out.size() - 2);
  return out;
}

// The problem with one argument's value, or none.
std::optional<std::string> value_problem(const Property& p, const Json& v, const std::string& shown) {
  switch (p.kind) {
    case PropKind::Text:
      // The type test has to come first: get_ref below throws when the value is not a string.
      if (!v.is_string()) return "`" + shown + "` must be a string";
      if (!p.choices.empty()) {
        for (std::string_view c : p.choices) {
          if (v.get_ref<const std::string&>() == c) return std::nullopt;
        }
        std::string list;
        for (std::string_view c : p.choices) list.append(list.empty() ? "" : ", ").append(c);
        return "`" + shown + "` must be one of " + list;
      }
      return std::nullopt;
    case PropKind::Number:
    case PropKind::Integer: {
      if (!v.is_number()) return "`" + shown + "` must be a number";
      // Both number kinds share this branch; the whole-number test comes before the range tests,
      // so 2.5 clicks is reported as not whole rather than as a range problem.
      if (p.kind == PropKind::Integer && !is_integral(v)) return "`" + shown + "` must be a whole number";
      const double d = v.get<double>();
      // Tested before the inclusive range so that the bound itself is refused with its own
      // wording: scale 0 gives "`scale` must be above 0".
      if (p.above_minimum && p.minimum && d <= *p.minimum) {
        return "`" + shown + "` must be above " + number_text(*p.minimum);
      }
      if ((p.minimum && d < *p.minimum) || (p.maximum && d > *p.maximum)) {
        // With a maximum the message names both ends, as in "`count` must be from 1 to 3" for 5
        // clicks. Without one, the test that failed can only have been the minimum, so reading it
        // below is valid: occurrence 0 gives "must be at least 1".
        if (p.maximum) {
          return "`" + shown + "` must be from " + number_text(p.minimum.value_or(0)) + " to " + number_text(*p.maximum);
        }
        return "`" + shown + "` must be at least " + number_text(*p.minimum);
      }
      return std::nullopt;
    }
    case PropKind::Flag:
      if (!v.is_boolean()) return "`" + shown + "` must be true or false";
      return std::nullopt;
    case PropKind::Object:
      if (!v.is_object()) return "`" + shown + "` must be an object";
      return std::nullopt;
    case PropKind::CommandList: {
      if (!v.is_array()) return "`" + shown + "` must be an array of {command, params}";
      for (std::size_t i = 0; i < v.size(); ++i) {
        // Names the element by its zero-based position, so a bad second command is reported as
        // `commands[1].command`. The first problem found ends the check.
        const std::string at = shown + "[" + std::to_string(i) + "]";
        const Json& element = v[i];
        if (!element.is_object()) return "`" + at + "` must be an object {command, params}";
        const auto command = element.find("command");
        if (command == element.end()) return "missing `" + at + ".command` (string)";
        if (!command->is_string()) return "`" + at + ".command` must be a string";
        const auto params = element.find("params");
        if (params != element.end() && !params->is_object()) return "`" + at + ".params` must be an object";
      }
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// The word for a kind in a "missing" message, such as "missing `path` (string)". The return after
// the switch covers a value outside the enumeration.
std::string_view kind_word(PropKind kind) {
  switch (kind) {
    case PropKind::Text: return "string";
    case PropKind::Number: return "number";
    case PropKind::Integer: return "whole number";
    case PropKind::Flag: return "boolean";
    case PropKind::Object: return "object";
    case PropKind::CommandList: return "array";
  }
  return "value";
}

// The first problem with the arguments, naming the argument; none when they fit the schema.
// Members the schema does not name are let through.
std::optional<std::string> argument_problem(const ToolRow& row, const Json& args) {
  // Null stands for a call without arguments. It is accepted here and then fails below only if the
  // tool requires something.
  if (!args.is_null() && !args.is_object()) return std::string("the arguments must be an object");
  // Missing members are reported before badly typed ones, in the order of `required`. A click with
  // only a wrongly typed x is therefore told that y is missing. A member that is present but null
  // passes this loop and is refused by the type check that follows.
  for (const std::string& name : row.required) {
    if (args.is_null() || !args.contains(name)) {
      for (const Property& p : row.properties) {
        if (p.name == name) return "missing `" + name + "` (" + std::string(kind_word(p.kind)) + ")";
      }
      return "missing `" + name + "`";
    }
  }
  if (args.is_null()) return std::nullopt;
  for (const Property& p : row.properties) {
    const auto it = args.find(p.name);
    if (it == args.end()) continue;
    if (std::optional<std::string> problem = value_problem(p, *it, std::string(p.name))) return problem;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------
// Argument access: a member of an object; every member is absent when the arguments are not
// an object.

const Json* arg(const Json& args, std::string_view name) {
  // The pointer goes into `args`, so it is valid only while that object lives and the member is
  // neither erased nor replaced. A member that is present with the value null gives a pointer to
  // null, not a null pointer.
  if (!args.is_object()) return nullptr;
  const auto it = args.find(name);
  return it == args.end() ? nullptr : &*it;
}

// Missing and wrongly typed members both come back as the empty text, so a caller that must tell
// them apart, as save_document does, uses arg instead.
std::string string_arg(const Json& args, std::string_view name) {
  const Json* v = arg(args, name);
  return v != nullptr && v->is_string() ? v->get<std::string>() : std::string();
}

// The fallback stands in for an absent member, not for one of an unexpected type: an explicit null
// is returned as null. The result is a copy, independent of `args`.
Json value_or(const Json& args, std::string_view name, Json fallback) {
  const Json* v = arg(args, name);
  return v != nullptr ? *v : std::move(fallback);
}

// A picture the desktop program sends back in its reply ("png", Base64), with the rest of
// the reply as info.
ToolResult picture_from_reply(const base::Result<Json>& reply) {
  if (!reply) return ToolResult::error(reply.error().text);
  const Json* png = arg(*reply, "png");
  // A missing member, one that is not text and an empty text all count as no picture, so the
  // client gets an error instead of an image item without data.
  if (png == nullptr || !png->is_string() || png->get_ref<const std::string&>().empty()) {
    return ToolResult::error("halcyon-write sent no picture");
  }
  // The member is erased from a copy because `png` points into the original reply and is still
  // read on the way out. Without the erase the whole Base64 text would be sent a second time in
  // the info item.
  Json info = *reply;
  info.erase("png");
  return ToolResult::image(png->get<std::string>(), info);
}

// The start of a UTF-8 character at or before `at`.
std::size_t char_start(std::string_view text, std::size_t at) {
  while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  // A position at or past the end comes back unchanged, since the loop only looks at bytes inside
  // the text. In "a€b", where the middle character takes bytes 1 to 3, position 2 or 3 moves back
  // to 1.
  return at;
}

std::uint64_t whole_arg(const Json& args, std::string_view name, std::uint64_t fallback) {
  const Json* v = arg(args, name);
  if (v == nullptr || !is_integral(*v)) return fallback;
  const double d = v->get<double>();
  // Saturates instead of casting blindly, because converting a double outside the target's range
  // is undefined in C++. Negative values become 0 and anything from 1e18 up becomes the largest
  // value, which the callers then cut down with std::min.
  return d <= 0 ? 0 : d >= 1e18 ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(d);
}

// ---------------------------------------------------------------------------------------
// The tools.

ToolResult new_document(backend::Backend& b, const Json& args, const CancelCheck&) {
  const Json* t = arg(args, "template");
  return ToolResult::from_reply(engine_command(b, "file.new", Json{{"template", t != nullptr ? *t : Json("blank")}}));
}

// The reply of a command given a file path; its failure ("{path}: {error}", "{path}.pdf: …",
// or the path inside the text) quotes the path no longer than any other error quotes a value.
ToolResult path_reply(std::string_view path, const base::Result<Json>& reply) {
  // Successes and failures that do not mention the path take the ordinary route. The empty path
  // must leave here: it would be found at position 0 over and over, and the loop below, which then
  // removes nothing, would not end.
  if (reply || path.empty() || reply.error().text.find(path) == std::string::npos) return ToolResult::from_reply(reply);
  const std::string shown = short_prefix(path);
  std::string text;
  std::string_view rest = reply.error().text;
  // Replaces each occurrence from left to right, searching only what has not been consumed. The
  // inserted short form is not searched again, so it cannot match even when it contains the path.
  for (std::size_t at = rest.find(path); at != std::string_view::npos; at = rest.find(path)) {
    text.append(rest.substr(0, at)).append(shown);
    rest.remove_prefix(at + path.size());
  }
  text.append(rest);
  return ToolResult::error(short_quotes(text));
}

// A command given a file path ("path" among its parameters) quotes it short in its failure.
ToolResult execute(backend::Backend& b, const Json& args, const CancelCheck&) {
  const Json params = value_or(args, "params", Json::object());
  // string_arg gives an empty text when `params` has no textual `path`, and path_reply then treats
  // the failure like that of any other command.
  return path_reply(string_arg(params, "path"), engine_command(b, string_arg(args, "command"), params));
}

ToolResult open_document(backend::Backend& b, const Json& args, const CancelCheck&) {
  const std::string path = string_arg(args, "path");
  return path_reply(path, engine_command(b, "file.open", Json{{"path", path}}));
}

// The occurrence defaults to 1, and the story is fixed to "all" so that text outside the body can
// be found too.
ToolResult select_text(backend::Backend& b, const Json& args, const CancelCheck&) {
  return ToolResult::from_reply(engine_command(b, "select.text",
                                               Json{{"text", string_arg(args, "text")},
                                                    {"occurrence", value_or(args, "occurrence", base::json_u64(1))},
                                                    {"story", "all"}}));
}

// One page of the body text: {"length", "more", "next", "offset", "text"}, offsets in bytes
// of the UTF-8 text and on character boundaries.
ToolResult get_text(backend::Backend& b, const Json& args, const CancelCheck&) {
  // The body's text wherever the caret stands (in a note or a header too).
  const Json* labels = arg(args, "labels");
  // Labels are left out only for an explicit false; an absent value asks for them.
  base::Result<Json> reply = engine_command(
      b, "document.text", Json{{"labels", labels == nullptr || !labels->is_boolean() || labels->get<bool>()}, {"story", "body"}});
  if (!reply) return ToolResult::error(std::move(reply.error().text));
  const Json* whole = arg(*reply, "text");
  // A reply without a textual `text` member cannot be paged and is handed on as it came.
  if (whole == nullptr || !whole->is_string()) return ToolResult::json(*reply);
  // A view into the reply, not a copy: `reply` has to stay untouched until the page's own text has
  // been cut out below.
  const std::string_view text = whole->get_ref<const std::string&>();
  const std::uint64_t limit = std::min<std::uint64_t>(whole_arg(args, "limit", kTextPageBytes), kTextPageBytes);
  // The offset is held to the text's size before the narrowing cast, then moved back to the start
  // of its character. An offset past the end gives an empty last page with `more` false rather
  // than an error.
  const std::size_t start = char_start(text, static_cast<std::size_t>(std::min<std::uint64_t>(whole_arg(args, "offset", 0), text.size())));
  std::size_t end = static_cast<std::size_t>(std::min<std::uint64_t>(start + limit, text.size()));
  end = char_start(text, end);
  // Keeps paging moving: as long as text is left, `end` passes `start`, so a client following
  // `next` cannot get stuck. In "a€b" with offset 1 and limit 1, the end 2 falls back to 1 and is
  // then widened to 4, returning the whole character. At the end of the text nothing is widened.
  if (end == start && start < text.size()) {
    // A limit shorter than the character there still returns that character.
    end = start + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  }
  const bool more = end < text.size();
  Json page = Json::object();
  page["length"] = base::json_u64(text.size());
  page["more"] = more;
  // Null on the last page. Otherwise it is the byte offset of the first character not returned,
  // ready to be passed back as `offset`.
  page["next"] = more ? base::json_u64(end) : Json(nullptr);
  page["offset"] = base::json_u64(start);
  page["text"] = std::string(text.substr(start, end - start));
  return ToolResult::json(page);
}

ToolResult inspect_document(backend::Backend& b, const Json& args, const CancelCheck&) {
  Json params = Json::object();
  // Copies only the paging members, and only those given, so an absent one is left for the
  // receiver of the call to settle and unknown members are not forwarded.
  for (std::string_view name : {"offset", "limit", "partOffset", "partLimit"}) {
    if (const Json* v = arg(args, name)) params[std::string(name)] = *v;
  }
  base::Result<Json> reply = b.call("document.inspect", std::move(params));
  if (!reply) return ToolResult::from_reply(reply);
  // The back end's limits count blocks and parts, not bytes, so the reply is trimmed by size as
  // well. The margin keeps part of the allowed reply line free for what surrounds this value.
  return ToolResult::json(fit_inspection(std::move(*reply), kMaxReplyBytes - kReplyMargin));
}

ToolResult parity(backend::Backend& b, const Json&, const CancelCheck&) { return ToolResult::from_reply(b.call("ui.parity", Json::object())); }

ToolResult ui_inspect(backend::Backend& b, const Json&, const CancelCheck&) {
  return ToolResult::from_reply(b.call("ui.inspect", Json::object()));
}

// The arguments go through as they are, including members the schema does not name.
ToolResult click(backend::Backend& b, const Json& args, const CancelCheck&) { return ToolResult::from_reply(b.call("ui.click", args)); }

ToolResult key(backend::Backend& b, const Json& args, const CancelCheck&) { return ToolResult::from_reply(b.call("ui.key", args)); }

ToolResult list_commands(backend::Backend& b, const Json& args, const CancelCheck&) {
  // Both sides are lowered, which makes the filter ignore case. An absent query is the empty text,
  // which is found in any text, so it keeps each entry that has at least one textual member among
  // the three.
  const std::string query = base::unicode_lowered(string_arg(args, "query"));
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
          base::unicode_lowered(it->get_ref<const std::string&>()).find(query) != std::string::npos) {
        match = true;
        // One matching member is enough; going on could not add the entry twice, but would lower
        // the remaining texts for nothing.
        break;
      }
    }
    if (match) kept.push_back(entry);
  }
  return ToolResult::json(kept);
}

// Runs the commands in order and collects one outcome for each command tried, with `ok` and either
// `result` or `error`.
ToolResult batch(backend::Backend& b, const Json& args, const CancelCheck&) {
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
        outcome["error"] = short_quotes(reply.error().text);
      }
      outcomes.push_back(std::move(outcome));
      // Without keepGoing the first failure ends the run, and the error text holds the outcomes so
      // far with the failed one last. So if the second of three commands fails, two outcomes are
      // listed and the third command is not run. With keepGoing the call itself succeeds and a
      // client has to look at each `ok`.
      if (!reply && !keep_going) {
        ToolResult stopped = ToolResult::error(base::to_compact(outcomes));
        return stopped;
      }
    }
  }
  return ToolResult::json(outcomes);
}

ToolResult save_document(backend::Backend& b, const Json& args, const CancelCheck&) {
  const Json* path = arg(args, "path");
  // No path means saving in place. A command that succeeds but answers `saved` false has written
  // nothing for want of a file, and that is turned into an error telling the client what to give.
  if (path == nullptr) {
    base::Result<Json> reply = engine_command(b, "file.save", Json::object());
    const Json* saved = reply ? arg(*reply, "saved") : nullptr;
    if (saved != nullptr && saved->is_boolean() && !saved->get<bool>()) {
      return ToolResult::error("the document has no file yet: give `path`, for example report.docx");
    }
    return ToolResult::from_reply(reply);
  }
  // get_ref throws for a value that is not a string; this relies on the argument check in
  // call_tool having refused such a path already.
  const std::string& p = path->get_ref<const std::string&>();
  if (p.empty()) return ToolResult::error("`path` is empty: give a file path, for example report.docx");
  std::error_code ec;
  // The overload taking an error code does not throw; if the path cannot be examined the test is
  // false and the save command reports the problem itself. It is skipped for the desktop back end.
  if (!b.is_desktop() && std::filesystem::is_directory(p, ec)) {
    return ToolResult::error("`path` names a folder (" + short_prefix(p) +
                             "): give a file path in it, for example " + short_prefix(p) + "/report.docx");
  }
  // A page picture is written by file.exportPng, every other format by file.save.
  const engine::io::FileFormat* format = engine::io::file_format(b.codecs(), engine::io::extension_of(p));
  const bool page_picture = format && format->page_picture;
  const std::string_view command = page_picture ? "file.exportPng" : "file.save";
  return path_reply(p, engine_command(b, command, Json{{"path", *path}}));
}

// Types the text in batches of at most kTypingBatchBytes, so that no request is too long for
// the desktop program and a cancellation is heard between them; the reply of the last.
ToolResult type_text(backend::Backend& b, const Json& args, const CancelCheck& cancelled) {
  const std::string text = string_arg(args, "text");
  const Json* paragraphs_arg = arg(args, "paragraphs");
  const bool paragraphs = paragraphs_arg != nullptr && paragraphs_arg->is_boolean() && paragraphs_arg->get<bool>();
  // The batches are views into `text`, laid end to end. The distance from the start of `text` to
  // batch i is therefore the number of bytes typed before it, which both messages below use.
  const std::vector<std::string_view> batches = typing_batches(text, kTypingBatchBytes);
  // The empty text is still typed once (it replaces the selection), but not as paragraphs.
  if (batches.empty() && !paragraphs) {
    return ToolResult::from_reply(engine_command(b, "text.insert", Json{{"text", ""}, {"raw", true}}));
  }
  // Empty text with `paragraphs` set makes no batches, so the loop does not run and this null is
  // reported as a success.
  base::Result<Json> last = Json(nullptr);
  std::size_t typed_lines = 0;
  for (std::size_t i = 0; i < batches.size(); ++i) {
    // Asked only between batches, so a batch under way is not interrupted and the count in the
    // note is exact: what precedes batch i has been typed and nothing from it on.
    if (i > 0 && cancelled && cancelled()) {
      ToolResult stopped = ToolResult::error("cancelled");
      stopped.stopped = "type_text was cancelled after typing " + std::to_string(batches[i].data() - text.data()) +
                        " of its " + std::to_string(text.size()) + " bytes (" + std::to_string(typed_lines) +
                        " line feeds); the rest was not typed: see get_text";
      return stopped;
    }
    last = paragraphs ? b.type_paragraphs(batches[i])
                      : engine_command(b, "text.insert", Json{{"text", batches[i]}, {"raw", true}});
    if (!last) {
      // A failure in the first batch is an ordinary error since nothing came before it. A later
      // one leaves earlier text in the document, so the message says how much, letting the client
      // continue instead of typing it all again.
      if (i == 0) return ToolResult::from_reply(last);
      return ToolResult::error(short_quotes(last.error().text) + " (the text before it was typed: " +
                               std::to_string(typed_lines) + " line feeds, " +
                               std::to_string(batches[i].data() - text.data()) + " bytes; see get_text)");
    }
    // Counted after the batch has succeeded, so a failed or cancelled batch does not add its line
    // feeds to the totals in the messages.
    typed_lines += static_cast<std::size_t>(std::count(batches[i].begin(), batches[i].end(), '\n'));
  }
  return ToolResult::from_reply(last);
}

ToolResult render_page(backend::Backend& b, const Json& args, const CancelCheck&) {
  if (b.is_desktop()) {
    // The scales the description promises, as the headless back end takes them.
    Json scale = value_or(args, "scale", base::json_f64(1.0));
    // Only numbers outside the range are replaced, by the nearer end; one inside it is passed on
    // as the client wrote it.
    if (scale.is_number() && (scale.get<double>() < backend::kMinRenderScale || scale.get<double>() > backend::kMaxRenderScale)) {
      scale = base::json_f64(std::clamp(scale.get<double>(), backend::kMinRenderScale, backend::kMaxRenderScale));
    }
    return picture_from_reply(b.call("ui.render", Json{{"inline", true},
                                                       {"page", value_or(args, "page", base::json_u64(1))},
                                                       {"scale", std::move(scale)}}));
  }
  base::Result<Json> reply = b.call("ui.render", args);
  if (!reply) return ToolResult::error(std::move(reply.error().text));
  const Json* png = arg(*reply, "png");
  Json info = Json::object();
  // A member the reply lacks is written as null, so the info item has the same three members
  // whatever came back.
  for (std::string_view member : {"width", "height", "pages"}) info[std::string(member)] = value_or(*reply, member, nullptr);
  return ToolResult::image(png != nullptr && png->is_string() ? png->get<std::string>() : std::string(), info);
}

ToolResult screenshot(backend::Backend& b, const Json&, const CancelCheck&) {
  return picture_from_reply(b.call("ui.screenshot", Json{{"inline", true}}));
}

// Bytes of the text in a JSON string: escapes count in full.
std::size_t json_text_bytes(std::string_view text) {
  std::size_t n = 0;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    n += c == '"' || c == '\\' || c == '\n' || c == '\r' || c == '\t' || c == '\b' || c == '\f' ? 2 : u < 0x20 ? 6 : 1;
  }
  return n;
}

// The size of the value written as indented JSON and then quoted as a JSON string, as a tool
// result carries it.
std::size_t quoted_pretty_bytes(const Json& value) { return json_text_bytes(base::to_pretty(value)) + 2; }

// Cuts `member` of the object to kInspectTextBytes, marking it with `mark`; true when cut.
bool cut_text(Json& object, std::string_view member, std::string_view mark) {
  if (!object.is_object()) return false;
  const auto it = object.find(member);
  if (it == object.end() || !it->is_string() || it->get_ref<const std::string&>().size() <= kInspectTextBytes) {
    return false;
  }
  std::string& text = it->get_ref<std::string&>();
  // A byte limit can fall inside a character, so the cut moves back to where that character
  // starts; half a character would make the reply invalid UTF-8. The kept text may be up to three
  // bytes shorter than the limit.
  text.resize(char_start(text, kInspectTextBytes));
  object[std::string(mark)] = true;
  return true;
}

// The array member `name` of the object, or null.
Json* list_member(Json& object, std::string_view name) {
  const auto it = object.find(name);
  return it != object.end() && it->is_array() ? &*it : nullptr;
}

// Shortens `list` (an array inside `reply`) to the longest start that lets the reply fit in
// `max_bytes`, at least one element; answers how many it kept. `indices`, when given, gets
// the "index" member of every element the list had (null where none).
std::size_t keep_fitting(Json& reply, Json& list, std::size_t max_bytes, std::vector<Json>* indices = nullptr) {
  // Gathered before the list is emptied: the caller needs the index of the first element dropped,
  // which is no longer in the list afterwards. The list must not be empty when trimming is needed,
  // because at least one element is put back.
  if (indices != nullptr) {
    for (const Json& element : list) {
      indices->push_back(element.is_object() && element.contains("index") ? element["index"] : Json(nullptr));
    }
  }
  if (quoted_pretty_bytes(reply) <= max_bytes) return list.size();
  // Takes the elements out of the reply and leaves an empty array in place, so each trial measures
  // the real reply with only the first n elements in it. They are copied back, not moved, because
  // a later trial may need them again.
  Json all = std::exchange(list, Json::array());
  const auto fits = [&](std::size_t n) {
    list = Json::array();
    for (std::size_t i = 0; i < n; ++i) list.push_back(all[i]);
    return quoted_pretty_bytes(reply) <= max_bytes;
  };
  // Halving works because adding elements only makes the reply longer. With five elements of which
  // three fit, it tries 2 (fits), 3 (fits) and 4 (does not), and ends with low 3 and high 4. Zero
  // is taken to fit without being tried.
  std::size_t low = 0;            // fits
  std::size_t high = all.size();  // does not fit
  while (high - low > 1) {
    const std::size_t mid = low + (high - low) / 2;
    (fits(mid) ? low : high) = mid;
  }
  // Keeps one element even when it is too large by itself, so that a client paging through the
  // list gets further with each call. The result can then still be over `max_bytes`. The list is
  // rebuilt after this because the last trial may have left a different number of elements in it.
  const std::size_t kept = std::max<std::size_t>(low, 1);
  (void)fits(kept);
  return kept;
}

}  // namespace

// Works in two stages: first long texts and object lists inside the elements are cut, then whole
// elements are dropped from the end until the reply fits. The first stage runs even when the reply
// is small. A reply that is not an object is returned unchanged.
Json fit_inspection(Json reply, std::size_t max_bytes) {
  if (!reply.is_object()) return reply;
  bool texts_cut = false;
  bool objects_cut = false;
  if (Json* blocks = reply.contains("blocks") ? &reply["blocks"] : nullptr; blocks != nullptr && blocks->is_array()) {
    for (Json& block : *blocks) {
      // cut_text stands on the left on purpose: with the flag first, `||` would skip the call once
      // one text had been cut, and later blocks would keep their full text.
      texts_cut = cut_text(block, "text", "textCut") || texts_cut;
      if (block.is_object() && block.contains("cells") && block["cells"].is_array()) {
        bool cells_cut = false;
        for (Json& row : block["cells"]) {
          if (!row.is_array()) continue;
          for (Json& cell : row) {
            if (cell.is_string() && cell.get_ref<const std::string&>().size() > kInspectTextBytes) {
              std::string& text = cell.get_ref<std::string&>();
              text.resize(char_start(text, kInspectTextBytes));
              cells_cut = true;
            }
          }
        }
        // One mark serves the whole table: it says that some cell was cut, not which.
        if (cells_cut) block["cellsCut"] = true;
        texts_cut = texts_cut || cells_cut;
      }
      if (block.is_object() && block.contains("objects") && block["objects"].is_array() &&
          block["objects"].size() > kInspectObjects) {
        block["objects"].erase(block["objects"].begin() + kInspectObjects, block["objects"].end());
        block["objectsCut"] = true;
        objects_cut = true;
      }
    }
  }
  if (reply.contains("parts") && reply["parts"].is_array()) {
    for (Json& part : reply["parts"]) {
      if (part.is_object() && part.contains("text") && part["text"].is_string()) {
        // Taken before the cut, which shrinks the string; afterwards the full length could no
        // longer be reported in `len`.
        const std::size_t length = part["text"].get_ref<const std::string&>().size();
        if (cut_text(part, "text", "textCut")) {
          part["len"] = base::json_u64(length);
          texts_cut = true;
        }
      }
    }
  }
  if (reply.contains("selection")) texts_cut = cut_text(reply["selection"], "text", "textCut") || texts_cut;
  // The note is added before the fitting below, so its own bytes are part of what is measured.
  if (texts_cut || objects_cut) {
    reply["note"] = "texts over " + std::to_string(kInspectTextBytes) + " bytes are cut (`textCut`, `cellsCut`; `len` "
                    "is the whole length), object lists after " + std::to_string(kInspectObjects) +
                    " (`objectsCut`); get_text pages the body text by bytes";
  }

  // Then as many parts and blocks as fit, each list found by halving and keeping at least one
  // element: the parts first within half the room (with no blocks), then the blocks in what
  // is left, then the parts again should one block take more than its half.
  const auto fit_parts = [&](std::size_t room) {
    Json* parts = list_member(reply, "parts");
    if (parts == nullptr || parts->empty()) return;
    const std::size_t count = parts->size();
    const Json& next = reply["nextPart"];
    const Json& total = reply["totalParts"];
    const auto whole = [](const Json& v) { return v.is_number_integer() && v.get<std::int64_t>() >= 0; };
    // The position just after the last part listed, counted over the whole document: `nextPart`
    // when there is one, else the total, else the number listed.
    const std::size_t end = whole(next) ? next.get<std::size_t>() : whole(total) ? total.get<std::size_t>() : count;
    const std::size_t kept = keep_fitting(reply, *parts, room);
    if (kept < count) {
      reply["moreParts"] = true;
      // Converts the kept count into a document-wide index by going back from `end`. With 50 parts
      // listed from 200 to the total of 250 and 20 kept, it is 250 - 50 + 20 = 220. The second run
      // reads this updated value as its `end`, so cutting those 20 to 5 gives 220 - 20 + 5 = 205.
      reply["nextPart"] = base::json_u64(end >= count ? end - count + kept : kept);
    }
  };
  if (quoted_pretty_bytes(reply) <= max_bytes) return reply;
  Json* blocks = list_member(reply, "blocks");
  // The blocks are set aside so that the parts are measured without them; otherwise many blocks
  // would push the parts down to a single one. They are put back before their own turn.
  Json held = blocks != nullptr ? std::exchange(*blocks, Json::array()) : Json();
  fit_parts(max_bytes / 2);
  if (blocks != nullptr) *blocks = std::move(held);
  if (blocks != nullptr && !blocks->empty()) {
    std::vector<Json> indices;
    const std::size_t count = blocks->size();
    const std::size_t kept = keep_fitting(reply, *blocks, max_bytes, &indices);
    if (kept < count) {
      reply["more"] = true;
      // `kept` is the position of the first block dropped, and its own index is where the next
      // call has to start. It is within bounds because fewer blocks were kept than were listed.
      reply["nextBlock"] = indices[kept];
    }
  }
  // Changes nothing when the reply already fits; it matters when the one block that must be kept
  // is larger than the room left to it.
  fit_parts(max_bytes);
  return reply;
}

// Splits the text into views that join up to the whole of it, each batch measured as escaped JSON
// text rather than in raw bytes. The views borrow from the caller's text, which must outlive them.
// Empty text gives no batches.
std::vector<std::string_view> typing_batches(std::string_view text, std::size_t max_json_bytes) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    std::size_t size = 0;
    std::size_t end = 0;
    std::size_t after_line = 0;  // the end of the batch just after its last line feed
    while (end < text.size()) {
      std::size_t next = end + 1;
      while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
      const std::size_t bytes = json_text_bytes(text.substr(end, next - end));
      // The first character of a batch is taken whatever its size, so a limit smaller than one
      // character still makes progress instead of looping without end.
      if (end > 0 && size + bytes > max_json_bytes) break;
      size += bytes;
      if (text[end] == '\n') after_line = next;
      end = next;
    }
    // Prefers to cut after a line feed, but only if text is left over; the final batch is taken
    // whole. With a limit of 8, "ab\ncdefgh" fills up after f (the line feed counts 2), goes back
    // to the line feed and gives "ab\n" and "cdefgh". A line too long for one batch is cut between
    // characters.
    if (end < text.size() && after_line > 0) end = after_line;
    out.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return out;
}

// A tool failure travels as an ordinary result with its flag set, so the client's model can read
// the text. The message is used as given; callers shorten long quoted values first.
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

// The picture comes first and its details follow as compact JSON text; `data` must already be
// Base64.
ToolResult ToolResult::image(std::string data, const Json& info) {
  ToolResult r;
  r.content.push_back(Json{{"type", "image"}, {"data", std::move(data)}, {"mimeType", "image/png"}});
  r.content.push_back(Json{{"type", "text"}, {"text", base::to_compact(info)}});
  return r;
}

// The common ending of most tools: a value becomes indented JSON text, a failure an error whose
// quoted values are shortened.
ToolResult ToolResult::from_reply(const base::Result<Json>& reply) {
  return reply ? json(*reply) : error(short_quotes(reply.error().text));
}

Json ToolResult::to_json() const {
  Json items = Json::array();
  for (const Json& item : content) items.push_back(item);
  return Json{{"content", std::move(items)}, {"isError", is_error}};
}

Json object_schema(Json properties, const std::vector<std::string>& required) {
  Json names = Json::array();
  for (const std::string& name : required) names.push_back(name);
  // `required` is written even when no name is in it, as an empty array.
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

// Built from the table on the first call and shared from then on, so callers get a reference to
// the same list in table order.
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

// Lets a caller check a call without running it. Unlike call_tool, it returns the problem at full
// length, without shortening the values quoted in it.
std::optional<std::string> argument_problem(std::string_view name, const Json& arguments) {
  for (const ToolRow& row : tool_rows()) {
    if (row.name == name) return argument_problem(row, arguments);
  }
  return "unknown tool `" + std::string(name) + "`";
}

ToolResult call_tool(backend::Backend& backend, std::string_view name, const Json& arguments,
                     const CancelCheck& cancelled) {
  for (const ToolRow& row : tool_rows()) {
    if (row.name != name) continue;
    // Nothing reaches the back end when the arguments do not fit, so a refused call has no effect
    // on the document.
    if (std::optional<std::string> problem = argument_problem(row, arguments)) {
      return ToolResult::error(short_quotes(*problem));
    }
    // A long command the call runs (a compare, a PDF save) asks the client's cancellation
    // between its steps and stops, changing nothing.
    const base::CancelScope scope(cancelled ? base::CancelProbe(cancelled) : base::CancelProbe());
    ToolResult result = row.run(backend, arguments, cancelled);
    // Read while `scope` is still alive. A note the tool wrote itself is kept, so the byte count
    // from type_text is not overwritten by the general wording.
    if (base::cancel_requested() && result.stopped.empty()) {
      result.stopped = std::string(name) + (result.is_error ? " stopped before it finished and changed nothing"
                                                            : " had finished: what it did stands");
    }
    return result;
  }
  return ToolResult::error(short_quotes("unknown tool `" + std::string(name) + "`"));
}

// Engine commands share one back-end method, which takes the command's name and parameters wrapped
// in an object; methods such as ui.render or document.inspect are called directly instead.
base::Result<Json> engine_command(backend::Backend& backend, std::string_view command, Json params) {
  return backend.call("engine.execute", Json{{"command", command}, {"params", std::move(params)}});
}

}  // namespace mcp::tools
