/*
 * Decides how tracked changes and comments show: a colour for a revision, a set of drawing flags
 * for a run, a colour for the pilcrow and byte ranges for comment shading. Runs and paragraph
 * marks follow the same order, a deletion winning over an insertion. The shared state is the
 * author table in RevisionColors, filled on the first lookup by author and reused by later calls
 * on the same instance.
 */
#include "layout/paint/markup.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "doc/document.h"
#include "doc/para.h"
#include "doc/walk.h"

namespace layout {

std::size_t author_index(std::span<const doc::Revision> revisions, std::string_view author) {
  std::unordered_set<std::string_view> seen;
  for (const doc::Revision& r : revisions) {
    // The set holds the authors met earlier, so its size is the index: for revisions by A, B, A,
    // C, author C gets 2.
    if (r.author == author) return seen.size();
    seen.insert(r.author);
  }
  return 0;
}

bool markup_active(const PaintOptions& options) { return options.show_markup && options.markup.insertionsDeletions; }

doc::Rgb RevisionColors::by_author(std::uint32_t revision) {
  const auto& revisions = document_.revisions;
  // The table is built once, so a revision added to the document afterwards falls outside it and
  // gets the first author's colour.
  if (author_of_.empty() && !revisions.empty()) {
    author_of_.reserve(revisions.size());
    std::unordered_map<std::string_view, std::uint32_t> index;
    for (const doc::Revision& r : revisions) {
      const auto [it, added] = index.try_emplace(r.author, static_cast<std::uint32_t>(index.size()));
      author_of_.push_back(it->second);
    }
  }
  const std::size_t author = revision < author_of_.size() ? author_of_[revision] : 0;
  // The palette wraps: the seventh author, index 6, shares the colour of the first.
  return kAuthorColors[author % kAuthorColors.size()];
}

doc::Rgb RevisionColors::insertion(std::uint32_t revision) {
  return markup_.insertColor ? *markup_.insertColor : by_author(revision);
}

doc::Rgb RevisionColors::deletion(std::uint32_t revision) {
  return markup_.deleteColor ? *markup_.deleteColor : by_author(revision);
}

RunReview run_review(const doc::EffectiveCharFormat& format, const PaintOptions& options, RevisionColors& colors) {
  RunReview r;
  r.underline = format.underline;
  r.strike = format.strike || format.doubleStrike;
  const bool active = markup_active(options);
  if (format.del) {
    const DeleteMark mark = options.markup.deleteMark;
    // With markup off, deleted text vanishes and inserted text looks ordinary, as if the changes
    // had been accepted.
    if (!active || mark == DeleteMark::Hidden) {
      r.hidden = true;
      return r;
    }
    r.color = colors.deletion(*format.del);
    switch (mark) {
      case DeleteMark::Caret:
        // Returning here skips the double-strike step at the end, since the caret replaces the
        // text.
        r.caret = true;
        return r;
      case DeleteMark::Hash:
        r.hash_glyphs = true;
        break;
      case DeleteMark::Strikethrough:
        r.strike = true;
        break;
      case DeleteMark::DoubleStrikethrough:
        r.strike = true;
        r.double_strike = true;
        break;
      case DeleteMark::Underline:
        r.underline = doc::Underline::Single;
        break;
      case DeleteMark::ColorOnly:
      case DeleteMark::Hidden:
        break;
    }
  } else if (format.ins && active) {
    r.color = colors.insertion(*format.ins);
    switch (options.markup.insertMark) {
      case InsertMark::Underline:
        r.underline = doc::Underline::Single;
        break;
      case InsertMark::DoubleUnderline:
        r.underline = doc::Underline::Double;
        break;
      case InsertMark::Bold:
        r.synthetic_bold = true;
        break;
      case InsertMark::Italic:
        r.synthetic_italic = true;
        break;
      case InsertMark::Strikethrough:
        r.strike = true;
        break;
      case InsertMark::ColorOnly:
      case InsertMark::None:
        break;
    }
  }
  // The run's own double strike outlasts the review mark, even one that asks for a single strike.
  if (format.doubleStrike) {
    r.strike = true;
    r.double_strike = true;
  }
  return r;
}

void paint_deletion_caret(float x, float baseline, float size, doc::Rgb color, float alpha, DisplayList& out) {
  const float y0 = baseline + 1;
  const float top = y0 - 0.3f * size;
  // The stroke is size / 18 wide, but at least 0.6, which takes over below size 10.8. At size 12
  // and baseline 100 the arms run from y = 101 up to 97.4 and reach 2.16 to either side.
  const float width = std::max(size / 18, 0.6f);
  out.push_back(DisplayItem::Line{x - 0.18f * size, y0, x, top, width, alpha, color, LineDash::Solid});
  out.push_back(DisplayItem::Line{x, top, x + 0.18f * size, y0, width, alpha, color, LineDash::Solid});
}

std::optional<doc::Rgb> paragraph_mark_color(const doc::Paragraph* paragraph, const PaintOptions& options,
                                             RevisionColors& colors) {
  if (!paragraph || !markup_active(options)) return std::nullopt;
  if (paragraph->mark.del) return colors.deletion(*paragraph->mark.del);
  if (paragraph->mark.ins) return colors.insertion(*paragraph->mark.ins);
  return std::nullopt;
}

std::vector<std::pair<std::uint64_t, std::uint64_t>> comment_ranges(const doc::Paragraph& paragraph) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
  bool open = false;
  std::uint64_t start = 0;
  doc::for_each_placeholder(paragraph, [&](std::size_t offset, const doc::InlineObject* obj) {
    if (!obj) return;
    if (obj->is<doc::InlineObject::CommentStart>()) {
      // A second start before an end keeps the first offset: starts at 5 and 10 with an end at 20
      // give (5, 20).
      if (!open) start = offset;
      open = true;
    } else if (obj->is<doc::InlineObject::CommentEnd>()) {
      // An end with no open start belongs to a comment begun before this paragraph, so its range
      // starts at 0.
      out.emplace_back(open ? start : 0, offset);
      open = false;
    }
  });
  if (open) out.emplace_back(start, paragraph.text.size());
  return out;
}

}  // namespace layout
