// Which floating object is selected, where it stands, and what the pointer is over: its
// handles first, then any object in the body.
#include <algorithm>

#include "commands/objects/objects.h"
#include "ui/page_view/canvas.h"
#include "ui/page_view/objects.h"
#include "ui/shell/app.h"

namespace ui::objects {
namespace {

// The frame for `find` on the caret's page first, then every other page in order.
template <class Find>
std::optional<layout::ObjectFrame> find_on_pages(const App& app, const layout::DocumentLayout& layout, Find find) {
  // The hint is only a starting guess. A stale one past the last page is skipped here, and the
  // loop below then tries every page. When the search could succeed on several pages, the caret's
  // page wins.
  const std::size_t hint = app.canvas.caret_page_hint;
  if (hint < layout.pages.size()) {
    if (std::optional<layout::ObjectFrame> f = find(hint)) return f;
  }
  for (std::size_t p = 0; p < layout.pages.size(); ++p) {
    if (p == hint) continue;
    if (std::optional<layout::ObjectFrame> f = find(p)) return f;
  }
  return std::nullopt;
}

// A story without a part is not of any kind, and a part id that the document no longer holds
// counts as false instead of failing.
bool part_is(const App& app, const doc::StoryRef& story, doc::PartKind kind) {
  if (!story.part) return false;
  const auto part = app.session.doc.parts.find(*story.part);
  return part != app.session.doc.parts.end() && part->second.kind == kind;
}

}  // namespace

// An explicitly selected object takes precedence. Without one, a caret inside a text box yields
// that box's frame, with the second field true to tell the two cases apart.
std::optional<SelectedFrame> selected_frame(const App& app, const layout::DocumentLayout& layout) {
  if (const auto selected = commands::objects::selected_object(app.session)) {
    if (selected->first.story.is_body()) {
      const doc::Pos& anchor = selected->first;
      if (auto frame = find_on_pages(app, layout, [&](std::size_t p) { return layout.find_object_on_page(anchor, p); })) {
        return SelectedFrame{std::move(*frame), false};
      }
    }
    // A selected object outside the body, or one that no page shows, ends the search here. It does
    // not fall through to the text box case below.
    return std::nullopt;
  }
  const doc::StoryRef& story = app.session.selection.focus.story;
  if (part_is(app, story, doc::PartKind::TextBox)) {
    const std::uint32_t id = *story.part;
    if (auto frame = find_on_pages(app, layout, [&](std::size_t p) { return layout.find_object_by_id_on_page(id, p); })) {
      return SelectedFrame{std::move(*frame), true};
    }
  }
  return std::nullopt;
}

// The frame comes from the layout, so its object is looked up again in the document. If the
// paragraph or the object is no longer found there, the answer is false.
bool is_graphic(const App& app, const layout::ObjectFrame& frame) {
  const doc::Paragraph* para = app.session.doc.para_at(frame.story, frame.path);
  if (para == nullptr) return false;
  const doc::InlineObject* object = para->object_at(frame.object_offset);
  return object != nullptr && object->get_if<doc::InlineObject::Graphic>() != nullptr;
}

// For a caret in a text box, the story that counts is the one the box is anchored in. A box
// anchored in a header is therefore treated like the header itself.
bool handling_off(App& app, const layout::DocumentLayout& layout) {
  doc::StoryRef story = app.session.selection.focus.story;
  if (const std::optional<doc::StoryRef> anchor = canvas::textbox_anchor_story(app, layout)) story = *anchor;
  return part_is(app, story, doc::PartKind::Header) || part_is(app, story, doc::PartKind::Footer);
}

// Handles of the selected object are tested before anything under the pointer, because they can
// lie outside the object or over a neighbour. Returns none when there are no pages or nothing in
// the body is hit.
std::optional<ObjectHit> hit_test(App& app, const layout::DocumentLayout& layout, std::span<const Rect> page_rects,
                                  float scale, Point pointer) {
  if (page_rects.empty()) return std::nullopt;
  if (const std::optional<SelectedFrame> selected = selected_frame(app, layout)) {
    const layout::ObjectFrame& f = selected->frame;
    // Graphics get no handle hits here, but they can still be found as a body hit further down.
    if (f.story.is_body() && f.page < page_rects.size() && !is_graphic(app, f)) {
      const Rect& page = page_rects[f.page];
      // The scale comes from the page as drawn: a page 400 units wide shown 800 pixels wide gives
      // 2. The passed scale only stands in when the layout has no usable width, which also avoids
      // a division by zero.
      const float s = f.page < layout.pages.size() && layout.pages[f.page].width > 0
                          ? page.width() / layout.pages[f.page].width
                          : scale;
      // Page units become screen pixels: with the page's left edge at 100, x at 50 and a scale of
      // 2, the left edge lands at 200.
      const layout::ItemRect screen{page.left + f.rect.x * s, page.top + f.rect.y * s, f.rect.w * s, f.rect.h * s};
      const float rotation = f.transform.rotation;
      // Rotation is asked first, so it wins where its handle overlaps a resize handle.
      if (on_rotation_handle(screen, rotation, pointer)) return ObjectHit{f, HandleKind::Rotate, {}};
      if (const std::optional<HandleDir> dir = handle_at(screen, rotation, pointer)) {
        return ObjectHit{f, HandleKind::Resize, *dir};
      }
    }
  }
  const std::optional<std::size_t> page = canvas::nearest_page(page_rects, pointer.x, pointer.y);
  if (!page || *page >= layout.pages.size()) return std::nullopt;
  const Rect& r = page_rects[*page];
  const float s = layout.pages[*page].width > 0 ? r.width() / layout.pages[*page].width : scale;
  // This goes the other way, from screen to page units, so a scale of zero must not reach the
  // divisions.
  const float safe = std::max(s, 0.01F);
  const float x = (pointer.x - r.left) / safe;
  const float y = (pointer.y - r.top) / safe;
  // The last argument is divided by the scale, so it covers the same distance on screen at any
  // zoom: at scale 2 it is 2.5 page units.
  std::optional<layout::ObjectFrame> under = layout.object_frame_at(*page, x, y, 5 / std::max(scale, 0.01F));
  if (!under || !under->story.is_body()) return std::nullopt;
  return ObjectHit{std::move(*under), HandleKind::Body, {}};
}

// None leaves the choice of cursor to the caller. That happens while the caret is in a header or
// footer and when no object is hit.
std::optional<toolkit::Cursor> cursor_for(App& app, const layout::DocumentLayout& layout,
                                          std::span<const Rect> page_rects, float scale, Point pointer) {
  if (handling_off(app, layout)) return std::nullopt;
  const std::optional<ObjectHit> hit = hit_test(app, layout, page_rects, scale, pointer);
  if (!hit) return std::nullopt;
  if (is_graphic(app, hit->frame)) return toolkit::Cursor::Default;
  return cursor_for_hit(hit->kind, hit->dir);
}

}  // namespace ui::objects
