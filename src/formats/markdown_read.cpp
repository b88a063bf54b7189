// The Markdown reader's lines and blocks: paragraphs, headings, rules, fenced and indented
// code, block quotes, lists and pipe tables, flattened into the interchange model.
#include <algorithm>

#include "base/read_budget.h"
#include "base/white_space.h"
#include "formats/markdown_read.h"
#include "formats/text.h"

namespace formats::markdown {
namespace {

using namespace model;

// Bounds the recursion of quote and parse_list: at this depth they stop calling parse_blocks and
// turn the collected lines into one plain paragraph.
constexpr std::size_t kMaxDepth = 32;

// Counts spaces only, so a tab ends the count; split_lines therefore expands the tabs in a line's
// indentation before a parser sees it.
std::size_t indentation(std::string_view line) {
  std::size_t n = 0;
  while (n < line.size() && line[n] == ' ') ++n;
  return n;
}

// Stores the text as it stands, without parse_inlines, which is what code lines and content at the
// depth limit need.
ModelParagraph text_paragraph(std::string_view text, ModelParaKind kind) {
  ModelParagraph paragraph;
  paragraph.kind = kind;
  model::push_text(paragraph.inlines, text, SpanStyle{});
  return paragraph;
}

// Takes three or more of one character with spaces or tabs between, so "- - -" passes and "--"
// does not. Callers test this before parse_list_marker, since "- - -" would also read as a bullet.
bool is_thematic_break(std::string_view t) {
  if (t.empty() || (t[0] != '*' && t[0] != '-' && t[0] != '_')) return false;
  std::size_t count = 0;
  for (char c : t) {
    if (c == t[0]) ++count;
    else if (c != ' ' && c != '\t') return false;
  }
  return count >= 3;
}

// One character is enough for an underline, but it must be an unbroken run, so "- -" fails.
// `which` is written only when the result is true.
bool is_setext_underline(std::string_view t, char& which) {
  t = trim_white_space(t);
  if (t.empty() || (t[0] != '=' && t[0] != '-')) return false;
  if (t.find_first_not_of(t[0]) != std::string_view::npos) return false;
  which = t[0];
  return true;
}

// One pass over one list of lines. Nested content is collected into its own Lines and read by a
// new parser through parse_blocks, so an open paragraph never crosses a container's edge.
struct BlockParser {
  const Lines& lines;
  std::size_t depth;
  // The level given to a list found in these lines; a quote passes it on unchanged, a list item
  // passes a higher one.
  std::uint8_t list_level;
  std::vector<ModelBlock> out;
  // Views of the paragraph's lines, which `lines` owns for the whole parse.
  std::vector<std::string_view> buffer;

  // Closes the open paragraph. It has to run before another block is appended to `out`, or the
  // blocks would leave the order of the text. When the budget refuses the block, the buffered
  // lines are dropped.
  void flush() {
    if (buffer.empty()) return;
    if (!model::spend_blocks()) {
      buffer.clear();
      return;
    }
    ModelParagraph paragraph;
    paragraph.inlines = parse_inlines(join_paragraph_lines(buffer), SpanStyle{}, depth);
    out.emplace_back(std::move(paragraph));
    buffer.clear();
  }

  // Each line of code is a paragraph of its own and costs one block of the budget.
  void code_line(std::string_view text) {
    if (model::spend_blocks()) out.emplace_back(text_paragraph(text, ModelParaKind::code));
  }

  // Reads from the opener at `i` and returns the index after the closing fence. With no closing
  // fence, the remaining lines are all code and lines.size() is returned.
  std::size_t fenced(std::size_t i, char fence, std::size_t run) {
    // Content loses as much indentation as the opener had, but no more than it has itself: under
    // an opener indented by 2, a line with 5 spaces keeps 3 and a line with 1 space loses just
    // that one.
    const std::size_t strip = indentation(lines[i]);
    std::size_t j = i + 1;
    for (; j < lines.size(); ++j) {
      const std::string_view line = lines[j];
      if (indentation(line) <= 3) {
        const std::string_view t = base::trim_white_space_start(line);
        std::size_t n = 0;
        while (n < t.size() && t[n] == fence) ++n;
        // The closing run may be longer than the opener's but not shorter, and nothing may follow
        // it, so three backticks inside a block opened by four are still code.
        if (n >= run && is_blank(t.substr(n))) return j + 1;
      }
      code_line(std::string_view(line).substr(std::min(strip, indentation(line))));
    }
    return j;
  }

  // The caller has checked that line `i` is not blank and has four spaces, so at least one line is
  // consumed.
  std::size_t indented(std::size_t i) {
    std::vector<std::string_view> code;
    std::size_t j = i;
    for (; j < lines.size(); ++j) {
      const std::string_view line = lines[j];
      // A blank line may stand between two code lines or after the last one, which is known only
      // later. It is held as an empty entry, and those left at the end are removed before output.
      if (is_blank(line)) code.emplace_back();
      else if (indentation(line) >= 4) code.push_back(line.substr(4));
      else break;
    }
    while (!code.empty() && code.back().empty()) code.pop_back();
    for (std::string_view line : code) code_line(line);
    return j;
  }

  // Strips one level of quoting, then parses what is left as blocks of its own. Line `i` must be
  // one that carries the marker, since the test of collected.back() relies on an earlier entry.
  std::size_t quote(std::size_t i) {
    Lines collected;
    std::size_t j = i;
    for (; j < lines.size() && model::spend_text(lines[j].size()); ++j) {
      const std::string_view line = lines[j];
      const std::string_view t = base::trim_white_space_start(line);
      if (indentation(line) <= 3 && t.starts_with('>')) {
        std::string_view rest = t.substr(1);
        // Just one space belongs to the marker. With five spaces after it, four remain and the
        // nested pass reads the line as indented code.
        if (rest.starts_with(' ')) rest.remove_prefix(1);
        collected.emplace_back(rest);
        continue;
      }
      // A line without the marker still belongs to the quote when it carries on a paragraph: "> a"
      // followed by "b" gives one quoted paragraph. After an empty quoted line there is no
      // paragraph to carry on, so the quote ends.
      if (is_blank(line) || starts_block(line) || trim_white_space(collected.back()).empty()) break;
      collected.push_back(line);
    }
    if (depth < kMaxDepth) {
      for (ModelBlock& block : parse_blocks(collected, depth + 1, list_level)) {
        // Only body paragraphs outside lists take the quote kind; headings, code and list items
        // keep the kind the nested pass gave them.
        if (ModelParagraph* p = block.para(); p && p->kind == ModelParaKind::body && !p->list_kind)
          p->kind = ModelParaKind::quote;
        out.push_back(std::move(block));
      }
    } else {
      // At the depth limit the lines become one quote paragraph, joined by spaces, with their
      // inner markers left as text.
      std::string joined;
      for (std::size_t k = 0; k < collected.size(); ++k) {
        if (k > 0) joined += ' ';
        joined += collected[k];
      }
      if (model::spend_blocks()) out.emplace_back(text_paragraph(joined, ModelParaKind::quote));
    }
    return j;
  }

  // A note's definition: its first line after the label, and the lines after it that are
  // indented by four spaces, blank, or carry its last paragraph on.
  std::size_t definition(std::size_t i, std::string_view label, std::size_t opening, NoteDefinitions& notes) {
    // `opening` is the offset in the line where the text after the label starts. This first entry
    // also makes collected.back() valid in the loop.
    Lines collected{base::trim_white_space_start(lines[i].substr(opening))};
    std::size_t j = i + 1;
    for (; j < lines.size() && model::spend_text(lines[j].size()); ++j) {
      const std::string_view line = lines[j];
      if (is_blank(line)) {
        collected.emplace_back();
      } else if (indentation(line) >= 4) {
        collected.push_back(line.substr(4));
      } else if (!collected.back().empty() && !starts_block(line) && !note_definition(line)) {
        collected.push_back(line);
      } else {
        break;
      }
    }
    while (!collected.empty() && collected.back().empty()) collected.pop_back();
    // The nested parser runs below depth 0, where definitions are not recognised, so one note
    // cannot define another inside itself.
    std::vector<ModelBlock> blocks = parse_blocks(collected, depth + 1, 0);
    // The first definition of a label wins; try_emplace leaves it in place when the label comes
    // again.
    notes.blocks.try_emplace(std::string(label), std::move(blocks));
    return j;
  }

  // The order of the tests decides what an ambiguous line becomes. For example, "---" under an
  // open paragraph makes a heading, while the same line elsewhere is a rule. Each branch moves `i`
  // on itself, and those that open a different block flush the paragraph first.
  void run() {
    std::size_t i = 0;
    // Null below the top level, so a line shaped like a definition inside a quote or list item is
    // read as ordinary content.
    NoteDefinitions* notes = depth == 0 ? NoteScope::current() : nullptr;
    while (i < lines.size() && !model::budget_spent()) {
      const std::string_view line = lines[i];
      if (is_blank(line)) {
        flush();
        ++i;
        continue;
      }
      if (notes) {
        if (const auto def = note_definition(line)) {
          flush();
          i = definition(i, def->first, def->second, *notes);
          continue;
        }
      }
      if (indentation(line) >= 4) {
        // Indented code cannot interrupt a paragraph: with one open, the line is its continuation,
        // and join_paragraph_lines later removes the indentation.
        if (!buffer.empty()) {
          buffer.push_back(line);
          ++i;
        } else {
          i = indented(i);
        }
        continue;
      }
      const std::string_view t = base::trim_white_space_start(line);
      char underline = 0;
      // The underline turns all the buffered lines into the heading, so the buffer is consumed
      // here rather than flushed as a paragraph.
      if (!buffer.empty() && is_setext_underline(t, underline)) {
        ModelParagraph heading;
        heading.kind = ModelParaKind::heading;
        heading.heading_level = underline == '=' ? 1 : 2;
        heading.inlines = parse_inlines(join_paragraph_lines(buffer), SpanStyle{}, depth);
        buffer.clear();
        if (model::spend_blocks()) out.emplace_back(std::move(heading));
        ++i;
        continue;
      }
      if (const auto atx = atx_heading(t)) {
        flush();
        ModelParagraph heading;
        heading.kind = ModelParaKind::heading;
        heading.heading_level = static_cast<std::uint8_t>(atx->first);
        heading.inlines = parse_inlines(atx->second, SpanStyle{}, depth);
        if (model::spend_blocks()) out.emplace_back(std::move(heading));
        ++i;
        continue;
      }
      if (is_thematic_break(t)) {
        flush();
        ModelParagraph rule;
        rule.kind = ModelParaKind::rule;
        if (model::spend_blocks()) out.emplace_back(std::move(rule));
        ++i;
        continue;
      }
      if (const auto fence = fence_opener(t)) {
        flush();
        i = fenced(i, fence->first, fence->second);
        continue;
      }
      if (t.starts_with('>')) {
        flush();
        i = quote(i);
        continue;
      }
      // A table is tried only where no paragraph is open, and before lists, so "- a | b" above
      // "---|---" is a table. Its budget is spent cell by cell in table_cell, not here.
      if (buffer.empty()) {
        if (auto table = try_table(lines, i, depth)) {
          out.push_back(std::move(table->first));
          i = table->second;
          continue;
        }
      }
      // With no paragraph open, any marker starts a list; otherwise list_may_interrupt sets a
      // stricter test.
      if (const auto marker = parse_list_marker(t); marker && (buffer.empty() || list_may_interrupt(t, *marker))) {
        flush();
        // parse_list writes straight into `out` because it may extend the paragraph it appended
        // last.
        i = parse_list(lines, i, depth, list_level, out);
        continue;
      }
      buffer.push_back(line);
      ++i;
    }
    // Closes a paragraph that runs up to the last line, or that was open when the budget ended the
    // loop.
    flush();
  }
};

// Returns a cell even when the budget refuses its blocks; it is then empty, and the row keeps its
// number of columns.
model::ModelCell table_cell(std::string_view text, bool header, std::optional<doc::Align> align, std::size_t depth) {
  ModelParagraph paragraph;
  paragraph.inlines = parse_inlines(text, SpanStyle{}, depth);
  paragraph.align = align;
  model::ModelCell cell;
  // The cell and its paragraph are two blocks of the read's budget, as in every reader.
  if (model::spend_blocks(2)) cell.blocks.emplace_back(std::move(paragraph));
  cell.header = header;
  return cell;
}

}  // namespace

// The lines are views into `text` or into the strings in `expanded`, so both must outlive their
// use. The piece after the last line feed is always added: an empty text gives one empty line.
PreparedLines split_lines(std::string_view text) {
  // Skips a UTF-8 byte order mark, which would otherwise hide a marker at the start of the first
  // line.
  if (text.size() > 2 && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  PreparedLines prepared;
  Lines& lines = prepared.lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t lf = text.find('\n', start);
    std::string_view piece = text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
    while (piece.ends_with('\r')) piece.remove_suffix(1);
    // The view points at the string just stored, so `expanded` must keep its strings in place as
    // it grows. Other lines need no copy.
    if (has_leading_tabs(piece)) lines.push_back(prepared.expanded.emplace_back(expand_tabs(piece)));
    else lines.push_back(piece);
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }
  return prepared;
}

// Makes a low estimate of the block count without storing anything, so that parse_markdown can
// refuse a huge text early. It counts lines that open the text or follow a blank one: "a", "b",
// blank, "c" gives 2.
std::uint64_t least_blocks(std::string_view text) {
  std::uint64_t blocks = 0;
  bool after_blank = true;
  std::size_t start = 0;
  while (start <= text.size()) {
    // With no line feed left, std::min turns npos into the text's size; `start` then becomes one
    // more than that and the loop ends.
    const std::size_t lf = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, lf - start);
    while (line.ends_with('\r')) line.remove_suffix(1);
    const bool blank = is_blank(line);
    // Lines that start with an indent, a quote marker or a fence character are left out, which
    // keeps the count low where a construct may span blank lines.
    if (after_blank && !blank && std::string_view(" \t>`~").find(line.front()) == std::string_view::npos) ++blocks;
    after_blank = blank;
    start = lf + 1;
  }
  return blocks;
}

// A quick filter: the tab may also stand after the indentation, in which case expand_tabs returns
// the same text.
bool has_leading_tabs(std::string_view line) {
  return !line.empty() && (line[0] == ' ' || line[0] == '\t') && line.find('\t') != std::string_view::npos;
}

std::string expand_tabs(std::string_view line) {
  if (!has_leading_tabs(line)) return std::string(line);
  std::string out;
  std::size_t at = 0;
  for (; at < line.size() && (line[at] == ' ' || line[at] == '\t'); ++at) {
    if (line[at] == ' ') out += ' ';
    else out.append(4 - out.size() % 4, ' ');
  }
  out += line.substr(at);
  return out;
}

// Makes one string for parse_inlines, where '\n' stands for a hard line break and a space for an
// ordinary line end. Thus "a" with two trailing spaces, then "b", gives "a\nb".
std::string join_paragraph_lines(std::span<const std::string_view> lines) {
  std::size_t size = 0;
  // The extra one per line leaves room for the separator.
  for (const std::string_view line : lines) size += line.size() + 1;
  std::string out;
  out.reserve(size);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string_view line = base::trim_white_space_start(lines[k]);
    // The last line has nothing to break before, so its trailing spaces go and a trailing
    // backslash stays as text.
    if (k + 1 == lines.size()) {
      out += base::trim_white_space_end(line);
    } else if (line.ends_with("  ")) {
      out += base::trim_white_space_end(line);
      // A single backslash at the end marks a hard break and is dropped; two are an escaped
      // backslash and stay.
      out += '\n';
    } else if (line.ends_with('\\') && !line.ends_with("\\\\")) {
      out += line.substr(0, line.size() - 1);
      out += '\n';
    } else {
      out += base::trim_white_space_end(line);
      out += ' ';
    }
  }
  return out;
}

// Expects the indentation to be trimmed already. "#" alone is an empty heading, while "#x" and
// seven marks in a row are not headings.
std::optional<std::pair<int, std::string>> atx_heading(std::string_view line) {
  std::size_t level = 0;
  while (level < line.size() && line[level] == '#') ++level;
  if (level < 1 || level > 6) return std::nullopt;
  if (level < line.size() && line[level] != ' ' && line[level] != '\t') return std::nullopt;
  std::string_view rest = trim_white_space(line.substr(level));
  std::size_t keep = rest.size();
  while (keep > 0 && rest[keep - 1] == '#') --keep;
  // Removes a closing run of marks. "## a ##" gives "a", "# a#" keeps "a#" because no space stands
  // before the mark, and "# ##" has nothing but the closing run and gives an empty heading.
  if (keep == 0) {
    rest = {};
  } else if (keep < rest.size() && rest[keep - 1] == ' ') {
    rest = base::trim_white_space_end(rest.substr(0, keep));
  }
  return std::pair<int, std::string>{static_cast<int>(level), std::string(rest)};
}

// Returns the character and run length that `fenced` needs to recognise the end; the text after
// the run is not kept.
std::optional<std::pair<char, std::size_t>> fence_opener(std::string_view line) {
  if (line.empty() || (line[0] != '`' && line[0] != '~')) return std::nullopt;
  std::size_t run = 0;
  while (run < line.size() && line[run] == line[0]) ++run;
  if (run < 3) return std::nullopt;
  // A later backtick on the same line means inline code, as in ```a```, not an opener. Tildes have
  // no such rule.
  if (line[0] == '`' && line.find('`', run) != std::string_view::npos) return std::nullopt;
  return std::pair<char, std::size_t>{line[0], run};
}

// The length covers the marker without the spaces after it: 1 for "-", 3 for "10.".
std::optional<ListMarker> parse_list_marker(std::string_view line) {
  ListMarker marker;
  if (!line.empty() && (line[0] == '*' || line[0] == '+' || line[0] == '-')) {
    marker.length = 1;
    marker.character = line[0];
  } else {
    std::size_t digits = 0;
    std::uint32_t value = 0;
    // Up to ten digits are read so that a tenth can be noticed and refused below. Nine digits fit
    // in 32 bits, so an accepted value has not wrapped.
    while (digits < line.size() && digits < 10 && line[digits] >= '0' && line[digits] <= '9') {
      value = value * 10 + static_cast<std::uint32_t>(line[digits] - '0');
      ++digits;
    }
    if (digits < 1 || digits > 9 || digits >= line.size() || (line[digits] != '.' && line[digits] != ')'))
      return std::nullopt;
    marker.length = digits + 1;
    marker.character = line[digits];
    marker.start = value;
    marker.ordered = true;
  }
  // A space or the line's end must follow, so "-" alone is a marker and "-a" is text.
  if (marker.length < line.size() && line[marker.length] != ' ') return std::nullopt;
  return marker;
}

// Keeps wrapped prose from turning into lists: inside a paragraph, a line that starts with "1986.
// " or holds a lone "-" stays text, while "1. x" and "- x" start a list.
bool list_may_interrupt(std::string_view line, const ListMarker& marker) {
  return (!marker.ordered || marker.start == 1) && !is_blank(line.substr(marker.length));
}

// Tells whether a line would end an open paragraph; quotes, notes, list items and tables use it to
// find where they stop. A line indented by four or more would only continue the paragraph, hence
// false.
bool starts_block(std::string_view line) {
  if (indentation(line) >= 4) return false;
  const std::string_view t = base::trim_white_space_start(line);
  if (atx_heading(t) || is_thematic_break(t) || fence_opener(t) || t.starts_with('>')) return true;
  const auto marker = parse_list_marker(t);
  return marker && list_may_interrupt(t, *marker);
}

std::vector<ModelBlock> parse_blocks(const Lines& lines, std::size_t depth, std::uint8_t list_level) {
  BlockParser parser{lines, depth, list_level, {}, {}};
  parser.run();
  // The explicit move is needed because a member is not moved implicitly on return.
  return std::move(parser.out);
}

// Reads items until the marker changes, appends them to `out` and returns the first line not
// consumed. The line at `first` must hold a marker, as `head` is dereferenced unchecked.
std::size_t parse_list(const Lines& lines, std::size_t first, std::size_t depth, std::uint8_t list_level,
                       std::vector<ModelBlock>& out) {
  const std::optional<ListMarker> head = parse_list_marker(base::trim_white_space_start(lines[first]));
  const ModelListKind kind = head->ordered ? ModelListKind::ordered : ModelListKind::bullet;
  // An ordered list counts from its first item's number.
  std::optional<model::ModelListLevel> labels;
  if (head->ordered && head->start != 1) {
    labels.emplace();
    // The placeholder counts levels from one: level 0 with '.' gives "%1.", level 2 with ')' gives
    // "%3)".
    labels->text = "%" + std::to_string(list_level + 1) + std::string(1, head->character);
    labels->start = head->start;
  }
  const auto as_item = [&](ModelParagraph& p) {
    p.list_kind = kind;
    p.list_level = list_level;
    p.list_format = labels;
  };
  const auto list_paragraph = [&] {
    ModelParagraph p;
    as_item(p);
    return p;
  };
  std::size_t i = first;
  while (i < lines.size() && !model::budget_spent()) {
    const std::string_view line = lines[i];
    if (indentation(line) > 3) break;
    const std::string_view t = base::trim_white_space_start(line);
    const std::optional<ListMarker> marker = parse_list_marker(t);
    // A different bullet or delimiter ends this list, so "- a" followed by "* b" gives two lists,
    // the second read by a new call from run.
    if (!marker || marker->character != head->character || marker->ordered != head->ordered) break;

    // One item: its first line, content column and following lines.
    const std::size_t d = indentation(line);
    const std::string_view rest = t.substr(marker->length);
    std::size_t m = 0;
    while (m < rest.size() && rest[m] == ' ') ++m;
    const bool rest_blank = is_blank(rest);
    Lines item;
    // From five spaces on, just one belongs to the marker and the rest is content: "-     x"
    // leaves four spaces before x, which the nested pass reads as code.
    if (m >= 5) item.emplace_back(rest.substr(1));
    else if (rest_blank) item.emplace_back();
    else item.emplace_back(rest.substr(m));
    // The column from which later lines belong to the item. "  - a" gives 2 + 1 + 1 = 4 and "10.
    // a" gives 3 + 1 = 4; a bare "-" counts one space and gives 2.
    const std::size_t w = (m < 5 && !rest_blank) ? d + marker->length + m : d + marker->length + 1;
    ++i;
    // The item's lines are views for the nested pass, each counted as text the read builds, so
    // that deep nesting cannot go over the input once per level without bound.
    for (; i < lines.size() && model::spend_text(lines[i].size()); ++i) {
      const std::string_view next = lines[i];
      // Blank lines are consumed even where the item ends, so the outer loop goes on to the next
      // item across them.
      if (is_blank(next)) {
        item.emplace_back();
      } else if (indentation(next) >= w) {
        item.emplace_back(next.substr(w));
      } else {
        const std::string_view nt = base::trim_white_space_start(next);
        // The separate marker test is needed for a line such as "2. b": starts_block refuses it,
        // since only a list starting at 1 may interrupt, yet here it is the next item.
        if (is_blank(item.back()) || starts_block(next) || parse_list_marker(nt)) break;
        item.emplace_back(nt);
      }
    }
    while (item.size() > 1 && item.back().empty()) item.pop_back();

    std::vector<ModelBlock> blocks;
    if (depth < kMaxDepth) {
      // The nested level stops at 8, since min(level, 7) + 1 gives 8 for levels 7 and above.
      blocks = parse_blocks(item, depth + 1, static_cast<std::uint8_t>(std::min<int>(list_level, 7) + 1));
    } else {
      std::string joined;
      for (std::size_t k = 0; k < item.size(); ++k) {
        if (k > 0) joined += ' ';
        joined += item[k];
      }
      ModelParagraph p;
      model::push_text(p.inlines, joined, SpanStyle{});
      if (model::spend_blocks()) blocks.emplace_back(std::move(p));
    }
    // An item with no content still yields a paragraph, so its marker is not lost.
    if (blocks.empty() && model::spend_blocks()) out.emplace_back(list_paragraph());
    for (std::size_t b = 0; b < blocks.size(); ++b) {
      ModelParagraph* p = blocks[b].para();
      if (!p) {
        out.push_back(std::move(blocks[b]));
        continue;
      }
      // Paragraphs from a nested list already carry their own level and are passed through. If the
      // item begins with one, as in "- - a", an empty paragraph is put first to stand for the
      // outer item.
      if (p->list_kind) {
        if (b == 0 && model::spend_blocks()) out.emplace_back(list_paragraph());
        out.push_back(std::move(blocks[b]));
        continue;
      }
      // A later paragraph of the item joins the one before it after a line break, so it gets no
      // marker of its own. The first block is exempt, or it would be merged into the previous
      // item. When a nested item or a table lies between, the paragraph becomes a list paragraph
      // itself.
      if (b > 0 && !out.empty()) {
        ModelParagraph* last = out.back().para();
        if (last && last->list_kind && last->list_level == list_level) {
          model::push_text(last->inlines, "\n", SpanStyle{});
          for (model::ModelInline& inline_item : p->inlines) last->inlines.push_back(std::move(inline_item));
          continue;
        }
      }
      as_item(*p);
      out.push_back(std::move(blocks[b]));
    }
  }
  return i;
}

// Returns at least one cell, for an empty row too. "| a \| b | c |" gives "a | b" and "c".
std::vector<std::string> split_table_row(std::string_view row) {
  row = trim_white_space(row);
  if (row.starts_with('|')) row.remove_prefix(1);
  // An outer pipe is optional and makes no empty cell, but an escaped one at the end is content
  // and stays for the loop.
  if (row.ends_with('|') && !(row.size() >= 2 && row[row.size() - 2] == '\\')) row.remove_suffix(1);
  std::vector<std::string> cells;
  std::string cell;
  bool in_code = false;
  for (std::size_t k = 0; k < row.size(); ++k) {
    const char c = row[k];
    // Only the escape of a pipe is resolved here; other backslashes are kept for parse_inlines.
    if (c == '\\') {
      if (k + 1 < row.size() && row[k + 1] == '|') {
        cell += '|';
        ++k;
      } else {
        cell += '\\';
      }
    } else if (c == '`') {
      cell += c;
      // Inside a code span a pipe is text: it splits only after an even number of backticks in the
      // cell.
      in_code = !in_code;
    } else if (c == '|' && !in_code) {
      cells.emplace_back(trim_white_space(cell));
      cell.clear();
      in_code = false;
    } else {
      cell += c;
    }
  }
  cells.emplace_back(trim_white_space(cell));
  return cells;
}

// Needs a header line and a delimiter line below it. Nothing is spent from the budget until both
// have passed, so after a refusal the caller can read the line as something else. On success the
// index is that of the first line after the table.
std::optional<std::pair<ModelBlock, std::size_t>> try_table(const Lines& lines, std::size_t index, std::size_t depth) {
  const std::string_view header = base::trim_white_space_start(lines[index]);
  if (header.find('|') == std::string_view::npos) return std::nullopt;
  if (index + 1 >= lines.size() || lines[index + 1].find('-') == std::string::npos) return std::nullopt;
  std::vector<std::optional<doc::Align>> aligns;
  for (const std::string& cell : split_table_row(lines[index + 1])) {
    std::string_view body = cell;
    const bool left = body.starts_with(':');
    const bool right = body.ends_with(':');
    while (body.starts_with(':')) body.remove_prefix(1);
    while (body.ends_with(':')) body.remove_suffix(1);
    // Without its colons, a delimiter cell must be one or more dashes.
    if (body.empty() || body.find_first_not_of('-') != std::string_view::npos) return std::nullopt;
    // Colons on both sides centre the column and one on the right aligns it right; one on the left
    // alone sets nothing, just like plain dashes.
    aligns.push_back(left && right ? std::optional(doc::Align::Center)
                                   : right ? std::optional(doc::Align::Right) : std::nullopt);
  }
  const std::vector<std::string> header_cells = split_table_row(header);
  // The column counts must agree. "a | b" above "---" has two cells against one, so it is no table
  // and run makes it a heading.
  if (header_cells.size() != aligns.size()) return std::nullopt;
  model::ModelTable table;
  model::ModelRow header_row;
  for (std::size_t c = 0; c < header_cells.size(); ++c)
    header_row.push_back(table_cell(header_cells[c], true, aligns[c], depth));
  table.rows.push_back(std::move(header_row));
  std::size_t i = index + 2;
  for (; i < lines.size() && !model::budget_spent(); ++i) {
    const std::string_view line = lines[i];
    // A row must contain a pipe, so plain text directly below ends the table.
    if (is_blank(line) || line.find('|') == std::string::npos || starts_block(line)) break;
    std::vector<std::string> cells = split_table_row(line);
    // Cells past the header's are dropped; a row short of it is filled by one empty cell
    // spanning the columns it lacks.
    cells.resize(std::min(cells.size(), aligns.size()));
    model::ModelRow row;
    for (std::size_t c = 0; c < cells.size(); ++c) row.push_back(table_cell(cells[c], false, aligns[c], depth));
    if (cells.size() < aligns.size()) {
      model::ModelCell fill = table_cell("", false, aligns[cells.size()], depth);
      // With five columns and three cells given, the filling cell spans the last two.
      fill.colspan = static_cast<std::uint32_t>(aligns.size() - cells.size());
      row.push_back(std::move(fill));
    }
    table.rows.push_back(std::move(row));
  }
  return std::pair<ModelBlock, std::size_t>{ModelBlock(std::move(table)), i};
}

model::ModelDoc parse_markdown(std::string_view text) {
  model::ModelDoc doc;
  // A text that holds more blocks than a read may build is refused before its lines are split.
  if (const std::uint64_t least = least_blocks(text); least > base::kMaxReadBlocks && !model::spend_blocks(least)) {
    // A refused text still gives a document with one empty paragraph, the same result as a text
    // without blocks.
    doc.blocks.emplace_back(ModelParagraph{});
    return doc;
  }
  const PreparedLines prepared = split_lines(text);
  NoteDefinitions notes;
  // Labels are gathered before parsing so that the set is already complete while text ahead of the
  // definitions is read.
  for (const std::string_view line : prepared.lines)
    if (const auto def = note_definition(line)) notes.defined.emplace(def->first);
  {
    // The top-level run finds `notes` through this scope, so it must be open during the parse.
    const NoteScope scope(&notes);
    doc.blocks = parse_blocks(prepared.lines, 0, 0);
  }
  if (doc.blocks.empty()) doc.blocks.emplace_back(ModelParagraph{});
  // Notes follow the entries of `numbered`: a definition whose label is not there is left out, and
  // a label without parsed blocks gets an empty note.
  for (const auto& [label, ref] : notes.numbered) {
    auto found = notes.blocks.find(label);
    doc.notes.push_back(ModelNote{ref.kind, ref.number, found == notes.blocks.end() ? std::vector<ModelBlock>{}
                                                                                     : std::move(found->second)});
  }
  return doc;
}

model::ModelDoc parse_markdown(std::string_view text, const PictureSource& source) {
  // The scope lasts until the return expression has been evaluated, so the source is set for the
  // whole parse.
  const PictureScope scope(&source);
  return parse_markdown(text);
}

doc::Document read_markdown(std::string_view text) { return model::to_document(parse_markdown(text)); }

doc::Document read_markdown_file(std::string_view text, const PictureSource& source) {
  return model::to_document(parse_markdown(text, source));
}

}  // namespace formats::markdown
