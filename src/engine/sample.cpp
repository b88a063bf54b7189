/*
 * Builds complete documents from text literals. Small helpers turn pieces of text into paragraphs,
 * wrap each one as a shared block and collect the blocks in a list, which then moves into a
 * freshly created document. The trailing-paragraph check comes after that move, so it sees the
 * final body. The public functions share no state, so each call returns a new, independent
 * document.
 */
#include "engine/sample.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "base/dates.h"
#include "doc/block.h"
#include "doc/para.h"
#include "doc/table.h"

namespace engine::sample {
namespace {

// One stretch of text with its own formatting. The text is only a view, so what it points at must
// live until para() has returned; string literals do, and so does the local date string in
// letter().
struct Piece {
  std::string_view text;
  doc::CharProps props;
};

// Default properties, spelled as a call so that piece lists show where formatting is absent.
doc::CharProps plain() { return {}; }

doc::CharProps bold() {
  doc::CharProps p;
  p.bold = true;
  return p;
}

doc::CharProps italic() {
  doc::CharProps p;
  p.italic = true;
  return p;
}

// A paragraph of the pieces in order, with the style when one is given.
doc::Paragraph para(std::string_view style, std::initializer_list<Piece> pieces) {
  doc::Paragraph p;
  bool first = true;
  for (const Piece& piece : pieces) {
    if (first) {
      // The first piece creates the paragraph and the later ones are appended at the current end
      // of its text. With no pieces at all, the default paragraph is returned, styled if a style
      // was given.
      p = doc::Paragraph::from_text(piece.text, piece.props);
      // Resets the paragraph mark to default properties, so a bold opening piece such as "Clean as
      // you go. " cannot leave its bold on the mark.
      p.mark = doc::CharProps{};
      first = false;
    } else {
      (void)p.insert_text(p.text.size(), piece.text, piece.props);
    }
  }
  // An empty style name means the default, so the property is left untouched instead of being set
  // to an empty string.
  if (!style.empty()) p.props.style = std::string(style);
  return p;
}

doc::Paragraph text_para(std::string_view style, std::string_view text) { return para(style, {{text, plain()}}); }

// The list id must come from add_list on the same document that will receive the paragraph,
// because the paragraph stores only the reference and not the list.
doc::Paragraph list_item(std::uint32_t list, std::initializer_list<Piece> pieces) {
  doc::Paragraph p = para("ListParagraph", pieces);
  p.props.numbering = doc::NumRef{list, 0};
  return p;
}

// Cells take the default paragraph style; the look of the grid is left to the table's own style.
doc::Paragraph cell_para(std::string_view text) { return text_para("", text); }

doc::Table equipment_table() {
  // The dimensions here, the arguments to Table::create and both loop bounds below must change
  // together. A larger loop bound would read past this array.
  static constexpr std::string_view kRows[5][4] = {
      {"Equipment", "Location", "Steward", "Booking"},
      {"Etching press", "Back room", "Mara K.", "Sign-up sheet"},
      {"Kiln (cone 10)", "Yard shed", "Tomas L.", "48 h notice"},
      {"Large-format printer", "Office", "Ines R.", "Calendar"},
      {"Light table", "North windows", "Anyone", "First come"},
  };
  doc::Table t = doc::Table::create(5, 4, 468);
  t.props.style = "GridTable4AccentBlue";
  // Row 0 of kRows holds the column titles, so it is the row flagged as a header.
  t.rows[0].props.header = true;
  for (std::size_t r = 0; r < 5; ++r) {
    // Replaces the cell's whole block list with one paragraph, so nothing that create() put in the
    // cell remains beside the text.
    for (std::size_t c = 0; c < 4; ++c) t.rows[r].cells[c].blocks = doc::Blocks{doc::share_block(cell_para(kRows[r][c]))};
  }
  return t;
}

// Takes the body by value, so callers hand over their list with std::move and it is not copied.
// The check must follow the assignment; run earlier, it would look at the body that is about to be
// replaced.
doc::Document with_body(doc::Blocks body) {
  doc::Document d = doc::Document::create();
  d.body = std::move(body);
  doc::ensure_trailing_paragraphs(d);
  return d;
}

// A paragraph style (empty for the default) and the text of one plain paragraph.
struct StyledLine {
  // Both members are views and are read only while plain_document runs, which copies nothing for
  // later use by the caller's list.
  std::string_view style;
  std::string_view text;
};

// A document of plain paragraphs, one a line.
doc::Document plain_document(std::initializer_list<StyledLine> lines) {
  doc::Blocks body;
  // A line with empty text still yields a paragraph, which is how the blank lines in the letter
  // come about.
  for (const StyledLine& line : lines) body.push_back(doc::share_block(text_para(line.style, line.text)));
  return with_body(std::move(body));
}

// A résumé entry: the text, and the date in italic at the right margin when there is one.
doc::Paragraph resume_entry(std::string_view text, std::string_view date) {
  // The tab and the date are added together or not at all. "2016" gives three pieces, the entry
  // text, a tab and an italic "2016", while an empty date gives the text alone with no stray tab
  // at its end.
  doc::Paragraph p = date.empty() ? text_para("", text) : para("", {{text, plain()}, {"\t", plain()}, {date, italic()}});
  // The stop is right-aligned, so dates of different lengths all end at the same place. It is set
  // on entries without a date too, where no tab character uses it.
  p.props.tabs = std::vector<doc::TabStop>{doc::TabStop{468, doc::TabAlign::Right, doc::TabLeader::None}};
  return p;
}

}  // namespace

// Builds the body first, then adds the footer and header as separate parts and points the last
// section at them.
doc::Document handbook() {
  doc::Document d = doc::Document::create();
  d.core.title = "The Open Studio Handbook";
  d.core.creator = "Scrivano";
  // Both lists are registered before any item is made, since items need the ids. The bullets share
  // one id and the opening steps share the other, so each group forms a single list.
  const std::uint32_t bullets = d.numbering.add_list(doc::ListKind::of(doc::ListKind::Kind::Bullet));
  const std::uint32_t numbers = d.numbering.add_list(doc::ListKind::of(doc::ListKind::Kind::Number));

  doc::CharProps pay = bold();
  pay.color = doc::TextColor::of(doc::Rgb{0x15, 0x60, 0x82});
  doc::CharProps link;
  // The look and the target are separate: the style names the appearance, and the link field below
  // makes the text a hyperlink.
  link.style = "Hyperlink";
  link.link = "https://example.org/open-studio/board";

  doc::Paragraph quote = text_para("Quote", "A studio is a place where unfinished things are welcome.");
  // Built ahead of the body because this spacing has to be set before the paragraph is moved into
  // a shared block.
  quote.props.spaceBefore = 12.0F;

  doc::Blocks body;
  // Holds the list by reference and appends in call order, so the order of the calls below is the
  // order of the document. It must not be used once the body has been moved into the document.
  auto add = [&body](doc::Block b) { body.push_back(doc::share_block(std::move(b))); };
  add(text_para("Title", "The Open Studio Handbook"));
  add(text_para("Subtitle", "How a small community of makers shares space, tools and time"));
  add(para("", {{"Every Thursday evening the old print shop on Mill Lane opens its doors to anyone who "
                 "makes things. ",
                 plain()},
                {"Painters", bold()},
                {" share the long tables with potters, binders and people who work in ", plain()},
                {"letterpress", italic()},
                {". This handbook collects what we have learned about sharing a room, a budget and a "
                 "set of tools. It is a living document: if something here no longer matches how we "
                 "work, change it.",
                 plain()}}));
  add(text_para("Heading1", "Why share a studio?"));
  add(text_para("", "Working alone is quiet, but it is also slow. In a shared room a question gets an "
                    "answer in minutes, an expensive tool pays for itself many times over, and the "
                    "half-finished work of the person beside you is a reminder to keep going. Most "
                    "members say they finish more here than they ever did at home."));
  add(std::move(quote));
  add(text_para("Heading2", "What we agree on"));
  add(list_item(bullets, {{"Clean as you go. ", bold()}, {"Leave a table the way you would like to find it.", plain()}}));
  add(list_item(bullets,
                {{"Label what is yours. ", bold()}, {"Unlabelled supplies on the commons shelf are fair game.", plain()}}));
  add(list_item(bullets, {{"Ask before you borrow. ", bold()},
                          {"Even from the shelf, a quick note helps everyone keep track.", plain()}}));
  add(list_item(bullets, {{"Quiet hours ", bold()}, {"run from 9 to 11 on weekday mornings.", plain()}}));
  add(text_para("Heading2", "Shared equipment"));
  add(text_para("", "The table below lists what the membership owns together and who keeps each item in "
                    "working order."));
  // Seven blocks up to "What we agree on", four bullets, a heading and its introduction make 13,
  // so this is block 14. A block added above it shifts the position stated in sample.h.
  add(equipment_table());
  add(text_para("Heading2", "Opening the studio"));
  // One numbered paragraph for each step, blocks 16 to 19 of the body.
  for (std::string_view step : {"Switch on the main breaker by the door.", "Open both skylights unless it is raining.",
                                "Start the kettle. This step is not optional.",
                                "Check the booking sheet for the kiln and press."}) {
    add(list_item(numbers, {{step, plain()}}));
  }
  add(text_para("Heading1", "Membership"));
  add(para("", {{"Membership is ", plain()},
                {"pay what you can", pay},
                {", reviewed together once a year at the spring meeting. New members start with a "
                 "month of open evenings before they take a key, and anyone who wants to make things "
                 "alongside others is welcome.",
                 plain()}}));
  add(para("", {{"Questions go to the front desk, or to the notice board by the sink. ", plain()},
                {"Visit the community board", link},
                {" for events.", plain()}}));
  d.body = std::move(body);

  // The footer: the page number, centred.
  doc::Paragraph footer;
  footer.props.style = "Footer";
  footer.props.align = doc::Align::Center;
  (void)footer.insert_object(0, doc::InlineObject::Field{"PAGE", "1", false}, doc::CharProps{});
  // When add_part gives no id, the section's default footer stays as it was and the document is
  // still returned.
  if (auto id = d.add_part(doc::PartKind::Footer, doc::Blocks{doc::share_block(std::move(footer))})) {
    d.lastSection.footers.default_ = *id;
  }

  // The header: title and edition with a thin rule below.
  doc::Paragraph header = text_para("Header", "The Open Studio Handbook\t\tSpring edition");
  // Only the bottom side is filled in; the other sides keep their default values.
  doc::Borders borders;
  borders.bottom = doc::Border{doc::BorderStyle::Single, 0.5F, doc::Rgb{0xBF, 0xBF, 0xBF}, 4.0F};
  header.props.borders = borders;
  if (auto id = d.add_part(doc::PartKind::Header, doc::Blocks{doc::share_block(std::move(header))})) {
    d.lastSection.headers.default_ = *id;
  }
  // Comes last, when the body, header and footer are all in place.
  doc::ensure_trailing_paragraphs(d);
  return d;
}

doc::Document letter() {
  // Kept in a named local because the list below holds only a view of it. The text depends on the
  // day of the call, so two letters can differ in their fourth paragraph.
  const std::string date = base::format_date("MMMM d, yyyy");
  return plain_document({
      {"Title", "Your Name"},
      {"", "123 Your Street \u00B7 City, ST 00000 \u00B7 your.name@example.com"},
      {"", ""},
      {"", date},
      {"", ""},
      {"", "Recipient Name"},
      {"", "Title, Company"},
      {"", "Street Address"},
      {"", ""},
      {"", "Dear Recipient,"},
      {"", "Start with a sentence that says why you are writing. Keep paragraphs short and specific, and "
           "close with what you would like to happen next."},
      {"", "Thank you for your time."},
      {"", "Sincerely,"},
      {"", ""},
      {"", "Your Name"},
  });
}

// Reads no clock and takes no input, so the content is the same on every call.
doc::Document report() {
  return plain_document({
      {"Title", "Report Title"},
      {"Subtitle", "Subtitle or date"},
      {"Heading1", "Summary"},
      {"", "Summarise the findings in two or three sentences."},
      {"Heading1", "Background"},
      {"", "Describe the context and the question the report answers."},
      {"Heading1", "Findings"},
      {"Heading2", "First finding"},
      {"", "Explain the evidence."},
      {"Heading1", "Recommendations"},
      {"", "List what should happen next."},
  });
}

doc::Document resume() {
  doc::Blocks body;
  // Takes a paragraph rather than any block, since this document has no table.
  auto add = [&body](doc::Paragraph p) { body.push_back(doc::share_block(std::move(p))); };
  add(text_para("Title", "Alex Morgan"));
  add(text_para("", "Illustrator \u00B7 alex.morgan@example.com \u00B7 alexmorgan.example.com"));
  add(text_para("Heading1", "Experience"));
  add(resume_entry("Lead Illustrator, Harbour & Finch Books", "2021 \u2013 present"));
  add(resume_entry("Freelance Illustrator", "2016 \u2013 2021"));
  add(text_para("Heading1", "Education"));
  add(resume_entry("BFA Illustration, Northfield School of Art", "2016"));
  add(text_para("Heading1", "Skills"));
  // The empty date selects the branch of resume_entry that adds no tab.
  add(resume_entry("Ink, gouache, digital painting, book layout, lettering", ""));
  return with_body(std::move(body));
}

}  // namespace engine::sample
