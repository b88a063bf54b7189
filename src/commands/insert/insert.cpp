/*
 * Puts page breaks, tables, pictures, shapes, links, bookmarks, fields, headers and footers into
 * the session's document, through handlers that a constant table lists and commands() exports. A
 * handler that replaces the selection reads its contents first, deletes it, inserts at the
 * position the deletion returns, and reports the old contents through noting_replaced.
 * insert_object_at_selection bundles these steps for objects; bookmarks go their own way, since
 * their two marks surround the selection. Header and footer commands first get a part identifier
 * for a place, then work on that part's story. Edits return results that must be tested before the
 * next step uses the position inside.
 */
#include "commands/insert/insert.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "base/base64.h"
#include "base/utf8.h"
#include "doc/char_props.h"
#include "doc/fragment.h"
#include "commands/command_kit_format.h"
#include "commands/command_kit_headers.h"
#include "commands/references/references.h"
#include "engine/io.h"
#include "engine/json/pos.h"
#include "picture/header.h"

namespace commands::insert {

namespace {

constexpr std::string_view kPages = "Insert › Pages";
constexpr std::string_view kHeaderFooter = "Insert › Header & Footer";
constexpr std::string_view kLinks = "Insert › Links";
constexpr std::string_view kText = "Insert › Text";
constexpr std::string_view kNone = "";

// A row holds the identifier, label, place in the menus, shortcut, parameter shape, availability
// check, handler and a flag. Text Box alone has a check here. insert.quickParts and
// insert.autoText share one handler, so a change to quick_parts reaches both.
constexpr CommandRow kRows[] = {
    {"insert.pageBreak", "Page Break", kPages, kNone, "{}", nullptr, &page_break, true},
    {"insert.blankPage", "Blank Page", kPages, kNone, "{}", nullptr, &blank_page, true},
    {"insert.coverPage", "Cover Page", kPages, kNone, R"({"title"?: string, "subtitle"?: string, "author"?: string})",
     nullptr, &cover_page, true},
    {"insert.table", "Table", "Insert › Tables", kNone, R"({"rows": n, "cols": n, "style"?: string})", nullptr, &table,
     true},
    {"insert.picture", "Pictures", "Insert › Illustrations", kNone,
     R"({"path"?: string, "data"?: base64, "width"?: pt, "alt"?: string, "select"?: bool})", nullptr, &picture, true},
    {"insert.shape", "Shapes", "Insert › Illustrations", kNone,
     R"({"kind": "rectangle|roundedRectangle|ellipse|triangle|diamond|line|arrow|star|heart", "width"?: pt, "height"?: pt, "fill"?: "RRGGBB", "stroke"?: "RRGGBB", "select"?: bool})",
     nullptr, &shape, true},
    {"insert.textBox", "Text Box", kText, kNone, R"({"text"?: string, "width"?: pt, "height"?: pt})",
     &text_box_available, &text_box, true},
    {"insert.link", "Link", kLinks, "Mod+K", R"({"url": string, "text"?: string})", nullptr, &link, true},
    {"insert.removeLink", "Remove Hyperlink", kLinks, kNone, "{}", nullptr, &remove_link, true},
    {"insert.bookmark", "Bookmark", kLinks, kNone, R"({"name": string})", nullptr, &bookmark, true},
    {"insert.header", "Header", kHeaderFooter, kNone, R"({"text"?: string, "preset"?: "blank|blankThree|title"})",
     nullptr, &header, true},
    {"insert.footer", "Footer", kHeaderFooter, kNone, R"({"text"?: string, "preset"?: "blank|blankThree|pageNumber"})",
     nullptr, &footer, true},
    {"insert.pageNumber", "Page Number", kHeaderFooter, kNone,
     R"({"position"?: "top|bottom|current", "align"?: "left|center|right", "format"?: "x of y"})", nullptr,
     &page_number, true},
    {"insert.editHeader", "Edit Header", "Insert › Header & Footer › Header", kNone, R"({"page"?: n})", nullptr,
     &edit_header, false},
    {"insert.editFooter", "Edit Footer", "Insert › Header & Footer › Footer", kNone, R"({"page"?: n})", nullptr,
     &edit_footer, false},
    {"insert.closeHeader", "Close Header and Footer", "Header & Footer", kNone, "{}", nullptr, &close_header, false},
    {"insert.removeHeader", "Remove Header", "Insert › Header & Footer › Header", kNone, "{}", nullptr,
     &remove_header, true},
    {"insert.removeFooter", "Remove Footer", "Insert › Header & Footer › Footer", kNone, "{}", nullptr,
     &remove_footer, true},
    {"insert.dateTime", "Date & Time", kText, kNone, R"({"format"?: "M/d/yyyy", "update"?: bool})", nullptr,
     &date_time, true},
    {"insert.symbol", "Symbol", "Insert › Symbols", kNone,
     R"({"char": string, "font"?: family (the symbol's own font)})", nullptr, &symbol, true},
    {"insert.field", "Field", "Insert › Text › Quick Parts", "Mod+F9", R"({"instr": string, "result"?: string})",
     nullptr, &field, true},
    {"insert.dropCap", "Drop Cap", kText, kNone, R"({"lines"?: n (0 = none)})", nullptr, &drop_cap, true},
    {"insert.horizontalLine", "Horizontal Line", "Home › Paragraph › Borders", kNone, "{}", nullptr,
     &horizontal_line, true},
    {"insert.wordArt", "WordArt", kText, kNone, "{}", nullptr, &word_art, true},
    {"insert.textFromFile", "Text from File", "Insert › Text › Object", kNone, R"({"path": string})", nullptr,
     &text_from_file, true},
    {"insert.quickParts", "Quick Parts", "Insert › Text", "",
     R"({"save"?: name (from the selection), "insert"?: name, "delete"?: name} → list)", nullptr,
     &quick_parts, true},
    {"insert.autoText", "AutoText", "Insert › Text › Quick Parts", "",
     R"({"save"?: name, "insert"?: name})", nullptr, &quick_parts, true},
    {"insert.docProperty", "Document Property", "Insert › Text › Quick Parts", "",
     R"({"name": "Title|Author|Subject|Keywords|Comments|Category"})", nullptr, &insert_doc_property, true},
    {"insert.signatureLine", "Signature Line", "Insert › Text", "",
     R"({"signer"?: string, "title"?: string})", nullptr, &insert_signature_line, true},
    {"insert.object", "Object", "Insert › Text", "", R"({"path": string})", nullptr, &insert_object,
     true},
    {"insert.spreadsheet", "Spreadsheet Table", "Insert › Tables", "", R"({"csv"?: string})",
     nullptr, &insert_spreadsheet, true},
};

// ---- Constants ----

constexpr std::uint64_t kPlaceholderBytes = doc::kObjectPlaceholder.size();
constexpr doc::Rgb kAccent{0x15, 0x60, 0x82};       // "156082"
constexpr doc::Rgb kShapeStroke{0x0E, 0x40, 0x5A};  // "0E405A"
// Pixels count as 1/96 inch and points are 1/72 inch, so an image 640 pixels wide comes to 480
// points.
constexpr float kPixelToPoint = 0.75F;
constexpr std::size_t kMaxLinkBytes = 4096;
constexpr std::size_t kMaxBookmarkBytes = 40;
constexpr std::size_t kMaxFieldBytes = 4096;
// Counted in Unicode scalars, unlike the byte limits around it. An emoji with a skin tone is
// already two.
constexpr std::size_t kMaxSymbolChars = 64;
constexpr std::size_t kMaxFontBytes = 256;
constexpr std::string_view kTypeHere = "[Type here]";

// ---- Editing steps ----

// An object put in place of the selection: where it stands, and what the selection held
// (`selection_contents`, null when nothing was selected).
struct Placed {
  // The position in front of the object, where its placeholder begins. select_if_asked adds the
  // placeholder's length to reach the far side.
  doc::Pos at;
  base::Json replaced;
};

// Removes the selection and inserts the object with the caret's formatting; the caret
// stands just after the object.
CommandResult<Placed> insert_object_at_selection(Session& s, doc::InlineObject object) {
  // Formatting and contents are read before the deletion because both depend on the selection it
  // removes. Read afterwards, the contents would be gone and the reply couldn't report them.
  const doc::CharProps props = s.caret_char_props();
  base::Json replaced = selection_contents(s);
  CommandResult<doc::Pos> at = delete_selection(s);
  if (!at) return fail(std::move(at.error()));
  doc::EditResult<doc::Pos> after = s.doc.insert_object(*at, std::move(object), props);
  if (!after) return edit_failed(after.error());
  s.selection = Selection::caret(*after);
  return Placed{*at, std::move(replaced)};
}

// The inserted object becomes the selection when the caller asks ("select": true); else the
// caret stays after it, so that typing next does not replace it.
void select_if_asked(Session& s, const base::Json& params, const doc::Pos& at) {
  if (!optional_bool(params, "select").value_or(false)) return;
  doc::Pos after = at;
  after.off += kPlaceholderBytes;
  s.selection = Selection{at, std::move(after)};
}

// The paragraph refers to its style by name and no style is created here. cover_page therefore
// calls ensure_builtin for the names it uses.
doc::Paragraph styled_paragraph(std::string_view text, std::string_view style) {
  doc::Paragraph p = doc::Paragraph::from_text(text, doc::CharProps{});
  p.props.style = std::string(style);
  return p;
}

// A paragraph of one field object in the given properties.
void append_field(doc::Paragraph& p, std::string_view instr, const doc::CharProps& props) {
  (void)p.insert_text(p.text.size(), "", props);
  // Text, runs and objects are extended together: the placeholder goes into the text, a run covers
  // exactly its bytes, and the field joins the object list. Adding the field at the back of that
  // list fits only because its placeholder is the last in the text.
  const std::size_t at = p.text.size();
  p.text.append(doc::kObjectPlaceholder);
  p.insert_run(at, kPlaceholderBytes, props);
  p.objects.emplace_back(doc::obj::Field{std::string(instr), "1", false});
}

void append_text(doc::Paragraph& p, std::string_view text, const doc::CharProps& props) {
  (void)p.insert_text(p.text.size(), text, props);
}

std::string_view style_of(HeaderFooter which) { return which == HeaderFooter::Header ? "Header" : "Footer"; }

// Finds the header or footer part for the current place, optionally replaces its content, and
// opens it for editing with the caret at its start. "text" wins over "preset"; with neither, the
// existing content stays and the part is only opened.
Reply fill_header_footer(Session& s, const base::Json& params, HeaderFooter which) {
  const header_footer::Place place = header_footer::target_place(s, which == HeaderFooter::Footer, std::nullopt);
  CommandResult<std::uint32_t> id = header_footer::part_for(s, place);
  if (!id) return fail(std::move(id.error()));
  const doc::StoryRef story = doc::StoryRef::of_part(*id);
  const std::string_view style = style_of(which);
  // Stays without a value when neither parameter is given. That differs from a list of blocks,
  // which would replace the story.
  std::optional<doc::Blocks> blocks;
  if (std::optional<std::string> text = optional_str(params, "text")) {
    blocks.emplace();
    std::string_view rest = *text;
    // Each line feed starts a new paragraph, and the piece after the last one is always added.
    // "A\nB" gives two paragraphs, "A\n" gives "A" and an empty one, and an empty text still gives
    // one, so the story never ends up without a block.
    for (;;) {
      const std::size_t cut = rest.find('\n');
      blocks->push_back(doc::share_block(styled_paragraph(rest.substr(0, cut), style)));
      if (cut == std::string_view::npos) break;
      rest.remove_prefix(cut + 1);
    }
  } else if (std::optional<std::string> preset = optional_str(params, "preset")) {
    doc::Paragraph p;
    p.props.style = std::string(style);
    if (*preset == "title") {
      append_text(p, s.doc.core.title.empty() ? std::string_view("[Document title]") : s.doc.core.title,
                  doc::CharProps{});
      p.props.align = doc::Align::Center;
    } else if (*preset == "blankThree") {
      // The tabs between the three texts move them to the tab stops in force for the paragraph.
      append_text(p, "[Type here]\t[Type here]\t[Type here]", doc::CharProps{});
    } else if (*preset == "pageNumber") {
      append_field(p, "PAGE", doc::CharProps{});
      p.props.align = doc::Align::Center;
    } else {
      // Reached for "blank" and also for any preset name not matched above, so an unknown name is
      // no error.
      append_text(p, kTypeHere, doc::CharProps{});
    }
    blocks.emplace();
    blocks->push_back(doc::share_block(std::move(p)));
  }
  if (blocks) {
    // Replaces the whole story in one step. It has to come before the caret is placed, because
    // story_start must refer to the new blocks.
    if (doc::EditStatus done = s.doc.set_story_blocks(story, std::move(*blocks)); !done) return edit_failed(done.error());
  }
  header_footer::enter(s, place, s.doc.story_start(story));
  return base::Json{{"story", *id}};
}

// Opens the header or footer of the page given as "page" (from 0), else the one being edited
// or the caret's page's, with the caret at its end.
Reply edit_header_footer(Session& s, const base::Json& params, HeaderFooter which) {
  const std::optional<std::uint64_t> page = optional_count(params, "page");
  const header_footer::Place place = header_footer::target_place(
      s, which == HeaderFooter::Footer, page ? std::optional<std::size_t>(static_cast<std::size_t>(*page)) : std::nullopt);
  CommandResult<std::uint32_t> id = header_footer::part_for(s, place);
  if (!id) return fail(std::move(id.error()));
  // The change is recorded by hand here, after part_for has succeeded, so a failed call leaves
  // both the revision and the dirty flag as they were.
  ++s.revision;
  s.dirty = true;
  header_footer::enter(s, place, s.doc.story_end(doc::StoryRef::of_part(*id)));
  return base::Json{{"story", *id}};
}

// Every section record of the document: each body paragraph's section break, then the last.
template <class Change>
void for_every_section_record(doc::Document& d, Change&& change) {
  // Looks at each paragraph read-only first and asks for the mutable one only where a section
  // break exists, so ordinary paragraphs aren't opened for change.
  for (const doc::Path& path : d.para_paths(doc::StoryRef::body())) {
    const doc::Paragraph* p = d.para_at(doc::StoryRef::body(), path);
    if (p == nullptr || !p->section) continue;
    doc::EditResult<doc::Paragraph*> mut = d.para_mut(doc::StoryRef::body(), path);
    if (mut && (*mut)->section) change(*(*mut)->section);
  }
  // The last section has no paragraph to carry its record, so it is changed separately. A document
  // without section breaks gets exactly this one call.
  change(d.lastSection);
}

// ---- Bookmarks ----

bool valid_bookmark_name(std::string_view name) {
  // The empty test must come first, since front() below needs at least one character.
  if (name.empty() || name.size() > kMaxBookmarkBytes) return false;
  if (name.find(' ') != std::string_view::npos) return false;
  return !(name.front() >= '0' && name.front() <= '9');
}

// A placeholder to remove: the paragraph's body path and its byte offset there.
struct Mark {
  // Members compare in this order, path before offset, so a set of marks is sorted by paragraph
  // and then by place within it. bookmark relies on that when it removes from the back.
  doc::Path path;
  std::uint64_t off = 0;
  friend auto operator<=>(const Mark&, const Mark&) = default;
};

// The offsets of the same-named bookmarkEnd placeholders of a paragraph, in order.
std::vector<std::uint64_t> ends_named(const doc::Paragraph& p, std::string_view name) {
  // Walks from placeholder to placeholder and keeps the offsets whose object is a bookmark end
  // with this name. Other objects, and placeholders without one, are passed over.
  std::vector<std::uint64_t> out;
  for (std::size_t at = p.text.find(doc::kObjectPlaceholder); at != std::string::npos;
       at = p.text.find(doc::kObjectPlaceholder, at + kPlaceholderBytes)) {
    const doc::InlineObject* o = p.object_at(at);
    if (o == nullptr) continue;
    if (const auto* end = o->get_if<doc::obj::BookmarkEnd>(); end != nullptr && end->name == name) out.push_back(at);
  }
  return out;
}

// The placeholders of every body bookmark named `name`: each start, and its end found first
// in the start's paragraph from its beginning, else the first one after the start.
std::set<Mark> marks_of_bookmark(const doc::Document& d, const std::string& name) {
  // Also serves as the record of ends already paired: an end found in the set belongs to another
  // start and isn't taken twice, which matters when several bookmarks share the name.
  std::set<Mark> marks;
  const std::vector<std::pair<std::string, doc::Pos>> all = d.bookmarks();
  std::vector<doc::Path> paths;
  // Goes from the last start to the first. With two nested starts followed by two ends in later
  // paragraphs, the inner start claims the nearer end and the outer one is left with the farther.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if (it->first != name) continue;
    const doc::Pos& start = it->second;
    marks.insert(Mark{start.path, start.off});
    const doc::Paragraph* p = d.para_at(doc::StoryRef::body(), start.path);
    std::optional<Mark> end;
    if (p != nullptr) {
      for (std::uint64_t off : ends_named(*p, name)) {
        if (!marks.contains(Mark{start.path, off})) {
          end = Mark{start.path, off};
          break;
        }
      }
    }
    if (!end) {
      // The list of paragraph paths is fetched only when an end isn't in its start's paragraph,
      // and then kept for the remaining starts.
      if (paths.empty()) paths = d.para_paths(doc::StoryRef::body());
      for (const doc::Path& path : paths) {
        if (path < start.path) continue;
        const doc::Paragraph* q = d.para_at(doc::StoryRef::body(), path);
        if (q == nullptr) continue;
        for (std::uint64_t off : ends_named(*q, name)) {
          const Mark candidate{path, off};
          // In the start's own paragraph only ends behind the start qualify here; paragraphs ahead
          // of it were skipped above. A start without any matching end still has its own mark
          // removed.
          if ((path == start.path && off < start.off) || marks.contains(candidate)) continue;
          end = candidate;
          break;
        }
        if (end) break;
      }
    }
    if (end) marks.insert(*end);
  }
  return marks;
}

// ---- Cover page ----

std::vector<doc::Block> cover_blocks(const std::string& title, const std::string& subtitle, const std::string& author,
                         const std::string& date) {
  // Builds 26 paragraphs: eight empty ones, the title, the subtitle, fourteen empty ones, the
  // author and the date. The empty paragraphs do the vertical placing, so their numbers decide
  // where the title and author stand on the page.
  std::vector<doc::Block> blocks;
  const auto empty = [&blocks](int n) {
    for (int i = 0; i < n; ++i) blocks.push_back(doc::Paragraph::from_text("", doc::CharProps{}));
  };
  empty(8);
  doc::CharProps title_props;
  title_props.size = 44;
  title_props.color = doc::TextColor::of(kAccent);
  doc::Paragraph title_para = doc::Paragraph::from_text(title, title_props);
  title_para.props.style = "Title";
  doc::Borders borders;
  // The line under the title is a bottom border of its paragraph, not an object of its own, so it
  // moves with the title.
  borders.bottom = doc::Border{doc::BorderStyle::Single, 2, kAccent, 6};
  title_para.props.borders = borders;
  blocks.push_back(std::move(title_para));
  blocks.push_back(styled_paragraph(subtitle, "Subtitle"));
  empty(14);
  doc::CharProps author_props;
  author_props.bold = true;
  author_props.color = doc::TextColor::of(kAccent);
  blocks.push_back(doc::Paragraph::from_text(author, author_props));
  doc::Paragraph date_para = doc::Paragraph::from_text(date, doc::CharProps{});
  // The form feed at the end of the date is the page break that pushes the existing document onto
  // the next page.
  append_text(date_para, "\f", doc::CharProps{});
  blocks.push_back(std::move(date_para));
  return blocks;
}

}  // namespace

std::vector<CommandSpec> commands() { return specs_of(kRows); }

// Text width of the first section, wherever the caret is: page width less both margins and the
// gutter. A page of 612 points with margins of 72 and no gutter leaves 468.
float available_width(const doc::Document& d) {
  const std::vector<doc::SectionEntry> sections = d.sections();
  // The same 468 points serve as the fallback for a document that reports no sections.
  if (sections.empty()) return 468;
  const doc::SectionProps& p = sections.front().props;
  // Margins wider than the page would give zero or less. The floor of 18 keeps the result
  // positive, which picture needs when it scales down to this width.
  return std::max(p.pageW - p.marginLeft - p.marginRight - p.gutter, 18.0F);
}

// Without a page number, target_place chooses the place from the session. page_number uses this to
// get the part it fills.
CommandResult<std::uint32_t> caret_header_part(Session& s, HeaderFooter which) {
  return header_footer::part_for(s, header_footer::target_place(s, which == HeaderFooter::Footer, std::nullopt));
}

// Returns the reason for refusing, or none when a text box may be inserted. Only the story holding
// the selection's focus is looked at; the body has no part and passes at once.
std::optional<std::string> text_box_available(const Session& s) {
  const std::optional<std::uint32_t> part = s.selection.focus.story.part;
  if (!part) return std::nullopt;
  const auto it = s.doc.parts.find(*part);
  // Parts of another kind, such as headers, don't refuse, and neither does an identifier absent
  // from the table.
  if (it != s.doc.parts.end() && it->second.kind == doc::PartKind::TextBox) {
    return std::string("text boxes can't go inside a text box");
  }
  return std::nullopt;
}

// ---- Breaks and tables ----

Reply page_break(Session& s, const base::Json&) {
  // The contents are taken before type_text, since typing over a selection replaces it.
  base::Json replaced = selection_contents(s);
  if (CommandResult<void> typed = type_text(s, "\f"); !typed) return fail(std::move(typed.error()));
  return noting_replaced(selection_reply(s), std::move(replaced));
}

// Two page breaks with a paragraph split between them make the empty page. The first ends the
// current page, the second opens the new paragraph and ends the blank one, so text that followed
// the caret continues on the page after it.
Reply blank_page(Session& s, const base::Json&) {
  base::Json replaced = selection_contents(s);
  if (CommandResult<void> typed = type_text(s, "\f"); !typed) return fail(std::move(typed.error()));
  CommandResult<doc::Pos> next = split_paragraph(s, s.selection.focus);
  if (!next) return fail(std::move(next.error()));
  // Inserted at the position the split returned, at the start of the new paragraph, with default
  // formatting instead of the caret's.
  doc::EditResult<doc::Pos> after = s.doc.insert_text(*next, "\f", doc::CharProps{});
  if (!after) return edit_failed(after.error());
  s.selection = Selection::caret(*after);
  return noting_replaced(selection_reply(s), std::move(replaced));
}

// The most rows "insert.table" makes at once.
constexpr std::uint64_t kMostTableRows = 1000;

// Settles the size and the style before it touches the text, so a bad parameter is refused with
// the selection intact. The table then goes in as a block of its own between paragraphs, with the
// caret in its first cell.
Reply table(Session& s, const base::Json& params) {
  // Null is treated like a missing value and gets the default of 2. A string such as "3" is
  // refused instead of quietly becoming that default.
  for (std::string_view key : {"rows", "cols"}) {
    const base::Json* given = param(params, key);
    if (given != nullptr && !given->is_null() && !given->is_number()) {
      return fail(CommandError::bad_params("`" + std::string(key) + "` must be a number"));
    }
  }
  const std::uint64_t asked_rows = optional_count(params, "rows").value_or(2);
  const std::uint64_t asked_cols = optional_count(params, "cols").value_or(2);
  // The asked numbers are kept beside the clamped ones for the note in the reply. Asking for 5000
  // rows makes 1000, and asking for 0 makes 1.
  const std::uint64_t rows = std::clamp<std::uint64_t>(asked_rows, 1, kMostTableRows);
  const std::uint64_t cols = std::clamp<std::uint64_t>(asked_cols, 1, doc::Table::kMaxColumns);
  doc::Table made = doc::Table::create(rows, cols, available_width(s.doc));
  if (std::optional<std::string> style = optional_str(params, "style")) {
    const doc::Style* found = s.doc.styles.find(*style);
    if (found == nullptr) return fail(CommandError::bad_params("no table style `" + *style + "`"));
    // Stores the found style's own identifier, not the text given, so the reference is right
    // however the lookup matched.
    made.props.style = found->id;
  } else {
    // Without a style parameter the table keeps the one Table::create gave it, which this line
    // expects to be set, and makes sure the document has it.
    s.doc.styles.ensure_builtin(*made.props.style);
  }
  // Taken while the selection still stands, before the deletion can change it. The path that
  // follows is meaningful only together with this story.
  const doc::StoryRef story = s.selection.focus.story;
  base::Json replaced = selection_contents(s);
  CommandResult<doc::Pos> at = delete_selection(s);
  if (!at) return fail(std::move(at.error()));
  doc::Path path = at->path;
  // A table can't stand inside a paragraph. With the caret within paragraph 3, the split leaves
  // its second half at 4, and the table takes index 4 and pushes that half to 5. At offset 0 there
  // is no split and the table goes in front of the paragraph.
  if (at->off != 0) {
    doc::EditResult<doc::Pos> second = s.doc.split_paragraph(*at);
    if (!second) return edit_failed(second.error());
    path = second->path;
  }
  // The path must have at least one index, because the block after the table is found by raising
  // the last one.
  if (path.empty()) path.push_back(0);
  if (doc::EditStatus done = s.doc.insert_block(story, path, std::move(made)); !done) return edit_failed(done.error());
  doc::Path next = path;
  ++next.back();
  // Makes sure a block follows the table, so there is always a place behind it for the caret. An
  // empty paragraph is added only when the story or cell would otherwise end with the table.
  if (s.doc.block_at(story, next) == nullptr) {
    if (doc::EditStatus done = s.doc.insert_block(story, next, doc::Paragraph()); !done) {
      return edit_failed(done.error());
    }
  }
  // Three zeros extend the table's path down to the first paragraph of its first cell.
  doc::Path cell = path;
  cell.insert(cell.end(), {0, 0, 0});
  s.selection = Selection::caret(doc::Pos{story, std::move(cell), 0});
  base::Json reply_path = base::Json::array();
  for (std::size_t i : path) reply_path.push_back(i);
  base::Json reply{{"table", std::move(reply_path)}};
  // The table is still made when the numbers were out of range, and the note tells the caller what
  // changed. A request within the limits gets no note.
  if (rows != asked_rows || cols != asked_cols) {
    const auto n = [](std::uint64_t v) { return std::to_string(v); };
    reply["note"] = "the table has " + n(rows) + " × " + n(cols) + " (rows × columns) for the " + n(asked_rows) +
                    " × " + n(asked_cols) + " asked: a new table has 1 to " + n(kMostTableRows) + " rows and 1 to " +
                    n(doc::Table::kMaxColumns) + " columns";
  }
  return noting_replaced(std::move(reply), std::move(replaced));
}

// ---- Pictures, shapes, text boxes, WordArt ----

Reply picture(Session& s, const base::Json& params) {
  // Takes the bytes from "data" or else from "path", recognises the format, stores the bytes as
  // media and inserts an image sized in points. With neither parameter it asks the interface to
  // open its picture dialog and leaves the document alone.
  std::vector<std::uint8_t> bytes;
  if (std::optional<std::string> data = optional_str(params, "data")) {
    std::optional<std::vector<std::uint8_t>> decoded = base::base64_decode_lenient(*data, base::Base64Padding::Skipped);
    if (!decoded) return fail(CommandError::bad_params("bad base64 data"));
    bytes = std::move(*decoded);
  } else if (std::optional<std::string> path = optional_str(params, "path")) {
    base::Result<io::BoundedRead> read = io::read_bounded(*path, *path, kMaxPictureBytes + 1);
    if (!read) return fail(CommandError::failed(read.error().text));
    if (read->too_large) return fail(CommandError::failed("image is larger than 200 MB"));
    bytes = std::move(read->bytes);
  } else {
    s.ui_requests.push_back(base::Json{{"open", "insertPicture"}});
    return selection_reply(s);
  }
  // Applies to both sources; base64 data has had no size test before this point.
  if (bytes.size() > kMaxPictureBytes) return fail(CommandError::failed("image is larger than 200 MB"));
  // The format comes from the bytes themselves, so a file with the wrong extension still works. An
  // unknown format and unreadable dimensions end in the same error.
  const std::optional<picture::Format> format = picture::sniff_format(bytes);
  const std::optional<picture::PixelSize> pixels = format ? picture::pixel_size(*format, bytes) : std::nullopt;
  if (!pixels) return fail(CommandError::failed("not a supported image (PNG, JPEG, GIF, WebP, BMP)"));
  // Comes after the tests above, so data that isn't a supported image never enters the document's
  // media.
  const std::string media = s.doc.add_media(bytes, picture::media_extension(bytes));

  float width = static_cast<float>(pixels->width) * kPixelToPoint;
  float height = static_cast<float>(pixels->height) * kPixelToPoint;
  // The width asked for is stored as given; the height follows in double precision.
  if (std::optional<float> wanted = optional_f32(params, "width")) {
    const float target = std::max(*wanted, 4.0F);
    // An image of 1200 by 800 pixels is 900 by 600 points. Asked for at 300, it gets a factor of
    // one third and becomes 300 by 200. The divisor is kept at 1 or more so that a width of zero
    // can't divide.
    const double factor = static_cast<double>(target) / static_cast<double>(std::max(width, 1.0F));
    height = static_cast<float>(static_cast<double>(height) * factor);
    // An image narrower than one point was scaled against 1 instead of its own width, so its width
    // takes the same factor as its height and the proportions stay.
    width = width >= 1.0F ? target : static_cast<float>(static_cast<double>(width) * factor);
  }
  // Runs after the requested width was applied, so even that can't exceed the text width. An image
  // of 900 by 600 with 468 available becomes 468 by 312. The height is computed first because it
  // needs the old width.
  if (const float room = available_width(s.doc); width > room) {
    height = static_cast<float>(static_cast<double>(height) * room / width);
    width = room;
  }
  doc::obj::Image image;
  image.media = media;
  image.w = width;
  image.h = height;
  image.alt = optional_str(params, "alt").value_or(std::string());
  CommandResult<Placed> placed = insert_object_at_selection(s, std::move(image));
  if (!placed) return fail(std::move(placed.error()));
  select_if_asked(s, params, placed->at);
  return noting_replaced(
      base::Json{{"media", media}, {"width", base::json_f32(width)}, {"height", base::json_f32(height)}},
      std::move(placed->replaced));
}

// Inserts a rectangle unless "kind" names another shape; a kind that can't be read is an error.
// Sizes outside the range are clamped without a note.
Reply shape(Session& s, const base::Json& params) {
  doc::ShapeKind kind = doc::ShapeKind::Rectangle;
  if (const base::Json* given = param(params, "kind")) {
    json::Result<doc::ShapeKind> read = json::from_value_shape_kind(*given);
    if (!read) return fail(CommandError::bad_params(read.error().message));
    kind = *read;
  }
  const bool line = kind == doc::ShapeKind::Line;
  doc::obj::Shape made;
  made.kind = kind;
  made.w = std::clamp(optional_f32(params, "width").value_or(108.0F), 4.0F, 2000.0F);
  // A line is 1 point high by default, which keeps it level; other shapes start at 72.
  made.h = std::clamp(optional_f32(params, "height").value_or(line ? 1.0F : 72.0F), 1.0F, 2000.0F);
  if (std::optional<std::string> fill = optional_str(params, "fill")) {
    // A given fill is taken as the parser returns it, without falling back to the accent colour.
    // Lines get no fill unless one is asked for.
    made.fill = doc::parse_hex_color(*fill);
  } else if (!line) {
    made.fill = kAccent;
  }
  std::optional<doc::Rgb> stroke;
  if (std::optional<std::string> given = optional_str(params, "stroke")) stroke = doc::parse_hex_color(*given);
  // Unlike the fill, a stroke that is missing or yields no colour falls back to the default, so
  // the outline always has one.
  made.stroke = stroke.value_or(kShapeStroke);
  made.stroke_width = 1;
  CommandResult<Placed> placed = insert_object_at_selection(s, std::move(made));
  if (!placed) return fail(std::move(placed.error()));
  select_if_asked(s, params, placed->at);
  return noting_replaced(selection_reply(s), std::move(placed->replaced));
}

// The text lives in a document part of its own and the shape in the paragraph only points to it.
// The part is made first because the shape needs its identifier.
Reply text_box(Session& s, const base::Json& params) {
  const std::string text = optional_str(params, "text").value_or(std::string());
  const float width = std::clamp(optional_f32(params, "width").value_or(144.0F), 18.0F, 2000.0F);
  const float height = std::clamp(optional_f32(params, "height").value_or(72.0F), 18.0F, 2000.0F);
  doc::Blocks blocks;
  blocks.push_back(doc::share_block(doc::Paragraph::from_text(text, doc::CharProps{})));
  doc::EditResult<std::uint32_t> id = s.doc.add_part(doc::PartKind::TextBox, std::move(blocks));
  if (!id) return edit_failed(id.error());
  doc::obj::Shape box;
  box.kind = doc::ShapeKind::TextBox;
  box.w = width;
  box.h = height;
  box.fill = doc::Rgb{0xFF, 0xFF, 0xFF};
  box.stroke = doc::Rgb{0, 0, 0};
  box.stroke_width = 0.75F;
  box.story = *id;
  CommandResult<Placed> placed = insert_object_at_selection(s, std::move(box));
  if (!placed) return fail(std::move(placed.error()));
  // Replaces the caret set behind the shape: it goes into the box, after any given text, so that
  // typing continues there.
  s.selection = Selection::caret(s.doc.story_end(doc::StoryRef::of_part(*id)));
  return noting_replaced(base::Json{{"story", *id}}, std::move(placed->replaced));
}

// Inserts ordinary text, bold and in the accent colour at size 36, not a drawing object.
Reply word_art(Session& s, const base::Json& params) {
  const std::string text = optional_str(params, "text").value_or("Your text here");
  doc::CharProps props;
  props.bold = true;
  props.size = 36;
  props.color = doc::TextColor::of(kAccent);
  base::Json replaced = selection_contents(s);
  CommandResult<doc::Pos> at = delete_selection(s);
  if (!at) return fail(std::move(at.error()));
  doc::EditResult<doc::Pos> after = s.doc.insert_text(*at, text, props);
  if (!after) return edit_failed(after.error());
  // The new text is left selected, so typing replaces the sample words straight away.
  s.selection = Selection{*at, *after};
  return noting_replaced(selection_reply(s), std::move(replaced));
}

// ---- Links, bookmarks, fields, symbols, dates ----

Reply link(Session& s, const base::Json& params) {
  const std::optional<std::string> url = optional_str(params, "url");
  // A missing address opens the link dialog in the interface, while an empty one is an error.
  if (!url) {
    s.ui_requests.push_back(base::Json{{"open", "link"}});
    return selection_reply(s);
  }
  if (url->empty() || url->size() > kMaxLinkBytes) return fail(CommandError::bad_params("bad url"));
  // Done ahead of both branches, since either may put the first link into the document.
  s.doc.styles.ensure_builtin("Hyperlink");
  // With text selected, the link is laid over it and the words stay; "text" counts only when the
  // selection is empty.
  if (!s.selection.is_collapsed()) {
    const auto [start, end] = s.selection.ordered();
    const std::string target = *url;
    doc::EditStatus done = s.doc.format_range(start, end, [&target](doc::CharProps& p) { set_link(p, target); });
    if (!done) return edit_failed(done.error());
    return selection_reply(s);
  }
  // Without a text to show, the address itself is displayed.
  const std::string shown = optional_str(params, "text").value_or(*url);
  doc::CharProps props = s.caret_char_props();
  set_link(props, *url);
  doc::EditResult<doc::Pos> after = s.doc.insert_text(s.selection.focus, shown, props);
  if (!after) return edit_failed(after.error());
  s.selection = Selection::caret(*after);
  // Drops the link from the formatting kept for the caret. Otherwise text typed next could
  // continue the hyperlink.
  s.caret_props = doc::CharProps{};
  return selection_reply(s);
}

Reply remove_link(Session& s, const base::Json&) {
  return format::apply_to_selection(s, [](doc::CharProps& p) { clear_link(p); });
}

// A name marks one place, so setting it again moves the bookmark. All old marks with the name are
// taken out, the positions are corrected for the removed bytes, and a new pair is put around the
// selection.
Reply bookmark(Session& s, const base::Json& params) {
  CommandResult<std::string> given = require_str(params, "name");
  if (!given) return fail(std::move(given.error()));
  // Trimmed before the test, so blanks around the name are forgiven while a space inside it is
  // refused.
  const std::string name(doc::trim_white_space(*given));
  if (!valid_bookmark_name(name)) {
    return fail(CommandError::bad_params(
        "bookmark names start with a letter, have no spaces and at most 40 characters"));
  }
  // Copies of the selection's ends in document order. They are corrected separately below, as are
  // the anchor and focus, which may run the other way.
  auto [start, end] = s.selection.ordered();
  const std::set<Mark> marks = marks_of_bookmark(s.doc, name);
  // Removed last first, so each offset still names its placeholder.
  for (auto it = marks.rbegin(); it != marks.rend(); ++it) {
    doc::EditResult<doc::Paragraph*> p = s.doc.para_mut(doc::StoryRef::body(), it->path);
    if (!p) return edit_failed(p.error());
    if (doc::EditStatus done = (*p)->remove_range(it->off, it->off + kPlaceholderBytes); !done) {
      return edit_failed(done.error());
    }
    (*p)->touch();
  }
  // Moves a position back by the bytes of the marks that stood before it in its paragraph. If a
  // placeholder takes 3 bytes and marks stood at 0 and 8, offset 14 becomes 8. A mark at the
  // position itself doesn't count, since the text before it is unchanged.
  const auto shift = [&marks](doc::Pos& pos) {
    // Old marks were removed from the body only, so positions in other stories are still right,
    // even where their path looks the same.
    if (!pos.story.is_body()) return;
    std::uint64_t removed = 0;
    for (const Mark& m : marks) {
      if (m.path == pos.path && m.off < pos.off) removed += kPlaceholderBytes;
    }
    // The subtraction stops at zero, because the unsigned offset would otherwise wrap to a huge
    // value.
    pos.off -= std::min(removed, pos.off);
  };
  shift(start);
  shift(end);
  shift(s.selection.anchor);
  shift(s.selection.focus);
  // The end goes in first, so the start's offset is still valid for the second insertion. With an
  // empty selection both share one offset, and the start, inserted last, lands in front of the
  // end.
  if (doc::EditResult<doc::Pos> done = s.doc.insert_object(end, doc::obj::BookmarkEnd{name}, doc::CharProps{}); !done) {
    return edit_failed(done.error());
  }
  if (doc::EditResult<doc::Pos> done = s.doc.insert_object(start, doc::obj::BookmarkStart{name}, doc::CharProps{});
      !done) {
    return edit_failed(done.error());
  }
  // start and end are still the positions from before the two insertions; this last step settles
  // the selection against the new marks.
  keep_selection_between_marks(s, start, end);
  return selection_reply(s);
}

// The field goes in with the caller's result or an empty one, and a field update afterwards may
// work out the real value.
Reply field(Session& s, const base::Json& params) {
  CommandResult<std::string> given = require_str(params, "instr");
  if (!given) return fail(std::move(given.error()));
  const std::string instr(doc::trim_white_space(*given));
  if (instr.empty() || instr.size() > kMaxFieldBytes) return fail(CommandError::bad_params("bad field code"));
  CommandResult<Placed> placed =
      insert_object_at_selection(s, doc::obj::Field{instr, optional_str(params, "result").value_or(std::string()), false});
  if (!placed) return fail(std::move(placed.error()));
  (void)references::update_fields(s);  // a failure there leaves the cached result
  return noting_replaced(selection_reply(s), std::move(placed->replaced));
}

// Without a font the characters are typed as usual. With one, the caret's formatting is changed
// for the length of this call only.
Reply symbol(Session& s, const base::Json& params) {
  CommandResult<std::string> chars = require_str(params, "char");
  if (!chars) return fail(std::move(chars.error()));
  const std::size_t count = base::utf8::scalar_count(*chars);
  if (count < 1 || count > kMaxSymbolChars) return fail(CommandError::bad_params("char: 1–64 characters"));
  std::optional<std::string> font;
  if (std::optional<std::string> given = optional_str(params, "font")) {
    const std::string_view trimmed = doc::trim_white_space(*given);
    if (trimmed.size() > kMaxFontBytes) return fail(CommandError::bad_params("font: a family name"));
    // A font of nothing but blanks counts as not given, so no empty family name is stored.
    if (!trimmed.empty()) font = std::string(trimmed);
  }
  base::Json replaced = selection_contents(s);
  if (!font) {
    if (CommandResult<void> typed = type_text(s, *chars); !typed) return fail(std::move(typed.error()));
    return noting_replaced(selection_reply(s), std::move(replaced));
  }
  const doc::CharProps before = s.caret_char_props();
  doc::CharProps with_font = before;
  with_font.font = *font;
  s.caret_props = std::move(with_font);
  CommandResult<void> typed = type_text(s, *chars);
  // Restored before the result is tested, so a failed insertion doesn't leave the symbol's font on
  // the caret for later typing.
  s.caret_props = before;
  if (!typed) return fail(std::move(typed.error()));
  return noting_replaced(selection_reply(s), std::move(replaced));
}

// Without "update" the date is plain text that stays as it is. With true it becomes a field that
// keeps the pattern and shows the same text as its first result.
Reply date_time(Session& s, const base::Json& params) {
  const std::string pattern = optional_str(params, "format").value_or("M/d/yyyy");
  const std::string text = format_date(pattern);
  const base::Json* update = param(params, "update");
  if (update != nullptr && update->is_boolean() && update->get<bool>()) {
    CommandResult<Placed> placed =
        insert_object_at_selection(s, doc::obj::Field{"DATE \\@ \"" + pattern + "\"", text, false});
    if (!placed) return fail(std::move(placed.error()));
    return noting_replaced(selection_reply(s), std::move(placed->replaced));
  }
  base::Json replaced = selection_contents(s);
  if (CommandResult<void> typed = type_text(s, text); !typed) return fail(std::move(typed.error()));
  return noting_replaced(selection_reply(s), std::move(replaced));
}

// ---- Paragraph formatting and files ----

Reply drop_cap(Session& s, const base::Json& params) {
  // The limit applies before the narrowing to eight bits. 300 becomes 10, where the cast alone
  // would turn it into 44.
  const auto lines = static_cast<std::uint8_t>(std::min<std::uint64_t>(optional_count(params, "lines").value_or(3), 10));
  return para::apply_to_paragraphs(s, [lines](doc::ParaProps& p) { set_drop_cap(p, lines); });
}

// The line is a border on the selected paragraphs, so no object is inserted and nothing selected
// is replaced.
Reply horizontal_line(Session& s, const base::Json&) {
  return para::apply_to_paragraphs(s, [](doc::ParaProps& p) { horizontal_line_borders(p); });
}

Reply text_from_file(Session& s, const base::Json& params) {
  CommandResult<std::string> path = require_str(params, "path");
  if (!path) return fail(std::move(path.error()));
  // The file is opened and turned into a fragment before the selection is touched, so one that
  // can't be read costs the user no text.
  base::Result<io::OpenedFile> opened = io::open_path(*s.services().codecs, *path, std::nullopt);
  if (!opened) return fail(CommandError::failed(opened.error().text));
  const doc::Fragment content = doc::Fragment::from_document(opened->doc);
  base::Json replaced = selection_contents(s);
  CommandResult<doc::Pos> at = delete_selection_for_replacement(s);
  if (!at) return fail(std::move(at.error()));
  doc::EditResult<doc::Pos> after = s.doc.insert_fragment(*at, content);
  if (!after) return edit_failed(after.error());
  s.selection = Selection::caret(*after);
  // What reading changed to keep the file's content within the model's limits.
  if (!opened->warnings.empty()) s.status = io::warnings_text(*opened);
  return noting_replaced(selection_reply(s), std::move(replaced));
}

// ---- Headers, footers, page numbers, cover page ----

Reply header(Session& s, const base::Json& params) { return fill_header_footer(s, params, HeaderFooter::Header); }
Reply footer(Session& s, const base::Json& params) { return fill_header_footer(s, params, HeaderFooter::Footer); }
Reply edit_header(Session& s, const base::Json& params) { return edit_header_footer(s, params, HeaderFooter::Header); }
Reply edit_footer(Session& s, const base::Json& params) { return edit_header_footer(s, params, HeaderFooter::Footer); }

Reply close_header(Session& s, const base::Json&) {
  header_footer::leave(s);
  return selection_reply(s);
}

// Resets the sections' header sets only. The parts they pointed to are not taken out of the
// document here.
Reply remove_header(Session& s, const base::Json&) {
  for_every_section_record(s.doc, [](doc::SectionProps& p) { p.headers = doc::HeaderSet{}; });
  return selection_reply(s);
}

Reply remove_footer(Session& s, const base::Json&) {
  s.doc.lastSection.footers = doc::HeaderSet{};
  return selection_reply(s);
}

// "current" puts a page field at the caret. Otherwise the number becomes the entire content of a
// header or footer, and text already there is replaced.
Reply page_number(Session& s, const base::Json& params) {
  const std::string position = optional_str(params, "position").value_or("bottom");
  if (position == "current") {
    CommandResult<Placed> placed = insert_object_at_selection(s, doc::obj::Field{"PAGE", "1", false});
    if (!placed) return fail(std::move(placed.error()));
    return noting_replaced(selection_reply(s), std::move(placed->replaced));
  }
  // Only "top" selects the header; any other value, known or not, ends in the footer. The
  // alignment works the same way, with centre as the fallback.
  const HeaderFooter which = position == "top" ? HeaderFooter::Header : HeaderFooter::Footer;
  const std::string align = optional_str(params, "align").value_or("center");
  const std::optional<std::string> format = optional_str(params, "format");
  // Only the letters "of" are looked for, so "x of y" and "Page 1 of 9" both select the long form,
  // and a format without them gives the bare number.
  const bool long_form = format && format->find("of") != std::string::npos;

  CommandResult<std::uint32_t> id = caret_header_part(s, which);
  if (!id) return fail(std::move(id.error()));
  doc::Paragraph p;
  p.props.style = std::string(style_of(which));
  p.props.align = align == "left" ? doc::Align::Left : align == "right" ? doc::Align::Right : doc::Align::Center;
  p.props.tabs = std::vector<doc::TabStop>{doc::TabStop{0, doc::TabAlign::Clear, doc::TabLeader::None}};
  if (long_form) {
    doc::CharProps bold;
    bold.bold = true;
    // Builds "Page 1 of 1" from two text pieces and two bold fields. Both numbers are the starting
    // value append_field stores, not counted pages.
    append_text(p, "Page ", doc::CharProps{});
    append_field(p, "PAGE", bold);
    append_text(p, " of ", doc::CharProps{});
    append_field(p, "NUMPAGES", bold);
  } else {
    append_field(p, "PAGE", doc::CharProps{});
  }
  // Tidies the runs once, after the pieces have been added one by one and before the paragraph is
  // shared as a block.
  p.normalize_runs();
  doc::Blocks blocks;
  blocks.push_back(doc::share_block(std::move(p)));
  if (doc::EditStatus done = s.doc.set_story_blocks(doc::StoryRef::of_part(*id), std::move(blocks)); !done) {
    return edit_failed(done.error());
  }
  // Answers with the part's identifier and leaves the selection alone, so the caret stays where
  // the user was working.
  return base::Json{{"story", *id}};
}

// Goes in front of the body wherever the caret is, and replaces neither the selection nor an
// earlier cover page.
Reply cover_page(Session& s, const base::Json& params) {
  const std::string title = optional_str(params, "title").value_or("Document Title");
  const std::string subtitle = optional_str(params, "subtitle").value_or("Document subtitle");
  const std::string author = optional_str(params, "author").value_or(s.author);
  const std::string date = format_date("MMMM d, yyyy");
  const doc::Pos start = s.doc.story_start(doc::StoryRef::body());
  // Splitting at the very start leaves an empty paragraph there for the cover to go into, so its
  // last lines can't run together with the document's first paragraph.
  if (doc::EditResult<doc::Pos> split = s.doc.split_paragraph(start); !split) return edit_failed(split.error());
  doc::Fragment cover;
  for (doc::Block& b : cover_blocks(title, subtitle, author, date)) cover.blocks.push_back(std::move(b));
  for (std::string_view style : {"Title", "Subtitle"}) s.doc.styles.ensure_builtin(style);
  if (doc::EditResult<doc::Pos> pasted = s.doc.insert_fragment(start, cover); !pasted) {
    return edit_failed(pasted.error());
  }
  // The start is looked up again after the insertion, so the caret stands at the top of the new
  // cover page.
  s.selection = Selection::caret(s.doc.story_start(doc::StoryRef::body()));
  return selection_reply(s);
}

}  // namespace commands::insert
