/*
 * Converts citation text in stages: insert_rich_text picks a reader, plain_paragraphs or
 * document_to_paragraphs builds paragraphs over the base properties, and tidy_end and as_fragment
 * shape the result. RTF and HTML are first read into a whole document, of which only paragraph
 * text and a few attributes are kept. Unreadable RTF falls back to the plain path.
 */
#include "zotero/rich.h"

#include <span>

#include "base/ascii.h"
#include "base/utf8.h"
#include "doc/block.h"
#include "formats/html_read.h"
#include "rtf/rtf.h"
#include "zotero/log.h"
#include "zotero/walk.h"

namespace zotero::rich {

namespace {

// Drops empty or blank trailing paragraphs (keeping one) and makes sure there is one.
void tidy_end(std::vector<doc::Paragraph>& paragraphs) {
  while (paragraphs.size() > 1 && walk::all_white_space(paragraphs.back().text)) paragraphs.pop_back();
  // A converted body that holds only tables leaves the list empty.
  if (paragraphs.empty()) paragraphs.emplace_back();
}

doc::Fragment as_fragment(std::vector<doc::Paragraph> paragraphs) {
  doc::Fragment fragment;
  fragment.blocks.reserve(paragraphs.size());
  for (doc::Paragraph& p : paragraphs) fragment.blocks.emplace_back(std::move(p));
  return fragment;
}

}  // namespace

std::vector<doc::Paragraph> plain_paragraphs(std::string_view text, const doc::CharProps& base) {
  std::vector<doc::Paragraph> out;
  std::size_t start = 0;
  // "a\r\nb" gives "a" and "b", and an empty text gives one empty paragraph. A final line feed
  // adds an empty last piece, which tidy_end later drops. Lines beyond kMaxPieces are left out.
  while (out.size() < kMaxPieces) {
    const std::size_t lf = text.find('\n', start);
    std::string_view piece = text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
    while (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    out.push_back(doc::Paragraph::from_text(piece, base));
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }
  return out;
}

std::vector<doc::Paragraph> document_to_paragraphs(const doc::Blocks& blocks,
                                                   const doc::CharProps& base) {
  std::vector<doc::Paragraph> out;
  // The limit counts blocks looked at, including the skipped ones.
  const std::size_t count = std::min(blocks.size(), kMaxPieces);
  for (std::size_t b = 0; b < count; ++b) {
    if (!blocks[b]) continue;
    const doc::Paragraph* source = blocks[b]->para();
    if (!source) continue;  // tables are not carried over
    doc::Paragraph para;
    para.mark = base;
    std::size_t offset = 0;
    for (const doc::Run& run : source->runs) {
      const std::size_t begin = offset;
      // Advanced before the checks, so a skipped run does not shift the runs after it.
      offset += run.len;
      // Skips a run that reaches past the text or would cut a UTF-8 character in two. The size
      // test must come first, as it keeps both offsets within the text.
      if (offset > source->text.size() || !base::utf8::is_char_boundary(source->text, begin) ||
          !base::utf8::is_char_boundary(source->text, offset)) {
        continue;
      }
      const std::string text = doc::strip_object_chars(std::string_view(source->text).substr(begin, run.len));
      if (text.empty()) continue;
      doc::CharProps props = base;
      const doc::CharProps& from = run.props;
      // An attribute the source leaves unset keeps the base value. Others, such as a font, are not
      // taken over, so the text fits its surroundings.
      if (from.bold) props.bold = from.bold;
      if (from.italic) props.italic = from.italic;
      if (from.underline) props.underline = from.underline;
      if (from.strike) props.strike = from.strike;
      if (from.smallCaps) props.smallCaps = from.smallCaps;
      if (from.caps) props.caps = from.caps;
      if (from.vertAlign) props.vertAlign = from.vertAlign;
      if (from.link) props.link = from.link;
      (void)para.insert_text(para.text.size(), text, props);
    }
    out.push_back(std::move(para));
  }
  return out;
}

doc::Fragment insert_rich_text(std::string_view text, bool rich, const doc::CharProps& base) {
  std::size_t lead = 0;
  while (lead < text.size() && base::is_ascii_space(text[lead])) ++lead;
  // Leading white space is ignored when looking for RTF, and the RTF reader gets the trimmed text;
  // the other paths get the text as it came.
  const std::string_view trimmed = text.substr(lead);
  std::vector<doc::Paragraph> paragraphs;
  if (!rich) {
    paragraphs = plain_paragraphs(text, base);
  } else if (trimmed.size() > 4 && trimmed.starts_with("{\\rtf")) {
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(trimmed.data()), trimmed.size());
    base::Result<doc::Document> read = rtf::read_rtf(bytes);
    if (read) {
      paragraphs = document_to_paragraphs(read->body, base);
    } else {
      log::warn(log::kRich, "Zotero sent RTF we could not read (" + read.error().text +
                                "); inserting it as text");
      paragraphs = plain_paragraphs(text, base);
    }
  } else if (text.find('<') != std::string_view::npos) {
    // A '<' at any position selects this reader, not only one at the start.
    const doc::Document read = formats::html::read_html(text);
    paragraphs = document_to_paragraphs(read.body, base);
  } else {
    paragraphs = plain_paragraphs(text, base);
  }
  tidy_end(paragraphs);
  return as_fragment(std::move(paragraphs));
}

}  // namespace zotero::rich
