#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "base/utf8.h"
#include "base/white_space.h"
#include "formats/latex.h"
#include "formats/text_util.h"

namespace formats::latex {
namespace {

using text_util::replaced;
using namespace model;

constexpr double kTextWidth = 345;  // points, the article class's line width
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

void sync_lists(LatexWriter& writer, const ModelBlock& block) {
  const ModelParagraph* p = block.para();
  if (!p || !p->list_kind) {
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
    writer.output += "}\n";
    writer.open_lists.push_back(*p->list_kind);
    // A list may hold a nested list only inside an item: a level opened on the way to a
    // deeper one gets an item without label (or number) of its own.
    if (writer.open_lists.size() < wanted) {
      indent(writer.output, writer.open_lists.size());
      writer.output += "\\item[]\n";
    }
  }
}

void write_list_item(LatexWriter& writer, const ModelParagraph& p) {
  const std::string rendered = write_inlines(writer, p.inlines);
  write_page_break(writer, p.page_break_before);
  indent(writer.output, writer.open_lists.size());
  const std::string_view text = base::trim_white_space(rendered);
  // "\item" reads a following "[" as its label.
  writer.output += text.starts_with('[') ? "\\item {}" : "\\item ";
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
  if (!writer.in_table && std::ranges::all_of(lines, [](const std::string& line) { return t1_sets(line); })) {
    writer.output += "\\begin{verbatim}\n";
    for (const std::string& line : lines) {
      writer.output += verbatim_line(replaced(line, "\\end{verbatim}", "\\end {verbatim}"));
      writer.output += '\n';
    }
    writer.output += "\\end{verbatim}\n\n";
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

void write_paragraph(LatexWriter& writer, const ModelParagraph& p, std::size_t index) {
  write_page_break(writer, p.page_break_before);
  if (p.kind == ModelParaKind::rule) {
    writer.output += "\\noindent\\rule{\\linewidth}{0.4pt}\n\n";
    return;
  }
  if (p.kind == ModelParaKind::title && writer.has_title && writer.depth == 0 && index == writer.title_index) {
    writer.output += "\\maketitle\n\n";
    return;
  }
  const std::string rendered = write_inlines(writer, p.inlines);
  const std::string_view text = base::trim_white_space(rendered);
  if (text.empty()) return;
  std::string& out = writer.output;
  if (p.kind == ModelParaKind::heading && !writer.in_table) {
    static constexpr std::string_view kCommands[] = {"section",   "subsection",   "subsubsection",
                                                     "paragraph", "subparagraph", "subparagraph"};
    const std::size_t level = std::clamp<std::size_t>(p.heading_level == 0 ? 1 : p.heading_level, 1, 6);
    out += '\\';
    out += kCommands[level - 1];
    out += "*{";
    out += replaced(text, "\\\\\n", " ");
    out += "}\n\n";
  } else if (p.kind == ModelParaKind::heading) {
    out += "\\textbf{";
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

std::string cell_content(LatexWriter& writer, const ModelCell& cell) {
  if (cell.continuation) return {};
  if (writer.depth >= 8) {
    return set_scripts(escape_text(model::cell_plain_text(cell), true), writer.scripts, writer.cjk_order);
  }
  LatexWriter inner;
  inner.depth = writer.depth + 1;
  inner.in_table = true;
  inner.cjk_order = writer.cjk_order;
  write_blocks(inner, cell.blocks);
  writer.needs_ulem |= inner.needs_ulem;
  writer.needs_xcolor |= inner.needs_xcolor;
  writer.needs_multirow |= inner.needs_multirow;
  writer.needs_maths |= inner.needs_maths;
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

void write_table(LatexWriter& writer, const ModelTable& table) {
  std::uint32_t columns = 1;
  for (const auto& row : table.rows) {
    std::uint64_t sum = 0;
    for (const ModelCell& cell : row) sum += clamped_span(cell.colspan == 0 ? 1 : cell.colspan);
    columns = std::max<std::uint32_t>(columns, static_cast<std::uint32_t>(std::min<std::uint64_t>(sum, kMaxColumns)));
  }
  std::vector<double> widths(columns, kTextWidth / columns);
  if (table.widths.size() == columns &&
      std::all_of(table.widths.begin(), table.widths.end(), [](float w) { return std::isfinite(w) && w > 1; })) {
    double sum = 0;
    for (const float w : table.widths) sum += w;
    const double scale = sum > kTextWidth ? kTextWidth / sum : 1.0;
    for (std::size_t i = 0; i < columns; ++i) widths[i] = table.widths[i] * scale;
  }
  std::string out = "\\noindent\\begin{tabular}{|" + column_spec(widths) + "}\n\\hline\n";
  for (const auto& row : table.rows) {
    if (row.empty()) continue;
    std::uint32_t column = 0;
    bool first = true;
    for (const ModelCell& cell : row) {
      const std::uint32_t span =
          std::min<std::uint32_t>(clamped_span(cell.colspan == 0 ? 1 : cell.colspan), std::max<std::int64_t>(
                                                                                          std::int64_t{columns} - column, 1));
      std::string content = cell_content(writer, cell);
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
        double width = 12;
        if (column > columns) {
          width = 60;
        } else if (column < columns) {
          double sum = 0;
          for (std::uint32_t c = column; c < std::min(columns, column + span); ++c) sum += widths[c];
          width = round_hundredths(std::max(sum - 12, 12.0));
        }
        content = fmt::format("\\multicolumn{{{}}}{{{}p{{{}pt}}|}}{{{}}}", span, column == 0 ? "|" : "",
                              format_length(width), content);
      }
      if (!first) out += " & ";
      first = false;
      out += content;
      column += span;
    }
    out += " \\\\\n\\hline\n";
  }
  out += "\\end{tabular}\n";
  out += writer.in_table ? "\\par\n" : "\n";
  writer.output += out;
}

}  // namespace

std::string column_spec(std::span<const double> widths) {
  std::string out;
  for (const double w : widths) {
    out += "p{";
    out += format_length(round_hundredths(std::max(w - 12, 12.0)));
    out += "pt}|";
  }
  return out;
}

void close_list_level(LatexWriter& writer) {
  if (writer.open_lists.empty()) return;
  const ModelListKind kind = writer.open_lists.back();
  writer.open_lists.pop_back();
  indent(writer.output, writer.open_lists.size());
  writer.output += "\\end{";
  writer.output += list_environment(kind);
  writer.output += "}\n";
  if (writer.open_lists.empty() && !writer.in_table) writer.output += '\n';
}

void write_blocks(LatexWriter& writer, const std::vector<ModelBlock>& blocks) {
  std::size_t index = 0;
  while (index < blocks.size()) {
    const ModelBlock& block = blocks[index];
    sync_lists(writer, block);
    if (const ModelTable* table = block.table()) {
      write_table(writer, *table);
      ++index;
      continue;
    }
    const ModelParagraph& p = *block.para();
    if (p.list_kind) {
      write_list_item(writer, p);
      ++index;
    } else if (p.kind == ModelParaKind::quote) {
      index = write_quote_group(writer, blocks, index);
    } else if (p.kind == ModelParaKind::code) {
      index = write_code_group(writer, blocks, index);
    } else {
      write_paragraph(writer, p, index);
      ++index;
    }
  }
  while (!writer.open_lists.empty()) close_list_level(writer);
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
  CjkPreference preference;
  count_cjk(model.blocks, preference);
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
    title = write_inlines(writer, p->inlines);
    writer.has_title = true;
    writer.title_index = i;
    break;
  }
  write_blocks(writer, model.blocks);

  // Maths symbols in the text are set with the maths packages.
  if (!writer.scripts.symbols.empty()) writer.needs_maths = true;
  std::string out = "% Written by Scrivano.\n\\documentclass{article}\n";
  out += font_encodings(writer.scripts);
  if (writer.needs_ulem) out += "\\usepackage[normalem]{ulem}\n";
  if (writer.needs_xcolor) out += "\\usepackage[table]{xcolor}\n";
  if (writer.needs_multirow) out += "\\usepackage{multirow}\n";
  if (writer.needs_maths) out += "\\usepackage{amsmath}\n\\usepackage{amssymb}\n";
  out += "\\usepackage{hyperref}\n";
  out += script_definitions(writer.scripts);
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
  out += "\n\\begin{document}\n\n";
  out += writer.output;
  out += "\n\n\\end{document}\n";
  return out;
}

std::string write_latex(const doc::Document& document) {
  std::set<char32_t> unset;
  std::string out = write_latex_model(model::from_document(document), &unset);
  if (!unset.empty()) std::fputs(unset_characters_message(unset).c_str(), stderr);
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
  out += unset.size() == 1 ? "; it prints as \"?\"\n" : "; they print as \"?\"\n";
  return out;
}

}  // namespace formats::latex
