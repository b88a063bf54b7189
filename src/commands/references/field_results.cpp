/*
 * Writes refreshed field texts into body paragraphs, touching a paragraph only when at least one
 * of its fields would show something different.
 */
#include "commands/references/field_results.h"

#include <algorithm>

namespace commands::references {

CommandResult<void> write_field_results(Session& s, std::vector<FieldResults> changes) {
  for (FieldResults& change : changes) {
    // A paragraph whose fields already show their results keeps its block and its layout.
    const doc::Paragraph* now = s.doc.para_at(doc::StoryRef::body(), change.path);
    // Bad indexes and objects that are not fields count as up to date, and so does an empty result
    // list.
    if (now != nullptr && std::all_of(change.results.begin(), change.results.end(), [&](const std::pair<std::size_t, std::string>& r) {
          const auto* field = r.first < now->objects.size() ? now->objects[r.first].get_if<doc::InlineObject::Field>()
                                                            : nullptr;
          return field == nullptr || field->result == r.second;
        })) {
      continue;
    }
    doc::EditResult<doc::Paragraph*> p = s.doc.para_mut(doc::StoryRef::body(), change.path);
    // Stops at the first failure; paragraphs handled earlier keep their new results.
    if (!p) return edit_failed(p.error());
    for (auto& [index, text] : change.results) {
      // The paragraph may hold fewer objects than the index assumes, so such a result is dropped.
      if (index >= (*p)->objects.size()) continue;
      if (auto* field = (*p)->objects[index].get_if<doc::InlineObject::Field>()) field->result = std::move(text);
    }
    (*p)->stamp = doc::next_change_stamp();
  }
  return {};
}

}  // namespace commands::references
