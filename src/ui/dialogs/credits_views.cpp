// The About dialog's credit views: the licences and notices, the contributors and the models.
#include <algorithm>

#include "ui/dialogs/credits.h"
#include "ui/dialogs/credits_data.h"
#include "ui/i18n/i18n.h"
#include "ui/toolkit/palette.h"

namespace ui::credits {

namespace {

constexpr float kSmallText = 10.5F;
constexpr float kHeadingText = 18;

// A section whose body shows while it is open; closed at first, kept in the toolkit's memory.
bool collapsible(toolkit::Ui& ui, std::string_view title) {
  // The memory id comes from the untranslated title, so a section stays open when the interface
  // language changes, and two sections with the same title would share one state.
  toolkit::Memory& memory = ui.context().memory();
  const std::uint64_t id = toolkit::memory_id("credits_notice/" + std::string(title));
  bool open = memory.get<bool>(id).value_or(false);
  // A click flips the flag before it is returned, so the caller draws or drops the body in the
  // same pass as the click.
  if (ui.selectable(i18n::tr(title), open)) {
    open = !open;
    memory.set(id, open);
  }
  return open;
}

// A block of text, one label per line, in the small text style.
void text_block(toolkit::Ui& ui, std::string_view text) {
  std::size_t start = 0;
  // The test is <= so that empty text still gives one blank label and a trailing newline gives a
  // blank last line. For "a\n" (size 2) the first pass draws "a" and sets start to 2; the second
  // finds no newline, takes end as 2, draws an empty label and breaks.
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    ui.label(text.substr(start, end - start), kSmallText);
    if (end == text.size()) break;
    start = end + 1;
  }
}

void contributor_link(toolkit::Ui& ui, const ContributorRecord& record, std::string_view text) {
  const std::string_view site = profile_site();
  // The selectable must stay on the left of the && because evaluating it is what draws the name.
  // With no profile site configured the name still appears, and a click on it does nothing.
  if (ui.selectable(text, false) && !site.empty()) ui.context().open_url(std::string(site) + record.username);
}

// Hands back a copy, or the struct's defaults when nothing is stored yet. Changes to the copy are
// lost unless the caller writes it back under the same id, as draw_credits_view does at its end.
CreditsViewState read_state(toolkit::Context& ctx) {
  return ctx.memory().get<CreditsViewState>(toolkit::memory_id("credits_view")).value_or(CreditsViewState{});
}

}  // namespace

void draw_licenses(toolkit::Ui& ui) {
  const CreditsData& data = built_in();
  ui.begin_scroll("halcyon_credits_licenses", ui.available_width(), 400);
  ui.label(i18n::tr("Upstream development credits"), kHeadingText);
  ui.label(i18n::tr("Scrivano by the Velmora team and contributors."));
  ui.add_space(8);
  ui.label(i18n::tr("Contributors"), 0, toolkit::FontFamily::Semibold);
  if (data.contributors.empty()) ui.label(i18n::tr("No contributor data was built into this copy."), 0,
                                          toolkit::FontFamily::Proportional, true);
  // This list has a fixed order, by display name ascending, and ignores the sort chosen on the
  // contributors tab. The loop iterates over the temporary vector that sorted returns, which lives
  // until the loop ends.
  for (const ContributorRecord& record : sorted(data.contributors, NameForm::DisplayName, 0, true)) {
    // A record with display name "Ann" and username "ann1" reads "Ann (@ann1)"; without a display
    // name it reads "@ann1".
    const std::string text = record.display_name ? *record.display_name + " (@" + record.username + ")"
                                                 : "@" + record.username;
    contributor_link(ui, record, text);
  }
  ui.add_space(10);
  ui.label(i18n::tr("AI development acknowledgments — upstream Scrivano"), 0, toolkit::FontFamily::Semibold);
  ui.wrapped_label(
      i18n::tr("These acknowledgments credit AI assistance used during upstream development. They do not describe AI "
               "features or services built into Halcyon Dovud."));
  for (const AiCreditRecord& model : data.models) ui.label(model.company + " — " + model.model + " " + model.version);
  ui.add_space(10);
  ui.label(i18n::tr("Licenses and notices"), kHeadingText);
  ui.wrapped_label(
      i18n::tr("Additional dependency and font notices, corresponding source materials and artwork attribution are "
               "included in the package's licenses folder."));
  for (const Notice& notice : notices()) {
    // The text is split into labels only while its section is open, so closed notices cost one row
    // each.
    if (collapsible(ui, notice.title)) text_block(ui, notice.text);
  }
  ui.end_scroll();
}

// Works on a local copy of the settings: the controls change it, the rows are sorted by it, the
// table headers may change it again, and the last statement stores it.
void draw_credits_view(toolkit::Ui& ui) {
  toolkit::Context& ctx = ui.context();
  CreditsViewState state = read_state(ctx);
  const CreditsData& data = built_in();
  ui.label(i18n::tr("Show"));
  constexpr std::string_view kForms[] = {"Username", "Display name", "Real name"};
  // The index is cast straight to NameForm, so the order of kForms must match the order of the
  // enumerators.
  for (std::size_t i = 0; i < std::size(kForms); ++i) {
    ui.same_line();
    if (ui.selectable(i18n::tr(kForms[i]), static_cast<std::size_t>(state.name_form) == i)) {
      state.name_form = static_cast<NameForm>(i);
    }
  }
  ui.same_line();
  ui.label(i18n::tr("Sort"));
  ui.same_line();
  std::vector<std::string> keys;
  for (const SortKey& key : kSortKeys) keys.push_back(i18n::tr(key.long_name));
  // The combo edits a separate index, and the state changes through choose_sort_key, which also
  // resets the direction to the one the new key starts with. Entry i of the list is sort key i, so
  // the list must keep the order of kSortKeys.
  std::size_t key = state.sort_key;
  if (ui.combo("credits_sort", key, keys)) choose_sort_key(state, static_cast<std::uint8_t>(key));
  ui.same_line();
  // The arrow shows the direction in force before the click; the click reverses it without
  // touching the key.
  if (ui.button(state.ascending ? "▲" : "▼")) state.ascending = !state.ascending;
  ui.same_line();
  constexpr std::string_view kViews[] = {"Grab bag", "Table"};
  for (std::size_t i = 0; i < std::size(kViews); ++i) {
    ui.same_line();
    if (ui.selectable(i18n::tr(kViews[i]), state.view == i)) state.view = static_cast<std::uint8_t>(i);
  }
  // Sorting comes after the controls so that a change made in them shows at once. A header click
  // further down comes too late for these rows and reorders them on the next draw.
  const std::vector<ContributorRecord> rows = sorted(data.contributors, state.name_form, state.sort_key, state.ascending);
  // The commit figure is the built-in total, not the sum over the listed contributors, so the two
  // can differ.
  ui.label(i18n::fill(i18n::tr("{contributors} contributors · {commits} commits"),
                      {{"contributors", std::to_string(rows.size())}, {"commits", format_count(data.total_commits)}}),
           0, toolkit::FontFamily::Proportional, true);
  ui.separator();
  ui.begin_scroll("credits_scroll", ui.available_width(), 360);
  if (rows.empty()) {
    ui.label(i18n::tr("No contributor data was built into this copy."));
  } else if (state.view == 1) {
    // The grid has one column per sort key, ten in all, and each row below must fill them in
    // kSortKeys order: the name, four counts, the line delta, two asset counts and two dates.
    // Adding a key means adding a cell to the rows as well.
    ui.begin_grid("credits_table", std::size(kSortKeys), toolkit::Point{8, 4});
    for (std::size_t k = 0; k < std::size(kSortKeys); ++k) {
      std::string header = i18n::tr(kSortKeys[k].header);
      if (k == state.sort_key) header += state.ascending ? " ▲" : " ▼";
      if (ui.button(header)) click_header(state, static_cast<std::uint8_t>(k));
    }
    ui.end_grid_row();
    for (const ContributorRecord& r : rows) {
      contributor_link(ui, r, shown_name(r, state.name_form));
      for (const std::uint64_t n : {r.merged_prs, r.commits, r.lines_added, r.lines_deleted}) ui.label(format_count(n));
      ui.label(format_signed_count(line_delta(r)));
      ui.label(format_count(r.assets_added));
      ui.label(format_count(r.assets_removed));
      ui.label(commit_date(r.first_commit));
      ui.label(commit_date(r.last_commit));
      ui.end_grid_row();
    }
    ui.end_grid();
  } else {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // The dot goes before each name but the first, so the flow neither starts nor ends with a
      // separator.
      if (i > 0) {
        ui.same_line();
        ui.label("·", 0, toolkit::FontFamily::Proportional, true);
        ui.same_line();
      }
      contributor_link(ui, rows[i], shown_name(rows[i], state.name_form));
    }
  }
  ui.end_scroll();
  // Has to stay after the table, since the header buttons change the state too; storing it earlier
  // would lose their clicks.
  ctx.memory().set(toolkit::memory_id("credits_view"), state);
}

void draw_models_view(toolkit::Ui& ui) {
  const CreditsData& data = built_in();
  ui.begin_scroll("credits_models_scroll", ui.available_width(), 360);
  ui.begin_grid("credits_models", 6, toolkit::Point{8, 4});
  for (const std::string_view header : {i18n::key("Company"), i18n::key("Model"), i18n::key("Version"), i18n::key("Commits"),
                                         i18n::key("% of all commits"), i18n::key("Lines +/−")}) {
    ui.label(i18n::tr(header), 0, toolkit::FontFamily::Semibold);
  }
  ui.end_grid_row();
  // The sum needs its own pass because the first row's share already depends on it. With 30
  // commits, a built-in total of 120 and a grid sum of 50, the share is taken of 120, a quarter;
  // with a built-in total of 0 it is taken of 50.
  std::uint64_t grid_total = 0;
  for (const AiCreditRecord& model : data.models) grid_total += model.commits;
  for (const AiCreditRecord& model : data.models) {
    ui.label(model.company);
    ui.label(model.model);
    ui.label(model.version);
    ui.label(format_count(model.commits));
    ui.label(commit_share(model.commits, data.total_commits, grid_total));
    // The counts are unsigned, so both signs are written here: 1200 added and 300 deleted reads
    // "+1,200 / −300".
    ui.label("+" + format_count(model.lines_added) + " / −" + format_count(model.lines_deleted));
    ui.end_grid_row();
  }
  ui.end_grid();
  ui.end_scroll();
}

}  // namespace ui::credits
