// The Comments pane: the document's comments as cards with their edit boxes, reply boxes and
// actions, and the New Comment button.
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/session.h"
#include "ui/i18n/i18n.h"
#include "ui/page_view/comment_boxes.h"
#include "ui/panes/panes.h"
#include "ui/shell/app.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/ui_memory.h"

namespace ui::panes {
namespace {

using theme::InterfacePalette;

// A card's memory id: its kind, the document generation and the comment id, so that another
// document's comment with the same id starts afresh.
std::uint64_t card_memory(std::string_view what, std::uint64_t generation, std::uint32_t id) {
  return toolkit::memory_id(comment_box_key(what, generation, id));
}

// The comments in the order given, each followed by the replies under it in their own order,
// so that a reply stands under the comment it answers. A reply whose parent is not listed, or
// whose parents go round in a loop, keeps its place.
std::vector<const base::Json*> threaded(const base::Json& comments) {
  // Replies by parent id, in the order given. The pointers refer into `comments`, which must
  // outlive both this map and the returned list.
  std::unordered_map<std::uint32_t, std::vector<const base::Json*>> replies;
  std::unordered_set<std::uint32_t> listed;
  // All ids are gathered first, so that a reply listed ahead of its parent is still recognised as
  // a reply.
  for (const base::Json& c : comments) listed.insert(comment_id(c));
  const auto parent_of = [](const base::Json& c) -> std::optional<std::uint32_t> {
    if (!c.is_object() || !c.contains("parent") || !c["parent"].is_number_unsigned()) return std::nullopt;
    const std::uint64_t value = c["parent"].get<std::uint64_t>();
    // A value above 32 bits counts as no parent. Cut down to 32 bits, 4294967297 would turn into 1
    // and hang the reply under an unrelated comment.
    return value > 0xFFFFFFFFULL ? std::nullopt : std::optional<std::uint32_t>(static_cast<std::uint32_t>(value));
  };
  std::vector<const base::Json*> roots;
  for (const base::Json& c : comments) {
    const std::optional<std::uint32_t> parent = parent_of(c);
    // A comment naming itself as parent is treated as a root.
    if (parent && *parent != comment_id(c) && listed.contains(*parent)) {
      replies[*parent].push_back(&c);
    } else {
      roots.push_back(&c);
    }
  }
  std::vector<const base::Json*> out;
  out.reserve(comments.size());
  std::unordered_set<std::uint32_t> placed;
  // Walks a thread depth first with its own stack, so a long chain of replies does not deepen the
  // call stack. For the list 1, 2, 3 (under 1), 4 (under 3), 5 (under 1), the roots are 1 and 2
  // and the result is 1, 3, 4, 5, 2.
  const auto place = [&](const base::Json* root) {
    std::vector<const base::Json*> stack{root};
    while (!stack.empty()) {
      const base::Json* c = stack.back();
      stack.pop_back();
      // An id is placed once. This is what ends a loop of parents, and it also means that entries
      // sharing an id give one card.
      if (!placed.insert(comment_id(*c)).second) continue;
      out.push_back(c);
      const auto it = replies.find(comment_id(*c));
      if (it == replies.end()) continue;
      // Pushed last to first, because the stack hands back the latest entry first; the replies
      // then come out in their own order.
      for (auto r = it->second.rbegin(); r != it->second.rend(); ++r) stack.push_back(*r);
    }
  };
  for (const base::Json* root : roots) place(root);
  // Replies in a loop of parents reach no root: they follow in their own order.
  for (const base::Json& c : comments) {
    // If 7 answers 8 and 8 answers 7, neither is a root. The first of them listed is placed here
    // and brings the other along as its reply.
    if (!placed.contains(comment_id(c))) place(&c);
  }
  return out;
}

}  // namespace

// Keeps the first ten bytes, the YYYY-MM-DD part of a timestamp, without checking that they are
// digits. A shorter text gives an empty date.
std::string comment_date(std::string_view date) {
  if (date.size() < 10) return {};
  // A continuation byte at position 10 means that the cut would fall inside a UTF-8 character, so
  // nothing is shown.
  if (date.size() > 10 && (static_cast<unsigned char>(date[10]) & 0xC0) == 0x80) return {};
  return std::string(date.substr(0, 10));
}

// Returns 0 for an id that is missing, not an integer, negative or wider than 32 bits, so callers
// need no error path of their own.
std::uint32_t comment_id(const base::Json& comment) {
  if (!comment.is_object() || !comment.contains("id")) return 0;
  const base::Json& id = comment["id"];
  // An unsigned value too large for a signed 64-bit integer turns negative in this conversion, so
  // it is refused here as well.
  if (!id.is_number_integer() || id.get<std::int64_t>() < 0) return 0;
  const std::uint64_t value = id.get<std::uint64_t>();
  return value > 0xFFFFFFFFULL ? 0 : static_cast<std::uint32_t>(value);
}

// Draws the header, the New Comment button and then one card per comment. Clicks are only noted
// during the drawing, and the command runs at the very end, when the list and its pointers are no
// longer in use.
void comments_pane(App& app, toolkit::Context& ctx, Column& column) {
  const InterfacePalette palette = theme::interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  if (header_closes(app, ctx, column, "Comments", "view.commentsPane")) return;
  // Holds one command per frame; a later click in the same frame would replace an earlier one.
  std::optional<std::pair<std::string_view, base::Json>> command;
  const std::string add_label = i18n::tr("New Comment");
  const widgets::Response add =
      widgets::icon_text_button(ctx, Point{column.rect.left, column.y + 12}, "newComment", add_label, 12.5F);
  widgets::record(ctx, "button", add_label, add.rect);
  if (add.clicked) command.emplace("review.newComment", base::Json{{"text", ""}});
  column.y = add.rect.bottom + 2;
  separator(ctx, column);

  const engine::session::Reply reply = app.session.execute("review.comments", base::Json::object());
  // A failed or unexpected reply becomes an empty list, leaving the pane without cards. This copy
  // also owns the comments that the threaded list points to.
  const base::Json comments = reply && reply->is_array() ? *reply : base::Json::array();
  const std::uint64_t gen = app.session.doc_generation;
  {
    ScrollArea scroll(ctx, column, "comments_pane");
    Column& in = scroll.inner;
    const std::string resolved_text = i18n::tr("Resolved");
    for (const base::Json* listed : threaded(comments)) {
      const base::Json& c = *listed;
      const std::uint32_t id = comment_id(c);
      // The type is checked before each read, as get throws on a value of another type.
      const bool resolved = c.is_object() && c.contains("resolved") && c["resolved"].is_boolean() && c["resolved"].get<bool>();
      const std::string author = c.is_object() && c.contains("author") && c["author"].is_string() ? c["author"].get<std::string>() : "";
      const std::string date = comment_date(c.is_object() && c.contains("date") && c["date"].is_string()
                                                ? c["date"].get_ref<const std::string&>()
                                                : std::string_view{});
      // The card's frame uses the height it had in the last frame; its rows follow.
      const std::uint64_t height_id = card_memory("comment_card", gen, id);
      // Zero on a card's first frame, so its background has no height until the next one.
      const float kept = ctx.memory().get<float>(height_id).value_or(0);
      const float top = in.y;
      painter.rounded_rect(Rect{in.rect.left, top, in.rect.right, top + kept}, 6, palette.field, {1, palette.separator});
      const float left = in.rect.left + 8, right = in.rect.right - 8;
      float y = top + 8;

      painter.text(Point{left, y}, Align::Min, Align::Min, author, 12, FontFamily::Semibold, palette.text);
      float x = left + painter.text_width(author, 12, FontFamily::Semibold) + 8;
      painter.text(Point{x, y}, Align::Min, Align::Min, date, 12, FontFamily::Proportional, palette.text_secondary);
      x += painter.text_width(date, 12, FontFamily::Proportional) + 8;
      if (resolved) painter.text(Point{x, y}, Align::Min, Align::Min, resolved_text, 12, FontFamily::Proportional, palette.green);
      widgets::record(ctx, "text", author, Rect{left, y, right, y + 16});
      y += 18;

      // The comment just made from the interface takes the keyboard.
      if (app.comment_focus_request == id) {
        // Done before the edit box is drawn. The exchange empties typed_ahead while handing it
        // over, so the text goes to the box once, and the reset below keeps the next frame from
        // taking the focus again.
        focus_comment_edit(app, ctx, id, std::exchange(app.typed_ahead, {}));
        app.comment_focus_request.reset();
      }
      y += comment_edit_box(app, ctx, Point{left, y}, right - left, id, 12.5F, false) + 4;

      const std::string labels[] = {i18n::tr("Go to"), i18n::tr("Reply"), i18n::tr(resolved ? "Reopen" : "Resolve"),
                                    i18n::tr("Delete")};
      float bx = left;
      for (int i = 0; i < 4; ++i) {
        // The comment id in the key, as in "Reply:12", separates buttons that carry the same label
        // on different cards.
        const widgets::Response r = plain_button(ctx, Point{bx, y}, labels[i], true,
                                                 std::string(labels[i]) + ":" + std::to_string(id));
        bx += plain_button_width(painter, labels[i]) + 4;
        if (!r.clicked) continue;
        // For a comment without an anchor the button is still drawn, but a click sends nothing.
        if (i == 0 && c.is_object() && c.contains("anchor") && !c["anchor"].is_null()) {
          command.emplace("caret.set", base::Json{{"pos", c["anchor"]}});
        }
        if (i == 1) {
          // Two flags: the first keeps the reply box open across frames until the reply is sent,
          // the second asks for the keyboard once. Both are read further down in this same pass,
          // so the box appears in the frame of the click.
          ctx.memory().set(card_memory("comment_reply_open", gen, id), true);
          ctx.memory().set(card_memory("comment_reply_focus", gen, id), true);
        }
        // The same command with just the id serves both labels, Resolve and Reopen.
        if (i == 2) command.emplace("review.resolveComment", base::Json{{"id", id}});
        if (i == 3) command.emplace("review.deleteComment", base::Json{{"id", id}});
      }
      y += kButtonHeight + 4;

      if (ctx.memory().get<bool>(card_memory("comment_reply_open", gen, id)).value_or(false)) {
        const bool focus = ctx.memory().get<bool>(card_memory("comment_reply_focus", gen, id)).value_or(false);
        // Removed as soon as it is read; otherwise the reply box would ask for the keyboard on
        // every frame.
        ctx.memory().remove<bool>(card_memory("comment_reply_focus", gen, id));
        const ReplyBox box = comment_reply_box(app, ctx, Point{left, y}, right - left, id, 12.5F, focus);
        if (box.sent) ctx.memory().remove<bool>(card_memory("comment_reply_open", gen, id));
        y += box.height + 4;
      }
      const float height = y + 4 - top;
      // The background was painted with the old height, so a change, such as a reply box opening,
      // needs another frame to fit it. Once the height settles, no more repaints are asked for.
      if (height != kept) ctx.request_repaint();
      ctx.memory().set(height_id, height);
      in.y = top + height + 6;
    }
  }
  if (command) (void)app.run_command(command->first, std::move(command->second));
}

}  // namespace ui::panes
