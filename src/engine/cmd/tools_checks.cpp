// Document checks that only read the document: what a .docx save will not carry.
#include <string>
#include <vector>

#include "doc/paths.h"
#include "engine/cmd/tools.h"
#include "engine/json/doc_values.h"

namespace engine::cmd::tools {

namespace {

// Collects the paths of the body's paragraphs, then resolves each one and stops at the first
// opaque object. The document's other parts are not searched.
bool body_has_opaque_object(const doc::Document& d) {
  std::vector<doc::Path> paths;
  doc::Path prefix;
  doc::collect_para_paths(d.body, prefix, paths, 0);
  for (const doc::Path& path : paths) {
    const doc::Paragraph* p = d.para_at(doc::StoryRef{}, path);
    if (p == nullptr) continue;
    for (const doc::InlineObject& object : p->objects) {
      if (object.is<doc::InlineObject::Opaque>()) return true;
    }
  }
  return false;
}

}  // namespace

// The watermark message comes before the one about objects. Each appears at most once, so ten
// opaque objects still give one message, and a document with neither gives an empty list.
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

// Ignores its parameters and leaves the session unchanged.
Reply check_compatibility(Session& s, const base::Json&) {
  base::Json reply = base::Json::object();
  reply["issues"] = json::to_value_vec_string(compatibility_issues(s.doc));
  return reply;
}

}  // namespace engine::cmd::tools
