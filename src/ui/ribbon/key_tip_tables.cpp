// The key tips of the groups the ribbon draws in code; the ribbon's tables give every other
// control's (ribbon_tables.cpp), so a tab's entries follow its controls. Command entries run
// with empty parameters, dialog entries open the named dialog.

#include <span>
#include <string_view>

#include "ui/ribbon/key_tips.h"
#include "ui/ribbon/ribbon_items.h"

namespace ui::keytips {
namespace {

struct Row {
  std::string_view command;
  std::string_view label;
};

constexpr Row kFont[] = {
    {"format.bold", "Bold"},
    {"format.italic", "Italic"},
    {"format.underline", "Underline"},
    {"format.strikethrough", "Strikethrough"},
    {"format.subscript", "Subscript"},
    {"format.superscript", "Superscript"},
    {"format.outline", "Text Effects and Typography"},
    {"format.highlight", "Text Highlight Color"},
    {"format.color", "Font Color"},
};

constexpr Row kParagraph[] = {
    {"para.bullets", "Bullets"},
    {"para.numbering", "Numbering"},
    {"para.multilevel", "Multilevel List"},
    {"para.outdent", "Decrease Indent"},
    {"para.indent", "Increase Indent"},
    {"para.sort", "Sort"},
    {"view.marks", "Show/Hide ¶"},
    {"para.alignLeft", "Align Left"},
    {"para.alignCenter", "Center"},
    {"para.alignRight", "Align Right"},
    {"para.justify", "Justify"},
    {"para.lineSpacing", "Line and Paragraph Spacing"},
    {"para.shading", "Shading"},
    {"para.borders", "Borders"},
};

constexpr Row kInsertEquation[] = {{"insert.equation", "Equation"}};

constexpr Row kRecordNavigation[] = {{"mailings.previous", "Previous Record"}, {"mailings.next", "Next Record"}};

struct BodyRows {
  std::string_view body;
  std::span<const Row> rows;
};

// By the body's name in the ribbon's tables; bodies not listed have no key tips.
constexpr BodyRows kBodies[] = {
    {"font", kFont},
    {"paragraph", kParagraph},
    {"insertEquation", kInsertEquation},
    {"recordNavigation", kRecordNavigation},
};

std::span<const Row> body_rows(std::string_view body) {
  for (const BodyRows& b : kBodies) {
    if (b.body == body) return b.rows;
  }
  return {};
}

struct TabTip {
  std::string_view tab;
  std::string_view tip;
};

// The tabs' own tips; "File" and "Help" have an empty one, the rest none. The two table tabs
// are typeable while the caret is in a table.
constexpr TabTip kTabTips[] = {{"Home", "H"},       {"Insert", "N"},   {"Draw", "D"},
                               {"Design", "L"},     {"Layout", "P"},   {"References", "R"},
                               {"Mailings", "M"},   {"Review", "S"},   {"View", "V"},
                               {"File", ""},        {"Help", ""},      {"Table Design", "T"},
                               {"Table Layout", "Y"}};

}  // namespace

std::vector<KeyTipEntry> tab_entries(std::string_view tab) {
  std::vector<KeyTipEntry> entries;
  for (const ribbon::Item& item : ribbon::tab_items(tab)) {
    if (item.kind == ribbon::ItemKind::Body) {
      for (const Row& row : body_rows(item.command)) {
        entries.push_back(
            KeyTipEntry{KeyTipCommand{std::string(row.command), base::Json::object()}, std::string(row.label)});
      }
      continue;
    }
    if (item.tip == ribbon::KeyTip::None) continue;
    KeyTipAction action = KeyTipCommand{std::string(item.command), base::Json::object()};
    if (item.command == "ui.dialog") {
      const base::Json params = item.parameters();
      action = KeyTipDialog{params.value("name", std::string())};
    }
    entries.push_back(KeyTipEntry{std::move(action), item.tip_label()});
  }
  return entries;
}

std::vector<std::pair<std::string, std::string>> tab_targets(std::string_view tab) {
  return entry_targets(tab_entries(tab));
}

std::string_view tab_letter(std::string_view tab) {
  for (const TabTip& row : kTabTips) {
    if (row.tab == tab) return row.tip;
  }
  return {};
}

}  // namespace ui::keytips
