#include <algorithm>
#include <array>
#include <unordered_set>

#include "base/ascii.h"
#include "base/utf8.h"
#include "base/white_space.h"
#include "formats/markdown.h"
#include "formats/parallel.h"
#include "formats/text_util.h"

namespace formats::markdown {
namespace {

using namespace model;
using text_util::replaced;

constexpr std::string_view kHardBreak = "\\\n";
constexpr std::size_t kMinFence = 3;
constexpr std::size_t kMaxFence = 64;
// The largest number an ordered list item's marker may have (nine digits).
constexpr std::uint32_t kMaxListStart = 999999999;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_thematic_break(std::string_view s) {
  char mark = 0;
  std::size_t count = 0;
  for (const char c : s) {
    if (c == ' ' || c == '\t') continue;
    if (c != '*' && c != '-' && c != '_') return false;
    if (mark != 0 && c != mark) return false;
    mark = c;
    ++count;
  }
  return count >= 3;
}

bool is_list_item(const ModelBlock& block) {
  const ModelParagraph* p = block.para();
  return p && written_as_list_item(*p);
}

bool is_code_line(const ModelBlock& block) {
  const ModelParagraph* p = block.para();
  return p && !p->list_kind && p->kind == ModelParaKind::code;
}

std::size_t column_count(const ModelTable& table) {
  std::uint64_t n = 1;
  for (const model::ModelRow& row : table.rows) {
    std::uint64_t sum = 0;
    for (const ModelCell& cell : row) sum += cell.effective_colspan();
    n = std::max(n, sum);
  }
  return static_cast<std::size_t>(n);
}

std::string pipe_line(const std::vector<std::string>& entries) {
  std::string line = "| ";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) line += " | ";
    line += entries[i];
  }
  line += " |";
  return line;
}

std::string_view delimiter_of(const ModelCell& cell) {
  for (const ModelBlock& block : cell.blocks) {
    const ModelParagraph* p = block.para();
    if (!p || !p->align) continue;
    switch (*p->align) {
      case doc::Align::Center: return ":---:";
      case doc::Align::Right: return "---:";
      default: return "---";
    }
  }
  return "---";
}

void nested_table_text(const ModelTable& table, std::string& out) {
  bool first = true;
  for (const model::ModelRow& row : table.rows) {
    for (const ModelCell& cell : row) {
      if (!first) out.push_back(' ');
      first = false;
      out += model::cell_plain_text(cell);
    }
  }
}

// State of one Markdown writing pass.
class Writer {
 public:
  void set_links(const PictureLinks* links) { links_ = links; }

  // Writes blocks [first, last); `first` is 0 or a block after which no state carries over.
  void write(const std::vector<ModelBlock>& blocks, std::size_t first, std::size_t last) {
    std::size_t i = first;
    while (i < last) {
      if (const ModelTable* t = blocks[i].table()) {
        table(*t);
        ++i;
      } else if (is_code_line(blocks[i])) {
        i = code_run(blocks, i);
      } else {
        const ModelParagraph& p = *blocks[i].para();
        if (written_as_list_item(p)) {
          list_item(p, i + 1 < blocks.size() && is_list_item(blocks[i + 1]));
        } else {
          paragraph(p);
        }
        ++i;
      }
    }
  }

  std::vector<std::string>& lines() { return lines_; }

 private:
  void blank() { lines_.emplace_back(); }

  void table(const ModelTable& t) {
    in_list_ = false;
    if (t.rows.empty()) {
      blank();
      return;
    }
    const std::size_t n = column_count(t);
    lines_.push_back(pipe_line(table_row_cells(n, t.rows.front(), links_)));
    std::vector<std::string> delimiters;
    for (const ModelCell& cell : t.rows.front()) {
      delimiters.emplace_back(delimiter_of(cell));
      for (std::uint32_t extra = 1; extra < cell.effective_colspan(); ++extra) delimiters.emplace_back("---");
    }
    delimiters.resize(std::max(n, delimiters.size()), "---");
    delimiters.resize(n);
    lines_.push_back(pipe_line(delimiters));
    for (std::size_t r = 1; r < t.rows.size(); ++r) {
      // A row ends with its last cell: what that cell spans past its first column and the
      // columns the row does not reach are left to the reader to fill, not written as
      // empty cells.
      std::vector<std::string> entries = table_row_cells(n, t.rows[r], links_);
      std::size_t extent = 0;
      for (const ModelCell& cell : t.rows[r]) extent += &cell == &t.rows[r].back() ? 1 : cell.effective_colspan();
      entries.resize(std::clamp<std::size_t>(extent, 1, entries.size()));
      lines_.push_back(pipe_line(entries));
    }
    blank();
  }

  std::size_t code_run(const std::vector<ModelBlock>& blocks, std::size_t i) {
    in_list_ = false;
    std::vector<std::string> code;
    std::size_t most = 0;
    for (; i < blocks.size() && is_code_line(blocks[i]); ++i) {
      code.push_back(model::inline_plain_text(blocks[i].para()->inlines));
      most = std::max<std::size_t>(most, static_cast<std::size_t>(std::ranges::count(code.back(), '`')));
    }
    const std::string fence(std::clamp(most + 1, kMinFence, kMaxFence), '`');
    lines_.push_back(fence);
    for (std::string& line : code) lines_.push_back(std::move(line));
    lines_.push_back(fence);
    blank();
    return i;
  }

  void paragraph(const ModelParagraph& p) {
    const std::string t = write_inlines(p.inlines, links_);
    std::string line;
    switch (p.kind) {
      case ModelParaKind::heading:
        line = std::string(std::clamp<int>(p.heading_level, 1, 6), '#') + " ";
        line += escape_text(model::heading_label(p));
        line += replaced(t, kHardBreak, " ");
        break;
      case ModelParaKind::title: line = "# " + replaced(t, kHardBreak, " "); break;
      case ModelParaKind::quote: line = "> " + replaced(protect_block_start(t), kHardBreak, "\\\n> "); break;
      case ModelParaKind::rule: line = "---"; break;
      case ModelParaKind::body:
      case ModelParaKind::code:
        if (t.empty()) return;
        line = protect_block_start(t);
        break;
    }
    lines_.push_back(std::move(line));
    blank();
    in_list_ = false;
  }

  void list_item(const ModelParagraph& p, bool next_is_item) {
    const ModelListKind k = *p.list_kind;
    const std::size_t g = p.list_level;
    const std::size_t s = std::min<std::size_t>(g, 8);
    if (!in_list_) {
      counted_.fill(false);
      content_columns_.fill(0);
      if (g == 0) top_kind_ = k;
    } else if (g == 0 && k != top_kind_) {
      counted_.fill(false);
      top_kind_ = k;
    }
    // A nested list stands inside an item of the level above: levels skipped on the way down
    // (a list that starts at level 2, an item two levels below the last) get an empty item,
    // or the deeper lines would read as code or as part of the text above. An empty item
    // may not interrupt the text of the item before it, so a blank line comes first; after
    // an item without text (only a marker) it follows directly, or that item would end.
    // An ordered list that starts at another number than 1 may not interrupt text either.
    const std::size_t first_missing = in_list_ ? last_level_ + 1 : 0;
    const std::uint32_t first = model::first_number(p);
    const bool starts_elsewhere = k == ModelListKind::ordered && !counted_[s] && first != 1;
    if (in_list_ && !last_item_empty_ && (first_missing < s || (s > last_level_ && starts_elsewhere))) blank();
    for (std::size_t t = first_missing; t < s; ++t) lines_.push_back(advance(t, k, 1));
    std::string line = advance(s, k, first);
    last_level_ = s;
    line += ' ';
    std::string text;
    if (p.kind == ModelParaKind::code) {
      text = code_span(model::inline_plain_text(p.inlines));
    } else {
      text = replaced(write_inlines(p.inlines, links_), kHardBreak,
                      std::string(kHardBreak) + std::string(content_columns_[s], ' '));
    }
    last_item_empty_ = base::trim_white_space(text).empty();
    line += text;
    line.resize(base::trim_white_space_end(line).size());
    lines_.push_back(std::move(line));
    if (!next_is_item) blank();
    in_list_ = true;
  }

  // Counts an item at level s and answers the start of its line: indent and marker. The first
  // item of a list gives the number the list starts at (`first`; a reader takes at most nine
  // digits), the items after it count on.
  std::string advance(std::size_t s, ModelListKind k, std::uint32_t first) {
    if (!counted_[s]) {
      counters_[s] = std::min<std::uint32_t>(first, kMaxListStart);
    } else if (counters_[s] < UINT32_MAX) {
      ++counters_[s];
    }
    counted_[s] = true;
    std::fill(counted_.begin() + static_cast<std::ptrdiff_t>(s) + 1, counted_.end(), false);
    const std::string marker = k == ModelListKind::ordered ? std::to_string(counters_[s]) + "." : "-";
    // A nested item starts at least at its parent's content column, so that it stays inside
    // the parent when the parent's marker is four or more characters long ("100.").
    std::size_t indent = std::min<std::size_t>(4 * s, 32);
    if (s > 0) indent = std::max(indent, content_columns_[s - 1]);
    content_columns_[s] = indent + marker.size() + 1;
    std::fill(content_columns_.begin() + static_cast<std::ptrdiff_t>(s) + 1, content_columns_.end(), 0);
    return std::string(indent, ' ') + marker;
  }

  const PictureLinks* links_ = nullptr;
  std::size_t last_level_ = 0;
  bool last_item_empty_ = false;  // the last item written had no text: a nested list may follow it directly
  std::vector<std::string> lines_;
  std::array<std::uint32_t, 9> counters_{};  // the last number of each level
  std::array<bool, 9> counted_{};            // the level has an item in the list being written
  std::array<std::size_t, 9> content_columns_{};  // of the last item written at each level
  ModelListKind top_kind_ = ModelListKind::bullet;
  bool in_list_ = false;
};

}  // namespace

std::vector<std::string> table_row_cells(std::size_t columns, const model::ModelRow& cells,
                                         const PictureLinks* links) {
  std::vector<std::string> out;
  for (const ModelCell& cell : cells) {
    std::string text;
    if (!cell.continuation) {
      bool first = true;
      for (const ModelBlock& block : cell.blocks) {
        if (!first) text += "<br>";
        first = false;
        if (const ModelParagraph* p = block.para()) {
          text += replaced(write_inlines(p->inlines, links), kHardBreak, "<br>");
        } else if (const ModelTable* t = block.table()) {
          std::string plain;
          nested_table_text(*t, plain);
          text += escape_text(plain);
        }
      }
      std::ranges::replace(text, '\n', ' ');
    }
    out.push_back(std::move(text));
    for (std::uint32_t extra = 1; extra < cell.effective_colspan(); ++extra) out.emplace_back();
  }
  out.resize(columns);
  return out;
}

// The length of an enumerator a list reader takes for an item's number at the start of the
// text: digits, one letter or a Roman numeral, followed by "." or ")" and a space or the end,
// or any of them in parentheses ("(a)"); 0 when there is none.
std::size_t enumerator_length(std::string_view s) {
  const bool parenthesised = s.starts_with('(');
  const std::size_t from = parenthesised ? 1 : 0;
  std::size_t end = from;
  while (end < s.size() && is_digit(s[end])) ++end;
  if (end == from) {
    const auto roman = [](char c) { return std::string_view("ivxlcdmIVXLCDM").find(c) != std::string_view::npos; };
    while (end < s.size() && roman(s[end])) ++end;
    const bool letter = end == from && from < s.size() && base::ascii_lower(s[from]) >= 'a' && base::ascii_lower(s[from]) <= 'z';
    if (letter) end = from + 1;
  }
  if (end == from || end >= s.size()) return 0;
  const bool closed = parenthesised ? s[end] == ')' : s[end] == '.' || s[end] == ')';
  if (!closed || (end + 1 < s.size() && s[end + 1] != ' ')) return 0;
  return end + 1;
}

std::string protect_block_start(std::string_view text) {
  const std::string_view s = base::trim_white_space_start(text);
  const bool protect = s.starts_with('#') || s.starts_with('>') ||
                       (s.size() >= 2 && (s.starts_with("- ") || s.starts_with("+ ") || s.starts_with('='))) ||
                       s == "+" || s == "-" || s == "=" || is_thematic_break(s);
  // An enumerator of the text's own ("1.", "a)", "iv.", "(b)") is no list item: its full stop
  // or parenthesis is escaped.
  if (const std::size_t length = enumerator_length(s); length > 0) {
    std::string out(s);
    out.insert(s.starts_with('(') ? 0 : length - 1, 1, '\\');
    return out;
  }
  if (!protect) return std::string(s);
  return "\\" + std::string(s);
}

namespace {

// Whether writing may start afresh after block `b`: a table or a heading, title, quote or rule
// paragraph outside a list ends any list and any code run, and leaves no state behind.
bool ends_state(const ModelBlock& b) {
  if (b.table()) return true;
  const ModelParagraph& p = *b.para();
  return !written_as_list_item(p) && (p.kind == ModelParaKind::heading || p.kind == ModelParaKind::title ||
                          p.kind == ModelParaKind::quote || p.kind == ModelParaKind::rule);
}

// The notes' definitions after the text, footnotes first: "[^1]: " before the note's first
// line and its further lines indented by four spaces, so they belong to the note.
void write_notes(const std::vector<model::ModelNote>& notes, const PictureLinks* links, std::string& out) {
  for (const doc::NoteKind kind : {doc::NoteKind::Footnote, doc::NoteKind::Endnote}) {
    for (const model::ModelNote& note : notes) {
      if (note.kind != kind) continue;
      Writer writer;
      writer.set_links(links);
      writer.write(note.blocks, 0, note.blocks.size());
      std::vector<std::string>& lines = writer.lines();
      while (!lines.empty() && lines.back().empty()) lines.pop_back();
      out += "\n\n[^" + note_label(note.kind, note.number) + "]:";
      if (lines.empty()) continue;
      out += ' ';
      out += lines.front();
      for (std::size_t k = 1; k < lines.size(); ++k) {
        out += '\n';
        if (!lines[k].empty()) out += "    " + lines[k];
      }
    }
  }
}

std::string write_model(const model::ModelDoc& model, const PictureLinks* links) {
  const std::vector<ModelBlock>& blocks = model.blocks;
  const std::size_t n = blocks.size();
  // Pieces of at least kPieceBlocks blocks, cut after blocks that leave no state behind.
  std::vector<std::size_t> cuts{0};
  if (n >= 2 * parallel::piece_blocks()) {
    for (std::size_t i = 1; i < n; ++i) {
      if (i - cuts.back() >= parallel::piece_blocks() && ends_state(blocks[i - 1])) cuts.push_back(i);
    }
  }
  cuts.push_back(n);
  std::vector<Writer> writers(cuts.size() - 1);
  for (Writer& w : writers) w.set_links(links);
  parallel::run(writers.size(), [&](std::size_t k) { writers[k].write(blocks, cuts[k], cuts[k + 1]); });
  std::size_t total = 0;
  for (Writer& w : writers) {
    for (const std::string& line : w.lines()) total += line.size() + 1;
  }
  std::string out;
  out.reserve(total + 1);
  bool first = true;
  for (Writer& w : writers) {
    for (const std::string& line : w.lines()) {
      if (!first) out.push_back('\n');
      first = false;
      out += line;
    }
  }
  write_notes(model.notes, links, out);
  while (out.ends_with("\n\n")) out.pop_back();
  if (out.empty() || out.back() != '\n') out.push_back('\n');
  return out;
}

// Every distinct picture with bytes, in order of appearance, table cells included.
void collect_pictures(const std::vector<ModelBlock>& blocks, std::vector<doc::SharedBytes>& out,
                      std::unordered_set<const std::vector<std::uint8_t>*>& seen, std::vector<std::string>& formats) {
  for (const ModelBlock& block : blocks) {
    if (const ModelParagraph* p = block.para()) {
      for (const model::ModelInline& item : p->inlines) {
        const auto* image = item.get_if<model::ModelInline::Image>();
        if (!image || !image->data || !seen.insert(image->data.get()).second) continue;
        out.push_back(image->data);
        formats.push_back(image->format);
      }
    } else if (const ModelTable* t = block.table()) {
      for (const model::ModelRow& row : t->rows) {
        for (const ModelCell& cell : row) collect_pictures(cell.blocks, out, seen, formats);
      }
    }
  }
}

// A picture format as a file extension: lower-case ASCII letters and digits only.
std::string file_extension(std::string_view format) {
  std::string out;
  for (char c : format) {
    c = base::ascii_lower(c);
    if ((c >= 'a' && c <= 'z') || is_digit(c)) out.push_back(c);
  }
  return out.empty() ? std::string("bin") : out;
}

// Headings numbered through a list carry their labels; notes are written after the text.
constexpr model::FromDocumentOptions kModelOptions{.number_lists = true, .list_formats = true, .notes = true};

}  // namespace

std::string write_markdown(const doc::Document& document) {
  return write_model(model::from_document(document, kModelOptions), nullptr);
}

MarkdownFiles write_markdown_files(const doc::Document& document, std::string_view folder) {
  const model::ModelDoc model = model::from_document(document, kModelOptions);
  std::vector<doc::SharedBytes> pictures;
  std::vector<std::string> formats;
  std::unordered_set<const std::vector<std::uint8_t>*> seen;
  collect_pictures(model.blocks, pictures, seen, formats);
  for (const model::ModelNote& note : model.notes) collect_pictures(note.blocks, pictures, seen, formats);
  MarkdownFiles out;
  PictureLinks links;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    std::string name = "image" + std::to_string(i + 1) + "." + file_extension(formats[i]);
    links.emplace(pictures[i].get(), std::string(folder) + "/" + name);
    out.pictures.push_back(PictureFile{std::move(name), pictures[i]});
  }
  out.text = write_model(model, &links);
  return out;
}

}  // namespace formats::markdown
