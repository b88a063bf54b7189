/*
 * Sends the text and objects of runs into the paragraph being built or into the result of an open
 * field, or drops them. Both emit functions ask route for the deciding field; the paragraph branch
 * ends in append_run. This keeps the run lengths adding up to the byte length of the builder's
 * text.
 */
#include "docx/read/story.h"

#include <utility>

#include "base/read_budget.h"

namespace docx::read {
namespace {

enum class Route { Paragraph, Collect, Drop };

// Where content goes, and the field that collects it.
Route route(FieldStack& fields, OpenField*& collector) {
  // The first field that is not started settles the matter: inside a separated outer field, an
  // inner one still reading its instruction drops the content.
  for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
    if (it->started) continue;
    if (it->flushed) return Route::Paragraph;
    if (!it->separated) return Route::Drop;
    if (it->items.size() >= OpenField::kMaxItems) return Route::Drop;
    collector = &*it;
    return Route::Collect;
  }
  return Route::Paragraph;
}

}  // namespace

void append_run(ParagraphBuilder& b, std::size_t length, const doc::CharProps& props) {
  if (length == 0) return;
  // Past the read's budget the text still gets a run (the read fails as a whole): the last.
  const bool within = base::spend_text(length);
  // With no run yet there is nothing to grow, so one is added even past the budget. spend_run is
  // reached only when the properties differ and the text fits, so growing a run spends none.
  if (!b.runs.empty() && (b.runs.back().props == props || !within || !base::spend_run(b.runs.size()))) {
    b.runs.back().len += length;
    return;
  }
  b.runs.emplace_back(length, props);
}

void append_object(ParagraphBuilder& b, doc::InlineObject object, const doc::CharProps& props) {
  b.text += doc::kObjectPlaceholder;
  b.objects.push_back(std::move(object));
  append_run(b, doc::kObjectPlaceholder.size(), props);
}

void emit_text(FieldStack& fields, ParagraphBuilder& b, std::string_view text,
               const doc::CharProps& props) {
  if (text.empty()) return;
  OpenField* collector = nullptr;
  switch (route(fields, collector)) {
    case Route::Paragraph:
      b.text += text;
      append_run(b, text.size(), props);
      return;
    case Route::Collect:
      collector->items.push_back(ResultItem{std::string(text), props});
      return;
    case Route::Drop:
      return;
  }
}

void emit_object(FieldStack& fields, ParagraphBuilder& b, doc::InlineObject object,
                 const doc::CharProps& props) {
  OpenField* collector = nullptr;
  switch (route(fields, collector)) {
    case Route::Paragraph:
      append_object(b, std::move(object), props);
      return;
    case Route::Collect:
      collector->items.push_back(ResultItem{std::move(object), props});
      return;
    case Route::Drop:
      return;
  }
}

}  // namespace docx::read
