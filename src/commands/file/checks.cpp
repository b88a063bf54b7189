// Document checks that only read the document: what assistive technology will stumble on,
// and what a .docx save will not carry.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "doc/block.h"
#include "doc/paths.h"
#include "commands/file/info.h"
#include "engine/json/doc_values.h"

namespace commands::file {

namespace {

// Runs two read-only checks over the document and reports their findings as JSON. Both walk the
// body paragraphs by path, since a path can be sent back in the reply to show where a problem
// lies. The accessibility check adds a pass over the top-level tables and a look at the title; the
// compatibility check gives plain sentences without a place. The list builders take just the
// document, and the thin handlers wrap their results into replies.
base::Json path_value(const doc::Path& path) {
  base::Json out = base::Json::array();
  for (const std::uint32_t i : path) out.push_back(i);
  return out;
}

// A null `where` and an empty `fix` are left out of the entry, so a problem of the whole document
// has no "where" member.
base::Json issue(std::string_view kind, std::string message, base::Json where, std::string_view fix) {
  base::Json out = base::Json::object();
  out["kind"] = kind;
  out["issue"] = std::move(message);
  if (!where.is_null()) out["where"] = std::move(where);
  if (!fix.empty()) out["fix"] = fix;
  return out;
}

// Text of nothing but white space counts as blank, so an alternative text of a few spaces is
// reported like a missing one.
bool blank(std::string_view text) { return doc::trim_white_space(text).empty(); }

bool body_has_opaque_object(const doc::Document& d) {
  for (const doc::Path& path : body_para_paths(d)) {
    const doc::Paragraph* p = d.para_at(doc::StoryRef{}, path);
    if (p == nullptr) continue;
    for (const doc::InlineObject& object : p->objects) {
      // One such object is enough for the message, so the search ends at the first.
      if (object.is<doc::InlineObject::Opaque>()) return true;
    }
  }
  return false;
}

}  // namespace

std::vector<doc::Path> body_para_paths(const doc::Document& d) {
  std::vector<doc::Path> paths;
  doc::Path prefix;
  doc::collect_para_paths(d.body, prefix, paths, 0);
  return paths;
}

// Collects the findings in document order for paragraphs, then for tables, then the title. One
// paragraph can add several entries, one for each picture or graphic without a description among
// them.
base::Json accessibility_issues(const doc::Document& d) {
  base::Json issues = base::Json::array();
  std::optional<unsigned> previous_heading;
  for (const doc::Path& path : body_para_paths(d)) {
    const doc::Paragraph* p = d.para_at(doc::StoryRef{}, path);
    if (p == nullptr) continue;
    for (const doc::InlineObject& object : p->objects) {
      if (const auto* image = object.get_if<doc::InlineObject::Image>(); image != nullptr && blank(image->alt)) {
        issues.push_back(issue("error", "Missing alternative text", path_value(path),
                               "Select the picture and run picture.altText"));
      } else if (const auto* graphic = object.get_if<doc::InlineObject::Graphic>();
                 graphic != nullptr && blank(graphic->alt)) {
        issues.push_back(issue("error", "Chart or diagram has no alternative text", path_value(path), ""));
      }
    }
    // Levels 9 and above are body text.
    const std::optional<std::uint8_t> level = d.styles.resolve_para(p->props).outlineLevel;
    if (level && *level < 9) {
      // Levels count from 0 and the message from 1: level 2 after level 0 reads "Heading 3 after
      // Heading 1". The first heading has nothing to be compared with, and going back up is fine
      // at any distance.
      if (previous_heading && *level > *previous_heading + 1) {
        issues.push_back(issue("warning",
                               "Heading level skipped (Heading " + std::to_string(*level + 1) + " after Heading " +
                                   std::to_string(*previous_heading + 1) + ")",
                               path_value(path), ""));
      }
      // Updated after a warning as well, so Heading 1, 3, 4 gives one warning and not two.
      previous_heading = *level;
    }
    const bool linked = std::any_of(p->runs.begin(), p->runs.end(),
                                    [](const doc::Run& run) { return run.props.link.has_value(); });
    // Lowering the text first makes "Click Here" match too. The tip comes at most once for a
    // paragraph, however many links it has.
    if (linked && base::ascii_lowered(p->plain_text()).find("click here") != std::string::npos) {
      issues.push_back(issue("tip", "Link text \"click here\" isn't descriptive", path_value(path), ""));
    }
  }
  for (std::size_t i = 0; i < d.body.size(); ++i) {
    const doc::Table* table = d.body[i] ? d.body[i]->table() : nullptr;
    if (table == nullptr) continue;
    // The test for no rows must come first, because front() on an empty list is undefined.
    if (table->rows.empty() || !table->rows.front().props.header) {
      issues.push_back(issue("warning", "Table has no header row", base::Json::array({i}),
                             "table.repeatHeader on the first row"));
    }
  }
  if (d.core.title.empty()) {
    issues.push_back(issue("tip", "Document has no title", base::Json(), "file.properties {title}"));
  }
  return issues;
}

Reply check_accessibility(Session& s, const base::Json&) {
  base::Json reply = base::Json::object();
  reply["issues"] = accessibility_issues(s.doc);
  // Read after the list has been stored in the reply. Tips count as well, so a document that
  // merely lacks a title is not "ok".
  reply["ok"] = reply["issues"].empty();
  return reply;
}

std::vector<std::string> compatibility_issues(const doc::Document& d) {
  std::vector<std::string> issues;
  if (d.settings.watermark) {
    issues.emplace_back("Watermarks are kept in Scrivano documents but not yet written to .docx.");
  }
  if (body_has_opaque_object(d)) {
    issues.emplace_back("Some embedded objects from the original file are shown as text only.");
  }
  return issues;
}

Reply check_compatibility(Session& s, const base::Json&) {
  base::Json reply = base::Json::object();
  reply["issues"] = json::to_value_vec_string(compatibility_issues(s.doc));
  return reply;
}

}  // namespace commands::file
