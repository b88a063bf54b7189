/*
 * Builds, edits and flattens the block and inline lists of the interchange model, and reads
 * colours, font names and percent-coded bytes from text. The push calls ask a spend_ function
 * first and drop what it refuses, so a caller can't count on the list having grown. Plain text
 * comes from a recursion from cell to table to cell. Numbering a list item takes two steps in
 * order: next gives the number, then count records it.
 */
#include "formats/model.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

#include "base/ascii.h"
#include "doc/para.h"

namespace formats::model {
namespace {

// The whole of s must be one finite number: "12px" fails because parsing stops before the end, and
// "inf", which from_chars takes, fails the finite test. from_chars takes no leading plus sign, so
// one is removed first.
std::optional<double> parse_number(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

// Out-of-range values are pinned, not rejected, and halves round up: 300 gives 255, -5 gives 0,
// 127.5 gives 128.
std::uint8_t channel(double v) {
  v = std::round(std::clamp(v, 0.0, 255.0));
  return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
}

void append_cell_text(const ModelCell& cell, std::string& out, std::size_t depth);

// One space parts neighbouring cells, across row ends too. Depth grows here, once per table level.
void append_table_text(const ModelTable& table, std::string& out, std::size_t depth) {
  bool first = true;
  for (const ModelRow& row : table.rows) {
    for (const ModelCell& cell : row) {
      if (!first) out.push_back(' ');
      first = false;
      append_cell_text(cell, out, depth + 1);
    }
  }
}

void append_cell_text(const ModelCell& cell, std::string& out, std::size_t depth) {
  // The model holds no deeper tables than the document's nesting allows; the bound only
  // keeps a hand-made model from exhausting the stack.
  if (depth > 64) return;
  bool first = true;
  for (const ModelBlock& block : cell.blocks) {
    if (!first) out.push_back('\n');
    first = false;
    if (const ModelParagraph* p = block.para()) {
      out += inline_plain_text(p->inlines);
    } else if (const ModelTable* t = block.table()) {
      append_table_text(*t, out, depth);
    }
  }
}

// `Text` is a string view or a string the new run may take over.
template <class Text>
void append_text(Inlines& inlines, Text&& text, const SpanStyle& style) {
  if (text.empty() || !spend_text(text.size())) return;
  if (!inlines.empty()) {
    // Text of the same style as the last run joins it and spends no run.
    if (auto* last = inlines.back().get_if<ModelInline::Text>(); last && last->style == style) {
      last->text.append(text);
      return;
    }
  }
  if (spend_run(inlines.size())) inlines.emplace_back(ModelInline::Text{std::string(std::forward<Text>(text)), style});
}

}  // namespace

void push_text(Inlines& inlines, std::string_view text, const SpanStyle& style) { append_text(inlines, text, style); }

// The string is moved only when it starts a new run; joined to the last run it is copied. Treat it
// as used up either way.
void push_owned_text(Inlines& inlines, std::string&& text, const SpanStyle& style) {
  append_text(inlines, std::move(text), style);
}

void push_inline(Inlines& inlines, ModelInline item) {
  if (spend_run(inlines.size())) inlines.push_back(std::move(item));
}

void push_block(std::vector<ModelBlock>& blocks, ModelBlock block) {
  if (spend_blocks()) blocks.push_back(std::move(block));
}

// Records nothing. Levels above 8 share the last slot, and at the top of the 32-bit range the
// number stays put instead of wrapping to 0.
std::uint32_t ListCount::next(std::uint8_t level, std::uint32_t start) const {
  const std::size_t k = std::min<std::size_t>(level, 8);
  if (!counted[k]) return start;
  return last[k] == UINT32_MAX ? last[k] : last[k] + 1;
}

void ListCount::count(std::uint8_t level, std::uint32_t number) {
  const std::size_t k = std::min<std::size_t>(level, 8);
  last[k] = number;
  counted[k] = true;
  // A new item ends the lists nested under the one before: after 1, 1.1 and 1.2, counting 2 at
  // level 0 lets level 1 begin at its start number again.
  for (std::size_t deeper = k + 1; deeper < counted.size(); ++deeper) counted[deeper] = false;
}

// Equations become text in the default style and can merge with their neighbours: default-styled
// "a", an equation "x=1" and "b" end as one run "ax=1b". Without an equation nothing is merged,
// even where neighbours have equal styles.
CoalescedInlines coalesce_inlines(const Inlines& inlines) {
  const bool has_equation = std::ranges::any_of(
      inlines, [](const ModelInline& item) { return item.get_if<ModelInline::Equation>() != nullptr; });
  if (!has_equation) return CoalescedInlines::borrow(inlines);
  Inlines out;
  out.reserve(inlines.size());
  for (const ModelInline& item : inlines) {
    if (const auto* t = item.get_if<ModelInline::Text>()) {
      push_text(out, t->text, t->style);
    } else if (const auto* e = item.get_if<ModelInline::Equation>()) {
      push_text(out, e->linear, SpanStyle{});
    } else {
      out.push_back(item);
    }
  }
  return CoalescedInlines::own(std::move(out));
}

CoalescedInlines without_style_look(const Inlines& inlines, std::optional<float> size, std::optional<Rgb> colour) {
  const auto matches = [&](const ModelInline& item) {
    const auto* t = item.get_if<ModelInline::Text>();
    // The tests of size and colour themselves are needed because two empty optionals compare
    // equal: a run without a size would otherwise match a missing argument.
    return t && ((size && t->style.size == size) || (colour && t->style.color == colour));
  };
  if (std::ranges::none_of(inlines, matches)) return CoalescedInlines::borrow(inlines);
  Inlines out = inlines;
  for (ModelInline& item : out) {
    if (auto* t = item.get_if<ModelInline::Text>()) {
      if (size && t->style.size == size) t->style.size.reset();
      if (colour && t->style.color == colour) t->style.color.reset();
    }
  }
  return CoalescedInlines::own(std::move(out));
}

// Works inward from both ends and drops runs that become empty: " ", " a " and "" leave just "a".
// An item that isn't text stops the trim on its side.
void trim_inlines(Inlines& inlines) {
  while (!inlines.empty()) {
    auto* t = inlines.front().get_if<ModelInline::Text>();
    if (!t) break;
    std::size_t n = 0;
    while (n < t->text.size() && base::is_xml_space(t->text[n])) ++n;
    t->text.erase(0, n);
    if (!t->text.empty()) break;
    inlines.erase(inlines.begin());
  }
  while (!inlines.empty()) {
    auto* t = inlines.back().get_if<ModelInline::Text>();
    if (!t) break;
    std::size_t n = t->text.size();
    while (n > 0 && base::is_xml_space(t->text[n - 1])) --n;
    t->text.resize(n);
    if (!t->text.empty()) break;
    inlines.pop_back();
  }
}

std::string heading_label(const ModelParagraph& p) {
  if (p.kind != ModelParaKind::heading || !p.list_kind || p.list_label.empty()) return {};
  if (p.list_format && p.list_format->suffix == doc::LevelSuffix::Nothing) return p.list_label;
  return p.list_label + " ";
}

// Items that are neither text nor equation leave no trace, not even a space.
std::string inline_plain_text(const Inlines& inlines) {
  std::string out;
  for (const ModelInline& item : inlines) {
    if (const auto* t = item.get_if<ModelInline::Text>()) {
      out += t->text;
    } else if (const auto* e = item.get_if<ModelInline::Equation>()) {
      out += e->linear;
    }
  }
  return out;
}

std::string cell_plain_text(const ModelCell& cell) {
  std::string out;
  append_cell_text(cell, out, 0);
  return out;
}

namespace {

// Whether blocks hold anything beyond empty paragraphs.
bool holds_content(const std::vector<ModelBlock>& blocks) {
  return std::ranges::any_of(blocks, [](const ModelBlock& block) {
    const ModelParagraph* p = block.para();
    return p == nullptr || !p->inlines.empty() || p->list_kind;
  });
}

}  // namespace

// Without content in away, both lists stay as they are. If into holds nothing but empty
// paragraphs, they go first, so the moved blocks don't start below blank ones.
void join_merged_content(std::vector<ModelBlock>& into, std::vector<ModelBlock>& away) {
  if (!holds_content(away)) return;
  if (!holds_content(into)) into.clear();
  std::ranges::move(away, std::back_inserter(into));
  away.clear();
}

// Works on a copy, so the cell keeps its styles. Bold doesn't reach the cells of a nested table.
std::vector<ModelBlock> header_cell_blocks(const ModelCell& cell) {
  std::vector<ModelBlock> out = cell.blocks;
  if (!cell.header) return out;
  for (ModelBlock& block : out) {
    if (ModelParagraph* p = block.para()) {
      for (ModelInline& item : p->inlines) {
        if (auto* t = item.get_if<ModelInline::Text>()) t->style.bold = true;
      }
    }
  }
  return out;
}

std::uint32_t leading_header_rows(const std::vector<ModelRow>& rows) {
  std::uint32_t count = 0;
  // The empty test is needed because all_of holds for a row without cells, which would otherwise
  // count as a header.
  while (count < rows.size() && !rows[count].empty() &&
         std::ranges::all_of(rows[count], [](const ModelCell& cell) { return cell.header; }))
    ++count;
  return count;
}

bool usable_widths(const std::vector<float>& widths, std::size_t columns) {
  return widths.size() == columns && std::ranges::all_of(widths, [](float w) { return std::isfinite(w) && w > 0; });
}

// Rows must be handled top down, so that placeholders put into a lower row are there when its
// columns are counted. With rows {A spanning two rows, B} and {C}, the second becomes
// {placeholder, C}, which puts C under B.
void expand_row_spans(std::vector<ModelRow>& rows) {
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::uint64_t column = 0;
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      const ModelCell& cell = rows[r][c];
      const std::uint32_t span = cell.effective_colspan();
      if (cell.rowspan > 1 && !cell.continuation) {
        // Leaves out the cell's own row and stops at the last one, so rows[r + k] stays in range.
        const std::size_t covered = std::min<std::size_t>({cell.rowspan - 1u, 999, rows.size() - r - 1});
        for (std::size_t k = 1; k <= covered; ++k) {
          ModelRow& below = rows[r + k];
          if (below.size() >= 64) continue;
          std::size_t at = 0;
          std::uint64_t sum = 0;
          // Finds the first cell at or past the column; in a row that is too short the placeholder
          // goes at the end.
          while (at < below.size() && sum < column) {
            sum += below[at].effective_colspan();
            ++at;
          }
          ModelCell placeholder;
          placeholder.colspan = span;
          placeholder.continuation = true;
          below.insert(below.begin() + static_cast<std::ptrdiff_t>(at), std::move(placeholder));
        }
      }
      column += span;
    }
  }
}

std::optional<Rgb> parse_color(std::string_view text) {
  const std::string s = base::ascii_lowered(base::trim_ascii_space(text, base::kHtmlSpace));
  if (s.empty()) return std::nullopt;
  if (s.front() == '#') {
    // A digit times 17 is that digit written twice: "#f80" gives 255, 136 and 0.
    if (s.size() == 4 && base::hex_digit_value(s[1]) >= 0 && base::hex_digit_value(s[2]) >= 0 &&
        base::hex_digit_value(s[3]) >= 0) {
      return Rgb{static_cast<std::uint8_t>(base::hex_digit_value(s[1]) * 17),
                 static_cast<std::uint8_t>(base::hex_digit_value(s[2]) * 17),
                 static_cast<std::uint8_t>(base::hex_digit_value(s[3]) * 17)};
    }
    return doc::parse_hex_color(std::string_view(s).substr(1));
  }
  std::string_view body;
  if (s.starts_with("rgb(")) {
    body = std::string_view(s).substr(4);
  } else if (s.starts_with("rgba(")) {
    body = std::string_view(s).substr(5);
  } else {
    return doc::named_color(s);
  }
  while (!body.empty() && body.back() == ')') body.remove_suffix(1);
  std::vector<std::uint8_t> values;
  // Parts after the third, such as an alpha value, are ignored: "rgba(300, 50%, 0, 0.5)" gives
  // 255, 128, 0. A part that is no number adds no value, so the count test below rejects the
  // colour.
  for (int piece = 0; piece < 3; ++piece) {
    const std::size_t comma = body.find(',');
    std::string_view part = base::trim_ascii_space(body.substr(0, comma), base::kHtmlSpace);
    if (!part.empty() && part.back() == '%') {
      if (const auto p = parse_number(base::trim_ascii_space(part.substr(0, part.size() - 1), base::kHtmlSpace))) {
        // p x 2.55, computed as p x 255 / 100 so that 50% is exactly 127.5 and rounds up.
        values.push_back(channel(std::clamp(*p, 0.0, 100.0) * 255.0 / 100.0));
      }
    } else if (const auto v = parse_number(part)) {
      values.push_back(channel(*v));
    }
    if (comma == std::string_view::npos) break;
    body.remove_prefix(comma + 1);
  }
  if (values.size() != 3) return std::nullopt;
  return Rgb{values[0], values[1], values[2]};
}

// Matches anywhere in the name, so "Courier New" passes. "monaco" doesn't contain "mono" and needs
// its own test.
bool is_monospace_family(std::string_view name) {
  const std::string s = base::ascii_lowered(name);
  for (std::string_view key : {"courier", "mono", "consolas", "menlo", "code"}) {
    if (s.find(key) != std::string::npos) return true;
  }
  return s == "monaco";
}

// Decoding can't fail: a percent sign without two hex digits after it is kept, so "100%" stays as
// it is. It makes one pass, so "%2541" gives "%41", and a plus sign isn't turned into a space.
std::vector<std::uint8_t> percent_decode(std::string_view text) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = base::hex_digit_value(text[i + 1]);
      const int lo = base::hex_digit_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(static_cast<std::uint8_t>(text[i]));
  }
  return out;
}

}  // namespace formats::model
