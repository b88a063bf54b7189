// Menus as tables of rows for the menu tests: each entry's kind, catalog label, command (a
// submenu's menu id) and parameters, compared by their compact text so that 2 and 2.0 differ.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/json_text.h"
#include "ui/ribbon/menus.h"

namespace menu_rows {

// The parameters default to an empty object, so rows for headings and submenus can be written with
// three values.
struct Row {
  std::string kind;
  std::string label;
  std::string command;
  base::Json params = base::Json::object();
  // The check state is part of the kind ("checked" or "check"), so comparing kinds also compares
  // the marks.
  friend bool operator==(const Row& a, const Row& b) {
    return a.kind == b.kind && a.label == b.label && a.command == b.command &&
           base::to_compact(a.params) == base::to_compact(b.params);
  }
};

// GoogleTest prints rows through this operator when a comparison fails.
inline std::ostream& operator<<(std::ostream& os, const Row& r) {
  return os << "{" << r.kind << " '" << r.label << "' " << r.command << " " << base::to_compact(r.params) << "}";
}

// A check entry shows as "checked" while it is checked.
inline std::string kind_name(const ui::menus::Entry& e) {
  using ui::menus::EntryKind;
  switch (e.kind) {
    case EntryKind::Command: return "command";
    case EntryKind::Check: return e.checked ? "checked" : "check";
    case EntryKind::ContextCommand: return "context";
    case EntryKind::Button: return "button";
    case EntryKind::Selectable: return "row";
    case EntryKind::Heading: return "heading";
    case EntryKind::Separator: return "---";
    case EntryKind::Submenu: return "submenu";
    case EntryKind::Cell: return "cell";
    case EntryKind::ColourGrid: return "colours";
    case EntryKind::SizePicker: return "picker";
  }
  // Reached when the value matches none of the cases above; a new entry kind needs its own case to
  // get a name.
  return "?";
}

inline std::vector<Row> rows_of(const ui::menus::Menu& menu) {
  using ui::menus::EntryKind;
  std::vector<Row> rows;
  for (const ui::menus::Entry& e : menu.entries) {
    Row r{kind_name(e), e.label, e.kind == EntryKind::Submenu ? e.submenu : e.command, e.params};
    // These kinds are compared without their parameters, so expected rows need not state them.
    // Label and command still count, and a submenu's id stands in the command column.
    const bool plain = e.kind == EntryKind::Separator || e.kind == EntryKind::ColourGrid ||
                       e.kind == EntryKind::SizePicker || e.kind == EntryKind::Heading ||
                       e.kind == EntryKind::Submenu;
    if (plain) r.params = base::Json::object();
    rows.push_back(std::move(r));
  }
  return rows;
}

// Equal to a separator entry as long as that entry has no label or command, since rows_of clears
// just the parameters.
inline const Row kSeparator{"---", "", "", base::Json::object()};
inline const Row kColours{"colours", "", "", base::Json::object()};

// The menu is held by value, already built, so a case shows the state at the time its menu was
// made.
struct MenuCase {
  std::string name;
  ui::menus::Menu menu;
  float width;
  std::vector<Row> rows;
};

// The checks do not stop the loop, so one run reports the differences of all the menus, each under
// its case name.
inline void expect_menus(const std::vector<MenuCase>& cases) {
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(c.menu.min_width, c.width);
    EXPECT_EQ(rows_of(c.menu), c.rows);
  }
}

}  // namespace menu_rows
