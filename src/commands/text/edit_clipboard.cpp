// Undo, redo and repeat, cut, copy and paste, the clipboard ring and the format painter.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "base/utf8.h"
#include "base/white_space.h"
#include "commands/text/edit.h"
#include "commands/text/paste.h"
#include "engine/json/doc_values.h"

namespace commands::edit {

namespace {

// Limits on the ring, the sizes being estimates in bytes from `item_size`. One item may take 4 MiB
// and the whole ring 24 MiB, so six items of the largest size fill it long before the item count
// does.
constexpr std::size_t kRingItems = 24;
constexpr std::uint64_t kItemLimit = 4'194'304;
constexpr std::uint64_t kRingLimit = 25'165'824;
constexpr std::size_t kPreviewChars = 120;

// The test comes before the addition because an unsigned sum wraps silently; a wrapped size would
// look small and slip under the limits.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// The check for zero keeps the division defined; a product with zero needs no limit.
std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
  if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a) return std::numeric_limits<std::uint64_t>::max();
  return a * b;
}

// The memory estimate of a ring item.
std::uint64_t item_size(const doc::Fragment& f, const std::string& text) {
  // Text counts double, and each line feed, block and part adds 256, with one more for the item
  // itself. For "ab\ncd" in two blocks without parts that is 1 + 2 + 0 + 1 = 4 pieces, so 2 * 5 +
  // 256 * 4 = 1034.
  const std::uint64_t line_feeds = static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
  std::uint64_t pieces = saturating_add(line_feeds, f.blocks.size());
  pieces = saturating_add(saturating_add(pieces, f.parts.size()), 1);
  return saturating_add(saturating_mul(2, text.size()), saturating_mul(256, pieces));
}

// Puts a copy at the front of the ring, then trims from the back, first by count and then by total
// size. The fragment is copied, so the caller may still move its own away afterwards.
void remember_in_ring(Session& s, const doc::Fragment& f, const std::string& text) {
  if (f.blocks.empty()) return;
  const std::uint64_t size = item_size(f, text);
  // An oversized copy is left out of the ring without an error; `copy` still puts it on the
  // clipboard.
  if (size > kItemLimit) return;
  if (!s.clipboard_ring.empty()) {
    const session::ClipboardItem& newest = s.clipboard_ring.front();
    // Only the newest item is compared, so copying the same thing twice in a row adds nothing,
    // while an equal item further back gets a second entry.
    if (newest.text == text && newest.content == f) return;
  }
  // Index 0 must stay the newest item, since the commands and the listing number items that way.
  s.clipboard_ring.insert(s.clipboard_ring.begin(), session::ClipboardItem{f, text, size});
  if (s.clipboard_ring.size() > kRingItems) s.clipboard_ring.resize(kRingItems);
  std::uint64_t total = 0;
  for (const session::ClipboardItem& item : s.clipboard_ring) total = saturating_add(total, item.size);
  // The item just added always stays. With seven items of 4 MiB the total is 28 MiB, so the oldest
  // goes and the remaining 24 MiB is within the limit. The total cannot have saturated at these
  // sizes, so the subtraction is exact.
  while (s.clipboard_ring.size() > 1 && total > kRingLimit) {
    total -= s.clipboard_ring.back().size;
    s.clipboard_ring.pop_back();
  }
}

// The indexes given out here are plain positions, so they hold only until the ring next changes.
base::Json ring_listing(const Session& s) {
  base::Json out = base::Json::array();
  for (std::size_t i = 0; i < s.clipboard_ring.size(); ++i) {
    const std::string& text = s.clipboard_ring[i].text;
    std::size_t objects = 0;
    // The placeholder U+FFFC takes three bytes in UTF-8, hence the step of 3 past each hit.
    for (std::size_t at = text.find("\uFFFC"); at != std::string::npos; at = text.find("\uFFFC", at + 3)) ++objects;
    base::Json item = base::Json::object();
    item["index"] = i;
    item["preview"] = clip_item_preview(text);
    // Counts the full text, not the shortened preview.
    item["chars"] = base::utf8::scalar_count(text);
    item["objects"] = objects;
    out.push_back(std::move(item));
  }
  return out;
}

// The properties of the run holding the character at the offset; the mark's at the end.
doc::CharProps props_at(const doc::Paragraph& p, std::uint64_t off) {
  // Covers the empty paragraph too, which has no character to take properties from.
  if (off >= p.text.size()) return p.mark;
  std::uint64_t start = 0;
  for (const doc::Run& r : p.runs) {
    // A boundary belongs to the run after it: with runs of 3 and 2 bytes, offset 3 fails 3 < 3 and
    // is found in the second run by 3 < 5.
    if (off < start + r.len) return r.props;
    start += r.len;
  }
  return p.mark;
}

}  // namespace

Reply undo(Session& s, const base::Json&) {
  s.undo();
  return selection_reply(s);
}

Reply redo(Session& s, const base::Json&) {
  s.redo();
  return selection_reply(s);
}

Reply copy(Session& s, const base::Json&) {
  auto [start, end] = s.selection.ordered();
  base::Json out = base::Json::object();
  if (start == end) {
    // A bare caret copies nothing and leaves the clipboard and the ring as they were.
    out["text"] = "";
    return out;
  }
  doc::Fragment fragment = s.doc.copy_range(start, end);
  std::string text = fragment.plain_text();
  // The order counts from here on: the ring needs both the fragment and the text, so each is moved
  // away only after its last use.
  s.clipboard_text = text;
  remember_in_ring(s, fragment, text);
  s.clipboard = std::move(fragment);
  out["text"] = std::move(text);
  return out;
}

Reply cut(Session& s, const base::Json& params) {
  // Copying comes first because the deletion removes the content. If the deletion fails, the
  // clipboard keeps the new copy.
  Reply copied = copy(s, params);
  if (!copied) return copied;
  if (CommandResult<doc::Pos> r = delete_selection(s); !r) return fail(std::move(r.error()));
  return copied;
}

Reply paste(Session& s, const base::Json& params) {
  doc::Fragment content;
  const base::Json* text = param(params, "text");
  if (text != nullptr && text->is_string()) {
    const std::string normalised = paste::crlf_to_lf(text->get<std::string>());
    // Given text that equals the copy's plain text stands for that copy, so the formatted fragment
    // is pasted; any difference makes it plain paragraphs. Line ends are unified first, otherwise
    // "a\r\nb" would not match a copied "a\nb".
    if (s.clipboard && s.clipboard->plain_text() == normalised) {
      content = *s.clipboard;
    } else {
      content = doc::paragraphs_from_text(normalised);
    }
  } else {
    // A `text` that is not a string counts as missing and ends up here.
    if (!s.clipboard) return fail(CommandError::failed("the clipboard is empty"));
    content = *s.clipboard;
  }
  if (CommandResult<void> r = paste::paste_fragment(s, std::move(content)); !r) return fail(std::move(r.error()));
  return selection_reply(s);
}

Reply paste_text(Session& s, const base::Json& params) {
  std::string text;
  const base::Json* given = param(params, "text");
  if (given != nullptr && given->is_string()) {
    text = given->get<std::string>();
  } else if (s.clipboard) {
    // With neither text nor a clipboard the string stays empty and is still handed on, where
    // `paste` would fail.
    text = s.clipboard->plain_text();
  }
  text = paste::crlf_to_lf(std::move(text));
  // Must follow the folding of line ends: "\r\n" has become one line feed by now and gives one
  // carriage return, not two.
  std::replace(text.begin(), text.end(), '\n', '\r');
  if (CommandResult<void> r = type_text(s, text); !r) return fail(std::move(r.error()));
  return selection_reply(s);
}

Reply clipboard_pane(Session& s, const base::Json& params) {
  const base::Json* value = param(params, "value");
  // Without a boolean the pane is toggled.
  if (value != nullptr && value->is_boolean()) {
    s.view.clipboardPane = value->get<bool>();
  } else {
    s.view.clipboardPane = !s.view.clipboardPane;
  }
  base::Json out = base::Json::object();
  out["value"] = s.view.clipboardPane;
  out["count"] = s.clipboard_ring.size();
  return out;
}

Reply clipboard_items(Session& s, const base::Json&) { return ring_listing(s); }

CommandResult<std::size_t> clipboard_index_param(const base::Json& params, std::size_t ring_length) {
  const base::Json* v = param(params, "index");
  std::optional<std::uint64_t> index;
  if (v != nullptr && v->is_number_unsigned()) {
    // Signed and fractional numbers take the other branch as doubles: 2.9 is cut to 2, while -1
    // leaves the index unset and is refused.
    index = v->get<std::uint64_t>();
  } else if (v != nullptr && v->is_number()) {
    const double d = v->get<double>();
    if (std::isfinite(d) && d >= 0) {
      // Casting a double beyond the range of the integer type is undefined, so values close to
      // 2^64 are replaced by the maximum, which the length check below then refuses.
      index = d >= 1.8e19 ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(d);
    }
  }
  if (!index) return fail(CommandError::bad_params("`index` (number, 0 = newest) is required"));
  if (*index >= ring_length) {
    return fail(CommandError::bad_params(fmt::format("no clipboard item {} (there are {})", *index, ring_length)));
  }
  return static_cast<std::size_t>(*index);
}

Reply paste_clipboard_content(Session& s, doc::Fragment content) {
  // The real clipboard is set aside while `paste` runs without a `text`, which makes it take the
  // swapped content. It is put back whether or not the paste succeeded.
  std::optional<doc::Fragment> previous = std::move(s.clipboard);
  s.clipboard = std::move(content);
  Reply r = paste(s, base::Json::object());
  s.clipboard = std::move(previous);
  return r;
}

Reply paste_clipboard_item(Session& s, const base::Json& params) {
  CommandResult<std::size_t> index = clipboard_index_param(params, s.clipboard_ring.size());
  if (!index) return fail(std::move(index.error()));
  const session::ClipboardItem& item = s.clipboard_ring[*index];
  // The content is passed by value, so the ring keeps its own copy.
  return paste_clipboard_content(s, item.content);
}

Reply paste_all_clipboard(Session& s, const base::Json&) {
  Reply last = selection_reply(s);
  // Goes from the oldest item to the newest, so the pasted text follows the order of copying;
  // three items are visited as 2, 1, 0. The first failure ends the loop.
  for (std::size_t i = s.clipboard_ring.size(); i-- > 0;) {
    const session::ClipboardItem& item = s.clipboard_ring[i];
    last = paste_clipboard_content(s, item.content);
    if (!last) return last;
  }
  return last;
}

Reply delete_clipboard_item(Session& s, const base::Json& params) {
  CommandResult<std::size_t> index = clipboard_index_param(params, s.clipboard_ring.size());
  if (!index) return fail(std::move(index.error()));
  // The clipboard is separate and keeps its content even when the newest item is deleted.
  s.clipboard_ring.erase(s.clipboard_ring.begin() + static_cast<std::ptrdiff_t>(*index));
  return ring_listing(s);
}

Reply clear_clipboard(Session& s, const base::Json&) {
  // Plain paste still works afterwards, because only the ring is emptied.
  s.clipboard_ring.clear();
  return base::Json::array();
}

std::string clip_item_preview(std::string_view text) {
  std::string out;
  std::size_t written = 0;
  bool pending_space = false;
  for (std::size_t i = 0; i < text.size();) {
    const std::optional<base::utf8::Decoded> d = base::utf8::decode(text, i);
    // A byte that does not decode shows as U+FFFD and advances by one, so the loop ends on
    // malformed text too.
    const char32_t c = d ? d->scalar : U'\uFFFD';
    const std::size_t len = d ? d->length : 1;
    if (base::is_white_space(c) || c == U'\uFFFC') {
      // A gap is only noted here and written once another character follows. Leading and trailing
      // gaps therefore vanish: "  a \n b " becomes "a b".
      pending_space = written > 0;
      i += len;
      continue;
    }
    if (pending_space) {
      // The preview is full and more text follows the gap, so it is cut before the space. Trailing
      // white space alone never causes an ellipsis.
      if (written == kPreviewChars) {
        out += "…";
        return out;
      }
      out.push_back(' ');
      ++written;
      pending_space = false;
    }
    // Needed as well as the check above, since the space just written may have been the last
    // character allowed: 119 characters and a space make 120.
    if (written == kPreviewChars) {
      out += "…";
      return out;
    }
    base::utf8::append(out, c);
    ++written;
    i += len;
  }
  return out;
}

// Replaces whatever the painter held. If the start has no paragraph, the painter is still loaded,
// with default properties.
void copy_format(Session& s) {
  const doc::Pos start = s.selection.ordered().first;
  session::FormatPainter painter;
  if (const doc::Paragraph* p = s.doc.para_at(start.story, start.path)) {
    painter.chr = props_at(*p, start.off);
    painter.para = p->props;
  }
  s.format_painter = std::move(painter);
}

Reply format_painter(Session& s, const base::Json& params) {
  base::Json out = base::Json::object();
  if (s.format_painter) {
    // A second use while the painter is loaded switches it off and copies nothing.
    s.format_painter.reset();
    out["active"] = false;
    return out;
  }
  copy_format(s);
  const base::Json* sticky = param(params, "sticky");
  // Set after `copy_format`, which installs a new painter with the flag at its default.
  s.format_painter->sticky = sticky != nullptr && sticky->is_boolean() && sticky->get<bool>();
  out["active"] = true;
  return out;
}

Reply copy_format_command(Session& s, const base::Json&) {
  copy_format(s);
  return selection_reply(s);
}

Reply paste_format(Session& s, const base::Json&) {
  if (!s.format_painter) return fail(CommandError::failed("no formatting copied"));
  // A copy, so the formatting in use does not depend on the session's painter, which may be reset
  // at the end.
  const session::FormatPainter painter = *s.format_painter;
  if (!s.selection.is_collapsed()) {
    auto [start, end] = s.selection.ordered();
    doc::EditStatus chars = s.doc.format_range(start, end, [&painter](doc::CharProps& props) {
      // Starts from the target's own link and tracking marks, lays the copied formatting over
      // them, then restores the link, because the copied run may bring one of its own.
      doc::CharProps out = props.link_and_tracking();
      const auto link = out.link;
      out.overlay(painter.chr);
      out.link = link;
      props = std::move(out);
    });
    if (!chars) return edit_failed(chars.error());
    // Paragraph formatting is applied only when the selection spans paragraphs or begins at a
    // paragraph's start. Selecting offsets 3 to 8 of one paragraph changes characters alone.
    if (start.path != end.path || start.off == 0) {
      doc::EditStatus paras =
          s.doc.for_each_para_in_range(start, end, [&painter](doc::ParaProps& props) { props = painter.para; });
      if (!paras) return edit_failed(paras.error());
    }
  } else {
    const doc::Pos caret = s.selection.focus;
    if (const doc::Paragraph* p = s.doc.para_at(caret.story, caret.path)) {
      // A bare caret formats the word around it; an empty range means there is none, and only the
      // paragraph changes.
      auto [from, to] = doc::para::word_range_at(p->text, caret.off);
      if (from < to) {
        doc::Pos a = caret;
        doc::Pos b = caret;
        a.off = from;
        b.off = to;
        doc::EditStatus chars =
            s.doc.format_range(a, b, [&painter](doc::CharProps& props) { props = painter.chr; });
        if (!chars) return edit_failed(chars.error());
      }
      doc::EditResult<doc::Paragraph*> mut = s.doc.para_mut(caret.story, caret.path);
      if (!mut) return edit_failed(mut.error());
      (*mut)->props = painter.para;
      (*mut)->touch();
    }
  }
  // A painter that is not sticky serves once. The error returns above skip this, so a failed
  // attempt leaves it loaded.
  if (!painter.sticky) s.format_painter.reset();
  return selection_reply(s);
}

Reply repeat(Session& s, const base::Json&) {
  if (!s.last_edit) return fail(CommandError::failed("nothing to repeat"));
  // Command and parameters are copied out first, because execute may replace the remembered edit
  // while they are in use.
  const session::MacroStep again{s.last_edit->command, json::copy_value(s.last_edit->params)};
  return s.execute(again.command, again.params);
}

}  // namespace commands::edit
