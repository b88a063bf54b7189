#include "ui/page_view/comment_boxes.h"

#include <cctype>

#include <fmt/format.h>

#include "base/ascii.h"
#include "doc/walk.h"
#include "engine/json/pos.h"
#include "ui/i18n/i18n.h"
#include "ui/ribbon/previews.h"
#include "ui/shell/app.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/ui_memory.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui::panes {

namespace {

constexpr std::string_view kFocusKey = "comment_box_focus";
// The frame in which a box was given the keyboard by `focus_comment_edit`: a press earlier in
// that frame (the click on the button that made the comment) does not take it away again.
constexpr std::string_view kFocusFrameKey = "comment_box_focus_frame";

std::uint64_t key_id(const std::string& key) { return toolkit::memory_id(key); }

std::string edit_key(const App& app, std::uint32_t id) { return comment_box_key("comment_edit", app.session.doc_generation, id); }
std::string reply_key(const App& app, std::uint32_t id) {
  return comment_box_key("comment_reply", app.session.doc_generation, id);
}

// Where the text a thread comments on ends: just after the end mark of the comment that
// starts the thread (a reply has no marks of its own), else after its start mark; none when
// the document marks neither.
std::optional<doc::Pos> after_commented_text(const doc::Document& d, std::uint32_t id) {
  if (const auto c = d.comments.find(id); c != d.comments.end() && c->second.parent && d.comments.contains(*c->second.parent)) {
    id = *c->second.parent;
  }
  std::optional<doc::Pos> start;
  std::vector<doc::StoryRef> stories{doc::StoryRef::body()};
  for (const auto& [part, content] : d.parts) stories.push_back(doc::StoryRef::of_part(part));
  for (const doc::StoryRef story : stories) {
    for (const doc::Path& path : d.para_paths(story)) {
      const doc::Paragraph* p = d.para_at(story, path);
      if (p == nullptr || p->objects.empty()) continue;
      std::optional<std::size_t> end_at;
      doc::for_each_placeholder(*p, [&](std::size_t at, const doc::InlineObject* o) {
        if (o == nullptr || end_at) return;
        if (const auto* end = o->get_if<doc::InlineObject::CommentEnd>(); end != nullptr && end->id == id) end_at = at;
        if (const auto* mark = o->get_if<doc::InlineObject::CommentStart>(); mark != nullptr && mark->id == id && !start) {
          start = doc::Pos{story, path, at + doc::kObjectPlaceholder.size()};
        }
      });
      if (end_at) return doc::Pos{story, path, *end_at + doc::kObjectPlaceholder.size()};
    }
  }
  return start;
}

// Leaving a box gives the page a caret just after the commented text: the selection the
// comment was made over would otherwise still be there, and the next key would type over the
// text and take the thread with it.
void caret_after_thread(App& app, std::uint32_t id) {
  const std::optional<doc::Pos> after = after_commented_text(app.session.doc, id);
  const doc::Pos at = after ? *after : app.session.selection.ordered().second;
  if (app.session.selection.is_collapsed() && app.session.selection.focus == at) return;
  (void)app.run_command("caret.set", base::Json{{"pos", json::to_value_pos(at)}});
}

// Types this frame's text into `text` and reports whether Enter or Escape was pressed, which
// both end the typing; Backspace removes a character.
bool type_into(toolkit::Context& ctx, std::string& text) {
  bool ended = false;
  for (const toolkit::Event& e : ctx.input().events) {
    if (const auto* t = std::get_if<toolkit::event::Text>(&e)) text += t->text;
    if (const auto* k = std::get_if<toolkit::event::Key>(&e); k != nullptr && k->pressed) {
      if (k->name == "Backspace") {
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
        if (!text.empty()) text.pop_back();
      }
      if (k->name == "Enter" || k->name == "Escape") ended = true;
    }
  }
  return ended;
}

// What one box did in a frame.
struct BoxFrame {
  float height = 0;
  bool changed = false;
  bool lost_focus = false;  // it held the keyboard and Enter, Escape or a press elsewhere ended that
};

// One box: its frame, its text or hint, the keyboard while focused.
BoxFrame text_box(toolkit::Context& ctx, const std::string& key, std::string& text, std::string_view hint, Point at,
                  float width, float size, bool request_focus) {
  BoxFrame out;
  out.height = size * 1.3F + 8;
  const Rect box{at.x, at.y, at.x + width, at.y + out.height};
  const std::uint64_t focus_id = toolkit::memory_id(kFocusKey);
  const bool held = ui_memory::get_string(ctx, focus_id) == key;
  if (request_focus) ui_memory::set_string(ctx, focus_id, key);
  const previews::RowResponse r = previews::sense(ctx, box);
  if (r.clicked) ui_memory::set_string(ctx, focus_id, key);
  bool focused = ui_memory::get_string(ctx, focus_id) == key;
  if (focused && held && widgets::fields_released(ctx)) {
    // The page took the keyboard back.
    ui_memory::remove_string(ctx, focus_id);
    focused = false;
    out.lost_focus = true;
  } else if (focused && !request_focus && !r.clicked) {
    const std::string before = text;
    const bool ended = type_into(ctx, text);
    out.changed = text != before;
    bool pressed_elsewhere = false;
    const bool given_now = ctx.memory().get<std::uint64_t>(toolkit::memory_id(kFocusFrameKey)) == ctx.frame_number();
    for (const toolkit::Event& e : ctx.input().events) {
      const auto* b = std::get_if<toolkit::event::PointerButton>(&e);
      if (!given_now && b != nullptr && b->pressed &&
          !(b->pos.x >= box.left && b->pos.x <= box.right && b->pos.y >= box.top && b->pos.y <= box.bottom)) {
        pressed_elsewhere = true;
      }
    }
    if (held && (ended || pressed_elsewhere)) {
      ui_memory::remove_string(ctx, focus_id);
      focused = false;
      out.lost_focus = true;
      // Enter and Escape end the comment and go back to the text.
      if (ended) widgets::give_keyboard_back(ctx);
    }
  }
  // While it holds the keyboard it is one of the interface's own fields: the page, the key tips
  // and the window's shortcuts leave the keys to it.
  if (focused) widgets::note_field_keyboard(ctx);
  const theme::InterfacePalette light = theme::InterfacePalette::light();
  toolkit::Painter& painter = ctx.painter();
  painter.rounded_rect(box, 3, toolkit::Color{255, 255, 255, 255},
                       toolkit::Stroke{focused ? 1.5F : 1.0F, focused ? light.accent : light.border});
  widgets::record(ctx, "field", std::string(hint), box, "", true, focused, text);
  const bool show_hint = text.empty() && !hint.empty();
  painter.text(Point{box.left + 4, (box.top + box.bottom) / 2}, toolkit::Align::Min, toolkit::Align::Center,
               show_hint ? std::string(hint) : text, size, toolkit::FontFamily::Proportional,
               show_hint ? light.text_muted : light.text);
  return out;
}

}  // namespace

std::string comment_box_key(std::string_view kind, std::uint64_t generation, std::uint32_t id) {
  return fmt::format("{}:{}:{}", kind, generation, id);
}

std::string kept_comment_text(App& app, toolkit::Context& ctx, std::uint32_t id) {
  if (std::optional<std::string> kept = ui_memory::get_string(ctx, key_id(edit_key(app, id)))) return *kept;
  const auto c = app.session.doc.comments.find(id);
  return c == app.session.doc.comments.end() ? std::string() : comment_plain_text(app.session.doc, c->second);
}

void focus_comment_edit(App& app, toolkit::Context& ctx, std::uint32_t id, std::string typed) {
  const std::string key = edit_key(app, id);
  ui_memory::set_string(ctx, toolkit::memory_id(kFocusKey), key);
  ctx.memory().set<std::uint64_t>(toolkit::memory_id(kFocusFrameKey), ctx.frame_number());
  // Text typed in the frame of the command that made the comment (all of it, when a busy
  // machine hands the keys over in one go) is written into the comment at once, as the box
  // writes what is typed into it.
  if (!typed.empty()) {
    ui_memory::set_string(ctx, key_id(key), kept_comment_text(app, ctx, id) + typed);
    save_comment_edit(app, ctx, id);
  }
}

std::string kept_reply_text(App& app, toolkit::Context& ctx, std::uint32_t id) {
  return ui_memory::get_string(ctx, key_id(reply_key(app, id))).value_or("");
}

float comment_edit_box(App& app, toolkit::Context& ctx, Point at, float width, std::uint32_t id, float size,
                       bool request_focus) {
  if (!app.session.doc.comments.contains(id)) return 0;
  const std::string key = edit_key(app, id);
  std::string text = kept_comment_text(app, ctx, id);
  const BoxFrame box = text_box(ctx, key, text, i18n::tr("Add a comment"), at, width, size, request_focus);
  // The typed text is kept from the first change on; until then the box follows the comment.
  // What is typed is part of the document at once: marked edited, saved by AutoSave and Ctrl+S
  // and asked about on close while the box still holds the keyboard.
  if (box.changed) {
    ui_memory::set_string(ctx, key_id(key), std::move(text));
    save_comment_edit(app, ctx, id);
  }
  if (comment_box_focused(ctx)) app.canvas.canvas_focused = false;
  if (box.lost_focus) {
    save_comment_edit(app, ctx, id);
    caret_after_thread(app, id);
  }
  return box.height;
}

ReplyBox comment_reply_box(App& app, toolkit::Context& ctx, Point at, float width, std::uint32_t id, float size,
                           bool request_focus) {
  const std::string key = reply_key(app, id);
  std::string text = kept_reply_text(app, ctx, id);
  const BoxFrame box = text_box(ctx, key, text, i18n::tr("Write a reply"), at, width, size, request_focus);
  if (box.changed) ui_memory::set_string(ctx, key_id(key), text);
  if (comment_box_focused(ctx)) app.canvas.canvas_focused = false;
  // The reply is part of the document from its first character on, as a comment is: the box
  // gives way to the reply's own edit box, which takes the keyboard while this one held it.
  if (box.changed || box.lost_focus) {
    const std::optional<std::uint32_t> made = send_reply(app, ctx, id);
    if (box.lost_focus) caret_after_thread(app, id);
    if (made) {
      if (!box.lost_focus) {
        ui_memory::set_string(ctx, key_id(edit_key(app, *made)), std::move(text));
        focus_comment_edit(app, ctx, *made, {});
      }
      return ReplyBox{box.height, true};
    }
  }
  return ReplyBox{box.height, box.lost_focus};
}

void save_comment_edit(App& app, toolkit::Context& ctx, std::uint32_t id) {
  const std::string key = edit_key(app, id);
  const std::optional<std::string> kept = ui_memory::get_string(ctx, key_id(key));
  const auto c = app.session.doc.comments.find(id);
  if (!kept || c == app.session.doc.comments.end()) return;
  if (*kept == comment_story_text(app.session.doc, c->second)) return;
  // Keystrokes that follow the box's own last change, with nothing between, add to its undo
  // step: one step for what is typed in one go.
  const std::uint64_t saved_at = toolkit::memory_id(key + ":saved_revision");
  if (ctx.memory().get<std::uint64_t>(saved_at) == app.session.revision) app.session.skip_next_undo = true;
  const UiResult edited = app.run_command("review.editComment", base::Json{{"id", id}, {"text", *kept}});
  app.session.skip_next_undo = false;
  if (edited) ctx.memory().set<std::uint64_t>(saved_at, app.session.revision);
}

std::optional<std::uint32_t> send_reply(App& app, toolkit::Context& ctx, std::uint32_t id) {
  std::string text = kept_reply_text(app, ctx, id);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0) text.pop_back();
  if (text.find_first_not_of(" \t\r\n\v\f") == std::string::npos) return std::nullopt;
  // Replies join the thread of the comment that starts it, one level up.
  std::uint32_t target = id;
  const auto& comments = app.session.doc.comments;
  if (const auto c = comments.find(id); c != comments.end() && c->second.parent && comments.contains(*c->second.parent)) {
    target = *c->second.parent;
  }
  const UiResult made = app.run_command("review.reply", base::Json{{"id", target}, {"text", text}});
  if (!made || !made->is_object() || !made->contains("id") || !(*made)["id"].is_number_unsigned()) return std::nullopt;
  // The box starts empty for the next reply.
  ui_memory::remove_string(ctx, key_id(reply_key(app, id)));
  return (*made)["id"].get<std::uint32_t>();
}

bool comment_box_focused(toolkit::Context& ctx) {
  const std::optional<std::string> f = ui_memory::get_string(ctx, toolkit::memory_id(kFocusKey));
  return f && !f->empty();
}

void release_comment_box_focus(toolkit::Context& ctx) { ui_memory::remove_string(ctx, toolkit::memory_id(kFocusKey)); }

std::string comment_story_text(const doc::Document& d, const doc::Comment& c) {
  const auto part = d.parts.find(c.part);
  if (part == d.parts.end()) return {};
  std::string text;
  doc::write_text(part->second.blocks, text, 0);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

std::string comment_plain_text(const doc::Document& d, const doc::Comment& c) {
  return std::string(base::trim_ascii_space(comment_story_text(d, c)));
}

namespace {

// A new comment is written next: its box takes the keyboard from the page.
void focus_new_comment(App& app, Ran& ran) {
  if (!ran.result || !ran.result->is_object()) return;
  const auto made = ran.result->find("id");
  if (made != ran.result->end() && made->is_number_unsigned() && made->get<std::uint64_t>() <= 0xFFFFFFFFULL) {
    app.comment_focus_request = static_cast<std::uint32_t>(made->get<std::uint64_t>());
  }
}

}  // namespace

std::vector<CommandRow> comment_box_rows() {
  return {{.id = "review.newComment", .road = Road::Asked, .after = &focus_new_comment}};
}

}  // namespace ui::panes
