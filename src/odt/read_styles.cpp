/*
 * Turns the start and end events of style elements into the tables of a Styles record, and looks
 * styles up in them. A start event opens a style, list style, page layout or master page; the
 * property elements inside it fill whichever is open, and its end event stores it, though a master
 * page is stored at its start. The open objects and the flags beside them are the state that start
 * and end share, so events must come in document order. The text of a header or footer is not read
 * here: its start leaves a master page index and slot for take_story_start to hand over.
 */
#include "odt/read_styles.h"

#include <algorithm>

#include "base/ascii.h"
#include "base/utf8.h"

namespace odt::read {
namespace {

struct FamilyName {
  std::string_view name;
  Family family;
};
// Two names lead to Family::graphic, so a "graphic" and a "presentation" style of one name share a
// key, and the later one read replaces the earlier.
constexpr FamilyName kFamilyNames[] = {
    {"paragraph", Family::paragraph},       {"text", Family::text},         {"table", Family::table},
    {"table-column", Family::table_column}, {"table-row", Family::table_row}, {"table-cell", Family::table_cell},
    {"section", Family::section},           {"graphic", Family::graphic},   {"presentation", Family::graphic},
};

// A list level's label as the model writes it: the prefix, the numbers of the levels shown
// (outermost first, joined by full stops) and the suffix.
std::string label_template(const Attributes& a, std::uint32_t level) {
  std::uint32_t shown = 1;
  if (auto display = parse_count(a.get("text:display-levels"))) shown = std::clamp<std::uint32_t>(*display, 1, level);
  std::string text(a.get("style:num-prefix").value_or(""));
  for (std::uint32_t k = level - shown + 1; k <= level; ++k) {
    if (k > level - shown + 1) text += '.';
    text += '%';
    // A level is written as one digit, so level 10 appears as %9.
    text += static_cast<char>('0' + std::min<std::uint32_t>(k, 9));
  }
  text += a.get("style:num-suffix").value_or("");
  return text;
}

// Takes the level counted from 1, as the file does, while the model's index counts from 0; a level
// of 0 would wrap round.
doc::Level list_level(Element element, std::uint32_t level, const Attributes& a) {
  const std::size_t index = level - 1;
  doc::Level out;
  if (element == Element::list_level_style_bullet || element == Element::list_level_style_image) {
    std::string_view bullet = a.get("text:bullet-char").value_or("");
    const std::string_view first = base::utf8::take_chars(bullet, 1);
    // Just the first character of the bullet text is used. Where there is none, as for an image
    // level that names no character, the label is U+2022.
    const base::utf8::Decoded decoded =
        first.empty() ? base::utf8::Decoded{U'\u2022', 0} : base::utf8::decode_lossy(first, 0);
    out = doc::Level::bullet(index, decoded.scalar);
  } else {
    out.format = num_format_of(a.get("style:num-format").value_or(""));
    out.text = label_template(a, level);
    if (auto start = parse_count(a.get("text:start-value"))) out.start = *start;
  }
  // What the file places states the level's indents; a level that places nothing has none.
  out.indent = 0;
  out.hanging = 0;
  return out;
}

}  // namespace

// A name not in the table gives Family::other; such styles are still stored and count towards
// kMaxStyles.
Family family_of(std::string_view name) {
  for (const FamilyName& f : kFamilyNames)
    if (f.name == name) return f.family;
  return Family::other;
}

// Lets callers read looks without a check: styles that carry none, as those of paragraphs and
// text, share one static object with nothing set.
const Style::Looks& Style::look() const {
  static const Looks kNone;
  return looks ? *looks : kNone;
}

// A level past the last is judged as the last, and a level the file does not define gives no
// numbers.
bool ListStyle::numbered(std::size_t level) const {
  const auto& l = levels[std::min(level, kListLevels - 1)];
  return l && l->format != doc::NumFormat::Bullet && l->format != doc::NumFormat::None;
}

// The pointer leads into a map node, so it stays valid while further styles are inserted; a later
// definition of the same name changes what it points to.
const Style* Styles::get(Family family, std::string_view name) const {
  const auto& map = families[static_cast<std::size_t>(family)];
  const auto it = map.find(name);
  return it == map.end() ? nullptr : &it->second;
}

const ListStyle* Styles::list_style(std::string_view name) const {
  const auto it = list_styles.find(name);
  return it == list_styles.end() ? nullptr : &it->second;
}

// The pointer leads into a vector, so it holds only until the next master page is added. Code that
// outlives that keeps the index, as master_ does.
MasterPage* Styles::master_page(std::string_view name) {
  const auto it = master_index.find(name);
  return it == master_index.end() ? nullptr : &master_pages[it->second];
}

// Ends at a name with no style, at a style already listed, or at kMaxStyleChain entries. With A's
// parent B and B's parent A, the chain of A is A, B. An unknown first name gives an empty chain.
std::vector<const Style*> Styles::chain(Family family, std::string_view name) const {
  std::vector<const Style*> out;
  for (;;) {
    const Style* style = get(family, name);
    if (style == nullptr || std::ranges::find(out, style) != out.end()) break;
    out.push_back(style);
    if (!style->parent || out.size() >= kMaxStyleChain) break;
    name = *style->parent;
  }
  return out;
}

// The exchange empties story_start_, so a second call returns nothing until another header or
// footer starts.
std::optional<std::pair<std::size_t, HeaderSlot>> StylePass::take_story_start() { return std::exchange(story_start_, {}); }

void StylePass::handle(const Event& event) {
  switch (event.kind) {
    case Event::Kind::start: start(event); return;
    case Event::Kind::end: end(event); return;
    case Event::Kind::text: return;
  }
}

// Only the elements named here are read; the attributes of all others are never parsed.
void StylePass::start(const Event& event) {
  const Attributes& a = event.attributes();
  switch (event.element) {
    case Element::font_face:
      if (auto name = a.get("style:name")) {
        // A face without a family stands for its own name. Spaces and then quotes around the
        // family are stripped, so "'Liberation Serif'" is stored without the quotes, and a family
        // left empty is not stored.
        std::string family(a.get("svg:font-family").value_or(*name));
        std::string_view first = base::trim_ascii_space(family, base::kXmlSpace);
        while (!first.empty() && (first.front() == '\'' || first.front() == '"')) first.remove_prefix(1);
        while (!first.empty() && (first.back() == '\'' || first.back() == '"')) first.remove_suffix(1);
        if (!first.empty()) styles_.fonts.insert_or_assign(std::string(*name), std::string(first));
      }
      return;
    case Element::automatic_styles: in_automatic_ = true; return;
    case Element::style: {
      style_.reset();
      auto name = a.get("style:name");
      // Leaves style_ empty, so the property elements inside a nameless style find no target and
      // are dropped.
      if (!name) return;
      Style s;
      s.name = std::string(*name);
      s.family = family_of(a.get("style:family").value_or(""));
      if (auto parent = a.get("style:parent-style-name"); parent && !parent->empty()) s.parent = std::string(*parent);
      if (auto display = a.get("style:display-name"); display && !display->empty()) s.display_name = std::string(*display);
      if (auto next = a.get("style:next-style-name"); next && !next->empty()) s.next = std::string(*next);
      // An empty name is kept here, unlike the parent's or the next style's, so it stays distinct
      // from a missing attribute.
      if (auto list = a.get("style:list-style-name")) s.list_style = std::string(*list);
      if (auto master = a.get("style:master-page-name"); master && !master->empty()) s.master_page = std::string(*master);
      // Levels above 255 are dropped, since the cast would wrap: 256 would become 0.
      if (auto level = parse_count(a.get("style:default-outline-level")); level && *level <= 255)
        s.outline_level = static_cast<std::uint8_t>(*level);
      s.automatic = in_automatic_;
      // The handlers of table, row, column, cell, section and graphic properties test looks, so
      // such elements inside a paragraph or text style change nothing.
      if (s.family != Family::paragraph && s.family != Family::text) s.looks.emplace();
      style_ = std::move(s);
      return;
    }
    // For the default style of another family both this flag and style_ are off, so its properties
    // are ignored.
    case Element::default_style: in_default_paragraph_ = a.is("style:family", "paragraph"); return;
    case Element::text_properties:
      if (in_default_paragraph_) {
        read_text_properties(styles_.default_text, a, styles_.fonts);
      } else if (style_) {
        read_text_properties(style_->text, a, styles_.fonts);
      }
      return;
    case Element::paragraph_properties:
      if (in_default_paragraph_) {
        read_paragraph_properties(styles_.default_paragraph, a);
        if (auto distance = a.get("style:tab-stop-distance"))
          if (auto points = parse_length(*distance); points && *points > 0) styles_.default_tab = points;
      } else if (style_) {
        read_paragraph_properties(style_->paragraph, a);
      }
      // Set only when there is a target, which lets the tab_stop case dereference style_ whenever
      // the default style is not the open one.
      in_tab_stops_ = in_default_paragraph_ || style_;
      return;
    case Element::tab_stop:
      if (!in_tab_stops_) return;
      if (auto stop = read_tab_stop(a)) {
        doc::ParaProps& para = in_default_paragraph_ ? styles_.default_paragraph.para : style_->paragraph.para;
        // The list is made on the first readable stop, so that stating no stops stays distinct
        // from stating some; stops past 64 are dropped.
        if (!para.tabs) para.tabs.emplace();
        if (para.tabs->size() < 64) para.tabs->push_back(*stop);
      }
      return;
    case Element::table_properties:
      if (style_ && style_->looks) read_table_properties(style_->looks->table, a);
      return;
    case Element::table_row_properties:
      if (style_ && style_->looks) read_row_properties(style_->looks->row, a);
      return;
    case Element::table_column_properties:
      if (style_ && style_->looks) read_column_properties(style_->looks->column, a);
      return;
    case Element::table_cell_properties:
      if (style_ && style_->looks) read_cell_properties(style_->looks->cell, a);
      return;
    case Element::section_properties:
      if (style_ && style_->looks) style_->looks->section_background = parse_colour(a.get("fo:background-color"));
      return;
    case Element::graphic_properties:
      if (style_ && style_->looks) read_graphic_properties(style_->looks->graphic, a);
      return;
    case Element::columns:
      if (style_ && style_->looks) {
        style_->looks->section_columns = true;
        read_columns(style_->looks->columns, a);
      } else if (page_layout_ && layout_area_ == 0) {
        read_columns(page_layout_->second.columns, a);
      }
      in_columns_ = true;
      return;
    case Element::column:
      if (!in_columns_) return;
      if (style_ && style_->looks) read_column(style_->looks->columns, a);
      else if (page_layout_) read_column(page_layout_->second.columns, a);
      return;
    case Element::column_sep:
      if (!in_columns_) return;
      if (style_ && style_->looks) read_column_sep(style_->looks->columns, a);
      else if (page_layout_) read_column_sep(page_layout_->second.columns, a);
      return;
    case Element::list_style:
      list_style_.reset();
      in_outline_ = false;
      // Without a name list_style_ stays empty, and the levels inside are skipped. The outline
      // style needs no name, as it has its own place in Styles.
      if (auto name = a.get("style:name")) list_style_ = ListStyle{std::string(*name), {}};
      return;
    case Element::outline_style:
      list_style_ = ListStyle{std::string(a.get("style:name").value_or("")), {}};
      in_outline_ = true;
      return;
    case Element::list_level_style_number:
    case Element::list_level_style_bullet:
    case Element::list_level_style_image:
    case Element::outline_level_style: start_list_level(event); return;
    case Element::list_level_properties:
    case Element::list_level_label_alignment: {
      // Skips label properties outside a level that was accepted; past this check list_level_ is 1
      // to 10, so the index below is in range.
      if (!list_style_ || list_level_ == 0) return;
      auto& level = list_style_->levels[list_level_ - 1];
      if (!level) return;
      if (event.element == Element::list_level_properties) {
        // The older placing: the label's start and its least width.
        const float before = parse_length(a.get("text:space-before").value_or("")).value_or(0);
        const float width = parse_length(a.get("text:min-label-width").value_or("")).value_or(0);
        // The text starts after the label's space, and the label hangs back by its width: a space
        // before of 18 pt and a width of 18 pt give an indent of 36 and a hanging of 18. Missing
        // lengths count as 0.
        level->indent = std::clamp(before + width, -1584.0f, 1584.0f);
        level->hanging = std::clamp(width, 0.0f, 1584.0f);
        if (auto align = a.get("fo:text-align"))
          level->align = *align == "center" ? doc::Align::Center
                         : (*align == "end" || *align == "right") ? doc::Align::Right
                                                                  : doc::Align::Left;
        return;
      }
      // The label's alignment: its indents and what follows it.
      if (auto margin = a.get("fo:margin-left"))
        if (auto points = parse_length(*margin)) level->indent = std::clamp(*points, -1584.0f, 1584.0f);
      // The file states the first line's offset from the indent, negative to the left, while the
      // model states how far it hangs: -18 pt becomes a hanging of 18. As this element lies inside
      // the level properties it comes after them, and what it states replaces their values.
      if (auto indent = a.get("fo:text-indent"))
        if (auto points = parse_length(*indent)) level->hanging = std::clamp(-*points, -1584.0f, 1584.0f);
      if (auto follow = a.get("text:label-followed-by"))
        level->suffix = *follow == "space"     ? doc::LevelSuffix::Space
                        : *follow == "nothing" ? doc::LevelSuffix::Nothing
                                               : doc::LevelSuffix::Tab;
      if (auto tab = a.get("text:list-tab-stop-position"))
        if (auto points = parse_length(*tab)) level->tab = std::clamp(*points, -1584.0f, 1584.0f);
      return;
    }
    case Element::page_layout:
      page_layout_.reset();
      layout_area_ = 0;
      if (auto name = a.get("style:name")) {
        PageLayout layout;
        layout.mirrored = a.is("style:page-usage", "mirrored");
        page_layout_.emplace(std::string(*name), std::move(layout));
      }
      return;
    case Element::page_layout_properties:
      // Once a header or footer style has started, layout_area_ is not 0, and properties here
      // would no longer be the page's own.
      if (page_layout_ && layout_area_ == 0) read_page_layout_properties(page_layout_->second, a);
      return;
    case Element::header_style: layout_area_ = 1; return;
    case Element::footer_style: layout_area_ = 2; return;
    case Element::header_footer_properties:
      if (page_layout_ && layout_area_ != 0)
        read_header_footer_properties(layout_area_ == 1 ? page_layout_->second.header : page_layout_->second.footer, a,
                                      layout_area_ == 1);
      return;
    case Element::master_page: {
      master_.reset();
      const auto name = a.get("style:name");
      // With master_ left empty, the headers and footers of a nameless master page, or of one past
      // the limit, start no story.
      if (!name || styles_.master_pages.size() >= kMaxStyles) return;
      MasterPage master;
      master.name = std::string(*name);
      master.layout = std::string(a.get("style:page-layout-name").value_or(""));
      if (auto next = a.get("style:next-style-name"); next && !next->empty()) master.next = std::string(*next);
      // Taken before the push, the size is the index the new page will have. try_emplace keeps the
      // first page of a name; a later one of that name is still stored and gets its own stories,
      // but lookups by name do not reach it.
      styles_.master_index.try_emplace(master.name, styles_.master_pages.size());
      master_ = styles_.master_pages.size();
      styles_.master_pages.push_back(std::move(master));
      return;
    }
    case Element::header:
    case Element::header_left:
    case Element::header_first:
    case Element::footer:
    case Element::footer_left:
    case Element::footer_first: {
      if (!master_ || a.is("style:display", "false")) return;
      // Relies on the six elements standing together in Element in the order of HeaderSlot:
      // header_first is 2 past header, which is HeaderSlot::header_first. Reordering either enum
      // breaks this.
      const auto slot = static_cast<HeaderSlot>(static_cast<int>(event.element) - static_cast<int>(Element::header));
      story_start_ = std::pair{*master_, slot};
      return;
    }
    case Element::notes_configuration: {
      // Used as an index below: 0 for footnotes, 1 for endnotes. A class other than "endnote"
      // counts as footnotes.
      const bool endnote = a.is("text:note-class", "endnote");
      if (auto style = a.get("text:citation-body-style-name")) styles_.notes.body_mark[endnote] = std::string(*style);
      if (auto style = a.get("text:citation-style-name")) styles_.notes.note_mark[endnote] = std::string(*style);
      const auto format = a.get("style:num-format");
      // The mark styles are already stored by now; a missing format, or one that gives no numbers,
      // leaves the number format as it was.
      if (!format) return;
      const doc::NumFormat number = num_format_of(*format);
      if (number == doc::NumFormat::None) return;
      (endnote ? styles_.notes.endnote : styles_.notes.footnote) = number;
      return;
    }
    case Element::linenumbering_configuration: {
      if (!a.is("text:number-lines", "true")) return;
      doc::LineNumbering numbers;
      // A missing increment counts as 1 and a stated one is held to 1 to 100, so countBy is never
      // 0.
      numbers.countBy = std::clamp<std::uint32_t>(parse_count(a.get("text:increment")).value_or(1), 1, 100);
      numbers.distance = std::clamp(parse_length(a.get("text:offset").value_or("")).value_or(0), 0.0f, 1584.0f);
      numbers.restart = a.is("text:restart-on-page", "true") ? doc::LineNumberRestart::Page
                                                              : doc::LineNumberRestart::Continuous;
      styles_.line_numbers = numbers;
      return;
    }
    default: return;
  }
}

// Clears list_level_ first, so that when a level is refused its properties do not land in the
// level before it. An outline level counts only inside the outline style, and the other kinds only
// inside a list style.
void StylePass::start_list_level(const Event& event) {
  list_level_ = 0;
  if (!list_style_ || in_outline_ != (event.element == Element::outline_level_style)) return;
  const Attributes& a = event.attributes();
  std::uint32_t level = 1;
  // A missing or zero level is read as 1 and one above 10 as 10, so a level 12 replaces what was
  // read for level 10.
  if (auto parsed = parse_count(a.get("text:level"))) level = *parsed == 0 ? 1 : std::min<std::uint32_t>(*parsed, 10);
  list_style_->levels[level - 1] = list_level(event.element, level, a);
  list_level_ = level;
}

void StylePass::end(const Event& event) {
  switch (event.element) {
    case Element::style:
      // Stored at the end, when its properties are complete. The reset after it is needed because
      // an optional that was moved from still holds a value.
      if (style_) insert(std::move(*style_));
      style_.reset();
      return;
    case Element::default_style: in_default_paragraph_ = false; return;
    case Element::paragraph_properties: in_tab_stops_ = false; return;
    case Element::columns: in_columns_ = false; return;
    case Element::list_style:
    case Element::outline_style:
      if (list_style_ && in_outline_ == (event.element == Element::outline_style)) {
        // Done here and not when the label is made, because what follows the label is read after
        // it, from the label alignment. With a tab to follow, "%1. " becomes "%1."; with a space
        // or nothing it keeps its own space.
        for (auto& level : list_style_->levels) {
          // Space that ends a label before the gap to the text is part of the gap.
          if (level && level->suffix == doc::LevelSuffix::Tab && level->format != doc::NumFormat::Bullet)
            while (level->text.ends_with(' ')) level->text.pop_back();
        }
        if (in_outline_) {
          styles_.outline = std::move(*list_style_);
        } else {
          // The key is a copy, since the list style moved in beside it keeps its name.
          std::string key = list_style_->name;
          styles_.list_styles.insert_or_assign(std::move(key), std::move(*list_style_));
        }
      }
      list_style_.reset();
      in_outline_ = false;
      return;
    case Element::list_level_style_number:
    case Element::list_level_style_bullet:
    case Element::list_level_style_image:
    case Element::outline_level_style: list_level_ = 0; return;
    case Element::automatic_styles: in_automatic_ = false; return;
    case Element::page_layout:
      // A later layout of the same name replaces the earlier one, unlike master pages, where the
      // first is found.
      if (page_layout_) styles_.page_layouts.insert_or_assign(std::move(page_layout_->first), std::move(page_layout_->second));
      page_layout_.reset();
      return;
    case Element::header_style:
    case Element::footer_style: layout_area_ = 0; return;
    case Element::master_page: master_.reset(); return;
    default: return;
  }
}

// A name already in the family is replaced in place, without counting and even at the limit, so
// styles read later win. A new name past kMaxStyles is dropped, and lookups then treat it as
// undefined.
void StylePass::insert(Style&& s) {
  auto& map = styles_.families[static_cast<std::size_t>(s.family)];
  if (const auto it = map.find(s.name); it != map.end()) {
    it->second = std::move(s);
    return;
  }
  if (styles_.count >= kMaxStyles) return;
  ++styles_.count;
  // Copied before the move, which would otherwise empty the name the key is made from.
  std::string key = s.name;
  map.emplace(std::move(key), std::move(s));
}

}  // namespace odt::read
