/*
 * Runs the page layout commands: a table ties each command name to a handler that checks its JSON
 * parameters and writes the result into the document. Section values go through
 * for_selected_sections to the sections the selection covers, and the reply then shows the section
 * at the caret; switches such as hyphenation go to the document settings instead. Where a
 * parameter is left out, the caret's section often supplies the value to keep or to flip. Section
 * breaks and columns that run forward share insert_section_break. Lengths are in points, 72 to the
 * inch.
 */
#include "commands/page_layout.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/ascii.h"
#include "doc/numbering.h"
#include "engine/json/props_section.h"

namespace commands::page_layout {

namespace {

// ---- Tables ----

constexpr std::array<Paper, 12> kPapers{{
    {"Letter", 612, 792},
    {"Legal", 612, 1008},
    {"Executive", 522, 756},
    {"A3", 841.89F, 1190.55F},
    {"A4", 595.28F, 841.89F},
    {"A5", 419.53F, 595.28F},
    {"B4 (JIS)", 728.5F, 1031.8F},
    {"B5 (JIS)", 515.9F, 728.5F},
    {"Tabloid", 792, 1224},
    {"Statement", 396, 612},
    {"Envelope #10", 297, 684},
    {"Envelope DL", 311.8F, 623.6F},
}};

// The four sides go to the selected sections, while `mirror` goes to a setting of the whole
// document.
struct MarginPreset {
  std::string_view name;
  float top, bottom, left, right;
  bool mirror;
};

constexpr std::array<MarginPreset, 6> kMarginPresets{{
    {"normal", 72, 72, 72, 72, false},
    {"narrow", 36, 36, 36, 36, false},
    {"moderate", 72, 72, 54, 54, false},
    {"wide", 72, 72, 144, 144, false},
    {"mirrored", 72, 72, 90, 72, true},
    {"office2003", 72, 72, 90, 90, false},
}};

constexpr float kMinPage = 72;
constexpr float kMaxPage = 1584;
// A quarter of an inch. It is also the floor of text_width, so column arithmetic starts from a
// positive width.
constexpr float kMinColumn = 18;
constexpr float kMaxColumnSpace = 300;
constexpr std::uint32_t kMaxColumns = 12;
constexpr std::uint32_t kMaxPageNumStart = 100000;

constexpr std::string_view kPageSetup = "Layout › Page Setup";
constexpr std::string_view kNone = "";

// The closing flag is false for layout.section, hf.next and hf.previous. The first changes
// nothing, and the walk behind the other two raises the revision itself when it has to create a
// part.
constexpr CommandRow kRows[] = {
    {"layout.margins", "Margins", kPageSetup, kNone,
     R"({"preset"?: "normal|narrow|moderate|wide|mirrored|office2003", "top"?: pt, "bottom"?: pt, "left"?: pt, "right"?: pt, "gutter"?: pt})",
     nullptr, &margins, true},
    {"layout.orientation", "Orientation", kPageSetup, kNone, R"({"value": "portrait|landscape"})", nullptr,
     &orientation, true},
    {"layout.size", "Size", kPageSetup, kNone, R"({"name"?: "Letter|Legal|A4|…", "width"?: pt, "height"?: pt})",
     nullptr, &size, true},
    {"layout.columns", "Columns", kPageSetup, kNone,
     R"({"count": 1-12, "space"?: pt, "separator"?: bool, "preset"?: "left|right", "widths"?: [[width pt, space after pt], …] (unequal columns; sets the count), "apply"?: "section|document|forward"})",
     nullptr, &columns, true},
    {"layout.break", "Breaks", kPageSetup, kNone,
     R"({"kind": "page|column|textWrapping|nextPage|continuous|evenPage|oddPage"})", nullptr, &break_, true},
    {"layout.lineNumbers", "Line Numbers", kPageSetup, kNone,
     R"({"value": "none|continuous|restartPage|restartSection"})", nullptr, &line_numbers, true},
    {"layout.hyphenation", "Hyphenation", kPageSetup, kNone, "{}", nullptr, &hyphenation, true},
    {"layout.pageSetup", "Page Setup", kPageSetup, kNone, R"({"section"?: SectionProps})", nullptr, &page_setup,
     true},
    {"layout.verticalAlign", "Vertical Alignment", "Layout › Page Setup › Layout", kNone, "{}", nullptr,
     &vertical_align, true},
    {"layout.differentFirstPage", "Different First Page", "Header & Footer › Options", kNone, "{}", nullptr,
     &different_first_page, true},
    {"layout.differentOddEven", "Different Odd & Even Pages", "Header & Footer › Options", kNone, "{}", nullptr,
     &different_odd_even, true},
    {"layout.pageNumberFormat", "Format Page Numbers", "Insert › Header & Footer › Page Number", kNone,
     R"({"format"?: "decimal|lowerRoman|upperRoman|lowerLetter|upperLetter", "start"?: n})", nullptr,
     &page_number_format, true},
    {"layout.section", "Section Properties", kPageSetup, kNone, "{}", nullptr, &section, false},
    {"layout.linkToPrevious", "Link to Previous", "Header & Footer › Navigation", "",
     R"({"footer"?: bool})", nullptr, &link_to_previous, true},
    {"hf.next", "Next Section", "Header & Footer › Navigation", "", "{}", nullptr, &next_header_footer, false},
    {"hf.previous", "Previous Section", "Header & Footer › Navigation", "", "{}", nullptr, &previous_header_footer,
     false},
    {"hf.position", "Header/Footer Position", "Header & Footer › Position", "",
     R"({"header"?: pt, "footer"?: pt})", nullptr, &header_footer_position, true},
};

// ---- Helpers ----

std::size_t block_index(const doc::Pos& pos) { return pos.path.empty() ? 0 : pos.path.front(); }

// Calls `change` on every section of the selection.
template <class Change>
void for_selected_sections(Session& s, Change&& change) {
  for (std::size_t block : selected_sections(s)) change(s.doc.section_props_mut(block));
}

std::string string_or_empty(const base::Json& params, std::string_view key) {
  return optional_str(params, key).value_or(std::string());
}

// A Letter page with side margins of 72 and no gutter gives 612 - 72 - 72 - 0 = 468. Margins that
// use up the page give 18 instead of zero or less.
float text_width(const doc::SectionProps& p) {
  return std::max(p.pageW - p.marginLeft - p.marginRight - p.gutter, kMinColumn);
}

// ---- Section breaks ----

std::optional<doc::SectionStart> section_start(std::string_view kind) {
  if (kind == "nextPage") return doc::SectionStart::NextPage;
  if (kind == "continuous") return doc::SectionStart::Continuous;
  if (kind == "evenPage") return doc::SectionStart::EvenPage;
  if (kind == "oddPage") return doc::SectionStart::OddPage;
  return std::nullopt;
}

// Splits the paragraph at the caret. A paragraph that carries section properties closes a section,
// so the first half receives a copy of the current ones, and the section that now begins with the
// second half gets the new kind of start.
Reply insert_section_break(Session& s, doc::SectionStart start) {
  const doc::Pos& focus = s.selection.focus;
  // A longer path points inside a nested block such as a table cell. The test stands before the
  // delete, so a refused break leaves the text as it was.
  if (!focus.story.is_body() || focus.path.size() > 1) {
    return fail(CommandError::failed("section breaks go in the main text"));
  }
  // Read before the delete, since afterwards the replaced text is gone and the reply could not
  // report it.
  base::Json replaced = selection_contents(s);
  CommandResult<doc::Pos> at = delete_selection(s);
  if (!at) return fail(std::move(at.error()));
  const doc::SectionProps kept = section_at_caret(s);
  doc::EditResult<doc::Pos> second = s.doc.split_paragraph(*at);
  if (!second) return edit_failed(second.error());
  doc::EditResult<doc::Paragraph*> first = s.doc.para_mut(at->story, at->path);
  if (!first) return edit_failed(first.error());
  (*first)->section = kept;
  (*first)->touch();
  // The start kind belongs to the section after the break. Breaking a nextPage section with
  // "continuous" leaves the first part nextPage and makes the second continuous.
  doc::SectionProps next = kept;
  next.start = start;
  s.doc.section_props_mut(block_index(*second)) = std::move(next);
  s.selection = Selection::caret(*second);
  return noting_replaced(selection_reply(s), std::move(replaced));
}

// ---- Columns ----

CommandError widths_error() {
  return CommandError::bad_params("widths: [[width, space after], …] in points, 1–12 columns");
}

// The columns of "widths", checked against the text width.
CommandResult<doc::Columns> unequal_columns(const base::Json& widths, float space, float text) {
  // Refusing an empty list lets entries.front() below rely on a first column. Example: [[200, 36],
  // [232]] on a text width of 468 adds up to 468 and gives two columns with a space of 36.
  if (!widths.is_array() || widths.empty() || widths.size() > kMaxColumns) return fail(widths_error());
  std::vector<std::pair<float, float>> entries;
  double total = 0;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    const base::Json& entry = widths[i];
    if (!entry.is_array() || entry.empty() || !entry[0].is_number()) return fail(widths_error());
    const float width = static_cast<float>(entry[0].get<double>());
    // Tested after the narrowing to float, so that a number too large for a float is refused as
    // well.
    if (!std::isfinite(width)) return fail(widths_error());
    float after = 0;
    // The last column has nothing after it, so a space given there is ignored. A space that is no
    // finite number counts as 0 instead of failing the command.
    if (i + 1 < widths.size() && entry.size() > 1 && entry[1].is_number()) {
      const float given = static_cast<float>(entry[1].get<double>());
      if (std::isfinite(given)) after = given;
    }
    if (width < kMinColumn || after < 0 || after > kMaxColumnSpace) {
      return fail(CommandError::bad_params("each column must be at least 0.25\" wide, with 0–300 pt after it"));
    }
    total += static_cast<double>(width) + after;
    entries.emplace_back(width, after);
  }
  // One point of slack absorbs rounding in the given widths: on 468 points of text a total of
  // 468.8 passes and 469.5 does not.
  if (total > static_cast<double>(text) + 1) {
    return fail(CommandError::bad_params(
        fmt::format("the columns ({:.0f} pt) are wider than the text ({:.0f} pt)", total, text)));
  }
  doc::Columns out;
  out.count = static_cast<std::uint32_t>(entries.size());
  out.space = space;
  // With several columns the common space repeats the first gap. A single column keeps the "space"
  // parameter and an empty width list, so its checked width is not stored.
  if (entries.size() > 1) {
    out.space = entries.front().second;
    out.widths = std::move(entries);
  }
  return out;
}

}  // namespace

std::span<const Paper> paper_sizes() { return kPapers; }

std::vector<CommandSpec> commands() { return specs_of(kRows); }

base::Json section_reply(const Session& s) { return json::to_value_section_props(section_at_caret(s)); }

Reply apply_columns(Session& s, const doc::Columns& columns) {
  for_selected_sections(s, [&](doc::SectionProps& p) { p.columns = columns; });
  return section_reply(s);
}

// Takes a named paper or a width with a height; the name wins when both are given. A section keeps
// its orientation, whatever order the two sides come in.
Reply size(Session& s, const base::Json& params) {
  float width = 0;
  float height = 0;
  if (std::optional<std::string> name = optional_str(params, "name")) {
    const auto paper = std::find_if(kPapers.begin(), kPapers.end(),
                                    [&](const Paper& p) { return base::ascii_iequals(p.name, *name); });
    if (paper == kPapers.end()) return fail(CommandError::bad_params("unknown paper `" + *name + "`"));
    width = paper->width;
    height = paper->height;
  } else {
    CommandResult<float> w = require_f32(params, "width");
    if (!w) return fail(std::move(w.error()));
    CommandResult<float> h = require_f32(params, "height");
    if (!h) return fail(std::move(h.error()));
    width = *w;
    height = *h;
  }
  // A NaN fails the comparison and is refused like a size out of range.
  const auto in_range = [](float v) { return v >= kMinPage && v <= kMaxPage; };
  if (!in_range(width) || !in_range(height)) return fail(CommandError::bad_params("page size must be 1\"–22\""));
  // The sides are sorted, then laid out by each section's own flag: 792 by 612 makes a portrait
  // section 612 wide and a landscape section 792 wide.
  const float small = std::min(width, height);
  const float large = std::max(width, height);
  for_selected_sections(s, [&](doc::SectionProps& p) {
    p.pageW = p.landscape ? large : small;
    p.pageH = p.landscape ? small : large;
  });
  return section_reply(s);
}

// Starts from the margins of the caret's section, so a side left out takes that value in the
// selected sections too. With a preset the single side parameters go unread, but the gutter is
// read either way.
Reply margins(Session& s, const base::Json& params) {
  const doc::SectionProps caret = section_at_caret(s);
  float top = caret.marginTop;
  float bottom = caret.marginBottom;
  float left = caret.marginLeft;
  float right = caret.marginRight;
  std::optional<bool> mirror;
  if (std::optional<std::string> name = optional_str(params, "preset")) {
    const auto preset = std::find_if(kMarginPresets.begin(), kMarginPresets.end(),
                                     [&](const MarginPreset& p) { return p.name == *name; });
    if (preset == kMarginPresets.end()) return fail(CommandError::bad_params("unknown preset `" + *name + "`"));
    top = preset->top;
    bottom = preset->bottom;
    left = preset->left;
    right = preset->right;
    mirror = preset->mirror;
  } else {
    top = optional_f32(params, "top").value_or(top);
    bottom = optional_f32(params, "bottom").value_or(bottom);
    left = optional_f32(params, "left").value_or(left);
    right = optional_f32(params, "right").value_or(right);
  }
  // Kept optional because a gutter that was not given must not overwrite those of the selected
  // sections; the room check falls back to the caret's.
  const std::optional<float> gutter = optional_f32(params, "gutter");
  const float checked_gutter = gutter.value_or(caret.gutter);
  // Half an inch, 36 points, has to remain in both directions. On a portrait Letter page left,
  // right and gutter may take 576 points together, top and bottom 756.
  if (left + right + checked_gutter > caret.pageW - 36 || top + bottom > caret.pageH - 36) {
    return fail(CommandError::bad_params("margins leave no room for text"));
  }
  // Comes after the last check, so a refused command changes no setting. Without a preset `mirror`
  // is empty and the setting stays.
  if (mirror) s.doc.settings.mirrorMargins = *mirror;
  const auto stored = [](float v) { return std::max(v, 0.0F); };
  for_selected_sections(s, [&](doc::SectionProps& p) {
    p.marginTop = stored(top);
    p.marginBottom = stored(bottom);
    p.marginLeft = stored(left);
    p.marginRight = stored(right);
    if (gutter) p.gutter = stored(*gutter);
  });
  return section_reply(s);
}

// Without one of the two names the orientation of the caret's section is flipped, and the selected
// sections take that one result, so a mixed selection ends up uniform.
Reply orientation(Session& s, const base::Json& params) {
  const std::string value = string_or_empty(params, "value");
  const bool landscape = value == "portrait" ? false : value == "landscape" ? true : !section_at_caret(s).landscape;
  for_selected_sections(s, [&](doc::SectionProps& p) {
    // A section already in the wanted orientation must not have its sides and margins swapped
    // again.
    if (p.landscape == landscape) return;
    p.landscape = landscape;
    std::swap(p.pageW, p.pageH);
    const float top = p.marginTop;
    const float bottom = p.marginBottom;
    const float left = p.marginLeft;
    const float right = p.marginRight;
    // The margins turn with the paper, and the two branches are inverses. Top 10, bottom 20, left
    // 30, right 40 becomes 30, 40, 20, 10 in landscape, and the other branch restores the first
    // set. The gutter is not moved.
    if (landscape) {
      p.marginTop = left;
      p.marginBottom = right;
      p.marginLeft = bottom;
      p.marginRight = top;
    } else {
      p.marginTop = right;
      p.marginBottom = left;
      p.marginLeft = top;
      p.marginRight = bottom;
    }
  });
  return section_reply(s);
}

// Without "section" this queues a request to open the dialog and leaves the document alone. With
// it, the decoded properties replace the whole struct of the selected sections.
Reply page_setup(Session& s, const base::Json& params) {
  const base::Json* given = param(params, "section");
  if (given == nullptr) {
    s.ui_requests.push_back(base::Json{{"open", "pageSetup"}});
    return section_reply(s);
  }
  json::Result<doc::SectionProps> decoded = json::from_value_section_props(*given);
  if (!decoded) return fail(CommandError::bad_params(decoded.error().message));
  for_selected_sections(s, [&](doc::SectionProps& p) { p = *decoded; });
  return section_reply(s);
}

Reply vertical_align(Session& s, const base::Json& params) {
  const std::string value = string_or_empty(params, "value");
  // A missing or unknown value means top alignment; it is not an error.
  const doc::VAlign align = value == "center"   ? doc::VAlign::Center
                            : value == "bottom" ? doc::VAlign::Bottom
                                                : doc::VAlign::Top;
  for_selected_sections(s, [&](doc::SectionProps& p) { p.valign = align; });
  return section_reply(s);
}

Reply different_first_page(Session& s, const base::Json& params) {
  // Without "value" the caret's section is flipped, and the others follow its result instead of
  // flipping on their own.
  const bool on = optional_bool(params, "value").value_or(!section_at_caret(s).titlePage);
  for_selected_sections(s, [&](doc::SectionProps& p) { p.titlePage = on; });
  return section_reply(s);
}

Reply different_odd_even(Session& s, const base::Json& params) {
  s.doc.settings.evenOddHeaders = optional_bool(params, "value").value_or(!s.doc.settings.evenOddHeaders);
  return selection_reply(s);
}

Reply hyphenation(Session& s, const base::Json& params) {
  s.doc.settings.autoHyphenation = optional_bool(params, "value").value_or(!s.doc.settings.autoHyphenation);
  return base::Json{{"value", s.doc.settings.autoHyphenation}};
}

// The parameters differ when left out: the format stays as each section has it, while the start is
// written regardless, so leaving it out removes a section's own start number.
Reply page_number_format(Session& s, const base::Json& params) {
  const std::optional<std::string> format = optional_str(params, "format");
  std::optional<std::uint32_t> start;
  if (std::optional<std::uint64_t> n = optional_count(params, "start")) {
    // The limit is applied in 64 bits before the narrowing; otherwise 4294967297 would wrap to 1
    // instead of becoming 100000.
    start = static_cast<std::uint32_t>(std::min<std::uint64_t>(*n, kMaxPageNumStart));
  }
  for_selected_sections(s, [&](doc::SectionProps& p) {
    if (format) p.pageNumFormat = doc::parse_num_format(*format);
    p.pageNumStart = start;
  });
  return section_reply(s);
}

Reply line_numbers(Session& s, const base::Json& params) {
  const std::string value = string_or_empty(params, "value");
  std::optional<doc::LineNumbering> numbering;
  // For "none" the optional stays empty, and writing it removes the line numbers. Other values
  // switch numbering on, and a missing or unknown one counts continuously.
  if (value != "none") {
    numbering = doc::LineNumbering{};
    numbering->countBy = 1;
    numbering->start = 1;
    numbering->distance = 0;
    numbering->restart = value == "restartPage"      ? doc::LineNumberRestart::Page
                         : value == "restartSection" ? doc::LineNumberRestart::Section
                                                     : doc::LineNumberRestart::Continuous;
  }
  for_selected_sections(s, [&](doc::SectionProps& p) { p.lineNumbers = numbering; });
  return section_reply(s);
}

Reply section(Session& s, const base::Json&) { return section_reply(s); }

// Builds one column layout, from "widths" or else from a count and preset, and then places it by
// "apply". The session is not touched before the layout has passed its checks.
Reply columns(Session& s, const base::Json& params) {
  const float space = std::clamp(optional_f32(params, "space").value_or(36.0F), 0.0F, kMaxColumnSpace);
  const bool separator = optional_bool(params, "separator").value_or(false);
  const std::optional<std::string> preset = optional_str(params, "preset");
  const float text = text_width(section_at_caret(s));

  doc::Columns made;
  const base::Json* widths = param(params, "widths");
  if (widths != nullptr && !widths->is_null()) {
    CommandResult<doc::Columns> unequal = unequal_columns(*widths, space, text);
    if (!unequal) return fail(std::move(unequal.error()));
    made = std::move(*unequal);
  } else {
    const bool two_sided = preset && (*preset == "left" || *preset == "right");
    const std::uint64_t count = optional_count(params, "count").value_or(two_sided ? 2 : 1);
    if (count < 1 || count > kMaxColumns) return fail(CommandError::bad_params("columns must be 1–12"));
    made.count = static_cast<std::uint32_t>(count);
    made.space = space;
    // The narrow column gets a third of what the space leaves. On 468 points with a space of 36
    // the columns are 144 and 288, and 144 + 36 + 288 fills the 468 again.
    const float narrow = (text - space) / 3;
    const float wide = 2 * (text - space) / 3;
    if (preset && *preset == "left") made.widths = {{narrow, space}, {wide, 0.0F}};
    if (preset && *preset == "right") made.widths = {{wide, space}, {narrow, 0.0F}};
  }
  if (made.count < 1 || made.count > kMaxColumns) return fail(CommandError::bad_params("columns must be 1–12"));
  made.separator = separator;

  const std::string apply = optional_str(params, "apply").value_or("section");
  if (apply == "section") return apply_columns(s, made);
  if (apply == "document") {
    for (const doc::SectionEntry& entry : s.doc.sections()) s.doc.section_props_mut(entry.block).columns = made;
    return section_reply(s);
  }
  if (apply == "forward") {
    // Collapsed to its start, the selection has nothing for the break to delete. The break leaves
    // the caret in the new section, so apply_columns reaches that one and the text before it keeps
    // its old columns.
    s.selection = Selection::caret(s.selection.ordered().first);
    Reply broke = insert_section_break(s, doc::SectionStart::Continuous);
    if (!broke) return broke;
    return apply_columns(s, made);
  }
  return fail(CommandError::bad_params("unknown apply `" + apply + "` (section, document or forward)"));
}

Reply break_(Session& s, const base::Json& params) {
  const std::string kind = optional_str(params, "kind").value_or("page");
  // A page, column or text-wrapping break is typed into the text, as its key types it.
  const std::string_view typed = kind == "page" ? "\f" : kind == "column" ? "\x0e" : kind == "textWrapping" ? "\n" : "";
  if (!typed.empty()) {
    if (CommandResult<void> done = type_text(s, typed); !done) return fail(std::move(done.error()));
    return selection_reply(s);
  }
  if (std::optional<doc::SectionStart> start = section_start(kind)) return insert_section_break(s, *start);
  return fail(CommandError::bad_params("unknown break `" + kind + "`"));
}

}  // namespace commands::page_layout
