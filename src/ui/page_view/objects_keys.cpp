// The keys a selected floating object takes: the arrows nudge it, Enter goes into its text.
#include "commands/objects/objects.h"
#include "engine/json/pos.h"
#include "ui/page_view/objects.h"
#include "ui/shell/app.h"

namespace ui::objects {
namespace {

using base::Json;

// The object selected as an object when it is anchored in the body story.
std::optional<std::pair<doc::Pos, const doc::InlineObject*>> body_object(const App& app) {
  // A null object pointer counts as no selection, so callers may dereference `second` without a
  // check of their own.
  auto selected = commands::objects::selected_object(app.session);
  if (!selected || !selected->first.story.is_body() || selected->second == nullptr) return std::nullopt;
  return selected;
}

}  // namespace

// Returns false before running anything when no body object is selected or the key is not one it
// handles.
bool nudge(App& app, std::string_view key, const toolkit::Modifiers& modifiers) {
  if (!body_object(app)) return false;
  if (key == "Enter") return enter_selected_textbox(app);
  // Command gives the fine step as well: 1 point instead of 6.
  const float step = modifiers.alt || modifiers.ctrl || modifiers.command ? kFineNudgeStep : kNudgeStep;
  float dx = 0;
  float dy = 0;
  if (key == "ArrowDown") {
    // Page y grows downward, so down is positive.
    dy = step;
  } else if (key == "ArrowUp") {
    dy = -step;
  } else if (key == "ArrowLeft") {
    dx = -step;
  } else if (key == "ArrowRight") {
    dx = step;
  } else {
    return false;
  }
  return app.run_command("arrange.nudge", Json{{"dx", dx}, {"dy", dy}}).has_value();
}

bool enter_selected_textbox(App& app) {
  const auto selected = body_object(app);
  if (!selected) return false;
  const auto* shape = selected->second->get_if<doc::InlineObject::Shape>();
  // A shape without a story has no text to enter.
  if (shape == nullptr || !shape->story) return false;
  // The story id is looked up in the document's parts, and the part must be of the text box kind.
  // Checking this before `story_end` keeps a missing part or one of another kind from being used
  // as a caret target.
  const auto part = app.session.doc.parts.find(*shape->story);
  if (part == app.session.doc.parts.end() || part->second.kind != doc::PartKind::TextBox) return false;
  const doc::Pos end = app.session.doc.story_end(doc::StoryRef::of_part(*shape->story));
  return app.run_command("caret.set", Json{{"pos", json::to_value_pos(end)}}).has_value();
}

}  // namespace ui::objects
