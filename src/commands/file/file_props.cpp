// Document properties, file information and the user name.

#include <cmath>
#include <string>

#include "base/ascii.h"
#include "base/utf8.h"
#include "base/white_space.h"
#include "doc/paths.h"
#include "commands/file/file.h"
#include "engine/io.h"
#include "engine/json/doc_blocks.h"
#include "engine/json/doc_document.h"
#include "engine/json/doc_objects.h"
#include "layout/document_layout.h"
#include "layout/engine_adapter.h"
#include "layout/result.h"

namespace commands::file {
namespace {

// Answers three commands: one edits and returns the document properties, one gathers file
// information, and one sets the user name. The handlers work directly on the Session and build
// their JSON replies from the state it holds afterwards. The information handler may need page
// numbers, so it goes through a helper that chooses between a full layout and a cheaper count. The
// limits below bound what a caller can store.
constexpr std::size_t kMaxCustomName = 255;
// Compared with the string's size in bytes, unlike the two character limits around it, which count
// Unicode scalars.
constexpr std::size_t kMaxCustomValue = 1048576;
constexpr std::size_t kMaxAuthor = 255;

// The pages of the session's layout and the time it took: that layout's when the session keeps
// it (the desktop always does) or when the document is short, which the next command is likely
// to lay out again; else counted by a run that keeps no layout, since the whole of a long
// document's is far more than its page count needs.
std::optional<layout::PageTally> page_tally(Session& s) {
  // Only a long document in a session that keeps no layout takes this path; both conditions must
  // hold.
  if (!s.kept_layout() && layout::worth_windows(s.doc)) return layout::count_pages(s.doc, s.layout_settings());
  const session::SharedLayout laid_out = s.layout();
  // Without a layout there is no tally, which info() turns into 0 pages and a null "layoutMs".
  if (!laid_out) return std::nullopt;
  return layout::PageTally{laid_out->pages.size(), laid_out->layout_ms};
}

base::Json properties_reply(const doc::Document& d) {
  base::Json reply = json::to_value_core_props(d.core);
  reply["custom"] = json::to_value_vec_custom_prop(d.customProps);
  return reply;
}

}  // namespace

Reply properties(Session& s, const base::Json& params) {
  // Maps request keys to members, since two differ: "author" writes creator and "comments" writes
  // description.
  static constexpr std::pair<std::string_view, std::string doc::CoreProps::*> kCore[] = {
      {"title", &doc::CoreProps::title},       {"subject", &doc::CoreProps::subject},
      {"author", &doc::CoreProps::creator},    {"keywords", &doc::CoreProps::keywords},
      {"comments", &doc::CoreProps::description}, {"category", &doc::CoreProps::category},
  };
  for (const auto& [key, member] : kCore) {
    // An absent or non-string value leaves the field as it is, while an empty string clears it.
    if (const base::Json* v = param(params, key); v != nullptr && v->is_string()) {
      s.doc.core.*member = v->get<std::string>();
    }
  }
  if (const base::Json* custom = param(params, "custom")) {
    if (!custom->is_object()) {
      return fail(CommandError::bad_params("`custom` must be an object of name \u2192 string or null"));
    }
    for (const auto& [name, value] : custom->items()) {
      // Trimming serves only the blank test; the name is stored as given, outer spaces included.
      // The length counts scalars, so 255 accented letters pass although they take more than 255
      // bytes.
      if (base::trim_white_space(name).empty() || base::utf8::scalar_count(name) > kMaxCustomName) {
        return fail(CommandError::bad_params("custom property names are 1\u2013255 characters"));
      }
      // Null deletes, ignoring ASCII case: {"client": null} also removes "Client". A name that
      // matches nothing changes nothing.
      if (value.is_null()) {
        std::erase_if(s.doc.customProps,
                      [&](const doc::CustomProp& p) { return base::ascii_iequals(p.name, name); });
      } else if (value.is_string() && value.get_ref<const std::string&>().size() <= kMaxCustomValue) {
        s.doc.set_custom_prop(name, value.get_ref<const std::string&>());
      } else {
        return fail(CommandError::bad_params("custom property `" + name +
                                             "` must be a string (\u2264 1048576 bytes) or null"));
      }
    }
  }
  // A call without parameters falls through to here, so it serves as a plain read.
  return properties_reply(s.doc);
}

Reply info(Session& s, const base::Json&) {
  const std::optional<layout::PageTally> tally = page_tally(s);

  base::Json reply = base::Json::object();
  reply["path"] = s.path ? base::Json(io::path_text(*s.path)) : base::Json(nullptr);
  reply["dirty"] = s.dirty;
  reply["pages"] = base::json_u64(tally ? tally->pages : 0);
  reply["words"] = base::json_u64(s.doc.word_count());
  reply["paragraphs"] = base::json_u64(doc::para_count(s.doc.body));
  reply["properties"] = json::to_value_core_props(s.doc.core);
  reply["trackChanges"] = s.doc.settings.trackChanges;
  reply["comments"] = base::json_u64(s.doc.comments.size());
  reply["sections"] = base::json_u64(s.doc.sections().size());
  reply["encrypted"] = s.password.has_value();
  reply["layoutMs"] = tally ? base::json_f64(tally->layout_ms) : base::Json(nullptr);
  return reply;
}

Reply set_author(Session& s, const base::Json& params) {
  const base::Json* v = param(params, "name");
  if (v == nullptr || !v->is_string()) return fail(CommandError::bad_params("`name` (string) is required"));
  const std::string_view given = base::trim_white_space(v->get_ref<const std::string&>());

  std::string name;
  // Filtering only drops characters, so the result never outgrows the trimmed input.
  name.reserve(given.size());
  std::size_t chars = 0;
  for (std::size_t i = 0; i < given.size() && chars < kMaxAuthor;) {
    const std::size_t next = base::utf8::next_boundary(given, i);
    const auto d = base::utf8::decode(given, i);
    const char32_t c = d ? d->scalar : base::utf8::kReplacement;
    // Control characters are dropped without counting towards the limit: "Ann", a tab, then "Lee"
    // gives "AnnLee", 6 characters.
    if (!(c <= 0x1F || (c >= 0x7F && c <= 0x9F))) {
      name.append(given.substr(i, next - i));
      ++chars;
    }
    i = next;
  }
  // The cut at 255 characters or a dropped control character can expose a trailing space, so the
  // end is trimmed again. The blank test has to follow, because a name made only of control
  // characters becomes empty here.
  name = std::string(base::trim_white_space_end(name));
  if (name.empty()) return fail(CommandError::bad_params("`name` must not be blank"));

  // Copied into the session first, because the reply later moves the string away.
  s.author = name;
  base::Json reply = selection_reply(s);
  reply["name"] = std::move(name);
  return reply;
}

}  // namespace commands::file
