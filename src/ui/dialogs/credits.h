// The About box's credits: the contributor and AI-assistance tables built into the program (empty
// in this build), their sort and number forms, the four notice texts embedded at build time,
// the views the About dialog shows on its second and third tabs, and the About entry at the foot
// of the file view's navigation column. Interface thread for the drawing; the rest is pure.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/toolkit/dialog_ui.h"
#include "ui/toolkit/toolkit.h"

namespace ui {
class App;
}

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

struct AiCreditRecord {
  std::string company;
  std::string model;
  std::string version;
  std::uint64_t commits = 0;
  std::uint64_t lines_added = 0;
  std::uint64_t lines_deleted = 0;
};

// What the program was built with: contributors in their built-in order, AI-assistance entries
// and the total number of commits.
struct CreditsData {
  std::span<const ContributorRecord> contributors;
  std::span<const AiCreditRecord> models;
  std::uint64_t total_commits = 0;
};
const CreditsData& built_in();

enum class NameForm : std::uint8_t { Username, DisplayName, RealName };

struct SortKey {
  std::string_view long_name;
  std::string_view header;
  bool ascending_first = false;
};
// Keys 0-9: name, merged PRs, commits, lines added, lines deleted, line delta, binary assets
// added and removed, first and last commit.
inline constexpr SortKey kSortKeys[] = {
    {"Name (A–Z)", "Name", true},
    {"Merged PRs", "PRs", false},
    {"Commits", "Commits", false},
    {"Lines added", "+LOC", false},
    {"Lines deleted", "−LOC", false},
    {"Line delta", "ΔLOC", false},
    {"Binary assets added", "+Bin", false},
    {"Binary assets removed", "−Bin", false},
    {"First commit", "First", true},
    {"Last commit", "Last", true},
};

// The credits view's settings, kept in the toolkit's memory under "credits_view".
struct CreditsViewState {
  bool ascending = true;
  std::uint8_t view = 0;  // 0 grab bag, 1 table
  NameForm name_form = NameForm::Username;
  std::uint8_t sort_key = 8;
};
// Picks a sort key with its initial direction.
void choose_sort_key(CreditsViewState& state, std::uint8_t key);
// A click on a table header: the current key flips the direction, another is chosen.
void click_header(CreditsViewState& state, std::uint8_t key);

// The name shown for a contributor: "@" and the username, or the chosen name when it has one.
std::string shown_name(const ContributorRecord& record, NameForm form);
// The key's order (reversed when descending), then the name ascending, then the username.
std::strong_ordering compare_contributors(const ContributorRecord& a, const ContributorRecord& b, NameForm form,
                                          std::uint8_t key, bool ascending);
// A stable sort of a copy by compare_contributors.
std::vector<ContributorRecord> sorted(std::span<const ContributorRecord> records, NameForm form, std::uint8_t key,
                                      bool ascending);

// 1234567 -> "1,234,567".
std::string format_count(std::uint64_t n);
// "+" or "−" and the magnitude through format_count.
std::string format_signed_count(std::int64_t n);
// The signed lines added minus lines deleted, saturated to 64 bits.
std::int64_t line_delta(const ContributorRecord& record);
// The date of a commit time: its first ten bytes, "—" when empty.
std::string commit_date(std::string_view time);
// The hover text of a contributor's link.
std::string contributor_tooltip(const ContributorRecord& record);
// A model's share of all commits: its commits × 100 over the larger of the two totals, with
// one decimal and "%"; "0 %" when both totals are 0.
std::string commit_share(std::uint64_t commits, std::uint64_t total, std::uint64_t grid_total);

// The notices shown on the Credits & Licenses tab, with their titles, in order.
struct Notice {
  std::string_view title;
  std::string_view text;
};
std::span<const Notice> notices();

// The views of the About dialog's second and third tabs: the credits and notices, the
// contributors (sortable, as a flow of names or a table) and the AI-assistance table.
void draw_licenses(toolkit::Ui& ui);
void draw_credits_view(toolkit::Ui& ui);
void draw_models_view(toolkit::Ui& ui);

}  // namespace ui::credits

namespace ui::backstage {

// The About entry at the foot of the navigation column: a 200 × 32 clickable area at `top_left`
// that opens the About dialog. `frost` adds the help icon in the two colours; the label is white.
// Returns the area it took.
toolkit::Rect draw_about_entry(toolkit::Context& ctx, toolkit::Point top_left, bool frost, toolkit::Color label,
                               toolkit::Color accent, App& app);

}  // namespace ui::backstage
