#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <utility>

#include "base/utf8.h"
#include "base/white_space.h"
#include "base/write_notes.h"
#include "formats/latex.h"
#include "formats/text_util.h"

namespace formats::latex {
namespace {

using text_util::replaced;
using namespace model;

constexpr double kRuleWidth = 0.4;  // points, a table's rules
constexpr double kColumnPadding = 6;  // points on each side of a cell's text (\tabcolsep)
constexpr std::uint32_t kMaxColumns = 63;

std::string_view list_environment(ModelListKind kind) {
  return kind == ModelListKind::bullet ? "itemize" : "enumerate";
}

void indent(std::string& out, std::size_t levels) { out.append(2 * levels, ' '); }

std::string_view separator(const LatexWriter& writer) { return writer.in_table ? "\\par\n" : "\n\n"; }

std::string line_break(const LatexWriter& writer) { return writer.in_table ? "\\newline\n" : "\\\\\n"; }

void write_page_break(LatexWriter& writer, bool page_break_before) {
  if (page_break_before && !writer.in_table) writer.output += "\\clearpage\n\n";
}

bool is_plain_group_member(const ModelBlock& block, ModelParaKind kind) {
  const ModelParagraph* p = block.para();
  return p && !p->list_kind && p->kind == kind;
}

std::string code_line(const ModelParagraph& paragraph) {
  std::string line;
  for (const ModelInline& item : paragraph.inlines) {
    if (const auto* text = item.get_if<ModelInline::Text>()) line += text->text;
    else if (const auto* equation = item.get_if<ModelInline::Equation>()) line += equation->linear;
  }
  return line;
}

// The counters of nested enumerate environments, outermost first.
constexpr std::string_view kEnumCounters[] = {"enumi", "enumii", "enumiii", "enumiv"};

// The enumerate environments open, this one included: the counter an ordered list at the
// top of the writer's lists counts with.
std::size_t enumerate_depth(const LatexWriter& writer) {
  return static_cast<std::size_t>(std::ranges::count(writer.open_lists, ModelListKind::ordered));
}

// The counter of the open list at `index`, an enumerate.
std::string_view enumerate_counter(const LatexWriter& writer, std::size_t index) {
  const auto depth = static_cast<std::size_t>(std::count(
      writer.open_lists.begin(), writer.open_lists.begin() + static_cast<std::ptrdiff_t>(index) + 1, ModelListKind::ordered));
  return kEnumCounters[depth - 1];
}

std::string_view counter_command(doc::NumFormat format) {
  switch (format) {
    case doc::NumFormat::LowerLetter: return "alph";
    case doc::NumFormat::UpperLetter: return "Alph";
    case doc::NumFormat::LowerRoman: return "roman";
    case doc::NumFormat::UpperRoman: return "Roman";
    default: return "arabic";
  }
}

// The enumerate package's sample label of a list level's labels ("a.", "(i)", "{\arabic{enumi}.}1."):
// its counter as the letter of its format, each number of a list around it as that list's
// counter, the other text literal (in braces where the package would read a letter of it as
// a counter). None when the labels show no number of their own, or show it twice.
std::optional<std::string> enumerate_label(LatexWriter& writer, const ModelListLevel& labels, std::uint8_t level) {
  static constexpr std::string_view kSpecials = "AaIi1";
  std::string out;
  std::string literal;
  const auto flush = [&] {
    if (literal.empty()) return;
    const std::string escaped = set_scripts(escape_text(literal), writer.scripts, writer.cjk_order);
    const bool braced = escaped.find_first_of(kSpecials) != std::string::npos ||
                        escaped.find_first_of("\\{}[]") != std::string::npos;
    out += braced ? "{" + escaped + "}" : escaped;
    literal.clear();
  };
  bool own = false;
  const std::string& text = labels.text;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%' || i + 1 >= text.size() || text[i + 1] < '1' || text[i + 1] > '9') {
      literal += text[i];
      continue;
    }
    const std::size_t shown = static_cast<std::size_t>(text[i + 1] - '1');
    ++i;
    flush();
    if (shown == level) {
      if (own) return std::nullopt;
      own = true;
      switch (labels.format) {
        case doc::NumFormat::LowerLetter: out += 'a'; break;
        case doc::NumFormat::UpperLetter: out += 'A'; break;
        case doc::NumFormat::LowerRoman: out += 'i'; break;
        case doc::NumFormat::UpperRoman: out += 'I'; break;
        default: out += '1'; break;
      }
      continue;
    }
    // A number of a list around this one: that list's counter, when it is an open enumerate.
    if (shown + 1 >= writer.open_lists.size() || writer.open_lists[shown] != ModelListKind::ordered) return std::nullopt;
    out += "{\\" + std::string(counter_command(writer.list_counts[shown].format)) + "{" +
           std::string(enumerate_counter(writer, shown)) + "}}";
  }
  flush();
  if (!own) return std::nullopt;
  return out;
}

void sync_lists(LatexWriter& writer, const ModelBlock& block) {
  const ModelParagraph* p = block.para();
  if (!p || !written_as_list_item(*p)) {
    while (!writer.open_lists.empty()) close_list_level(writer);
    return;
  }
  const std::size_t wanted = std::min<std::size_t>(p->list_level, 3) + 1;
  while (writer.open_lists.size() > wanted) close_list_level(writer);
  if (writer.open_lists.size() == wanted && writer.open_lists.back() != *p->list_kind) close_list_level(writer);
  while (writer.open_lists.size() < wanted) {
    indent(writer.output, writer.open_lists.size());
    writer.output += "\\begin{";
    writer.output += list_environment(*p->list_kind);
    writer.output += '}';
    writer.open_lists.push_back(*p->list_kind);
    LatexWriter::OpenList counts;
    // The list the paragraph itself stands in labels and counts as the document does.
    if (writer.open_lists.size() == wanted && *p->list_kind == ModelListKind::ordered) {
      const std::size_t depth = enumerate_depth(writer);
      const auto level = static_cast<std::uint8_t>(std::min<int>(p->list_level, 8));
      if (const auto& labels = p->list_format; labels && labels->format < doc::NumFormat::Bullet) {
        counts.format = labels->format;
        static constexpr std::string_view kDefaults[] = {"1.", "(a)", "i.", "A."};
        if (const auto sample = enumerate_label(writer, *labels, level)) {
          if (*sample != kDefaults[depth - 1]) {
            writer.output += "[" + *sample + "]";
            writer.needs_enumerate = true;
          }
        } else {
          counts.explicit_labels = true;
        }
      }
    }
    writer.output += '\n';
    writer.list_counts.push_back(counts);
    // A list may hold a nested list only inside an item: a level opened on the way to a
    // deeper one gets an item without label (or number) of its own, and its later items
    // carry their labels, which its environment was not opened to make.
    if (writer.open_lists.size() < wanted) {
      writer.list_counts.back().explicit_labels = true;
      indent(writer.output, writer.open_lists.size());
      writer.output += "\\item[]\n";
    }
  }
}

// The counters of the enumerate lists around an ordered item whose label shows their numbers
// are set to the numbers the document gives them (a list opened on the way to a deeper one
// has counted no item).
void set_outer_counters(LatexWriter& writer, const ModelParagraph& p) {
  if (!p.list_format || writer.list_counts.size() != writer.open_lists.size() ||
      writer.list_counts.back().explicit_labels) {
    return;
  }
  const std::string& text = p.list_format->text;
  const std::size_t own = writer.open_lists.size() - 1;
  for (std::size_t i = text.find('%'); i != std::string::npos && i + 1 < text.size(); i = text.find('%', i + 1)) {
    if (text[i + 1] < '1' || text[i + 1] > '9') continue;
    const auto shown = static_cast<std::size_t>(text[i + 1] - '1');
    if (shown >= own || shown >= p.outer_numbers.size() || writer.open_lists[shown] != ModelListKind::ordered) continue;
    const std::uint32_t number = p.outer_numbers[shown];
    LatexWriter::OpenList& counts = writer.list_counts[shown];
    if (number == 0 || counts.next == number + 1) continue;
    indent(writer.output, writer.open_lists.size());
    writer.output += fmt::format("\\setcounter{{{}}}{{{}}}\n", enumerate_counter(writer, shown), number);
    counts.next = number == UINT32_MAX ? number : number + 1;
    counts.counted = true;
  }
}

void write_list_item(LatexWriter& writer, const ModelParagraph& p) {
  const std::string rendered = write_inlines(writer, p.inlines);
  write_page_break(writer, p.page_break_before);
  if (writer.open_lists.back() == ModelListKind::ordered) set_outer_counters(writer, p);
  const std::string_view text = base::trim_white_space(rendered);
  // An ordered item numbered otherwise than the count gives sets the counter first; one whose
  // label the environment cannot make (letters past z, labels of another shape) carries it.
  std::string label;
  if (writer.open_lists.back() == ModelListKind::ordered && !writer.list_counts.empty()) {
    LatexWriter::OpenList& counts = writer.list_counts.back();
    // The environment counts from 1: the first item states the number its list starts at.
    const std::uint32_t number = counts.counted ? (p.list_number > 0 ? p.list_number : counts.next) : first_number(p);
    const bool letters = counts.format == doc::NumFormat::LowerLetter || counts.format == doc::NumFormat::UpperLetter;
    if ((counts.explicit_labels || (letters && number > 26)) && !p.list_label.empty()) {
      label = "[{" + set_scripts(escape_text(p.list_label), writer.scripts, writer.cjk_order) + "}]";
    } else {
      // An item with a label of its own leaves the counter as it is.
      if (number != counts.next) {
        indent(writer.output, writer.open_lists.size());
        writer.output += fmt::format("\\setcounter{{{}}}{{{}}}\n", kEnumCounters[enumerate_depth(writer) - 1],
                                     static_cast<std::int64_t>(number) - 1);
      }
      counts.next = number == UINT32_MAX ? number : number + 1;
      counts.counted = true;
    }
  }
  indent(writer.output, writer.open_lists.size());
  // "\item" reads a following "[" as its label.
  writer.output += "\\item";
  writer.output += label;
  writer.output += label.empty() && text.starts_with('[') ? " {}" : " ";
  writer.output += text;
  writer.output += '\n';
}

std::size_t write_quote_group(LatexWriter& writer, const std::vector<ModelBlock>& blocks, std::size_t start) {
  std::size_t end = start;
  std::vector<std::string> texts;
  while (end < blocks.size() && is_plain_group_member(blocks[end], ModelParaKind::quote)) {
    const std::string rendered = write_inlines(writer, blocks[end].para()->inlines);
    const std::string_view text = base::trim_white_space(rendered);
    if (!text.empty()) texts.emplace_back(text);
    ++end;
  }
  write_page_break(writer, blocks[start].para()->page_break_before);
  writer.output += "\\begin{quote}\n";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) writer.output += separator(writer);
    writer.output += texts[i];
  }
  writer.output += "\n\\end{quote}\n\n";
  return end;
}

std::size_t write_code_group(LatexWriter& writer, const std::vector<ModelBlock>& blocks, std::size_t start) {
  std::size_t end = start;
  std::vector<std::string> lines;
  while (end < blocks.size() && is_plain_group_member(blocks[end], ModelParaKind::code)) {
    lines.push_back(code_line(*blocks[end].para()));
    ++end;
  }
  write_page_break(writer, blocks[start].para()->page_break_before);
  // The verbatim environment sets its characters in the T1 fonts only; code in other scripts
  // is written as typewriter lines.
  // Its lines break where they are too long for the page (fvextra's Verbatim).
  if (!writer.in_table && std::ranges::all_of(lines, [](const std::string& line) { return t1_sets(line); })) {
    writer.needs_verbatim = true;
    // Lines break at spaces, and ASCII lines anywhere besides (pdflatex would split the bytes
    // of other characters).
    const bool ascii = std::ranges::all_of(lines, [](const std::string& line) {
      return std::ranges::all_of(line, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    });
    writer.output += ascii ? "\\begin{Verbatim}[breakanywhere]\n" : "\\begin{Verbatim}\n";
    for (const std::string& line : lines) {
      writer.output += verbatim_line(replaced(line, "\\end{Verbatim}", "\\end {Verbatim}"));
      writer.output += '\n';
    }
    writer.output += "\\end{Verbatim}\n\n";
  } else {
    const std::vector<std::string> texts = texttt_lines(lines, writer.in_table);
    const std::string joint = line_break(writer);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (i > 0) writer.output += joint;
      writer.output += set_scripts(texts[i], writer.scripts, writer.cjk_order);
    }
    writer.output += writer.in_table ? "\\par\n" : "\n\n";
  }
  return end;
}

// The label of a heading numbered through a list, set as body text is; empty for others.
std::string heading_number(LatexWriter& writer, const ModelParagraph& p) {
  const std::string_view label = base::trim_white_space(p.list_label);
  if (label.empty()) return {};
  return replaced(set_scripts(escape_text(label, writer.in_table), writer.scripts, writer.cjk_order), "\\\\\n", " ");
}

// What a numbered heading gives the contents and the PDF's outline, which take only text: its
// plain text, set as body text is in the contents and as it is in the outline. Empty when the
// written title is that text already.
std::string short_title(LatexWriter& writer, const ModelParagraph& p, std::string_view written) {
  const std::string plain =
      replaced(escape_text(base::trim_white_space(model::inline_plain_text(p.inlines))), "\\\\\n", " ");
  const std::string set = set_scripts(plain, writer.scripts, writer.cjk_order);
  if (set == plain) return written == plain ? std::string() : "[{" + plain + "}]";
  return "[{\\texorpdfstring{" + set + "}{" + plain + "}}]";
}

// Whether a run-in heading (\paragraph, \subparagraph) may run into the block after it: only
// into text set as ordinary running text (a blank paragraph sets nothing).
bool runs_into(const ModelBlock* next) {
  const ModelParagraph* p = next ? next->para() : nullptr;
  return p && !p->list_kind && p->kind == ModelParaKind::body && !p->page_break_before &&
         p->align != doc::Align::Center && p->align != doc::Align::Right &&
         !base::trim_white_space(model::inline_plain_text(p->inlines)).empty();
}

void write_paragraph(LatexWriter& writer, const ModelParagraph& p, std::size_t index, const ModelBlock* next) {
  write_page_break(writer, p.page_break_before);
  if (p.kind == ModelParaKind::rule) {
    writer.output += "\\noindent\\rule{\\linewidth}{0.4pt}\n\n";
    return;
  }
  if (p.kind == ModelParaKind::title && writer.has_title && writer.depth == 0 && index == writer.title_index) {
    writer.output += "\\maketitle\n\n";
    return;
  }
  // A numbered heading's bookmark and contents entry take its short title, which holds no note.
  const std::string rendered = write_inlines(writer, p.inlines);
  const std::string_view text = base::trim_white_space(rendered);
  if (text.empty()) return;
  std::string& out = writer.output;
  if (p.kind == ModelParaKind::heading && !writer.in_table) {
    static constexpr std::string_view kCommands[] = {"section",   "subsection",   "subsubsection",
                                                     "paragraph", "subparagraph", "subparagraph"};
    const std::size_t level = std::clamp<std::size_t>(p.heading_level == 0 ? 1 : p.heading_level, 1, 6);
    const std::string_view command = kCommands[level - 1];
    // A heading numbered through a list is numbered by its command, which shows the
    // document's label for it; the others are unnumbered.
    const std::string number = heading_number(writer, p);
    if (!number.empty()) {
      const std::size_t counter = std::min<std::size_t>(level, 5);
      std::string& shown = writer.heading_numbers[counter - 1];
      if (shown != number) {
        out += fmt::format("\\renewcommand{{\\the{}}}{{{}}}\n", command, number);
        shown = number;
      }
      writer.numbered_heading_depth = std::max(writer.numbered_heading_depth, counter);
    }
    const std::string title = replaced(text, "\\\\\n", " ");
    out += '\\';
    out += command;
    out += number.empty() ? "*{" : short_title(writer, p, title) + "{";
    out += title;
    // A run-in heading before a rule, a table, a list or another heading stands on its own.
    out += level >= 4 && !runs_into(next) ? "}\\mbox{}\\par\n\n" : "}\n\n";
  } else if (p.kind == ModelParaKind::heading) {
    out += "\\textbf{";
    if (const std::string number = heading_number(writer, p); !number.empty()) out += number + " ";
    out += text;
    out += '}';
    out += separator(writer);
  } else if (p.kind == ModelParaKind::title) {
    out += "\\begin{center}\n{\\LARGE ";
    out += text;
    out += "\\par}\n\\end{center}\n\n";
  } else if (p.align == doc::Align::Center) {
    out += "\\begin{center}\n";
    out += text;
    out += "\n\\end{center}\n\n";
  } else if (p.align == doc::Align::Right) {
    out += "\\begin{flushright}\n";
    out += text;
    out += "\n\\end{flushright}\n\n";
  } else {
    out += text;
    out += separator(writer);
  }
}

std::uint32_t clamped_span(std::uint32_t span) { return std::clamp<std::uint32_t>(span, 1, kMaxColumns); }

// The leading rows that repeat at the top of every page, when some row comes after them.
std::size_t repeated_rows(const ModelTable& table) {
  const std::size_t rows = std::min<std::size_t>(table.repeated_rows, table.rows.size());
  return rows < table.rows.size() ? rows : 0;
}

std::string cell_content(LatexWriter& writer, const ModelCell& cell, double width, double padding) {
  if (cell.continuation) return {};
  if (writer.depth >= 8) {
    return set_scripts(escape_text(model::cell_plain_text(cell), true), writer.scripts, writer.cjk_order);
  }
  LatexWriter inner;
  inner.depth = writer.depth + 1;
  inner.in_table = true;
  inner.notes = writer.notes;
  inner.notes_written = writer.notes_written;
  inner.text_width = width;
  inner.column_padding = padding;
  inner.cjk_order = writer.cjk_order;
  write_blocks(inner, cell.blocks);
  writer.needs_ulem |= inner.needs_ulem;
  writer.needs_xcolor |= inner.needs_xcolor;
  writer.needs_multirow |= inner.needs_multirow;
  writer.needs_maths |= inner.needs_maths;
  writer.needs_enumerate |= inner.needs_enumerate;
  writer.needs_endnotes |= inner.needs_endnotes;
  std::ranges::move(inner.deferred_notes, std::back_inserter(writer.deferred_notes));
  writer.scripts.merge(inner.scripts);
  std::string_view body = base::trim_white_space(inner.output);
  while (body.ends_with("\\par")) {
    body.remove_suffix(4);
  }
  body = base::trim_white_space_end(body);
  std::string out;
  std::size_t start = 0;
  while (start <= body.size()) {
    std::size_t end = body.find('\n', start);
    if (end == std::string_view::npos) end = body.size();
    std::string_view line = body.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!base::trim_white_space(line).empty()) {
      if (!out.empty()) out += '\n';
      out += line;
    }
    start = end + 1;
  }
  return out;
}

// The width a cell's text is set in: the columns it spans less the space on both sides.
double cell_text_width(std::span<const double> widths, std::uint32_t column, std::uint32_t span, double padding) {
  const auto columns = static_cast<std::uint32_t>(widths.size());
  if (column > columns) return 60;
  if (column == columns) return 2 * padding;
  double sum = 0;
  for (std::uint32_t c = column; c < std::min(columns, column + span); ++c) sum += widths[c];
  return round_hundredths(std::max(sum - 2 * padding, 2 * padding));
}

// A table that only frames other content: no row has more than one cell with something in it,
// and some cell holds a table. Its rows could not break across pages; their content can.
bool is_frame_table(const ModelTable& table) {
  bool holds_table = false;
  for (const ModelRow& row : table.rows) {
    std::size_t filled = 0;
    for (const ModelCell& cell : row) {
      if (cell.continuation || cell.blocks.empty()) continue;
      const bool empty = std::ranges::all_of(cell.blocks, [](const ModelBlock& b) {
        const ModelParagraph* p = b.para();
        return p && !p->list_kind && base::trim_white_space(model::inline_plain_text(p->inlines)).empty() &&
               std::ranges::none_of(p->inlines, [](const ModelInline& i) { return i.get_if<ModelInline::Text>() == nullptr; });
      });
      if (empty) continue;
      ++filled;
      holds_table = holds_table || std::ranges::any_of(cell.blocks, [](const ModelBlock& b) { return b.table() != nullptr; });
    }
    if (filled > 1) return false;
  }
  return holds_table;
}

// Writes the cells of one row, joined with " & ".
void write_row(LatexWriter& writer, const ModelRow& row, std::span<const double> widths, double padding,
               std::string& out) {
  const auto columns = static_cast<std::uint32_t>(widths.size());
  std::uint32_t column = 0;
  bool first = true;
  for (const ModelCell& cell : row) {
    const std::uint32_t span = std::min<std::uint32_t>(clamped_span(cell.colspan == 0 ? 1 : cell.colspan),
                                                       std::max<std::int64_t>(std::int64_t{columns} - column, 1));
    const double width = cell_text_width(widths, column, span, padding);
    std::string content = cell_content(writer, cell, width, padding);
    if (cell.rowspan >= 2 && !cell.continuation) {
      writer.needs_multirow = true;
      content = fmt::format("\\multirow{{{}}}{{=}}{{{}}}", std::min<std::uint32_t>(cell.rowspan, 1000), content);
    }
    if (cell.shading) {
      writer.needs_xcolor = true;
      content = fmt::format("\\cellcolor[HTML]{{{:02X}{:02X}{:02X}}}{}", cell.shading->r, cell.shading->g,
                            cell.shading->b, content);
    }
    if (span >= 2) {
      content = fmt::format("\\multicolumn{{{}}}{{{}p{{{}pt}}|}}{{{}}}", span, column == 0 ? "|" : "",
                            format_length(width), content);
    }
    if (!first) out += " & ";
    first = false;
    out += content;
    column += span;
  }
}

// ---- Rows taller than a page ----

// About how many lines of a page's text a row may take before it goes in pieces, and the
// width of an average character (points, at the article class's 10 pt).
constexpr double kRowLines = 30;
constexpr double kCharacterWidth = 5;

// A paragraph split at its line breaks, each line a paragraph of its own.
std::vector<ModelBlock> paragraph_lines(const ModelParagraph& paragraph) {
  std::vector<ModelBlock> out;
  ModelParagraph line = paragraph;
  line.inlines.clear();
  const auto flush = [&] {
    out.emplace_back(line);
    line.inlines.clear();
  };
  for (const ModelInline& item : paragraph.inlines) {
    const auto* text = item.get_if<ModelInline::Text>();
    if (!text) {
      line.inlines.push_back(item);
      continue;
    }
    std::size_t start = 0;
    for (std::size_t lf = text->text.find('\n'); lf != std::string::npos; lf = text->text.find('\n', start)) {
      model::push_text(line.inlines, std::string_view(text->text).substr(start, lf - start), text->style);
      flush();
      start = lf + 1;
    }
    model::push_text(line.inlines, std::string_view(text->text).substr(start), text->style);
  }
  flush();
  return out;
}

// The lines a block is likely to take in a column of the width.
double estimated_lines(const ModelBlock& block, double width) {
  if (const ModelParagraph* p = block.para()) {
    // Each line the paragraph's breaks make, and the lines its text fills.
    const double per_line = std::max(1.0, width / kCharacterWidth);
    const std::string text = model::inline_plain_text(p->inlines);
    double lines = 0;
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      const auto length = static_cast<double>(base::utf8::scalar_count(std::string_view(text).substr(start, end - start)));
      lines += std::max(1.0, std::ceil(length / per_line));
      if (end == text.size()) break;
      start = end + 1;
    }
    return lines;
  }
  double lines = 0;
  for (const ModelRow& row : block.table()->rows) {
    double tallest = 1;
    for (const ModelCell& cell : row) {
      double cell_lines = 0;
      for (const ModelBlock& inner : cell.blocks) cell_lines += estimated_lines(inner, width / std::max<std::size_t>(row.size(), 1));
      tallest = std::max(tallest, cell_lines);
    }
    lines += tallest;
  }
  return lines;
}

// The row in pieces of at most about a page's worth of lines each, the cells' blocks (and the
// lines of their paragraphs) shared out in order; none when the row fits on a page or spans
// rows (a cell spanning rows cannot be cut).
std::vector<ModelRow> row_pieces(const ModelRow& row, std::span<const double> widths) {
  // The width of each cell's text, and whether any cell is taller than a page (the common case
  // is not: the row is then left as it is, nothing copied).
  std::vector<double> cell_widths;
  cell_widths.reserve(row.size());
  std::uint32_t column = 0;
  bool any_tall = false;
  for (const ModelCell& cell : row) {
    if (cell.continuation || cell.rowspan > 1) return {};
    const std::uint32_t span = clamped_span(cell.colspan == 0 ? 1 : cell.colspan);
    double width = 0;
    for (std::uint32_t k = column; k < std::min<std::size_t>(widths.size(), column + span); ++k) width += widths[k];
    column += span;
    cell_widths.push_back(std::max(width - 12, 12.0));
    double lines = 0;
    for (const ModelBlock& block : cell.blocks) lines += estimated_lines(block, cell_widths.back());
    any_tall = any_tall || lines > kRowLines;
  }
  if (!any_tall) return {};
  std::vector<std::vector<std::vector<ModelBlock>>> chunks(row.size());  // per cell, its pieces
  std::size_t count = 1;
  bool tall = false;
  for (std::size_t c = 0; c < row.size(); ++c) {
    const ModelCell& cell = row[c];
    const double width = cell_widths[c];
    std::vector<ModelBlock> units;
    for (const ModelBlock& block : cell.blocks) {
      if (const ModelParagraph* p = block.para()) {
        for (ModelBlock& line : paragraph_lines(*p)) units.push_back(std::move(line));
      } else {
        units.push_back(block);
      }
    }
    std::vector<std::vector<ModelBlock>>& pieces = chunks[c];
    pieces.emplace_back();
    double lines = 0;
    for (ModelBlock& unit : units) {
      const double unit_lines = estimated_lines(unit, width);
      if (lines > 0 && lines + unit_lines > kRowLines) {
        pieces.emplace_back();
        lines = 0;
        tall = true;
      }
      lines += unit_lines;
      pieces.back().push_back(std::move(unit));
    }
    count = std::max(count, pieces.size());
  }
  if (!tall) return {};
  std::vector<ModelRow> out(count);
  for (std::size_t k = 0; k < count; ++k) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      ModelCell cell = row[c];
      cell.blocks = k < chunks[c].size() ? std::move(chunks[c][k]) : std::vector<ModelBlock>{};
      out[k].push_back(std::move(cell));
    }
  }
  return out;
}

void write_table(LatexWriter& writer, const ModelTable& table) {
  // In the body, a table that only frames others gives way to its content, which may then run
  // over pages.
  if (!writer.in_table && is_frame_table(table)) {
    for (const ModelRow& row : table.rows) {
      for (const ModelCell& cell : row) {
        if (!cell.continuation) write_blocks(writer, cell.blocks);
      }
    }
    return;
  }
  std::uint32_t columns = 1;
  for (const auto& row : table.rows) {
    std::uint64_t sum = 0;
    for (const ModelCell& cell : row) sum += clamped_span(cell.colspan == 0 ? 1 : cell.colspan);
    columns = std::max<std::uint32_t>(columns, static_cast<std::uint32_t>(std::min<std::uint64_t>(sum, kMaxColumns)));
  }
  // The columns share the text width less the rules between them.
  const double room = std::max(writer.text_width - kRuleWidth * (columns + 1), 4.0 * columns);
  std::vector<double> widths(columns, room / columns);
  if (table.widths.size() == columns &&
      std::all_of(table.widths.begin(), table.widths.end(), [](float w) { return std::isfinite(w) && w > 1; })) {
    double sum = 0;
    for (const float w : table.widths) sum += w;
    const double scale = sum > room ? room / sum : 1.0;
    for (std::size_t i = 0; i < columns; ++i) widths[i] = table.widths[i] * scale;
  }
  // The space on each side of a cell's text: the usual 6 pt, less when a column is so narrow
  // that it would take more than half of it.
  const double narrowest = *std::ranges::min_element(widths);
  const double padding = std::clamp(round_hundredths(narrowest / 4), 1.0, kColumnPadding);
  const bool narrow = padding != kColumnPadding;
  // A table of the body may run over pages (a long table, its header rows repeated at the top
  // of each); one inside a cell stays in one piece.
  const bool long_table = !writer.in_table;
  std::string out;
  if (narrow) out += "\\setlength{\\tabcolsep}{" + format_length(padding) + "pt}\n";
  out += long_table ? "\\begin{longtable}[l]{|" : "\\noindent\\begin{tabular}{|";
  out += column_spec(widths, padding);
  out += "}\n\\hline\n";
  if (long_table) writer.needs_longtable = true;
  const std::size_t header_rows = long_table ? repeated_rows(table) : 0;
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    if (header_rows > 0 && r == header_rows) out += "\\endhead\n";
    const ModelRow& row = table.rows[r];
    if (row.empty()) continue;
    // A row of a long table taller than a page goes in pieces the page may break between,
    // drawn as one row (no rule between the pieces).
    const std::vector<ModelRow> pieces = long_table ? row_pieces(row, widths) : std::vector<ModelRow>{};
    if (pieces.empty()) {
      write_row(writer, row, widths, padding, out);
      out += " \\\\\n\\hline\n";
      continue;
    }
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      write_row(writer, pieces[k], widths, padding, out);
      out += k + 1 < pieces.size() ? " \\\\\n" : " \\\\\n\\hline\n";
    }
  }
  out += long_table ? "\\end{longtable}\n" : "\\end{tabular}\n";
  // The cells of a table around this one go on with their own padding.
  if (narrow) out += "\\setlength{\\tabcolsep}{" + format_length(writer.column_padding) + "pt}\n";
  out += long_table ? "\n" : "\\par\n";
  writer.output += out;
}

}  // namespace

std::string column_spec(std::span<const double> widths, double padding) {
  std::string out;
  for (const double w : widths) {
    out += "p{";
    out += format_length(round_hundredths(std::max(w - 2 * padding, 2 * padding)));
    out += "pt}|";
  }
  return out;
}

void close_list_level(LatexWriter& writer) {
  if (writer.open_lists.empty()) return;
  const ModelListKind kind = writer.open_lists.back();
  writer.open_lists.pop_back();
  if (!writer.list_counts.empty()) writer.list_counts.pop_back();
  indent(writer.output, writer.open_lists.size());
  writer.output += "\\end{";
  writer.output += list_environment(kind);
  writer.output += "}\n";
  if (writer.open_lists.empty() && !writer.in_table) writer.output += '\n';
}

std::string note_reference(LatexWriter& writer, const ModelInline::NoteRef& ref) {
  if (!writer.notes || writer.in_note) return {};
  const auto note = std::ranges::find_if(*writer.notes, [&](const model::ModelNote& n) {
    return n.kind == ref.kind && n.number == ref.number;
  });
  if (note == writer.notes->end()) return {};
  const bool endnote = ref.kind == doc::NoteKind::Endnote;
  writer.needs_endnotes = writer.needs_endnotes || endnote;
  const std::string_view command = endnote ? "endnote" : "footnote";
  // The note's paragraphs as running text; a table in it gives its cells' text.
  writer.in_note = true;
  const bool in_table = std::exchange(writer.in_table, false);
  std::string text;
  for (const ModelBlock& block : note->blocks) {
    std::string piece;
    if (const ModelParagraph* p = block.para()) {
      piece = write_inlines(writer, p->inlines);
    } else if (const ModelTable* t = block.table()) {
      for (const ModelRow& row : t->rows)
        for (const ModelCell& cell : row)
          piece += set_scripts(escape_text(model::cell_plain_text(cell)), writer.scripts, writer.cjk_order) + " ";
    }
    const std::string_view trimmed = base::trim_white_space(piece);
    if (trimmed.empty()) continue;
    if (!text.empty()) text += "\\par ";
    text += trimmed;
  }
  writer.in_table = in_table;
  writer.in_note = false;
  if (writer.in_title) return "\\thanks{" + text + "}";
  // A note stands in a long table's cell, not in a table inside one. A mark steps its counter
  // as a note does; the text after the block names the number it gave.
  const std::uint32_t number = writer.notes_written ? ++(*writer.notes_written)[endnote ? 1 : 0] : ref.number;
  if (writer.depth > 1) {
    writer.deferred_notes.push_back(fmt::format("\\{}text[{}]{{{}}}", command, number, text));
    return fmt::format("\\{}mark{{}}", command);
  }
  return fmt::format("\\{}{{{}}}", command, text);
}

namespace {

// The texts of the notes whose marks the block wrote, after it.
void write_deferred_notes(LatexWriter& writer) {
  if (writer.deferred_notes.empty() || writer.depth > 0) return;
  for (const std::string& note : writer.deferred_notes) writer.output += note + "\n";
  writer.output += '\n';
  writer.deferred_notes.clear();
}

}  // namespace

void write_blocks(LatexWriter& writer, const std::vector<ModelBlock>& blocks) {
  std::size_t index = 0;
  while (index < blocks.size()) {
    write_deferred_notes(writer);
    const ModelBlock& block = blocks[index];
    sync_lists(writer, block);
    if (const ModelTable* table = block.table()) {
      write_table(writer, *table);
      ++index;
      continue;
    }
    const ModelParagraph& p = *block.para();
    if (written_as_list_item(p)) {
      write_list_item(writer, p);
      ++index;
    } else if (p.kind == ModelParaKind::quote) {
      index = write_quote_group(writer, blocks, index);
    } else if (p.kind == ModelParaKind::code) {
      index = write_code_group(writer, blocks, index);
    } else {
      write_paragraph(writer, p, index, index + 1 < blocks.size() ? &blocks[index + 1] : nullptr);
      ++index;
    }
  }
  while (!writer.open_lists.empty()) close_list_level(writer);
  write_deferred_notes(writer);
}

// Counts the CJK characters of every text the body writes.
void count_cjk(const std::vector<ModelBlock>& blocks, CjkPreference& preference) {
  for (const ModelBlock& block : blocks) {
    if (const ModelParagraph* p = block.para()) {
      preference.count(model::inline_plain_text(p->inlines));
    } else if (const ModelTable* t = block.table()) {
      for (const ModelRow& row : t->rows) {
        for (const ModelCell& cell : row) count_cjk(cell.blocks, preference);
      }
    }
  }
}

std::string write_latex_model(const model::ModelDoc& model, std::set<char32_t>* unset) {
  LatexWriter writer;
  std::array<std::uint32_t, 2> notes_written{};
  writer.notes = &model.notes;
  writer.notes_written = &notes_written;
  CjkPreference preference;
  count_cjk(model.blocks, preference);
  for (const model::ModelNote& note : model.notes) count_cjk(note.blocks, preference);
  writer.cjk_order = preference.order();
  std::string title;
  for (std::size_t i = 0; i < model.blocks.size(); ++i) {
    const ModelParagraph* p = model.blocks[i].para();
    if (!p || p->kind != ModelParaKind::title) continue;
    const bool has_content = std::any_of(p->inlines.begin(), p->inlines.end(), [](const ModelInline& item) {
      const auto* text = item.get_if<ModelInline::Text>();
      return !text || !text->text.empty();
    });
    if (!has_content) continue;
    writer.in_title = true;
    title = write_inlines(writer, p->inlines);
    writer.in_title = false;
    writer.has_title = true;
    writer.title_index = i;
    break;
  }
  write_blocks(writer, model.blocks);

  // Maths symbols in the text are set with the maths packages.
  if (!writer.scripts.symbols.empty() || writer.scripts.stand_ins_need_maths()) writer.needs_maths = true;
  std::string out = "% Written by Scrivano.\n\\documentclass{article}\n";
  out += font_encodings(writer.scripts);
  if (writer.needs_ulem) out += "\\usepackage[normalem]{ulem}\n";
  if (writer.needs_xcolor) out += "\\usepackage[table]{xcolor}\n";
  if (writer.needs_multirow) out += "\\usepackage{multirow}\n";
  if (writer.needs_longtable) out += "\\usepackage{longtable}\n";
  if (writer.needs_enumerate) out += "\\usepackage{enumerate}\n";
  if (writer.needs_verbatim) out += "\\usepackage{fvextra}\n\\fvset{breaklines,breaksymbolleft={},breakanywheresymbolpre={}}\n";
  if (writer.needs_maths) out += "\\usepackage{amsmath}\n\\usepackage{amssymb}\n";
  if (writer.scripts.stand_ins_need_dingbats()) out += "\\usepackage{pifont}\n";
  if (writer.needs_endnotes) out += "\\usepackage{endnotes}\n";
  out += "\\usepackage{hyperref}\n";
  out += script_definitions(writer.scripts);
  // Numbered headings below \subsubsection show their numbers too.
  if (writer.numbered_heading_depth > 3) {
    out += fmt::format("\\setcounter{{secnumdepth}}{{{}}}\n", writer.numbered_heading_depth);
  }
  if (unset) *unset = writer.scripts.unset;
  const std::pair<std::string_view, const std::string*> metadata[] = {
      {"pdftitle", &model.title},
      {"pdfauthor", &model.author},
      {"pdfsubject", &model.subject},
      {"pdfkeywords", &model.keywords},
  };
  std::string entries;
  for (const auto& [key, value] : metadata) {
    const std::string_view trimmed = base::trim_white_space(*value);
    if (trimmed.empty()) continue;
    if (!entries.empty()) entries += ", ";
    entries += key;
    entries += "={";
    entries += escape_text(trimmed);
    entries += '}';
  }
  if (!entries.empty()) out += "\\hypersetup{" + entries + "}\n";
  if (writer.has_title) out += "\\title{" + title + "}\n\\author{}\n\\date{}\n";
  // A line that cannot be filled well (monospaced text does not stretch, a long word in a
  // narrow column) is set loosely rather than run past the margin.
  out += "\\setlength{\\emergencystretch}{3em}\n";
  out += "\n\\begin{document}\n\n";
  out += writer.output;
  if (writer.needs_endnotes) out += "\n\n\\theendnotes";
  out += "\n\n\\end{document}\n";
  return out;
}

std::string write_latex(const doc::Document& document) {
  std::set<char32_t> unset;
  std::string out =
      write_latex_model(model::from_document(document, {.number_lists = true, .list_formats = true, .notes = true}),
                        &unset);
  if (!unset.empty()) base::note_write_change(unset_characters_message(unset));
  return out;
}

std::string unset_characters_message(const std::set<char32_t>& unset) {
  // The first few by name; a document in a script without a font names many.
  constexpr std::size_t kNamed = 24;
  std::string out = "LaTeX: no font pdflatex has sets ";
  std::size_t named = 0;
  for (const char32_t c : unset) {
    if (named == kNamed) break;
    if (named++ > 0) out += ", ";
    std::string character;
    base::utf8::append(character, c);
    out += fmt::format("U+{:04X} \"{}\"", static_cast<unsigned>(c), character);
  }
  if (unset.size() > kNamed) out += fmt::format(" and {} more", unset.size() - kNamed);
  out += unset.size() == 1 ? "; it prints as \"?\"" : "; they print as \"?\"";
  return out;
}

}  // namespace formats::latex
