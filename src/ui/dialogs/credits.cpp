/*
 * Orders contributor records, formats their figures as text, supplies the licence notices and
 * draws the About entry that opens the dialog. A header click changes the sort key and direction
 * in the view state; sorted() applies a key and direction to a copy of the records, leaving the
 * source untouched. Its comparison goes through compare_contributors(), which adds direction and
 * tie-breaks to the plain column order of compare_rows(). The built-in data and the notice list
 * are created on first use and then shared.
 */
#include "ui/dialogs/credits.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

#include "ui/dialogs/credits_data.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui::credits {

namespace {

// sort_name() reads this number: 1 picks the display name, 2 the real name, and others the
// username. The values of NameForm must agree with that.
int name_kind(NameForm form) { return static_cast<int>(form); }

}  // namespace

const CreditsData& built_in() {
  // This build carries no contributor or AI-assistance rows.
  static const CreditsData data{};
  return data;
}

// A key outside the table leaves the state as it was. Otherwise the direction is reset to the one
// the column prefers at first.
void choose_sort_key(CreditsViewState& state, std::uint8_t key) {
  if (key >= std::size(kSortKeys)) return;
  state.sort_key = key;
  state.ascending = kSortKeys[key].ascending_first;
}

void click_header(CreditsViewState& state, std::uint8_t key) {
  if (key == state.sort_key) {
    state.ascending = !state.ascending;
  } else {
    choose_sort_key(state, key);
  }
}

// A record without the chosen kind of name falls back to its username with an "@".
std::string shown_name(const ContributorRecord& record, NameForm form) {
  if (form == NameForm::DisplayName && record.display_name) return *record.display_name;
  if (form == NameForm::RealName && record.real_name) return *record.real_name;
  return "@" + record.username;
}

std::strong_ordering compare_contributors(const ContributorRecord& a, const ContributorRecord& b, NameForm form,
                                          std::uint8_t key, bool ascending) {
  std::strong_ordering order = compare_rows(a, b, name_kind(form), key);
  // Comparing 0 with the result swaps less and greater. Only the chosen column is reversed: rows
  // that tie on it stay in ascending order of name, then username, in both directions.
  if (!ascending) order = 0 <=> order;
  if (order != 0) return order;
  order = compare_rows(a, b, name_kind(form), 0);
  if (order != 0) return order;
  return a.username <=> b.username;
}

std::vector<ContributorRecord> sorted(std::span<const ContributorRecord> records, NameForm form, std::uint8_t key,
                                      bool ascending) {
  std::vector<ContributorRecord> out(records.begin(), records.end());
  std::stable_sort(out.begin(), out.end(), [&](const ContributorRecord& a, const ContributorRecord& b) {
    return compare_contributors(a, b, form, key, ascending) < 0;
  });
  return out;
}

std::string format_count(std::uint64_t n) {
  const std::string digits = std::to_string(n);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the digits left are a multiple of three: 1234567 breaks before the
    // second and fifth digits, giving 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string format_signed_count(std::int64_t n) {
  // Negating as unsigned also works for the smallest 64-bit value, whose positive counterpart does
  // not fit the signed type. Zero is shown as "+0".
  const std::uint64_t magnitude = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  return (n < 0 ? "−" : "+") + format_count(magnitude);
}

std::int64_t line_delta(const ContributorRecord& record) {
  constexpr auto kMax = static_cast<__int128>(std::numeric_limits<std::int64_t>::max());
  constexpr auto kMin = static_cast<__int128>(std::numeric_limits<std::int64_t>::min());
  // The difference of two large counts may not fit 64 bits, so it is taken in 128 and then held to
  // the signed range. 10 added and 25 deleted give -15.
  const __int128 delta = static_cast<__int128>(record.lines_added) - static_cast<__int128>(record.lines_deleted);
  return static_cast<std::int64_t>(std::clamp(delta, kMin, kMax));
}

std::string commit_date(std::string_view time) {
  if (time.empty()) return "—";
  // Ten characters are the length of a YYYY-MM-DD date, so a time after it is dropped; shorter
  // text is kept whole.
  return std::string(time.size() > 10 ? time.substr(0, 10) : time);
}

std::string contributor_tooltip(const ContributorRecord& r) {
  return "@" + r.username + ": " + std::to_string(r.merged_prs) + " PRs, " + std::to_string(r.commits) +
         " commits, +" + format_count(r.lines_added) + " / −" + format_count(r.lines_deleted) + " lines (Δ " +
         format_signed_count(line_delta(r)) + "), +" + std::to_string(r.assets_added) + " / −" +
         std::to_string(r.assets_removed) + " binary assets, " + commit_date(r.first_commit) + " – " +
         commit_date(r.last_commit);
}

std::string commit_share(std::uint64_t commits, std::uint64_t total, std::uint64_t grid_total) {
  // Uses the larger of the two totals as the whole: 25 commits with totals of 180 and 200 make
  // 12.5 %. When both are zero there is nothing to divide by.
  const std::uint64_t base = std::max(total, grid_total);
  if (base == 0) return "0 %";
  char text[48];
  std::snprintf(text, sizeof text, "%.1f %%", static_cast<double>(commits) * 100.0 / static_cast<double>(base));
  return text;
}

std::span<const Notice> notices() {
  // The array is static because the returned span only points into it.
  static const std::array<Notice, 4> list = [] {
    const NoticeTexts texts = notice_texts();
    // The titles are translated where they are shown.
    return std::array<Notice, 4>{Notice{i18n::key("Upstream and third-party notices"), texts.third_party},
                                 Notice{i18n::key("MIT License"), texts.mit},
                                 Notice{i18n::key("Apache License 2.0"), texts.apache},
                                 Notice{i18n::key("Artwork and font attribution"), texts.artwork}};
  }();
  return list;
}

namespace {

// Strips leading "@" signs and lowers ASCII letters, so "@Zed" sorts as "zed" among the real
// names. Other bytes are compared unchanged.
std::string sort_name(const ContributorRecord& r, int name_kind) {
  const std::optional<std::string>& chosen = name_kind == 1 ? r.display_name : r.real_name;
  std::string name = (name_kind == 1 || name_kind == 2) && chosen ? *chosen : "@" + r.username;
  std::size_t start = 0;
  while (start < name.size() && name[start] == '@') ++start;
  name.erase(0, start);
  for (char& ch : name) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return name;
}

std::strong_ordering compare_text(const std::string& a, const std::string& b) {
  // An empty date counts as greater than any other, so records without one come last in ascending
  // order.
  if (a.empty() != b.empty()) return a.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  return a <=> b;
}

}  // namespace

// Column 0 and numbers not listed compare by name, which compare_contributors() relies on for its
// first tie-break.
std::strong_ordering compare_rows(const ContributorRecord& a, const ContributorRecord& b, int name_kind, int column) {
  switch (column) {
    case 1: return a.merged_prs <=> b.merged_prs;
    case 2: return a.commits <=> b.commits;
    case 3: return a.lines_added <=> b.lines_added;
    case 4: return a.lines_deleted <=> b.lines_deleted;
    case 5: {
      const auto net = [](const ContributorRecord& r) {
        // Left unclamped, unlike line_delta(), so that extreme differences still sort apart.
        return static_cast<__int128>(r.lines_added) - static_cast<__int128>(r.lines_deleted);
      };
      return net(a) <=> net(b);
    }
    case 6: return a.assets_added <=> b.assets_added;
    case 7: return a.assets_removed <=> b.assets_removed;
    case 8: return compare_text(a.first_commit, b.first_commit);
    case 9: return compare_text(a.last_commit, b.last_commit);
    default: return sort_name(a, name_kind) <=> sort_name(b, name_kind);
  }
}

}  // namespace ui::credits

namespace ui::backstage {

// Handles hover and click for a row of 200 by 32 and returns its rectangle.
toolkit::Rect draw_about_entry(toolkit::Context& ctx, toolkit::Point top_left, bool frost, toolkit::Color label,
                               toolkit::Color accent, App& app) {
  const toolkit::Rect area{top_left.x, top_left.y, top_left.x + 200, top_left.y + 32};
  const widgets::Response response = widgets::interact(ctx, area, toolkit::memory_id("backstage.about"));
  toolkit::Painter& painter = ctx.painter();
  if (response.hovered) painter.fill_rect(area, toolkit::Color{26, 26, 26, 26});
  const float middle = (area.top + area.bottom) / 2;
  float text_left = area.left + 22;
  if (frost) {
    const float centre = area.left + 28;
    icons::paint_icon(painter, toolkit::Rect{centre - 10, middle - 10, centre + 10, middle + 10}, "help", label, accent);
    // Moves the text clear of the icon, which ends 38 from the left edge.
    text_left = area.left + 50;
  }
  const std::string text = i18n::tr("About");
  painter.text(toolkit::Point{text_left, middle}, toolkit::Align::Min, toolkit::Align::Center, text, 13,
               toolkit::FontFamily::Proportional, toolkit::Color{255, 255, 255, 255});
  widgets::record(ctx, "button", text, area);
  if (response.clicked) app.dialog = Dialog::open("about", app);
  return area;
}

}  // namespace ui::backstage
