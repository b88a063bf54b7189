// Plain text files: the engine's own reader and writer, the program's one plain-text form.
#include <algorithm>
#include <string>

#include "base/read_budget.h"
#include "base/symbol_fonts.h"
#include "base/text_decode.h"
#include "base/utf8.h"
#include "doc/walk.h"
#include "engine/io.h"

namespace engine::io {

std::string decode_text(ByteView bytes) { return base::decode_text(bytes); }

bool is_text(ByteView bytes) {
  const std::string text = decode_text(bytes);
  // A control character is a byte below 0x20 in UTF-8; these five are a text file's own.
  return std::none_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r';
  });
}

std::string text_file_lines(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out.push_back(text[i]);
      continue;
    }
    out.push_back('\n');
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  if (out.ends_with('\n')) out.pop_back();
  return out;
}

namespace {

// One pass over a story in reading order, the list labels counted as the document counts
// them. Paragraphs in a row mostly share their properties: the last resolution is kept.
class PlainText {
 public:
  explicit PlainText(const doc::Document& doc) : doc_(doc) {}

  void blocks(const doc::Blocks& list, std::size_t depth, std::string& out) {
    if (depth > doc::kMaxTableDepth) return;
    for (const doc::BlockPtr& b : list) {
      if (!b) continue;
      if (const doc::Paragraph* p = b->para()) {
        paragraph(*p, out);
      } else {
        table(*b->table(), depth, out);
      }
    }
  }

 private:
  void paragraph(const doc::Paragraph& p, std::string& out) {
    const std::string text = p.plain_text();
    // Page and column breaks that open the paragraph come before its label, as the page shows
    // them: on lines of their own, the label on the new page (a last one holds the label).
    const std::size_t breaks = std::min(text.find_first_not_of("\f\x0e"), text.empty() ? 0 : text.size() - 1);
    out.append(text, 0, breaks);
    if (!last_props_ || *last_props_ != p.props) {
      last_props_ = p.props;
      last_ref_ = p.props.numbering ? p.props.numbering : doc_.styles.resolve_para(p.props).numbering;
    }
    if (last_ref_ && last_ref_->num != 0) {
      if (auto label = doc_.numbering.level_label(counters_, last_ref_->num, last_ref_->level)) {
        const doc::Level& level = label->second;
        out.append(std::min<std::size_t>(last_ref_->level, 8), '\t');
        append_label(level.format == doc::NumFormat::Bullet ? level.text : label->first, level, out);
        switch (level.suffix) {
          case doc::LevelSuffix::Tab: out += '\t'; break;
          case doc::LevelSuffix::Space: out += ' '; break;
          case doc::LevelSuffix::Nothing: break;
        }
      }
    }
    out.append(text, breaks);
    out += '\n';
  }

  // A label with a symbol font's characters as the characters they show.
  static void append_label(std::string_view label, const doc::Level& level, std::string& out) {
    for (std::size_t i = 0; i < label.size();) {
      const base::utf8::Decoded d = base::utf8::decode_lossy(label, i);
      const auto shown = level.chr.font ? base::map_symbol_char(*level.chr.font, d.scalar) : std::nullopt;
      if (shown) {
        base::utf8::append(out, *shown);
      } else {
        out.append(label, i, d.length);
      }
      i += d.length;
    }
  }

  void table(const doc::Table& t, std::size_t depth, std::string& out) {
    std::string cell_text;
    for (const doc::Row& row : t.rows) {
      for (std::size_t c = 0; c < row.cells.size(); ++c) {
        if (c > 0) out += '\t';
        cell_text.clear();
        blocks(row.cells[c].blocks, depth + 1, cell_text);
        while (!cell_text.empty() && cell_text.back() == '\n') cell_text.pop_back();
        std::ranges::replace(cell_text, '\n', ' ');
        out += cell_text;
      }
      out += '\n';
    }
  }

  const doc::Document& doc_;
  doc::NumberingCounters counters_;
  std::optional<doc::ParaProps> last_props_;
  std::optional<doc::NumRef> last_ref_;
};

base::Result<OpenedFile> read_text_file(const FileToRead& file) {
  const std::string text = text_file_lines(decode_text(file.bytes));
  const auto lines = static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  if (!base::spend_blocks(lines) || !base::spend_runs(lines) || !base::spend_text(text.size()))
    return base::fail(base::budget_limit_message());
  return OpenedFile{doc::Document::from_text(text), false};
}

base::Result<Bytes> write_text_file(const doc::Document& doc, std::string_view) {
  std::string plain = plain_text(doc);
  // The last line has no line end; an empty last paragraph after another keeps one, since a
  // reader takes a final line end as ending the line before it.
  if (plain.ends_with('\n')) plain += '\n';
  Bytes out;
  out.reserve(plain.size() + plain.size() / 16);
  for (char ch : plain) {
    if (ch == '\n') out.push_back('\r');
    out.push_back(static_cast<std::uint8_t>(ch));
  }
  return out;
}

}  // namespace

std::string plain_text(const doc::Document& doc) { return plain_text(doc, doc::StoryRef::body()); }

std::string plain_text(const doc::Document& doc, doc::StoryRef story) {
  std::string out;
  if (const doc::Blocks* blocks = doc.story_blocks(story)) PlainText(doc).blocks(*blocks, 0, out);
  if (out.ends_with('\n')) out.pop_back();
  return out;
}

FileFormat plain_text_format() {
  static const FileFormat kPlainText{
      .extensions = {"txt", "text"},
      .label = "Plain text (*.txt)",
      .leaves_out = {doc::ContentKind::Notes, doc::ContentKind::Comments, doc::ContentKind::HeadersFooters,
                     doc::ContentKind::Drawings, doc::ContentKind::Pictures, doc::ContentKind::PageLayouts,
                     doc::ContentKind::Rules, doc::ContentKind::Fields, doc::ContentKind::Formatting},
      .read = &read_text_file,
      .write = &write_text_file};
  return kPlainText;
}

}  // namespace engine::io
