// Envelopes and label sheets: new documents built from an address, the recipient list or a
// label text, installed as the session's document.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "doc/block.h"
#include "doc/document.h"
#include "doc/table.h"
#include "commands/mailings/mailings.h"
#include "commands/mailings/mailings_internal.h"

namespace commands::mailings {

namespace {

constexpr std::string_view kDeliveryPlaceholder = "Recipient Name\nStreet Address\nCity, ST 00000";
constexpr std::string_view kLabelPlaceholder = "Name\nAddress\nCity, ST 00000";
constexpr std::string_view kNoSpacing = "NoSpacing";

constexpr float kEnvelopeMargin = 22;
// Puts the delivery address right of the return address: 0.42 of 684 is an indent of about 287.
constexpr float kDeliveryIndent = 0.42f;  // of the page width
constexpr float kLabelWidth = 189;
constexpr float kLabelHeight = 72;
constexpr float kLabelIndent = 9;

struct EnvelopeSize {
  float width;
  float height;
};
// Both sizes are in points, 72 to the inch: 9.5 in by 72 is 684, and 220 mm / 25.4 by 72 is about
// 623.6.
constexpr EnvelopeSize kEnvelopeDL{623.6f, 311.8f};   // 220 by 110 mm
constexpr EnvelopeSize kEnvelope10{684.0f, 297.0f};   // 9.5 by 4.125 in

// The pieces between line feeds; a trailing empty piece and the one piece of an empty text count.
std::vector<std::string_view> lines_of(std::string_view text) {
  // The pieces are views into `text`, so the text must outlive them. The result is never empty,
  // which lets callers use `back()` and gives every address or label at least one paragraph.
  // "A\nB\n" yields "A", "B" and "".
  std::vector<std::string_view> lines;
  for (std::size_t from = 0;;) {
    const std::size_t lf = text.find('\n', from);
    lines.push_back(text.substr(from, lf == std::string_view::npos ? std::string_view::npos : lf - from));
    if (lf == std::string_view::npos) return lines;
    from = lf + 1;
  }
}

doc::Paragraph line_paragraph(std::string_view text, const doc::CharProps& chars) {
  doc::Paragraph p = doc::Paragraph::from_text(text, chars);
  p.props.style = std::string(kNoSpacing);
  return p;
}

// A count parameter held within 1 .. `most`, else `fallback`.
std::size_t held_count(const base::Json& params, std::string_view key, std::size_t most, std::size_t fallback) {
  const std::optional<double> count = count_param(params, key);
  // The clamp runs on the double, before the cast, so a huge number cannot overflow the
  // conversion. With `most` 40, a request for 500 gives 40 and 0 gives 1; a negative or
  // non-numeric value takes the fallback instead.
  return count ? static_cast<std::size_t>(std::clamp(*count, 1.0, static_cast<double>(most))) : fallback;
}

void install(Session& s, doc::Document made) {
  s.replace_document(std::move(made));
  // The new document does not belong to the file the previous one was tied to, so the session's
  // path is dropped.
  s.path.reset();
}

}  // namespace

Reply envelopes(Session& s, const base::Json& params) {
  std::string delivery;
  // The delivery text comes from the parameter first, then from the address block of the current
  // record, then from the placeholder. An address block with no matching columns is empty and
  // leaves one blank delivery paragraph.
  if (const std::optional<std::string> given = optional_str(params, "delivery")) {
    delivery = *given;
  } else if (!s.merge.rows.empty()) {
    delivery = address_block_text(s.merge, s.merge.record);
  } else {
    delivery = kDeliveryPlaceholder;
  }
  const std::string return_address = optional_str(params, "return").value_or("");
  // The match is exact; a missing or different size gives the #10 envelope.
  const EnvelopeSize size = optional_str(params, "size") == "Envelope DL" ? kEnvelopeDL : kEnvelope10;

  doc::Document made = doc::Document::create();
  doc::SectionProps page;
  page.pageW = size.width;
  page.pageH = size.height;
  page.landscape = true;
  page.marginTop = page.marginBottom = page.marginLeft = page.marginRight = kEnvelopeMargin;
  page.header = page.footer = 36;
  page.gutter = 0;
  made.lastSection = page;

  made.body.clear();
  doc::CharProps small;
  small.size = 10.0f;
  const std::vector<std::string_view> return_lines = lines_of(return_address);
  for (const std::string_view line : return_lines) made.body.push_back(doc::share_block(line_paragraph(line, small)));
  std::size_t counted = return_lines.size();
  if (return_lines.back().empty()) --counted;  // a trailing empty piece is no line
  // Short return addresses get more blank paragraphs, so the delivery address starts at a similar
  // height. No return address gives 6 + 2 = 8, three lines give 3 + 2 = 5, and five or more give
  // the minimum of 1 + 2 = 3. The subtraction is signed because seven lines would wrap around in
  // `size_t`.
  const std::size_t spacers = std::max<std::ptrdiff_t>(6 - static_cast<std::ptrdiff_t>(counted), 1) + 2;
  for (std::size_t i = 0; i < spacers; ++i) made.body.push_back(doc::share_block(line_paragraph("", {})));
  const float indent = kDeliveryIndent * size.width;
  for (const std::string_view line : lines_of(delivery)) {
    doc::Paragraph p = line_paragraph(line, {});
    p.props.indentLeft = indent;
    made.body.push_back(doc::share_block(std::move(p)));
  }

  install(s, std::move(made));
  return base::Json{{"height", base::json_f32(size.height)}, {"width", base::json_f32(size.width)}};
}

Reply labels(Session& s, const base::Json& params) {
  const std::size_t rows = held_count(params, "rows", 40, 10);
  const std::size_t cols = held_count(params, "cols", 10, 3);
  const std::optional<std::string> text = optional_str(params, "text");
  const base::Json* from = param(params, "fromRecipients");
  const bool from_recipients =
      from != nullptr && from->is_boolean() ? from->get<bool>() : !s.merge.rows.empty() && !text;
  const std::string label_text = text.value_or(std::string(kLabelPlaceholder));

  doc::Document made = doc::Document::create();
  made.lastSection.marginTop = 36;
  made.lastSection.marginBottom = 0;
  made.lastSection.marginLeft = 13.5f;
  made.lastSection.marginRight = 13.5f;

  // The width is the sum of the label widths: the default 3 columns make 3 × 189 = 567. The
  // default 10 rows of exactly 72 add up to 720.
  doc::Table table = doc::Table::create(rows, cols, static_cast<float>(cols) * kLabelWidth);
  table.props.style.reset();
  table.props.borders = doc::Borders{};
  table.props.fixed = true;
  // Index of the recipient for the next cell, counted across each row and then down. It starts at
  // the first record, not at the one being previewed.
  std::size_t k = 0;
  for (doc::Row& row : table.rows) {
    row.props.height = kLabelHeight;
    row.props.heightRule = doc::HeightRule::Exact;
    for (doc::Cell& cell : row.cells) {
      cell.props.valign = doc::VAlign::Center;
      std::string content;
      if (from_recipients) {
        // Cells beyond the last recipient stay blank but are still laid out, so the sheet keeps
        // its full grid.
        if (k < s.merge.rows.size()) content = address_block_text(s.merge, k);
        ++k;
      } else {
        content = label_text;
      }
      // Removes whatever blocks the new table gave the cell, so that the label's lines are its
      // whole content. Blank content still adds one empty paragraph.
      cell.blocks.clear();
      for (const std::string_view line : lines_of(content)) {
        doc::Paragraph p = line_paragraph(line, {});
        p.props.indentLeft = kLabelIndent;
        p.props.align = doc::Align::Left;
        cell.blocks.push_back(doc::share_block(std::move(p)));
      }
    }
  }
  made.body.clear();
  made.body.push_back(doc::share_block(std::move(table)));
  made.body.push_back(doc::share_block(doc::Paragraph()));

  install(s, std::move(made));
  // Counts the cells of the sheet, including those left blank for want of recipients.
  return base::Json{{"labels", rows * cols}};
}

}  // namespace commands::mailings
