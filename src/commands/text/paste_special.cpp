// Paste Special: the forms on offer for the clipboard content, reading that content as RTF,
// HTML or text, and merging an imported document into the open one.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/ascii.h"
#include "doc/walk.h"
#include "commands/text/paste.h"
#include "engine/io_codecs.h"

namespace commands::paste {

namespace {

struct PasteFormat {
  std::string_view id;
  std::string_view label;
};

// The order here is the order in which the forms on offer are listed, in the dialog request and in
// error messages.
constexpr PasteFormat kFormats[] = {
    {"formatted", "Formatted Text"},
    {"rtf", "Rich Text Format (RTF)"},
    {"html", "HTML Format"},
    {"text", "Unformatted Text"},
};

// In bytes, 16 × 1024 × 1024; content of exactly this size is still accepted.
constexpr std::size_t kMaxContent = 16'777'216;

bool looks_like_rtf(std::string_view s) {
  s = base::trim_ascii_space_start(s);
  return s.size() >= 5 && s.starts_with("{\\rtf");
}

// A leading "<" alone is not enough, since plain text can start with one: "<b>x</b>" and "<br/>"
// pass, "<3 you" does not, and neither does "a <b>x</b>", which starts with a letter.
bool looks_like_html(std::string_view s) {
  s = base::trim_ascii_space_start(s);
  return !s.empty() && s.front() == '<' &&
         (s.find("</") != std::string_view::npos || s.find("/>") != std::string_view::npos);
}

// The pointer leads into the parameters, so it must not outlive them. A member of another type
// counts as absent.
const std::string* string_param(const base::Json& params, std::string_view key) {
  const base::Json* v = param(params, key);
  return v != nullptr && v->is_string() ? &v->get_ref<const std::string&>() : nullptr;
}

// A non-empty content, else none.
std::optional<std::string> some(std::string text) {
  if (text.empty()) return std::nullopt;
  return text;
}

// The content of a tagged format: its own parameter unchanged, else the text parameter or
// the clipboard's plain text when they pass the test.
std::optional<std::string> tagged(const Session& s, const base::Json& params, std::string_view own,
                                  bool (*passes)(std::string_view)) {
  // The format's own parameter is taken without the test. When it is present but empty the answer
  // is none, and neither the text nor the clipboard is tried.
  if (const std::string* value = string_param(params, own)) return some(*value);
  std::string other;
  // A text parameter shuts out the internal clipboard even when it then fails the test.
  if (const std::string* text = string_param(params, "text")) {
    other = crlf_to_lf(*text);
  } else if (s.clipboard) {
    other = s.clipboard->plain_text();
  } else {
    return std::nullopt;
  }
  if (!passes(other)) return std::nullopt;
  return some(std::move(other));
}

// Letter case is ignored and aliases fold into the four ids, so "Plain" gives "text". The views
// point at literals and stay valid after `lower` is gone.
std::optional<std::string_view> format_of(std::string_view as) {
  const std::string lower = base::ascii_lowered(as);
  if (lower == "formatted" || lower == "keep" || lower == "scrivano") return "formatted";
  if (lower == "rtf") return "rtf";
  if (lower == "html") return "html";
  if (lower == "text" || lower == "plain" || lower == "unformatted") return "text";
  return std::nullopt;
}

}  // namespace

std::string crlf_to_lf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a CR directly before an LF is dropped: "a\r\nb\rc" becomes "a\nb\rc".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i]);
  }
  return out;
}

base::Json format_entries(std::span<const std::string_view> ids) {
  base::Json out = base::Json::array();
  // The result follows the order of `ids`; an id that is not in the table adds no entry.
  for (std::string_view id : ids) {
    for (const PasteFormat& f : kFormats) {
      if (f.id != id) continue;
      base::Json entry = base::Json::object();
      entry["id"] = f.id;
      entry["label"] = f.label;
      out.push_back(std::move(entry));
    }
  }
  return out;
}

std::optional<std::string> content_for(const Session& s, const base::Json& params, std::string_view id) {
  if (id == "rtf") return tagged(s, params, "rtf", &looks_like_rtf);
  if (id == "html") return tagged(s, params, "html", &looks_like_html);
  if (id == "text") {
    if (const std::string* text = string_param(params, "text")) return some(crlf_to_lf(*text));
    if (s.clipboard) return some(s.clipboard->plain_text());
    return std::nullopt;
  }
  if (id == "formatted") {
    if (!s.clipboard) return std::nullopt;
    // The internal clipboard is offered only while it still agrees with the text handed in. A
    // different text means the caller holds other content, and pasting the fragment would insert
    // something else.
    if (const std::string* text = string_param(params, "text")) {
      if (crlf_to_lf(*text) != s.clipboard->plain_text()) return std::nullopt;
    }
    // The empty string means "on offer" here, unlike in the other formats, where empty content
    // counts as none. The fragment itself is read from the session when it is pasted.
    return std::string();
  }
  return std::nullopt;
}

Reply paste_special(Session& s, const base::Json& params) {
  // Sizes are checked before content_for copies or tests the parameters.
  for (std::string_view name : {"text", "html", "rtf"}) {
    if (const std::string* v = string_param(params, name); v != nullptr && v->size() > kMaxContent) {
      return fail(CommandError::bad_params(fmt::format("`{}` is larger than 16 MB", name)));
    }
  }
  std::vector<std::string_view> available;
  for (const PasteFormat& f : kFormats) {
    if (content_for(s, params, f.id)) available.push_back(f.id);
  }

  const std::string* as = string_param(params, "as");
  // Without "as" nothing is inserted. The request repeats the given parameters, so the content
  // travels with it, and the reply lists the same formats with their labels.
  if (as == nullptr) {
    base::Json request = base::Json::object();
    request["open"] = "pasteSpecial";
    base::Json ids = base::Json::array();
    for (std::string_view id : available) ids.push_back(id);
    request["formats"] = std::move(ids);
    for (std::string_view name : {"text", "html", "rtf"}) {
      if (const std::string* v = string_param(params, name)) request[std::string(name)] = *v;
    }
    s.ui_requests.push_back(std::move(request));
    base::Json out = base::Json::object();
    out["formats"] = format_entries(available);
    return out;
  }

  const std::optional<std::string_view> format = format_of(*as);
  if (!format) {
    return fail(CommandError::bad_params(
        fmt::format("unknown format `{}` (formatted, rtf, html or text)", base::ascii_lowered(*as))));
  }
  std::optional<std::string> content = content_for(s, params, *format);
  if (!content) {
    // An empty list gets its own message, as there would be no alternatives to name.
    if (available.empty()) return fail(CommandError::failed("the clipboard is empty"));
    std::string ids;
    for (std::string_view id : available) ids += (ids.empty() ? "" : ", ") + std::string(id);
    return fail(CommandError::failed(fmt::format("the clipboard has no {} content (available: {})", *format, ids)));
  }

  if (*format == "text") {
    std::string text = std::move(*content);
    // type_text receives a line feed for the line break command, so the line ends are turned into
    // carriage returns before they are typed.
    std::replace(text.begin(), text.end(), '\n', '\r');
    if (CommandResult<void> r = type_text(s, text); !r) return fail(std::move(r.error()));
  } else if (*format == "formatted") {
    if (!s.clipboard) return fail(CommandError::failed("the clipboard is empty"));
    // The fragment is passed by value, so the session still has its clipboard for another paste.
    if (CommandResult<void> r = paste_fragment(s, *s.clipboard); !r) return fail(std::move(r.error()));
  } else {
    const io::Codecs& codecs = *s.services().codecs;
    doc::Document read;
    // The HTML reader hands back a document directly, while the RTF reader can fail; that failure
    // is reported before the selection is touched.
    if (*format == "html") {
      read = codecs.read_html_clipboard(*content);
    } else {
      base::Result<doc::Document> rtf = codecs.read_rtf_clipboard(*content);
      if (!rtf) return fail(CommandError::failed("bad RTF: " + rtf.error().text));
      read = std::move(*rtf);
    }
    // The paste brings what the read document's body uses: its pictures, lists and styles.
    if (CommandResult<void> r = paste_fragment(s, doc::Fragment::from_document(read)); !r) {
      return fail(std::move(r.error()));
    }
  }
  base::Json out = selection_reply(s);
  // This is the resolved id and not the caller's spelling: "unformatted" is answered with "text".
  out["pastedAs"] = *format;
  return out;
}

namespace {

// Paste Special, beside the edit table.
constexpr CommandRow kPasteRows[] = {
    {"edit.pasteSpecial", "Paste Special", "Home › Clipboard › Paste", "Mod+Alt+V",
     R"({"as"?: "formatted"|"rtf"|"html"|"text", "text"?: string, "html"?: string, "rtf"?: string})",
     nullptr, &paste_special, true, kPastes},
};

}  // namespace

std::vector<CommandSpec> commands() { return noting_removed_comments(specs_of(kPasteRows)); }

}  // namespace commands::paste
