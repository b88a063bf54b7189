// Small helpers that several parts of the interface call: rotating object handles, sorting
// the contributor table, describing direct formatting, zigzag previews and key-tip targets.
// Pure functions; any thread.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/json.h"
#include "ui/toolkit/toolkit.h"

namespace ui::canvas {

// The four corners and the rotation handle rotated about `centre` by `degrees` (taken modulo
// 360; an angle that is not finite counts as 0).
std::array<toolkit::Point, 5> rotated_rect(const std::array<toolkit::Point, 4>& corners, toolkit::Point handle,
                                           toolkit::Point centre, float degrees);

}  // namespace ui::canvas

namespace ui::credits {

struct ContributorRecord {
  std::string username;
  std::string first_commit;
  std::string last_commit;
  std::optional<std::string> display_name;
  std::optional<std::string> real_name;
  std::uint64_t merged_prs = 0;
  std::uint64_t commits = 0;
  std::uint64_t lines_added = 0;
  std::uint64_t lines_deleted = 0;
  std::uint64_t assets_added = 0;
  std::uint64_t assets_removed = 0;
};

// Orders two rows by a column: 1 merged PRs, 2 commits, 3 lines added, 4 lines deleted, 5 the
// net lines, 6 and 7 binary assets added and removed, 8 and 9 the first and last commit (an
// empty text after any other); any other column by the name of `name_kind` (1 display name,
// 2 real name, else "@" and the username), lower-cased, leading "@" skipped.
std::strong_ordering compare_rows(const ContributorRecord& a, const ContributorRecord& b, int name_kind, int column);

}  // namespace ui::credits

namespace ui::panes {

// A number with at most two decimals: 12, 12.5, 0.33; not finite counts as 0.
std::string format_number(double value);

// The display text of one direct property, such as "Bold", "Not Italic", "Size: 12 pt".
std::string describe_property(std::string_view prop, const base::Json& value);

}  // namespace ui::panes

namespace ui::styles {

// One text per element of an array of {"prop", "value"} objects.
std::vector<std::string> describe_properties(const base::Json& direct);

}  // namespace ui::styles

namespace ui::borders {

// The points origin + (i * length / n) * direction + (+1.5 for even i, -1.5 for odd) * normal
// for i from `first` to `last`.
std::vector<toolkit::Point> zigzag_points(toolkit::Point origin, toolkit::Point direction, toolkit::Point normal,
                                          float length, int n, int first, int last);

}  // namespace ui::borders

namespace ui::keytips {

struct KeyTipCommand {
  std::string id;
  base::Json params;
};
struct KeyTipTab {
  std::string name;
};
struct KeyTipDialog {
  std::string name;
};
using KeyTipAction = std::variant<KeyTipCommand, KeyTipTab, KeyTipDialog>;

struct KeyTipEntry {
  KeyTipAction action;
  std::string label;
};

// (label, what it runs): the command's identifier, "ui.tab" or "ui.dialog"; in order.
std::vector<std::pair<std::string, std::string>> entry_targets(std::vector<KeyTipEntry> entries);

}  // namespace ui::keytips
